#include "tests/driver_e2e/compiler_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

extern char** environ;

namespace {

void Copy_Or_Throw(const std::string& from, const std::string& to)
{
    if (!Copy_File(from, to))
        throw std::runtime_error("cannot copy " + from + " to " + to);
}

void Make_Folders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        throw std::runtime_error("cannot make " + path);
}

} // namespace

TCompilerInstall::TCompilerInstall()
{
    Root = Make_Work_Folder("ostra24-e2e-");
    if (Root.empty())
        throw std::runtime_error("no temporary folder");
    Inst = Root + "inst/";
    Work = Root + "work/";
    Tmp = Root + "tmp/";
    Log = Root + "standin.log";
    for (const std::string& folder : {Inst + "bin/bin/bin", Inst + "gld", Work, Tmp})
        Make_Folders(folder);
    const std::string dist = std::string(OSTRA_DIST_DIR) + "/";
    const std::string tools = std::string(OSTRA_BINARY_DIR) + "/tools/";
    Copy_Or_Throw(dist + "Ostra24", Inst + "Ostra24");
    Copy_Or_Throw(dist + "Dranik", Inst + "Dranik");
    std::error_code error;
    std::filesystem::copy(dist + "includes", Inst + "includes", std::filesystem::copy_options::recursive, error);
    if (error)
        throw std::runtime_error("cannot copy the includes folder");
    for (const char* tool : {"coff-as", "coff-ld", "coff-bin2hex"})
        Copy_Or_Throw(tools + tool, Inst + "bin/bin/bin/" + tool);
    // The stand-in linker checks only that its script exists.
    Write_Text(Inst + "gld/p24FJ64GA002.gld", "/* linker script of the test installation */\n");
}

TCompilerInstall::~TCompilerInstall()
{
    Remove_Work_Folder(Root);
}

std::string TCompilerInstall::Program(const std::string& name, const std::string& text)
{
    Write_Text(Work + name, text);
    return Work + name;
}

pid_t TCompilerInstall::Start(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        if (text.rfind("OSTRA_STANDIN_", 0) != 0 && text.rfind("TMPDIR=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("TMPDIR=" + Tmp);
    environment.push_back("OSTRA_STANDIN_LOG=" + Log);
    for (const auto& [name, value] : Environment)
        environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv{Inst + program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& text : argv)
        argp.push_back(text.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (Root + "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (Root + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, Work.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    return pid;
}

TProgramRun TCompilerInstall::Finish(pid_t pid)
{
    TProgramRun run;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Stdout = Read_Text(Root + "stdout.txt");
    run.Stderr = Read_Text(Root + "stderr.txt");
    return run;
}

std::vector<std::vector<std::string>> TCompilerInstall::Tool_Runs() const
{
    std::vector<std::vector<std::string>> runs;
    for (const std::string& line : Read_Lines(Log)) {
        std::vector<std::string> fields;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        runs.push_back(fields);
    }
    return runs;
}

std::vector<std::string> TCompilerInstall::Folder_Entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
