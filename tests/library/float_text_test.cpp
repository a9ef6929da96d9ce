// The float and double number-to-text routines: their blocks, and runs in
// the simulator against a host model of the digit rule (one IEEE step for
// the half unit of the last decimal, its sum with the value, each product
// and each nudge), through the RAM-string channel and through a
// reserved output that changes W1 to W5, with the registers kept checked.
// A slice of seeded values runs here; the long run of 10,000 values each is
//   test_library --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_Long*'
// (ctest -L long when configured with OSTRA_LONG_TESTS).
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "library_test_support.h"

namespace float_text_test {

using namespace libtest;

TEST_F(LibraryTest, FloatTextBlocks)
{
    LibraryRequests.out__float = 1;
    LibraryRequests.out__double = 1;
    const std::vector<std::string> labels = Written_Labels(Write_Float_Text_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__out__float", "__out__nudgef", "__out__double", "__double__ascii_repeat",
                                                "__double__ascii_exit", "__out__nudgel"}));
    // The nudge packs the unpacked product again with a guard bit.
    EXPECT_EQ(Routine_Body("__out__nudgef"),
              (TLineList{"    call __funpack", "    mov.w #1, w2", "    mov.w #0, w3", "    mov.w w5, w11",
                         "    mov.d w0, w8", "    call __fpack", "    return"}));
    for (TLibraryRequestByte b : {&TLibraryRequests::send__byte, &TLibraryRequests::modff, &TLibraryRequests::funpack,
                                  &TLibraryRequests::fpack, &TLibraryRequests::fixunssfsi, &TLibraryRequests::mulsf3,
                                  &TLibraryRequests::out__dec32, &TLibraryRequests::moddf, &TLibraryRequests::dunpack,
                                  &TLibraryRequests::dpack, &TLibraryRequests::fixunsdfsi, &TLibraryRequests::muldf3,
                                  &TLibraryRequests::addsf3, &TLibraryRequests::adddf3})
        EXPECT_EQ(LibraryRequests.*b, 1) << Library_Request_Name(b);
    // FNEAREST's entries are not needed by them.
    EXPECT_EQ(LibraryRequests.nearestf, 0);
    EXPECT_EQ(LibraryRequests.nearestl, 0);

    Clear_Library_Records();
    LibraryRequests.out__float = 1;
    LibraryDisables.FLOAT_TO_ASCII = 1;
    EXPECT_TRUE(Written_Labels(Write_Float_Text_Routines).empty());
    EXPECT_EQ(LibraryRequests.mulsf3, 1);
}

// ---- The host model --------------------------------------------------------------------

// The nudge: an odd significand of a normal number goes up one unit in its
// last place (a subnormal or zero stays).
template <typename TBits> TBits Nudge(TBits bits, TBits exponentMask)
{
    return (bits & exponentMask) != 0 && (bits & 1u) != 0 ? bits + 1 : bits;
}

// The unsigned conversion of the integer part: from 2^32 up 2^31.
uint32_t Integer_Part(long double whole)
{
    return whole >= 4294967296.0L ? 0x80000000u : static_cast<uint32_t>(whole);
}

template <typename TFloat, typename TBits> std::string Text_Model(TFloat x, unsigned decimals, TBits exponentMask)
{
    std::string text;
    if (std::signbit(x)) {
        text = "-";
        x = -x;
    }
    if (decimals != 0) {
        // Half a unit of the last decimal (0.5 times 0.1 for each), added
        // to the magnitude: the digits are those of the rounded value.
        TFloat half = TFloat(0.5);
        for (unsigned k = 0; k < decimals; ++k)
            half = static_cast<TFloat>(half * static_cast<TFloat>(0.1));
        x = static_cast<TFloat>(x + half);
    }
    const TFloat whole = std::trunc(x);
    TFloat fraction = x - whole;
    text += std::to_string(Integer_Part(whole));
    if (decimals == 0)
        return text;
    text += '.';
    for (unsigned k = 0; k < decimals; ++k) {
        const TFloat product = std::bit_cast<TFloat>(Nudge(std::bit_cast<TBits>(static_cast<TFloat>(fraction * TFloat(10))),
                                                           exponentMask));
        const TFloat digits = std::trunc(product);
        text += static_cast<char>('0' + static_cast<uint32_t>(digits) % 10);
        fraction = product - digits;
    }
    return text;
}

std::string Float_Model(float x, unsigned decimals) { return Text_Model<float, uint32_t>(x, decimals, 0x7F800000u); }
std::string Double_Model(double x, unsigned decimals)
{
    return Text_Model<double, uint64_t>(x, decimals, 0x7FF0000000000000ull);
}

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
        for (uint16_t a = TextBuffer; a < TextBuffer + 64; ++a)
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
        for (uint16_t a = TextBuffer; a < end && a < TextBuffer + 64; ++a)
            text += static_cast<char>(m.read8(a));
        for (uint16_t a = end; a < TextBuffer + 64; ++a)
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
        std::uniform_real_distribution<double> exponent(-6.0, 9.5);
        for (int k = 0; k < count; ++k) {
            const double magnitude = std::pow(10.0, exponent(random));
            const double value = (random() & 1) != 0 ? -magnitude : magnitude;
            const unsigned decimals = random() % 7;
            Check_Float(static_cast<float>(value), decimals, k % 5 == 0);
            Check_Double(value, decimals, k % 5 == 1);
            if (::testing::Test::HasFailure())
                return;
        }
    }
};

TEST_F(FloatTextRun, TheCasesOfTheDigitRule)
{
    // The texts that the digit rule gives for these.
    const struct {
        float Value;
        unsigned Decimals;
        const char* Text;
    } cases[] = {
        {3.5f, 1, "3.5"},     {3.5f, 0, "3"},        {3.5f, 3, "3.500"},   {-0.25f, 2, "-0.25"},
        {2.0f, 3, "2.000"},   {0.01f, 3, "0.010"},   {0.005f, 3, "0.005"}, {0.99999f, 2, "1.00"},
        {0.0f, 3, "0.000"},   {-0.0f, 1, "-0.0"},    {1.0f, 0, "1"},       {9.0f, 1, "9.0"},
        {10.0f, 2, "10.00"},  {4294967040.0f, 0, "4294967040"},
        // The single's 66.69999..., 1.1499999... and 0.0130000003 are read
        // as 66.7, 1.15 and 0.013; the carry reaches the whole part; the
        // whole part alone (no decimals) is not rounded.
        {66.7f, 1, "66.7"},   {1.15f, 2, "1.15"},    {0.013f, 3, "0.013"}, {0.333f, 3, "0.333"},
        {0.999f, 3, "0.999"}, {0.101f, 3, "0.101"},  {9.96f, 1, "10.0"},   {-9.96f, 1, "-10.0"},
        {2.6f, 0, "2"},       {0.04f, 1, "0.0"},     {0.06f, 1, "0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::bit_cast<uint32_t>(c.Value), 2, c.Decimals, false), c.Text) << c.Value;
        EXPECT_EQ(Float_Model(c.Value, c.Decimals), c.Text);
        // The same single widened (0.01f is 0.0099999997... as a double).
        Check_Double(c.Value, c.Decimals, true);
    }
    const struct {
        double Value;
        unsigned Decimals;
        const char* Text;
    } doubles[] = {{123.456, 3, "123.456"}, {0.01, 3, "0.010"}, {0.005, 3, "0.005"}, {-0.25, 2, "-0.25"},
                   {0.99999, 2, "1.00"},    {4294967295.5, 1, "4294967295.5"}, {0.00023, 5, "0.00023"},
                   {66.7, 1, "66.7"},       {9.96, 1, "10.0"}};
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
    // Integer parts from 2^32 up come from the unsigned conversion's top.
    EXPECT_EQ(Run(std::bit_cast<uint32_t>(1e10f), 2, 0, false), "4294967295");
    // Decimal counts beyond the digits of the value go on with the fraction.
    for (unsigned decimals : {7u, 9u, 12u}) {
        Check_Float(0.1f, decimals);
        Check_Double(0.1, decimals);
        Check_Float(-1234.5678f, decimals, true);
    }
}

TEST_F(FloatTextRun, SeededValues) { Seeded_Run(300, 121); }

TEST_F(FloatTextRun, DISABLED_LongSeededValues) { Seeded_Run(10000, 1121); }

}  // namespace float_text_test
