// coff-bin2hex: the stand-in of the target's hex converter for the tests.
//
//   coff-bin2hex <cof file>
//
// It reads the COFF file of the stand-in linker and writes, next to it
// and under its name with ".hex", an Intel hex file with the program memory
// of its code sections (four bytes per instruction word, all zero, at byte
// address = program address * 2).
//   OSTRA_STANDIN_BIN2HEX_FAIL=<file>  print the file's text, write nothing,
//                                      exit 1
//   OSTRA_STANDIN_BIN2HEX_NOHEX=1      exit 0 without writing a hex file
//   OSTRA_STANDIN_BIN2HEX_CUT=<n>      exit 0 after writing only the first n
//                                      bytes of the hex file (0: an empty one)
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../standin-common/standin_coff.h"
#include "../standin-common/standin_common.h"

namespace {

int Fail(const std::string& text) {
  std::cout << "coff-bin2hex: " << text << "\n";
  return 1;
}

void Add_Record(std::string& hex, unsigned type, unsigned address, const std::vector<unsigned char>& data) {
  char buffer[16];
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  std::snprintf(buffer, sizeof buffer, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
  hex += buffer;
  for (unsigned char b : data) {
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    hex += buffer;
    sum += b;
  }
  std::snprintf(buffer, sizeof buffer, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  hex += buffer;
  hex += "\n";
}


std::string Make_Hex(const std::vector<TStandinCoffSection>& sections) {
  std::string hex;
  unsigned upper = 0;
  Add_Record(hex, 4, 0, {0, 0});
  for (const TStandinCoffSection& s : sections) {
    if (!s.IsCode)
      continue;
    unsigned long long start = s.Address * 2;
    unsigned long long bytes = (s.Units + 1) / 2 * 4;
    // Program memory ends below program address 0x1000000.
    if (start + bytes > 0x2000000ULL)
      throw std::out_of_range("program memory");
    unsigned long long at = start, end = start + bytes;
    while (at < end) {
      if ((at >> 16) != upper) {
        upper = static_cast<unsigned>(at >> 16);
        Add_Record(hex, 4, 0, {static_cast<unsigned char>(upper >> 8), static_cast<unsigned char>(upper & 0xFF)});
      }
      // At most 16 bytes a record, and no record across a 64 KiB boundary.
      unsigned long long count = std::min<unsigned long long>(16, end - at);
      count = std::min<unsigned long long>(count, 0x10000 - (at & 0xFFFF));
      Add_Record(hex, 0, static_cast<unsigned>(at & 0xFFFF), std::vector<unsigned char>(count, 0));
      at += count;
    }
  }
  Add_Record(hex, 1, 0, {});
  return hex;
}

} // namespace

int main(int argc, char** argv) {
  Log_Arguments("coff-bin2hex", argc, argv);
  std::string input;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (!arg.empty() && arg[0] == '-')
      return Fail("unrecognized option '" + arg + "'");
    if (!input.empty())
      return Fail("more than one input file: " + arg);
    input = arg;
  }
  if (Forced_Failure("OSTRA_STANDIN_BIN2HEX_FAIL"))
    return 1;
  if (input.empty())
    return Fail("no input file");
  std::string text;
  if (!Read_Whole_File(input, text))
    return Fail("cannot open " + input);
  std::vector<TStandinCoffSection> sections;
  if (!Read_Standin_Coff(text, sections))
    return Fail(input + ": file format not recognized");
  if (Switch_Set("OSTRA_STANDIN_BIN2HEX_NOHEX"))
    return 0;

  std::string hex;
  try {
    hex = Make_Hex(sections);
  } catch (const std::out_of_range&) {
    return Fail(input + ": a section lies beyond the end of program memory");
  } catch (const std::exception&) {
    return Fail(input + ": file format not recognized");
  }
  if (const char* cut = std::getenv("OSTRA_STANDIN_BIN2HEX_CUT"); cut != nullptr && *cut != '\0')
    hex = hex.substr(0, std::min<size_t>(hex.size(), std::stoul(cut)));
  return Write_Whole_File("coff-bin2hex", Change_Extension(input, ".hex"), hex) ? 0 : 1;
}

