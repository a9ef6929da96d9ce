#include "compiler/symbols/operands.h"

#include "compiler/text/system_names.h"

#include <algorithm>
#include <array>
#include <utility>

#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/literals.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/variables.h"
#include "compiler/symbols/device.h"
#include "platform/lines.h"

namespace {

// ---- Part suffixes ---------------------------------------------------------

enum class TPart { Tris, Latch, Byte, Word, Dword, LowWord, HighWord, Byte0, HighByte, Byte1, Byte2, Byte3 };

struct TPartName {
    const char* Name;
    TPart Part;
};

// In the order in which the suffixes are compared.
constexpr TPartName PartNames[] = {
    {"TRIS", TPart::Tris},         {"LATCH", TPart::Latch},         {"BYTE", TPart::Byte},
    {"SBYTE", TPart::Byte},        {"WORD", TPart::Word},           {"SWORD", TPart::Word},
    {"DWORD", TPart::Dword},       {"SDWORD", TPart::Dword},        {"LOWWORD", TPart::LowWord},
    {"LOWSWORD", TPart::LowWord},  {"WORD0", TPart::LowWord},       {"SWORD0", TPart::LowWord},
    {"HIGHWORD", TPart::HighWord}, {"HIGHSWORD", TPart::HighWord},  {"WORD1", TPart::HighWord},
    {"SWORD1", TPart::HighWord},   {"BYTE0", TPart::Byte0},         {"LOWBYTE", TPart::Byte0},
    {"LOWSBYTE", TPart::Byte0},    {"SBYTE0", TPart::Byte0},        {"HIGHBYTE", TPart::HighByte},
    {"HIGHSBYTE", TPart::HighByte}, {"BYTE1", TPart::Byte1},        {"SBYTE1", TPart::Byte1},
    {"BYTE2", TPart::Byte2},       {"SBYTE2", TPart::Byte2},        {"BYTE3", TPart::Byte3},
    {"SBYTE3", TPart::Byte3},
};

const TPartName* Find_Part(const std::string& suffix)
{
    for (const TPartName& part : PartNames)
        if (suffix == part.Name)
            return &part;
    return nullptr;
}

// The parts that a literal may take; the others are looked up as names there.
bool Is_Literal_Part(TPart part)
{
    return part != TPart::Tris && part != TPart::Latch && part != TPart::Byte && part != TPart::Dword;
}

// "BIT0" to "BIT31": the bit number, or -1 for any other suffix.
int32_t Bit_Suffix_Number(const std::string& suffix)
{
    for (int32_t n = 0; n < 32; ++n)
        if (suffix == "BIT" + std::to_string(n))
            return n;
    return -1;
}

// The part suffixes that take the operand as signed.
bool Is_Signed_Suffix(const std::string& suffix)
{
    return suffix.find("SBYTE") != std::string::npos || suffix.find("SWORD") != std::string::npos ||
           suffix == "SDWORD";
}

bool Part_Refuses(TPart part, uint8_t type)
{
    switch (part) {
    case TPart::Tris:
    case TPart::Latch: return !Is_In(type, {tcByte, tcWord});
    case TPart::Byte:
    case TPart::Byte0: return type == tcBit;
    case TPart::Word:
    case TPart::Dword:
    case TPart::LowWord:
    case TPart::HighByte:
    case TPart::Byte1: return Is_In(type, {tcBit, tcByte});
    case TPart::HighWord: return Is_In(type, {tcBit, tcByte, tcWord});
    case TPart::Byte2:
    case TPart::Byte3: return !Is_In(type, {tcIntConst, tcFloatConst, tcDword, tcFloat, tcQword, tcDouble});
    }
    return true;
}

// The top 16 or 8 bits of a constant at its own width (8, 16, 24 or 32 bits).
uint32_t Top_Word_Of(uint32_t v)
{
    if (v > 0xFFFFFFu)
        return v >> 16;
    if (v > 0xFFFFu)
        return (v >> 8) & 0xFFFFu;
    return v;
}

uint32_t Top_Byte_Of(uint32_t v)
{
    if (v > 0xFFFFFFu)
        return v >> 24;
    if (v > 0xFFFFu)
        return (v >> 16) & 0xFFu;
    return (v >> 8) & 0xFFu;
}

uint32_t Constant_Part(TPart part, uint32_t v)
{
    switch (part) {
    case TPart::Byte:
    case TPart::Byte0: return v & 0xFFu;
    case TPart::Word:
    case TPart::LowWord: return v & 0xFFFFu;
    case TPart::Dword: return v;
    case TPart::HighWord: return Top_Word_Of(v);
    case TPart::HighByte: return Top_Byte_Of(v);
    case TPart::Byte1: return (v >> 8) & 0xFFu;
    case TPart::Byte2: return (v >> 16) & 0xFFu;
    case TPart::Byte3: return (v >> 24) & 0xFFu;
    case TPart::Tris:
    case TPart::Latch: break;
    }
    return v;
}

// The part of a float constant's 32-bit pattern: the bytes and words that a
// float variable holding the same value has at the same places.
uint32_t Float_Part(TPart part, uint32_t bits)
{
    switch (part) {
    case TPart::HighWord: return bits >> 16;
    case TPart::HighByte: return bits >> 24;
    default: return Constant_Part(part, bits);
    }
}

uint32_t Float_Constant_Bits(const std::string& literal)
{
    Convert_Float_Literal(literal);
    return FloatLiteralParts.Bits;
}

void Set_Int_Constant(uint32_t value)
{
    CurrentOperand.TypeCode = tcIntConst;
    CurrentOperand.AsmText = std::to_string(value);
    // A constant has no declared sign: none of the operand before it stays.
    CurrentOperand.IsSigned = 0;
}

// What an operand whose name is unknown resolves to: an empty operand that
// carries the text as written, so no field of the previous operand is taken
// for this one.
void Set_Unresolved_Operand(const std::string& text)
{
    CurrentOperand = TOperand{};
    CurrentOperand.TypeCode = tcEmpty;
    CurrentOperand.AsmText = text;
}

// Sets the sign state of the named entry and of the operand from the suffix.
void Apply_Suffix_Sign(const std::string& suffix, const std::string& name)
{
    const bool isSigned = Is_Signed_Suffix(suffix);
    Set_Var_Sign(name, isSigned ? -1 : 1);
    CurrentOperand.IsSigned = isSigned ? 1 : 0;
}

// An alias that reads its target's bytes with a sign of its own (a part
// alias such as Dim X As D.SBYTE3, a whole alias, a parameter placed on a
// variable or a part) sets the sign state of the byte name that it reads,
// as a part suffix does: the generators ask that name for the sign.
void Apply_Alias_Sign()
{
    const TOperand& op = CurrentOperand;
    if (op.Kind != ekAlias || !Is_In(op.TypeCode, {tcByte, tcWord, tcDword, tcQword}) || op.AsmText == op.Name)
        return;
    const int32_t index = Find_Var_Index(op.AsmText);
    if (index < 0 || VariableTable[static_cast<size_t>(index)].Kind == ekRegister)
        return;
    Set_Var_Sign(op.AsmText, op.IsSigned == 1 ? -1 : 1);
}

// What the last Load_Named_Var found under the program-wide key of the
// one-letter rule, the entry that Set_Var_Sign of its text finds: Looked is
// false when it found the procedure's own entry first, or read no such key.
struct TNamedKeyIndex {
    bool Looked = false;
    int32_t Index = -1;
};
TNamedKeyIndex NamedKeyIndex;

// ---- Resolution steps ------------------------------------------------------

// Picks bit n of the operand: a constant gives 0 or 1, a variable the byte
// name that holds the bit.
void Apply_Bit_Number(int32_t errorPass, const std::string& bitText)
{
    Report_Malformed_Number(errorPass, bitText);
    uint32_t n = Text_To_Value(bitText);
    TOperand& op = CurrentOperand;
    if (op.TypeCode == tcBit) {
        Report_Error_In_Pass(errorPass, msgInvalidCast);
        return;
    }
    if (op.TypeCode == tcIntConst) {
        Set_Int_Constant((Text_To_Value(op.AsmText) >> (n % 32)) & 1u);
        return;
    }
    if (op.TypeCode == tcFloatConst) {
        Set_Int_Constant((Float_Constant_Bits(op.AsmText) >> (n % 32)) & 1u);
        return;
    }
    uint32_t width = 0;
    if (op.TypeCode == tcByte)
        width = 8;
    else if (op.TypeCode == tcWord)
        width = 16;
    else if (Is_In(op.TypeCode, {tcDword, tcFloat}))
        width = 32;
    else if (Is_In(op.TypeCode, {tcQword, tcDouble}))
        width = 64;
    if (width != 0 && n >= width) {
        Report_Error_In_Pass(errorPass, msgBitOutOfRange);
        return;
    }
    if (width > 8 && n >= 8) {
        op.AsmText += std::string(n / 8, 'H');
        n %= 8;
    }
    op.TypeCode = tcBit;
    op.BitOrLength = n;
}

// A numeric text with a part suffix.
void Resolve_Constant_Part(uint8_t reportFlag, int32_t errorPass, const std::string& text, char prefix,
                           const std::string& base, const std::string& suffix)
{
    const uint32_t v = Apply_Constant_Prefix(prefix, base);
    const TPartName* part = Find_Part(suffix);
    if (part != nullptr && Is_Literal_Part(part->Part)) {
        Set_Int_Constant(Constant_Part(part->Part, v));
        return;
    }
    const int32_t bit = Bit_Suffix_Number(suffix);
    if (bit >= 0) {
        Set_Int_Constant((v >> bit) & 1u);
        return;
    }
    const bool known = Lookup_Named_Var(reportFlag, suffix);
    if (!known || CurrentOperand.TypeCode != tcIntConst) {
        Report_Error_In_Pass(errorPass, msgInvalidCast);
        if (!known)
            Set_Unresolved_Operand(text);
        return;
    }
    const std::string bitText = CurrentOperand.AsmText;
    Set_Int_Constant(v);
    Apply_Bit_Number(errorPass, bitText);
}

// A name with a part suffix.
void Resolve_Named_Part(uint8_t reportFlag, int32_t errorPass, const std::string& text, char prefix,
                        const std::string& base, const std::string& suffix)
{
    TOperand& op = CurrentOperand;
    if (!Lookup_Named_Var(reportFlag, base)) {
        Set_Unresolved_Operand(text);
        return;
    }
    if (Is_In(op.TypeCode, {tcString, tcByteArray, tcWordArray, tcDwordArray, tcFloatArray})) {
        Report_Error_In_Pass(errorPass, msgInvalidCast);
        return;
    }
    const TPartName* found = Find_Part(suffix);
    if (found == nullptr) {
        const int32_t bit = Bit_Suffix_Number(suffix);
        if (bit >= 0) {
            Apply_Bit_Number(errorPass, std::to_string(bit));
            return;
        }
        const bool known = Lookup_Named_Var(reportFlag, suffix);
        if (!known || op.TypeCode != tcIntConst) {
            Report_Error_In_Pass(errorPass, msgInvalidCast);
            if (!known)
                Set_Unresolved_Operand(text);
            return;
        }
        const std::string bitText = op.AsmText;
        if (!Lookup_Named_Var(reportFlag, base)) {
            Set_Unresolved_Operand(text);
            return;
        }
        Apply_Bit_Number(errorPass, bitText);
        return;
    }
    const TPart part = found->Part;
    if (Part_Refuses(part, op.TypeCode)) {
        Report_Error_In_Pass(errorPass, msgInvalidCast);
        return;
    }
    if (op.TypeCode == tcIntConst) {
        Set_Int_Constant(Constant_Part(part, Apply_Constant_Prefix(prefix, op.AsmText)));
        return;
    }
    if (op.TypeCode == tcFloatConst) {
        Set_Int_Constant(Float_Part(part, Float_Constant_Bits(op.AsmText)));
        return;
    }
    const uint8_t type = op.TypeCode;
    // The sign of the suffix goes to the byte name that the operand reads
    // (after the "H"s of its part), which is the name the generators ask.
    switch (part) {
    case TPart::Tris:
        op.AsmText = type == tcByte ? Tris_Name_Of(op.AsmText) : Tris_Word_Name_Of(op.AsmText);
        op.BitOrLength = 0;
        op.IsSigned = 0;
        return;
    case TPart::Latch:
        op.AsmText = type == tcByte ? Lat_Name_Of(op.AsmText) : Lat_Word_Name_Of(op.AsmText);
        op.BitOrLength = 0;
        op.IsSigned = 0;
        return;
    case TPart::Byte:
        op.TypeCode = tcByte;
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    case TPart::Word:
    case TPart::LowWord:
        op.TypeCode = tcWord;
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    case TPart::Dword:
        op.TypeCode = tcDword;
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    case TPart::HighWord:
        op.TypeCode = tcWord;
        op.AsmText += "HH";
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    case TPart::Byte0:
        op.TypeCode = tcByte;
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    case TPart::HighByte:
        if (Is_In(type, {tcDword, tcFloat}))
            op.AsmText += "HHH";
        else if (Is_In(type, {tcQword, tcDouble}))
            op.AsmText += "HHHHHHH";
        else
            op.AsmText += "H";
        Apply_Suffix_Sign(suffix, op.AsmText);
        op.TypeCode = tcByte;
        break;
    case TPart::Byte1:
    case TPart::Byte2:
    case TPart::Byte3:
        op.TypeCode = tcByte;
        op.AsmText += std::string(part == TPart::Byte1 ? 1 : part == TPart::Byte2 ? 2 : 3, 'H');
        Apply_Suffix_Sign(suffix, op.AsmText);
        break;
    }
    op.BitOrLength = 0;
}

// One decimal digit or more, and nothing else.
bool Is_Decimal_Digits(std::string_view text)
{
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Decimal digits only, of a value from 2^32 to 2^64 - 1.
bool Is_Wide_Decimal(const std::string& text)
{
    if (text.size() < 10 || text.size() > 20) return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10u) return false;
        value = value * 10u + digit;
    }
    return value > UINT32_MAX;
}

// The part of Resolve_Operand after the indirect form, with ItemText kept by
// the caller.
void Resolve_Operand_Text(uint8_t reportFlag, int32_t errorPass, const std::string& text)
{
    TOperand& op = CurrentOperand;
    if (QuotedStringRead) {
        QuotedStringRead = false;
        if (QuotedStringLength > 1) {
            op.AsmText = ItemText;
            op.BitOrLength = QuotedStringLength;
            op.TypeCode = tcQuotedString;
            // A text has no sign: none of the operand before it stays.
            op.IsSigned = 0;
            return;
        }
    }

    char prefix = '\0';
    std::string unsignedText;
    if (text[0] == '-' || text[0] == '~') {
        prefix = text[0];
        unsignedText.assign(text, 1);
    }
    // The text after its sign: read up to the base and suffix below, before
    // anything is written.
    const std::string& work = prefix != '\0' ? unsignedText : text;
    const auto first = static_cast<unsigned char>(work.empty() ? '\0' : work[0]);

    const size_t dot = work.find('.');
    // Decimal digits with an exponent, with or without a point ("3E38",
    // "1.5E+2"), are a float literal: read as an integer they would silently
    // lose the exponent.
    if (Is_Exponent_Literal(work)) {
        op.TypeCode = tcFloatConst;
        op.AsmText = text;
        op.BitOrLength = 0;
        op.IsSigned = 0;
        return;
    }
    if ((Is_Literal_Start(first) || first == '.') && dot != std::string::npos) {
        const auto after = static_cast<unsigned char>(dot + 1 < work.size() ? work[dot + 1] : '\0');
        if (!Is_Alpha(after)) {
            // A literal that is no number ("1.2.3") is refused, and read as before.
            Report_Malformed_Number(errorPass, work);
            op.TypeCode = tcFloatConst;
            op.AsmText = text;
            op.BitOrLength = 0;
            op.IsSigned = 0;
            return;
        }
    }

    const std::string base = work.substr(0, dot);
    std::string suffix;
    bool numericSuffix = false;
    bool partSuffix = false;
    if (dot != std::string::npos && dot + 1 < work.size()) {
        const auto after = static_cast<unsigned char>(work[dot + 1]);
        if (Is_Literal_Start(after)) {
            numericSuffix = true;
            suffix = work.substr(dot + 1);
        } else if (Is_Alpha(after)) {
            partSuffix = true;
            suffix = work.substr(dot + 1);
        }
    }

    // A sign before a name is left to the reader: the look-up gives the
    // named value itself (a constant's part alone takes the sign).
    OperandSignDropped = prefix != '\0';
    static std::string localLabel;
    localLabel.assign(CurrentProcKey);
    localLabel += '_';
    localLabel += base;
    const int32_t label = Declared_Label_Of(localLabel, base);
    if (label != 0) {
        op.IsSigned = 0;
        op.TypeCode = tcLabel;
        op.BitOrLength = 0;
        op.AsmText = label == 1 ? localLabel : base;
        return;
    }

    const auto baseFirst = static_cast<unsigned char>(base.empty() ? '\0' : base[0]);
    // A literal that is no number ("12ABC", "$G") is refused, and read as
    // before; decimal digits alone are a number.
    if (Is_Literal_Start(baseFirst) && !Is_Decimal_Digits(base)) Report_Malformed_Number(errorPass, base);
    if (partSuffix) {
        if (Is_Literal_Start(baseFirst))
            Resolve_Constant_Part(reportFlag, errorPass, text, prefix, base, suffix);
        else
            Resolve_Named_Part(reportFlag, errorPass, text, prefix, base, suffix);
        if (Is_Literal_Start(baseFirst) || op.TypeCode == tcIntConst) OperandSignDropped = false;
        return;
    }

    if (Is_Literal_Start(baseFirst) && prefix == '\0' && !numericSuffix && Is_Wide_Decimal(base)) {
        // A whole number above 32 bits keeps its digits, so that a Double or
        // Qword receives all of it; integer consumers read it modulo 2^32.
        op.TypeCode = tcIntConst;
        op.AsmText = base;
        op.BitOrLength = 0;
        op.IsSigned = 0;
    } else if (Is_Literal_Start(baseFirst)) {
        Set_Int_Constant(Apply_Constant_Prefix(prefix, base));
        OperandSignDropped = false;
    } else if (Is_Alpha(baseFirst)) {
        if (!Load_Named_Var(reportFlag, errorPass, base)) {
            Set_Unresolved_Operand(text);
            return;
        }
        // The program-wide entry of the name: the one its look-up found, or
        // the one under the key of the one-letter rule.
        if (NamedKeyIndex.Looked) {
            if (NamedKeyIndex.Index >= 0)
                VariableTable[static_cast<size_t>(NamedKeyIndex.Index)].SignWord = 0;
        } else {
            Set_Var_Sign(base, 0);
        }
        Apply_Alias_Sign();
        if (op.TypeCode == tcString && Peek_Char() == '[') {
            op.TypeCode = tcByteArray;
            return;
        }
    }
    if (numericSuffix)
        Apply_Bit_Number(errorPass, suffix);
}

} // namespace

bool OperandSignDropped = false;

// ---- Operand resolution ----------------------------------------------------

void Lookup_Operand(uint8_t reportFlag, const std::string& text) { Resolve_Operand(reportFlag, 3, text); }

void Lookup_String_Operand(uint8_t reportFlag, const std::string& text)
{
    if (!QuotedStringRead || QuotedStringLength != 1) {
        Lookup_Operand(reportFlag, text);
        return;
    }
    QuotedStringRead = false;
    TOperand& op = CurrentOperand;
    op.AsmText = ItemText;
    // The empty literal arrives as the code 0.
    op.BitOrLength = ItemText == "0" ? 0u : 1u;
    op.TypeCode = tcQuotedString;
}

bool Read_Operand_Item(void (*reader)(), std::string* item)
{
    reader();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    const std::string text = ItemText;
    if (item != nullptr)
        *item = text;
    Lookup_Operand(1, text);
    if (!LineHasError && OperandSignDropped) {
        Report_Dropped_Sign();
        return false;
    }
    return !LineHasError;
}

void Report_Dropped_Sign()
{
    Report_Error_Pass3_Text(msgOwnText, "Cannot precede this item with a sign or complement at this position");
}

bool Read_Looked_Up_Item(std::string& item) { return Read_Operand_Item(Read_Dotted_Item, &item); }

bool Read_Looked_Up_Item() { return Read_Operand_Item(Read_Dotted_Item); }

void Resolve_Operand(uint8_t reportFlag, int32_t errorPass, const std::string& text)
{
    TOperand& op = CurrentOperand;
    OperandSignDropped = false;
    if (text.empty()) {
        op.TypeCode = tcEmpty;
        return;
    }
    // A quoted literal is text, whatever it begins with: "[" makes no
    // indirect operand of it.
    if (text[0] == '[' && !(QuotedStringRead && text == ItemText)) {
        op.TypeCode = tcWord;
        op.BitOrLength = 0;
        op.Area = 0;
        op.AsmText = text;
        op.Kind = ekScalar;
        op.IsSigned = 0;
        return;
    }
    std::string savedItem = ItemText;
    Resolve_Operand_Text(reportFlag, errorPass, text);
    ItemText = std::move(savedItem);
}

int32_t Find_Named_Var(uint8_t reportFlag, int32_t errorPass, const std::string& text)
{
    NamedKeyIndex.Looked = false;
    if (!text.empty() && text[0] == '[')
        return IndirectNamedVar;
    const bool signedText = !text.empty() && (text[0] == '-' || text[0] == '~');
    // A name of other than one character is its own key.
    std::string formed;
    if (signedText)
        formed = Trim_Text(text.substr(1));
    else if (text.size() == 1)
        formed = Mangle_Short_Name(text);
    const std::string& key = signedText || text.size() == 1 ? formed : text;

    if (InProcedure == 1 && PassNumber > 1) {
        static std::string local;
        local.assign(CurrentProcKey);
        local += '_';
        local += key;
        const int32_t index = Mark_Used_Find_Var_Index(local);
        if (index >= 0)
            return index;
    }
    const int32_t index = Mark_Used_Find_Var_Index(key);
    NamedKeyIndex = {!signedText, index};
    if (index >= 0)
        return index;

    if (reportFlag == 1) {
        if (key == "_CPROC_") {
            Report_Error(errorPass, msgOwnText, "Procedures not supported at this location yet");
        } else {
            const bool oneLetter = key.size() == 2 && key[0] == '_';
            Report_Error(errorPass, msgOwnText, "Item ' " + (oneLetter ? key.substr(1) : key) + " ' not found");
        }
    }
    return -1;
}

bool Load_Named_Var(uint8_t reportFlag, int32_t errorPass, const std::string& text)
{
    const int32_t index = Find_Named_Var(reportFlag, errorPass, text);
    if (index == IndirectNamedVar) {
        TOperand& op = CurrentOperand;
        op.TypeCode = tcWord;
        op.BitOrLength = 0;
        op.Area = 0;
        op.Name = text;
        op.AsmText = text;
        op.Kind = ekScalar;
        op.IsSigned = 0;
        op.IsByRef = 0;
        return true;
    }
    return index >= 0 && Load_Var_Entry(index);
}

bool Lookup_Named_Var(uint8_t reportFlag, const std::string& name) { return Load_Named_Var(reportFlag, 3, name); }

uint32_t Number_Text_Value(const std::string& text)
{
    if (!Is_Decimal_Digits(text))
        return Text_To_Value(text);
    uint32_t value = 0;
    for (const char c : text)
        value = value * 10u + static_cast<uint32_t>(c - '0');
    return value;
}

uint32_t Apply_Constant_Prefix(char prefix, const std::string& text)
{
    const uint32_t v = Number_Text_Value(text);
    if (prefix != '-' && prefix != '~')
        return v;
    const bool negate = prefix == '-';
    if (v <= 0xFFu)
        return negate ? (0x100u - v) & 0xFFu : 0xFFu - v;
    if (v <= 0xFFFFu)
        return negate ? 0x10000u - v : 0xFFFFu - v;
    return negate ? ~v + 1u : ~v;
}

// ---- Addresses and register names ------------------------------------------

// The number n of a text "W" + n or "WREG" + n (n from 0 to 15), else -1.
static int32_t Work_Register_Number(const std::string& text, std::string_view prefix)
{
    if (text.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // The number as it is written: 0 to 15, without leading zeros.
    const std::string_view digits = std::string_view(text).substr(prefix.size());
    const auto Is_Digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digits.size() == 1 && Is_Digit(digits[0]))
        return digits[0] - '0';
    if (digits.size() == 2 && digits[0] == '1' && digits[1] >= '0' && digits[1] <= '5')
        return 10 + (digits[1] - '0');
    return -1;
}

int32_t Get_Operand_Address(const std::string& text)
{
    const int32_t reg = Work_Register_Number(text, "W");
    if (reg >= 0)
        return 2 * reg;
    if (!text.empty() && text[0] == '[') {
        const char second = text.size() > 1 ? text[1] : '\0';
        return second == 'W' || second == '-' || second == '+' ? -1 : 0;
    }
    const int32_t index = Find_Var_Index(text);
    return index < 0 ? 0 : VariableTable[static_cast<size_t>(index)].Address;
}

uint32_t Address_Of(const std::string& text) { return static_cast<uint32_t>(Get_Operand_Address(text)); }

bool Is_Far_Address(uint32_t address) { return address >= 0x2000u && address <= 0xFFFFFEu; }

std::string Get_Short_Register_Name(const std::string& name)
{
    int32_t reg = Work_Register_Number(name, "WREG");
    if (reg < 0)
        reg = Work_Register_Number(name, "W");
    return reg < 0 ? std::string() : "W" + std::to_string(reg);
}

// ---- Duplicate checks ------------------------------------------------------

std::string Duplicate_Name_Text(const std::string& key, const std::string& shown)
{
    std::string written = shown;
    const bool oneLetter = written.size() >= 2 && written[0] == '_' && Is_Alpha(static_cast<unsigned char>(written[1])) &&
                           (written.size() == 2 || written[2] == '#');
    if (oneLetter)
        written.erase(0, 1);
    std::string text = "'" + written + "' ";
    const int32_t kind = Get_Var_Kind(key);
    if (kind == ekRegister)
        text += ": the " + DeviceName + " has a register of this name; choose another name";
    else if (Is_Status_Bit_Name(key))
        text += ": the " + DeviceName + " has a status flag of this name; choose another name";
    return text;
}

// Reports the duplicate through the reporter of the pass; the spelling of a
// procedure-local entry is shown without its procedure prefix.
static bool Report_Duplicate_If_Known(int32_t pass, const std::string& name, const std::string& spelling)
{
    if (!Lookup_Named_Var(0, name)) {
        if (!Is_Status_Bit_Name(name) && !Is_Compiler_Frame_Name(name))
            return false;
        Report_Error(pass, msgOwnText, "Duplicate Variable " + Duplicate_Name_Text(name, spelling));
        return true;
    }
    std::string shown = spelling;
    if (CurrentOperand.IsLocal == 1) {
        const size_t start = CurrentProcKey.size() + 1;
        const size_t length = name.size() > start ? name.size() - start : 0;
        shown = start < spelling.size() ? spelling.substr(start, length) : std::string();
    }
    Report_Error(pass, msgOwnText, "Duplicate Variable " + Duplicate_Name_Text(name, shown));
    return true;
}

bool Check_Duplicate_Var(const std::string& name, const std::string& spelling)
{
    if (PassNumber != 1)
        return true;
    return Report_Duplicate_If_Known(1, name, spelling);
}

bool Check_Duplicate_Var_Pass3(const std::string& name, const std::string& spelling)
{
    if (PassNumber == 2)
        return true;
    return Report_Duplicate_If_Known(3, name, spelling);
}

bool Check_Duplicate_Name_Pass3(const std::string& name) { return Check_Duplicate_Var_Pass3(name, name); }
