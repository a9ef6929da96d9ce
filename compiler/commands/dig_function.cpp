#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A signed value gives the digits of its magnitude (-1234 those of 1234,
// not of 64302): its bits in W1 (W1:W2 when `wide`) with the sign mask
// taken away, W0 the mask.
void Take_Dig_Magnitude(bool wide)
{
    Emit_Instruction(wide ? "Asr.w W2,#15,W0" : "Asr.w W1,#15,W0");
    Emit_Instruction("Xor.w W1,W0,W1");
    if (wide) Emit_Instruction("Xor.w W2,W0,W2");
    Emit_Instruction("Sub.w W1,W0,W1");
    if (wide) Emit_Instruction("Subb.w W2,W0,W2");
}

// The value operand (CurrentOperand) into W1, or W1:W2 when `wide`.
bool Load_Dig_Value(bool& wide)
{
    const TOperand v = CurrentOperand;
    wide = false;
    switch (v.TypeCode) {
    case tcByte:
        if (v.IsSigned != 0)
            Move_Signed_Byte_To_Word(v.AsmText, "WREG1");
        else
            Move_Byte_To_Word(v.AsmText, "WREG1");
        break;
    case tcWord: Move_Word_To_Word(v.AsmText, "WREG1"); break;
    case tcDword: Move_Dword_To_Dword(v.AsmText, "WREG1"); wide = true; break;
    case tcBit: Move_Bit_To_Word(v.AsmText, static_cast<uint8_t>(v.BitOrLength), "WREG1"); break;
    case tcIntConst: {
        // A constant beyond 16 bits is a 32-bit value, as in a variable; a
        // negative one gives the digits of its magnitude.
        const int64_t n = Constant_Number(v.AsmText);
        const std::string magnitude = n < 0 ? std::to_string(-n) : v.AsmText;
        if (n < -65535 || n > 65535) {
            Load_Dword_Constant(magnitude, "WREG1");
            wide = true;
        } else {
            Load_Word_Constant(magnitude, "WREG1");
        }
        return !LineHasError;
    }
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG1", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG1", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcDword, "WREG1", 0); wide = true; break;
    case tcFloatConst:
    case tcFloatArray:
    case tcFloat:
    case tcDouble: Report_Error_Pass3_Text(msgFloatNotSupportedWith, "Dig"); return false;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return false;
    }
    if (v.IsSigned != 0 && v.TypeCode != tcBit) Take_Dig_Magnitude(wide);
    return !LineHasError;
}

// True when the item at the scan position is an integer constant.
bool Peek_Integer_Literal()
{
    const TOperand saved = CurrentOperand;
    Peek_Item();
    bool integer = false;
    if (!ItemText.empty() && !Is_Function_Word(ItemText)) {
        Lookup_Operand(0, ItemText);
        integer = CurrentOperand.TypeCode == tcIntConst;
    }
    CurrentOperand = saved;
    return integer;
}

// A "(" at the scan position that closes before a comma of its own depth
// holds the value alone ("Dig (X + 1), 2"), not the function's two
// arguments (a value is never bracketed by "[").
bool Brackets_Hold_Value_Alone()
{
    uint32_t at = Column;
    while (at < LineLength && Is_Blank(static_cast<unsigned char>(Scan_Char_At(at)))) ++at;
    if (at >= LineLength || Scan_Char_At(at) != '(') return false;
    int32_t depth = 0;
    while (at < LineLength) {
        const char c = Scan_Char_At(at);
        if (c == '"') {
            at = Past_Quoted_Literal(at);
            continue;
        }
        ++at;
        if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            if (--depth == 0) return true;
        } else if (c == ',' && depth == 1) {
            return false;
        }
    }
    return false;
}

}  // namespace

void Compile_Dig_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                          uint8_t destinationBit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    Emit_Statement_Marker();
    const bool bracket = !Brackets_Hold_Value_Alone() && Skip_Open_Paren();
    TValueOperand rules;
    rules.InExpression = inExpression;
    rules.Register = "WREG1";
    rules.ExpressionType = tcWord;
    rules.WideExpressionType = tcDword;
    int32_t computed = tcWord;
    bool wide = false;
    // A negative number gives the digits of its magnitude: the number is
    // read without its minus.
    const uint32_t start = Column;
    if (Skip_Unary_Sign() != '-' || Count_Operands() > 1 || !Peek_Integer_Literal()) Column = start;
    // An expression with a signed operand (or a negative constant) is a
    // signed number: computed at 32 bits, where its sign and any carry out of
    // 16 bits are kept, it gives the digits of its magnitude, as a signed
    // variable does.
    const uint32_t valueStart = Column;
    const bool signedExpression = Is_Expression_Operand() && SignedOperandCounted == 1;
    Column = valueStart;
    if (signedExpression) rules.ExpressionType = tcDword;
    switch (Read_Value_Operand(rules, computed)) {
    case TValueRead::Failed: return;
    case TValueRead::Computed:
        wide = computed == tcDword;
        if (signedExpression) Take_Dig_Magnitude(wide);
        break;
    case TValueRead::Operand:
        if (!Load_Dig_Value(wide)) return;
        break;
    }
    if (wide)
        LibraryRequests.dig__32 = 1;
    else
        LibraryRequests.dig__16 = 1;
    if (!Expect_Comma()) return;
    // The value stays in W1:W2 while the digit number is read.
    const bool frame = !Operand_Uses_Only_W0();
    if (frame) {
        Emit_Instruction("Push.w W1");
        if (wide) Emit_Instruction("Push.w W2");
    }
    if (!Load_Operand(tcByte, "WREG0", 0) || LineHasError) return;
    if (frame) {
        if (wide) Emit_Instruction("Pop.w W2");
        Emit_Instruction("Pop.w W1");
    }
    if (bracket && !Expect_Close_Paren(1)) return;
    Request_Library_Routine(wide ? "__SYSCOM_DIG32_REQ_" : "__SYSCOM_DIG16_REQ_");
    Emit_Call(wide ? "_dig__32_" : "_dig__16_");
    Store_Function_Result(rwWord, destinationType, destination, destinationBit);
    CurrentOperand.TypeCode = savedType;
}
