// Oread/Owrite against a 1-Wire slave on the pin, and Shin/Shout against a
// clocked shift partner, in the simulator; values compared with the host's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_one_wire.h"
#include "tests/sim/sim24_shift.h"

using namespace exprtest;

namespace {

constexpr uint64_t CyclesPerUs = 16;   // XTAL 32
const sim24::Pin OneWirePin{'B', 2};

class OneWireShift : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
    TBasicResult Run(std::vector<std::string> lines)
    {
        lines.insert(lines.begin(), "Declare XTAL = 32");
        return Run_Basic(lines, 20'000'000);
    }
};

TEST_F(OneWireShift, OwriteSendsBytesAndBitsAfterOneReset)
{
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    TBasicResult r = Run({"Dim B As Byte", "Dim W As Word", "B = 0x44", "W = 0x1234",
                          "Owrite PORTB.2, 1, [0xCC, B, W, \"Z\" + 1]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 1);
    EXPECT_EQ(slave.written_bytes(), (std::vector<uint8_t>{0xCC, 0x44, 0x34, 0x5B}));
    // Bit mode (4) and a reset after (2): one bit per item, no reset before.
    r = Run({"Dim T As Bit", "T = 1", "Owrite PORTB.2, 6, [1, 0, T]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 1);
    EXPECT_EQ(slave.written_bits(), (std::vector<bool>{true, false, true}));
}

// The mode in W3 survives the code of every item (a 32-bit division uses
// W2 and W3): bits stay bits and the reset after still comes.
TEST_F(OneWireShift, TheModeSurvivesComputedItems)
{
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    const std::vector<std::string> head = {"Dim D As Dword = 70000", "Dim E As Dword = 1000", "Dim A[3] As Byte",
                                           "Dim B As Byte"};
    std::vector<std::string> program = head;
    program.push_back("Owrite PORTB.2, 6, [1, D / E, 0, 1]");
    TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 1);
    EXPECT_EQ(slave.written_bits(), (std::vector<bool>{true, false, false, true}));   // 70 sends its bit 0
    for (const bool b : {true, false, true}) slave.script_bit(b);
    program = head;
    program.push_back("Oread PORTB.2, 6, [A[D / E - 69], Skip D / E - 69, B]");
    r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 1);
    EXPECT_EQ(r.Element("A", 1, 1), 1u);
    EXPECT_EQ(r.Byte("B"), 1);
    EXPECT_EQ(slave.unread(), 0u);
}

TEST_F(OneWireShift, OreadReadsBytesBitsAndTheFunction)
{
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    slave.script_byte(0xA5);
    slave.script_byte(0x3C);
    slave.script_byte(0x81);
    slave.script_bit(true);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    TBasicResult r = Run({"Dim A As Byte", "Dim W As Word", "Dim C As Byte", "Dim T As Byte",
                          "Oread PORTB.2, 1, [A, W]", "C = Oread PORTB.2, 0", "T = Oread PORTB.2, 4"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 1);
    EXPECT_EQ(r.Byte("A"), 0xA5);
    EXPECT_EQ(r.Word("W"), 0x3C);   // one byte per item, zero-extended
    EXPECT_EQ(r.Byte("C"), 0x81);
    EXPECT_EQ(r.Byte("T"), 1);
    EXPECT_EQ(slave.unread(), 0u);
}

// The routines read the mode in W3 at every call and the reset after the
// data reads it last: an item whose code uses W3 (a product, a 32-bit
// division, a float conversion's routine, an index expression, a Float or
// Double destination, the function into a Float) must not lose the reset
// after or turn bit mode into byte mode. Each form below, in byte mode with
// a reset before and after and in bit mode with a reset after, gives its
// values and both resets.
TEST_F(OneWireShift, ItemsWhoseCodeUsesW3KeepTheMode)
{
    const std::vector<std::string> declarations = {"Dim W As Word = 300", "Dim D As Dword = 7000", "Dim F As Float",
                                                   "Dim Q As Double", "Dim BA[4] As Byte", "Dim N As Word = 2",
                                                   "Dim G As Float", "Dim H As Word"};
    {
        sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
        Prepare = [&](sim24::Machine& m) { m.attach(slave); };
        const TBasicResult r =
            Run({declarations[0], declarations[1], declarations[2], declarations[4], declarations[5], "F = 2.5",
                 "BA[1] = 9", "Owrite PORTB.2, 3, [W * N, D / N, F, BA[N * N - 3], D // 3]"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(slave.resets(), 2);
        EXPECT_EQ(slave.written_bytes(), (std::vector<uint8_t>{0x58, 0xAC, 2, 9, 1}));
    }
    {
        sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
        Prepare = [&](sim24::Machine& m) { m.attach(slave); };
        const TBasicResult r = Run({declarations[0], declarations[5], "Owrite PORTB.2, 6, [W * N, N / N, 1]"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(slave.resets(), 1);
        EXPECT_EQ(slave.written_bits(), (std::vector<bool>{false, true, true}));
    }
    {
        sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
        for (const uint8_t b : {0xA5, 0x3C, 0x81, 0x42}) slave.script_byte(b);
        Prepare = [&](sim24::Machine& m) { m.attach(slave); };
        const TBasicResult r = Run({declarations[2], declarations[3], declarations[4], declarations[5],
                                    declarations[6], "Oread PORTB.2, 3, [F, BA[N * N - 3], Q]", "G = Oread PORTB.2, 2"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(slave.resets(), 3);
        EXPECT_EQ(r.Dword("F"), 0x43250000u);   // 165.0
        EXPECT_EQ(r.Element("BA", 1, 1), 0x3Cu);
        EXPECT_EQ(r.Dword("G"), 0x42840000u);   // 66.0
    }
    {
        sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
        for (const bool b : {true, false, true}) slave.script_bit(b);
        Prepare = [&](sim24::Machine& m) { m.attach(slave); };
        const TBasicResult r = Run({declarations[2], declarations[4], declarations[5], declarations[7],
                                    "Oread PORTB.2, 6, [F, BA[N * N - 3], H]"});
        ASSERT_TRUE(r.Ran()) << r.Report();
        EXPECT_EQ(slave.resets(), 1);
        EXPECT_EQ(r.Dword("F"), 0x3F800000u);   // 1.0
        EXPECT_EQ(r.Element("BA", 1, 1), 0u);
        EXPECT_EQ(r.Word("H"), 1u);
        EXPECT_EQ(slave.unread(), 0u);
    }
}

// A Str block, a Skip and a string in one read keep the mode in W3; a Str
// block and a string are written byte by byte.
TEST_F(OneWireShift, OneWireBlocksAndStrings)
{
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    for (const uint8_t b : {0x11, 0x22, 0x33, 0x99, 0x98, 0x44, 0x48, 0x69, 13}) slave.script_byte(b);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    TBasicResult r = Run({"Dim A[4] As Byte", "Dim B As Byte", "Dim S As String * 6",
                          "Oread PORTB.2, 3, [Str A\\3, Skip 2, B, S]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(slave.resets(), 2);
    const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")));
    EXPECT_EQ(r.Machine->read8(a), 0x11);
    EXPECT_EQ(r.Machine->read8(a + 1), 0x22);
    EXPECT_EQ(r.Machine->read8(a + 2), 0x33);
    EXPECT_EQ(r.Byte("B"), 0x44);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("S")))), 'H');
    EXPECT_EQ(slave.unread(), 0u);
    sim24::OneWireSlave writer(OneWirePin, CyclesPerUs);
    Prepare = [&](sim24::Machine& m) { m.attach(writer); };
    // W3 keeps the mode through the block: an index there would turn the
    // fifth byte into single bits.
    r = Run({"Dim A[6] As Byte", "Dim S As String * 6", "A[0] = 1", "A[1] = 2", "A[2] = 3", "A[3] = 4", "A[4] = 5",
             "S = \"ok\"", "Owrite PORTB.2, 2, [Str A\\5, S, 7]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(writer.resets(), 1);
    EXPECT_EQ(writer.written_bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 'o', 'k', 7}));
}

// A String's element takes its byte as an element of a byte array does, by
// a constant or a variable index, alone or after another item; the rest of
// the String and the variables after it keep their bytes.
TEST_F(OneWireShift, OreadIntoStringElements)
{
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    for (const uint8_t b : {uint8_t{'P'}, uint8_t{'Q'}, uint8_t{0x44}, uint8_t{'R'}, uint8_t{'T'}}) slave.script_byte(b);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    const TBasicResult r = Run({"Dim S As String * 8", "Dim B As Byte", "Dim I As Byte", "Dim After As Byte",
                                "S = \"abcdefg\"", "I = 3", "After = 7", "Oread PORTB.2, 1, [S[1]]",
                                "Oread PORTB.2, 1, [S[I]]", "Oread PORTB.2, 1, [B, S[5]]", "Oread PORTB.2, 1, [S[I + 3]]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Text("S"), "aPcQeRT");
    EXPECT_EQ(r.Byte("B"), 0x44);
    EXPECT_EQ(r.Byte("I"), 3);
    EXPECT_EQ(r.Byte("After"), 7);
    EXPECT_EQ(slave.unread(), 0u);
}

// The presence test follows the resets that the mode makes: a device that
// answers is never taken for none, whatever the carry held before a reset
// the mode leaves out; a device that is absent jumps at the first reset
// made. A mode without a reset refuses the label.
TEST_F(OneWireShift, PresenceLabelFollowsTheModesResets)
{
    const struct {
        const char* Statement;
        int Resets;           // with a device
        size_t Bytes;         // written with a device
    } cases[] = {
        {"Owrite PORTB.2, 1, None, [$CC]", 1, 1},
        {"Owrite PORTB.2, 2, None, [$CC]", 1, 1},
        {"Oread PORTB.2, 1, None, [B]", 1, 0},
        {"Oread PORTB.2, 2, None, [B]", 1, 0},
        {"Oread PORTB.2, 6, None, [B]", 1, 0},
        {"B = Oread PORTB.2, 1, None", 1, 0},
    };
    for (const auto& c : cases) {
        // The carry set or cleared before the statement, as code before it leaves it.
        const std::vector<std::string> program = {"Dim P As Byte", "Dim B As Byte", "P = 0", "Asm",
                                                  "    bset.b SR,#0", "EndAsm", c.Statement, "P = 1",
                                                  "Goto Done", "None:", "P = 2", "Done:"};
        for (const bool present : {true, false}) {
            for (const bool carry : {true, false}) {
                sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
                if (std::string(c.Statement).find("Oread") != std::string::npos) slave.script_byte(0x5A);
                if (!present) slave.absent();
                Prepare = [&](sim24::Machine& m) { m.attach(slave); };
                std::vector<std::string> lines = program;
                lines[4] = carry ? "    bset.b SR,#0" : "    bclr.b SR,#0";
                const TBasicResult r = Run(lines);
                ASSERT_TRUE(r.Ran()) << c.Statement << r.Report();
                EXPECT_EQ(r.Byte("P"), present ? 1 : 2) << c.Statement << " present " << present << " carry " << carry;
                if (present) {
                    EXPECT_EQ(slave.resets(), c.Resets) << c.Statement;
                    EXPECT_EQ(slave.written_bytes().size(), c.Bytes) << c.Statement;
                }
            }
        }
    }
    for (const char* statement : {"Oread PORTB.2, 0, None, [B]", "Owrite PORTB.2, 4, None, [1]", "B = Oread PORTB.2, 0, None"}) {
        const TBasicResult r = Run({"Dim B As Byte", statement, "None:"});
        EXPECT_TRUE(r.Has_Message("A presence label needs a reset before or after in the mode")) << statement << r.Report();
    }
}

TEST_F(OneWireShift, PresenceLabelWithAndWithoutADevice)
{
    const std::vector<std::string> program = {"Dim P As Byte", "P = 0", "Owrite PORTB.2, 3, None, [0x33]",
                                              "P = 1", "Goto Done", "None:", "P = 2", "Done:"};
    sim24::OneWireSlave slave(OneWirePin, CyclesPerUs);
    Prepare = [&](sim24::Machine& m) { m.attach(slave); };
    TBasicResult r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("P"), 1);
    EXPECT_EQ(slave.resets(), 2);
    EXPECT_EQ(slave.written_bytes(), (std::vector<uint8_t>{0x33}));
    slave.absent();
    r = Run(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("P"), 2);
    EXPECT_TRUE(slave.written_bits().empty());
}

// ---- Shift ------------------------------------------------------------------

struct TShinMode {
    const char* Name;
    bool MsbFirst;
    bool Post;
};

std::vector<bool> Bits_Of(uint32_t value, unsigned count, bool msbFirst)
{
    std::vector<bool> bits;
    for (unsigned k = 0; k < count; ++k) bits.push_back(((value >> (msbFirst ? count - 1 - k : k)) & 1u) != 0);
    return bits;
}

TEST_F(OneWireShift, ShinInEveryModeAndCount)
{
    const TShinMode modes[] = {{"MSBPRE", true, false},   {"LSBPRE", false, false},  {"MSBPOST", true, true},
                               {"LSBPOST", false, true},  {"MSBPRE_H", true, false}, {"LSBPRE_H", false, false},
                               {"MSBPOST_H", true, true}, {"LSBPOST_H", false, true}};
    const sim24::Pin data{'B', 0};
    const sim24::Pin clock{'B', 1};
    for (const TShinMode& mode : modes) {
        for (const unsigned count : {1u, 5u, 8u, 12u, 16u}) {
            const uint32_t value = 0xB5A3u & ((1u << count) - 1u);
            sim24::ShiftPartner partner(data, clock, mode.Post);
            partner.script(Bits_Of(value, count, mode.MsbFirst));
            Prepare = [&](sim24::Machine& m) { m.attach(partner); };
            const TBasicResult r = Run({"Dim W As Word", std::string("Shin PORTB.0, PORTB.1, ") + mode.Name +
                                                             ", [W\\" + std::to_string(count) + "]"});
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_EQ(r.Word("W"), value) << mode.Name << " " << count;
            EXPECT_EQ(partner.edges(), count) << mode.Name << " " << count;
        }
    }
}

TEST_F(OneWireShift, ShoutInEveryModeAndCount)
{
    const struct {
        const char* Name;
        bool MsbFirst;
    } modes[] = {{"LSBFIRST", false}, {"MSBFIRST", true}, {"LSBFIRST_H", false}, {"MSBFIRST_H", true}};
    const sim24::Pin data{'B', 0};
    const sim24::Pin clock{'B', 1};
    for (const auto& mode : modes) {
        for (const unsigned count : {1u, 3u, 8u, 9u, 16u}) {
            const uint32_t value = 0x5AC3u & ((1u << count) - 1u);
            sim24::ShiftPartner partner(data, clock, false);
            Prepare = [&](sim24::Machine& m) { m.attach(partner); };
            const TBasicResult r = Run({"Dim W As Word", "W = " + std::to_string(value),
                                        std::string("Shout PORTB.0, PORTB.1, ") + mode.Name + ", [W\\" +
                                            std::to_string(count) + "]"});
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_EQ(partner.sampled(), Bits_Of(value, count, mode.MsbFirst)) << mode.Name << " " << count;
        }
    }
}

// Several items in one statement, a Str block, and the function form.
TEST_F(OneWireShift, ShiftListsStrAndTheFunction)
{
    const sim24::Pin data{'B', 0};
    const sim24::Pin clock{'B', 1};
    sim24::ShiftPartner out(data, clock, false);
    Prepare = [&](sim24::Machine& m) { m.attach(out); };
    TBasicResult r = Run({"Dim A[3] As Byte", "A[0] = 0x81", "A[1] = 0x42", "A[2] = 0x24", "Dim B As Byte", "B = 0x0F",
                          "Shout PORTB.0, PORTB.1, MSBFIRST, [Str A\\3, B\\4, 0x3\\2]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    std::vector<bool> expected;
    for (const uint32_t v : {0x81u, 0x42u, 0x24u}) {
        const std::vector<bool> b = Bits_Of(v, 8, true);
        expected.insert(expected.end(), b.begin(), b.end());
    }
    for (const bool b : Bits_Of(0xF, 4, true)) expected.push_back(b);
    for (const bool b : Bits_Of(0x3, 2, true)) expected.push_back(b);
    EXPECT_EQ(out.sampled(), expected);

    sim24::ShiftPartner in(data, clock, false);
    std::vector<bool> script;
    for (const uint32_t v : {0x12u, 0x34u, 0x56u, 0x0Bu}) {
        const std::vector<bool> b = Bits_Of(v, v == 0x0Bu ? 4 : 8, true);
        script.insert(script.end(), b.begin(), b.end());
    }
    in.script(script);
    Prepare = [&](sim24::Machine& m) { m.attach(in); };
    r = Run({"Dim A[3] As Byte", "Dim C As Byte", "Dim D As Byte", "Shin PORTB.0, PORTB.1, MSBPRE, [Str A\\2]",
             "C = Shin PORTB.0, PORTB.1, MSBPRE, 8", "D = Shin PORTB.0, PORTB.1, MSBPRE, [4]"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")))), 0x12);
    EXPECT_EQ(r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")) + 1)), 0x34);
    EXPECT_EQ(r.Byte("C"), 0x56);
    EXPECT_EQ(r.Byte("D"), 0x0B);

    // Inside an expression, with an operator after the bit count.
    script.clear();
    for (const uint32_t v : {0x9u, 0x5u, 0x3u}) {
        const std::vector<bool> b = Bits_Of(v, 4, true);
        script.insert(script.end(), b.begin(), b.end());
    }
    in.script(script);
    r = Run({"Dim E As Word", "Dim G As Word", "Dim H As Word", "E = Shin PORTB.0, PORTB.1, MSBPRE, [4] + 1",
             "G = Shin PORTB.0, PORTB.1, MSBPRE, 4 * 3", "H = 100 - Shin PORTB.0, PORTB.1, MSBPRE, [4] * 2"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("E"), 0x9 + 1);
    EXPECT_EQ(r.Word("G"), 0x5 * 3);
    EXPECT_EQ(r.Word("H"), 100 - 0x3 * 2);
}

}  // namespace
