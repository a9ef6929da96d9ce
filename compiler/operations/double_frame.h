// The frame of the double-precision generator units (double addition,
// subtraction, multiplication, division, remainder and their signed twins).
// Rows and shapes are those of the single-precision units (float_frame.h):
// a unit is one table of rows, one per operand signature, each a shape with
// its parameters, built from rules:
//
//   constexpr auto Members = Double_Rows<121>({
//       {"BXA TXA WXA ..."},                                  // right into WREG4, left into WREG0
//       {"XXB XXW ...", fsExchanged},                         // left into WREG4, right into WREG0
//       {"BCX", fsRightFirst, fzRightNeutral, frWholeText},   // a right constant 0 drops the addition
//       {"BBX ...", fsInteger, fzNone, frPrefix, "BBW ..."},  // the integer unit's member into WREG0, widened
//       {"XBA ...", fsForward, fzNone, frPrefix, "BXA ..."},  // the twin with the operands exchanged
//   });
//   DEFINE_DOUBLE_UNIT(Double_addition, Members, 121, "___adddf3", &TLibraryRequests::adddf3, ...)
//
// What differs from the singles is the table of the scheme: the double
// accumulator "WREG0" (W0..W3) and the second operand "WREG4" (W4..W7), the
// loaders that widen every kind to a double and the stores that convert a
// double into every destination kind (an unsigned and a signed column). The
// table is checked when the compiler is built: each signature once, forwards
// to a row of the mirror signature that writes code, composed rows naming a
// narrower member of the same operands.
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
#include "compiler/operations/float_frame.h"

struct TDoubleMember {
    std::string_view Signature;
    TFloatShape Shape = fsRightFirst;
    TFloatZero Zero = fzNone;
    TFloatReader Reader = frPrefix;   // the reader of the zero test
    // fsInteger: the integer unit's narrower member; fsForward: the twin.
    std::string_view Target{};
};

// The compile-time result of two constants (a divisor 0 already replaced).
using TDoubleFold = double (*)(double left, double right);

struct TDoubleUnit {
    std::string_view Name;                 // "Double_addition"
    std::span<const TDoubleMember> Members;
    std::string_view Routine;              // "___adddf3"
    uint8_t TLibraryRequests::*Request;
    TDoubleFold Fold;
    std::string_view IntegerUnit;          // "Integer_addition"
    bool Signed = false;                   // the signed column of the loaders and stores
    bool DeclaresFlags = false;            // "_FP_FLAGS" declared before the routine's call
};

// The folds of the units: a divisor 0 counts as 1; the remainder has the
// quotient cut toward zero and the sign of the dividend, as the runtime
// routine computes it.
double Double_Sum(double left, double right);
double Double_Difference(double left, double right);
double Double_Product(double left, double right);
double Double_Quotient(double left, double right);
double Double_Remainder(double left, double right);

// Runs the member of the signature; false for a signature the unit lacks.
bool Run_Double_Member(const TDoubleUnit& unit, std::string_view signature, const TGeneratorOperands& operands);

// The decimal text of a folded double: the shortest that reads back as the
// same double ("3", "0.3333333333333333", "1E-300"), "." as the point.
std::string Double_Fold_Text(double value);

// ---- The build-time check ---------------------------------------------------------

constexpr bool Is_Double_Signature(std::string_view s)
{
    return s.size() == 3 && std::string_view("BCTWDFX").find(s[0]) != std::string_view::npos &&
           std::string_view("BCTWDFX").find(s[1]) != std::string_view::npos &&
           std::string_view("ABTWDFX").find(s[2]) != std::string_view::npos && s.find('X') != std::string_view::npos;
}

constexpr const TDoubleMember* Find_Double_Row(std::span<const TDoubleMember> members, std::string_view signature)
{
    for (const TDoubleMember& member : members)
        if (member.Signature == signature) return &member;
    return nullptr;
}

// -1 when sound, else the index of the first bad row: every signature
// valid and once, `count` rows; a forward reaches a row of its mirror that
// writes code; a composed row names a signature of the same operands into
// the accumulator, a byte, word or dword; a fold only on CCX; a zero test
// on the side of a constant.
constexpr int First_Bad_Double_Row(std::span<const TDoubleMember> members, std::size_t count)
{
    for (std::size_t i = 0; i < members.size(); ++i) {
        const TDoubleMember& row = members[i];
        const std::string_view s = row.Signature, t = row.Target;
        if (!Is_Double_Signature(s)) return static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (members[j].Signature == s) return static_cast<int>(i);
        const bool leftTest = row.Zero == fzLeftNeutral || row.Zero == fzLeftClears;
        const bool rightTest = row.Zero == fzRightNeutral || row.Zero == fzRightClears;
        if ((leftTest && s[0] != 'C') || (rightTest && s[1] != 'C')) return static_cast<int>(i);
        switch (row.Shape) {
        case fsForward: {
            const TDoubleMember* twin = Find_Double_Row(members, t);
            if (twin == nullptr || twin->Shape == fsForward || t.size() != 3 || t[0] != s[1] || t[1] != s[0] ||
                t[2] != s[2])
                return static_cast<int>(i);
            break;
        }
        case fsInteger: {
            if (t.size() != 3 || t[0] != s[0] || t[1] != s[1] || s[2] != 'X' ||
                std::string_view("ABWD").find(t[2]) == std::string_view::npos ||
                std::string_view("FX").find(s[0]) != std::string_view::npos ||
                std::string_view("FX").find(s[1]) != std::string_view::npos)
                return static_cast<int>(i);
            break;
        }
        case fsFold:
            if (s != "CCX") return static_cast<int>(i);
            break;
        default:
            if (!t.empty()) return static_cast<int>(i);
        }
    }
    return members.size() == count ? -1 : static_cast<int>(members.size());
}

// ---- Tables from rules ---------------------------------------------------------------

// Every signature with a double that a unit may hold, in the listing order
// of the addition unit; the others list theirs in this order too.
inline constexpr std::string_view Double_Signature_Order =
    "BXA CXA TXA WXA DXA FXA XBA XCA XTA XWA XDA XXA BBX BCX BTX BWX BDX BFX BXB BXT BXW BXD BXF BXX "
    "CBX CCX CTX CWX CDX CFX CXB CXT CXW CXD CXF CXX WXB WXT WXW WXD WXX WXF DXB DXT DXW DXD DXF DXX DFX "
    "TBX TCX TTX TWX TDX WBX WCX WTX WWX WDX WFX DBX DCX DTX DWX DDX XBB XBT XBW XBD XBF XCB XCT XCW XCD XCF "
    "XWB XWT XWW XWD XWF XDB XDT XDW XDD XDF XBX XCX XWX XTX XDX XFX XXB XXW XXT XXD XXX XXF XFB XFW XFD XFF "
    "FXB FXW FXT FXD FXF FXX FBX FCX FWX FDX FFX TXB TXT TXW TXD TXX XTB XTT XTW XTD";
inline constexpr std::size_t Double_Signature_Count = (Double_Signature_Order.size() + 1) / 4;

// Rows by rules: each rule names signatures (blank-separated) with one shape,
// zero test and reader, and for each signature in turn its target, if any;
// a forward without targets goes to the mirror signature.
struct TDoubleRule {
    std::string_view Signatures;
    TFloatShape Shape = fsRightFirst;
    TFloatZero Zero = fzNone;
    TFloatReader Reader = frPrefix;
    std::string_view Targets{};
};

constexpr std::size_t Double_Order_Index(std::string_view signature)
{
    std::size_t at = 0;
    while (at < Double_Signature_Count && Double_Signature_Order.substr(at * 4, 3) != signature) ++at;
    return at;
}

// The table of an N-member unit: the signatures of `members`, in the
// listing order, each with the standard template unless a rule names it. A
// rule naming a signature twice or one that is no member leaves a row
// empty, which the unit's check reports.
template <std::size_t N>
constexpr std::array<TDoubleMember, N> Double_Rows(std::string_view members, std::initializer_list<TDoubleRule> rules)
{
    std::array<TDoubleMember, Double_Signature_Count> all{};
    std::array<int, Double_Signature_Count> listed{}, named{};
    bool bad = false;
    for (std::size_t i = 0; i + 3 <= members.size(); i += 4) {
        const std::size_t at = Double_Order_Index(members.substr(i, 3));
        if (at == Double_Signature_Count || listed[at]++ != 0) {
            bad = true;
            continue;
        }
        all[at] = TDoubleMember{Double_Signature_Order.substr(at * 4, 3)};
    }
    for (const TDoubleRule& rule : rules) {
        for (std::size_t i = 0; i + 3 <= rule.Signatures.size(); i += 4) {
            const std::string_view signature = rule.Signatures.substr(i, 3);
            const std::size_t at = Double_Order_Index(signature);
            if (at == Double_Signature_Count || listed[at] == 0 || named[at]++ != 0) {
                bad = true;
                continue;
            }
            std::string_view target = rule.Targets.empty() ? std::string_view{} : rule.Targets.substr(i, 3);
            if (rule.Shape == fsForward && target.empty()) {
                const char mirrored[3] = {signature[1], signature[0], signature[2]};
                const std::size_t mirror = Double_Order_Index(std::string_view(mirrored, 3));
                if (mirror < Double_Signature_Count) target = Double_Signature_Order.substr(mirror * 4, 3);
            }
            all[at] = TDoubleMember{all[at].Signature, rule.Shape, rule.Zero, rule.Reader, target};
        }
    }
    std::array<TDoubleMember, N> rows{};
    std::size_t k = 0;
    for (std::size_t at = 0; at < Double_Signature_Count; ++at)
        if (listed[at] != 0 && k < N) rows[k++] = all[at];
    if (bad && k > 0) rows[k - 1] = TDoubleMember{};
    return rows;
}

// ---- Registry rows (named as the float units name theirs) -------------------------

// Defines Unit_Double_Unit (the TDoubleUnit) and Unit_Family (for the
// registry list in generator_families.cpp) from the table; `...` are the
// TDoubleUnit fields after Members.
#define DEFINE_DOUBLE_UNIT(Unit, MemberTable, Count, ...)                                                  \
    namespace Unit##_definition {                                                                           \
    static_assert(First_Bad_Double_Row(MemberTable, Count) == -1, #Unit ": a row is doubled, missing or misforwarded"); \
    constexpr TDoubleUnit Table{#Unit, MemberTable, __VA_ARGS__};                                            \
    constexpr auto Names = Float_Member_Names<std::size(MemberTable)>(#Unit, MemberTable);                 \
    inline void Call(std::string_view name, const TGeneratorOperands& operands)                               \
    {                                                                                                       \
        Run_Double_Member(Table, name.substr(name.size() - 3), operands);                                   \
    }                                                                                                       \
    constexpr auto Rows = Float_Generator_Rows<std::size(MemberTable)>(MemberTable, Names, &Call);         \
    static_assert(Generator_Family_Is_Sound(TGeneratorFamily{#Unit, Rows}));                                 \
    }                                                                                                       \
    const TDoubleUnit& Unit##_Double_Unit = Unit##_definition::Table;                                        \
    const TGeneratorFamily Unit##_Family{#Unit, Unit##_definition::Rows};
