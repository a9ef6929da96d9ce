// Immediate loads and code-memory / PSV address loads: their lines for every
// destination form, the refusals, the referenced mark, and the stored values
// in the simulator.
#include <string>
#include <vector>

#include "compiler/text/scanner.h"
#include "compiler/emit/address_loads.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// The destination names come from MovesTest; the simulator test below shows where they lie, for
// example NW at 0x852 and FW at 0x2100.
class AddressLoads : public MovesTest {};

// W0 carries the value on its way to memory, and W1 the address when a word destination is far.
// The literal has 16 bits, so the dword forms clear the upper word (ndhh), while float and double
// convert it by a call that leaves the result in W0 upwards.
TEST_F(AddressLoads, ImmediateLines)
{
    // The bit forms set the bit first and clear it again if bit 0 of the value is 0; for 7 the
    // btss skips the bclr. The far form needs W0 for the address, so the value moves to W1, and
    // since a skip passes over one instruction only, it branches over the two that clear. FB lies
    // at 0x2103, so the low byte of its address is 3.
    Expect_Cases({
        // (A code label is no immediate: the assembler takes it only through
        // tbloffset() and the like.)
        {"data address into a register", [] { Load_Immediate_To_Word("NW", "WREG1"); }, Asm({"mov.w #nw,w1"})},
        {"zero stays a literal move", [] { Load_Immediate_To_Word("0", "NW"); }, Asm({"mov.w #0,w0", "mov.w w0,nw"})},
        {"into a port", [] { Load_Immediate_To_Word("5", "PORTB"); }, Asm({"mov.w #5,w0", "mov.w w0,latb"})},
        {"into an indirect word", [] { Load_Immediate_To_Word("5", "[W2]"); }, Asm({"mov.w #5,w0", "mov.w w0,[w2]"})},
        {"into a far word", [] { Load_Immediate_To_Word("5", "FW"); },
         Asm({"mov.w #5,w0", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"dword into registers", [] { Load_Immediate_To_Dword("5", "WREG2"); }, Asm({"mov.w #5,w2", "clr.w w3"})},
        {"dword into a variable", [] { Load_Immediate_To_Dword("5", "ND"); },
         Asm({"mov.w #5,w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"dword into post-increment", [] { Load_Immediate_To_Dword("5", "[W2++]"); },
         Asm({"mov.w #5,w0", "mov.w w0,[w2++]", "clr.w [w2++]"})},
        {"dword into a far variable", [] { Load_Immediate_To_Dword("5", "FD"); },
         Asm({"mov.w #5,w0", "mov.w #fd,w1", "mov.w w0,[w1]", "mov.w #fdhh,w0", "clr.w [w0]"})},
        {"float", [] { Load_Immediate_To_Float("7", "ND"); },
         Asm({"mov.w #7,w0", "call __u16_float32_", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"double", [] { Load_Immediate_To_Double("7", "NQ"); },
         Asm({"mov.w #7,w0", "call __u16_double_", "mov.w w0,nq", "mov.w w1,nqhh", "mov.w w2,nqhhhh",
              "mov.w w3,nqhhhhhh"})},
        {"bit", [] { Load_Immediate_To_Bit("7", "NB", 2); },
         Asm({"mov.w #7,w0", "bset.b nb,#2", "btss.w w0,#0", "bclr.b nb,#2"})},
        {"far bit", [] { Load_Immediate_To_Bit("7", "FB", 2); },
         With_Label(Asm({"mov.w #7,w0", "mov.w w0,w1", "mov.w #fb,w0", "bset.b [w0],#2", "btsc.w w1,#0", "bra 1f",
                         "mov.w #fb,w0", "bclr.b [w0],#2"}))},
        {"address of a far byte", [] { Load_Address_To_Byte("FB", "NB"); }, Asm({"mov.b #3,w0", "mov.b wreg,nb"})},
        {"address with a low byte 0", [] { Load_Address_To_Byte("FIRSTFAR", "NB"); }, Asm({"clr.b nb"})},
    });
    // A port has no second word: the dword form writes the port's own name.
    EXPECT_EQ(Lines_Of([] { Load_Immediate_To_Dword("5", "PORTB"); }),
              Asm({"mov.w #5,w0", "mov.w w0,portb", "clr.w portbhh"}));
}

// A program address is wider than 16 bits: tbloffset gives the low word and tblpage the rest.
// Word, byte and bit destinations therefore keep the offset or a part of it, while a dword holds
// both.
TEST_F(AddressLoads, CodeAddressLines)
{
    // In the PSV forms the page goes into the page register, not into the destination, so the
    // upper words are cleared. It is written first because W0 is needed again for the offset. The
    // kind of label decides, not the function called: PTAB through the code load gives the PSV
    // lines.
    Expect_Cases({
        {"word register", [] { Load_Code_Address_To_Word("TAB", "WREG3"); }, Asm({"mov.w #tbloffset(tab),w3"})},
        {"word variable", [] { Load_Code_Address_To_Word("TAB", "FW"); },
         Asm({"mov.w #tbloffset(tab),w0", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"dword variable", [] { Load_Code_Address_To_Dword("TAB", "ND"); },
         Asm({"mov.w #tbloffset(tab),w0", "mov.w w0,nd", "mov.w #tblpage(tab),w0", "mov.w w0,ndhh"})},
        {"dword registers", [] { Load_Code_Address_To_Dword("TAB", "WREG2"); },
         Asm({"mov.w #tbloffset(tab),w2", "mov.w #tblpage(tab),w3"})},
        {"dword post-increment", [] { Load_Code_Address_To_Dword("TAB", "[W2++]"); },
         Asm({"mov.w #tbloffset(tab),w0", "mov.w w0,[w2++]", "mov.w #tblpage(tab),w0", "mov.w w0,[w2++]"})},
        {"qword variable", [] { Load_Code_Address_To_Qword("TAB", "NQ"); },
         Asm({"mov.w #tbloffset(tab),w0", "mov.w w0,nq", "mov.w #tblpage(tab),w0", "mov.w w0,nqhh", "clr.w nqhhhh",
              "clr.w nqhhhhhh"})},
        {"qword registers", [] { Load_Code_Address_To_Qword("TAB", "WREG4"); },
         Asm({"mov.w #tbloffset(tab),w4", "mov.w #tblpage(tab),w5", "mov.w #0,w6", "mov.w #0,w7"})},
        {"byte", [] { Load_Code_Address_To_Byte("TAB", "NB"); }, Asm({"mov.w #tbloffset(tab),w0", "mov.b wreg,nb"})},
        {"bit", [] { Load_Code_Address_To_Bit("TAB", "NB", 2); },
         Asm({"mov.w #tbloffset(tab),w0", "bset.b nb,#2", "btss.w w0,#0", "bclr.b nb,#2"})},
        {"psv label through the code load", [] { Load_Code_Address_To_Word("PTAB", "NW"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w0", "mov.w w0,nw"})},
        {"psv word register", [] { Load_Psv_Address_To_Word("PTAB", "WREG3"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w3"})},
        {"psv dword", [] { Load_Psv_Address_To_Dword("PTAB", "ND"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w0", "mov.w w0,nd", "clr.w ndhh"})},
        {"psv dword post-increment", [] { Load_Psv_Address_To_Dword("PTAB", "[W2++]"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w0", "mov.w w0,[w2++]",
              "clr.w [w2++]"})},
        {"psv qword registers", [] { Load_Psv_Address_To_Qword("PTAB", "WREG4"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w4", "mov.w #0,w5", "mov.w #0,w6",
              "mov.w #0,w7"})},
        {"psv byte", [] { Load_Psv_Address_To_Byte("PTAB", "NB"); },
         Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w0", "mov.b wreg,nb"})},
        {"psv far bit", [] { Load_Psv_Address_To_Bit("PTAB", "FB", 1); },
         With_Label(Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,psvpag", "mov.w #psvoffset(ptab),w0", "mov.w w0,w1",
                         "mov.w #fb,w0", "bset.b [w0],#1", "btsc.w w1,#0", "bra 1f", "mov.w #fb,w0",
                         "bclr.b [w0],#1"}))},
    });
    // DeviceInfo is shared state, so the type changes only after the table, whose lines expect
    // PSVPAG. Type E uses DSRPAG in its place.
    DeviceInfo.TYPE = 'E';
    EXPECT_EQ(Lines_Of([] { Load_Psv_Address_To_Word("PTAB", "NW"); }),
              Asm({"mov.w #psvpage(ptab),w0", "mov.w w0,dsrpag", "mov.w #psvoffset(ptab),w0", "mov.w w0,nw"}));
    DeviceInfo.TYPE = 'H';
    EXPECT_EQ(Psv_Page_Register(), "PSVPAG");
}

TEST_F(AddressLoads, MarkTheLabelReferenced)
{
    // The emitted lines are ignored here; the mark left on the label counts. The second call
    // covers a PSV label that arrives through the code load.
    Load_Code_Address_To_Dword("TAB", "ND");
    Load_Code_Address_To_Byte("PTAB", "NB");
    EXPECT_EQ(Is_Label_Referenced_At(Find_Label_Index("TAB")), 1);
    EXPECT_EQ(Is_Label_Referenced_At(Find_Label_Index("PTAB")), 1);
}

TEST_F(AddressLoads, FloatAndDoubleDestinationsAreRefused)
{
    ItemText = "TAB";
    for (const auto& refuse : {Refuse_Code_Address_Float, Refuse_Code_Address_Double, Refuse_Psv_Address_Float,
                               Refuse_Psv_Address_Double}) {
        // The turns share this error state; once it is cleared, the single message counted below
        // belongs to this refusal.
        MessageLines.clear();
        ErrorCount = 0;
        LineHasError = false;
        PassNumber = 3;
        EXPECT_TRUE(Lines_Of([&] { refuse("TAB", "ND"); }).empty());
        ASSERT_EQ(MessageLines.size(), 1u);
        EXPECT_NE(MessageLines[0].find("TAB is an unsupported variable type/value at this position"), std::string::npos)
            << MessageLines[0];
        // In pass 4 the refusal must still emit no lines; the messages are not checked for that
        // pass.
        PassNumber = 4;
        EXPECT_TRUE(Lines_Of([&] { refuse("TAB", "ND"); }).empty());
    }
}

TEST_F(AddressLoads, ValuesInTheSimulator)
{
    const std::vector<TPlace> words = {
        {"NW", -1, 0x852}, {"FW", -1, 0x2100}, {"WREG3", 3, 0}, {"[W9]", -1, 0x8D0, 9}, {"LATB", -1, 0x2CC},
    };
    for (const TPlace& to : words) {
        // 4660 is 0x1234, so swapped or lost bytes would show, and the destination starts as
        // 0xEEEE so that a load which writes nothing fails.
        sim24::Machine m = Run_Lines(Lines_Of([&] { Load_Immediate_To_Word("4660", to.Text); }),
                                     [&](sim24::Machine& mm) { Put_Value(mm, to, 0xEEEE, 2); });
        EXPECT_EQ(Get_Value(m, to, 2), 4660u) << to.Text;
    }
    const std::vector<TPlace> dwords = {
        {"ND", -1, 0x854}, {"FD", -1, 0x2104}, {"WREG3", 3, 0}, {"WREG4", 4, 0}, {"[W9++]", -1, 0x8D0, 9},
    };
    // All four bytes start as 0xEE and are read back, so the result is 4660 only if the upper word
    // was cleared. WREG3 and WREG4 try pairs that start at an odd and at an even register.
    for (const TPlace& to : dwords) {
        sim24::Machine m = Run_Lines(Lines_Of([&] { Load_Immediate_To_Dword("4660", to.Text); }),
                                     [&](sim24::Machine& mm) { Put_Value(mm, to, 0xEEEEEEEE, 4); });
        EXPECT_EQ(Get_Value(m, to, 4), 4660u) << to.Text;
        m = Run_Lines(Lines_Of([&] { Load_Code_Address_To_Dword("TAB", to.Text); }),
                      [&](sim24::Machine& mm) { Put_Value(mm, to, 0xEEEEEEEE, 4); });
        EXPECT_EQ(Get_Value(m, to, 4), static_cast<uint64_t>(m.symbol("tab"))) << to.Text;
    }
    // PORTB is checked at 0x2CC, the address LATB has above: a bit for the port must arrive in its
    // latch.
    for (const TBitPlace& to : {TBitPlace{{"NB", -1, 0x850}, 2}, TBitPlace{{"FB", -1, 0x2103}, 5},
                                TBitPlace{{"PORTB", -1, 0x2CC}, 1}}) {
        // 6 and 7 differ in bit 0 alone and neither is zero, so testing the whole value instead of
        // bit 0 would fail for 6. The bit starts as the opposite of the expected result.
        for (const int value : {6, 7}) {
            sim24::Machine m = Run_Lines(Lines_Of([&] { Load_Immediate_To_Bit(std::to_string(value), to.Holder.Text, to.Bit); }),
                                         [&](sim24::Machine& mm) { Put_Bit(mm, to, value == 6, 0x5A); });
            EXPECT_EQ(Get_Bit(m, to), value == 7) << to.Holder.Text;
        }
    }
    sim24::Machine m = Run_Lines(Lines_Of([] { Load_Address_To_Byte("FB", "FB"); }));
    EXPECT_EQ(m.read8(0x2103), 0x03);
}

// A Bit takes bit 0 of the low byte of the label's offset (read through
// tbloffset(), the form the assembler takes for a code label): the bit is
// written whatever it held, beside bits that stay.
TEST_F(AddressLoads, CodeAddressIntoABitIsTheLowBitOfTheOffset)
{
    // Instructions lie at even program addresses, so the expected bit is 0, and the turn that
    // starts with a set bit is the one that shows the write.
    for (const TBitPlace& to : {TBitPlace{{"NB", -1, 0x850}, 2}, TBitPlace{{"FB", -1, 0x2103}, 5}}) {
        for (const bool before : {false, true}) {
            sim24::Machine m = Run_Lines(Lines_Of([&] { Load_Code_Address_To_Bit("TAB", to.Holder.Text, to.Bit); }),
                                         [&](sim24::Machine& mm) { Put_Bit(mm, to, before, 0x5A); });
            EXPECT_EQ(Get_Bit(m, to), (m.symbol("tab") & 1) != 0) << to.Holder.Text;
            // The written bit is masked out on both sides. 0x5A has bits 2 and 5 clear, so the
            // value compared stays 0x5A for both places.
            EXPECT_EQ(m.read8(static_cast<uint16_t>(to.Holder.Address)) & ~(1u << to.Bit), 0x5Au & ~(1u << to.Bit))
                << to.Holder.Text;
        }
    }
    // The byte form reads the same low byte.
    sim24::Machine m = Run_Lines(Lines_Of([] { Load_Code_Address_To_Byte("TAB", "NB"); }),
                                 [](sim24::Machine& mm) { mm.write8(0x850, 0xEE); });
    // The store is a byte move, so the upper half of the offset is dropped.
    EXPECT_EQ(m.read8(0x850), static_cast<uint8_t>(m.symbol("tab") & 0xFF));
}

}  // namespace
