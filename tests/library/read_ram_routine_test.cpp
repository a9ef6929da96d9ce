// The read of a long look-up table's entry through its kind word: the value
// itself, a bit of the word at an address, or the word at an address (odd
// ones too), with W2 and W3 kept.
#include "library_test_support.h"

namespace {

using namespace libtest;

class ReadRamRoutine : public LibraryTest {};

// On the 33EP512MU810 also with the library above 0xFFFF behind tables of
// the program: without the Declare of the upper 64K the mask table is read
// at its own page and TBLPAG is back at page 0 after the read; with it the
// mask is made by a shift and TBLPAG keeps the caller's page.
TEST_F(ReadRamRoutine, KindsOfEntries)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    EXPECT_EQ(Written_Labels(Write_Pin_Number_Routines), std::vector<std::string>{});
    struct TSetting {
        const char* Device;
        bool Upper, Padded;
    };
    const TSetting settings[] = {
        {"24FJ64GA002", false, false}, {"33EP512MU810", false, false},
        {"33EP512MU810", false, true}, {"33EP512MU810", true, true},
    };
    // In RAM on each device: the 33EP's SFRs reach 0x0FFF.
    constexpr uint16_t Data = 0x1900, Stack = 0x1A00;
    const struct {
        uint16_t Kind;
        uint16_t First;
        uint16_t Expected;
    } cases[] = {
        {0, 1234, 1234}, {0x100, 77, 77},                                      // low byte 0: the word itself
        {0x83, Data, 1}, {0x82, Data, 0}, {0x8F, Data + 2, 1},                 // bits of 0x0008 and 0x8001
        {0x80, Data + 2, 1}, {1, Data, 8},        {2, Data + 1, 0x0100},       // words, an odd address too
        {4, Data + 2, 0x8001},
    };
    for (const TSetting& setting : settings) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(setting.Device));
        DeclareSettings.ACCESS_UPPER_64K = setting.Upper ? 1 : 0;
        LibraryRequests.read_RAM__by_address = 1;
        DeclareSettings.STACK_START_ADDRESS = Stack;
        Write_Runtime_Library();
        ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
        EXPECT_TRUE(Has_Line(".global __read_ram__by_address__"));
        if (setting.Padded) Pad_Before_Library();
        sim24::Machine machine = Assemble_Library("");
        const std::string where = std::string(setting.Device) + (setting.Upper ? " upper" : "") +
                                  (setting.Padded ? " padded" : "");
        ASSERT_EQ(machine.symbol("__read_ram__by_address__") > 0xFFFF, setting.Padded) << where;
        // The page that the caller holds: 0 without the Declare, its own
        // table's with it.
        const uint16_t page = setting.Upper ? 1 : 0;
        for (const auto& c : cases) {
            machine.reset();
            machine.write16(Data, 0x0008);
            machine.write16(Data + 2, 0x8001);
            machine.set_w(15, Stack);
            machine.set_w(0, c.Kind);
            machine.set_w(1, c.First);
            machine.set_w(2, 0xC002);
            machine.set_w(3, 0xC003);
            machine.set_word("tblpag", page);
            const sim24::RunResult& result = machine.call("__read_ram__by_address__", 10000);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << where << result.report();
            EXPECT_EQ(machine.w(0), c.Expected) << where << " kind " << c.Kind << " at " << c.First;
            EXPECT_EQ(machine.w(2), 0xC002) << where;
            EXPECT_EQ(machine.w(3), 0xC003) << where;
            EXPECT_EQ(machine.w(15), Stack) << where;
            EXPECT_EQ(machine.word("tblpag"), page) << where;
        }
    }
}

}  // namespace
