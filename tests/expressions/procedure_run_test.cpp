// Programs with procedures, Gosub and interrupt handlers compiled through the
// four passes and run in the simulator.
#include <iostream>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class ProcedureRun : public BasicRun {};

TEST_F(ProcedureRun, Smoke)
{
    const TBasicResult r = Run_Basic({
        "Dim A As Byte", "Dim W As Word",
        "Proc AddOne(X As Byte), Byte", "  AddOne_Result = X + 1", "EndProc",
        "A = AddOne(255)", "W = AddOne(4)",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("A"), 0);
    EXPECT_EQ(r.Word("W"), 5);
}

}  // namespace
namespace {
TEST_F(ProcedureRun, DISABLED_Dump)
{
    const TBasicResult r = Run_Basic({
        "Dim A As Byte", "Dim W As Word",
        "Proc AddOne(X As Byte), Byte", "  AddOne_Result = X + 1", "EndProc",
        "A = AddOne(255)", "W = AddOne(4)",
    });
    std::cout << r.Program;
}
}
