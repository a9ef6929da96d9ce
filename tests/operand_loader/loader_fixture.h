// Shared set-up of the operand-loader tests: a small typed variable table
// (working registers, SR, port B, near and far variables of every type),
// pass 4, a clean generator registry, a scan line, and a registry of
// recording members that write "; Name(arguments)" in place of their code.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/line_writers.h"
#include "compiler/expressions/binary_dispatch.h"
#include "compiler/expressions/generator_registry.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/variables.h"
#include "platform/lines.h"
#include "tests/emit/emit_fixture.h"
#include "tests/sim/sim24.h"

namespace oltest {

using emittest::Asm;
using emittest::Join;
using emittest::Lines_Of;

struct TFixtureVar {
    std::string Name;
    int32_t Address;
    int32_t TypeCode;    // of the head entry; the "H" parts are bytes
    int32_t Bytes;       // 1, 2, 4 or 8 byte entries (NAME, NAMEH, NAMEHH, ...)
    uint8_t IsSigned = 0;
};

inline const std::vector<TFixtureVar>& Fixture_Vars()
{
    static const std::vector<TFixtureVar> vars = [] {
        std::vector<TFixtureVar> list;
        for (int n = 0; n < 16; ++n) list.push_back({"WREG" + std::to_string(n), 2 * n, tcWord, 2});
        const std::vector<TFixtureVar> rest = {
            {"SR", 0x42, tcWord, 2},
            {"TRISA", 0x2C0, tcWord, 2},
            {"PORTA", 0x2C2, tcWord, 2},
            {"LATA", 0x2C4, tcWord, 2},
            {"TRISB", 0x2C6, tcWord, 2},
            {"PORTB", 0x2C8, tcWord, 2},
            {"LATB", 0x2CC, tcWord, 2},
            {"TRISC", 0x2CE, tcWord, 2},
            {"PORTC", 0x2D0, tcWord, 2},
            {"LATC", 0x2D2, tcWord, 2},
            {"TRISJ", 0x2F0, tcWord, 2},
            {"PORTJ", 0x2F2, tcWord, 2},
            {"LATJ", 0x2F4, tcWord, 2},
            {"BA", 0x850, tcByte, 1},
            {"BB", 0x851, tcByte, 1},
            {"WA", 0x852, tcWord, 2},
            {"WB", 0x854, tcWord, 2},
            {"DA", 0x856, tcDword, 4},
            {"DB", 0x85A, tcDword, 4},
            {"FA", 0x85E, tcFloat, 4, 1},
            {"FB", 0x862, tcFloat, 4, 1},
            {"XA", 0x866, tcDouble, 8, 1},
            {"XB", 0x86E, tcDouble, 8, 1},
            {"FLAGS", 0x876, tcByte, 1},
            {"SBA", 0x877, tcByte, 1, 1},
            {"SWA", 0x878, tcWord, 2, 1},
            {"TQ0", 0x87A, tcWord, 4},
            {"PRTA1", 0x87E, tcWord, 2},
            {"PINM1", 0x880, tcWord, 2},
            {"PRTA2", 0x882, tcWord, 2},
            {"PINM2", 0x884, tcWord, 2},
            {"FBA", 0x2101, tcByte, 1},            // far, odd address
            {"FWA", 0x2102, tcWord, 2},
            {"FDA", 0x2104, tcDword, 4},
            {"FDB", 0x2108, tcDword, 4},
            {"FXA", 0x2110, tcDouble, 8},
            {"FXB", 0x2118, tcDouble, 8},
            {"FWB", 0x2120, tcWord, 2},
            {"FBB", 0x2122, tcByte, 1},
        };
        list.insert(list.end(), rest.begin(), rest.end());
        return list;
    }();
    return vars;
}

inline void Load_Fixture_Vars()
{
    VariableTable.clear();
    for (const TFixtureVar& v : Fixture_Vars()) {
        for (int32_t k = 0; k < v.Bytes; ++k) {
            SymbolTable entry;
            entry.Name = v.Name + std::string(static_cast<size_t>(k), 'H');
            entry.AsmName = entry.Name;
            entry.Address = v.Address + k;
            entry.TypeCode = k == 0 ? v.TypeCode : tcByte;
            entry.Kind = ekScalar;
            entry.IsHead = k == 0 ? 1 : 0;
            entry.IsSigned = v.IsSigned;
            VariableTable.push_back(entry);
        }
    }
    Reset_Var_Index();
}

// The simulator's symbols for the fixture names (the written lines are lower case).
inline sim24::Options Sim_Options()
{
    sim24::Options options;
    for (const TFixtureVar& v : Fixture_Vars())
        for (int32_t k = 0; k < v.Bytes; ++k)
            options.symbols.emplace_back(Lower_Asm_Text(v.Name + std::string(static_cast<size_t>(k), 'H')),
                                         v.Address + k);
    return options;
}

// Runs the lines (then the END loop) after `preset`; the run must reach the END loop.
inline sim24::Machine Run_Lines(const std::vector<std::string>& lines,
                                const std::function<void(sim24::Machine&)>& preset = {})
{
    return codetest::Run_Program(Sim_Options(), codetest::Program_Of(lines), lines, preset);
}

inline void Set_Scan_Line(const std::string& text, uint32_t column = 0)
{
    SourceLine = text;
    ScanLine = Upper_Ascii(text);
    LineLength = static_cast<uint32_t>(text.size());
    Column = column;
}

// ---- The recording registry ---------------------------------------------------

// The calls that recording members received: "Name(arguments)".
inline std::vector<std::string>& Recorded_Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// A member that records its call and, in pass 4, writes it as a comment line.
inline void Record_Call(std::string_view name, const TGeneratorOperands& operands)
{
    const TGeneratorShape shape = Signature_Shape(name.substr(name.size() - 3));
    std::string text = std::string(name) + "(";
    bool first = true;
    for (size_t k = 0; k < 3; ++k) {
        if (shape[k] == '-') continue;
        text += (first ? "" : ",") + operands.Texts[k];
        if (shape[k] == 'b') text += "," + std::to_string(operands.Bits[k]);
        first = false;
    }
    text += ")";
    Recorded_Calls().push_back(text);
    Emit_Raw_Line("; " + text);
}

inline void Register_Recorder(std::string_view name)
{
    static std::deque<std::string> names;   // the registry keeps views of the names
    names.emplace_back(name);
    Register_Generator(TGeneratorMember{names.back(), Record_Call, Signature_Shape(name.substr(name.size() - 3))});
}

// Every member that the dispatch table names, as a recorder.
inline void Register_Table_Recorders()
{
    const std::string letters = "ABCDFNSTWXZ";
    for (char l : letters)
        for (char r : letters)
            for (char d : letters)
                for (int32_t code = 0; code < 32; ++code) {
                    const TDispatchEntry entry = Dispatch_Table_Entry(std::string{l, r, d}, code);
                    if (!entry.Member.empty() && Find_Generator(entry.Member) == nullptr) Register_Recorder(entry.Member);
                }
}

// The message lines' texts between "*** " and "! ***".
inline std::vector<std::string> Error_Texts()
{
    std::vector<std::string> texts;
    for (const std::string& line : MessageLines) {
        const size_t start = line.find("*** ");
        const size_t end = line.rfind("! ***");
        if (start != std::string::npos && end != std::string::npos && end > start)
            texts.push_back(line.substr(start + 4, end - start - 4));
    }
    return texts;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Create_Global_Lists();
        Load_Fixture_Vars();
        DeclareSettings = TDeclareSettings{};
        Clear_Library_Records();
        Clear_Generator_Registry();
        Recorded_Calls().clear();
        PassNumber = 4;
        ErrorCount = 0;
        LineHasError = false;
        Set_Scan_Line("");
    }
    void TearDown() override
    {
        Reset_Generator_Registry();
        VariableTable.clear();
        Reset_Var_Index();
    }
    // Runs the call in pass 3 and gives the error texts it reported.
    static std::vector<std::string> Errors_In_Pass_3(const std::function<void()>& call)
    {
        PassNumber = 3;
        MessageLines.clear();
        LineHasError = false;
        call();
        PassNumber = 4;
        LineHasError = false;
        return Error_Texts();
    }
};

}  // namespace oltest
