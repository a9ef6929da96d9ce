/*
 * Loads one source operand into a typed destination, with an optional parenthesis around it and an
 * optional minus or "~" in front. Load_Operand sends the text to the expression compiler, to a
 * built-in function or to the single-item path. On that last path Read_Single_Operand fills the
 * shared CurrentOperand and Load_Source then picks the load by its type code, so the read has to
 * come first. The destination and its sign travel together in a TLoad. Load_Current_Operand enters
 * at Load_Source for callers whose CurrentOperand is already filled.
 */
#include "compiler/emit/operand_loader.h"

#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression_compiler.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace {

// The argument of one call: the destination and the sign in front.
struct TLoad {
    // Kept beside Kind because the array reader and the built-in functions take the type code,
    // while the tables here select by kind.
    int32_t Type;
    TValueKind Kind;          // vkKindCount for a type that no table lists
    std::string Name;
    uint8_t Bit;
    char Sign;                // '-', '~' or 0
};

// ---- Table C: an integer constant ----------------------------------------------

using TConstantLoad = void (*)(const std::string&, const std::string&);
using TConstantBitLoad = void (*)(const std::string&, const std::string&, uint8_t);
using TConstantW0Load = void (*)(const std::string&);

// One row per integer destination, with a routine for each sign; the other kinds are handled by
// the switch in Load_Integer_Constant.
struct TIntegerConstantRow {
    TValueKind Kind;
    TConstantLoad Plain, Negate, Complement;
    bool LowByteWithSign;     // the sign takes the low byte only
};

constexpr TIntegerConstantRow IntegerConstantRows[] = {
    {vkByte, Load_Byte_Constant, Negate_Constant_To_Byte, Complement_Constant_To_Byte, true},
    {vkWord, Load_Word_Constant, Negate_Constant_To_Word, Complement_Constant_To_Word, false},
    {vkDword, Load_Dword_Constant, Negate_Constant_To_Dword, Complement_Constant_To_Dword, false},
};

// The integer rows are tried first, then the switch; a kind found in neither writes nothing and
// reports nothing.
void Load_Integer_Constant(const TLoad& d, const std::string& text)
{
    const uint32_t v = Text_To_Value(text);
    const std::string all = std::to_string(v), low = std::to_string(v & 255u);
    for (const TIntegerConstantRow& row : IntegerConstantRows) {
        if (row.Kind != d.Kind) continue;
        // For a Byte, -300 hands "44" (300 & 255) to the negating routine, while a plain 300 is
        // handed over whole.
        const std::string& value = d.Sign != 0 && row.LowByteWithSign ? low : all;
        (d.Sign == '-' ? row.Negate : d.Sign == '~' ? row.Complement : row.Plain)(value, d.Name);
        return;
    }
    // Float and Double get the constant's own text, not the number converted to 32 bits above.
    switch (d.Kind) {
    case vkFloat:
    case vkDouble: {
        const bool isFloat = d.Kind == vkFloat;
        if (d.Sign == '~') {
            // The number the constant's complement is (~5 is -6).
            (isFloat ? Complement_Constant_To_Float : Complement_Constant_To_Double)(text, d.Name);
        } else if (d.Sign == '-') {
            (isFloat ? Negate_Constant_To_Float : Negate_Constant_To_Double)(text, d.Name);
        } else {
            (isFloat ? Load_Float_Constant : Load_Double_Constant)(text, d.Name);
        }
        break;
    }
    // A bit, like the accumulator below, takes the low byte with or without a sign: 256 arrives as
    // "0".
    case vkBit: {
        const TConstantBitLoad load = d.Sign == '-'   ? Negate_Constant_To_Bit
                                      : d.Sign == '~' ? Complement_Constant_To_Bit
                                                      : Load_Bit_Constant;
        load(low, d.Name, d.Bit);
        break;
    }
    case vkAccumulator: {
        const TConstantW0Load load = d.Sign == '-'   ? Negate_Constant_To_Accumulator
                                     : d.Sign == '~' ? Complement_Constant_To_Accumulator
                                                     : Load_Byte_Constant_To_W0;
        load(low);
        break;
    }
    default: break;
    }
}

// ---- Table D: a floating-point constant -------------------------------------------

void Load_Float_Constant_Value(const TLoad& d, const std::string& text)
{
    if (d.Sign == '~') Report_Error_Pass3_Text(msgOwnText, "Cannot complement a double");
    const std::string t = d.Sign == '-' ? Negated_Number_Text(text) : text;
    // An integer destination takes what the conversion of a Float of the
    // value would give it (-65.5 into a Byte is 0, as from a Float variable).
    const auto whole = [&] { return Converted_Float_Text(t, d.Kind != vkBit && Is_Signed_Var(d.Name)); };
    // The minus is already folded into t, so the loads below need no sign. Only the integer and
    // bit cases call whole; Float, Double and the accumulator take t itself.
    switch (d.Kind) {
    case vkByte: Load_Byte_Value(whole(), d.Name); break;
    case vkWord: Load_Word_Value(whole(), d.Name); break;
    case vkDword: Load_Dword_Value_High_First(whole(), d.Name); break;
    case vkFloat: Load_Float_Constant_High_First(t, d.Name); break;
    case vkDouble: Load_Double_Constant_High_First(t, d.Name); break;
    case vkBit: Load_Bit_Value(whole(), d.Name, d.Bit); break;
    case vkAccumulator: Load_Byte_Value_To_W0(t); break;
    default: break;
    }
}

// ---- Table A: the sign applied to the destination in place ----------------------

bool Is_Table_A_Kind(TValueKind kind)
{
    // Also the gate for array elements, variables and function results: a kind not listed here,
    // such as vkKindCount, has no load in those tables.
    return kind == vkByte || kind == vkWord || kind == vkDword || kind == vkFloat || kind == vkDouble ||
           kind == vkBit || kind == vkAccumulator;
}

// Works on a value that is already in the destination, so it has to follow the load. Labels and
// built-in functions use it because their loads are given no sign.
void Apply_Table_A(const TLoad& d)
{
    if (Is_Table_A_Kind(d.Kind)) Apply_Sign_In_Place(d.Sign, d.Kind, d.Name, d.Bit);
}

// ---- Table E: an array element ------------------------------------------------------

void Load_Array_Element(const TLoad& d, int32_t arrayType, uint8_t isSigned)
{
    if (!Is_Table_A_Kind(d.Kind)) return;
    // The accumulator is passed to the array reader by its own type code with an empty name, and
    // the bit number is passed on for a bit destination only.
    const bool accumulator = d.Kind == vkAccumulator;
    const int32_t type = accumulator ? tcAccumulator : d.Type;
    const std::string name = accumulator ? std::string() : d.Name;
    const uint8_t bit = d.Kind == vkBit ? d.Bit : 0;
    Read_Array_Element_With_Sign(arrayType, isSigned, d.Sign, type, name, bit);
}

// ---- Tables B1 and B2: a variable ---------------------------------------------------

// The accumulator column of table B1.
void Load_Into_Accumulator(TValueKind source, const std::string& s, uint8_t sb)
{
    // Reached without a sign only; Load_Variable sends signed sources elsewhere.
    switch (source) {
    case vkByte: Move_Byte_To_Byte(s, "WREG0"); break;
    case vkWord: Load_Byte_Operand_To_W0(s); break;
    case vkDword: Load_Dword_Low_Byte_To_W0(s); break;
    case vkFloat: Convert_Float_To_Int32_In_W0(s); break;
    case vkDouble: Convert_Double_To_Word(s, "WREG0"); break;
    case vkBit: Load_Bit_To_W0(s, sb); break;
    default: break;
    }
}

// The complements refused: the message number (21), or 0. A float or
// double has no complement; an integer or a bit complemented into a float or
// double is the number its complement is (~Sw of 5 is -6), as an assignment
// takes it.
int32_t Refused_Complement(TValueKind source, TValueKind)
{
    if (source == vkFloat || source == vkDouble) return 21;
    return 0;
}

// False means a refused complement, already reported. A destination kind outside table A gives
// true with nothing written.
bool Load_Variable(const TLoad& d, TValueKind source, const std::string& s, uint8_t sb)
{
    if (!Is_Table_A_Kind(d.Kind)) return true;
    if (d.Sign == 0) {
        if (d.Kind == vkAccumulator)
            Load_Into_Accumulator(source, s, sb);
        else
            Run_Typed_Move(source, d.Kind, {s, sb, d.Name, d.Bit});
        return true;
    }
    // Checked before any generator runs, so a refused complement leaves no code behind.
    if (d.Sign == '~') {
        const int32_t refused = Refused_Complement(source, d.Kind);
        if (refused != 0) {
            // The item's name goes with msgUnsupportedType only; any other message number gets an
            // empty text.
            Report_Error_Pass3_Text(refused, refused == msgUnsupportedType ? Shown_Name(ItemOriginalCase) : std::string());
            return false;
        }
    }
    // The sign can only be a minus here, since "~" on a Double was refused above; that is why the
    // negating routine is called without a test.
    if (source == vkDouble && d.Kind == vkAccumulator) {
        Negate_Double_To_Word(s, "WREG0");
        return true;
    }
    Run_Sign_Generator(d.Sign, source, d.Kind, {s, sb, d.Name, d.Bit});
    return true;
}

// ---- Table F: a code label ------------------------------------------------------------

bool Load_Label(const TLoad& d, const std::string& label)
{
    switch (d.Kind) {
    case vkByte: Load_Code_Address_To_Byte(label, d.Name); break;
    case vkWord: Load_Code_Address_To_Word(label, d.Name); break;
    case vkDword: Load_Code_Address_To_Dword(label, d.Name); break;
    case vkFloat: Refuse_Code_Address_Float(label, d.Name); break;
    case vkDouble: Refuse_Code_Address_Double(label, d.Name); break;
    case vkAccumulator: Emit_Movlw(label); break;
    case vkBit:
        Report_Error_Pass3_Text(msgUnsupportedType, label);
        return false;
    default: return true;
    }
    // The loads above take the bare label, so the sign is applied to the stored address
    // afterwards. A bit destination and an unlisted kind have already returned.
    Apply_Table_A(d);
    return true;
}

// Step 9: the source that CurrentOperand describes.
bool Load_Source(const TLoad& d)
{
    const std::string s = CurrentOperand.AsmText;
    const auto sb = static_cast<uint8_t>(CurrentOperand.BitOrLength);
    // CurrentOperand must describe the source by now. False comes from a quoted string, a type
    // with no case here, a refused complement or a label into a bit; each has reported its error.
    switch (CurrentOperand.TypeCode) {
    case tcQuotedString:
        Report_Error_Pass3_Text(msgOwnText, "Quoted character strings not supported at this Position");
        return false;
    case tcIntConst: Load_Integer_Constant(d, s); return true;
    case tcFloatConst: Load_Float_Constant_Value(d, s); return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: Load_Array_Element(d, CurrentOperand.TypeCode, CurrentOperand.IsSigned); return true;
    case tcByte:
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcDouble:
    case tcBit: return Load_Variable(d, Value_Kind_Of_Type(CurrentOperand.TypeCode), s, sb);
    case tcLabel: return Load_Label(d, s);
    default:
        Report_Error_Pass3_Text(msgUnsupportedType, Shown_Name(ItemOriginalCase));
        return false;
    }
}

// Step 6: a user procedure's result; false after an error.
bool Call_Procedure_For_Result()
{
    return Compile_Procedure_Result_Call(0);
}

// Step 7: a function of the language, compiled into the destination.
bool Load_Function(const TLoad& d, bool parenthesised)
{
    // Copied because ItemText is shared scanner state, and the messages after the call must still
    // name this command.
    const std::string keyword = ItemText;
    if (!Call_Builtin_Function(keyword, d.Type, d.Name, 0)) {
        Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + keyword);
        return false;
    }
    Report_Warning_Pass4(wrnOwnText, "Command " + keyword +
                                " used at this Position may overwrite the original command's System variables. "
                                "Use with caution");
    // The result is in the destination by now, so the sign can be applied in place. An accumulator
    // or unlisted destination is reported instead, but the function still goes on to the closing
    // parenthesis and returns true.
    if (Is_Table_A_Kind(d.Kind) && d.Kind != vkAccumulator)
        Apply_Table_A(d);
    else
        Report_Error_Pass3_Text(msgUnsupportedType, "This");
    // Load_Operand returns this function's result directly, so its own check for the closing
    // parenthesis is not reached.
    if (parenthesised) Expect_Close_Paren(1);
    return true;
}

// The destination of one call, without a sign yet.
TLoad Destination_Of(int32_t destinationType, const std::string& destinationName, uint8_t destinationBit)
{
    TLoad d{destinationType, Value_Kind_Of_Type(destinationType), destinationName, destinationBit, 0};
    // A Qword is treated as an unlisted kind, so the tables here pass it by. Compile_Expression is
    // given the caller's type code and is not affected.
    if (d.Kind == vkQword) d.Kind = vkKindCount;
    return d;
}

}  // namespace

// Leaves the item's description in CurrentOperand for Load_Source. The "_CPROC_" path returns
// without Lookup_Operand, so the procedure call itself has to leave CurrentOperand describing the
// result.
bool Read_Single_Operand()
{
    Peek_Item();
    if (Item_Word() == "_CPROC_") return Call_Procedure_For_Result();
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    Lookup_Operand(1, ItemText);
    return true;
}

// Reads nothing from the line: CurrentOperand must be filled beforehand.
bool Load_Current_Operand(int32_t destinationType, const std::string& destinationName, uint8_t destinationBit,
                          char sign)
{
    TLoad d = Destination_Of(destinationType, destinationName, destinationBit);
    // Any other character counts as no sign, so '+' gives a plain load.
    if (sign == '-' || sign == '~') d.Sign = sign;
    return Load_Source(d);
}

namespace {

// True when the operand opens with a parenthesised group that an operator
// follows ((A + 1) * 2): the whole operand is one expression, not the group.
bool Group_Opens_Expression()
{
    // Scans ahead with its own index and leaves Column alone, so the caller can still choose how
    // to read the parenthesis. In "(A + 1) * 2" the depth returns to 0 at ")", the blank is
    // skipped and "*" gives true; "(A + 1)" alone reaches the end of the line and gives false.
    if (Next_Char() != '(') return false;
    uint32_t at = Column;
    int32_t depth = 0;
    bool quoted = false;
    for (; at < LineLength; ++at) {
        const char c = Scan_Char_At(at);
        if (c == '"') quoted = !quoted;
        // Parentheses inside a quoted string must not change the depth.
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
    }
    // Steps past the closing parenthesis first. If the group never closed, the index is already at
    // the line's end and the next test gives false.
    for (++at; at < LineLength && (Scan_Char_At(at) == ' ' || Scan_Char_At(at) == '\t'); ++at) {
    }
    if (at >= LineLength) return false;
    const char c = Scan_Char_At(at), next = at + 1 < LineLength ? Scan_Char_At(at + 1) : '\0';
    // A shift needs the same character twice; a single "<" or ">" after the group does not make it
    // an expression.
    return (c != '\0' && std::string_view("+-*/&|^").find(c) != std::string_view::npos) ||
           ((c == '<' || c == '>') && next == c);
}

}  // namespace

bool Load_Operand(int32_t destinationType, const std::string& destinationName, uint8_t destinationBit)
{
    TLoad d = Destination_Of(destinationType, destinationName, destinationBit);
    // The group test has to come before the skip: once the parenthesis of "(A + 1) * 2" is
    // consumed, the expression compiler would no longer see the group. In "(-X)" it is skipped
    // here and its partner is expected at the end.
    const bool parenthesised = !Group_Opens_Expression() && Skip_Open_Paren();
    const char sign = Skip_Unary_Sign();
    if (sign == '-' || sign == '~') d.Sign = sign;

    Peek_Item();
    const std::string word = Item_Word();
    if (Is_Macro_Name(0, word)) {
        Report_Error_Pass3_Text(msgMacroNotHere, word);
        return false;
    }
    if (Report_Missing_Item()) return false;
    if (Is_Expression_Operand()) {
        // Compile_Expression is given no sign, so Column goes back onto the one already consumed
        // and the expression reads it itself. In -A + B the minus then belongs to A, not to the
        // sum.
        if (d.Sign != 0) --Column;
        Compile_Expression(static_cast<uint8_t>(destinationType), destinationName, destinationBit);
    } else {
        // Peeked again after the expression test, so that ItemText holds the keyword when
        // Load_Function copies it.
        Peek_Item();
        const std::string keyword = Item_Word();
        // "_CPROC_" is kept out of the keyword lookup because Read_Single_Operand handles it as a
        // procedure call.
        if (keyword != "_CPROC_" && !keyword.empty() && Lookup_Keyword(keyword) >= 0)
            return Load_Function(d, parenthesised);
        if (!Read_Single_Operand()) return false;
        if (!Load_Source(d)) return false;
    }
    if (parenthesised) Expect_Close_Paren(1);
    return true;
}

// True means that a lone label was found and reported; false leaves the operand to the caller. The
// lookup overwrites CurrentOperand even when the answer is false.
bool Refuse_Label_Operand()
{
    Peek_Item();
    const std::string item = ItemText;
    // These cases leave before the lookup: no item, a procedure call, or more than one operand,
    // where a label may be just one part.
    if (item.empty() || item == "_CPROC_" || Count_Operands() > 1) return false;
    Lookup_Operand(0, item);
    if (CurrentOperand.TypeCode != tcLabel) return false;
    Report_Error_Pass3_Text(msgUnsupportedType, item);
    return true;
}
