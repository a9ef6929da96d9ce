// Parentheses, array indexes and calls nested inside a statement: each level
// is a level of the readers on the native stack, so a hundred levels compile
// and run, and one more stops the compile with one error at the line where
// the level too many opens, however deep the text goes.
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class NestingProgram : public BasicRun {};

// Text nested `depth` deep: the opening part `depth` times, the middle, the
// closing part `depth` times.
std::string Nested_Text(const std::string& open, const std::string& middle, const std::string& close, uint32_t depth)
{
    std::string text;
    for (uint32_t d = 0; d < depth; ++d)
        text += open;
    text += middle;
    for (uint32_t d = 0; d < depth; ++d)
        text += close;
    return text;
}

// A call of `first` whose argument is a call, and so on, `depth` calls in
// all around the middle, continued over lines of `callsPerLine` calls.
std::vector<std::string> Continued_Calls(const std::string& first, const std::string& call, const std::string& middle,
                                         uint32_t depth, uint32_t callsPerLine)
{
    std::vector<std::string> lines;
    std::string line;
    for (uint32_t d = 0; d < depth; ++d) {
        line += d == 0 ? first : call;
        if ((d + 1) % callsPerLine == 0) {
            lines.push_back(line + " _");
            line.clear();
        }
    }
    line += middle;
    for (uint32_t d = 0; d < depth; ++d)
        line += ")";
    lines.push_back(line);
    return lines;
}

struct TNestingCase {
    const char* Name;
    // The statements nested `depth` levels deep (the levels a reader
    // enters), and the program line (from 1) where the 101st level opens.
    std::function<std::vector<std::string>(uint32_t depth)> Statements;
    std::function<uint32_t(uint32_t firstLine)> ErrorLine;
    const char* Variable;   // a Word variable, and its value at END with 100 levels
    uint16_t Value;
};

const std::vector<std::string> NestingDeclarations = {
    "Dim W As Word", "Dim V As Word", "Dim F As Float", "Dim A[4] As Word", "Goto Start",
    "Proc Pp(X As Word), Word", "  Result = X + 1", "EndProc",
    "Proc Pq(X As Word)", "  W = X", "EndProc",
    "Start:", "V = 5", "A[1] = 9", "F = 0",
};

TEST_F(NestingProgram, AHundredLevelsCompileAndOneMoreStopsAtItsLine)
{
    const auto same_line = [](uint32_t firstLine) { return firstLine; };
    const std::vector<TNestingCase> cases = {
        {"parentheses", [](uint32_t d) { return std::vector<std::string>{"W = " + Nested_Text("(", "V + 1", ")", d)}; },
         same_line, "W", 6},
        {"built-in functions", [](uint32_t d) { return std::vector<std::string>{"W = " + Nested_Text("Isqr(", "V", ")", d)}; },
         same_line, "W", 1},
        {"a constant expression", [](uint32_t d) { return std::vector<std::string>{"W = " + Nested_Text("(", "7 + 1", ")", d)}; },
         same_line, "W", 8},
        {"a float constant expression",
         [](uint32_t d) { return std::vector<std::string>{"F = " + Nested_Text("(", "1.5 + 1", ")", d), "W = F * 2"}; },
         same_line, "W", 5},
        {"an array index",
         [](uint32_t d) { return std::vector<std::string>{"W = A[" + Nested_Text("(", "V - 4", ")", d - 1) + "]"}; },
         same_line, "W", 9},
        {"a condition",
         [](uint32_t d) { return std::vector<std::string>{"If " + Nested_Text("(", "V + 1", ")", d) + " = 6 Then W = 4"}; },
         same_line, "W", 4},
        // A procedure whose argument is a call of a procedure, and so on,
        // over lines of 30 calls: the 101st call opens on the fourth line.
        {"procedure calls", [](uint32_t d) { return Continued_Calls("Pq(", "Pp(", "1", d, 30); },
         [](uint32_t firstLine) { return firstLine + 3; }, "W", 100},
    };
    // The first statement's line: after the Device line and the declarations.
    const uint32_t firstLine = static_cast<uint32_t>(NestingDeclarations.size()) + 3;
    for (const TNestingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> program = NestingDeclarations;
        for (const std::string& line : c.Statements(100))
            program.push_back(line);
        const TBasicResult r = Run_Basic(program);
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(r.Word(c.Variable), c.Value);
        // One level too many, and as many as the longest line holds.
        for (const uint32_t depth : {101u, 150u}) {
            program = NestingDeclarations;
            for (const std::string& line : c.Statements(depth))
                program.push_back(line);
            const TBasicResult refused = Run_Basic(program);
            EXPECT_FALSE(refused.Ran());
            EXPECT_EQ(refused.Messages, std::vector<std::string>{"Parentheses and calls are nested more than 100 deep"})
                << depth;
            ASSERT_EQ(refused.ReportLines.size(), 1u);
            EXPECT_EQ(refused.ReportLines[0].rfind("Error at Line [" + std::to_string(c.ErrorLine(firstLine)) + "]\t", 0), 0u)
                << refused.ReportLines[0];
        }
    }
}

TEST_F(NestingProgram, FarDeeperTextStopsWithTheSameError)
{
    std::vector<std::string> program = NestingDeclarations;
    for (const std::string& line : Continued_Calls("Pq(", "Pp(", "1", 3000, 40))
        program.push_back(line);
    TBasicResult r = Run_Basic(program);
    EXPECT_EQ(r.Messages, std::vector<std::string>{"Parentheses and calls are nested more than 100 deep"});

    program = NestingDeclarations;
    for (int block = 0; block < 100; ++block)
        program.push_back("If V = 5 Then");
    program.push_back("If " + Nested_Text("Isqr(", "V", ")", 100) + " = 1 Then W = 8");
    for (int block = 0; block < 100; ++block)
        program.push_back("EndIf");
    r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 8);
    program[NestingDeclarations.size() + 100] = "If " + Nested_Text("Isqr(", "V", ")", 150) + " = 1 Then W = 8";
    r = Run_Basic(program);
    EXPECT_EQ(r.Messages, std::vector<std::string>{"Parentheses and calls are nested more than 100 deep"});
}

} // namespace
