// A program's first lines, its Dim, Symbol and Declare lines, as whole
// programs on the three devices: what they declare runs in the simulator
// and links with the real tool chain, and what no setting can do is refused
// at its line with the range it takes or the device's figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_real.h"

using namespace exprtest;

namespace declarationtest {

// The figures of a shipped device that its refusals name.
struct TDeviceFigures {
    const char* Name;
    uint32_t XramStart;
    uint32_t CountedRam;    // the RAM the compiler places variables and the stack in
    uint32_t RamEnd;        // the device's last RAM address
    const char* Clocks;     // the oscillator range, as the refusal writes it
    const char* FastestClock;
    uint32_t FastestBaud;   // a quarter of the fastest instruction clock
    int Spi;
    bool Usb;
};

constexpr TDeviceFigures Figures[] = {
    {"24FJ64GA002", 0x0800, 8192, 0x27FF, "0.031 to 32", "32", 4000000, 2, false},
    {"33FJ64MC802", 0x0800, 16384, 0x47FF, "0.028 to 80", "80", 10000000, 2, false},
    {"33EP512MU810", 0x1000, 32767, 0xDFFF, "0.028 to 140", "140", 17500000, 4, true},
};

const TDeviceFigures& Figures_Of(const std::string& device)
{
    for (const TDeviceFigures& f : Figures)
        if (device == f.Name) return f;
    return Figures[0];
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "$%04X", value);
    return text;
}

// A refusal: the program, the message and the index of its line among the
// program's lines (the compile numbers the first of them 3).
struct TRefusal {
    std::vector<std::string> Lines;
    std::string Message;
    size_t Line;
};

class Declarations : public BasicRun {
protected:
    void Expect_Refused(const TRefusal& c)
    {
        SCOPED_TRACE(Device + ": " + c.Lines[std::min(c.Line, c.Lines.size() - 1)]);
        const TBasicResult r = Compile_Saved(c.Lines);
        ASSERT_FALSE(r.Messages.empty()) << r.Report().substr(0, 400);
        EXPECT_EQ(r.Messages[0], c.Message);
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(c.Line + 3)) << r.ReportLines[0];
    }
};

class DeclarationsOnEachDevice : public Declarations, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        Declarations::SetUp();
        Device = GetParam();
    }
};
INSTANTIATE_TEST_SUITE_P(Devices, DeclarationsOnEachDevice,
                         ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"), Family_Device_Name);

// The stack that its Declare places inside the variables' RAM: the
// variables lie around it, below and above, a Gosub's return address and
// pushed words stay apart from them, and Clear empties the RAM around the
// stack (the routine that clears returns). The stack cannot start where it
// would reach beyond the RAM, nor a variable lie outside it.
TEST_P(DeclarationsOnEachDevice, TheStackThatItsDeclarePlaces)
{
    const TDeviceFigures& f = Figures_Of(Device);
    const uint32_t start = f.XramStart + 0x80;
    std::vector<std::string> lines = {"Declare STACK_START_ADDRESS = " + Hex(start)};
    for (int i = 0; i < 80; ++i) lines.push_back("Dim Wv" + std::to_string(i) + " As Word");
    lines.insert(lines.end(), {"Dim Dv As Dword", "Dim Ba[7] As Byte", "Dim Sv As String * 9", "GoSub Refill",
                               "Push Wv0", "Pop Wv1", "GoTo Done", "Refill:", "Clear"});
    for (int i = 0; i < 80; ++i) lines.push_back("Wv" + std::to_string(i) + " = " + std::to_string(i * 7 + 1));
    lines.insert(lines.end(), {"Dv = 123456789", "Ba[6] = 77", "Sv = \"stack\"", "Return", "Done:"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report().substr(0, 600);
    EXPECT_TRUE(r.Messages.empty()) << r.Messages[0];
    EXPECT_EQ(r.Word("Wv0"), 1);
    EXPECT_EQ(r.Word("Wv1"), 1);   // popped from the stack
    for (int i = 2; i < 80; ++i) EXPECT_EQ(r.Word("Wv" + std::to_string(i)), i * 7 + 1) << i;
    EXPECT_EQ(r.Dword("Dv"), 123456789u);
    EXPECT_EQ(r.Element("Ba", 6, 1), 77u);
    EXPECT_EQ(r.Text("Sv"), "stack");
    // Below the stack and above it, none inside it.
    const uint32_t end = start + 120;
    bool below = false, above = false;
    for (int i = 0; i < 80; ++i) {
        const std::string name = "wv" + std::to_string(i);
        below = below || r.Machine->symbol(name) < start;
    }
    for (const std::string name : {"wv79", "dv", "ba", "sv"}) {
        const auto at = static_cast<uint32_t>(r.Machine->symbol(name));
        above = above || at >= end;
        EXPECT_TRUE(at + r.Machine->data_size(name) <= start || at >= end) << name << " at " << Hex(at);
    }
    EXPECT_TRUE(below && above);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }

    const std::string ends = std::to_string(f.XramStart + f.CountedRam - 1);
    const std::string highest = std::to_string((f.XramStart + f.CountedRam - 120) & ~1u);
    const TRefusal refusals[] = {
        {{"Declare STACK_START_ADDRESS = $F000", "Dim Vv As Word"},
         "Cannot have a stack start address above " + highest + " for a stack of 120 bytes: the RAM ends at " + ends, 0},
        // A size declared after the start: the start's Declare is named.
        {{"Dim Vv As Word", "Declare STACK_START_ADDRESS = " + highest, "Declare STACK_SIZE = 100", "Vv = 1"},
         "Cannot have a stack start address above " + std::to_string((f.XramStart + f.CountedRam - 200) & ~1u) +
             " for a stack of 200 bytes: the RAM ends at " + ends,
         1},
        {{"Dim Ab As Word At " + Hex(f.RamEnd + 1)},
         "Cannot create a variable outside RAM, which lies from " + Hex(f.XramStart) + " to " + Hex(f.RamEnd) +
             " on the " + Device,
         0},
        {{"Dim Ab[4] As Word At " + Hex(f.RamEnd - 5)},
         "Cannot create a variable outside RAM, which lies from " + Hex(f.XramStart) + " to " + Hex(f.RamEnd) +
             " on the " + Device,
         0},
        {{"Dim Ab As Word", "Dim Ac As Byte At WREG0"},
         "Cannot create a variable outside RAM, which lies from " + Hex(f.XramStart) + " to " + Hex(f.RamEnd) +
             " on the " + Device,
         1},
    };
    for (const TRefusal& c : refusals) Expect_Refused(c);
}

// The Declare values that the device bounds: its clocks, its UARTs' fastest
// rate, its RAM, and what it has (no device here has a data EEPROM).
TEST_P(DeclarationsOnEachDevice, DeviceKeysAndClocksWithinTheDevice)
{
    const TDeviceFigures& f = Figures_Of(Device);
    const std::string ram = std::to_string(f.CountedRam);
    const std::string clocks = "The " + Device + " runs from " + std::string(f.Clocks) + " MHz: XTAL cannot be ";
    const std::string baud = " ranges from 1 to " + std::to_string(f.FastestBaud) + " on the " + Device;
    std::vector<TRefusal> refusals = {
        {{"Declare XTAL = -8", "DelayMs 10"}, clocks + "-8", 0},
        {{"Declare XTAL = 0", "DelayMs 10"}, clocks + "0", 0},
        {{"Declare XTAL = 0.001"}, clocks + "0.001", 0},
        {{"Declare XTAL = 1000"}, clocks + "1000", 0},
        {{"Declare HSERIAL_BAUD = 0", "HRSOut \"A\""}, "HSERIAL_BAUD" + baud, 0},
        {{"Declare HSERIAL_BAUD = -9600"}, "HSERIAL_BAUD" + baud, 0},
        {{"Declare HSERIAL2_BAUD = " + std::to_string(f.FastestBaud + 1)}, "HSERIAL2_BAUD" + baud, 0},
        {{"Dim Vv As Byte", "Declare AVAILABLE_RAM = 60000"},
         "The " + Device + " has " + ram + " bytes of RAM for variables: AVAILABLE_RAM ranges from 1 to " + ram, 1},
        {{"Declare AVAILABLE_RAM = -1"},
         "The " + Device + " has " + ram + " bytes of RAM for variables: AVAILABLE_RAM ranges from 1 to " + ram, 0},
        {{"Declare STACK_SIZE = 20000"},
         "Cannot have a stack of more than " + std::to_string(f.CountedRam / 2) + " words: the " + Device + " has " + ram +
             " bytes of RAM",
         0},
        {{"Declare EEPROM_SIZE = 512", "Dim Tb As Byte"}, "The " + Device + " has no data EEPROM: EEPROM_SIZE cannot be 512", 0},
        {{"Declare SPI_AMOUNT = 5"},
         "The " + Device + " has " + std::to_string(f.Spi) + " SPI modules: SPI_AMOUNT cannot be 5", 0},
    };
    if (!f.Usb)
        refusals.push_back({{"Declare ONBOARD_USB = On"}, "The " + Device + " has no USB module: ONBOARD_USB cannot be On", 0});
    for (const TRefusal& c : refusals) Expect_Refused(c);

    // At the edges they are taken, and ONBOARD_UART On keeps every UART:
    // HRSOut2 compiles, and the program runs and links.
    const TBasicResult r = Run_Basic({"Declare XTAL = " + std::string(f.FastestClock), "Declare ONBOARD_UART = On",
                                      "Declare AVAILABLE_RAM = " + ram, "Declare SPI_AMOUNT = " + std::to_string(f.Spi),
                                      "Declare EEPROM_SIZE = 0", "Declare HSERIAL2_BAUD = 9600", "Dim Vv As Word",
                                      "HRSOut2 \"A\"", "Vv = 3"},
                                     3'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report().substr(0, 600);
    EXPECT_TRUE(r.Messages.empty()) << r.Messages[0];
    EXPECT_EQ(r.Word("Vv"), 3);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }
}

// What a Symbol names (a constant expression, a pin, a variable, a part or
// bit of one) works as before; the lists of Case lines and #IfSym blocks
// count their items from their own first one, however many come before.
TEST_P(DeclarationsOnEachDevice, SymbolsAndLongListsCompileAndRun)
{
    std::vector<std::string> lines = {
        "Dim Vv As Word", "Dim Rr As Word", "Dim Qq As Word", "Dim Sv As SWord", "Dim Xc As Word",
        "Symbol Nxt = Vv", "Symbol Twice = 2 * (3 + 4)", "Symbol Minus5 = -5", "Symbol Led = LATB.6",
        "Symbol Low8 = Vv.LowByte", "Symbol Top = Vv.15", "Symbol Yes = 1",
        "Vv = 10 : Nxt = Nxt + Twice", "Rr = Low8 + Top", "Sv = Minus5", "High Led", "Qq = 5",
        "Select Qq"};
    for (int c = 0; c < 9; ++c) {
        std::string values;
        for (int k = 0; k < 60; ++k) values += (k == 0 ? "" : ", ") + std::to_string(1000 + c * 60 + k);
        lines.push_back("Case " + values);
        lines.push_back("  Qq = 0");
    }
    lines.push_back("EndSelect");
    for (int b = 0; b < 3; ++b) {
        std::string names;
        for (int k = 0; k < 200; ++k) names += (k == 0 ? "" : ",") + std::string("A") + std::to_string(k);
        lines.insert(lines.end(), {"#IfNSym " + names, "Inc Xc", "#EndIfSym"});
    }
    for (int b = 0; b < 501; ++b) lines.insert(lines.end(), {"#IfSym Yes", "Inc Xc", "#EndIfSym"});
    const TBasicResult r = Run_Basic(lines, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report().substr(0, 600);
    EXPECT_TRUE(r.Messages.empty()) << r.Messages[0];
    EXPECT_EQ(r.Word("Vv"), 24);
    EXPECT_EQ(r.Word("Rr"), 24);
    EXPECT_EQ(static_cast<int16_t>(r.Word("Sv")), -5);
    EXPECT_EQ(r.Word("Qq"), 5);
    EXPECT_EQ(r.Word("Xc"), 504);
    if (sim24::real::available()) {
        EXPECT_EQ(sim24::real::link_verdicts({r.Program}, Device)[0], "");
    }
}

// Every refusal at its line with the message that names its cause.
TEST_F(Declarations, RefusalsAtTheirLines)
{
    const TRefusal refusals[] = {
        // A Symbol names one thing.
        {{"Dim Vv As Word", "Symbol Nxt = Vv + 1"}, "Unrecognised, Illegal or Unresolvable characters found '+ 1 '", 1},
        {{"Dim Vv As Word", "Symbol Ex = Vv * 2"}, "Unrecognised, Illegal or Unresolvable characters found '* 2 '", 1},
        {{"Dim Vv As Word", "Symbol Ex = Vv - 1"}, "Unrecognised, Illegal or Unresolvable characters found '- 1 '", 1},
        {{"Dim Vv As Word", "Symbol Ex = Vv, 7"}, "Unrecognised, Illegal or Unresolvable characters found ', 7 '", 1},
        {{"Symbol Ex = 5 Foo"}, "Unrecognised, Illegal or Unresolvable characters found 'FOO '", 0},
        // Declare values outside what their setting can do.
        {{"Declare SERIAL_BAUD = 0", "RSOut \"A\""}, "SERIAL_BAUD ranges from 16 to 125000 at XTAL = 4", 0},
        {{"Declare XTAL = 8", "Declare SERIAL_BAUD = 300000"}, "SERIAL_BAUD ranges from 16 to 250000 at XTAL = 8", 1},
        {{"Declare RSOUT_BAUD = 5"}, "RSOUT_BAUD ranges from 16 to 125000 at XTAL = 4, or is 1 for the rate of SERIAL_BAUD", 0},
        {{"Declare SHIFT_DELAYUS = 70000"}, "SHIFT_DELAYUS ranges from 0 to 65535 microseconds", 0},
        {{"Declare ADIN_STIME = 100000"}, "ADIN_STIME ranges from 0 to 65535 microseconds", 0},
        {{"Declare RSOUT_PACE = -1"}, "RSOUT_PACE ranges from 0 to 65535 microseconds", 0},
        {{"Declare HRSOUT2_PACE = 70000"}, "HRSOUT2_PACE ranges from 0 to 65535 microseconds", 0},
        {{"Declare RSIN_TIMEOUT = 70000"}, "RSIN_TIMEOUT ranges from 0 to 65535", 0},
        {{"Declare OPTIMISER_LEVEL = 7"}, "Optimiser level ranges from 0 to 3", 0},
        {{"Declare OPTIMISER_LEVEL = -1"}, "Optimiser level ranges from 0 to 3", 0},
        {{"Declare HBUS_BITRATE = 0"}, "HBUS_BITRATE ranges from 1 to 1000 kHz (or 1001 to 1000000 Hz)", 0},
        {{"Declare ADIN_TAD = 300"}, "ADIN_TAD ranges from 0 to 255 (the clock's divider code), or is FRC", 0},
        {{"Declare KEYPAD_PORT = PORTB.3"}, "Not a valid Port declaration", 0},
        {{"Declare RSOUT_MODE = FOO"}, "Unrecognised serial mode. TRUE or INVERTED required", 0},
        {{"Declare RSIN_MODE = UPSIDE"}, "Unrecognised serial mode. TRUE or INVERTED required", 0},
        {{"Declare PULSIN_MAXIMUM = -5"}, "Pulsin maximum count ranges from 1 to 65535", 0},
        {{"Declare LCD_X_RES = 0"}, "Minimum permitted is 1", 0},
        {{"Declare STACK_SIZE = -2"}, "Cannot have a stack less than 20 words", 0},
        {{"Declare LCD_TYPE = 0"},
         "Invalid or Unrecognised LCD Display Type. The type is a word: ALPHANUMERIC, KS0108, TOSHIBA, SED or COLOUR", 0},
        // A Declare inside a procedure, called or not.
        {{"Proc Never()", "  Declare HSERIAL_BAUD = 19200", "EndProc"},
         "Cannot use Declare within a Procedure. A Declare sets the whole program: place it outside the Procedure", 1},
        {{"Dim Bv As Byte", "Proc Some(X As Byte)", "  Bv = X : Declare SERIAL_BAUD = 9600", "EndProc", "Some(1)"},
         "Cannot use Declare within a Procedure. A Declare sets the whole program: place it outside the Procedure", 2},
        // A Symbol or alias before what it names.
        {{"Symbol Led = Pin1", "Symbol Pin1 = PORTB.3", "High Led"},
         "Pin1 is declared after this line. A Symbol must follow the declaration of what it names", 0},
        {{"Dim Aa As Vv", "Dim Vv As Word", "Aa = 3"},
         "Vv is declared after this line. An alias must follow the declaration of what it names", 0},
        {{"Symbol Q = Nowhere"}, "Symbol declaration missing or incorrect", 0},
        // The device's register named.
        {{"Proc Pr1(X As Word)", "EndProc", "Pr1(3)"},
         "Duplicate label and variable name found 'Pr1' : the 24FJ64GA002 has a register of this name; choose another name",
         0},
        {{"Proc T1CON()", "EndProc", "T1CON()"},
         "Duplicate label and variable name found 'T1CON' : the 24FJ64GA002 has a register of this name; choose another "
         "name",
         0},
        {{"Dim Ww As Word", "T1CON:", "Ww = 1", "GoTo T1CON"},
         "Duplicate label and variable name found 'T1CON' : the 24FJ64GA002 has a register of this name; choose another "
         "name",
         1},
        // String conversions and functions.
        {{"Dim Cv As Byte", "Dim A1 As String * 4", "A1 = Chr$(Cv)"},
         "Unknown Conversion type in Chr$, which is another name of Str$. Dec, Hex or Bin expected", 2},
        {{"Dim Text As String * 8", "Dim Cmd As String * 8", "Cmd = ToUpper(Left$(Text, 3))"},
         "String functions do not nest: LEFT$ cannot be the argument of another one. Assign it to a String first and "
         "pass that String",
         2},
        // Handlers, #Error, the display, typed pairs, names.
        {{"Dim Ww As Word", "Isr 11", "  Ww = 1", "EndIsr", "Isr T1Interrupt", "  Ww = 2", "EndIsr"},
         "The interrupt T1INTERRUPT (vector 11) already has a handler: one Isr per interrupt", 4},
        {{"Dim Ww As Word", "Isr 11", "  Ww = 1", "Ww = 2"}, "Isr without EndIsr", 1},
        {{"Dim Ww As Word", "#Error \"Clock too fast\""}, "Clock too fast", 1},
        {{"Declare LCD_TYPE SED", "Cls"}, "'__print' is not written by the library: the program must supply it", 1},
        {{"Dim Fb As Bit", "Num_Bit 3, Fb, $FFFFFFFF"},
         "$FFFFFFFF is a number of BASIC, which the assembler takes for a name: write it 0xFFFFFFFF", 1},
        {{"Dim V" + std::string(399, 'a') + " As Word"},
         "Variable 'V" + std::string(399, 'a') + "' name is longer than the maximum 349 characters allowed", 0},
    };
    for (const TRefusal& c : refusals) Expect_Refused(c);

    // A software rate within what an XTAL declared after it makes is taken.
    const TBasicResult rate = Compile_Saved({"Declare SERIAL_BAUD = 200000", "Declare XTAL = 8", "RSOut \"A\""});
    EXPECT_TRUE(rate.Messages.empty()) << rate.Messages[0];
    EXPECT_TRUE(Lines_In_Order(rate.AsmLower, {".set __serial_baud, 200000"})) << rate.Report().substr(0, 400);

    // Reserved names in procedure parameters and in Dim lines, in one compile.
    const TBasicResult r = Compile_Saved({"Proc P1(Sa As Byte, Bb As Byte)", "EndProc", "Proc P2(Nn As Byte)", "EndProc",
                                          "Dim Ov As Byte", "Dim Bn As Word", "P1(1, 2)", "P2(3)"});
    std::vector<std::string> got;
    for (size_t i = 0; i < r.Messages.size(); ++i) got.push_back(Report_Line_Number(r.ReportLines[i]) + ": " + r.Messages[i]);
    const std::string reserved = " is a Protected Keyword used by the compiler or assembler, and cannot be used at this position";
    EXPECT_EQ(got, (std::vector<std::string>{
                       "3: 'SA'" + reserved, "5: 'NN'" + reserved,
                       "7: Duplicate Variable 'Ov' : the 24FJ64GA002 has a status flag of this name; choose another name",
                       "8: 'BN'" + reserved}));
}

// An #Error in a block that the assembler decides names the program's line
// in the assembler's message; an Include that names no file to read says
// what it names.
TEST_F(Declarations, ErrorDirectivesAndIncludesThatAreNoFiles)
{
    const TBasicResult e = Compile_Saved({"Dim Ww As Word", "#If 1 == 1", "#Error \"Clock too fast\"", "#EndIf"});
    EXPECT_TRUE(e.Messages.empty()) << e.Messages[0];
    EXPECT_TRUE(Lines_In_Order(e.AsmLower, {"    .error \"(in asm) clock too fast (#error at line 5 of program.bas)\""}))
        << e.Report().substr(0, 400);
    if (sim24::real::available()) {
        const std::string verdict = sim24::real::link_verdicts({e.Program}, Device)[0];
        EXPECT_NE(verdict.find("clock too fast (#error at line 5 of program.bas)"), std::string::npos) << verdict;
    }

    namespace fs = std::filesystem;
    char folder[] = "/tmp/ostra_include_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    fs::create_directory(root + "/Parts.inc");
    ASSERT_EQ(mkfifo((root + "/pipe.inc").c_str(), 0600), 0);
    const TRefusal refusals[] = {
        {{"Include \"" + root + "/Parts.inc\""}, "Include file " + root + "/Parts.inc is a folder", 0},
        {{"Include \"" + root + "/pipe.inc\""}, "Include file " + root + "/pipe.inc is not a regular file", 0},
        {{"Include \"/dev/null\""}, "Include file /dev/null is not a regular file", 0},
        {{"Include \"" + root + "/none.inc\""}, "Include file " + root + "/none.inc Cannot be found", 0},
    };
    for (const TRefusal& c : refusals) Expect_Refused(c);
    fs::remove_all(root);
}

// A constant that does not fit its destination as the number it is warns at
// its line, however it is written (a literal with or without its sign, a
// Symbol or Dim constant, an initial value, a folded expression, an item of
// a code table or an element); one that fits says nothing. The values are
// the low bits, as before.
TEST_F(Declarations, ConstantsThatDoNotFitTheirDestinationWarn)
{
    const std::string byte = "Value will overflow a Byte size variable";
    const std::string word = "Value will overflow a Word size variable";
    const std::string dword = "Value will overflow a Dword size variable";
    const struct {
        std::string Line;
        std::string Warning;   // "" for none
    } cases[] = {
        {"Dd = 4294967296", dword},     {"Dd = 4294967295", ""},       {"Sq = -40000", word},
        {"Sq = -32768", ""},            {"Sq = 40000", word},          {"Sg = -200", byte},
        {"Sg = -128", ""},              {"Sw = Offset", ""},           {"Sw = Kk", ""},
        {"Ww = Offset", word},          {"Ww = 70000", word},          {"Ww = ~0", ""},
        {"Sd = -2147483649", dword},    {"Sd = -2147483648", ""},      {"Sq = 0 - 40000", word},
        {"Ww = 35000 * 2", word},       {"Ba[1] = 300", byte},         {"Sx[1] = 0 - 5", ""},
        {"Sx[1] = 0 - 50000", word},    {"Bb = 255", ""},
    };
    std::vector<std::string> lines = {"Dim Dd As Dword",      "Dim Sq As SWord",     "Dim Sg As SByte = -200",
                                      "Dim Sw As SWord",      "Dim Ww As Word",      "Dim Sd As SDword",
                                      "Dim Bb As Byte",       "Dim Ba[3] As Byte",   "Dim Sx[3] As SWord",
                                      "Symbol Offset = -5",   "Dim Kk As -32768",    "Dim Tb As Code = As Byte 300, 255",
                                      "Dim Tc As Code = As SByte -128, -200"};
    const size_t first = lines.size();
    for (const auto& c : cases) lines.push_back(c.Line);
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report().substr(0, 600);
    std::vector<std::string> want = {"5: " + byte, "14: " + byte, "15: " + byte};
    for (size_t i = 0; i < std::size(cases); ++i)
        if (!cases[i].Warning.empty()) want.push_back(std::to_string(first + i + 3) + ": " + cases[i].Warning);
    std::vector<std::string> got;
    for (size_t i = 0; i < r.Messages.size(); ++i) got.push_back(Report_Line_Number(r.ReportLines[i]) + ": " + r.Messages[i]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.Byte("Sg"), 128u);   // -128, the last assignment
    EXPECT_EQ(r.Word("Sw"), static_cast<uint16_t>(-32768));
    EXPECT_EQ(r.Word("Ww"), 4464u);
    EXPECT_EQ(r.Dword("Dd"), 4294967295u);
    EXPECT_EQ(r.Element("Sx", 1, 2), static_cast<uint16_t>(-50000));
}

}  // namespace declarationtest
