#include "platform/lines.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

TLineList Split_Text_Lines(std::string_view text)
{
  TLineList lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      start = i + 1;
    }
    ++i;
  }
  if (start < text.size()) {
    lines.emplace_back(text.substr(start));
  }
  return lines;
}

bool Load_Lines(const std::string& path, TLineList& lines)
{
  lines.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    return false;
  }
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    text.resize(nul);
  }
  lines = Split_Text_Lines(text);
  return true;
}

bool Save_Lines(const std::string& path, const TLineList& lines)
{
  // The lines go into a new file beside the old one, which is replaced only
  // when every line was written: a failed write leaves the old file as it was.
  const size_t slash = path.rfind('/');
  std::string temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ostra-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    return false;
  }
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  bool ok = true;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fwrite("\r\n", 1, 2, file) != 2) {
      ok = false;
      break;
    }
  }
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    ok = false;
  }
  if (std::fclose(file) != 0) {
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
  }
  if (!ok) {
    unlink(temporary.c_str());
  }
  return ok;
}

static bool Is_Trim_Char(char c)
{
  return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim_Text(std::string_view text)
{
  size_t first = 0;
  while (first < text.size() && Is_Trim_Char(text[first])) {
    ++first;
  }
  size_t last = text.size();
  while (last > first && Is_Trim_Char(text[last - 1])) {
    --last;
  }
  return std::string(text.substr(first, last - first));
}

std::string Trim_Text_Right(std::string_view text)
{
  size_t last = text.size();
  while (last > 0 && Is_Trim_Char(text[last - 1])) {
    --last;
  }
  return std::string(text.substr(0, last));
}

std::string Upper_Ascii(std::string_view text)
{
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return result;
}

std::string Lower_Ascii(std::string_view text)
{
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}
