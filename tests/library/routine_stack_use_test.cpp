// The use table of the floating-point section against the simulator: every
// entry that the program's code calls is run over a grid of arguments (as a
// double pair in W0-W7 and as a single pair in W0-W3); the deepest stack it
// writes, its return address included, is the row of its block, and every
// register that the row does not name as written comes back as it went in.
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <algorithm>

#include "float_sim_support.h"

namespace routine_stack_test {

using namespace libtest;
using R = TLibraryRequests;

// The helpers with a record convention of their own, reached only through
// the routines that request them.
const std::vector<TLibraryRequestByte> Helpers = {&R::funpack, &R::funpack2, &R::fpack, &R::fPropagateNaN,
                                               &R::dunpack, &R::dunpack2, &R::dpack, &R::dPropagateNaN};

// Entries that take the address of a result in a register.
struct TPointerArgument {
    const char* Label;
    int Register;
};
constexpr TPointerArgument PointerArguments[] = {{"__moddf", 4}, {"___modff", 2}, {"__frexpl", 4}};

constexpr const char* Own = "    .bss\n_fp_flags:\n    .space 2\n_stack_out:\n    .space 8\n    .text\n";

class RoutineStackUse : public LibraryTest {};

uint16_t Word_Of(uint64_t v, int k) { return static_cast<uint16_t>(v >> (16 * k)); }

TEST_F(RoutineStackUse, EveryEntryAgainstItsRow)
{
    const std::vector<TFloatRoutineStack> table = Float_Routine_Stack_Table();
    std::vector<TLibraryRequestByte> all;
    for (const TFloatRoutineStack& row : table)
        all.push_back(row.Request);
    Reset_Library_State();
    for (TLibraryRequestByte byte : all)
        Request_Library_Byte(byte);
    MessageLines.clear();
    HeaderLines.clear();
    Write_Float_Routines();
    sim24::Machine m;
    m.load_text(Own + Joined(HeaderLines), "stack_use.s");
    Reset_Library_State();
    std::map<std::string, float_core_test::TCycles> cycles;

    const double values[] = {0.0, 1.0, -3.5, 0.1, 2.5, -1500.0, 700.0, -740.0, 1e300, 1e-320,
                             std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const TFloatRoutineStack& row : table) {
        if (std::find(Helpers.begin(), Helpers.end(), row.Request) != Helpers.end()) {
            EXPECT_EQ(row.Bytes, 0u) << row.Labels.front();
            EXPECT_EQ(row.Written, 0x7FFFu) << row.Labels.front();
            continue;
        }
        const uint16_t kept = static_cast<uint16_t>(~row.Written & 0x7FFFu);
        ASSERT_FALSE(row.Labels.empty());
        const std::string label = row.Labels.front();
        const uint16_t out = static_cast<uint16_t>(m.symbol("_stack_out"));
        uint16_t deepest = 0;
        // The stack of the entry that the program's code calls first; the
        // registers of every entry.
        for (const std::string& entry : row.Labels) {
            int pointer = -1;
            for (const TPointerArgument& p : PointerArguments)
                if (entry == p.Label)
                    pointer = p.Register;
            for (double x : values)
                for (double y : values) {
                    const uint64_t a = std::bit_cast<uint64_t>(x), b = std::bit_cast<uint64_t>(y);
                    const uint32_t fa = std::bit_cast<uint32_t>(static_cast<float>(x));
                    const uint32_t fb = std::bit_cast<uint32_t>(static_cast<float>(y));
                    uint16_t doubleArgs[8];
                    uint16_t singleArgs[8] = {static_cast<uint16_t>(fa), static_cast<uint16_t>(fa >> 16),
                                              static_cast<uint16_t>(fb), static_cast<uint16_t>(fb >> 16)};
                    for (int k = 0; k < 4; ++k) {
                        doubleArgs[k] = Word_Of(a, k);
                        doubleArgs[4 + k] = Word_Of(b, k);
                        singleArgs[4 + k] = 0;
                    }
                    for (uint16_t* args : {doubleArgs, singleArgs}) {
                        if (pointer >= 0)
                            args[pointer] = out;
                        m.set_word("_fp_flags", 0);
                        const float_core_test::TEntryRun run = float_core_test::Run_Entry(
                            m, cycles, entry,
                            {{0, args[0]}, {1, args[1]}, {2, args[2]}, {3, args[3]}, {4, args[4]}, {5, args[5]},
                             {6, args[6]}, {7, args[7]}},
                            kept, entry, 512);
                        if (entry == label)
                            deepest = std::max(deepest, run.Stack);
                    }
                }
        }
        std::printf("%-22s %4u bytes (row %u)\n", label.c_str(), deepest, row.Bytes);
        EXPECT_EQ(deepest, row.Bytes) << label;
    }
}

}  // namespace routine_stack_test
