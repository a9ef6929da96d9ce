// Files, folders and file names.  Folders join with "/"; a folder value that
// is meant as a path prefix ends with "/".
#pragma once

#include <string>
#include <string_view>

// True for an existing regular file (links are followed); folders are not files.
bool File_Exists(const std::string& path);
bool Folder_Exists(const std::string& path);

// Copies a file, replacing the target: the copy is written beside the target
// and takes its place only once it is whole, with the source's permission
// bits.  False when the source cannot be read or the copy cannot be written
// or put in the target's place (a full disk, a folder in the way, a file
// that may not be replaced); the target is then left as it was, and errno
// tells why.
bool Copy_File(const std::string& from, const std::string& to);

// Writes the bytes as the file at the path in the same way: a new file
// beside it takes its place once every byte is written, with the old file's
// permission bits (a new file's are 0666 less the umask).  False (the old
// file left as it was, errno telling why) when that fails.
bool Save_File_Bytes(const std::string& path, std::string_view bytes);

// Deletes a file; false when it could not be deleted (also when it did not exist).
bool Delete_File(const std::string& path);

// Clears the read-only state of an existing file (gives its owner write
// permission); a missing file is left alone.
void Make_Writable(const std::string& path);

// File-name helpers.  The extension is the text from the last "." that
// follows the last "/", the dot included.
std::string Change_File_Ext(const std::string& name, const std::string& ext);
std::string Extract_File_Ext(const std::string& name);
std::string Extract_File_Name(const std::string& name);
// Folder part with its trailing "/" ("" when the name has no folder).
std::string Extract_File_Path(const std::string& name);
// Folder part without a trailing "/" ("" when the name has no folder; "/" for
// a name directly in the root folder).
std::string Extract_File_Dir(const std::string& name);

// The current folder, without a trailing "/" (except for the root folder).
std::string Current_Dir();

// The folder of the running executable (from /proc/self/exe), with a trailing "/".
std::string Executable_Dir();

// The user's home folder ($HOME) without a trailing "/"; "" when unset.
std::string User_Home_Dir();

// Looks a file up as written first; when that does not exist, looks for a
// file whose name matches the name part case-insensitively (ASCII) inside
// the folder part, whose folders are matched the same way where they do not
// exist as written.  Gives the path that exists (as written, or with the
// names found), or "" when there is none.
std::string Find_File_Ignoring_Case(const std::string& path);

// The folder of temporary files: $TMPDIR (or /tmp), without a trailing "/".
std::string Temp_Root_Folder();

// A private work folder: made with mkdtemp under $TMPDIR (or /tmp), mode
// 0700.  Gives its path with a trailing "/", or "" when it cannot be made
// (errno tells why).
std::string Make_Work_Folder(const std::string& prefix);

// Removes a folder with everything in it (links are removed, not followed).
bool Remove_Work_Folder(const std::string& folder);

// A work folder that lives as long as the object.
class TWorkFolder {
public:
  explicit TWorkFolder(const std::string& prefix) : Path(Make_Work_Folder(prefix)) {}
  ~TWorkFolder() { Remove(); }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;
  // "" when the folder could not be made; otherwise it ends with "/".
  const std::string& Folder() const { return Path; }
  void Remove()
  {
    if (!Path.empty()) {
      Remove_Work_Folder(Path);
      Path.clear();
    }
  }

private:
  std::string Path;
};
