/*
 * Compiles SET and CLEAR, which fill a variable, an array or one element, a pin, or all RAM
 * outside the stack with ones or zeros. Both commands run through one routine, and a constant
 * table supplies the few texts in which they differ. That routine reads the operand, then picks by
 * type between a constant load, an array element write and a run of repeated stores from W0
 * through W1. Without an operand it fills the RAM. The scanner's item text, the current operand
 * and the line's error flag are shared state, so the operand must be looked up before its type is
 * tested.
 */
#include <cstdint>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/commands/pin_numbers.h"
#include "compiler/emit/address_loads.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/symbols/array_vars.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/port_names.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// What differs between SET and CLEAR.
struct TFillCommand {
    // The instruction that puts the pattern in W0; it has to come before the stores that repeat
    // it.
    const char* FillLine;
    const char* ByteValue;
    const char* WordValue;
    const char* WideValue;       // dword, float, double and Qword variables
    const char* BitValue;
    // Written as an unsigned number: 4294967295 is 32 one bits, where the variables of that size
    // take -1.
    const char* ElementValue;    // dword and float array elements
};

constexpr TFillCommand SetCommand{"Setm.w W0", "255", "65535", "-1", "1", "4294967295"};
constexpr TFillCommand ClearCommand{"Clr.w W0", "0", "0", "0", "0", "0"};

// `stores` stores of W0 from the address in W1 on.
void Fill_From_W1(const TFillCommand& c, const std::string& start, uint32_t stores, const char* store)
{
    // The store text must step W1 on itself, as the "[W1++]" forms do, since the address is loaded
    // only once.
    Emit_Instruction(c.FillLine);
    Load_Immediate_To_Word(start, "WREG1");
    Emit_Table_Copy(stores, store);
}

// The general RAM outside the stack, in words: below the stack (when it
// stands above the variables) and above it.
void Fill_Ram(const TFillCommand& c)
{
    // With RAM from 2048, 8192 bytes long, and a stack of 512 bytes at 4096, the first run is
    // (4096 - 2048) / 2 = 1024 words and the second starts at 4608 with (10240 - 4608) / 2 = 2816
    // words.
    const auto start = static_cast<uint32_t>(DeviceInfo.XRAMSTART);
    const uint32_t end = start + static_cast<uint32_t>(DeviceInfo.RAMAMOUNT);
    const uint32_t stackSize = DeclareSettings.STACK_SIZE;
    // (The start address is the start of RAM unless a Declare or the stack
    // at the top moves it.)
    const auto stack = static_cast<uint32_t>(DeclareSettings.STACK_START_ADDRESS);
    Emit_Instruction(c.FillLine);
    // The strict test skips an empty run when the stack sits at the start of RAM and keeps the
    // unsigned difference from wrapping below zero.
    if (stack > start) {
        Emit_Instruction("Mov.w #" + std::to_string(start) + ",W1");
        Emit_Table_Copy((stack - start) / 2, "Mov.w W0,[W1++]");
    }
    if (stack + stackSize < end) {
        Emit_Instruction("Mov.w #" + std::to_string(stack + stackSize) + ",W1");
        Emit_Table_Copy((end - stack - stackSize) / 2, "Mov.w W0,[W1++]");
    }
}

// An integer constant operand names a pin: its bit of the port's latch.
void Fill_Pin(const TFillCommand& c, const std::string& item)
{
    std::string lat;
    uint8_t bit = 0;
    if (Pin_Register_Bit("LAT", Constant_Text_Value(item, true), item, lat, bit)) Load_Bit_Constant(c.BitValue, lat, bit);
}

// A port is written through its latch register; any other name passes through unchanged.
std::string Latch_Of(const std::string& name) { return Is_Port_Or_Lat_Name(name) ? Lat_Name_Of(name) : name; }

void Compile_Fill(const TFillCommand& c)
{
    Emit_Statement_Marker();
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    Read_Dotted_Item();
    const std::string item = ItemText;
    // The command on its own means the whole RAM, so an empty item is no error here.
    if (item.empty()) {
        Fill_Ram(c);
        Check_Statement_Rest();
        return;
    }
    Lookup_Operand(1, item);
    if (!LineHasError && OperandSignDropped) Report_Dropped_Sign();   // a sign has no place on what is filled
    if (LineHasError) return;
    const TOperand o = CurrentOperand;
    // A bracket after the name selects one element; without it the whole array is filled, with
    // BitOrLength as its number of elements.
    const bool element = Next_Char() == '[';
    switch (o.TypeCode) {
    case tcQuotedString: Report_Error_Pass3(msgQuotedStringNotHere); return;
    case tcByteArray:
    case tcString:
        // A string has no element form here and is filled whole, byte by byte.
        if (element && o.TypeCode == tcByteArray)
            Write_Byte_Array_Element(tcIntConst, c.ByteValue, 0);
        else
            Fill_From_W1(c, o.AsmText, o.BitOrLength, "Mov.b W0,[W1++]");
        break;
    case tcWordArray:
        if (element)
            Write_Word_Array_Element(tcIntConst, c.WordValue, 0);
        else
            Fill_From_W1(c, o.AsmText, o.BitOrLength, "Mov.w W0,[W1++]");
        break;
    case tcDwordArray:
    case tcFloatArray:
        // Each element is two words, so an array of 10 takes 20 word stores.
        if (element)
            Write_Dword_Array_Element(tcIntConst, c.ElementValue, 0);
        else
            Fill_From_W1(c, o.AsmText, 2 * o.BitOrLength, "Mov.w W0,[W1++]");
        break;
    case tcByte: Load_Byte_Constant(c.ByteValue, Latch_Of(o.AsmText)); break;
    case tcWord: Load_Word_Constant(c.WordValue, Latch_Of(o.AsmText)); break;
    case tcDword: Load_Dword_Constant(c.WideValue, o.AsmText); break;
    case tcFloat: Load_Float_Constant(c.WideValue, o.AsmText); break;
    case tcDouble:
    case tcQword: Load_Double_Constant(c.WideValue, o.AsmText); break;
    case tcBit: Load_Bit_Constant(c.BitValue, Latch_Of(o.AsmText), static_cast<uint8_t>(o.BitOrLength)); break;
    case tcIntConst: Fill_Pin(c, o.AsmText); break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
    // The rest of the line is checked only while it has no error, so one fault does not bring a
    // second message.
    if (!LineHasError) Check_Statement_Rest();
}

}  // namespace

void Compile_Set() { Compile_Fill(SetCommand); }
void Compile_Clear() { Compile_Fill(ClearCommand); }
