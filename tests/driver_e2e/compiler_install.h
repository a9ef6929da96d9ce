// A test installation of the compiler in a temporary folder, with the
// stand-in tool chain of the target, and runs of Dranik or Ostra24 in it.
//
//   <root>/inst/Ostra24, inst/Dranik        the programs of build/dist
//   <root>/inst/includes/                   build/dist/includes (qdi, Kivra, Velbrin, ...)
//   <root>/inst/bin/bin/bin/coff-as, ...    the stand-ins of build/tools
//   <root>/inst/gld/p24FJ64GA002.gld        a linker script
//   <root>/work/                            the programs
//   <root>/tmp/                             TMPDIR of the runs
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "platform/lines.h"
// Write_Text, Read_Text, Read_Lines and Write_Script.
#include "tests/loader/loader_install.h"

struct TProgramRun {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

class TCompilerInstall {
public:
    TCompilerInstall();
    ~TCompilerInstall();
    TCompilerInstall(const TCompilerInstall&) = delete;
    TCompilerInstall& operator=(const TCompilerInstall&) = delete;

    std::string Root;   // each folder ends with "/"
    std::string Inst;
    std::string Work;
    std::string Tmp;
    std::string Log;    // the stand-ins' argument log
    // Variables for the stand-ins, set for every run.
    std::map<std::string, std::string> Environment;

    // Writes a program into the work folder and gives its path.
    std::string Program(const std::string& name, const std::string& text);
    // Starts one of the installation's programs with the arguments, in the
    // work folder; stdout and stderr go to files.
    pid_t Start(const std::string& program, const std::vector<std::string>& args);
    TProgramRun Finish(pid_t pid);
    TProgramRun Dranik(const std::vector<std::string>& args) { return Finish(Start("Dranik", args)); }
    TProgramRun Ostra24(const std::vector<std::string>& args) { return Finish(Start("Ostra24", args)); }

    // The logged runs of the stand-ins: tool, folder, arguments.
    std::vector<std::vector<std::string>> Tool_Runs() const;
    // The names of the entries of a folder, sorted.
    static std::vector<std::string> Folder_Entries(const std::string& folder);
};

