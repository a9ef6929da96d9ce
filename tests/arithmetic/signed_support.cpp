/*
 * Supplies the signed arithmetic tests with constants, edge values and the 32-bit value that an
 * operand has in a signed member. SetUp replaces the grid's value source and marks the fixture's
 * variables signed. Signed_Operand then combines the current case's operand texts with those
 * declared signs to choose between sign extension and the raw value.
 */
#include "tests/arithmetic/signed_support.h"

#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

namespace arith {

const std::vector<std::string> SignedConstants = {"0",     "1",     "2",      "3",       "31",
                                                  "32",    "100",   "1023",   "1024",    "32767",
                                                  "65535", "65536", "-1",     "-5",      "-128",
                                                  "-131072", "100000", "-100000", "2147483647", "-2147483648"};

// The values are bit patterns of the kind's width: 200 in a byte reads as -56, and 0xFF80 in a
// word as -128.
std::vector<uint32_t> Signed_Values_Of(char kind)
{
    switch (kind) {
    case 'B': return {0, 1, 2, 127, 128, 200, 255};
    case 'W': return {0, 1, 127, 0xFF80u, 255, 32767, 32768, 65535};
    case 'D': return {0, 1, 127, 0xFFFFFF80u, 0xFFFF8000u, 65535, 65536, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    default: return Values_Of(kind);
    }
}

void SignedArithmeticTest::SetUp()
{
    ArithmeticTest::SetUp();
    ValuesOf = Signed_Values_Of;
    for (SymbolTable& entry : VariableTable) {
        const std::string& n = entry.Name;
        if (n.size() == 3 && (n[0] == 'N' || n[0] == 'F') && (n[1] == 'B' || n[1] == 'W' || n[1] == 'D'))
            entry.IsSigned = 1;
    }
}

uint32_t SignedArithmeticTest::Signed_Operand(std::string_view signature, int slot, uint32_t value) const
{
    const char kind = signature[static_cast<size_t>(slot)];
    if (kind != 'B' && kind != 'W') return value;
    const std::string& text = slot == 0 ? Current.Left : Current.Right;
    const std::string& other = slot == 0 ? Current.Right : Current.Left;
    const std::string sig(signature);
    const std::string& d = Current.Destination;
    const bool registerOrPointer = Get_Operand_Address(d) >= -1 && Get_Operand_Address(d) <= 30;
    bool extend = true;
    bool copies = false;
    for (const std::string& z : ZeroCopies) copies = copies || z == sig;
    for (const std::string& w : DeclaredSignWidening)
        if (sig == w) extend = Is_Signed_Var(text);
    // A word destination needs only the constant's low word to match, so 65536 counts as 0 there;
    // other destinations need the whole constant.
    if (copies && sig.find('B') != std::string::npos && Low_Word(other) == CopyConstant &&
        (sig[2] == 'W' || Integer_Constant(other) == CopyConstant))
        extend = registerOrPointer || Is_Signed_Var(text) || (sig[2] == 'W' && Get_Operand_Address(text) == 0);
    // Without a W, find gives npos, which is not below 2; a W that is only the destination is at 2
    // and fails too.
    if (copies && sig.find('W') < 2 && Integer_Constant(other) == CopyConstant)
        extend = SignedWordCopy ? registerOrPointer || Is_Signed_Var(text) : Is_Signed_Var(text) || Is_Signed_Var(d);
    if (!extend) return value;
    return kind == 'B' ? static_cast<uint32_t>(static_cast<int8_t>(value))
                       : static_cast<uint32_t>(static_cast<int16_t>(value));
}

}  // namespace arith
