/*
 * Emits a library call that picks one decimal digit out of a value, then stores that digit. The
 * row table chooses the 16-bit or the 32-bit form by signature, and both take the same steps:
 * request the routine, load its operands, call it and pass W0 to Store_Digit. The 16-bit form
 * hands a constant that is too large for it to the 32-bit one.
 */
#include "compiler/operations/integer_dig.h"

#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/literals.h"
#include "compiler/operations/integer_reversebits.h"

namespace {

using TOps = TIntegerOperands;

bool Is_Byte_Pair(const TIntegerMember& row)
{
    const std::string_view pair = row.Signature.substr(0, 2);
    return pair == "BB" || pair == "BC" || pair == "BT" || pair == "CB" || pair == "TB" || pair == "TT";
}

// The digit in W0 (0 to 9) stored by the destination's kind.
void Store_Digit(const TIntegerMember& row, const TOps& o)
{
    // The digit fits a byte, so the cases differ in how much of W0 they read, not in the value
    // stored.
    switch (Destination_Kind_Of(row)) {
    case 'W':
        if (row.Signature == "BBW")
            Move_Byte_To_Word("WREG0", o.Destination);
        else
            Move_Word_To_Word("WREG0", o.Destination);
        break;
    case 'D':
        if (Is_Byte_Pair(row))
            Move_Byte_To_Dword("WREG0", o.Destination);
        else
            Move_Word_To_Dword("WREG0", o.Destination);
        break;
    default: Store_Byte_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit); break;
    }
}

void Form_Digit_32(const TIntegerMember& row, const TOps& o);

// A constant value above 65535 is worked in all its 32 bits.
void Form_Digit_16(const TIntegerMember& row, const TOps& o)
{
    // For example 70000 exceeds 65535 and takes the 32-bit routine; its low word alone, 4464, has
    // other digits.
    if (Left_Kind_Of(row) == 'C' && Text_To_Value(o.Left) > 0xFFFFu) {
        Form_Digit_32(row, o);
        return;
    }
    // The request goes with the call: it marks the routine that the emitted code depends on.
    LibraryRequests.dig__16 = 1;
    Load_Routine_Operands(row, o, false);
    Emit_Call("_dig__16_");
    Store_Digit(row, o);
}

// A dword value: all its 32 bits, through the 32-bit digit routine.
void Form_Digit_32(const TIntegerMember& row, const TOps& o)
{
    LibraryRequests.dig__32 = 1;
    Load_Routine_Operands(row, o, true);
    Emit_Call("_dig__32_");
    Store_Digit(row, o);
}

// The BD rows carry no form of their own and are run again as the BW signatures named beside them.
constexpr auto Dig_Members = Integer_Rows(
    {
        {"BBA BBB BBT BBW BBD BCA BCB BCT BCW BCD BTA BTB BTT BTW BTD BWA BWB BWT BWW BWD "
         "CBA CBB CBT CBW CBD CCA CCB CCT CCW CCD CTA CTB CTT CTW CTD CWA CWB CWT CWW CWD "
         "TBA TBB TBT TBW TBD TCA TCB TCT TCW TCD TTA TTB TTT TTW TTD TWA TWB TWT TWW TWD "
         "WBA WBB WBT WBW WBD WCA WCB WCT WCW WCD WTA WTB WTT WTW WTD WWA WWB WWT WWW WWD",
         Form_Digit_16},
        // A dword digit number: its low byte.
        {"BDA BDT BDW", {}, "BWA BWT BWW"},
        {"DBA DBB DBT DBW", Form_Digit_32},
        {"CDA WDA DCA DWA DDA BDB BDD CDB CDT CDW CDD WDB WDT WDW WDD DBD TDA TDB TDT TDW TDD DTA DTB DTT "
         "DTW DTD DCB DCT DCW DCD DWB DWT DWW DWD DDB DDT DDW DDD",
         Form_Unsupported},
    },
    48);

} // namespace

DEFINE_INTEGER_UNIT(Integer_dig, Dig_Members, isFull125)
