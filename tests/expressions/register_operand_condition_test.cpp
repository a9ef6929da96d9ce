// Working registers W0 to W3 as operands of a condition: the comparison's
// own loads use those registers, so a register operand is read from a copy
// when the comparison would overwrite it before reading it (If Ww < WREG1
// loaded Ww into W1 first). Every relation with each register on either
// side of a Word, Byte, Dword, Bit, constant or another register, as an If
// block, as Then Bra and as a truth value, run in the simulator against the
// host; and the lines of a comparison that reads its register in place.
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/control/register_operand_guard.h"
#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

class RegisterOperands : public BasicRun {};

TEST_F(RegisterOperands, AreReadBeforeTheComparisonOverwritesThem)
{
    struct TOther {
        std::string Text;
        uint32_t Value;
    };
    // Ww 3, Bb 200, Dd 70000, Tb 1; the registers hold 10 + n.
    const std::vector<TOther> others = {{"Ww", 3}, {"Bb", 200}, {"Dd", 70000}, {"Tb", 1}, {"7", 7}, {"300", 300}};
    const char* relations[] = {"=", "<>", "<", ">", "<=", ">="};
    struct TCase {
        std::vector<std::string> Setup;   // the registers' loads
        std::string Condition;
        bool Holds;
    };
    const auto holds = [](const std::string& relation, uint32_t l, uint32_t r) {
        if (relation == "=") return l == r;
        if (relation == "<>") return l != r;
        if (relation == "<") return l < r;
        if (relation == ">") return l > r;
        if (relation == "<=") return l <= r;
        return l >= r;
    };
    std::vector<TCase> cases;
    for (int n = 0; n < 4; ++n) {
        const std::string reg = "WREG" + std::to_string(n);
        const uint32_t value = 10 + static_cast<uint32_t>(n);
        const std::vector<std::string> load = {reg + " = " + std::to_string(value)};
        for (const char* relation : relations) {
            for (const TOther& o : others) {
                cases.push_back({load, o.Text + " " + relation + " " + reg, holds(relation, o.Value, value)});
                cases.push_back({load, reg + " " + relation + " " + o.Text, holds(relation, value, o.Value)});
            }
            for (int k = 0; k < 4; ++k) {
                if (k == n) continue;
                const std::string other = "WREG" + std::to_string(k);
                cases.push_back({{other + " = " + std::to_string(10 + k), load[0]}, reg + " " + relation + " " + other,
                                 holds(relation, value, 10 + static_cast<uint32_t>(k))});
            }
        }
    }
    for (std::size_t first = 0; first < cases.size(); first += 32) {
        // R1: If blocks; R2: Then Bra (the bit when the condition fails);
        // R3: truth values, the register's comparison first in an And chain.
        std::vector<std::string> program = {"Dim Ww As Word",   "Dim Bb As Byte",   "Dim Dd As Dword", "Dim Tb As Bit",
                                            "Dim N As Byte",    "Dim R1 As Dword",  "Dim R2 As Dword", "Dim R3 As Dword",
                                            "Ww = 3",           "Bb = 200",         "Dd = 70000",      "Tb = 1",
                                            "N = 1"};
        uint32_t want = 0, all = 0;
        for (std::size_t i = first; i < cases.size() && i < first + 32; ++i) {
            const TCase& c = cases[i];
            const std::string bit = std::to_string(uint32_t{1} << (i - first));
            const std::string skip = "Skip" + std::to_string(i);
            program.insert(program.end(), c.Setup.begin(), c.Setup.end());
            program.insert(program.end(), {"If " + c.Condition + " Then", "R1 = R1 + " + bit, "EndIf"});
            program.insert(program.end(), c.Setup.begin(), c.Setup.end());
            program.insert(program.end(), {"If " + c.Condition + " Then Bra " + skip, "R2 = R2 + " + bit, skip + ":"});
            program.insert(program.end(), c.Setup.begin(), c.Setup.end());
            program.insert(program.end(), {"If " + c.Condition + " And N = 1 Then", "R3 = R3 + " + bit, "EndIf"});
            all |= uint32_t{1} << (i - first);
            if (c.Holds) want |= uint32_t{1} << (i - first);
        }
        const TBasicResult r = Run_Basic(program, 4'000'000);
        ASSERT_TRUE(r.Ran()) << r.Report();
        for (std::size_t i = first; i < cases.size() && i < first + 32; ++i) {
            const uint32_t bit = uint32_t{1} << (i - first);
            EXPECT_EQ((r.Dword("R1") & bit) != 0, (want & bit) != 0) << "If " << cases[i].Condition;
            EXPECT_EQ((r.Dword("R2") & bit) != 0, ((all & ~want) & bit) != 0) << "If " << cases[i].Condition << " Then Bra";
            EXPECT_EQ((r.Dword("R3") & bit) != 0, (want & bit) != 0) << "If " << cases[i].Condition << " And N = 1";
        }
    }
}

// A register that the comparison reads in place keeps the comparison's
// text; one that it would overwrite is copied first.
TEST_F(RegisterOperands, AreCopiedOnlyWhenOverwritten)
{
    const TLineList inPlace = Compile_Basic({"Dim R As Word", "If WREG1 = 10 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Lines_In_Order(inPlace, {"    sub.w w1,#10,[w15]", "    bra nz,_lbl__3"})) << Lines_Text(inPlace);
    for (const std::string& line : inPlace) EXPECT_EQ(line.find("krm_var"), std::string::npos) << Lines_Text(inPlace);
    const TLineList copied = Compile_Basic({"Dim Ww As Word", "Dim R As Word", "If Ww < WREG1 Then", "R = 1", "EndIf"});
    EXPECT_TRUE(Lines_In_Order(copied, {"    mov.w w1,krm_var0", "    mov.w ww,w1", "    mov.w krm_var0,w0",
                                        "    sub.w w1,w0,[w15]", "    bra geu,_lbl__3"}))
        << Lines_Text(copied);
}

// The same in arithmetic: each operation with a register operand on either
// side of a Word, Byte or Dword, into a Word and a Dword, against the host.
TEST_F(RegisterOperands, AreReadBeforeAnOperationOverwritesThem)
{
    struct TSum {
        std::string Statement;
        uint32_t Value;
    };
    // Ww 3, Bb 7, Dd 100000; the register holds 10 (2 before a shift).
    std::vector<std::string> program = {"Dim Ww As Word", "Dim Bb As Byte", "Dim Dd As Dword", "Ww = 3", "Bb = 7",
                                        "Dd = 100000"};
    std::vector<TSum> sums;
    const struct {
        const char* Name;
        uint32_t Value;
    } others[] = {{"Ww", 3}, {"Bb", 7}, {"Dd", 100000}};
    const char* operators[] = {"+", "-", "*", "/", "//", "&", "|", "^", "<<", ">>"};
    for (int n = 0; n < 4; ++n) {
        const std::string reg = "WREG" + std::to_string(n);
        for (const auto& o : others)
            for (const std::string op : operators)
                for (bool regLeft : {true, false})
                    for (bool dword : {false, true}) {
                        const bool shift = op == "<<" || op == ">>";
                        const uint32_t r = shift ? 2 : 10;
                        const uint64_t l = regLeft ? r : o.Value, m = regLeft ? o.Value : r;
                        if ((op == "/" || op == "//") && m == 0) continue;
                        if (shift && m >= 32) continue;
                        const uint64_t v = op == "+"   ? l + m
                                           : op == "-" ? l - m
                                           : op == "*" ? l * m
                                           : op == "/" ? l / m
                                           : op == "//" ? l % m
                                           : op == "&" ? (l & m)
                                           : op == "|" ? (l | m)
                                           : op == "^" ? (l ^ m)
                                           : op == "<<" ? l << m
                                                        : l >> m;
                        const std::string name = "R" + std::to_string(sums.size());
                        const std::string expression =
                            regLeft ? reg + " " + op + " " + o.Name : std::string(o.Name) + " " + op + " " + reg;
                        program.insert(program.end(), {"Dim " + name + (dword ? " As Dword" : " As Word"),
                                                       reg + " = " + std::to_string(r), name + " = " + expression});
                        sums.push_back({name + " = " + expression,
                                        static_cast<uint32_t>(v & (dword ? 0xFFFFFFFFu : 0xFFFFu))});
                    }
    }
    const TBasicResult r = Run_Basic(program, 4'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const std::string name = "R" + std::to_string(i);
        const bool dword = i % 2 == 1;
        EXPECT_EQ(dword ? r.Dword(name) : r.Word(name), sums[i].Value) << sums[i].Statement;
    }
}

// A register that an earlier part of the statement already overwrote (the
// truth value of an And chain in W0) cannot be read: the line is refused,
// naming the register.
TEST_F(RegisterOperands, OverwrittenByTheStatementAreRefused)
{
    const TBasicResult r =
        Run_Basic({"Dim Ww As Word", "Dim N As Byte", "Dim R As Word", "If N = 1 And Ww < WREG0 Then R = 1"});
    EXPECT_TRUE(r.Has_Message("Working register WREG0 is overwritten by this statement before it is read. Copy it into "
                              "a variable first"))
        << r.Report();
    EXPECT_FALSE(r.Ran());
}

// A working register that indexes an element or points a read, after a
// part of the same statement that calls a routine changing it (the 32-bit
// division changes W4 and W5): refused at its line, naming the register.
// Read before the routine, or stepped by the statement's own read, it
// keeps its value.
TEST_F(RegisterOperands, IndexAndPointerRegistersLostToARoutineAreRefused)
{
    const std::vector<std::string> head = {"Dim Aw[4] As Word", "Dim Dx As Dword", "Dim Dy As Dword", "Dim R As Word",
                                           "Dim R1 As Word", "Dim R2 As Word", "Dim R3 As Word"};
    const std::vector<std::string> refused = {"R = Dx / Dy + Aw[WREG5]", "R = Dx // Dy + Ptr16(WREG5)",
                                              "R = Dx / Dy + CPtr16(WREG5)", "R = Dx / Dy + Ptr8(WREG6 + WREG4)",
                                              "If Dx / Dy > Aw[WREG5] Then R = 1"};
    std::vector<std::string> program = head;
    program.insert(program.end(), refused.begin(), refused.end());
    const TBasicResult r = Run_Basic(program);
    size_t reported = 0;
    for (const std::string& m : r.Messages)
        if (m.find("is overwritten by this statement before it is read") != std::string::npos) ++reported;
    EXPECT_EQ(reported, refused.size()) << r.Report().substr(0, 1500);
    EXPECT_TRUE(r.Has_Message("Working register WREG4 is overwritten")) << r.Report().substr(0, 1500);

    const TBasicResult kept = Run_Basic({"Dim Aw[4] As Word", "Dim Dx As Dword", "Dim Dy As Dword", "Dim R1 As Word",
                                         "Dim R2 As Word", "Dim R3 As Word", "Aw[0] = 5", "Aw[1] = 77",
                                         "Dx = 100000", "Dy = 7", "WREG5 = 1", "R1 = Aw[WREG5] + Dx / Dy",
                                         "WREG5 = VarPtr Aw", "R2 = Ptr16(WREG5++) + Ptr16(WREG5)",
                                         "WREG5 = VarPtr Aw", "R3 = Ptr16(WREG5) + Dx // Dy"});
    ASSERT_TRUE(kept.Ran()) << kept.Report();
    EXPECT_EQ(kept.Word("R1"), 77 + 100000 / 7);
    EXPECT_EQ(kept.Word("R2"), 5 + 77);
    EXPECT_EQ(kept.Word("R3"), 5 + 100000 % 7);
}

// W4 to W7 as operands beside a float or double: the double members load
// their right operand into W4 to W7 (Dv = Da + WREG4 loaded Da into W4
// before reading WREG4), and every runtime routine may use W0 to W7. Each
// of the four operators with the register on either side, and four
// relations, against the host.
TEST_F(RegisterOperands, W4ToW7BesideRealOperandsAreReadFirst)
{
    const char* operators[] = {"+", "-", "*", "/"};
    const char* relations[] = {"<", ">", "=", "<>"};
    for (const char* kind : {"Float", "Double"})
        for (int n = 4; n < 8; ++n) {
            SCOPED_TRACE(std::string(kind) + " WREG" + std::to_string(n));
            const std::string reg = "WREG" + std::to_string(n);
            const std::string load = reg + " = 3";
            std::vector<std::string> program = {"Dim Va As " + std::string(kind), "Dim Ok As Word", "Dim Rc As Word",
                                                "Va = 1.5"};
            for (int k = 0; k < 8; ++k) program.push_back("Dim R" + std::to_string(k) + " As " + kind);
            std::vector<double> want;
            for (int k = 0; k < 8; ++k) {
                const char* op = operators[k / 2];
                const bool registerFirst = k % 2 == 1;
                program.push_back(load);
                program.push_back("R" + std::to_string(k) + " = " +
                                  (registerFirst ? reg + " " + op + " Va" : "Va " + std::string(op) + " " + reg));
                const double x = registerFirst ? 3 : 1.5, y = registerFirst ? 1.5 : 3;
                want.push_back(op[0] == '+' ? x + y : op[0] == '-' ? x - y : op[0] == '*' ? x * y : x / y);
            }
            uint32_t holds = 0;
            for (int k = 0; k < 8; ++k) {
                const std::string relation = relations[k / 2];
                const bool registerFirst = k % 2 == 1;
                program.push_back(load);
                program.push_back("If " + (registerFirst ? reg + " " + relation + " Va" : "Va " + relation + " " + reg) +
                                  " Then Rc = Rc + " + std::to_string(1u << k));
                const double x = registerFirst ? 3 : 1.5, y = registerFirst ? 1.5 : 3;
                const bool h = relation == "<" ? x < y : relation == ">" ? x > y : relation == "=" ? x == y : x != y;
                if (h) holds |= 1u << k;
            }
            // Each result against its value: Ok gets bit k when R<k> is right.
            for (int k = 0; k < 8; ++k)
                program.push_back("If R" + std::to_string(k) + " = " + std::to_string(want[static_cast<std::size_t>(k)]) +
                                  " Then Ok = Ok + " + std::to_string(1u << k));
            const TBasicResult r = Run_Basic(program, 4'000'000);
            ASSERT_TRUE(r.Ran()) << r.Report();
            EXPECT_EQ(r.Word("OK"), 0xFFu);
            EXPECT_EQ(r.Word("RC"), holds);
        }
}

// The register an array index stands in is lost when a line overwrites it
// before any line has read it and a later line reads it; a register read
// first and then changed in place is not. Lines as the instruction writer
// gives them (lower case).
TEST(RegisterLoss, OverwrittenBeforeTheFirstRead)
{
    const struct {
        std::vector<std::string> Lines;
        int Register;
        bool Lost;
    } cases[] = {
        {{"    call __u08_float32_", "    sl.w w4,#2,w1"}, 4, true},          // a routine may use W0 to W7
        {{"    mov.b b,wreg", "    sl.w w0,#2,w1"}, 0, true},
        {{"    mov.w w,w0", "    mul.uu w0,#1,w2", "    sl.w w2,#2,w1"}, 2, true},   // the product's pair
        {{"    mov.d w0,w2", "    sl.w w3,#2,w1"}, 3, true},
        {{"    clr.w w5", "    mov.w w5,w1"}, 5, true},
        {{"    pop.w w1", "    sl.w w1,#2,w1"}, 1, true},
        {{"    sl.w w0,#2,w1", "    mov.w #fa,w0", "    add.w w1,w0,w2"}, 0, false},   // taken, then reused
        {{"    sl w2,#1,w2", "    mov.w #wa,w1", "    add.w w2,w1,w2"}, 2, false},     // changed in place
        {{"    mov.w w4,w13", "    call __u08_float32_", "    sl.w w13,#2,w1"}, 4, false},
        {{"    mov.d w0,w2", "    mov.w w1,[w15++]", "    call ___floatsisf"}, 1, false},   // the pair reads W1
        {{"    call __u08_float32_", "    mov.w #1,w6"}, 6, false},            // never read after
        {{"; a comment w4", "_lbl__1:", "    bra z,1f", "    sl.w w4,#2,w1"}, 4, false},
        {{"    mov.b w0,[w2 + w1]", "    mov.b b,wreg", "    mov.b w0,[w2 + w1]"}, 0, false},
        {{"    mov.w #3,w1", "    mov.b w0,[w2 + w1]"}, 1, true},            // an address register is read
    };
    for (const auto& c : cases) {
        std::string text;
        for (const std::string& line : c.Lines) text += line + " / ";
        EXPECT_EQ(Lines_Lose_Register(c.Lines, 1u << c.Register), c.Lost) << "W" << c.Register << ": " << text;
    }
}

}  // namespace
