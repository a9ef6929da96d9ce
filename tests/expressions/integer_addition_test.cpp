// The addition unit: every signature of the 125-member set against host
// arithmetic in the simulator, with its operands near, far and in working
// registers, and in place; the lines of the special forms; the unit's table
// check.
#include <array>
#include <map>
#include <string_view>

#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/operations/integer_addition.h"
#include "tests/expressions/addition_fixture.h"

using namespace exprtest;

namespace {

// One operand of a case: its text, bit number and where its value lives.
struct TOperand {
    // Empty for a result kind 'A', which needs no operand; for a constant it is the decimal text
    // itself.
    std::string Text;
    // Read only for kind 'T'; the other kinds leave it 0.
    uint8_t Bit = 0;
};

// The place picks the name: N names for near, F names for far, WREG names for registers.
enum TPlace { plNear, plFar, plRegister };

// The operand of a kind at a place; `slot` 0 left, 1 right, 2 destination.
TOperand Operand_At(char kind, TPlace place, int slot)
{
    const std::string n = std::to_string(slot + 1);
    const auto s = static_cast<size_t>(slot);
    // The three slots never share a register, whatever kinds are mixed: slot 0 uses W6, W4:W5 or
    // W10, slot 1 uses W7, W8:W9 or W11, slot 2 uses W14, W12:W13 or W12. W0 to W3 stay free for
    // the generated code, so a changed table must avoid them too.
    static constexpr std::array<int, 3> narrowRegisters = {6, 7, 14};
    static constexpr std::array<int, 3> pairRegisters = {4, 8, 12};
    switch (kind) {
    case 'B': return {place == plNear ? "NB" + n : place == plFar ? "FB" + n : "WREG" + std::to_string(narrowRegisters[s])};
    case 'W': return {place == plNear ? "NW" + n : place == plFar ? "FW" + n : "WREG" + std::to_string(narrowRegisters[s])};
    case 'D': return {place == plNear ? "ND" + n : place == plFar ? "FD" + n : "WREG" + std::to_string(pairRegisters[s])};
    case 'T': {
        // Bits of bytes at even and odd addresses (bits 8 to 15 of a word
        // are named by its high byte), and of registers.
        static constexpr std::array<uint8_t, 3> bits = {3, 4, 6};
        static const std::array<std::string, 3> registers = {"WREG10", "WREG11H", "WREG12"};
        if (place == plRegister) return {registers[s], bits[s]};
        return {(place == plNear ? "NT" : "FT") + n + (slot == 1 ? "H" : ""), bits[s]};
    }
    // Kinds 'A' and 'C' have no place. The callers fill in the text of a constant afterwards.
    default: return {};
    }
}

// The 0 for 'T', 'A' and 'C' is not a size: Put and Get handle bits and the 'A' result before they
// ask for one.
int Bytes_Of(char kind) { return kind == 'B' ? 1 : kind == 'W' ? 2 : kind == 'D' ? 4 : 0; }

// The values sit at carry and sign borders: 255 + 1 must carry out of the low byte, and 65535 + 1
// into the high word of a double word. Constants get an empty list here, so Check puts their
// single value in its place.
std::vector<uint32_t> Values_Of(char kind)
{
    switch (kind) {
    case 'B': return {0, 1, 127, 128, 254, 255};
    case 'W': return {0, 1, 255, 256, 32768, 65534, 65535};
    case 'D': return {0, 1, 65535, 65536, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    case 'T': return {0, 1};
    default: return {};
    }
}

const std::vector<std::string>& Constants()
{
    // The grid brackets the points where the generated form changes: 0 and 1, the short literal's
    // limit between 31 and 32, the ten-bit literal's between 1023 and 1024, and the byte and word
    // borders. "-1" covers a signed text.
    static const std::vector<std::string> texts = {"0",    "1",     "2",     "31",    "32",         "40",
                                                   "254",  "255",   "256",   "300",   "1023",       "1024",
                                                   "2000", "65534", "65535", "65536", "2147483647", "4294967295",
                                                   "-1"};
    return texts;
}

// The host's own conversion, kept apart from Integer_Constant so that the two do not share a
// mistake. "-1" becomes 0 - 1, which wraps to 0xFFFFFFFF. A text without digits makes std::stoul
// throw.
uint32_t Constant_Value(const std::string& text)
{
    return text[0] == '-' ? 0u - static_cast<uint32_t>(std::stoul(text.substr(1)))
                          : static_cast<uint32_t>(std::stoul(text));
}

void Put(sim24::Machine& m, char kind, const TOperand& op, uint32_t value)
{
    const int32_t address = Fixture_Address(op.Text);
    // A bit is set or cleared by rewriting its byte, so the neighbouring bits keep the pattern
    // laid down before.
    if (kind == 'T') {
        const int32_t byte = address + op.Bit / 8;
        const uint8_t mask = static_cast<uint8_t>(1u << (op.Bit % 8));
        m.write8(static_cast<uint16_t>(byte), static_cast<uint8_t>(value ? (m.read8(static_cast<uint16_t>(byte)) | mask)
                                                                         : (m.read8(static_cast<uint16_t>(byte)) & ~mask)));
        return;
    }
    Write_Value(m, address, Bytes_Of(kind), value);
}

uint32_t Get(const sim24::Machine& m, char kind, const TOperand& op)
{
    const int32_t address = Fixture_Address(op.Text);
    if (kind == 'T') return (m.read8(static_cast<uint16_t>(address + op.Bit / 8)) >> (op.Bit % 8)) & 1u;
    // An 'A' result is the low byte of W0; the high byte is not checked.
    if (kind == 'A') return m.w(0) & 0xFFu;
    return Read_Value(m, address, Bytes_Of(kind));
}

// What a destination of the kind receives of the full sum.
uint32_t Expected(char kind, uint32_t sum, bool folded)
{
    switch (kind) {
    case 'A':
    case 'B': return sum & 0xFFu;
    // Two constants give a bit that tells whether the sum is nonzero, any other pair gives the
    // sum's lowest bit: 1 + 1 is 1 when folded and 0 when added at run time.
    case 'T': return folded ? (sum != 0) : (sum & 1u);
    case 'W': return sum & 0xFFFFu;
    default: return sum;
    }
}

// Constants pass through uncut, and Expected trims the sum: a byte of 1 plus 300 is 301, which
// leaves 45 in a byte, the same as 1 + 44.
uint32_t Kind_Value(char kind, uint32_t value)
{
    switch (kind) {
    case 'B': return value & 0xFFu;
    case 'W': return value & 0xFFFFu;
    case 'T': return value & 1u;
    default: return value;
    }
}

class IntegerAddition : public GeneratorTest {
protected:
    // Runs the signature with the operands over every value pair of its
    // kinds; the failures, at most a few, as text.
    std::vector<std::string> Check(std::string_view signature, const TOperand& left, const TOperand& right,
                                   const TOperand& destination, size_t limit = 4)
    {
        // A signature is three letters: left source, right source, destination.
        const char lk = signature[0], rk = signature[1], dk = signature[2];
        std::vector<std::string> failures;
        TIntegerOperands ops{left.Text, left.Bit, right.Text, right.Bit, destination.Text, destination.Bit};
        const std::vector<std::string> lines = Lines_Of([&] { EXPECT_TRUE(Integer_addition(signature, ops)); });
        // The program is loaded once and run again for each value pair after a reset.
        sim24::Machine m(Sim_Options());
        try {
            m.load_text(Program_Of(lines), "add.s");
        } catch (const sim24::AsmError& e) {
            // Lines that do not assemble make one failure with their listing, and no values are
            // tried.
            return {std::string(signature) + " " + left.Text + "," + right.Text + "," + destination.Text + ": " +
                    e.what() + "\n" + Join(lines)};
        }
        // In place means the same text and the same kind. It decides below whether the destination
        // may be prefilled and whether the source must survive.
        const bool inPlaceLeft = destination.Text == left.Text && dk == lk;
        const bool inPlaceRight = destination.Text == right.Text && dk == rk;
        const std::vector<uint32_t> leftValues = lk == 'C' ? std::vector<uint32_t>{Constant_Value(left.Text)} : Values_Of(lk);
        const std::vector<uint32_t> rightValues =
            rk == 'C' ? std::vector<uint32_t>{Constant_Value(right.Text)} : Values_Of(rk);
        for (uint32_t lv : leftValues) {
            for (uint32_t rv : rightValues) {
                // When both sources and the destination are one operand it can hold only one
                // value, so unequal pairs cannot be set up.
                if (inPlaceLeft && inPlaceRight && lv != rv) continue;
                // The order matters from here: patterns first, then the destination, then the
                // sources, so that no filler overwrites an input.
                m.reset();
                // Every byte of the fixture a known pattern first.
                for (const TName& n : Fixture_Names())
                    if (n.Address >= 0x800) m.write8(static_cast<uint16_t>(n.Address), 0xA5);
                // W15 is left out because it is the stack pointer. Each register gets its own
                // value, so reading a wrong one shows in the sum.
                for (int r = 4; r < 15; ++r) m.set_w(r, static_cast<uint16_t>(0x5A00 + r));
                // The old content must not look like a result: a byte sum stored in a word has to
                // replace the high 0x3C as well, and a bit that starts at 1 has to be cleared
                // actively for a 0. An in-place destination is skipped because it is about to
                // receive a source value.
                if (dk != 'A' && !inPlaceLeft && !inPlaceRight) Put(m, dk, destination, dk == 'T' ? 1 : 0x3C3C3C3C);
                if (lk != 'C') Put(m, lk, left, lv);
                if (rk != 'C') Put(m, rk, right, rv);
                m.run(10000);
                // The sum wraps at 32 bits, as a double-word destination does: 0xFFFFFFFF + 1 is
                // 0.
                const uint32_t sum = Kind_Value(lk, lv) + Kind_Value(rk, rv);
                const uint32_t want = Expected(dk, sum, lk == 'C' && rk == 'C');
                const bool stopped = m.result().reason == sim24::Stop::EndLoop;
                // 0xDEAD only fills the message. The failure itself is decided by the stop reason,
                // so a real sum of that value is not confused with it.
                const uint32_t got = stopped ? Get(m, dk, destination) : 0xDEAD;
                bool sourcesKept = true;
                // A source must still hold its value after the run, unless the destination was
                // written over it.
                if (stopped && lk != 'C' && !inPlaceLeft && !(destination.Text == left.Text))
                    sourcesKept = Get(m, lk, left) == Kind_Value(lk, lv);
                if (stopped && rk != 'C' && !inPlaceRight && !(destination.Text == right.Text))
                    sourcesKept = sourcesKept && Get(m, rk, right) == Kind_Value(rk, rv);
                if (!stopped || got != want || !sourcesKept) {
                    failures.push_back(std::string(signature) + " " + left.Text + (lk == 'T' ? "." + std::to_string(left.Bit) : "") +
                                       "=" + std::to_string(lv) + " + " + right.Text +
                                       (rk == 'T' ? "." + std::to_string(right.Bit) : "") + "=" + std::to_string(rv) +
                                       " -> " + destination.Text + ": got " + std::to_string(got) + " want " +
                                       std::to_string(want) + (sourcesKept ? "" : " (a source changed)") + " " +
                                       m.result().report() + "\n" + Join(lines));
                    // The remaining value pairs are not run once the limit is reached.
                    if (failures.size() >= limit) return failures;
                }
            }
        }
        return failures;
    }

    // Every signature with operands at one place (the constants over their grid).
    void Check_All_At(TPlace place)
    {
        // Counts over all signatures. Check gives at most 4 failures per call, so at least two
        // calls must fail before the sweep stops at 8.
        size_t reported = 0;
        for (const TSignatureText& s : Integer_Signatures_125()) {
            const std::string signature(s.begin(), s.end());
            const auto operand = [&](int slot) { return Operand_At(signature[static_cast<size_t>(slot)], place, slot); };
            // An operand that is not a constant becomes a list of one text, so the same two loops
            // serve both cases.
            const std::vector<std::string> leftTexts =
                signature[0] == 'C' ? Constants() : std::vector<std::string>{operand(0).Text};
            const std::vector<std::string> rightTexts =
                signature[1] == 'C' ? Constants() : std::vector<std::string>{operand(1).Text};
            for (const std::string& lt : leftTexts) {
                for (const std::string& rt : rightTexts) {
                    // Each unordered pair of constants runs once, 190 pairs instead of 361 for the
                    // 19 texts. The comparison is between strings, not numbers; any fixed order
                    // would do.
                    if (signature[0] == 'C' && signature[1] == 'C' && lt > rt) continue;
                    TOperand left = operand(0), right = operand(1);
                    left.Text = lt;
                    right.Text = rt;
                    for (const std::string& f : Check(signature, left, right, operand(2))) {
                        ADD_FAILURE() << f;
                        if (++reported >= 8) return;
                    }
                }
            }
        }
    }
};

TEST_F(IntegerAddition, EverySignatureGivesTheHostSumWithNearOperands) { Check_All_At(plNear); }
TEST_F(IntegerAddition, EverySignatureGivesTheHostSumWithFarOperands) { Check_All_At(plFar); }
TEST_F(IntegerAddition, EverySignatureGivesTheHostSumWithRegisterOperands) { Check_All_At(plRegister); }

// The destination the same operand as one source: the in-place forms.
TEST_F(IntegerAddition, InPlaceSumsAtEveryPlace)
{
    size_t reported = 0;
    for (TPlace place : {plNear, plFar, plRegister}) {
        for (const TSignatureText& s : Integer_Signatures_125()) {
            const std::string signature(s.begin(), s.end());
            for (int source = 0; source < 2; ++source) {
                const char kind = signature[static_cast<size_t>(source)];
                // Only a source of the destination's kind can be its place: BBB passes for both
                // sources, BCB only for the left one.
                if (kind != signature[2] || kind == 'C') continue;
                // Without a constant the inner loop still has to run once; its entry is then not
                // used.
                const std::vector<std::string> constants =
                    signature[static_cast<size_t>(1 - source)] == 'C' ? Constants() : std::vector<std::string>{""};
                for (const std::string& c : constants) {
                    TOperand left = Operand_At(signature[0], place, 0), right = Operand_At(signature[1], place, 1);
                    if (signature[0] == 'C') left.Text = c;
                    if (signature[1] == 'C') right.Text = c;
                    // The whole operand is copied, bit number included, so a bit sum goes back
                    // into the very bit it came from.
                    const TOperand destination = source == 0 ? left : right;
                    for (const std::string& f : Check(signature, left, right, destination)) {
                        ADD_FAILURE() << f;
                        if (++reported >= 8) return;
                    }
                }
            }
        }
    }
}

// Mixed places in one operation: a far source into a register and back.
TEST_F(IntegerAddition, MixedPlaces)
{
    size_t reported = 0;
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string signature(s.begin(), s.end());
        // Signatures with a constant are left to the tests that run the constant grid.
        if (signature.find('C') != std::string::npos) continue;
        // The three rows rotate the places, so each slot is near, far and in a register once.
        for (const auto& places : {std::array<TPlace, 3>{plFar, plRegister, plNear},
                                   std::array<TPlace, 3>{plRegister, plNear, plFar},
                                   std::array<TPlace, 3>{plNear, plFar, plRegister}}) {
            for (const std::string& f : Check(signature, Operand_At(signature[0], places[0], 0),
                                              Operand_At(signature[1], places[1], 1),
                                              Operand_At(signature[2], places[2], 2))) {
                ADD_FAILURE() << f;
                if (++reported >= 8) return;
            }
        }
    }
}

// Gives the lines alone, without running them, for tests that fix the exact instructions. The
// generator's return value is not checked here.
std::vector<std::string> Lines(std::string_view signature, TIntegerOperands ops)
{
    return Lines_Of([&] { Integer_addition(signature, ops); });
}

TEST_F(IntegerAddition, SpecialConstantsAndRegisterForms)
{
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "1", 0, "NB1"}), Asm({"inc.b nb1"}));
    // Adding 0 in place needs no instruction at all; with another destination it is a plain copy
    // through W0.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB1"}), Asm({}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "0", 0, "NB2"}), Asm({"mov.b nb1,wreg", "mov.b wreg,nb2"}));
    // In a byte 255 is -1: 5 + 255 is 260, which leaves 4, so a decrement gives the same result.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "255", 0, "NB2"}), Asm({"dec.b nb1,wreg", "mov.b wreg,nb2"}));
    // 300 is 44 in a byte.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "300", 0, "NB2"}), Lines("BCB", {"NB1", 0, "44", 0, "NB2"}));
    // In memory the constant is loaded and added through W0, unlike the register form below.
    EXPECT_EQ(Lines("CWW", {"65535", 0, "NW1", 0, "NW1"}), Asm({"mov.w #65535,w0", "add.w nw1"}));
    // Adding 65535 to a register is a decrement: the word above the stack is
    // never used as scratch.
    EXPECT_EQ(Lines("CWW", {"65535", 0, "WREG5", 0, "WREG5"}), Asm({"dec.w w5,w5"}));
    EXPECT_EQ(Lines("CWW", {"65535", 0, "WREG5", 0, "WREG6"}), Asm({"dec.w w5,w6"}));
    EXPECT_EQ(Lines("CWW", {"5", 0, "WREG0", 0, "WREG0"}), Asm({"add.w #5,w0"}));
    // 2000 does not fit the instruction's literal, and W0 already holds the operand, so the
    // constant goes to W1.
    EXPECT_EQ(Lines("CWW", {"2000", 0, "WREG0", 0, "WREG0"}), Asm({"mov.w #2000,w1", "add.w w0,w1,w0"}));
    // 40 is above the short literal of the three-operand add.
    EXPECT_EQ(Lines("BCW", {"NB1", 0, "40", 0, "WREG5"}), Asm({"mov.b nb1,wreg", "ze w0,w0", "add.w #40,w0", "mov.w w0,w5"}));
    // 31 is the largest short literal. The low words are added first, because addc takes their
    // carry into the high word.
    EXPECT_EQ(Lines("CDD", {"31", 0, "WREG4", 0, "WREG8"}), Asm({"add.w w4,#31,w8", "addc.w w5,#0,w9"}));
    const std::vector<std::string> d32 = Lines("CDD", {"32", 0, "WREG4", 0, "WREG8"});
    // Stops the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(d32.empty());
    EXPECT_EQ(d32.front(), "    mov.w #32,w0");
    // 200 + 100 is folded to 300 while generating and cut to 44, so the lines are those of a plain
    // byte load.
    EXPECT_EQ(Lines("CCB", {"200", 0, "100", 0, "NB1"}), Lines_Of([] { Load_Byte_Constant("44", "NB1"); }));
    EXPECT_EQ(Lines("WWW", {"WREG4", 0, "WREG5", 0, "WREG6"}), Asm({"add.w w4,w5,w6"}));
}

TEST_F(IntegerAddition, WritesNothingBeforeTheFinalPass)
{
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        // Sets the shared pass number that the generators consult; the call itself must still be
        // accepted without output.
        PassNumber = pass;
        for (const TSignatureText& s : Integer_Signatures_125()) {
            const std::string signature(s.begin(), s.end());
            // The names need not match the kinds of each signature, because no line is written
            // from them.
            TIntegerOperands ops{"NB1", 1, "FW1", 2, "ND1", 3};
            if (signature[0] == 'C') ops.Left = "7";
            if (signature[1] == 'C') ops.Right = "9";
            EXPECT_TRUE(Lines(signature, ops).empty()) << signature << " pass " << pass;
        }
    }
}

// Every member is registered under its name and reached through the registry.
TEST_F(IntegerAddition, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const TSignatureText& s : Integer_Signatures_125()) {
        const std::string name = "Integer_addition_" + std::string(s.begin(), s.end());
        EXPECT_NE(Find_Generator(name), nullptr) << name;
    }
    TGeneratorOperands operands;
    // Left, right, destination, in the order of the signature letters. The call by name must give
    // the same line as the direct call above.
    operands.Texts = {"NB1", "1", "NB1"};
    EXPECT_EQ(Lines_Of([&] { EXPECT_TRUE(Call_Generator("Integer_addition_BCB", operands)); }), Asm({"inc.b nb1"}));
}

// The table check catches a missing signature, a doubled one, a forward to
// a member of other kinds and a loop of forwards.
constexpr void Nothing(const TIntegerMember&, const TIntegerOperands&) {}
// The row forwards to itself, so following it never reaches a function. The checks run at compile
// time: a table check that misses one of these stops the build.
constexpr TIntegerMember Looping[] = {{"BBA", {}, "BBA", fwSwap}};
// The second of the two equal rows is the one reported, hence 1.
constexpr TIntegerMember Doubled[] = {{"BBA", Nothing}, {"BBA", Nothing}};
constexpr TIntegerMember Unrelated[] = {{"BBA", {}, "WWA"}, {"WWA", Nothing}};
// The first row does not name itself, but its target does, and the first row is already reported.
constexpr TIntegerMember Cycle[] = {{"WWA", {}, "BBA"}, {"BBA", {}, "BBA", fwSwap}};
static_assert(First_Bad_Integer_Row({"Integer_test", Looping, isNarrow64}) == 0);
static_assert(First_Bad_Integer_Row({"Integer_test", Doubled, isNarrow64}) == 1);
static_assert(First_Bad_Integer_Row({"Integer_test", Unrelated, isNarrow64}) == 0);
static_assert(First_Bad_Integer_Row({"Integer_test", Cycle, isNarrow64}) == 0);
constexpr TIntegerMember Lone[] = {{"BBA", Nothing}};
// A result from 1000 up does not point at a faulty row but tells of a signature that has none.
static_assert(First_Bad_Integer_Row({"Integer_test", Lone, isNarrow64}) == 1000 + 1);   // BBB is missing

TEST(IntegerFrame, SignatureSetsInListingOrder)
{
    // These four pin both ends of the list and the border after the first 64 signatures.
    const auto& set = Integer_Signatures_125();
    EXPECT_EQ(std::string(set[0].begin(), set[0].end()), "BBA");
    EXPECT_EQ(std::string(set[63].begin(), set[63].end()), "WWW");
    EXPECT_EQ(std::string(set[64].begin(), set[64].end()), "BDA");
    EXPECT_EQ(std::string(set[124].begin(), set[124].end()), "DDD");
    // 125 different keys from 125 signatures mean that no two share a slot, and no -1 means that
    // each one is known.
    std::map<int, int> slots;
    for (const TSignatureText& s : set) ++slots[Integer_Signature_Slot(std::string_view(s.data(), 3))];
    EXPECT_EQ(slots.size(), 125u);
    EXPECT_EQ(slots.count(-1), 0u);
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_addition_Unit));
}

TEST(IntegerFrame, ConstantTexts)
{
    // Leading spaces and a sign are accepted, reading ends at the first character that is no
    // digit, and the value is kept modulo 2^32: 4294967301 is 2^32 + 5 and gives 5.
    EXPECT_EQ(Integer_Constant("300"), 300u);
    EXPECT_EQ(Integer_Constant("  -1"), 0xFFFFFFFFu);
    EXPECT_EQ(Integer_Constant("+7x"), 7u);
    EXPECT_EQ(Integer_Constant("4294967296"), 0u);
    EXPECT_EQ(Integer_Constant("4294967301"), 5u);
}

}  // namespace
