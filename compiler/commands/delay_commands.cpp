#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/pin_commands.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The largest count that one call of a delay routine takes.
constexpr uint32_t CallLimit = 65535;

// The operand's text from the scan position to the end of the expression
// counted last, without the blanks around it.
std::string Counted_Text()
{
    std::string text;
    for (auto at = static_cast<int32_t>(Column); at < ExpressionEndColumn; ++at)
        text += Scan_Char_At(static_cast<uint32_t>(at));
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? text : text.substr(first, last - first + 1);
}

// A whole number from a long double, truncated toward zero into 0 .. 2^32-1;
// a count below 0 is no count: error 21 with the operand's text.
uint32_t Whole_Count(long double value, const std::string& text)
{
    if (value < 0) {
        Report_Error_Pass3_Text(msgUnsupportedType, text);
        return 0;
    }
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0L) return 4294967295u;
    return static_cast<uint32_t>(std::trunc(value));
}

// The operand as a constant when it is one (a number or a constant
// expression); false, with the scan position unchanged, otherwise. A
// negative constant is reported (LineHasError).
bool Read_Constant_Operand(uint32_t& value)
{
    Peek_Item();
    const std::string item = ItemText;
    if (Count_Operands() > 1) {
        const std::string text = Counted_Text();
        if (IntegerConstantExpressionFlag != 0) {
            value = Whole_Count(static_cast<long double>(Evaluate_Constant_Number()), text);
        } else if (FloatConstantExpressionFlag != 0) {
            value = Whole_Count(Evaluate_Float_Constant_Expression(), text);
        } else {
            return false;
        }
        --Column;
        return true;
    }
    if (item.empty() || item == "_CPROC_") return false;
    Lookup_Operand(0, item);
    if (CurrentOperand.TypeCode != tcIntConst && CurrentOperand.TypeCode != tcFloatConst) return false;
    Read_Dotted_Item();
    Lookup_Operand(1, item);
    auto number = static_cast<long double>(Constant_Text_Value(CurrentOperand.AsmText, false));
    // A minus written before the number makes it negative (its text is the
    // pattern of the negation at the number's width).
    if (item[0] == '-' && number != 0) number = -std::fabs(number);
    value = Whole_Count(number, item);
    return true;
}

// A count held in a variable or computed: a word into the routine's
// register and one call; a count that may reach beyond a word (a dword or
// real operand, a dword expression) as its 32 bits: the low word's units in
// one call (none for 0), then two calls of 32768 units for each of the
// high word's.
bool Call_With_Operand(const std::string& reg, const std::string& routine)
{
    Count_Operands();
    const bool wide = DwordFlag != 0 || FloatFlag != 0 || DoubleFlag != 0 || WideConstantFlag != 0;
    if (!wide) {
        if (!Load_Operand(tcWord, reg, 0) || LineHasError) return false;
        Emit_Call(routine);
        return true;
    }
    if (!Load_Operand(tcDword, "WREG0", 0) || LineHasError) return false;
    const std::string w = Get_Short_Register_Name(reg);
    Emit_Instruction("Push.w W1");
    if (w != "W0") Emit_Instruction("Mov.w W0," + w);
    Emit_Instruction("Cp0.w " + w);
    Emit_Instruction("Bra Z,1f");
    Emit_Call(routine);
    Emit_Label("1");
    Emit_Instruction("Pop.w W0");
    Emit_Label("2");
    Emit_Instruction("Cp0.w W0");
    Emit_Instruction("Bra Z,3f");
    Emit_Instruction("Push.w W0");
    for (int half = 0; half < 2; ++half) {
        Load_Word_Constant("32768", reg);
        Emit_Call(routine);
    }
    Emit_Instruction("Pop.w W0");
    Emit_Instruction("Dec.w W0,W0");
    Emit_Instruction("Bra 2b");
    Emit_Label("3");
    return true;
}

// A call of the routine for a count known now. A count beyond one call is
// split: the rest first, then whole calls of CallLimit (a loop for more than
// one), so that no part of it is lost.
void Call_With_Count(const std::string& reg, const std::string& routine, uint32_t count)
{
    const uint32_t rest = count % CallLimit, whole = count / CallLimit;
    if (rest != 0) {
        Load_Word_Constant(std::to_string(rest), reg);
        Emit_Call(routine);
    }
    if (whole == 1) {
        Load_Word_Constant(std::to_string(CallLimit), reg);
        Emit_Call(routine);
    } else if (whole > 1) {
        Load_Word_Constant(std::to_string(whole), "WREG0");
        Emit_Label("1");
        Emit_Instruction("Push.w W0");
        Load_Word_Constant(std::to_string(CallLimit), reg);
        Emit_Call(routine);
        Emit_Instruction("Pop.w W0");
        Emit_Instruction("Dec.w W0,W0");
        Emit_Instruction("Bra NZ,1b");
    }
}

// An inline wait of exactly c instruction cycles on the device's core.
void Emit_Cycle_Wait(uint32_t c)
{
    for (const std::string& line : Cycle_Wait_Lines(c))
        Emit_Instruction(line);
}

// A quoted string of two or more characters as the whole operand: error 47.
bool Refuse_Quoted_String()
{
    Peek_Item();
    if (!QuotedStringRead || QuotedStringLength < 2 || Count_Operands() > 1) return false;
    Report_Error_Pass3(msgQuotedStringNotHere);
    return true;
}

// The operand's first checks: a macro name, a missing operand, a quoted
// string; true after a report.
bool Refuse_Operand()
{
    return Refuse_Macro_Name(34) || Report_Missing_Item() || Refuse_Quoted_String();
}

// DelayMs and DelayUs: the operand, a constant handled by `constant`, any
// other value loaded into the register as a word before the call.
void Compile_Delay(const std::string& reg, const std::string& routine, uint8_t TLibraryRequests::*request,
                   void (*constant)(uint32_t))
{
    Emit_Statement_Marker();
    const bool bracket = Skip_Open_Paren();
    if (Refuse_Operand()) return;
    uint32_t value = 0;
    if (Read_Constant_Operand(value)) {
        if (LineHasError) return;
        constant(value);
    } else {
        if (Refuse_Label_Operand()) return;
        LibraryRequests.*request = 1;
        if (!Call_With_Operand(reg, routine)) return;
    }
    if (bracket && !Expect_Close_Paren(1)) return;
    Check_Statement_Rest();
}

void DelayMs_Constant(uint32_t n) { Call_With_Count("WREG1", "__delay__ms_", n); }

// The cycles of the microseconds exactly, one or two of them too (a Repeat
// takes at least three).
void DelayUs_Constant(uint32_t n)
{
    const long double cycles = std::trunc(static_cast<long double>(n) * DeclareSettings.XTAL * 0.5L);
    if (n == 0 || !(cycles > 0)) return;
    if (cycles <= static_cast<long double>(static_cast<uint32_t>(DeviceInfo.MaxRepeatCount)) + 2.0L) {
        Emit_Cycle_Wait(static_cast<uint32_t>(cycles));
        return;
    }
    LibraryRequests.delay__us = 1;
    Call_With_Count("WREG0", "__delay__us_", n);
}

}  // namespace

void Compile_DelayMs()
{
    LibraryRequests.delay__ms = 1;
    // A constant expression is the count it folds to, as the constant
    // written out is (beyond 65535 too).
    Compile_Delay("WREG1", "__delay__ms_", &TLibraryRequests::delay__ms, DelayMs_Constant);
}

void Compile_DelayUs() { Compile_Delay("WREG0", "__delay__us_", &TLibraryRequests::delay__us, DelayUs_Constant); }

void Compile_DelayCs()
{
    Emit_Statement_Marker();
    const bool bracket = Skip_Open_Paren();
    if (Refuse_Macro_Name(34) || Report_Missing_Item()) return;
    uint32_t c = 0;
    if (!Read_Constant_Operand(c)) {
        Report_Error_Pass3_Text(msgOwnText, "Only a Constant parameter allowed with DelayCs");
        return;
    }
    if (LineHasError) return;
    const auto limit = static_cast<uint32_t>(DeviceInfo.MaxRepeatCount);
    if (c > limit) {
        Report_Error_Pass3_Text(msgOwnText, "The maximum cycle delay is " + std::to_string(limit));
        return;
    }
    // Branches to the next instruction where they take 2 cycles; the E
    // core's take 4.
    if (DeviceInfo.TYPE == 'E' || c < 2 || c >= 5) {
        Emit_Cycle_Wait(c);
    } else {
        Emit_Bra("$ + 2");
        if (c == 3) Emit_Clrwdt_Or_Nop();
        if (c == 4) Emit_Bra("$ + 2");
    }
    if (bracket && !Expect_Close_Paren(1)) return;
    Check_Statement_Rest();
}

void Compile_Sleep()
{
    Request_Library_Routine("__SYSCOM_SLEEP_REQ_");
    Emit_Statement_Marker();
    if (Refuse_Macro_Name(34)) return;
    Peek_Item();
    if (ItemText.empty() && At_Statement_End()) {
        Emit_Sleep();
        return;
    }
    LibraryRequests.sleep = 1;
    if (DeclareSettings.WATCHDOG == 0)
        Report_Reminder(rmdOwnText, "If the Watchdog fuse is disabled, the device will never wake up on its own. Make sure "
                           "the watchdog scaling is 1:256");
    if (Refuse_Quoted_String()) return;
    uint32_t count = 0;
    if (Read_Constant_Operand(count)) {
        if (LineHasError) return;
        if (count > 0xFFFFu) {
            // Beyond one call: split as the delays split theirs.
            Call_With_Count("WREG0", "__sleep__", count);
        } else {
            Load_Word_Constant(std::to_string(count), "WREG0");
            Emit_Call("__sleep__");
        }
    } else if (Refuse_Label_Operand() || !Call_With_Operand("WREG0", "__sleep__")) {
        return;
    }
    Check_Statement_Rest();
}

bool Snooze_Supported()
{
    if (LibraryDisables.SNOOZE != 0) return true;
    Report_Error_Pass3_Text(msgOwnText, "Snooze is not supported with " + ProductName);
    return false;
}

void Compile_Snooze()
{
    if (!Snooze_Supported()) return;
    Request_Library_Routine("__SYSCOM_SNOOZE_REQ_");
    Emit_Statement_Marker();
    LibraryRequests.snooze = 1;
    if (Refuse_Operand()) return;
    static const char* const periods[] = {"18MS", "36MS", "72MS", "144MS", "288MS", "1S", "2S"};
    Peek_Item();
    int code = -1;
    for (int i = 0; i < 7; ++i)
        if (ItemText == periods[i]) code = i;
    if (code >= 0) {
        Read_Item();
        Load_Byte_Constant_To_W0(std::to_string(code));
    } else if (!Load_Operand(tcByte, "WREG0", 0) || LineHasError) {
        return;
    }
    Emit_Call("__snooze__");
    Check_Statement_Rest();
}
