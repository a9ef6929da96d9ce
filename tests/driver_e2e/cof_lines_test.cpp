// The COFF debug file of a whole compile with the target's real tool chain:
// the tool chain's objdump names, for every instruction of the program, the
// BASIC file and line it was compiled from, the files by the paths that the
// file system gives them (an include found in another case, in a folder of
// its own), through a macro and a procedure of the included file, on each
// shipped device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24_real.h"

namespace {

class CofLines : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!Install.Install_Real_Tools({GetParam()}))
            GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: no compile with the real tools";
    }

    TCompilerInstall Install;
};

// An instruction of the disassembly and the file and line that objdump -l
// names for it ("" and 0 for none).
struct TListedLine {
    std::string Path;
    int Line = 0;
    std::string Text;
};

// The instructions of the .text section in `coff-objdump -d -l` output.
std::vector<TListedLine> Text_Section_Lines(const std::string& cof)
{
    const TProcessResult run = Run_Process({sim24::real::toolchain_dir() + "bin/coff-objdump", "-d", "-l", cof});
    std::vector<TListedLine> lines;
    bool inText = false;
    std::string path;
    int line = 0;
    for (const std::string& output : Output_Lines(run)) {
        if (output.rfind("Disassembly of section ", 0) == 0) {
            inText = output == "Disassembly of section .text:";
            continue;
        }
        if (!inText)
            continue;
        // "/home/user/prog.bas:12" names the lines that follow it.
        const size_t colon = output.rfind(':');
        if (!output.empty() && output[0] == '/' && colon != std::string::npos &&
            output.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            path = output.substr(0, colon);
            line = std::stoi(output.substr(colon + 1));
            continue;
        }
        // " 21e:\t50 01 20    \tmov.w     #0x15, w0": an instruction (the
        // second word of a long one has no text).
        const size_t first = output.find('\t');
        const size_t second = first == std::string::npos ? first : output.find('\t', first + 1);
        if (second != std::string::npos && output.find(':') < first)
            lines.push_back({path, line, output.substr(second + 1)});
    }
    return lines;
}

TEST_P(CofLines, EveryInstructionNamesItsBasicFileAndLine)
{
    const std::string device = GetParam();
    const std::string folder = Install.Work + "CaseDir/";
    Make_Folders(folder + "Lib");
    const std::string program = folder + "Prog.bas";
    const std::string library = folder + "Lib/MyLib.inc";
    Write_Text(program, "Device " + device + "\r\n"                  // 1
                        "Include \"lib/mylib.inc\"\r\n"              // 2: found as Lib/MyLib.inc
                        "Dim A As Word\r\n"
                        "Dim B As Word\r\n"
                        "Twice Macro pVar\r\n"                       // 5
                        "    @ mov.w \\pVar,w0\r\n"
                        "    @ add.w w0,w0,w0\r\n"
                        "    @ mov.w w0,\\pVar\r\n"
                        "Endm\r\n"
                        "A = 1111\r\n"                               // 10
                        "Twice A\r\n"                                // 11
                        "B = Bump(A)\r\n"                            // 12
                        "A = 2222\r\n"                               // 13
                        "End\r\n");
    Write_Text(library, "' a procedure of the library file\r\n"
                        "Dim LibVar As Word\r\n"
                        "Proc Bump(X As Word), Word\r\n"
                        "    LibVar = 3333\r\n"                      // 4
                        "    Result = X + 1\r\n"                     // 5
                        "EndProc\r\n");
    const TProgramRun run = Install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout << Read_Text(Change_File_Ext(program, ".mxe"));

    // The paths keep their letters in the assembler file and the listing.
    EXPECT_NE(Read_Text(folder + "Prog.asm").find(".file \"" + program + "\""), std::string::npos);
    const TLineList listing = Read_Lines(folder + "Prog.lst");
    ASSERT_GE(listing.size(), 3u);
    EXPECT_EQ(TLineList(listing.begin(), listing.begin() + 4),
              (TLineList{"[FBLOCKSTART]", "F001 = " + program, "F002 = " + library, "[FBLOCKEND]"}));

    const std::vector<TListedLine> lines = Text_Section_Lines(folder + "Prog.cof");
    ASSERT_FALSE(lines.empty());
    // The start-up code of the library before the program has no line.
    EXPECT_EQ(lines.front().Path, "");
    struct TExpected {
        std::string Path;
        int Line;
        std::string First;   // in the text of the line's first instruction
        size_t Count;        // its instructions (0: any)
    };
    const std::vector<TExpected> expected = {
        {program, 10, "#0x457", 0},          // A = 1111
        {program, 11, "mov.w", 3},           // the macro's three lines
        {program, 12, "", 0},
        {program, 13, "#0x8ae", 0},          // A = 2222
        {library, 4, "#0xd05", 0},           // LibVar = 3333, in the procedure
        {library, 5, "", 0},
    };
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Path + ":" + std::to_string(e.Line));
        std::vector<std::string> texts;
        for (const TListedLine& l : lines)
            if (l.Path == e.Path && l.Line == e.Line)
                texts.push_back(l.Text);
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts.front().find(e.First), std::string::npos) << texts.front();
        if (e.Count != 0) {
            EXPECT_EQ(texts.size(), e.Count);
        }
    }
    // Every line named is one of the two files', each by its own path.
    for (const TListedLine& l : lines)
        EXPECT_TRUE(l.Path.empty() || l.Path == program || l.Path == library) << l.Path;
}

INSTANTIATE_TEST_SUITE_P(ShippedDevices, CofLines, ::testing::Values("24FJ64GA002", "33FJ64MC802", "33EP512MU810"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string("P") + info.param; });

}  // namespace
