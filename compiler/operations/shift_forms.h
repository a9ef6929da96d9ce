// The forms shared by the shift units Integer_shiftleft ("<<") and
// Integer_shiftright (">>"). A row's Variant is its direction, which is also
// the number of the message that its bit operands report: 55 left, 56 right.
// A form takes from the direction the mnemonic of the register shifts, the
// two-instruction step of the 32-bit loop and the forms of constant counts
// that differ.
//
// Counts: a constant count at or beyond the result's width gives 0; so does
// a variable count (the register-count shifts read only its low four bits,
// so a count above 15 clears the value first; the 32-bit loop stops at 32
// passes; a dword count whose high word is not 0 is beyond every width);
// two constants fold with the same rule.
#pragma once

#include <cstdint>
#include <string_view>

#include "compiler/operations/integer_frame.h"

enum TShiftDirection : uint8_t {
    sdLeft = 55,    // "Unsupported Shift Left operation"
    sdRight = 56,   // "Unsupported Shift Right operation"
};

namespace shifts {

// The members with a bit operand, which report their direction's message
// and write nothing (but for BTD and WTD).
inline constexpr std::string_view Bit_Operand_Signatures =
    "BTA BTB BTT BTW CTA CTB CTT CTW CTD WTA WTB WTT WTW TBA TBB TBT TBW TCA TCB TCT TCW TTA TTB TTT TTW "
    "TWA TWB TWT TWW TBD TCD TTD TWD TDA TDB TDT TDW TDD DTA DTB DTT DTW DTD";

using TRow = TIntegerMember;
using TOps = TIntegerOperands;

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

} // namespace shifts
