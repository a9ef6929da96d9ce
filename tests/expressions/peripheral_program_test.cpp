// Runs of Push/Pop, the measuring, touch-screen and input-device functions
// (through stub routines that record their registers and return a chosen
// value), Servo's pulse on the pin log and EWRITE/EREAD on a fixture
// device with a data EEPROM, against values computed on the host.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_device.h"

using namespace exprtest;

namespace {

// Data memory of the simulated device is read back a byte at a time, low byte first, and wider
// values are put together from Word_At. The offsets are in bytes, not elements, so element 2 of a
// Dword array is at offset 8 and element 1 of a Word array at offset 2.
class PeripheralRun : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        // A derived fixture that overrides SetUp has to call this one, or the pins of its commands
        // are not made digital.
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    // The name goes through Symbol before the machine looks up its address, and the address is cut
    // to 16 bits after the offset is added. The shift binds tighter than the OR, so bytes 0x34 and
    // 0x12 give 0x1234. No check is made that the offset lies inside the variable.
    static uint16_t Word_At(const TBasicResult& r, const std::string& name, uint32_t offset = 0)
    {
        const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + offset);
        return static_cast<uint16_t>(r.Machine->read8(a) | r.Machine->read8(static_cast<uint16_t>(a + 1)) << 8);
    }
    // Four words are joined, word k moved up by 16 * k bits. Each is widened to 64 bits before the
    // shift, since a shift by 32 or 48 would not fit an int. The Double 1.25 is
    // 0x3FF4000000000000, so only the word at byte offset 6 (0x3FF4) is not zero.
    static uint64_t Qword_At(const TBasicResult& r, const std::string& name, uint32_t offset = 0)
    {
        uint64_t v = 0;
        for (uint32_t k = 0; k < 4; ++k) v |= uint64_t{Word_At(r, name, offset + 2 * k)} << (16 * k);
        return v;
    }
    // The high word is made a uint32_t before the shift, so a word with its top bit set, such as
    // the 0xC020 of the Float -2.5, stays unsigned and does not reach the sign bit of an int.
    static uint32_t Dword_At(const TBasicResult& r, const std::string& name, uint32_t offset = 0)
    {
        return Word_At(r, name, offset) | uint32_t{Word_At(r, name, offset + 2)} << 16;
    }
};

// The argument's type chooses the overload: Bits(2.5f) gives the 32-bit pattern 0x40200000, while
// Bits(2.5) would give the 64-bit one. Expected values for a Float therefore need the f suffix or
// a cast to float.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
uint64_t Bits(double d) { return std::bit_cast<uint64_t>(d); }

// ---- Push and Pop ----------------------------------------------------------

const std::vector<std::string> PushVariables = {
    "Dim B As Byte = 200",      "Dim SBV As SByte = -5",      "Dim W As Word = 48879", "Dim D As Dword = 305419896",
    "Dim F As Float = 2.5",     "Dim X As Double = 1.25",    "Dim T As Bit",          "T = 1",
    "Dim BA[3] As Byte",        "BA[1] = 122",               "Dim WA[3] As Word",     "WA[1] = 4660",
    "Dim DA[3] As Dword",       "DA[1] = 2309737967",        "Dim FA[3] As Float",    "FA[1] = 7.75",
    "Dim I As Byte = 1",        "Dim Sp0 As Word",           "Dim Sp1 As Word",
};

// Every size word with every operand kind: the words pushed, read back one
// by one with POP into Word variables (last pushed first).
TEST_F(PeripheralRun, PushPushesTheWordsOfItsTable)
{
    // The patterns are 0x40200000 for 2.5 and 0x40F80000 for 7.75. A Float variable under BYTE or
    // WORD is expected to give the low part of its pattern (0), whereas the element FA[I] and the
    // constant 2.5 under WORD are expected to be converted, to 7 and 2.
    const uint32_t f = Bits(2.5f), fa = Bits(7.75f);
    const uint64_t x = Bits(1.25);
    // Takes word k of a pattern, counted from the low end. A 32-bit pattern is widened by the
    // parameter type, so the same lambda serves Floats (k up to 1) and Doubles (k up to 3).
    const auto w16 = [](uint64_t v, int k) { return static_cast<uint16_t>(v >> (16 * k)); };
    const struct {
        const char* Item;
        // Low word first, which is also the order of pushing. The number of entries matters as
        // much as the values, because it decides how many words are popped: 70000 is 1 * 65536 +
        // 4464 and so {4464, 1}, while WORD 70000 is {4464} alone.
        std::vector<uint16_t> Words;
    } cases[] = {
        {"B", {200}}, {"BYTE B", {200}}, {"WORD B", {200}}, {"DWORD B", {200, 0}}, {"FLOAT B", {200, 0}},
        {"DOUBLE B", {200}}, {"SBV", {65531}}, {"DWORD SBV", {65531, 0}},
        {"W", {48879}}, {"BYTE W", {0xEF}}, {"WORD W", {48879}}, {"DWORD W", {48879, 0}}, {"FLOAT W", {48879, 0}},
        {"DOUBLE W", {48879}},
        {"D", {0x5678, 0x1234}}, {"BYTE D", {0x78}}, {"WORD D", {0x5678}}, {"DWORD D", {0x5678, 0x1234}},
        {"FLOAT D", {0x5678, 0x1234}}, {"DOUBLE D", {0x5678, 0x1234}},
        {"F", {w16(f, 0), w16(f, 1)}}, {"BYTE F", {static_cast<uint16_t>(f & 255)}}, {"WORD F", {w16(f, 0)}},
        {"DWORD F", {w16(f, 0), w16(f, 1)}}, {"FLOAT F", {w16(f, 0), w16(f, 1)}}, {"DOUBLE F", {w16(f, 0), w16(f, 1)}},
        {"X", {w16(x, 0), w16(x, 1), w16(x, 2), w16(x, 3)}}, {"BYTE X", {static_cast<uint16_t>(x & 255)}},
        {"WORD X", {w16(x, 0)}}, {"DWORD X", {w16(x, 0), w16(x, 1), w16(x, 2), w16(x, 3)}},
        {"FLOAT X", {w16(x, 0), w16(x, 1)}}, {"DOUBLE X", {w16(x, 0), w16(x, 1), w16(x, 2), w16(x, 3)}},
        {"T", {1}}, {"BYTE T", {1}}, {"DWORD T", {1, 0}}, {"FLOAT T", {1, 0}}, {"DOUBLE T", {1, 0}},
        {"BA[1]", {122}}, {"DWORD BA[I]", {122, 0}}, {"WA[1]", {4660}}, {"FLOAT WA[I]", {4660, 0}},
        {"DA[1]", {0xCDEF, 0x89AB}}, {"BYTE DA[I]", {0xCDEF}}, {"WORD DA[1]", {0xCDEF}},
        {"DOUBLE DA[1]", {0xCDEF, 0x89AB}},
        {"FA[1]", {w16(fa, 0), w16(fa, 1)}}, {"WORD FA[I]", {7}}, {"FLOAT FA[1]", {w16(fa, 0), w16(fa, 1)}},
        {"300", {300}}, {"70000", {4464, 1}}, {"-300", {65236}}, {"DWORD -300", {65236, 65535}}, {"-5", {65531}},
        {"BYTE -5", {251}}, {"BYTE 300", {44}}, {"WORD 70000", {4464}}, {"~0", {65535}}, {"DWORD 5", {5, 0}},
        {"FLOAT 2", {w16(Bits(2.0f), 0), w16(Bits(2.0f), 1)}}, {"FLOAT -2", {w16(Bits(-2.0f), 0), w16(Bits(-2.0f), 1)}},
        {"2.5", {w16(f, 0), w16(f, 1)}}, {"WORD 2.5", {2}}, {"DWORD -2.5", {65534, 65535}},
        {"-W", {static_cast<uint16_t>(-48879)}}, {"W + 1", {48880}}, {"D + 1", {0x5679, 0x1234}},
        {"F * 2", {w16(Bits(5.0f), 0), w16(Bits(5.0f), 1)}}, {"DWORD W + 1", {48880, 0}},
        {"DCD(3)", {8}}, {"BYTE DCD(9)", {0}}, {"DWORD DCD(3)", {8, 0}},
        // An expression with a constant beyond 16 bits, or folding beyond
        // them, pushes two words, as the constant alone does.
        {"70000 + 0", {4464, 1}}, {"W + 70000", {0xD05F, 1}}, {"2 * 40000", {14464, 1}},
        {"B + 30000 * 3", {0x6058, 1}}, {"B - (7 - 41639)", {41832, 0}},
    };
    // A copy, because the declarations of the receiving variables are put in front of it and the
    // PUSH and POP lines after it.
    std::vector<std::string> program = PushVariables;
    size_t n = 0;
    for (const auto& c : cases) {
        std::string pops;
        // The test comes before the decrement, so the unsigned k runs from the last index down to
        // 0 without wrapping. The highest word is on top of the stack and must be named first: for
        // the two words of case 5 the line is POP P5_1, P5_0.
        for (size_t k = c.Words.size(); k-- > 0;) {
            const std::string name = "P" + std::to_string(n) + "_" + std::to_string(k);
            // Put at the very front so that the declaration precedes its use. Each insertion moves
            // all later lines, so no index into the program taken before this loop stays valid.
            program.insert(program.begin(), "Dim " + name + " As Word");
            pops += (pops.empty() ? "" : ", ") + name;
        }
        program.push_back(std::string("PUSH ") + c.Item);
        program.push_back("POP " + pops);
        ++n;
    }
    // Stores the stack pointer after the last POP. These three lines are part of the count by
    // which the place of the first PUSH is found below.
    program.insert(program.end(), {"Asm", "    mov w15,Sp1", "EndAsm"});
    program.insert(program.begin() + 0, {"Dim Sp00 As Word"});
    // W15 before the first push.
    const size_t first = program.size() - (2 * n + 3);
    // The place is counted from the end: two lines for each case and the three Asm lines just
    // added. Declarations inserted at the front do not disturb that count, but another line added
    // at the tail would, and Sp0 would then be taken at the wrong point.
    program.insert(program.begin() + static_cast<std::ptrdiff_t>(first), {"Asm", "    mov w15,Sp0", "EndAsm"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    n = 0;
    for (const auto& c : cases) {
        for (size_t k = 0; k < c.Words.size(); ++k)
            EXPECT_EQ(r.Word("P" + std::to_string(n) + "_" + std::to_string(k)), c.Words[k])
                << "PUSH " << c.Item << ", word " << k;
        ++n;
    }
    // Catches a PUSH that leaves more or fewer words than its row lists, which the values alone
    // could miss: an extra word below those popped would leave W15 two bytes higher. It compares
    // the whole run, not each case.
    EXPECT_EQ(r.Word("SP0"), r.Word("SP1")) << "W15 back where it started";
}

// Each kind pushed and popped back into a variable of its kind; whole
// arrays and strings through their addresses; ALL_WREG.
TEST_F(PeripheralRun, PopRestoresEveryKindAndAllWorkingRegisters)
{
    const TBasicResult r = Run_Basic({
        "Dim B As Byte = 200", "Dim W As Word = 48879", "Dim D As Dword = 305419896", "Dim F As Float = -2.5",
        "Dim X As Double = 1.25", "Dim T As Bit", "T = 1", "Dim BR As Byte", "Dim WR As Word", "Dim DR As Dword",
        "Dim FR As Float", "Dim XR As Double", "Dim TR As Bit", "Dim BA[3] As Byte", "Dim WA[3] As Word",
        "Dim DA[3] As Dword", "Dim FA[3] As Float", "Dim WS[3] As Word = 1, 2, 3", "Dim WD[3] As Word",
        "Dim DS[3] As Dword = 70000, 2, 4000000000", "Dim DD[3] As Dword", "Dim S As String * 5 = \"HELLO\"",
        "Dim S2 As String * 3 = \"xyz\"", "Dim S3 As String * 8 = \"abcdefgh\"", "Dim I As Byte = 2",
        "Dim Sp0 As Word", "Dim Sp1 As Word", "Dim Addr As Word", "Dim Reg0 As Word", "Dim Reg7 As Word",
        "Dim Reg13 As Word", "Dim Reg14 As Word",
        "Asm", "    mov w15,Sp0", "EndAsm",
        "PUSH B, W, D, F, X, T", "POP TR, XR, FR, DR, WR, BR",
        "PUSH 17, 4660, 70000, -2.5", "POP FA[I], DA[I], WA[I], BA[I]",
        "PUSH WS", "POP WD", "PUSH DS", "POP DD",
        "PUSH S", "POP S2", "PUSH S", "POP S3",
        "PUSH 4660", "POP 9000",
        "Asm", "    mov #11,w0", "    mov #77,w7", "    mov #1313,w13", "    mov #1414,w14", "EndAsm",
        "PUSH ALL_WREG",
        "Asm", "    clr w0", "    clr w7", "    clr w13", "    clr w14", "EndAsm",
        "POP ALL_WREG",
        "Asm", "    mov w0,Reg0", "    mov w7,Reg7", "    mov w13,Reg13", "    mov w14,Reg14", "    mov w15,Sp1", "    mov 9000,w0",
        "    mov w0,Addr", "EndAsm",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("BR"), 200);
    EXPECT_EQ(r.Word("WR"), 48879);
    EXPECT_EQ(r.Dword("DR"), 305419896u);
    EXPECT_EQ(r.Dword("FR"), Bits(-2.5f));
    EXPECT_EQ(Qword_At(r, "XR"), Bits(1.25));
    EXPECT_TRUE(r.Bit("TR"));
    // 17 was pushed first and is popped last, into BA[I] with I = 2, hence byte offset 2. The next
    // three checks use the same index with the element sizes 2, 4 and 4.
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("BA")) + 2)), 17);
    EXPECT_EQ(Word_At(r, "WA", 4), 4660);
    EXPECT_EQ(Dword_At(r, "DA", 8), 70000u);
    EXPECT_EQ(Dword_At(r, "FA", 8), Bits(-2.5f));
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word_At(r, "WD", 2 * k), k + 1) << "whole Word array, element " << k;
    // The first and third elements are checked; 70000 and 4000000000 both need their high word, so
    // a copy of low words alone would fail.
    EXPECT_EQ(Dword_At(r, "DD", 0), 70000u);
    EXPECT_EQ(Dword_At(r, "DD", 8), 4000000000u) << "the last element of a whole Dword array";
    // A String receives at most its length, then its terminator.
    std::string s2, s3;
    // Four bytes are read, the three characters that S2 can hold and the terminator. S2 started as
    // "xyz", so a POP that did nothing is seen too.
    for (uint16_t k = 0; k < 4; ++k) s2 += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("S2")) + k)));
    // Nine bytes are read, but only the first six are compared, five characters and the
    // terminator. What remains of "abcdefgh" behind the terminator is left open.
    for (uint16_t k = 0; k < 9; ++k) s3 += static_cast<char>(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("S3")) + k)));
    EXPECT_EQ(s2, std::string("HEL") + '\0');
    EXPECT_EQ(s3.substr(0, 6), std::string("HELLO") + '\0');
    EXPECT_EQ(r.Word("ADDR"), 4660);
    // The registers were cleared between the PUSH and the POP, so these values can only come from
    // the stack. The sample includes W0 and W14, the two ends of the set.
    EXPECT_EQ(r.Word("REG0"), 11);
    EXPECT_EQ(r.Word("REG7"), 77);
    EXPECT_EQ(r.Word("REG13"), 1313);
    EXPECT_EQ(r.Word("REG14"), 1414);
    EXPECT_EQ(r.Word("SP0"), r.Word("SP1")) << "W15 back where it started";
}


// A whole array larger than one Repeat can copy goes through a counted loop.
TEST_F(PeripheralRun, PopOfALargeWholeArrayCopiesEveryByte)
{
    // Set before Run_Basic, which compiles for the device named here. The array alone takes 16400
    // bytes of data memory.
    Device = "33EP512MU810";
    // The array copied one byte down onto itself from its own address + 1.
    const TBasicResult r = Run_Basic({"Dim Dst[16400] As Byte", "Dim Adr As Word", "Dst[1] = 11",
                                      "Dst[16399] = 77", "Adr = VarPtr(Dst) + 1", "PUSH Adr", "POP Dst"},
                                     2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Source and destination overlap by all but one byte, and the source is the higher one. An
    // ascending copy reads each byte before it is overwritten, so Dst[1] arrives in Dst[0] and
    // Dst[16399] in Dst[16398]. Masking with 255 drops the neighbouring byte that Word_At reads as
    // well.
    EXPECT_EQ(Word_At(r, "DST", 0) & 255, 11);
    EXPECT_EQ(Word_At(r, "DST", 16398) & 255, 77) << "the byte past the Repeat limit";
}

// ---- Functions through stub routines ----------------------------------------

// One stub for every routine: it records the registers of the contracts
// and returns the word in Ret.
std::vector<std::string> Stub_Program(bool pinRegisters)
{
    // The Goto keeps the program from running into the stub. Callers insert their declarations at
    // the front, ahead of that Goto, and append their statements at the end, after the Begin
    // label.
    std::vector<std::string> lines = {
        "#DISABLE PULSIN", "#DISABLE RCIN", "#DISABLE POT", "#DISABLE COUNTER", "#DISABLE ADIN", "#DISABLE SONYIN",
        "#DISABLE RC5IN", "Dim RetVal As Word", "Dim RegW0 As Word", "Dim RegW2 As Word", "Dim RegW5 As Word",
        "Dim RegW6 As Word", "Dim RegW7 As Word", "Dim RegW12 As Word", "Dim RegP As Word", "Dim RegM As Word",
        "Goto Begin", "Asm"};
    // No instruction stands between these labels, so all of them name the same address and every
    // call lands on the first mov below.
    for (const char* label : {"__pulsein_", "__rcin_", "__pot_", "__counter_", "__read_adc_", "_touch__active_",
                              "_touch__read_", "_touch__hotspot_", "_touch__hotspot_table_", "kb__in", "mse__in",
                              "ir__in", "__sonyin_", "__rc5in_"})
        lines.push_back(std::string(label) + ":");
    // W0 carries an argument in some calls and the result in all of them, so it has to be saved
    // here before RetVal is loaded into it.
    lines.insert(lines.end(), {"    mov w0,RegW0", "    mov w2,RegW2", "    mov w5,RegW5", "    mov w6,RegW6",
                               "    mov w7,RegW7", "    mov w12,RegW12"});
    // The port address and the pin mask travel through W1, whose value on entry is lost. That is
    // why W1 is not among the recorded registers.
    if (pinRegisters) lines.insert(lines.end(), {"    mov prta1,w1", "    mov w1,RegP", "    mov pinm1,w1", "    mov w1,RegM"});
    lines.insert(lines.end(), {"    mov RetVal,w0", "    return", "EndAsm", "Begin:"});
    return lines;
}

// Which part of RetVal the program should see: for a Byte function 0x8123 counts as 0x23, for a
// Word function as 0x8123.
enum class TWidth { Byte, Word };

// Every destination kind of the store tables: the value each receives
// from the result r (a byte result: its low byte).
struct TDestination {
    // The declaration goes to the front of the program, and Target takes the place of {D} in the
    // statement.
    const char* Dim;
    const char* Target;
};

// The checks in the test below address the elements by fixed byte offsets: 2 for WA[1], 8 for
// DA[2], 4 for FA[1] and 1 for BA[1]. A changed index or type here needs the matching change
// there.
constexpr TDestination Destinations[] = {
    {"Dim DB As Byte", "DB"},         {"Dim DW As Word", "DW"},       {"Dim DD As Dword", "DD"},
    {"Dim DT As Bit", "DT"},          {"Dim DF As Float", "DF"},      {"Dim DX As Double", "DX"},
    {"Dim WA[3] As Word", "WA[1]"},   {"Dim DA[3] As Dword", "DA[2]"}, {"Dim FA[3] As Float", "FA[1]"},
    {"Dim BA[3] As Byte", "BA[1]"},
};

// Each form becomes one program that stores into all the destinations in turn, and it is run once
// for each return value. The stub records registers on every call, so the values checked at the
// end are those of the last destination's call.
TEST_F(PeripheralRun, FunctionResultsIntoEveryDestinationThroughStubs)
{
    const struct {
        const char* Form;   // {D}: the destination
        TWidth Width;
        bool Pin;
        // Name of a recording variable and the argument expected in it. An empty list checks no
        // argument here; for the Adin forms the channel is compared separately.
        std::vector<std::pair<const char*, uint16_t>> Registers;
    } members[] = {
        {"{D} = PulsIn PORTB.3, HIGH", TWidth::Word, true, {{"REGW2", 1}}},
        {"{D} = PulsIn(LATB.3, 0)", TWidth::Word, true, {{"REGW2", 0}}},
        {"{D} = RCIn PORTB.3, 7", TWidth::Word, true, {{"REGW0", 1}}},
        {"{D} = Pot PORTB.3, 300", TWidth::Byte, true, {{"REGW0", 300}}},
        {"{D} = Counter PORTB.3, 1000", TWidth::Word, true, {{"REGW2", 1000}}},
        {"{D} = Adin 5", TWidth::Word, false, {}},
        {"ADIN 5, {D}", TWidth::Word, false, {}},
        {"{D} = TOUCH_ACTIVE", TWidth::Word, false, {}},
        {"{D} = TOUCH_READ()", TWidth::Word, false, {}},
        {"{D} = TOUCH_HOTSPOT(10, 20, 100, 80)", TWidth::Word, false,
         {{"REGW7", 10}, {"REGW6", 20}, {"REGW5", 100}, {"REGW0", 80}}},
        // Each argument kept while the later ones are computed (the double
        // and division routines use W0 to W7).
        {"{D} = TOUCH_HOTSPOT(XD * 10.0, 20 + FD * 0.0, YD / ZD, XD * 80.0)", TWidth::Word, false,
         {{"REGW7", 10}, {"REGW6", 20}, {"REGW5", 100}, {"REGW0", 80}}},
        // The arguments in W7, W6 and W5 kept while a Double's routines
        // compute the next one.
        {"{D} = TOUCH_HOTSPOT(10, 20, Qd * 2, Qd + 30)", TWidth::Word, false,
         {{"REGW7", 10}, {"REGW6", 20}, {"REGW5", 100}, {"REGW0", 80}}},
        {"{D} = TOUCH_HOTSPOTTABLE(1234)", TWidth::Word, false, {{"REGW12", 1234}}},
        {"{D} = KEYBOARD_IN", TWidth::Byte, false, {}},
        {"{D} = MOUSE_IN", TWidth::Byte, false, {}},
        {"{D} = IRIN", TWidth::Word, false, {}},
        {"{D} = SONYIN", TWidth::Word, true, {}},
        {"{D} = RC5IN", TWidth::Word, true, {}},
    };
    // 0x8123 has its top bit and bit 0 set, so a sign extension of the word would show in the
    // Dword and Float destinations. 0x00FE has bit 0 clear and bit 7 set, so the Bit destination
    // must read 0 and a sign extension of a byte result would show.
    for (const uint16_t ret : {uint16_t{0x8123}, uint16_t{0x00FE}}) {
        for (const auto& m : members) {
            std::vector<std::string> program = Stub_Program(m.Pin);
            for (const TDestination& d : Destinations) program.insert(program.begin(), d.Dim);
            // With these values the computed TOUCH_HOTSPOT arguments equal the constant ones: 1.0
            // * 10.0 = 10, 20 + 2.0 * 0.0 = 20, 7000 / 70 = 100 and 1.0 * 80.0 = 80. The Qd of the
            // next insertion gives 50 * 2 = 100 and 50 + 30 = 80.
            program.insert(program.begin(), {"Dim XD As Double = 1.0", "Dim FD As Float = 2.0", "Dim YD As Dword = 7000",
                                             "Dim ZD As Dword = 70"});
            program.insert(program.begin(), "Dim Qd As Double = 50");
            program.push_back("RetVal = " + std::to_string(ret));
            for (const TDestination& d : Destinations) {
                std::string line = m.Form;
                // Replaces the three characters of the placeholder. Every form must contain {D};
                // without it find returns npos and replace throws.
                line.replace(line.find("{D}"), 3, d.Target);
                program.push_back(line);
            }
            const TBasicResult r = Run_Basic(program);
            ASSERT_TRUE(r.Ran()) << m.Form << "\n" << r.Report();
            const uint16_t v = m.Width == TWidth::Byte ? ret & 0xFF : ret;
            const std::string form = m.Form + std::string(" with ") + std::to_string(ret);
            if (std::string(m.Form).rfind("ADIN 5", 0) != 0 && std::string(m.Form).find("Adin") == std::string::npos) {
                // Adin's channel is checked below.
            }
            EXPECT_EQ(r.Byte("DB"), v & 0xFF) << form;
            EXPECT_EQ(r.Word("DW"), v) << form;
            EXPECT_EQ(r.Dword("DD"), v) << form;
            EXPECT_EQ(r.Bit("DT"), (v & 1) != 0) << form;
            // A Float holds every 16-bit value exactly, so the whole pattern can be compared
            // without a tolerance.
            EXPECT_EQ(r.Dword("DF"), Bits(static_cast<float>(v))) << form;
            EXPECT_EQ(Qword_At(r, "DX"), Bits(static_cast<double>(v))) << form;
            EXPECT_EQ(Word_At(r, "WA", 2), v) << form;
            EXPECT_EQ(Dword_At(r, "DA", 8), v) << form;
            // A Float element receives the value as a Float variable does.
            EXPECT_EQ(Dword_At(r, "FA", 4), Bits(static_cast<float>(v))) << form;
            EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("BA")) + 1)), v & 0xFF) << form;
            for (const auto& [reg, value] : m.Registers) {
                EXPECT_EQ(r.Word(reg), value) << form << ": " << reg;
            }
            // The two spellings match the two Adin forms, the function and the statement. Only the
            // low byte of W0 is compared.
            if (std::string(m.Form).find("din 5") != std::string::npos || std::string(m.Form).find("DIN 5") != std::string::npos) {
                EXPECT_EQ(r.Word("REGW0") & 0xFF, 5) << form << ": the channel in W0";
            }
            // SONYIN and RC5IN set Pin too but name no pin in their form, so they are left out
            // here. The LATB.3 form is also expected to pass the address of PORTB, and the mask of
            // pin 3 is 1 << 3 = 8.
            if (m.Pin && std::string(m.Form).find("B.3") != std::string::npos) {
                EXPECT_EQ(r.Word("REGP"), r.Machine->symbol("portb")) << form;
                EXPECT_EQ(r.Word("REGM"), 8) << form;
            }
        }
    }
}

// A signed destination of a touch function receives the word sign-extended.
TEST_F(PeripheralRun, TouchIntoSignedDestinationsSignExtends)
{
    std::vector<std::string> program = Stub_Program(false);
    program.insert(program.begin(), {"Dim SD As SDword", "Dim SF As Float", "Dim UD As Dword"});
    // 65531 is 0xFFFB. The same call is expected to give 0xFFFFFFFB (-5) in the SDword and
    // 0x0000FFFB in the Dword, so the destination's type alone decides the extension.
    program.insert(program.end(), {"RetVal = 65531", "SD = TOUCH_READ", "UD = TOUCH_READ"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("SD"), static_cast<uint32_t>(-5));
    EXPECT_EQ(r.Dword("UD"), 65531u);
}

// The measuring functions inside expressions: Pot a byte, the others words.
TEST_F(PeripheralRun, MeasuringFunctionsInsideExpressions)
{
    std::vector<std::string> program = Stub_Program(true);
    program.insert(program.begin(), {"Dim X As Dword", "Dim Y As Dword", "Dim Z As Word"});
    // 65535 brings out the widths: PulsIn gives 65535 + 1 = 65536, which must not wrap to 0; Pot
    // keeps the low byte, 255 + 1 = 256; Adin gives 131070, of which the Word Z holds 65534.
    program.insert(program.end(), {"RetVal = 65535", "X = PulsIn(PORTB.3, 1) + 1", "Y = Pot(PORTB.3, 9) + 1",
                                   "Z = Adin(2) * 2"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("X"), 65536u);
    EXPECT_EQ(r.Dword("Y"), 256u);
    EXPECT_EQ(r.Word("Z"), 65534u);
}

}  // namespace

namespace {

// ---- The fixture device with a data EEPROM --------------------------------

// An includes folder with the installation's files and the fixture devices:
// P24FEEPROM (a data EEPROM of 512 bytes at 0x7FFE00) and P24FNOPWM (the
// same without PWM channels).
class EepromRun : public PeripheralRun {
protected:
    void SetUp() override
    {
        PeripheralRun::SetUp();
        namespace fs = std::filesystem;
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/ostra_eeprom_XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        Root = folder;
        const fs::path includes = fs::path(Root) / "includes";
        const fs::path dist = fs::path(OSTRA_DIST_DIR) / "includes";
        fs::create_directories(includes / "qdi");
        // Everything except qdi is linked as it stands. The qdi folder is a real directory whose
        // files are linked one by one, so the fixture devices can be added to it without writing
        // into the installation.
        for (const auto& entry : fs::directory_iterator(dist))
            if (entry.path().filename() != "qdi") fs::create_directory_symlink(entry.path(), includes / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(dist / "qdi"))
            fs::create_symlink(entry.path(), includes / "qdi" / entry.path().filename());
        const fs::path fixture = fs::path(OSTRA_SOURCE_DIR) / "tests" / "qdi_fixtures" / "P24FEEPROM.qdi";
        // copy_file without options throws when the target exists, so the installation must not
        // hold a device file of this name.
        fs::copy_file(fixture, includes / "qdi" / "P24FEEPROM.qdi");
        std::ifstream in(fixture);
        std::ofstream out(includes / "qdi" / "P24FNOPWM.qdi");
        // Copies the fixture line by line and changes only the line that starts with HPWM=.
        // Deriving the second device this way keeps the two equal in everything else when the
        // fixture is edited.
        for (std::string line; std::getline(in, line);) out << (line.rfind("HPWM=", 0) == 0 ? "HPWM=0" : line) << "\n";
        // Appending an empty path component leaves a separator at the end of the folder's name.
        CompileIncludes = (includes / "").string();
        Device = "24FEEPROM";
        // Start and size must agree with the fixture device and with the address 0x7FFE00 that the
        // tests read from. 512 bytes are 256 words, word k at 0x7FFE00 + 2 * k.
        MachineOptions.eeprom_start = 0x7FFE00;
        MachineOptions.eeprom_bytes = 512;
        MachineOptions.nvmcon_address = 0x0760;
        MachineOptions.nvmkey_address = 0x0766;
    }
    void TearDown() override
    {
        PeripheralRun::TearDown();
        std::error_code error;
        // remove_all deletes the symbolic links themselves and does not follow them, so the
        // installation's files stay. With the error_code a failed removal neither throws nor fails
        // the test.
        std::filesystem::remove_all(Root, error);
    }
    std::string Root;
};

// EWRITE of every item kind, then EREAD of the words back into every kind.
TEST_F(EepromRun, EwriteThenEreadOfEveryItemKind)
{
    // EREAD and EWRITE count in words, so each item's place follows from the sizes before it: B at
    // 0, W at 1, D at 2, F at 4, X at 6, T at 10, "AB" at 11, S at 13, 70000 at 15, 2.5 at 17,
    // BA[I] at 19 and WA[1] at 20. Inserting an item moves every later EREAD address.
    const TBasicResult r = Run_Basic({
        "Dim B As Byte = 200", "Dim W As Word = 48879", "Dim D As Dword = 305419896", "Dim F As Float = -2.5",
        "Dim X As Double = 1.25", "Dim T As Bit", "T = 1", "Dim S As String * 4 = \"Hi\"", "Dim BA[3] As Byte",
        "BA[1] = 7", "Dim WA[3] As Word", "WA[1] = 4660", "Dim DA[3] As Dword", "DA[1] = 70000",
        "Dim FA[3] As Float", "FA[1] = 0.5", "Dim I As Byte = 1", "Dim Adr As Word = 2",
        "Dim RB As Byte", "Dim RW As Word", "Dim RD As Dword", "Dim RF As Float", "Dim RX As Double", "Dim RT As Bit",
        "Dim RC[3] As Word", "Dim RDA[3] As Dword", "Dim RFA[3] As Float", "Dim RBA[3] As Byte", "Dim RK As Word",
        "Dim Last As Word",
        "Goto Start", "Tbl: CData \"XYZ\", 0", "Start:",
        "EWRITE 0, [B, W, D, F, X, T, \"AB\", S, 70000, 2.5, BA[I], WA[1], DA[I], FA[1], W + 1, D + 1, F * 2, Tbl]",
        "RB = EREAD 0", "RW = EREAD 1", "RD = EREAD Adr", "RF = EREAD 4", "RX = EREAD 6", "RT = EREAD 10",
        "RC[0] = EREAD 11", "RC[1] = EREAD 12", "RC[2] = EREAD 13", "RDA[I] = EREAD 15", "RFA[2] = EREAD 17",
        "RBA[I] = EREAD 19", "RK = EREAD(Adr + 18) + 1", "Last = EREAD 32",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    std::vector<uint16_t> words;
    // Program addresses advance by 2 for each word, hence 2 * k, and the mask keeps the 16 bits
    // that an EEPROM word holds.
    const auto eeprom = [&](uint32_t k) { return r.Machine->program_word(0x7FFE00 + 2 * k) & 0xFFFF; };
    const uint32_t f = Bits(-2.5f), f25 = Bits(2.5f), fa = Bits(0.5f), f5 = Bits(-5.0f);
    const uint64_t x = Bits(1.25);
    // One entry for each word in the order of the items, low words first. S gives only its two
    // characters although it is declared with a length of 4, and D + 1 gives 0x5679, 0x1234.
    const std::vector<uint32_t> expected = {
        200, 48879, 0x5678, 0x1234, f & 0xFFFF, f >> 16, static_cast<uint32_t>(x & 0xFFFF),
        static_cast<uint32_t>((x >> 16) & 0xFFFF), static_cast<uint32_t>((x >> 32) & 0xFFFF),
        static_cast<uint32_t>(x >> 48), 1, 'A', 'B', 'H', 'i', 4464, 1, f25 & 0xFFFF, f25 >> 16, 7, 4660, 4464, 1,
        fa & 0xFFFF, fa >> 16, 48880, 0x5679, 0x1234, f5 & 0xFFFF, f5 >> 16, 'X', 'Y', 'Z'};
    for (uint32_t k = 0; k < expected.size(); ++k) EXPECT_EQ(eeprom(k), expected[k]) << "EEPROM word " << k;
    EXPECT_EQ(eeprom(static_cast<uint32_t>(expected.size())), 0xFFFFu) << "nothing written after the table's zero";
    EXPECT_EQ(r.Byte("RB"), 200);
    EXPECT_EQ(r.Word("RW"), 48879);
    EXPECT_EQ(r.Dword("RD"), 305419896u);
    EXPECT_EQ(r.Dword("RF"), f);
    EXPECT_EQ(Qword_At(r, "RX"), x);
    EXPECT_TRUE(r.Bit("RT"));
    EXPECT_EQ(Word_At(r, "RC", 0), 'A');
    EXPECT_EQ(Word_At(r, "RC", 2), 'B');
    EXPECT_EQ(Word_At(r, "RC", 4), 'H');
    EXPECT_EQ(Dword_At(r, "RDA", 4), 70000u);
    EXPECT_EQ(Dword_At(r, "RFA", 8), f25);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("RBA")) + 1)), 7);
    EXPECT_EQ(r.Word("RK"), 0x34 + 1) << "EREAD inside an expression: the low byte of the word (4660)";
    EXPECT_EQ(r.Word("LAST"), 'Z');
}

// The address in W6 survives the code of each item (a double's routines
// use W0 to W7); an expression with a constant beyond 16 bits writes two
// words, as the constant alone does.
TEST_F(EepromRun, EwriteItemsComputedAfterTheAddress)
{
    // With Adr = 3 the items fill words 3 to 16: four for 3.0, one for W, two for 70000, two for
    // 70005 (4469, 1), one for E[1] = 77 and four for 1.5. The erased words before and after show
    // that the address neither slipped nor ran on.
    const TBasicResult r = Run_Basic({"Dim XD As Double = 1.5", "Dim W As Word = 5", "Dim Adr As Word = 3",
                                      "Dim E[3] As Word = 0, 77, 0", "Dim I As Byte = 1",
                                      "EWRITE Adr, [XD * 2.0, W, 70000 + 0, W + 70000, E[I * 2 - 1], XD * 1.0]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto eeprom = [&](uint32_t k) { return r.Machine->program_word(0x7FFE00 + 2 * k) & 0xFFFF; };
    const uint64_t three = Bits(3.0), half = Bits(1.5);
    const std::vector<uint32_t> expected = {
        0xFFFF, 0xFFFF, 0xFFFF,   // before the address
        static_cast<uint32_t>(three & 0xFFFF), static_cast<uint32_t>((three >> 16) & 0xFFFF),
        static_cast<uint32_t>((three >> 32) & 0xFFFF), static_cast<uint32_t>(three >> 48), 5, 4464, 1, 4469, 1, 77,
        static_cast<uint32_t>(half & 0xFFFF), static_cast<uint32_t>((half >> 16) & 0xFFFF),
        static_cast<uint32_t>((half >> 32) & 0xFFFF), static_cast<uint32_t>(half >> 48), 0xFFFF};
    for (uint32_t k = 0; k < expected.size(); ++k) EXPECT_EQ(eeprom(k), expected[k]) << "EEPROM word " << k;
}

// A constant wider than a word is written as its two words.
TEST_F(EepromRun, EwriteOfAWideConstant)
{
    // Looks at the generated assembly without running it: the address goes to W6, then the low
    // word 4464 is written before the high word 1, since 70000 = 65536 + 4464.
    const TBasicResult r = Compile_Saved({"EWRITE 0, [70000]"});
    EXPECT_TRUE(Lines_In_Order(r.AsmLower, {"    mov.w #0,w6", "    mov.w #4464,w0", "    call __ewrite16_",
                                            "    mov.w #1,w0", "    call __ewrite16_"}))
        << r.Report();
}

// The two devices differ only in their HPWM entry, so the change of message comes from that entry:
// 0 means no peripheral, while the fixture's own value leads to the refusal of the command.
TEST_F(EepromRun, HpwmOnADeviceWithoutPwmChannels)
{
    Device = "24FNOPWM";
    const TBasicResult r = Run_Basic({"HPWM 1, 2, 3"});
    EXPECT_TRUE(r.Has_Message("Device does not contain a PWM peripheral")) << r.Report().substr(0, 400);
    Device = "24FEEPROM";
    const TBasicResult s = Run_Basic({"HPWM 1, 2, 3"});
    EXPECT_TRUE(s.Has_Message("Device is not suitable for the compiler's HPWM command")) << s.Report().substr(0, 400);
}

// #Enable refuses a keyword whose routine drives a module that the device
// lacks, in the words of the statement that calls it, at its line; the
// keywords of the modules it has are taken.
TEST_F(EepromRun, EnableKeywordsOfTheDevicesModules)
{
    const struct {
        const char* Device;
        const char* Keyword;
        const char* Message;   // nullptr: taken
    } cases[] = {
        {"24FNOPWM", "HPWM", "Device does not contain a PWM peripheral"},
        {"24FEEPROM", "HPWM", "Device is not suitable for the compiler's HPWM command"},
        {"24FEEPROM", "HRSOUT2", "No 2nd USART on this microcontroller"},
        {"24FEEPROM", "HRSIN2TO", "No 2nd USART on this microcontroller"},
        {"24FEEPROM", "HRSOUT", nullptr},
        {"24FEEPROM", "EREAD", nullptr},
        {"24FEEPROM", "ESTR_STR", nullptr},
    };
    for (const auto& c : cases) {
        Device = c.Device;
        // Abs stands first in the list and is accepted, so the single message expected below
        // belongs to the keyword under test. The assignment to Ww gives the accepted cases a
        // result that shows the program ran.
        const TBasicResult r = Run_Basic({"Dim Ww As Word", "Ww = 3", "#Enable Abs, " + std::string(c.Keyword)});
        if (c.Message == nullptr) {
            ASSERT_TRUE(r.Ran()) << c.Keyword << "\n" << r.Report().substr(0, 400);
            EXPECT_EQ(r.Word("Ww"), 3);
            continue;
        }
        // Exactly one line: the refusal must not bring further errors after it. As an ASSERT it
        // also stops the test before the first elements are read from an empty list.
        ASSERT_EQ(r.ReportLines.size(), 1u) << c.Keyword << "\n" << Lines_Text(r.ReportLines);
        EXPECT_EQ(r.Messages[0], c.Message) << c.Keyword;
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), "5") << c.Keyword;
    }
}

}  // namespace

namespace {

// ---- Pulses on the pin log ---------------------------------------------------

class PulseRun : public PeripheralRun {};

// Servo's pulse lasts the width in microseconds at XTAL x 0.5 cycles each,
// plus the load of the width and the call.
TEST_F(PulseRun, ServoPulseWidthsFromThePinLog)
{
    for (const uint32_t xtal : {8u, 32u}) {
        sim24::PinLog log({{'B', 1}});
        // The log is captured by reference and is a local of the loop body, so it has to be
        // declared before Run_Basic and a new one attached for each XTAL.
        Prepare = [&](sim24::Machine& m) { m.attach(log); };
        const TBasicResult r = Run_Basic({"Declare XTAL " + std::to_string(xtal), "Dim W As Word = 700",
                                          "Dim F As Float = 2000.9", "SERVO PORTB.1, 1500.7", "SERVO PORTB.1, W",
                                          "SERVO PORTB.1, F", "SERVO PORTB.1, W + 300"},
                                         4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        std::vector<sim24::PinLog::Change> changes = log.of({'B', 1});
        // The first entry is the pin's level when the log starts.
        if (!changes.empty() && !changes.front().level) changes.erase(changes.begin());
        // Four pulses of two edges each, once a leading low entry has been removed. The indexing
        // below relies on this count.
        ASSERT_EQ(changes.size(), 8u);
        const uint32_t widths[] = {1500, 700, 2000, 1000};
        for (size_t k = 0; k < 4; ++k) {
            ASSERT_TRUE(changes[2 * k].level && !changes[2 * k + 1].level);
            const uint64_t cycles = changes[2 * k + 1].cycle - changes[2 * k].cycle;
            // At XTAL 32 a microsecond is 16 cycles, so 700 gives 11200 cycles; at XTAL 8 it gives
            // 2800. The fractions of 1500.7 and 2000.9 are expected to be dropped, and W + 300 is
            // 1000.
            const uint64_t wanted = uint64_t{widths[k]} * xtal / 2;
            EXPECT_GE(cycles, wanted) << "XTAL " << xtal << ", pulse " << k;
            // The pulse may be longer by one percent and 60 cycles, but never shorter: for 11200
            // cycles the limit is 11200 + 112 + 60 = 11372.
            EXPECT_LE(cycles, wanted + wanted / 100 + 60) << "XTAL " << xtal << ", pulse " << k;
        }
    }
}

// PulsOut through the library's routine: a high pulse (HIGH) and a low
// pulse (LOW), their widths in proportion to the lengths.
TEST_F(PulseRun, PulsOutWidthsFromThePinLog)
{
    for (const uint32_t xtal : {8u, 32u}) {
        sim24::PinLog log({{'B', 2}});
        Prepare = [&](sim24::Machine& m) { m.attach(log); };
        const TBasicResult r = Run_Basic({"Declare XTAL " + std::to_string(xtal), "Dim W As Word = 300",
                                          "PULSOUT PORTB.2, 100, HIGH", "PULSOUT PORTB.2, W, LOW"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        const std::vector<sim24::PinLog::Change> changes = log.of({'B', 2});
        // The last five changes are looked at, counted from the end, so entries from the start of
        // the log do not matter.
        ASSERT_GE(changes.size(), 5u) << "XTAL " << xtal;
        const size_t n = changes.size();
        // ... high pulse: up, down; the latch set for LOW: up; low pulse: down, up.
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ(changes[n - 5 + k].level, k % 2 == 0) << "change " << k;
        const uint64_t high = changes[n - 4].cycle - changes[n - 5].cycle;
        const uint64_t low = changes[n - 1].cycle - changes[n - 2].cycle;
        // The length 100 must give a whole number of cycles per unit. With the exact ratio of 300
        // to 100 on the next line, this leaves no room for a fixed overhead in either pulse.
        EXPECT_EQ(high % 100, 0u) << high;
        EXPECT_EQ(low, 3 * high) << "XTAL " << xtal;
    }
}

// PulsOut: the latch is driven to the pulse's idle level before the call,
// and the routine gets the length in W2 (a stub that makes a pulse of W2
// cycles).
TEST_F(PulseRun, PulsOutInitialStateAndLengthThroughAStub)
{
    sim24::PinLog log({{'B', 2}});
    Prepare = [&](sim24::Machine& m) { m.attach(log); };
    // The stub toggles the latch twice, so its pulse starts from whatever level the statement left
    // and shows that level in the log. PULSOUT is disabled so that the label __pulseout_ belongs
    // to the stub.
    const TBasicResult r = Run_Basic({"#DISABLE PULSOUT", "Dim W As Word = 300", "Goto Begin", "Asm", "__pulseout_:",
                                      "    bclr trisb,#2", "    btg latb,#2", "    repeat w2", "    nop",
                                      "    btg latb,#2", "    return", "EndAsm", "Begin:", "Output PORTB.2",
                                      "PULSOUT PORTB.2, 100, HIGH", "PULSOUT PORTB.2, W, LOW"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    std::vector<sim24::PinLog::Change> changes = log.of({'B', 2});
    ASSERT_GE(changes.size(), 5u);
    const size_t n = changes.size();
    // HIGH: the latch cleared (already low), a high pulse of 100; LOW: the
    // latch set, a low pulse of 300.
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(changes[n - 5 + k].level, k % 2 == 0) << "change " << k;
    const uint64_t high = changes[n - 4].cycle - changes[n - 5].cycle;
    const uint64_t low = changes[n - 1].cycle - changes[n - 2].cycle;
    // Repeat runs the nop W2 + 1 times and the toggles add their own cycles. That overhead is the
    // same for both pulses, so the difference is exactly 300 - 100 = 200, whereas neither width
    // alone equals its length.
    EXPECT_EQ(low - high, 200u) << high << " and " << low << " cycles";
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol("latb"))) & 4, 4) << "LOW leaves the pin high";
}

}  // namespace

namespace {

// ---- Button against a host model of its work variable ----------------------

class ButtonRun : public PeripheralRun {};

// Ten calls of Button share the work variable Ws, and the model below repeats them with its own
// counter. Both the jumps and the final counter must agree, so an error in the state is seen even
// where it has not yet changed a jump.
TEST_F(ButtonRun, JumpsFollowTheHostModelOfDebounceAndRepeat)
{
    const struct {
        int Delay, Rate, Target;
        bool Pressed;
    } cases[] = {{3, 2, 1, true}, {0, 2, 1, true}, {3, 2, 0, true}, {3, 2, 1, false}, {1, 1, 1, true}};
    for (const auto& c : cases) {
        // The Button line names 0 as the pressed level, so low inputs mean pressed and high inputs
        // released. The level stays the same for the whole run.
        Prepare = [&](sim24::Machine& m) { m.set_input_levels('B', c.Pressed ? 0x0000 : 0xFFFF); };
        const TBasicResult r = Run_Basic({
            "Declare BUTTON_DELAY 1", "Dim Ws As Word", "Dim K As Byte", "Dim Hits[12] As Byte", "Ws = 0",
            "For K = 0 To 9",
            "Button PORTB.0, 0, " + std::to_string(c.Delay) + ", " + std::to_string(c.Rate) + ", Ws, " +
                std::to_string(c.Target) + ", GotHit",
            "Goto NoHit", "GotHit:", "Hits[K] = 1", "NoHit:", "Next"}, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        unsigned counter = 0;
        for (uint16_t k = 0; k < 10; ++k) {
            // Set on a call that the model counts as a press. With delay 3 and rate 2, calls 0, 3,
            // 5, 7 and 9 count; with delay 1 and rate 1, every call does.
            bool counts = false;
            if (!c.Pressed) {
                counter = 0;
            } else if (counter == 0) {
                // A delay of 0 is stored as 255, a value the next branch never decrements. The
                // press then counts once and neither the delay nor the repeat follows while the
                // button is held.
                counter = c.Delay == 0 ? 255 : static_cast<unsigned>(c.Delay);
                // The test for 255 comes first, so the decrement is skipped for it. Otherwise the
                // counter drops by one each call and, on reaching 0, is reloaded with the rate, so
                // it is 0 after a call only when the button is released.
                counts = true;
            } else if (counter != 255 && --counter == 0) {
                counter = static_cast<unsigned>(c.Rate);
                counts = true;
            }
            // Target 1 jumps on the calls that count and target 0 on all the others: with delay 3
            // and rate 2, target 0 jumps on calls 1, 2, 4, 6 and 8.
            const bool jumps = counts == (c.Target == 1);
            EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("HITS")) + k)), jumps ? 1 : 0)
                << "delay " << c.Delay << ", rate " << c.Rate << ", target " << c.Target << ", pressed " << c.Pressed
                << ", call " << k;
        }
        // After ten calls with delay 3 and rate 2 this is 2, just reloaded; with delay 0 it is
        // 255, and for a button that was not pressed 0.
        EXPECT_EQ(r.Byte("WS"), counter) << "the work variable's low byte";
    }
}

}  // namespace
