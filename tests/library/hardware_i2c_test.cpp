// The routines of the first I2C peripheral: the wait by oscillator, the pins
// of the start condition, the blocks and their guards, the whole text through
// both assemblers, and the bounded wait in the simulator.
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

class HardwareI2c : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        DeclareSettings.HSCL_PIN = {"PORTB", 8};
        DeclareSettings.HSDA_PIN = {"PORTB", 9};
    }
    void Write_I2c(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        HeaderLines.clear();
        Write_Hardware_I2c_Routines();
    }
};

TEST_F(HardwareI2c, TheWaitFollowsTheOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.hbusx__wait_for_idle = 1;
    Write_I2c(8);
    const TLineList wait = Routine_Body("__hbusx__wait_for_idle_");
    EXPECT_EQ(TLineList(wait.begin(), wait.begin() + 5),
              (TLineList{"    push.w w4", "    mov.w #65535,w4", "1:", "    repeat #2", "    nop"}));
    Write_I2c(2);
    EXPECT_EQ(Routine_Body("__hbusx__wait_for_idle_")[3], "    nop");   // 1 cycle
    EXPECT_EQ(LibraryRequests.delay__us, 0);
    // At 4 MHz the count is 0: the microsecond delay, with W0 and W2 kept.
    Write_I2c(4);
    const TLineList slow = Routine_Body("__hbusx__wait_for_idle_");
    EXPECT_EQ(TLineList(slow.begin() + 3, slow.begin() + 9),
              (TLineList{"    push.d w0", "    push.d w2", "    mov.w #1,w0", "    call __delay__us_", "    pop.d w2",
                         "    pop.d w0"}));
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    // The pins of the high byte through its H register; a start ends the
    // refusal of an earlier transfer.
    EXPECT_EQ(Routine_Body("_hbusx__send_start"),
              (TLineList{"    bclr.b bpf,#3", "    bset.b trisbh,#0", "    bset.b trisbh,#1", "    rcall __hbusx__wait_for_idle_",
                         "    bset.w i2c1con,#tq_sen", "    btsc.w i2c1con,#tq_sen", "    bra $ - 2", "    return"}));
}

TEST_F(HardwareI2c, BlocksAndTheirGuards)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.hbusin__no_stop_ack = 1;
    Write_I2c(32);
    EXPECT_EQ(Labels_From(0),
              (std::vector<std::string>{"hbusin__with_stop", "hbusin__no_stop_ack", "hbusin__no_stop",
                                        "_hbusin__stop_after_byte_", "_hbusin__with_optional_ack", "_hbusin__exit_",
                                        "hbusout__with_no_start", "hbusout__with_stop", "hbusout__with_start_or_stop",
                                        "_hbusout__stop_after_byte_", "_hbusout__exit_", "__hbusx__wait_for_idle_",
                                        "_hbusx__send_start", "_hbusx__send_restart", "_hbusx__refuse",
                                        "_hbusx__send_stop", "_hbusx__stop_now", "_hbusx__send_ack",
                                        "_hbusx__send_nack", "_hbusx__writebyte"}));
    // The read entry without acknowledge pushes what every read entry pops.
    EXPECT_EQ(Routine_Body("hbusin__no_stop_ack")[0], "    push.d w4");
    EXPECT_EQ(Routine_Body("_hbusin__exit_"), (TLineList{"    bset.b tq4,#0", "    btss.w sr,#0", "    bclr.b tq4,#0",
                                                          "    pop.w w6", "    pop.d w4", "    return"}));
    Clear_Library_Records();
    LibraryRequests.hbusin__no_stop_ack = 1;
    LibraryDisables.HBUS_ALL = 1;
    Write_I2c(32);
    EXPECT_FALSE(Has_Line("__hbusx__wait_for_idle_:"));
    EXPECT_TRUE(Has_Line("hbusout__with_no_start:"));
}

// The poll of the transmit status: clear at once, or busy until the count
// runs out (the carry set); W0 and W2 kept also through the delay call.
TEST_F(HardwareI2c, BoundedWaitInTheSimulator)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"})
        for (double xtal : {4.0, 32.0}) {
            Reset_Library_State();
            SetUp();
            ASSERT_TRUE(Load_Device(device));
            DeclareSettings.XTAL = xtal;
            DeclareSettings.STACK_START_ADDRESS = 0x1000;
            LibraryRequests.hbusin__no_stop_ack = 1;
            Write_Runtime_Library();
            ASSERT_EQ(ErrorCount, 0u) << Joined(MessageLines);
            sim24::Machine machine = Assemble_Library(".section .bss\nbpf: .space 2\ntq4: .space 2\n");
            const uint16_t stat = static_cast<uint16_t>(machine.symbol("i2c1stat"));
            for (bool busy : {false, true}) {
                machine.write16(stat, busy ? 0x4000 : 0);
                machine.set_w(15, 0x1000);
                machine.set_w(0, 0x1234);
                machine.set_w(2, 0x5678);
                machine.set_w(4, 0x9ABC);
                machine.set_sr(busy ? 0 : 1);
                const sim24::RunResult& result = machine.call("__hbusx__wait_for_idle_", 40000000);
                ASSERT_EQ(result.reason, sim24::Stop::Returned) << result.report();
                EXPECT_EQ(machine.c(), busy) << device << " " << xtal;
                EXPECT_EQ(machine.w(0), 0x1234);
                EXPECT_EQ(machine.w(2), 0x5678);
                EXPECT_EQ(machine.w(4), 0x9ABC);
                EXPECT_EQ(machine.w(15), 0x1000);
                if (busy) {
                    EXPECT_GE(result.cycles, 65535u * static_cast<uint64_t>(xtal * 0.5));
                }
            }
        }
}

} // namespace
