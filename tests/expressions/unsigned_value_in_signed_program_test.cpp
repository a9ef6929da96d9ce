// Unsigned values beside a signed operand, run in the simulator: a Word of
// 32768 or more, an element of an unsigned array and a procedure's unsigned
// result keep their values in signed sums, products, quotients, remainders
// and shifts (widened by zeros, never read as negative words); constant
// divisors and dividends divide by their numbers whatever the destination.
// Every case is one statement of one program; the expected values are the
// host's arithmetic on the declared values.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace unsignedvalue {

class UnsignedValueInSigned : public exprtest::BasicRun {};

struct TValueCase {
    std::string Expression;   // the right side; Q<n> = ... is written
    int64_t Expected;
    int Size = 4;             // of the destination Q<n>: 2 an SWord, 4 an SDword
};

TEST_F(UnsignedValueInSigned, SignedOperatorsKeepTheUnsignedOperandsValue)
{
    // W = 40000, Wt = 50000, B = 200, Sy = -3, S3 = 3, Sw = -300, Sd = -100000,
    // D = 4000000000; Aw[1] = 40000, Ab[2] = 200, Asb[1] = -5.
    const int64_t w = 40000, w2 = 50000, b = 200, sb = -3, sw = -300, sd = -100000;
    const std::vector<TValueCase> cases = {
        // Sums: the word widened by zeros.
        {"W + Sd", w + sd},
        {"Sd + W", sd + w},
        {"Sd + Aw[I]", sd + w},
        {"Sd - W", sd - w},
        // Products into a dword: the unsigned word an unsigned factor.
        {"W * Sw", w * sw},
        {"Sw * W", sw * w},
        {"Sy * 0 + W * Wt", w * w2},
        {"Aw[I] * Asb[J]", w * -5},
        {"Sy + W * 3", sb + w * 3},
        {"Sy + 3 * W", sb + 3 * w},
        // Quotients and remainders: the 32-bit division where a word holds
        // 32768 or more.
        {"W / Sy", w / sb},
        {"W // Sy", w % sb},
        {"W / Sw", w / sw, 2},
        {"Wt // Sw", w2 % sw, 2},
        {"Sw / W", sw / w},
        {"Sd / W", sd / w},
        {"Sd // W", sd % w},
        {"Aw[I] / Sy", w / sb},
        {"Ab[K] / Sy", b / sb, 2},
        {"Big(0) / Sy", 65531 / sb},
        {"Sy + W / 7", sb + w / 7},
        {"Sy + W / -1", sb - w},
        // Constants by their numbers: 40000, 65535 and 65536 are no negative
        // words and no 0.
        {"Sw / 40000", sw / 40000, 2},
        {"Sw // 40000", sw % 40000, 2},
        {"Sw // 65536", sw % 65536, 2},
        {"Sw / 65535", sw / 65535, 2},
        {"Sy / 65535", sb / 65535, 2},
        {"100000 / Sy", 100000 / sb},
        {"40000 / Sy", 40000 / sb, 2},
        {"-40000 / Sy", -40000 / sb},
        {"Sw // 4294967295", sw, 2},
        {"Sw / 4294967295", 0, 2},
        // Shifts: an unsigned value shifted logically, widened by zeros.
        {"W >> S3", w >> 3},
        {"W >> S3", w >> 3, 2},
        {"W << S3", w << 3},
        {"Aw[I] >> S3", w >> 3},
        {"40000 >> S3", 40000 >> 3, 2},
        {"4294967295 >> S3", 4294967295LL >> 3},
        {"D >> S3", 4000000000LL >> 3},
        {"W << Sy", 0},
        // Signed values keep their signs beside them.
        {"Sw >> S3", sw >> 3},
        {"Sd >> S3", sd >> 3},
        {"Sw * 3 / Sy", sw * 3 / sb},
    };
    std::vector<std::string> program = {
        "Proc Big(X As Byte), Word", "  Big_Result = 65531", "EndProc",
        "Dim W As Word", "Dim Wt As Word", "Dim B As Byte", "Dim Sy As SByte", "Dim S3 As SByte", "Dim Sw As SWord",
        "Dim Sd As SDword", "Dim D As Dword", "Dim Aw[3] As Word", "Dim Ab[3] As Byte", "Dim Asb[3] As SByte",
        "Dim I As Byte", "Dim J As Byte", "Dim K As Byte"};
    for (size_t n = 0; n < cases.size(); ++n)
        program.push_back("Dim Q" + std::to_string(n) + (cases[n].Size == 2 ? " As SWord" : " As SDword"));
    const std::vector<std::string> values = {
        "W = 40000", "Wt = 50000", "B = 200", "Sy = -3", "S3 = 3", "Sw = -300", "Sd = -100000", "D = 4000000000",
        "I = 1", "J = 1", "K = 2", "Aw[1] = 40000", "Ab[2] = 200", "Asb[1] = -5"};
    program.insert(program.end(), values.begin(), values.end());
    for (size_t n = 0; n < cases.size(); ++n) program.push_back("Q" + std::to_string(n) + " = " + cases[n].Expression);
    const exprtest::TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    ASSERT_TRUE(r.Messages.empty()) << r.Messages.front();
    for (size_t n = 0; n < cases.size(); ++n) {
        const std::string q = "Q" + std::to_string(n);
        const TValueCase& c = cases[n];
        if (c.Size == 2)
            EXPECT_EQ(static_cast<int16_t>(r.Word(q)), static_cast<int16_t>(c.Expected)) << c.Expression;
        else
            EXPECT_EQ(static_cast<int32_t>(r.Dword(q)), static_cast<int32_t>(c.Expected)) << c.Expression;
    }
}

}  // namespace unsignedvalue
