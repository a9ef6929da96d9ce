// Every load member that needs no float routine, run in the simulator: each
// index form (constant, byte, bit, word and dword variables near and far,
// registers, indirect), each destination (variable near and far, register,
// high byte of a register, bit), elements at the first, an odd and the last
// position, against the host's widening of the element.
#include <gtest/gtest.h>

#include <functional>

#include "tests/arrays/element_load_fixture.h"

using namespace arraytest;

namespace {

const uint32_t Values[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x12345678};

// The common forms, a signed byte, W12 and a value popped off the stack.
std::vector<TIndexCase> Index_Cases()
{
    std::vector<TIndexCase> cases = Common_Index_Cases();
    cases.push_back(Variable_Index(eiByte, "SNB", 1));
    cases.push_back(Register_Index(eiWord, 12));
    cases.push_back({eiWord, "[--W15]", 0, {0, 3, 7}, [](sim24::Machine& m, int p) {
                         Write_Value(m, 0xC00, 2, uint32_t(p));
                         Write_Value(m, 30, 2, 0xC02);
                     }});
    return cases;
}

struct TDestination {
    TElementOut Out;
    std::string Text;
    uint8_t Bit;
    int32_t Address;
    int Bytes;
    bool Signed;
};

std::vector<TDestination> Destinations()
{
    const auto at = [](const std::string& name) { return Address_Of_Name(name); };
    return {
        {eoByte, "DB", 0, at("DB"), 1, false},     {eoByte, "FDB", 0, at("FDB"), 1, false},
        {eoByte, "WREG3", 0, 6, 1, false},         {eoByte, "WREG3H", 0, 7, 1, false},
        {eoBit, "DT", 3, at("DT"), 1, false},      {eoWord, "DW", 0, at("DW"), 2, false},
        {eoWord, "FDW", 0, at("FDW"), 2, false},   {eoWord, "WREG3", 0, 6, 2, false},
        {eoWord, "SDW", 0, at("SDW"), 2, true},    {eoDword, "DD", 0, at("DD"), 4, false},
        {eoDword, "FDD", 0, at("FDD"), 4, false},  {eoDword, "WREG2", 0, 4, 4, false},
        {eoDword, "WREG3", 0, 6, 4, false},        {eoDword, "SDD", 0, at("SDD"), 4, true},
        {eoFloat, "DF", 0, at("DF"), 4, false},    {eoFloat, "WREG2", 0, 4, 4, false},
        {eoFloat, "WREG3", 0, 6, 4, false},
    };
}

uint32_t Sign_Extend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    value &= mask;
    return (value & sign) != 0 ? value | ~mask : value;
}

// The host's value of the destination for an element value.
uint32_t Expected(const TFixtureArray& a, TElementIndex index, const TDestination& d, uint32_t element)
{
    const int bits = a.Size * 8;
    // The widenings are signed by the array alone: an unsigned element keeps
    // its value in a signed destination.
    const bool widenSigned = a.Signed;
    const uint32_t wide = widenSigned ? Sign_Extend(element, bits) : element;
    switch (d.Out) {
    case eoByte: return element & 0xFFu;
    case eoBit: return element & 1u;
    case eoWord: return wide & 0xFFFFu;
    case eoDword:
        if (a.Family == eaByte && index != eiNum) {
            const uint32_t low = wide & 0xFFFFu;
            return low | ((widenSigned && (low & 0x8000u) != 0) ? 0xFFFF0000u : 0u);
        }
        return wide;
    default: return element;
    }
}

class ElementLoadRun : public ElementLoadTest {
protected:
    // The failures of one member on one array, index and destination.
    std::vector<std::string> Check(const TFixtureArray& a, const TIndexCase& index, const TDestination& d)
    {
        std::vector<std::string> failures;
        const TElementLoad load{a.Name, index.Text, index.Bit, d.Text, d.Bit, 0};
        const std::vector<std::string> lines = codetest::Lines_Of([&] { Get_Array_Element(a.Family, index.Kind, d.Out, load); });
        const std::string name = Element_Load_Name(a.Family, index.Kind, d.Out) + " " + a.Name + "[" + index.Text +
                                 "] -> " + d.Text;
        EXPECT_EQ(ErrorCount, 0) << name;
        sim24::Machine m(codetest::Sim_Options_Of(Fixture_Names()));
        try {
            m.load_text(codetest::Program_Of(lines), "lines.s");
        } catch (const std::exception& e) {
            return {name + ": " + e.what() + "\n" + codetest::Join(lines)};
        }
        for (int p : index.Positions)
            for (uint32_t v : Values) {
                m.reset();
                for (int i = 0; i < a.Count; ++i)
                    Write_Value(m, a.Address + i * a.Size, a.Size, i == p ? v : 0xC3A55A3Cu ^ uint32_t(i * 0x1111));
                Write_Value(m, d.Address, d.Bytes, 0x9696A5A5u);
                if (index.Set) index.Set(m, p);
                m.run(10000);
                const uint32_t element = a.Size == 4 ? v : v & ((1u << (8 * a.Size)) - 1u);
                uint32_t got = Read_Value(m, d.Address, d.Bytes);
                if (d.Out == eoBit) got = (got >> d.Bit) & 1u;
                const uint32_t want = Expected(a, index.Kind, d, element);
                // A register index is kept by every member (unless the
                // destination overwrote it).
                bool indexKept = true;
                if (index.Register >= 0 && (2 * index.Register + 1 < d.Address || 2 * index.Register >= d.Address + d.Bytes))
                    indexKept = Read_Value(m, 2 * index.Register, 2) == uint32_t(p);
                if (m.result().reason != sim24::Stop::EndLoop || got != want || !indexKept) {
                    failures.push_back(name + " at " + std::to_string(p) + " value " + std::to_string(v) + ": got " +
                                       std::to_string(got) + " want " + std::to_string(want) +
                                       (indexKept ? "" : " (index register changed)") + "\n" +
                                       codetest::Join(lines) + m.result().report());
                    return failures;
                }
            }
        return failures;
    }

    void Check_Family(TElementArray family, bool floatOnly)
    {
        for (const TFixtureArray& a : Fixture_Arrays()) {
            if (a.Family != family) continue;
            for (const TIndexCase& index : Index_Cases())
                for (const TDestination& d : Destinations()) {
                    if ((d.Out == eoFloat) != floatOnly) continue;
                    // The members refuse an index register that their address form uses.
                    for (const std::string& f : Check(a, index, d)) ADD_FAILURE() << f;
                }
        }
    }
};

TEST_F(ElementLoadRun, ByteArrays) { Check_Family(eaByte, false); }
TEST_F(ElementLoadRun, WordArrays) { Check_Family(eaWord, false); }
TEST_F(ElementLoadRun, DwordArrays) { Check_Family(eaDword, false); }
TEST_F(ElementLoadRun, FloatArraysIntoFloats) { Check_Family(eaFloat, true); }

}  // namespace
