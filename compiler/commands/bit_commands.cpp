#include <cstdint>
#include <string>
#include <vector>

#include "compiler/arrays/array_operands.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// What differs between SETBIT, CLEARBIT and LOADBIT.
struct TBitCommand {
    std::vector<const char*> Carry;   // the lines that give the carry the new bit
    const char* HighBranch;           // G1: past the low half of an element
    const char* SkipHigh;             // G2
    const char* HighWrite;            // G3
    const char* ScalarHighBranch;     // G4
};

const TBitCommand SetBitCommand{{"Bset.w SR,#0"}, "Bra gtu,$ + 8", "Bra $ + 6", "Bsw.c W11,W0", "Bra GTU,$ + 8"};
const TBitCommand ClearBitCommand{{"Bclr.w SR,#0"}, "Bra GTU,$+8", "Bra $+6", "Bsw.C W11,W0", "Bra GTU,$+8"};
const TBitCommand LoadBitCommand{{"Bclr.w SR,#0", "Btsc.w W0,#0", "Bset.w SR,#0"}, "", "", "", ""};

void Emit_Carry(const TBitCommand& c)
{
    for (const char* line : c.Carry) Emit_Instruction(line);
}

// The variable: its operand, and whether it is an array element (its
// address in W12) or a value in W10 (W10:W11). False after a message.
bool Read_Bit_Variable(TOperand& variable, bool& element)
{
    Emit_Statement_Marker();
    Peek_Item();
    const std::string item = ItemText;
    if (!item.empty() && Is_Macro_Name(0, item)) {
        Report_Error_Pass3_Text(msgMacroNotHere, item);
        return false;
    }
    if (Count_Operands() > 1) {
        Report_Error_Pass3(msgExpressionNotHere);
        return false;
    }
    if (item == "_CPROC_") {
        Report_Error_Pass3_Text(msgOwnText, "A Procedure is not supported at this position");
        return false;
    }
    if (!item.empty() && Is_Function_Word(item)) {
        Report_Error_Pass3(msgInlineNotHere);
        return false;
    }
    if (!Read_Looked_Up_Item()) return false;
    variable = CurrentOperand;
    element = false;
    switch (variable.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return false;
    case tcByteArray: Load_Byte_Element_Address(0); element = true; break;
    case tcWordArray: Load_Word_Element_Address(0); element = true; break;
    case tcDwordArray:
    case tcFloatArray: Load_Dword_Element_Address(0); element = true; break;
    case tcByte: Move_Byte_To_Word(variable.AsmText, "WREG10"); break;
    case tcWord: Move_Word_To_Word(variable.AsmText, "WREG10"); break;
    case tcDword:
    case tcFloat: Move_Dword_To_Dword(variable.AsmText, "WREG10"); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return false;
    }
    return !LineHasError && Expect_Comma();
}

// One word operand into a destination; a function or procedure call is
// framed so that the value in W10:W11 survives it.
// A float or double operand is converted by the float routines, which use
// W10 and W11 too. An element's address in W12 is kept over an operand that
// may use more than W0 (`element`). A floating-point constant is taken
// (cut to its whole number) only where `floatConstants` says so.
bool Read_Bit_Word(const std::string& destination, bool element, bool floatConstants)
{
    if (!Check_Bit_Number(floatConstants)) return false;
    Peek_Item();
    bool framed = ItemText == "_CPROC_" || (!ItemText.empty() && Is_Function_Word(ItemText));
    if (!framed && !ItemText.empty() && Count_Operands() <= 1) {
        Lookup_Operand(0, ItemText);
        framed = CurrentOperand.TypeCode == tcFloat || CurrentOperand.TypeCode == tcDouble ||
                 CurrentOperand.TypeCode == tcFloatArray;
    }
    const bool keepW12 = element && !Operand_Uses_Only_W0();
    const bool viaW0 = (framed || keepW12) && destination == "[W15++]";
    if (keepW12) Emit_Instruction("Push.w W12");
    if (framed) Emit_Instruction("Push.d W10");
    const bool read = Load_Operand(tcWord, viaW0 ? "WREG0" : destination, 0);
    if (framed) Emit_Instruction("Pop.d W10");
    if (keepW12) Emit_Instruction("Pop.w W12");
    if (viaW0) Move_Word_To_Word("WREG0", destination);
    return read && !LineHasError;
}

bool Is_Wide(const TOperand& o)
{
    return o.TypeCode == tcDwordArray || o.TypeCode == tcFloatArray || o.TypeCode == tcDword || o.TypeCode == tcFloat;
}

// The highest bit number of the variable's value in W10 (W10:W11).
uint32_t Highest_Bit(const TOperand& o) { return Is_Wide(o) ? 31u : 15u; }

// True when the bit number at the scan position is a constant that names a
// bit of the value (0 to `highest`; a float constant by its whole number,
// where one is taken): no test is written then.
bool Bit_Number_Known_Within(uint32_t highest)
{
    Peek_Item();
    const std::string item = ItemText;
    if (item.empty() || item == "_CPROC_" || Count_Operands() > 1 || Is_Function_Word(item)) return false;
    Lookup_Operand(0, item);
    if (CurrentOperand.TypeCode != tcIntConst && CurrentOperand.TypeCode != tcFloatConst) return false;
    const int64_t bit = Constant_Text_Value(CurrentOperand.AsmText, false);
    return bit >= 0 && bit <= static_cast<int64_t>(highest);
}

// A bit number beyond the value names no bit of it: the write is skipped
// (the instructions that write a bit take its number modulo 16), so that
// nothing but the named bit ever changes. The skip ends at the label "1".
void Skip_Beyond(bool known, const char* bitRegister, uint32_t highest)
{
    if (known) return;
    Emit_Instruction(std::string("Sub.w ") + bitRegister + ",#" + std::to_string(highest) + ",[W15]");
    Emit_Instruction("Bra GTU,1f");
}

void End_Skip(bool known)
{
    if (!known) Emit_Label("1");
}

void Store_W10(const TOperand& o)
{
    switch (o.TypeCode) {
    case tcByte: Move_Word_To_Byte("WREG10", o.AsmText); break;
    case tcWord: Move_Word_To_Word("WREG10", o.AsmText); break;
    default: Move_Dword_To_Dword("WREG10", o.AsmText); break;
    }
}

void Compile_Bit_Change(const TBitCommand& c)
{
    TOperand v;
    bool element = false;
    if (!Read_Bit_Variable(v, element)) return;
    const bool known = Bit_Number_Known_Within(Highest_Bit(v));
    if (!Read_Bit_Word("WREG0", element, false)) return;
    const bool bytes = v.TypeCode == tcByteArray;
    if (element && !Is_Wide(v)) {
        Emit_Instruction(bytes ? "Mov.b [W12],W10" : "Mov.w [W12],W10");
        Skip_Beyond(known, "W0", 15);
        Emit_Carry(c);
        Emit_Instruction("Bsw.C W10,W0");
        End_Skip(known);
        Emit_Instruction(bytes ? "Mov.b W10,[W12]" : "Mov.w W10,[W12]");
    } else if (element) {
        Emit_Instruction("Mov.w [W12++],W10");
        Emit_Instruction("Mov.w [W12],W11");
        Skip_Beyond(known, "W0", 31);
        Emit_Instruction("Sub.w W0,#15,[W15]");
        Emit_Instruction(c.HighBranch);
        Emit_Carry(c);
        Emit_Instruction("Bsw.C W10,W0");
        Emit_Instruction(c.SkipHigh);
        Emit_Carry(c);
        Emit_Instruction(c.HighWrite);
        End_Skip(known);
        Emit_Instruction("Mov.w W10,[--W12]");
        Emit_Instruction("Mov.w W11,[++W12]");
    } else if (Is_Wide(v)) {
        Skip_Beyond(known, "W0", 31);
        Emit_Instruction("Sub.w W0,#15,[W15]");
        Emit_Instruction(c.ScalarHighBranch);
        Emit_Carry(c);
        Emit_Instruction("Bsw.C W10,W0");
        Emit_Instruction(c.SkipHigh);
        Emit_Carry(c);
        Emit_Instruction("Bsw.C W11,W0");
        End_Skip(known);
        Store_W10(v);
    } else {
        Skip_Beyond(known, "W0", 15);
        Emit_Carry(c);
        Emit_Instruction("Bsw.C W10,W0");
        End_Skip(known);
        Store_W10(v);
    }
    Check_Statement_Rest();
}

// The 32-bit write of LOADBIT: the bit number popped into W3; a number
// beyond bit 31 writes nothing.
void Emit_Load_Bit_Halves(bool known)
{
    Emit_Instruction("Mov.w [--W15],W3");
    if (!known) {
        Emit_Instruction("Sub.w W3,#31,[W15]");
        Emit_Instruction("Bra GTU,2f");
    }
    Emit_Instruction("Sub.w W3,#15,[W15]");
    Emit_Instruction("Bra GTU,1f");
    Emit_Carry(LoadBitCommand);
    Emit_Instruction("Bsw.C W10,W3");
    Emit_Instruction("Bra 2f");
    Emit_Label("1");
    Emit_Carry(LoadBitCommand);
    Emit_Instruction("Bsw.C W11,W3");
    Emit_Label("2");
}

}  // namespace

void Compile_SetBit() { Compile_Bit_Change(SetBitCommand); }
void Compile_ClearBit() { Compile_Bit_Change(ClearBitCommand); }

void Compile_LoadBit()
{
    TOperand v;
    bool element = false;
    if (!Read_Bit_Variable(v, element)) return;
    Peek_Item();
    const std::string item = ItemText;
    if (element && Count_Operands() <= 1) {
        Lookup_Operand(0, item);
        if (Is_Array_Type(CurrentOperand.TypeCode)) {
            Report_Error_Pass3_Text(msgOwnText, "Variable and Index cannot both be arrays");
            return;
        }
    }
    const bool known = Bit_Number_Known_Within(Highest_Bit(v));
    if (!Read_Bit_Word("[W15++]", element, true) || !Expect_Comma() || !Read_Bit_Word("WREG0", element, true)) return;
    const bool bytes = v.TypeCode == tcByteArray;
    if (element && !Is_Wide(v)) {
        Emit_Instruction(bytes ? "Mov.b [W12],W10" : "Mov.w [W12],W10");
        Emit_Instruction("Mov.w [--W15],W2");
        Skip_Beyond(known, "W2", 15);
        Emit_Carry(LoadBitCommand);
        Emit_Instruction("Bsw.C W10,W2");
        End_Skip(known);
        Emit_Instruction(bytes ? "Mov.b W10,[W12]" : "Mov.w W10,[W12]");
    } else if (element) {
        Emit_Instruction("Mov.w [W12++],W10");
        Emit_Instruction("Mov.w [W12],W11");
        Emit_Load_Bit_Halves(known);
        Emit_Instruction("Mov.w W10,[--W12]");
        Emit_Instruction("Mov.w W11,[++W12]");
    } else if (Is_Wide(v)) {
        Emit_Load_Bit_Halves(known);
        Store_W10(v);
    } else {
        Emit_Instruction("Mov.w [--W15],W2");
        Skip_Beyond(known, "W2", 15);
        Emit_Carry(LoadBitCommand);
        Emit_Instruction("Bsw.C W10,W2");
        End_Skip(known);
        Store_W10(v);
    }
    Check_Statement_Rest();
}
