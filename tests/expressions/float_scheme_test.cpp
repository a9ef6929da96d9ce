// The scheme of the single-precision units, called through the generator
// registry: the far rule, the constant readers, the folds of two constants,
// forwarding and the request bytes of the paths that call no routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/float_frame.h"
#include "tests/expressions/float_fixtures.h"

namespace {

using codetest::Lines_Of;

class FloatScheme : public floattest::FloatRegistry {};

TEST_F(FloatScheme, FarLeftOperandLoadedAfterTheRightOne)
{
    for (const char* unit : {"Float_subtraction_FFF", "Float_multiply_FFF"}) {
        const std::vector<std::string> far = Member(unit, Ops("FARF", "F2", "F"));
        ASSERT_GE(far.size(), 2u);
        EXPECT_EQ(far[0], "    mov.w f2,w2") << unit;
        const std::vector<std::string> near = Member(unit, Ops("NEARF", "F2", "F"));
        EXPECT_EQ(near[0], "    mov.w nearf,w0") << unit;
        const std::vector<std::string> reg = Member(unit, Ops("WREG4", "F2", "F"));
        EXPECT_EQ(reg[0], "    mov.d w4,w0") << unit;
    }
    // A = F1 - F2 loads the right operand first wherever the left one lies.
    EXPECT_EQ(Member("Float_subtraction_FFA", Ops("NEARF", "F2"))[0], "    mov.w f2,w2");
    EXPECT_EQ(LibraryRequests.subsf3, 1);
    EXPECT_EQ(LibraryRequests.mulsf3, 1);
}

TEST_F(FloatScheme, ConstantReaders)
{
    for (const char* zero : {"0", "0.0", "-0", "0E3", "x1", ""}) EXPECT_EQ(Float_Whole_Text_Value(zero), 0.0) << zero;
    EXPECT_EQ(Float_Whole_Text_Value("2.5"), 2.5);
    EXPECT_EQ(Float_Whole_Text_Value("2.5x"), 0.0);
    EXPECT_EQ(Float_Prefix_Value("2.5x"), 2.5);
    EXPECT_EQ(Float_Prefix_Value("-1E2"), -100.0);
}

TEST_F(FloatScheme, NeutralZeroWritesOneMoveAndRequestsNothing)
{
    for (const char* zero : {"0", "0.0", "-0", "0E3"}) {
        EXPECT_EQ(Member("Float_addition_FCF", Ops("F1", zero, "F")),
                  Lines_Of([] { Move_Float_To_Float("F1", "F"); }))
            << zero;
        EXPECT_EQ(Member("Float_subtraction_FCF", Ops("F1", zero, "F")), Member("Float_addition_CFF", Ops(zero, "F1", "F")));
    }
    EXPECT_TRUE(Member("Float_addition_FCF", Ops("F", "0", "F")).empty());
    // F = 0 * F1 clears F; F = F1 * 0.0 too.
    const std::vector<std::string> cleared = Lines_Of([] { Load_Dword_Constant("0", "F"); });
    EXPECT_EQ(Member("Float_multiply_CFF", Ops("0", "F1", "F")), cleared);
    EXPECT_EQ(Member("Float_multiply_FCF", Ops("F1", "0.0", "F")), cleared);
    EXPECT_EQ(LibraryRequests.addsf3, 0);
    EXPECT_EQ(LibraryRequests.subsf3, 0);
    EXPECT_EQ(LibraryRequests.mulsf3, 0);
    // Subtracting from 0 calls the routine.
    EXPECT_FALSE(Member("Float_subtraction_CFF", Ops("0", "F1", "F")).empty());
    EXPECT_EQ(LibraryRequests.subsf3, 1);
}

TEST_F(FloatScheme, TwoConstantsFoldedHighWordFirst)
{
    const auto loaded = [](const char* text) { return Lines_Of([&] { Load_Float_Constant_High_First(text, "F"); }); };
    EXPECT_EQ(Member("Float_addition_CCF", Ops("1.5", "2.25", "F")), loaded("3.75"));
    EXPECT_EQ(Member("Float_subtraction_CCF", Ops("1.5", "2.25", "F")), loaded("-0.75"));
    // The product in double precision, then the single nearest 0.3.
    EXPECT_EQ(Member("Float_multiply_CCF", Ops("0.1", "3", "F")), loaded("0.3"));
    EXPECT_EQ(LibraryRequests.addsf3 + LibraryRequests.subsf3 + LibraryRequests.mulsf3, 0);
}

TEST_F(FloatScheme, ForwardsPassBitsWithTheirOperands)
{
    EXPECT_EQ(Member("Float_addition_FTA", Ops("F1", "T", "", 0, 3)), Member("Float_addition_TFA", Ops("T", "F1", "", 3)));
    EXPECT_EQ(Member("Float_multiply_FTT", Ops("F1", "T", "T", 0, 3, 5)),
              Member("Float_multiply_TFT", Ops("T", "F1", "T", 3, 0, 5)));
}

}  // namespace

namespace {

// A fold beyond the single range stores an infinity of its sign.
TEST_F(FloatScheme, FoldsBeyondTheSingleRangeStoreInfinity)
{
    const auto words = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    };
    const std::string plus = words(Member("Float_addition_CCF", Ops("3E38", "3E38", "F")));
    const std::string minus = words(Member("Float_multiply_CCF", Ops("-1E30", "1E30", "F")));
    EXPECT_NE(plus.find("#32640"), std::string::npos) << plus;    // 0x7F80
    EXPECT_NE(minus.find("#65408"), std::string::npos) << minus;  // 0xFF80
}

}  // namespace
