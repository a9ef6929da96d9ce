// Set-up of the integer-generator tests: a variable table of near and far
// bytes, words, dwords and bit-holding bytes, the working registers, and
// runs of a member's lines in the simulator with operand values preset.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/symbols.h"
#include "tests/support/code_fixture.h"

namespace exprtest {

using codetest::Asm;
using codetest::Join;
using codetest::Lines_Of;
using codetest::Lower;
using codetest::Program_Of;
using TName = codetest::TFixtureName;

// Every byte name of every fixture variable.
inline const std::vector<TName>& Fixture_Names()
{
    static const std::vector<TName> names = [] {
        std::vector<TName> list = codetest::Working_Register_Names();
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

inline sim24::Options Sim_Options() { return codetest::Sim_Options_Of(Fixture_Names()); }

// Every test starts in pass 4 with the fixture's variables, a device with
// general RAM from 0x800 and no library requests.
class GeneratorTest : public codetest::CodeTest {
protected:
    GeneratorTest() : CodeTest(Fixture_Names()) {}
    void SetUp() override
    {
        CodeTest::SetUp();
        DeviceInfo = TDeviceInfo{};
        DeviceInfo.XRAMSTART = 0x800;
        DeviceInfo.TYPE = 'F';
        LibraryRequests = TLibraryRequests{};
    }
    void TearDown() override
    {
        CodeTest::TearDown();
        DeviceInfo = TDeviceInfo{};
    }
};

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
