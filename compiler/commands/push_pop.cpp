// PUSH and POP: items of any kind onto the hardware stack (W15, growing
// upward) and back.
#include <bit>
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Compiles PUSH and POP lists into instructions that move items to and from the stack at W15. For
// each pushed item an optional size word is read first, then the item's kind selects a constant,
// address, function, expression or variable push; a popped item is sorted by its type into a
// matching store. Whole arrays and strings travel as a one-word address unless a size word changes
// an array's, and Pop copies the data from that address. The stack returns the last item first, so
// a Pop list must name its items in the reverse order of the Push list. Both list loops share the
// scan position and the separator count.
enum TPushSize : uint8_t { psNone, psByte, psWord, psDword, psFloat, psDouble };

// The destination [W15++] makes the load itself the push. Only the low 16 bits are kept: 0x12345
// is pushed as 0x2345, written as 9029.
void Push_Constant_Word(uint32_t value) { Load_Word_Constant(std::to_string(value & 0xFFFFu), "[W15++]"); }
void Push_Zero_Word() { Push_Constant_Word(0); }

void Push_Two_Words(uint32_t value)
{
    // The low word goes first, and since the stack grows upward the pair lies in memory low word
    // first, as a dword variable does. 0x12345 is pushed as 9029 and then 1.
    Push_Constant_Word(value);
    Push_Constant_Word(value >> 16);
}

// The low byte of an operand extended into W0 and pushed.
void Push_Via_W0(const std::string& operand)
{
    Move_Byte_To_Word(operand, "WREG0");
    Emit_Push_Word("WREG0");
}

// The sizes for which a one-word item gets a second word. DOUBLE is not among them, so a case that
// treats it the same way tests for it separately.
bool Widened(TPushSize size) { return size == psDword || size == psFloat; }

// An integer constant v with its prefix ('-', '~' or none).
void Push_Integer_Constant(TPushSize size, uint32_t v, char prefix)
{
    // Unsigned arithmetic gives the two's complement without overflow: 5 with '-' becomes
    // 0xFFFFFFFB, with '~' 0xFFFFFFFA.
    const uint32_t pv = prefix == '-' ? 0u - v : prefix == '~' ? ~v : v;
    switch (size) {
    case psNone:
    case psDouble:
        // The number of words is chosen by the value before its prefix. So -5 stays one word,
        // 65531, although its 32-bit form is above 65535; -70000 takes two words.
        if (v <= 65535)
            Push_Constant_Word(pv);
        else
            Push_Two_Words(pv);
        return;
    case psByte: Push_Constant_Word(pv & 255u); return;
    case psWord: Push_Constant_Word(pv); return;
    case psDword: Push_Two_Words(pv); return;
    case psFloat: {
        // Without a prefix the value is converted as unsigned, so 4294967295 stays positive. With
        // a prefix it must pass through a signed type, or -5 would become 4294967291.
        const float f = prefix == '\0' ? static_cast<float>(v) : static_cast<float>(static_cast<int32_t>(pv));
        Push_Two_Words(std::bit_cast<uint32_t>(f));
        return;
    }
    }
}

// A float constant (its literal text) with its prefix.
void Push_Float_Constant(TPushSize size, const std::string& text, char prefix)
{
    // Gives the whole number for the integer sizes; the float's bit pattern is taken from
    // FloatLiteralParts directly after this conversion.
    int32_t whole = Convert_Float_Literal(text);
    uint32_t bits = FloatLiteralParts.Bits;
    if (prefix == '-') {
        whole = static_cast<int32_t>(0u - static_cast<uint32_t>(whole));
        // Flipping the top bit negates an IEEE single: 1.5 is 0x3FC00000 and -1.5 is 0xBFC00000.
        bits ^= 0x80000000u;
    } else if (prefix == '~') {
        // A complement is defined on the whole number only, so the float pattern is rebuilt from
        // it: a whole part of 2 becomes -3, and the float -3.0.
        whole = ~whole;
        bits = std::bit_cast<uint32_t>(static_cast<float>(whole));
    }
    const auto e = static_cast<uint32_t>(whole);
    switch (size) {
    case psByte: Push_Constant_Word(e & 255u); return;
    case psWord: Push_Constant_Word(e); return;
    case psDword: Push_Two_Words(e); return;
    // No size word, FLOAT and DOUBLE all push the two words of the single precision pattern.
    default: Push_Two_Words(bits); return;
    }
}

// A whole array's data address as constants of the size.
void Push_Array_Address(TPushSize size, uint32_t a)
{
    // The address is a compile-time number. DWORD clears its upper word, and FLOAT pushes its
    // numeric value as a float: address 4096 becomes 0x45800000.
    switch (size) {
    case psByte: Push_Constant_Word(a & 255u); return;
    case psDword: Push_Two_Words(a & 0xFFFFu); return;
    case psFloat: Push_Two_Words(std::bit_cast<uint32_t>(static_cast<float>(a))); return;
    default: Push_Constant_Word(a); return;
    }
}

// An expression into W0 at the type the size and its width select.
void Push_Expression(TPushSize size)
{
    // Read before compiling.
    const uint8_t width = DoubleFlag != 0 ? 3 : FloatFlag != 0 ? 2 : Expression_Needs_Dword() ? 1 : 0;
    int32_t type = tcWord;
    switch (size) {
    case psByte:
    case psWord: type = tcWord; break;
    case psDword: type = tcDword; break;
    case psFloat: type = width == 3 ? tcDouble : width == 1 ? tcDword : tcFloat; break;
    case psDouble: type = width == 3 ? tcDouble : width == 2 ? tcFloat : width == 1 ? tcDword : tcWord; break;
    case psNone: type = width == 3 ? tcDouble : width == 2 ? tcFloat : width == 1 ? tcDword : tcWord; break;
    }
    Compile_Expression(type, "WREG0", 0);
    if (LineHasError) return;
    // The push follows the type the expression was compiled at, not the size word, so the number
    // of words pushed agrees with what was left from W0 on.
    switch (type) {
    case tcDouble: Emit_Push_Double("WREG0"); break;
    case tcFloat: Emit_Push_Float("WREG0"); break;
    case tcDword: Emit_Push_Dword("WREG0"); break;
    default: Emit_Push_Word("WREG0"); break;
    }
}

// A variable, element, label or string (CurrentOperand) by the size.
bool Push_Operand(TPushSize size, const TOperand& o, const std::string& item)
{
    const std::string& v = o.AsmText;
    switch (o.TypeCode) {
    case tcByte:
        Push_Via_W0(v);
        // The second word is a plain zero, so the byte is extended as an unsigned value.
        if (Widened(size)) Push_Zero_Word();
        return true;
    case tcWord:
        if (size == psByte) {
            Push_Via_W0(v);
            return true;
        }
        Emit_Push_Word(v);
        if (Widened(size)) Push_Zero_Word();
        return true;
    case tcDword:
    case tcFloat:
    case tcDouble:
        // BYTE and WORD take the first byte or word of the variable as it lies in memory, with no
        // numeric conversion.
        if (size == psByte) {
            Push_Via_W0(v);
        } else if (size == psWord) {
            Emit_Push_Word(v);
        } else if (o.TypeCode == tcDword) {
            Emit_Push_Dword(v);
        } else if (o.TypeCode == tcFloat || size == psFloat) {
            Emit_Push_Float(v);   // a Float pushed as DOUBLE: its own two words
        } else {
            Emit_Push_Double(v);
        }
        return true;
    case tcBit:
        // A bit has no address of its own to push from, so it is first made a whole word in W0.
        Move_Bit_To_Word(v, static_cast<uint8_t>(o.BitOrLength), "WREG0");
        Emit_Push_Word("WREG0");
        if (Widened(size) || size == psDouble) Push_Zero_Word();
        return true;
    case tcLabel:
        if (Widened(size))
            Emit_Push_Dword_Constant(v);
        else
            Load_Code_Address_To_Word(v, "[W15++]");
        return true;
    // The string's data address goes on the stack, not its characters; popping into a string takes
    // such an address and copies from it.
    case tcString: Push_Constant_Word(static_cast<uint32_t>(Get_Operand_Address(v))); return true;
    case tcByteArray:
    case tcWordArray:
        (o.TypeCode == tcByteArray ? Read_Byte_Array_Element : Read_Word_Array_Element)(tcWord, "WREG0", 0);
        Emit_Push_Word("WREG0");
        if (Widened(size)) Push_Zero_Word();
        return true;
    case tcDwordArray:
    case tcFloatArray:
        // For BYTE and WORD the element reader is asked for a word in W0, so one word is enough;
        // the other sizes go through TQ0 as a full two-word value.
        if (size == psByte || size == psWord) {
            if (o.TypeCode == tcDwordArray)
                Read_Dword_Array_Element(tcWord, "WREG0", 0);
            else
                Read_Float_Array_Element(0, tcWord, "WREG0", 0);
            Emit_Push_Word("WREG0");
            return true;
        }
        Declare_System_Var("TQ0");
        Declare_System_Var("TQ0HH");
        if (o.TypeCode == tcDwordArray) {
            Read_Dword_Array_Element(tcDword, "TQ0", 0);
            Emit_Push_Dword("TQ0");
        } else {
            Read_Float_Array_Element(1, tcFloat, "TQ0", 0);
            Emit_Push_Float("TQ0");
        }
        return true;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return true;
    }
}

// One Push item: false ends the list.
bool Push_Item()
{
    Peek_Item();
    if (ItemText == "ALL_WREG") {
        Read_Item();
        // W14 is saved first because it then serves as the pointer. The W registers are mapped
        // from address 0, and Repeat #13 runs the move 14 times, so W0 to W13 follow W14 onto the
        // stack.
        for (const char* line : {"Push.w W14", "Mov.w #0x00,W14", "Repeat #13", "Mov.w [W14++],[W15++]"})
            Emit_Instruction(line);
        return true;
    }
    TPushSize size = psNone;
    if (ItemText == "BIT" || ItemText == "STRING") {
        Report_Error_Pass3_Text(msgOwnText, ItemText == "BIT" ? "Cannot force a Bit length for Push"
                                                     : "Cannot force a String length for Push");
        return false;
    }
    constexpr struct {
        const char* Word;
        TPushSize Size;
    } SizeWords[] = {{"BYTE", psByte}, {"WORD", psWord}, {"DWORD", psDword}, {"FLOAT", psFloat}, {"DOUBLE", psDouble}};
    // A size word is consumed and the next item peeked, so the code below sees the item itself. A
    // quoted text that happens to read like a size word is left alone.
    for (const auto& s : SizeWords) {
        if (ItemText == s.Word && !QuotedStringRead) {
            Read_Item();
            size = s.Size;
            Peek_Item();
            break;
        }
    }
    // Text in square brackets is passed on as an indirect operand and pushed as one word, whatever
    // the size word: [W2 ] becomes [W2].
    if (Peek_Char() == '[') {
        ++Column;
        Next_Char();
        std::string text;
        while (Column < LineLength && Scan_Char_At(Column) != ']') text += Scan_Char_At(Column++);
        // Reaching the end of the line without a bracket ends the list after the report.
        if (Column >= LineLength) {
            Report_Error_Pass3_Text(msgOwnText, "Closing square brace missing");
            return false;
        }
        ++Column;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        Emit_Push_Word("[" + text + "]");
        return true;
    }
    // Copied because the lookups and reads below overwrite ItemText and QuotedStringRead.
    const std::string peeked = ItemText;
    const bool quoted = QuotedStringRead;
    if (!quoted && !peeked.empty() && Is_Macro_Name(0, peeked)) {
        Report_Error_Pass3_Text(msgMacroNotHere, peeked);
        return false;
    }
    if (!quoted && !peeked.empty() && Is_Function_Word(peeked)) {
        // Indexed by TPushSize, so the entries must keep the order of that enum; no size word and
        // DOUBLE both ask the function for a word.
        constexpr int32_t FunctionTypes[] = {tcWord, tcByte, tcWord, tcDword, tcFloat, tcWord};
        if (!Call_Builtin_Function(peeked, FunctionTypes[size], "WREG2", 0)) return false;
        switch (size) {
        case psFloat: Emit_Push_Float("WREG2"); break;
        case psDword: Emit_Push_Dword("WREG2"); break;
        case psByte: Push_Via_W0("WREG2"); break;
        default: Emit_Push_Word("WREG2"); break;
        }
        return true;
    }
    if (quoted) {
        Read_Item();
        Lookup_Operand(0, ItemText);
        if (CurrentOperand.TypeCode == tcQuotedString) {
            // The label is fetched before the literal is registered, since it is the label this
            // literal is about to take.
            const std::string label = Next_String_Literal_Label();
            Register_String_Literal(CurrentOperand.AsmText, CurrentOperand.BitOrLength);
            Load_Code_Address_To_Word(label, "[W15++]");
        } else {
            // A quoted item that the lookup does not leave as a string is pushed as a number at
            // the chosen size.
            Push_Integer_Constant(size, Text_To_Value(CurrentOperand.AsmText), '\0');
        }
        return true;
    }
    // Remembered so that the scan can go back to the start of the item, both after the array test
    // and for a signed variable.
    const uint32_t start = Column;
    Lookup_Operand(0, peeked);
    const TOperand whole = CurrentOperand;
    if (whole.TypeCode == tcByteArray || whole.TypeCode == tcWordArray || whole.TypeCode == tcDwordArray ||
        whole.TypeCode == tcFloatArray) {
        // The name must be read to see whether an index follows. Without one the array's address
        // is pushed; with one the scan goes back and the item is handled as an element.
        Read_Dotted_Item();
        if (Next_Char() != '[') {
            Push_Array_Address(size, static_cast<uint32_t>(Get_Operand_Address(whole.AsmText)));
            return true;
        }
        Column = start;
    }
    if (Count_Operands() > 1) {
        Push_Expression(size);
        return !LineHasError;
    }
    const char prefix = Skip_Unary_Sign();
    // Only '-' and '~' change a value; any other sign skipped here counts as no prefix.
    const char sign = prefix == '-' || prefix == '~' ? prefix : '\0';
    std::string item;
    if (!Read_Looked_Up_Item(item)) return false;
    const TOperand o = CurrentOperand;
    if (o.TypeCode == tcIntConst) {
        Push_Integer_Constant(size, Text_To_Value(o.AsmText), sign);
        return true;
    }
    if (o.TypeCode == tcFloatConst) {
        Push_Float_Constant(size, o.AsmText, sign);
        return true;
    }
    if (sign != '\0') {
        // A "-" or "~" before a variable: the item compiled as an expression.
        Column = start;
        // The count itself is not used. It is repeated because Push_Expression reads the flags
        // that belong to this item.
        Count_Operands();
        Push_Expression(size);
        return !LineHasError;
    }
    return Push_Operand(size, o, item);
}

// n bytes from the address in W1 to the address in W0.
void Copy_Bytes_W1_To_W0(uint32_t n)
{
    // Without this test the repeat count n - 1 would wrap around.
    if (n == 0) return;
    if (n <= RepeatLimit) {
        // Repeat runs the next instruction once more than its operand, so 10 bytes need Repeat #9.
        Emit_Instruction("Repeat #" + std::to_string(n - 1));
        Emit_Instruction("Mov.b [W1++],[W0++]");
        return;
    }
    // Above the repeat limit W2 counts the bytes down. The numeric label is local, so the loop can
    // be written several times in one program.
    Emit_Instruction("Mov.w #" + std::to_string(n) + ",W2");
    Emit_Label("1");
    Emit_Instruction("Mov.b [W1++],[W0++]");
    Emit_Instruction("Dec.w W2,W2");
    Emit_Instruction("Bra NZ,1b");
}

uint32_t Element_Bytes(uint8_t type) { return type == tcByteArray ? 1 : type == tcWordArray ? 2 : 4; }

// Next goes on with the list, EndList leaves it but still checks the rest of the statement when
// the line has no error, and EndStatement leaves at once.
enum class TPopResult { Next, EndList, EndStatement };

TPopResult Pop_Item()
{
    Peek_Item();
    const std::string peeked = ItemText;
    if (!peeked.empty() && !QuotedStringRead && Is_Macro_Name(0, peeked)) {
        Report_Error_Pass3_Text(msgMacroNotHere, peeked);
        return TPopResult::EndStatement;
    }
    // Push accepts function words as values, but an item popped needs a place to be stored, so
    // keywords are refused here.
    if (!peeked.empty() && !QuotedStringRead && Lookup_Keyword(peeked) >= 0) {
        Report_Error_Pass3(msgInlineNotHere);
        return TPopResult::EndStatement;
    }
    if (peeked == "ALL_WREG") {
        Read_Item();
        // Undoes the ALL_WREG push from the top down. W14 starts at 0x1A, the address of W13, the
        // 14 moves fill W13 down to W0, and W14 itself, pushed first, comes off last.
        for (const char* line : {"Mov.w #0x1A,W14", "Repeat #13", "Mov.w [--W15],[W14--]", "Pop.w W14"})
            Emit_Instruction(line);
        return TPopResult::Next;
    }
    const uint32_t start = Column;
    if (!QuotedStringRead && !peeked.empty()) {
        Lookup_Operand(1, peeked);
        const TOperand whole = CurrentOperand;
        if (whole.TypeCode == tcByteArray || whole.TypeCode == tcWordArray || whole.TypeCode == tcDwordArray ||
            whole.TypeCode == tcFloatArray) {
            Read_Dotted_Item();
            if (Next_Char() != '[') {
                // The whole array, all its bytes.
                Emit_Pop_Word("WREG1");
                Load_Immediate_To_Word(whole.AsmText, "WREG0");
                // BitOrLength counts elements, so it is scaled to bytes: a word array of 10
                // elements copies 20 bytes from the popped address.
                Copy_Bytes_W1_To_W0(whole.BitOrLength * Element_Bytes(whole.TypeCode));
                return TPopResult::Next;
            }
            // An index follows, so the scan returns to the name and the element is read like any
            // other item.
            Column = start;
        }
    }
    // An expression has no place to store a value.
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgSyntaxError);
        return TPopResult::EndList;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return TPopResult::EndStatement;
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return TPopResult::EndStatement;
    // The constant's text is used as the destination of the pop.
    case tcIntConst: Emit_Pop_Word(o.AsmText); return TPopResult::Next;
    case tcFloatConst: Report_Error_Pass3(msgSyntaxError); return TPopResult::Next;
    case tcByteArray:
        Declare_System_Var("TQ0");
        // The element value leaves the stack into TQ0 first, and the element writer then stores it
        // from there.
        Emit_Pop_Byte("TQ0");
        Write_Byte_Array_Element(tcByte, "TQ0", 0);
        return TPopResult::Next;
    case tcWordArray:
        Declare_System_Var("TQ0");
        Emit_Pop_Word("TQ0");
        Write_Word_Array_Element(tcWord, "TQ0", 0);
        return TPopResult::Next;
    case tcDwordArray:
    case tcFloatArray:
        Declare_System_Var("TQ0");
        Declare_System_Var("TQ0HH");
        if (o.TypeCode == tcDwordArray) {
            Emit_Pop_Dword("TQ0");
            Write_Dword_Array_Element(tcDword, "TQ0", 0);
        } else {
            Emit_Pop_Float("TQ0");
            Write_Float_Array_Element(1, tcFloat, "TQ0", 0);
        }
        return TPopResult::Next;
    case tcByte: Emit_Pop_Byte(o.AsmText); return TPopResult::Next;
    case tcWord: Emit_Pop_Word(o.AsmText); return TPopResult::Next;
    case tcDword: Emit_Pop_Dword(o.AsmText); return TPopResult::Next;
    case tcFloat: Emit_Pop_Float(o.AsmText); return TPopResult::Next;
    case tcDouble: Emit_Pop_Double(o.AsmText); return TPopResult::Next;
    case tcBit: Emit_Pop_Bit(o.AsmText, static_cast<uint8_t>(o.BitOrLength)); return TPopResult::Next;
    case tcString: {
        // At most the string's length in characters, then its terminator.
        Emit_Pop_Word("WREG1");
        Load_Immediate_To_Word(o.AsmText, "WREG2");
        // BitOrLength counts the terminator's byte.
        const uint32_t length = o.BitOrLength > 0 ? o.BitOrLength - 1 : 0;
        // A string whose BitOrLength is 21 takes at most 20 characters. The copy stops early at
        // the source's zero byte, which is tested before it is stored.
        if (length > 0) {
            Emit_Instruction("Mov.w #" + std::to_string(length) + ",W3");
            Emit_Label("1");
            Emit_Instruction("Mov.b [W1++],W0");
            Emit_Instruction("Cp0.b W0");
            Emit_Instruction("Bra Z,2f");
            Emit_Instruction("Mov.b W0,[W2++]");
            Emit_Instruction("Dec.w W3,W3");
            Emit_Instruction("Bra NZ,1b");
            Emit_Label("2");
        }
        // W2 stands just behind the last character stored, so the terminator goes there in every
        // case, also when no character was copied.
        Emit_Instruction("Clr.b [W2]");
        return TPopResult::Next;
    }
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return TPopResult::EndList;
    }
}

}  // namespace

// Compiles a Push list and returns the last character seen behind an item, or a zero character if
// the first item already ended the list. A closing bracket ends the list and is consumed. With a
// flag other than 0 the rest of the statement is left unchecked for the caller.
char Compile_Push(uint8_t flag)
{
    Emit_Statement_Marker();
    SeparatorCount = 0;
    char c = '\0';
    while (true) {
        if (!Push_Item()) break;
        c = Next_Char();
        if (c == ']') {
            ++Column;
            break;
        }
        // The character behind the item is kept in c before Next_List_Item runs, and the end test
        // uses that kept one.
        if (!Next_List_Item() || Is_Statement_End(static_cast<unsigned char>(c)) || Column >= LineLength) break;
    }
    if (flag == 0 && !LineHasError) Check_Statement_Rest();
    return c;
}

void Compile_Pop()
{
    Emit_Statement_Marker();
    SeparatorCount = 0;
    while (true) {
        const TPopResult r = Pop_Item();
        // Leaves without checking the rest of the line; each path that gives this result has
        // failed to read or accept its item.
        if (r == TPopResult::EndStatement) return;
        if (r == TPopResult::EndList) break;
        const char c = Next_Char();
        if (!Next_List_Item() || Is_Statement_End(static_cast<unsigned char>(c)) || Column >= LineLength) break;
    }
    if (!LineHasError) Check_Statement_Rest();
}
