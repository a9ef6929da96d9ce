// Merging the program and its include files into one list of marked lines.
#include "loader/loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

#include "platform/console.h"
#include "platform/files.h"

namespace {

// What the merge knows of each numbered file: where it was read from and
// which file included it, so that an include that would open a file inside
// itself is refused instead of inserted again and again.
struct TMergedFile {
  std::string Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  int Parent = 0; // the number of the including file, 0 for the program
};
std::vector<TMergedFile> MergedFiles; // indexed by file number; entry 0 unused

// The most include files one merge reads: a file included again and again
// (a chain of files that each include the next twice) would otherwise grow
// the merged program beyond any bound.
constexpr int MaxIncludeFiles = 1000;
int IncludeFilesRead = 0;

// A file whose lines are being copied into the merged program, read whole:
// its start marker, then each of its lines marked with its number and
// trimmed at the right, one empty line more, and (for an include file) its
// end marker; the program's own end marker closes the whole merged program.
// An Include puts the included file on top, so its lines follow the Include
// line and the rest of the including file follows them.
struct TMergeFile {
  std::string Text;
  size_t Lines = 0;         // the lines of the text
  size_t Position = 0;      // where the next line of the text starts
  size_t Next = 0;          // the next merged line: 0 the start marker, then the lines
  int Number = 0;
  std::string StartMarker;
  std::string EndMarker;    // empty for the program
};
std::vector<TMergeFile> MergeStack;
size_t MergeLinesWaiting = 0; // lines on the stack not yet copied

// All the merged lines of a file.
size_t Merged_Line_Count(const TMergeFile& file)
{
  return file.Lines + 3 - (file.EndMarker.empty() ? 1 : 0);
}

TMergedFile Identify_File(const std::string& path, int parent)
{
  TMergedFile file;
  file.Path = path;
  file.Parent = parent;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    file.Device = info.st_dev;
    file.Inode = info.st_ino;
  }
  return file;
}

void Record_Merged_File(int number, const TMergedFile& file)
{
  if (MergedFiles.size() <= static_cast<size_t>(number)) {
    MergedFiles.resize(static_cast<size_t>(number) + 1);
  }
  MergedFiles[static_cast<size_t>(number)] = file;
}

// The file that holds the given file open, directly or through others.
bool Is_Open_Around(int number, const TMergedFile& candidate)
{
  while (number > 0 && static_cast<size_t>(number) < MergedFiles.size()) {
    const TMergedFile& file = MergedFiles[static_cast<size_t>(number)];
    if (file.Device == candidate.Device && file.Inode == candidate.Inode) {
      return true;
    }
    number = file.Parent;
  }
  return false;
}

// The decimal number at the given position of a text, 0 when there is none.
int Number_At(const std::string& text, size_t position)
{
  int value = 0;
  while (position < text.size() && text[position] >= '0' && text[position] <= '9' && value < 100000000) {
    value = value * 10 + (text[position] - '0');
    ++position;
  }
  return value;
}

std::string Marked_Line(int file, size_t index, const std::string& text)
{
  return "[" + std::to_string(file) + "," + std::to_string(index) + "]" + text;
}

std::string Marker_Line(int file, size_t index, const std::string& marker, char kind, const std::string& path)
{
  return Marked_Line(file, index, marker + " " + kind + " " + std::to_string(file) + "," + path);
}

// The file's next merged line; false when it has none left.
bool Next_Merge_Line(TMergeFile& file, std::string& line)
{
  if (file.Next == Merged_Line_Count(file)) {
    return false;
  }
  const size_t step = file.Next++;
  if (step == 0) {
    line = file.StartMarker;
  } else if (step <= file.Lines) {
    std::string_view text;
    Next_Text_Line(file.Text, file.Position, text);
    line = Marked_Line(file.Number, step - 1, Trim_Text_Right(text));
  } else if (step == file.Lines + 1) {
    line = Marked_Line(file.Number, step - 1, std::string());
  } else {
    line = file.EndMarker;
  }
  return true;
}

std::string Name_Without_Folder_And_Ext(const std::string& path)
{
  return Lower_Ascii(Change_File_Ext(Extract_File_Name(path), ""));
}

// A path as it may stand inside a message line: line breaks shown as \r and \n.
std::string Shown_Path(const std::string& path)
{
  std::string shown;
  for (const char c : path) {
    shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return shown;
}

// The error at the file and line of a merged line.
std::string Merged_Line_Error(const std::string& line, const std::string& text)
{
  const int including = Number_At(line, 1);
  const size_t comma = line.find(',');
  const int index = comma == std::string::npos ? 0 : Number_At(line, comma + 1);
  const std::string path =
      static_cast<size_t>(including) < MergedFiles.size() ? MergedFiles[static_cast<size_t>(including)].Path : "";
  return Located_Message_Line(ErrorLineKind, static_cast<uint64_t>(index) + 1, Shown_Path(path), text);
}

constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The encoding of a file whose characters take two or four bytes, told by
// its first line: by its byte-order mark, or without one by the zero bytes
// around a first character below 128.  "" for a file of single bytes.
std::string Wide_Text_Encoding(std::string_view first)
{
  const auto starts = [&first](std::string_view head) { return first.compare(0, head.size(), head) == 0; };
  // Without a mark: every unit of the line's start holds its character's
  // code at the same place and zero in its other bytes; the bytes of any
  // other file (a binary one) do not keep that pattern.
  const auto units = [&first](size_t size, size_t place) {
    const size_t end = std::min<size_t>(first.size() - first.size() % size, 64);
    if (end == 0) {
      return false;
    }
    for (size_t at = 0; at < end; ++at) {
      const auto c = static_cast<unsigned char>(first[at]);
      if (at % size == place ? c == 0 : c != 0) {
        return false;
      }
    }
    return true;
  };
  using namespace std::string_view_literals;
  if (starts("\xFF\xFE\0\0"sv) || units(4, 0)) {
    return "UTF-32 (little-endian)";
  }
  if (starts("\0\0\xFE\xFF"sv) || units(4, 3)) {
    return "UTF-32 (big-endian)";
  }
  if (starts("\xFF\xFE"sv) || units(2, 0)) {
    return "UTF-16 (little-endian)";
  }
  if (starts("\xFE\xFF"sv) || units(2, 1)) {
    return "UTF-16 (big-endian)";
  }
  return std::string();
}

// Reads a program or include file for the merge, whole, and counts its
// lines.  Its path goes into the marker lines, so a line break in it would
// start a line of program text; a NUL byte in a line would end that line's
// text early.  Both are refused with LoaderErrorText set; a file that cannot
// be read gives false with errno telling why and LoaderErrorText left as it
// was.
bool Load_Merge_File(const std::string& path, TMergeFile& file)
{
  if (path.find_first_of("\r\n") != std::string::npos) {
    LoaderErrorText = "The file name " + Shown_Path(path) +
                      " holds a line break: rename the file or its folder";
    return false;
  }
  if (!Load_Text(path, file.Text)) {
    return false;
  }
  {
    size_t first = 0;
    std::string_view line;
    if (Next_Text_Line(file.Text, first, line)) {
      const std::string encoding = Wide_Text_Encoding(line);
      if (!encoding.empty()) {
        LoaderErrorText = Located_Message_Line(ErrorLineKind, 1, path,
                                               "The file is saved as " + encoding + " text: save it as ASCII or UTF-8!");
        std::string().swap(file.Text);
        return false;
      }
    }
  }
  // Editors may start a UTF-8 file with its byte-order mark.
  if (file.Text.rfind(Utf8ByteOrderMark, 0) == 0) {
    file.Text.erase(0, sizeof Utf8ByteOrderMark - 1);
  }
  const char* const nul = static_cast<const char*>(std::memchr(file.Text.data(), '\0', file.Text.size()));
  size_t position = 0;
  std::string_view line;
  for (file.Lines = 0; Next_Text_Line(file.Text, position, line); ++file.Lines) {
    if (nul != nullptr && nul < line.data() + line.size()) {
      LoaderErrorText = Located_Message_Line(ErrorLineKind, static_cast<uint64_t>(file.Lines) + 1, path,
                                             "NUL character in the program text!");
      std::string().swap(file.Text);
      return false;
    }
  }
  return true;
}

// Puts a file on the merge stack: its lines are copied next.
void Push_Merge_File(TMergeFile file)
{
  MergeLinesWaiting += Merged_Line_Count(file);
  MergeStack.push_back(std::move(file));
}

// The include file's path: the first candidate that exists, as written or
// by a case-insensitive match of its name; "" when none does.  Candidate
// gives its number (1 to 8).
std::string Find_Include_File(std::string name, int& candidate)
{
  // Programs written elsewhere separate folders with "\".
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::string programDir = Extract_File_Dir(LoaderProgramFile);
  const std::string candidates[] = {
      programDir.empty() ? name : programDir + "/" + name,
      LoaderExeDir + "/" + name,
      UserLibraryDir.empty() ? std::string() : UserLibraryDir + name,
      UserIncludesDir.empty() ? std::string() : UserIncludesDir + name,
      LoaderIncludesDir + name,
      LoaderIncludesDir + "sources/" + name,
      LoaderIncludesDir + "defs/" + name,
      name,
  };
  candidate = 0;
  for (const std::string& path : candidates) {
    ++candidate;
    if (path.empty()) {
      continue;
    }
    const std::string found = Find_File_Ignoring_Case(path);
    if (!found.empty()) {
      return found;
    }
  }
  candidate = 0;
  return std::string();
}

// The Include directive on the merged line; the scanner stands behind the
// word INCLUDE of the line's upper-case copy, original is the line trimmed.
bool Include_Directive(const std::string& line, const std::string& original)
{
  if (Loader_Skip_Blanks() != '"') {
    LoaderErrorText = Merged_Line_Error(line, "Quotes missing in Include directive!");
    return false;
  }
  std::string name;
  for (size_t i = LoaderScanPos + 1; i < original.size() && original[i] != '"'; ++i) {
    name += original[i];
    if (original[i] == '\'') {
      break;
    }
  }

  int candidate = 0;
  const std::string path = Find_Include_File(name, candidate);
  if (!path.empty()) {
    if (candidate == 1 || candidate == 2 || candidate == 8) {
      Progress_Set_Caption("Scanning " + Name_Without_Folder_And_Ext(path));
    }
    const int including = Number_At(line, 1);
    const TMergedFile file = Identify_File(path, including);
    if (path.find_first_of("\r\n") != std::string::npos) {
      LoaderErrorText = Merged_Line_Error(line, "The file name " + Shown_Path(path) +
                                                    " holds a line break: rename the file or its folder!");
      return false;
    }
    if (Is_Open_Around(including, file)) {
      LoaderErrorText = Merged_Line_Error(line, "Include file " + Shown_Path(path) + " includes itself!");
      return false;
    }
    if (IncludeFilesRead == MaxIncludeFiles) {
      LoaderErrorText = Merged_Line_Error(line, "More than " + std::to_string(MaxIncludeFiles) +
                                                    " Include files are read: " + Shown_Path(path) + " is one too many!");
      return false;
    }
    ++IncludeFilesRead;
    const int countBefore = MergedFileCount;
    LoaderErrorText.clear();
    if (!Insert_Include_File(MergedLines.Count(), path, FileMarkerWord)) {
      if (LoaderErrorText.empty()) {
        Show_Message("Include file " + Shown_Path(path) + ": " + std::strerror(errno));
        LoaderErrorText = Merged_Line_Error(line, "Include file " + Shown_Path(path) + " Cannot be opened!");
      }
      return false;
    }
    if (MergedFileCount != countBefore) {
      Record_Merged_File(MergedFileCount, file);
    }
    Progress_Set_Max(static_cast<int64_t>(MergedLines.Count() + MergeLinesWaiting));
  }
  Progress_Set_Caption("Scanning " + Name_Without_Folder_And_Ext(LoaderProgramFile));
  return true;
}

} // namespace

bool Insert_Include_File(size_t position, const std::string& path, const std::string& marker)
{
  // The lines go onto the merge stack, which copies them right after the
  // Include line: position is always the index after that line.
  (void)position;
  TMergeFile file;
  if (!Load_Merge_File(path, file)) {
    return false;
  }
  if (file.Lines == 0) {
    return true;
  }
  file.Number = MergedFileCount + 1;
  file.StartMarker = Marker_Line(file.Number, 0, marker, 'S', path);
  file.EndMarker = Marker_Line(file.Number, file.Lines + 1, marker, 'E', path);
  Push_Merge_File(std::move(file));
  MergedFileCount = MergedFileCount + 1;
  LoaderFileTable.push_back(";FILE F" + std::to_string(MergedFileCount) + " = " + path);
  return true;
}

bool Merge_Program_Files()
{
  MergedLines.Open(MergedFileName);
  MergedFiles.clear();
  MergeStack.clear();
  MergeLinesWaiting = 0;
  IncludeFilesRead = 0;
  MergedFileCount = 0;
  LoaderErrorText.clear();
  TMergeFile program;
  if (!Load_Merge_File(LoaderProgramFile, program)) {
    if (LoaderErrorText.empty()) {
      LoaderErrorText = "File " + LoaderProgramFile + " cannot be read: " + std::strerror(errno);
    }
    return false;
  }
  Progress_Set_Max(static_cast<int64_t>(program.Lines + 1));
  Progress_Set_Caption("Scanning Program...");

  program.Number = 1;
  program.StartMarker = Marker_Line(1, 0, FileMarkerWord, 'S', LoaderProgramFile);
  Push_Merge_File(std::move(program));
  MergedFileCount = 1;
  Record_Merged_File(1, Identify_File(LoaderProgramFile, 0));
  LoaderFileTable.push_back(";FILE F1 = " + LoaderProgramFile);

  LoaderCancelled = false;
  bool result = true;
  std::string line;
  while (!MergeStack.empty()) {
    if (!Next_Merge_Line(MergeStack.back(), line)) {
      MergeStack.pop_back();
      continue;
    }
    --MergeLinesWaiting;
    MergedLines.Add(line);
    const size_t j = MergedLines.Count() - 1;
    if (LoaderCancelled) {
      LoaderErrorText = "\tCompilation Cancelled";
      result = false;
      break;
    }
    const std::string original = Trim_Text(line);
    LoaderScanLine = Upper_Ascii(original);
    LoaderScanPos = LoaderScanLine.size();
    const size_t comma = LoaderScanLine.find(',', 1);
    if (comma != std::string::npos) {
      const size_t bracket = LoaderScanLine.find(']', comma + 2);
      if (bracket != std::string::npos) {
        LoaderScanPos = bracket + 1;
      }
    }
    if (Loader_Next_Word() == "INCLUDE" && !Include_Directive(line, original)) {
      result = false;
      break;
    }
    if ((j + 1) % 20 == 0) {
      Progress_Set_Position(static_cast<int64_t>(j + 1));
    }
    Process_Messages();
  }
  MergeStack.clear();
  MergeLinesWaiting = 0;
  MergedLines.Add(Marker_Line(1, 0, FileMarkerWord, 'E', LoaderProgramFile));
  return result;
}
