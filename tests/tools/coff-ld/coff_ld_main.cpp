// coff-ld: the stand-in of the target's linker for the tests.
//
//   coff-ld -p<DEVICE> [--force-link] [--no-isr] [--no-keep-memory] [--no-smart-io]
//           [--no-check-sections] [--no-warn-mismatch] [--no-handles] [--strip-debug]
//           -o<output> [--cref] -Map <map> <object>... --script <linker script>
//
// It reads the objects of the stand-in assembler, places their sections (the
// code from program address 0x200 on, sections with an address of their own
// there) and writes a COFF file in the layout of the target's (its sections
// and symbols, no contents; see standin_coff.h), which the stand-in hex
// converter reads, and a map.  The linker script must exist; its content is not read.
// OSTRA_STANDIN_LD_FAIL names a file whose text it prints before it fails
// with exit code 1 and writes nothing (see standin_common.h).
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../standin-common/standin_coff.h"
#include "../standin-common/standin_common.h"

namespace {

struct TPlacedSection {
  std::string Name;
  bool IsCode = true;
  unsigned long long Address = 0;
  unsigned long long Size = 0;
};

int Fail(const std::string& text) {
  std::cout << "coff-ld: " << text << "\n";
  return 1;
}

void Parse_Object_Lines(const std::vector<std::string>& lines, std::string& device,
                        std::vector<TPlacedSection>& sections, std::vector<std::string>& symbols) {
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "DEVICE") {
      in >> device;
    } else if (kind == "SECTION") {
      TPlacedSection s;
      std::string type, size, word, address;
      in >> s.Name >> type >> size >> word >> address;
      s.IsCode = type == "code";
      s.Size = std::stoull(size, nullptr, 16);
      s.Address = word == "ADDRESS" ? std::stoull(address, nullptr, 0) : ~0ULL;
      sections.push_back(s);
    } else if (kind == "SYMBOL") {
      symbols.push_back(line.substr(7));
    }
  }
}

bool Read_Object(const std::string& path, std::string& device, std::vector<TPlacedSection>& sections,
                 std::vector<std::string>& symbols, std::string& problem) {
  std::string text;
  if (!Read_Whole_File(path, text)) {
    problem = "cannot find " + path + ": No such file or directory";
    return false;
  }
  std::vector<std::string> lines = Split_Lines(text);
  if (lines.empty() || lines[0] != "OSTRA STANDIN OBJECT" || lines.back() != "END") {
    problem = path + ": file not recognized: File format not recognized";
    return false;
  }
  try {
    Parse_Object_Lines(lines, device, sections, symbols);
  } catch (const std::exception&) {
    problem = path + ": file not recognized: File format not recognized";
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  Log_Arguments("coff-ld", argc, argv);
  std::string device, output, map, script;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("-p", 0) == 0 && arg.size() > 2) {
      device = arg.substr(2);
    } else if (arg == "--force-link" || arg == "--no-isr" || arg == "--no-keep-memory" || arg == "--no-smart-io" ||
               arg == "--no-check-sections" || arg == "--no-warn-mismatch" || arg == "--no-handles" ||
               arg == "--strip-debug" || arg == "--cref") {
    } else if (arg.rfind("-o", 0) == 0 && arg.size() > 2) {
      output = arg.substr(2);
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (arg == "-Map" && i + 1 < argc) {
      map = argv[++i];
    } else if (arg.rfind("-Map=", 0) == 0) {
      map = arg.substr(5);
    } else if ((arg == "--script" || arg == "-T") && i + 1 < argc) {
      script = argv[++i];
    } else if (arg.rfind("--script=", 0) == 0) {
      script = arg.substr(9);
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unrecognized option '" + arg + "'");
    } else {
      inputs.push_back(arg);
    }
  }
  if (Forced_Failure("OSTRA_STANDIN_LD_FAIL"))
    return 1;
  if (device.empty())
    return Fail("no device given (-p)");
  if (output.empty())
    output = "a.out";
  if (script.empty())
    return Fail("no linker script given (--script)");
  std::string scriptText;
  if (!Read_Whole_File(script, scriptText))
    return Fail("cannot open linker script file " + script + ": No such file or directory");
  if (inputs.empty())
    return Fail("no input files");

  std::vector<TPlacedSection> sections;
  std::vector<std::string> symbols;
  for (const std::string& input : inputs) {
    std::string objectDevice, problem;
    if (!Read_Object(input, objectDevice, sections, symbols, problem))
      return Fail(problem);
  }
  unsigned long long next = 0x200;
  for (TPlacedSection& s : sections) {
    if (!s.IsCode) {
      if (s.Address == ~0ULL)
        s.Address = 0;
      continue;
    }
    if (s.Address == ~0ULL) {
      s.Address = next;
      next += (s.Size + 1) / 2 * 2;
    }
  }

  std::vector<TStandinCoffSection> placed;
  std::string mapText = "Program Memory Usage\n\nsection                    address   length (PC units)\n";
  char buffer[160];
  for (const TPlacedSection& s : sections) {
    placed.push_back({s.Name, s.IsCode, s.Address, s.Size});
    std::snprintf(buffer, sizeof buffer, "%-26s 0x%06llx  0x%llx%s\n", s.Name.c_str(), s.Address, s.Size,
                  s.IsCode ? "" : "  (data memory)");
    mapText += buffer;
  }
  // "name section 0xvalue [global]": the value counts from its section's start.
  std::vector<TStandinCoffSymbol> placedSymbols;
  for (const std::string& symbol : symbols) {
    std::istringstream in(symbol);
    std::string name, section, value, global;
    in >> name >> section >> value >> global;
    for (size_t i = 0; i < sections.size(); ++i) {
      if (sections[i].Name != section)
        continue;
      placedSymbols.push_back({name, static_cast<uint32_t>(sections[i].Address + std::stoull(value, nullptr, 0)),
                               static_cast<int16_t>(i + 1), global == "global"});
      break;
    }
  }
  const std::string cof = Standin_Coff(placed, placedSymbols);
  if (!Write_Whole_File("coff-ld", output, cof))
    return 1;
  if (!map.empty() && !Write_Whole_File("coff-ld", map, mapText))
    return 1;
  return 0;
}
