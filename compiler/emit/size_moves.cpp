/*
 * Writes the assembly that carries a value between operands of different size or kind: extended
 * into a larger one, cut to its low part for a smaller one, or reduced to bit 0 for a bit. Each
 * move classifies its operands from their names and branches on register, indirect or other
 * memory, with W0 and W1 as scratch shared by all of them. Values of several words go low word
 * first, and an indirect operand is repeated unchanged for the next word, so a post-increment
 * pointer does the stepping. The qword widenings share one routine driven by a small record, and
 * Run_Typed_Move reaches the whole family through a table indexed by kind.
 */
#include "compiler/emit/size_moves.h"

#include <array>

#include "compiler/text/globals.h"
#include "compiler/text/port_names.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/extension_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/symbols/variables.h"

// Either_Signed reads this on every call, so it must return to 0 after the unsigned operation;
// left at 1, register values bound for signed destinations would be zero-extended.
uint8_t UnsignedOperationMoves = 0;

namespace {

// A signed source is widened with its sign; so is a register's or a
// temporary's value bound for a signed destination, unless an unsigned
// operation formed it. A variable declared without a sign keeps its value
// whatever the destination.
bool Either_Signed(const std::string& source, const std::string& destination)
{
    // A signed source decides alone, even while UnsignedOperationMoves is 1. A signed destination
    // counts only with the flag at 0 and a source not declared unsigned: a register byte 0xFF
    // bound for a signed word variable becomes 0xFFFF, but a byte variable declared unsigned gives
    // 0x00FF.
    return Is_Signed_Var(source) ||
           (Is_Signed_Var(destination) && UnsignedOperationMoves == 0 && !Is_Declared_Unsigned_Var(source));
}

// For an indirect destination each call is a further store through the pointer, so callers make
// one call for each word still to fill.
void Zero_Word(const std::string& destination) { Load_Word_Constant("0", destination); }

// A byte in W0 (already there), extended to a word in W0 and stored.
void Extend_W0_And_Store(bool sign, const std::string& destination)
{
    (sign ? Emit_Se : Emit_Ze)("WREG0", "WREG0");
    Move_Word_To_Word("WREG0", destination);
}

// ---- Widening into a qword --------------------------------------------------

struct TQwordWidening {
    // Must leave an indirect destination's pointer at the first word it did not fill, because the
    // zeros follow through the same operand.
    void (*LowPart)(const std::string&, const std::string&);   // the unsigned low-part move
    int LowWords;                                               // words it fills: 1 or 2
    // The signed value into W0:W1, its sign then copied into W2 and W3.
    void (*SignedIntoW0)(const std::string&, const std::string&);
};

// Fits Move_Dword_To_Dword to the SignedIntoW0 signature. The second operand is ignored because
// Widen_To_Qword passes WREG0 there, which is already the fixed target.
void Signed_Dword_Into_W0(const std::string& source, const std::string& /*w0*/)
{
    Move_Dword_To_Dword(source, "WREG0");
}

constexpr TQwordWidening Byte_Widening{Move_Byte_To_Word, 1, Move_Signed_Byte_To_Dword};
constexpr TQwordWidening Word_Widening{Move_Word_To_Word, 1, Move_Signed_Word_To_Dword};
constexpr TQwordWidening Dword_Widening{Move_Dword_To_Dword, 2, Signed_Dword_Into_W0};

void Widen_To_Qword(const TQwordWidening& w, const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    // Only the source's sign is asked for, not Either_Signed: a source that is not signed gets
    // zero upper words even in a signed qword.
    if (Is_Signed_Var(source)) {
        // The sign-extended dword first, then its sign in both upper words:
        // built in the destination's own registers, or in W0:W1 and stored
        // (a pointer register of the destination is left alone).
        w.SignedIntoW0(source, "WREG0");
        Move_Dword_To_Dword("WREG0", destination);
        if (to.Is_Register()) {
            // For a destination starting at W4 the value is in W4:W5 by now. Shifting W5 right by
            // 15 fills W6 with copies of its sign bit, and W7 repeats W6: 0xFFFFFFFB gives 0xFFFF
            // in both.
            const uint32_t d = to.Register();
            Emit_Instruction("Asr.w " + W_Name(d + 1) + ",#15," + W_Name(d + 2));
            Emit_Instruction("Mov.w " + W_Name(d + 2) + "," + W_Name(d + 3));
        } else {
            // W1 must still hold the value's high word after the store above, since its sign is
            // taken from there. Both scratch words then become the sign, ready to be stored as one
            // upper dword.
            Emit_Instruction("Asr.w W1,#15,W0");
            Emit_Instruction("Mov.w W0,W1");
            // Each H in a name steps one byte up, so "HHHH" is the upper dword at offset 4. An
            // indirect destination keeps its text, as the first store has moved the pointer there.
            Move_Dword_To_Dword("WREG0", to.Is_Indirect() ? destination : destination + "HHHH");
        }
        return;
    }
    w.LowPart(source, destination);
    static const std::array<const char*, 4> suffix = {"", "HH", "HHHH", "HHHHHH"};
    // A dword source has filled words 0 and 1, so one dword of zeros completes the qword; for a
    // destination at W4 it goes to W6:W7.
    if (w.LowWords == 2) {
        if (to.Is_Indirect()) {
            Load_Dword_Constant("0", destination);
        } else if (to.Is_Register()) {
            Load_Dword_Constant("0", Wreg_Name(to.Register() + 2));
        } else {
            Load_Dword_Constant("0", destination + "HHHH");
        }
        return;
    }
    // Word 0 is already written, so the zeros start at word 1. For a variable Total they go to
    // TotalHH, TotalHHHH and TotalHHHHHH, at byte offsets 2, 4 and 6.
    for (uint32_t k = 1; k < 4; ++k) {
        if (to.Is_Indirect()) {
            Zero_Word(destination);
        } else if (to.Is_Register()) {
            Zero_Word(Wreg_Name(to.Register() + k));
        } else {
            Zero_Word(destination + suffix[k]);
        }
    }
}

}  // namespace

// ---- Widening ---------------------------------------------------------------

void Move_Byte_To_Word(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    const bool sign = Either_Signed(source, destination);
    if (to.Is_Indirect()) {
        // The word is completed in W0 first, so the pointer serves a single word store. In this
        // branch the source alone decides the sign.
        Move_Byte_To_Byte(source, "WREG0");
        Extend_W0_And_Store(Is_Signed_Var(source), destination);
    } else if (from.Is_Even_Register() && to.Is_Even_Register()) {
        (sign ? Emit_Se : Emit_Ze)(source, destination);
    } else if (to.Is_Even_Register()) {
        (sign ? Load_Byte_Sign_Extended_Via_W0 : Load_Byte_Zero_Extended_Via_W0)(source, destination);
    } else {
        Move_Byte_To_Byte(source, "WREG0");
        Extend_W0_And_Store(sign, destination);
    }
}

void Move_Byte_To_Dword(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Indirect()) {
        if (Is_Signed_Var(source)) {
            Move_Signed_Byte_To_Dword(source, destination);
        } else {
            // The low word must be stored before the zero: both use the same operand text, and the
            // pointer's step after the first store is what makes the second one the high word.
            Move_Byte_To_Word(source, destination);
            Zero_Word(destination);
        }
    } else if (Either_Signed(source, destination)) {
        // A register pair too: a signed source's low word is sign-extended by
        // the byte move, so its high word must carry the sign as well.
        Move_Signed_Byte_To_Dword(source, destination);
    } else if (to.Is_Register()) {
        Move_Byte_To_Word(source, destination);
        Zero_Word(Wreg_Name(to.Register() + 1));
    } else {
        Move_Byte_To_Word(source, destination);
        Zero_Word(destination + "HH");
    }
}

void Move_Word_To_Dword(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Register()) {
        if (Either_Signed(source, destination)) {
            Move_Signed_Word_To_Dword(source, destination);
        } else if (to.Is_Pair() && from.Is_Register()) {
            // An unsigned multiplication by 1 fills the pair with the word.
            Emit_Instruction("mul.uu " + W_Name(from.Register()) + ",#1," + W_Name(to.Register()));
        } else {
            // The copy comes before the clear because the source may be the upper register itself:
            // for W4 into W3:W4, clearing W4 first would lose the value.
            Move_Word_To_Word(source, destination);
            Emit_Instruction("Mov.w #0," + W_Name(to.Register() + 1));
        }
    } else if (to.Is_Indirect()) {
        if (Is_Signed_Var(source)) {
            Move_Signed_Word_To_Dword(source, destination);
        } else {
            Move_Word_To_Word(source, destination);
            Zero_Word(destination);
        }
    } else if (Either_Signed(source, destination)) {
        Move_Signed_Word_To_Dword(source, destination);
    } else {
        Name_Dword_Parts_2(destination);
        // PartNameSlots is shared by the naming routines, so the high word's name is copied out
        // before another call can rewrite the slots.
        const std::string high = PartNameSlots[6];
        Move_Word_To_Word(source, destination);
        Zero_Word(high);
    }
}

void Move_Byte_To_Qword(const std::string& source, const std::string& destination)
{
    Widen_To_Qword(Byte_Widening, source, destination);
}

void Move_Word_To_Qword(const std::string& source, const std::string& destination)
{
    Widen_To_Qword(Word_Widening, source, destination);
}

void Move_Dword_To_Qword(const std::string& source, const std::string& destination)
{
    Widen_To_Qword(Dword_Widening, source, destination);
}

// The two upper bytes are always cleared, whatever the sign of the source.
void Move_Byte_To_Three_Bytes(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    // Address 0 is W0, and a source found there is passed on under the name WREG0.
    const std::string byte = from.Address == 0 ? "WREG0" : source;
    // A far clear goes through W0: a byte held there is stored first.
    const bool storeFirst = from.Address <= 1u && Classify_Operand(destination).Is_Far();
    if (storeFirst) Move_Byte_To_Byte(byte, destination);
    Emit_Clrf(destination + "HH");
    Emit_Clrf(destination + "H");
    if (!storeFirst) Move_Byte_To_Byte(byte, destination);
}

// ---- Narrowing --------------------------------------------------------------

void Move_Word_To_Byte(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(source).Is_Indirect()) {
        // The whole word, so that a post-increment pointer steps over it.
        Emit_Instruction("Mov.w " + source + ",W0");
        Move_Byte_To_Byte("WREG0", destination);
    } else {
        // The low byte of a word has the word's own address, so the source name serves unchanged
        // for the byte move.
        Move_Byte_To_Byte(source, destination);
    }
}

void Move_Dword_To_Byte(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(source).Is_Indirect()) {
        Move_Word_To_Byte(source, destination);
        // The second read only moves the pointer: with W2 at 0x0900, "[W2++]" is read at 0x0900
        // and 0x0902 and W2 ends at 0x0904.
        Emit_Instruction("Mov.w " + source + ",[W15]");
    } else {
        Move_Byte_To_Byte(source, destination);
    }
}

void Move_Dword_To_Word(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    Move_Word_To_Word(source, destination);
    if (Classify_Operand(source).Is_Indirect()) Emit_Instruction("Mov.w " + source + ",[W15]");
}

// Only the low byte of W0 is meaningful afterwards: an indirect source leaves its whole low word
// there.
void Load_Dword_Low_Byte_To_W0(const std::string& source)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(source).Is_Indirect()) {
        Move_Word_To_Word(source, "WREG0");
        Emit_Instruction("Mov.w " + source + ",[W15]");
    } else {
        Move_Byte_To_Byte(source, "WREG0");
    }
}

void Load_Byte_Operand_To_W0(const std::string& source)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    if (from.Is_Indirect()) {
        Emit_Instruction("Mov.w " + source + ",W0");
    } else if (from.Address != 0) {
        // A source at address 0 is W0 itself and needs no code.
        Move_Byte_To_Byte(source, "WREG0");
    }
}

void Load_Byte_To_W0(const std::string& source)
{
    if (PassNumber != 4) return;
    // Unlike in Load_Byte_Operand_To_W0, an indirect source takes the byte move here too, not a
    // word read.
    if (Classify_Operand(source).Address != 0) Move_Byte_To_Byte(source, "WREG0");
}

// ---- Bit 0 into a bit -------------------------------------------------------

void Move_Byte_Bit0_To_Bit(const std::string& source, const std::string& destination, uint8_t bit)
{
    // Bit 0 lies in the lowest byte of a value of any width, so wider sources that are not
    // indirect come through here as well, under their own names.
    Copy_Bit(source, 0, destination, bit);
}

void Move_Word_To_Bit(const std::string& source, const std::string& destination, uint8_t bit)
{
    if (PassNumber != 4) return;
    if (!Classify_Operand(source).Is_Indirect()) {
        Move_Byte_Bit0_To_Bit(source, destination, bit);
        return;
    }
    const TOperandInfo to = Classify_Operand(destination);
    // One read of the whole word, so the pointer steps past it; the tests below then work on W0
    // alone.
    Move_Word_To_Byte(source, "WREG0");
    if (to.Is_Far()) {
        // The far bit writers take W0 for the address: the bit move keeps
        // the value apart.
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        return;
    }
    // Setting or clearing a bit reads and rewrites the whole register. On a port that would read
    // the pin levels back into the other outputs, so the latch is written instead.
    const std::string d = to.Is_Port() ? Lat_Name_Of(destination) : destination;
    // Each skip covers exactly one instruction, so the set and the clear must each be one. With
    // bit 0 at 1 the set runs and the clear is skipped; with 0 it is the reverse. The destination
    // bit is thus written once, straight to its final value.
    Emit_Btsc("W0", 0);
    Emit_Bset(d, bit);
    Emit_Btss("W0", 0);
    Emit_Bclr(d, bit);
}

void Move_Dword_To_Bit(const std::string& source, const std::string& destination, uint8_t bit)
{
    if (PassNumber != 4) return;
    if (Classify_Operand(source).Is_Indirect()) {
        Emit_Instruction("Mov.w " + source + ",W0");
        // The value is in W0 by now, so Move_Word_To_Bit takes its direct branch and does not
        // touch the pointer; the read after it steps over the high word.
        Move_Word_To_Bit("WREG0", destination, bit);
        Emit_Instruction("Mov.w " + source + ",[W15]");
    } else {
        Move_Byte_Bit0_To_Bit(source, destination, bit);
    }
}

// ---- Sign-extending ---------------------------------------------------------

void Move_Signed_Byte_To_Word(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    if (to.Is_Indirect() || from.Address == 0) {
        // Sign-extended whatever the source's declaration, as are both register branches below;
        // only the last branch asks Is_Signed_Var.
        Move_Byte_To_Byte(source, "WREG0");
        Extend_W0_And_Store(true, destination);
    } else if (from.Is_Even_Register() && to.Is_Register()) {
        // The byte move fills just the low half of the destination register; the extension in
        // place then sets the upper half, so 0x80 ends as 0xFF80.
        Emit_Instruction("Mov.b " + W_Name(from.Register()) + "," + W_Name(to.Register()));
        Emit_Se(destination, destination);
    } else if (to.Is_Register()) {
        Load_Byte_Sign_Extended(source, destination);
    } else {
        Move_Byte_To_Byte(source, "WREG0");
        Extend_W0_And_Store(Is_Signed_Var(source), destination);
    }
}

void Move_Signed_Byte_To_Dword(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo to = Classify_Operand(destination);
    // The signed route is fixed for register and indirect destinations; for other memory the
    // source's own declaration decides.
    if (to.Is_Indirect() || to.Is_Register() || Is_Signed_Var(source)) {
        Move_Signed_Byte_To_Word(source, "WREG0");
        // A shift by 15 spreads the sign bit over the whole word: the byte 0xFB is 0xFFFB in W0
        // and gives 0xFFFF in W1, while 0x05 gives 0.
        Emit_Instruction("Asr.w W0,#15,W1");
        Move_Dword_To_Dword("WREG0", destination);
    } else {
        Move_Byte_To_Byte(source, "WREG0");
        Extend_W0_And_Store(false, destination);
        Zero_Word(destination + "HH");
    }
}

void Move_Signed_Word_To_Dword(const std::string& source, const std::string& destination)
{
    if (PassNumber != 4) return;
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(destination);
    // An indirect source takes the signed route too, whatever the destination.
    if (from.Is_Indirect() || to.Is_Indirect() || to.Is_Register() || Is_Signed_Var(source)) {
        Move_Word_To_Word(source, "WREG0");
        Emit_Instruction("Asr.w W0,#15,W1");
        Move_Dword_To_Dword("WREG0", destination);
    } else {
        Move_Word_To_Word(source, destination);
        Zero_Word(destination + "HH");
    }
}

// ---- The family table -------------------------------------------------------

namespace {

using TTypedMove = void (*)(const TMoveOperands&);

// These adapters give moves with different parameter lists the one signature of the table. The
// move is a template argument, so each instance is an ordinary function whose address can stand in
// a constexpr array.
template <void (*Move)(const std::string&, const std::string&)>
void Plain(const TMoveOperands& o)
{
    Move(o.Source, o.Destination);
}

// The destination's bit number is not passed on, as the destination is a whole value.
template <void (*Move)(const std::string&, uint8_t, const std::string&)>
void From_Bit(const TMoveOperands& o)
{
    Move(o.Source, o.SourceBit, o.Destination);
}

template <void (*Move)(const std::string&, const std::string&, uint8_t)>
void To_Bit(const TMoveOperands& o)
{
    Move(o.Source, o.Destination, o.DestinationBit);
}

void Bit_To_Bit(const TMoveOperands& o) { Move_Bit_To_Bit(o.Source, o.SourceBit, o.Destination, o.DestinationBit); }

// Seven kinds, 0 to 6. Kinds numbered above vkDouble have no row or column, and Run_Typed_Move
// refuses them.
constexpr int Kinds = vkDouble + 1;

// Rows: source kind; columns: destination kind (bit, byte, word, dword,
// qword, float, double). A qword source is narrowed by the move of the
// destination's width on its low part.
constexpr std::array<std::array<TTypedMove, Kinds>, Kinds> Typed_Moves{{
    {Bit_To_Bit, From_Bit<Move_Bit_To_Byte>, From_Bit<Move_Bit_To_Word>, From_Bit<Move_Bit_To_Dword>,
     From_Bit<Move_Bit_To_Qword>, From_Bit<Convert_Bit_To_Float>, From_Bit<Convert_Bit_To_Double>},
    {To_Bit<Move_Byte_Bit0_To_Bit>, Plain<Move_Byte_To_Byte>, Plain<Move_Byte_To_Word>, Plain<Move_Byte_To_Dword>,
     Plain<Move_Byte_To_Qword>, Plain<Convert_Byte_To_Float>, Plain<Convert_Byte_To_Double>},
    {To_Bit<Move_Word_To_Bit>, Plain<Move_Word_To_Byte>, Plain<Move_Word_To_Word>, Plain<Move_Word_To_Dword>,
     Plain<Move_Word_To_Qword>, Plain<Convert_Word_To_Float>, Plain<Convert_Word_To_Double>},
    {To_Bit<Move_Dword_To_Bit>, Plain<Move_Dword_To_Byte>, Plain<Move_Dword_To_Word>, Plain<Move_Dword_To_Dword>,
     Plain<Move_Dword_To_Qword>, Plain<Convert_Dword_To_Float>, Plain<Convert_Dword_To_Double>},
    {To_Bit<Move_Byte_Bit0_To_Bit>, Plain<Move_Byte_To_Byte>, Plain<Move_Word_To_Word>, Plain<Move_Dword_To_Dword>,
     Plain<Move_Qword_To_Qword>, nullptr, nullptr},
    {To_Bit<Convert_Float_To_Bit>, Plain<Convert_Float_To_Byte>, Plain<Convert_Float_To_Word>,
     Plain<Convert_Float_To_Dword>, Plain<Convert_Float_To_Qword>, Plain<Move_Float_To_Float>,
     Plain<Convert_Float_To_Double>},
    {To_Bit<Convert_Double_To_Bit>, Plain<Convert_Double_To_Byte>, Plain<Convert_Double_To_Word>,
     Plain<Convert_Double_To_Dword>, nullptr, Plain<Convert_Double_To_Float>, Plain<Move_Double_To_Double>},
}};

// Without this check a reordered enumeration would still compile and silently select the wrong
// moves.
static_assert(vkBit == 0 && vkByte == 1 && vkWord == 2 && vkDword == 3 && vkQword == 4 && vkFloat == 5 &&
                  vkDouble == 6,
              "the table's rows and columns follow the kinds");

}  // namespace

// True says that the pair has a move, not that code was written: outside pass 4 the moves defined
// here return without emitting, and the result is still true.
bool Run_Typed_Move(TValueKind source, TValueKind destination, const TMoveOperands& operands)
{
    // Must come before the lookup, since the array index itself is not checked.
    if (source >= Kinds || destination >= Kinds) return false;
    const TTypedMove move = Typed_Moves[source][destination];
    // The empty entries are qword to float, qword to double and double to qword; float to qword
    // does have a conversion.
    if (move == nullptr) return false;
    move(operands);
    return true;
}
