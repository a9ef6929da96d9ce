#include "compiler/emit/swap.h"

#include <vector>

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/variables.h"

namespace {

bool Is_Far_Operand(const std::string& operand) { return Classify_Operand(operand).Is_Far(); }

// The register that holds the first value of a byte or bit exchange: W1,
// unless a move of the exchange uses W1 itself (the address of a far
// destination, the sign word of a signed widening); then W2, which the
// typed moves leave alone.
std::string Holding_Register(bool movesUseW1) { return movesUseW1 ? "WREG2" : "WREG1"; }

void Byte_And_Wider(const std::string& a, const std::string& b, bool dword)
{
    const bool signedWidening = dword && (Is_Signed_Var(a) || Is_Signed_Var(b));
    const std::string held = Holding_Register(Is_Far_Operand(b) || signedWidening);
    Move_Byte_To_Byte(b, held);
    (dword ? Move_Byte_To_Dword : Move_Byte_To_Word)(a, b);
    Move_Byte_To_Byte(held, a);
}

// a's low byte and the bit value in W0 change places: a = W0, W0 = former a.
void Xor_Exchange(const std::string& a)
{
    Emit_Xor(osByte, a);
    Emit_Xor_To(osByte, a, "WREG");
    Emit_Xor(osByte, a);
}

// The bit and the low byte of a wider operand b change places; the bytes of
// b above its low byte are cleared. A far byte is cleared through W0, which
// holds b's former low byte, so for a far b the bit takes it first.
void Bit_And_Wider(const std::string& a, uint8_t bit, const std::string& b, const std::vector<std::string>& upper)
{
    Load_Bit_To_W0(a, bit);
    Xor_Exchange(b);
    const bool bitFirst = Is_Far_Operand(b);
    if (bitFirst) Move_Byte_Bit0_To_Bit("WREG0", a, bit);
    for (const std::string& part : upper) Emit_Clrf(part);
    if (!bitFirst) Move_Byte_Bit0_To_Bit("WREG0", a, bit);
}

}  // namespace

void Swap_Family(const std::string& a, const std::string& b)
{
    const std::string held = Holding_Register(Is_Far_Operand(a));
    Move_Byte_To_Byte(a, held);
    Move_Byte_To_Byte(b, a);
    Move_Byte_To_Byte(held, b);
}

void Swap_Byte_Word(const std::string& a, const std::string& b) { Byte_And_Wider(a, b, false); }
void Swap_Byte_Dword(const std::string& a, const std::string& b) { Byte_And_Wider(a, b, true); }

void Swap_Byte_Bit(const std::string& a, const std::string& b, uint8_t bit)
{
    Load_Bit_To_W0(b, bit);
    Xor_Exchange(a);
    Move_Byte_Bit0_To_Bit("WREG0", b, bit);
}

void Swap_Bit_Byte(const std::string& a, uint8_t bit, const std::string& b) { Swap_Byte_Bit(b, a, bit); }

void Swap_Bit_Bit(const std::string& a, uint8_t abit, const std::string& b, uint8_t bbit)
{
    const std::string held = Holding_Register(Is_Far_Operand(a));
    Move_Bit_To_Byte(a, abit, held);
    Move_Bit_To_Bit(b, bbit, a, abit);
    Move_Byte_Bit0_To_Bit(held, b, bbit);
}

void Swap_Bit_Word(const std::string& a, uint8_t bit, const std::string& b)
{
    Name_High_Byte_2(b);
    Bit_And_Wider(a, bit, b, {PartNameSlots[1]});
}

void Swap_Bit_Dword(const std::string& a, uint8_t bit, const std::string& b)
{
    Name_Dword_Parts_1(b);
    Bit_And_Wider(a, bit, b, {PartNameSlots[5], PartNameSlots[7], PartNameSlots[3]});
}

void Swap_Word_Byte(const std::string& a, const std::string& b) { Swap_Byte_Word(b, a); }
void Swap_Word_Bit(const std::string& a, const std::string& b, uint8_t bit) { Swap_Bit_Word(b, bit, a); }

void Swap_Word_Word(const std::string& a, const std::string& b)
{
    Emit_Push_Word(a);
    Move_Word_To_Word(b, a);
    Emit_Pop_Word(b);
}

void Swap_Word_Dword(const std::string& a, const std::string& b)
{
    Name_Second_Word(b);
    const std::string high = PartNameSlots[7];
    Emit_Push_Word(a);
    Move_Dword_To_Word(b, a);
    Emit_Pop_Word(b);
    if (Is_Signed_Var(a)) {
        // A signed word widens with its sign, as an assignment widens it.
        Move_Word_To_Word(b, "WREG0");
        Emit_Instruction("Asr.w W0,#15,W0");
        Move_Word_To_Word("WREG0", high);
    } else {
        Load_Word_Constant("0", high);
    }
}

void Swap_Dword_Byte(const std::string& a, const std::string& b) { Swap_Byte_Dword(b, a); }
void Swap_Dword_Bit(const std::string& a, const std::string& b, uint8_t bit) { Swap_Bit_Dword(b, bit, a); }
void Swap_Dword_Word(const std::string& a, const std::string& b) { Swap_Word_Dword(b, a); }

void Swap_Dword_Dword(const std::string& a, const std::string& b)
{
    Name_Second_Word(a);
    const std::string aHigh = PartNameSlots[7];
    Name_Second_Word(b);
    const std::string bHigh = PartNameSlots[7];
    Swap_Word_Word(a, b);
    Swap_Word_Word(aHigh, bHigh);
}

void Swap_Float_Float(const std::string& a, const std::string& b) { Swap_Dword_Dword(a, b); }

void Swap_Qword_Qword(const std::string& a, const std::string& b)
{
    Name_Qword_Parts_1(a);
    const std::string aWords[] = {a, PartNameSlots[9], PartNameSlots[11], PartNameSlots[13]};
    Name_Qword_Parts_1(b);
    const std::string bWords[] = {b, PartNameSlots[9], PartNameSlots[11], PartNameSlots[13]};
    for (int k = 0; k < 4; ++k) Swap_Word_Word(aWords[k], bWords[k]);
}

void Swap_Double_Double(const std::string& a, const std::string& b) { Swap_Qword_Qword(a, b); }
