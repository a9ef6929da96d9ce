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

#include <string>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/test_install.h"

class TCompilerInstall : public TTestInstall {
public:
    TCompilerInstall();

    std::string Tmp;

    // Starts one of the installation's programs with the arguments, in the
    // work folder; stdout and stderr go to files.
    pid_t Start(const std::string& program, const std::vector<std::string>& args)
    {
        return Start_Program(program, args, {{"TMPDIR", Tmp}});
    }
    TProgramRun Dranik(const std::vector<std::string>& args) { return Finish(Start("Dranik", args)); }
    TProgramRun Ostra24(const std::vector<std::string>& args) { return Finish(Start("Ostra24", args)); }

    // Lays the target's real tool chain of ../shared/toolchain into the
    // installation in place of the stand-ins: the tools, the device database
    // above them and the linker scripts of the devices. False (and nothing
    // changed) where the tool chain is absent.
    bool Install_Real_Tools(const std::vector<std::string>& devices);

    // The logged runs of the stand-ins: tool, folder, arguments.
    std::vector<std::vector<std::string>> Tool_Runs() const { return Logged_Runs(); }
    // The names of the entries of a folder, sorted.
    static std::vector<std::string> Folder_Entries(const std::string& folder);
};
