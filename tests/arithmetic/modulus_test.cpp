// The modulus unit: every signature against the host's remainder in the
// simulator (a divisor of 0 included), the lines of its mask and high-byte
// forms, its refusals and its request of the divide routine.
#include <algorithm>

#include "compiler/text/reports.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_modulus.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Modulus_Constants = {"0",   "1",   "2",   "3",    "7",     "8",     "32",    "64",
                                            "128", "255", "256", "257",  "512",   "1024",  "32768", "65535",
                                            "65536", "65537", "70000", "-1"};

// The remainder the members give: a divisor of 0 when the program runs
// leaves the dividend (the 16-bit divide is skipped with the dividend in
// W1; the routine returns it); a constant 0 gives 0 in the members that
// test it, the dividend where the guarded divide is written.
std::optional<uint32_t> Modulus_Host(std::string_view s, uint32_t l, uint32_t r)
{
    if (r != 0) return l % r;
    if (s[1] == 'C' && Is_One_Of(s, {"BCA", "BCB", "BCT", "BCW", "WCA", "WCB", "WCW", "TCD", "WCD", "CCA", "CCB",
                                     "CCT", "CCW", "CCD"}))
        return 0u;
    return l;
}

bool Modulus_Refused(std::string_view s, const std::string&, const std::string&)
{
    return s[1] == 'T' && s[0] != 'D' && s[2] != 'D';
}

class Modulus : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_modulus;
        Host = [this](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            if (s[0] == 'C' && s[1] == 'C') return Host_Constant_Fold('%', Current.Left, Current.Right);
            return Modulus_Host(s, l, r);
        };
        Refused = Modulus_Refused;
        // The divide routine changes W4 and W5.
        Scratch = [](std::string_view) { return 0x30u; };
    }
};

ARITHMETIC_GRID_TESTS(Modulus, Signatures_125(), Modulus_Constants)

TEST_F(Modulus, MaskAndHighByteForms)
{
    // WREG5 = WREG4 // 32 is one And.
    EXPECT_EQ(Lines("WCW", {"WREG4", 0, "32", 0, "WREG5"}), Asm({"and.w w4,#31,w5"}));
    EXPECT_EQ(Lines("BCW", {"WREG4", 0, "32", 0, "WREG6"}), Asm({"and.b w4,#31,w6", "ze w6,w6"}));
    std::vector<std::string> by64 = Lines_Of([] { Load_Word_Constant("63", "WREG1"); });
    by64.push_back("    and.b w4,w1,w6");
    by64.push_back("    ze w6,w6");
    EXPECT_EQ(Lines("BCW", {"WREG4", 0, "64", 0, "WREG6"}), by64);
    // A byte // 8 into another byte: the mask and an And, no divide.
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "8", 0, "NB2"}),
              Asm({"mov.b #7,w0", "and.b nb1,wreg", "mov.b wreg,nb2"}));
    EXPECT_EQ(Lines("BCB", {"NB1", 0, "8", 0, "NB1"}), Asm({"mov.b #7,w0", "and.b nb1"}));
    // A word // 1024 into itself changes only the high byte; // 256 clears it.
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "1024", 0, "NW1"}), Asm({"mov.b #3,w0", "and.b nw1h"}));
    EXPECT_EQ(Lines("WCW", {"NW1", 0, "256", 0, "NW1"}), Lines_Of([] { Load_Byte_Constant("0", "NW1H"); }));
    EXPECT_EQ(Lines("WCB", {"NW1", 0, "1", 0, "NB1"}), Lines_Of([] { Load_Byte_Constant("0", "NB1"); }));
}

// A divisor that holds 0 skips the divide and leaves the dividend, which is
// copied into W1 before the guard.
TEST_F(Modulus, ZeroDivisorLeavesTheDividend)
{
    EXPECT_EQ(Lines("WWW", {"NW1", 0, "NW2", 0, "NW3"}),
              Asm({"mov.w nw2,w2", "mov.w nw1,w0", "mov.w w0,w1", "cp0.w w2", "bra z,$ + 6", "repeat #17",
                   "div.u w0,w2", "mov.w w1,nw3"}));
    // A nonzero constant divisor needs no copy.
    const std::vector<std::string> byTen = Lines("TCW", {"NT1", 3, "10", 0, "NW3"});
    EXPECT_EQ(std::count(byTen.begin(), byTen.end(), "    mov.w w0,w1"), 0);
}

TEST_F(Modulus, RoutineAndRefusals)
{
    LibraryRequests = TLibraryRequests{};
    const std::vector<std::string> lines = Lines("CDD", {"0", 0, "ND1", 0, "ND2"});
    EXPECT_EQ(LibraryRequests.unsigned__divide32, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    call __unsigned__divide32_"), lines.end());
    PassNumber = 3;
    ErrorCount = 0;
    LineHasError = false;
    MessageLines.clear();
    Lines("WTW", {"NW1", 0, "NT1", 3, "NW2"});
    ASSERT_FALSE(MessageLines.empty());
    EXPECT_NE(MessageLines.back().find("Unsupported MOdulus operation"), std::string::npos);
    PassNumber = 4;
    EXPECT_TRUE(Lines("WTW", {"NW1", 0, "NT1", 3, "NW2"}).empty());
}

TEST_F(Modulus, MembersAreRegisteredByName)
{
    Reset_Generator_Registry();
    for (const std::string& signature : Signatures_125())
        EXPECT_NE(Find_Generator("Integer_modulus_" + signature), nullptr) << signature;
    EXPECT_TRUE(Integer_Unit_Is_Sound(Integer_modulus_Unit));
}

}  // namespace
