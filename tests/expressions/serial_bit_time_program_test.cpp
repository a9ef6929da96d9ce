// The bit times of the bit-banged serial ports against the oscillator: the
// frames that Rsout and Serout send, decoded at the baud rate they are meant
// for, and the frames at that rate that Rsin and Serin receive, over
// oscillators and rates on each core family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_serial_pins.h"

using namespace exprtest;

namespace {

class SerialBitTime : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        MachineOptions.digital_pins = true;   // the pins the commands use made digital, as the program must
    }
};

struct TBitTimeCase {
    const char* Device;
    const char* Xtal;
    uint32_t Baud;
};

// The bytes of each direction.
const std::vector<uint8_t> BitTimeBytes = {0x00, 0x55, 0xFF, 0x80, 0x7F, 0x01, 0xAA, 0x0F, 0xF0, 0x41};

// The frames of the bytes sent on the pin, decoded at the bit time, and the
// time of the first (0x00: from its start edge to its stop bit, nine bits).
struct TSentFrames {
    std::vector<uint8_t> Values;
    bool StopsRight = true;
    double BitCycles = 0;
};

TSentFrames Sent_Frames(const sim24::PinLog& log, sim24::Pin pin, double bitCycles)
{
    sim24::SerialFormat f;
    f.bit_cycles = bitCycles;
    TSentFrames sent;
    const std::vector<sim24::SerialFrame> frames = sim24::decode_serial(log.of(pin), f);
    for (const sim24::SerialFrame& frame : frames) {
        sent.Values.push_back(static_cast<uint8_t>(frame.value));
        sent.StopsRight = sent.StopsRight && frame.stop_ok;
    }
    if (!frames.empty() && frames[0].edges.size() >= 2)
        sent.BitCycles = static_cast<double>(frames[0].edges[1] - frames[0].edges[0]) / 9.0;
    return sent;
}

// Mended: the bits of Rsout and Rsin took the loop's 13 to 15 cycles more
// than their rate (and the rate's microseconds cut to a whole number), and
// those of Serout and Serin the loop's 39 to 42 cycles less the correction's
// estimate of them: at the default 4 MHz Rsout's and Serout's frames ended
// in their last data bit, and at 19200 (4 MHz) or 115200 (80 MHz) the bytes
// sent and received were wrong. Each bit now lasts its time, Serout's to
// within 3 % (its delay counts whole microseconds), Rsout's to within a
// cycle or two on each core.
TEST_F(SerialBitTime, FramesAtTheRateOfTheOscillator)
{
    const TBitTimeCase cases[] = {
        {"24FJ64GA002", "4", 9600},     {"24FJ64GA002", "4", 19200},   {"24FJ64GA002", "8", 38400},
        {"24FJ64GA002", "7.3728", 57600}, {"33FJ64MC802", "32", 115200}, {"33FJ64MC802", "20", 9600},
        {"33EP512MU810", "80", 115200}, {"33EP512MU810", "4", 2400},
    };
    const sim24::Pin out{'B', 3}, in{'B', 4};
    for (const TBitTimeCase& c : cases) {
        Device = c.Device;
        const double xtal = std::stod(c.Xtal);
        const double rateCycles = xtal * 0.5e6 / c.Baud;
        // Serout and Serin take the bit time in whole microseconds, 20 of
        // them beside the mode's (the mode of 9600 baud is 84); not below 20.
        const int mode = std::max(1, static_cast<int>(1e6 / c.Baud) - 20);
        const double modeCycles = (mode + 20) * xtal * 0.5;
        for (const bool ownBaud : {false, true}) {
            const std::string what = std::string(c.Device) + " XTAL " + c.Xtal + " baud " + std::to_string(c.Baud) +
                                     (ownBaud ? " RSOUT_BAUD" : "");
            std::string rsout = "Rsout ", serout = "Serout PORTB.5, " + std::to_string(mode) + ", [";
            for (size_t k = 0; k < BitTimeBytes.size(); ++k) {
                rsout += (k > 0 ? ", " : "") + std::to_string(BitTimeBytes[k]);
                serout += (k > 0 ? ", " : "") + std::to_string(BitTimeBytes[k]);
            }
            const std::string baud = std::to_string(c.Baud);
            std::vector<std::string> program = {
                "Declare XTAL " + std::string(c.Xtal), "Declare SERIAL_BAUD " + (ownBaud ? "1200" : baud),
                "Declare RSOUT_PIN PORTB.3", "Declare RSOUT_MODE 0", "Declare RSIN_PIN PORTB.4", "Declare RSIN_MODE 0",
                "Dim RsBytes[10] As Byte", "Dim SeBytes[10] As Byte", "Dim I As Byte", rsout, serout + "]",
                "For I = 0 To 9", "RsBytes[I] = Rsin", "Next", "For I = 0 To 9",
                "Serin PORTB.6, " + std::to_string(mode) + ", [SeBytes[I]]", "Next"};
            if (ownBaud) program.insert(program.begin() + 2, "Declare RSOUT_BAUD " + baud);
            sim24::PinLog log({out, {'B', 5}});
            sim24::SerialFormat rsinFormat, serinFormat;
            rsinFormat.bit_cycles = ownBaud ? xtal * 0.5e6 / 1200 : rateCycles;
            serinFormat.bit_cycles = modeCycles;
            sim24::SerialSource rsinSource(in, rsinFormat), serinSource({'B', 6}, serinFormat);
            // The received frames begin after the sent ones, three bits apart.
            const double sendTime = 12 * 11 * (rateCycles + modeCycles) + 20000;
            uint64_t at = static_cast<uint64_t>(sendTime);
            for (const uint8_t b : BitTimeBytes)
                at = rsinSource.send(b, at) + static_cast<uint64_t>(3 * rsinFormat.bit_cycles);
            for (const uint8_t b : BitTimeBytes)
                at = serinSource.send(b, at) + static_cast<uint64_t>(3 * modeCycles);
            Prepare = [&](sim24::Machine& m) {
                m.set_input_levels('B', 0xFFFF);
                m.attach(log);
                m.attach(rsinSource);
                m.attach(serinSource);
            };
            const TBasicResult r = Run_Basic(program, 60'000'000);
            Prepare = nullptr;
            ASSERT_TRUE(r.Ran()) << what << "\n" << r.Report().substr(0, 3000);
            // In the true mode the pin leaves reset low: the first start bit
            // is the first entry of the log, so the first frame decoded is
            // the second byte's.
            const std::vector<uint8_t> expected = BitTimeBytes;
            const TSentFrames rsoutFrames = Sent_Frames(log, out, rateCycles);
            EXPECT_EQ(rsoutFrames.Values, expected) << what;
            EXPECT_TRUE(rsoutFrames.StopsRight) << what;
            const TSentFrames seroutFrames = Sent_Frames(log, {'B', 5}, modeCycles);
            EXPECT_EQ(seroutFrames.Values, BitTimeBytes) << what;
            EXPECT_TRUE(seroutFrames.StopsRight) << what;
            EXPECT_NEAR(seroutFrames.BitCycles / modeCycles, 1.0, 0.03) << what;
            // Rsout's bit is timed in cycles for the core it runs on (the E
            // core's calls, returns and taken branches longer).
            EXPECT_NEAR(rsoutFrames.BitCycles / rateCycles, 1.0, ownBaud ? 0.012 : 0.008) << what;
            for (size_t k = 0; k < BitTimeBytes.size(); ++k) {
                EXPECT_EQ(r.Element("RsBytes", static_cast<int>(k), 1), BitTimeBytes[k]) << what << " Rsin " << k;
                EXPECT_EQ(r.Element("SeBytes", static_cast<int>(k), 1), BitTimeBytes[k]) << what << " Serin " << k;
            }
        }
    }
}

}  // namespace
