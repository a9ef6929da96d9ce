#include "compiler/emit/bit_moves.h"

#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/device.h"

namespace {

// "Lsr W0,W0" for bit 1, "Lsr W0,#b,W0" from bit 2 on (".w" spelled out or
// not, as the caller writes it); nothing for bit 0.
void Shift_Bit_Down(const std::string& mnemonic, uint8_t bit)
{
    if (bit == 1) {
        Emit_Instruction(mnemonic + " W0,W0");
    } else if (bit >= 2) {
        Emit_Instruction(mnemonic + " W0,#" + std::to_string(bit) + ",W0");
    }
}

// Zero into each upper word of a value of `words` words whose low word is
// `destination`.
void Clear_Upper_Words(const std::string& destination, int words)
{
    static const char* const suffix[] = {"", "HH", "HHHH", "HHHHHH"};
    const TOperandInfo to = Classify_Operand(destination);
    for (int k = 1; k < words; ++k) {
        if (to.Is_Register()) {
            Load_Word_Constant("0", Wreg_Name(to.Register() + static_cast<uint32_t>(k)));
        } else if (to.Is_Indirect()) {
            Load_Word_Constant("0", destination);
        } else {
            Load_Word_Constant("0", destination + suffix[k]);
        }
    }
}

TBitSource In_W1(uint32_t address, uint8_t bit)
{
    Emit_Instruction("Mov.w W0,W1");
    return {"W1", static_cast<uint8_t>(bit + 8 * (address & 1u))};
}

}  // namespace

bool Is_Special_Function_Address(uint32_t address)
{
    return address > 30u && address < static_cast<uint32_t>(DeviceInfo.XRAMSTART);
}

TBitSource Keep_W0_Bit_Source(const std::string& source, uint8_t bit)
{
    const TOperandInfo from = Classify_Operand(source);
    if (from.Address <= 1u) return In_W1(from.Address, bit);
    return {source, bit};
}

TBitSource Keep_Bit_Source_Off_W0(const std::string& source, uint8_t bit)
{
    const TOperandInfo from = Classify_Operand(source);
    if (from.Address <= 1u) return In_W1(from.Address, bit);
    if (from.Is_Indirect()) {
        Emit_Instruction((bit > 7 ? "Mov.w " : "Mov.b ") + source + ",W1");
        return {"W1", bit};
    }
    if (from.Is_Far()) {
        // A byte read reaches bits 8 to 15 in the byte above.
        Emit_Instruction("Mov.w #" + (bit > 7 ? source + "+1" : source) + ",W1");
        Emit_Instruction("Mov.b [W1],W1");
        return {"W1", static_cast<uint8_t>(bit & 7u)};
    }
    return {source, bit};
}

void Load_Bit_To_W0(const std::string& source, uint8_t bit)
{
    if (PassNumber != 4) return;
    const TBitSource tested = Keep_Bit_Source_Off_W0(source, bit);
    Load_Byte_Constant("0", "WREG0");
    Emit_Btsc(tested.Text, tested.Bit);
    Load_Byte_Constant("1", "WREG0");
}

void Move_Bit_To_Byte(const std::string& source, uint8_t bit, const std::string& destination)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(destination).Address == 0) {
        Load_Bit_To_W0(source, bit);
        return;
    }
    Move_Byte_To_Byte(source, "WREG0");
    Shift_Bit_Down("Lsr", bit);
    Emit_Instruction("And W0,#1,W0");
    Move_Byte_To_Byte("WREG0", destination);
}

void Move_Bit_To_Word(const std::string& source, uint8_t bit, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    // Bits 8 to 15 lie in the byte after the holder's first: a holder at an
    // even address is read as a word.
    const TOperandInfo from = Classify_Operand(source);
    if (bit > 7 && (from.Is_Indirect() || (from.Address & 1u) == 0))
        Move_Word_To_Word(source, "WREG0");
    else
        Move_Byte_To_Word(source, "WREG0");
    Shift_Bit_Down("Lsr.w", bit);
    if (to.Is_Indirect()) {
        Emit_Instruction("And.w W0,#1," + destination);
    } else if (to.Is_Register() && to.Address != 0) {
        Emit_Instruction("And.w W0,#1," + W_Name(to.Register()));
    } else {
        Emit_Instruction("And.w W0,#1,W0");
        if (!to.Is_Register()) Move_Word_To_Word("WREG0", destination);
    }
}

void Move_Bit_To_Dword(const std::string& source, uint8_t bit, const std::string& destination)
{
    if (PassNumber != 4) return;
    Move_Bit_To_Word(source, bit, destination);
    Clear_Upper_Words(destination, 2);
}

void Move_Bit_To_Qword(const std::string& source, uint8_t bit, const std::string& destination)
{
    if (PassNumber != 4) return;
    Move_Bit_To_Word(source, bit, destination);
    Clear_Upper_Words(destination, 4);
}

void Copy_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination, uint8_t destinationBit)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    // A far destination's bit writers load its address into W0.
    const TBitSource s = to.Is_Far() ? Keep_W0_Bit_Source(source, sourceBit) : TBitSource{source, sourceBit};
    const std::string d = to.Is_Port() ? Lat_Name_Of(destination) : destination;
    if (Is_Special_Function_Address(to.Address)) Emit_Btsc(s.Text, s.Bit);
    Emit_Bset(d, destinationBit);
    if (to.Is_Far()) {
        // The far clear is two lines: jump over it when the source bit is set.
        Emit_Btsc(s.Text, s.Bit);
        Emit_Bra("1f");
        Emit_Bclr(d, destinationBit);
        Emit_Label("1");
    } else {
        Emit_Btss(s.Text, s.Bit);
        Emit_Bclr(d, destinationBit);
    }
}

void Move_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                     uint8_t destinationBit)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    // The same bit of one operand (two names at one address, too; but two
    // indirect forms only when their texts are the same).
    const bool sameOperand = from.Address == to.Address && (!from.Is_Indirect() || source == destination);
    if (sameOperand && sourceBit == destinationBit) return;
    Copy_Bit(source, sourceBit, destination, destinationBit);
}
