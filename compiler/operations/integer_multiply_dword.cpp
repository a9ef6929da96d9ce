/*
 * Writes the instructions that multiply two operands into a 32-bit destination. A form loads its
 * factors into fixed scratch registers, emits a multiply or shifts, and stores the resulting pair.
 * The constant forms first pick out the values that need no general multiply, and most then ask
 * whether the constant fits 16 bits. Forms with two 32-bit factors end in the shared partial
 * products, so their loads must leave the factors in W1:W0 and W3:W2.
 */
#include "compiler/operations/integer_multiply_dword.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/integer_multiply.h"

namespace {

using TOps = TIntegerOperands;

void Multiply_Partial_Products(const TOps& o) { Multiply_Partial_Products_Into(o.Destination); }

} // namespace

void Multiply_Partial_Products_Into(const std::string& destination)
{
    // Only the low word of each cross product counts, since its high word would start at bit 32.
    // With 0x00010002 times 0x00030004, W4 gets 1 * 4 = 4.
    Emit_Instruction("Mul.UU W1,W2,W4");
    // The next multiply overwrites W0 and W1, so the first factor's low word is kept in W5, which
    // held only the discarded half of the cross product.
    Move_Word_To_Word("WREG0", "WREG5");
    Emit_Instruction("Mul.UU W0,W2,W0");
    Emit_Instruction("Add.w W4,W1,W1");
    // The second cross product, 2 * 3 = 6 in the example, brings the high word to 0 + 4 + 6 = 10
    // over a low word of 8: 0x000A0008.
    Emit_Instruction("Mul.UU W5,W3,W4");
    Emit_Instruction("Add.w W4,W1,W1");
    Move_Dword_To_Dword("WREG0", destination);
}

void Double_Pair_Into(const std::string& destination)
{
    if (Is_Register_Pair(destination)) {
        // Sl.w leaves the old bit 15 in the carry and Rlc.w shifts it into the high word, so
        // nothing that changes the carry may come between them.
        Emit_Instruction("Sl.w W0," + Register_W(destination));
        Emit_Instruction("Rlc.w W1," + Register_W_Next(destination));
        return;
    }
    Emit_Instruction("Sl.w W0,W0");
    Emit_Instruction("Rlc.w W1,W1");
    Move_Dword_To_Dword("WREG0", destination);
}

void Multiply_Narrow_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    if (row.Signature[1] == 'T')
        Move_Bit_To_Word(o.Right, o.RightBit, "WREG1");
    else
        Load_Byte_Zero_Extended_Via_W0(o.Right, "WREG1");
    Move_Byte_To_Word(o.Left, "WREG0");
    if (Is_Product_Pair(o.Destination)) {
        Emit_Instruction("Mul.UU W0,W1," + Register_W(o.Destination));
        return;
    }
    // The largest product, 255 * 255 = 65025, fits in 16 bits, so W0 alone is widened into the
    // destination.
    Emit_Instruction("Mul.UU W0,W1,W0");
    Move_Word_To_Dword("WREG0", o.Destination);
}

void Multiply_Dwords(const TIntegerMember& row, const TOps& o)
{
    const char l = row.Signature[0], r = row.Signature[1];
    // The factor that goes into W3:W2 is loaded first: the dword of BDD and
    // DDD, the narrow left of WDD and TDD, the right of TTD and TWD.
    if (r == 'D' && l != 'B' && l != 'D') {
        Load_Dword_Operand(l, o.Left, o.LeftBit, "WREG2");
        Load_Dword_Operand(r, o.Right, o.RightBit, "WREG0");
    } else {
        Load_Dword_Operand(r, o.Right, o.RightBit, "WREG2");
        Load_Dword_Operand(l, o.Left, o.LeftBit, "WREG0");
    }
    Multiply_Partial_Products(o);
}

void Multiply_BWD(const TIntegerMember&, const TOps& o)
{
    Load_Byte_Zero_Extended_Via_W0(o.Left, "WREG2");
    Load_Word_Constant("0", "WREG3");
    Move_Word_To_Word(o.Right, "WREG6");
    Load_Word_Constant("0", "WREG1");
    // The high words W1 and W3 are 0, so both cross products below add 0 and W5:W4 already holds
    // the product, at most 255 * 65535 = 16711425.
    Emit_Instruction("mul.UU W2,W6,W4");
    Emit_Instruction("mul.ss W2,W1,W0");
    Emit_Instruction("add.w W5,W0,W5");
    Emit_Instruction("mul.ss W6,W3,W0");
    Emit_Instruction("add.w W5,W0,W5");
    Move_Dword_To_Dword("WREG4", o.Destination);
}

void Multiply_WWD(const TIntegerMember&, const TOps& o)
{
    Move_Word_To_Word(o.Left, "WREG0");
    Emit_Mul(osWord, o.Right);
    // The one-operand word multiply takes W0 as its other factor and leaves the product in W3:W2,
    // hence the store from WREG2.
    Move_Dword_To_Dword("WREG2", o.Destination);
}

// BCD. A constant above 65535 takes the partial products: a word load
// would keep only its low 16 bits (100000 would multiply by 34464).
void Multiply_BCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    const std::string& d = o.Destination;
    if (n == 0) {
        Load_Dword_Constant("0", d);
        return;
    }
    if (n == 1) {
        Move_Byte_To_Dword(o.Left, d);
        return;
    }
    if (n == 2) {
        Load_Word_Constant("0", "WREG1");
        Move_Byte_To_Word(o.Left, "WREG0");
        Double_Pair_Into(d);
        return;
    }
    if (n > 65535u) {
        Move_Byte_To_Dword(o.Left, "WREG2");
        Load_Dword_Constant(Decimal(n), "WREG0");
        Multiply_Partial_Products(o);
        return;
    }
    Load_Word_Constant(Decimal(n), "WREG2");
    Move_Byte_To_Word(o.Left, "WREG0");
    Emit_Instruction("Mul.UU W0,W2,W0");
    Move_Dword_To_Dword("WREG0", d);
}

void Multiply_CTD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    if (n == 0) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    Move_Bit_To_Word(o.Right, o.RightBit, "WREG0");
    Load_Word_Constant(Decimal(n >> 16), "WREG1");
    Load_Word_Constant(Decimal(n & 0xFFFFu), "WREG2");
    // The constant 100000 splits into 1 and 34464. A set bit gives 0:34464 in W5:W4, then 1 in W2,
    // and adding that to W5 makes 1 * 65536 + 34464.
    Emit_Instruction("Mul.UU W0,W2,W4");
    Emit_Instruction("Mul.ss W0,W1,W2");
    Emit_Instruction("Add.w W5,W2,W5");
    Move_Dword_To_Dword("WREG4", o.Destination);
}

void Multiply_CWD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    if (n == 0) {
        Load_Dword_Constant("0", o.Destination);
        return;
    }
    if (n == 1) {
        Move_Word_To_Dword(o.Right, o.Destination);
        return;
    }
    if (n <= 65535u) {
        Load_Word_Constant(Decimal(n), "WREG2");
        Move_Word_To_Word(o.Right, "WREG0");
        Emit_Instruction("Mul.UU W0,W2,W0");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Move_Word_To_Dword(o.Right, "WREG2");
    Load_Dword_Constant(Decimal(n), "WREG0");
    Multiply_Partial_Products(o);
}

void Multiply_CDD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    const std::string& r = o.Right;
    const std::string& d = o.Destination;
    if (n == 0) {
        Load_Dword_Constant("0", d);
        return;
    }
    if (n == 1) {
        Move_Dword_To_Dword(r, d);
        return;
    }
    const bool registerR = Is_Register_Pair(r), registerD = Is_Register_Pair(d);
    // The source words: the register pair itself, or W0:W1 after a move.
    const std::string low = registerR ? Register_W(r) : std::string("W0");
    const std::string high = registerR ? Register_W_Next(r) : std::string("W1");
    if (n == 2) {
        if (!registerR) Move_Dword_To_Dword(r, "WREG0");
        if (registerD) {
            Emit_Instruction("Sl.w " + low + "," + Register_W(d));
            Emit_Instruction("Rlc.w " + high + "," + Register_W_Next(d));
            return;
        }
        Emit_Instruction("Sl.w " + low + ",W0");
        Emit_Instruction("Rlc.w " + high + ",W1");
        Move_Dword_To_Dword("WREG0", d);
        return;
    }
    if (n == 4 || n == 8 || n == 16) {
        const uint32_t s = n == 4 ? 2 : n == 8 ? 3 : 4;
        const std::string shift = ",#" + Decimal(s) + ",";
        if (!registerR) Move_Dword_To_Dword(r, "WREG0");
        // W2 takes the bits that cross from the low word into the high word. For 0x00018001 times
        // 4, s is 2: 0x8001 >> 14 = 2 joins 1 << 2 = 4 to make 6, over a low word of 4.
        Emit_Instruction("Lsr.w " + low + ",#" + Decimal(16 - s) + ",W2");
        Emit_Instruction("Sl.w " + high + shift + "W3");
        if (registerD) {
            Emit_Instruction("Ior.w W3,W2," + Register_W_Next(d));
            // The low word is written last because the steps above still read it, and it may be
            // the destination's own register.
            Emit_Instruction("Sl.w " + low + shift + Register_W(d));
            return;
        }
        Emit_Instruction("Ior.w W3,W2,W3");
        Emit_Instruction("Sl.w " + low + shift + "W2");
        Move_Dword_To_Dword("WREG2", d);
        return;
    }
    if (n <= 65535u) {
        Move_Dword_To_Dword(r, "WREG0");
        Load_Word_Constant(Decimal(n), "WREG2");
        Emit_Instruction("Mul.UU W0,W2,W4");
        // Only this product's low word is used, which is the same for signed and unsigned factors.
        // For 0x00020005 times 3, W5:W4 is 15, W2 becomes 6 and the result is 0x0006000F.
        Emit_Instruction("Mul.ss W1,W2,W2");
        Emit_Instruction("Add.w W5,W2,W5");
        Move_Dword_To_Dword("WREG4", d);
        return;
    }
    Move_Dword_To_Dword(r, "WREG2");
    Load_Dword_Constant(Decimal(n), "WREG0");
    Multiply_Partial_Products(o);
}
