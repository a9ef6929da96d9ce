// A program whose code holds more references to symbols than one section of
// the assembler's object file can count (65535 relocations) on the
// 33EP512MU810: the compiler splits its code into parts, which the linker
// places where they fit. The program runs in the simulator with its second
// part laid in front of the first, so that only its own gotos lead from one
// part to the other (the first part's end runs into nothing there): a loop
// around both parts, a GoSub, an If and a Repeat across them, Ifs on either
// side, a procedure of the first part called from the second. With the real
// tool chain it links and converts to hex, its code
// size counts both parts, and the COFF debug file names the lines of both.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/driver/code_sections.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/driver_e2e/compiler_install.h"
#include "tests/sim/sim24.h"
#include "tests/sim/sim24_real.h"

namespace {

struct TPartsProgram {
    std::string Text;
    uint16_t Sum = 0;   // the values at END, computed here
    uint16_t Hits = 0;
};

// What the program does, step by step, as the host runs it too.
enum class TPartsOp { Add, Fold, GoSubAdder, IfStart, EndIf, RepeatInit, RepeatStart, RepeatEnd, Twist };

// Statements of 20 additions each (60 references, 60 words), and among
// them: a GoSub into the last part, an If and a Repeat whose blocks hold
// some 350 statements about the place where the first part ends (their
// branches are relative ones by their length), Ifs on either side, and a
// call of a procedure of the first part near the end.
TPartsProgram Parts_Program(int statements)
{
    std::vector<std::pair<TPartsOp, size_t>> ops;   // an op and the op it may go to
    size_t ifStart = 0, repeatStart = 0;
    for (int i = 0; i < statements; ++i) {
        if (i == 300) ops.push_back({TPartsOp::GoSubAdder, 0});
        if (i == 790) { ifStart = ops.size(); ops.push_back({TPartsOp::IfStart, 0}); }
        if (i == 800) { ops.push_back({TPartsOp::RepeatInit, 0}); repeatStart = ops.size(); ops.push_back({TPartsOp::RepeatStart, 0}); }
        if (i == 1150) ops.push_back({TPartsOp::RepeatEnd, repeatStart});
        if (i == 1160) { ops[ifStart].second = ops.size(); ops.push_back({TPartsOp::EndIf, 0}); }
        if (i % 250 == 125) ops.push_back({TPartsOp::Fold, 0});
        if (i == statements - 10) ops.push_back({TPartsOp::Twist, 0});
        ops.push_back({TPartsOp::Add, static_cast<size_t>(i)});
    }

    TPartsProgram p;
    std::string& t = p.Text;
    t = "Device 33EP512MU810\r\n";
    for (int k = 0; k < 20; ++k)
        t += "Dim A" + std::to_string(k) + " As Word\r\n";
    t += "Dim Sum As Word\r\nDim Lp As Word\r\nDim Hits As Word\r\nDim Rp As Word\r\n";
    t += "Proc Twist(X As Word), Word\r\n    Result = X - 77\r\nEndProc\r\n";
    for (int k = 0; k < 20; ++k)
        t += "A" + std::to_string(k) + " = " + std::to_string(k + 1) + "\r\n";
    t += "For Lp = 1 To 2\r\n";
    for (const auto& [op, at] : ops) {
        switch (op) {
        case TPartsOp::Add:
            t += "Sum = Sum";
            for (size_t j = 0; j < 20; ++j)
                t += " + A" + std::to_string((at + j) % 20);
            t += "\r\n";
            break;
        case TPartsOp::Fold: t += "If Sum > 30000 Then\r\n    Sum = Sum - 30000\r\nElse\r\n    Sum = Sum + 7\r\nEndIf\r\n"; break;
        case TPartsOp::GoSubAdder: t += "GoSub Adder\r\n"; break;
        case TPartsOp::IfStart: t += "If Sum <> 12345 Then\r\n"; break;
        case TPartsOp::EndIf: t += "EndIf\r\n"; break;
        case TPartsOp::RepeatInit: t += "Rp = 0\r\n"; break;
        case TPartsOp::RepeatStart: t += "Repeat\r\n"; break;
        case TPartsOp::RepeatEnd: t += "Rp = Rp + 1\r\nUntil Rp >= 2\r\n"; break;
        case TPartsOp::Twist: t += "Sum = Twist(Sum)\r\n"; break;
        }
    }
    t += "Next\r\nHits = Hits + 1\r\nEnd\r\nAdder:\r\n    Sum = Sum + 1000\r\n    Hits = Hits + 10\r\n    Return\r\n";

    uint16_t sum = 0, hits = 1, rp = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < ops.size(); ++k) {
            const auto [op, to] = ops[k];
            switch (op) {
            case TPartsOp::Add: sum = static_cast<uint16_t>(sum + 210); break;
            case TPartsOp::Fold: sum = static_cast<uint16_t>(sum > 30000 ? sum - 30000 : sum + 7); break;
            case TPartsOp::GoSubAdder: sum = static_cast<uint16_t>(sum + 1000); hits = static_cast<uint16_t>(hits + 10); break;
            case TPartsOp::IfStart: if (sum == 12345) k = to; break;
            case TPartsOp::EndIf: case TPartsOp::RepeatStart: break;
            case TPartsOp::RepeatInit: rp = 0; break;
            case TPartsOp::RepeatEnd: if (++rp < 2) k = to; break;
            case TPartsOp::Twist: sum = static_cast<uint16_t>(sum - 77); break;
            }
        }
    }
    p.Sum = sum;
    p.Hits = hits;
    return p;
}

size_t Count_Of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CodeParts, AProgramBeyondOneCodeSectionRunsAcrossItsParts)
{
    TCompilerInstall install;
    const bool real = install.Install_Real_Tools({"33EP512MU810"});
    if (!real)
        Write_Text(install.Inst + "gld/p33EP512MU810.gld", "/* linker script of the test installation */\n");
    const TPartsProgram parts = Parts_Program(1300);
    const std::string program = install.Program("parts.bas", parts.Text);
    const TProgramRun run = install.Dranik({program});
    ASSERT_EQ(run.ExitCode, 0) << run.Stdout << Read_Text(install.Work + "parts.mxe");

    // Two parts: the second begins inside the If and Repeat blocks, so that
    // their relative branches, the GoSub and the loop cross from one to the
    // other.
    std::string text = Read_Text(install.Work + "parts.asm");
    const std::string section = ".section .text_2,code\r\n";
    ASSERT_EQ(Count_Of(text, section), 1u);
    EXPECT_EQ(Count_Of(text, ".text_3"), 0u);
    const size_t split = text.find(section);
    const std::string head = text.substr(0, split);
    EXPECT_NE(head.find("] repeat\r\n"), std::string::npos);
    EXPECT_EQ(head.find("] until rp >= 2\r\n"), std::string::npos);

    // The second part placed in front of the first: each is reached from
    // the other only by gotos.
    text.replace(split, section.size(), ".section .text_2,code,address(0x200)\r\n");
    sim24::Options options;
    options.family = sim24::real::family_of("33EP512MU810");
    sim24::Machine machine(options);
    ASSERT_NO_THROW(machine.load_text(text, "parts.asm"));
    machine.run(5'000'000);
    ASSERT_EQ(machine.result().reason, sim24::Stop::EndLoop) << machine.result().report();
    EXPECT_EQ(machine.word("sum"), parts.Sum);
    EXPECT_EQ(machine.word("hits"), parts.Hits);
    EXPECT_EQ(machine.word("lp"), 3);

    if (!real) {
        std::printf("../shared/toolchain/bin/coff-as is absent: compiled with the stand-ins, no .hex made\n");
        return;
    }
    EXPECT_NE(Read_Text(install.Work + "parts.hex").find(":00000001FF"), std::string::npos);
    // The code size is that of both parts: the section sizes of the COFF
    // file, in bytes.
    const TProcessResult sections =
        Run_Process({sim24::real::toolchain_dir() + "bin/coff-objdump", "-h", install.Work + "parts.cof"});
    uint64_t units = 0;
    for (const std::string& line : Output_Lines(sections)) {
        char name[64] = {};
        unsigned long size = 0;
        if (std::sscanf(line.c_str(), " %*d %63s %lx", name, &size) == 2 &&
            (std::string(name) == ".text" || std::string(name) == ".text_2"))
            units += size;
    }
    EXPECT_NE(Read_Lines(install.Work + "parts.mxe").at(1).find(" " + std::to_string(units / 2 * 3) + " Bytes used"),
              std::string::npos);
    // Lines of the program in the second part as in the first.
    const TProcessResult lines = Run_Process(
        {sim24::real::toolchain_dir() + "bin/coff-objdump", "-d", "-l", "-j", ".text_2", install.Work + "parts.cof"});
    EXPECT_NE(lines.Output.find(program + ":"), std::string::npos);
}

// The references that a line holds for the linker, as a part counts them:
// never fewer than the assembler leaves (each one a relocation in the
// object file), a name that an equate gives a value not among them.
TEST(CodeParts, LinesCountTheReferencesTheAssemblerLeavesToTheLinker)
{
    const std::vector<std::string> equates = {"tq_psv", "wreg0"};   // sorted
    const std::vector<std::pair<std::string, uint32_t>> cases = {
        {"    mov.w Total,w0", 1},
        {"    mov.w w0,[w1++]", 0},
        {"    mov.w #0x10,w0", 0},
        {"    bra nz,_lbl__3", 1},
        {"    bra 1b", 1},
        {"    bra w0", 0},
        {"    bra c,$+6", 0},
        {"    mov.w #tblpage(Table),w0", 1},
        {"    mov.w WREG0,w0", 0},
        {"    bset.w CORCON,#tq_psv", 1},
        {"    btss sr,#0", 1},
        {"    mov.b #'A',w0", 0},
        {"    .pword Label1, Label2, 5", 2},
        {"    .ascii \"Total\"", 0},
        {"    .section .text_2,code", 0},
        {"prm_1=3", 0},
        {"; rd_i000001_f001_000012_p000016,0 mkr$ in [prog.bas] total = other", 0},
        {"Start: mov.w Total,w0 ; and Other", 1},
        {"    .byte \"a;b\", Label1 ; Label2", 1},
        {"    .byte \"a\", Label1 ; \"x\" Label2", 1},
        {"    .byte Label1, \"a;b Label2", 1},
    };
    for (const auto& [line, count] : cases)
        EXPECT_EQ(Line_References(line, equates), count) << line;
}

}  // namespace
