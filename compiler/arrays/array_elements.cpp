#include "compiler/arrays/array_elements.h"

#include "compiler/arrays/array_operands.h"
#include "compiler/arrays/element_assign.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The conversion of an element loaded into "WREG0" into a double, by the
// array's element type (unsigned, signed).
struct TDoubleConversion {
    void (*Plain)(const std::string&, const std::string&);
    void (*Signed)(const std::string&, const std::string&);
};

constexpr TDoubleConversion Double_Conversions[] = {
    {Convert_Byte_To_Double, Convert_Signed_Byte_To_Double},
    {Convert_Word_To_Double, Convert_Signed_Word_To_Double},
    {Convert_Dword_To_Double, Convert_Signed_Dword_To_Double},
    {Convert_Float_To_Double, Convert_Float_To_Double},
};

// The element's own width as a destination kind (a double destination is
// reached through it).
constexpr TElementOut Own_Width[] = {eoByte, eoWord, eoDword, eoFloat};

// The index kind of IndexOperand.
TElementIndex Index_Kind()
{
    switch (IndexOperand.TypeCode) {
    case tcByte: return eiByte;
    case tcBit: return eiBit;
    case tcIntConst: return eiNum;
    default: return eiWord;
    }
}

// The element of the array named in ItemText, index at the scan position,
// into a destination of a type code.
// An index in a working register that the statement's code before the
// element's read (a routine called, a value staged there) has overwritten
// no longer names the element the program meant: refused, as a register
// operand is.
void Refuse_Lost_Register_Index(std::size_t readFrom)
{
    if (IndexOperand.TypeCode == tcVarIndex) return;   // the compiler's own register
    const std::string reg = Get_Short_Register_Name(IndexOperand.Name);
    if (reg.empty() || StatementFirstLine > readFrom) return;
    if (Register_Lost_Between(StatementFirstLine, readFrom, 1u << std::stoi(reg.substr(1))))
        Report_Register_Overwritten(IndexOperand.Name);
}

void Read_Element(TElementArray array, uint8_t signedFlag, int32_t destinationType, const std::string& destination,
                  uint8_t bit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    const std::string savedItem = ItemText;
    Mangle_Short_Name_In_Place(ItemText);
    const std::string name = ItemText;

    // The look-ahead describes a Float or Double index variable as a computed
    // index without operands to count: no member serves it.
    const bool computed = !Procedure_Call_Index_Ahead() && Peek_Array_Index(0, name).TypeCode == tcVarIndex;
    const bool floatIndex = computed && IndexOperandCount == 0;
    const std::size_t readFrom = AsmLines.size();
    Read_Array_Index(name, computed && !floatIndex ? irCompile : irRead, "WREG12");
    Lookup_Named_Var(0, name);
    Refuse_Lost_Register_Index(readFrom);

    const TElementIndex index = Index_Kind();
    if (floatIndex) {
        Report_Error_Pass3_Text(msgUnsupportedType, savedItem);
    } else {
        TElementLoad load{CurrentOperand.AsmText, IndexOperand.Name, IndexOperand.BitNumber, destination, bit,
                          signedFlag};
        switch (destinationType) {
        case tcByte: Get_Array_Element(array, index, eoByte, load); break;
        case tcWord: Get_Array_Element(array, index, eoWord, load); break;
        case tcDword: Get_Array_Element(array, index, eoDword, load); break;
        case tcBit: Get_Array_Element(array, index, eoBit, load); break;
        case tcFloat: Get_Array_Element(array, index, eoFloat, load); break;
        case tcAccumulator:
            load.Destination = "WREG0";
            Get_Array_Element(array, index, eoByte, load);
            break;
        case tcDouble: {
            load.Destination = "WREG0";
            load.DestinationBit = 0;
            Get_Array_Element(array, index, Own_Width[array], load);
            const TDoubleConversion& c = Double_Conversions[array];
            (Is_Signed_Var(load.Array) ? c.Signed : c.Plain)("WREG0", destination);
            break;
        }
        default: break;
        }
    }
    CurrentOperand.TypeCode = savedType;
    ItemText = savedItem;
}

// The store member's source kind for a source type, by array (no member:
// No_Source).
constexpr TElementSource No_Source = static_cast<TElementSource>(255);

TElementSource Store_Source(TElementArray array, int32_t type)
{
    switch (type) {
    case tcByte: return esByte;
    case tcWord: return array == eaByte ? esByte : esWord;
    case tcDword: return array == eaByte ? esByte : array == eaWord ? esWord : esDword;
    case tcBit: return esBit;
    case tcIntConst: return esNum;
    case tcFloat: return esFloat;
    default: return No_Source;
    }
}

// The instruction text of a working register source ("W2"), or "" for a
// source that is no working register.
std::string Source_Register(const std::string& source)
{
    const uint32_t address = Address_Of(source);
    return address <= 30u && address % 2 == 0 ? "W" + std::to_string(address / 2) : std::string();
}

void Write_Element(TElementArray array, uint8_t signedFlag, int32_t type, const std::string& source, uint8_t bit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    Read_Item();
    const std::string arrayItem = ItemText;   // as the statement names it
    const std::string arrayText = CurrentOperand.AsmText;
    const bool computed = !Procedure_Call_Index_Ahead() && Peek_Array_Index(0, arrayText).TypeCode == tcVarIndex;
    const bool floatIndex = computed && IndexOperandCount == 0;
    // A value that a command holds in a working register waits on the stack
    // while an index expression is compiled, which uses the registers.
    const std::string held = computed && !floatIndex ? Source_Register(source) : std::string();
    const std::string width = type == tcDword || type == tcFloat ? ".d " : ".w ";
    if (!held.empty()) Emit_Instruction("Push" + width + held);
    Read_Array_Index(arrayText, computed && !floatIndex ? irCompile : irRead, "WREG13");
    if (!held.empty()) Emit_Instruction("Pop" + width + held);
    const TElementSource kind = Store_Source(array, type);
    // The byte and word members that load a variable index put the array's
    // base into W1, and the byte members (the word members for a word
    // variable) the index into W2: a value held there is moved into W0,
    // which they keep across the index load.
    std::string value = source;
    const uint32_t valueAddress = Address_Of(source);
    const bool byWordVariable = (IndexOperand.TypeCode == tcWord || IndexOperand.TypeCode == tcDword) &&
                                Address_Of(IndexOperand.Name) > 30u;
    const bool byVariable = IndexOperand.TypeCode == tcByte || IndexOperand.TypeCode == tcBit || byWordVariable;
    const bool lost = valueAddress == 2u || (valueAddress == 4u && (array == eaByte || byWordVariable));
    if (byVariable && lost && ((array == eaByte && kind == esByte) || (array == eaWord && kind == esWord))) {
        Move_Word_To_Word(source, "WREG0");
        value = "WREG0";
    }
    if (floatIndex) {
        Report_Error_Pass3_Text(msgUnsupportedType, arrayItem);
    } else if (kind == esFloat && array == eaWord) {
        Report_Error_Pass3_Text(msgUnsupportedType, arrayItem);
    } else if (kind != No_Source) {
        const TElementIndex indexKind = Index_Kind();
        Store_Command_Element(IndexOperand, value, [&](const TIndexOperand& index) {
            const TElementStore store{value, bit, arrayText, index.Name, index.BitNumber, signedFlag};
            Put_Array_Element(kind, array, indexKind, store);
        });
    }
    CurrentOperand.TypeCode = savedType;
}

}  // namespace

void Write_Byte_Array_Element(int32_t type, const std::string& source, uint8_t bit)
{
    Write_Element(eaByte, 0, type, source, bit);
}
void Write_Word_Array_Element(int32_t type, const std::string& source, uint8_t bit)
{
    Write_Element(eaWord, 0, type, source, bit);
}
void Write_Dword_Array_Element(int32_t type, const std::string& source, uint8_t bit)
{
    Write_Element(eaDword, 0, type, source, bit);
}
void Write_Float_Array_Element(uint8_t isSigned, int32_t type, const std::string& source, uint8_t bit)
{
    Write_Element(eaFloat, isSigned, type, source, bit);
}

void Read_Byte_Array_Element(int32_t type, const std::string& destination, uint8_t bit)
{
    Read_Element(eaByte, 0, type, destination, bit);
}
void Read_Word_Array_Element(int32_t type, const std::string& destination, uint8_t bit)
{
    Read_Element(eaWord, 0, type, destination, bit);
}
void Read_Dword_Array_Element(int32_t type, const std::string& destination, uint8_t bit)
{
    Read_Element(eaDword, 0, type, destination, bit);
}
void Read_Float_Array_Element(uint8_t isSigned, int32_t type, const std::string& destination, uint8_t bit)
{
    Read_Element(eaFloat, isSigned, type, destination, bit);
}

void Read_Array_Element_With_Sign(int32_t arrayType, uint8_t isSigned, char sign, int32_t destinationType,
                                  const std::string& destination, uint8_t bit)
{
    const TValueKind kind = Value_Kind_Of_Type(destinationType);
    // Converted first, a negative element would reach an unsigned
    // destination as 0 and its negation be lost.
    if (arrayType == tcFloatArray && sign == '-' && kind != vkFloat && kind != vkDouble) {
        Read_Float_Array_Element(isSigned, tcFloat, "WREG0", 0);
        // The signed flag converts into a register, which has no sign of
        // its own, as into a signed variable.
        const auto convert = kind == vkByte ? Convert_Float_To_Signed_Byte
                             : kind == vkWord ? Convert_Float_To_Signed_Word
                                              : Convert_Float_To_Signed_Dword;
        if (isSigned == 1 && (kind == vkByte || kind == vkWord || kind == vkDword)) {
            Negate_Float_To_Float("WREG0", "WREG0");
            convert("WREG0", destination);
        } else {
            Run_Sign_Generator(sign, vkFloat, kind, {"WREG0", 0, destination, bit});
        }
        return;
    }
    // An integer element negated into a float or double: converted in W0 and
    // up, then negated there (a zero stays +0.0).
    if (arrayType != tcFloatArray && sign == '-' && (kind == vkFloat || kind == vkDouble)) {
        Read_Array_Element_With_Sign(arrayType, isSigned, ' ', destinationType, "WREG0", 0);
        Negate_Converted_Integer_In_W0(kind, destination);
        return;
    }
    // An integer element complemented into a float or double: read at its
    // own width, then the number its complement is, by the array's sign
    // (~5 is -6), as a complemented variable gives it.
    if (arrayType != tcFloatArray && sign == '~' && (kind == vkFloat || kind == vkDouble)) {
        const TValueKind own = arrayType == tcByteArray ? vkByte : arrayType == tcWordArray ? vkWord : vkDword;
        if (own == vkByte) Read_Byte_Array_Element(tcByte, "WREG0", 0);
        else if (own == vkWord) Read_Word_Array_Element(tcWord, "WREG0", 0);
        else Read_Dword_Array_Element(tcDword, "WREG0", 0);
        Complement_Integer_To_Real(own, kind, isSigned == 1, "WREG0", 0, destination);
        return;
    }
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(destinationType, destination, bit); break;
    case tcWordArray: Read_Word_Array_Element(destinationType, destination, bit); break;
    case tcDwordArray: Read_Dword_Array_Element(destinationType, destination, bit); break;
    default: Read_Float_Array_Element(isSigned, destinationType, destination, bit); break;
    }
    Apply_Sign_In_Place(sign, kind, destination, bit);
}
