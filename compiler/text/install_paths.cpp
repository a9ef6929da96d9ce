/*
 * Defines the shared device, folder and file name strings, which start empty.
 */
#include "compiler/text/install_paths.h"

std::string DeviceName;
std::string ExeDir;
std::string IncludesDir;
std::string DeviceFileDir;
std::string SourcesDir;
std::string ResultFileName;
std::string AsmFileName;
