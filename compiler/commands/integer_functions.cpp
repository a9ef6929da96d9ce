// Abs (FAbs, DAbs), NCD, DCD, ISqr, ISin and ICos: one integer, float or
// double argument, read by the shared function steps, computed inline or by
// a runtime routine, the result stored by its width.
#include <cmath>
#include <cstdlib>
#include <string>

#include "compiler/arrays/array_elements.h"
#include "compiler/commands/builtin_functions.h"
#include "compiler/commands/function_frame.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/arrays/element_loads.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/expression.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/part_names.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

using TMover = void (*)(const std::string&, const std::string&);

// The three loads of an operand behind a sign: "-", "~", none.
struct TPrefixed {
    // The sign tables below are filled by position, so the order of these fields is part of their
    // meaning: minus form first, complement form second, plain form last.
    TMover Negate;
    TMover Complement;
    TMover Plain;
};

// Picks one mover and calls it. A sign that is neither '-' nor '~', such as the '\0' that stands
// for no sign, selects the plain form.
void Load_Prefixed(const TPrefixed& forms, char sign, const std::string& source, const std::string& destination)
{
    (sign == '-' ? forms.Negate : sign == '~' ? forms.Complement : forms.Plain)(source, destination);
}

// Source and destination have the same width in these three tables. With ByteForms, the sign '-'
// and the source B, Load_Prefixed ends up calling Negate_Byte_To_Byte(B, destination).
constexpr TPrefixed ByteForms = {Negate_Byte_To_Byte, Complement_Byte_To_Byte, Move_Byte_To_Byte};
constexpr TPrefixed WordForms = {Negate_Word_To_Word, Complement_Word_To_Word, Move_Word_To_Word};
constexpr TPrefixed DwordForms = {Negate_Dword_To_Dword, Complement_Dword_To_Dword, Move_Dword_To_Dword};
// In the constant tables the source is the text of a number, not the name of an operand. The mover
// therefore folds or loads a literal and reads no memory.
constexpr TPrefixed ByteConstantForms = {Negate_Constant_To_Byte, Complement_Constant_To_Byte, Load_Byte_Constant};
constexpr TPrefixed WordConstantForms = {Negate_Constant_To_Word, Complement_Constant_To_Word, Load_Word_Constant};
constexpr TPrefixed DwordConstantForms = {Negate_Constant_To_Dword, Complement_Constant_To_Dword,
                                          Load_Dword_Constant};
constexpr TPrefixed AccumulatorConstantForms = {
    [](const std::string& c, const std::string&) { Negate_Constant_To_Accumulator(c); },
    [](const std::string& c, const std::string&) { Complement_Constant_To_Accumulator(c); },
    [](const std::string& c, const std::string&) { Load_Byte_Constant_To_W0(c); }};

// The sign applied to the value already in W0 (W0:W1).
void Prefix_In_W0(const TPrefixed& forms, char sign)
{
    // Without a sign the plain form would move W0 onto itself, so nothing is emitted in that case.
    if (sign == '-' || sign == '~') Load_Prefixed(forms, sign, "WREG0", "WREG0");
}

// A bit behind "-" or "~", as a byte in W0.
void Load_Prefixed_Bit(char sign, const TOperand& op)
{
    (sign == '-' ? Negate_Bit_To_Accumulator : Complement_Bit_To_Accumulator)(op.AsmText,
                                                                               static_cast<uint8_t>(op.BitOrLength));
}

// The kinds that no function of the family takes as its argument.
bool Refuse_Text_Kind(uint8_t type)
{
    // A true result means that a message has already been given. Callers test it before their own
    // report, which keeps a refused operand from being reported twice.
    if (type == tcString) {
        Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
        return true;
    }
    if (type == tcQuotedString) {
        Report_Error_Pass3(msgQuotedStringNotHere);
        return true;
    }
    // Nothing was reported here, so a caller that cannot use the kind must report it itself.
    return false;
}

// Notes the library byte and, when a constant name is given, the named routine as well. A null
// name is accepted and skips the second request.
void Request(TLibraryRequestByte byte, const char* constant)
{
    Request_Library_Byte(byte);
    if (constant != nullptr) Request_Library_Routine(constant);
}

// ---------------------------------------------------------------- Abs

// The sign test of a byte (bit 7) or word (bit 15) in the operand and its
// negation when set.
void Absolute_In_Place(TOperandSize size, const std::string& operand)
{
    // A far operand is reached through its address in W0, which the test's
    // skip would step over: the value is made positive in W0 and stored.
    if (Classify_Operand(operand).Is_Far()) {
        (size == osByte ? Move_Byte_To_Byte : Move_Word_To_Word)(operand, "WREG0");
        // Btsc skips the next instruction when the tested bit is clear, so the negation must
        // follow directly and be a single instruction. The byte 0xFB (-5) has bit 7 set and
        // becomes 5, while 0x05 skips the Neg and stays as it is.
        Emit_Btsc("WREG0", size == osByte ? 7 : 15);
        Emit_Neg(size, "WREG0");
        (size == osByte ? Move_Byte_To_Byte : Move_Word_To_Word)("WREG0", operand);
        return;
    }
    // A near operand is tested and negated where it lies. This leaves W0 untouched unless W0 is
    // the operand itself, which is how the callers use it for a value they have just loaded.
    Emit_Btsc(operand, size == osByte ? 7 : 15);
    Emit_Neg(size, operand);
}

// Array elements and a single bit count as integer destinations too. The float operand and float
// constant branches of Abs use this to decide between truncating the magnitude and keeping it as a
// real number.
bool Is_Integer_Destination(int32_t type)
{
    return type == tcByte || type == tcWord || type == tcDword || type == tcWordArray || type == tcDwordArray ||
           type == tcByteArray || type == tcBit;
}

// The unsigned integer in W0 (W0:W1) after a float or double truncation.
void Store_Truncated(int32_t destinationType, const std::string& destination, uint8_t bit)
{
    // The destination takes as much of the result as it holds. A truncated 300 (0x012C) leaves 44
    // (0x2C) in a Byte, and a Bit receives bit 0, so 3 sets it and 2 clears it.
    switch (destinationType) {
    case tcByte: Move_Byte_To_Byte("WREG0", destination); break;
    case tcWord:
    case tcWordArray: Move_Word_To_Word("WREG0", destination); break;
    case tcDword:
    case tcDwordArray: Move_Dword_To_Dword("WREG0", destination); break;
    case tcBit: Move_Byte_Bit0_To_Bit("WREG0", destination, bit); break;
    default: break;
    }
}

// A float (double) value's sign bit cleared in the destination.
void Clear_Float_Sign(const std::string& destination)
{
    // PartNameSlots is shared state, so the parts have to be named for this destination directly
    // before the slot is used. Bit 7 of the highest byte is bit 31 of the float, its sign: -2.5 is
    // 0xC0200000, and turning 0xC0 into 0x40 makes it 2.5.
    Name_Dword_Parts_4(destination);
    Emit_Bcf(PartNameSlots[14], 7);
}

// Works like Clear_Float_Sign, but the double is addressed by words, so the sign is bit 15 of the
// highest word. For -2.5 that word goes from 0xC004 to 0x4004.
void Clear_Double_Sign(const std::string& destination)
{
    Name_Qword_Parts_4(destination);
    Emit_Bcf(PartNameSlots[24], 15);
}

// Float (double) in W0:W1 (W0 to W3) made positive and truncated into an
// integer destination.
void Float_Abs_To_Integer(bool isDouble, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    // The sign sits in bit 15 of the highest register, W3 for a double and W1 for a float. It has
    // to be cleared before the call, because the conversion is to an unsigned number: -2.5 becomes
    // 2.5 and then 2.
    Emit_Instruction(isDouble ? "Bclr.w W3,#15" : "Bclr.w W1,#15");
    // This emits the call but does not request the routine from the library. The caller must have
    // made the matching request, as Abs_Float_Operand does.
    Emit_Call(isDouble ? "___fixunsdfsi" : "___fixunssfsi");
    Store_Truncated(destinationType, destination, bit);
}

// The magnitude of a constant's number, known when compiling (Abs(200) is
// 200, Abs(-200) 200, Abs(40000) 40000), into W0 (W0:W1) at the width that
// holds it below its top bit, which the store into a signed destination
// takes for a sign.
TResultWidth Load_Constant_Magnitude(int64_t number)
{
    // The negation is done in 64 bits, so -2147483648 turns into 2147483648 without overflowing
    // before it is reduced to a 32-bit pattern.
    const uint32_t magnitude = Number_Pattern(number < 0 ? -number : number);
    const std::string text = std::to_string(magnitude);
    // The limit is 127 and not 255: 200 has bit 7 set and would look negative as a signed byte, so
    // it is loaded as a word. In the same way 40000 is above 32767 and is loaded as a Dword.
    if (magnitude <= 0x7Fu) {
        Load_Byte_Constant_To_W0(text);
        return rwByte;
    }
    if (magnitude <= 0x7FFFu) {
        Load_Word_Constant(text, "WREG0");
        return rwWord;
    }
    Load_Dword_Constant(text, "WREG0");
    return rwDword;
}

// The expression argument; true when its result waits in W0 (W0:W1) for
// the final store, of the width given.
bool Abs_Expression(int32_t destinationType, const std::string& destination, uint8_t bit, TResultWidth& width)
{
    // The flags describe the whole expression and are tested in order: a constant is folded, then
    // double, float and Dword are tried, and what remains is computed as a word. A false result
    // means that no final store is wanted.
    if (IntegerConstantExpressionFlag != 0) {
        width = Load_Constant_Magnitude(Evaluate_Constant_Number());
        // The scanner steps back one character after the evaluation, so that closing the frame
        // starts reading from there. The test keeps Column from dropping below zero.
        if (Column > 0) --Column;
        return true;
    }
    if (DoubleFlag != 0) {
        // The expression is computed straight into the destination and its sign is cleared there,
        // so there is nothing left for the final store.
        if (destinationType == tcDouble) {
            Compile_Expression(tcDouble, destination, 0);
            Clear_Double_Sign(destination);
            return false;
        }
        Compile_Expression(tcDouble, "WREG0", 0);
        // One instruction before the switch serves the conversions below: they all receive a value
        // that is already positive in W0 to W3.
        Emit_Instruction("Bclr.w W3,#15");
        switch (destinationType) {
        case tcByte: Convert_Double_To_Byte("WREG0", destination); break;
        case tcWord:
        case tcWordArray: Convert_Double_To_Word("WREG0", destination); break;
        case tcDword:
        case tcDwordArray:
            // The Dword conversion is the case here that asks for fixunsdfsi, so the request
            // stands with it and is not made for the narrower destinations.
            Request_Library_Byte(&TLibraryRequests::fixunsdfsi);
            Convert_Double_To_Dword("WREG0", destination);
            break;
        case tcFloat:
        case tcFloatArray: Convert_Double_To_Float("WREG0", destination); break;
        case tcBit: Convert_Double_To_Bit("WREG0", destination, bit); break;
        case tcByteArray: Convert_Double_To_Byte("WREG0", "WREG0"); break;
        default: break;
        }
        return false;
    }
    if (FloatFlag != 0) {
        if (destinationType == tcFloat || destinationType == tcFloatArray) {
            Compile_Expression(tcFloat, destination, 0);
            Clear_Float_Sign(destination);
        } else if (destinationType == tcDouble) {
            // A float expression meant for a double is computed as a double from the start instead
            // of being widened afterwards, and its sign is then cleared at the double's own
            // position.
            Compile_Expression(tcDouble, destination, 0);
            Clear_Double_Sign(destination);
        } else {
            Request_Library_Byte(&TLibraryRequests::fixunssfsi);
            Compile_Expression(tcFloat, "WREG0", 0);
            // The sign has to go before the call below, since that routine converts to an unsigned
            // number. Store_Truncated then places the integer from W0:W1.
            Clear_Float_Sign("WREG0");
            Emit_Call("___fixunssfsi");
            Store_Truncated(destinationType, destination, bit);
        }
        return false;
    }
    if (DwordFlag != 0) {
        // The value is computed in W0:W1, the routine is called on it there, and the result waits
        // in the same registers for the final store.
        Request_Library_Byte(&TLibraryRequests::abs__32);
        Compile_Expression(tcDword, "WREG0", 0);
        Emit_Call("__abs__32");
        width = rwDword;
        return true;
    }
    // Byte expressions come here as well and are computed in 16 bits. With a Byte of 5, Abs(B -
    // 10) gives 0xFFFB, whose bit 15 is set, and the negation makes it 5.
    Compile_Expression(tcWord, "WREG0", 0);
    Absolute_In_Place(osWord, "WREG0");
    width = rwWord;
    return true;
}

// The value in W0 (W0:W1) after its prefix: bit 0 into a bit destination
// (false: stored), else made absolute at its width (true: the width of the
// result for the final store).
bool Absolute_Of_W0(TResultWidth w, int32_t type, const std::string& destination, uint8_t bit, TResultWidth& width)
{
    // Negating a number does not change its bit 0 (3 is 0x03 and -3 is 0xFD, both odd), so a bit
    // destination needs no absolute step.
    if (type == tcBit) {
        Move_Byte_Bit0_To_Bit("WREG0", destination, bit);
        return false;
    }
    if (w == rwDword) {
        // No routine: the two words negated inline when the value is negative.
        Emit_Btss("WREG1", 15);
        // Btss skips this branch when bit 15 of W1, the sign of the Dword, is set. A negative
        // value therefore falls into the two subtractions, and a positive one jumps over them to
        // the label.
        Emit_Instruction("Bra 1f");
        // Subr computes 0 - W0 and leaves a borrow that the Subbr after it uses for the high word,
        // so the two must stay together in this order. For -1 (0xFFFF:0xFFFF) the low word becomes
        // 1 with a borrow, and the high word 0 - 0xFFFF - 1 becomes 0.
        Emit_Instruction("Subr.w W0,#0,W0");
        Emit_Instruction("Subbr.w W1,#0,W1");
        Emit_Label("1");
    } else {
        Absolute_In_Place(w == rwByte ? osByte : osWord, "WREG0");
    }
    width = w;
    return true;
}

// The element kinds: the reader and the width of the value.
struct TElementAbs {
    // Abs_Operand compares this with the operand's type code, and the matching row decides how the
    // element is read, complemented and made absolute.
    uint8_t Type;
    void (*Read)(int32_t, const std::string&, uint8_t);
    int32_t ReadType;
    TPrefixed Forms;
    TResultWidth Width;
};

// Reader, sign forms and width have to agree within a row. A word element handled with the byte
// forms would have its low half complemented and its high half left alone. Float elements have no
// row and go to Abs_Float_Operand.
constexpr TElementAbs ElementAbs[] = {
    {tcByteArray, Read_Byte_Array_Element, tcByte, ByteForms, rwByte},
    {tcWordArray, Read_Word_Array_Element, tcWord, WordForms, rwWord},
    {tcDwordArray, Read_Dword_Array_Element, tcDword, DwordForms, rwDword},
};

// A byte operand into a byte destination, without W0.
void Abs_Byte_To_Byte(char sign, const std::string& source, const std::string& destination)
{
    // When both names stand for the same address, as in A = Abs(A), no move is needed: a sign is
    // applied in place and the sign test follows.
    if (Get_Operand_Address(source) == Get_Operand_Address(destination)) {
        if (sign != '\0') Load_Prefixed(ByteForms, sign, source, destination);
        Absolute_In_Place(osByte, source);
        return;
    }
    // The value is copied first and made positive in the destination, so the source variable keeps
    // its own value.
    Load_Prefixed(ByteForms, sign, source, destination);
    Absolute_In_Place(osByte, destination);
}

// Float, float element or double operand: the value's magnitude into the
// destination; the prefix is not applied ("~" is refused).
void Abs_Float_Operand(const TOperand& op, char sign, int32_t type, const std::string& destination, uint8_t bit)
{
    const bool isDouble = op.TypeCode == tcDouble;
    const bool element = op.TypeCode == tcFloatArray;
    if (sign == '~') {
        (isDouble ? Complement_Double_To_Float : Complement_Float_To_Float)(op.AsmText, "WREG0");
        return;
    }
    if (Is_Integer_Destination(type)) {
        if (element && (type == tcByteArray || type == tcWordArray || type == tcDwordArray)) {
            Report_Error_Pass3_Text(msgUnsupportedType, destination);
            return;
        }
        // Float_Abs_To_Integer emits the call without a request, so the routine is requested here,
        // and the choice has to match the isDouble passed on below.
        Request_Library_Byte(isDouble ? &TLibraryRequests::fixunsdfsi : &TLibraryRequests::fixunssfsi);
        if (element)
            Read_Float_Array_Element(1, tcFloat, "WREG0", 0);
        else
            (isDouble ? Move_Double_To_Double : Move_Float_To_Float)(op.AsmText, "WREG0");
        Float_Abs_To_Integer(isDouble, type, destination, bit);
        return;
    }
    if (type == tcFloat || (element && type == tcFloatArray)) {
        if (element)
            Read_Float_Array_Element(1, tcFloat, destination, 0);
        else
            (isDouble ? Convert_Double_To_Float : Move_Float_To_Float)(op.AsmText, destination);
        // The sign bit is cleared after the copy or conversion and in the destination, so the
        // source variable is not changed.
        Clear_Float_Sign(destination);
    } else if (type == tcDouble) {
        if (element)
            Read_Float_Array_Element(1, tcDouble, destination, 0);
        else
            (isDouble ? Move_Double_To_Double : Convert_Float_To_Double)(op.AsmText, destination);
        Clear_Double_Sign(destination);
    }
}

// The single operand: false when it stored the result itself (or
// reported), else the width of the result in W0 (W0:W1).
bool Abs_Operand(const TOperand& op, char sign, int32_t type, const std::string& destination, uint8_t bit,
                 TResultWidth& width)
{
    const std::string& source = op.AsmText;
    const bool toBit = type == tcBit;
    // An element takes its "~" in W0 (W0:W1) at its own width, as a variable
    // does ("-" leaves its absolute value and its bit 0 as they are).
    const char complement = sign == '~' ? sign : '\0';
    // A value without a sign is its own magnitude, and that of its
    // negation: it is taken as it is (a Byte of 200 gives 200).
    const bool own = op.IsSigned == 0 && complement == '\0';
    // Elements are dealt with before the switch. For a type without a row the loop ends with
    // nothing emitted, and the switch below takes over.
    for (const TElementAbs& row : ElementAbs) {
        if (row.Type != op.TypeCode) continue;
        // A word or Dword element can be read straight into the bit, as its bit 0 is all that is
        // needed. With "~" the value has to pass through W0 to be complemented first.
        if (toBit && complement == '\0' && row.Width != rwByte) {
            row.Read(tcBit, destination, bit);
            return false;
        }
        row.Read(row.ReadType, "WREG0", 0);
        // An unsigned element skips the sign test. Otherwise a Byte of 200, which has bit 7 set,
        // would be negated to 56.
        if (own && !toBit) {
            width = row.Width;
            return true;
        }
        // The complement comes before the absolute step because it can change the sign: ~5 is -6,
        // whose magnitude is 6.
        Prefix_In_W0(row.Forms, complement);
        return Absolute_Of_W0(row.Width, type, destination, bit, width);
    }
    switch (op.TypeCode) {
    case tcByte:
        // For a bit destination the parity is enough and no absolute step follows. A "-" leaves
        // bit 0 as it is and "~" inverts it.
        if (toBit) {
            (sign == '-' ? Negate_Byte_To_Bit : sign == '~' ? Complement_Byte_To_Bit : Move_Byte_Bit0_To_Bit)(
                source, destination, bit);
            return false;
        }
        // An unsigned byte is its own result even behind "-". Into a Byte it is moved directly, or
        // not at all when source and destination are the same address; other destinations receive
        // it through W0.
        if (own) {
            if (type == tcByte) {
                if (Get_Operand_Address(source) != Get_Operand_Address(destination))
                    Move_Byte_To_Byte(source, destination);
                return false;
            }
            Move_Byte_To_Byte(source, "WREG0");
            width = rwByte;
            return true;
        }
        if (type == tcByte) {
            Abs_Byte_To_Byte(sign, source, destination);
            return false;
        }
        // The byte is made positive before the final store widens it, so -5 reaches a Word as 5
        // and not as 0x00FB.
        Load_Prefixed(ByteForms, sign, source, "WREG0");
        Absolute_In_Place(osByte, "WREG0");
        width = rwByte;
        return true;
    case tcWord:
        if (toBit) {
            (sign == '-' ? Negate_Word_To_Bit : sign == '~' ? Complement_Word_To_Bit : Move_Byte_Bit0_To_Bit)(
                source, destination, bit);
            return false;
        }
        // Both ways out below leave a whole word in W0, so the width is set once ahead of them.
        width = rwWord;
        if (own) {
            Move_Word_To_Word(source, "WREG0");
            return true;
        }
        Load_Prefixed(WordForms, sign, source, "WREG0");
        Absolute_In_Place(osWord, "WREG0");
        return true;
    case tcDword:
        if (toBit) {
            (sign == '-' ? Negate_Dword_To_Bit : sign == '~' ? Complement_Dword_To_Bit : Move_Dword_To_Bit)(
                source, destination, bit);
            return false;
        }
        width = rwDword;
        if (own) {
            Move_Dword_To_Dword(source, "WREG0");
            return true;
        }
        // The routine is requested on this path alone: a Dword without a sign returned above and
        // needs no call. The prefix must be applied before the call, so that the magnitude is that
        // of the prefixed value.
        Request_Library_Byte(&TLibraryRequests::abs__32);
        Load_Prefixed(DwordForms, sign, source, "WREG0");
        Emit_Call("__abs__32");
        return true;
    case tcIntConst: {
        // The prefix is joined to the constant's text and resolved here while compiling, so no
        // instruction is emitted for it.
        const int64_t number = Constant_Number(Signed_Constant_Text(sign, source));
        // The bit's value is known now, so a single set or clear instruction is enough. Abs(-3)
        // has the pattern 0xFFFFFFFD, which is odd, and sets the bit.
        if (toBit) {
            (Number_Pattern(number) & 1u ? Emit_Bsf : Emit_Bcf)(destination, bit);
            return false;
        }
        width = Load_Constant_Magnitude(number);
        return true;
    }
    case tcBit:
        if (complement != '\0' && type != tcBit) {
            // "~" makes the bit a byte (255 or 254) in W0.
            Load_Prefixed_Bit(complement, op);
            // Read as signed bytes, 255 and 254 are -1 and -2. A clear bit behind "~" therefore
            // gives the result 1 and a set bit gives 2.
            return Absolute_Of_W0(rwByte, type, destination, bit, width);
        }
        // A bit is 0 or 1 and so already its own magnitude. A "-" in front makes no difference
        // here, and the integer destinations are written directly without a final store.
        switch (type) {
        case tcBit: Move_Bit_To_Bit(source, static_cast<uint8_t>(op.BitOrLength), destination, bit); break;
        case tcByte:
        case tcByteArray: Move_Bit_To_Byte(source, static_cast<uint8_t>(op.BitOrLength), destination); break;
        case tcWord:
        case tcWordArray: Move_Bit_To_Word(source, static_cast<uint8_t>(op.BitOrLength), destination); break;
        case tcDword:
        case tcDwordArray: Move_Bit_To_Dword(source, static_cast<uint8_t>(op.BitOrLength), destination); break;
        // A real destination: the bit's value (0 or 1), converted.
        default:
            Load_Bit_To_W0(source, static_cast<uint8_t>(op.BitOrLength));
            width = rwByte;
            return true;
        }
        return false;
    case tcFloatConst:
        if (sign == '~' && !toBit) {
            Complement_Float_To_Float(source, "WREG0");
        } else if (type == tcFloat) {
            Load_Float_Constant(source, destination);
        } else if (type == tcDouble) {
            Load_Double_Constant(source, destination);
        } else if (Is_Integer_Destination(type)) {
            // The magnitude truncated, as a Float variable's is (Abs(-2.5)
            // into a Word is 2).
            const long double magnitude = std::trunc(std::fabs(std::strtold(source.c_str(), nullptr)));
            // The magnitude is capped at the largest 32-bit number before the cast, so
            // 5000000000.0 becomes 4294967295. Without the cap a huge constant could lie outside
            // what int64_t can hold, where the cast is undefined.
            const int64_t number = magnitude >= 4294967295.0L ? int64_t{4294967295} : static_cast<int64_t>(magnitude);
            // The parity is that of the truncated number: 2.5 counts as 2 and clears the bit, 3.7
            // counts as 3 and sets it.
            if (toBit) {
                ((number & 1) != 0 ? Emit_Bsf : Emit_Bcf)(destination, bit);
                return false;
            }
            width = Load_Constant_Magnitude(number);
            return true;
        } else {
            Report_Error_Pass3_Text(msgUnsupportedType, destination);
        }
        return false;
    case tcFloat:
    case tcFloatArray:
    case tcDouble: Abs_Float_Operand(op, sign, type, destination, bit); return false;
    default:
        // Refuse_Text_Kind reports strings by itself, so the general message is left for the other
        // kinds.
        if (!Refuse_Text_Kind(op.TypeCode)) Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
        return false;
    }
}

// ---------------------------------------------------------------- NCD, DCD

// Floating-point kinds refused by NCD, DCD and ISqr with message 61.
bool Refuse_Float_Kind(uint8_t type, bool floatVariable, bool floatElement, const char* name)
{
    // Float constants and doubles are refused regardless of the flags. The two flags let a
    // function add float variables and float elements: ISqr passes false for variables because it
    // converts them to a Dword before it gets here.
    const bool refused = type == tcFloatConst || type == tcDouble || (floatVariable && type == tcFloat) ||
                         (floatElement && type == tcFloatArray);
    if (refused) Report_Error_Pass3_Text(msgFloatNotSupportedWith, name);
    return refused;
}

// A bit operand stored as itself (its own NCD and square root).
void Store_Bit_Itself(const TOperand& op, int32_t type, const std::string& destination, uint8_t bit)
{
    Note_Integer_Result(type, destination);
    const uint8_t b = static_cast<uint8_t>(op.BitOrLength);
    // The bit is converted by the move that fits the destination, so no library routine takes part
    // and the caller must not store again.
    switch (type) {
    case tcByte: Move_Bit_To_Byte(op.AsmText, b, destination); break;
    case tcWord:
    case tcWordArray: Move_Bit_To_Word(op.AsmText, b, destination); break;
    case tcDword:
    case tcDwordArray: Move_Bit_To_Dword(op.AsmText, b, destination); break;
    case tcFloat: Convert_Bit_To_Float(op.AsmText, b, destination); break;
    case tcDouble: Convert_Bit_To_Double(op.AsmText, b, destination); break;
    case tcBit: Move_Bit_To_Bit(op.AsmText, b, destination, bit); break;
    case tcByteArray: Load_Bit_To_W0(op.AsmText, b); break;
    default: break;
    }
}

// The operand as a word into W0 (NCD's and DCD's shared kinds): false when
// the kind is none of them.
bool Load_Word_Argument(const TOperand& op, char sign)
{
    switch (op.TypeCode) {
    case tcByte:
        // The byte is widened as it is loaded, so the sign works on 16 bits: a Byte of 1 behind
        // "-" becomes the word 0xFFFF and not 0x00FF.
        Load_Prefixed({Negate_Byte_To_Word, Complement_Byte_To_Word, Move_Byte_To_Word}, sign, op.AsmText, "WREG0");
        return true;
    case tcWord: Load_Prefixed(WordForms, sign, op.AsmText, "WREG0"); return true;
    // The element readers take no sign, so these two cases break out of the switch and share the
    // prefix step after it.
    case tcByteArray: Read_Byte_Array_Element(tcWord, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcWord, "WREG0", 0); break;
    // Nothing has been emitted for other kinds, so the caller is free to go on testing for
    // constants, bits and the rest.
    default: return false;
    }
    Prefix_In_W0(WordForms, sign);
    return true;
}

// A bit behind "-" or "~" as a word in W0 (its plain form has rows of its own).
void Load_Prefixed_Bit_Word(char sign, const TOperand& op)
{
    (sign == '-' ? Negate_Bit_To_Word : Complement_Bit_To_Word)(op.AsmText, static_cast<uint8_t>(op.BitOrLength),
                                                                 "WREG0");
}

// NCD and DCD: an argument in parentheses is read as the others' optional
// parenthesis is, and its ")" closes it (NCD(X + 1) * 2 doubles the count).
// An argument that the expression compiler computes (an expression, a
// function) goes into W0 as a word, with the sign before it (true); false
// for a single operand that the generator reads.
bool Compile_Word_Argument(const TFunctionFrame& frame)
{
    const TArgumentForm form = Argument_Form(true);
    if (form == afOperand) return false;
    // The sign was taken off when the frame was opened. It has to return to the text, because in
    // NCD(-A + B) it belongs to A, while applying it after the expression would negate the whole
    // sum.
    Give_Back_Sign(frame);
    Compile_Expression(tcWord, "WREG0", 0);
    // The frame is closed on this path already. NCD and DCD close it themselves for the single
    // operand alone, so a second close here or there would upset the scan.
    Close_Function_Frame(frame, true);
    return true;
}

// Expects the argument as a word in W0. The result stays in W0, from where the caller stores it as
// a word.
void Call_Ncd()
{
    Request_Library_Byte(&TLibraryRequests::ncd16);
    Emit_Call("__ncd16__");
}

// ---------------------------------------------------------------- ISqr

struct TSqrtRoutine {
    // Byte and Constant are the two library requests for the routine, Label is the name to call,
    // and Width is the size of the root that it leaves in W0.
    TLibraryRequestByte Byte;
    const char* Constant;
    const char* Label;
    TResultWidth Width;
};

// The widths follow from the largest roots: 255 has the root 15 and 65535 has 255, so both fit a
// byte, while a Dword's root can reach 65535 and needs a word.
constexpr TSqrtRoutine Isqr8 = {&TLibraryRequests::isqr8, "__SYSCOM_ISQR8_REQ_", "__isqr8__", rwByte};
constexpr TSqrtRoutine Isqr16 = {&TLibraryRequests::isqr16, "__SYSCOM_ISQR16_REQ_", "__isqr16__", rwByte};
constexpr TSqrtRoutine Isqr32 = {&TLibraryRequests::isqr32, "__SYSCOM_ISQR32_REQ_", "__isqr32__", rwWord};

// Emits the call and the store but makes no request, so the caller must have requested the same
// routine first. The argument has to be in W0, or W0:W1 for the 32-bit routine.
void Call_Sqrt(const TSqrtRoutine& r, int32_t type, const std::string& destination, uint8_t bit)
{
    Emit_Call(r.Label);
    Store_Function_Result(r.Width, type, destination, bit, false);
}

// The single operand loaded into W0 (W0:W1) with its prefix; the routine
// of its size, or nullptr when the operand was stored or refused.
const TSqrtRoutine* Load_Sqrt_Operand(const TOperand& op, char sign)
{
    const std::string& s = op.AsmText;
    const TSqrtRoutine* r = nullptr;
    switch (op.TypeCode) {
    case tcByte: r = &Isqr8; Load_Prefixed(ByteForms, sign, s, "WREG0"); break;
    case tcWord: r = &Isqr16; Load_Prefixed(WordForms, sign, s, "WREG0"); break;
    case tcDword: r = &Isqr32; Load_Prefixed(DwordForms, sign, s, "WREG0"); break;
    // A real operand is converted to a Dword before the root is taken, which drops its fraction:
    // 10.9 is handled as 10.
    case tcFloat:
        r = &Isqr32;
        Load_Prefixed({Negate_Float_To_Dword, Complement_Float_To_Dword, Convert_Float_To_Dword}, sign, s, "WREG0");
        break;
    case tcDouble:
        r = &Isqr32;
        Load_Prefixed({Negate_Double_To_Dword, Complement_Double_To_Dword, Convert_Double_To_Dword}, sign, s,
                      "WREG0");
        break;
    case tcIntConst: {
        const uint32_t value = Text_To_Value(s);
        // The constant's own size picks both the routine and the width of the load: 200 uses the
        // 8-bit one, 300 the 16-bit one and 70000 the 32-bit one. The size is measured on the
        // number without its sign.
        r = value < 0x100u ? &Isqr8 : value < 0x10000u ? &Isqr16 : &Isqr32;
        Load_Prefixed(r == &Isqr8 ? ByteConstantForms : r == &Isqr16 ? WordConstantForms : DwordConstantForms, sign,
                      s, "WREG0");
        break;
    }
    case tcByteArray:
        r = &Isqr8;
        Read_Byte_Array_Element(tcByte, "WREG0", 0);
        Prefix_In_W0(ByteForms, sign);
        break;
    case tcWordArray:
        r = &Isqr16;
        Read_Word_Array_Element(tcWord, "WREG0", 0);
        Prefix_In_W0(WordForms, sign);
        break;
    case tcDwordArray:   // taken whole, as a Dword variable is
        r = &Isqr32;
        Read_Dword_Array_Element(tcDword, "WREG0", 0);
        Prefix_In_W0(DwordForms, sign);
        break;
    case tcBit:   // its own square root, but for its "-" or "~"
        // The roots of 0 and 1 are 0 and 1, so a plain bit needs no routine. The null result tells
        // Compile_ISqr_Function to store the bit itself.
        if (sign == '\0') return nullptr;
        r = &Isqr8;
        Load_Prefixed_Bit(sign, op);
        break;
    // Nothing is reported here. The caller looks at the type code to tell a refused kind from a
    // plain bit, which returns null as well.
    default: return nullptr;
    }
    // Reached once an operand has been loaded, so a refused kind or a plain bit asks for no
    // library routine.
    Request(r->Byte, r->Constant);
    return r;
}

// ---------------------------------------------------------------- ISin, ICos

struct TAngleLoad {
    // A row joins an operand kind with the three forms that bring its angle into W0 as a byte.
    uint8_t Type;
    TPrefixed Forms;
};

// A floating-point angle is truncated as a signed number: -1 is the angle
// 255 (an unsigned conversion would make every negative angle 0).
void Negate_Float_Angle(const std::string& source, const std::string& destination)
{
    // The float is negated first, using W0:W1 in between, and then truncated with its sign: 2.75
    // becomes -2.75, then -2, which is the byte 254.
    Negate_Float_To_Float(source, "WREG0");
    Convert_Float_To_Signed_Byte("WREG0", destination);
}

void Negate_Double_Angle(const std::string& source, const std::string& destination)
{
    // Takes the same two steps as the float version, but the value in between occupies W0 to W3.
    Negate_Double_To_Double(source, "WREG0");
    Convert_Double_To_Signed_Byte("WREG0", destination);
}

// The angle is one byte, so a full turn has 256 steps and wider values count by their low byte: a
// Word of 300 is the angle 44. Bits and array elements have no row and are loaded by the switch in
// Load_Angle.
constexpr TAngleLoad AngleLoads[] = {
    {tcByte, ByteForms},
    {tcWord, {Negate_Word_To_Byte, Complement_Word_To_Byte, Move_Byte_Indirect}},
    {tcDword, {Negate_Dword_To_Byte, Complement_Dword_To_Byte, Move_Dword_To_Byte}},
    {tcFloat, {Negate_Float_Angle, Complement_Float_To_Byte, Convert_Float_To_Signed_Byte}},
    {tcDouble, {Negate_Double_Angle, Complement_Double_To_Byte, Convert_Double_To_Signed_Byte}},
    {tcIntConst, ByteConstantForms},
};

// The angle into the low byte of W0; false when the kind is refused.
bool Load_Angle(const TOperand& op, char sign, bool cosine)
{
    const std::string& s = op.AsmText;
    const uint8_t type = op.TypeCode == tcFloatConst ? static_cast<uint8_t>(tcIntConst) : op.TypeCode;
    if (op.TypeCode == tcFloatConst && cosine) {
        Load_Byte_Constant(s, "WREG0");
        return true;
    }
    for (const TAngleLoad& row : AngleLoads)
        if (row.Type == type) {
            Load_Prefixed(row.Forms, sign, s, "WREG0");
            return true;
        }
    const uint8_t b = static_cast<uint8_t>(op.BitOrLength);
    switch (op.TypeCode) {
    case tcBit:
        (sign == '-' ? Negate_Bit_To_Accumulator : sign == '~' ? Complement_Bit_To_Accumulator : Load_Bit_To_W0)(s, b);
        // The load has already applied the sign. Going on to the shared prefix step below would
        // apply it a second time.
        return true;
    // The readers are asked for a byte whatever the element's width. Signing the low byte
    // afterwards gives the same angle as signing the whole value: 300 gives 44 and then 212, which
    // is also the low byte of -300.
    case tcByteArray: Read_Byte_Array_Element(tcByte, "WREG0", 0); break;
    case tcWordArray: Read_Word_Array_Element(tcByte, "WREG0", 0); break;
    case tcDwordArray: Read_Dword_Array_Element(tcByte, "WREG0", 0); break;
    case tcFloatArray: Read_Float_Array_Element(1, tcByte, "WREG0", 0); break;
    default:
        if (!Refuse_Text_Kind(op.TypeCode)) Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
        return false;
    }
    Prefix_In_W0(ByteForms, sign);
    return true;
}

// Serves both functions, with cosine selecting the routine and its requests. The argument is
// brought into W0 as a byte, either by the expression compiler or by Load_Angle, then the routine
// is called and its result stored.
void Compile_Sine_Function(bool cosine, uint8_t contextFlag, int32_t type, const std::string& destination,
                           uint8_t bit)
{
    TFunctionFrame frame;
    // The type code is saved before the argument is read, because reading it replaces
    // CurrentOperand.
    frame.SavedType = CurrentOperand.TypeCode;
    Request_Library_Byte(cosine ? &TLibraryRequests::icos8 : &TLibraryRequests::isin8);
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return;
    const TArgumentForm form = Argument_Form(true);
    if (form != afOperand) {
        Give_Back_Sign(frame);
        if (DoubleFlag != 0 || FloatFlag != 0) {
            // A real angle is truncated as a signed number, as a Float
            // variable's is: -2.75 is the angle 254.
            const bool isDouble = DoubleFlag != 0;
            Compile_Expression(isDouble ? tcDouble : tcFloat, "WREG0", 0);
            (isDouble ? Convert_Double_To_Signed_Byte : Convert_Float_To_Signed_Byte)("WREG0", "WREG0");
        } else {
            // An integer angle can be computed in 8 bits, since the overflow amounts to whole
            // turns: 200 + 100 wraps to 44, the same angle as 300.
            Compile_Expression(tcByte, "WREG0", 0);
        }
        Close_Function_Frame(frame, true);
    } else {
        if (!Read_Function_Operand(contextFlag, true)) return;
        if (!Load_Angle(CurrentOperand, frame.Sign, cosine)) return;
        Close_Function_Frame(frame, true);
    }
    Request_Library_Routine(cosine ? "__SYSCOM_ICOS8_REQ_" : "__SYSCOM_ISIN8_REQ_");
    Emit_Call(cosine ? "__icos8_" : "__isin8_");
    // The result is marked as a signed byte, because sine and cosine can be negative and a wider
    // destination has to receive that sign.
    Store_Function_Result(rwSignedByte, type, destination, bit, false);
    Next_Char();
    End_Function_Frame(frame);
}

} // namespace

// An argument that is not a single operand goes through Abs_Expression, a single one through
// Abs_Operand. Both report whether a result is waiting in W0 and at what width, and the one store
// at the end depends on that answer.
void Compile_Abs_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    TFunctionFrame frame;
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return;
    TResultWidth width = rwWord;
    // Stays false when the branch has written the destination itself or has reported an error. A
    // store from W0 would then overwrite a good result or follow a refused argument.
    bool store = false;
    if (Argument_Form(true) != afOperand) {
        Give_Back_Sign(frame);
        store = Abs_Expression(destinationType, destination, bit, width);
    } else {
        if (!Read_Function_Operand(contextFlag, true)) return;
        // CurrentOperand is shared state, so a copy keeps the operand as it was read while the
        // code for it is being emitted.
        const TOperand op = CurrentOperand;
        store = Abs_Operand(op, frame.Sign, destinationType, destination, bit, width);
    }
    Close_Function_Frame(frame, false);
    if (store) Store_Function_Result(width, destinationType, destination, bit);
    End_Function_Frame(frame);
}

// Brings the argument into W0 as a word and calls the 16-bit routine. The exception is a plain
// bit, which is stored directly because 0 and 1 are their own results.
void Compile_NCD_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    TFunctionFrame frame;
    // A "-" or "~" before the operand reaches its value (NCD(-B) is the
    // count of the word -B).
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return;
    bool store = true;
    if (Compile_Word_Argument(frame)) {
        Request_Library_Byte(&TLibraryRequests::ncd16);
        Emit_Call("__ncd16__");
    } else {
        if (!Read_Function_Operand(contextFlag, true)) return;
        const TOperand op = CurrentOperand;
        // For a single operand the final store has to be earned: the flag is set again in the
        // branches that called the routine. After a plain bit or a refusal it remains false.
        store = false;
        if (Load_Word_Argument(op, frame.Sign)) {
            Call_Ncd();
            store = true;
        } else if (op.TypeCode == tcIntConst) {
            const uint32_t value = Text_To_Value(op.AsmText);
            // The routine takes a word, so 65535 is accepted and 65536 is reported instead of
            // being cut to 0. The test looks at the number before its sign is applied.
            if (value > 0xFFFFu) {
                Report_Error_Pass3_Text(msgOwnText, "Values larger than 65535 not supported with NCD");
            } else {
                Load_Word_Constant(frame.Sign == '\0' ? std::to_string(value)
                                                      : Signed_Constant_Text(frame.Sign, op.AsmText),
                                   "WREG0");
                Call_Ncd();
                store = true;
            }
        } else if (op.TypeCode == tcBit && frame.Sign != '\0') {
            // A prefixed bit is a 16-bit value and no longer 0 or 1, so unlike the plain bit below
            // it has to go through the routine.
            Load_Prefixed_Bit_Word(frame.Sign, op);
            Call_Ncd();
            store = true;
        } else if (op.TypeCode == tcBit) {
            Store_Bit_Itself(op, destinationType, destination, bit);
        } else if (!Refuse_Text_Kind(op.TypeCode) && !Refuse_Float_Kind(op.TypeCode, true, false, "NCD")) {
            // The two tests above give their own messages for strings and float kinds and end the
            // condition early. This general message is therefore given for the remaining kinds
            // alone.
            Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
        }
        Close_Function_Frame(frame, true);
    }
    Next_Char();
    if (store) Store_Function_Result(rwWord, destinationType, destination, bit);
    End_Function_Frame(frame);
}

void Compile_DCD_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    TFunctionFrame frame;
    if (!Open_Function_Frame(frame, pvOptional, true, true)) return;
    // Starts out true and is cleared in the last branch alone, since the other branches leave a
    // word in W0 for the routine.
    bool store = true;
    if (!Compile_Word_Argument(frame)) {
        if (!Read_Function_Operand(contextFlag, true)) return;
        const TOperand op = CurrentOperand;
        if (Load_Word_Argument(op, frame.Sign)) {
        } else if (op.TypeCode == tcDword || op.TypeCode == tcDwordArray) {
            // The low word of a Dword is enough for the routine's word argument. Applying the sign
            // afterwards is correct, because the low word of a negated or complemented Dword
            // depends on its low word alone.
            if (op.TypeCode == tcDword)
                Move_Word_To_Word(op.AsmText, "WREG0");
            else
                Read_Dword_Array_Element(tcWord, "WREG0", 0);
            Prefix_In_W0(WordForms, frame.Sign);
        } else if (op.TypeCode == tcIntConst) {
            Load_Word_Constant(Signed_Constant_Text(frame.Sign, op.AsmText), "WREG0");
        } else if (op.TypeCode == tcBit && frame.Sign != '\0') {
            Load_Prefixed_Bit_Word(frame.Sign, op);
        } else {
            store = false;
            if (op.TypeCode == tcBit) {
                // A bit needs no routine: 0 decodes to 1 and 1 to 2. W0 is loaded with 1, and Btsc
                // skips the second load when the bit is clear, so the three instructions must stay
                // in this order.
                Emit_Movlw("1");
                Emit_Btsc(op.AsmText, static_cast<uint8_t>(op.BitOrLength));
                Emit_Movlw("2");
                Store_Function_Result(rwByte, destinationType, destination, bit, false);
            } else if (!Refuse_Text_Kind(op.TypeCode) && !Refuse_Float_Kind(op.TypeCode, true, true, "DCD")) {
                Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
            }
        }
        Close_Function_Frame(frame, true);
    }
    Next_Char();
    if (store) {
        // The argument is the same word in W0 for both routines, and the destination decides how
        // wide the result must be. DCD(20) is 1048576, which needs the 32-bit routine, so Dword
        // and real destinations use that one.
        switch (destinationType) {
        case tcByte:
        case tcWord:
        case tcWordArray:
        case tcBit:
        case tcByteArray:
            Request_Library_Byte(&TLibraryRequests::dcd16);
            Emit_Call("__dcd16__");
            Store_Function_Result(rwWord, destinationType, destination, bit);
            break;
        case tcDword:
        case tcDwordArray:
        case tcFloat:
        case tcFloatArray:
        case tcDouble:
            Request_Library_Byte(&TLibraryRequests::dcd32);
            Emit_Call("__dcd32__");
            Store_Function_Result(rwDword, destinationType, destination, bit);
            break;
        default: break;
        }
    }
    End_Function_Frame(frame);
}

// There are three ways in: a lone function, whose result is taken as a Dword; an expression,
// computed as a word or a Dword; and a single operand, whose kind and size choose the routine.
// They all end in Call_Sqrt except for a plain bit and a refused kind.
void Compile_ISqr_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    TFunctionFrame frame;
    if (!Open_Function_Frame(frame, pvCounted, true, true)) return;
    Peek_Item();
    // ItemText is shared with the scanner, so the name is copied before further reading can
    // replace it. The error message below needs it as well.
    const std::string item = ItemText;
    // A function followed by further terms is an expression (below).
    if (!QuotedStringRead && !item.empty() && Is_Function_Word(item) && Count_Operands() <= 1) {
        // The function's result is requested as a Dword in W0:W1 whatever its own size, so the
        // 32-bit routine fits without looking at the type.
        if (!Call_Builtin_Function(item, tcDword, "WREG0", 0)) {
            Report_Error_Pass3_Text(msgOwnText, "Incorrect use of command " + item);
            return;
        }
        // The sign was taken off when the frame was opened and the called function does not see
        // it, so it is applied to the finished result.
        Prefix_In_W0(DwordForms, frame.Sign);
        Request(Isqr32.Byte, Isqr32.Constant);
        Call_Sqrt(Isqr32, destinationType, destination, bit);
        if (frame.Paren) Expect_Close_Paren(1);
        End_Function_Frame(frame);
        return;
    }
    const TArgumentForm form = Argument_Form(false);
    if (form != afOperand) {
        Give_Back_Sign(frame);
        // Real expressions are computed as a Dword too, which drops the fraction before the root.
        // Byte and word expressions share the 16-bit routine.
        const bool wide = DwordFlag != 0 || FloatFlag != 0 || DoubleFlag != 0;
        const TSqrtRoutine& r = wide ? Isqr32 : Isqr16;
        Request(r.Byte, r.Constant);
        Compile_Expression(wide ? tcDword : tcWord, "WREG0", 0);
        if (frame.Paren) Expect_Close_Paren(1);
        Call_Sqrt(r, destinationType, destination, bit);
        End_Function_Frame(frame);
        return;
    }
    if (!Read_Function_Operand(contextFlag, true)) return;
    const TOperand op = CurrentOperand;
    const TSqrtRoutine* r = Load_Sqrt_Operand(op, frame.Sign);
    if (r == nullptr && op.TypeCode == tcBit)
        Store_Bit_Itself(op, destinationType == tcByteArray || destinationType == tcWordArray ||
                                     destinationType == tcDwordArray ? -1 : destinationType,
                         destination, bit);
    else if (r == nullptr && !Refuse_Text_Kind(op.TypeCode) && !Refuse_Float_Kind(op.TypeCode, false, true, "ISqr"))
        Report_Error_Pass3_Text(msgUnsupportedType, ItemText);
    if (frame.Paren) Expect_Close_Paren(1);
    // A non-null routine has already been requested by Load_Sqrt_Operand, and the operand is in W0
    // at the width it expects, so the call can follow directly.
    if (r != nullptr) Call_Sqrt(*r, destinationType, destination, bit);
    End_Function_Frame(frame);
}

// Passes false for cosine and leaves the rest to the shared function.
void Compile_ISin_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Sine_Function(false, contextFlag, destinationType, destination, bit);
}

// Passes true for cosine, which selects the icos8 routine and its requests in the shared function.
void Compile_ICos_Function(uint8_t contextFlag, int32_t destinationType, const std::string& destination, uint8_t bit)
{
    Compile_Sine_Function(true, contextFlag, destinationType, destination, bit);
}
