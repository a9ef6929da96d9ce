// Support of the signed unit tests: the fixture's byte, word and dword
// variables declared signed, a grid of signed edge values, and an operand's
// value as the signed members read it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/emit/typed_moves.h"
#include "tests/arithmetic/arith_support.h"

namespace arith {

// -1, 31, 32, 65535, 65536, -131072 and the limits of the signed widths.
extern const std::vector<std::string> SignedConstants;

// -128, -1, 0, 1, 127, -32768, 32767, -2^31, 2^31-1 as each kind holds them.
std::vector<uint32_t> Signed_Values_Of(char kind);

class SignedArithmeticTest : public ArithmeticTest {
protected:
    void SetUp() override;
    // The operand in `slot` (0 left, 1 right) of the current case as a
    // 32-bit value: a byte or word sign-extended, except where the member
    // widens it by the declared sign of a variable and none is declared
    // signed (the unsigned twin's byte into a word, and the copies of a
    // constant 0 into a memory destination).
    uint32_t Signed_Operand(std::string_view signature, int slot, uint32_t value) const;
    // The members that copy the other operand for a constant 0.
    std::vector<std::string> ZeroCopies = {"BCW", "CBW", "BCD", "CBD", "CWD", "WCD"};
    // The constant with which they copy it (1 for a product).
    uint32_t CopyConstant = 0;
    // The word copies extend the sign into a register or through a pointer
    // always (not by the declared sign of the destination).
    bool SignedWordCopy = false;
    // The members that widen a byte by its declared sign (the unsigned twins').
    std::vector<std::string> DeclaredSignWidening = {"BTW", "TBW"};
};

}  // namespace arith
