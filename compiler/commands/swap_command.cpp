/*
 * Compiles SWAP, which exchanges the values of two variables. Both sides are read and copied
 * first, then their types are reduced to a few kinds that decide the code. Doubles and floats are
 * settled by explicit tests, a constant side turns the exchange into a plain load, and the
 * remaining integer pairs go through a table of functions indexed by the two kinds. These tests
 * have to run in that order, because the table has entries only for the four integer kinds.
 */
#include <cstdint>
#include <string>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/control/jump_tables.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/swap.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// One side of the exchange: its text, bit number and type.
struct TSwapSide {
    std::string AsmText;
    // Meaningful only for a bit variable; for the other types it is just the low byte of whatever
    // the operand lookup left there.
    uint8_t Bit = 0;
    uint8_t TypeCode = 0;
    std::string Item;   // as the statement names it, for its messages
};

// The columns and rows of the member table.
enum TSwapKind { skByte, skWord, skDword, skBit, skFloat, skDouble, skNone };

// The first four kinds are the row and column numbers of the member table, so their order must
// match it. A constant counts as a byte, which is why the callers must test for tcIntConst before
// they use the table. Types without a kind, such as Qword, give skNone.
TSwapKind Swap_Kind(uint8_t typeCode)
{
    switch (typeCode) {
    case tcByte:
    case tcIntConst: return skByte;
    case tcWord: return skWord;
    case tcDword: return skDword;
    case tcBit: return skBit;
    case tcFloat: return skFloat;
    case tcDouble: return skDouble;
    default: return skNone;
    }
}

using TSwapMember = void (*)(const TSwapSide& a, const TSwapSide& b);

// The member for each pair of integer kinds (byte or constant, word, dword, bit).
const TSwapMember IntegerMembers[4][4] = {
    {[](const TSwapSide& a, const TSwapSide& b) { Swap_Family(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Byte_Word(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Byte_Dword(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Byte_Bit(a.AsmText, b.AsmText, b.Bit); }},
    {[](const TSwapSide& a, const TSwapSide& b) { Swap_Word_Byte(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Word_Word(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Word_Dword(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Word_Bit(a.AsmText, b.AsmText, b.Bit); }},
    {[](const TSwapSide& a, const TSwapSide& b) { Swap_Dword_Byte(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Dword_Word(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Dword_Dword(a.AsmText, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Dword_Bit(a.AsmText, b.AsmText, b.Bit); }},
    {[](const TSwapSide& a, const TSwapSide& b) { Swap_Bit_Byte(a.AsmText, a.Bit, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Bit_Word(a.AsmText, a.Bit, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Bit_Dword(a.AsmText, a.Bit, b.AsmText); },
     [](const TSwapSide& a, const TSwapSide& b) { Swap_Bit_Bit(a.AsmText, a.Bit, b.AsmText, b.Bit); }},
};

// Reads one side; false after a message.
bool Read_Swap_Side(TSwapSide& side)
{
    Peek_Item();
    if (Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    // The item is read with the dotted reader, so a name with a dotted part stays one operand.
    if (!Read_Operand_Item(Read_Dotted_Item)) return false;
    // Arrays are refused here whether or not an index follows. Other types pass and are judged by
    // Swap_Kind later.
    switch (CurrentOperand.TypeCode) {
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
    case tcString:
    case tcQuotedString:
    case tcLabel: Report_Error_Pass3_Text(msgUnsupportedType, ItemText); return false;
    default: break;
    }
    // Copied out because reading the second side overwrites the shared operand and item text.
    side = {CurrentOperand.AsmText, static_cast<uint8_t>(CurrentOperand.BitOrLength), CurrentOperand.TypeCode, ItemText};
    return true;
}

// A constant side has no place to take the other value: the variable side
// only takes the constant, cut to its own size (a bit takes bit 0).
void Load_Swap_Constant(const std::string& constant, const TSwapSide& variable)
{
    switch (Swap_Kind(variable.TypeCode)) {
    case skByte: Load_Byte_Constant(constant, variable.AsmText); break;
    case skWord: Load_Word_Constant(constant, variable.AsmText); break;
    case skDword: Load_Dword_Constant(constant, variable.AsmText); break;
    case skBit:
        // Only the lowest bit counts, not whether the constant is zero: 7 sets the bit, but 6
        // clears it.
        Load_Bit_Constant(std::to_string(Constant_Text_Value(constant, true) & 1), variable.AsmText, variable.Bit);
        break;
    default: break;
    }
}

}  // namespace

void Compile_Swap()
{
    Emit_Statement_Marker();
    TSwapSide a;
    TSwapSide b;
    // The short circuit keeps the reading in the order of the statement and stops at the first
    // error.
    if (!Read_Swap_Side(a) || !Expect_Comma() || !Read_Swap_Side(b)) return;
    const TSwapKind first = Swap_Kind(a.TypeCode);
    const TSwapKind second = Swap_Kind(b.TypeCode);
    // Both sides are tested before any code for the exchange is written, and the message names the
    // side as the statement wrote it.
    if (first == skNone) {
        Report_Error_Pass3_Text(msgUnsupportedType, a.Item);
        return;
    }
    if (second == skNone) {
        // Not in the table: named rather than passed over in silence.
        Report_Error_Pass3_Text(msgUnsupportedType, b.Item);
        return;
    }
    // A double exchanges only with another double.
    if (first == skDouble) {
        if (second != skDouble) {
            Report_Error_Pass3_Text(msgUnsupportedType, "Double");
            return;
        }
        Swap_Double_Double(a.AsmText, b.AsmText);
    } else if (first == skFloat) {
        // A dword is accepted as the second side because it is 32 bits wide like a float; the pair
        // then goes through the same exchange as two floats.
        if (second != skFloat && second != skDword) {
            Report_Error_Pass3_Text(msgUnsupportedType, "Float");
            return;
        }
        Swap_Float_Float(a.AsmText, b.AsmText);
    } else if (second == skFloat || second == skDouble) {
        // The first side is an integer kind or a constant by now, so a float or double as the
        // second side has no partner.
        Report_Error_Pass3_Text(msgUnsupportedType, second == skFloat ? "Float" : "Double");
        return;
    } else if (a.TypeCode == tcIntConst && b.TypeCode == tcIntConst) {
        // With two constants there is nowhere to store either value.
        Report_Error_Pass3_Text(msgUnsupportedType, a.Item);
        return;
    } else if (a.TypeCode == tcIntConst) {
        // Only integer variables get this far, since the float and double tests above have already
        // refused a constant as partner.
        Load_Swap_Constant(a.AsmText, b);
    } else if (b.TypeCode == tcIntConst) {
        Load_Swap_Constant(b.AsmText, a);
    } else {
        // Both kinds are now between 0 and 3. A word and a bit, for example, select row 1, column
        // 3, which is Swap_Word_Bit, and the bit number comes from the second side.
        IntegerMembers[first][second](a, b);
    }
    Check_Statement_Rest();
}
