/*
 * Runs the member of an integer unit that belongs to a signature, and supplies the operand loads,
 * result stores and constant folding the forms are made of. Run_Integer_Member finds the row
 * through an index kept per unit, then tries the unit's twin, the row's signed form, its plain
 * form and its forward, in that order. A forward runs another signature, perhaps with operands
 * exchanged or a store added. Most forms then load operands into working registers, emit their
 * code and finish with a store chosen by the destination's kind letter. The index map is the state
 * that lasts between calls.
 */
#include "compiler/operations/integer_frame.h"

#include <unordered_map>
#include <utility>

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"

// ---- Signatures ----------------------------------------------------------------

const std::array<TSignatureText, 125>& Integer_Signatures_125()
{
    // The set is built once, on the first call. Four left kinds, four right kinds and four
    // destinations give 64 signatures without a D, and the list adds 61 more, which fills the 125
    // places exactly. A change to either part must keep that sum, since n is not checked against
    // the array's size.
    static const std::array<TSignatureText, 125> set = [] {
        std::array<TSignatureText, 125> s{};
        std::size_t n = 0;
        for (char left : std::string_view("BCTW"))
            for (char right : std::string_view("BCTW"))
                for (char destination : std::string_view("ABTW")) s[n++] = {left, right, destination};
        constexpr std::string_view withD[] = {
            "BDA", "CDA", "WDA", "DBA", "DCA", "DWA", "DDA", "BBD", "BCD", "BTD", "BWD", "BDB", "BDT", "BDW",
            "BDD", "CBD", "CCD", "CTD", "CWD", "CDB", "CDT", "CDW", "CDD", "TBD", "TCD", "TTD", "TWD", "WBD",
            "WCD", "WTD", "WWD", "WDB", "WDT", "WDW", "WDD", "DBB", "DBT", "DBW", "DBD", "TDA", "TDB", "TDT",
            "TDW", "TDD", "DTA", "DTB", "DTT", "DTW", "DTD", "DCB", "DCT", "DCW", "DCD", "DWB", "DWT", "DWW",
            "DWD", "DDB", "DDT", "DDW", "DDD"};
        for (std::string_view signature : withD) s[n++] = {signature[0], signature[1], signature[2]};
        return s;
    }();
    return set;
}

// ---- Running a member ----------------------------------------------------------

namespace {

using TSlotIndex = std::array<int16_t, 125>;

// The row of each signature slot of a unit, built on the unit's first use.
const TSlotIndex& Slots_Of(const TIntegerUnit& unit)
{
    // Units are told apart by address, so a unit must stay where it is while the program runs.
    // References into an unordered_map remain valid when it grows, which is why the index can be
    // returned by reference.
    static std::unordered_map<const TIntegerUnit*, TSlotIndex> indexes;
    auto found = indexes.find(&unit);
    if (found != indexes.end()) return found->second;
    TSlotIndex slots;
    // -1 marks a signature for which the unit has no row.
    slots.fill(-1);
    for (std::size_t i = 0; i < unit.Members.size(); ++i) {
        const int slot = Integer_Signature_Slot(unit.Members[i].Signature);
        // A signature outside the set is passed over, and a repeated one keeps its last row.
        if (slot >= 0) slots[static_cast<std::size_t>(slot)] = static_cast<int16_t>(i);
    }
    return indexes.emplace(&unit, slots).first->second;
}

// Returns null both for an unknown signature and for a known one without a row; Run_Integer_Member
// turns either into false.
const TIntegerMember* Row_Of(const TIntegerUnit& unit, std::string_view signature)
{
    const int slot = Integer_Signature_Slot(signature);
    if (slot < 0) return nullptr;
    const int16_t row = Slots_Of(unit)[static_cast<std::size_t>(slot)];
    return row < 0 ? nullptr : &unit.Members[static_cast<std::size_t>(row)];
}

// Each operand is compared with the destination, not with the other operand, and one signed
// narrower operand is enough. The answer selects the row's signed form.
bool Narrower_Operand_Is_Signed(std::string_view signature, const TIntegerOperands& o)
{
    const auto narrower = [&](char kind, const std::string& text) {
        return Is_Narrower_Operand(kind, signature[2]) && Is_Signed_Var(text);
    };
    return narrower(signature[0], o.Left) || narrower(signature[1], o.Right);
}

} // namespace

bool Run_Integer_Member(const TIntegerUnit& unit, std::string_view signature, const TIntegerOperands& operands)
{
    const TIntegerMember* row = Row_Of(unit, signature);
    if (row == nullptr) return false;
    // This test comes before the row's own forms, so an unsigned left operand leaves the unit
    // altogether. A bit is excluded here, although it would count as an unsigned value.
    if (unit.UnsignedLeftToTwin && unit.Twin != nullptr && signature[0] != 'T' &&
        Holds_Unsigned_Value(signature[0], operands.Left))
        return unit.Twin(signature, operands);
    // The signed form has precedence over the plain one; a row without it uses its plain form for
    // signed operands too.
    if (row->Signed != nullptr && Narrower_Operand_Is_Signed(signature, operands)) {
        row->Signed(*row, operands);
        return true;
    }
    if (row->Form != nullptr) {
        row->Form(*row, operands);
        return true;
    }
    switch (row->Forward) {
    case fwKeep:
        // The target goes through all the tests again under its own signature. A chain of targets
        // has to end in a row with a form, because a row leading back to itself would recurse
        // without end.
        return Run_Integer_Member(unit, row->Target, operands);
    case fwSwap: {
        // The exchange is made on a copy. Bit numbers move with their texts, or a bit operand
        // would be paired with the wrong bit.
        TIntegerOperands swapped = operands;
        std::swap(swapped.Left, swapped.Right);
        std::swap(swapped.LeftBit, swapped.RightBit);
        return Run_Integer_Member(unit, row->Target, swapped);
    }
    case fwStore:
        // The target member must leave its byte in W0. The store then uses this row's destination
        // letter, not the target's, and is left out when the target could not be run.
        if (!Run_Integer_Member(unit, row->Target, operands)) return false;
        Store_Byte_Result(row->Signature[2], operands.Destination, operands.DestinationBit);
        return true;
    case fwTwin:
        return unit.Twin != nullptr && unit.Twin(row->Target, operands);
    }
    return false;
}

// Texts and bit numbers share one index: 0 is the left operand, 1 the right and 2 the destination.
TIntegerOperands Integer_Operands_Of(const TGeneratorOperands& operands)
{
    TIntegerOperands ops;
    ops.Left = operands.Texts[0];
    ops.LeftBit = static_cast<uint8_t>(operands.Bits[0]);
    ops.Right = operands.Texts[1];
    ops.RightBit = static_cast<uint8_t>(operands.Bits[1]);
    ops.Destination = operands.Texts[2];
    ops.DestinationBit = static_cast<uint8_t>(operands.Bits[2]);
    return ops;
}

// ---- Shared pieces of the forms ------------------------------------------------

uint32_t Integer_Constant(const std::string& text) { return Decimal_Text_To_Value(text); }

// 300 gives 44, the value modulo 256.
uint32_t Low_Byte(const std::string& constant) { return Integer_Constant(constant) & 0xFFu; }
uint32_t Low_Word(const std::string& constant) { return Integer_Constant(constant) & 0xFFFFu; }

std::string Decimal(uint32_t value) { return std::to_string(value); }


bool Is_Register(const std::string& text) { return Address_Of(text) <= 30u; }

// Working registers lie at addresses 0 to 30, two bytes each. An odd address is the upper half of
// one and cannot be named as a word.
bool Is_Even_Register(const std::string& text)
{
    const uint32_t address = Address_Of(text);
    return address <= 30u && (address & 1u) == 0;
}

// The limit is 28 and not 30 because the next register must exist as well: 28 is W14 followed by
// W15.
bool Is_Register_Pair(const std::string& text)
{
    const uint32_t address = Address_Of(text);
    return address <= 28u && (address & 1u) == 0;
}

bool Is_Word_Product_Register(const std::string& text)
{
    const uint32_t address = Address_Of(text);
    return address == 0u || address == 4u;
}

bool Is_Indirect(const std::string& text) { return Address_Of(text) == IndirectAddress; }

// Half the address is the register's number, so 6 becomes W3. The caller checks that the text is a
// register.
std::string Register_W(const std::string& text) { return W_Name(Address_Of(text) / 2u); }

std::string Register_W_Next(const std::string& text) { return W_Name(Address_Of(text) / 2u + 1u); }

bool Same_Operand_As(const std::string& a, const std::string& b)
{
    const uint32_t address = Address_Of(a);
    if (address != Address_Of(b)) return false;
    // 0xFFFFFFFF stands for a text without a numeric address. Two such texts would compare equal
    // by address, so here the texts themselves decide.
    return address != 0xFFFFFFFFu || a == b;
}

void Load_Word_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B': Move_Byte_To_Word(text, reg); break;
    case 'T': Move_Bit_To_Word(text, bit, reg); break;
    // The constant is cut to 16 bits, so 65540 loads as 4. A form for which that changes the
    // result has to deal with large constants itself.
    case 'C': Load_Word_Constant(Decimal(Integer_Constant(text) & 0xFFFFu), reg); break;
    default: Move_Word_To_Word(text, reg); break;   // W, and a dword by its low word
    }
}

// Fills the register and the one after it. Narrower operands are widened without regard to sign;
// Load_Signed_Dword_Operand is the counterpart that respects it.
void Load_Dword_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B': Move_Byte_To_Dword(text, reg); break;
    case 'T': Move_Bit_To_Dword(text, bit, reg); break;
    case 'W': Move_Word_To_Dword(text, reg); break;
    case 'C': Load_Dword_Constant(Decimal(Integer_Constant(text)), reg); break;
    default: Move_Dword_To_Dword(text, reg); break;
    }
}

void Load_Signed_Dword_Operand(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    // Only a byte or a word needs a choice of widening. Bits, constants and dwords take the same
    // path as in the unsigned load.
    switch (kind) {
    case 'B': Widen_Byte_To_Dword(text, reg); break;
    case 'W': Widen_Word_To_Dword(text, reg); break;
    default: Load_Dword_Operand(kind, text, bit, reg); break;
    }
}

// For a variable the declaration decides, for a constant its numeric value, so 5 counts as
// unsigned and -5 does not.
bool Holds_Unsigned_Value(char kind, const std::string& text)
{
    switch (kind) {
    case 'B': case 'W': case 'D': return Is_Declared_Unsigned_Var(text);
    case 'C': return Constant_Number(text) >= 0;
    default: return true;   // a bit: 0 or 1
    }
}

// The declaration picks the move: a byte holding 255 arrives as 255 when declared unsigned and as
// -1 otherwise.
void Widen_Byte_To_Word(const std::string& text, const std::string& destination)
{
    (Is_Declared_Unsigned_Var(text) ? Move_Byte_To_Word : Move_Signed_Byte_To_Word)(text, destination);
}

void Widen_Byte_To_Dword(const std::string& text, const std::string& destination)
{
    (Is_Declared_Unsigned_Var(text) ? Move_Byte_To_Dword : Move_Signed_Byte_To_Dword)(text, destination);
}

void Widen_Word_To_Dword(const std::string& text, const std::string& destination)
{
    (Is_Declared_Unsigned_Var(text) ? Move_Word_To_Dword : Move_Signed_Word_To_Dword)(text, destination);
}

// Used together with Finish_Dword_Copy: the form builds its result at the returned place, and the
// second call moves it on from W0 and W1 if the destination is indirect. With just the first call
// an indirect destination would never be written.
std::string Dword_Copy_Target(const std::string& destination)
{
    return Is_Indirect(destination) ? "WREG0" : destination;
}

void Finish_Dword_Copy(const std::string& destination)
{
    if (Is_Indirect(destination)) Move_Dword_To_Dword("WREG0", destination);
}

// The operand a must be a register written as W and its number, because the text after the W is
// reused: W0 becomes WREG0. Without a register destination the result replaces a before it is
// moved, so a must not be needed afterwards.
void Word_Result_Into(TThreeOperandWriter writer, const std::string& a, const std::string& b,
                      const std::string& destination)
{
    if (Is_Even_Register(destination)) {
        writer(osWord, a, b, Register_W(destination));
        return;
    }
    writer(osWord, a, b, a);
    Move_Word_To_Word("WREG" + a.substr(1), destination);
}

// Expects the result in the low byte of W0. Word and dword destinations are widened from that
// byte, so whatever the upper half of W0 holds does not matter.
void Store_Byte_Result(char kind, const std::string& destination, uint8_t bit)
{
    switch (kind) {
    case 'B': Move_Byte_To_Byte("WREG0", destination); break;
    case 'T': Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    case 'W': Move_Byte_To_Word("WREG0", destination); break;
    case 'D': Move_Byte_To_Dword("WREG0", destination); break;
    default: break;   // A: the result stays in WREG0
    }
}

void Store_Word_Result(char kind, const std::string& reg, const std::string& destination, uint8_t bit)
{
    switch (kind) {
    // Kind A means the low byte of W0, so a result that was made in another register is brought
    // there.
    case 'A': Move_Byte_To_Byte(reg, "WREG0"); break;
    case 'B': Move_Byte_To_Byte(reg, destination); break;
    case 'T': Move_Byte_Bit0_To_Bit(reg, destination, bit); break;
    case 'D': Move_Word_To_Dword(reg, destination); break;
    default: Move_Word_To_Word(reg, destination); break;
    }
}

void Store_Dword_Result(char kind, const std::string& reg, const std::string& destination, uint8_t bit)
{
    switch (kind) {
    case 'D': Move_Dword_To_Dword(reg, destination); break;
    default: Store_Word_Result(kind, reg, destination, bit); break;
    }
}

// Lets a form use W0 freely while it still has to test a bit. The caller must go on with the
// returned name and bit, not with the ones it passed in, and must give a scratch register other
// than W0 that it does not need. An operand that is near and outside W0 comes back unchanged, with
// nothing emitted.
TTestedBit Keep_Bit_Off_W0(const std::string& text, uint8_t bit, uint32_t scratch)
{
    const std::string reg = W_Name(scratch);
    const uint32_t address = Address_Of(text);
    if (address <= 1u) {
        Emit_Instruction("Mov.w W0," + reg);
        // Address 1 is the upper byte of W0, so its bits lie eight places higher in the copied
        // word: bit 3 becomes bit 11.
        return {reg, static_cast<uint8_t>(address == 1u ? (bit & 7u) + 8u : bit)};
    }
    if (address == 0xFFFFFFFFu) {
        // A bit number above 7 needs the whole word copied; for the others the byte is enough.
        Emit_Instruction((bit > 7 ? "Mov.w " : "Mov.b ") + text + "," + reg);
        return {reg, bit};
    }
    if (Is_Far_Address(address)) {
        // The scratch register holds first the address and then the byte read from it. Bit 12 is
        // found in the following byte, so the address is raised by one and the bit returned is 4.
        Emit_Instruction("Mov.w #" + (bit > 7 ? text + "+1" : text) + "," + reg);
        Emit_Instruction("Mov.b [" + reg + "]," + reg);
        return {reg, static_cast<uint8_t>(bit & 7u)};
    }
    return {text, bit};
}

bool Is_Far_Operand(const std::string& text) { return Is_Far_Address(Address_Of(text)) && !Is_Indirect(text); }

// Replaces the addition of a constant to a byte by one short instruction where there is one. Bytes
// wrap at 256, so adding 255 is the same as subtracting 1: 10 + 255 is 265, which leaves 9. For
// any other n nothing is emitted and the result is false, so the caller must emit the addition.
bool Step_Byte(uint32_t n, const std::string& operand, bool inPlace)
{
    using TStep = void (*)(TOperandSize, const std::string&);
    using TStepTo = void (*)(TOperandSize, const std::string&, const std::string&);
    TStep step = nullptr;
    TStepTo stepTo = nullptr;
    switch (n) {
    case 1: step = Emit_Inc; stepTo = Emit_Inc_To; break;
    case 2: step = Emit_Inc2; stepTo = Emit_Inc2_To; break;
    case 254: step = Emit_Dec2; stepTo = Emit_Dec2_To; break;
    case 255: step = Emit_Dec; stepTo = Emit_Dec_To; break;
    default: return false;
    }
    if (inPlace)
        step(osByte, operand);
    else
        stepTo(osByte, operand, "WREG");
    return true;
}

void Step_Dword_By_Literal(const TDwordLiteralStep& step, const std::string& x, uint32_t n, const std::string& d)
{
    // Nothing changes with a literal of 0, so at most a copy remains, and not even that when
    // source and destination are the same.
    if (n == 0) {
        if (!Same_Operand_As(x, d)) Move_Dword_To_Dword(x, d);
        return;
    }
    const std::string literal = "#" + Decimal(n);
    const bool registerX = Is_Register_Pair(x), registerD = Is_Register_Pair(d);
    // The copy is made before the two steps so that no move comes between them.
    if (!registerX) Move_Dword_To_Dword(x, "WREG0");
    const std::string low = registerX ? Register_W(x) : std::string("W0");
    const std::string high = registerX ? Register_W_Next(x) : std::string("W1");
    // The low word takes the whole literal and the upper word takes 0, so n has to fit the low
    // instruction. The two steps stay together and in this order, which lets the upper one use the
    // carry the lower one leaves.
    step.Low(osWord, low, literal, registerD ? Register_W(d) : std::string("W0"));
    step.High(osWord, high, "#0", registerD ? Register_W_Next(d) : std::string("W1"));
    if (!registerD) Move_Dword_To_Dword("WREG0", d);
}

void Load_Folded_Constant(char kind, uint32_t value, const std::string& destination, uint8_t bit)
{
    // The text is signed: the pattern 0xFFFFFFFF is written as -1. Kind A goes its own way and
    // loads the low byte as a number from 0 to 255.
    const std::string text = std::to_string(static_cast<int32_t>(value));
    switch (kind) {
    case 'A': Load_Byte_Constant_To_W0(Decimal(value & 0xFFu)); break;
    case 'B': Load_Byte_Constant(text, destination); break;
    case 'T': Load_Bit_Constant(text, destination, bit); break;
    case 'W': Load_Word_Constant(text, destination); break;
    default: Load_Dword_Constant(text, destination); break;
    }
}

void Load_Folded_Division(const TIntegerMember& row, const TIntegerOperands& o, bool remainder)
{
    const int64_t dividend = Constant_Number(o.Left);
    int64_t divisor = Constant_Number(o.Right);
    // A divisor of 0 is replaced by 1, so the compiler itself does not divide by zero: 7 by 0
    // folds to the quotient 7 or the remainder 0.
    if (divisor == 0) divisor = 1;
    const int64_t result = remainder ? Number_Remainder(dividend, divisor) : Number_Quotient(dividend, divisor);
    // The 64-bit result is reduced to a 32-bit pattern, from which the load takes what the
    // destination's kind can hold.
    Load_Folded_Constant(Destination_Kind_Of(row), Number_Pattern(result), o.Destination, o.DestinationBit);
}

void Load_Folded_Shift(const TIntegerMember& row, const TIntegerOperands& o, bool left)
{
    const int64_t result = Number_Shift(Constant_Number(o.Left), Constant_Number(o.Right), left);
    Load_Folded_Constant(Destination_Kind_Of(row), Number_Pattern(result), o.Destination, o.DestinationBit);
}

// Emits no code: the row's Variant is the message reported, so a row using this form has to set
// it.
void Form_Unsupported(const TIntegerMember& member, const TIntegerOperands&) { Report_Error_Pass3(member.Variant); }
