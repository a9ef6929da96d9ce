// Dranik as the IDE runs it: a test installation in a temporary folder with
// the stand-in compiler, programs in a folder of their own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/files.h"
#include "tests/loader/loader_install.h"

namespace {

class DranikTest : public ::testing::Test {
protected:
  TLoaderInstall Install;

  std::string Program(const std::string& name, const std::string& text) { return Install.Program(name, text); }
};

TEST_F(DranikTest, NestedIncludesGiveTheExactMergedFileAndFileTable)
{
  const std::string& w = Install.Work;
  const std::string inc = Install.Inst + "includes/";
  // Mixed line ends, trailing blanks and tabs, an Include in lower case.
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002 \t\r\ninclude \"lcd.inc\"\nHigh PORTB.0\rEnd\r\n");
  Write_Text(w + "lcd.inc", "Dim A as Byte\r\n  Include \"inner.inc\"  ' inner\r\nA = 2\r\n");
  Write_Text(inc + "inner.inc", "B = 1");

  const TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout, "    Program Compiled OK. 1234 Bytes used from a possible 65536\n");
  const TLineList merged = {
      "[1,0]_TQ_FRF S 1," + prog,
      "[1,0]Device 24FJ64GA002",
      "[1,1]include \"lcd.inc\"",
      "[2,0]_TQ_FRF S 2," + w + "lcd.inc",
      "[2,0]Dim A as Byte",
      "[2,1]  Include \"inner.inc\"  ' inner",
      "[3,0]_TQ_FRF S 3," + inc + "inner.inc",
      "[3,0]B = 1",
      "[3,1]",
      "[3,2]_TQ_FRF E 3," + inc + "inner.inc",
      "[2,2]A = 2",
      "[2,3]",
      "[2,4]_TQ_FRF E 2," + w + "lcd.inc",
      "[1,2]High PORTB.0",
      "[1,3]End",
      "[1,4]",
      "[1,0]_TQ_FRF E 1," + prog,
  };
  EXPECT_EQ(Read_Lines(w + "prog.bin"), merged);
  EXPECT_EQ(Read_Text(w + "prog.fil"), "\tLIST\r\n;{\r\n;FILE F1 = " + prog + "\r\n;FILE F2 = " + w + "lcd.inc\r\n;FILE F3 = " +
                                            inc + "inner.inc\r\n;}\r\n");
  const auto runs = Install.Compiler_Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"Ostra24", w.substr(0, w.size() - 1), w + "prog.bin", "-I" + inc,
                                               "-A" + w.substr(0, w.size() - 1), "-P24fj64ga002"}));
}

TEST_F(DranikTest, EmptyIncludeFilesTakeNoNumberAndRepeatedIncludesTakeOneEach)
{
  const std::string& w = Install.Work;
  const std::string prog = Program("prog.bas", "Include \"empty.inc\"\nInclude \"x.inc\"\nInclude \"x.inc\"\n");
  Write_Text(w + "empty.inc", "");
  Write_Text(w + "x.inc", "X");
  EXPECT_EQ(Install.Run({prog}).ExitCode, 0);
  const TLineList merged = Read_Lines(w + "prog.bin");
  ASSERT_EQ(merged.size(), 14u);
  EXPECT_EQ(merged[1], "[1,0]Include \"empty.inc\"");
  EXPECT_EQ(merged[2], "[1,1]Include \"x.inc\"");
  EXPECT_EQ(merged[3], "[2,0]_TQ_FRF S 2," + w + "x.inc");
  EXPECT_EQ(merged[7], "[1,2]Include \"x.inc\"");
  EXPECT_EQ(merged[8], "[3,0]_TQ_FRF S 3," + w + "x.inc");
  EXPECT_EQ(Read_Lines(w + "prog.fil"),
            (TLineList{"\tLIST", ";{", ";FILE F1 = " + prog, ";FILE F2 = " + w + "x.inc", ";FILE F3 = " + w + "x.inc", ";}"}));
}

TEST_F(DranikTest, IncludeFilesAreFoundByCandidateOrderAsWrittenThenIgnoringCase)
{
  const std::string& w = Install.Work;
  const std::string inc = Install.Inst + "includes/";
  const std::string library = Install.Home + "/WYB/Library/";
  for (const std::string& folder :
       {inc + "sources", inc + "defs", Install.Home + "/WYB", library, w + "lib", inc + "Sub", inc + "Sub/Deep"}) {
    mkdir(folder.c_str(), 0755);
  }
  struct TCase {
    std::string Include;       // the name as the program writes it
    std::vector<std::string> Files; // the files that exist
    std::string Opened;        // the path in the marker lines
  };
  const TCase cases[] = {
      {"LCD.INC", {inc + "lcd.inc"}, inc + "lcd.inc"},
      {"Lcd.Inc", {inc + "defs/LCD.inc"}, inc + "defs/LCD.inc"},
      {"uart.inc", {inc + "sources/UART.INC"}, inc + "sources/UART.INC"},
      // The program's folder comes before the includes folder, even when
      // only a case-insensitive match stands there.
      {"both.inc", {w + "BOTH.INC", inc + "both.inc"}, w + "BOTH.INC"},
      // The user's library folder comes before the includes folder.
      {"lib.inc", {inc + "lib.inc", library + "Lib.Inc"}, library + "Lib.Inc"},
      // A name with its folder.
      {inc + "defs/Abs.inc", {inc + "defs/abs.inc"}, inc + "defs/abs.inc"},
      // Folders too are matched in any case, and "\" separates them as "/" does.
      {"LIB/KK.INC", {w + "lib/kk.inc"}, w + "lib/kk.inc"},
      {"lib\\kk.inc", {w + "lib/kk.inc"}, w + "lib/kk.inc"},
      {"sub\\DEEP/Lcd.inc", {inc + "Sub/Deep/LCD.INC"}, inc + "Sub/Deep/LCD.INC"},
  };
  for (const TCase& c : cases) {
    for (const std::string& file : c.Files) {
      Write_Text(file, "' " + file);
    }
    const std::string prog = Program("prog.bas", "Include \"" + c.Include + "\"\n");
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 0) << c.Include;
    const TLineList merged = Read_Lines(w + "prog.bin");
    ASSERT_GE(merged.size(), 3u) << c.Include;
    EXPECT_EQ(merged[2], "[2,0]_TQ_FRF S 2," + c.Opened) << c.Include;
    EXPECT_EQ(merged[3], "[2,0]' " + c.Opened) << c.Include;
    for (const std::string& file : c.Files) {
      Delete_File(file);
    }
  }
}

TEST_F(DranikTest, MissingIncludeStaysInTheMergedFileWithItsFileAndLineForTheCompiler)
{
  const std::string& w = Install.Work;
  const std::string prog = Program("prog.bas", "Include \"lcd.inc\"\n");
  Write_Text(w + "lcd.inc", "A = 1\nInclude \"nowhere.inc\"\n");
  const TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0);
  const TLineList merged = Read_Lines(w + "prog.bin");
  ASSERT_EQ(merged.size(), 9u);
  EXPECT_EQ(merged[4], "[2,1]Include \"nowhere.inc\"");
  EXPECT_EQ(merged[5], "[2,2]");
  EXPECT_EQ(Install.Compiler_Runs().size(), 1u);
}

TEST_F(DranikTest, IncludeThatOpensAFileInsideItselfIsRefused)
{
  const std::string& w = Install.Work;
  struct TCase {
    std::vector<std::pair<std::string, std::string>> Files;
    std::string Message;
  };
  const TCase cases[] = {
      {{{"self.inc", "A = 1\nInclude \"SELF.INC\"\n"}},
       "Error at Line [2]\tIn file [" + w + "self.inc]\t*** Include file " + w + "self.inc includes itself! ***"},
      {{{"self.inc", "Include \"b.inc\"\n"}, {"b.inc", "\n\nInclude \"self.inc\"\n"}},
       "Error at Line [3]\tIn file [" + w + "b.inc]\t*** Include file " + w + "self.inc includes itself! ***"},
  };
  for (const TCase& c : cases) {
    for (const auto& [name, text] : c.Files) {
      Write_Text(w + name, text);
    }
    const std::string prog = Program("prog.bas", "Include \"self.inc\"\n");
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, c.Message + "\n");
    EXPECT_EQ(Read_Lines(w + "prog.mxe"), (TLineList{"ERROR", c.Message}));
    EXPECT_FALSE(File_Exists(w + "prog.bin"));
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }
  // The program including itself.
  const std::string prog = Program("prog.bas", "Include \"prog.bas\"\n");
  const TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.Stdout, "Error at Line [1]\tIn file [" + prog + "]\t*** Include file " + prog + " includes itself! ***\n");
}

TEST_F(DranikTest, ExitCodeAndStandardOutputFollowTheResultFile)
{
  struct TCase {
    const char* Name;
    std::string Result; // what the compiler writes; "" writes nothing
    std::string ExitCode; // the compiler's exit code
    std::string Stdout;
    int LoaderExit;
    TLineList ResultLines; // the result file after the run
  };
  const TCase cases[] = {
      {"success", "24FJ64GA002,10,2,4\r\n100% done\r\nline 3\r\n", "0", "100% done\nline 3\n", 0,
       {"24FJ64GA002,10,2,4", "100% done", "line 3"}},
      {"status line only", "24FJ64GA002,10,2,4\r\n", "0", "", 0, {"24FJ64GA002,10,2,4"}},
      {"compile errors, compiler exits 1",
       "ERROR\r\nError at Line [3]\tIn file [x.bas]\t*** Bad! ***\r\n", "1", "Error at Line [3]\tIn file [x.bas]\t*** Bad! ***\n", 1,
       {"ERROR", "Error at Line [3]\tIn file [x.bas]\t*** Bad! ***"}},
      {"compile errors, compiler exits 0", "ERROR\r\nbad\r\n", "0", "bad\n", 1, {"ERROR", "bad"}},
      {"tool chain failed", "Assembler Errors\r\nLinker Error \"x\"\r\nHex file not Created\r\n", "1",
       "Linker Error \"x\"\nHex file not Created\n", 1, {"Assembler Errors", "Linker Error \"x\"", "Hex file not Created"}},
      {"no result, exit 0", "", "0", "", 1, {}},
      {"no result, exit 3", "", "3", "", 1, {"ERROR"}},
  };
  const std::string& w = Install.Work;
  for (const TCase& c : cases) {
    const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
    // A result file of an earlier successful compile must not be passed on.
    Write_Text(w + "prog.mxe", "24FJ64GA002,99,9,4\r\nold report\r\n");
    if (c.Result.empty()) {
      Install.Environment = {{"OSTRA_STANDIN_OSTRA_NO_RESULT", "1"}};
    } else {
      Write_Text(Install.Root + "result.txt", c.Result);
      Install.Environment = {{"OSTRA_STANDIN_OSTRA_RESULT", Install.Root + "result.txt"}};
    }
    Install.Environment["OSTRA_STANDIN_OSTRA_EXIT"] = c.ExitCode;
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, c.LoaderExit) << c.Name;
    EXPECT_EQ(run.Stdout, c.Stdout) << c.Name;
    EXPECT_EQ(Read_Lines(w + "prog.mxe"), c.ResultLines) << c.Name;
    Delete_File(w + "prog.mxe");
  }
}

TEST_F(DranikTest, RunsThatStopBeforeTheCompiler)
{
  const std::string& w = Install.Work;
  struct TCase {
    const char* Name;
    std::string Program; // file name in the work folder, "" for none
    std::string Text;    // "" when the file is not made
    std::string Message;
  };
  const TCase cases[] = {
      {"missing file", "gone.bas", "", "File " + w + "gone.bas cannot be found"},
      {"wrong file type", "prog.txt", "Device 24FJ64GA002\n", "Incorrect file type for compiler"},
      {"include without quotes", "prog.bas", "Include lcd.inc\n",
       "Error at Line [1]\tIn file [" + w + "prog.bas]\t*** Quotes missing in Include directive! ***"},
      {"include at the line end", "prog.bas", "A = 1\n  INCLUDE   \n",
       "Error at Line [2]\tIn file [" + w + "prog.bas]\t*** Quotes missing in Include directive! ***"},
      {"device name of 23 characters", "prog.bas", "Device 24FJ64GA002ABCDEFGHIJKL\n", "Invalid device name"},
  };
  for (const TCase& c : cases) {
    if (!c.Text.empty()) {
      Write_Text(w + c.Program, c.Text);
    }
    const TDranikRun run = Install.Run({w + c.Program});
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    EXPECT_EQ(run.Stdout, c.Message + "\n") << c.Name;
    EXPECT_EQ(Read_Text(Change_File_Ext(w + c.Program, ".mxe")), "ERROR\r\n" + c.Message + "\r\n") << c.Name;
    EXPECT_FALSE(File_Exists(Change_File_Ext(w + c.Program, ".bin"))) << c.Name;
    EXPECT_FALSE(File_Exists(Change_File_Ext(w + c.Program, ".fil"))) << c.Name;
    EXPECT_TRUE(Install.Compiler_Runs().empty()) << c.Name;
    Delete_File(Change_File_Ext(w + c.Program, ".mxe"));
    Delete_File(w + c.Program);
  }
  // A device without a description file, reported once: the Device line's
  // file and line, the device and the file looked for, then the advice.
  Write_Text(w + "inc.inc", "A = 1\n\n   device = 24fj64Ga002ABCDEFGHIJK ' no such\n");
  Write_Text(w + "prog.bas", "Dim A As Byte\nInclude \"inc.inc\"\n");
  const TDranikRun unknown = Install.Run({w + "prog.bas"});
  const std::string report = "Error at Line [3]\tIn file [" + w + "inc.inc]\t*** Unrecognised microcontroller type "
                             "24FJ64GA002ABCDEFGHIJK: cannot find its corresponding .QDI file " + Install.Inst +
                             "includes/qdi/P24FJ64GA002ABCDEFGHIJK.qdi! ***";
  const std::string advice[] = {"Make sure it has one in the compiler's includes/qdi/ folder.",
                                "If not, then it is not yet supported by the compiler."};
  EXPECT_EQ(unknown.ExitCode, 1);
  EXPECT_EQ(unknown.Stdout, report + "\n" + advice[0] + "\n" + advice[1] + "\n");
  EXPECT_EQ(Read_Text(w + "prog.mxe"), "ERROR\r\n" + report + "\r\n" + advice[0] + "\r\n" + advice[1] + "\r\n");
  EXPECT_TRUE(Install.Compiler_Runs().empty());
  Delete_File(w + "prog.mxe");
  Delete_File(w + "prog.bas");
  Delete_File(w + "inc.inc");
  // Without a program nothing is written anywhere.
  const TDranikRun run = Install.Run({"-P24FJ64GA002"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_FALSE(File_Exists(w + ".mxe"));
}

TEST_F(DranikTest, DeviceLineChoosesTheCompilerAndItsArguments)
{
  const std::string& w = Install.Work;
  const std::string inc = Install.Inst + "includes/";
  const std::string aux = w.substr(0, w.size() - 1);
  struct TCase {
    std::string File;
    std::string Text;
    std::vector<std::string> Options;
    std::vector<std::string> Expected; // compiler name and its arguments
  };
  const TCase cases[] = {
      {"a.bas", "' device 99 in a comment\n  DEVICE = 24fj64ga002\nDevice 18F452\n", {"-P33FJ12"},
       {"Ostra24", w + "a.bin", "-I" + inc, "-A" + aux, "-P24fj64ga002"}},
      // A tab after the word separates it as a blank does.
      {"b.bas", "Device\t24FJ64GA002\nDevice=18F452\n", {}, {"Ostra24", w + "b.bin", "-I" + inc, "-A" + aux, "-P24fj64ga002"}},
      {"e.bas", "\tDEVICE\t=\t24fj64GA002\n", {}, {"Ostra24", w + "e.bin", "-I" + inc, "-A" + aux, "-P24fj64ga002"}},
      {"c.bas", "Device\nA = 1\n", {"-z", "-H"},
       {"Ostra", w + "c.bin", "-I" + inc, "-A" + aux, "-P18F25K20", "-Z", "-H"}},
      {"D.WYB", "Device 18F452\n", {"-h", "-I" + inc, "-A" + w + "out"},
       {"Ostra", w + "D.bin", "-I" + inc + "/", "-A" + w + "out/", "-P18f452", "-H", "-F"}},
  };
  for (const TCase& c : cases) {
    Write_Text(w + c.File, c.Text);
    // With -Z the program is named relative to the current folder.
    std::vector<std::string> args = c.Options;
    args.push_back(c.File == "c.bas" ? c.File : w + c.File);
    const TDranikRun run = Install.Run(args);
    EXPECT_EQ(run.ExitCode, 0) << c.File << run.Stdout;
    const auto runs = Install.Compiler_Runs();
    ASSERT_EQ(runs.size(), 1u) << c.File;
    std::vector<std::string> got = runs[0];
    got.erase(got.begin() + 1); // the current folder
    EXPECT_EQ(got, c.Expected) << c.File;
    Delete_File(Install.Log);
  }
}

TEST_F(DranikTest, PreprocessorMessagesAndFailures)
{
  const std::string& w = Install.Work;
  const std::string kivra = Install.Inst + "includes/Kivra";
  const std::string prog = Program("prog.bas", "Include \"X.Inc\"\n");
  Write_Text(w + "X.Inc", "If A = 1\n");

  Write_Script(kivra,
               "#!/bin/sh\n"
               "echo 'Error:2:0: Missing EndIf'\n"
               "printf 'warning:1:0:Unused\\r\\n'\n"
               "echo 'warning:7:1: no such file'\n"
               "echo 'note:1:1: not a message'\n"
               "printf 'error:1:4: not ended by a line end' >&2\n"
               "exit 1\n");
  TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 1);
  const std::string expected = "Error at Line [1]\tIn file [" + Lower_Ascii(w) + "x.inc]\t*** missing endif! ***\n"
                               "Warning! Line [1]\tIn file [" + Lower_Ascii(w) + "prog.bas]\t*** unused! ***\n"
                               "Error at Line [5]\tIn file [" + Lower_Ascii(w) + "prog.bas]\t*** not ended by a line end! ***\n";
  EXPECT_EQ(run.Stdout, expected);
  EXPECT_EQ(Read_Lines(w + "prog.mxe")[0], "ERROR");
  EXPECT_FALSE(File_Exists(w + "prog.bin"));
  EXPECT_FALSE(File_Exists(w + "prog.fil"));
  EXPECT_TRUE(Install.Compiler_Runs().empty());

  // A preprocessor that fails without a message line of its own: how it
  // ended and its last lines say why.
  struct TCase {
    std::string Script;
    std::string Stdout;
  };
  const TCase cases[] = {
      {"#!/bin/sh\necho 'cannot parse the merged file'\nexit 2\n",
       "Kivra ended with exit code 2, its last lines:\n    cannot parse the merged file\n"},
      {"#!/bin/sh\nkill -SEGV $$\n", "Kivra was ended by signal 11 (SIGSEGV, Segmentation fault) and printed no message\n"},
  };
  for (const TCase& c : cases) {
    Write_Script(kivra, c.Script);
    run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, c.Stdout);
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }

  // A preprocessor that writes far more than a pipe holds does not block.
  Write_Script(kivra, "#!/bin/sh\nhead -c 2000000 /dev/zero | tr '\\0' x\necho\nexit 0\n");
  run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(Install.Compiler_Runs().size(), 1u);

  Delete_File(kivra);
  run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "Unable to Find Kivra. Make sure it's located in the includes/ folder\n");
}

TEST_F(DranikTest, CompilerOutputGoesToStandardErrorWithoutBlocking)
{
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  Install.Environment = {{"OSTRA_STANDIN_OSTRA_NOISE", "1048576"}};
  const TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Stdout, "    Program Compiled OK. 1234 Bytes used from a possible 65536\n");
  EXPECT_EQ(run.Stderr.size(), 2u * 1048576u);
}

TEST_F(DranikTest, MissingOrKilledCompilerGivesTheLoadersOwnResult)
{
  const std::string& w = Install.Work;
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  // A compiler ended by a signal: what it may have written is not its
  // report; the loader's own says that it crashed and by which signal.
  struct TCase {
    const char* Signal;
    std::string Message;
  };
  const TCase cases[] = {
      {"KILL", "The compiler Ostra24 crashed: it was ended by signal 9 (SIGKILL, Killed)"},
      {"SEGV", "The compiler Ostra24 crashed: it was ended by signal 11 (SIGSEGV, Segmentation fault)"},
  };
  TDranikRun run;
  for (const TCase& c : cases) {
    Write_Script(Install.Inst + "Ostra24", std::string("#!/bin/sh\nprintf '24FJ64GA002,1,2,4\\r\\nhalf\\r\\n' > ") +
                                               "\"${1%.bin}.mxe\"\nkill -" + c.Signal + " $$\n");
    run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1) << c.Signal;
    EXPECT_EQ(run.Stdout, c.Message + "\n");
    EXPECT_NE(run.Stderr.find("Dranik: " + c.Message + "\n"), std::string::npos) << run.Stderr;
    EXPECT_EQ(Read_Lines(w + "prog.mxe"), (TLineList{"ERROR", c.Message}));
    EXPECT_FALSE(File_Exists(w + "prog.bin"));
    EXPECT_FALSE(File_Exists(w + "prog.fil"));
  }

  Delete_File(Install.Inst + "Ostra24");
  run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "Unable to Find the Compiler's executable. Make sure the installation is correct.\n");
  EXPECT_FALSE(File_Exists(w + "prog.bin"));
  EXPECT_FALSE(File_Exists(w + "prog.fil"));
}

// The merged program and the file table are work files beside the program:
// a file of either name that the loader did not write is the user's, and the
// run stops before touching it; one that an earlier run left is replaced.
TEST_F(DranikTest, TheUsersOwnFilesOfTheWorkFileNamesAreLeftAlone)
{
  const std::string& w = Install.Work;
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  for (const char* ext : {".bin", ".fil"}) {
    const std::string own = w + "prog" + ext;
    Write_Text(own, "the user's own data\n");
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1) << ext;
    EXPECT_EQ(run.Stdout, "File " + own + " is in the way of the compiler's work file. Rename or remove it\n") << ext;
    EXPECT_EQ(Read_Lines(w + "prog.mxe")[0], "ERROR") << ext;
    EXPECT_EQ(Read_Text(own), "the user's own data\n") << ext;
    EXPECT_TRUE(Install.Compiler_Runs().empty()) << ext;
    Delete_File(own);
  }
  Write_Text(w + "prog.bin", "[1,0]_TQ_FRF S 1," + prog + "\r\n");
  Write_Text(w + "prog.fil", "\tLIST\r\n;{\r\n");
  EXPECT_EQ(Install.Run({prog}).ExitCode, 0);
  EXPECT_EQ(Install.Compiler_Runs().size(), 1u);
}

TEST_F(DranikTest, InterruptIsPassedOnToTheCompiler)
{
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  Install.Environment = {{"OSTRA_STANDIN_OSTRA_WAIT_INTERRUPT", "1"}};
  const pid_t pid = Install.Start({prog});
  const std::string ready = Install.Work + "prog.ready";
  for (int step = 0; step < 6000 && !File_Exists(ready); ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(File_Exists(ready));
  kill(pid, SIGINT);
  const TDranikRun run = Install.Finish(pid);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "    Compilation Cancelled!\n");
}

// Hostile programs: each stops with a message that names its cause and the
// file (and line) where it is, and nothing reaches the compiler.
TEST_F(DranikTest, IncludesAreLimitedToAThousandWithTheErrorAtTheIncludeLinePassingIt)
{
  const std::string& w = Install.Work;
  Write_Text(w + "x.inc", "A = 1\n");
  const auto includes = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += "Include \"x.inc\"\n";
    }
    return text;
  };
  std::string prog = Program("prog.bas", includes(1000));
  TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout;
  EXPECT_EQ(Read_Lines(w + "prog.fil").size(), 1000u + 4u);

  prog = Program("prog.bas", includes(1001));
  const std::string message = "Error at Line [1001]\tIn file [" + prog + "]\t*** More than 1000 Include files are read: " +
                              w + "x.inc is one too many! ***";
  run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, message + "\n");
  EXPECT_EQ(Read_Lines(w + "prog.mxe"), (TLineList{"ERROR", message}));
  EXPECT_FALSE(File_Exists(w + "prog.bin"));
  EXPECT_EQ(Install.Compiler_Runs().size(), 1u); // the first run only

  // A chain of 20 files, each including the next twice, would merge 2^20
  // files: it stops at the thousand-and-first, in one of its own files.
  for (int i = 1; i <= 20; ++i) {
    const std::string next = "c" + std::to_string(i + 1) + ".inc";
    Write_Text(w + "c" + std::to_string(i) + ".inc", "A = 1\nInclude \"" + next + "\"\nInclude \"" + next + "\"\n");
  }
  Write_Text(w + "c21.inc", "B = 1\n");
  prog = Program("prog.bas", "Include \"c1.inc\"\n");
  run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout.rfind("Error at Line [", 0), 0u) << run.Stdout;
  EXPECT_NE(run.Stdout.find(".inc]\t*** More than 1000 Include files are read: " + w + "c"), std::string::npos)
      << run.Stdout;
  EXPECT_EQ(Install.Compiler_Runs().size(), 1u);
}

TEST_F(DranikTest, ANulByteIsRefusedAtItsLineInTheProgramAndInIncludeFiles)
{
  const std::string& w = Install.Work;
  struct TCase {
    std::string Program;
    std::string Include;
    std::string Message;
  };
  const TCase cases[] = {
      {std::string("Device 24FJ64GA002\nA = 1\nA = 2\0 ' hidden\nA = 3\n", 43), "",
       "Error at Line [3]\tIn file [" + w + "prog.bas]\t*** NUL character in the program text! ***"},
      {"Device 24FJ64GA002\nInclude \"n.inc\"\nA = 3\n", std::string("A = 1\n\0\nA = 2\n", 14),
       "Error at Line [2]\tIn file [" + w + "n.inc]\t*** NUL character in the program text! ***"},
  };
  for (const TCase& c : cases) {
    const std::string prog = Program("prog.bas", c.Program);
    Write_Text(w + "n.inc", c.Include);
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, c.Message + "\n");
    EXPECT_EQ(Read_Lines(w + "prog.mxe"), (TLineList{"ERROR", c.Message}));
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }
}

// A UTF-8 byte-order mark at the start of the program or of an include file
// at any depth is passed over: the Device line and an Include line behind it
// are read as without it, and the mark reaches neither the merged file nor
// the compiler.  Only at the start of a file is it passed over.
TEST_F(DranikTest, AByteOrderMarkAtTheStartOfEachFileIsPassedOver)
{
  const std::string& w = Install.Work;
  const std::string mark = "\xEF\xBB\xBF";
  const std::string prog = Program("prog.bas", mark + "Device 24FJ64GA002\r\nInclude \"a.inc\"\r\n");
  Write_Text(w + "a.inc", mark + "Include \"b.inc\"\r\nA = 1\r\n");
  Write_Text(w + "b.inc", mark + "B = 2 ' " + mark + "\r\n" + mark + "C = 3\r\n");
  const TDranikRun run = Install.Run({prog});
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout << run.Stderr;
  const TLineList merged = {
      "[1,0]_TQ_FRF S 1," + prog,
      "[1,0]Device 24FJ64GA002",
      "[1,1]Include \"a.inc\"",
      "[2,0]_TQ_FRF S 2," + w + "a.inc",
      "[2,0]Include \"b.inc\"",
      "[3,0]_TQ_FRF S 3," + w + "b.inc",
      "[3,0]B = 2 ' " + mark,
      "[3,1]" + mark + "C = 3",
      "[3,2]",
      "[3,3]_TQ_FRF E 3," + w + "b.inc",
      "[2,1]A = 1",
      "[2,2]",
      "[2,3]_TQ_FRF E 2," + w + "a.inc",
      "[1,2]",
      "[1,0]_TQ_FRF E 1," + prog,
  };
  EXPECT_EQ(Read_Lines(w + "prog.bin"), merged);
  const auto runs = Install.Compiler_Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][0], "Ostra24");
  EXPECT_EQ(runs[0].back(), "-P24fj64ga002");
}

// A program or include file saved as UTF-16 or UTF-32 (with its byte-order
// mark, or without one) is refused with one message that names the
// encoding, at its first line.
TEST_F(DranikTest, AFileOfTwoOrFourByteCharactersIsRefusedNamingItsEncoding)
{
  const std::string& w = Install.Work;
  const auto widened = [](const std::string& mark, const std::string& text, size_t width, bool bigEndian) {
    std::string wide = mark;
    for (const char c : text) {
      std::string unit(width, '\0');
      unit[bigEndian ? width - 1 : 0] = c;
      wide += unit;
    }
    return wide;
  };
  const std::string text = "Device 24FJ64GA002\r\nA = 1\r\n";
  struct TCase {
    std::string Bytes;
    const char* Encoding;
  };
  const TCase cases[] = {
      {widened("\xFF\xFE", text, 2, false), "UTF-16 (little-endian)"},
      {widened("\xFE\xFF", text, 2, true), "UTF-16 (big-endian)"},
      {widened(std::string("\xFF\xFE\0\0", 4), text, 4, false), "UTF-32 (little-endian)"},
      {widened(std::string("\0\0\xFE\xFF", 4), text, 4, true), "UTF-32 (big-endian)"},
      {widened("", text, 2, false), "UTF-16 (little-endian)"},
      {widened("", text, 2, true), "UTF-16 (big-endian)"},
      {widened("", text, 4, false), "UTF-32 (little-endian)"},
      {widened("", text, 4, true), "UTF-32 (big-endian)"},
  };
  for (const TCase& c : cases) {
    for (const bool included : {false, true}) {
      const std::string file = included ? w + "wide.inc" : w + "prog.bas";
      const std::string prog = Program("prog.bas", "Device 24FJ64GA002\nInclude \"wide.inc\"\n");
      Write_Text(file, c.Bytes);
      const std::string message = "Error at Line [1]\tIn file [" + file + "]\t*** The file is saved as " + c.Encoding +
                                  " text: save it as ASCII or UTF-8! ***";
      const TDranikRun run = Install.Run({prog});
      EXPECT_EQ(run.ExitCode, 1) << c.Encoding;
      EXPECT_EQ(run.Stdout, message + "\n");
      EXPECT_EQ(Read_Lines(w + "prog.mxe"), (TLineList{"ERROR", message}));
      EXPECT_TRUE(Install.Compiler_Runs().empty());
    }
  }
}

// A binary file is no text of wide characters, though its first bytes may
// look like one: it is refused for the NUL bytes it holds.
TEST_F(DranikTest, ABinaryFileIsRefusedForItsNulBytesAndNotNamedAsText)
{
  const std::string& w = Install.Work;
  const std::string binaries[] = {
      std::string("\0\x01\x02\x03\x00\x05\x06\xFFhello\n", 13),   // a zero, then anything
      std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20),
      std::string("A\0B\0C\0\x01\x02\0\0\0\0\n", 13),            // a few wide characters, then not
  };
  for (const std::string& bytes : binaries) {
    Write_Text(w + "prog.bas", bytes);
    const std::string message =
        "Error at Line [1]\tIn file [" + w + "prog.bas]\t*** NUL character in the program text! ***";
    const TDranikRun run = Install.Run({w + "prog.bas"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, message + "\n");
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }
}

// A run that fails without the compiler's own report leaves no hex or COFF
// file of an earlier compile of the program (a programmer would load them as
// this run's); the listing and the assembler file stay.  Files beside a
// program that is missing or of another type are not the program's outputs.
TEST_F(DranikTest, ARunThatFailsLeavesNoHexOrCofFileOfAnEarlierCompile)
{
  const std::string& w = Install.Work;
  const auto earlier_outputs = [&w](const std::string& name) {
    for (const char* ext : {".hex", ".cof", ".lst", ".asm"}) {
      Write_Text(Change_File_Ext(w + name, ext), "earlier\n");
    }
  };
  const auto outputs_left = [&w](const std::string& name) {
    std::string left;
    for (const char* ext : {".hex", ".cof", ".lst", ".asm"}) {
      if (File_Exists(Change_File_Ext(w + name, ext))) {
        left += ext;
      }
    }
    return left;
  };
  struct TCase {
    const char* Name;
    std::string Program;  // file name in the work folder
    std::string Text;     // "" when the file is not made
    std::string Compiler; // a script in place of Ostra24, "" for the stand-in
    std::string Left;     // the outputs left after the run
  };
  const TCase cases[] = {
      {"device name written wrong", "prog.bas", "Device 24FJ64GA0002\n", "", ".lst.asm"},
      {"include without quotes", "prog.bas", "Device 24FJ64GA002\nInclude x.inc\n", "", ".lst.asm"},
      {"invalid device name", "prog.bas", "Device 24FJ64GA002ABCDEFGHIJKL\n", "", ".lst.asm"},
      {"compiler crashed", "prog.bas", "Device 24FJ64GA002\n", "#!/bin/sh\nkill -SEGV $$\n", ".lst.asm"},
      {"compiler ended without its report", "prog.bas", "Device 24FJ64GA002\n", "#!/bin/sh\nexit 1\n", ".lst.asm"},
      // The compiler's own report: its outputs are its own to keep or delete.
      {"compiler's report of a failure", "prog.bas", "Device 24FJ64GA002\n",
       "#!/bin/sh\nprintf 'ERROR\\r\\nbad\\r\\n' > \"${1%.bin}.mxe\"\nexit 1\n", ".hex.cof.lst.asm"},
      {"success", "prog.bas", "Device 24FJ64GA002\n", "", ".hex.cof.lst.asm"},
      {"missing program", "gone.bas", "", "", ".hex.cof.lst.asm"},
      {"wrong file type", "prog.txt", "Device 24FJ64GA0002\n", "", ".hex.cof.lst.asm"},
  };
  const std::string standIn = Read_Text(Install.Inst + "Ostra24");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Text.empty()) {
      Write_Text(w + c.Program, c.Text);
    }
    if (!c.Compiler.empty()) {
      Write_Script(Install.Inst + "Ostra24", c.Compiler);
    }
    earlier_outputs(c.Program);
    Install.Run({w + c.Program});
    EXPECT_EQ(outputs_left(c.Program), c.Left);
    for (const char* ext : {".hex", ".cof", ".lst", ".asm", ".mxe", ".bas", ".txt"}) {
      Delete_File(Change_File_Ext(w + c.Program, ext));
    }
    Write_Script(Install.Inst + "Ostra24", standIn);
  }
}

TEST_F(DranikTest, ALineBreakInAFolderNameIsRefusedAndOtherCharactersStayInTheName)
{
  // A line break followed by a marked statement would become program text.
  for (const char* breakText : {"\n", "\r", "\r\n"}) {
    const std::string folder = Install.Work + "a" + breakText + "[1,1]HRSOut \"x\" '/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string shown = folder;
    for (size_t at = shown.find_first_of("\r\n"); at != std::string::npos; at = shown.find_first_of("\r\n", at)) {
      shown.replace(at, 1, shown[at] == '\r' ? "\\r" : "\\n");
    }
    Write_Text(folder + "prog.bas", "Device 24FJ64GA002\n");
    TDranikRun run = Install.Run({folder + "prog.bas"});
    const std::string message = "The file name " + shown + "prog.bas holds a line break: rename the file or its folder";
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, message + "\n");
    EXPECT_EQ(Read_Lines(folder + "prog.mxe"), (TLineList{"ERROR", message}));
    EXPECT_FALSE(File_Exists(folder + "prog.bin"));

    // An include folder given with -I.
    const std::string prog = Program("prog.bas", "Device 24FJ64GA002\nInclude \"lib.inc\"\n");
    Write_Text(folder + "lib.inc", "A = 1\n");
    run = Install.Run({prog, "-I" + folder.substr(0, folder.size() - 1)});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, "Error at Line [2]\tIn file [" + prog + "]\t*** The file name " + shown +
                              "lib.inc holds a line break: rename the file or its folder! ***\n");
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }
  // A tab and a closing bracket are parts of the name like any other.
  const std::string folder = Install.Work + "t\tab]x/";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  Write_Text(folder + "prog.bas", "Device 24FJ64GA002\nInclude \"lib.inc\"\n");
  Write_Text(folder + "lib.inc", "A = 1\n");
  const TDranikRun run = Install.Run({folder + "prog.bas"});
  EXPECT_EQ(run.ExitCode, 0);
  const TLineList merged = Read_Lines(folder + "prog.bin");
  ASSERT_GE(merged.size(), 4u);
  EXPECT_EQ(merged[0], "[1,0]_TQ_FRF S 1," + folder + "prog.bas");
  EXPECT_EQ(merged[3], "[2,0]_TQ_FRF S 2," + folder + "lib.inc");
}

TEST_F(DranikTest, FoldersNamedLikeTheWorkAndResultFilesNameTheFileAndTheCause)
{
  const std::string& w = Install.Work;
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  struct TCase {
    const char* Folder;  // made beside the program
    std::string Stdout;
    std::string Stderr;  // a part of standard error
    TLineList Result;    // the result file, empty when none can be written
  };
  const TCase cases[] = {
      {"prog.bin", "Unable to write the file " + w + "prog.bin: Is a directory\n", "",
       {"ERROR", "Unable to write the file " + w + "prog.bin: Is a directory"}},
      {"prog.fil", "Unable to write the file " + w + "prog.fil: Is a directory\n", "",
       {"ERROR", "Unable to write the file " + w + "prog.fil: Is a directory"}},
      {"prog.mxe", "Cannot replace the result file " + w + "prog.mxe: Is a directory\n",
       "Dranik: Unable to write the result file " + w + "prog.mxe: Is a directory", {}},
  };
  for (const TCase& c : cases) {
    ASSERT_EQ(mkdir((w + c.Folder).c_str(), 0755), 0);
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1) << c.Folder;
    EXPECT_EQ(run.Stdout, c.Stdout) << c.Folder;
    EXPECT_NE(run.Stderr.find(c.Stderr), std::string::npos) << run.Stderr;
    if (!c.Result.empty()) {
      EXPECT_EQ(Read_Lines(w + "prog.mxe"), c.Result) << c.Folder;
    }
    EXPECT_TRUE(Install.Compiler_Runs().empty()) << c.Folder;
    rmdir((w + c.Folder).c_str());
    Delete_File(w + "prog.mxe");
  }
}

TEST_F(DranikTest, AProgramWithoutADeviceLineSaysSoWhenNoCompilerIsFound)
{
  // The cause goes where the user looks first: standard output and the
  // result file. An empty program has no Device line either.
  Delete_File(Install.Inst + "Ostra");
  TDranikRun run;
  for (const char* text : {"Dim A as Byte\n", "", "' Device 24FJ64GA002 comes later\n"}) {
    const std::string prog = Program("prog.bas", text);
    const std::string cause = "No Device line found in the program " + prog + ", so no compiler for its device was chosen";
    run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Stdout, cause + "\n");
    EXPECT_EQ(Read_Lines(Install.Work + "prog.mxe"), (TLineList{"ERROR", cause}));
    EXPECT_EQ(run.Stdout.find("Unable to Find"), std::string::npos);
  }

  // With a Device line the installation is to blame, and nothing more is said.
  Delete_File(Install.Inst + "Ostra24");
  run = Install.Run({Program("prog.bas", "Device 24FJ64GA002\n")});
  EXPECT_EQ(run.Stdout, "Unable to Find the Compiler's executable. Make sure the installation is correct.\n");
  EXPECT_EQ(run.Stderr.find("No Device line"), std::string::npos) << run.Stderr;
}

// Every message that the loader writes at a line of a program file (the
// merge's refusals, the preprocessor's errors and warnings, an unknown
// device) has the layout of the compiler's own: three fields separated by
// tabs, "<kind> Line [n]", "In file [path]" and "*** message! ***", in the
// result file as on standard output.
TEST_F(DranikTest, EveryLineTheLoaderWritesAtAProgramLineHasTheCompilersLayout)
{
  const std::string& w = Install.Work;
  const std::string kivra = Install.Inst + "includes/Kivra";
  struct TCase {
    const char* Name;
    std::string Program;
    std::string Include;       // a.inc, when not empty
    std::string Preprocessor;  // the script of Kivra, when not empty
    size_t Located;            // the lines at a program line
  };
  const TCase cases[] = {
      {"includes itself", "Include \"a.inc\"\n", "A = 1\nInclude \"a.inc\"\n", "", 1},
      {"quotes missing", "Device 24FJ64GA002\nInclude a.inc\n", "", "", 1},
      {"NUL character", std::string("Device 24FJ64GA002\nA = 1\0\n", 27), "", "", 1},
      {"two-byte characters", std::string("D\0e\0v\0", 6), "", "", 1},
      {"unknown device", "Device 24FJ64GA003\n", "", "", 1},
      // Last: the preprocessor is replaced.
      {"preprocessor", "Include \"a.inc\"\n", "A = 1\n",
       "#!/bin/sh\necho 'error:2:0: Missing EndIf'\necho 'warning:1:0: Unused'\nexit 1\n", 2},
  };
  for (const TCase& c : cases) {
    const std::string prog = Program("prog.bas", c.Program);
    if (!c.Include.empty()) Write_Text(w + "a.inc", c.Include);
    if (!c.Preprocessor.empty()) Write_Script(kivra, c.Preprocessor);
    const TDranikRun run = Install.Run({prog});
    EXPECT_EQ(run.ExitCode, 1) << c.Name;
    TLineList located;
    for (const std::string& line : Read_Lines(w + "prog.mxe")) {
      if (line.find("Line [") == std::string::npos) continue;
      located.push_back(line);
      EXPECT_NE(run.Stdout.find(line + "\n"), std::string::npos) << c.Name;
      std::vector<std::string> fields;
      for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
      ASSERT_EQ(fields.size(), 3u) << c.Name << ": " << line;
      const bool kind = fields[0].rfind("Error at Line [", 0) == 0 || fields[0].rfind("Warning! Line [", 0) == 0;
      EXPECT_TRUE(kind && fields[0].back() == ']') << line;
      EXPECT_TRUE(fields[1].rfind("In file [", 0) == 0 && fields[1].back() == ']') << line;
      EXPECT_TRUE(fields[2].rfind("*** ", 0) == 0 && fields[2].size() > 9 &&
                  fields[2].compare(fields[2].size() - 5, 5, "! ***") == 0)
          << line;
    }
    EXPECT_EQ(located.size(), c.Located) << c.Name << "\n" << run.Stdout;
    Delete_File(w + "a.inc");
    Delete_File(w + "prog.mxe");
  }
}

// Started without a program file, or asked with --help, the loader says how
// it is used, on stderr, and touches nothing; -h stays its option for the
// compiler when a program is named.
TEST_F(DranikTest, TheLoaderShowsItsUsage)
{
  const std::string usage = "usage: Dranik PROGRAM.bas|PROGRAM.wyb [-IINCLUDES_FOLDER] [-AAUX_FOLDER] [-H] [-Z]\n";
  const std::string prog = Program("prog.bas", "Device 24FJ64GA002\n");
  const struct {
    std::vector<std::string> Args;
    int ExitCode;
  } cases[] = {{{}, 1}, {{"-h"}, 1}, {{"-I/x", "-Z"}, 1}, {{"--help"}, 0}, {{prog, "--help"}, 0}};
  for (const auto& c : cases) {
    const TDranikRun run = Install.Run(c.Args);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_EQ(run.Stdout, "");
    if (c.ExitCode == 1) {
      EXPECT_EQ(run.Stderr, usage);
    } else {
      // Asked for, the usage line is followed by what each option does.
      EXPECT_EQ(run.Stderr.rfind(usage, 0), 0u) << run.Stderr;
      for (const char* option : {"\n  PROGRAM.bas|PROGRAM.wyb  ", "\n  -IINCLUDES_FOLDER  ", "\n  -AAUX_FOLDER  ",
                                 "\n  -H  ", "\n  -Z  ", "\n  -PDEVICE  ", "\n  --help  "})
        EXPECT_NE(run.Stderr.find(option), std::string::npos) << option;
    }
    EXPECT_FALSE(File_Exists(Install.Work + "prog.mxe"));
    EXPECT_TRUE(Install.Compiler_Runs().empty());
  }
  const TDranikRun run = Install.Run({prog, "-h"});
  EXPECT_EQ(run.ExitCode, 0) << run.Stdout;
  ASSERT_EQ(Install.Compiler_Runs().size(), 1u);
  EXPECT_EQ(Install.Compiler_Runs()[0].back(), "-H");
}

} // namespace
