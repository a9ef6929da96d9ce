// _sound__: its step wait by oscillator, and notes, rests and noise played
// in the simulator: the pin toggled every 128 - n steps of 49 us, the
// random generator advanced once per step, the pin left an input.
#include <string>

#include "library_test_support.h"
#include "tests/sim/sim24_device.h"

namespace {

using namespace libtest;

class SoundRoutine : public LibraryTest {};

TEST_F(SoundRoutine, StepDelayByOscillator)
{
    // 49 us of cycles less the step's own 49 (58 on the E core).
    for (const auto& [device, xtal, repeat] :
         {std::tuple{"24FJ64GA002", 20.0, "439"}, {"24FJ64GA002", 8.0, "145"}, {"33FJ64MC802", 80.0, "1909"},
          {"24FJ64GA002", 10.0, "194"}, {"24FJ64GA002", 4.58, "61"}, {"24FJ64GA002", 4.0, "47"},
          {"33EP512MU810", 8.0, "136"}, {"33EP512MU810", 140.0, "3370"}}) {
        ASSERT_TRUE(Load_Device(device));
        DeclareSettings.XTAL = xtal;
        LibraryRequests.sound = 1;
        HeaderLines.clear();
        Write_Sound_Routine();
        EXPECT_TRUE(Has_Line(std::string("    repeat #") + repeat)) << device << " " << xtal;
    }
    EXPECT_EQ(LibraryRequests.rand_16, 1);
    EXPECT_EQ(LibraryRequests.delay__us, 0);
    // Sound comes before the generator it calls.
    LibraryRequests = {};
    LibraryRequests.sound = 1;
    HeaderLines.clear();
    Write_Runtime_Library();
    const std::vector<std::string> labels = Labels_From(0);
    const auto sound = std::find(labels.begin(), labels.end(), "_sound__");
    ASSERT_NE(sound, labels.end());
    EXPECT_EQ(*(sound + 1), "__rand_16_");
    LibraryDisables.SOUND = 1;
    EXPECT_TRUE(Written_Labels(Write_Sound_Routine).empty());
}

uint16_t Host_Rand16(uint16_t x)
{
    if (x == 0) x = 1;
    const unsigned bit = ((x >> 15) ^ (x >> 14) ^ (x >> 8)) & 1u;
    return static_cast<uint16_t>((x << 1) | bit);
}

TEST_F(SoundRoutine, NotesRestsAndNoise)
{
    for (double xtal : {4.0, 20.0, 32.0, 80.0}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        DeclareSettings.XTAL = xtal;
        LibraryRequests.sound = 1;
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        sim24::Machine machine =
            Assemble_Library("    .bss\nprta1: .space 2\npinm1: .space 2\ntq__rnd: .space 1\ntq__rndh: .space 1\n");
        struct TNote {
            uint8_t Note, Units;
            int Bit;
        };
        for (const TNote& note : {TNote{100, 2, 5}, {1, 1, 5}, {127, 1, 12}, {0, 1, 5}, {200, 2, 5}, {64, 0, 5}}) {
            const sim24::Pin pin{'B', note.Bit};
            sim24::PinLog log({pin});
            machine.detach_all();
            machine.write16(static_cast<uint16_t>(machine.symbol("latb")), 0);
            machine.attach(log);
            machine.set_word("prta1", static_cast<uint16_t>(machine.symbol("portb")));
            machine.set_word("pinm1", static_cast<uint16_t>(1u << note.Bit));
            machine.set_word("tq__rnd", 0x1234);
            machine.set_w(15, 0x1800);
            machine.set_w(8, note.Note);
            machine.set_w(2, note.Units);
            machine.set_w(3, 0x3333);
            const std::string where = "xtal " + std::to_string(xtal) + " note " + std::to_string(note.Note);
            const sim24::RunResult& result = machine.call("_sound__", 100000000);
            ASSERT_EQ(result.reason, sim24::Stop::Returned) << where;
            EXPECT_EQ(machine.w(3), 0x3333) << where;
            EXPECT_EQ(machine.w(8), note.Note) << where;
            EXPECT_NE(machine.word("trisb") & (1u << note.Bit), 0u) << where;
            const uint32_t steps = note.Units == 0 ? 0u : note.Units * 240u - 1;
            uint16_t rnd = 0x1234;
            for (uint32_t i = 0; i < steps; ++i)
                rnd = Host_Rand16(rnd);
            EXPECT_EQ(machine.word("tq__rnd"), rnd) << where;
            // The toggles while the pin is an output (the first entry is the
            // level at the attach, the next the pin made an output).
            const std::vector<sim24::PinLog::Change> changes = log.of(pin);
            const size_t toggles = changes.size() > 2 ? changes.size() - 2 : 0;
            if (note.Note == 0 || note.Units == 0) {
                EXPECT_EQ(toggles, 0u) << where;
            } else if (note.Note < 128) {
                EXPECT_EQ(toggles, steps / (128u - note.Note)) << where;
                // A step is 49 us; the step that toggles takes 2 cycles more.
                if (toggles >= 2) {
                    const double step = static_cast<double>(changes[3].cycle - changes[2].cycle) /
                                        (128.0 - note.Note);
                    EXPECT_NEAR(step, std::round(49 * xtal / 2) + 2.0 / (128 - note.Note), 0.5) << where;
                }
            } else {
                EXPECT_GT(toggles, 0u) << where;
                EXPECT_LT(toggles, steps / (256u - note.Note)) << where;
            }
        }
    }
}

}  // namespace
