/*
 * Compiles the function that reads one bit of a value. The value goes into W10, or W10:W11 when it
 * has 32 bits, and stays there while the bit number is read as a constant or loaded into W0. A
 * 16-bit value is shifted until the wanted bit is bit 0 of W10; a 32-bit value is tested so that
 * the bit lands in the carry, bit 0 of SR. From there it is copied straight to a bit destination
 * or turned into a word 0 or 1 in W0 for the common store.
 */
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The value into W10 (W10:W11); true for a 32-bit value in `wide`.
bool Read_GetBit_Value(bool& wide)
{
    // Types without a case, such as a double, a bit or a constant, end in the unsupported type
    // message.
    if (!Read_Looked_Up_Item()) return false;
    const TOperand v = CurrentOperand;
    wide = false;
    switch (v.TypeCode) {
    // A byte enters W10 zero-extended, so that bits 8 to 15 read as 0.
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG10", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG10", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcDword, "WREG10", 0); wide = true; break;
    case tcFloatArray: Read_Float_Array_Element(0, tcFloat, "WREG10", 0); wide = true; break;
    case tcByte: Move_Byte_To_Word(v.AsmText, "WREG10"); break;
    case tcWord: Move_Word_To_Word(v.AsmText, "WREG10"); break;
    // A float is moved like a dword, without conversion, so the bit number picks from its stored
    // 32-bit pattern and not from its numeric value.
    case tcDword:
    case tcFloat: Move_Dword_To_Dword(v.AsmText, "WREG10"); wide = true; break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return false;
    }
    return !LineHasError;
}

}  // namespace

void Compile_GetBit_Function(int32_t inExpression, int32_t destinationType, const std::string& destination,
                             uint8_t destinationBit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    Emit_Statement_Marker();
    const bool bracket = Skip_Open_Paren();
    Peek_Item();
    const std::string item = ItemText;
    if (!item.empty() && Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgExpressionNotHere);
        return;
    }
    bool wide = false;
    // The three steps depend on this order, each starting where the one before left the scan
    // position; the first that fails ends the statement.
    if (!Read_GetBit_Value(wide) || !Expect_Comma() || !Check_Bit_Number(true)) return;
    Peek_Item();
    const std::string bitItem = ItemText;
    bool constant = false;
    uint32_t bit = 0;
    if (Count_Operands() <= 1 && !bitItem.empty() && bitItem != "_CPROC_" && !Is_Function_Word(bitItem)) {
        // The lookup uses the peeked text, so the item is still unread. A constant is consumed
        // just below, while anything else stays in place for Load_Operand.
        Lookup_Operand(0, bitItem);
        if (CurrentOperand.TypeCode == tcIntConst || CurrentOperand.TypeCode == tcFloatConst) {
            Read_Dotted_Item();
            const int64_t value = Constant_Text_Value(bitItem, false);
            // A number that names no bit of a 32-bit value reads 0, as the
            // same number in a variable does.
            bit = value < 0 || value > 31 ? 32u : static_cast<uint32_t>(value);
            constant = true;
        }
    }
    if (!constant) {
        // A procedure or function call may use W10 and W11 for its own purposes, so the value
        // waiting there is kept on the stack meanwhile.
        const bool call = bitItem == "_CPROC_" || (!bitItem.empty() && Is_Function_Word(bitItem));
        bool framed = call;
        if (!framed && !bitItem.empty() && Count_Operands() <= 1) {
            // The float routines of a conversion use W10 and W11 too.
            Lookup_Operand(0, bitItem);
            framed = CurrentOperand.TypeCode == tcFloat || CurrentOperand.TypeCode == tcDouble ||
                     CurrentOperand.TypeCode == tcFloatArray;
        }
        if (call && inExpression == 1) {
            Report_Error_Pass3_Text(msgOwnText, "Inline commands not supported within an inline command when inside an expression");
            return;
        }
        if (framed) Emit_Instruction("Push.d W10");
        const bool read = Load_Operand(tcWord, "WREG0", 0);
        // The pop comes before the test of the result, so that push and pop stay paired when the
        // load reports an error.
        if (framed) Emit_Instruction("Pop.d W10");
        if (!read || LineHasError) return;
    }
    if (bracket && !Expect_Close_Paren(1)) return;
    if (!wide) {
        if (constant && bit > 15) {
            Emit_Instruction("Clr.w W10");   // no such bit in a 16-bit value
        } else if (constant) {
            // With 0024h in W10 and bit 5, the shift leaves 0001h; only bit 0 is used afterwards,
            // so higher bits may remain set.
            Emit_Instruction("Lsr.w W10,#" + std::to_string(bit) + ",W10");
        } else {
            // The shift takes the low 4 bits of W0 only: a bit number from 16
            // up reads 0.
            Emit_Instruction("Sub.w W0,#15,[W15]");
            Emit_Instruction("Bra LEU,$+4");
            Emit_Instruction("Clr.w W10");
            Emit_Instruction("Lsr.w W10,W0,W10");
        }
        if (destinationType == tcBit) {
            Move_Bit_To_Bit("WREG10", 0, destination, destinationBit);
        } else {
            Load_Word_Constant("1", "WREG0");
            // Btss skips one instruction when the bit is set and so keeps the 1; the load of 0
            // after it must therefore be a single instruction.
            Emit_Instruction("Btss.w W10,#0");
            Load_Word_Constant("0", "WREG0");
        }
    } else {
        if (constant && bit > 31) {
            Emit_Instruction("Bclr.w SR,#0");   // no such bit in a 32-bit value
        } else {
            if (constant) Load_Word_Constant(std::to_string(bit), "WREG0");
            // The bit test takes the low 4 bits of W0 only: a bit number
            // from 32 up reads 0.
            if (!constant) {
                // The branch distances count two per instruction, so $+14 lands on the final Bclr.
                // An instruction added to or taken from this sequence changes the distances.
                Emit_Instruction("Sub.w W0,#31,[W15]");
                Emit_Instruction("Bra GTU,$+14");
            }
            // Bits 0 to 15 are tested in W10 and the others in W11. Bit 20 goes to W11, where the
            // low four bits of 20 give 4, and bit 4 of W11 is bit 20 of the value.
            Emit_Instruction("Sub.w W0,#15,[W15]");
            Emit_Instruction("Bra GTU,$+6");
            Emit_Instruction("Btst.C W10,W0");
            Emit_Instruction("Bra $+4");
            Emit_Instruction("Btst.C W11,W0");
            if (!constant) {
                // A number in range jumps over the clear that follows, which would otherwise wipe
                // out the tested bit.
                Emit_Instruction("Bra $+4");
                Emit_Instruction("Bclr.w SR,#0");
            }
        }
        if (destinationType == tcBit) {
            Move_Bit_To_Bit("SR", 0, destination, destinationBit);
        } else {
            // The result still sits in the carry here, so this load must leave the flags alone
            // until the next instruction has tested them.
            Load_Word_Constant("1", "WREG0");
            Emit_Instruction("Btss.w SR,#0");
            Load_Word_Constant("0", "WREG0");
        }
    }
    // A bit destination was already written in the branches above; the other types take the word 0
    // or 1 from W0.
    if (destinationType != tcBit) Store_Function_Result(rwWord, destinationType, destination, destinationBit);
    CurrentOperand.TypeCode = savedType;
}
