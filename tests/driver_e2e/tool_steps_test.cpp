// The tool steps in the compiler's own process, on an assembler file written
// by the test: the arguments the tools get, the entries made from their
// failures, the files they leave next to the program and in the work folder,
// the code size read from the listing and the result file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/driver/result_file.h"
#include "compiler/driver/toolchain_steps.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/ram_arrangement.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tests/driver_e2e/compiler_install.h"

namespace {

const char* const StandinVariables[] = {"OSTRA_STANDIN_AS_FAIL", "OSTRA_STANDIN_LD_FAIL", "OSTRA_STANDIN_BIN2HEX_FAIL",
                                        "OSTRA_STANDIN_BIN2HEX_NOHEX", "OSTRA_STANDIN_BIN2HEX_CUT", "OSTRA_STANDIN_LOG",
                                        "TMPDIR"};

const char* const SmallProgram = "    .text\n"
                                 "main:\n"
                                 "    mov.w #1,w0\n"
                                 "    bra main\n"
                                 "__EOF:\n"
                                 "    .end\n";

class ToolSteps : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : StandinVariables)
            unsetenv(name);
        setenv("OSTRA_STANDIN_LOG", Install.Log.c_str(), 1);
        setenv("TMPDIR", Install.Tmp.c_str(), 1);
        Set_Program_Name("Ostra24");
        Create_Global_Lists();
        ExeDir = Install.Inst;
        IncludesDir = Install.Inst + "includes/";
        DeviceName = "24FJ64GA002";
        ProgramFileName = Install.Work + "prog.bas";
        AsmFileName = Install.Work + "prog.asm";
        ResultFileName = Install.Work + "prog.mxe";
        ErrorCount = 0;
        WarningsIssued = false;
        CompileCancelled = false;
        HexNotCreated = false;
        CompileFailed = false;
        CodeSize = 0;
        RamUsed = 0;
        Write_Text(AsmFileName, SmallProgram);
    }

    void TearDown() override
    {
        Remove_Tool_Work_Folder();
        for (const char* name : StandinVariables)
            unsetenv(name);
    }

    // Runs a step with its messages (stderr) captured.
    bool Step(bool (*step)())
    {
        testing::internal::CaptureStderr();
        const bool result = step();
        Messages = testing::internal::GetCapturedStderr();
        return result;
    }

    std::string Work(const std::string& name) const { return Install.Work + name; }
    std::vector<std::string> Work_Folder_Files() const
    {
        return TCompilerInstall::Folder_Entries(Tool_Work_Folder());
    }

    TCompilerInstall Install;
    std::string Messages;
};

TEST_F(ToolSteps, ChainGivesTheToolsTheirArgumentsAndLeavesTheProductsNextToTheProgram)
{
    ASSERT_TRUE(Step(Run_Assembler)) << Messages;
    ASSERT_TRUE(Step(Run_Linker)) << Messages;
    ASSERT_TRUE(Step(Run_Hex_Converter)) << Messages;
    EXPECT_EQ(Messages, "");
    EXPECT_TRUE(ToolchainErrorLines.empty());

    const std::string folder = Tool_Work_Folder();
    ASSERT_EQ(folder.rfind(Install.Tmp, 0), 0u) << folder;
    const std::string dir = folder.substr(0, folder.size() - 1);
    const std::vector<std::vector<std::string>> expected = {
        {"coff-as", dir, "-p24FJ64GA002", "a.s", "-acmlns", "--listing-lhs-width", "5", "-a=a.lst", "--relax",
         "--no-warn", "-oa.o"},
        {"coff-ld", dir, "-p24FJ64GA002", "--force-link", "--no-isr", "--no-keep-memory", "--no-smart-io",
         "--no-check-sections", "--no-warn-mismatch", "--no-handles", "--strip-debug", "-oa.cof", "--cref", "-Map",
         "a.map", "a.o", "--script", "p24FJ64GA002.gld"},
        {"coff-bin2hex", dir, "a.cof"},
    };
    EXPECT_EQ(Install.Tool_Runs(), expected);

    for (const char* ext : {".lst", ".map", ".cof", ".hex"})
        EXPECT_TRUE(File_Exists(Work(std::string("prog") + ext))) << ext;
    EXPECT_EQ(Work_Folder_Files(), std::vector<std::string>{});

    // The code size is the program memory below the address of __EOF in
    // the listing's symbol table, in bytes (3 in each word of 2 units).
    EXPECT_TRUE(Read_Code_Size());
    EXPECT_EQ(CodeSize, 6u);
    Remove_Tool_Work_Folder();
    EXPECT_FALSE(Folder_Exists(folder));
}

TEST_F(ToolSteps, AssemblerFailureLinesBecomeEntries)
{
    Write_Text(Install.Root + "as-fail.txt", "a.s: Assembler messages:\n"
                                             "a.s:57: Error: some text\n"
                                             "a.s:9: error: bad\n"
                                             "a.s:12: Error: first: Error: second\n"
                                             "coff-as: Fatal: cannot open\n"
                                             "a.s:3: Warning: ignored\n");
    setenv("OSTRA_STANDIN_AS_FAIL", (Install.Root + "as-fail.txt").c_str(), 1);
    EXPECT_FALSE(Step(Run_Assembler));
    const TLineList expected = {
        "Assembler Error at Line [57]  some text",
        "Assembler Error at Line [9: error: bad",
        "Assembler Error at Line [12]  first]  second",
        "Fatal Assembler Error \"coff-as: Fatal: cannot open\"",
    };
    EXPECT_EQ(ToolchainErrorLines, expected);

    // An object file that the assembler cannot close for the count of its
    // relocations: the fatal line, then its cause.
    Write_Text(Install.Root + "as-fail.txt", "coff-as: a.o: .text: reloc overflow: 0x109a2 > 0xffff\n"
                                             "a.o: File truncated\n"
                                             "a.s: Assembler messages:\n"
                                             "a.s:104252: FATAL: can't close a.o\n");
    EXPECT_FALSE(Step(Run_Assembler));
    EXPECT_EQ(ToolchainErrorLines,
              (TLineList{"Fatal Assembler Error \"a.s:104252: FATAL: can't close a.o\"",
                         "Fatal Assembler Error: the program's code holds 68002 references that the linker fills in "
                         "(variables, labels, routines), more than the 65535 that the assembler's object file can count "
                         "in one section: the program is too large for the assembler"}));
}

// A tool that fails without a line that makes an entry of its own (a device
// database it cannot open, say) is named with how it ended and its last
// lines, so that the result says why; an entry made from its lines stays the
// only word, as above.
TEST_F(ToolSteps, AFailedToolWithoutEntriesShowsItsLastLines)
{
    const std::string text = Install.Root + "fail.txt";
    struct TCase {
        const char* Name;
        const char* Variable; // the stand-in's failure switch
        std::string Output;   // what the tool prints
        bool (*Run)();
        TLineList Entries;
    };
    const std::vector<TCase> cases = {
        {"assembler without error lines", "OSTRA_STANDIN_AS_FAIL",
         "Could not open resource file: /x/bin/bin/c30_device.info\nUnknown processor 24FJ64GA002.\n", Run_Assembler,
         {"coff-as ended with exit code 1, its last lines:",
          "    Could not open resource file: /x/bin/bin/c30_device.info", "    Unknown processor 24FJ64GA002."}},
        {"the last five lines that hold text", "OSTRA_STANDIN_AS_FAIL", "1\n2\n3\n4\n\n5\n6\n7\n\n", Run_Assembler,
         {"coff-as ended with exit code 1, its last lines:", "    3", "    4", "    5", "    6", "    7"}},
        {"assembler that prints nothing", "OSTRA_STANDIN_AS_FAIL", "", Run_Assembler,
         {"coff-as ended with exit code 1 and printed no message"}},
        {"linker lines that are all passed over", "OSTRA_STANDIN_LD_FAIL", "CRT0_STARTUP missing\n", Run_Linker,
         {"coff-ld ended with exit code 1, its last lines:", "    CRT0_STARTUP missing"}},
        {"hex converter, whose lines make no entry", "OSTRA_STANDIN_BIN2HEX_FAIL", "cannot read a.cof\n",
         Run_Hex_Converter,
         {"Unknown Obj to Hex converter error. Re-compiling may correct the error!",
          "coff-bin2hex ended with exit code 1, its last lines:", "    cannot read a.cof"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Run != Run_Assembler) {
            ASSERT_TRUE(Step(Run_Assembler));
        }
        if (c.Run == Run_Hex_Converter) {
            ASSERT_TRUE(Step(Run_Linker));
        }
        Write_Text(text, c.Output);
        setenv(c.Variable, text.c_str(), 1);
        ToolchainErrorLines.clear();
        EXPECT_FALSE(Step(c.Run));
        EXPECT_EQ(ToolchainErrorLines, c.Entries);
        EXPECT_EQ(Messages, "");
        unsetenv(c.Variable);

        // The result file carries them between its two fixed lines.
        HexNotCreated = true;
        Write_Toolchain_Errors();
        TLineList expected = c.Entries;
        expected.insert(expected.begin(), "Assembler Errors");
        expected.push_back("Hex file not Created");
        EXPECT_EQ(Read_Lines(ResultFileName), expected);
        Remove_Tool_Work_Folder();
    }
}

TEST_F(ToolSteps, LinkerFailureLinesBecomeEntriesAndWhatItLeftIsCopied)
{
    ASSERT_TRUE(Step(Run_Assembler));
    Write_Text(Install.Root + "ld-fail.txt", "coff-ld: warning in $AUTOLINE$\n"
                                             "c:\\x\\A.S:12: undefined reference to `foo'\n"
                                             "\n"
                                             "  \t\n"
                                             "CRT0_STARTUP missing\n"
                                             "link failed\n");
    setenv("OSTRA_STANDIN_LD_FAIL", (Install.Root + "ld-fail.txt").c_str(), 1);
    EXPECT_FALSE(Step(Run_Linker));
    const TLineList expected = {
        "Linker Error \"A.S:12: undefined reference to `foo'\"",
        "Linker Error \"link failed\"",
    };
    EXPECT_EQ(ToolchainErrorLines, expected);
    // The assembler's listing reaches the program; the linker wrote nothing.
    EXPECT_TRUE(File_Exists(Work("prog.lst")));
    EXPECT_FALSE(File_Exists(Work("prog.map")));
    EXPECT_FALSE(File_Exists(Work("prog.cof")));
    EXPECT_EQ(Work_Folder_Files(), std::vector<std::string>{});
}

TEST_F(ToolSteps, LongToolOutputIsReadWhileTheToolRuns)
{
    std::string text;
    for (int i = 1; i <= 4000; ++i)
        text += "a.s:" + std::to_string(i) + ": Error: a long message that fills the pipe of the tool quickly\n";
    Write_Text(Install.Root + "as-fail.txt", text);
    setenv("OSTRA_STANDIN_AS_FAIL", (Install.Root + "as-fail.txt").c_str(), 1);
    EXPECT_FALSE(Step(Run_Assembler));
    ASSERT_EQ(ToolchainErrorLines.size(), 4000u);
    EXPECT_EQ(ToolchainErrorLines.back(),
              "Assembler Error at Line [4000]  a long message that fills the pipe of the tool quickly");
}

TEST_F(ToolSteps, MissingFilesAndToolsStopTheirStepWithTheirMessage)
{
    const std::string tools = Install.Inst + "bin/bin/bin/";
    struct TCase {
        const char* Missing;
        bool (*Run)();
        std::string Message;
    };
    const std::vector<TCase> cases = {
        {"bin/bin/bin/coff-as", Run_Assembler,
         "Ostra24: Unable to Find coff-as Make sure it's located in the " + tools + " folder\n"},
        {"bin/bin/bin/coff-ld", Run_Linker,
         "Ostra24: Unable to Find coff-ld Make sure it's located in the " + tools + " folder\n"},
        {"bin/bin/bin/coff-bin2hex", Run_Hex_Converter,
         "Ostra24: Unable to Find coff-bin2hex Make sure it's located in the " + tools + " folder\n"},
        // The script is looked for before the linker itself.
        {"gld/p24FJ64GA002.gld", Run_Linker,
         "Ostra24: Cannot find the linker script for device 24FJ64GA002 Make sure it is in the compiler's gld "
         "folder\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Missing);
        ASSERT_TRUE(Step(Run_Assembler));
        ASSERT_TRUE(Step(Run_Linker));
        const std::string path = Install.Inst + c.Missing;
        const std::string saved = Install.Root + "saved";
        ASSERT_TRUE(Copy_File(path, saved));
        Delete_File(path);
        if (c.Run == Run_Linker && std::string(c.Missing).rfind("gld", 0) == 0)
            Delete_File(tools + "coff-ld");
        EXPECT_FALSE(Step(c.Run));
        EXPECT_EQ(Messages, c.Message);
        Copy_File(saved, path);
        Copy_File(std::string(OSTRA_BINARY_DIR) + "/tools/coff-ld", tools + "coff-ld");
    }

    Delete_File(AsmFileName);
    EXPECT_FALSE(Step(Run_Assembler));
    EXPECT_EQ(Messages, "Ostra24: Cannot find the asm file produced by the compiler\n");

    Remove_Tool_Work_Folder();
    EXPECT_FALSE(Step(Run_Hex_Converter));
    EXPECT_EQ(Messages, "Ostra24: Cannot find the linker's cof file\n");
}

TEST_F(ToolSteps, HexConverterThatWritesNoHexFileFails)
{
    ASSERT_TRUE(Step(Run_Assembler));
    ASSERT_TRUE(Step(Run_Linker));
    setenv("OSTRA_STANDIN_BIN2HEX_NOHEX", "1", 1);
    EXPECT_FALSE(Step(Run_Hex_Converter));
    // The converter said nothing: its exit code tells that it claimed success.
    EXPECT_EQ(ToolchainErrorLines, (TLineList{"Unknown Obj to Hex converter error. Re-compiling may correct the error!",
                                              "coff-bin2hex ended with exit code 0 and printed no message"}));
    EXPECT_FALSE(File_Exists(Work("prog.hex")));

    HexNotCreated = true;
    Write_Toolchain_Errors();
    EXPECT_EQ(Read_Lines(ResultFileName),
              (TLineList{"Assembler Errors", "Unknown Obj to Hex converter error. Re-compiling may correct the error!",
                         "coff-bin2hex ended with exit code 0 and printed no message", "Hex file not Created"}));
}

// Every file a step copies or writes is checked: a copy that cannot be
// written whole (a full work folder, a folder in the way of a product, a
// file that may not be replaced) or a hex file that the converter left
// empty or cut fails the step with the cause among its entries, and the
// product is not there to be taken for a new one.
TEST_F(ToolSteps, AFileThatCannotBeWrittenFailsItsStepWithTheCause)
{
    const std::string converted = "Unknown Obj to Hex converter error. Re-compiling may correct the error!";
    const std::string silent = "coff-bin2hex ended with exit code 0 and printed no message";
    struct TCase {
        const char* Name;
        bool (*Run)();
        std::string InTheWay;   // a folder made where the step writes this product
        std::string Cut;        // the bytes of its hex file that the converter writes
        TLineList Entries;
        std::string Product;    // not there as a file after the step
    };
    const std::vector<TCase> cases = {
        // The converter's runs first: the linker's a.cof stays for each.
        {"an empty hex file", Run_Hex_Converter, "", "0",
         {converted, "The hex file that coff-bin2hex wrote is empty", silent}, "prog.hex"},
        {"a hex file cut in a record", Run_Hex_Converter, "", "20",
         {converted, "The hex file that coff-bin2hex wrote is cut short or is no hex file", silent}, "prog.hex"},
        {"a hex file without its end record", Run_Hex_Converter, "", "16",
         {converted, "The hex file that coff-bin2hex wrote is cut short: it has no end record", silent}, "prog.hex"},
        {"a folder in the way of the hex file", Run_Hex_Converter, "prog.hex", "",
         {"Cannot replace " + Work("prog.hex") + ": Is a directory"}, "prog.hex"},
        {"a folder in the way of the listing", Run_Linker, "prog.lst", "",
         {"Cannot replace " + Work("prog.lst") + ": Is a directory"}, "prog.lst"},
    };
    ASSERT_TRUE(Step(Run_Assembler));
    ASSERT_TRUE(Step(Run_Linker));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Run == Run_Linker) {
            ASSERT_TRUE(Step(Run_Assembler));
        }
        if (!c.InTheWay.empty()) {
            Delete_File(Work(c.InTheWay));
            ASSERT_EQ(mkdir(Work(c.InTheWay).c_str(), 0700), 0);
        }
        if (!c.Cut.empty())
            setenv("OSTRA_STANDIN_BIN2HEX_CUT", c.Cut.c_str(), 1);
        ToolchainErrorLines.clear();
        EXPECT_FALSE(Step(c.Run));
        EXPECT_EQ(ToolchainErrorLines, c.Entries);
        EXPECT_FALSE(File_Exists(Work(c.Product)));
        unsetenv("OSTRA_STANDIN_BIN2HEX_CUT");
        if (!c.InTheWay.empty())
            rmdir(Work(c.InTheWay).c_str());
    }

    // A copy into a work folder that has no room (here: no file there may
    // grow beyond 16 bytes) does not reach the assembler.
    Remove_Tool_Work_Folder();
    const std::string log = Read_Text(Install.Log);
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool assembled = Step(Run_Assembler);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(assembled);
    EXPECT_EQ(ToolchainErrorLines, TLineList{"Cannot write " + Tool_Work_Folder() + "a.s: File too large"});
    EXPECT_EQ(Read_Text(Install.Log), log) << "the assembler ran";

    // An assembler file that the compile could not save: the step that
    // finds none says why.
    Delete_File(AsmFileName);
    AsmFileFault = "Cannot write " + AsmFileName + ": No space left on device";
    EXPECT_FALSE(Step(Run_Assembler));
    AsmFileFault.clear();
    EXPECT_EQ(ToolchainErrorLines, TLineList{"Cannot write " + AsmFileName + ": No space left on device"});
}

TEST_F(ToolSteps, CofStepNeedsVelbrinAndDeletesTheIntermediateFilesEitherWay)
{
    ASSERT_TRUE(Step(Run_Assembler));
    ASSERT_TRUE(Step(Run_Linker));
    ASSERT_TRUE(Step(Run_Hex_Converter));
    Write_Text(Work("prog.o"), "");
    EXPECT_TRUE(Make_Cof_File());
    EXPECT_TRUE(File_Exists(Work("prog.cof")));
    for (const char* ext : {".map", ".o", ".idf"})
        EXPECT_FALSE(File_Exists(Work(std::string("prog") + ext))) << ext;

    // A helper that fails says why: its end and last lines follow.
    const std::string velbrin = Install.Inst + "includes/Velbrin";
    struct TCase {
        const char* Name;
        std::string Script;
        TLineList Entries;
    };
    const TCase cases[] = {
        {"crashed", "#!/bin/sh\necho reading \"$1\"\necho out of memory\nkill -SEGV $$\n",
         {"Velbrin was ended by signal 11 (SIGSEGV, Segmentation fault), its last lines:", "    reading " + Work("prog.lst"),
          "    out of memory"}},
        {"no cof file", "#!/bin/sh\nrm -f \"${1%.lst}.cof\"\n", {"Velbrin ended with exit code 0 and printed no message"}},
        // One that says it failed has not made the debug file, whatever it left.
        {"failed", "#!/bin/sh\necho cannot write the cof file >&2\nexit 1\n",
         {"Velbrin ended with exit code 1, its last lines:", "    cannot write the cof file"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Write_Text(Work("prog.cof"), "");
        Write_Script(velbrin, c.Script);
        EXPECT_FALSE(Step(Make_Cof_File));
        EXPECT_EQ(ToolchainErrorLines, c.Entries);
        EXPECT_EQ(Messages, "");
    }

    Write_Text(Work("prog.map"), "");
    Delete_File(velbrin);
    EXPECT_FALSE(Step(Make_Cof_File));
    EXPECT_EQ(Messages, "Ostra24: Unable to Find Velbrin Make sure it's located in the " + Install.Inst +
                            "includes/ folder\n");
    EXPECT_TRUE(ToolchainErrorLines.empty());
    EXPECT_FALSE(File_Exists(Work("prog.map")));
}

TEST(ToolOutputLines, SplitAtLineEndsWithControlCharactersAndHighBytesAsBlanks)
{
    struct TCase {
        std::string Output;
        TLineList Lines;
    };
    const std::vector<TCase> cases = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\n\r\ntwo\n", {"one", "", "two"}},
        {"  padded \t\n", {"padded"}},
        {"a\tb\xC8" "c\n", {"a b c"}},
        {"page\fbreak\vend\n", {"page", "break", "end"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Tool_Output_Lines(c.Output), c.Lines) << c.Output;
}

class ResultReport : public ToolSteps {};

TEST_F(ResultReport, StatusAndSummaryLines)
{
    DeviceInfo = TDeviceInfo{};
    DeviceInfo.CODEAMOUNT = 66048;
    DeviceFileDir = Install.Inst + "includes/qdi/";
    DeviceInfo.RamEnd = 8191;
    DeviceInfo.RamInFile = 8192;
    DeclareSettings.STACK_SIZE = 120;
    RamUsed = 56;
    CodeSize = 1234;
    DeclareSettings.XTAL = 4.0;
    EXPECT_EQ(Status_Line(), "24FJ64GA002,1234,56,4");
    DeclareSettings.XTAL = 7.3728;
    EXPECT_EQ(Status_Line(), "24FJ64GA002,1234,56,7");
    // The possible is the program memory from 0x200, after the reset and
    // the vector tables, to the configuration words at its end (CONFIG2 at
    // 0xABFC in the device file): 21758 words.
    EXPECT_EQ(Code_Summary_Line(), "    Program Compiled OK. 1234 Bytes used from a possible 65274");
    // Configuration words outside the program memory take none of it; a
    // device without a device file keeps the memory up to its end.
    DeviceName = "33EP512MU810";
    DeviceInfo.CODEAMOUNT = 525312;
    EXPECT_EQ(Code_Summary_Line(), "    Program Compiled OK. 1234 Bytes used from a possible 524544");
    // (256 words, 768 bytes, below 0x200).
    DeviceName = "NOFILE";
    DeviceInfo.CODEAMOUNT = 768 + 300;
    EXPECT_EQ(Code_Summary_Line(), "    Program Compiled OK. 1234 Bytes used from a possible 300");
    DeviceInfo.CODEAMOUNT = 66048;
    DeviceName = "24FJ64GA002";
    // The possible counts bytes of RAM, the stack among them.
    EXPECT_EQ(Ram_Summary_Line(), "    56 Variables used in the 24FJ64GA002 from a possible 8192 (bytes, the stack's 120 "
                                  "included)");
    // A device with more RAM than the compiler counts says which RAM the
    // possible is, and where the rest lies.
    DeviceName = "33EP512MU810";
    DeviceInfo.RamEnd = 32766;
    DeviceInfo.RamInFile = 53248;
    DeviceInfo.XRAMSTART = 0x1000;
    DeviceInfo.YRAMSTART = 0x9000;
    DeviceInfo.YRamSize = 20480;
    DeclareSettings.STACK_SIZE = 200;
    EXPECT_EQ(Ram_Summary_Line(), "    56 Variables used in the 33EP512MU810 from a possible 32767 (bytes, the stack's 200 "
                                  "included: the general RAM from $1000, which the compiler counts up to 32767 bytes, of "
                                  "the device's 53248; its Y RAM from $9000 takes only variables declared YRAM or DMA)");
    DeviceInfo.YRamSize = 0;
    EXPECT_EQ(Ram_Summary_Line(), "    56 Variables used in the 33EP512MU810 from a possible 32767 (bytes, the stack's 200 "
                                  "included: the general RAM from $1000, which the compiler counts up to 32767 bytes, of "
                                  "the device's 53248)");
    DeviceName = "24FJ64GA002";
    DeclareSettings.STACK_SIZE = 120;
    for (uint32_t size : {0u, 1u, 2u}) {
        CodeSize = size;
        EXPECT_EQ(Code_Summary_Line(), "    Program Compiled OK. " + std::to_string(size) +
                                           (size == 1 ? " Byte" : " Bytes") + " used from a possible 65274");
    }
    WarningsIssued = true;
    EXPECT_EQ(Code_Summary_Line(), "    Program Compiled with Warnings. 2 Bytes used from a possible 65274");
}

TEST_F(ResultReport, ReportsOfEachOutcome)
{
    DeclareSettings.XTAL = 4.0;
    DeviceInfo.CODEAMOUNT = 768 + 99;
    DeviceInfo.RamEnd = 99;
    DeviceInfo.RamInFile = 100;
    DeclareSettings.STACK_SIZE = 120;
    CodeSize = 8;
    MessageLines = {"Warning! Line [3] something"};
    WarningsIssued = true;
    Write_Success_Report();
    EXPECT_TRUE(Write_Final_Report());
    EXPECT_EQ(Read_Lines(ResultFileName),
              (TLineList{"24FJ64GA002,8,0,4", "Warning! Line [3] something",
                         "    Program Compiled with Warnings. 8 Bytes used from a possible 99",
                         "    0 Variables used in the 24FJ64GA002 from a possible 100 (bytes, the stack's 120 included)",
                         "    There are Warnings!"}));
    EXPECT_TRUE(MessageLines.empty());

    MessageLines = {"Error at Line [1]"};
    ErrorCount = 1;
    EXPECT_FALSE(Write_Final_Report());
    EXPECT_TRUE(CompileFailed);
    EXPECT_EQ(Read_Lines(ResultFileName), (TLineList{"ERROR", "Error at Line [1]"}));

    // A failed tool step: the file is written anew with the tool's lines.
    MessageLines = {"Warning! Line [3] something", "HEX file NOT created"};
    HexNotCreated = true;
    ToolchainErrorLines = {"Linker Error \"x\""};
    EXPECT_FALSE(Write_Final_Report());
    EXPECT_EQ(Read_Lines(ResultFileName).front(), "Assembler Error");
    Write_Toolchain_Errors();
    EXPECT_EQ(Read_Lines(ResultFileName), (TLineList{"Assembler Errors", "Linker Error \"x\"", "Hex file not Created"}));

    MessageLines = {"Error at Line [1]"};
    CompileCancelled = true;
    EXPECT_FALSE(Write_Cancel_Report());
    Write_Toolchain_Errors();
    EXPECT_EQ(Read_Lines(ResultFileName), (TLineList{"ERROR", "    Compilation Cancelled!"}));
}

TEST_F(ResultReport, CodeSizeComesFromEofInTheSymbolTable)
{
    const std::string listing = Work("prog.lst");
    struct TCase {
        TLineList Lines;
        bool Result;
        uint32_t Size;
    };
    const std::string eof = std::string(17, ' ') + "a.s:40     .text:0000000000000a2c __EOF";
    const std::vector<TCase> cases = {
        {{"   1 000000  00 00 00       \t__EOF:", "DEFINED SYMBOLS", eof}, true, 0xA2C / 2 * 3},
        {{"DEFINED SYMBOLS", std::string(17, ' ') + "a.s:40     .text:0000000000000002 __eof"}, true, 3},
        {{"DEFINED SYMBOLS", std::string(17, ' ') + "a.s:40     .text:00000000002abfe __eof"}, true, 0x2ABFE / 2 * 3},
        // A program in code parts: each part but the last ends at its end
        // label, the last at __eof; the code is their sum.
        {{"DEFINED SYMBOLS", std::string(17, ' ') + "a.s:9      .text:0000000000000100 _lblpartend__1",
          std::string(17, ' ') + "a.s:10     .text_2:00000000000000f0 _lblpartend__2",
          std::string(17, ' ') + "a.s:11     .text_3:0000000000000010 __eof"},
         true, (0x100 + 0xF0 + 0x10) / 2 * 3},
        // Before the table, and at column 30 or below, __EOF does not count.
        {{eof, "DEFINED SYMBOLS", "x __EOF .text:00000010"}, true, 0},
        {{"no table here", eof}, false, 0},
    };
    for (const TCase& c : cases) {
        Save_Lines(listing, c.Lines);
        CodeSize = 99;
        EXPECT_EQ(Read_Code_Size(), c.Result);
        EXPECT_EQ(CodeSize, c.Size);
    }
    Delete_File(listing);
    EXPECT_FALSE(Read_Code_Size());
}

TEST_F(ResultReport, OldOutputsAreDeletedButNotTheResultFile)
{
    ProgramFileName = Work("prog.bin");
    const std::vector<std::string> all = {".o", ".map", ".idf", ".hex", ".cof", ".lst", ".asm", ".mxe", ".bas"};
    for (const std::string& ext : all)
        Write_Text(Work("prog" + ext), "old");
    EXPECT_TRUE(Delete_Old_Outputs(true, true));
    EXPECT_EQ(TCompilerInstall::Folder_Entries(Install.Work), (std::vector<std::string>{"prog.bas", "prog.mxe"}));
    Write_Text(Work("prog.lst"), "old");
    Write_Text(Work("prog.asm"), "old");
    EXPECT_TRUE(Delete_Old_Outputs(false, false));
    EXPECT_TRUE(File_Exists(Work("prog.lst")));
    EXPECT_TRUE(File_Exists(Work("prog.asm")));
}

} // namespace
