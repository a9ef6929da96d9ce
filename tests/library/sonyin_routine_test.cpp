// __sonyin_: the pin lines and the pulse thresholds by oscillator, and the
// routine with the whole library taken by the assembler.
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
    EXPECT_TRUE(Has_Line("    mov.w #2380,w1"));
    EXPECT_TRUE(Has_Line("    mov.w #1190,w1"));
    EXPECT_TRUE(Has_Line("__sonyin__headerfound_:"));
    EXPECT_TRUE(Has_Line("__sonyin__exit_:"));

    for (const auto& [xtal, start] : {std::pair{4.0, "476"}, {8.0, "952"}, {40.0, "4760"}, {80.0, "9520"}}) {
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
}

}  // namespace
