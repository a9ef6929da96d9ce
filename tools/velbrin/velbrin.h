// Velbrin's work: the COFF debug file of a program from the linker's COFF
// file and the assembler's listing with the debug tables at its head.  The
// listing ties each instruction to the BASIC line whose statement marker
// precedes it (its file number and line), the file table at its head names
// each file; Velbrin adds, to the COFF file, a line-number entry for each
// instruction where the BASIC line changes, under a function symbol for each
// run of code from one source file (with its ".file" symbol, ".bf" and
// ".ef"), so that a debugger and the tool chain's objdump name the BASIC file
// and line of every instruction.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// A BASIC line: the number of its file in the listing's file table and its
// 1-based line number in that file.
struct TSourcePlace {
    uint32_t File = 0;
    uint32_t Line = 0;
};

// An instruction of the listing: its section as the assembler named it, its
// address in that section (program address units), and the BASIC line of the
// statement marker before it (File 0: none, code of the library).
struct TListedInstruction {
    std::string Section;
    uint32_t Offset = 0;
    TSourcePlace Place;
};

// A label of the listing's symbol table: its section and its address there.
struct TListedLabel {
    std::string Section;
    uint32_t Offset = 0;
};

struct TListingFacts {
    std::map<uint32_t, std::string> Files;          // the file table: number, path
    std::vector<TListedInstruction> Instructions;   // every instruction in listing order
    std::map<std::string, TListedLabel> Labels;     // labels defined once, by name
};

// Reads the listing's lines.  False (with the problem) when it has no body
// of listed lines.
bool Read_Listing(const std::vector<std::string>& lines, TListingFacts& facts, std::string& problem);

// The statement marker's BASIC line ("; rd_i000012_f002_000031_p000016,0 mkr$
// in [...] ..." is file 2, line 31); false for any other text.
bool Read_Statement_Marker(std::string_view text, TSourcePlace& place);

// ---- The COFF file ----------------------------------------------------------

struct TCoffSection {
    std::string Name;
    uint32_t Address = 0;     // its first program address
    uint32_t Units = 0;       // its length in program address units
    uint32_t Flags = 0;
    uint32_t LineCount = 0;   // line-number entries it has already
};

struct TCoffSymbol {
    std::string Name;
    uint32_t Value = 0;
    int16_t SectionNumber = 0;
    uint8_t StorageClass = 0;
};

struct TCoffFile {
    std::string Bytes;                 // the whole file
    uint32_t SymbolTableOffset = 0;
    uint32_t SymbolCount = 0;          // entries, auxiliary entries included
    uint32_t SectionHeaderOffset = 0;
    std::vector<TCoffSection> Sections;
    std::vector<TCoffSymbol> Symbols;  // the primary entries, in order
};

// Reads a COFF file of the target's tool chain.  False (with the problem)
// when the bytes are not such a file or not a whole one.
bool Read_Coff(std::string bytes, TCoffFile& coff, std::string& problem);

// One run of code from one source file in one section: the lines of its
// instructions where the BASIC line changes.
struct TLineRun {
    uint32_t Section = 0;                                // 0-based index into TCoffFile::Sections
    std::string Path;                                    // the source file
    std::vector<std::pair<uint32_t, uint32_t>> Lines;    // program address, BASIC line
    uint32_t End = 0;                                    // the address after its last instruction
};

// The runs of the program's instructions, in the COFF file's sections and in
// address order within each.  Instructions of sections that no label places
// in the COFF file, outside its code sections or of files the table does not
// name get no line.
std::vector<TLineRun> Line_Runs(const TCoffFile& coff, const TListingFacts& facts);

// The bytes of the COFF file with the runs' line-number entries and symbols
// added.  A section takes at most 65535 entries (the count in its header has
// 16 bits); the entries beyond are left out, and `dropped` counts them.
std::string Coff_With_Line_Numbers(const TCoffFile& coff, const std::vector<TLineRun>& runs, uint32_t& dropped);
