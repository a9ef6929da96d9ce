#include "compiler/commands/user_macros.h"

#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/macro_table.h"
#include "compiler/driver/pass_loop.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/macro_helpers.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/text_functions.h"
#include "compiler/text/unbuilt_statements.h"

uint8_t InMacroDefinition = 0;
uint8_t MacroParamsOn = 1;

namespace {

constexpr size_t MacroArgumentCapacity = 200;

struct TReturnType {
    const char* Word;
    uint8_t Type;
    uint8_t Signed;
};

constexpr TReturnType ReturnTypes[] = {
    {"BYTE", tcByte, 0},     {"SBYTE", tcByte, 1},    {"WORD", tcWord, 0},       {"SWORD", tcWord, 1},
    {"DWORD", tcDword, 0},   {"SDWORD", tcDword, 1},  {"FLOAT", tcFloat, 0},     {"DOUBLE", tcDouble, 0},
    {"LABEL", tcLabel, 0},   {"STRING", tcString, 0},
};

void Set_Return_Type(const std::string& name, const std::string& word)
{
    uint8_t type = tcWord;
    uint8_t isSigned = 0;
    bool known = false;
    for (const TReturnType& r : ReturnTypes)
        if (word == r.Word) {
            type = r.Type;
            isSigned = r.Signed;
            known = true;
        }
    if (!known)
        Report_Warning_Pass3(wrnOwnText, "Unrecognised Macro return type. Byte, Word, Dword, Float or String only. Defaulting "
                                "to a Word return");
    if (const int slot = Macro_Slot(name); slot >= 0) {
        MacroReturnType[static_cast<size_t>(slot)] = type;
        MacroReturnSigned[static_cast<size_t>(slot)] = isSigned;
    }
}

// ---- Invocation ---------------------------------------------------------------

// One argument: its type code, bit number (255 none), length (0 none) and
// text in the call line.
struct TArgument {
    uint32_t Type = 0;
    uint32_t Bit = 255;
    uint32_t Length = 0;
    std::string Text;
};

struct TCall {
    std::vector<TArgument> Records;
    uint32_t Count = 0;
    bool LastPlain = false;   // the last argument was a variable without a sign
    uint32_t LastType = 0;
    std::string LastText;
    uint32_t LastBit = 0;
};

// The "Return_Type=" value for a destination; 0 for one without a result.
// A signed destination has the code of its size, which Type_SByte,
// Type_SWord and Type_SDword also have: the return blocks of a macro body
// test Type_Byte, Type_Word and Type_Dword, and would store nothing into a
// code of its own.
uint32_t Return_Type_Of(int32_t destType)
{
    switch (destType) {
    case tcByte:
    case tcByteArray: return 2;
    case tcWord:
    case tcWordArray: return 3;
    case tcDword:
    case tcDwordArray: return 4;
    case tcBit: return 1;
    case tcFloatArray:
    case tcFloat: return 5;
    case tcString: return 9;
    case tcDouble: return 35;
    default: return 0;
    }
}

// Notes the kind of a "Return_Type=" value in the macro's slot.
void Note_Result_Kind(const std::string& name, uint32_t returnType, const std::string& destName)
{
    const int slot = Macro_Slot(name);
    if (slot < 0) return;
    const uint8_t kind = returnType == 5    ? mrFloat
                         : returnType == 35 ? mrDouble
                         : returnType == 9  ? mrString
                                            : mrInteger;
    MacroResultKinds[static_cast<size_t>(slot)] |= kind;
    if (returnType == 2 && Get_Operand_Address(destName) >= 0x2000)
        MacroResultKinds[static_cast<size_t>(slot)] |= mrFarByte;
    if (returnType == 1) Note_Far_Byte_Operand(destName);
}

// A destination that no return block can store into (a Qword view, a
// label): without return lines the body would store the result where the
// macro's previous invocation asked, so the invocation is refused.
void Refuse_Result_Destination(const std::string& name, int32_t destType)
{
    const char* type = destType == tcQword ? "a Qword" : destType == tcLabel ? "a Label" : nullptr;
    Report_Error_Pass3_Text(msgOwnText, "Macro call " + name + " cannot return a value " +
                                   (type != nullptr ? std::string("into ") + type + " type variable" : "at this Position"));
}

// The destination a body stores its result to. A variable in RAM is a
// relocatable symbol, which an assignment would bind only once for the whole
// file: its data address is written instead, so that each invocation stores
// into its own destination.
std::string Return_Var_Text(const std::string& dest)
{
    const int32_t address = Get_Operand_Address(dest);
    return address > 30 ? std::to_string(address) : dest;
}

// An integer value with its sign: the type code by its unsigned magnitude.
// A "-" sign gives the signed codes to a value that fits its class once
// negated, so -5 passes as a signed 8-bit number.
TArgument Integer_Argument(uint32_t value, char sign)
{
    TArgument a;
    if (sign == '-') {
        const uint32_t magnitude = value;
        value = 0u - value;
        a.Type = magnitude <= 128u ? 10 : magnitude <= 32768u ? 15 : 31;
    } else {
        if (sign == '~') value = ~value;
        a.Type = value <= 255u ? 8 : value <= 65535u ? 16 : 32;
    }
    a.Text = std::to_string(static_cast<int32_t>(value));
    return a;
}

void Note_Last(TCall& call, const TArgument& a, bool plain)
{
    call.LastPlain = plain;
    call.LastType = a.Type;
    call.LastText = a.Text;
    call.LastBit = a.Bit == 255 ? 0 : a.Bit;
}

// A variable operand (CurrentOperand) with its sign.
bool Variable_Argument(TCall& call, char sign, TArgument& a)
{
    const TOperand op = CurrentOperand;
    struct TVarRow {
        int32_t Type;
        uint32_t Code;
        void (*Negate)(const std::string&, const std::string&);
        void (*Complement)(const std::string&, const std::string&);
    };
    static const TVarRow Rows[] = {
        {tcByte, 2, Negate_Byte_To_Byte, Complement_Byte_To_Byte},
        {tcWord, 3, Negate_Word_To_Word, Complement_Word_To_Word},
        {tcDword, 4, Negate_Dword_To_Dword, Complement_Dword_To_Dword},
        {tcFloat, 5, Negate_Float_To_Float, nullptr},
        {tcDouble, 35, Negate_Double_To_Double, nullptr},
    };
    if (op.TypeCode == tcBit) {
        Note_Far_Byte_Operand(op.AsmText);
        a = {1, op.BitOrLength, 0, op.AsmText};
        Note_Last(call, a, true);
        return true;
    }
    if (op.TypeCode == tcString) {
        a = {9, 255, op.BitOrLength > 0 ? op.BitOrLength - 1 : 0, op.AsmText};
        Note_Last(call, a, true);
        return true;
    }
    for (const TVarRow& row : Rows) {
        if (row.Type != op.TypeCode) continue;
        a = {row.Code, 255, 0, op.AsmText};
        if (sign == '-' || sign == '~') {
            if (sign == '~' && row.Complement == nullptr) {
                Report_Error_Pass3(msgFloatComplement);
                a.Text.clear();
                return true;
            }
            a.Text = Declare_Var_Stack_Var(static_cast<uint8_t>(op.TypeCode));
            (sign == '-' ? row.Negate : row.Complement)(op.AsmText, a.Text);
            Note_Last(call, a, false);
            return true;
        }
        if (row.Type == tcByte) Note_Far_Byte_Operand(op.AsmText);
        Note_Last(call, a, true);
        return true;
    }
    return false;
}

// An array element at the scan position ("[" of the array named in
// ItemText) into a temporary of the element type.
TArgument Element_Argument(int32_t arrayType, uint32_t length)
{
    struct TElementRow {
        int32_t ArrayType;
        uint8_t ElementType;
        uint32_t Code;
    };
    static const TElementRow Rows[] = {
        {tcByteArray, tcByte, 2}, {tcWordArray, tcWord, 3}, {tcDwordArray, tcDword, 4}, {tcFloatArray, tcFloat, 5}};
    for (const TElementRow& row : Rows) {
        if (row.ArrayType != arrayType) continue;
        const std::string temp = Declare_Var_Stack_Var(row.ElementType);
        switch (arrayType) {
        case tcByteArray: Read_Byte_Array_Element(tcByte, temp, 0); break;
        case tcWordArray: Read_Word_Array_Element(tcWord, temp, 0); break;
        case tcDwordArray: Read_Dword_Array_Element(tcDword, temp, 0); break;
        default: Read_Float_Array_Element(1, tcFloat, temp, 0); break;
        }
        return {row.Code, 255, length, temp};
    }
    return {};
}

// The next character, a "[" or "]" there stepped over.
char Next_Argument_Char()
{
    char c = Next_Char();
    if (c == '[' || c == ']') {
        ++Column;
        c = Next_Char();
    }
    return c;
}

// One argument at the scan position; false when no record is made.
bool Read_Argument(TCall& call, TArgument& a)
{
    const char sign = Next_Argument_Char();
    Peek_Item();
    const std::string item = ItemText;
    if (!QuotedStringRead && !item.empty() && Lookup_Keyword(item) >= 0) {
        const std::string temp = Declare_Var_Stack_Var(tcWord);
        if (Call_Builtin_Function(item, tcWord, temp, 0)) {
            a = {3, 255, 0, temp};
            call.LastPlain = false;
            return true;
        }
    }
    // An element with further operands ("WA[I] + 1"), and an operand in
    // parentheses, are expressions: read as an element or an item, the rest
    // was dropped, or refused.
    const bool expression = !QuotedStringRead && Is_Expression_Operand();
    Lookup_Operand(0, item);
    if (!expression && !QuotedStringRead && Is_Array_Type(CurrentOperand.TypeCode)) {
        const TOperand array = CurrentOperand;
        Read_Item();
        call.LastPlain = false;
        if (Next_Char() != '[') {
            const bool s = Is_Signed_Var(array.AsmText);
            const uint32_t code = array.TypeCode == tcByteArray   ? 22
                                  : array.TypeCode == tcWordArray ? (s ? 26 : 23)
                                  : array.TypeCode == tcDwordArray ? (s ? 27 : 24)
                                                                    : 28;
            a = {code, 255, array.BitOrLength, array.AsmText};
            if (code == 22) Note_Far_Byte_Operand(array.AsmText);
            return true;
        }
        ItemText = array.Name;
        a = Element_Argument(array.TypeCode, array.BitOrLength);
        // The sign before the element, as before a variable.
        if (!a.Text.empty())
            Apply_Sign_In_Place(sign, a.Type == 2 ? vkByte : a.Type == 3 ? vkWord : a.Type == 4 ? vkDword : vkFloat,
                                a.Text, 0);
        return true;
    }
    if (CurrentOperand.TypeCode == tcQuotedString) {
        // The literal in code memory; its label is the argument.
        const std::string text = CurrentOperand.AsmText;
        const uint32_t length = CurrentOperand.BitOrLength;
        Read_Item();
        const std::string label = Next_String_Literal_Label();
        Register_String_Literal(text, length);
        a = {7, 255, 0, label};
        call.LastPlain = false;
        return true;
    }
    call.LastPlain = false;
    if (expression) {
        if (IntegerConstantExpressionFlag == 1) {
            a = Integer_Argument(static_cast<uint32_t>(Evaluate_Constant_Expression()), 0);
            if (Column > 0) --Column;
            return true;
        }
        if (FloatConstantExpressionFlag == 1) {
            Evaluate_Float_Constant_Expression();
            if (Column > 0) --Column;
            a = {33, 255, 0, std::to_string(Convert_Float_Literal(CurrentOperand.AsmText))};
            return true;
        }
        const uint8_t type = DoubleFlag ? tcDouble : FloatFlag ? tcFloat : DwordFlag ? tcDword : tcWord;
        const uint32_t code = DoubleFlag ? 35 : FloatFlag ? 5 : DwordFlag ? 4 : 3;
        const std::string temp = Declare_Var_Stack_Var(type);
        Compile_Expression(type, temp, 0);
        a = {code, 255, 0, temp};
        return true;
    }
    if (sign == '-' || sign == '~') ++Column;
    Read_Dotted_Item();
    std::string name = ItemText;
    if (Check_Label_Reference(0, name)) {
        a = {6, 255, 0, Resolve_Label_Name(name)};
        return true;
    }
    Mangle_Short_Name_In_Place(name);
    Lookup_Operand(1, name);
    switch (CurrentOperand.TypeCode) {
    case tcIntConst: a = Integer_Argument(Text_To_Value(CurrentOperand.AsmText), sign); return true;
    case tcFloatConst:
        if (sign == '~') {
            Report_Error_Pass3(msgFloatComplement);
            return false;
        }
        a = {33, 255, 0,
             std::to_string(Convert_Float_Literal((sign == '-' ? "-" : "") + CurrentOperand.AsmText))};
        return true;
    default: break;
    }
    if (Is_Array_Type(CurrentOperand.TypeCode)) {
        a = Element_Argument(CurrentOperand.TypeCode, CurrentOperand.BitOrLength);
        return true;
    }
    return Variable_Argument(call, sign, a);
}

// Reads the argument list; false when it ended with the limit error.
bool Read_Arguments(TCall& call, std::string& callLine)
{
    const auto limit = static_cast<uint32_t>(DeclareSettings.MAX_MACRO_PARAMS);
    while (true) {
        TArgument a;
        ++call.Count;
        if (call.Count > limit || call.Records.size() >= MacroArgumentCapacity) {
            Report_Error_Pass3_Text(msgOwnText, "Macro parameter limit of " + std::to_string(limit) + " exceeded");
            Column = LineLength;
            return false;
        }
        if (Read_Argument(call, a)) {
            call.Records.push_back(a);
            callLine += a.Text;
        }
        callLine += ",";
        Next_Argument_Char();
        Peek_Item();
        if (!QuotedStringRead && !ItemText.empty() && Lookup_Keyword(ItemText) >= 0) return true;
        const char c = Column < LineLength ? Scan_Char_At(Column) : '\0';
        if (c == '\0' || c == ':' || c == '\'' || c == ';') return true;
        ++Column;
        if (c == ',') continue;
        if (c != '}' && !Is_Operator_Char(static_cast<unsigned char>(c))) Report_Error_Pass3(msgCommaMissing);
        --Column;
        return true;
    }
}

std::string Description_Blocks(const TCall& call, const std::string& name)
{
    std::string types;
    std::string bits;
    std::string lengths;
    for (size_t n = 0; n < call.Records.size(); ++n) {
        const std::string prm = "prm_" + std::to_string(n + 1);
        const TArgument& a = call.Records[n];
        types += prm + "=" + std::to_string(a.Type) + "\r\n";
        if (a.Bit != 255) bits += prm + "_bit=" + std::to_string(a.Bit) + "\r\n";
        if (a.Length != 0) lengths += prm + "_lng=" + std::to_string(a.Length) + "\r\n";
    }
    std::string text = types + bits;
    if (!lengths.empty()) text += lengths.substr(0, lengths.size() - 2) + "\r\n";
    if (call.LastPlain && call.Count > 0) {
        text += name + "_lst_prm=1\r\nlst_prm_type=" + std::to_string(call.LastType) + "\r\nlst_prm_name=" +
                call.LastText + "\r\n";
        if (call.LastType == 1) text += "lst_prm_bit=" + std::to_string(call.LastBit) + "\r\n";
    } else if (!call.Records.empty()) {
        text += name + "_lst_prm=0\r\n";
    }
    return text;
}

// Writes a text of lines separated by CR LF as its lines.
void Emit_Lines(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) Emit_Raw_Line_Alt(text.substr(start, end - start));
        start = end + 2;
    }
}

// The lines after a definition up to its ENDM, compiled as the statements
// they are: inside the assembler macro when the definition was written,
// else (a refused definition, reported at its line) as lines of their own,
// its ENDM taken here so that it is not reported as misplaced.
void Compile_Macro_Body(uint32_t definitionLine, bool written)
{
    // The body may run on into other files: the report names the
    // definition's own file.
    const std::string definitionFile = FileName;
    ++LineIndex;
    Compile_Lines("", "");
    if (CommandWord == "ENDM") {
        InMacroDefinition = 0;
        if (written) Emit_Raw_Line_Alt(".endm");
    } else {
        const uint32_t saved = SourceLineNumber;
        const std::string savedFile = FileName;
        SourceLineNumber = definitionLine - 1;
        FileName = definitionFile;
        Report_Error_Pass3_Text(msgOwnText, "] Macro without Endm");
        SourceLineNumber = saved;
        FileName = savedFile;
    }
    if (Column > LineLength) Column = LineLength;
    CommandWord.clear();
}

}  // namespace

void Register_Macro_Name(const std::string& name)
{
    if (PassNumber >= 2) {
        if (Lookup_Named_Var(0, name))
            Report_Error_Pass3_Text(msgOwnText, "Duplicate Macro and Variable name found '" + name + "'");
        return;
    }
    if (PassNumber != 1 || name.size() > MacroNameLimit) return;
    for (std::string& slot : MacroTable) {
        if (slot == name) return;
        if (slot.empty()) {
            slot = name;
            return;
        }
    }
}

void Refuse_Macro_Definition(const std::string& name)
{
    if (name.size() > MacroNameLimit)
        Refuse_Statement("Macro name too long. " + std::to_string(MacroNameLimit) + " characters maximum");
    else if (!MacroTable.back().empty())
        Refuse_Statement("Too many Macros. " + std::to_string(MacroSlotCount) + " maximum");
    else
        Compile_Unbuilt_Statement("MACRO");
    Compile_Macro_Body(SourceLineNumber + 1, false);
}

void Compile_Macro_Params()
{
    if (Next_Char() == '=') ++Column;
    Read_Item();
    const std::string& v = ItemText;
    if (v.empty())
        Report_Error_Pass3(msgItemMissing);
    else if (v == "ON" || v == "TRUE" || v == "1")
        MacroParamsOn = 1;
    else if (v == "OFF" || v == "FALSE" || v == "0")
        MacroParamsOn = 0;
}

void Compile_Macro_Definition(const std::string& name, uint32_t definitionLine)
{
    MacroDefined = true;
    InMacroDefinition = 1;
    CurrentMacroName = name;
    Emit_Statement_Marker();
    Read_Item();
    std::string text = ".macro " + name + " ";
    const uint32_t start = Column;
    SeparatorCount = 0;
    MarkersActive = false;
    uint32_t count = 0;
    while (true) {
        ItemText.clear();
        Read_Item();
        if (!ItemText.empty()) ++count;
        text += ItemText + ",";
        const char c = Next_Char();
        if (c == '\\') {
            ++Column;
            Read_Item();
            Set_Return_Type(name, ItemText);
            break;
        }
        const bool comma = c == ',';
        Next_List_Item();
        if (!comma || Column >= LineLength) break;
    }
    // A refused parameter list: nothing is written, and the lines of the
    // body are compiled as lines of their own.
    if (Check_Statement_Rest()) {
        Compile_Macro_Body(definitionLine, false);
        return;
    }
    Column = start;
    if (count > static_cast<uint32_t>(DeclareSettings.MAX_MACRO_PARAMS)) {
        Report_Error_Pass3_Text(msgOwnText, "Macro parameter limit of " + std::to_string(DeclareSettings.MAX_MACRO_PARAMS) +
                                       " Exceeded");
        Compile_Macro_Body(definitionLine, false);
        return;
    }
    text.pop_back();
    if (count == 0) text = ".macro " + name;
    Emit_Raw_Line_Alt(text);
    Compile_Macro_Body(definitionLine, true);
}

void Compile_Macro_Call(uint8_t inExpression, const std::string& name, int32_t destType,
                        const std::string& destName, uint8_t destBit)
{
    if (InMacroDefinition == 1)
        Report_Error_Pass3_Text(msgOwnText, "Cannot place a user defined macro within a user defined macro");
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    if (const int slot = Macro_Slot(name); slot >= 0) MacroUsed[static_cast<size_t>(slot)] = 1;
    std::string callLine = "    " + name + " ";
    std::string header;
    if (MacroParamsOn == 1) {
        if (inExpression == 1) {
            if (const uint32_t type = Return_Type_Of(destType); type != 0) {
                header = "Return_Type=" + std::to_string(type) + "\r\nReturn_Var=" + Return_Var_Text(destName);
                if (destType == tcBit) header += "\r\nReturn_BitNum=" + std::to_string(destBit);
                header += "\r\n" + name + "_Return=1";
                Note_Result_Kind(name, type, destName);
            } else {
                Refuse_Result_Destination(name, destType);
            }
        } else {
            header = name + "_Return=0";
        }
    }
    const uint32_t start = Column;
    const char c = Next_Argument_Char();
    Peek_Item();
    const bool arguments = c == '~' || c == '-' || c == '(' ||
                           (!ItemText.empty() && (QuotedStringRead || Lookup_Keyword(ItemText) < 0));
    if (!arguments) {
        Column = start;
        if (MacroParamsOn == 1) Emit_Lines(header + (header.empty() ? "" : "\r\n") + "Prm_Count=0");
        Emit_Raw_Line_Alt(" " + name + " ");
        CurrentOperand.TypeCode = savedType;
        return;
    }
    const int32_t depth = VarStackDepth;
    TCall call;
    const bool withinLimit = Read_Arguments(call, callLine);
    VarStackDepth = depth;
    if (MacroParamsOn == 1) Emit_Lines(Description_Blocks(call, name));
    if (!withinLimit) {
        CurrentOperand.TypeCode = savedType;
        return;
    }
    callLine.pop_back();
    header += (header.empty() ? "" : "\r\n") + std::string("prm_count=") + std::to_string(call.Count);
    if (MacroParamsOn == 1) Emit_Lines(header);
    Emit_Raw_Line_Alt(callLine);
    CurrentOperand.TypeCode = savedType;
}
