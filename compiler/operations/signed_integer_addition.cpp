/*
 * Emits the PIC instructions for a sum with signed operands, choosing the form by the kinds of
 * left operand, right operand and destination. Only signatures that widen a byte or word into a
 * larger destination need code here; elsewhere the low bits of the sum don't depend on the sign,
 * so the table hands them to the unsigned twin, to the same sum with its operands swapped, or to a
 * member with narrower operands. Word forms add in W0 and W1, dword forms in the pairs W0:W1 and
 * W2:W3, and then store the result.
 */
#include "compiler/operations/signed_integer_addition.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/integer_addition.h"

namespace {

using TOps = TIntegerOperands;

// ---- Word destinations -------------------------------------------------------------

void Form_Signed_Sum_BBW(const TIntegerMember&, const TOps& o)
{
    // x + x needs a single load, and W0 is then added to itself.
    if (Same_Operand_As(o.Left, o.Right)) {
        Widen_Byte_To_Word(o.Left, "WREG0");
        Word_Result_Into(Emit_Add3, "W0", "W0", o.Destination);
        return;
    }
    Widen_Byte_To_Word(o.Left, "WREG1");
    Widen_Byte_To_Word(o.Right, "WREG0");
    Word_Result_Into(Emit_Add3, "W1", "W0", o.Destination);
}

// The word is read into W1 before the byte into W0: a far word is reached
// through an address in W0.
void Form_Signed_Sum_BWW(const TIntegerMember&, const TOps& o)
{
    // The sum replaces its own right operand, so the widened byte in W0 is added to it in place.
    if (Same_Operand_As(o.Destination, o.Right)) {
        Widen_Byte_To_Word(o.Left, "WREG0");
        Emit_Add(osWord, o.Destination);
        return;
    }
    Move_Word_To_Word(o.Right, "WREG1");
    Widen_Byte_To_Word(o.Left, "WREG0");
    Word_Result_Into(Emit_Add3, "W0", "W1", o.Destination);
}

// BCW: the short forms of the constants 1 and 2, the 5-bit literal into a
// register destination, the 10-bit literal into W0, else the constant in W1.
void Form_Signed_Sum_BCW(const TIntegerMember&, const TOps& o)
{
    // Only the low 16 bits count in a word result: -1 becomes 65535, and 65536 becomes 0 and takes
    // the plain copy below.
    const uint32_t k = Low_Word(o.Right);
    const std::string literal = "#" + Decimal(k);
    const bool registerDestination = Is_Even_Register(o.Destination);
    if (k == 0) {
        Widen_Byte_To_Word(o.Left, o.Destination);
        return;
    }
    if (k == 1 || k == 2) {
        Widen_Byte_To_Word(o.Left, "WREG0");
        if (registerDestination) {
            (k == 1 ? Emit_Inc_To : Emit_Inc2_To)(osWord, "W0", Register_W(o.Destination));
            return;
        }
        (k == 1 ? Emit_Inc : Emit_Inc2)(osWord, "WREG0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    // Constants 3 to 31 fit the literal of the three-operand add, which writes the register
    // directly and saves the final move.
    if (registerDestination && k < 32) {
        Widen_Byte_To_Word(o.Left, "WREG0");
        Emit_Add3(osWord, "W0", literal, Register_W(o.Destination));
        return;
    }
    if (k <= 1023) {
        Widen_Byte_To_Word(o.Left, "WREG0");
        Emit_Add_To(osWord, literal, "W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    // Reached from 1024 up, so also by negative constants: with a byte of 5 and k = 65535 the word
    // add wraps to 4, which is 5 - 1.
    Load_Word_Constant(Decimal(k), "WREG1");
    Widen_Byte_To_Word(o.Left, "WREG0");
    Word_Result_Into(Emit_Add3, "W0", "W1", o.Destination);
}

// ---- Dword destinations ------------------------------------------------------------

void Sum_Pairs_Into(const char* a, const char* b, const char* a1, const char* b1, const std::string& destination)
{
    // The low words go first because their carry feeds the high add, so no instruction that
    // changes the carry may come between the two. The sum overwrites the pair a, a1.
    Emit_Add3(osWord, a, b, a);
    Emit_Addc3(osWord, a1, b1, a1);
    // a + 1 skips the letter W, so "W0" gives "WREG0"; a must therefore name the low register of
    // its pair.
    Move_Dword_To_Dword(std::string("WREG") + (a + 1), destination);
}

// BBD BTD BWD BDD TWD WWD: the left widened into W2:W3, the right into W0:W1.
void Form_Signed_Dword_Sum(const TIntegerMember& row, const TOps& o)
{
    // The kind letters of the row select how each side is widened, so one form serves all six
    // signatures. A byte of -1 becomes FFFF:FFFF, and adding a word of 1 carries through both
    // halves to 0.
    Load_Signed_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG2");
    Load_Signed_Dword_Operand(Right_Kind_Of(row), o.Right, o.RightBit, "WREG0");
    Sum_Pairs_Into("W0", "W2", "W1", "W3", o.Destination);
}

// TDD: the bit into W0:W1, the dword into W2:W3.
void Form_TDD(const TIntegerMember&, const TOps& o)
{
    Move_Bit_To_Dword(o.Left, o.LeftBit, "WREG0");
    Move_Dword_To_Dword(o.Right, "WREG2");
    Sum_Pairs_Into("W2", "W0", "W3", "W1", o.Destination);
}

// WDD: the word widened by its product with 1: signed, or unsigned for a
// word that holds an unsigned value.
void Form_Signed_Sum_WDD(const TIntegerMember&, const TOps& o)
{
    Move_Word_To_Word(o.Left, "WREG0");
    Emit_Instruction(Holds_Unsigned_Value('W', o.Left) ? "Mul.uu W0,#1,W2" : "Mul.su W0,#1,W2");
    // W0 can be overwritten now, since the widened word already lies in W2:W3.
    Move_Dword_To_Dword(o.Right, "WREG0");
    Sum_Pairs_Into("W0", "W2", "W1", "W3", o.Destination);
}

// Takes the constant at its full 32 bits, unlike the word form; for zero the byte is widened
// straight into the destination.
void Form_Signed_Sum_BCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    if (n == 0) {
        Widen_Byte_To_Dword(o.Left, o.Destination);
        return;
    }
    Widen_Byte_To_Dword(o.Left, "WREG2");
    Load_Dword_Constant(Decimal(n), "WREG0");
    Sum_Pairs_Into("W0", "W2", "W1", "W3", o.Destination);
}

// The copy for a zero constant goes through Dword_Copy_Target and must be closed by
// Finish_Dword_Copy on the same destination.
void Form_CTD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    if (n == 0) {
        Move_Bit_To_Dword(o.Right, o.RightBit, Dword_Copy_Target(o.Destination));
        Finish_Dword_Copy(o.Destination);
        return;
    }
    Move_Bit_To_Dword(o.Right, o.RightBit, "WREG0");
    Load_Dword_Constant(Decimal(n), "WREG2");
    Sum_Pairs_Into("W2", "W0", "W3", "W1", o.Destination);
}

// Constants 1 to 31 are added as literals, with #0 in the high add to pass on the carry: a word of
// -1 plus 5 gives 0004 with carry, then FFFF + 0 + 1 = 0, so 4. A negative constant is large as an
// unsigned number and is loaded into W2:W3.
void Form_CWD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Left);
    if (n == 0) {
        Move_Word_To_Dword(o.Right, Dword_Copy_Target(o.Destination));
        Finish_Dword_Copy(o.Destination);
        return;
    }
    Widen_Word_To_Dword(o.Right, "WREG0");
    if (n <= 31) {
        Sum_Pairs_Into("W0", ("#" + Decimal(n)).c_str(), "W1", "#0", o.Destination);
        return;
    }
    Load_Dword_Constant(Decimal(n), "WREG2");
    Sum_Pairs_Into("W2", "W0", "W3", "W1", o.Destination);
}

// ---- The unit ------------------------------------------------------------------------

// CDD writes the unsigned member's code: a constant added to a dword.
constexpr auto Signed_Sum_Members = Integer_Rows({
    {"BBA BBB BBT BCA BCB BCT BTA BTB BTT BTW BWT CCA CCB CCT CCW CTA CTB CTT CTW CWA CWB CWT CWW TTA TTB TTT "
     "TTW TWA TWB TWT TWW WWA WWB WWT WWW BDA WDA CCD TTD DDD CDD",
     nullptr,
     "BBA BBB BBT BCA BCB BCT BTA BTB BTT BTW BWT CCA CCB CCT CCW CTA CTB CTT CTW CWA CWB CWT CWW TTA TTB TTT "
     "TTW TWA TWB TWT TWW WWA WWB WWT WWW BDA WDA CCD TTD DDD CDD",
     fwTwin},
    {"DDA", nullptr, "BBA", fwTwin},
    {"CBA CBB CBT CBW TBA TBB TBT TBW TCA TCB TCT TCW WBA WBB WBT WBW WCA WCB WCT WCW WTA WTB WTT WTW DBA DCA DWA "
     "CBD TBD TCD WBD WCD WTD DBB DBT DBW DBD DTD DCB DCT DCW DCD DWD",
     nullptr,
     "BCA BCB BCT BCW BTA BTB BTT BTW CTA CTB CTT CTW BWA BWB BWT BWW CWA CWB CWT CWW TWA TWB TWT TWW BDA CDA WDA "
     "BCD BTD CTD BWD CWD TWD BDB BDT BDW BDD TDD CDB CDT CDW CDD WDD",
     fwSwap},
    {"BWA BWB CDA BDB BDT BDW CDB CDT CDW WDB DWB DDB WDT DWT DDT WDW DWW DDW TDA TDB TDT TDW DTA DTB DTT DTW",
     nullptr,
     "BBA BBB CBA BBB BBT BWW CWB CWT CWW WWB WWB WWB WWT WWT WWT WWW WWW WWW TWA TWB TWT TWW WTA WTB WTT WTW"},
    {"BBW", Form_Signed_Sum_BBW},
    {"BCW", Form_Signed_Sum_BCW},
    {"BWW", Form_Signed_Sum_BWW},
    {"BBD BTD BWD BDD TWD WWD", Form_Signed_Dword_Sum},
    {"BCD", Form_Signed_Sum_BCD},
    {"CTD", Form_CTD},
    {"CWD", Form_CWD},
    {"TDD", Form_TDD},
    {"WDD", Form_Signed_Sum_WDD},
});

} // namespace

// Integer_addition supplies the rows marked fwTwin, so a change to its members also changes the
// signed sums that share them.
DEFINE_INTEGER_UNIT_WITH_TWIN(Signed_integer_addition, Signed_Sum_Members, isFull125, Integer_addition)
