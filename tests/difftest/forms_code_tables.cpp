// Rows of code tables: Dim ... As Code and CData tables of every item
// type, read by CRead, CRead8, CRead16, CRead32 and their L twins.
//
// The model:
// - a table is the bytes of its items laid one after another, each item
//   as wide as the table's type (As Byte 1, As Word 2, As Dword and As
//   Float 4; a table without a cast of items up to 255 takes 1, up to
//   65535 2), least significant byte first; an integer item keeps its low
//   bits, a Float item in an integer table is its value rounded to the
//   nearest integer, in a Float table its single-precision pattern;
// - CRead8, CRead16 and CRead32 of Tbl[i] read the 1, 2 or 4 bytes at i
//   times that width; CRead of a label reads at its address as wide as the
//   destination (a byte, a word, two words);
// - the bits read are a number of that width, taken with the sign of an
//   integer destination and stored keeping its low bits; a Bit takes bit
//   0; a Float takes the pattern of a 32-bit read and the number of a
//   narrower one (without a sign); a Double the number of a 32-bit read.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/difftest/difftest.h"

namespace difftest {

namespace {



// The item types of a table: the cast, and the width of an item in bytes.
struct TItemType {
    const char* Cast;   // "" for none
    int Bytes;
    bool Signed;
    bool Float;
};

const TItemType TableTypes[] = {
    {"Byte", 1, false, false}, {"SByte", 1, true, false},  {"Word", 2, false, false}, {"SWord", 2, true, false},
    {"Dword", 4, false, false}, {"SDword", 4, true, false}, {"Float", 4, true, true},  {"", 0, false, false},
};

std::string Real_Text(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// A table of items of the type; its bytes. Written either as a Dim of
// type Code or as CData under a label that the program jumps over.
struct TCodeTable {
    std::string Name;
    std::vector<uint8_t> Bytes;
    bool Float = false;
    bool NonNegative = true;   // every item at or above 0 (the Double reads)
};

TCodeTable Make_Table(TProgram& p)
{
    const TItemType& t = TableTypes[p.Int(0, static_cast<int64_t>(std::size(TableTypes)) - 1)];
    const int count = static_cast<int>(p.Int(2, 9));
    std::vector<std::string> items;
    std::vector<int64_t> values;
    std::vector<float> reals;
    TCodeTable table;
    table.Float = t.Float;
    const TKind kind = t.Bytes == 1 ? (t.Signed ? TKind::SByte : TKind::Byte)
                     : t.Bytes == 2 ? (t.Signed ? TKind::SWord : TKind::Word)
                                    : (t.Signed ? TKind::SDword : TKind::Dword);
    for (int k = 0; k < count; ++k) {
        if (t.Float) {
            const double r = p.Chance(30) ? static_cast<double>(p.Int(-300, 300)) : static_cast<double>(p.Int(-40000, 40000)) / 8;
            items.push_back(Real_Text(r));
            reals.push_back(static_cast<float>(r));
            table.NonNegative = table.NonNegative && r >= 0;
            continue;
        }
        if (t.Bytes == 0) {   // no cast: the table is as wide as its largest item
            const int64_t v = p.Chance(50) ? p.Int(0, 255) : p.Int(0, 65535);
            items.push_back(Number(v));
            values.push_back(v);
            continue;
        }
        if (p.Chance(15)) {   // a Float item in an integer table: its value rounded
            const int64_t whole = p.Int(0, std::min<int64_t>(Max_Of(kind), 30000) - 1);
            const bool up = p.Chance(50);
            items.push_back(Number(whole) + (up ? ".75" : ".25"));
            values.push_back(whole + (up ? 1 : 0));
            continue;
        }
        const int64_t v = Some_Value(p, kind);
        items.push_back(Number(v));
        values.push_back(v);
        table.NonNegative = table.NonNegative && v >= 0;
    }
    int width = t.Bytes;
    if (width == 0) width = *std::max_element(values.begin(), values.end()) > 255 ? 2 : 1;
    for (size_t k = 0; k < items.size(); ++k) {
        uint64_t bits = 0;
        if (t.Float) {
            uint32_t b32;
            std::memcpy(&b32, &reals[k], 4);
            bits = b32;
        } else {
            bits = static_cast<uint64_t>(values[k]);
        }
        for (int b = 0; b < width; ++b) table.Bytes.push_back(static_cast<uint8_t>(bits >> (8 * b)));
    }
    std::string list;
    for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
    const std::string cast = t.Cast[0] ? std::string("As ") + t.Cast + " " : "";
    table.Name = p.Name("Qt");
    if (p.Chance(60)) {
        p.Dims.push_back("Dim " + table.Name + " As Code = " + cast + list);
    } else {
        const std::string over = p.Name("Qg");
        p.Proc_Line("Goto " + over);
        p.Proc_Line(table.Name + ": CData " + cast + list);
        p.Proc_Line(over + ":");
    }
    return table;
}

// An index operand that holds k: a constant, a variable of an unsigned or
// signed kind, an element, an expression or a procedure's result.
std::string Index_Operand(TProgram& p, int64_t k)
{
    switch (p.Int(0, 5)) {
    case 0: return Number(k);
    case 1: return Set_Variable(p, p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword, TKind::SWord, TKind::SDword}), k);
    case 2: {
        const TKind element = p.Pick(std::vector<TKind>{TKind::Byte, TKind::Word, TKind::Dword});
        const int size = static_cast<int>(p.Int(2, 4)), at = static_cast<int>(p.Int(0, size - 1));
        const std::string a = p.Dim_Array(element, size);
        for (int e = 0; e < size; ++e) p.Line(a + "[" + Number(e) + "] = " + Number(e == at ? k : 77));
        return a + "[" + Number(at) + "]";
    }
    case 3: {
        const int64_t part = p.Int(0, k);
        return Set_Variable(p, TKind::Word, k - part) + " + " + Number(part);
    }
    case 4: {
        if (k > 1) return Number(k);
        const std::string b = p.Dim_Bit();
        p.Line(b + " = " + Number(k));
        return b;
    }
    default: {
        const std::string f = p.Name("Qp");
        p.Proc_Line("Proc " + f + "(Xa As Word), Word");
        p.Proc_Line("  Result = Xa");
        p.Proc_Line("EndProc");
        return f + "(" + Number(k) + ")";
    }
    }
}

// Which reads a row makes: into array elements; of a byte or word into an
// SDword.
struct TReads {
    bool Elements = false;
    bool NarrowIntoSDword = false;
    bool PlainIntoFar = false;   // CRead of the label into a far Dword
};

// One read of the table into a destination of every kind, with the model's
// value.
void Read_Table(TProgram& p, const TCodeTable& t, const TReads& reads)
{
    enum { Plain, Bit, Real32, Double } use = Plain;
    const int which = static_cast<int>(p.Int(0, 11));
    TKind dest = p.Pick(IntKinds);
    if (which == 0) use = Bit;
    else if (which == 1) dest = TKind::Float;
    else if (which == 2 && t.NonNegative && !t.Float) { dest = TKind::Double; use = Double; }
    if (t.Float && p.Chance(60)) dest = TKind::Float;
    // The read: its width in bytes and whether it is CRead of the label.
    int n = use == Double || (dest == TKind::Float && t.Float) ? 4 : static_cast<int>(p.Pick(std::vector<int64_t>{1, 2, 4}));
    if (dest == TKind::Float && n == 4) use = Real32;
    if (dest == TKind::SDword && n < 4 && !reads.NarrowIntoSDword) n = 4;
    if (reads.NarrowIntoSDword) {
        dest = TKind::SDword;
        use = Plain;
        n = p.Chance(50) ? 1 : 2;
    }
    if (reads.PlainIntoFar) {
        dest = TKind::Dword;
        use = Plain;
        n = 4;
    }
    const int64_t count = static_cast<int64_t>(t.Bytes.size()) / n;
    if (count == 0) return;
    const int64_t k = reads.PlainIntoFar ? 0 : p.Int(0, count - 1);
    uint64_t raw = 0;
    for (int b = n - 1; b >= 0; --b) raw = (raw << 8) | t.Bytes[static_cast<size_t>(k * n + b)];
    const char* word = p.Chance(30) ? "LRead" : "CRead";
    std::string read = std::string(word) + Number(n * 8) + " " + t.Name + "[" + Index_Operand(p, k) + "]";
    // CRead of the label alone reads the first item as wide as a byte, word
    // or dword destination.
    const bool plainRead = reads.PlainIntoFar || (use == Plain && k == 0 && Info(dest).Bytes == n && p.Chance(25));
    if (plainRead) read = std::string(word) + " " + t.Name;
    std::string expected;
    if (use == Real32) {
        float f;
        const auto b32 = static_cast<uint32_t>(raw);
        std::memcpy(&f, &b32, 4);
        expected = Value_Text_Of_Real(f, TKind::Float);
    } else if (dest == TKind::Float || use == Double) {
        expected = Value_Text_Of_Real(static_cast<double>(raw), dest);
    } else {
        int64_t v = static_cast<int64_t>(raw);
        if (Info(dest).Signed && n < 8 && (raw >> (n * 8 - 1)) & 1) v -= int64_t{1} << (n * 8);
        expected = Number(use == Bit ? (v & 1) : Wrap(v, dest));
    }
    if (use == Bit) {
        const std::string b = p.Dim_Bit(), r = p.Dim(TKind::Byte, "Qr");
        p.Line(b + " = " + read);
        p.Line(r + " = " + b);
        p.Check(r, TKind::Byte, expected, b + " = " + read);
        return;
    }
    if (reads.Elements && dest != TKind::Double) {   // into an element
        const int size = static_cast<int>(p.Int(2, 4)), at = static_cast<int>(p.Int(0, size - 1));
        const std::string a = p.Dim_Array(dest, size);
        p.Line(a + "[" + Number(at) + "] = " + read);
        p.Check(a, dest, expected, a + "[" + Number(at) + "] = " + read, at * Info(dest).Bytes);
        return;
    }
    // CRead of the label into a far Dword or SDword has a row of its own.
    const bool far = p.Far;
    if (plainRead && n == 4 && !reads.PlainIntoFar) p.Far = false;
    const std::string v = p.Dim(dest, "Qr");
    p.Far = far;
    p.Line(v + " = " + read);
    p.Check(v, dest, expected, v + " = " + read);
}

}  // namespace

// A pad of code memory that puts the tables declared after it above
// program address 0xFFFF (33EP512MU810 only): 34,000 words, read once so
// that it is written.
void Pad_Code_Memory(TProgram& p)
{
    for (const std::string& d : p.Dims)
        if (d.starts_with("Dim QcPad ")) return;
    std::string line = "Dim QcPad As Code = As Word ";
    for (int row = 0; row < 340; ++row) {
        for (int k = 0; k < 100; ++k) line += row == 339 && k == 99 ? "1" : "0,";
        p.Dims.push_back(line);
        line.clear();
    }
    const std::string r = p.Dim(TKind::Word, "Qr");
    p.Line(r + " = CRead16 QcPad[33999]");
    p.Check(r, TKind::Word, "1", r + " = CRead16 QcPad[33999]");
}

// Whether the program holds a table function (whose tables the pad would
// put above 0xFFFF: a row of its own).
bool Pads_Code_Memory(const TProgram& p)
{
    for (const std::string& d : p.Dims)
        if (d.starts_with("Dim QcPad ")) return true;
    return false;
}

namespace {

bool Holds_Table_Function(const TProgram& p)
{
    for (const std::string& line : p.Body)
        if (line.find(" = LookUp") != std::string::npos || line.find(" = LookDown") != std::string::npos ||
            line.find("If LookUp") != std::string::npos || line.find("If LookDown") != std::string::npos)
            return true;
    return false;
}

bool Declares_Upper(const TProgram& p)
{
    for (const std::string& d : p.Dims)
        if (d == "Declare ACCESS_UPPER_64K = On") return true;
    return false;
}

}  // namespace

// A table of every item type, read by every read into every destination
// type with every index kind; on the 33EP512MU810 also with the reads of
// the whole program memory declared, and then often above 0xFFFF.
void Form_Code_Table(TProgram& p)
{
    if (p.Device == "33EP512MU810" && p.Chance(20) && !Declares_Upper(p)) {
        p.Dims.insert(p.Dims.begin(), "Declare ACCESS_UPPER_64K = On");
        if (p.Chance(50) && !Holds_Table_Function(p)) Pad_Code_Memory(p);
    }
    const TCodeTable t = Make_Table(p);
    for (int64_t reads = p.Int(1, 3); reads > 0; --reads) Read_Table(p, t, TReads{});
}

void Form_Code_Table_Into_Element(TProgram& p)
{
    const TCodeTable t = Make_Table(p);
    Read_Table(p, t, TReads{true, false});
}

void Form_Code_Table_Narrow_Into_SDword(TProgram& p)
{
    const TCodeTable t = Make_Table(p);
    Read_Table(p, t, TReads{false, true});
}

void Form_Code_Table_Plain_Into_Far(TProgram& p)
{
    const TCodeTable t = Make_Table(p);
    Read_Table(p, t, TReads{false, false, p.Far});
}

// Tables above 0xFFFF without the Declare.
void Form_Code_Table_Upper(TProgram& p)
{
    if (p.Device != "33EP512MU810" || Declares_Upper(p) || Holds_Table_Function(p)) return Form_Code_Table(p);
    Pad_Code_Memory(p);
    const TCodeTable t = Make_Table(p);
    for (int64_t reads = p.Int(1, 3); reads > 0; --reads) Read_Table(p, t, TReads{});
}

}  // namespace difftest
