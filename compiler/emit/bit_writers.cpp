// One mechanism for the five bit writers; a row names the mnemonic and
// whether it is a test-and-skip (which has no byte form on a register or an
// indirect operand, and whose far form reads the whole word).
#include "compiler/emit/bit_writers.h"

#include <array>
#include <string_view>

#include "compiler/text/globals.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"

namespace {

struct TBitOp {
    std::string_view Mnemonic;
    bool Skips;   // test and skip the next instruction
};

constexpr std::array<TBitOp, 5> Bit_Ops{{
    {"Btss", true},
    {"Btsc", true},
    {"Bclr", false},
    {"Bset", false},
    {"Btg", false},
}};

void Write_Bit(const TBitOp& op, const std::string& operand, uint8_t bit)
{
    if (PassNumber != 4) return;
    const TOperandInfo info = Classify_Operand(operand);
    const std::string m(op.Mnemonic);
    std::string target = operand;
    unsigned number = bit;
    bool oddAddress = !info.Is_Indirect() && (info.Address & 1u) != 0;
    if (number > 7 && oddAddress) {
        // The word forms need an even address: bits 8 to 15 of a value at an
        // odd address are bits 0 to 7 of the byte after it.
        target = operand + "+1";
        number -= 8;
        oddAddress = false;
    }
    const std::string bitText = ",#" + std::to_string(number);
    if (info.Is_Far()) {
        Emit_Instruction("Mov.w #" + target + ",W0");
        if (op.Skips && oddAddress) {
            // A word read at an odd address traps: test the byte in W0.
            Emit_Instruction("Mov.b [W0],W0");
            Emit_Instruction(m + ".w W0" + bitText);
        } else if (op.Skips) {
            Emit_Instruction(m + ".w [W0]" + bitText);
        } else {
            Emit_Instruction(m + (number <= 7 ? ".b" : ".w") + " [W0]" + bitText);
        }
        return;
    }
    if (number > 7) {
        Emit_Instruction(m + ".w " + target + bitText);
        return;
    }
    if (op.Skips) {
        // The byte form of a test-and-skip takes a file register only.
        if (info.Address == 0) {
            Emit_Instruction(m + ".w W0" + bitText);
            return;
        }
        if (info.Is_Register_Spelling()) {
            Emit_Instruction(m + ".w " + operand + bitText);
            return;
        }
        if (info.Is_Indirect()) {
            Emit_Instruction("Mov.b " + operand + ",W0");
            Emit_Instruction(m + ".w W0" + bitText);
            return;
        }
    }
    Emit_Instruction(m + ".b " + target + bitText);
}

consteval size_t Bit_Row(std::string_view mnemonic)
{
    for (size_t i = 0; i < Bit_Ops.size(); ++i) {
        if (Bit_Ops[i].Mnemonic == mnemonic) return i;
    }
    throw "no row for this mnemonic";
}

}  // namespace

void Emit_Btss(const std::string& operand, uint8_t bit) { Write_Bit(Bit_Ops[Bit_Row("Btss")], operand, bit); }
void Emit_Btsc(const std::string& operand, uint8_t bit) { Write_Bit(Bit_Ops[Bit_Row("Btsc")], operand, bit); }
void Emit_Bclr(const std::string& operand, uint8_t bit) { Write_Bit(Bit_Ops[Bit_Row("Bclr")], operand, bit); }
void Emit_Bset(const std::string& operand, uint8_t bit) { Write_Bit(Bit_Ops[Bit_Row("Bset")], operand, bit); }
void Emit_Btg(const std::string& operand, uint8_t bit) { Write_Bit(Bit_Ops[Bit_Row("Btg")], operand, bit); }
