// Set-up of the typed-move and unary-generator tests: the instruction-writer
// fixture's names (working registers, SR, port B, near and far variables)
// with signed variables, a few system names and two code labels beside them,
// general RAM from 0x800, and runs of the written lines in the simulator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compiler/library/library_requests.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/records.h"
#include "compiler/symbols/symbols.h"
#include "tests/emit/emit_fixture.h"

namespace movestest {

using emittest::Asm;
using emittest::Lines_Of;
using emittest::TLineCase;

struct TExtraName {
    std::string Name;
    int32_t Address;
    bool Signed;
};

inline const std::vector<TExtraName>& Extra_Names()
{
    static const std::vector<TExtraName> names = {
        {"B", 0x870, false},      {"TQ0", 0x872, false},   {"TQ0H", 0x873, false},
        {"SB", 0x880, true},                                                          // SByte
        {"SW", 0x882, true},      {"SWH", 0x883, true},                               // SWord
        {"SD", 0x884, true},      {"SDH", 0x885, true},    {"SDHH", 0x886, true}, {"SDHHH", 0x887, true},
        {"FSB", 0x2121, true},                                                        // far SByte
        {"FSW", 0x2122, true},    {"FSWH", 0x2123, true},                             // far SWord
        {"STATUS", 0x42, false},  {"PSVPAG", 0x34, false}, {"DSRPAG", 0x32, false},
    };
    return names;
}

inline sim24::Options Sim_Options()
{
    sim24::Options options = emittest::Sim_Options();
    for (const TExtraName& f : Extra_Names()) {
        std::string name = f.Name;
        for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        options.symbols.emplace_back(name, f.Address);
    }
    return options;
}

class MovesTest : public emittest::EmitTest {
protected:
    void SetUp() override
    {
        EmitTest::SetUp();
        for (const TExtraName& f : Extra_Names()) {
            SymbolTable entry;
            entry.Name = f.Name;
            entry.AsmName = f.Name;
            entry.Address = f.Address;
            entry.IsSigned = f.Signed ? 1 : 0;
            VariableTable.push_back(entry);
        }
        Reset_Var_Index();
        DeviceInfo.XRAMSTART = 0x800;
        DeviceInfo.TYPE = 'F';
        LibraryRequests = TLibraryRequests{};
        LabelList.clear();
        Add_Label_Record("TAB", "TAB", 0, 0, 0, 0);      // read with table reads
        Add_Label_Record("PTAB", "PTAB", 1, 0, 0, 0);    // read through the PSV window
        Reset_Label_Index();
    }
    void TearDown() override
    {
        LabelList.clear();
        Reset_Label_Index();
        DeviceInfo = TDeviceInfo{};
        EmitTest::TearDown();
    }
};

// Instruction lines followed by the local label "1:" in column 1.
inline std::vector<std::string> With_Label(std::vector<std::string> lines)
{
    lines.push_back("1:");
    return lines;
}

// The runtime routines that the conversions call, as plain returns (the
// routines themselves are the library's).
inline std::string Routine_Stubs()
{
    std::string text;
    for (const char* name : {"__u08_float32_", "__s08_float32_", "__u16_float32_", "__s16_float32_", "___floatuisf",
                             "___floatsisf", "__u08_double_", "__s08_double_", "__u16_double_", "__s16_double_",
                             "__u32_double_", "___floatsidf", "___fixsfsi", "___fixunssfsi", "___fixdfsi",
                             "___fixunsdfsi", "___extendsfdf2", "___truncdfsf2"}) {
        text += std::string(name) + ":\n    return\n";
    }
    return text;
}

// The code around the lines: the code labels the lines may name, and the
// runtime routines the conversions call, as plain returns.
inline std::string Program_Text(const std::vector<std::string>& lines)
{
    return "    .text\n__reset:\n" + emittest::Join(lines) +
           "done:\n1:  bra 1b\n"
           "tab:  .pword 0\nptab: .pword 0\n" + Routine_Stubs();
}

// The assembler's complaint about the lines, or "".
inline std::string Assembler_Complaint(const std::vector<std::string>& lines)
{
    return simtest::asm_error(Program_Text(lines), Sim_Options());
}

// Runs the lines after `preset`; the run must reach the END loop.
inline sim24::Machine Run_Lines(const std::vector<std::string>& lines,
                                const std::function<void(sim24::Machine&)>& preset = {})
{
    return codetest::Run_Program(Sim_Options(), Program_Text(lines), lines, preset);
}

// Every case's lines assemble.
inline void Expect_Cases_Assemble(const std::vector<TLineCase>& cases)
{
    for (const TLineCase& c : cases) EXPECT_EQ(Assembler_Complaint(Lines_Of(c.Call)), "") << c.Name;
}

inline void Expect_Cases(const std::vector<TLineCase>& cases)
{
    emittest::Expect_Lines(cases);
    Expect_Cases_Assemble(cases);
    emittest::Expect_Silent_Before_Pass_4(cases);
}

}  // namespace movestest

namespace movestest {

// Where a test puts a value and reads it back: a working register group, a
// memory address, or memory reached through a pointer register.
struct TPlace {
    std::string Text;
    int Register = -1;      // first working register, -1 for memory
    uint16_t Address = 0;   // memory (also the target of a pointer)
    int Pointer = -1;       // the pointer register of an indirect form
};

inline void Put_Value(sim24::Machine& m, const TPlace& p, uint64_t value, int bytes)
{
    if (p.Pointer >= 0) m.set_w(p.Pointer, p.Address);
    for (int i = 0; i < bytes; ++i) {
        const uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
        if (p.Register >= 0) {
            const int reg = p.Register + i / 2;
            const int shift = 8 * (i % 2);
            m.set_w(reg, static_cast<uint16_t>((m.w(reg) & ~(0xFF << shift)) | byte << shift));
        } else {
            m.write8(static_cast<uint16_t>(p.Address + i), byte);
        }
    }
}

inline uint64_t Get_Value(const sim24::Machine& m, const TPlace& p, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint64_t byte = p.Register >= 0 ? (m.w(p.Register + i / 2) >> (8 * (i % 2))) & 0xFFu
                                              : m.read8(static_cast<uint16_t>(p.Address + i));
        value |= byte << (8 * i);
    }
    return value;
}

// A bit operand and where its byte is.
struct TBitPlace {
    TPlace Holder;
    uint8_t Bit;
};

inline void Put_Bit(sim24::Machine& m, const TBitPlace& p, bool value, uint8_t others)
{
    const int bytes = p.Bit / 8 + 1;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{others} << (8 * i);
    v = value ? v | (uint64_t{1} << p.Bit) : v & ~(uint64_t{1} << p.Bit);
    Put_Value(m, p.Holder, v, bytes);
}

inline bool Get_Bit(const sim24::Machine& m, const TBitPlace& p)
{
    return (Get_Value(m, p.Holder, p.Bit / 8 + 1) >> p.Bit) & 1u;
}

inline uint64_t Mask_Of(int bytes) { return bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1; }

// Sign- or zero-extension of a value of `bytes` bytes.
inline uint64_t Extend(uint64_t value, int bytes, bool sign)
{
    value &= Mask_Of(bytes);
    if (sign && bytes < 8 && (value >> (8 * bytes - 1)) & 1u) value |= ~Mask_Of(bytes);
    return value;
}

}  // namespace movestest
