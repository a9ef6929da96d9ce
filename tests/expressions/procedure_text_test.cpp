// Procedures, Gosub, Call, Return and interrupt handlers compiled through the
// four passes after the procedure placing: the placed program, the lines of
// argument copies, calls and handler frames, and the errors of templates,
// calls, subroutines and handlers.
#include "compiler/commands/declare_settings.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/symbols/math_error_handler.h"
#include "compiler/symbols/procedure_placing.h"
#include "compiler/symbols/procedure_table.h"
#include "compiler/symbols/interrupt_save.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ProcedureText : public BasicRun {
protected:
    // The program after the procedure placing (the device read first).
    TLineList Placed(const std::vector<std::string>& lines)
    {
        PassTest::SetUp();
        Load(Merged_Program(lines));
        Set_Compile_Defaults();
        EXPECT_TRUE(Read_Test_Device());
        PlaceResult = Place_Procedures();
        return ProgramLines;
    }

    // The pass-4 lines of the program, placed as the driver places it;
    // statement markers left out. The variables are arranged only when asked
    // (the long arrays of some cases are larger than the device's RAM).
    TLineList Compiled(const std::vector<std::string>& lines, bool arrange = true)
    {
        PassTest::SetUp();
        std::vector<std::string> all = {"Device 24FJ64GA002"};
        all.insert(all.end(), lines.begin(), lines.end());
        Load(Merged_Program(all));
        PlaceResult = true;
        Run_Passes({.Arrange = arrange, .Settings = [this] { PlaceResult = Place_Procedures(); }});
        return Code_Lines();
    }

    // The lines from the first that equals `first` on, `count` of them.
    static TLineList From(const TLineList& lines, const std::string& first, size_t count)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == first)
                return TLineList(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                 lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + count)));
        return {};
    }

    bool PlaceResult = false;
};

const std::string Start = "[1,0]_TQ_FRF S 1," + TestProgram;

TEST_F(ProcedureText, OnlyCalledProceduresArePlacedCycleByCycleInTemplateOrder)
{
    const TLineList placed = Placed({
        "Dim W As Word",          // 0
        "Proc Alpha()",           // 1
        "  Beta()",               // 2
        "EndProc",                // 3
        "Proc Beta()",            // 4
        "  Alpha() ' and Alpha",  // 5
        "EndProc",                // 6
        "Proc Gamma()",           // 7
        "  Delta()",              // 8
        "EndProc",                // 9
        "Proc Delta()",           // 10
        "  W = 1",                // 11
        "EndProc",                // 12
        "Proc Eps()",             // 13
        "End Proc",               // 14
        "",                       // 15
        "Eps():Beta() ' Gamma()", // 16
        "Print \"Delta()\"",      // 17
    });
    ASSERT_TRUE(PlaceResult);
    EXPECT_EQ(placed, (TLineList{
                          Start,
                          "[1,0]Dim W As Word",
                          "[1,16] _CPROC_ EPS():_CPROC_ BETA() ' Gamma()",
                          "[1,17]Print \"Delta()\"",
                          "[1,1]    Stop",
                          // first cycle: the procedures the main program calls
                          "[1,4]Proc Beta()",
                          "[1,5]  _CPROC_ ALPHA() ' and Alpha",
                          "[1,6]EndProc",
                          "[1,13]Proc Eps()",
                          "[1,14]End Proc",
                          // second cycle: called by the first; Beta is not placed again
                          "[1,1]Proc Alpha()",
                          "[1,2]  _CPROC_ BETA()",
                          "[1,3]EndProc",
                          "[1,18]_TQ_FRF E 1," + TestProgram,
                      }));
    EXPECT_EQ(Get_Place_State_At(Find_Procedure_Index("GAMMA")), 0);
    EXPECT_EQ(Get_Place_State_At(Find_Procedure_Index("DELTA")), 0);
    EXPECT_EQ(Get_Place_State_At(Find_Procedure_Index("ALPHA")), 2);
    EXPECT_EQ(LineCount, placed.size());
}

TEST_F(ProcedureText, AProgramWithoutProceduresOnlyLosesItsEmptyLinesAndGainsTheStop)
{
    EXPECT_EQ(Placed({"Dim W As Word", "", "W = 2"}),
              (TLineList{Start, "[1,0]Dim W As Word", "[1,2]W = 2", "[1,1]    Stop", "[1,3]_TQ_FRF E 1," + TestProgram}));
}

TEST_F(ProcedureText, TheTemplateRecord)
{
    // The pre-scan knows the device's registers, not yet the program's variables.
    Placed({"Proc Mixed(ByRef A As Word, B As Word, S As String * 20, T As String = \"hello\", "
            "Q[7] As SWord, F As Float, D As WREG4), SDword",
            "EndProc", "Proc Pair(A As Byte), WREG3", "EndProc", "Proc Arr(), [12] As Byte", "EndProc",
            "Proc RefS(), ByRef String * 4", "EndProc"});
    ASSERT_TRUE(PlaceResult) << testing::PrintToString(Messages());
    const TProcParam p = Get_Param_List("MIXED");
    ASSERT_EQ(p.ParamCount, 7);
    EXPECT_EQ(p.ParamNames[0], "MIXED__A");   // a one-letter name keyed as the body looks it up
    EXPECT_EQ(p.ParamByRef[0], 1);
    EXPECT_EQ(p.ParamByRef[1], 0);
    EXPECT_EQ(p.ParamLengths[2], 21);
    EXPECT_EQ(p.ParamTypes[2], tcString);
    EXPECT_EQ(p.ParamLengths[3], 6);
    EXPECT_EQ(p.ParamTypes[4], tcWordArray);
    EXPECT_EQ(p.ParamLengths[4], 7);
    EXPECT_EQ(p.ParamSigned[4], 1);
    EXPECT_EQ(p.ParamTypes[5], tcFloat);
    EXPECT_EQ(p.ParamTypes[6], tcWord);
    EXPECT_EQ(p.ParamOperands[6], "WREG4");
    const TProcReturn mixed = Get_Procedure_Result(Find_Procedure_Index("MIXED"));
    EXPECT_EQ(mixed.ResultName, "MIXED_RESULT");
    EXPECT_EQ(mixed.ResultType, tcDword);
    EXPECT_EQ(mixed.ResultSigned, 1);
    EXPECT_EQ(Get_Procedure_Result(Find_Procedure_Index("PAIR")).ResultInRegister, 1);
    EXPECT_EQ(Get_Procedure_Result(Find_Procedure_Index("ARR")).ResultType, tcByteArray);
    EXPECT_EQ(Get_Procedure_Result(Find_Procedure_Index("ARR")).ResultLength, 12);
    EXPECT_EQ(Get_Procedure_Result(Find_Procedure_Index("REFS")).ResultType, tcWord);
    EXPECT_EQ(Get_Result_Type("NOSUCH"), tcEmpty);
}

TEST_F(ProcedureText, TemplateErrors)
{
    struct TCase {
        std::vector<std::string> Lines;
        std::string Message;
        bool Stops;
    };
    const TCase cases[] = {
        {{"Proc P()", "EndProc"}, "A procedure's name must be at least two characters long", true},
        {{"Proc PQ", "EndProc"}, "Missing closing bracket", true},
        {{"Proc PQ()", "  PQ()", "EndProc"}, "Cannot call PQ from within PQ", true},
        {{"Proc PQ()", "Proc RS()", "EndProc"}, "Cannot create a Procedure within a Procedure", true},
        {{"Proc PQ()", "  Dim A As Byte"}, "Proc without EndProc", true},
        {{"Proc PQ()", "EndProc", "Proc PQ()", "EndProc"}, "Duplicate Procedure template", true},
        {{"Proc PQ(A1 As Byte, A2 As Byte, A3 As Byte, A4 As Byte, A5 As Byte, A6 As Byte, A7 As Byte, "
          "A8 As Byte, A9 As Byte, A10 As Byte, A11 As Byte)", "EndProc"},
         "Too many parameters. 10 maximum", true},
        {{"Proc PQ(ByRef S As String * 4)", "EndProc"},
         "Cannot have a String parameter as ByRef. A ByRef parameter must be a Byte, Word, or Dword", true},
        {{"Proc PQ(ByRef A[4] As Byte)", "EndProc"},
         "Cannot have an Array parameter as ByRef. A ByRef parameter must be a Byte, Word, or Dword", true},
        {{"Proc PQ(S As String)", "EndProc"}, "Missing Asterisk after String declaration", false},
    };
    for (const TCase& c : cases) {
        Placed(c.Lines);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.Message}) << c.Lines[0];
        EXPECT_EQ(PlaceResult, !c.Stops) << c.Lines[0];
    }
    // A body that calls its own procedure is refused at the line of the
    // call; without an EndProc the calls that follow are the program's, and
    // the missing end is reported at the template line.
    Placed({"Proc PQ()", "  Dim A As Byte", "  PQ()", "  A = 1", "EndProc"});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot call PQ from within PQ"});
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Line [3]"), std::string::npos) << MessageLines[0];
    Placed({"Proc PQ()", "  Dim A As Byte", "Main:", "  PQ()", "End"});
    EXPECT_FALSE(PlaceResult);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Proc without EndProc"});
    ASSERT_EQ(MessageLines.size(), 1u);
    EXPECT_NE(MessageLines[0].find("Line [1]"), std::string::npos) << MessageLines[0];
    // A name in a comment of the procedure's own body is no call of itself.
    Placed({"Proc PQ() ' PQ() calls nothing", "  Dim A As Byte ; not PQ() either", "EndProc"});
    EXPECT_TRUE(PlaceResult);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(ProcedureText, ArrayArgumentsAreCopiedByTheParameterLengthOrTheShorterArgument)
{
    const TLineList bytes = Compiled({"Dim Big[50] As Byte", "Proc Take(Arr[20] As Byte)", "EndProc", "Take(Big)"});
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(From(bytes, "    mov.w #take_arr,w1", 5),
              (TLineList{"    mov.w #take_arr,w1", "    mov.w #big,w0", "    repeat #19", "    mov.b [w0++],[w1++]",
                         "    call take"}));
    const TLineList shorter =
        Compiled({"Dim Small[5] As Byte", "Proc Take(Arr[20] As Byte)", "EndProc", "Take(Small)"});
    EXPECT_EQ(From(shorter, "    mov.w #take_arr,w1", 3)[2], "    repeat #4");

    // The long copies, each in a program of its own (the time to declare an
    // array grows faster than its length): the variables are not arranged,
    // as they are larger than the device's RAM.
    const TLineList words = Compiled(
        {"Dim Big[16385] As Word", "Proc Take(Arr[16385] As Word)", "EndProc", "Take(Big)"}, false);
    EXPECT_EQ(From(words, "    mov.w #take_arr,w1", 8),
              (TLineList{"    mov.w #take_arr,w1", "    mov.w #big,w0", "    mov.w #16385,w2", "1:",
                         "    mov.w [w0++],[w1++]", "    dec.w w2,w2", "    bra nz,1b", "    call take"}));
    const TLineList dwords = Compiled(
        {"Dim Big[8193] As Dword", "Proc Take(Arr[8193] As Dword)", "EndProc", "Take(Big)"}, false);
    EXPECT_EQ(From(dwords, "    mov.w #take_arr,w1", 3)[2], "    mov.w #16386,w2");
}

TEST_F(ProcedureText, CallsGosubCallAndReturn)
{
    const TLineList empty = Compiled({"Proc Nothing()", "EndProc", "Nothing()"});
    EXPECT_EQ(From(empty, "    call nothing", 3),
              (TLineList{"    call nothing", "1:", "    bra 1b"}));

    const TLineList gosubs = Compiled({"Proc P1()", "  Gosub Sub1", "  Return", "Sub1:", "  Return", "EndProc",
                                       "Gosub Sub1", "P1()", "Call Sub1", "Call (Elsewhere)", "Sub1:", "Return"});
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_NE(std::find(gosubs.begin(), gosubs.end(), "    call p1_sub1"), gosubs.end());
    EXPECT_EQ(std::count(gosubs.begin(), gosubs.end(), "    call sub1"), 2);
    EXPECT_EQ(std::count(gosubs.begin(), gosubs.end(), "    call elsewhere"), 1);
    EXPECT_EQ(std::count(gosubs.begin(), gosubs.end(), "    return"), 4);   // the procedure's, its Sub1's, EndProc's, main's
}

TEST_F(ProcedureText, CallAndSubroutineErrors)
{
    const std::vector<std::string> procs = {"Dim W As Word", "Proc AddUp(A As Word, B As Word), Word", "EndProc",
                                            "Proc Plain(A As Word)", "EndProc"};
    struct TCase {
        std::string Statement;
        std::string Message;
    };
    const TCase cases[] = {
        {"AddUp(1)", "Insufficient amount of parameters"},
        {"AddUp(1, 2, 3)", "Too many parameters"},
        {"AddUp 1, 2", "Missing opening bracket"},
        {"AddUp(1, 2", "Missing closing bracket"},
        {"AddUp(1, Plain(2))", "Procedure PLAIN has no return value"},
        {"AddUp(, 2)", "Item is Missing"},
        {"AddUp(1, )", "Item is Missing"},
        {"AddUp(1,,2)", "Item is Missing"},
        {"W = AddUp(, 2)", "Item is Missing"},
        {"W = 1 + AddUp(1, )", "Item is Missing"},
        {"If AddUp(, 2) = 1 Then W = 1", "Item is Missing"},
        {"Gosub", "Label name missing or incorrect with Gosub command"},
        {"Gosub Nowhere", "Label 'Nowhere' not found"},
        {"Gosub $100", "Subroutine '$100' not found"},
        {"Call", "Label name missing from Call"},
        {"Call (Elsewhere", "Closing parenthasis ')' missing"},
        {"Call $100", "Subroutine '$100' not found"},
        {"EndIsr", "No starting ISR directive found"},
        {"Isr 0", "Invalid Interrupt Vector"},
        {"Isr 513", "Invalid Interrupt Vector"},
        {"Isr 200", "Invalid Interrupt Vector"},
        {"Isr W", "Isr parameter must be an alias to a constant or a constant value (See the relevant .def file)"},
        {"Isr", "Missing value"},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> lines = procs;
        lines.push_back(c.Statement);
        Compiled(lines);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.Message}) << c.Statement;
    }
    Compiled({"Isr 11", "Isr 12", "EndIsr"});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot start an interrupt within an interrupt"});
}

TEST_F(ProcedureText, TheFullHandlerFrame)
{
    DeclareSettings = TDeclareSettings{};
    const TLineList lines = Compiled({"Isr 4", "EndIsr"});
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_TRUE(MathErrorHandlerDefined);
    // DISICNT is kept around the handler's own DISIs.
    EXPECT_EQ(From(lines, "    bra _lbli__4", 31),
              (TLineList{"    bra _lbli__4",
                         ".global __matherror",
                         "__matherror:",
                         "    push disicnt",
                         "    disi #0x3fff",
                         "    push status",
                         "    push rcount",
                         "    push corcon",
                         "    push.w w14",
                         "    mov.w #0x00,w14",
                         "    repeat #13",
                         "    mov.w [w14++],[w15++]",
                         "    push psvpag",
                         "    disi #0x01",
                         "    disi #0x3fff",
                         "    pop psvpag",
                         "    mov.w #0x1a,w14",
                         "    repeat #13",
                         "    mov.w [--w15],[w14--]",
                         "    pop.w w14",
                         "    pop corcon",
                         "    pop rcount",
                         "    pop status",
                         "    pop disicnt",
                         "    retfie",
                         "_lbli__4:",
                         "1:",
                         "    bra 1b"}));
    // A Shadow handler keeps W0 to W3 and the flags in the shadow registers
    // and the rest as a full handler does; a second Shadow handler, which
    // may come inside the first, keeps all of them on the stack.
    const TLineList shadow =
        Compiled({"Isr- 11, Shadow", "EndIsr", "Isr 12, Unhandled", "EndIsr", "Isr 15, Shadow", "EndIsr"});
    EXPECT_EQ(From(shadow, ".global __t1interrupt", 28),
              (TLineList{".global __t1interrupt", "__t1interrupt:", "    push.s", "    push disicnt",
                         "    disi #0x3fff", "    push status", "    push rcount", "    push corcon", "    push.w w14",
                         "    mov.w #0x08,w14", "    repeat #9", "    mov.w [w14++],[w15++]", "    push psvpag",
                         "    disi #0x01", "    disi #0x3fff", "    pop psvpag", "    mov.w #0x1a,w14",
                         "    repeat #9", "    mov.w [--w15],[w14--]", "    pop.w w14", "    pop corcon",
                         "    pop rcount", "    pop status", "    pop disicnt", "    pop.s", "    retfie",
                         "_lbli__11:", "    bra _lbli__12"}));
    EXPECT_EQ(From(shadow, "__t2interrupt:", 10),
              (TLineList{"__t2interrupt:", "    push disicnt", "    disi #0x3fff", "    push status",
                         "    push rcount", "    push corcon", "    push.w w14", "    mov.w #0x00,w14",
                         "    repeat #13", "    mov.w [w14++],[w15++]"}));
    EXPECT_EQ(From(shadow, "__interrupt4:", 3), (TLineList{"__interrupt4:", "    retfie", "_lbli__12:"}));
}

TEST_F(ProcedureText, SavedSystemVariablesArePushedInNameOrderAndPoppedInReverse)
{
    HandlerSaveLists[11] = "A,B";
    const TLineList lines = Compiled({"Isr 11", "EndIsr"});
    HandlerSaveLists[11].clear();
    EXPECT_EQ(From(lines, "    push psvpag", 7),
              (TLineList{"    push psvpag", "    push a", "    push b", "    disi #0x01", "    disi #0x3fff",
                         "    pop b", "    pop a"}));
}

// The handlers' room on the stack is counted in bytes, once: the size that
// the RAM arrangement used after pass 3 is the size after pass 4.
TEST_F(ProcedureText, TheStackGrowsByTheHandlersWordsOnce)
{
    uint32_t afterPass3 = 0;
    PassTest::SetUp();
    Load(Merged_Program({"Device 24FJ64GA002", "Isr 11", "EndIsr"}));
    Run_Passes({.Walk = [&] {
        const bool ok = Compile_Program_Lines();
        if (PassNumber == 3)
            afterPass3 = DeclareSettings.STACK_SIZE;
        return ok;
    }});
    EXPECT_EQ(afterPass3, 120u + 2u * 20u);   // DISICNT, STATUS, RCOUNT, CORCON, W14, W0-W13, PSVPAG
    EXPECT_EQ(DeclareSettings.STACK_SIZE, afterPass3);
}

TEST_F(ProcedureText, CallsAreMarkedWhereverTheNameStandsAsAWholeCall)
{
    // Each line is looked at for the names that stand in it as whole words:
    // a call after any operator, several calls on a line, none in a string,
    // a remark or inside a longer name. A marked line gets a blank after its
    // prefix.
    const TLineList placed = Placed({
        "Dim W As Word",                       // 0
        "Proc PV(A As Word), Word",            // 1
        "  W = A",                             // 2
        "EndProc",                             // 3
        "Proc QR()",                           // 4
        "EndProc",                             // 5
        "W = pv(1) + Qr()*PV(2)-PV(3)",        // 6
        "W = (PV(4)):W=W&PV(5)|PV(6)^PV(7)",   // 7
        "Print \"PV(1)\", PVX(1), XPV(1), A.PV(1)", // 8
        "W = 1 ' PV(1) QR()",                  // 9
        "If W<PV(1) Then QR",                  // 10
    });
    ASSERT_TRUE(PlaceResult) << testing::PrintToString(Messages());
    EXPECT_EQ(TLineList(placed.begin() + 2, placed.begin() + 7),
              (TLineList{"[1,6] W = _CPROC_ PV(1) + _CPROC_ QR()*_CPROC_ PV(2)-_CPROC_ PV(3)",
                         "[1,7] W = (_CPROC_ PV(4)):W=W&_CPROC_ PV(5)|_CPROC_ PV(6)^_CPROC_ PV(7)",
                         "[1,8]Print \"PV(1)\", PVX(1), XPV(1), A.PV(1)",
                         "[1,9]W = 1 ' PV(1) QR()",
                         "[1,10] If W<_CPROC_ PV(1) Then _CPROC_ QR"}));
}

TEST_F(ProcedureText, ALongChainIsPlacedOneProcedureACycleInCallOrder)
{
    // The procedures are written last first; each cycle places the one that
    // the procedure placed before calls.
    const int count = 300;
    std::vector<std::string> lines = {"Dim W As Word"};
    for (int p = count - 1; p >= 0; --p) {
        lines.push_back("Proc C" + std::to_string(p) + "()");
        lines.push_back(p + 1 < count ? "  C" + std::to_string(p + 1) + "()" : "  W = 1");
        lines.push_back("EndProc");
    }
    lines.push_back("C0()");
    const TLineList placed = Placed(lines);
    ASSERT_TRUE(PlaceResult);
    std::vector<std::string> order;
    for (const std::string& line : placed)
        if (line.find("]Proc C") != std::string::npos)
            order.push_back(line.substr(line.find("]Proc ") + 6));
    ASSERT_EQ(order.size(), static_cast<size_t>(count));
    for (int p = 0; p < count; ++p)
        EXPECT_EQ(order[static_cast<size_t>(p)], "C" + std::to_string(p) + "()");
}

}  // namespace
