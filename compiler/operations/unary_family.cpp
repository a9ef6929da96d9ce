/*
 * Supplies what one-operand generators share: reading a constant, telling whether two texts name
 * one operand, and writing word and pointer stores, with W0 as the register where a result waits
 * for its store.
 */
#include "compiler/operations/unary_family.h"

#include <charconv>

#include "compiler/text/reports.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"

int64_t Unary_Constant_Value(const std::string& text)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but no plus sign.
    if (first != last && *first == '+') ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // A partly read text is refused too: "12.5" stops at the point and gives 0.
    if (error != std::errc() || end != last) return 0;
    return value;
}

bool Same_Operand(const std::string& a, const std::string& b)
{
    const TOperandInfo first = Classify_Operand(a);
    if (first.Address != Classify_Operand(b).Address) return false;
    // Every indirect form has the address -1: only the same text is the
    // same operand.
    return !first.Is_Indirect() || a == b;
}

void Refuse_Unary_Destination(const TMoveOperands& operands)
{
    Report_Error_Pass3_Text(msgUnsupportedType, operands.Destination);
}

void Store_W0_Byte_Through_Pointer(const std::string& destination, int words, bool ones)
{
    if (ones) {
        // Only the high byte of W0 is set, so a result of 0x12 becomes 0xFF12.
        Emit_Setf("WREG0H");
        Move_Word_To_Word("WREG0", destination);
        if (words == 2) Load_Word_Constant("65535", destination);
        return;
    }
    Emit_Se("WREG0", "WREG0");
    if (words == 2) {
        // The shift copies the sign through all of W1: a byte of 0x80 gives 0xFF80 in W0 and
        // 0xFFFF in W1.
        Emit_Instruction("Asr.w W0,#15,W1");
        Move_Dword_To_Dword("WREG0", destination);
    } else {
        Move_Word_To_Word("WREG0", destination);
    }
}

void Write_Unary_Word_Form(const TUnaryWordOp& op, const TMoveOperands& o)
{
    const TOperandInfo from = Classify_Operand(o.Source);
    const TOperandInfo to = Classify_Operand(o.Destination);
    // Tested first, so W0 onto itself is also changed in place.
    if (Same_Operand(o.Source, o.Destination)) {
        op.InPlace(osWord, o.Destination);
    } else if (to.Address == 0) {
        // Address 0 is W0, where the result already stands, so no move follows.
        op.IntoW0(osWord, o.Source, "WREG");
    } else if (from.Is_Register() && to.Is_Register()) {
        Emit_Instruction(std::string(op.Mnemonic) + " " + W_Name(from.Register()) + "," + W_Name(to.Register()));
    } else {
        op.IntoW0(osWord, o.Source, "WREG");
        Move_Word_To_Word("WREG0", o.Destination);
    }
}
