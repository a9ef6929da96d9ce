// Shin and Shout (and SHIFTIN, SHIFTOUT): values clocked in or out on a data
// pin (PRTA1/PINM1) and a clock pin (PRTA2/PINM2), each with its own bit
// count (8 unless "\n" follows the item), in the order and clock phase of
// the mode byte in GPRH. The shifted-in value returns in W0, the value to
// shift out goes in W2.
#include <functional>
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/commands/serial_input.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A mode name and the byte it puts in GPRH.
struct TShiftMode {
    std::string_view Name;
    uint8_t Value;
};

// The values are built from bits: 1 for LSB first, 2 for the POST forms and 4 for the _H forms, so
// LSBPOST_H is 1 + 2 + 4 = 7. A name without a suffix equals its _L form.
constexpr TShiftMode ShinModes[] = {
    {"MSBPRE", 0},   {"MSBPRE_L", 0}, {"LSBPRE", 1},   {"LSBPRE_L", 1},   {"MSBPOST", 2},  {"MSBPOST_L", 2},
    {"LSBPOST", 3},  {"LSBPOST_L", 3}, {"MSBPRE_H", 4}, {"LSBPRE_H", 5},  {"MSBPOST_H", 6}, {"LSBPOST_H", 7},
};

// Bit 0 has the opposite sense to the Shin table: here 1 means MSB first. The _H forms again add
// 4, so MSBFIRST_H is 5.
constexpr TShiftMode ShoutModes[] = {
    {"LSBFIRST", 0}, {"LSBFIRST_L", 0}, {"MSBFIRST", 1}, {"MSBFIRST_L", 1}, {"LSBFIRST_H", 4}, {"MSBFIRST_H", 5},
};

// The head of all three forms: requests, pins, mode; false after an error.
template <size_t N>
bool Compile_Shift_Head(bool input, bool statement, const TShiftMode (&modes)[N])
{
    // The caller continues behind the comma that follows the mode. The `statement` flag is 0 only
    // for Shin used as a function, which has no item list and so needs no channel variable.
    Request_Library_Routine("__SYSCOM_SHIFT_HELPERS_REQ_");
    Request_Library_Routine(input ? "__SYSCOM_SHIN_REQ_" : "__SYSCOM_SHOUT_REQ_");
    Emit_Statement_Marker();
    for (const char* name : {"PRTA1", "PINM1", "PRTA2", "PINM2", "GPR"}) Declare_System_Var(name);
    if (statement) {
        Declare_System_Var(input ? "__ISM" : "__OSM");
        OutputChannelSelected = 0;
    }
    (input ? LibraryRequests.shiftin__8 : LibraryRequests.shiftout__8) = 1;
    TPinOperandRules pin;
    if (!Read_Port_Pin_Operand(pin) || !Expect_Comma()) return false;
    // The same rules object serves both pins; set 2 sends the clock pin to PRTA2/PINM2.
    pin.Set = 2;
    if (!Read_Port_Pin_Operand(pin) || !Expect_Comma()) return false;
    if (input && statement)
        Read_Word();
    else
        Read_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    // Modes start at 0, so -1 can stand for a name that is not in the table.
    int32_t value = -1;
    for (const TShiftMode& mode : modes)
        if (mode.Name == ItemText) value = mode.Value;
    if (value < 0) {
        // Anything else must be a constant known while compiling, since the mode is loaded as an
        // immediate. It is cut to its low byte: 260 becomes 4.
        Lookup_Operand(1, ItemText);
        if (LineHasError) return false;
        if (CurrentOperand.TypeCode != tcIntConst) {
            Report_Error_Pass3_Text(msgOwnText, "Must be a Constant value for the Mode");
            return false;
        }
        value = static_cast<int32_t>(Text_To_Value(CurrentOperand.AsmText) & 255u);
    }
    Load_Byte_Constant(std::to_string(value), "GPRH");
    return Expect_Comma();
}

// The bit count at the scan position (after the backslash).
bool Read_Shift_Count(uint32_t& count)
{
    if (!Read_Constant_Count(84, count)) return false;
    // Only a warning: the count is kept as written and compiling goes on.
    if (count > 16) Report_Warning_Pass3(wrnShiftsOver16, "Maximum amount of shift bits is 16, you may need to split the variable");
    return true;
}

void Emit_Shift_Call(bool input, uint32_t count)
{
    // Eight bits have a routine of their own, called without a count. Any other count goes into
    // GPR first.
    if (count == 8) {
        Emit_Call(input ? "__shiftin__8" : "__shiftout__8");
        return;
    }
    Load_Byte_Constant(std::to_string(count & 255u), "GPR");
    Emit_Call(input ? "__shiftin" : "__shiftout");
}

// An item with an optional "\count" after it: the count read from where
// the item ends; the scan position is left at the item's start and the
// column behind the count returned in `after` (0: no count).
bool Read_Item_Count(uint32_t& count, uint32_t& after)
{
    // These defaults stand when no backslash follows: eight bits, and no column to jump to.
    count = 8;
    after = 0;
    const uint32_t start = Column;
    // Called for the end column it leaves in ExpressionEndColumn; the number of operands is not
    // used here.
    Count_Operands();
    const auto end = static_cast<uint32_t>(ExpressionEndColumn);
    // The item is measured first because its count must be known before its code is written. With
    // "Var\12" at column 20, the item ends at 23, the count is read from 24, `after` becomes 26
    // and the scan returns to 20. After a bad count the scan position is not put back.
    if (end < LineLength && Scan_Char_At(end) == '\\') {
        Column = end + 1;
        if (!Read_Shift_Count(count)) return false;
        after = Column;
    }
    Column = start;
    return true;
}

// Up to 8 bits the result is taken from W0 as a byte, above that as a word: 12 bits into a dword
// go through Move_Word_To_Dword. A bit variable takes bit 0 whatever the count. The array writers
// get neither name nor index as arguments, so the scan position and the current operand must still
// be those of the element.
void Store_Shifted_In(const TOperand& o, uint32_t count)
{
    const bool wide = count > 8;
    switch (o.TypeCode) {
    case tcByte: (wide ? Move_Byte_Indirect : Move_Byte_To_Byte)("WREG0", o.AsmText); break;
    case tcWord: (wide ? Move_Word_To_Word : Move_Byte_To_Word)("WREG0", o.AsmText); break;
    case tcDword: (wide ? Move_Word_To_Dword : Move_Byte_To_Dword)("WREG0", o.AsmText); break;
    case tcFloat: (wide ? Convert_Word_To_Float : Convert_Byte_To_Float)("WREG0", o.AsmText); break;
    case tcDouble: (wide ? Convert_Word_To_Double : Convert_Byte_To_Double)("WREG0", o.AsmText); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", o.AsmText, static_cast<uint8_t>(o.BitOrLength)); break;
    case tcByteArray: Write_Byte_Array_Element(tcByte, "WREG0", 0); break;
    case tcWordArray: Write_Word_Array_Element(tcWord, "WREG0", 0); break;
    case tcDwordArray: Write_Dword_Array_Element(tcWord, "WREG0", 0); break;
    case tcFloatArray: Write_Float_Array_Element(0, tcWord, "WREG0", 0); break;
    default: break;
    }
}

// Handles one item of the list: first the Str and Skip forms, then string variables, then single
// values. For a single value the shift call is written before the store, because the store takes
// its value from W0.
bool Compile_Shin_Item(const TReceiveContext& context)
{
    const int32_t block = Compile_Str_Or_Skip_Item(context, false);
    // A negative result means the item is neither form and is still to be compiled; 1 means it is
    // done, and 0 ends the list with an error.
    if (block >= 0) return block == 1;
    uint32_t count = 8;
    uint32_t after = 0;
    if (!Read_Item_Count(count, after)) return false;
    TOperand s;
    // A string is received in a loop through the context's 8 bit routine, so a count behind it is
    // only stepped over.
    if (Peeked_String_Variable(s)) {
        Read_Dotted_Item();
        Receive_String_Loop(s.AsmText, s.BitOrLength, context);
        if (after != 0) Column = after;
        return true;
    }
    Emit_Shift_Call(true, count);
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    // These have no storage that could take the received value.
    case tcIntConst:
    case tcFloatConst:
    case tcLabel: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    default: break;
    }
    Store_Shifted_In(o, count);
    // Reading the item stops in front of the backslash, so the scan has to jump over the count
    // that was read earlier.
    if (after != 0) Column = after;
    return true;
}

// Works in the reverse order of Shin: the value is brought into W2 first and the shift call
// follows. Counts above 8 load W2 as a word, the others as a byte.
bool Compile_Shout_Item()
{
    const char c = Next_Char();
    Peek_Item();
    // Str sends bytes from an array through the 8 bit routine, each one passed in W2.
    if (c == 'S' && ItemText == "STR") {
        std::string arrayText;
        uint32_t count = 0;
        if (!Read_Str_Operand(arrayText, count)) return false;
        Output_Str_Loop(0, arrayText, "__shiftout__8", "WREG2", tcByte, count);
        return true;
    }
    uint32_t count = 8;
    uint32_t after = 0;
    if (!Read_Item_Count(count, after)) return false;
    const bool wide = count > 8;
    // Two or more operands need the expression compiler; a single one is moved straight from its
    // own type. The scan is back at the item's start, so this counts the same text that was
    // measured for the count.
    if (Count_Operands() > 1) {
        Compile_Expression(wide ? tcWord : tcByte, "WREG2", 0);
        if (LineHasError) return false;
    } else {
        std::string item;
        if (!Read_Looked_Up_Item(item)) return false;
        const TOperand o = CurrentOperand;
        switch (o.TypeCode) {
        case tcString:
        case tcLabel: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
        case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
        case tcIntConst: (wide ? Load_Word_Constant : Load_Byte_Constant)(o.AsmText, "WREG2"); break;
        // A float constant is turned into a whole number while compiling, so no conversion code is
        // emitted.
        case tcFloatConst: {
            const std::string whole = std::to_string(Convert_Float_Literal(o.AsmText));
            (wide ? Load_Word_Constant : Load_Byte_Constant)(whole, "WREG2");
            break;
        }
        case tcByte: (wide ? Move_Byte_To_Word : Move_Byte_To_Byte)(o.AsmText, "WREG2"); break;
        // For 8 bits or fewer a byte move is enough, since the low byte of a word lies at the
        // word's own address.
        case tcWord: (wide ? Move_Word_To_Word : Move_Byte_To_Byte)(o.AsmText, "WREG2"); break;
        case tcDword: (wide ? Move_Dword_To_Word : Move_Dword_To_Byte)(o.AsmText, "WREG2"); break;
        case tcFloat: (wide ? Convert_Float_To_Word : Convert_Float_To_Byte)(o.AsmText, "WREG2"); break;
        case tcDouble: (wide ? Convert_Double_To_Word : Convert_Double_To_Byte)(o.AsmText, "WREG2"); break;
        case tcBit:
            (wide ? Move_Bit_To_Word : Move_Bit_To_Byte)(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG2");
            break;
        case tcByteArray: Read_Byte_Array_Element(wide ? tcWord : tcByte, "WREG2", 0); break;
        case tcWordArray: Read_Word_Array_Element(wide ? tcWord : tcByte, "WREG2", 0); break;
        case tcDwordArray: Read_Dword_Array_Element(wide ? tcWord : tcByte, "WREG2", 0); break;
        case tcFloatArray: Read_Float_Array_Element(0, wide ? tcWord : tcByte, "WREG2", 0); break;
        default: break;
        }
    }
    if (after != 0) Column = after;
    Emit_Shift_Call(false, count);
    return true;
}

// The comma before the bracket has already been taken by the head.
void Compile_Shift_List(const std::function<bool()>& item)
{
    if (!Expect_Open_Square()) return;
    Compile_Bracketed_Items(item);
}

} // namespace

// Shin inside an expression: one value is shifted in and moved from W0 to the destination,
// converted to the destination's type.
void Compile_Shin_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    // Looking up the mode can overwrite the shared operand, so the caller's type code is kept here
    // and put back at the end.
    const uint8_t saved = CurrentOperand.TypeCode;
    if (!Compile_Shift_Head(true, false, ShinModes)) return;
    // The brackets around the count are taken when present but not demanded.
    if (Peek_Char() == '[') ++Column;
    uint32_t count = 8;
    if (!Read_Shift_Count(count)) return;
    Emit_Shift_Call(true, count);
    if (Next_Char() == ']') ++Column;
    const bool wide = count > 8;
    switch (destinationType) {
    case tcByte:
    // For the array types the destination text already names the place to write, so they are
    // treated like plain variables.
    case tcByteArray: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord:
    case tcWordArray: (wide ? Move_Word_To_Word : Move_Byte_To_Word)("WREG0", destination); break;
    case tcDword:
    case tcDwordArray: (wide ? Move_Word_To_Dword : Move_Byte_To_Dword)("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    case tcFloat: (wide ? Convert_Word_To_Float : Convert_Byte_To_Float)("WREG0", destination); break;
    case tcDouble: (wide ? Convert_Word_To_Double : Convert_Byte_To_Double)("WREG0", destination); break;
    default: break;
    }
    CurrentOperand.TypeCode = saved;
}

void Compile_Shin()
{
    if (!Compile_Shift_Head(true, true, ShinModes)) return;
    // The context serves the Str, Skip and string items, which arrive eight bits at a time. Single
    // values choose their routine by their own count instead.
    TReceiveContext context;
    context.ReceiveRoutine = "__shiftin__8";
    context.RoutineUsesW1 = 1;
    Compile_Shift_List([&] { return Compile_Shin_Item(context); });
}

void Compile_Shout()
{
    if (!Compile_Shift_Head(false, true, ShoutModes)) return;
    Compile_Shift_List([] { return Compile_Shout_Item(); });
}
