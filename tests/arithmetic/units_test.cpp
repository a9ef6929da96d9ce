// What every arithmetic unit shares: nothing is written before the final
// pass, while the request of the divide routine is made in every pass.
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_addition.h"
#include "compiler/operations/integer_divide.h"
#include "compiler/operations/integer_modulus.h"
#include "compiler/operations/integer_multiply.h"
#include "compiler/operations/integer_subtraction.h"
#include "compiler/operations/multiply_high.h"
#include "compiler/operations/multiply_middle.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;

namespace {

class ArithmeticUnits : public ArithmeticTest {};

TEST_F(ArithmeticUnits, WriteNothingBeforeTheFinalPass)
{
    const struct {
        TUnitRun Run;
        std::vector<std::string> Signatures;
    } units[] = {{Integer_addition, Signatures_125()}, {Integer_subtraction, Signatures_125()},
                 {Integer_multiply, Signatures_125()}, {Integer_divide, Signatures_125()},
                 {Integer_modulus, Signatures_125()},  {Integer_mulhigh, Signatures_64()},
                 {Integer_mulmiddle, Signatures_64()}};
    // Near and far operands of every size, with large and small constants.
    const struct {
        TIntegerOperands Operands;
        std::string Left, Right;   // the constants
    } operandSets[] = {{{"ND1", 1, "FD2", 2, "ND3", 3}, "70000", "3"}, {{"NB1", 1, "FW1", 2, "ND1", 3}, "7", "9"}};
    for (const auto& unit : units) {
        Run = unit.Run;
        for (uint32_t pass = 1; pass <= 3; ++pass) {
            PassNumber = pass;
            for (const std::string& s : unit.Signatures) {
                for (const auto& set : operandSets) {
                    TIntegerOperands ops = set.Operands;
                    if (s[0] == 'C') ops.Left = set.Left;
                    if (s[1] == 'C') ops.Right = set.Right;
                    LineHasError = false;
                    EXPECT_TRUE(Lines(s, ops).empty()) << s << " " << ops.Left << "," << ops.Right << " pass " << pass;
                }
            }
        }
    }
    PassNumber = 4;
}

}  // namespace
