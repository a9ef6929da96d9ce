/*
 * Checks how number texts become values: whole numbers in three bases, and the bit patterns of
 * singles and doubles. Expected patterns come from the host's own floating-point numbers, with a
 * few written out by hand. The converters leave their result in the global FloatLiteralParts and
 * DoubleLiteralParts, which keep their old content when a text is refused. Cases that expect a
 * message call SetUp by hand first, because a line accepts one error and Only_Message looks for a
 * single one.
 */
#include <bit>
#include <cfloat>
#include <cstdio>
#include <limits>
#include <string>

#include "compiler/text/literals.h"
#include "text_state.h"

namespace {

class LiteralsTest : public TextStateTest {};

// Value is unsigned, so a negative text is listed by its 32-bit pattern: "-1" is 4294967295.
struct TValueCase {
    const char* Text;
    uint32_t Value;
};

TEST_F(LiteralsTest, TextToValueReadsEveryBaseAndWrapsAt32Bits)
{
    // Results are taken modulo 2^32: 99999999999 is 23 * 4294967296 + 1215752191, and "-1.5E+2" is
    // 4294967296 - 150. Reading stops at the first character that does not fit, so "0X10G" gives
    // 16, and a fraction is cut rather than rounded: "25E-1" is 2.5 and gives 2.
    const TValueCase cases[] = {
        {"$FF", 255},
        {"$ff", 255},
        {"%101", 5},
        {"0X1F", 31},
        {"0B11", 3},
        {"123", 123},
        {"007", 7},
        {"-1", 4294967295u},
        {"+42", 42},
        {"  \t7", 7},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"99999999999", 1215752191u},          // 99999999999 mod 2^32
        {"$123456789", 591751049u},            // low 32 bits: $23456789
        {"$FFFFFFFF00000001", 1},              // 16 digits fit the 64 bits
        {"$0000000000000000000001", 1},        // leading zeros are not significant
        {"$10000000000000000", 4294967295u},   // 17 significant digits overflow
        {"$-10000000000000000", 0},            // ... and give 0 after a minus
        {"$-1", 4294967295u},
        {"$0X10", 16},
        {"0X10G", 16},
        {"12.7", 12},
        {"1.5E2", 150},                        // a float literal with an exponent by its value
        {"1.5E+2", 150},
        {"-1.5E+2", 4294967146u},
        {"25E-1", 2},
        {"1.5E", 1},                           // no exponent digits: up to the point
        {"1.E2", 1},                           // no digit after the point
        {"1E2X", 1},
        {"0x10", 0},                           // lower-case x marks no base
        {"0b11", 0},
        {"", 0},
        {"ABC", 0},
        {"%", 0},                              // the blanked prefix alone
    };
    for (const TValueCase& c : cases)
        EXPECT_EQ(Text_To_Value(c.Text), c.Value) << c.Text;
    // Texts without any number, such as "ABC", give 0 without a message.
    EXPECT_TRUE(MessageLines.empty());
}

// A float constant's text read for its whole number: the exponent counts
// (it was cut at the "E": 1E3 gave 1), and a number beyond the single's
// range, which has none, is reported; integers wrap as before.
TEST_F(LiteralsTest, FloatTextsReadForTheirWholeNumber)
{
    // "3.4E38" lies just below the largest single, about 3.4028E38, so it gives 0 quietly, while
    // "1E39" further down is reported.
    const TValueCase cases[] = {
        {"1E3", 1000},       {"2.5E3", 2500},          {"-1E3", 4294966296u}, {"1.5E-3", 0},
        {"7.9E0", 7},        {"1E9", 1000000000},      {"1E10", 1410065408u},  // 10^10 mod 2^32
        {"3.4E38", 0},       {"12.7", 12},             {"12E", 12},            {"99999999999.5", 1215752191u},
    };
    for (const TValueCase& c : cases)
        EXPECT_EQ(Text_To_Value(c.Text), c.Value) << c.Text;
    EXPECT_TRUE(MessageLines.empty());
    // The last text has a decimal point, which makes it a float text; the long integer after the
    // loop has none and wraps.
    for (const char* beyond : {"1E39", "-3.5E38", "1E309", "400000000000000000000000000000000000000.0"}) {
        SetUp();
        EXPECT_EQ(Text_To_Value(beyond), 0u) << beyond;
        EXPECT_EQ(Only_Message(), "Incorrect floating point value. Possibly too many digits") << beyond;
    }
    // An integer that no single holds is no float constant: it wraps.
    SetUp();
    // 10^40 is a multiple of 2^40, so its low 32 bits are 0.
    EXPECT_EQ(Text_To_Value("1" + std::string(40, '0')), 0u);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LiteralsTest, BinaryTextsConvertModulo2To32)
{
    EXPECT_EQ(Text_To_Value("%" + std::string(32, '1')), 4294967295u);
    EXPECT_EQ(Text_To_Value("%1" + std::string(32, '0')), 0u);   // weight 2^32 adds nothing
    // 33 digits: the first has weight 2^32 and drops out, the second has 2^31 and remains.
    EXPECT_EQ(Text_To_Value("%11" + std::string(31, '0')), 2147483648u);
    EXPECT_EQ(Text_To_Value("0B" + std::string(31, '1')), 2147483647u);
    // The blank takes up a place and counts as 0, so the outer digits weigh 4 and 1.
    EXPECT_EQ(Binary_Text_To_Value("1 1"), 5u);
    EXPECT_EQ(Hex_Text_To_Value("ff"), 255u);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LiteralsTest, BadBinaryTextIsReportedInPass3AndGivesZero)
{
    EXPECT_EQ(Text_To_Value("%102"), 0u);
    EXPECT_EQ(Only_Message(), "Not a Valid binary number");

    SetUp();
    // Called directly, an empty text is an error, while Text_To_Value gives 0 for a lone "%"
    // without a message.
    EXPECT_EQ(Binary_Text_To_Value(""), 0u);
    EXPECT_EQ(Only_Message(), "Not a Valid binary number");

    SetUp();
    // Outside pass 3 the result is still 0, but nothing is written.
    PassNumber = 2;
    EXPECT_EQ(Text_To_Value("%12"), 0u);
    EXPECT_TRUE(MessageLines.empty());
}

struct TFloatCase {
    const char* Text;
    float Host;
};

TEST_F(LiteralsTest, FloatPatternsMatchTheHostSingles)
{
    // A single has 24 significant bits, so 16777217, which is 2^24 + 1, lies halfway between two
    // singles and goes to the even one below.
    const TFloatCase cases[] = {
        {"1.5", 1.5f},
        {"0.1", 0.1f},
        {"-2.5", -2.5f},
        {"+7.25", 7.25f},
        {".5", 0.5f},
        {"3.", 3.0f},
        {"123456789", 123456789.0f},
        {"1.5E3", 1500.0f},
        {"1.5E-3", 1.5e-3f},
        {"3.4028235E38", FLT_MAX},
        {"1.17549435E-38", FLT_MIN},
        {"1E-40", 1e-40f},            // subnormal
        {"1E-50", 0.0f},              // too small: zero
        {"16777217", 16777216.0f},    // ties to even
    };
    char expected[16];
    for (const TFloatCase& c : cases) {
        const auto bits = std::bit_cast<uint32_t>(c.Host);
        std::snprintf(expected, sizeof expected, "%08X", bits);
        EXPECT_EQ(Float_Text_To_Hex(c.Text), expected) << c.Text;
        Convert_Float_Literal(c.Text);
        EXPECT_EQ(FloatLiteralParts.Bits, bits) << c.Text;
    }
    // These two are written out so that the test does not rest on the host's patterns alone.
    EXPECT_EQ(Float_Text_To_Hex("1.0"), "3F800000");
    EXPECT_EQ(Float_Text_To_Hex("0.1"), "3DCCCCCD");
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LiteralsTest, FloatLiteralPartsAndIntegerPart)
{
    EXPECT_EQ(Convert_Float_Literal("1.5"), 1);
    // A reference, so that p shows the new parts after the next conversion.
    const TFloatLiteralParts& p = FloatLiteralParts;
    // The pattern 3FC00000 split with the lowest byte first: 00, 00, C0 = 192, 3F = 63.
    EXPECT_EQ(p.ByteValue, (std::array<int32_t, 4>{0, 0, 192, 63}));
    EXPECT_EQ(p.ByteText, (std::array<std::string, 4>{"0", "0", "192", "63"}));
    EXPECT_EQ(p.LowWord, 0);
    EXPECT_EQ(p.HighWord, 0x3FC0);
    EXPECT_EQ(p.LowWordText, "0");
    EXPECT_EQ(p.Bits, 0x3FC00000u);

    Convert_Float_Literal("0.1");   // 3DCCCCCD
    EXPECT_EQ(p.ByteValue, (std::array<int32_t, 4>{0xCD, 0xCC, 0xCC, 0x3D}));
    EXPECT_EQ(p.LowWord, 0xCCCD);
    EXPECT_EQ(p.LowWordText, "52429");
    EXPECT_EQ(p.HighWord, 0x3DCC);

    // The whole part is cut toward zero and then reduced to 32 bits. It does not go through the
    // single: singles near 2^32 are 512 apart, so 4294967297.9 would become 4294967296 and give 0
    // instead of 1. "1E19" is beyond a signed 64-bit integer and gives 0.
    const struct {
        const char* Text;
        int32_t Whole;
    } wholes[] = {
        {"-2.5", -2}, {"2.9", 2}, {"-2.9", -2}, {"4294967296.5", 0}, {"4294967297.9", 1},
        {"2147483648", INT32_MIN}, {"1E19", 0}, {"-1E19", 0}, {"1E-50", 0},
    };
    for (const auto& w : wholes)
        EXPECT_EQ(Convert_Float_Literal(w.Text), w.Whole) << w.Text;
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LiteralsTest, FloatBeyondTheSingleRangeIsReportedAndKeepsTheParts)
{
    // Loads a known pattern, so that the check of Bits below shows the refused text left it alone.
    Convert_Float_Literal("1.5");
    EXPECT_EQ(Convert_Float_Literal("1E39"), 0);
    EXPECT_EQ(Only_Message(), "Incorrect floating point value. Possibly too many digits");
    EXPECT_EQ(FloatLiteralParts.Bits, 0x3FC00000u);
    // A refused text gives a single "0", while a value too small for a single gives eight zeros,
    // so the two can be told apart.
    EXPECT_EQ(Float_Text_To_Hex("1E39"), "0");
    EXPECT_EQ(Float_Text_To_Hex("-1E39"), "0");
    EXPECT_EQ(Float_Text_To_Hex("1E5000"), "0");
}

struct TDoubleCase {
    const char* Text;
    double Host;
};

// Gives the four 16-bit words with the lowest first, each with its high digit first. 1.0 is
// 3FF0000000000000 and becomes "0000000000003FF0".
std::string Host_Double_Hex(double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    char text[20];
    std::snprintf(text, sizeof text, "%04X%04X%04X%04X", static_cast<unsigned>(bits & 0xFFFF),
                  static_cast<unsigned>((bits >> 16) & 0xFFFF), static_cast<unsigned>((bits >> 32) & 0xFFFF),
                  static_cast<unsigned>(bits >> 48));
    return text;
}

TEST_F(LiteralsTest, DoublePatternsMatchTheHostDoubles)
{
    // Blanks around the number are accepted, and "-0.0" keeps its sign bit, so its top word is
    // 8000.
    const TDoubleCase cases[] = {
        {"1.0", 1.0},
        {"0.1", 0.1},
        {"-2.5", -2.5},
        {" 2.5 ", 2.5},
        {"123456789.123456789", 123456789.123456789},
        {"1.7976931348623157E308", DBL_MAX},
        {"2.2250738585072014E-308", DBL_MIN},
        {"4.9E-324", std::numeric_limits<double>::denorm_min()},
        {"1E-400", 0.0},
        {"-0.0", -0.0},
    };
    for (const TDoubleCase& c : cases) {
        EXPECT_EQ(Double_Text_To_Hex(c.Text), Host_Double_Hex(c.Host)) << c.Text;
        Convert_Double_Literal(c.Text);
        const auto bits = std::bit_cast<uint64_t>(c.Host);
        // Word 0 holds the lowest 16 bits, the same order as in the hex text.
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(DoubleLiteralParts.Word[static_cast<size_t>(w)],
                      static_cast<int32_t>((bits >> (16 * w)) & 0xFFFF))
                << c.Text << " word " << w;
    }
    EXPECT_EQ(Double_Text_To_Hex("1.0"), "0000000000003FF0");
    // 0.1 is 3FB999999999999A as a 64-bit pattern; the rounded last digit A ends up in the first
    // word.
    EXPECT_EQ(Double_Text_To_Hex("0.1"), "999A999999993FB9");
    EXPECT_EQ(Double_Word0_Hex("0.1"), "999A");
    EXPECT_EQ(Double_Word1_Hex("0.1"), "9999");
    EXPECT_EQ(Double_Word2_Hex("0.1"), "9999");
    EXPECT_EQ(Double_Word3_Hex("0.1"), "3FB9");
    EXPECT_EQ(Double_Word3_Hex("-2.5"), "C004");
    EXPECT_EQ(Double_Word0_Hex("-2.5"), "0000");
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(LiteralsTest, DoubleTextsThatAreNoNumberFail)
{
    Convert_Double_Literal("0.1");
    for (const char* bad : {"1E309", "-1E309", "1.5X", "X", "", "1.5 2", "--1", "NAN", "INF"}) {
        SetUp();
        // Loaded again after SetUp, so that 3FB9 in word 3 proves the bad text changed nothing.
        Convert_Double_Literal("0.1");
        EXPECT_EQ(Double_Text_To_Hex(bad), "0") << bad;
        // On failure the first word's text is "0" while words 1 and 3 give an empty text, so
        // putting the words together yields the same "0" as the full conversion.
        EXPECT_EQ(Double_Word0_Hex(bad), "0") << bad;
        EXPECT_EQ(Double_Word1_Hex(bad), "") << bad;
        EXPECT_EQ(Double_Word3_Hex(bad), "") << bad;
        Convert_Double_Literal(bad);
        EXPECT_EQ(Only_Message(), "Incorrect floating point value. Possibly too many digits") << bad;
        EXPECT_EQ(DoubleLiteralParts.Word[3], 0x3FB9) << bad;
    }
}

} // namespace
