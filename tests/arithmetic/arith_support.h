// Support of the arithmetic unit tests: a member of a unit run in the
// simulator over grids of operand values, with its operands near, far, in
// working registers and in place, against the host's arithmetic. The
// fixture's variables and the simulator set-up are those of the
// integer-generator fixture (GeneratorTest); members that call runtime
// routines run with the library's own text of them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/library/library_requests.h"
#include "compiler/operations/integer_frame.h"
#include "tests/expressions/addition_fixture.h"

namespace arith {

using exprtest::TName;

// A unit's entry: the member of a signature with the operands.
using TUnitRun = bool (*)(std::string_view signature, const TIntegerOperands& operands);

struct TOperand {
    std::string Text;
    uint8_t Bit = 0;
};

// plIndirect: bytes, words and dwords through "[W11]", "[W12]" and "[W13]"
// (left, right, destination), which point into near memory; bits stay near.
enum TPlace { plNear, plFar, plRegister, plIndirect };

// The working registers of register operands, by slot (left, right,
// destination): of bytes and words, of dwords (the low word), of bits.
struct TRegisterPlaces {
    std::array<int, 3> Narrow;
    std::array<int, 3> Pairs;
    std::array<std::string, 3> Bits;
};

// W7 to W14, apart from one another and from the scratch registers W0 to W6.
inline const TRegisterPlaces AboveScratch = {{7, 10, 12}, {8, 10, 12}, {"WREG9", "WREG11H", "WREG14"}};

// The operand of a kind at a place; `slot` 0 left, 1 right, 2 destination.
TOperand Operand_At(char kind, TPlace place, int slot, const TRegisterPlaces& registers = AboveScratch);

int Bytes_Of(char kind);
std::vector<uint32_t> Values_Of(char kind);
uint32_t Constant_Value(const std::string& text);
// The number that a constant's decimal text writes (negative with a minus):
// two constants fold by their numbers, as variables of those values divide
// and shift when the program runs, signed where a number is negative.
int64_t Constant_Number_Of(const std::string& text);
// The fold of two constant texts by the host: "/", "//" and the shifts ('<'
// and '>'), a divisor 0 taken as 1, a count beyond 31 (or below 0) shifting
// every bit out, a negative number shifted right keeping its sign.
uint32_t Host_Constant_Fold(char op, const std::string& left, const std::string& right);
// A value as an operand of the kind holds it.
uint32_t Kind_Value(char kind, uint32_t value);

// The host's result of the operation on the operand values (already cut to
// their kinds; a constant whole), before the destination cuts it; nullopt
// for a case that is not checked.
using THost = std::function<std::optional<uint32_t>(std::string_view signature, uint32_t left, uint32_t right)>;
// The working registers above W3 that a member may change besides its
// destination (bit n for Wn).
using TScratch = std::function<uint32_t(std::string_view signature)>;

// The lines of the integer routines that the requests name (and of those
// they call), as the library writes them.
std::vector<std::string> Routine_Lines(const TLibraryRequests& requests);

class ArithmeticTest : public exprtest::GeneratorTest {
protected:
    TUnitRun Run = nullptr;
    THost Host;
    TScratch Scratch = [](std::string_view) { return 0u; };
    // The values of a byte or word right operand, when not those of its kind.
    std::vector<uint32_t> RightValues;
    // The values of an operand of a kind (a fixture's own grid).
    std::function<std::vector<uint32_t>(char kind)> ValuesOf = Values_Of;
    // The operands of the case that Host is asked about.
    TIntegerOperands Current;
    // Where register operands lie.
    TRegisterPlaces Registers = AboveScratch;
    // A case that the member refuses with a message and no code (the
    // operand texts as passed).
    std::function<bool(std::string_view signature, const std::string& left, const std::string& right)> Refused =
        [](std::string_view, const std::string&, const std::string&) { return false; };

    // The failures of one member over every value pair of its kinds, at
    // most `limit`, as text.
    std::vector<std::string> Check(std::string_view signature, const TOperand& left, const TOperand& right,
                                   const TOperand& destination, size_t limit = 4);
    // Every signature of the set with its operands at one place, the
    // constants over their grid.
    void Check_All_At(const std::vector<std::string>& signatures, TPlace place,
                      const std::vector<std::string>& constants);
    // The destination the same operand as one source.
    void Check_In_Place(const std::vector<std::string>& signatures, const std::vector<std::string>& constants);
    // Far, near and register operands mixed in one operation.
    void Check_Mixed_Places(const std::vector<std::string>& signatures);
    // A byte, word or dword destination in the working registers W0 to W3,
    // which the members also take as scratch (a dword in W0:W1 or W2:W3),
    // with the operands near.
    void Check_Low_Register_Destinations(const std::vector<std::string>& signatures,
                                         const std::vector<std::string>& constants);
    // The lines of a member.
    std::vector<std::string> Lines(std::string_view signature, const TIntegerOperands& operands);
};

// The signatures of the 125-member set and of the 64-member set.
std::vector<std::string> Signatures_125();
std::vector<std::string> Signatures_64();

// True when the signature is one of the list.
inline bool Is_One_Of(std::string_view s, std::initializer_list<std::string_view> list)
{
    return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace arith

// The value-grid tests of a unit's fixture (an ArithmeticTest): every
// signature of the set with its operands near, far, in working registers,
// in place and at mixed places, the constants over their grid.
#define ARITHMETIC_GRID_TESTS(Fixture, signatures, constants)                                               \
    TEST_F(Fixture, EverySignatureWithNearOperands) { Check_All_At(signatures, arith::plNear, constants); } \
    TEST_F(Fixture, EverySignatureWithFarOperands) { Check_All_At(signatures, arith::plFar, constants); }   \
    TEST_F(Fixture, EverySignatureWithRegisterOperands)                                                    \
    {                                                                                                      \
        Check_All_At(signatures, arith::plRegister, constants);                                            \
    }                                                                                                      \
    TEST_F(Fixture, InPlace) { Check_In_Place(signatures, constants); }                                    \
    TEST_F(Fixture, MixedPlaces) { Check_Mixed_Places(signatures); }                                       \
    TEST_F(Fixture, LowRegisterDestinations) { Check_Low_Register_Destinations(signatures, constants); }
