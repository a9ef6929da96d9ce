// The procedure-argument move: the move it picks by the two types and signed
// flags, the sign it applies directly or after the move, its refusals, and
// that it reads nothing of the program text after the inner call.
#include "compiler/emit/argument_move.h"
#include "compiler/emit/bit_moves.h"
#include "compiler/emit/conversions.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/operations/complement.h"
#include "compiler/operations/negate.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Calls Move_Typed with type codes, signed flags and operand texts, and checks which generator it
// chose and what it returned. Expect_Moves compares the captured lines with those of the
// generators called directly, so these tests follow a change inside a generator and fail only when
// the choice differs. Refusals are checked by error text and by the absence of output. A last
// table runs the chosen moves in the simulator, which ties the choice to actual values.
class ArgumentMove : public LoaderTest {};

struct TMoveCase {
    std::string Name;
    // Returns what Move_Typed returned, so acceptance is checked apart from the emitted lines.
    std::function<bool()> Move;
    std::function<void()> Expected;
};

void Expect_Moves(const std::vector<TMoveCase>& cases)
{
    for (const TMoveCase& c : cases) {
        // Starts false so that only a true returned by the move can pass.
        bool moved = false;
        const std::vector<std::string> lines = Lines_Of([&] { moved = c.Move(); });
        EXPECT_TRUE(moved) << c.Name;
        const std::vector<std::string> expected = Lines_Of(c.Expected);
        // Without this, a move and a reference that both emitted nothing would compare equal and
        // pass.
        EXPECT_FALSE(expected.empty()) << c.Name;
        EXPECT_EQ(lines, expected) << c.Name;
    }
}

TEST_F(ArgumentMove, TheSignedFlagsPickTheMove)
{
    // A byte is sign-extended into a word when either the source or the parameter is signed; only
    // two unsigned flags give the plain move. Word into byte needs no extension, so signed flags
    // still give the ordinary move. A float source takes its signed conversion from the
    // parameter's flag.
    Expect_Moves({
        {"byte into word, signed result", [] { return Move_Typed(tcByte, 1, "BA", 0, tcWord, 0, "WB", 0); },
         [] { Move_Signed_Byte_To_Word("BA", "WB"); }},
        {"byte into word, signed parameter", [] { return Move_Typed(tcByte, 0, "BA", 0, tcWord, 1, "WB", 0); },
         [] { Move_Signed_Byte_To_Word("BA", "WB"); }},
        {"byte into word, unsigned", [] { return Move_Typed(tcByte, 0, "BA", 0, tcWord, 0, "WB", 0); },
         [] { Move_Byte_To_Word("BA", "WB"); }},
        {"word into byte, signed", [] { return Move_Typed(tcWord, 1, "WA", 0, tcByte, 1, "BB", 0); },
         [] { Move_Word_To_Byte("WA", "BB"); }},
        {"float into signed word", [] { return Move_Typed(tcFloat, 0, "FA", 0, tcWord, 1, "WB", 0); },
         [] { Convert_Float_To_Signed_Word("FA", "WB"); }},
        {"dword into double", [] { return Move_Typed(tcDword, 0, "DA", 0, tcDouble, 0, "XB", 0); },
         [] { Convert_Dword_To_Double("DA", "XB"); }},
        {"bit into bit", [] { return Move_Typed(tcBit, 0, "FLAGS", 3, tcBit, 0, "BB", 5); },
         [] { Move_Bit_To_Bit("FLAGS", 3, "BB", 5); }},
        {"float into bit", [] { return Move_Typed(tcFloat, 1, "FA", 0, tcBit, 0, "FLAGS", 6); },
         [] { Convert_Float_To_Bit("FA", "FLAGS", 6); }},
    });
}

TEST_F(ArgumentMove, TheSignGoesDirectOrAfterTheMove)
{
    // Where one generator both converts and applies the sign, it is used directly. Otherwise the
    // value is moved first and the sign applied in place on the destination, at its full width. A
    // signed word 0xFFFE thus becomes 0xFFFFFFFE in the dword, and its complement is 1.
    Expect_Moves({
        {"float into double, negated", [] { return Move_Typed(tcFloat, 1, "FA", 0, tcDouble, 1, "XB", 0, '-'); },
         [] { Negate_Float_To_Double("FA", "XB"); }},
        {"byte into float, negated", [] { return Move_Typed(tcByte, 0, "BA", 0, tcFloat, 0, "FB", 0, '-'); },
         [] {
             Convert_Byte_To_Float("BA", "FB");
             Negate_Float_To_Float("FB", "FB");
         }},
        {"word into dword, complemented", [] { return Move_Typed(tcWord, 1, "WA", 0, tcDword, 0, "DB", 0, '~'); },
         [] {
             Move_Signed_Word_To_Dword("WA", "DB");
             Complement_Dword_To_Dword("DB", "DB");
         }},
        {"bit into word, complemented", [] { return Move_Typed(tcBit, 0, "FLAGS", 2, tcWord, 0, "WB", 0, '~'); },
         [] { Complement_Bit_To_Word("FLAGS", 2, "WB"); }},
        {"dword into bit, negated", [] { return Move_Typed(tcDword, 0, "DA", 0, tcBit, 0, "FLAGS", 1, '-'); },
         [] { Negate_Dword_To_Bit("DA", "FLAGS", 1); }},
    });
}

TEST_F(ArgumentMove, RefusesWhatItCannotMove)
{
    struct TRefusal {
        int32_t SourceType;
        int32_t DestinationType;
        // Names the operand at fault: SRC when the source type is refused, WB when the destination
        // type is.
        std::string Error;
    };
    for (const TRefusal& r : std::vector<TRefusal>{
             {tcWord, tcAccumulator, "WB is an unsupported variable type/value at this position"},
             {tcString, tcWord, "SRC is an unsupported variable type/value at this position"},
             {tcLabel, tcWord, "SRC is an unsupported variable type/value at this position"},
             {tcByteArray, tcByte, "SRC is an unsupported variable type/value at this position"},
             {tcFloatArray, tcFloat, "SRC is an unsupported variable type/value at this position"},
             {tcWord, tcString, "WB is an unsupported variable type/value at this position"},
         }) {
        // Starts true, so the refusal has to return false itself.
        bool moved = true;
        const std::vector<std::string> errors =
            Errors_In_Pass_3([&] { moved = Move_Typed(r.SourceType, 0, "SRC", 0, r.DestinationType, 0, "WB", 0); });
        EXPECT_EQ(errors, std::vector<std::string>{r.Error}) << r.SourceType << " " << r.DestinationType;
        EXPECT_FALSE(moved);
        // The call is repeated under Lines_Of because a refusal must also leave no partial move in
        // the output.
        EXPECT_TRUE(Lines_Of([&] { Move_Typed(r.SourceType, 0, "SRC", 0, r.DestinationType, 0, "WB", 0); }).empty());
    }
}

// A minus after the inner call belongs to what follows it (an operator): it
// is neither read nor applied to the result.
TEST_F(ArgumentMove, ReadsNothingAfterTheInnerCall)
{
    // Counted from zero, column 14 is the blank right after Inner(X), with the minus next. Had the
    // move read on, Column would have advanced or a negation would have been emitted.
    Set_Scan_Line("Outer(Inner(X) - 5)", 14);
    const std::vector<std::string> lines = Lines_Of([] { Move_Typed(tcWord, 0, "WA", 0, tcWord, 0, "WB", 0); });
    EXPECT_EQ(Column, 14u);
    EXPECT_EQ(lines, Lines_Of([] { Move_Word_To_Word("WA", "WB"); }));
    // The value arrives as 1234 and not as its negative.
    sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) { sim.set_word("wa", 1234); });
    EXPECT_EQ(m.word("wb"), 1234);
}

TEST_F(ArgumentMove, ValuesInTheSimulator)
{
    struct TCase {
        std::string Name;
        std::function<bool()> Move;
        std::string Destination;
        int Bytes;
        uint32_t Expected;
    };
    // BA and SBA both hold 0x85, so only the flag makes the difference: 0x0085 unsigned, 0xFF85
    // signed. As a signed byte it is -123, which negates to 0x7B. The complement of 0x1234 is
    // 0xEDCB, and the byte move keeps the low half, 0x34. Bit 3 of 0x08 is set and arrives as bit
    // 5, 0x20.
    const std::vector<TCase> cases = {
        {"signed byte into word", [] { return Move_Typed(tcByte, 1, "SBA", 0, tcWord, 0, "WB", 0); }, "wb", 2, 0xFF85},
        {"unsigned byte into word", [] { return Move_Typed(tcByte, 0, "BA", 0, tcWord, 0, "WB", 0); }, "wb", 2, 0x0085},
        {"negated signed byte into dword", [] { return Move_Typed(tcByte, 1, "SBA", 0, tcDword, 1, "DB", 0, '-'); },
         "db", 4, 0x0000007B},
        {"complemented word into word", [] { return Move_Typed(tcWord, 0, "WA", 0, tcWord, 0, "WB", 0, '~'); }, "wb",
         2, 0xEDCB},
        {"word into byte", [] { return Move_Typed(tcWord, 1, "WA", 0, tcByte, 1, "BB", 0); }, "bb", 1, 0x34},
        {"bit into bit", [] { return Move_Typed(tcBit, 0, "FLAGS", 3, tcBit, 0, "BB", 5); }, "bb", 1, 0x20},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> lines = Lines_Of([&] { EXPECT_TRUE(c.Move()); });
        sim24::Machine m = Run_Lines(lines, [](sim24::Machine& sim) {
            sim.set_byte("ba", 0x85);
            sim.set_byte("sba", 0x85);
            sim.set_word("wa", 0x1234);
            sim.set_byte("flags", 0x08);
            // Cleared first because the bit move changes one bit, while the whole byte is compared
            // with 0x20.
            sim.set_byte("bb", 0);
        });
        // Reads only as many bytes as the destination has; any width other than 1 or 2 is read as
        // a dword.
        const uint32_t value = c.Bytes == 1 ? m.byte(c.Destination) : c.Bytes == 2 ? m.word(c.Destination) : m.dword(c.Destination);
        EXPECT_EQ(value, c.Expected) << c.Name << "\n" << Join(lines);
    }
}

}  // namespace
