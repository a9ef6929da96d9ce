// The fixtures of the single-precision unit tests: BASIC programs with float
// and integer variables compiled and run in the simulator (FloatProgram),
// and members called through the generator registry on a fixture table of
// names (FloatRegistry).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "tests/expressions/basic_run.h"
#include "tests/support/code_fixture.h"

namespace floattest {

class FloatProgram : public exprtest::BasicRun {
protected:
    // The body after the declarations of F, F1, F2, G, H (Float), B, W, D, T.
    static std::vector<std::string> Program(const std::vector<std::string>& body)
    {
        std::vector<std::string> lines = {"Dim F As Float", "Dim F1 As Float", "Dim F2 As Float", "Dim G As Float",
                                          "Dim H As Float", "Dim B As Byte",   "Dim W As Word",   "Dim D As Dword",
                                          "Dim T As Bit"};
        lines.insert(lines.end(), body.begin(), body.end());
        return lines;
    }
    // The statement's pass-4 lines, blank-trimmed, in one text.
    std::string Text(const std::vector<std::string>& body)
    {
        std::string text;
        for (const std::string& line : Compile_Basic(Program(body))) {
            const std::size_t start = line.find_first_not_of(' ');
            if (start != std::string::npos) text += line.substr(start) + "\n";
        }
        return text;
    }
    static float Single(const exprtest::TBasicResult& r, const std::string& name)
    {
        return std::bit_cast<float>(r.Dword(name));
    }
};

inline const std::vector<codetest::TFixtureName>& Float_Names()
{
    static const std::vector<codetest::TFixtureName> names = [] {
        std::vector<codetest::TFixtureName> list = codetest::Working_Register_Names();
        list.insert(list.end(), {{"F", 0x800}, {"FHH", 0x802}, {"F1", 0x804}, {"F1HH", 0x806}, {"F2", 0x808},
                                 {"F2HH", 0x80A}, {"NEARF", 0x1FFC}, {"NEARFHH", 0x1FFE}, {"FARF", 0x2000},
                                 {"FARFHH", 0x2002}, {"B", 0x810}, {"T", 0x812}, {"W", 0x814}, {"D", 0x816},
                                 {"DHH", 0x818}});
        return list;
    }();
    return names;
}

class FloatRegistry : public codetest::CodeTest {
protected:
    FloatRegistry() : CodeTest(Float_Names()) {}
    void SetUp() override
    {
        CodeTest::SetUp();
        Reset_Generator_Registry();
        LibraryRequests = TLibraryRequests{};
    }
    static std::vector<std::string> Member(const std::string& name, TGeneratorOperands operands)
    {
        return codetest::Lines_Of([&] { EXPECT_TRUE(Call_Generator(name, operands)) << name; });
    }
    static TGeneratorOperands Ops(std::string l, std::string r, std::string d = "", int lb = 0, int rb = 0, int db = 0)
    {
        TGeneratorOperands o;
        o.Texts = {l, r, d};
        o.Bits = {lb, rb, db};
        return o;
    }
};

// The five operators and the host's single-precision results.
struct TFloatOperator {
    std::string Text;
    float (*Host)(float, float);
};

inline const std::vector<TFloatOperator>& Float_Operators()
{
    static const std::vector<TFloatOperator> operators = {
        {"+", [](float l, float r) { return l + r; }},
        {"-", [](float l, float r) { return l - r; }},
        {"*", [](float l, float r) { return l * r; }},
        {"/", [](float l, float r) { return l / r; }},
        {"//", [](float l, float r) { return std::fmod(l, r); }},
    };
    return operators;
}

// The unit of that name has `count` members, and none for the signatures
// of `absent`.
inline void Expect_Unit_Members(const std::string& unit, std::size_t count, const std::vector<std::string>& absent)
{
    std::size_t found = 0;
    for (const TGeneratorFamily* family : Built_In_Generator_Families())
        if (family->Unit == unit) found = family->Members.size();
    EXPECT_EQ(found, count) << unit;
    for (const std::string& s : absent) EXPECT_EQ(Find_Generator(unit + "_" + s), nullptr) << unit << s;
}

}  // namespace floattest
