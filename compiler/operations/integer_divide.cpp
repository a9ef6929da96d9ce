/*
 * Emits the code of an unsigned quotient, choosing per signature between a move, a shift, the
 * 16-bit divide instruction and the 32-bit library routine. The row table maps each signature to a
 * form. A form with a constant operand looks at its value first, because that decides which of
 * these ways can serve. The shared Divide_ functions leave the quotient in W0, and Store_Quotient
 * takes it to the destination; BCA and WCA store nothing, as W0 already is their result. Part
 * names arrive in the shared PartNameSlots, so a form copies a slot into a local string before it
 * goes on.
 */
#include "compiler/operations/integer_divide.h"

#include "compiler/text/reports.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_divide_dword.h"

// ---- The shared forms ----------------------------------------------------------------

TDivideOperand Left_Operand(const TIntegerMember& row, const TIntegerOperands& o)
{
    return {row.Signature[0], o.Left, o.LeftBit};
}

TDivideOperand Right_Operand(const TIntegerMember& row, const TIntegerOperands& o)
{
    return {row.Signature[1], o.Right, o.RightBit};
}

namespace {

// Brings an operand of any kind to 16 bits: bytes and bits are widened, constants and dwords are
// cut to their low word. A caller for which the cut matters must test the constant beforehand.
void Load_Word(const TDivideOperand& operand, const std::string& reg)
{
    Load_Word_Operand(operand.Kind, operand.Text, operand.Bit, reg);
}

// Repeat #17 runs the instruction after it 18 times, the count the processor's iterative divide
// needs, so nothing may be emitted between the two lines.
void Write_Divide(const std::string& dividend, const std::string& divisor)
{
    Emit_Instruction("Repeat #17");
    Emit_Instruction("Div.U " + dividend + "," + divisor);
}

} // namespace

void Divide_Guarded(const TDivideOperand& dividend, const TDivideOperand& divisor, bool dividendFirst,
                    bool remainderGuard)
{
    // A far divisor is read through W0, so it always goes first.
    if (dividendFirst && !Is_Far_Operand(divisor.Text)) {
        Load_Word(dividend, "WREG0");
        Load_Word(divisor, "WREG2");
    } else {
        Load_Word(divisor, "WREG2");
        Load_Word(dividend, "WREG0");
    }
    // The copy has to come before the branch. When the divide runs it overwrites W1 with the true
    // remainder; when it is skipped W1 still holds the dividend.
    if (remainderGuard) Emit_Instruction("Mov.w W0,W1");
    Emit_Instruction("Cp0.w W2");
    // An instruction word takes two address units: Bra stands at $, Repeat at $ + 2 and Div.U at $
    // + 4, so $ + 6 is the first instruction after the divide. Adding an instruction to the
    // skipped part means changing this distance.
    Emit_Instruction("Bra Z,$ + 6");
    Write_Divide("W0", "W2");
}

// Addresses 4 to 30 that are even are W2 to W15. W0 is left out because the dividend is loaded
// there, and W1 because the divide puts its remainder there. An odd address is the upper byte of a
// register and cannot name a word.
bool Is_Divisor_Register(const std::string& text)
{
    const uint32_t address = Address_Of(text);
    return address >= 4u && address <= 30u && (address & 1u) == 0;
}

// The divisor is neither copied nor changed, which saves the load of W2. The caller must have
// checked the text with Is_Divisor_Register, since the load of W0 comes before the divisor is
// read.
void Divide_By_Register(const TDivideOperand& dividend, const std::string& divisor)
{
    const std::string wr = Register_W(divisor);
    Load_Word(dividend, "WREG0");
    Emit_Instruction("Cp0.w " + wr);
    Emit_Instruction("Bra Z,$ + 6");
    Write_Divide("W0", wr);
}

// The caller has to rule out a divisor whose low word is 0, not just a divisor of 0: the constant
// 65536 would be loaded into W2 as 0.
void Divide_Unguarded(const TDivideOperand& dividend, const TDivideOperand& divisor)
{
    Load_Word(divisor, "WREG2");
    Load_Word(dividend, "WREG0");
    Write_Divide("W0", "W2");
}

void Divide_By_Routine(const TDivideOperand& dividend, const TDivideOperand& divisor)
{
    Request_Library_Byte(&TLibraryRequests::unsigned__divide32);
    // The divisor is loaded first so that one held in W0, or read by way of W0, is fetched before
    // the dividend takes that register.
    Load_Dword_Operand(divisor.Kind, divisor.Text, divisor.Bit, "WREG2");
    Load_Dword_Operand(dividend.Kind, dividend.Text, dividend.Bit, "WREG0");
    Emit_Call("__unsigned__divide32_");
}

void Load_Zero_Result(char kind, const std::string& destination, uint8_t bit)
{
    Load_Folded_Constant(kind, 0, destination, bit);
}

void Report_Divide_By_Zero() { Report_Error_Pass3_Text(msgOwnText, "Divide by zero"); }

// Tries the 32 single-bit values in turn. 1 gives 0, 40 gives -1, and 0 matches none of them and
// also gives -1, so a caller that wants a real shift tests for a result above 0.
int Power_Of_Two(uint32_t value)
{
    for (int s = 0; s < 32; ++s)
        if (value == (1u << s)) return s;
    return -1;
}

namespace {

using TOps = TIntegerOperands;


// The quotient in W0 by the destination's kind.
void Store_Quotient(const TIntegerMember& row, const TOps& o)
{
    // A narrower destination keeps the low part of the quotient: 300 stored into a byte leaves 44,
    // and a bit takes bit 0.
    Store_Word_Result(Destination_Kind_Of(row), "WREG0", o.Destination, o.DestinationBit);
}

// BB? BW? TB? TW? WB? WW?: the guarded divide; a word divisor in a working
// register divides where it is (BWW, WWW); WWW loads its dividend first.
void Form_Guarded(const TIntegerMember& row, const TOps& o)
{
    // Of the signatures sent here just these two try the divisor's own register; the others with a
    // word divisor copy it to W2.
    const bool registerForm = row.Signature == "BWW" || row.Signature == "WWW";
    if (registerForm && Is_Divisor_Register(o.Right))
        Divide_By_Register(Left_Operand(row, o), o.Right);
    else
        Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o), row.Signature == "WWW");
    Store_Quotient(row, o);
}

// TC?: the bit by the constant. A constant above 65535 leaves a quotient of
// 0 (its low 16 bits would divide instead).
void Form_Bit_By_Constant(const TIntegerMember& row, const TOps& o)
{
    // With 65537 the low word is 1, and the divide would return the bit itself instead of 0.
    if (Integer_Constant(o.Right) > 0xFFFFu) {
        Load_Zero_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
        return;
    }
    Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Quotient(row, o);
}

// CB? CW?: a constant dividend. 0 gives 0; one above 65535 goes to the
// routine.
void Form_Constant_Dividend(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Left);
    const char kind = Destination_Kind_Of(row);
    // CWT needs no shortcut for 0: W0 holds 0 after the divide and also when the guard skips it,
    // so the bit stored is 0 either way.
    if (v == 0 && row.Signature != "CWT") {
        if (row.Signature == "CBA")
            Load_Word_Constant("0", "WREG0");
        else
            Load_Zero_Result(kind, o.Destination, o.DestinationBit);
        return;
    }
    // A dividend above 65535 does not fit W0. 70000 by 7 is 10000 through the routine, while the
    // low word 4464 would give 637.
    if (v > 0xFFFFu)
        Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
    else if (row.Signature == "CWW" && Is_Divisor_Register(o.Right))
        Divide_By_Register(Left_Operand(row, o), o.Right);
    else
        Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Quotient(row, o);
}

// The shift right by k of W0 into the register named.
void Shift_W0_Right(uint32_t k, const std::string& into)
{
    // A shift by one is written without a count. For the other form the caller keeps k between 2
    // and 15.
    if (k == 1)
        Emit_Instruction("Lsr.w W0," + into);
    else
        Emit_Instruction("Lsr.w W0,#" + Decimal(k) + "," + into);
}

// Works out the byte quotient in W0 and leaves it there. The whole constant is kept beside its low
// word because the tests for 0, 1, 2 and 16 look at the low word alone; the first branch therefore
// has to catch the large constants before them.
void Form_Quotient_BCA(const TIntegerMember& row, const TOps& o)
{
    const uint32_t whole = Integer_Constant(o.Right);
    const uint32_t v = whole & 0xFFFFu;
    // A byte by anything above 255 is 0: also a constant above 65535, whose
    // low 16 bits would divide instead.
    if (v == 0 || v == 256 || whole > 0xFFFFu) {
        Load_Byte_Constant("0", "WREG0");
    } else if (v == 1) {
        Load_Byte_To_W0(o.Left);
    } else if (v == 2) {
        // The rotate takes the carry into bit 7, so the carry must be 0 first. The byte 7 then
        // becomes 3; with a carry left over it would become 131.
        Emit_Clear_Carry();
        Emit_Rrcf(o.Left, 0);
    } else if (v == 16) {
        // Swapping the halves of the byte and keeping the low four bits is a shift by four: 167 is
        // A7 in hex, the swap gives 7A, and the mask leaves 10.
        Emit_Swapf(o.Left, 0);
        Emit_Andlw("15");
    } else {
        // Constants from 257 to 65535 also come here and give 0 by the divide itself, as the
        // dividend is at most 255.
        Divide_Guarded(Left_Operand(row, o), {'C', Decimal(v)});
    }
}

// BCB BCW: shifts for the powers of two up to 128; 256 and above give 0.
void Form_Quotient_Byte_By_Constant(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    const bool toWord = Destination_Kind_Of(row) == 'W';
    // The test uses the whole constant, so one above 65535 is covered by the same branch.
    if (v == 0 || v >= 256) {
        Load_Zero_Result(Destination_Kind_Of(row), o.Destination, o.DestinationBit);
        return;
    }
    if (v == 1) {
        if (toWord)
            Move_Byte_To_Word(o.Left, o.Destination);
        else
            Move_Byte_To_Byte(o.Left, o.Destination);
        return;
    }
    const int k = Power_Of_Two(v);
    if (k > 0) {
        // Widening to a word first clears the upper half of W0, so the shift brings zeros into the
        // low byte. For 200 by 8, k is 3 and W0 becomes 25.
        Move_Byte_To_Word(o.Left, "WREG0");
        // A word destination that is itself a register receives the shift directly, and no store
        // follows.
        if (toWord && Is_Even_Register(o.Destination)) {
            Shift_W0_Right(static_cast<uint32_t>(k), Register_W(o.Destination));
            return;
        }
        Shift_W0_Right(static_cast<uint32_t>(k), "W0");
        Store_Quotient(row, o);
        return;
    }
    Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Quotient(row, o);
}

// BCT: the guarded divide. A constant above 65535 leaves a quotient of 0.
void Form_Quotient_BCT(const TIntegerMember& row, const TOps& o)
{
    if (Integer_Constant(o.Right) > 0xFFFFu) {
        Load_Bit_Constant("0", o.Destination, o.DestinationBit);
        return;
    }
    Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Quotient(row, o);
}

// Leaves the low byte of the word quotient in W0 and stores nothing. The name of the left
// operand's upper byte is copied out of its slot at once, for use in the 256 case.
void Form_Quotient_WCA(const TIntegerMember& row, const TOps& o)
{
    Name_High_Byte_2(o.Left);
    const std::string leftHigh = PartNameSlots[1];
    const uint32_t v = Integer_Constant(o.Right);
    // A word by a constant above 65535 is 0 (its low 16 bits would divide).
    if (v == 0 || v > 0xFFFFu) {
        Load_Byte_Constant("0", "WREG0");
    } else if (v == 1) {
        Load_Byte_Operand_To_W0(o.Left);
    } else if (v == 2) {
        // The shift works on the whole word because bit 8 has to move down into bit 7: 258 by 2 is
        // 129, whereas the low byte alone, 2, would give 1.
        Move_Word_To_Word(o.Left, "WREG0");
        Emit_Instruction("Lsr.w W0, #1, W0");
    } else if (v == 256) {
        // The quotient of a word by 256 is its upper byte: 1234 in hex gives 12, with no shift
        // needed.
        Move_Byte_To_Byte(leftHigh, "WREG0");
    } else {
        Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
    }
}

void Form_Quotient_WCB(const TIntegerMember& row, const TOps& o)
{
    Name_High_Byte_2(o.Left);
    const std::string leftHigh = PartNameSlots[1];
    const uint32_t v = Integer_Constant(o.Right);
    const int k = Power_Of_Two(v);
    if (v == 0) {
        Load_Byte_Constant("0", o.Destination);
    } else if (v == 1) {
        // Dividing by 1 keeps the value, and a byte destination takes its low byte.
        Move_Byte_To_Byte(o.Left, o.Destination);
    } else if ((k >= 1 && k <= 7) || (k >= 10 && k <= 15)) {
        const std::string count = ",#" + Decimal(static_cast<uint32_t>(k)) + ",W0";
        // A left operand in an even register is shifted from its own place into W0 and stays
        // unchanged; any other is brought into W0 first.
        if (Is_Even_Register(o.Left)) {
            Emit_Instruction("Lsr.w " + Register_W(o.Left) + count);
        } else {
            Move_Word_To_Word(o.Left, "WREG0");
            Emit_Instruction("Lsr.w W0" + count);
        }
        Store_Quotient(row, o);
    } else if (v == 256) {
        Move_Byte_To_Byte(leftHigh, o.Destination);
    } else if (v == 512) {
        // The upper byte is the quotient by 256, and one more shift in the destination makes it
        // the quotient by 512: for 4660 the upper byte is 18 and the result is 9.
        Move_Byte_To_Byte(leftHigh, o.Destination);
        Emit_Lsr(osByte, o.Destination);
    } else if (v <= 0xFFFFu) {
        Divide_Guarded(Left_Operand(row, o), Right_Operand(row, o));
        Store_Quotient(row, o);
    } else {
        // The routine receives all 32 bits of the constant, so the quotient comes out as 0. The
        // low word in a 16-bit divide would give another value, or meet a divisor of 0 for 65536.
        Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
        Store_Quotient(row, o);
    }
}

// WCT: a divisor of 0 sets the bit. One above 65535 leaves a quotient of 0,
// where its low 16 bits would reach the divide unguarded.
void Form_WCT(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    if (v == 0 || v > 0xFFFFu) {
        Load_Bit_Constant(v == 0 ? "1" : "0", o.Destination, o.DestinationBit);
        return;
    }
    // The test above leaves constants from 1 to 65535, whose low word cannot be 0, so the guard
    // can be left out.
    Divide_Unguarded(Left_Operand(row, o), Right_Operand(row, o));
    Store_Quotient(row, o);
}

// Goes from the cheapest code to the dearest: a constant load, a move, a shift in place, a shift
// through registers, and last a divide. The order matters, since the later branches rely on 0 and
// 1 being gone and the final divide relies on the constant fitting 16 bits.
void Form_Quotient_WCW(const TIntegerMember& row, const TOps& o)
{
    const uint32_t v = Integer_Constant(o.Right);
    const std::string& l = o.Left;
    const std::string& d = o.Destination;
    if (v == 0) {
        Load_Word_Constant("0", d);
        return;
    }
    if (v == 1) {
        Move_Word_To_Word(l, d);
        return;
    }
    // When source and destination are one operand, a single shift in place does the work without
    // touching W0.
    if (v == 2 && Same_Operand_As(l, d)) {
        Emit_Lsr(osWord, d);
        return;
    }
    const int k = Power_Of_Two(v);
    const bool registerL = Is_Even_Register(l), registerD = Is_Even_Register(d);
    if (k >= 1 && k <= 15) {
        const std::string count = ",#" + Decimal(static_cast<uint32_t>(k)) + ",";
        // Only an operand outside the even registers is copied to W0. With both sides in registers
        // one instruction is enough: 1000 by 8 is a shift by 3 and gives 125.
        if (!registerL) Move_Word_To_Word(l, "WREG0");
        const std::string from = registerL ? Register_W(l) : std::string("W0");
        if (registerD) {
            Emit_Instruction("Lsr.w " + from + count + Register_W(d));
            return;
        }
        Emit_Instruction("Lsr.w " + from + count + "W0");
        Store_Quotient(row, o);
        return;
    }
    if (v > 0xFFFFu) {
        Divide_By_Routine(Left_Operand(row, o), Right_Operand(row, o));
        Store_Quotient(row, o);
        return;
    }
    // Addresses 0 and 2 are W0 and W1, and these take the path through W0. From W2 upwards the
    // dividend can be divided where it is.
    if (registerL && Address_Of(l) > 2u) {
        // Address 4 is W2, the usual place of the divisor. Loading the constant there would
        // destroy the dividend, so W3 holds the constant instead.
        if (Address_Of(l) == 4u) {
            Load_Word_Constant(Decimal(v), "WREG3");
            Write_Divide("W2", "W3");
        } else {
            Load_Word_Constant(Decimal(v), "WREG2");
            Write_Divide(Register_W(l), "W2");
        }
    } else {
        Move_Word_To_Word(l, "WREG0");
        Load_Word_Constant(Decimal(v), "WREG2");
        Write_Divide("W0", "W2");
    }
    Store_Quotient(row, o);
}

// CCA CCB CCT CCW CCD: the quotient of the two constants, loaded.
void Form_Fold_Quotient(const TIntegerMember& row, const TOps& o) { Load_Folded_Division(row, o, false); }

// A bit divisor with no dword in the signature.
void Form_Refused_Quotient(const TIntegerMember&, const TOps&) { Report_Error_Pass3(msgUnsupportedDivide); }

// Adjacent string literals join, so the pair "BB" gives the rows BBA, BBB, BBT and BBW with one
// form. The letter D is left out because the dword destinations have rows of their own.
#define DIVIDE_ROWS(pair, form) {pair "A", form}, {pair "B", form}, {pair "T", form}, {pair "W", form}

// A row is found by its signature, so the order of the rows has no effect. If a signature were
// entered twice, the later row would be the one used.
constexpr TIntegerMember Quotient_Members[] = {
    // Operands B C T W, destinations A B T W.
    DIVIDE_ROWS("BB", Form_Guarded),
    {"BCA", Form_Quotient_BCA}, {"BCB", Form_Quotient_Byte_By_Constant}, {"BCT", Form_Quotient_BCT}, {"BCW", Form_Quotient_Byte_By_Constant},
    DIVIDE_ROWS("BT", Form_Refused_Quotient),
    DIVIDE_ROWS("BW", Form_Guarded),
    DIVIDE_ROWS("CB", Form_Constant_Dividend),
    DIVIDE_ROWS("CC", Form_Fold_Quotient),
    DIVIDE_ROWS("CT", Form_Refused_Quotient),
    DIVIDE_ROWS("CW", Form_Constant_Dividend),
    DIVIDE_ROWS("TB", Form_Guarded),
    DIVIDE_ROWS("TC", Form_Bit_By_Constant),
    DIVIDE_ROWS("TT", Form_Refused_Quotient),
    DIVIDE_ROWS("TW", Form_Guarded),
    DIVIDE_ROWS("WB", Form_Guarded),
    {"WCA", Form_Quotient_WCA}, {"WCB", Form_Quotient_WCB}, {"WCT", Form_WCT}, {"WCW", Form_Quotient_WCW},
    DIVIDE_ROWS("WT", Form_Refused_Quotient),
    DIVIDE_ROWS("WW", Form_Guarded),
    // The signatures with a D. A dword divisor next to a narrower dividend
    // divides whole, through the routine: its low word alone would give
    // another quotient whenever its high word is not 0.
    {"BDA", Divide_By_Routine_Form}, {"CDA", Divide_By_Routine_Form}, {"WDA", Divide_By_Routine_Form},
    {"DBA", Divide_By_Routine_Form}, {"DCA", Divide_DCA}, {"DWA", Divide_By_Routine_Form},
    {"DDA", Divide_By_Routine_Form},
    {"BBD", Divide_BBD}, {"BCD", Divide_Narrow_By_Constant_Into_Dword}, {"BTD", Divide_Into_Dword},
    {"BWD", Divide_Into_Dword},
    {"BDB", Divide_By_Routine_Form}, {"BDT", Divide_By_Routine_Form}, {"BDW", Divide_By_Routine_Form},
    {"BDD", Divide_By_Routine_Form},
    {"CBD", Divide_By_Routine_Form}, {"CCD", Form_Fold_Quotient}, {"CTD", Divide_By_Routine_Form},
    {"CWD", Divide_By_Routine_Form},
    {"CDB", Divide_By_Routine_Form}, {"CDT", Divide_By_Routine_Form}, {"CDW", Divide_By_Routine_Form},
    {"CDD", Divide_By_Routine_Form},
    {"TBD", Divide_Into_Dword}, {"TCD", Divide_Into_Dword}, {"TTD", Divide_Into_Dword}, {"TWD", Divide_Into_Dword},
    {"WBD", Divide_Into_Dword}, {"WCD", Divide_Narrow_By_Constant_Into_Dword}, {"WTD", Divide_Into_Dword},
    {"WWD", Divide_Into_Dword},
    {"WDB", Divide_By_Routine_Form}, {"WDT", Divide_By_Routine_Form}, {"WDW", Divide_By_Routine_Form},
    {"WDD", Divide_By_Routine_Form},
    {"DBB", Divide_By_Routine_Form}, {"DBT", Divide_By_Routine_Form}, {"DBW", Divide_By_Routine_Form},
    {"DBD", Divide_By_Routine_Form},
    {"TDA", Divide_By_Routine_Form}, {"TDB", Divide_By_Routine_Form}, {"TDT", Divide_By_Routine_Form},
    {"TDW", Divide_By_Routine_Form}, {"TDD", Divide_By_Routine_Form},
    {"DTA", Divide_By_Routine_Form}, {"DTB", Divide_By_Routine_Form}, {"DTT", Divide_By_Routine_Form},
    {"DTW", Divide_By_Routine_Form}, {"DTD", Divide_By_Routine_Form},
    {"DCB", Divide_Dword_By_Constant}, {"DCT", Divide_Dword_By_Constant}, {"DCW", Divide_Dword_By_Constant},
    {"DCD", Divide_Dword_By_Constant},
    {"DWB", Divide_By_Routine_Form}, {"DWT", Divide_By_Routine_Form}, {"DWW", Divide_By_Routine_Form},
    {"DWD", Divide_DWD},
    {"DDB", Divide_By_Routine_Form}, {"DDT", Divide_By_Routine_Form}, {"DDW", Divide_By_Routine_Form},
    {"DDD", Divide_By_Routine_Form},
};

#undef DIVIDE_ROWS

} // namespace

DEFINE_INTEGER_UNIT(Integer_divide, Quotient_Members, isFull125)
