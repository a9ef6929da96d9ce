// The forms shared by the signed division units Signed_integer_divide ("/")
// and Signed_integer_modulus ("//"). A row's Variant is the number of the
// message that its bit divisors report, which also tells the result: 49 the
// quotient (toward zero), 52 the remainder (with the dividend's sign).
//
// Three ways of dividing:
// - the 16-bit signed divide ("Repeat #17", "Div.S W0,Wr" or "Div.SW"), for
//   byte, word, bit and constant operands: the dividend sign-extended into
//   W0, the divisor into W2 or a working register of its own. A divisor of
//   -1 is not divided (the divide overflows for -32768): the quotient is the
//   negated dividend, the remainder 0. A divisor 0 at run time skips the
//   divide: the quotient and the remainder are the dividend.
// - the routine __signed__divide32_, for every operation with a dword
//   operand and for a constant dividend into a dword: the dividend in W1:W0,
//   the divisor in W3:W2, both widened by their sign; the quotient comes in
//   W1:W0, the remainder of the magnitudes in W5:W4, which is given the
//   dividend's sign. A divisor 0 gives the quotient -1 (1 for a negative
//   dividend) and the dividend as remainder.
// - two constants fold at compile time by their numbers, as the unsigned
//   units fold them (Load_Folded_Division; a divisor 0 counts as 1).
//
// Constants: into a byte, bit, word or the accumulator a constant operand
// is read as the signed word of its low 16 bits (so 65535 divides as -1);
// into a dword, and beside a dword operand, as its whole 32 bits. A
// constant divisor 0, 1 or -1 is not divided; a constant divisor 0 into a
// dword from a word or dword dividend (and into a byte, bit or word from a
// dword dividend) is the error "Divide by zero".
#pragma once

#include <string_view>

#include "compiler/operations/integer_frame.h"

enum TSignedDivision : uint8_t {
    sdQuotient = 49,    // "Unsupported Divide operation"
    sdRemainder = 52,   // "Unsupported MOdulus operation"
};

namespace signed_division {

using TRow = TIntegerMember;
using TOps = TIntegerOperands;

void Form_Fold(const TRow& row, const TOps& o);
// Byte, word, bit or constant dividend by a byte, word or bit.
void Form_Word_Division(const TRow& row, const TOps& o);
// Byte, word or bit dividend by a constant.
void Form_Constant_Divisor(const TRow& row, const TOps& o);
// The 32-bit routine (a dword dividend by a constant with its compile-time cases).
void Form_Routine(const TRow& row, const TOps& o);

// The members of both units, the rows taking the variant.
constexpr std::array<TIntegerMember, 125> Division_Rows(uint8_t variant)
{
    return Integer_Rows(
        {
            {"CCA CCB CCT CCW CCD", Form_Fold},
            {"BTA BTB BTT BTW CTA CTB CTT CTW TTA TTB TTT TTW WTA WTB WTT WTW", Form_Unsupported},
            {"BCA BCB BCT BCW BCD WCA WCB WCT WCW WCD TCA TCB TCT TCW TCD", Form_Constant_Divisor},
            {"BBA BBB BBT BBW BBD BTD BWA BWB BWT BWW BWD CBA CBB CBT CBW CWA CWB CWT CWW TBA TBB TBT TBW TBD TTD "
             "TWA TWB TWT TWW TWD WBA WBB WBT WBW WBD WTD WWA WWB WWT WWW WWD",
             Form_Word_Division},
            {"BDA CDA WDA DBA DCA DWA DDA BDB BDT BDW BDD CBD CTD CWD CDB CDT CDW CDD WDB WDT WDW WDD DBB DBT DBW "
             "DBD TDA TDB TDT TDW TDD DTA DTB DTT DTW DTD DCB DCT DCW DCD DWB DWT DWW DWD DDB DDT DDW DDD",
             Form_Routine},
        },
        variant);
}

} // namespace signed_division
