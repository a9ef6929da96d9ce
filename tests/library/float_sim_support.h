// The single-precision routines of the float runtime in the simulator: the
// host references (IEEE singles, NaNs by the runtime's own rule), one machine
// holding the library text of the core and of the library's own float
// entries, and the call of an entry with canaries in the registers it keeps.
#pragma once

#include <bit>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "compiler/library/float_emitters.h"
#include "library_test_support.h"

namespace float_core_test {

using namespace libtest;
using R = TLibraryRequests;
using D = TLibraryDisables;

// ---- Host references ----------------------------------------------------------------

inline float F(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t B(float value) { return std::bit_cast<uint32_t>(value); }
inline bool Is_NaN(uint32_t x) { return (x & 0x7F800000u) == 0x7F800000u && (x & 0x007FFFFFu) != 0; }
inline bool Is_Inf(uint32_t x) { return (x & 0x7FFFFFFFu) == 0x7F800000u; }
inline bool Is_Zero(uint32_t x) { return (x & 0x7FFFFFFFu) == 0; }
inline constexpr uint32_t DefaultNaN = 0x7FFFFFFFu;

// The NaN a binary operation returns when an operand is one.
inline uint32_t Chosen_NaN(uint32_t a, uint32_t b)
{
    if (!Is_NaN(a))
        return b | 0x400000u;
    if (!Is_NaN(b))
        return a | 0x400000u;
    return (a & 0x400000u) ? (b | 0x400000u) : (a | 0x400000u);
}

template <typename TOp> inline uint32_t Binary_Reference(uint32_t a, uint32_t b, TOp op)
{
    if (Is_NaN(a) || Is_NaN(b))
        return Chosen_NaN(a, b);
    const uint32_t r = B(op(F(a), F(b)));
    return Is_NaN(r) ? DefaultNaN : r;
}

// Single-precision operations of the host (SSE: no wider intermediate).
inline uint32_t Add_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x + y; }); }
inline uint32_t Sub_Ref(uint32_t a, uint32_t b)
{
    return Binary_Reference(a, b ^ 0x80000000u, [](float x, float y) { return x + y; });
}
inline uint32_t Mul_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x * y; }); }
inline uint32_t Div_Ref(uint32_t a, uint32_t b) { return Binary_Reference(a, b, [](float x, float y) { return x / y; }); }

// The remainder in both modes: the quotient rounded (mode 1) or truncated
// (mode 0); a domain error gives the default NaN and, truncating, code 33.
inline uint32_t Rem_Ref(uint32_t x, uint32_t y, int mode, uint16_t& flags)
{
    flags = 0;
    if (Is_NaN(x) || Is_NaN(y))
        return Chosen_NaN(x, y);
    if (Is_Zero(y) || Is_Inf(x)) {
        flags = mode == 0 ? 33 : 0;
        return DefaultNaN;
    }
    return B(mode == 1 ? std::remainder(F(x), F(y)) : std::fmod(F(x), F(y)));
}

inline uint32_t Fix_Ref(uint32_t x)
{
    if (Is_NaN(x))
        return 0x7FFFFFFFu;
    const double v = F(x);
    if (v >= 2147483648.0)
        return 0x7FFFFFFFu;
    if (v <= -2147483648.0)
        return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(v)));
}

// Unsigned: 0 for every negative value, the top 0xFFFFFFFF from 2^32 on
// (+infinity and no number alike).
inline uint32_t Fixuns_Ref(uint32_t x)
{
    if (Is_NaN(x))
        return 0xFFFFFFFFu;
    if (x & 0x80000000u)
        return 0;
    const double v = F(x);
    return v >= 4294967296.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(std::trunc(v));
}

// x·2^n rounded once to nearest, ties to even; code 34 when that is zero or
// beyond the largest float.
inline uint32_t Ldexp_Ref(uint32_t x, int16_t n, uint16_t& flags)
{
    flags = 0;
    if (Is_NaN(x) || Is_Inf(x) || Is_Zero(x))
        return x;
    const int clamped = std::clamp<int>(n, -400, 400);
    const uint32_t r = B(static_cast<float>(std::ldexp(static_cast<double>(F(x)), clamped)));
    if (Is_Zero(r) || Is_Inf(r))
        flags = 34;
    return r;
}

// x cut toward zero to a multiple of 2^n (|n| small enough for a double).
inline uint32_t Chop_Ref(uint32_t x, int n)
{
    if (Is_NaN(x) || Is_Inf(x) || Is_Zero(x))
        return x;
    const double scaled = std::ldexp(static_cast<double>(F(x)), -n);
    return B(static_cast<float>(std::ldexp(std::trunc(scaled), n)));
}

// ---- The library in the simulator -----------------------------------------------------

inline constexpr uint16_t StackStart = 0x0A00;   // above the two variables

inline uint16_t Canary(int reg) { return static_cast<uint16_t>(0xA5C0 + reg * 0x0101); }

struct TCycles {
    uint64_t Min = UINT64_MAX, Max = 0, Sum = 0, Count = 0;
};

struct TResult {
    uint16_t W[16] = {};
    bool N = false, Z = false;
    uint16_t Flags = 0;   // _fp_flags after the call
};

// Writes the floating-point section for these requests and loads it, after
// the test's own text, into a new machine.
inline sim24::Machine* Load_Float_Section(std::initializer_list<TLibraryRequestByte> requests, const std::string& own,
                                          const char* file)
{
    Reset_Library_State();
    for (TLibraryRequestByte byte : requests)
        Request_Library_Byte(byte);
    MessageLines.clear();
    HeaderLines.clear();
    Write_Float_Routines();
    EXPECT_TRUE(MessageLines.empty()) << MessageLines.front();
    auto* machine = new sim24::Machine();
    machine->load_text(own + Joined(HeaderLines), file);
    Reset_Library_State();
    return machine;
}

// Prints the cycles per call of each routine run (min, mean, max), then
// forgets them.
inline void Print_Cycles(std::map<std::string, TCycles>& table, const char* heading)
{
    std::printf("cycles per call %s (min / mean / max):\n", heading);
    for (const auto& [label, c] : table)
        std::printf("  %-18s %6llu %8.1f %6llu  (%llu calls)\n", label.c_str(), static_cast<unsigned long long>(c.Min),
                    static_cast<double>(c.Sum) / static_cast<double>(c.Count), static_cast<unsigned long long>(c.Max),
                    static_cast<unsigned long long>(c.Count));
    table.clear();
}

// The row of the library's stack table for the block whose entry this is.
inline uint16_t Stack_Row_Of(const std::string& label)
{
    for (const TFloatRoutineStack& row : Float_Routine_Stack_Table())
        if (std::find(row.Labels.begin(), row.Labels.end(), label) != row.Labels.end())
            return row.Bytes;
    ADD_FAILURE() << label << " has no row in the stack table";
    return 0;
}

struct TEntryRun {
    bool Returned = false;
    uint16_t W[16] = {};     // the registers after the call
    uint16_t Stack = 0;      // bytes of stack written, the return address included
};

// Calls a routine of the machine directly: the arguments in their registers,
// canaries in the others, W15 at StackStart. Checks that it returns, that
// the registers of `kept` (a bit per register) and W15 come back as they went
// in, counts its cycles under its label, and measures the deepest stack word
// it wrote within `watched` bytes.
inline TEntryRun Run_Entry(sim24::Machine& m, std::map<std::string, TCycles>& cycles, const std::string& label,
                           std::initializer_list<std::pair<int, uint16_t>> args, uint16_t kept, const std::string& what,
                           uint16_t watched = 0)
{
    uint16_t before[15];
    for (int r = 0; r < 15; ++r)
        before[r] = Canary(r);
    for (const auto& [r, v] : args)
        before[r] = v;
    for (int r = 0; r < 15; ++r)
        m.set_w(r, before[r]);
    m.set_w(15, StackStart);
    m.set_sr(0);
    for (uint16_t a = StackStart; a < StackStart + watched; a += 2)
        m.write16(a, 0x5AA5);
    const sim24::RunResult& run = m.call(label, 200000);
    TEntryRun out;
    EXPECT_EQ(run.reason, sim24::Stop::Returned) << label << " " << what << ": " << run.report();
    if (run.reason != sim24::Stop::Returned) {
        m.reset();
        return out;
    }
    out.Returned = true;
    for (int r = 0; r < 16; ++r)
        out.W[r] = m.w(r);
    for (uint16_t a = StackStart; a < StackStart + watched; a += 2)
        if (m.read16(a) != 0x5AA5)
            out.Stack = static_cast<uint16_t>(a + 2 - StackStart);
    EXPECT_EQ(out.W[15], StackStart) << label << " " << what;
    for (int r = 0; r < 15; ++r) {
        if (kept & (1u << r)) {
            EXPECT_EQ(out.W[r], before[r]) << label << " " << what << ": W" << r << " not kept";
        }
    }
    TCycles& c = cycles[label];
    c.Min = std::min(c.Min, run.cycles);
    c.Max = std::max(c.Max, run.cycles);
    c.Sum += run.cycles;
    ++c.Count;
    return out;
}

// Run_Entry with _fp_flags set to `flags` first; the registers, N and Z after
// the call and the word _fp_flags then holds.
inline TResult Call_Routine(sim24::Machine& m, std::map<std::string, TCycles>& cycles, const std::string& label,
                            std::initializer_list<std::pair<int, uint16_t>> args, uint16_t kept, const std::string& what,
                            uint16_t flags = 0)
{
    m.set_word("_fp_flags", flags);
    const TEntryRun run = Run_Entry(m, cycles, label, args, kept, what);
    TResult out;
    if (!run.Returned)
        return out;
    std::copy(std::begin(run.W), std::end(run.W), std::begin(out.W));
    out.N = m.n();
    out.Z = m.z();
    out.Flags = m.word("_fp_flags");
    return out;
}

class FloatCore : public LibraryTest {
protected:
    static sim24::Machine& Machine()
    {
        static sim24::Machine* machine = Build();
        return *machine;
    }

    static sim24::Machine* Build()
    {
        // The core, and the library's own entries that run on it.
        return Load_Float_Section({&R::addsf3, &R::subsf3, &R::mulsf3, &R::divsf3, &R::fixsfsi, &R::fixunssfsi,
                                   &R::floatsisf, &R::frexpf, &R::fchop, &R::ldexpf, &R::modff, &R::fmodrem,
                                   &R::fcompare, &R::bnesf2, &R::beqsf2, &R::bgesf2, &R::blesf2, &R::bgtsf2,
                                   &R::bltsf2, &R::nesf2, &R::eqsf2, &R::gesf2, &R::lesf2, &R::gtsf2, &R::ltsf2,
                                   &R::floatuisf, &R::s08_Float32, &R::s16_Float32, &R::u08_Float32, &R::u16_Float32,
                                   &R::floorf, &R::ceilf, &R::nearestf, &R::float__rounding},
                                  "    .bss\n_fp_flags:\n    .space 2\n_modf_out:\n    .space 4\n    .text\n",
                                  "float_core.s");
    }

    static std::map<std::string, TCycles>& Cycle_Table()
    {
        static std::map<std::string, TCycles> table;
        return table;
    }

    // Calls the entry with the arguments given (the others canaries), checks
    // the registers it keeps and W15, and reads the flags and _fp_flags.
    static TResult Call(const std::string& label, std::initializer_list<std::pair<int, uint16_t>> args, uint16_t kept,
                        const std::string& what)
    {
        return Call_Routine(Machine(), Cycle_Table(), label, args, kept, what);
    }

    static std::string Hex(uint32_t v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", v);
        return text;
    }
    static std::string Pair(uint32_t a, uint32_t b) { return Hex(a) + "," + Hex(b); }
    static uint32_t Result(const TResult& r) { return r.W[0] | (static_cast<uint32_t>(r.W[1]) << 16); }
    static uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v); }
    static uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }

    // Registers each entry keeps (bits 0 to 14).
    static constexpr uint16_t KeptW6to14 = 0x7FC0;
    static constexpr uint16_t KeptBinary = KeptW6to14;
    static constexpr uint16_t KeptFix = KeptW6to14 | 0x000C;       // and W2, W3
    static constexpr uint16_t KeptFloat = KeptW6to14 | 0x002C;     // W2, W3, W5
    static constexpr uint16_t KeptFrexp = 0x7F0C;                  // W2, W3, W8 to W14
    static constexpr uint16_t KeptLdexp = 0x7F04;                  // W2, W8 to W14
    static constexpr uint16_t KeptW8to14 = 0x7F00;

    // ---- One check per entry

    static void Check_Binary(const char* label, uint32_t a, uint32_t b, uint32_t want)
    {
        const TResult r = Call(label, {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}}, KeptBinary, Pair(a, b));
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << label << " " << Pair(a, b);
        EXPECT_EQ(r.Flags, 0) << label << " " << Pair(a, b);
    }

    static void Check_Arithmetic(uint32_t a, uint32_t b)
    {
        Check_Binary("___addsf3", a, b, Add_Ref(a, b));
        Check_Binary("___subsf3", a, b, Sub_Ref(a, b));
        Check_Binary("___mulsf3", a, b, Mul_Ref(a, b));
        Check_Binary("___divsf3", a, b, Div_Ref(a, b));
    }

    static void Check_Remainder(uint32_t x, uint32_t y)
    {
        // The routine in each mode, and "//"'s entry, which cuts the
        // quotient toward zero (mode 0).
        for (int mode : {0, 1, 2}) {
            uint16_t flags = 0;
            const uint32_t want = Rem_Ref(x, y, mode == 1 ? 1 : 0, flags);
            const TResult r = mode == 2 ? Call("___modsf3", {{0, Lo(x)}, {1, Hi(x)}, {2, Lo(y)}, {3, Hi(y)}}, KeptBinary, Pair(x, y))
                                        : Call("__fmodrem", {{0, Lo(x)}, {1, Hi(x)}, {2, Lo(y)}, {3, Hi(y)},
                                                             {4, static_cast<uint16_t>(mode)}},
                                               KeptBinary, Pair(x, y));
            EXPECT_EQ(Hex(Result(r)), Hex(want)) << "remainder mode " << mode << " " << Pair(x, y);
            EXPECT_EQ(r.Flags, flags) << "remainder mode " << mode << " " << Pair(x, y);
        }
    }

    static void Check_Compare(uint32_t a, uint32_t b)
    {
        for (int16_t unordered : {1, 0, -1}) {
            int16_t want = unordered;
            if (!Is_NaN(a) && !Is_NaN(b))
                want = F(a) < F(b) ? -1 : F(a) > F(b) ? 1 : 0;
            const TResult r = Call("__fcompare", {{0, Lo(a)}, {1, Hi(a)}, {2, Lo(b)}, {3, Hi(b)}, {4, static_cast<uint16_t>(unordered)}},
                                   0x7F0C, Pair(a, b));
            EXPECT_EQ(static_cast<int16_t>(r.W[0]), want) << "compare " << Pair(a, b) << " unordered " << unordered;
            EXPECT_EQ(r.Z, want == 0) << "compare " << Pair(a, b);
            EXPECT_EQ(r.N, want < 0) << "compare " << Pair(a, b);
        }
    }

    static void Check_Conversions(uint32_t x)
    {
        TResult r = Call("___fixsfsi", {{0, Lo(x)}, {1, Hi(x)}}, KeptFix, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(Fix_Ref(x))) << "fixsfsi " << Hex(x);
        r = Call("___fixunssfsi", {{0, Lo(x)}, {1, Hi(x)}}, KeptFix, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(Fixuns_Ref(x))) << "fixunssfsi " << Hex(x);
        // The same bits as a signed integer.
        r = Call("___floatsisf", {{0, Lo(x)}, {1, Hi(x)}}, KeptFloat, Hex(x));
        EXPECT_EQ(Hex(Result(r)), Hex(B(static_cast<float>(static_cast<int32_t>(x))))) << "floatsisf " << Hex(x);
    }

    static void Check_Frexp(uint32_t x)
    {
        const TResult r = Call("__frexpf", {{0, Lo(x)}, {1, Hi(x)}}, KeptFrexp, Hex(x));
        const bool finite = !Is_NaN(x) && !Is_Inf(x) && !Is_Zero(x);
        int e = 0;
        const uint32_t want = finite ? B(std::frexp(F(x), &e)) : x;
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << "frexpf " << Hex(x);
        EXPECT_EQ(static_cast<int16_t>(r.W[5]), e) << "frexpf " << Hex(x);
        EXPECT_EQ(r.W[4], Is_NaN(x) ? 128 : Is_Inf(x) ? 4 : Is_Zero(x) ? 1 : 2) << "frexpf " << Hex(x);
    }

    static void Check_Ldexp(uint32_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        const TResult r = Call("__ldexpf", {{0, Lo(x)}, {1, Hi(x)}, {2, static_cast<uint16_t>(n)}}, KeptLdexp, what);
        uint16_t flags = 0;
        EXPECT_EQ(Hex(Result(r)), Hex(Ldexp_Ref(x, n, flags))) << "ldexpf " << what;
        EXPECT_EQ(r.Flags, flags) << "ldexpf " << what;
    }

    static void Check_Chop(uint32_t x, int16_t n)
    {
        const std::string what = Hex(x) + " n " + std::to_string(n);
        const TResult r = Call("__fchop", {{0, Lo(x)}, {1, Hi(x)}, {2, static_cast<uint16_t>(n)}}, KeptW8to14, what);
        const uint32_t want = Chop_Ref(x, n);
        EXPECT_EQ(Hex(Result(r)), Hex(want)) << "fchop " << what;
        const bool cut = want != x;
        EXPECT_EQ(r.W[2], cut ? 0xFFFF : 0) << "fchop " << what;
        EXPECT_EQ(r.Z, !cut) << "fchop " << what;
    }

    static void Check_Modf(uint32_t x)
    {
        Machine().set_dword("_modf_out", 0xDEADBEEF);
        const uint16_t out = static_cast<uint16_t>(Machine().symbol("_modf_out"));
        const TResult r = Call("___modff", {{0, Lo(x)}, {1, Hi(x)}, {2, out}}, KeptW8to14, Hex(x));
        float whole = 0;
        uint32_t fraction = Is_NaN(x) ? x : B(std::modf(F(x), &whole));
        const uint32_t integer = Is_NaN(x) ? x : B(whole);
        EXPECT_EQ(Hex(Result(r)), Hex(fraction)) << "modff " << Hex(x);
        EXPECT_EQ(Hex(Machine().dword("_modf_out")), Hex(integer)) << "modff " << Hex(x);
    }
};

// Zeros, the ends of the subnormal and normal ranges, 1 and its neighbour,
// 2^24 ± 1, 2^31, 2^32, infinities and NaNs, each with both signs.
inline std::vector<uint32_t> Special_Values()
{
    const uint32_t magnitudes[] = {0x00000000, 0x00000001, 0x007FFFFF, 0x00800000, 0x3F800000, 0x3F800001,
                                   0x4B7FFFFF, 0x4B800000, 0x4B800001, 0x4F000000, 0x4F800000, 0x7F7FFFFF,
                                   0x7F800000, 0x7FC00000, 0x7FA00001, 0x7FC12345, 0x3FC00000, 0x40400000};
    std::vector<uint32_t> values;
    for (uint32_t m : magnitudes) {
        values.push_back(m);
        values.push_back(m | 0x80000000u);
    }
    return values;
}

} // namespace float_core_test
