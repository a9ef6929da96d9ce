/*
 * Builds a temporary folder tree, starts programs from it with a controlled environment and
 * redirected output, and reads back what they left. The pid from Start_Program goes to Finish,
 * which waits and then reads the output files. The runs share these two files and each start
 * truncates them, so finish one run before starting the next. The log is a separate file that
 * Logged_Runs splits into fields.
 */
#include "tests/support/test_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/files.h"
#include "tests/support/test_files.h"

extern char** environ;

TTestInstall::TTestInstall(const std::string& prefix)
{
    Root = Make_Work_Folder(prefix);
    if (Root.empty())
        throw std::runtime_error("no temporary folder");
    Inst = Root + "inst/";
    Work = Root + "work/";
    Log = Root + "standin.log";
    Make_Folders(Inst);
    Make_Folders(Work);
}

TTestInstall::~TTestInstall()
{
    Remove_Work_Folder(Root);
}

std::string TTestInstall::Program(const std::string& name, const std::string& text)
{
    Write_Text(Work + name, text);
    return Work + name;
}

pid_t TTestInstall::Start_Program(const std::string& program, const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& own)
{
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (name.rfind("OSTRA_STANDIN_", 0) != 0 && own.count(name) == 0)
            environment.push_back(text);
    }
    for (const auto& [name, value] : own)
        environment.push_back(name + "=" + value);
    environment.push_back("OSTRA_STANDIN_LOG=" + Log);
    for (const auto& [name, value] : Environment)
        environment.push_back(name + "=" + value);
    // The pointers lead into the strings of `environment`, which must not change until the spawn;
    // the list ends with a null pointer.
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
    // Changes the folder in the child only; the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, Work.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (error != 0)
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    return pid;
}

TProgramRun TTestInstall::Finish(pid_t pid)
{
    TProgramRun run;
    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal gives 128 plus its number, as in shells: signal 9 becomes 137.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Stdout = Read_Text(Root + "stdout.txt");
    run.Stderr = Read_Text(Root + "stderr.txt");
    return run;
}

std::vector<std::vector<std::string>> TTestInstall::Logged_Runs() const
{
    std::vector<std::vector<std::string>> runs;
    for (const std::string& line : Read_Lines(Log)) {
        std::vector<std::string> fields;
        size_t start = 0;
        // Empty fields are kept: "a", tab, tab, "b" gives three fields, the middle one empty.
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
