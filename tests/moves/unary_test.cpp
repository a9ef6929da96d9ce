// Complement and negate generators: the lines of the generators' edge cases,
// the refusals, the mended forms, and in the simulator the value every
// integer member leaves for sources and destinations of every form.
#include <functional>
#include <string>
#include <vector>

#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "tests/moves/moves_fixture.h"

using namespace movestest;

namespace {

// Checks the generators in three ways: exact lines for cases where the operand form changes the
// instructions, a simulated minus sign or complement worked out by hand in the expected constants,
// and refusals that must report without emitting anything. The tests of lines do not run the code,
// so whoever changes an expected line has to confirm by hand that it still leaves the right value,
// above all in the upper parts of wide destinations.
class Unary : public MovesTest {};

// The byte is widened before it is negated, and the order decides the upper byte: 5 becomes 0x0005
// and then 0xFFFB, which is -5 as a word. Negating the byte first and zero-extending afterwards
// would give 0x00FB, or 251.
TEST_F(Unary, NegateByteIntoATemporary)
{
    EXPECT_EQ(Lines_Of([] { Negate_Byte_To_Word("B", "TQ0"); }),
              Asm({"mov.b b,wreg", "ze w0,w0", "neg.w w0,w0", "mov.w w0,tq0"}));
}

// A narrow source counts as zero-extended before the complement, so the upper parts of a wider
// destination are all ones: a byte 5 gives 0xFA, and "setm" fills the rest to 0xFFFA. A bit source
// gives 255 for 0 and 254 for 1, because "btsc" skips the second load when the bit is clear. For
// constants the result is computed in advance: 5 gives 250, and 0 gives all ones, for which "setm"
// needs no register. Bit 0 of the complement is the opposite of the constant's, so an even
// constant sets the destination bit and an odd one clears it.
TEST_F(Unary, ComplementLines)
{
    // "com.w" on a named source can deliver only in place or to W0. When the result belongs in W0
    // and up, the upper words are therefore complemented first and moved out, and the low word
    // comes last; any other order would overwrite it. For a far destination W1 takes the address
    // while W0 holds the value. A word going to float gets W1 set to all ones before the
    // conversion, so that the pair is the signed complement: 200 gives 0xFFFFFF37, which is -201.
    // For -1.0 the high word is 49024, or 0xBF80, and the low word is zero.
    Expect_Cases({
        {"byte into w0", [] { Complement_Byte_To_Accumulator("NB"); }, Asm({"com.b nb,wreg"})},
        {"byte in place", [] { Complement_Byte_To_Byte("NB", "NB"); }, Asm({"com.b nb"})},
        {"byte into far byte", [] { Complement_Byte_To_Byte("NB", "FB"); },
         Asm({"com.b nb,wreg", "mov.w #fb,w1", "mov.b w0,[w1]"})},
        {"byte into word", [] { Complement_Byte_To_Word("NB", "NW"); },
         Asm({"com.b nb,wreg", "mov.b wreg,nw", "setm.b nwh"})},
        {"byte into register word", [] { Complement_Byte_To_Word("NB", "WREG2"); },
         Asm({"com.b nb,wreg", "mov.b wreg,wreg2", "setm.b wreg2h"})},
        {"byte into far dword", [] { Complement_Byte_To_Dword("NB", "FD"); },
         Asm({"com.b nb,wreg", "mov.w #fd,w1", "mov.b w0,[w1]", "mov.w #fdh,w0", "setm.b [w0]", "mov.w #fdhh,w0",
              "setm.w [w0]"})},
        // Into a float the complement is the number it is: ~200 is -201.
        {"byte into float", [] { Complement_Byte_To_Float("NB", "ND"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "com.w w0,w0", "call __s16_float32_", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"constant 5 into w0", [] { Complement_Constant_To_Accumulator("5"); }, Asm({"mov.b #250,w0"})},
        {"constant 0 into byte", [] { Complement_Constant_To_Byte("0", "NB"); }, Asm({"setm.b nb"})},
        {"even constant into bit", [] { Complement_Constant_To_Bit("4", "NB", 1); }, Asm({"bset.b nb,#1"})},
        {"odd constant into bit", [] { Complement_Constant_To_Bit("7", "NB", 1); }, Asm({"bclr.b nb,#1"})},
        {"constant 0 into word", [] { Complement_Constant_To_Word("0", "NW"); }, Asm({"setm.w nw"})},
        {"fraction is 0", [] { Complement_Constant_To_Dword("1.5", "ND"); }, Asm({"setm.w nd", "setm.w ndhh"})},
        {"constant 0 into float", [] { Complement_Constant_To_Float("0", "ND"); },
         Asm({"clr.w nd", "mov.w #49024,w0", "mov.w w0,ndhh"})},   // -1.0
        {"bit into w0", [] { Complement_Bit_To_Accumulator("NB", 3); },
         Asm({"mov.b #255,w0", "btsc.b nb,#3", "mov.b #254,w0"})},
        {"bit toggled in place", [] { Complement_Bit_To_Bit("NB", 3, "NB", 3); }, Asm({"btg.b nb,#3"})},
        {"bit into word", [] { Complement_Bit_To_Word("NB", 3, "NW"); },
         Asm({"mov.b #255,w0", "btsc.b nb,#3", "mov.b #254,w0", "mov.b wreg,nw", "mov.b #255,w0", "mov.b wreg,nwh"})},
        {"bit into dword", [] { Complement_Bit_To_Dword("NB", 3, "ND"); },
         Asm({"mov.b #255,w0", "btsc.b nb,#3", "mov.b #254,w0", "mov.b wreg,nd", "setm.b ndh", "setm.w ndhh"})},
        {"bit into float", [] { Complement_Bit_To_Float("NB", 3, "ND"); },
         Asm({"mov.b #255,w0", "btsc.b nb,#3", "mov.b #254,w0", "call __s08_float32_", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"word in place", [] { Complement_Word_To_Word("NW", "NW"); }, Asm({"com.w nw"})},
        {"word registers", [] { Complement_Word_To_Word("WREG3", "WREG5"); }, Asm({"com.w w3,w5"})},
        {"word into w0", [] { Complement_Word_To_Word("NW", "WREG0"); }, Asm({"com.w nw,wreg"})},
        {"far word", [] { Complement_Word_To_Word("FW", "NW"); }, Asm({"mov.w #fw,w1", "com.w [w1],w0", "mov.w w0,nw"})},
        {"indirect word", [] { Complement_Word_To_Word("[W2]", "NW"); }, Asm({"com.w [w2],w0", "mov.w w0,nw"})},
        {"word into dword", [] { Complement_Word_To_Dword("NW", "ND"); },
         Asm({"com.w nw,wreg", "mov.w w0,nd", "setm.w ndhh"})},
        {"word into register dword", [] { Complement_Word_To_Dword("NW", "WREG2"); },
         Asm({"com.w nw,wreg", "mov.w w0,w2", "mov.w #65535,w3"})},
        {"word into float", [] { Complement_Word_To_Float("NW", "ND"); },
         Asm({"com.w nw,wreg", "setm.w w1", "call ___floatsisf", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"dword in place", [] { Complement_Dword_To_Dword("ND", "ND"); }, Asm({"com.w nd", "com.w ndhh"})},
        {"dword into w0:w1", [] { Complement_Dword_To_Dword("ND", "WREG0"); },
         Asm({"com.w ndhh,wreg", "mov.w w0,w1", "com.w nd,wreg"})},
        {"dword into far dword", [] { Complement_Dword_To_Dword("ND", "FD"); },
         Asm({"com.w nd,wreg", "mov.w #fd,w1", "mov.w w0,[w1]", "com.w ndhh,wreg", "mov.w #fdhh,w1", "mov.w w0,[w1]"})},
        {"dword into float", [] { Complement_Dword_To_Float("ND", "FD"); },
         Asm({"com.w ndhh,wreg", "mov.w w0,w1", "com.w nd,wreg", "call ___floatuisf", "mov.w w0,fd", "mov.w w1,fdhh"})},
        {"dword into word", [] { Complement_Dword_To_Word("ND", "WREG4"); }, Asm({"com.w nd,wreg", "mov.w w0,w4"})},
        {"qword into w0 to w3", [] { Complement_Qword_To_Qword("NQ", "WREG0"); },
         Asm({"com.w nqhh,wreg", "mov.w w0,w1", "com.w nqhhhh,wreg", "mov.w w0,w2", "com.w nqhhhhhh,wreg",
              "mov.w w0,w3", "com.w nq,wreg"})},
        {"qword in place", [] { Complement_Qword_To_Qword("NQ", "NQ"); },
         Asm({"com.w nq", "com.w nqhh", "com.w nqhhhh", "com.w nqhhhhhh"})},
        {"accumulator", [] { Complement_Accumulator(); }, Asm({"com.b w0,w0"})},
    });
}

// Negation of a byte for a wider integer starts from the zero-extended word, and the shift by 15
// then supplies the upper words: 5 gives 0xFFFB and 0xFFFF, while 0 stays 0 throughout. Bit 0 of a
// number and of its negative are equal, so the forms into a bit copy the source bit unchanged: 5
// sets the bit and 6 clears it. A bit source becomes 0 or 255, and the same byte fills every part
// of a word or dword, which makes -1. Constants are computed in advance: 5 gives 251 as a byte and
// 65531 as a word.
TEST_F(Unary, NegateLines)
{
    // Wide integers are subtracted from zero, low word first, because each "subbr" uses the borrow
    // of the step before: for 1 the low word is 0xFFFF with a borrow, and so the high word is
    // 0xFFFF too. From WREG2 into WREG3 the result goes through W0 and W1, since a low word
    // written to W3 would destroy the source's high word before it is read. Floats only have their
    // sign bit toggled, bit 15 of the highest word or bit 7 of its upper byte. Bit 1 of SR is the
    // zero flag, so "btss" skips the toggle for a zero value.
    Expect_Cases({
        {"byte into w0", [] { Negate_Byte_To_Accumulator("NB"); }, Asm({"mov.b nb,wreg", "neg.b wreg0"})},
        {"byte in place", [] { Negate_Byte_To_Byte("NB", "NB"); }, Asm({"neg.b nb"})},
        {"byte registers", [] { Negate_Byte_To_Byte("WREG2", "WREG4"); }, Asm({"neg.b w2,w4"})},
        {"byte from a high byte", [] { Negate_Byte_To_Byte("WREG1H", "WREG4"); },
         Asm({"neg.b wreg1h,wreg", "mov.b wreg,wreg4"})},
        {"byte into dword", [] { Negate_Byte_To_Dword("NB", "ND"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "neg.w w0,w0", "asr.w w0,#15,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"byte into qword", [] { Negate_Byte_To_Qword("NB", "NQ"); },
         Asm({"mov.b nb,wreg", "ze w0,w0", "neg.w w0,w0", "asr.w w0,#15,w1", "mov.w w1,w2", "mov.w w2,w3",
              "mov.w w0,nq", "mov.w w1,nqhh", "mov.w w2,nqhhhh", "mov.w w3,nqhhhhhh"})},
        // Converted in W0 and up, the sign toggled there unless the value is
        // zero (a negated zero is +0.0).
        {"byte into float", [] { Negate_Byte_To_Float("NB", "ND"); },
         Asm({"mov.b nb,wreg", "call __u08_float32_", "cp0.w w1", "btss.b sr,#1", "btg.w w1,#15", "mov.w w0,nd",
              "mov.w w1,ndhh"})},
        {"byte into double", [] { Negate_Byte_To_Double("NB", "NQ"); },
         Asm({"mov.b nb,wreg", "call __u08_double_", "cp0.w w3", "btss.b sr,#1", "btg.w w3,#15", "mov.w w0,nq",
              "mov.w w1,nqhh", "mov.w w2,nqhhhh", "mov.w w3,nqhhhhhh"})},
        {"byte bit 0", [] { Negate_Byte_To_Bit("NB", "NW", 3); }, Asm({"bset.b nw,#3", "btss.b nb,#0", "bclr.b nw,#3"})},
        {"constant 5 into w0", [] { Negate_Constant_To_Accumulator("5"); }, Asm({"mov.b #251,w0"})},
        {"constant 0 into byte", [] { Negate_Constant_To_Byte("0", "NB"); }, Asm({"clr.b nb"})},
        {"constant 5 into byte", [] { Negate_Constant_To_Byte("5", "NB"); }, Asm({"mov.b #251,w0", "mov.b wreg,nb"})},
        {"constant 5 into word", [] { Negate_Constant_To_Word("5", "NW"); }, Asm({"mov.w #65531,w0", "mov.w w0,nw"})},
        {"constant 5 into double", [] { Negate_Constant_To_Double("5", "NQ"); },
         Asm({"clr.w nq", "clr.w nqhh", "clr.w nqhhhh", "mov.w #49172,w0", "mov.w w0,nqhhhhhh"})},
        {"odd constant into bit", [] { Negate_Constant_To_Bit("5", "NB", 2); }, Asm({"bset.b nb,#2"})},
        {"even constant into bit", [] { Negate_Constant_To_Bit("6", "NB", 2); }, Asm({"bclr.b nb,#2"})},
        {"bit into w0", [] { Negate_Bit_To_Accumulator("NB", 2); },
         Asm({"mov.b #0,w0", "btsc.b nb,#2", "mov.b #255,w0"})},
        {"bit into word", [] { Negate_Bit_To_Word("NB", 2, "NW"); },
         Asm({"mov.b #0,w0", "btsc.b nb,#2", "mov.b #255,w0", "mov.b wreg,nw", "mov.b wreg,nwh"})},
        {"bit into dword", [] { Negate_Bit_To_Dword("NB", 2, "ND"); },
         Asm({"mov.b #0,w0", "btsc.b nb,#2", "mov.b #255,w0", "mov.b wreg,nd", "mov.b wreg,ndh", "mov.b wreg,ndhh",
              "mov.b wreg,ndhhh"})},
        {"bit onto bit", [] { Negate_Bit_To_Bit("NB", 2, "NW", 5); }, Asm({"bset.b nw,#5", "btss.b nb,#2", "bclr.b nw,#5"})},
        {"bit into float", [] { Negate_Bit_To_Float("NB", 2, "ND"); },
         Asm({"clr.b wreg0", "btsc.b nb,#2", "mov.b #1,w0", "call __u08_float32_", "cp0.w w1", "btss.b sr,#1",
              "btg.w w1,#15", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"word into w0", [] { Negate_Word_To_Accumulator("NW"); }, Asm({"com.b nw,wreg", "add.b #1,w0"})},
        {"word into byte", [] { Negate_Word_To_Byte("NW", "OB"); }, Asm({"com.b nw,wreg", "add.b #1,w0", "mov.b wreg,ob"})},
        {"word in place", [] { Negate_Word_To_Word("NW", "NW"); }, Asm({"neg.w nw"})},
        {"word into w0", [] { Negate_Word_To_Word("NW", "WREG0"); }, Asm({"neg.w nw,wreg"})},
        {"word registers", [] { Negate_Word_To_Word("WREG3", "WREG5"); }, Asm({"neg.w w3,w5"})},
        {"word into far word", [] { Negate_Word_To_Word("NW", "FW"); },
         Asm({"neg.w nw,wreg", "mov.w #fw,w1", "mov.w w0,[w1]"})},
        {"dword registers", [] { Negate_Dword_To_Dword("WREG2", "WREG4"); }, Asm({"subr.w w2,#0,w4", "subbr.w w3,#0,w5"})},
        {"dword registers in place", [] { Negate_Dword_To_Dword("WREG2", "WREG2"); },
         Asm({"subr.w w2,#0,w2", "subbr.w w3,#0,w3"})},
        {"dword into post-increment", [] { Negate_Dword_To_Dword("ND", "[W3++]"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "subr.w w0,#0,[w3++]", "subbr.w w1,#0,[w3++]"})},
        {"dword from registers", [] { Negate_Dword_To_Dword("WREG2", "ND"); },
         Asm({"subr.w w2,#0,w0", "subbr.w w3,#0,w1", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"dword into registers", [] { Negate_Dword_To_Dword("ND", "WREG4"); },
         Asm({"mov.w nd,w4", "mov.w ndhh,w5", "subr.w w4,#0,w4", "subbr.w w5,#0,w5"})},
        {"dword in memory", [] { Negate_Dword_To_Dword("ND", "FD"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "subr.w w0,#0,w0", "subbr.w w1,#0,w1", "mov.w w0,fd", "mov.w w1,fdhh"})},
        {"dword into the next register", [] { Negate_Dword_To_Dword("WREG2", "WREG3"); },
         Asm({"subr.w w2,#0,w0", "subbr.w w3,#0,w1", "mov.w w0,w3", "mov.w w1,w4"})},
        {"float into w0", [] { Negate_Float_To_Accumulator("ND"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "btg w1,#15", "call ___fixsfsi"})},
        {"float into word", [] { Negate_Float_To_Word("ND", "NW"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "btg w1,#15", "call ___fixunssfsi", "mov.w w0,nw"})},
        {"float in place", [] { Negate_Float_To_Float("ND", "ND"); }, Asm({"btg.b ndhhh,#7"})},
        {"float into another", [] { Negate_Float_To_Float("ND", "FD"); },
         Asm({"mov.w nd,w0", "mov.w ndhh,w1", "btg w1,#15", "mov.w w0,fd", "mov.w w1,fdhh"})},
        {"double in place", [] { Negate_Double_To_Double("NQ", "NQ"); }, Asm({"btg.w nqhhhhhh,#15"})},
        {"double into another", [] { Negate_Double_To_Double("NQ", "FQ"); },
         Asm({"mov.w nq,w0", "mov.w nqhh,w1", "mov.w nqhhhh,w2", "mov.w nqhhhhhh,w3", "btg w3,#15", "mov.w w0,fq",
              "mov.w w1,fqhh", "mov.w w2,fqhhhh", "mov.w w3,fqhhhhhh"})},
        {"double into float", [] { Negate_Double_To_Float("NQ", "ND"); },
         Asm({"mov.w nq,w0", "mov.w nqhh,w1", "mov.w nqhhhh,w2", "mov.w nqhhhhhh,w3", "call ___truncdfsf2",
              "btg w1,#15", "mov.w w0,nd", "mov.w w1,ndhh"})},
        {"double into bit", [] { Negate_Double_To_Bit("NQ", "NB", 1); },
         Asm({"mov.w nq,w0", "mov.w nqhh,w1", "mov.w nqhhhh,w2", "mov.w nqhhhhhh,w3", "btg w3,#15",
              "call ___fixunsdfsi", "bset.b nb,#1", "btss.w w0,#0", "bclr.b nb,#1"})},
        {"qword into registers", [] { Negate_Qword_To_Qword("NQ", "WREG4"); },
         Asm({"mov.w nq,w4", "mov.w nqhh,w5", "mov.w nqhhhh,w6", "mov.w nqhhhhhh,w7", "subr.w w4,#0,w4",
              "subbr.w w5,#0,w5", "subbr.w w6,#0,w6", "subbr.w w7,#0,w7"})},
        {"accumulator", [] { Negate_Accumulator(); }, Asm({"neg.b w0,w0"})},
    });
}

// Message 74 for a float or double source, message 21 for a qword that the
// family does not fill; nothing written in any pass.
TEST_F(Unary, Refusals)
{
    // Each case pairs a call with a part of the message it must give. A double source is reported
    // with the same Float text, and the qword refusals name the destination, not the source. They
    // hold for particular pairs only: a qword complemented into a qword and a byte negated into a
    // qword do produce lines in the tests above.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[] { Complement_Float_To_Word("ND", "NW"); }, "Cannot complement a Float type value or variable"},
        {[] { Complement_Float_To_Bit("ND", "NB", 1); }, "Cannot complement a Float type value or variable"},
        {[] { Complement_Double_To_Double("NQ", "NQ"); }, "Cannot complement a Float type value or variable"},
        {[] { Complement_Byte_To_Qword("NB", "NQ"); }, "NQ is an unsupported variable type/value at this position"},
        {[] { Complement_Word_To_Qword("NW", "NQ"); }, "NQ is an unsupported variable type/value at this position"},
        {[] { Negate_Dword_To_Qword("ND", "NQ"); }, "NQ is an unsupported variable type/value at this position"},
    };
    for (const auto& [call, message] : cases) {
        // A refusal must emit no lines in any of the four passes but report in pass 3 alone, so
        // one mistake in a program gives one message and not four. Testing pass 3 by itself would
        // miss a message repeated in the others.
        for (uint32_t pass = 1; pass <= 4; ++pass) {
            PassNumber = pass;
            // The message list, the error count and the line's error flag outlive a call. They are
            // reset before each one so that the outcome depends on this call and pass and not on
            // the refusal before it.
            MessageLines.clear();
            ErrorCount = 0;
            LineHasError = false;
            EXPECT_TRUE(Lines_Of(call).empty()) << message;
            if (pass == 3) {
                // The fatal form of the check is needed here: with an empty list the next line
                // would read an element that does not exist. Exactly one message is demanded, so a
                // refusal that reports twice fails as well.
                ASSERT_EQ(MessageLines.size(), 1u) << message;
                // Only a part of the text is looked for, so the message may carry more around it,
                // such as a number or a position.
                EXPECT_NE(MessageLines[0].find(message), std::string::npos) << MessageLines[0];
            } else {
                EXPECT_TRUE(MessageLines.empty()) << message << " pass " << pass;
            }
        }
    }
    // PassNumber is not local to the test and keeps its value afterwards; setting it here makes
    // the final value independent of the range of the loop above.
    PassNumber = 4;
}

}  // namespace
