#include "tests/loader/loader_install.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/files.h"

extern char** environ;

namespace {

void Copy_Or_Throw(const std::string& from, const std::string& to)
{
  if (!Copy_File(from, to)) {
    throw std::runtime_error("cannot copy " + from + " to " + to);
  }
}

void Make_Folder(const std::string& path)
{
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot make " + path);
  }
}

} // namespace

void Write_Text(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Read_Text(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TLineList Read_Lines(const std::string& path)
{
  TLineList lines;
  Load_Lines(path, lines);
  return lines;
}

void Write_Script(const std::string& path, const std::string& text)
{
  Write_Text(path, text);
  chmod(path.c_str(), 0755);
}

TLoaderInstall::TLoaderInstall()
{
  Root = Make_Work_Folder("dranik-test-");
  if (Root.empty()) {
    throw std::runtime_error("no temporary folder");
  }
  Inst = Root + "inst/";
  Work = Root + "work/";
  Home = Root + "home";
  Log = Root + "standin.log";
  for (const std::string& folder : {Inst, Inst + "includes", Inst + "includes/qdi", Work, Home}) {
    Make_Folder(folder);
  }
  const std::string dist = OSTRA_DIST_DIR;
  const std::string tools = std::string(OSTRA_BINARY_DIR) + "/tools/";
  const std::string fixture = std::string(OSTRA_TEST_DATA_DIR) + "/fixtures/P24FJ64GA002.qdi";
  Copy_Or_Throw(dist + "/Dranik", Inst + "Dranik");
  Copy_Or_Throw(dist + "/includes/Kivra", Inst + "includes/Kivra");
  Copy_Or_Throw(tools + "Ostra", Inst + "Ostra");
  Copy_Or_Throw(tools + "Ostra", Inst + "Ostra24");
  Copy_Or_Throw(fixture, Inst + "includes/qdi/P24FJ64GA002.qdi");
  Copy_Or_Throw(fixture, Inst + "includes/qdi/P18F452.qdi");
}

TLoaderInstall::~TLoaderInstall()
{
  Remove_Work_Folder(Root);
}

pid_t TLoaderInstall::Start(const std::vector<std::string>& args)
{
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string text = *variable;
    if (text.rfind("OSTRA_STANDIN_", 0) != 0 && text.rfind("HOME=", 0) != 0) {
      environment.push_back(text);
    }
  }
  environment.push_back("HOME=" + Home);
  environment.push_back("OSTRA_STANDIN_LOG=" + Log);
  for (const auto& [name, value] : Environment) {
    environment.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& text : environment) {
    envp.push_back(text.data());
  }
  envp.push_back(nullptr);

  std::vector<std::string> argv{Inst + "Dranik"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& text : argv) {
    argp.push_back(text.data());
  }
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
  if (error != 0) {
    throw std::runtime_error(std::string("cannot start Dranik: ") + std::strerror(error));
  }
  return pid;
}

TDranikRun TLoaderInstall::Finish(pid_t pid)
{
  TDranikRun run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Stdout = Read_Text(Root + "stdout.txt");
  run.Stderr = Read_Text(Root + "stderr.txt");
  return run;
}

std::vector<std::vector<std::string>> TLoaderInstall::Compiler_Runs() const
{
  std::vector<std::vector<std::string>> runs;
  for (const std::string& line : Read_Lines(Log)) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) {
        break;
      }
      start = tab + 1;
    }
    runs.push_back(fields);
  }
  return runs;
}
