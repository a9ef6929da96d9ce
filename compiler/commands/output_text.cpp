// Text items of the output commands: Str (bytes of a string, an array or
// the memory a pointer names, through the command's own byte routine), the
// byte loop of the bus outputs, Rep (one character a number of times) and
// Cstr (a zero-terminated text in code memory); Estr is refused.
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/user_macros.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The loop bound: the count minus 1, or 0 for a count of 0.
std::string Loop_Bound(uint32_t count) { return std::to_string(count == 0 ? 0 : count - 1); }

// Index in W3, start address in W1: each byte of [W1 + W3] to the routine,
// up to the bound; a string stops at its zero byte. With the branch flag a
// call that returns with the carry clear jumps to the label (the stack
// balanced first).
void Emit_Str_Bytes(bool zeroEnds, const std::string& routine, uint32_t count, uint8_t branchFlag = 0,
                    const std::string& label = "")
{
    // The bound is tested at the end of the loop, so the body is entered at least once, with a
    // count of 0 as with a count of 1. A string is the exception in effect: its zero test comes
    // before the call, so an empty one sends nothing.
    Load_Word_Constant("0", "WREG3");
    Emit_Label("1");
    if (zeroEnds) {
        // A string's byte is read and tested before the pushes, so the jump to label 2 leaves with
        // nothing on the stack. Pushing first would leave W3 and W1 behind at each terminator.
        Emit_Instruction("Mov.b [W1 + W3],W0");
        Emit_Instruction("Cp0.b W0");
        Emit_Bra_Z("2f");
        Emit_Instruction("Push W3");
        Emit_Instruction("Push W1");
    } else {
        Emit_Instruction("Push W3");
        Emit_Instruction("Push W1");
        Emit_Instruction("Mov.b [W1 + W3],W0");
    }
    // The routine gets its byte in W0 and may change W1 and W3, which is why both are saved around
    // the call and taken back in reverse order.
    Emit_Call(routine);
    Emit_Instruction("Pop W1");
    Emit_Instruction("Pop W3");
    // The carry tested here is the one the routine returned: the two pops before it leave the
    // status bits alone. The increment and the compare below change them, so this line has to stay
    // ahead of both.
    Branch_On_Timeout(branchFlag, label);
    Emit_Instruction("Inc.w W3,W3");
    // W0 carried the byte, so the bound is loaded again on each pass. With a count of 5 the bound
    // is 4: after the increment W3 runs from 1 to 5, the values 1 to 4 branch back, 5 falls
    // through, and bytes 0 to 4 have been sent.
    Load_Word_Constant(Loop_Bound(count), "WREG0");
    // A compare: the difference goes to the free word at the top of the stack and only the flags
    // are used.
    Emit_Instruction("Sub.w W3,W0,[W15]");
    Emit_Instruction("Bra LEU,1b");
    // Only the zero test refers to this label, so the counted form does without it.
    if (zeroEnds) Emit_Label("2");
}

} // namespace

// Bit 0 of STATUS is the carry, and the jump is taken when it is clear. Call this right after the
// routine's call, with nothing emitted in between that changes the carry. A flag other than 1
// emits nothing, and the label is then ignored.
void Branch_On_Timeout(uint8_t branchFlag, const std::string& label)
{
    if (branchFlag == 1) Emit_Jump_On_Bit(0, "STATUS", 0, label);
}

// Readies the operand at the scan position, compiling a procedure call on the spot so that its
// result can be treated like a variable. After a true return the callers find the operand in
// CurrentOperand and must copy what they need before the next lookup replaces it.
bool Resolve_Output_Operand()
{
    Peek_Item();
    if (Item_Word() == "_CPROC_") return Compile_Procedure_Result_Call(0);
    return Read_Looked_Up_Item();
}

// A true result means that the name is a macro's and the error is already reported, so the caller
// only has to give up. The number is that of the message to report. The peek also leaves the item
// in ItemText, which some callers go on to use.
bool Refuse_Macro_Name(int32_t number)
{
    Peek_Item();
    const std::string name = Item_Word();
    if (name.empty() || !Is_Macro_Name(0, name)) return false;
    Report_Error_Pass3_Text(number, name);
    return true;
}

// Expects the opening brace to have been stepped over. Gives 1 when the macro's result is in the
// destination, 0 when the name is no macro and the caller should go on with it as an ordinary
// operand, and -1 when an error has been reported.
int32_t Output_Braced_Macro(int32_t destinationType, const std::string& destination)
{
    Peek_Item();
    const std::string name = ItemText;
    if (!Is_Macro_Name(1, name)) return 0;
    Read_Item();
    // The call is a value: its result goes to the destination.
    Compile_Macro_Call(1, name, destinationType, destination, 0);
    // The closing brace is looked for only after the call is compiled, since the macro's arguments
    // lie between the name and the brace.
    if (Next_Char() != '}') {
        Report_Error_Pass3(msgMacroBraceMissing);
        return -1;
    }
    ++Column;
    return 1;
}

// The value is written only on success; a failed read or an operand that is no integer constant
// leaves it as it was. An empty message text selects the message form that takes no text.
bool Read_Integer_Constant(int32_t message, const std::string& messageText, bool dotted, int64_t& value)
{
    if (!Read_Operand_Item(dotted ? Read_Dotted_Item : Read_Item)) return false;
    if (CurrentOperand.TypeCode != tcIntConst) {
        if (messageText.empty())
            Report_Error_Pass3(message);
        else
            Report_Error_Pass3_Text(message, messageText);
        return false;
    }
    value = Text_To_Value(CurrentOperand.AsmText);
    return true;
}

bool Read_Constant_Count(int32_t message, uint32_t& count)
{
    int64_t value = 0;
    if (!Read_Integer_Constant(message, "", false, value)) return false;
    count = static_cast<uint32_t>(value);
    return true;
}

// The count must hold its default on entry, because an item without a backslash leaves it
// untouched and still succeeds. For an array of 10 bytes the callers start with 10: no backslash
// keeps 10, and "\4" makes it 4.
bool Read_Str_Count(uint32_t& count)
{
    if (Next_Char() != '\\') return true;
    ++Column;
    return Read_Constant_Count(27, count);
}

namespace {

// A count beyond a byte array reads or stores past it, into the variables
// after it: refused (a String's count is cut at its terminator).
bool Str_Count_Within(uint8_t typeCode, uint32_t count, uint32_t length)
{
    // A count equal to the length is accepted: with 10 elements 10 passes and 11 is refused.
    if (typeCode != tcByteArray || count <= length) return true;
    Report_Error_Pass3_Text(msgOwnText, "Str length of " + std::to_string(count) + " exceeds the " +
                                            std::to_string(length) + " elements of the array");
    return false;
}

}  // namespace

// Reads the array or String and its optional count for callers that need the name rather than a
// loaded address. The count starts as the declared length, and the two pointers may be null when
// the caller has no use for the type or the length.
bool Read_Str_Array(std::string& array, uint32_t& count, int32_t* typeCode, uint32_t* length)
{
    Read_Dotted_Item();
    if (ItemText.empty()) {
        Report_Error_Pass3(msgArrayNameMissing);
        return false;
    }
    Lookup_Operand(1, ItemText);
    if (LineHasError) return false;
    if (CurrentOperand.TypeCode != tcByteArray && CurrentOperand.TypeCode != tcString) {
        Report_Error_Pass3(msgStrNeedsByteArray);
        return false;
    }
    array = CurrentOperand.AsmText;
    count = CurrentOperand.BitOrLength;
    if (typeCode != nullptr) *typeCode = CurrentOperand.TypeCode;
    if (length != nullptr) *length = CurrentOperand.BitOrLength;
    // Copied before the count is read: a written count passes through CurrentOperand itself, and
    // the check would then compare against the constant's fields instead of the array's.
    const uint8_t type = CurrentOperand.TypeCode;
    const uint32_t elements = CurrentOperand.BitOrLength;
    return Read_Str_Count(count) && Str_Count_Within(type, count, elements);
}

bool Output_Str_Item(uint8_t, int32_t, const std::string& routine)
{
    Read_Word();
    if (Refuse_Macro_Name(34)) return false;
    // The name as the peek in Refuse_Macro_Name left it, kept for the message because resolving
    // the operand can replace ItemText.
    const std::string item = ItemText;
    if (!Resolve_Output_Operand()) return false;
    // A copy, since reading the count below overwrites CurrentOperand while the type and length
    // are still needed.
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    // These operands are the memory to send, so W1 takes their address.
    case tcString:
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: Load_Immediate_To_Word(o.AsmText, "WREG1"); break;
    // From here on the variable's value is the address: its contents are brought to 16 bits in W1,
    // whatever the type.
    case tcByte: Move_Byte_To_Word(o.AsmText, "WREG1"); break;
    case tcWord: Move_Word_To_Word(o.AsmText, "WREG1"); break;
    case tcDword: Move_Dword_To_Word(o.AsmText, "WREG1"); break;
    case tcFloat: Convert_Float_To_Word(o.AsmText, "WREG1"); break;
    case tcDouble: Convert_Double_To_Word(o.AsmText, "WREG1"); break;
    case tcLabel: Load_Code_Address_To_Word(o.AsmText, "WREG1"); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    uint32_t count = o.BitOrLength;
    if (!Read_Str_Count(count) || !Str_Count_Within(o.TypeCode, count, o.BitOrLength)) return false;
    Emit_Str_Bytes(o.TypeCode == tcString, routine, count);
    return true;
}

// Takes only byte arrays and Strings, as Read_Str_Array enforces, and hands the branch flag on, so
// that a timeout in the routine leaves the loop for the label.
bool Output_Str_Array_Item(uint8_t branchFlag, const std::string& label, const std::string& routine)
{
    Read_Item();   // STR
    std::string array;
    uint32_t count = 0;
    int32_t type = 0;
    if (!Read_Str_Array(array, count, &type)) return false;
    Load_Immediate_To_Word(array, "WREG1");
    Emit_Str_Bytes(type == tcString, routine, count, branchFlag, label);
    return true;
}

// Emits one of two loops. With codeString 1 the text ends at its zero byte, each character is
// handed over in W0, and the count and destination play no part. Otherwise the count sets the end,
// and each array byte is moved to the destination before the call.
void Output_Str_Loop(uint8_t codeString, const std::string& source, const std::string& routine,
                     const std::string& destination, int32_t destinationType, uint32_t count)
{
    if (codeString == 1) {
        Load_Immediate_To_Word(source, "WREG1");
        Emit_Label("1");
        // The increment happens with the read, so the W1 pushed below already points at the next
        // character and the pop resumes there.
        Emit_Instruction("Mov.b [W1++],W0");
        Emit_Instruction("Cp0.b W0");
        Emit_Bra_Z("2f");
        Emit_Instruction("Push W1");
        Emit_Call(routine);
        Emit_Instruction("Pop W1");
        Emit_Bra("1b");
        Emit_Label("2");
        return;
    }
    Load_Word_Constant("0", "WREG3");
    Emit_Label("1");
    // Saved before the element is read, so that neither the read, the conversion nor the routine
    // has to preserve the index.
    Emit_Instruction("Push W3");
    Get_Array_Element(eaByte, eiWord, eoByte, {source, "WREG3", 0, "WREG0", 0, 0});
    // The byte is widened to the type the routine expects at its destination; with a type not
    // listed here it simply stays in W0.
    switch (destinationType) {
    case tcByte: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord: Move_Byte_To_Word("WREG0", destination); break;
    case tcDword: Move_Byte_To_Dword("WREG0", destination); break;
    case tcFloat: Convert_Byte_To_Float("WREG0", destination); break;
    case tcDouble: Convert_Byte_To_Double("WREG0", destination); break;
    default: break;
    }
    Emit_Call(routine);
    Emit_Instruction("Pop W3");
    Emit_Instruction("Inc.w W3,W3");
    // Loaded anew on each pass because the called routine may use W1. A count of 3 gives the bound
    // 2: the index values 1 and 2 after the increment loop again, and 3 ends it.
    Load_Word_Constant(Loop_Bound(count), "WREG1");
    Emit_Instruction("Sub.w W3,W1,[W15]");
    Emit_Instruction("Bra LEU,1b");
}

// The line gives the character first and the count second, but the code is emitted the other way
// round: the character is only scanned and remembered, the count goes to W3, and the character is
// loaded into W0 last, where the count's code can no longer overwrite it.
bool Output_Rep_Item(uint8_t branchFlag, const std::string& label, int32_t)
{
    Declare_System_Var("BPF");
    LibraryRequests.rep = 1;
    if (Refuse_Macro_Name(34)) return false;
    Read_Item();   // REP

    // The character: an expression compiled after the count, a quoted
    // character as typed, or an operand.
    enum { kConstant, kExpression, kOperand } kind = kOperand;
    std::string character;
    uint32_t expressionStart = 0;
    TOperand charOperand;
    if (Count_Operands() > 1) {
        kind = kExpression;
        Next_Char();
        // Only the start is noted here. The operand count then moves the scan past the expression,
        // and the step back lets the test for the backslash below see the delimiter.
        expressionStart = Column;
        Count_Operands_From_Here();
        --Column;
    } else if (Next_Char() == '"') {
        // One character, an escape read as the character it stands for.
        const TQuotedSpan span = Measure_Line_Literal(Column);
        // Exactly one character is accepted, so both an empty literal and "AB" are refused, as is
        // one without its closing quote.
        if (!span.Closed || span.Count != 1) {
            Report_Error_Pass3_Text(msgOwnText, "Missing Quote");
            return false;
        }
        // The cast keeps characters above 127 positive: the byte 0xE9 becomes 233, not -23. A
        // plain "A" becomes 65.
        character = std::to_string(static_cast<unsigned char>(span.First));
        Column = static_cast<uint32_t>(span.End);
        kind = kConstant;
    } else {
        // Kept so that an operand that turns out to be signed or indexed can be scanned again from
        // its beginning.
        const uint32_t start = Column;
        Read_Dotted_Item();
        Lookup_Operand(1, ItemText);
        if (LineHasError) return false;
        // A copy, because the count's own lookup replaces CurrentOperand before the character is
        // loaded.
        charOperand = CurrentOperand;
        if (charOperand.TypeCode == tcIntConst && !OperandSignDropped) {
            kind = kConstant;
            character = charOperand.AsmText;
        } else if (OperandSignDropped || Next_Char() == '[') {
            // A signed operand or an array element is computed as the
            // expression it is.
            kind = kExpression;
            // Back to the operand's start, so that the expression takes in the sign or the name
            // before the bracket; the scan then runs forward over it as in the first case.
            Column = start;
            Next_Char();
            expressionStart = Column;
            Count_Operands_From_Here();
            --Column;
        }
    }
    if (Next_Char() != '\\') {
        Report_Error_Pass3_Text(msgInvalidModifier, "Rep");
        return false;
    }
    ++Column;

    // The count into W3.
    if (Refuse_Macro_Name(34)) return false;
    // Whatever form the count has, it is reduced to a byte in W3.
    if (Count_Operands() > 1) {
        Compile_Expression(tcByte, "WREG3", 0);
    } else {
        const std::string item = ItemText;
        if (!Resolve_Output_Operand()) return false;
        const TOperand& c = CurrentOperand;
        switch (c.TypeCode) {
        case tcString:
        case tcByteArray:
        case tcWordArray:
        case tcDwordArray:
        case tcFloatArray:
            Report_Error_Pass3_Text(msgOwnText, "Array or String variables not supported by Rep");
            return false;
        case tcFloatConst: Load_Byte_Value(c.AsmText, "WREG3"); break;
        case tcIntConst: Load_Byte_Constant(std::to_string(Text_To_Value(c.AsmText)), "WREG3"); break;
        case tcByte: Move_Byte_To_Byte(c.AsmText, "WREG3"); break;
        case tcWord: Move_Byte_Indirect(c.AsmText, "WREG3"); break;
        case tcDword: Move_Dword_To_Byte(c.AsmText, "WREG3"); break;
        case tcFloat: Convert_Float_To_Byte(c.AsmText, "WREG3"); break;
        case tcDouble: Convert_Double_To_Byte(c.AsmText, "WREG3"); break;
        case tcLabel: Load_Code_Address_To_Byte(c.AsmText, "WREG3"); break;
        case tcBit: Move_Bit_To_Byte(c.AsmText, static_cast<uint8_t>(c.BitOrLength), "WREG3"); break;
        default: Report_Error_Pass3_Text(msgUnsupportedType, item); break;
        }
    }

    // The character into W0.
    if (kind == kConstant) {
        Load_Byte_Constant_To_W0(character);
    } else if (kind == kExpression) {
        // The scan is already past the count. It goes back to compile the remembered expression
        // and returns here afterwards, so that the caller continues behind the whole item.
        const uint32_t after = Column;
        Column = expressionStart;
        // The count in W3 survives the character's code.
        const std::size_t mark = AsmLines.size();
        Compile_Expression(tcByte, "WREG0", 0);
        // The mask has one bit for each register, bit 3 standing for W3. The mark limits this to
        // the lines that the character's expression added.
        Keep_Registers_Since(mark, (1u << 3));
        Column = after;
    } else {
        Load_Byte_To_W0(charOperand.AsmText);
    }
    Emit_Call("__rep");
    Branch_On_Timeout(branchFlag, label);
    return true;
}

// Brings the text's address into W0 from a function, a macro, an expression or a single operand,
// then calls the routine that sends the text or, with toRam 1, the one that copies it into RAM. A
// skipWord of 1 means that the modifier word is still to be read.
bool Output_Cstr_Item(uint8_t branchFlag, const std::string& label, uint8_t toRam, uint8_t skipWord,
                      const std::string& ramEnd)
{
    // Tested first, so that an unsupported device gets neither a library request nor any code.
    if (DeviceInfo.FlashCapable == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Cstr not supported with this device");
        return false;
    }
    std::string routine = "__code_string__out";
    if (toRam == 1) {
        LibraryRequests.code_string__to_RAM_string = 1;
        routine = "__code_string__to_RAM_string";
    } else {
        LibraryRequests.code_string__out = 1;
    }
    if (skipWord == 1) Read_Item();
    if (Refuse_Macro_Name(59)) return false;
    if (!ItemText.empty() && Is_Reserved_Word(ItemText)) {
        Report_Error_Pass3_Text(msgProtectedKeyword, ItemText);
        return false;
    }
    // With the upper memory in reach the address is a dword in W0 and W1, otherwise a word in W0
    // alone. Function, macro and expression results are asked for at this width, and the variables
    // below choose their move by it.
    const bool far = DeclareSettings.ACCESS_UPPER_64K == 1;
    const int32_t width = far ? tcDword : tcWord;
    if (!ItemText.empty() && Lookup_Keyword(ItemText) >= 0) {
        if (!Call_Builtin_Function(ItemText, width, "WREG0", 0)) return false;
    } else {
        bool done = false;
        if (Next_Char() == '{') {
            ++Column;
            // A result of 0 leaves done false with the brace already passed, and the name is then
            // read as an ordinary operand below.
            const int32_t macro = Output_Braced_Macro(width, "WREG0");
            if (macro < 0) return false;
            done = macro == 1;
        }
        // In a String assignment a "+" after the operand starts the next
        // item: the address is a single operand there.
        if (!done && toRam == 0 && Count_Operands() > 1) {
            Compile_Expression(width, "WREG0", 0);
        } else if (!done) {
            Read_Dotted_Item();
            const std::string item = ItemText;
            Lookup_Operand(1, item);
            if (LineHasError) return false;
            const TOperand o = CurrentOperand;
            switch (o.TypeCode) {
            case tcString: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
            case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
            case tcIntConst: Load_Word_Constant(std::to_string(Text_To_Value(o.AsmText)), "WREG0"); break;
            case tcFloatConst:
                Convert_Float_Literal(o.AsmText);
                Load_Word_Constant(std::to_string(Constant_Text_Value(o.AsmText, false) & 0xFFFF), "WREG0");
                break;
            case tcByteArray: Read_Byte_Array_Element(width, "WREG0", 0); break;
            case tcWordArray: Read_Word_Array_Element(width, "WREG0", 0); break;
            case tcDwordArray: Read_Dword_Array_Element(width, "WREG0", 0); break;
            case tcFloatArray: Read_Float_Array_Element(0, width, "WREG0", 0); break;
            case tcByte: far ? Move_Byte_To_Dword(o.AsmText, "WREG0") : Move_Byte_To_Word(o.AsmText, "WREG0"); break;
            case tcWord: far ? Move_Word_To_Dword(o.AsmText, "WREG0") : Move_Word_To_Word(o.AsmText, "WREG0"); break;
            // For a 16-bit address the low word is enough, and as it is stored first, the word
            // move on the variable's own name reads it.
            case tcDword: far ? Move_Dword_To_Dword(o.AsmText, "WREG0") : Move_Word_To_Word(o.AsmText, "WREG0"); break;
            case tcFloat:
                far ? Convert_Float_To_Dword(o.AsmText, "WREG0") : Convert_Float_To_Word(o.AsmText, "WREG0");
                break;
            case tcDouble:
                far ? Convert_Double_To_Dword(o.AsmText, "WREG0") : Convert_Double_To_Word(o.AsmText, "WREG0");
                break;
            case tcLabel:
                far ? Load_Code_Address_To_Dword(o.AsmText, "WREG0") : Load_Code_Address_To_Word(o.AsmText, "WREG0");
                break;
            case tcBit: {
                // For a bit operand this field holds the bit's number, where arrays and Strings
                // keep their length.
                const auto bit = static_cast<uint8_t>(o.BitOrLength);
                far ? Move_Bit_To_Dword(o.AsmText, bit, "WREG0") : Move_Bit_To_Word(o.AsmText, bit, "WREG0");
                break;
            }
            default: break;
            }
        }
    }
    // The copy into RAM stops at the address in W4.
    if (toRam == 1) Load_Immediate_To_Word(ramEnd, "WREG4");
    // W0 holds the address by now. W4 is loaded after the operand's code, so that nothing compiled
    // for the operand can overwrite it before the call.
    Emit_Call(routine);
    Branch_On_Timeout(branchFlag, label);
    return true;
}

// Reports the error and fails on every use, without reading the operand or emitting code.
bool Output_Estr_Item(uint8_t, const std::string&, uint8_t)
{
    Report_Error_Pass3_Text(msgOwnText, "The Estr modifier is not supported with " + ProductName + " yet");
    return false;
}
