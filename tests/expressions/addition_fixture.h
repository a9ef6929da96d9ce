// Set-up of the integer-generator tests: a variable table of near and far
// bytes, words, dwords and bit-holding bytes, the working registers, and
// runs of a member's lines in the simulator with operand values preset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/driver/globals.h"
#include "compiler/driver/reports.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/symbols.h"
#include "tests/sim/sim24.h"

namespace exprtest {

struct TName {
    std::string Name;
    int32_t Address;
};

// Every byte name of every fixture variable.
inline const std::vector<TName>& Fixture_Names()
{
    static const std::vector<TName> names = [] {
        std::vector<TName> list;
        for (int n = 0; n < 16; ++n) {
            list.push_back({"WREG" + std::to_string(n), 2 * n});
            list.push_back({"WREG" + std::to_string(n) + "H", 2 * n + 1});
        }
        list.push_back({"SR", 0x42});
        list.push_back({"STATUS", 0x42});
        list.push_back({"SRH", 0x43});
        const auto add = [&](const std::string& name, int32_t address, int bytes) {
            list.push_back({name, address});
            std::string part = name;
            for (int k = 1; k < bytes; ++k) list.push_back({part += "H", address + k});
        };
        // Near: bytes at odd and even addresses, words, dwords, bit holders.
        add("NB1", 0x901, 1);
        add("NB2", 0x902, 1);
        add("NB3", 0x903, 1);
        add("NW1", 0x904, 2);
        add("NW2", 0x906, 2);
        add("NW3", 0x908, 2);
        add("ND1", 0x90C, 4);
        add("ND2", 0x910, 4);
        add("ND3", 0x914, 4);
        add("NT1", 0x918, 1);
        add("NT2", 0x91A, 2);
        add("NT3", 0x91D, 1);
        // Far: the same shapes above 0x2000.
        add("FB1", 0x2201, 1);
        add("FB2", 0x2202, 1);
        add("FB3", 0x2203, 1);
        add("FW1", 0x2204, 2);
        add("FW2", 0x2206, 2);
        add("FW3", 0x2208, 2);
        add("FD1", 0x220C, 4);
        add("FD2", 0x2210, 4);
        add("FD3", 0x2214, 4);
        add("FT1", 0x2218, 1);
        add("FT2", 0x221A, 2);
        add("FT3", 0x221D, 1);
        return list;
    }();
    return names;
}

inline int32_t Fixture_Address(const std::string& name)
{
    for (const TName& n : Fixture_Names())
        if (n.Name == name) return n.Address;
    return -1;
}

inline std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

inline sim24::Options Sim_Options()
{
    sim24::Options options;
    for (const TName& n : Fixture_Names())
        if (n.Name != "STATUS") options.symbols.emplace_back(Lower(n.Name), n.Address);
    options.symbols.emplace_back("status", 0x42);
    return options;
}

class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Create_Global_Lists();
        VariableTable.clear();
        for (const TName& n : Fixture_Names()) {
            SymbolTable entry;
            entry.Name = n.Name;
            entry.AsmName = n.Name;
            entry.Address = n.Address;
            VariableTable.push_back(entry);
        }
        Reset_Var_Index();
        DeclareSettings = TDeclareSettings{};
        DeviceInfo = TDeviceInfo{};
        DeviceInfo.XRAMSTART = 0x800;
        DeviceInfo.TYPE = 'F';
        LibraryRequests = TLibraryRequests{};
        PassNumber = 4;
        ErrorCount = 0;
        LineHasError = false;
    }
    void TearDown() override
    {
        VariableTable.clear();
        Reset_Var_Index();
        DeviceInfo = TDeviceInfo{};
    }
};

inline std::vector<std::string> Lines_Of(const std::function<void()>& call)
{
    AsmLines.clear();
    call();
    std::vector<std::string> lines = AsmLines;
    AsmLines.clear();
    return lines;
}

inline std::vector<std::string> Asm(std::initializer_list<const char*> lines)
{
    std::vector<std::string> out;
    for (const char* line : lines) out.push_back(std::string("    ") + line);
    return out;
}

inline std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The lines as a program: they run from reset to the END loop.
inline std::string Program_Of(const std::vector<std::string>& lines)
{
    return "    .text\n__reset:\n" + Join(lines) + "done:\n1:  bra 1b\n";
}

// Little-endian value of `bytes` bytes at a data address.
inline uint32_t Read_Value(const sim24::Machine& m, int32_t address, int bytes)
{
    uint32_t value = 0;
    for (int k = bytes - 1; k >= 0; --k) value = (value << 8) | m.read8(static_cast<uint16_t>(address + k));
    return value;
}

inline void Write_Value(sim24::Machine& m, int32_t address, int bytes, uint32_t value)
{
    for (int k = 0; k < bytes; ++k) m.write8(static_cast<uint16_t>(address + k), static_cast<uint8_t>(value >> (8 * k)));
}

}  // namespace exprtest
