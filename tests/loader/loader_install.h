// A test installation of the loader in a temporary folder, and runs of it.
//
//   <root>/inst/Dranik, inst/Ostra, inst/Ostra24 (both the stand-in compiler),
//   inst/includes/Kivra, inst/includes/qdi/P24FJ64GA002.qdi, P18F452.qdi
//   <root>/work/        the programs
//   <root>/home/        the user's home folder
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/lines.h"

struct TDranikRun {
  int ExitCode = -1;
  std::string Stdout;
  std::string Stderr;
};

class TLoaderInstall {
public:
  TLoaderInstall();
  ~TLoaderInstall();
  TLoaderInstall(const TLoaderInstall&) = delete;
  TLoaderInstall& operator=(const TLoaderInstall&) = delete;

  std::string Root; // ends with "/"
  std::string Inst;
  std::string Work;
  std::string Home;
  std::string Log;  // the stand-ins' argument log
  // Variables for the stand-in compiler, set for every run.
  std::map<std::string, std::string> Environment;

  // Starts Dranik with the arguments; stdout and stderr go to files.
  pid_t Start(const std::vector<std::string>& args);
  // Waits for a started Dranik and collects what it wrote.
  TDranikRun Finish(pid_t pid);
  TDranikRun Run(const std::vector<std::string>& args) { return Finish(Start(args)); }

  // The logged runs of the stand-in compilers: name, folder, arguments.
  std::vector<std::vector<std::string>> Compiler_Runs() const;
};

void Write_Text(const std::string& path, const std::string& text);
std::string Read_Text(const std::string& path);
// The lines of a file (CR, LF or CRLF); empty when the file is missing.
TLineList Read_Lines(const std::string& path);
// Makes an executable script (used in place of Kivra).
void Write_Script(const std::string& path, const std::string& text);
