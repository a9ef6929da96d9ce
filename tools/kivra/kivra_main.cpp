// Kivra, the preprocessor of the merged program.  It is started with the
// merged file's path and rewrites the file in place with the preprocessed
// program; every line keeps its [file,line] prefix.  This version passes the
// program through unchanged.
//
// Messages go to standard output, one per line, in the form the loader
// reads: "error:<file number>:<line index>: <text>" (or "warning:...").
// Exit code 0 on success, 1 on failure.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads up to size bytes at offset; -1 on a fault.
ssize_t Read_At(int fd, char* buffer, size_t size, off_t offset)
{
  for (;;) {
    const ssize_t got = pread(fd, buffer, size, offset);
    if (got >= 0 || errno != EINTR) {
      return got;
    }
  }
}

bool Write_At(int fd, const char* buffer, size_t size, off_t offset)
{
  while (size > 0) {
    const ssize_t wrote = pwrite(fd, buffer, size, offset);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    buffer += wrote;
    size -= static_cast<size_t>(wrote);
    offset += wrote;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::printf("error:1:0: Kivra expects the merged file as its only argument\n");
    return 1;
  }
  const std::string path = argv[1];
  // The file is rewritten in place a piece at a time, never held whole.
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    const int readable = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (readable >= 0) {
      close(readable);
      std::printf("error:1:0: Cannot write the merged file %s\n", path.c_str());
    } else {
      std::printf("error:1:0: Cannot read the merged file %s\n", path.c_str());
    }
    return 1;
  }
  std::vector<char> buffer(1 << 20);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = Read_At(fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      std::printf("error:1:0: Cannot read the merged file %s\n", path.c_str());
      close(fd);
      return 1;
    }
    if (got == 0) {
      break;
    }
    if (!Write_At(fd, buffer.data(), static_cast<size_t>(got), offset)) {
      std::printf("error:1:0: Cannot write the merged file %s\n", path.c_str());
      close(fd);
      return 1;
    }
    offset += got;
  }
  if (close(fd) != 0) {
    std::printf("error:1:0: Cannot write the merged file %s\n", path.c_str());
    return 1;
  }
  return 0;
}
