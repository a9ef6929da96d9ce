// The loader's small word scanner over one line of text.
#include "loader/loader.h"

// The scan line, position and last word are shared by every scan, so starting a new one with
// Loader_Word_At or Loader_Alnum_Word_At discards the previous line. Callers also move
// LoaderScanPos themselves to step over a separator.
std::string LoaderScanLine;
size_t LoaderScanPos = 0;
std::string LoaderWord;

bool Loader_Is_Digit(unsigned char c)
{
  // With '$' and '%' as digits, "$1f" is one word for Loader_Next_Word, but gives
  // Loader_Next_Alnum_Word an empty word.
  return (c >= '0' && c <= '9') || c == '$' || c == '%';
}

bool Loader_Is_Alpha(unsigned char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool Loader_Is_Word_Char(unsigned char c)
{
  return Loader_Is_Alpha(c) || Loader_Is_Digit(c);
}

static bool Is_Alnum(unsigned char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char Loader_Skip_Blanks()
{
  const size_t length = LoaderScanLine.size();
  if (LoaderScanPos >= length) {
    return '\0';
  }
  while (LoaderScanPos < length && (LoaderScanLine[LoaderScanPos] == ' ' || LoaderScanLine[LoaderScanPos] == '\t')) {
    ++LoaderScanPos;
  }
  if (LoaderScanPos >= length) {
    // Trailing blanks leave the position on the last one, not past the end: "ab  " scanned from 2
    // stops at 3 and returns a blank.
    LoaderScanPos = length - 1;
    return ' ';
  }
  return LoaderScanLine[LoaderScanPos];
}

template <typename TIsWordChar>
static std::string Next_Word_Of(TIsWordChar isWordChar)
{
  LoaderWord.clear();
  Loader_Skip_Blanks();
  // The character that ends a word is not consumed; starting on one gives an empty word.
  while (LoaderScanPos < LoaderScanLine.size() && isWordChar(static_cast<unsigned char>(LoaderScanLine[LoaderScanPos]))) {
    LoaderWord += LoaderScanLine[LoaderScanPos];
    ++LoaderScanPos;
  }
  return LoaderWord;
}

std::string Loader_Next_Word()
{
  return Next_Word_Of(Loader_Is_Word_Char);
}

std::string Loader_Next_Alnum_Word()
{
  return Next_Word_Of(Is_Alnum);
}

std::string Loader_Rest_Of_Text()
{
  LoaderWord.clear();
  Loader_Skip_Blanks();
  if (LoaderScanPos < LoaderScanLine.size()) {
    // When only blanks remain, this takes the last blank, not an empty text.
    LoaderWord = LoaderScanLine.substr(LoaderScanPos);
    LoaderScanPos = LoaderScanLine.size();
  }
  return LoaderWord;
}

static void Set_Scan_Line(const std::string& text, size_t position)
{
  LoaderScanLine = Lower_Ascii(text);
  LoaderScanPos = position;
}

std::string Loader_Word_At(const std::string& text, size_t position)
{
  Set_Scan_Line(text, position);
  return Loader_Next_Word();
}

std::string Loader_Alnum_Word_At(const std::string& text, size_t position)
{
  Set_Scan_Line(text, position);
  return Loader_Next_Alnum_Word();
}
