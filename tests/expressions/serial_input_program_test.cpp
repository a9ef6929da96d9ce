// The receiving commands: the lines their items write, and runs in the
// simulator that feed bytes through the program's own reserved input
// routine and through the UART model, compared with the host's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class SerialInput : public BasicRun {
protected:
    TLineList Lines(const std::vector<std::string>& lines)
    {
        TLineList out;
        for (const std::string& l : Compile_Basic(lines)) {
            const size_t first = l.find_first_not_of(' ');
            out.push_back(TBasicResult::Lower(first == std::string::npos ? l : l.substr(first)));
        }
        return out;
    }
};

// The program's reserved input: InReserve1 takes the bytes of InBuf in turn;
// its timeout form gives up (carry clear) when InLen bytes are used. It
// spoils W4 and W5, as a routine of the program may.
const std::vector<std::string> ReserveRoutine = {
    "Dim InBuf[120] As Byte", "Dim InN As Word", "Dim InLen As Word", "InN = 0", "Goto Begin", "Asm",
    "__reserved__in1__to:", "    push w1", "    mov InN, w1", "    mov InLen, w0", "    cp w1, w0", "    pop w1",
    "    bra ltu, __reserved__in1", "    bclr sr, #0", "    return",
    "__reserved__in1:", "    push w1", "    push w2", "    mov #InBuf, w2", "    mov InN, w1",
    "    add w1, w2, w2", "    mov.b [w2], w0", "    inc InN", "    pop w2", "    pop w1",
    "    mov #0xDEAD, w4", "    mov #0xBEEF, w5", "    bset sr, #0", "    return", "EndAsm", "Begin:",
};

// The bytes into InBuf and the length into InLen before the run.
std::function<void(sim24::Machine&)> Feed_Reserve(const std::string& bytes)
{
    return [bytes](sim24::Machine& m) {
        const auto base = static_cast<uint16_t>(m.symbol("inbuf"));
        for (size_t i = 0; i < bytes.size(); ++i) m.write8(static_cast<uint16_t>(base + i), static_cast<uint8_t>(bytes[i]));
        m.write8(static_cast<uint16_t>(m.symbol("inlen")), static_cast<uint8_t>(bytes.size()));
    };
}

std::string Bytes_Of_Float(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    std::string s;
    for (int k = 0; k < 4; ++k) s += static_cast<char>((bits >> (8 * k)) & 0xFF);
    return s;
}

uint32_t Bits_Of_Float(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

std::string Text_At(const TBasicResult& r, const std::string& name)
{
    std::string text;
    const auto base = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)));
    for (uint16_t i = 0; i < 40; ++i) {
        const uint8_t c = r.Machine->read8(static_cast<uint16_t>(base + i));
        if (c == 0) break;
        text += static_cast<char>(c);
    }
    return text;
}

// The bytes of a variable from an offset on, low byte first.
uint32_t Read_At(const TBasicResult& r, const std::string& name, int offset, int bytes)
{
    const auto base = static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + offset);
    uint32_t value = 0;
    for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | r.Machine->read8(static_cast<uint16_t>(base + k));
    return value;
}

const std::vector<std::string> EveryKindDeclarations = {
    "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim Bt As Bit", "Dim A[6] As Byte",
    "Dim WA[3] As Word", "Dim DA[3] As Dword", "Dim FA[2] As Float", "Dim S As String * 5", "Dim S2 As String * 3",
    "Dim H As Word", "Dim DW As Dword", "Dim BW As Word", "Dim SD As Word", "Dim HB As Byte", "Dim I As Byte",
};

// One list with every item kind; the bytes that feed it; the values they give.
const char* const EveryKindItems =
    " B, W, D, F, Bt, A[I], WA[2], DA[1], FA[1], S, Str A\\3, Skip 2, Wait(\"OK\", 33), Hex4 H, Dec DW, Bin BW,"
    " Dec SD, Hex2 HB, S2";

std::string Every_Kind_Bytes()
{
    return std::string("\x12\x34\x56\x01\x02\x03\x04", 7) + Bytes_Of_Float(1.5f) + "\x03\x77\x9A\xBC\x11\x22\x33\x44" +
           Bytes_Of_Float(-2.25f) + "Hi\r" + "\x05\x06\x07" + "xy" + "OxOOOK!" + "1AF," + "123456\r" + "1011 " +
           "-42\r" + "3C7" + "abcdef";
}

void Expect_Every_Kind(const TBasicResult& r)
{
    EXPECT_EQ(r.Byte("B"), 0x12);
    EXPECT_EQ(r.Word("W"), 0x5634);
    EXPECT_EQ(r.Dword("D"), 0x04030201u);
    EXPECT_EQ(r.Dword("F"), Bits_Of_Float(1.5f));
    EXPECT_TRUE(r.Bit("BT"));
    const auto a = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("A")));
    EXPECT_EQ(r.Machine->read8(a + 0), 5);
    EXPECT_EQ(r.Machine->read8(a + 1), 6);
    EXPECT_EQ(r.Machine->read8(a + 2), 7);
    EXPECT_EQ(r.Machine->read8(a + 4), 0x77);   // A[I] with I = 4
    EXPECT_EQ(Read_At(r, "WA", 4, 2), 0xBC9Au);
    EXPECT_EQ(Read_At(r, "DA", 4, 4), 0x44332211u);
    EXPECT_EQ(Read_At(r, "FA", 4, 4), Bits_Of_Float(-2.25f));
    EXPECT_EQ(Text_At(r, "S"), "Hi");
    EXPECT_EQ(r.Word("H"), 0x1AF);
    EXPECT_EQ(r.Dword("DW"), 123456u);
    EXPECT_EQ(r.Word("BW"), 11);
    EXPECT_EQ(r.Word("SD"), static_cast<uint16_t>(-42));
    EXPECT_EQ(r.Byte("HB"), 0x3C);
    EXPECT_EQ(Text_At(r, "S2"), "7ab");   // after Hex2 took "3C"; the string's length bounds it
}

TEST_F(SerialInput, EveryItemKindThroughTheReserveRoutine)
{
    std::vector<std::string> program = ReserveRoutine;
    program.insert(program.end(), EveryKindDeclarations.begin(), EveryKindDeclarations.end());
    program.push_back("I = 4");
    program.push_back(std::string("InReserve1") + EveryKindItems);
    Prepare = Feed_Reserve(Every_Kind_Bytes());
    const TBasicResult r = Run_Basic(program, 5'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    Expect_Every_Kind(r);
}

} // namespace
namespace {
TEST_F(SerialInput, DebugItems)
{
    const char* items = std::getenv("ITEMS");
    const char* bytes = std::getenv("BYTES");
    if (items == nullptr) GTEST_SKIP();
    std::vector<std::string> program = ReserveRoutine;
    program.insert(program.end(), EveryKindDeclarations.begin(), EveryKindDeclarations.end());
    program.push_back("I = 4");
    program.push_back(std::string("InReserve1 ") + items);
    Prepare = Feed_Reserve(bytes);
    const TBasicResult r = Run_Basic(program, 500'000);
    std::cout << r.Failure << "\n" << "B=" << int(r.Byte("B")) << " W=" << r.Word("W") << " H=" << r.Word("H") << " DW=" << r.Dword("DW") << " S=" << Text_At(r, "S") << "\n";
}
}
