#include "compiler/assign/assignment.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "compiler/arrays/value_loaders.h"
#include "compiler/arrays/element_assign.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/arrays/array_operands.h"
#include "compiler/assign/array_assignment.h"
#include "compiler/assign/string_assignment.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/globals.h"
#include "compiler/commands/user_macros.h"
#include "compiler/commands/code_reads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

namespace {

// The built-in functions that have an assignment form of their own.
constexpr std::string_view Assigned_Functions[] = {
    "LOOKUP", "LOOKUPL", "LOOKDOWN", "LOOKDOWNL", "LREAD8", "LREAD16", "LREAD32",  "LREADF",   "CREAD8",
    "CREAD16", "CREAD32", "CREADF",  "LEFT$",     "RIGHT$", "MID$",    "CREAD",    "LREAD",    "CREAD64",
    "LREAD64", "STR$",    "TRIM",    "TRIMLEFT",  "TRIMRIGHT", "LCDREAD"};

// The item (a word read as a dotted item, no blank in it) is one of the
// words.
template <size_t N>
bool Is_Listed_Word(const std::string_view (&words)[N], const std::string& item)
{
    return std::find(std::begin(words), std::end(words), std::string_view(item)) != std::end(words);
}

bool Is_Assignment_Function(const std::string& item) { return !item.empty() && Is_Listed_Word(Assigned_Functions, item); }

// LookUp, LookUpL, LookDown and LookDownL, which store into a byte or word
// variable themselves; into an element their value is made in W0 and
// stored into the element the statement names.
bool Is_Table_Function_Into_Element(const std::string& item, uint8_t destinationType)
{
    return (destinationType == tcByteArray || destinationType == tcWordArray) &&
           (item == "LOOKUP" || item == "LOOKUPL" || item == "LOOKDOWN" || item == "LOOKDOWNL");
}

// The code-memory reads, which into an element read into W0 and leave the
// store to the element the statement names (its index included).
bool Is_Code_Read_Into_Element(const std::string& item, uint8_t destinationType)
{
    static constexpr std::string_view Reads[] = {"CREAD",   "LREAD",   "CREAD8", "LREAD8",  "CREAD16", "LREAD16",
                                                 "CREAD32", "LREAD32", "CREADF", "LREADF", "CREAD64", "LREAD64"};
    return Is_Array_Type(destinationType) && !item.empty() && Is_Listed_Word(Reads, item);
}

// A function word that gives no value of the destination's kind (a string
// function into a number): one error naming it, and the statement ends.
void Refuse_Function_Value(const std::string& word)
{
    Report_Error_Pass3_Text(msgUnsupportedType, word);
    Read_Rest_Of_Statement();
}

// The destination of the statement.
struct TDestination {
    std::string Name;        // its assembler name
    std::string Shown;       // as the statement names it
    uint8_t Type = 0;
    uint8_t Bit = 0;
    uint8_t IsSigned = 0;
};

// The single source in CurrentOperand moved into the destination by its
// type; `shownSource` names the source in a refusal.
void Load_Single_Value(char prefix, const TDestination& d, const std::string& shownSource)
{
    const TShownNames shown{d.Shown, shownSource};
    const std::string source = CurrentOperand.AsmText;
    const uint8_t type = CurrentOperand.TypeCode;
    const uint32_t bit = CurrentOperand.BitOrLength;
    const uint8_t sourceSigned = CurrentOperand.IsSigned;
    switch (d.Type) {
    case tcByteArray: Assign_Byte_Array_Element(d.Name, d.IsSigned, prefix, shownSource); break;
    case tcWordArray: Assign_Word_Array_Element(d.Name, d.IsSigned, prefix, shownSource); break;
    case tcDwordArray: Assign_Dword_Array_Element(d.Name, d.IsSigned, prefix, shownSource); break;
    case tcFloatArray: Assign_Float_Array_Element(d.Name, d.IsSigned, sourceSigned, prefix, shownSource); break;
    case tcByte: Load_Value_To_Byte(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcWord: Load_Value_To_Word(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcDword: Load_Value_To_Dword(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcQword: Load_Value_To_Qword(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcFloat: Load_Value_To_Float(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcDouble: Load_Value_To_Double(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    case tcBit: Load_Value_To_Bit(prefix, d.Name, d.Bit, d.IsSigned, source, type, bit, sourceSigned, shown); break;
    default: return;
    }
    Check_Statement_Rest();
}

// A "-" or "~" before a function applied to the destination in place.
struct TPrefixRow {
    uint8_t Type;
    void (*Negate)(const std::string&, const std::string&);
    void (*Complement)(const std::string&, const std::string&);
};

constexpr TPrefixRow PrefixRows[] = {
    {tcByte, Negate_Byte_To_Byte, Complement_Byte_To_Byte},
    {tcWord, Negate_Word_To_Word, Complement_Word_To_Word},
    {tcDword, Negate_Dword_To_Dword, Complement_Dword_To_Dword},
    {tcFloat, Negate_Float_To_Float, Complement_Float_To_Float},
    {tcDouble, Negate_Double_To_Double, Complement_Double_To_Double},
};

// A built-in function's value: an integer result converted into a real
// destination is the integer negated (its zero stays +0.0).
void Apply_Prefix(char prefix, const TDestination& d, bool builtin = false)
{
    if (prefix != '-' && prefix != '~') return;
    if (builtin && prefix == '-' && Negate_Integer_Result(Value_Kind_Of_Type(d.Type), d.Name)) return;
    if (d.Type == tcBit) {
        (prefix == '-' ? Negate_Bit_To_Bit : Complement_Bit_To_Bit)(d.Name, d.Bit, d.Name, d.Bit);
        return;
    }
    for (const TPrefixRow& row : PrefixRows)
        if (row.Type == d.Type) (prefix == '-' ? row.Negate : row.Complement)(d.Name, d.Name);
}

// The size in bytes of an integer type (0 for any other type: a float, a
// double or a qword takes every signed integer by its value).
uint32_t Integer_Size(int32_t type)
{
    return type == tcByte ? 1u : type == tcWord ? 2u : type == tcDword ? 4u : 0u;
}

// Whether a macro result of a signed integer type must be widened by its
// sign into a destination of the type.
bool Widens_Signed_Result(uint8_t resultType, int32_t destinationType)
{
    const uint32_t size = Integer_Size(resultType);
    if (size == 0 || destinationType == tcBit) return false;
    const uint32_t destinationSize = Integer_Size(destinationType);
    return destinationSize == 0 || destinationSize > size;
}

// A macro's result through a variable-stack temporary: the body stores it
// through its Return_Var into the temporary, which is then stored into the
// destination, negated or complemented by the prefix. An element's address
// is known only when the program runs: its temporary is of the element's
// kind, and an index expression's value waits on the stack while the body
// runs. A signed result into a wider destination comes in a temporary of its
// own type and is widened by its sign.
void Macro_Result_Through_Temporary(char prefix, const TDestination& d, const std::string& macro, uint8_t resultType,
                                    bool resultSigned)
{
    const int32_t depth = VarStackDepth;
    const TIndexOperand index = IndexOperand;
    const int32_t kind = d.Type == tcByteArray    ? int32_t{tcByte}
                         : d.Type == tcWordArray  ? int32_t{tcWord}
                         : d.Type == tcDwordArray ? int32_t{tcDword}
                         : d.Type == tcFloatArray ? int32_t{tcFloat}
                                                  : d.Type;
    const bool widened = resultSigned && Widens_Signed_Result(resultType, kind);
    const uint8_t type = widened ? resultType : static_cast<uint8_t>(kind);
    const std::string temporary = Declare_Var_Stack_Var(type);
    const bool keep = index.TypeCode == tcVarIndex;
    if (keep) Emit_Instruction("Push W13");
    Compile_Macro_Call(1, macro, type, temporary, 0);
    if (keep) Emit_Instruction("Pop W13");
    if (widened) Set_Var_Sign(temporary, -1);
    IndexOperand = index;
    CurrentOperand.AsmText = temporary;
    CurrentOperand.TypeCode = type;
    CurrentOperand.BitOrLength = 0;
    CurrentOperand.IsSigned = widened ? 1 : 0;
    Load_Single_Value(prefix, d, macro);
    VarStackDepth = depth;
}

// A literal that carries a sign of its own after the statement's sign
// ("--1", "-~1", "~-1"): both signs apply to its number (the look-up alone
// reads "-1" at the literal's size, as 255, which the "-" would then make
// 65281), which is loaded with a minus when it is negative. The prefix that
// is left to apply is returned.
char Fold_Literal_Signs(char prefix, const std::string& item)
{
    int64_t inner = 0;
    if ((prefix != '-' && prefix != '~') || CurrentOperand.TypeCode != tcIntConst || !Signed_Literal_Number(item, inner))
        return prefix;
    const int64_t number = Constant_Number(Signed_Constant_Text(prefix, std::to_string(inner)));
    CurrentOperand.AsmText = std::to_string(number < 0 ? -number : number);
    return number < 0 ? '-' : '\0';
}

// The right side of the statement, at the scan position after "=" and the
// prefix.
void Compile_Right_Side(char prefix, const TDestination& d)
{
    Peek_Item();
    const std::string item = Item_Word();
    if (Is_Table_Function_Into_Element(item, d.Type) ||
        (Is_Code_Read_Into_Element(item, d.Type) && !Code_Read_Opens_Expression())) {
        Assign_Function_To_Element(d.Type, d.Name, d.IsSigned, prefix, item);
        return;
    }
    // A code read whose bracketed address is followed by an operator is one
    // operand of an expression.
    if (Is_Assignment_Function(item) && !Code_Read_Opens_Expression()) {
        if (!Dispatch_Builtin_Function(item, d.IsSigned, d.Type, d.Name, d.Bit))
            Refuse_Function_Value(item);
        else
            Apply_Prefix(prefix, d, true);
        return;
    }
    if (Is_Macro_Name(0, item)) {
        const uint8_t resultType = CurrentMacroReturnType;
        const bool resultSigned = CurrentMacroReturnSigned == 1;
        Read_Item();
        if (Is_Array_Type(d.Type) || (resultSigned && Widens_Signed_Result(resultType, d.Type))) {
            Macro_Result_Through_Temporary(prefix, d, item, resultType, resultSigned);
        } else {
            Compile_Macro_Call(1, item, d.Type, d.Name, d.Bit);
            Apply_Prefix(prefix, d);
        }
        return;
    }
    if (Report_Missing_Item()) return;
    if (Is_Expression_Operand()) {
        if (prefix == '-' || prefix == '~') --Column;   // the sign belongs to the expression
        if (Is_Array_Type(d.Type)) {
            Assign_Expression_To_Element(d.Type, d.Name, d.IsSigned);
        } else {
            // The expression's compile counts what was just counted.
            Keep_Operand_Count();
            Compile_Expression(d.Type, d.Name, d.Bit);
        }
        Check_Statement_Rest();
        return;
    }
    if (!item.empty() && Lookup_Keyword(item) >= 0) {
        if (Is_Array_Type(d.Type)) {
            if (!Assign_Function_To_Element(d.Type, d.Name, d.IsSigned, prefix, item))
                Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            else
                Check_Statement_Rest();
            return;
        }
        if (!Dispatch_Builtin_Function(item, d.IsSigned, d.Type, d.Name, d.Bit)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return;
        }
        Apply_Prefix(prefix, d, true);
        Check_Statement_Rest();
        return;
    }
    if (item == "_CPROC_") {
        const std::string procedure = Peek_Procedure_Name();
        if (!Compile_Procedure_Result_Call(0))
            return;
        Load_Single_Value(prefix, d, procedure);
        return;
    }
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return;
    }
    const std::string source = ItemText;
    Lookup_Operand(1, source);
    // A second sign before a name ("--X") is no sign the loaders apply.
    if (!LineHasError && OperandSignDropped) {
        Report_Dropped_Sign();
        return;
    }
    Load_Single_Value(Fold_Literal_Signs(prefix, source), d, source);
}

void Compile_Statement()
{
    Emit_Statement_Marker();
    if (Is_Reserved_Word(CommandWord)) {
        Report_Error_Pass3_Text(msgProtectedKeyword, CommandWord);
        return;
    }
    Lookup_Operand(1, CommandWord);
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcLabel) {
        Report_Error_Pass3_Text(msgOwnText, "Assignment variable cannot be a label");
        return;
    }
    if (type == tcIntConst) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot assign a Variable to a Numeric constant");
        return;
    }
    if (type == tcString) {
        Compile_String_Assignment(CurrentOperand.AsmText, CurrentOperand.BitOrLength);
        return;
    }
    TDestination d;
    d.Name = CurrentOperand.AsmText;
    d.Shown = CommandWord;
    d.Type = type;
    d.Bit = static_cast<uint8_t>(CurrentOperand.BitOrLength & 0xFFu);
    d.IsSigned = CurrentOperand.IsSigned;
    if (Is_Array_Type(type)) {
        if (Next_Char() != '[') {
            switch (type) {
            case tcByteArray: Compile_Byte_Array_Assignment(d.Name, CurrentOperand.BitOrLength, d.IsSigned); break;
            case tcWordArray: Compile_Word_Array_Assignment(d.Name, CurrentOperand.BitOrLength, d.IsSigned); break;
            case tcDwordArray: Compile_Dword_Array_Assignment(d.Name, CurrentOperand.BitOrLength, d.IsSigned); break;
            default: Compile_Float_Array_Assignment(d.Name, CurrentOperand.BitOrLength, d.IsSigned); break;
            }
            return;
        }
        // A Float variable as the index is refused, as the element reads do.
        if (Float_Variable_Index_Ahead(d.Name)) {
            Report_Error_Pass3_Text(msgUnsupportedType, CommandWord);
            Read_Rest_Of_Statement();
            return;
        }
        Read_Array_Index(d.Name, irCompile, "WREG13");
    }
    if (Next_Char() != '=') {
        Report_Error_Pass3_Text(msgOwnText, "Assignment operator '=' missing");
        return;
    }
    ++Column;
    char prefix = '\0';
    const char next = Next_Char();
    if (next == '-' || next == '~') {
        prefix = next;
        ++Column;
    }
    Peek_Item();
    const std::string item = ItemText;
    Lookup_Operand(0, item);
    if (CurrentOperand.TypeCode == tcQuotedString) {
        // The general error, with its cause: a text of several characters
        // is a String, which no numeric destination holds.
        Report_Error_Pass3_Text(msgOwnText, "General Syntax Error: a quoted text of two or more characters is a "
                                            "String, and the numeric variable '" + d.Shown +
                                            "' takes a number (one character in quotes gives its code)");
        return;
    }
    if (!item.empty() && Is_Reserved_Word(item)) {
        Report_Error_Pass3_Text(msgProtectedKeyword, item);
        return;
    }
    const TIndexOperand index = IndexOperand;
    const std::size_t mark = AsmLines.size();
    Compile_Right_Side(prefix, d);
    if (Is_Array_Type(d.Type)) Refuse_Lost_Index_Register(index, mark);
}

} // namespace

void Compile_Assignment()
{
    Compile_Statement();
    if (Next_Char() == '=') Report_Error_Pass3_Text(msgSyntaxError, "");
}
