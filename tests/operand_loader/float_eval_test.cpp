// The floating-point constant evaluator: values and their texts, the
// operators on truncated values, the refused operators, the end of the
// expression, literals of every base, and locale independence.
#include <clocale>
#include <cmath>

#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/float_eval.h"
#include "compiler/symbols/labels.h"
#include "tests/operand_loader/loader_fixture.h"

using namespace oltest;

namespace {

// Evaluates constant expressions from a scan line and checks four results together: value,
// formatted text, ending character and reported errors. Evaluate loads the line, clears the error
// state, runs the evaluator and copies its globals into a TResult before another run can overwrite
// them. SetUp supplies two named constants and one label, so names are tested alongside literals.
// It also selects pass 3, the pass in which these tests expect errors to be reported.
class FloatEval : public LoaderTest {
protected:
    void SetUp() override
    {
        // The base set-up reloads the variable table and selects pass 4, so the constants and pass
        // 3 have to be set after it.
        LoaderTest::SetUp();
        PassNumber = 3;
        Add_Constant("HALF", tcFloatConst, "0.5");
        Add_Constant("TEN", tcIntConst, "10");
        LabelTable label;
        label.Name = label.AsmName = "START";
        LabelList.push_back(label);
        Reset_Label_Index();
    }
    static void Add_Constant(const std::string& name, int32_t type, const std::string& text)
    {
        SymbolTable entry;
        entry.Name = name;
        // A constant's value is held as text in AsmName; Name is only what the expression looks
        // up.
        entry.AsmName = text;
        entry.TypeCode = type;
        entry.Kind = ekConstant;
        VariableTable.push_back(entry);
        // The index is reset after the table grows so that the next lookup takes the new entry
        // into account.
        Reset_Var_Index();
    }
    struct TResult {
        long double Value;
        std::string Text;
        char End;
        std::vector<std::string> Errors;
    };
    static TResult Evaluate(const std::string& line)
    {
        Set_Scan_Line(line);
        // Messages and the line's error flag are cleared so that one case's failure does not carry
        // over into the next.
        MessageLines.clear();
        LineHasError = false;
        const long double value = Evaluate_Float_Constant_Expression();
        return {value, CurrentOperand.AsmText, ExpressionChar, Error_Texts()};
    }
};

TEST_F(FloatEval, ValuesAndTheirTexts)
{
    struct TCase {
        std::string Line;
        std::string Text;
    };
    // Bitwise operators and shifts work on truncated values: 2.7 & 3 is 2 & 3 = 2. Shifts bind
    // more loosely than addition, so 2 + 3 * 4 << 1 is 14 << 1 = 28. Texts keep at most 15
    // significant digits and use an exponent from 1E15 upwards and for small values such as 1E-5.
    const std::vector<TCase> cases = {
        {"1.5 + 2", "3.5"},
        {"1 / 3", "0.333333333333333"},
        {"7.5 / 2.5", "3"},              // by the whole divisor, as the run-time code
        {"1.5 / 1.5", "1"},
        {"6 / -2", "-3"},
        {"1 / 0.5", "2"},
        // The remainder of the floating-point routines: the quotient cut
        // toward zero, the sign of the dividend.
        {"10.5 // 4", "2.5"},
        {"-10.5 // 4", "-2.5"},
        {"7 // 2", "1"},
        {"5 // 2", "1"},
        {"7 // -7", "0"},
        {"1 // 0.5", "0"},
        {"-(2)", "-2"},
        {"-(2 * 3)", "-6"},
        {"-(-2 * 3)", "6"},
        {"~0", "-1"},                    // as the integer evaluator: ~0 is -1
        {"~1.5", "-2"},
        {"2.7 & 3", "2"},
        {"5 | 2.9", "7"},
        {"6 ^ 3", "5"},
        {"1.5 << 3", "8"},
        {"1 << 33", "0"},                // nothing of the value is left, as at run time
        {"256 >> 4", "16"},
        {"-1 >> 28", "-1"},              // a negative number keeps its sign
        {"-1.5 | 0", "-1"},
        {"-7 | 0", "-7"},
        {"3000000000.5 & 1", "0"},
        {"\"A\"", "65"},
        {"1.5E3", "1500"},
        {"1.5E-3", "0.0015"},
        {"2.5E+2 + 1", "251"},
        {"1E2-3", "97"},                 // a sign after a complete exponent is an operator
        {"$10 + 0.5", "16.5"},
        {"%101 * 1.5", "7.5"},
        {"0X1F", "31"},
        {"$1E-3", "27"},                 // hexadecimal 1E minus 3
        {"0.00001", "1E-5"},
        {"0.0001", "0.0001"},
        {"1234.5", "1234.5"},
        {"1000000000000000", "1E15"},
        {"999999999999999", "999999999999999"},
        {"123456789012345678901", "1.23456789012346E20"},
        {"0.1 + 0.2", "0.3"},
        {"HALF * TEN", "5"},
        {"(1 + 2) * (3 + 4)", "21"},
        {"2 + 3 * 4 << 1", "28"},
        {"0", "0"},
        {".5", "0.5"},
    };
    for (const TCase& c : cases) {
        const TResult r = Evaluate(c.Line);
        EXPECT_EQ(r.Text, c.Text) << c.Line;
        EXPECT_TRUE(r.Errors.empty()) << c.Line << ": " << (r.Errors.empty() ? "" : r.Errors[0]);
    }
    // The text is rounded, so the value itself is compared as well; 2.5 is exact in binary.
    EXPECT_EQ(Evaluate("10.5 // 4").Value, 2.5L);
    // 0.0015 has no exact binary form, so equality holds only if the exponent form and the plain
    // decimal are converted to the same nearest value.
    EXPECT_EQ(Evaluate("1.5E-3").Value, Decimal_Text_Value("0.0015"));
}

TEST_F(FloatEval, QuotedCharactersAreSignedBytesOfTheLineAsWritten)
{
    // The scan line is upper case, where this letter would give 65; 97 shows that the character is
    // taken from SourceLine.
    EXPECT_EQ(Evaluate("\"a\"").Value, 97.0L);
    // Byte 0xE9 is 233 unsigned and 233 - 256 = -23 as a signed byte.
    EXPECT_EQ(Evaluate("\"\xE9\"").Value, -23.0L);
}

TEST_F(FloatEval, TheExpressionEndsWhereItsGrammarEnds)
{
    const TResult lessThan = Evaluate("2 < 3");
    EXPECT_EQ(lessThan.Text, "2");
    // A single < is no operator here, and the ending character is given as a comma although the
    // line has no comma.
    EXPECT_EQ(lessThan.End, ',');
    const TResult comma = Evaluate("1.25 , 7");
    EXPECT_EQ(comma.Text, "1.25");
    EXPECT_EQ(comma.End, ',');
    // The comma stands at index 5, so scanning resumes at 6.
    EXPECT_EQ(Column, 6u);   // after the character that ended it
}

TEST_F(FloatEval, RefusalsReportAndGiveZero)
{
    struct TCase {
        std::string Line;
        std::string Error;
        long double Value;
    };
    // Most refusals give 0, but a missing closing parenthesis is reported while the computed 3.5
    // is kept.
    const std::vector<TCase> cases = {
        {"1.5 ? 2", "Floating point not supported with Decimal Digit Extract", 0},
        {"1.5 @ 2", "Floating point not supported with Reverse", 0},
        {"3 */ 2", "Floating point not supported with */", 0},
        {"3 ** 2", "Floating point not supported with **", 0},
        {"1 / 0", "Division by Zero error", 0},
        {"1 // 0", "Division by Zero error", 0},
        {"START + 1.5", "Labels not allowed within a constant expression", 0},   // the rest of the line is skipped
        {"WA * 1.5", "General Syntax Error", 0},
        {"* 2", "Value Expected", 0},
        {"(1.5 + 2", "Character ')' Expected, But 'End Of Line' Found Instead. If the line is an expression, try "
                     "simplifying or seperating it", 3.5},
    };
    for (const TCase& c : cases) {
        const TResult r = Evaluate(c.Line);
        // Exactly one error is allowed, so skipping the rest of a refused expression must not
        // produce a second message.
        EXPECT_EQ(r.Errors, std::vector<std::string>{c.Error}) << c.Line;
        EXPECT_EQ(r.Value, c.Value) << c.Line;
    }
    // Errors appear only in the pass the caller names.
    Set_Scan_Line("1 / 0");
    MessageLines.clear();
    // PassNumber is still 3 while the caller names pass 2, so the division gives 0 without a
    // message.
    EXPECT_EQ(Evaluate_Float_Constant_Expression_In_Pass(2), 0.0L);
    EXPECT_TRUE(MessageLines.empty());
}

TEST_F(FloatEval, TextsDoNotDependOnTheLocale)
{
    // Both locales write decimals with a comma. A null result means the locale is not installed
    // and the current one stays in force.
    const char* chosen = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (chosen == nullptr) chosen = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    const TResult r = Evaluate("1.25 * 2");
    // The locale is process-wide, so it is restored before later tests run.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(r.Text, "2.5");
    EXPECT_EQ(Format_Float_Value(-0.125L), "-0.125");
    // Reading stops at the first character that cannot belong to the number, leaving 3.25.
    EXPECT_EQ(Decimal_Text_Value("3.25xyz"), 3.25L);
}

}  // namespace
