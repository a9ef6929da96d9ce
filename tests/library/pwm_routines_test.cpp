// __hpwm_ and __pwm_'s text: the oscillator words, the channel blocks by
// declared pin and device; and __hpwm_ run in the simulator with Timer 2 and
// the output-compare registers as a model, its PR2, T2CON and OCxRS against
// the host for each prescaler and for none, on the three devices.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_timer2.h"

namespace {

using namespace libtest;

class PwmRoutines : public LibraryTest {
protected:
    void Declare_Channels(std::initializer_list<std::pair<int, TPinSetting>> pins)
    {
        TPinSetting TDeclareSettings::* const settings[] = {&TDeclareSettings::CCP1_PIN, &TDeclareSettings::CCP2_PIN,
                                                            &TDeclareSettings::CCP3_PIN, &TDeclareSettings::CCP4_PIN,
                                                            &TDeclareSettings::CCP5_PIN};
        bool TDeclareGiven::* const given[] = {&TDeclareGiven::CCP1_PIN, &TDeclareGiven::CCP2_PIN,
                                               &TDeclareGiven::CCP3_PIN, &TDeclareGiven::CCP4_PIN,
                                               &TDeclareGiven::CCP5_PIN};
        for (const auto& [channel, pin] : pins) {
            DeclareSettings.*settings[channel - 1] = pin;
            DeclareGiven.*given[channel - 1] = true;
        }
    }
};

TEST_F(PwmRoutines, HpwmTextByChannelAndDevice)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    DeclareSettings.XTAL = 80;
    Declare_Channels({{1, {"PORTB", 2}}, {2, {"PORTB", 1}}, {3, {"PORTB", 9}}, {5, {"PORTA", 4}}});
    LibraryRequests.hpwm = 1;
    Write_Hpwm_Routine();
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
    EXPECT_TRUE(Has_Line("    mov.w #46080,w0"));
    EXPECT_TRUE(Has_Line("    mov.w #1220,w1"));
    // Each channel's output selected for its pin (OC1 is function 18 of the
    // pin select; RB2 is RP2, the low byte of RPOR1).
    const TLineList chan = Routine_Body("_hpwm_chse__chan_");
    EXPECT_EQ(chan, (TLineList{"    sub.w w6,#1,[w15]", "    bra nz,_hpwm_test__ch2_", "    mov.w w1,oc1rs",
                               "    mov.w #6,w0", "    mov.w w0,oc1con", "    mov.w #18,w0", "    mov.b wreg,rpor1",
                               "    bclr.b trisb,#2", "    bra _hpwm_ret__ok_"}));
    // RB1 is the high byte of RPOR0, RB9 of RPOR4.
    const TLineList two = Routine_Body("_hpwm_test__ch2_"), three = Routine_Body("_hpwm_test__ch3_");
    ASSERT_GE(two.size(), 7u);
    ASSERT_GE(three.size(), 8u);
    EXPECT_EQ(two[5], "    mov.w #19,w0");
    EXPECT_EQ(two[6], "    mov.b wreg,rpor0+1");
    EXPECT_EQ(three[6], "    mov.b wreg,rpor4+1");
    EXPECT_EQ(three[7], "    bclr.b trisbh,#1");
    // RA4 is no remappable pin: no block (the HPWM line refuses it).
    EXPECT_TRUE(Routine_Body("_hpwm_test__ch5_").empty());
    DeclareSettings.XTAL = 7.3728;
    HeaderLines.clear();
    Write_Hpwm_Routine();
    EXPECT_TRUE(Has_Line("    mov.w #32767,w0"));   // 7372799
    EXPECT_TRUE(Has_Line("    mov.w #112,w1"));

    // The newer channels: the duty in OCxR, Timer 2 their sync source; RD0 is
    // RP64 and OC1 function 16 there.
    Reset_Library_State();
    ASSERT_TRUE(Load_Device("33EP512MU810"));
    Declare_Channels({{1, {"PORTD", 0}}});
    LibraryRequests.hpwm = 1;
    Write_Hpwm_Routine();
    EXPECT_EQ(Routine_Body("_hpwm_chse__chan_"),
              (TLineList{"    sub.w w6,#1,[w15]", "    bra nz,_hpwm_test__ch2_", "    mov.w w1,oc1r", "    mov.w #12,w0",
                         "    mov.w w0,oc1con2", "    mov.w #6,w0", "    mov.w w0,oc1con1", "    mov.w #16,w0",
                         "    mov.b wreg,rpor0", "    bclr.b trisd,#0", "    bra _hpwm_ret__ok_"}));

    LibraryDisables.HPWM = 1;
    EXPECT_TRUE(Written_Labels(Write_Hpwm_Routine).empty());
    LibraryRequests.pwm = 1;
    EXPECT_EQ(Written_Labels(Write_Pwm_Routine), (std::vector<std::string>{"__pwm_"}));
}

// The host's choice: counts per period in instruction cycles, the first
// prescaler whose quotient fits 16 bits and gives a period value of 2 to
// 65535 (PR2 holds 16 bits), the compare value for the duty.
struct THpwmSetting {
    bool Fits = false;
    uint16_t Pr2 = 0, T2con = 0, Compare = 0;
};

THpwmSetting Host_Hpwm(double xtal, uint16_t hz, uint8_t duty)
{
    const uint32_t osc = static_cast<uint32_t>(static_cast<long double>(xtal) * 1000000.0L);
    const uint32_t counts = (osc / hz) >> 1;
    const uint32_t prescalers[] = {1, 8, 64, 256};
    const uint16_t bits[] = {0, 16, 32, 48};
    THpwmSetting setting;
    for (int i = 0; i < 4; ++i) {
        const uint32_t quotient = counts / prescalers[i];
        if (quotient > 0xFFFF) continue;
        const uint16_t period = static_cast<uint16_t>(quotient - 1);
        if (period <= 1) continue;
        setting.Fits = true;
        setting.Pr2 = period;
        setting.T2con = static_cast<uint16_t>(0x8000 | bits[i]);
        setting.Compare = static_cast<uint16_t>(((duty == 255 ? 254u : duty) * period) >> 8);
        return setting;
    }
    setting.T2con = 48;
    return setting;
}

TEST_F(PwmRoutines, HpwmRegistersAgainstTheHost)
{
    struct TDeviceCase {
        const char* Device;
        const char* Control;
        int Channels;
    };
    // Channels 1 and 2 on declared pins (the E family's on remappable pins
    // of port D); channel 3 has no pin here (no block).
    for (const TDeviceCase& device : {TDeviceCase{"24FJ64GA002", "oc1con", 2}, {"33FJ64MC802", "oc1con", 2},
                                      {"33EP512MU810", "oc1con1", 2}}) {
        const bool e = std::string(device.Device) == "33EP512MU810";
        for (double xtal : {4.0, 20.0, 32.0, 80.0}) {
            Reset_Library_State();
            ASSERT_TRUE(Load_Device(device.Device));
            DeclareSettings.XTAL = xtal;
            if (e)
                Declare_Channels({{1, {"PORTD", 2}}, {2, {"PORTD", 15}}});
            else
                Declare_Channels({{1, {"PORTB", 2}}, {2, {"PORTB", 10}}});
            LibraryRequests.hpwm = 1;
            Write_Runtime_Library();
            ASSERT_EQ(Joined(MessageLines), "");
            sim24::Machine machine = Assemble_Library("");
            sim24::Timer2Oc timer;
            timer.add("T2CON", static_cast<uint16_t>(machine.symbol("t2con")));
            timer.add("PR2", static_cast<uint16_t>(machine.symbol("pr2")));
            for (const char* reg : {"oc1rs", "oc2rs"})
                timer.add(reg, static_cast<uint16_t>(machine.symbol(e ? std::string(reg, 4) : std::string(reg))));
            const std::string control2 = std::string(device.Control).replace(2, 1, "2");
            timer.add("OC1CON", static_cast<uint16_t>(machine.symbol(device.Control)));
            timer.add("OC2CON", static_cast<uint16_t>(machine.symbol(control2)));
            machine.attach(timer);
            for (uint16_t hz : {10, 40, 400, 1000, 5000, 20000, 60000}) {
                for (uint8_t duty : {0, 100, 255}) {
                    for (uint16_t channel : {1, 2, 3}) {
                        machine.reset();
                        const uint16_t trisAddress = static_cast<uint16_t>(machine.symbol(e ? "trisd" : "trisb"));
                        machine.write16(trisAddress, 0xFFFF);
                        machine.set_w(0, hz);
                        machine.set_w(6, static_cast<uint16_t>(0xAB00 | channel));
                        machine.set_w(7, static_cast<uint16_t>(0xCD00 | duty));
                        machine.set_w(9, 0x9999);
                        machine.set_w(10, 0xAAAA);
                        machine.set_w(11, 0xBBBB);
                        const std::string where = std::string(device.Device) + " xtal " + std::to_string(xtal) +
                                                  " hz " + std::to_string(hz) + " duty " + std::to_string(duty) +
                                                  " channel " + std::to_string(channel);
                        ASSERT_EQ(machine.call("__hpwm_").reason, sim24::Stop::Returned) << where;
                        const THpwmSetting host = Host_Hpwm(xtal, hz, duty);
                        EXPECT_EQ(machine.c(), host.Fits) << where;
                        EXPECT_EQ(timer.value("T2CON"), host.T2con) << where;
                        EXPECT_EQ(machine.w(9), 0x9999) << where;
                        EXPECT_EQ(machine.w(10), 0xAAAA) << where;
                        EXPECT_EQ(machine.w(11), 0xBBBB) << where;
                        if (!host.Fits) continue;
                        EXPECT_EQ(timer.value("PR2"), host.Pr2) << where;
                        const bool block = channel <= device.Channels;
                        const std::string n = std::to_string(channel);
                        if (channel <= 2) {
                            EXPECT_EQ(timer.value("oc" + n + "rs"), block ? host.Compare : 0) << where;
                            EXPECT_EQ(timer.value("OC" + n + "CON"), block ? 6 : 0) << where;
                        }
                        const uint16_t pinMask = channel == 2 ? (e ? 1u << 15 : 1u << 10) : 1u << 2;
                        EXPECT_EQ(machine.read16(trisAddress) & pinMask, block ? 0 : pinMask) << where;
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

using namespace libtest;

// Every routine of the tones, keypad, pulse, PWM and Sound families in one
// library, with the settings that change their lines, on each device: the
// simulator loads it and the real assembler takes it.
class TimedRoutinesLibrary : public LibraryTest {};

TEST_F(TimedRoutinesLibrary, AssemblesOnEachDevice)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        for (int variant = 0; variant < 2; ++variant) {
            Reset_Library_State();
            ASSERT_TRUE(Load_Device(device));
            DeclareSettings.XTAL = variant == 0 ? 7.3728 : 40;
            DeclareSettings.WATCHDOG = variant;
            DeclareSettings.ACCESS_UPPER_64K = variant;
            DeclareSettings.PULSIN_MAXIMUM = variant == 0 ? 65535 : 1;
            DeclareSettings.KEYPAD_PORT = variant == 0 ? "PORTB" : "PORTA";
            DeclareSettings.CCP1_PIN = {"PORTB", 15};
            DeclareGiven.CCP1_PIN = true;
            DeclareSettings.CCP4_PIN = {"PORTB", 0};
            DeclareGiven.CCP4_PIN = true;
            for (TLibraryRequestByte byte :
                 {&TLibraryRequests::dtmfout, &TLibraryRequests::freqout1, &TLibraryRequests::icos8,
                  &TLibraryRequests::inkey, &TLibraryRequests::counter, &TLibraryRequests::hpwm,
                  &TLibraryRequests::pwm, &TLibraryRequests::pot, &TLibraryRequests::pulsein,
                  &TLibraryRequests::pulseout, &TLibraryRequests::rcin, &TLibraryRequests::sound})
                Request_Library_Byte(byte);
            Write_Runtime_Library();
            EXPECT_EQ(Joined(MessageLines), "") << device;
            // 1 - 65535 as the word the assembler takes.
            EXPECT_TRUE(Has_Line(variant == 0 ? "    mov.w #2,w2" : "    mov.w #0,w2")) << device;
            EXPECT_NO_THROW(Assemble_Library(
                "    .bss\nprta1: .space 2\npinm1: .space 2\ntq__rnd: .space 1\ntq__rndh: .space 1\n"))
                << device << " " << variant;
        }
    }
}

}  // namespace
