// The differential check of the output optimiser: a program that the tests
// run is also run at optimiser levels 0 and 1, and every variable of the
// program must hold the same value at END at each level.
//
// With OSTRA_OPTIMISER_SIZES set to a file name, each compared program adds a
// line "test name: instruction words at level 0, 1, 2" to that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "compiler/symbols/device.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/system_names.h"
#include "tests/expressions/basic_run.h"

namespace exprtest {

struct TLevelRun {
    uint32_t Level = 0;
    bool Ran = false;
    std::string Failure;
    // Each variable of the program (name, bytes at END; a bit: its value).
    std::vector<std::pair<std::string, std::vector<uint8_t>>> Values;
    size_t CodeWords = 0;   // instruction lines of the assembler file
};

// The bytes a variable takes, 0 for entries that are no variable's value.
inline uint32_t Value_Bytes(const SymbolTable& entry)
{
    const uint32_t n = entry.BitOrLength;
    switch (entry.TypeCode) {
    case tcByte: return 1;
    case tcWord: return 2;
    case tcDword:
    case tcFloat: return 4;
    case tcQword:
    case tcDouble: return 8;
    case tcByteArray: return n;
    case tcWordArray: return 2 * n;
    case tcDwordArray:
    case tcFloatArray: return 4 * n;
    case tcString: return n + 1;
    default: return 0;
    }
}

inline bool Declares_Optimiser_Level(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (TBasicResult::Lower(line).find("optimiser_level") != std::string::npos)
            return true;
    return false;
}

inline std::vector<std::string> With_Optimiser_Level(uint32_t level, const std::vector<std::string>& lines)
{
    std::vector<std::string> all = {"Declare OPTIMISER_LEVEL = " + std::to_string(level)};
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

inline size_t Code_Words(const TLineList& asmLines)
{
    size_t count = 0;
    for (const std::string& entry : asmLines) {
        size_t start = 0;
        while (start <= entry.size()) {
            size_t end = entry.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = entry.size();
            const std::string line = entry.substr(start, end - start);
            const size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && first > 0 && line[first] != ';' && line[first] != '.')
                ++count;
            start = end + 1;
            while (start < entry.size() && (entry[start] == '\r' || entry[start] == '\n'))
                ++start;
        }
    }
    return count;
}

inline TLevelRun Level_Run(uint32_t level, const TBasicResult& result)
{
    TLevelRun run;
    run.Level = level;
    run.Ran = result.Ran();
    run.Failure = result.Failure;
    run.CodeWords = Code_Words(result.Asm);
    if (!run.Ran)
        return run;
    for (const SymbolTable& entry : VariableTable) {
        if (entry.IsHead == 0 || entry.Address < DeviceInfo.XRAMSTART || Is_System_Var_Name(entry.Name))
            continue;
        std::vector<uint8_t> bytes;
        if (entry.TypeCode == tcBit) {
            bytes.push_back(static_cast<uint8_t>(
                (result.Machine->read8(static_cast<uint16_t>(entry.Address)) >> (entry.BitOrLength & 7)) & 1));
        } else {
            const uint32_t size = Value_Bytes(entry);
            for (uint32_t k = 0; k < size && entry.Address + k < 0x10000u; ++k)
                bytes.push_back(result.Machine->read8(static_cast<uint16_t>(entry.Address + k)));
        }
        if (!bytes.empty())
            run.Values.emplace_back(entry.Name, std::move(bytes));
    }
    return run;
}

inline void Expect_Same_Variables(const std::vector<TLevelRun>& lower, const TLevelRun& top)
{
    for (const TLevelRun& run : lower) {
        if (!top.Ran)
            continue;
        EXPECT_TRUE(run.Ran) << "optimiser level " << run.Level << ": " << run.Failure;
        if (!run.Ran)
            continue;
        EXPECT_EQ(run.Values, top.Values) << "the variables at END differ between optimiser levels " << run.Level
                                          << " and 2";
    }
    const char* sizes = std::getenv("OSTRA_OPTIMISER_SIZES");
    if (sizes == nullptr || lower.size() < 2 || !top.Ran)
        return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream(sizes, std::ios::app) << (test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                                            : std::string("?"))
                                        << ": " << lower[0].CodeWords << " " << lower[1].CodeWords << " "
                                        << top.CodeWords << "\n";
}

}  // namespace exprtest
