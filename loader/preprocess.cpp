// The preprocessor run over the merged file, its messages, and the choice of
// the compiler from the program's device line.
#include "loader/loader.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// A decimal number word; a word that is not a number counts as 0.
int Word_Number(const std::string& word)
{
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return (error == std::errc() && end == word.data() + word.size()) ? value : 0;
}

// The number of a ";FILE F" line, false when it cannot be read.
bool File_Table_Number(const std::string& word, int& value)
{
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

bool Is_Device_Name(const std::string& name)
{
  if (name.empty() || name.size() > MaxDeviceNameLength) {
    return false;
  }
  for (const char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return true;
}

// Device description files that several devices share.
std::string Shared_Device_File(const std::string& fileName)
{
  for (const char* name : {"PRF509AF", "PRF509AG", "PRF12C509AF", "PRF12C509AG"}) {
    if (fileName == name) {
      return "RF509AF";
    }
  }
  for (const char* name : {"PRF675F", "PRF675K", "PRF675H", "PRF12F675F", "PRF12F675K", "PRF12F675H"}) {
    if (fileName == name) {
      return "RF675F";
    }
  }
  return fileName;
}

// The device description file of a device name.
std::string Device_File_Path(const std::string& device)
{
  std::string fileName = "P" + Upper_Ascii(device);
  if (fileName == "P16X76") {
    fileName = "P16F76";
  }
  return LoaderDeviceFileDir + Shared_Device_File(fileName) + ".qdi";
}

// The path that the file table gives a file number, as written; false when
// no ";FILE F" line names it before one whose number cannot be read.
bool File_Table_Path(int fileNumber, std::string& path)
{
  for (const std::string& tableLine : LoaderFileTable) {
    if (tableLine.size() < 2 || tableLine[1] != 'F') {
      continue;
    }
    int tableNumber = 0;
    if (!File_Table_Number(Loader_Word_At(tableLine, 7), tableNumber)) {
      return false;
    }
    if (tableNumber == fileNumber) {
      Loader_Skip_Blanks();
      ++LoaderScanPos;
      // The scanner reads a lower-case copy of the same length.
      path = tableLine.substr(tableLine.size() - Loader_Rest_Of_Text().size());
      return true;
    }
  }
  return false;
}

std::string Error_Line(uint64_t line, const std::string& path, const std::string& message)
{
  return Located_Message_Line(ErrorLineKind, line, path, message + "!");
}

// The first line of the report of a Device line whose device has no
// description file: the device and the file looked for, at the file and
// line of the Device line (read from its "[file,index]" prefix) when it is
// known. The advice of the general message follows it.
std::string Unknown_Device_Line(const std::string& line, const std::string& device)
{
  const std::string message = "Unrecognised microcontroller type " + Upper_Ascii(device) +
                              ": cannot find its corresponding .QDI file " + Device_File_Path(device);
  if (line.empty() || line[0] != '[') {
    return message + ".";
  }
  const int file = Word_Number(Loader_Word_At(line, 1));
  ++LoaderScanPos;
  const int index = Word_Number(Loader_Next_Word());
  std::string path;
  if (!File_Table_Path(file, path)) {
    return message + ".";
  }
  return Error_Line(static_cast<uint64_t>(index) + 1, path, message);
}

} // namespace

bool Convert_Preprocessor_Messages(const TLineList& output)
{
  for (const std::string& outputLine : output) {
    const std::string kind = Loader_Word_At(outputLine, 0);
    ++LoaderScanPos;
    const int fileNumber = Word_Number(Loader_Next_Word());
    ++LoaderScanPos;
    const int lineIndex = Word_Number(Loader_Next_Word());
    Loader_Skip_Blanks();
    ++LoaderScanPos;
    const std::string message = Loader_Rest_Of_Text();

    std::string written;
    if (!File_Table_Path(fileNumber, written)) {
      continue;
    }
    const std::string path = Lower_Ascii(written);
    const uint64_t line = static_cast<uint64_t>(lineIndex) + 1;
    if (kind == "error") {
      Add_Loader_Message(Error_Line(line, path, message));
    } else if (kind == "warning") {
      Add_Loader_Message(Located_Message_Line(WarningLineKind, line, path, message + "!"));
    }
  }
  return true;
}

bool Run_Preprocessor(const std::string& file)
{
  Make_Writable(MergedFileName);
  const std::string program = LoaderIncludesDir + "Kivra";
  if (!File_Exists(program)) {
    Add_Loader_Message("Unable to Find Kivra. Make sure it's located in the includes/ folder");
    return false;
  }
  TRunOptions options;
  options.OnCancel = caPassInterrupt;
  const TProcessResult run = Run_Process({program, file}, options);
  if (run.PipeFailed) {
    Add_Loader_Message("Cannot Open Process to Run the Preprocessor");
    return false;
  }
  if (!run.Started) {
    Add_Loader_Message("Cannot Find File " + program);
    return false;
  }
  TLineList output;
  for (const std::string& line : Output_Lines(run)) {
    output.push_back(Trim_Text(line));
  }
  const size_t messagesBefore = LoaderMessages.size();
  Convert_Preprocessor_Messages(output);
  // A failure that gave no message of its own: how it ended and its last lines.
  if (run.ExitCode != 0 && LoaderMessages.size() == messagesBefore) {
    for (const std::string& line : Failure_Report_Lines("Kivra", Process_Ending_Text(run), output)) {
      Add_Loader_Message(line);
    }
  }
  return run.ExitCode == 0;
}

std::string Read_Device_Line(const std::string& line, const std::string& keyword)
{
  const size_t bracket = line.find(']');
  const std::string text = Trim_Text(bracket == std::string::npos ? line : line.substr(bracket + 1));
  if (Loader_Alnum_Word_At(text, 0) != keyword) {
    return std::string();
  }
  if (Loader_Skip_Blanks() == '=') {
    ++LoaderScanPos;
  }
  Loader_Skip_Blanks();
  const size_t start = LoaderScanPos;
  const std::string name = Loader_Next_Alnum_Word();
  // A name with other characters than letters and digits ("../x") is the
  // device the line names, which the selection refuses: up to the blank,
  // comment or colon that ends it.
  size_t end = LoaderScanPos;
  while (end < LoaderScanLine.size() && std::string_view(" \t'\";:").find(LoaderScanLine[end]) == std::string_view::npos) {
    ++end;
  }
  return end > LoaderScanPos ? LoaderScanLine.substr(start, end - start) : name;
}

bool Select_Compiler(const std::string& device)
{
  if (device.empty()) {
    return false;
  }
  // The name becomes part of a file name and of the compiler's arguments.
  if (!Is_Device_Name(device)) {
    Add_Loader_Message("Invalid device name");
    return false;
  }
  const std::string prefix = device.substr(0, 2);
  CompilerExeName = (prefix == "24" || prefix == "33") ? "Ostra24" : "Ostra";
  if (File_Exists(Device_File_Path(device))) {
    LoaderDeviceName = device;
    return true;
  }
  Add_Loader_Message("Unrecognised microcontroller type.\r\nCannot find its corresponding .QDI file.\r\n"
                     "Make sure it has one in the compiler's includes/qdi/ folder.\r\n"
                     "If not, then it is not yet supported by the compiler.");
  return false;
}

bool Preprocess_Merged_File(TLineFileWriter& merged)
{
  const size_t count = merged.Count();
  if (!merged.Commit()) {
    Add_Loader_Message("Unable to write the file " + MergedFileName + ": " + std::strerror(errno));
    return false;
  }
  if (!Run_Preprocessor(MergedFileName)) {
    return false;
  }
  Progress_Set_Max(static_cast<int64_t>(count));
  TLineFileWriter rewritten;
  rewritten.Open(MergedFileName);
  size_t i = 0;
  bool chosen = true;
  const bool read = For_Each_File_Line(MergedFileName, [&](std::string_view line) {
    if (i % 20 == 0) {
      Progress_Set_Position(static_cast<int64_t>(i));
    }
    ++i;
    rewritten.Add(line);
    const std::string lower = Lower_Ascii(line);
    if (!chosen || DeviceLineFound ||
        (lower.find("device ") == std::string::npos && lower.find("device=") == std::string::npos &&
         lower.find("device\t") == std::string::npos)) {
      return;
    }
    const std::string name = Read_Device_Line(lower, "device");
    if (name.empty()) {
      return;
    }
    const size_t messages = LoaderMessages.size();
    chosen = Select_Compiler(name);
    DeviceLineFound = chosen;
    if (!chosen && Is_Device_Name(name) && LoaderMessages.size() == messages + 1) {
      // An unknown device, reported once: its line, the device and the
      // file looked for in place of the general message's first two
      // lines, then its advice.
      LoaderMessages.back() = Unknown_Device_Line(std::string(line), name);
      Add_Loader_Message("Make sure it has one in the compiler's includes/qdi/ folder.");
      Add_Loader_Message("If not, then it is not yet supported by the compiler.");
    }
  });
  if (!read) {
    Add_Loader_Message("Unable to read the file " + MergedFileName + ": " + std::strerror(errno));
    return false;
  }
  if (!chosen) {
    // The file stays as the preprocessor wrote it.
    return false;
  }
  Make_Writable(MergedFileName);
  Delete_File(MergedFileName);
  if (!rewritten.Commit()) {
    Add_Loader_Message("Unable to write the file " + MergedFileName + ": " + std::strerror(errno));
    return false;
  }
  return true;
}
