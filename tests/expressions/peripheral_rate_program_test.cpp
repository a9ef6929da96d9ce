// The rates of the chip's peripherals as the program sets them, on the
// three devices: the rate each UART sends at, measured in the simulator from
// the frame times that UxBRG and BRGH give at the instruction clock, against
// the Declare (or the default of 9600 baud); the I2C module's bus rate from
// the divisor the start-up code loads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/expressions/chip_clock.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"

using namespace exprtest;

namespace {

class PeripheralRate : public BasicRun {
protected:
    // The baud rates of the messages a pin sent, each of eight bytes 0x55
    // back to back: their frames alternate at every bit (start bit low, the
    // data bits from the least significant, the stop bit high), so each
    // message is eighty edges one bit apart, in the chip's time.
    static std::vector<double> Message_Bauds(const sim24::Machine& m, sim24::Pin pin)
    {
        const std::vector<sim24::Machine::PinChange> changes = m.pin_changes(pin);
        std::vector<double> bauds;
        size_t k = 0;
        while (k < changes.size()) {
            // A message starts at a fall from the idle level.
            while (k < changes.size() && (changes[k].level || k == 0 || !changes[k - 1].level)) ++k;
            if (k + 80 > changes.size()) break;
            const double first = m.seconds_at(changes[k].cycle), last = m.seconds_at(changes[k + 79].cycle);
            bauds.push_back(79.0 / (last - first));
            k += 80;
        }
        return bauds;
    }

    // A program refused at the last of its lines (the lines `after` it
    // follow), with its message.
    struct TRefusal {
        const char* Device;
        std::vector<std::string> Lines;
        const char* Message;
    };
    void Expect_Refused_At_Last_Line(const std::vector<TRefusal>& cases, const std::vector<std::string>& after = {})
    {
        for (const TRefusal& c : cases) {
            Device = c.Device;
            std::vector<std::string> program = c.Lines;
            program.insert(program.end(), after.begin(), after.end());
            const TBasicResult r = Run_Basic(program);
            ASSERT_FALSE(r.ReportLines.empty()) << c.Lines.back();
            EXPECT_TRUE(r.Has_Message(c.Message)) << c.Lines.back() << ": " << r.Messages[0];
            EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(c.Lines.size() + 2)) << r.ReportLines[0];
        }
        Device = "24FJ64GA002";
    }
};

// The transmit pins of the UARTs in these programs, mapped by the pin
// select: RB14 and RB13 (RP14, RP13) on the 24FJ64GA002 and the
// 33FJ64MC802, RD0 to RD3 (RP64 to RP67) on the 33EP512MU810.
const std::vector<std::string> TransmitPinSelects = {"RPOR7 = 3", "RPOR6 = 1280"};
const std::vector<std::string> TransmitPinSelectsE = {"RPOR0 = 769", "RPOR1 = 7451"};
const sim24::Pin TransmitPins[] = {{'B', 14}, {'B', 13}};
const sim24::Pin TransmitPinsE[] = {{'D', 0}, {'D', 1}, {'D', 2}, {'D', 3}};

// Every UART of each device at its default rate and at declared rates, the
// slow ones among them (a divide-by-4 divisor beyond 16 bits takes
// divide-by-16), and after ChangeBaud: the bit time of each message on its
// pin, in the chip's time at the clock the configuration selects, within
// 2 % of the rate asked.
TEST_F(PeripheralRate, EachUartSendsAtTheRateAsked)
{
    struct TUartCase {
        const char* Device;
        double Xtal;
        std::vector<std::string> Lines;    // Declares of the rates
        std::vector<int> Rates;            // what UART 1, 2, ... send at
        std::vector<std::string> Changes;  // ChangeBaud lines run before a second message
        std::vector<int> Changed;          // the rates after them (0: no second message)
    };
    const TUartCase cases[] = {
        {"24FJ64GA002", 4, {}, {9600, 9600}, {}, {}},
        {"24FJ64GA002", 8, {}, {9600, 9600}, {"HSerial1_ChangeBaud 1200"}, {1200, 0}},
        {"24FJ64GA002", 32, {"Declare HSERIAL_BAUD = 115200", "Declare HSERIAL2_BAUD = 61"}, {115200, 61}, {}, {}},
        {"33FJ64MC802", 64, {"Declare HSERIAL_BAUD = 115200", "Declare HSERIAL2_BAUD = 110"}, {115200, 110},
         {"HSerial1_ChangeBaud 110"}, {110, 0}},
        {"33FJ64MC802", 7.37, {}, {9600, 9600}, {}, {}},
        {"33EP512MU810", 7.37, {}, {9600, 9600, 9600, 9600}, {}, {}},
        {"33EP512MU810", 140, {"Declare HSERIAL_BAUD = 300", "Declare HSERIAL3_BAUD = 1200",
                               "Declare HSERIAL4_BAUD = 921600"}, {300, 9600, 1200, 921600},
         {"HSerial2_ChangeBaud 300"}, {0, 300, 0, 0}},
    };
    for (const TUartCase& c : cases) {
        Device = c.Device;
        const bool e = Device == "33EP512MU810";
        const int uarts = static_cast<int>(c.Rates.size());
        const TClockSetup clock = Clock_Setup(Device, c.Xtal);
        MachineOptions.crystal_hz = clock.CrystalHz;
        std::vector<std::string> program = clock.Lines;
        program.insert(program.end(), c.Lines.begin(), c.Lines.end());
        const std::vector<std::string>& selects = e ? TransmitPinSelectsE : TransmitPinSelects;
        program.insert(program.end(), selects.begin(), selects.end());
        const auto send = [&](int n) {
            program.push_back(std::string("HRSOut") + (n == 1 ? "" : std::to_string(n)) + " \"UUUUUUUU\"");
        };
        for (int n = 1; n <= uarts; ++n) send(n);
        // Each UART changed once it has sent all it holds (TRMT).
        for (size_t k = 0; k < c.Changes.size(); ++k) {
            const std::string n(1, c.Changes[k][7]);
            program.insert(program.end(), {"While U" + n + "STA.8 = 0", "Wend", c.Changes[k]});
        }
        for (int n = 1; n <= uarts && !c.Changes.empty(); ++n)
            if (c.Changed[static_cast<size_t>(n - 1)] != 0) send(n);
        const TBasicResult r = Run_Basic(program, 200'000'000);
        MachineOptions.crystal_hz = 0;
        const std::string label = std::string(c.Device) + " XTAL " + clock.Lines[0];
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 3000);
        EXPECT_NEAR(r.Machine->result().fcy_hz, c.Xtal * 0.5e6, 1) << label;
        r.Machine->finish_sending(400'000'000);
        for (int n = 1; n <= uarts; ++n) {
            const std::vector<double> bauds =
                Message_Bauds(*r.Machine, (e ? TransmitPinsE : TransmitPins)[n - 1]);
            const int changed = c.Changes.empty() ? 0 : c.Changed[static_cast<size_t>(n - 1)];
            ASSERT_EQ(bauds.size(), changed != 0 ? 2u : 1u) << label << " UART" << n;
            const double asked = c.Rates[static_cast<size_t>(n - 1)];
            EXPECT_NEAR(bauds[0], asked, asked * 0.02) << label << " UART" << n;
            if (changed != 0) {
                EXPECT_NEAR(bauds[1], changed, changed * 0.02) << label << " UART" << n << " changed";
            }
        }
    }
    Device = "24FJ64GA002";
}

// A rate that no divisor reaches within the limit (8 % for UART 1, 6 % for
// the others) is refused at its line, from the Declare as from ChangeBaud.
TEST_F(PeripheralRate, UnreachableRatesAreRefusedAtTheirLine)
{
    Expect_Refused_At_Last_Line({
        {"33EP512MU810", {"Declare XTAL = 140", "Declare HSERIAL_BAUD = 50"},
         "Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is 32%"},
        {"33EP512MU810", {"Declare XTAL = 140", "Declare HSERIAL3_BAUD = 60"},
         "Baud rate for Hserial3 is not achievable with the oscillator used. The error rate is 10%"},
        {"24FJ64GA002", {"Declare HSERIAL_BAUD = 115200"},
         "Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is 8.51%"},
        {"33FJ64MC802", {"Declare XTAL = 64", "HSerial2_ChangeBaud 10"},
         "Baud rate for Hserial2 is not achievable with the oscillator used. The error rate is 200%"},
    }, {"HRSOut \"A\""});
}

// The hardware I2C bus never runs faster than the rate asked (100 kHz
// without a Declare), and within 5 % of it: the rate of each byte of a
// transfer to a memory on the bus, at the clock the configuration selects
// and by the device's formula (F and H cores Fcy / (BRG + 1 + Fcy / 10 MHz),
// E core 1 / ((BRG + 2) / Fcy + 120 ns)). A rate that no divisor reaches
// is refused at the line of the bus command.
TEST_F(PeripheralRate, HardwareI2cRateIsNeverAboveTheOneAsked)
{
    const struct {
        const char* Device;
        double Xtal;
        int Khz;       // 0: no Declare (100 kHz)
    } cases[] = {
        {"24FJ64GA002", 4, 0},      {"24FJ64GA002", 4, 400},    {"24FJ64GA002", 32, 100},
        {"24FJ64GA002", 32, 400},   {"24FJ64GA002", 32, 1000},  {"33FJ64MC802", 80, 100},
        {"33FJ64MC802", 80, 400},   {"33FJ64MC802", 7.37, 0},   {"33EP512MU810", 7.37, 0},
        {"33EP512MU810", 140, 400}, {"33EP512MU810", 120, 150}, {"33EP512MU810", 140, 1000},
    };
    sim24::I2cSlaves slaves;
    sim24::I2c1 module{slaves};
    for (const auto& c : cases) {
        Device = c.Device;
        const TClockSetup clock = Clock_Setup(Device, c.Xtal);
        MachineOptions.crystal_hz = clock.CrystalHz;
        std::vector<std::string> program = clock.Lines;
        if (c.Khz != 0) program.push_back("Declare HBUS_BITRATE = " + std::to_string(c.Khz));
        program.insert(program.end(), {"Dim Ad As Word = 5", "HBusOut $A0, Ad, [1, 2]"});
        Prepare = [&](sim24::Machine& m) {
            slaves.reset_contents();
            m.attach(module);
        };
        const TBasicResult r = Run_Basic(program, 20'000'000);
        Prepare = nullptr;
        MachineOptions.crystal_hz = 0;
        const std::string label = std::string(c.Device) + " " + clock.Lines[0] + " " + std::to_string(c.Khz) + " kHz";
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 2000);
        EXPECT_EQ(slaves.memory[5], 1) << label;
        const double asked = (c.Khz == 0 ? 100 : c.Khz) * 1000.0;
        ASSERT_FALSE(module.bus_rates().empty()) << label;
        for (const double rate : module.bus_rates()) {
            EXPECT_LE(rate, asked) << label;
            EXPECT_GE(rate, asked * 0.95) << label;
        }
    }
    Expect_Refused_At_Last_Line({
        {"33EP512MU810", {"Declare XTAL = 140", "HBStart"}, "The I2C bus rate of 100 kHz is not achievable"},
        {"33EP512MU810", {"Declare XTAL = 120", "Dim B As Byte", "HBusOut $A0, [B]"},
         "The I2C bus rate of 100 kHz is not achievable"},
        {"24FJ64GA002", {"Declare HBUS_BITRATE = 1000", "Dim B As Byte", "B = HBusIn $A1"},
         "The I2C bus rate of 1000 kHz is not achievable"},
    });
}

// ADIn converts its own channel once and reads it at the width of
// ADIN_RES where the converter has the choice (10 bits by default, 12 on the
// 33FJ64MC802 and the 33EP512MU810 when declared; the 24FJ64GA002 has 10
// only): channels of different inputs read one after the other, each its
// own value, with the chip's converter (DONE set by a conversion's end
// only, auto-sampling as the device has it).
TEST_F(PeripheralRate, AdinReadsItsOwnChannelAtItsWidth)
{
    const double inputs[] = {0.1, 0.8, 0.45, 0.999};
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"}) {
        for (const int declared : {0, 10, 12}) {
            Device = device;
            std::vector<std::string> program = {"Dim A0 As Word", "Dim A1 As Word", "Dim A2 As Word",
                                                "Dim A3 As Word", "Dim Again As Word"};
            if (declared != 0) program.insert(program.begin(), "Declare ADIN_RES = " + std::to_string(declared));
            program.insert(program.end(), {"A0 = ADIn 0", "A1 = ADIn 1", "A2 = ADIn 2", "A3 = ADIn 3", "Again = ADIn 1"});
            Prepare = [&inputs](sim24::Machine& m) {
                for (int k = 0; k < 4; ++k) m.set_analog_input(k, inputs[k]);
            };
            const TBasicResult r = Run_Basic(program);
            Prepare = nullptr;
            const std::string label = std::string(device) + " ADIN_RES " + std::to_string(declared);
            ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 2000);
            const int bits = declared == 12 && Device != "24FJ64GA002" ? 12 : 10;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(r.Word("A" + std::to_string(k)), static_cast<uint16_t>(std::floor(inputs[k] * (1 << bits))))
                    << label << " channel " << k;
            EXPECT_EQ(r.Word("Again"), static_cast<uint16_t>(std::floor(inputs[1] * (1 << bits)))) << label;
            EXPECT_EQ(r.Machine->conversions(), 5) << label;
        }
    }
    Device = "24FJ64GA002";
}

// HPWM drives its channel's pin on each device: through the pin select, on
// the pin of its CCP setting (the default pin without a Declare), at the
// frequency and duty asked (PR2 + 1 counts a period, OCxRS (the E's OCxR)
// of them high), measured at the pin while the program idles at its END.
// A pin that is no remappable output is refused at the HPWM line.
TEST_F(PeripheralRate, HpwmDrivesItsPin)
{
    const struct {
        const char* Device;
        double Xtal;
        std::vector<std::string> Lines;
        sim24::Pin Pin;
        double Hz, Duty;
    } cases[] = {
        {"24FJ64GA002", 8, {"HPWM 1, 128, 1000"}, {'B', 2}, 1000, 128},
        {"24FJ64GA002", 32, {"Declare CCP2_PIN PORTB.9", "Dim Ch As Byte = 2", "HPWM Ch, 64, 20000"}, {'B', 9}, 20000, 64},
        {"33FJ64MC802", 7.37, {"HPWM 1, 200, 500"}, {'B', 2}, 500, 200},
        {"33FJ64MC802", 80, {"Declare CCP4_PIN PORTB.15", "HPWM 4, 32, 40000"}, {'B', 15}, 40000, 32},
        {"33EP512MU810", 7.37, {"Declare CCP1_PIN PORTD.0", "HPWM 1, 128, 1000"}, {'D', 0}, 1000, 128},
        {"33EP512MU810", 140, {"Declare CCP3_PIN PORTF.1", "HPWM 3, 192, 10000"}, {'F', 1}, 10000, 192},
    };
    for (const auto& c : cases) {
        Device = c.Device;
        const TClockSetup clock = Clock_Setup(Device, c.Xtal);
        MachineOptions.crystal_hz = clock.CrystalHz;
        std::vector<std::string> program = clock.Lines;
        program.insert(program.end(), c.Lines.begin(), c.Lines.end());
        const TBasicResult r = Run_Basic(program);
        MachineOptions.crystal_hz = 0;
        const std::string label = std::string(c.Device) + " " + c.Lines.back();
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 3000);
        r.Machine->idle(static_cast<uint64_t>(12 / c.Hz * c.Xtal * 0.5e6));
        const std::vector<sim24::Machine::PinChange> edges = r.Machine->pin_changes(c.Pin);
        std::vector<double> rises, falls;
        for (const auto& e : edges) (e.level ? rises : falls).push_back(r.Machine->seconds_at(e.cycle));
        ASSERT_GE(rises.size(), 6u) << label;
        const double period = (rises.back() - rises[rises.size() - 5]) / 4;
        EXPECT_NEAR(1 / period, c.Hz, c.Hz * 0.01) << label;
        // The last high time: from a rise to the fall after it.
        double high = 0;
        for (const double f : falls)
            if (f > rises[rises.size() - 2]) {
                high = f - rises[rises.size() - 2];
                break;
            }
        EXPECT_NEAR(high / period, c.Duty / 256, 0.02) << label;
    }
    Expect_Refused_At_Last_Line({
        {"33EP512MU810", {"HPWM 1, 128, 1000"},
         "CCP1_PIN PORTB.2 is no remappable output of this device: HPWM channel 1 cannot reach it"},
        {"24FJ64GA002", {"Declare CCP2_PIN PORTA.1", "Dim Ch As Byte", "HPWM Ch, 128, 1000"},
         "CCP2_PIN PORTA.1 is no remappable output of this device: HPWM channel 2 cannot reach it"},
    });
}

}  // namespace
