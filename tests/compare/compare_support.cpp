/*
 * Runs compare members in the simulator and checks their answers against the same relation worked
 * out on the host. For a member name, Check_Everywhere picks operands and constants, and Check
 * generates the lines, wraps them in a small program and runs it for each pair of values.
 * SignedValues chooses the signed host rule, extra values and the signed constants. The generated
 * lines are also gathered in one shared set, and a separate helper can hand lines to the target's
 * assembler.
 */
#include "tests/compare/compare_support.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "compiler/commands/declare_settings.h"
#include "compiler/compare/signed_compare_forms.h"
#include "compiler/text/globals.h"
#include "platform/process.h"

namespace cmptest {

using namespace exprtest;

// The place is used directly as the first table index, so the table rows must follow the order of
// TPlace. In registers, slot 0 stays within W7 to W10 and slot 1 within W11 to W14, dword pairs
// included, so two operands never overlap, nor touch W4 to W6, which Check uses itself.
TOperand Operand_At(char kind, TPlace place, int slot, uint8_t bit)
{
    static const char* const names[3][2][4] = {
        // B, W, D, T
        {{"NB1", "NW1", "ND1", "NW3"}, {"NB2", "NW2", "ND2", "NT2"}},
        {{"FB1", "FW1", "FD1", "FW3"}, {"FB2", "FW2", "FD2", "FT2"}},
        {{"WREG7", "WREG9", "WREG8", "WREG10"}, {"WREG11", "WREG12", "WREG12", "WREG14"}},
    };
    const std::string_view kinds = "BWDT";
    const size_t k = kinds.find(kind);
    // A constant has no place, so 'C' ends here with an empty operand, and Check_Everywhere then
    // fills in its text.
    if (k == std::string_view::npos) return {};
    return {names[place][slot][k], bit};
}

// Each list holds the ends of its width and both sides of the sign bit, such as 127 and 128. The
// dwords include pairs that differ in one half only: 0x00010001 and 1 have equal low words, so a
// member that skips the high word gives a wrong answer.
std::vector<uint32_t> Values_Of(char kind)
{
    switch (kind) {
    case 'B': return {0, 1, 2, 31, 32, 40, 127, 128, 254, 255};
    case 'W': return {0, 1, 5, 31, 32, 255, 256, 32767, 32768, 40000, 65534, 65535};
    case 'D':
        return {0, 1, 31, 32, 255, 256, 65535, 65536, 0x00010001u, 99999, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu,
                0xFFFFFFFFu};
    case 'T': return {0, 1};
    default: return {};
    }
}

// Holds values too large for a byte or a word as well, so a member must also answer rightly when
// no value of the variable can equal the constant.
const std::vector<std::string>& Constant_Grid()
{
    static const std::vector<std::string> grid = {"0",     "1",     "2",     "5",      "30",         "31",
                                                  "32",    "40",    "254",   "255",    "256",        "300",
                                                  "32768", "65534", "65535", "65536",  "70000",      "2147483648",
                                                  "4294967295", "-1", "-5",  "-300"};
    return grid;
}

namespace {

uint32_t Width_Mask(char kind)
{
    switch (kind) {
    case 'B': return 0xFFu;
    case 'W': return 0xFFFFu;
    default: return 0xFFFFFFFFu;
    }
}

double Real_Of(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// The unsigned rule. The values come as 32-bit patterns and the texts beside them, because a
// pattern alone cannot tell -1 from 4294967295.
bool Host_Holds(TRelation relation, char lk, uint32_t l, const std::string& lt, char rk, uint32_t r,
                const std::string& rt)
{
    // Two constants are compared as numbers read from their texts, so -1 is below 4294967295 here.
    if (lk == 'C' && rk == 'C') return Relation_Holds(relation, Real_Of(lt), Real_Of(rt));
    if (lk == 'C' || rk == 'C') {
        // A constant written negative keeps its pattern in the width of a
        // byte or word, in every relation; one written without a minus is
        // the number it is, 2^31 and above too; against a bit it is no 0 or
        // 1.
        const char other = lk == 'C' ? rk : lk;
        uint32_t& c = lk == 'C' ? l : r;
        // Against a byte, -1 becomes 255 and -300 becomes 0xD4, which is 212, while 65535 stays
        // 65535 and is above every byte. Against a dword the mask changes nothing.
        if ((lk == 'C' ? lt : rt).starts_with('-') && other != 'T') c &= Width_Mask(other);
    }
    return Relation_Holds<uint64_t>(relation, l, r);
}

bool Signed_Host_Holds(TRelation relation, char lk, uint32_t l, const std::string& lt, char rk, uint32_t r,
                       const std::string& rt)
{
    if (lk == 'C' && rk == 'C') return Relation_Holds(relation, Real_Of(lt), Real_Of(rt));
    // Widens each operand to 64 bits by its own width: the word pattern 0xFF00 becomes -256. Bits
    // take the default branch and stay 0 or 1. In 64 bits a constant such as 2147483648 stays
    // above every signed dword.
    const auto value = [](char kind, uint32_t pattern, const std::string& text) -> int64_t {
        switch (kind) {
        case 'B': return static_cast<int8_t>(pattern);
        case 'W': return static_cast<int16_t>(pattern);
        case 'D': return static_cast<int32_t>(pattern);
        case 'C': return Signed_Compare_Constant(text);
        default: return pattern;
        }
    };
    // A constant with a fraction against an integer: the two numbers.
    const std::string& constant = lk == 'C' ? lt : rt;
    const double real = Real_Of(constant);
    // Holds only when exactly one side is a constant and it has a fraction. With 2.7 against a
    // word, 2 is below and 3 above, and equality never holds; cutting the constant to 2 would
    // wrongly make it equal to 2. A 32-bit integer is exact in a double.
    if ((lk == 'C') != (rk == 'C') && real != std::floor(real)) {
        const auto x = static_cast<double>(lk == 'C' ? value(rk, r, rt) : value(lk, l, lt));
        // The constant stays on its own side, since "less" and "greater" would change places if
        // the operands were swapped.
        return lk == 'C' ? Relation_Holds(relation, real, x) : Relation_Holds(relation, x, real);
    }
    return Relation_Holds<int64_t>(relation, value(lk, l, lt), value(rk, r, rt));
}

// Values lie on both sides of the signed limits of each width, such as 127 and 128, -128 and -129,
// and two constants have a fraction, for the branch in Signed_Host_Holds that compares real
// numbers.
const std::vector<std::string>& Signed_Constant_Grid()
{
    static const std::vector<std::string> grid = {
        "0",     "1",     "-1",    "2",     "31",    "-31",        "32",          "-32",        "127",
        "128",   "-128",  "-129",  "255",   "256",   "-256",       "32767",       "32768",      "32769",
        "-32768", "-32769", "65534", "65535", "65536", "2147483647", "-2147483648", "2147483648", "-2147483649",
        "4294967295", "2.7", "-3.5"};
    return grid;
}

// One set for the whole test program, filled by each Check that generates without an error. Equal
// lines are kept once and the order is alphabetical, so the set serves to try single instructions,
// not to run them.
std::set<std::string>& Collected_Lines()
{
    static std::set<std::string> lines;
    return lines;
}

// Returns an empty text on success, but also when the tool is absent, so a caller must look at ran
// before taking the empty text as a pass.
std::string Assemble_With_Real_Assembler(const std::vector<std::string>& lines, bool& ran)
{
    const std::filesystem::path tool = std::filesystem::path(OSTRA_SOURCE_DIR) / ".." / "shared" / "toolchain" / "bin" / "coff-as";
    ran = std::filesystem::exists(tool);
    if (!ran) return "";
    // mkdtemp writes the final name over the X characters, so this must be a writable array, and
    // dir points into it.
    char pattern[] = "/tmp/cmptestXXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) return "no work folder";
    const std::filesystem::path source = std::filesystem::path(dir) / "a.s";
    {
        // The inner block closes the stream at its end, so the whole text is on disk before the
        // assembler reads it.
        std::ofstream out(source);
        // Fixture names become plain numbers, in lower case as in the generated lines, so no data
        // section is needed.
        for (const auto& name : Fixture_Names()) out << ".equ " << codetest::Lower(name.Name) << ", " << name.Address << "\n";
        out << "    .text\n";
        for (const std::string& line : lines) out << line << "\n";
        // The jump forms name l_true as their target, so the label must exist here.
        out << "l_true:\n    nop\n";
    }
    TRunOptions options;
    options.TimeLimitMs = 60000;
    const TProcessResult result = Run_Process(
        {tool.string(), "-p24FJ64GA002", source.string(), "-o", (std::filesystem::path(dir) / "a.o").string()}, options);
    // Runs before the exit code is judged, so the folder goes away after a failed assembly too;
    // the output is already in result.
    std::filesystem::remove_all(dir);
    if (result.ExitCode == 0) return "";
    return "exit " + std::to_string(result.ExitCode) + "\n" + result.Output;
}

void CompareTest::SetUp()
{
    // The base set-up comes first, so the level set below is the one in force during the test.
    GeneratorTest::SetUp();
    // Jumps on a bit are written as instructions, not as optimiser markers.
    DeclareSettings.OPTIMISER_LEVEL = 0;
}

std::vector<std::string> CompareTest::Lines(std::string_view name, const TCompareOperands& operands)
{
    // An unknown member name is reported as a failed expectation, and the lines gathered so far
    // are still returned.
    return Lines_Of([&] { EXPECT_TRUE(Run_Compare_Member(name, operands)) << name; });
}

namespace {

// An indirect operand "[W4]" or "[W6]" reaches the data that the register
// points at when the run starts (Indirect_Target).
int32_t Data_Address(const TOperand& op)
{
    // Must equal the values that Check loads into W4 and W6. The two places are four bytes apart,
    // so a dword at one does not reach into the other.
    if (op.Text == "[W4]") return 0x930;
    if (op.Text == "[W6]") return 0x934;
    return Fixture_Address(op.Text);
}

void Put(sim24::Machine& m, char kind, const TOperand& op, uint32_t value)
{
    const int32_t address = Data_Address(op);
    if (kind == 'T') {
        // Bit 12 lies in the second byte under mask 0x10. For value 0 the holder becomes 0xEFFF
        // and for value 1 it becomes 0x1000, so a member that tests a wrong bit or the whole word
        // gets the opposite answer.
        const auto byte = static_cast<uint16_t>(address + op.Bit / 8);
        const auto mask = static_cast<uint8_t>(1u << (op.Bit % 8));
        // The other bits of the holder are set to the opposite value.
        m.write8(static_cast<uint16_t>(address), value ? 0x00 : 0xFF);
        m.write8(static_cast<uint16_t>(address + 1), value ? 0x00 : 0xFF);
        m.write8(byte, static_cast<uint8_t>(value ? (m.read8(byte) | mask) : (m.read8(byte) & ~mask)));
        return;
    }
    Write_Value(m, address, kind == 'B' ? 1 : kind == 'W' ? 2 : 4, value);
}

// For a bit only that bit is read back, so Check does not notice a change in its neighbours.
uint32_t Get(const sim24::Machine& m, char kind, const TOperand& op)
{
    const int32_t address = Data_Address(op);
    if (kind == 'T') return (m.read8(static_cast<uint16_t>(address + op.Bit / 8)) >> (op.Bit % 8)) & 1u;
    return Read_Value(m, address, kind == 'B' ? 1 : kind == 'W' ? 2 : 4);
}

// Gives a mask of the registers an operand lives in, which Check leaves out of its test for
// changed registers. Working registers lie at data addresses 0 to 30, two bytes each: a dword at
// address 16 is W8 and W9, mask 0x300. An indirect operand counts only its pointer register.
uint32_t Registers_Of(char kind, const TOperand& op)
{
    if (op.Text == "[W4]") return 1u << 4;
    if (op.Text == "[W6]") return 1u << 6;
    const int32_t address = Fixture_Address(op.Text);
    if (kind == 'C' || address < 0 || address > 30) return 0;
    const uint32_t reg = static_cast<uint32_t>(address) / 2u;
    return kind == 'D' ? (3u << reg) : (1u << reg);
}

std::string Describe(std::string_view name, char lk, const TOperand& l, char rk, const TOperand& r)
{
    const auto text = [](char kind, const TOperand& op) {
        return op.Text + (kind == 'T' ? "." + std::to_string(op.Bit) : "");
    };
    return std::string(name) + " " + text(lk, l) + "," + text(rk, r);
}

}  // namespace

// Returns one text for each failed pair of values, at most limit of them; an empty list is a pass.
// Members that give a truth value leave it in W0, the others jump to l_true, and the two kinds
// need different program ends.
std::vector<std::string> CompareTest::Check(std::string_view name, const TOperand& left, const TOperand& right,
                                            size_t limit)
{
    const TCompareMember* row = Find_Compare_Member(name);
    if (row == nullptr) return {std::string(name) + ": no such member"};
    const char lk = Left_Kind(*row), rk = Right_Kind(*row);
    const bool truth = Is_Truth_Value(*row);
    const std::string what = Describe(name, lk, left, rk, right);
    const TCompareOperands ops{left.Text, left.Bit, right.Text, right.Bit, truth ? "" : "l_true"};
    // The count is compared before and after, because it may already be above zero from earlier
    // work.
    const auto errors = ErrorCount;
    const std::vector<std::string> lines = Lines(name, ops);
    if (ErrorCount != errors) return {what + ": reported an error"};
    Collected_Lines().insert(lines.begin(), lines.end());
    std::string text = "    .text\n__reset:\n" + Join(lines);
    // A jump form that falls through sets W5 to 0 and one that jumps sets it to 1, so the answer
    // can be read from W5. A truth value needs no such code, as W0 already holds it.
    text += truth ? "done:\n" : "    mov.w #0,w5\n    bra done\nl_true:\n    mov.w #1,w5\ndone:\n";
    // A branch to itself is how the simulator sees a finished run, reported as EndLoop.
    text += "2:  bra 2b\n";
    sim24::Machine m(Sim_Options());
    try {
        m.load_text(text, "member.s");
    } catch (const sim24::AsmError& e) {
        return {what + ": " + e.what() + "\n" + Join(lines)};
    }
    const auto values = [&](char kind, const std::string& text) {
        // A constant is fixed in the generated lines, so it has just one value and is not varied
        // like a variable.
        if (kind == 'C') return std::vector<uint32_t>{Compare_Constant(text)};
        std::vector<uint32_t> v = Values_Of(kind);
        // -256 and the signed bounds beside the patterns.
        if (SignedValues && kind == 'W') v.insert(v.end(), {0xFF00u, 0x7FFEu, 0x8001u});
        if (SignedValues && kind == 'D') v.insert(v.end(), {0xFFFFFF00u, 0xFFFF0000u, 0x80000001u, 0x00008000u});
        return v;
    };
    const std::vector<uint32_t> leftValues = values(lk, left.Text);
    const std::vector<uint32_t> rightValues = values(rk, right.Text);
    // One variable on both sides cannot hold two values at once, so only the pairs with equal
    // values are run.
    const bool sameOperand = left.Text == right.Text && lk == rk;
    // W5 counts as occupied for the jump forms, since the program around the member writes it.
    const uint32_t occupied = Registers_Of(lk, left) | Registers_Of(rk, right) | (truth ? 0u : 1u << 5);
    std::vector<std::string> failures;
    for (uint32_t lv : leftValues) {
        for (uint32_t rv : rightValues) {
            if (sameOperand && lv != rv) continue;
            const bool want = SignedValues ? Signed_Host_Holds(Relation_Of(*row), lk, lv, left.Text, rk, rv, right.Text)
                                           : Host_Holds(Relation_Of(*row), lk, lv, left.Text, rk, rv, right.Text);
            // Each pair runs once with the low four status bits clear and once with them set, so a
            // member that relies on a flag it did not set itself fails in one of the runs.
            for (uint16_t sr : {uint16_t{0}, uint16_t{0x000F}}) {
                m.reset();
                for (const auto& n : Fixture_Names())
                    if (n.Address >= 0x800) m.write8(static_cast<uint16_t>(n.Address), 0xA5);
                // Known values go in before the operands, because an operand may itself be a
                // register and would be overwritten by this loop. W15, the stack pointer, keeps
                // its value from the reset.
                for (int r = 0; r < 15; ++r) m.set_w(r, static_cast<uint16_t>(0x5A00 + r));
                // The pointers must follow the loop, which also writes W4 and W6, and must come
                // before Put, which may store a register operand.
                m.set_w(4, 0x930);
                m.set_w(6, 0x934);
                if (lk != 'C') Put(m, lk, left, lv);
                if (rk != 'C') Put(m, rk, right, rv);
                m.set_sr(sr);
                uint32_t before[16];
                // Taken after the operands are in place, so only what the program itself changes
                // counts as a change.
                for (int r = 0; r < 16; ++r) before[r] = m.w(r);
                m.run(10000);
                const bool stopped = m.result().reason == sim24::Stop::EndLoop;
                std::string problem;
                if (!stopped) problem += " (did not reach the end: " + m.result().report() + ")";
                // The whole register is compared, so a leftover in the upper byte of W0 is a
                // failure too.
                if (stopped && truth && m.w(0) != (want ? 1u : 0u))
                    problem += " (W0 = " + std::to_string(m.w(0)) + ")";
                if (stopped && !truth && m.w(5) != (want ? 1u : 0u)) problem += want ? " (no jump)" : " (jumped)";
                if (stopped && lk != 'C' && Get(m, lk, left) != lv) problem += " (the left operand changed)";
                if (stopped && rk != 'C' && Get(m, rk, right) != rv) problem += " (the right operand changed)";
                // W0 to W3 are free for a member to use. From W4 on, registers must keep their
                // values, W15 included, so pushes and pops have to balance.
                for (int r = 4; r < 16 && stopped; ++r)
                    if (!(occupied & (1u << r)) && m.w(r) != before[r]) problem += " (W" + std::to_string(r) + " changed)";
                if (!problem.empty()) {
                    failures.push_back(what + " with " + std::to_string(lv) + ", " + std::to_string(rv) + " sr " +
                                       std::to_string(sr) + ": want " + (want ? "true" : "false") + problem + "\n" +
                                       Join(lines));
                    if (failures.size() >= limit) return failures;
                    // Leaves only the loop over the status values, so a pair that fails with the
                    // first status is not reported again with the second.
                    break;
                }
            }
        }
    }
    return failures;
}

// Goes through near, far and register places, then mixed and indirect operands for members without
// a constant. Constants take each text of the grid in each place of the other operand.
void CompareTest::Check_Everywhere(std::string_view name)
{
    const TCompareMember* row = Find_Compare_Member(name);
    ASSERT_NE(row, nullptr) << name;
    const char lk = Left_Kind(*row), rk = Right_Kind(*row);
    size_t reported = 0;
    const auto report = [&](const std::vector<std::string>& failures) {
        for (const std::string& f : failures) {
            ADD_FAILURE() << f;
            ++reported;
        }
    };
    const std::vector<std::string>& grid = SignedValues ? Signed_Constant_Grid() : Constant_Grid();
    // A side that is not a constant gets one empty text, so the loop over texts still runs once
    // for it.
    const std::vector<std::string> leftTexts = lk == 'C' ? grid : std::vector<std::string>{""};
    const std::vector<std::string> rightTexts = rk == 'C' ? grid : std::vector<std::string>{""};
    // Bit numbers: 0 to 15 over the places, both bits alike and apart.
    static const std::vector<std::pair<uint8_t, uint8_t>> bitPairs = {{0, 0}, {7, 7}, {8, 8}, {15, 15},
                                                                      {3, 12}, {12, 3}, {5, 9}, {14, 1}};
    const bool bits = lk == 'T' || rk == 'T';
    // Without a bit operand the pairs would only repeat the same check, so the first one is
    // enough.
    const size_t pairCount = bits ? bitPairs.size() : 1;
    const TPlace places[3] = {plNear, plFar, plRegister};
    // The limit of six is tested between bit pairs and places, not inside the loops over texts, so
    // more failures than six can be reported.
    for (int p = 0; p < 3 && reported < 6; ++p) {
        for (size_t b = 0; b < pairCount && reported < 6; ++b) {
            for (const std::string& lt : leftTexts) {
                for (const std::string& rt : rightTexts) {
                    TOperand l = Operand_At(lk, places[p], 0, bitPairs[b].first);
                    TOperand r = Operand_At(rk, places[p], 1, bitPairs[b].second);
                    if (lk == 'C') l.Text = lt;
                    if (rk == 'C') r.Text = rt;
                    report(Check(name, l, r));
                }
            }
        }
    }
    // The checks below vary the places of two variables, which a member with a constant does not
    // have.
    if (lk == 'C' || rk == 'C') return;
    // Mixed places.
    const std::pair<TPlace, TPlace> mixed[] = {{plFar, plRegister}, {plRegister, plNear}, {plNear, plFar}};
    for (const auto& [pl, pr] : mixed)
        report(Check(name, Operand_At(lk, pl, 0, 9), Operand_At(rk, pr, 1, 2)));
    // Words and dwords through indirect operands, beside a near operand.
    if (lk == 'W' || lk == 'D') report(Check(name, {lk == 'W' || lk == 'D' ? "[W4]" : ""}, Operand_At(rk, plNear, 1, 4)));
    // The left side goes through W4 and the right through W6, as Data_Address and the register
    // set-up in Check expect.
    if (rk == 'W' || rk == 'D') report(Check(name, Operand_At(lk, plNear, 0, 4), {"[W6]"}));
    // One operand on both sides.
    if (lk == rk && lk != 'T') report(Check(name, Operand_At(lk, plNear, 0), Operand_At(lk, plNear, 0)));
}

void CompareTest::Check_Table(std::span<const TCompareMember> rows)
{
    // A failed ASSERT in Check_Everywhere leaves only that call, so the remaining rows are still
    // checked.
    for (const TCompareMember& row : rows) Check_Everywhere(row.Name);
}

}  // namespace cmptest
