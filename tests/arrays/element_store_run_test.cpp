// Every store member that needs no float routine, run in the simulator:
// each index form (constant, byte, bit, word and dword variables near and
// far, registers, indirect), each source (W0, byte, word, dword and float
// variables near, far and signed, registers, bits, constants), elements at
// the first, an odd and the last position, against the host's value of the
// element; every other element must keep its value.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "compiler/arrays/element_stores.h"
#include "tests/arrays/element_load_fixture.h"

using namespace arraytest;

namespace store_run {

// The common forms, W13 and W0.
std::vector<TIndexCase> Index_Cases()
{
    std::vector<TIndexCase> cases = Common_Index_Cases();
    cases.push_back(Register_Index(eiWord, 13));
    cases.push_back(Register_Index(eiWREG0, 0));
    return cases;
}

struct TSourceCase {
    TElementSource Kind;
    std::string Text;
    uint8_t Bit;
    int32_t Address;   // -1: a constant; W0 and W5 at 0 and 10
    int Bytes;
};

std::vector<TSourceCase> Source_Cases()
{
    const auto at = [](const std::string& name) { return Address_Of_Name(name); };
    return {
        {esWREG0, "WREG0", 0, 0, 2},
        {esByte, "DB", 0, at("DB"), 1},   {esByte, "FDB", 0, at("FDB"), 1},   {esByte, "SB", 0, at("SB"), 1},
        {esByte, "WREG0", 0, 0, 1},       {esByte, "WREG5", 0, 10, 1},
        {esWord, "DW", 0, at("DW"), 2},   {esWord, "FDW", 0, at("FDW"), 2},   {esWord, "SDW", 0, at("SDW"), 2},
        {esWord, "WREG0", 0, 0, 2},       {esWord, "WREG5", 0, 10, 2},
        {esDword, "DD", 0, at("DD"), 4},  {esDword, "FDD", 0, at("FDD"), 4}, {esDword, "SDD", 0, at("SDD"), 4},
        {esFloat, "DF", 0, at("DF"), 4},  {esFloat, "FDF", 0, at("FDF"), 4},
        {esBit, "DT", 5, at("DT"), 1},    {esBit, "DT", 0, at("DT"), 1},
        {esNum, "", 0, -1, 0},
    };
}

const uint32_t Values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0xFFFFFFFF};
const char* const Constants[] = {"0", "255", "256", "-1", "65535", "70000", "4294967295"};

uint32_t Extend(uint32_t value, int bits, bool sign)
{
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    value &= mask;
    return sign && (value & (1u << (bits - 1))) != 0 ? value | ~mask : value;
}

bool Signed_Name(const std::string& name) { return name == "SB" || name == "SDW" || name == "SDD"; }

// The host's element value for the value held by the source.
uint32_t Expected(const TFixtureArray& a, const TSourceCase& s, uint32_t value)
{
    const bool sourceSigned = Signed_Name(s.Text);
    uint32_t wide = value;
    switch (s.Kind) {
    case esWREG0: wide = Extend(value, 16, a.Signed); break;
    // A variable is widened by its own sign, whatever the array's and the
    // index kind (a signed array widened an unsigned byte with its sign by
    // a run-time index).
    case esByte: wide = Extend(value, 8, sourceSigned); break;
    case esWord: wide = Extend(value, s.Bytes * 8, sourceSigned); break;
    case esBit: wide = (value >> s.Bit) & 1u; break;
    default: break;
    }
    return a.Size == 4 ? wide : wide & ((1u << (8 * a.Size)) - 1u);
}

// The value of a constant's text as the element keeps it.
uint32_t Constant_Value(const std::string& text)
{
    const bool negative = text[0] == '-';
    const uint32_t magnitude = static_cast<uint32_t>(std::stoull(negative ? text.substr(1) : text));
    return negative ? 0u - magnitude : magnitude;
}

class ElementStoreRun : public ElementLoadTest {
protected:
    std::vector<std::string> Check(const TFixtureArray& a, const TSourceCase& s, const TIndexCase& index,
                                   const std::string& constant)
    {
        const TElementStore store{s.Kind == esNum ? constant : s.Text, s.Bit, a.Name, index.Text, index.Bit, 0};
        const std::vector<std::string> lines =
            codetest::Lines_Of([&] { Put_Array_Element(s.Kind, a.Family, index.Kind, store); });
        const std::string name = Element_Store_Name(s.Kind, a.Family, index.Kind) + " " + store.Source + " -> " +
                                 a.Name + "[" + index.Text + "]";
        if (ErrorCount != 0) return {name + ": refused\n" + codetest::Join(lines)};
        sim24::Machine m(codetest::Sim_Options_Of(Fixture_Names()));
        try {
            m.load_text(codetest::Program_Of(lines), "lines.s");
        } catch (const std::exception& e) {
            return {name + ": " + e.what() + "\n" + codetest::Join(lines)};
        }
        std::vector<uint32_t> values(std::begin(Values), std::end(Values));
        if (s.Kind == esNum) values = {a.Family == eaFloat ? std::bit_cast<uint32_t>(std::stof(constant)) : Constant_Value(constant)};
        if (s.Kind == esFloat) values = {0x3FC00000u, 0xBE800000u, 0x12345678u};
        for (int p : index.Positions)
            for (uint32_t v : values) {
                m.reset();
                const auto noise = [](int i) { return 0xC3A55A3Cu ^ uint32_t(i * 0x1111); };
                for (int i = 0; i < a.Count; ++i) Write_Value(m, a.Address + i * a.Size, a.Size, noise(i));
                if (s.Kind == esBit)
                    Write_Value(m, s.Address, 1, (0x5Au & ~(1u << s.Bit)) | ((v & 1u) << s.Bit));
                else if (s.Address >= 0)
                    Write_Value(m, s.Address, s.Bytes, v);
                if (index.Set) index.Set(m, p);
                m.run(10000);
                const uint32_t sourceValue = s.Kind == esBit ? (v & 1u) << s.Bit : v;
                const uint32_t want = Expected(a, s, sourceValue);
                std::string wrong;
                if (m.result().reason != sim24::Stop::EndLoop) wrong = "no END";
                for (int i = 0; i < a.Count && wrong.empty(); ++i) {
                    const uint32_t got = Read_Value(m, a.Address + i * a.Size, a.Size);
                    const uint32_t mask = a.Size == 4 ? 0xFFFFFFFFu : (1u << (8 * a.Size)) - 1u;
                    const uint32_t expected = i == p ? want : noise(i) & mask;
                    if (got != expected)
                        wrong = "element " + std::to_string(i) + " got " + std::to_string(got) + " want " +
                                std::to_string(expected);
                }
                if (wrong.empty() && index.Register >= 0) {
                    const uint32_t reg = Read_Value(m, 2 * index.Register, 2);
                    // Every member keeps a register index.
                    if (reg != uint32_t(p))
                        wrong = "index register ends " + std::to_string(reg);
                }
                if (!wrong.empty())
                    return {name + " at " + std::to_string(p) + " value " + std::to_string(v) + ": " + wrong + "\n" +
                            codetest::Join(lines) + m.result().report()};
            }
        return {};
    }

    void Check_Family(TElementArray family, const std::function<bool(const TSourceCase&)>& takes)
    {
        for (const TFixtureArray& a : Fixture_Arrays()) {
            if (a.Family != family) continue;
            for (const TSourceCase& s : Source_Cases()) {
                if (Element_Store_Name(s.Kind, family, eiByte).empty() || !takes(s) || !Grid_Takes(a, s)) continue;
                for (const TIndexCase& index : Index_Cases()) {
                    if (Element_Store_Name(s.Kind, family, index.Kind).empty() || Skipped(family, s, index)) continue;
                    std::vector<std::string> constants = {""};
                    // Every constant by a byte and a constant index, two by the others.
                    const bool every = index.Kind == eiByte || index.Kind == eiNum;
                    if (s.Kind == esNum) constants.assign(std::begin(Constants), std::end(Constants));
                    if (s.Kind == esNum && !every) constants = {"-1", "70000"};
                    if (s.Kind == esNum && family == eaFloat) constants = {"1.5", "-0.25", "2", "0.1"};
                    if (s.Kind == esNum && family == eaFloat && !every) constants = {"-0.25"};
                    for (const std::string& c : constants) {
                        ErrorCount = 0;
                        for (const std::string& f : Check(a, s, index, c)) ADD_FAILURE() << f;
                    }
                }
            }
        }
    }

    // The signed arrays take the sources whose widening their sign changes,
    // the far arrays the far sources (each text is assembled by the real
    // assembler too: the grid stays as small as its cases need).
    static bool Grid_Takes(const TFixtureArray& a, const TSourceCase& s)
    {
        if (s.Kind == esWREG0 || s.Kind == esNum) return true;
        if (a.Signed) return s.Text == "SB" || s.Text == "SDW" || s.Text == "DB" || s.Text == "DW";
        if (a.Address >= 0x2000) return s.Text[0] == 'F';
        return true;
    }

    // Index registers that a member uses for its own work (the callers pass
    // W12 and W13, and variables).
    static bool Skipped(TElementArray family, const TSourceCase& s, const TIndexCase& index)
    {
        if (index.Register == 2 && (family == eaDword || family == eaFloat)) return true;
        if (index.Register == 2 && family == eaWord && s.Kind == esByte) return false;
        // A source in W0 cannot share it with the index.
        if (index.Kind == eiWREG0 && s.Address == 0) return true;
        // A source register is the index register itself.
        if ((index.Register == 5 || index.Text == "[W5]") && s.Address == 10) return true;
        // Only the byte arrays keep a byte source held in W0 across the index load.
        if (s.Kind == esByte && s.Address == 0 && family != eaByte) return true;
        return false;
    }
};

bool Integer_Source(const TSourceCase& s) { return s.Kind != esFloat; }

TEST_F(ElementStoreRun, ByteArrays) { Check_Family(eaByte, Integer_Source); }
TEST_F(ElementStoreRun, WordArrays) { Check_Family(eaWord, Integer_Source); }
TEST_F(ElementStoreRun, DwordArrays) { Check_Family(eaDword, Integer_Source); }
TEST_F(ElementStoreRun, FloatArraysFromFloatsAndConstants)
{
    Check_Family(eaFloat, [](const TSourceCase& s) { return s.Kind == esFloat || s.Kind == esNum; });
}

}  // namespace store_run
