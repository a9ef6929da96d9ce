#include "compiler/control/select_case.h"

#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/code_reads.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/user_macros.h"
#include "compiler/control/comparison_dispatch.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/unbuilt_statements.h"

namespace {

void Select_Error(const std::string& message)
{
    Report_Condition_Error(message, ConditionFileName, ConditionLineNumber);
}

// The operand that Parse_Case_Operand leaves.
void Set_Operand(const std::string& text, int32_t type, uint32_t bit)
{
    CurrentOperand.AsmText = text;
    CurrentOperand.TypeCode = static_cast<uint8_t>(type);
    CurrentOperand.BitOrLength = bit;
}

// The last item read was a constant written with a minus.
bool NegativeConstantItem = false;

// A constant with a sign: negated or complemented in all 32 bits (a
// floating-point constant takes a minus only).
bool Sign_Constant(char sign, std::string& text, bool floating)
{
    NegativeConstantItem = sign == '-';
    if (sign == 0) return true;
    if (floating) {
        if (sign == '~') {
            Select_Error("Floating point not supported with complement");
            return false;
        }
        text = Negated_Number_Text(text);
        return true;
    }
    text = Signed_Constant_Text(sign, text);
    return true;
}

// A value of the kind in a new temporary, with the sign applied.
std::string Signed_Into_Temporary(char sign, int32_t type, const std::string& source, uint32_t bit, int32_t tempType)
{
    const std::string temp = Declare_Var_Stack_Var(static_cast<uint8_t>(tempType));
    Run_Sign_Generator(sign, Value_Kind_Of_Type(type), Value_Kind_Of_Type(tempType),
                       {source, static_cast<uint8_t>(bit & 0xFFu), temp, 0});
    return temp;
}

// An array element (or a String's character) read into a temporary of its
// type, with the sign applied there.
void Element_Into_Temporary(char sign, int32_t arrayType, uint8_t isSigned)
{
    const int32_t type = arrayType == tcWordArray ? tcWord : arrayType == tcDwordArray ? tcDword
                         : arrayType == tcFloatArray                              ? tcFloat
                                                                                  : tcByte;
    if (sign == '-' && isSigned == 0 && type != tcFloat && CurrentOperand.TypeCode == arrayType) {
        // A negated unsigned element is the number with its sign, in a dword.
        const std::string temp = Declare_Var_Stack_Var(tcDword);
        Read_Array_Element_With_Sign(arrayType, 1, sign, tcDword, temp, 0);
        SignedComparison = 1;
        Set_Operand(temp, tcDword, 0);
        return;
    }
    const std::string temp = Declare_Var_Stack_Var(static_cast<uint8_t>(type));
    switch (arrayType) {
    case tcWordArray: Read_Word_Array_Element(tcWord, temp, 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcDword, temp, 0); break;
    case tcFloatArray: Read_Float_Array_Element(isSigned, tcFloat, temp, 0); break;
    default: Read_Byte_Array_Element(tcByte, temp, 0); break;
    }
    Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), temp, 0);
    // An element of an array declared without a sign compares by its value beside a signed operand.
    if (isSigned == 0 && sign == 0 && type != tcFloat) UnsignedTemporaries.push_back(temp);
    Set_Operand(temp, type, 0);
}

// A single operand, looked up (or a procedure's result), with its sign.
bool Single_Operand(char sign, const std::string& item)
{
    if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
    Copy_Operand_With_Own_Sign();
    const int32_t type = CurrentOperand.TypeCode;
    const std::string text = CurrentOperand.AsmText;
    const uint32_t bit = CurrentOperand.BitOrLength;
    switch (type) {
    case tcIntConst:
    case tcFloatConst: {
        std::string value = text;
        if (!Sign_Constant(sign, value, type == tcFloatConst)) return false;
        Set_Operand(value, tcIntConst, 0);
        return true;
    }
    case tcByte:
    case tcWord:
    case tcDword:
        if (sign == '-' && CurrentOperand.IsSigned == 0) {
            // A negated unsigned integer is the number with its sign: -Wv of
            // 5 is -5, in a dword, as in a condition.
            Set_Operand(Signed_Into_Temporary(sign, type, text, 0, tcDword), tcDword, 0);
            SignedComparison = 1;
        } else if (sign != 0) {
            Set_Operand(Signed_Into_Temporary(sign, type, text, 0, type), type, 0);
        }
        return true;
    case tcFloat:
    case tcDouble:
        if (sign == '~') {
            Select_Error("Floating point not supported with complement");
            return false;
        }
        if (sign != 0) Set_Operand(Signed_Into_Temporary(sign, type, text, 0, type), type, 0);
        return true;
    case tcBit:
        if (sign != 0) Set_Operand(Signed_Into_Temporary(sign, tcBit, text, bit, tcByte), tcByte, 0);
        return true;
    case tcLabel: {
        if (sign != 0) {
            Select_Error("Cannot precede a label name with a sign or complement");
            return false;
        }
        const std::string temp = Declare_Var_Stack_Var(tcWord);
        Load_Code_Address_To_Word(text, temp);
        Set_Operand(temp, tcWord, 0);
        return true;
    }
    case tcString:
        if (Next_Char() == '[') Element_Into_Temporary(sign, tcByteArray, 0);
        return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: Element_Into_Temporary(sign, type, CurrentOperand.IsSigned); return true;
    default: (void)item; return true;
    }
}

// Whether a Case line of the Select that stands on the current line calls a
// procedure that may run the procedure given (its own Case lines: those of
// nested Selects are passed over).
bool Case_Items_Call(const std::string& procedure)
{
    int depth = 0;
    for (uint32_t i = LineIndex + 1; i < LineCount && i < ProgramLines.size(); ++i) {
        const std::string& line = ProgramLines[i];
        const size_t close = line.find(']');
        const size_t start = line.find_first_not_of(" \t", close == std::string::npos ? 0 : close + 1);
        if (start == std::string::npos) continue;
        const size_t end = line.find_first_of(" \t:'", start);
        std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (word == "SELECT") {
            ++depth;
        } else if (word == "ENDSELECT") {
            if (depth-- == 0) return false;
        } else if (word == "CASE" && depth == 0 && Text_Calls_May_Reach(line, procedure)) {
            return true;
        }
    }
    return false;
}

// The type of the temporary of a computed operand.
int32_t Expression_Temporary_Type()
{
    if (DoubleFlag == 1) return tcDouble;
    if (FloatFlag == 1) return tcFloat;
    if (Expression_Side_Needs_Dword()) return tcDword;
    switch (ConditionOperandType) {
    case tcByte:
    case tcBit: return tcWord;
    case tcWord:
    case tcDword: return tcDword;
    case tcFloat: return tcFloat;
    case tcDouble: return tcDouble;
    default: return tcWord;
    }
}

// An expression: folded when constant (the sign applied to the value), else
// computed into a temporary, the sign applied to a word or dword result.
bool Expression_Operand(char sign)
{
    if (IntegerConstantExpressionFlag == 1 || FloatConstantExpressionFlag == 1) {
        const bool floating = IntegerConstantExpressionFlag != 1;
        std::string text;
        if (floating) {
            text = Format_Float_Value(Evaluate_Float_Constant_Expression(), 17);
        } else {
            text = std::to_string(Evaluate_Constant_Number());
        }
        Column = static_cast<uint32_t>(ExpressionEndColumn);
        if (!Sign_Constant(sign, text, floating)) return false;
        Set_Operand(text, floating ? tcFloatConst : tcIntConst, 0);
        return true;
    }
    const int32_t type = Expression_Temporary_Type();
    const bool unsignedValue = Expression_Holds_Unsigned_Value(Condition_Kind_Of(static_cast<uint32_t>(type)));
    const std::string temp = Declare_Var_Stack_Var(static_cast<uint8_t>(type));
    Compile_Expression(type, temp, 0);
    if (SignedOperationFlag == 1)
        SignedComparison = 1;
    else if (unsignedValue && sign == 0)
        UnsignedTemporaries.push_back(temp);
    if (type == tcWord || type == tcDword) Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), temp, 0);
    Set_Operand(temp, type, 0);
    return true;
}

// An expression after a sign, counted from behind the sign: the sign of an
// expression of several terms belongs to its first term (-Kc + 20 is 17
// with Kc = 3), so the expression is read with it; one in parentheses takes
// the sign as a whole.
bool Signed_Expression_Operand(char sign)
{
    if (sign == 0 || OperationIndex <= 1) return Expression_Operand(sign);
    --Column;
    Count_Operands();
    return Expression_Operand(0);
}

// ---- The block ---------------------------------------------------------------------

struct TSelector {
    std::string Text;
    uint32_t Bit = 0;
    std::string Letter;
    bool Signed = false;
    std::vector<std::string> Unsigned;   // the selector's temporary when it holds an unsigned value
    std::vector<TOperandSign> Signs;     // the sign state its name had (the Case lines between change it)
};

struct TSelectState {
    std::string End, Next, ElseEnd;
    std::string BreakTarget, ContinueTarget;
    int CaseNumber = 0;
    bool ValuesCompiled = false;
    bool Aborted = false;      // an error refused the Case line
};

// The relation written before an item; empty after an unknown operator.
std::string Read_Case_Relation()
{
    const char c = Next_Char();
    const char d = Scan_Char_At(Column + 1);
    struct TOperator {
        const char* Text;
        const char* Code;
    };
    static constexpr TOperator Operators[] = {{"<>", "NE"}, {"!=", "NE"}, {">=", "GE"}, {"=>", "GE"}, {"<=", "LE"},
                                              {"=<", "LE"}, {">", "G"},   {"<", "L"},   {"=", "E"}};
    for (const TOperator& op : Operators) {
        const std::string text = op.Text;
        if (text[0] == c && (text.size() == 1 || text[1] == d)) {
            Column += static_cast<uint32_t>(text.size());
            return op.Code;
        }
    }
    if (c == '!') {
        Select_Error("Unknown operator for Case");
        return "";
    }
    return "E";
}

// The letter of an item, the relation stored, the code composed: "S" in
// front when the selector or the item is signed.
std::string Compose_Code(const TSelector& selector, const std::string& relation, bool itemSigned)
{
    // A selector without a sign meets a negative constant by its bit
    // pattern, as an If does: the same reminder.
    if (NegativeConstantItem && !selector.Signed && !itemSigned &&
        (selector.Letter == "B" || selector.Letter == "T" || selector.Letter == "W" || selector.Letter == "D"))
        Report_Reminder(rmdSignOnUnsigned, "");
    const char letter = Condition_Kind_Of(CurrentOperand.TypeCode);
    if (letter != 0) ConditionOperandKind[2] = std::string(1, letter);
    ConditionOperandKind[1] = selector.Letter;
    ComparisonOperator = (selector.Signed || itemSigned ? "S" : "") + relation;
    return ComparisonOperator + ConditionOperandKind[1] + ConditionOperandKind[2];
}

bool Colon_Follows()
{
    return Next_Char() == ':';
}

// Case Else: the lines before it leave past the Else lines; its own lines
// are compiled here.
void Compile_Case_Else(TSelectState& s)
{
    Read_Word();
    Emit_Statement_Marker();
    if (Colon_Follows()) {
        Report_Error_Pass3_Text(msgOwnText, "Colon not allowed after Case Else");
        s.Aborted = true;
        return;
    }
    s.ElseEnd = New_Label_Name();
    if (s.CaseNumber != 1) Emit_Goto_Label(s.ElseEnd);
    Emit_Label_If_Named(s.Next);
    const char c = Next_Char();
    if (c != 0 && c != '\'' && c != ';' && Column < LineLength) {
        Emit_Statement_Marker();
        Compile_Line_Statements(s.BreakTarget, s.ContinueTarget);
        if (Is_Block_End_Word(CommandWord)) return;
        ++LineIndex;
        Compile_Lines(s.BreakTarget, s.ContinueTarget);
    } else {
        ++LineIndex;
        Emit_Statement_Marker();
        Compile_Lines(s.BreakTarget, s.ContinueTarget);
    }
}

// A range Value1 To Value2: both ends tested, a failure jumps to the next Case.
void Compile_Range(TSelectState& s, const TSelector& selector, bool firstSigned)
{
    Read_Word();
    const std::string lowText = CurrentOperand.AsmText;
    const uint32_t lowBit = CurrentOperand.BitOrLength;
    Dispatch_Comparison(cmJumpIfFalse, Compose_Code(selector, "GE", firstSigned), selector.Text, selector.Bit,
                        lowText, lowBit, s.Next);
    const uint8_t signedBefore = SignedComparison;
    SignedComparison = 0;
    UnsignedTemporaries = selector.Unsigned;
    if (!Parse_Case_Operand(1)) {
        s.Aborted = true;
        return;
    }
    Return_Operand_Signs(selector.Signs);
    const bool highSigned = SignedComparison == 1;
    SignedComparison = signedBefore | SignedComparison;
    if (Colon_Follows()) {
        Report_Error_Pass3_Text(msgOwnText, "Colon not allowed after Case");
        s.Aborted = true;
        return;
    }
    if (Check_Statement_Rest()) {
        s.Aborted = true;
        return;
    }
    Dispatch_Comparison(cmJumpIfFalse, Compose_Code(selector, "LE", highSigned), selector.Text, selector.Bit,
                        CurrentOperand.AsmText, CurrentOperand.BitOrLength, s.Next);
}

// A Case line with values (or Else): its comparisons and labels. True when
// the Case compiled the lines after it itself (Case Else).
bool Compile_Case(TSelectState& s, const TSelector& selector, int32_t itemDepth)
{
    ++s.CaseNumber;
    ConditionChar = 0;
    SignedOperationFlag = 0;
    SignedComparison = 0;
    Restore_Operand_Signs(selector.Signs);
    OperandSignChar = ' ';
    int commas = 0;
    // The values are counted from this line's first one.
    SeparatorCount = 0;
    const std::string match = New_Label_Name();
    for (int item = 0;; ++item) {
        const std::string relation = Read_Case_Relation();
        if (relation.empty()) break;
        Peek_Word();
        if (ItemText == "ELSE") {
            if (commas > 0) {
                Select_Error("Cannot use Else as part of muliple Conditions");
                break;
            }
            Compile_Case_Else(s);
            return true;
        }
        if (item == 0 && s.CaseNumber > 1) {
            const std::string label = New_Label_Name();
            Emit_Goto_Label(s.End);
            Emit_Label_If_Named(s.Next);
            s.Next = label;
        }
        s.ValuesCompiled = true;
        SignedComparison = 0;
        // The temporaries of the items before (and of the lines between) are taken again.
        UnsignedTemporaries = selector.Unsigned;
        if (!Parse_Case_Operand(1)) {
            s.Aborted = true;
            return false;
        }
        // The item's calls and counts read its names with their own signs
        // (Case < Fw(Sel.BYTE0)): the selector is compared with its own.
        Return_Operand_Signs(selector.Signs);
        const bool itemSigned = SignedComparison == 1;
        if (Colon_Follows()) {
            Report_Error_Pass3_Text(msgOwnText, "Colon not allowed after Case");
            s.Aborted = true;
            return false;
        }
        Emit_Statement_Marker();
        Peek_Word();
        if (ItemText == "TO") {
            Compile_Range(s, selector, itemSigned);
            VarStackDepth = itemDepth;
            if (s.Aborted) return false;
            break;
        }
        const std::string code = Compose_Code(selector, relation, itemSigned);
        const std::string text = CurrentOperand.AsmText;
        const uint32_t bit = CurrentOperand.BitOrLength;
        if (Next_Char() == ',') {
            ++commas;
            Dispatch_Comparison(cmJumpIfTrue, code, selector.Text, selector.Bit, text, bit, match);
        } else {
            Dispatch_Comparison(cmJumpIfFalse, code, selector.Text, selector.Bit, text, bit, s.Next);
        }
        VarStackDepth = itemDepth;
        if (!Next_List_Item()) break;
        const char c = Next_Char();
        if (c == 0 || c == ':' || c == '\'' || c == ';') break;
    }
    if (commas > 0) Emit_Label_If_Named(match);
    return false;
}

}  // namespace

bool Parse_Case_Operand(uint8_t item)
{
    NegativeConstantItem = false;
    char sign = Skip_Unary_Sign();
    if (sign != '-' && sign != '~') sign = 0;
    const char next = Next_Char();
    if (next == 0 || next == ':' || next == '\'' || next == ';' || Column >= LineLength) {
        Select_Error("Item is Missing");
        return false;
    }
    Peek_Item();
    const std::string first = Item_Word();
    // A call that further terms follow (Fw(W) + 1) is one operand of an
    // expression.
    if (first == "_CPROC_" && Is_Expression_Operand()) return Signed_Expression_Operand(sign);
    if (first == "_CPROC_") {
        if (!Compile_Procedure_Result_Call(1)) return false;
        // A Case item that calls the procedure again writes its result
        // operand anew before the selector is compared with it.
        if (item == 0 && Case_Items_Call(ItemText)) Keep_Result_In_Temporary();
        return Single_Operand(sign, first);
    }
    if (Is_Macro_Name(0, first)) {
        if (item == 1) {
            Select_Error("Cannot use macro call " + first + " at this position");
            return false;
        }
        const uint8_t type = CurrentMacroReturnType;
        const bool isSigned = CurrentMacroReturnSigned == 1;
        Read_Item();
        const std::string temp = Declare_Var_Stack_Var(type);
        Compile_Macro_Call(1, first, type, temp, 0);
        Note_Compared_Temporary_Sign(temp, isSigned, type);
        Set_Operand(temp, type, 0);
        return true;
    }
    // A function that further terms follow (Floor(F) + 1) is one operand of
    // an expression, as a call is.
    if (!first.empty() && Lookup_Keyword(first) >= 0 && TokenKind != tkAsmName && !Code_Read_Opens_Expression() &&
        Count_Operands() <= 1) {
        if (item == 1) {
            Select_Error("Cannot use an Inline Command at this position");
            return false;
        }
        // A real value is converted with its sign, into a dword (Floor(-3.5)
        // meets Case -4); a function whose value reaches beyond a word (DCD,
        // Ptr32, Abs of a dword) is compared whole, as a condition compares
        // it; any other value is compared as a word.
        const uint32_t result = Function_Result_Type(first);
        const bool real = (result == tcFloat || result == tcDouble) && !Function_Value_Is_Unsigned(first);
        const uint8_t type = real || result == tcDword ? uint8_t{tcDword} : uint8_t{tcWord};
        const std::string temp = Declare_Var_Stack_Var(type);
        if (real) Set_Var_Sign(temp, -1);
        if (!Call_Builtin_Function(first, type, temp, 0)) {
            // A keyword that gives no value.
            Report_Error_Pass3_Text(msgProtectedKeyword, first);
            Column = LineLength;
            return false;
        }
        Report_Reminder(rmdComparisonType, type == tcDword ? "Dword" : "Word");
        if (real) SignedComparison = 1;
        // The sign before the function applies to its value (-Floor(3.5) is -3).
        Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), temp, 0);
        if (Function_Value_Is_Unsigned(first) && sign == 0) UnsignedTemporaries.push_back(temp);
        Set_Operand(temp, type, 0);
        return true;
    }
    if (Is_Expression_Operand()) return Signed_Expression_Operand(sign);
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Select_Error("Item is Missing");
        return false;
    }
    const std::string name = ItemText;
    const uint32_t saved = Column;
    Lookup_Operand(1, name);
    Column = saved;
    return Single_Operand(sign, name);
}

void Compile_Select_Case(int lineNumber, const std::string& fileName, const std::string& breakTarget,
                         const std::string& continueTarget)
{
    JumpIfTrueFlag = 0;
    SignedOperationFlag = 0;
    SignedComparison = 0;
    ConditionPrevToken.clear();
    ConditionChar = 0;
    OperandSignChar = ' ';
    CurrentOperand.TypeCode = 0;
    const TBlockHead head{static_cast<uint32_t>(lineNumber), fileName};
    head.Restore();
    const int32_t savedDepth = VarStackDepth;
    Emit_Statement_Marker();
    TSelectState s;
    s.End = New_Label_Name();
    s.Next = New_Label_Name();
    s.BreakTarget = breakTarget.empty() ? s.End : breakTarget;
    s.ContinueTarget = continueTarget;
    const auto finish = [&] {
        VarStackDepth = savedDepth;
        UnsignedTemporaries.clear();
        CommandWord.clear();
        Column = LineLength;
    };

    Peek_Word();
    if (ItemText == "CASE") Read_Word();
    // The selector's own expression is computed one size up from a word.
    ConditionOperandType = tcWord;
    UnsignedTemporaries.clear();
    // A refused selector (or one whose name was reported) still opens its
    // block, so that its Case and EndSelect lines find it; the Case values
    // are not compared with it.
    const bool refused = !Parse_Case_Operand(0) || Check_Statement_Rest() || LineHasError;
    TSelector selector;
    selector.Text = CurrentOperand.AsmText;
    selector.Bit = CurrentOperand.BitOrLength;
    selector.Signed = SignedComparison == 1;
    selector.Unsigned = UnsignedTemporaries;
    selector.Signs = StatementOperandSigns;
    const char letter = Condition_Kind_Of(CurrentOperand.TypeCode);
    selector.Letter = letter != 0 ? std::string(1, letter) : std::string();
    ConditionOperandType = CurrentOperand.TypeCode;
    const int32_t itemDepth = VarStackDepth;

    ++LineIndex;
    Compile_Lines(s.BreakTarget, s.ContinueTarget);
    while (CommandWord != "ENDSELECT" && LineIndex < LineCount) {
        head.Restore();
        bool linesCompiled = false;
        if (CommandWord == "CASE" && !s.ElseEnd.empty()) {
            // Nothing follows Case Else but its lines: its next label is
            // written already.
            Report_Error_Pass3_Text(msgMisplacedCommand, "CASE");
        } else if (CommandWord == "CASE" && !refused) {
            // What a Case line's values get wrong is reported at that line.
            TBlockHead{static_cast<uint32_t>(SourceLineNumber) + 1, FileName}.Restore();
            linesCompiled = Compile_Case(s, selector, itemDepth);
            // A refused Case keeps the block open as well: its lines follow
            // as the lines of a Case that never matches.
            if (s.Aborted) {
                s.Aborted = false;
                linesCompiled = false;
                VarStackDepth = itemDepth;
            }
        }
        if (!linesCompiled) {
            ++LineIndex;
            Compile_Lines(s.BreakTarget, s.ContinueTarget);
        }
    }
    head.Restore();
    if (CommandWord != "ENDSELECT") {
        Report_Condition_Error("Select without corresponding EndSelect", head.File, head.Line);
        finish();
        return;
    }
    MisplacedBlockEnd = false;
    Emit_Statement_Marker();
    Emit_Label_If_Named(s.ElseEnd.empty() ? s.Next : s.ElseEnd);
    if (s.ValuesCompiled) Emit_Label_If_Named(s.End);
    const bool more = Next_Char() == ':';
    const uint32_t at = Column;
    finish();
    // Statements after EndSelect on its line belong to the enclosing level.
    if (more) Column = at;
}
