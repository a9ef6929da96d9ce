// The loader Dranik: merges the program with its include files, runs the
// preprocessor Kivra over it, picks the compiler for the program's device,
// starts it and passes its result file on to standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/lines.h"

// ---- State ------------------------------------------------------------------

extern std::string LoaderProgramFile;   // the program file named on the command line
extern std::string LoaderExeDir;        // the loader's own folder, no trailing "/"
extern std::string LoaderIncludesDir;   // -I folder + "/", or LoaderExeDir + "/includes/"
extern std::string LoaderAuxDir;        // -A folder + "/", or the program's folder
extern std::string LoaderDeviceFileDir; // LoaderExeDir + "/includes/qdi/"
extern std::string MergedFileName;      // the program with ".bin"
extern std::string LoaderResultFile;    // the program with ".mxe"
extern std::string FileTableName;       // the program with ".fil"
extern std::string ListingFileName;     // the program with ".lst"
extern std::string UserProfileDir;      // the user's home folder, "" when unknown
extern std::string UserIncludesDir;     // UserProfileDir + "/WYB/Includes/", "" without one
extern std::string UserLibraryDir;      // UserProfileDir + "/WYB/Library/", "" without one
extern std::string CompilerExeName;     // "Ostra" until a device line selects a compiler
extern std::string LoaderDeviceName;    // the device passed to the compiler
extern bool ZFlag;
extern bool HFlag;
extern bool WybSource;
extern bool DeviceLineFound;
extern bool LoaderCancelled;
extern std::string LoaderErrorText;     // why the merge failed

extern TLineList LoaderFileTable;       // the lines of the file table (".fil")
extern TLineList LoaderMessages;        // the loader's own messages for the result file
// The merged program, written line by line into a new file beside
// MergedFileName, which it replaces when the preprocessor step saves it.
extern TLineFileWriter MergedLines;

extern int MergedFileCount;             // files numbered so far; the program is file 1

constexpr char FileMarkerWord[] = "_TQ_FRF";
constexpr char DefaultLoaderDevice[] = "18F25K20";
// A device name is letters and digits, at most this many.
constexpr size_t MaxDeviceNameLength = 22;

// The loader's one form: its handlers, as the run calls them.
class TMainForm {
public:
  // Reads the command line (the arguments without the program's own path)
  // and forms the folders and work-file names.
  void FormCreate(const std::vector<std::string>& args);
  // The whole run, once.
  void FormActivate();
  // A cancel request (Ctrl-C or SIGTERM).
  void CancelClick();

private:
  bool Activated = false;
};
extern TMainForm MainForm;

// Empties every loader value and list, as at program start.
void Reset_Loader_State();

// The program entry: runs the loader and gives the process exit code, 0 when
// the result file's first line is a success status, else 1.
int Run_Loader_Program(int argc, char** argv);

// ---- Messages ---------------------------------------------------------------

void Add_Loader_Message(const std::string& text);

// ---- Word scanner -----------------------------------------------------------

extern std::string LoaderScanLine;
extern size_t LoaderScanPos;
extern std::string LoaderWord;

bool Loader_Is_Digit(unsigned char c);
bool Loader_Is_Alpha(unsigned char c);
bool Loader_Is_Word_Char(unsigned char c);
char Loader_Skip_Blanks();
std::string Loader_Next_Word();
std::string Loader_Next_Alnum_Word();
std::string Loader_Rest_Of_Text();
std::string Loader_Word_At(const std::string& text, size_t position);
std::string Loader_Alnum_Word_At(const std::string& text, size_t position);

// ---- Merge ------------------------------------------------------------------

// Merges the program and its include files into MergedLines; false with
// LoaderErrorText set when it stops (a file that cannot be read, a file name
// with a line break, a NUL byte, an include inside itself, more include
// files than the limit, a cancel).
bool Merge_Program_Files();
// Reads an include file and puts its marked lines right after the Include
// line being merged (position, the index after that line, is where they
// land).  False when the file cannot be read (errno tells why), or with
// LoaderErrorText set when it is refused.
bool Insert_Include_File(size_t position, const std::string& path, const std::string& marker);

// ---- Preprocessor and compiler selection ------------------------------------

// Saves the merged program as MergedFileName, runs the preprocessor over it,
// reads the Device line of the preprocessed program to choose the compiler
// and writes the program again with CR LF line ends; the file is read line
// by line, never held whole.  False, with the loader's message, when a step
// fails.
bool Preprocess_Merged_File(TLineFileWriter& merged);
bool Run_Preprocessor(const std::string& file);
bool Convert_Preprocessor_Messages(const TLineList& output);
std::string Read_Device_Line(const std::string& line, const std::string& keyword);
bool Select_Compiler(const std::string& device);

// ---- Run --------------------------------------------------------------------

// The compiler's arguments: merged file, -I, -A, -P and the flags.
std::vector<std::string> Compiler_Arguments();
bool Run_Compiler();
void Echo_Result_File();
void Write_Error_Result_File();
// True when the status line of a result file tells success: the device
// name, then three decimal numbers, separated by commas.
bool Result_Status_Is_Success(const std::string& status);
