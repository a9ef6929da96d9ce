#include "platform/lines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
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
  // Read with the system calls, so that errno tells the cause of a failure
  // (a missing file, no permission, a folder of that name).
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      const int cause = errno;
      close(fd);
      errno = cause;
      return false;
    }
    if (got == 0) {
      break;
    }
    text.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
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
  int cause = 0;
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
    cause = errno;
    close(fd);
    unlink(temporary.c_str());
    errno = cause;
    return false;
  }
  bool ok = true;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fwrite("\r\n", 1, 2, file) != 2) {
      ok = false;
      cause = errno;
      break;
    }
  }
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    cause = ok ? errno : cause;
    ok = false;
  }
  if (std::fclose(file) != 0) {
    cause = ok ? errno : cause;
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    cause = errno;
    ok = false;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = cause;
  }
  return ok;
}

static bool Overwrite_Lines(const std::string& path, const TLineList& lines)
{
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      const int cause = wrote < 0 ? errno : EIO;
      close(fd);
      errno = cause;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return close(fd) == 0;
}

bool Save_Result_Lines(const std::string& path, const TLineList& lines)
{
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    chmod(path.c_str(), info.st_mode | S_IWUSR);
  }
  if (Save_Lines(path, lines)) {
    return true;
  }
  const int cause = errno;
  if (Overwrite_Lines(path, lines)) {
    return true;
  }
  unlink(path.c_str());
  errno = cause;
  return false;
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
