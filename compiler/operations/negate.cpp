// The negate family as one table: each member is a pair of kinds and one of
// a few forms (the byte, word and multi-word negations, the bit negation
// stored by destination kind, the sign toggle of a float or double, a
// conversion followed by the toggle in place, and the folded constant).
#include "compiler/operations/negate.h"

#include <array>

#include "compiler/text/globals.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/unary_family.h"
#include "compiler/symbols/variables.h"

namespace {

std::string W(uint32_t number) { return W_Name(number); }

// Negation keeps bit 0: the source's bit 0 moved into the bit.
template <TValueKind From>
void Form_Keep_Bit0(const TMoveOperands& o)
{
    Run_Typed_Move(From, vkBit, o);
}

void Form_Byte_To_Accumulator(const TMoveOperands& o)
{
    Emit_Movf(o.Source, 0);
    Emit_Neg(osByte, "WREG0");
}

void Form_Byte_To_Byte(const TMoveOperands& o)
{
    const TOperandInfo from = Classify_Operand(o.Source);
    const TOperandInfo to = Classify_Operand(o.Destination);
    if (Same_Operand(o.Source, o.Destination)) {
        Emit_Neg(osByte, o.Destination);
    } else if (from.Is_Even_Register() && to.Is_Even_Register()) {
        Emit_Instruction("Neg.b " + W(from.Register()) + "," + W(to.Register()));
    } else {
        Emit_Neg_To(osByte, o.Source, "WREG");
        Move_Byte_To_Byte("WREG0", o.Destination);
    }
}

// The low byte negated in W0 as the complement plus one.
template <TValueKind To>
void Form_Word_Low_Byte(const TMoveOperands& o)
{
    Emit_Comf(o.Source, 0);
    Emit_Addlw("1");
    if (To == vkByte) Move_Byte_To_Byte("WREG0", o.Destination);
}

// A byte widened by its own signedness (an unsigned byte zero-extended, a
// signed one sign-extended), negated as a word, and its sign carried into
// the wider destination.
template <TValueKind To>
void Form_Negated_Byte_Widened(const TMoveOperands& o)
{
    const auto extend = Is_Signed_Var(o.Source) ? Emit_Se : Emit_Ze;
    if (To == vkQword) {
        Move_Byte_To_Byte(o.Source, "WREG0");
    } else {
        Load_Byte_To_W0(o.Source);
    }
    extend("WREG0", "WREG0");
    const TOperandInfo to = Classify_Operand(o.Destination);
    if (To == vkWord) {
        if (to.Is_Register()) {
            Emit_Instruction("Neg.w W0," + W(to.Register()));
        } else {
            Emit_Instruction("Neg.w W0,W0");
            Move_Word_To_Word("WREG0", o.Destination);
        }
        return;
    }
    Emit_Instruction("Neg.w W0,W0");
    Emit_Instruction("Asr.w W0,#15,W1");
    if (To == vkDword) {
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Move_Word_To_Word("WREG1", "WREG2");
    Move_Word_To_Word("WREG2", "WREG3");
    Move_Qword_To_Qword("WREG0", o.Destination);
}

void Form_Negated_Word(const TMoveOperands& o) { Write_Unary_Word_Form({Emit_Neg, Emit_Neg_To, "Neg.w"}, o); }

// The same-size move of `Words` words (2: dword, 4: qword).
template <int Words>
void Move_Words(const std::string& source, const std::string& destination)
{
    (Words == 2 ? Move_Dword_To_Dword : Move_Qword_To_Qword)(source, destination);
}

// Subtraction from zero, lowest word first, the upper words with borrow:
// word k of `from` (registers s+k, or an indirect text) into word k of `to`.
template <int Words>
void Subtract_From_Zero(const std::string& from, uint32_t s, const std::string& to, uint32_t d)
{
    for (uint32_t k = 0; k < Words; ++k) {
        const std::string source = from.empty() ? W(s + k) : from;
        const std::string destination = to.empty() ? W(d + k) : to;
        Emit_Instruction((k == 0 ? "Subr.w " : "Subbr.w ") + source + ",#0," + destination);
    }
}

// A dword or qword negated: in place in a register group, from a register
// group into W0 and up, or through W0 and up. The literal form of the
// subtraction takes a plain register as its first operand, so an indirect
// source is first moved into W0 and up.
template <int Words>
void Form_Negated_Words(const TMoveOperands& o)
{
    std::string source = o.Source;
    if (Classify_Operand(source).Is_Indirect()) {
        Move_Words<Words>(source, "WREG0");
        source = "WREG0";
    }
    const TOperandInfo from = Classify_Operand(source);
    const TOperandInfo to = Classify_Operand(o.Destination);
    const uint32_t s = from.Register();
    const uint32_t d = to.Register();
    if (to.Is_Indirect()) {
        Move_Words<Words>(source, "WREG0");
        Subtract_From_Zero<Words>("", 0, o.Destination, 0);
    } else if (from.Is_Register() && to.Is_Register() && !(d > s && d < s + Words)) {
        Subtract_From_Zero<Words>("", s, "", d);
    } else if (from.Is_Register()) {
        // Also a destination group that starts inside the source group: the
        // words are read before W0 and up are written.
        Subtract_From_Zero<Words>("", s, "", 0);
        Move_Words<Words>("WREG0", o.Destination);
    } else if (to.Is_Register()) {
        Move_Words<Words>(source, o.Destination);
        Subtract_From_Zero<Words>("", d, "", d);
    } else {
        Move_Words<Words>(source, "WREG0");
        Subtract_From_Zero<Words>("", 0, "", 0);
        Move_Words<Words>("WREG0", o.Destination);
    }
}

// A word widened by its own signedness into W0 and up, negated there at the
// destination's width, and stored.
template <TValueKind To>
void Form_Negated_Word_Widened(const TMoveOperands& o)
{
    constexpr int Words = To == vkDword ? 2 : 4;
    Run_Typed_Move(vkWord, To, {o.Source, 0, "WREG0", 0});
    Subtract_From_Zero<Words>("", 0, "", 0);
    Move_Words<Words>("WREG0", o.Destination);
}

// The bit as 0 or 255 in W0, stored into every byte of the destination.
template <TValueKind To>
void Form_Bit_Negation(const TMoveOperands& o)
{
    const std::string& d = o.Destination;
    if (To == vkWord) Name_High_Byte_1(d);
    if (To == vkDword) Name_Dword_Parts_2(d);
    std::array<std::string, 3> upper;   // the bytes above the low byte
    if (To == vkWord) upper = {PartNameSlots[0], "", ""};
    if (To == vkDword) upper = {PartNameSlots[4], PartNameSlots[6], PartNameSlots[2]};
    const TBitSource tested = Keep_Bit_Source_Off_W0(o.Source, o.SourceBit);
    Emit_Movlw("0");
    Emit_Btfsc(tested.Text, tested.Bit);
    Emit_Movlw("255");
    if (To == vkAccumulator) return;
    if ((To == vkWord || To == vkDword) && Classify_Operand(d).Is_Indirect()) {
        Store_W0_Byte_Through_Pointer(d, To == vkWord ? 1 : 2, false);
        return;
    }
    Move_Byte_To_Byte("WREG0", d);
    for (const std::string& part : upper) {
        if (!part.empty()) Move_Byte_To_Byte("WREG0", part);
    }
}

template <TValueKind To>
void Flip_Sign_In_Place(const std::string& destination)
{
    if (To == vkFloat) {
        Negate_Float_To_Float(destination, destination);
    } else {
        Negate_Double_To_Double(destination, destination);
    }
}

// Converted into the float or double destination, then its sign toggled.
template <TValueKind From, TValueKind To>
void Form_Convert_Then_Toggle(const TMoveOperands& o)
{
    Run_Typed_Move(From, To, o);
    Flip_Sign_In_Place<To>(o.Destination);
}

// An integer or bit converted into W0 and up, then negated there.
template <TValueKind From, TValueKind To>
void Form_Convert_Then_Toggle_Nonzero(const TMoveOperands& o)
{
    Run_Typed_Move(From, To, {o.Source, o.SourceBit, "WREG0", 0});
    Negate_Converted_Integer_In_W0(To, o.Destination);
}

// A float into W0:W1, its sign toggled, then converted.
template <TValueKind To>
void Form_Float_Toggled(const TMoveOperands& o)
{
    Move_Float_To_Float(o.Source, "WREG0");
    Emit_Instruction("Btg W1,#15");
    if (To == vkAccumulator) {
        Convert_Float_To_Int32_In_W0("WREG0");
    } else {
        Run_Typed_Move(vkFloat, To, {"WREG0", 0, o.Destination, o.DestinationBit});
    }
}

// A double into W0 to W3, its sign toggled, then converted.
template <TValueKind To>
void Form_Double_Toggled(const TMoveOperands& o)
{
    Move_Qword_To_Qword(o.Source, "WREG0");
    Emit_Instruction("Btg W3,#15");
    Run_Typed_Move(vkDouble, To, {"WREG0", 0, o.Destination, o.DestinationBit});
}

// In place the sign bit of the top byte toggled.
void Form_Float_To_Float(const TMoveOperands& o)
{
    Name_Dword_Parts_4(o.Destination);
    if (Same_Operand(o.Source, o.Destination)) {
        Emit_Btg(PartNameSlots[14], 7);
        return;
    }
    Form_Float_Toggled<vkFloat>(o);
}

void Form_Double_To_Float(const TMoveOperands& o)
{
    Convert_Double_To_Float(o.Source, "WREG0");
    Emit_Instruction("Btg W1,#15");
    Move_Float_To_Float("WREG0", o.Destination);
}

// In place the sign bit of the top word toggled.
void Form_Double_To_Double(const TMoveOperands& o)
{
    Name_Qword_Parts_3(o.Source);
    Name_Qword_Parts_4(o.Destination);
    if (Same_Operand(o.Source, o.Destination)) {
        Emit_Btg(PartNameSlots[24], 15);
        return;
    }
    Form_Double_Toggled<vkDouble>(o);
}

template <TValueKind To>
void Form_Negated_Constant(const TMoveOperands& o)
{
    const int64_t value = Unary_Constant_Value(o.Source);
    const uint32_t low = static_cast<uint32_t>(value);
    const std::string negated = std::to_string(static_cast<int32_t>(0u - low));
    const std::string whole = std::to_string(static_cast<int64_t>(0ull - static_cast<uint64_t>(value)));
    const std::string& d = o.Destination;
    switch (To) {
    case vkAccumulator: Emit_Movlw(std::to_string((256u - low) & 0xFFu)); break;
    case vkByte: Load_Byte_Constant(std::to_string(256u - low), d); break;
    case vkBit:
        if ((low & 1u) == 0) {
            Emit_Bcf(d, o.DestinationBit);
        } else {
            Emit_Bsf(d, o.DestinationBit);
        }
        break;
    case vkWord: Load_Word_Constant(negated, d); break;
    case vkDword: Load_Dword_Constant(negated, d); break;
    // A Float or Double takes the negated number whole (-3000000000 is no
    // 32-bit pattern).
    case vkFloat: Load_Float_Constant(whole, d); break;
    default: Load_Double_Constant(whole, d); break;
    }
}

// The members: the signature shape of the member function, the source and
// destination kinds, and the form that writes it.
// Into the accumulator, a byte, a bit or a word a dword is its low word.
#define NEGATE_MEMBERS(X) \
    X(VALUE_TO_ACCUMULATOR, Byte, Accumulator, Form_Byte_To_Accumulator) \
    X(VALUE_TO_VALUE, Byte, Byte, Form_Byte_To_Byte) \
    X(VALUE_TO_BIT, Byte, Bit, Form_Keep_Bit0<vkByte>) \
    X(VALUE_TO_VALUE, Byte, Word, Form_Negated_Byte_Widened<vkWord>) \
    X(VALUE_TO_VALUE, Byte, Dword, Form_Negated_Byte_Widened<vkDword>) \
    X(VALUE_TO_VALUE, Byte, Qword, Form_Negated_Byte_Widened<vkQword>) \
    X(VALUE_TO_VALUE, Byte, Float, (Form_Convert_Then_Toggle_Nonzero<vkByte, vkFloat>)) \
    X(VALUE_TO_VALUE, Byte, Double, (Form_Convert_Then_Toggle_Nonzero<vkByte, vkDouble>)) \
    UNARY_CONSTANT_MEMBERS(X, Form_Negated_Constant) \
    X(BIT_TO_ACCUMULATOR, Bit, Accumulator, Form_Bit_Negation<vkAccumulator>) \
    X(BIT_TO_VALUE, Bit, Byte, Form_Bit_Negation<vkByte>) \
    X(BIT_TO_BIT, Bit, Bit, Form_Keep_Bit0<vkBit>) \
    X(BIT_TO_VALUE, Bit, Word, Form_Bit_Negation<vkWord>) \
    X(BIT_TO_VALUE, Bit, Dword, Form_Bit_Negation<vkDword>) \
    X(BIT_TO_VALUE, Bit, Float, (Form_Convert_Then_Toggle_Nonzero<vkBit, vkFloat>)) \
    X(BIT_TO_VALUE, Bit, Double, (Form_Convert_Then_Toggle_Nonzero<vkBit, vkDouble>)) \
    X(VALUE_TO_ACCUMULATOR, Word, Accumulator, Form_Word_Low_Byte<vkAccumulator>) \
    X(VALUE_TO_VALUE, Word, Byte, Form_Word_Low_Byte<vkByte>) \
    X(VALUE_TO_BIT, Word, Bit, Form_Keep_Bit0<vkWord>) \
    X(VALUE_TO_VALUE, Word, Word, Form_Negated_Word) \
    X(VALUE_TO_VALUE, Word, Dword, Form_Negated_Word_Widened<vkDword>) \
    X(VALUE_TO_VALUE, Word, Qword, Form_Negated_Word_Widened<vkQword>) \
    X(VALUE_TO_VALUE, Word, Float, (Form_Convert_Then_Toggle_Nonzero<vkWord, vkFloat>)) \
    X(VALUE_TO_VALUE, Word, Double, (Form_Convert_Then_Toggle_Nonzero<vkWord, vkDouble>)) \
    X(VALUE_TO_ACCUMULATOR, Dword, Accumulator, Form_Word_Low_Byte<vkAccumulator>) \
    X(VALUE_TO_VALUE, Dword, Byte, Form_Word_Low_Byte<vkByte>) \
    X(VALUE_TO_BIT, Dword, Bit, Form_Keep_Bit0<vkWord>) \
    X(VALUE_TO_VALUE, Dword, Word, Form_Negated_Word) \
    X(VALUE_TO_VALUE, Dword, Dword, Form_Negated_Words<2>) \
    X(VALUE_TO_VALUE, Dword, Qword, Refuse_Unary_Destination) \
    X(VALUE_TO_VALUE, Dword, Float, (Form_Convert_Then_Toggle_Nonzero<vkDword, vkFloat>)) \
    X(VALUE_TO_VALUE, Dword, Double, (Form_Convert_Then_Toggle_Nonzero<vkDword, vkDouble>)) \
    X(VALUE_TO_ACCUMULATOR, Float, Accumulator, Form_Float_Toggled<vkAccumulator>) \
    X(VALUE_TO_VALUE, Float, Byte, Form_Float_Toggled<vkByte>) \
    X(VALUE_TO_BIT, Float, Bit, Form_Float_Toggled<vkBit>) \
    X(VALUE_TO_VALUE, Float, Word, Form_Float_Toggled<vkWord>) \
    X(VALUE_TO_VALUE, Float, Dword, Form_Float_Toggled<vkDword>) \
    X(VALUE_TO_VALUE, Float, Float, Form_Float_To_Float) \
    X(VALUE_TO_VALUE, Float, Double, (Form_Convert_Then_Toggle<vkFloat, vkDouble>)) \
    X(VALUE_TO_VALUE, Double, Byte, Form_Double_Toggled<vkByte>) \
    X(VALUE_TO_BIT, Double, Bit, Form_Double_Toggled<vkBit>) \
    X(VALUE_TO_VALUE, Double, Word, Form_Double_Toggled<vkWord>) \
    X(VALUE_TO_VALUE, Double, Dword, Form_Double_Toggled<vkDword>) \
    X(VALUE_TO_VALUE, Double, Float, Form_Double_To_Float) \
    X(VALUE_TO_VALUE, Double, Double, Form_Double_To_Double) \
    X(VALUE_TO_VALUE, Qword, Qword, Form_Negated_Words<4>)

constexpr std::array<TUnaryMember, 0 NEGATE_MEMBERS(UNARY_COUNT)> Negations{{
    NEGATE_MEMBERS(UNARY_ROW)
}};
static_assert(Unary_Family_Is_Sound(Negations));

}  // namespace

#define NEGATE_MEMBER(Shape, From, To, Form) UNARY_##Shape(Negations, Negate, From, To)
NEGATE_MEMBERS(NEGATE_MEMBER)
#undef NEGATE_MEMBER

void Negate_Accumulator() { Emit_Negf("WREG"); }

// Every nonzero integer has a nonzero top word once converted, so that word
// alone tells zero.
namespace {
void Toggle_Converted_Sign_In_W0(TValueKind real)
{
    const std::string top = real == vkFloat ? "W1" : "W3";
    Emit_Instruction("Cp0.w " + top);
    Emit_Skip_If_Zero();
    Emit_Instruction("Btg.w " + top + ",#15");
}
}  // namespace

void Negate_Converted_Integer_In_W0(TValueKind real, const std::string& destination)
{
    Toggle_Converted_Sign_In_W0(real);
    Run_Typed_Move(real, real, {"WREG0", 0, destination, 0});
}

void Negate_Converted_Integer(TValueKind real, const std::string& destination)
{
    if (destination == "WREG0") {
        Toggle_Converted_Sign_In_W0(real);
        return;
    }
    Run_Typed_Move(real, real, {destination, 0, "WREG0", 0});
    Negate_Converted_Integer_In_W0(real, destination);
}

#undef NEGATE_MEMBERS
