// sim24: runs an assembler file of the target in the simulator.
//
//   sim24 FILE.asm [--steps N] [--family F|H|E] [--device NAME] [-I DIR]...
//                  [--entry LABEL] [--print NAME[:TYPE]]... [--regs] [--lcd]
//                  [--i2c] [--xtal MHZ]
//
// Prints NAME=value for each --print (TYPE: byte, sbyte, word, sword, dword,
// sdword, float, double, string; without a type the size of the variable's
// ".space" chooses byte, word or dword), the registers with --regs, then
// the instruction clock that the program's configuration selected with the
// chip's time of the run (when that clock's frequency is known), and last
// the reason the run stopped.  --lcd runs a character LCD on the pins of the
// program's __LCD_ equates (else the Declare defaults) and prints its four
// lines and every transfer; --i2c puts a memory at $A0 and a register slave
// at $D0 on the software bus of the SDA_/SCL_ equates (else PORTB.0 and
// PORTB.1) and on the I2C1 registers, and prints the bus trace with the
// cycle of each event.  --xtal gives the oscillator for the LCD's waits
// (default 4 MHz).  The interrupt vector table is laid out as the linker
// lays it for the program's device: --device NAME, else the device of the
// program that the file's ".file" line names (its Device line), beside the
// file; the device's vector names come from its P<NAME>.qdi in the -I
// folders or in the source tree's includes/qdi/, and the device also gives
// the core family unless --family does.  So the handlers of a compiled
// program take their timer and peripheral interrupts.  Exit code 0 when
// the program reached its END loop, 1 for any other stop, 2 for an
// assembler error or bad arguments.
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sim/sim24.h"
#include "tests/sim/sim24_i2c1.h"
#include "tests/sim/sim24_i2c_bus.h"
#include "tests/sim/sim24_lcd.h"
#include "tests/sim/sim24_real.h"

namespace {

int usage(const char* why) {
  std::cerr << "sim24: " << why << "\n"
            << "usage: sim24 FILE.asm [--steps N] [--family F|H|E] [--device NAME] [-I DIR]...\n"
            << "             [--entry LABEL] [--print NAME[:TYPE]]... [--regs] [--lcd] [--i2c] [--xtal MHZ]\n";
  return 2;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

// A number with `decimals` digits after the point, locale-free.
std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The device of the program that the assembler file's ".file" line names,
// read from its Device line; "" when there is none.
std::string program_device(const std::string& asm_path) {
  std::istringstream lines(read_file(asm_path));
  std::string line, program;
  for (int n = 0; n < 40 && std::getline(lines, line); ++n) {
    const size_t at = line.find(".file \"");
    if (at == std::string::npos) continue;
    const size_t end = line.find('"', at + 7);
    if (end != std::string::npos) program = line.substr(at + 7, end - at - 7);
    break;
  }
  if (program.empty()) return {};
  std::istringstream source(read_file(std::filesystem::path(asm_path).parent_path() / program));
  while (std::getline(source, line)) {
    std::istringstream words(line);
    std::string word, device;
    if (words >> word >> device && upper(word) == "DEVICE") {
      while (!device.empty() && !std::isalnum(static_cast<unsigned char>(device.back()))) device.pop_back();
      return upper(device);
    }
  }
  return {};
}

// The device's vector names, from P<NAME>.qdi in the folders or the source
// tree.
std::vector<std::string> device_vectors(const std::string& device, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    const std::string text = read_file(std::filesystem::path(dir) / ("P" + device + ".qdi"));
    if (!text.empty()) return sim24::real::qdi_vector_names(text);
  }
  const std::string path = sim24::real::source_qdi_path(device);
  return path.empty() ? std::vector<std::string>() : sim24::real::qdi_vector_names(read_file(path));
}

}  // namespace

int main(int argc, char** argv) {
  sim24::Options opt;
  std::string file;
  uint64_t steps = sim24::kDefaultSteps;
  std::vector<std::string> prints;
  bool regs = false;
  bool lcd = false;
  bool i2c = false;
  bool family_given = false;
  std::string device;
  double xtal = 4.0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) return {};
      return argv[++i];
    };
    if (a == "--steps") {
      std::string v = next();
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), steps);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return usage("--steps needs a number");
    } else if (a == "--family") {
      std::string v = next();
      if (v == "F" || v == "f") opt.family = sim24::Family::F;
      else if (v == "H" || v == "h") opt.family = sim24::Family::H;
      else if (v == "E" || v == "e") opt.family = sim24::Family::E;
      else return usage("--family needs F, H or E");
      family_given = true;
    } else if (a == "--device") {
      device = upper(next());
      if (device.empty()) return usage("--device needs a device name");
    } else if (a == "-I") {
      std::string v = next();
      if (v.empty()) return usage("-I needs a folder");
      opt.include_dirs.push_back(v);
    } else if (a == "--entry") {
      opt.entry = next();
      if (opt.entry.empty()) return usage("--entry needs a label");
    } else if (a == "--print") {
      std::string v = next();
      if (v.empty()) return usage("--print needs a name");
      prints.push_back(v);
    } else if (a == "--regs") {
      regs = true;
    } else if (a == "--lcd") {
      lcd = true;
    } else if (a == "--i2c") {
      i2c = true;
    } else if (a == "--xtal") {
      std::string v = next();
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), xtal);
      if (v.empty() || ec != std::errc() || p != v.data() + v.size() || !(xtal > 0)) return usage("--xtal needs MHz");
    } else if (!a.empty() && a[0] == '-') {
      return usage(("unknown option " + a).c_str());
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("only one file can be run");
    }
  }
  if (file.empty()) return usage("no file given");
  if (device.empty()) device = program_device(file);
  if (!device.empty()) {
    opt.vector_names = device_vectors(device, opt.include_dirs);
    if (opt.vector_names.empty()) std::cerr << "sim24: no vector list for the device " << device << "\n";
    if (!family_given) opt.family = sim24::real::family_of(device);
  }

  sim24::Machine m(opt);
  try {
    m.load_file(file);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
  std::unique_ptr<sim24::Hd44780> display;
  std::unique_ptr<sim24::I2cBus> bus;
  std::unique_ptr<sim24::I2c1> i2c1;
  if (lcd) {
    display = std::make_unique<sim24::Hd44780>(sim24::Hd44780Pins::from_machine(m), xtal);
    m.attach(*display);
  }
  if (i2c) {
    bus = std::make_unique<sim24::I2cBus>(sim24::Lcd_Equate_Pin(m, "SDA_PORT", "SDA_PIN", {'B', 0}),
                                          sim24::Lcd_Equate_Pin(m, "SCL_PORT", "SCL_PIN", {'B', 1}));
    m.attach(*bus);
    const int64_t base = sim24::Lcd_Equate(m, "I2C1RCV", 0x200);
    i2c1 = std::make_unique<sim24::I2c1>(bus->slaves, static_cast<uint16_t>(base));
    m.attach(*i2c1);
  }
  const sim24::RunResult& r = m.run(steps);
  int status = r.reason == sim24::Stop::EndLoop ? 0 : 1;
  for (const auto& p : prints) {
    std::string name = p, type;
    size_t colon = p.rfind(':');
    if (colon != std::string::npos) {
      name = p.substr(0, colon);
      type = p.substr(colon + 1);
    }
    sim24::Type t = sim24::Type::Word;
    if (!type.empty()) {
      auto pt = sim24::parse_type(type);
      if (!pt) return usage(("unknown type " + type).c_str());
      t = *pt;
    } else if (m.has_symbol(name)) {
      uint32_t size = m.data_size(name);
      t = size == 1 ? sim24::Type::Byte : size == 4 ? sim24::Type::Dword : sim24::Type::Word;
    }
    try {
      std::cout << name << "=" << m.format(name, t) << "\n";
    } catch (const std::exception& e) {
      std::cout << name << "=?\n";
      std::cerr << e.what() << "\n";
      status = 1;
    }
  }
  if (regs) {
    for (int i = 0; i < 16; ++i) std::cout << "w" << i << "=" << m.w(i) << "\n";
    std::cout << "sr=" << m.sr() << " (c=" << m.c() << " z=" << m.z() << " ov=" << m.ov()
              << " n=" << m.n() << " dc=" << m.dc() << ")\n";
  }
  if (display) {
    for (int line = 1; line <= 4; ++line) std::cout << "lcd" << line << "=|" << display->line(line, 20) << "|\n";
    for (const sim24::Hd44780::Transfer& t : display->transfers())
      std::cout << "lcd " << t.cycle << (t.rs ? " data " : " command ") << static_cast<int>(t.byte) << "\n";
    if (display->violations() != 0) std::cout << "lcd busy violations=" << display->violations() << "\n";
  }
  if (bus) {
    std::cout << "i2c=" << bus->slaves.trace_text() << "\n";
    for (const auto& e : bus->slaves.trace) std::cout << "i2c " << e.cycle << " " << e.text << "\n";
  }
  if (r.fcy_hz > 0) {
    // The clock the configuration selected and the chip's time of the run.
    std::cout << "clock=" << m.clock().source << " " << fixed(r.fcy_hz, 0) << " Hz\n"
              << "time=" << fixed(r.seconds * 1e6, 3) << " us\n";
  }
  std::cout << r.report() << "\n";
  return status;
}
