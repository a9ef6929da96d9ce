#include "compiler/operations/signed_division_forms.h"

#include <limits>

#include "compiler/emit/bit_moves.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_divide.h"

namespace signed_division {

namespace {

bool Is_Quotient(const TRow& row) { return row.Variant == sdQuotient; }

// A constant read as the signed word of its low 16 bits, or whole.
int32_t Word_Constant(const std::string& text)
{
    return static_cast<int16_t>(static_cast<uint16_t>(Integer_Constant(text) & 0xFFFFu));
}

std::string Signed_Text(int32_t value) { return std::to_string(value); }

// An operand that the signed word cannot hold: a word that holds an
// unsigned value (40000 is no -25536), a constant beyond -32768 .. 32767
// (65536 is no 0). Its division takes the 32-bit routine.
bool Beyond_Signed_Word(char kind, const std::string& text)
{
    if (kind == 'W') return Holds_Unsigned_Value(kind, text);
    if (kind != 'C') return false;
    const int64_t number = Constant_Number(text);
    return number < -32768 || number > 32767;
}

// The result 0 into a destination of the kind (a pointer to a dword through W0:W1).
void Zero_Result(char kind, const TOps& o)
{
    if (kind == 'D') {
        Load_Dword_Constant("0", Dword_Copy_Target(o.Destination));
        Finish_Dword_Copy(o.Destination);
        return;
    }
    Load_Folded_Constant(kind, 0, o.Destination, o.DestinationBit);
}

// A byte, word, bit or constant (by its low word) sign-extended into a register.
void Load_Signed_Word(char kind, const std::string& text, uint8_t bit, const std::string& reg)
{
    switch (kind) {
    case 'B': Widen_Byte_To_Word(text, reg); break;
    case 'T': Move_Bit_To_Word(text, bit, reg); break;
    case 'C': Load_Word_Constant(Decimal(Integer_Constant(text) & 0xFFFFu), reg); break;
    default: Move_Word_To_Word(text, reg); break;
    }
}

// The result in W0 (quotient) or W1 (remainder) into the destination; a
// dword destination takes it sign-extended.
void Store_Word_Division(const TRow& row, const TOps& o)
{
    const char kind = Destination_Kind_Of(row);
    const bool quotient = Is_Quotient(row);
    if (kind == 'D') {
        if (!quotient) Emit_Instruction("Mov.w W1,W0");
        if (!quotient) Emit_Instruction("Asr.w W0,#15,W1");
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    if (kind == 'A') {
        if (!quotient) Move_Byte_To_Byte("WREG1", "WREG0");
        return;
    }
    Store_Word_Result(kind, quotient ? "WREG0" : "WREG1", o.Destination, o.DestinationBit);
}

// The divide of W0 by the register (W2 to W15) with its guards: a divisor -1
// negates the dividend (remainder 0), a divisor 0 leaves the dividend as
// quotient and remainder. A quotient into a dword is widened here, the
// -1 case in 32 bits (-32768 / -1 is 32768).
void Divide_Guarded_By(const std::string& divisor, const TRow& row)
{
    const bool quotient = Is_Quotient(row);
    const bool dword = Destination_Kind_Of(row) == 'D';
    Emit_Instruction("Com.w " + divisor + ",W1");
    Emit_Instruction("Bra Z,1f");
    if (!quotient) Emit_Instruction("Mov.w W0,W1");
    Emit_Instruction("Cp0.w " + divisor);
    Emit_Instruction("Bra Z,$ + 6");
    Emit_Instruction("Repeat #17");
    Emit_Instruction((quotient ? "Div.S W0," : "Div.SW W0,") + divisor);
    if (quotient) {
        if (dword) Emit_Instruction("Asr.w W0,#15,W1");
        Emit_Instruction("Bra 2f");
    }
    Emit_Label("1");
    if (quotient && dword) {
        Emit_Instruction("Asr.w W0,#15,W1");
        Emit_Instruction("Subr.w W0,#0,W0");
        Emit_Instruction("Subbr.w W1,#0,W1");
    } else if (quotient) {
        Emit_Instruction("Neg.w W0,W0");
    }
    if (quotient) Emit_Label("2");
}

// An operand that may hold an unsigned value of 2^31 or more, which the
// signed routine would read as negative: a dword declared without a sign (or
// a temporary holding one), a constant from 2^31 on.
bool Beyond_Signed_Dword(char kind, const std::string& text)
{
    if (kind == 'D') return Holds_Unsigned_Value(kind, text);
    return kind == 'C' && Constant_Number(text) > std::numeric_limits<int32_t>::max();
}

// A dword in a register pair negated in place.
void Negate_Pair(const char* low, const char* high)
{
    Emit_Instruction(std::string("Subr.w ") + low + ",#0," + low);
    Emit_Instruction(std::string("Subbr.w ") + high + ",#0," + high);
}

// The division with an operand of 2^31 or more by the magnitudes: the
// unsigned routine divides the unsigned operand by the other one's
// magnitude, whose sign (kept on the stack) then negates the quotient, and
// the remainder when the signed operand is the dividend. Two unsigned
// operands divide as they are.
void Divide_By_Magnitudes(const TRow& row, const TOps& o, bool leftUnsigned, bool rightUnsigned)
{
    const bool quotient = Is_Quotient(row);
    LibraryRequests.unsigned__divide32 = 1;
    Load_Signed_Dword_Operand(Right_Kind_Of(row), o.Right, o.RightBit, "WREG2");
    Load_Signed_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG0");
    const bool signedOperand = !leftUnsigned || !rightUnsigned;
    // The signed operand's sign matters to the result unless it is the
    // divisor of a remainder.
    const bool keepSign = signedOperand && (quotient || rightUnsigned);
    const char* low = rightUnsigned ? "W0" : "W2";
    const char* high = rightUnsigned ? "W1" : "W3";
    if (signedOperand) {
        if (keepSign) Emit_Instruction(std::string("Mov.w ") + high + ",[W15++]");
        Emit_Instruction(std::string("Cp0.w ") + high);
        Emit_Instruction("Bra GE,1f");
        Negate_Pair(low, high);
        Emit_Label("1");
    }
    Emit_Call("__unsigned__divide32_");
    if (keepSign) {
        Emit_Instruction("Cp0.w [--W15]");
        Emit_Instruction("Bra GE,2f");
        if (quotient)
            Negate_Pair("W0", "W1");
        else
            Negate_Pair("W4", "W5");
        Emit_Label("2");
    }
}

// The 32-bit routine on the operands (both widened by their sign), the
// remainder given the dividend's sign, and the store.
void Divide_By_Signed_Routine(const TRow& row, const TOps& o)
{
    const bool quotient = Is_Quotient(row);
    const bool leftUnsigned = Beyond_Signed_Dword(Left_Kind_Of(row), o.Left);
    const bool rightUnsigned = Beyond_Signed_Dword(Right_Kind_Of(row), o.Right);
    if (leftUnsigned || rightUnsigned) {
        Divide_By_Magnitudes(row, o, leftUnsigned || Holds_Unsigned_Value(Left_Kind_Of(row), o.Left),
                             rightUnsigned || Holds_Unsigned_Value(Right_Kind_Of(row), o.Right));
    } else {
        LibraryRequests.signed__divide32 = 1;
        Load_Signed_Dword_Operand(Right_Kind_Of(row), o.Right, o.RightBit, "WREG2");
        Load_Signed_Dword_Operand(Left_Kind_Of(row), o.Left, o.LeftBit, "WREG0");
        if (!quotient) Emit_Instruction("Mov.w W1,[W15++]");
        Emit_Call("__signed__divide32_");
        if (!quotient) {
            Emit_Instruction("Cp0.w [--W15]");
            Emit_Instruction("Bra GE,1f");
            Negate_Pair("W4", "W5");
            Emit_Label("1");
        }
    }
    const char kind = Destination_Kind_Of(row);
    if (kind == 'A' && quotient) return;
    Store_Dword_Result(kind, quotient ? "WREG0" : "WREG4", o.Destination, o.DestinationBit);
}

// A copy of the byte, word or bit dividend into the destination.
void Copy_Dividend(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), kind = Destination_Kind_Of(row);
    const std::string& d = o.Destination;
    switch (kind) {
    case 'A':
        if (lk == 'T')
            Move_Bit_To_Word(o.Left, o.LeftBit, "WREG0");
        else
            Move_Byte_To_Byte(o.Left, "WREG0");
        return;
    case 'B':
        if (lk == 'T')
            Move_Bit_To_Byte(o.Left, o.LeftBit, d);
        else if (!Same_Operand_As(o.Left, d))
            Move_Byte_To_Byte(o.Left, d);
        return;
    case 'T':
        if (lk == 'T')
            Move_Bit_To_Bit(o.Left, o.LeftBit, d, o.DestinationBit);
        else
            Move_Byte_Bit0_To_Bit(o.Left, d, o.DestinationBit);
        return;
    case 'W':
        if (lk == 'B') Widen_Byte_To_Word(o.Left, d);
        if (lk == 'T') Move_Bit_To_Word(o.Left, o.LeftBit, d);
        if (lk == 'W' && !Same_Operand_As(o.Left, d)) Move_Word_To_Word(o.Left, d);
        return;
    default:
        if (lk == 'B') Widen_Byte_To_Dword(o.Left, Dword_Copy_Target(d));
        if (lk == 'T') Move_Bit_To_Dword(o.Left, o.LeftBit, Dword_Copy_Target(d));
        if (lk == 'W') Widen_Word_To_Dword(o.Left, Dword_Copy_Target(d));
        Finish_Dword_Copy(d);
        return;
    }
}

} // namespace

void Form_Fold(const TRow& row, const TOps& o) { Load_Folded_Division(row, o, !Is_Quotient(row)); }

void Form_Word_Division(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), rk = Right_Kind_Of(row), kind = Destination_Kind_Of(row);
    if (Beyond_Signed_Word(lk, o.Left) || Beyond_Signed_Word(rk, o.Right)) {
        Divide_By_Signed_Routine(row, o);
        return;
    }
    if (lk == 'C' && Word_Constant(o.Left) == 0 && kind != 'T') {
        Zero_Result(kind, o);
        return;
    }
    // A word divisor held in W2 to W15 divides where it is.
    const uint32_t address = Address_Of(o.Right);
    std::string divisor = "W2";
    if (rk == 'W' && kind == 'W' && address > 2u && address <= 30u && (address & 1u) == 0)
        divisor = Register_W(o.Right);
    else
        Load_Signed_Word(rk, o.Right, o.RightBit, "WREG2");
    Load_Signed_Word(lk, o.Left, o.LeftBit, "WREG0");
    Divide_Guarded_By(divisor, row);
    if (kind == 'D' && Is_Quotient(row)) {
        Move_Dword_To_Dword("WREG0", o.Destination);
        return;
    }
    Store_Word_Division(row, o);
}

void Form_Constant_Divisor(const TRow& row, const TOps& o)
{
    const char lk = Left_Kind_Of(row), kind = Destination_Kind_Of(row);
    const bool quotient = Is_Quotient(row);
    // The constant's number: the divisor as written, whatever the width of
    // the destination (65535 divides as 65535, not as -1).
    const int64_t number = Constant_Number(o.Right);
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        // Beyond every byte, word and bit dividend: the quotient 0, the
        // remainder the dividend itself.
        if (quotient)
            Zero_Result(kind, o);
        else
            Copy_Dividend(row, o);
        return;
    }
    const int32_t c = static_cast<int32_t>(number);
    if (c == 0 && quotient && lk == 'W' && kind == 'D') {
        Report_Divide_By_Zero();
        return;
    }
    if (c == 0 || (!quotient && (c == 1 || c == -1))) {
        Zero_Result(kind, o);
        return;
    }
    if (c == 1) {
        Copy_Dividend(row, o);
        return;
    }
    // A word that holds an unsigned value has no signed word (40000 / -1).
    if (c < -32768 || c > 32767 || (lk == 'W' && Holds_Unsigned_Value('W', o.Left))) {
        Divide_By_Signed_Routine(row, o);
        return;
    }
    const std::string& d = o.Destination;
    if (c == -1) {
        Load_Signed_Word(lk, o.Left, o.LeftBit, "WREG0");
        if (kind == 'D') {
            Emit_Instruction("Asr.w W0,#15,W1");
            Emit_Instruction("Subr.w W0,#0,W0");
            Emit_Instruction("Subbr.w W1,#0,W1");
            Move_Dword_To_Dword("WREG0", d);
            return;
        }
        Emit_Instruction(kind == 'W' ? "Neg.w W0,W0" : "Neg.b W0,W0");
        if (kind != 'A') Store_Word_Result(kind, "WREG0", d, o.DestinationBit);
        return;
    }
    const uint32_t address = Address_Of(o.Left);
    if (quotient && lk == 'W' && kind == 'W' && address > 2u && address <= 30u && (address & 1u) == 0) {
        // A word dividend in W2 to W15 is divided where it is.
        const bool inW2 = address == 4u;
        Load_Word_Constant(Signed_Text(c), inW2 ? "WREG3" : "WREG2");
        Emit_Instruction("Repeat #17");
        Emit_Instruction("Div.S " + Register_W(o.Left) + (inW2 ? ",W3" : ",W2"));
        Move_Word_To_Word("WREG0", d);
        return;
    }
    Load_Word_Constant(Signed_Text(c), "WREG2");
    Load_Signed_Word(lk, o.Left, o.LeftBit, "WREG0");
    Emit_Instruction("Repeat #17");
    Emit_Instruction(quotient ? "Div.S W0,W2" : "Div.SW W0,W2");
    if (kind == 'D' && quotient) {
        Emit_Instruction("Asr.w W0,#15,W1");
        Move_Dword_To_Dword("WREG0", d);
        return;
    }
    Store_Word_Division(row, o);
}

void Form_Routine(const TRow& row, const TOps& o)
{
    const char kind = Destination_Kind_Of(row);
    if (Left_Kind_Of(row) == 'D' && Right_Kind_Of(row) == 'C' && kind != 'D' && Is_Quotient(row)) {
        const uint32_t c = Integer_Constant(o.Right);
        if (c == 0 && kind == 'A') {
            Zero_Result(kind, o);
            return;
        }
        if (c == 0) {
            Report_Divide_By_Zero();
            return;
        }
        if (c == 1) {
            if (kind == 'A') Move_Byte_To_Byte(o.Left, "WREG0");
            if (kind == 'B') Move_Byte_To_Byte(o.Left, o.Destination);
            if (kind == 'T') Move_Byte_Bit0_To_Bit(o.Left, o.Destination, o.DestinationBit);
            if (kind == 'W') Move_Word_To_Word(o.Left, o.Destination);
            return;
        }
    }
    Divide_By_Signed_Routine(row, o);
}

} // namespace signed_division
