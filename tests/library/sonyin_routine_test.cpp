// __sonyin_: the pin lines and the pulse thresholds by oscillator, and the
// routine with the whole library taken by the assembler.
#include <algorithm>
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

class SonyinRoutine : public LibraryTest {
protected:
    TLineList Sonyin_Lines(double xtal, const std::string& port, int32_t pin)
    {
        DeclareSettings.XTAL = xtal;
        DeclareSettings.SONYIN_PIN = {port, pin};
        LibraryRequests.sonyin = 1;
        HeaderLines.clear();
        Write_Sonyin_Routine();
        return Routine_Body("__sonyin_");
    }
};

TEST_F(SonyinRoutine, ThresholdsAndPinLines)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    const TLineList body = Sonyin_Lines(20, "PORTB", 0);
    ASSERT_GE(body.size(), 8u);
    EXPECT_EQ(body[2], "    bset.b trisb,#0");
    EXPECT_EQ(body[4], "    btsc.b portb,#0");
    EXPECT_TRUE(Has_Line("    mov.w #portb,w0"));
    EXPECT_TRUE(Has_Line("    mov.w #1,w0"));
    EXPECT_TRUE(Has_Line("    mov.w #1800,w1"));
    EXPECT_TRUE(Has_Line("    mov.w #900,w1"));
    EXPECT_TRUE(Has_Line("__sonyin__headerfound_:"));
    EXPECT_TRUE(Has_Line("__sonyin__exit_:"));
    // Twelve data pulses, each entering at bit 12: the five address bits
    // end in bits 7 to 11, the high byte after the shift left.
    EXPECT_TRUE(Has_Line("    mov.w #12,w7"));
    EXPECT_TRUE(Has_Line("    bclr wreg6,#12"));
    EXPECT_TRUE(Has_Line("    bset wreg6,#12"));
    EXPECT_TRUE(Has_Line("    and.b w0,#31,w0"));

    for (const auto& [xtal, start] : {std::pair{4.0, "360"}, {8.0, "720"}, {40.0, "3600"}, {80.0, "7200"}}) {
        Sonyin_Lines(xtal, "PORTB", 0);
        EXPECT_TRUE(Has_Line(std::string("    mov.w #") + start + ",w1")) << xtal;
    }
    Sonyin_Lines(20, "PORTC", 5);
    EXPECT_TRUE(Has_Line("    bset.b trisc,#5"));
    EXPECT_TRUE(Has_Line("    mov.w #32,w0"));
    // A pin of the high byte: the byte instructions name the high byte.
    Sonyin_Lines(20, "PORTB", 9);
    EXPECT_TRUE(Has_Line("    bset.b trisb+1,#1"));
    EXPECT_TRUE(Has_Line("    btsc.b portb+1,#1"));
    EXPECT_TRUE(Has_Line("    mov.w #512,w0"));

    LibraryDisables.SONYIN = 1;
    HeaderLines.clear();
    Write_Sonyin_Routine();
    EXPECT_TRUE(HeaderLines.empty());
}

// The longer wait between frames: written where one count of the pulse loop
// (65535 passes, 0.05 x XTAL per us) is shorter than the 28.2 ms between
// two frames, with the further counts needed; not written with a
// PULSIN_MAXIMUM (a time-out returns the maximum) or with a program's own
// __pulsein_.
TEST_F(SonyinRoutine, GapWaitAtFastOscillators)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    const struct {
        double Xtal;
        int32_t Maximum;
        bool OwnPulsein;
        const char* Rounds;   // nullptr: no longer wait
    } cases[] = {
        {4, 0, false, nullptr},  {32, 0, false, nullptr}, {46, 0, false, nullptr}, {47, 0, false, "1"},
        {80, 0, false, "1"},     {92, 0, false, "1"},     {93, 0, false, "2"},   {140, 0, false, "3"},
        {80, 1000, false, nullptr}, {80, 0, true, nullptr},
    };
    for (const auto& c : cases) {
        DeclareSettings.PULSIN_MAXIMUM = c.Maximum;
        LibraryDisables.PULSIN = c.OwnPulsein ? 1 : 0;
        LibraryRequests.pulsein = 1;
        const TLineList body = Sonyin_Lines(c.Xtal, "PORTB", 0);
        const std::string where = "xtal " + std::to_string(c.Xtal) + " maximum " + std::to_string(c.Maximum);
        EXPECT_EQ(Has_Line("    call __state_count_"), c.Rounds != nullptr) << where;
        if (c.Rounds != nullptr) {
            EXPECT_TRUE(Has_Line(std::string("    mov.w #") + c.Rounds + ",w1")) << where;
        }
        // The search's time-out test comes right after its pulse call; with
        // a maximum, a time-out (the zero flag) reads as 0.
        const auto call = std::find(body.begin(), body.end(), "    call __pulsein_");
        ASSERT_NE(call, body.end()) << where;
        EXPECT_EQ(*(call + 1), c.Rounds != nullptr ? "    cp0.w w0"
                               : c.Maximum > 0     ? "    btsc.w sr,#1"
                                                   : "    mov.w w0,w2")
            << where;
        if (c.Maximum > 0) {
            EXPECT_EQ(*(call + 2), "    clr.w w0") << where;
        }
    }
}

// With a stand-in for the pulse measurement (not part of this routine).
TEST_F(SonyinRoutine, LibraryAssembles)
{
    for (int32_t pin : {0, 12}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = 20;
        DeclareSettings.SONYIN_PIN = {"PORTB", pin};
        LibraryRequests.sonyin = 1;
        Write_Runtime_Library();
        EXPECT_EQ(Joined(MessageLines), "");
        EXPECT_NO_THROW(Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\n    .text\n__pulsein_:\n    return\n"))
            << pin;
    }
    // The longer wait at 80 MHz, with the library's pulse routines.
    Reset_Library_State();
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.XTAL = 80;
    DeclareSettings.SONYIN_PIN = {"PORTB", 0};
    LibraryRequests.sonyin = 1;
    LibraryRequests.pulsein = 1;
    Write_Runtime_Library();
    EXPECT_EQ(Joined(MessageLines), "");
    EXPECT_TRUE(Has_Line("    call __state_count_"));
    EXPECT_NO_THROW(Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\n"));
}

}  // namespace
