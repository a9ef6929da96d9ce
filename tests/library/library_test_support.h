// Shared set-up of the runtime library tests: a clean compile state with one
// of the shipped devices read, the library text in HeaderLines, and the
// simulator with a cycle count of the routines it runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_table.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/library_writer.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/math_error_handler.h"
#include "compiler/symbols/variables.h"
#include "tests/sim/sim24.h"

namespace libtest {

inline const std::string ShippedDeviceDir = std::string(OSTRA_SOURCE_DIR) + "/includes/qdi/";

inline void Reset_Library_State()
{
    Create_Global_Lists();
    Reset_Var_Index();
    Reset_Label_Index();
    Clear_Library_Records();
    DeclareSettings = TDeclareSettings{};
    DeclareGiven = TDeclareGiven{};
    DeviceInfo = TDeviceInfo{};
    UartBaud = {};
    MathErrorHandlerDefined = false;
    MacroTable = {};
    MacroUsed = {};
    MacroDefined = 0;
    StringLiteralsUsed = false;
    PsvBitPresent = 0;
    ErrorCount = 0;
    PassNumber = 4;
    ProgramFileName = "/home/user/prog.bas";
    DeviceFileDir = ShippedDeviceDir;
    DeviceName = "24FJ64GA002";
}

// Reads a shipped device as the compile does before pass 1.
inline bool Load_Device(const std::string& name)
{
    DeviceFileDir = ShippedDeviceDir;
    DeviceName = name;
    PassNumber = 1;
    const bool ok = Read_Device_Info() && Declare_Register_Vars() && Read_Device_Registers() && Read_Device_Vectors();
    PassNumber = 4;
    return ok;
}

inline sim24::Family Family_Of_Device()
{
    return DeviceInfo.TYPE == 'E' ? sim24::Family::E : DeviceInfo.TYPE == 'H' ? sim24::Family::H : sim24::Family::F;
}

inline std::string Joined(const TLineList& lines, size_t from = 0, size_t to = SIZE_MAX)
{
    std::string text;
    for (size_t i = from; i < lines.size() && i < to; ++i)
        text += lines[i] + "\n";
    return text;
}

inline bool Is_Routine_Label(const std::string& line)
{
    return !line.empty() && line.back() == ':' && !std::isdigit(static_cast<unsigned char>(line[0])) &&
           line.find(' ') == std::string::npos;
}

// The non-numeric labels of HeaderLines from `from` on, in order.
inline std::vector<std::string> Labels_From(size_t from)
{
    std::vector<std::string> labels;
    for (size_t i = from; i < HeaderLines.size(); ++i)
        if (Is_Routine_Label(HeaderLines[i]))
            labels.push_back(HeaderLines[i].substr(0, HeaderLines[i].size() - 1));
    return labels;
}

// The lines after the label `name` up to the next ".global" line or
// non-numeric label (exclusive); empty when the label is missing.
inline TLineList Routine_Body(const std::string& name)
{
    TLineList body;
    auto it = std::find(HeaderLines.begin(), HeaderLines.end(), name + ":");
    if (it == HeaderLines.end())
        return body;
    for (++it; it != HeaderLines.end(); ++it) {
        if (Is_Routine_Label(*it) || it->rfind(".global", 0) == 0)
            break;
        body.push_back(*it);
    }
    return body;
}

inline bool Has_Line(const std::string& line)
{
    return std::find(HeaderLines.begin(), HeaderLines.end(), line) != HeaderLines.end();
}

// Runs one family writer alone, from an empty HeaderLines, and gives its
// routine labels in order.
template <typename TWriter> std::vector<std::string> Written_Labels(TWriter writer)
{
    HeaderLines.clear();
    writer();
    return Labels_From(0);
}

// ---- Running the library in the simulator ------------------------------------

// The library text with the program's code behind it (the start-up code runs
// on into it), assembled for the family of the device. The routines run with
// every pin digital, as after a program's own lines that make its pins so.
inline sim24::Machine Assemble_Library(const std::string& programText)
{
    sim24::Options options;
    options.family = Family_Of_Device();
    options.digital_pins = true;
    sim24::Machine machine(options);
    machine.load_text(Joined(HeaderLines) + programText, "library.s");
    return machine;
}

// Code memory before the library that puts it above 0xFFFF, as a program's
// code tables can on a device whose code memory goes beyond 64K.
inline void Pad_Before_Library()
{
    const auto at = std::find(HeaderLines.begin(), HeaderLines.end(), "galvex_code_start_:");
    ASSERT_NE(at, HeaderLines.end());
    HeaderLines.insert(at + 1, {"    .space 0x10000", "    .space 0x10000"});
}

// Instruction cycles of the 24F and 24H cores, counted while a routine runs
// one instruction at a time: taken branches, calls and gotos 2, returns 3, a
// skip 2 or 3, double-word moves and table reads 2, a REPEAT 1 and each run
// of its instruction 1.
struct TCycleCount {
    sim24::Stop Reason = sim24::Stop::None;
    uint64_t Cycles = 0;
};

inline std::string First_Word(const std::string& source)
{
    std::string word;
    for (char c : source) {
        if (c == ' ' || c == '\t')
            break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return word;
}

inline uint64_t Instruction_Cycles(const std::string& mnemonic, uint32_t pc, uint32_t nextPc, uint64_t steps)
{
    const bool twoWords = mnemonic == "call" || mnemonic == "goto";
    const uint32_t straight = pc + (twoWords ? 4u : 2u);
    if (mnemonic == "repeat")
        return steps;
    if (mnemonic == "return" || mnemonic == "retlw" || mnemonic == "retlw.w" || mnemonic == "retfie")
        return 3;
    if (mnemonic == "call" || mnemonic == "rcall" || mnemonic == "goto")
        return 2;
    if (mnemonic == "bra")
        return nextPc == straight ? 1 : 2;
    if (mnemonic.rfind("btss", 0) == 0 || mnemonic.rfind("btsc", 0) == 0 || mnemonic.rfind("cps", 0) == 0)
        return nextPc == straight ? 1 : nextPc == straight + 2 ? 2 : 3;
    if (mnemonic == "push.d" || mnemonic == "pop.d" || mnemonic == "mov.d" || mnemonic.rfind("tblrd", 0) == 0)
        return 2;
    return 1;
}

// Calls the routine with the registers as the test set them and counts its
// cycles up to its return (the caller's call instruction not included). A run
// of one step reports the instruction it executed; the machine's PC is then
// the next one.
inline TCycleCount Count_Call_Cycles(sim24::Machine& machine, const std::string& label, uint64_t maxSteps = 10000000)
{
    TCycleCount count;
    const sim24::RunResult* result = &machine.call(label, 0);
    uint64_t steps = 0;
    while (result->reason == sim24::Stop::StepLimit && steps < maxSteps) {
        result = &machine.run(1);
        if (result->steps == 0)
            break;
        steps += result->steps;
        count.Cycles += Instruction_Cycles(First_Word(result->source), result->pc, machine.pc(), result->steps);
    }
    count.Reason = result->reason;
    return count;
}

// The RAM of __osm and out__ptr and a reserved output (__OSM 15) that stores
// each character at out__ptr and changes W1 to W5.
inline const std::string ReservedOutputText =
    "    .bss\n__osm: .space 2\nout__ptr: .space 2\n    .text\n__reserved__out1:\n"
    "    mov.w out__ptr,w1\n    mov.b w0,[w1++]\n    mov.w w1,out__ptr\n"
    "    mov.w #0xbad2,w2\n    mov.w #0xbad3,w3\n    mov.w #0xbad4,w4\n"
    "    mov.w #0xbad5,w5\n    return\n";

// The RAM of the system variables that the Serin and Serout routines read.
inline const std::string SerialSystemVarsText =
    "    .bss\nprta1: .space 2\npinm1: .space 2\nprta2: .space 2\npinm2: .space 2\n"
    "tq0: .space 1\ntq0h: .space 1\ntq1: .space 2\ntq2: .space 2\ntq4: .space 1\ntq4h: .space 1\n";

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Library_State(); }
    void TearDown() override { Reset_Library_State(); }
};

} // namespace libtest
