// Print (LcdOut): each item to the declared LCD. Characters go to __print
// with the byte in W0; formatted numbers, Str, Rep and Cstr go through the
// output item engine, which sends through __send__byte_ with __OSM set to
// the LCD's channel 0; the display modifiers load their system variables.
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_functions.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Compile_Print declares and requests what the LCD type needs, then hands the statement's items
// one by one to Compile_Print_Items. That method lets the common item head try first, then the
// keyword items, an expression, a built-in function and last a single resolved operand. Values
// that print as one character are narrowed to a byte in W0 before Print_Char. The lcdType passed
// down splits the work: 0 is the character LCD, 1 the KS0108, 2 the Toshiba display and 5 the
// colour LCD. A false result from an item ends the list, so a branch that reports an error but
// returns true lets the following items compile.
constexpr int32_t LcdChannel = 0;

// Expects the byte in W0 already. The call goes through Call_Display_Routine rather than
// Emit_Call, so that in pass 4 a __print that no label defines is reported at its first use.
void Print_Char() { Call_Display_Routine("__print"); }

// A code-memory text or table: its address into W0 (W1 the page).
void Load_Code_Label(const std::string& label)
{
    // The Dword form fills W1 as well as W0, so nothing still needed may sit in W1 when
    // ACCESS_UPPER_64K is 1.
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, "WREG0");
    else
        Load_Code_Address_To_Word(label, "WREG0");
}

// ---- Number items ------------------------------------------------------------

using TNumberEntry = bool (*)(uint8_t, const std::string&, int32_t);

// One row stands for a family of words: the base alone and the base with each count from Lowest to
// Highest. {"HEX", 1, 8} accepts HEX and HEX1 to HEX8, while a Lowest of 0 admits DEC0 too.
struct TPrintNumberWord {
    std::string_view Base;
    int Lowest;     // the digit counts written after the base
    int Highest;
    char Indicator; // sent before the number; 0 for none
    // Plain and indicator words share an entry: HEX and IHEX both point to Output_Hex_Item and
    // differ only in Indicator.
    TNumberEntry Entry;
};

// In the order in which the words are compared.
constexpr TPrintNumberWord PrintNumberWords[] = {
    {"SDEC", 0, 10, 0, Output_SDec_Item},    {"SBIN", 1, 32, 0, Output_SBin_Item},
    {"SHEX", 1, 8, 0, Output_SHex_Item},     {"IBIN", 1, 32, '%', Output_Bin_Item},
    {"ISBIN", 1, 32, '%', Output_SBin_Item}, {"IHEX", 1, 8, '$', Output_Hex_Item},
    {"ISHEX", 1, 8, '$', Output_SHex_Item},  {"IDEC", 1, 10, '#', Output_Dec_Item},
    {"ISDEC", 1, 10, '#', Output_SDec_Item}, {"HEX", 1, 8, 0, Output_Hex_Item},
    {"BIN", 1, 32, 0, Output_Bin_Item},      {"DEC", 0, 10, 0, Output_Dec_Item},
};

// The comparison is exact and expects upper case, and std::to_string writes no leading zeros, so
// DEC11 and DEC05 both give nullptr. The pointer leads into the constant table and stays valid for
// the whole run.
const TPrintNumberWord* Find_Print_Number_Word(const std::string& word)
{
    for (const TPrintNumberWord& w : PrintNumberWords) {
        if (word == w.Base) return &w;
        // Both ends are included: SDEC10 matches at n = 10, while BIN33 runs past the 32 of its
        // row.
        for (int n = w.Lowest; n <= w.Highest; ++n)
            if (word == std::string(w.Base) + std::to_string(n)) return &w;
    }
    return nullptr;
}

// The order is fixed by the output: the channel is selected first because the indicator already
// goes out through __send__byte_, and the indicator comes before the digits that the entry writes.
bool Print_Number_Item(const TPrintNumberWord& w)
{
    Select_Output_Channel(LcdChannel);
    if (w.Indicator != 0) {
        LibraryRequests.send__byte = 1;
        // The character is written as its decimal code, so '%' loads 37, '$' loads 36 and '#'
        // loads 35.
        Load_Word_Constant(std::to_string(static_cast<int>(w.Indicator)), "WREG0");
        Emit_Call("__send__byte_");
        Next_Char();
        ++Column;   // the leading I
    }
    return w.Entry(0, "", LcdChannel);
}

// ---- Modifiers -----------------------------------------------------------------

// Error 75 on the types that lack the modifier.
bool Refuse_Modifier(const char* name)
{
    Report_Error_Pass3_Text(msgInvalidModifier, std::string("LCD Type for the ") + name);
    return false;
}

// Inverse, Xor and Or on a graphic LCD: the operand into the mode bit.
bool Print_Mode_Item(const char* request, TLibraryRequestByte mode, uint8_t bit)
{
    Declare_System_Var("_GLCD_FLAG");
    // Xor and Or (bits 1 and 2) combine with what the display already shows, so they also need the
    // routine that reads a byte back; Inverse (bit 0) does not.
    if (bit != 0) Request_Library_Routine("__SYSCOM_GLCD_READBYTE_REQ_");
    Request_Library_Routine(request);
    LibraryRequests.glcd_print_modes = 1;
    // mode is a pointer to a member of the request record, which lets one body serve all three
    // modifiers: the caller names the flag to set along with its bit.
    LibraryRequests.*mode = 1;
    return Load_Operand(tcBit, "_GLCD_FLAG", bit);
}

// The type picks the clear routine: _alcd__cls_ for 0, _glcd__text_cls_ for 2 and _glcd__cls_ for
// the others. Only type 5 reads an operand, so the word Cls is consumed first to leave the scanner
// in front of it.
bool Print_Cls_Item(int32_t lcdType)
{
    Read_Item();
    if (lcdType == 0) {
        Request_Library_Routine("__SYSCOM_GEN_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_ALCD_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_ALCD_HELPERS_REQ_");
        Select_Output_Channel(LcdChannel);
        LibraryRequests.gen__cls = 1;
        Call_Display_Routine("_alcd__cls_");
        return true;
    }
    if (lcdType == 5) {
        Declare_System_Var("_GLCD_INK_");
        Declare_System_Var("_GLCD_PAPER_");
        // A failed load returns before the call, so no clear is emitted with an unset W0.
        if (!Load_Operand(tcWord, "WREG0", 0)) return false;
        Call_Display_Routine("_glcd__cls_");
        return true;
    }
    // Reached by the graphic types other than 5. The text clear and the full clear share this flag
    // and the cursor variables; only the request symbol and the label differ.
    LibraryRequests.glcd__cls = 1;
    Declare_System_Var("_GLCD_XPOS");
    Declare_System_Var("_GLCD_YPOS");
    if (lcdType == 2) {
        Request_Library_Routine("__SYSCOM_GLCD_CLSTEXT_REQ_");
        Call_Display_Routine("_glcd__text_cls_");
    } else {
        Request_Library_Routine("__SYSCOM_GLCD_CLS_REQ_");
        Call_Display_Routine("_glcd__cls_");
    }
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    return true;
}

// The first operand goes to W6 and the second to W0, as words for a graphic LCD and as bytes for
// the character LCD. The cursor flag and the call follow only once both have loaded.
bool Print_At_Item(int32_t lcdType)
{
    Read_Word();
    if (lcdType != 0) {
        Declare_System_Var("_GLCD_XPOS");
        Declare_System_Var("_GLCD_YPOS");
        Request_Library_Routine("__SYSCOM_GLCD_CURSOR_REQ_");
        Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
        if (!Load_Display_Operands({{"WREG6", tcWord}, {"WREG0", tcWord}}, false)) return false;
        LibraryRequests.glcd__cursor = 1;
        Call_Display_Routine("_glcd__cursor_");
        return true;
    }
    // The constant form is tried first unless LCD_CURSOR is disabled. A true from Lcd_At_Constant
    // means that the item is dealt with, perhaps with an error, so LineHasError decides the
    // result; a false falls through to the general form.
    if (LibraryDisables.LCD_CURSOR == 0 && Lcd_At_Constant("__lcd__const_cursor")) return !LineHasError;
    Select_Output_Channel(LcdChannel);
    Request_Library_Routine("__SYSCOM_ALCD_CURSOR_REQ_");
    if (!Load_Display_Operands({{"WREG6", tcByte}, {"WREG0", tcByte}}, false)) return false;
    LibraryRequests.cursor = 1;
    Call_Display_Routine("__cursor");
    return true;
}

// The keyword items; handled false when the word is none of them.
bool Print_Keyword_Item(const std::string& word, int32_t lcdType, bool& handled)
{
    // Set at the start and cleared only when no word has matched. An early return, a failure
    // included, thus tells the caller not to try the same item again as an expression or operand.
    handled = true;
    const bool graphic = lcdType != 0;
    if (word == "CSTR") {
        Select_Output_Channel(LcdChannel);
        return Output_Cstr_Item(0, "", 0, 1);
    }
    if (word == "CLS") return Print_Cls_Item(lcdType);
    if (word == "ESTR") {
        Select_Output_Channel(LcdChannel);
        return Output_Estr_Item(0, "", 0);
    }
    if (word == "STR") {
        Select_Output_Channel(LcdChannel);
        return Output_Str_Item(0, LcdChannel, "__print");
    }
    // Refused while handled is still true, so Compile_Print_Items returns the failure instead of
    // going on to look Str$ up as a built-in function.
    if (Is_Keyword_Of(word, "STR$")) {
        Report_Error_Pass3_Text(msgOwnText, "Str$ is not supported as a parameter within a command");
        return false;
    }
    if (word == "REP") {
        Select_Output_Channel(LcdChannel);
        return Output_Rep_Item(0, "", LcdChannel);
    }
    if (word == "RIGHT$" || word == "LEFT$" || word == "MID$") {
        Read_Word();
        Select_Output_Channel(LcdChannel);
        if (word == "RIGHT$") return Compile_Right_String(1);
        if (word == "LEFT$") return Compile_Left_String(1);
        return Compile_Mid_String(1);
    }
    if (word == "AT") return Print_At_Item(lcdType);
    // The word is consumed here once for all six modifiers, which leaves the scanner at the
    // operand that the branches below load.
    if (word == "INVERSE" || word == "XOR" || word == "OR" || word == "INK" || word == "PAPER" || word == "FONT") {
        Read_Word();
        if (word == "INVERSE") {
            if (!graphic) return Refuse_Modifier("Inverse");
            if (lcdType == 2) {
                Report_Error_Pass3_Text(msgOwnText, "Inverse modifier not supported with Toshiba Graphic LCD.");
                return false;
            }
            return Print_Mode_Item("__SYSCOM_GLCD_INV_REQ_", &TLibraryRequests::glcd_print_inverse, 0);
        }
        if (word == "XOR" || word == "OR") {
            const bool isXor = word == "XOR";
            if (!graphic) return Refuse_Modifier(isXor ? "Xor" : "Or");
            if (lcdType == 2) {
                Report_Error_Pass3_Text(msgOwnText, isXor ? "Xor modifier not supported with Toshiba Graphic LCD."
                                                 : "Or is the default of the Toshiba Graphic LCD.");
                return true;
            }
            return isXor ? Print_Mode_Item("__SYSCOM_GLCD_XOR_REQ_", &TLibraryRequests::glcd_print_xor, 1)
                         : Print_Mode_Item("__SYSCOM_GLCD_OR_REQ_", &TLibraryRequests::glcd_print_or, 2);
        }
        if (word == "FONT") {
            if (!graphic) return Refuse_Modifier("Font");
            Declare_System_Var("_GLCD_FONT");
            Request_Library_Routine("__SYSCOM_GLCD_FONT_REQ_");
            return Load_Operand(tcWord, "_GLCD_FONT", 0);
        }
        // Ink and Paper: the colour LCD only.
        const bool ink = word == "INK";
        if (lcdType != 5) return Refuse_Modifier(ink ? "Ink" : "Paper");
        // The request and the variable must be chosen by the same test, or the operand would land
        // in one colour while the library was asked for the other.
        Request_Library_Routine(ink ? "__SYSCOM_GLCD_INK_REQ_" : "__SYSCOM_GLCD_PAPER_REQ_");
        Declare_System_Var(ink ? "_GLCD_INK_" : "_GLCD_PAPER_");
        return Load_Operand(tcWord, ink ? "_GLCD_INK_" : "_GLCD_PAPER_", 0);
    }
    if (const TPrintNumberWord* w = Find_Print_Number_Word(word)) return Print_Number_Item(*w);
    // The true returned after this is not read: the caller uses the result only when handled is
    // still true.
    handled = false;
    return true;
}

// ---- Operand items ---------------------------------------------------------------

// A constant's low byte after the prefix.
void Print_Constant(uint32_t value, char sign)
{
    // Unsigned arithmetic wraps at 32 bits, so the sign is well defined for every value. A 5 with
    // '-' becomes 4294967291 and prints 251, with '~' it prints 250; an unsigned 300 prints its
    // low byte, 44.
    if (sign == '-') value = 0u - value;
    if (sign == '~') value = ~value;
    Load_Byte_Constant(std::to_string(value & 0xFFu), "WREG0");
    Print_Char();
}

// A variable into W0 as a byte, through the prefix's generator when there is one.
void Print_Variable(const TOperand& o, TValueKind kind, char sign, void (*plain)(const std::string&, const std::string&))
{
    // The test stops at a sign of 0, so the generator is asked only for a real prefix. When it
    // returns true the signed byte is already in W0 and plain must not run, as it would overwrite
    // it.
    if (sign == 0 || !Run_Sign_Generator(sign, kind, vkByte, {o.AsmText, 0, "WREG0", 0})) plain(o.AsmText, "WREG0");
    Print_Char();
}

// The type code decides how the operand becomes a byte in W0; whole strings, quoted strings and
// labels are the kinds that may give more than one character. sign is '-', '~' or 0, and word
// serves only the error report.
bool Print_Operand(const TOperand& o, char sign, const std::string& word)
{
    switch (o.TypeCode) {
    case tcQuotedString: {
        // BitOrLength is the text's length here. "Hi" goes out as single characters, while "Hey"
        // is stored in code memory and printed with one call.
        if (o.BitOrLength >= 3) {
            // The label is taken before the registration because it belongs to the next literal to
            // be registered.
            const std::string label = Next_String_Literal_Label();
            Register_String_Literal(o.AsmText, o.BitOrLength);
            LibraryRequests.print__code_string = 1;
            Load_Code_Label(label);
            Call_Display_Routine("__print__code_string");
            return true;
        }
        Output_Short_String(o.AsmText, "__print");
        return true;
    }
    case tcString:
        // A bracket after the name selects one character of the string, which can carry a sign at
        // byte width; without it the whole string is printed.
        if (Next_Char() == '[') {
            Read_Byte_Array_Element(tcByte, "WREG0", 0);
            Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
            Print_Char();
            return true;
        }
        // __print changes W1: the loop keeps its pointer on the stack.
        Output_Str_Loop(1, o.AsmText, "__print", "WREG0", 0, 0);
        return true;
    case tcFloatConst: {
        // The byte that a Float variable of the value gives: the single's
        // integer part, 0 below 0 and 4294967295 from 2 to the 32nd on, as
        // the run-time conversion makes it; a Float has no complement.
        if (Refuse_Float_Beyond_Single(o.AsmText)) return true;
        if (sign == '~') {
            Report_Error_Pass3(msgFloatComplement);
            return false;
        }
        // Rounding to a single first makes the constant agree with a Float variable: 16777217.0
        // becomes 16777216 and prints 0, not 1.
        const float single = static_cast<float>(Decimal_Text_Value(o.AsmText));
        // The sign goes on before the conversion, and Print_Constant then gets 0 as its sign. So
        // -3.7 is below 0 and gives 0; negating the converted 3 would print 253.
        const long double value = sign == '-' ? -static_cast<long double>(single) : static_cast<long double>(single);
        Print_Constant(Number_Pattern(Converted_Float_Number(value, false)), 0);
        return true;
    }
    case tcIntConst: Print_Constant(Text_To_Value(o.AsmText), sign); return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray:
        if (o.TypeCode == tcByteArray) Read_Byte_Array_Element(tcByte, "WREG0", 0);
        if (o.TypeCode == tcWordArray) Read_Word_Array_Element(tcByte, "WREG0", 0);
        if (o.TypeCode == tcDwordArray) Read_Dword_Array_Element(tcByte, "WREG0", 0);
        if (o.TypeCode == tcFloatArray && sign != 0) {
            // The sign works on the value, as on a Float variable, before the
            // conversion into a byte.
            Read_Float_Array_Element(1, tcFloat, "WREG0", 0);
            Apply_Sign_In_Place(sign, vkFloat, "WREG0", 0);
            // The single fills W0 and W1; the conversion takes both and leaves the byte in W0.
            Convert_Float_To_Byte("WREG0", "WREG0");
            Print_Char();
            return true;
        }
        if (o.TypeCode == tcFloatArray) Read_Float_Array_Element(0, tcByte, "WREG0", 0);
        // For whole numbers the sign may follow the narrowing, since the low byte of the result
        // depends only on the low byte of the value: -0x0105 is 0xFEFB, and -0x05 as a byte is
        // 0xFB as well.
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Print_Char();
        return true;
    case tcByte:
    // Only the lowest byte of a Dword is printed, so it is handled as a Byte: negating 0x00000105
    // gives 0xFFFFFEFB, whose low byte is the same 0xFB.
    case tcDword: Print_Variable(o, vkByte, sign, Move_Byte_To_Byte); return true;
    case tcWord: Print_Variable(o, vkWord, sign, Move_Byte_To_Byte); return true;
    case tcFloat: Print_Variable(o, vkFloat, sign, Convert_Float_To_Byte); return true;
    case tcDouble: Print_Variable(o, vkDouble, sign, Convert_Double_To_Byte); return true;
    case tcBit: {
        // For a bit operand the field holds the bit number, where for a quoted string it holds the
        // length.
        const auto bit = static_cast<uint8_t>(o.BitOrLength);
        if (sign == 0 || !Run_Sign_Generator(sign, vkBit, vkByte, {o.AsmText, bit, "WREG0", 0}))
            Move_Bit_To_Byte(o.AsmText, bit, "WREG0");
        Print_Char();
        return true;
    }
    case tcLabel:
        LibraryRequests.print__code_string = 1;
        Load_Code_Label(o.AsmText);
        Apply_Sign_In_Place(sign, vkWord, "WREG0", 0);
        Call_Display_Routine("__print__code_string");
        return true;
    default: Report_Error_Pass3_Text(msgUnsupportedType, word); return false;
    }
}

} // namespace

// The order of the tests matters: the keyword items come before the expression and operand paths,
// which would otherwise take words such as At or Hex as operands.
bool Compile_Print_Items(int32_t lcdType)
{
    Declare_System_Var("BPF");
    const int32_t head = Compile_Output_Item_Head(LcdChannel, "__print");
    // Zero means that the head did not take the item. Anything else settles it, a positive number
    // as success and a negative one as failure that ends the list.
    if (head != 0) return head > 0;
    Peek_Item();
    const std::string word = Item_Word();
    bool handled = false;
    const bool result = Print_Keyword_Item(word, lcdType, handled);
    if (handled) return result;

    // An expression, or one operand in parentheses.
    if (Is_Expression_Operand()) {
        Compile_Expression(tcByte, "WREG0", 0);
        Print_Char();
        return true;
    }
    const char at = Next_Char();
    char sign = 0;
    if (at == '-' || at == '~') {
        sign = at;
        ++Column;
    }
    // Peeked again because the step over a sign has moved Column: for -x the first peek began at
    // the '-', this one begins at x.
    Peek_Item();
    const std::string keyword = Item_Word();
    // _CPROC_ is kept out of the function path and goes on to Resolve_Output_Operand, as does a
    // word that is no keyword.
    if (keyword != "_CPROC_" && !keyword.empty() && Lookup_Keyword(keyword) >= 0) {
        if (!Call_Builtin_Function(keyword, tcByte, "WREG0", 0)) {
            // A command word has no value to print.
            Report_Error_Pass3(msgCommaMissing);
            return false;
        }
        // The function's result is already a byte, so the sign works at byte width: a 1 with '-'
        // prints 255.
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Print_Char();
        return true;
    }
    // Fills CurrentOperand and ItemText, which the next line hands on; after a failure neither may
    // be used.
    if (!Resolve_Output_Operand()) return false;
    return Print_Operand(CurrentOperand, sign, ItemText);
}

void Compile_Print()
{
    const int32_t lcdType = DeclareSettings.LCD_TYPE;
    Emit_Statement_Marker();
    Declare_System_Var("__OSM");
    // Cleared for each statement, so that a channel selected by an earlier one is not taken as
    // still in force.
    OutputChannelSelected = 0;
    LibraryRequests.print = 1;
    // Noted before the items because __print is also passed by name to the output engine, whose
    // loops need not come through Call_Display_Routine.
    Note_Display_Routine("__print");
    Check_Lcd_Control_Pins();
    if (lcdType != 0) {
        Declare_System_Var("_GLCD_XPOS");
        Declare_System_Var("_GLCD_YPOS");
        if (lcdType == 5) {
            Declare_System_Var("_GLCD_INK_");
            Declare_System_Var("_GLCD_PAPER_");
        }
        // The graphic __print of the KS0108 reads the program's font.
        if (lcdType == 1) Note_Display_Routine("Font_Table");
        Request_Library_Routine("__SYSCOM_GLCD_PRINT_REQ_");
        Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    } else {
        Request_Library_Routine("__SYSCOM_ALCD_PRINT_REQ_");
        Request_Library_Routine("__SYSCOM_ALCD_HELPERS_REQ_");
    }
    SeparatorCount = 0;
    while (true) {
        if (!Compile_Print_Items(lcdType)) break;
        // Read before Next_List_Item moves on, since the test below needs the character that ended
        // this item. A comma that closes the line thus starts no further item.
        const char kept = Next_Char();
        if (!Next_List_Item()) break;
        if (Is_Statement_End(static_cast<unsigned char>(kept)) || Column >= LineLength) break;
    }
}
