// Files, file names, the work folder and line files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/lines.h"

namespace {

void Write_File(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read_File(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(Dir.empty()); }
  void TearDown() override { Remove_Work_Folder(Dir); }
  std::string Dir = Make_Work_Folder("ostra-files-");
};

TEST(FileNames, ExtensionAndFolderParts)
{
  struct TCase {
    const char* Name;
    const char* Bin;
    const char* Ext;
    const char* FileName;
    const char* Path;
    const char* Dir;
  };
  const TCase cases[] = {
      {"/work/prog.bas", "/work/prog.bin", ".bas", "prog.bas", "/work/", "/work"},
      {"prog.BAS", "prog.bin", ".BAS", "prog.BAS", "", ""},
      {"prog", "prog.bin", "", "prog", "", ""},
      {"/a.b/prog", "/a.b/prog.bin", "", "prog", "/a.b/", "/a.b"},
      {"/x.bas", "/x.bin", ".bas", "x.bas", "/", "/"},
      {"dir/a.b.c", "dir/a.b.bin", ".c", "a.b.c", "dir/", "dir"},
      {"dir/.hidden", "dir/.bin", ".hidden", ".hidden", "dir/", "dir"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Change_File_Ext(c.Name, ".bin"), c.Bin) << c.Name;
    EXPECT_EQ(Extract_File_Ext(c.Name), c.Ext) << c.Name;
    EXPECT_EQ(Extract_File_Name(c.Name), c.FileName) << c.Name;
    EXPECT_EQ(Extract_File_Path(c.Name), c.Path) << c.Name;
    EXPECT_EQ(Extract_File_Dir(c.Name), c.Dir) << c.Name;
  }
}

TEST(ExecutableDir, IsTheFolderOfThisTestProgram)
{
  const std::string dir = Executable_Dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(Folder_Exists(dir));
  EXPECT_TRUE(File_Exists(dir + "test_platform"));
}

TEST_F(FilesTest, WorkFolderIsPrivateAndRemovedWithItsContent)
{
  const std::string saved = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", Dir.c_str(), 1);
  std::string folder;
  {
    TWorkFolder work("ostra24-");
    folder = work.Folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.rfind(Dir + "ostra24-", 0), 0u);
    EXPECT_EQ(folder.back(), '/');
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    Write_File(folder + "a.s", "x");
    ASSERT_EQ(mkdir((folder + "sub").c_str(), 0700), 0);
    Write_File(folder + "sub/a.o", "y");
    ASSERT_EQ(symlink(Dir.c_str(), (folder + "link").c_str()), 0);
  }
  if (saved.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", saved.c_str(), 1);
  }
  EXPECT_FALSE(Folder_Exists(folder));
  // The link inside was removed, not followed.
  EXPECT_TRUE(Folder_Exists(Dir));
}

TEST_F(FilesTest, CopyOverwritesDeleteAndMakeWritable)
{
  const std::string a = Dir + "a.lst";
  const std::string b = Dir + "b.lst";
  Write_File(a, "new text");
  Write_File(b, "an older and longer text");
  chmod(a.c_str(), 0755);
  ASSERT_TRUE(Copy_File(a, b));
  EXPECT_EQ(Read_File(b), "new text");
  struct stat info {};
  ASSERT_EQ(stat(b.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_FALSE(Copy_File(Dir + "missing", b));
  EXPECT_EQ(Read_File(b), "new text");

  chmod(b.c_str(), 0444);
  Make_Writable(b);
  ASSERT_EQ(stat(b.c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
  Make_Writable(Dir + "missing");

  EXPECT_TRUE(File_Exists(b));
  EXPECT_FALSE(File_Exists(Dir));
  EXPECT_TRUE(Delete_File(b));
  EXPECT_FALSE(File_Exists(b));
  EXPECT_FALSE(Delete_File(b));
}

TEST_F(FilesTest, FindFileAsWrittenFirstThenIgnoringCase)
{
  Write_File(Dir + "Lcd.Inc", "1");
  Write_File(Dir + "exact.inc", "2");
  Write_File(Dir + "EXACT.INC", "3");
  ASSERT_EQ(mkdir((Dir + "folder.inc").c_str(), 0700), 0);
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "LCD.INC"), Dir + "Lcd.Inc");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "lcd.inc"), Dir + "Lcd.Inc");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "exact.inc"), Dir + "exact.inc");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "EXACT.INC"), Dir + "EXACT.INC");
  // Two spellings and neither as written: the first in byte order.
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "Exact.inc"), Dir + "EXACT.INC");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "FOLDER.INC"), "");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "missing.inc"), "");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "nofolder/lcd.inc"), "");
  // Folders that do not exist as written are matched the same way; a file
  // of a folder's name is no folder.
  ASSERT_EQ(mkdir((Dir + "Lib").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((Dir + "Lib/Deep").c_str(), 0700), 0);
  Write_File(Dir + "Lib/Deep/Kk.inc", "4");
  Write_File(Dir + "deep", "5");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "LIB/DEEP/KK.INC"), Dir + "Lib/Deep/Kk.inc");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "lib/deep/../Deep/kk.inc"), Dir + "Lib/Deep/../Deep/Kk.inc");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "lib/lcd.inc"), "");
  EXPECT_EQ(Find_File_Ignoring_Case(Dir + "DEEP/kk.inc"), "");
}

TEST_F(FilesTest, LineFilesReadAnyLineEndAndWriteCrLf)
{
  struct TCase {
    std::string Text;
    TLineList Lines;
  };
  const TCase cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"", {}},
      {"\r\n", {""}},
      // A NUL byte is a byte of its line like any other: no line is lost.
      {std::string("a\nb\0c\nd", 7), {"a", std::string("b\0c", 3), "d"}},
  };
  for (const TCase& c : cases) {
    Write_File(Dir + "in.txt", c.Text);
    TLineList lines{"stale"};
    ASSERT_TRUE(Load_Lines(Dir + "in.txt", lines));
    EXPECT_EQ(lines, c.Lines);
  }
  // A failure leaves errno telling why.
  TLineList lines{"stale"};
  errno = 0;
  EXPECT_FALSE(Load_Lines(Dir + "missing.txt", lines));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(lines.empty());

  ASSERT_TRUE(Save_Lines(Dir + "out.txt", {"x", "", "y"}));
  EXPECT_EQ(Read_File(Dir + "out.txt"), "x\r\n\r\ny\r\n");
  errno = 0;
  EXPECT_FALSE(Save_Lines(Dir + "nofolder/out.txt", {"x"}));
  EXPECT_EQ(errno, ENOENT);

  // A save replaces the whole file through a new one renamed over it: the
  // file keeps its permissions and nothing else is left in the folder.
  ASSERT_EQ(chmod((Dir + "out.txt").c_str(), 0640), 0);
  ASSERT_TRUE(Save_Lines(Dir + "out.txt", {"z"}));
  EXPECT_EQ(Read_File(Dir + "out.txt"), "z\r\n");
  struct stat info {};
  ASSERT_EQ(stat((Dir + "out.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // A save that cannot be finished (a folder stands where the file should
  // go) fails and leaves no half file behind.
  ASSERT_EQ(mkdir((Dir + "taken").c_str(), 0755), 0);
  errno = 0;
  EXPECT_FALSE(Save_Lines(Dir + "taken", {"x"}));
  EXPECT_EQ(errno, EISDIR);
  errno = 0;
  EXPECT_FALSE(Load_Lines(Dir + "taken", lines));
  EXPECT_EQ(errno, EISDIR);
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"in.txt", "out.txt", "taken"}));
}

// A file read line by line in pieces gives the lines of its whole text: a
// CR LF split between two pieces is one line end, a line longer than a
// piece is one line. The pieces are of a megabyte.
TEST_F(FilesTest, LinesReadInPiecesAreTheLinesOfTheWholeText)
{
  const size_t piece = 1 << 20;
  const std::string a(piece - 1, 'a');
  const std::string texts[] = {
      a + "\r\nb",                 // CR ends the first piece, LF begins the next
      a + "\r",                    // CR ends the first piece and the file
      a + "\r\r\n\n",              // CR, then CR LF across the pieces, then LF
      std::string(3 * piece + 5, 'x') + "\ny\r\n",
      a + "a\r\n" + a + "\n",      // the pieces end just after each line end
      "a\r\nb\rc\n\nd",
      "",
  };
  for (const std::string& text : texts) {
    Write_File(Dir + "in.txt", text);
    TLineList lines;
    ASSERT_TRUE(For_Each_File_Line(Dir + "in.txt", [&lines](std::string_view line) { lines.emplace_back(line); }));
    EXPECT_EQ(lines, Split_Text_Lines(text)) << text.size();
    std::string whole;
    ASSERT_TRUE(Load_Text(Dir + "in.txt", whole));
    EXPECT_EQ(whole, text);
  }
  errno = 0;
  EXPECT_FALSE(For_Each_File_Line(Dir + "missing.txt", [](std::string_view) {}));
  EXPECT_EQ(errno, ENOENT);
}

// A line file written line by line replaces the old file only when it is
// committed; abandoned, or failed, it leaves the old file and nothing else.
TEST_F(FilesTest, LineFilesWrittenLineByLineReplaceTheOldFileWhenCommitted)
{
  Write_File(Dir + "out.txt", "old\r\n");
  {
    TLineFileWriter file;
    file.Open(Dir + "out.txt");
    file.Add("x");
    file.Add("");
    EXPECT_EQ(Read_File(Dir + "out.txt"), "old\r\n");
    file.Abandon();
  }
  EXPECT_EQ(Read_File(Dir + "out.txt"), "old\r\n");
  {
    TLineFileWriter file;
    file.Open(Dir + "out.txt");
    file.Add("y");
    file.Add("z");
    EXPECT_EQ(file.Count(), 2u);
  }   // not committed: abandoned with the writer
  EXPECT_EQ(Read_File(Dir + "out.txt"), "old\r\n");
  TLineFileWriter file;
  file.Open(Dir + "out.txt");
  file.Add("y");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read_File(Dir + "out.txt"), "y\r\n");
  // Lines of every length up to some hundred bytes, far more than the
  // writer gathers before it writes, come out whole and in order.
  std::string expected;
  file.Open(Dir + "out.txt");
  for (size_t n = 0; n < 3000; ++n) {
    const std::string line(n % 301, static_cast<char>('a' + n % 26));
    file.Add(line);
    expected += line + "\r\n";
  }
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read_File(Dir + "out.txt"), expected);
  file.Open(Dir + "nofolder/out.txt");
  file.Add("x");
  errno = 0;
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(errno, ENOENT);
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(Dir)) entries.push_back(entry.path().filename().string());
  EXPECT_EQ(entries, std::vector<std::string>{"out.txt"});
}
// The result file of an earlier run never stays in place of this run's: in a
// folder that takes no new file it is written over; a folder named like it
// fails with the cause. The folder is made read-only for a child process
// that runs as an ordinary user (root would pass the permission check).
TEST_F(FilesTest, ResultFilesAreReplacedOrWrittenOverButNeverLeftStale)
{
  ASSERT_TRUE(Save_Result_Lines(Dir + "r.mxe", {"24FJ64GA002,10,2,4", "OK"}));
  ASSERT_TRUE(Save_Result_Lines(Dir + "r.mxe", {"ERROR", "why"}));
  EXPECT_EQ(Read_File(Dir + "r.mxe"), "ERROR\r\nwhy\r\n");
  ASSERT_EQ(mkdir((Dir + "d.mxe").c_str(), 0755), 0);
  errno = 0;
  EXPECT_FALSE(Save_Result_Lines(Dir + "d.mxe", {"ERROR"}));
  EXPECT_EQ(errno, EISDIR);

  const std::string folder = Dir + "locked/";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  Write_File(folder + "old.mxe", "24FJ64GA002,10,2,4\r\n    Program Compiled OK.\r\n");
  Write_File(folder + "kept.mxe", "24FJ64GA002,10,2,4\r\n");
  ASSERT_EQ(chmod((folder + "old.mxe").c_str(), 0666), 0);
  ASSERT_EQ(chmod((folder + "kept.mxe").c_str(), 0444), 0);
  ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    if (!Save_Result_Lines(folder + "old.mxe", {"ERROR", "no folder"})) _exit(11);
    errno = 0;
    if (Save_Result_Lines(folder + "kept.mxe", {"ERROR"}) || errno != EACCES) _exit(12);
    if (Save_Result_Lines(folder + "new.mxe", {"ERROR"}) || errno != EACCES) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read_File(folder + "old.mxe"), "ERROR\r\nno folder\r\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "new.mxe"));
}

TEST(TextHelpers, TrimAndAsciiCase)
{
  EXPECT_EQ(Trim_Text(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim_Text_Right(" \t a b \x01"), " \t a b");
  EXPECT_EQ(Trim_Text(" \t "), "");
  EXPECT_EQ(Upper_Ascii("abz\xe9"), "ABZ\xe9");
  EXPECT_EQ(Lower_Ascii("ABZ\xc9"), "abz\xc9");
}

// The case is changed eight characters at a time: every byte value at every
// place of texts up to three words long, among letters of both cases, gives
// what a change of one character at a time gives.
TEST(TextHelpers, AsciiCaseOfEveryByteAtEveryPlace)
{
  const auto oneByOne = [](std::string text, char low, char high) {
    for (char& c : text) {
      if (c >= low && c <= high) {
        c = static_cast<char>(c ^ 0x20);
      }
    }
    return text;
  };
  int differ = 0;
  for (size_t length = 1; length <= 24; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text;
        for (size_t k = 0; k < length; ++k) {
          text += "aZ@[`{"[k % 6];
        }
        text[at] = static_cast<char>(value);
        std::string upper = text;
        std::string lower = text;
        Upper_Ascii_In_Place(upper);
        Lower_Ascii_In_Place(lower);
        if (upper != oneByOne(text, 'a', 'z') || lower != oneByOne(text, 'A', 'Z')) {
          ADD_FAILURE() << "length " << length << ", byte " << value << " at " << at;
          if (++differ > 10) {
            return;
          }
        }
      }
    }
  }
  std::string empty;
  Upper_Ascii_In_Place(empty);
  EXPECT_EQ(empty, "");
}

} // namespace
