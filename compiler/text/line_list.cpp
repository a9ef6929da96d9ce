/*
 * Keeps text lines in case-blind order and turns lists into comma text and back.
 * Compare_Text_No_Case defines the order for both sorted forms: the plain list, searched by
 * bisection, and TSortedLines, whose set takes new lines while a vector copy serves reads by
 * index. Adding to the set only marks that copy stale, and Lines() rebuilds it at the next read.
 */
#include "compiler/text/line_list.h"

#include <algorithm>

// Folding goes to upper case, so '_' (95) sorts after the letters (65 to 90); folding to lower
// case would change the order of sorted lists.
static unsigned char Fold_Case(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 32) : u;
}

int Compare_Text_No_Case(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = Fold_Case(a[i]);
        const unsigned char y = Fold_Case(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

int32_t Find_Line_No_Case(const TLineList& list, std::string_view text)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (Compare_Text_No_Case(list[i], text) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

static TLineList::const_iterator Sorted_Position(const TLineList& list, std::string_view text)
{
    // Finds the first line not less than the text, which is both its insertion point and the only
    // place an equal line can stand. The list must already be in this order.
    return std::lower_bound(list.begin(), list.end(), text,
        [](const std::string& line, std::string_view key) { return Compare_Text_No_Case(line, key) < 0; });
}

bool Add_Sorted_Line(TLineList& list, const std::string& text)
{
    const auto at = Sorted_Position(list, text);
    if (at != list.end() && Compare_Text_No_Case(*at, text) == 0)
        return false;
    list.insert(at, text);
    return true;
}

int32_t Find_Sorted_Line(const TLineList& list, std::string_view text)
{
    const auto at = Sorted_Position(list, text);
    if (at != list.end() && Compare_Text_No_Case(*at, text) == 0)
        return static_cast<int32_t>(at - list.begin());
    return -1;
}

TSortedLines& TSortedLines::operator=(const TLineList& lines)
{
    clear();
    for (const std::string& line : lines)
        Add_Sorted_Line(*this, line);
    return *this;
}

const TLineList& TSortedLines::Lines() const
{
    if (Stale) {
        // The vector is refilled here, so iterators and line references taken from an earlier read
        // do not survive an add followed by another read.
        Sorted.assign(Names.begin(), Names.end());
        Stale = false;
    }
    return Sorted;
}

void TSortedLines::clear()
{
    // Swapping with empty temporaries releases the storage, which a plain clear of the vector
    // would keep.
    std::set<std::string, TNoCaseLess>().swap(Names);
    TLineList().swap(Sorted);
    Stale = false;
}

bool Add_Sorted_Line(TSortedLines& list, const std::string& text)
{
    // A duplicate leaves Stale alone, so it costs no rebuild.
    if (!list.Names.insert(text).second)
        return false;
    list.Stale = true;
    return true;
}

int32_t Find_Sorted_Line(const TSortedLines& list, std::string_view text)
{
    return Find_Sorted_Line(list.Lines(), text);
}

static bool Needs_Quotes(const std::string& line)
{
    // Quoting an empty line keeps a list of one empty line distinct from an empty list, whose
    // comma text is empty.
    if (line.empty())
        return true;
    for (const char c : line)
        if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"')
            return true;
    return false;
}

std::string Lines_To_Comma_Text(const TLineList& list)
{
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += ',';
        const std::string& line = list[i];
        if (!Needs_Quotes(line)) {
            text += line;
            continue;
        }
        text += '"';
        for (const char c : line) {
            if (c == '"')
                text += '"';
            text += c;
        }
        text += '"';
    }
    return text;
}

TLineList Comma_Text_To_Lines(std::string_view text)
{
    TLineList lines;
    if (text.empty())
        return lines;
    size_t i = 0;
    while (true) {
        std::string item;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Anything between the closing quote and the next comma is kept.
            while (i < text.size() && text[i] != ',')
                item += text[i++];
        } else {
            while (i < text.size() && text[i] != ',')
                item += text[i++];
        }
        lines.push_back(std::move(item));
        // Testing for the end after storing the item makes a trailing comma count: "a," gives "a"
        // and an empty line.
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    return lines;
}
