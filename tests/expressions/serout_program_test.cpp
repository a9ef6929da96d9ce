// Serout: the head (pins, mode, pace, time-out), the routine and channel it
// chooses, the lines of its items, the bytes each item kind sends (caught by
// send routines of the program's own), the time-out jump after raw and
// formatted items, and frames on the pin from the library's routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_serial_pins.h"

using namespace exprtest;

namespace {

// The program's send routines: each byte into LogBuf at LogN, LogN counted
// up, the carry set; when LogN has reached Limit nothing is recorded and the
// carry comes back clear (a time-out). The low byte of W3 is spoilt, as the
// library's routines do.
const std::vector<std::string> SeroutRecordingRoutines = {
    "#Disable SEROUT", "Dim LogBuf[400] As Byte", "Dim LogN As Word", "Dim Limit As Word", "LogN = 0",
    "Limit = 1000", "Goto Begin", "Asm", "__serout_:", "__serout_flow_:", "__serout_flow_timeout_:",
    "    push w1", "    push w2", "    mov.b #0xA5, w3", "    mov LogN, w1", "    mov Limit, w2",
    "    cp w1, w2", "    bra z, 1f", "    mov #LogBuf, w2", "    add w1, w2, w2", "    mov.b w0, [w2]",
    "    inc LogN", "    pop w2", "    pop w1", "    bset sr, #0", "    return", "1:", "    pop w2",
    "    pop w1", "    bclr sr, #0", "    return", "EndAsm", "Begin:",
};

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (const int b : list) s += static_cast<char>(b);
    return s;
}

class Serout : public BasicRun {
protected:
    TBasicResult Run_Recorded(const std::vector<std::string>& lines, std::string& sent)
    {
        return Run_Logged(SeroutRecordingRoutines, lines, sent);
    }
    TLineList Lines(const std::vector<std::string>& lines) { return Lower_Lines(lines); }
    // The program run with PORTB.3 logged: the true-mode frames on it at the
    // mode 84's bit time at XTAL 32 (1664 cycles), each with its stop bit.
    std::string Frames_On_The_Pin(const std::vector<std::string>& lines, uint64_t steps)
    {
        sim24::SerialFormat f;
        f.bit_cycles = 104 * 16;
        sim24::PinLog log({sim24::Pin{'B', 3}});
        Prepare = [&](sim24::Machine& m) { m.attach(log); };
        const TBasicResult r = Run_Basic(lines, steps);
        Prepare = nullptr;
        EXPECT_TRUE(r.Ran()) << r.Report();
        std::string got;
        for (const sim24::SerialFrame& fr : sim24::decode_serial(log.of({'B', 3}), f)) {
            got += static_cast<char>(fr.value);
            EXPECT_TRUE(fr.stop_ok);
        }
        return got;
    }
};

const std::vector<std::string> EveryKind = {
    "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim Q As Double", "Dim T As Bit",
    "Dim A[4] As Byte", "Dim WA[3] As Word", "Dim DA[2] As Dword", "Dim S As String * 10", "Dim P As Byte",
    "B = 7", "W = 0x1234", "D = 0x89ABCDEF", "F = 1.5", "Q = 2.0", "T = 1", "A[0] = 10", "A[1] = 11", "A[2] = 99",
    "A[3] = 13", "WA[1] = 0x5678", "DA[1] = 0x01020304", "S = \"xyz\"", "P = 0",
};

// Each item kind, alone in its statement, and the bytes it sends.
TEST_F(Serout, EveryItemKindSendsItsBytes)
{
    struct TCase {
        const char* Items;
        std::string Expected;
    };
    const TCase cases[] = {
        {"65, 300, 70000", Bytes({65, 44, 1, 0x70, 0x11, 0x01, 0x00})},
        {"-1, ~0, -256", Bytes({255, 255, 0, 255})},
        {"1.5", Bytes({0x00, 0x00, 0xC0, 0x3F})},
        {"B, W, D", Bytes({7, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89})},
        {"F", Bytes({0x00, 0x00, 0xC0, 0x3F})},
        {"Q", Bytes({0, 0, 0, 0, 0, 0, 0, 0x40})},
        {"T", Bytes({1})},
        {"A[2], WA[1], DA[1]", Bytes({99, 0x78, 0x56, 4, 3, 2, 1})},
        {"S", "xyz"},
        {"\"Hello\"", "Hello"},
        {"\"AA\"", "AA"},
        {"\"Hello World\"", "Hello World"},
        {"W + 1", Bytes({0x35, 0x12})},
        {"D + 1", Bytes({0xF0, 0xCD, 0xAB, 0x89})},
        {"F * 2", Bytes({0x00, 0x00, 0x40, 0x40})},
        {"2 + 3", Bytes({5})},
        {"Abs(W)", Bytes({0x34, 0x12})},
        {"Dec W, 32, Hex B, 32, SDec -5", "4660 7 -5"},
        {"Dec0 -F, 32, SDec0 -F, 32, Dec0 -1.5, 32, Dec0 -Q, 32, Dec0 -F * 3", "-1 -1 -1 -2 -4"},
        {"IHex2 B, IDec W, ISBin4 B", "$07#4660%0111"},
        {"@W, #B", "46607"},
        {"Rep \"*\"\\3", "***"},
        {"Str A\\3, Str A", Bytes({10, 11, 99, 10, 11, 99, 13})},
        {"Str S", "xyz"},
        {"Left$ S, 2", "xy"},
    };
    std::vector<std::string> program = EveryKind;
    std::string expected;
    for (const TCase& c : cases) {
        program.push_back(std::string("Serout PORTB.0, 84, [") + c.Items + "]");
        expected += c.Expected;
    }
    std::string sent;
    const TBasicResult r = Run_Recorded(program, sent);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(sent, expected);
    // SEROUT2 and the flow forms send the same.
    std::vector<std::string> flows = EveryKind;
    for (const TCase& c : cases) flows.push_back(std::string("Serout2 PORTB.0\\PORTB.1, 84, 5, [") + c.Items + "]");
    const TBasicResult f = Run_Recorded(flows, sent);
    ASSERT_TRUE(f.Ran()) << f.Report();
    EXPECT_EQ(sent, expected);
}

// With a time-out, the routine that gives up jumps to the label from every
// kind of item: nothing after the failing call is sent.
TEST_F(Serout, TimeOutJumpsFromEveryItemKind)
{
    const char* items[] = {"65, 300, 70000, 66", "W, D", "\"Hello\"", "\"Hello World\"", "Dec 123456",
                           "IHex4 W", "Rep \"*\"\\9", "Str A\\4", "S", "Abs(W), D", "D + 1", "Left$ S, 3",
                           "@D", "Cstr Txt"};
    for (const char* item : items) {
        std::vector<std::string> program = EveryKind;
        program.insert(program.end(), {"Limit = 3", "P = 1",
                                       std::string("Serout PORTB.0\\PORTB.1, 84, 2, 100, Tmo, [") + item + ", 88]",
                                       "P = 2", "Tmo:", "Goto Past", "Txt: Cdata \"abcdef\", 0", "Past:"});
        std::string sent;
        const TBasicResult r = Run_Recorded(program, sent);
        ASSERT_TRUE(r.Ran()) << item << r.Report();
        EXPECT_EQ(r.Byte("P"), 1) << item;
        EXPECT_EQ(sent.size(), 3u) << item;
        EXPECT_EQ(sent.find('X'), std::string::npos) << item;
    }
}

// ---- Assembler text ----------------------------------------------------------

TEST_F(Serout, TheHeadChoosesRoutineChannelPaceAndTimeOut)
{
    const TLineList plain = Lines({"Dim B As Byte", "Serout PORTB.0, 84, [B, Dec B]"});
    EXPECT_TRUE(Lines_In_Order(plain, {"clr.w tq1", "mov.b _b,wreg", "call __serout_", "mov.w #256,w0",
                                       "mov.w w0,__osm"}))
        << Lines_Text(plain);
    const TLineList flow = Lines({"Dim B As Byte", "Serout PORTB.0\\PORTB.1, 84, [Dec B]"});
    EXPECT_TRUE(Lines_In_Order(flow, {"mov.w #8192,w0", "mov.w w0,__osm", "call __out__dec8"})) << Lines_Text(flow);
    const TLineList pace = Lines({"Dim B As Byte", "Serout PORTB.0, 84, 7, [B]"});
    EXPECT_TRUE(Lines_In_Order(pace, {"mov.w #7,w0", "mov.w w0,tq1", "call __serout_"})) << Lines_Text(pace);
    // Two options: a time-out and its label, no pace.
    const TLineList timeout = Lines({"Dim B As Byte", "Serout PORTB.0\\PORTB.1, 84, 500, Tmo, [B, Dec B]", "Tmo:"});
    EXPECT_TRUE(Lines_In_Order(timeout, {"clr.w tq1", "mov.w #500,w0", "mov.w w0,tq2", "call __serout_flow_timeout_",
                                         "nop;__use__tgoto 0,status,0,tmo", "mov.w #16384,w0", "mov.w w0,__osm",
                                         "call __out__dec8", "nop;__use__tgoto 0,status,0,tmo"}))
        << Lines_Text(timeout);
    // Three: pace, time-out, label.
    const TLineList all = Lines({"Serout PORTB.0\\PORTB.1, 84, 9, 500, Tmo, [1]", "Tmo:"});
    EXPECT_TRUE(Lines_In_Order(all, {"mov.w #9,w0", "mov.w w0,tq1", "mov.w #500,w0", "mov.w w0,tq2", "mov.b #1,w0",
                                     "call __serout_flow_timeout_"}))
        << Lines_Text(all);
}

TEST_F(Serout, TheLinesOfTheItems)
{
    const TLineList l = Lines({"Dim W As Word", "Serout PORTB.0, 84, [\"ABCDE\", \"ABCDEF\", 300, W, IHex2 W, Abs(W)]"});
    EXPECT_TRUE(Lines_In_Order(l, {"mov.b #65,w0", "call __serout_", "mov.b #66,w0", "call __serout_",
                                   "mov.b #67,w0", "call __serout_", "mov.b #68,w0", "call __serout_", "mov.b #69,w0",
                                   "call __serout_", "call __code_string__out", "mov.b #44,w0", "call __serout_",
                                   "mov.b #1,w0", "call __serout_", "mov.b _w,wreg", "call __serout_", "mov.b _wh,wreg",
                                   "call __serout_", "mov.b #36,w0", "call __send__byte_", "call __out__hex16",
                                   "mov.b tq7,wreg", "call __serout_", "mov.b tq7h,wreg", "call __serout_"}))
        << Lines_Text(l);
    // Five equal characters are five loads.
    int loads = 0;
    for (const std::string& s : Lines({"Serout PORTB.0, 84, [\"AAAAA\"]"})) loads += s == "mov.b #65,w0";
    EXPECT_EQ(loads, 5);
}

TEST_F(Serout, Errors)
{
    struct TCase {
        std::vector<std::string> Program;
        const char* Message;
    };
    const TCase cases[] = {
        {{"Serout PORTB.0, 84, 100, Tmo, [1]", "Tmo:"}, "Timeout can only be used in conjunction with a Flow Control pin"},
        {{"Dim B As Byte", "Serout PORTB.0, 84, B + 1, [1]"}, "Comma missing, or command terminated incorrectly"},
        {{"Serout PORTB.0, 84, 1"}, "Comma missing, or command terminated incorrectly"},
        {{"Serout PORTB.0, 84, (1)"}, "Square opening bracket '[' missing"},
        {{"Serout PORTB.0, 84, [1, 2"}, "Square closing bracket ']' missing"},
        {{"Serout PORTB.0, 84, [1, 2,]"}, "Extra Comma found"},
        {{"Dim W As Word", "Serout PORTB.0, 84, [Str W]"}, "Must be a Byte Array or a String variable for Str"},
        {{"Dim A[4] As Byte", "Dim W As Word", "Serout PORTB.0, 84, [Str A\\W]"}, "Must be a constant value for Str length"},
        {{"Serout PORTB.0, 84, [Str]"}, "Array name is Missing"},
        {{"Serout PORTB.0\\PORTB.1, 84, 100, Nowhere, [1]"}, "Label 'Nowhere' not found"},
        {{"Serout PORTB.0, 84, [_CProc_ Nothing]"}, "Unrecognised Procedure name"},
        {{"Goto Start", "Twice Macro pVal \\ Byte", "Endm", "Start:", "Serout PORTB.0, 84, [Twice 5]"},
         "Cannot use macro call"},
        {{"Goto Start", "Twice Macro pVal \\ Byte", "Endm", "Start:", "Serout Twice, 84, [5]"}, "Cannot use macro call"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Run_Basic(c.Program);
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Program.back() << "\n" << r.Report();
    }
}

// ---- Frames on the pin -------------------------------------------------------

// Floats and doubles printed by their routines and a repeated character go
// out at the mode's rate: the float routines keep a string pointer in TQ0,
// where the send routines read their mode, and the send routines shift
// their byte out of W0, where Rep keeps its character.
TEST_F(Serout, FloatsAndRepeatsOnThePin)
{
    EXPECT_EQ(Frames_On_The_Pin({"Declare XTAL = 32", "High PORTB.3", "Dim F As Float = 2.5", "Dim Q As Double = -1.25",
                                 "Serout PORTB.3, 84, [Dec F, \"|\", Dec2 F, Dec Q, Rep \"a\"\\3, Dec1 Sqr(F), Dec3 -F]"},
                                40'000'000),
              "2.500|2.50-1.250aaa1.6-2.500");
}

// The library's routines: frames at the mode word's bit time (84 + 20 us at
// XTAL 32 is 1664 cycles), the flow pin polled until it reads low, and the
// time-out when it stays high.
TEST_F(Serout, FramesOnThePinAndTheFlowPin)
{
    sim24::SerialFormat f;
    f.bit_cycles = 104 * 16;
    EXPECT_EQ(Frames_On_The_Pin({"Declare XTAL = 32", "High PORTB.3", "Dim W As Word", "W = 0x1234",
                                 "Serout PORTB.3, 84, [65, \"Hi\", W, Dec 300, \"Hello!\"]"},
                                20'000'000),
              std::string("AHi\x34\x12") + "300Hello!");
    // Inverted (mode bit 14) with a pace of 3 ms after each byte.
    {
        sim24::PinLog log({sim24::Pin{'B', 3}});
        Prepare = [&](sim24::Machine& m) { m.attach(log); };
        const TBasicResult r = Run_Basic({"Declare XTAL = 32", "Low PORTB.3", "Serout PORTB.3, 16468, 3, [\"AB\"]"},
                                         20'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << r.Report();
        sim24::SerialFormat inverted = f;
        inverted.inverted = true;
        const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', 3}), inverted);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].value, 'A');
        EXPECT_EQ(frames[1].value, 'B');
        EXPECT_GE(frames[1].start - frames[0].start, static_cast<uint64_t>(9.5 * f.bit_cycles + 3 * 16000));
    }
    // The flow pin reads high until cycle 200000: the first frame after it;
    // held high, the time-out and nothing sent.
    struct TFlowCase {
        uint64_t Release;   // 0: never
        const char* Timeout;
        size_t Frames;
        int P;
    };
    for (const TFlowCase& c : {TFlowCase{200'000, "2000", 2, 2}, TFlowCase{0, "5", 0, 1}}) {
        sim24::PinLog log({sim24::Pin{'B', 3}});
        sim24::LevelScript flow;
        flow.set({'B', 4}, 0, true);
        if (c.Release != 0) flow.set({'B', 4}, c.Release, false);
        Prepare = [&](sim24::Machine& m) {
            m.attach(log);
            m.attach(flow);
        };
        const TBasicResult r = Run_Basic({"Declare XTAL = 32", "High PORTB.3", "Dim P As Byte", "P = 1",
                                          std::string("Serout PORTB.3\\PORTB.4, 84, ") + c.Timeout + ", Tmo, [\"OK\"]",
                                          "P = 2", "Tmo:"},
                                         20'000'000);
        Prepare = nullptr;
        ASSERT_TRUE(r.Ran()) << r.Report();
        const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of({'B', 3}), f);
        ASSERT_EQ(frames.size(), c.Frames);
        if (c.Frames == 2) {
            EXPECT_GE(frames[0].start, c.Release);
            EXPECT_EQ(frames[0].value, 'O');
            EXPECT_EQ(frames[1].value, 'K');
        }
        EXPECT_EQ(r.Byte("P"), c.P);
    }
}

} // namespace
