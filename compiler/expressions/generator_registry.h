// The registry of operation generators. Every generator family (the integer,
// logic, signed and floating-point units) lists its members in one table of
// rows, each row made from the member function alone:
//
//   constexpr TGeneratorMember Integer_addition_Members[] = {
//       GENERATOR_MEMBER(Integer_addition_BBA), GENERATOR_MEMBER(Integer_addition_BBB), ...};
//   constexpr TGeneratorFamily Integer_addition_Family{"Integer_addition", Integer_addition_Members};
//   static_assert(Generator_Family_Is_Sound(Integer_addition_Family));
//
// and adds &Integer_addition_Family to the list in generator_families.cpp.
// The dispatcher and the writers that call a member by name (Step_Pointer,
// the complements of variables) find it here; a name whose member is not
// registered reports that the operation is not available yet.
//
// A member receives its operands in the order left, right, destination; a
// bit operand (kind T) passes its bit number right after its text, and an
// accumulator destination (kind A) passes nothing. The row reads this shape
// from the member's parameter list (texts are const std::string&, bit
// numbers any integer type) and the family check compares it with the kind
// letters at the end of the member's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The operands of one call: index 0 left, 1 right, 2 destination.
struct TGeneratorOperands {
    std::array<std::string, 3> Texts;
    std::array<int32_t, 3> Bits{};
};

// Per operand: '-' not passed, 's' its text, 'b' its text and bit number.
using TGeneratorShape = std::array<char, 3>;

using TGeneratorCall = void (*)(std::string_view name, const TGeneratorOperands& operands);

struct TGeneratorMember {
    std::string_view Name;
    TGeneratorCall Call = nullptr;
    TGeneratorShape Shape{'-', '-', '-'};
};

struct TGeneratorFamily {
    std::string_view Unit;                     // "Integer_addition"
    std::span<const TGeneratorMember> Members;
};

namespace generator_detail {

template <typename T>
inline constexpr bool Is_Text = std::is_same_v<std::remove_cvref_t<T>, std::string>;

template <typename... P>
struct TParameters {
    static constexpr std::size_t Count = sizeof...(P);
    static constexpr std::array<bool, Count> Text{Is_Text<P>...};
    static constexpr std::array<bool, Count> Integer{std::is_integral_v<std::remove_cvref_t<P>>...};

    // The operand that each parameter takes: a text opens the next operand,
    // an integer is the bit number of the operand opened last.
    static constexpr std::array<int, Count> Operand = [] {
        std::array<int, Count> operand{};
        int current = -1;
        for (std::size_t i = 0; i < Count; ++i) {
            if (Text[i]) ++current;
            operand[i] = current;
        }
        return operand;
    }();

    static constexpr bool Valid = [] {
        int texts = 0;
        bool bitAllowed = false;
        for (std::size_t i = 0; i < Count; ++i) {
            if (Text[i]) {
                ++texts;
                bitAllowed = true;
            } else if (Integer[i] && bitAllowed) {
                bitAllowed = false;
            } else {
                return false;
            }
        }
        return texts == 2 || texts == 3;
    }();

    static constexpr TGeneratorShape Shape = [] {
        TGeneratorShape shape{'-', '-', '-'};
        for (std::size_t i = 0; i < Count; ++i) {
            const int k = Operand[i];
            if (k >= 0 && k < 3) shape[static_cast<std::size_t>(k)] = Text[i] ? 's' : 'b';
        }
        return shape;
    }();
};

template <typename T>
decltype(auto) Argument(const TGeneratorOperands& operands, int operand)
{
    if constexpr (Is_Text<T>) {
        return static_cast<const std::string&>(operands.Texts[static_cast<std::size_t>(operand)]);
    } else {
        return static_cast<std::remove_cvref_t<T>>(operands.Bits[static_cast<std::size_t>(operand)]);
    }
}

template <auto Function, typename Signature = decltype(Function)>
struct TAdapter;

template <auto Function, typename... P>
struct TAdapter<Function, void (*)(P...)> {
    using Parameters = TParameters<P...>;
    static_assert(Parameters::Valid,
                  "a generator member takes two or three operand texts, each optionally followed by a bit number");

    template <std::size_t... I>
    static void Invoke(const TGeneratorOperands& operands, std::index_sequence<I...>)
    {
        Function(Argument<P>(operands, Parameters::Operand[I])...);
    }
    static void Call(std::string_view, const TGeneratorOperands& operands)
    {
        Invoke(operands, std::index_sequence_for<P...>{});
    }
};

}  // namespace generator_detail

// The row of a member function under the given name.
template <auto Function>
constexpr TGeneratorMember Generator_Member(std::string_view name)
{
    using Adapter = generator_detail::TAdapter<Function>;
    return TGeneratorMember{name, &Adapter::Call, Adapter::Parameters::Shape};
}

// The row of a member, named after the function itself.
#define GENERATOR_MEMBER(Function) Generator_Member<&Function>(#Function)

// The shape that the kind letters of a signature call for: T passes its bit,
// an A destination nothing, every other letter its text.
constexpr TGeneratorShape Signature_Shape(std::string_view signature)
{
    TGeneratorShape shape{'-', '-', '-'};
    for (std::size_t i = 0; i < 3 && i < signature.size(); ++i) {
        const char letter = signature[i];
        shape[i] = letter == 'T' ? 'b' : (letter == 'A' && i == 2) ? '-' : 's';
    }
    return shape;
}

// True for three kind letters that a member can serve: left and right from
// B, C, T, W, D, F, X, the destination from A, B, T, W, D, F, X.
constexpr bool Is_Member_Signature(std::string_view signature)
{
    constexpr std::string_view operands = "BCTWDFX";
    constexpr std::string_view destinations = "ABTWDFX";
    return signature.size() == 3 && operands.find(signature[0]) != std::string_view::npos &&
           operands.find(signature[1]) != std::string_view::npos &&
           destinations.find(signature[2]) != std::string_view::npos;
}

// -1 when every row of the family is sound: named by the unit, "_" and a
// member signature, its parameters shaped as the signature's letters call
// for, and no name twice; otherwise the index of the first bad row.
constexpr int First_Bad_Generator_Member(const TGeneratorFamily& family)
{
    // The rows before the current one are sound, so two names are the same
    // exactly when their signatures are: each signature seen is marked in a
    // place of its three letters, one step per row (the check runs in every
    // build of a family's file, and a family may have a few hundred rows).
    constexpr std::string_view letters = "ABCDFTWX";
    std::array<bool, 8 * 8 * 8> seen{};
    for (std::size_t i = 0; i < family.Members.size(); ++i) {
        const TGeneratorMember& member = family.Members[i];
        const std::string_view name = member.Name;
        // (Call is not compared: function addresses are no constants in
        // sanitizer builds; Generator_Member always sets it.)
        if (name.size() != family.Unit.size() + 4 || !name.starts_with(family.Unit) ||
            name[family.Unit.size()] != '_')
            return static_cast<int>(i);
        const std::string_view signature = name.substr(family.Unit.size() + 1);
        if (!Is_Member_Signature(signature) || Signature_Shape(signature) != member.Shape)
            return static_cast<int>(i);
        const std::size_t place =
            (letters.find(signature[0]) * 8 + letters.find(signature[1])) * 8 + letters.find(signature[2]);
        if (seen[place]) return static_cast<int>(i);
        seen[place] = true;
    }
    return -1;
}

constexpr bool Generator_Family_Is_Sound(const TGeneratorFamily& family)
{
    return First_Bad_Generator_Member(family) == -1;
}

// ---- Comparison members ------------------------------------------------------

// Comparison members are named by their listing comment: the jump form
// "CMP<REL>__<L>__<R>__DS" (left, right and label), the truth value
// "BOOL_CMP<REL>__<L>__<R>" (left and right), with an "S" before "CMP" in the
// signed families and the head in either case; a BI operand passes its bit
// number after its text. The shape of such a name; {'-', '-', '-'} for a
// name of another form.
constexpr TGeneratorShape Comparison_Name_Shape(std::string_view name)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const auto starts = [&](std::string_view text, std::string_view head) {
        if (text.size() < head.size()) return false;
        for (std::size_t i = 0; i < head.size(); ++i)
            if (upper(text[i]) != head[i]) return false;
        return true;
    };
    constexpr TGeneratorShape none{'-', '-', '-'};
    const bool truth = starts(name, "BOOL_");
    std::string_view core = truth ? name.substr(5) : name;
    const bool signedName = starts(core, "S");
    if (signedName) core = core.substr(1);
    // A truth value with a float ends in "__DS" as the jump form does.
    const bool ds = !truth || core.size() == 17u;
    if (!starts(core, "CMP") || core.size() != (ds ? 17u : 13u)) return none;
    if (core.substr(5, 2) != "__" || core.substr(9, 2) != "__" || (ds && core.substr(13) != "__DS")) return none;
    bool relation = false;
    for (std::string_view r : {"EQ", "NE", "GE", "LE", "GT", "LT"}) relation = relation || starts(core.substr(3, 2), r);
    if (!relation) return none;
    TGeneratorShape shape{'-', '-', truth ? '-' : 's'};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string_view kind = core.substr(7 + 4 * k, 2);
        bool known = false;
        for (std::string_view n : {"BT", "NM", "BI", "WD", "DW", "FL"}) known = known || kind == n;
        if (!known) return none;
        shape[k] = kind == "BI" ? 'b' : 's';
    }
    return shape;
}

// -1 when every row of a comparison family is named as above, shaped as its
// name calls for, and no name comes twice; otherwise the first bad row.
constexpr int First_Bad_Comparison_Member(const TGeneratorFamily& family)
{
    for (std::size_t i = 0; i < family.Members.size(); ++i) {
        const TGeneratorMember& member = family.Members[i];
        const TGeneratorShape shape = Comparison_Name_Shape(member.Name);
        if (shape[0] == '-' || shape != member.Shape) return static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (family.Members[j].Name == member.Name) return static_cast<int>(i);
    }
    return -1;
}

constexpr bool Comparison_Family_Is_Sound(const TGeneratorFamily& family)
{
    return First_Bad_Comparison_Member(family) == -1;
}

// ---- The registry ------------------------------------------------------------

// Adds every member of the family; a name registered before is replaced.
void Register_Generator_Family(const TGeneratorFamily& family);
void Register_Generator(const TGeneratorMember& member);
// The member of that name, nullptr when none is registered.
const TGeneratorMember* Find_Generator(std::string_view name);
// Empties the registry and registers the built-in families again.
void Reset_Generator_Registry();
// Empties the registry altogether (tests).
void Clear_Generator_Registry();
// The built-in families (generator_families.cpp).
std::span<const TGeneratorFamily* const> Built_In_Generator_Families();

// Calls the named member with the operands. When no member of that name is
// registered, reports error 1 "'<name>' is not available yet" (pass 3) and
// returns false.
bool Call_Generator(std::string_view name, const TGeneratorOperands& operands);
// The same with the operands given as texts (no bit operands): the member's
// shape decides whether a destination is passed.
bool Call_Generator(std::string_view name, const std::string& left, const std::string& right,
                    const std::string& destination);
