// Directives in whole programs, run in the simulator on each core family:
// Declare equates and Symbol names in expressions, the blocks that the
// compiler decides and those the assembler decides, inline assembler and
// GOTO, and the oscillator setting that the delay routines are built for.
// The assembler files are also given to the target's real assembler when the
// shared tool chain is present.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"
#include "tests/expressions/basic_run.h"

namespace {

class DirectivePrograms : public exprtest::BasicRun, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        BasicRun::SetUp();
        Device = GetParam();
    }

    // Runs the program; it must compile without messages (but the hint
    // named) and reach its end.
    exprtest::TBasicResult Run(const std::vector<std::string>& lines, const std::string& hint = "")
    {
        exprtest::TBasicResult result = Run_Basic(lines, 5'000'000);
        for (const std::string& m : result.Messages)
            EXPECT_TRUE(!hint.empty() && m.find(hint) != std::string::npos) << result.Report();
        EXPECT_TRUE(result.Ran()) << result.Report();
        Assemble_With_Real_Tools(result);
        return result;
    }

    // The saved assembler file through the real assembler, when it is there.
    void Assemble_With_Real_Tools(const exprtest::TBasicResult& result)
    {
        const std::string tool = std::string(OSTRA_SOURCE_DIR) + "/../shared/toolchain/bin/coff-as";
        if (!File_Exists(tool)) {
            std::printf("[ skipped ] the real assembler is not present (%s)\n", tool.c_str());
            return;
        }
        const std::string folder = Make_Work_Folder("ostra_directive_as_");
        ASSERT_FALSE(folder.empty());
        std::ofstream(folder + "a.s") << result.Program;
        const std::string command = "cd " + folder + " && " + tool + " -p" + Device +
                                    " a.s --relax --no-warn -o a.o > out.txt 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream complaints(folder + "out.txt");
        const std::string text((std::istreambuf_iterator<char>(complaints)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << text;
        Remove_Work_Folder(folder);
    }
};

TEST_P(DirectivePrograms, DeclareEquatesAndSymbolsInExpressions)
{
    const exprtest::TBasicResult r = Run({
        "Declare XTAL 20",
        "Declare STACK_SIZE 60",
        "Declare SERIAL_BAUD = 19200",
        "Dim clock As Dword",
        "Dim stack As Word",
        "Dim baud As Word",
        "Dim total As Word",
        "Dim flags As Byte",
        "Symbol N = 10",
        "Symbol M = N * 2 + 1",
        "Symbol Alias = total",
        "Symbol Flag3 = flags.3",
        "clock = __XTAL",
        "stack = __STACK_SIZE",
        "baud = __SERIAL_BAUD",
        "Alias = M + N",
        "Flag3 = 1",
    });
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Dword("CLOCK"), 20000000u);
    EXPECT_EQ(r.Word("STACK"), 120u);
    EXPECT_EQ(r.Word("BAUD"), 19200u);
    EXPECT_EQ(r.Word("TOTAL"), 31u);
    EXPECT_EQ(r.Byte("FLAGS"), 8u);
    for (const char* equate : {"__xtal", "__stack_size", "__serial_baud"})
        EXPECT_NE(exprtest::TBasicResult::Lower(r.Program).find("\n.set " + std::string(equate)), std::string::npos)
            << equate;
}

// Mended: a crystal written in MHz with a fraction gives its whole number
// of Hz (7.3728 times a million, in binary just below 7372800, was
// truncated to 7372799); a fraction of a Hz is still dropped.
TEST_P(DirectivePrograms, CrystalEquateInWholeHz)
{
    for (const auto& [xtal, hz] : {std::pair{"7.3728", 7372800u}, {"11.0592", 11059200u}, {"7.3728005", 7372800u}}) {
        const exprtest::TBasicResult r = Run({std::string("Declare XTAL ") + xtal, "Dim clock As Dword", "clock = __XTAL"});
        ASSERT_TRUE(r.Ran()) << xtal;
        EXPECT_EQ(r.Dword("CLOCK"), hz) << xtal;
    }
}

TEST_P(DirectivePrograms, CompilerDecidedBlocks)
{
    const exprtest::TBasicResult r = Run({
        "Dim present As Byte",
        "Dim a As Word",
        "Dim b As Word",
        "Dim c As Word",
        "Dim d As Word",
        "#IfSym present",
        "a = 1",
        "#EndIfSym",
        "#IfSym absent",
        "a = 2",
        "#IfNSym other",
        "a = 3",
        "#EndIfSym",
        "b = 9",
        "#EndIfSym",
        "#IfNSym present",
        "c = 4",
        "#EndIfSym",
        "#IfNSym absent, other",
        "d = 5",
        "#EndIfSym",
    });
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Word("A"), 1u);
    EXPECT_EQ(r.Word("B"), 0u);
    EXPECT_EQ(r.Word("C"), 0u);
    EXPECT_EQ(r.Word("D"), 5u);
}

TEST_P(DirectivePrograms, AssemblerDecidedBlocks)
{
    const exprtest::TBasicResult r = Run({
        "Dim a As Word",
        "Dim b As Word",
        "#Define FAST, 1",
        "#If FAST == 1",
        "a = 5",
        "#Else",
        "a = 7",
        "#EndIf",
        "#IfDef SLOW",
        "b = 1",
        "#ElseIf FAST == 1",
        "b = 2",
        "#EndIf",
    });
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Word("A"), 5u);
    EXPECT_EQ(r.Word("B"), 2u);
}

TEST_P(DirectivePrograms, InlineAssemblerAndGoto)
{
    const exprtest::TBasicResult r = Run({
        "Dim small As Byte",
        "Dim sum As Word",
        "Dim big As Dword",
        "Dim skipped As Word",
        "Dim tally As Word",
        "Asm",
        "    mov #5, w1",
        "    clr w0",
        "1:",
        "    add w0, #3, w0",
        "    dec w1, w1",
        "    bra nz, 1b",
        "    mov w0, sum",
        "EndAsm",
        "@ mov #0x5678, w2",
        "@ mov w2, big",
        "@ mov #0x1234, w2",
        "@ mov w2, big+2",
        "@ mov #0xA5, w0",
        "There: @ mov.b wreg, small",
        "tally = 2 : @ inc tally",   // only the text after the "@" reaches the assembler
        "Goto (Twice+2)",            // past the first one-word increment
        "Twice: @ inc tally",
        "@ inc tally",
        "Goto Over",
        "skipped = 1",
        "Over:",
    });
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Word("SUM"), 15u);
    EXPECT_EQ(r.Dword("BIG"), 0x12345678u);
    EXPECT_EQ(r.Byte("SMALL"), 0xA5u);
    EXPECT_EQ(r.Word("SKIPPED"), 0u);
    EXPECT_EQ(r.Word("TALLY"), 4u);
}

// The program's own assembler text keeps the letters of its literals: a
// quoted text put into program memory is read back as written, and a
// character constant loads its own character, also beside a variable whose
// name is that letter.
TEST_P(DirectivePrograms, InlineAssemblerLiteralsKeepTheirCase)
{
    const exprtest::TBasicResult r = Run({
        "Dim T1 As Word", "Dim T2 As Word", "Dim T3 As Word", "Dim T4 As Word",
        "Dim C1 As Word", "Dim C2 As Word", "Dim C3 As Word", "Dim Q As Word",
        "Goto Past",
        "Asm",
        "TxtA:",
        "    .ascii \"ABC Def\"",
        "    .ascii \"X\\\"Yz\"",
        "EndAsm",
        "@ TxtB: .ascii \"GH\" ; Ends Here",
        "Past:",
        "Asm",
        "    mov #tblpage(TxtA), w0",
        "    mov w0, TBLPAG",
        "    mov #tbloffset(TxtA), w1",
        "    tblrdl [w1++], w0",
        "    mov w0, T1",
        "    tblrdl [w1++], w0",
        "    mov w0, T2",
        "    tblrdl [w1++], w0",
        "    mov w0, T3",
        "    mov #'Q', w0",
        "    mov w0, C1",
        "EndAsm",
        "@ mov #tbloffset(TxtB), w1",
        "@ tblrdl [w1], w0",
        "@ mov w0, T4",
        "@ mov #'q', w0",
        "@ mov w0, C2",
        "@ mov #'A, w0",
        "@ mov w0, C3",
    });
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Word("T1"), 'A' | 'B' << 8);
    EXPECT_EQ(r.Word("T2"), 'C' | ' ' << 8);
    EXPECT_EQ(r.Word("T3"), 'D' | 'e' << 8);
    EXPECT_EQ(r.Word("T4"), 'G' | 'H' << 8);
    EXPECT_EQ(r.Word("C1"), 'Q');
    EXPECT_EQ(r.Word("C2"), 'q');
    EXPECT_EQ(r.Word("C3"), 'A');
    EXPECT_NE(r.Program.find(".ascii \"X\\\"Yz\""), std::string::npos);
}

// A Symbol name of a label (or a Dim alias of one) stands for the label in
// every jump: each jump appends its own digit to R on the way, so R shows
// the path taken.
TEST_P(DirectivePrograms, SymbolNamesOfLabelsAreJumpTargets)
{
    const exprtest::TBasicResult r = Run({
        "Dim R As Dword",
        "Dim I As Byte",
        "R = 0",
        "Goto Start",
        "Sub1:",
        "R = R * 10 + 1",
        "Return",
        "Far:",
        "R = R * 10 + 2",
        "Goto Back1",
        "Br0:",
        "R = R * 10 + 3",
        "Goto Back2",
        "Br1:",
        "R = R * 10 + 4",
        "Goto Back2",
        "L:",
        "R = R * 10 + 5",
        "Return",
        "Start:",
        "Symbol S1 = Sub1",
        "Symbol Away = Far",
        "Symbol B0 = Br0",
        "Symbol B1 = Br1",
        "Symbol Q = L",
        "Symbol Twice = Away",   // a name of a name of a label
        "Dim ViaDim As Sub1",
        "Gosub S1",
        "Gosub ViaDim",
        "Call Q",
        "Goto Twice",
        "Back1:",
        "I = 1",
        "Branch I, [B0, B1]",
        "Back2:",
        "If R > 100000 Then Fin",
        "I = 0",
        "BranchL I, [B0, B1]",
        "Finish:",
        "Symbol Fin = Finish",
    }, "BranchL may be more suitable");
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Dword("R"), 115243u);
}

// The names jump from On ... Goto and On ... Gosub lists and after Then.
TEST_P(DirectivePrograms, SymbolNamesOfLabelsInListsAndProcedures)
{
    const exprtest::TBasicResult r = Run({
        "Dim R As Dword",
        "Dim I As Byte",
        "R = 0",
        "Goto Start",
        "T0:",
        "R = R * 10 + 1",
        "Return",
        "T1:",
        "R = R * 10 + 2",
        "Return",
        "G1:",
        "R = R * 10 + 3",
        "Goto Next1",
        "Start:",
        "Symbol N0 = T0",
        "Symbol N1 = T1",
        "Symbol NG = G1",
        "For I = 0 To 1",
        "On I Gosub N0, N1",
        "Next",
        "I = 1",
        "On I Goto N0, NG",
        "Next1:",
        "If I = 1 Then NJ",   // a Symbol name after Then, before its Symbol line
        "R = 0",
        "N1Jump:",
        "Symbol NJ = N1Jump",
        "R = R * 10 + 4",
    }, "On GotoL may be more suitable");
    ASSERT_TRUE(r.Ran());
    EXPECT_EQ(r.Dword("R"), 1234u);
}

// A CONFIG statement takes the place of the device's default configuration.
TEST_P(DirectivePrograms, ConfigWordReplacesTheDefault)
{
    const std::string word = Device == "24FJ64GA002" ? "CONFIG1" : "FOSCSEL";
    const exprtest::TBasicResult r = Run({"Config " + word + " = 0x3F7F, 0xFFFF", "Dim a As Word", "a = 1"});
    ASSERT_TRUE(r.Ran());
    const std::string lower = exprtest::TBasicResult::Lower(word);
    EXPECT_NE(exprtest::TBasicResult::Lower(r.Program).find(".section __" + lower + ".sec, code\n.global __" + lower + "\n__" + lower +
                             ": .pword 0x3f7f&0xffff"),
              std::string::npos)
        << r.Program.substr(r.Program.size() > 300 ? r.Program.size() - 300 : 0);
    EXPECT_EQ(r.Program.find("0xff78"), std::string::npos);   // no default word
}

// The delay routine is built for the declared oscillator: two milliseconds
// take four times as many instructions at 16 MHz as at 4 MHz.
TEST_P(DirectivePrograms, OscillatorSettingTimesTheDelay)
{
    const auto steps = [&](const char* xtal) {
        const exprtest::TBasicResult r =
            Run({std::string("Declare XTAL ") + xtal, "#Enable DELAYMS", "@ mov #2, w1", "@ call __delay__ms_"});
        return r.Machine ? r.Machine->result().steps : 0;
    };
    const uint64_t slow = steps("4");
    const uint64_t fast = steps("16");
    // 2 ms at 2 and at 8 million instructions per second.
    const double difference = static_cast<double>(fast) - static_cast<double>(slow);
    EXPECT_NEAR(difference, 2 * (8000 - 2000), 100) << slow << " " << fast;
}

INSTANTIATE_TEST_SUITE_P(Devices, DirectivePrograms, ::testing::Values("24FJ64GA002", "33FJ64MC802"));

} // namespace
