/*
 * Compiles the Rol and Ror statements into shift or rotate instructions on a byte, word, dword or
 * float variable. Compile_Rotate reads and checks the variable, then lets Read_Carry_Operand
 * handle what follows a comma. That helper either puts the wanted bit in the carry flag or sets
 * `shift`, which means a zero enters and the carry need not be prepared. The carry must be ready
 * before the first rotate is emitted, because that instruction consumes it. The two directions
 * share all this code and differ just in their row of Rotates.
 */
#include <cstdint>
#include <string>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using TMemoryWriter = void (*)(TOperandSize size, const std::string& operand);

// One direction: the writers of the shift mode (a zero enters) and of the
// rotate mode (the carry enters). `HighFirst` rotates the high word of a
// 32-bit value first, as a right rotate must.
struct TRotate {
    const char* Name;
    TMemoryWriter Shift;
    TMemoryWriter Rotate;
    bool HighFirst;
};

// Compile_Rol_Ror picks the row by index, so the order is fixed: Ror must stay at 1, and every
// other direction value gives Rol at 0.
const TRotate Rotates[] = {
    {"Rol", Emit_Sl, Emit_Rlc, false},
    {"Ror", Emit_Lsr, Emit_Rrc, true},
};

void Refuse_Type(const TRotate& r, const std::string& item)
{
    Report_Error_Pass3_Text(msgOwnText, "'" + item + "' is an unsupported variable type for " + r.Name);
}

bool Is_Rotatable(uint8_t type)
{
    switch (type) {
    case tcBit:
    case tcFloatConst:
    case tcString:
    case tcQuotedString:
    case tcIntConst:
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: return false;
    default: return true;
    }
}

// The carry operand after the comma; `shift` tells whether a zero enters.
// False after a message.
bool Read_Carry_Operand(const TRotate& r, bool& shift)
{
    if (!Expect_Comma()) return false;
    Peek_Item();
    const std::string item = ItemText;
    if (item == "SET" || item == "CLEAR") {
        Read_Item();
        // CLEAR emits nothing: `shift` makes the caller choose the shift writer, which brings in
        // the zero itself.
        if (item == "SET") Emit_Set_Carry();
        shift = item == "CLEAR";
        return true;
    }
    if (Count_Operands() > 1) {
        // Only bit 0 of the value becomes the carry: the other flags and the
        // interrupt priority bits of SR are left as they are.
        Compile_Expression(tcWord, "WREG0", 0);
        // Btsc skips the next instruction when bit 0 of W0 is clear. A value of 6 therefore leaves
        // the carry cleared by the first line, while 7 runs the Bset and sets it.
        Emit_Instruction("Bclr.w SR,#0");
        Emit_Instruction("Btsc.w W0,#0");
        Emit_Instruction("Bset.w SR,#0");
        return !LineHasError;
    }
    Lookup_Operand(0, item);
    const uint8_t counted = CurrentOperand.TypeCode;
    if (counted == tcFloat || counted == tcDouble || counted == tcByteArray || counted == tcWordArray ||
        counted == tcDwordArray || counted == tcFloatArray) {
        Refuse_Type(r, item);
        return false;
    }
    if (!Read_Looked_Up_Item()) return false;
    const TOperand c = CurrentOperand;
    switch (c.TypeCode) {
    case tcString: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return false;
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    case tcIntConst:
        // The constant is judged as a whole: 0 becomes a shift, and any other value, 2 as well as
        // 1, sets the carry.
        shift = Constant_Text_Value(c.AsmText, false) == 0;
        if (!shift) Emit_Set_Carry();
        return true;
    case tcByte:
    case tcWord:
    case tcDword: Move_Byte_Bit0_To_Bit(c.AsmText, "STATUS", 0); return true;
    case tcBit:
        // Bit 0 of STATUS or SR is the carry itself, so naming it as the operand needs no move.
        if (!((c.AsmText == "STATUS" || c.AsmText == "SR") && c.BitOrLength == 0))
            Move_Bit_To_Bit(c.AsmText, static_cast<uint8_t>(c.BitOrLength), "STATUS", 0);
        return true;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
}

void Compile_Rotate(const TRotate& r)
{
    Emit_Statement_Marker();
    if (Refuse_Macro_Name(34)) return;
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgExpressionNotHere);
        return;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return;
    const TOperand v = CurrentOperand;
    if (!Is_Rotatable(v.TypeCode)) {
        Refuse_Type(r, item);
        return;
    }
    bool shift = false;
    if (Next_Char() == ',' && !Read_Carry_Operand(r, shift)) return;
    const TMemoryWriter first = shift ? r.Shift : r.Rotate;
    switch (v.TypeCode) {
    case tcByte: first(osByte, v.AsmText); break;
    case tcWord: first(osWord, v.AsmText); break;
    case tcDword:
    case tcFloat:
        // The bit pushed out of the first word travels to the second through the carry, so the
        // second step is a rotate even when the first is a shift. Ror with a zero entering
        // 0x00010000: the high word 0x0001 becomes 0 with carry 1, then the low word 0 becomes
        // 0x8000, giving 0x00008000.
        first(osWord, r.HighFirst ? v.AsmText + "HH" : v.AsmText);
        r.Rotate(osWord, r.HighFirst ? v.AsmText : v.AsmText + "HH");
        break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
    Check_Statement_Rest();
}

}  // namespace

void Compile_Rol_Ror(int32_t direction) { Compile_Rotate(Rotates[direction == 1 ? 1 : 0]); }
