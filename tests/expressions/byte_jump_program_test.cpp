// DJZ and IJZ: a byte decremented or incremented, and a jump when it has
// become zero, run in the simulator.
#include <string>
#include <vector>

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

// Every decrement- and increment-and-jump word from the values at both ends
// of a byte: whether it jumps, and the value it leaves. The carry words read
// the carry of the byte arithmetic: set after an addition that overflows and
// after a subtraction without borrow.
TEST_F(ByteJumpProgram, EveryWordJumpsOnItsCondition)
{
    const std::string words[] = {"DJNZ", "IJNZ", "DJZ", "IJZ", "DJNC", "IJNC", "DJC", "IJC"};
    const int starts[] = {0, 1, 2, 254, 255};
    std::vector<std::string> lines = {"Dim Bv As Byte", "Dim Fell[40] As Byte", "Dim Left[40] As Byte"};
    struct TExpected { std::string Case; int Fell; int Left; };
    std::vector<TExpected> expected;
    for (const std::string& word : words) {
        for (const int start : starts) {
            const std::string k = std::to_string(expected.size()), label = "Past" + k;
            lines.insert(lines.end(), {"Bv = " + std::to_string(start), "Fell[" + k + "] = 0", word + " Bv, " + label,
                                       "Fell[" + k + "] = 1", label + ":", "Left[" + k + "] = Bv"});
            const bool down = word[0] == 'D';
            const int left = (start + (down ? -1 : 1)) & 0xFF;
            const bool carry = down ? start >= 1 : start == 0xFF;
            const std::string when = word.substr(2);
            const bool jumps = when == "NZ" ? left != 0 : when == "Z" ? left == 0 : when == "NC" ? !carry : carry;
            expected.push_back({word + " from " + std::to_string(start), jumps ? 0 : 1, left});
        }
    }
    const TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.Element("Fell", static_cast<int>(i), 1), expected[i].Fell) << expected[i].Case;
        EXPECT_EQ(r.Element("Left", static_cast<int>(i), 1), expected[i].Left) << expected[i].Case;
    }
}

}  // namespace byte_jump_program
