// The example programs of examples/ as a user meets them: Dranik compiles
// each one, in a test installation, for every device that its "Devices:"
// comment names (through the target's real tool chain to the .hex where it
// lies beside the project, else through the stand-ins), and its assembler
// file runs in the simulator with the parts that the example drives wired
// to it: each example does what its comment says, at the clock its
// configuration gives the chip (the default one: no example writes a Config
// line), its delays and baud rate measured in the chip's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_i2c_bus.h"
#include "tests/sim/sim24_lcd.h"
#include "tests/sim/sim24_real.h"

namespace {

const std::string ExamplesDir = std::string(OSTRA_SOURCE_DIR) + "/examples/";

// The examples' XTAL: the default clock of each device, which their
// comments name.
double Example_Xtal(const std::string& device) { return device == "24FJ64GA002" ? 4 : 7.37; }

// The devices that the example's "Devices:" comment names.
std::vector<std::string> Named_Devices(const std::string& path)
{
    std::vector<std::string> devices;
    for (const std::string& line : Read_Lines(path)) {
        if (line.rfind("' Devices:", 0) != 0) continue;
        std::istringstream names(line.substr(10));
        for (std::string name; names >> name;) devices.push_back(name);
    }
    return devices;
}

// The program with its Device line naming `device`, and its XTAL the
// device's default clock, as the examples' comments say to change them.
std::string For_Device(const std::string& path, const std::string& device)
{
    std::string text;
    for (std::string line : Read_Lines(path)) {
        if (line.rfind("Device ", 0) == 0) line = "Device " + device;
        if (line.rfind("Declare XTAL = 4", 0) == 0 && device != "24FJ64GA002")
            line = "Declare XTAL = 7.37" + line.substr(16);
        text += line + "\r\n";
    }
    return text;
}

// One run of an example on one device: the machine with its program
// loaded, and where it ran, for the messages.
struct TExampleRun {
    sim24::Machine& Machine;
    std::string Where;
    double Xtal;   // what the program declares
    // Instruction steps enough for `seconds` of the chip's time at that clock.
    uint64_t Steps_For(double seconds) const { return static_cast<uint64_t>(seconds * Xtal * 0.5e6); }
};

struct TExample {
    const char* File;
    // Wires the parts to the machine, runs the program and checks what it
    // did.
    std::function<void(TExampleRun&)> Check;
};

// Blink: RB6 becomes an output and then changes every 500 ms of the chip's
// time, at the clock the program declares (the default one).
void Check_Blink(TExampleRun& run)
{
    const sim24::Pin led{'B', 6};
    const sim24::RunResult& result = run.Machine.run(run.Steps_For(2.1));
    ASSERT_EQ(result.reason, sim24::Stop::StepLimit) << run.Where << ": " << result.report();
    EXPECT_NEAR(result.fcy_hz, run.Xtal * 0.5e6, 1) << run.Where;
    const std::vector<sim24::Machine::PinChange> changes = run.Machine.pin_changes(led);
    // The LED's toggles, the first from its level after the reset.
    ASSERT_GE(changes.size(), 4u) << run.Where;
    EXPECT_EQ(run.Machine.word("trisb") & (1u << 6), 0u) << run.Where;
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NE(changes[i].level, changes[i - 1].level) << run.Where;
        const double ms =
            (run.Machine.seconds_at(changes[i].cycle) - run.Machine.seconds_at(changes[i - 1].cycle)) * 1e3;
        EXPECT_NEAR(ms, 500, 1) << run.Where << ", change " << i;
    }
}

// Serial numbers: the text sent on the first UART, out on RB14 at 9600
// baud: its shortest level at the pin is one bit.
void Check_Serial_Numbers(TExampleRun& run)
{
    sim24::Machine& m = run.Machine;
    const sim24::RunResult& result = m.run(20'000'000);
    ASSERT_EQ(result.reason, sim24::Stop::EndLoop) << run.Where << ": " << result.report();
    m.finish_sending();
    const std::vector<sim24::Machine::PinChange> edges = m.pin_changes({'B', 14});
    ASSERT_GE(edges.size(), 100u) << run.Where;
    double bit = 1;
    for (size_t i = 2; i < edges.size(); ++i)
        bit = std::min(bit, m.seconds_at(edges[i].cycle) - m.seconds_at(edges[i - 1].cycle));
    EXPECT_NEAR(1 / bit, 9600, 9600 * 0.02) << run.Where;
    const std::vector<uint8_t>& sent = m.uart_sent(1);
    const std::string text(sent.begin(), sent.end());
    std::string expected = "Squares\r\n";
    for (int n = 1; n <= 12; ++n) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d x %02d = %03d  $%02X\r\n", n, n, n * n, n * n);
        expected += line;
    }
    expected += "Reading 775 is 2.50 V, -225 from 1000\r\nIn binary 0000001100000111\r\n";
    EXPECT_EQ(text, expected) << run.Where;
}

// Voltmeter: the reading of AN0, in volts and in percent of the reference,
// on the LCD; a new reading replaces the old text whole.
void Check_Adc_Voltmeter(TExampleRun& run)
{
    sim24::Machine& m = run.Machine;
    sim24::Hd44780 lcd(sim24::Hd44780Pins::from_machine(m), run.Xtal);
    m.attach(lcd);
    struct TReading {
        uint16_t Raw;
        const char* Line1;
        const char* Line2;
    };
    // Each reading, of the chip's converter at 10 bits, is shown within the
    // half second after it is taken.
    const TReading readings[] = {{1023, "AN0 1023        ", "3.30 V 100.0 %  "},
                                 {512, "AN0 512         ", "1.65 V 50.0 %   "},
                                 {7, "AN0 7           ", "0.02 V 0.7 %    "}};
    for (const TReading& reading : readings) {
        m.set_analog_input(0, (reading.Raw + 0.5) / 1024);
        const sim24::RunResult& result = m.run(run.Steps_For(0.5));
        ASSERT_EQ(result.reason, sim24::Stop::StepLimit) << run.Where << ": " << result.report();
        EXPECT_EQ(lcd.line(1), reading.Line1) << run.Where;
        EXPECT_EQ(lcd.line(2), reading.Line2) << run.Where;
    }
    EXPECT_EQ(m.last_converted_channel(), 0) << run.Where;
    EXPECT_EQ(lcd.violations(), 0) << run.Where;
}

// I2C EEPROM: two starts of the program on the same EEPROM count 1 and 2
// and leave the second start's table, read back without a difference.
void Check_I2c_Eeprom(TExampleRun& run)
{
    sim24::Machine& m = run.Machine;
    sim24::I2cBus bus({'B', 9}, {'B', 8});
    m.attach(bus);
    for (int start = 1; start <= 2; ++start) {
        m.reset();
        const sim24::RunResult& result = m.run(20'000'000);
        ASSERT_EQ(result.reason, sim24::Stop::EndLoop) << run.Where << ": " << result.report();
        const std::vector<uint8_t>& memory = bus.slaves.memory;
        EXPECT_EQ(memory[0] * 256 + memory[1], start) << run.Where;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(memory[static_cast<size_t>(64 + 2 * i)] * 256 + memory[static_cast<size_t>(65 + 2 * i)],
                      start * 1000 + i * i)
                << run.Where << ", reading " << i;
        EXPECT_EQ(memory[80], 255) << run.Where;
        EXPECT_EQ(m.word("starts"), start) << run.Where;
        EXPECT_EQ(m.byte("errors"), 0) << run.Where;
    }
}

const TExample Examples[] = {
    {"blink.bas", Check_Blink},
    {"serial_numbers.bas", Check_Serial_Numbers},
    {"adc_voltmeter.bas", Check_Adc_Voltmeter},
    {"i2c_eeprom.bas", Check_I2c_Eeprom},
};

class ExampleProgram : public ::testing::TestWithParam<TExample> {
protected:
    TCompilerInstall Install;
};

TEST_P(ExampleProgram, CompilesForItsDevicesAndDoesWhatItSays)
{
    const std::string path = ExamplesDir + GetParam().File;
    const std::vector<std::string> devices = Named_Devices(path);
    ASSERT_FALSE(devices.empty()) << path << " names no devices";
    const bool real = Install.Install_Real_Tools(devices);
    if (!real) {
        // The stand-in linker checks only that the script exists.
        for (const std::string& device : devices)
            Write_Text(Install.Inst + "gld/p" + device + ".gld", "/* linker script of the test installation */\n");
    }
    for (const std::string& device : devices) {
        const std::string where = std::string(GetParam().File) + " on the " + device;
        const std::string program = Install.Program(GetParam().File, For_Device(path, device));
        const TProgramRun compile = Install.Dranik({program});
        ASSERT_EQ(compile.ExitCode, 0) << where << "\n" << compile.Stdout << compile.Stderr;
        if (real) {
            EXPECT_NE(Read_Text(Change_File_Ext(program, ".hex")).find(":00000001FF"), std::string::npos) << where;
        }
        sim24::Options options;
        options.family = sim24::real::family_of(device);
        sim24::Machine machine(options);
        machine.load_text(Read_Text(Change_File_Ext(program, ".asm")), Extract_File_Name(program));
        TExampleRun run{machine, where, Example_Xtal(device)};
        GetParam().Check(run);
    }
    if (!real)
        std::printf("../shared/toolchain/bin/coff-as is absent: compiled with the stand-ins, no .hex made\n");
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleProgram, ::testing::ValuesIn(Examples),
                         [](const ::testing::TestParamInfo<TExample>& info) {
                             std::string name = info.param.File;
                             name = name.substr(0, name.find('.'));
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

// Every program of examples/ has its run above.
TEST(ExamplePrograms, EachHasItsRun)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ExamplesDir))
        if (entry.path().extension() == ".bas") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> run;
    for (const TExample& example : Examples) run.push_back(example.File);
    std::sort(run.begin(), run.end());
    EXPECT_EQ(files, run);
}

}  // namespace
