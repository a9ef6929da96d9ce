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

// Reads a text file into lines (CR, LF or CRLF; a NUL byte ends the text).
// False when the file cannot be read; the list is then left empty.
bool Load_Lines(const std::string& path, TLineList& lines);

// Writes every line followed by CR LF, replacing the file: the lines go into
// a new file in the same folder, renamed over the old one once all of them
// are written.  False when the file cannot be written completely; the old
// file is then left as it was.
bool Save_Lines(const std::string& path, const TLineList& lines);

// Removes characters up to and including the blank (blanks, tabs and other
// control characters) from both ends, or from the right end only.
std::string Trim_Text(std::string_view text);
std::string Trim_Text_Right(std::string_view text);

// ASCII letters only; every other byte stays as it is.
std::string Upper_Ascii(std::string_view text);
std::string Lower_Ascii(std::string_view text);
