// The integer number-to-text routines: which blocks are written in which
// order, and every entry run in the simulator against a host model of its
// digits, through the RAM-string channel and through a reserved output that
// changes W1 to W5, with the registers the routines keep checked.
#include <memory>

#include "library_test_support.h"

namespace {

using namespace libtest;

TEST_F(LibraryTest, NumberTextBlocksAndTheirOrder)
{
    LibraryRequests.out__hex16 = 1;
    LibraryRequests.out__hex32 = 1;
    std::vector<std::string> labels = Written_Labels(Write_Number_Text_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__out__hex32", "__out__hex32exit", "__out__hex16", "__out__hexexit",
                                                "h__dig", "_send__it"}));
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "h__dig"), 1);
    EXPECT_EQ(Routine_Body("h__dig"), (TLineList{"    and.b #15,w0", "    add.b #246,w0", "    btsc.w sr,#0",
                                                 "    add.b #7,w0", "    add.b #10,w0", "    bra _send__it"}));
    Clear_Library_Records();
    LibraryRequests.out__dec16 = 1;
    labels = Written_Labels(Write_Number_Text_Routines);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "h__dig"), 0);

    // Bin of a byte with SBin: the unsigned byte entry between the signed
    // word entry, which jumps over it, and the word routine.
    Clear_Library_Records();
    LibraryRequests.out__bin8 = 1;
    LibraryRequests.out__sbin16 = 1;
    labels = Written_Labels(Write_Number_Text_Routines);
    EXPECT_EQ(labels, (std::vector<std::string>{"__out__sbin16", "__out__bin8", "__out__bin16", "bin16__lp",
                                                "bin16__exit", "_send__it", "__out__sign16",
                                                "__out__sign16exit"}));
    EXPECT_EQ(Routine_Body("__out__sbin16").back(), "    bra __out__bin16");
    Clear_Library_Records();
    LibraryRequests.out__sbin16 = 1;
    Written_Labels(Write_Number_Text_Routines);
    EXPECT_EQ(Routine_Body("__out__sbin16"), (TLineList{"    rcall __out__sign16"}));

    // Disabled: the 32-bit decimal is requested but neither is written, and
    // the sign routine is not requested by that block.
    Clear_Library_Records();
    LibraryRequests.out__sdec32 = 1;
    LibraryDisables.DEC_TO_ASCII = 1;
    EXPECT_TRUE(Written_Labels(Write_Number_Text_Routines).empty());
    EXPECT_EQ(LibraryRequests.out__dec32, 1);
    EXPECT_EQ(LibraryRequests.out__sign32, 0);
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
}

std::string Digits_Model(uint64_t v, unsigned base, unsigned most, unsigned count)
{
    std::string s;
    do {
        s.insert(s.begin(), "0123456789ABCDEF"[v % base]);
        v /= base;
    } while (v != 0);
    if (count == 0)
        return s;
    const unsigned positions = most != 0 && count > most ? most : count;
    if (s.size() < positions)
        s.insert(0, positions - s.size(), '0');
    return s.substr(s.size() - positions);
}

struct TNumberEntry {
    const char* Label;
    unsigned Bits;     // of the value the entry takes
    bool Signed;
    unsigned Base;
    unsigned Most;     // positions of the routine behind it (0: any count)
};

const TNumberEntry NumberEntries[] = {
    {"__out__bin8", 8, false, 2, 16},    {"__out__sbin8", 8, true, 2, 16},   {"__out__bin16", 16, false, 2, 16},
    {"__out__sbin16", 16, true, 2, 16},  {"__out__bin32", 32, false, 2, 32}, {"__out__sbin32", 32, true, 2, 32},
    {"__out__hex8", 8, false, 16, 4},    {"__out__shex8", 8, true, 16, 4},   {"__out__hex16", 16, false, 16, 4},
    {"__out__shex16", 16, true, 16, 4},  {"__out__hex32", 32, false, 16, 8}, {"__out__shex32", 32, true, 16, 8},
    {"__out__dec8", 8, false, 10, 5},    {"__out__sdec8", 8, true, 10, 5},   {"__out__dec16", 16, false, 10, 5},
    {"__out__sdec16", 16, true, 10, 5},  {"__out__dec32", 32, false, 10, 0}, {"__out__sdec32", 32, true, 10, 0},
};

std::string Number_Model(const TNumberEntry& e, uint32_t value, unsigned count)
{
    const uint32_t mask = e.Bits == 32 ? 0xFFFFFFFFu : (1u << e.Bits) - 1u;
    value &= mask;
    const bool negative = e.Signed && (value >> (e.Bits - 1) & 1u) != 0;
    // A signed byte is widened to a word before its sign is taken.
    const uint32_t width = e.Bits == 32 ? 0xFFFFFFFFu : 0xFFFFu;
    const uint32_t magnitude = negative ? (0u - (value | ~mask)) & width : value;
    return (negative ? "-" : "") + Digits_Model(magnitude, e.Base, e.Most, count);
}

constexpr uint16_t NumberStack = 0x1000, NumberBuffer = 0x1800, NumberCanary = 0xA5;

class NumberRun : public LibraryTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.STACK_START_ADDRESS = NumberStack;
        for (TLibraryRequestByte b :
             {&TLibraryRequests::out__bin8, &TLibraryRequests::out__sbin8, &TLibraryRequests::out__sbin16,
              &TLibraryRequests::out__sbin32, &TLibraryRequests::out__hex8, &TLibraryRequests::out__shex8,
              &TLibraryRequests::out__shex16, &TLibraryRequests::out__shex32, &TLibraryRequests::out__dec8,
              &TLibraryRequests::out__sdec8, &TLibraryRequests::out__sdec32, &TLibraryRequests::send__byte,
              &TLibraryRequests::send__byte__to_string, &TLibraryRequests::reservedout1})
            Request_Library_Byte(b);
        LibraryRequests.serout_flow_timeout = static_cast<uint8_t>(GetParam());
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        // The flow-timeout mode brings in the software serial routines.
        const std::string serialVars = GetParam() == 1 ? SerialSystemVarsText : std::string();
        // A reserved output that stores each character at out__ptr, changes
        // W1 to W5, and times out (carry clear) when out__left reaches 0.
        const std::string data = "    .bss\n__osm: .space 2\nout__ptr: .space 2\nout__left: .space 2\n    .text\n"
                                 "__reserved__out1:\n    mov.w out__ptr,w1\n    mov.b w0,[w1++]\n"
                                 "    mov.w w1,out__ptr\n    mov.w #0xbad2,w2\n    mov.w #0xbad3,w3\n"
                                 "    mov.w #0xbad4,w4\n    mov.w #0xbad5,w5\n    dec out__left\n"
                                 "    bset.w sr,#0\n    btsc.w sr,#1\n    bclr.w sr,#0\n    return\n" + serialVars;
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(data));
    }

    static uint16_t Marker(int r) { return static_cast<uint16_t>(0xC000 + r); }

    // Runs the entry with the value and count; `reserved` sends through the
    // reserved output (time-out after `left` characters), else into the RAM
    // string at NumberBuffer. Gives the text sent.
    std::string Run(const TNumberEntry& e, uint32_t value, unsigned count, bool reserved, uint16_t left = 1000)
    {
        Machine->reset();
        for (uint16_t a = NumberBuffer; a < NumberBuffer + 64; ++a)
            Machine->write8(a, NumberCanary);
        Machine->set_word("__osm", reserved ? 15 : 1024);
        Machine->set_word("out__ptr", NumberBuffer);
        Machine->set_word("out__left", left);
        Machine->set_w(15, NumberStack);
        for (int r = 0; r < 15; ++r)
            Machine->set_w(r, Marker(r));
        if (e.Bits == 8)
            Machine->set_w(0, static_cast<uint16_t>(0xC000 | (value & 0xFF)));   // a high byte left over
        else {
            Machine->set_w(2, static_cast<uint16_t>(value));
            Machine->set_w(3, static_cast<uint16_t>(e.Bits == 32 ? value >> 16 : 0xC003));
        }
        Machine->set_w(8, static_cast<uint16_t>(0xC800 | count));
        Machine->set_w(12, reserved ? 0x4321 : NumberBuffer);
        const sim24::RunResult& result = Machine->call(e.Label, 2000000);
        const std::string what = std::string(e.Label) + " " + std::to_string(value) + " count " + std::to_string(count);
        EXPECT_EQ(result.reason, sim24::Stop::Returned) << what << " " << result.report();
        EXPECT_EQ(Machine->w(15), NumberStack) << what;
        for (int r : {4, 5, 6, 7, 9, 10, 11, 13, 14})
            EXPECT_EQ(Machine->w(r), Marker(r)) << what << " W" << r;
        const bool dec32 = std::string(e.Label).find("dec32") != std::string::npos;
        if (!dec32) {
            EXPECT_EQ(Machine->w(8), 0xC800 | count) << what;
        }
        const uint16_t end = reserved ? Machine->word("out__ptr") : Machine->w(12);
        if (reserved) {
            EXPECT_EQ(Machine->w(12), 0x4321) << what;
        }
        std::string text;
        for (uint16_t a = NumberBuffer; a < end && a < NumberBuffer + 64; ++a)
            text += static_cast<char>(Machine->read8(a));
        for (uint16_t a = end; a < NumberBuffer + 64; ++a)
            EXPECT_EQ(Machine->read8(a), NumberCanary) << what;
        return text;
    }

    std::unique_ptr<sim24::Machine> Machine;
};

const uint32_t NumberValues[] = {0, 1, 9, 10, 0x7F, 0x80, 0xFF, 0x100, 12345, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0xFFFFFF80,
                           1234567890, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xABCDEF12};

TEST_P(NumberRun, EveryEntryAgainstTheModel)
{
    for (const TNumberEntry& e : NumberEntries) {
        const unsigned top = e.Base == 2 ? 33 : e.Base == 16 ? 9 : 12;
        for (uint32_t value : NumberValues) {
            if (e.Bits < 32 && value >> e.Bits != 0 && value < 0xFFFFFF00u)
                continue;
            for (unsigned count = 0; count <= top; ++count) {
                if (count > 3 && count < top - 2 && count % 4 != 0)
                    continue;
                const std::string model = Number_Model(e, value, count);
                EXPECT_EQ(Run(e, value, count, false), model) << e.Label << " " << value << " count " << count;
                EXPECT_EQ(Run(e, value, count, true), model) << e.Label << " reserved " << value;
                if (GetParam() == 1) {
                    EXPECT_TRUE(Machine->c()) << e.Label << " " << value;
                }
                if (HasFailure())
                    return;
            }
        }
    }
}

// In the flow-timeout mode a character that times out ends the text, the
// minus sign too, and every entry returns with the carry clear (the 32-bit
// decimal included, whose common exit sets it for a completed text).
TEST_P(NumberRun, TimeOutAtTheKthCharacter)
{
    if (GetParam() == 0)
        GTEST_SKIP() << "the time-out lines are written in the flow-timeout mode only";
    for (const TNumberEntry& e : NumberEntries) {
        for (uint32_t value : {1234567890u, 0xFFFFFF80u, 0u}) {
            const std::string model = Number_Model(e, value, 0);
            for (uint16_t k = 1; k <= model.size(); ++k) {
                EXPECT_EQ(Run(e, value, 0, true, k), model.substr(0, k)) << e.Label << " k " << k;
                EXPECT_FALSE(Machine->c()) << e.Label << " " << value << " k " << k;
                if (HasFailure())
                    return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NumberRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Plain") : std::string("FlowTimeout");
                         });

}  // namespace
