// The forms shared by the shift units Integer_shiftleft ("<<") and
// Integer_shiftright (">>") and their signed twins Signed_integer_shiftleft
// and Signed_integer_shiftright. A row's Variant is its direction; its last
// two digits are the number of the message that its bit operands report:
// 55 left, 56 right. A form takes from the direction the mnemonic of the
// register shifts, the two-instruction step of the 32-bit loop and the forms
// of constant counts that differ.
//
// The signed directions widen a byte (into a word) and a byte or word (into
// a dword) by its sign. The signed right shift is arithmetic ("Asr" where
// the unsigned one writes "Lsr"); a count at or beyond the width gives the
// sign's fill (0 or -1) instead of 0: a constant count is taken as the
// largest one that shifts, a variable count above 15 as 15 (the 32-bit loop
// stops at 32 passes).
//
// Counts: a constant count at or beyond the result's width gives 0; so does
// a variable count (the register-count shifts read only its low four bits,
// so a count above 15 clears the value first; the 32-bit loop stops at 32
// passes; a dword count whose high word is not 0 is beyond every width).
// Two constants fold by their numbers in every unit (Load_Folded_Shift): a
// count beyond 31 gives 0, and a negative constant shifted right keeps its
// sign, as the signed shift of a variable holding it does.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/operations/integer_frame.h"

enum TShiftDirection : uint8_t {
    sdLeft = 55,    // "Unsupported Shift Left operation"
    sdRight = 56,   // "Unsupported Shift Right operation"
    sdSignedLeft = 155,
    sdSignedRight = 156,
};

namespace shifts {

// The members with a bit operand, which report their direction's message
// and write nothing (but for BTD and WTD).
inline constexpr std::string_view Bit_Operand_Signatures =
    "BTA BTB BTT BTW CTA CTB CTT CTW CTD WTA WTB WTT WTW TBA TBB TBT TBW TCA TCB TCT TCW TTA TTB TTT TTW "
    "TWA TWB TWT TWW TBD TCD TTD TWD TDA TDB TDT TDW TDD DTA DTB DTT DTW DTD";

using TRow = TIntegerMember;
using TOps = TIntegerOperands;

// A bit operand: the direction's message, nothing written.
void Form_Unsupported_Shift(const TRow& row, const TOps& o);
void Form_Fold(const TRow& row, const TOps& o);
// A byte, word or constant shifted by a variable count into A, B, T or W.
void Form_Variable(const TRow& row, const TOps& o);
// A byte or word shifted by a constant into A, B, T or W.
void Form_Byte_By_Constant(const TRow& row, const TOps& o);
void Form_Word_By_Constant(const TRow& row, const TOps& o);
// The 32-bit loop of a variable count (every destination kind).
void Form_Loop(const TRow& row, const TOps& o);
// Left: a byte, word or dword shifted into a dword by a constant.
void Form_Left_Dword_By_Constant(const TRow& row, const TOps& o);
// Right: a dword shifted by a constant into A, B, T, W or D.
void Form_Right_Dword_By_Constant(const TRow& row, const TOps& o);
// Right: a byte shifted into a dword by a variable count or a constant.
void Form_Right_Byte_Into_Dword(const TRow& row, const TOps& o);
void Form_Right_BCD(const TRow& row, const TOps& o);
// Right: the word member into the dword's low word, its high word cleared.
void Form_Right_Word_Into_Dword(const TRow& row, const TOps& o);
// Right, BTD and WTD: the message, then the dword's high word cleared.
void Form_Right_Bit_Count_Into_Dword(const TRow& row, const TOps& o);
// Signed right: a byte or word shifted as a word into W0 by the form of its
// count, then widened by its sign into the dword.
void Form_Signed_Right_Into_Dword(const TRow& row, const TOps& o);

// The members of a left-shift unit in the direction (sdLeft or sdSignedLeft).
constexpr std::array<TIntegerMember, 125> Left_Shift_Rows(uint8_t direction)
{
    return Integer_Rows(
        {
            {Bit_Operand_Signatures, Form_Unsupported_Shift},
            {"CCA CCB CCT CCW CCD", Form_Fold},
            {"BBA BBB BBT BBW BWA BWB BWT BWW WBA WBB WBT WBW WWA WWB WWT WWW CBA CBB CBT CBW CWA CWB CWT CWW "
             "BDA CDA WDA DDA BDB BDT BDW CDB CDT CDW WDB WDT WDW DDB DDT DDW",
             Form_Variable},
            {"BCA BCB BCT BCW", Form_Byte_By_Constant},
            {"WCA WCB WCT WCW", Form_Word_By_Constant},
            {"BCD WCD DCD", Form_Left_Dword_By_Constant},
            {"BBD BTD BWD CBD WBD WTD WWD DBD CWD CDD BDD WDD DWD DDD", Form_Loop},
            // A dword value into a word or less: its low word.
            {"DBA DCA DWA DBB DBT DBW DWB DWT DWW DCB DCT DCW", {}, "WBA WCA WWA WBB WBT WBW WWB WWT WWW WCB WCT WCW"},
        },
        direction);
}

// The members of a right-shift unit in the direction (sdRight or sdSignedRight).
constexpr std::array<TIntegerMember, 125> Right_Shift_Rows(uint8_t direction)
{
    const bool sign = direction == sdSignedRight;
    return Integer_Rows(
        {
            {Bit_Operand_Signatures, Form_Unsupported_Shift},
            {"BTD", Form_Right_Bit_Count_Into_Dword},
            {"WTD", sign ? Form_Signed_Right_Into_Dword : Form_Right_Bit_Count_Into_Dword},
            {"CCA CCB CCT CCW CCD", Form_Fold},
            {"BBA BBB BBT BBW BWA BWB BWT BWW WBA WBB WBT WBW WWA WWB WWT WWW CBA CBB CBT CBW CWA CWB CWT CWW "
             "BDA CDA WDA BDB BDT BDW CDB CDT CDW WDB WDT WDW",
             Form_Variable},
            {"BCA BCB BCT BCW", Form_Byte_By_Constant},
            {"WCA WCB WCT WCW", Form_Word_By_Constant},
            {"BBD BWD BDD", sign ? Form_Signed_Right_Into_Dword : Form_Right_Byte_Into_Dword},
            {"BCD", sign ? Form_Signed_Right_Into_Dword : Form_Right_BCD},
            {"WCD WDD", sign ? Form_Signed_Right_Into_Dword : Form_Right_Word_Into_Dword},
            {"CBD WBD WWD CWD CDD DBA DWA DDA DBB DBT DBW DBD DWB DWT DWW DWD DDB DDT DDW DDD", Form_Loop},
            {"DCA DCB DCT DCW DCD", Form_Right_Dword_By_Constant},
        },
        direction);
}

} // namespace shifts
