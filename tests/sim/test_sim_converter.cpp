// The chips' A/D converter from its registers: the result's width (AD12B
// where the device has it), DONE and SAMP as the converter sets them, and
// auto-sampling that keeps converting the channel it started on.
#include "tests/sim/sim_test_support.h"

namespace {

const char* const AdcEquates =
    "    .equ AD1CON1, 0x320\n    .equ AD1CON2, 0x322\n    .equ AD1CON3, 0x324\n"
    "    .equ ADCHS, 0x328\n    .equ ADC1BUF0, 0x300\n";

sim24::Machine Adc_Machine(const char* device, const std::string& body) {
  sim24::Options o;
  o.device = device;
  sim24::Machine m(o);
  m.load_text(std::string(AdcEquates) + "    .text\ngo:\n" + body + "    return\n", "adc.s");
  return m;
}

// One manual conversion: sampling set by software, ended after SAMC Tad
// (SSRC 7), then DONE polled.
std::string One_Conversion(int channel, uint16_t con1) {
  return "    mov.w #" + std::to_string(channel) + ",w0\n    mov.w w0,ADCHS\n"
         "    mov.w #0x1F02,w0\n    mov.w w0,AD1CON3\n"
         "    mov.w #" + std::to_string(con1) + ",w0\n    mov.w w0,AD1CON1\n"
         "    bset.w AD1CON1,#1\n"
         "1:  btss.w AD1CON1,#0\n    bra 1b\n"
         "    mov.w ADC1BUF0,w5\n";
}

TEST(SimConverter, TheResultHasTheWidthTheDeviceAndAd12bGive) {
  const struct {
    const char* device;
    uint16_t con1;   // ADON, SSRC 7, and AD12B (bit 10) or not
    int bits;
  } cases[] = {
      {"24FJ64GA002", 0x80E0, 10}, {"24FJ64GA002", 0x84E0, 10},   // no AD12B on this converter
      {"33FJ64MC802", 0x80E0, 10}, {"33FJ64MC802", 0x84E0, 12},
      {"33EP512MU810", 0x80E0, 10}, {"33EP512MU810", 0x84E0, 12},
  };
  for (const auto& c : cases) {
    for (const double in : {0.0, 0.3, 0.999, 1.0}) {
      sim24::Machine m = Adc_Machine(c.device, One_Conversion(3, c.con1));
      m.set_analog_input(3, in);
      m.set_analog_input(4, 0.5);
      ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned) << m.result().report();
      const int full = 1 << c.bits;
      EXPECT_EQ(m.w(5), std::min(full - 1, static_cast<int>(in * full))) << c.device << " " << c.con1 << " " << in;
      EXPECT_EQ(m.conversions(), 1);
      EXPECT_EQ(m.last_converted_channel(), 3);
    }
  }
}

// ASAM with SSRC 7: the converter samples again after every conversion and
// converts again SAMC Tad later, on the channel selected then. DONE is set
// at the end of a conversion and cleared as the next begins; software can
// clear it but not set it. A second reading that changes the channel while
// the converter is busy with the first channel's next conversion gets that
// conversion's result.
TEST(SimConverter, AutoSamplingKeepsConvertingItsChannel) {
  const std::string body =
      One_Conversion(1, 0x84E4) +                    // ASAM on: the reading of channel 1
      "    mov.w w5,w6\n"
      "    repeat #99\n    nop\n"                   // sampling (93 cycles) is over: converting channel 1
      "    mov.w #2,w0\n    mov.w w0,ADCHS\n"        // channel 2, and wait for DONE again
      "    mov.w #0x84E4,w0\n    mov.w w0,AD1CON1\n    bclr.w AD1CON1,#1\n"
      "1:  btss.w AD1CON1,#0\n    bra 1b\n"
      "    mov.w ADC1BUF0,w7\n"
      "    bclr.w AD1CON1,#0\n    mov.w AD1CON1,w8\n"   // DONE cleared by software
      "    bset.w AD1CON1,#0\n    mov.w AD1CON1,w9\n"   // and not set by it
      "    repeat #2000\n    nop\n"                   // the next conversion (of channel 2) ends
      "    mov.w ADC1BUF0,w10\n";
  for (const char* device : {"33FJ64MC802", "33EP512MU810"}) {
    sim24::Machine m = Adc_Machine(device, body);
    m.set_analog_input(1, 0.25);
    m.set_analog_input(2, 0.75);
    ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.w(6), 1024) << device;
    EXPECT_EQ(m.w(7), 1024) << device;       // still channel 1's
    EXPECT_EQ(m.w(8) & 1, 0) << device;
    EXPECT_EQ(m.w(9) & 1, 0) << device;
    EXPECT_EQ(m.w(10), 3072) << device;      // the next conversion took channel 2
    EXPECT_GE(m.conversions(), 2);
    EXPECT_EQ(m.last_converted_channel(), 2);
  }
}

// A conversion takes 12 Tad at 10 bits and 14 at 12 (Tad = ADCS + 1
// cycles); sampling SAMC Tad. With SSRC 0 software ends the sampling by
// clearing SAMP.
TEST(SimConverter, ManualSamplingAndTheConversionTime) {
  const std::string body =
      "    mov.w #5,w0\n    mov.w w0,ADCHS\n"
      "    mov.w #0x0003,w0\n    mov.w w0,AD1CON3\n"     // Tad 4 cycles
      "    mov.w #0x8400,w0\n    mov.w w0,AD1CON1\n"     // ADON, AD12B, SSRC 0
      "    bset.w AD1CON1,#1\n    nop\n    bclr.w AD1CON1,#1\n"
      "    clr.w w1\n"
      "1:  inc.w w1,w1\n    btss.w AD1CON1,#0\n    bra 1b\n"   // 4 cycles a pass (E: 6)
      "    mov.w ADC1BUF0,w5\n";
  const struct {
    const char* device;
    int pass;
  } cases[] = {{"33FJ64MC802", 4}, {"33EP512MU810", 6}};
  for (const auto& c : cases) {
    sim24::Machine m = Adc_Machine(c.device, body);
    m.set_analog_input(5, 0.5);
    ASSERT_EQ(m.call("go", 100000).reason, sim24::Stop::Returned) << m.result().report();
    EXPECT_EQ(m.w(5), 2048);
    // 56 cycles of conversion from the clear of SAMP: the polling passes
    // that found DONE clear, within one pass.
    EXPECT_NEAR(m.w(1) * c.pass, 56, c.pass + 1) << c.device;
  }
}

}  // namespace
