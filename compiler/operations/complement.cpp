// The complement family as one table: each member is a pair of kinds and one
// of a few forms. Most members complement the low byte into W0 and hand it
// to the typed move of the destination's kind; the word, dword and qword
// members complement word by word; constants are folded.
#include "compiler/operations/complement.h"

#include <array>

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/unary_family.h"
#include "compiler/symbols/variables.h"

namespace {

constexpr bool Is_Wider_Kind(TValueKind from, TValueKind to)
{
    const auto rank = [](TValueKind k) {
        switch (k) {
        case vkByte: return 1;
        case vkWord: return 2;
        case vkDword: return 3;
        case vkFloat:
        case vkDouble: return 4;
        default: return 0;
        }
    };
    return rank(from) > 0 && rank(to) > rank(from);
}

// The complemented low byte of the source into W0: 255 or 254 for a bit.
void Low_Byte_Complement_Into_W0(TValueKind from, const TMoveOperands& o)
{
    if (from != vkBit) {
        Emit_Comf(o.Source, 0);
        return;
    }
    const TBitSource tested = Keep_Bit_Source_Off_W0(o.Source, o.SourceBit);
    Emit_Movlw("255");
    Emit_Btfsc(tested.Text, tested.Bit);
    Emit_Movlw("254");
}

// A signed source complemented into a wider integer destination: the
// complement of its sign-extended value, which is its complement at its own
// width (left in W0, W0:W1 for a dword) extended with its sign. False, with
// nothing written, for any other source or pair.
template <TValueKind From, TValueKind To>
bool Widen_Signed_Complement(const TMoveOperands& o)
{
    if constexpr (!Is_Wider_Kind(From, To) || To == vkFloat || To == vkDouble) {
        return false;
    } else {
        if (!Is_Signed_Var(o.Source)) return false;
        if (From == vkByte) Emit_Comf(o.Source, 0);
        if (From == vkWord) Emit_Com_To(osWord, o.Source, "WREG");
        if (From == vkDword) Complement_Dword_To_Dword(o.Source, "WREG0");
        if (From == vkByte) {
            Store_W0_Byte_Through_Pointer(o.Destination, To == vkWord ? 1 : 2, false);
        } else {
            Emit_Instruction("Asr.w W0,#15,W1");
            Move_Dword_To_Dword("WREG0", o.Destination);
        }
        return true;
    }
}

// The complemented low byte, stored into any destination but a qword: the
// bytes above the source's width are all ones.
template <TValueKind From, TValueKind To>
void Form_Low_Byte(const TMoveOperands& o)
{
    if (Widen_Signed_Complement<From, To>(o)) return;
    const std::string& d = o.Destination;
    if (From == vkByte && To == vkByte && Same_Operand(o.Source, d)) {
        Emit_Comf(d, 1);
        return;
    }
    const bool indirect = Classify_Operand(d).Is_Indirect();
    if (To == vkWord) Name_High_Byte_1(d);
    if (To == vkDword) Name_Dword_Parts_2(d);
    const std::string highByte = To == vkWord ? PartNameSlots[0] : PartNameSlots[4];
    const std::string highWord = PartNameSlots[6];
    Low_Byte_Complement_Into_W0(From, o);
    if (To == vkAccumulator) return;
    if (To != vkWord && To != vkDword) {
        Run_Typed_Move(vkByte, To, {"WREG0", 0, d, o.DestinationBit});
        return;
    }
    if (indirect) {
        Store_W0_Byte_Through_Pointer(d, To == vkWord ? 1 : 2, true);
        return;
    }
    Move_Byte_To_Byte("WREG0", d);
    // The literal 255 goes through W0: not when W0 is the destination.
    if (From == vkBit && To == vkWord && Classify_Operand(d).Address != 0) {
        Emit_Movlw("255");
        Emit_Movwf(highByte);
    } else {
        Emit_Setf(highByte);
    }
    if (To == vkDword) Load_Word_Constant("65535", highWord);
}

// Word k (1 to 3) of a multi-word operand as the part-name slots hold it;
// an indirect operand is written again for each word.
std::string Word_Part(const std::string& text, const std::string& slot)
{
    return Classify_Operand(text).Is_Indirect() ? text : slot;
}

// A dword (2 words) or qword (4 words) complemented word by word.
template <int Words>
void Form_Complemented_Words(const TMoveOperands& o)
{
    const std::string& s = o.Source;
    const std::string& d = o.Destination;
    std::array<std::string, Words> sw, dw;
    if (Words == 2) {
        Name_Dword_Parts_2(d);
        Name_Dword_Parts_1(s);
        dw = {d, Word_Part(d, PartNameSlots[6])};
        sw = {s, Word_Part(s, PartNameSlots[7])};
    } else {
        Name_Qword_Parts_2(d);
        Name_Qword_Parts_1(s);
        for (int k = 1; k < Words; ++k) {
            dw[k] = Word_Part(d, PartNameSlots[8 + 2 * (k - 1)]);
            sw[k] = Word_Part(s, PartNameSlots[9 + 2 * (k - 1)]);
        }
        dw[0] = d;
        sw[0] = s;
    }
    if (Same_Operand(s, d)) {
        for (const std::string& part : dw) Emit_Com(osWord, part);
        return;
    }
    if (Classify_Operand(d).Address == 0 && Classify_Operand(s).Is_Far()) {
        // A far word is reached through its address in W1, which would
        // overwrite an upper word stored there: the value is moved into
        // W0 and up first and complemented in place.
        (Words == 2 ? Move_Dword_To_Dword : Move_Qword_To_Qword)(s, "WREG0");
        for (int k = 0; k < Words; ++k) Emit_Com(osWord, Wreg_Name(static_cast<uint32_t>(k)));
        return;
    }
    if (Classify_Operand(d).Address == 0) {
        // W0 receives the low word last, after the upper words are stored.
        for (int k = 1; k < Words; ++k) {
            Emit_Com_To(osWord, sw[k], "WREG");
            Move_Word_To_Word("WREG0", dw[k]);
        }
        Emit_Com_To(osWord, s, "WREG");
        return;
    }
    for (int k = 0; k < Words; ++k) {
        Emit_Com_To(osWord, sw[k], "WREG");
        Move_Word_To_Word("WREG0", dw[k]);
    }
}

void Form_Complemented_Word(const TMoveOperands& o) { Write_Unary_Word_Form({Emit_Com, Emit_Com_To, "Com.w"}, o); }

void Form_Word_To_Dword(const TMoveOperands& o)
{
    if (Widen_Signed_Complement<vkWord, vkDword>(o)) return;
    const std::string& d = o.Destination;
    const TOperandInfo to = Classify_Operand(d);
    Name_Dword_Parts_2(d);
    const std::string highWord = Word_Part(d, PartNameSlots[6]);
    Emit_Com_To(osWord, o.Source, "WREG");
    if (to.Is_Register()) {
        Emit_Instruction("Mov.w W0," + W_Name(to.Register()));
    } else {
        Move_Word_To_Word("WREG0", d);
    }
    Load_Word_Constant("65535", highWord);
}

// The complement into a float or double: the number that it is, by the
// source's declared sign (a bit's complement is -1 or -2).
template <TValueKind From, TValueKind To>
void Form_Then_Convert(const TMoveOperands& o)
{
    Complement_Integer_To_Real(From, To, From != vkBit && Is_Signed_Var(o.Source), o.Source, o.SourceBit,
                               o.Destination);
}

void Form_Bit_To_Bit(const TMoveOperands& o)
{
    if (Same_Operand(o.Source, o.Destination) && o.SourceBit == o.DestinationBit) {
        Emit_Btg(o.Destination, o.DestinationBit);
        return;
    }
    // W0 = 1 when the source bit is clear; its bit 0 is then the result.
    const TBitSource tested = Keep_Bit_Source_Off_W0(o.Source, o.SourceBit);
    Emit_Clrw();
    Emit_Btfss(tested.Text, tested.Bit);
    Emit_Addlw("1");
    Move_Byte_Bit0_To_Bit("WREG0", o.Destination, o.DestinationBit);
}

template <TValueKind To>
void Form_Complemented_Constant(const TMoveOperands& o)
{
    const uint32_t value = static_cast<uint32_t>(Unary_Constant_Value(o.Source));
    const uint32_t complement = ~value;
    const std::string text = std::to_string(complement);
    const std::string& d = o.Destination;
    switch (To) {
    case vkAccumulator: Emit_Movlw(std::to_string(complement & 0xFFu)); break;
    case vkByte: Load_Byte_Constant(text, d); break;
    case vkBit:
        if ((value & 1u) == 0) {
            Emit_Bsf(d, o.DestinationBit);
        } else {
            Emit_Bcf(d, o.DestinationBit);
        }
        break;
    case vkWord: Load_Word_Constant(text, d); break;
    case vkDword: Load_Dword_Constant(text, d); break;
    // A float or double takes the number that the complement is (~5 is -6,
    // as the folded operand and a signed integer destination read it).
    case vkFloat: Load_Float_Constant(std::to_string(Number_Complement(value)), d); break;
    default: Load_Double_Constant(std::to_string(Number_Complement(value)), d); break;
    }
}

void Form_Floating_Source(const TMoveOperands& /*operands*/) { Report_Error_Pass3_Text(msgFloatComplement, ""); }

// The members: the signature shape of the member function, the source and
// destination kinds, and the form that writes it.
// Into a byte, bit or word a dword is its low word.
#define COMPLEMENT_MEMBERS(X) \
    X(VALUE_TO_ACCUMULATOR, Byte, Accumulator, (Form_Low_Byte<vkByte, vkAccumulator>)) \
    X(VALUE_TO_VALUE, Byte, Byte, (Form_Low_Byte<vkByte, vkByte>)) \
    X(VALUE_TO_BIT, Byte, Bit, (Form_Low_Byte<vkByte, vkBit>)) \
    X(VALUE_TO_VALUE, Byte, Word, (Form_Low_Byte<vkByte, vkWord>)) \
    X(VALUE_TO_VALUE, Byte, Dword, (Form_Low_Byte<vkByte, vkDword>)) \
    X(VALUE_TO_VALUE, Byte, Qword, Refuse_Unary_Destination) \
    X(VALUE_TO_VALUE, Byte, Float, (Form_Then_Convert<vkByte, vkFloat>)) \
    X(VALUE_TO_VALUE, Byte, Double, (Form_Then_Convert<vkByte, vkDouble>)) \
    UNARY_CONSTANT_MEMBERS(X, Form_Complemented_Constant) \
    X(BIT_TO_ACCUMULATOR, Bit, Accumulator, (Form_Low_Byte<vkBit, vkAccumulator>)) \
    X(BIT_TO_VALUE, Bit, Byte, (Form_Low_Byte<vkBit, vkByte>)) \
    X(BIT_TO_BIT, Bit, Bit, Form_Bit_To_Bit) \
    X(BIT_TO_VALUE, Bit, Word, (Form_Low_Byte<vkBit, vkWord>)) \
    X(BIT_TO_VALUE, Bit, Dword, (Form_Low_Byte<vkBit, vkDword>)) \
    X(BIT_TO_VALUE, Bit, Float, (Form_Then_Convert<vkBit, vkFloat>)) \
    X(BIT_TO_VALUE, Bit, Double, (Form_Then_Convert<vkBit, vkDouble>)) \
    X(VALUE_TO_ACCUMULATOR, Word, Accumulator, (Form_Low_Byte<vkWord, vkAccumulator>)) \
    X(VALUE_TO_VALUE, Word, Byte, (Form_Low_Byte<vkWord, vkByte>)) \
    X(VALUE_TO_BIT, Word, Bit, (Form_Low_Byte<vkWord, vkBit>)) \
    X(VALUE_TO_VALUE, Word, Word, Form_Complemented_Word) \
    X(VALUE_TO_VALUE, Word, Dword, Form_Word_To_Dword) \
    X(VALUE_TO_VALUE, Word, Qword, Refuse_Unary_Destination) \
    X(VALUE_TO_VALUE, Word, Float, (Form_Then_Convert<vkWord, vkFloat>)) \
    X(VALUE_TO_VALUE, Word, Double, (Form_Then_Convert<vkWord, vkDouble>)) \
    X(VALUE_TO_ACCUMULATOR, Dword, Accumulator, (Form_Low_Byte<vkDword, vkAccumulator>)) \
    X(VALUE_TO_VALUE, Dword, Byte, (Form_Low_Byte<vkWord, vkByte>)) \
    X(VALUE_TO_BIT, Dword, Bit, (Form_Low_Byte<vkWord, vkBit>)) \
    X(VALUE_TO_VALUE, Dword, Word, Form_Complemented_Word) \
    X(VALUE_TO_VALUE, Dword, Dword, Form_Complemented_Words<2>) \
    X(VALUE_TO_VALUE, Dword, Float, (Form_Then_Convert<vkDword, vkFloat>)) \
    X(VALUE_TO_VALUE, Dword, Double, (Form_Then_Convert<vkDword, vkDouble>)) \
    X(VALUE_TO_VALUE, Qword, Qword, Form_Complemented_Words<4>) \
    X(VALUE_TO_VALUE, Float, Byte, Form_Floating_Source) \
    X(VALUE_TO_BIT, Float, Bit, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Float, Word, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Float, Dword, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Float, Float, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Float, Double, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Double, Byte, Form_Floating_Source) \
    X(VALUE_TO_BIT, Double, Bit, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Double, Word, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Double, Dword, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Double, Float, Form_Floating_Source) \
    X(VALUE_TO_VALUE, Double, Double, Form_Floating_Source)

constexpr std::array<TUnaryMember, 0 COMPLEMENT_MEMBERS(UNARY_COUNT)> Complements{{
    COMPLEMENT_MEMBERS(UNARY_ROW)
}};
static_assert(Unary_Family_Is_Sound(Complements));

}  // namespace

void Complement_Integer_To_Real(TValueKind from, TValueKind to, bool signedValue, const std::string& source,
                                uint8_t sourceBit, const std::string& destination)
{
    TValueKind held = from;   // the width of the complement in W0 (W0:W1)
    switch (from) {
    case vkBit:
        // 255 or 254: -1 or -2 as a signed byte.
        Low_Byte_Complement_Into_W0(vkBit, {source, sourceBit, "WREG0", 0});
        held = vkByte;
        signedValue = true;
        break;
    case vkByte:
        if (signedValue) {
            Emit_Comf(source, 0);
            break;
        }
        // The complement of the zero-extended byte: a negative word.
        Load_Byte_To_W0(source);
        Emit_Ze("WREG0", "WREG0");
        Emit_Instruction("Com.w W0,W0");
        held = vkWord;
        signedValue = true;
        break;
    case vkWord:
        Emit_Com_To(osWord, source, "WREG");
        if (!signedValue) {
            // The complement of the zero-extended word: a negative dword.
            Emit_Instruction("Setm.w W1");
            held = vkDword;
            signedValue = true;
        }
        break;
    default: Complement_Dword_To_Dword(source, "WREG0"); break;
    }
    Convert_Integer_To_Real(held, to, signedValue, "WREG0", destination);
}

#define COMPLEMENT_MEMBER(Shape, From, To, Form) UNARY_##Shape(Complements, Complement, From, To)
COMPLEMENT_MEMBERS(COMPLEMENT_MEMBER)
#undef COMPLEMENT_MEMBER

void Complement_Accumulator() { Emit_Comf("WREG", 1); }

#undef COMPLEMENT_MEMBERS
