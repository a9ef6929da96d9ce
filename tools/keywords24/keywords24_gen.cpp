// Writes the spelling list keywords24.txt that the identifier spelling pass
// reads: every word of the keyword table in its spelling, in the table's order,
// one a line (CR LF).  The assembler names (mnemonics, condition codes, working
// registers) are left out: the assembler text is written in lower case and
// keeps it, so only the language's own words are respelled.  The list is written beside the target and renamed into
// place, so a failed run never leaves a half-written list behind.
//
//   keywords24_gen OUTPUT_FILE

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "compiler/text/keywords.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keywords24_gen OUTPUT_FILE\n");
    return 2;
  }
  const std::filesystem::path target = argv[1];
  std::filesystem::path partial = target;
  partial += ".partial";

  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (const TKeywordEntry& entry : KeywordTable)
      if (entry.Kind != tkAsmName) out << entry.Word << "\r\n";
    out.close();
    if (!out) {
      std::fprintf(stderr, "keywords24_gen: cannot write %s\n", partial.c_str());
      std::filesystem::remove(partial, error);
      return 1;
    }
  }
  std::filesystem::rename(partial, target, error);
  if (error) {
    std::fprintf(stderr, "keywords24_gen: cannot write %s: %s\n", target.c_str(), error.message().c_str());
    std::filesystem::remove(partial, error);
    return 1;
  }
  return 0;
}
