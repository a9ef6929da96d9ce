// The comparison helpers and the integer math routines: which blocks are
// written, and their results in the simulator against the host's arithmetic
// over grids of values.
#include <cmath>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Checks the comparison and integer math routines in two ways: as generated assembly text and by
// running them. The text tests set flags in LibraryRequests, call one writer and look at the
// labels and lines it produced; Clear_Library_Records separates unrelated cases, since requests
// otherwise carry over. The execution tests share a fixture that writes the library, assembles it
// and keeps a simulated machine. Its Call loads registers and runs one routine, after which the
// test compares the registers with values worked out in C++.
TEST_F(LibraryTest, CompareHelperEntryPointsAndJumps)
{
    LibraryRequests.t__st = 1;   // LookDownL
    EXPECT_EQ(Written_Labels(Write_Comparison_Routines), (std::vector<std::string>{"t__st"}));
    EXPECT_TRUE(Has_Line(".global t__st"));
    // Compares W1 with W2, high bytes first and low bytes only when those are equal. Carry and
    // zero then become a code in W0: 1 for greater, 2 for equal, 4 for less. The code is ANDed
    // with the mask in W3, and a nonzero result becomes 1. With W1 = 0x0100, W2 = 0x00FF and mask
    // 1, the high bytes give 1 - 0 with carry set, so code 1 and answer 1. The final mov leaves
    // the zero flag as the AND set it.
    EXPECT_EQ(Routine_Body("t__st"),
              (TLineList{"    mov.b wreg2h,wreg", "    sub.b wreg1h,wreg", "    bra nz,1f", "    mov.b wreg2,wreg",
                         "    sub.b wreg1,wreg", "1:", "    mov.b #4,w0", "    btsc.w sr,#0", "    mov.b #1,w0",
                         "    btsc.w sr,#1", "    mov.b #2,w0", "    and.b wreg3,wreg", "    btss.w sr,#1",
                         "    mov.b #1,w0", "    return"}));

    Clear_Library_Records();
    LibraryRequests.ma__x = 1;
    LibraryRequests.mi__n = 1;
    // The maximum needs t__lt, the minimum t__gt, and both need t__st. Only the entry written last
    // before t__st can fall into it, so t__gt has to branch past t__lt, which would otherwise
    // overwrite its mask in W3.
    EXPECT_EQ(Written_Labels(Write_Comparison_Routines), (std::vector<std::string>{"t__gt", "t__lt", "t__st"}));
    EXPECT_EQ(Routine_Body("t__gt"), (TLineList{"    mov.w #1,w3", "    bra t__st"}));
    EXPECT_EQ(Routine_Body("t__lt"), (TLineList{"    mov.w #4,w3"}));

    Clear_Library_Records();
    LibraryRequests.t__eb = 1;
    LibraryRequests.t__ne = 1;
    // Mask 2 accepts equal alone; mask 5 is 1 + 4, greater or less. t__eb clears the high byte of
    // W2 and runs on into the labels after it, so their order matters as much as their presence.
    EXPECT_EQ(Written_Labels(Write_Comparison_Routines),
              (std::vector<std::string>{"t__eb", "t__ew", "t__e", "t__ne", "t__st"}));
    EXPECT_EQ(Routine_Body("t__eb"), (TLineList{"    clr.b wreg2h"}));
    EXPECT_EQ(Routine_Body("t__e"), (TLineList{"    mov.w #2,w3", "    bra t__st"}));
    EXPECT_EQ(Routine_Body("t__ne"), (TLineList{"    mov.w #5,w3"}));
}

TEST_F(LibraryTest, MathBlocksRequestWhatTheyCall)
{
    LibraryRequests.dig__32 = 1;
    LibraryRequests.abs__8 = 1;
    LibraryRequests.isqr8 = 1;
    LibraryRequests.signed__divide32 = 1;
    // Four requests give twelve labels because a routine brings in what it relies on: the signed
    // division the unsigned one, __abs__8 the word form, __isqr8__ the whole of __isqr16__.
    EXPECT_EQ(Written_Labels(Write_Integer_Math_Routines),
              (std::vector<std::string>{"_dig__32_", "__signed__divide32_", "__unsigned__divide32_", "__abs__8",
                                        "__abs__16", "__isqr8__", "__isqr16__", "_isqr16__domore", "_isqr16__loop",
                                        "_isqr16__donext", "_isqr16__quit", "_isqr16__exit"}));
    EXPECT_FALSE(Has_Line(".global _dig__32_"));
    EXPECT_TRUE(Has_Line(".global __unsigned__divide32_"));

    Clear_Library_Records();
    LibraryRequests.ma__x = 1;
    EXPECT_EQ(Written_Labels(Write_Integer_Math_Routines), (std::vector<std::string>{"ma__x", "max__min", "mx__x"}));
    EXPECT_EQ(Routine_Body("ma__x"), (TLineList{"    call t__lt"}));
    // The ma__x request still stands. Now that mi__n is written between ma__x and max__min, ma__x
    // must end in a branch, and mi__n is the one that falls through.
    LibraryRequests.mi__n = 1;
    EXPECT_EQ(Written_Labels(Write_Integer_Math_Routines),
              (std::vector<std::string>{"ma__x", "mi__n", "max__min", "mx__x"}));
    EXPECT_EQ(Routine_Body("ma__x"), (TLineList{"    call t__lt", "    bra max__min"}));
    EXPECT_EQ(Routine_Body("mi__n"), (TLineList{"    call t__gt"}));
}

// The whole library with every routine of the two families, on the 24F
// device, and calls of single routines with their arguments in registers.
class MathExecution : public LibraryTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use Machine without
    // checking it. Device, requests and settings have to be in place before Write_Runtime_Library.
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        for (const char* keyword : {"DIG", "DIG32", "DWORD_SIGNED_DIVIDE", "REVERSE", "REVERSE32", "ABS", "ABS32",
                                    "DCD", "DCD32", "NCD", "MAX", "MIN", "SQRL"})
            ASSERT_TRUE(Enable_Library_Keyword(keyword)) << keyword;
        LibraryRequests.isqr8 = 1;
        LibraryRequests.isqr32 = 1;
        LibraryRequests.t__eb = 1;
        LibraryRequests.t__ge = 1;
        LibraryRequests.t__le = 1;
        LibraryRequests.t__ne = 1;
        DeclareSettings.STACK_START_ADDRESS = 0x1000;
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(""));
    }

    // Calls the routine with W0.. set as given and every further register
    // up to W14 set to Marker(r); false when it does not return.
    bool Call(const std::string& label, std::initializer_list<uint16_t> args)
    {
        Machine->reset();
        Machine->set_w(15, 0x1000);
        int r = 0;
        for (uint16_t v : args)
            Machine->set_w(r++, v);
        for (; r < 15; ++r)
            Machine->set_w(r, Marker(r));
        const sim24::RunResult& result = Machine->call(label, 1000000);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // Callers get false instead and leave their loops at the first routine that hangs or stops
        // early.
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << label << " " << result.report();
        // W15 is the stack pointer: back at its starting value, the routine has popped what it
        // pushed.
        EXPECT_EQ(Machine->w(15), 0x1000) << label;
        return result.reason == sim24::Stop::Returned;
    }

    // Each register gets its own value, 0xC006 for W6 for example, so a register overwritten with
    // a neighbour's content shows up too.
    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }
    // Joins a register pair, low word first: W0 = 0x5678 and W1 = 0x1234 give 0x12345678. The cast
    // keeps the shift unsigned for high words of 0x8000 and up.
    uint32_t W32(int low) const { return Machine->w(low) | static_cast<uint32_t>(Machine->w(low + 1)) << 16; }
    static uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v); }
    static uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

    std::unique_ptr<sim24::Machine> Machine;
};

// Values on both sides of the byte, word and sign boundaries; used as dividend and divisor they
// make 18 x 18 = 324 divisions.
const uint32_t DwordGrid[] = {0,          1,          2,          3,          7,          10,
                              255,        256,        0xFFFF,     0x10000,    0x12345678, 0x7FFFFFFF,
                              0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF, 1000000000, 65537};

TEST_F(MathExecution, UnsignedDivisionMatchesTheHost)
{
    for (uint32_t a : DwordGrid)
        for (uint32_t b : DwordGrid) {
            // Dividend in W1:W0, divisor in W3:W2. The quotient replaces the dividend and the
            // remainder comes in W5:W4, so 10 / 3 leaves 3 in W0 and 1 in W4. The divisor must
            // survive.
            if (!Call("__unsigned__divide32_", {Lo(a), Hi(a), Lo(b), Hi(b)}))
                return;
            EXPECT_EQ(Machine->w(6), Marker(6));
            // A divisor of 0 gives all ones and leaves the dividend as remainder.
            const uint32_t q = b == 0 ? 0xFFFFFFFFu : a / b;
            const uint32_t rem = b == 0 ? a : a % b;
            EXPECT_EQ(W32(0), q) << a << " / " << b;
            EXPECT_EQ(W32(4), rem) << a << " % " << b;
            EXPECT_EQ(W32(2), b);
        }
}

TEST_F(MathExecution, SignedDivisionTruncatesTowardZero)
{
    const int32_t grid[] = {0, 1, -1, 2, -2, 7, -7, 10, -10, 32767, -32768, 65536, -65536,
                            123456789, -123456789, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    for (int32_t a : grid)
        for (int32_t b : grid) {
            const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
            if (!Call("__signed__divide32_", {Lo(ua), Hi(ua), Lo(ub), Hi(ub)}))
                return;
            // Subtracting from 0u gives the magnitude even of INT32_MIN, 0x80000000, where
            // negating the signed value would overflow.
            const uint32_t magA = a < 0 ? 0u - ua : ua, magB = b < 0 ? 0u - ub : ub;
            uint32_t q, rem;
            if (b == 0) {
                // The magnitudes' quotient all ones, negated when the dividend
                // is negative: -1 for a dividend of 0 or more, 1 below 0.
                q = a < 0 ? 1u : 0xFFFFFFFFu;
                rem = magA;
            } else {
                const uint32_t mq = magA / magB;
                q = (a < 0) != (b < 0) ? 0u - mq : mq;   // INT32_MIN / -1 stays INT32_MIN
                // The remainder is that of the magnitudes and never takes the dividend's sign,
                // unlike the % of C++: -7 / 2 gives -3 with remainder 1, not -1.
                rem = magA % magB;
            }
            EXPECT_EQ(W32(0), q) << a << " / " << b;
            EXPECT_EQ(W32(4), rem) << a << " % " << b;
        }
}

TEST_F(MathExecution, DecimalDigits)
{
    for (uint16_t v : {0, 7, 10, 99, 1234, 40000, 65535})
        for (uint16_t index = 0; index < 7; ++index) {
            // The digit index is taken from W0's low byte, counted from 0 at the units; 0x55 above
            // it must not matter. Digit 1 of 1234 is 3, and indexes past the top digit give 0.
            if (!Call("_dig__16_", {static_cast<uint16_t>(0x5500 | index), v}))
                return;
            EXPECT_EQ(Machine->w(0), static_cast<uint16_t>(v / static_cast<uint32_t>(std::pow(10, index)) % 10))
                << v << " digit " << index;
        }
    for (uint32_t v : {0u, 9u, 123456789u, 4294967295u, 1000000000u})
        for (uint16_t index = 0; index < 11; ++index) {
            if (!Call("_dig__32_", {static_cast<uint16_t>(0xAA00 | index), Lo(v), Hi(v)}))
                return;
            // Index 10 needs 10000000000, which does not fit in 32 bits.
            uint64_t p = 1;
            for (int k = 0; k < index; ++k)
                p *= 10;
            EXPECT_EQ(Machine->w(0), v / p % 10) << v << " digit " << index;
        }
}

// The count comes in W0's low byte; its high byte holds whatever the caller
// left there. A count of n reverses the lowest n - 1 bits.
// A count of n reverses the low n bits (the routines made n - 1 rounds); a
// count beyond the value's width moves zeros, and a count of 0 gives 0.
TEST_F(MathExecution, BitReversal)
{
    auto reversed = [](uint32_t value, unsigned rounds) {
        uint32_t result = 0;
        // Takes bits from the lowest up and pushes them in from the right: 0x1234 with 4 rounds
        // reads 0, 0, 1, 0 and gives 2. The test on k avoids a shift by 32, which C++ leaves
        // undefined.
        for (unsigned k = 0; k < rounds; ++k)
            result = result << 1 | (k < 32 ? value >> k & 1u : 0u);
        return result;
    };
    for (uint16_t value : {0x0001, 0x00F0, 0x1234, 0x8001, 0xFFFF})
        for (uint16_t count = 0; count <= 17; ++count) {
            if (!Call("_revbits__16", {static_cast<uint16_t>(0x3700 | count), value}))
                return;
            // The mask drops what a count of 17 pushes out of the word: 0x0001 ends at bit 16 and
            // the result is 0.
            EXPECT_EQ(Machine->w(0), reversed(value, count) & 0xFFFF) << value << " rev " << count;
        }
    for (uint32_t value : {0x00000001u, 0x80000000u, 0x12345678u, 0xFFFFFFFFu})
        for (uint16_t count = 0; count <= 33; ++count) {
            if (!Call("_revbits__32", {static_cast<uint16_t>(0xFF00 | count), Lo(value), Hi(value)}))
                return;
            EXPECT_EQ(W32(0), reversed(value, count)) << value << " rev " << count;
        }
}

TEST_F(MathExecution, AbsoluteValues)
{
    for (int32_t v : {0, 1, -1, 100, -100, 65535, -65536, INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
        const uint32_t u = static_cast<uint32_t>(v);
        if (!Call("__abs__32", {Lo(u), Hi(u)}))
            return;
        EXPECT_EQ(W32(0), v < 0 ? 0u - u : u) << v;
    }
    for (int16_t v : {0, 5, -5, 32767, -32767, -32768}) {
        if (!Call("__abs__16", {static_cast<uint16_t>(v)}))
            return;
        EXPECT_EQ(Machine->w(0), static_cast<uint16_t>(v < 0 ? -v : v)) << v;   // -32768 stays 0x8000
    }
    for (int v = -128; v <= 127; ++v) {
        // The whole of W0 is compared below, so the 0x77 in the high byte must be gone: 0x77FB,
        // the byte -5, gives 5.
        if (!Call("__abs__8", {static_cast<uint16_t>(0x7700 | (v & 0xFF))}))
            return;
        EXPECT_EQ(Machine->w(0), static_cast<uint16_t>(v < 0 ? -v : v)) << v;   // -128 gives 128
    }
}

TEST_F(MathExecution, DecoderAndEncoder)
{
    // A bit beyond the result's width gives 0, whatever the count's low bits.
    for (uint16_t n : {0, 1, 7, 14, 15, 16, 17, 31, 32, 33, 40, 47, 48, 63, 255, 32768, 32769, 65535}) {
        if (!Call("__dcd16__", {n}))
            return;
        EXPECT_EQ(Machine->w(0), n < 16 ? 1u << n : 0u) << n;
    }
    for (uint16_t n : {0, 1, 15, 16, 31, 32, 33, 47, 63, 100, 32768, 32769, 65535}) {
        if (!Call("__dcd32__", {n}))
            return;
        EXPECT_EQ(W32(0), n < 32 ? 1u << n : 0u) << n;
    }
    for (uint16_t v : {0, 1, 2, 3, 0x1234, 0x8000, 0xFFFF, 0x00FF}) {
        if (!Call("__ncd16__", {static_cast<uint16_t>(v)}))
            return;
        // The position of the highest set bit, counted from 1: 0x1234 has 19 leading zeros in 32
        // bits, so 32 - 19 = 13. Zero is handled apart because __builtin_clz(0) is undefined.
        const uint16_t expected = v == 0 ? 0 : static_cast<uint16_t>(16 - __builtin_clz(v) + 16);
        EXPECT_EQ(Machine->w(0), expected) << v;
    }
}

TEST_F(MathExecution, ComparisonsMaxAndMin)
{
    // 0x00FF against 0x0100 has its low bytes in the opposite order to the words, and 0x7FFF
    // against 0x8000 tells an unsigned comparison from a signed one.
    const uint16_t words[] = {0, 1, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xFFFF};
    struct Entry {
        const char* Label;
        bool (*Holds)(uint16_t, uint16_t);
    };
    const Entry entries[] = {
        {"t__e", [](uint16_t a, uint16_t b) { return a == b; }}, {"t__ge", [](uint16_t a, uint16_t b) { return a >= b; }},
        {"t__gt", [](uint16_t a, uint16_t b) { return a > b; }}, {"t__le", [](uint16_t a, uint16_t b) { return a <= b; }},
        {"t__lt", [](uint16_t a, uint16_t b) { return a < b; }}, {"t__ne", [](uint16_t a, uint16_t b) { return a != b; }},
    };
    for (uint16_t a : words)
        for (uint16_t b : words) {
            for (const Entry& e : entries) {
                if (!Call(e.Label, {0xAB00, a, b}))
                    return;
                const bool holds = e.Holds(a, b);
                EXPECT_EQ(Machine->w(0), 0xAB00 | (holds ? 1 : 0)) << e.Label << " " << a << " " << b;
                // The zero flag is the inverse of the answer, so a caller can branch on it without
                // testing W0.
                EXPECT_EQ(Machine->z(), !holds) << e.Label << " " << a << " " << b;
                EXPECT_EQ(Machine->w(1), a);
                EXPECT_EQ(Machine->w(2), b);
            }
            if (!Call("ma__x", {0, a, b}))
                return;
            EXPECT_EQ(Machine->w(0), std::max(a, b));
            if (!Call("mi__n", {0, a, b}))
                return;
            EXPECT_EQ(Machine->w(0), std::min(a, b));
        }
    // t__eb compares the low bytes only.
    if (Call("t__eb", {0, 0x1234, 0x5634})) {
        EXPECT_EQ(Machine->w(0) & 0xFF, 1);
    }
}

TEST_F(MathExecution, IntegerSquareRoots)
{
    for (uint32_t v : {0u, 1u, 2u, 3u, 4u, 15u, 16u, 17u, 255u, 256u, 1000u, 65024u, 65025u, 65535u}) {
        const uint16_t expected = static_cast<uint16_t>(std::sqrt(static_cast<double>(v)));
        if (!Call("__isqr16__", {static_cast<uint16_t>(v)}))
            return;
        EXPECT_EQ(Machine->w(0), expected) << v;
        EXPECT_EQ(Machine->w(4), Marker(4));
        EXPECT_EQ(Machine->w(5), Marker(5));
        if (v < 256) {
            if (!Call("__isqr8__", {static_cast<uint16_t>(0x9900 | v)}))
                return;
            EXPECT_EQ(Machine->w(0), expected) << v;
        }
    }
    // 0xFFFE0001 is 65535 squared, so the value just below it must give 65534, while 0xFFFFFFFF
    // still gives 65535: roots are rounded down.
    for (uint32_t v : {0u, 1u, 2u, 65535u, 65536u, 1000000u, 0x7FFFFFFFu, 0xFFFE0001u, 0xFFFE0000u, 0xFFFFFFFFu}) {
        const uint32_t expected = static_cast<uint32_t>(std::sqrt(static_cast<long double>(v)));
        if (!Call("__isqr32__", {Lo(v), Hi(v)}))
            return;
        EXPECT_EQ(Machine->w(0), expected) << v;
        for (int r = 4; r <= 7; ++r)
            EXPECT_EQ(Machine->w(r), Marker(r)) << v;
    }
}

}  // namespace
