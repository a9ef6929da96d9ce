// Whole compiles: Dranik (or Ostra24 alone) on a program in a temporary
// folder, with the stand-in tool chain of the target in the installation.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24.h"

namespace {

const char* const Blink = "' Blink: labels and the end of the program\r\n"
                          "Device 24FJ64GA002\r\n"
                          "Main:\r\n"
                          "Again:\r\n"
                          "End\r\n";

class CompileRun : public ::testing::Test {
protected:
    std::string Work(const std::string& name) const { return Install.Work + name; }
    std::vector<std::string> Work_Files() const { return TCompilerInstall::Folder_Entries(Install.Work); }
    std::vector<std::string> Tmp_Files() const { return TCompilerInstall::Folder_Entries(Install.Tmp); }

    // Runs Dranik on the program; the result file's lines follow the first
    // line on standard output.
    TProgramRun Compile(const std::string& name, const std::string& text)
    {
        const std::string program = Install.Program(name, text);
        TProgramRun run = Install.Dranik({program});
        const TLineList result = Read_Lines(Change_File_Ext(program, ".mxe"));
        std::string echoed;
        for (size_t i = 1; i < result.size(); ++i)
            echoed += result[i] + "\n";
        std::string out = run.Stdout;
        out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
        EXPECT_EQ(out, echoed);
        return run;
    }

    TCompilerInstall Install;
};

// The address of __EOF in the listing's symbol table.
std::string Eof_Address(const TLineList& listing)
{
    for (const std::string& line : listing) {
        const size_t at = line.find(".text:");
        if (at != std::string::npos && line.find(" __eof") != std::string::npos)
            return std::to_string(std::stoul(line.substr(at + 6), nullptr, 16));
    }
    return "(none)";
}

TEST_F(CompileRun, SuccessLeavesTheResultAndTheProductsAndNoWorkFiles)
{
    const TProgramRun run = Compile("blink.bas", Blink);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;

    const TLineList result = Read_Lines(Work("blink.mxe"));
    ASSERT_EQ(result.size(), 3u);
    // Used and possible in one unit: the bytes of program memory below
    // __EOF, 3 in each word of 2 address units.
    const std::string size = std::to_string((std::stoul(Eof_Address(Read_Lines(Work("blink.lst")))) + 1) / 2 * 3);
    const std::string status = result[0];
    EXPECT_EQ(status.substr(0, 12 + size.size() + 1), "24FJ64GA002," + size + ",");
    EXPECT_EQ(status.substr(status.size() - 2), ",4");
    EXPECT_EQ(result[1], "    Program Compiled OK. " + size + " Bytes used from a possible 65274");
    const std::string ram = status.substr(12 + size.size() + 1, status.size() - 2 - (12 + size.size() + 1));
    EXPECT_EQ(result[2], "    " + ram + " Variables used in the 24FJ64GA002 from a possible 8192 (bytes, the stack's 120 "
                         "included)");

    // The assembler file ends with the closing sections; the last statement
    // marked is the Stop that ends the main program, "[1,1]".
    const std::string asmText = Read_Text(Work("blink.asm"));
    // Identifiers have their recorded spelling back; trailing blanks and empty
    // lines are gone.
    const std::string closing = ".def .ef\r\n.VAL .\r\n.scl 101\r\n.LINE 2\r\n.endef\r\n__eof:\r\n"
                                ".def galvex_main_start_\r\n.VAL .\r\n.scl -1\r\n.endef\r\n"
                                ".section __CONFIG2.sec, code\r\n.GLOBAL __CONFIG2\r\n"
                                "__CONFIG2: .pword 0x7fdf\r\n"
                                ".section __CONFIG1.sec, code\r\n.GLOBAL __CONFIG1\r\n"
                                "__CONFIG1: .pword 0x3f7f\r\n"
                                "    .END\r\n";
    ASSERT_GE(asmText.size(), closing.size());
    EXPECT_EQ(asmText.substr(asmText.size() - closing.size()), closing);

    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"blink.asm", "blink.bas", "blink.cof", "blink.hex",
                                                      "blink.lst", "blink.mxe"}));
    EXPECT_EQ(Tmp_Files(), std::vector<std::string>{});
}

// The assembler file that Dranik and Ostra24 leave runs on the target: the
// constants assigned to Byte, Word and Dword variables are read back.
// Editors on other systems start a UTF-8 file with a byte-order mark: the
// program and its include files at every depth compile as without it, an
// Include right behind the mark included.
TEST_F(CompileRun, CompiledProgramRunsToItsEndWithTheAssignedValues)
{
    const std::string mark = "\xEF\xBB\xBF";
    Write_Text(Work("vars.inc"), mark + "Dim ByteVar As Byte\r\nInclude \"more.inc\"\r\n");
    Write_Text(Work("more.inc"), mark + "Include \"last.inc\"\r\nDim WordVar As Word\r\n");
    Write_Text(Work("last.inc"), mark + "Dim DwordVar As Dword\r\n");
    struct TCase {
        const char* File;
        std::string Head; // the Device line and the declarations of the three variables
    };
    const TCase cases[] = {
        {"values.bas", "Device 24FJ64GA002\r\nDim ByteVar As Byte\r\nDim WordVar As Word\r\nDim DwordVar As Dword\r\n"},
        {"marked.bas", mark + "Device 24FJ64GA002\r\nInclude \"vars.inc\"\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        const TProgramRun run = Compile(c.File, c.Head + "Dim Other As Byte\r\n"
                                                         "ByteVar = 200\r\nWordVar = 51234\r\nDwordVar = 3000000001\r\n"
                                                         "Other = 7\r\nWordVar = WordVar + Other\r\nEnd\r\n");
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr << run.Stdout;

        sim24::Machine machine;
        ASSERT_NO_THROW(machine.load_file(Work(Change_File_Ext(c.File, ".asm"))));
        machine.run(1'000'000);
        ASSERT_EQ(machine.result().reason, sim24::Stop::EndLoop) << machine.result().report();
        EXPECT_EQ(machine.byte("bytevar"), 200);
        EXPECT_EQ(machine.word("wordvar"), 51241);
        EXPECT_EQ(machine.dword("dwordvar"), 3000000001u);
        EXPECT_EQ(machine.byte("other"), 7);
    }
}

// A run that fails before the compiler reports (a device name written
// wrong, say) leaves no hex or COFF file of an earlier compile that a
// programmer could load as its product; the listing and the assembler file
// stay, as the outputs that no programmer loads.
TEST_F(CompileRun, ARunThatFailsInTheLoaderLeavesNoHexOrCofOfAnEarlierCompile)
{
    ASSERT_EQ(Compile("prog.bas", Blink).ExitCode, 0);
    const std::string listing = Read_Text(Work("prog.lst"));
    const TProgramRun run = Compile("prog.bas", "Device 24FJ64GA0002\r\nMain:\r\nEnd\r\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(Work("prog.mxe"))[0], "ERROR");
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"prog.asm", "prog.bas", "prog.lst", "prog.mxe"}));
    EXPECT_EQ(Read_Text(Work("prog.lst")), listing);
}

TEST_F(CompileRun, FailedToolStepsGiveTheirResultFiles)
{
    const std::string tools = Install.Inst + "bin/bin/bin/";
    struct TCase {
        const char* Name;
        std::string Variable;       // a stand-in switch and the text of its file
        std::string Text;
        std::string Missing;        // a file of the installation taken away
        TLineList Result;
        std::string Message;        // on standard error
        std::vector<std::string> Files;
        std::string Script = "";    // put in the place of the file taken away
    };
    const std::vector<TCase> cases = {
        {"assembler error", "OSTRA_STANDIN_AS_FAIL", "a.s: Assembler messages:\na.s:57: Error: some text\n", "",
         {"Assembler Errors", "Assembler Error at Line [57]  some text", "Hex file not Created"}, "",
         {"prog.asm", "prog.bas", "prog.mxe"}},
        {"linker error", "OSTRA_STANDIN_LD_FAIL", "A.S:3: undefined reference to `start'\n", "",
         {"Assembler Errors", "Linker Error \"A.S:3: undefined reference to `start'\"", "Hex file not Created"}, "",
         {"prog.asm", "prog.bas", "prog.lst", "prog.mxe"}},
        {"hex converter error", "OSTRA_STANDIN_BIN2HEX_FAIL", "broken\n", "",
         {"Assembler Errors", "Unknown Obj to Hex converter error. Re-compiling may correct the error!",
          "coff-bin2hex ended with exit code 1, its last lines:", "    broken", "Hex file not Created"},
         "", {"prog.asm", "prog.bas", "prog.cof", "prog.lst", "prog.map", "prog.mxe"}},
        {"hex converter without hex file", "OSTRA_STANDIN_BIN2HEX_NOHEX", "", "",
         {"Assembler Errors", "Unknown Obj to Hex converter error. Re-compiling may correct the error!",
          "coff-bin2hex ended with exit code 0 and printed no message", "Hex file not Created"},
         "", {"prog.asm", "prog.bas", "prog.cof", "prog.lst", "prog.map", "prog.mxe"}},
        {"missing assembler", "", "", "bin/bin/bin/coff-as", {"Assembler Errors", "Hex file not Created"},
         "Ostra24: Unable to Find coff-as Make sure it's located in the " + tools + " folder\n",
         {"prog.asm", "prog.bas", "prog.mxe"}},
        {"missing linker script", "", "", "gld/p24FJ64GA002.gld", {"Assembler Errors", "Hex file not Created"},
         "Ostra24: Cannot find the linker script for device 24FJ64GA002 Make sure it is in the compiler's gld "
         "folder\n",
         {"prog.asm", "prog.bas", "prog.mxe"}},
        {"missing Velbrin", "", "", "includes/Velbrin", {"ERROR", "COFF Failure. No COF File produced"},
         "Ostra24: Unable to Find Velbrin Make sure it's located in the " + Install.Inst + "includes/ folder\n",
         // No COFF file, and no hex file that looks like a product of the compile.
         {"prog.asm", "prog.bas", "prog.lst", "prog.mxe"}},
        {"Velbrin that crashes", "", "", "includes/Velbrin",
         {"ERROR", "COFF Failure. No COF File produced",
          "Velbrin was ended by signal 11 (SIGSEGV, Segmentation fault) and printed no message"},
         "", {"prog.asm", "prog.bas", "prog.lst", "prog.mxe"}, "#!/bin/sh\nkill -SEGV $$\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The outputs of an earlier good compile must not survive a failed one.
        ASSERT_EQ(Compile("prog.bas", Blink).ExitCode, 0);
        Install.Environment.clear();
        if (!c.Variable.empty()) {
            const std::string file = Install.Root + "fail.txt";
            Write_Text(file, c.Text);
            Install.Environment[c.Variable] = c.Text.empty() ? "1" : file;
        }
        const std::string saved = Install.Root + "saved";
        if (!c.Missing.empty()) {
            ASSERT_TRUE(Copy_File(Install.Inst + c.Missing, saved));
            Delete_File(Install.Inst + c.Missing);
            if (!c.Script.empty())
                Write_Script(Install.Inst + c.Missing, c.Script);
        }
        const TProgramRun run = Compile("prog.bas", Blink);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(Read_Lines(Work("prog.mxe")), c.Result);
        if (!c.Message.empty()) {
            EXPECT_NE(run.Stderr.find(c.Message), std::string::npos) << run.Stderr;
        }
        EXPECT_EQ(Work_Files(), c.Files);
        EXPECT_EQ(Tmp_Files(), std::vector<std::string>{});
        if (!c.Missing.empty()) {
            ASSERT_TRUE(Copy_File(saved, Install.Inst + c.Missing));
        }
        Install.Environment.clear();
        for (const std::string& name : Work_Files())
            Delete_File(Work(name));
    }
}

// Ctrl-C or SIGTERM during the tool chain (here while the assembler step
// waits after its run): the chain stops before its next step, the result
// says the compile was cancelled, and no product of the steps remains.
TEST_F(CompileRun, ACancelStopsTheToolChainBeforeItsNextStep)
{
    const std::string program = Install.Program("prog.bas", Blink);
    const pid_t pid = Install.Start("Dranik", {program});
    for (int waited = 0; waited < 20000 && Read_Text(Install.Log).find("coff-as") == std::string::npos; waited += 10)
        usleep(10000);
    ASSERT_NE(Read_Text(Install.Log).find("coff-as"), std::string::npos) << "the assembler never ran";
    kill(pid, SIGTERM);
    const TProgramRun run = Install.Finish(pid);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(Work("prog.mxe")), (TLineList{"ERROR", "    Compilation Cancelled!"}));
    ASSERT_EQ(Install.Tool_Runs().size(), 1u);
    EXPECT_EQ(Install.Tool_Runs()[0][0], "coff-as");
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"prog.asm", "prog.bas", "prog.mxe"}));
    EXPECT_EQ(Tmp_Files(), std::vector<std::string>{});
}

// A disk that takes no more (here: no file may grow beyond 8 KB, which the
// assembler file of the smallest program passes): the compile ends at the
// file it could not write, names it with the cause, and leaves no part of it.
TEST_F(CompileRun, AFileTheDiskCannotTakeEndsTheCompileWithItsCause)
{
    const std::string program = Install.Program("prog.bas", Blink);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const pid_t pid = Install.Start("Dranik", {program});
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    const TProgramRun run = Install.Finish(pid);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(Work("prog.mxe")),
              (TLineList{"Assembler Errors", "Cannot write " + Work("prog.asm") + ": File too large",
                         "Hex file not Created"}));
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"prog.bas", "prog.mxe"}));
}

// A linker that cannot place the code: after its own lines, the program's
// size and the device's program memory in bytes (3 bytes for every 2
// address units of the listing).
TEST_F(CompileRun, ALinkerWithoutRoomForTheCodeGetsTheSizesInBytes)
{
    const std::string file = Install.Root + "fail.txt";
    const std::string linker = "a.o: Link Error: Could not allocate section .text, size = 45416 PC units, attributes = code\n"
                               "Link Error: Could not allocate program memory\n";
    Write_Text(file, linker);
    Install.Environment["OSTRA_STANDIN_LD_FAIL"] = file;
    const TProgramRun run = Compile("prog.bas", Blink);
    Install.Environment.clear();
    EXPECT_EQ(run.ExitCode, 1);
    const unsigned long units = std::stoul(Eof_Address(Read_Lines(Work("prog.lst"))));
    EXPECT_EQ(Read_Lines(Work("prog.mxe")),
              (TLineList{"Assembler Errors",
                         "Linker Error \"a.o: Link Error: Could not allocate section .text, size = 45416 PC units, "
                         "attributes = code\"",
                         "Linker Error \"Link Error: Could not allocate program memory\"",
                         "The program needs " + std::to_string((units + 1) / 2 * 3) +
                             " bytes of program memory and the 24FJ64GA002 has 65274",
                         "Hex file not Created"}));
    // Another linker failure says nothing of sizes.
    Write_Text(file, "A.S:3: undefined reference to `start'\n");
    Install.Environment["OSTRA_STANDIN_LD_FAIL"] = file;
    Compile("prog.bas", Blink);
    Install.Environment.clear();
    EXPECT_EQ(Read_Lines(Work("prog.mxe")).size(), 3u);
}

TEST_F(CompileRun, ProgramsThatCannotBeCompiled)
{
    struct TCase {
        const char* Name;
        std::string File;
        std::string Text;
        TLineList Result;
    };
    Delete_File(Install.Inst + "includes/qdi/P33FJ64MC802.qdi");
    const std::vector<TCase> cases = {
        {"device file missing", "prog.bas", "Device 33FJ64MC802\r\nEnd\r\n",
         {"ERROR", "Error at Line [1]\tIn file [" + Work("prog.bas") + "]\t*** Unrecognised microcontroller type "
                   "33FJ64MC802: cannot find its corresponding .QDI file " + Install.Inst +
                   "includes/qdi/P33FJ64MC802.qdi! ***"}},
        {"wrong file type", "prog.txt", Blink, {"ERROR", "Incorrect file type for compiler"}},
        {"no Device line", "prog.bas", "Main:\r\nEnd\r\n",
         {"ERROR", "No Device line found in the program " + Work("prog.bas") +
                       ", so no compiler for its device was chosen"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TProgramRun run = Compile(c.File, c.Text);
        EXPECT_EQ(run.ExitCode, 1);
        const TLineList result = Read_Lines(Change_File_Ext(Work(c.File), ".mxe"));
        EXPECT_EQ(TLineList(result.begin(), result.begin() + std::min<size_t>(result.size(), 2)), c.Result);
        for (const std::string& name : Work_Files())
            Delete_File(Work(name));
    }
}

TEST_F(CompileRun, ErrorsInTheProgramLeaveNoAssemblerFile)
{
    const TProgramRun run = Compile("prog.bas", "Device 24FJ64GA002\r\nMain:\r\nNext\r\nEnd\r\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(Work("prog.mxe")),
              (TLineList{"ERROR", "Error at Line [3]\tIn file [" + Work("prog.bas") +
                                      "]\t*** Misplaced or Incorrect 'NEXT'. Also check its corresponding FOR Command! ***"}));
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"prog.bas", "prog.mxe"}));
}

TEST_F(CompileRun, CompilerAloneRefusesWhatItCannotCompile)
{
    // A merged program of one file, as the loader writes it.
    const std::string merged = "[1,0]_TQ_FRF S 1," + Work("prog.bas") + "\r\n[1,0]Device 24FJ64GA002\r\n[1,1]End\r\n" +
                               "[1,1]_TQ_FRF E 1," + Work("prog.bas") + "\r\n";
    struct TCase {
        const char* Name;
        std::vector<std::string> Args;
        bool ResultWritten;
        TLineList Result;
    };
    const std::string includes = "-I" + Install.Inst + "includes/";
    const std::vector<TCase> cases = {
        {"no device file", {Work("prog.bin"), includes, "-P33EP999XY"}, true,
         {"ERROR", "    'Unable to read the device file " + Install.Inst + "includes/qdi/P33EP999XY.qdi.!"}},
        {"device name with a path in it", {Work("prog.bin"), includes, "-P../../x"}, true,
         {"ERROR", "Invalid device name"}},
        {"device name too long", {Work("prog.bin"), includes, "-P24FJ64GA002X12345678901"}, true,
         {"ERROR", "Invalid device name"}},
        {"no merged program", {Work("prog.bas"), includes, "-P24FJ64GA002"}, false, {}},
        {"no arguments", {}, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write_Text(Work("prog.bin"), merged);
        Write_Text(Work("prog.bas"), "End\r\n");
        const TProgramRun run = Install.Ostra24(c.Args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Stdout, "");
        EXPECT_EQ(File_Exists(Work("prog.mxe")), c.ResultWritten);
        EXPECT_EQ(Read_Lines(Work("prog.mxe")), c.Result);
        for (const std::string& name : Work_Files())
            Delete_File(Work(name));
    }

    // The same merged program with a device that is installed compiles, with
    // the program's file name and the folders taken as given.
    Write_Text(Work("prog.bin"), merged);
    Write_Text(Work("prog.bas"), "End\r\n");
    Write_Text(Work("prog.fil"), "\tLIST\r\n");
    const TProgramRun run = Install.Ostra24({"-Z", "-i/nowhere/", Work("prog.bin"), includes, "-A/x/", "-P 24fj64ga002"});
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(Read_Lines(Work("prog.mxe")).size(), 3u);
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"prog.asm", "prog.bas", "prog.cof", "prog.hex", "prog.lst",
                                                      "prog.mxe"}));
}

// Started without its merged program, or asked with --help, the compiler
// says how it is used, on stderr, and touches nothing.
TEST_F(CompileRun, TheCompilerShowsItsUsage)
{
    const struct {
        std::vector<std::string> Args;
        int ExitCode;
    } cases[] = {{{}, 1}, {{"-h"}, 1}, {{"-P24FJ64GA002", "-Z"}, 1}, {{"--help"}, 0}, {{Work("prog.bin"), "--help"}, 0}};
    for (const auto& c : cases) {
        const TProgramRun run = Install.Ostra24(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(run.Stdout, "");
        const std::string usage = "usage: Ostra24 MERGED_PROGRAM.bin -PDEVICE [-IINCLUDES_FOLDER]\n";
        if (c.ExitCode == 1) {
            EXPECT_EQ(run.Stderr, usage);
        } else {
            // Asked for, the usage line is followed by what each option does.
            EXPECT_EQ(run.Stderr.rfind(usage, 0), 0u) << run.Stderr;
            for (const char* option : {"\n  MERGED_PROGRAM.bin  ", "\n  -PDEVICE  ", "\n  -IINCLUDES_FOLDER  ",
                                       "\n  -A, -H, -Z, -F  ", "\n  --help  "})
                EXPECT_NE(run.Stderr.find(option), std::string::npos) << option;
        }
        EXPECT_TRUE(Work_Files().empty());
    }
}

TEST_F(CompileRun, InterruptDuringAToolEndsWithTheCancelReport)
{
    const std::string tool = Install.Inst + "bin/bin/bin/coff-as";
    const std::string real = Install.Inst + "bin/bin/bin/real-coff-as";
    ASSERT_TRUE(Copy_File(tool, real));
    struct TCase {
        const char* Name;
        const char* Script;     // the assembler's part: Ctrl-C reaches the compiler while it runs
    };
    const std::vector<TCase> cases = {
        // Only the compiler is interrupted; the tool ends normally.
        {"tool goes on", "kill -INT $PPID\nexec \"$(dirname \"$0\")/real-coff-as\" \"$@\"\n"},
        // The whole group is interrupted, as Ctrl-C on a terminal does.
        {"tool ended too", "kill -INT $PPID\nkill -INT $$\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write_Script(tool, std::string("#!/bin/sh\n") + c.Script);
        const TProgramRun run = Compile("prog.bas", Blink);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(Read_Lines(Work("prog.mxe")), (TLineList{"ERROR", "    Compilation Cancelled!"}));
        EXPECT_EQ(Tmp_Files(), std::vector<std::string>{});
        for (const std::string& name : Work_Files())
            Delete_File(Work(name));
    }
}

} // namespace

namespace {

// The status-register bits are assembler equates of every program ("RA=4",
// "OV=2", ...): a variable of such a name meets the compiler's reserved-name
// error at its Dim line, never the assembler's "already defined".
TEST_F(CompileRun, VariablesNamedAsStatusBitsAreRefusedAtTheirDimLine)
{
    struct TCase {
        const char* Device;
        std::vector<std::string> Names;
    };
    const std::vector<TCase> cases = {
        {"24FJ64GA002", {"Ra", "Dc", "Ov", "Ipl0"}},
        {"33FJ64MC802", {"Ra", "Da", "Ov"}},
        {"33EP512MU810", {"Da", "Sab", "Ipl2"}},
    };
    for (const TCase& c : cases) {
        for (const std::string& name : c.Names) {
            SCOPED_TRACE(std::string(c.Device) + " " + name);
            const TProgramRun run = Compile("bits.bas", std::string("Device ") + c.Device + "\r\nDim " + name +
                                                            " As Byte\r\n" + name + " = 1\r\nEnd\r\n");
            EXPECT_EQ(run.ExitCode, 1);
            const TLineList result = Read_Lines(Work("bits.mxe"));
            ASSERT_GE(result.size(), 2u);
            EXPECT_EQ(result[0], "ERROR");
            EXPECT_NE(result[1].find("Error at Line [2]"), std::string::npos) << result[1];
        }
    }
    // A label of such a name likewise; the name read as a value is unknown,
    // as before.
    TProgramRun run = Compile("bits.bas", "Device 24FJ64GA002\r\nOv:\r\nEnd\r\n");
    EXPECT_EQ(run.ExitCode, 1);
    TLineList result = Read_Lines(Work("bits.mxe"));
    ASSERT_GE(result.size(), 2u);
    EXPECT_NE(result[1].find("Duplicate label and variable name found 'Ov'"), std::string::npos) << result[1];
    run = Compile("bits.bas", "Device 24FJ64GA002\r\nDim X As Byte\r\nX = Ov\r\nEnd\r\n");
    EXPECT_EQ(run.ExitCode, 1);
    result = Read_Lines(Work("bits.mxe"));
    ASSERT_GE(result.size(), 2u);
    EXPECT_NE(result[1].find("Item ' OV ' not found!"), std::string::npos) << result[1];
}

// A variable whose further byte name is a device register's name: the
// Dword PC at $900 took the registers PCH and PCHH as its bytes, so its
// store wrote a word to the odd address of PCHH and the assembler refused
// the program. It is refused at its Dim line instead, before any tool runs.
TEST_F(CompileRun, AVariableWhoseByteNameIsARegisterIsRefusedAtItsDimLine)
{
    const TProgramRun run =
        Compile("pc.bas", "Device 24FJ64GA002\r\nDim PC As Dword At $900\r\nPC = 70000\r\nEnd\r\n");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(Read_Lines(Work("pc.mxe")),
              (TLineList{"ERROR", "Error at Line [2]\tIn file [" + Work("pc.bas") +
                                      "]\t*** Duplicate Variable 'PCH' : the 24FJ64GA002 has a register of this name; choose another name! ***"}));
    EXPECT_EQ(Work_Files(), (std::vector<std::string>{"pc.bas", "pc.mxe"}));
    EXPECT_EQ(Install.Tool_Runs(), std::vector<std::vector<std::string>>{});
}

// Every error names the file and line where it stands: in any of more than
// 256 include files, on the first line of the program or of an include file,
// in a folder whose name holds a tab or a closing bracket, and at the block
// that nests one level too deep.
TEST_F(CompileRun, ErrorsNameTheirOwnFileAndLine)
{
    const std::string longLine = "' " + std::string(1000, 'x');
    std::string program = "Device 24FJ64GA002\r\nDim A as Word\r\n";
    for (int i = 1; i <= 300; ++i) {
        program += "Include \"f" + std::to_string(i) + ".inc\"\r\n";
        Write_Text(Work("f" + std::to_string(i) + ".inc"),
                   i == 150 || i == 300 ? "A = 1\r\nA =\r\n" : "A = " + std::to_string(i) + "\r\n");
    }
    Compile("prog.bas", program);
    EXPECT_EQ(Read_Lines(Work("prog.mxe")),
              (TLineList{"ERROR", "Error at Line [2]\tIn file [" + Work("f150.inc") + "]\t*** Item is Missing! ***",
                         "Error at Line [2]\tIn file [" + Work("f300.inc") + "]\t*** Item is Missing! ***"}));

    struct TCase {
        const char* Name;
        std::string Folder;    // below the work folder, "" for none
        std::string Program;
        std::string Include;   // the text of inc.inc beside the program
        std::string Message;   // the error line; FILE stands for the path of inc.inc, PROG for the program's
    };
    std::string deep;
    for (int i = 0; i < 101; ++i)
        deep += "If A = 1 Then\r\n";
    deep += "A = 2\r\n";
    for (int i = 0; i < 101; ++i)
        deep += "EndIf\r\n";
    const std::vector<TCase> cases = {
        {"a line too long first in the program", "", longLine + "\r\nDevice 24FJ64GA002\r\n", "",
         "Error at Line [1]\tIn file [PROG]\t*** Line longer than 999 characters! ***"},
        {"a line too long first in an include file", "",
         "Device 24FJ64GA002\r\nInclude \"inc.inc\"\r\nEnd\r\n", longLine + "\r\n",
         "Error at Line [1]\tIn file [FILE]\t*** Line longer than 999 characters! ***"},
        {"a folder name with a tab and a bracket", "t\tab]x/",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\n", "A = 1\r\nA =\r\n",
         "Error at Line [2]\tIn file [FILE]\t*** Item is Missing! ***"},
        {"blocks nested one level too deep", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n", deep,
         "Error at Line [101]\tIn file [FILE]\t*** Blocks are nested more than 100 deep! ***"},
        // An underscore ending the last line of a file continues on no line
        // of another file, nor on the procedures placed after the program.
        {"a continuation at the end of an include file", "",
         "Device 24FJ64GA002\r\nInclude \"inc.inc\"\r\nDim R As Word\r\nR = 2\r\n",
         "Dim Q As Word\r\nQ = 1 + _\r\n", "Error at Line [2]\tIn file [FILE]\t*** Item ' _ ' not found! ***"},
        // The loader merges an Include that begins its line only: one after
        // a colon or a label is refused at its place, not dropped.
        {"an Include after a colon", "",
         "Device 24FJ64GA002\r\nDim Qa As Byte\r\nDim Qb As Byte\r\nQa = 1 : Include \"inc.inc\"\r\n", "Qb = 5\r\n",
         "Error at Line [4]\tIn file [PROG]\t*** Include \"inc.inc\" must begin its line: no file is merged after a "
         "label or a colon! ***"},
        {"an Include after a label", "",
         "Device 24FJ64GA002\r\nDim Qb As Byte\r\nGoto Here\r\nHere: Include \"inc.inc\"\r\n", "Qb = 5\r\n",
         "Error at Line [4]\tIn file [PROG]\t*** Include \"inc.inc\" must begin its line: no file is merged after a "
         "label or a colon! ***"},
        // A block left open in an include file runs on into the program;
        // its report names the file and line where it opened.
        {"an #IfSym left open in an include file", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n", "A = 1\r\n#IfSym Nope\r\nA = 2\r\n",
         "Error at Line [2]\tIn file [FILE]\t*** #IfSym without #EndIfSym! ***"},
        {"an #IfNSym left open in an include file", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n", "A = 1\r\n\r\n#IfNSym A\r\n",
         "Error at Line [3]\tIn file [FILE]\t*** #IfnSym without #EndIfSym! ***"},
        {"an #IfMacro left open in an include file", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n",
         "Mq Macro\r\nEndm\r\n#IfMacro Mq\r\nA = 2\r\n", "Error at Line [3]\tIn file [FILE]\t*** #IfMacro without #EndIfMacro! ***"},
        {"a Macro left open in an include file", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n", "A = 1\r\nMq Macro\r\nA = 2\r\n",
         "Error at Line [2]\tIn file [FILE]\t*** ] Macro without Endm! ***"},
        {"an Asm block left open in an include file", "",
         "Device 24FJ64GA002\r\nDim A as Byte\r\nInclude \"inc.inc\"\r\nA = 3\r\n", "A = 1\r\nAsm\r\n    nop\r\n",
         "Error at Line [2]\tIn file [FILE]\t*** Asm without EndAsm! ***"},
        {"a continuation at the end of the program", "",
         "Device 24FJ64GA002\r\nDim R As Word\r\nProc Pq()\r\n  R = 7\r\nEndProc\r\nR = R + _\r\n", "",
         "Error at Line [6]\tIn file [PROG]\t*** Item ' _ ' not found! ***"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Folder.empty()) {
            ASSERT_EQ(mkdir(Work(c.Folder).c_str(), 0755), 0);
        }
        Write_Text(Work(c.Folder + "inc.inc"), c.Include);
        const TProgramRun run = Compile(c.Folder + "prog.bas", c.Program);
        EXPECT_EQ(run.ExitCode, 1);
        std::string message = c.Message;
        const size_t at = message.find("[FILE]") != std::string::npos ? message.find("[FILE]") : message.find("[PROG]");
        message.replace(at + 1, 4, Work(c.Folder + (message.compare(at, 6, "[FILE]") == 0 ? "inc.inc" : "prog.bas")));
        EXPECT_EQ(Read_Lines(Work(c.Folder + "prog.mxe")), (TLineList{"ERROR", message}));
    }
}

// A folder of the result file's name: the compiler says which file it could
// not write and why, and the exit code tells the failure.
TEST_F(CompileRun, TheCompilerNamesAResultFileItCannotWrite)
{
    Write_Text(Work("prog.bin"), "[1,0]_TQ_FRF S 1," + Work("prog.bas") + "\r\n[1,0]Device 24FJ64GA002\r\n[1,1]End\r\n" +
                                     "[1,1]_TQ_FRF E 1," + Work("prog.bas") + "\r\n");
    ASSERT_EQ(mkdir(Work("prog.mxe").c_str(), 0755), 0);
    const TProgramRun run = Install.Ostra24({Work("prog.bin"), "-I" + Install.Inst + "includes/", "-P24FJ64GA002"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find("Ostra24: cannot write the result file " + Work("prog.mxe") + ": Is a directory"),
              std::string::npos)
        << run.Stderr;
}

}  // namespace
