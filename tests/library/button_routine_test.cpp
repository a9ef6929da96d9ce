// __button_: its text with the debounce time, and its states in the
// simulator against a host model of the work variable, for each delay kind
// (none, counted, 255), a rate of 0, both jump states and both pin levels.
#include <string>
#include <vector>

#include "library_test_support.h"

namespace {

using namespace libtest;

class ButtonRoutine : public LibraryTest {};

TEST_F(ButtonRoutine, TextWithTheDebounceTime)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    LibraryRequests.button = 1;
    HeaderLines.clear();
    Write_Button_Routine();
    const TLineList body = Routine_Body("__button_");
    ASSERT_EQ(body.size(), 41u);
    EXPECT_EQ(body[0], "    push.d w2");
    // No debounce time has been set yet, so 50 is the default. It goes into W1, the register in
    // which __delay__ms_ counts its milliseconds.
    EXPECT_TRUE(Has_Line("    mov.w #50,w1"));
    EXPECT_EQ(body.back(), "    return");
    // Writing the routine raises this request itself; the test never sets it.
    EXPECT_EQ(LibraryRequests.delay__ms, 1);
    DeclareSettings.BUTTON_DELAY = 65535;
    HeaderLines.clear();
    Write_Button_Routine();
    EXPECT_TRUE(Has_Line("    mov.w #65535,w1"));
    // The request is still set here, so this shows that the disable wins over it.
    LibraryDisables.BUTTON = 1;
    HeaderLines.clear();
    Write_Button_Routine();
    EXPECT_TRUE(HeaderLines.empty());
}

// The work variable after one call and whether the call reports the press.
struct TButtonStep {
    uint8_t Value;
    bool Report;
};

// Model of one call. With delay 3 and rate 2 a held button gives 3 (report), 2, 1, 2 (report), 1,
// 2 (report): the first wait is the delay, the later ones the rate.
TButtonStep Host_Button(uint8_t value, bool pressed, uint8_t delay, uint8_t rate)
{
    if (!pressed) return {0, false};
    // A delay of 0 is stored as 255, the value that the next line holds without a further report
    // until the button is released.
    if (value == 0) return {delay == 0 ? uint8_t(255) : delay, true};
    if (value == 255) return {255, false};
    const uint8_t left = static_cast<uint8_t>(value - 1);
    // With a rate of 0 the reload leaves 0, so the next call with the button still down counts as
    // a new press and loads the delay again.
    return left == 0 ? TButtonStep{rate, true} : TButtonStep{left, false};
}

TEST_F(ButtonRoutine, StatesAgainstTheHost)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.BUTTON_DELAY = 1;
    LibraryRequests.button = 1;
    Write_Runtime_Library();
    ASSERT_EQ(Joined(MessageLines), "");
    // Only the address of FAKE_PORT is handed over, yet the mask is expected in FAKE_TRIS, so the
    // order of these two words matters.
    sim24::Machine machine = Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\ntq0: .space 1\ntq0h: .space 1\n"
                                              "tq1: .space 1\ntq1h: .space 1\nFAKE_TRIS: .space 2\nFAKE_PORT: .space 2\n");
    // Seven held calls in a row are enough for a delay of 3 and two repeats at rate 2; the release
    // and second press check that the count starts over.
    const std::vector<bool> presses = {false, true, true, true, true, true, true, true, false, true, true, false};
    struct TCase {
        uint8_t Delay, Rate;
        bool Target, DownHigh;
    };
    const TCase cases[] = {{0, 2, true, true}, {3, 2, true, false}, {255, 2, false, true}, {2, 0, true, true},
                           {3, 1, false, false}};
    for (const TCase& c : cases) {
        machine.reset();
        const uint16_t mask = 1u << 9;
        uint8_t value = 0;
        for (size_t i = 0; i < presses.size(); ++i) {
            // The pin is high when the button is down and active high, or up and active low.
            const bool level = presses[i] == c.DownHigh;
            machine.set_word("prta1", static_cast<uint16_t>(machine.symbol("FAKE_PORT")));
            machine.set_word("pinm1", mask);
            // Cleared before each call, so the mask found there afterwards was set by this call.
            machine.set_word("FAKE_TRIS", 0);
            machine.set_word("FAKE_PORT", static_cast<uint16_t>((level ? mask : 0) | 0x0041));
            machine.set_byte("tq0", c.Delay);
            machine.set_byte("tq0h", c.Rate);
            machine.set_byte("tq1", c.DownHigh ? 1 : 0);
            machine.set_byte("tq1h", c.Target ? 1 : 0);
            machine.set_w(0, value);
            machine.set_w(3, 0x3333);
            machine.set_w(6, 0x6666);
            machine.set_w(15, 0x1800);   // the stack above the variables
            const sim24::RunResult& result = machine.call("__button_", 1000000);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << i;
            const TButtonStep expected = Host_Button(value, presses[i], c.Delay, c.Rate);
            const std::string where = "delay " + std::to_string(c.Delay) + " rate " + std::to_string(c.Rate) +
                                      " call " + std::to_string(i);
            EXPECT_EQ(machine.w(0) & 0xFF, expected.Value) << where;
            // Carry means that the jump is taken. With Target false it is set on the calls that do
            // not report a press.
            EXPECT_EQ(machine.c(), expected.Report == c.Target) << where;
            EXPECT_EQ(machine.word("FAKE_TRIS"), mask) << where;
            EXPECT_EQ(machine.w(3), 0x3333) << where;
            EXPECT_EQ(machine.w(6), 0x6666) << where;
            // The routine's own result goes into the next call, as a program would keep it in its
            // work variable.
            value = static_cast<uint8_t>(machine.w(0));
        }
    }
}

}  // namespace
