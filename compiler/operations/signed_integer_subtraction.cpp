/*
 * Writes the assembly for differences of signed integers, one function for one or more
 * combinations of operand and destination sizes. A function loads the operands into W0 to W3,
 * widening the shorter ones by their sign, subtracts there and stores the result; some word forms
 * work on the memory word directly. Dword results take two word operations joined by the borrow or
 * carry. The table at the end maps signatures to these functions, or to other members where the
 * low bits are enough. W0 doubles as WREG and as the address register for far words, so the order
 * of the loads matters.
 */
#include "compiler/operations/signed_integer_subtraction.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/register_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/integer_subtraction.h"

namespace {

using TOps = TIntegerOperands;

// ---- Word destinations -------------------------------------------------------------

void Form_Signed_Difference_BBW(const TIntegerMember&, const TOps& o)
{
    // W0 is filled last, so the load of W1 cannot destroy an operand that is already in place.
    Widen_Byte_To_Word(o.Left, "WREG1");
    Widen_Byte_To_Word(o.Right, "WREG0");
    Word_Result_Into(Emit_Sub3, "W1", "W0", o.Destination);
}

// The word is read into W1 before the byte into W0: a far word is reached
// through an address in W0.
void Form_Signed_Difference_BWW(const TIntegerMember&, const TOps& o)
{
    Move_Word_To_Word(o.Right, "WREG1");
    Widen_Byte_To_Word(o.Left, "WREG0");
    Word_Result_Into(Emit_Sub3, "W0", "W1", o.Destination);
}

void Form_Signed_Difference_WBW(const TIntegerMember&, const TOps& o)
{
    // The file-register subtract takes WREG, which is W0, from the word, so the byte has to be
    // widened into W0 first. A word of 10 and a byte of -3 give 13, left in the word itself when
    // that is the destination.
    Widen_Byte_To_Word(o.Right, "WREG0");
    if (Same_Operand_As(o.Left, o.Destination)) {
        Emit_Sub(osWord, o.Destination);
        return;
    }
    Emit_Sub_To(osWord, o.Left, "WREG");
    Move_Word_To_Word("WREG0", o.Destination);
}

void Form_Signed_Difference_BCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t k = Low_Word(o.Right);
    // Zero has to leave here, because 65536 - 0 would not fit the 16-bit literal below.
    if (k == 0) {
        Widen_Byte_To_Word(o.Left, o.Destination);
        return;
    }
    Widen_Byte_To_Word(o.Left, "WREG0");
    if (k == 1 || k == 2) {
        const auto dec = k == 1 ? Emit_Dec_To : Emit_Dec2_To;
        // A destination that is a working register takes the decremented value directly; others
        // receive it through W0.
        if (Is_Even_Register(o.Destination)) {
            dec(osWord, "W0", Register_W(o.Destination));
            return;
        }
        dec(osWord, "W0", "W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    // Adding 65536 - k subtracts k modulo 65536: with k = 5 and a byte of -3, 65533 + 65531 leaves
    // 65528, which is -8.
    Emit_Instruction("Mov.w #" + Decimal(65536 - k) + ",W1");
    Word_Result_Into(Emit_Add3, "W0", "W1", o.Destination);
}

void Form_CBW(const TIntegerMember&, const TOps& o)
{
    const uint32_t k = Low_Word(o.Left);
    // Subr subtracts the register from a literal of five bits, hence the limit of 31: k = 10 and a
    // byte of -3 give 13. Larger constants need a register of their own.
    if (k <= 31) {
        Widen_Byte_To_Word(o.Right, "WREG0");
        if (Is_Even_Register(o.Destination)) {
            Emit_Instruction("Subr W0,#" + Decimal(k) + "," + Register_W(o.Destination));
            return;
        }
        Emit_Subr3(osWord, "W0", "#" + Decimal(k), "W0");
        Move_Word_To_Word("WREG0", o.Destination);
        return;
    }
    Widen_Byte_To_Word(o.Right, "WREG1");
    Load_Word_Constant(Decimal(k), "WREG0");
    Word_Result_Into(Emit_Sub3, "W0", "W1", o.Destination);
}

// WCW: 1 and 2 by decrements, other constants by adding 65536 - k; in place
// where the word is the destination.
void Form_Signed_Difference_WCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t k = Low_Word(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    // An indirect operand has no fixed address for the file-register forms below, so both values
    // go through registers. The word is read before the constant is loaded, since reading it may
    // use W0.
    if (Is_Indirect(l) || Is_Indirect(d)) {
        Move_Word_To_Word(l, "WREG1");
        Load_Word_Constant(Decimal(k), "WREG0");
        Emit_Instruction("Sub.w W1,W0,W0");
        Move_Word_To_Word("WREG0", d);
        return;
    }
    // Used only after 0, 1 and 2 have been handled; for 0 the text would hold 65536, which is
    // beyond 16 bits. A constant of 65535, the low word of -1, becomes an addition of 1.
    const std::string complement = "Mov.w #" + Decimal(65536 - k) + ",W0";
    if (Same_Operand_As(l, d)) {
        if (k == 0) return;
        if (k == 1 || k == 2) {
            (k == 1 ? Emit_Dec : Emit_Dec2)(osWord, d);
            return;
        }
        Emit_Instruction(complement);
        Emit_Add(osWord, d);
        return;
    }
    if (k == 0) {
        Move_Word_To_Word(l, d);
        return;
    }
    if (k == 1 || k == 2) {
        (k == 1 ? Emit_Dec_To : Emit_Dec2_To)(osWord, l, "WREG");
    } else {
        Emit_Instruction(complement);
        Emit_Add_To(osWord, l, "WREG");
    }
    Move_Word_To_Word("WREG0", d);
}

// ---- Dword destinations ------------------------------------------------------------

// a:a1 - b:b1 into a:a1, stored from there.
void Subtract_Pairs_Into(const char* a, const char* b, const char* a1, const char* b1, const std::string& destination)
{
    // The low words go first, because Subb consumes the borrow that this line leaves; nothing that
    // changes the carry flag may come between the two.
    Emit_Sub3(osWord, a, b, a);
    Emit_Subb3(osWord, a1, b1, a1);
    // a + 1 skips the leading "W", so "W2" becomes "WREG2"; a must therefore name a register,
    // while b may also be a literal such as "#5".
    Move_Dword_To_Dword(std::string("WREG") + (a + 1), destination);
}

// The result may overlay either operand pair, because the low result replaces only a low word,
// which the high addition no longer reads.
void Add_Pairs_Into(const char* a, const char* b, const char* a1, const char* b1, const char* result,
                    const char* result1, const std::string& destination)
{
    Emit_Add3(osWord, a, b, result);
    Emit_Addc3(osWord, a1, b1, result1);
    Move_Dword_To_Dword(std::string("WREG") + (result + 1), destination);
}

// Two operands widened: the dword first into its pair when one is a dword
// (the left in W0:W1, the right in W2:W3), else the left into W2:W3.
void Form_Signed_Dword_Difference(const TIntegerMember& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), rk = Right_Kind_Of(row);
    // Without a dword operand, both sides are widened, and the left one is the pair that is
    // reduced and stored.
    if (lk != 'D' && rk != 'D') {
        Load_Signed_Dword_Operand(lk, o.Left, o.LeftBit, "WREG2");
        Load_Signed_Dword_Operand(rk, o.Right, o.RightBit, "WREG0");
        Subtract_Pairs_Into("W2", "W0", "W3", "W1", o.Destination);
        return;
    }
    // The operand loaded first is the right one only when the left alone is a dword; in both
    // branches the left ends in W0:W1, as the subtraction below expects.
    if (rk == 'D') {
        Load_Signed_Dword_Operand(lk, o.Left, o.LeftBit, "WREG0");
        Move_Dword_To_Dword(o.Right, "WREG2");
    } else {
        Load_Signed_Dword_Operand(rk, o.Right, o.RightBit, "WREG2");
        Move_Dword_To_Dword(o.Left, "WREG0");
    }
    Subtract_Pairs_Into("W0", "W2", "W1", "W3", o.Destination);
}

// BCD: up to 1023 by the literal forms, else the two's complement added.
void Form_Signed_Difference_BCD(const TIntegerMember&, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    Widen_Byte_To_Dword(o.Left, "WREG0");
    // The comparison is unsigned, so a negative constant such as -5 is not taken here but becomes
    // an addition of 5 below.
    if (n <= 1023) {
        Emit_Instruction("Sub.w W0,#" + Decimal(n));
        Emit_Instruction("Subb.w W1,#0");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    // The unsigned negation wraps modulo 2^32: n = 70000 gives 4294897296, loaded as 61072 in the
    // low word and 65534 in the high word.
    const uint32_t m = 0u - n;
    Load_Word_Constant(Decimal(m & 0xFFFFu), "WREG2");
    Load_Word_Constant(Decimal(m >> 16), "WREG3");
    Add_Pairs_Into("W2", "W0", "W3", "W1", "W2", "W3", o.Destination);
}

// CBD CTD CWD CDD: the constant in W0:W1 less the operand in W2:W3.
void Form_Constant_Less(const TIntegerMember& row, const TOps& o)
{
    const std::string n = Decimal(Integer_Constant(o.Left));
    const char rk = Right_Kind_Of(row);
    if (rk == 'D') Load_Dword_Constant(n, "WREG0");
    Load_Signed_Dword_Operand(rk, o.Right, o.RightBit, "WREG2");
    // A far word is read through an address in W0, which would overwrite a constant already loaded
    // there.
    if (rk != 'D') Load_Dword_Constant(n, "WREG0");
    Subtract_Pairs_Into("W0", "W2", "W1", "W3", o.Destination);
}

// The bit counts as 0 or 1 and is the value subtracted from, so its pair holds the result: a set
// bit less 3 stores 4294967294, which is -2.
void Form_TCD(const TIntegerMember&, const TOps& o)
{
    Move_Bit_To_Dword(o.Left, o.LeftBit, "WREG2");
    Load_Dword_Constant(Decimal(Integer_Constant(o.Right)), "WREG0");
    Subtract_Pairs_Into("W2", "W0", "W3", "W1", o.Destination);
}

// WCD DCD: the constant compared signed: 0 a copy (into a pointer through
// W0:W1), magnitudes up to 31 by
// literals, else its two's complement added.
void Form_Dword_Less_Constant(const TIntegerMember& row, const TOps& o)
{
    const uint32_t n = Integer_Constant(o.Right);
    const auto value = static_cast<int32_t>(n);
    const bool word = Left_Kind_Of(row) == 'W';
    const auto load_left = [&](const std::string& pair) {
        if (word)
            Widen_Word_To_Dword(o.Left, pair);
        else
            Move_Dword_To_Dword(o.Left, pair);
    };
    // Subtracting zero still has to widen a word, but a dword that is its own destination needs no
    // code.
    if (n == 0) {
        if (word) {
            Move_Word_To_Dword(o.Left, Dword_Copy_Target(o.Destination));
            Finish_Dword_Copy(o.Destination);
        } else if (!Same_Operand_As(o.Left, o.Destination)) {
            Move_Dword_To_Dword(o.Left, Dword_Copy_Target(o.Destination));
            Finish_Dword_Copy(o.Destination);
        }
        return;
    }
    // The three-operand forms take unsigned literals of five bits, so a small negative constant is
    // turned into an addition: less -5 becomes plus 5, with #0 carrying into the high word.
    if (value >= -31 && value <= 31) {
        load_left("WREG0");
        // The temporary string behind c_str() lives until the call returns, which is long enough
        // because the callee only reads it.
        if (value < 0)
            Add_Pairs_Into("W0", ("#" + Decimal(0u - n)).c_str(), "W1", "#0", "W0", "W1", o.Destination);
        else
            Subtract_Pairs_Into("W0", ("#" + Decimal(n)).c_str(), "W1", "#0", o.Destination);
        return;
    }
    // For n = 100 this is 4294967196, words 65436 and 65535. Added to 70000 (4464 and 1), the low
    // words give 4364 and a carry, the high words give 1, and the result is 69900.
    const uint32_t m = 0u - n;
    if (word) {
        load_left("WREG0");
        Load_Word_Constant(Decimal(m & 0xFFFFu), "WREG2");
        Load_Word_Constant(Decimal(m >> 16), "WREG3");
        Add_Pairs_Into("W2", "W0", "W3", "W1", "W0", "W1", o.Destination);
        return;
    }
    Load_Word_Constant(Decimal(m & 0xFFFFu), "WREG0");
    Load_Word_Constant(Decimal(m >> 16), "WREG1");
    load_left("WREG2");
    Add_Pairs_Into("W0", "W2", "W1", "W3", "W0", "W1", o.Destination);
}

// ---- The unit ------------------------------------------------------------------------

constexpr std::string_view Difference_Twins =
    "BBA BBB BBT BCA BCB BCT BTA BTB BTT BTW BWA BWB BWT CBA CBB CBT CCA CCB CCT CCW CTA CTB CTT CTW CWA CWB "
    "CWT CWW TBA TBB TBT TBW TCA TCB TCT TCW TTA TTB TTT TTW TWA TWB TWT TWW WBA WBB WBT WCA WCB WCT WTA WTB "
    "WTT WTW WWA WWB WWT WWW CDA CCD TDA TDB TDT DDD";

constexpr auto Signed_Difference_Members = Integer_Rows({
    {Difference_Twins, nullptr, Difference_Twins, fwTwin},
    {"BDA WDA DWA DDA DBA DCA BDB BDT BDW CDB CDT CDW WDB DWB DDB WDT DWT DDT WDW DWW DDW DBB DBT DBW TDW DTA "
     "DTB DTT DTW DCB DCT DCW",
     nullptr,
     "BWA WWA WWA WWA WBA WCA BWB BWT BWW CWB CWT CWW WWB WWB WWB WWT WWT WWT WWW WWW WWW WBB WBT WBW TWW WTA "
     "WTB WTT WTW WCB WCT WCW"},
    {"BBW", Form_Signed_Difference_BBW},
    {"BCW", Form_Signed_Difference_BCW},
    {"BWW", Form_Signed_Difference_BWW},
    {"CBW", Form_CBW},
    {"WBW", Form_Signed_Difference_WBW},
    {"WCW", Form_Signed_Difference_WCW},
    {"BBD BTD BWD BDD TBD TTD TWD TDD WBD WTD WWD WDD DBD DTD DWD", Form_Signed_Dword_Difference},
    {"BCD", Form_Signed_Difference_BCD},
    {"CBD CTD CWD CDD", Form_Constant_Less},
    {"TCD", Form_TCD},
    {"WCD DCD", Form_Dword_Less_Constant},
});

} // namespace

DEFINE_INTEGER_UNIT_WITH_TWIN(Signed_integer_subtraction, Signed_Difference_Members, isFull125, Integer_subtraction)
