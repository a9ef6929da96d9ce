/*
 * Builds the memory map that the array-element tests share and gives the symbol table the kinds
 * and signs to go with it. Fixture_Arrays is the one source of array addresses: the name list, the
 * table entries and the equates for the real assembler all derive from it. The index cases pair an
 * operand text with a function that puts a position into simulated memory, finding named variables
 * through Address_Of_Name. A run therefore has to call that function after the machine's reset and
 * before its start.
 */
#include "tests/arrays/element_load_fixture.h"

#include <filesystem>
#include <fstream>

#include <stdlib.h>

#include "compiler/symbols/variables.h"
#include "platform/process.h"

namespace arraytest {

const std::vector<TFixtureArray>& Fixture_Arrays()
{
    // Each array takes Count * Size bytes and may not run into its neighbour: WA fills 0x910 to
    // 0x91F and SWA starts at 0x920.
    static const std::vector<TFixtureArray> arrays = {
        {"BA", 1, 8, 0x900, false, eaByte},   {"SBA", 1, 8, 0x908, true, eaByte},
        {"FBA", 1, 8, 0x2300, false, eaByte}, {"WA", 2, 8, 0x910, false, eaWord},
        {"SWA", 2, 8, 0x920, true, eaWord},   {"FWA", 2, 8, 0x2310, false, eaWord},
        {"DA", 4, 8, 0x930, false, eaDword},  {"SDA", 4, 8, 0x950, true, eaDword},
        {"FDA", 4, 8, 0x2330, false, eaDword}, {"FLA", 4, 8, 0x970, false, eaFloat},
        {"FFLA", 4, 8, 0x2350, false, eaFloat},
    };
    return arrays;
}

const std::vector<TName>& Fixture_Names()
{
    static const std::vector<TName> names = [] {
        std::vector<TName> list = codetest::Working_Register_Names();
        // A name of several bytes also gets one name per higher byte, with one more H each: ND at
        // 0x9A8 is followed by NDH, NDHH and NDHHH at 0x9A9 to 0x9AB.
        const auto add = [&](const std::string& name, int32_t address, int bytes) {
            list.push_back({name, address});
            std::string part = name;
            for (int k = 1; k < bytes; ++k) list.push_back({part += "H", address + k});
        };
        for (const TFixtureArray& a : Fixture_Arrays()) {
            list.push_back({a.Name, a.Address});
            // Elements get names of their own, which constant indexes resolve to: DA_2 lies at
            // 0x930 + 2 * 4 = 0x938.
            for (int i = 0; i < a.Count; ++i) add(a.Name + "_" + std::to_string(i), a.Address + i * a.Size, a.Size);
        }
        // Index variables.
        add("NB", 0x9A0, 1);
        add("SNB", 0x9A1, 1);
        add("NT", 0x9A2, 1);
        add("NW", 0x9A4, 2);
        add("ND", 0x9A8, 4);
        add("CELL", 0x9F0, 2);
        add("FB", 0x23A0, 1);
        add("FW", 0x23A4, 2);
        add("FD", 0x23A8, 4);
        // Destinations.
        add("DB", 0x9B0, 1);
        add("DW", 0x9B2, 2);
        add("SDW", 0x9B4, 2);
        add("DD", 0x9B8, 4);
        add("SDD", 0x9BC, 4);
        add("DF", 0x9C0, 4);
        add("DT", 0x9C4, 1);
        add("FDB", 0x23B0, 1);
        add("FDW", 0x23B2, 2);
        add("FDD", 0x23B4, 4);
        add("X", 0x9C8, 1);
        // Sources of the stores.
        add("SB", 0x9CA, 1);
        add("FDF", 0x23B8, 4);
        return list;
    }();
    return names;
}

int32_t Address_Of_Name(const std::string& name)
{
    for (const TName& n : Fixture_Names())
        if (n.Name == name) return n.Address;
    return -1;
}

namespace {

// A name that the variable table lacks is passed over without a message, so a misspelt name leaves
// its entry unchanged.
void Set_Entry(const std::string& name, int32_t type, int32_t kind, bool isSigned)
{
    const int32_t index = Find_Var_Index(name);
    if (index < 0) return;
    SymbolTable& e = VariableTable[static_cast<size_t>(index)];
    e.TypeCode = type;
    e.Kind = kind;
    e.IsSigned = isSigned ? 1 : 0;
}

}  // namespace

void ElementLoadTest::SetUp()
{
    CodeTest::SetUp();
    // The three lists are indexed by an array's Family, so their order has to follow the values of
    // TElementArray.
    constexpr int32_t heads[] = {ekByteArray, ekWordArray, ekDwordArray, ekFloatArray};
    constexpr int32_t elements[] = {ekByteElement, ekWordElement, ekDwordElement, ekFloatElement};
    constexpr int32_t types[] = {tcByteArray, tcWordArray, tcDwordArray, tcFloatArray};
    for (const TFixtureArray& a : Fixture_Arrays()) {
        Set_Entry(a.Name, types[a.Family], heads[a.Family], a.Signed);
        for (int i = 0; i < a.Count; ++i)
            Set_Entry(a.Name + "_" + std::to_string(i), tcByte, elements[a.Family], a.Signed);
    }
    Set_Entry("SNB", tcByte, ekScalar, true);
    Set_Entry("SDW", tcWord, ekScalar, true);
    Set_Entry("SDD", tcDword, ekScalar, true);
    Set_Entry("NB", tcByte, ekScalar, false);
    Set_Entry("X", tcByte, ekScalar, false);
    Set_Entry("SB", tcByte, ekScalar, true);
}

void ElementLoadTest::TearDown() { CodeTest::TearDown(); }

// Exit code -1 with a text means that no folder could be made and the tool was not run.
TRealAssembly Assemble_With_Real_Tool(const std::string& tool, const std::vector<std::string>& lines)
{
    // mkdtemp writes the folder's name over the Xs, so the pattern has to be a writable array.
    char pattern[] = "/tmp/arrtestXXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) return {-1, "no temporary folder"};
    const std::filesystem::path source = std::filesystem::path(dir) / "a.s";
    {
        // The inner block closes the stream, which flushes the source to disk before the assembler
        // opens it.
        std::ofstream out(source);
        for (const TName& n : Fixture_Names()) out << ".equ " << codetest::Lower(n.Name) << ", " << n.Address << "\n";
        out << "    .text\n";
        for (const std::string& line : lines) out << line << "\n";
    }
    TRunOptions options;
    options.TimeLimitMs = 60000;
    const TProcessResult result =
        Run_Process({tool, "-p24FJ64GA002", source.string(), "-o", (std::filesystem::path(dir) / "a.o").string()}, options);
    std::filesystem::remove_all(dir);
    return {static_cast<int>(result.ExitCode), result.Output};
}

uint32_t Read_Value(const sim24::Machine& m, int32_t address, int bytes)
{
    uint32_t value = 0;
    // Goes from the highest byte down, so that the lowest address ends in the low bits: 0x34
    // followed by 0x12 gives 0x1234.
    for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | m.read8(static_cast<uint16_t>(address + k));
    return value;
}

void Write_Value(sim24::Machine& m, int32_t address, int bytes, uint32_t value)
{
    for (int k = 0; k < bytes; ++k) m.write8(static_cast<uint16_t>(address + k), static_cast<uint8_t>(value >> (8 * k)));
}

// The noise fills bits above the position: ND at position 7 holds 0x50007, so a member passes only
// if it indexes by the low word. The function keeps its own copy of the name and may outlive this
// call.
TIndexCase Variable_Index(TElementIndex kind, const std::string& name, int bytes, uint32_t noise)
{
    return {kind, name, 0, {0, 3, 7},
            [=](sim24::Machine& m, int p) { Write_Value(m, Address_Of_Name(name), bytes, noise | uint32_t(p)); }};
}

// Wn is memory mapped at address 2 * n, so W5 is written at 10. The eiWREG0 form has no operand
// text and gives Register -1, which turns off the run test's check that the index register is
// kept.
TIndexCase Register_Index(TElementIndex kind, int n)
{
    return {kind, kind == eiWREG0 ? "" : "WREG" + std::to_string(n), 0, {0, 3, 7},
            [=](sim24::Machine& m, int p) { Write_Value(m, 2 * n, 2, uint32_t(p)); }, kind == eiWREG0 ? -1 : n};
}

std::vector<TIndexCase> Common_Index_Cases()
{
    // Constants need no set-up and carry a null function. The bit cases surround the tested bit
    // with other set bits: 0x83 has bit 5 clear, and position 1 makes it 0xA3, so reading the
    // whole byte would give a wrong index.
    return {
        {eiNum, "0", 0, {0}, nullptr},
        {eiNum, "3", 0, {3}, nullptr},
        {eiNum, "7", 0, {7}, nullptr},
        Variable_Index(eiByte, "NB", 1),
        Variable_Index(eiByte, "FB", 1),
        {eiBit, "NT", 0, {0, 1}, [](sim24::Machine& m, int p) { Write_Value(m, Address_Of_Name("NT"), 1, 0xA4u | p); }},
        {eiBit, "NT", 5, {0, 1}, [](sim24::Machine& m, int p) { Write_Value(m, Address_Of_Name("NT"), 1, 0x83u | (p << 5)); }},
        Variable_Index(eiWord, "NW", 2),
        Variable_Index(eiWord, "FW", 2),
        Variable_Index(eiWord, "ND", 4, 0x50000),
        Variable_Index(eiWord, "FD", 4, 0x70000),
        Register_Index(eiWord, 2),
        Register_Index(eiWord, 5),
        {eiWord, "[W5]", 0, {0, 3, 7},
         [](sim24::Machine& m, int p) {
             // The indirect form takes two steps: CELL holds the position and W5, at address 10,
             // holds the address of CELL.
             Write_Value(m, Address_Of_Name("CELL"), 2, uint32_t(p));
             Write_Value(m, 10, 2, uint32_t(Address_Of_Name("CELL")));
         }},
    };
}

}  // namespace arraytest
