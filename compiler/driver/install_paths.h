// The device and the folders of the installation that the command line
// gives: the device name and the includes folder with the folders below it.
// Minimal form: the program entry, which reads the command line and sets
// them, completes this unit.
#pragma once

#include <string>

extern std::string DeviceName;      // -P value, trimmed and upper-cased (24FJ64GA002)
extern std::string IncludesDir;     // -I folder, ending in "/"
extern std::string DeviceFileDir;   // IncludesDir + "qdi/"
extern std::string SourcesDir;      // IncludesDir + "sources/"
