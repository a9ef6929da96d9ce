// The loader's state, its command line and the folders and work-file names.
#include "loader/loader.h"

#include "platform/console.h"
#include "platform/files.h"

// Holds the values the whole loader shares and fills them from the command line. FormCreate must
// run before FormActivate, because the run takes its paths, flags and default compiler name from
// here. The merge, the preprocessor step and the compiler start then read and change the same
// globals, so a value altered here reaches them all.
std::string LoaderProgramFile;
std::string LoaderExeDir;
std::string LoaderIncludesDir;
std::string LoaderAuxDir;
std::string LoaderDeviceFileDir;
std::string MergedFileName;
std::string LoaderResultFile;
std::string FileTableName;
std::string ListingFileName;
std::string UserProfileDir;
std::string UserIncludesDir;
std::string UserLibraryDir;
std::string CompilerExeName;
std::string LoaderDeviceName;
bool ZFlag = false;
bool HFlag = false;
bool WybSource = false;
bool DeviceLineFound = false;
bool LoaderCancelled = false;
std::string LoaderErrorText;

TLineList LoaderFileTable;
TLineList LoaderMessages;
TLineFileWriter MergedLines;

int MergedFileCount = 0;

TMainForm MainForm;

void Reset_Loader_State()
{
  // The list holds addresses, so the loop empties the globals themselves and not copies.
  for (std::string* text : {&LoaderProgramFile, &LoaderExeDir, &LoaderIncludesDir, &LoaderAuxDir, &LoaderDeviceFileDir,
                            &MergedFileName, &LoaderResultFile, &FileTableName, &ListingFileName, &UserProfileDir,
                            &UserIncludesDir, &UserLibraryDir, &CompilerExeName, &LoaderDeviceName, &LoaderErrorText}) {
    text->clear();
  }
  ZFlag = HFlag = WybSource = DeviceLineFound = LoaderCancelled = false;
  LoaderFileTable.clear();
  LoaderMessages.clear();
  MergedLines.Abandon();
  MergedFileCount = 0;
  // A fresh form has Activated false again; without this a second FormActivate would return at
  // once.
  MainForm = TMainForm();
}

// Messages keep their order: Write_Error_Result_File puts them below the "ERROR" line and prints
// them. Run_Steps empties the list first, so one added before it is lost.
void Add_Loader_Message(const std::string& text)
{
  LoaderMessages.push_back(text);
}

// The option's value: the argument without its first two characters,
// trimmed of blanks and control characters at both ends.
static std::string Option_Value(const std::string& arg)
{
  // Needs at least two characters, since substr throws beyond the end; FormCreate skips a lone
  // "-". A bare "-I" gives "", which selects the default folder.
  return Trim_Text(arg.substr(2));
}

void TMainForm::FormCreate(const std::vector<std::string>& args)
{
  WybSource = false;
  HFlag = false;
  DeviceLineFound = false;
  LoaderIncludesDir.clear();
  LoaderAuxDir.clear();
  ZFlag = false;

  for (const std::string& arg : args) {
    if (arg.empty()) {
      continue;
    }
    if (arg[0] != '-') {
      // With several names the last one wins.
      LoaderProgramFile = arg;
      continue;
    }
    if (arg.size() < 2) {
      continue;
    }
    switch (arg[1]) {
    case 'I':
    case 'i':
      LoaderIncludesDir = Option_Value(arg);
      break;
    case 'A':
    case 'a':
      LoaderAuxDir = Option_Value(arg);
      break;
    case 'H':
    case 'h':
      HFlag = true;
      break;
    case 'Z':
    case 'z':
      ZFlag = true;
      break;
    default:
      // -P is accepted without effect: the device comes from the program.
      break;
    }
  }

  // Must come before the work-file names, which are all formed from this path.
  if (ZFlag) {
    LoaderProgramFile = Current_Dir() + "/" + LoaderProgramFile;
  }
  LoaderExeDir = Executable_Dir();
  // Drops the trailing "/" but keeps a root folder "/" whole.
  if (LoaderExeDir.size() > 1) {
    LoaderExeDir.pop_back();
  }
  MergedFileName = Change_File_Ext(LoaderProgramFile, ".bin");
  // The closing "/" matters because Find_Include_File appends names directly: "-I/opt/inc" becomes
  // "/opt/inc/", then "/opt/inc/defs/" plus the name.
  LoaderIncludesDir = LoaderIncludesDir.empty() ? LoaderExeDir + "/includes/" : LoaderIncludesDir + "/";
  LoaderAuxDir = LoaderAuxDir.empty() ? Extract_File_Dir(LoaderProgramFile) : LoaderAuxDir + "/";
  LoaderDeviceFileDir = LoaderExeDir + "/includes/qdi/";
  LoaderResultFile = Change_File_Ext(LoaderProgramFile, ".mxe");
  FileTableName = Change_File_Ext(LoaderProgramFile, ".fil");
  ListingFileName = Change_File_Ext(LoaderProgramFile, ".lst");

  // The user's own include and library folders lie below the home folder;
  // without one there are none.
  UserProfileDir = User_Home_Dir();
  if (UserProfileDir.empty()) {
    // Empty folders make Find_Include_File skip these two candidates.
    UserIncludesDir.clear();
    UserLibraryDir.clear();
  } else {
    UserIncludesDir = UserProfileDir + "/WYB/Includes/";
    UserLibraryDir = UserProfileDir + "/WYB/Library/";
  }
  CompilerExeName = "Ostra";
  Process_Messages();
}

void TMainForm::CancelClick()
{
  // Only raises a flag; the merge loop tests it after each line it adds and stops there.
  LoaderCancelled = true;
}
