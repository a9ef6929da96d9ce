// Branches over more code than a relative branch reaches (32767 words
// forwards, 32768 backwards): every block, loop, case, bit test and jump
// table whose body is that long still goes where it should, and the real
// assembler and linker take the program.
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"
#include "tests/sim/sim24_real.h"

using namespace exprtest;

namespace {

// A linker script with room for the long programs (the device's own holds
// less than the program memory of the device).
const char* const Large_Memory_Script = R"(OUTPUT_ARCH("33EP512MU810")
MEMORY
{
  data (a!xr) : ORIGIN = 0x1000, LENGTH = 0xD000
  program (xr) : ORIGIN = 0x200, LENGTH = 0x50000
}
SECTIONS
{
  .text : { *(.text); } >program
}
)";

class FarBranches : public BasicRun {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = "33EP512MU810";
    }

    // A data table of about 35,000 words, which the program jumps over.
    static std::vector<std::string> Long_Table()
    {
        std::string values;
        for (int i = 0; i < 440; ++i)
            values += (i == 0 ? "" : ",") + std::to_string(i % 10);
        std::vector<std::string> lines;
        for (int row = 0; row < 40; ++row)
            lines.push_back((row == 0 ? "Tab: LData As Dword " : "LData As Dword ") + values);
        return lines;
    }

    static std::vector<std::string> With_Level(uint32_t level, std::vector<std::string> lines)
    {
        lines.insert(lines.begin(), "Declare OPTIMISER_LEVEL = " + std::to_string(level));
        return lines;
    }
};

// Each block encloses the long table, so that each of its branches, taken
// and not taken, forwards and backwards, spans it: the If with its Else, the
// bit test, the Case, the For, While and Repeat loops, and a jump-table
// entry to the label after it.
TEST_F(FarBranches, EveryBlockAroundALongBodyRunsAndLinks)
{
    std::vector<std::string> program = {
        "Dim K As Byte", "Dim A As Word", "Dim B As Byte", "Dim C As Word", "Dim I As Byte", "Dim N As Word",
        "Dim M As Word", "Dim Ran1 As Word", "Dim Ran2 As Word", "Dim Ran3 As Word", "Dim Ran4 As Word",
        "Dim Ran5 As Word", "Dim Ran6 As Word", "Dim Ran7 As Word",
        "For K = 0 To 7",
        "  A = K & 1",
        "  B = K",
        "  C = K",
        "  Branch K, [Near0, Far1, Near0, Near0, Near0, Near0, Near0, Near0]",
        "Near0:",
        "  Inc Ran1",
        "  If A = 1 Then",
        "    Inc Ran2",
        "    If B.1 = 1 Then",
        "      Inc Ran3",
        "      Select C",
        "      Case 7",
        "        Inc Ran4",
        "        For I = 1 To 2",
        "          N = 0",
        "          While N < 2",
        "            Inc N",
        "            M = 0",
        "            Repeat",
        "              Inc M",
        "              Inc Ran5",
        "              GoTo Over",
    };
    const std::vector<std::string> table = Long_Table();
    program.insert(program.end(), table.begin(), table.end());
    const std::vector<std::string> after = {
        "Over:",
        "            Until M >= 3",
        "          Wend",
        "        Next",
        "      EndSelect",
        "    EndIf",
        "  Else",
        "    Inc Ran7",
        "  EndIf",
        "Far1:",
        "  Inc Ran6",
        "Next K",
    };
    program.insert(program.end(), after.begin(), after.end());

    // Run at the default level (and at levels 0 and 1, with the same values).
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Failure << "\n" << Lines_Text(r.ReportLines);
    struct TCount {
        const char* Name;
        uint16_t Expected;
    };
    // K = 1 leaves through the table's far entry; A is 1 for K = 3, 5 and 7,
    // bit 1 of B is set for 3 and 7, the case is 7's; the loops run 2 x 2 x 3.
    for (const TCount& c : {TCount{"Ran1", 7}, TCount{"Ran2", 3}, TCount{"Ran3", 2}, TCount{"Ran4", 1},
                            TCount{"Ran5", 12}, TCount{"Ran6", 8}, TCount{"Ran7", 4}})
        EXPECT_EQ(r.Word(c.Name), c.Expected) << c.Name;

    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: the programs are not linked";
    std::vector<std::string> programs = {r.Program};
    for (const uint32_t level : {0u, 1u}) {
        const TBasicResult saved = Compile_Saved(With_Level(level, program));
        ASSERT_TRUE(saved.Failure.empty()) << saved.Failure << Lines_Text(saved.ReportLines);
        programs.push_back(saved.Program);
    }
    const std::vector<std::string> verdicts = sim24::real::link_verdicts_with_script(programs, Device, Large_Memory_Script);
    for (size_t i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], "") << "program " << i;
}

// The words of a macro's invocations: each line of 950 invocations brings
// the whole body, so the blocks around them are far.
TEST_F(FarBranches, MacroInvocationsCountTheirBodies)
{
    std::vector<std::string> program = {"Dim A As Word", "Dim B As Byte", "Dim M As Word", "Dim Ran1 As Word",
                                        "Bump Macro"};
    // Nops need no relocation: the object file holds at most 65535.
    program.insert(program.end(), 35, "  Nop");
    for (const char* line : {"  Inc M", "Endm", "For A = 0 To 3", "  B = A", "  If B.0 = 1 Then", "    If A = 3 Then"})
        program.push_back(line);
    program.insert(program.end(), 950, "      Bump");
    for (const char* line : {"    EndIf", "    Inc Ran1", "  EndIf", "Next"})
        program.push_back(line);
    const TBasicResult r = Run_Basic(program);
    ASSERT_TRUE(r.Ran()) << r.Failure << "\n" << Lines_Text(r.ReportLines);
    EXPECT_EQ(r.Word("M"), 950);
    EXPECT_EQ(r.Word("Ran1"), 2);

    if (!sim24::real::available())
        GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: the programs are not linked";
    std::vector<std::string> programs = {r.Program};
    const TBasicResult saved = Compile_Saved(With_Level(0, program));
    ASSERT_TRUE(saved.Failure.empty()) << saved.Failure << Lines_Text(saved.ReportLines);
    programs.push_back(saved.Program);
    const std::vector<std::string> verdicts = sim24::real::link_verdicts_with_script(programs, Device, Large_Memory_Script);
    for (size_t i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], "") << "program " << i;
}

}  // namespace
