// The lines that make a test program's chip run at the oscillator its
// Declare XTAL names, as a program for the chip would: the configuration
// words that select the oscillator and, for a PLL, the oscillator registers
// written first. The simulator takes its clock from them (and from the
// primary oscillator's frequency, which CrystalHz gives where it is not the
// program's XTAL), so that what a test measures is real time at the clock
// the configuration gives.
#pragma once

#include <cmath>
#include <string>
#include <vector>

namespace exprtest {

struct TClockSetup {
    std::vector<std::string> Lines;   // the Declare, the Config lines, the register writes
    double CrystalHz = 0;             // the primary oscillator for the simulator (0: the XTAL)
};

// The 24FJ64GA002: 4 MHz is its default (the FRC through its divider), 8
// the FRC, 32 the FRC through the PLL, any other the primary oscillator as
// an outside clock at XTAL. The dsPIC33 devices: 7.37 MHz is the FRC (their
// default), up to 60 MHz the primary oscillator as an outside clock, above
// it an 8 MHz crystal through the PLL (XTAL a multiple of 2 MHz).
inline TClockSetup Clock_Setup(const std::string& device, double xtal)
{
    TClockSetup s;
    std::string text = std::to_string(xtal);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    s.Lines.push_back("Declare XTAL = " + text);
    if (device == "24FJ64GA002") {
        if (xtal == 4) return s;
        s.Lines.push_back("Config CONFIG1 = JTAGEN_OFF, FWDTEN_OFF");
        const char* fnosc = xtal == 8 ? "FNOSC_FRC, POSCMOD_NONE" : xtal == 32 ? "FNOSC_FRCPLL, POSCMOD_NONE"
                                                                            : "FNOSC_PRI, POSCMOD_EC";
        s.Lines.push_back(std::string("Config CONFIG2 = ") + fnosc + ", OSCIOFNC_ON, IESO_OFF");
        if (xtal == 32) s.Lines.push_back("CLKDIV = 0");   // the FRC undivided into the 4x PLL
        return s;
    }
    if (std::fabs(xtal - 7.37) < 1e-9) return s;
    s.Lines.insert(s.Lines.end(), {"Config FWDT = FWDTEN_OFF", "Config FICD = JTAGEN_OFF, ICS_PGD1"});
    if (xtal <= 60) {
        s.Lines.insert(s.Lines.end(), {"Config FOSCSEL = FNOSC_PRI, IESO_OFF", "Config FOSC = POSCMD_EC, OSCIOFNC_ON"});
        return s;
    }
    // 8 MHz x M / (N1 2 x N2 2): M = XTAL / 2.
    s.CrystalHz = 8e6;
    s.Lines.insert(s.Lines.end(), {"Config FOSCSEL = FNOSC_PRIPLL, IESO_OFF", "Config FOSC = POSCMD_HS, OSCIOFNC_ON",
                                   "CLKDIV = 0", "PLLFBD = " + std::to_string(static_cast<int>(xtal / 2) - 2)});
    return s;
}

// Each device at a slow clock and at its fastest the configuration gives,
// with the line that makes port B's pins digital.
struct TClockRun {
    const char* Device;
    double Xtal;
    const char* Digital;
};
inline const TClockRun SlowAndFastClocks[] = {
    {"24FJ64GA002", 8, "AD1PCFG = $FFFF"},   {"24FJ64GA002", 32, "AD1PCFG = $FFFF"},
    {"33FJ64MC802", 7.37, "AD1PCFGL = $FFFF"}, {"33FJ64MC802", 80, "AD1PCFGL = $FFFF"},
    {"33EP512MU810", 7.37, "ANSELB = 0"},    {"33EP512MU810", 140, "ANSELB = 0"},
};

}  // namespace exprtest
