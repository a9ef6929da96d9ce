/*
 * Generates the code for equal and not-equal comparisons of strings from one table of rows. The
 * registry calls Call_String_Comparison with a member name; Find_Row turns it into a row, and
 * Run_Member follows the row's kind of work: a runtime routine, a swap of the operands into
 * another row, or an inline test against one character. Jump rows end in a branch to the third
 * operand, truth-value rows leave their result in W0. Besides emitting lines, a routine row sets a
 * byte in LibraryRequests and may register its right operand as a string literal.
 */
#include "compiler/compare/string_compare.h"

#include <array>
#include <cstdint>
#include <string>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/literals.h"

namespace {

// Routine loads two addresses and calls the library, Forward swaps the operands and runs the row
// named in Target, Constant writes the byte tests inline.
enum class TStringWork : uint8_t { Routine, Forward, Constant };

// The pairs served by a runtime routine.
enum class TStringPair : uint8_t { StringString, StringCode, StringLabel, LabelCode };

struct TStringComparison {
    std::string_view Name;
    TStringWork Work;
    bool Truth;          // the truth-value form
    bool Equal;          // cmpeq, else cmpne
    TStringPair Pair{};  // Routine rows
    std::string_view Target{};   // Forward rows: the mirrored member
};

constexpr TStringComparison Routine(std::string_view name, bool truth, bool equal, TStringPair pair)
{
    return {name, TStringWork::Routine, truth, equal, pair};
}
constexpr TStringComparison Forward(std::string_view name, bool truth, bool equal, std::string_view target)
{
    return {name, TStringWork::Forward, truth, equal, {}, target};
}
constexpr TStringComparison Constant(std::string_view name, bool truth, bool equal)
{
    return {name, TStringWork::Constant, truth, equal};
}

using enum TStringPair;

// Names must be unique, since Find_Row returns the first match. A Forward row keeps the Truth and
// Equal of its target: swapping the sides of = or <> does not change the outcome.
constexpr TStringComparison StringComparisons[] = {
    Routine("cmpeq_string_string", false, true, StringString),
    Routine("cmpeq_string_code", false, true, StringCode),
    Constant("cmpeq_string_num", false, true),
    Forward("cmpeq_code_string", false, true, "cmpeq_string_code"),
    Routine("cmpeq_string_label", false, true, StringLabel),
    Forward("cmpeq_label_string", false, true, "cmpeq_string_label"),
    Routine("cmpeq_label_code", false, true, LabelCode),
    Forward("cmpeq_code_label", false, true, "cmpeq_label_code"),
    Routine("cmpne_string_string", false, false, StringString),
    Routine("cmpne_string_code", false, false, StringCode),
    Constant("cmpne_string_num", false, false),
    Forward("cmpne_code_string", false, false, "cmpne_string_code"),
    Routine("cmpne_string_label", false, false, StringLabel),
    Forward("cmpne_label_string", false, false, "cmpne_string_label"),
    Routine("cmpne_label_code", false, false, LabelCode),
    Forward("cmpne_code_label", false, false, "cmpne_label_code"),
    Routine("bool_cmpeq_string_string", true, true, StringString),
    Routine("bool_cmpeq_string_code", true, true, StringCode),
    Constant("bool_cmpeq_string_num", true, true),
    Forward("bool_cmpeq_code_string", true, true, "bool_cmpeq_string_code"),
    Routine("bool_cmpeq_string_label", true, true, StringLabel),
    Forward("bool_cmpeq_label_string", true, true, "bool_cmpeq_string_label"),
    Routine("bool_cmpeq_label_code", true, true, LabelCode),
    Forward("bool_cmpeq_code_label", true, true, "bool_cmpeq_label_code"),
    Routine("bool_cmpne_string_string", true, false, StringString),
    Routine("bool_cmpne_string_code", true, false, StringCode),
    Constant("bool_cmpne_string_num", true, false),
    Forward("bool_cmpne_code_string", true, false, "bool_cmpne_string_code"),
    Routine("bool_cmpne_string_label", true, false, StringLabel),
    Forward("bool_cmpne_label_string", true, false, "bool_cmpne_string_label"),
    Routine("bool_cmpne_label_code", true, false, LabelCode),
    Forward("bool_cmpne_code_label", true, false, "bool_cmpne_label_code"),
};

// The routine of each pair: plain (Z flag), "_eq" and "_ne" (W0).
struct TPairRoutines {
    TStringPair Pair;
    const char* Routine;
    // Pointers to members: they let a constexpr row say which byte of LibraryRequests to set.
    TLibraryRequestByte Plain, Eq, Ne;
};

// StringCode and StringLabel share a routine because the right operand of both is an address in
// code memory. Each TStringPair value needs an entry here; without one, Routine_Member would load
// the registers and emit no call.
constexpr TPairRoutines PairRoutines[] = {
    {StringString, "__string_string_comparison", &TLibraryRequests::string_string_comparison,
     &TLibraryRequests::string_string_comparison_eq, &TLibraryRequests::string_string_comparison_ne},
    {StringCode, "__code_string_comparison", &TLibraryRequests::code_string_comparison,
     &TLibraryRequests::code_string_comparison_eq, &TLibraryRequests::code_string_comparison_ne},
    {StringLabel, "__code_string_comparison", &TLibraryRequests::code_string_comparison,
     &TLibraryRequests::code_string_comparison_eq, &TLibraryRequests::code_string_comparison_ne},
    {LabelCode, "__code_code_comparison", &TLibraryRequests::code_code_comparison,
     &TLibraryRequests::code_code_comparison_eq, &TLibraryRequests::code_code_comparison_ne},
};

// Null for an unknown name. Only Call_String_Comparison tests for that; the other callers
// dereference the result and rely on their row being in the table.
const TStringComparison* Find_Row(std::string_view name)
{
    for (const TStringComparison& row : StringComparisons)
        if (row.Name == name) return &row;
    return nullptr;
}

void Listing_Comment(const TStringComparison& row, const std::string& left, const std::string& right,
                     const std::string& label)
{
    if (DeclareSettings.SHOW_EXPRESSION_PARTS == 0) return;
    Emit_Raw_Line("; " + std::string(row.Name) + " " + left + "," + right + (row.Truth ? "" : "," + label));
}

// With ACCESS_UPPER_64K at 1 the address is loaded as a dword, which needs the register after the
// destination too: WREG4 with WREG5, or WREG6 with WREG7.
void Load_Code(const std::string& label, const std::string& destination)
{
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, destination);
    else
        Load_Code_Address_To_Word(label, destination);
}

// The literal on the right registered under the next label.
std::string Register_Right_Literal(const std::string& text)
{
    // Taken before the registration, so that the label returned is the one this literal gets.
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(text, static_cast<uint32_t>(text.size()));
    return label;
}

// Loads W4 and W6 as the pair's routine expects them, then requests and calls it. Where a String
// meets code memory, the String goes to W6 and the code address to W4, whereas two Strings put the
// left one in W4.
void Routine_Member(const TStringComparison& row, const std::string& left, const std::string& right,
                    const std::string& label)
{
    switch (row.Pair) {
    case StringString:
        Load_Immediate_To_Word(right, "WREG6");
        Load_Immediate_To_Word(left, "WREG4");
        break;
    case StringCode: {
        const std::string literal = Register_Right_Literal(right);
        Load_Immediate_To_Word(left, "WREG6");
        Load_Code(literal, "WREG4");
        break;
    }
    case StringLabel:
        Load_Immediate_To_Word(left, "WREG6");
        Load_Code(right, "WREG4");
        break;
    case LabelCode: {
        const std::string literal = Register_Right_Literal(right);
        Load_Code(literal, "WREG6");
        Load_Code(left, "WREG4");
        break;
    }
    }
    for (const TPairRoutines& p : PairRoutines) {
        if (p.Pair != row.Pair) continue;
        // The request byte and the suffix of the called name are chosen by the same two flags and
        // must stay in step, or the call would name a routine other than the one requested.
        const TLibraryRequestByte request = !row.Truth ? p.Plain : row.Equal ? p.Eq : p.Ne;
        LibraryRequests.*request = 1;
        Emit_Call(std::string(p.Routine) + (!row.Truth ? "" : row.Equal ? "_eq" : "_ne"));
        // Bit 1 of STATUS is the Z flag, set by the plain routine when the strings are equal.
        // cmpne calls the same routine and jumps on the clear bit.
        if (!row.Truth) Emit_Jump_On_Bit(row.Equal ? 1 : 0, "STATUS", 1, label);
        return;
    }
}

// The constant as a character code: -128 to 255 (a quoted character above
// 127 comes as its negative code); -1 for a value that no character has.
int32_t Character_Code(const std::string& constant)
{
    // The range is tested before masking: 256 would otherwise become 0 and pass for the empty
    // string. A constant of -56 gives 200, and -1 gives 255, so a result of -1 can only mean no
    // character.
    const auto value = static_cast<int32_t>(Text_To_Value(constant));
    if (value < -128 || value > 255) return -1;
    return value & 0xFF;
}

// The String compared with the one-character string of the constant's code.
// The empty string (code 0) has no second byte to test; a constant that is
// no character code never equals a String.
void Constant_Member(const TStringComparison& row, const std::string& text, const std::string& constant,
                     const std::string& label)
{
    // bool_cmpne is left out because Run_Member has already listed it.
    if (!(row.Truth && !row.Equal)) Listing_Comment(row, text, constant, label);
    const int32_t code = Character_Code(constant);
    // The outcome is known here, so no byte is read: cmpeq emits nothing and falls through, cmpne
    // jumps unconditionally.
    if (code < 0) {
        if (row.Truth)
            Load_Word_Constant(row.Equal ? "0" : "1", "WREG0");
        else if (!row.Equal)
            Emit_Goto_Instruction(label);
        return;
    }
    // The row cmpeq_string_num must keep its name, as the static_assert below checks only the
    // targets of Forward rows. The inner call also writes its own listing comment.
    if (row.Truth && !row.Equal) {
        // bool_cmpne: the equal jump to "2f", then 1 and 0.
        Constant_Member(*Find_Row("cmpeq_string_num"), text, constant, "2f");
        Load_Word_Constant("1", "WREG0");
        // Skips one instruction word, so the load of 0 after it must stay a single instruction.
        Emit_Instruction("Bra $+4");
        Emit_Label("2");
        Load_Word_Constant("0", "WREG0");
        return;
    }
    // The constant goes in unmasked; the byte-wide compares use only its low byte, so -56 and 200
    // match the same character.
    Load_Word_Constant(constant, "WREG1");
    Load_Immediate_To_Word(text, "WREG0");
    const bool second = code != 0;
    // For the constant 65, "A" matches the first byte, finds 0 in the second and reaches label 2
    // with W0 = 1. "AB" finds 66 there and falls into label 1 with W0 = 0. For code 0 the Z flag
    // of the first compare still stands at the second branch.
    if (row.Truth) {
        Emit_Instruction("Cp.b W1,[W0++]");
        Emit_Bra_Cond(ccNZ, "1f");
        if (second) Emit_Instruction("Cp0.b [W0]");
        Emit_Bra_Cond(ccZ, "2f");
        Emit_Label("1");
        Load_Word_Constant("0", "WREG0");
        Emit_Instruction("Bra $+4");
        Emit_Label("2");
        Load_Word_Constant("1", "WREG0");
        return;
    }
    // A differing first byte must skip the jump, hence the branch to "1f". With code 0 the jump
    // tests the flag left by Sub.b, which the branch between them does not alter.
    if (row.Equal) {
        Emit_Instruction("Sub.b W1,[W0++],W1");
        Emit_Bra_Cond(ccNZ, "1f");
        if (second) Emit_Instruction("Cp0.b [W0]");
        Emit_Jump_On_Bit(1, "STATUS", 1, label);
        Emit_Label("1");
        return;
    }
    // Either difference is enough for not equal, so each test has its own jump and no local label
    // is needed.
    Emit_Instruction("Cp.b W1,[W0++]");
    Emit_Jump_On_Bit(0, "STATUS", 1, label);
    if (!second) return;
    Emit_Instruction("Cp0.b [W0]");
    Emit_Jump_On_Bit(0, "STATUS", 1, label);
}

// A forwarded pair gets two listing comments, first with the operands as written, then swapped
// under the target's name. The recursion goes one level deep, since targets are Routine rows.
void Run_Member(const TStringComparison& row, const std::string& left, const std::string& right,
                const std::string& label)
{
    switch (row.Work) {
    case TStringWork::Routine:
        Listing_Comment(row, left, right, label);
        Routine_Member(row, left, right, label);
        return;
    case TStringWork::Forward:
        Listing_Comment(row, left, right, label);
        Run_Member(*Find_Row(row.Target), right, left, label);
        return;
    case TStringWork::Constant:
        if (row.Truth && !row.Equal) Listing_Comment(row, left, right, label);
        Constant_Member(row, left, right, label);
        return;
    }
}

// One function serves all rows, so the name is what selects the work. Texts[2] is the jump label;
// truth-value rows do not use it.
void Call_String_Comparison(std::string_view name, const TGeneratorOperands& operands)
{
    const TStringComparison* row = Find_Row(name);
    if (row != nullptr) Run_Member(*row, operands.Texts[0], operands.Texts[1], operands.Texts[2]);
}

// Built from StringComparisons at compile time, so a row added there is registered without a
// second list. The third shape character is '-' for truth-value rows, which take no label.
constexpr std::array<TGeneratorMember, std::size(StringComparisons)> Registry_Rows = [] {
    std::array<TGeneratorMember, std::size(StringComparisons)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].Name = StringComparisons[i].Name;
        out[i].Call = &Call_String_Comparison;
        out[i].Shape = {'s', 's', StringComparisons[i].Truth ? '-' : 's'};
    }
    return out;
}();

// Every forward names a member that does the work itself.
constexpr bool Forwards_Are_Sound()
{
    for (const TStringComparison& row : StringComparisons) {
        if (row.Work != TStringWork::Forward) continue;
        bool found = false;
        for (const TStringComparison& target : StringComparisons)
            found = found || (target.Name == row.Target && target.Work == TStringWork::Routine &&
                              target.Truth == row.Truth && target.Equal == row.Equal);
        if (!found) return false;
    }
    return true;
}
// Run_Member dereferences the forward's target without a test; this check at compile time is what
// allows it.
static_assert(Forwards_Are_Sound(), "a string comparison forwards to a member that is missing or forwards again");

}  // namespace

const TGeneratorFamily String_Comparison_Family{"String_Comparison", Registry_Rows};
