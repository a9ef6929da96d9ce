// The stack that a program without a Declare STACK_SIZE gets: deep enough for
// the deepest chain of the runtime routines written into it, with room for
// the program's own calls around them, and never below the default of 120
// bytes; a declared stack below that need is warned at its Declare line.
// Whole programs run in the simulator with the stack limit they set.
#include <algorithm>
#include <cmath>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace routinestacktest {

class RoutineStackPrograms : public BasicRun {
protected:
    // The stack size the start-up code set: SPLIM less the stack's start.
    static uint32_t Stack_Bytes(const TBasicResult& r)
    {
        return r.Machine->read16(r.Machine->splim_address()) - 0x0800u;
    }
    static double Double_Of(const TBasicResult& r, const std::string& name)
    {
        return r.Machine->float64(r.Symbol(name));
    }
    static bool Has_Warning(const TBasicResult& r, const std::string& text)
    {
        return std::any_of(r.ReportLines.begin(), r.ReportLines.end(), [&](const std::string& line) {
            return line.rfind("Warning", 0) == 0 && line.find(text) != std::string::npos;
        });
    }
};

// The double remainder and DPow, alone and from inside two nested Gosubs,
// run to the end with the stack of their need (the remainder, which cuts its
// quotient toward zero, needs no more than the default); what needs no more
// than the default keeps 120 bytes. Each of the two Gosubs counts its call
// (4 bytes) beside the reserve, the one before a Return too, which the
// optimiser may fold into a jump.
TEST_F(RoutineStackPrograms, TheStackHoldsTheDeepestRoutineChain)
{
    struct TCase {
        const char* Line;
        double Want;
        uint32_t Need;   // bytes: the routine's with the reserve
    };
    const TCase cases[] = {
        {"V = X // Y", std::fmod(7.0, 2.0), 0},
        {"V = DPow(X, Y)", 49.0, 148 + 16},
        {"V = DSqr(X + Y)", 3.0, 0},
        {"V = X * Y + DSin(Y)", 14.0 + std::sin(2.0), 114},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        for (bool nested : {false, true}) {
            std::vector<std::string> lines = {"Dim X As Double = 7", "Dim Y As Double = 2", "Dim V As Double"};
            if (nested) {
                lines.insert(lines.end(), {"GoSub Outer", "GoTo Done", "Outer:", "GoSub Inner", "Return", "Inner:",
                                           c.Line, "Return", "Done:"});
            } else {
                lines.push_back(c.Line);
            }
            const TBasicResult r = Run_Basic(lines);
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_NEAR(Double_Of(r, "V"), c.Want, 1e-12);
            EXPECT_EQ(Stack_Bytes(r), nested ? std::max(c.Need + 8, 120u) : std::max(c.Need, 120u));
        }
    }
    // Single-precision Pow needs no more than the default.
    const TBasicResult single = Run_Basic({"Dim F As Float = 3", "Dim G As Float", "G = Pow(F, 2)"});
    ASSERT_TRUE(single.Ran()) << single.Report();
    EXPECT_EQ(Stack_Bytes(single), 120u);
}

// The interrupt handlers' saves, and the frame of the interrupt (4 bytes),
// come on top of the routines' stack.
TEST_F(RoutineStackPrograms, HandlerSavesComeOnTop)
{
    const std::vector<std::string> body = {"Dim X As Double = 7", "Dim Y As Double = 2", "Dim V As Double",
                                           "Dim W As Word", "Isr 11", "  W = W + 1", "EndIsr"};
    std::vector<std::string> plain = body, deep = body;
    plain.push_back("V = DSqr(X + Y)");
    deep.push_back("V = DPow(X, Y)");
    const TBasicResult a = Run_Basic(plain);
    const TBasicResult b = Run_Basic(deep);
    ASSERT_TRUE(a.Ran()) << a.Report();
    ASSERT_TRUE(b.Ran()) << b.Report();
    EXPECT_GT(Stack_Bytes(a), 120u);
    EXPECT_EQ(Stack_Bytes(b), Stack_Bytes(a) - 120 + 148 + 16 + 4);
    EXPECT_EQ(Double_Of(b, "V"), 49.0);
}

// A declared stack is kept as declared; below the routines' need the Declare
// line is warned with the need in words, and a stack of that need runs.
TEST_F(RoutineStackPrograms, ADeclaredStackIsKeptAndWarnedWhenSmaller)
{
    const TBasicResult small =
        Run_Basic({"Declare STACK_SIZE = 60", "Dim X As Double = 7", "Dim Y As Double = 2", "Dim V As Double",
                   "V = DPow(X, Y)"});
    EXPECT_TRUE(Has_Warning(small, "A stack of 60 words is smaller than the 82 words that the runtime routines of "
                                   "this program need"))
        << small.Report();
    EXPECT_EQ(small.ReportLines.size(), 1u);
    const TBasicResult enough =
        Run_Basic({"Declare STACK_SIZE = 82", "Dim X As Double = 7", "Dim Y As Double = 2", "Dim V As Double",
                   "V = DPow(X, Y)"});
    ASSERT_TRUE(enough.Ran()) << enough.Report();
    EXPECT_TRUE(enough.ReportLines.empty()) << enough.Report();
    EXPECT_EQ(Stack_Bytes(enough), 164u);
    EXPECT_EQ(Double_Of(enough, "V"), 49.0);
    const TBasicResult big = Run_Basic({"Declare STACK_SIZE = 100", "Dim X As Double = 7", "Dim Y As Double = 2",
                                        "Dim V As Double", "V = DSqr(X + Y)"});
    ASSERT_TRUE(big.Ran()) << big.Report();
    EXPECT_EQ(Stack_Bytes(big), 200u);
}

}  // namespace routinestacktest
