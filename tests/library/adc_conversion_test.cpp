// __read_adc_ run on each device family against the converter model: the
// channel of W0's low 5 bits converted once, the result read after DONE.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_adc.h"

namespace {

using namespace libtest;

class AdcConversion : public LibraryTest {};

// The library is written and assembled anew for each device and oscillator, while one machine and
// one converter model serve all the channels of that pass.
TEST_F(AdcConversion, EachFamilyReadsTheChannel)
{
    struct TDeviceCase {
        const char* Device;
        // Name of the channel select register, which is ad1chs on the 24F and ad1chs0 on the other
        // two.
        const char* Select;
    };
    for (const TDeviceCase& device : {TDeviceCase{"24FJ64GA002", "ad1chs"}, {"33FJ64MC802", "ad1chs0"},
                                      {"33EP512MU810", "ad1chs0"}}) {
        for (double xtal : {4.0, 32.0}) {
            Reset_Library_State();
            ASSERT_TRUE(Load_Device(device.Device));
            DeclareSettings.XTAL = xtal;
            LibraryRequests.read_adc = 1;
            Write_Runtime_Library();
            ASSERT_EQ(Joined(MessageLines), "") << device.Device;
            sim24::Machine machine = Assemble_Library("");
            const uint16_t select = static_cast<uint16_t>(machine.symbol(device.Select));
            sim24::Adc adc(static_cast<uint16_t>(machine.symbol("ad1con1")), select,
                           static_cast<uint16_t>(machine.symbol("adc1buf0")), 40);
            machine.attach(adc);
            // Channels 7 and 12 return the two ends of the 10-bit range. The others are expected
            // at 100 plus their number, so channel 5 reads 105.
            adc.set_value(7, 1023);
            adc.set_value(12, 0);
            for (uint16_t channel : {0, 5, 7, 12, 31}) {
                const std::string where = std::string(device.Device) + " xtal " + std::to_string(xtal) +
                                          " channel " + std::to_string(channel);
                machine.reset();
                const int before = adc.conversions();
                // The high byte lies at the odd address, so after channel 5 the whole register
                // must read 0x1F05.
                adc.write8(static_cast<uint16_t>(select + 1), 0x1F, 0);   // other bits, kept
                // Bits above the channel number are set on purpose: channel 5 goes in as 0xA0E5,
                // and the routine has to mask it with 0x1F before use.
                machine.set_w(0, static_cast<uint16_t>(0xA0E0 | channel));
                machine.set_w(15, 0x1800);
                ASSERT_EQ(machine.call("__read_adc_").reason, sim24::Stop::Returned) << where;
                const uint16_t expected = channel == 7 ? 1023 : channel == 12 ? 0 : 100 + channel;
                EXPECT_EQ(machine.w(0), expected) << where;
                EXPECT_EQ(adc.last_channel(), channel) << where;
                EXPECT_GE(adc.conversions(), before + 1) << where;
                EXPECT_EQ(adc.channel_register(), 0x1F00 | channel) << where;
            }
        }
    }
}

}  // namespace
