// The read of a long look-up table's entry through its kind word: the value
// itself, a bit of the word at an address, or the word at an address (odd
// ones too), with W2 and W3 kept.
#include "library_test_support.h"

namespace {

using namespace libtest;

class ReadRamRoutine : public LibraryTest {};

TEST_F(ReadRamRoutine, KindsOfEntries)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    EXPECT_EQ(Written_Labels(Write_Pin_Number_Routines), std::vector<std::string>{});
    LibraryRequests.read_RAM__by_address = 1;
    DeclareSettings.STACK_START_ADDRESS = 0x1000;
    Write_Runtime_Library();
    ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
    EXPECT_TRUE(Has_Line(".global __read_ram__by_address__"));
    sim24::Machine machine = Assemble_Library("");
    const struct {
        uint16_t Kind;
        uint16_t First;
        uint16_t Expected;
    } cases[] = {
        {0, 1234, 1234}, {0x100, 77, 77},                                // low byte 0: the word itself
        {0x83, 0x900, 1}, {0x82, 0x900, 0}, {0x8F, 0x902, 1},            // bits of 0x0008 and 0x8001
        {0x80, 0x902, 1}, {1, 0x900, 8},         {2, 0x901, 0x0100},     // words, an odd address too
        {4, 0x902, 0x8001},
    };
    for (const auto& c : cases) {
        machine.reset();
        machine.write16(0x900, 0x0008);
        machine.write16(0x902, 0x8001);
        machine.set_w(15, 0x1000);
        machine.set_w(0, c.Kind);
        machine.set_w(1, c.First);
        machine.set_w(2, 0xC002);
        machine.set_w(3, 0xC003);
        const sim24::RunResult& result = machine.call("__read_ram__by_address__", 10000);
        ASSERT_EQ(result.reason, sim24::Stop::Returned) << result.report();
        EXPECT_EQ(machine.w(0), c.Expected) << "kind " << c.Kind << " at " << c.First;
        EXPECT_EQ(machine.w(2), 0xC002);
        EXPECT_EQ(machine.w(3), 0xC003);
        EXPECT_EQ(machine.w(15), 0x1000);
    }
}

}  // namespace
