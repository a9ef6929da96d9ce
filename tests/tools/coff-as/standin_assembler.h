// The stand-in assembler's work: it reads the assembler text, counts the
// address of every line from its instructions and data directives, and
// makes the listing in the target assembler's format together with a small
// object file that the stand-in linker reads.  It does not encode
// instructions: every instruction word is listed as "00 00 00".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TAssembly {
  std::string Listing;              // the listing text, lines ended by LF
  std::string Object;               // the object text for the stand-in linker
  std::vector<std::string> Errors;  // "a.s:12: Error: ..." lines
};

// Assembles the source lines; sourceName is the input file name as given on
// the command line (it appears in the listing's symbol table and in errors).
TAssembly Assemble_Source(const std::vector<std::string>& lines, const std::string& sourceName,
                          const std::string& device);
