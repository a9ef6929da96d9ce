// Compile a BASIC program with the compile driver and run the assembler file
// it saves in the simulator: "compile this text, run it, give me variable X".
//
//   class MyTest : public exprtest::BasicRun {};
//   TEST_F(MyTest, Sums) {
//       const exprtest::TBasicResult r = Run_Basic({"Dim A As Word", "A = 2", "A = A + 3"});
//       ASSERT_TRUE(r.Ran()) << r.Report();
//       EXPECT_EQ(r.Word("A"), 5);
//   }
//
// The whole compile runs in this process (Compile_Program on the merged
// program, the device of the installation files, no tool chain); the saved
// ".asm" file, runtime library and start-up code included, runs from reset
// to the program's END loop (one is added at the end of the program).
// Variables are read by their assembler symbols. A program whose compile
// reports errors is not run: Messages holds the reports.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/driver_passes/pass_harness.h"
#include "tests/sim/sim24.h"

namespace exprtest {

struct TBasicResult {
    std::vector<std::string> Messages;   // the message part of each report
    std::vector<std::string> ReportLines;   // each report's whole line, with its line and file
    TLineList Asm;                       // the assembler lines of pass 4
    TLineList AsmLower;                  // the same in lower case (the saved file has its spellings restored)
    std::string Program;                 // the assembler file that the simulator ran
    std::shared_ptr<sim24::Machine> Machine;
    std::string Failure;                 // an assembler complaint, or the stop that was no END loop

    bool Ran() const { return Machine != nullptr && Failure.empty(); }
    // True when a message holds the text.
    bool Has_Message(const std::string& text) const
    {
        for (const std::string& m : Messages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    std::string Report() const
    {
        std::string text = Failure + "\n";
        for (const std::string& m : Messages) text += "message: " + m + "\n";
        return text + Program;
    }
    uint8_t Byte(const std::string& name) const { return Machine->byte(Symbol(name)); }
    uint16_t Word(const std::string& name) const { return Machine->word(Symbol(name)); }
    uint32_t Dword(const std::string& name) const { return Machine->dword(Symbol(name)); }
    // The assembler symbol of a variable as the program names it (one-letter
    // names have their own spelling).
    std::string Symbol(const std::string& name) const;
    // A Bit variable (its byte and bit number from the variable table).
    bool Bit(const std::string& name) const;
    // The text of a RAM string up to its terminating 0 (at most 40 bytes).
    std::string Text(const std::string& name) const;
    // Element i of an array of `size`-byte elements (up to 4).
    uint32_t Element(const std::string& array, int i, int size) const;

    static std::string Lower(std::string text)
    {
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return text;
    }
    // Filled by Run_Basic: each variable's name, its assembler name and, for
    // a bit, its bit number.
    struct TVariable {
        std::string Name;
        std::string AsmText;
        int Bit = -1;
    };
    std::vector<TVariable> Variables;
};

class BasicRun : public PassTest {
protected:
    // The device of the installation files that the programs are compiled for.
    std::string Device = "24FJ64GA002";
    // PWRSAV #0 woken at once, as by the watchdog (else a sleep stops the run).
    bool WatchdogWakes = false;
    // Called after the program is loaded and before it runs (each run):
    // attach devices, set input levels, attach UARTs.
    std::function<void(sim24::Machine&)> Prepare;
    // The includes folder of the compile (empty: the installation tree's)
    // and the simulator's options (the family is set from the device).
    std::string CompileIncludes;
    sim24::Options MachineOptions;
    // The lines of a program (without its Device line, which is added).
    TBasicResult Run_Basic(const std::vector<std::string>& lines, uint64_t maxSteps = 1'000'000);
    void TearDown() override;
    // The whole compile of a program (its Device line added) without a run:
    // the reports, and the assembler file when one was saved (Failure says
    // when none was).
    TBasicResult Compile_Saved(const std::vector<std::string>& lines);
    // The pass-4 lines of a program, statement markers left out.
    TLineList Compile_Basic(const std::vector<std::string>& lines);
    // The same lines without their indent, in lower case.
    TLineList Lower_Lines(const std::vector<std::string>& lines);
    // Runs `prefix` (which declares LogBuf and LogN and has a routine that
    // logs bytes there) followed by the lines; `logged` gets the bytes.
    TBasicResult Run_Logged(const std::vector<std::string>& prefix, const std::vector<std::string>& lines,
                            std::string& logged);

private:
    // One compile and run; Run_Basic also runs the program at optimiser
    // levels 0 and 1 first and requires the same variable values at END.
    TBasicResult Run_Basic_Once(const std::vector<std::string>& lines, uint64_t maxSteps);
    std::string Folder;   // the compile's own temporary folder
};

// A fixture whose TEST_P programs run once for a device of each core family
// that reads program memory its own way: the F family (PSVPAG and CORCON)
// and the E family (DSRPAG, which pages RAM above 32 KB as well). The suite
// is instantiated with FamilyDevices and Family_Device_Name.
template <class Fixture>
class OnEachFamily : public Fixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        this->Device = this->GetParam();
    }
};

inline std::vector<std::string> FamilyDevices() { return {"24FJ64GA002", "33EP512MU810"}; }
inline std::string Family_Device_Name(const ::testing::TestParamInfo<std::string>& info) { return "P" + info.param; }

// True when the expected lines stand in `lines` in this order (other lines
// may stand between them).
inline bool Lines_In_Order(const TLineList& lines, const std::vector<std::string>& expected)
{
    auto at = lines.begin();
    for (const std::string& e : expected) {
        while (at != lines.end() && *at != e) ++at;
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

// The number in "Error at Line [n]" of a report line.
inline std::string Report_Line_Number(const std::string& report)
{
    const size_t open = report.find('[');
    return report.substr(open + 1, report.find(']') - open - 1);
}

inline std::string Lines_Text(const TLineList& lines)
{
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// A code table of `words` Word items that pads program memory (each word
// moves what follows it by two addresses): "Dim <name> As Code = As Word"
// with 100 items to a line, every item 0 but the last, which is 1.
inline std::vector<std::string> Code_Pad_Lines(const std::string& name, int words)
{
    std::vector<std::string> lines;
    std::string line = "Dim " + name + " As Code = As Word ";
    for (int k = 0; k < words; ++k) {
        line += k + 1 == words ? "1" : "0,";
        if (k % 100 == 99 && k + 1 < words) {
            lines.push_back(line);
            line.clear();
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace exprtest
