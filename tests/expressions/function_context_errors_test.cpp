// The limits of the float and double functions inside an expression: an
// argument of more than two operands, a function or a procedure call as the
// argument are refused there, while the same arguments compile where the
// function is the whole right side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// Both tests build on one list of declarations. The refusal test appends a single statement to it
// and looks only at the first compiler message; the acceptance test adds result variables and
// assignments, runs the program and reads the floats back from the simulated machine.
class FunctionContext : public BasicRun {
protected:
    // PV hands its Byte argument back as a Float, so PV(1) is a call with the known value 1.0.
    // EndProc closes the list, so a statement appended after it belongs to the main program and
    // not to PV.
    const std::vector<std::string> Dims = {"Dim A As Float", "Dim B As Float", "Dim C As Float", "Dim X As Float",
                                           "Dim Y As Float", "Dim F As Float", "Dim D As Double", "Dim E As Double",
                                           "Dim W As Word", "Dim IP As Float", "Proc PV(V As Byte), Float",
                                           "  PV_Result = V", "EndProc"};
    // Gives an empty string when there is no message; the search for the expected text then fails,
    // so a statement that is wrongly accepted fails the test.
    std::string First_Message(const std::string& statement)
    {
        std::vector<std::string> program = Dims;
        program.push_back(statement);
        const TBasicResult r = Run_Basic(program);
        return r.Messages.empty() ? std::string() : r.Messages[0];
    }
};

constexpr const char* TooManyOperands = "A maximum of 2 operands supported within a function when inside an expression";
constexpr const char* NestedFunction = "Inline commands not supported within an inline command when inside an expression";
constexpr const char* Procedure = "Procedures not supported within an inline command when inside an expression";

TEST_F(FunctionContext, RefusedInsideAnExpression)
{
    // In the last row MODF is the whole right side, with no operator around it, and a procedure as
    // its second argument is still refused, with a different message.
    const struct {
        const char* Statement;
        const char* Message;
    } cases[] = {
        {"F = 1 + SIN(A + B + C)", TooManyOperands},
        {"E = 1 + DSQR(A + B + C)", TooManyOperands},
        {"F = X * FROUND(A + B + C)", TooManyOperands},
        {"F = 1 + POW(A + B + C, 2)", TooManyOperands},
        {"F = 1 + ATAN2(X, A + B + C)", TooManyOperands},
        {"F = 1 + SIN(COS(Y))", NestedFunction},
        {"E = 2 * DEXP(DSQR(E))", NestedFunction},
        {"F = 1 + POW(X, SQR(Y))", NestedFunction},
        {"F = 1 + ATAN2(SIN(Y), X)", NestedFunction},
        {"F = 1 + FROUND(FLOOR(Y))", NestedFunction},
        {"F = 1 + SIN(PV(1))", Procedure},
        {"E = 1 + DSQR(PV(2))", Procedure},
        {"F = 1 + POW(X, PV(2))", Procedure},
        {"W = 1 + ABS(PV(2))", Procedure},
        {"F = MODF(X, PV(2))", "Cannot use a procedure at this position"},
    };
    for (const auto& c : cases) {
        const std::string first = First_Message(c.Statement);
        EXPECT_NE(first.find(c.Message), std::string::npos) << c.Statement << ": " << first;
    }
}

// The same arguments as the whole right side compile and give the host's
// values.
TEST_F(FunctionContext, AcceptedAsTheRightSide)
{
    std::vector<std::string> program = Dims;
    program.insert(program.begin(), {"Dim F1 As Float", "Dim F2 As Float", "Dim F3 As Float", "Dim F4 As Float",
                                     "Dim F5 As Float"});
    // The three operands sum to 1.5 + 2.25 + 0.25 = 4.0, exact in binary, so F1 is the sine of 4
    // and F5 can be compared without a tolerance.
    program.insert(program.end(), {"A = 1.5", "B = 2.25", "C = 0.25", "Y = 0.5", "X = 2", "F1 = SIN(A + B + C)",
                                   "F2 = SIN(COS(Y))", "F3 = SIN(PV(1))", "F4 = POW(X, SQR(Y))",
                                   "F5 = FROUND(A + B + C)"});
    const TBasicResult r = Run_Basic(program, 5'000'000);
    // Stops here on failure, before the lambda below dereferences the machine.
    ASSERT_TRUE(r.Ran()) << r.Report();
    const auto f = [&](const char* name) { return r.Machine->float32(r.Symbol(name)); };
    // The float overloads keep the host in single precision; 2e-7 is about three float steps for
    // results between 0.5 and 1.
    EXPECT_NEAR(f("F1"), std::sin(4.0f), 2e-7);
    EXPECT_NEAR(f("F2"), std::sin(std::cos(0.5f)), 2e-7);
    EXPECT_NEAR(f("F3"), std::sin(1.0f), 2e-7);
    EXPECT_NEAR(f("F4"), std::pow(2.0f, std::sqrt(0.5f)), 1e-6);
    EXPECT_EQ(f("F5"), 4.0f);
}

}  // namespace
