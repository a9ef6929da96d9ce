// DJZ and IJZ: a byte decremented or incremented, and a jump when it has
// become zero, run in the simulator.
#include <string>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace byte_jump_program {

class ByteJumpProgram : public BasicRun {};

TEST_F(ByteJumpProgram, CountsDownAndWrapsToZero)
{
    const TBasicResult r = Run_Basic({
        "Dim Cnt As Byte", "Dim Laps As Word", "Dim Up As Byte", "Dim Steps As Word",
        "Dim Wrap As Byte", "Dim Seen As Byte",
        // DJZ counts 5 down to 0: four passes go on, the fifth jumps.
        "Cnt = 5", "Laps = 0",
        "Again:", "Laps = Laps + 1", "Djz Cnt, Done", "GoTo Again",
        "Done:",
        // IJZ from 250: five increments stay below 256, the sixth wraps 255 to 0.
        "Up = 250", "Steps = 0",
        "Inc_Loop:", "Steps = Steps + 1", "Ijz Up, Wrapped", "GoTo Inc_Loop",
        "Wrapped:",
        // DJZ of 0 wraps to 255 and does not jump; IJZ of 255 jumps.
        "Wrap = 0", "Seen = 0", "Djz Wrap, Skip1", "Seen = Seen + 1", "Skip1:",
        "Wrap = Wrap + 0", "Ijz Wrap, Skip2", "Seen = Seen + 2", "Skip2:",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("Cnt"), 0);
    EXPECT_EQ(r.Word("Laps"), 5);
    EXPECT_EQ(r.Byte("Up"), 0);
    EXPECT_EQ(r.Word("Steps"), 6);
    EXPECT_EQ(r.Byte("Wrap"), 0);
    EXPECT_EQ(r.Byte("Seen"), 1);
}

}  // namespace byte_jump_program
