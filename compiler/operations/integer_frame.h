// The frame that every unsigned integer generator unit (addition, subtraction,
// multiplication, division, modulus and their high and middle products) is
// written on. A unit is one table of members, one row per operand signature
// ("BCW": byte left, constant right, word destination):
//
//   constexpr TIntegerMember Members[] = {
//       {"BBA", Form_Byte_Sum},                   // writes its own code
//       {"CBA", {}, "BCA", fwSwap},               // the operands exchanged
//       {"WWB", {}, "BBB"},                       // taken as narrower kinds
//       {"BBB", {}, "BBA", fwStore},              // computed into W0, then stored
//   };
//   DEFINE_INTEGER_UNIT(Integer_addition, Members, isFull125)
//
// A form is a function of the row and the operands; it reads the operand
// kinds from the row's signature, so one form serves every member whose code
// differs only by how an operand is loaded or how the result is stored. The
// loaders and stores below bring an operand of any kind into a working
// register and a result in a register into a destination of any kind, with
// the typed moves of the instruction writer.
//
// DEFINE_INTEGER_UNIT checks the table when the compiler is built (each
// signature of the set once, every forward to a member of fitting kinds, no
// loop of forwards), names every member after the unit and its signature
// (Integer_addition_BCW) for the generator registry, and defines the unit's
// entry Integer_addition(signature, operands), Integer_addition_Unit and
// Integer_addition_Family (to be listed in generator_families.cpp).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "compiler/emit/memory_writers.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/symbols/operands.h"

// ---- Operands ----------------------------------------------------------------

struct TIntegerOperands {
    std::string Left;
    uint8_t LeftBit = 0;
    std::string Right;
    uint8_t RightBit = 0;
    std::string Destination;       // unused for an accumulator destination
    uint8_t DestinationBit = 0;
};

// ---- Members and units -------------------------------------------------------

struct TIntegerMember;
using TIntegerForm = void (*)(const TIntegerMember& member, const TIntegerOperands& operands);

enum TForwardKind : uint8_t {
    fwKeep,    // the target member with the same texts (kinds taken as narrower)
    fwSwap,    // the target member with left and right exchanged
    fwStore,   // the target member into the accumulator (kinds taken as narrower), then WREG0 stored by
               // this row's destination kind
    fwTwin,    // the member of the target signature (kinds taken as narrower) in the unit's twin, the
               // unsigned unit of the same operator, with the same texts
};

struct TIntegerMember {
    std::string_view Signature;        // left, right and destination kind letters
    TIntegerForm Form = nullptr;       // the member's own code; none for a forward
    std::string_view Target{};         // a forward: the signature that writes the code
    TForwardKind Forward = fwKeep;
    uint8_t Variant = 0;               // what a form shared by several units takes from the row (its operator)
    TIntegerForm Signed = nullptr;     // taken in place of the row when an operand narrower than the
                                       // destination is a variable declared signed
};

enum TIntegerSet : uint8_t {
    isFull125,    // left and right B C T W D, destination A B T W D
    isNarrow64,   // without D
};

// A unit's entry: the member of a signature with the operands; false for a
// signature the unit does not have.
using TIntegerEntry = bool (*)(std::string_view signature, const TIntegerOperands& operands);

struct TIntegerUnit {
    std::string_view Name;                      // "Integer_addition"
    std::span<const TIntegerMember> Members;
    TIntegerSet Set = isFull125;
    TIntegerEntry Twin = nullptr;               // the unsigned unit that fwTwin rows hand their work to
    std::string_view TwinName{};                // its name, for the check (the address of a function
                                                // defined elsewhere is no constant in sanitizer builds)
    bool UnsignedLeftToTwin = false;            // a left operand that holds an unsigned value takes the
                                                // twin's member (a signed shift of it is the unsigned one)
};

// ---- Signatures --------------------------------------------------------------

using TSignatureText = std::array<char, 3>;

// The member sets in their listing order: 64 signatures without D (left
// slowest, destination fastest; operands B C T W, destinations A B T W),
// then the 61 that hold a D.
const std::array<TSignatureText, 125>& Integer_Signatures_125();

constexpr int Operand_Letter_Rank(char letter)
{
    switch (letter) {
    case 'B': return 0;
    case 'C': return 1;
    case 'T': return 2;
    case 'W': return 3;
    case 'D': return 4;
    default: return -1;
    }
}
constexpr int Destination_Letter_Rank(char letter)
{
    switch (letter) {
    case 'A': return 0;
    case 'B': return 1;
    case 'T': return 2;
    case 'W': return 3;
    case 'D': return 4;
    default: return -1;
    }
}

// 0 to 124 for a signature of the 125-member set, -1 for anything else.
constexpr int Integer_Signature_Slot(std::string_view signature)
{
    if (signature.size() != 3) return -1;
    const int left = Operand_Letter_Rank(signature[0]);
    const int right = Operand_Letter_Rank(signature[1]);
    const int destination = Destination_Letter_Rank(signature[2]);
    if (left < 0 || right < 0 || destination < 0) return -1;
    return (left * 5 + right) * 5 + destination;
}

constexpr bool Is_Set_Signature(std::string_view signature, TIntegerSet set)
{
    if (Integer_Signature_Slot(signature) < 0) return false;
    return set == isFull125 || signature.find('D') == std::string_view::npos;
}

// A kind that reads the low part of `from`: the same letter, or a word or
// byte in place of a wider integer.
constexpr bool Is_Narrowing_Of(char to, char from)
{
    if (to == from) return true;
    if (from == 'D') return to == 'W' || to == 'B';
    if (from == 'W') return to == 'B';
    return false;
}

constexpr const TIntegerMember* Find_Integer_Row(std::span<const TIntegerMember> members, std::string_view signature)
{
    for (const TIntegerMember& member : members)
        if (member.Signature == signature) return &member;
    return nullptr;
}

// -1 when the unit is sound: every signature of its set has exactly one row
// and no row lies outside the set; a row either writes its own code (it
// names no target) or forwards to a row of the unit whose kinds fit the
// forward (exchanged operands, narrower kinds of the same destination, or
// the accumulator twin of a store); and no chain of forwards comes back to a
// row it passed. Otherwise the index of the first bad row (1000 + slot for a
// missing signature). Rows are told apart by their target, not by their
// form: the address of a form defined in another source file is no
// constant expression in sanitizer builds.
constexpr int First_Bad_Integer_Row(const TIntegerUnit& unit)
{
    const std::span<const TIntegerMember> members = unit.Members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const TIntegerMember& row = members[i];
        if (!Is_Set_Signature(row.Signature, unit.Set)) return static_cast<int>(i);
        for (std::size_t j = 0; j < i; ++j)
            if (members[j].Signature == row.Signature) return static_cast<int>(i);
        if (row.Target.empty()) continue;
        const std::string_view s = row.Signature, t = row.Target;
        if (row.Forward == fwTwin) {
            // The twin is a unit of the 125-member set: every signature is there.
            const bool fits = !unit.TwinName.empty() && Integer_Signature_Slot(t) >= 0 && Is_Narrowing_Of(t[0], s[0]) &&
                              Is_Narrowing_Of(t[1], s[1]) && t[2] == s[2];
            if (!fits) return static_cast<int>(i);
            continue;
        }
        const TIntegerMember* target = Find_Integer_Row(members, row.Target);
        if (target == nullptr) return static_cast<int>(i);
        bool fits = false;
        switch (row.Forward) {
        case fwKeep: fits = Is_Narrowing_Of(t[0], s[0]) && Is_Narrowing_Of(t[1], s[1]) && t[2] == s[2] && t != s; break;
        case fwSwap: fits = Is_Narrowing_Of(t[0], s[1]) && Is_Narrowing_Of(t[1], s[0]) && t[2] == s[2]; break;
        case fwStore:
            fits = Is_Narrowing_Of(t[0], s[0]) && Is_Narrowing_Of(t[1], s[1]) && t[2] == 'A' && s[2] != 'A';
            break;
        case fwTwin: break;
        }
        if (!fits) return static_cast<int>(i);
        // Follow the chain; it must reach a form within as many steps as there are rows.
        const TIntegerMember* step = target;
        for (std::size_t hops = 0; !step->Target.empty() && step->Forward != fwTwin; ++hops) {
            step = Find_Integer_Row(members, step->Target);
            if (step == nullptr || hops > members.size()) return static_cast<int>(i);
        }
    }
    // Each signature of the set once: with no duplicates and none outside the
    // set, the count tells that none is missing.
    const std::size_t expected = unit.Set == isFull125 ? 125 : 64;
    if (members.size() != expected) {
        for (int slot = 0; slot < 125; ++slot) {
            const char letters[] = {"BCTWD"[slot / 25], "BCTWD"[slot / 5 % 5], "ABTWD"[slot % 5]};
            const std::string_view signature(letters, 3);
            if (Is_Set_Signature(signature, unit.Set) && Find_Integer_Row(members, signature) == nullptr)
                return 1000 + slot;
        }
        return 2000;
    }
    return -1;
}

constexpr bool Integer_Unit_Is_Sound(const TIntegerUnit& unit) { return First_Bad_Integer_Row(unit) == -1; }

// ---- Tables from rules -----------------------------------------------------------

// The 125 signatures in their listing order, three letters each.
inline constexpr std::string_view Integer_Signature_Order =
    "BBABBBBBTBBWBCABCBBCTBCWBTABTBBTTBTWBWABWBBWTBWWCBACBBCBTCBWCCACCBCCTCCWCTACTBCTTCTWCWACWBCWTCWW"
    "TBATBBTBTTBWTCATCBTCTTCWTTATTBTTTTTWTWATWBTWTTWWWBAWBBWBTWBWWCAWCBWCTWCWWTAWTBWTTWTWWWAWWBWWTWWW"
    "BDACDAWDADBADCADWADDABBDBCDBTDBWDBDBBDTBDWBDDCBDCCDCTDCWDCDBCDTCDWCDDTBDTCDTTDTWDWBDWCDWTDWWDWDB"
    "WDTWDWWDDDBBDBTDBWDBDTDATDBTDTTDWTDDDTADTBDTTDTWDTDDCBDCTDCWDCDDWBDWTDWWDWDDDBDDTDDWDDD";

// Rows given by rules: each rule names signatures (blank-separated) and
// either a form or, for each signature in turn, the signature it forwards to.
struct TIntegerRule {
    std::string_view Signatures;
    TIntegerForm Form = nullptr;
    std::string_view Targets{};
    TForwardKind Forward = fwKeep;
};

// The table of a unit of the 125-member set from its rules; every row takes
// `variant`. A signature that no rule names is left without a signature,
// which the unit's check reports.
constexpr std::array<TIntegerMember, 125> Integer_Rows(std::initializer_list<TIntegerRule> rules, uint8_t variant = 0)
{
    std::array<TIntegerMember, 125> rows{};
    for (const TIntegerRule& rule : rules) {
        for (std::size_t i = 0, t = 0; i + 3 <= rule.Signatures.size(); i += 4, t += 4) {
            const int slot = Integer_Signature_Slot(rule.Signatures.substr(i, 3));
            std::size_t at = 0;
            while (at < 125 && Integer_Signature_Order.substr(at * 3, 3) != rule.Signatures.substr(i, 3)) ++at;
            if (slot < 0 || at == 125) continue;
            TIntegerMember& row = rows[at];
            row.Signature = Integer_Signature_Order.substr(at * 3, 3);
            row.Form = rule.Form;
            row.Target = rule.Targets.empty() ? std::string_view{} : rule.Targets.substr(t, 3);
            row.Forward = rule.Forward;
            row.Variant = variant;
        }
    }
    return rows;
}

// ---- Running a member ----------------------------------------------------------

// A byte or word operand kind narrower than an integer destination kind (a
// byte into a word or dword, a word into a dword).
constexpr bool Is_Narrower_Operand(char operand, char destination)
{
    const auto width = [](char kind) { return kind == 'B' ? 1 : kind == 'W' ? 2 : kind == 'D' ? 4 : 0; };
    return width(operand) > 0 && width(operand) < width(destination);
}

// Runs the unit's member for the signature with the operands, through its
// forwards; false (nothing written) for a signature the unit does not have.
// A row with a Signed form takes it when a narrower operand is declared signed.
bool Run_Integer_Member(const TIntegerUnit& unit, std::string_view signature, const TIntegerOperands& operands);

// The operands of a registry call.
TIntegerOperands Integer_Operands_Of(const TGeneratorOperands& operands);

// ---- Registry rows -------------------------------------------------------------

// The member names of a unit, "Integer_addition_BBA", held for the life of
// the program.
template <std::size_t N>
struct TIntegerMemberNames {
    std::array<std::array<char, 48>, N> Text{};
    std::array<std::size_t, N> Length{};
};

template <std::size_t N>
constexpr TIntegerMemberNames<N> Integer_Member_Names(const TIntegerUnit& unit)
{
    TIntegerMemberNames<N> names;
    for (std::size_t i = 0; i < N && i < unit.Members.size(); ++i) {
        std::size_t k = 0;
        for (char c : unit.Name) names.Text[i][k++] = c;
        names.Text[i][k++] = '_';
        for (char c : unit.Members[i].Signature) names.Text[i][k++] = c;
        names.Length[i] = k;
    }
    return names;
}

// The registry rows of a unit: each member under its name, all calling `call`
// (which runs the signature at the end of the name), shaped by its letters.
template <std::size_t N>
constexpr std::array<TGeneratorMember, N> Integer_Generator_Rows(const TIntegerUnit& unit,
                                                                  const TIntegerMemberNames<N>& names,
                                                                  TGeneratorCall call)
{
    std::array<TGeneratorMember, N> rows{};
    for (std::size_t i = 0; i < N && i < unit.Members.size(); ++i) {
        rows[i].Name = std::string_view(names.Text[i].data(), names.Length[i]);
        rows[i].Call = call;
        rows[i].Shape = Signature_Shape(unit.Members[i].Signature);
    }
    return rows;
}

// The unit's definitions (see the top of this file); used once, at namespace
// scope, after the member table.
#define DEFINE_INTEGER_UNIT(Unit, MemberTable, MemberSet)                                                    \
    DEFINE_UNIT_WITH_TWIN_ENTRY(Unit, MemberTable, MemberSet, nullptr, "", false)

// The same for a signed unit whose fwTwin rows hand their work to the
// unsigned unit `TwinEntry` (Integer_addition).
#define DEFINE_INTEGER_UNIT_WITH_TWIN(Unit, MemberTable, MemberSet, Twin)                                   \
    DEFINE_UNIT_WITH_TWIN_ENTRY(Unit, MemberTable, MemberSet, &Twin, #Twin, false)
// The same for a signed unit that hands an operation whose left operand
// holds an unsigned value to the unsigned unit `Twin` (the shifts).
#define DEFINE_INTEGER_UNIT_WITH_UNSIGNED_LEFT_TWIN(Unit, MemberTable, MemberSet, Twin)                     \
    DEFINE_UNIT_WITH_TWIN_ENTRY(Unit, MemberTable, MemberSet, &Twin, #Twin, true)
#define DEFINE_UNIT_WITH_TWIN_ENTRY(Unit, MemberTable, MemberSet, TwinEntry, TwinText, UnsignedLeft)        \
    namespace Unit##_definition {                                                                          \
    constexpr TIntegerUnit Table{#Unit, MemberTable, MemberSet, TwinEntry, TwinText, UnsignedLeft};        \
    static_assert(First_Bad_Integer_Row(Table) == -1, #Unit ": a signature is missing, doubled or misforwarded"); \
    constexpr auto Names = Integer_Member_Names<std::size(MemberTable)>(Table);                              \
    inline void Call(std::string_view name, const TGeneratorOperands& operands)                              \
    {                                                                                                      \
        Run_Integer_Member(Table, name.substr(name.size() - 3), Integer_Operands_Of(operands));             \
    }                                                                                                      \
    constexpr auto Rows = Integer_Generator_Rows(Table, Names, &Call);                                      \
    static_assert(Generator_Family_Is_Sound(TGeneratorFamily{#Unit, Rows}));                                \
    }                                                                                                      \
    const TIntegerUnit& Unit##_Unit = Unit##_definition::Table;                                             \
    const TGeneratorFamily Unit##_Family{#Unit, Unit##_definition::Rows};                                   \
    bool Unit(std::string_view signature, const TIntegerOperands& operands)                                 \
    {                                                                                                      \
        return Run_Integer_Member(Unit##_definition::Table, signature, operands);                          \
    }

// ---- Shared pieces of the forms ------------------------------------------------

// A three-operand writer (Emit_Add3, Emit_Sub3 ...).
using TThreeOperandWriter = void (*)(TOperandSize size, const std::string& left, const std::string& right,
                                     const std::string& destination);

// The kind letters of a member's signature.
constexpr char Left_Kind_Of(const TIntegerMember& row) { return row.Signature[0]; }
constexpr char Right_Kind_Of(const TIntegerMember& row) { return row.Signature[1]; }
constexpr char Destination_Kind_Of(const TIntegerMember& row) { return row.Signature[2]; }

// A constant operand's text as the members read it: blanks skipped, an
// optional sign, decimal digits up to the first other character, modulo 2^32;
// a float constant's number with an exponent whole (Decimal_Text_To_Value).
uint32_t Integer_Constant(const std::string& text);
// Its low byte and its low word.
uint32_t Low_Byte(const std::string& constant);
uint32_t Low_Word(const std::string& constant);
// The decimal text of a number.
std::string Decimal(uint32_t value);

// An address of 30 or less: a working register (either byte).
bool Is_Register(const std::string& text);
// An even address of 30 or less: a whole working register.
bool Is_Even_Register(const std::string& text);
// An indirect form ("[W1]", address -1).
bool Is_Indirect(const std::string& text);
// A register pair: an even register whose next register exists.
bool Is_Register_Pair(const std::string& text);
// A word destination that a "Mul.UU" may write directly. The multiply also
// writes the register after it with the high word of the product, so only
// W0 and W2 qualify, whose next registers are scratch anyway: any other
// register's neighbour may hold a value of the program.
bool Is_Word_Product_Register(const std::string& text);
// The register name "W" + (address / 2) of a working register operand.
std::string Register_W(const std::string& text);
// "W" + (address / 2 + 1): the register after it (the high word of a pair).
std::string Register_W_Next(const std::string& text);
// One operand: the same data address; two indirect forms only when their
// texts are the same.
bool Same_Operand_As(const std::string& a, const std::string& b);

// Bring an operand of the given kind letter into a register ("WREG0" ...):
// zero-extended (sign-extended for a variable declared signed) by the typed
// moves; a constant by the constant loads; a dword into a word by its low word.
void Load_Word_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg);
void Load_Dword_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg);
// The same with a byte or word widened by the signed units' rule below.
void Load_Signed_Dword_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg);
// True when an operand of a signed operation holds a value that is never
// negative: a variable or element declared unsigned, or a temporary holding
// one (Is_Declared_Unsigned_Var), a constant whose number is not negative,
// a bit. A working register, a pointer and the expression's own
// temporaries hold a signed value.
bool Holds_Unsigned_Value(char kind, const std::string& text);
// A byte or word widened by a signed unit: an operand that holds an unsigned
// value by zeros (an unsigned Byte in a signed expression keeps its 200),
// anything else (a signed variable, a working register, a pointer, a
// temporary of the expression) by its sign.
void Widen_Byte_To_Word(const std::string& text, const std::string& destination);
void Widen_Byte_To_Dword(const std::string& text, const std::string& destination);
void Widen_Word_To_Dword(const std::string& text, const std::string& destination);
// A word result of two registers ("W1", "W0") by a three-operand writer:
// straight into a register destination, else into the first register and
// stored from there.
void Word_Result_Into(TThreeOperandWriter writer, const std::string& a, const std::string& b,
                      const std::string& destination);

// A byte, bit or word copied into a dword destination: a pointer destination
// takes the pair from W0:W1 (the bit and word moves would write both halves
// at the pointer). Copy into Dword_Copy_Target(d), then Finish_Dword_Copy(d).
std::string Dword_Copy_Target(const std::string& destination);
void Finish_Dword_Copy(const std::string& destination);

// Stores of a result by the destination's kind letter.
// The byte in WREG0: A nothing, B a byte store, T its bit 0, W and D widened.
void Store_Byte_Result(char kind, const std::string& destination, uint8_t bit);
// The word in a register: A its low byte into WREG0, B its low byte, T its
// bit 0, W a word store, D widened.
void Store_Word_Result(char kind, const std::string& reg, const std::string& destination, uint8_t bit);
// The dword in a register pair: by its low byte, bit, word or the whole.
void Store_Dword_Result(char kind, const std::string& reg, const std::string& destination, uint8_t bit);

// A bit that a sequence tests while W0 holds a live value: the test of a
// far or indirect bit would load W0, so such a bit (and a bit of W0 itself)
// is first copied into the scratch register "W<scratch>" and tested there;
// any other bit is tested where it is. Call it before W0 is loaded.
struct TTestedBit {
    std::string Text;
    uint8_t Bit = 0;
};
TTestedBit Keep_Bit_Off_W0(const std::string& text, uint8_t bit, uint32_t scratch);
// The scratch register of Keep_Bit_Off_W0 for the forms whose far writers
// take no address in it: W3.
constexpr uint32_t BitScratch = 3;
// True for an operand beyond the near data space, whose bit writers take two
// lines (so no skip may stand before them).
bool Is_Far_Operand(const std::string& text);

// The one-operand step that adds a constant 1, 2, 254 or 255 to a byte:
// into the operand itself, or into WREG ("Inc.b L,WREG"). False (nothing
// written) for any other constant.
bool Step_Byte(uint32_t n, const std::string& operand, bool inPlace);

// A dword and a constant: the writer of the low words ("Add", "Sub") and the
// writer of the high words with the carry or borrow ("Addc", "Subb").
struct TDwordLiteralStep {
    TThreeOperandWriter Low;
    TThreeOperandWriter High;
};
// The dword x and a constant n of 0 to 31 into d: for 0 a copy (nothing in
// place); otherwise "#n" on the low word and "#0" with the carry or borrow on
// the high word, read from and written to a register pair where x or d is
// one, through W0:W1 where not.
void Step_Dword_By_Literal(const TDwordLiteralStep& step, const std::string& x, uint32_t n, const std::string& d);

// Compile-time folding of two constants (the CC? members): the value written
// as signed decimal and loaded with the destination kind's constant load.
void Load_Folded_Constant(char kind, uint32_t value, const std::string& destination, uint8_t bit);
// The quotient (or remainder) of two constants by their numbers
// (constant_numbers.h: -6 / 3 is -2, as a signed operand of -6 gives, and
// 4294967290 / 3 is 1431655763, as an unsigned one gives), a divisor of 0
// taken as 1, loaded into the row's destination. The unsigned and the
// signed units fold alike: a constant has one value whatever operand
// stands beside it in the expression.
void Load_Folded_Division(const TIntegerMember& row, const TIntegerOperands& o, bool remainder);
// A constant shifted by a constant count (Number_Shift: a count at or
// beyond 32 leaves nothing, a negative value fills with its sign to the
// right), loaded; the direction is the caller's.
void Load_Folded_Shift(const TIntegerMember& row, const TIntegerOperands& o, bool left);

// A member that writes no code and reports, in pass 3, the message whose
// number its row's Variant holds ("Unsupported Shift Left operation" ...).
void Form_Unsupported(const TIntegerMember& member, const TIntegerOperands& operands);
