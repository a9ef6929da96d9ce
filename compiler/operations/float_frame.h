// The frame of the single-precision generator units (float addition,
// subtraction, multiplication ...). A unit is one table of rows, one per
// operand signature, each a shape with its parameters:
//
//   constexpr TFloatMember Members[] = {
//       {"BFA", fsRightFirst},                       // right into WREG2, left into WREG0
//       {"BCF", fsRightFirst, fzRightNeutral},       // a right constant 0 copies the left operand
//       {"BBF", fsInteger, fzNone, "BBW"},           // the integer unit's BBW into WREG0, converted
//       {"FBA", fsForward, fzNone, "BFA"},           // the twin with the operands exchanged
//   };
//   DEFINE_FLOAT_UNIT(Float_addition, Members, "___addsf3", &TLibraryRequests::addsf3, ...)
//
// One scheme brings every operand kind into a register pair and every result
// into every destination kind (a column for the unsigned units and one for
// the signed units). The table is checked when the compiler is built: each
// signature once, forwards to a row that writes code, integer rows naming a
// signature of the integer unit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"

enum TFloatShape : uint8_t {
    fsRightFirst,   // request; right into WREG2; left into WREG0; call; store
    fsLeftFirst,    // request; left into WREG0; right into WREG2; call; store
    fsExchanged,    // request; left into WREG2; right into WREG0; call; store
    fsFar,          // right first when the left operand lies far, else left first
    fsFold,         // two constants computed when compiling
    fsInteger,      // the integer unit's member into WREG0, then converted
    fsForward,      // the twin with left and right exchanged
    fsError,        // the member's message reported in pass 3, no code
};

enum TFloatZero : uint8_t {
    fzNone,
    fzRightNeutral,   // a right constant 0: the left operand alone into the destination
    fzLeftNeutral,    // a left constant 0: the right operand alone into the destination
    fzLeftClears,     // a left constant 0: the destination cleared
    fzRightClears,    // a right constant 0: the constant 0 loaded into the destination
};

struct TFloatMember {
    std::string_view Signature;
    TFloatShape Shape = fsRightFirst;
    TFloatZero Zero = fzNone;
    std::string_view Target{};   // fsInteger: the integer member's signature; fsForward: the twin
    uint8_t Message = 0;         // fsError: the message number
};

enum TFloatReader : uint8_t {
    frWholeText,   // the whole text as one number, otherwise 0
    frPrefix,      // the longest leading number, otherwise 0
};

// The compile-time result of two constants as the unit computes it.
using TFloatFold = double (*)(double left, double right);

struct TFloatUnit {
    std::string_view Name;               // "Float_addition"
    std::span<const TFloatMember> Members;
    std::string_view Routine;            // "___addsf3"
    uint8_t TLibraryRequests::*Request;
    TFloatReader Reader;                 // the reader of the zero tests
    TFloatFold Fold;
    bool SingleOperands;                 // the fold rounds each constant to a single first
    std::string_view IntegerUnit;        // "Integer_addition"
    bool Signed = false;                 // the signed column of the loaders and stores
    std::string_view SystemVariable{};   // declared before the routine is requested ("_FP_FLAGS")
    std::string_view MessageText{};      // the text of the fsError rows' message, if any
    // The integer operations into a float give what a Dword destination
    // would receive (an SDword one with a signed operand): an fsInteger row's
    // word member runs as its dword twin, and its result is converted as
    // signed, in the bitwise units (which have no signed form of their own)
    // when an operand is declared signed,
    bool SignWidens = false;
    // and, in every unit so marked, when a constant operand holds in no word.
    bool ConstantsWiden = false;
};

// Readers of a constant's text.
double Float_Whole_Text_Value(const std::string& text);
double Float_Prefix_Value(const std::string& text);

// The single in WREG0 (W0:W1) into a destination of the kind letter (A, B,
// T, W, D, F) by the stores of the unsigned units (a variable declared
// signed converted as signed) or of the signed units.
void Store_Single_Result(bool signedStore, char kind, const std::string& destination, uint8_t bit);

// Runs the member of the signature; false for a signature the unit lacks.
bool Run_Float_Member(const TFloatUnit& unit, std::string_view signature, const TGeneratorOperands& operands);

// ---- The build-time check ---------------------------------------------------------

constexpr bool Is_Float_Operand_Letter(char c) { return std::string_view("BCTWDF").find(c) != std::string_view::npos; }
constexpr bool Is_Float_Destination_Letter(char c) { return std::string_view("ABTWDF").find(c) != std::string_view::npos; }

constexpr const TFloatMember* Find_Float_Row(std::span<const TFloatMember> members, std::string_view signature)
{
    for (const TFloatMember& member : members)
        if (member.Signature == signature) return &member;
    return nullptr;
}

// -1 when sound, else the index of the first bad row: every signature
// valid and once, `count` rows; a forward reaches a row of its mirror that
// writes code; an integer row names an integer signature of the same
// operands with a B, W, D or A destination; a fold only on CC.
constexpr int First_Bad_Float_Row(std::span<const TFloatMember> members, std::size_t count)
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        const TFloatMember& row = members[i];
        const std::string_view s = row.Signature, t = row.Target;
        if (s.size() != 3 || !Is_Float_Operand_Letter(s[0]) || !Is_Float_Operand_Letter(s[1]) ||
            !Is_Float_Destination_Letter(s[2]))
            return static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (members[j].Signature == s) return static_cast<int>(i);
        switch (row.Shape) {
        case fsForward: {
            const TFloatMember* twin = Find_Float_Row(members, t);
            if (twin == nullptr || twin->Shape == fsForward || t.size() != 3 || t[0] != s[1] || t[1] != s[0] ||
                t[2] != s[2])
                return static_cast<int>(i);
            break;
        }
        case fsInteger:
            if (t.size() != 3 || t[0] != s[0] || t[1] != s[1] || std::string_view("ABWD").find(t[2]) == std::string_view::npos ||
                s[0] == 'F' || s[1] == 'F' || s[2] != 'F')
                return static_cast<int>(i);
            break;
        case fsFold:
            if (s != "CCF") return static_cast<int>(i);
            break;
        case fsError:
            if (row.Message == 0 || !t.empty()) return static_cast<int>(i);
            break;
        default:
            if (!t.empty()) return static_cast<int>(i);
        }
    }
    return members.size() == count ? -1 : static_cast<int>(members.size());
}

// ---- Registry rows -----------------------------------------------------------------

template <std::size_t N>
struct TFloatMemberNames {
    std::array<std::array<char, 40>, N> Text{};
    std::array<std::size_t, N> Length{};
};

// (Any table of rows with a Signature: the double units' too.)
template <std::size_t N, typename TRows>
constexpr TFloatMemberNames<N> Float_Member_Names(std::string_view unit, const TRows& members)
{
    TFloatMemberNames<N> names;
    for (std::size_t i = 0; i < N && i < members.size(); ++i) {
        std::size_t k = 0;
        for (char c : unit) names.Text[i][k++] = c;
        names.Text[i][k++] = '_';
        for (char c : members[i].Signature) names.Text[i][k++] = c;
        names.Length[i] = k;
    }
    return names;
}

template <std::size_t N, typename TRows>
constexpr std::array<TGeneratorMember, N> Float_Generator_Rows(const TRows& members, const TFloatMemberNames<N>& names,
                                                                TGeneratorCall call)
{
    std::array<TGeneratorMember, N> rows{};
    for (std::size_t i = 0; i < N && i < members.size(); ++i) {
        rows[i].Name = std::string_view(names.Text[i].data(), names.Length[i]);
        rows[i].Call = call;
        rows[i].Shape = Signature_Shape(members[i].Signature);
    }
    return rows;
}

// Defines Unit_Float_Unit (the TFloatUnit) and Unit_Family (for the registry
// list in generator_families.cpp) from the table; `...` are the TFloatUnit
// fields after Members.
#define DEFINE_FLOAT_UNIT(Unit, MemberTable, Count, ...)                                                 \
    namespace Unit##_definition {                                                                          \
    static_assert(First_Bad_Float_Row(MemberTable, Count) == -1, #Unit ": a row is doubled, missing or misforwarded"); \
    constexpr TFloatUnit Table{#Unit, MemberTable, __VA_ARGS__};                                            \
    constexpr auto Names = Float_Member_Names<std::size(MemberTable)>(#Unit, MemberTable);                 \
    inline void Call(std::string_view name, const TGeneratorOperands& operands)                              \
    {                                                                                                      \
        Run_Float_Member(Table, name.substr(name.size() - 3), operands);                                   \
    }                                                                                                      \
    constexpr auto Rows = Float_Generator_Rows<std::size(MemberTable)>(MemberTable, Names, &Call);          \
    static_assert(Generator_Family_Is_Sound(TGeneratorFamily{#Unit, Rows}));                                \
    }                                                                                                      \
    const TFloatUnit& Unit##_Float_Unit = Unit##_definition::Table;                                         \
    const TGeneratorFamily Unit##_Family{#Unit, Unit##_definition::Rows};

// ---- Tables from rules ---------------------------------------------------------------

// The 91 signatures of the arithmetic units in their listing order.
inline constexpr std::string_view Float_Signature_Order =
    "BFA CFA TFA WFA DFA FBA FCA FTA FWA FDA FFA BBF BCF BTF BWF BDF BFB BFT BFW BFD BFF CBF CCF CTF CWF CDF "
    "CFB CFT CFW CFD CFF WFB WFT WFW WFD WFF DFB DFT DFW DFD DFF TBF TCF TTF TWF TDF WBF WCF WTF WWF WDF DBF "
    "DCF DTF DWF DDF FBB FBT FBW FBD FCB FCT FCW FCD FWB FWT FWW FWD FDB FDT FDW FDD FBF FCF FWF FTF FDF FFB "
    "FFW FFT FFD FFF TFB TFT TFW TFD TFF FTB FTT FTW FTD";

// Rows by rules: each rule names signatures (blank-separated) with one shape
// and zero test, and for each signature in turn its target, if any.
struct TFloatRule {
    std::string_view Signatures;
    TFloatShape Shape = fsRightFirst;
    TFloatZero Zero = fzNone;
    std::string_view Targets{};
};

// The table of a 91-member unit in the listing order; a signature no rule
// names keeps an empty signature, which the unit's check reports.
constexpr std::array<TFloatMember, 91> Float_Rows(std::initializer_list<TFloatRule> rules)
{
    std::array<TFloatMember, 91> rows{};
    for (const TFloatRule& rule : rules) {
        for (std::size_t i = 0; i + 3 <= rule.Signatures.size(); i += 4) {
            const std::string_view signature = rule.Signatures.substr(i, 3);
            std::size_t at = 0;
            while (at < 91 && Float_Signature_Order.substr(at * 4, 3) != signature) ++at;
            if (at == 91) continue;
            rows[at] = TFloatMember{Float_Signature_Order.substr(at * 4, 3), rule.Shape, rule.Zero,
                                    rule.Targets.empty() ? std::string_view{} : rule.Targets.substr(i, 3)};
        }
    }
    return rows;
}

// ---- Units from a twin's rules -------------------------------------------------------

// The rows of a unit whose members are the 91 signatures less the `absent`
// ones (blank-separated), in the listing order: the rules, then the
// deviations, each later rule replacing what an earlier one gave a
// signature. A signature no rule names keeps an empty signature, which the
// unit's check reports. So a signed unit is its twin's rules, its own
// deviations and the signatures it lacks.
constexpr bool Float_Signature_Listed(std::string_view list, std::string_view signature)
{
    for (std::size_t i = 0; i + 3 <= list.size(); i += 4)
        if (list.substr(i, 3) == signature) return true;
    return false;
}

template <std::size_t N>
constexpr std::array<TFloatMember, N> Float_Unit_Rows(std::string_view absent, std::span<const TFloatRule> rules,
                                                      std::span<const TFloatRule> deviations = {})
{
    std::array<TFloatMember, 91> all{};
    for (const std::span<const TFloatRule> list : {rules, deviations})
        for (const TFloatRule& rule : list) {
            const std::array<TFloatMember, 91> named = Float_Rows({rule});
            for (std::size_t at = 0; at < 91; ++at)
                if (!named[at].Signature.empty()) all[at] = named[at];
        }
    std::array<TFloatMember, N> rows{};
    std::size_t k = 0;
    for (std::size_t at = 0; at < 91; ++at) {
        if (Float_Signature_Listed(absent, Float_Signature_Order.substr(at * 4, 3))) continue;
        if (k == N) return {};   // more members than the unit has: every row empty, the check fails
        rows[k++] = all[at];
    }
    return rows;
}

// ---- Integer operations into a float -------------------------------------------------

// The 25 signatures of the integer operations into a float, in their order.
inline constexpr std::string_view Integer_Float_Signature_Order =
    "BBF BCF BTF BWF BDF CBF CCF CTF CWF CDF TBF TCF TTF TWF TDF WBF WCF WTF WWF WDF DBF DCF DTF DWF DDF";

// A unit's column of the member table, one entry per signature of the order
// above: the integer member's signature (its result converted), a float
// signature (the mirror twin forwarded to), "eNN" (message NN, no code) or
// "---" (no member).
template <std::size_t N>
constexpr std::array<TFloatMember, N> Integer_Float_Rows(std::string_view column)
{
    std::array<TFloatMember, N> rows{};
    std::size_t k = 0;
    for (std::size_t i = 0; i + 3 <= column.size() && i + 3 <= Integer_Float_Signature_Order.size(); i += 4) {
        const std::string_view entry = column.substr(i, 3), signature = Integer_Float_Signature_Order.substr(i, 3);
        if (entry == "---") continue;
        if (k == N) return {};
        if (entry[0] == 'e')
            rows[k++] = TFloatMember{signature, fsError, fzNone, {},
                                     static_cast<uint8_t>((entry[1] - '0') * 10 + (entry[2] - '0'))};
        else
            rows[k++] = TFloatMember{signature, entry[2] == 'F' ? fsForward : fsInteger, fzNone, entry};
    }
    return rows;
}
