// The forms and the member table shared by the three bitwise units
// Integer_and ("&"), Integer_or ("|") and Integer_xor ("^"). The units write
// the same shapes and differ in the operator: its stem ("And", "Ior",
// "Xor") and writers, which a form takes from the row's Variant, and a few
// rules of their own (And's single-bit clears, Or's single-bit sets, the
// upper bytes that Or and Xor keep of a wider operand). Each unit's table is
// Bitwise_Members(operator): one row per signature of the 125-member set.
#pragma once

#include <array>
#include <cstdint>

#include "compiler/operations/integer_frame.h"

enum TBitwiseOperator : uint8_t { boAnd, boOr, boXor };

namespace bitwise {

using TRow = TIntegerMember;
using TOps = TIntegerOperands;

// Bytes and words through W0, a byte literal in W0 (BBA BBW WWB BWB BWW CBB ...).
void Form_Via_W0(const TRow& row, const TOps& o);
// Byte by byte and word by word, three-operand forms where the operands allow.
void Form_Same_Size(const TRow& row, const TOps& o);
void Form_BCA(const TRow& row, const TOps& o);
void Form_BCB(const TRow& row, const TOps& o);
void Form_BCW(const TRow& row, const TOps& o);
void Form_WCW(const TRow& row, const TOps& o);
void Form_CWW(const TRow& row, const TOps& o);
void Form_WBW(const TRow& row, const TOps& o);
// Two constants, folded.
void Form_Fold(const TRow& row, const TOps& o);
// A byte or word with a bit.
void Form_Byte_With_Bit(const TRow& row, const TOps& o);
void Form_Word_With_Bit(const TRow& row, const TOps& o);
void Form_Two_Bits(const TRow& row, const TOps& o);
void Form_TTT(const TRow& row, const TOps& o);
void Form_Bytes_Into_Bit(const TRow& row, const TOps& o);
void Form_Constant_With_Bit(const TRow& row, const TOps& o);
void Form_Constant_Bit_Into_Bit(const TRow& row, const TOps& o);
void Form_Constant_Into_Bit(const TRow& row, const TOps& o);
// Dwords.
void Form_Word_Widened(const TRow& row, const TOps& o);
void Form_Byte_Widened(const TRow& row, const TOps& o);
void Form_CDD(const TRow& row, const TOps& o);
void Form_DDD(const TRow& row, const TOps& o);
// Either operand widened to the destination's width, a variable declared
// signed with its sign (a bitwise operator has no signed form of its own,
// so -38 & -127 into a dword is -128): taken by every word or dword
// destination that has a byte or word operand, when that operand is signed.
void Form_Signed_Widened(const TRow& row, const TOps& o);

// The table of a unit: the shared rows, the operator in every row, and the
// members where Or and Xor complete the upper bytes of a widened byte
// instead of forwarding to the accumulator member and widening.
constexpr std::array<TIntegerMember, 125> Bitwise_Members(TBitwiseOperator op)
{
    std::array<TIntegerMember, 125> rows = {{
        // Operands B C T W, destinations A B T W.
        {"BBA", Form_Via_W0}, {"BBB", Form_Same_Size}, {"BBT", Form_Bytes_Into_Bit}, {"BBW", Form_Via_W0},
        {"BCA", Form_BCA}, {"BCB", Form_BCB}, {"BCT", Form_Constant_Into_Bit}, {"BCW", Form_BCW},
        {"BTA", Form_Byte_With_Bit}, {"BTB", Form_Byte_With_Bit}, {"BTT", Form_Byte_With_Bit},
        {"BTW", Form_Byte_With_Bit},
        {"BWA", Form_Via_W0}, {"BWB", Form_Via_W0}, {"BWT", Form_Bytes_Into_Bit}, {"BWW", Form_Via_W0},
        {"CBA", Form_Via_W0}, {"CBB", Form_Via_W0}, {"CBT", Form_Constant_Into_Bit}, {"CBW", Form_Via_W0},
        {"CCA", Form_Fold}, {"CCB", Form_Fold}, {"CCT", Form_Fold}, {"CCW", Form_Fold},
        {"CTA", Form_Constant_With_Bit}, {"CTB", Form_Constant_With_Bit}, {"CTT", Form_Constant_Bit_Into_Bit},
        {"CTW", Form_Constant_With_Bit},
        {"CWA", Form_Via_W0}, {"CWB", Form_Via_W0}, {"CWT", Form_Constant_Into_Bit}, {"CWW", Form_CWW},
        {"TBA", Form_Byte_With_Bit}, {"TBB", Form_Byte_With_Bit}, {"TBT", Form_Byte_With_Bit},
        {"TBW", Form_Byte_With_Bit},
        {"TCA", Form_Constant_With_Bit}, {"TCB", Form_Constant_With_Bit}, {"TCT", Form_Constant_Bit_Into_Bit},
        {"TCW", Form_Constant_With_Bit},
        {"TTA", Form_Two_Bits}, {"TTB", Form_Two_Bits}, {"TTT", Form_TTT}, {"TTW", Form_Two_Bits},
        {"TWA", Form_Byte_With_Bit}, {"TWB", Form_Byte_With_Bit}, {"TWT", Form_Byte_With_Bit},
        {"TWW", Form_Word_With_Bit},
        {"WBA", Form_Via_W0}, {"WBB", {}, "BBB"}, {"WBT", Form_Bytes_Into_Bit}, {"WBW", Form_WBW},
        {"WCA", Form_Via_W0}, {"WCB", Form_Via_W0}, {"WCT", Form_Constant_Into_Bit}, {"WCW", Form_WCW},
        {"WTA", Form_Byte_With_Bit}, {"WTB", Form_Byte_With_Bit}, {"WTT", Form_Byte_With_Bit},
        {"WTW", Form_Word_With_Bit},
        {"WWA", Form_Via_W0}, {"WWB", Form_Via_W0}, {"WWT", Form_Bytes_Into_Bit}, {"WWW", Form_Same_Size},
        // The signatures with a D.
        {"BDA", {}, "BWA"}, {"CDA", {}, "CWA"}, {"WDA", {}, "WWA"}, {"DBA", {}, "BDA", fwSwap},
        {"DCA", {}, "CDA", fwSwap}, {"DWA", {}, "WDA", fwSwap}, {"DDA", {}, "BBA"},
        {"BBD", {}, "BBA", fwStore}, {"BCD", {}, "BCA", fwStore}, {"BTD", {}, "BTA", fwStore},
        {"BWD", {}, "BWA", fwStore},
        {"BDB", {}, "BBB"}, {"BDT", {}, "BBT"}, {"BDW", {}, "BWW"}, {"BDD", {}, "BWA", fwStore},
        {"CBD", {}, "BCD", fwSwap}, {"CCD", Form_Fold}, {"CTD", {}, "CTA", fwStore}, {"CWD", Form_Word_Widened},
        {"CDB", {}, "CWB"}, {"CDT", {}, "CWT"}, {"CDW", {}, "CWW"}, {"CDD", Form_CDD},
        {"TBD", {}, "TBA", fwStore}, {"TCD", {}, "TCA", fwStore}, {"TTD", {}, "TTA", fwStore},
        {"TWD", Form_Word_Widened},
        {"WBD", {}, "BWD", fwSwap}, {"WCD", {}, "CWD", fwSwap}, {"WTD", {}, "TWD", fwSwap},
        {"WWD", Form_Word_Widened},
        {"WDB", {}, "WWB"}, {"WDT", {}, "WWT"}, {"WDW", {}, "WWW"}, {"WDD", Form_Word_Widened},
        {"DBB", {}, "BDB", fwSwap}, {"DBT", {}, "BDT", fwSwap}, {"DBW", {}, "BDW", fwSwap},
        {"DBD", {}, "BDD", fwSwap},
        {"TDA", {}, "TWA"}, {"TDB", {}, "TWB"}, {"TDT", {}, "TWT"}, {"TDW", {}, "TWW"}, {"TDD", Form_Word_Widened},
        {"DTA", {}, "WTA"}, {"DTB", {}, "WTB"}, {"DTT", {}, "WTT"}, {"DTW", {}, "WTW"}, {"DTD", Form_Word_Widened},
        {"DCB", {}, "CDB", fwSwap}, {"DCT", {}, "CDT", fwSwap}, {"DCW", {}, "CDW", fwSwap},
        {"DCD", {}, "CDD", fwSwap},
        {"DWB", {}, "WWB"}, {"DWT", {}, "WWT"}, {"DWW", {}, "WWW"}, {"DWD", {}, "WDD", fwSwap},
        {"DDB", {}, "WWB"}, {"DDT", {}, "WWT"}, {"DDW", {}, "WWW"}, {"DDD", Form_DDD},
    }};
    for (TIntegerMember& row : rows) {
        row.Variant = op;
        if (op != boAnd) {
            for (std::string_view completed : {"BWD", "BDD", "BCD", "CTD", "TCD"})
                if (row.Signature == completed) row = {row.Signature, Form_Byte_Widened, {}, fwKeep, op};
        }
        const std::string_view s = row.Signature;
        if (Is_Narrower_Operand(s[0], s[2]) || Is_Narrower_Operand(s[1], s[2])) row.Signed = Form_Signed_Widened;
    }
    return rows;
}

} // namespace bitwise
