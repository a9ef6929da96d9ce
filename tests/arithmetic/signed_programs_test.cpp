// The signed operators through the whole compile: the lines of the
// statements that show each signed form, and programs run in the simulator
// against the host's signed arithmetic. (SB is a keyword of the assembler:
// the signed byte is SBV.)
#include <algorithm>
#include <bit>
#include <cstdint>

#include "tests/expressions/basic_run.h"

namespace {

// Code compares the instruction text a program compiles to; the inherited Run_Basic executes the
// program and reads its variables back by name. The form tests use the first, the value tests the
// second.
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

// Shared by the tests below, so a program that adds its own Dim lines must use names not taken
// here.
const std::vector<std::string> Signed_Declarations = {"Dim SBV As SByte", "Dim SW As SWord", "Dim SD As SDword",
                                               "Dim SY As SWord", "Dim X As SWord",  "Dim B As SByte"};

// The declarations go first, so each statement finds its variables already declared.
std::vector<std::string> With_Signed_Declarations(std::vector<std::string> statements)
{
    std::vector<std::string> lines = Signed_Declarations;
    lines.insert(lines.end(), statements.begin(), statements.end());
    return lines;
}

TEST_F(SignedPrograms, SumForm)
{
    const std::vector<std::string> sum = Code(With_Signed_Declarations({"WREG5 = SBV + 1"}));
    ASSERT_GE(sum.size(), 2u);
    EXPECT_EQ(sum.back(), "    inc.w w0,w5");
    // 65236 is 65536 - 300: adding it to a 16-bit word subtracts 300. The whole listing is
    // compared, so an extra load or store would fail too.
    EXPECT_EQ(Code(With_Signed_Declarations({"SW = SW - 300"})),
              (std::vector<std::string>{"    mov.w #65236,w0", "    add.w sw"}));
}

TEST_F(SignedPrograms, ProductForms)
{
    const std::vector<std::string> code = Code(With_Signed_Declarations({"SW = SBV * 3"}));
    // Guards the index below: size() is unsigned, so size() - 2 on a shorter listing would wrap to
    // a huge value.
    ASSERT_GE(code.size(), 2u);
    EXPECT_EQ(code[code.size() - 2], "    mul.su w0,#3,w0");
    EXPECT_EQ(code.back(), "    mov.w w0,sw");
}

TEST_F(SignedPrograms, ProductValues)
{
    const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({
        "Dim P1 As SWord", "Dim P2 As SDword", "Dim P3 As SDword", "Dim P4 As SDword", "Dim P5 As SWord",
        "SBV = -3", "B = 5", "SW = 300", "SY = -300", "SD = -100000",
        "P1 = SBV * 3", "P2 = SBV * B", "P3 = SW * SY", "P4 = SD * SBV", "P5 = SY * -1",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The casts read the stored bits as signed: a word holding 65527 is -9.
    EXPECT_EQ(static_cast<int16_t>(r.Word("P1")), -9);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P2")), -15);
    // 300 * -300 does not fit in 16 bits, so this holds only if the full 32-bit product is stored.
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P3")), -90000);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("P4")), 300000);
    EXPECT_EQ(static_cast<int16_t>(r.Word("P5")), 300);
}

// The run of lines `part` within `code`.
bool Holds_Run(const std::vector<std::string>& code, const std::vector<std::string>& part)
{
    // The lines must be adjacent and in order; other code may stand before or after them.
    return std::search(code.begin(), code.end(), part.begin(), part.end()) != code.end();
}

TEST_F(SignedPrograms, QuotientAndRemainderForms)
{
    const std::vector<std::string> quotient = Code(With_Signed_Declarations({"X = SY / B"}));
    // The divisor in W2 is tested first. Instructions are two addresses apart, so from the branch
    // $ + 6 is the one just after the divide: a zero divisor skips both repeat and div.s.
    EXPECT_TRUE(Holds_Run(quotient, {"    cp0.w w2", "    bra z,$ + 6", "    repeat #17", "    div.s w0,w2"}));
    EXPECT_TRUE(Holds_Run(Code(With_Signed_Declarations({"SW = SW / -1"})), {"    neg.w w0,w0"}));
    const std::vector<std::string> remainder = Code(With_Signed_Declarations({"X = SY // B"}));
    EXPECT_TRUE(Holds_Run(remainder, {"    cp0.w w2", "    bra z,$ + 6", "    repeat #17", "    div.sw w0,w2"}));
    ASSERT_FALSE(remainder.empty());
    // The divide leaves its quotient in W0 and its remainder in W1, so the store must come from
    // W1.
    EXPECT_EQ(remainder.back(), "    mov.w w1,_x");
}

TEST_F(SignedPrograms, DivisionRefusals)
{
    const auto message_of = [&](const std::string& statement) {
        const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({"Dim T As Bit", statement}));
        // The first message is taken, or empty text when there is none, so a statement that
        // compiles silently fails the comparison.
        return r.Messages.empty() ? std::string() : r.Messages.front();
    };
    EXPECT_EQ(message_of("B = SBV / T"), "Unsupported Divide operation");
    EXPECT_EQ(message_of("B = SBV // T"), "Unsupported MOdulus operation");
    // A literal 0 is refused at compile time, here with a dword as destination or as dividend;
    // zeros held in variables are run in the next test.
    EXPECT_EQ(message_of("SD = SW / 0"), "Divide by zero");
    EXPECT_EQ(message_of("SW = SD / 0"), "Divide by zero");
}

// Quotients toward zero, remainders with the dividend's sign; -32768 / -1
// and divisors of 0 held in variables (no trap: the word divide leaves the
// dividend as quotient and remainder, the routine gives -1 and the dividend).
TEST_F(SignedPrograms, QuotientAndRemainderValues)
{
    const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({
        "Dim M1 As SWord", "Dim Z As SWord", "Dim ZD As SDword", "Dim Q1 As SWord", "Dim Q2 As SDword",
        "Dim Q3 As SWord", "Dim Q4 As SDword", "Dim R1 As SWord", "Dim R2 As SDword", "Dim R3 As SWord",
        "Dim R4 As SDword", "Dim Q5 As SWord", "Dim R5 As SDword",
        "SBV = -7", "SW = -32768", "M1 = -1", "Z = 0", "ZD = 0", "SD = -100000", "B = 4",
        "Q1 = SBV / B", "R1 = SBV // B", "Q2 = SW / M1", "Q3 = SW / M1", "Q4 = SD / B", "R2 = SD // B",
        "R3 = SBV // Z", "Q5 = SBV / Z", "R4 = SD // ZD", "R5 = SD // 7",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    // -7 / 4 is -1 with remainder -3; rounding down would give -2 and 1.
    EXPECT_EQ(static_cast<int16_t>(r.Word("Q1")), -1);
    EXPECT_EQ(static_cast<int16_t>(r.Word("R1")), -3);
    // The same division into two widths: 32768 fits the dword, while in the signed word its bits
    // 0x8000 read as -32768.
    EXPECT_EQ(static_cast<int32_t>(r.Dword("Q2")), 32768);
    EXPECT_EQ(static_cast<int16_t>(r.Word("Q3")), -32768);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("Q4")), -25000);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("R2")), 0);
    EXPECT_EQ(static_cast<int16_t>(r.Word("R3")), -7);
    EXPECT_EQ(static_cast<int16_t>(r.Word("Q5")), -7);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("R4")), -100000);
    // 7 * 14285 is 99995, so the expected remainder is -5.
    EXPECT_EQ(static_cast<int32_t>(r.Dword("R5")), -100000 % 7);
}

TEST_F(SignedPrograms, ShiftForms)
{
    EXPECT_EQ(Code(With_Signed_Declarations({"SW = SW >> 1"})), (std::vector<std::string>{"    asr.w sw"}));
}

TEST_F(SignedPrograms, ShiftValues)
{
    // Counts held in N are known only at run time, the literal ones at compile time, so both ways
    // of shifting are run.
    const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({
        "Dim N As Byte", "Dim H1 As SWord", "Dim H2 As SDword", "Dim H3 As SDword", "Dim H4 As SDword",
        "Dim H5 As SByte", "Dim H6 As SDword",
        "SBV = -128", "N = 3", "SW = -32768", "SD = -65536", "SY = -2",
        "H1 = SBV >> N", "H2 = SW >> 4", "H3 = SD >> N", "H4 = SBV << 4", "H5 = SBV >> 8", "SY = SY >> 1",
        "H6 = SW >> N",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(static_cast<int16_t>(r.Word("H1")), -16);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("H2")), -2048);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("H3")), -8192);
    // -128 << 4 needs more than eight bits, so the byte has to be widened with its sign before the
    // shift.
    EXPECT_EQ(static_cast<int32_t>(r.Dword("H4")), -2048);
    // A count equal to the byte's width leaves nothing but copies of the sign bit, hence -1 and
    // not 0.
    EXPECT_EQ(static_cast<int8_t>(r.Byte("H5")), -1);
    EXPECT_EQ(static_cast<int16_t>(r.Word("SY")), -1);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("H6")), -4096);
}

// A Byte or Word declared unsigned keeps its value in a signed expression:
// 200 is 200 beside a signed byte, in every signed operator. (An operator
// is signed once a signed operand has been read: Z0 comes first.)
TEST_F(SignedPrograms, UnsignedVariablesKeepTheirValues)
{
    // The values are chosen so that a wrong sign shows: 200 read as a signed byte is -56, which
    // would make U1 168 instead of -600, and 40000 read as a signed word is -25536, which would
    // make U4 76608. U3 and U5 start with SBV and so need no Z0.
    const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({
        "Dim UB As Byte", "Dim UW As Word", "Dim U1 As SWord", "Dim U2 As SWord", "Dim U3 As SWord",
        "Dim U4 As SDword", "Dim U5 As SDword", "Dim Z0 As SWord",
        "UB = 200", "UW = 40000", "SBV = -3", "Z0 = 0",
        "U1 = Z0 + UB * SBV", "U2 = Z0 + UB / SBV", "U3 = SBV + UB", "U4 = Z0 + UW * SBV", "U5 = SBV - UW",
    }));
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(static_cast<int16_t>(r.Word("U1")), -600);
    EXPECT_EQ(static_cast<int16_t>(r.Word("U2")), -66);
    EXPECT_EQ(static_cast<int16_t>(r.Word("U3")), 197);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("U4")), -120000);
    EXPECT_EQ(static_cast<int32_t>(r.Dword("U5")), -40003);
}

// An unsigned word times a signed byte, in either order, into a signed
// dword and a float: the byte keeps its sign, the word its full range.
TEST_F(SignedPrograms, UnsignedWordTimesSignedByte)
{
    struct TCase {
        uint16_t Word;
        int8_t Byte;
    };
    // 40000 and 65535 have the top bit set and would turn negative if read as signed; 65535 * -128
    // is the product of largest size, -8388480.
    const TCase cases[] = {{40000, -2}, {65535, -128}, {1, -1}, {300, 127}, {0, -5}};
    for (const TCase& c : cases) {
        const exprtest::TBasicResult r = Run_Basic(With_Signed_Declarations({
            "Dim W As Word", "Dim P1 As SDword", "Dim P2 As SDword", "Dim F As Float",
            "W = " + std::to_string(c.Word), "SBV = " + std::to_string(c.Byte),
            "P1 = W * SBV", "P2 = SBV * W", "F = W * SBV",
        }));
        ASSERT_TRUE(r.Ran()) << r.Report();
        const int32_t product = static_cast<int32_t>(c.Word) * c.Byte;
        EXPECT_EQ(static_cast<int32_t>(r.Dword("P1")), product) << c.Word << " * " << int(c.Byte);
        EXPECT_EQ(static_cast<int32_t>(r.Dword("P2")), product) << int(c.Byte) << " * " << c.Word;
        // The dword holds the float's bit pattern, so it is reinterpreted, not converted. Exact
        // equality is sound because these products stay below 2^24 in size, where a float holds
        // each integer exactly.
        EXPECT_EQ(std::bit_cast<float>(r.Dword("F")), static_cast<float>(product)) << "float " << c.Word << " * " << int(c.Byte);
    }
}

}  // namespace
