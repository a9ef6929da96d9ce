// The float and double number-to-text routines: their blocks, and runs in
// the simulator against the exact decimal expansion of the stored value
// (rounded once at the last decimal), through the RAM-string channel and
// through a reserved output that changes W1 to W5, with the registers kept
// checked. A slice of seeded values runs here; the long run of 10,000
// values each is
//   test_library --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Long*'
// (ctest -L long when configured with OSTRA_LONG_TESTS).
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <limits>
#include <random>

#include "library_test_support.h"
#include "tests/expressions/host_number_text.h"

namespace float_text_test {

using namespace libtest;

TEST_F(LibraryTest, FloatTextBlocks)
{
    LibraryRequests.out__float = 1;
    LibraryRequests.out__double = 1;
    const std::vector<std::string> labels = Written_Labels(Write_Float_Text_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__out__float", "__out__double", "__out__real", "__out__real_print",
                                                "__out__real_digit", "__out__real_done", "__out__real_word",
                                                "__out__real_step", "__out__real_mul", "__out__real_div",
                                                "__out__real_send"}));
    // They work on whole numbers of their own: no floating-point routine.
    EXPECT_EQ(LibraryRequests.send__byte, 1);
    for (TLibraryRequestByte b : {&TLibraryRequests::modff, &TLibraryRequests::mulsf3, &TLibraryRequests::fixunssfsi,
                                  &TLibraryRequests::moddf, &TLibraryRequests::muldf3, &TLibraryRequests::out__dec32})
        EXPECT_EQ(LibraryRequests.*b, 0) << Library_Request_Name(b);

    // One entry alone brings the shared writer.
    Clear_Library_Records();
    LibraryRequests.out__double = 1;
    EXPECT_EQ(Written_Labels(Write_Float_Text_Routines).front(), "__out__double");

    Clear_Library_Records();
    LibraryRequests.out__float = 1;
    LibraryDisables.FLOAT_TO_ASCII = 1;
    EXPECT_TRUE(Written_Labels(Write_Float_Text_Routines).empty());
    EXPECT_EQ(LibraryRequests.send__byte, 1);
}

// ---- The host model --------------------------------------------------------------------

// The exact text of the stored value, the float's count of decimals taken
// as at most 40.
std::string Float_Model(float x, unsigned decimals)
{
    return exprtest::Host_Real_Text(x, decimals > 40 ? 40 : decimals);
}
std::string Double_Model(double x, unsigned decimals) { return exprtest::Host_Real_Text(x, decimals); }

constexpr uint16_t TextStack = 0x1000, TextBuffer = 0x1800, TextCanary = 0xA5;

class FloatTextRun : public LibraryTest {
protected:
    static sim24::Machine& Machine()
    {
        static sim24::Machine* machine = Build();
        return *machine;
    }

    static sim24::Machine* Build()
    {
        Reset_Library_State();
        EXPECT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.STACK_START_ADDRESS = TextStack;
        for (TLibraryRequestByte b : {&TLibraryRequests::out__float, &TLibraryRequests::out__double,
                                      &TLibraryRequests::send__byte__to_string, &TLibraryRequests::reservedout1})
            Request_Library_Byte(b);
        Write_Runtime_Library();
        EXPECT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        const std::string data = "    .bss\ntq0: .space 2\n_fp_flags: .space 2\n" + ReservedOutputText;
        auto* machine = new sim24::Machine(Assemble_Library(data));
        Reset_Library_State();
        return machine;
    }

    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }

    // Runs __out__float (words 2) or __out__double (words 4) on the value
    // with the count of decimals; gives the text sent.
    static std::string Run(uint64_t bits, int words, unsigned decimals, bool reserved)
    {
        sim24::Machine& m = Machine();
        m.reset();
        for (uint16_t a = TextBuffer; a < TextBuffer + 640; ++a)
            m.write8(a, TextCanary);
        m.set_word("__osm", reserved ? 15 : 1024);
        m.set_word("out__ptr", TextBuffer);
        m.set_w(15, TextStack);
        for (int r = 0; r < 15; ++r)
            m.set_w(r, Marker(r));
        for (int k = 0; k < words; ++k)
            m.set_w(2 + k, static_cast<uint16_t>(bits >> (16 * k)));
        m.set_w(8, static_cast<uint16_t>(0xC800 | decimals));
        m.set_w(12, reserved ? 0x4321 : TextBuffer);
        const std::string label = words == 2 ? "__out__float" : "__out__double";
        const sim24::RunResult& result = m.call(label, 5000000);
        const std::string what = label + " " + std::to_string(bits) + " decimals " + std::to_string(decimals);
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << what << " " << result.report();
        EXPECT_EQ(m.w(15), TextStack) << what;
        for (int r : {6, 7, 10, 11, 14})
            EXPECT_EQ(m.w(r), Marker(r)) << what << " W" << r;
        EXPECT_EQ(m.w(8) & 0xFF, 0) << what;
        const uint16_t end = reserved ? m.word("out__ptr") : m.w(12);
        if (reserved) {
            EXPECT_EQ(m.w(12), 0x4321) << what;
        }
        std::string text;
        for (uint16_t a = TextBuffer; a < end && a < TextBuffer + 640; ++a)
            text += static_cast<char>(m.read8(a));
        for (uint16_t a = end; a < TextBuffer + 640; ++a)
            EXPECT_EQ(m.read8(a), TextCanary) << what;
        return text;
    }

    static void Check_Float(float x, unsigned decimals, bool reserved = false)
    {
        EXPECT_EQ(Run(std::bit_cast<uint32_t>(x), 2, decimals, reserved), Float_Model(x, decimals))
            << "float " << x << " decimals " << decimals;
    }
    static void Check_Double(double x, unsigned decimals, bool reserved = false)
    {
        EXPECT_EQ(Run(std::bit_cast<uint64_t>(x), 4, decimals, reserved), Double_Model(x, decimals))
            << "double " << x << " decimals " << decimals;
    }

    // Seeded values over many magnitudes, both signs, 0 to 6 decimals.
    static void Seeded_Run(int count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> exponent(-12.0, 40.0);
        for (int k = 0; k < count; ++k) {
            const double magnitude = std::pow(10.0, exponent(random));
            const double value = (random() & 1) != 0 ? -magnitude : magnitude;
            const unsigned decimals = random() % 11;
            Check_Float(static_cast<float>(value), decimals, k % 5 == 0);
            Check_Double(value, decimals, k % 5 == 1);
            if (::testing::Test::HasFailure())
                return;
        }
    }
};

TEST_F(FloatTextRun, TheCasesOfTheDigitRule)
{
    // Texts written out: the digits of the stored value, rounded once at
    // the last decimal (0.01f is 0.0099999998, 66.7f 66.6999969, 0.013f
    // 0.0130000003); without decimals the whole part.
    const struct {
        float Value;
        unsigned Decimals;
        const char* Text;
    } cases[] = {
        {3.5f, 1, "3.5"},     {3.5f, 0, "3"},        {3.5f, 3, "3.500"},   {-0.25f, 2, "-0.25"},
        {2.0f, 3, "2.000"},   {0.01f, 3, "0.010"},   {0.005f, 3, "0.005"}, {0.99999f, 2, "1.00"},
        {0.0f, 3, "0.000"},   {-0.0f, 1, "-0.0"},    {1.0f, 0, "1"},       {9.0f, 1, "9.0"},
        {10.0f, 2, "10.00"},  {4294967040.0f, 0, "4294967040"},
        {66.7f, 1, "66.7"},   {1.15f, 2, "1.15"},    {0.013f, 3, "0.013"}, {0.333f, 3, "0.333"},
        {0.999f, 3, "0.999"}, {0.101f, 3, "0.101"},  {9.96f, 1, "10.0"},   {-9.96f, 1, "-10.0"},
        {2.6f, 0, "2"},       {0.04f, 1, "0.0"},     {0.06f, 1, "0.1"},    {-0.5f, 0, "0"},
        {-0.04f, 1, "-0.0"},  {0.125f, 2, "0.13"},   {-0.125f, 2, "-0.13"},
        // Large floats keep their rounding; Dec5 to Dec8 do not drift.
        {999999.9375f, 2, "999999.94"}, {999999.9375f, 1, "999999.9"}, {65536.0078125f, 3, "65536.008"},
        {0.1f, 8, "0.10000000"},        {0.9995f, 8, "0.99949998"},     {16777215.0f, 1, "16777215.0"},
        // Whole parts of 2^31 and more with their own digits.
        {3e9f, 0, "3000000000"},        {4294967296.0f, 2, "4294967296.00"}, {1e10f, 2, "10000000000.00"},
        {-1e10f, 3, "-10000000000.000"}, {1e38f, 0, "99999996802856924650656260769173209088"},
        {3.4028234663852886e38f, 0, "340282346638528859811704183484516925440"},
        // Tiny values.
        {1e-10f, 8, "0.00000000"}, {1.4e-45f, 8, "0.00000000"}, {-1.4e-45f, 0, "0"}, {5e-9f, 8, "0.00000000"},
        {-6e-9f, 8, "-0.00000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::bit_cast<uint32_t>(c.Value), 2, c.Decimals, false), c.Text) << c.Value;
        EXPECT_EQ(Float_Model(c.Value, c.Decimals), c.Text);
        // The same single widened.
        Check_Double(c.Value, c.Decimals, true);
    }
    const struct {
        double Value;
        unsigned Decimals;
        const char* Text;
    } doubles[] = {{123.456, 3, "123.456"}, {0.01, 3, "0.010"}, {0.005, 3, "0.005"}, {-0.25, 2, "-0.25"},
                   {0.99999, 2, "1.00"},    {4294967295.5, 1, "4294967295.5"}, {0.00023, 5, "0.00023"},
                   {66.7, 1, "66.7"},       {9.96, 1, "10.0"}, {4294967295.0, 0, "4294967295"},
                   {-1e10, 3, "-10000000000.000"}, {1e20, 1, "100000000000000000000.0"},
                   {9007199254740993.0, 0, "9007199254740992"}, {0.1, 10, "0.1000000000"}};
    for (const auto& c : doubles) {
        EXPECT_EQ(Run(std::bit_cast<uint64_t>(c.Value), 4, c.Decimals, false), c.Text) << c.Value;
        EXPECT_EQ(Double_Model(c.Value, c.Decimals), c.Text);
    }
    // Every k / 1000 as a single, printed with three decimals, is k / 1000.
    for (int k = 0; k < 1000; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "0.%03d", k);
        EXPECT_EQ(Run(std::bit_cast<uint32_t>(static_cast<float>(k) / 1000.0f), 2, 3, false), text);
    }
    // The ends of each type: the largest and smallest values, infinities
    // and NaNs (the sign of a NaN is not written).
    for (unsigned decimals : {0u, 3u, 10u}) {
        for (float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                        std::numeric_limits<float>::min(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                        -std::numeric_limits<float>::quiet_NaN()})
            Check_Float(f, decimals);
        for (double d : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 0.5, 1.5, 2.5, 1e-5, 5e-11, 4.9999999999e-11})
            Check_Double(d, decimals, decimals == 3);
    }
    // Decimal counts beyond the digits of the value go on with the fraction;
    // a float's count stops at 40.
    for (unsigned decimals : {7u, 9u, 12u, 40u, 60u}) {
        Check_Float(0.1f, decimals);
        Check_Double(0.1, decimals);
        Check_Float(-1234.5678f, decimals, true);
        Check_Double(1e-300, decimals);
    }
    Check_Double(std::numeric_limits<double>::denorm_min(), 255);
    Check_Double(-std::numeric_limits<double>::max(), 255);
}

TEST_F(FloatTextRun, SeededValues) { Seeded_Run(300, 121); }

TEST_F(FloatTextRun, DISABLED_LongSeededValues) { Seeded_Run(10000, 1121); }

}  // namespace float_text_test
