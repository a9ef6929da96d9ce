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
#include <iostream>
#include <string>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "Velbrin: usage: Velbrin <listing>\n";
    return 2;
  }
  std::string listing = argv[1];
  if (!File_Exists(listing)) {
    std::cerr << "Velbrin: cannot find the listing " << listing << "\n";
    return 1;
  }
  std::string cof = Change_File_Ext(listing, ".cof");
  if (!File_Exists(cof)) {
    std::cerr << "Velbrin: no COFF file " << cof << " next to the listing\n";
    return 1;
  }
  return 0;
}
