// The closing sections of the assembler file: end symbols, EEPROM data with
// its capacity check, the configuration words and the end directive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/commands/config_directive.h"
#include "compiler/commands/edata_table.h"
#include "compiler/driver/closing_sections.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/symbols/device.h"
#include "platform/files.h"
#include "tests/support/compile_state.h"
#include "tests/support/test_files.h"

namespace {

// Fixture with a fresh compile state and a work folder that serves as the device file directory.
// Together with the device name TEST1 this makes PTEST1.qdi the file the default configuration is
// read from.
class ClosingSections : public CompileStateTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Folder.Folder().empty());
        Reset_Compile_State(4);
        // Starts as true so that the capacity error can be seen to clear it.
        WarningsIssued = true;
        DeviceName = "TEST1";
        DeviceFileDir = Folder.Folder();
    }

    // The EEPROM flags are globals that outlive the test, so leftover data would add an EEPROM
    // section to the output of a later test.
    void TearDown() override
    {
        EDataPresent = false;
        EDataCount = 0;
    }

    void Device_File(const std::string& text) { Write_Text(DeviceFileDir + "PTEST1.qdi", text); }

    TWorkFolder Folder{"closing-"};
};

// The .line value is one above the last marked line, 41 for 40.
TEST_F(ClosingSections, EndSymbolsCarryTheLastMarkedLine)
{
    LastMarkedLine = 40;
    Write_End_Symbols();
    const TLineList expected = {".def .ef", ".val .", ".scl 101", ".line 41", ".endef", "__eof:",
                                ".def galvex_main_start_", ".val .", ".scl -1", ".endef"};
    EXPECT_EQ(AsmLines, expected);
}

TEST_F(ClosingSections, EepromDataEightItemsToALineWithinTheDevicesCapacity)
{
    // The capacity is in bytes and the data in words of two bytes, so 1024 allows 512 items.
    DeviceInfo.EEPROM = 1024;
    // Each item holds its own index, so the written lines show which items they took and in what
    // order.
    for (uint32_t i = 0; i < EDataCapacity; ++i)
        EDataLines[i] = std::to_string(i);

    // As long as EDataPresent is false, nothing is written, not even the section header.
    Write_EData_Section();
    EXPECT_TRUE(AsmLines.empty());

    EDataPresent = true;
    EDataCount = 9;
    Write_EData_Section();
    EXPECT_EQ(AsmLines, (TLineList{".global __eedata", ".section __eedata.sec, eedata", "    .word 0,1,2,3,4,5,6,7",
                                   "    .word 8"}));

    AsmLines.clear();
    EDataCount = 512;
    Write_EData_Section();
    // Two header lines and 512 / 8 = 64 data lines: exactly full is still accepted without a
    // message.
    ASSERT_EQ(AsmLines.size(), 2u + 64u);
    EXPECT_EQ(AsmLines.back(), "    .word 504,505,506,507,508,509,510,511");
    EXPECT_EQ(ErrorCount, 0u);
    EXPECT_TRUE(MessageLines.empty());

    // One and two words too many cover the singular and the plural of the message. The header
    // lines are still written, but no data follows. Counters and flags are set again for each
    // count, because each round expects exactly one error.
    for (uint32_t count : {513u, 514u}) {
        AsmLines.clear();
        MessageLines.clear();
        ErrorCount = 0;
        WarningsIssued = true;
        EDataCount = count;
        Write_EData_Section();
        EXPECT_EQ(AsmLines, (TLineList{".global __eedata", ".section __eedata.sec, eedata"}));
        EXPECT_EQ(MessageLines, TLineList{count == 513
                                              ? "*** Edata has exceeded eeprom size capacity on this device by 1 Word ***"
                                              : "*** Edata has exceeded eeprom size capacity on this device by 2 Words ***"});
        EXPECT_EQ(ErrorCount, 1u);
        EXPECT_FALSE(WarningsIssued);
    }
}

TEST_F(ClosingSections, DefaultConfigurationComesFromTheDeviceFile)
{
    struct TCase {
        const char* Name;
        std::string File;
        TLineList Lines;
    };
    // Lines are written in lower case, cut at a ";" or "'", with the blanks before the cut kept;
    // empty and comment-only lines drop out. A file with no end marker at all gives nothing,
    // unlike one whose marker stands in a comment.
    const std::vector<TCase> cases = {
        {"block", "[INFOSTART]\n[INFOEND]\n[DEFCONFIGSTART]\n  ABC,0X1F ; note\n\n; comment\nconfig 'x\n[DEFCONFIGEND]\nafter\n",
         {"  abc,0x1f ", "config "}},
        {"end line with a comment", "[DEFCONFIGSTART]\nA\n[DEFCONFIGEND] ; the end\nB\n", {"a"}},
        // An end marker inside a comment does not end the block, which then
        // runs to the end of the file.
        {"end only in a comment", "[DEFCONFIGSTART]\nA\n; [DEFCONFIGEND]\nB\n", {"a", "b"}},
        {"no start", "A\n[DEFCONFIGEND]\n", {}},
        {"no end", "[DEFCONFIGSTART]\nA\n", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        AsmLines.clear();
        Device_File(c.File);
        Write_Configuration_Words();
        EXPECT_EQ(AsmLines, c.Lines);
    }
    // A missing device file is no failure here: no configuration lines are written.
    AsmLines.clear();
    Delete_File(DeviceFileDir + "PTEST1.qdi");
    Write_Configuration_Words();
    EXPECT_TRUE(AsmLines.empty());
}

TEST_F(ClosingSections, ConfigDirectiveReplacesTheDefaultAndTheFileEndsWithEnd)
{
    Device_File("[DEFCONFIGSTART]\nDEFAULT\n[DEFCONFIGEND]\n");
    // With the flag set, ConfigLines are written in lower case, the empty first line included, and
    // DEFAULT from the device file does not appear.
    ConfigGiven = true;
    ConfigLines = {"", "    CONFIG __CONFIG1, 0x3F7F"};
    LastMarkedLine = 2;
    Write_Closing_Sections();
    // The order is part of the check: end symbols, configuration, then .end, whose text carries
    // its own line break. No EEPROM section appears, as no data is present.
    const TLineList expected = {".def .ef", ".val .", ".scl 101", ".line 3", ".endef", "__eof:",
                                ".def galvex_main_start_", ".val .", ".scl -1", ".endef",
                                "", "    config __config1, 0x3f7f", "    .end\r\n"};
    EXPECT_EQ(AsmLines, expected);
}

} // namespace
