// The source scanner: character classes, character and item readers over the
// current program line, quoted strings, separator expectations and the test
// for characters left after a statement. It works in place on one line held
// in SourceLine (as written) and ScanLine (upper case) with one scan position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ---- Scanner state ---------------------------------------------------------
extern std::string SourceLine;        // the current line as written
extern std::string ScanLine;          // the same line upper-cased, same length
extern uint32_t LineLength;           // characters in the line
extern uint32_t Column;               // scan position; at or past LineLength: end of line
extern std::string ItemText;          // the last item read
extern std::string ItemOriginalCase;  // the last word as written
extern uint32_t SeparatorCount;       // list separators passed in the current list
extern uint16_t QuotedStringLength;   // characters of the last quoted string read
extern bool QuotedStringRead;         // the item last read or peeked is a quoted literal

// The character at a position of ScanLine or SourceLine; NUL at LineLength
// and everywhere beyond the line, so no reader ever leaves the line.
inline char Scan_Char_At(uint32_t position)
{
    return position < LineLength && position < ScanLine.size() ? ScanLine[position] : '\0';
}
inline char Source_Char_At(uint32_t position)
{
    return position < LineLength && position < SourceLine.size() ? SourceLine[position] : '\0';
}

// ---- Character classes -----------------------------------------------------
inline bool Is_Literal_Start(unsigned char c) { return (c >= '0' && c <= '9') || c == '"' || c == '$' || c == '%'; }
inline bool Is_Alpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
inline bool Is_Word_Char(unsigned char c) { return Is_Alpha(c) || Is_Literal_Start(c); }
bool Is_Separator(unsigned char c);
bool Is_Statement_End(unsigned char c);
bool Is_Add_Op(unsigned char c);
bool Is_Mul_Op(unsigned char c);
bool Is_Bit_Op(unsigned char c);
bool Is_And_Op(unsigned char c);
bool Is_Or_Op(unsigned char c);
bool Is_Shift_Char(unsigned char c);
bool Is_Blank(unsigned char c);
bool Is_Operator_Char(unsigned char c);

// ---- Character readers -----------------------------------------------------
char Peek_Char();
char Next_Char();
char Skip_Unary_Sign();
// Line continuation for the readers that take the line character by
// character (the expression readers): when the character before Column is
// an underscore that continues the statement, the next program line takes
// its place, joined to the text before it with one blank, so that every
// position already read keeps its meaning; Column stands on that blank.
// False otherwise: without such an underscore nothing changes; when no line
// can be read after it, the underscore stays and LineIndex has moved on, as
// Next_Char leaves them.
bool Join_Continuation_Line();
// The same for a reader that goes on with Next_Char: blanks from Column are
// passed over, and each underscore there that continues the statement joins
// the next line in its place. Column is left on the first other character.
void Join_Continued_Lines();
// True when the current line ends in an underscore that continues its
// statement on the next program line: outside quotes and comments, not part
// of an item, and standing where Next_Char takes it as a continuation.
bool Line_Continues();

// ---- Quoted strings --------------------------------------------------------
int32_t Read_Quoted_String();
int32_t Read_Short_Quoted_String();
// The quoted literal whose opening quote stands at `open` of a text, read as
// Read_Quoted_String reads it: an escape is one character, so an escaped
// quote does not close the literal. Every scan that passes over a literal
// without reading it (brackets, separators, calls, continuations) steps
// with it, so that the rest of the statement is read as the readers read it.
struct TQuotedSpan {
    size_t End;       // one past the closing quote; the text's end when unclosed
    uint32_t Count;   // characters of the literal, an escape counting as one
    char First;       // its first character (an escape's character); NUL when empty
    bool Closed;
};
TQuotedSpan Measure_Quoted_Literal(std::string_view text, size_t open);
// The same for the literal that opens at `open` of the current line, as
// written; and the position one past it (the line's end when unclosed).
TQuotedSpan Measure_Line_Literal(uint32_t open);
uint32_t Past_Quoted_Literal(uint32_t open);

// ---- Item readers and look-aheads (results in ItemText) --------------------
void Read_Item();
void Read_Word();
void Read_Dotted_Word();
void Read_Dotted_Item();
void Read_Rest_Of_Statement();
// The rest of the statement passed over, its quoted literals whole, with the
// lines that continue it.
void Pass_Over_Statement();
void Read_Raw_Item();
void Peek_Item();
void Peek_Word();
void Peek_Name();
void Peek_Rest_Of_Line();
// The item last read or peeked as a word of the language, for comparison
// with keywords, modifiers, operator words and names: empty when the item
// was a quoted literal, whose text is never any of them.
std::string Item_Word();

// ---- Expectations ----------------------------------------------------------
bool Check_Comma(int32_t report);
bool Expect_Comma();
bool Expect_Open_Square();
bool Check_Close_Square(char c);
bool Check_Open_Paren(int32_t report);
bool Skip_Open_Paren();
bool Expect_Close_Paren(int32_t report);
bool Skip_Close_Paren();
bool Expect_Plus_Or_End();
bool Next_List_Item();
bool Next_Index_Item();
bool Next_Paren_Item();

// ---- Statement rest --------------------------------------------------------
bool Check_Illegal_Characters(int32_t pass);
bool Check_Statement_Rest();
// True when nothing but blanks stands before the end of the statement.
bool At_Statement_End();
// An argument that was left out: nothing stands before the end of the
// statement, a closing bracket or a comma. Error 15 ("Item is Missing") and
// true; false, with nothing reported, when an argument follows. The operand
// counter asks it first, so every reader that counts its operand reports a
// missing one so.
bool Report_Missing_Item();

// ---- Words on the line -----------------------------------------------------
// Where the word (or a character that is no letter, such as the colon)
// stands on ScanLine from the column on, outside quoted strings and before
// a comment; a word stands on its own, with no word character before or
// after it. LineLength when it is not there. A statement refused at its line
// leaves the rest of the line unread: its block finds its closing word here.
uint32_t Find_Unquoted(uint32_t from, std::string_view word);
// Nothing but blanks or a comment on the line from the column on.
bool Text_Rest_Empty(uint32_t from);

// ---- Text comparison -------------------------------------------------------
// True when the haystack holds the needle from the 1-based position on.
bool Match_Text_At(const std::string& needle, const std::string& haystack, int32_t position);
