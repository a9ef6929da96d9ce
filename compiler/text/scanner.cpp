#include "compiler/text/scanner.h"

#include <algorithm>

#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"

std::string SourceLine;
std::string ScanLine;
uint32_t LineLength = 0;
uint32_t Column = 0;
std::string ItemText;
std::string ItemOriginalCase;
uint32_t SeparatorCount = 0;
uint16_t QuotedStringLength = 0;
bool QuotedStringRead = false;

static char Char_Of(const std::string& line, uint32_t position)
{
    if (position >= LineLength || position >= line.size())
        return '\0';
    return line[position];
}


// ---- Character classes -----------------------------------------------------

bool Is_Separator(unsigned char c)
{
    return c == ',' || c == ':' || c == ';' || c == '=' || c == '[' || c == ']' || c == '\\';
}

bool Is_Statement_End(unsigned char c)
{
    return c == 0 || c == '\n' || c == '\r' || c == '\'' || c == ':' || c == ';';
}

bool Is_Add_Op(unsigned char c) { return c == '+' || c == '-'; }
bool Is_Mul_Op(unsigned char c) { return c == '*' || c == '/'; }
bool Is_Bit_Op(unsigned char c) { return c == '&' || c == '^' || c == '|'; }
bool Is_And_Op(unsigned char c) { return c == '&'; }
bool Is_Or_Op(unsigned char c) { return c == '|' || c == '^'; }
bool Is_Shift_Char(unsigned char c) { return c == '<' || c == '>'; }
bool Is_Blank(unsigned char c) { return c == ' ' || c == '\t'; }

bool Is_Operator_Char(unsigned char c)
{
    return Is_Add_Op(c) || Is_Mul_Op(c) || Is_Bit_Op(c) || Is_And_Op(c) || Is_Or_Op(c) || Is_Shift_Char(c) ||
           c == '=';
}

// ---- Character readers -----------------------------------------------------

// For the character readers every code up to the blank, and every code of 128
// or more, is a blank.
static bool Is_Reader_Blank(char c) { return static_cast<signed char>(c) <= 32; }

// An underscore continues the statement on the next program line when it
// ends the line or stands directly before a control character, a character
// of code 128 or more, or a comment, and the next line follows this one in
// its file; `after` is the position behind it.
static bool Underscore_Continues_At(uint32_t after)
{
    const auto next = static_cast<unsigned char>(Scan_Char_At(after));
    const bool endsText = after >= LineLength || next <= 13 || next >= 128 || next == '\'' || next == ';';
    return endsText && Next_Line_Follows_This();
}

static bool Underscore_Continues() { return Underscore_Continues_At(Column); }

bool Line_Continues()
{
    for (uint32_t at = 0; at < LineLength; ++at) {
        const char c = Scan_Char_At(at);
        if (c == '"') {
            at = Past_Quoted_Literal(at) - 1;
            continue;
        }
        if (c == '\'' || c == ';')
            return false;
        // An underscore behind a word character or a point is part of an item.
        const auto before = static_cast<unsigned char>(at == 0 ? ' ' : Scan_Char_At(at - 1));
        const bool inItem = before != '"' && (Is_Word_Char(before) || before == '.');
        if (c == '_' && !inItem && Underscore_Continues_At(at + 1))
            return true;
    }
    return false;
}

static char Take_Char(bool continuation)
{
    char c = Scan_Char_At(Column);
    ++Column;
    if (continuation && c == '_' && Underscore_Continues()) {
        ++LineIndex;
        if (Read_Program_Line()) {
            SeparatorCount = 0;
            Column = 0;
            c = Scan_Char_At(0);
            Column = 1;
        }
    }
    return Is_Reader_Blank(c) ? ' ' : c;
}

static char Read_Next_Char(bool continuation)
{
    if (Column >= LineLength)
        return '\0';
    // A character that is no blank and no underscore is the one read.
    const char first = Scan_Char_At(Column);
    if (!Is_Reader_Blank(first) && first != '_')
        return first;
    char c = Take_Char(continuation);
    while (c == ' ' && Column < LineLength)
        c = Take_Char(continuation);
    if (Column > LineLength)
        Column = LineLength;
    // A continuation onto an empty line leaves nothing to stand on: the
    // scanner stays at the end of that line.
    if (Column == 0)
        return '\0';
    --Column;
    return c;
}

bool Join_Continuation_Line()
{
    if (Column == 0 || Scan_Char_At(Column - 1) != '_' || !Underscore_Continues())
        return false;
    const uint32_t at = Column - 1;
    const std::string source = SourceLine.substr(0, at);
    const std::string scan = ScanLine.substr(0, at);
    ++LineIndex;
    if (!Read_Program_Line())
        return false;
    SeparatorCount = 0;
    SourceLine = source + " " + SourceLine;
    ScanLine = scan + " " + ScanLine;
    LineLength = static_cast<uint32_t>(SourceLine.size());
    Column = at;
    return true;
}

void Join_Continued_Lines()
{
    for (;;) {
        while (Column < LineLength && Is_Reader_Blank(Scan_Char_At(Column)))
            ++Column;
        if (Column >= LineLength || Scan_Char_At(Column) != '_')
            return;
        ++Column;
        const uint32_t line = LineIndex;
        if (!Join_Continuation_Line()) {
            // No line to join: Next_Char meets the underscore as before.
            --Column;
            LineIndex = line;
            return;
        }
    }
}

char Peek_Char() { return Read_Next_Char(false); }
char Next_Char() { return Read_Next_Char(true); }

char Skip_Unary_Sign()
{
    const char c = Next_Char();
    if (c == '-' || c == '~')
        ++Column;
    return c;
}

// ---- Quoted strings --------------------------------------------------------

// The character that a backslash and the given character stand for; false
// when they are no escape. The short form knows only the escaped quote.
static bool Escape_Char(char after, bool all_escapes, char& result)
{
    if (after == '"') {
        result = '"';
        return true;
    }
    if (!all_escapes)
        return false;
    switch (after) {
    case '\\': result = '\\'; return true;
    case 'n': result = '\n'; return true;
    case 'r': result = '\r'; return true;
    case 'b': result = '\b'; return true;
    case 't': result = '\t'; return true;
    case 'f': result = '\f'; return true;
    case 'a': result = '\a'; return true;
    case 'v': result = '\v'; return true;
    default: return false;
    }
}

// The width of the literal character at `at` of `text`: 2 for a backslash
// and the character of an escape, 1 otherwise; `result` gets the character
// it stands for. The short form knows only the escaped quote.
static uint32_t Literal_Char_At(std::string_view text, size_t at, bool all_escapes, char& result)
{
    result = at < text.size() ? text[at] : '\0';
    char escaped;
    if (result == '\\' && at + 1 < text.size() && Escape_Char(text[at + 1], all_escapes, escaped)) {
        result = escaped;
        return 2;
    }
    return 1;
}

TQuotedSpan Measure_Quoted_Literal(std::string_view text, size_t open)
{
    TQuotedSpan span{open + 1, 0, '\0', false};
    while (span.End < text.size()) {
        if (text[span.End] == '"') {
            ++span.End;
            span.Closed = true;
            break;
        }
        char c;
        span.End += Literal_Char_At(text, span.End, true, c);
        if (span.Count++ == 0)
            span.First = c;
    }
    if (span.End > text.size())
        span.End = text.size();
    return span;
}

// The current line as written, up to its length.
static std::string_view Written_Line()
{
    return std::string_view(SourceLine.data(), std::min<size_t>(SourceLine.size(), LineLength));
}

TQuotedSpan Measure_Line_Literal(uint32_t open) { return Measure_Quoted_Literal(Written_Line(), open); }

uint32_t Past_Quoted_Literal(uint32_t open) { return static_cast<uint32_t>(Measure_Line_Literal(open).End); }

struct TStringBody {
    uint32_t Count;
    char Last;
};

// Reads the characters of a string from Column (behind the opening quote)
// into ItemText up to the closing quote or the end of the line, and leaves
// Column one past where it stopped.
static TStringBody Read_String_Body(bool all_escapes)
{
    ItemText.clear();
    TStringBody body{0, '\0'};
    const std::string_view line = Written_Line();
    while (true) {
        char c = Source_Char_At(Column);
        const bool closed = c == '"';
        if (!closed) {
            Column += Literal_Char_At(line, Column, all_escapes, c);
            ItemText += c;
            body.Last = c;
            ++body.Count;
        }
        if (Column >= LineLength && c != '"') {
            Report_Error_Pass3_Text(msgOwnText, "End Quote missing from quoted character string");
            break;
        }
        if (closed || Column >= LineLength)
            break;
    }
    ++Column;
    return body;
}

static std::string Char_Code_Text(char c) { return std::to_string(static_cast<signed char>(c)); }

int32_t Read_Quoted_String()
{
    QuotedStringLength = 0;
    QuotedStringRead = false;
    if (Scan_Char_At(Column) != '"') {
        Next_Char();
        return 0;
    }
    ++Column;
    if (Source_Char_At(Column) == '"') {
        ++Column;
        QuotedStringLength = 1;
        QuotedStringRead = true;
        ItemText.assign(1, '0');
        Next_Char();
        return 1;
    }
    const TStringBody body = Read_String_Body(true);
    QuotedStringLength = static_cast<uint16_t>(body.Count);
    QuotedStringRead = true;
    if (body.Count == 1)
        ItemText = Char_Code_Text(body.Last);
    Next_Char();
    return static_cast<int32_t>(body.Count);
}

int32_t Read_Short_Quoted_String()
{
    constexpr uint32_t MaxShortString = 300;
    QuotedStringLength = 0;
    QuotedStringRead = false;
    if (Scan_Char_At(Column) != '"')
        return 0;
    ++Column;
    const TStringBody body = Read_String_Body(false);
    QuotedStringLength = static_cast<uint16_t>(body.Count);
    QuotedStringRead = true;
    if (body.Count <= 1) {
        ItemText = body.Count == 0 ? std::string("0") : Char_Code_Text(body.Last);
        Next_Char();
        return 1;
    }
    if (body.Count > MaxShortString) {
        Report_Error_Pass3_Text(msgOwnText, "Too many characters in the quoted string. Maximum is 300");
        return 20;
    }
    return static_cast<int32_t>(body.Count);
}

// ---- Item readers and look-aheads ------------------------------------------

namespace {

enum class TCharSet { Item, DottedItem, Name, RestOfStatement, RawItem, RestOfLine };

struct TReaderForm {
    TCharSet Set;
    bool AcceptsQuoted;
    bool LookAhead;
    bool FromSource;   // take the characters as written
    bool WordReader;   // also fill ItemOriginalCase
};

bool In_Item_Set(unsigned char c) { return Is_Word_Char(c) || c == '~' || c == '-' || c == '#'; }

bool In_Set(TCharSet set, char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    switch (set) {
    case TCharSet::Item: return In_Item_Set(c);
    case TCharSet::DottedItem: return In_Item_Set(c) || c == '.';
    case TCharSet::Name: return Is_Alpha(c) || c == '$';
    case TCharSet::RestOfStatement: return !Is_Statement_End(c);
    case TCharSet::RawItem: return c != 0 && c != ',' && c != '\'' && c != ';';
    case TCharSet::RestOfLine: return c != 0;
    }
    return false;
}

// Which characters each set holds, by code.
struct TCharSetTable {
    bool In[6][256];
};

const TCharSetTable& Char_Set_Table()
{
    static const TCharSetTable table = [] {
        TCharSetTable built{};
        for (int set = 0; set < 6; ++set)
            for (int c = 0; c < 256; ++c)
                built.In[set][c] = In_Set(static_cast<TCharSet>(set), static_cast<char>(c));
        return built;
    }();
    return table;
}

// The characters of the line from `from` up to `to`, as Char_Of reads them
// (a NUL for each one past the line or its length).
void Assign_Line_Span(std::string& into, const std::string& line, uint32_t from, uint32_t to)
{
    const size_t known = std::min<size_t>({line.size(), LineLength, to});
    into.clear();
    if (known > from)
        into.append(line.data() + from, known - from);
    if (to > from)
        into.resize(to - from, '\0');
}

// A "+" at `plus` in a dotted item that ends a decimal mantissa and "E",
// before a digit: the sign of the exponent ("1.5E+2"). A "-" is an item
// character. The item read so far runs from `start` of the line up to the "+".
bool Is_Exponent_Plus(TCharSet set, const std::string& line, uint32_t start, uint32_t plus)
{
    if (set != TCharSet::DottedItem || Char_Of(line, plus) != '+' || Scan_Char_At(plus + 1) < '0' ||
        Scan_Char_At(plus + 1) > '9')
        return false;
    std::string mantissa;
    Assign_Line_Span(mantissa, line, start, plus);
    return Awaits_Exponent_Sign(mantissa);
}

void Read_With(const TReaderForm& form)
{
    const uint32_t saved = Column;
    Next_Char();
    if (form.AcceptsQuoted && Read_Quoted_String() != 0) {
        if (form.LookAhead)
            Column = saved;
        return;
    }
    // What is read now is no quoted literal: a mark left by an earlier one
    // belongs to that literal, not to this item.
    QuotedStringRead = false;
    // The item's end is found first; its text is then taken at once. No set
    // holds the NUL that Char_Of reads past the line.
    const std::string& line = form.FromSource ? SourceLine : ScanLine;
    const bool* const inSet = Char_Set_Table().In[static_cast<int>(form.Set)];
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(line.size(), LineLength));
    const uint32_t start = Column;
    for (;;) {
        while (Column < limit && inSet[static_cast<unsigned char>(line[Column])])
            ++Column;
        if (Column >= limit || !Is_Exponent_Plus(form.Set, line, start, Column))
            break;
        ++Column;
    }
    Assign_Line_Span(ItemText, line, start, Column);
    if (form.WordReader)
        Assign_Line_Span(ItemOriginalCase, SourceLine, start, Column);
    if (form.LookAhead)
        Column = saved;
}

} // namespace

void Read_Item() { Read_With({TCharSet::Item, true, false, false, true}); }
void Read_Word() { Read_With({TCharSet::Item, false, false, false, true}); }
void Read_Dotted_Word() { Read_With({TCharSet::DottedItem, false, false, false, true}); }
void Read_Dotted_Item() { Read_With({TCharSet::DottedItem, true, false, false, true}); }
void Read_Rest_Of_Statement() { Read_With({TCharSet::RestOfStatement, true, false, true, false}); }

void Pass_Over_Statement()
{
    // A quoted literal is passed whole: a colon, an apostrophe or a
    // semicolon inside it ends nothing. An underscore that ends the text
    // passed continues the statement on the next line, which is joined to
    // this one and passed over as well.
    do {
        while (Column < LineLength && !Is_Statement_End(static_cast<unsigned char>(Scan_Char_At(Column))))
            Column = Scan_Char_At(Column) == '"' ? Past_Quoted_Literal(Column) : Column + 1;
    } while (Column > 0 && Scan_Char_At(Column - 1) == '_' && Line_Continues() && Join_Continuation_Line());
}
void Read_Raw_Item() { Read_With({TCharSet::RawItem, true, false, true, false}); }
void Peek_Item() { Read_With({TCharSet::DottedItem, true, true, false, false}); }
void Peek_Word() { Read_With({TCharSet::DottedItem, false, true, false, false}); }
void Peek_Name() { Read_With({TCharSet::Name, true, true, false, false}); }
void Peek_Rest_Of_Line() { Read_With({TCharSet::RestOfLine, false, true, false, false}); }

std::string Item_Word() { return QuotedStringRead ? std::string() : ItemText; }

// ---- Expectations ----------------------------------------------------------

// Next_Char gives NUL at the end of the line and the blank when only blanks
// are left: both end the line.
static bool At_Line_End(char c) { return c == '\0' || c == ' ' || Column >= LineLength; }

bool Check_Comma(int32_t report)
{
    if (Next_Char() == ',') {
        ++Column;
        Next_Char();
        return true;
    }
    if (report == 1)
        Report_Error_Pass3(msgCommaMissing);
    return false;
}

bool Expect_Comma() { return Check_Comma(1); }

// Steps over either of two bracket characters; otherwise, when asked to,
// reports the error of the given number and text.
static bool Pass_Bracket(char first, char second, bool report, int32_t number, const char* text)
{
    const char c = Next_Char();
    if (c == first || c == second) {
        ++Column;
        return true;
    }
    if (report)
        Report_Error_Pass3_Text(number, text);
    return false;
}

bool Expect_Open_Square() { return Pass_Bracket('[', '[', true, 4, ""); }

bool Check_Close_Square(char c)
{
    if (c == ']' && Column < LineLength)
        return true;
    Report_Error_Pass3(msgClosingBracketMissing);
    return false;
}

bool Check_Open_Paren(int32_t report) { return Pass_Bracket('(', '[', report == 1, 1, "Opening parenthasis missing"); }
bool Skip_Open_Paren() { return Check_Open_Paren(0); }
bool Expect_Close_Paren(int32_t report) { return Pass_Bracket(')', ']', report == 1, 1, "Closing parenthasis missing"); }
bool Skip_Close_Paren() { return Expect_Close_Paren(0); }

namespace {

// One list separator: counted on every call, before anything is passed, so
// that a continuation line taken while skipping blanks starts its own count.
struct TSeparatorRule {
    char Separator;        // the separator passed, with the blanks after it
    char Closer;           // a list closer accepted in place (0: none)
    bool StatementEnds;    // statement ends are accepted in place
    uint32_t Limit;
    int32_t RefusedNumber; // error when the character is refused
    const char* RefusedText;
    int32_t LimitNumber;   // error when the count exceeds the limit
    const char* LimitText;
};

bool Pass_Separator(const TSeparatorRule& rule)
{
    const char c = Next_Char();
    ++SeparatorCount;
    const bool over_limit = SeparatorCount > rule.Limit;
    bool accepted = false;
    if (c == rule.Separator) {
        ++Column;
        const char next = Next_Char();
        if (rule.Closer != '\0' && next == rule.Closer)
            Report_Error_Pass3(msgExtraComma);
        else
            accepted = true;
    } else if ((rule.Closer != '\0' && c == rule.Closer) || (rule.StatementEnds && Is_Statement_End(c)) ||
               At_Line_End(c)) {
        accepted = true;
    } else {
        Report_Error_Pass3_Text(rule.RefusedNumber, rule.RefusedText);
    }
    if (over_limit) {
        Report_Error_Pass3_Text(rule.LimitNumber, rule.LimitText);
        return false;
    }
    return accepted;
}

} // namespace

bool Expect_Plus_Or_End()
{
    return Pass_Separator({'+', '\0', true, 65536, 1, "Plus operand expected", 1, "Line terminated incorrectly"});
}

bool Next_List_Item() { return Pass_Separator({',', '\0', true, 65536, 3, "", 79, ""}); }
bool Next_Index_Item() { return Pass_Separator({',', ']', false, 1000, 3, "", 79, ""}); }
bool Next_Paren_Item() { return Pass_Separator({',', ')', false, 1000, 3, "", 79, ""}); }

// ---- Statement rest --------------------------------------------------------

bool Check_Illegal_Characters(int32_t pass)
{
    Next_Char();
    std::string text;
    while (Column <= LineLength) {
        const char c = Scan_Char_At(Column);
        if (c == ':' || c == ';' || c == '\'' || c == '\0')
            break;
        text += c;
        ++Column;
    }
    if (text.empty())
        return false;
    // The procedure pre-scan's marker before a call is no part of what the
    // program says.
    const std::string marker = std::string(CallMarkerWord) + " ";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    const char* form = text.size() <= 2 ? "Unrecognised, Illegal or Unresolvable character found '"
                                        : "Unrecognised, Illegal or Unresolvable characters found '";
    Report_Error(pass, msgOwnText, form + text + " '");
    return true;
}

bool Check_Statement_Rest() { return Check_Illegal_Characters(3); }

bool At_Statement_End()
{
    const char c = Next_Char();
    return c == '\0' || Column >= LineLength || Is_Statement_End(static_cast<unsigned char>(c));
}

bool Report_Missing_Item()
{
    if (!At_Statement_End()) {
        const char c = Scan_Char_At(Column);
        if (c != ')' && c != ']' && c != ',') return false;
    }
    Report_Error_Pass3(msgItemMissing);
    return true;
}

// ---- Words on the line -----------------------------------------------------

uint32_t Find_Unquoted(uint32_t from, std::string_view word)
{
    for (uint32_t at = from; at < LineLength; ++at) {
        const char c = Scan_Char_At(at);
        if (c == '"') {
            at = Past_Quoted_Literal(at) - 1;
            continue;
        }
        if (c == '\'' || c == ';') break;
        if (ScanLine.compare(at, word.size(), word) != 0) continue;
        const bool isWord = Is_Alpha(static_cast<unsigned char>(word.front()));
        const auto after = static_cast<unsigned char>(Scan_Char_At(at + static_cast<uint32_t>(word.size())));
        const auto before = static_cast<unsigned char>(at > 0 ? Scan_Char_At(at - 1) : ' ');
        if (!isWord || (!Is_Word_Char(before) && !Is_Word_Char(after))) return at;
    }
    return LineLength;
}

bool Text_Rest_Empty(uint32_t from)
{
    while (from < LineLength && Is_Blank(static_cast<unsigned char>(Scan_Char_At(from)))) ++from;
    const char c = Scan_Char_At(from);
    return from >= LineLength || c == '\'' || c == ';';
}

// ---- Text comparison -------------------------------------------------------

bool Match_Text_At(const std::string& needle, const std::string& haystack, int32_t position)
{
    if (position < 1)
        return false;
    const uint64_t start = static_cast<uint64_t>(position) - 1;
    if (needle.size() + start > haystack.size())
        return false;
    return haystack.compare(start, needle.size(), needle) == 0;
}
