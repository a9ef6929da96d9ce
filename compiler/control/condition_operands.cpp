#include "compiler/control/condition_operands.h"

#include <string_view>

#include "compiler/compare/signed_compare_forms.h"
#include "compiler/control/condition_state.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"

namespace {

struct TKindOfType {
    uint32_t TypeCode;
    char Kind;
};

constexpr TKindOfType Kinds_Of_Types[] = {
    {tcByte, 'B'},       {tcByteArray, 'B'},  {tcWord, 'W'},     {tcWordArray, 'W'},  {tcDword, 'D'},
    {tcDwordArray, 'D'}, {tcFloat, 'F'},      {tcFloatArray, 'F'}, {tcDouble, 'X'},   {tcBit, 'T'},
    {tcIntConst, 'C'},   {tcFloatConst, 'C'}, {tcQuotedString, 'Q'}, {tcString, 'Z'}, {tcLabel, 'L'},
};

}  // namespace

char Condition_Kind_Of(uint32_t typeCode)
{
    for (const TKindOfType& row : Kinds_Of_Types)
        if (row.TypeCode == typeCode) return row.Kind;
    return 0;
}

std::string Make_Temp_Var(uint32_t typeCode)
{
    const std::string name = "KRM_VAR" + std::to_string(VarStackDepth);
    Note_Temporary_Write(name);
    const auto type = static_cast<uint8_t>(typeCode == 0 ? static_cast<uint32_t>(tcWord) : typeCode);
    // Declared in the first two passes; later passes note its words for the
    // context, whose record each pass makes anew (a handler that calls this
    // code saves every word of it).
    if (PassNumber > 2) {
        Note_Var_Stack_Var_Use(name, type);
        return name;
    }
    const int32_t depth = VarStackDepth;
    Declare_Var_Stack_Var(type);
    VarStackDepth = depth;
    return name;
}

bool Copy_Operand_With_Own_Sign()
{
    using TMove = void (*)(const std::string&, const std::string&);
    const uint32_t type = CurrentOperand.TypeCode;
    const TMove move = type == tcByte ? Move_Byte_To_Byte : type == tcWord ? Move_Word_To_Word
                                                          : type == tcDword ? Move_Dword_To_Dword : nullptr;
    bool ownSigned = false;
    if (move == nullptr || !Operand_Sign_Differs(CurrentOperand.AsmText, ownSigned)) return false;
    const std::string temp = Make_Temp_Var(type);
    move(CurrentOperand.AsmText, temp);
    Set_Var_Sign(temp, ownSigned ? -1 : HeldUnsignedSign);
    Note_Compared_Temporary_Sign(temp, ownSigned, type);
    ++VarStackDepth;
    CurrentOperand.AsmText = temp;
    return true;
}

bool Function_Value_Is_Unsigned(const std::string& keyword)
{
    static constexpr std::string_view Unsigned_Functions =
        " LOOKUP LOOKUPL LOOKDOWN LOOKDOWNL DCD NCD LEN ISQR ABS ADIN PULSIN COUNTER RCIN POT VARPTR ADDRESSOF"
        " PSV_ADDRESSOF CREAD CREAD8 CREAD16 CREAD32 LREAD LREAD8 LREAD16 LREAD32 EREAD PTR8 PTR16 PTR32 CPTR8"
        " CPTR16 CPTR32 GETBIT GETPIN PIXEL LCDREAD RANDOM INKEY RSIN HRSIN HRSIN1 HRSIN2 HRSIN3 HRSIN4 SHIN"
        " SHIFTIN OREAD BUSIN HBUSIN ";
    return !keyword.empty() && Unsigned_Functions.find(" " + keyword + " ") != std::string_view::npos;
}

void Note_Compared_Temporary_Sign(const std::string& temporary, bool isSigned, uint32_t typeCode)
{
    if (isSigned)
        SignedComparison = 1;
    else if (typeCode == tcByte || typeCode == tcWord || typeCode == tcDword)
        UnsignedTemporaries.push_back(temporary);
}

bool Expression_Holds_Unsigned_Value(char kind)
{
    // A constant above a signed word without a signed operand (Bv + 40000)
    // holds a word without a sign, as a Word variable does.
    if (kind == 'W' && UnsignedWordCounted == 1 && SignedOperandCounted == 0) return true;
    // Nor does one of narrower operands that no subtraction, "-" or "~" takes
    // below 0: a top bit there is a value above a signed word (Bv * Bv2 * 2).
    if (kind == 'W' && SignedOperandCounted == 0 && NegativeStepCounted == 0) return true;
    for (const uint8_t type : CountedOperandTypes) {
        if (type == tcDword || type == tcDwordArray) return kind == 'W' || kind == 'D';
        if ((type == tcWord || type == tcWordArray) && kind == 'W') return true;
    }
    return false;
}

bool Expression_Side_Needs_Dword()
{
    return DwordFlag == 1 || WideConstantFlag == 1 || (SignedOperandCounted == 1 && UnsignedWordCounted == 1);
}

TExpressionOperandType Expression_Operand_Type(uint32_t operandSlot, uint32_t leftType, bool doubleFlag,
                                               bool floatFlag, bool dwordFlag)
{
    if (doubleFlag) return {tcDouble, 'X'};
    if (floatFlag) return {tcFloat, 'F'};
    if (dwordFlag) return {tcDword, 'D'};
    if (operandSlot < 2) return {tcWord, 'W'};
    switch (leftType) {
    // Beside a bit the value is kept as a word: a byte would compare only
    // its low 8 bits with the bit.
    case tcBit: return {tcWord, 'W'};
    case tcByte: return {tcWord, 'W'};
    case tcWord: return {tcDword, 'D'};
    case tcDword: return {tcDword, 'D'};
    case tcFloat: return {tcFloat, 'F'};
    case tcDouble: return {tcDouble, 'X'};
    default: return {tcWord, 'W'};
    }
}
