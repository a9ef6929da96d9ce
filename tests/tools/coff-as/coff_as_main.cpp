// coff-as: the stand-in of the target's assembler for the tests.
//
//   coff-as -p<DEVICE> <source> [-a<letters>[=<listing>]] [--listing-lhs-width <n>]
//           [--relax] [--no-warn] [-o<object> | -o <object>]
//
// It writes the listing (addresses counted from the instructions: two
// address units per instruction word, GOTO, CALL and DO two words) and an
// object file that the stand-in linker reads.  OSTRA_STANDIN_AS_FAIL names a
// file whose text it prints before it fails with exit code 1 and writes
// nothing (see standin_common.h).
#include <iostream>
#include <string>
#include <vector>

#include "../standin-common/standin_common.h"
#include "standin_assembler.h"

namespace {

int Usage_Error(const std::string& text) {
  std::cerr << "coff-as: Fatal error: " << text << "\n";
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  Log_Arguments("coff-as", argc, argv);
  std::string device, source, listing, object = "a.out";
  bool listingWanted = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("-p", 0) == 0 && arg.size() > 2) {
      device = arg.substr(2);
    } else if (arg == "-p" && i + 1 < argc) {
      device = argv[++i];
    } else if (arg.rfind("-a", 0) == 0) {
      listingWanted = true;
      size_t eq = arg.find('=');
      if (eq != std::string::npos)
        listing = arg.substr(eq + 1);
    } else if (arg == "--listing-lhs-width" && i + 1 < argc) {
      ++i;
    } else if (arg.rfind("--listing-lhs-width=", 0) == 0 || arg == "--relax" || arg == "--no-warn") {
    } else if (arg.rfind("-o", 0) == 0 && arg.size() > 2) {
      object = arg.substr(2);
    } else if (arg == "-o" && i + 1 < argc) {
      object = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage_Error("unrecognized option '" + arg + "'");
    } else if (source.empty()) {
      source = arg;
    } else {
      return Usage_Error("more than one source file: " + arg);
    }
  }
  if (Forced_Failure("OSTRA_STANDIN_AS_FAIL"))
    return 1;
  if (device.empty())
    return Usage_Error("no device given (-p)");
  if (source.empty())
    return Usage_Error("no source file given");
  std::string text;
  if (!Read_Whole_File(source, text)) {
    std::cerr << source << ": Assembler messages:\n"
              << "Error: can't open " << source << " for reading: No such file or directory\n";
    return 1;
  }
  TAssembly assembly = Assemble_Source(Split_Lines(text), source, device);
  if (listingWanted) {
    if (listing.empty())
      std::cout << assembly.Listing;
    else if (!Write_Whole_File("coff-as", listing, assembly.Listing))
      return 1;
  }
  if (!assembly.Errors.empty()) {
    std::cerr << source << ": Assembler messages:\n";
    for (const std::string& line : assembly.Errors)
      std::cerr << line << "\n";
    std::remove(object.c_str());
    return 1;
  }
  return Write_Whole_File("coff-as", object, assembly.Object) ? 0 : 1;
}
