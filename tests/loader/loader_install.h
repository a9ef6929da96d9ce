// A test installation of the loader in a temporary folder, and runs of it.
//
//   <root>/inst/Dranik, inst/Ostra, inst/Ostra24 (both the stand-in compiler),
//   inst/includes/Kivra, inst/includes/qdi/P24FJ64GA002.qdi, P18F452.qdi
//   <root>/work/        the programs
//   <root>/home/        the user's home folder
#pragma once

#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/test_install.h"

using TDranikRun = TProgramRun;

class TLoaderInstall : public TTestInstall {
public:
  TLoaderInstall();

  std::string Home;

  // Starts Dranik with the arguments; stdout and stderr go to files.
  pid_t Start(const std::vector<std::string>& args) { return Start_Program("Dranik", args, {{"HOME", Home}}); }
  TDranikRun Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // The logged runs of the stand-in compilers: name, folder, arguments.
  std::vector<std::vector<std::string>> Compiler_Runs() const { return Logged_Runs(); }
};
