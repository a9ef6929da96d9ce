// __inkey__: its port lines and settling line, and every key of a 4 x 4
// matrix model, none and two at once, read in the simulator.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_keypad.h"

namespace {

using namespace libtest;

// Tests the keypad scan first as generated text, for several ports and oscillator settings, then
// by running it against a simulated key matrix. The text test goes through Inkey_Lines, which
// changes the global settings and leaves the routine in HeaderLines for the checks. The run builds
// the whole library for each oscillator setting and calls __inkey__ with chosen keys held down.
class KeypadRoutine : public LibraryTest {
protected:
    // Clearing HeaderLines first means later checks see this run only. The port, oscillator and
    // request stay set afterwards.
    TLineList Inkey_Lines(double xtal, const std::string& port)
    {
        DeclareSettings.XTAL = xtal;
        DeclareSettings.KEYPAD_PORT = port;
        LibraryRequests.inkey = 1;
        HeaderLines.clear();
        Write_Keypad_Routine();
        return HeaderLines;
    }
};

TEST_F(KeypadRoutine, PortLinesAndSettling)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Inkey_Lines(20, "PORTC");
    EXPECT_TRUE(Has_Line("    mov.b wreg,trisc"));
    EXPECT_TRUE(Has_Line("    mov.b wreg, latc"));
    for (const char* bit : {"4", "5", "6", "7"})
        EXPECT_TRUE(Has_Line(std::string("    btss.b portc,#") + bit)) << bit;
    EXPECT_FALSE(Has_Line("    bra $ + 2"));
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__inkey__", "__inkey__exit_", "__scan__row_",
                                                        "__setc__ret_"}));
    // Carry means a key was found. Three rows leave early; the fourth needs no branch, since
    // __inkey__exit_ is the next label.
    EXPECT_EQ(std::count(HeaderLines.begin(), HeaderLines.end(), "    bra c,__inkey__exit_"), 3);
    Inkey_Lines(32, "PORTB");
    EXPECT_TRUE(Has_Line("    bra $ + 2"));
    // Together with the run at 32 this pins the threshold. The line branches to the next
    // instruction, so it only spends time.
    Inkey_Lines(31.9, "PORTB");
    EXPECT_FALSE(Has_Line("    bra $ + 2"));
    // A port the register mappers do not know gets its registers by letter.
    Inkey_Lines(20, "PORTK");
    EXPECT_TRUE(Has_Line("    mov.b wreg,trisk"));
    EXPECT_TRUE(Has_Line("    mov.b wreg, latk"));
    LibraryDisables.INKEY = 1;
    EXPECT_TRUE(Inkey_Lines(20, "PORTB").empty());
}

TEST_F(KeypadRoutine, EveryKeyNoneAndTwo)
{
    for (double xtal : {4.0, 32.0}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = xtal;
        LibraryRequests.inkey = 1;
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        sim24::Machine machine = Assemble_Library("");
        sim24::Keypad keypad('B');
        machine.attach(keypad);
        machine.set_input_levels('B', 0xFFFF);   // pull-ups on the columns
        // A result of 16 with carry clear means no key; otherwise W0 is the key number and carry
        // is set. W2 must be preserved.
        auto scan = [&](int expected, const std::string& where) {
            machine.set_w(15, 0x1800);
            machine.set_w(2, 0x2222);
            ASSERT_EQ(machine.call("__inkey__").reason, sim24::Stop::Returned) << where;
            EXPECT_EQ(machine.w(0), expected) << where;
            EXPECT_EQ(machine.c(), expected != 16) << where;
            EXPECT_EQ(machine.w(2), 0x2222) << where;
            // A 0 bit in TRIS is an output: the scan leaves bits 0 to 3 driving and bits 4 to 7 as
            // inputs.
            EXPECT_EQ(machine.word("trisb") & 0xFF, 0xF0) << where;
        };
        scan(16, "none");
        for (int key = 0; key < 16; ++key) {
            keypad.release_all();
            keypad.press(key);
            scan(key, "key " + std::to_string(key) + " xtal " + std::to_string(xtal));
        }
        // Two keys: the first met in the scan order.
        keypad.release_all();
        // The higher key is pressed first, so the order of pressing cannot account for the 6.
        keypad.press(13);
        keypad.press(6);
        scan(6, "6 and 13");
        keypad.release_all();
        keypad.press(3);
        keypad.press(1);
        scan(1, "1 and 3");
    }
}

}  // namespace
