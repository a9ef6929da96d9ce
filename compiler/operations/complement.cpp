// The complement family as one table: each member is a pair of kinds and one
// of a few forms. Most members complement the low byte into W0 and hand it
// to the typed move of the destination's kind; the word, dword and qword
// members complement word by word; constants are folded.
#include "compiler/operations/complement.h"

#include <array>

#include "compiler/driver/globals.h"
#include "compiler/driver/reports.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/unary_family.h"

namespace {

// The complemented low byte of the source into W0: 255 or 254 for a bit.
void Complement_Low_Byte_Into_W0(TValueKind from, const TMoveOperands& o)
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

// The complemented low byte, stored into any destination but a qword: the
// bytes above the source's width are all ones.
template <TValueKind From, TValueKind To>
void Form_Low_Byte(const TMoveOperands& o)
{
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
    Complement_Low_Byte_Into_W0(From, o);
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
void Form_Words(const TMoveOperands& o)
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

void Form_Word(const TMoveOperands& o)
{
    const std::string& s = o.Source;
    const std::string& d = o.Destination;
    const TOperandInfo from = Classify_Operand(s);
    const TOperandInfo to = Classify_Operand(d);
    if (Same_Operand(s, d)) {
        Emit_Com(osWord, d);
    } else if (to.Address == 0) {
        Emit_Com_To(osWord, s, "WREG");
    } else if (from.Is_Register() && to.Is_Register()) {
        Emit_Instruction("Com.w " + W_Name(from.Register()) + "," + W_Name(to.Register()));
    } else {
        Emit_Com_To(osWord, s, "WREG");
        Move_Word_To_Word("WREG0", d);
    }
}

void Form_Word_To_Dword(const TMoveOperands& o)
{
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

// The complement at the source's own width into W0, then converted.
template <TValueKind From, TValueKind To>
void Form_Then_Convert(const TMoveOperands& o)
{
    const TMoveOperands inW0{o.Source, 0, "WREG0", 0};
    if (From == vkWord) {
        Form_Word(inW0);
    } else {
        Form_Words<2>(inW0);
    }
    Run_Typed_Move(From, To, {"WREG0", 0, o.Destination, 0});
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
void Form_Constant(const TMoveOperands& o)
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
    case vkFloat: Load_Float_Constant(text, d); break;
    default: Load_Double_Constant(text, d); break;
    }
}

void Form_Floating_Source(const TMoveOperands& /*operands*/) { Report_Error_Pass3_Text(74, ""); }

constexpr std::array<TUnaryMember, 50> Complement_Family{{
    {vkByte, vkAccumulator, Form_Low_Byte<vkByte, vkAccumulator>},
    {vkByte, vkByte, Form_Low_Byte<vkByte, vkByte>},
    {vkByte, vkBit, Form_Low_Byte<vkByte, vkBit>},
    {vkByte, vkWord, Form_Low_Byte<vkByte, vkWord>},
    {vkByte, vkDword, Form_Low_Byte<vkByte, vkDword>},
    {vkByte, vkQword, Refuse_Unary_Destination},
    {vkByte, vkFloat, Form_Low_Byte<vkByte, vkFloat>},
    {vkByte, vkDouble, Form_Low_Byte<vkByte, vkDouble>},

    {vkConstant, vkAccumulator, Form_Constant<vkAccumulator>},
    {vkConstant, vkByte, Form_Constant<vkByte>},
    {vkConstant, vkBit, Form_Constant<vkBit>},
    {vkConstant, vkWord, Form_Constant<vkWord>},
    {vkConstant, vkDword, Form_Constant<vkDword>},
    {vkConstant, vkFloat, Form_Constant<vkFloat>},
    {vkConstant, vkDouble, Form_Constant<vkDouble>},

    {vkBit, vkAccumulator, Form_Low_Byte<vkBit, vkAccumulator>},
    {vkBit, vkByte, Form_Low_Byte<vkBit, vkByte>},
    {vkBit, vkBit, Form_Bit_To_Bit},
    {vkBit, vkWord, Form_Low_Byte<vkBit, vkWord>},
    {vkBit, vkDword, Form_Low_Byte<vkBit, vkDword>},
    {vkBit, vkFloat, Form_Low_Byte<vkBit, vkFloat>},
    {vkBit, vkDouble, Form_Low_Byte<vkBit, vkDouble>},

    {vkWord, vkAccumulator, Form_Low_Byte<vkWord, vkAccumulator>},
    {vkWord, vkByte, Form_Low_Byte<vkWord, vkByte>},
    {vkWord, vkBit, Form_Low_Byte<vkWord, vkBit>},
    {vkWord, vkWord, Form_Word},
    {vkWord, vkDword, Form_Word_To_Dword},
    {vkWord, vkQword, Refuse_Unary_Destination},
    {vkWord, vkFloat, Form_Then_Convert<vkWord, vkFloat>},
    {vkWord, vkDouble, Form_Then_Convert<vkWord, vkDouble>},

    // Into a byte, bit or word a dword is its low word.
    {vkDword, vkAccumulator, Form_Low_Byte<vkDword, vkAccumulator>},
    {vkDword, vkByte, Form_Low_Byte<vkWord, vkByte>},
    {vkDword, vkBit, Form_Low_Byte<vkWord, vkBit>},
    {vkDword, vkWord, Form_Word},
    {vkDword, vkDword, Form_Words<2>},
    {vkDword, vkFloat, Form_Then_Convert<vkDword, vkFloat>},
    {vkDword, vkDouble, Form_Then_Convert<vkDword, vkDouble>},

    {vkQword, vkQword, Form_Words<4>},

    {vkFloat, vkByte, Form_Floating_Source},
    {vkFloat, vkBit, Form_Floating_Source},
    {vkFloat, vkWord, Form_Floating_Source},
    {vkFloat, vkDword, Form_Floating_Source},
    {vkFloat, vkFloat, Form_Floating_Source},
    {vkFloat, vkDouble, Form_Floating_Source},
    {vkDouble, vkByte, Form_Floating_Source},
    {vkDouble, vkBit, Form_Floating_Source},
    {vkDouble, vkWord, Form_Floating_Source},
    {vkDouble, vkDword, Form_Floating_Source},
    {vkDouble, vkFloat, Form_Floating_Source},
    {vkDouble, vkDouble, Form_Floating_Source},
}};
static_assert(Unary_Family_Is_Sound(Complement_Family));

}  // namespace

UNARY_VALUE_TO_ACCUMULATOR(Complement_Family, Complement, Byte)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Byte)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Qword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Byte, Double)

UNARY_VALUE_TO_ACCUMULATOR(Complement_Family, Complement, Constant)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Constant, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Constant)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Constant, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Constant, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Constant, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Constant, Double)

void Complement_Bit_To_Accumulator(const std::string& source, uint8_t bit)
{
    Complement_Family[Unary_Member_Of(Complement_Family, vkBit, vkAccumulator)].Form({source, bit, "WREG0", 0});
}
UNARY_BIT_TO_VALUE(Complement_Family, Complement, Byte)
void Complement_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,
                           uint8_t destinationBit)
{
    Complement_Family[Unary_Member_Of(Complement_Family, vkBit, vkBit)].Form(
        {source, sourceBit, destination, destinationBit});
}
UNARY_BIT_TO_VALUE(Complement_Family, Complement, Word)
UNARY_BIT_TO_VALUE(Complement_Family, Complement, Dword)
UNARY_BIT_TO_VALUE(Complement_Family, Complement, Float)
UNARY_BIT_TO_VALUE(Complement_Family, Complement, Double)

UNARY_VALUE_TO_ACCUMULATOR(Complement_Family, Complement, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Qword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Word, Double)

UNARY_VALUE_TO_ACCUMULATOR(Complement_Family, Complement, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Dword, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Dword, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Dword, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Dword, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Dword, Double)

UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Qword, Qword)

UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Float, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Float, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Float, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Float, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Float, Double)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Double, Byte)
UNARY_VALUE_TO_BIT(Complement_Family, Complement, Double)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Double, Word)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Double, Dword)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Double, Float)
UNARY_VALUE_TO_VALUE(Complement_Family, Complement, Double, Double)

void Complement_Accumulator() { Emit_Comf("WREG", 1); }
