// The line writers: pass gate, lower-casing, indents and the blank label.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/text/globals.h"
#include "compiler/emit/line_writers.h"

namespace {

// Empties the shared line list and sets pass 4 before each test, because the writers append to one
// global list and are gated by one global pass number. Without the reset, lines or a pass left by
// one test would leak into the next.
class LineWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        AsmLines.clear();
        PassNumber = 4;
    }
};

struct LineCase {
    const char* Name;
    std::function<void()> Call;
    // The whole list after the call. An empty list means nothing was appended, which differs from
    // a list holding one empty string, as for the empty raw line.
    std::vector<std::string> Lines;
};

TEST_F(LineWriters, WriteTheirLineInPassFour)
{
    // The bytes above 0x7F must come through unchanged while the ASCII letters around them are
    // lowered.
    const std::string high = "Mov.b #\xC4\xE9,W0 ; \xFF";
    const std::vector<LineCase> cases = {
        {"bra", [] { Emit_Instruction("Bra Z,L1"); }, {"    bra z,l1"}},
        {"empty instruction", [] { Emit_Instruction(""); }, {"    "}},
        {"kept bytes", [&] { Emit_Instruction(high + "_$#[]"); }, {"    mov.b #\xC4\xE9,w0 ; \xFF_$#[]"}},
        {"raw keeps blanks", [] { Emit_Raw_Line("    Mov.w  W0, W1 ; A Comment"); },
         {"    mov.w  w0, w1 ; a comment"}},
        {"empty raw", [] { Emit_Raw_Line(""); }, {""}},
        {"raw alt", [] { Emit_Raw_Line_Alt(";-- LINE 3"); }, {";-- line 3"}},
        {"label", [] { Emit_Label("Loop_1"); }, {"loop_1:"}},
        {"label with trailing blank", [] { Emit_Label("L2 "); }, {"l2 :"}},
        {"blank label", [] { Emit_Label(" \t "); }, {}},
        {"empty label", [] { Emit_Label(""); }, {}},
        {"call", [] { Emit_Call("__Unsigned__Divide32_"); }, {"    call __unsigned__divide32_"}},
        {"goto", [] { Emit_Goto("Main_Loop"); }, {"    goto main_loop"}},
        {"call line", [] { Emit_Call_Line("X"); }, {"    call x"}},
        {"goto line", [] { Emit_Goto_Line("Y"); }, {"    goto y"}},
        {"raw brackets", [] { Begin_Raw_Lines(); End_Raw_Lines(); }, {}},
    };
    for (const LineCase& c : cases) {
        // SetUp runs once for the whole table, so each case has to start from an empty list
        // itself.
        AsmLines.clear();
        c.Call();
        EXPECT_EQ(AsmLines, c.Lines) << c.Name;
    }
}

TEST_F(LineWriters, WriteNothingBeforePassFour)
{
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        PassNumber = pass;
        Emit_Instruction("Nop");
        Emit_Raw_Line("x");
        Emit_Raw_Line_Alt("y");
        Emit_Label("L");
        Emit_Call("R");
        Emit_Goto("G");
        Emit_Call_Line("R");
        Emit_Goto_Line("G");
        Begin_Raw_Lines();
        End_Raw_Lines();
        EXPECT_TRUE(AsmLines.empty()) << "pass " << pass;
    }
}

TEST_F(LineWriters, AppendInCallOrder)
{
    // No clearing between the calls: each line must land after the previous one, with only the
    // instruction indented.
    Emit_Label("A");
    Emit_Instruction("Nop");
    Emit_Raw_Line("1:");
    EXPECT_EQ(AsmLines, (std::vector<std::string>{"a:", "    nop", "1:"}));
}

}  // namespace
