// Programs of the numeric commands Swap, Set, Clear, Inc and Dec: the lines
// they write and their effect when run in the simulator, against values
// computed on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// Tests here work in one of two ways. Most build a BASIC program as a list of lines, run it and
// compare the variables left at its end. Others compile only and look for expected assembler lines
// in order. Many cases usually share one program, under numbered variable names, so the names and
// the expected values must be collected while the program is built.
class NumericCommand : public BasicRun {
protected:
    // The first message of a one-statement program (empty when none).
    std::string First_Message(const std::vector<std::string>& lines)
    {
        // A program that compiles without messages gives an empty string. Searching that for a
        // non-empty text finds nothing, so a statement that is accepted by mistake fails the
        // refusal tests below.
        const TBasicResult r = Run_Basic(lines);
        return r.Messages.empty() ? std::string() : r.Messages[0];
    }
};

// One integer kind: its type name and the values tried at its edges.
struct TIntegerKind {
    const char* Type;
    // One more than the largest value of the kind. It is 64 bits wide because the Dword modulus,
    // 0x100000000, does not fit in 32.
    uint64_t Modulus;
    std::vector<uint64_t> Values;
};

// Besides the two ends, where a step wraps, the values sit on both sides of an inner boundary. Inc
// of 255 in a Word carries into the high byte, and Dec of 65536 in a Dword borrows from the high
// word.
const std::vector<TIntegerKind> IntegerKinds = {
    {"Byte", 0x100, {0, 1, 254, 255}},
    {"Word", 0x10000, {0, 255, 256, 65534, 65535}},
    {"Dword", 0x100000000ull, {0, 65535, 65536, 4294967294ull, 4294967295ull}},
};

// Any type name other than Byte or Word is read as a Dword, so callers must handle Bit themselves.
// The value comes back as a raw unsigned pattern, widened to 64 bits.
uint64_t Value_Of(const TBasicResult& r, const char* type, const std::string& name)
{
    const std::string t = type;
    return t == "Byte" ? r.Byte(name) : t == "Word" ? r.Word(name) : r.Dword(name);
}

// Each value is stepped by six spellings of the command, each on a variable of its own, so no
// result depends on an earlier step. The whole set runs as one program and is checked afterwards.
TEST_F(NumericCommand, IncAndDecWrapAroundEachKind)
{
    std::vector<std::string> program;
    struct TCase {
        std::string Name;
        const TIntegerKind* Kind;
        uint64_t Expected;
    };
    std::vector<TCase> cases;
    int n = 0;
    for (const TIntegerKind& kind : IntegerKinds) {
        for (const uint64_t v : kind.Values) {
            // The last two forms end in their opening bracket. The code below reads the direction
            // and the closing bracket from the text of the form itself, so a new form has to begin
            // with Inc to count upwards.
            for (const char* form : {"Inc", "Dec", "Increment", "Decrement", "Inc(", "Dec ["}) {
                const std::string name = "V" + std::to_string(n++);
                const std::string f = form;
                // rfind with position 0 can match only at the start of the text, so this is a
                // prefix test that takes in both Inc and Increment.
                const bool up = f.rfind("Inc", 0) == 0;
                const bool bracket = f.back() == '(' || f.back() == '[';
                program.push_back("Dim " + name + " As " + kind.Type);
                program.push_back(name + " = " + std::to_string(v));
                // An unbracketed form needs a space before the name, a bracketed one needs its
                // matching close: "Dec" gives "Dec V1", "Inc(" gives "Inc(V4)" and "Dec [" gives
                // "Dec [V5]".
                program.push_back(f + (bracket ? "" : " ") + name + (bracket ? (f.back() == '(' ? ")" : "]") : ""));
                // A step down is written as adding Modulus - 1, which keeps the unsigned
                // arithmetic from going below zero. For a Byte of 0 this is (0 + 255) % 256 = 255,
                // and for 255 stepped up it is 256 % 256 = 0. The pointer stays valid because kind
                // refers to an element of the constant table, not to a copy.
                cases.push_back({name, &kind, (v + (up ? 1 : kind.Modulus - 1)) % kind.Modulus});
            }
        }
    }
    // A Bit wraps within its single bit: 1 stepped up gives 0, and 0 stepped down gives 1.
    program.insert(program.end(), {"Dim T As Bit", "Dim T2 As Bit", "T = 1", "Inc T", "T2 = 0", "Dec T2"});
    const TBasicResult r = Run_Basic(program);
    // The assertion leaves the test at once if the program did not run, since the variables would
    // then hold nothing worth comparing.
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) EXPECT_EQ(Value_Of(r, c.Kind->Type, c.Name), c.Expected) << c.Name;
    EXPECT_FALSE(r.Bit("T"));
    EXPECT_TRUE(r.Bit("T2"));
}

TEST_F(NumericCommand, IncAndDecOfArrayElements)
{
    // Indexes are given as a constant, a variable and an expression. The neighbours matter too:
    // A[1] wraps from 255 to 0, and a carry leaking into A[2] would make it 9 instead of 8 after
    // its own Inc.
    const TBasicResult r = Run_Basic({
        "Dim A[4] As Byte", "Dim WA[3] As Word", "Dim DA[3] As Dword", "Dim I As Byte",
        "A[1] = 255", "A[2] = 7", "A[3] = 0", "WA[2] = 65535", "WA[0] = 9", "DA[0] = 0", "DA[1] = 65535",
        "I = 1", "Inc A[1]", "Inc A[I + 1]", "Dec A[3]", "Inc WA[2]", "Dec WA[0]", "Dec DA[0]", "Inc DA[I]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The offset is in bytes, not elements, so WA[2] is read at offset 4 and DA[1] also at offset
    // 4.
    const auto at = [&](const std::string& name, uint16_t offset) {
        return static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + offset);
    };
    // The simulator's memory is read here in 16-bit words, with the low word of a Dword at the
    // lower address.
    const auto dword = [&](uint16_t address) {
        return r.Machine->read16(address) | static_cast<uint32_t>(r.Machine->read16(static_cast<uint16_t>(address + 2))) << 16;
    };
    // The wrapped elements end at 0 or all ones. DA[1] goes from 65535 to 65536, which needs the
    // carry to pass from its low word into its high word.
    EXPECT_EQ(r.Machine->read8(at("A", 1)), 0);
    EXPECT_EQ(r.Machine->read8(at("A", 2)), 8);
    EXPECT_EQ(r.Machine->read8(at("A", 3)), 255);
    EXPECT_EQ(r.Machine->read16(at("WA", 4)), 0);
    EXPECT_EQ(r.Machine->read16(at("WA", 0)), 8);
    EXPECT_EQ(dword(at("DA", 0)), 0xFFFFFFFFu);
    EXPECT_EQ(dword(at("DA", 4)), 65536u);
}

TEST_F(NumericCommand, IncAndDecErrors)
{
    const std::vector<std::string> head = {"Dim X As Word", "Dim S As String * 4"};
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"Inc X + 1", "Expressions not supported"},
        {"Inc(X", "Closing parenthasis missing"},
        {"Inc S", "S is an unsupported variable type"},
        {"Dec \"AB\"", "unsupported variable type"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = head;
        lines.push_back(c.Line);
        // The expected text may stand anywhere in the message, so a case can give just the part
        // that matters. The second call of First_Message runs only when the check fails, to show
        // what was reported.
        EXPECT_NE(First_Message(lines).find(c.Message), std::string::npos) << c.Line << ": " << First_Message(lines);
    }
}
}  // namespace

namespace {

TEST_F(NumericCommand, SetWholeByteArrayWritesOneRepeatedStore)
{
    // Repeat executes the following instruction once more than its operand says, so #9 stores the
    // ten bytes. W1 moves on with each store, which is why Clear loads the array's address again.
    // The two fills differ only in how w0 is prepared, all ones or zero.
    const TLineList lines = Compile_Basic({"Dim A[10] As Byte", "Set A", "Clear A"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    setm.w w0", "    mov.w #_a,w1", "    repeat #9", "    mov.b w0,[w1++]",
                                       "    clr.w w0", "    mov.w #_a,w1", "    repeat #9", "    mov.b w0,[w1++]"}))
        << Lines_Text(lines);
}

TEST_F(NumericCommand, SetAndClearEachKind)
{
    // Variables to be cleared are first given a non-zero value, so that a Clear doing nothing
    // would show. The arrays are set whole before single elements are cleared, and the byte checks
    // below depend on that order. A whole Float or Double variable becomes -1.0 under Set, whereas
    // a Float array element gets all bits set.
    const TBasicResult r = Run_Basic({
        "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float", "Dim X As Double", "Dim T As Bit",
        "Dim A[5] As Byte", "Dim WA[3] As Word", "Dim DA[3] As Dword", "Dim S As String * 6",
        "Dim ByteV As Byte", "Dim WordV As Word", "Dim DwordV As Dword", "Dim BitV As Bit", "Dim E[4] As Byte",
        "Set B", "Set W", "Set D", "Set F", "Set X", "Set T", "Set A", "Set WA", "Set DA", "Set S",
        "ByteV = 7", "WordV = 700", "DwordV = 70000", "BitV = 1", "Clear ByteV", "Clear WordV", "Clear DwordV", "Clear BitV",
        "Set E[2]", "Clear WA[1]", "Clear DA[2]", "Clear A[0]",
        "Dim FA[3] As Float", "Dim FB[3] As Float", "FB[0] = 1.5", "FB[1] = 2.5", "FB[2] = 3.5", "Set FA[1]", "Clear FB[2]",
    });
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 255);
    EXPECT_EQ(r.Word("W"), 65535);
    EXPECT_EQ(r.Dword("D"), 0xFFFFFFFFu);
    EXPECT_EQ(r.Dword("F"), 0xBF800000u);   // -1.0
    // The Double -1.0 is 0xBFF0000000000000. Its low half is therefore zero, and its sign and
    // exponent are in the top word, six bytes from the start.
    EXPECT_EQ(r.Dword("X"), 0u);
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("X")) + 6)), 0xBFF0);
    EXPECT_TRUE(r.Bit("T"));
    EXPECT_EQ(r.Byte("ByteV"), 0);
    EXPECT_EQ(r.Word("WordV"), 0);
    EXPECT_EQ(r.Dword("DwordV"), 0u);
    EXPECT_FALSE(r.Bit("BITV"));
    const auto at = [&](const std::string& name, int offset) {
        return r.Machine->read8(static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + offset));
    };
    const struct {
        const char* Name;
        int Bytes;
        // Byte offsets that a later Clear of one element reset to zero. WA[1] covers bytes 2 and
        // 3, and DA[2] covers bytes 8 to 11. The String has none, so all six of its bytes must
        // still be 255.
        std::vector<int> Cleared;
    } arrays[] = {{"A", 5, {0}}, {"WA", 6, {2, 3}}, {"DA", 12, {8, 9, 10, 11}}, {"S", 6, {}}};
    for (const auto& a : arrays)
        for (int i = 0; i < a.Bytes; ++i) {
            const bool cleared = std::find(a.Cleared.begin(), a.Cleared.end(), i) != a.Cleared.end();
            EXPECT_EQ(at(a.Name, i), cleared ? 0 : 255) << a.Name << " byte " << i;
        }
    // Only E[2] is set by the program. The other three elements are never assigned, so the check
    // relies on variables starting at zero as well as on Set staying inside its element.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at("E", i), i == 2 ? 255 : 0) << "E byte " << i;
    // An element of a Float array by its constant index: its bits, as the
    // whole array's fill writes them.
    EXPECT_EQ(r.Element("FA", 0, 4), 0u);
    EXPECT_EQ(r.Element("FA", 1, 4), 0xFFFFFFFFu);
    EXPECT_EQ(r.Element("FA", 2, 4), 0u);
    EXPECT_EQ(r.Element("FB", 0, 4), 0x3FC00000u);   // 1.5
    EXPECT_EQ(r.Element("FB", 1, 4), 0x40200000u);   // 2.5
    EXPECT_EQ(r.Element("FB", 2, 4), 0u);
}

// The fill of RAM keeps the stack: a subroutine that clears RAM returns.
TEST_F(NumericCommand, ClearAloneFillsRamAndKeepsTheStack)
{
    // Z is assigned only after Wipe has returned, so reading 3 from it shows that the return
    // address survived the fill. The GoTo keeps the program from falling into the subroutine a
    // second time.
    const TBasicResult r = Run_Basic({"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim Z As Word",
                                      "B = 5", "W = 500", "D = 500000", "GoSub Wipe", "Z = 3", "GoTo Done",
                                      "Wipe:", "Clear", "Return", "Done:"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0);
    EXPECT_EQ(r.Word("W"), 0);
    EXPECT_EQ(r.Dword("D"), 0u);
    EXPECT_EQ(r.Word("Z"), 3);
    // The last word of RAM is filled too (the count is in words, the stack in bytes).
    EXPECT_TRUE(Lines_In_Order(Compile_Basic({"Clear"}), {"    clr.w w0", "    mov.w #" + std::to_string(0x800 + 120) + ",w1",
                                       "    repeat #" + std::to_string((8192 - 120) / 2 - 1), "    mov.w w0,[w1++]"}));
}

TEST_F(NumericCommand, SetPinNumberWritesTheLatchBit)
{
    const TBasicResult r = Run_Basic({"Set 18", "Set 3", "Set 27"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The whole latch register is compared, not just the named bits, so a Set that disturbed
    // another pin of the port would fail as well.
    EXPECT_EQ(r.Word("LATB"), (1u << 2) | (1u << 11));
    EXPECT_EQ(r.Word("LATA"), 1u << 3);
    EXPECT_NE(First_Message({"Set 200"}).find("200 is an unsupported"), std::string::npos);
    EXPECT_NE(First_Message({"Set \"AB\""}).find("Quoted character string"), std::string::npos);
}

}  // namespace

namespace {

// Every pair of integer kinds: each side takes the other's value cut to or
// widened to its own size; a bit takes bit 0 and gives 0 or 1.
TEST_F(NumericCommand, SwapEveryIntegerPair)
{
    struct TSide {
        const char* Type;
        uint64_t Value;
        // Mask keeps the bits that a variable of this type can hold. It is applied to the value
        // arriving from the other side, not to the variable's own value.
        uint64_t Mask;
    };
    // The bytes of the Dword all differ, so a value cut at the wrong place is noticed: a Byte must
    // receive 0xEF from it and a Word 0xCDEF.
    const TSide sides[] = {{"Byte", 0xA4, 0xFF}, {"Word", 0xBEEF, 0xFFFF}, {"Dword", 0x89ABCDEF, 0xFFFFFFFF}, {"Bit", 1, 1}};
    // Two bits that both start at 1 would look the same after a swap, so the second bit of that
    // pair starts at 0.
    const TSide secondBit = {"Bit", 0, 1};
    std::vector<std::string> program;
    struct TCase {
        std::string A, B;
        const TSide* SideA;
        const TSide* SideB;
    };
    std::vector<TCase> cases;
    int n = 0;
    for (const TSide& a : sides)
        for (const TSide& b0 : sides) {
            // Both branches of the choice are existing constant objects of the same type, so b
            // refers to one of them directly. The address stored in the case would dangle if b
            // were a temporary copy.
            const TSide& b = std::string(a.Type) == "Bit" && std::string(b0.Type) == "Bit" ? secondBit : b0;
            const std::string na = "P" + std::to_string(n), nb = "Q" + std::to_string(n++);
            program.insert(program.end(), {"Dim " + na + " As " + a.Type, "Dim " + nb + " As " + b.Type,
                                           na + " = " + std::to_string(a.Value), nb + " = " + std::to_string(b.Value),
                                           "Swap " + na + ", " + nb});
            cases.push_back({na, nb, &a, &b});
        }
    // A constant may stand on either side of Swap: the variable takes its value and nothing comes
    // back. K1 changes from 9 to 300, and K2 takes bit 0 of 3, which is 1.
    program.insert(program.end(), {"Dim K1 As Word", "Dim K2 As Bit", "K1 = 9", "Swap K1, 300", "Swap 3, K2"});
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    // Value_Of does not know the type Bit, so bits are read here, by their name in capitals.
    const auto value = [&](const std::string& name, const TSide& side) -> uint64_t {
        const std::string t = side.Type;
        if (t == "Bit") {
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return r.Bit(upper) ? 1 : 0;
        }
        return Value_Of(r, side.Type, name);
    };
    for (const TCase& c : cases) {
        // With a Byte of 0xA4 and a Word of 0xBEEF, the Byte must end as 0xEF and the Word as
        // 0x00A4.
        EXPECT_EQ(value(c.A, *c.SideA), c.SideB->Value & c.SideA->Mask) << c.SideA->Type << "," << c.SideB->Type;
        EXPECT_EQ(value(c.B, *c.SideB), c.SideA->Value & c.SideB->Mask) << c.SideA->Type << "," << c.SideB->Type;
    }
    EXPECT_EQ(r.Word("K1"), 300);
    EXPECT_TRUE(r.Bit("K2"));
}

// Each value goes into the other variable as an assignment would put it
// there: a signed value widens with its sign, any value narrows to its
// low bits.
TEST_F(NumericCommand, SwapWidensSignedValuesWithTheirSign)
{
    struct TSide {
        const char* Type;
        int Bytes;
        bool Signed;
        int64_t Value;
    };
    // The unsigned values have their top bit set and the signed ones are negative. Widening with
    // the wrong kind of extension therefore gives a different pattern: 200 must become 0x00C8 in a
    // Word, not 0xFFC8.
    const TSide sides[] = {{"Byte", 1, false, 200},  {"SByte", 1, true, -3},      {"Word", 2, false, 40000},
                           {"SWord", 2, true, -300}, {"Dword", 4, false, 3000000000}, {"SDword", 4, true, -70000}};
    // The pattern of a value in a variable of `to`.
    const auto into = [](int64_t v, const TSide& to) {
        // The cast to 64 unsigned bits extends the sign, and the mask then cuts the result to the
        // destination. So -3 gives 0xFFFD in a Word and 0xFFFFFFFD in a Dword, while -70000, or
        // 0xFFFEEE90, gives 0x90 in a Byte.
        return static_cast<uint32_t>(static_cast<uint64_t>(v) & (to.Bytes == 4 ? 0xFFFFFFFFull : (1ull << (8 * to.Bytes)) - 1));
    };
    const auto read = [](const TBasicResult& r, const std::string& name, const TSide& side) -> uint32_t {
        // Signed types are read as plain bit patterns too, to match what into produces.
        return side.Bytes == 1 ? r.Byte(name) : side.Bytes == 2 ? r.Word(name) : r.Dword(name);
    };
    std::vector<std::string> program;
    int n = 0;
    for (const TSide& a : sides)
        for (const TSide& b : sides) {
            const std::string na = "SA" + std::to_string(n), nb = "SB" + std::to_string(n++);
            program.insert(program.end(), {"Dim " + na + " As " + a.Type + " = " + std::to_string(a.Value),
                                           "Dim " + nb + " As " + b.Type + " = " + std::to_string(b.Value),
                                           "Swap " + na + ", " + nb});
        }
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Report();
    // The names are not stored, so the checking loops must visit the pairs in the same order as
    // the building loops and count again from 0.
    n = 0;
    for (const TSide& a : sides)
        for (const TSide& b : sides) {
            const std::string na = "SA" + std::to_string(n), nb = "SB" + std::to_string(n++);
            EXPECT_EQ(read(r, na, a), into(b.Value, a)) << "Swap " << a.Type << ", " << b.Type << ": the first";
            EXPECT_EQ(read(r, nb, b), into(a.Value, b)) << "Swap " << a.Type << ", " << b.Type << ": the second";
        }
}

TEST_F(NumericCommand, SwapFloatsDoublesAndRefusals)
{
    // Swapping a Float with a Dword exchanges raw bits without conversion. The first swap leaves
    // 1.5 in G, and the second moves its pattern 0x3FC00000 into D while G receives the bare
    // integer 7.
    const TBasicResult r = Run_Basic({"Dim F As Float", "Dim G As Float", "Dim D As Dword", "Dim X As Double",
                                      "Dim Y As Double", "F = 1.5", "G = -2", "D = 7", "X = 3", "Y = 4",
                                      "Swap F, G", "Swap G, D", "Swap X, Y"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("F"), 0xC0000000u);   // -2.0
    EXPECT_EQ(r.Dword("G"), 7u);
    EXPECT_EQ(r.Dword("D"), 0x3FC00000u);   // 1.5
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("X")) + 6)), 0x4010);   // 4.0
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("Y")) + 6)), 0x4008);   // 3.0
    const std::vector<std::string> head = {"Dim F As Float", "Dim D As Dword", "Dim X As Double", "Dim A[3] As Byte",
                                           "Dim B As Byte"};
    // The order of the operands counts: a Float first and a Dword second is accepted above, but
    // the reverse is refused here.
    const struct {
        const char* Line;
        const char* Message;
    } refusals[] = {
        {"Swap D, F", "Float is an unsupported"}, {"Swap X, F", "Double is an unsupported"},
        {"Swap A, B", "A is an unsupported"},     {"Swap B, 1.5", "1.5 is an unsupported"},
        {"Swap B", ""},
    };
    for (const auto& c : refusals) {
        std::vector<std::string> lines = head;
        lines.push_back(c.Line);
        const std::string message = First_Message(lines);
        // An empty expected text is found in any string, so for "Swap B" this check is the one
        // that demands a message.
        EXPECT_FALSE(message.empty()) << c.Line;
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.Line << ": " << message;
    }
}

}  // namespace

namespace {

// SETBIT, CLEARBIT and LOADBIT at every bit of each kind, the bit number a
// constant, a variable or an expression, on variables and array elements.
TEST_F(NumericCommand, BitCommandsAtEveryBit)
{
    struct TKind {
        const char* Type;
        int Bits;
        uint32_t Start;
    };
    // The start values mix ones and zeros, so the commands meet bits that already have the wanted
    // state as well as bits that must change.
    const TKind kinds[] = {{"Byte", 8, 0x5A}, {"Word", 16, 0xA55A}, {"Dword", 32, 0x5AA5C33Cu}};
    for (const TKind& k : kinds) {
        std::vector<std::string> program = {"Dim N As Byte", "Dim One As Byte = 1"};
        program.push_back(std::string("Dim E[3] As ") + k.Type);
        struct TCase {
            std::string Name;
            uint32_t Expected;
        };
        std::vector<TCase> cases;
        // Shifting a 32-bit value by 32 is undefined in C++, so the full mask of a Dword is
        // written out.
        const uint32_t mask = k.Bits == 32 ? 0xFFFFFFFFu : (1u << k.Bits) - 1;
        for (int bit = 0; bit < k.Bits; ++bit) {
            const std::string b = std::to_string(bit);
            const uint32_t set = k.Start | (1u << bit), cleared = k.Start & ~(1u << bit);
            // LoadBit appears twice: a variable holding 1 must set the bit, and the constant 2
            // must clear it, although it is not zero. For bit 0 the expression N - 1 + 1 passes
            // below zero and has to come back to 0. With the Byte 0x5A, setting bit 0 gives 0x5B
            // and clearing bit 1 gives 0x58.
            const struct {
                std::string Statement;
                uint32_t Expected;
            } forms[] = {
                {"SetBit S" + b + ", " + b, set},
                {"ClearBit C" + b + ", N", cleared},
                {"LoadBit L" + b + ", N - 1 + 1, One", set},
                {"LoadBit Z" + b + ", " + b + ", 2", cleared},
            };
            for (const auto& f : forms) {
                // Takes the variable's name from the statement itself, between the first space and
                // the first comma: "SetBit S3, 3" gives S3. Each command uses its own initial
                // letter, so the four variables of one bit number do not collide.
                const std::string name = f.Statement.substr(f.Statement.find(' ') + 1, f.Statement.find(',') - f.Statement.find(' ') - 1);
                program.push_back("Dim " + name + " As " + k.Type + " = " + std::to_string(k.Start));
                program.push_back("N = " + b);
                program.push_back(f.Statement);
                cases.push_back({name, f.Expected & mask});
            }
        }
        // The element forms, the bit above the kind's width leaves a byte as it was.
        program.insert(program.end(), {"E[1] = " + std::to_string(k.Start), "N = 1", "SetBit E[N], " + std::to_string(k.Bits - 1),
                                       "E[2] = " + std::to_string(k.Start), "LoadBit E[2], 3, One"});
        const TBasicResult r = Run_Basic(program, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (const TCase& c : cases) EXPECT_EQ(Value_Of(r, k.Type, c.Name), c.Expected) << k.Type << " " << c.Name;
        const auto element = [&](int i) -> uint32_t {
            // Multiplying by the width before dividing by 8 gives the byte offset, for example 1 *
            // 32 / 8 = 4 for the second Dword.
            const auto at = static_cast<uint16_t>(r.Machine->symbol(r.Symbol("E")) + i * k.Bits / 8);
            return k.Bits == 8 ? r.Machine->read8(at)
                   : k.Bits == 16 ? r.Machine->read16(at)
                                  : r.Machine->read16(at) | static_cast<uint32_t>(r.Machine->read16(static_cast<uint16_t>(at + 2))) << 16;
        };
        EXPECT_EQ(element(1), (k.Start | (1u << (k.Bits - 1))) & mask) << k.Type;
        EXPECT_EQ(element(2), (k.Start | 8u) & mask) << k.Type;
    }
}

TEST_F(NumericCommand, BitCommandTextAndErrors)
{
    // The value is held in w10 and the bit number in w0. Setting bit 0 of SR sets the carry flag,
    // which bsw.c then copies into the selected bit, and the last line stores the value back.
    const TLineList lines = Compile_Basic({"Dim W As Word", "SetBit W, 3"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w _w,w10", "    mov.w #3,w0", "    bset.w sr,#0", "    bsw.c w10,w0",
                                       "    mov.w w10,_w"}))
        << Lines_Text(lines);
    const std::vector<std::string> head = {"Dim X As Double", "Dim A[3] As Byte", "Dim I[3] As Byte", "Dim T As Bit"};
    const struct {
        const char* Line;
        const char* Message;
    } cases[] = {
        {"SetBit X, 1", "is an unsupported"},
        {"LoadBit A[2], I[1], 1", "Variable and Index cannot both be arrays"},
        {"ClearBit T, 1", "is an unsupported"},
        {"SetBit \"AB\", 1", "Quoted character string"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> program = head;
        program.push_back(c.Line);
        const std::string message = First_Message(program);
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.Line << ": " << message;
    }
}

}  // namespace

namespace {

// GETBIT of each kind at every bit, the bit number a constant or a
// variable, into a Byte and into a Bit.
TEST_F(NumericCommand, GetBitAtEveryBit)
{
    const struct {
        const char* Type;
        int Bits;
        uint32_t Value;
    } kinds[] = {{"Byte", 8, 0xA6}, {"Word", 16, 0x5AC3}, {"Dword", 32, 0x9C3A5AC3u}};
    for (const auto& k : kinds) {
        std::vector<std::string> program = {std::string("Dim V As ") + k.Type + " = " + std::to_string(k.Value),
                                            "Dim N As Byte"};
        // Running to 33 takes the bit number past the end of all three kinds, the Dword included.
        for (int bit = 0; bit < 34; ++bit) {
            const std::string b = std::to_string(bit);
            program.insert(program.end(), {"Dim R" + b + " As Byte", "Dim T" + b + " As Bit", "Dim U" + b + " As Word",
                                           "R" + b + " = GetBit(V, " + b + ")", "T" + b + " = GetBit(V, " + b + ")"});
            program.insert(program.end(), {"N = " + b, "U" + b + " = GetBit(V, N)"});
        }
        const TBasicResult r = Run_Basic(program, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (int bit = 0; bit < 34; ++bit) {
            const std::string b = std::to_string(bit);
            // A bit number beyond the value, constant or not, reads 0.
            const unsigned expected = bit < k.Bits ? (k.Value >> bit) & 1u : 0u;
            EXPECT_EQ(r.Byte("R" + b), expected) << k.Type << " bit " << b;
            EXPECT_EQ(r.Bit("T" + b) ? 1u : 0u, expected) << k.Type << " bit " << b;
            EXPECT_EQ(r.Word("U" + b), expected) << k.Type << " bit " << b << " in a variable";
        }
    }
}

}  // namespace

namespace {

TEST_F(NumericCommand, GetBitOfDwordText)
{
    // The subtraction only sets flags, its result going to the free word at the stack pointer.
    // Numbers above 15 jump to the test of w11, the high word, and others test w10 and skip it.
    // The test uses the low four bits of the number, so 20 selects bit 4 of w11.
    const TLineList lines = Compile_Basic({"Dim D As Dword", "Dim B As Byte", "B = GetBit(D, 20)"});
    EXPECT_TRUE(Lines_In_Order(lines, {"    mov.w #20,w0", "    sub.w w0,#15,[w15]", "    bra gtu,$+6",
                                       "    btst.c w10,w0", "    bra $+4", "    btst.c w11,w0"}))
        << Lines_Text(lines);
}

}  // namespace

namespace {

// Bit numbers that use more registers than W0: a float (its conversion uses
// W10 and W11), an expression or an element beside an element whose address
// is in W12; GETBIT of a 16-bit value with a variable bit number from 16 up;
// GETBIT into a Float and a Double.
// SetBit, ClearBit and LoadBit with bit numbers inside and beyond the
// value, constant and in a variable, on variables and elements of every
// width: the named bit changes when the value has it, and nothing else
// ever does (the bit instructions take a number modulo 16).
TEST_F(NumericCommand, BitCommandsChangeOnlyABitTheValueHas)
{
    struct TTarget {
        const char* Type;
        int Bits;
        bool Element;
    };
    const TTarget targets[] = {{"Byte", 8, false},  {"Word", 16, false}, {"Dword", 32, false}, {"Float", 32, false},
                               {"Byte", 8, true},   {"Word", 16, true},  {"Dword", 32, true},  {"Float", 32, true}};
    // A command that sets a bit starts from all zeros and one that clears a bit starts from all
    // ones, so a change to any wrong bit shows in the result.
    const struct {
        const char* Command;   // the statement's head, the variable and the bit number follow
        const char* Tail;      // after the bit number
        bool Ones;             // the value starts with every bit set
        bool Sets;
    } commands[] = {{"SetBit", "", false, true}, {"ClearBit", "", true, false}, {"LoadBit", ", 1", false, true},
                    {"LoadBit", ", Zero", true, false}};
    // The numbers lie on both sides of each width, with some far beyond. Taken modulo 16, 16 would
    // become 0, 40 would become 8 and 65535 would become 15, so a missing range check would alter
    // a bit that must stay as it was.
    const int bits[] = {0, 7, 8, 15, 16, 20, 31, 32, 40, 65535};
    std::vector<std::string> program = {"Dim Zero As Byte = 0", "Dim N As Word"};
    struct TCase {
        std::string Name;
        const TTarget* Target;
        uint32_t Expected;
        std::string Statement;
    };
    std::vector<TCase> cases;
    int n = 0;
    for (const TTarget& t : targets)
        for (const auto& c : commands)
            for (const int bit : bits)
                for (const bool variable : {false, true}) {
                    const std::string name = "BV" + std::to_string(n++);
                    const uint32_t all = t.Bits == 32 ? 0xFFFFFFFFu : (1u << t.Bits) - 1;
                    const uint32_t start = c.Ones ? all : 0u;
                    uint32_t expected = start;
                    // A number outside the value leaves the start pattern as the expected result,
                    // and the condition also keeps the host's shift in range. Clearing bit 7 of a
                    // Byte turns 0xFF into 0x7F, while clearing bit 8 leaves 0xFF.
                    if (bit < t.Bits) expected = c.Sets ? start | (1u << bit) : start & ~(1u << bit);
                    // The command works on the middle one of three elements, so that a write
                    // outside it would land in a neighbour, and both neighbours are checked for
                    // zero.
                    const std::string target = t.Element ? name + "[1]" : name;
                    const std::string number = variable ? "N" : std::to_string(bit);
                    program.push_back("Dim " + name + (t.Element ? "[3] As " : " As ") + t.Type);
                    // Every bit set: Set (which gives a Float variable -1.0),
                    // or Toggle of a Float's zero bits.
                    if (c.Ones)
                        program.push_back(std::string(t.Type) == "Float" && !t.Element ? "Toggle " + name
                                                                                       : "Set " + target);
                    if (variable) program.push_back("N = " + std::to_string(bit));
                    const std::string statement = std::string(c.Command) + " " + target + ", " + number + c.Tail;
                    program.push_back(statement);
                    cases.push_back({name, &t, expected, statement});
                }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) {
        const int bytes = c.Target->Bits / 8;
        if (c.Target->Element) {
            EXPECT_EQ(r.Element(c.Name, 1, bytes), c.Expected) << c.Statement;
            EXPECT_EQ(r.Element(c.Name, 0, bytes), 0u) << c.Statement << ": the element before";
            EXPECT_EQ(r.Element(c.Name, 2, bytes), 0u) << c.Statement << ": the element after";
        } else {
            // A Float is read through Dword, since the expected value is a bit pattern and not a
            // number.
            const uint32_t got = bytes == 1 ? r.Byte(c.Name) : bytes == 2 ? r.Word(c.Name) : r.Dword(c.Name);
            EXPECT_EQ(got, c.Expected) << c.Statement;
        }
    }
}

TEST_F(NumericCommand, BitNumbersThatNeedMoreRegisters)
{
    // The results start at 9 where 0 or 1 is expected, so a GetBit that stored nothing would show.
    // NB is assigned again before each use and still holds 15 when GD is computed. GB reads back,
    // through the same Float bit number, the bit that SetBit put into D.
    const TBasicResult r = Run_Basic({
        "Dim FB As Float = 5.0", "Dim FH As Float = 20.0", "Dim W As Word = 0", "Dim D As Dword = 0",
        "Dim L As Dword = 0", "Dim One As Byte = 1", "SetBit W, FB", "SetBit D, FH", "LoadBit L, FH, One",
        "Dim A[4] As Word", "Dim E[4] As Dword", "Dim I As Byte = 2", "Dim J[3] As Byte = 0, 3, 7",
        "Dim K As Byte = 2", "Dim N As Byte = 4", "SetBit A[I], N * 2 + 1", "SetBit A[I], J[K]",
        "SetBit E[I], J[K] + 16", "LoadBit E[1], N * 4 + 1, One",
        "Dim V As Word = 65535", "Dim G16 As Byte = 9", "Dim G31 As Byte = 9", "Dim G15 As Byte = 9",
        "Dim NB As Byte", "NB = 16", "G16 = GetBit(V, NB)", "NB = 31", "G31 = GetBit(V, NB)", "NB = 15",
        "G15 = GetBit(V, NB)", "Dim GF As Float", "Dim GD As Double", "GF = GetBit(V, 3)", "GD = GetBit(V, NB)",
        "Dim GB As Byte = 9", "GB = GetBit(D, FH)"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Word("W"), 1u << 5);
    EXPECT_EQ(r.Dword("D"), 1u << 20);
    EXPECT_EQ(r.Dword("L"), 1u << 20);
    const auto at = [&](const char* name, int i, int size) {
        return static_cast<uint16_t>(r.Machine->symbol(r.Symbol(name)) + i * size);
    };
    // N * 2 + 1 with N = 4 names bit 9, and J[2] names bit 7. Both commands work on A[2], so the
    // second must keep the bit set by the first.
    EXPECT_EQ(r.Machine->read16(at("A", 2, 2)), (1u << 9) | (1u << 7));
    const uint32_t e2 = r.Machine->read16(at("E", 2, 4)) | static_cast<uint32_t>(r.Machine->read16(at("E", 2, 4) + 2)) << 16;
    // J[2] + 16 = 23 and, for E[1] below, 4 * 4 + 1 = 17. Both lie in the high word of their
    // Dword.
    EXPECT_EQ(e2, 1u << 23);
    const uint32_t e1 = r.Machine->read16(at("E", 1, 4)) | static_cast<uint32_t>(r.Machine->read16(at("E", 1, 4) + 2)) << 16;
    EXPECT_EQ(e1, 1u << 17);
    // All bits of V are ones, so bit numbers 16 and 31 taken modulo 16 would read 1. The zeros
    // show that the number is compared with the width first.
    EXPECT_EQ(r.Byte("G16"), 0u);
    EXPECT_EQ(r.Byte("G31"), 0u);
    EXPECT_EQ(r.Byte("G15"), 1u);
    EXPECT_EQ(r.Dword("GF"), 0x3F800000u);   // 1.0
    EXPECT_EQ(r.Machine->read16(static_cast<uint16_t>(r.Machine->symbol(r.Symbol("GD")) + 6)), 0x3FF0u);
    EXPECT_EQ(r.Byte("GB"), 1u);
}

}  // namespace

namespace {

TEST_F(NumericCommand, IncAndDecOfFloats)
{
    // Inc and Dec change the number by 1.0, not the stored pattern by one. Dec takes -0.25 further
    // from zero, to -1.25.
    const TBasicResult r = Run_Basic({"Dim F As Float = 1.5", "Dim G As Float = -0.25", "Inc F", "Dec G"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Dword("F"), 0x40200000u);   // 2.5
    EXPECT_EQ(r.Dword("G"), 0xBFA00000u);   // -1.25
}

}  // namespace

namespace {

// With the stack at the top of RAM, CLEAR fills the RAM below it and keeps
// the stack (the return address of the Gosub) as it is.
TEST_F(NumericCommand, ClearAloneWithTheStackAtTheTop)
{
    // The program differs from the earlier test of a bare Clear only in its Declare line, which
    // moves the stack. Z again proves that the subroutine returned, and the other variables that
    // the fill reached them.
    const TBasicResult r =
        Run_Basic({"Declare Stack_At_Top On", "Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim Z As Word",
                   "B = 5", "W = 500", "D = 500000", "GoSub Wipe", "Z = 3", "GoTo Done", "Wipe:", "Clear", "Return",
                   "Done:"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 0);
    EXPECT_EQ(r.Word("W"), 0);
    EXPECT_EQ(r.Dword("D"), 0u);
    EXPECT_EQ(r.Word("Z"), 3);
}

}  // namespace
