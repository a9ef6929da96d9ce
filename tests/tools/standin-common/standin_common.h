// What the stand-ins of the target's tool chain share: reading and writing
// whole files, the failure switch of each tool and the argument log.
//
// Environment of every stand-in (TOOL is AS, LD or BIN2HEX):
//   OSTRA_STANDIN_<TOOL>_FAIL=<file>  print the file's bytes unchanged on
//                                     standard output, write nothing, exit 1
//   OSTRA_STANDIN_LOG=<file>          append one line per run: the tool's
//                                     name, its current folder and its
//                                     arguments, separated by tabs
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Reads a regular file's bytes; false for a missing file or a folder.
inline bool Read_Whole_File(const std::string& path, std::string& text) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad())
    return false;
  text = buffer.str();
  return true;
}

// Splits text into lines at CR, LF or CRLF; a last line without a line end
// is kept, a line end at the very end opens no further line.
inline std::vector<std::string> Split_Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open)
    lines.push_back(line);
  return lines;
}

// Writes the file completely or reports why not; a half-written file is
// removed so that no caller mistakes it for a product.
inline bool Write_Whole_File(const std::string& tool, const std::string& path, const std::string& text) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.close();
      if (out)
        return true;
    }
  }
  std::remove(path.c_str());
  std::cerr << tool << ": cannot write " << path << "\n";
  return false;
}

// The failure switch: when the variable names a file, its bytes go to
// standard output as they are and the tool is to exit with code 1.
inline bool Forced_Failure(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0')
    return false;
  std::string text;
  if (Read_Whole_File(path, text))
    std::cout << text;
  else
    std::cout << "cannot read the failure text " << path << "\n";
  std::cout.flush();
  return true;
}

inline bool Switch_Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

inline void Log_Arguments(const std::string& tool, int argc, char** argv) {
  const char* path = std::getenv("OSTRA_STANDIN_LOG");
  if (path == nullptr || *path == '\0')
    return;
  std::string line = tool;
  std::vector<char> cwd(4096);
  line += '\t';
  if (getcwd(cwd.data(), cwd.size()) != nullptr)
    line += cwd.data();
  for (int i = 1; i < argc; ++i) {
    line += '\t';
    line += argv[i];
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << line << "\n";
}

// The folder part of a path, with its trailing "/", or "" for a bare name.
inline std::string Folder_Of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with its extension (after the last "." of the file name)
// replaced, or the extension added when the name has none.
inline std::string Change_Extension(const std::string& path, const std::string& extension) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return path + extension;
  return path.substr(0, dot) + extension;
}
