#include "compiler/arrays/array_elements.h"

#include "compiler/arrays/array_operands.h"
#include "compiler/arrays/element_assign.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/arrays/element_stores.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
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
    Read_Array_Index(name, computed && !floatIndex ? irCompile : irRead, "WREG12");
    Lookup_Named_Var(0, name);

    const TElementIndex index = Index_Kind();
    if (floatIndex) {
        Report_Error_Pass3_Text(msgUnsupportedType, array == eaWord ? CurrentOperand.AsmText : name);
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

void Write_Element(TElementArray array, uint8_t signedFlag, int32_t type, const std::string& source, uint8_t bit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    Read_Item();
    const std::string arrayText = CurrentOperand.AsmText;
    const bool computed = !Procedure_Call_Index_Ahead() && Peek_Array_Index(0, arrayText).TypeCode == tcVarIndex;
    const bool floatIndex = computed && IndexOperandCount == 0;
    Read_Array_Index(arrayText, computed && !floatIndex ? irCompile : irRead, "WREG13");
    const TElementSource kind = Store_Source(array, type);
    if (floatIndex) {
        Report_Error_Pass3_Text(msgUnsupportedType, array == eaFloat ? ItemText : arrayText);
    } else if (kind == esFloat && array == eaWord) {
        Report_Error_Pass3_Text(msgUnsupportedType, arrayText);
    } else if (kind != No_Source) {
        const TElementIndex indexKind = Index_Kind();
        Store_Command_Element(IndexOperand, source, [&](const TIndexOperand& index) {
            const TElementStore store{source, bit, arrayText, index.Name, index.BitNumber, signedFlag};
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
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(destinationType, destination, bit); break;
    case tcWordArray: Read_Word_Array_Element(destinationType, destination, bit); break;
    case tcDwordArray: Read_Dword_Array_Element(destinationType, destination, bit); break;
    default: Read_Float_Array_Element(isSigned, destinationType, destination, bit); break;
    }
    Apply_Sign_In_Place(sign, kind, destination, bit);
}
