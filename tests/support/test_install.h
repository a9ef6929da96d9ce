// The frame of a test installation in a temporary folder: its folders, runs
// of its programs with the stand-ins' log and variables, and the runs that
// the stand-ins logged. The loader's and the compiler's test installations
// fill it with their programs.
//
//   <root>/inst/      the programs
//   <root>/work/      the work folder of the runs
//   <root>/standin.log
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct TProgramRun {
    int ExitCode = -1;
    std::string Stdout;
    std::string Stderr;
};

class TTestInstall {
public:
    // Makes the root folder (its name starts with `prefix`) with the
    // installation and work folders in it.
    explicit TTestInstall(const std::string& prefix);
    ~TTestInstall();
    TTestInstall(const TTestInstall&) = delete;
    TTestInstall& operator=(const TTestInstall&) = delete;

    std::string Root;   // each folder ends with "/"
    std::string Inst;
    std::string Work;
    std::string Log;    // the stand-ins' argument log
    // Variables for the stand-ins, set for every run.
    std::map<std::string, std::string> Environment;

    // Writes a program into the work folder and gives its path.
    std::string Program(const std::string& name, const std::string& text);
    // Waits for a started program and collects what it wrote.
    TProgramRun Finish(pid_t pid);
    // The logged runs of the stand-ins: program, folder, arguments.
    std::vector<std::vector<std::string>> Logged_Runs() const;

protected:
    // Starts one of the installation's programs with the arguments, in the
    // work folder; stdout and stderr go to files. The run gets our
    // environment without the stand-ins' variables, with `own` in place of
    // ours, the log and Environment.
    pid_t Start_Program(const std::string& program, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& own);
};
