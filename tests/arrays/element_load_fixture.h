// Set-up of the array-element load tests: byte, word, dword and float
// arrays near and far (with their element entries), signed twins, index
// variables of each kind, destinations of each kind, and runs of a member's
// lines in the simulator over element values at chosen positions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler/arrays/element_loads.h"
#include "tests/support/code_fixture.h"

namespace arraytest {

using TName = codetest::TFixtureName;

// An array of the fixture: its name, element size, count, address and sign.
struct TFixtureArray {
    std::string Name;
    int Size;
    int Count;
    int32_t Address;
    bool Signed;
    TElementArray Family;
};

const std::vector<TFixtureArray>& Fixture_Arrays();
const std::vector<TName>& Fixture_Names();
int32_t Address_Of_Name(const std::string& name);

class ElementLoadTest : public codetest::CodeTest {
protected:
    ElementLoadTest() : CodeTest(Fixture_Names()) {}
    void SetUp() override;
    void TearDown() override;
};

// The fixture's names as equates and the lines in a text section, given to
// the target's assembler at `tool`.
struct TRealAssembly {
    int ExitCode;
    std::string Output;
};
TRealAssembly Assemble_With_Real_Tool(const std::string& tool, const std::vector<std::string>& lines);

// Little-endian value of `bytes` bytes at a data address, and its writer.
uint32_t Read_Value(const sim24::Machine& m, int32_t address, int bytes);
void Write_Value(sim24::Machine& m, int32_t address, int bytes, uint32_t value);

// An index form of the element runs: its kind, text and bit, the positions
// it is run at, and how a run sets it to a position.
struct TIndexCase {
    TElementIndex Kind;
    std::string Text;
    uint8_t Bit;
    std::vector<int> Positions;
    std::function<void(sim24::Machine&, int)> Set;
    int Register = -1;   // a working-register index: its number
};

// The index forms that loads and stores both take: constants at the first,
// an odd and the last position, byte, bit, word and dword variables near and
// far, W2, W5 and [W5]; and a working register Wn as an index.
std::vector<TIndexCase> Common_Index_Cases();
TIndexCase Register_Index(TElementIndex kind, int n);
TIndexCase Variable_Index(TElementIndex kind, const std::string& name, int bytes, uint32_t noise = 0);

}  // namespace arraytest
