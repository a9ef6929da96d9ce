#include "compiler/commands/data_table_items.h"

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

// The element kind of a table, fixed by a cast or by the array's type, or
// chosen per item.
enum class TItemKind { PerItem, Byte, Word, Dword, Float, Double, Q15 };

// An uncast item written with "-" or "~": its entry is rewritten at the
// table's final width, so that it reads back as the same value at any width.
struct TSignedEntry {
    size_t Index;
    uint32_t Value;
};

struct TTableState {
    TLineList* List = nullptr;
    TItemKind Kind = TItemKind::PerItem;
    uint32_t Width = 8;
    int32_t Count = 0;
    std::vector<TSignedEntry> SignedEntries;
    bool CodeTable = false;   // a Code table's items (not an array's initial values)
    bool IsSigned = false;    // the items are signed (an SByte, SWord or SDword cast or array)
};

// The bytes of an item of the table's integer kind (0: a kind that takes
// any number, or one item by its own size).
uint32_t Integer_Item_Bytes(const TTableState& table)
{
    switch (table.Kind) {
    case TItemKind::Byte: return 1;
    case TItemKind::Word: return 2;
    case TItemKind::Dword: return 4;
    default: return 0;
    }
}

std::string Hex_Digits(uint32_t value, int digits)
{
    static const char* const HexDigits = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<size_t>(i)] = HexDigits[value & 0xFu];
        value >>= 4;
    }
    return text;
}

std::string Hex_Value(uint32_t value, int digits) { return "0x" + Hex_Digits(value, digits); }

void Add_Entry(TTableState& table, const std::string& text)
{
    table.List->push_back(text);
    ++table.Count;
}

void Raise_Width(TTableState& table, uint32_t width)
{
    if (table.Width < width)
        table.Width = width;
}

// The four 16-bit words of the double of a decimal text, lowest first.
void Add_Double_Words(TTableState& table, const std::string& text)
{
    const std::string hex = Double_Text_To_Hex(text);
    for (size_t word = 0; word < 4; ++word)
        Add_Entry(table, "0x" + (hex.size() >= 4 * (word + 1) ? hex.substr(4 * word, 4) : std::string("0000")));
    Raise_Width(table, 64);
}

std::string Single_Hex(const std::string& text)
{
    const std::string hex = Float_Text_To_Hex(text);
    return "0x" + (hex.size() == 8 ? hex : std::string("00000000"));
}

// value x 32768 as a single, rounded to the nearest integer (ties to even),
// its low 16 bits.
std::string Q15_Hex(long double value)
{
    const float scaled = static_cast<float>(value * 32768.0L);
    const long double rounded = std::nearbyint(static_cast<long double>(scaled));
    // Beyond the single's range (reported by the conversion of the item).
    if (!std::isfinite(rounded))
        return Hex_Value(0, 4);
    const auto bits = static_cast<uint32_t>(static_cast<int64_t>(std::fmod(rounded, 65536.0L)));
    return Hex_Value(bits & 0xFFFFu, 4);
}

uint32_t Rounded_Integer(long double value)
{
    const long double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded))
        return 0;
    long double low = std::fmod(rounded, 4294967296.0L);
    if (low < 0)
        low += 4294967296.0L;
    return static_cast<uint32_t>(low);
}

// An unsigned integer without a fixed element kind: the width follows its
// magnitude class.
void Add_Classified(TTableState& table, uint32_t magnitude, uint32_t value, bool smallAsHex)
{
    if (magnitude <= 0xFFu) {
        Add_Entry(table, smallAsHex ? Hex_Value(value & 0xFFu, 2) : std::to_string(value & 0xFFu));
    } else if (magnitude <= 0xFFFFu) {
        Add_Entry(table, std::to_string(value & 0xFFFFu));
        Raise_Width(table, 16);
    } else {
        Add_Entry(table, std::to_string(value));
        Raise_Width(table, 32);
    }
}

void Add_Character_Codes(TTableState& table, const std::string& text)
{
    for (const char c : text) {
        const uint32_t code = static_cast<unsigned char>(c);
        switch (table.Kind) {
        case TItemKind::Float: Add_Entry(table, Single_Hex(std::to_string(code))); break;
        case TItemKind::Double: Add_Double_Words(table, std::to_string(code)); break;
        case TItemKind::Q15: Add_Entry(table, Q15_Hex(code)); break;
        default: Add_Entry(table, std::to_string(code)); break;
        }
    }
}

// False when the whole table is refused.
bool Add_Label_Item(TTableState& table, const std::string& label)
{
    Set_Label_Referenced(label, 1);
    switch (table.Kind) {
    case TItemKind::Byte:
        Report_Error(2, msgOwnText, "Cannot place a Label's Address in a Byte aligned Data Table");
        return true;
    case TItemKind::Word:
    case TItemKind::Dword: Add_Entry(table, label); return true;
    case TItemKind::PerItem:
        Add_Entry(table, label);
        Raise_Width(table, DeclareSettings.ACCESS_UPPER_64K == 1 ? 32 : 16);
        return true;
    case TItemKind::Float:
    case TItemKind::Double: Report_Error(3, msgFloatAsLabelAddress, ""); return false;
    case TItemKind::Q15: Report_Error(2, msgOwnText, "Can't force a Q15 Fixed Point to a label's address"); return false;
    }
    return true;
}

void Add_Float_Item(TTableState& table, const std::string& text)
{
    // A double element takes the number as a double: a number beyond the
    // single's range is no error there.
    const bool asDouble = table.Kind == TItemKind::Double;
    if (asDouble)
        Convert_Double_Literal(text);   // reports a number beyond the double's range
    // An integer item of a Code table takes the number rounded to the
    // nearest integer, as a constant expression's value is (2.6 is 3); an
    // array's initial number keeps the truncation of an assignment.
    const uint32_t whole = asDouble ? 0 : static_cast<uint32_t>(Convert_Float_Literal(text));
    const uint32_t rounded = asDouble || !table.CodeTable ? whole : Rounded_Integer(Decimal_Text_Value(text));
    switch (table.Kind) {
    case TItemKind::Byte: Add_Entry(table, std::to_string(rounded & 0xFFu)); break;
    case TItemKind::Word: Add_Entry(table, std::to_string(rounded & 0xFFFFu)); break;
    case TItemKind::Dword: Add_Entry(table, Hex_Value(rounded, 8)); break;
    case TItemKind::Double: Add_Double_Words(table, text); break;
    case TItemKind::Q15: Add_Entry(table, Q15_Hex(Decimal_Text_Value(text))); break;
    case TItemKind::Float:
    case TItemKind::PerItem:
        Add_Entry(table, Single_Hex(text));
        Raise_Width(table, 32);
        break;
    }
}

// The float, double and Q1.15 forms take the value text with its minus
// sign, or the complement as an unsigned number (as a Float variable takes
// ~0: it was converted without its "~"). A negative constant (a Symbol of
// -7: `negative` set, magnitude its 32-bit pattern) is that number there.
void Add_Integer_Item(TTableState& table, uint32_t magnitude, char sign, bool negative = false)
{
    uint32_t v = magnitude;
    if (sign == '-')
        v = 0u - v;
    else if (sign == '~')
        v = ~v;
    std::string valueText = sign == '-' ? "-" + std::to_string(magnitude) : std::to_string(v);
    if (negative && sign != '~' && magnitude != 0)
        valueText = sign == '-' ? std::to_string(v) : "-" + std::to_string(0u - v);
    switch (table.Kind) {
    case TItemKind::Byte: Add_Entry(table, Hex_Value(v & 0xFFu, 2)); break;
    case TItemKind::Word: Add_Entry(table, Hex_Value(v & 0xFFFFu, 4)); break;
    case TItemKind::Dword: Add_Entry(table, Hex_Value(v, 8)); break;
    case TItemKind::Float: Add_Entry(table, Single_Hex(valueText)); break;
    case TItemKind::Double: Add_Double_Words(table, valueText); break;
    case TItemKind::Q15: Add_Entry(table, Q15_Hex(Decimal_Text_Value(valueText))); break;
    case TItemKind::PerItem:
        Add_Classified(table, magnitude, v, true);
        if (sign == '-' || sign == '~')
            table.SignedEntries.push_back({table.List->size() - 1, v});
        break;
    }
}

// One item of a single operand; false when the whole table is refused.
bool Parse_Single_Item(TTableState& table)
{
    const char sign = Next_Char();
    if (sign == '-' || sign == '~')
        ++Column;
    Read_Dotted_Item();
    if (QuotedStringRead && QuotedStringLength > 1) {
        QuotedStringRead = false;
        Add_Character_Codes(table, ItemText);
        return true;
    }
    const std::string item = ItemText;
    Lookup_Operand(1, item);
    switch (CurrentOperand.TypeCode) {
    case tcLabel: return Add_Label_Item(table, CurrentOperand.AsmText);
    case tcFloatConst:
        Add_Float_Item(table, sign == '-' ? Negated_Number_Text(CurrentOperand.AsmText) : CurrentOperand.AsmText);
        return true;
    case tcIntConst: {
        const std::string& text = CurrentOperand.AsmText;
        const uint32_t bytes = Integer_Item_Bytes(table);
        if (bytes != 0 && !Constant_Text_Fits(sign, text, bytes, table.IsSigned))
            Warn_Constant_Overflow(bytes);
        Add_Integer_Item(table, Text_To_Value(text), sign, !text.empty() && text[0] == '-');
        return true;
    }
    default: {
        Add_Integer_Item(table, static_cast<uint32_t>(Get_Operand_Address(CurrentOperand.AsmText)), sign);
        return true;
    }
    }
}

void Parse_Expression_Item(TTableState& table)
{
    const bool isFloat = FloatConstantExpressionFlag == 1;
    long double floatValue = 0;
    uint32_t v = 0;
    if (isFloat) {
        floatValue = Evaluate_Float_Constant_Expression();
        v = Rounded_Integer(floatValue);
    } else {
        const int64_t number = Evaluate_Constant_Number();
        v = Number_Pattern(number);
        const uint32_t bytes = Integer_Item_Bytes(table);
        if (bytes != 0 && !Number_Fits(number, bytes, table.IsSigned))
            Warn_Constant_Overflow(bytes);
    }
    const std::string floatText = CurrentOperand.AsmText;
    if (Column > 0)
        --Column;
    switch (table.Kind) {
    case TItemKind::Byte: Add_Entry(table, std::to_string(v & 0xFFu)); return;
    case TItemKind::Word: Add_Entry(table, std::to_string(v & 0xFFFFu)); return;
    case TItemKind::Dword: Add_Entry(table, Hex_Value(v, 8)); return;
    default: break;
    }
    if (!isFloat) {
        // The integer evaluator's value is signed: 0 - 3 is the real -3.
        const std::string number = std::to_string(static_cast<int32_t>(v));
        if (table.Kind == TItemKind::Float)
            Add_Entry(table, Single_Hex(number));
        else if (table.Kind == TItemKind::Double)
            Add_Double_Words(table, number);
        else
            Add_Classified(table, v, v, false);
        return;
    }
    if (table.Kind == TItemKind::Double) {
        Add_Double_Words(table, floatText);
    } else if (table.Kind == TItemKind::Q15) {
        Add_Entry(table, Q15_Hex(floatValue));
    } else {
        Add_Entry(table, Single_Hex(floatText));
        Raise_Width(table, 32);
    }
}

// True when only blanks or a comment follow the position.
bool Line_Ends_After(uint32_t position)
{
    for (uint32_t i = position; i < LineLength; ++i) {
        const char c = Scan_Char_At(i);
        if (c == '\'' || c == ';')
            return true;
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    }
    return true;
}

// After an item: true when another item follows.
bool Next_Table_Item()
{
    if (Next_Char() != ',')
        return false;
    if (Line_Ends_After(Column + 1)) {
        ++LineIndex;
        if (!Read_Program_Line())
            return false;
        SeparatorCount = 0;
        Column = 0;
        return true;
    }
    return Next_List_Item();
}

TItemKind Kind_Of_Type(int32_t elementType)
{
    switch (elementType) {
    case tcByte: return TItemKind::Byte;
    case tcWord: return TItemKind::Word;
    case tcDword: return TItemKind::Dword;
    case tcFloat: return TItemKind::Float;
    case tcDouble: return TItemKind::Double;
    default: return TItemKind::PerItem;
    }
}

// Reads "As" and the type word; false when the cast refuses the table.
bool Read_Cast(TTableState& table)
{
    Read_Word();
    Read_Word();
    const std::string type = ItemText;
    struct TCast {
        const char* Word;
        TItemKind Kind;
        uint32_t Width;
        bool IsSigned;
    };
    static const TCast Casts[] = {
        {"BYTE", TItemKind::Byte, 8, false},      {"SBYTE", TItemKind::Byte, 8, true},
        {"WORD", TItemKind::Word, 16, false},     {"SWORD", TItemKind::Word, 16, true},
        {"DWORD", TItemKind::Dword, 32, false},   {"SDWORD", TItemKind::Dword, 32, true},
        {"FLOAT", TItemKind::Float, 32, false},   {"DOUBLE", TItemKind::Double, 64, false},
        {"Q1_15", TItemKind::Q15, 16, false},
    };
    for (const TCast& cast : Casts) {
        if (type == cast.Word) {
            table.Kind = cast.Kind;
            table.Width = cast.Width;
            table.IsSigned = cast.IsSigned;
            return true;
        }
    }
    if (type == "BIT")
        Report_Error(3, msgBitLengthOnValue, "");
    else
        Report_Error(2, msgOwnText, "Unrecognised or Unsupported casting variable type");
    return false;
}

// The SizeOf_Table item of a table: its placeholder entry and the element
// kind in force where it stands.
struct TSizeEntry {
    bool Made = false;
    size_t Index = 0;
    TItemKind Kind = TItemKind::PerItem;
};

// False when the table is refused.
bool Add_Size_Placeholder(TTableState& table, TSizeEntry& size, uint8_t listFlag)
{
    if (listFlag == 0) {
        Report_Error(2, msgOwnText, "SizeOf_Table is not allowed when used as an assignment");
        return false;
    }
    if (size.Made) {
        Report_Error(2, msgOwnText, "Only One SizeOf_Table item allowed per Data Table");
        return false;
    }
    size = {true, table.List->size(), table.Kind};
    Add_Entry(table, "");
    return true;
}

// The size of the table in bytes in place of its placeholder. A Float table
// holds it as a single, a Double table as the four words of a double (the
// placeholder becomes four entries), a Q1_15 table as the plain byte count.
void Fill_Size_Entry(TTableState& table, const TSizeEntry& size)
{
    if (!size.Made)
        return;
    std::string& entry = (*table.List)[size.Index];
    const auto count = static_cast<uint32_t>(table.Count);
    switch (size.Kind) {
    case TItemKind::PerItem:
    case TItemKind::Byte: entry = std::to_string(count % 256u); break;
    case TItemKind::Word: entry = std::to_string(count * 2u); break;
    case TItemKind::Q15: entry = Hex_Value((count * 2u) & 0xFFFFu, 4); break;
    case TItemKind::Dword: entry = Hex_Value(count * 4u, 8); break;
    case TItemKind::Float: entry = Single_Hex(std::to_string(count * 4u)); break;
    case TItemKind::Double: {
        const std::string hex = Double_Text_To_Hex(std::to_string((count + 3u) * 2u));
        entry = "0x" + hex.substr(0, 4);
        for (size_t word = 3; word >= 1; --word)
            table.List->insert(table.List->begin() + static_cast<std::ptrdiff_t>(size.Index + 1),
                               "0x" + hex.substr(4 * word, 4));
        table.Count += 3;
        break;
    }
    }
}

uint32_t Width_Mask(uint32_t width) { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }

} // namespace

int32_t DataTableItemType = -1;

namespace {

int32_t Item_Type_Of(const TTableState& table)
{
    switch (table.Kind) {
    case TItemKind::Byte: return tcByte;
    case TItemKind::Word:
    case TItemKind::Q15: return tcWord;
    case TItemKind::Dword: return tcDword;
    case TItemKind::Float: return tcFloat;
    case TItemKind::Double: return tcDouble;
    case TItemKind::PerItem: break;
    }
    return table.Width == 64 ? tcDouble : table.Width == 32 ? tcDword : table.Width == 16 ? tcWord : tcByte;
}

}  // namespace

int32_t Parse_Data_Table(TLineList& list, uint8_t listFlag, int32_t elementType, uint8_t elementSigned)
{
    DataTableItemType = -1;
    TTableState table;
    table.List = &list;
    table.CodeTable = listFlag == 1;
    table.IsSigned = elementSigned != 0;
    const size_t firstEntry = list.size();
    bool cast = false;
    if (listFlag == 0)
        table.Kind = Kind_Of_Type(elementType);
    Peek_Word();
    if (ItemText == "AS") {
        if (listFlag == 0) {
            Report_Error(2, msgOwnText, "No casting of data size is allowed when used as an assignment");
            return 0;
        }
        if (!Read_Cast(table))
            return 0;
        cast = true;
    }
    const TItemKind fixedKind = table.Kind;
    TSizeEntry size;
    SeparatorCount = 0;
    do {
        table.Kind = cast || listFlag == 0 ? fixedKind : TItemKind::PerItem;
        Peek_Word();
        if (ItemText == "SIZEOF_TABLE") {
            Read_Word();
            if (!Add_Size_Placeholder(table, size, listFlag)) {
                list.resize(firstEntry);
                return 0;
            }
        } else if (Count_Operands() > 1) {
            Parse_Expression_Item(table);
        } else if (!Parse_Single_Item(table)) {
            list.resize(firstEntry);
            return 0;
        }
    } while (Next_Table_Item());
    Fill_Size_Entry(table, size);
    for (const TSignedEntry& entry : table.SignedEntries)
        list[entry.Index] = Hex_Value(entry.Value & Width_Mask(table.Width), table.Width >= 32 ? 8 : table.Width / 4);
    if (listFlag == 1)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(firstEntry), std::to_string(table.Width));
    table.Kind = fixedKind;
    DataTableItemType = Item_Type_Of(table);
    return table.Count;
}
