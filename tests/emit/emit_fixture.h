// Shared set-up of the instruction-writer tests: a small variable table
// (working registers, SR, port B, near and far variables), pass 4, and a way
// to run the written lines in the simulator with the same names.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/code_fixture.h"

namespace emittest {

using codetest::Asm;
using codetest::Join;
using codetest::Lines_Of;
using codetest::TFixtureName;

// Every name is one byte entry; multi-byte variables have their "H" parts.
inline const std::vector<TFixtureName>& Fixture_Names()
{
    static const std::vector<TFixtureName> names = [] {
        std::vector<TFixtureName> list = codetest::Working_Register_Names();
        const std::vector<TFixtureName> rest = {
            {"SR", 0x42},       {"SRH", 0x43},
            {"TRISB", 0x2C6},   {"TRISBH", 0x2C7},
            {"PORTB", 0x2C8},   {"PORTBH", 0x2C9},
            {"LATB", 0x2CC},    {"LATBH", 0x2CD},
            {"NB", 0x850},                                    // near byte
            {"NW", 0x852},      {"NWH", 0x853},               // near word
            {"ND", 0x854},      {"NDH", 0x855},   {"NDHH", 0x856},  {"NDHHH", 0x857},
            {"NQ", 0x858},      {"NQH", 0x859},   {"NQHH", 0x85A},  {"NQHHH", 0x85B},
            {"NQHHHH", 0x85C},  {"NQHHHHH", 0x85D}, {"NQHHHHHH", 0x85E}, {"NQHHHHHHH", 0x85F},
            {"OW", 0x861},      {"OWH", 0x862},               // word at an odd address
            {"OB", 0x863},                                    // byte at an odd address
            {"LASTNEAR", 0x1FFF},
            {"FIRSTFAR", 0x2000},
            {"FW", 0x2100},     {"FWH", 0x2101},              // far word
            {"FB", 0x2103},                                   // far byte, odd address
            {"FD", 0x2104},     {"FDH", 0x2105},  {"FDHH", 0x2106}, {"FDHHH", 0x2107},
            {"FQ", 0x2108},     {"FQHH", 0x210A}, {"FQHHHH", 0x210C}, {"FQHHHHHH", 0x210E},
            {"NQ2", 0x868},     {"NQ2HH", 0x86A}, {"NQ2HHHH", 0x86C}, {"NQ2HHHHHH", 0x86E},
            {"FQ2", 0x2110},    {"FQ2HH", 0x2112}, {"FQ2HHHH", 0x2114}, {"FQ2HHHHHH", 0x2116},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        return list;
    }();
    return names;
}

class EmitTest : public codetest::CodeTest {
protected:
    EmitTest() : CodeTest(Fixture_Names()) {}
};

// A case of a table test: a name, the call and the lines it writes.
struct TLineCase {
    std::string Name;
    std::function<void()> Call;
    std::vector<std::string> Lines;
};

inline std::string Assembler_Complaint(const std::vector<std::string>& lines);

// The lines of each case are compared.
inline void Expect_Lines(const std::vector<TLineCase>& cases)
{
    for (const TLineCase& c : cases) EXPECT_EQ(Lines_Of(c.Call), c.Lines) << c.Name;
}

// The lines of each case are compared, and assembled (by the simulator's
// assembler, and with it by the real one when it is there).
inline void Expect_Cases(const std::vector<TLineCase>& cases)
{
    Expect_Lines(cases);
    for (const TLineCase& c : cases) {
        const std::vector<std::string> lines = Lines_Of(c.Call);
        if (!lines.empty()) {
            EXPECT_EQ(Assembler_Complaint(lines), "") << c.Name;
        }
    }
}

// Every call writes nothing in passes 1 to 3.
inline void Expect_Silent_Before_Pass_4(const std::vector<TLineCase>& cases)
{
    for (uint32_t pass = 1; pass <= 3; ++pass) {
        PassNumber = pass;
        for (const TLineCase& c : cases) EXPECT_TRUE(Lines_Of(c.Call).empty()) << c.Name << " pass " << pass;
    }
    PassNumber = 4;
}

// The simulator's view of the fixture names (the written lines are lower case).
inline sim24::Options Sim_Options() { return codetest::Sim_Options_Of(Fixture_Names()); }

// The code labels that the lines jump to or call without defining them
// ("call __u16_float32_", "bra z,l1", "goto main"), and the table labels.
inline std::string Label_Stubs(const std::vector<std::string>& lines)
{
    std::vector<std::string> names = {"tab", "ptab"};
    for (const std::string& line : lines) {
        const size_t blank = line.find_first_not_of(' ');
        if (blank == std::string::npos) continue;
        const std::string word = line.substr(blank, line.find(' ', blank) - blank);
        if (word != "call" && word != "goto" && word != "bra" && word != "rcall") continue;
        const size_t comma = line.rfind(',');
        const size_t start = comma != std::string::npos ? comma + 1 : line.find(' ', blank) + 1;
        const std::string target = line.substr(start);
        if (target.empty() || !(std::isalpha(static_cast<unsigned char>(target[0])) || target[0] == '_')) continue;
        if (target.size() <= 3 && (target[0] == 'w' || target[0] == 'W')) continue;  // bra w0
        bool defined = false;
        for (const std::string& l : lines) defined = defined || l == target + ":";
        if (!defined && std::find(names.begin(), names.end(), target) == names.end()) names.push_back(target);
    }
    std::string text;
    for (const std::string& name : names) text += name + ":\n    return\n";
    return text;
}

// Assembles the lines in a code section, with the labels they name and the
// names that cases use outside the table ("nosuch", "limit"); the assembler's
// complaint, or "".
inline std::string Assembler_Complaint(const std::vector<std::string>& lines)
{
    return simtest::asm_error("    .equ nosuch, 0x0900\n    .equ limit, 5\n    .text\n__reset:\n1:\n" + Join(lines) +
                                  "1:  bra 1b\n" + Label_Stubs(lines),
                              Sim_Options());
}

// Runs the lines (then "done:" and the END loop) after `preset` has set
// registers and memory; the run must reach the END loop.
inline sim24::Machine Run_Lines(const std::vector<std::string>& lines,
                                const std::function<void(sim24::Machine&)>& preset = {})
{
    return codetest::Run_Program(Sim_Options(), codetest::Program_Of(lines), lines, preset);
}

}  // namespace emittest
