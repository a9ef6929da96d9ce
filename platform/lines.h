// Line lists and the small text helpers that both programs share: splitting
// text into lines, loading and saving line files, trimming and ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using TLineList = std::vector<std::string>;

// Splits text into lines at CR, LF or CRLF.  A line end at the very end of
// the text does not open another (empty) line; a last line without a line
// end is kept.
TLineList Split_Text_Lines(std::string_view text);

// Reads a text file into lines (CR, LF or CRLF); every other byte, NUL
// included, stays in its line.  False when the file cannot be read (errno
// tells why); the list is then left empty.
bool Load_Lines(const std::string& path, TLineList& lines);

// Writes every line followed by CR LF, replacing the file: the lines go into
// a new file in the same folder, renamed over the old one once all of them
// are written.  False when the file cannot be written completely; the old
// file is then left as it was, and errno tells why.
bool Save_Lines(const std::string& path, const TLineList& lines);

// Writes a result file, which must never keep an earlier run's text: it is
// replaced as Save_Lines does; when its folder forbids that, the old file is
// written over in place; when that fails too, it is deleted if it can be.
// False when the lines were not written (errno tells why Save_Lines failed).
bool Save_Result_Lines(const std::string& path, const TLineList& lines);

// Removes characters up to and including the blank (blanks, tabs and other
// control characters) from both ends, or from the right end only.
std::string Trim_Text(std::string_view text);
std::string Trim_Text_Right(std::string_view text);

// ASCII letters only; every other byte stays as it is.
std::string Upper_Ascii(std::string_view text);
std::string Lower_Ascii(std::string_view text);
