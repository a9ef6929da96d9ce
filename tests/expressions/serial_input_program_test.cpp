// The receiving commands: the lines their items write, and runs in the
// simulator that feed bytes through the program's own reserved input
// routine and through the UART model, compared with the host's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_keypad.h"

using namespace exprtest;

namespace {

class SerialInput : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    TLineList Lines(const std::vector<std::string>& lines) { return Lower_Lines(lines); }
};

// The program's reserved input: InReserve1 takes the bytes of InBuf in turn;
// its timeout form gives up (carry clear) when InLen bytes are used. It
// spoils W4 and W5, as a routine of the program may.
const std::vector<std::string> ReserveRoutine = {
    "Dim InBuf[120] As Byte", "Dim InN As Word", "Dim InLen As Word", "InN = 0", "Goto Begin", "Asm",
    "__reserved__in1__to:", "    push w1", "    mov InN, w1", "    mov InLen, w0", "    cp w1, w0", "    pop w1",
    "    bra ltu, __reserved__in1", "    bclr sr, #0", "    return",
    "__reserved__in1:", "    push w1", "    push w2", "    mov #InBuf, w2", "    mov InN, w1",
    "    add w1, w2, w2", "    mov.b [w2], w0", "    inc InN", "    pop w2", "    pop w1",
    "    mov #0xDEAD, w4", "    mov #0xBEEF, w5", "    bset sr, #0", "    return", "EndAsm", "Begin:",
};

// The bytes into InBuf and the length into InLen before the run.
std::function<void(sim24::Machine&)> Feed_Reserve(const std::string& bytes)
{
    return [bytes](sim24::Machine& m) {
        const auto base = static_cast<uint16_t>(m.symbol("inbuf"));
        for (size_t i = 0; i < bytes.size(); ++i) m.write8(static_cast<uint16_t>(base + i), static_cast<uint8_t>(bytes[i]));
        m.write8(static_cast<uint16_t>(m.symbol("inlen")), static_cast<uint8_t>(bytes.size()));
    };
}

std::string Bytes_Of_Float(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return s;
}

uint32_t Bits_Of_Float(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

// The bytes of a variable from an offset on, low byte first.
uint32_t Read_At(const TBasicResult& r, const std::string& name, int offset, int bytes)
{
    const auto base = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + offset);
    uint32_t value = 0;
    for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | r.Machine->read8(static_cast<uint16_t>(base + k));
    return value;
}

const std::vector<std::string> EveryKindDeclarations = {
    "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim Bt As Bit", "Dim A[6] As Byte",
    "Dim WA[3] As Word", "Dim DA[3] As Dword", "Dim FA[2] As Float", "Dim S As String * 5", "Dim S2 As String * 3",
    "Dim H As Word", "Dim DW As Dword", "Dim BW As Word", "Dim SD As Word", "Dim HB As Byte", "Dim I As Byte",
};

// One list with every item kind; the bytes that feed it; the values they give.
const char* const EveryKindItems =
    " B, W, D, F, Bt, A[I], WA[2], DA[1], FA[1], S, Str A\\3, Skip 2, Wait(\"OK\", 33), Hex4 H, Dec DW, Bin BW,"
    " Dec SD, Hex2 HB, S2";

std::string Every_Kind_Bytes()
{
    return std::string("\x12\x34\x56\x01\x02\x03\x04", 7) + Bytes_Of_Float(1.5f) + "\x03\x77\x9A\xBC\x11\x22\x33\x44" +
           Bytes_Of_Float(-2.25f) + "Hi\r" + "\x05\x06\x07" + "xy" + "OxOOOK!" + "1AF," + "123456\r" + "1011 " +
           "-42\r" + "3C7" + "abcdef";
}

void Expect_Every_Kind(const TBasicResult& r)
{
    EXPECT_EQ(r.Byte("B"), 0x12);
    EXPECT_EQ(r.Word("W"), 0x5634);
    EXPECT_EQ(r.Dword("D"), 0x04030201u);
    EXPECT_EQ(r.Dword("F"), Bits_Of_Float(1.5f));
    EXPECT_TRUE(r.Bit("BT"));
    const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")));
    EXPECT_EQ(r.Machine->read8(a + 0), 5);
    EXPECT_EQ(r.Machine->read8(a + 1), 6);
    EXPECT_EQ(r.Machine->read8(a + 2), 7);
    EXPECT_EQ(r.Machine->read8(a + 4), 0x77);   // A[I] with I = 4
    EXPECT_EQ(Read_At(r, "WA", 4, 2), 0xBC9Au);
    EXPECT_EQ(Read_At(r, "DA", 4, 4), 0x44332211u);
    EXPECT_EQ(Read_At(r, "FA", 4, 4), Bits_Of_Float(-2.25f));
    EXPECT_EQ(r.Text("S"), "Hi");
    EXPECT_EQ(r.Word("H"), 0x1AF);
    EXPECT_EQ(r.Dword("DW"), 123456u);
    EXPECT_EQ(r.Word("BW"), 11);
    EXPECT_EQ(r.Word("SD"), static_cast<uint16_t>(-42));
    EXPECT_EQ(r.Byte("HB"), 0x3C);
    EXPECT_EQ(r.Text("S2"), "7ab");   // after Hex2 took "3C"; the string's length bounds it
}

TEST_F(SerialInput, EveryItemKindThroughTheReserveRoutine)
{
    std::vector<std::string> program = ReserveRoutine;
    program.insert(program.end(), EveryKindDeclarations.begin(), EveryKindDeclarations.end());
    program.push_back("I = 4");
    program.push_back(std::string("InReserve1") + EveryKindItems);
    Prepare = Feed_Reserve(Every_Kind_Bytes());
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Every_Kind(r);
}
// The bytes scripted into UART 1's receive register, all there at the start.
std::function<void(sim24::Machine&)> Feed_Uart(const std::string& bytes)
{
    return [bytes](sim24::Machine& m) {
        m.uart_attach(1, static_cast<uint16_t>(m.symbol("u1sta")));
        for (const char c : bytes) m.uart_receive(1, static_cast<uint8_t>(c), 0);
    };
}

TEST_F(SerialInput, EveryItemKindThroughTheUart)
{
    for (const char* head : {"Hrsin", "Hrsin {500, Late},", "Hserin ["}) {
        std::vector<std::string> program = EveryKindDeclarations;
        program.push_back("I = 4");
        program.push_back(std::string(head) + EveryKindItems + (std::string(head) == "Hserin [" ? "]" : ""));
        program.insert(program.end(), {"Late:"});
        Prepare = Feed_Uart(Every_Kind_Bytes());
        const TBasicResult r = Run_Basic(program, 5'000'000);
        ASSERT_TRUE(r.Ran()) << head << r.Report();
        SCOPED_TRACE(head);
        Expect_Every_Kind(r);
    }
}

// Mended: a number received into a Float element is converted as into a
// Float variable: the whole 32-bit value, by the receiver's sign (Dec 40000
// and Hex FFFF came from the 16-bit receiver and were converted signed, as
// -25536 and -1).
TEST_F(SerialInput, NumbersIntoFloatElements)
{
    const std::vector<std::string> program = {
        "Dim FA[4] As Float", "Dim F1 As Float", "Dim F2 As Float", "Dim F3 As Float", "Dim I As Byte = 1",
        "Hserin [Dec FA[I], Dec F1, Hex FA[2], Hex F2, Dec FA[0], Dec F3, Bin FA[3]]"};
    Prepare = Feed_Uart("40000\r40000\rFFFF\rFFFF\r-5\r-5\r10000000000000001\r");
    const TBasicResult r = Run_Basic(program, 5'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    const float expected[] = {-5.0f, 40000.0f, 65535.0f, 65537.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Read_At(r, "FA", 4 * i, 4), Bits_Of_Float(expected[i])) << "element " << i;
    EXPECT_EQ(r.Dword("F1"), Bits_Of_Float(40000.0f));
    EXPECT_EQ(r.Dword("F2"), Bits_Of_Float(65535.0f));
    EXPECT_EQ(r.Dword("F3"), Bits_Of_Float(-5.0f));
}

// The timeout label is taken when the bytes stop, and not while they come;
// the functions receive their bytes low first, also inside an expression.
TEST_F(SerialInput, TimeoutsAndFunctions)
{
    const std::vector<std::string> program = {
        "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim T As Byte", "Dim WA[3] As Word", "Dim C As Byte",
        "T = 0", "Hserin 2, Late, [B, W]", "D = Hrsin", "C = Hrsin + 1", "B = Hrsin, {2, Gone}",
        "T = 1", "Goto Done", "Gone:", "T = 3", "Goto Done", "Late:", "T = 2", "Done:"};
    Prepare = Feed_Uart(std::string("\x01\x02\x03", 3) + "\x10\x20\x30\x40" + "\x41");
    TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 1);
    EXPECT_EQ(r.Word("W"), 0x0302);
    EXPECT_EQ(r.Dword("D"), 0x40302010u);
    EXPECT_EQ(r.Byte("C"), 0x42);
    EXPECT_EQ(r.Byte("T"), 3);   // the last function found no byte
    Prepare = Feed_Uart("\x07");
    r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 7);
    EXPECT_EQ(r.Byte("T"), 2);
}

// Symbol names of the labels serve as timeout and parity labels: each jump
// reaches the label that the name stands for.
TEST_F(SerialInput, SymbolNamesOfTimeoutAndParityLabels)
{
    const std::vector<std::string> program = {
        "Declare HSERIAL_PARITY = EVEN", "Dim B As Byte", "Dim T As Byte", "T = 0", "Goto Begin",
        "Late:", "T = 2", "Goto Done", "Gone:", "T = 3", "Goto Done", "PErr:", "T = 4", "Goto Done", "Begin:",
        "Symbol TooLate = Late", "Symbol Lost = Gone", "Symbol Bad = PErr",
        "Hserin 2, TooLate, [B]", "B = Hrsin, {2, Lost}", "Hrsin {Bad}, B", "T = 1", "Done:"};
    const struct {
        std::string Bytes;
        int T;
    } runs[] = {{"", 2}, {"\x41", 3}, {"\x41\x42\xC1", 4}, {"\x41\x42\x11", 1}};
    for (const auto& run : runs) {
        Prepare = Feed_Uart(run.Bytes);
        const TBasicResult r = Run_Basic(program, 5'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("T"), run.T) << run.Bytes.size();
    }
    Prepare = nullptr;
}

// With a parity label a flipped parity bit jumps to it; the Skip counter
// and an element's gathered bytes survive the parity result in W4.
TEST_F(SerialInput, ParityLabelAndTheValuesInW4)
{
    const std::vector<std::string> program = {
        "Declare HSERIAL_PARITY = EVEN", "Dim B As Byte", "Dim P As Byte", "Dim WA[3] As Word", "Dim BA[4] As Byte",
        "P = 0", "Hrsin {PErr}, Skip 2, B, WA[1], Str BA\\2", "Goto Done", "PErr:", "P = 1", "Done:"};
    // Even parity over eight bits: 0x41, 0x42, 0x11, 0x22, 0x03, 0x05 carry none.
    Prepare = Feed_Uart(std::string("\x41\x41\x42\x11\x22\x03\x05", 7));
    TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("P"), 0);
    EXPECT_EQ(r.Byte("B"), 0x42);
    EXPECT_EQ(Read_At(r, "BA", 0, 2), 0x0503u);
    EXPECT_EQ(Read_At(r, "WA", 2, 2), 0x2211u);
    Prepare = Feed_Uart(std::string("\x41\xC1\x42", 3));
    r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("P"), 1);
    EXPECT_EQ(r.Byte("B"), 0);
}



// Wait: a byte that breaks a partial match is looked at again as the start
// of a shorter one, so a stream that holds the text satisfies the Wait, and
// one that does not hold it never does. Each Wait is followed by a mark
// byte that the next item takes; a Wait that missed its text or took a
// wrong one leaves the marks out of step. Values in variables and bits are
// compared at run time, also those that lie beyond the reach of the
// file-register forms on the 33EP512MU810.
TEST_F(SerialInput, WaitLooksAgainAtTheByteThatBrokeAMatch)
{
    struct TWaitCase {
        const char* Values;
        std::string Stream;
    };
    const TWaitCase cases[] = {
        {"\"AB\"", "AAB"},
        {"\"OK\"", "OOK"},
        {"\"OK\"", "OxOOK"},
        {"\"AAB\"", "AAAB"},
        {"\"AAB\"", "AAxAAAAB"},
        {"\"ABABC\"", "ABABABC"},
        {"\"abcabd\"", "abcabcabd"},
        {"\"AB\"", "ACBxAB"},
        {"\"AA\"", "AxAA"},
        {"33", "!"},
        {"X, X, Y", "AAAB"},
        {"X, \"A\", Y", "AAAB"},
        {"X, Y, X, Y, Z", "ABABABC"},
        {"\"A\", X, 66", "AAB"},
        {"1, Bt, 2", std::string("\x01\x01\x01\x02", 4)},
        {"0, Bt, 0", std::string("\x00\x00\x01\x00", 4)},
        {"Bt, Bt, Nb", std::string("\x01\x01\x01\x00", 4)},
        {"FX, FX, Y", "AAAB"},
        {"1, FBt, 2", std::string("\x01\x01\x01\x02", 4)},
    };
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Device = device;
        std::vector<std::string> program = {"Dim X As Byte = \"A\"", "Dim Y As Word = \"B\"", "Dim Z As Dword = \"C\"",
                                            "Dim Bt As Bit", "Dim Nb As Bit"};
        // Beyond the file-register forms on the device with the larger RAM.
        const bool far = std::string(device) == "33EP512MU810";
        program.insert(program.end(), {std::string("Dim FX As Byte") + (far ? " At $2400" : ""),
                                       std::string("Dim FB As Byte") + (far ? " At $2402" : ""), "Symbol FBt = FB.3",
                                       "FX = \"A\"", "Bt = 1", "Nb = 0", "FBt = 1"});
        std::string bytes;
        for (size_t k = 0; k < std::size(cases); ++k) {
            program.push_back("Dim M" + std::to_string(k) + " As Byte");
            program.push_back("Hrsin Wait(" + std::string(cases[k].Values) + "), M" + std::to_string(k));
            bytes += cases[k].Stream + static_cast<char>(0xA0 + k);
        }
        Prepare = Feed_Uart(bytes);
        const TBasicResult r = Run_Basic(program, 5'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << device << r.Report();
        if (far) {
            EXPECT_GE(r.Machine->symbol(r.Symbol("FX")), 0x2000u);
        }
        for (size_t k = 0; k < std::size(cases); ++k) {
            EXPECT_EQ(r.Byte("M" + std::to_string(k)), 0xA0 + k) << device << " Wait(" << cases[k].Values << ")";
        }
    }
}

// ---- The lines of the items and commands ------------------------------------

TEST_F(SerialInput, TheLinesOfTheItems)
{
    TLineList l = Lines({"Dim B As Byte", "Dim W As Word", "Hrsin Skip 3, Wait(321), Hex4 W, B", "Hrsin Hex5 W"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w #3,w4", "1:", "cp0.w wreg4", "bra z,2f", "call __hrsin1", "dec.w wreg4",
                                   "bra 1b", "2:", "1:", "call __hrsin1", "sub.b #65,w0", "bra nz,1b",
                                   "mov.w #4,w0", "mov.w w0,__ism", "mov.w #4,w4", "call __in__hex_", "mov.w w2,_w",
                                   "call __hrsin1", "mov.b wreg,_b", "mov.w #5,w4", "call __in__hex_32"}))
        << Lines_Text(l);
    // The function: a word in two receive steps, each with both tests.
    l = Lines({"Dim W As Word", "W = Hrsin, {100, Tmo, PEr}", "Tmo:", "PEr:"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w #100,w0", "mov.w w0,prta1", "call __hrsin1__to",
                                   "nop;__use__tgoto 0,status,0,tmo", "nop;__use__tgoto 1,wreg4,0,per", "mov.b wreg,_w",
                                   "call __hrsin1__to", "nop;__use__tgoto 0,status,0,tmo",
                                   "nop;__use__tgoto 1,wreg4,0,per", "mov.b wreg,_wh"}))
        << Lines_Text(l);
}

TEST_F(SerialInput, TheLinesOfSerinOneWireAndShift)
{
    TLineList l = Lines({"Dim A As Byte", "Dim B As Word", "Serin PORTB.0\\PORTB.1, 84, 100, Tmo, [A, Dec B]", "Tmo:"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w w0,prta1", "mov.w w0,pinm1", "mov.w w0,prta2", "mov.w w0,pinm2",
                                   "mov.w #84,w0", "mov.w w0,tq0", "mov.w #100,w0", "mov.w w0,tq1",
                                   "call __serin_flow_timeout_", "nop;__use__tgoto 0,status,0,tmo", "mov.b wreg,_a",
                                   "mov.w #7,w0", "mov.w w0,__ism", "call __in__decimal_"}))
        << Lines_Text(l);
    l = Lines({"Dim A As Byte", "Oread PORTB.0, 1, [A]"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w w0,prta1", "mov.w w0,pinm1", "mov.w #1,w3", "call __owreset2_",
                                   "call __oread_", "mov.b wreg,_a"}))
        << Lines_Text(l);
    EXPECT_EQ(Lines_Text(l).find("__owreset1_"), std::string::npos);
    l = Lines({"Dim B As Byte", "Dim W As Word", "Dim F As Float", "B = Inkey", "F = Inkey", "DebugIn B",
               "Hserin W + 2, Gone, [B]", "Serin2 PORTB.0, 84, [B]", "Gone:"});
    EXPECT_TRUE(Lines_In_Order(l, {"call __inkey__", "mov.b wreg,_b", "call __inkey__", "call __rsin",
                                   "mov.b wreg,_b", "mov.w w0,prta1", "call __hrsin1__to",
                                   "nop;__use__tgoto 0,status,0,gone", "call __serin_", "mov.b wreg,_b"}))
        << Lines_Text(l);
    l = Lines({"Dim A As Byte", "Dim B As Byte", "Shin PORTB.0, PORTB.1, MSBPRE, [A, B\\4]"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.w w0,pinm2", "clr.b gprh", "call __shiftin__8", "mov.b wreg,_a",
                                   "mov.b #4,w0", "mov.b wreg,gpr", "call __shiftin", "mov.b wreg,_b"}))
        << Lines_Text(l);
}

TEST_F(SerialInput, Errors)
{
    const struct {
        std::vector<std::string> Program;
        const char* Message;
    } cases[] = {
        {{"Dim A[4] As Byte", "Hrsin Wait(A)"}, "Arrays or Strings are not supported with the Wait modifier"},
        {{"Dim A[4] As Byte", "Hrsin Str A\\1"}, "Cannot have an Str parameter of 1 or less"},
        {{"Dim B As Byte", "Hrsin {10, Tmo, 5}, B", "Tmo:"}, "Must be a label for Parity error to jump to"},
        {{"Dim B As Byte", "Shin PORTB.0, PORTB.1, MSBPRE, [B\\17]"},
         "Maximum amount of shift bits is 16, you may need to split the variable"},
        {{"Dim B As Byte", "Hrsin 5"}, "General Syntax Error"},
        {{"Dim B As Byte", "Hrsin Hex9 B"}, "Invalid Hex modifier"},
        {{"Dim B As Byte", "Hrsin Dec 5"}, "General Syntax Error"},
        {{"Dim S As String * 4", "Hrsin Left$ S"}, "LEFT$ modifier is not supported with this command"},
        {{"Dim B As Byte", "Hrsin3 B"}, "No 3rd USART on this microcontroller"},
        {{"Dim B As Byte", "Oread PORTB.0, 0, [5]"}, "5 is an unsupported variable type/value at this position"},
        {{"Dim B As Byte", "Owrite PORTB.0, 0, [\"AB\"]"}, "is an unsupported variable type/value at this position"},
        {{"Dim B As Byte", "Oread B, 0, [B]"}, "Must be a port.bit combination"},
        {{"Dim B As Byte", "Oread PORTB.0, B, [B]"}, "Must be a constant declaration for Oread mode"},
        {{"Dim D[2] As Dword", "Dim B As Byte", "Shout D, PORTB.1, 0, [B]"},
         "Arrays or Strings not allowed as a Pin declaration"},
        {{"Dim B As Byte", "B = InReserve1, {10, Tmo, PEr}", "Tmo:", "PEr:"}, "Parity not supported with this command"},
        {{"Dim B As Byte", "B = Rsin, Dec"}, "Cannot use a modifier with inline version of Rsin"},
    };
    for (const auto& c : cases) {
        const TBasicResult r = Run_Basic(c.Program);
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Program.back() << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
}


// ---- Rsin by frames on the pin; Serin through a routine of the program ------

// Serial frames on a pin: a start bit, eight data bits low first and a stop
// bit, each `bitCycles` long, frames `gapBits` apart, from `start` on. True
// mode idles high with a low start bit; inverted mode is the mirror image.
void Script_Frames(sim24::LevelScript& script, sim24::Pin pin, const std::string& bytes, bool inverted,
                   uint64_t bitCycles, uint64_t start)
{
    const bool idle = !inverted;
    script.set(pin, 0, idle);
    uint64_t at = start;
    for (const char ch : bytes) {
        const auto byte = static_cast<uint8_t>(ch);
        script.set(pin, at, !idle);
        for (int k = 0; k < 8; ++k) script.set(pin, at + bitCycles * (1 + k), (((byte >> k) & 1) != 0) == idle);
        script.set(pin, at + bitCycles * 9, idle);
        at += bitCycles * 12;
    }
}

TEST_F(SerialInput, RsinFramesInBothModesAndItsTimeout)
{
    const sim24::Pin pin{'B', 3};
    for (const int mode : {0, 1}) {
        // Every kind in true mode; the inverted mode with the first items.
        const std::string bytes = mode == 0 ? Every_Kind_Bytes() : Every_Kind_Bytes().substr(0, 15);
        sim24::LevelScript script;
        Script_Frames(script, pin, bytes, mode == 1, 16 * 104, 60'000);
        Prepare = [&](sim24::Machine& m) { m.attach(script); };
        std::vector<std::string> program = {"Declare XTAL = 32", "Declare RSIN_PIN = PORTB.3",
                                            "Declare RSIN_MODE = " + std::to_string(mode)};
        program.insert(program.end(), EveryKindDeclarations.begin(), EveryKindDeclarations.end());
        program.push_back("I = 4");
        program.push_back(mode == 0 ? std::string("Rsin") + EveryKindItems : "Rsin B, W, D, F");
        const TBasicResult r = Run_Basic(program, 20'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        SCOPED_TRACE(mode);
        if (mode == 0) Expect_Every_Kind(r);
        EXPECT_EQ(r.Dword("D"), 0x04030201u);
        EXPECT_EQ(r.Dword("F"), Bits_Of_Float(1.5f));
    }
    // One byte, then silence: the second receive gives up.
    sim24::LevelScript script;
    Script_Frames(script, pin, "\x2A", false, 16 * 104, 60'000);
    Prepare = [&](sim24::Machine& m) { m.attach(script); };
    const TBasicResult r = Run_Basic({"Declare XTAL = 32", "Declare RSIN_PIN = PORTB.3", "Declare RSIN_MODE = 0",
                                      "Declare RSIN_TIMEOUT = 20", "Dim A As Byte", "Dim B As Byte", "Dim T As Byte",
                                      "T = 0", "Rsin {Late}, A, B", "T = 1", "Late:"},
                                     20'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("A"), 0x2A);
    EXPECT_EQ(r.Byte("T"), 0);
}

// The library's Serin routines are the program's own here: one hands out
// InBuf's bytes and flags the byte 0xEE with a parity error in TQ4 bit 0.
TEST_F(SerialInput, SerinItemsAndItsParityLabel)
{
    std::vector<std::string> program = {
        "#Disable SERIN", "Dim InBuf[40] As Byte", "Dim InN As Word", "Dim InLen As Word", "InN = 0", "Goto Begin",
        "Asm", "__serin_:", "    push w1", "    push w2", "    mov #InBuf, w2", "    mov InN, w1",
        "    add w1, w2, w2", "    mov.b [w2], w0", "    inc InN", "    clr TQ4", "    mov #0xEE, w1",
        "    cp.b w0, w1", "    bra nz, 1f", "    bset TQ4, #0", "1:", "    pop w2", "    pop w1",
        "    bset sr, #0", "    return", "EndAsm", "Begin:"};
    program.insert(program.end(), EveryKindDeclarations.begin(), EveryKindDeclarations.end());
    program.insert(program.end(), {"Dim P As Byte", "P = 0", "Serin PORTB.0, 84, Bad, [B, W, Skip 2, Dec H, Str A\\3, S]",
                                   "Serin PORTB.0, 84, Bad, [D]", "Goto Done", "Bad:", "P = 1", "Done:"});
    Prepare = Feed_Reserve(std::string("\x12\x34\x56xy99,\x05\x06\x07OK\r\x01\xEE", 17));
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0x12);
    EXPECT_EQ(r.Word("W"), 0x5634);
    EXPECT_EQ(r.Word("H"), 99);
    EXPECT_EQ(Read_At(r, "A", 0, 3), 0x070605u);
    EXPECT_EQ(r.Text("S"), "OK");
    EXPECT_EQ(r.Byte("P"), 1);
    EXPECT_EQ(r.Dword("D"), 1u);   // the second byte jumped before its store
}


// The program's own Serin routine: it hands out InBuf's bytes in turn.
std::vector<std::string> Serin_From_Buffer(int bufferSize)
{
    return {"#Disable SERIN", "Dim InBuf[" + std::to_string(bufferSize) + "] As Byte", "Dim InN As Word",
            "Dim InLen As Word", "InN = 0", "Goto Begin", "Asm", "__serin_:", "    push w1", "    push w2",
            "    mov #InBuf, w2", "    mov InN, w1", "    add w1, w2, w2", "    mov.b [w2], w0", "    inc InN",
            "    clr TQ4", "    pop w2", "    pop w1", "    bset sr, #0", "    return", "EndAsm", "Begin:"};
}

// A Str block longer than 255 bytes: the index counts in a word.
TEST_F(SerialInput, LongStrBlockThroughTheIndexedForm)
{
    std::vector<std::string> program = Serin_From_Buffer(310);
    program.insert(program.end(), {"Dim Big[300] As Byte", "Dim After As Byte", "Serin PORTB.0, 84, [Str Big\\300, After]"});
    std::string bytes;
    for (int i = 0; i < 301; ++i) bytes += static_cast<char>((i * 7 + 3) & 0xFF);
    Prepare = [bytes](sim24::Machine& m) {
        const auto base = static_cast<uint16_t>(m.symbol("inbuf"));
        for (size_t i = 0; i < bytes.size(); ++i) m.write8(static_cast<uint16_t>(base + i), static_cast<uint8_t>(bytes[i]));
    };
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (int i : {0, 1, 255, 256, 299}) EXPECT_EQ(Read_At(r, "Big", i, 1), static_cast<uint32_t>((i * 7 + 3) & 0xFF)) << i;
    EXPECT_EQ(r.Byte("After"), (300 * 7 + 3) & 0xFF);
    EXPECT_EQ(r.Word("InN"), 301);
}


// A Str block into a String receives its characters at most, whatever the
// count: the String's last byte keeps a terminator and the String behind it
// is left alone; the item after the block takes the byte that follows the
// characters. A count that the characters hold receives as before. The
// pointer loops of the reserve routine and the UART, and the indexed loop of
// Serin, each with a String of five characters and one of one.
TEST_F(SerialInput, StrBlocksStopAtAStringsLastByte)
{
    struct TBlockCase {
        const char* Count;   // written behind the String's name
        int Size;
        const char* Before;  // the String's text before the block
        const char* Stored;  // the bytes the String receives
        const char* Text;    // its text after
    };
    const TBlockCase cases[] = {
        {"\\8", 5, "", "abcde", "abcde"}, {"", 5, "", "ghijk", "ghijk"},       {"\\5", 5, "", "mnopq", "mnopq"},
        {"\\3", 5, "vwxyz", "stu", "stuyz"}, {"\\4", 1, "", "A", "A"},        {"", 1, "", "B", "B"},
    };
    struct TChannel {
        std::vector<std::string> Head;
        std::string Command;
        std::string Close;
        std::function<std::function<void(sim24::Machine&)>(const std::string&)> Feed;
    };
    const TChannel channels[] = {
        {ReserveRoutine, "InReserve1 ", "", Feed_Reserve},
        {{}, "Hrsin ", "", Feed_Uart},
        {Serin_From_Buffer(60), "Serin PORTB.0, 84, [", "]", Feed_Reserve},
    };
    for (const TChannel& channel : channels) {
        std::vector<std::string> program = channel.Head;
        std::vector<std::string> statements;
        std::string bytes;
        for (size_t k = 0; k < std::size(cases); ++k) {
            const TBlockCase& c = cases[k];
            const std::string n = std::to_string(k);
            // Strings are placed in the order of their declarations.
            program.insert(program.end(), {"Dim S" + n + " As String * " + std::to_string(c.Size),
                                           "Dim G" + n + " As String * 1", "Dim N" + n + " As Byte"});
            statements.insert(statements.end(), {"S" + n + " = \"" + c.Before + "\"", "G" + n + " = \">\""});
            statements.push_back(channel.Command + "Str S" + n + c.Count + ", N" + n + channel.Close);
            bytes += std::string(c.Stored) + static_cast<char>('0' + k);
        }
        // The statements after all declarations, so that the Strings lie in a row.
        program.insert(program.end(), statements.begin(), statements.end());
        Prepare = channel.Feed(bytes);
        const TBasicResult r = Run_Basic(program, 5'000'000);
        ASSERT_TRUE(r.Ran()) << channel.Command << r.Report();
        for (size_t k = 0; k < std::size(cases); ++k) {
            const std::string n = std::to_string(k);
            SCOPED_TRACE(channel.Command + "Str S" + n + cases[k].Count);
            const uint32_t at = r.Machine->symbol(r.Symbol("S" + n));
            ASSERT_EQ(r.Machine->symbol(r.Symbol("G" + n)), at + static_cast<uint32_t>(cases[k].Size) + 1);
            EXPECT_EQ(r.Text("S" + n), cases[k].Text);
            EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(at + static_cast<uint32_t>(cases[k].Size))), 0);
            EXPECT_EQ(r.Text("G" + n), ">");
            EXPECT_EQ(r.Byte("N" + n), '0' + static_cast<int>(k));
        }
    }
}


// Numbers into elements: a Dword element after the 16-bit receiver gets the
// word (not W3 beside it), a Float element the converted integer; a
// decimal number keeps its minus sign in a float or double.
TEST_F(SerialInput, NumberItemsIntoElements)
{
    std::vector<std::string> program = ReserveRoutine;
    program.insert(program.end(), {"Dim DA[2] As Dword", "Dim FA[2] As Float", "Dim FD As Float", "Dim DD As Double",
                                   "DA[1] = $FFFFFFFF", "InReserve1 Hex4 DA[1], Dec FA[1], Bin FA[0], Dec FD, Dec DD",
                                   // An element of a dword or float array takes
                                   // the 32-bit reader, as a variable of its type.
                                   "Dim SDA[2] As SDword", "Dim FB[3] As Float", "Dim I As Byte = 2",
                                   "InReserve1 Dec DA[0], Hex SDA[1], Dec SDA[0], Dec FB[I], Dec FB[0]"});
    Prepare = Feed_Reserve("ABCD,-1234\r101 -7\r-3\r70000,1ABCDE,-70000,123456,40000,");
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Read_At(r, "DA", 4, 4), 0xABCDu);
    EXPECT_EQ(Read_At(r, "FA", 4, 4), Bits_Of_Float(-1234.0f));
    EXPECT_EQ(Read_At(r, "FA", 0, 4), Bits_Of_Float(5.0f));
    EXPECT_EQ(r.Dword("FD"), Bits_Of_Float(-7.0f));   // the minus kept
    EXPECT_EQ(Read_At(r, "DD", 4, 4), 0xC0080000u);   // -3.0 as a double, its high half
    EXPECT_TRUE(r.Has_Message("Value received into FD will be rounded down to the nearest integer"));
    EXPECT_EQ(Read_At(r, "DA", 0, 4), 70000u);
    EXPECT_EQ(Read_At(r, "SDA", 4, 4), 0x1ABCDEu);
    EXPECT_EQ(Read_At(r, "SDA", 0, 4), static_cast<uint32_t>(-70000));
    EXPECT_EQ(Read_At(r, "FB", 8, 4), Bits_Of_Float(123456.0f));
    EXPECT_EQ(Read_At(r, "FB", 0, 4), Bits_Of_Float(40000.0f));
}


// Mended: an element indexed by a working register that the receiving
// routine spoils (Hrsin Dec BA[WREG3] stored into the element that the
// routine's W3 named) is refused, naming the register: the decimal reader
// changes W0 to W4 and, through a routine of the program that may feed it,
// W6 and W7. One that the routines keep (W5, saved by the reader, and W8 to
// W12) is stored by.
TEST_F(SerialInput, ElementsIndexedByAWorkingRegister)
{
    Prepare = Feed_Uart("5,AB7,");
    const TBasicResult r = Run_Basic({"Dim BA[6] As Byte", "Dim WA[4] As Word", "Dim R5 As Word", "WREG8 = 2",
                                      "Hrsin Dec BA[WREG8]", "WREG12 = 3", "Hrsin WA[WREG12]", "WREG5 = 4",
                                      "Hrsin Dec BA[WREG5]", "R5 = WREG5"},
                                     5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Read_At(r, "BA", 2, 1), 5u);
    EXPECT_EQ(Read_At(r, "WA", 6, 2), 0x4241u);
    EXPECT_EQ(Read_At(r, "BA", 4, 1), 7u);
    EXPECT_EQ(r.Word("R5"), 4u);
    EXPECT_EQ(Read_At(r, "BA", 0, 1) + Read_At(r, "BA", 3, 1) + Read_At(r, "WA", 0, 2), 0u);
    for (const char* reg : {"WREG3", "WREG4", "WREG7"}) {
        const TBasicResult refused =
            Run_Basic({"Dim BA[6] As Byte", std::string(reg) + " = 2", std::string("Hrsin Dec BA[") + reg + "]"});
        ASSERT_EQ(refused.Messages.size(), 1u) << reg;
        EXPECT_EQ(refused.Messages[0], std::string("Working register ") + reg +
                                           " is overwritten by this statement before it is read. Copy it into a "
                                           "variable first");
    }
}

// Mended: a received value stored into an element by a byte, bit or word
// variable index, or by an index expression. The number readers leave their
// value in W2, where the byte and word stores load a variable index
// (Hrsin Dec BA[I] stored the index); an index expression is compiled in the
// registers that hold the value (Hrsin BA[I * J + I] stored the index too).
TEST_F(SerialInput, ReceivedValuesIntoElementsByVariableAndExpressionIndexes)
{
    const struct {
        const char* Item;
        const char* Bytes;
        const char* Array;
        int Size, Element;
        uint32_t Value;
    } items[] = {
        {"Dec BA[I]", "42,", "BA", 1, 2, 42},          {"Dec WA[J]", "4321,", "WA", 2, 3, 4321},
        {"Dec BA[T]", "17,", "BA", 1, 1, 17},          {"Hex WA[I]", "1F2,", "WA", 2, 2, 0x1F2},
        {"Dec DA[I * J + I]", "7000,", "DA", 4, 8, 7000}, {"Dec BA[I * J + I]", "99,", "BA", 1, 8, 99},
        {"Bin WA[J * 2 - I + 1]", "1011,", "WA", 2, 5, 11},      {"BA[J * J - I]", "A", "BA", 1, 7, 'A'},
        {"WA[I * J - I]", "BC", "WA", 2, 4, 0x4342},         {"DA[J - I / I]", "DEFG", "DA", 4, 2, 0x47464544},
        {"Dec FA[J * I]", "5,", "FA", 4, 6, 0x40A00000},
    };
    std::vector<std::string> program = {"Dim BA[10] As Byte", "Dim WA[10] As Word", "Dim DA[10] As Dword",
                                        "Dim FA[10] As Float", "Dim I As Byte = 2", "Dim J As Word = 3",
                                        "Dim T As Bit = 1"};
    std::string bytes;
    for (const auto& item : items) {
        program.push_back(std::string("Hrsin ") + item.Item);
        bytes += item.Bytes;
    }
    Prepare = Feed_Uart(bytes);
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& item : items)
        EXPECT_EQ(Read_At(r, item.Array, item.Element * item.Size, item.Size), item.Value) << item.Item;
}

// Mended: a Str item whose constant count is beyond its byte array is
// refused at its line, in every command that receives a Str block (HRsin
// Str Ba\8 into Dim Ba[4] wrote the four bytes after the array) and in
// every command that sends one (which read past the array); a count up to
// the array's length, or none, fills the array and nothing beyond it.
TEST_F(SerialInput, AStrCountBeyondItsArrayIsRefused)
{
    Device = "33EP512MU810";
    // The receiving commands, then the sending ones (a compile reports
    // about twenty errors).
    const std::vector<std::vector<std::string>> groups = {
        {
            "HRsin Str Ba\\8",          "HRsin2 Str Ba\\5",          "Hserin [Str Ba\\8]",
            "Rsin Str Ba\\8",           "InReserve1 Str Ba\\8",      "Serin PORTB.0, 84, [Str Ba\\8]",
            "Busin $A0, 0, [Str Ba\\8]", "HBusin $A0, 0, [Str Ba\\8]", "I2Cin PORTB.0, PORTB.1, $A0, 0, [Str Ba\\8]",
            "Busin Str Ba\\8",          "HBusin Str Ba\\8",          "Shin PORTB.0, PORTB.1, MSBPRE, [Str Ba\\8]",
            "Oread PORTB.2, 3, [Str Ba\\8]", "HRsin {100, Gone}, B, Str Ba\\8",
        },
        {
            "Owrite PORTB.2, 1, [Str Ba\\8]", "HBusout $A0, 0, [Str Ba\\8]", "HBusout Str Ba\\8",
            "Busout $A0, 0, [Str Ba\\8]", "I2Cout PORTB.0, PORTB.1, $A0, 0, [Str Ba\\8]",
            "Shout PORTB.0, PORTB.1, MsbFirst, [Str Ba\\8]", "Hserout [Str Ba\\8]", "Hrsout Str Ba\\8",
            "Rsout Str Ba\\8", "Serout PORTB.3, 84, [Str Ba\\8]", "Print Str Ba\\8",
        },
    };
    for (const std::vector<std::string>& commands : groups) {
        std::vector<std::string> program = {"Dim Ba[4] As Byte", "Dim B As Byte"};
        program.insert(program.end(), commands.begin(), commands.end());
        program.push_back("Gone:");
        const TBasicResult refused = Run_Basic(program);
        ASSERT_EQ(refused.Messages.size(), commands.size()) << refused.Report();
        for (size_t k = 0; k < commands.size(); ++k) {
            const std::string count = commands[k].find("\\5") != std::string::npos ? "5" : "8";
            EXPECT_EQ(refused.Messages[k], "Str length of " + count + " exceeds the 4 elements of the array")
                << commands[k];
            EXPECT_EQ(Report_Line_Number(refused.ReportLines[k]), std::to_string(k + 5)) << commands[k];   // after the Device line
        }
    }
    Device = "24FJ64GA002";
    Prepare = Feed_Uart("ABCDEFGHIJ");
    const TBasicResult r = Run_Basic({"Dim Ba[4] As Byte", "Dim Bb[4] As Byte = 1, 2, 3, 4", "Dim Bx[3] As Byte",
                                      "Dim Bd[2] As Byte = 9, 9", "HRsin Str Ba\\4", "HRsin Str Bx", "HRsin Str Bd\\2"},
                                     5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Read_At(r, "Ba", 0, 4), 0x44434241u);   // "ABCD"
    EXPECT_EQ(Read_At(r, "Bb", 0, 4), 0x04030201u);
    EXPECT_EQ(Read_At(r, "Bx", 0, 2) | Read_At(r, "Bx", 2, 1) << 16, 0x474645u);
    EXPECT_EQ(Read_At(r, "Bd", 0, 2), 0x4948u);
}

// ---- Number items of receivers with a timeout ----------------------------------

// The program's own byte sources for every receiver that is not a UART or the
// Rsin pin: the reserved inputs and, with the library's Serin left out, the
// Serin routines. All hand out InBuf's bytes; the timeout forms give up
// (carry clear) once InLen bytes are used.
const std::vector<std::string> TimedSources = {
    "Dim InBuf[120] As Byte", "Dim InN As Word", "Dim InLen As Word", "InN = 0", "Goto Begin", "Asm",
    "__reserved__in1__to:", "__reserved__in2__to:", "__reserved__in3__to:", "__reserved__in4__to:",
    "__serin_timeout_:", "__serin_flow_timeout_:", "    push w1", "    mov InN, w1", "    mov InLen, w0",
    "    cp w1, w0", "    pop w1", "    bra ltu, __reserved__in1", "    bclr sr, #0", "    return",
    "__reserved__in1:", "__reserved__in2:", "__reserved__in3:", "__reserved__in4:", "__serin_:", "__serin_flow_:",
    "    push w1", "    push w2", "    mov #InBuf, w2", "    mov InN, w1", "    add w1, w2, w2", "    mov.b [w2], w0",
    "    inc InN", "    pop w2", "    pop w1", "    mov #0xDEAD, w4", "    mov #0xBEEF, w5",
    "    bset sr, #0", "    return", "EndAsm", "Begin:",
};

// Every number item: each base, a sign, digit counts (Dec3 leaves "65" for
// Hex2), the 16- and 32-bit readers and a float destination.
const char* const TimedNumberItems =
    "Dec N1, Hex N2, Bin N3, Dec SW, Dec3 N4, Hex2 B1, Bin4 N5, Dec D1, Hex D2, Bin D3, Dec SD, Hex8 D4, Dec FL";
const std::vector<std::string> TimedNumberDeclarations = {
    "Dim N1 As Word", "Dim N2 As Word", "Dim N3 As Word", "Dim SW As Word", "Dim N4 As Word", "Dim B1 As Byte",
    "Dim N5 As Word", "Dim D1 As Dword", "Dim D2 As Dword", "Dim D3 As Dword", "Dim SD As Dword", "Dim D4 As Dword",
    "Dim FL As Float", "Dim T As Byte", "T = 0",
};
const std::string TimedNumberText =
    "1234,BEEF,1011,-321,98765,1101,4000000000,DEADBEEF,11110000111100001111,-123456,12345678-7\r";

enum class TTimedSource : uint8_t { Program, Uart, RsinPin };

struct TTimedReceiver {
    const char* Statement;   // the items' place is marked by {items}
    const char* Device;
    TTimedSource Source;
    int Uart;
};

const TTimedReceiver TimedReceivers[] = {
    {"InReserve1 {100, Expired}, {items}", "24FJ64GA002", TTimedSource::Program, 0},
    {"InReserve2 {100, Expired}, {items}", "24FJ64GA002", TTimedSource::Program, 0},
    {"InReserve3 {100, Expired}, {items}", "24FJ64GA002", TTimedSource::Program, 0},
    {"InReserve4 {100, Expired}, {items}", "24FJ64GA002", TTimedSource::Program, 0},
    {"Serin PORTB.0, 84, 100, Expired, [{items}]", "24FJ64GA002", TTimedSource::Program, 0},
    {"Serin PORTB.0\\PORTB.1, 84, 100, Expired, [{items}]", "24FJ64GA002", TTimedSource::Program, 0},
    {"Rsin {Expired}, {items}", "24FJ64GA002", TTimedSource::RsinPin, 0},
    {"Hrsin {20, Expired}, {items}", "24FJ64GA002", TTimedSource::Uart, 1},
    {"Hserin 20, Expired, [{items}]", "24FJ64GA002", TTimedSource::Uart, 1},
    {"Hrsin2 {20, Expired}, {items}", "33EP512MU810", TTimedSource::Uart, 2},
    {"Hserin3 20, Expired, [{items}]", "33EP512MU810", TTimedSource::Uart, 3},
    {"Hrsin4 {20, Expired}, {items}", "33EP512MU810", TTimedSource::Uart, 4},
};

std::string With_Items(std::string statement, const std::string& items)
{
    statement.replace(statement.find("{items}"), 7, items);
    return statement;
}

class TimedNumberInput : public SerialInput {
protected:
    // The program around one receiving statement and the feed of `bytes`
    // from its source; T is 1 after the statement and 2 at its label.
    TBasicResult Receive(const TTimedReceiver& receiver, const std::string& statement, const std::string& bytes)
    {
        Device = receiver.Device;
        std::vector<std::string> program = {"Declare XTAL = 32", "Declare RSIN_PIN = PORTB.3", "Declare RSIN_MODE = 0",
                                             "Declare RSIN_TIMEOUT = 20"};
        if (receiver.Source == TTimedSource::Program) {
            program.insert(program.begin(), "#Disable SERIN");
            program.insert(program.end(), TimedSources.begin(), TimedSources.end());
        }
        program.insert(program.end(), TimedNumberDeclarations.begin(), TimedNumberDeclarations.end());
        program.insert(program.end(), {statement, "T = 1", "Goto Done", "Expired:", "T = 2", "Done:"});
        program.insert(program.end(), TimedExtra.begin(), TimedExtra.end());
        const sim24::Pin pin{'B', 3};
        switch (receiver.Source) {
        case TTimedSource::Program: Prepare = Feed_Reserve(bytes); break;
        case TTimedSource::Uart:
            Prepare = [bytes, n = receiver.Uart](sim24::Machine& m) {
                m.uart_attach(n, static_cast<uint16_t>(m.symbol("u" + std::to_string(n) + "sta")));
                for (const char c : bytes) m.uart_receive(n, static_cast<uint8_t>(c), 0);
            };
            break;
        case TTimedSource::RsinPin:
            Script.clear();
            Script_Frames(Script, pin, bytes, false, 16 * 104, 60'000);
            Prepare = [this](sim24::Machine& m) { m.attach(Script); };
            break;
        }
        return Run_Basic(program, 40'000'000);
    }
    sim24::LevelScript Script;             // the frames on the Rsin pin
    std::vector<std::string> TimedExtra;   // lines after the statement's end
};

// A complete number goes on to the next item and the statement ends normally;
// the timeout label is taken when the bytes stop, before or inside a number,
// and the number cut short is not stored.
TEST_F(TimedNumberInput, EveryNumberItemThroughEveryReceiverWithATimeout)
{
    for (const TTimedReceiver& receiver : TimedReceivers) {
        SCOPED_TRACE(receiver.Statement);
        const std::string statement = With_Items(receiver.Statement, TimedNumberItems);
        TBasicResult r = Receive(receiver, statement, TimedNumberText);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("T"), 1);
        EXPECT_EQ(r.Word("N1"), 1234);
        EXPECT_EQ(r.Word("N2"), 0xBEEF);
        EXPECT_EQ(r.Word("N3"), 11);
        EXPECT_EQ(r.Word("SW"), static_cast<uint16_t>(-321));
        EXPECT_EQ(r.Word("N4"), 987);
        EXPECT_EQ(r.Byte("B1"), 0x65);
        EXPECT_EQ(r.Word("N5"), 13);
        EXPECT_EQ(r.Dword("D1"), 4000000000u);
        EXPECT_EQ(r.Dword("D2"), 0xDEADBEEFu);
        EXPECT_EQ(r.Dword("D3"), 0xF0F0Fu);
        EXPECT_EQ(r.Dword("SD"), static_cast<uint32_t>(-123456));
        EXPECT_EQ(r.Dword("D4"), 0x12345678u);
        EXPECT_EQ(r.Dword("FL"), Bits_Of_Float(-7.0f));

        // The bytes stop inside the second number: the first is kept.
        r = Receive(receiver, statement, "1234,BE");
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("T"), 2);
        EXPECT_EQ(r.Word("N1"), 1234);
        EXPECT_EQ(r.Word("N2"), 0);

        // Nothing comes: each kind of reader gives up before its first digit.
        for (const char* item : {"Dec N1", "Hex2 B1", "Bin N3", "Dec D1", "Hex8 D4", "Bin D3"}) {
            r = Receive(receiver, With_Items(receiver.Statement, item), "");
            ASSERT_TRUE(r.Ran()) << item << r.Report();
            EXPECT_EQ(r.Byte("T"), 2) << item;
        }
    }
}

// Val shares the readers: a reserved input's timeout switches their carry
// tests on, and the string still reads to its end.
TEST_F(TimedNumberInput, ValBesideAReservedInputWithATimeout)
{
    std::vector<std::string> lines = {"Dim S As String * 12", "Dim VD As Dword", "Dim VH As Dword", "Dim VN As Dword",
                                      "S = \"-2500\"", "VD = Val(S, Dec)", "S = \"x1F\"", "VH = Val(S, Hex)",
                                      "S = \"none\"", "VN = Val(S, Bin)"};
    const TTimedReceiver receiver = {"InReserve1 {100, Expired}, Dec N1", "24FJ64GA002", TTimedSource::Program, 0};
    TimedExtra = lines;
    const TBasicResult r = Receive(receiver, receiver.Statement, "77,");
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_NE(TBasicResult::Lower(r.Program).find("bra nc,in__bnf32exit"), std::string::npos);
    EXPECT_EQ(r.Word("N1"), 77);
    EXPECT_EQ(r.Byte("T"), 1);
    EXPECT_EQ(r.Dword("VD"), static_cast<uint32_t>(-2500));
    EXPECT_EQ(r.Dword("VH"), 0x1Fu);
    EXPECT_EQ(r.Dword("VN"), 0u);
}

// Without a timeout the readers test no carry.
TEST_F(TimedNumberInput, ReadersWithoutATimeoutTestNoCarry)
{
    const TTimedReceiver plain[] = {
        {"InReserve1 {items}", "24FJ64GA002", TTimedSource::Program, 0},
        {"InReserve4 {items}", "24FJ64GA002", TTimedSource::Program, 0},
        {"Serin PORTB.0, 84, [{items}]", "24FJ64GA002", TTimedSource::Program, 0},
        {"Hrsin {items}", "24FJ64GA002", TTimedSource::Uart, 1},
    };
    for (const TTimedReceiver& receiver : plain) {
        SCOPED_TRACE(receiver.Statement);
        const TBasicResult r = Receive(receiver, With_Items(receiver.Statement, TimedNumberItems), TimedNumberText);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("T"), 1);
        EXPECT_EQ(r.Dword("SD"), static_cast<uint32_t>(-123456));
        const std::string text = TBasicResult::Lower(r.Program);
        EXPECT_EQ(text.find("bra nc,in__bnfexit"), std::string::npos);
        EXPECT_EQ(text.find("bra nc,in__bnf32exit"), std::string::npos);
    }
}

// Receivers without a timeout in a program that also holds one with a
// timeout: the readers test the carry then, yet a number from an untimed
// receiver is read to its end, whatever carry the receiver leaves. The
// program's own reserved inputs leave it clear, as a routine of the program
// may; the library's Serin and Rsin take frames on their pins.
const std::vector<std::string> CarryClearSources = {
    "Dim InBuf[40] As Byte", "Dim InN As Word", "Dim InLen As Word", "InN = 0", "Goto Begin", "Asm",
    "__reserved__in3__to:", "    bclr sr, #0", "    return",
    "__reserved__in2:", "__reserved__in4:", "    push w1", "    push w2", "    mov #InBuf, w2", "    mov InN, w1",
    "    add w1, w2, w2", "    mov.b [w2], w0", "    inc InN", "    pop w2", "    pop w1", "    bclr sr, #0",
    "    return", "EndAsm", "Begin:",
};

TEST_F(TimedNumberInput, UntimedReceiversBesideATimedOne)
{
    enum class TFeed : uint8_t { Program, Uart, SerinPin, RsinPin };
    const struct {
        const char* Untimed;   // the items' place is marked by {items}
        TFeed Feed;
        const char* Timed;     // never reached; it only puts a timeout in the program
        int Baud;              // of Rsin; its bit time at 658 baud ends in the delay routine
    } cases[] = {
        {"InReserve2 {items}", TFeed::Program, "InReserve3 {100, Expired}, Dec N5", 9600},
        {"InReserve4 {items}", TFeed::Program, "Hrsin {20, Expired}, Dec N5", 9600},
        {"InReserve2 {items}", TFeed::Program, "Serin PORTB.5, 84, 100, Expired, [Dec N5]", 9600},
        {"Hrsin {items}", TFeed::Uart, "InReserve3 {100, Expired}, Dec N5", 9600},
        {"Serin PORTB.0, 84, [{items}]", TFeed::SerinPin, "InReserve3 {100, Expired}, Dec N5", 9600},
        {"Serin PORTB.0\\PORTB.1, 84, [{items}]", TFeed::SerinPin, "Hrsin {20, Expired}, Dec N5", 9600},
        {"Rsin {items}", TFeed::RsinPin, "InReserve3 {100, Expired}, Dec N5", 9600},
        {"Rsin {items}", TFeed::RsinPin, "InReserve3 {100, Expired}, Dec N5", 658},
    };
    const std::string text = "1234,DEADBEEF,1011,-123456\r";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Untimed) + " beside " + c.Timed + " at " + std::to_string(c.Baud));
        std::vector<std::string> program = {"Declare XTAL = 32", "Declare RSIN_PIN = PORTB.3", "Declare RSIN_MODE = 0",
                                            "Declare SERIAL_BAUD = " + std::to_string(c.Baud)};
        program.insert(program.end(), CarryClearSources.begin(), CarryClearSources.end());
        program.insert(program.end(), TimedNumberDeclarations.begin(), TimedNumberDeclarations.end());
        program.insert(program.end(), {With_Items(c.Untimed, "Dec N1, Hex D2, Bin N3, Dec SD"), "T = 1", "Goto Done",
                                       "Expired:", "T = 2", c.Timed, "Done:"});
        switch (c.Feed) {
        case TFeed::Program: Prepare = Feed_Reserve(text); break;
        case TFeed::Uart: Prepare = Feed_Uart(text); break;
        case TFeed::SerinPin:
        case TFeed::RsinPin:
            // 32 MHz: 16 cycles a microsecond; Serin's mode 84 is a bit of 104.
            Script.clear();
            Script_Frames(Script, {'B', c.Feed == TFeed::SerinPin ? 0 : 3}, text, false,
                          16 * static_cast<uint64_t>(c.Feed == TFeed::SerinPin ? 104 : 1000000 / c.Baud), 60'000);
            Prepare = [this](sim24::Machine& m) { m.attach(Script); };
            break;
        }
        const TBasicResult r = Run_Basic(program, 40'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_NE(TBasicResult::Lower(r.Program).find("bra nc,in__bnfexit"), std::string::npos);
        EXPECT_EQ(r.Byte("T"), 1);
        EXPECT_EQ(r.Word("N1"), 1234);
        EXPECT_EQ(r.Dword("D2"), 0xDEADBEEFu);
        EXPECT_EQ(r.Word("N3"), 11);
        EXPECT_EQ(r.Dword("SD"), static_cast<uint32_t>(-123456));
    }
}

// Inkey: the key's number into each destination type, also in an expression.
// Mended: a receiving function into a byte element received two bytes (the
// element's value was staged as a word) and stored the first, so the next
// function or item missed a byte. Each element now receives the bytes of its
// own width, by constant, variable, expression and register index.
TEST_F(SerialInput, ReceivingFunctionsIntoElementsTakeTheElementsWidth)
{
    Prepare = [](sim24::Machine& m) {
        Feed_Uart("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB")(m);
        const auto base = static_cast<uint16_t>(m.symbol("inbuf"));
        const std::string reserved = "\xC1\xC2\xC3";
        for (size_t i = 0; i < reserved.size(); ++i) m.write8(static_cast<uint16_t>(base + i), static_cast<uint8_t>(reserved[i]));
        m.write8(static_cast<uint16_t>(m.symbol("inlen")), 3);
    };
    std::vector<std::string> program = ReserveRoutine;
    program.insert(program.end(), {"Dim BA[6] As Byte", "Dim WA[3] As Word", "Dim DA[2] As Dword", "Dim I As Byte = 1",
                                   "WREG8 = 4", "BA[0] = HRsin", "BA[I] = HRsin", "BA[I + 1] = HRsin",
                                   "BA[WREG8] = HRsin", "WA[I] = HRsin", "DA[I] = HRsin", "BA[5] = HRsin",
                                   "BA[3] = InReserve1", "WA[0] = InReserve1"});
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(Read_At(r, "BA", 0, 1), 0x11u);
    EXPECT_EQ(Read_At(r, "BA", 1, 1), 0x22u);
    EXPECT_EQ(Read_At(r, "BA", 2, 1), 0x33u);
    EXPECT_EQ(Read_At(r, "BA", 4, 1), 0x44u);
    EXPECT_EQ(Read_At(r, "WA", 2, 2), 0x6655u);
    EXPECT_EQ(Read_At(r, "DA", 4, 4), 0xAA998877u);
    EXPECT_EQ(Read_At(r, "BA", 5, 1), 0xBBu);
    EXPECT_EQ(Read_At(r, "BA", 3, 1), 0xC1u);
    EXPECT_EQ(Read_At(r, "WA", 0, 2), 0xC3C2u);
}

TEST_F(SerialInput, InkeyAsAFunction)
{
    sim24::Keypad keypad('B');
    for (const int key : {9, 16}) {
        keypad.release_all();
        if (key < 16) keypad.press(key);
        Prepare = [&](sim24::Machine& m) {
            m.attach(keypad);
            m.set_input_levels('B', 0xFFFF);
        };
        const TBasicResult r = Run_Basic({"Declare KEYPAD_PORT = PORTB", "Dim B As Byte", "Dim F As Float",
                                          "Dim W As Word", "B = Inkey", "F = Inkey", "W = Inkey + 100"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Byte("B"), key);
        EXPECT_EQ(r.Dword("F"), Bits_Of_Float(static_cast<float>(key)));
        EXPECT_EQ(r.Word("W"), key + 100);
    }
}

// The hex readers take a to f as A to F, in any mix of cases, from the UART
// and in Val; other characters around the letters still end or precede the
// number.
class HexLetterRun : public OnEachFamily<SerialInput> {};
INSTANTIATE_TEST_SUITE_P(Families, HexLetterRun, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         Family_Device_Name);

TEST_P(HexLetterRun, LowerCaseDigitsInEveryHexReader)
{
    struct THexCase {
        const char* Type;
        const char* Item;   // a received item, or a Val source text
        const char* Input;  // the bytes received for an item
        uint32_t Expected;
    };
    const THexCase cases[] = {
        {"Word", "Hex", "beef\r", 0xBEEF},      {"Word", "Hex", "BEEF\r", 0xBEEF},
        {"Word", "Hex4", "c0dE", 0xC0DE},       {"Byte", "Hex2", "fa", 0xFA},
        {"Dword", "Hex", "cafeF00d\r", 0xCAFEF00Du}, {"Word", "Hex", "g`@:1aG", 0x1A},
        {"Word", "Hex", "-ff\r", 0xFF01},       {"Dword", "Val", "deadbeef", 0xDEADBEEFu},
        {"Dword", "Val", "x7fZ", 0x7F},         {"Dword", "Val", "{|}aB\xE1", 0xAB},
        {"Word", "Val", "AbCd", 0xABCD},
    };
    std::vector<std::string> program = {"Dim S As String * 12"};
    std::string items, bytes;
    std::vector<std::string> vals;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const THexCase& c = cases[i];
        const std::string name = "H" + std::to_string(i);
        program.push_back("Dim " + name + " As " + c.Type);
        if (std::string(c.Item) == "Val") {
            vals.push_back(std::string("S = \"") + c.Input + "\"");
            vals.push_back(name + " = Val(S, Hex)");
            continue;
        }
        items += (items.empty() ? "" : ", ") + std::string(c.Item) + " " + name;
        bytes += c.Input;
    }
    program.push_back("Hserin [" + items + "]");
    program.insert(program.end(), vals.begin(), vals.end());
    Prepare = Feed_Uart(bytes);
    const TBasicResult r = Run_Basic(program, 5'000'000);
    Prepare = nullptr;
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "H" + std::to_string(i);
        const std::string type = cases[i].Type;
        const uint32_t got = type == "Dword" ? r.Dword(name) : type == "Word" ? r.Word(name) : r.Byte(name);
        EXPECT_EQ(got, cases[i].Expected) << cases[i].Item << " \"" << cases[i].Input << "\"";
    }
}

} // namespace
