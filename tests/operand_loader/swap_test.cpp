// The Swap family: the lines of the near exchanges, and in the simulator the
// values that every member leaves in near, far and signed operands.
#include "compiler/emit/swap.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Exchanges are checked as exact lines for near operands and by their results in the simulator for
// the wider mix. Each simulator row lists variables with their values before and after; Run_Cases
// writes the first set, runs the lines, and compares the second set and the stack pointer. Between
// operands of different size the narrow one receives the low part, and the wide one is filled
// completely by zero or sign extension. A bit counts as the number 0 or 1.
class Swap : public LoaderTest {};

TEST_F(Swap, NearExchangesThroughW1TheXorsAndTheStack)
{
    // Byte moves to and from memory go through WREG, which is W0, so the first byte is parked in
    // W1 while the second passes through.
    EXPECT_EQ(Lines_Of([] { Swap_Family("BA", "BB"); }),
              Asm({"mov.b ba,wreg", "mov.b w0,w1", "mov.b bb,wreg", "mov.b wreg,ba", "mov.b w1,w0",
                   "mov.b wreg,bb"}));
    EXPECT_EQ(Lines_Of([] { Swap_Family("BB", "BA"); }),
              Asm({"mov.b bb,wreg", "mov.b w0,w1", "mov.b ba,wreg", "mov.b wreg,bb", "mov.b w1,w0",
                   "mov.b wreg,ba"}));
    // W0 first becomes 0 or 1 from the bit, then three xors exchange it with the byte without
    // another register. With BA = 0x80 and the bit set, BA becomes 0x81, W0 becomes 0x80, and BA
    // ends as 0x01. The flag is then set, and cleared again unless bit 0 of W0 is 1; here that bit
    // is 0, so it ends clear.
    EXPECT_EQ(Lines_Of([] { Swap_Byte_Bit("BA", "FLAGS", 3); }),
              Asm({"clr.b wreg0", "btsc.b flags,#3", "mov.b #1,w0", "xor.b ba", "xor.b ba,wreg", "xor.b ba",
                   "bset.b flags,#3", "btss.w w0,#0", "bclr.b flags,#3"}))
        << "a byte, the bit through the Xors of W0";
    // The stack holds the old first word, which leaves W0 free to carry the second; the pop then
    // balances the push.
    EXPECT_EQ(Lines_Of([] { Swap_Word_Word("WA", "WB"); }), Asm({"push wa", "mov.w wb,w0", "mov.w w0,wa", "pop wb"}));
    // The forwarding members write what their targets write.
    EXPECT_EQ(Lines_Of([] { Swap_Word_Byte("WA", "BA"); }), Lines_Of([] { Swap_Byte_Word("BA", "WA"); }));
    EXPECT_EQ(Lines_Of([] { Swap_Dword_Word("DA", "WA"); }), Lines_Of([] { Swap_Word_Dword("WA", "DA"); }));
    EXPECT_EQ(Lines_Of([] { Swap_Dword_Bit("DA", "FLAGS", 2); }), Lines_Of([] { Swap_Bit_Dword("FLAGS", 2, "DA"); }));
    // Floats and doubles are exchanged as raw bits, so they share the code of the integers of
    // their size.
    EXPECT_EQ(Lines_Of([] { Swap_Float_Float("FA", "FB"); }), Lines_Of([] { Swap_Dword_Dword("FA", "FB"); }));
    EXPECT_EQ(Lines_Of([] { Swap_Double_Double("XA", "XB"); }), Lines_Of([] { Swap_Qword_Qword("XA", "XB"); }));
    // The pass stays changed for the rest of the test, so this check comes last.
    PassNumber = 3;
    EXPECT_TRUE(Lines_Of([] { Swap_Qword_Qword("XA", "FXB"); }).empty());
}

// A variable and its value before and after.
struct TValue {
    std::string Name;
    // The size of the variable in bytes, from 1 to 8. It must match the declared size, as
    // Set_Value and Get_Value touch exactly that many bytes.
    int Bytes;
    uint64_t Before;
    uint64_t After;
};

struct TSwapCase {
    std::string Name;
    std::function<void()> Call;
    std::vector<TValue> Values;
};

void Set_Value(sim24::Machine& m, const TValue& v)
{
    const auto address = static_cast<uint16_t>(m.symbol(Lower_Asm_Text(v.Name)));
    // The low byte goes to the lowest address. Writing single bytes also works for a byte variable
    // at an odd address.
    for (int k = 0; k < v.Bytes; ++k) m.write8(static_cast<uint16_t>(address + k), static_cast<uint8_t>(v.Before >> (8 * k)));
}

uint64_t Get_Value(const sim24::Machine& m, const TValue& v)
{
    const auto address = static_cast<uint16_t>(m.symbol(Lower_Asm_Text(v.Name)));
    uint64_t value = 0;
    // The byte is widened to 64 bits before the shift, which reaches 56 for the last byte of a
    // double and would overflow an int.
    for (int k = 0; k < v.Bytes; ++k) value |= uint64_t{m.read8(static_cast<uint16_t>(address + k))} << (8 * k);
    return value;
}

void Run_Cases(const std::vector<TSwapCase>& cases)
{
    for (const TSwapCase& c : cases) {
        const std::vector<std::string> lines = Lines_Of(c.Call);
        sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& sim) {
            // W1 and W2 start with junk in both halves. A byte move into a working register keeps
            // its upper half, so code that later uses the whole word without clearing it would
            // leave 0x77 or 0x66 in a result.
            sim.set_w(1, 0x7777);
            sim.set_w(2, 0x6666);
            for (const TValue& v : c.Values) Set_Value(sim, v);
        });
        for (const TValue& v : c.Values)
            EXPECT_EQ(Get_Value(m, v), v.After) << c.Name << ": " << v.Name << "\n" << Join(lines);
        // Some exchanges park a value on the stack, so an unmatched push or pop shows here even
        // when the values are right.
        EXPECT_EQ(m.w(15), 0x0800) << c.Name;
    }
}

TEST_F(Swap, BytesAndBits)
{
    // Only bit 0 of a byte goes to the bit: 0x80 clears it although the byte is not zero. The byte
    // in turn becomes 0 or 1. The row with both bits in FLAGS needs both read before either is
    // written: 0x01 must become 0x80, and with the first write done too early one value would be
    // lost. The far rows repeat the exchange with the far operand on either side.
    Run_Cases({
        {"bytes", [] { Swap_Family("BA", "BB"); }, {{"BA", 1, 0x12, 0xF4}, {"BB", 1, 0xF4, 0x12}}},
        {"far first byte", [] { Swap_Family("FBA", "BB"); }, {{"FBA", 1, 0x12, 0xF4}, {"BB", 1, 0xF4, 0x12}}},
        {"far second byte", [] { Swap_Family("BA", "FBB"); }, {{"BA", 1, 0x12, 0xF4}, {"FBB", 1, 0xF4, 0x12}}},
        {"far bytes", [] { Swap_Family("FBB", "FBA"); }, {{"FBA", 1, 0x12, 0xF4}, {"FBB", 1, 0xF4, 0x12}}},
        {"byte and bit set", [] { Swap_Byte_Bit("BA", "FLAGS", 6); }, {{"BA", 1, 0x80, 0x01}, {"FLAGS", 1, 0x41, 0x01}}},
        {"byte and bit clear", [] { Swap_Byte_Bit("BA", "FLAGS", 6); }, {{"BA", 1, 0x7F, 0x00}, {"FLAGS", 1, 0x01, 0x41}}},
        {"bit and far byte", [] { Swap_Bit_Byte("FLAGS", 1, "FBA"); }, {{"FBA", 1, 0x33, 0x01}, {"FLAGS", 1, 0x02, 0x02}}},
        {"bit of a far byte", [] { Swap_Byte_Bit("BA", "FBB", 7); }, {{"BA", 1, 0x01, 0x00}, {"FBB", 1, 0x00, 0x80}}},
        {"bits", [] { Swap_Bit_Bit("FLAGS", 0, "BA", 7); }, {{"FLAGS", 1, 0x01, 0x00}, {"BA", 1, 0x00, 0x80}}},
        {"bits of one byte", [] { Swap_Bit_Bit("FLAGS", 0, "FLAGS", 7); }, {{"FLAGS", 1, 0x01, 0x80}}},
        {"bit of a far byte into a bit", [] { Swap_Bit_Bit("FBB", 2, "FLAGS", 3); },
         {{"FBB", 1, 0x04, 0x00}, {"FLAGS", 1, 0x00, 0x08}}},
        {"bit and a far bit", [] { Swap_Bit_Bit("FLAGS", 3, "FBB", 2); },
         {{"FBB", 1, 0x00, 0x04}, {"FLAGS", 1, 0x08, 0x00}}},
    });
}

TEST_F(Swap, ABitAndAWiderOperandTradeBitAndLowByte)
{
    // The wide operand gives its bit 0 and is then overwritten in full. 0xABCE has bit 0 clear, so
    // the flag becomes 0 and the word 0x0001, with 0xAB gone from the high byte. In the last row
    // both sides hold a 1 in bit 0, so FLAGS stays 0x20 while the dword still shrinks from
    // 0xFFFFFF03 to 1.
    Run_Cases({
        {"bit and word", [] { Swap_Bit_Word("FLAGS", 4, "WA"); }, {{"FLAGS", 1, 0x10, 0x00}, {"WA", 2, 0xABCE, 0x0001}}},
        {"word and bit", [] { Swap_Word_Bit("WA", "FLAGS", 4); }, {{"FLAGS", 1, 0x00, 0x10}, {"WA", 2, 0x1201, 0x0000}}},
        {"bit and dword", [] { Swap_Bit_Dword("FLAGS", 0, "DA"); },
         {{"FLAGS", 1, 0x00, 0x01}, {"DA", 4, 0x12345679, 0x00000000}}},
        {"bit and far word", [] { Swap_Bit_Word("FLAGS", 4, "FWA"); },
         {{"FLAGS", 1, 0x10, 0x00}, {"FWA", 2, 0xABCE, 0x0001}}},
        {"bit and far word, bit 0 set", [] { Swap_Bit_Word("FLAGS", 4, "FWA"); },
         {{"FLAGS", 1, 0x00, 0x10}, {"FWA", 2, 0xAB01, 0x0000}}},
        {"far dword and bit", [] { Swap_Dword_Bit("FDA", "FLAGS", 5); },
         {{"FLAGS", 1, 0x20, 0x20}, {"FDA", 4, 0xFFFFFF03, 0x00000001}}},
    });
}

TEST_F(Swap, ByteAndWiderOperands)
{
    // BA = 0x81 and WA = 0x1234 give BA = 0x34 and WA = 0x0081: the 0x12 is dropped and the byte
    // is extended with zeros despite its top bit. The signed SBA extends its sign, so 0x80 becomes
    // 0xFF80 in a word and 0xFFFFFF80 in a dword.
    Run_Cases({
        {"byte and word", [] { Swap_Byte_Word("BA", "WA"); }, {{"BA", 1, 0x81, 0x34}, {"WA", 2, 0x1234, 0x0081}}},
        {"word and byte", [] { Swap_Word_Byte("WA", "BA"); }, {{"BA", 1, 0x81, 0x34}, {"WA", 2, 0x1234, 0x0081}}},
        {"byte and far word", [] { Swap_Byte_Word("BA", "FWA"); }, {{"BA", 1, 0x81, 0x34}, {"FWA", 2, 0x1234, 0x0081}}},
        {"far byte and word", [] { Swap_Byte_Word("FBA", "WB"); }, {{"FBA", 1, 0x81, 0x34}, {"WB", 2, 0x1234, 0x0081}}},
        {"byte and dword", [] { Swap_Byte_Dword("BB", "DB"); },
         {{"BB", 1, 0x7E, 0x78}, {"DB", 4, 0x12345678, 0x0000007E}}},
        {"byte and far dword", [] { Swap_Dword_Byte("FDA", "BB"); },
         {{"BB", 1, 0x7E, 0x78}, {"FDA", 4, 0x12345678, 0x0000007E}}},
        {"signed byte and dword", [] { Swap_Byte_Dword("SBA", "DA"); },
         {{"SBA", 1, 0x80, 0x78}, {"DA", 4, 0x12345678, 0xFFFFFF80}}},
        {"signed byte and word", [] { Swap_Byte_Word("SBA", "WB"); },
         {{"SBA", 1, 0x80, 0x34}, {"WB", 2, 0x1234, 0xFF80}}},
    });
}

TEST_F(Swap, WordsThroughTheStack)
{
    // A word and a dword trade low words: the dword's high word 0xABCD is lost and replaced by
    // zero. The row with a float and a dword shows that nothing is converted, as 7 arrives in FA
    // as the raw bits 7. The bytes of the doubles all differ, so a misplaced word can't go
    // unnoticed.
    Run_Cases({
        {"words", [] { Swap_Word_Word("WA", "WB"); }, {{"WA", 2, 0x1234, 0xBEEF}, {"WB", 2, 0xBEEF, 0x1234}}},
        {"far words", [] { Swap_Word_Word("FWA", "FWB"); }, {{"FWA", 2, 0x1234, 0xBEEF}, {"FWB", 2, 0xBEEF, 0x1234}}},
        {"word and dword", [] { Swap_Word_Dword("WA", "DA"); },
         {{"WA", 2, 0x1234, 0x5678}, {"DA", 4, 0xABCD5678, 0x00001234}}},
        {"dword and word", [] { Swap_Dword_Word("FDA", "WB"); },
         {{"WB", 2, 0x1234, 0x5678}, {"FDA", 4, 0xABCD5678, 0x00001234}}},
        {"dwords", [] { Swap_Dword_Dword("DA", "FDB"); },
         {{"DA", 4, 0x11223344, 0xAABBCCDD}, {"FDB", 4, 0xAABBCCDD, 0x11223344}}},
        {"floats", [] { Swap_Float_Float("FA", "FB"); },
         {{"FA", 4, 0x3FC00000, 0xC0200000}, {"FB", 4, 0xC0200000, 0x3FC00000}}},
        {"a float and a dword", [] { Swap_Float_Float("FA", "DB"); },
         {{"FA", 4, 0x3FC00000, 7}, {"DB", 4, 7, 0x3FC00000}}},
        {"doubles", [] { Swap_Double_Double("XA", "FXB"); },
         {{"XA", 8, 0x0102030405060708, 0x1112131415161718}, {"FXB", 8, 0x1112131415161718, 0x0102030405060708}}},
    });
}

}  // namespace
