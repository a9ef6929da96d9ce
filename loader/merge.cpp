// Merging the program and its include files into one list of marked lines.
#include "loader/loader.h"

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

std::string Name_Without_Folder_And_Ext(const std::string& path)
{
  return Lower_Ascii(Change_File_Ext(Extract_File_Name(path), ""));
}

// The include file's path: the first candidate that exists, as written or
// by a case-insensitive match of its name; "" when none does.  Candidate
// gives its number (1 to 8).
std::string Find_Include_File(const std::string& name, int& candidate)
{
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

// The Include directive on merged line j; the scanner stands behind the
// word INCLUDE of the line's upper-case copy, original is the line trimmed.
bool Merge_Include_Directive(size_t j, const std::string& original)
{
  if (Loader_Skip_Blanks() != '"') {
    LoaderErrorText = "\tQuotes missing in Include directive!";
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
    const std::string& line = MergedLines[j];
    const int including = Number_At(line, 1);
    const TMergedFile file = Identify_File(path, including);
    if (Is_Open_Around(including, file)) {
      const size_t comma = line.find(',');
      const int index = comma == std::string::npos ? 0 : Number_At(line, comma + 1);
      const std::string includingPath =
          static_cast<size_t>(including) < MergedFiles.size() ? MergedFiles[static_cast<size_t>(including)].Path : "";
      LoaderErrorText = "Error at Line [" + std::to_string(index + 1) + "] In file [" + includingPath +
                        "] *** Include file " + path + " includes itself! ***";
      return false;
    }
    const int countBefore = MergedFileCount;
    if (!Insert_Include_File(j + 1, path, FileMarkerWord)) {
      LoaderErrorText = "\tInclude file " + path + " Cannot be opened!";
      return false;
    }
    if (MergedFileCount != countBefore) {
      Record_Merged_File(MergedFileCount, file);
    }
    Progress_Set_Max(static_cast<int64_t>(MergedLines.size()));
  }
  Progress_Set_Caption("Scanning " + Name_Without_Folder_And_Ext(LoaderProgramFile));
  return true;
}

} // namespace

bool Insert_Include_File(size_t position, const std::string& path, const std::string& marker)
{
  if (!Load_Lines(path, IncludeLines)) {
    IncludeLines.clear();
    return false;
  }
  const size_t m = IncludeLines.size();
  if (m == 0) {
    return true;
  }
  IncludeLines.emplace_back();
  const int f = MergedFileCount + 1;
  TLineList block;
  block.reserve(m + 3);
  block.push_back(Marker_Line(f, 0, marker, 'S', path));
  Progress_Set_Max(static_cast<int64_t>(m + 1));
  for (size_t i = 0; i <= m; ++i) {
    block.push_back(Marked_Line(f, i, Trim_Text_Right(IncludeLines[i])));
    if ((i + 1) % 20 == 0) {
      Progress_Set_Position(static_cast<int64_t>(i + 1));
    }
    Process_Messages();
  }
  IncludeLines.clear();
  block.push_back(Marker_Line(f, m + 1, marker, 'E', path));
  MergedLines.insert(MergedLines.begin() + static_cast<std::ptrdiff_t>(position), block.begin(), block.end());
  MergedFileCount = f;
  LoaderFileTable.push_back(";FILE F" + std::to_string(f) + " = " + path);
  return true;
}

bool Merge_Program_Files()
{
  MergedLines.clear();
  IncludeLines.clear();
  MergedFiles.clear();
  MergedFileCount = 0;
  if (!Load_Lines(LoaderProgramFile, IncludeLines)) {
    return false;
  }
  const size_t n = IncludeLines.size();
  IncludeLines.emplace_back();
  Progress_Set_Max(static_cast<int64_t>(n + 1));
  Progress_Set_Caption("Scanning Program...");

  MergedLines.push_back(Marker_Line(1, 0, FileMarkerWord, 'S', LoaderProgramFile));
  for (size_t i = 0; i <= n; ++i) {
    MergedLines.push_back(Marked_Line(1, i, Trim_Text_Right(IncludeLines[i])));
  }
  IncludeLines.clear();
  MergedFileCount = 1;
  Record_Merged_File(1, Identify_File(LoaderProgramFile, 0));
  LoaderFileTable.push_back(";FILE F1 = " + LoaderProgramFile);

  LoaderCancelled = false;
  bool result = true;
  for (size_t j = 0; j < MergedLines.size(); ++j) {
    if (LoaderCancelled) {
      LoaderErrorText = "\tCompilation Cancelled";
      result = false;
      break;
    }
    const std::string original = Trim_Text(MergedLines[j]);
    LoaderScanLine = Upper_Ascii(original);
    LoaderScanPos = LoaderScanLine.size();
    const size_t comma = LoaderScanLine.find(',', 1);
    if (comma != std::string::npos) {
      const size_t bracket = LoaderScanLine.find(']', comma + 2);
      if (bracket != std::string::npos) {
        LoaderScanPos = bracket + 1;
      }
    }
    if (Loader_Next_Word() == "INCLUDE" && !Merge_Include_Directive(j, original)) {
      result = false;
      break;
    }
    if ((j + 1) % 20 == 0) {
      Progress_Set_Position(static_cast<int64_t>(j + 1));
    }
    Process_Messages();
  }
  MergedLines.push_back(Marker_Line(1, 0, FileMarkerWord, 'E', LoaderProgramFile));
  return result;
}
