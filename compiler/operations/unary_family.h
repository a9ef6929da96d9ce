// The mechanism shared by the complement and negate generators: a family is
// one table of members, each a pair of source and destination kinds and the
// form that writes it; the member functions (Negate_Byte_To_Word, ...) find
// their row at compile time and run its form.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler/emit/memory_writers.h"
#include "compiler/emit/value_kinds.h"

using TUnaryForm = void (*)(const TMoveOperands&);

struct TUnaryMember {
    TValueKind From;
    TValueKind To;
    TUnaryForm Form;
};

template <size_t N>
consteval size_t Unary_Member_Of(const std::array<TUnaryMember, N>& family, TValueKind from, TValueKind to)
{
    for (size_t i = 0; i < N; ++i) {
        if (family[i].From == from && family[i].To == to) return i;
    }
    throw "no member for this pair of kinds";
}

// Every pair once, no source or destination of a kind that cannot be one.
template <size_t N>
consteval bool Unary_Family_Is_Sound(const std::array<TUnaryMember, N>& family)
{
    for (size_t i = 0; i < N; ++i) {
        if (family[i].From == vkAccumulator || family[i].To == vkConstant) return false;
        for (size_t j = i + 1; j < N; ++j) {
            if (family[i].From == family[j].From && family[i].To == family[j].To) return false;
        }
    }
    return true;
}

// The text of an integer constant as a signed 64-bit number; 0 for a text
// that is not wholly an integer (a fraction, a name, out of range).
int64_t Unary_Constant_Value(const std::string& text);

// The same data address (compared unsigned): one operand, changed in place.
// Two indirect forms are one operand only when their texts are the same.
bool Same_Operand(const std::string& a, const std::string& b);

// Error 21 with the destination's text; nothing written.
void Refuse_Unary_Destination(const TMoveOperands& operands);

// The word form of a one-operand operation ("Com.w", "Neg.w"): in place for
// one operand; into W0 alone; one line between two working registers;
// otherwise through W0 and the word move.
struct TUnaryWordOp {
    void (*InPlace)(TOperandSize, const std::string&);
    void (*IntoW0)(TOperandSize, const std::string&, const std::string&);
    const char* Mnemonic;
};
void Write_Unary_Word_Form(const TUnaryWordOp& op, const TMoveOperands& operands);

// A byte result in the low byte of W0, widened and stored into a destination
// of `words` words (1 or 2) as whole words (an indirect one has no named byte
// parts): with all-ones upper bytes (`ones`) or with the byte's own sign.
void Store_W0_Byte_Through_Pointer(const std::string& destination, int words, bool ones);

// A family's member list X(Shape, From, To, Form) makes its table rows with
// UNARY_ROW, their count with UNARY_COUNT, and its member functions with the
// UNARY_<Shape> writers below (named Op_From_To_To).
// The constant members, the same seven in every family, all written by the
// family's Form<To> (the folded value loaded by the destination's kind).
#define UNARY_CONSTANT_MEMBERS(X, Form)                                  \
    X(VALUE_TO_ACCUMULATOR, Constant, Accumulator, Form<vkAccumulator>) \
    X(VALUE_TO_VALUE, Constant, Byte, Form<vkByte>)                     \
    X(VALUE_TO_BIT, Constant, Bit, Form<vkBit>)                         \
    X(VALUE_TO_VALUE, Constant, Word, Form<vkWord>)                     \
    X(VALUE_TO_VALUE, Constant, Dword, Form<vkDword>)                   \
    X(VALUE_TO_VALUE, Constant, Float, Form<vkFloat>)                   \
    X(VALUE_TO_VALUE, Constant, Double, Form<vkDouble>)
#define UNARY_ROW(Shape, From, To, Form) {vk##From, vk##To, Form},
#define UNARY_COUNT(Shape, From, To, Form) +1

#define UNARY_VALUE_TO_VALUE(Family, Op, From, To)                                            \
    void Op##_##From##_To_##To(const std::string& source, const std::string& destination)    \
    {                                                                                         \
        Family[Unary_Member_Of(Family, vk##From, vk##To)].Form({source, 0, destination, 0});  \
    }
#define UNARY_BIT_TO_VALUE(Family, Op, From, To)                                                          \
    void Op##_Bit_To_##To(const std::string& source, uint8_t bit, const std::string& destination)        \
    {                                                                                                     \
        Family[Unary_Member_Of(Family, vkBit, vk##To)].Form({source, bit, destination, 0});              \
    }
#define UNARY_VALUE_TO_BIT(Family, Op, From, To)                                                          \
    void Op##_##From##_To_Bit(const std::string& source, const std::string& destination, uint8_t bit)    \
    {                                                                                                     \
        Family[Unary_Member_Of(Family, vk##From, vkBit)].Form({source, 0, destination, bit});            \
    }
#define UNARY_VALUE_TO_ACCUMULATOR(Family, Op, From, To)                                          \
    void Op##_##From##_To_Accumulator(const std::string& source)                                 \
    {                                                                                             \
        Family[Unary_Member_Of(Family, vk##From, vkAccumulator)].Form({source, 0, "WREG0", 0});  \
    }
#define UNARY_BIT_TO_ACCUMULATOR(Family, Op, From, To)                                         \
    void Op##_Bit_To_Accumulator(const std::string& source, uint8_t bit)                      \
    {                                                                                          \
        Family[Unary_Member_Of(Family, vkBit, vkAccumulator)].Form({source, bit, "WREG0", 0}); \
    }
#define UNARY_BIT_TO_BIT(Family, Op, From, To)                                                                   \
    void Op##_Bit_To_Bit(const std::string& source, uint8_t sourceBit, const std::string& destination,          \
                         uint8_t destinationBit)                                                                 \
    {                                                                                                            \
        Family[Unary_Member_Of(Family, vkBit, vkBit)].Form({source, sourceBit, destination, destinationBit});   \
    }
