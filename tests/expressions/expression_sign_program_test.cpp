// Signs before parenthesised operands and groups, constants above a word
// held for a later operator, and expressions stored into array elements
// (which the expression compiler computes in W0, a dword in W2:W3): one
// program, each case against the host's arithmetic.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

namespace {

class ExpressionSignRun : public exprtest::BasicRun {};

// The inputs of every case.
constexpr uint32_t Wx = 1000, Wy = 4660, Bx = 5, By = 2, Dx = 3000000;
constexpr uint32_t Aw[4] = {300, 7, 3, 40000};
constexpr bool Tx = true;

uint32_t Middle(uint32_t l, uint32_t r) { return static_cast<uint32_t>((uint64_t{l} * r) & 0xFFFFFFFFu) >> 8 & 0xFFFFu; }
uint32_t High(uint32_t l, uint32_t r) { return static_cast<uint32_t>((uint64_t{l} * r) & 0xFFFFFFFFu) >> 16; }

struct TSignCase {
    std::string Type;         // the destination's type; "" for an array element
    std::string Destination;  // an element, or empty for a variable of its own
    std::string Expression;
    uint32_t Value;           // cut to the destination's width
    int Width;                // 1, 8, 16 or 32
};

TEST_F(ExpressionSignRun, SignsHeldConstantsAndElementDestinations)
{
    const std::vector<TSignCase> cases = {
        // A sign before a parenthesised constant that carries a sign of its own.
        {"Word", "", "-(~100) + Wx", 101 + Wx, 16},
        {"Word", "", "~(-5) + Wx", 4 + Wx, 16},
        {"Word", "", "~(~5) + Wx", 5 + Wx, 16},
        {"Word", "", "Wx + -(-(~5))", Wx - 6, 16},
        {"Word", "", "7 * -(~(2)) + Wx", 21 + Wx, 16},
        {"Dword", "", "Dx - ~(~7061)", Dx - 7061, 32},
        {"Byte", "", "Bx * -(-(3))", 15, 8},
        // A complement of a parenthesised operation into a bit.
        {"Bit", "", "~(Wx & 1)", 1, 1},
        {"Bit", "", "~(Bx + By)", 0, 1},
        {"Bit", "", "~(Bx * By)", 1, 1},
        {"Bit", "", "-(Bx + 0)", 1, 1},
        {"Byte", "", "~(Bx + 1)", 249, 8},
        // The operations of an index or an argument inside the parentheses
        // are no operation of the group: the sign applies to its operand.
        {"Dword", "", "-(~Aw[Ix - 1 + 1])", Aw[1] + 1, 32},
        {"Dword", "", "Aw[0] | ~Aw[Ix - 1 + 1] ^ ~(Aw[Ix - 1 + 1])", (Aw[0] | ~Aw[1]) ^ ~Aw[1], 32},
        {"Word", "", "-(Abs(Wx - 990)) + Wx", Wx - 10, 16},
        {"", "Qw[4]", "-(~Aw[Ix - 1 + 1]) ^ Aw[3]", (Aw[1] + 1) ^ Aw[3], 16},
        // A constant above a word keeps its value for the operator that
        // reads its high bits.
        {"Word", "", "Wx + Wx + 70000 ** Wx", 2 * Wx + High(70000, Wx), 16},
        {"Word", "", "Wx + Wx + 70000 ** Wx ** Wx", 2 * Wx + High(High(70000, Wx), Wx), 16},
        {"Word", "", "Wx & Wx ^ 808283704 */ Aw[2]", Wx ^ Middle(808283704, Aw[2]), 16},
        {"Word", "", "Wx + Wx + (70000 */ Wx) / Bx", 2 * Wx + Middle(70000, Wx) / Bx, 16},
        {"Word", "", "Wy | -65534 ** Aw[1] / Bx", Wy | High(0xFFFF0002u, Aw[1]) / Bx, 16},
        {"Word", "", "Wy + Wx + ~70000 */ Aw[1]", Wy + Wx + Middle(0xFFFEEE8Fu, Aw[1]), 16},
        {"Word", "", "Wy + Wx + 70000 / Aw[3]", Wy + Wx + 70000 / Aw[3], 16},
        // Elements take the value from W0 (a dword from W2:W3).
        {"", "Qw[1]", "Aw[3] */ Bx", Middle(Aw[3], Bx), 16},
        {"", "Qb[1]", "Aw[3] */ Bx", Middle(Aw[3], Bx), 8},
        {"", "Qw[2]", "Tx + 1024", 1025, 16},
        {"", "Qw[3]", "Wy >> 8", Wy >> 8, 16},
        {"", "Qw[0]", "Aw[0] ** Wy", High(Aw[0], Wy), 16},
        {"", "Qd[1]", "Dx / 256", Dx / 256, 32},
        {"", "Qd[2]", "Wy */ Wx", Middle(Wy, Wx), 32},
    };
    std::vector<std::string> lines = {"Dim Wx As Word", "Dim Wy As Word", "Dim Bx As Byte", "Dim By As Byte",
                                      "Dim Dx As Dword", "Dim Tx As Bit", "Dim Ix As Byte", "Dim Aw[4] As Word",
                                      "Dim Qb[4] As Byte", "Dim Qw[8] As Word", "Dim Qd[4] As Dword"};
    for (size_t i = 0; i < cases.size(); ++i)
        if (cases[i].Destination.empty()) lines.push_back("Dim R" + std::to_string(i) + " As " + cases[i].Type);
    lines.insert(lines.end(), {"Wx = " + std::to_string(Wx), "Wy = " + std::to_string(Wy), "Bx = " + std::to_string(Bx),
                               "By = " + std::to_string(By), "Dx = " + std::to_string(Dx), Tx ? "Tx = 1" : "Tx = 0", "Ix = 1"});
    for (int i = 0; i < 4; ++i) lines.push_back("Aw[" + std::to_string(i) + "] = " + std::to_string(Aw[i]));
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string destination = cases[i].Destination.empty() ? "R" + std::to_string(i) : cases[i].Destination;
        lines.push_back(destination + " = " + cases[i].Expression);
    }
    const exprtest::TBasicResult r = Run_Basic(lines);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TSignCase& c = cases[i];
        const uint32_t mask = c.Width == 32 ? 0xFFFFFFFFu : (1u << c.Width) - 1u;
        uint32_t got = 0;
        if (!c.Destination.empty()) {
            const std::string array = c.Destination.substr(0, 2);
            const int index = c.Destination[3] - '0';
            got = r.Element(array == "Qb" ? "QB" : array == "Qw" ? "QW" : "QD", index, c.Width / 8);
        } else {
            const std::string name = "R" + std::to_string(i);
            got = c.Width == 1 ? r.Bit(name) : c.Width == 8 ? r.Byte(name) : c.Width == 16 ? r.Word(name) : r.Dword(name);
        }
        EXPECT_EQ(got, c.Value & mask) << c.Destination << " = " << c.Expression;
    }
}

}  // namespace
