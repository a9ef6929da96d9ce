#include "compiler/assign/str_commands.h"

#include <algorithm>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/assign/string_assignment.h"
#include "compiler/assign/string_literals.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// One Str or StrN statement. StrN writes a terminator after its item, so
// its items must leave a byte for it.
struct TStrCommand {
    bool TerminatorFollows = false;
    std::string Destination;
    std::string Name;      // the destination as the program writes it
    uint32_t Length = 0;   // bytes of the destination
    uint32_t Stored = 0;   // bytes surely stored by the items so far
    // Bytes the items so far may have stored: a text whose length is known
    // only when it runs (a Str$ conversion, an STRN copy) leaves W12
    // anywhere between the two counts.
    uint32_t Longest = 0;
};

enum class TStrItem { Done, Stop };

const std::string TooManyValues = "Too many values for the length of the assignment array";

// The bytes a copy form may write: the destination's length less the bytes
// stored before it and the terminator that StrN writes after it.
uint32_t Copy_Room(const TStrCommand& c)
{
    const uint32_t used = c.Stored + (c.TerminatorFollows ? 1u : 0u);
    return c.Length > used ? c.Length - used : 0u;
}

// The room of the next item: the bytes that surely fit behind the longest
// text the items before may have stored, and the end of the bytes the item
// may fill, at which a bounded store or copy stops. Behind a text of a
// length known only when it runs, an item that may not fit is bounded.
TStringRoom Item_Room(const TStrCommand& c)
{
    const uint32_t end = c.Length - (c.TerminatorFollows && c.Length > 0 ? 1u : 0u);
    return {end > c.Longest ? end - c.Longest : 0u, c.Destination + "+" + std::to_string(end), {}};
}

// An item that stored at least `fewest` and at most `most` bytes.
void Count_Stored(TStrCommand& c, uint32_t fewest, uint32_t most)
{
    c.Stored += fewest;
    c.Longest = std::min(c.Length, c.Longest + most);
}

// The byte in W0 stored at W12; with a bound (its end in W6, loaded by the
// caller) not at the end or beyond.
void Store_Item_Byte(const TStringRoom* bound)
{
    if (bound != nullptr) {
        Emit_Instruction("Cp.w W12,W6");
        Emit_Instruction("Bra GEU,1f");
    }
    Move_Byte_To_Byte("WREG0", "[W12++]");
    if (bound != nullptr) Emit_Label("1");
}

TStrItem Str_Copy(TStrCommand& c)
{
    Read_Word();
    TStrCopySource copy;
    if (!Read_Str_Copy_Source(copy, true)) return TStrItem::Stop;
    // A count beyond the destination would write behind it.
    if (copy.HasCount && copy.Count > Copy_Room(c)) {
        Report_Error_Pass3_Text(msgOwnText, TooManyValues);
        return TStrItem::Stop;
    }
    // Never more than the source holds: the bytes behind it are another
    // variable's.
    const uint32_t count = std::min(copy.HasCount ? copy.Count : Copy_Room(c), copy.Length);
    Load_Immediate_To_Word(copy.AsmText, "WREG0");
    TStringRoom room = Item_Room(c);
    Emit_Byte_Copy_Within(count, &room);
    Count_Stored(c, count, count);
    return TStrItem::Done;
}

TStrItem StrN_Copy(TStrCommand& c)
{
    Read_Word();
    TStrCopySource copy;
    if (!Read_Str_Copy_Source(copy, false)) return TStrItem::Stop;
    // At least the source's terminator, at most the room's bytes and the
    // source's own.
    const uint32_t limit = std::min(Copy_Room(c), copy.Length);
    TStringRoom room = Item_Room(c);
    const bool bounded = Copy_Needs_Bound(&room, limit);
    Emit_Copy_To_Terminator(copy.AsmText, limit, "Bra NZ,1b", bounded ? &room : nullptr);
    Count_Stored(c, limit > 0 ? 1u : 0u, limit);
    return TStrItem::Done;
}

bool Room_For_Values(const TStrCommand& c, uint32_t count)
{
    if (c.Stored + count + (c.TerminatorFollows ? 1u : 0u) > c.Length) {
        Report_Error_Pass3_Text(msgOwnText, TooManyValues);
        return false;
    }
    return true;
}

// A procedure's value as an item, with the scan on the call marker: the
// call keeps W12, the write pointer, around it (the procedure may use it),
// and its result becomes the current operand. False after a report.
bool Call_Item_Procedure()
{
    Emit_Instruction("Push W12");
    const bool called = Compile_Procedure_Result_Call(0);
    Emit_Instruction("Pop W12");
    return called;
}

TStrItem Value_Item(TStrCommand& c, uint8_t report)
{
    if (ItemText == CallMarkerWord) {
        if (!Call_Item_Procedure()) return TStrItem::Stop;
    } else {
        // (dotted: a floating constant is an item)
        Read_Dotted_Item();
        Lookup_Operand(report, ItemText);
    }
    const TOperand op = CurrentOperand;
    TStringRoom room = Item_Room(c);
    if (op.TypeCode == tcQuotedString) {
        if (!Room_For_Values(c, op.BitOrLength)) return TStrItem::Stop;
        const TStringRoom* bound = Copy_Needs_Bound(&room, op.BitOrLength) ? &room : nullptr;
        if (bound != nullptr) Load_String_Bound(*bound);
        for (const char ch : op.AsmText.substr(0, op.BitOrLength)) {
            Load_Byte_Constant(std::to_string(static_cast<unsigned char>(ch)), "WREG0");
            Store_Item_Byte(bound);
        }
        Count_Stored(c, op.BitOrLength, op.BitOrLength);
        return TStrItem::Done;
    }
    if (!Room_For_Values(c, 1)) return TStrItem::Stop;
    const auto element = [](void (*read)(int32_t, const std::string&, uint8_t)) {
        Emit_Instruction("Push W12");
        read(tcByte, "WREG0", 0);
        Emit_Instruction("Pop W12");
    };
    switch (op.TypeCode) {
    case tcIntConst: Load_Byte_Constant(op.AsmText, "WREG0"); break;
    case tcFloatConst: Load_Byte_Value(op.AsmText, "WREG0"); break;
    case tcByteArray: element(Read_Byte_Array_Element); break;
    case tcWordArray: element(Read_Word_Array_Element); break;
    case tcDwordArray: element(Read_Dword_Array_Element); break;
    case tcFloatArray:
        Emit_Instruction("Push W12");
        Read_Float_Array_Element(0, tcByte, "WREG0", 0);
        Emit_Instruction("Pop W12");
        break;
    case tcByte:
    case tcWord:
    case tcDword: Move_Byte_To_Byte(op.AsmText, "WREG0"); break;
    case tcFloat: Convert_Float_To_Byte(op.AsmText, "WREG0"); break;
    case tcDouble: Convert_Double_To_Byte(op.AsmText, "WREG0"); break;
    case tcBit: Move_Bit_To_Byte(op.AsmText, static_cast<uint8_t>(op.BitOrLength & 0xFFu), "WREG0"); break;
    case tcLabel: Load_Code_Address_To_Byte(op.AsmText, "WREG0"); break;
    default:
        // A type without a byte value (a whole array, say) is refused rather
        // than stored as nothing.
        Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
        return TStrItem::Stop;
    }
    const TStringRoom* bound = Copy_Needs_Bound(&room, 1) ? &room : nullptr;
    if (bound != nullptr) Load_String_Bound(*bound);
    Store_Item_Byte(bound);
    Count_Stored(c, 1, 1);
    return TStrItem::Done;
}

// STR$: the number's text at W12 with its terminator. Str's conversion
// writes at the command's W12; StrN's loads W12 with the destination itself.
// The terminator must fit behind the bytes stored before; a text that may be
// longer than the room left stops before the destination's last byte. When
// the items before may have filled the destination, W12 is first put back
// on its last byte, where the terminator then stands.
TStrItem Conversion_Item(TStrCommand& c)
{
    Read_Word();
    if (c.Stored >= c.Length) {
        Report_Error_Pass3_Text(msgOwnText, TooManyValues);
        return TStrItem::Stop;
    }
    TStringRoom room = String_Room(c.Destination, c.Length);
    if (c.Longest > room.Sure) {
        Load_String_Bound(room);
        Emit_Instruction("Cp.w W12,W6");
        Emit_Instruction("Bra LEU,1f");
        Emit_Instruction("Mov.w W6,W12");
        Emit_Label("1");
    }
    room.Sure = room.Sure > c.Longest ? room.Sure - c.Longest : 0u;
    const uint8_t pointer = c.TerminatorFollows ? 1 : 0;
    if (!Compile_Str_Function(c.Name, 1, pointer, 1, &room)) return TStrItem::Stop;
    // The bytes the text may have taken from the room, and its terminator.
    c.Stored += 1;
    c.Longest = c.Length - room.Sure;
    return TStrItem::Done;
}

// The destination and "="; false when the command ends here.
bool Start_Command(TStrCommand& c)
{
    Emit_Statement_Marker();
    Read_Item();
    Lookup_Operand(1, ItemText);
    if (CurrentOperand.TypeCode != tcByteArray && CurrentOperand.TypeCode != tcString) {
        Report_Error_Pass3_Text(msgOwnText, "Assignment variable must be a Byte Array or a String");
        return false;
    }
    c.Name = ItemText;
    c.Destination = CurrentOperand.AsmText;
    c.Length = CurrentOperand.BitOrLength;
    if (Next_Char() != '=') {
        Report_Error_Pass3_Text(msgOwnText, "Operator missing");
        return false;
    }
    ++Column;
    Load_Immediate_To_Word(c.Destination, "WREG12");
    return true;
}

// One item; `conversion` is set for a STR$ item.
TStrItem Compile_Str_Item(TStrCommand& c, uint8_t report, bool& conversion)
{
    Peek_Item();
    conversion = false;
    if (!QuotedStringRead) {
        if (ItemText == "STR") return Str_Copy(c);
        if (ItemText == "STRN") return StrN_Copy(c);
        if (Is_Keyword_Of(ItemText, "STR$")) {
            conversion = true;
            return Conversion_Item(c);
        }
    }
    SeparatorCount = 0;
    return Value_Item(c, report);
}

}  // namespace

void Compile_Str()
{
    TStrCommand c;
    if (!Start_Command(c)) return;
    bool conversion = false;
    while (Compile_Str_Item(c, 1, conversion) == TStrItem::Done) {
        if (!Next_List_Item()) break;
        const char next = Next_Char();
        if (next == '\0' || Column >= LineLength || Is_Statement_End(static_cast<unsigned char>(next))) break;
    }
    Check_Statement_Rest();
}

void Compile_StrN()
{
    TStrCommand c;
    c.TerminatorFollows = true;
    if (!Start_Command(c)) return;
    bool conversion = false;
    // (an unknown name is reported, as in Str)
    if (Compile_Str_Item(c, 1, conversion) != TStrItem::Done) return;
    if (!conversion) Load_Byte_Constant("0", "[W12++]");
    Check_Statement_Rest();
}
