#include "compiler/symbols/var_sections.h"

#include <initializer_list>

#include "compiler/text/globals.h"
#include "compiler/library/library_lines.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

namespace {

// At least four upper-case hexadecimal digits.
std::string Hex_Address(int32_t address)
{
    static const char* const HexDigits = "0123456789ABCDEF";
    auto value = static_cast<uint32_t>(address);
    std::string text;
    do {
        text.insert(text.begin(), HexDigits[value & 0xFu]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

std::string Dec(uint32_t value) { return std::to_string(value); }

void Write_Section_Line(const char* className, int32_t address)
{
    const std::string hex = Hex_Address(address);
    Emit_Library_Line(std::string("  .section .") + className + "_0x" + hex + ",address(0x" + hex + "),bss");
}

// ".set name, 0xADDR" for the entry at the index.
void Write_Set_Line(size_t index)
{
    const SymbolTable& entry = VariableTable[index];
    Emit_Library_Line(".set " + entry.Name + ", 0x" + Hex_Address(entry.Address));
}

// Set lines of the count entries after the index; the index of the last.
size_t Write_Following_Set_Lines(size_t index, uint32_t count)
{
    for (uint32_t k = 1; k <= count && index + 1 < VariableTable.size(); ++k)
        Write_Set_Line(++index);
    return index;
}

// One size class of one area.
struct TSectionClass {
    const char* ClassName;
    std::initializer_list<int32_t> Kinds;
    std::initializer_list<int32_t> Types;   // empty: any type
    uint32_t ElementSize;                   // scalars: their size; arrays: bytes per element
    bool IsArray;                           // size and set lines follow the element count
    uint32_t HeadBytes;                     // further byte names of an array's head
    bool AlignHeads;                        // byte arrays and strings: every head after the first
};

const std::initializer_list<TSectionClass>& Section_Classes()
{
    static const std::initializer_list<TSectionClass> Classes = {
        {"user16", {ekScalar}, {tcWord}, 2, false, 0, false},
        {"user32", {ekScalar}, {tcDword, tcFloat}, 4, false, 0, false},
        {"user64", {ekScalar}, {tcQword}, 8, false, 0, false},
        {"user64", {ekScalar}, {tcDouble}, 8, false, 0, false},
        {"user8", {ekScalar}, {tcByte}, 1, false, 0, false},
        {"user16a", {ekWordArray}, {}, 2, true, 1, false},
        {"user32a", {ekDwordArray, ekFloatArray}, {}, 4, true, 3, false},
        {"user8a", {ekByteArray}, {}, 1, true, 0, true},
        {"users", {ekString}, {}, 1, true, 0, true},
    };
    return Classes;
}

// A class's variables follow one another in its section; one that the
// arrangement placed further on (behind the stack) opens a section of its own
// at its address.
void Write_Class(const TSectionClass& sectionClass, int32_t area)
{
    bool opened = false;
    uint32_t next = 0;   // where the section's next variable lies
    for (size_t i = 0; i < VariableTable.size(); ++i) {
        const SymbolTable& entry = VariableTable[i];
        if (entry.Used != 1 || entry.Area != area || !Is_In(entry.Kind, sectionClass.Kinds))
            continue;
        if (sectionClass.Types.size() > 0 && !Is_In(entry.TypeCode, sectionClass.Types))
            continue;
        const auto address = static_cast<uint32_t>(entry.Address);
        if (sectionClass.AlignHeads)
            next += next & 1u;
        if (!opened || address != next)
            Write_Section_Line(sectionClass.ClassName, entry.Address);
        else if (sectionClass.AlignHeads)
            Emit_Library_Line("  .align 2");
        opened = true;
        const std::string name = entry.Name;
        const uint32_t count = sectionClass.IsArray ? entry.BitOrLength : 1;
        const uint32_t size = sectionClass.ElementSize * count;
        next = address + size;
        Write_Var_Debug_Directives(name, size);
        const uint32_t following = sectionClass.IsArray ? sectionClass.HeadBytes + size : size - 1;
        i = Write_Following_Set_Lines(i, following);
    }
}

// The number of set lines an alias writes by its type (itself included).
uint32_t Alias_Set_Lines(int32_t type)
{
    switch (type) {
    case tcBit:
    case tcByte: return 1;
    case tcWord: return 2;
    case tcDword:
    case tcFloat: return 4;
    case tcDouble:
    case tcQword: return 8;
    default: return 0;
    }
}

bool Is_At_Kind(int32_t kind)
{
    return kind == ekScalarAt || (kind >= ekByteArrayAt && kind <= ekDwordElementAt) ||
           (kind >= ekFloatArrayAt && kind <= ekFloatElementAt);
}

} // namespace

void Write_Var_Debug_Directives(const std::string& name, uint32_t size)
{
    Emit_Library_Line(".global " + name);
    Emit_Library_Line(name + ": .space " + Dec(size));
    Emit_Library_Line(".def " + name);
    Emit_Library_Line("  .val " + name);
    Lookup_Operand(0, name);
    const uint32_t n = CurrentOperand.BitOrLength;
    struct TDebugType {
        int32_t Type;
        const char* TypeLine;
        uint32_t ElementSize;   // arrays: bytes per element; 0: a scalar of Size bytes
        uint32_t Size;
    };
    static const TDebugType DebugTypes[] = {
        {tcByteArray, "  .type 074", 1, 0}, {tcWordArray, "  .type 075", 2, 0}, {tcDwordArray, "  .type 065", 4, 0},
        {tcFloatArray, "  .type 06", 4, 0}, {tcString, "  .type 062", 1, 0},  {tcByte, "  .type 014", 0, 1},
        {tcWord, "  .type 016", 0, 2},      {tcDword, "  .type 05", 0, 4},    {tcQword, "  .type 05", 0, 8},
        {tcFloat, "  .type 06", 0, 4},      {tcDouble, "  .type 07", 0, 8},
    };
    for (const TDebugType& debug : DebugTypes) {
        if (debug.Type != CurrentOperand.TypeCode)
            continue;
        Emit_Library_Line("  .scl 2");
        if (debug.ElementSize > 0) {
            Emit_Library_Line("  .dim " + Dec(n));
            Emit_Library_Line("  .size " + Dec(debug.ElementSize * n));
        } else {
            Emit_Library_Line("  .size " + Dec(debug.Size));
        }
        Emit_Library_Line(debug.TypeLine);
        break;
    }
    Emit_Library_Line(".endef");
}

void Write_Var_Sections()
{
    // System variables: one block of words.
    bool opened = false;
    for (const size_t i : System_Word_Order()) {
        const SymbolTable& entry = VariableTable[i];
        if (entry.Area != maNormal || entry.TypeCode != tcWord)
            continue;
        if (!opened)
            Write_Section_Line("sys16", entry.Address);
        opened = true;
        Write_Var_Debug_Directives(entry.Name, 2);
        Write_Following_Set_Lines(i, 1);
    }
    // The size classes of each area; FAR variables lie in general RAM after
    // the others and are declared like them.
    for (const int32_t area : {maNormal, maYRam, maDmaRam, maFar})
        for (const TSectionClass& sectionClass : Section_Classes())
            Write_Class(sectionClass, area);
    // Variables placed with AT.
    for (size_t i = 0; i < VariableTable.size(); ++i)
        if (Is_At_Kind(VariableTable[i].Kind))
            Write_Set_Line(i);
    // Whole aliases of Strings and Byte arrays.
    for (size_t i = 0; i < VariableTable.size(); ++i)
        if (VariableTable[i].Kind >= ekStringAlias && VariableTable[i].Kind <= ekByteArrayAliasElement)
            Write_Set_Line(i);
    // Aliases.
    for (size_t i = 0; i < VariableTable.size(); ++i) {
        if (VariableTable[i].Kind != ekAlias)
            continue;
        const uint32_t lines = Alias_Set_Lines(VariableTable[i].TypeCode);
        if (lines == 0)
            continue;
        Write_Set_Line(i);
        i = Write_Following_Set_Lines(i, lines - 1);
    }
    // Constants, with their 32-bit pattern as an unsigned number.
    for (const SymbolTable& entry : VariableTable)
        if (entry.Kind == ekConstant && entry.Name != "XTAL")
            Emit_Library_Line(".set " + entry.Name + ", " + Dec(static_cast<uint32_t>(entry.Address)));
}

void Write_Var_Sections(TLineList& scratch)
{
    (void)scratch;
    Write_Var_Sections();
}
