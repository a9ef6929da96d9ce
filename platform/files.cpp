/*
 * Wraps POSIX file calls for testing, copying, saving and deleting files, splitting path names,
 * finding files whatever the case of their names, and making temporary work folders. Copy_File and
 * Save_File_Bytes share one path: they fill a new file beside the target and then rename it over
 * the target, so a failed write leaves the old content in place. Failures come back as false or an
 * empty string, and the two writers also leave the cause in errno. Folder parts keep their
 * trailing "/", so a file name can be appended directly.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool File_Exists(const std::string& path)
{
  // stat follows symbolic links, so a link to a regular file counts as a file, while a folder or a
  // device does not.
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Folder_Exists(const std::string& path)
{
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

static bool Write_All(int fd, const char* data, size_t size)
{
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // write may take only part of the data; the loop goes on with the remainder.
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// A new file beside the path (a hidden name in its folder), open for
// writing; -1 (errno set) when it cannot be made.
static int Open_New_File_Beside(const std::string& path, std::string& temporary)
{
  const size_t slash = path.rfind('/');
  // For "a/b.c" the pattern is "a/.ostra-XXXXXX". Staying in the target's folder keeps both names
  // on one file system, which rename needs. mkostemp replaces the X characters in the string
  // itself, so the caller learns the real name.
  temporary = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".ostra-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    temporary.clear();
  }
  return fd;
}

// Closes the new file with the permission bits and puts it in the place of
// the path; on any fault (the first one given, or errno of a later one) the
// new file is removed, the path is left as it was and errno tells why.
static bool Put_New_File_In_Place(int fd, const std::string& temporary, const std::string& path, mode_t mode,
                                  int fault)
{
  // mkostemp creates the file for its owner only, so the wanted mode is set here, while the
  // descriptor is still open.
  if (fault == 0 && fchmod(fd, mode) != 0) {
    fault = errno;
  }
  // The file is closed even after a fault, so the descriptor is not leaked. close can also report
  // a late write error, which must stop the rename; an earlier fault keeps priority.
  if (close(fd) != 0 && fault == 0) {
    fault = errno;
  }
  if (fault == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
    fault = errno;
  }
  if (fault != 0) {
    unlink(temporary.c_str());
  }
  // Set last, because unlink may change errno. On success errno becomes 0.
  errno = fault;
  return fault == 0;
}

bool Copy_File(const std::string& from, const std::string& to)
{
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    return false;
  }
  struct stat info {};
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Anything that opens but is not a regular file is reported as EISDIR. The cause is saved
    // first because close may overwrite errno.
    const int cause = fstat(in, &info) != 0 ? errno : EISDIR;
    close(in);
    errno = cause;
    return false;
  }
  std::string temporary;
  const int out = Open_New_File_Beside(to, temporary);
  if (out < 0) {
    const int cause = errno;
    close(in);
    errno = cause;
    return false;
  }
  int fault = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    const ssize_t got = read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      fault = errno;
      break;
    }
    if (got == 0) {
      break;
    }
    if (!Write_All(out, buffer.data(), static_cast<size_t>(got))) {
      // A fault of 0 means success to Put_New_File_In_Place, so a failure without an errno is
      // passed on as EIO.
      fault = errno != 0 ? errno : EIO;
      break;
    }
  }
  close(in);
  // The copy takes the permission bits of the source, even when it replaces a file that had
  // others.
  return Put_New_File_In_Place(out, temporary, to, info.st_mode & 07777, fault);
}

bool Save_File_Bytes(const std::string& path, std::string_view bytes)
{
  struct stat old {};
  mode_t mode = 0;
  if (stat(path.c_str(), &old) == 0) {
    // A file that is replaced keeps its permission bits, because the rename would otherwise bring
    // in those of the new file.
    mode = old.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary;
  const int fd = Open_New_File_Beside(path, temporary);
  if (fd < 0) {
    return false;
  }
  const int fault = Write_All(fd, bytes.data(), bytes.size()) ? 0 : (errno != 0 ? errno : EIO);
  return Put_New_File_In_Place(fd, temporary, path, mode, fault);
}

bool Delete_File(const std::string& path)
{
  return !path.empty() && unlink(path.c_str()) == 0;
}

void Make_Writable(const std::string& path)
{
  struct stat info {};
  if (!path.empty() && stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0) {
    // Adds only the owner's write bit, so 0444 becomes 0644. A failure is not reported; callers
    // learn of it from the write that follows.
    chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
  }
}

static size_t Name_Start(const std::string& name)
{
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

static size_t Ext_Start(const std::string& name)
{
  const size_t dot = name.rfind('.');
  // A dot in the folder part is no extension: "a.b/c" has none. The last dot of the name counts,
  // so "x.tar.gz" gives ".gz", and ".profile" is all extension.
  if (dot == std::string::npos || dot < Name_Start(name)) {
    return std::string::npos;
  }
  return dot;
}

std::string Change_File_Ext(const std::string& name, const std::string& ext)
{
  const size_t dot = Ext_Start(name);
  // The new extension brings its own dot: "a/b.c" with ".o" gives "a/b.o", and an empty one strips
  // the old extension.
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

std::string Extract_File_Ext(const std::string& name)
{
  const size_t dot = Ext_Start(name);
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string Extract_File_Name(const std::string& name)
{
  return name.substr(Name_Start(name));
}

std::string Extract_File_Path(const std::string& name)
{
  return name.substr(0, Name_Start(name));
}

std::string Extract_File_Dir(const std::string& name)
{
  const size_t start = Name_Start(name);
  if (start == 0) {
    return std::string();
  }
  // "/x" has its name at 1, and cutting the slash would leave nothing, so the root is returned as
  // "/". "a/b" gives "a".
  if (start == 1) {
    return "/";
  }
  return name.substr(0, start - 1);
}

std::string Current_Dir()
{
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      return std::string(buffer.data());
    }
    // ERANGE means the buffer is too small, so it is doubled; any other error ends with an empty
    // string.
    if (errno != ERANGE) {
      return std::string();
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string Executable_Dir()
{
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t size = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (size < 0) {
      return std::string();
    }
    // readlink neither ends the text with a zero nor reports truncation. A completely filled
    // buffer may hold a cut path, so it is read again into a larger one.
    if (static_cast<size_t>(size) < buffer.size()) {
      return Extract_File_Path(std::string(buffer.data(), static_cast<size_t>(size)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string User_Home_Dir()
{
  const char* home = std::getenv("HOME");
  if (home == nullptr) {
    return std::string();
  }
  std::string dir(home);
  // Trailing slashes go, but a home of "/" stays as it is.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

static bool Same_Name_Ignoring_Case(const std::string& a, const char* b)
{
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0') {
      return false;
    }
    char x = a[i];
    char y = b[i];
    // Only ASCII letters are folded; other bytes, such as those of UTF-8 letters, must match
    // exactly.
    if (x >= 'A' && x <= 'Z') {
      x = static_cast<char>(x - 'A' + 'a');
    }
    if (y >= 'A' && y <= 'Z') {
      y = static_cast<char>(y - 'A' + 'a');
    }
    if (x != y) {
      return false;
    }
  }
  return b[i] == '\0';
}

// The entry of a folder ("" for the current one) whose name matches the
// given one case-insensitively and that is a file (or a folder); "" when
// there is none.  Several spellings of one name: the first in byte order,
// so the choice does not depend on the order of the folder's entries.
static std::string Match_In_Folder(const std::string& folder, const std::string& name, bool wantFolder)
{
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    return std::string();
  }
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(dir)) {
    const std::string path = folder + entry->d_name;
    if (Same_Name_Ignoring_Case(name, entry->d_name) && (wantFolder ? Folder_Exists(path) : File_Exists(path))) {
      matches.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  // Capitals sort before small letters, so "README" is chosen over "readme".
  return matches.empty() ? std::string() : *std::min_element(matches.begin(), matches.end());
}

// The folder part of a path (with its trailing "/", or "") as it exists:
// as written, or with each folder that does not exist replaced by one whose
// name matches case-insensitively.  False when a folder has no match.
static bool Find_Folder_Ignoring_Case(const std::string& folder, std::string& found)
{
  // Ends the recursion: the part that exists as written is kept, and only the folders below it are
  // matched by name.
  if (folder.empty() || Folder_Exists(folder)) {
    found = folder;
    return true;
  }
  std::string inner = folder;
  while (inner.size() > 1 && inner.back() == '/') {
    inner.pop_back();
  }
  const std::string name = Extract_File_Name(inner);
  std::string parent;
  // The parent is settled first, since its real spelling is needed to search it. With "src/inc/"
  // on disk, "Src/Inc/" first resolves "Src/" to "src/" and then finds "inc" in it.
  if (name.empty() || !Find_Folder_Ignoring_Case(Extract_File_Path(inner), parent)) {
    return false;
  }
  // These are not names to match; they are appended as written and checked against the parent that
  // was found.
  if (name == "." || name == "..") {
    found = parent + name + "/";
    return Folder_Exists(found);
  }
  const std::string match = Match_In_Folder(parent, name, true);
  if (match.empty()) {
    return false;
  }
  found = parent + match + "/";
  return true;
}

std::string Find_File_Ignoring_Case(const std::string& path)
{
  // An exact spelling wins over other matches and saves reading the folders.
  if (File_Exists(path)) {
    return path;
  }
  const std::string name = Extract_File_Name(path);
  std::string folder;
  if (name.empty() || !Find_Folder_Ignoring_Case(Extract_File_Path(path), folder)) {
    return std::string();
  }
  const std::string match = Match_In_Folder(folder, name, false);
  return match.empty() ? std::string() : folder + match;
}

std::string Temp_Root_Folder()
{
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; used as it is, it would put work folders directly under "/".
  std::string root = (tmp != nullptr && tmp[0] != '\0') ? std::string(tmp) : std::string("/tmp");
  while (root.size() > 1 && root.back() == '/') {
    root.pop_back();
  }
  return root;
}

std::string Make_Work_Folder(const std::string& prefix)
{
  std::string name = Temp_Root_Folder() + "/" + prefix + "XXXXXX";
  // mkdtemp fills in the X characters and creates the folder in one step, open to its owner only,
  // so two runs cannot get the same one.
  if (mkdtemp(name.data()) == nullptr) {
    return std::string();
  }
  return name + "/";
}

static int Remove_Entry(const char* path, const struct stat*, int, struct FTW*)
{
  // A result other than 0 stops nftw, so the first entry that cannot be removed ends the walk and
  // what remains stays on disk.
  return remove(path) == 0 ? 0 : -1;
}

bool Remove_Work_Folder(const std::string& folder)
{
  // The empty name is what Make_Work_Folder returns on failure, so its result can be passed on
  // unchecked.
  if (folder.empty() || folder == "/") {
    return false;
  }
  // FTW_DEPTH visits the contents before their folder, which remove needs to find empty. FTW_PHYS
  // does not follow symbolic links, so a link is removed and its target is left alone.
  return nftw(folder.c_str(), Remove_Entry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}
