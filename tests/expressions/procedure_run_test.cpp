// Programs with procedures, Gosub and interrupt handlers compiled through the
// four passes and run in the simulator.
#include <cstdio>
#include <fstream>

#include <unistd.h>

#include "platform/process.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ProcedureRun : public BasicRun {};

TEST_F(ProcedureRun, ParametersAndResultsAcrossTheirWrap)
{
    const TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim B2 As Byte", "Dim W As Word", "Dim WA As Word", "Dim D As Dword", "Dim D2 As Dword",
        "Dim D3 As Dword", "Dim S As Word",
        "Proc IncB(X As Byte), Byte", "  IncB_Result = X + 1", "EndProc",
        "Proc IncW(X As Word), Word", "  IncW_Result = X + 1", "EndProc",
        "Proc IncD(X As Dword), Dword", "  IncD_Result = X + 1", "EndProc",
        "Proc SetS(Value As Word)", "  S = Value", "EndProc",
        "B = IncB(255)", "B2 = IncB(254)", "W = IncW(65535)", "WA = IncW(255)", "D = IncD(65535)",
        "D2 = IncD(4294967295)", "D3 = IncW(65535)", "SetS(4660)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0);
    EXPECT_EQ(r.Byte("B2"), 255);
    EXPECT_EQ(r.Word("W"), 0);
    EXPECT_EQ(r.Word("WA"), 256);
    EXPECT_EQ(r.Dword("D"), 65536u);
    EXPECT_EQ(r.Dword("D2"), 0u);
    EXPECT_EQ(r.Dword("D3"), 0u);   // a word result, widened after its wrap
    EXPECT_EQ(r.Word("S"), 4660);
}

// A nested call in a later argument runs after the earlier arguments were
// loaded: they are kept on the stack while it runs, so they keep their value.
TEST_F(ProcedureRun, NestedCalls)
{
    const TBasicResult r = Run_Basic({
        "Dim Tot As Word", "Dim W As Word", "Dim WA As Word", "Dim WC As Word", "Dim B As Byte",
        "Proc AddUp(A As Word, B As Word), Word", "  AddUp_Result = A + B", "EndProc",
        "Proc Mix(A As Byte, B As Dword, C As Word), Word", "  Mix_Result = A + B + C", "EndProc",
        "Tot = 10", "W = AddUp(Tot, AddUp(1, 2))", "WA = AddUp(AddUp(1, 2), 4)",
        "B = 7", "WC = Mix(B, 70000, Mix(1, 2, AddUp(3, 4)))",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 13);
    EXPECT_EQ(r.Word("WA"), 7);
    EXPECT_EQ(r.Word("WC"), (7 + 70000 + 1 + 2 + 7) & 0xFFFF);
}

// An argument that begins with a call and goes on with an operator is an
// expression; a call inside an argument's expression, or a nested call
// that may reach the outer procedure, leaves the arguments loaded before it
// (Strings among them) as they were. A procedure that runs again through
// another one before it returns (mutual recursion) finds its parameters,
// locals and result as it left them.
TEST_F(ProcedureRun, NestedArgumentsAndRecursion)
{
    const TBasicResult r = Run_Basic({
        "Declare Stack_Size 300",
        "Dim R[8] As Word", "Dim Rf As Dword", "Dim S1 As String * 8", "Dim S2 As String * 8",
        "Dim S3 As String * 8", "Dim Sx As String * 20", "Dim Sy As String * 20", "Dim Rv As String * 10",
        "Proc Fp(X As Word, Y As Word), Word", "  Result = X * 100 + Y", "EndProc",
        "Proc FB(X As Byte), Byte", "  Result = X", "EndProc",
        "Proc Cat(A As String * 8, B As String * 8), String * 16", "  Result = A + B", "EndProc",
        "Proc Fs(N As Word), Word", "  If N = 0 Then", "    Result = 0", "  Else",
        "    Result = N + Gs(N - 1)", "  EndIf", "EndProc",
        "Proc Gs(N As Word), Word", "  Result = Fs(N)", "EndProc",
        "Proc Fib(N As Word), Dword", "  Dim T As Dword", "  If N < 2 Then", "    Result = N", "  Else",
        "    T = Fib2(N - 1)", "    Result = T + Fib2(N - 2)", "  EndIf", "EndProc",
        "Proc Fib2(N As Word), Dword", "  Result = Fib(N)", "EndProc",
        "Proc Cnt(N As Byte, Flag As Bit), Word", "  Dim Loc[3] As Byte", "  Loc[1] = N", "  If N = 0 Then",
        "    Result = 0", "  Else", "    Result = Cnt2(N - 1, ~Flag) + Loc[1] + Flag", "  EndIf", "EndProc",
        "Proc Cnt2(N As Byte, Flag As Bit), Word", "  Result = Cnt(N, Flag)", "EndProc",
        "Proc Rev(S As String * 10), String * 10", "  Dim Tl As String * 10", "  If Len(S) <= 1 Then",
        "    Result = S", "  Else", "    Tl = Mid$(S, 2, 9)", "    Result = Rev2(Tl) + Left$(S, 1)", "  EndIf",
        "EndProc",
        "Proc Rev2(S As String * 10), String * 10", "  Result = Rev(S)", "EndProc",
        "S1 = \"ab\"", "S2 = \"cd\"", "S3 = \"ef\"",
        "R[0] = Fp(1, 1 + Fp(2, 3))", "R[1] = Fp(FB(7) * 3, 5)", "R[2] = Fp(FB(7) + FB(8), 1)",
        "R[3] = Fp(1, Fp(2, 3) - 1)", "R[4] = 1 + Fp(FB(2) * 2, 3)",
        "Sx = Cat(S1, Cat(S2, S3))", "Sy = Cat(Cat(S1, S2), S3)",
        "R[5] = Fs(3)", "Rf = Fib(10)", "R[6] = Cnt(4, 1)", "Rv = Rev(\"abcde\")",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint16_t expected[] = {304, 2105, 1501, 302, 404, 6, 12};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(r.Element("R", i, 2), expected[i]) << "R[" << i << "]";
    EXPECT_EQ(r.Text("Sx"), "abcdef");
    EXPECT_EQ(r.Text("Sy"), "abcdef");
    EXPECT_EQ(r.Dword("Rf"), 55u);
    EXPECT_EQ(r.Text("Rv"), "edcba");
}

// A procedure's result that a statement reads after a later call of the
// same procedure (or of one that calls it) has made keeps its value: the
// left operand of a comparison, a Select's selector beside a Case that
// calls, an element's index beside the value stored. An index that begins
// with a call and goes on with an operator is computed whole.
TEST_F(ProcedureRun, ResultsReadAfterALaterCall)
{
    const TBasicResult r = Run_Basic({
        "Dim C[12] As Byte", "Dim A[10] As Word", "Dim B[10] As Byte", "Dim V[4] As Word", "Dim Xw As Word",
        "Proc FW(X As Word), Word", "  Result = X * 2", "EndProc",
        "Proc GW(X As Word), Word", "  Result = FW(X) + 1", "EndProc",
        "Proc FS(X As SWord), SWord", "  Result = 0 - X", "EndProc",
        "If FW(2) > FW(1) Then C[0] = 1",
        "If FW(2) > GW(1) Then C[1] = 1",
        "If FS(5) < FS(-5) Then C[2] = 1",
        "If FW(1) <> FW(2) Then C[3] = 1",
        "If FW(1) = FW(2) Then C[4] = 1",
        "While FW(Xw) < FW(3)", "  Inc Xw", "Wend", "C[5] = Xw",
        "Select FW(3)", "  Case FW(4)", "    C[6] = 1", "  Case 6", "    C[6] = 2", "  Case Else", "    C[6] = 3",
        "EndSelect",
        "Select GW(2)", "  Case GW(1)", "    C[7] = 1", "  Case 5", "    C[7] = 2", "EndSelect",
        "A[FW(1)] = FW(3)", "A[3] = 7", "A[4] = 9",
        "V[0] = A[FW(1) + 1] + A[FW(2)]", "V[1] = A[FW(1) + 1]",
        "A[FW(3) + 1] = 77", "B[FW(1) + 1] = 78", "V[2] = A[7]", "V[3] = B[3]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const uint8_t flags[] = {1, 1, 1, 1, 0, 3, 2, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Element("C", i, 1), flags[i]) << "C[" << i << "]";
    EXPECT_EQ(r.Element("A", 2, 2), 6u);
    const uint16_t values[] = {16, 7, 77, 78};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Element("V", i, 2), values[i]) << "V[" << i << "]";
}

TEST_F(ProcedureRun, LocalVariablesLabelsAndGosubChains)
{
    const TBasicResult r = Run_Basic({
        "Dim Trace As Word", "Dim W As Word", "Dim WA As Word", "Dim Acc As Word",
        "Proc Twice(V As Word), Word", "  Dim Acc As Word", "  Acc = V", "  Gosub Dbl", "  Twice_Result = Acc",
        "  Return", "Dbl:", "  Acc = Acc + Acc", "  Return", "EndProc",
        "Proc Inner(), Word", "  Gosub Stepper", "  Inner_Result = Trace", "  Return", "Stepper:",
        "  Trace = Trace * 10", "  Trace = Trace + 2", "  Return", "EndProc",
        "Acc = 5", "Trace = 1", "Gosub Outer", "WA = Twice(21)", "Gosub Dbl", "End",
        "Outer:", "  Trace = Trace * 10", "  Trace = Trace + 1", "  W = Inner()", "  Return",
        "Dbl:", "  Acc = Acc + 1", "  Return",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("Trace"), 112);
    EXPECT_EQ(r.Word("W"), 112);
    EXPECT_EQ(r.Word("WA"), 42);
    EXPECT_EQ(r.Word("Acc"), 6);   // the global Acc and Dbl, not the procedure's own
}

TEST_F(ProcedureRun, ByReferenceParametersHoldTheAddress)
{
    const TBasicResult r = Run_Basic({
        "Dim Target As Word", "Dim W As Word", "Dim WA As Word", "Dim D As Dword",
        "Proc Addr(ByRef P As Word), Word", "  Addr_Result = P", "EndProc",
        "Proc Outer(ByRef Q As Word), Word", "  Outer_Result = Addr(Q)", "EndProc",
        "Proc DAddr(ByRef P As Dword), Dword", "  DAddr_Result = P", "EndProc",
        "W = Addr(Target)", "WA = Outer(Target)", "D = DAddr(Target)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto address = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("TARGET")));
    EXPECT_EQ(r.Word("W"), address);
    EXPECT_EQ(r.Word("WA"), address);
    EXPECT_EQ(r.Dword("D"), address);
}

// A whole array is copied by the parameter's length, and by no more than the
// argument holds: the bytes behind a shorter argument are not read.
TEST_F(ProcedureRun, ArrayArgumentsShorterEqualAndLongerThanTheParameter)
{
    TBasicResult r = Run_Basic({
        "Dim Short[2] As Byte", "Dim Equal[4] As Byte", "Dim Long[6] As Word",
        "Proc TakeS(A[4] As Byte)", "EndProc", "Proc TakeE(A[4] As Byte)", "EndProc",
        "Proc TakeL(A[4] As Word)", "EndProc",
        "TakeS(Short)", "TakeE(Equal)", "TakeL(Long)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine& m = *r.Machine;
    m.reset();
    const auto at = [&](const char* name) { return static_cast<uint16_t>(m.symbol(name)); };
    for (uint16_t k = 0; k < 2; ++k) m.write8(static_cast<uint16_t>(at("short") + k), static_cast<uint8_t>(0x11 + k));
    for (uint16_t k = 0; k < 4; ++k) m.write8(static_cast<uint16_t>(at("equal") + k), static_cast<uint8_t>(0x21 + k));
    for (uint16_t k = 0; k < 6; ++k) m.write16(static_cast<uint16_t>(at("long") + 2 * k), static_cast<uint16_t>(0x3100 + k));
    // What lies behind the short array must not reach the parameter.
    const auto behind = static_cast<uint16_t>(at("short") + 2);
    for (uint16_t k = 0; k < 2; ++k)
        if (m.read8(static_cast<uint16_t>(behind + k)) == 0) m.write8(static_cast<uint16_t>(behind + k), 0xEE);
    m.run();
    ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
    const uint16_t takes = at("takes__a");
    EXPECT_EQ(m.read8(takes), 0x11);
    EXPECT_EQ(m.read8(static_cast<uint16_t>(takes + 1)), 0x12);
    if (behind != takes + 2) {
        EXPECT_EQ(m.read8(static_cast<uint16_t>(takes + 2)), 0);
        EXPECT_EQ(m.read8(static_cast<uint16_t>(takes + 3)), 0);
    }
    for (uint16_t k = 0; k < 4; ++k) EXPECT_EQ(m.read8(static_cast<uint16_t>(at("takee__a") + k)), 0x21 + k);
    for (uint16_t k = 0; k < 4; ++k) EXPECT_EQ(m.read16(static_cast<uint16_t>(at("takel__a") + 2 * k)), 0x3100 + k);
    // The word behind the parameter is not written.
    EXPECT_EQ(m.word("takel__a") , 0x3100);
}


// A full handler entered as by an interrupt: everything that it saves comes
// back as it was, and the stack pointer with it.
TEST_F(ProcedureRun, AFullHandlerLeavesTheInterruptedStateUnchanged)
{
    const TBasicResult r = Run_Basic({
        "Dim W As Word", "Dim WA As Word", "Dim D As Dword", "Dim D2 As Dword", "Dim D3 As Dword",
        "Isr 11", "  W = WA * 3 + 7", "  D = D2 / D3 + D2 // D3", "EndIsr",
        "WA = 5",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine& m = *r.Machine;
    m.set_dword(r.Symbol("D2"), 1000001);
    m.set_dword(r.Symbol("D3"), 7);
    const char* const saved[] = {"tq7", "tq7hh", "tq8", "tq8hh", "psvpag", "rcount", "corcon"};
    std::vector<uint16_t> before;
    for (const char* name : saved) {
        m.set_word(name, static_cast<uint16_t>(0x1230 + before.size()));
        before.push_back(m.word(name));
    }
    for (int n = 0; n <= 14; ++n) m.set_w(n, static_cast<uint16_t>(0xA000 + 0x111 * n));
    const uint16_t stack = m.w(15);
    m.call("__t1interrupt");
    ASSERT_EQ(m.result().reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(r.Word("W"), 5 * 3 + 7);
    EXPECT_EQ(r.Dword("D"), 1000001u / 7u + 1000001u % 7u);
    for (int n = 0; n <= 14; ++n) EXPECT_EQ(m.w(n), 0xA000 + 0x111 * n) << "W" << n;
    EXPECT_EQ(m.w(15), stack);
    for (size_t k = 0; k < std::size(saved); ++k) EXPECT_EQ(m.word(saved[k]), before[k]) << saved[k];
    // The program's own handler of vector 4 replaces the library's trap.
    const TBasicResult trap = Run_Basic({"Isr 4", "EndIsr"});
    ASSERT_TRUE(trap.Ran()) << trap.Report();
    EXPECT_EQ(std::count_if(trap.Asm.begin(), trap.Asm.end(),
                            [](const std::string& line) { return TBasicResult::Lower(line) == "__matherror:"; }),
              1);
}


// A String parameter takes at most its capacity and always ends with its
// terminator; a shorter argument is copied with its own.
TEST_F(ProcedureRun, StringArgumentsShorterEqualAndLongerThanTheParameter)
{
    TBasicResult r = Run_Basic({
        "Dim Src As String * 10", "Dim Bytes[3] As Byte",
        "Proc TakeS(Txt As String * 4)", "EndProc", "Proc TakeB(Arr[3] As Byte)", "EndProc",
        "TakeS(Src)", "TakeB(Src)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine& m = *r.Machine;
    for (const std::string text : {"ab", "abcd", "abcdefgh"}) {
        m.reset();
        const auto src = static_cast<uint16_t>(m.symbol("src"));
        for (size_t k = 0; k <= text.size(); ++k)
            m.write8(static_cast<uint16_t>(src + k), k < text.size() ? static_cast<uint8_t>(text[k]) : 0);
        const auto param = static_cast<uint16_t>(m.symbol("takes_txt"));
        // Old characters in the parameter, for the terminator to cover.
        for (uint16_t k = 0; k < 5; ++k) m.write8(static_cast<uint16_t>(param + k), 'x');
        m.run();
        ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
        EXPECT_EQ(m.string("takes_txt", 5), text.substr(0, 4)) << text;
        EXPECT_EQ(m.read8(static_cast<uint16_t>(param + std::min<size_t>(text.size(), 4))), 0) << text;
        const auto arr = static_cast<uint16_t>(m.symbol("takeb_arr"));
        for (uint16_t k = 0; k < 3; ++k)
            EXPECT_EQ(m.read8(static_cast<uint16_t>(arr + k)), k < text.size() ? text[k] : 0) << text;
    }
}

// A quoted string given to a String or byte-array parameter is copied from
// its literal (bounded as any string argument); a Word parameter gets the
// literal's address in the PSV window, which reads its characters.
TEST_F(ProcedureRun, QuotedStringArguments)
{
    const TBasicResult r = Run_Basic({
        "Dim First As Byte", "Dim Second As Byte", "Dim Got As String * 10",
        "Proc TakeS(Txt As String * 4)", "Got = Txt", "EndProc", "Proc TakeB(Arr[3] As Byte)", "EndProc",
        "Proc TakeW(Adr As Word)", "First = Ptr8(Adr)", "Adr = Adr + 1", "Second = Ptr8(Adr)", "EndProc",
        "Proc TakeF(X As Float)", "EndProc",
        "TakeS(\"Hi\")", "TakeB(\"abcdef\")", "TakeW(\"Qz\")", "TakeS(\"Longer\")",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    sim24::Machine& m = *r.Machine;
    EXPECT_EQ(m.string("got", 10), "Long");
    const auto arr = static_cast<uint16_t>(m.symbol("takeb_arr"));
    for (uint16_t k = 0; k < 3; ++k) EXPECT_EQ(m.read8(static_cast<uint16_t>(arr + k)), 'a' + k);
    EXPECT_EQ(r.Byte("First"), 'Q');
    EXPECT_EQ(r.Byte("Second"), 'z');
    EXPECT_TRUE(Run_Basic({"Proc TakeF(X As Float)", "EndProc", "TakeF(\"Hi\")"}).Messages.size() == 1u);
}

// Mended: a String parameter sized by a literal ("= \"abc\"") left the
// literal's mark behind, and the next parameter's type word, when it names
// a register, was taken as a quoted string: the argument never reached the
// register. Both ways of sizing now give the same run.
TEST_F(ProcedureRun, AParameterAfterAStringSizedByALiteral)
{
    for (const std::string sizing : {"= \"abc\"", "* 3"}) {
        const TBasicResult r = Run_Basic({
            "Dim R As Word", "Dim Got As String * 4",
            "Proc Pp(S As String " + sizing + ", X As WREG9)", "  Got = S", "  R = X", "EndProc",
            "Pp(\"xy\", 300)",
        });
        ASSERT_TRUE(r.Ran()) << sizing << "\n" << r.Report();
        EXPECT_EQ(r.Machine->string("got", 4), "xy") << sizing;
        EXPECT_EQ(r.Word("R"), 300) << sizing;
    }
}

// A data table in code memory given to an array parameter: its bytes are
// read by table reads into the parameter, W12 kept around the copy.
TEST_F(ProcedureRun, ADataTableForAnArrayParameter)
{
    const TBasicResult r = Run_Basic({
        "Dim Tbl As Code = 5, 6, 7, 8, 9", "Proc Take(Arr[4] As Byte)", "EndProc", "Take(Tbl)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto arr = static_cast<uint16_t>(r.Machine->symbol("take_arr"));
    for (uint16_t k = 0; k < 4; ++k) EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(arr + k)), 5 + k);
}


TEST_F(ProcedureRun, ResultsInsideExpressions)
{
    const TBasicResult r = Run_Basic({
        "Dim W As Word", "Dim WA As Word", "Dim D As Dword", "Dim B As Byte",
        "Proc AddUp(A As Word, B As Word), Word", "  AddUp_Result = A + B", "EndProc",
        "Proc IncD(X As Dword), Dword", "  IncD_Result = X + 1", "EndProc",
        "Proc Half(X As Byte), Byte", "  Half_Result = X / 2", "EndProc",
        "W = AddUp(1, 2) + 1", "WA = 3 * AddUp(W, 1) - AddUp(1 + 1, W)", "D = IncD(65535) + IncD(1)",
        "B = Half(200) + Half(1 + Half(40))",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 4);
    EXPECT_EQ(r.Word("WA"), 3 * 5 - 6);
    EXPECT_EQ(r.Dword("D"), 65536u + 2u);
    EXPECT_EQ(r.Byte("B"), 100 + 10);
    const TBasicResult limit = Run_Basic({"Dim W As Word", "Proc AddUp(A As Word, B As Word), Word", "EndProc",
                                          "W = AddUp(1 + W + 3, 4) + 1"});
    EXPECT_EQ(limit.Messages,
              std::vector<std::string>{"A maximum of 2 operands supported within a procedure when inside an expression"});
}

// Mended: an argument's quoted literal is text. One of a single character
// given to a String parameter was taken for the number of its code and
// loaded nothing (the parameter kept the argument before it); one that
// spelled a keyword or a procedure's name was taken for a call; one that
// began with "[" was an indirect operand; an escaped quote hid the call
// behind it from the procedure scan; and after a quoted argument, the next
// operand of the expression was taken for the literal ("[1]" refused).
TEST_F(ProcedureRun, QuotedLiteralArguments)
{
    struct TCase {
        const char* Statement;   // assigns the case's own variable, "@"
        uint16_t Value;
    };
    const TCase cases[] = {
        {"@ = Ln(\"xy\")", 2},       {"@ = Ln(\"c\")", 1},         {"@ = Ln(\"\")", 0},
        {"@ = Ln(\"LE\")", 2},       {"@ = Ln(\"TWO\")", 3},       {"@ = Ln(\"[ab\")", 3},
        {"@ = Ln(\"a\\\"b\")", 3},   {"@ = Ln(\"\\n\")", 1},       {"@ = Prs(\"ab\") + ArB[1]", 12},
        {"@ = Prs(\"abc\") + Wq0", 5},    {"@ = Prs(\"ab\") + ArB[1] * 2", 22},
        {"@ = ArB[1] + Prs(\"abc\")", 13},
        {"@ = Prs(\"a\\\"b\") + Two(1)", 5}, {"@ = Prs(\"c\") + Two(Ln(\"q\"))", 1 + 2},
    };
    std::vector<std::string> program = {
        "Dim ArB[4] As Byte", "Dim Got As String * 4", "Dim First As Byte", "Dim Second As Byte",
        "Proc Ln(T As String * 4), Byte", "  Result = Len(T)", "EndProc",
        "Proc Prs(T As String * 4), Word", "  Result = Len(T) + 0", "EndProc",
        "Proc Two(A As Word), Word", "  Result = A + 1", "EndProc",
        "Proc Echo(T As String * 4)", "  Got = T", "EndProc",
        "Proc TakeB(A[3] As Byte)", "  First = A[0]", "  Second = A[1]", "EndProc",
        "ArB[1] = 10",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "Wq" + std::to_string(i);
        program.push_back("Dim " + name + " As Word");
        std::string statement = cases[i].Statement;
        statement.replace(statement.find('@'), 1, name);
        program.push_back(statement);
    }
    program.insert(program.end(), {"Echo(\"IF\")", "Echo(\"c\")", "TakeB(\"xy\")", "TakeB(\"z\")"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r.Word("Wq" + std::to_string(i)), cases[i].Value) << cases[i].Statement;
    EXPECT_EQ(r.Machine->string("got", 4), "c");
    EXPECT_EQ(r.Byte("First"), 'z');
    EXPECT_EQ(r.Byte("Second"), 0);
}

// What the procedure calls, handler frames and string copies write is taken
// by the real assembler of the target.
TEST_F(ProcedureRun, TheRealAssemblerTakesTheProgram)
{
    const std::string assembler = std::string(OSTRA_SOURCE_DIR) + "/../shared/toolchain/bin/coff-as";
    if (access(assembler.c_str(), X_OK) != 0)
        GTEST_SKIP() << "the real assembler " << assembler << " is not there";
    const TBasicResult r = Run_Basic({
        "Dim W As Word", "Dim WA As Word", "Dim D As Dword", "Dim B As Byte", "Dim Src As String * 10",
        "Dim Tbl As Code = 5, 6, 7", "Dim Big[30] As Word",
        "Proc AddUp(A As Word, B As Word), Word", "  AddUp_Result = A + B", "EndProc",
        "Proc Bits(A As Bit, B As Float, ByRef C As Dword), Bit", "  Bits_Result = A", "EndProc",
        "Proc Take(Txt As String * 4, Arr[3] As Byte, Ws[20] As Word)", "EndProc",
        "W = AddUp(W, AddUp(1, 2)) + 1", "B = Bits(1, Bits(0, 1.5, D), D)", "Take(Src, Tbl, Big)",
        "Gosub Sub1", "Call (Sub1)",
        "Isr 11", "  D = D / W", "EndIsr", "Isr- 12, Shadow", "EndIsr", "Isr 13, Unhandled", "EndIsr",
        "End", "Sub1:", "Return",
    });
    // The float conversion's routine is not in the library yet: the
    // simulator cannot run the program, the assembler leaves it to the linker.
    ASSERT_TRUE(r.Messages.empty()) << r.Report();
    ASSERT_FALSE(r.Program.empty());
    char folder[] = "/tmp/ostra_proc_as_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string source = std::string(folder) + "/a.s";
    const std::string object = std::string(folder) + "/a.o";
    std::ofstream(source) << r.Program;
    const TProcessResult run = Run_Process({assembler, "-p24FJ64GA002", source, "-o", object});
    EXPECT_EQ(run.ExitCode, 0u) << run.Output;
    std::remove(source.c_str());
    std::remove(object.c_str());
    rmdir(folder);
}

}  // namespace
