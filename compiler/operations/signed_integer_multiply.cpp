#include "compiler/operations/signed_integer_multiply.h"

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/operations/integer_multiply.h"
#include "compiler/operations/integer_multiply_dword.h"

namespace {

using TOps = TIntegerOperands;

// "Mul.SU a,factor" into the destination register when it can take the
// product, otherwise into W0 and the low word stored.
void Signed_Product_Into(const std::string& a, const std::string& factor, const std::string& destination)
{
    if (Is_Word_Product_Register(destination)) {
        Emit_Instruction("Mul.SU " + a + "," + factor + "," + Register_W(destination));
        return;
    }
    Emit_Instruction("Mul.SU " + a + "," + factor + ",W0");
    Move_Word_To_Word("WREG0", destination);
}

// ---- Word and narrower results -------------------------------------------------------

void Form_Signed_Product_BBW(const TIntegerMember&, const TOps& o)
{
    Widen_Byte_To_Word(o.Left, "WREG1");
    Widen_Byte_To_Word(o.Right, "WREG0");
    Emit_Instruction("Mul.SS W1,W0,W0");
    Move_Word_To_Word("WREG0", o.Destination);
}

// BWA BWB BWW: the byte sign-extended times the word.
void Form_Byte_Times_Word(const TIntegerMember& row, const TOps& o)
{
    Widen_Byte_To_Word(o.Left, "WREG1");
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Instruction("Mul.SS W1,W0,W0");
    const char kind = Destination_Kind_Of(row);
    if (kind == 'B') Move_Byte_To_Byte("WREG0", o.Destination);
    if (kind == 'W') Move_Word_To_Word("WREG0", o.Destination);
}

// BTW: the byte, sign-extended, kept when the bit is set and cleared when
// not. The bit is tested where it lies unless its test would go through W0.
void Form_Signed_Product_BTW(const TIntegerMember&, const TOps& o)
{
    const TTestedBit bit = Keep_Bit_Off_W0(o.Right, o.RightBit, 3);
    Widen_Byte_To_Word(o.Left, "WREG0");
    Emit_Btfss(bit.Text, bit.Bit);
    Emit_Clrw();
    Move_Word_To_Word("WREG0", o.Destination);
}

// BCA BCB BCW TCW: a byte (sign-extended) or a bit times the constant's low
// word; 0 and 1 without a multiply, 2 by a shift in the byte results, the
// literal form up to 31, else the constant in W2.
void Form_Narrow_Times_Constant(const TIntegerMember& row, const TOps& o)
{
    const char kind = Destination_Kind_Of(row);
    const bool bit = Left_Kind_Of(row) == 'T';
    const uint32_t c = Low_Word(o.Right);
    const std::string& d = kind == 'A' ? std::string("WREG0") : o.Destination;
    if (c == 0) {
        if (kind == 'W')
            Load_Word_Constant("0", d);
        else
            Load_Byte_Constant("0", d);
        return;
    }
    if (c == 1) {
        if (kind == 'W' && bit)
            Move_Bit_To_Word(o.Left, o.LeftBit, d);
        else if (kind == 'W')
            Widen_Byte_To_Word(o.Left, d);
        else if (!Same_Operand_As(o.Left, d))
            Move_Byte_To_Byte(o.Left, d);
        return;
    }
    if (bit)
        Move_Bit_To_Word(o.Left, o.LeftBit, "WREG0");
    else
        Widen_Byte_To_Word(o.Left, "WREG0");
    std::string factor = "#" + Decimal(c);
    if (c >= 32) {
        Load_Word_Constant(Decimal(c), "WREG2");
        factor = "W2";
    }
    if (kind == 'W') {
        Signed_Product_Into("W0", factor, d);
        return;
    }
    if (c == 2)
        Emit_Instruction("Sl.w W0,W0");
    else
        Emit_Instruction("Mul.SU W0," + factor + ",W0");
    if (kind == 'B') Move_Byte_To_Byte("WREG0", d);
}

// WCW: the word times the constant's low word: moves for 0 and 1, shifts
// for the powers of two up to 128, the byte move into the high byte for
// 256, else the multiply.
void Form_Signed_Product_WCW(const TIntegerMember&, const TOps& o)
{
    const uint32_t c = Low_Word(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    const bool same = Same_Operand_As(l, d);
    if (Multiply_Word_By_Small_Constant(c, l, d)) return;
    const int k = [&] {
        for (int s = 2; s <= 7; ++s)
            if (c == (1u << s)) return s;
        return 0;
    }();
    if (k != 0) {
        Move_Word_To_Word(l, "WREG0");
        if (Is_Even_Register(d)) {
            Emit_Instruction("Sl.w W0,#" + Decimal(static_cast<uint32_t>(k)) + "," + Register_W(d));
            return;
        }
        Emit_Instruction("Sl.w W0,#" + Decimal(static_cast<uint32_t>(k)) + ",W0");
        Move_Word_To_Word("WREG0", d);
        return;
    }
    // A pointer has no high byte of its own name: it takes the multiply.
    if (c == 256 && !Is_Indirect(d)) {
        Name_High_Byte_1(d);
        Move_Byte_To_Byte(same ? d : l, PartNameSlots[0]);
        Load_Byte_Constant("0", d);
        return;
    }
    const uint32_t address = Address_Of(l);
    if (address <= 30u && (address & 1u) == 0 && address != 4u) {
        Load_Word_Constant(Decimal(c), "WREG2");
        Signed_Product_Into(Register_W(l), "W2", d);
        return;
    }
    Move_Word_To_Word(l, "WREG0");
    Load_Word_Constant(Decimal(c), "WREG2");
    Signed_Product_Into("W0", "W2", d);
}

// ---- Dword results -----------------------------------------------------------------

// BBD BTD: the right factor (a byte sign-extended, a bit as 0 or 1) into
// W1, the byte sign-extended into W0; the 32-bit product straight into a
// destination pair, else in W0:W1 and stored whole.
void Form_Narrow_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    const bool bit = Right_Kind_Of(row) == 'T';
    if (bit)
        Move_Bit_To_Word(o.Right, o.RightBit, "WREG1");
    else
        Widen_Byte_To_Word(o.Right, "WREG1");
    Widen_Byte_To_Word(o.Left, "WREG0");
    const std::string multiply = bit ? "Mul.SU W0,W1," : "Mul.SS W1,W0,";
    if (Is_Product_Pair(o.Destination)) {
        Emit_Instruction(multiply + Register_W(o.Destination));
        return;
    }
    Emit_Instruction(multiply + "W0");
    Move_Dword_To_Dword("WREG0", o.Destination);
}

// The multiply of two words in W1 (left) and W0 (right) into W0:W1: a word
// that holds an unsigned value is an unsigned factor (Mul.SU takes its
// signed factor first).
std::string Word_Product_Text(const TOps& o)
{
    const bool leftUnsigned = Holds_Unsigned_Value('W', o.Left), rightUnsigned = Holds_Unsigned_Value('W', o.Right);
    if (leftUnsigned && rightUnsigned) return "Mul.UU W1,W0,W0";
    if (leftUnsigned) return "Mul.SU W0,W1,W0";
    if (rightUnsigned) return "Mul.SU W1,W0,W0";
    return "Mul.SS W1,W0,W0";
}

void Form_WWD(const TIntegerMember&, const TOps& o)
{
    Move_Word_To_Word(o.Left, "WREG1");
    Move_Word_To_Word(o.Right, "WREG0");
    Emit_Instruction(Word_Product_Text(o));
    Move_Dword_To_Dword("WREG0", o.Destination);
}

// BWD BDD WDD TWD TDD DDD: both factors widened (bytes and words by their
// sign), the one for W2:W3 first: the loads into W0:W1 pass through W0.
void Form_Dword_Product(const TIntegerMember& row, const TOps& o)
{
    const char l = Left_Kind_Of(row), r = Right_Kind_Of(row);
    const bool leftFirst = l == 'W' || (l == 'T' && r == 'D');
    if (leftFirst) {
        Load_Signed_Dword_Operand(l, o.Left, o.LeftBit, "WREG2");
        Load_Signed_Dword_Operand(r, o.Right, o.RightBit, "WREG0");
    } else {
        Load_Signed_Dword_Operand(r, o.Right, o.RightBit, "WREG2");
        Load_Signed_Dword_Operand(l, o.Left, o.LeftBit, "WREG0");
    }
    Multiply_Partial_Products_Into(o.Destination);
}

// BCD CWD: a byte or word (the CWD word on the right) times the whole
// constant: 0 and 1 without a multiply, the byte's 2 by a shift of the
// sign-extended pair, constants up to 65535 by one signed-by-unsigned
// multiply, any other (every negative one among them) by the 32-bit product.
void Form_Narrow_Times_Constant_Into_Dword(const TIntegerMember& row, const TOps& o)
{
    const bool byte = Left_Kind_Of(row) == 'B';
    const std::string& x = byte ? o.Left : o.Right;
    const uint32_t c = Integer_Constant(byte ? o.Right : o.Left);
    const std::string& d = o.Destination;
    if (c == 0) {
        Load_Dword_Constant("0", Dword_Copy_Target(d));
        Finish_Dword_Copy(d);
        return;
    }
    if (c == 1) {
        if (byte)
            Widen_Byte_To_Dword(x, Dword_Copy_Target(d));
        else
            Widen_Word_To_Dword(x, Dword_Copy_Target(d));
        Finish_Dword_Copy(d);
        return;
    }
    if (byte && c == 2) {
        Widen_Byte_To_Word(x, "WREG0");
        Emit_Instruction("Asr.w W0,#15,W1");
        Double_Pair_Into(d);
        return;
    }
    if (c <= 65535u) {
        if (byte)
            Widen_Byte_To_Word(x, "WREG0");
        else
            Move_Word_To_Word(x, "WREG0");
        Load_Word_Constant(Decimal(c), "WREG2");
        // (A word that holds an unsigned value is an unsigned factor.)
        Emit_Instruction(!byte && Holds_Unsigned_Value('W', x) ? "Mul.UU W0,W2,W0" : "Mul.SU W0,W2,W0");
        Move_Dword_To_Dword("WREG0", d);
        return;
    }
    Load_Signed_Dword_Operand(byte ? 'B' : 'W', x, 0, "WREG2");
    Load_Dword_Constant(Decimal(c), "WREG0");
    Multiply_Partial_Products_Into(d);
}

// ---- The unit ------------------------------------------------------------------------

// The members whose bits are the unsigned product's. TWW and TDW (a bit's 0
// or 1 times a word) write the unsigned member's lines too.
constexpr std::string_view Product_Twins =
    "BBA BBB BBT BCT BTA BTB BTT BWT CCA CCB CCT CCW CCD CTA CTB CTT CWT CDD TBA TBB TBT TBW TCA TCB TCT TCD "
    "TTA TTB TTT TTW TTD TWA TWB TWT TDA TDB TDT WCT WTA WTB WTT WTW WWW DCD TWW TDW";

constexpr auto Signed_Product_Members = Integer_Rows({
    {Product_Twins, nullptr, Product_Twins, fwTwin},
    {"CBA CBB CBT CBW CBD CTW CTD CWA CWB CWW WBB WBW WBD TBD WCD WTD DBT DBW DBD DTA DTB DTT DTW DTD DWD",
     nullptr,
     "BCA BCB BCT BCW BCD TCW TCD WCA WCB WCW BWB BWW BWD BTD CWD TWD BBT BDW BDD TDA TDB TDT TDW TDD WDD",
     fwSwap},
    {"WBA WWA WBT WWT WWB WCA WCB BDA BDB BDT BDW CDA CDB CDT CDW WDA WDB WDT WDW DBA DBB DCA DCB DCT DCW "
     "DWA DWB DWT DWW DDA DDB DDT DDW",
     nullptr,
     "BBA BBA BBT BBT BBB BCA BCB BWA BWB BWT BWW CWA CWB CWT CWW WWA WWB WWT WWW WBA WBB WCA WCB WCT WCW "
     "WWA WWB WWT WWW WWA WWB WWT WWW"},
    {"BBW", Form_Signed_Product_BBW},
    {"BWA BWB BWW", Form_Byte_Times_Word},
    {"BTW", Form_Signed_Product_BTW},
    {"BCA BCB BCW TCW", Form_Narrow_Times_Constant},
    {"WCW", Form_Signed_Product_WCW},
    {"BBD BTD", Form_Narrow_Into_Dword},
    {"WWD", Form_WWD},
    {"BWD BDD WDD TWD TDD DDD", Form_Dword_Product},
    {"BCD CWD", Form_Narrow_Times_Constant_Into_Dword},
});

} // namespace

DEFINE_INTEGER_UNIT_WITH_TWIN(Signed_integer_multiply, Signed_Product_Members, isFull125, Integer_multiply)
