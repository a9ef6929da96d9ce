// User macros: the assembler macro that a definition writes, the symbol
// assignments and call line of an invocation, their refusals, and macros
// with inline-assembler bodies run in the simulator.
#include <algorithm>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace macrotest {

class Macros : public BasicRun {
protected:
    static bool Has_Message(const TBasicResult& r, const std::string& text)
    {
        return std::any_of(r.Messages.begin(), r.Messages.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    static bool Contains(const TLineList& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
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
    EXPECT_TRUE(Contains(r.Asm, ".macro setw pdest,pval")) << r.Report();
    EXPECT_TRUE(Contains(r.Asm, ".endm"));
    EXPECT_TRUE(Contains(r.Asm, "prm_2=16"));
    EXPECT_TRUE(Contains(r.Asm, "prm_count=2"));
    EXPECT_TRUE(Contains(r.Asm, "    setw " + r.Lower(r.Symbol("A")) + ",1000"));
}

}  // namespace macrotest
