// Line lists and the small text helpers that both programs share: splitting
// text into lines, loading and saving line files, trimming and ASCII case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TLineList = std::vector<std::string>;

// The next line of the text from `position`, which moves to the start of the
// line after it; false at the end of the text.  Lines end at CR, LF or CRLF;
// a line end at the very end of the text does not open another (empty)
// line, and a last line without a line end is kept.
bool Next_Text_Line(std::string_view text, size_t& position, std::string_view& line);

// Splits text into lines as Next_Text_Line reads them.
TLineList Split_Text_Lines(std::string_view text);

// Reads a whole file into the text.  False when the file cannot be read
// (errno tells why); the text is then left empty.
bool Load_Text(const std::string& path, std::string& text);

// Reads a text file line by line, as Split_Text_Lines would split its text,
// and gives each line in turn; every other byte, NUL included, stays in its
// line.  The file is read in pieces and never held whole.  False when it
// cannot be read (errno tells why), after the lines read before the fault.
bool For_Each_File_Line(const std::string& path, const std::function<void(std::string_view line)>& take);

// Reads a text file into lines (CR, LF or CRLF), as For_Each_File_Line.
// False when the file cannot be read (errno tells why); the list is then
// left empty.
bool Load_Lines(const std::string& path, TLineList& lines);

// A line file written line by line, each line followed by CR LF: the lines
// go into a new file in the folder of the path, which replaces the file at
// the path only when every line was written.  A fault (the new file cannot
// be made or written) is kept until Commit reports it.
class TLineFileWriter {
public:
  TLineFileWriter() = default;
  ~TLineFileWriter();
  TLineFileWriter(const TLineFileWriter&) = delete;
  TLineFileWriter& operator=(const TLineFileWriter&) = delete;

  // Starts the new file for the path (an open one is abandoned first).
  void Open(const std::string& path);
  void Add(std::string_view line);
  // The lines added since Open.
  size_t Count() const { return Added; }
  // Puts the new file in the place of the path, with the old file's
  // permission bits (a new file's are 0666 less the umask).  False when it
  // was not written completely; the old file is then left as it was, and
  // errno tells why.
  bool Commit();
  // Removes the new file; the file at the path is left as it was.
  void Abandon();

private:
  std::string Path;
  std::string Temporary;
  std::FILE* File = nullptr;
  int Fault = 0;   // errno of the first fault
  size_t Added = 0;
  // The lines added and not yet written, written when they reach
  // PendingPiece bytes and at Commit.
  static constexpr size_t PendingPiece = 1 << 16;
  std::string Pending;
  void Write_Pending();
};

// Writes every line followed by CR LF, replacing the file, as a
// TLineFileWriter does.  False when the file cannot be written completely;
// the old file is then left as it was, and errno tells why.
bool Save_Lines(const std::string& path, const TLineList& lines);

// Writes a result file, which must never keep an earlier run's text: it is
// replaced as Save_Lines does; when its folder forbids that, the old file is
// written over in place; when that fails too, it is deleted if it can be.
// False when the lines were not written (errno tells why Save_Lines failed).
bool Save_Result_Lines(const std::string& path, const TLineList& lines);

// A message of the result file at a line of a program file, in the one
// layout that every such line of both programs has, its fields separated by
// tabs: the kind (one of the three below), the 1-based line number, "]", a
// tab, "In file [" + path + "]", a tab, then "*** " + message + " ***" (the
// message ends in its own "!").
inline constexpr std::string_view ErrorLineKind = "Error at Line [";
inline constexpr std::string_view WarningLineKind = "Warning! Line [";
inline constexpr std::string_view ReminderLineKind = "Reminder! Line [";
std::string Located_Message_Line(std::string_view kind, uint64_t lineNumber, std::string_view path,
                                 std::string_view message);

// Removes characters up to and including the blank (blanks, tabs and other
// control characters) from both ends, or from the right end only.
std::string Trim_Text(std::string_view text);
// The same trimmed part as a view of the text.
std::string_view Trimmed_View(std::string_view text);
std::string Trim_Text_Right(std::string_view text);

// ASCII letters only; every other byte stays as it is.
std::string Upper_Ascii(std::string_view text);
std::string Lower_Ascii(std::string_view text);
void Upper_Ascii_In_Place(std::string& text);
void Lower_Ascii_In_Place(std::string& text);
