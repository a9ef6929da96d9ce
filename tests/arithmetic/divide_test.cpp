// The division unit: every signature against the host's quotient in the
// simulator (a divisor of 0 included), the lines of its special forms, its
// refusals and its request of the divide routine.
#include <algorithm>

#include "compiler/text/reports.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_divide.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Divide_Constants = {"0",    "1",     "2",     "3",     "4",     "7",      "8",
                                            "10",   "16",    "128",   "255",   "256",   "257",    "512",
                                            "1024", "2048",  "32768", "65535", "65536", "65537",  "70000",
                                            "-1"};

// The quotient the members give, a divisor of 0 included: a constant 0
// gives 0 in most constant-divisor members (the bit set in WCT, the
// dividend where the guarded divide is written); a divisor that is 0 when
// the program runs gives the dividend in the 16-bit divides and 0xFFFFFFFF
// from the routine (every dword operand, and a constant dividend into a
// dword or above 65535); a constant dividend 0 gives 0.
std::optional<uint32_t> Divide_Host(std::string_view s, uint32_t l, uint32_t r)
{
    const char lk = s[0], rk = s[1], dk = s[2];
    if (r != 0) return l / r;
    if (lk == 'C' && l == 0) return 0u;
    if (rk == 'C') {
        if (Is_One_Of(s, {"BCA", "BCB", "BCW", "WCA", "WCB", "WCW", "BCD", "DCA"})) return 0u;
        if (s == "WCT") return 1u;
        return l;
    }
    const bool routine = lk == 'D' || rk == 'D' || (lk == 'C' && (dk == 'D' || l > 0xFFFFu));
    return routine ? 0xFFFFFFFFu : l;
}

bool Divide_Refused(std::string_view s, const std::string&, const std::string& right)
{
    if (s[1] == 'T' && s[0] != 'D' && s[2] != 'D') return true;
    return Is_One_Of(s, {"WCD", "DCB", "DCT", "DCW", "DCD"}) && Integer_Constant(right) == 0;
}

class Divide : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_divide;
        Host = [this](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            if (s[0] == 'C' && s[1] == 'C') return Host_Constant_Fold('/', Current.Left, Current.Right);
            return Divide_Host(s, l, r);
        };
        Refused = Divide_Refused;
        // The divide routine changes W4 and W5.
        Scratch = [](std::string_view) { return 0x30u; };
    }
};

ARITHMETIC_GRID_TESTS(Divide, Signatures_125(), Divide_Constants)

TEST_F(Divide, ShiftsAndByteMoves)
{
    // WREG6 = WREG4 / 8 is one shift.
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "8", 0, "WREG6"}), Asm({"lsr.w w4,#3,w6"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "2", 0, "NW1"}), Asm({"lsr.w nw1"}));
    EXPECT_EQ(Lines("WCW", {"WREG2", 0, "10", 0, "NW1"}),
              Asm({"mov.w #10,w3", "repeat #17", "div.u w2,w3", "mov.w w0,nw1"}));
    EXPECT_EQ(Lines("WCW", {"WREG1", 0, "10", 0, "NW1"}),
              Asm({"mov.w w1,w0", "mov.w #10,w2", "repeat #17", "div.u w0,w2", "mov.w w0,nw1"}));
    EXPECT_EQ(Lines("BCA", {"NB1", 0, "16", 0, ""}), Asm({"mov.b nb1,wreg", "swap.b,w0", "and.b #15,w0"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "64", 0, "NB2"}),
              Asm({"mov.b nb1,wreg", "ze w0,w0", "lsr.w w0,#6,w0", "mov.b wreg,nb2"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "300", 0, "NB2"}), Lines_Of([] { Load_Byte_Constant("0", "NB2"); }));
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "256", 0, "NB1"}), Asm({"mov.b nw1h,wreg", "mov.b wreg,nb1"}));
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "512", 0, "NB1"}), Asm({"mov.b nw1h,wreg", "mov.b wreg,nb1", "lsr.b nb1"}));
}

// D = D / 2048 shifts across the two words; by 256 and 65536 the bytes and
// words move down.
TEST_F(Divide, DwordByPowersOfTwo)
{
    EXPECT_EQ(Lines("DCD", {"ND1", 0, "2048", 0, "ND1"}),
              Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "sl.w w1,#5,w2", "lsr.w w0,#11,w0", "ior.w w2,w0,w0",
                   "lsr.w w1,#11,w1", "mov.w w0,nd1", "mov.w w1,nd1hh"}));
    EXPECT_EQ(Lines("DCD", {"ND1", 0, "2", 0, "ND2"}),
              Asm({"mov.w nd1,w0", "mov.w nd1hh,w1", "lsr.w w1,w1", "rrc w0,w0", "mov.w w0,nd2", "mov.w w1,nd2hh"}));
    EXPECT_EQ(Lines("DCD", {"ND1", 0, "65536", 0, "ND2"}), Asm({"mov.w nd1hh,w0", "mov.w w0,nd2", "clr.w nd2hh"}));
    LibraryRequests = TLibraryRequests{};
    const std::vector<std::string> byWord = Lines("DCW", {"ND1", 0, "2048", 0, "NW1"});
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
    EXPECT_NE(std::find(byWord.begin(), byWord.end(), "    call __unsigned__divide32_"), byWord.end());
}

// A dword division calls the routine and requests it; a shift, a byte move
// or a constant path does not.
TEST_F(Divide, RoutineRequests)
{
    LibraryRequests = TLibraryRequests{};
    const std::vector<std::string> lines = Lines("DDD", {"ND1", 0, "ND2", 0, "ND3"});
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    call __unsigned__divide32_"), lines.end());
    for (uint32_t pass = 2; pass <= 3; ++pass) {
        PassNumber = pass;
        LibraryRequests = TLibraryRequests{};
        EXPECT_TRUE(Lines("DBW", {"ND1", 0, "NB1", 0, "NW1"}).empty());
        EXPECT_EQ(LibraryRequests.unsigned__divide32, 1) << pass;
    }
    PassNumber = 4;
    LibraryRequests = TLibraryRequests{};
    Lines("WCB", {"NW1", 0, "256", 0, "NB1"});
    Lines("CDW", {"0", 0, "ND1", 0, "NW1"});
    Lines("DCD", {"ND1", 0, "256", 0, "ND2"});
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 0);
}

// The dword divided by a word in W8:W9 and RAM divides in line, guarded.
TEST_F(Divide, DwordByWordInLine)
{
    const std::vector<std::string> lines = Lines("DWD", {"ND1", 0, "NW1", 0, "ND2"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    div.ud w0,w2"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    cp0.w w2"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    call __unsigned__divide32_"), 0);
    const std::vector<std::string> viaRoutine = Lines("DWD", {"WREG2", 0, "NW1", 0, "ND2"});
    EXPECT_EQ(std::count(viaRoutine.begin(), viaRoutine.end(), "    call __unsigned__divide32_"), 1);
}

TEST_F(Divide, RefusalsAndErrors)
{
    const auto messages = [&](std::string_view s, TIntegerOperands ops) {
        PassNumber = 3;
        ErrorCount = 0;
        LineHasError = false;
        MessageLines.clear();
        Lines(s, ops);
        PassNumber = 4;
        return MessageLines.empty() ? std::string() : MessageLines.back();
    };
    EXPECT_NE(messages("WTW", {"NW1", 0, "NT1", 3, "NW2"}).find("Unsupported Divide operation"), std::string::npos);
    EXPECT_NE(messages("DCW", {"ND1", 0, "0", 0, "NW2"}).find("Divide by zero"), std::string::npos);
    EXPECT_NE(messages("WCD", {"NW1", 0, "0", 0, "ND2"}).find("Divide by zero"), std::string::npos);
    // 65536 is no zero divisor: W / 65536 is 0.
    EXPECT_EQ(messages("WCD", {"NW1", 0, "65536", 0, "ND2"}), "");
    EXPECT_EQ(Lines("DCA", {"ND1", 0, "0", 0, ""}), Asm({"mov.b #0,w0"}));
}

TEST_F(Divide, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const std::string& signature : Signatures_125())
        EXPECT_NE(Find_Generator("Integer_divide_" + signature), nullptr) << signature;
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_divide_Unit));
}

}  // namespace
