// Support of the comparison tests: a member run in the simulator over grids
// of operand values, with its operands near, far and in working registers,
// against the host's comparison. A jump member jumps to "l_true" (W5 = 1
// there, 0 when it falls through); a truth-value member leaves W0. Every
// line a run wrote is also kept for the real assembler.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compare/compare_frame.h"
#include "tests/expressions/addition_fixture.h"

namespace cmptest {

using exprtest::Asm;
using exprtest::Join;
using exprtest::Lines_Of;

struct TOperand {
    std::string Text;
    uint8_t Bit = 0;
};

enum TPlace { plNear, plFar, plRegister };

// The operand of a kind letter at a place; slot 0 left, 1 right.
TOperand Operand_At(char kind, TPlace place, int slot, uint8_t bit = 0);

std::vector<uint32_t> Values_Of(char kind);
const std::vector<std::string>& Constant_Grid();

// The host's answer: the relation between the values as unsigned numbers (two
// constants as real numbers); an equality with a constant written negative
// compares the constant's pattern cut to the other operand's width.
bool Host_Holds(TRelation relation, char leftKind, uint32_t left, const std::string& leftText, char rightKind,
                uint32_t right, const std::string& rightText);

// The same for a signed member: bytes, words and dwords as two's-complement
// numbers, a bit 0 or 1, a constant as a whole signed number (one with a
// fraction against an integer, and two constants, as real numbers).
bool Signed_Host_Holds(TRelation relation, char leftKind, uint32_t left, const std::string& leftText, char rightKind,
                       uint32_t right, const std::string& rightText);
// The constants of the signed members: every bound of their sequences and
// beyond the types.
const std::vector<std::string>& Signed_Constant_Grid();

// Every line written by the runs of this program, for the real assembler.
std::set<std::string>& Collected_Lines();

// The real assembler's complaints about the lines ("" when it took them),
// or nullopt-like "skipped: ..." when the tool chain is absent.
std::string Assemble_With_Real_Assembler(const std::vector<std::string>& lines, bool& ran);

class CompareTest : public exprtest::GeneratorTest {
protected:
    void SetUp() override;

    // The members run are signed: values, constants and answers as such.
    bool SignedValues = false;

    std::vector<std::string> Lines(std::string_view name, const TCompareOperands& operands);
    // The failures of one member with these operands over every value pair
    // of its kinds (at most `limit`).
    std::vector<std::string> Check(std::string_view name, const TOperand& left, const TOperand& right,
                                   size_t limit = 3);
    // The member with its operands at every place (the constants over their
    // grid, bits at several numbers), and at mixed places.
    void Check_Everywhere(std::string_view name);
    // Every member of a table.
    void Check_Table(std::span<const TCompareMember> rows);
};

}  // namespace cmptest
