// Oread and Owrite (and OWIN, OWOUT): bytes or bits over a 1-Wire pin. The
// pin goes into PRTA1/PINM1, the mode into W3 (bit 0 reset before, bit 1
// reset after, bit 2 single bits); a presence label makes the resets of the
// mode test for a device and jump when none answered.
#include <functional>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/commands/serial_input.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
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
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Function delivers one value to a destination given by the caller and has no bracketed list. Read
// and Write are the statements, which need a comma after the mode and then a list in square
// brackets.
enum class TOneWireForm : uint8_t { Function, Read, Write };

// The mode's register, W3, as a register set.
constexpr uint32_t OneWireModeRegister = 1u << 3;

// Filled by Compile_One_Wire_Head and passed to Compile_One_Wire_Tail, so that the reset after the
// transfer uses the same mode and label as the one before it.
struct TOneWireHead {
    uint32_t Mode = 0;
    // Set once the label has been accepted and the mode is known to contain a reset.
    bool PresenceGiven = false;
    std::string PresenceLabel;
};

// On a false return ItemText still holds the peeked item, unread; Compile_One_Wire_Head relies on
// this to see whether a label follows.
bool Refuse_Macro_At_Scan()
{
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return true;
    }
    return false;
}

// Makes both halves of a library request, the named constant and the flag byte.
// Compile_Oread_Function uses it for the read routine as well.
void Request_Reset(const char* constant, TLibraryRequestByte byte)
{
    Request_Library_Routine(constant);
    LibraryRequests.*byte = 1;
}

// Reads the label and, if the mode asks for a reset before the transfer, emits that reset with its
// test. With mode 2 nothing is emitted here, and the test is left to Compile_One_Wire_Tail.
bool Read_Presence_Label(TOneWireForm form, TOneWireHead& head)
{
    Request_Library_Routine("__SYSCOM_OWPRESENT_REQ_");
    Request_Library_Routine("__SYSCOM_OWRESET2_REQ_");
    if (form != TOneWireForm::Function) Request_Library_Routine("__SYSCOM_OWRESET_REQ_");
    Read_Item();
    if (!Check_Label_Reference(0, ItemText)) {
        Report_Error_Pass3_Text(msgOwnText, form == TOneWireForm::Read ? "Invalid label name" : "Presence label not found");
        return false;
    }
    // The presence test follows a reset that is made: a reset routine whose
    // mode bit is clear returns at once, with whatever carry the code before
    // it left. A mode without either reset has nothing to test.
    if ((head.Mode & 3u) == 0) {
        // Mode 4 (single bits, no reset) gives 4 & 3 = 0 and is refused; mode 5 gives 1 and is
        // accepted.
        Report_Error_Pass3_Text(msgOwnText, "A presence label needs a reset before or after in the mode");
        return false;
    }
    head.PresenceGiven = true;
    head.PresenceLabel = Resolve_Label_Name(ItemText);
    LibraryRequests.owpresent = 1;
    LibraryRequests.owreset2 = 1;
    if ((head.Mode & 1u) != 0) {
        Emit_Call("__owreset2_");
        // STATUS bit 0 is the carry, where the reset routine leaves its answer. The jump must
        // directly follow the call, as an instruction in between could change the carry.
        Emit_Jump_On_Bit(0, "STATUS", 0, head.PresenceLabel);
    }
    return true;
}

// The reset without a presence label: the carry it returns is not tested, and the transfer goes
// ahead whether or not a device answered.
void Reset_Before()
{
    Request_Reset("__SYSCOM_OWRESET2_REQ_", &TLibraryRequests::owreset2);
    Request_Library_Routine("__SYSCOM_OWRESET_REQ_");
    Emit_Call("__owreset2_");
}

// Compiles what all three forms share, in source order: pin, mode, optional presence label, and
// the reset before the transfer. It returns false when a part is missing or refused, and the
// callers then emit no transfer.
bool Compile_One_Wire_Head(TOneWireForm form, TOneWireHead& head)
{
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
    if (form == TOneWireForm::Read) Declare_System_Var("__ISM");
    if (form == TOneWireForm::Write) Declare_System_Var("__OSM");
    if (form != TOneWireForm::Function) OutputChannelSelected = 0;
    if (form == TOneWireForm::Write) Request_Library_Routine("__SYSCOM_OWRITE_REQ_");
    Emit_Statement_Marker();
    TPinOperandRules pin;
    pin.PortBitOnly = PortBitOnlyText;
    if (!Read_Port_Pin_Operand(pin) || !Expect_Comma()) return false;
    std::string modeItem;
    if (!Read_Single_Operand(0, modeItem)) return false;
    // The mode has to be a constant because its bits decide here, during compilation, which reset
    // calls and jumps are written.
    if (CurrentOperand.TypeCode != tcIntConst) {
        Report_Error_Pass3_Text(msgOwnText, form == TOneWireForm::Write ? "Must be a constant declaration for Owrite mode"
                                                                : "Must be a constant declaration for Oread mode");
        return false;
    }
    // Only the low byte counts: 257 becomes 1, a reset before the transfer and none after.
    head.Mode = Text_To_Value(CurrentOperand.AsmText) & 255u;
    // W3 is loaded ahead of any reset call, because the reset routines look at their mode bit in
    // it.
    Load_Word_Constant(std::to_string(head.Mode), "WREG3");
    const bool resetBefore = (head.Mode & 1u) != 0;
    if (form == TOneWireForm::Function) {
        // In the function form the label is optional together with its comma, so the text may end
        // right after the mode.
        if (Next_Char() == ',') {
            ++Column;
            Peek_Item();
            if (!ItemText.empty()) return Read_Presence_Label(form, head);
            return true;
        }
        if (resetBefore) Reset_Before();
        return true;
    }
    if (!Expect_Comma()) return false;
    if (Refuse_Macro_At_Scan()) return false;
    // An empty item means that no label was written and the list follows directly, as in "mode,
    // [list]". A label needs a further comma, as in "mode, label, [list]".
    if (!ItemText.empty()) return Read_Presence_Label(form, head) && Expect_Comma();
    if (resetBefore) Reset_Before();
    return true;
}

// Emits the reset after the transfer if mode bit 1 is set, with the jump when a label was given.
// The routine reads the mode from W3 again, so the code compiled in between must leave W3 intact.
void Compile_One_Wire_Tail(const TOneWireHead& head)
{
    if (head.PresenceGiven && (head.Mode & 2u) != 0) {
        Request_Library_Routine("__SYSCOM_OWPRESENT_REQ_");
        Request_Library_Routine("__SYSCOM_OWRESET1_REQ_");
        Request_Library_Routine("__SYSCOM_OWRESET_REQ_");
        LibraryRequests.owpresent = 1;
        LibraryRequests.owreset1 = 1;
        Emit_Call("__owreset1_");
        Emit_Jump_On_Bit(0, "STATUS", 0, head.PresenceLabel);
    } else if ((head.Mode & 2u) != 0) {
        Request_Reset("__SYSCOM_OWRESET1_REQ_", &TLibraryRequests::owreset1);
        Request_Library_Routine("__SYSCOM_OWRESET_REQ_");
        Emit_Call("__owreset1_");
    }
}

// W0 (zero-extended byte or bit) into a variable or element of the item's
// kind; false for a kind that cannot take it.
bool Store_Read_Value(const TOperand& o, const std::string& item)
{
    switch (o.TypeCode) {
    case tcByte: Move_Byte_Indirect("WREG0", o.AsmText); break;
    case tcWord: Move_Word_To_Word("WREG0", o.AsmText); break;
    case tcDword: Move_Word_To_Dword("WREG0", o.AsmText); break;
    // A bit variable takes bit 0 of the received value; the other bits are dropped.
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", o.AsmText, static_cast<uint8_t>(o.BitOrLength)); break;
    case tcFloat: Convert_Word_To_Float("WREG0", o.AsmText); break;
    case tcDouble: Convert_Word_To_Double("WREG0", o.AsmText); break;
    // The source is declared as a word because W0 is zero-extended, so wider elements get a clean
    // upper part.
    case tcByteArray: Write_Byte_Array_Element(tcWord, "WREG0", 0); break;
    case tcWordArray: Write_Word_Array_Element(tcWord, "WREG0", 0); break;
    case tcDwordArray: Write_Dword_Array_Element(tcWord, "WREG0", 0); break;
    case tcFloatArray: Write_Float_Array_Element(0, tcWord, "WREG0", 0); break;
    // A constant (integer or float) is no place to store the value.
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    return true;
}

// A store after a receive (an element's index computed among it): the mode
// in W3 survives it for the calls after it.
bool Store_Keeping_Mode(const std::function<bool()>& store)
{
    // The current line count marks where the store's code begins, so the guard covers exactly the
    // lines that store() appends.
    const std::size_t mark = AsmLines.size();
    const bool stored = store();
    Keep_Registers_Since(mark, OneWireModeRegister);
    return stored;
}

bool Compile_Oread_Item(const TReceiveContext& context)
{
    // A negative result means the item is neither a Str block nor a skip and is handled below;
    // otherwise 1 is success and any other value a failure.
    const int32_t block = Compile_Str_Or_Skip_Item(context, true);
    if (block >= 0) return block == 1;
    TOperand s;
    if (Peeked_String_Variable(s)) {
        // A String's element is stored as an element of any array, below.
        const uint32_t start = Column;
        // The name is consumed just to see whether an index follows. For a whole String the
        // receive loop takes over; for an element, Column goes back so that name and index are
        // parsed again together.
        Read_Item();
        if (Next_Char() != '[') {
            Receive_String_Loop(s.AsmText, s.BitOrLength, context);
            return true;
        }
        Column = start;
    }
    // The byte is received before its destination is parsed, so code that computes an index falls
    // between this call and the next one. Store_Keeping_Mode protects W3 there.
    Emit_Call("__oread_");
    return Store_Keeping_Mode([] {
        std::string item;
        return Read_Looked_Up_Item(item) && Store_Read_Value(CurrentOperand, item);
    });
}

// The bytes of a counted block through a pointer in W1 and a count in W2,
// which the byte routine keeps (W3 holds the mode).
void Send_Str_Block(const std::string& arrayText, uint32_t count)
{
    // The loop tests its count after sending, so a zero would wrap to 65535 on the first decrement
    // and send 65536 bytes.
    if (count == 0) return;
    Load_Immediate_To_Word(arrayText, "WREG1");
    Load_Word_Constant(std::to_string(count), "WREG2");
    // A numeric local label can be defined repeatedly; "1b" refers to the nearest one above, so
    // several blocks in one program do not clash.
    Emit_Label("1");
    Emit_Instruction("Mov.b [W1++],W0");
    Emit_Call("__owrite_");
    // A count of 3 runs 3, 2, 1 and leaves the loop at 0, after three bytes.
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra NZ,1b");
}

// Formatting words that other output commands may accept. They are matched as whole names before
// operand parsing, so the user gets a message about the modifier.
const char* const RefusedWriteModifiers[] = {"SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX",  "IDEC",
                                             "ISDEC", "HEX", "BIN", "DEC", "LEFT$", "RIGHT$", "MID$", "TRIM",
                                             "TRIMLEFT", "TRIMRIGHT"};

// Sends one list item. Str blocks and Strings emit their own loops and return early; every other
// accepted kind is reduced to one byte in W0 and shares the call at the end.
bool Compile_Owrite_Item()
{
    // The mode in W3 survives the code that computes the value.
    const std::size_t mark = AsmLines.size();
    if (Refuse_Macro_At_Scan()) return false;
    const char c = Next_Char();
    Peek_Item();
    if (c == 'S' && ItemText == "STR") {
        std::string arrayText;
        uint32_t count = 0;
        if (!Read_Str_Operand(arrayText, count)) return false;
        LibraryRequests.owrite = 1;
        // This path skips the register guard below, as the loop itself works in W0 to W2 and
        // leaves the mode in W3 alone.
        Send_Str_Block(arrayText, count);
        return true;
    }
    if (ItemText == "REP") {
        Report_Error_Pass3_Text(msgModifierNotSupported, ItemText);
        return false;
    }
    if (c == '@' || c == '#') {
        Report_Error_Pass3_Text(msgModifierNotSupported, "ASCII");
        return false;
    }
    Peek_Name();
    for (const char* word : RefusedWriteModifiers)
        if (ItemText == word) {
            Report_Error_Pass3_Text(msgModifierNotSupported, ItemText);
            return false;
        }
    if (Count_Operands() > 1) {
        Compile_Expression(tcByte, "WREG0", 0);
        // Compile_Expression returns no result, so the line's error flag is the way to learn that
        // W0 was not loaded.
        if (LineHasError) return false;
    } else {
        // Peek_Name above replaced ItemText, so the item is peeked again to have its text for the
        // error message.
        Peek_Item();
        const std::string item = ItemText;
        if (!Resolve_Output_Operand()) return false;
        const TOperand o = CurrentOperand;
        switch (o.TypeCode) {
        // A String is sent up to its zero byte, which is tested before the call and not
        // transmitted, so an empty String sends nothing. A Str block, by contrast, sends its full
        // count, zeros included.
        case tcString:
            LibraryRequests.owrite = 1;
            Load_Immediate_To_Word(o.AsmText, "WREG1");
            Emit_Label("1");
            Emit_Instruction("Mov.b [W1++],W0");
            Emit_Instruction("Cp0.b W0");
            Emit_Bra_Z("2f");
            Emit_Call("__owrite_");
            Emit_Bra("1b");
            Emit_Label("2");
            return true;
        case tcByte: Move_Byte_To_Byte(o.AsmText, "WREG0"); break;
        // A byte move from the word's address picks its low byte: 0x1234 sends 0x34.
        case tcWord: Move_Byte_Indirect(o.AsmText, "WREG0"); break;
        case tcDword: Move_Dword_To_Byte(o.AsmText, "WREG0"); break;
        case tcBit: Move_Bit_To_Byte(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG0"); break;
        // Constants are cut to their low byte: 300 sends 44.
        case tcIntConst: Load_Byte_Constant(std::to_string(Text_To_Value(o.AsmText) & 255u), "WREG0"); break;
        case tcFloatConst: Load_Byte_Value(o.AsmText, "WREG0"); break;
        case tcFloat: Convert_Float_To_Byte(o.AsmText, "WREG0"); break;
        case tcDouble: Convert_Double_To_Byte(o.AsmText, "WREG0"); break;
        case tcByteArray: Read_Byte_Array_Element(tcByte, "WREG0", 0); break;
        case tcWordArray: Read_Word_Array_Element(tcByte, "WREG0", 0); break;
        case tcDwordArray: Read_Dword_Array_Element(tcByte, "WREG0", 0); break;
        case tcFloatArray: Read_Float_Array_Element(0, tcByte, "WREG0", 0); break;
        // A label, a quoted string or a qword would send whatever W0 held.
        default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
        }
    }
    // Placed after the value is computed, so the guard covers expression and index code alike; the
    // call below needs the mode in W3.
    Keep_Registers_Since(mark, OneWireModeRegister);
    LibraryRequests.owrite = 1;
    Emit_Call("__owrite_");
    return true;
}

void Compile_One_Wire_List(const std::function<bool()>& item)
{
    if (!Expect_Open_Square()) return;
    // Empty brackets are reported here, before the item callback could run with nothing to read.
    if (Next_Char() == ']') {
        Report_Error_Pass3(msgItemMissing);
        return;
    }
    Compile_Bracketed_Items(item);
}

} // namespace

void Compile_Oread_Function(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    // The pin and mode operands overwrite CurrentOperand, so the caller's type is kept here and
    // put back after the tail.
    const uint8_t saved = CurrentOperand.TypeCode;
    TOneWireHead head;
    if (!Compile_One_Wire_Head(TOneWireForm::Function, head)) return;
    Request_Reset("__SYSCOM_OREAD_REQ_", &TLibraryRequests::oread);
    Emit_Call("__oread_");
    switch (destinationType) {
    // The constant type codes share the byte store here, whereas Store_Read_Value refuses them as
    // destinations.
    case tcByte:
    case tcIntConst:
    case tcFloatConst: Move_Byte_Indirect("WREG0", destination); break;
    case tcWord: Move_Word_To_Word("WREG0", destination); break;
    case tcDword: Move_Word_To_Dword("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    case tcFloat:
    case tcFloatArray: Convert_Word_To_Float("WREG0", destination); break;
    case tcDouble: Convert_Word_To_Double("WREG0", destination); break;
    default: break;
    }
    // The value is stored before the final reset, so the destination is already written if the
    // presence jump is taken.
    Compile_One_Wire_Tail(head);
    CurrentOperand.TypeCode = saved;
}

void Compile_Oread()
{
    TOneWireHead head;
    if (!Compile_One_Wire_Head(TOneWireForm::Read, head)) return;
    LibraryRequests.oread = 1;
    // Tells the shared receive code which routine fetches a byte and that W3 must be preserved
    // around its own work.
    TReceiveContext context;
    context.ReceiveRoutine = "__oread_";
    context.KeptRegisters = OneWireModeRegister;
    Compile_One_Wire_List([&] { return Compile_Oread_Item(context); });
    Request_Library_Routine("__SYSCOM_OREAD_REQ_");
    Compile_One_Wire_Tail(head);
}

void Compile_Owrite()
{
    TOneWireHead head;
    if (!Compile_One_Wire_Head(TOneWireForm::Write, head)) return;
    // The owrite flag is set by the items as they are accepted, unlike Compile_Oread, which sets
    // its flag once before the list.
    Compile_One_Wire_List([] { return Compile_Owrite_Item(); });
    Compile_One_Wire_Tail(head);
}
