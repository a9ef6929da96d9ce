// The serial output commands: the lines their items write, and the bytes
// that OutReserve sends when run in the simulator, caught by a reserved
// output routine of the program's own, against host formatting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/uart_baud.h"
#include "tests/expressions/basic_run.h"
#include "tests/expressions/host_number_text.h"
#include "tests/sim/sim24_device.h"

using namespace exprtest;

namespace {

// The program's reserved output: each byte into LogBuf at LogN, LogN
// counted up; W1 and W2 kept.
const std::vector<std::string> SoutRecordingRoutine = {
    "Dim LogBuf[800] As Byte", "Dim LogN As Word", "LogN = 0", "Goto Begin", "Asm", "__reserved__out1:",
    "    push w1", "    push w2", "    mov #LogBuf, w2", "    mov LogN, w1", "    add w1, w2, w2",
    "    mov.b w0, [w2]", "    inc LogN", "    pop w2", "    pop w1", "    return", "EndAsm", "Begin:",
};

class SerialOutput : public BasicRun {
protected:
    // The program with the recording routine in front; the bytes it sent.
    TBasicResult Run_Recorded(const std::vector<std::string>& lines, std::string& sent)
    {
        return Run_Logged(SoutRecordingRoutine, lines, sent);
    }
    TLineList Lines(const std::vector<std::string>& lines) { return Lower_Lines(lines); }
};

// The programs that read text or tables from program memory, or print, run
// on each core family.
using SerialOutputRun = OnEachFamily<SerialOutput>;
INSTANTIATE_TEST_SUITE_P(Families, SerialOutputRun, ::testing::ValuesIn(FamilyDevices()), Family_Device_Name);

// An item and the bytes it sends.
struct TItemBytes {
    const char* Item;
    std::vector<uint8_t> Expected;
};

std::vector<uint8_t> Text_Bytes(const std::string& t) { return std::vector<uint8_t>(t.begin(), t.end()); }

// ---- Host formatting ---------------------------------------------------------

using TSoutModifier = THostNumberForm;

const TSoutModifier SoutModifiers[] = {
    {"Dec", 10, false, -1, 0},  {"Dec0", 10, false, 0, 0},  {"Dec1", 10, false, 1, 0},  {"Dec3", 10, false, 3, 0},
    {"Dec10", 10, false, 10, 0}, {"SDec", 10, true, -1, 0}, {"SDec2", 10, true, 2, 0},  {"Hex", 16, false, -1, 0},
    {"Hex1", 16, false, 1, 0},  {"Hex4", 16, false, 4, 0},  {"Hex8", 16, false, 8, 0},  {"SHex", 16, true, -1, 0},
    {"SHex3", 16, true, 3, 0},  {"Bin", 2, false, -1, 0},   {"Bin1", 2, false, 1, 0},   {"Bin16", 2, false, 16, 0},
    {"Bin32", 2, false, 32, 0}, {"SBin", 2, true, -1, 0},   {"IHex2", 16, false, 2, '$'}, {"IDec", 10, false, -1, '#'},
    {"ISBin4", 2, true, 4, '%'}, {"ISHex", 16, true, -1, '$'},
};

struct TSoutKind {
    const char* Type;
    unsigned Bits;
};

// Each modifier and width over the values at the edges of each integer kind.
TEST_P(SerialOutputRun, EveryModifierAndWidthAgainstTheHost)
{
    const uint32_t values[] = {0, 1, 255, 256, 65535, 0xFFFFFFFFu, 0x8000u, 0x80000000u};
    for (const TSoutKind kind : {TSoutKind{"Byte", 8}, TSoutKind{"Word", 16}, TSoutKind{"Dword", 32}}) {
        std::vector<std::string> program = {std::string("Dim V As ") + kind.Type};
        std::string expected;
        for (const uint32_t v : values) {
            const uint32_t stored = kind.Bits == 32 ? v : v & ((1u << kind.Bits) - 1u);
            program.push_back("V = " + std::to_string(stored));
            for (const TSoutModifier& m : SoutModifiers) {
                program.push_back(std::string("OutReserve1 ") + m.Word + " V, 10");
                expected += Host_Number_Text(m, stored, kind.Bits) + "\n";
            }
        }
        std::string sent;
        const TBasicResult r = Run_Recorded(program, sent);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(sent, expected) << kind.Type;
    }
}

// Raw items: their bytes, least significant first; formatted and raw mixed.
std::vector<std::string> Raw_Item_Program(const std::string& command)
{
    return {"Dim W As Word", "Dim D As Dword", "Dim B As Byte", "Dim F As Float", "Dim A[4] As Byte", "Dim S As String * 10", "W = 0x1234", "D = 0x89ABCDEF", "B = 7", "F = 1.5",
            "A[2] = 99", "S = \"xyz\"", command + " 65, 300, 70000, -1, ~0, -256",
            command + " W, D, B, -W, ~B, F, A[2], S, S[1]",
            command + " \"AA\", \"Hello\", Dec W, 33, W + 1, Rep \"*\"\\3, Str A\\3"};
}

std::string Raw_Item_Bytes()
{
    std::string expected;
    for (const int b : {65, 44, 1, 0x70, 0x11, 0x01, 0x00, 255, 255, 0, 255}) expected += static_cast<char>(b);
    for (const int b : {0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 7, 0xCC, 0xED, 0xF8}) expected += static_cast<char>(b);
    for (const int b : {0x00, 0x00, 0xC0, 0x3F}) expected += static_cast<char>(b);   // 1.5 as a single
    expected += std::string(1, 99) + "xyz" + "y";
    return expected + "AAHello4660!" + std::string{0x35, 0x12} + "***" + std::string{0, 0, 99};
}

TEST_P(SerialOutputRun, RawItemsSendTheirBytes)
{
    std::string sent;
    const TBasicResult r = Run_Recorded(Raw_Item_Program("OutReserve1"), sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, Raw_Item_Bytes());
}

// The same items through the UART: HRSOut1 and HRSOut2 send every byte into
// their own UART's transmit register, raw items directly and formatted ones
// through the byte sender on the UART's channel.
TEST_P(SerialOutputRun, HrsoutItemsOnTheUart)
{
    for (const int uart : {1, 2}) {
        const std::string n = std::to_string(uart);
        Prepare = [&](sim24::Machine& m) { m.uart_attach(uart, static_cast<uint16_t>(m.symbol("u" + n + "sta"))); };
        std::vector<std::string> program = Raw_Item_Program("HRSOut" + n);
        program.insert(program.begin(), "Declare HSERIAL" + n + "_TERMINATOR = CRLF");
        program.push_back("HRSOut" + n + "Ln Hex4 W");
        const TBasicResult r = Run_Basic(program);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << r.Report();
        const std::string expected = Raw_Item_Bytes() + "1234\r\n";
        EXPECT_EQ(r.Machine->uart_sent(uart), std::vector<uint8_t>(expected.begin(), expected.end())) << uart;
        EXPECT_TRUE(r.Machine->uart_sent(3 - uart).empty());
    }
}

// On a UART that takes its frame time: after the shift register and the
// four-deep FIFO are full, HRSOut waits one frame per byte at the rate of
// UxBRG and BRGH, from the start-up Declare and after ChangeBaud; nothing
// is lost.
TEST_P(SerialOutputRun, HrsoutWaitsForTheFifoAtTheUartRate)
{
    Prepare = [](sim24::Machine& m) {
        m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta")));
        m.uart_time_frames(1);
    };
    const TBasicResult r = Run_Basic({"Declare XTAL = 32", "Declare HSERIAL_BAUD = 115200",
                                      "HRSOut \"0123456789\"", "HSerial1_ChangeBaud 9600", "HRSOut \"abcdefghij\""},
                                     5'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->uart_lost(1), 0);
    const std::vector<uint8_t>& sent = r.Machine->uart_sent(1);
    EXPECT_EQ(std::string(sent.begin(), sent.end()), "0123456789abcdefghij");
    const std::vector<uint64_t>& at = r.Machine->uart_sent_cycles(1);
    ASSERT_EQ(at.size(), 20u);
    // 115200 at XTAL 32: BRG 34 with BRGH, 10 bits of 4 x 35 cycles.
    const uint64_t fast = 10 * 4 * 35;
    for (size_t k = 6; k < 10; ++k) {
        EXPECT_GE(at[k] - at[k - 1], fast - 20) << k;
        EXPECT_LE(at[k] - at[k - 1], fast + 80) << k;
    }
    // 9600: BRG 103 without BRGH, 10 bits of 16 x 104 cycles; the first
    // bytes still wait for the fast frames before them.
    const uint64_t slow = 10 * 16 * 104;
    for (size_t k = 16; k < 20; ++k) {
        EXPECT_GE(at[k] - at[k - 1], slow - 20) << k;
        EXPECT_LE(at[k] - at[k - 1], slow + 80) << k;
    }
}

// A float printed with Dec0 after an item that left a digit count in W8:
// as many digits as its integer part needs.
TEST_F(SerialOutput, FloatWithDecZeroAfterACountedItem)
{
    std::string sent;
    const TBasicResult r = Run_Recorded({"Dim F As Float", "Dim W As Word", "F = -1234.7", "W = 0xAB",
                                         "OutReserve1 Hex2 W, 10, Dec0 F, 10, SDec0 F, 10, Dec F"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent.substr(0, sent.find('\n', 19)), "AB\n-1234\n-1234\n-1234.700");
}

// Number items of float and double values and of function results print
// the whole value they stand for.
//
// Floats and doubles with a "-" (and a "~") before them: Dec0 and SDec0
// print the signed whole part of the negated value (a negated variable,
// element or function once went through the unsigned conversion and printed
// 0, a negated constant loaded nothing and printed the item before it, a
// float expression with a negative value printed 0); with a digit count and
// as Hex or Bin patterns beside them. 2147483648.0 negated is the lowest
// dword, and a double's whole part keeps its digits beyond a float's. A
// float constant beyond the signed dword is held at its ends, as a Float
// variable of its value is (Dec0 3000000000.0 printed -1294967296).
//
// A function result without a digit count is printed at the size that an
// assignment or a comparison gives it: ABS of a dword (or of a dword
// expression), DCD, VAL and the dword reads whole (Dec Abs of -70000 printed
// 4464), a word result as before. The rounding functions, MODF and ABS of a
// real give their whole value, through the signed conversion in the signed
// forms (SDec FRound(-2.5) printed 0), at any digit count.
TEST_F(SerialOutput, RealsAndFunctionResultsPrintTheirWholeValue)
{
    struct TCase {
        const char* Item;
        const char* Expected;
    };
    const TCase cases[] = {
        {"Dec0 -Fv, \"|\", Dec0 -Fa[Ix], \"|\", Dec 123456, \"|\", Dec0 -2.5, \"|\", Dec0 -7.0", "-3|-7|123456|-2|-7"},
        // Variables, elements and constants.
        {"Dec0 -Fv", "-3"},         {"SDec0 -Fv", "-3"},      {"Dec0 Fv", "3"},         {"Dec0 -Fn", "3"},
        {"Dec0 Fn", "-3"},          {"SDec0 -Fa[Ix]", "-7"},  {"SDec0 Fa[Ix]", "7"},    {"Dec0 -Dv", "-5"},
        {"Dec0 Dn", "-6"},          {"Dec0 -Dn", "6"},        {"SDec0 -Dv", "-5"},      {"SDec0 -2.5", "-2"},
        {"Dec0 -0.5", "0"},         {"Dec0 2.5", "2"},        {"Dec0 ~7.0", "-8"},      {"SDec0 ~Fa[Ix]", "-8"},
        {"SDec0 ~Sqr(Fv)", "-2"},
        // Function results and expressions.
        {"Dec0 -Sqr(Fv)", "-1"},    {"SDec0 -Sqr(Fv)", "-1"}, {"Dec0 Floor(Fn)", "-4"}, {"SDec0 -Floor(Fn)", "4"},
        {"Dec0 -DSqr(Dv)", "-2"},   {"SDec0 -DSqr(Dv)", "-2"}, {"Dec0 DAbs(Dbig)", "16777217"},
        {"Dec0 -DAbs(Dbig)", "-16777217"}, {"Dec0 Fn * 2", "-7"}, {"SDec0 Fn * 2", "-7"}, {"Dec0 -Fv * 2", "-6"},
        {"Dec0 0 - Fv", "-3"},      {"Dec0 Dn * 2", "-13"},   {"SDec0 Dn - 1.5", "-8"}, {"Dec0 Fv * 10", "31"},
        // The edges of the signed dword.
        {"Dec0 -Fb", "-2147483648"}, {"SDec0 -Fb", "-2147483648"}, {"Dec0 -Fa[2]", "-2147483648"},
        {"Dec0 -Db", "-2147483648"}, {"SDec0 DAbs(Db)", "2147483648"}, {"Dec0 -DAbs(Db)", "-2147483648"},
        // Beyond them every value and constant prints its own digits; the
        // complement is a dword's, held at its ends.
        {"Dec0 3000000000.0", "3000000000"}, {"Dec0 Fg", "3000000000"}, {"Dec0 -3000000000.0", "-3000000000"},
        {"Dec0 -Fg", "-3000000000"}, {"SDec0 3000000000.0", "3000000000"}, {"SDec0 -3000000000.0", "-3000000000"},
        {"Dec0 ~3000000000.0", "-2147483648"}, {"Dec0 2147483648.0", "2147483648"},
        // Digit counts and patterns.
        {"Dec2 -Fv", "-3.14"},      {"Dec1 -Fa[Ix]", "-7.8"}, {"Dec1 -2.5", "-2.5"},    {"Dec2 -Dv", "-5.90"},
        {"Dec -Fv", "-3.142"},      {"SDec2 -Fv", "-3.14"},   {"Hex -Fv", "C0490FD0"},  {"Hex -2.5", "C0200000"},
        {"Hex ~2.5", "BFDFFFFF"},   {"SHex ~2.5", "-40200001"}, {"SHex -2.5", "-3FE00000"},
        {"Bin -Fa[Ix]", "11000000111110000000000000000000"},
        // Integer function results at the size of the value.
        {"Dec Abs Sd", "70000"},    {"Dec Abs(Sd)", "70000"}, {"SDec -Abs Sd", "-70000"}, {"Hex Abs Sd", "11170"},
        {"Dec Abs Sda[Ix]", "70001"}, {"Dec Abs(Sd - 5)", "70005"}, {"Dec Abs Sw", "5"}, {"SDec -Abs Sw", "-5"},
        {"Dec4 Abs Sd", "4464"},    {"Dec DCD 20", "1048576"}, {"Dec DCD 31", "2147483648"},
        {"Dec Val(St, Dec)", "123456"}, {"Dec CRead32 Dwords[1]", "4000000000"}, {"Dec NCD 1000", "10"},
        {"Sx", "70000"},
        // Real results as whole values, signed in the signed forms.
        {"SDec FRound(Fm)", "-3"},  {"Dec FRound(Fp)", "3"},  {"SDec FRound(Fp)", "3"}, {"SDec -FRound(Fp)", "-3"},
        {"SDec FNearest(Fn)", "-4"}, {"SDec DRound(Dm)", "-3"}, {"SDec DNearest(Dn)", "-6"},
        {"SDec2 FRound(Fm)", "-03"}, {"SDec4 FRound(Fm)", "-0003"}, {"SDec6 FRound(Fm)", "-000003"},
        {"SDec FRound(Fw)", "-70000"}, {"Dec FRound(-Fw)", "70000"}, {"SHex FRound(Fm)", "-3"},
        {"Dec Abs Fw", "70000"},
    };
    // The table's items, each line ended by a 10, sent by the command.
    const auto program = [&](const std::string& command) {
        std::vector<std::string> lines = {
            "Dim Fv As Float", "Dim Fn As Float", "Dim Fb As Float", "Dim Fa[3] As Float", "Dim Ix As Byte",
            "Dim Dv As Double", "Dim Dn As Double", "Dim Db As Double", "Dim Dbig As Double", "Fv = 3.14159",
            "Fn = -3.7", "Fb = 2147483648.0", "Fa[1] = 7.75", "Fa[2] = 2147483648.0", "Ix = 1", "Dv = 5.9",
            "Dn = -6.5", "Db = 2147483648.0", "Dbig = 16777217.0", "Dim Fg As Float", "Fg = 3000000000.0",
            "Dim Sd As SDword = -70000", "Dim Sda[2] As SDword", "Sda[1] = -70001", "Dim Sw As SWord = -5",
            "Dim St As String * 10", "St = \"123456\"", "Dim Sx As String * 10", "Sx = Str$(Dec Abs Sd)",
            "Dim Fm As Float = -2.5", "Dim Fp As Float = 2.5", "Dim Fw As Float = -70000.4",
            "Dim Dm As Double = -2.5",
        };
        for (const TCase& c : cases) lines.push_back(command + " " + c.Item + ", 10");
        lines.insert(lines.end(), {"End", "Dwords: CData As Dword 70000, 4000000000"});
        return lines;
    };
    std::string expected;
    for (const TCase& c : cases) expected += std::string(c.Expected) + "\n";
    std::string sent;
    const TBasicResult r = Run_Recorded(program("OutReserve1"), sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
    // The same lines through the UART.
    Prepare = [](sim24::Machine& m) { m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta"))); };
    const TBasicResult u = Run_Basic(program("HRSOut1"), 20'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(u.Ran()) << u.Report();
    EXPECT_EQ(u.Machine->uart_sent(1), std::vector<uint8_t>(expected.begin(), expected.end()));
    // A complement of a float or a double is refused.
    for (const char* item : {"Dec0 ~Fv", "Dec0 ~Fa[Ix]", "Dec0 ~Dv", "SDec0 ~2.5", "Dec0 ~Sqr(Fv)", "Hex ~Fv"}) {
        const TBasicResult e = Run_Basic({"Dim Fv As Float", "Dim Fa[2] As Float", "Dim Dv As Double",
                                          "Dim Ix As Byte", std::string("OutReserve1 ") + item});
        EXPECT_TRUE(e.Has_Message("Cannot complement a Float type value or variable")) << item;
    }
}

// "~" before a float constant is refused as before a Float or Double
// variable or a Float array element, in every command that reads raw items;
// "-" before a float constant and "~" before an integer keep their bytes.
TEST_F(SerialOutput, ComplementOfAFloatItemIsRefused)
{
    const std::vector<std::string> declarations = {"Dim Fv As Float", "Dim Xd As Double", "Dim Fa[2] As Float",
                                                   "Dim B As Byte"};
    const char* const commands[] = {"HRSOut ", "HRSOut2Ln ", "RSOut ", "OutReserve1 ", "HSerOut [",
                                    "Serout PORTB.0, 84, ["};
    for (const char* command : commands) {
        const bool bracket = std::string(command).ends_with("[");
        for (const char* item : {"~1.5", "~Fv", "~Xd", "~Fa[1]", "~2.5E+1", "B, ~1.5"}) {
            std::vector<std::string> program = declarations;
            program.push_back(command + std::string(item) + (bracket ? "]" : ""));
            const TBasicResult r = Run_Basic(program);
            ASSERT_EQ(r.Messages.size(), 1u) << program.back() << r.Report();
            EXPECT_EQ(r.Messages[0], "Cannot complement a Float type value or variable") << program.back();
        }
    }
    std::string sent;
    const TBasicResult r = Run_Recorded({"Dim B As Byte", "Dim W As Word", "B = 5", "W = 300",
                                         "OutReserve1 -1.5, ~5, ~300, ~B, ~W, -2.5E+1"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    std::string expected;
    for (const int b : {0x00, 0x00, 0xC0, 0xBF, 0xFA, 0xD3, 0xFE, 0xFA, 0xD3, 0xFE, 0x00, 0x00, 0xC8, 0xC1})
        expected += static_cast<char>(b);
    EXPECT_EQ(sent, expected);
}

// Decimals are those of the value rounded at the last one printed, the
// carry reaching the whole part, Float and Double, sent and into a String
// alike (the single's 66.69999... printed "66.6", its 0.0130000003
// "0.012").
TEST_F(SerialOutput, DecimalsAreRoundedAtTheLastDigit)
{
    const struct {
        const char* Item;
        const char* Text;
    } items[] = {{"Dec1 Fa", "66.7"},   {"Dec2 Fb", "1.15"},       {"Dec3 Fc", "0.013"},  {"Dec1 Fd", "10.0"},
                 {"Dec3 -Fc", "-0.013"}, {"Dec5 Dz", "0.00023"},    {"Dec1 Dy", "-10.0"},  {"Dec2 Fa / 3.0", "22.23"},
                 {"Dec1 66.7", "66.7"},  {"Dec0 Fd", "9"},          {"Dec3 Fe", "0.999"},  {"Dec3 0.101", "0.101"}};
    std::vector<std::string> program = {"Dim Fa As Float = 66.7", "Dim Fb As Float = 1.15", "Dim Fc As Float = 0.013",
                                        "Dim Fd As Float = 9.96",  "Dim Fe As Float = 0.999", "Dim Dz As Double = 0.00023",
                                        "Dim Dy As Double = -9.96"};
    std::string line = "OutReserve1 ";
    std::string expected;
    for (size_t i = 0; i < std::size(items); ++i) {
        const std::string n = std::to_string(i);
        program.insert(program.begin(), "Dim S" + n + " As String * 12");
        program.push_back("S" + n + " = Str$(" + items[i].Item + ")");
        line += std::string(i ? ", \"|\", " : "") + items[i].Item;
        expected += std::string(i ? "|" : "") + items[i].Text;
    }
    program.push_back(line);
    std::string sent;
    const TBasicResult r = Run_Recorded(program, sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
    for (size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(r.Text("S" + std::to_string(i)), items[i].Text) << items[i].Item;
}

// A float constant with a signed exponent is one item: its sign is no
// operator (Dec 2E+1 printed the integer 3, Dec1 Fv * 1.5E-1 printed
// Fv * 1.5 - 1).
TEST_F(SerialOutput, ExponentSignsInOutputItems)
{
    std::string sent;
    const TBasicResult r = Run_Recorded({"Dim Fv As Float", "Fv = 3.0",
                                         "OutReserve1 Dec 2e+1, \"|\", Dec1 1.5E+2, \"|\", Dec1 -1.5e+2, \"|\", "
                                         "Dec1 Fv * 1.5e-1, \"|\", Dec0 Fv * 1.5E+1"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, "20.000|150.0|-150.0|0.5|45");
}

// A constant with a sign: the value is loaded with the sign at the width of
// its magnitude (a byte, a word or a dword), so Dec -5 is the byte 251; the
// signed forms take the width that holds the signed value.
TEST_P(SerialOutputRun, SignedConstantItems)
{
    struct TCase {
        const char* Item;
        std::string Expected;
    };
    const TCase cases[] = {
        {"SDec -5", "-5"},         {"Dec -5", "251"},          {"SHex -5", "-5"},     {"Hex ~5", "FA"},
        {"SDec -300", "-300"},     {"Dec ~300", std::to_string(65535 - 300)}, {"SDec -1", "-1"},
        {"SDec -70000", "-70000"}, {"Dec ~70000", std::to_string(0xFFFFFFFFu - 70000u)},
        {"SBin -2", "-10"},        {"SDec 5", "5"},
        // The signed forms at the width that holds the signed value.
        {"SDec 200", "200"},       {"SDec -200", "-200"},      {"SDec 127", "127"},   {"SDec -128", "-128"},
        {"SDec 128", "128"},       {"SDec 40000", "40000"},    {"SDec -40000", "-40000"},
        {"SDec -32768", "-32768"}, {"SHex 255", "FF"},         {"SDec ~5", "-6"},
    };
    std::vector<std::string> program;
    std::string expected;
    for (const TCase& c : cases) {
        program.push_back(std::string("OutReserve1 ") + c.Item + ", 10");
        expected += c.Expected + "\n";
    }
    std::string sent;
    const TBasicResult r = Run_Recorded(program, sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
}

// A "-" or "~" in front of an expression item or of an integer function
// belongs to the value: raw items send the signed value's bytes, number
// items print it.
TEST_P(SerialOutputRun, SignsBeforeExpressionsAndFunctions)
{
    const auto text = Text_Bytes;
    const TItemBytes cases[] = {
        {"-W + 1", {0xFC, 0xFF}},       {"~W + 1", {0xFB, 0xFF}},      {"-(W + 1)", {0xFA, 0xFF}},
        {"-W * 2", {0xF6, 0xFF}},       {"-2 + 1", {0xFF, 0xFF, 0xFF, 0xFF}}, {"-Abs(W)", {0xFB}},
        {"Dec -Abs(W)", text("65531")}, {"SDec -Abs(W)", text("-5")},  {"Hex ~Abs(W)", text("FFFA")},
        {"SDec2 -Abs(W)", text("-05")}, {"SDec6 -Abs(W)", text("-000005")}, {"SDec -Abs(W) + 1", text("-4")},
        {"Dec Abs(W)", text("5")},
    };
    for (const TItemBytes& c : cases) {
        std::string sent;
        const TBasicResult r = Run_Recorded({"Dim W As Word", "W = 5", std::string("OutReserve1 ") + c.Item}, sent);
        ASSERT_TRUE(r.Ran()) << c.Item << r.Report();
        EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.end()), c.Expected) << c.Item;
    }
}

// An expression that holds a constant beyond 16 bits, or folds to a value
// beyond them, is a 32-bit value, as the constant alone is: printed, sent
// as raw bytes, pushed.
TEST_F(SerialOutput, ExpressionsWithConstantsBeyondSixteenBits)
{
    const auto text = Text_Bytes;
    const TItemBytes cases[] = {
        {"Dec W + 70000", text("70005")},      {"Dec 70000 + 0", text("70000")},     {"Dec 2 * 40000", text("80000")},
        {"SDec SW * 70000", text("-350000")},  {"SDec 0 - 70000", text("-70000")},   {"SDec -3 * 50000", text("-150000")},
        {"Hex W + $10000", text("10005")},     {"Bin W - 65536", text("11111111111111110000000000000101")},
        {"Dec W + 1", text("6")},              {"SDec 0 - 5", text("-5")},           {"Dec W - 6", text("65535")},
        {"Dec Big + W", text("100005")},       {"Dec5 W + 70000", text("70005")},    {"IDec W * 70000", text("#350000")},
        {"W + 70000", {0x75, 0x11, 0x01, 0x00}}, {"W + 1", {6, 0}},                 {"Big - W", {0x9B, 0x86, 0x01, 0x00}},
    };
    for (const TItemBytes& c : cases) {
        std::string sent;
        const TBasicResult r = Run_Recorded(
            {"Dim W As Word = 5", "Dim SW As SWord = -5", "Symbol Big = 100000", std::string("OutReserve1 ") + c.Item},
            sent);
        ASSERT_TRUE(r.Ran()) << c.Item << r.Report();
        EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.end()), c.Expected) << c.Item;
    }
}

// Registers that an item loads for its routine before computing another
// operand survive that computation (a double's routines use W0 to W7): the
// line of At in W6, the count of Rep in W3.
TEST_F(SerialOutput, ItemRegistersSurviveTheOperandsComputedAfterThem)
{
    std::string sent;
    const TBasicResult r = Run_Recorded({"Dim L As Byte = 2", "Dim X As Double = 3.0", "Dim Y As Float = 2.0",
                                         "Dim C As Byte = 64", "Dim A[3] As Byte = 0, 42, 0", "Dim I As Byte = 1",
                                         "OutReserve1 At L, X * 1.0, At L, Pow(Y, Y) - 1, \"|\"",
                                         "OutReserve1 Rep C + X\\3, \"|\", Rep A[I]\\2, Rep -C\\2"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, (std::string{static_cast<char>(254), static_cast<char>(194), static_cast<char>(254),
                                 static_cast<char>(194), '|', 'C', 'C', 'C', '|', '*', '*',
                                 static_cast<char>(192), static_cast<char>(192)}));
}

// At sends the display's cursor command: a constant line and column as one
// ready command byte, others computed at run time; both after the 254. The
// line stays in W6 while a Double column is computed, and a column beyond
// the display keeps the byte an address command (4, 46 is not 1, the clear).
TEST_P(SerialOutputRun, AtItemsSendTheCursorCommand)
{
    std::string sent;
    const TBasicResult r = Run_Recorded({"Dim L As Byte", "Dim Q As Double = 3.5", "L = 2",
                                         "OutReserve1 At 2, 3, \"x\", At L, 3, At 4, 1, At L, Q * 2, At 4, 46"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, (std::string{static_cast<char>(254), static_cast<char>(194), 'x', static_cast<char>(254),
                                 static_cast<char>(194), static_cast<char>(254), static_cast<char>(212),
                                 static_cast<char>(254), static_cast<char>(198), static_cast<char>(254),
                                 static_cast<char>(129)}));
    EXPECT_TRUE(Run_Basic({"OutReserve1 At 5, 1"}).Has_Message("No such line on LCD"));
}

// A macro in braces sends its byte result; a sign before the braces
// negates or complements it.
TEST_F(SerialOutput, BracedMacroResults)
{
    std::string sent;
    const TBasicResult r = Run_Recorded({"Goto Start", "Twice Macro pVal \\ Byte", "  @ mov.w #\\pVal,w0",
                                         "  @ add.w w0,w0,w0", "  @ mov.b wreg,Return_Var", "Endm", "Start:",
                                         "OutReserve1 {Twice 5}, -{Twice 5}, ~ {Twice 6}, 7"},
                                        sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, (std::string{10, static_cast<char>(246), static_cast<char>(243), 7})) << r.Program;

    // Number items print the result at the macro's own width.
    const TBasicResult n = Run_Recorded({"Goto Start", "Twice Macro pVal \\ Byte", "  @ mov.w #\\pVal,w0",
                                         "  @ add.w w0,w0,w0", "  @ mov.b wreg,Return_Var", "Endm",
                                         "Wide Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0",
                                         "  @ mov.w w0,Return_Var", "Endm", "Start:",
                                         "OutReserve1 Dec {Twice 5}, 32, SDec -{Twice 5}, 32, Hex4 {Wide 300}, 32, "
                                         "Dec ~{Wide 300}, 32, SDec {Wide 30000}"},
                                        sent);
    ASSERT_TRUE(n.Ran()) << n.Report();
    EXPECT_EQ(sent, "10 -10 0258 64935 -5536") << n.Program;
}

// The bytes of asynchronous frames on one pin's log: a start bit of the
// other level than the idle one, 8 data bits low first (a 1 at the idle
// level), each sampled in the middle of its bit time (in cycles).
std::vector<uint8_t> Decode_Frames(const std::vector<sim24::PinLog::Change>& changes, bool idle, double bitCycles)
{
    std::vector<uint8_t> bytes;
    auto level_at = [&](double cycle) {
        bool level = idle;
        for (const auto& c : changes)
            if (static_cast<double>(c.cycle) <= cycle) level = c.level;
        return level;
    };
    double after = 0;
    for (const auto& c : changes) {
        if (static_cast<double>(c.cycle) < after || c.level == idle) continue;
        const auto start = static_cast<double>(c.cycle);
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (level_at(start + (bit + 1.5) * bitCycles) == idle) byte = static_cast<uint8_t>(byte | (1u << bit));
        bytes.push_back(byte);
        after = start + 9.5 * bitCycles;   // into the stop bit
    }
    return bytes;
}

// RSOut bit-bangs its items on the pin at the declared rate: raw bytes,
// texts and formatted numbers, and the line end of RSOutLn.
TEST_P(SerialOutputRun, RsoutFramesOnThePin)
{
    for (const int mode : {0, 1}) {
        sim24::PinLog log({sim24::Pin{'B', 3}});
        Prepare = [&](sim24::Machine& m) { m.attach(log); };
        const TBasicResult r = Run_Basic({"Declare XTAL = 32", "Declare RSOUT_PIN = PORTB.3",
                                          "Declare SERIAL_BAUD = 9600", "Declare RSOUT_MODE = " + std::to_string(mode),
                                          "Dim W As Word", "W = 0x1234", "RSOut 65, \"Hi\", W, Dec 300",
                                          "RSOutLn Hex W"});
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << r.Report();
        // Idle high, unless inverted. (In the true mode the pin is not raised
        // before the first frame: it leaves reset low, and the first start bit
        // begins at the first entry of the log.)
        const std::string expected = std::string("AHi") + "\x34\x12" + "300" + "1234\r";
        EXPECT_EQ(Decode_Frames(log.of({'B', 3}), mode == 0, 16e6 / 9600),
                  std::vector<uint8_t>(expected.begin(), expected.end()))
            << mode;
    }
}

// ---- Assembler text ----------------------------------------------------------

TEST_F(SerialOutput, ChannelSelectionAndTheLinesOfTheItems)
{
    const TLineList l = Lines({"Dim B As Byte", "Dim W As Word", "Dim F As Float", "OutReserve3 Dec W, Dec B, B",
                               "HRSOut2 Dec W", "OutReserve1 \"AA\"", "OutReserve1 Hex4 W", "OutReserve1 Dec0 F",
                               "OutReserve1 Rep \"*\"\\10"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w #18,w0", "mov.w w0,__osm", "call __out__dec16", "call __out__dec8",
                                   "call __reserved__out3", "mov.w #8,w0", "mov.w w0,__osm"}))
        << Lines_Text(l);
    // __OSM once per statement.
    int loads = 0;
    for (const std::string& s : l) loads += s == "mov.w w0,__osm";
    EXPECT_EQ(loads, 5) << Lines_Text(l);
    EXPECT_TRUE(Lines_In_Order(l, {"mov.b #65,w0", "call __reserved__out1", "call __reserved__out1"}));
    EXPECT_TRUE(Lines_In_Order(l, {"mov.b #4,w8", "mov.w _w,w2", "call __out__hex16"})) << Lines_Text(l);
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w _f,w2", "mov.w _fhh,w3", "mov.w #0,w8", "call __out__float", "mov.b #10,w3",
                                   "mov.b #42,w0", "call __rep"}))
        << Lines_Text(l);
}

TEST_F(SerialOutput, LineEndsAndDeviceChecks)
{
    const TLineList l = Lines({"Declare HSERIAL1_TERMINATOR = CRLF", "HRSOut1Ln 65", "RSOutLn 66"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.b #65,w0", "call __hrsout1", "mov.b #13,w0", "call __hrsout1",
                                   "mov.b #10,w0", "call __hrsout1", "mov.b #66,w0", "call __rsout", "mov.b #13,w0",
                                   "call __rsout"}))
        << Lines_Text(l);
    const TBasicResult r = Run_Basic({"HRSOut3 65"});
    EXPECT_TRUE(r.Has_Message("No 3rd USART on this microcontroller"));
    EXPECT_TRUE(Run_Basic({"Dim B As Byte", "HSerOut [B, Ink]"})
                    .Has_Message("Ink is an unsupported modifier with this command"));
    EXPECT_TRUE(Run_Basic({"Dim F As Float", "OutReserve1 ~F"}).Has_Message("Cannot complement a Float type value or variable"));
    EXPECT_TRUE(Run_Basic({"Dim B As Byte", "HSerOut B"}).Has_Message("Square opening bracket '[' missing"));
    EXPECT_TRUE(Run_Basic({"Dim B As Byte", "OutReserve2 Hex9 B"}).Has_Message("Invalid Hex modifier"));
}

// ---- Baud rates --------------------------------------------------------------

TEST_F(SerialOutput, BaudRatesTheirTextAndChangeBaud)
{
    struct TBaudCase {
        double Xtal;
        int32_t Baud;
        int32_t Brg;
        int32_t Mode;
        const char* Actual;
        const char* Error;
    };
    for (const TBaudCase& c : {TBaudCase{8, 9600, 25, 0x8800, "9615.38", ".16"},
                               TBaudCase{32, 115200, 34, 0x8808, "114285.71", ".79"},
                               TBaudCase{4, 300, 416, 0x8800, "299.76", ".33"},
                               TBaudCase{7.3728, 9600, 23, 0x8800, "9600", ""}}) {
        DeclareSettings.XTAL = c.Xtal;
        Calc_UART_Baud(1, c.Baud);
        EXPECT_EQ(UartBaud[0].Brg, c.Brg) << c.Baud;
        EXPECT_EQ(UartBaud[0].Mode, c.Mode) << c.Baud;
        EXPECT_EQ(Format_Two_Decimals(UartBaud[0].ActualBaud), c.Actual);
        EXPECT_EQ(Format_Two_Decimals(UartBaud[0].ErrorPercent), c.Error);
    }
    EXPECT_EQ(Format_Two_Decimals(0.794), ".79");
    EXPECT_EQ(Format_Two_Decimals(2.0), "2");
    EXPECT_EQ(Format_Two_Decimals(3.5495), "3.55");
    // A computation that is not finite: Brg 34, nothing else.
    DeclareSettings.XTAL = std::nan("");
    EXPECT_EQ(Calc_Baud_Divisor(9600, 16), 0.0);
    EXPECT_EQ(BaudDivisorResult.Brg, 34);
    EXPECT_EQ(BaudDivisorResult.ErrorPercent, 0.0);
    DeclareSettings = TDeclareSettings{};

    // XTAL 8, 9600 declared (divide by 16), then 115200 (divide by 4): Brg 8
    // and BRGH set, so that the UART runs at 111111 baud; back to 9600, BRGH
    // is cleared again.
    const TLineList l = Lines({"Declare XTAL = 8", "Declare HSERIAL_BAUD = 9600", "HSerial1_ChangeBaud 115200",
                               "HSerial1_ChangeBaud(9600)"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w #8,w0", "mov.w w0,u1brg", "bset.w u1mode,#3", "mov.w #25,w0",
                                   "mov.w w0,u1brg", "bclr.w u1mode,#3"}))
        << Lines_Text(l);
    // Run: after ChangeBaud the UART holds the new divisor and its BRGH (the
    // start-up's UART set-up comes with the UART routines).
    const TBasicResult run = Run_Basic({"Declare XTAL = 8", "Declare HSERIAL_BAUD = 9600",
                                        "HSerial1_ChangeBaud 115200"});
    ASSERT_TRUE(run.Ran()) << run.Report();
    EXPECT_EQ(run.Machine->read16(static_cast<uint16_t>(run.Machine->symbol("u1brg"))), 8);
    EXPECT_EQ(run.Machine->read16(static_cast<uint16_t>(run.Machine->symbol("u1mode"))) & 8, 8);
    const TBasicResult hint = Run_Basic({"Declare XTAL = 32", "HSerial1_ChangeBaud(115200, 1)"});
    EXPECT_TRUE(hint.Has_Message("Hserial1 Actual Baud is 114285.71, Baud Error Ratio is .79%")) << hint.Report();
    EXPECT_TRUE(Run_Basic({"Declare XTAL = 4", "HSerial2_ChangeBaud 115200"})
                    .Has_Message("Baud rate for Hserial2 is not achievable with the oscillator used. The error rate is 8.51%"));
    EXPECT_TRUE(Run_Basic({"Dim B As Word", "HSerial1_ChangeBaud B"}).Has_Message("The Baud value must be a constant"));
    EXPECT_TRUE(Run_Basic({"HSerial3_ChangeBaud 9600"}).Has_Message("No 3rd USART on this microcontroller"));
}

// A rate below what the 16 bits of UxBRG reach: the slowest setting (65535,
// divide by 16) when its error is within the limit, else the refusal; the
// start-up line of such a Declare assembles.
TEST_F(SerialOutput, BaudRegisterBeyondSixteenBits)
{
    const TBasicResult slow = Run_Basic({"Declare XTAL = 32", "Declare HSERIAL_BAUD = 15", "HSerial1_ChangeBaud 9600",
                                         "HSerial1_ChangeBaud 15", "HRSOut1 65"});
    ASSERT_TRUE(slow.Ran()) << slow.Report();
    EXPECT_EQ(slow.Machine->read16(static_cast<uint16_t>(slow.Machine->symbol("u1brg"))), 65535);
    EXPECT_EQ(slow.Machine->read16(static_cast<uint16_t>(slow.Machine->symbol("u1mode"))), 0x8800);
    EXPECT_NE(TBasicResult::Lower(slow.Program).find("mov.w #65535,w0"), std::string::npos) << slow.Report();
    EXPECT_TRUE(Run_Basic({"Declare XTAL = 32", "HSerial1_ChangeBaud 10"})
                    .Has_Message("Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is 50%"));
}

// A UART without a baud Declare starts at the default rate, 9600 baud at
// the default clock (Brg 12, divide by 16): the start-up code switches UART3
// on, and HRSOut3 sends through it.
TEST_F(SerialOutput, UartThreeWithoutABaudDeclare)
{
    Device = "33EP512MU810";
    Prepare = [](sim24::Machine& m) { m.uart_attach(3, static_cast<uint16_t>(m.symbol("u3sta"))); };
    const TBasicResult r = Run_Basic({"HRSOut3 65, \"BC\""});
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol("u3mode"))), 0x8800);
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol("u3brg"))), 12);
    EXPECT_EQ(r.Machine->uart_sent(3), (std::vector<uint8_t>{65, 66, 67}));
}

// Mended: a quoted literal is text wherever it stands. One that spelled a
// keyword, an item modifier or a display modifier was taken for it (CLS sent
// the clear sequence, DEC and HEX2 took the next item as their number, AT,
// REP and STR read on, LE and TO were refused, OR and INK were refused as
// modifiers); one that began with "[" was sent as an indirect operand; an
// escape upset the scan of the rest of the statement (a ")" in a later
// literal counted as a bracket, an escaped quote ended the literal for the
// operand count); a Rep character given as an escape was refused. Each item
// goes through OutReserve1 and through HRSOut1 on the UART, as its bytes.
TEST_P(SerialOutputRun, QuotedLiteralsAreSentAsTheirText)
{
    struct TLiteral {
        const char* Written;   // between the quotes, as the program writes it
        const char* Sent;
    };
    const TLiteral literals[] = {
        {"CLS", "CLS"},     {"LE", "LE"},         {"GT", "GT"},         {"TO", "TO"},   {"IF", "IF"},
        {"AT", "AT"},       {"REP", "REP"},       {"STR", "STR"},       {"OR", "OR"},   {"XOR", "XOR"},
        {"INK", "INK"},     {"FONT", "FONT"},     {"INVERSE", "INVERSE"}, {"STR$", "STR$"}, {"DEC", "DEC"},
        {"HEX2", "HEX2"},   {"IBIN", "IBIN"},     {"SDEC1", "SDEC1"},   {"CSTR", "CSTR"}, {"ESTR", "ESTR"},
        {"LEFT$", "LEFT$"}, {"LEN", "LEN"},       {"SET", "SET"},       {"END", "END"}, {"[ok]", "[ok]"},
        {"[W1]", "[W1]"},   {"[", "["},           {"9\\r", "9\r"},      {")2", ")2"},   {"\\\"&&", "\"&&"},
        {"a\\\\", "a\\"},   {"\\t(", "\t("},
    };
    std::string items;
    std::string text;
    for (const TLiteral& l : literals) {
        items += std::string(items.empty() ? "" : ", ") + "\"" + l.Written + "\"";
        text += l.Sent;
    }
    // An expression before the literals, a continued line after an escaped
    // quote, a Rep character given as an escape, and an empty literal
    // before a bracketed expression on the same line.
    const std::vector<std::string> tail = {"Vw0 - Vw0, \"9\\r\", \")2\"", "\"\\\"\", _", "Rep \"\\n\"\\2, \"x\""};
    const std::string tailText = std::string(2, '\0') + "9\r)2" + "\"" + "\n\nx";
    std::vector<std::string> program = {"Dim Vw0 As Word", "Dim Sq As String * 4", "Vw0 = 7"};
    for (const char* command : {"OutReserve1 ", "HRSOut1 "}) {
        program.push_back(command + items);
        program.push_back(command + tail[0]);
        program.push_back(command + tail[1]);
        program.push_back(tail[2]);
    }
    program.push_back("Sq = \"\" : Vw0 = (Vw0 + 2) * 3 : Sq = \")\"");
    Prepare = [](sim24::Machine& m) { m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta"))); };
    std::string sent;
    const TBasicResult r = Run_Recorded(program, sent);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string expected = text + tailText;
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(r.Machine->uart_sent(1), std::vector<uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(r.Word("Vw0"), 27);
    EXPECT_EQ(r.Machine->string(r.Symbol("Sq"), 4), ")");
}

// Mended: the float and double writers count their decimals in W8 and leave
// W9 and W13 changed (the integer part goes through the 32-bit decimal
// writer), so an element indexed by one of them and read after a Dec of a
// Float or Double named another element (Str$(Dec Fv) + Str$(Dec BA[WREG9])
// gave BA[0]). It is refused, naming the register; W10 to W12 are kept, and
// their elements are the ones named.
TEST_F(SerialOutput, ElementsIndexedByRegistersThatTheFloatWritersChange)
{
    for (const char* reg : {"WREG8", "WREG9", "WREG13"}) {
        for (const std::string& form : {std::string("HRsout Dec Fv, Dec BA[") + reg + "]",
                                        std::string("Print Dec Dv, BA[") + reg + "]",
                                        std::string("S = Str$(Dec Fv) + Str$(Dec BA[") + reg + "])"}) {
            const TBasicResult r = Run_Basic({"Dim BA[6] As Byte", "Dim Fv As Float", "Dim Dv As Double",
                                              "Dim S As String * 20", std::string(reg) + " = 2", form});
            ASSERT_EQ(r.Messages.size(), 1u) << form << "\n" << r.Report();
            EXPECT_EQ(r.Messages[0], std::string("Working register ") + reg +
                                         " is overwritten by this statement before it is read. Copy it into a "
                                         "variable first")
                << form;
        }
    }
    Prepare = [](sim24::Machine& m) { m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta"))); };
    const TBasicResult r = Run_Basic({"Dim BA[6] As Byte = 11, 22, 33, 44, 55, 66", "Dim Fv As Float = 1.5",
                                      "Dim Dv As Double = 2.25", "Dim S As String * 30", "WREG10 = 3", "WREG11 = 4",
                                      "WREG12 = 5",
                                      "HRsout Dec Fv, Dec BA[WREG10], Dec Dv, Dec BA[WREG11], Dec Fv, Dec BA[WREG12]",
                                      "S = Str$(Dec Fv) + Str$(Dec BA[WREG10]) + Str$(Dec Dv) + Str$(Dec BA[WREG11])"});
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string sent = "1.500442.250551.50066";
    EXPECT_EQ(r.Machine->uart_sent(1), std::vector<uint8_t>(sent.begin(), sent.end()));
    EXPECT_EQ(r.Text("S"), "1.500442.25055");
}

} // namespace
