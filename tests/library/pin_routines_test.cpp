// The pin-number routines: which are written for which requests, in order,
// the conversion's text by the device's ports, and the conversion run in
// the simulator for every pin number.
#include <string>
#include <vector>

#include "library_test_support.h"

namespace {

using namespace libtest;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class PinRoutines : public LibraryTest {};

// Writes the conversion routines and then the pin operations, and gives every label in the order
// written. Requests must be set before the call.
std::vector<std::string> Pin_Labels()
{
    HeaderLines.clear();
    Write_Pin_Number_Routines();
    Write_Pin_Operation_Routines();
    return Labels_From(0);
}

// One request brings in all the labels its command runs through: high_from_value alone accounts
// for the four from __high_from_value__ to __pin_output.
TEST_F(PinRoutines, EachCommandGetsItsChain)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.high_from_value = 1;
    LibraryRequests.conv_pin_to_reg_bitmask = 1;
    EXPECT_EQ(Pin_Labels(), (std::vector<std::string>{"__conv_pin_to_reg_bitmask_",
                                                      "__conv_pin_to_reg_bitmask_exit_", "__convert__pin_to_mask",
                                                      "__high_from_value__", "pin_output_high", "__bit_as_output__",
                                                      "__pin_output"}));
    // Without the reset, the first case's requests would add their labels to the second list.
    Reset_Library_State();
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.Get_Pin = 1;
    LibraryRequests.input_from_value = 1;
    LibraryRequests.port_pin__mask_creator1 = 1;
    // The conversion appears here although this case does not request it directly.
    EXPECT_EQ(Pin_Labels(), (std::vector<std::string>{"__port_pin__mask_creator1", "__get_pin__", "__get_pin_is_0__",
                                                      "__conv_pin_to_reg_bitmask_", "__conv_pin_to_reg_bitmask_exit_",
                                                      "__convert__pin_to_mask", "__input_from_value__",
                                                      "__pin_input"}));
}

// Ports A and B: pins 0-15 PORTA, 16-31 PORTB, beyond PORTA bit 0.
TEST_F(PinRoutines, ConversionByTheDevicePorts)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.conv_pin_to_reg_bitmask = 1;
    HeaderLines.clear();
    Write_Pin_Number_Routines();
    // Each compare writes its difference to the free word at the stack pointer, so only the flags
    // count. Pin 20 fails the test against 15, passes the one against 31, and leaves with portb in
    // W1 and 20 - 16 = 4 in W0.
    EXPECT_EQ(Routine_Body("__conv_pin_to_reg_bitmask_"),
              (TLineList{"    ze w0,w0", "    sub.w w0,#15,[w15]", "    bra gtu,1f", "    mov.w #porta,w1",
                         "    bra __conv_pin_to_reg_bitmask_exit_", "1:", "    mov.w #31,w1", "    sub.w w0,w1,[w15]",
                         "    bra gtu,1f", "    mov.w #portb,w1", "    sub.w #16,w0",
                         "    bra __conv_pin_to_reg_bitmask_exit_", "1:", "    mov.w #porta,w1", "    mov.w #0,w0"}));
    // The device file's addresses of the two ports.
    HeaderLines.insert(HeaderLines.begin(), {".equ porta, 0x02C2", ".equ portb, 0x02CA", ".text"});
    sim24::Machine m = Assemble_Library("");
    // The values sit on both sides of each port boundary. 256 + 17 has a high byte that the zero
    // extension must drop, leaving pin 17: PORTB, bit 1.
    for (const uint16_t pin : {0, 5, 15, 16, 20, 31, 32, 175, 255, 256 + 17}) {
        m.set_w(0, pin);
        ASSERT_EQ(m.call("__conv_pin_to_reg_bitmask_").reason, sim24::Stop::Returned) << pin;
        const int p = pin & 0xFF;
        const bool b = p >= 16 && p <= 31;
        EXPECT_EQ(m.w(1), m.symbol(b ? "portb" : "porta")) << pin;
        // The code after the exit label turns the bit number into a mask, so pin 20 gives 1 << 4 =
        // 16, and a pin above 31 gives 1.
        EXPECT_EQ(m.w(0), p <= 31 ? 1u << (p % 16) : 1u) << pin;
    }
}

}  // namespace
