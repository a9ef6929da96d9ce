// __read_adc_: its text for each device family, the sampling delay from the
// oscillator and the sampling time, and the whole library with it taken by
// the assembler of each family.
#include <string>

#include "library_test_support.h"

namespace {

using namespace libtest;

class AdcRoutine : public LibraryTest {
protected:
    // The routine's lines for the device with the sampling time at XTAL.
    TLineList Adc_Lines(const std::string& device, double xtal, int32_t stime)
    {
        Reset_Library_State();
        EXPECT_TRUE(Load_Device(device));
        DeclareSettings.XTAL = xtal;
        DeclareSettings.ADIN_STIME = stime;
        LibraryRequests.read_adc = 1;
        HeaderLines.clear();
        Write_Adc_Routine();
        return Routine_Body("__read_adc_");
    }
    // The lines of the sampling delay: between the write of AD1CON1 and the
    // start of the sampling.
    TLineList Delay_Lines(const std::string& device, double xtal, int32_t stime)
    {
        const TLineList body = Adc_Lines(device, xtal, stime);
        TLineList delay;
        bool in = false;
        for (const std::string& line : body) {
            if (line == "    bset.w ad1con1,#1") break;
            if (in) delay.push_back(line);
            if (line == "    mov.w w0,ad1con1") in = true;
        }
        return delay;
    }
};

TEST_F(AdcRoutine, FamilyForms)
{
    const TLineList fh = Adc_Lines("24FJ64GA002", 8, 10);
    EXPECT_EQ(fh, (TLineList{"    ze w0,w0", "    and.w w0,#0x1f,w0", "    mov.w ad1chs,w1", "    mov.w #0xffe0,w2",
                             "    and.w w1,w2,w1", "    ior.w w1,w0,w0", "    mov.w w0,ad1chs", "    clr.w ad1cssl",
                             "    mov.w ad1con3,w0", "    mov.w #0x1f00,w1", "    and.w w0,w1,w0",
                             "    mov.w #40704,w1", "    ior.w w0,w1,w0", "    mov.w w0,ad1con3",
                             "    bclr.w ad1con2,#0", "    bclr.w ad1con2,#1", "    mov.w #0x80e0,w0",
                             "    mov.w w0,ad1con1", "    repeat #38", "    nop", "    bset.w ad1con1,#1",
                             "    btss.w ad1con1,#0", "    bra $ - 2", "    mov.w adc1buf0,w0", "    return"}));
    EXPECT_EQ(Joined(MessageLines), "");

    const TLineList e = Adc_Lines("33EP512MU810", 8, 10);
    EXPECT_TRUE(Has_Line("    mov.w #0x80e0,w0"));
    EXPECT_TRUE(Has_Line("    mov.w w0,ad1chs0"));
    EXPECT_TRUE(Has_Line("    clr.w ad1cssh"));

    // AD12B (bit 10) by ADIN_RES where the converter has the choice (the 33F
    // and the E converters); 10 bits by default and on the 24F.
    const TLineList f33 = Adc_Lines("33FJ64MC802", 8, 10);
    EXPECT_TRUE(Has_Line("    mov.w #0x80e0,w0"));
    EXPECT_EQ(f33.back(), "    return");
    for (const auto& [device, value] : {std::pair{"33FJ64MC802", "    mov.w #0x84e0,w0"},
                                        {"33EP512MU810", "    mov.w #0x84e0,w0"},
                                        {"24FJ64GA002", "    mov.w #0x80e0,w0"}}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(device));
        DeclareSettings.ADIN_RES = 12;
        LibraryRequests.read_adc = 1;
        HeaderLines.clear();
        Write_Adc_Routine();
        EXPECT_TRUE(Has_Line(value)) << device;
    }
    EXPECT_EQ(Joined(MessageLines), "");
}

TEST_F(AdcRoutine, SamplingDelay)
{
    EXPECT_EQ(Delay_Lines("24FJ64GA002", 8, 10), (TLineList{"    repeat #38", "    nop"}));
    // Short times take their cycles exactly: 2 cycles a branch to the next
    // instruction, 1 cycle the idle instruction.
    EXPECT_EQ(Delay_Lines("24FJ64GA002", 4, 1), (TLineList{"    bra $ + 2"}));
    EXPECT_EQ(Delay_Lines("24FJ64GA002", 2, 1), (TLineList{"    nop"}));
    EXPECT_EQ(Delay_Lines("24FJ64GA002", 8, 0), TLineList{});
    DeclareSettings.WATCHDOG = 1;
    HeaderLines.clear();
    Write_Adc_Routine();
    EXPECT_TRUE(Has_Line("    clrwdt"));
    // Beyond the repeat limit the microsecond delay, requested.
    EXPECT_EQ(Delay_Lines("24FJ64GA002", 32, 2000), (TLineList{"    mov.w #2000,w0", "    call __delay__us_"}));
    EXPECT_EQ(LibraryRequests.delay__us, 1);
}

TEST_F(AdcRoutine, GuardAndDisable)
{
    Reset_Library_State();
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    HeaderLines.clear();
    Write_Adc_Routine();
    EXPECT_TRUE(HeaderLines.empty());
    LibraryRequests.read_adc = 1;
    LibraryDisables.ADIN = 1;
    Write_Adc_Routine();
    EXPECT_TRUE(HeaderLines.empty());
}

// The whole library with the routine, for each shipped device, through the
// simulator's loader (and so the real assembler, where it is present).
TEST_F(AdcRoutine, LibraryAssemblesOnEachFamily)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(device));
        DeclareSettings.XTAL = 32;
        DeclareSettings.ADIN_STIME = 2000;
        LibraryRequests.read_adc = 1;
        Write_Runtime_Library();
        EXPECT_EQ(Joined(MessageLines), "") << device;
        EXPECT_TRUE(Has_Line("__read_adc_:")) << device;
        EXPECT_NO_THROW(Assemble_Library("")) << device;
    }
}

}  // namespace
