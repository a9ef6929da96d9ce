// Line lists: the ordered lists of owned text lines that hold every text of a
// compile (the program, the assembler output, the messages, the name table).
#pragma once

// Loading and saving (CR, LF or CRLF in, CR LF out) are those of
// platform/lines.h: Load_Lines, Save_Lines, Split_Text_Lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lines.h"

// Compares two texts without regard to (ASCII) case: <0, 0 or >0.
int Compare_Text_No_Case(std::string_view a, std::string_view b);

// Index of the first line equal to the text without regard to case, or -1.
int32_t Find_Line_No_Case(const TLineList& list, std::string_view text);

// Sorted mode with duplicates ignored: the list is kept in the order of
// Compare_Text_No_Case; a line equal (without regard to case) to one already
// present is not added, so the first spelling stays. True when it was added.
bool Add_Sorted_Line(TLineList& list, const std::string& text);

// Binary search in a list kept by Add_Sorted_Line: the index, or -1.
int32_t Find_Sorted_Line(const TLineList& list, std::string_view text);

// Comma text: the lines joined by commas; a line that is empty or holds a
// blank, a control character, a comma or a double quote is written in double
// quotes, with its double quotes doubled.
std::string Lines_To_Comma_Text(const TLineList& list);

// Reads a comma text back: one line per item; an empty text gives no lines.
TLineList Comma_Text_To_Lines(std::string_view text);
