// The stand-ins of the target's tool chain (build/tools/) and the COFF helper
// Velbrin of the installation: their arguments, the listing they write, their
// failure switches and their products.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/lines.h"
#include "platform/process.h"
#include "tests/support/test_files.h"

namespace {

// Ends in a slash, so a tool's name is appended directly. Both paths come from build definitions,
// so the tests run the programs of this build and not ones found on the search path.
const std::string ToolsDir = std::string(OSTRA_BINARY_DIR) + "/tools/";
const std::string VelbrinPath = std::string(OSTRA_DIST_DIR) + "/includes/Velbrin";

// The argument texts that the compiler's tool steps hand to the tools.
const char* const AssemblerArguments =
    "-p24FJ64GA002 \"a.s\" -acmlns --listing-lhs-width 5 -a=\"a.lst\" --relax --no-warn -o\"a.o\"";
// The three argument texts form a chain through their file names: the assembler's a.o is read
// here, and the a.cof written here is the converter's input. Renaming a file in one text breaks
// the next step.
const char* const LinkerArguments =
    "-p24FJ64GA002 --force-link --no-isr --no-keep-memory --no-smart-io --no-check-sections --no-warn-mismatch "
    "--no-handles --strip-debug -o\"a.cof\" --cref -Map \"a.map\" \"a.o\" --script \"p24FJ64GA002.gld\"";
const char* const ConverterArguments = "\"a.cof\"";

// SetUp clears these before each test. Child processes inherit the environment, so a switch left
// set in the calling shell would otherwise make an unrelated test fail.
const char* const SwitchVariables[] = {"OSTRA_STANDIN_AS_FAIL", "OSTRA_STANDIN_LD_FAIL", "OSTRA_STANDIN_BIN2HEX_FAIL",
                                       "OSTRA_STANDIN_BIN2HEX_NOHEX", "OSTRA_STANDIN_LOG"};

// Sets an environment variable for the children of one test.
class TEnvSetting {
public:
  // The final 1 makes setenv replace a value that is already there. The value is copied into the
  // environment, but the name is kept only as a pointer.
  TEnvSetting(const char* name, const std::string& value) : Name(name) { setenv(name, value.c_str(), 1); }
  // Removes the variable instead of restoring an earlier value; SetUp has already cleared the
  // switches, so there is none to bring back.
  ~TEnvSetting() { unsetenv(Name); }
  // Not copyable, because the first copy to be destroyed would unset the variable while the other
  // still counted on it.
  TEnvSetting(const TEnvSetting&) = delete;
  TEnvSetting& operator=(const TEnvSetting&) = delete;

private:
  // Not owned: the string must outlive the object, as the literals passed by the tests do.
  const char* Name;
};

// Gives the tests a work folder and runs the tools inside it, so that the bare names in the
// argument texts (a.s, a.o, a.cof) meet the files that the tests write and read through Dir. File
// names are appended to Dir without a separator, so it has to end in one.
class StandIns : public ::testing::Test {
protected:
  // A fatal assertion here keeps the test body from running, so no test goes on with an empty Dir
  // and writes to wherever the test program was started.
  void SetUp() override {
    for (const char* name : SwitchVariables)
      unsetenv(name);
    ASSERT_FALSE(Work.Folder().empty());
    Dir = Work.Folder();
  }

  TProcessResult Run(const std::string& program, const std::string& arguments) {
    std::vector<std::string> argv = Split_Command_Line(arguments);
    // The program goes in after the split, so a blank in its path cannot break it into two
    // arguments.
    argv.insert(argv.begin(), program);
    TRunOptions options;
    options.WorkDir = Dir;
    options.TimeLimitMs = 60000;
    return Run_Process(argv, options);
  }

  // Overwrites a.s and returns the tool's result without checking it, since some tests expect a
  // failure. Listing then reads the a.lst that this run wrote.
  TProcessResult Assemble(const std::string& source) {
    Write_Text(Dir + "a.s", source);
    return Run(ToolsDir + "coff-as", AssemblerArguments);
  }

  TLineList Listing() {
    TLineList lines;
    Load_Lines(Dir + "a.lst", lines);
    return lines;
  }

  TWorkFolder Work{"standins"};
  std::string Dir;
};

// The listing line of a source line: the text before the tab, for the
// first listing line whose source text (after the tab) equals it.
std::string Listing_Head(const TLineList& listing, const std::string& source) {
  for (const std::string& line : listing) {
    // Only the first tab separates the columns from the source, and the rest must match in full: "
    // nop" does not find "    nop ; skipped".
    size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == source)
      return line.substr(0, tab);
  }
  return "(not listed)";
}

// The address column of a listed source line ("" when it has none).
std::string Listing_Address(const TLineList& listing, const std::string& source) {
  // For an unlisted line the head is "(not listed)", which comes out below as "listed)". That
  // equals no address, so a comparison fails instead of passing by chance.
  std::string head = Listing_Head(listing, source);
  if (head.size() < 5)
    return head;
  // Skips the four columns of the line number. From "  10 000002  00 00 00" the rest starts at the
  // blank before 000002, and the extraction stops at the next blank. A line with only blanks after
  // its number leaves the address empty.
  std::istringstream in(head.substr(4));
  std::string address;
  in >> address;
  return address;
}

// The code size as the compiler reads it from the listing: the address of
// " __EOF" (beyond column 30) in the symbol table that follows the first
// line holding "defined ".
long Code_Size(const TLineList& listing) {
  // Stays false until the table's heading is met, so source lines such as ".global __eof" higher
  // up in the listing are not taken for the symbol.
  bool table = false;
  for (const std::string& line : listing) {
    std::string upper = Upper_Ascii(line);
    if (!table) {
      table = Lower_Ascii(line).find("defined ") != std::string::npos;
      if (!table)
        continue;
    }
    size_t eof = upper.find(" __EOF");
    // eof + 1 is the column, counted from 1, of the blank before the name. In "
    // a.s:15     .text:0000000000000008 __eof" it is 51, well beyond 30.
    if (eof == std::string::npos || eof + 1 <= 30)
      continue;
    // The address is the 16 hex digits straight after ".TEXT:", so the line above gives 8. An
    // __eof in another section has no such prefix and yields -1, the same result as a listing
    // without the symbol.
    size_t text = upper.find(".TEXT:");
    if (text == std::string::npos)
      return -1;
    return std::stol(upper.substr(text + 6, 16), nullptr, 16);
  }
  return -1;
}

TEST_F(StandIns, AssemblerWritesTheListingInTheRealToolsFormat) {
  TProcessResult run = Assemble("; rd_i000001_f001_000012_p000016,0 mkr$ in [prog.bas] high portb.0\n"
                                "    .equ porta, 0x02c2\n"
                                "    .section .user16_0x0850,address(0x0850),bss\n"
                                "b:  .space 1\n"
                                "    .text\n"
                                "    .global __reset\n"
                                "__reset:\n"
                                "    mov.w #0x0850,w15\n"
                                "galvex_main_start_:\n"
                                "    mov.b #5,w0\n"
                                "    mov.b wreg,b\n"
                                "1:\n"
                                "    bra 1b\n"
                                "    .global __eof\n"
                                "__eof:\n"
                                "    .end\n");
  ASSERT_TRUE(run.Started);
  EXPECT_EQ(run.ExitCode, 0u) << run.Output;
  TLineList lines = Listing();
  // Instruction bytes are listed as zeros, so the lines fix addresses and sizes but not encodings.
  // The local label 1: appears under a generated name whose literal is split in two; joined, the
  // hex escape \x02 would swallow the digit 1 that follows it.
  TLineList expected = {
      "   1                    \t; rd_i000001_f001_000012_p000016,0 mkr$ in [prog.bas] high portb.0",
      "   2                    \t    .equ porta, 0x02c2",
      "   3                    \t    .section .user16_0x0850,address(0x0850),bss",
      "   4 0000 00             \tb:  .space 1",
      "   5                    \t    .text",
      "   6                    \t    .global __reset",
      "   7                    \t__reset:",
      "   8 000000  00 00 00       \t    mov.w #0x0850,w15",
      "   9                    \tgalvex_main_start_:",
      "  10 000002  00 00 00       \t    mov.b #5,w0",
      "  11 000004  00 00 00       \t    mov.b wreg,b",
      "  12                    \t1:",
      "  13 000006  00 00 00       \t    bra 1b",
      "  14                    \t    .global __eof",
      "  15                    \t__eof:",
      "  16                    \t    .end",
      "DEFINED SYMBOLS",
      "                            *ABS*:0000000000000001 __24FJ64GA002",
      "                            *ABS*:0000000000000001 __PIC24F",
      "                 a.s:2      *ABS*:00000000000002c2 porta",
      "                 a.s:4      .user16_0x0850:0000000000000000 b",
      "                 a.s:7      .text:0000000000000000 __reset",
      "                 a.s:9      .text:0000000000000002 galvex_main_start_",
      "                 a.s:12     .text:0000000000000006 L1\x02" "1",
      "                 a.s:15     .text:0000000000000008 __eof",
      "",
      "NO UNDEFINED SYMBOLS",
      "",
      "EQUATE SYMBOLS",
      "                   __24FJ64GA002 = 0x1",
      "                        __PIC24F = 0x1",
      "                           porta = 0x2c2",
  };
  EXPECT_EQ(lines, expected);
  // Four instructions of one word each, at 0, 2, 4 and 6, put __eof at 8.
  EXPECT_EQ(Code_Size(lines), 8);
  EXPECT_TRUE(File_Exists(Dir + "a.o"));
}

TEST_F(StandIns, AssemblerCountsAddressesFromInstructionsAndData) {
  // Mixes one-word and two-word instructions, packed and plain data, alignment, a macro with a
  // condition inside it, an if/else and a bss section, so that a wrong size anywhere shifts the
  // addresses after it.
  const std::string source = "    .text\n"
                             "    mov.w #1,w0\n"
                             "    call sub\n"
                             "    goto w1\n"
                             "    do #3,sub\n"
                             "    rcall sub\n"
                             "    .pword 0x123456\n"
                             "    .pbyte 10,20,30,40\n"
                             "    .word 1,2\n"
                             "    .byte 7\n"
                             "    .align 2\n"
                             "sub:\n"
                             "    .macro pair a,b\n"
                             "    mov.w \\a,w0\n"
                             "    .if (\\b == 1)\n"
                             "    mov.w w0,w1\n"
                             "    .endif\n"
                             "    .endm\n"
                             "    pair #5,1\n"
                             "    nop\n"
                             "    pair #6,0\n"
                             "    return\n"
                             "prm_count=2\n"
                             "    .set limit, 4*3\n"
                             "    .if limit > 20\n"
                             "    nop ; skipped\n"
                             "    .else\n"
                             "    clr w2\n"
                             "    .endif\n"
                             "__eof:\n"
                             "    .section .nbss,bss\n"
                             "x:  .space 2\n"
                             "y:  .space 1\n"
                             "    .align 2\n"
                             "z:  .space 4\n";
  TProcessResult run = Assemble(source);
  ASSERT_EQ(run.ExitCode, 0u) << run.Output;
  TLineList lines = Listing();
  struct TCase {
    const char* Source;
    const char* Address;
  };
  // Addresses step by 2 for each program word. The call at 2 takes two words, so goto w1 is at 6;
  // the do at 8 also takes two, so rcall is at 0C. Four packed bytes need two words (10 to 14),
  // and two .word values take one each (14 to 18). The single byte at 18 is aligned up to 1A,
  // where the first macro expansion starts. In the bss section y ends at 3 and the alignment moves
  // z to 4.
  const TCase cases[] = {
      {"    mov.w #1,w0", "000000"},     {"    call sub", "000002"},      {"    goto w1", "000006"},
      {"    do #3,sub", "000008"},       {"    rcall sub", "00000C"},     {"    .pword 0x123456", "00000E"},
      {"    .pbyte 10,20,30,40", "000010"}, {"    .word 1,2", "000014"}, {"    .byte 7", "000018"},
      {"    mov.w #5,w0", "00001A"},     {"    nop", "00001E"},
      {"    mov.w #6,w0", "000020"},     {"    return", "000022"},        {"    clr w2", "000024"},
      {"x:  .space 2", "0000"},         {"y:  .space 1", "0002"},         {"z:  .space 4", "0004"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Listing_Address(lines, c.Source), c.Address) << c.Source;
  // The false branch of a condition is left out of the listing, and so is
  // the line of a macro body whose condition is false.
  EXPECT_EQ(Listing_Head(lines, "    nop ; skipped"), "(not listed)");
  // The bytes "00 00 00" tell a line that produced code from the same text in the macro's
  // definition.
  TLineList expandedMoves;
  for (const std::string& line : lines)
    if (line.find("\t    mov.w w0,w1") != std::string::npos && line.find("00 00 00") != std::string::npos)
      expandedMoves.push_back(line);
  // One line only: "pair #5,1" meets the condition and "pair #6,0" does not. The expanded line
  // carries number 19, that of the macro call and not that of the body line.
  EXPECT_EQ(expandedMoves, TLineList{"  19 00001C  00 00 00       \t    mov.w w0,w1"});
  // The last instruction, clr w2 at 24, takes one word, so __eof is at 26 hex.
  EXPECT_EQ(Code_Size(lines), 0x26);
  // Both ways to define an equate, "name=value" and .set, must reach the table, with the name
  // right-aligned to column 32.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "                       prm_count = 0x2"), lines.end());
  // 4*3 is evaluated to 12, printed as 0xc. As 12 is not above 20, the same value sends the
  // condition in the source to its .else branch.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "                           limit = 0xc"), lines.end());
}

// Two errors are reported with the lines they stand on, 2 and 4. The call to an undefined symbol
// adds no message, since a symbol missing from one source file may come from another object at
// link time.
TEST_F(StandIns, AssemblerReportsErrorsAsTheRealOneDoes) {
  TProcessResult run = Assemble("    .text\n"
                                "    .error \"Bad clock\"\n"
                                "foo:\n"
                                "foo:\n"
                                "    call missing\n");
  EXPECT_EQ(run.ExitCode, 1u);
  TLineList output = Output_Lines(run);
  TLineList expected = {"a.s: Assembler messages:", "a.s:2: Error: Bad clock",
                        "a.s:4: Error: symbol `foo' is already defined"};
  EXPECT_EQ(output, expected);
  // After an error no object may appear, or a later link step could go on with it.
  EXPECT_FALSE(File_Exists(Dir + "a.o"));
  // The listing is still written, and it names the symbol that the file
  // does not define.
  TLineList lines = Listing();
  // The search compares whole lines, so the heading "NO UNDEFINED SYMBOLS" of a listing without
  // such names does not match.
  auto undefined = std::find(lines.begin(), lines.end(), "UNDEFINED SYMBOLS");
  ASSERT_NE(undefined, lines.end());
  EXPECT_EQ(*(undefined + 1), "missing");
}

TEST_F(StandIns, ChainOfThreeToolsMakesValidHex) {
  Write_Text(Dir + "p24FJ64GA002.gld", "/* linker script */\n");
  // Set before the first tool runs and kept to the end of the test, so that all three runs are
  // recorded; the count of three log lines below relies on it.
  TEnvSetting log("OSTRA_STANDIN_LOG", Dir + "tools.log");
  // mov.w takes one word and call two, which gives the three words, and so the 12 data bytes, that
  // are counted in the hex file below.
  ASSERT_EQ(Assemble("    .text\n__reset:\n    mov.w #1,w0\n    call __reset\n__eof:\n").ExitCode, 0u);
  TProcessResult link = Run(ToolsDir + "coff-ld", LinkerArguments);
  ASSERT_EQ(link.ExitCode, 0u) << link.Output;
  EXPECT_TRUE(File_Exists(Dir + "a.cof"));
  EXPECT_TRUE(File_Exists(Dir + "a.map"));
  TProcessResult convert = Run(ToolsDir + "coff-bin2hex", ConverterArguments);
  ASSERT_EQ(convert.ExitCode, 0u) << convert.Output;

  // Intel hex: every record's checksum makes its bytes add up to 0 (mod 256),
  // the data records hold the code (3 words from program address 0x200, 4
  // bytes each at byte address 0x400) and the file ends with the end record.
  TLineList hex;
  ASSERT_TRUE(Load_Lines(Dir + "a.hex", hex));
  ASSERT_GE(hex.size(), 2u);
  unsigned dataBytes = 0;
  for (const std::string& record : hex) {
    ASSERT_EQ(record[0], ':') << record;
    unsigned sum = 0;
    // Starts after the colon and adds two digits at a time, the checksum byte included. For
    // ":00000001FF" the sum is 0 + 0 + 0 + 1 + FF = 100 hex, whose low byte is 0.
    for (size_t i = 1; i + 1 < record.size(); i += 2)
      sum += static_cast<unsigned>(std::stoul(record.substr(i, 2), nullptr, 16));
    EXPECT_EQ(sum & 0xFF, 0u) << record;
    // Digits 7 and 8 hold the record type, 00 for data, and digits 1 and 2 the number of data
    // bytes. Other record types must not count as code.
    if (record.substr(7, 2) == "00")
      dataBytes += static_cast<unsigned>(std::stoul(record.substr(1, 2), nullptr, 16));
  }
  EXPECT_EQ(hex[1].substr(3, 4), "0400");
  EXPECT_EQ(dataBytes, 12u);
  EXPECT_EQ(hex.back(), ":00000001FF");

  // The tools got the arguments as the compiler splits its argument texts.
  TLineList log_lines;
  ASSERT_TRUE(Load_Lines(Dir + "tools.log", log_lines));
  ASSERT_EQ(log_lines.size(), 3u);
  // The log names the folder with symbolic links resolved and without the closing slash, so Dir
  // cannot be compared as it stands. With a null second argument realpath allocates its result,
  // which has to be freed here.
  char* real = realpath(Dir.c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  std::string folder = real;
  free(real);
  // The quotes are gone and joined to their option: -o"a.o" in the argument text arrives as the
  // single argument -oa.o. Tabs separate the fields, so a blank inside an argument would stay
  // visible.
  EXPECT_EQ(log_lines[0], "coff-as\t" + folder +
                              "\t-p24FJ64GA002\ta.s\t-acmlns\t--listing-lhs-width\t5\t-a=a.lst\t--relax\t--no-warn\t-oa.o");
  EXPECT_EQ(log_lines[2], "coff-bin2hex\t" + folder + "\ta.cof");
}

// Each switch names a text file. The tool must print that text unchanged, exit with 1 and leave
// its products alone.
TEST_F(StandIns, FailureSwitchesPrintTheGivenLinesAndWriteNothing) {
  Write_Text(Dir + "p24FJ64GA002.gld", "/* linker script */\n");
  ASSERT_EQ(Assemble("    .text\n    nop\n__eof:\n").ExitCode, 0u);
  ASSERT_EQ(Run(ToolsDir + "coff-ld", LinkerArguments).ExitCode, 0u);
  // These were made by the successful runs above and have to go, or the check that a failing tool
  // wrote nothing would find the old files. The linker then runs without its a.o and must still
  // print the given text and nothing about the missing object.
  Delete_File(Dir + "a.lst");
  Delete_File(Dir + "a.o");
  Delete_File(Dir + "a.map");
  Write_Text(Dir + "a.s", "    nop\n");
  struct TCase {
    const char* Variable;
    const char* Tool;
    const char* Arguments;
    const char* Text;
    std::vector<const char*> NotWritten;
  };
  // The assembler's text has CR LF line ends and the others plain LF; the output is compared in
  // full, so a tool that converted line ends would fail.
  const TCase cases[] = {
      {"OSTRA_STANDIN_AS_FAIL", "coff-as", AssemblerArguments,
       "a.s: Assembler messages:\r\n"
       "a.s:4: Error: Invalid operands specified ('mov.b #300,w0').\r\n"
       "a.s:4:        Check operand #1. Operand must be between -128 and 255, inclusive.\r\n",
       {"a.lst", "a.o"}},
      {"OSTRA_STANDIN_LD_FAIL", "coff-ld", LinkerArguments,
       "a.o(.text+0x0): In function `__reset':\n: undefined reference to `undefined_routine'\n", {"a.map"}},
      {"OSTRA_STANDIN_BIN2HEX_FAIL", "coff-bin2hex", ConverterArguments, "bin2hex failed\n", {"a.hex"}},
  };
  for (const TCase& c : cases) {
    Write_Text(Dir + "fail.txt", c.Text);
    // The a.cof of the successful link is kept, and its bytes are compared after each run: a
    // failing linker must not truncate or replace an existing file.
    std::string cofBefore = Read_Text(Dir + "a.cof");
    // Lives for one pass of the loop, so each tool runs with its own switch only.
    TEnvSetting fail(c.Variable, Dir + "fail.txt");
    TProcessResult run = Run(ToolsDir + c.Tool, c.Arguments);
    EXPECT_EQ(run.ExitCode, 1u) << c.Tool;
    EXPECT_EQ(run.Output, c.Text) << c.Tool;
    for (const char* name : c.NotWritten)
      EXPECT_FALSE(File_Exists(Dir + name)) << c.Tool << " wrote " << name;
    EXPECT_EQ(Read_Text(Dir + "a.cof"), cofBefore) << c.Tool;
  }
}

// Exit code 0 without a product: a caller that looks only at the exit code would take this run for
// a success, so it has to check for the hex file as well.
TEST_F(StandIns, ConverterCanSucceedWithoutWritingTheHexFile) {
  Write_Text(Dir + "p24FJ64GA002.gld", "/* linker script */\n");
  ASSERT_EQ(Assemble("    nop\n").ExitCode, 0u);
  ASSERT_EQ(Run(ToolsDir + "coff-ld", LinkerArguments).ExitCode, 0u);
  TEnvSetting noHex("OSTRA_STANDIN_BIN2HEX_NOHEX", "1");
  TProcessResult run = Run(ToolsDir + "coff-bin2hex", ConverterArguments);
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_FALSE(File_Exists(Dir + "a.hex"));
}

TEST_F(StandIns, MissingInputsFail) {
  struct TCase {
    const char* Tool;
    const char* Arguments;
    const char* Message;
  };
  // Nothing is in the work folder: no source, no object, no script, no COFF file.
  const TCase cases[] = {
      {"coff-as", AssemblerArguments, "can't open a.s for reading"},
      {"coff-ld", LinkerArguments, "cannot open linker script file p24FJ64GA002.gld"},
      {"coff-bin2hex", ConverterArguments, "cannot open a.cof"},
      {"coff-as", "-p24FJ64GA002 a.s --bogus", "unrecognized option '--bogus'"},
  };
  // Runs before the linker script is written. For the linker both the script and the object are
  // missing here, and the script must be named; the object's turn comes after the loop.
  for (const TCase& c : cases) {
    TProcessResult run = Run(ToolsDir + c.Tool, c.Arguments);
    EXPECT_EQ(run.ExitCode, 1u) << c.Tool;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << c.Tool << ": " << run.Output;
  }
  // With the script but without the object.
  Write_Text(Dir + "p24FJ64GA002.gld", "/* linker script */\n");
  TProcessResult link = Run(ToolsDir + "coff-ld", LinkerArguments);
  EXPECT_EQ(link.ExitCode, 1u);
  EXPECT_NE(link.Output.find("cannot find a.o"), std::string::npos) << link.Output;
  EXPECT_FALSE(File_Exists(Dir + "a.cof"));
}

// Velbrin on the stand-ins' products: the listing with its file table and
// two statement markers, and the linker's COFF file. It adds the line
// entries of the marked instructions, or says why it cannot and leaves the
// file as it was.
TEST_F(StandIns, VelbrinAddsLineNumbersOrSaysWhyNot) {
  ASSERT_TRUE(File_Exists(VelbrinPath));
  Write_Text(Dir + "p24FJ64GA002.gld", "/* linker script */\n");
  ASSERT_EQ(Assemble("    .text\n    nop\nmain:\n"
                     "; rd_i000001_f001_000004_p000016,0 mkr$ in [prog.bas] a = 1\n"
                     "    mov.w #1,w0\n    mov.w w0,WREG1\n"
                     "; rd_i000002_f002_000009_p000016,0 mkr$ in [lib.inc] b = 2\n"
                     "    mov.w #2,w0\n__eof:\n")
                .ExitCode,
            0u);
  ASSERT_EQ(Run(ToolsDir + "coff-ld", LinkerArguments).ExitCode, 0u);
  // The inputs get names of their own, so the a.lst and a.cof made above stay untouched as the
  // source of every case. Velbrin is given only the listing's path and works on the COFF file of
  // the same base name beside it.
  const std::string listing = Dir + "prog.lst";
  const std::string cof = Dir + "prog.cof";
  const std::string linked = Read_Text(Dir + "a.cof");
  // F001 and F002 are the file numbers that the two markers in the source carry as f001 and f002.
  const std::string table = "[FBLOCKSTART]\nF001 = " + Dir + "Prog.bas\nF002 = " + Dir + "Lib.inc\n[FBLOCKEND]\n"
                            "[HBLOCKSTART]\n[HBLOCKEND]\n";
  const std::string body = Read_Text(Dir + "a.lst");
  // The line-number entries of the .text section (the first): its header's
  // count, and the symbols that the file header counts.
  auto text_lines = [](const std::string& bytes) {
    // The file header takes 20 bytes and the optional header 28; the line count is at offset 34 of
    // the first section header, so bytes 82 and 83, low byte first. The casts keep a byte above 7F
    // from being sign-extended where char is signed.
    return static_cast<uint8_t>(bytes[20 + 28 + 34]) | static_cast<uint8_t>(bytes[20 + 28 + 35]) << 8;
  };
  auto symbols = [](const std::string& bytes) {
    // The symbol count at offset 12 is four bytes wide; the low two are enough for a file this
    // small.
    return static_cast<uint8_t>(bytes[12]) | static_cast<uint8_t>(bytes[13]) << 8;
  };
  struct TCase {
    const char* Name;
    std::string Listing;   // "-": none
    std::string Cof;       // "-": none
    uint32_t Exit;
    const char* Message;   // part of what it says on failure
  };
  // Only the first case changes the COFF file. A listing without the file table is a success that
  // changes nothing, and its empty message is found in any output.
  const TCase cases[] = {
      {"both files", table + body, linked, 0, ""},
      {"no file table: a compile without the loader", body, linked, 0, ""},
      {"a COFF file cut short", table + body, linked.substr(0, linked.size() - 5), 1, "not a whole COFF file"},
      {"not a COFF file", table + body, "the linker's COFF file", 1, "not a COFF file of the tool chain"},
      {"no COFF file", table + body, "-", 1, "cannot read the COFF file"},
      {"no listing", "-", linked, 1, "cannot read the listing"},
      {"a listing without lines", table, linked, 1, "lists no lines"},
      {"a listing cut before its symbols", table + body.substr(0, body.find("DEFINED SYMBOLS")), linked, 1,
       "ends before its table of symbols"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both files go first, so a case marked "-" cannot pick up the file of the case before it.
    Delete_File(listing);
    Delete_File(cof);
    if (c.Listing != "-")
      Write_Text(listing, c.Listing);
    if (c.Cof != "-")
      Write_Text(cof, c.Cof);
    TProcessResult run = Run_Process({VelbrinPath, listing});
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Output;
    EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
    // Failures and the case without a table share one check: the COFF file keeps its bytes, or is
    // still absent if it was never there.
    if (c.Exit != 0 || c.Listing == body) {
      EXPECT_EQ(c.Cof == "-" ? !File_Exists(cof) : Read_Text(cof) == c.Cof, true);
      continue;
    }
    // A function entry for each file's run and an entry for each line:
    // four more symbols (.file, the function, .bf, .ef, each with its aux
    // entry) for each run.
    const std::string made = Read_Text(cof);
    EXPECT_EQ(text_lines(linked), 0);
    // Two files with one marked statement each: a function entry and a line entry per file make 4.
    EXPECT_EQ(text_lines(made), 1 + 1 + 1 + 1);
    // Four symbols with an auxiliary entry each are 8 table entries for a run, so the two runs add
    // 16.
    EXPECT_EQ(symbols(made), symbols(linked) + 2 * 8);
  }
  // Called without a listing it exits with 2, apart from the 1 that stands for inputs it cannot
  // use.
  EXPECT_EQ(Run_Process({VelbrinPath}).ExitCode, 2u);
}

} // namespace
