// The signal rows of the differential tester: programs whose work shows at
// the chip's pins, measured in the chip's real time after the run and
// compared with what each command promises. The first signal row of a
// program chooses the clock it runs at: each device's default, or a Declare
// of XTAL with the configuration words (and PLL registers) that make the
// chip run at it. Each row takes pins of its own, so that its edges are its
// own.
//
// A signal that a row cannot model exactly is left out of it, with the
// reason in the row's comment.
#include <cmath>
#include <cstdio>
#include <map>

#include "tests/difftest/difftest.h"
#include "tests/sim/sim24.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"
#include "tests/sim/sim24_pin_signal.h"
#include "tests/sim/sim24_serial_pins.h"

namespace difftest {

namespace {

bool Is_E(const TProgram& p) { return p.Device == "33EP512MU810"; }
bool Is_24F(const TProgram& p) { return p.Device == "24FJ64GA002"; }

// ---- the clocks

struct TClockSetting {
    const char* Name;
    double Xtal;
    double CrystalHz;
    std::vector<std::string> Frame;
    std::vector<std::string> Start;
};

const std::vector<TClockSetting>& Clock_Settings(const std::string& device)
{
    static const std::string fcy24 = "Config CONFIG1 = JTAGEN_OFF, FWDTEN_OFF";
    static const std::vector<TClockSetting> f = {
        {"FRCDIV 4 MHz (the default)", 4, 0, {}, {}},
        {"FRC 8 MHz", 8, 0, {"Declare XTAL = 8", "Config CONFIG2 = FNOSC_FRC, POSCMOD_NONE, OSCIOFNC_ON", fcy24}, {}},
        {"PRI 8 MHz", 8, 8e6, {"Declare XTAL = 8", "Config CONFIG2 = FNOSC_PRI, POSCMOD_HS", fcy24}, {}},
        {"FRCPLL 16 MHz", 16, 0, {"Declare XTAL = 16", "Config CONFIG2 = FNOSC_FRCPLL, POSCMOD_NONE, OSCIOFNC_ON", fcy24}, {}},
        {"PRIPLL 32 MHz", 32, 8e6, {"Declare XTAL = 32", "Config CONFIG2 = FNOSC_PRIPLL, POSCMOD_HS", fcy24}, {}},
    };
    static const std::vector<std::string> rest = {"Config FWDT = FWDTEN_OFF", "Config FICD = JTAGEN_OFF, ICS_PGD1"};
    auto words = [](const char* xtal, const char* fnosc, const char* posc) {
        std::vector<std::string> w = {std::string("Declare XTAL = ") + xtal,
                                      std::string("Config FOSCSEL = ") + fnosc + ", IESO_OFF",
                                      std::string("Config FOSC = ") + posc + ", OSCIOFNC_ON"};
        w.insert(w.end(), rest.begin(), rest.end());
        return w;
    };
    // The PLL: 8 MHz / N1 (2) * M / N2 (2); FRC 7.37 MHz * 43 / 4.
    static const std::vector<TClockSetting> h = {
        {"FRC 7.37 MHz (the default)", 7.37, 0, {"Declare XTAL = 7.37"}, {}},
        {"PRI 8 MHz", 8, 8e6, words("8", "FNOSC_PRI", "POSCMD_HS"), {}},
        {"FRCPLL 79.2275 MHz", 79.2275, 0, words("79.2275", "FNOSC_FRCPLL", "POSCMD_NONE"), {"PLLFBD = 41", "CLKDIV = 0"}},
        {"PRIPLL 80 MHz", 80, 8e6, words("80", "FNOSC_PRIPLL", "POSCMD_HS"), {"PLLFBD = 38", "CLKDIV = 0"}},
    };
    static const std::vector<TClockSetting> e = {
        {"FRC 7.37 MHz (the default)", 7.37, 0, {"Declare XTAL = 7.37"}, {}},
        {"PRI 8 MHz", 8, 8e6, words("8", "FNOSC_PRI", "POSCMD_HS"), {}},
        {"PRIPLL 60 MHz", 60, 8e6, words("60", "FNOSC_PRIPLL", "POSCMD_HS"), {"PLLFBD = 28", "CLKDIV = 0"}},
        {"PRIPLL 140 MHz", 140, 8e6, words("140", "FNOSC_PRIPLL", "POSCMD_HS"), {"PLLFBD = 68", "CLKDIV = 0"}},
    };
    return device == "24FJ64GA002" ? f : device == "33FJ64MC802" ? h : e;
}

// Instruction cycles per second at the clock the program declares.
double Fcy(const TProgram& p) { return p.Chip.Xtal * 0.5e6; }

// ---- pins

// The pins a row may take: every pin of the device's ports but the
// oscillator's (RA2, RA3 on the 28-pin parts while the primary oscillator
// runs; RC12, RC15 on the 33EP512MU810) and the E's port C.
std::vector<TPin> Pin_Pool(const TProgram& p)
{
    std::vector<TPin> pins;
    if (!Is_E(p)) {
        for (int b = 0; b < 5; ++b)
            if (p.Chip.CrystalHz == 0 || (b != 2 && b != 3)) pins.push_back({'A', b});
        for (int b = 0; b < 16; ++b) pins.push_back({'B', b});
        return pins;
    }
    const std::pair<char, uint16_t> ports[] = {{'A', 0xC6FF}, {'B', 0xFFFF}, {'D', 0xFFFF}, {'E', 0x03FF}, {'F', 0x313F}, {'G', 0xF3C3}};
    for (const auto& [port, have] : ports)
        for (int b = 0; b < 16; ++b)
            if ((have >> b) & 1) pins.push_back({port, b});
    return pins;
}

// Whether a pin has its analogue function on after a reset.
bool Analog_At_Reset(const TProgram& p, TPin pin)
{
    if (Is_E(p)) {
        const std::pair<char, uint16_t> ansel[] = {{'A', 0x06C0}, {'B', 0xFFFF}, {'C', 0x601E}, {'D', 0x00C0}, {'E', 0x03FF}, {'G', 0x03C0}};
        for (const auto& [port, mask] : ansel)
            if (port == pin.Port) return (mask >> pin.Bit) & 1;
        return false;
    }
    if (pin.Port == 'A') return pin.Bit <= 1;
    if (pin.Bit <= 3) return true;
    return Is_24F(p) && pin.Bit >= 12;
}

enum class TPinKind { Any, Digital, Analog };

bool Taken(const TProgram& p, TPin pin)
{
    return std::find(p.Chip.Taken.begin(), p.Chip.Taken.end(), pin) != p.Chip.Taken.end();
}

// A pin no row has taken yet (of the port, when one is given).
bool Take_Pin(TProgram& p, TPin& pin, TPinKind kind = TPinKind::Any, char port = 0)
{
    std::vector<TPin> free;
    for (const TPin& c : Pin_Pool(p)) {
        if (Taken(p, c) || (port != 0 && c.Port != port)) continue;
        const bool analog = Analog_At_Reset(p, c);
        if ((kind == TPinKind::Digital && analog) || (kind == TPinKind::Analog && !analog)) continue;
        free.push_back(c);
    }
    if (free.empty()) return false;
    pin = p.Pick(free);
    p.Chip.Taken.push_back(pin);
    return true;
}

std::string Port_Bit(const char* reg, TPin pin) { return reg + std::string(1, pin.Port) + "." + std::to_string(pin.Bit); }
std::string Pin_Name(TPin pin) { return "R" + std::string(1, pin.Port) + std::to_string(pin.Bit); }

// The device's number of a pin (ports A to K, I included).
int Pin_Number(TPin pin) { return 16 * (pin.Port - 'A') + pin.Bit; }

// ---- the rows' common frame

// The first signal row chooses the clock. (In a program with an interrupt
// handler the signals are measured in the run without an interrupt; the
// runs that the tester injects interrupts into check the values only.)
bool Signal_Row_Start(TProgram& p)
{
    if (!p.Chip.Chosen) {
        const TClockSetting& c = p.Pick(Clock_Settings(p.Device));
        p.Chip.Chosen = true;
        p.Chip.Xtal = c.Xtal;
        p.Chip.CrystalHz = c.CrystalHz;
        p.Chip.Clock = c.Name;
        p.Chip.Frame = c.Frame;
        p.Chip.Start = c.Start;
    }
    return true;
}

// The instruction cycles that the long commands of a program's signal rows
// (tones, notes, text at a slow rate) take in all at most: with the rest of
// the program well inside the runner's limit of 20,000,000 steps (a step
// takes a cycle or more), at every clock. A fast clock makes fewer of them.
constexpr double SignalCycleBudget = 10e6;

// Takes the chip time of a row's command, at most `seconds`, from the
// program's budget; false, taking nothing, when the budget has too little
// left (the row then makes nothing).
bool Take_Chip_Time(TProgram& p, double seconds)
{
    const double cycles = seconds * Fcy(p);
    if (p.Chip.Cycles + cycles > SignalCycleBudget) return false;
    p.Chip.Cycles += cycles;
    return true;
}

void Signal(TProgram& p, TSignalKind kind, TPin pin, double low, double high, const std::string& label, bool level = true)
{
    TSignal s;
    s.Kind = kind;
    s.Pin = pin;
    s.Level = level;
    s.Low = low;
    s.High = high;
    s.Label = label + " (" + p.Chip.Clock + ")";
    s.Form = p.Form;
    p.Chip.Signals.push_back(s);
}

// ---- the operand of a timed command: a constant, a variable of any
// integer or real type, an element, or an expression, that holds `value`;
// and the cycles its load into the routine's register may take (a real's
// conversion to a word is a routine of its own).

struct TTimedOperand {
    std::string Text;
    bool Constant = false;
    double LoadCycles = 0;
};

TTimedOperand Timed_Operand(TProgram& p, int64_t value, bool allowFloatLiteral)
{
    switch (p.Int(0, 7)) {
    case 0: return {std::to_string(value), true};
    case 1:
        if (allowFloatLiteral) return {std::to_string(value) + "." + std::to_string(p.Int(0, 9)), true};
        return {std::to_string(value), true};
    case 2: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword, TKind::SWord, TKind::SDword});
        if (value > Max_Of(k)) return {Set_Variable(p, TKind::Word, value), false, 3};
        // A Dword's high word is tested and kept on the stack beside the
        // call (a dozen cycles with the E core's branches).
        return {Set_Variable(p, k, value), false, k == TKind::Dword || k == TKind::SDword ? 14.0 : 3.0};
    }
    case 3: {
        const TKind k = p.Chance(50) ? TKind::Float : TKind::Double;
        const std::string v = p.Dim(k);
        p.Line(v + " = " + std::to_string(value));
        return {v, false, 600};
    }
    case 4: {
        const TKind k = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword, TKind::Float});
        const TKind kind = value > Max_Of(k == TKind::Float ? TKind::Word : k) ? TKind::Word : k;
        const int size = static_cast<int>(p.Int(2, 4));
        const std::string a = p.Dim_Array(kind, size);
        const int at = static_cast<int>(p.Int(0, size - 1));
        p.Line(a + "[" + std::to_string(at) + "] = " + std::to_string(value));
        const double load = kind == TKind::Float ? 600 : 20;
        if (p.Chance(50)) {
            const std::string i = Set_Variable(p, TKind::Byte, at);
            return {a + "[" + i + "]", false, load};
        }
        return {a + "[" + std::to_string(at) + "]", false, load};
    }
    case 5: {
        const int64_t part = p.Int(0, value);
        const std::string v = Set_Variable(p, TKind::Word, value - part);
        return {v + " + " + std::to_string(part), false, 10};
    }
    case 6:
        if (value % 2 == 0) {
            const std::string v = Set_Variable(p, TKind::Word, value / 2);
            return {v + " * 2", false, 10};
        }
        return {Set_Variable(p, TKind::Word, value), false, 3};
    default:
        if (value <= 1) {
            const std::string b = p.Dim_Bit();
            p.Line(b + " = " + std::to_string(value));
            return {b, false, 5};
        }
        return {Set_Variable(p, value <= 255 ? TKind::Byte : TKind::Word, value), false, 3};
    }
}

// A delay's band in seconds, between the latch's set and the latch's clear
// of the Low after it (two cycles: the Low writes the direction first): an
// inline delay takes the cycles that trunc(n * XTAL / 2) gives, exactly; a
// call of the routine keeps within 0.5 % and 40 cycles of its call and
// return, and the operand's load comes on top.
void Delay_Band(const TProgram& p, double seconds, bool inlineRepeat, double& low, double& high, double loadCycles = 0)
{
    const double cycle = 1 / Fcy(p);
    if (inlineRepeat) {
        // An inline delay takes its cycles exactly (one and two too).
        const double cycles = std::trunc(seconds * Fcy(p) + 1e-9);
        low = (cycles + 2) * cycle - 1e-12;
        high = (cycles + 2) * cycle + 1e-12;
        return;
    }
    low = seconds * 0.995 - 40 * cycle;
    high = seconds * 1.005 + (40 + loadCycles) * cycle;
}

// Whether DelayUs of the constant n is one inline Repeat (and its cycles).
bool Inline_DelayUs(const TProgram& p, int64_t n, int64_t& cycles)
{
    cycles = static_cast<int64_t>(std::trunc(static_cast<double>(n) * p.Chip.Xtal * 0.5 + 1e-9));
    const int64_t limit = Is_E(p) ? 32767 : 16383;
    return cycles <= limit + 2;
}

// A pulse of the delay between High and Low of a pin of its own.
void Delay_Pulse(TProgram& p, const std::string& statement, double low, double high)
{
    TPin pin;
    if (!Take_Pin(p, pin)) return;
    p.Line("High " + Port_Bit("PORT", pin));
    p.Line(statement);
    p.Line("Low " + Port_Bit("LAT", pin));
    Signal(p, TSignalKind::PulseWidth, pin, low, high, statement + " between High and Low of " + Pin_Name(pin));
}

}  // namespace

bool Is_Signal_Row(const char* name) { return std::string(name).rfind("signal-", 0) == 0; }

// DelayMs and DelayUs of every argument form that holds a length above 0:
// constants (integer and real), variables of every integer and real type
// and Bits, elements, expressions. The pulse between High and Low of a pin
// lasts the delay.
void Form_Signal_Delays(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    const bool ms = p.Chance(35);
    const int64_t n = ms ? p.Int(1, 3) : p.Pick(std::vector<int64_t>{p.Int(1, 9), p.Int(10, 200), p.Int(200, 2500)});
    const TTimedOperand arg = Timed_Operand(p, n, true);
    int64_t cycles = 0;
    // A DelayUs constant of exactly two cycles writes nothing (held back in
    // signal-delays-zero); the others here.
    if (!ms && arg.Constant && Inline_DelayUs(p, n, cycles) && cycles == 2) return;
    const bool inlineRepeat = !ms && arg.Constant && Inline_DelayUs(p, n, cycles);
    double low = 0, high = 0;
    Delay_Band(p, static_cast<double>(n) * (ms ? 1e-3 : 1e-6), inlineRepeat, low, high, arg.LoadCycles);
    Delay_Pulse(p, std::string(ms ? "DelayMs " : "DelayUs ") + arg.Text, low, high);
}

// Delays of 0 held in a variable, an element or an expression, and DelayUs
// of a constant of exactly two cycles (issue 103 mended them: the first
// waited 65,536 ms, the second wrote nothing). A length of 0 waits no time
// (the band: the call's 40 cycles); the two-cycle constant its two cycles.
void Form_Signal_Delays_Zero(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    int64_t cycles = 0;
    const int64_t twoCycles = static_cast<int64_t>(std::ceil(2 / (p.Chip.Xtal * 0.5) - 1e-9));
    if (p.Chance(30) && Inline_DelayUs(p, twoCycles, cycles) && cycles == 2) {
        double low = 0, high = 0;
        Delay_Band(p, static_cast<double>(twoCycles) * 1e-6, true, low, high);
        Delay_Pulse(p, "DelayUs " + std::to_string(twoCycles), low, high);
        return;
    }
    // DelayMs of 0 would run past the tester's step limit: seldom.
    const bool ms = p.Chance(10);
    TTimedOperand arg = Timed_Operand(p, 0, false);
    if (arg.Constant) arg = {Set_Variable(p, TKind::Word, 0), false};
    Delay_Pulse(p, std::string(ms ? "DelayMs " : "DelayUs ") + arg.Text, 0, (42 + arg.LoadCycles) / Fcy(p));
}

// Servo pin, width: the pin is high for the width in microseconds, within
// 0.5 % and 40 cycles of the delay routine's call, and the width's load,
// which lies inside the pulse.
void Form_Signal_Servo(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    TPin pin;
    if (!Take_Pin(p, pin)) return;
    const int64_t width = p.Int(500, 2500);
    const TTimedOperand arg = Timed_Operand(p, width, false);
    double low = 0, high = 0;
    Delay_Band(p, static_cast<double>(width) * 1e-6, false, low, high, arg.LoadCycles);
    const std::string statement = "Servo " + Port_Bit("PORT", pin) + ", " + arg.Text;
    p.Line(statement);
    Signal(p, TSignalKind::PulseWidth, pin, low, high, statement);
}

namespace {

// The pin command rows: a command on a pin of a port that has outputs on
// an analogue pin and on a digital pin beside it changes its own pin only.
// Before the command the row notes LATx and TRISx; after it, the bits that
// changed, which must be the command's own: High the latch and the
// direction, Low the direction, SetPin the latch, Output the direction,
// Toggle of a latch bit both; ClearPin and Input of a fresh pin (latch 0,
// an input) nothing.
struct TPinCommand {
    const char* Command;
    bool Latch, Direction;
};
const TPinCommand PinCommands[] = {{"High", true, true},     {"Low", false, true},   {"SetPin", true, false},
                                   {"ClearPin", false, false}, {"Input", false, false}, {"Output", false, true}};

void Pin_Command_Row(TProgram& p, bool rmwForms)
{
    if (!Signal_Row_Start(p)) return;
    const char port = Is_E(p) ? p.Pick(std::vector<char>{'B', 'E', 'G'}) : 'B';
    TPin target, analog, digital;
    if (!Take_Pin(p, target, TPinKind::Any, port) || !Take_Pin(p, analog, TPinKind::Analog, port)) return;
    const bool withDigital = Take_Pin(p, digital, TPinKind::Digital, port);
    const std::string x(1, port);
    p.Line("High " + Port_Bit("LAT", analog));
    if (withDigital) p.Line("High " + Port_Bit("LAT", digital));
    const std::string lat = p.Dim(TKind::Word), tris = p.Dim(TKind::Word);
    p.Line(lat + " = LAT" + x);
    p.Line(tris + " = TRIS" + x);
    std::string statement;
    bool latch = false, direction = false;
    const int number = Pin_Number(target);
    if (rmwForms && p.Chance(35)) {
        // Toggle of the pin through its port: the port bit, its number, an alias.
        const int toggleNumber = target.Port >= 'J' ? number - 16 : number;
        switch (p.Int(0, 2)) {
        case 0: statement = "Toggle " + Port_Bit("PORT", target); break;
        case 1: statement = "Toggle " + std::to_string(toggleNumber); break;
        default: {
            const std::string alias = p.Name("Qy");
            p.Dims.push_back("Symbol " + alias + " = " + Port_Bit("PORT", target));
            statement = "Toggle " + alias;
        }
        }
        latch = direction = true;
    } else {
        const TPinCommand c = rmwForms ? p.Pick(std::vector<TPinCommand>(PinCommands, PinCommands + 4)) : p.Pick(std::vector<TPinCommand>(std::begin(PinCommands), std::end(PinCommands)));
        std::string operand;
        const bool direct = !rmwForms;
        if (!direct || ((std::string(c.Command) == "Input" || std::string(c.Command) == "Output") && p.Chance(30))) {
            // The pin number in a variable, an element or an expression.
            switch (p.Int(0, 2)) {
            case 0: operand = Set_Variable(p, p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word}), number); break;
            case 1: {
                const std::string a = p.Dim_Array(TKind::Byte, 3);
                p.Line(a + "[1] = " + std::to_string(number));
                operand = a + "[1]";
                break;
            }
            default: operand = Set_Variable(p, TKind::Word, number - 1) + " + 1";
            }
        } else {
            switch (p.Int(0, 4)) {
            case 0: operand = Port_Bit("PORT", target); break;
            case 1: operand = Port_Bit("LAT", target); break;
            case 2: operand = std::to_string(number); break;
            default: {
                const std::string alias = p.Name("Qy");
                p.Dims.push_back("Symbol " + alias + " = " + Port_Bit(p.Chance(50) ? "PORT" : "LAT", target));
                operand = alias;
            }
            }
        }
        statement = std::string(c.Command) + " " + operand;
        latch = c.Latch;
        direction = c.Direction;
        if (!rmwForms && p.Chance(15)) {
            statement = "Toggle " + Port_Bit("LAT", target);
            latch = direction = true;
        }
    }
    p.Line(statement);
    const std::string latChange = p.Dim(TKind::Word), trisChange = p.Dim(TKind::Word);
    p.Line(latChange + " = LAT" + x + " ^ " + lat);
    p.Line(trisChange + " = TRIS" + x + " ^ " + tris);
    const int bit = 1 << target.Bit;
    const std::string on = " on " + Pin_Name(target) + " beside outputs on " + Pin_Name(analog) + " (analogue)" +
                           (withDigital ? " and " + Pin_Name(digital) : "");
    p.Check(latChange, TKind::Word, std::to_string(latch ? bit : 0), "LAT" + x + " changed by " + statement + on);
    p.Check(trisChange, TKind::Word, std::to_string(direction ? bit : 0), "TRIS" + x + " changed by " + statement + on);
}

}  // namespace

// The pin command forms that write the latch and direction registers:
// High, Low, SetPin, ClearPin, Input, Output of PORTx.n, LATx.n, aliases and
// pin numbers; Input and Output of pin numbers in variables, elements and
// expressions; Toggle of LATx.n.
void Form_Signal_Pin_Commands(TProgram& p) { Pin_Command_Row(p, false); }

// High, Low, SetPin and ClearPin of a pin number in a variable, an element
// or an expression, and Toggle of PORTx.n, of a pin number and of an alias
// (issue 103 mended them: they rewrote the whole port through PORTx, whose
// analogue pins read 0).
void Form_Signal_Pin_Commands_Rmw(TProgram& p) { Pin_Command_Row(p, true); }

namespace {

// The UART rows. The frames carry "U" (its bits change at every bit, which
// gives the bit time) and more text, on a pin that the program maps the
// transmit output to.
struct TRpOut {
    int Rp;
    int Register, Shift;   // RPORn and the field's first bit
    TPin Pin;
};

std::vector<TRpOut> Rp_Outputs(const TProgram& p)
{
    std::vector<TRpOut> out;
    if (!Is_E(p)) {
        for (int n = 0; n < 16; ++n) out.push_back({n, n / 2, 8 * (n % 2), {'B', n}});
        return out;
    }
    static const int rps[] = {64, 65, 66, 67, 68, 69, 70, 71, 79, 80, 82, 84, 85, 87, 96, 97,
                              98, 99, 100, 101, -1, -1, 104, 108, 109, 112, 113, 118, 120, 125, 126, 127};
    for (int k = 0; k < 32; ++k)
        if (rps[k] >= 0) out.push_back({rps[k], k / 2, 8 * (k % 2), {static_cast<char>('A' + rps[k] / 16 - 1), rps[k] % 16}});
    return out;
}

int Uart_Count(const TProgram& p) { return Is_E(p) ? 4 : 2; }
int Uart_Tx_Code(const TProgram& p, int uart)
{
    static const int f[] = {3, 5}, e[] = {1, 3, 27, 29};
    return Is_E(p) ? e[uart - 1] : f[uart - 1];
}

// A baud rate that some divisor reaches within 2 % at the clock.
bool Reachable(double fcy, double baud)
{
    for (const double divisor : {16.0, 4.0}) {
        const double brg = std::round(fcy / (divisor * baud) - 1);
        if (brg < 0 || brg > 65535) continue;
        if (std::fabs(fcy / (divisor * (brg + 1)) - baud) / baud <= 0.02) return true;
    }
    return false;
}

// Sends "U" and text on a free UART mapped to a pin of its own; the
// measured rate must lie within 2 % of `baud`. `declare`: the Declare of
// the rate ("" for none).
void Uart_Row(TProgram& p, double baud, bool declare)
{
    std::vector<int> free;
    for (int u = 1; u <= Uart_Count(p); ++u)
        if (std::find(p.Chip.Uarts.begin(), p.Chip.Uarts.end(), u) == p.Chip.Uarts.end()) free.push_back(u);
    if (free.empty()) return;
    const int uart = p.Pick(free);
    std::vector<TRpOut> outs;
    for (const TRpOut& o : Rp_Outputs(p))
        if (!Taken(p, o.Pin) && std::find(Pin_Pool(p).begin(), Pin_Pool(p).end(), o.Pin) != Pin_Pool(p).end()) outs.push_back(o);
    // Six frames of ten bits at most.
    if (outs.empty() || !Take_Chip_Time(p, 60 / baud)) return;
    const TRpOut out = p.Pick(outs);
    p.Chip.Taken.push_back(out.Pin);
    p.Chip.Uarts.push_back(uart);
    const std::string n = uart == 1 ? "" : std::to_string(uart);
    const long rate = std::lround(baud);
    if (declare) p.Chip.Frame.push_back("Declare HSERIAL" + n + "_BAUD = " + std::to_string(rate));
    const std::string reg = "RPOR" + std::to_string(out.Register);
    p.Line(reg + " = " + reg + (out.Shift ? " & $00FF" : " & $FF00"));
    p.Line(reg + " = " + reg + " | " + std::to_string(Uart_Tx_Code(p, uart) << out.Shift));
    std::string text = "U";
    const int length = static_cast<int>(p.Int(1, 4));
    for (int k = 0; k < length; ++k) text += static_cast<char>(p.Int('a', 'z'));
    std::string items = "\"" + text + "\"";
    if (p.Chance(40)) {
        const int64_t c = p.Int('0', '9');
        items += ", " + Set_Variable(p, TKind::Byte, c);
        text += static_cast<char>(c);
    }
    const std::string statement = "HRSOut" + n + " " + items;
    p.Line(statement);
    Signal(p, TSignalKind::Baud, out.Pin, baud * 0.98, baud * 1.02,
           statement + " at " + (declare ? "the declared " : "the default ") + std::to_string(rate) + " baud on " + Pin_Name(out.Pin));
    p.Chip.Signals.back().Text = text;
}

}  // namespace

// Serial output of every UART at a declared rate that a divisor reaches
// within 2 % at the clock, on a pin the program maps: the rate measured
// from the frames within 2 % of the Declare, and the frames carry the text.
// (A rate that no divisor reaches is to be refused at compile time: the
// tester has no model of a refusal, so such rates are left out.)
void Form_Signal_Serial(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    std::vector<double> bauds;
    for (const double b : {1200.0, 2400.0, 4800.0, 9600.0, 19200.0, 38400.0, 57600.0, 115200.0})
        if (Reachable(Fcy(p), b) && b <= Fcy(p) / 40) bauds.push_back(b);
    if (bauds.empty()) return;
    Uart_Row(p, p.Pick(bauds), true);
}

// A UART without a Declare of its rate, at the default 9600, and rates
// whose divide-by-4 divisor does not fit (issue 103 mended them: the first
// ran at 600 baud, the second took the slowest setting).
void Form_Signal_Serial_Default(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    if (p.Chance(60)) return Uart_Row(p, 9600, false);
    std::vector<double> bauds;
    for (const double b : {110.0, 150.0, 300.0})
        if (Reachable(Fcy(p), b)) bauds.push_back(b);
    if (!bauds.empty()) Uart_Row(p, p.Pick(bauds), true);
}

namespace {

// PulsOut pin, n[, High | Low] on a digital pin: a pulse of n passes of the
// routine's loop, 4 instruction cycles each at the declared clock, within
// one pass. Without a state the pulse inverts the pin's level (a fresh pin:
// low, so a high pulse). (A pin beside analogue outputs is the pin command
// rows'; PulsOut of 0 makes no pulse and is left out.)
void Pulse_Row(TProgram& p)
{
    TPin pin;
    if (!Take_Pin(p, pin, TPinKind::Digital)) return;
    const int64_t n = p.Pick(std::vector<int64_t>{p.Int(1, 20), p.Int(20, 500), p.Int(500, 5000)});
    const TTimedOperand arg = Timed_Operand(p, n, false);
    const int state = static_cast<int>(p.Int(0, 2));
    const std::string statement = "PulsOut " + Port_Bit(p.Chance(50) ? "PORT" : "LAT", pin) + ", " + arg.Text +
                                  (state == 0 ? "" : state == 1 ? ", High" : ", Low");
    p.Line(statement);
    const double unit = 4 / Fcy(p);
    Signal(p, TSignalKind::PulseWidth, pin, (static_cast<double>(n) - 1) * unit, (static_cast<double>(n) + 1) * unit,
           statement, state != 2);
}

// PulsIn, RCIn and Counter against a stimulus on a digital pin, started by
// the rise of a trigger pin of the row's own just before the command: each
// within one count of the model.
// - PulsIn pin, level: the stimulus's pulse of k passes (10 cycles each) at
//   the level reads k (the routine counts the passes after the one that saw
//   the pulse begin, plus one).
// - RCIn pin, level: the pin holds the level from the trigger for k passes;
//   the count starts at the routine's first sample, up to 3 passes after the
//   trigger (the pin registers' loads and the call).
// - Counter pin, ms: a square wave of f Hz from the trigger on: f * ms
//   rising edges within one.
void Measure_Row(TProgram& p)
{
    TPin trigger, pin;
    if (!Take_Pin(p, trigger) || !Take_Pin(p, pin, TPinKind::Digital)) return;
    const double pass = 10 / Fcy(p);
    const bool level = p.Chance(50);
    const std::string levelText = level ? "High" : "Low";
    const std::string v = p.Dim(p.Chance(70) ? TKind::Word : TKind::Dword);
    TStimulus s;
    s.Trigger = trigger;
    s.Pin = pin;
    s.Idle = !level;
    const int what = static_cast<int>(p.Int(0, 2));
    const std::string where = Port_Bit("PORT", pin);
    p.Line("Low " + Port_Bit("LAT", trigger));
    p.Line("High " + Port_Bit("LAT", trigger));
    if (what == 0) {
        const int64_t k = p.Int(5, 3000);
        const double start = 30e-6 + 60 / Fcy(p);
        s.Steps = {{start, level}, {start + static_cast<double>(k) * pass, !level}};
        p.Line(v + " = PulsIn " + where + ", " + levelText);
        p.Check(v, TKind::Word, Band_Text(static_cast<double>(k - 1), static_cast<double>(k + 1)),
                v + " = PulsIn " + where + ", " + levelText + " of a pulse of " + std::to_string(k) + " passes");
    } else if (what == 1) {
        const int64_t k = p.Int(20, 3000);
        s.Steps = {{0, level}, {static_cast<double>(k) * pass, !level}};
        p.Line(v + " = RCIn " + where + ", " + levelText);
        p.Check(v, TKind::Word, Band_Text(static_cast<double>(k - 3), static_cast<double>(k + 2)),
                v + " = RCIn " + where + ", " + levelText + " of a level held " + std::to_string(k) + " passes");
    } else {
        const int64_t ms = p.Int(1, 4);
        // Up to a sample every 80 cycles of the routine's 20-cycle loop.
        const double fmax = Fcy(p) / 80;
        const double f = std::round(p.Int(static_cast<int64_t>(fmax / 20), static_cast<int64_t>(fmax)) / 10.0) * 10.0;
        const double half = 0.5 / f;
        s.Idle = false;
        for (double t = 0; t < (static_cast<double>(ms) + 0.5) * 1e-3; t += 2 * half) {
            s.Steps.push_back({t, true});
            s.Steps.push_back({t + half, false});
        }
        const double edges = f * static_cast<double>(ms) * 1e-3;
        p.Line(v + " = Counter " + where + ", " + std::to_string(ms));
        p.Check(v, TKind::Word, Band_Text(std::floor(edges) - 1, std::ceil(edges) + 1),
                v + " = Counter " + where + ", " + std::to_string(ms) + " of " + std::to_string(static_cast<long>(f)) + " Hz");
    }
    p.Checks.back().Timed = true;
    p.Chip.Stimuli.push_back(s);
}

// A row of a software loop's timing on the E core alone, or on the F and H
// cores alone.
void On_Core(TProgram& p, bool e, void (*row)(TProgram&))
{
    if (Is_E(p) == e && Signal_Row_Start(p)) row(p);
}

}  // namespace

// PulsOut and the measuring functions on the F and H cores.
void Form_Signal_Pulses(TProgram& p) { On_Core(p, false, Pulse_Row); }
void Form_Signal_Measures(TProgram& p) { On_Core(p, false, Measure_Row); }

// The pulse and measuring loops on the 33EP512MU810 (issue 103 mended them:
// they ran at the F core's timing).
void Form_Signal_Pulses_E(TProgram& p) { On_Core(p, true, Pulse_Row); }
void Form_Signal_Measures_E(TProgram& p) { On_Core(p, true, Measure_Row); }

namespace {

// ADIn of channels whose inputs the run sets: the guide's 10-bit reading,
// floor(fraction * 1024) at most 1023; two readings of different channels
// one after the other each read its own.
void Adc_Row(TProgram& p, bool declare)
{
    const int channels = 6;   // AN0-AN5 on each device
    const int first = static_cast<int>(p.Int(0, channels - 1));
    int second = static_cast<int>(p.Int(0, channels - 2));
    if (second >= first) ++second;
    for (const int ch : {first, second}) {
        for (const auto& [c, f] : p.Chip.AnalogInputs)
            if (c == ch) return;
    }
    // ADIN_RES holds for the whole program: the first row decides it.
    if (p.Chip.AdcBits == 0) {
        p.Chip.AdcBits = 10;
        if (declare && !Is_24F(p)) {
            p.Chip.AdcBits = p.Chance(50) ? 12 : 10;
            p.Chip.Frame.push_back("Declare ADIN_RES = " + std::to_string(p.Chip.AdcBits));
        }
    }
    const int bits = p.Chip.AdcBits;
    for (const int ch : {first, second}) {
        const double fraction = p.Pick(std::vector<double>{0.0, 1.0, static_cast<double>(p.Int(0, 1000)) / 1000});
        p.Chip.AnalogInputs.push_back({ch, fraction});
        const double full = std::ldexp(1.0, bits);
        const std::string expected = std::to_string(static_cast<int64_t>(std::min(full - 1, std::floor(fraction * full))));
        const std::string v = p.Dim(TKind::Word);
        p.Line(v + " = ADIn " + std::to_string(ch));
        p.Check(v, TKind::Word, expected,
                v + " = ADIn " + std::to_string(ch) + " of " + std::to_string(fraction) + " at " + std::to_string(bits) + " bits");
    }
}

}  // namespace

// The reading's width on the 24FJ64GA002 (10 bits, its converter's only).
void Form_Signal_Adc(TProgram& p)
{
    if (!Is_24F(p) || !Signal_Row_Start(p)) return;
    Adc_Row(p, false);
}

// ADIn's width on the dsPIC33 devices (issue 103 mended it: it read 12 bits
// whatever ADIN_RES said, and with auto-sampling left on a reading could be
// of the channel before). The width: ADIN_RES's, 10 by default.
void Form_Signal_Adc_Width(TProgram& p)
{
    if (Is_24F(p) || !Signal_Row_Start(p)) return;
    Adc_Row(p, p.Chance(60));
}

// The hardware I2C's rate (issue 103 mended its divisor: it truncated, so
// the bus ran faster than asked). HBusOut at HBUS_BITRATE, a rate that a
// divisor from 2 to 511 reaches at the clock: no byte faster than the rate
// asked (and none below 80 % of it). (A rate that none reaches is refused
// at its line: left out, as the tester has no model of a refusal.)
void Form_Signal_I2c_Rate(TProgram& p)
{
    if (p.Chip.I2cModule || !Signal_Row_Start(p)) return;
    const sim24::Family family = Is_E(p) ? sim24::Family::E : Is_24F(p) ? sim24::Family::F : sim24::Family::H;
    std::vector<int64_t> rates;
    for (const int64_t khz : {50, 100, 200, 300, 400})
        if (khz * 1000 >= sim24::I2c1::rate_hz(family, 511, Fcy(p)) && khz * 1000 <= sim24::I2c1::rate_hz(family, 2, Fcy(p)))
            rates.push_back(khz);
    if (rates.empty()) return;
    // The bus start makes the module's pins inputs, which changes their
    // levels: no other row may have them (RB8 and RB9, the device file's; the
    // 33EP512MU810's file names none, so the start writes the default RB0 and
    // RB1).
    const TPin busPins[] = {{'B', Is_E(p) ? 0 : 8}, {'B', Is_E(p) ? 1 : 9}};
    for (const TPin& pin : busPins)
        if (Taken(p, pin)) return;
    const int khz = static_cast<int>(p.Pick(rates));
    for (const TPin& pin : busPins) p.Chip.Taken.push_back(pin);
    p.Chip.I2cModule = true;
    p.Chip.Frame.push_back("Declare HBUS_BITRATE = " + std::to_string(khz));
    const std::string statement = "HBusOut $A0, " + std::to_string(p.Int(0, 200)) + ", [" + std::to_string(p.Int(0, 255)) + "]";
    p.Line(statement);
    Signal(p, TSignalKind::BusRate, {}, 0.8 * khz * 1000, khz * 1000, statement + " at " + std::to_string(khz) + " kHz");
}

// HPWM (issue 103 mended it: it wrote no OC1CON without a Declare of its
// pin, mapped no output compare channel to its pin, was refused on the
// 33EP512MU810, and its period stopped at 512 counts of the prescaler).
// HPWM 1 on its default pin RB2 (Declare CCP1_PIN, or without it; on the
// 33EP512MU810, whose RB2 is no remappable output, a declared RP pin): the
// period that timer 2 makes of the frequency, to one count of the prescaler
// that the routine chooses (the first of 1, 8, 64, 256 that gives a period
// register of 2 to 65535), and the duty's share of it within 1 % and a
// count. The second period is measured (the first begins with the set-up),
// after a wait of four periods at least.
// (HPWM's other channels share timer 2 and its period, and are left out.)
void Form_Signal_Hpwm(TProgram& p)
{
    // One channel 1 (and its timer 2) to a program.
    if (p.Chip.Hpwm || !Signal_Row_Start(p)) return;
    TPin pin{'B', 2};
    if (Is_E(p)) {
        std::vector<TPin> rps;
        for (const TRpOut& o : Rp_Outputs(p))
            if (!Taken(p, o.Pin)) rps.push_back(o.Pin);
        if (rps.empty()) return;
        pin = p.Pick(rps);
    }
    if (Taken(p, pin)) return;
    p.Chip.Taken.push_back(pin);
    p.Chip.Hpwm = true;
    const int64_t f = p.Int(500, 20000), duty = p.Int(10, 245);
    const std::string statement = "HPWM 1, " + std::to_string(duty) + ", " + std::to_string(f);
    if (Is_E(p) || p.Chance(50)) p.Chip.Frame.push_back("Declare CCP1_PIN = " + Port_Bit("PORT", pin));
    p.Line(statement);
    // Four periods at least: the first rise comes up to a period after the
    // start, and the period measured is the second's.
    p.Line("DelayMs " + std::to_string(std::max<int64_t>(5, (4000 + f - 1) / f)));
    const double counts = std::floor(std::trunc(p.Chip.Xtal * 1e6) / static_cast<double>(f) / 2);
    double prescale = 256;
    for (const double pre : {1.0, 8.0, 64.0, 256.0}) {
        const double pr = std::floor(counts / pre) - 1;
        if (pr >= 2 && pr <= 65535) {
            prescale = pre;
            break;
        }
    }
    const double period = 1.0 / static_cast<double>(f), count = prescale / Fcy(p);
    Signal(p, TSignalKind::Period, pin, period - 2 * count, period + count, statement + " period on " + Pin_Name(pin));
    p.Chip.Signals.back().Index = 1;
    const double high = period * static_cast<double>(duty) / 255;
    Signal(p, TSignalKind::PulseWidth, pin, high - period * 0.01 - 2 * count, high + period * 0.01 + count,
           statement + " duty on " + Pin_Name(pin));
    p.Chip.Signals.back().Index = 1;
}

// Button pin, down, delay, rate, var, 1, label against a button that a
// stimulus holds down (or up) from the rise of a marker pin just before the
// statement, with a work variable of 0: held down, the statement waits
// BUTTON_DELAY ms (1 to 3: the routine's one figure, so one Declare for the
// program) and jumps, and the work
// variable takes the delay (255 for a delay of 0, which jumps without the
// wait); up, it neither waits nor jumps and leaves 0. The marker's pulse,
// from its rise to its fall after the statement, lasts the wait within 0.5 %
// and 120 cycles (the call, the routine and the jump). (Auto-repeat needs
// calls in a loop with a time between them that the tester has no model of,
// and is left out.)
void Form_Signal_Button(TProgram& p)
{
    if (!Signal_Row_Start(p)) return;
    TPin marker, pin;
    if (!Take_Pin(p, marker) || !Take_Pin(p, pin, TPinKind::Digital)) return;
    const bool down = p.Chance(50), pressed = p.Chance(65);
    if (p.Chip.ButtonDelay == 0) {
        p.Chip.ButtonDelay = static_cast<int>(p.Int(1, 3));
        p.Chip.Frame.push_back("Declare BUTTON_DELAY = " + std::to_string(p.Chip.ButtonDelay));
    }
    const int64_t debounce = p.Chip.ButtonDelay, delay = p.Pick(std::vector<int64_t>{0, p.Int(1, 254), 255});
    const std::string work = Set_Variable(p, TKind::Byte, 0), jumped = Set_Variable(p, TKind::Byte, 0);
    const std::string label = p.Name("Qg"), over = p.Name("Qg");
    TStimulus s;
    s.Trigger = marker;
    s.Pin = pin;
    s.Idle = !(pressed == down);
    s.Steps = {{0, pressed == down}};
    p.Chip.Stimuli.push_back(s);
    p.Line("Low " + Port_Bit("LAT", marker));
    p.Line("High " + Port_Bit("LAT", marker));
    const std::string statement = "Button " + Port_Bit("PORT", pin) + ", " + (down ? "1" : "0") + ", " +
                                  std::to_string(delay) + ", " + std::to_string(p.Int(0, 20)) + ", " + work + ", 1, " + label;
    p.Line(statement);
    p.Line("Goto " + over);
    p.Line(label + ":");
    p.Line(jumped + " = 1");
    p.Line(over + ":");
    p.Line("Low " + Port_Bit("LAT", marker));
    const std::string what = statement + (pressed ? " pressed" : " released");
    p.Check(jumped, TKind::Byte, pressed ? "1" : "0", what + ": the jump");
    p.Check(work, TKind::Byte, std::to_string(!pressed ? 0 : delay == 0 ? 255 : delay), what + ": the work variable");
    const double cycle = 1 / Fcy(p), wait = pressed && delay != 0 ? static_cast<double>(debounce) * 1e-3 : 0;
    Signal(p, TSignalKind::PulseWidth, marker, wait * 0.995, wait * 1.005 + 120 * cycle, what + " (its wait, on " + Pin_Name(marker) + ")");
}

namespace {

// Pwm pin, duty, cycles on a digital pin: a burst of cycles * 256 steps of
// the routine's loop, 39 instruction cycles each at the declared clock; the
// pin is high in duty of every 256 steps, so high for duty * cycles steps,
// within one.
void Pwm_Row(TProgram& p)
{
    TPin pin;
    if (!Take_Pin(p, pin, TPinKind::Digital)) return;
    const int64_t duty = p.Int(1, 255), cycles = p.Int(1, 6);
    const TTimedOperand d = Timed_Operand(p, duty, false), c = Timed_Operand(p, cycles, false);
    const std::string statement = "Pwm " + Port_Bit("PORT", pin) + ", " + d.Text + ", " + c.Text;
    p.Line(statement);
    const double step = 39 / Fcy(p), high = static_cast<double>(duty * cycles) * step;
    Signal(p, TSignalKind::HighTotal, pin, high - step, high + step, statement + " (its time high)");
}

}  // namespace

// Pwm on the F and H cores.
void Form_Signal_Pwm(TProgram& p) { On_Core(p, false, Pwm_Row); }

// Pwm on the 33EP512MU810 (issue 103 mended it: its loop ran at the F
// core's timing).
void Form_Signal_Pwm_E(TProgram& p) { On_Core(p, true, Pwm_Row); }

// Sound (issue 103 mended it: its pitch and note length changed with XTAL).
// Sound pin, [note, length] on a digital pin, at a clock of 4 MHz or more:
// the routine's step is 49 us at every clock, a note n toggles the pin
// every 128 - n steps and a length d plays d * 240 steps: the pitch
// 1 / (2 (128 - n) 49 us) and the length within 3 %. (Noise notes have no
// pitch to compare and are left out.)
void Form_Signal_Sound(TProgram& p)
{
    if (!Signal_Row_Start(p) || p.Chip.Xtal < 4 || !Take_Chip_Time(p, 4 * 240 * 49e-6)) return;
    TPin pin;
    if (!Take_Pin(p, pin, TPinKind::Digital)) return;
    // Two units or more: three rises of the lowest note at least.
    const int64_t note = p.Int(60, 120), length = p.Int(2, 4);
    const std::string statement = "Sound " + Port_Bit("PORT", pin) + ", [" + std::to_string(note) + ", " + std::to_string(length) + "]";
    p.Line(statement);
    const double step = 49e-6, f = 1 / (2 * static_cast<double>(128 - note) * step), span = static_cast<double>(length) * 240 * step;
    Signal(p, TSignalKind::Frequency, pin, f * 0.97, f * 1.03, statement + " (its pitch)");
    Signal(p, TSignalKind::Span, pin, span * 0.97 - 2 / f, span * 1.03, statement + " (its length)");
}

// FreqOut (issue 103 mended its length: each millisecond lasted N + 1
// passes of its loop where N make one, 2.6 % long at 8 MHz, 6.4 % at 4).
// FreqOut pin, ms, f on a digital pin, ten periods at least: the pin's
// strongest component within 2 % of f, a tone of half the pin's swing there,
// the length within 1 % and a pass of the loop (152 cycles). (The tone came
// out silent, the pin toggling at every pass, after a pad of code memory
// put the library above 0xFFFF on the 33EP512MU810: the sine table was read
// at page 0; issue 108 mended it.)
void Form_Signal_Freqout(TProgram& p)
{
    if (!Signal_Row_Start(p) || !Take_Chip_Time(p, 30e-3)) return;
    TPin pin;
    if (!Take_Pin(p, pin, TPinKind::Digital)) return;
    // Ten periods at least, for the pitch.
    const int64_t ms = p.Int(20, 30), f = p.Int(500, 2000);
    const std::string statement = "FreqOut " + Port_Bit("PORT", pin) + ", " + std::to_string(ms) + ", " + std::to_string(f);
    p.Line(statement);
    const double fd = static_cast<double>(f), span = static_cast<double>(ms) * 1e-3, pass = 152 / Fcy(p);
    Signal(p, TSignalKind::Tone, pin, fd * 0.98, fd * 1.02, statement + " (its pitch)");
    Signal(p, TSignalKind::Span, pin, span * 0.99 - 2 * pass, span * 1.01 + 2 * pass, statement + " (its length)");
}

// ---- the run's side: stimuli, the I2C bus, measures

namespace {

// Drives a pin by steps timed from the first rise of a trigger pin that the
// program drives, in seconds of the chip's clock (which goes on over the
// runs of an injected interrupt, where the runs' own cycles start again).
class TriggeredSteps : public sim24::Device {
public:
    explicit TriggeredSteps(const TStimulus& s) : S(s) {}
    void bind(const sim24::PinView& view) override { View = &view; }
    bool drives(char port, int bit, uint64_t cycle, bool& level) const override
    {
        if (port != S.Pin.Port || bit != S.Pin.Bit) return false;
        level = S.Idle;
        if (!Armed || View == nullptr) return true;
        // Half a cycle early: a step falls on the cycle that its time rounds to.
        const double now = View->seconds(cycle) + 0.5 / View->instruction_hz();
        for (const auto& [seconds, l] : S.Steps)
            if (ArmedAt + seconds <= now) level = l;
        return true;
    }
    void pins_changed(const sim24::PinView& view, uint64_t cycle) override
    {
        if (Armed) return;
        if (view.output(S.Trigger.Port, S.Trigger.Bit) && view.level(S.Trigger.Port, S.Trigger.Bit)) {
            Armed = true;
            ArmedAt = view.seconds(cycle);
        }
    }
    void reset() override { Armed = false; }

private:
    TStimulus S;
    const sim24::PinView* View = nullptr;
    bool Armed = false;
    double ArmedAt = 0;
};

// The slaves of the I2C module's bus (an EEPROM at $A0), owned with the
// run's devices.
struct TBusDevices : sim24::Device {
    sim24::I2cSlaves Slaves;
};

// The least amplitude of a tone that the pin plays, in the units of its
// level: half what one sine of FreqOut gives.
constexpr double ToneAmplitude = 0.25;

std::string Number_Text(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace

TSignalDevices Attach_Signal_Devices(sim24::Machine& m, const TSignalSetup& chip)
{
    TSignalDevices d;
    for (const TStimulus& s : chip.Stimuli) {
        d.Owned.push_back(std::make_unique<TriggeredSteps>(s));
        m.attach(*d.Owned.back());
    }
    for (const auto& [channel, fraction] : chip.AnalogInputs) m.set_analog_input(channel, fraction);
    if (chip.I2cModule) {
        auto bus = std::make_unique<TBusDevices>();
        auto module = std::make_unique<sim24::I2c1>(bus->Slaves, 0x200);
        d.BusRates = &module->bus_rates();
        m.attach(*module);
        d.Owned.push_back(std::move(bus));
        d.Owned.push_back(std::move(module));
    }
    return d;
}

std::string Measure_Signal(const sim24::Machine& m, const TSignalDevices& devices, const TSignal& s, bool& ok)
{
    ok = false;
    const sim24::Pin pin{s.Pin.Port, s.Pin.Bit};
    const std::vector<sim24::Machine::PinChange> changes = m.pin_changes(pin);
    auto seconds = [&](uint64_t cycle) { return m.seconds_at(cycle); };
    switch (s.Kind) {
    case TSignalKind::PulseWidth:
    case TSignalKind::Period: {
        // The Index-th edge into the level (or the rising edge), and the next
        // edge out of it (or the next rise).
        const bool into = s.Kind == TSignalKind::Period ? true : s.Level;
        int seen = -1;
        for (size_t k = 0; k < changes.size(); ++k) {
            if (changes[k].level != into || ++seen < s.Index) continue;
            for (size_t j = k + 1; j < changes.size(); ++j) {
                if (s.Kind == TSignalKind::PulseWidth ? changes[j].level == into : changes[j].level != into) continue;
                const double t = seconds(changes[j].cycle) - seconds(changes[k].cycle);
                ok = t >= s.Low && t <= s.High;
                return Number_Text(t * 1e6) + " us";
            }
            return "no edge after the " + std::string(into ? "rise" : "fall");
        }
        return "no pulse";
    }
    case TSignalKind::Baud: {
        // The start edge of the first frame and the bits of its "U".
        std::vector<sim24::PinLog::Change> log;
        for (const auto& c : changes) log.push_back({c.cycle, c.pin, c.level});
        size_t start = 0;
        while (start < log.size() && log[start].level) ++start;
        if (start + 9 >= log.size()) return "no frame";
        const double bit = static_cast<double>(log[start + 9].cycle - log[start].cycle) / 9;
        const double baud = 9 / (seconds(log[start + 9].cycle) - seconds(log[start].cycle));
        sim24::SerialFormat f;
        f.bit_cycles = bit;
        std::string text;
        for (const sim24::SerialFrame& frame : sim24::decode_serial(log, f))
            text += frame.stop_ok ? static_cast<char>(frame.value) : '?';
        ok = baud >= s.Low && baud <= s.High && text == s.Text;
        return Number_Text(baud) + " baud \"" + text + "\"";
    }
    case TSignalKind::BusRate: {
        if (devices.BusRates == nullptr || devices.BusRates->empty()) return "no byte on the bus";
        const double fastest = *std::max_element(devices.BusRates->begin(), devices.BusRates->end());
        ok = fastest >= s.Low && fastest <= s.High;
        return Number_Text(fastest) + " Hz";
    }
    case TSignalKind::HighTotal: {
        double high = 0;
        for (size_t k = 0; k + 1 < changes.size(); ++k)
            if (changes[k].level) high += seconds(changes[k + 1].cycle) - seconds(changes[k].cycle);
        if (!changes.empty() && changes.back().level) return "the pin stays high";
        ok = high >= s.Low && high <= s.High;
        return Number_Text(high * 1e6) + " us high";
    }
    case TSignalKind::Span: {
        size_t first = 0;
        while (first < changes.size() && !changes[first].level) ++first;
        if (first + 1 >= changes.size()) return "no edges";
        const double t = seconds(changes.back().cycle) - seconds(changes[first].cycle);
        ok = t >= s.Low && t <= s.High;
        return Number_Text(t * 1e6) + " us";
    }
    case TSignalKind::Frequency: {
        std::vector<uint64_t> rises;
        for (const auto& c : changes)
            if (c.level) rises.push_back(c.cycle);
        if (rises.size() < 3) return "fewer than three rises";
        const double f = static_cast<double>(rises.size() - 1) / (seconds(rises.back()) - seconds(rises.front()));
        ok = f >= s.Low && f <= s.High;
        return Number_Text(f) + " Hz";
    }
    case TSignalKind::Tone: {
        // From the first rise: the tone's start.
        size_t first = 0;
        while (first < changes.size() && !changes[first].level) ++first;
        if (first + 3 > changes.size()) return "no tone";
        const sim24::PinSignal signal = sim24::Signal_Of(changes, changes.back().cycle, first);
        // The clock the tone was played at (after the start-up's PLL).
        const double mhz = 2 * m.instruction_clock_hz() / 1e6;
        const double middle = (s.Low + s.High) / 2;
        const double f = sim24::Peak_Frequency(signal, middle, mhz);
        // A tone there, not the edge of a sound elsewhere (a tone of one
        // sine sways the level by half its swing).
        const double amplitude = sim24::Signal_Amplitude(signal, f, mhz);
        ok = f >= s.Low && f <= s.High && amplitude >= ToneAmplitude;
        return Number_Text(f) + " Hz" + (amplitude < ToneAmplitude ? " (no tone there: amplitude " + Number_Text(amplitude) + ")" : "");
    }
    }
    return "";
}

}  // namespace difftest
