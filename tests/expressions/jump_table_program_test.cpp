// Branch, BranchL, On Goto, On GotoL and On Gosub: the lines of the jump
// tables, their errors, and programs run in the simulator over every kind of
// index at the edges of the table and of the index's width.
#include <algorithm>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace jumptest {

// Each test builds a small Basic program as a list of source lines and checks it in one of three
// ways. Some compare the generated assembler lines with an exact excerpt, some compare the full
// list of messages, and some run the program and read its variables back. The fixture puts a
// common set of declarations in front of the statements under test, while the free helpers
// generate label lists, label definitions and statement text of matching shape. The execution
// tests hand complete programs to Run_Basic and note in variables which label was reached and
// whether the next line ran.
class JumpTables : public BasicRun {
protected:
    // The statements follow the declarations, so a test may begin its own list with a further Dim,
    // as the array test does with Ar.
    static std::vector<std::string> With_Declarations(std::vector<std::string> statements)
    {
        std::vector<std::string> lines = {"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim T As Bit",
                                          "Dim X As Byte", "Dim R As Word"};
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
    // The pass-4 lines from the first line of the statement's code on.
    TLineList Lines_Of(std::vector<std::string> statements)
    {
        return Compile_Basic(With_Declarations(std::move(statements)));
    }
    // The list is not only for failures: an accepted Branch still leaves its advice about BranchL
    // here, so tests of that form expect one message rather than none.
    std::vector<std::string> Errors_Of(std::vector<std::string> statements)
    {
        return Run_Basic(With_Declarations(std::move(statements))).Messages;
    }
};

// The lines from the first that equals `from`, `count` of them.
TLineList Slice(const TLineList& lines, const std::string& from, size_t count)
{
    const auto at = std::find(lines.begin(), lines.end(), from);
    // A missing first line gives an empty list, so the comparison in the test fails instead of
    // reading past the end.
    if (at == lines.end()) return {};
    // The count is clamped to what is left: asking for 8 lines with 3 remaining returns 3.
    return TLineList(at, at + static_cast<std::ptrdiff_t>(std::min<size_t>(count, static_cast<size_t>(lines.end() - at))));
}

std::string Label_List(size_t count)
{
    std::string list;
    for (size_t i = 0; i < count; ++i) list += (i ? ", L" : "L") + std::to_string(i);
    return list;
}

// A long statement as program lines continued by "_" after a comma.
std::vector<std::string> Continued(const std::string& text)
{
    // Starting with one empty line keeps back() valid from the first character on, and even for
    // empty text.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        lines.back() += text[i];
        // Breaking only after a comma keeps every label name whole. The Branch over 257 labels is
        // 1442 characters long and becomes three lines; a short statement stays on one.
        if (text[i] == ',' && lines.back().size() > 500) lines.push_back("");
    }
    // The last line gets no underscore, since otherwise the label definition after it would be
    // joined to the statement.
    for (size_t i = 0; i + 1 < lines.size(); ++i) lines[i] += " _";
    return lines;
}

// Defines the same names that Label_List mentions, so a count at least as large as the list's
// leaves no label undefined.
std::vector<std::string> Label_Lines(size_t count)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) lines.push_back("L" + std::to_string(i) + ":");
    return lines;
}

TEST_F(JumpTables, BranchOverAByteWritesTheShortTable)
{
    std::vector<std::string> program = {"Branch B, [L0, L1, L2]"};
    for (const std::string& l : Label_Lines(3)) program.push_back(l);
    const TLineList lines = Lines_Of(program);
    // Three labels make 2 the highest valid index. Index 3 gives 3 - 2 = 1, so "bra gt" leaves for
    // _lblj__1; index 2 gives 0, and "bra w0" skips two table entries and lands on "bra l2". Each
    // entry must therefore be exactly one instruction word.
    const TLineList table = Slice(lines, "    ze w0,w0", 8);
    EXPECT_EQ(table, (TLineList{"    ze w0,w0", "    sub.w w0,#2,[w15]", "    bra gt,_lblj__1", "    bra w0",
                                "    bra l0", "    bra l1", "    bra l2", "_lblj__1:"}));
}

TEST_F(JumpTables, ThirtyTwoLabelsTestThroughW1)
{
    // The compared limit is the label count less one, so these two statements sit on either side
    // of the change in form: 31 goes through w1, 30 is still a literal. The 32 labels defined
    // below serve both lists.
    std::vector<std::string> program = {"Branch B, [" + Label_List(32) + "]", "Branch B, [" + Label_List(31) + "]"};
    for (const std::string& l : Label_Lines(32)) program.push_back(l);
    const TLineList lines = Lines_Of(program);
    const TLineList first = Slice(lines, "    ze w0,w0", 4);
    // Stops the test here if the excerpt is short, because the next checks index into it.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[1], "    mov.w #31,w1");
    EXPECT_EQ(first[2], "    sub.w w0,w1,[w15]");
    // Slice would find the first statement's code again, so the second one's comparison is
    // searched for in the whole output.
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "    sub.w w0,#30,[w15]") != lines.end());
}

TEST_F(JumpTables, BranchLAndOnGosubWriteStubsAndThePushedReturn)
{
    std::vector<std::string> program = {"BranchL B, [L0, L1, L2]", "On X Gosub L0, L1"};
    for (const std::string& l : Label_Lines(3)) program.push_back(l);
    const TLineList lines = Lines_Of(program);
    // A goto takes two instruction words and cannot be a table entry itself, so the table branches
    // to stubs that hold the gotos. The out label takes number 1 and the stubs 2 to 4, which makes
    // 5 the next free number.
    EXPECT_EQ(Slice(lines, "    bra _lblbo__2", 10),
              (TLineList{"    bra _lblbo__2", "    bra _lblbo__3", "    bra _lblbo__4", "_lblbo__2:", "    goto l0",
                         "_lblbo__3:", "    goto l1", "_lblbo__4:", "    goto l2", "_lblj__1:"}));
    // The second statement's out label follows the stubs' numbers.
    EXPECT_EQ(Slice(lines, "    mov.w #tbloffset(_lblj__5),w1", 4),
              (TLineList{"    mov.w #tbloffset(_lblj__5),w1", "    mov.w w1,[w15++]",
                         "    mov.w #tblpage(_lblj__5),w1", "    mov.w w1,[w15++]"}));
}

// An array element is read as a dword into W2:W3 and tested whole.
TEST_F(JumpTables, AnArrayElementIndexIsTestedWhole)
{
    std::vector<std::string> program = {"Dim Ar[4] As Word", "Branch Ar[1], [L0, L1]", "On Ar[B] Gosub L0, L1"};
    for (const std::string& l : Label_Lines(2)) program.push_back(l);
    // Two statements but one message: only the Branch brings the advice, the On Gosub adds
    // nothing.
    EXPECT_EQ(Errors_Of(program), std::vector<std::string>{
                                      "BranchL may be more suitable for this device, as Branch cannot access all Code memory"});
    const TLineList lines = Lines_Of(program);
    // The high word must be zero before the low word is used: index 65536 has w2 = 0 and would
    // otherwise reach L0. The unsigned "gtu" matters too, as a low word of 40000 is negative when
    // read as signed.
    EXPECT_EQ(Slice(lines, "    cp0.w w3", 5), (TLineList{"    cp0.w w3", "    bra nz,_lblj__1", "    mov.w w2,w0",
                                                         "    sub.w w0,#1,[w15]", "    bra gtu,_lblj__1"}));
}

TEST_F(JumpTables, Errors)
{
    // One label more than the permitted 256, so that even the oversized lists name only defined
    // labels and the limit is the sole complaint.
    std::vector<std::string> labels = Label_Lines(257);
    const auto with_labels = [&](const std::string& statement) {
        std::vector<std::string> program = Continued(statement);
        program.insert(program.end(), labels.begin(), labels.end());
        return Errors_Of(program);
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(with_labels("Branch B, [" + Label_List(257) + "]"),
              V{"Branch Label entries has exceeded the maximum of 256"});
    // The largest accepted table: the advice alone shows that 256 entries pass the limit.
    EXPECT_EQ(with_labels("Branch B, [" + Label_List(256) + "]"),
              V{"BranchL may be more suitable for this device, as Branch cannot access all Code memory"});
    EXPECT_EQ(with_labels("On B Goto " + Label_List(257)), V{"On Goto/Gosub Label entries has exceeded the maximum of 256"});
    EXPECT_EQ(with_labels("On B Gosub " + Label_List(257)),
              V{"On GotoL/Gosub Label entries has exceeded the maximum of 256"});
    EXPECT_EQ(with_labels("BranchL B, [L0, Nowhere]"), V{"Label 'Nowhere' not found"});
    EXPECT_EQ(with_labels("BranchL B, [L0, ]"), V{"Extra Comma found"});
    EXPECT_EQ(with_labels("BranchL B, [L0, L1"), V{"Square closing bracket ']' missing"});
    EXPECT_EQ(with_labels("BranchL B [L0]"), V{"Comma missing, or command terminated incorrectly"});
    EXPECT_EQ(with_labels("BranchL B, L0"), V{"Square opening bracket '[' missing"});
    EXPECT_EQ(with_labels("BranchL 1.5, [L0]"), V{"Floating point not supported with BranchL"});
    EXPECT_EQ(with_labels("On B Jump L0"), V{"Goto, GotoL, or Gosub text Missing"});
    EXPECT_EQ(with_labels("BranchL B, [L0] X"),
              V{"Unrecognised, Illegal or Unresolvable character found 'X '"});
}

// ---- Execution ------------------------------------------------------------------

enum TIndexKind { ikByte, ikWord, ikDword, ikConstant, ikBit, ikExpression, ikFunctionFirst, ikCount };
// Indexed by TIndexKind, so the order must follow the enumerators; the texts appear only in
// failure output.
constexpr const char* IndexKindNames[] = {"byte", "word", "dword", "constant", "bit", "expression",
                                          "function-first expression"};

// Name is also parsed by Jump_Text, which looks for a leading "On ". Gosub decides whether a
// label's code ends in Return or in a Goto, and so whether the line after the statement runs.
struct TJumpStatement {
    const char* Name;
    bool Gosub;
};
constexpr TJumpStatement JumpStatements[] = {
    {"Branch", false}, {"BranchL", false}, {"On Goto", false}, {"On GotoL", false}, {"On Gosub", true},
};

// The statement over the index with the labels of case i.
std::string Jump_Text(const TJumpStatement& s, const std::string& index, const std::vector<std::string>& labels)
{
    std::string list;
    for (const std::string& l : labels) list += (list.empty() ? "" : ", ") + l;
    const std::string name = s.Name;
    // The index goes between the two words: "On Gosub" with index B gives "On B Gosub J0A, J0B,
    // J0C", while "Branch" gives "Branch B, [J0A, J0B, J0C]".
    if (name.rfind("On ", 0) == 0) return "On " + index + " " + name.substr(3) + " " + list;
    return name + " " + index + ", [" + list + "]";
}

TEST_F(JumpTables, EveryIndexKindReachesItsLabelOrGoesOn)
{
    // With three labels, 2 is the last valid index and 3 the first beyond; the other pairs
    // straddle the byte and word limits.
    const uint32_t values[] = {0, 2, 3, 255, 256, 65535, 65536};
    const size_t count = std::size(values);
    // A program without jumps supplies the final stack pointer that each run is compared with
    // below.
    const TBasicResult base = Run_Basic({"Dim R As Word", "R = 1"});
    ASSERT_TRUE(base.Ran()) << base.Report();
    for (const TJumpStatement& s : JumpStatements) {
        for (int kind = 0; kind < ikCount; ++kind) {
            // The index of an On statement never begins with a constant.
            if (kind == ikConstant && std::string(s.Name).rfind("On ", 0) == 0) continue;
            std::vector<std::string> program = {"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim T As Bit"};
            for (size_t i = 0; i < count; ++i) {
                program.push_back("Dim R" + std::to_string(i) + " As Word");
                program.push_back("Dim F" + std::to_string(i) + " As Byte");
            }
            std::vector<uint32_t> expected;   // the label reached, 100 for none
            for (size_t i = 0; i < count; ++i) {
                const std::string n = std::to_string(i);
                const uint32_t v = values[i];
                std::string index;
                uint32_t taken = v;
                // The value in taken is what the variable holds after the assignment: 256 stored
                // in a byte is 0 and reaches the first label, whereas in a dword it stays 256 and
                // goes on.
                switch (kind) {
                case ikByte: program.push_back("B = " + std::to_string(v)); index = "B"; taken = v & 0xFF; break;
                case ikWord: program.push_back("W = " + std::to_string(v)); index = "W"; taken = v & 0xFFFF; break;
                case ikDword: program.push_back("D = " + std::to_string(v)); index = "D"; break;
                case ikConstant: index = std::to_string(v); break;
                case ikBit: program.push_back("T = " + std::to_string(v & 1)); index = "T"; taken = v & 1; break;
                // Storing v + 1 makes the expression yield v again, with the borrow crossing the
                // word limit for 65535: D is 65536 before the subtraction.
                case ikExpression: program.push_back("D = " + std::to_string(v + 1)); index = "D - 1"; break;
                default: program.push_back("D = " + std::to_string(v + 1)); index = "Abs(D) - 1"; break;
                }
                const std::vector<std::string> labels = {"J" + n + "A", "J" + n + "B", "J" + n + "C"};
                // 100 cannot be mistaken for a label, whose code stores 0, 1 or 2.
                program.push_back("R" + n + " = 100");
                program.push_back("F" + n + " = 0");
                program.push_back(Jump_Text(s, index, labels));
                // Runs when the index is out of range or a Gosub has returned. The Goto after it
                // keeps control from falling into the label code.
                program.push_back("F" + n + " = 1");
                program.push_back("Goto N" + n);
                for (size_t k = 0; k < labels.size(); ++k) {
                    program.push_back(labels[k] + ":");
                    program.push_back("R" + n + " = " + std::to_string(k));
                    program.push_back(s.Gosub ? "Return" : "Goto N" + n);
                }
                program.push_back("N" + n + ":");
                expected.push_back(taken < labels.size() ? taken : 100);
            }
            const TBasicResult r = Run_Basic(program);
            const std::string what = std::string(s.Name) + " over a " + IndexKindNames[kind] + " index";
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report();
            for (size_t i = 0; i < count; ++i) {
                const std::string n = std::to_string(i);
                EXPECT_EQ(r.Word("R" + n), expected[i]) << what << " of " << values[i];
                // A Goto that reached its label skips the line after the statement.
                EXPECT_EQ(r.Byte("F" + n), s.Gosub || expected[i] == 100 ? 1 : 0) << what << " of " << values[i];
            }
            // Catches a return address left on the stack, whether by a Gosub that returned or by
            // one whose index was out of range.
            EXPECT_EQ(r.Machine->w(15), base.Machine->w(15)) << what;
        }
    }
}

// A bit index and a single label: a set bit goes on after the statement in
// every form.
TEST_F(JumpTables, ASetBitBeyondASingleLabelGoesOn)
{
    for (const TJumpStatement& s : JumpStatements) {
        // T = 1 is one past the only valid index, 0. In the Goto forms, R ends as 50 if execution
        // goes on and as 7 if L0 is reached.
        const TBasicResult r = Run_Basic({"Dim T As Bit", "Dim R As Word", "T = 1", "R = 100",
                                          Jump_Text(s, "T", {"L0"}), "R = 50", "Goto Done", "L0:", "R = 7",
                                          s.Gosub ? "Return" : "Goto Done", "Done:"});
        ASSERT_TRUE(r.Ran()) << s.Name << "\n" << r.Report();
        EXPECT_EQ(r.Word("R"), 50) << s.Name;
    }
}

}  // namespace jumptest
