// What every arithmetic unit shares: nothing is written before the final
// pass, while the request of the divide routine is made in every pass.
#include "compiler/library/library_requests.h"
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
    } units[] = {{Integer_subtraction, Signatures_125()}, {Integer_multiply, Signatures_125()},
                 {Integer_divide, Signatures_125()},      {Integer_modulus, Signatures_125()},
                 {Integer_mulhigh, Signatures_64()},      {Integer_mulmiddle, Signatures_64()}};
    for (const auto& unit : units) {
        Run = unit.Run;
        for (uint32_t pass = 1; pass <= 3; ++pass) {
            PassNumber = pass;
            for (const std::string& s : unit.Signatures) {
                TIntegerOperands ops{"ND1", 1, "FD2", 2, "ND3", 3};
                if (s[0] == 'C') ops.Left = "70000";
                if (s[1] == 'C') ops.Right = "3";
                LineHasError = false;
                EXPECT_TRUE(Lines(s, ops).empty()) << s << " pass " << pass;
            }
        }
    }
    PassNumber = 4;
}

}  // namespace
