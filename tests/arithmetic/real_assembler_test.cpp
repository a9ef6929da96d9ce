// What the logic and shift units write, assembled by the target's real
// assembler: every member with its operands near, far, in registers and
// indirect (the members without a dword) and
// the constants of its grid, one file per unit, each line traced back to its
// case. Skipped, saying so, where the tool chain beside the project is absent.
#include <filesystem>
#include <fstream>
#include <map>

#include "compiler/operations/integer_and.h"
#include "compiler/operations/integer_dig.h"
#include "compiler/operations/integer_or.h"
#include "compiler/operations/integer_reversebits.h"
#include "compiler/operations/integer_shiftleft.h"
#include "compiler/operations/integer_shiftright.h"
#include "compiler/operations/integer_xor.h"
#include "compiler/text/globals.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/arithmetic/arith_support.h"

using namespace arith;

namespace {

// The real assembler of the tool chain that lies beside the project's tree
// (a folder "shared/toolchain" next to one of the folders above the test
// program); "" when there is none.
std::string Real_Assembler()
{
    std::error_code error;
    std::filesystem::path dir = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    for (; !error && dir.has_relative_path(); dir = dir.parent_path()) {
        const std::filesystem::path as = dir / "shared" / "toolchain" / "bin" / "coff-as";
        if (std::filesystem::exists(as, error)) return as.string();
    }
    return {};
}

const std::vector<std::string> Assembler_Constants = {"0", "1", "8", "31", "32", "255", "300", "1023", "1024", "65535",
                                            "65536", "4294967295", "-1"};

class RealAssembler : public ArithmeticTest {
protected:
    // The lines of every member of a unit, and the case of each line.
    void Assemble_Unit(TUnitRun unit, const std::string& name)
    {
        const std::string as = Real_Assembler();
        if (as.empty()) GTEST_SKIP() << "no tool chain beside the project: the real assembler was not run";
        std::string text = "    .text\n";
        std::map<int, std::string> cases;
        int line = 1;
        for (const codetest::TFixtureName& n : exprtest::Fixture_Names()) {
            if (n.Name.rfind("WREG", 0) == 0 || n.Name == "SR" || n.Name == "STATUS" || n.Name == "SRH") continue;
            text += "    .equ " + codetest::Lower(n.Name) + "," + std::to_string(n.Address) + "\n";
            ++line;
        }
        for (const std::string& s : Signatures_125())
            for (TPlace place : {plNear, plFar, plRegister, plIndirect}) {
                if (place == plIndirect && s.find('D') != std::string::npos) continue;
                const std::vector<std::string> lefts = s[0] == 'C' ? Assembler_Constants : std::vector<std::string>{""};
                const std::vector<std::string> rights = s[1] == 'C' ? Assembler_Constants : std::vector<std::string>{""};
                for (const std::string& lc : lefts)
                    for (const std::string& rc : rights) {
                        arith::TOperand l = Operand_At(s[0], place, 0), r = Operand_At(s[1], place, 1);
                        const arith::TOperand d = Operand_At(s[2], place, 2);
                        if (s[0] == 'C') l.Text = lc;
                        if (s[1] == 'C') r.Text = rc;
                        const std::vector<std::string> lines = exprtest::Lines_Of(
                            [&] { unit(s, {l.Text, l.Bit, r.Text, r.Bit, d.Text, d.Bit}); });
                        for (const std::string& member : lines) {
                            text += member + "\n";
                            cases[++line] = name + "_" + s + " " + l.Text + "," + r.Text + " -> " + d.Text;
                        }
                    }
            }
        TWorkFolder folder("bits-as-");
        ASSERT_FALSE(folder.Folder().empty());
        std::ofstream(folder.Folder() + "a.s") << text;
        TRunOptions options;
        options.WorkDir = folder.Folder();
        options.TimeLimitMs = 120000;
        const TProcessResult result = Run_Process({as, "-p24FJ64GA002", "a.s", "--no-warn", "-o", "a.o"}, options);
        ASSERT_TRUE(result.Started) << result.ErrorText;
        if (result.ExitCode == 0) return;
        size_t shown = 0;
        for (const std::string& out : Output_Lines(result)) {
            const size_t colon = out.find(':', 4);
            const int at = out.rfind("a.s:", 0) == 0 && colon != std::string::npos ? std::atoi(out.c_str() + 4) : 0;
            if (at > 0 && cases.count(at) && ++shown <= 20) ADD_FAILURE() << cases[at] << ": " << out;
        }
        ADD_FAILURE() << "the assembler refused the text (exit code " << result.ExitCode << ")";
    }
};

TEST_F(RealAssembler, And) { Assemble_Unit(Integer_and, "Integer_and"); }
TEST_F(RealAssembler, Or) { Assemble_Unit(Integer_or, "Integer_or"); }
TEST_F(RealAssembler, Xor) { Assemble_Unit(Integer_xor, "Integer_xor"); }
TEST_F(RealAssembler, ShiftLeft) { Assemble_Unit(Integer_shiftleft, "Integer_shiftleft"); }
TEST_F(RealAssembler, ShiftRight) { Assemble_Unit(Integer_shiftright, "Integer_shiftright"); }
TEST_F(RealAssembler, ReverseBits) { Assemble_Unit(Integer_reversebits, "Integer_reversebits"); }
TEST_F(RealAssembler, Digits) { Assemble_Unit(Integer_dig, "Integer_dig"); }

}  // namespace
