// Velbrin: the COFF helper that the compiler starts on the listing at the end
// of a successful compile.
//
//   Velbrin <listing>
//
// The compiler has copied the linker's COFF file next to the listing, under
// the listing's name with ".cof", and written the debug tables at the
// listing's head.  Velbrin makes that file the program's COFF debug file: it
// adds the line-number entries that tie each instruction to its BASIC file
// and line (see velbrin.h) and writes the file anew, in its place only once
// it is written whole.  A listing without a file table (a compile that the
// loader did not start) leaves the file as the linker made it.  Exit code 0
// on success; 1, with a message on stderr, when the listing or the COFF file
// is missing or unusable or the new file cannot be written; 2 for a wrong
// command line.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/files.h"
#include "platform/lines.h"
#include "tools/velbrin/velbrin.h"

namespace {

int Fail(const std::string& text)
{
    std::cerr << "Velbrin: " << text << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '\0') {
        std::cerr << "Velbrin: usage: Velbrin <listing>\n";
        return 2;
    }
    const std::string listing = argv[1];
    const std::string cof = Change_File_Ext(listing, ".cof");
    TLineList lines;
    if (!File_Exists(listing) || !Load_Lines(listing, lines))
        return Fail("cannot read the listing " + listing + ": " + std::strerror(errno != 0 ? errno : ENOENT));
    std::string bytes;
    if (!File_Exists(cof) || !Load_Text(cof, bytes))
        return Fail("cannot read the COFF file " + cof + ": " + std::strerror(errno != 0 ? errno : ENOENT));

    std::string problem;
    TListingFacts facts;
    if (!Read_Listing(lines, facts, problem))
        return Fail("cannot use the listing " + listing + ": " + problem);
    lines.clear();
    TCoffFile coff;
    if (!Read_Coff(std::move(bytes), coff, problem))
        return Fail("cannot use " + cof + ": " + problem);
    if (facts.Files.empty())
        return 0;
    const std::vector<TLineRun> runs = Line_Runs(coff, facts);
    uint32_t dropped = 0;
    const std::string result = Coff_With_Line_Numbers(coff, runs, dropped);
    if (!Save_File_Bytes(cof, result))
        return Fail("cannot write " + cof + ": " + std::strerror(errno));
    if (dropped > 0)
        std::cerr << "Velbrin: " << dropped << " line numbers left out: a section holds at most 65535\n";
    return 0;
}
