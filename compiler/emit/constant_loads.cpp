/*
 * Turns constant text into instructions that store the value in a bit, a byte, a word or a wider
 * destination. The loads read the text as a 64-bit integer or as IEEE-754 words, cut it to width
 * and pass it to the bit, byte or word rule, which picks instructions by the value and the kind of
 * operand. Wider values are split into 16-bit words that go through the word rule one after
 * another. Many stores pass through W0, so a caller must not expect its old content to survive a
 * load.
 */
#include "compiler/emit/constant_loads.h"

#include <array>
#include <charconv>
#include <cmath>

#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/port_names.h"
#include "compiler/emit/bit_writers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/memory_writers.h"
#include "compiler/emit/operand_class.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/symbols/variables.h"

namespace {

// The cast makes bytes from 128 up compare as large values; as a signed char they would be
// negative and count as blanks.
bool Is_Text_Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// A double truncated toward zero to 64 bits; values from 2^63 to 2^64 keep
// their low 64 bits, values beyond that read as 0.
int64_t Truncate_To_64(double value)
{
    constexpr double two63 = 9223372036854775808.0;
    // The range test has to come before the casts, since converting a NaN or an out-of-range
    // double to an integer is undefined in C++.
    if (std::isnan(value) || value >= 2.0 * two63 || value < -two63) return 0;
    // 2^63 does not fit int64_t, so the cast goes through uint64_t; 9223372036854775808 comes out
    // with just its top bit set.
    if (value >= two63) return static_cast<int64_t>(static_cast<uint64_t>(value));
    return static_cast<int64_t>(value);
}

// The destination's storage: a port's latch, every other operand itself.
std::string Store_Name(const TOperandInfo& info) { return info.Is_Port() ? Lat_Name_Of(info.Text) : info.Text; }

// Expects n already cut to 0 to 255. The values 0 and 255 are written as Clr and Setm, an even
// register takes the immediate directly, and other destinations receive it by way of W0.
void Byte_Rule(uint32_t n, const std::string& destination)
{
    const TOperandInfo info = Classify_Operand(destination);
    const std::string value = std::to_string(n);
    if (n == 0) {
        Emit_Clr(osByte, Store_Name(info));
    } else if (n == 255) {
        Emit_Setm(osByte, Store_Name(info));
    } else if (info.Is_Even_Register()) {
        // A byte move to Wn writes the low byte of the register, so an odd address, which means
        // the upper byte, must not come here.
        Emit_Instruction("Mov.b #" + value + "," + W_Name(info.Register()));
    } else {
        Emit_Instruction("Mov.b #" + value + ",W0");
        if (info.Is_Port()) {
            Emit_Instruction("Mov.b WREG," + Store_Name(info));
        } else {
            Move_Byte_To_Byte("WREG0", destination);
        }
    }
}

void Word_Rule(uint32_t n, const std::string& destination)
{
    const TOperandInfo info = Classify_Operand(destination);
    const std::string value = std::to_string(n);
    if (info.Is_Indirect()) {
        if (n == 0) {
            Emit_Instruction("Clr.w " + destination);
        } else if (n == 0xFFFF) {
            Emit_Instruction("Setm.w " + destination);
        } else {
            Emit_Instruction("Mov.w #" + value + ",W0");
            Emit_Instruction("Mov.w W0," + destination);
        }
    } else if (info.Address & 1u) {
        // A word access needs an even address, so the value is stored as two bytes: 0x1234 puts 52
        // at the name itself and 18 at its "H" part. This test stands before the register test so
        // that an odd register address is split as well.
        Byte_Rule(n & 0xFFu, destination);
        Byte_Rule(n >> 8, destination + "H");
    } else if (info.Is_Register()) {
        Emit_Instruction("Mov.w #" + value + "," + W_Name(info.Register()));
    } else if (!Is_Var_Name(destination)) {
        // A destination that is not indirect, odd, a register or a known variable gets no code.
        return;
    } else if (n == 0) {
        Emit_Clr(osWord, Store_Name(info));
    } else if (n == 0xFFFF) {
        Emit_Setm(osWord, Store_Name(info));
    } else {
        Emit_Instruction("Mov.w #" + value + ",W0");
        if (info.Is_Port()) {
            Emit_Instruction("Mov.w W0," + Store_Name(info));
        } else {
            Emit_Mov_To(osWord, "W0", destination);
        }
    }
}

// Which register destinations keep their further words in the registers
// after them: the integer loads take only even addresses 0 to 30, the
// float, double and high-first loads any address 0 to 30.
enum TRegisterParts : uint8_t { rpEvenRegisters, rpAnyRegister };
// The order changes the sequence of the stores, not the layout: outside indirect destinations,
// word k goes to part k either way.
enum TWordOrder : uint8_t { woLowFirst, woHighFirst };

// Stores words 0 to count-1 by the word rule into the parts of the destination.
void Store_Words(const std::array<uint32_t, 4>& words, int count, const std::string& destination,
                 TRegisterParts registers, TWordOrder order)
{
    // One H names the next byte, so successive words are two H apart.
    static const std::array<const char*, 4> suffix = {"", "HH", "HHHH", "HHHHHH"};
    const TOperandInfo info = Classify_Operand(destination);
    const bool inRegisters = registers == rpAnyRegister ? info.Is_Register() : info.Is_Even_Register();
    auto part = [&](int k) -> std::string {
        // A dword at a plain pointer: each word at its own address.
        if (info.Is_Indirect() && count == 2 && Is_Plain_Pointer(destination)) return Stepped_Pointer(destination, k);
        // Other indirect operands repeat the same text for each word, so where the words land
        // depends on how the operand itself moves its pointer.
        if (k == 0 || info.Is_Indirect()) return destination;
        // A dword for W4 puts word 0 in W4 and word 1 in W5.
        if (inRegisters) return Wreg_Name(info.Register() + static_cast<uint32_t>(k));
        return destination + suffix[k];
    };
    // Through an indirect operand the sequence can decide the layout, so high-first is ignored
    // there.
    const bool highFirst = order == woHighFirst && !info.Is_Indirect();
    for (int i = 0; i < count; ++i) {
        const int k = highFirst ? count - 1 - i : i;
        Word_Rule(words[k], part(k));
    }
}

std::array<uint32_t, 4> Words_Of(uint64_t value)
{
    // Negative values arrive in two's complement: -2 gives 0xFFFE and then 0xFFFF three times.
    return {static_cast<uint32_t>(value & 0xFFFF), static_cast<uint32_t>((value >> 16) & 0xFFFF),
            static_cast<uint32_t>((value >> 32) & 0xFFFF), static_cast<uint32_t>((value >> 48) & 0xFFFF)};
}

std::array<uint32_t, 4> Float_Words(const std::string& number)
{
    // The result is left in a shared global, so it must be read before another literal is
    // converted. The text 1.0 gives the words 0 and 0x3F80; the last two entries only fill the
    // array, as callers store two words.
    Convert_Float_Literal(number);
    return {static_cast<uint32_t>(FloatLiteralParts.LowWord) & 0xFFFF,
            static_cast<uint32_t>(FloatLiteralParts.HighWord) & 0xFFFF, 0, 0};
}

std::array<uint32_t, 4> Double_Words(const std::string& number)
{
    Convert_Double_Literal(number);
    std::array<uint32_t, 4> words{};
    for (int k = 0; k < 4; ++k) words[k] = static_cast<uint32_t>(DoubleLiteralParts.Word[k]) & 0xFFFF;
    return words;
}

void Bit_Rule(bool set, const std::string& destination, uint8_t bit)
{
    // A bit operation reads and rewrites the register. On a port it would read the pins, so the
    // latch is used to keep the other output bits as they were set.
    const std::string target = Store_Name(Classify_Operand(destination));
    if (set) {
        Emit_Bset(target, bit);
    } else {
        Emit_Bclr(target, bit);
    }
}

uint64_t Value_Of(const std::string& number, bool wholeText)
{
    // As an unsigned value a negative number can be cut by a plain mask: -1 & 0xFF is 255.
    return static_cast<uint64_t>(Constant_Text_Value(number, wholeText));
}

}  // namespace

int64_t Constant_Text_Value(const std::string& text, bool wholeText)
{
    // A float constant beyond the single's range has no whole number.
    if (Refuse_Float_Beyond_Single(text)) return 0;
    size_t at = 0;
    while (at < text.size() && Is_Text_Blank(text[at])) ++at;
    bool negative = false;
    // from_chars accepts no leading "+", so the sign is consumed here and applied at the end.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    // A number begins with a digit, or with a point and a digit.
    const bool digitFirst = at < text.size() && text[at] >= '0' && text[at] <= '9';
    const bool pointFirst = at + 1 < text.size() && text[at] == '.' && text[at + 1] >= '0' && text[at + 1] <= '9';
    // Besides empty text this turns away "inf", "nan" and a second sign, which from_chars would
    // accept.
    if (!digitFirst && !pointFirst) return 0;
    double value = 0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // A number outside the range of a double, such as 1e400, reads as 0.
    if (error != std::errc()) return 0;
    if (wholeText) {
        for (const char* p = end; p < last; ++p) {
            // "12ab" reads as 0 here, but as 12 when the leading number is enough.
            if (!Is_Text_Blank(*p)) return 0;
        }
    }
    // Truncation is toward zero: "-3.7" gives -3, which a byte load stores as 253.
    return Truncate_To_64(negative ? -value : value);
}

void Load_Byte_Constant_To_W0(const std::string& number)
{
    if (PassNumber != 4) return;
    Emit_Instruction("Mov.b #" + std::to_string(Value_Of(number, true) & 0xFF) + ",W0");
}

void Load_Byte_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Byte_Rule(static_cast<uint32_t>(Value_Of(number, true) & 0xFF), destination);
}

// A bit takes bit 0 of the constant, as it takes bit 0 of a variable, an
// element or a computed value (2 clears it, as Bv + Bw of 1 and 1 does).
void Load_Bit_Constant(const std::string& number, const std::string& destination, uint8_t bit)
{
    if (PassNumber != 4) return;
    if (!Is_Var_Name(destination)) return;
    Bit_Rule((Value_Of(number, true) & 1u) != 0, destination, bit);
}

void Load_Word_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    // Higher bits are dropped without notice: 70000 is stored as 70000 - 65536 = 4464.
    Word_Rule(static_cast<uint32_t>(Value_Of(number, true) & 0xFFFF), destination);
}

void Load_Dword_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Words_Of(Value_Of(number, true)), 2, destination, rpEvenRegisters, woLowFirst);
}

void Load_Qword_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Words_Of(Value_Of(number, true)), 4, destination, rpEvenRegisters, woLowFirst);
}

void Load_Float_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Float_Words(number), 2, destination, rpAnyRegister, woLowFirst);
}

void Load_Double_Constant(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Double_Words(number), 4, destination, rpAnyRegister, woLowFirst);
}

void Load_Float_Bits(uint32_t bits, const std::string& destination)
{
    if (PassNumber != 4) return;
    // The pattern of infinity, 0x7F800000, is stored as word 0 = 0 and word 1 = 32640.
    Store_Words(Words_Of(bits), 2, destination, rpAnyRegister, woLowFirst);
}

void Load_Double_Bits(uint64_t bits, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Words_Of(bits), 4, destination, rpAnyRegister, woLowFirst);
}

void Load_Byte_Value_To_W0(const std::string& number) { Load_Byte_Value(number, "WREG0"); }

void Load_Byte_Value(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Byte_Rule(static_cast<uint32_t>(Value_Of(number, false) & 0xFF), destination);
}

void Load_Bit_Value(const std::string& number, const std::string& destination, uint8_t bit)
{
    if (PassNumber != 4) return;
    Bit_Rule((Value_Of(number, false) & 1u) != 0, destination, bit);
}

void Load_Word_Value(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Word_Rule(static_cast<uint32_t>(Value_Of(number, false) & 0xFFFF), destination);
}

void Load_Dword_Value_High_First(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    // For W4 and the value 65538, W5 receives 1 first and W4 then receives 2.
    Store_Words(Words_Of(Value_Of(number, false)), 2, destination, rpAnyRegister, woHighFirst);
}

void Load_Float_Constant_High_First(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Float_Words(number), 2, destination, rpAnyRegister, woHighFirst);
}

void Load_Double_Constant_High_First(const std::string& number, const std::string& destination)
{
    if (PassNumber != 4) return;
    Store_Words(Double_Words(number), 4, destination, rpAnyRegister, woHighFirst);
}
