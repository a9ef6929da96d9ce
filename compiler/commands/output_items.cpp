// The item compiler of the serial output commands: raw items go byte by
// byte, least significant first, to the command's own byte routine (the
// byte in W0; W1 and W4 to W7 survive it); formatted items select the
// statement's channel and leave the sending to the runtime formatters.
#include <bit>
#include <string>
#include <string_view>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_functions.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/user_macros.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Run before an item puts anything in W0, because loading __OSM goes through W0. Repeated calls
// add no second load, since Select_Output_Channel returns once the channel is set; the flag set
// here requests the byte sender that the formatters use.
void Select_Formatted(const TOutputTarget& t)
{
    Select_Output_Channel(t.Channel);
    LibraryRequests.send__byte = 1;
}

// The byte in a register or variable byte, moved into W0 and sent.
void Send_Byte_Of(const TOutputTarget& t, const std::string& byteName)
{
    Move_Byte_To_Byte(byteName, "WREG0");
    Output_Send_Step(t);
}

// `count` bytes of a value: the byte names of a variable, or of the working
// registers from W4 on.
void Send_Bytes_Of(const TOutputTarget& t, const std::string& name, int count)
{
    // The working registers are 16 bits wide, so two bytes share one: byte 2 of a value in W4 is
    // WREG5, not a name with more H. Eight entries cover the widest values, Double and Qword.
    static constexpr const char* Registers[] = {"WREG4", "WREG4H", "WREG5", "WREG5H",
                                                "WREG6", "WREG6H", "WREG7", "WREG7H"};
    // A variable's byte names grow by one H per byte: for a Dword X they are X, XH, XHH and XHHH.
    for (int k = 0; k < count; ++k)
        Send_Byte_Of(t, name == "WREG4" ? std::string(Registers[k]) : name + std::string(static_cast<size_t>(k), 'H'));
}

// Constant bytes, each loaded into W0 and sent.
void Send_Output_Constant(const TOutputTarget& t, uint32_t value, int count)
{
    for (int k = 0; k < count; ++k) {
        // For 0x1234 and a count of 2 this loads 52 and then 18.
        Load_Byte_Constant(std::to_string((value >> (8 * k)) & 0xFFu), "WREG0");
        Output_Send_Step(t);
    }
}

// A code-memory text: its address into W0 (and its page into W1) and the
// code-string sender.
void Send_Code_String(const TOutputTarget& t, const std::string& label)
{
    Select_Formatted(t);
    if (DeclareSettings.ACCESS_UPPER_64K == 1)
        Load_Code_Address_To_Dword(label, "WREG0");
    else
        Load_Code_Address_To_Word(label, "WREG0");
    LibraryRequests.code_string__out = 1;
    Emit_Call("__code_string__out");
    Branch_On_Timeout(t.BranchFlag, t.Label);
}

// ---- Modifier words ----------------------------------------------------------

using TItemEntry = bool (*)(uint8_t, const std::string&, int32_t);

// One row of the table that Find_Modifier searches and Output_Modifier_Item runs. The digit limits
// apply only when digits follow the base, so IHEX alone and IHEX8 match but IHEX0 and IHEX9 do
// not.
struct TModifierWord {
    std::string_view Base;
    int Lowest;       // the digit counts that make the word a modifier
    int Highest;
    char Prefix;      // sent before the number; 0 for none
    TItemEntry Entry;
};

// The prefixed words first, so that IHEX is not taken for a name.
constexpr TModifierWord ModifierWords[] = {
    {"IBIN", 1, 32, '%', Output_Bin_Item},    {"ISBIN", 1, 32, '%', Output_SBin_Item},
    {"IHEX", 1, 8, '$', Output_Hex_Item},     {"ISHEX", 1, 8, '$', Output_SHex_Item},
    {"IDEC", 1, 10, '#', Output_Dec_Item},    {"ISDEC", 1, 10, '#', Output_SDec_Item},
    {"HEX", 0, 99, 0, Output_Hex_Item},       {"BIN", 0, 99, 0, Output_Bin_Item},
    {"DEC", 0, 99, 0, Output_Dec_Item},       {"SDEC", 0, 99, 0, Output_SDec_Item},
    {"SBIN", 0, 99, 0, Output_SBin_Item},     {"SHEX", 0, 99, 0, Output_SHex_Item},
};

// The modifier that a word is: its base alone or followed by digits (the
// plain words with any digits, whose entries refuse a bad count).
const TModifierWord* Find_Modifier(const std::string& word)
{
    for (const TModifierWord& m : ModifierWords) {
        if (word.size() < m.Base.size() || word.compare(0, m.Base.size(), m.Base) != 0) continue;
        const std::string digits = word.substr(m.Base.size());
        if (digits.empty()) return &m;
        // At most two digits pass, which also keeps stoi within range: HEX12 is a modifier, HEX123
        // and HEXA are not.
        if (digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const int n = std::stoi(digits);
        if (n >= m.Lowest && n <= m.Highest) return &m;
    }
    return nullptr;
}

constexpr std::string_view OutputRefusedModifiers[] = {"INVERSE", "XOR", "OR", "FONT", "INK", "PAPER", "STR$"};

bool Is_Refused_Modifier(const std::string& word)
{
    for (std::string_view r : OutputRefusedModifiers)
        if (Is_Keyword_Of(word, r)) return true;
    return false;
}

// ---- Raw items ---------------------------------------------------------------

// A whole expression, a sign in front included: folded constants go as
// constant bytes, the rest is compiled into W4 and its bytes sent.
bool Send_Expression(const TOutputTarget& t)
{
    // The first match decides: folded constants before run-time code, then the widest type, so an
    // expression with both the Double and the Float flag set sends eight bytes. What is left goes
    // as two bytes, even when its value would fit one.
    if (FloatConstantExpressionFlag == 1) {
        const auto value = static_cast<float>(Evaluate_Float_Constant_Expression());
        --Column;
        Send_Output_Constant(t, std::bit_cast<uint32_t>(value), 4);
    } else if (IntegerConstantExpressionFlag == 1) {
        const auto value = static_cast<uint32_t>(Evaluate_Constant_Expression());
        --Column;
        // The folded value itself sets the byte count: 300 goes as 44 and 1, and a result with its
        // top bit set takes four bytes.
        Send_Output_Constant(t, value, Constant_Size(value));
    } else if (DoubleFlag == 1) {
        Compile_Expression(tcDouble, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 8);
    } else if (FloatFlag == 1) {
        Compile_Expression(tcFloat, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 4);
    } else if (Expression_Needs_Dword()) {
        Compile_Expression(tcDword, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 4);
    } else {
        Compile_Expression(tcWord, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 2);
    }
    return true;
}

// A multi-byte variable: its own bytes, or a negated or complemented copy
// in W4 and up.
void Send_Variable(const TOutputTarget& t, const TOperand& o, char sign, TValueKind kind, int bytes)
{
    // The signed copy is made in W4 and up so that the variable keeps its value; those registers
    // survive the byte routine while the bytes go out one at a time. The byte count must match the
    // size of the value kind.
    if (sign != 0) {
        Run_Sign_Generator(sign, kind, kind, {o.AsmText, 0, "WREG4", 0});
        Send_Bytes_Of(t, "WREG4", bytes);
    } else {
        Send_Bytes_Of(t, o.AsmText, bytes);
    }
}

// A floating-point value has no complement: "~" before a float constant, a
// Float or Double variable or a Float array element is refused.
bool Is_Floating_Type(uint8_t type)
{
    return type == tcFloatConst || type == tcFloat || type == tcDouble || type == tcFloatArray;
}

// Sends one resolved operand by its type code. Single bytes are built in W0 and sent at once;
// wider values wait in W4 and up, or in their variable, and pass through Send_Bytes_Of.
bool Send_Operand(const TOutputTarget& t, const TOperand& o, char sign)
{
    if (sign == '~' && Is_Floating_Type(o.TypeCode)) {
        Report_Error_Pass3(msgFloatComplement);
        // True although an error was reported: false would end the item list, so the items after
        // this one are still compiled.
        return true;
    }
    switch (o.TypeCode) {
    case tcQuotedString: {
        // BitOrLength holds the text length here. With the default limit of 3, "ab" is sent by a
        // load and a call per character, while "abc" becomes a label in code memory and one call.
        if (o.BitOrLength >= t.CodeStringFrom) {
            const std::string label = Next_String_Literal_Label();
            Register_String_Literal(o.AsmText, o.BitOrLength);
            Send_Code_String(t, label);
            return true;
        }
        Output_Short_String(o.AsmText, t);
        return true;
    }
    case tcString:
        // The scan position stands behind the String's name, so a bracket means one character,
        // sent as a byte; without it the whole text goes out.
        if (Next_Char() == '[') {
            Read_Byte_Array_Element(tcByte, "WREG0", 0);
            Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
            Output_Send_Step(t);
            return true;
        }
        // Emits a loop that loads a byte, leaves at zero and otherwise sends it. The test comes
        // before the send, so an empty String sends nothing and the closing zero is not sent. The
        // pointer register has to survive the byte routine, and StringPointer and StringByteLoad
        // must name the same register.
        Load_Immediate_To_Word(o.AsmText, t.StringPointer);
        Emit_Label("1");
        Emit_Instruction(t.StringByteLoad);
        Emit_Instruction("Cp0.b W0");
        Emit_Bra_Z("2f");
        Output_Send_Step(t);
        Emit_Bra("1b");
        Emit_Label("2");
        return true;
    case tcFloatConst:
        // Only a minus can matter here, as ~ was refused above; it is joined to the text so that
        // the conversion sees a signed literal.
        Convert_Float_Literal((sign == '-' ? "-" : "") + o.AsmText);
        Send_Output_Constant(t, FloatLiteralParts.Bits, 4);
        return true;
    case tcIntConst: {
        const uint32_t value = Text_To_Value(o.AsmText);
        // The size is taken before the sign is applied. For -5 the size is 1 and the byte 251;
        // measured afterwards, 0xFFFFFFFB would take four bytes.
        const int size = Constant_Size(value);
        uint32_t sent = value;
        if (sign == '-') sent = 0u - value;
        if (sign == '~') sent = ~value;
        Send_Output_Constant(t, sent, size);
        return true;
    }
    case tcByteArray:
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Output_Send_Step(t);
        return true;
    case tcWordArray:
        Read_Word_Array_Element(tcWord, "WREG4", 0);
        Apply_Sign_In_Place(sign, vkWord, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 2);
        return true;
    case tcDwordArray:
        Read_Dword_Array_Element(tcDword, "WREG4", 0);
        Apply_Sign_In_Place(sign, vkDword, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 4);
        return true;
    case tcFloatArray:
        // Sent as the element's single-precision bytes, as a Float variable.
        Read_Float_Array_Element(1, tcFloat, "WREG4", 0);
        Apply_Sign_In_Place(sign, vkFloat, "WREG4", 0);
        Send_Bytes_Of(t, "WREG4", 4);
        return true;
    case tcByte:
        // Without a sign the generator is not run at all; the plain move also serves when the
        // generator returns false.
        if (sign == 0 || !Run_Sign_Generator(sign, vkByte, vkByte, {o.AsmText, 0, "WREG0", 0}))
            Move_Byte_To_Byte(o.AsmText, "WREG0");
        Output_Send_Step(t);
        return true;
    case tcWord: Send_Variable(t, o, sign, vkWord, 2); return true;
    case tcDword: Send_Variable(t, o, sign, vkDword, 4); return true;
    case tcQword: Send_Variable(t, o, sign, vkQword, 8); return true;
    case tcFloat:
    case tcDouble:
        Send_Variable(t, o, sign, o.TypeCode == tcFloat ? vkFloat : vkDouble, o.TypeCode == tcFloat ? 4 : 8);
        return true;
    case tcBit:
        Move_Bit_To_Byte(o.AsmText, static_cast<uint8_t>(o.BitOrLength), "WREG0");
        Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
        Output_Send_Step(t);
        return true;
    case tcLabel: Send_Code_String(t, o.AsmText); return true;
    default: return true;
    }
}

// ---- Formatted items ---------------------------------------------------------

bool Output_At_Item(const TOutputTarget& t)
{
    Read_Item();
    Select_Formatted(t);
    // A constant position is tried first, unless the CURSOR disable is set. Once Lcd_At_Constant
    // has taken the item, LineHasError tells whether it failed.
    if (LibraryDisables.CURSOR == 0 && Lcd_At_Constant("__const_cursor")) return !LineHasError;
    Declare_System_Var("BPF");
    if (!Load_Display_Operands({{"WREG6", tcByte}, {"WREG0", tcByte}}, false)) return false;
    LibraryRequests.cursor = 1;
    Emit_Call("__cursor");
    return true;
}

// Tries the word as a formatted item, number modifiers first. With handled false nothing was read
// or emitted and the caller goes on with the word; with handled true the result is final, false
// meaning an error.
bool Output_Formatted_Word(const TOutputTarget& t, const std::string& word, bool& handled)
{
    const bool result = Output_Modifier_Item(t.Channel, word, handled, t.BranchFlag, t.Label);
    if (handled) return result;
    handled = true;
    if (word == "CLS") {
        Read_Item();
        Request_Library_Routine("__SYSCOM_GEN_CLS_REQ_");
        Select_Formatted(t);
        LibraryRequests.gen__cls = 1;
        Emit_Call("__gen__cls");
        return true;
    }
    // No Read_Item here, unlike CLS: the scan position stays on the word, and the 1 given to
    // Output_Cstr_Item is its order to skip it.
    if (word == "CSTR" || word == "ESTR" || word == "STR") {
        Select_Formatted(t);
        if (word == "CSTR") return Output_Cstr_Item(t.BranchFlag, t.Label, 0, 1);
        if (word == "ESTR") return Output_Estr_Item(t.BranchFlag, t.Label, 0);
        if (t.StrArraysOnly == 1) return Output_Str_Array_Item(t.BranchFlag, t.Label, t.Routine);
        return Output_Str_Item(0, t.Channel, t.Routine);
    }
    if (word == "AT") return Output_At_Item(t);
    if (word == "REP") {
        Select_Formatted(t);
        return Output_Rep_Item(t.BranchFlag, t.Label, t.Channel);
    }
    if (word == "RIGHT$" || word == "LEFT$" || word == "MID$") {
        Read_Item();
        Select_Formatted(t);
        const bool sent = word == "RIGHT$" ? Compile_Right_String(1)
                          : word == "LEFT$" ? Compile_Left_String(1)
                                            : Compile_Mid_String(1);
        if (sent) Branch_On_Timeout(t.BranchFlag, t.Label);
        return sent;
    }
    handled = false;
    return true;
}

} // namespace

void Output_Send_Step(const TOutputTarget& t)
{
    // The byte must already be in W0. Nothing that changes the carry may come between the call and
    // the jump, since a clear carry is how the routine signals a time-out.
    Emit_Call(t.Routine);
    Branch_On_Timeout(t.BranchFlag, t.Label);
}

void Output_Short_String(const std::string& text, const TOutputTarget& t)
{
    int previous = -1;
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        // This mode loads W0 for every character it sends and drops zero codes. The other mode
        // leaves out repeated loads: "aab" loads 97, calls twice, loads 98 and calls once, which
        // needs a routine that returns with W0 unchanged.
        if (t.LoadEachCharacter == 1) {
            if (code == 0) continue;
            Emit_Movlw(std::to_string(code));
        } else if (code != previous) {
            Load_Byte_Constant(std::to_string(code), "WREG0");
        }
        Output_Send_Step(t);
        previous = code;
    }
}

void Output_Short_String(const std::string& text, const std::string& routine)
{
    TOutputTarget t;
    t.Routine = routine;
    Output_Short_String(text, t);
}

int32_t Compile_Output_Item_Head(int32_t channel, const std::string& routine)
{
    TOutputTarget t;
    t.Channel = channel;
    t.Routine = routine;
    return Compile_Output_Item_Head(t);
}

int32_t Compile_Output_Item_Head(const TOutputTarget& t)
{
    const int32_t channel = t.Channel;
    const char first = Next_Char();
    if (first == '@' || first == '#') {
        Select_Formatted(t);
        ++Column;
        return Output_Number_Item(t.BranchFlag, t.Label, channel) ? 1 : -1;
    }
    if (Refuse_Macro_Name(t.MacroMessage)) return -1;
    // A macro's byte result, negated or complemented by a sign in front.
    const uint32_t start = Column;
    // A sign belongs to this head only when a brace follows. For "-{" the scan position stays
    // behind the sign, which is how signedBrace learns of it; for "-5" it goes back to the sign
    // for Compile_Output_Item.
    if (first == '-' || first == '~') {
        ++Column;
        if (Next_Char() != '{') Column = start;
    }
    const bool signedBrace = Column != start;
    if (Next_Char() == '{') {
        ++Column;
        // The channel is selected before the call: its load goes through W0.
        Peek_Item();
        if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) Select_Output_Channel(channel);
        const int32_t macro = Output_Braced_Macro(tcByte, "WREG0");
        if (macro < 0) return -1;
        if (macro == 1) {
            if (signedBrace) Apply_Sign_In_Place(first, vkByte, "WREG0", 0);
            Output_Send_Step(t);
            return 1;
        }
        // No macro name followed: the sign is given back, because the caller still has to read it.
        if (signedBrace) Column = start;
    }
    return 0;
}

// There is no three-byte size: 255 takes 1, 256 and 65535 take 2, 65536 takes 4.
int Constant_Size(uint32_t value) { return value <= 0xFFu ? 1 : value <= 0xFFFFu ? 2 : 4; }

bool Is_Output_Modifier(const std::string& word) { return Find_Modifier(word) != nullptr; }

bool Output_Modifier_Item(int32_t channel, const std::string& word, bool& handled, uint8_t branchFlag,
                          const std::string& label)
{
    const TModifierWord* m = Find_Modifier(word);
    handled = m != nullptr;
    // True means only that no error occurred; the caller must look at handled.
    if (m == nullptr) return true;
    TOutputTarget t;
    t.Channel = channel;
    t.Routine = "__send__byte_";
    t.BranchFlag = branchFlag;
    t.Label = label;
    Select_Formatted(t);
    if (m->Prefix != 0) {
        Load_Byte_Constant_To_W0(std::to_string(static_cast<int>(m->Prefix)));
        Output_Send_Step(t);
        // Steps over the I: for IHEX4 the code 36 is sent, then Output_Hex_Item finds HEX4 at the
        // scan position.
        Next_Char();
        ++Column;
    }
    return m->Entry(branchFlag, label, channel);
}

bool Compile_Output_Item(int32_t channel, const std::string& routine)
{
    TOutputTarget t;
    t.Channel = channel;
    t.Routine = routine;
    return Compile_Output_Item(t);
}

// The readings are tried in a fixed order: head, refused word, formatted word, expression of
// several operands, function, single operand. Formatted words must come before the function test,
// where a language word that is no function is an error.
bool Compile_Output_Item(const TOutputTarget& t)
{
    // Kept before the head can move the scan position; the sign is needed again further down.
    const char first = Next_Char();
    const int32_t head = Compile_Output_Item_Head(t);
    if (head != 0) return head > 0;
    Peek_Item();
    const std::string word = Item_Word();
    if (Is_Refused_Modifier(word)) {
        Read_Item();
        Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " is an unsupported modifier with this command");
        return false;
    }
    bool handled = false;
    const bool result = Output_Formatted_Word(t, word, handled);
    if (handled) return result;

    // The sign is still unread here, since Send_Expression takes it as part of the expression.
    if (Count_Operands() > 1) return Send_Expression(t);

    char sign = 0;
    if (first == '-' || first == '~') {
        sign = first;
        ++Column;
    }
    Peek_Item();
    const std::string keyword = Item_Word();
    // _CPROC_ is left to Resolve_Output_Operand, which handles procedure results.
    if (keyword != "_CPROC_" && !keyword.empty() && Lookup_Keyword(keyword) >= 0) {
        if (t.WordFunctions == 1) {
            // The word result, low byte first.
            Declare_System_Var("TQ7");
            if (Call_Builtin_Function(keyword, tcWord, "TQ7", 0)) {
                // Applied to the whole word before it is split, so that a borrow reaches the high
                // byte: the value 1 negated gives 255 and 255.
                Apply_Sign_In_Place(sign, vkWord, "TQ7", 0);
                Load_Byte_To_W0("TQ7");
                Output_Send_Step(t);
                Load_Byte_To_W0("TQ7H");
                Output_Send_Step(t);
                return true;
            }
        } else if (Call_Builtin_Function(keyword, tcByte, "WREG0", 0)) {
            Apply_Sign_In_Place(sign, vkByte, "WREG0", 0);
            Output_Send_Step(t);
            return true;
        }
        // A word of the language that is no function has no value to send.
        Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + keyword);
        return false;
    }
    if (!Resolve_Output_Operand()) return false;
    return Send_Operand(t, CurrentOperand, sign);
}
