#include "platform/lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The first CR or LF of the text from `from` on, or its size when it has
// none; and where the line after a line end at `end` starts (a CR LF is one
// line end).
static size_t Line_End(std::string_view text, size_t from)
{
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') {
    ++from;
  }
  return from;
}

static size_t After_Line_End(std::string_view text, size_t end)
{
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

bool Next_Text_Line(std::string_view text, size_t& position, std::string_view& line)
{
  if (position >= text.size()) {
    return false;
  }
  const size_t end = Line_End(text, position);
  line = text.substr(position, end - position);
  position = end == text.size() ? end : After_Line_End(text, end);
  return true;
}

TLineList Split_Text_Lines(std::string_view text)
{
  TLineList lines;
  size_t position = 0;
  std::string_view line;
  while (Next_Text_Line(text, position, line)) {
    lines.emplace_back(line);
  }
  return lines;
}

// Reads the file in pieces, each given in turn.  False when it cannot be
// read, with errno telling why.
static bool Read_File_Pieces(const std::string& path, const std::function<void(std::string_view piece)>& take)
{
  // Read with the system calls, so that errno tells the cause of a failure
  // (a missing file, no permission, a folder of that name).
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  constexpr size_t PieceSize = 1 << 20;
  const std::unique_ptr<char[]> buffer(new char[PieceSize]);
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), PieceSize);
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
    take(std::string_view(buffer.get(), static_cast<size_t>(got)));
  }
  close(fd);
  return true;
}

bool Load_Text(const std::string& path, std::string& text)
{
  text.clear();
  if (!Read_File_Pieces(path, [&text](std::string_view piece) { text.append(piece); })) {
    std::string().swap(text);
    return false;
  }
  return true;
}

bool For_Each_File_Line(const std::string& path, const std::function<void(std::string_view line)>& take)
{
  // The text read but not given yet: the start of a line whose end has not
  // been read, the part before `searched` known to hold no line end.  A CR
  // at its very end waits for the next piece, which may begin with the LF
  // of a CR LF.
  std::string rest;
  size_t searched = 0;
  const auto give_lines = [&](bool last) {
    const std::string_view text(rest);
    size_t position = 0;
    for (;;) {
      const size_t end = Line_End(text, std::max(position, searched));
      if (end == text.size() || (!last && text[end] == '\r' && end + 1 == text.size())) {
        break;
      }
      take(text.substr(position, end - position));
      position = After_Line_End(text, end);
    }
    if (last && position < text.size()) {
      take(text.substr(position));
      position = text.size();
    }
    rest.erase(0, position);
    searched = !rest.empty() && rest.back() == '\r' ? rest.size() - 1 : rest.size();
  };
  const bool read = Read_File_Pieces(path, [&](std::string_view piece) {
    rest.append(piece);
    give_lines(false);
  });
  if (read) {
    give_lines(true);
  }
  return read;
}

bool Load_Lines(const std::string& path, TLineList& lines)
{
  lines.clear();
  if (!For_Each_File_Line(path, [&lines](std::string_view line) { lines.emplace_back(line); })) {
    const int cause = errno;
    TLineList().swap(lines);
    errno = cause;
    return false;
  }
  return true;
}

TLineFileWriter::~TLineFileWriter() { Abandon(); }

void TLineFileWriter::Open(const std::string& path)
{
  Abandon();
  Path = path;
  Fault = 0;
  Added = 0;
  const size_t slash = path.rfind('/');
  Temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ostra-XXXXXX";
  const int fd = mkstemp(Temporary.data());
  if (fd < 0) {
    Fault = errno;
    Temporary.clear();
    return;
  }
  File = fdopen(fd, "wb");
  if (File == nullptr) {
    Fault = errno;
    close(fd);
    unlink(Temporary.c_str());
    Temporary.clear();
  }
}

void TLineFileWriter::Add(std::string_view line)
{
  ++Added;
  if (File == nullptr || Fault != 0) {
    return;
  }
  // The lines are gathered and written a large piece at a time.
  Pending.append(line);
  Pending.append("\r\n");
  if (Pending.size() >= PendingPiece) {
    Write_Pending();
  }
}

void TLineFileWriter::Write_Pending()
{
  if (File != nullptr && Fault == 0 && !Pending.empty() &&
      std::fwrite(Pending.data(), 1, Pending.size(), File) != Pending.size()) {
    Fault = errno;
  }
  Pending.clear();
}

bool TLineFileWriter::Commit()
{
  Write_Pending();
  if (File == nullptr) {
    errno = Fault != 0 ? Fault : EBADF;
    return false;
  }
  struct stat old {};
  if (stat(Path.c_str(), &old) == 0) {
    fchmod(fileno(File), old.st_mode & 07777);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fileno(File), 0666 & ~mask);
  }
  int cause = Fault;
  if (std::fflush(File) != 0 || std::ferror(File) != 0) {
    cause = cause != 0 ? cause : errno;
  }
  if (std::fclose(File) != 0 && cause == 0) {
    cause = errno;
  }
  File = nullptr;
  if (cause == 0 && std::rename(Temporary.c_str(), Path.c_str()) != 0) {
    cause = errno;
  }
  if (cause != 0) {
    unlink(Temporary.c_str());
  }
  Temporary.clear();
  Fault = 0;
  errno = cause;
  return cause == 0;
}

void TLineFileWriter::Abandon()
{
  Pending.clear();
  if (File != nullptr) {
    std::fclose(File);
    File = nullptr;
  }
  if (!Temporary.empty()) {
    unlink(Temporary.c_str());
    Temporary.clear();
  }
}

bool Save_Lines(const std::string& path, const TLineList& lines)
{
  TLineFileWriter file;
  file.Open(path);
  for (const std::string& line : lines) {
    file.Add(line);
  }
  return file.Commit();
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

std::string_view Trimmed_View(std::string_view text)
{
  size_t first = 0;
  while (first < text.size() && Is_Trim_Char(text[first])) {
    ++first;
  }
  size_t last = text.size();
  while (last > first && Is_Trim_Char(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

std::string Trim_Text(std::string_view text)
{
  return std::string(Trimmed_View(text));
}

std::string Located_Message_Line(std::string_view kind, uint64_t lineNumber, std::string_view path,
                                 std::string_view message)
{
  std::string line(kind);
  line += std::to_string(lineNumber);
  line += "]\tIn file [";
  line += path;
  line += "]\t*** ";
  line += message;
  line += " ***";
  return line;
}

std::string Trim_Text_Right(std::string_view text)
{
  size_t last = text.size();
  while (last > 0 && Is_Trim_Char(text[last - 1])) {
    --last;
  }
  return std::string(text.substr(0, last));
}

// The high bit of each byte of the eight-character word that lies from
// `low` to `high` (both below 0x80): the sums carry into a byte's high bit
// from its seven low bits only, and a byte with its high bit set is in no
// such range.
static uint64_t Bytes_In_Range(uint64_t word, unsigned char low, unsigned char high)
{
  constexpr uint64_t everyByte = 0x0101010101010101u;
  constexpr uint64_t highBits = 0x8080808080808080u;
  const uint64_t sevenBits = word & ~highBits;
  const uint64_t fromLow = sevenBits + (0x80u - low) * everyByte;
  const uint64_t beyondHigh = sevenBits + (0x80u - high - 1u) * everyByte;
  return fromLow & ~beyondHigh & ~word & highBits;
}

// Changes the case of the letters from `low` to `high` (a case's "A" to "Z"
// or "a" to "z"), whose case is their bit 0x20: eight characters at a time.
// The last word of a text longer than eight characters overlaps the word
// before it, whose letters are already in the other case; a shorter text is
// read as one word filled with zero bytes.
static void Switch_Case_In_Place(std::string& text, unsigned char low, unsigned char high)
{
  const auto switchWord = [low, high](char* at, size_t size) {
    uint64_t word = 0;
    std::memcpy(&word, at, size);
    const uint64_t letters = Bytes_In_Range(word, low, high);
    if (letters != 0) {
      word ^= letters >> 2;
      std::memcpy(at, &word, size);
    }
  };
  const size_t size = text.size();
  if (size < 8) {
    switchWord(text.data(), size);
    return;
  }
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    switchWord(text.data() + at, 8);
  }
  if (at < size) {
    switchWord(text.data() + size - 8, 8);
  }
}

void Upper_Ascii_In_Place(std::string& text) { Switch_Case_In_Place(text, 'a', 'z'); }

void Lower_Ascii_In_Place(std::string& text) { Switch_Case_In_Place(text, 'A', 'Z'); }

std::string Upper_Ascii(std::string_view text)
{
  std::string result(text);
  Upper_Ascii_In_Place(result);
  return result;
}

std::string Lower_Ascii(std::string_view text)
{
  std::string result(text);
  Lower_Ascii_In_Place(result);
  return result;
}
