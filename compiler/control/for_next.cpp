#include "compiler/control/for_next.h"

#include <cstdlib>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/user_macros.h"
#include "compiler/compare/real_compare.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/control/nexts.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/call_saves.h"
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

// The kinds that take part in a loop: their names in the step members, their
// codes in the limit tests' names, and their constant loads.
using TConstantStore = void (*)(const std::string&, const std::string&);

struct TLoopKind {
    int32_t Type;
    std::string_view Name;   // "byte" ... "num"
    std::string_view Code;   // "BT" ... "NM"; the double members use Name
    TConstantStore LoadConstant, NegateConstant, ComplementConstant;
};

#define LOOP_KIND(Type, Name, Code, Kind) \
    {Type, Name, Code, Load_##Kind##_Constant, Negate_Constant_To_##Kind, Complement_Constant_To_##Kind}
constexpr TLoopKind Loop_Kinds[] = {
    LOOP_KIND(tcByte, "byte", "BT", Byte),     LOOP_KIND(tcWord, "word", "WD", Word),
    LOOP_KIND(tcDword, "dword", "DW", Dword),  LOOP_KIND(tcFloat, "float", "FL", Float),
    LOOP_KIND(tcDouble, "double", "", Double), {tcIntConst, "num", "NM", nullptr, nullptr, nullptr},
    {tcFloatConst, "num", "NM", nullptr, nullptr, nullptr},
};
#undef LOOP_KIND

// The kind of a type; nullptr for one that takes no part (a constant only
// where constants are allowed).
const TLoopKind* Loop_Kind(int32_t type, bool constants)
{
    for (const TLoopKind& k : Loop_Kinds)
        if (k.Type == type) return (k.LoadConstant != nullptr || constants) ? &k : nullptr;
    return nullptr;
}

bool Is_Real(int32_t type) { return type == tcFloat || type == tcDouble; }

// A value of the head: its assembler text and its type; for the limit,
// whether it holds a signed value, and whether it is a loop temporary that
// holds an unsigned one (both decide how the limit test reads it).
struct TForValue {
    std::string Text;
    int32_t Kind = -1;
    bool Signed = false;
    bool UnsignedTemporary = false;
};

// The loop variable as the head read it.
struct TLoopVariable {
    std::string Text;
    int32_t Kind = 0;
    uint8_t Signed = 0;
};

char Read_Sign()
{
    const char c = Skip_Unary_Sign();
    return c == '-' || c == '~' ? c : 0;
}

// An item looked up with the scan position put back after it, so that an
// array's index is read by the element reader.
void Look_Up(const std::string& item)
{
    const uint32_t saved = Column;
    Lookup_Operand(1, item);
    Column = saved;
}

// The item at the scan position read and looked up; false, after message 15,
// when there is none.
bool Read_For_Item()
{
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    const std::string item = ItemText;
    Look_Up(item);
    ItemText = item;
    return true;
}

// A constant expression folded: false when the expression is not constant.
bool Fold_Constant_Expression(TForValue& value)
{
    if (IntegerConstantExpressionFlag == 1) {
        value = {std::to_string(Evaluate_Constant_Number()), tcIntConst};
    } else if (FloatConstantExpressionFlag == 1) {
        value = {Format_Float_Value(Evaluate_Float_Constant_Expression(), 17), tcFloatConst};
    } else {
        return false;
    }
    Column = static_cast<uint32_t>(ExpressionEndColumn);
    return true;
}

// The element of an array read into the destination in the destination's own
// type, so that a wider element is narrowed rather than stored over the
// destination's neighbour.
void Read_Element(int32_t arrayType, uint8_t isSigned, int32_t destinationType, const std::string& destination)
{
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(destinationType, destination, 0); break;
    case tcWordArray: Read_Word_Array_Element(destinationType, destination, 0); break;
    case tcDwordArray: Read_Dword_Array_Element(destinationType, destination, 0); break;
    default: Read_Float_Array_Element(isSigned, destinationType, destination, 0); break;
    }
}

int32_t Element_Type(int32_t arrayType)
{
    switch (arrayType) {
    case tcByteArray: return tcByte;
    case tcWordArray: return tcWord;
    case tcDwordArray: return tcDword;
    case tcFloatArray: return tcFloat;
    default: return -1;
    }
}

// A sign before a floating-point constant, put into its text: the constant
// loads read the text with its sign ("~" is refused).
std::string Signed_Float_Text(char sign, const std::string& text)
{
    if (sign == '~') Report_Error_Pass3_Text(msgOwnText, "Cannot complement a float");
    return sign == '-' ? Negated_Number_Text(text) : text;
}

// A String variable or a quoted string where a number is wanted: reported.
bool Refuse_Text_Operand(const std::string& item)
{
    if (CurrentOperand.TypeCode == tcString) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return true;
    }
    if (CurrentOperand.TypeCode == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        return true;
    }
    return false;
}

// A keyword that gives no value where the start value or the limit
// stands: the word that follows that operand in the head (TO, STEP) there
// means that the operand was left out.
void Refuse_Keyword_Operand(const std::string& item, std::string_view followingWord)
{
    if (item == followingWord)
        Report_Error_Pass3(msgItemMissing);
    else
        Report_Error_Pass3_Text(msgProtectedKeyword, item);
    Column = LineLength;
}

// ---- The head ----------------------------------------------------------------------

bool Read_Loop_Variable(TLoopVariable& v)
{
    Peek_Item();
    const std::string item = ItemText;
    if (!item.empty() && (Is_Reserved_Word(item) || Lookup_Keyword(item) >= 0)) {
        Report_Error_Pass3_Text(msgProtectedKeyword, item);
        return false;
    }
    if (Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return false;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(
            msgOwnText, "Single Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop instead");
        return false;
    }
    Read_Dotted_Item();
    Look_Up(ItemText);
    const int32_t type = CurrentOperand.TypeCode;
    if (Refuse_Text_Operand(item)) return false;
    if (type == tcIntConst || type == tcFloatConst || type == tcBit) {
        Report_Error_Pass3_Text(
            msgOwnText, "Byte, Word, Dword, Float or Double type variable Required. Use a Repeat-Until loop instead");
        return false;
    }
    if (Element_Type(type) >= 0) {
        Report_Error_Pass3_Text(
            msgOwnText, "Cannot use an array as first variable in a For-Next statement. Use a Repeat-Until loop instead");
        return false;
    }
    if (Loop_Kind(type, false) == nullptr) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    v = {CurrentOperand.AsmText, type, CurrentOperand.IsSigned};
    return true;
}

std::string Loop_Temporary(int32_t type);

// A macro call as the start value or the limit: computed into a loop
// temporary of the macro's return type (a limit is not cut to a narrower
// loop variable); false after the refusal of a String result.
bool Macro_Operand(const std::string& name, TForValue& value)
{
    if (CurrentMacroReturnType == tcString) {
        Report_Error_Pass3_Text(msgOwnText, "Macro call " + name + " cannot return a String type variable in a For-Next statement");
        return false;
    }
    Read_Item();
    const int32_t type = CurrentMacroReturnType;
    const std::string temp = Loop_Temporary(type);
    Compile_Macro_Call(1, name, type, temp, 0);
    value = {temp, type};
    return true;
}

// The sign before a start value or a limit read and its first item peeked;
// `macro` set for a macro call. An operand of more than one term, or one in
// parentheses (`expression`), owns its sign: the scan is put back on it.
bool Begin_Operand(char& sign, std::string& item, bool& expression, bool& macro)
{
    sign = Read_Sign();
    Peek_Item();
    item = ItemText;
    macro = Is_Macro_Name(0, item);
    if (macro) return true;
    expression = Is_Expression_Operand();
    if (expression && sign != 0) --Column;
    return true;
}

// The start value: computed into the loop variable where it must be
// computed (the sign then spent), else left for the start assignment.
bool Read_Start(const TLoopVariable& v, char& sign, TForValue& start, std::string& procedure)
{
    std::string item;
    bool expression = false, macro = false;
    if (!Begin_Operand(sign, item, expression, macro)) return false;
    if (macro) return Macro_Operand(item, start);
    if (expression) {
        sign = 0;
        if (!Fold_Constant_Expression(start)) {
            Compile_Expression(v.Kind, v.Text, 0);
            start = {v.Text, v.Kind};
        }
        return true;
    }
    if (item == "_CPROC_") {
        // The messages name the procedure.
        procedure = Peek_Procedure_Name();
        item = procedure;
        if (!Compile_Procedure_Result_Call(1)) return false;
    } else if (Lookup_Keyword(item) >= 0 && TokenKind != tkAsmName) {
        if (!Call_Builtin_Function(item, v.Kind, v.Text, 0)) {
            Refuse_Keyword_Operand(item, "TO");
            return false;
        }
        start = {v.Text, v.Kind};
        return true;
    } else {
        if (!Read_For_Item()) return false;
    }
    const int32_t type = CurrentOperand.TypeCode;
    if (type == tcBit) {
        Report_Error_Pass3_Text(msgOwnText, "Bit type variables are not valid in For-Next. Use a Repeat-Until loop instead");
        return false;
    }
    if (Refuse_Text_Operand(item)) return false;
    if (Element_Type(type) >= 0) {
        Read_Element(type, CurrentOperand.IsSigned, v.Kind, v.Text);
        start = {v.Text, v.Kind};
        return true;
    }
    if (Loop_Kind(type, true) == nullptr) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    if (type == tcFloatConst) {
        start = {Signed_Float_Text(sign, CurrentOperand.AsmText), type};
        sign = 0;
        return true;
    }
    start = {CurrentOperand.AsmText, type};
    return true;
}

// While a For's body is compiled, its loop temporaries are held across the
// calls of the body.
class TLoopTemporariesHeld {
public:
    TLoopTemporariesHeld() : Outer(HeldLoopDepth) { HeldLoopDepth = LoopStackDepth; }
    ~TLoopTemporariesHeld() { End(); }
    // At the Next: what follows on its line belongs to the enclosing level.
    void End() const { HeldLoopDepth = Outer; }
    TLoopTemporariesHeld(const TLoopTemporariesHeld&) = delete;
    TLoopTemporariesHeld& operator=(const TLoopTemporariesHeld&) = delete;

private:
    int32_t Outer;
};

// A loop temporary of the type; its name.
std::string Loop_Temporary(int32_t type)
{
    Declare_Loop_Stack_Var(static_cast<uint8_t>(type));
    return TempVarName;
}

// SIZEOF as a limit: the size, known when the program is compiled.
bool Read_Size_Of(TForValue& limit)
{
    Read_Item();
    const bool bracket = Skip_Open_Paren();
    Peek_Item();
    if (Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    if (!Read_For_Item()) return false;
    limit = {std::to_string(Size_Of_Operand(ItemText)), tcIntConst};
    if (bracket && !Skip_Close_Paren()) Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
    return true;
}

// The type of the loop temporary of a computed limit: a float or double
// loop's own type (a double expression in a double), else a dword, so that
// the value is not cut to the loop variable's width (For B = 0 To W + 1
// with W = 300 runs to 255).
int32_t Computed_Limit_Type(const TLoopVariable& v)
{
    if (DoubleFlag == 1) return tcDouble;
    if (Is_Real(v.Kind)) return v.Kind;
    return FloatFlag == 1 ? int32_t{tcFloat} : int32_t{tcDword};
}

// The limit: a variable is read again at every test; whatever must be
// computed (an expression, a function, an array element, a variable with a
// sign) is computed once, before the loop, into a loop temporary.
bool Read_Limit(const TLoopVariable& v, TForValue& limit, const std::string& startProcedure)
{
    char sign = 0;
    std::string item;
    bool expression = false, macro = false;
    if (!Begin_Operand(sign, item, expression, macro)) return false;
    if (macro) return Macro_Operand(item, limit);
    if (expression) {
        if (!Fold_Constant_Expression(limit)) {
            const int32_t type = Computed_Limit_Type(v);
            const bool unsignedValue = Expression_Holds_Unsigned_Value(Condition_Kind_Of(static_cast<uint32_t>(type)));
            const std::string temp = Loop_Temporary(type);
            SignedOperationFlag = 0;
            Compile_Expression(type, temp, 0);
            const bool isSigned = SignedOperationFlag == 1;
            // An integer expression of narrower operands than the temporary
            // reads as signed: N - 1 with N = 0 is -1, and For I = 0 To N - 1 runs no pass.
            limit = {temp, type, isSigned || (!unsignedValue && !Is_Real(type)), !isSigned && unsignedValue};
        }
        return true;
    }
    const bool call = item == "_CPROC_";
    if (call) {
        item = Peek_Procedure_Name();
        if (item == startProcedure)
            Report_Error_Pass3_Text(msgOwnText, "Cannot have the same procedure for both parameters in a For loop");
        if (!Compile_Procedure_Result_Call(1)) return false;
    } else if (item == "SIZEOF") {
        return Read_Size_Of(limit);
    } else if (Lookup_Keyword(item) >= 0 && TokenKind != tkAsmName) {
        // The function's value in a dword (a float or double loop: its own
        // type), not cut to the loop variable's width.
        // A real value is converted with its sign (For I = -5 To Floor(-3.5)
        // ends at -4).
        const int32_t type = Is_Real(v.Kind) ? v.Kind : int32_t{tcDword};
        const uint32_t result = Function_Result_Type(item);
        const bool real = !Is_Real(v.Kind) && Is_Real(static_cast<int32_t>(result)) && !Function_Value_Is_Unsigned(item);
        const std::string temp = Loop_Temporary(type);
        if (real) Set_Var_Sign(temp, -1);
        if (!Call_Builtin_Function(item, type, temp, 0)) {
            Release_Loop_Stack_Var();
            Refuse_Keyword_Operand(item, "STEP");
            return false;
        }
        Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), temp, 0);
        limit = {temp, type, real};
        return true;
    } else {
        if (!Read_For_Item()) return false;
    }
    const int32_t type = CurrentOperand.TypeCode;
    if (Refuse_Text_Operand(item)) return false;
    if (type == tcIntConst) {
        limit = {Signed_Constant_Text(sign, CurrentOperand.AsmText), tcIntConst};
        return true;
    }
    if (type == tcFloatConst) {
        limit = {Signed_Float_Text(sign, CurrentOperand.AsmText), tcIntConst};
        return true;
    }
    const bool isSigned = CurrentOperand.IsSigned == 1 && !Is_Real(type);
    // A negated unsigned integer is the number with its sign (-Wv of 5 is
    // -5), computed once into a signed dword.
    if (const int32_t element = Element_Type(type); sign == '-' && !isSigned && element != tcFloat &&
                                                    (element >= 0 || type == tcByte || type == tcWord || type == tcDword)) {
        const std::string temp = Loop_Temporary(tcDword);
        if (element >= 0)
            Read_Array_Element_With_Sign(type, 1, sign, tcDword, temp, 0);
        else
            Run_Sign_Generator(sign, Value_Kind_Of_Type(type), vkDword, {CurrentOperand.AsmText, 0, temp, 0});
        Set_Var_Sign(temp, -1);
        limit = {temp, tcDword, true};
        return true;
    }
    if (const int32_t element = Element_Type(type); element >= 0) {
        const std::string temp = Loop_Temporary(element);
        Read_Element(type, CurrentOperand.IsSigned, element, temp);
        Apply_Sign_In_Place(sign, Value_Kind_Of_Type(element), temp, 0);
        // The element keeps its array's sign in the temporary.
        const bool signedElement = (isSigned || sign != 0) && element != tcFloat;
        limit = {temp, element, signedElement, !signedElement && element != tcFloat};
        return true;
    }
    if (Loop_Kind(type, false) == nullptr) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return true;
    }
    if (sign != 0 || call) {
        // Computed once into a temporary, in the variable's own type (not cut
        // to the loop variable's): a variable with a sign, its negated or
        // complemented value; a call, its result, since the procedure's
        // result variable is written again by every later call (one in the
        // body, or the limit of an inner loop).
        const std::string source = CurrentOperand.AsmText;
        const std::string temp = Loop_Temporary(type);
        const TValueKind kind = Value_Kind_Of_Type(type);
        if (sign != 0) Run_Sign_Generator(sign, kind, kind, {source, 0, temp, 0});
        else Run_Typed_Move(kind, kind, {source, 0, temp, 0});
        limit = {temp, type, isSigned, !isSigned && !Is_Real(type)};
        return true;
    }
    limit = {CurrentOperand.AsmText, type, isSigned};
    return true;
}

// The step: "1" without STEP; a "-" after STEP makes the loop descending.
bool Read_Step(TForValue& step, int32_t& ascending)
{
    step = {"1", tcIntConst};
    ascending = 1;
    Peek_Word();
    if (ItemText != "STEP") return true;
    Read_Word();
    if (Next_Char() == '-') {
        ascending = 0;
        ++Column;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "Expressions not supported as Step value");
        return false;
    }
    if (!Read_For_Item()) return false;
    const std::string item = ItemText;
    if (CurrentOperand.TypeCode == tcBit) {
        Report_Error_Pass3_Text(msgOwnText, "Bit type variables are not valid for Step");
        return false;
    }
    if (Refuse_Text_Operand(item)) return false;
    if (Loop_Kind(CurrentOperand.TypeCode, true) == nullptr) {
        // A step of no kind that a step member takes would never move the variable.
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    step = {CurrentOperand.AsmText, CurrentOperand.TypeCode};
    if ((step.Kind == tcFloatConst || step.Kind == tcIntConst) && step.Text.starts_with("-")) {
        // A negative constant (a named one, whose text is its value in
        // signed decimal) turns the loop round: the step members take the
        // step's size.
        ascending = 1 - ascending;
        step.Text = Negated_Number_Text(step.Text);
    }
    return true;
}

// The start value stored in the loop variable, with the sign read before it.
void Assign_Start(char sign, const TForValue& start, const TLoopVariable& v)
{
    const bool constant = start.Kind == tcIntConst || start.Kind == tcFloatConst;
    const TValueKind to = Value_Kind_Of_Type(v.Kind);
    const TValueKind from = constant ? vkConstant : Value_Kind_Of_Type(start.Kind);
    const TMoveOperands operands{start.Text, 0, v.Text, 0};
    const TLoopKind* kind = Loop_Kind(v.Kind, false);
    if (constant) {
        // A floating-point start takes into an integer variable what a Float
        // of its value converted would give it (-2.5 into a Byte is 0).
        const std::string text = start.Kind == tcFloatConst && !Is_Real(v.Kind)
                                     ? Converted_Float_Text(start.Text, v.Signed == 1)
                                     : start.Text;
        (sign == '-' ? kind->NegateConstant : sign == '~' ? kind->ComplementConstant : kind->LoadConstant)(text,
                                                                                                          v.Text);
    } else if (sign != 0) {
        if (start.Text == v.Text)
            Apply_Sign_In_Place(sign, to, v.Text, 0);
        else
            Run_Sign_Generator(sign, from, to, operands);
    } else if (start.Text != v.Text) {
        Run_Typed_Move(from, to, operands);
    }
}

// The limit test: jump to the exit label when the variable is past the limit.
void Write_Limit_Test(int32_t ascending, const TLoopVariable& v, const TForValue& limit, const std::string& exit)
{
    const TLoopKind* var = Loop_Kind(v.Kind, false);
    const TLoopKind* lim = Loop_Kind(limit.Kind, true);
    if (var == nullptr || lim == nullptr) return;
    const bool realPair = Is_Real(v.Kind) && Is_Real(limit.Kind);
    // A signed limit makes the test signed as a signed loop variable does:
    // For W = 0 To Sw with Sw = -3 runs no pass (the members compare an
    // operand declared without a sign by its value).
    const bool signedTest = (v.Signed == 1 || limit.Signed) && !realPair;
    const std::string relation = ascending == 1 ? "GT" : "LT";
    std::string name;
    if (v.Kind == tcDouble || limit.Kind == tcDouble) {
        name = std::string(signedTest ? "scmp" : "cmp") + (ascending == 1 ? "gt" : "lt") + "_" + std::string(var->Name) +
               "_" + std::string(lim->Name);
    } else {
        std::string head = std::string(signedTest ? "SCMP" : "CMP") + relation;
        if (v.Kind == tcFloat || limit.Kind == tcFloat)
            for (char& c : head) c = static_cast<char>(c - 'A' + 'a');
        name = head + "__" + std::string(var->Code) + "__" + std::string(lim->Code) + "__DS";
    }
    // The exit is taken when the loop's own test (<= or >=) fails. A loop
    // temporary of an unsigned value compares by that value.
    UnsignedTemporaries.clear();
    if (limit.UnsignedTemporary) UnsignedTemporaries.push_back(limit.Text);
    With_Jump_Sense(true, [&] { Call_Generator(name, v.Text, limit.Text, exit); });
    UnsignedTemporaries.clear();
}

// The head's line ended (blank or a comment after it).
bool Head_Line_Ended()
{
    const char c = Next_Char();
    return c == 0 || c == '\'' || c == ';' || Column >= LineLength;
}

// "] For without Next" at the line of the For.
void Report_Missing_Next(uint32_t forLine, const std::string& forFile)
{
    const uint32_t line = SourceLineNumber;
    const std::string file = FileName;
    const bool lineError = LineHasError;
    SourceLineNumber = forLine;
    FileName = forFile;
    LineHasError = false;
    Report_Error_Pass3_Text(msgOwnText, "] For without Next");
    SourceLineNumber = line;
    FileName = file;
    LineHasError = lineError || LineHasError;
}

// The head as read: the loop variable, the start value with the sign
// before it, the limit, the step and the direction.
struct TForHead {
    TLoopVariable Variable;
    char Sign = 0;
    TForValue Start, Limit, Step;
    int32_t Ascending = 1;
};

// Reads the head after FOR and writes the code that computes its values;
// false after a message (nothing of the loop is then written).
bool Read_For_Head(TForHead& h)
{
    TLoopVariable& v = h.Variable;
    if (!Read_Loop_Variable(v)) return false;
    if (Next_Char() != '=') {
        Report_Error_Pass3_Text(msgOwnText, "Equals character '=' missing");
        return false;
    }
    ++Column;
    h.Start = {v.Text, v.Kind};
    std::string startProcedure;
    if (!Read_Start(v, h.Sign, h.Start, startProcedure)) return false;
    Peek_Word();
    if (ItemText != "TO") {
        Report_Error_Pass3_Text(msgOwnText, "To directive missing");
        return false;
    }
    Read_Word();
    if (!Read_Limit(v, h.Limit, startProcedure)) return false;
    if (!Read_Step(h.Step, h.Ascending)) return false;
    // A constant step that is 0 in the loop variable's kind (0, or a
    // fraction on an integer variable) would add nothing, and Next would
    // test a carry that no step left.
    if (h.Step.Kind == tcIntConst || h.Step.Kind == tcFloatConst) {
        const long double step = h.Step.Kind == tcFloatConst && Is_Real(v.Kind)
                                     ? std::strtold(h.Step.Text.c_str(), nullptr)
                                     : static_cast<long double>(Constant_Text_Value(h.Step.Text, false));
        if (step == 0) {
            Report_Error_Pass3_Text(msgOwnText, "A Step of 0 never moves the loop variable");
            return false;
        }
    }
    // The step is written at Next: a float constant beyond the range that
    // the loop variable takes it in is reported here, at the head's line
    // (the loop goes on with a step of 1, so its Next is still its own).
    if (h.Step.Kind == tcFloatConst &&
        (v.Kind == tcDouble ? Refuse_Float_Beyond_Double : Refuse_Float_Beyond_Single)(h.Step.Text))
        h.Step = {"1", tcIntConst};
    return true;
}

// The name after NEXT, when one is written: looked up, or (after a refused
// head, whose message stands alone) only passed over. False after the
// refusal of a macro name.
bool Read_Next_Name(bool lookUp)
{
    Peek_Item();
    if (lookUp && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    if (!ItemText.empty() && Is_Alpha(static_cast<unsigned char>(ItemText[0]))) {
        Read_Dotted_Item();
        if (lookUp) Lookup_Named_Var(1, ItemText);
    }
    return true;
}

}  // namespace

void Compile_Next_Step(uint8_t signedFlag, const std::string& step, int32_t stepKind, int32_t ascending,
                       const std::string& loopVariable, int32_t loopVariableKind, const std::string& exitLabel,
                       const std::string& topLabel)
{
    Emit_Statement_Marker();
    if (!Read_Next_Name(true)) return;
    const TLoopKind* var = Loop_Kind(loopVariableKind, false);
    const TLoopKind* stepRow = Loop_Kind(stepKind, true);
    if (var == nullptr) {
        Report_Error_Pass3_Text(msgUnsupportedType, loopVariable);
        return;
    }
    if (stepRow != nullptr) {
        std::string stepName(stepRow->Name);
        if (ascending == 1 && loopVariableKind == tcByte && stepKind == tcDword) stepName = "num_dword";
        if (ascending != 1 && loopVariableKind == tcDword && stepKind == tcByte) stepName = "num_byte";
        Call_Next_Step_Member(std::string(ascending == 1 ? "Next_" : "Next_Neg_") + std::string(var->Name) + "_" +
                                  stepName + "_DS",
                              signedFlag, loopVariable, step, topLabel);
    }
    Emit_Label_Here(exitLabel);
}

void Compile_For()
{
    const std::string top = New_Label_Name();
    const std::string exit = New_Label_Name();
    const std::string next = New_Label_Name();
    Emit_Statement_Marker();
    const uint32_t forLine = SourceLineNumber;
    const std::string forFile = FileName;
    const uint32_t headStart = Column;
    const int32_t savedDepth = LoopStackDepth;

    // A refused head still opens its loop: the lines up to its Next are its
    // body, compiled without the loop's code, so that its Next is not taken
    // for a misplaced one.
    TForHead h;
    const bool refused = !Read_For_Head(h);
    const TLoopVariable& v = h.Variable;
    if (!refused) {
        Assign_Start(h.Sign, h.Start, v);
        Emit_Label_Here(top);
        Write_Limit_Test(h.Ascending, v, h.Limit, exit);
    }
    // The body runs with the limit and step held.
    const TLoopTemporariesHeld held;

    const auto closeLoop = [&] {
        MisplacedBlockEnd = false;
        if (refused) {
            Read_Next_Name(false);
        } else {
            Emit_Label_Here(next);
            Compile_Next_Step(v.Signed, h.Step.Text, h.Step.Kind, h.Ascending, v.Text, v.Kind, exit, top);
        }
        LoopStackDepth = savedDepth;
        held.End();
    };
    const uint32_t headLine = LineIndex;
    if (refused) {
        // The rest of the head's line is not compiled after its message: a
        // Next there closes the loop on its line.
        if (Find_Unquoted(headStart, "NEXT") < LineLength) {
            LoopStackDepth = savedDepth;
            CommandWord.clear();
            Column = LineLength;
            return;
        }
    } else if (!Head_Line_Ended()) {
        if (Next_Char() == ':') ++Column;
        Next_Char();
        Compile_Line_Statements(exit, next);
        if (CommandWord == "NEXT") {
            closeLoop();
            CommandWord.clear();
            if (Next_Char() == ':') {
                ++Column;
                Next_Char();
                Compile_Line_Statements("", "");
                if (!Is_Block_End_Word(CommandWord)) CommandWord.clear();
            } else {
                Check_Statement_Rest();
            }
            Column = LineLength;
            return;
        }
        if (Is_Block_End_Word(CommandWord)) {
            // A closing word of an enclosing block before the Next: the
            // enclosing block takes the word, the For has no Next.
            Report_Missing_Next(forLine, forFile);
            Column = LineLength;
            return;
        }
    }
    LineIndex = headLine + 1;
    Compile_Lines(exit, next);
    if (CommandWord == "NEXT" && LineIndex < LineCount) {
        closeLoop();
        CommandWord.clear();
        // Statements after Next on its line belong to the enclosing level.
        if (Next_Char() != ':') {
            Check_Statement_Rest();
            Column = LineLength;
        }
        return;
    }
    // The program ended, or a closing word of an enclosing block came before
    // the Next: that block takes the word; this For has no Next.
    Report_Missing_Next(forLine, forFile);
    if (LineIndex >= LineCount) CommandWord.clear();
}
