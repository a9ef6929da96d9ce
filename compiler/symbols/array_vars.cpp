#include "compiler/symbols/array_vars.h"

#include <array>

#include "compiler/assign/string_literal_counter.h"
#include "compiler/commands/data_table_items.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/system_names.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/text/text_functions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/variables.h"

namespace {

// The entry kinds of one form of declaration (plain or AT).
struct TArrayKinds {
    int32_t Head;
    std::array<int32_t, 3> HeadBytes;   // the head's further byte names
    int32_t Element;
};

// What sets the members of the String and array family apart.
struct TArrayMember {
    const char* TypeWord;           // the unsigned type word
    const char* SignedTypeWord;     // makes every entry signed ("": the type has no signed form)
    const char* TypeWordError;
    uint32_t ElementSize;
    uint8_t HeadType;
    uint8_t ElementType;
    TArrayKinds Plain;
    TArrayKinds At;
    const char* UnevenMessage;      // AT on an odd base; none: allowed
    int32_t ItemType;               // element type of the initial values
    const char* Directive;          // data line of the initial values
    uint32_t ReadsPerElement;       // table reads that copy one element
    const char* ReadInstruction;
};

constexpr TArrayMember StringMember{
    "STRING", "", "", 1, tcString, tcByte, {ekString, {}, ekStringElement},
    {ekStringAt, {}, ekStringElementAt}, nullptr, 0, "", 0, ""};
constexpr TArrayMember ByteArrayMember{
    "BYTE", "SBYTE", "Missing 'Byte' or 'SByte' identifier", 1, tcByteArray, tcByte,
    {ekByteArray, {}, ekByteElement}, {ekByteArrayAt, {}, ekByteElementAt}, nullptr, tcByte, "    .byte ", 1,
    "Tblrdl.b [W0++],[W12++]"};
constexpr TArrayMember WordArrayMember{
    "WORD", "SWORD", "Missing 'Word' or 'SWord' identifier", 2, tcWordArray, tcWord,
    {ekWordArray, {ekWordArrayHigh}, ekWordElement}, {ekWordArrayAt, {ekWordArrayHighAt}, ekWordElementAt},
    "Cannot create a Word Array on an uneven RAM boundary", tcWord, "    .word ", 1, "Tblrdl.w [W0++],[W12++]"};
constexpr TArrayMember DwordArrayMember{
    "DWORD", "SDWORD", "Missing 'Dword' or 'SDword' identifier", 4, tcDwordArray, tcDword,
    {ekDwordArray, {ekDwordArrayByte1, ekDwordArrayByte2, ekDwordArrayByte3}, ekDwordElement},
    {ekDwordArrayAt, {ekDwordArrayByte1At, ekDwordArrayByte2At, ekDwordArrayByte3At}, ekDwordElementAt},
    "Cannot create a Dword Array on an uneven RAM boundary", tcDword, "    .long ", 2, "Tblrdl.w [W0++],[W12++]"};
// A Float array's entries carry no sign, as a Float variable carries none:
// with one, its elements made the expressions, comparisons and Select
// Cases around them signed, and an unsigned integer beside them (a Dword
// above 2147483647, a Byte above 127) was read as a negative number.
constexpr TArrayMember FloatArrayMember{
    "FLOAT", "", "Missing 'Float' identifier", 4, tcFloatArray, tcFloat,
    {ekFloatArray, {ekFloatArrayByte1, ekFloatArrayByte2, ekFloatArrayByte3}, ekFloatElement},
    {ekFloatArrayAt, {ekFloatArrayByte1At, ekFloatArrayByte2At, ekFloatArrayByte3At}, ekFloatElementAt},
    "Cannot create a Float Array on an uneven RAM boundary", tcFloat, "    .long ", 2, "Tblrdl.w [W0++],[W12++]"};

// One declaration being made.
struct TDeclaration {
    const TArrayMember* Member;
    uint8_t IsLocal;
    std::string Name;
    std::string Spelling;
    uint8_t ByRef;
    uint8_t IsSigned;
    uint32_t Count;     // elements (a String's length + 1)
};

std::string Element_Name(const std::string& name, uint32_t i) { return name + "_" + std::to_string(i); }

void Add_Array_Entry(const TDeclaration& d, int32_t area, const std::string& name, int32_t kind, uint8_t type,
                     uint32_t bitOrLength, uint8_t isHead, bool fixed, int32_t address)
{
    CurrentOperand.AsmText = name;
    CurrentOperand.TypeCode = type;
    CurrentOperand.BitOrLength = bitOrLength;
    if (fixed)
        CurrentOperand.Address = address;
    else
        Stage_Placeholder_Address();
    Add_Pass2_Area_Var_Entry(d.IsLocal, area, name, kind, d.IsSigned, isHead, d.ByRef);
}

// Every entry of the declaration in table order: the head, its further byte
// names, then every byte name of every element. With a base address (AT)
// head byte k lies at base + k and byte k of element i at base + s*i + k.
void Make_Array_Entries(const TDeclaration& d, int32_t area, const TArrayKinds& kinds, bool fixed, int32_t base)
{
    const TArrayMember& m = *d.Member;
    Add_Array_Entry(d, area, d.Name, kinds.Head, m.HeadType, d.Count, 1, fixed, base);
    for (uint32_t k = 1; k < m.ElementSize; ++k)
        Add_Array_Entry(d, area, Byte_Name(d.Name, k), kinds.HeadBytes[k - 1], m.HeadType, 0, 0, fixed,
                        Address_Plus(base, k));
    for (uint32_t i = 0; i < d.Count; ++i) {
        const std::string element = Element_Name(d.Name, i);
        const std::string spelling = Element_Name(d.Spelling, i);
        for (uint32_t k = 0; k < m.ElementSize; ++k) {
            Add_Declared_Name(Byte_Name(spelling, k));
            Add_Array_Entry(d, area, Byte_Name(element, k), kinds.Element, m.ElementType, 0, 0, fixed,
                            Address_Plus(base, m.ElementSize * i + k));
        }
    }
}

// Passes 2 to 4 of an AT declaration: every name gets its address again.
void Set_Array_Addresses(const TDeclaration& d, int32_t base)
{
    const uint32_t size = d.Member->ElementSize;
    for (uint32_t k = 0; k < size; ++k)
        Set_Var_Address(Byte_Name(d.Name, k), Address_Plus(base, k));
    for (uint32_t i = 0; i < d.Count; ++i) {
        const std::string element = Element_Name(d.Name, i);
        const std::string spelling = Element_Name(d.Spelling, i);
        for (uint32_t k = 0; k < size; ++k) {
            Add_Declared_Name(Byte_Name(spelling, k));
            Set_Var_Address(Byte_Name(element, k), Address_Plus(base, size * i + k));
        }
    }
}

// Pass 1: true, after the duplicate message, when a name the declaration
// makes besides its head (the head's further byte names, an element name
// NAME_i or its further byte names) already names an entry. Left alone, that
// byte would be the other entry (a constant index reaches it by name) while
// the array's own RAM byte stays where a computed index reaches it.
bool Further_Names_Taken(const TDeclaration& d)
{
    if (PassNumber != 1)
        return false;
    const uint32_t size = d.Member->ElementSize;
    if (Byte_Name_Taken(d.Name, d.Spelling, size))
        return true;
    for (uint32_t i = 0; i < d.Count; ++i) {
        const std::string element = Element_Name(d.Name, i);
        const std::string spelling = Element_Name(d.Spelling, i);
        if (Check_Duplicate_Var(element, spelling) || Byte_Name_Taken(element, spelling, size))
            return true;
    }
    return false;
}

// A compiler system variable's name (TQ0, GEN4 ...) cannot name an array or a
// String: the library's own uses of the name would meet the array, and no
// RAM would be set aside for the system variable. True after the report.
bool Refused_System_Var_Array(const std::string& name)
{
    if (!Is_System_Var_Name(name))
        return false;
    Report_Not_Word_System_Var(name, 1);
    return true;
}

enum class TAttributeResult { GoOn, Done, Refused };

TAttributeResult Dim_Array_At(const TDeclaration& d)
{
    Read_Item();
    const int32_t base = Read_At_Address();
    if (PassNumber == 1) {
        // A name declared before is reported here: left alone, the later
        // passes would move the earlier declaration's names to this address.
        if (!Check_Duplicate_Var(d.Name, d.Spelling) && !Further_Names_Taken(d))
            Make_Array_Entries(d, maNormal, d.Member->At, true, base);
        return TAttributeResult::GoOn;
    }
    Set_Array_Addresses(d, base);
    if (Refuse_At_Outside_Ram(base, d.Member->ElementSize * d.Count))
        return TAttributeResult::GoOn;
    if ((base & 1) != 0 && d.Member->UnevenMessage != nullptr)
        Report_Error(2, msgOwnText, d.Member->UnevenMessage);
    return TAttributeResult::GoOn;
}

TAttributeResult Dim_Array_Plain(const TDeclaration& d, int32_t area)
{
    if (Check_Duplicate_Var(d.Name, d.Spelling) || Further_Names_Taken(d))
        return TAttributeResult::GoOn;
    if (Is_Label(d.Name))
        return TAttributeResult::Refused;
    Make_Array_Entries(d, area, d.Member->Plain, false, 0);
    return TAttributeResult::GoOn;
}

TAttributeResult Dim_Array_In_Area(const TDeclaration& d, bool yRam)
{
    const bool present = yRam ? DeviceInfo.YRamSize != 0 : DeviceInfo.DMA != 0;
    if (!present)
        Report_Error(2, msgOwnText, yRam ? "Device does not contain any YRAM" : "Device does not contain DMA");
    Read_Item();
    if (!present)
        return Dim_Array_Plain(d, maNormal);
    const TAttributeResult result = Dim_Array_Plain(d, yRam ? maYRam : maDmaRam);
    (yRam ? YRamVarsPresent : DmaRamVarsPresent) = true;
    return result;
}

// The attribute word at the scan position (none left after HEAP or FAR:
// plainArea is then the area of the plain form).
TAttributeResult Dispatch_Attribute(const TDeclaration& d, const std::string& word, int32_t plainArea)
{
    if (word == "AT")
        return Dim_Array_At(d);
    if (word == "SHARED") {
        Read_Item();
        if (Lookup_Named_Var(0, d.Name) || Further_Names_Taken(d))
            return TAttributeResult::Done;
        Make_Array_Entries(d, maNormal, d.Member->Plain, false, 0);
        return TAttributeResult::GoOn;
    }
    if (word == "YRAM" || word == "DMA")
        return Dim_Array_In_Area(d, word == "YRAM");
    return Dim_Array_Plain(d, plainArea);
}

} // namespace

void Emit_Table_Copy(uint32_t reads, const char* readInstruction)
{
    const uint32_t limit = DeviceInfo.MaxRepeatCount > 0 ? static_cast<uint32_t>(DeviceInfo.MaxRepeatCount) : 0x3FFFu;
    while (reads > 0) {
        const uint32_t chunk = reads > limit + 1 ? limit + 1 : reads;
        Emit_Instruction("Repeat #" + std::to_string(chunk - 1));
        Emit_Instruction(readInstruction);
        reads -= chunk;
    }
}

namespace {

// The initial values of an array; false after "Too many items".
bool Compile_Array_Initial_Values(const TDeclaration& d)
{
    if (PassNumber < 2 || Next_Char() != '=')
        return true;
    ++Column;
    Next_Char();
    Emit_Statement_Marker();
    TLineList items;
    const int32_t count = Parse_Data_Table(items, 0, d.Member->ItemType, d.IsSigned);
    if (count <= 0)
        return true;
    const auto k = static_cast<uint32_t>(count);
    if (k > d.Count) {
        Report_Error(2, msgOwnText, "Too many items for the size of the Array");
        return false;
    }
    const std::string label = "arr__lb" + std::to_string(StringLiteralCounter);
    ++StringLiteralCounter;
    if (PassNumber == 2) {
        ArrayDataLines.push_back(label + ":");
        for (size_t first = 0; first < items.size(); first += 12) {
            std::string line = d.Member->Directive;
            for (size_t i = first; i < items.size() && i < first + 12; ++i)
                line += (i == first ? "" : ",") + items[i];
            ArrayDataLines.push_back(line);
        }
    }
    Emit_Instruction("Mov.w #" + d.Name + ",W12");
    Emit_Instruction("Mov.w #tbloffset(" + label + "),W0");
    Emit_Table_Copy(k * d.Member->ReadsPerElement, d.Member->ReadInstruction);
    return true;
}

// The length in brackets; false (with DimArrayLength 1 where the length
// itself is refused) when the declaration cannot go on.
bool Read_Array_Length(const std::string& spelling, uint32_t elementSize, uint32_t& count)
{
    if (!Read_Dim_Length_Value(count))
        return false;
    // A count taken from a negative or huge constant would make billions of
    // entries; no data space holds more than 64K bytes.
    const uint32_t maximum = MaxDimElements / elementSize;
    if (count > maximum) {
        Report_Error(1, msgOwnText, "Too many elements in Array '" + spelling + "' declaration. Maximum value is " +
                               std::to_string(maximum));
        DimArrayLength = 1;
        return false;
    }
    // No elements at all: every access would reach the bytes behind.
    if (count == 0) {
        Report_Error(1, msgOwnText, "Too few elements in Array '" + spelling + "' declaration. Minimum value is 1");
        DimArrayLength = 1;
        return false;
    }
    DimArrayLength = static_cast<int32_t>(count);
    return true;
}

bool Dim_Array_Var(const TArrayMember& m, uint8_t isLocal, const std::string& name, const std::string& spelling,
                   uint8_t byRef)
{
    TDeclaration d{&m, isLocal, name, spelling, byRef, 0, 0};
    if (Refused_System_Var_Array(name))
        return false;
    if (!Read_Array_Length(spelling, m.ElementSize, d.Count))
        return false;
    if (Next_Char() != ']') {
        Report_Error(1, msgClosingBracketMissing, "");
        return false;
    }
    ++Column;
    Read_Word();
    if (ItemText != "AS") {
        Report_Error(1, msgOwnText, "Missing 'As' keyword");
        return false;
    }
    Read_Word();
    const bool signedWord = *m.SignedTypeWord != '\0' && ItemText == m.SignedTypeWord;
    if (ItemText != m.TypeWord && !signedWord) {
        Report_Error(1, msgOwnText, m.TypeWordError);
        return false;
    }
    d.IsSigned = signedWord ? 1 : 0;
    for (uint32_t k = 0; k < m.ElementSize; ++k)
        Add_Declared_Name(Byte_Name(spelling, k));
    Peek_Item();
    std::string word = ItemText;
    int32_t area = maNormal;
    if (word == "SYSTEM" || word == "NO_LIST") {
        Read_Item();
        Report_Error(2, msgUnsupportedExtension, "");
        return false;
    }
    if (word == "HEAP" || word == "FAR") {
        Read_Item();
        if (word == "FAR")
            area = maFar;
        word.clear();
    }
    const TAttributeResult result = Dispatch_Attribute(d, word, area);
    if (result == TAttributeResult::Refused)
        return false;
    if (result == TAttributeResult::Done)
        return true;
    return Compile_Array_Initial_Values(d);
}

} // namespace

bool Dim_String_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef)
{
    TDeclaration d{&StringMember, isLocal, name, spelling, byRef, 0, 0};
    if (Refused_System_Var_Array(name))
        return false;
    const char c = Next_Char();
    if (c == '=') {
        ++Column;
        Peek_Item();
        Lookup_Operand(0, ItemText);
        if (CurrentOperand.TypeCode != tcQuotedString) {
            Report_Error(1, msgOwnText, "Missing Asterisk after String declaration");
            return false;
        }
        Read_Dotted_Item();
        d.Count = static_cast<uint32_t>(QuotedStringLength) + 1;
    } else if (c == '*') {
        ++Column;
        // A single number wider than 32 bits is too long (its value would
        // wrap to a small length).
        const bool single = Count_Operands() == 1;
        Peek_Item();
        if (single) Report_Malformed_Number(1, ItemText);
        const bool tooWide = single && Integer_Text_Exceeds_32_Bits(ItemText);
        auto length = static_cast<uint32_t>(Evaluate_Constant_Expression());
        --Column;
        if (tooWide)
            length = UINT32_MAX;
        if (length > 32767) {
            Report_Error(1, msgOwnText, "Too many elements in String '" + spelling + "' declaration. Maximum value is 32767");
            length = 10;
        } else if (length == 0) {
            Report_Error(1, msgOwnText, "Too few elements in String '" + spelling + "' declaration. Minimum value is 1");
            length = 10;
        }
        d.Count = length + 1;
        DimArrayLength = static_cast<int32_t>(d.Count);
    } else {
        Report_Error(1, msgOwnText, "Missing Asterisk after String declaration");
        return false;
    }
    Add_Declared_Name(spelling);
    Peek_Item();
    std::string word = ItemText;
    if (word == "SYSTEM" || word == "NO_LIST") {
        Read_Item();
        Report_Error(2, msgUnsupportedExtension, "");
        return false;
    }
    if (word == "HEAP") {
        Read_Item();
        word.clear();
    }
    const TAttributeResult result = Dispatch_Attribute(d, word, maNormal);
    if (result == TAttributeResult::Refused)
        return false;
    if (result == TAttributeResult::Done)
        return true;
    if (noInitialValue == 0)
        Compile_Dim_Initial_Value(name);
    return true;
}

bool Dim_Byte_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                        uint8_t byRef)
{
    (void)ignored;
    return Dim_Array_Var(ByteArrayMember, isLocal, name, spelling, byRef);
}

bool Dim_Word_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                        uint8_t byRef)
{
    (void)ignored;
    return Dim_Array_Var(WordArrayMember, isLocal, name, spelling, byRef);
}

bool Dim_Dword_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                         uint8_t byRef)
{
    (void)ignored;
    return Dim_Array_Var(DwordArrayMember, isLocal, name, spelling, byRef);
}

bool Dim_Float_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                         uint8_t byRef)
{
    (void)ignored;
    return Dim_Array_Var(FloatArrayMember, isLocal, name, spelling, byRef);
}

bool Dim_Double_Array_Var(uint8_t, const std::string&, const std::string&, uint8_t, uint8_t)
{
    Report_Error(3, msgOwnText, "Double arrays not implemented yet");
    return false;
}

bool Dim_String_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    return Dim_String_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Byte_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Byte_Array_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Word_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Word_Array_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Dword_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Dword_Array_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Float_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Float_Array_Var(isLocal, name, spelling, 0, 0);
}

void Dim_Double_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling)
{
    Dim_Double_Array_Var(isLocal, name, spelling, 0, 0);
}
