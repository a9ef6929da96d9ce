/*
 * Holds the device name and installation folders, empty until they are set.
 */
#include "compiler/driver/install_paths.h"

std::string DeviceName;
std::string IncludesDir;
std::string DeviceFileDir;
std::string SourcesDir;
