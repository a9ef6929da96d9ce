// The library writer's driver: the header, the device equates and its
// failures, the entry values, the LIBRARY_CORE switch, the data tables, the
// order of the routine families and the report of routines whose writer is
// not there yet.
#include "library_test_support.h"

namespace {

using namespace libtest;

// Gives each test a clean state with a real device in it. A test then sets requests and settings
// and calls Write_Runtime_Library, whose whole result is read back from HeaderLines, MessageLines
// and ErrorCount.
class LibraryWriter : public LibraryTest {
protected:
    void SetUp() override
    {
        // The reset has to come first: it empties DeviceInfo and the global lists, so run after
        // Load_Device it would wipe the device again.
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
    }

    // The index of the line, or HeaderLines.size().
    static size_t Index_Of(const std::string& line)
    {
        // A missing line gives an index above that of every line present, so
        // EXPECT_LT(Index_Of(a), Index_Of(b)) also fails when a is missing.
        return static_cast<size_t>(std::find(HeaderLines.begin(), HeaderLines.end(), line) - HeaderLines.begin());
    }
};

TEST_F(LibraryWriter, HeaderFileLineAndSettingsConstants)
{
    ProgramFileName = "/home/Ann/My \"Test\".BAS";
    DeclareSettings.ICD_REQUIRED = 1;
    Write_Runtime_Library();
    ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
    ASSERT_GE(HeaderLines.size(), 7u);
    EXPECT_EQ(HeaderLines[0], ";" + std::string(58, '-'));
    // rfind with position 0 is a prefix test; the rest of this line is left open.
    EXPECT_EQ(HeaderLines[1].rfind("; code produced by ", 0), 0u);
    EXPECT_EQ(HeaderLines[3], HeaderLines[0]);
    EXPECT_EQ(HeaderLines[4], ";");
    EXPECT_EQ(HeaderLines[5], ".file \"/home/Ann/My \\\"Test\\\".BAS\"");
    EXPECT_EQ(HeaderLines[6], ".set _debug_required,1");
    EXPECT_FALSE(Has_Line(".set _watchdog_required,1"));
    EXPECT_TRUE(Has_Line(".global _stacksize"));
    EXPECT_TRUE(Has_Line(".equ _stacksize, 120"));
    EXPECT_LT(Index_Of(".equ _stacksize, 120"), Index_Of("galvex_code_start_:"));
    EXPECT_LT(Index_Of("galvex_code_start_:"), Index_Of("__reset:"));
}

TEST_F(LibraryWriter, WatchdogAndNoDebugLine)
{
    DeclareSettings.WATCHDOG = 1;
    Write_Runtime_Library();
    // With the debug setting off, the watchdog constant moves up to index 6, directly behind the
    // .file line; no gap is kept for the debug one.
    EXPECT_EQ(HeaderLines[6], ".set _watchdog_required,1");
    EXPECT_FALSE(Has_Line(".set _debug_required,1"));
}

TEST_F(LibraryWriter, DeviceFileFaultStopsAfterTheHeader)
{
    // The writer reads the device file itself, so the good device that SetUp loaded does not hide
    // the fault.
    DeviceName = "24FNOSUCHDEVICE";
    LibraryRequests.delay__ms = 1;
    Write_Runtime_Library();
    EXPECT_EQ(ErrorCount, 1u);
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_EQ(MessageLines[0], "File Not Found Error in the QDI file for this device");
    // Six lines are indices 0 to 5, the header up to and including the .file line.
    EXPECT_EQ(HeaderLines.size(), 6u);
    EXPECT_FALSE(Has_Line(".global _stacksize"));
}

TEST_F(LibraryWriter, MissingHelperMacroFileStops)
{
    SourcesDir = "/nonexistent-folder/";
    LibraryRequests.reg_ld24_inc = 1;
    Write_Runtime_Library();
    EXPECT_EQ(ErrorCount, 1u);
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_EQ(MessageLines[0], "Unable to Locate Library File reg_ld24.inc");
    // The helper file is looked for before the code section is opened, so a failure leaves no
    // .text line behind.
    EXPECT_FALSE(Has_Line(".text"));
}

TEST_F(LibraryWriter, LibraryCoreOffEndsAtTheResetLabel)
{
    // The delay request and the lookup table are there to be left out: with the core off, the text
    // must end at the reset label whatever was asked for. The parity declare shows that requests
    // derived from settings are still made.
    DeclareSettings.LIBRARY_CORE = 0;
    LibraryRequests.delay__ms = 1;
    DeclareGiven.HSERIAL2_PARITY = true;
    LookupTableLines = {"lookup__table:"};
    Write_Runtime_Library();
    EXPECT_EQ(ErrorCount, 0u);
    ASSERT_GE(HeaderLines.size(), 3u);
    const TLineList tail(HeaderLines.end() - 3, HeaderLines.end());
    EXPECT_EQ(tail, (TLineList{".text", "galvex_code_start_:", "__reset:"}));
    EXPECT_FALSE(Has_Line("__delay__ms_:"));
    EXPECT_FALSE(Has_Line("lookup__table:"));
    EXPECT_EQ(LibraryRequests.hserial2_calc_parity, 1);  // the parity pre-set stays
}

TEST_F(LibraryWriter, EntryValuesAndSettingRewrites)
{
    struct Case {
        double Xtal;
        uint32_t BitRate;
        uint8_t Type;
        uint32_t Divisor;
        uint32_t BitRateAfter;
    };
    const Case cases[] = {
        // The first divisor that is not faster than the rate: 16 MHz at 400
        // kHz is 36.08 on the E core, 37.4 on the others. A rate that none
        // reaches takes the slowest (the commands have refused it).
        {32, 400000, 'E', 37, 400}, {32, 400000, 'F', 38, 400}, {32, 400, 'H', 38, 400},
        {4, 100, 'F', 19, 100},     {4, 400, 'F', 4, 400},      {140, 400, 'E', 165, 400},
        {32, 1, 'F', 511, 1},       {32, 0, 'F', 511, 0},       {0.004, 100, 'F', 511, 100},
    };
    for (const Case& c : cases) {
        // The writer rewrites HBUS_BITRATE, here from 400000 to 400, so each row must set it
        // afresh. The type is set straight into DeviceInfo, which lets one loaded device stand for
        // all three cores.
        DeclareSettings.XTAL = c.Xtal;
        DeclareSettings.HBUS_BITRATE = c.BitRate;
        DeviceInfo.TYPE = c.Type;
        HeaderLines.clear();
        Write_Runtime_Library();
        EXPECT_EQ(I2cBaudDivisor, c.Divisor) << c.Xtal << " " << c.BitRate << " " << c.Type;
        EXPECT_EQ(DeclareSettings.HBUS_BITRATE, c.BitRateAfter);
    }
    DeclareSettings.XTAL = 20;
    // Called without the writer, as only the derived values matter. A baud of 0 is raised to 1,
    // which keeps the division defined and gives 1000000 / 1 us. 1000000 / 2400 is 416.67, cut to
    // 416. At 20 MHz the instruction clock is 10 MHz, or 10000 cycles in a millisecond: 10000 / 9
    // is 1111 whole passes, less 1 is 1110.
    DeclareSettings.SERIAL_BAUD = 0;
    DeclareSettings.RSOUT_BAUD = 2400;
    Compute_Library_Entry_Values();
    EXPECT_EQ(DeclareSettings.SERIAL_BAUD, 1u);
    EXPECT_EQ(SerialBitTimeUs, 1000000u);
    EXPECT_EQ(RsoutBitTimeUs, 416u);
    EXPECT_EQ(HrsinTimeoutCount, 1110);   // passes of 9 cycles in a millisecond at 10 MHz, less 1
    EXPECT_EQ(InstructionClockHz, 10000000.0L);
}

TEST_F(LibraryWriter, DataTablesInTheirOrder)
{
    StringLiteralsUsed = true;
    CodeDataLines = {".global str__lb1", "str__lb1:", "    .byte 0x41,0x00"};
    ArrayDataLines = {"arr__lb1:", "    .byte 0x01,0x02"};
    // The last argument decides whether a table is written: CODETAB and UNUSED have the same
    // numbers apart from it, and only the one with 0 is left out.
    ASSERT_TRUE(Add_Data_Table_Label("PSVTAB", "PsvTab", 1, 0, 2, {"psvtab:", "    .byte 1,2"}, 1));
    ASSERT_TRUE(Add_Data_Table_Label("CODETAB", "CodeTab", 0, 0, 1, {"codetab:", "    .byte 3"}, 1));
    ASSERT_TRUE(Add_Data_Table_Label("UNUSED", "Unused", 0, 0, 1, {"unused:", "    .byte 4"}, 0));
    Write_Runtime_Library();
    const size_t start = Index_Of("galvex_code_start_:");
    // Guards the iterator arithmetic below, which would run past the end if the start label were
    // missing.
    ASSERT_LT(start, HeaderLines.size());
    const TLineList expected = {
        ";[cdata_start]", ".global str__lb1", "str__lb1:", "    .byte 0x41,0x00", ";[cdata_end]",
        ";[cdata_start]", "psvtab:",          "    .byte 1,2", ";[cdata_end]",
        ";[cdata_start]", "arr__lb1:",        "    .byte 0x01,0x02", ";[cdata_end]",
        ";[cdata_start]", "codetab:",         "    .byte 3", ";[cdata_end]"};
    // The end is clamped to the size of HeaderLines, so a text that is too short shows up as a
    // failed comparison and not as a read beyond the list.
    const TLineList got(HeaderLines.begin() + static_cast<long>(start) + 1,
                        HeaderLines.begin() + static_cast<long>(std::min(start + 1 + expected.size(), HeaderLines.size())));
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(Has_Line("unused:"));
}

// #ENABLE MAX alone: the pre-set brings in t__lt, which runs into t__st; the
// Max routine and its shared tail follow in the math family.
TEST_F(LibraryWriter, EnableMaxAloneBringsItsHelpersInOrder)
{
    ASSERT_TRUE(Enable_Library_Keyword("MAX"));
    Write_Runtime_Library();
    ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
    const size_t start = Index_Of("galvex_code_start_:");
    std::vector<std::string> routines;
    // Starting one line on leaves out the start label itself; __matherror is the first label of
    // the start-up code, so the loop collects library routines only.
    for (const std::string& label : Labels_From(start + 1)) {
        if (label == "__matherror")
            break;
        routines.push_back(label);
    }
    EXPECT_EQ(routines, (std::vector<std::string>{"t__lt", "t__st", "ma__x", "max__min", "mx__x"}));
    // Routine_Body stops at the next label, so a body of one call and no return shows that ma__x
    // runs on into max__min. The label order checked above is therefore part of how the code
    // works.
    EXPECT_EQ(Routine_Body("ma__x"), (TLineList{"    call t__lt"}));
    EXPECT_EQ(Routine_Body("t__lt"), (TLineList{"    mov.w #4,w3"}));
}

TEST_F(LibraryWriter, MacroRequestAndTypeConstants)
{
    // Slot 0 has a name but no use, slot 7 is used, and slot 8 holds a value other than 1. Only
    // slot 7 may give a line, with its name in lower case.
    MacroTable[0] = "Unused_Macro";
    MacroTable[7] = "Print_At";
    MacroUsed[7] = 1;
    MacroUsed[8] = 2;   // not a use
    MacroTable[8] = "Other";
    Write_Runtime_Library();
    EXPECT_TRUE(Has_Line(".set print_at__req,1"));
    EXPECT_FALSE(Has_Line(".set unused_macro__req,1"));
    EXPECT_FALSE(Has_Line(".set other__req,1"));
    EXPECT_FALSE(Has_Line(".set type_byte, 2"));

    // A defined macro brings the 24 type constants, whether or not invoked.
    HeaderLines.clear();
    // Clearing the use flags but keeping the names separates the two conditions: the constants
    // depend on MacroDefined, the __req lines on MacroUsed.
    MacroUsed = {};
    MacroDefined = 1;
    Write_Runtime_Library();
    const size_t first = Index_Of(".set type_prm_empty, 0");
    // The constants fill first to first + 23. A missing first line gives the size of the list, so
    // this also stops the test before the indexing below.
    ASSERT_LT(first + 23, HeaderLines.size());
    EXPECT_EQ(HeaderLines[first + 5], ".set type_sbyte, 2");
    // The code an invocation gives a double argument or destination.
    EXPECT_EQ(HeaderLines[first + 19], ".set type_double, 35");
    EXPECT_EQ(HeaderLines[first + 23], ".set type_floatarray_ptr, 25");
    EXPECT_LT(Index_Of(".equ _stacksize, 120"), first);
    EXPECT_FALSE(Has_Line(".set print_at__req,1"));
}

TEST_F(LibraryWriter, DisabledRoutineAndNonRequestAreNotWritten)
{
    LibraryRequests.hpwm = 1;
    LibraryDisables.HPWM = 1;           // kept out: the program brings its own
    LibraryRequests.delay__ms = 2;      // not a request
    Write_Runtime_Library();
    EXPECT_EQ(ErrorCount, 0u);
    EXPECT_FALSE(Has_Line("__hpwm_:"));
    EXPECT_FALSE(Has_Line("__delay__ms_:"));
}

TEST_F(LibraryWriter, PreSetsOfCallersThatComeLater)
{
    LibraryRequests.estr = 1;
    Write_Runtime_Library();
    EXPECT_TRUE(Has_Line("__send__byte_:"));
    // Without a full reset, the requests of the first half would still stand in the second. The
    // reset also clears the device, hence the new load.
    Reset_Library_State();
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.conv_pin_to_reg_bitmask = 1;
    Write_Runtime_Library();
    // Here the request flag is checked, not the text: asking for the caller must have set the
    // request of its helper.
    EXPECT_EQ(LibraryRequests.convert__pin_to_mask, 1);
}

TEST_F(LibraryWriter, NoRequestGivesTheStartUpCodeOnly)
{
    Write_Runtime_Library();
    EXPECT_EQ(ErrorCount, 0u);
    const size_t start = Index_Of("galvex_code_start_:");
    // These three labels are the fixed part of every full library text, and __matherror is the one
    // that the Max test above uses as its end mark.
    EXPECT_EQ(Labels_From(start + 1), (std::vector<std::string>{"__matherror", "galvex_main_start_", "__reset"}));
    EXPECT_EQ(HeaderLines.back(), ".endef");
}

}  // namespace
