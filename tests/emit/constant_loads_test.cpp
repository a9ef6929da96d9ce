// Constant loads: readings of the constant text, the byte, bit and word
// rules, multi-word orders, ports, and the stored values in the simulator.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/text/literals.h"
#include "compiler/emit/constant_loads.h"
#include "tests/emit/emit_fixture.h"

using namespace emittest;

namespace {

// Checks loads of constants given as text, first as exact assembler lines and then by the bytes
// they leave behind. One test fixes how text becomes an integer, and a table pairs load calls with
// the lines expected in pass 4, which the fixture also assembles. Another runs the loads in passes
// 1 to 3, where no line may appear. The last runs the written lines in the simulator and compares
// memory with values the host computes from the same text, so it holds whichever instructions the
// loads pick.
class ConstantLoads : public EmitTest {};

TEST_F(ConstantLoads, ReadingsOfTheText)
{
    struct TReading {
        const char* Text;
        // Whole is the result with the flag true, where text that is not a number from end to end
        // gives 0. Leading is the result with false, which keeps the number at the start: "12abc"
        // gives 0 and 12, "1e" gives 0 and 1.
        int64_t Whole, Leading;
    };
    // Both readings drop the fraction toward zero and pass through a double, so 9007199254740993,
    // which is 2^53 + 1, comes back one lower. Infinity, NaN and values beyond the range give 0,
    // not a clamped limit.
    const std::vector<TReading> readings = {
        {"100000", 100000, 100000}, {" 12 ", 12, 12},       {"12abc", 0, 12},     {"-1", -1, -1},
        {"3.9", 3, 3},              {"-3.9", -3, -3},       {"1e3", 1000, 1000},  {"2.5E1", 25, 25},
        {".5", 0, 0},               {"+7", 7, 7},           {"abc", 0, 0},        {"", 0, 0},
        {"1e", 0, 1},               {"inf", 0, 0},          {"nan", 0, 0},        {"-", 0, 0},
        {"9007199254740993", 9007199254740992, 9007199254740992},
        {"18446744073709551615", 0, 0},   // 2^64 after the double: beyond the range
        {"1e300", 0, 0},
    };
    for (const TReading& r : readings) {
        EXPECT_EQ(Constant_Text_Value(r.Text, true), r.Whole) << r.Text;
        EXPECT_EQ(Constant_Text_Value(r.Text, false), r.Leading) << r.Text;
    }
}

// Zero and all ones get the short clr and setm forms, except that a word bound for a register is
// moved as a literal even for 0 and 65535. Other values bound for memory pass through W0, so a far
// address then needs W1 as its pointer.
TEST_F(ConstantLoads, Lines)
{
    // Wide constants are split into words: 100000 is 1 * 65536 + 34464, and 1.5 as a float is
    // 0x3FC00000, hence 16320 (0x3FC0) in the upper word. The high-first forms reverse the stores
    // for names and registers, but a post-increment pointer walks upward, so there the low word
    // still goes first.
    Expect_Cases({
        {"byte into register", [] { Load_Byte_Constant("200", "WREG3"); }, Asm({"mov.b #200,w3"})},
        {"byte into port", [] { Load_Byte_Constant("7", "PORTB"); }, Asm({"mov.b #7,w0", "mov.b wreg,latb"})},
        {"byte 0 into register", [] { Load_Byte_Constant("0", "W3"); }, Asm({"clr.b w3"})},
        {"byte 255 into register", [] { Load_Byte_Constant("255", "WREG3"); }, Asm({"setm.b wreg3"})},
        {"byte -1", [] { Load_Byte_Constant("-1", "NB"); }, Asm({"setm.b nb"})},
        {"byte 0 into port high", [] { Load_Byte_Constant("0", "PORTBH"); }, Asm({"clr.b latbh"})},
        {"byte into tris", [] { Load_Byte_Constant("0", "TRISB"); }, Asm({"clr.b trisb"})},
        {"byte into near", [] { Load_Byte_Constant("7", "NB"); }, Asm({"mov.b #7,w0", "mov.b wreg,nb"})},
        {"byte into far", [] { Load_Byte_Constant("7", "FB"); }, Asm({"mov.b #7,w0", "mov.w #fb,w1", "mov.b w0,[w1]"})},
        {"byte 0 into far", [] { Load_Byte_Constant("0", "FB"); }, Asm({"mov.w #fb,w0", "clr.b [w0]"})},
        {"byte into indirect", [] { Load_Byte_Constant("7", "[W2++]"); }, Asm({"mov.b #7,w0", "mov.b w0,[w2++]"})},
        {"byte to w0 always moves", [] { Load_Byte_Constant_To_W0("0"); }, Asm({"mov.b #0,w0"})},
        {"byte value to w0", [] { Load_Byte_Value_To_W0("0"); }, Asm({"clr.b wreg0"})},
        {"byte value 255 to w0", [] { Load_Byte_Value_To_W0("255x"); }, Asm({"setm.b wreg0"})},
        {"byte value to w0", [] { Load_Byte_Value_To_W0("300"); }, Asm({"mov.b #44,w0"})},
        {"word -1 indirect", [] { Load_Word_Constant("-1", "[W12++]"); }, Asm({"setm.w [w12++]"})},
        {"word 0 indirect", [] { Load_Word_Constant("0", "[W12]"); }, Asm({"clr.w [w12]"})},
        {"word indirect", [] { Load_Word_Constant("9", "[W12]"); }, Asm({"mov.w #9,w0", "mov.w w0,[w12]"})},
        {"word into register", [] { Load_Word_Constant("4660", "WREG2"); }, Asm({"mov.w #4660,w2"})},
        {"word 0 into register", [] { Load_Word_Constant("0", "W3"); }, Asm({"mov.w #0,w3"})},
        {"word 65535 into register", [] { Load_Word_Constant("65535", "W3"); }, Asm({"mov.w #65535,w3"})},
        {"word at odd address", [] { Load_Word_Constant("4660", "OW"); },
         Asm({"mov.b #52,w0", "mov.b wreg,ow", "mov.b #18,w0", "mov.b wreg,owh"})},
        {"word at odd address, byte forms", [] { Load_Word_Constant("255", "OW"); }, Asm({"setm.b ow", "clr.b owh"})},
        {"word 65536", [] { Load_Word_Constant("65536", "NW"); }, Asm({"clr.w nw"})},
        {"word -1", [] { Load_Word_Constant("-1", "NW"); }, Asm({"setm.w nw"})},
        {"word 3.9", [] { Load_Word_Constant("3.9", "W4"); }, Asm({"mov.w #3,w4"})},
        {"word -3.9", [] { Load_Word_Constant("-3.9", "W4"); }, Asm({"mov.w #65533,w4"})},
        {"word 12abc", [] { Load_Word_Constant("12abc", "W4"); }, Asm({"mov.w #0,w4"})},
        {"word value 12abc", [] { Load_Word_Value("12abc", "W4"); }, Asm({"mov.w #12,w4"})},
        {"word into near", [] { Load_Word_Constant("4660", "NW"); }, Asm({"mov.w #4660,w0", "mov.w w0,nw"})},
        {"word into far", [] { Load_Word_Constant("4660", "FW"); },
         Asm({"mov.w #4660,w0", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"word into port", [] { Load_Word_Constant("4660", "PORTB"); }, Asm({"mov.w #4660,w0", "mov.w w0,latb"})},
        {"word 0 into port", [] { Load_Word_Constant("0", "PORTB"); }, Asm({"clr.w latb"})},
        {"dword into register", [] { Load_Dword_Constant("100000", "WREG2"); }, Asm({"mov.w #34464,w2", "mov.w #1,w3"})},
        {"dword into variable", [] { Load_Dword_Constant("100000", "ND"); },
         Asm({"mov.w #34464,w0", "mov.w w0,nd", "mov.w #1,w0", "mov.w w0,ndhh"})},
        {"dword post-increment", [] { Load_Dword_Constant("65536", "[W1++]"); },
         Asm({"clr.w [w1++]", "mov.w #1,w0", "mov.w w0,[w1++]"})},
        // A plain pointer: each word at its own address (the pointer comes back).
        {"dword plain indirect", [] { Load_Dword_Constant("-1", "[W1]"); }, Asm({"setm.w [w1++]", "setm.w [w1--]"})},
        {"dword high first", [] { Load_Dword_Value_High_First("100000", "ND"); },
         Asm({"mov.w #1,w0", "mov.w w0,ndhh", "mov.w #34464,w0", "mov.w w0,nd"})},
        {"dword high first register", [] { Load_Dword_Value_High_First("100000", "W2"); },
         Asm({"mov.w #1,w3", "mov.w #34464,w2"})},
        {"dword high first indirect", [] { Load_Dword_Value_High_First("100000", "[W1++]"); },
         Asm({"mov.w #34464,w0", "mov.w w0,[w1++]", "mov.w #1,w0", "mov.w w0,[w1++]"})},
        {"qword past 2^53", [] { Load_Qword_Constant("9007199254740993", "NQ"); },
         Asm({"clr.w nq", "clr.w nqhh", "clr.w nqhhhh", "mov.w #32,w0", "mov.w w0,nqhhhhhh"})},
        {"qword into registers", [] { Load_Qword_Constant("-2", "WREG4"); },
         Asm({"mov.w #65534,w4", "mov.w #65535,w5", "mov.w #65535,w6", "mov.w #65535,w7"})},
        {"float into register", [] { Load_Float_Constant("1.5", "WREG0"); }, Asm({"mov.w #0,w0", "mov.w #16320,w1"})},
        {"float into variable", [] { Load_Float_Constant("1.5", "ND"); },
         Asm({"clr.w nd", "mov.w #16320,w0", "mov.w w0,ndhh"})},
        {"float high first", [] { Load_Float_Constant_High_First("-2", "W2"); }, Asm({"mov.w #49152,w3", "mov.w #0,w2"})},
        {"double into variable", [] { Load_Double_Constant("1.5", "NQ"); },
         Asm({"clr.w nq", "clr.w nqhh", "clr.w nqhhhh", "mov.w #16376,w0", "mov.w w0,nqhhhhhh"})},
        {"double high first", [] { Load_Double_Constant_High_First("1.5", "WREG4"); },
         Asm({"mov.w #16376,w7", "mov.w #0,w6", "mov.w #0,w5", "mov.w #0,w4"})},
        {"double high first indirect", [] { Load_Double_Constant_High_First("1.5", "[W3++]"); },
         Asm({"clr.w [w3++]", "clr.w [w3++]", "clr.w [w3++]", "mov.w #16376,w0", "mov.w w0,[w3++]"})},
        {"bit constant set by bit 0", [] { Load_Bit_Constant("257", "NB", 3); }, Asm({"bset.b nb,#3"})},
        {"bit constant of an even number", [] { Load_Bit_Constant("256", "NB", 3); }, Asm({"bclr.b nb,#3"})},
        {"bit constant clear", [] { Load_Bit_Constant("0", "NB", 3); }, Asm({"bclr.b nb,#3"})},
        {"bit constant of port", [] { Load_Bit_Constant("1", "PORTB", 12); }, Asm({"bset.w latb,#12"})},
        {"bit constant of no name", [] { Load_Bit_Constant("1", "NOSUCH", 1); }, {}},
        {"bit value uses bit 0", [] { Load_Bit_Value("2.5", "NB", 3); }, Asm({"bclr.b nb,#3"})},
        {"bit value of any name", [] { Load_Bit_Value("1x", "NOSUCH", 1); }, Asm({"bset.b nosuch,#1"})},
    });
}

TEST_F(ConstantLoads, NothingBeforePassFourAndNoConversion)
{
    // Marker values: if they survive the three passes, the literals were not even converted, which
    // the absence of lines alone would not show.
    FloatLiteralParts.HighWord = 1234;
    DoubleLiteralParts.Word[3] = 4321;
    // The helper leaves PassNumber at 4 when it is done. It looks only for missing output and does
    // not read the line lists, so they stay empty.
    Expect_Silent_Before_Pass_4({
        {"byte", [] { Load_Byte_Constant("7", "NB"); }, {}},
        {"byte w0", [] { Load_Byte_Constant_To_W0("7"); }, {}},
        {"byte value w0", [] { Load_Byte_Value_To_W0("7"); }, {}},
        {"bit", [] { Load_Bit_Constant("1", "NB", 1); }, {}},
        {"bit value", [] { Load_Bit_Value("1", "NB", 1); }, {}},
        {"word", [] { Load_Word_Constant("7", "NW"); }, {}},
        {"word value", [] { Load_Word_Value("7", "NW"); }, {}},
        {"dword", [] { Load_Dword_Constant("7", "ND"); }, {}},
        {"dword high", [] { Load_Dword_Value_High_First("7", "ND"); }, {}},
        {"qword", [] { Load_Qword_Constant("7", "NQ"); }, {}},
        {"float", [] { Load_Float_Constant("2.5", "ND"); }, {}},
        {"float high", [] { Load_Float_Constant_High_First("2.5", "ND"); }, {}},
        {"double", [] { Load_Double_Constant("2.5", "NQ"); }, {}},
        {"double high", [] { Load_Double_Constant_High_First("2.5", "NQ"); }, {}},
    });
    EXPECT_EQ(FloatLiteralParts.HighWord, 1234);
    EXPECT_EQ(DoubleLiteralParts.Word[3], 4321);
}

// The loads into near, far, odd, register and indirect destinations store
// the host's values.
TEST_F(ConstantLoads, StoredValuesInTheSimulator)
{
    // The texts sit where a load changes form or drops bits: all ones in a byte or a word, the
    // values one above, and 0.1, which is 0 as an integer but has bits in every word as a float or
    // double. Each is a complete number within int64_t, so both readings agree and the host's cast
    // is defined.
    const std::vector<std::string> texts = {"0",      "1",     "255", "256",        "65535",     "65536",
                                            "-1",     "-3.9",  "100000", "123456789", "4294967295", "-2147483648",
                                            "1.5e9",  "0.1",   "-0.75"};
    struct TPlace {
        std::string Destination;
        uint16_t Address;   // where the value lands (W2 points there for indirect forms)
    };
    // The same places serve loads of two to eight bytes, so each needs room for eight. WREG4 is at
    // address 8 because the working registers are mapped from address 0, two bytes each.
    const std::vector<TPlace> places = {
        {"NQ", 0x858}, {"FQ", 0x2108}, {"WREG4", 8}, {"[W2++]", 0x870},
    };
    for (const std::string& text : texts) {
        const double value = std::strtod(text.c_str(), nullptr);
        // The first cast drops the fraction and the second keeps the two's complement bits: -3.9
        // becomes -3, whose low word is 0xFFFD.
        const uint64_t integer = static_cast<uint64_t>(static_cast<int64_t>(value));
        const float single = static_cast<float>(value);
        // The bits are copied because a cast would convert the number: -0.75 must be stored as
        // 0xBF400000.
        uint32_t singleBits = 0;
        std::memcpy(&singleBits, &single, 4);
        uint64_t doubleBits = 0;
        std::memcpy(&doubleBits, &value, 8);
        struct TLoad {
            const char* Name;
            void (*Load)(const std::string&, const std::string&);
            int Bytes;
            uint64_t Expected;
        };
        // The high-first forms expect the same bytes as the plain ones, since only the order of
        // the stores may differ.
        const std::vector<TLoad> loads = {
            {"word", Load_Word_Constant, 2, integer & 0xFFFF},
            {"word value", Load_Word_Value, 2, integer & 0xFFFF},
            {"dword", Load_Dword_Constant, 4, integer & 0xFFFFFFFF},
            {"dword high first", Load_Dword_Value_High_First, 4, integer & 0xFFFFFFFF},
            {"qword", Load_Qword_Constant, 8, integer},
            {"float", Load_Float_Constant, 4, singleBits},
            {"float high first", Load_Float_Constant_High_First, 4, singleBits},
            {"double", Load_Double_Constant, 8, doubleBits},
            {"double high first", Load_Double_Constant_High_First, 8, doubleBits},
        };
        for (const TPlace& place : places) {
            for (const TLoad& load : loads) {
                const auto lines = Lines_Of([&] { load.Load(text, place.Destination); });
                sim24::Machine m = Run_Lines(lines, [&](sim24::Machine& mm) {
                    // The fill covers the widest value and the byte after it, so both a store that
                    // is left out and one that runs too far change the result.
                    for (int i = 0; i < 10; ++i) mm.write8(static_cast<uint16_t>(place.Address + i), 0xEE);
                    if (place.Destination[0] == '[') mm.set_w(2, place.Address);
                });
                uint64_t stored = 0;
                // Starting at the last byte puts the lowest address in the low bits, matching the
                // low-byte-first layout.
                for (int i = load.Bytes - 1; i >= 0; --i)
                    stored = stored << 8 | m.read8(static_cast<uint16_t>(place.Address + i));
                EXPECT_EQ(stored, load.Expected) << load.Name << " " << text << " into " << place.Destination;
                EXPECT_EQ(m.read8(static_cast<uint16_t>(place.Address + load.Bytes)), 0xEE)
                    << load.Name << " " << text << " into " << place.Destination;
            }
        }
        // Bytes into near, far, odd, register and port destinations.
        const std::vector<TPlace> bytePlaces = {
            {"NB", 0x850}, {"OB", 0x863}, {"FB", 0x2103}, {"WREG5", 10}, {"WREG5H", 11}, {"PORTB", 0x2CC},
            {"[W2]", 0x871},
        };
        // PORTB is checked at 0x2CC, the address of LATB, because a write to the port name goes to
        // its latch. Several places are odd addresses, which byte stores must handle.
        for (const TPlace& place : bytePlaces) {
            for (auto load : {Load_Byte_Constant, Load_Byte_Value}) {
                sim24::Machine m = Run_Lines(Lines_Of([&] { load(text, place.Destination); }),
                                             [&](sim24::Machine& mm) {
                                                 mm.write8(place.Address, 0xEE);
                                                 mm.set_w(2, 0x871);
                                             });
                // Only the low eight bits are stored: 256 must leave 0, and 100000 (0x186A0) must
                // leave 0xA0.
                EXPECT_EQ(m.read8(place.Address), integer & 0xFF) << text << " into " << place.Destination;
            }
        }
        // A word at an odd address goes in two byte stores.
        sim24::Machine odd = Run_Lines(Lines_Of([&] { Load_Word_Constant(text, "OW"); }));
        // 100000 has the low word 0x86A0, so 0xA0 belongs at 0x861 and 0x86 at 0x862.
        EXPECT_EQ(odd.read8(0x861) | odd.read8(0x862) << 8, integer & 0xFFFF) << text << " into OW";
    }
}

}  // namespace
