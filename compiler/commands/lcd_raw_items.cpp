// The bracketed byte lists of LcdWrite and Toshiba_UDG: every item becomes
// bytes, lowest first, each in W0 and followed by a call of the list's byte
// routine; Str items go through the output engine's counted element loop.
#include <cmath>
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Compile_Raw_Byte_List walks the list and gives each item to Raw_Item, which handles Str, refuses
// the formatting modifiers, compiles expressions and leaves the rest to Raw_Data_Item. The
// TRawByteList passed along carries what differs between the statements: the byte routine, the
// staging register, the library requests and which forms are allowed. Values wider than a byte are
// split here into one call per byte. A false result ends the list, and the closing bracket is
// checked afterwards either way.
void Load_Code_Address(const std::string& label, const std::string& destination)
{
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, destination);
    else
        Load_Code_Address_To_Word(label, destination);
}

// reg is WREG0 or WREG2, as any other name is treated as W0. WREG2 with a count of 4 gives WREG2,
// WREG2H, WREG3 and WREG3H. The bytes not yet sent must survive the calls in between.
void Send_Register_Bytes(const TRawByteList& list, const std::string& reg, int count)
{
    // W0 and W2 as byte names: the register, its high byte, the next register ...
    const int first = reg == "WREG2" ? 2 : 0;
    for (int k = 0; k < count; ++k) {
        const std::string name = "WREG" + std::to_string(first + k / 2) + (k % 2 == 1 ? "H" : "");
        // With W0 as staging the first byte is already in place and needs no move.
        if (name != "WREG0") Move_Byte_To_Byte(name, "WREG0");
        Call_Display_Routine(list.Routine);
    }
}

void Send_Variable_Bytes(const TRawByteList& list, const std::string& name, int count)
{
    for (int k = 0; k < count; ++k) {
        // Each further byte adds an H to the name: a Word X is sent as X and XH, a Dword goes on
        // with XHH and XHHH.
        Move_Byte_To_Byte(name + std::string(static_cast<size_t>(k), 'H'), "WREG0");
        Call_Display_Routine(list.Routine);
    }
}

void Send_Constant(const TRawByteList& list, uint32_t value)
{
    // The value alone sets the width, and there is no three-byte form: 255 sends one byte, 256
    // sends 0 and 1, and 65536 sends 0, 0, 1, 0. A 0 still sends one byte.
    const int count = value <= 0xFFu ? 1 : value <= 0xFFFFu ? 2 : 4;
    int previous = -1;
    for (int k = 0; k < count; ++k) {
        const int byte = static_cast<int>((value >> (8 * k)) & 0xFFu);
        // Skipping a load relies on the list's routine leaving W0 unchanged: 0x0101 then loads
        // once and calls twice. previous starts at -1, which no byte equals, so the first load is
        // always made.
        if (!list.SkipRepeatedLoads || byte != previous) Load_Byte_Constant(std::to_string(byte), "WREG0");
        Call_Display_Routine(list.Routine);
        previous = byte;
    }
}

// Str name [\ count]: false after an error (the list ends).
bool Raw_Str_Item(const TRawByteList& list)
{
    Read_Word();   // STR
    std::string array;
    uint32_t count = 0;
    if (!Read_Str_Array(array, count)) return false;
    // The counted loop runs at least once: a count of 0 has no form.
    if (count == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot have an Str count of 0");
        return false;
    }
    Output_Str_Loop(0, array, list.Routine, "WREG0", 12, count);
    return true;
}

// label \ length: the code-memory data through the list's label routine.
bool Raw_Label_Item(const TRawByteList& list, const std::string& label)
{
    if (list.LabelRequest != nullptr) Request_Library_Routine(list.LabelRequest);
    if (Next_Char() != '\\') {
        Report_Error_Pass3_Text(msgOwnText, "Missing length parameter");
        return true;
    }
    ++Column;
    // The address goes into W2 (and W3 in the Dword form), which keeps W0 free for the length
    // loaded next.
    Load_Code_Address(label, "WREG2");
    if (!Read_Looked_Up_Item()) return false;
    const TOperand& length = CurrentOperand;
    switch (length.TypeCode) {
    case tcByte: Move_Byte_To_Word(length.AsmText, "WREG0"); break;
    case tcWord: Move_Word_To_Word(length.AsmText, "WREG0"); break;
    case tcDword: Move_Dword_To_Word(length.AsmText, "WREG0"); break;
    case tcIntConst:
    // The length is a 16-bit count, so a constant keeps its low word only: 65540 gives 4.
    case tcFloatConst: Load_Word_Constant(std::to_string(Text_To_Value(length.AsmText) & 0xFFFFu), "WREG0"); break;
    default: Report_Error_Pass3_Text(msgOwnText, "Incorrect variable type for length parameter"); return false;
    }
    // The dot binds tighter than .*, so this sets the request flag that list.LabelByte points to.
    LibraryRequests.*list.LabelByte = 1;
    Call_Display_Routine(list.LabelRoutine);
    return true;
}

bool Raw_Quoted_String(const TRawByteList& list, const TOperand& o)
{
    // One or two characters are sent singly; from three on the text is stored in code memory and
    // sent by one call with its address in W0.
    if (o.BitOrLength < 3) {
        Output_Short_String(o.AsmText, list.Routine);
        return true;
    }
    Request_Library_Routine("__SYSCOM_GLCD_WRITEBYTESTR_REQ_");
    const std::string label = Next_String_Literal_Label();
    Register_String_Literal(o.AsmText, o.BitOrLength);
    LibraryRequests.glcd__code_string = 1;
    Load_Code_Address(label, "WREG0");
    Call_Display_Routine("__glcd__code_string");
    return true;
}

// A data item read and looked up: its bytes by type.
bool Raw_Data_Item(const TRawByteList& list)
{
    const std::string staging = list.Staging;
    if (list.DataRequest != nullptr) Request_Library_Routine(list.DataRequest);
    std::string word;
    if (!Read_Looked_Up_Item(word)) return false;
    // A copy, not a reference: Raw_Label_Item gets o.AsmText and then reads the length into
    // CurrentOperand.
    const TOperand o = CurrentOperand;
    switch (o.TypeCode) {
    case tcIntConst:
    // A float constant is sent as its whole part, in as few bytes as Send_Constant allows, whereas
    // a Float variable below sends the four bytes it is stored in.
    case tcFloatConst: Send_Constant(list, Display_Constant_Value(o)); return true;
    case tcByte: Send_Variable_Bytes(list, o.AsmText, 1); return true;
    case tcWord: Send_Variable_Bytes(list, o.AsmText, 2); return true;
    case tcDword:
    case tcFloat: Send_Variable_Bytes(list, o.AsmText, 4); return true;
    case tcQword:
    case tcDouble: Send_Variable_Bytes(list, o.AsmText, 8); return true;
    case tcBit:
        Move_Bit_To_Byte(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG0");
        Call_Display_Routine(list.Routine);
        return true;
    case tcString: Output_Str_Loop(1, o.AsmText, list.Routine, "WREG0", 0, 0); return true;
    case tcByteArray:
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Call_Display_Routine(list.Routine);
        return true;
    case tcWordArray:
        // Elements wider than a byte are read whole into the staging register, so that the element
        // is read once and then sent in parts; a Byte element goes straight to W0.
        Read_Word_Array_Element(tcWord, staging, 0);
        Send_Register_Bytes(list, staging, 2);
        return true;
    case tcDwordArray:
        Read_Dword_Array_Element(tcDword, staging, 0);
        Send_Register_Bytes(list, staging, 4);
        return true;
    case tcFloatArray:
        Read_Float_Array_Element(1, tcFloat, staging, 0);
        Send_Register_Bytes(list, staging, 4);
        return true;
    case tcLabel: return Raw_Label_Item(list, o.AsmText);
    case tcQuotedString:
        // A list that does not take quoted strings leaves the switch here and reaches the report
        // below.
        if (list.QuotedStrings) return Raw_Quoted_String(list, o);
        break;
    default: break;
    }
    // A kind with no bytes to send is refused rather than passed over.
    Report_Error_Pass3_Text(msgUnsupportedType, word);
    return false;
}

constexpr std::string_view RawRefusedModifiers[] = {
    "SDEC", "SBIN", "SHEX", "IBIN", "ISBIN", "IHEX", "ISHEX", "IDEC", "ISDEC", "HEX", "BIN", "DEC",
    "LEFT$", "MID$", "TRIM", "TRIMLEFT", "TRIMRIGHT", "REP", "RIGHT$", "ESTR",
};

// The modifier a word is, its digits left off; empty for none.
std::string Refused_Modifier(const std::string& word)
{
    // HEX4 is cut to HEX. An empty word, or one of digits only, is kept as it is and matches
    // nothing.
    const size_t digits = word.find_last_not_of("0123456789");
    const std::string base = digits == std::string::npos ? word : word.substr(0, digits + 1);
    // A name ending in '$' counts only when no digits were cut off: LEFT$ is refused here, LEFT$2
    // is not.
    for (std::string_view m : RawRefusedModifiers)
        if (base == m && (base == word || base.back() != '$')) return base;
    return {};
}

// One item: false after an error that ends the list.
bool Raw_Item(const TRawByteList& list)
{
    if (Refuse_Macro_Name(34)) return false;
    Peek_Item();
    const std::string word = Item_Word();
    const char first = Next_Char();
    if (word == "STR") return Raw_Str_Item(list);
    if (first == '@' || first == '#') {
        Report_Error_Pass3_Text(msgModifierNotSupported, "ASCII");
        return false;
    }
    const std::string modifier = Refused_Modifier(word);
    if (!modifier.empty()) {
        Report_Error_Pass3_Text(msgModifierNotSupported, modifier);
        return false;
    }
    // Cstr is only stepped over, and the item after it is read like any other. word still holds
    // CSTR, so the test for a missing item does not fire.
    if (list.CstrWord && word == "CSTR") Read_Word();
    // An empty word is no error by itself; it means a missing item only in front of a bracket, a
    // comma or the line's end, as in [1,,2].
    if (word.empty() && (first == ']' || first == ',' || first == '\0')) {
        Report_Error_Pass3(msgItemMissing);
        return false;
    }
    // An expression sends one byte whatever its type, because only W0 is passed on, with a single
    // call.
    if (Count_Operands() > 1) {
        Compile_Expression(list.ExpressionType, "WREG0", 0);
        Call_Display_Routine(list.Routine);
        return true;
    }
    return Raw_Data_Item(list);
}

} // namespace

uint32_t Display_Constant_Value(const TOperand& o)
{
    if (o.TypeCode != tcFloatConst) return Text_To_Value(o.AsmText);
    // A float constant's whole part (its exponent read too), a sign before
    // it applied at the width of the magnitude, as before an integer.
    const std::string& text = o.AsmText;
    const char prefix = !text.empty() && (text[0] == '-' || text[0] == '~') ? text[0] : '\0';
    const long double magnitude = std::truncl(std::fabs(Decimal_Text_Value(prefix != '\0' ? text.substr(1) : text)));
    // Capped before the cast, since converting a number too large for 32 bits is undefined in C++.
    // The text -2.75 arrives here as 2 and gets its '-' back in the next step.
    const uint32_t whole = magnitude >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(magnitude);
    return Apply_Constant_Prefix(prefix, std::to_string(whole));
}

void Compile_Raw_Byte_List(const TRawByteList& list)
{
    // Noted before the items, because the Str and short-string paths hand the routine on by name.
    Note_Display_Routine(list.Routine);
    SeparatorCount = 0;
    char kept = '\0';
    while (true) {
        const bool compiled = Raw_Item(list);
        kept = Next_Char();
        // After a failed item the first test stops the line, so Next_Index_Item does not run and
        // kept is the character at which the item stopped.
        if (!compiled || !Next_Index_Item() || kept == ']' || Column >= LineLength) break;
    }
    if (Check_Close_Square(kept)) {
        // The bracket must be passed before the rest of the statement is checked, or it would
        // count as part of that rest.
        ++Column;
        Check_Statement_Rest();
    }
}
