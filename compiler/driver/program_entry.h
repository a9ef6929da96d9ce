// The compiler's entry and its progress form: the command line, the one
// compile of a run, the cancel request and the exit code.
#pragma once

#include <string>
#include <vector>

class TForm2 {
public:
    // Reads the command line (the arguments without the program's own path)
    // and forms the folders and file names of the compile.
    void FormCreate(const std::vector<std::string>& args);
    // Runs the compile once, deletes the loader's work files and releases
    // the compile state.
    void FormActivate();
    // The cancel request (Ctrl-C or SIGTERM): ends the running compile at its
    // next check.
    void CancelButtonClick();
    // The Cancel button is disabled while the hex converter runs; a request
    // that arrives meanwhile is carried out when it is enabled again.
    void Set_Cancel_Enabled(bool enabled);
    bool Cancel_Enabled() const { return CancelEnabled; }
    // True when the compile ran and its result file begins with the status
    // line of a success.
    bool Succeeded() const { return CompileSucceeded; }

private:
    bool Activated = false;
    bool CancelEnabled = true;
    bool CancelPending = false;
    bool CompileSucceeded = false;
};
extern TForm2 Form2;

// True for a device name of letters and digits, 1 to MaxDeviceNameLength long.
bool Is_Valid_Device_Name(const std::string& name);

// The program entry: runs one compile and gives the process exit code, 0 when
// the result file's first line is a success status, else 1.
int Run_Compiler_Program(int argc, char** argv);
