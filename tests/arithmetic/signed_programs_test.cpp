// The signed operators through the whole compile: the lines of the
// statements that show each signed form, and programs run in the simulator
// against the host's signed arithmetic. (SB is a keyword of the assembler:
// the signed byte is SBV.)
#include <cstdint>

#include "tests/expressions/basic_run.h"

namespace {

class SignedPrograms : public exprtest::BasicRun {
protected:
    // The code lines of the program's statements (no markers, no labels).
    std::vector<std::string> Code(const std::vector<std::string>& lines)
    {
        std::vector<std::string> code;
        for (const std::string& line : Compile_Basic(lines))
            if (line.rfind("    ", 0) == 0) code.push_back(line);
        return code;
    }
};

const std::vector<std::string> Declarations = {"Dim SBV As SByte", "Dim SW As SWord", "Dim SD As SDword",
                                               "Dim SY As SWord", "Dim X As SWord",  "Dim B As SByte"};

std::vector<std::string> With_Declarations(std::vector<std::string> statements)
{
    std::vector<std::string> lines = Declarations;
    lines.insert(lines.end(), statements.begin(), statements.end());
    return lines;
}

TEST_F(SignedPrograms, SumForm)
{
    const std::vector<std::string> sum = Code(With_Declarations({"WREG5 = SBV + 1"}));
    ASSERT_GE(sum.size(), 2u);
    EXPECT_EQ(sum.back(), "    inc.w w0,w5");
}

TEST_F(SignedPrograms, ProductForms)
{
    const std::vector<std::string> code = Code(With_Declarations({"SW = SBV * 3"}));
    ASSERT_GE(code.size(), 2u);
    EXPECT_EQ(code[code.size() - 2], "    mul.su w0,#3,w0");
    EXPECT_EQ(code.back(), "    mov.w w0,sw");
}

TEST_F(SignedPrograms, ProductValues)
{
    const exprtest::TBasicResult r = Run_Basic(With_Declarations({
        "Dim P1 As SWord", "Dim P2 As SDword", "Dim P3 As SDword", "Dim P4 As SDword", "Dim P5 As SWord",
        "SBV = -3", "B = 5", "SW = 300", "SY = -300", "SD = -100000",
        "P1 = SBV * 3", "P2 = SBV * B", "P3 = SW * SY", "P4 = SD * SBV", "P5 = SY * -1",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(static_cast<int16_t>(r.Word("P1")), -9);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P2")), -15);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P3")), -90000);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P4")), 300000);
    EXPECT_EQ(static_cast<int16_t>(r.Word("P5")), 300);
}

}  // namespace
