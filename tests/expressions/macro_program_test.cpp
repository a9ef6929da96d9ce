// User macros: the assembler macro that a definition writes, the symbol
// assignments and call line of an invocation, their refusals, and macros
// with inline-assembler bodies run in the simulator.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/files.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace macrotest {

class Macros : public BasicRun {
protected:
    static bool Contains(const TLineList& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool Has_Prefix(const TLineList& lines, const std::string& prefix)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
};

// A body that chooses by the kind of its second argument.
const std::vector<std::string> SetWord = {
    "SetW Macro pDest, pVal",
    "  @ .if prm_2 == Type_Word",
    "  @   mov.w \\pVal,w0",
    "  @ .else",
    "  @   mov.w #\\pVal,w0",
    "  @ .endif",
    "  @ mov.w w0,\\pDest",
    "Endm",
};

TEST_F(Macros, InvocationsWithVariablesAndConstants)
{
    std::vector<std::string> lines = {"Dim A As Word", "Dim Bw As Word", "Dim Cw As Word", "Goto Start"};
    lines.insert(lines.end(), SetWord.begin(), SetWord.end());
    lines.insert(lines.end(), {"Start:", "SetW A, 1000", "SetW Bw, A", "SetW Cw, 7"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("A"), 1000);
    EXPECT_EQ(r.Word("BW"), 1000);
    EXPECT_EQ(r.Word("CW"), 7);
    EXPECT_TRUE(Contains(r.AsmLower, ".macro setw pdest,pval")) << r.Report();
    EXPECT_TRUE(Contains(r.AsmLower, ".endm"));
    EXPECT_TRUE(Contains(r.AsmLower, "prm_2=16"));
    EXPECT_TRUE(Contains(r.AsmLower, "prm_count=2"));
    EXPECT_TRUE(Contains(r.AsmLower, "    setw " + r.Lower(r.Symbol("A")) + ",1000"));
}

// A macro as an assignment's value stores through Return_Var into each
// invocation's own destination.
TEST_F(Macros, InvocationsAsAnAssignmentsValue)
{
    const TBasicResult r = Run_Basic({
        "Dim A As Word", "Dim Bw As Word", "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0", "  @ mov.w w0,Return_Var", "Endm",
        "Start:", "A = Twice 5", "Bw = Twice 9",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("A"), 10) << r.Report();
    EXPECT_EQ(r.Word("BW"), 18);
    EXPECT_TRUE(Contains(r.AsmLower, "return_type=3"));
    EXPECT_TRUE(Contains(r.AsmLower, "twice_return=1"));
}

// Mended: an argument that is an element keeps its sign and the rest of its
// expression. "-WA[I]" passed the element unnegated, and "WA[I] + 1" passed
// the element and dropped "+ 1"; "-(Wv)" was refused. Every argument is
// copied by the macro into a word, next to the same value from variables
// and constants.
TEST_F(Macros, ArgumentsWithSignsAndElementExpressions)
{
    const struct {
        const char* Argument;
        uint16_t Expected;
    } cases[] = {
        {"-Wv", 64536},          {"~Wv", 64535},         {"-WA[I]", 65236},        {"~WA[I]", 65235},
        {"-SWA[I]", 300},        {"WA[I] + 1", 301},      {"WA[I] * 2 + WA[I]", 900}, {"-Wv + 1", 64537},
        {"-(Wv)", 64536},        {"(Wv)", 1000},          {"-5", 65531},            {"-3 + 4", 1},
        {"-WA[I + 1 - 1]", 65236}, {"~SWA[1]", 299},
    };
    std::vector<std::string> lines = {"Dim Wv As Word = 1000", "Dim WA[3] As Word = 0, 300, 0",
                                      "Dim SWA[3] As SWord = 0, -300, 0", "Dim I As Byte = 1", "Goto Start",
                                      "CpW Macro pDst, pVal",
                                      "  @ .if (prm_2 == 8) || (prm_2 == 16) || (prm_2 == 10) || (prm_2 == 15) || "
                                      "(prm_2 == 31) || (prm_2 == 32)",
                                      "  @   mov.w #\\pVal,w0", "  @ .else", "  @   mov.w \\pVal,w0", "  @ .endif",
                                      "  @ mov.w w0,\\pDst", "Endm", "Start:"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        lines.insert(lines.begin(), "Dim R" + std::to_string(k) + " As Word");
        lines.push_back("CpW R" + std::to_string(k) + ", " + cases[k].Argument);
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(r.Word("R" + std::to_string(k)), cases[k].Expected) << cases[k].Argument;
}

// A computed dword, float or double argument is one block in RAM at the
// address the macro reads upward from, also when its temporary held a word
// first and other temporaries were declared before its upper words.
TEST_F(Macros, WideComputedArgumentsAreOneBlock)
{
    const struct {
        const char* Macro;
        const char* Argument;
        uint64_t Expected;   // the bytes copied, low first
    } cases[] = {
        {"PutD", "Dv + Xv", 100040},
        {"PutD", "Dv * 3 + Zz", 300000},
        {"PutF", "Fv * 2", 0x40A00000u},   // 5.0
        {"PutQ", "Ev + 1", 0x4008000000000000ull},   // 3.0
        {"PutD", "Dv - Xv", 99960},
    };
    std::vector<std::string> lines = {
        "Dim Dv As Dword = 100000", "Dim Xv As Word = 40", "Dim Wq As Word", "Dim Fv As Float = 2.5",
        "Dim Ev As Double = 2", "Goto Start",
        "PutD Macro Dst, Src", "    mov.w \\Src,w0", "    mov.w w0,\\Dst", "    mov.w \\Src+2,w0",
        "    mov.w w0,\\Dst+2", "Endm",
        "PutF Macro Dst, Src", "    mov.w \\Src,w0", "    mov.w w0,\\Dst", "    mov.w \\Src+2,w0",
        "    mov.w w0,\\Dst+2", "Endm",
        "PutQ Macro Dst, Src", "    mov.w \\Src,w0", "    mov.w w0,\\Dst", "    mov.w \\Src+2,w0",
        "    mov.w w0,\\Dst+2", "    mov.w \\Src+4,w0", "    mov.w w0,\\Dst+4", "    mov.w \\Src+6,w0",
        "    mov.w w0,\\Dst+6", "Endm",
        "Start:", "Wq = Ncd(Xv) + Xv", "Dim Zz As Word", "Wq = Ncd(Xv) + Xv + Zz"};
    for (size_t k = 0; k < std::size(cases); ++k) {
        const std::string type = std::strcmp(cases[k].Macro, "PutQ") == 0 ? "Double"
                                 : std::strcmp(cases[k].Macro, "PutF") == 0 ? "Float" : "Dword";
        lines.insert(lines.begin(), "Dim R" + std::to_string(k) + " As " + type);
        lines.push_back(std::string(cases[k].Macro) + " R" + std::to_string(k) + ", " + cases[k].Argument);
        // A further temporary between the wide ones.
        lines.push_back("Wq = Ncd(Xv) + Xv + Zz * Wq");
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("R" + std::to_string(k))));
        const int bytes = std::strcmp(cases[k].Macro, "PutQ") == 0 ? 8 : 4;
        uint64_t value = 0;
        for (int b = bytes - 1; b >= 0; --b) value = value << 8 | r.Machine->read8(static_cast<uint16_t>(at + b));
        EXPECT_EQ(value, cases[k].Expected) << cases[k].Argument;
    }
}

TEST_F(Macros, DefinitionAndInvocationLines)
{
    const TLineList lines = Compile_Basic({
        "Dim Bv As Byte", "Goto Start",
        "Setup Macro p1, p2, p3", "Endm",
        "Plain Macro", "Endm",
        "Ten Macro a1, a2, a3, a4, a5, a6, a7, a8, a9, a10", "Endm",
        "Start:", "Setup Bv, 1000, 5 + 3", "Plain", "Setup -5, 300, -1000",
    });
    for (const char* line : {".macro setup p1,p2,p3", ".macro plain", ".macro ten a1,a2,a3,a4,a5,a6,a7,a8,a9,a10",
                             "prm_1=2", "prm_2=16", "prm_3=8", "setup_lst_prm=0", "setup_return=0", "prm_count=3",
                             "prm_count=0", " plain ", "    setup -5,300,-1000"})
        EXPECT_TRUE(Contains(lines, line)) << line;
    // A negative constant passes as a signed number of its size.
    EXPECT_TRUE(Contains(lines, "prm_1=10"));
    EXPECT_TRUE(Contains(lines, "prm_3=15"));
}

TEST_F(Macros, Refusals)
{
    struct TCase {
        std::vector<std::string> Lines;
        const char* Message;
    };
    const TCase cases[] = {
        {{"Dim Dup As Byte", "Dup Macro", "Endm"}, "Duplicate Macro and Variable name found 'DUP'"},
        {{"Open Macro p1", "  Nop"}, "] Macro without Endm"},
        {{"Inner Macro", "Endm", "Outer Macro", "  Inner", "Endm"},
         "Cannot place a user defined macro within a user defined macro"},
        {{"Eleven Macro a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11", "Endm"}, "Macro parameter limit of 10 Exceeded"},
        {{"Any Macro", "Endm", "Any 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"}, "Macro parameter limit of 10 exceeded"},
        // No return block stores into a Qword view: refused rather than
        // stored where the macro's previous invocation asked.
        {{"Dim R As Double", "Dim Q As R.QWORD", "Dim W As Word", "Twice Macro \\ Word", "Endm", "W = Twice",
          "Q = Twice"},
         "Macro call TWICE cannot return a value into a Qword type variable"},
    };
    for (const TCase& c : cases) {
        const TBasicResult r = Run_Basic(c.Lines);
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Message << "\n" << r.Report();
    }
}

// A definition that the macro table cannot hold says which limit it passed:
// the length of its name, or the number of macros. The last that fits is
// still a macro.
TEST_F(Macros, DefinitionsBeyondTheTable)
{
    const auto definitions = [](int count, const std::string& last) {
        std::vector<std::string> lines;
        for (int n = 1; n < count; ++n) {
            lines.push_back("M" + std::to_string(n) + " Macro");
            lines.push_back("Endm");
        }
        lines.push_back(last + " Macro");
        lines.push_back("Endm");
        lines.push_back(last);
        return lines;
    };
    const std::string longest = "L" + std::string(198, 'x');
    for (const std::vector<std::string>& fits : {definitions(300, "Last"), definitions(1, longest)}) {
        const TBasicResult r = Run_Basic(fits);
        EXPECT_TRUE(r.Messages.empty()) << r.Report().substr(0, 400);
    }
    const struct {
        std::vector<std::string> Lines;
        std::string Message;
    } refused[] = {
        {definitions(301, "Last"), "Too many Macros. 300 maximum"},
        {definitions(1, longest + "y"), "Macro name too long. 199 characters maximum"},
    };
    for (const auto& c : refused) {
        const TBasicResult r = Run_Basic(c.Lines);
        ASSERT_FALSE(r.Messages.empty());
        EXPECT_EQ(r.Messages[0], c.Message);
        // The definition line is the one reported (the test's program starts
        // on line 2 and has a Device line first).
        EXPECT_NE(r.ReportLines[0].find("Line [" + std::to_string(c.Lines.size()) + "]"), std::string::npos)
            << r.ReportLines[0];
    }
}

// #IfMacro keeps the definitions of used macros only.
TEST_F(Macros, IfMacroAroundUsedAndUnusedMacros)
{
    std::vector<std::string> lines = {"Dim A As Word", "Goto Start", "#IfMacro- SetW"};
    lines.insert(lines.end(), SetWord.begin(), SetWord.end());
    lines.insert(lines.end(), {"#EndIfMacro-", "#IfMacro- Unused", "Unused Macro", "  @ mov.w w0,w1", "Endm",
                               "#EndIfMacro-", "Start:", "SetW A, 321"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("A"), 321);
    EXPECT_TRUE(Contains(r.AsmLower, ".macro setw pdest,pval"));
    EXPECT_FALSE(Contains(r.AsmLower, ".macro unused"));
}

// A quoted string argument passes the label of the literal in code memory;
// the body reads its characters with table reads.
TEST_F(Macros, QuotedStringArguments)
{
    const TBasicResult r = Run_Basic({
        "Dim Bv As Byte", "Dim Second As Byte", "Goto Start",
        "Nth Macro pDest, pText, pIndex",
        "  @ mov #tbloffset(\\pText),w1",
        "  @ add.w #\\pIndex,w1",
        "  @ tblrdl.b [w1],w0",
        "  @ mov.b wreg,\\pDest",
        "Endm",
        "Start:", "Nth Bv, \"hello\", 0", "Nth Second, \"world\", 1",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("BV"), 'h');
    EXPECT_EQ(r.Byte("SECOND"), 'o');
    EXPECT_TRUE(Contains(r.AsmLower, "prm_2=7")) << r.Report();
    EXPECT_TRUE(Has_Prefix(r.AsmLower, "    nth " + r.Lower(r.Symbol("BV")) + ",str__lb")) << r.Report();
    EXPECT_TRUE(Has_Prefix(r.AsmLower, "    nth " + r.Lower(r.Symbol("SECOND")) + ",str__lb")) << r.Report();
}

// The SETUP example: a byte variable, 1000 and a quoted string of two
// characters; with MACRO_PARAMS Off only the call line is written.
TEST_F(Macros, SetupExampleWithAndWithoutParameterLines)
{
    const TLineList on = Compile_Basic({"Dim Bv As Byte", "Goto Start", "Setup Macro p1, p2, p3", "Endm", "Start:",
                                        "Setup Bv, 1000, \"ab\""});
    for (const char* line : {"prm_1=2", "prm_2=16", "prm_3=7", "setup_lst_prm=0", "setup_return=0", "prm_count=3",
                             "    setup bv,1000,str__lb"})
        EXPECT_TRUE(Has_Prefix(on, line)) << line << "\n" << Lines_Text(on);
    const TLineList off = Compile_Basic({"Dim Bv As Byte", "Goto Start", "Setup Macro p1, p2, p3", "Endm", "Start:",
                                         "Macro_Params Off", "Setup Bv, 1000, \"ab\""});
    EXPECT_TRUE(Has_Prefix(off, "    setup bv,1000,str__lb")) << Lines_Text(off);
    for (const char* line : {"prm_1=2", "prm_count=3", "setup_return=0"})
        EXPECT_FALSE(Contains(off, line)) << line << "\n" << Lines_Text(off);
}

// #IfMacro without "-": a used macro's block is jumped over at run time and
// closed by its label; an unused one is left out.
TEST_F(Macros, IfMacroJumpForm)
{
    std::vector<std::string> lines = {"Dim A As Word", "#IfMacro SetW"};
    lines.insert(lines.end(), SetWord.begin(), SetWord.end());
    lines.insert(lines.end(), {"#EndIfMacro", "#IfMacro Unused", "Unused Macro", "  @ mov.w w0,w1", "Endm",
                               "#EndIfMacro", "SetW A, 321"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("A"), 321);
    EXPECT_FALSE(Contains(r.AsmLower, ".macro unused"));
    const auto go = std::find_if(r.AsmLower.begin(), r.AsmLower.end(),
                                 [](const std::string& l) { return l.find("_lblm__") != std::string::npos; });
    ASSERT_NE(go, r.AsmLower.end()) << r.Report();
    const std::string label = go->substr(go->find("_lblm__"));
    EXPECT_TRUE(Contains(r.AsmLower, label + ":")) << r.Report();
}

// A macro's result as a For loop's start value and limit, as an operand of
// a condition and as the selector of Select.
TEST_F(Macros, ResultsInLoopsAndConditions)
{
    const TBasicResult r = Run_Basic({
        "Dim I As Word", "Dim N As Word", "Dim Hit As Word", "Dim Miss As Word", "Dim Bi As Byte", "Dim Count8 As Byte",
        "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0", "  @ mov.w w0,Return_Var", "Endm",
        "Start:",
        "N = 0", "For I = Twice 2 To Twice 5", "N = N + 1", "Next",
        "Count8 = 0", "For Bi = 1 To Twice 3", "Count8 = Count8 + 1", "Next",
        "If Twice 5 = 10 Then Hit = 1", "If Twice 4 > I Then Miss = 1",
        "Select Twice 6", "Case 10", "Hit = 5", "Case 12", "Hit = Hit + 2", "Case Else", "Hit = 9", "EndSelect",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("N"), 7);     // 4 to 10
    EXPECT_EQ(r.Byte("COUNT8"), 6);
    EXPECT_EQ(r.Word("HIT"), 3);   // 1, then Case 12 of the selector Twice 6
    EXPECT_EQ(r.Word("MISS"), 0);  // I ends at 11
}

// Macros inside a string assignment: one returns a RAM string's address,
// one a label of a string in code memory.
TEST_F(Macros, ResultsInStringAssignments)
{
    const TBasicResult r = Run_Basic({
        "Dim S As String * 20", "Dim T As String * 8", "Dim U As String * 4", "Goto Start",
        "AddrOf Macro pS \\ Word", "  @ mov #\\pS,w1", "  @ mov w1,Return_Var", "Endm",
        "Greeting Macro \\ Label", "  @ mov #tbloffset(Greet),w1", "  @ mov w1,Return_Var", "Endm",
        "Start:", "T = \"abc\"", "S = \"<\" + Greeting", "U = \"xyz\"", "T = T + AddrOf U", "Goto Done",
        "Greet: CData \"Hi\", 0",
        "Done:",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const std::string text = r.Machine->string(r.Symbol("S"), 20);
    EXPECT_EQ(text, "<Hi");
    EXPECT_EQ(r.Machine->string(r.Symbol("T"), 8), "abcxyz");
}

// A macro's result stored into an array element lands in the element named,
// for constant, variable and expression indexes and every element kind
// (the elements beside it keep their values); a body that uses W13 leaves
// an index expression's value alone.
TEST_F(Macros, ResultsIntoArrayElements)
{
    const TBasicResult r = Run_Basic({
        "Dim Ar[4] As Word", "Dim Br[4] As Byte", "Dim Dr[4] As Dword", "Dim Fr[3] As Float", "Dim Sw[3] As SWord",
        "Dim Ix As Byte", "Dim Iw As Word", "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0", "  @ mov.w #0,w13", "  @ mov.w w0,Return_Var",
        "Endm",
        "Big Macro pVal \\ Dword", "  @ mov.w #\\pVal,w0", "  @ mov.w w0,Return_Var", "  @ mov.w #7,w0",
        "  @ mov.w w0,Return_Var+2", "Endm",
        // 1.5 as a float: 0x3FC00000.
        "OneHalf Macro \\ Float", "  @ clr.w Return_Var", "  @ mov.w #0x3FC0,w0", "  @ mov.w w0,Return_Var+2", "Endm",
        "Start:", "Ix = 3", "Iw = 1",
        "Ar[2] = Twice 21", "Ar[Ix] = Twice 50", "Ar[Ix - 2] = Twice 4",
        "Br[1] = Twice 3", "Br[Ix] = Twice 100", "Br[Iw + 1] = Twice 8",
        "Dr[1] = Big 5", "Dr[Ix] = Big 6", "Dr[Ix - 1] = Big 9",
        "Fr[2] = OneHalf", "Fr[Iw] = OneHalf",
        "Sw[Iw] = Twice 30000", "Sw[2] = Twice 2",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto at = [&](const char* array, int offset) {
        return static_cast<uint16_t>(r.Machine->symbol(r.Symbol(array)) + offset);
    };
    const auto word = [&](const char* array, int i) { return uint32_t{r.Machine->read16(at(array, 2 * i))}; };
    const auto byte = [&](const char* array, int i) { return uint32_t{r.Machine->read8(at(array, i))}; };
    const auto dword = [&](const char* array, int i) {
        return r.Machine->read16(at(array, 4 * i)) | uint32_t{r.Machine->read16(at(array, 4 * i + 2))} << 16;
    };
    EXPECT_EQ((std::vector<uint32_t>{word("AR", 0), word("AR", 1), word("AR", 2), word("AR", 3)}),
              (std::vector<uint32_t>{0, 8, 42, 100}));
    EXPECT_EQ((std::vector<uint32_t>{byte("BR", 0), byte("BR", 1), byte("BR", 2), byte("BR", 3)}),
              (std::vector<uint32_t>{0, 6, 16, 200}));
    EXPECT_EQ((std::vector<uint32_t>{dword("DR", 0), dword("DR", 1), dword("DR", 2), dword("DR", 3)}),
              (std::vector<uint32_t>{0, 0x70005, 0x70009, 0x70006}));
    EXPECT_EQ((std::vector<uint32_t>{dword("FR", 0), dword("FR", 1), dword("FR", 2)}),
              (std::vector<uint32_t>{0, 0x3FC00000u, 0x3FC00000u}));
    EXPECT_EQ((std::vector<uint32_t>{word("SW", 0), word("SW", 1), word("SW", 2)}), (std::vector<uint32_t>{0, 60000, 4}));
}

// The return statements of a macro body store into signed destinations as
// into unsigned ones of their size: the same bits, the value of the same
// size whole. An invocation passes a signed destination the code of its
// size, which the return block tests.
TEST_F(Macros, ReturnStatementsIntoSignedDestinations)
{
    std::vector<std::string> lines = {
        "Dim Rb As SByte", "Dim Rw As SWord", "Dim Rd As SDword", "Dim Sarr[3] As SWord", "Goto Start",
        "NegB Macro pVal \\ SByte", "  @ mov.b #\\pVal,w0", "  @ neg.b w0,w0", "  @ mov.b wreg,Rb", "  Return_Byte Rb", "Endm",
        "NegW Macro pVal \\ SWord", "  @ mov.w #\\pVal,w0", "  @ neg.w w0,w0", "  @ mov.w w0,Rw", "  Return_Word Rw", "Endm",
        "NegD Macro pVal \\ SDword", "  @ mov.w #\\pVal,w0", "  @ neg.w w0,w0", "  @ mov.w w0,Rd", "  @ setm.w Rd+2",
        "  Return_Dword Rd", "Endm",
        "NegR Macro pVal \\ SByte", "  @ mov.w #\\pVal,w0", "  @ neg.w w0,w0", "  Return_Wreg", "Endm",
    };
    // Each macro into a signed and an unsigned destination of each size.
    const char* macros[] = {"NegB", "NegW", "NegD", "NegR"};
    const char* sizes[] = {"Byte", "Word", "Dword"};
    for (const char* m : macros)
        for (const char* size : sizes) {
            lines.push_back(std::string("Dim S") + m + size + " As S" + size);
            lines.push_back(std::string("Dim U") + m + size + " As " + size);
        }
    lines.push_back("Start:");
    for (const char* m : macros)
        for (const char* size : sizes)
            for (const char* sign : {"S", "U"}) lines.push_back(std::string(sign) + m + size + " = " + m + " 5");
    lines.insert(lines.end(), {"Sarr[1] = NegW 300", "Sarr[2] = NegD 7"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto value = [&](const std::string& name, const char* size) -> uint32_t {
        return size[0] == 'B' ? r.Byte(name) : size[0] == 'W' ? r.Word(name) : r.Dword(name);
    };
    for (const char* m : macros)
        for (const char* size : sizes) {
            const std::string name = r.Lower(std::string(m) + size);
            EXPECT_EQ(value("S" + name, size), value("U" + name, size)) << m << " into S" << size;
        }
    // The value of the destination's own size, whole.
    EXPECT_EQ(r.Byte("SNEGBBYTE"), 0xFB);
    EXPECT_EQ(r.Word("SNEGWWORD"), 0xFFFB);
    EXPECT_EQ(r.Dword("SNEGDDWORD"), 0xFFFFFFFBu);
    EXPECT_EQ(r.Byte("SNEGRBYTE"), 0xFB);
    const auto element = [&](int i) { return r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("SARR")) + 2 * i)); };
    EXPECT_EQ(element(1), 0xFED4);
    EXPECT_EQ(element(2), 0xFFF9);
    for (const char* line : {"return_type=2", "return_type=3", "return_type=4"})
        EXPECT_TRUE(Contains(r.AsmLower, line)) << line;
    for (const char* line : {"return_type=11", "return_type=12", "return_type=13"})
        EXPECT_FALSE(Contains(r.AsmLower, line)) << line;
}

// A "-" or "~" before a macro invocation or an assignment function applies
// to the value it gives, in a variable and in an array element alike.
TEST_F(Macros, SignAndComplementBeforeAResult)
{
    const TBasicResult r = Run_Basic({
        "Dim Wv As Word", "Dim Sv As SWord", "Dim Bv As Byte", "Dim Dv As Dword", "Dim Fv As Float", "Dim Tv As Bit",
        "Dim Ar[3] As Word", "Dim Fr[2] As Float", "Dim Iw As Word", "Dim Lw As Word", "Dim Lc As Word", "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0", "  @ mov.w w0,Return_Var", "Endm",
        "Big Macro pVal \\ Dword", "  @ mov.w #\\pVal,w0", "  @ mov.w w0,Return_Var", "  @ mov.w #7,w0",
        "  @ mov.w w0,Return_Var+2", "Endm",
        // 1.5 as a float: 0x3FC00000.
        "OneHalf Macro \\ Float", "  @ clr.w Return_Var", "  @ mov.w #0x3FC0,w0", "  @ mov.w w0,Return_Var+2", "Endm",
        "One Macro \\ Byte", "  @ mov.b #1,w0", "  @ mov.b wreg,Return_Var", "Endm",
        "Start:", "Iw = 1",
        "Wv = -Twice 21", "Sv = -Twice 100", "Bv = ~Twice 3", "Dv = -Big 5", "Fv = -OneHalf", "Tv = ~One",
        "Ar[2] = -Twice 21", "Ar[Iw] = ~Twice 4", "Fr[Iw] = -OneHalf",
        "Lw = -LookUp Iw, [10, 20, 30]", "Lc = ~LookUp Iw, [10, 20, 30]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("wv"), 0x10000u - 42);
    EXPECT_EQ(r.Word("sv"), 0x10000u - 200);
    EXPECT_EQ(r.Byte("bv"), 0xF9u);
    EXPECT_EQ(r.Dword("dv"), 0u - 0x70005u);
    EXPECT_EQ(r.Dword("fv"), 0xBFC00000u);
    EXPECT_FALSE(r.Bit("TV"));
    const auto element = [&](const char* array, int offset) {
        return r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol(array)) + offset));
    };
    EXPECT_EQ(element("AR", 4), 0x10000u - 42);
    EXPECT_EQ(element("AR", 2), 0xFFF7u);
    EXPECT_EQ(element("FR", 6), 0xBFC0u);
    EXPECT_EQ(r.Word("lw"), 0x10000u - 20);
    EXPECT_EQ(r.Word("lc"), 0xFFEBu);
}

// Each return statement of a macro body stores its value, converted, into
// every kind of destination an invocation gives it: integers of each size,
// a bit, a float, a double and a float array element; a macro that
// returns a float leaves its value in a condition's operand, and a label's
// address returned as a word reaches a string assignment. A float
// returned into an integer brings the routine it converts with.
TEST_F(Macros, EveryReturnKindIntoEveryDestination)
{
    struct TReturnKind {
        const char* Name;
        std::vector<std::string> Body;   // ends with its return statement
        double Value;                     // the value returned, as a number
        uint32_t Integer;                 // the value as a dword destination holds it
    };
    const std::vector<TReturnKind> kinds = {
        {"RWord", {"  @ mov.w #2468,w0", "  @ mov.w w0,TwTmp", "  Return_Word TwTmp"}, 2468, 2468},
        {"RByte", {"  @ mov.b #200,w0", "  @ mov.b wreg,ByTmp", "  Return_Byte ByTmp"}, 200, 200},
        // -5: a dword converts as a signed number.
        {"RDword", {"  @ mov.w #0xFFFB,w0", "  @ mov.w w0,DwTmp", "  @ setm.w DwTmp+2", "  Return_Dword DwTmp"}, -5,
         0xFFFFFFFBu},
        // 7.75: 0x40F80000; an integer takes its whole part.
        {"RFloat", {"  @ clr.w FlTmp", "  @ mov.w #0x40F8,w0", "  @ mov.w w0,FlTmp+2", "  Return_Float FlTmp"}, 7.75, 7},
        // Bit 3 of 8.
        {"RBit", {"  @ mov.b #8,w0", "  @ mov.b wreg,BiTmp", "  Return_Bit BiTmp,3"}, 1, 1},
        {"RWreg", {"  @ mov.w #77,w0", "  Return_Wreg"}, 77, 77},
    };
    std::vector<std::string> lines = {"Dim TwTmp As Word", "Dim ByTmp As Byte", "Dim DwTmp As Dword",
                                      "Dim FlTmp As Float", "Dim BiTmp As Byte", "Dim Fr[3] As Float",
                                      "Dim Iw As Word", "Dim Hit As Word", "Dim Txt As String * 8"};
    for (const TReturnKind& k : kinds)
        for (const char* type : {"Byte", "Word", "Dword", "Bit", "Float", "Double"})
            lines.push_back(std::string("Dim ") + k.Name + "_" + type + " As " + type);
    lines.push_back("Goto Start");
    for (const TReturnKind& k : kinds) {
        lines.push_back(std::string(k.Name) + " Macro");
        lines.insert(lines.end(), k.Body.begin(), k.Body.end());
        lines.push_back("Endm");
    }
    lines.insert(lines.end(), {"Twice Macro pVal \\ Float", "  @ mov.w #\\pVal,w0", "  @ add.w w0,w0,w0",
                               "  @ mov.w w0,TwTmp", "  Return_Word TwTmp", "Endm",
                               // A label's address returned into a string assignment.
                               "Greeting Macro \\ Label", "  @ mov #tbloffset(Greet),w1", "  @ mov w1,TwTmp",
                               "  Return_Word TwTmp", "Endm", "Start:"});
    for (const TReturnKind& k : kinds)
        for (const char* type : {"Byte", "Word", "Dword", "Bit", "Float", "Double"})
            lines.push_back(std::string(k.Name) + "_" + type + " = " + k.Name);
    lines.insert(lines.end(), {"Iw = 2", "Fr[1] = RWord", "Fr[Iw] = RDword", "If Twice 1234 = 2468 Then Hit = 1",
                               "Txt = \"<\" + Greeting", "Goto Done", "Greet: CData \"Hi\", 0", "Done:"});
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TReturnKind& k : kinds) {
        const std::string name = std::string(k.Name) + "_";
        EXPECT_EQ(r.Byte(name + "Byte"), k.Integer & 0xFFu) << k.Name;
        EXPECT_EQ(r.Word(name + "Word"), k.Integer & 0xFFFFu) << k.Name;
        EXPECT_EQ(r.Dword(name + "Dword"), k.Integer) << k.Name;
        std::string bit = name + "BIT";
        std::transform(bit.begin(), bit.end(), bit.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        EXPECT_EQ(r.Bit(bit), (k.Integer & 1u) != 0) << k.Name;
        EXPECT_EQ(r.Machine->float32(r.Symbol(name + "Float")), static_cast<float>(k.Value)) << k.Name;
        EXPECT_EQ(r.Machine->float64(r.Symbol(name + "Double")), k.Value) << k.Name;
    }
    const auto element = [&](int i) {
        const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("FR")) + 4 * i);
        const uint32_t bits = r.Machine->read16(at) | uint32_t{r.Machine->read16(static_cast<uint16_t>(at + 2))} << 16;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    EXPECT_EQ(element(1), 2468.0f);
    EXPECT_EQ(element(2), -5.0f);
    EXPECT_EQ(r.Word("HIT"), 1);
    EXPECT_EQ(r.Machine->string(r.Symbol("TXT"), 8), "<Hi");
}

// A macro declared to return a Double, used as an operand of each form of
// condition: the temporary that takes its result is a double's, declared
// word by word, and the comparisons see its value (7.75, returned as a
// float and converted).
TEST_F(Macros, DoubleResultInEveryCondition)
{
    const TBasicResult r = Run_Basic({
        "Dim Dv As Double", "Dim Fl As Float", "Dim FlTmp As Float", "Dim Wv As Word", "Dim Hit As Word",
        "Dim Cnt As Word", "Dim Sel As Word", "Dim Lim As Word", "Goto Start",
        "Half Macro \\ Double", "  @ clr.w FlTmp", "  @ mov.w #0x40F8,w0", "  @ mov.w w0,FlTmp+2",
        "  Return_Float FlTmp", "Endm",
        "Start:",
        // A float temporary at the depth first, then the double's.
        "Fl = 1.5", "If Fl * 2 > 2.5 Then Hit = 1",
        "Dv = 1.5", "Wv = 8",
        "If Dv < Half Then Hit = Hit + 2",
        "If Half = 7.75 Then Hit = Hit + 4",
        "If Wv > Half Then Hit = Hit + 8",
        "If Half > Wv Then Hit = 1000",
        "If Half > Dv * 2 Then Hit = Hit + 32",
        "If Half > 7 And Dv < 2 Then Hit = Hit + 64", "If Dv > 2 Or Half < 7 Then Hit = 1000",
        "If Dv * 6 < Half Then Hit = 1000",
        "If Dv > 3.0 Then", "  Hit = 2000", "ElseIf Half < 8 Then", "  Hit = Hit + 16", "EndIf",
        "While Cnt < Half", "  Inc Cnt", "Wend",
        "Repeat", "  Inc Cnt", "Until Half < Cnt",
        "Select Half", "  Case 7", "    Sel = 1", "  Case 7.75", "    Sel = 2", "  Case Else", "    Sel = 3",
        "EndSelect",
        "For Wv = 1 To Half", "  Inc Lim", "Next",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("HIT"), 1 + 2 + 4 + 8 + 16 + 32 + 64);
    EXPECT_EQ(r.Word("CNT"), 9);
    EXPECT_EQ(r.Word("SEL"), 2);
    EXPECT_EQ(r.Word("LIM"), 7);
}

// Type_Double names the code that an invocation gives a double destination
// and a double argument, so that a body written by hand can branch on it:
// the double, float and integer destinations each get their own store, and
// a double argument is told from the others.
TEST_F(Macros, BodiesBranchOnTypeDouble)
{
    const TBasicResult r = Run_Basic({
        "Dim Dv As Double", "Dim Fv As Float", "Dim Wv As Word", "Dim Hit As Word", "Dim Kd As Word",
        "Dim Kf As Word", "Goto Start",
        // 8.5 as a double is 0x4021000000000000, as a float 0x41080000.
        "Kind Macro \\ Double",
        "  @ .if Return_Type == Type_Double",
        "  @   mov.w #0x4021,w0", "  @   mov.w w0,Return_Var+6",
        "  @   clr.w Return_Var", "  @   clr.w Return_Var+2", "  @   clr.w Return_Var+4",
        "  @ .elseif Return_Type == Type_Float",
        "  @   mov.w #0x4108,w0", "  @   mov.w w0,Return_Var+2", "  @   clr.w Return_Var",
        "  @ .else",
        "  @   mov.w #8,w0", "  @   mov.w w0,Return_Var",
        "  @ .endif",
        "Endm",
        "Probe Macro pX, pOut",
        "  @ .if prm_1 == Type_Double", "  @   mov.w #1,w0", "  @ .elseif prm_1 == Type_Float",
        "  @   mov.w #2,w0", "  @ .else", "  @   mov.w #3,w0", "  @ .endif", "  @ mov.w w0,\\pOut",
        "Endm",
        "Start:",
        "Dv = Kind", "Fv = Kind", "Wv = Kind",
        "If Kind = 8.5 Then Hit = 1",
        "Probe Dv, Kd", "Probe Fv, Kf",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->float64(r.Symbol("Dv")), 8.5);
    EXPECT_EQ(r.Machine->float32(r.Symbol("Fv")), 8.5f);
    EXPECT_EQ(r.Word("WV"), 8);
    EXPECT_EQ(r.Word("HIT"), 1);
    EXPECT_EQ(r.Word("KD"), 1);
    EXPECT_EQ(r.Word("KF"), 2);
}

// A macro whose invocations take its result into integers only writes the
// return block as before, without the branches of further kinds.
TEST_F(Macros, ReturnBlocksOfIntegerResultsKeepTheirLines)
{
    const TLineList lines = Compile_Basic({
        "Dim TwTmp As Word", "Dim A As Word", "Dim B As Byte", "Goto Start",
        "Twice Macro pVal \\ Word", "  @ mov.w #\\pVal,w0", "  @ mov.w w0,TwTmp", "  Return_Word TwTmp", "Endm",
        "Start:", "A = Twice 5", "B = Twice 6",
    });
    EXPECT_TRUE(Lines_In_Order(lines, {".if(twice_return == 1)", ".if(return_type == type_byte)",
                                       "    word_byte twtmp,return_var", ".elseif(return_type == type_word)",
                                       "    word_word twtmp,return_var", ".elseif(return_type == type_dword)",
                                       "    word_dword twtmp,return_var", ".elseif(return_type == type_bit)",
                                       "    word_bit twtmp,return_var,return_bitnum", ".endif", ".endif"}))
        << Lines_Text(lines);
    EXPECT_FALSE(Contains(lines, ".elseif(return_type == type_float)"));
    EXPECT_FALSE(Contains(lines, ".elseif(return_type == type_double)"));
}

// A macro's result keeps the sign of its declared return type: a signed
// result compares, selects, bounds a loop and widens into a wider or real
// destination as the negative number it is, and an unsigned one beside a
// signed operand is compared by its value.
TEST_F(Macros, ResultsKeepTheSignOfTheirReturnType)
{
    const TBasicResult r = Run_Basic({
        "Dim Rb As SByte", "Dim Rw As SWord", "Dim Rd As SDword", "Dim Sw As SWord", "Dim Dv As SDword", "Dim Fv As Float",
        "Dim Hits As Word", "Goto Start",
        "NegB Macro pVal \\ SByte", "  @ mov.b #\\pVal,w0", "  @ neg.b w0,w0", "  @ mov.b wreg,Rb", "  Return_Byte Rb", "Endm",
        "NegW Macro pVal \\ SWord", "  @ mov.w #\\pVal,w0", "  @ neg.w w0,w0", "  @ mov.w w0,Rw", "  Return_Word Rw", "Endm",
        "NegD Macro pVal \\ SDword", "  @ mov.w #\\pVal,w0", "  @ neg.w w0,w0", "  @ mov.w w0,Rd", "  @ setm.w Rd+2",
        "  Return_Dword Rd", "Endm",
        "BigW Macro \\ Word", "  @ mov.w #40000,w0", "  @ mov.w w0,Rw", "  Return_Word Rw", "Endm",
        "BigB Macro \\ Byte", "  @ mov.b #200,w0", "  @ mov.b wreg,Rb", "  Return_Byte Rb", "Endm",
        "Start:", "Sw = -1", "Hits = 0",
        "If NegW 5 < 0 Then Hits = Hits + 1",
        "If NegB 3 < 1 Then Hits = Hits + 2",
        "If NegD 7 < 0 Then Hits = Hits + 4",
        "If BigW > Sw Then Hits = Hits + 8",
        "If BigB > Sw Then Hits = Hits + 16",
        "Select NegW 5", "Case < 0", "Hits = Hits + 32", "EndSelect",
        "For Sw = -3 To NegW 1", "Hits = Hits + 64", "Next",
        "For Sw = NegB 2 To 0", "Hits = Hits + 256", "Next",
        "Dv = NegW 5 + 0",
        "Fv = NegB 3 * 2",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("HITS"), 63u + 3 * 64 + 3 * 256);
    EXPECT_EQ(r.Dword("DV"), 0u - 5u);
    EXPECT_EQ(r.Dword("FV"), std::bit_cast<uint32_t>(-6.0f));
}

// The typed-pair statements into a bit: the bit takes bit 0 of a constant as
// of a variable (2 clears it, 3 sets it), as an assignment does.
TEST_F(Macros, TypedPairsIntoABitTakeBitZero)
{
    const TBasicResult r = Run_Basic({"Dim Fb As Byte", "Dim Gb As Byte", "Dim Bv As Byte", "Fb = 255", "Gb = 255",
                                      "Bv = 2", "Num_Bit 2, Fb, 3", "Num_Bit 3, Fb, 4", "Num_Bit 0, Fb, 5",
                                      "Byte_Bit Bv, Gb, 3", "Bv = 3", "Byte_Bit Bv, Gb, 4"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("FB"), 0xFFu & ~(1u << 3) & ~(1u << 5));
    EXPECT_EQ(r.Byte("GB"), 0xFFu & ~(1u << 3));
}

// Mended: a macro's result into a Byte placed from 0x2000 up, which a byte
// move cannot reach, was refused by the assembler. Every return statement
// stores its value's low byte there, beside a near Byte that takes the
// same invocation's result, on each device, and the real assembler takes
// the file.
class MacrosOnDevices : public BasicRun, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }
    // The real assembler of the device takes the program without a complaint.
    void Expect_Real_Assembler_Takes(const std::string& program)
    {
        const std::string tool = std::string(OSTRA_SOURCE_DIR) + "/../shared/toolchain/bin/coff-as";
        if (!File_Exists(tool)) {
            std::printf("[ skipped ] the real assembler is not present (%s)\n", tool.c_str());
            return;
        }
        const std::string folder = Make_Work_Folder("ostra_macro_as_");
        ASSERT_FALSE(folder.empty());
        std::ofstream(folder + "a.s") << program;
        const std::string command =
            "cd " + folder + " && " + tool + " -p" + Device + " a.s --relax --no-warn -o a.o > out.txt 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream complaints(folder + "out.txt");
        const std::string text((std::istreambuf_iterator<char>(complaints)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << text;
        Remove_Work_Folder(folder);
    }
};

TEST_P(MacrosOnDevices, ResultsIntoFarBytes)
{
    const struct {
        const char* Name;
        std::vector<std::string> Body;   // ends with its return statement
        uint8_t Expected;
    } kinds[] = {
        {"RWord", {"  @ mov.w #0x1234,w0", "  @ mov.w w0,TwTmp", "  Return_Word TwTmp"}, 0x34},
        {"RByte", {"  @ mov.b #200,w0", "  @ mov.b wreg,ByTmp", "  Return_Byte ByTmp"}, 200},
        {"RDword", {"  DwTmp = 100005", "  Return_Dword DwTmp"}, 100005 & 0xFF},
        {"RFloat", {"  FlTmp = 77.5", "  Return_Float FlTmp"}, 77},
        {"RBit", {"  @ mov.b #8,w0", "  @ mov.b wreg,ByTmp", "  Return_Bit ByTmp,3"}, 1},
        {"RWreg", {"  @ mov.w #0x1F9,w0", "  Return_Wreg"}, 0xF9},
    };
    std::vector<std::string> lines = {"Dim TwTmp As Word", "Dim ByTmp As Byte", "Dim DwTmp As Dword",
                                      "Dim FlTmp As Float", "Goto Start"};
    int at = 0x2101;
    for (const auto& k : kinds) {
        char address[16];
        std::snprintf(address, sizeof address, "$%04X", at++);
        lines.insert(lines.begin(), std::string("Dim ") + k.Name + "_Far As Byte At " + address);
        lines.insert(lines.begin(), std::string("Dim ") + k.Name + "_Near As Byte");
        lines.push_back(std::string(k.Name) + " Macro");
        lines.insert(lines.end(), k.Body.begin(), k.Body.end());
        lines.push_back("Endm");
    }
    lines.push_back("Start:");
    for (const auto& k : kinds) {
        lines.push_back(std::string(k.Name) + "_Far = " + k.Name);
        lines.push_back(std::string(k.Name) + "_Near = " + k.Name);
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& k : kinds) {
        EXPECT_EQ(r.Byte(std::string(k.Name) + "_Far"), k.Expected) << k.Name;
        EXPECT_EQ(r.Byte(std::string(k.Name) + "_Near"), k.Expected) << k.Name;
    }
    Expect_Real_Assembler_Takes(r.Program);
}

// Mended: the typed pairs and return blocks named a byte or a bit in their
// instruction, which reaches the first 8K only: the assembler kept the low
// 13 bits of a higher address without a word, and the value was read from
// or written to another byte. A byte or a bit from 0x2000 up as the source
// or the destination of every typed pair, as a macro's argument (a Byte, an
// SByte, a Word, a Bit, an element and a whole far array), as the value of
// a return statement and as the destination of a macro's result (a Bit, a
// Word, a Dword) now gives its value, near operands beside them alike.
TEST_P(MacrosOnDevices, FarBytesAndBitsInTypedPairsArgumentsAndResults)
{
    const int base = Device == "24FJ64GA002" ? 0x2400 : Device == "33FJ64MC802" ? 0x3800 : 0x8000;
    const struct {
        std::vector<std::string> Lines;
        const char* Dest;   // "F..." is placed far, "N..." near, "FQ" and "FR" hold far bits
        const char* Type;
        uint32_t Expected;
    } cases[] = {
        // Typed pairs as statements of their own.
        {{"Byte_Byte FB, NB1"}, "NB1", "Byte", 0xA5},
        {{"Byte_Word FS, NW1"}, "NW1", "Word", 0xFD},
        {{"Byte_Dword FB, ND1"}, "ND1", "Dword", 0xA5},
        {{"Byte_Float FB, NF1"}, "NF1", "Float", std::bit_cast<uint32_t>(165.0f)},
        {{"NB2 = 0", "Byte_Bit FB, NB2, 3"}, "NB2", "Byte", 0x08},
        {{"Word_Byte FW, FO1"}, "FO1", "Byte", 0x34},
        {{"Num_Byte 77, FO2"}, "FO2", "Byte", 77},
        {{"FO3 = 2", "Num_Bit 1, FO3, 6", "Num_Bit 0, FO3, 1"}, "FO3", "Byte", 0x40},
        {{"Bit_Byte FB, 5, NB3"}, "NB3", "Byte", 1},
        {{"FO4 = 0", "Bit_Bit FB, 5, FO4, 2"}, "FO4", "Byte", 0x04},
        {{"FO5 = 0", "Dword_Bit FD, FO5, 7"}, "FO5", "Byte", 0x80},
        {{"Float_Byte FF, FO6"}, "FO6", "Byte", 77},
        {{"Dword_Byte FD, FO7"}, "FO7", "Byte", 0x47},
        {{"FO8 = 255", "Word_Bit FW, FO8, 0"}, "FO8", "Byte", 0xFE},
        {{"FO9 = 0", "Float_Bit FF, FO9, 4"}, "FO9", "Byte", 0x10},
        {{"@ mov #0x15A,w0", "Wreg_Byte FO10"}, "FO10", "Byte", 0x5A},
        {{"FO11 = 0", "@ mov #1,w0", "Wreg_Bit FO11, 5"}, "FO11", "Byte", 0x20},
        {{"Bit_Word FB, 5, NW2"}, "NW2", "Word", 1},
        {{"Bit_Dword FB, 0, ND2"}, "ND2", "Dword", 1},
        {{"Bit_Float FB, 7, NF2"}, "NF2", "Float", std::bit_cast<uint32_t>(1.0f)},
        {{"Byte_Wreg FS", "Wreg_Byte NB4"}, "NB4", "Byte", 0xFD},
        {{"Word_Word FW, FRW1"}, "FRW1", "Word", 0x1234},
        // Arguments of macros whose bodies hold typed pairs.
        {{"Cpy FB, NB5"}, "NB5", "Byte", 0xA5},
        {{"Cpy FS, FO12"}, "FO12", "Byte", 0xFD},
        {{"Cpy FA[2], NB6"}, "NB6", "Byte", 9},
        {{"Cpy FA, NB7"}, "NB7", "Byte", 0x31},
        {{"BitTo FK, NB8"}, "NB8", "Byte", 1},
        {{"WCpy FW, FO13"}, "FO13", "Byte", 0x34},
        {{"FQ = 255", "WBit FW, FK3"}, "FQ", "Byte", 0xF7},
        // Return statements of far values, and results into far destinations.
        {{"NB9 = RetB FB"}, "NB9", "Byte", 0xA5},
        {{"FO14 = RetB FB"}, "FO14", "Byte", 0xA5},
        {{"FRW = RetB FS"}, "FRW", "Word", 0xFD},
        {{"FRD = RetW FW"}, "FRD", "Dword", 0x1234},
        {{"FR = 0", "FK4 = RetK FK"}, "FR", "Byte", 0x40},
        {{"NB10 = RetK FK"}, "NB10", "Byte", 1},
        {{"NW3 = RetG"}, "NW3", "Word", 0xA5},
    };
    char at[16];
    const auto place = [&](int offset) {
        std::snprintf(at, sizeof at, " At $%04X", base + offset);
        return std::string(at);
    };
    std::vector<std::string> lines = {
        "Dim FB As Byte" + place(1), "Dim FS As SByte" + place(2), "Dim FW As Word" + place(4),
        "Dim FD As Dword" + place(8), "Dim FF As Float" + place(12), "Dim FA[4] As Byte" + place(16),
        "Dim FQ As Byte" + place(21), "Dim FR As Byte" + place(22), "Symbol FK = FB.5", "Symbol FK3 = FQ.3",
        "Symbol FK4 = FR.6",
    };
    int next = 0x20;
    for (const auto& c : cases) {
        const std::string name = c.Dest;
        if (name == "FQ" || name == "FR") continue;
        const int bytes = std::string(c.Type) == "Byte" ? 1 : std::string(c.Type) == "Word" ? 2 : 4;
        if (bytes > 1) next = (next + 1) & ~1;
        lines.push_back("Dim " + name + " As " + c.Type + (name[0] == 'F' ? place(next) : ""));
        if (name[0] == 'F') next += bytes;
    }
    lines.insert(lines.end(), {
        "Goto Start",
        "Cpy Macro pS, pD", "  Byte_Byte \\pS, \\pD", "Endm",
        "WCpy Macro pS, pD", "  Word_Byte \\pS, \\pD", "Endm",
        "BitTo Macro pB, pD", "  Bit_Byte \\pB, prm_1_bit, \\pD", "Endm",
        "WBit Macro pS, pD", "  Word_Bit \\pS, \\pD, prm_2_bit", "Endm",
        "RetB Macro pS \\ Byte", "  Return_Byte \\pS", "Endm",
        "RetW Macro pS \\ Word", "  Return_Word \\pS", "Endm",
        "RetK Macro pB \\ Byte", "  Return_Bit \\pB, prm_1_bit", "Endm",
        "RetG Macro \\ Byte", "  Return_Byte FB", "Endm",
        "Start:", "FB = $A5", "FS = -3", "FW = $1234", "FD = $12347", "FF = 77.5",
        "FA[0] = $31", "FA[1] = 2", "FA[2] = 9", "FA[3] = 4",
    });
    for (const auto& c : cases) lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const auto& c : cases) {
        const std::string type = c.Type;
        const uint32_t got = type == "Byte" ? r.Byte(c.Dest) : type == "Word" ? r.Word(c.Dest) : r.Dword(c.Dest);
        EXPECT_EQ(got, c.Expected) << c.Lines.back();
    }
    Expect_Real_Assembler_Takes(r.Program);
}

INSTANTIATE_TEST_SUITE_P(Devices, MacrosOnDevices, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"));

}  // namespace macrotest
