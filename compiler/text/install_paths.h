// The device and the folders and file names that the command line gives: the
// device name, the compiler's own folder, the includes folder with the
// folders below it, and the result and assembler files of the program.
// Folder values end with "/".
#pragma once

#include <string>

extern std::string DeviceName;      // -P value, trimmed and upper-cased (24FJ64GA002)
extern std::string ExeDir;          // the compiler's own folder
extern std::string IncludesDir;     // -I folder, else ExeDir + "includes/"
extern std::string DeviceFileDir;   // IncludesDir + "qdi/"
extern std::string SourcesDir;      // IncludesDir + "sources/"
extern std::string ResultFileName;  // the program with ".mxe"
extern std::string AsmFileName;     // the program with ".asm"

// A device name is letters and digits, at most this many.
constexpr size_t MaxDeviceNameLength = 22;
