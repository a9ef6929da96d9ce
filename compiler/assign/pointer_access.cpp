#include "compiler/assign/pointer_access.h"

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/push_pop.h"
#include "compiler/emit/sign_prefix.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/pointer_pins.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A pointer as written between the brackets.
struct TPointer {
    bool Register = false;
    std::string Name;          // Wn of a register pointer; the variable's assembler name
    uint8_t Type = 0;          // the pointer variable's type
    std::string Operand;       // the register pointer's operand
    bool PreDecrement = false, PreIncrement = false, PostDecrement = false, PostIncrement = false;
    std::string OffsetRegister;   // Wm of (Wn+Wm)
    int32_t Offset = 0;           // k of (Wn+k), -k of (Wn-k)
    std::string Written;          // the pointer's name as the program writes it
    std::string OffsetWritten;    // Wm as the program writes it
};

bool Take(const char* text)
{
    Next_Char();
    for (uint32_t i = 0; text[i] != '\0'; ++i)
        if (Scan_Char_At(Column + i) != text[i]) return false;
    for (uint32_t i = 0; text[i] != '\0'; ++i) ++Column;
    return true;
}

std::string Read_Word_Run()
{
    Next_Char();
    std::string name;
    while (Column < LineLength && Is_Word_Char(static_cast<unsigned char>(Scan_Char_At(Column))))
        name += Scan_Char_At(Column++);
    return name;
}

// The offset after "+" or "-" of a register pointer; false after an error.
bool Read_Pointer_Offset(TPointer& p, char sign)
{
    const std::string item = Read_Word_Run();
    p.OffsetWritten = item;
    if (const std::string second = Get_Short_Register_Name(item); !second.empty()) {
        if (sign == '-') {
            Report_Error_Pass3_Text(msgOwnText, "WREGn-WREGn or Wn-Wn is not supported by the microcontroller. "
                                       "Additions only with two WREGn registers");
            return false;
        }
        p.OffsetRegister = second;
        p.Operand = "[" + p.Name + "+" + second + "]";
        return true;
    }
    Lookup_Operand(0, item);
    if (CurrentOperand.TypeCode == tcIntConst) {
        const uint32_t k = Text_To_Value(CurrentOperand.AsmText);
        if (k & 1u) {
            Report_Error_Pass3_Text(msgOwnText, "Constant value must be an even number");
            return false;
        }
        p.Offset = sign == '-' ? -static_cast<int32_t>(k & 0xFFFFu) : static_cast<int32_t>(k & 0xFFFFu);
        p.Operand = "[" + p.Name + (sign == '-' ? "-" : "+") + std::to_string(k & 0xFFFFu) + "]";
        return true;
    }
    if (CurrentOperand.TypeCode == tcByte) {
        Report_Error_Pass3_Text(msgOwnText, "WREGn must be on a 16-bit boundary");
        return false;
    }
    const std::string second = Get_Short_Register_Name(CurrentOperand.AsmText);
    if (sign == '-') {
        if (second.empty())
            Report_Error_Pass3(msgSyntaxError);
        else
            Report_Error_Pass3_Text(msgOwnText, "WREGn-WREGn or Wn-Wn is not supported by the microcontroller. "
                                       "Additions only with two WREGn registers");
        return false;
    }
    if (second.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Second Pointer operand must be a valid W register in the format WREGn or Wn");
        return false;
    }
    p.OffsetRegister = second;
    p.Operand = "[" + p.Name + "+" + second + "]";
    return true;
}

// "(" and the pointer up to, and with closeRequired including, the ")";
// false after an error (reported).
bool Read_Pointer(TPointer& p, const std::string& variableMessage, bool dwordAllowed, bool closeRequired)
{
    if (Next_Char() != '(') {
        Report_Error_Pass3_Text(msgOwnText, "Open parenthasis missing");
        return false;
    }
    ++Column;
    if (Take("--"))
        p.PreDecrement = true;
    else if (Take("++"))
        p.PreIncrement = true;
    else if (Next_Char() == '-' || Next_Char() == '+') {
        Report_Error_Pass3(msgSyntaxError);
        return false;
    }
    const std::string name = Read_Word_Run();
    p.Written = name;
    p.Name = Get_Short_Register_Name(name);
    if (p.Name.empty()) {
        Lookup_Operand(1, name);
        if (CurrentOperand.TypeCode == tcEmpty) return false;
    }
    p.Register = !p.Name.empty() || Get_Operand_Address(CurrentOperand.AsmText) <= 30;
    if (p.Register) {
        if (p.Name.empty()) p.Name = Get_Short_Register_Name(CurrentOperand.AsmText);
        if (p.Name.empty()) {
            Report_Error_Pass3_Text(msgOwnText, "Pointer Assignment must be a valid W register in the format WREGn or Wn");
            return false;
        }
    } else {
        p.Name = CurrentOperand.AsmText;
        p.Type = CurrentOperand.TypeCode;
        if (p.Type != tcWord && !(dwordAllowed && p.Type == tcDword)) {
            Report_Error_Pass3_Text(msgOwnText, variableMessage);
            return false;
        }
    }
    if (Take("--"))
        p.PostDecrement = true;
    else if (Take("++"))
        p.PostIncrement = true;
    else if (const char sign = Next_Char(); sign == '-' || sign == '+') {
        ++Column;
        // An offset needs a register to add it to.
        if (!p.Register) {
            Report_Error_Pass3_Text(msgOwnText, "Pointer Assignment must be a valid W register in the format WREGn or Wn");
            return false;
        }
        if (!Read_Pointer_Offset(p, sign)) return false;
    }
    if (p.Register && p.Operand.empty()) {
        p.Operand = p.PreDecrement    ? "[--" + p.Name + "]"
                    : p.PreIncrement  ? "[++" + p.Name + "]"
                    : p.PostDecrement ? "[" + p.Name + "--]"
                    : p.PostIncrement ? "[" + p.Name + "++]"
                                      : "[" + p.Name + "]";
    }
    if (closeRequired && !Expect_Close_Paren(1)) return false;
    const bool post = p.PostDecrement || p.PostIncrement;
    if (p.PreDecrement && post) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot have a pre-decrement and a post increment or decrement");
        return false;
    }
    if (p.PreIncrement && post) {
        Report_Error_Pass3_Text(msgOwnText, "Cannot have a pre-increment and a post increment or decrement");
        return false;
    }
    return true;
}

// ---- Elements through a register --------------------------------------------
// A move of two or four words writes its operand once for each word, and
// Clr, Setm and moves between two indirect operands take no offset: an
// element wider than a word goes through the post-increment form, and an
// offset form through the plain one. The register is moved to the
// element's first word before and set to where the written form leaves it
// after.

void Emit_Register_Step(const std::string& reg, int32_t delta)
{
    if (delta > 0) Emit_Instruction("Add.w #" + std::to_string(delta) + "," + reg);
    if (delta < 0) Emit_Instruction("Sub.w #" + std::to_string(-delta) + "," + reg);
}

// Where the first byte lies relative to the register, and where the
// register stands after the access, for each form.
struct TWordSteps {
    int32_t Before;
    int32_t After;
};

bool Has_Offset(const TPointer& p) { return p.Offset != 0 || !p.OffsetRegister.empty(); }

TWordSteps Word_Steps(const TPointer& p, int32_t bytes)
{
    if (Has_Offset(p)) return {p.Offset, 0};
    if (p.PreDecrement) return {-bytes, -bytes};
    if (p.PreIncrement) return {bytes, bytes};
    if (p.PostDecrement) return {0, -bytes};
    if (p.PostIncrement) return {0, bytes};
    return {0, 0};
}

bool Needs_Plain_Access(const TPointer& p, int32_t width)
{
    return Has_Offset(p) || (width >= 32 && !p.PostIncrement);
}

// Opens an access through a register pointer; gives the operand to use.
std::string Open_Register_Access(const TPointer& p, int32_t width)
{
    if (!Needs_Plain_Access(p, width)) return p.Operand;
    const TWordSteps s = Word_Steps(p, width / 8);
    if (!p.OffsetRegister.empty()) Emit_Instruction("Add.w " + p.Name + "," + p.OffsetRegister + "," + p.Name);
    Emit_Register_Step(p.Name, s.Before);
    return width >= 32 ? "[" + p.Name + "++]" : "[" + p.Name + "]";
}

void Close_Register_Access(const TPointer& p, int32_t width)
{
    if (!Needs_Plain_Access(p, width)) return;
    const TWordSteps s = Word_Steps(p, width / 8);
    if (!p.OffsetRegister.empty()) Emit_Instruction("Sub.w " + p.Name + "," + p.OffsetRegister + "," + p.Name);
    Emit_Register_Step(p.Name, s.After - s.Before - (width >= 32 ? width / 8 : 0));
}

// ---- Stepping a variable pointer -------------------------------------------

// A step of 4 or 8 bytes goes through W0; with `keepW0` (W0 holds a
// pointer register of the value) W0 is kept on the stack meanwhile.
void Step_Variable_Pointer(const TPointer& p, int32_t width, int32_t direction, bool keepW0)
{
    const bool kept = keepW0 && width >= 32;
    if (kept) Emit_Push_Word("W0");
    Step_Pointer(p.Name, width, direction);
    if (kept) Emit_Pop_Word("W0");
}

void Pre_Step(const TPointer& p, int32_t width, bool keepW0 = false)
{
    if (p.Register) return;
    if (p.PreIncrement) Step_Variable_Pointer(p, width, 1, keepW0);
    if (p.PreDecrement) Step_Variable_Pointer(p, width, 2, keepW0);
}

void Post_Step(const TPointer& p, int32_t width, bool keepW0 = false)
{
    if (p.Register) return;
    if (p.PostIncrement) Step_Variable_Pointer(p, width, 1, keepW0);
    if (p.PostDecrement) Step_Variable_Pointer(p, width, 2, keepW0);
}

// ---- The value of an assignment --------------------------------------------

int32_t Element_Type(int32_t width, bool floating)
{
    switch (width) {
    case 8: return tcByte;
    case 16: return tcWord;
    case 32: return floating ? tcFloat : tcDword;
    default: return floating ? tcDouble : tcQword;
    }
}

// The moves of an element of each width, from W0 to the element.
void Move_Element(int32_t type, const std::string& source, const std::string& destination)
{
    switch (type) {
    case tcByte: Move_Byte_To_Byte(source, destination); break;
    case tcWord: Move_Word_To_Word(source, destination); break;
    case tcDword: Move_Dword_To_Dword(source, destination); break;
    case tcFloat: Move_Float_To_Float(source, destination); break;
    case tcDouble: Move_Double_To_Double(source, destination); break;
    default: Move_Qword_To_Qword(source, destination); break;
    }
}

// A destination that a read cannot store into: error 2, nothing written.
bool Refuse_Read_Destination(int32_t type)
{
    switch (type) {
    case tcLabel:
    case tcIntConst:
    case tcFloatConst:
    case tcString:
    case tcQuotedString: Report_Error_Pass3(msgSyntaxError); return true;
    default: return false;
    }
}

// What the value at the scan position is, looked at without reading it.
struct TValueLook {
    bool Single = false;
    bool Floating = false;   // a Float or Double variable or a floating constant
    bool Plain = false;      // written by moves and constant loads that use W0 only
    bool Signed = false;     // "-" or "~" in front
    char Sign = 0;
    uint8_t Type = tcEmpty;
    std::string Text;
};

TValueLook Look_At_Value()
{
    TValueLook v;
    const uint32_t start = Column;
    const char sign = Skip_Unary_Sign();
    v.Signed = sign == '-' || sign == '~';
    if (v.Signed) v.Sign = sign;
    Peek_Item();
    // (The count reads on through a function's or procedure's arguments.)
    const std::string item = ItemText;
    v.Single = Count_Operands() <= 1;
    // An expression keeps its value's kind: a real one is stored as a real.
    if (!v.Single) v.Floating = FloatFlag == 1 || DoubleFlag == 1;
    if (v.Single && Lookup_Keyword(item) < 0 && item != "_CPROC_") {
        Lookup_Operand(0, item);
        v.Type = CurrentOperand.TypeCode;
        v.Text = CurrentOperand.AsmText;
        v.Floating = v.Type == tcFloat || v.Type == tcDouble || v.Type == tcFloatConst || v.Type == tcFloatArray;
        v.Plain = v.Type == tcIntConst || v.Type == tcByte || v.Type == tcWord || v.Type == tcDword ||
                  v.Type == tcBit || v.Type == tcLabel;
    }
    Column = start;
    return v;
}

// ---- 64-bit integer values ---------------------------------------------------

// An integer constant at 64 bits with its prefix, -v or ~v, written as the
// signed number with the same bits.
void Load_Qword_Constant_With_Sign(const std::string& text, char sign, const std::string& destination)
{
    if (sign == 0) {
        Load_Qword_Constant(text, destination);
        return;
    }
    const auto v = static_cast<uint64_t>(Constant_Text_Value(text, true));
    Load_Qword_Constant(std::to_string(static_cast<int64_t>(sign == '-' ? 0 - v : ~v)), destination);
}

// The dword in the first two registers of a register group (WREGn)
// widened into its upper two: by its sign, or with zeros.
void Widen_Group_Pair(const std::string& group, bool withSign)
{
    const int32_t n = std::stoi(Get_Short_Register_Name(group).substr(1));
    const std::string high = "W" + std::to_string(n + 2), top = "W" + std::to_string(n + 3);
    if (withSign) {
        Emit_Instruction("Asr.w W" + std::to_string(n + 1) + ",#15," + high);
        Emit_Instruction("Mov.w " + high + "," + top);
    } else {
        Emit_Instruction("Clr.w " + high);
        Emit_Instruction("Clr.w " + top);
    }
}

// The array element at the scan position (its name read and looked up)
// into a register group (WREGn). A signed or prefixed integer element is
// read as a dword, which the element loader widens by the array's sign,
// then widened again by that sign and the prefix applied at 64 bits
// (-BA[1] of 200 is -200, as -B is). Any other is read into W0 at its own
// type, a Float element's prefix applied there, then widened or converted.
void Load_Qword_Element(char sign, const std::string& destination)
{
    const uint8_t arrayType = CurrentOperand.TypeCode;
    const bool isSigned = CurrentOperand.IsSigned == 1;
    if (arrayType != tcFloatArray && (isSigned || sign != 0)) {
        switch (arrayType) {
        case tcByteArray: Read_Byte_Array_Element(tcDword, "WREG0", 0); break;
        case tcWordArray: Read_Word_Array_Element(tcDword, "WREG0", 0); break;
        default: Read_Dword_Array_Element(tcDword, "WREG0", 0); break;
        }
        Move_Dword_To_Dword("WREG0", destination);
        Widen_Group_Pair(destination, isSigned);
        Apply_Sign_In_Place(sign, vkQword, destination, 0);
        return;
    }
    int32_t type = tcByte;
    switch (arrayType) {
    case tcByteArray: Read_Byte_Array_Element(tcByte, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(type = tcWord, "WREG0", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(type = tcDword, "WREG0", 0); break;
    default: Read_Float_Array_Element(0, type = tcFloat, "WREG0", 0); break;
    }
    Apply_Sign_In_Place(sign, Value_Kind_Of_Type(type), "WREG0", 0);
    if (type == tcFloat)
        Convert_Float_To_Qword("WREG0", destination);
    else
        Run_Typed_Move(Value_Kind_Of_Type(type), vkQword, {"WREG0", 0, destination, 0});
}

// An integer value at 64 bits into a register group (WREGn: Wn to Wn+3),
// a prefix applied at 64 bits. False after an error.
bool Load_Qword_Value(const std::string& destination)
{
    // An integer expression: its dword value, widened by its sign.
    if (Count_Operands() > 1) {
        SignedOperationFlag = 0;
        Compile_Expression(tcDword, destination, 0);
        Widen_Group_Pair(destination, SignedOperationFlag == 1);
        return !LineHasError;
    }
    const char sign = Skip_Unary_Sign();
    const char prefix = sign == '-' || sign == '~' ? sign : 0;
    Peek_Item();
    if (ItemText != "_CPROC_" && Lookup_Keyword(ItemText) >= 0) {
        const std::string keyword = ItemText;
        if (!Call_Builtin_Function(keyword, tcQword, destination, 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + keyword);
            return false;
        }
        Apply_Sign_In_Place(prefix, vkQword, destination, 0);
        return true;
    }
    if (!Read_Single_Operand()) return false;
    const std::string s = CurrentOperand.AsmText;
    const TValueKind kind = Value_Kind_Of_Type(CurrentOperand.TypeCode);
    switch (CurrentOperand.TypeCode) {
    case tcIntConst: Load_Qword_Constant_With_Sign(s, prefix, destination); return true;
    case tcByteArray:
    case tcWordArray:
    case tcDwordArray:
    case tcFloatArray: Load_Qword_Element(prefix, destination); return true;
    case tcBit: Move_Bit_To_Qword(s, static_cast<uint8_t>(CurrentOperand.BitOrLength), destination); return true;
    case tcLabel: Load_Code_Address_To_Qword(s, destination); return true;
    case tcByte:
    case tcWord:
    case tcDword:
        Run_Typed_Move(kind, vkQword, {s, 0, destination, 0});
        Apply_Sign_In_Place(prefix, vkQword, destination, 0);
        return true;
    default:
        Report_Error_Pass3_Text(msgOwnText, "Unknown or unsupported variable type");
        return false;
    }
}

// ---- Making and storing the value ---------------------------------------------

// The value made in a register group at the element type, a prefix applied
// at the element's width through a variable pointer as through a register
// (-Bv of 200 is -200 in a Dword element, not 56). False after an error.
bool Load_Value_Into(int32_t type, const std::string& reg)
{
    if (type == tcQword) return Load_Qword_Value(reg);
    return Load_Operand(type, reg, 0);
}

// Values written straight to the element through the pointer: constants,
// integer variables, bits and labels, and floating values that are moved
// or loaded without a conversion. Everything else (element reads,
// functions, procedures, expressions, conversions, 64-bit integers) is made
// in working registers first.
bool Is_Direct_Value(const TValueLook& v, int32_t width)
{
    if (!v.Single || width > 32) return false;
    if (v.Plain) return true;
    if (v.Type == tcFloatConst) return true;
    return v.Type == tcFloat && width == 32 && !v.Signed;
}

int32_t Register_Number(const std::string& shortName) { return std::stoi(shortName.substr(1)); }

bool Contains(const std::vector<int32_t>& registers, int32_t r)
{
    return std::find(registers.begin(), registers.end(), r) != registers.end();
}

// The first of W0, W4 and W8 (then W2, W6 and W10) whose group of `words`
// registers leaves the registers `kept` alone.
int32_t Free_Register_Group(int32_t words, const std::vector<int32_t>& kept)
{
    for (const int32_t base : {0, 4, 8, 2, 6, 10}) {
        bool clear = true;
        for (const int32_t r : kept) clear = clear && (r < base || r >= base + words);
        if (clear) return base;
    }
    return 8;
}

// The group for a value stored through a register pointer: clear of the
// pointer's registers and of `kept`.
int32_t Free_Value_Registers(const TPointer& p, int32_t words, std::vector<int32_t> kept)
{
    kept.push_back(Register_Number(p.Name));
    if (!p.OffsetRegister.empty()) kept.push_back(Register_Number(p.OffsetRegister));
    return Free_Register_Group(words, kept);
}

int32_t Words_Of(int32_t width) { return width <= 16 ? 1 : width / 16; }

// ---- A RAM read as the value of a store through a variable ---------------------

// The register that holds the pointer variable while a Ptr read of `read`
// bits stores straight through it.
int32_t Read_Store_Register(int32_t read) { return read <= 16 ? 3 : 4; }

// The number of the working register an item of the pointer names, or -1.
int32_t Peek_Register(const std::string& item)
{
    std::string reg = Get_Short_Register_Name(item);
    if (reg.empty()) {
        Lookup_Operand(0, item);
        if (CurrentOperand.TypeCode == tcEmpty || CurrentOperand.TypeCode == tcIntConst) return -1;
        if (Get_Operand_Address(CurrentOperand.AsmText) > 30) return -1;
        reg = Get_Short_Register_Name(CurrentOperand.AsmText);
    }
    return reg.empty() ? -1 : Register_Number(reg);
}

// A Ptr or CPtr read at the scan position (a prefix passed over), looked
// at without reading it.
struct TReadLook {
    int32_t Read = 0;                 // its width; 0: no such read
    bool Code = false;                // CPtr
    bool Clear = false;               // a register pointer, or a Word variable
    std::vector<int32_t> Registers;   // the working registers of its pointer
};

struct TReadKeyword {
    int Token;
    int32_t Read;
    bool Code;
};

constexpr TReadKeyword ReadKeywords[] = {
    {tokPTR8, 8, false},   {tokPTR16, 16, false},   {tokPTR32, 32, false},   {tokPTR64, 64, false},
    {tokCPTR8, 8, true},   {tokCPTR16, 16, true},   {tokCPTR32, 32, true},   {tokCPTR64, 64, true},
};

TReadLook Look_At_Read(const TValueLook& v)
{
    TReadLook r;
    if (!v.Single) return r;
    const uint32_t start = Column;
    Skip_Unary_Sign();
    Peek_Item();
    const int keyword = Lookup_Keyword(ItemText);
    for (const TReadKeyword& row : ReadKeywords)
        if (row.Token == keyword) r.Read = row.Read, r.Code = row.Code;
    if (r.Read == 0) {
        Column = start;
        return r;
    }
    Read_Word_Run();
    r.Clear = Next_Char() == '(';
    if (r.Clear) {
        ++Column;
        if (!Take("--")) Take("++");
        const std::string name = Read_Word_Run();
        if (const int32_t n = Peek_Register(name); n >= 0) {
            r.Registers.push_back(n);
            if (!Take("++") && !Take("--") && Next_Char() == '+') {
                ++Column;
                if (const int32_t m = Peek_Register(Read_Word_Run()); m >= 0) r.Registers.push_back(m);
            }
        } else {
            r.Clear = CurrentOperand.TypeCode == tcWord;
        }
    }
    Column = start;
    return r;
}

// An unprefixed Ptr read as the value of a store through a variable stores
// straight through a register: the read's width, and the register.
struct TReadStore {
    int32_t Read = 0;       // 0: the value is made before the variable is loaded
    int32_t Register = 0;
};

// The read stores through the register of Read_Store_Register when its
// pointer is a Word variable (read through W0 or W2) or working registers
// other than that register (the read keeps its own pointer registers).
// Otherwise the value is made before the variable is loaded.
TReadStore Read_Storing_Through(const TValueLook& v, const TReadLook& look)
{
    if (look.Read == 0 || look.Code || v.Signed || !look.Clear) return {};
    if (Contains(look.Registers, Read_Store_Register(look.Read))) return {};
    return {look.Read, Read_Store_Register(look.Read)};
}

}  // namespace

void Compile_Ptr_Assignment(int32_t width)
{
    Emit_Statement_Marker();
    TPointer p;
    if (!Read_Pointer(p, "Variable used as the pointer must be a Word type", false, true)) return;
    if (Next_Char() != '=') {
        Report_Error_Pass3_Text(msgOwnText, "Pointer Assignment '=' missing");
        return;
    }
    ++Column;
    const TValueLook v = Look_At_Value();
    // A value keeps its kind: a Float or Double, a Float element or a real
    // expression is stored as a real, anything else as an integer.
    const int32_t type = Element_Type(width, v.Floating);
    if (v.Single && v.Floating && v.Sign == '~') {
        Report_Error_Pass3(msgFloatComplement);
        return;
    }
    // Through a variable pointer, a prefixed variable and a working
    // register (which the pointer's load would overwrite) are made in W0.
    const bool workingRegister = (v.Type == tcByte || v.Type == tcWord || v.Type == tcDword) &&
                                 Classify_Operand(v.Text).Is_Register();
    const bool direct = Is_Direct_Value(v, width) &&
                        (p.Register || !((v.Signed && v.Type != tcIntConst) || workingRegister));
    int32_t made = type;
    if (p.Register) {
        const bool lowRegisters = Register_Number(p.Name) < 4 ||
                                  (!p.OffsetRegister.empty() && Register_Number(p.OffsetRegister) < 4);
        if (direct && !lowRegisters) {
            const std::string operand = Open_Register_Access(p, width);
            if (!Load_Operand(type, operand, 0)) made = tcEmpty;
            Close_Register_Access(p, width);
        } else {
            // Made in registers clear of the pointer's, which are kept on
            // the stack meanwhile: library routines use them. A Ptr read's
            // value also leaves the read's pointer registers alone.
            const std::string reg =
                "WREG" + std::to_string(Free_Value_Registers(p, Words_Of(width), Look_At_Read(v).Registers));
            Emit_Push_Word(p.Name);
            if (!p.OffsetRegister.empty()) Emit_Push_Word(p.OffsetRegister);
            if (!Load_Value_Into(type, reg)) made = tcEmpty;
            if (!p.OffsetRegister.empty()) Emit_Pop_Word(p.OffsetRegister);
            Emit_Pop_Word(p.Name);
            if (made != tcEmpty) {
                const std::string operand = Open_Register_Access(p, width);
                Move_Element(type, reg, operand);
                Close_Register_Access(p, width);
            }
        }
    } else {
        // The pointer goes into W2, or into W4 past a 64-bit value in W0-W3.
        const std::string pointer = width == 64 && !direct ? "WREG4" : "WREG2";
        const std::string element =
            "[" + Get_Short_Register_Name(pointer) + (width >= 32 ? "++]" : "]");
        // The variable's steps keep W0 when a read's pointer uses it, and
        // the step before the value keeps W0 when W0 is the value.
        const TReadLook look = Look_At_Read(v);
        const bool readKeepsW0 = Contains(look.Registers, 0);
        Pre_Step(p, width, readKeepsW0 || (workingRegister && Classify_Operand(v.Text).Register() == 0));
        // A Ptr read stores straight through the variable in W3 or W4.
        if (const TReadStore through = Read_Storing_Through(v, look); through.Read != 0) {
            const int32_t reg = through.Register;
            Move_Word_To_Word(p.Name, "WREG" + std::to_string(reg));
            Peek_Item();
            const std::string keyword = ItemText;
            Call_Builtin_Function(keyword, Element_Type(width, false),
                                  "[W" + std::to_string(reg) + (width >= 32 ? "++]" : "]"), 0);
            Post_Step(p, width, readKeepsW0);
            Check_Statement_Rest();
            return;
        }
        if (direct) {
            Move_Word_To_Word(p.Name, pointer);
            if (!Load_Operand(type, element, 0)) made = tcEmpty;
        } else if (look.Registers.empty()) {
            if (!Load_Value_Into(type, "WREG0")) made = tcEmpty;
            Move_Word_To_Word(p.Name, pointer);
            if (made != tcEmpty) Move_Element(type, "WREG0", element);
        } else {
            // A read through working registers: the variable goes into the
            // first register from W2 (W4) up that the read's pointer leaves
            // free, the value into W0 or a group clear of both.
            int32_t store = Register_Number(Get_Short_Register_Name(pointer));
            while (Contains(look.Registers, store)) ++store;
            std::vector<int32_t> kept = look.Registers;
            if (Free_Register_Group(Words_Of(width), kept) != 0) kept.push_back(store);
            const std::string reg = "WREG" + std::to_string(Free_Register_Group(Words_Of(width), kept));
            if (!Load_Value_Into(type, reg)) made = tcEmpty;
            Move_Word_To_Word(p.Name, "WREG" + std::to_string(store));
            if (made != tcEmpty)
                Move_Element(type, reg, "[W" + std::to_string(store) + (width >= 32 ? "++]" : "]"));
        }
        Post_Step(p, width, readKeepsW0);
    }
    if (made != tcEmpty) Check_Statement_Rest();
}

// ---- Reads of RAM -------------------------------------------------------------

namespace {

bool Is_Four_Word_Type(int32_t type) { return type == tcQword || type == tcDouble; }

// The value in W0 (W0:W1, W0-W3) into the destination, widened from the
// width read.
void Store_Read_Value(int32_t width, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    using TMove = void (*)(const std::string&, const std::string&);
    const auto by_width = [width](TMove byte, TMove word, TMove dword, TMove qword) {
        return width == 8 ? byte : width == 16 ? word : width == 32 ? dword : qword;
    };
    switch (destinationType) {
    case tcByte: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord:
        by_width(Move_Byte_To_Word, Move_Word_To_Word, Move_Word_To_Word, Move_Word_To_Word)("WREG0", destination);
        break;
    case tcDword:
    case tcFloat:
        by_width(Move_Byte_To_Dword, Move_Word_To_Dword, Move_Dword_To_Dword, Move_Dword_To_Dword)("WREG0",
                                                                                                  destination);
        break;
    case tcQword:
    case tcDouble:
        by_width(Move_Byte_To_Qword, Move_Word_To_Qword, Move_Dword_To_Qword, Move_Qword_To_Qword)("WREG0",
                                                                                                  destination);
        break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    // An element being written: the value is left in W0 (W0:W1) for the
    // caller, widened in place.
    case tcWordArray:
        if (width == 8) Move_Byte_To_Word("WREG0", "WREG0");
        break;
    case tcDwordArray:
    case tcFloatArray:
        if (width == 8) Move_Byte_To_Dword("WREG0", "WREG0");
        if (width == 16) Move_Word_To_Dword("WREG0", "WREG0");
        break;
    default: break;
    }
}

// An 8- or 16-bit value read into a Float or Double is read as a word into
// W0 and converted there: its bits in the real's slot are another number.
struct TReadTarget {
    int32_t Type;
    std::string Name;
    bool Converted;
};

TReadTarget Read_Target(int32_t width, int32_t type, const std::string& destination)
{
    if (width <= 16 && (type == tcFloat || type == tcDouble)) return {tcWord, "WREG0", true};
    return {type, destination, false};
}

void Convert_Read_Word(const TReadTarget& target, int32_t type, const std::string& destination)
{
    if (target.Converted) (type == tcDouble ? Convert_Word_To_Double : Convert_Word_To_Float)("WREG0", destination);
}

bool Is_Ptr_Destination(int32_t type)
{
    return type == tcByte || type == tcWord || type == tcDword || type == tcFloat || type == tcBit ||
           Is_Four_Word_Type(type);
}

// Words read past the ones a destination takes: moved from the pointer
// register to [W15], the last without a step.
void Discard_Words(const std::string& reg, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) Move_Word_To_Word("[" + reg + (k + 1 < count ? "++]" : "]"), "[W15]");
}

// A read through a Word variable, straight into the destination.
void Read_Through_Variable(const TPointer& p, int32_t width, int32_t type, const std::string& destination,
                           uint8_t bit)
{
    using TMove = void (*)(const std::string&, const std::string&);
    const int32_t words = width / 16;
    if (type == tcByte) {
        Move_Word_To_Word(p.Name, "WREG0");
        Move_Byte_To_Byte("[W0]", destination);
        return;
    }
    // W2 holds the pointer, or W4 when the destination is a register
    // group that takes W2.
    const TOperandInfo to = Classify_Operand(destination);
    const bool takesW2 =
        to.Is_Register() && to.Register() <= 2 && to.Register() + (Is_Four_Word_Type(type) ? 4u : 2u) > 2;
    const std::string reg = takesW2 ? "W4" : "W2";
    Move_Word_To_Word(p.Name, "WREG" + reg.substr(1));
    const std::string plain = "[" + reg + "]", stepping = "[" + reg + "++]";
    switch (type) {
    case tcWord:
        if (width == 8) Move_Byte_To_Word(plain, destination);
        if (width == 16) Move_Word_To_Word(plain, destination);
        if (width >= 32) {
            Move_Word_To_Word(stepping, destination);
            Discard_Words(reg, words - 1);
        }
        break;
    case tcDword:
    case tcFloat:
        if (width == 8) Move_Byte_To_Dword(plain, destination);
        if (width == 16) Move_Word_To_Dword(plain, destination);
        if (width >= 32) Move_Dword_To_Dword(stepping, destination);
        if (width == 64) Move_Dword_To_Dword(stepping, "[W15]");
        break;
    case tcBit:
        if (width == 8) {
            Move_Byte_To_Byte(plain, "WREG0");
        } else {
            Move_Word_To_Word(width == 16 ? plain : stepping, "WREG0");
            Discard_Words(reg, words - 1);
        }
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        break;
    default: {
        const TMove move = width == 8    ? Move_Byte_To_Qword
                           : width == 16 ? Move_Word_To_Qword
                           : width == 32 ? Move_Dword_To_Qword
                                         : Move_Qword_To_Qword;
        move(width >= 32 ? stepping : plain, destination);
        break;
    }
    }
}

// True when the destination takes working register `r`: a group of
// registers, or an element being written, whose value is left in W0 (W0:W1).
bool Destination_Takes(const std::string& destination, int32_t type, int32_t r)
{
    if (type == tcByteArray || type == tcWordArray) return r == 0;
    if (type == tcDwordArray || type == tcFloatArray) return r <= 1;
    const TOperandInfo to = Classify_Operand(destination);
    if (!to.Is_Register()) return false;
    const auto first = static_cast<int32_t>(to.Register());
    const int32_t count = Is_Four_Word_Type(type) ? 4 : type == tcDword || type == tcFloat ? 2 : 1;
    return r >= first && r < first + count;
}

// True when the pointer register, or the register added to it, is among
// the `filled` registers from W0 up that the read fills.
bool Read_Fills_Pointer(const TPointer& p, int32_t filled)
{
    return Register_Number(p.Name) < filled ||
           (!p.OffsetRegister.empty() && Register_Number(p.OffsetRegister) < filled);
}

// The reads of RAM and of program memory through a register pointer that
// they fill differ in the registers filled and in the read of one word:
// word k of the element (the byte for width 8) into its register, the
// pointer standing `at` bytes past the element's first byte.
struct TKeptRead {
    int32_t (*Filled)(int32_t width, int32_t destinationType);
    void (*Read_Word)(const std::string& pointer, int32_t width, int32_t destinationType, int32_t k, int32_t& at);
};

// By its offset from the pointer.
void Read_Ram_Word(const std::string& pointer, int32_t width, int32_t, int32_t k, int32_t&)
{
    if (width == 8)
        Move_Byte_To_Byte("[" + pointer + "]", "WREG0");
    else
        Move_Word_To_Word("[" + pointer + (k == 0 ? "" : "+" + std::to_string(2 * k)) + "]", "WREG" + std::to_string(k));
}

// Table reads take no offset: the pointer is stepped to the word. Words
// past the ones the destination takes go to [W15].
int32_t Table_Words_Kept(int32_t destinationType) { return Is_Four_Word_Type(destinationType) ? 4 : 2; }

void Read_Table_Word(const std::string& pointer, int32_t width, int32_t destinationType, int32_t k, int32_t& at)
{
    Emit_Register_Step(pointer, 2 * k - at);
    at = 2 * k;
    if (width == 8) {
        Emit_Instruction("Tblrdl.b [" + pointer + "],W0");
        return;
    }
    Emit_Instruction("Tblrdl.w [" + pointer + "]," +
                     (k < Table_Words_Kept(destinationType) ? "W" + std::to_string(k) : std::string("[W15]")));
}

constexpr TKeptRead RamRead = {[](int32_t width, int32_t) { return Words_Of(width); }, Read_Ram_Word};
constexpr TKeptRead TableRead = {
    [](int32_t width, int32_t destinationType) { return std::min(Words_Of(width), Table_Words_Kept(destinationType)); },
    Read_Table_Word};

// A read through a register pointer whose registers the read fills. The
// pointer registers, save those that the destination takes (there the value
// read wins), are kept on the stack; the pointer is moved to the element's
// first byte and the words are read from it, the word that lands in the
// pointer register last. After the store the pointer is set where its form
// leaves it.
void Read_Keeping_Pointer(const TKeptRead& kind, const TPointer& p, int32_t width, int32_t destinationType,
                          const std::string& destination, uint8_t destinationBit)
{
    const int32_t words = Words_Of(width);
    const int32_t filled = kind.Filled(width, destinationType);
    const int32_t n = Register_Number(p.Name);
    const int32_t m = p.OffsetRegister.empty() ? -1 : Register_Number(p.OffsetRegister);
    const bool keepPointer = !Destination_Takes(destination, destinationType, n);
    const bool keepOffset = m >= 0 && m != n && m < filled && !Destination_Takes(destination, destinationType, m);
    const TWordSteps s = Word_Steps(p, width / 8);
    if (keepPointer) Emit_Push_Word(p.Name);
    if (keepOffset) Emit_Push_Word(p.OffsetRegister);
    if (m >= 0) Emit_Instruction("Add.w " + p.Name + "," + p.OffsetRegister + "," + p.Name);
    Emit_Register_Step(p.Name, s.Before);
    int32_t at = 0;
    for (int32_t j = 0; j < words; ++j)
        kind.Read_Word(p.Name, width, destinationType, n < filled ? (n + 1 + j) % words : j, at);
    Store_Read_Value(width, destinationType, destination, destinationBit);
    if (keepOffset) Emit_Pop_Word(p.OffsetRegister);
    if (keepPointer) {
        Emit_Pop_Word(p.Name);
        Emit_Register_Step(p.Name, s.After);
    }
}

}  // namespace

namespace {

// A register pointer read by a function that the statement's code before
// it (a routine called, a value staged there) has overwritten no longer
// holds the program's address: refused, as a register operand is.
void Refuse_Lost_Pointer_Register(const TPointer& p)
{
    if (!p.Register || StatementFirstLine > AsmLines.size()) return;
    const auto lost = [](const std::string& reg) {
        return Register_Lost_Between(StatementFirstLine, AsmLines.size(), 1u << Register_Number(reg));
    };
    if (lost(p.Name))
        Report_Register_Overwritten(p.Written);
    else if (!p.OffsetRegister.empty() && lost(p.OffsetRegister))
        Report_Register_Overwritten(p.OffsetWritten);
}

}  // namespace

void Compile_Ptr_Function(int32_t width, int32_t destinationType, const std::string& destination,
                          uint8_t destinationBit)
{
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    TPointer p;
    if (!Read_Pointer(p, "Variable used as the pointer address must be a Word type", false, false)) return;
    if (Refuse_Read_Destination(destinationType)) return;
    Refuse_Lost_Pointer_Register(p);
    if (!Is_Ptr_Destination(destinationType)) {
        Report_Error_Pass3_Text(msgUnsupportedType, destination);
        return;
    }
    const TReadTarget to = Read_Target(width, destinationType, destination);
    if (p.Register && Read_Fills_Pointer(p, RamRead.Filled(width, to.Type))) {
        Read_Keeping_Pointer(RamRead, p, width, to.Type, to.Name, destinationBit);
        Convert_Read_Word(to, destinationType, destination);
    } else if (p.Register) {
        // The whole element is read into W0 (and the following registers),
        // so that a stepping form leaves the register past it, then moved
        // into the destination.
        Move_Element(Element_Type(width, false), Open_Register_Access(p, width), "WREG0");
        Close_Register_Access(p, width);
        Store_Read_Value(width, to.Type, to.Name, destinationBit);
        Convert_Read_Word(to, destinationType, destination);
    } else {
        // The value is converted before the step, which may use W0.
        Pre_Step(p, width);
        Read_Through_Variable(p, width, to.Type, to.Name, destinationBit);
        Convert_Read_Word(to, destinationType, destination);
        Post_Step(p, width);
    }
    CurrentOperand.TypeCode = savedType;
    Expect_Close_Paren(1);
}

// ---- Reads of program memory -------------------------------------------------

namespace {

// The table reads of an element of the width from the source operand into
// W0 (and the following registers); words beyond the destination's go to
// [W15].
void Emit_Table_Reads(int32_t width, int32_t destinationType, const std::string& source)
{
    if (width == 8) {
        Emit_Instruction("Tblrdl.b " + source + ",W0");
        return;
    }
    const int32_t words = width / 16;
    const int32_t kept = Table_Words_Kept(destinationType);
    for (int32_t k = 0; k < words; ++k)
        Emit_Instruction("Tblrdl.w " + source + "," + (k < kept ? "W" + std::to_string(k) : std::string("[W15]")));
}

}  // namespace

void Compile_CPtr_Function(int32_t width, int32_t destinationType, const std::string& destination,
                           uint8_t destinationBit)
{
    Emit_Statement_Marker();
    const uint8_t savedType = CurrentOperand.TypeCode;
    TPointer p;
    if (!Read_Pointer(p, "Variable used as the CPtr pointer must be a Word or Dword type", true, false)) return;
    if (Refuse_Read_Destination(destinationType)) return;
    Refuse_Lost_Pointer_Register(p);
    const bool paged = !p.Register && p.Type == tcDword;
    const TReadTarget to = Read_Target(width, destinationType, destination);
    if (p.Register && Read_Fills_Pointer(p, TableRead.Filled(width, to.Type))) {
        Read_Keeping_Pointer(TableRead, p, width, to.Type, to.Name, destinationBit);
        Convert_Read_Word(to, destinationType, destination);
    } else {
        if (p.Register) {
            Emit_Table_Reads(width, to.Type, Open_Register_Access(p, width));
            Close_Register_Access(p, width);
        } else {
            // The pointer in W2 (W2:W3), or in W4 (W4:W5) when W0-W3 receive
            // four words; a Dword pointer's high word is the table page.
            const int32_t reg = Is_Four_Word_Type(to.Type) ? 4 : 2;
            const std::string wreg = "WREG" + std::to_string(reg);
            Pre_Step(p, width);
            if (paged) {
                TablePageWritten = true;
                Move_Dword_To_Dword(p.Name, wreg);
                Move_Word_To_Word("WREG" + std::to_string(reg + 1), "TBLPAG");
            } else {
                Move_Word_To_Word(p.Name, wreg);
            }
            const std::string w = "W" + std::to_string(reg);
            Emit_Table_Reads(width, to.Type, width >= 32 ? "[" + w + "++]" : "[" + w + "]");
            if (paged) Load_Word_Constant("0", "TBLPAG");
        }
        Store_Read_Value(width, to.Type, to.Name, destinationBit);
        // The value is converted before the step, which may use W0.
        Convert_Read_Word(to, destinationType, destination);
        Post_Step(p, width);
    }
    CurrentOperand.TypeCode = savedType;
    Expect_Close_Paren(1);
}
