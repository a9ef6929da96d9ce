// Rows of LookUp, LookUpL, LookDown and LookDownL.
//
// The model:
// - the index or value is the number its operand holds (a signed one with
//   its sign); an expression is computed as a word, and the rows keep its
//   value inside a word of its sign;
// - LookUp and LookUpL give the entry at the index, counted from 0; an
//   index beyond the list (a negative one too) leaves the destination as it
//   was;
// - an entry of LookUp and LookDown is a byte constant, 0 to 255; an item
//   of LookUpL and LookDownL a constant of 0 to 65535, or the number a
//   Byte, SByte, Word, SWord or Bit variable holds at the time of the
//   search (a signed one with its sign: -3 read into an SDword is -3);
// - LookDown gives the position of the first entry equal to the value,
//   LookDownL of the first entry for which "value relation entry" holds,
//   entries and value compared as the numbers they are; none leaves a
//   variable as it was, and gives an element (and a comparison's
//   temporary) 65535, a value no position has;
// - the result is stored as a number: a destination keeps its low bits, a
//   Bit bit 0; in a condition it is compared as the number it is.
// Not made: a LookDownL value of an unsigned kind beside a negative signed
// item (the search relates the item's 16-bit word there).
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {

enum class TTable { LookUp, LookUpL, LookDown, LookDownL };

// An index or search value: its text and the number it holds.
struct TTableOperand {
    std::string Text;
    int64_t Value = 0;
    bool Signed = false;
};

// Which operand forms a row makes.
struct TOperandForms {
    bool ByteElements = true;   // elements of Byte and SByte arrays
    bool Signed = true;         // signed values
    bool Bit = true;            // Bit variables (LookDown refuses them)
};



// An element index: a constant, a variable or a sum.
std::string Element_Index(TProgram& p, int at)
{
    switch (p.Int(0, 2)) {
    case 0: return Number(at);
    case 1: return Set_Variable(p, TKind::Byte, at);
    default: {
        const int64_t part = p.Int(0, at);
        return Set_Variable(p, p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word}), part) + " + " + Number(at - part);
    }
    }
}

// An operand that holds `value` (of the kind's range): a constant, a
// variable of any integer kind or a Bit, an element, an expression, a
// built-in function or a procedure's result.
TTableOperand Table_Operand(TProgram& p, TKind kind, int64_t value, const TOperandForms& forms, bool constantAllowed)
{
    const bool isSigned = Info(kind).Signed;
    if (forms.Bit && (value == 0 || value == 1) && p.Chance(10)) {
        const std::string k = p.Dim_Bit();
        p.Line(k + " = " + Number(value));
        return {k, value, false};
    }
    switch (p.Int(constantAllowed ? 0 : 1, 6)) {
    case 0: return {Number(value), value, value < 0};
    case 1: case 2: return {Set_Variable(p, kind, value), value, isSigned};
    case 3: {   // an element of a byte or word array of the value's sign
        const bool word = !forms.ByteElements || value < Min_Of(isSigned ? TKind::SByte : TKind::Byte) ||
                          value > Max_Of(isSigned ? TKind::SByte : TKind::Byte) || p.Chance(50);
        if (value < Min_Of(isSigned ? TKind::SWord : TKind::Word) || value > Max_Of(isSigned ? TKind::SWord : TKind::Word))
            return {Set_Variable(p, kind, value), value, isSigned};
        const TKind element = word ? (isSigned ? TKind::SWord : TKind::Word) : (isSigned ? TKind::SByte : TKind::Byte);
        const int size = static_cast<int>(p.Int(2, 5)), at = static_cast<int>(p.Int(0, size - 1));
        const std::string a = p.Dim_Array(element, size);
        for (int e = 0; e < size; ++e) p.Line(a + "[" + Number(e) + "] = " + Number(e == at ? value : Wrap(e * 37 + 300, element)));
        return {a + "[" + Element_Index(p, at) + "]", value, isSigned};
    }
    case 4: {   // an expression, inside a word of its sign
        if (value < Min_Of(isSigned ? TKind::SWord : TKind::Word) || value > Max_Of(isSigned ? TKind::SWord : TKind::Word))
            return {Set_Variable(p, kind, value), value, isSigned};
        const TKind k = isSigned ? TKind::SWord : TKind::Word;
        int64_t part = isSigned ? p.Int(-20, 20) : p.Int(0, std::min<int64_t>(value, 20));
        if (value - part < Min_Of(k) || value - part > Max_Of(k)) part = 0;
        const std::string v = Set_Variable(p, k, value - part);
        return {v + (part < 0 ? " - " + Number(-part) : " + " + Number(part)), value, isSigned};
    }
    case 5: {   // a built-in function: the absolute value of a signed word
        if (value < 0 || value > 32767) return {Set_Variable(p, kind, value), value, isSigned};
        const std::string v = Set_Variable(p, TKind::SWord, p.Chance(50) ? -value : value);
        return {"Abs(" + v + ")", value, false};
    }
    default: {   // a procedure's result of the kind
        const std::string f = p.Name("Qp");
        p.Proc_Line("Proc " + f + "(Xa As " + std::string(Info(kind).Name) + "), " + Info(kind).Name);
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        return {f + "(" + Set_Variable(p, kind, value) + ")", value, isSigned};
    }
    }
}

// A destination: a variable of any integer kind, a Bit, or an element of a
// Byte or Word array; set to a known value first. Gives the text and writes
// the check of the value it must hold (`result`, or its first value when
// `found` is false).
struct TDestination {
    std::string Text;
    std::string Symbol;
    TKind Kind = TKind::Word;
    int Offset = 0;
    bool Bit = false;
    bool Element = false;
    int64_t Before = 0;
};

TDestination Table_Destination(TProgram& p, bool elements)
{
    TDestination d;
    const int which = static_cast<int>(p.Int(0, 9));
    d.Before = 99;
    if (which == 0) {
        d.Bit = true;
        d.Text = d.Symbol = p.Dim_Bit();
        d.Before = p.Int(0, 1);
        d.Kind = TKind::Byte;
        p.Line(d.Text + " = " + Number(d.Before));
        return d;
    }
    if (which == 1 && elements) {
        d.Element = true;
        d.Kind = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word});
        const int size = static_cast<int>(p.Int(2, 4)), at = static_cast<int>(p.Int(0, size - 1));
        d.Symbol = p.Dim_Array(d.Kind, size);
        d.Offset = at * Info(d.Kind).Bytes;
        p.Line(d.Symbol + "[" + Number(at) + "] = " + Number(d.Before));
        d.Text = d.Symbol + "[" + Element_Index(p, at) + "]";
        return d;
    }
    d.Kind = p.Pick(IntKinds);
    d.Text = d.Symbol = p.Dim(d.Kind, "Qr");
    p.Line(d.Text + " = " + Number(d.Before));
    return d;
}

// A search that finds nothing leaves a variable as it was and gives an
// element 65535 (its low bits).
void Check_Destination(TProgram& p, const TDestination& d, bool stored, int64_t value)
{
    const int64_t v = !stored ? (d.Element ? Wrap(65535, d.Kind) : d.Before) : d.Bit ? (value & 1) : Wrap(value, d.Kind);
    if (d.Bit) {
        const std::string r = p.Dim(TKind::Byte, "Qr");
        p.Line(r + " = " + d.Text);
        p.Check(r, TKind::Byte, Number(v), d.Text);
        return;
    }
    p.Check(d.Symbol, d.Kind, Number(v), d.Text, d.Offset);
}

// An item of a LookUpL or LookDownL table: a constant, or a Word or Bit
// variable set before the statement; its text and value.
std::pair<std::string, int64_t> Item(TProgram& p, int64_t value, bool variables)
{
    if (variables && value <= 1 && p.Chance(20)) {
        const std::string k = p.Dim_Bit();
        p.Line(k + " = " + Number(value));
        return {k, value};
    }
    if (variables && p.Chance(30)) return {Set_Variable(p, TKind::Word, value), value};
    return {Number(value), value};
}

// An entry value near the operand's, so that searches find it often.
int64_t Near(TProgram& p, int64_t around, int64_t low, int64_t high)
{
    if (p.Chance(50)) return p.Int(low, high);
    return std::clamp<int64_t>(around + p.Int(-2, 2), low, high);
}

const char* const RelationTexts[] = {"=", "<>", ">", "<", "<=", ">="};
const char* const RelationSpellings[] = {"", "!=", "", "", "=<", "=>"};

bool Holds(int relation, int64_t a, int64_t b)
{
    switch (relation) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a > b;
    case 3: return a < b;
    case 4: return a <= b;
    default: return a >= b;
    }
}

void Table_Call(TProgram& p, TTable table, const TTableOperand& operand, int64_t value,
                const std::vector<std::string>& items, const std::vector<int64_t>& entries, bool beyond);

// One table function into a destination.
//   beyond: the index lies beyond the list (LookUp, LookUpL);
//   forms: the operand forms; signedHigh: a signed value beside items of
//   32768 and above (LookDownL); typedItems: Byte, SByte and SWord
//   variables among the items.
void Table_Statement(TProgram& p, TTable table, bool beyond, const TOperandForms& forms, bool signedHigh, bool typedItems)
{
    const bool up = table == TTable::LookUp || table == TTable::LookUpL;
    const bool wide = table == TTable::LookUpL || table == TTable::LookDownL;
    const int count = static_cast<int>(p.Chance(10) ? p.Int(2, 40) : p.Int(2, 8));
    TKind kind = p.Pick(IntKinds);
    while (!forms.Signed && Info(kind).Signed) kind = p.Pick(IntKinds);
    int64_t value = 0;
    if (up) {
        // An index inside the list, or one beyond it (negative too).
        value = beyond ? (Info(kind).Signed && p.Chance(30) ? p.Int(std::max<int64_t>(Min_Of(kind), -300), -1)
                                                            : p.Int(count, std::min<int64_t>(Max_Of(kind), count + 300)))
                       : p.Int(0, count - 1);
    } else {
        value = p.Chance(60) ? p.Int(std::max<int64_t>(Min_Of(kind), wide ? -5 : -3), std::min<int64_t>(Max_Of(kind), wide ? 70000 : 260))
                             : Some_Value(p, kind);
    }
    const TTableOperand operand = Table_Operand(p, kind, value, forms, true);
    // The entries with their values; a quoted string adds one per character.
    std::vector<std::string> items;
    std::vector<int64_t> entries;
    const int64_t top = wide ? (operand.Signed && !signedHigh ? 32767 : 65535) : 255;
    while (static_cast<int>(entries.size()) < count) {
        if (!wide || p.Chance(90)) {
            if (p.Chance(5)) {
                const std::string text = std::string(1, static_cast<char>(p.Int('A', 'Z'))) + static_cast<char>(p.Int('a', 'z'));
                items.push_back("\"" + text + "\"");
                for (const char c : text) entries.push_back(c);
                continue;
            }
            int64_t e = Near(p, value, 0, top);
            if (signedHigh && p.Chance(50)) e = p.Int(32768, 65535);
            if (typedItems && p.Chance(40)) {
                const TKind k = p.Pick(std::vector<TKind>{TKind::Byte, TKind::SByte, TKind::SWord});
                const bool negative = Info(k).Signed && (table == TTable::LookUpL || operand.Signed);
                e = Near(p, value, negative ? Min_Of(k) : 0, Max_Of(k));
                items.push_back(Set_Variable(p, k, e));
            } else if (wide) {
                const auto [text, v] = Item(p, e, true);
                items.push_back(text);
                e = v;
            } else {
                items.push_back(Number(e));
            }
            entries.push_back(e);
        } else {   // a constant expression among the items
            const int64_t e = Near(p, value, 10, top);
            items.push_back(Number(e - 7) + " + 7");
            entries.push_back(e);
        }
    }
    Table_Call(p, table, operand, value, items, entries, beyond);
}

// The statement of a table function over its items and the check of what
// it leaves, by the model: into a destination, or inside a condition.
void Table_Call(TProgram& p, TTable table, const TTableOperand& operand, int64_t value,
                const std::vector<std::string>& items, const std::vector<int64_t>& entries, bool beyond)
{
    const bool up = table == TTable::LookUp || table == TTable::LookUpL;
    // A long list goes on over lines (a line holds less than 999 characters).
    std::string list;
    size_t lineStart = 0;
    for (const std::string& item : items) {
        if (!list.empty()) list += list.size() - lineStart > 700 ? ", _\n" : ", ";
        if (list.ends_with("\n")) lineStart = list.size();
        list += item;
    }
    const char* name = table == TTable::LookUp ? "LookUp" : table == TTable::LookUpL ? "LookUpL" : table == TTable::LookDown ? "LookDown" : "LookDownL";
    std::string relationText;
    int relation = 0;
    if (table == TTable::LookDownL) {
        relation = static_cast<int>(p.Int(0, 5));
        const bool spelled = RelationSpellings[relation][0] != 0 && p.Chance(30);
        relationText = relation == 0 && p.Chance(50) ? "" : std::string(spelled ? RelationSpellings[relation] : RelationTexts[relation]) + " ";
    }
    bool found = false;
    int64_t result = 0;
    if (up) {
        found = value >= 0 && value < static_cast<int64_t>(entries.size());
        if (found) result = entries[static_cast<size_t>(value)];
    } else {
        for (size_t k = 0; k < entries.size() && !found; ++k) {
            if (table == TTable::LookDown ? value == entries[k] : Holds(relation, value, entries[k])) {
                found = true;
                result = static_cast<int64_t>(k);
            }
        }
    }
    const std::string call = std::string(name) + " " + operand.Text + ", " + relationText + "[" + list + "]";
    if (p.Chance(15)) {
        // Inside a condition: the result compared with a value.
        const std::string r = p.Dim(TKind::Byte, "Qr");
        const int64_t against = found ? (p.Chance(50) ? result : result + 1) : p.Int(0, 3);
        p.Line(r + " = 0");
        p.Line("If " + call + " = " + Number(against) + " Then " + r + " = 1");
        // A search that finds nothing is equal to no position; a read beyond
        // the list gives its index to the comparison, as wide as the
        // function's result: LookUp's byte, LookUpL's word.
        const TKind width = table == TTable::LookUp ? TKind::Byte : TKind::Word;
        const bool equal = found ? result == against : up && Wrap(value, width) == against;
        p.Check(r, TKind::Byte, equal ? "1" : "0", r + " (" + name + " in a condition)");
        return;
    }
    const TDestination d = Table_Destination(p, !beyond);
    p.Line(d.Text + " = " + call);
    Check_Destination(p, d, found, result);
}

TTable Some_Table(TProgram& p)
{
    return p.Pick(std::vector<TTable>{TTable::LookUp, TTable::LookUpL, TTable::LookDown, TTable::LookDownL});
}

}  // namespace

// Every table function over every operand form, inside the list and out of
// it, into every destination. LookDown of a byte element is left to a row
// of its own, as are signed LookDownL values beside items of 32768 and
// above, indexes beyond the list and Byte, SByte and SWord variables
// among the items (read into destinations of every kind and sign).
namespace {

// LookDown's value among far variables has a row of its own.
void Table_Row(TProgram& p, bool farLookDown = false)
{
    const TTable table = farLookDown ? TTable::LookDown : Some_Table(p);
    TOperandForms forms;
    forms.ByteElements = forms.Bit = table != TTable::LookDown;
    const bool far = p.Far;
    if (table == TTable::LookDown && !farLookDown) p.Far = false;
    Table_Statement(p, table, false, forms, false, false);
    p.Far = far;
}

}  // namespace

void Form_LookUp(TProgram& p)
{
    // After a pad of code memory the tables lie above 0xFFFF: a row of its own.
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    Table_Row(p);
}

// The tables above 0xFFFF on the 33EP512MU810, with the reads of the whole
// program memory declared.
void Form_LookUp_Above_64K(TProgram& p)
{
    // (Not after table functions of the other rows, which the pad would move too.)
    const bool others = std::any_of(p.Body.begin(), p.Body.end(), [](const std::string& line) {
        return line.find("LookUp") != std::string::npos || line.find("LookDown") != std::string::npos;
    });
    if (p.Device == "33EP512MU810" && (!others || Pads_Code_Memory(p))) {
        if (std::find(p.Dims.begin(), p.Dims.end(), "Declare ACCESS_UPPER_64K = On") == p.Dims.end())
            p.Dims.insert(p.Dims.begin(), "Declare ACCESS_UPPER_64K = On");
        Pad_Code_Memory(p);
    }
    Table_Row(p);
}

void Form_LookDown_Byte_Element(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    // A statement before it that leaves a high byte in the working register.
    const std::string w = Set_Variable(p, TKind::Word, p.Int(256, 65535)), r = p.Dim(TKind::Word, "Qr");
    p.Line(r + " = 5");
    p.Line(r + " = LookDown " + w + " + 0, [1]");
    p.Check(r, TKind::Word, "5", r);
    const bool isSigned = p.Chance(30);
    const TKind element = isSigned ? TKind::SByte : TKind::Byte;
    const int64_t value = isSigned ? p.Int(-3, 127) : p.Int(0, 255);
    const int size = static_cast<int>(p.Int(2, 5)), at = static_cast<int>(p.Int(0, size - 1));
    const std::string a = p.Dim_Array(element, size);
    for (int e = 0; e < size; ++e) p.Line(a + "[" + Number(e) + "] = " + Number(e == at ? value : 0));
    const int64_t other = (value + 1) & 0x7F;
    const std::string d = p.Dim(TKind::Word, "Qr");
    p.Line(d + " = 99");
    p.Line(d + " = LookDown " + a + "[" + Element_Index(p, at) + "], [" + Number(other) + ", " + Number(value & 0xFF) + "]");
    p.Check(d, TKind::Word, value < 0 ? "99" : "1", d);
}

void Form_LookDown_Far_Value(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    Table_Row(p, p.Far);
}

// Lists of 1000 to 1024 entries, the most a table holds, over lines that
// go on with an underscore, with a quoted string among the items (an entry
// per character). Indexes at the start, the middle and the
// end of the list and beyond it; values found there, and one in no entry.
void Form_Long_Table(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    const TTable table = Some_Table(p);
    const bool up = table == TTable::LookUp || table == TTable::LookUpL;
    const bool wide = table == TTable::LookUpL || table == TTable::LookDownL;
    const int count = static_cast<int>(p.Int(1000, 1024));
    const int64_t at = p.Pick(std::vector<int64_t>{0, count / 2, count - 1, p.Int(1, count - 2)});
    // One value only at the position searched for, one in no entry.
    const int64_t top = wide ? 32767 : 255;
    const int64_t unique = p.Int(0, top);
    int64_t absent = p.Int(0, top);
    while (absent == unique) absent = p.Int(0, top);
    // The quoted string lies beside the position searched for.
    const size_t textAt = static_cast<size_t>(at < count / 2 ? p.Int(at + 1, count - 41) : p.Int(0, at - 41));
    const int textLength = static_cast<int>(p.Int(1, 40));
    std::vector<std::string> items;
    std::vector<int64_t> entries;
    while (static_cast<int>(entries.size()) < count) {
        if (entries.size() == textAt) {
            std::string text;
            for (int k = 0; k < textLength; ++k) {
                char c = static_cast<char>(p.Int('A', 'z'));
                while (c == unique || c == absent || !std::isalpha(static_cast<unsigned char>(c)))
                    c = static_cast<char>(p.Int('A', 'z'));
                text += c;
                entries.push_back(c);
            }
            items.push_back("\"" + text + "\"");
            continue;
        }
        int64_t e = static_cast<int64_t>(entries.size()) == at ? unique : p.Int(0, top);
        while (static_cast<int64_t>(entries.size()) != at && (e == unique || e == absent)) e = p.Int(0, top);
        if (wide && p.Chance(1)) {
            items.push_back(Set_Variable(p, p.Pick(std::vector<TKind>{TKind::Word, TKind::SWord}), e));
        } else {
            items.push_back(Number(e));
        }
        entries.push_back(e);
    }
    const int64_t value = up ? p.Pick(std::vector<int64_t>{at, at, count, count + p.Int(1, 300)})
                             : p.Chance(75) ? unique : absent;
    std::vector<TKind> kinds;
    for (const TKind k : IntKinds)
        if (value >= Min_Of(k) && value <= Max_Of(k)) kinds.push_back(k);
    TOperandForms forms;
    forms.ByteElements = forms.Bit = table != TTable::LookDown;
    const bool far = p.Far;
    if (table == TTable::LookDown) p.Far = false;
    const TTableOperand operand = Table_Operand(p, p.Pick(kinds), value, forms, true);
    Table_Call(p, table, operand, value, items, entries, up && value >= count);
    p.Far = far;
}

void Form_LookDownL_Signed_High(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    TOperandForms forms;
    Table_Statement(p, TTable::LookDownL, false, forms, true, false);
}

void Form_LookUp_Beyond(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    TOperandForms forms;
    Table_Statement(p, p.Chance(50) ? TTable::LookUp : TTable::LookUpL, true, forms, false, false);
}

void Form_Table_Byte_Items(TProgram& p)
{
    if (Pads_Code_Memory(p)) return Form_Integer_Builtins(p);
    Table_Statement(p, p.Chance(50) ? TTable::LookUpL : TTable::LookDownL, false, TOperandForms{}, false, true);
}

}  // namespace difftest
