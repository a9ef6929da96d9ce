// Number literals in every form the language has (decimal at the limits of
// 8, 16 and 32 bits and beyond 32, "$", "0x", "%" and "0b" with their digits, points,
// exponents with and without a sign, one-character texts with their
// escapes) give the host's value wherever a value is written: alone, beside a
// variable on either side, as a Symbol, as a procedure's argument and as the
// initial value of a Dim, into each integer and real type. A one-character
// text that spells a separator, a quote or an escape is its character as an
// array index too. A literal that begins as a number does but is none is
// refused at its line, naming it, in every place that reads one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace literalforms {

class LiteralForms : public BasicRun {};

struct TLiteralType {
    const char* Name;
    int Bytes;
    bool Real;
};

// The pattern that a variable of the type holds for the number: an integer
// type its whole number's low bits, a real type the nearest value.
uint64_t Pattern_Of(const TLiteralType& t, long double number)
{
    if (t.Real && t.Bytes == 4) return std::bit_cast<uint32_t>(static_cast<float>(number));
    if (t.Real) return std::bit_cast<uint64_t>(static_cast<double>(number));
    const auto whole = static_cast<uint64_t>(static_cast<int64_t>(std::trunc(number)));
    return t.Bytes == 8 ? whole : whole & ((uint64_t{1} << (8 * t.Bytes)) - 1);
}

uint64_t Read_Pattern(const TBasicResult& r, const TLiteralType& t, const std::string& name)
{
    if (t.Bytes == 1) return r.Byte(name);
    if (t.Bytes == 2) return r.Word(name);
    if (t.Bytes == 4) return r.Dword(name);
    return std::bit_cast<uint64_t>(r.Machine->float64(r.Symbol(name)));
}

TEST_F(LiteralForms, LiteralsAreTheirNumbersWhereverAValueIsWritten)
{
    const TLiteralType types[] = {{"Byte", 1, false},  {"SByte", 1, false}, {"Word", 2, false},  {"SWord", 2, false},
                                  {"Dword", 4, false}, {"SDword", 4, false}, {"Float", 4, true}, {"Double", 8, true}};
    struct TLiteral {
        const char* Text;
        long double Number;
        bool IntegersToo;   // a negative fraction into an integer type is left out
        bool SymbolToo = true;
    };
    const TLiteral literals[] = {
        {"0", 0, true},           {"255", 255, true},         {"256", 256, true},        {"65535", 65535, true},
        {"65536", 65536, true},   {"2147483647", 2147483647.0L, true}, {"2147483648", 2147483648.0L, true},
        {"4294967295", 4294967295.0L, true}, {"-1", -1, true},   {"-128", -128, true},      {"-129", -129, true},
        {"-32768", -32768, true}, {"-32769", -32769, true},   {"-2147483648", -2147483648.0L, true},
        {"$FF", 255, true},       {"$ff", 255, true},         {"$FFFF", 65535, true},    {"$FFFFFFFF", 4294967295.0L, true},
        {"0xFF", 255, true},      {"0X1f", 31, true},         {"0x7fffffff", 2147483647.0L, true}, {"-$10", -16, true},
        {"%101", 5, true},        {"%11111111", 255, true},   {"0b101", 5, true},        {"0B11", 3, true},
        {"-%11", -3, true},       {"1.5", 1.5L, true},        {"1.5E2", 150, true},      {"1.5E+2", 150, true},
        {"1.5e-2", 0.015L, true}, {"1E3", 1000, true},        {"2.5E-1", 0.25L, true},   {"123.456", 123.456L, true},
        {".5", 0.5L, true},       {"5.", 5, true},            {"-1.5", -1.5L, false},    {"-2.9E+1", -29, false},
        {"\"A\"", 65, true},      {"\"\\n\"", 10, true},      {"\"\\\"\"", 34, true},    {"\"\\\\\"", 92, true},
        {"\":\"", 58, true},      {"\"'\"", 39, true},
        // Whole numbers beyond 32 bits: an integer type takes their low
        // bits, a Float or Double all of them.
        {"4294967296", 4294967296.0L, true}, {"4294967297", 4294967297.0L, true}, {"10000000000", 1e10L, true},
        {"-4294967297", -4294967297.0L, true}, {"9007199254740992", 9007199254740992.0L, true},
        // Beyond 2^53 a real type takes the nearest value; a Symbol keeps
        // such a number modulo 2^32, as the integer loads read it.
        {"18446744073709551615", 18446744073709551615.0L, false, false},
    };
    std::vector<std::string> program;
    struct TCheck {
        std::string Name, Statement;
        const TLiteralType* Type;
        uint64_t Expected;
    };
    std::vector<TCheck> checks;
    for (const TLiteralType& t : types) {
        const std::string type = t.Name;
        const std::string zero = "Z" + type, taken = "Pv" + type, proc = "Take" + type;
        program.insert(program.begin(), {"Dim " + zero + " As " + type, "Dim " + taken + " As " + type,
                                         "Proc " + proc + "(Pp As " + type + ")", taken + " = Pp", "EndProc"});
        program.push_back(zero + " = 0");
        for (const TLiteral& l : literals) {
            if (!t.Real && !l.IntegersToo) continue;
            const std::string text = l.Text;
            const auto check = [&](const std::string& statement) {
                const std::string name = "R" + std::to_string(checks.size());
                checks.push_back({name, type + ": " + statement, &t, Pattern_Of(t, l.Number)});
                return name;
            };
            for (const std::string& form : {text, zero + " + " + text, text + " + " + zero}) {
                const std::string name = check(form);
                program.insert(program.begin(), "Dim " + name + " As " + type);
                program.push_back(name + " = " + form);
            }
            if (l.SymbolToo) {
                const std::string symbol = "Sy" + std::to_string(checks.size());
                const std::string named = check("Symbol " + symbol + " = " + text);
                program.insert(program.begin(), {"Symbol " + symbol + " = " + text, "Dim " + named + " As " + type});
                program.push_back(named + " = " + symbol);
            }
            const std::string argument = check(proc + "(" + text + ")");
            program.insert(program.begin(), "Dim " + argument + " As " + type);
            program.push_back(proc + "(" + text + ")");
            program.push_back(argument + " = " + taken);
            const std::string initial = check("Dim As " + type + " = " + text);
            program.insert(program.begin(), "Dim " + initial + " As " + type + " = " + text);
        }
    }
    const TBasicResult r = Run_Basic(program, 8'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks)
        EXPECT_EQ(Read_Pattern(r, *c.Type, c.Name), c.Expected) << c.Statement;
}

// A one-character text as an index is the code of its character, also one
// that spells a separator, a comment, a closing bracket or a quote, or is
// written as an escape, in a read and in a store, alone and in an expression.
TEST_F(LiteralForms, OneCharacterTextsAsArrayIndexes)
{
    const struct {
        const char* Text;
        int Code;
    } characters[] = {{"\"\\a\"", 7},  {"\"\\t\"", 9},  {"\":\"", 58}, {"\";\"", 59}, {"\"]\"", 93},
                      {"\",\"", 44},   {"\"'\"", 39},   {"\"\\\"\"", 34}, {"\"\\\\\"", 92}, {"\"[\"", 91}};
    std::vector<std::string> program = {"Dim Ab[128] As Byte", "Dim Aw[128] As Word", "Dim K As Byte",
                                        "For K = 0 To 127 : Ab[K] = K : Aw[K] = K * 2 : Next"};
    struct TCheck {
        std::string Name, Statement;
        int Expected;
    };
    std::vector<TCheck> checks;
    for (const auto& c : characters) {
        const std::string text = c.Text;
        const auto add = [&](const std::string& expression, int expected) {
            const std::string name = "R" + std::to_string(checks.size());
            program.insert(program.begin(), "Dim " + name + " As Word");
            program.push_back(name + " = " + expression);
            checks.push_back({name, program.back(), expected});
        };
        add("Ab[" + text + "]", c.Code);
        add("Aw[" + text + "] + 1", 2 * c.Code + 1);
        add("Ab[K - 128 + " + text + "] * 2", 2 * c.Code);   // K is 128 after the loop
        // A store through the same index, read back by number.
        program.push_back("Aw[" + text + "] = 5000 + " + text);
        add("Aw[" + std::to_string(c.Code) + "]", 5000 + c.Code);
    }
    const TBasicResult r = Run_Basic(program, 2'000'000);
    ASSERT_TRUE(r.Ran()) << r.Report();
    for (const TCheck& c : checks) EXPECT_EQ(r.Word(c.Name), c.Expected) << c.Statement;
}

// A literal that begins as a number does but is none: one report at its
// line naming it, in an expression, an index, a comparison, a command's item,
// a bit number, a For step, a Case, a float Declare (pass 3), and in a
// Symbol, an array or String length (pass 1, which ends the compile there).
TEST_F(LiteralForms, MalformedNumbersAreRefusedAtTheirLines)
{
    const std::vector<std::vector<std::pair<std::string, std::string>>> programs = {
        {{"Rw = 12abc", "Not a Valid number '12ABC'"},
         {"Rw = Rw + $G", "Not a Valid hexadecimal number '$G'"},
         {"Rw = 0x", "Not a Valid hexadecimal number '0X'"},
         {"Rw = %", "Not a Valid binary number"},
         {"Rw = 0b", "Not a Valid binary number"},
         {"Rw = %102", "Not a Valid binary number"},
         {"Rf = 1.2.3", "Not a Valid number '1.2.3'"},
         {"Rf = Rf * 1E", "Not a Valid number '1E'"},
         {"Rw = Ab[1O]", "Not a Valid number '1O'"},
         {"Ab[2 + 1Q] = 3", "Not a Valid number '1Q'"},
         {"If Rw = 1Z Then Rw = 2", "Not a Valid number '1Z'"},
         {"DelayMs 5S", "Not a Valid number '5S'"},
         {"HRSOut Dec 12$", "Not a Valid number '12$'"},
         {"High PORTB.1O", "Not a Valid number '1O'"},
         {"For Rw = 0 To 9 Step 1L : Next", "Not a Valid number '1L'"},
         {"Select Rw", ""},
         {"Case 7X", "Not a Valid number '7X'"},
         {"EndSelect", ""},
         {"Declare Xtal = 8O", "Not a Valid number '8O'"}},
        {{"Symbol Sq = 1Z", "Not a Valid number '1Z'"},
         {"Symbol Sm = 1.5.", "Not a Valid number '1.5.'"},
         {"Dim Ac[1O] As Byte", "Not a Valid number '1O'"},
         {"Dim Sv As String * 2I", "Not a Valid number '2I'"}},
    };
    for (const auto& lines : programs) {
        std::vector<std::string> program = {"Dim Rw As Word", "Dim Rf As Float", "Dim Ab[10] As Byte"};
        std::vector<std::string> expected;
        for (const auto& [line, message] : lines) {
            program.push_back(line);
            // The merged program numbers the first line given 3 (its Device
            // line stands before it).
            if (!message.empty()) expected.push_back(std::to_string(program.size() + 2) + ": " + message);
        }
        const TBasicResult r = Compile_Saved(program);
        std::vector<std::string> got;
        for (size_t i = 0; i < r.ReportLines.size(); ++i)
            got.push_back(Report_Line_Number(r.ReportLines[i]) + ": " + r.Messages[i]);
        EXPECT_EQ(got, expected) << Lines_Text(r.ReportLines);
    }
    // The same lines with their numbers written right compile.
    const TBasicResult sound = Compile_Saved({"Dim Rw As Word", "Dim Rf As Float", "Dim Ab[10] As Byte",
                                              "Rw = 12 + $A + 0x1F + %1 + 0b1 + Ab[1]", "Rf = 1.2 * 1E3 + .5 + 5.",
                                              "Symbol Sq = 1.5E+2", "High PORTB.1", "Declare Xtal = 8.0"});
    EXPECT_TRUE(sound.Messages.empty()) << Lines_Text(sound.ReportLines);
}

}  // namespace literalforms
