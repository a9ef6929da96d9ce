// A negative constant against a Bit, Byte, Word or Dword declared without a
// sign: reminder 41, then the constant compares as its two's complement
// pattern at the operand's width (W > -5 is W > 65531), in every relation,
// on either side, in both jump senses and as a truth value; against a bit
// it lies above both of the bit's values. Runs in the simulator against
// the host.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class UnsignedNegativeConstants : public BasicRun {};

struct TNegativeKind {
    const char* Type;
    uint64_t Mask;                  // the operand's width (a bit: none, the constant stays above it)
    std::vector<uint32_t> Values;   // around the patterns of the constants
    std::vector<int32_t> Constants;
};

bool Host_Relation(const std::string& relation, uint64_t left, uint64_t right)
{
    if (relation == ">") return left > right;
    if (relation == "<") return left < right;
    if (relation == ">=") return left >= right;
    if (relation == "<=") return left <= right;
    if (relation == "=") return left == right;
    return left != right;
}

TEST_F(UnsignedNegativeConstants, CompareAsTheirPatternAtTheOperandsWidth)
{
    const std::vector<TNegativeKind> kinds = {
        {"Bit", 0, {0, 1}, {-1, -5, -2}},
        {"Byte", 0xFF, {0, 4, 211, 212, 250, 251, 252, 255}, {-1, -5, -300}},
        {"Word", 0xFFFF, {0, 5, 60536, 65530, 65531, 65532, 65535}, {-1, -5, -70000}},
        {"Dword", 0xFFFFFFFF, {0, 70000, 4294897296u, 4294967290u, 4294967291u, 4294967295u}, {-1, -5, -70000}},
    };
    const char* relations[] = {">", "<", ">=", "<="};
    for (const TNegativeKind& kind : kinds) {
        // The cases: the four ordered relations with each constant on either
        // side, then equality and inequality with -1.
        struct TCase {
            std::string Condition, Relation;
            int32_t Constant;
            bool ConstantLeft;
        };
        std::vector<TCase> cases;
        for (const char* relation : relations)
            for (int32_t c : kind.Constants)
                for (bool left : {false, true}) {
                    const std::string text = std::to_string(c);
                    cases.push_back({left ? text + " " + relation + " Xv" : "Xv " + std::string(relation) + " " + text,
                                     relation, c, left});
                }
        for (const char* relation : {"=", "<>"}) cases.push_back({std::string("Xv ") + relation + " -1", relation, -1, false});
        ASSERT_LE(cases.size(), 32u);
        for (uint32_t value : kind.Values) {
            // R1: If blocks (a jump when the condition fails); R2: Then Bra
            // (a jump when it holds, over the bit); R3: truth values in an
            // And chain.
            std::vector<std::string> program = {"Dim Xv As " + std::string(kind.Type), "Dim R1 As Dword", "Dim R2 As Dword",
                                                "Dim R3 As Dword", "Dim N As Byte", "N = 1",
                                                "Xv = " + std::to_string(value)};
            uint32_t want = 0;
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const std::string bit = std::to_string(uint32_t{1} << i);
                const std::string skip = "Skip" + std::to_string(i);
                program.insert(program.end(), {"If " + cases[i].Condition + " Then", "R1 = R1 + " + bit, "EndIf",
                                               "If " + cases[i].Condition + " Then Bra " + skip, "R2 = R2 + " + bit,
                                               skip + ":", "If N = 1 And " + cases[i].Condition + " Then",
                                               "R3 = R3 + " + bit, "EndIf"});
                const uint64_t pattern = kind.Mask == 0 ? (uint64_t{1} << 32) + static_cast<uint32_t>(cases[i].Constant)
                                                        : static_cast<uint32_t>(cases[i].Constant) & kind.Mask;
                const bool holds = cases[i].ConstantLeft ? Host_Relation(cases[i].Relation, pattern, value)
                                                         : Host_Relation(cases[i].Relation, value, pattern);
                if (holds) want |= uint32_t{1} << i;
            }
            const uint32_t all = cases.size() == 32 ? 0xFFFFFFFFu : (uint32_t{1} << cases.size()) - 1;
            const TBasicResult r = Run_Basic(program, 4'000'000);
            ASSERT_TRUE(r.Ran()) << kind.Type << " " << value << "\n" << r.Report();
            EXPECT_TRUE(r.Has_Message("Sign comparison on an unsigned variable. Two's compliment values will be operated on"))
                << kind.Type;
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const uint32_t bit = uint32_t{1} << i;
                EXPECT_EQ((r.Dword("R1") & bit) != 0, (want & bit) != 0)
                    << kind.Type << " Xv = " << value << ": If " << cases[i].Condition;
                EXPECT_EQ((r.Dword("R2") & bit) != 0, ((all & ~want) & bit) != 0)
                    << kind.Type << " Xv = " << value << ": If " << cases[i].Condition << " Then Bra";
                EXPECT_EQ((r.Dword("R3") & bit) != 0, (want & bit) != 0)
                    << kind.Type << " Xv = " << value << ": If N = 1 And " << cases[i].Condition;
            }
        }
    }
}

// The text of W > -5 in an If block: the word against 65531, no jump over
// the body whatever the word holds.
TEST_F(UnsignedNegativeConstants, AWordAgainstMinusFiveIsCompiledAgainst65531)
{
    const TLineList lines = Compile_Basic({"Dim Wv As Word", "Dim R As Word", "If Wv > -5 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w wv,w1", "    mov.w #65531,w0", "    sub.w w1,w0,[w15]"}))
        << Lines_Text(lines);
    for (const std::string& line : lines) EXPECT_EQ(line.find("goto"), std::string::npos) << Lines_Text(lines);
}

}  // namespace
