// Conditions over Float and Double variables in BASIC programs: the lines
// the comparisons write, and runs in the simulator of every relation as an
// If block, as Then Bra and inside an And chain (a truth value) against the
// host's IEEE answers, a NaN and a negative zero made by the program itself.
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class RealConditions : public BasicRun {
protected:
    static std::vector<std::string> Program(const std::vector<std::string>& statements)
    {
        std::vector<std::string> lines = {
            "Dim F As Float",  "Dim G As Float",  "Dim Z As Float",  "Dim FM0 As Float", "Dim X As Double",
            "Dim Y As Double", "Dim XZ As Double", "Dim XM0 As Double", "Dim X1 As Double", "Dim X2 As Double",
            "Dim B As Byte",   "Dim W As Word",   "Dim D As Dword",  "Dim SW As SWord",  "Dim R As Word",
            "Dim N As Word"};
        lines.insert(lines.end(), statements.begin(), statements.end());
        return lines;
    }
};

// The text of a float against a byte in an If block (it jumps over the
// body when "<" fails: the routine of "<", the branch of ">="), and of two
// doubles in a Then Bra (the right one into W4 to W7 first).
TEST_F(RealConditions, TheLinesOfFloatAndDoubleConditions)
{
    const TLineList block = Compile_Basic(Program({"If F < B Then", "R = 1", "EndIf"}));
    EXPECT_TRUE(Lines_In_Order(block, {"    mov.b _b,wreg", "    call __u08_float32_", "    mov.d w0,w2", "    mov.w _f,w0",
                                       "    mov.w _fhh,w1", "    call ___ltsf2", "    bra ge,_lbl__3"}))
        << Lines_Text(block);
    const TLineList jump = Compile_Basic(Program({"If X1 >= X2 Then Bra L1", "R = 1", "L1:"}));
    EXPECT_TRUE(Lines_In_Order(jump, {"    mov.w x2,w4", "    mov.w x2hh,w5", "    mov.w x2hhhh,w6", "    mov.w x2hhhhhh,w7",
                                      "    mov.w x1,w0", "    mov.w x1hh,w1", "    mov.w x1hhhh,w2", "    mov.w x1hhhhhh,w3",
                                      "    call ___gedf2", "    bra ge,l1"}))
        << Lines_Text(jump);
    // A truth value of two doubles ends in the tail.
    const TLineList truth = Compile_Basic(Program({"If X1 >= X2 And N = 1 Then", "R = 1", "EndIf"}));
    EXPECT_TRUE(Lines_In_Order(truth, {"    call ___gedf2", "    bra ge,1f", "    mov.w #0,w0", "    bra $+4", "1:",
                                       "    mov.w #1,w0"}))
        << Lines_Text(truth);
}

// Every relation with a NaN, a negative zero, an infinity and integers
// beside them, in the three forms, against the host's IEEE answers.
TEST_F(RealConditions, RunsAgreeWithTheHost)
{
    struct TCase {
        const char* Condition;
        bool Holds;
    };
    // F NaN, G +inf, FM0 -0, Z 0; X NaN, Y +inf, XM0 -0, XZ 0, X1 2.5, X2 0;
    // B 3, W 65535, D 70000, SW -1.
    const std::vector<TCase> cases = {
        {"F = G", false},    {"F <> G", true},     {"F < G", false},    {"F <= G", false},   {"F > G", false},
        {"F >= G", false},   {"G > F", false},     {"F = F", false},    {"F <> F", true},    {"F >= F", false},
        {"F <= F", false},   {"F > F", false},     {"FM0 = Z", true},   {"FM0 <> Z", false}, {"FM0 >= 0", true},
        {"FM0 < 0", false},  {"F >= 0", false},    {"F <> 0", true},    {"F = 0", false},    {"0 <= FM0", true},
        {"B < F", false},    {"W >= F", false},    {"B < G", true},     {"G >= W", true},    {"D <> F", true},
        {"FM0 <= Z", true},  {"FM0 > Z", false},   {"X = Y", false},    {"X <> Y", true},    {"X < Y", false},
        {"X >= Y", false},   {"X > XZ", false},    {"X <= XZ", false},  {"X = X", false},    {"X <> X", true},
        {"XM0 = XZ", true},  {"XM0 >= 0", true},   {"XM0 <> 0", false}, {"X >= 0", false},   {"X1 >= X2", true},
        {"X1 < X2", false},  {"Y > SW", true},     {"SW < X1", true},   {"SW >= X1", false}, {"W > X1", true},
        {"X < F", false},    {"X1 > B", false},    {"F <> X", true},    {"XM0 <= XZ", true}, {"XZ > XM0", false},
    };
    const std::vector<std::string> setUp = {"Z = 0",        "G = 65536",     "G = G * G",    "G = G * G", "G = G * G",
                                            "F = G - G",    "FM0 = Z * -1",  "X = F",        "Y = G",     "XM0 = FM0",
                                            "XZ = Z",       "X1 = 2.5",      "X2 = XZ",      "B = 3",     "W = 65535",
                                            "D = 70000",    "SW = -1",       "N = 1",        "R = 0"};
    for (const std::string form : {"block", "bra", "and"}) {
        std::vector<std::string> program = setUp;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const std::string add = "R = R + " + std::to_string(1u << (i % 16));
            const std::string label = std::to_string(i);
            if (form == "bra") {
                program.insert(program.end(), {std::string("If ") + cases[i].Condition + " Then Bra Yes" + label,
                                               "Goto No" + label, "Yes" + label + ":", add, "No" + label + ":"});
            } else {
                const std::string condition = form == "and" ? std::string("N = 1 And ") + cases[i].Condition
                                                            : std::string(cases[i].Condition);
                program.insert(program.end(), {"If " + condition + " Then", add, "EndIf"});
            }
            if (i % 16 == 15 || i + 1 == cases.size()) {
                uint32_t want = 0;
                for (std::size_t k = i - i % 16; k <= i; ++k)
                    if (cases[k].Holds) want += 1u << (k % 16);
                const TBasicResult r = Run_Basic(Program(program));
                ASSERT_TRUE(r.Ran()) << r.Report();
                EXPECT_EQ(r.Word("R"), want) << form << " cases " << i - i % 16 << " to " << i;
                program = setUp;
            }
        }
    }
}

}  // namespace
