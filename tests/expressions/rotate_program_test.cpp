// Programs of ROL and ROR: every carry form on each kind, run against a host
// model of the rotate, the lines written and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class RotateProgram : public BasicRun {};

struct TRotateKind {
    const char* Type;
    int Bits;
    uint32_t Value;
};

// The host's rotate through the carry: the new value, and the carry out.
uint32_t Rotate(bool left, int bits, uint32_t v, uint32_t carryIn, uint32_t& carryOut)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    if (left) {
        carryOut = (v >> (bits - 1)) & 1u;
        return ((v << 1) | carryIn) & mask;
    }
    carryOut = v & 1u;
    return (v >> 1) | (carryIn << (bits - 1));
}

uint32_t Read(const TBasicResult& r, const TRotateKind& k, const std::string& name)
{
    return k.Bits == 8 ? r.Byte(name) : k.Bits == 16 ? r.Word(name) : r.Dword(name);
}

// Each carry form on each kind, both directions. A form without a carry
// takes the carry that the rotate before it left, so each case rotates a
// first variable with a known carry and then a second one with none.
TEST_F(RotateProgram, EveryCarryFormAgainstTheHost)
{
    const TRotateKind kinds[] = {
        {"Byte", 8, 0x96}, {"Word", 16, 0x8E35}, {"Dword", 32, 0x9C3A5AC2u}, {"Dword", 32, 0x1C3A5AC3u}};
    // The carry operand and the carry it gives.
    const struct {
        const char* Operand;
        uint32_t Carry;
    } carries[] = {{"SET", 1}, {"CLEAR", 0}, {"1", 1}, {"0", 0}, {"7", 1}, {"BOdd", 1}, {"WEven", 0},
                   {"DOdd", 1}, {"TOne", 1}, {"TZero", 0}, {"WEven + 3", 1}, {"WEven * 2", 0}};
    std::vector<std::string> program = {"Dim BOdd As Byte = 3", "Dim WEven As Word = 4", "Dim DOdd As Dword = 65537",
                                        "Dim TOne As Bit = 1", "Dim TZero As Bit = 0"};
    struct TCase {
        std::string Name;
        const TRotateKind* Kind;
        uint32_t Expected;
    };
    std::vector<TCase> cases;
    int n = 0;
    for (const TRotateKind& k : kinds) {
        for (const bool left : {true, false}) {
            for (const auto& c : carries) {
                const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n);
                ++n;
                const char* command = left ? "Rol " : "Ror ";
                program.push_back("Dim " + a + " As " + k.Type + " = " + std::to_string(k.Value));
                program.push_back("Dim " + b + " As " + k.Type + " = " + std::to_string(k.Value ^ 0x5Au));
                program.push_back(command + a + ", " + c.Operand);
                program.push_back(std::string(command) + b);
                uint32_t carry = 0, ignored = 0;
                const uint32_t first = Rotate(left, k.Bits, k.Value, c.Carry, carry);
                cases.push_back({a, &k, first});
                cases.push_back({b, &k, Rotate(left, k.Bits, k.Value ^ 0x5Au, carry, ignored)});
            }
        }
    }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCase& c : cases) EXPECT_EQ(Read(r, *c.Kind, c.Name), c.Expected) << c.Kind->Type << " " << c.Name;
}

// A Float rotates its bit pattern; a variable beyond the near data space
// (0x2000 up) is rotated through its address.
TEST_F(RotateProgram, FloatPatternAndFarVariables)
{
    const TBasicResult r = Run_Basic({"Dim F As Float = 1.5", "Dim FB As Byte AT $2100", "Dim FW As Word AT $2102",
                                      "Dim FD As Dword AT $2104", "FB = 129", "FW = 32769", "FD = 2147483649",
                                      "Rol F, 1", "Rol FB, 0", "Ror FW, SET", "Ror FD", "Rol FD, CLEAR"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    ASSERT_GE(r.Machine->symbol(r.Symbol("FB")), 0x2000);
    uint32_t carry = 0;
    EXPECT_EQ(r.Dword("F"), Rotate(true, 32, 0x3FC00000u, 1, carry));
    EXPECT_EQ(r.Byte("FB"), 2u);
    EXPECT_EQ(r.Word("FW"), 0xC000u);
    // Ror FD takes the carry Ror FW left (1), Rol FD shifts a zero in.
    const uint32_t rotated = Rotate(false, 32, 2147483649u, 1, carry);
    EXPECT_EQ(r.Dword("FD"), Rotate(true, 32, rotated, 0, carry));
}

TEST_F(RotateProgram, LinesAndRefusals)
{
    const struct {
        std::vector<std::string> Program;
        std::vector<std::string> Lines;
    } texts[] = {
        {{"Dim B As Byte", "Rol B"}, {"    rlc.b _b"}},
        {{"Dim B As Byte", "Rol B, Clear"}, {"    sl.b _b"}},
        {{"Dim B As Byte", "Rol B, Set"}, {"    bset.b sr,#0", "    rlc.b _b"}},
        {{"Dim D As Dword", "Ror D, 0"}, {"    lsr.w _dhh", "    rrc.w _d"}},
        {{"Dim D As Dword", "Ror D, 1"}, {"    bset.b sr,#0", "    rrc.w _dhh", "    rrc.w _d"}},
        {{"Dim D As Dword", "Rol D"}, {"    rlc.w _d", "    rlc.w _dhh"}},
        {{"Dim W As Word", "Dim X As Word", "Rol W, X"}, {"    rlc.w _w"}},
    };
    for (const auto& t : texts) {
        const TLineList lines = Compile_Basic(t.Program);
        EXPECT_TRUE(Lines_In_Order(lines, t.Lines)) << t.Program.back() << "\n" << Lines_Text(lines);
    }
    const std::vector<std::string> head = {"Dim T As Bit", "Dim Q As Double", "Dim A[3] As Byte", "Dim S As String * 4",
                                           "Dim B As Byte", "Dim F As Float"};
    const struct {
        const char* Line;
        const char* Message;
    } errors[] = {
        {"Rol T", "'T' is an unsupported variable type for Rol"},
        {"Ror A", "'A' is an unsupported variable type for Ror"},
        {"Ror 5", "'5' is an unsupported variable type for Ror"},
        {"Ror Q", "is an unsupported variable type/value"},
        {"Rol B, F", "'F' is an unsupported variable type for Rol"},
        {"Rol B, S", "is an unsupported variable type/value"},
        {"Rol B, \"AB\"", "Quoted character string"},
        {"Rol", "Item is Missing"},
    };
    for (const auto& e : errors) {
        std::vector<std::string> program = head;
        program.push_back(e.Line);
        const TBasicResult r = Run_Basic(program);
        EXPECT_TRUE(r.Has_Message(e.Message)) << e.Line << ": " << r.Report().substr(0, 300);
    }
}

}  // namespace

namespace {

// An expression as the carry gives the carry its bit 0 only: the interrupt
// priority bits and the other flags of SR are not written.
TEST_F(RotateProgram, ExpressionCarryWritesOnlyTheCarry)
{
    const TBasicResult r = Run_Basic({"Dim B As Byte = 1", "Dim WX As Word = 65533", "Rol B, WX + 2"});
    ASSERT_TRUE(r.Ran()) << r.Report();
    EXPECT_EQ(r.Byte("B"), 3u);
    EXPECT_EQ(r.Machine->sr() & 0x00E0u, 0u);   // IPL still 0
}

}  // namespace
