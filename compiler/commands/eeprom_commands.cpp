// EREAD and EWRITE through the one-word EEPROM routines (address in W6,
// data in W0); CERASE and CWRITE refused.
#include <initializer_list>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Reports and returns false when the device has no EEPROM. EREAD and EWRITE test it before they
// set their routine flag or load an address.
bool Eeprom_Present()
{
    if (DeviceInfo.EEPROM != 0) return true;
    Report_Error_Pass3_Text(msgNotOnDevice, "Eeprom memory");
    return false;
}

namespace {

// The EEPROM address into W6; false after a report.
bool Load_Eeprom_Address(bool functions)
{
    // The item is only peeked at, so the branches below still read it from its start. The copy
    // keeps the name for the tests and the report, whatever later scanning does to ItemText.
    Peek_Item();
    const std::string peeked = ItemText;
    if (!peeked.empty() && !QuotedStringRead && Is_Macro_Name(0, peeked)) {
        Report_Error_Pass3_Text(msgMacroNotHere, peeked);
        return false;
    }
    // EREAD passes true and takes a function's result straight into W6 as a word. EWRITE passes
    // false, so the item goes on to the branches below.
    if (functions && !peeked.empty() && !QuotedStringRead && Lookup_Keyword(peeked) >= 0 &&
        Is_Function_Word(peeked))
        return Call_Builtin_Function(peeked, tcWord, "WREG6", 0) && !LineHasError;
    // An address is one word, so the expression is computed at 16 bits.
    if (Count_Operands() > 1) {
        Compile_Expression(tcWord, "WREG6", 0);
        return !LineHasError;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    switch (CurrentOperand.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    case tcLabel: Report_Error_Pass3(msgLabelNotHere); return false;
    default:
        // Strings and labels have their own reports above. What remains is tried here, and an
        // operand the loader does not take is reported as an unsupported type.
        if (!Load_Value_Operand(CurrentOperand, true, "WREG6")) {
            Report_Error_Pass3_Text(msgUnsupportedType, item);
            return false;
        }
        return !LineHasError;
    }
}

// The address in W6 survives the code that computes an item's value: the
// lines since the item began (or since its last write) are kept from W6.
std::size_t EwriteValueMark = 0;
// Bit n of the set stands for register Wn, so W6 is 1 << 6 = 64.
constexpr uint32_t EwriteAddressRegister = 1u << 6;   // W6, as a register set

// Nothing written in this unit moves W6 on between two words, so the routine itself must leave the
// next address there. That is why the mark is set again after the call: were the call inside the
// next kept range, W6 would return to the old address and the next word would overwrite this one.
void Call_Ewrite()
{
    Keep_Registers_Since(EwriteValueMark, EwriteAddressRegister);
    Emit_Call("__ewrite16_");
    EwriteValueMark = AsmLines.size();
}

// One word of a register or variable written.
void Write_Word(const std::string& source)
{
    // A value already in W0 needs no move, as W0 is where the write routine takes its data.
    if (source != "WREG0") Move_Word_To_Word(source, "WREG0");
    Call_Ewrite();
}

// The words of a value held from a register or variable on.
void Write_Words(const std::string& source, int words)
{
    // The word at the source itself goes first, then the higher parts in order. A count other than
    // 2 or 4 writes that first word alone.
    Write_Word(source);
    if (words == 2) {
        Name_Dword_Parts_2(source);
        Write_Word(PartNameSlots[6]);
    } else if (words == 4) {
        Name_Qword_Parts_4(source);
        // The names are copied out of the shared slots before the first write, so the moves
        // written in between may use the slots again.
        const std::string parts[3] = {PartNameSlots[20], PartNameSlots[22], PartNameSlots[24]};
        for (const std::string& part : parts) Write_Word(part);
    }
}

void Write_Constant_Word(uint32_t value)
{
    // Keeps the low 16 bits only; a caller with a wider value passes the upper half in a second
    // call.
    Load_Word_Constant(std::to_string(value & 0xFFFFu), "WREG0");
    Call_Ewrite();
}

// The characters up to the zero byte, one zero-extended word each, from
// the pointer register (its read instruction given); the pointer is kept
// in a register the write routine leaves alone.
void Write_Character_Loop(std::initializer_list<std::string> reads)
{
    // The zero byte is tested before the write, so it is not stored and an empty string writes
    // nothing. The numbered labels are local to the assembler, which lets several items of one
    // list use 1 and 2 again.
    Emit_Label("1");
    for (const std::string& read : reads) Emit_Instruction(read);
    Emit_Instruction("Cp0.b W0");
    Emit_Bra_Z("2f");
    // A byte read into W0 leaves the upper half of the register as it was, so it is cleared before
    // the whole word is written.
    Emit_Ze("WREG0", "WREG0");
    Call_Ewrite();
    Emit_Bra("1b");
    Emit_Label("2");
}

// One EWRITE item: false ends the list.
bool Write_Item()
{
    // Set after the code that loaded W6. A mark before that code would make the keeping of W6 undo
    // the load.
    EwriteValueMark = AsmLines.size();
    Peek_Item();
    if (!QuotedStringRead && !ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return false;
    }
    if (Count_Operands() > 1) {
        // The widest type is tested first. Values of several words are computed from W2 on,
        // because W0 carries each word to the write routine. A double fills W2 to W5 and so stops
        // just short of the address in W6.
        if (DoubleFlag != 0) {
            Compile_Expression(tcDouble, "WREG2", 0);
            Write_Words("WREG2", 4);
        } else if (FloatFlag != 0 || Expression_Needs_Dword()) {
            Compile_Expression(FloatFlag != 0 ? tcFloat : tcDword, "WREG2", 0);
            Write_Words("WREG2", 2);
        } else {
            Compile_Expression(tcWord, "WREG0", 0);
            Write_Word("WREG0");
        }
        return !LineHasError;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    // Copied because the scanning and the moves below may change CurrentOperand.
    const TOperand o = CurrentOperand;
    // An array name without an index names no single value and is refused.
    const bool wholeArray = Is_Array_Type(o.TypeCode) && Next_Char() != '[';
    if (wholeArray) {
        Report_Error_Pass3_Text(msgUnsupportedType, item);
        return false;
    }
    switch (o.TypeCode) {
    case tcQuotedString:
        // The cast keeps a character above 127 positive: 0xE9 is written as 233, not as 65513.
        // Each character takes a whole EEPROM word.
        for (const char c : o.AsmText) Write_Constant_Word(static_cast<unsigned char>(c));
        break;
    case tcString:
        // W4 gets the address of the string, not its contents, and the loop reads through it.
        Load_Immediate_To_Word(o.AsmText, "WREG4");
        Write_Character_Loop({"Mov.b [W4++],W0"});
        break;
    case tcFloatConst:
        Convert_Float_Literal(o.AsmText);
        // The low half of the bits is written first, then the upper half, as for a dword.
        Write_Constant_Word(FloatLiteralParts.Bits);
        Write_Constant_Word(FloatLiteralParts.Bits >> 16);
        break;
    case tcIntConst: {
        // The number of EEPROM words depends on the value: 65535 takes one, while 70000 takes two,
        // 4464 and then 1. Items after it move accordingly.
        const uint32_t v = Text_To_Value(o.AsmText);
        Write_Constant_Word(v);
        if (v > 65535) Write_Constant_Word(v >> 16);
        break;
    }
    case tcByteArray:
    case tcWordArray:
        (o.TypeCode == tcByteArray ? Read_Byte_Array_Element : Read_Word_Array_Element)(tcWord, "WREG0", 0);
        Write_Word("WREG0");
        break;
    case tcDwordArray:
        Read_Dword_Array_Element(tcDword, "WREG2", 0);
        Write_Words("WREG2", 2);
        break;
    case tcFloatArray:
        Read_Float_Array_Element(0, tcFloat, "WREG2", 0);
        Write_Words("WREG2", 2);
        break;
    case tcByte:
        // A byte is widened and takes a whole EEPROM word, like a character.
        Move_Byte_To_Word(o.AsmText, "WREG0");
        Write_Word("WREG0");
        break;
    case tcWord: Write_Word(o.AsmText); break;
    case tcDword:
    case tcFloat: Write_Words(o.AsmText, 2); break;
    case tcDouble: Write_Words(o.AsmText, 4); break;
    case tcBit:
        Move_Bit_To_Word(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG0");
        Write_Word("WREG0");
        break;
    case tcLabel:
        // The table's page in TBLPAG (kept around the loop), its offset in
        // W2; the write routine keeps both.
        Emit_Instruction("Push TBLPAG");
        Emit_Instruction("Mov.w #tblpage(" + o.AsmText + "),W0");
        Emit_Instruction("Mov.w W0,TBLPAG");
        Emit_Instruction("Mov.w #tbloffset(" + o.AsmText + "),W2");
        Write_Character_Loop({"Tblrdl.b [W2++],W0"});
        // The loop leaves only through its label 2, which stands just before this line, so each
        // push meets its pop.
        Emit_Instruction("Pop TBLPAG");
        break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    return !LineHasError;
}

// One word read into W0 and stored into the destination word.
void Read_Word_Into(const std::string& destination)
{
    // Successive calls read successive words. W6 is loaded once for the statement, and the routine
    // must leave the next address in it.
    Emit_Call("__eread16_");
    if (destination != "WREG0") Move_Word_To_Word("WREG0", destination);
}

}  // namespace

void Compile_Eread_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    const uint8_t savedType = CurrentOperand.TypeCode;
    Request_Library_Routine("__SYSCOM_EREAD_REQ_");
    Emit_Statement_Marker();
    if (!Eeprom_Present()) return;
    LibraryRequests.eread16 = 1;
    // Inside an expression the address stands in parentheses.
    const bool opened = Next_Char() == '(' && Skip_Open_Paren();
    if (!Load_Eeprom_Address(true)) return;
    if (opened && !Skip_Close_Paren()) {
        Report_Error_Pass3_Text(msgOwnText, "Closing parenthasis missing");
        return;
    }
    Next_Char();
    // A value of several words bound for W0 is gathered from W2 on, so that
    // the next read does not overwrite its first word.
    const bool inW0 = destination == "WREG0";
    switch (destinationType) {
    case tcByte:
    case tcByteArray:
        Emit_Call("__eread16_");
        // Only the low byte of the EEPROM word is stored: 0x1234 gives 0x34.
        Move_Byte_To_Byte("WREG0", destination);
        break;
    case tcWord:
    case tcWordArray: Read_Word_Into(destination); break;
    case tcBit:
        Emit_Call("__eread16_");
        // Only bit 0 of the word counts, so a stored 2 reads as 0.
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        break;
    case tcDword:
    case tcDwordArray:
    case tcFloat:
    case tcFloatArray:
    case tcDouble: {
        const int words = destinationType == tcDouble ? 4 : 2;
        const std::string target = inW0 ? "WREG2" : destination;
        Read_Word_Into(target);
        std::string parts[3];
        // Integer and real dwords take the name of their upper word from different naming
        // routines, each with its own slot.
        if (words == 2 && (destinationType == tcDword || destinationType == tcDwordArray)) {
            Name_Dword_Parts_2(target);
            parts[0] = PartNameSlots[6];
        } else if (words == 2) {
            Name_Dword_Parts_4(target);
            parts[0] = PartNameSlots[18];
        } else {
            Name_Qword_Parts_4(target);
            parts[0] = PartNameSlots[20];
            parts[1] = PartNameSlots[22];
            parts[2] = PartNameSlots[24];
        }
        // The first word is already stored, which leaves one read for a dword or float and three
        // for a double.
        for (int i = 0; i < words - 1; ++i) Read_Word_Into(parts[i]);
        // The value moves down to W0 only after the last read, since each read returns its word
        // there.
        if (inW0) (words == 4 ? Move_Qword_To_Qword : Move_Dword_To_Dword)("WREG2", "WREG0");
        break;
    }
    default: break;
    }
    CurrentOperand.TypeCode = savedType;
}

void Compile_Ewrite()
{
    Request_Library_Routine("__SYSCOM_EWRITE_REQ_");
    Emit_Statement_Marker();
    if (!Eeprom_Present()) return;
    LibraryRequests.ewrite16 = 1;
    // The order is that of the source text: address, comma, opening square bracket. The first part
    // that fails stops the rest. The address must be in W6 before the first item is compiled.
    if (!Load_Eeprom_Address(false) || !Expect_Comma() || !Expect_Open_Square()) return;
    Compile_Bracket_List(Write_Item);
}

void Compile_CErase()
{
    Request_Library_Routine("__SYSCOM_CERASE_REQ_");
    // The CWRITE disable silences the report of both CErase and CWrite. The library request is
    // made either way, and no call is written.
    if (!Library_Disabled(&TLibraryDisables::CWRITE))
        Report_Error_Pass3_Text(msgOwnText, "CErase not implemented with " + ProductName);
}

void Compile_CWrite()
{
    Request_Library_Routine("__SYSCOM_CWRITE_REQ_");
    if (!Library_Disabled(&TLibraryDisables::CWRITE))
        Report_Error_Pass3_Text(msgOwnText, "CWrite not implemented with " + ProductName);
}
