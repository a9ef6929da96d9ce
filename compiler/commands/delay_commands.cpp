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

// A whole number from a long double, truncated toward zero into 0 .. 2^32-1.
uint32_t Whole_Count(long double value)
{
    if (!(value > 0)) return 0;
    if (value >= 4294967295.0L) return 4294967295u;
    return static_cast<uint32_t>(std::trunc(value));
}

// The operand as a constant when it is one (a number or a constant
// expression); false, with the scan position unchanged, otherwise.
bool Read_Constant_Operand(uint32_t& value)
{
    Peek_Item();
    const std::string item = ItemText;
    if (Count_Operands() > 1) {
        if (IntegerConstantExpressionFlag != 0) {
            // The number it folds to: below 0 no count, as a negative
            // constant written out.
            value = Whole_Count(static_cast<long double>(Evaluate_Constant_Number()));
        } else if (FloatConstantExpressionFlag != 0) {
            value = Whole_Count(Evaluate_Float_Constant_Expression());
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
    value = Whole_Count(static_cast<long double>(Constant_Text_Value(CurrentOperand.AsmText, false)));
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

// An inline wait of k + 2 instruction cycles: a Repeat of the filler.
void Emit_Repeat_Wait(uint32_t k)
{
    Emit_Instruction("Repeat #" + std::to_string(k));
    Emit_Clrwdt_Or_Nop();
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
        if (!Load_Operand(tcWord, reg, 0) || LineHasError) return;
        LibraryRequests.*request = 1;
        Emit_Call(routine);
    }
    if (bracket && !Expect_Close_Paren(1)) return;
    Check_Statement_Rest();
}

void DelayMs_Constant(uint32_t n) { Call_With_Count("WREG1", "__delay__ms_", n); }

void DelayUs_Constant(uint32_t n)
{
    const long double cycles = std::trunc(static_cast<long double>(n) * DeclareSettings.XTAL * 0.5L);
    const long double k = std::fabs(cycles - 2.0L);
    if (n == 0 || k == 0) return;
    if (k <= static_cast<long double>(static_cast<uint32_t>(DeviceInfo.MaxRepeatCount))) {
        Emit_Repeat_Wait(static_cast<uint32_t>(k));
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
    if (c == 1) Emit_Clrwdt_Or_Nop();
    if (c >= 2 && c <= 4) Emit_Bra("$ + 2");
    if (c == 3) Emit_Clrwdt_Or_Nop();
    if (c == 4) Emit_Bra("$ + 2");
    if (c >= 5) Emit_Repeat_Wait(c - 2);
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
        Load_Word_Constant(std::to_string(count & 0xFFFFu), "WREG0");
    } else if (!Load_Operand(tcWord, "WREG0", 0) || LineHasError) {
        return;
    }
    Emit_Call("__sleep__");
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
