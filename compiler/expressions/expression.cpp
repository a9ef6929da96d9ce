#include "compiler/expressions/expression.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/nesting.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/expressions/binary_dispatch.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

std::string ParsedOperandText;
int32_t ParsedOperandType = 0;
int32_t ParsedOperandBit = 0;
uint8_t ParsedOperandSigned = 0;
std::string ValueText;

namespace {

constexpr int32_t Accumulator_Target = 12;   // the low byte of W0

void Report_Not_Available(const std::string& what) { Report_Error_Pass3_Text(msgOwnText, "'" + what + "' is not available yet"); }

// An integer value into the target, by the target's type.
void Load_Integer_Into_Target(uint32_t value, bool maskAccumulator)
{
    switch (TargetType) {
    case Accumulator_Target:
        Load_Byte_Constant(std::to_string(maskAccumulator ? (value & 255u) : value), "WREG0");
        break;
    case tcByte: Load_Byte_Constant(std::to_string(value & 255u), TargetName); break;
    case tcWord: Load_Word_Constant(std::to_string(value & 65535u), TargetName); break;
    case tcDword: Load_Dword_Constant(std::to_string(value), TargetName); break;
    case tcBit: Load_Bit_Constant(std::to_string(value & 255u), TargetName, TargetBit); break;
    default: break;
    }
}

bool Is_Array_Target() { return Is_Array_Type(TargetType); }

// A value in the general format with 7 significant digits.
std::string Seven_Digit_Text(long double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::scientific, 6).ptr;
    return Format_Float_Value(Decimal_Text_Value(std::string(buffer, end)));
}

// An expression of constants: one constant load into the target. A float
// or double target takes the floating-point value; an integer target the
// integer value, which for an expression with a float constant is what the
// conversion of a Float of its value into the target gives (truncated toward
// zero; 0 below 0 for a target declared without a sign): the integer
// evaluator would read each float constant by its integer part alone.
void Load_Constant_Expression(bool floatExpression)
{
    if (TargetType == tcFloat || TargetType == tcDouble) {
        // A double keeps every digit of the folded value.
        const std::string text = Format_Float_Value(Evaluate_Float_Constant_Expression(), TargetType == tcDouble ? 17 : 15);
        if (TargetType == tcFloat)
            (floatExpression ? Load_Float_Constant_High_First : Load_Float_Constant)(text, TargetName);
        else
            (floatExpression ? Load_Double_Constant_High_First : Load_Double_Constant)(text, TargetName);
        return;
    }
    if (TargetType == tcFloatArray) {
        Write_Float_Array_Element(1, tcIntConst, Seven_Digit_Text(Evaluate_Float_Constant_Expression()), 0);
        return;
    }
    uint32_t value = 0;
    if (!floatExpression) {
        const int64_t number = Evaluate_Constant_Number();
        value = Number_Pattern(number);
        // The folded number against the range and sign of the variable it
        // goes into (a register or a temporary on its way to an element
        // holds no sign; the element's store checks it).
        const uint32_t bytes = TargetType == tcByte ? 1 : TargetType == tcWord ? 2 : TargetType == tcDword ? 4 : 0;
        if (bytes != 0 && Get_Short_Register_Name(TargetName).empty() && !Is_Compiler_Temporary(TargetName) &&
            !Number_Fits(number, bytes, Is_Signed_Var(TargetName)))
            Warn_Constant_Overflow(bytes);
    } else if (TargetType == Accumulator_Target) {
        value = Trunc32(Evaluate_Float_Constant_Expression());
    } else {
        // As the value would be converted from a Float into the target.
        const bool signedTarget = TargetType != tcBit && Is_Signed_Var(TargetName);
        value = Number_Pattern(Converted_Float_Number(Evaluate_Float_Constant_Expression(), signedTarget));
    }
    // An element named by the statement: the store of the value's text.
    if (Is_Array_Target()) {
        const std::string text = std::to_string(value);
        if (TargetType == tcByteArray) Write_Byte_Array_Element(tcIntConst, text, 0);
        else if (TargetType == tcWordArray) Write_Word_Array_Element(tcIntConst, text, 0);
        else Write_Dword_Array_Element(tcIntConst, text, 0);
        return;
    }
    Load_Integer_Into_Target(value, !floatExpression);
}

// The last operation's destination differs from the target (a function's
// result was left in its temporary): warned about, then copied.
void Copy_Last_Destination_Into_Target()
{
    if (Get_Operand_Address(DestinationText) == Get_Operand_Address(TargetName)) return;
    Report_Warning_Pass4(wrnOwnText, "Paranthasis may be missing surrounding a function call within the expression");
    switch (TargetType) {
    case tcByte: Move_Byte_To_Byte(DestinationText, TargetName); break;
    case tcWord: Move_Word_To_Word(DestinationText, TargetName); break;
    case tcDword: Move_Dword_To_Dword(DestinationText, TargetName); break;
    case tcQword: Move_Qword_To_Qword(DestinationText, TargetName); break;
    case tcFloat: Move_Float_To_Float(DestinationText, TargetName); break;
    case tcDouble: Move_Double_To_Double(DestinationText, TargetName); break;
    case tcBit: Move_Bit_To_Bit(DestinationText, TargetBit, TargetName, TargetBit); break;
    default: break;
    }
}

// The single operand of an expression without an operation ("(V)",
// "-(W)", a function's value): moved into the target by its kind.
void Move_Single_Operand_Into_Target()
{
    switch (ParsedOperandType) {
    case tcByte:
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcDouble:
    case tcBit:
    case tcIntConst:
    case tcNegIntConst:
    case tcNotIntConst: break;
    default:   // a String, a quoted string: no value that an operation takes
        Report_Unsupported_Combination();
        return;
    }
    CurrentOperand.AsmText = ParsedOperandText;
    CurrentOperand.TypeCode = static_cast<uint8_t>(ParsedOperandType);
    CurrentOperand.BitOrLength = static_cast<uint32_t>(ParsedOperandBit);
    CurrentOperand.IsSigned = ParsedOperandSigned;
    char sign = 0;
    if (ParsedOperandType == tcNegIntConst || ParsedOperandType == tcNotIntConst) {
        sign = ParsedOperandType == tcNegIntConst ? '-' : '~';
        CurrentOperand.TypeCode = tcIntConst;
    }
    Load_Current_Operand(TargetType, TargetName, TargetBit, sign);
}

// The end of an operator: its right operand is parsed, the left taken back,
// and the operation folded or emitted. An operator with a signed form takes
// it when a signed operand, or a negative constant, has been read by then,
// its own operands included.
void Finish_Operation(void (*right)(), const char* name, int32_t code, int32_t signedCode = -1)
{
    right();
    Pop_Temporary();
    if (Fold_Constant_Operation(code)) return;
    if (Negative_Constant_Operand()) SignedOperationFlag = 1;
    OperationName = name;
    OperatorCode = signedCode >= 0 && SignedOperationFlag == 1 ? signedCode : code;
    Emit_Next_Operation();
}

// ---- Signs -------------------------------------------------------------------

// "-" or "~" applied in place to an integer or floating-point operand (a
// float or double complement is refused with message 74); other types are
// left as they are.
void Sign_In_Place(char sign, int32_t type, const std::string& operand, int32_t bit)
{
    if (type != tcByte && type != tcWord && type != tcDword && type != tcFloat && type != tcDouble && type != tcBit &&
        type != tcAccumulator)
        return;
    Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), operand, static_cast<uint8_t>(bit));
}

int32_t Size_Rank(int32_t type)
{
    switch (type) {
    case tcByte: return 0;
    case tcWord: return 1;
    case tcDword: return 2;
    case tcFloat: return 3;
    default: return 4;
    }
}

// A pending sign before a named operand (or a parenthesised group without
// an operation): the negated or complemented value goes into a
// variable-stack temporary, which becomes the parsed operand. The temporary
// takes the expression's working type when that is wider than the operand,
// so that the sign reaches the wider computation (a byte negated in a byte
// and then zero-extended would add 256 - B instead of subtracting B).
void Sign_Into_Temporary(char sign)
{
    int32_t type = ParsedOperandType;
    if (type == tcByteArray) type = tcByte;
    if (type == tcWordArray) type = tcWord;
    if (type == tcDwordArray) type = tcDword;
    if (type == tcFloatArray) type = tcFloat;
    if (type == tcBit) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot add a preceding sign or complement to a Bit type variable at this position");
        return;
    }
    if (type != tcByte && type != tcWord && type != tcDword && type != tcFloat && type != tcDouble) return;
    const bool signedOperand = ParsedOperandSigned == 1;
    const int32_t working = Working_Type();
    const int32_t to = Size_Rank(working) > Size_Rank(type) ? working : type;
    const std::string temporary = Declare_Var_Stack_Var(static_cast<uint8_t>(to));
    Run_Sign_Generator(sign, Value_Kind_Of_Type(type), Value_Kind_Of_Type(to), {ParsedOperandText, 0, temporary, 0});
    ParsedOperandText = temporary;
    CurrentOperand.AsmText = temporary;
    ParsedOperandType = to;
    ParsedOperandSigned = 0;
    // A negated unsigned integer is a number with a sign: -W of 5 is -5,
    // below 0 and halved to -2, as in a comparison.
    if (sign == '-' && !signedOperand && to != tcFloat && to != tcDouble) {
        Set_Var_Sign(temporary, -1);
        ParsedOperandSigned = 1;
        SignedOperationFlag = 1;
    }
}

// The operand of a name (CurrentOperand after the look-up).
void Take_Current_Operand()
{
    ParsedOperandText = CurrentOperand.AsmText;
    ValueText = CurrentOperand.AsmText;
    ParsedOperandType = CurrentOperand.TypeCode;
    ParsedOperandBit = static_cast<int32_t>(CurrentOperand.BitOrLength);
    ParsedOperandSigned = CurrentOperand.IsSigned;
}

// An integer variable whose name an earlier operand of the statement read
// with the other sign (Temp + Temp.BYTE0): its value is copied into a
// temporary that carries its own sign, and the name keeps the earlier one.
void Read_With_Own_Sign()
{
    using TMove = void (*)(const std::string&, const std::string&);
    TMove move = nullptr;
    switch (ParsedOperandType) {
    case tcByte: move = Move_Byte_To_Byte; break;
    case tcWord: move = Move_Word_To_Word; break;
    case tcDword: move = Move_Dword_To_Dword; break;
    default: return;
    }
    bool ownSigned = false;
    if (!Operand_Sign_Differs(ParsedOperandText, ownSigned)) return;
    const std::string temporary = Declare_Var_Stack_Var(static_cast<uint8_t>(ParsedOperandType));
    move(ParsedOperandText, temporary);
    Set_Var_Sign(temporary, ownSigned ? -1 : HeldUnsignedSign);
    ParsedOperandText = temporary;
    ValueText = temporary;
    CurrentOperand.AsmText = temporary;
}

// A built-in function's integer result converted into its own real
// temporary, negated there as the integer (its zero stays +0.0); false for
// any other operand.
bool Negate_Integer_Function_Result()
{
    return Negate_Integer_Result(Value_Kind_Of_Type(ParsedOperandType), ParsedOperandText);
}

void Compile_Parenthesised()
{
    const TBracketLevel level;
    if (level.Too_Deep()) {
        ExpressionChar = '\0';
        return;
    }
    const char sign = PendingSign;
    PendingSign = ' ';
    const uint32_t operationsBefore = OperationsEmitted;
    IntegerResultInReal.clear();
    Expect_Char('(');
    Compile_Shift();
    Expect_Char(')');
    if (sign != '-' && sign != '~') return;
    if (OperationsEmitted == operationsBefore && sign == '-' && Negate_Integer_Function_Result()) {
        PendingSign = ' ';
        return;
    }
    if (OperationsEmitted == operationsBefore) {
        // No operation inside: the sign belongs to the single operand, as if
        // it stood before it without parentheses; the target (not written
        // yet) and the operand's own variable are left alone.
        if (ParsedOperandType == tcNegIntConst || ParsedOperandType == tcNotIntConst) {
            // The constant's own sign is folded into its number first, so
            // that the sign before the parentheses applies to that number.
            ParsedOperandText = Signed_Constant_Text(ParsedOperandType == tcNegIntConst ? '-' : '~', ParsedOperandText);
            ValueText = ParsedOperandText;
            ParsedOperandType = tcIntConst;
        }
        if (ParsedOperandType == tcIntConst) {
            ParsedOperandType = sign == '-' ? tcNegIntConst : tcNotIntConst;
        } else {
            Sign_Into_Temporary(sign);
        }
        PendingSign = ' ';
        return;
    }
    int32_t bit = 0;
    if (ExpressionOperandCount == 1 || ExpressionOperandCount == 2 || OperationIndex == ExpressionOperandCount) {
        ParsedOperandText = TargetName;
        ParsedOperandType = TargetType;
        bit = TargetBit;
    }
    Sign_In_Place(sign, ParsedOperandType, ParsedOperandText, bit);
    // A negated or complemented value may be negative, whatever its operands were.
    if (Is_Temporary_Name(ParsedOperandText)) Set_Var_Sign(ParsedOperandText, 0);
    // A negated group of unsigned operands is a number with a sign, as a
    // negated unsigned operand is.
    if (sign == '-' && SignedOperationFlag == 0 &&
        (ParsedOperandType == tcByte || ParsedOperandType == tcWord || ParsedOperandType == tcDword)) {
        if (Is_Temporary_Name(ParsedOperandText)) Set_Var_Sign(ParsedOperandText, -1);
        ParsedOperandSigned = 1;
        SignedOperationFlag = 1;
    }
    PendingSign = ' ';
}

bool Takes_Function_Name(const std::string& name);

void Compile_Name()
{
    Read_Item_Name();
    const std::string name = ItemText;
    // A name that no function has is turned away by the function compile
    // with nothing done: the signs kept around it would be put back as they
    // are, by look-ups that change nothing else.
    const bool mayBeFunction = Takes_Function_Name(name) || !Operand_Signs_Under_Own_Keys();
    if (mayBeFunction && Keep_Operand_Signs_Around([&] { return Compile_Function_In_Expression(name); })) {
        const bool negated = PendingSign == '-' && Negate_Integer_Function_Result();
        if (!negated && (PendingSign == '-' || PendingSign == '~') && ParsedOperandType != tcIntConst)
            Sign_Into_Temporary(PendingSign);
        else if (!negated && (PendingSign == '-' || PendingSign == '~'))
            ParsedOperandType = PendingSign == '-' ? int32_t{tcNegIntConst} : int32_t{tcNotIntConst};
        PendingSign = ' ';
        return;
    }
    Lookup_Operand(1, name);
    if (CurrentOperand.IsSigned == 1) SignedOperationFlag = 1;
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcIntConst || type == tcFloatConst) {
        if (PendingSign == '-' || PendingSign == '~') {
            Report_Error_Pass3_Text(msgOwnText, "Cannot precede an alias with a sign or complement at this position");
            PendingSign = '*';
        }
        ParsedOperandType = tcIntConst;
        ParsedOperandText = CurrentOperand.AsmText;
        ValueText = CurrentOperand.AsmText;
        ParsedOperandBit = 0;
        ParsedOperandSigned = 0;
        return;
    }
    if (type == tcLabel) {
        // The label's table-read address (a data table is then written).
        const std::string temporary = Declare_Var_Stack_Var(tcWord);
        const std::string label = Resolve_Label_Name(CurrentOperand.AsmText);
        Set_Label_Referenced(label, 1);
        Emit_Instruction("Mov #tbloffset(" + label + "),W0");
        Move_Word_To_Word("WREG0", temporary);
        // An address is no negative number beside a signed operand.
        Set_Var_Sign(temporary, HeldUnsignedSign);
        CurrentOperand.TypeCode = tcWord;
        ParsedOperandType = tcWord;
        ParsedOperandText = temporary;
        ParsedOperandBit = 0;
        ParsedOperandSigned = 0;
        PendingSign = ' ';
        return;
    }
    Keep_Operand_Signs_Around([] {
        Load_Array_Element_Operand();
        return true;
    });
    Take_Current_Operand();
    Read_With_Own_Sign();
    if (PendingSign == '-' || PendingSign == '~') {
        Sign_Into_Temporary(PendingSign);
        PendingSign = ' ';
    }
}

void Compile_Literal()
{
    ValueText = Read_Value_Text();
    // A whole number beyond 32 bits in a Float or Double expression is the
    // number it is, as a float constant's text: read as an integer it wraps.
    const int32_t working = Working_Type();
    if (CurrentOperand.TypeCode == tcIntConst && PendingSign != '~' && (working == tcFloat || working == tcDouble) &&
        Is_Wide_Whole_Number(CurrentOperand.AsmText, true)) {
        ValueText = (PendingSign == '-' ? "-" : "") + CurrentOperand.AsmText + ".0";
        if (PendingSign == '-') PendingSign = '*';
        CurrentOperand.TypeCode = tcFloatConst;
    }
    if (CurrentOperand.TypeCode == tcIntConst) {
        if (PendingSign == '-') {
            CurrentOperand.TypeCode = tcNegIntConst;
            PendingSign = '*';
        } else if (PendingSign == '~') {
            CurrentOperand.TypeCode = tcNotIntConst;
            PendingSign = '*';
        }
    } else {
        if (PendingSign == '~') {
            Report_Error_Pass3(msgFloatComplement);
            PendingSign = '*';
        } else {
            CurrentOperand.TypeCode = tcIntConst;
        }
    }
    CurrentOperand.BitOrLength = 0;
    CurrentOperand.AsmText = ValueText;
    ParsedOperandText = ValueText;
    ParsedOperandType = CurrentOperand.TypeCode;
    ParsedOperandBit = 0;
    ParsedOperandSigned = 0;
}

// The functions that take part in an expression: the type of the
// variable-stack temporary that receives the value, the destination type the
// generator is given and the type the result takes part with. Rows whose
// types depend on the expression's target name a rule instead.
enum class TResultRule : uint8_t {
    Fixed,        // the three types of the row
    WordOrDword,  // a byte or word target: word; any other: dword
    Reader,       // as WordOrDword; a signed number in a float or double target
    Abs,          // word, float, double or dword by the target
    Len,          // a byte target: a byte operand in a word; else as WordOrDword
    CodeRead,     // the type of the items of the table read; the row's at any other address
};

struct TFunctionOperand {
    std::string_view Names;   // blank-separated
    TResultRule Rule;
    uint8_t Temporary = tcWord, Destination = tcWord, Operand = tcWord;
    bool Signed = false;      // the value is signed: widened by its sign in a wider expression
};

constexpr TFunctionOperand Function_Operands[] = {
    {"SIN COS TAN ATAN ASIN ACOS LOG LOG10 EXP SQR FLOOR CEIL ATAN2 MODF POW FROUND FNEAREST FABS",
     TResultRule::Fixed, tcFloat, tcFloat, tcFloat},
    {"DSIN DCOS DTAN DATAN DASIN DACOS DLOG DLOG10 DEXP DSQR DFLOOR DCEIL DATAN2 MODD DPOW DROUND DNEAREST DABS",
     TResultRule::Fixed, tcDouble, tcDouble, tcDouble},
    {"ISQR NCD RANDOM ADIN RCIN COUNTER PULSIN PULSEIN IRIN RC5IN SONYIN LREAD16 CREAD16 PTR16 CPTR16 "
     "FLOATTOFIX8_8 INTTOFIX8_8",
     TResultRule::Fixed, tcWord, tcWord, tcWord},
    // 127 times a sine: -127 to 127.
    {"ISIN ICOS", TResultRule::Fixed, tcWord, tcWord, tcWord, true},
    {"ABS", TResultRule::Abs},
    {"VARPTR ADDRESSOF PSV_ADDRESSOF", TResultRule::WordOrDword},
    // DCD's 32-bit power of two, whatever the target.
    {"DCD", TResultRule::Fixed, tcDword, tcDword, tcDword},
    // The text readers give a signed number (a leading minus negates it).
    {"VAL", TResultRule::Reader},
    {"LEN", TResultRule::Len},
    {"PTR8", TResultRule::Fixed, tcWord, tcWord, tcByte},
    {"PTR32 PTR64 CPTR32 CPTR64 LREAD32 CREAD32", TResultRule::Fixed, tcDword, tcDword, tcDword},
    {"CREAD", TResultRule::CodeRead, tcWord, tcWord, tcWord},
    {"LREAD", TResultRule::CodeRead, tcByte, tcByte, tcByte},
    {"CPTR8 DIG GETBIT GETPIN POT EREAD LREAD8 CREAD8 SHIN SHIFTIN OREAD BUSIN I2CIN I2CREAD HBUSIN INKEY MOUSE_IN "
     "KEYBOARD_IN RSIN HRSIN HRSIN1 HRSIN2 HRSIN3 HRSIN4 INRESERVE1 INRESERVE2 INRESERVE3 INRESERVE4 PIXEL LCDREAD",
     TResultRule::Fixed, tcByte, tcByte, tcByte},
};

const TFunctionOperand* Find_Function_Operand(std::string_view name)
{
    static const auto rows = Index_Rows_By_Name(Function_Operands);
    const auto found = rows.find(name);
    return found == rows.end() ? nullptr : found->second;
}

// The names that Compile_Function_In_Expression compiles; it returns false
// at once for any other.
bool Takes_Function_Name(const std::string& name)
{
    return name == "_CPROC_" || name == "SIZEOF" || Find_Function_Operand(name) != nullptr;
}

// The row's types for the current target (and for CREAD and LREAD, for the
// address at the scan position).
TFunctionOperand Function_Operand_Types(const TFunctionOperand& row)
{
    const bool narrowTarget = TargetType == tcByte || TargetType == tcWord;
    const uint8_t wide = narrowTarget ? uint8_t{tcWord} : uint8_t{tcDword};
    switch (row.Rule) {
    case TResultRule::Fixed: return row;
    case TResultRule::WordOrDword: return {row.Names, row.Rule, wide, wide, wide, row.Signed};
    case TResultRule::Reader:
        return {row.Names, row.Rule, wide, wide, wide, TargetType == tcFloat || TargetType == tcDouble};
    case TResultRule::Len: {
        const uint8_t operand = TargetType == tcByte ? uint8_t{tcByte} : wide;
        return {row.Names, row.Rule, wide, wide, operand, row.Signed};
    }
    case TResultRule::Abs: {
        uint8_t type = TargetType == tcFloat || TargetType == tcDouble ? static_cast<uint8_t>(TargetType) : wide;
        if (type != tcFloat && type != tcDouble) {
            // The magnitude of a dword argument is a dword, as a dword
            // variable's value is, whatever the target; that of a float or
            // double argument is a real operand of the expression, as the
            // argument itself would be (Abs(F) * 2 is not cut before the
            // product).
            const TOperand operand = CurrentOperand;
            const TIndexOperand index = IndexOperand;
            const uint32_t argument = Absolute_Argument_Type();
            if (argument == tcFloat || argument == tcDouble || (argument == tcDword && type == tcWord))
                type = static_cast<uint8_t>(argument);
            CurrentOperand = operand;
            IndexOperand = index;
        }
        return {row.Names, row.Rule, type, type, type, row.Signed};
    }
    case TResultRule::CodeRead: {
        const int32_t items = Code_Read_Item_Type();
        if (items < 0) return row;
        const auto type = static_cast<uint8_t>(items);
        return {row.Names, row.Rule, type, type, type, row.Signed};
    }
    }
    return row;
}

// The state of the expression being compiled, kept while a call inside it
// compiles expressions of its own (the arguments of a procedure).
struct TExpressionState {
    int32_t TargetType;
    uint8_t TargetBit;
    std::string TargetName;
    int32_t LeftType;
    uint8_t LeftBit;
    std::string LeftText;
    char Sign;
    uint8_t Float, Double, Dword, Signed, Function;
    int32_t Depth, Base, OperandCount, Index;
    uint32_t Emitted;
    std::string StackTexts[21];
    int32_t StackTypes[21];
    int32_t StackBits[21];
};

TExpressionState Save_Expression_State()
{
    TExpressionState s{TargetType, TargetBit, TargetName, LeftOperandType, LeftOperandBit, LeftOperandText,
                       PendingSign, FloatFlag, DoubleFlag, DwordFlag, SignedOperationFlag, ExpressionFunctionFlag,
                       TemporaryDepth, ExpressionBaseDepth, ExpressionOperandCount, OperationIndex, OperationsEmitted,
                       {}, {}, {}};
    for (size_t i = 0; i < 21; ++i) {
        s.StackTexts[i] = OperandStackTexts[i];
        s.StackTypes[i] = OperandStackTypes[i];
        s.StackBits[i] = OperandStackBits[i];
    }
    return s;
}

void Restore_Expression_State(const TExpressionState& s)
{
    TargetType = s.TargetType;
    TargetBit = s.TargetBit;
    TargetName = s.TargetName;
    LeftOperandType = s.LeftType;
    LeftOperandBit = s.LeftBit;
    LeftOperandText = s.LeftText;
    PendingSign = s.Sign;
    FloatFlag = s.Float;
    DoubleFlag = s.Double;
    DwordFlag = s.Dword;
    SignedOperationFlag = s.Signed;
    ExpressionFunctionFlag = s.Function;
    TemporaryDepth = s.Depth;
    ExpressionBaseDepth = s.Base;
    ExpressionOperandCount = s.OperandCount;
    OperationIndex = s.Index;
    // The operations of a nested expression (an index, an argument) are no
    // operations of the enclosing expression's parenthesised group.
    OperationsEmitted = s.Emitted;
    for (size_t i = 0; i < 21; ++i) {
        OperandStackTexts[i] = s.StackTexts[i];
        OperandStackTypes[i] = s.StackTypes[i];
        OperandStackBits[i] = s.StackBits[i];
    }
}

// A temporary that holds a variable's value (a procedure's result, an
// element of an array) takes the variable's sign: a signed value is widened
// with its sign by the operations that read it, as a signed variable is,
// and an unsigned integer keeps its value beside a signed operand, as an
// unsigned variable does.
void Mark_Signed_Temporary(const std::string& temporary, bool isSigned, bool isInteger)
{
    if (isSigned)
        Set_Var_Sign(temporary, -1);
    else if (isInteger)
        Set_Var_Sign(temporary, HeldUnsignedSign);
}

// "_CPROC_" and a procedure's name: the call (W12 kept around it), then its
// result moved into a temporary of its size, which becomes the operand.
bool Compile_Procedure_In_Expression()
{
    const std::string name = Read_Item_Name();
    const int32_t index = Find_Procedure_Index(name);
    if (index < 0) {
        Report_Error_Pass3_Text(msgOwnText, "Unrecognised Procedure name");
        return false;
    }
    const TProcReturn result = Get_Procedure_Result(index);
    if (result.HasResult == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Procedure " + name + " has no return value");
        return false;
    }
    const TExpressionState state = Save_Expression_State();
    if (Column > 0) --Column;
    Emit_Instruction("Push.d W12");
    Compile_Procedure_Call(1, 1, name);
    Emit_Instruction("Pop.d W12");
    Restore_Expression_State(state);
    const std::string source = result.ResultOperand;
    int32_t type = result.ResultType;
    std::string temporary;
    switch (type) {
    case tcByte:
    case tcWord:
    case tcBit:
        temporary = Declare_Var_Stack_Var(tcWord);
        if (type == tcByte) (result.ResultSigned == 1 ? Move_Signed_Byte_To_Word : Move_Byte_To_Word)(source, temporary);
        else if (type == tcWord) Move_Word_To_Word(source, temporary);
        else Move_Bit_To_Word(source, static_cast<uint8_t>(result.ResultLength), temporary);
        type = tcWord;
        break;
    case tcDword:
    case tcFloat:
    case tcDouble:
        temporary = Declare_Var_Stack_Var(static_cast<uint8_t>(type));
        if (type == tcDword) Move_Dword_To_Dword(source, temporary);
        else if (type == tcFloat) Move_Float_To_Float(source, temporary);
        else Move_Double_To_Double(source, temporary);
        break;
    default:
        Report_Error_Pass3_Text(msgUnsupportedType, name);
        return false;
    }
    Mark_Signed_Temporary(temporary, result.ResultSigned == 1, type == tcWord || type == tcDword);
    CurrentOperand.TypeCode = static_cast<uint8_t>(type);
    ParsedOperandText = temporary;
    ParsedOperandType = type;
    ParsedOperandBit = 0;
    ParsedOperandSigned = result.ResultSigned;
    if (result.ResultSigned == 1) SignedOperationFlag = 1;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    return true;
}

// SIZEOF: the size of its operand as a constant operand; no code.
bool Compile_SizeOf_In_Expression()
{
    const TExpressionState state = Save_Expression_State();
    if (Column > 0) --Column;
    const bool open = Skip_Open_Paren();
    Peek_Item();
    bool result = true;
    if (Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        result = false;
    } else {
        Read_Dotted_Item();
        if (ItemText.empty()) {
            Report_Error_Pass3(msgItemMissing);
            result = false;
        }
    }
    if (result) {
        const std::string item = ItemText;
        Lookup_Operand(1, item);
        ValueText = std::to_string(Size_Of_Operand(item));
        CurrentOperand.TypeCode = tcIntConst;
        ParsedOperandType = tcIntConst;
        ParsedOperandText = ValueText;
        ParsedOperandBit = 0;
        ParsedOperandSigned = 0;
        if (open && !Skip_Close_Paren()) Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
    }
    Read_Expression_Char();
    Skip_Expression_Blanks();
    Restore_Expression_State(state);
    return result;
}

} // namespace

// ---- Functions and array elements -------------------------------------------

bool Compile_Function_In_Expression(const std::string& name)
{
    if (name == "_CPROC_") return Compile_Procedure_In_Expression();
    if (name == "SIZEOF") return Compile_SizeOf_In_Expression();
    const TFunctionOperand* row = Find_Function_Operand(name);
    if (row == nullptr) return false;
    if (!Has_Function_Generator(name)) {
        Report_Not_Available(name);
        Pass_Parenthesised_Group();
        CurrentOperand.TypeCode = tcWord;
        ParsedOperandText = "0";
        ParsedOperandType = tcIntConst;
        ParsedOperandBit = 0;
        ParsedOperandSigned = 0;
        return true;
    }
    // The value goes into a variable-stack temporary: a TQn temporary at
    // the call's depth may still be wanted by a pending operation of the
    // enclosing expression (F(X) + A * B computes A * B into TQ7).
    const TExpressionState state = Save_Expression_State();
    if (Column > 0) --Column;
    const TFunctionOperand types = Function_Operand_Types(*row);
    const std::string temporary = Declare_Var_Stack_Var(types.Temporary);
    Compile_Function_Generator(name, 1, types.Destination, temporary, 0);
    Mark_Signed_Temporary(temporary, types.Signed,
                          types.Operand == tcByte || types.Operand == tcWord || types.Operand == tcDword);
    CurrentOperand.TypeCode = types.Operand;
    ParsedOperandText = temporary;
    ParsedOperandType = types.Operand;
    ParsedOperandBit = 0;
    ParsedOperandSigned = types.Signed ? 1 : 0;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    Restore_Expression_State(state);
    if (types.Signed) SignedOperationFlag = 1;
    return true;
}

void Load_Array_Element_Operand()
{
    const uint8_t type = CurrentOperand.TypeCode;
    const bool stringElement = type == tcString && ExpressionChar == '[';
    if (type != tcByteArray && type != tcWordArray && type != tcDwordArray && type != tcFloatArray && !stringElement)
        return;
    const uint8_t isSigned = CurrentOperand.IsSigned;
    const TExpressionState state = Save_Expression_State();
    const TIndexOperand savedIndex = IndexOperand;
    const char sign = PendingSign;
    if (Column > 0) --Column;
    // An SByte element is widened into a word temporary as it is read: in a
    // byte temporary, which is unsigned, its sign would be lost.
    uint8_t elementType = tcByte;
    if (type == tcWordArray || (isSigned == 1 && type != tcDwordArray && type != tcFloatArray)) elementType = tcWord;
    else if (type == tcDwordArray) elementType = tcDword;
    else if (type == tcFloatArray) elementType = tcFloat;
    const std::string temporary = Declare_Var_Stack_Var(elementType);
    switch (type) {
    case tcWordArray: Read_Word_Array_Element(tcWord, temporary, 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcDword, temporary, 0); break;
    case tcFloatArray: Read_Float_Array_Element(isSigned, tcFloat, temporary, 0); break;
    default: Read_Byte_Array_Element(elementType, temporary, 0); break;
    }
    Restore_Expression_State(state);
    IndexOperand = savedIndex;
    Mark_Signed_Temporary(temporary, isSigned == 1 && type != tcFloatArray, type != tcFloatArray);
    CurrentOperand.AsmText = temporary;
    CurrentOperand.TypeCode = elementType;
    CurrentOperand.BitOrLength = 0;
    CurrentOperand.IsSigned = isSigned;
    PendingSign = sign;
    Read_Expression_Char();
    Skip_Expression_Blanks();
}

// ---- Grammar -----------------------------------------------------------------

void Compile_Primary()
{
    if (ExpressionChar == '-' || ExpressionChar == '~') {
        PendingSign = ExpressionChar;
        Read_Expression_Char();
    }
    if (ExpressionChar == '(') {
        Compile_Parenthesised();
        return;
    }
    if (Is_Alpha(static_cast<unsigned char>(ExpressionChar))) {
        Compile_Name();
        return;
    }
    Compile_Literal();
}

void Compile_Term()
{
    Compile_Primary();
    while (ExpressionChar == '&' || ExpressionChar == '*' || ExpressionChar == '/') {
        const char op = ExpressionChar;
        Save_Left_Operand();
        if (op == '&') {
            Expect_Char('&');
            Finish_Operation(Compile_Primary, "an", opAnd);
            continue;
        }
        Read_Expression_Char();
        if (op == '*' && ExpressionChar == '*') {
            Expect_Char('*');
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Primary, "mh", opMulHigh);
        } else if (op == '*' && ExpressionChar == '/') {
            Expect_Char('/');
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Primary, "mm", opMulMiddle);
        } else if (op == '*') {
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Primary, "m", opMultiply, opSignedMultiply);
        } else if (ExpressionChar == '/') {
            Expect_Char('/');
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Primary, "r", opModulus, opSignedModulus);
        } else {
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Primary, "d", opDivide, opSignedDivide);
        }
    }
}

void Compile_Sum()
{
    Compile_Term();
    while (ExpressionChar == '+' || ExpressionChar == '-' || ExpressionChar == '^' || ExpressionChar == '|' ||
           ExpressionChar == '?' || ExpressionChar == '@') {
        const char op = ExpressionChar;
        Save_Left_Operand();
        Expect_Char(op);
        switch (op) {
        case '+': Finish_Operation(Compile_Term, "a", opAdd, opSignedAdd); break;
        case '-': Finish_Operation(Compile_Term, "s", opSubtract, opSignedSubtract); break;
        case '^': Finish_Operation(Compile_Term, "x", opXor); break;
        case '|': Finish_Operation(Compile_Term, "o", opOr); break;
        case '?':
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Term, "dig", opDig);
            break;
        default:
            Skip_Expression_Blanks();
            Finish_Operation(Compile_Term, "rev", opReverseBits);
            break;
        }
    }
}

void Compile_Shift()
{
    Compile_Sum();
    while (ExpressionChar == '<' || ExpressionChar == '>') {
        const char op = ExpressionChar;
        if (Peek_Expression_Char() != op) {
            ExpressionChar = ',';   // a comparison ends the expression
            break;
        }
        Save_Left_Operand();
        Read_Expression_Char();
        Expect_Char(op);
        if (op == '<')
            Finish_Operation(Compile_Sum, "sl", opShiftLeft, opSignedShiftLeft);
        else
            Finish_Operation(Compile_Sum, "sr", opShiftRight, opSignedShiftRight);
    }
}

// ---- Entry -------------------------------------------------------------------

int32_t Compile_Expression(int32_t targetType, const std::string& targetName, int32_t targetBit)
{
    return Compile_Expression_Core(1, targetType, targetName, targetBit);
}

int32_t Compile_Expression_Into_W1W2(int32_t targetType)
{
    const int32_t depth = Compile_Expression(targetType, "WREG0", 0);
    Emit_Instruction("Mov.w W1,W2");
    Emit_Instruction("Mov.w W0,W1");
    return depth;
}

int32_t Compile_Expression_Core(int32_t, int32_t targetType, const std::string& targetName, int32_t targetBit)
{
    if (PassNumber == 3 && !Check_Parentheses()) Report_Error(3, msgOwnText, "Unbalanced Parenthasis");
    const TRegisterGuardStatement guard;
    SignedOperationFlag = 0;
    const int32_t varStackDepth = VarStackDepth;
    const int32_t outerBase = ExpressionBaseDepth;
    ExpressionBaseDepth = TemporaryDepth;
    ExpressionOperandCount = static_cast<int32_t>(Count_Operands());
    OperationIndex = 1;
    TargetType = targetType;
    TargetName = targetName;
    TargetBit = static_cast<uint8_t>(targetBit);
    if (IntegerConstantExpressionFlag == 1) {
        Load_Constant_Expression(false);
    } else if (FloatConstantExpressionFlag == 1) {
        Load_Constant_Expression(true);
    } else {
        Read_Expression_Char();
        Skip_Expression_Blanks();
        PendingSign = ' ';
        // One operand that the caller could not read as an item.
        const bool single = ExpressionOperandCount == 1 && (ParenthesisedOperandFlag == 1 || ExpressionFunctionFlag == 1);
        const uint32_t operationsBefore = OperationsEmitted;
        Compile_Shift();
        // A function that took the rest as its argument ("ISqr -X", counted
        // as two operands) leaves its value in its temporary, with no
        // operation done or folded.
        const bool functionAlone =
            ExpressionFunctionFlag == 1 && OperationsEmitted == operationsBefore && OperationIndex == 1;
        if (single || functionAlone)
            Move_Single_Operand_Into_Target();
        else if (PassNumber == 4 && ExpressionFunctionFlag == 1)
            Copy_Last_Destination_Into_Target();
    }
    VarStackDepth = varStackDepth;
    ExpressionBaseDepth = outerBase;
    if (Column > 0) --Column;
    return varStackDepth;
}

bool Check_Parentheses()
{
    const uint32_t startLine = LineIndex;
    bool continued = false;
    const std::string* line = &SourceLine;
    std::string text = SourceLine;
    const std::string joinedSource = SourceLine;
    const std::string joinedScan = ScanLine;
    int32_t count = 0;
    size_t i = 0;
    uint32_t steps = 0;
    bool balanced = false;
    while (true) {
        if (++steps > 65535) break;
        if (i >= text.size() || text[i] == '\'' || text[i] == ';') {
            balanced = count == 0;
            break;
        }
        const char c = text[i];
        if (c == '"') {
            // Unclosed: scanning resumes after the opening quote.
            const TQuotedSpan span = Measure_Quoted_Literal(text, i);
            i = span.Closed ? span.End : i + 1;
            continue;
        }
        // An underscore that continues the statement, after any character
        // that ends no name, goes on with the next program line (the lines
        // that the readers have joined to this one already stand in it).
        const auto after = [&] { return static_cast<unsigned char>(text[i + 1]); };
        if (c == '_' && (i == 0 || !Is_Word_Char(static_cast<unsigned char>(text[i - 1]))) &&
            (i + 1 == text.size() || after() <= 13 || after() >= 128 || after() == '\'' || after() == ';')) {
            ++LineIndex;
            if (!Read_Program_Line()) {
                balanced = count == 0;
                break;
            }
            continued = true;
            SeparatorCount = 0;
            text = *line;
            i = 0;
            continue;
        }
        if (c == '(') ++count;
        if (c == ')') --count;
        ++i;
    }
    if (continued) {
        LineIndex = startLine;
        Read_Program_Line();
        // The text as it was, with the lines joined to it.
        SourceLine = joinedSource;
        ScanLine = joinedScan;
        LineLength = static_cast<uint32_t>(SourceLine.size());
    }
    return balanced;
}
