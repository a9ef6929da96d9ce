/*
 * Chooses the generator that negates or complements a value on its way from one kind of operand to
 * another. A type code is first mapped to a value kind, then Run_Sign_Generator searches a
 * constant table by the pair of kinds and calls the entry for the sign. Apply_Sign_In_Place uses
 * the same table with one operand as source and destination, except for the accumulator, which has
 * functions of its own.
 */
#include "compiler/emit/sign_prefix.h"

#include <type_traits>

#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/variables.h"

namespace {

using TSignCall = void (*)(const TMoveOperands&);

// Calls a member with the operands its parameters take.
template <auto Member>
void Call_Member(const TMoveOperands& o)
{
    using F = decltype(Member);
    using S = const std::string&;
    // The generators take different parameters, for example a bit number only where a side needs
    // one. The test happens at compile time, so the table can hold them all under one signature,
    // and a generator that fits no form fails to compile.
    if constexpr (std::is_invocable_v<F, S, uint8_t, S, uint8_t>)
        Member(o.Source, o.SourceBit, o.Destination, o.DestinationBit);
    else if constexpr (std::is_invocable_v<F, S, uint8_t, S>)
        Member(o.Source, o.SourceBit, o.Destination);
    else if constexpr (std::is_invocable_v<F, S, S, uint8_t>)
        Member(o.Source, o.Destination, o.DestinationBit);
    else if constexpr (std::is_invocable_v<F, S, S>)
        Member(o.Source, o.Destination);
    else if constexpr (std::is_invocable_v<F, S, uint8_t>)
        Member(o.Source, o.SourceBit);
    else
        Member(o.Source);
}

struct TSignRow {
    TValueKind From;
    TValueKind To;
    TSignCall Negate;
    // Null where the pair has no complement; Run_Sign_Generator then reports false.
    TSignCall Complement;
};

// The two kind names are pasted into both the enumerators and the function names, so a new row
// needs generators named in exactly this pattern.
#define BOTH(From, To) {vk##From, vk##To, Call_Member<&Negate_##From##_To_##To>, Call_Member<&Complement_##From##_To_##To>}
#define NEGATE_ONLY(From, To) {vk##From, vk##To, Call_Member<&Negate_##From##_To_##To>, nullptr}

// Each pair stands here once. A pair without a row, such as Qword to Float, has no generator for
// either sign.
constexpr TSignRow SignRows[] = {
    BOTH(Byte, Byte), BOTH(Byte, Word), BOTH(Byte, Dword), BOTH(Byte, Qword), BOTH(Byte, Float), BOTH(Byte, Double),
    BOTH(Byte, Bit), BOTH(Byte, Accumulator),
    BOTH(Word, Byte), BOTH(Word, Word), BOTH(Word, Dword), BOTH(Word, Qword), BOTH(Word, Float), BOTH(Word, Double),
    BOTH(Word, Bit), BOTH(Word, Accumulator),
    BOTH(Dword, Byte), BOTH(Dword, Word), BOTH(Dword, Dword), NEGATE_ONLY(Dword, Qword), BOTH(Dword, Float),
    BOTH(Dword, Double), BOTH(Dword, Bit), BOTH(Dword, Accumulator),
    BOTH(Qword, Qword),
    BOTH(Float, Byte), BOTH(Float, Word), BOTH(Float, Dword), BOTH(Float, Float), BOTH(Float, Double),
    BOTH(Float, Bit), NEGATE_ONLY(Float, Accumulator),
    BOTH(Double, Byte), BOTH(Double, Word), BOTH(Double, Dword), BOTH(Double, Float), BOTH(Double, Double),
    BOTH(Double, Bit),
    BOTH(Bit, Byte), BOTH(Bit, Word), BOTH(Bit, Dword), BOTH(Bit, Float), BOTH(Bit, Double), BOTH(Bit, Bit),
    BOTH(Bit, Accumulator),
    BOTH(Constant, Byte), BOTH(Constant, Word), BOTH(Constant, Dword), BOTH(Constant, Float),
    BOTH(Constant, Double), BOTH(Constant, Bit), BOTH(Constant, Accumulator),
};

#undef BOTH
#undef NEGATE_ONLY

}  // namespace

TValueKind Value_Kind_Of_Type(int32_t typeCode)
{
    switch (typeCode) {
    case tcBit: return vkBit;
    case tcByte: return vkByte;
    case tcWord: return vkWord;
    case tcDword: return vkDword;
    case tcQword: return vkQword;
    case tcFloat: return vkFloat;
    case tcDouble: return vkDouble;
    case tcAccumulator: return vkAccumulator;
    // No row carries this kind, so an unknown type ends as false in Run_Sign_Generator. A constant
    // has no type code here either: the caller passes vkConstant itself.
    default: return vkKindCount;
    }
}

bool Run_Sign_Generator(char sign, TValueKind from, TValueKind to, const TMoveOperands& operands)
{
    if (sign != '-' && sign != '~') return false;
    for (const TSignRow& row : SignRows) {
        if (row.From != from || row.To != to) continue;
        const TSignCall call = sign == '-' ? row.Negate : row.Complement;
        // Float to accumulator ends here for "~", yet runs its generator for "-". False means that
        // nothing was called, so the caller still has to deal with the operand.
        if (call == nullptr) return false;
        call(operands);
        return true;
    }
    return false;
}

void Apply_Sign_In_Place(char sign, TValueKind kind, const std::string& destination, uint8_t bit)
{
    if (sign != '-' && sign != '~') return;
    // The accumulator is no source kind in the table and has no operand name to pass, hence the
    // calls without arguments.
    if (kind == vkAccumulator) {
        (sign == '-' ? Negate_Accumulator : Complement_Accumulator)();
        return;
    }
    // The result is dropped: a kind without a row to itself, such as vkConstant, is left
    // unchanged.
    Run_Sign_Generator(sign, kind, kind, {destination, bit, destination, bit});
}
