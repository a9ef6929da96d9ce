// The bit reversal and digit units: every signature against a host model
// of the runtime routines in the simulator, operands near, far, in working
// registers, in place and mixed; the routines requested; the refusals.
#include <algorithm>

#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_dig.h"
#include "compiler/operations/integer_reversebits.h"
#include "compiler/text/globals.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;
using exprtest::Asm;
using exprtest::Lines_Of;

namespace {

const std::vector<std::string> Counts = {"0", "1", "2", "5", "8", "16", "17", "24", "33", "255", "300", "-1"};
const std::vector<std::string> Values = {"0", "5", "255", "300", "65535", "100000", "4294967295"};

// The routines' loops, as their text runs them: n passes for the count n
// (0 to 255), each taking bit 0 of the value into the result's bit 0 after
// the result moves up, with 0 entering the value at its top: the low n bits
// in reverse order.
uint32_t Reverse_16(uint32_t value, uint32_t n)
{
    uint32_t v = value & 0xFFFFu, r = 0;
    for (uint32_t k = 0; k < n; ++k) {
        r = ((r << 1) | (v & 1u)) & 0xFFFFu;
        v >>= 1;
    }
    return r;
}

uint32_t Reverse_32(uint32_t value, uint32_t n)
{
    uint32_t v = value, r = 0;
    for (uint32_t k = 0; k < n; ++k) {
        r = (r << 1) | (v & 1u);
        v >>= 1;
    }
    return r;
}

uint32_t Digit(uint32_t value, uint32_t n)
{
    for (uint32_t k = 0; k < n; ++k) value /= 10u;
    return value % 10u;
}

bool Is_One_Of(std::string_view s, std::initializer_list<std::string_view> list)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

// The members that reverse through the 32-bit routine (and digit through
// the 32-bit division); a constant value above 65535 as well.
bool Reverses_32(std::string_view s, uint32_t value)
{
    return s[0] == 'D' || (s[1] == 'D' && (s[2] == 'D' || (s[2] == 'A' && (s[0] == 'C' || s[0] == 'W')))) ||
           (s[0] == 'C' && value > 0xFFFFu);
}

// Two constants into a bit: the routine's bit 0, not a folded truth value.
uint32_t Bit_Of_Constants(std::string_view s, uint32_t result) { return s == "CCT" ? result & 1u : result; }

class ReverseBits : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_reversebits;
        Host = [](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            const uint32_t n = r & 0xFFu;
            return Bit_Of_Constants(s, Reverses_32(s, l) ? Reverse_32(l, n) : Reverse_16(l, n));
        };
        Refused = [](std::string_view s, const std::string&, const std::string&) { return s == "TDD"; };
        Scratch = [](std::string_view) { return 0x10u; };   // _revbits__32 uses W4
    }
};

class Digits : public ArithmeticTest {
protected:
    void SetUp() override
    {
        ArithmeticTest::SetUp();
        Run = Integer_dig;
        Host = [](std::string_view s, uint32_t l, uint32_t r) -> std::optional<uint32_t> {
            const uint32_t n = r & 0xFFu;
            if (s[0] == 'D' || (s[0] == 'C' && l > 0xFFFFu)) {
                if (n > 12) return std::nullopt;   // each pass a 32-bit division: kept short
                return Bit_Of_Constants(s, Digit(l, n));
            }
            return Bit_Of_Constants(s, Digit(l & 0xFFFFu, n));
        };
        Refused = [](std::string_view s, const std::string&, const std::string&) {
            return (s[1] == 'D' && !Is_One_Of(s, {"BDA", "BDT", "BDW"})) ||
                   (s[0] == 'D' && !Is_One_Of(s, {"DBA", "DBB", "DBT", "DBW"}));
        };
        Scratch = [](std::string_view) { return 0x30u; };   // the 32-bit division's remainder
    }
};

TEST_F(ReverseBits, EverySignatureWithNearOperands) { Check_All_At(Signatures_125(), plNear, Counts); }
TEST_F(ReverseBits, EverySignatureWithFarOperands) { Check_All_At(Signatures_125(), plFar, Values); }
TEST_F(ReverseBits, EverySignatureWithRegisterOperands) { Check_All_At(Signatures_125(), plRegister, Counts); }
// Indirect operands ("[W11]" ...) in the members without a dword: a dword's
// parts have no names through a pointer.
TEST_F(ReverseBits, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Values); }
TEST_F(Digits, EverySignatureWithIndirectOperands) { Check_All_At(Signatures_64(), plIndirect, Values); }
TEST_F(ReverseBits, InPlace) { Check_In_Place(Signatures_125(), Counts); }
TEST_F(ReverseBits, MixedPlaces) { Check_Mixed_Places(Signatures_125()); }
TEST_F(Digits, EverySignatureWithNearOperands) { Check_All_At(Signatures_125(), plNear, Counts); }
TEST_F(Digits, EverySignatureWithFarOperands) { Check_All_At(Signatures_125(), plFar, Values); }
TEST_F(Digits, EverySignatureWithRegisterOperands) { Check_All_At(Signatures_125(), plRegister, Counts); }
TEST_F(Digits, InPlace) { Check_In_Place(Signatures_125(), Counts); }
TEST_F(Digits, MixedPlaces) { Check_Mixed_Places(Signatures_125()); }

// Into W0, as the float generators call them.
TEST_F(ReverseBits, IntoW0)
{
    for (const std::string s : {"BBW", "BCW", "BWW", "BDW", "CCD", "CDD", "WDD", "DBD", "DCD", "DDD", "WWW"})
        for (const std::string& f :
             Check(s, s[0] == 'C' ? arith::TOperand{"100000"} : Operand_At(s[0], plNear, 0),
                   s[1] == 'C' ? arith::TOperand{"20"} : Operand_At(s[1], plNear, 1), {"WREG0"}))
            ADD_FAILURE() << f;
}

// A digit number 300 is loaded as 44; two constants are not folded.
TEST_F(Digits, ConstantsReachTheRoutine)
{
    LibraryRequests = TLibraryRequests{};
    EXPECT_EQ(Lines("CCA", {"65535", 0, "300", 0, ""}),
              Asm({"mov.w #65535,w1", "mov.b #44,w0", "call _dig__16_"}));
    EXPECT_EQ(LibraryRequests.dig__16, 1);
    // Digit 0 of 100000 is 0: the dword's 32 bits reach the routine.
    LibraryRequests = TLibraryRequests{};
    Lines("DBA", {"ND1", 0, "NB1", 0, ""});
    EXPECT_EQ(LibraryRequests.dig__32, 1);
    EXPECT_EQ(LibraryRequests.dig__16, 0);
}

TEST_F(ReverseBits, RoutinesRequested)
{
    LibraryRequests = TLibraryRequests{};
    EXPECT_EQ(Lines("CCA", {"5", 0, "3", 0, ""}), Asm({"mov.w #5,w1", "mov.b #3,w0", "call _revbits__16"}));
    EXPECT_EQ(LibraryRequests.revbits__16, 1);
    LibraryRequests = TLibraryRequests{};
    Lines("DBD", {"ND1", 0, "NB1", 0, "ND2"});
    EXPECT_EQ(LibraryRequests.revbits__32, 1);
}

// A refused member reports in pass 3 only, writes nothing and requests nothing.
TEST_F(Digits, RefusalsInPassThree)
{
    for (uint32_t pass = 2; pass <= 4; ++pass) {
        PassNumber = pass;
        LineHasError = false;
        ErrorCount = 0;
        LibraryRequests = TLibraryRequests{};
        EXPECT_TRUE(Lines("DDD", {"ND1", 0, "ND2", 0, "ND3"}).empty());
        EXPECT_EQ(ErrorCount, pass == 3 ? 1u : 0u) << pass;
        EXPECT_EQ(LibraryRequests.dig__16 + LibraryRequests.dig__32, 0);
        LineHasError = false;
        ErrorCount = 0;
        Integer_reversebits("TDD", {"NT1", 3, "ND1", 0, "ND2", 0});
        EXPECT_EQ(ErrorCount, pass == 3 ? 1u : 0u) << pass;
        EXPECT_EQ(LibraryRequests.revbits__16 + LibraryRequests.revbits__32, 0);
    }
    PassNumber = 4;
    LineHasError = false;
}

}  // namespace
