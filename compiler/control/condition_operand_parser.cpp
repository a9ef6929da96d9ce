// The operand parser of a comparison and the built-in functions as operands.
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/user_macros.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/control/table_functions.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/arrays/array_elements.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/unbuilt_statements.h"

#include <string_view>

namespace {

using TUnary = void (*)(const std::string&, const std::string&);

// A single operand with a "-" or "~" before it is computed into a temporary
// of the operand's own kind; arrays read their element into one first.
struct TSignedOperand {
    uint32_t TypeCode;
    uint32_t TempType;
    TUnary Negate;
    TUnary Complement;
};

constexpr TSignedOperand SignedOperands[] = {
    {tcByte, 0, Negate_Byte_To_Byte, Complement_Byte_To_Byte},
    {tcWord, 1, Negate_Word_To_Word, Complement_Word_To_Word},
    {tcDword, 4, Negate_Dword_To_Dword, Complement_Dword_To_Dword},
    {tcFloat, 4, Negate_Float_To_Float, Complement_Float_To_Float},
    {tcDouble, 27, Negate_Double_To_Double, Complement_Double_To_Double},
};

struct TArrayOperand {
    uint32_t TypeCode;
    uint32_t TempType;
    uint32_t ElementType;   // the type of the element in the temporary
};

constexpr TArrayOperand ArrayOperands[] = {
    {tcByteArray, 0, tcByte},
    {tcWordArray, 1, tcWord},
    {tcDwordArray, 4, tcDword},
    {tcFloatArray, 22, tcFloat},
};

// The temporary of a signed integer operand: a dword.
constexpr uint32_t SignedIntegerTempType = tcDword;

bool Is_Integer_Kind(char kind)
{
    return kind == 'B' || kind == 'W' || kind == 'D';
}

const TSignedOperand* Signed_Row(uint32_t typeCode)
{
    for (const TSignedOperand& row : SignedOperands)
        if (row.TypeCode == typeCode) return &row;
    return nullptr;
}

void Store_Kind(char kind)
{
    if (kind != 0) ConditionOperandKind[ConditionOperandSlot] = std::string(1, kind);
}

// The operand text at the slot, the slot moved on.
void Store_Operand(const std::string& text)
{
    ConditionOperandText[ConditionOperandSlot] = text;
    ++ConditionOperandSlot;
}

void Read_Array_Element(const TArrayOperand& row, char sign)
{
    // An element of an array declared without a sign compares by its
    // declared value beside a signed operand.
    const bool unsignedElement = CurrentOperand.IsSigned == 0 && sign != '-' && sign != '~' && row.ElementType != tcFloat;
    Read_Word();
    const std::string temp = Make_Temp_Var(row.TempType);
    if (unsignedElement) UnsignedTemporaries.push_back(temp);
    switch (row.TypeCode) {
    case tcByteArray: Read_Byte_Array_Element(0, temp, 0); break;
    case tcWordArray: Read_Word_Array_Element(1, temp, 0); break;
    case tcDwordArray: Read_Dword_Array_Element(4, temp, 0); break;
    default: Read_Float_Array_Element(1, 22, temp, 0); break;
    }
    const TSignedOperand* unary = Signed_Row(row.ElementType);
    if (sign == '-') unary->Negate(temp, temp);
    if (sign == '~') unary->Complement(temp, temp);
    CurrentOperand.TypeCode = static_cast<uint8_t>(row.ElementType);
    ConditionToken = temp;
    Next_Condition_Char();
    ++VarStackDepth;
    Store_Kind(Condition_Kind_Of(row.ElementType));
    Store_Operand(temp);
    Read_Condition_Token();
}

// An integer element with "-" or "~": read, signed, into a signed dword
// temporary, the number the same operand gives a wide signed variable
// (-Ab[1] of 200 is -200, not the byte 56).
void Read_Signed_Integer_Element(const TArrayOperand& row, char sign)
{
    Read_Word();
    const std::string temp = Make_Temp_Var(SignedIntegerTempType);
    Read_Array_Element_With_Sign(static_cast<int32_t>(row.TypeCode), 1, sign, tcDword, temp, 0);
    SignedComparison = 1;
    CurrentOperand.TypeCode = tcDword;
    ConditionOperandType = tcDword;
    ConditionToken = temp;
    Next_Condition_Char();
    ++VarStackDepth;
    Store_Kind('D');
    Store_Operand(temp);
    Read_Condition_Token();
}

// A variable, register or constant, read again with the statement scanner.
void Read_Single_Operand(char sign, bool procedureResult)
{
    if (!procedureResult) {
        Read_Dotted_Item();
        if (ItemText.empty()) ItemText = "WREG0";
        const std::string item = ItemText;
        const uint32_t saved = Column;
        Lookup_Operand(1, item);
        Column = saved;
        if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
        ConditionToken = item;
    }
    const uint32_t type = CurrentOperand.TypeCode;
    if (!procedureResult && Copy_Operand_With_Own_Sign()) ConditionToken = CurrentOperand.AsmText;
    const std::string source = CurrentOperand.AsmText;
    const uint32_t bit = CurrentOperand.BitOrLength;
    char kind = Condition_Kind_Of(type);
    const bool hasSign = sign == '-' || sign == '~';
    if (kind == 0 || (hasSign && (kind == 'Q' || kind == 'Z' || kind == 'L'))) {
        Report_Error_Pass3_Text(msgUnsupportedType, ConditionToken);
    } else if (hasSign && kind == 'C') {
        if (sign == '~') Report_Error_Pass3_Text(msgOwnText, "Cannot complement a floating point constant");
        ConstantMinus[ConditionOperandSlot] = sign == '-';
    } else if (hasSign && kind == 'T') {
        const std::string temp = Make_Temp_Var(0);
        const uint8_t b = static_cast<uint8_t>(bit & 0xFFu);
        if (sign == '-') Negate_Bit_To_Bit(source, b, temp, b);
        else Complement_Bit_To_Bit(source, b, temp, b);
        ConditionToken = temp + "." + std::to_string(b);
        ++VarStackDepth;
    } else if (hasSign && Signed_Row(type) == nullptr) {
        Report_Error_Pass3_Text(msgUnsupportedType, ConditionToken);
    } else if (hasSign && Is_Integer_Kind(kind)) {
        // The number the operand with its sign gives a wide signed variable
        // (-Bv of 200 is -200, ~Bv -201), compared as signed.
        const std::string temp = Make_Temp_Var(SignedIntegerTempType);
        Run_Sign_Generator(sign, Value_Kind_Of_Type(static_cast<int32_t>(type)), vkDword, {source, 0, temp, 0});
        SignedComparison = 1;
        CurrentOperand.TypeCode = tcDword;
        ConditionOperandType = tcDword;
        ConditionToken = temp;
        ++VarStackDepth;
        kind = 'D';
    } else if (hasSign) {
        const TSignedOperand* row = Signed_Row(type);
        const std::string temp = Make_Temp_Var(row->TempType);
        if (sign == '-') row->Negate(source, temp);
        else row->Complement(source, temp);
        ConditionToken = temp;
        ++VarStackDepth;
    }
    Store_Kind(kind);
    Store_Operand(ConditionToken);
    Next_Condition_Char();
    Read_Condition_Token();
}

// Operands of more than one term: folded when constant, else computed into
// a temporary one size above a left operand that is not a dword, float or
// double.
void Read_Expression_Operand()
{
    if (IntegerConstantExpressionFlag == 1) {
        // A minus that the token reader took as this operand's sign.
        const bool minusFirst = Next_Char() == '-';
        const int64_t v = Evaluate_Constant_Number();
        Column = static_cast<uint32_t>(ExpressionEndColumn);
        Store_Kind('C');
        CurrentOperand.TypeCode = tcIntConst;
        // A negative value compares as the same number written with a
        // minus (its text alone would be read as a sized negation: -2 as
        // 254); the sign is that of the value.
        ConstantMinus[ConditionOperandSlot] = v < 0;
        if (v < 0)
            OperandSignChar = '-';
        else if (minusFirst)
            OperandSignChar = ' ';
        ItemText = ConditionToken = std::to_string(v < 0 ? -v : v);
    } else if (FloatConstantExpressionFlag == 1) {
        // Folded as the assignment folds it, and then compared as the one
        // literal of its value is: its magnitude with the minus of a
        // negative value (-2.25 + 100.0 is 97.75, 1.0 - 3.0 is -2).
        const bool minusFirst = Next_Char() == '-';
        const long double x = Evaluate_Float_Constant_Expression();
        Column = static_cast<uint32_t>(ExpressionEndColumn);
        Store_Kind('C');
        CurrentOperand.TypeCode = tcFloatConst;
        ConstantMinus[ConditionOperandSlot] = x < 0;
        if (x < 0)
            OperandSignChar = '-';
        else if (minusFirst)
            OperandSignChar = ' ';
        ConditionToken = Format_Float_Value(x < 0 ? -x : x, 17);
    } else {
        TExpressionOperandType t = Expression_Operand_Type(
            ConditionOperandSlot, static_cast<uint32_t>(ConditionOperandType), DoubleFlag == 1, FloatFlag == 1,
            Expression_Side_Needs_Dword());
        // An integer expression that starts with "-" or "~" (-(V), ~W + 1)
        // compares as the number a wide signed variable takes from it, as
        // a single operand with the sign does.
        const bool signedStart = Is_Integer_Kind(t.Kind) && (Next_Char() == '-' || Next_Char() == '~');
        // The minus that starts the expression is computed with it: the
        // token reader's sign for a constant does not stand for this side
        // (a left constant's own minus comes back after the right side).
        if (Next_Char() == '-') OperandSignChar = ' ';
        if (signedStart) {
            t = {tcDword, 'D'};
            SignedComparison = 1;
        }
        const bool unsignedValue = !signedStart && Expression_Holds_Unsigned_Value(t.Kind);
        const std::string temp = Declare_Var_Stack_Var(static_cast<uint8_t>(t.TypeCode));
        Compile_Expression(static_cast<int32_t>(t.TypeCode), temp, 0);
        if (SignedOperationFlag == 1)
            SignedComparison = 1;
        else if (unsignedValue)
            UnsignedTemporaries.push_back(temp);
        CurrentOperand.TypeCode = static_cast<uint8_t>(t.TypeCode);
        // An expression on its right is computed as beside a variable of this type (a float or double
        // result is not cut to a dword).
        ConditionOperandType = static_cast<int32_t>(t.TypeCode);
        Store_Kind(t.Kind);
        ConditionToken = temp;
        ++VarStackDepth;
    }
    Store_Operand(ConditionToken);
    Next_Condition_Char();
    Read_Condition_Token();
}

// True for a built-in function whose value a comparison takes (SizeOf and
// the string functions excepted).
bool Condition_Function_Has_Value(const std::string& keyword);

}  // namespace

void Parse_Condition_Operand(const std::string&)
{
    if (QuotedOperandFlag == 1 && QuotedStringLength > 1) {
        // A literal read with its quotes is text, whatever it looks like.
        CurrentOperand.AsmText = ConditionToken;
        CurrentOperand.BitOrLength = QuotedStringLength;
        CurrentOperand.TypeCode = tcQuotedString;
        CurrentOperand.IsSigned = 0;
    } else if (ConditionToken.empty()) {
        CurrentOperand.TypeCode = tcWord;
    } else if (ConditionToken == "(") {
        // A side that starts with a bracket is an expression, signed by what
        // its own compile reads: the operand that the counter looked up last
        // (Qv in "(W + W2) + Isqr(Qv)") is no operand of its own.
        CurrentOperand = TOperand{};
        CurrentOperand.TypeCode = tcWord;
    } else {
        Lookup_Quietly(ConditionToken);
        if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
        if (CurrentOperand.TypeCode == tcString && ConditionChar == '[') CurrentOperand.TypeCode = tcByteArray;
    }
    const bool quoted = CurrentOperand.TypeCode == tcQuotedString || QuotedOperandFlag == 1;
    bool procedureResult = false;
    if (!quoted && Is_Macro_Name(0, ConditionToken)) {
        // The macro leaves its result in a temporary of its return type,
        // which is the whole operand.
        const std::string name = ConditionToken;
        const uint8_t type = CurrentMacroReturnType;
        const bool isSigned = CurrentMacroReturnSigned == 1;
        Read_Item();
        const std::string temp = Make_Temp_Var(type);
        Compile_Macro_Call(1, name, type, temp, 0);
        Note_Compared_Temporary_Sign(temp, isSigned, type);
        ConditionToken = temp;
        ++VarStackDepth;
        Next_Condition_Char();
        Store_Kind(type == tcDword    ? 'D'
                   : type == tcWord   ? 'W'
                   : type == tcFloat  ? 'F'
                   : type == tcDouble ? 'X'
                   : type == tcString ? 'Z'
                   : type == tcQuotedString ? 'Q'
                                            : 'B');
        Store_Operand(ConditionToken);
        Read_Condition_Token();
        if (ConditionOperandSlot > 2) ConditionOperandType = tcWord;
        return;
    }
    if (ConditionToken == "_CPROC_" && OperandTermCount > 1) {
        // A call that further terms follow (Fw(W) + 1): the whole operand
        // is an expression, computed into a temporary.
        Read_Expression_Operand();
        if (ConditionOperandSlot > 2) ConditionOperandType = tcWord;
        return;
    }
    if (ConditionToken == "_CPROC_") {
        if (!Compile_Procedure_Result_Call(1)) return;
        ConditionToken = CurrentOperand.AsmText;
        if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
        procedureResult = true;
    }
    // The target's register names are keywords too, and operands here.
    const bool keyword = !procedureResult && !quoted && Lookup_Keyword(ConditionToken) >= 0 && TokenKind != tkAsmName;
    if (keyword && (TokenKind == tkCommand || TokenKind == tkFunction) && OperandTermCount > 1 &&
        Condition_Function_Has_Value(ConditionToken)) {
        // A function that further terms follow (Abs(W) + 5): the whole
        // operand is an expression.
        Read_Expression_Operand();
    } else if (keyword) {
        if (TokenKind == tkCommand || TokenKind == tkFunction) {
            Compile_Condition_Function_Operand();
        } else {
            Report_Condition_Error(ConditionToken + " Keyword cannot be used at this position", ConditionFileName,
                                   ConditionLineNumber);
            Store_Operand(ConditionToken);
        }
        Read_Condition_Token();
    } else if (procedureResult) {
        ConditionOperandType = CurrentOperand.TypeCode;
        Read_Single_Operand(' ', true);
    } else if (OperandTermCount > 1) {
        Read_Expression_Operand();
    } else {
        const char sign = Skip_Unary_Sign();
        if (sign == '-' || sign == '~') {
            // The scanner read the sign (with what follows, as a number)
            // as the token: the operand after the sign decides its form.
            Peek_Item();
            Lookup_Quietly(ItemText);
            if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
        }
        ConditionOperandType = CurrentOperand.TypeCode;
        bool array = false;
        for (const TArrayOperand& row : ArrayOperands)
            if (row.TypeCode == CurrentOperand.TypeCode) {
                // An expression beside it is computed as beside a variable of the element's type.
                ConditionOperandType = static_cast<int32_t>(row.ElementType);
                if ((sign == '-' || sign == '~') && row.ElementType != tcFloat) Read_Signed_Integer_Element(row, sign);
                else Read_Array_Element(row, sign);
                array = true;
                break;
            }
        if (!array) Read_Single_Operand(sign, false);
    }
    if (ConditionOperandSlot > 2) ConditionOperandType = tcWord;
}

namespace {

// The built-in functions that a comparison takes, by the size of their
// result: the temporary's type, the kind letter and the type in which the
// function is compiled. LookDown's position is compared as a word, as
// LookDownL's: a table holds up to 1024 entries, and a search that finds
// nothing gives 65535.
struct TFunctionSize {
    uint32_t TempType;
    char Kind;
    uint32_t TypeCode;
    int32_t DestinationType;
    std::string_view Names;   // blank-separated, each between blanks
};

constexpr TFunctionSize FunctionSizes[] = {
    {0, 'B', tcByte, 0,
     " INKEY MOUSE_IN KEYBOARD_IN IRIN RC5IN SONYIN PTR8 CPTR8 RSIN HRSIN HRSIN1 HRSIN2 HRSIN3 HRSIN4 INRESERVE1"
     " INRESERVE2 INRESERVE3 INRESERVE4 SHIN SHIFTIN OREAD STRCMP ICOS ISIN EREAD CREAD8 LREAD8 LOOKUP"
     " BUSIN I2CIN I2CREAD HBUSIN POT GETBIT GETPIN "},
    {1, 'W', tcWord, 1,
     " PTR16 CPTR16 RANDOM LEN NCD ISQR DIV32 DIG CREAD16 LREAD16 LOOKUPL LCDREAD LOOKDOWN LOOKDOWNL ADIN"
     " TOUCH_ACTIVE TOUCH_READ TOUCH_HOTSPOT TOUCH_HOTSPOTTABLE PIXEL PULSIN COUNTER RCIN VARPTR ADDRESSOF"
     " PSV_ADDRESSOF "},
    // DCD's power of two reaches 2^31: compared as the dword it is.
    {4, 'D', tcDword, 4, " PTR32 PTR64 CPTR32 CPTR64 VAL CREAD32 LREAD32 DCD "},
    {22, 'F', tcFloat, 22,
     " SIN COS TAN LOG LOG10 ATAN ATAN2 ASIN ACOS EXP POW FLOOR CEIL FROUND FNEAREST FABS SQR MODF CREADF LREADF "},
    {27, 'X', tcDouble, 27,
     " DSIN DCOS DTAN DLOG DLOG10 DATAN DATAN2 DASIN DACOS DEXP DPOW DFLOOR DCEIL DROUND DNEAREST DABS DSQR MODD"
     " CREAD64 LREAD64 "},
};

// CREAD and LREAD read at the width of their destination: compared, at the
// width of the items of the table whose label begins the address, and as a
// word at any other address.
constexpr std::string_view CodeReads = " CREAD LREAD ";

TFunctionSize Code_Read_Size()
{
    const uint32_t start = Column;
    Read_Item();
    const int32_t items = Code_Read_Item_Type();
    Column = start;
    const uint32_t type = items < 0 ? uint32_t{tcWord} : static_cast<uint32_t>(items);
    return {type, Condition_Kind_Of(type), type, static_cast<int32_t>(type), CodeReads};
}

// ABS is compared at the width of its argument's kind: a float, double or
// dword argument (or an expression that holds one) keeps its value, which a
// word would cut (If Abs(F) = 2.75, If Abs(D) = 70000); any other as a word.
constexpr std::string_view AbsoluteValues = " ABS ";

// The kind of the single operand at the scan position (a procedure's
// result by its result's kind); a word for anything else.
uint32_t Single_Operand_Kind()
{
    Peek_Item();
    if (ItemText == "_CPROC_") {
        Read_Word();
        Peek_Word();
        const int32_t index = Find_Procedure_Index(ItemText);
        return index >= 0 ? Get_Procedure_Result(index).ResultType : uint32_t{tcWord};
    }
    if (ItemText.empty() || Is_Function_Word(ItemText)) return tcWord;
    Lookup_Operand(0, ItemText);
    switch (CurrentOperand.TypeCode) {
    case tcFloat:
    case tcFloatArray:
    case tcFloatConst: return tcFloat;
    case tcDouble: return tcDouble;
    case tcDword:
    case tcDwordArray: return tcDword;
    case tcIntConst: return Text_To_Value(CurrentOperand.AsmText) > 0xFFFFu ? tcDword : tcWord;
    default: return tcWord;
    }
}

TFunctionSize Absolute_Value_Size()
{
    const uint32_t start = Column;
    Read_Item();
    const uint32_t type = Absolute_Argument_Type();
    Column = start;
    return {type, Condition_Kind_Of(type), type, static_cast<int32_t>(type), AbsoluteValues};
}

constexpr std::string_view RefusedStringFunctions = " LEFT$ RIGHT$ MID$ TOUPPER TOLOWER TRIM TRIMLEFT TRIMRIGHT ";

bool Listed(std::string_view names, const std::string& word)
{
    return names.find(" " + word + " ") != std::string_view::npos;
}

bool Condition_Function_Has_Value(const std::string& keyword)
{
    if (Listed(CodeReads, keyword) || Listed(AbsoluteValues, keyword)) return true;
    for (const TFunctionSize& row : FunctionSizes)
        if (Listed(row.Names, keyword)) return true;
    return false;
}

// The size of the function at the scan position: CREAD and LREAD by the
// table they read and ABS by its argument (into readSize, which the answer
// then points at), any other by its row; nullptr for a function without a
// size. The scan position is kept.
const TFunctionSize* Function_Size(const std::string& keyword, TFunctionSize& readSize)
{
    if (Listed(CodeReads, keyword)) {
        readSize = Code_Read_Size();
        return &readSize;
    }
    if (Listed(AbsoluteValues, keyword)) {
        readSize = Absolute_Value_Size();
        return &readSize;
    }
    for (const TFunctionSize& row : FunctionSizes)
        if (Listed(row.Names, keyword)) return &row;
    return nullptr;
}

}  // namespace

uint32_t Absolute_Argument_Type()
{
    const uint32_t start = Column;
    Skip_Open_Paren();
    Skip_Unary_Sign();
    uint32_t type = tcWord;
    // A built-in function's value counts by its result's kind (Abs(Sqr(F))
    // is a float).
    Peek_Item();
    const bool function = !ItemText.empty() && Is_Function_Word(ItemText);
    if (Count_Operands() > 1 || function)
        type = DoubleFlag != 0 ? tcDouble : FloatFlag != 0 ? tcFloat : DwordFlag != 0 ? tcDword : tcWord;
    else
        type = Single_Operand_Kind();
    Column = start;
    return type;
}

uint32_t Function_Result_Type(const std::string& keyword)
{
    const TOperand operand = CurrentOperand;
    const TIndexOperand index = IndexOperand;
    TFunctionSize readSize{};
    const TFunctionSize* size = Function_Size(keyword, readSize);
    CurrentOperand = operand;
    IndexOperand = index;
    return size != nullptr ? size->TypeCode : uint32_t{tcWord};
}

uint32_t Size_Of_Operand(const std::string& item)
{
    switch (CurrentOperand.TypeCode) {
    case tcQuotedString: return QuotedStringLength;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: return CurrentOperand.BitOrLength;
    case tcString: return CurrentOperand.BitOrLength - 1;
    case tcByte:
    case tcBit: return 1;
    case tcWord: return 2;
    case tcDword:
    case tcFloat:
    case tcFloatConst: return 4;
    case tcDouble:
    case tcQword: return 8;
    case tcIntConst: {
        const uint32_t v = Text_To_Value(CurrentOperand.AsmText);
        return v <= 0xFFu ? 1 : v <= 0xFFFFu ? 2 : v <= 0xFFFFFFu ? 3 : 4;
    }
    case tcLabel: return static_cast<uint32_t>(Get_Label_Item_Count(item));
    default: return 2;
    }
}

namespace {

// SIZEOF: false when it stopped at an error that stores no operand.
bool Compile_Size_Of()
{
    const auto fail = [](const std::string& message) {
        Report_Condition_Error(message, ConditionFileName, ConditionLineNumber);
        return false;
    };
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "Expressions not supported with SizeOf");
        return false;
    }
    Read_Item();
    const bool bracket = Skip_Open_Paren();
    Peek_Item();
    if (Is_Macro_Name(0, ItemText)) return fail("Cannot use macro call " + ItemText + " at this position");
    Read_Dotted_Item();
    if (ItemText.empty()) return fail("Item is Missing");
    const std::string item = ItemText;
    const uint32_t saved = Column;
    Lookup_Operand(1, item);
    Column = saved;
    if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
    ConditionToken = std::to_string(Size_Of_Operand(item));
    Store_Kind('C');
    CurrentOperand.TypeCode = tcIntConst;
    if (bracket && !Skip_Close_Paren()) fail("Closing parenthasis missing");
    return true;
}

}  // namespace

void Compile_Condition_Function_Operand()
{
    const std::string keyword = ConditionToken;
    if (keyword == "SIZEOF") {
        if (!Compile_Size_Of()) return;
    } else if (Listed(RefusedStringFunctions, keyword)) {
        Report_Condition_Error(keyword + " not supported in comparisons", ConditionFileName, ConditionLineNumber);
    } else {
        TFunctionSize readSize{};
        const TFunctionSize* found = Function_Size(keyword, readSize);
        if (found != nullptr) {
            const TFunctionSize& row = *found;
            const std::string temp = Make_Temp_Var(row.TempType);
            Store_Kind(row.Kind);
            CurrentOperand.TypeCode = static_cast<uint8_t>(row.TypeCode);
            const uint8_t inComparison = TableInComparison;
            TableInComparison = 1;
            const bool compiled = Call_Builtin_Function(keyword, row.DestinationType, temp, 0);
            TableInComparison = inComparison;
            if (compiled) {
                ConditionToken = temp;
                ++VarStackDepth;
                if (Function_Value_Is_Unsigned(keyword) && row.Kind != 'F' && row.Kind != 'X')
                    UnsignedTemporaries.push_back(temp);
            }
        } else {
            // A statement word, or a function without a value to compare, has
            // no kind that a comparison could take.
            Report_Condition_Error(keyword + " Keyword cannot be used at this position", ConditionFileName,
                                   ConditionLineNumber);
        }
    }
    Next_Condition_Char();
    Store_Operand(ConditionToken);
}
