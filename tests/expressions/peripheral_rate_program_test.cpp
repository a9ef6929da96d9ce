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

using namespace exprtest;

namespace {

class PeripheralRate : public BasicRun {
protected:
    // The baud rate of the frames that UART n sent before byte `last` (1 the
    // first): the two bytes before it waited for the frame ahead of them
    // (five fill the shift register and the FIFO), ten bits long.
    static double Measured_Baud(const TBasicResult& r, int uart, double xtal, size_t last)
    {
        const std::vector<uint64_t>& at = r.Machine->uart_sent_cycles(uart);
        if (at.size() < last || last < 3) return 0;
        const double cycles = static_cast<double>(at[last - 1] - at[last - 3]) / 2.0;
        return 10.0 * xtal * 0.5e6 / cycles;
    }
};

// Every UART of each device at its default rate and at declared rates, the
// slow ones among them (a divide-by-4 divisor beyond 16 bits takes
// divide-by-16), and after ChangeBaud: each within 2 % of the rate asked.
TEST_F(PeripheralRate, EachUartSendsAtTheRateAsked)
{
    struct TUartCase {
        const char* Device;
        double Xtal;                       // 0: no Declare (4 MHz)
        std::vector<std::string> Lines;    // Declares of the rates
        std::vector<int> Rates;            // what UART 1, 2, ... send at
        std::vector<std::string> Changes;  // ChangeBaud lines run before a second message
        std::vector<int> Changed;          // the rates after them (0: no second message)
    };
    const TUartCase cases[] = {
        {"24FJ64GA002", 0, {}, {9600, 9600}, {}, {}},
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
        const int uarts = static_cast<int>(c.Rates.size());
        Prepare = [uarts](sim24::Machine& m) {
            for (int n = 1; n <= uarts; ++n) {
                m.uart_attach(n, static_cast<uint16_t>(m.symbol("u" + std::to_string(n) + "sta")));
                m.uart_time_frames(n);
            }
        };
        std::vector<std::string> program;
        if (c.Xtal != 0) program.push_back("Declare XTAL = " + std::to_string(c.Xtal));
        program.insert(program.end(), c.Lines.begin(), c.Lines.end());
        const auto send = [&](int n) {
            program.push_back(std::string("HRSOut") + (n == 1 ? "" : std::to_string(n)) + " \"01234567\"");
        };
        for (int n = 1; n <= uarts; ++n) send(n);
        program.insert(program.end(), c.Changes.begin(), c.Changes.end());
        for (int n = 1; n <= uarts && !c.Changes.empty(); ++n)
            if (c.Changed[static_cast<size_t>(n - 1)] != 0) send(n);
        const TBasicResult r = Run_Basic(program, 100'000'000);
        Prepare = nullptr;
        const std::string label = std::string(c.Device) + " XTAL " + std::to_string(c.Xtal);
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 3000);
        const double xtal = c.Xtal == 0 ? 4.0 : c.Xtal;
        for (int n = 1; n <= uarts; ++n) {
            const double asked = c.Rates[static_cast<size_t>(n - 1)];
            EXPECT_NEAR(Measured_Baud(r, n, xtal, 8), asked, asked * 0.02) << label << " UART" << n;
            const int changed = c.Changes.empty() ? 0 : c.Changed[static_cast<size_t>(n - 1)];
            if (changed != 0) {
                EXPECT_NEAR(Measured_Baud(r, n, xtal, 16), changed, changed * 0.02) << label << " UART" << n << " changed";
            }
        }
    }
    Device = "24FJ64GA002";
}

// A rate that no divisor reaches within the limit (8 % for UART 1, 6 % for
// the others) is refused at its line, from the Declare as from ChangeBaud.
TEST_F(PeripheralRate, UnreachableRatesAreRefusedAtTheirLine)
{
    const struct {
        const char* Device;
        std::vector<std::string> Lines;
        const char* Message;
    } cases[] = {
        {"33EP512MU810", {"Declare XTAL = 140", "Declare HSERIAL_BAUD = 50"},
         "Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is 32%"},
        {"33EP512MU810", {"Declare XTAL = 140", "Declare HSERIAL3_BAUD = 60"},
         "Baud rate for Hserial3 is not achievable with the oscillator used. The error rate is 10%"},
        {"24FJ64GA002", {"Declare HSERIAL_BAUD = 115200"},
         "Baud rate for Hserial1 is not achievable with the oscillator used. The error rate is 8.51%"},
        {"33FJ64MC802", {"Declare XTAL = 64", "HSerial2_ChangeBaud 10"},
         "Baud rate for Hserial2 is not achievable with the oscillator used. The error rate is 200%"},
    };
    for (const auto& c : cases) {
        Device = c.Device;
        std::vector<std::string> program = c.Lines;
        program.push_back("HRSOut \"A\"");
        const TBasicResult r = Run_Basic(program);
        ASSERT_FALSE(r.ReportLines.empty()) << c.Lines.back();
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Lines.back() << ": " << r.Messages[0];
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(c.Lines.size() + 2)) << r.ReportLines[0];
    }
    Device = "24FJ64GA002";
}

// The hardware I2C bus never runs faster than the rate asked (100 kHz
// without a Declare), and within 5 % of it: the rate of the divisor the
// start-up code loads, by the device's formula (F and H cores Fcy / (BRG + 1
// + Fcy / 10 MHz), E core 1 / ((BRG + 2) / Fcy + 120 ns)). A rate that no
// divisor reaches is refused at the line of the bus command.
TEST_F(PeripheralRate, HardwareI2cRateIsNeverAboveTheOneAsked)
{
    const struct {
        const char* Device;
        double Xtal;   // 0: no Declare (4 MHz)
        int Khz;       // 0: no Declare (100 kHz)
    } cases[] = {
        {"24FJ64GA002", 0, 0},      {"24FJ64GA002", 0, 400},    {"24FJ64GA002", 32, 100},
        {"24FJ64GA002", 32, 400},   {"24FJ64GA002", 32, 1000},  {"33FJ64MC802", 80, 100},
        {"33FJ64MC802", 80, 400},   {"33FJ64MC802", 7.37, 0},   {"33EP512MU810", 7.37, 0},
        {"33EP512MU810", 140, 400}, {"33EP512MU810", 120, 150}, {"33EP512MU810", 140, 1000},
    };
    for (const auto& c : cases) {
        Device = c.Device;
        std::vector<std::string> program;
        if (c.Xtal != 0) program.push_back("Declare XTAL = " + std::to_string(c.Xtal));
        if (c.Khz != 0) program.push_back("Declare HBUS_BITRATE = " + std::to_string(c.Khz));
        program.insert(program.end(), {"Dim Never As Byte = 0", "If Never = 1 Then HBStop"});
        const TBasicResult r = Run_Basic(program);
        const std::string label = std::string(c.Device) + " XTAL " + std::to_string(c.Xtal) + " " +
                                  std::to_string(c.Khz) + " kHz";
        ASSERT_TRUE(r.Ran()) << label << "\n" << r.Report().substr(0, 2000);
        const double fcy = (c.Xtal == 0 ? 4.0 : c.Xtal) * 0.5e6;
        const double brg = r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol("i2c1brg")));
        const double rate = Device[2] == 'E' ? 1.0 / ((brg + 2) / fcy + 120e-9) : fcy / (brg + 1 + fcy / 1e7);
        const double asked = (c.Khz == 0 ? 100 : c.Khz) * 1000.0;
        EXPECT_LE(rate, asked) << label << ": I2C1BRG " << brg;
        EXPECT_GE(rate, asked * 0.95) << label << ": I2C1BRG " << brg;
    }
    const struct {
        const char* Device;
        std::vector<std::string> Lines;
        const char* Message;
    } refused[] = {
        {"33EP512MU810", {"Declare XTAL = 140", "HBStart"}, "The I2C bus rate of 100 kHz is not achievable"},
        {"33EP512MU810", {"Declare XTAL = 120", "Dim B As Byte", "HBusOut $A0, [B]"},
         "The I2C bus rate of 100 kHz is not achievable"},
        {"24FJ64GA002", {"Declare HBUS_BITRATE = 1000", "Dim B As Byte", "B = HBusIn $A1"},
         "The I2C bus rate of 1000 kHz is not achievable"},
    };
    for (const auto& c : refused) {
        Device = c.Device;
        const TBasicResult r = Run_Basic(c.Lines);
        ASSERT_FALSE(r.ReportLines.empty()) << c.Lines.back();
        EXPECT_TRUE(r.Has_Message(c.Message)) << c.Lines.back() << ": " << r.Messages[0];
        EXPECT_EQ(Report_Line_Number(r.ReportLines[0]), std::to_string(c.Lines.size() + 2)) << r.ReportLines[0];
    }
    Device = "24FJ64GA002";
}

}  // namespace
