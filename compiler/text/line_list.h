// Line lists: the ordered lists of owned text lines that hold every text of a
// compile (the program, the assembler output, the messages, the name table).
#pragma once

// Loading and saving (CR, LF or CRLF in, CR LF out) are those of
// platform/lines.h: Load_Lines, Save_Lines, Split_Text_Lines.
#include <cstdint>
#include <set>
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

// The same sorted list for one that grows large (the name table, a name per
// label and variable): a line is added in logarithmic time instead of being
// inserted into the middle of the list, and the list in order is formed
// again only when it is read after lines were added. Add_Sorted_Line and
// Find_Sorted_Line give the answers they give for a TLineList.
class TSortedLines {
public:
    TSortedLines() = default;
    TSortedLines& operator=(const TLineList& lines);

    const TLineList& Lines() const;
    const std::string& operator[](size_t index) const { return Lines()[index]; }
    TLineList::const_iterator begin() const { return Lines().begin(); }
    TLineList::const_iterator end() const { return Lines().end(); }
    size_t size() const { return Names.size(); }
    bool empty() const { return Names.empty(); }
    void clear();
    bool operator==(const TLineList& lines) const { return Lines() == lines; }

private:
    friend bool Add_Sorted_Line(TSortedLines& list, const std::string& text);
    struct TNoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return Compare_Text_No_Case(a, b) < 0; }
    };
    std::set<std::string, TNoCaseLess> Names;
    mutable TLineList Sorted;       // Names in order, when not Stale
    mutable bool Stale = false;
};

bool Add_Sorted_Line(TSortedLines& list, const std::string& text);
int32_t Find_Sorted_Line(const TSortedLines& list, std::string_view text);

// Comma text: the lines joined by commas; a line that is empty or holds a
// blank, a control character, a comma or a double quote is written in double
// quotes, with its double quotes doubled.
std::string Lines_To_Comma_Text(const TLineList& list);

// Reads a comma text back: one line per item; an empty text gives no lines.
TLineList Comma_Text_To_Lines(std::string_view text);
