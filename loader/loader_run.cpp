// The loader's run: checks, merge, preprocessor, compiler start and result.
#include "loader/loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

namespace {

// How the compiler's run ended, beyond Run_Compiler's result.
bool CompilerEnded = false; // it ran and ended by itself (not by a signal)
// The process exit code of the loader.
int LoaderExitCode = 1;

void Write_Stdout_Line(const std::string& line)
{
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

void Show_Failure(const std::string& caption)
{
  if (!caption.empty()) {
    Progress_Set_Caption(caption);
  }
  Progress_Set_Max(1);
  Progress_Set_Position(1);
  Progress_Set_Colour(gcFailure);
  Process_Messages();
}

void Delete_Work_Files()
{
  Make_Writable(MergedFileName);
  Make_Writable(FileTableName);
  Delete_File(FileTableName);
  Delete_File(MergedFileName);
}

// A run of the program that fails without the compiler's own report: the
// hex and COFF files of an earlier compile must not stay beside the program,
// where a programmer would load them as this run's (a failed compile deletes
// them itself).  Then the loader's report.
void Write_Failed_Run_Result()
{
  for (const char* ext : {".hex", ".cof"}) {
    const std::string name = Change_File_Ext(LoaderProgramFile, ext);
    if (File_Exists(name)) {
      Make_Writable(name);
      Delete_File(name);
    }
  }
  Write_Error_Result_File();
}

namespace {

// A merged program starts with the main program's start marker, a file
// table with its LIST line.
bool Is_Loader_Work_File(const std::string& path)
{
  TLineList lines;
  if (!Load_Lines(path, lines) || lines.empty()) {
    return false;
  }
  return lines[0].rfind("[1,0]_TQ_FRF S 1,", 0) == 0 || lines[0] == "\tLIST";
}

}  // namespace

void Run_Steps()
{
  LoaderMessages.clear();
  LoaderFileTable.clear();
  LoaderDeviceName = DefaultLoaderDevice;

  if (LoaderProgramFile.empty()) {
    Show_Failure("Error. No Filename!");
    Add_Loader_Message("No BASIC File Loaded");
    return;
  }
  if (!File_Exists(LoaderProgramFile)) {
    Show_Failure("Error. No Such File!");
    Add_Loader_Message("File " + LoaderProgramFile + " cannot be found");
    Write_Error_Result_File();
    return;
  }
  const std::string ext = Lower_Ascii(Extract_File_Ext(Upper_Ascii(LoaderProgramFile)));
  if (ext != ".bas" && ext != ".wyb") {
    Show_Failure("Error. File Type!");
    Add_Loader_Message("Incorrect file type for compiler");
    Write_Error_Result_File();
    return;
  }
  WybSource = ext == ".wyb";
  // The merged program and the file table are work files beside the
  // program, deleted when the run ends. One left by an earlier run (it starts
  // as the loader writes it) is replaced; a file of either name that the
  // loader did not write belongs to the user and is left untouched.
  for (const std::string& work : {MergedFileName, FileTableName}) {
    if (File_Exists(work) && !Is_Loader_Work_File(work)) {
      Show_Failure("Error!");
      Add_Loader_Message("File " + work + " is in the way of the compiler's work file. Rename or remove it");
      Write_Failed_Run_Result();
      return;
    }
  }

  Make_Writable(ListingFileName);
  Delete_File(FileTableName);
  Process_Messages();
  LoaderFileTable.push_back("\tLIST");
  LoaderFileTable.push_back(";{");

  if (!Merge_Program_Files()) {
    Show_Failure("Error!");
    Add_Loader_Message(LoaderErrorText);
    Make_Writable(MergedFileName);
    Delete_File(MergedFileName);
    Write_Failed_Run_Result();
    return;
  }
  if (!Preprocess_Merged_File(MergedLines)) {
    Delete_Work_Files();
    Show_Failure("Preprocessor Error!");
    Write_Failed_Run_Result();
    return;
  }

  Progress_Set_Max(1);
  Progress_Set_Position(1);
  Progress_Set_Caption("Creating File");
  Process_Messages();
  MergedLines.Abandon();

  LoaderFileTable.push_back(";}");
  Process_Messages();
  const bool tableSaved = Save_Lines(FileTableName, LoaderFileTable);
  const int tableError = errno;
  LoaderFileTable.clear();
  Process_Messages();
  if (!tableSaved) {
    Delete_Work_Files();
    Show_Failure("Error!");
    Add_Loader_Message("Unable to write the file " + FileTableName + ": " + std::strerror(tableError));
    Write_Failed_Run_Result();
    return;
  }

  if (Run_Compiler()) {
    Echo_Result_File();
    return;
  }
  Delete_Work_Files();
  Show_Failure("");
  // A compiler that ended by itself has written its own report: it stays.
  // Only when it left none does the loader write its own.
  if (CompilerEnded && File_Exists(LoaderResultFile)) {
    Echo_Result_File();
  } else {
    Write_Failed_Run_Result();
  }
}

} // namespace

std::vector<std::string> Compiler_Arguments()
{
  std::vector<std::string> args = {MergedFileName, "-I" + LoaderIncludesDir, "-A" + LoaderAuxDir, "-P" + LoaderDeviceName};
  if (ZFlag) {
    args.push_back("-Z");
  }
  if (HFlag) {
    args.push_back("-H");
  }
  if (WybSource) {
    args.push_back("-F");
  }
  return args;
}

bool Run_Compiler()
{
  CompilerEnded = false;
  const std::string program = LoaderExeDir + "/" + CompilerExeName;
  if (!File_Exists(program)) {
    if (!DeviceLineFound) {
      // Without a Device line the default compiler is looked for: its
      // absence is no fault of the installation, the missing line is.
      Add_Loader_Message("No Device line found in the program " + LoaderProgramFile +
                         ", so no compiler for its device was chosen");
      return false;
    }
    Add_Loader_Message("Unable to Find the Compiler's executable. Make sure the installation is correct.");
    return false;
  }
  // The result file of an earlier compile must not pass for this one's.
  Make_Writable(LoaderResultFile);
  Delete_File(LoaderResultFile);
  const int cause = errno;
  if (File_Exists(LoaderResultFile) || Folder_Exists(LoaderResultFile)) {
    Add_Loader_Message("Cannot replace the result file " + LoaderResultFile + ": " +
                       std::strerror(Folder_Exists(LoaderResultFile) ? EISDIR : cause));
    return false;
  }

  std::vector<std::string> argv = Compiler_Arguments();
  argv.insert(argv.begin(), program);
  // The compiler's own messages reach the user on our standard error;
  // standard output carries only the result lines.
  TRunOptions options;
  options.Output = omToStderr;
  options.OnCancel = caPassInterrupt;
  Progress_Clear();
  const TProcessResult run = Run_Process(argv, options);
  if (run.PipeFailed) {
    Show_Message("Cannot Open Process to Run the compiler");
    return false;
  }
  if (!run.Started) {
    Show_Message("Cannot Find File " + program);
    return false;
  }
  CompilerEnded = run.TermSignal == 0;
  if (!CompilerEnded) {
    // Whatever it wrote is not its report: the loader's own says why.
    const std::string crash = "The compiler " + CompilerExeName + " crashed: it " + Process_Ending_Text(run);
    Show_Message(crash);
    Add_Loader_Message(crash);
  }
  return run.ExitCode == 0;
}

bool Result_Status_Is_Success(const std::string& status)
{
  size_t fields = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = status.find(',', start);
    const std::string field = status.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (field.empty()) {
      return false;
    }
    for (const char c : field) {
      const bool digit = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!digit && !(fields == 0 && letter)) {
        return false;
      }
    }
    ++fields;
    if (comma == std::string::npos) {
      break;
    }
    start = comma + 1;
  }
  return fields == 4;
}

void Echo_Result_File()
{
  const std::string name = Change_File_Ext(LoaderProgramFile, ".mxe");
  TLineList lines;
  if (!File_Exists(name) || !Load_Lines(name, lines)) {
    return;
  }
  Progress_Clear();
  for (size_t i = 1; i < lines.size(); ++i) {
    Write_Stdout_Line(lines[i]);
    Process_Messages();
  }
  if (!lines.empty() && Result_Status_Is_Success(Trim_Text(lines[0]))) {
    LoaderExitCode = 0;
  }
}

void Write_Error_Result_File()
{
  TLineList list{"ERROR"};
  Progress_Clear();
  for (const std::string& message : LoaderMessages) {
    list.push_back(message);
    Write_Stdout_Line(message);
  }
  if (!Save_Result_Lines(LoaderResultFile, list)) {
    // The cause is read before the look at the file, which sets errno.
    const std::string cause = std::strerror(errno);
    Show_Message("Unable to write the result file " + LoaderResultFile + ": " + cause +
                 (File_Exists(LoaderResultFile) ? "; the file there is from an earlier run" : ""));
  }
}

void TMainForm::FormActivate()
{
  if (Activated) {
    return;
  }
  Activated = true;
  Process_Messages();
  Progress_Set_Caption("Loading File");
  LoaderExitCode = 1;
  try {
    Run_Steps();
  } catch (...) {
    // The run ends here without a message; the exit code tells the failure.
  }
  LoaderFileTable.clear();
  LoaderMessages.clear();
  MergedLines.Abandon();
}

// What each argument does, shown with --help.
const char* const LoaderOptionsText =
    "Compiles the program for the device its Device line names; the report goes to standard output\n"
    "and to PROGRAM.mxe, and the files made (.asm, .mxe, and with the tool chain .lst, .cof, .hex)\n"
    "lie next to the program. Exit code 0 on success, 1 otherwise.\n"
    "  PROGRAM.bas|PROGRAM.wyb  the program to compile\n"
    "  -IINCLUDES_FOLDER  the includes folder (default: includes/ beside Dranik): it holds the\n"
    "                     preprocessor Kivra; Include files are looked for there, and in its\n"
    "                     sources/ and defs/, after the program's folder; the compiler reads its\n"
    "                     device files (qdi/) and library files (sources/) there\n"
    "  -AAUX_FOLDER       a folder passed on to the compiler, which does not use it\n"
    "                     (default: the program's folder)\n"
    "  -H                 passed on to the compiler, which does not use it\n"
    "  -Z                 the program's name is taken relative to the current folder\n"
    "  -PDEVICE           accepted without effect: the Device line names the device\n"
    "  --help             this text\n"
    "Option letters are read in either case.\n";

int Run_Loader_Program(int argc, char** argv)
{
  Set_Program_Name("Dranik");
  Install_Cancel_Signals();
  Set_Cancel_Action([] { MainForm.CancelClick(); });
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    args.emplace_back(argv[i]);
  }
  int usageExit = 0;
  if (Show_Usage_If_Asked(args, "PROGRAM.bas|PROGRAM.wyb [-IINCLUDES_FOLDER] [-AAUX_FOLDER] [-H] [-Z]", usageExit,
                          LoaderOptionsText)) {
    return usageExit;
  }
  MainForm.FormCreate(args);
  MainForm.FormActivate();
  // A failure that printed nothing else leaves its red line on the terminal.
  Progress_Finish();
  std::fflush(stdout);
  return LoaderExitCode;
}
