/*
 * Turns the operations of an 8-bit accumulator machine into instructions for the 16-bit target.
 * The operations with a to_var flag share one dispatcher that picks the in-place or the into-WREG
 * writer from a pair, and the literal operations reuse the into-WREG writers with an immediate as
 * operand. Flag and bit operations hand over to the bit writers, while clears, moves and sign
 * extension choose their instructions by where the operand lies. W0 is the shared state: it is the
 * accumulator and also the scratch register of the longer sequences.
 */
#include "compiler/emit/byte_helpers.h"

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/operands.h"

namespace {

// A to_var helper is a pair of memory-operand writers: the in-place form and
// the form into WREG.
struct TToVarOp {
    void (*InPlace)(TOperandSize, const std::string&);
    void (*IntoWreg)(TOperandSize, const std::string&, const std::string&);
};

void To_Var(const TToVarOp& op, const std::string& variable, uint8_t toVar)
{
    if (PassNumber != 4) return;
    if (toVar != 0) {
        op.InPlace(osByte, variable);
    } else {
        op.IntoWreg(osByte, variable, "WREG");
    }
}

// Each row must pair two forms of the same instruction, since the flag decides only where the
// result goes.
constexpr TToVarOp Com_Op{Emit_Com, Emit_Com_To};
constexpr TToVarOp And_Op{Emit_And, Emit_And_To};
constexpr TToVarOp Sub_Op{Emit_Sub, Emit_Sub_To};
constexpr TToVarOp Inc_Op{Emit_Inc, Emit_Inc_To};
constexpr TToVarOp Dec_Op{Emit_Dec, Emit_Dec_To};
constexpr TToVarOp Xor_Op{Emit_Xor, Emit_Xor_To};
constexpr TToVarOp Ior_Op{Emit_Ior, Emit_Ior_To};
constexpr TToVarOp Add_Op{Emit_Add, Emit_Add_To};
constexpr TToVarOp Addc_Op{Emit_Addc, Emit_Addc_To};
constexpr TToVarOp Rrc_Op{Emit_Rrc, Emit_Rrc_To};
constexpr TToVarOp Rlc_Op{Emit_Rlc, Emit_Rlc_To};

// A byte literal as the byte instructions take it: a decimal number outside
// the range the instruction accepts (-128 to 255 for a move, 0 to 255 for
// the literal forms of the arithmetic and logic instructions), which the
// assembler refuses, becomes its low 8 bits; any other text stays as it is.
enum TByteLiteralRange : uint8_t { blMove, blOperation };

std::string Byte_Literal(const std::string& literal, TByteLiteralRange range)
{
    // A lone "-" has size 1 and is not taken as a sign; it fails the digit test below and comes
    // back unchanged.
    const bool negative = literal.size() > 1 && literal[0] == '-';
    const size_t at = negative ? 1 : 0;
    if (at == literal.size()) return literal;
    uint32_t low = 0;      // the magnitude modulo 256, digit by digit
    uint32_t small = 0;    // the magnitude, up to 1000
    for (size_t i = at; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c < '0' || c > '9') return literal;
        // Reducing at each digit keeps the low 8 bits right however long the literal is: "300"
        // goes 3, 30, then 300 & 0xFF = 44.
        low = (low * 10u + static_cast<uint32_t>(c - '0')) & 0xFFu;
        small = small * 10u + static_cast<uint32_t>(c - '0');
        // The cap prevents overflow on long literals; 1000 lies above each limit used below, and
        // once reached it is not left again.
        if (small > 1000u) small = 1000u;
    }
    // A negative number is kept only for a move, down to -128. In the other instructions "-1"
    // exceeds the limit 0 and is rewritten as 255.
    const uint32_t limit = negative ? (range == blMove ? 128u : 0u) : 255u;
    if (small <= limit) return literal;
    // A negative number becomes its two's-complement byte: "-200" in a move gives 256 - 200 = 56.
    // The mask matters for "-256", where low is 0 and 256 must become 0.
    return std::to_string(negative ? (256u - low) & 0xFFu : low);
}

using TWregWriter = void (*)(TOperandSize, const std::string&, const std::string&);

void Literal_Op(TWregWriter writer, const std::string& literal)
{
    if (PassNumber != 4) return;
    // The immediate takes the place of the memory operand, and W0 as destination makes the result
    // replace the accumulator.
    writer(osByte, "#" + Byte_Literal(literal, blOperation), "W0");
}

void Fixed(const char* text)
{
    if (PassNumber != 4) return;
    Emit_Instruction(text);
}

constexpr const char* Status_Register = "SR";
constexpr uint8_t Carry_Bit = 0;
constexpr uint8_t Zero_Bit = 1;

}  // namespace

void Emit_Comf(const std::string& variable, uint8_t toVar) { To_Var(Com_Op, variable, toVar); }
void Emit_Andwf(const std::string& variable, uint8_t toVar) { To_Var(And_Op, variable, toVar); }
void Emit_Subwf(const std::string& variable, uint8_t toVar) { To_Var(Sub_Op, variable, toVar); }
void Emit_Incf(const std::string& variable, uint8_t toVar) { To_Var(Inc_Op, variable, toVar); }
void Emit_Decf(const std::string& variable, uint8_t toVar) { To_Var(Dec_Op, variable, toVar); }
void Emit_Xorwf(const std::string& variable, uint8_t toVar) { To_Var(Xor_Op, variable, toVar); }
void Emit_Iorwf(const std::string& variable, uint8_t toVar) { To_Var(Ior_Op, variable, toVar); }
void Emit_Addwf(const std::string& variable, uint8_t toVar) { To_Var(Add_Op, variable, toVar); }
void Emit_Addwfc(const std::string& variable, uint8_t toVar) { To_Var(Addc_Op, variable, toVar); }
void Emit_Rrcf(const std::string& variable, uint8_t toVar) { To_Var(Rrc_Op, variable, toVar); }
void Emit_Rlcf(const std::string& variable, uint8_t toVar) { To_Var(Rlc_Op, variable, toVar); }
void Emit_Rrcf_Alias(const std::string& variable, uint8_t toVar) { Emit_Rrcf(variable, toVar); }
void Emit_Rlcf_Alias(const std::string& variable, uint8_t toVar) { Emit_Rlcf(variable, toVar); }

void Emit_Movlw(const std::string& literal)
{
    if (PassNumber != 4) return;
    Emit_Instruction("Mov.b #" + Byte_Literal(literal, blMove) + ",W0");
}

void Emit_Andlw(const std::string& literal) { Literal_Op(Emit_And_To, literal); }
void Emit_Xorlw(const std::string& literal) { Literal_Op(Emit_Xor_To, literal); }
void Emit_Iorlw(const std::string& literal) { Literal_Op(Emit_Ior_To, literal); }
void Emit_Addlw(const std::string& literal) { Literal_Op(Emit_Add_To, literal); }

void Emit_Sublw(const std::string& literal)
{
    if (PassNumber != 4) return;
    // The number is evaluated here instead of going through Byte_Literal, so sign and fraction are
    // resolved before the cut: "-1" is written as 255 and "2.5" as 2.
    const uint64_t low = static_cast<uint64_t>(Constant_Text_Value(literal, false)) & 0xFFu;
    Emit_Sub_To(osByte, "#" + std::to_string(low), "W0");
}

void Emit_Sleep() { Fixed("PwrSav #0"); }
void Emit_Retfie() { Fixed("Retfie"); }
void Emit_Clrwdt() { Fixed("Clrwdt"); }
// One line is written for either setting, so the instruction count does not depend on the
// watchdog.
void Emit_Clrwdt_Or_Nop() { Fixed(DeclareSettings.WATCHDOG == 1 ? "Clrwdt" : "Nop"); }
void Emit_Clrw() { Emit_Clr(osWord, "W0"); }
void Emit_Clear_Carry() { Emit_Bclr(Status_Register, Carry_Bit); }
void Emit_Set_Carry() { Emit_Bset(Status_Register, Carry_Bit); }
void Emit_Clear_Zero() { Emit_Bclr(Status_Register, Zero_Bit); }
void Emit_Set_Zero() { Emit_Bset(Status_Register, Zero_Bit); }
// Btss skips when the bit is set and Btsc when it is clear, so the No_Carry and Not_Zero forms
// test the same bits with Btsc.
void Emit_Skip_If_Carry() { Emit_Btss(Status_Register, Carry_Bit); }
void Emit_Skip_If_No_Carry() { Emit_Btsc(Status_Register, Carry_Bit); }
void Emit_Skip_If_Zero() { Emit_Btss(Status_Register, Zero_Bit); }
void Emit_Skip_If_Not_Zero() { Emit_Btsc(Status_Register, Zero_Bit); }

void Emit_Btfss(const std::string& variable, uint8_t bit) { Emit_Btss(variable, bit); }
void Emit_Btfsc(const std::string& variable, uint8_t bit) { Emit_Btsc(variable, bit); }
void Emit_Bsf(const std::string& variable, uint8_t bit) { Emit_Bset(variable, bit); }
void Emit_Bcf(const std::string& variable, uint8_t bit) { Emit_Bclr(variable, bit); }

void Emit_Negf(const std::string& variable) { Emit_Neg(osByte, variable); }

void Emit_Clrf(const std::string& variable)
{
    if (PassNumber != 4) return;
    // The far route ends in the byte rule of the constant loads, which also clears with Emit_Clr
    // but first replaces a port by its latch.
    if (Classify_Operand(variable).Is_Far()) {
        Load_Byte_Constant("0", variable);
    } else {
        Emit_Clr(osByte, variable);
    }
}

void Emit_Setf(const std::string& variable)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(variable).Is_Far()) {
        Load_Byte_Constant("255", variable);
    } else {
        Emit_Setm(osByte, variable);
    }
}

void Emit_Movwf(const std::string& variable)
{
    if (PassNumber != 4) return;
    // Address 0 is W0, whose low byte is the accumulator, so the store would change nothing.
    if (Get_Operand_Address(variable) == 0) return;
    Emit_Mov_To(osByte, "WREG", variable);
}

void Emit_Movf(const std::string& variable, uint8_t toVar)
{
    if (PassNumber != 4) return;
    if (variable == "WREG" || variable == "W0") return;
    if (toVar != 0) {
        // The variable is moved onto itself: its value stays, and the N and Z flags are set from
        // it.
        Emit_Mov(osByte, variable);
    } else {
        Emit_Mov_To(osByte, variable, "WREG");
    }
}

void Emit_Decfsz(const std::string& variable, uint8_t toVar)
{
    if (PassNumber != 4) return;
    Emit_Decf(variable, toVar);
    // Program addresses advance by 2 per instruction word, so $+4 passes over exactly one word
    // after the branch; the instruction that follows must be a single word. A variable of 1
    // becomes 0 and skips, while 0 wraps to 255 and does not.
    Emit_Bra_Cond(ccZ, "$+4");
}

void Emit_Swapf(const std::string& variable, uint8_t toVar)
{
    if (PassNumber != 4) return;
    // W0 is overwritten even when the result goes back to the variable; 0x3A becomes 0xA3.
    Move_Byte_To_Byte(variable, "WREG0");
    Emit_Instruction("Swap.b,W0");
    if (toVar != 0) Move_Byte_To_Byte("WREG0", variable);
}

void Sign_Extend_Word_Into_High(const std::string& /*source*/, const std::string& destination)
{
    Name_Dword_Parts_2(destination);
    const std::string highWord = PartNameSlots[6];
    // The bit test of a far word goes through W0: there the low word's sign
    // is spread into W0 by a shift instead.
    if (Classify_Operand(destination).Is_Far()) {
        Move_Word_To_Word(destination, "WREG0");
        // An arithmetic shift by 15 copies bit 15 into all 16 bits: 0x8000 gives 0xFFFF and 0x7FFF
        // gives 0.
        Emit_Instruction("Asr W0,#15,W0");
        Move_Word_To_Word("WREG0", highWord);
        return;
    }
    // A working register pair: W0 may be its own low word, so the sign is
    // spread by a shift straight into its high word.
    const TOperandInfo low = Classify_Operand(destination);
    if (low.Is_Register() && Classify_Operand(highWord).Is_Register()) {
        Emit_Instruction("Asr.w W" + std::to_string(low.Register()) + ",#15,W" +
                         std::to_string(Classify_Operand(highWord).Register()));
        return;
    }
    Load_Word_Constant("0", "WREG0");
    // Btsc skips the next instruction when bit 15 is clear, which leaves W0 at 0. The load of
    // 65535 must therefore stay a single instruction, as the word rule writes it for a register,
    // and nothing may come between the test and the load.
    Emit_Btfsc(destination, 15);
    Load_Word_Constant("65535", "WREG0");
    Move_Word_To_Word("WREG0", highWord);
}
