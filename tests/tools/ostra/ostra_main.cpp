// Stand-in of a compiler started by the loader.  It takes the loader's
// arguments (the merged file, -I, -A, -P and the flags), writes the result
// file next to the merged file and ends.
//
// Environment (besides OSTRA_STANDIN_LOG, which records the arguments):
//   OSTRA_STANDIN_OSTRA_RESULT=<file>  the result file's text, copied as it is;
//                                      without it a success report for the
//                                      -P device is written
//   OSTRA_STANDIN_OSTRA_NO_RESULT=1    write no result file
//   OSTRA_STANDIN_OSTRA_EXIT=<n>       the exit code (default 0)
//   OSTRA_STANDIN_OSTRA_NOISE=<n>      first write n bytes on standard output
//                                      and n bytes on standard error
//   OSTRA_STANDIN_OSTRA_WAIT_INTERRUPT=1
//                                      write "<program>.ready" next to the
//                                      merged file and wait (at most a
//                                      minute) for SIGINT; on SIGINT the
//                                      result is a cancelled compile
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/tools/standin-common/standin_common.h"

namespace {

std::atomic<bool> Interrupted{false};

extern "C" void On_Interrupt(int)
{
  Interrupted = true;
}

std::string Tool_Name(const char* path)
{
  const std::string text(path);
  return text.substr(Folder_Of(text).size());
}

std::string Upper(std::string text)
{
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

void Write_Noise(FILE* stream, long bytes)
{
  const std::string chunk(4096, 'n');
  for (long done = 0; done < bytes; done += static_cast<long>(chunk.size())) {
    std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<long>(bytes - done, static_cast<long>(chunk.size()))), stream);
  }
  std::fflush(stream);
}

bool Wait_For_Interrupt(const std::string& readyFile)
{
  struct sigaction action {};
  action.sa_handler = On_Interrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  if (!Write_Whole_File("Ostra", readyFile, "ready\n")) {
    return false;
  }
  for (int step = 0; step < 6000 && !Interrupted; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Interrupted;
}

} // namespace

int main(int argc, char** argv)
{
  const std::string tool = Tool_Name(argv[0]);
  Log_Arguments(tool, argc, argv);
  std::string merged;
  std::string device;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] == 'P') {
      device = Upper(arg.substr(2));
    } else if (!arg.empty() && arg[0] != '-') {
      merged = arg;
    }
  }
  if (merged.empty()) {
    std::cerr << tool << ": no merged file named\n";
    return 1;
  }
  if (const char* noise = std::getenv("OSTRA_STANDIN_OSTRA_NOISE")) {
    Write_Noise(stdout, std::atol(noise));
    Write_Noise(stderr, std::atol(noise));
  }

  std::string result = device + ",1234,56,4\r\n    Program Compiled OK. 1234 Bytes used from a possible 65536\r\n";
  if (Switch_Set("OSTRA_STANDIN_OSTRA_WAIT_INTERRUPT")) {
    result = Wait_For_Interrupt(Change_Extension(merged, ".ready")) ? "ERROR\r\n    Compilation Cancelled!\r\n"
                                                                      : "ERROR\r\n    Never interrupted\r\n";
  } else if (const char* source = std::getenv("OSTRA_STANDIN_OSTRA_RESULT")) {
    if (!Read_Whole_File(source, result)) {
      std::cerr << tool << ": cannot read " << source << "\n";
      return 1;
    }
  }
  if (!Switch_Set("OSTRA_STANDIN_OSTRA_NO_RESULT") && !Write_Whole_File(tool, Change_Extension(merged, ".mxe"), result)) {
    return 1;
  }
  const char* exitCode = std::getenv("OSTRA_STANDIN_OSTRA_EXIT");
  return exitCode == nullptr ? 0 : std::atoi(exitCode);
}
