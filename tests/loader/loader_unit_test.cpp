// The loader's command line, word scanner, preprocessor messages, device
// lines and result status, called directly.
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

#include "loader/loader.h"
#include "platform/files.h"

namespace {

// The loader keeps its options, names, messages and scan position in globals, so they are reset on
// both sides of a test. TearDown also runs after a failed ASSERT, which keeps a half-finished test
// from affecting the next.
class LoaderTest : public ::testing::Test {
protected:
  void SetUp() override { Reset_Loader_State(); }
  void TearDown() override { Reset_Loader_State(); }
};

TEST_F(LoaderTest, CommandLineFoldersAndNames)
{
  const std::string exeDir = Executable_Dir().substr(0, Executable_Dir().size() - 1);
  const std::string cwd = Current_Dir();
  struct TCase {
    std::vector<std::string> Args;
    std::string Program, Includes, Aux;
    bool H, Z;
  };
  // A switch letter matches in either case and needs its value attached, so a bare -I takes
  // nothing and the following /inc becomes the program. The last plain argument wins. Folder
  // values lose their outer blanks and gain a slash even if one is there (/inc/ gives /inc//). A
  // bare program name gets the current folder in the row without -A and stays bare in the rows
  // with it.
  const TCase cases[] = {
      {{"prog.bas", "-i/inc", "-Aout", "-h"}, "prog.bas", "/inc/", "out/", true, false},
      {{"prog.bas", "-i/inc", "-Aout", "-h", "-P24FJ64GA002"}, "prog.bas", "/inc/", "out/", true, false},
      {{"/w/a.bas", "/w/b.bas"}, "/w/b.bas", exeDir + "/includes/", "/w", false, false},
      {{"/w/prog.bas", "-I/inc/"}, "/w/prog.bas", "/inc//", "/w", false, false},
      {{"-I", "/inc", "-a \t/x y\t "}, "/inc", exeDir + "/includes/", "/x y/", false, false},
      {{"prog.bas", "-Zed", "-Hx"}, cwd + "/prog.bas", exeDir + "/includes/", cwd, true, true},
      {{"", "-", "-Q", "/w/p.bas"}, "/w/p.bas", exeDir + "/includes/", "/w", false, false},
      {{}, "", exeDir + "/includes/", "", false, false},
  };
  for (const TCase& c : cases) {
    // The first rows set HFlag, which later rows expect to be false, so no state may carry over.
    Reset_Loader_State();
    MainForm.FormCreate(c.Args);
    EXPECT_EQ(LoaderProgramFile, c.Program) << c.Args.size();
    EXPECT_EQ(LoaderIncludesDir, c.Includes) << c.Program;
    EXPECT_EQ(LoaderAuxDir, c.Aux) << c.Program;
    EXPECT_EQ(HFlag, c.H) << c.Program;
    EXPECT_EQ(ZFlag, c.Z) << c.Program;
    EXPECT_EQ(LoaderExeDir, exeDir);
    EXPECT_EQ(LoaderDeviceFileDir, exeDir + "/includes/qdi/");
    // The output names follow the program, not the -A folder: /w/b.bas gives /w/b.bin, and
    // prog.bas with -Aout gives prog.bin.
    EXPECT_EQ(MergedFileName, Change_File_Ext(c.Program, ".bin"));
    EXPECT_EQ(LoaderResultFile, Change_File_Ext(c.Program, ".mxe"));
    EXPECT_EQ(FileTableName, Change_File_Ext(c.Program, ".fil"));
    EXPECT_EQ(ListingFileName, Change_File_Ext(c.Program, ".lst"));
    EXPECT_EQ(CompilerExeName, "Ostra");
  }
}

TEST_F(LoaderTest, UserFoldersLieBelowTheHomeFolder)
{
  const char* saved = std::getenv("HOME");
  // Copied because setenv and unsetenv may invalidate the pointer that getenv returned.
  const std::string home = saved ? saved : "";
  setenv("HOME", "/home/user/", 1);
  MainForm.FormCreate({"p.bas"});
  EXPECT_EQ(UserIncludesDir, "/home/user/WYB/Includes/");
  EXPECT_EQ(UserLibraryDir, "/home/user/WYB/Library/");
  // No reset comes between the two FormCreate calls, so without HOME the second must empty the
  // paths left by the first.
  unsetenv("HOME");
  MainForm.FormCreate({"p.bas"});
  EXPECT_EQ(UserIncludesDir, "");
  EXPECT_EQ(UserLibraryDir, "");
  if (saved) {
    setenv("HOME", home.c_str(), 1);
  }
}

TEST_F(LoaderTest, WordScanner)
{
  // Two blanks and seven letters are passed, so the position is 9, the blank behind the word.
  EXPECT_EQ(Loader_Word_At("  Include \"X\"", 0), "include");
  EXPECT_EQ(LoaderScanPos, 9u);
  EXPECT_EQ(Loader_Skip_Blanks(), '"');

  // Blank rest: the position stays on the last character, a blank is returned.
  EXPECT_EQ(Loader_Word_At("ab   ", 0), "ab");
  EXPECT_EQ(Loader_Skip_Blanks(), ' ');
  EXPECT_EQ(LoaderScanPos, 4u);
  // Position 5 equals the length of the line: the result is a null character and the position
  // stays put.
  LoaderScanPos = 5;
  EXPECT_EQ(Loader_Skip_Blanks(), '\0');
  EXPECT_EQ(LoaderScanPos, 5u);

  // The first reader takes $, % and _ into a word; the second stops at them, so a leading $ gives
  // an empty word and Dev_1 ends at dev.
  EXPECT_EQ(Loader_Word_At("$FF%_x9 rest", 0), "$ff%_x9");
  EXPECT_EQ(Loader_Alnum_Word_At("$FF%_x9 rest", 0), "");
  EXPECT_EQ(Loader_Alnum_Word_At("Dev_1", 0), "dev");
  // Scanning starts on the colon, which is no word character, so nothing is read and the increment
  // steps past it by hand. The rest loses its leading blanks but keeps the inner and trailing
  // ones.
  EXPECT_EQ(Loader_Word_At("a:  Rest Of  Text ", 1), "");
  ++LoaderScanPos;
  EXPECT_EQ(Loader_Rest_Of_Text(), "rest of  text ");
  EXPECT_EQ(LoaderScanPos, LoaderScanLine.size());
  EXPECT_FALSE(Loader_Is_Word_Char(0xC9));
  EXPECT_TRUE(Loader_Is_Digit('%'));
  EXPECT_TRUE(Loader_Is_Alpha('_'));
}

TEST_F(LoaderTest, PreprocessorMessagesBecomeLoaderLines)
{
  LoaderFileTable = {"\tLIST", ";{", ";FILE F1 = /Work/Prog.bas", ";FILE F2 = C:/Lib/X.INC", ";FILE F12 = /w/twelve.inc", ";}"};
  Convert_Preprocessor_Messages({
      "Error:2:14: Missing EndIf",
      "  warning: 1: 0 :  Check this",
      "error:12:0 - Bad",
      "warning:3:0: no such file",
      "information:1:0: not a message",
      "error:x:0: file number that is no number",
      "",
  });
  EXPECT_EQ(LoaderMessages, (TLineList{
                                "Error at Line [15]\tIn file [c:/lib/x.inc]\t*** missing endif! ***",
                                "Warning! Line [1]\tIn file [/work/prog.bas]\t*** check this! ***",
                                "Error at Line [1]\tIn file [/w/twelve.inc]\t*** bad! ***",
                            }));

  // A file-table line whose number cannot be read ends the search.
  LoaderMessages.clear();
  LoaderFileTable = {";FILE Fx = /a", ";FILE F1 = /b"};
  Convert_Preprocessor_Messages({"error:1:0: lost"});
  EXPECT_TRUE(LoaderMessages.empty());
}

TEST_F(LoaderTest, DeviceLines)
{
  struct TCase {
    const char* Line;
    const char* Device;
  };
  // The bracketed prefix and the equals sign may be absent, device must stand as a whole word, and
  // an apostrophe or a colon ends the name.
  const TCase cases[] = {
      {"[1,0]device 24fj64ga002", "24fj64ga002"},
      {"[1,0]  device=33fj128gp802 ' comment", "33fj128gp802"},
      {"[1,0]device = 33fj128gp802", "33fj128gp802"},
      {"device 18f452", "18f452"},
      {"[1,0]device", ""},
      {"[1,0]device = ", ""},
      {"[1,0]' device 18f452", ""},
      {"[1,0]devices 18f452", ""},
      // A name with other characters than letters and digits is read whole
      // (and refused as an invalid device name).
      {"[1,0]device 18f-452", "18f-452"},
      {"[1,0]device ../x ' comment", "../x"},
      {"[1,0]device 24fj64ga002: dim b as byte", "24fj64ga002"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Read_Device_Line(c.Line, "device"), c.Device) << c.Line;
  }
}

TEST_F(LoaderTest, CompilerChoiceAndDeviceNames)
{
  TWorkFolder folder("dranik-unit-");
  LoaderDeviceFileDir = folder.Folder();
  for (const char* name : {"P24FJ64GA002", "P16F76", "RF675F", "P18F452", "P33ABCDEFGHIJKLMNOPQRSTU"}) {
    // The match with a file name is not literal: 16x76 is accepted with P16F76 here and rf12f675k
    // with RF675F. The overlong name has its file too, so its refusal comes from the length.
    Save_Lines(folder.Folder() + name + ".qdi", {";"});
  }
  struct TCase {
    const char* Device;
    bool Accepted;
    const char* Compiler;
  };
  const TCase cases[] = {
      {"24fj64ga002", true, "Ostra24"}, {"18f452", true, "Ostra"},       {"16x76", true, "Ostra"},
      {"rf12f675k", true, "Ostra"},     {"33abcdefghijklmnopqrstu", false, ""}, {"24fj99", false, "Ostra24"},
      {"3", false, "Ostra"},
  };
  for (const TCase& c : cases) {
    // Emptied to show how far the choice went: the overlong name leaves it empty, while 24fj99 is
    // refused after Ostra24 was set.
    CompilerExeName.clear();
    LoaderDeviceName = DefaultLoaderDevice;
    LoaderMessages.clear();
    EXPECT_EQ(Select_Compiler(c.Device), c.Accepted) << c.Device;
    EXPECT_EQ(CompilerExeName, c.Compiler) << c.Device;
    EXPECT_EQ(LoaderDeviceName, c.Accepted ? std::string(c.Device) : std::string(DefaultLoaderDevice)) << c.Device;
    EXPECT_EQ(LoaderMessages.size(), c.Accepted ? 0u : 1u) << c.Device;
  }
  // 23 characters are refused before any file is looked at.
  LoaderMessages.clear();
  EXPECT_FALSE(Select_Compiler("33abcdefghijklmnopqrstu"));
  EXPECT_EQ(LoaderMessages, TLineList{"Invalid device name"});
  EXPECT_FALSE(Select_Compiler(""));
}

TEST(ResultStatus, SuccessIsTheDeviceAndThreeNumbers)
{
  EXPECT_TRUE(Result_Status_Is_Success("24FJ64GA002,1234,56,4"));
  EXPECT_TRUE(Result_Status_Is_Success("18f452,0,0,20"));
  // Besides the error texts, the rows break the form in one place: the number of fields, a letter
  // in a number, an empty field or a blank in the device.
  for (const char* status : {"ERROR", "Assembler Errors", "Assembler Error", "", "24FJ64GA002,1234,56",
                             "24FJ64GA002,1234,56,4,1", "24FJ64GA002,12a,56,4", ",1,2,3", "24FJ64GA002,1,,3",
                             "24FJ 64,1,2,3"}) {
    EXPECT_FALSE(Result_Status_Is_Success(status)) << status;
  }
}

// A program that cannot be read names itself and the cause (here a folder
// of its name, which no permission lets anyone read as a file).
TEST_F(LoaderTest, AProgramThatCannotBeReadNamesTheCause)
{
  TWorkFolder folder("ostra-loader-");
  // Stop on an empty folder name, or the mkdir below would create prog.bas in the current folder.
  ASSERT_FALSE(folder.Folder().empty());
  LoaderProgramFile = folder.Folder() + "prog.bas";
  ASSERT_TRUE(Folder_Exists(folder.Folder()));
  ASSERT_EQ(mkdir(LoaderProgramFile.c_str(), 0755), 0);
  EXPECT_FALSE(Merge_Program_Files());
  EXPECT_EQ(LoaderErrorText, "File " + LoaderProgramFile + " cannot be read: Is a directory");
}

} // namespace
