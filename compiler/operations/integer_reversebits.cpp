/*
 * Turns a bit reversal into a runtime call. The member table picks the 16-bit or 32-bit form by
 * signature; the form sets the routine's flag in LibraryRequests, loads value and count, emits the
 * call and stores the result by the destination's kind. The flag and the call must name the same
 * routine, so each form sets its own flag beside the width it passes on.
 */
#include "compiler/operations/integer_reversebits.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/literals.h"

namespace {

void Load_Routine_Count(char kind, const std::string& text, uint8_t bit)
{
    switch (kind) {
    case 'B': Load_Byte_To_W0(text); break;
    // The constant is cut at compile time: a count of 258 is loaded as 2.
    case 'C': Load_Byte_Constant_To_W0(Decimal(Low_Byte(text))); break;
    case 'T': Load_Bit_To_W0(text, bit); break;
    case 'W': Load_Byte_Operand_To_W0(text); break;
    default: Load_Dword_Low_Byte_To_W0(text); break;
    }
}

} // namespace

void Load_Routine_Operands(const TIntegerMember& row, const TIntegerOperands& o, bool wide)
{
    const char rk = Right_Kind_Of(row);
    const bool countFirst = rk == 'T' && Is_Far_Operand(o.Right);
    // W3 can hold the count because even a wide value takes only W1:W2; the count returns to W0
    // once the value's loads are done with it.
    if (countFirst) {
        Load_Routine_Count(rk, o.Right, o.RightBit);
        Emit_Instruction("Mov.w W0,W3");
    }
    if (wide)
        Load_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG1");
    else
        Load_Word_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG1");
    if (countFirst)
        Emit_Instruction("Mov.w W3,W0");
    else
        Load_Routine_Count(rk, o.Right, o.RightBit);
}

namespace {

using TOps = TIntegerOperands;

// The value and the count, then the call.
void Call_Routine(const TIntegerMember& row, const TOps& o, bool wide)
{
    Load_Routine_Operands(row, o, wide);
    Emit_Call(wide ? "_revbits__32" : "_revbits__16");
}

void Form_Reverse_32(const TIntegerMember& row, const TOps& o);

// The 16-bit routine; the whole word of its result reaches a word or dword
// destination, whatever the operand kinds. A constant value above 65535 is
// reversed in all its 32 bits.
void Form_Reverse_16(const TIntegerMember& row, const TOps& o)
{
    // The 16-bit load would lose the upper half, so that 0x10000 would be reversed as 0. The same
    // row serves both forms, as the store reads only its destination kind.
    if (Left_Kind_Of(row) == 'C' && Text_To_Value(o.Left) > 0xFFFFu) {
        Form_Reverse_32(row, o);
        return;
    }
    LibraryRequests.revbits__16 = 1;
    Call_Routine(row, o, false);
    Store_Word_Result(Destination_Kind_Of(row), "WREG0", o.Destination, o.DestinationBit);
}

void Form_Reverse_32(const TIntegerMember& row, const TOps& o)
{
    LibraryRequests.revbits__32 = 1;
    Call_Routine(row, o, true);
    Store_Dword_Result(Destination_Kind_Of(row), "WREG0", o.Destination, o.DestinationBit);
}

// The second group's two lists pair up by position, BDA with BWA and so on, so they must be edited
// together. The 32-bit group also holds signatures whose dword is the count and not the value,
// such as CDA and WDD; their left operand is widened to a dword.
constexpr auto Reverse_Bits_Members = Integer_Rows(
    {
        {"BBA BBB BBT BBW BBD BCA BCB BCT BCW BCD BTA BTB BTT BTW BTD BWA BWB BWT BWW BWD "
         "CBA CBB CBT CBW CBD CCA CCB CCT CCW CCD CTA CTB CTT CTW CTD CWA CWB CWT CWW CWD "
         "TBA TBB TBT TBW TBD TCA TCB TCT TCW TCD TTA TTB TTT TTW TTD TWA TWB TWT TWW TWD "
         "WBA WBB WBT WBW WBD WCA WCB WCT WCW WCD WTA WTB WTT WTW WTD WWA WWB WWT WWW WWD",
         Form_Reverse_16},
        // A dword count: its low byte.
        {"BDA BDB BDT BDW CDB CDT CDW WDB WDT WDW TDA TDB TDT TDW", {},
         "BWA BWB BWT BWW CWB CWT CWW WWB WWT WWW TWA TWB TWT TWW"},
        // A dword value: the 32-bit routine, into every destination.
        {"CDA WDA BDD CDD WDD DBA DCA DTA DWA DDA DBB DBT DBW DBD DCB DCT DCW DCD DTB DTT DTW DTD "
         "DWB DWT DWW DWD DDB DDT DDW DDD",
         Form_Reverse_32},
        {"TDD", Form_Unsupported},
    },
    57);

} // namespace

DEFINE_INTEGER_UNIT(Integer_reversebits, Reverse_Bits_Members, isFull125)
