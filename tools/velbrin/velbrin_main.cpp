// Velbrin: the COFF helper that the compiler starts on the listing at the end
// of a successful compile.
//
//   Velbrin <listing>
//
// The COFF debug file of a program is the one that the linker made: the
// compiler has already copied it next to the listing, under the listing's
// name with ".cof".  Velbrin leaves that file as it is and reports whether
// it is there: exit code 0 when the listing and the COFF file exist, 1 (with
// a message on stderr) when either is missing, 2 for a wrong command line.
#include <sys/stat.h>

#include <iostream>
#include <string>

namespace {

bool Is_File(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The listing's name with its extension (after the last "." of the file
// name) replaced by ".cof", or with ".cof" added when it has none.
std::string Cof_Name(const std::string& listing) {
  size_t slash = listing.rfind('/');
  size_t dot = listing.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return listing + ".cof";
  return listing.substr(0, dot) + ".cof";
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "Velbrin: usage: Velbrin <listing>\n";
    return 2;
  }
  std::string listing = argv[1];
  if (!Is_File(listing)) {
    std::cerr << "Velbrin: cannot find the listing " << listing << "\n";
    return 1;
  }
  std::string cof = Cof_Name(listing);
  if (!Is_File(cof)) {
    std::cerr << "Velbrin: no COFF file " << cof << " next to the listing\n";
    return 1;
  }
  return 0;
}
