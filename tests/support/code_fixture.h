// What the tests of the code writers share: a variable table of fixture
// names at fixed addresses (each name one byte entry, multi-byte variables
// with their "H" parts), pass 4, the lines a call writes, and runs of lines
// in the simulator under the same names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/symbols/variables.h"
#include "tests/sim/sim24.h"
#include "tests/sim/sim_test_support.h"

namespace codetest {

struct TFixtureName {
    std::string Name;
    int32_t Address;
};

// WREG0 to WREG15 and their high bytes WREG0H to WREG15H.
inline std::vector<TFixtureName> Working_Register_Names()
{
    std::vector<TFixtureName> list;
    for (int n = 0; n < 16; ++n) {
        list.push_back({"WREG" + std::to_string(n), 2 * n});
        list.push_back({"WREG" + std::to_string(n) + "H", 2 * n + 1});
    }
    return list;
}

inline void Load_Fixture_Table(const std::vector<TFixtureName>& names)
{
    VariableTable.clear();
    for (const TFixtureName& f : names) {
        SymbolTable entry;
        entry.Name = f.Name;
        entry.AsmName = f.Name;
        entry.Address = f.Address;
        VariableTable.push_back(entry);
    }
    Reset_Var_Index();
}

inline std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// The simulator's view of the names (the written lines are lower case).
inline sim24::Options Sim_Options_Of(const std::vector<TFixtureName>& names)
{
    sim24::Options options;
    for (const TFixtureName& f : names) options.symbols.emplace_back(Lower(f.Name), f.Address);
    return options;
}

// Instruction lines as AsmLines holds them: four blanks, lower case.
inline std::vector<std::string> Asm(std::initializer_list<const char*> lines)
{
    std::vector<std::string> out;
    for (const char* line : lines) out.push_back(std::string("    ") + line);
    return out;
}

// The lines a call writes, AsmLines cleared before.
inline std::vector<std::string> Lines_Of(const std::function<void()>& call)
{
    AsmLines.clear();
    call();
    std::vector<std::string> lines = AsmLines;
    AsmLines.clear();
    return lines;
}

inline std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The lines as a program: they run from reset through "done:" to the END
// loop.
inline std::string Program_Of(const std::vector<std::string>& lines)
{
    return "    .text\n__reset:\n" + Join(lines) + "done:\n1:  bra 1b\n";
}

// Runs a program text (written lines with the code around them) after
// `preset` has set registers and memory; the run must reach the END loop.
inline sim24::Machine Run_Program(const sim24::Options& options, const std::string& text,
                                  const std::vector<std::string>& lines,
                                  const std::function<void(sim24::Machine&)>& preset)
{
    sim24::Machine m(options);
    m.load_text(text, "lines.s");
    if (preset) preset(m);
    m.run(100000);
    EXPECT_EQ(m.result().reason, sim24::Stop::EndLoop) << Join(lines) << m.result().report();
    return m;
}

// Every test starts in pass 4 with the fixture's names as the variable
// table and no Declare settings.
class CodeTest : public ::testing::Test {
protected:
    explicit CodeTest(const std::vector<TFixtureName>& names) : Names(names) {}
    void SetUp() override
    {
        Create_Global_Lists();
        Load_Fixture_Table(Names);
        DeclareSettings = TDeclareSettings{};
        PassNumber = 4;
        ErrorCount = 0;
        LineHasError = false;
    }
    void TearDown() override
    {
        VariableTable.clear();
        Reset_Var_Index();
    }

private:
    const std::vector<TFixtureName>& Names;
};

}  // namespace codetest
