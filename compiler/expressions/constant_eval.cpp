/*
 * Evaluates constant expressions straight from the source line by recursive descent, without
 * building a tree. ExpressionChar holds the character under examination and Column stands one past
 * it; the functions share both and keep them in step. Control descends from Evaluate_Shift through
 * Evaluate_Sum, Evaluate_Term, Evaluate_Unary and Evaluate_Primary to Evaluate_Value, and a
 * bracket starts again at the shift level. Evaluate_Constant_Number_In_Pass must read the first
 * character before the descent begins. The pass number is handed down for the error reports and
 * the lookup of operands.
 */
#include "compiler/expressions/constant_eval.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "compiler/expressions/constant_numbers.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

// The one character of lookahead. After a token has been read it holds the first character that
// does not belong to it.
char ExpressionChar = '\0';
// A sign waiting for a float constant, or a blank for none. Read_Value replaces it with '*' once
// it has dealt with the sign, so the same sign is not applied twice.
char PendingSign = ' ';

// ---- Expression reader -----------------------------------------------------

void Read_Expression_Char()
{
    ExpressionChar = Scan_Char_At(Column);
    ++Column;
}

// Column is already past the current character, so this looks one further without moving.
char Peek_Expression_Char() { return Scan_Char_At(Column); }

void Skip_Expression_Blanks()
{
    for (;;) {
        while (Is_Blank(static_cast<unsigned char>(ExpressionChar)))
            Read_Expression_Char();
        // An underscore that ends the line continues the expression there.
        if (ExpressionChar != '_' || !Join_Continuation_Line())
            return;
        // ExpressionChar still holds the underscore after the join. Reading on replaces it with
        // the first character of the joined text, whose blanks the loop then skips, so several
        // continued lines can follow each other.
        Read_Expression_Char();
    }
}


// Collects word characters and points, and takes in a sign only inside an exponent. In 1.25E-3 the
// minus follows an unfinished exponent and precedes a digit, so it joins the text; in 5-3 the text
// 5 awaits no sign, and the minus is left for the caller.
std::string Read_Literal_Chars()
{
    std::string text;
    for (;;) {
        while (Is_Word_Char(static_cast<unsigned char>(ExpressionChar)) || ExpressionChar == '.') {
            text += ExpressionChar;
            Read_Expression_Char();
        }
        const char next = Peek_Expression_Char();
        if ((ExpressionChar != '-' && ExpressionChar != '+') || next < '0' || next > '9' ||
            !Awaits_Exponent_Sign(text))
            return text;
        text += ExpressionChar;
        Read_Expression_Char();
    }
}

char Read_Quoted_Character()
{
    // Column is one past the opening quote, so this is the column of the quote itself. For "ABC"
    // with its quote in column 10, reading resumes in column 13, on the C.
    const uint32_t open = Column - 1;
    const TQuotedSpan span = Measure_Line_Literal(open);
    // A longer literal is read on after its second character, where a
    // character's closing quote would stand: the rest of it follows the
    // value and is refused there.
    Column = span.Count <= 1 ? static_cast<uint32_t>(span.End) : open + 3;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    // An empty literal counts as character code 0.
    return span.Count == 0 ? '\0' : span.First;
}

// Returns the value as decimal text and also leaves the details of the operand in CurrentOperand.
// A quoted character gives its code, a float constant keeps its own text, and anything else is
// reduced to an integer.
std::string Read_Value(int32_t pass)
{
    const auto first = static_cast<unsigned char>(ExpressionChar);
    if (!Is_Literal_Start(first) && first != '.')
        Report_Error(pass, msgOwnText, "Value Expected");
    if (first == '"') {
        // The cast keeps codes above 127 positive: 0xE9 becomes 233 and not -23 where char is
        // signed.
        const uint32_t code = static_cast<unsigned char>(Read_Quoted_Character());
        CurrentOperand.TypeCode = tcIntConst;
        CurrentOperand.AsmText = std::to_string(code);
        return CurrentOperand.AsmText;
    }
    QuotedStringRead = false;
    const std::string text = Read_Literal_Chars();
    Skip_Expression_Blanks();
    if (text.empty()) {
        CurrentOperand.TypeCode = tcIntConst;
        CurrentOperand.AsmText.assign(1, '0');
        return "0";
    }
    Resolve_Operand(0, pass, text);
    if (CurrentOperand.TypeCode == tcFloatConst) {
        // A minus becomes part of the float's text, so a pending '-' before 2.5 returns -2.5. An
        // integer does not touch PendingSign.
        if (PendingSign == '-') {
            PendingSign = '*';
            return "-" + CurrentOperand.AsmText;
        }
        if (PendingSign == '~') {
            PendingSign = '*';
            // A float has no bitwise complement, so this is reported and the value is 0.
            Report_Error(pass, msgFloatComplement, "");
            return "0";
        }
        return CurrentOperand.AsmText;
    }
    return std::to_string(Constant_Number(CurrentOperand.AsmText));
}

std::string Read_Value_Text() { return Read_Value(3); }

void Pass_Parenthesised_Group()
{
    // Does nothing unless a bracket opens here. For (A+(B)) the depth goes 1, 2, 1, 0, and reading
    // stops at the first character after the matching bracket that is not blank. An unclosed group
    // ends with the line.
    if (ExpressionChar != '(') return;
    int32_t depth = 0;
    do {
        if (ExpressionChar == '(')
            ++depth;
        else if (ExpressionChar == ')')
            --depth;
        Read_Expression_Char();
    } while (depth > 0 && ExpressionChar != '\0');
    Skip_Expression_Blanks();
}

std::string Read_Item_Name()
{
    if (!Is_Alpha(static_cast<unsigned char>(ExpressionChar)))
        Report_Error(3, msgOwnText, "Item Expected");
    QuotedStringRead = false;
    ItemText.clear();
    // Points and '#' count as part of the name. The text stays in ItemText as well as being
    // returned.
    while (Is_Word_Char(static_cast<unsigned char>(ExpressionChar)) || ExpressionChar == '.' ||
           ExpressionChar == '#') {
        ItemText += ExpressionChar;
        Read_Expression_Char();
    }
    Skip_Expression_Blanks();
    return ItemText;
}

// Reports a missing character with the two texts of the reader; the
// character in its place is passed over in both cases.
static bool Expect_With(int32_t pass, char c, const char* syntaxText, const char* endText)
{
    bool found = true;
    if (ExpressionChar != c) {
        found = false;
        // Codes below 32 are taken as the end of the line. Without the cast, a character above 127
        // could be negative and be mistaken for one.
        if (static_cast<unsigned char>(ExpressionChar) >= 32)
            Report_Error(pass, msgOwnText, syntaxText);
        else
            Report_Error(pass, msgOwnText, std::string("Character '") + c + endText);
    }
    Read_Expression_Char();
    Skip_Expression_Blanks();
    return found;
}

bool Expect_Char_In_Pass(int32_t pass, char c)
{
    return Expect_With(pass, c, "Syntax Error. If the line is an expression, try simplifying or seperating it",
                       "' Expected, But 'End Of Line' Found Instead. If the line is an expression, try "
                       "simplifying or seperating it");
}

bool Expect_Char(char c) { return Expect_Char_In_Pass(3, c); }

// ---- Integer evaluator -----------------------------------------------------

int64_t Evaluate_Value(int32_t pass)
{
    // A name is resolved as an operand, and anything else is read as a literal. A label is refused
    // with the value 0.
    if (Is_Alpha(static_cast<unsigned char>(ExpressionChar))) {
        const std::string name = Read_Item_Name();
        Resolve_Operand(1, pass, name);
        if (CurrentOperand.TypeCode == tcLabel) {
            Report_Error(pass, msgOwnText, "Labels not allowed within a constant expression");
            return 0;
        }
        if (CurrentOperand.TypeCode == tcIntConst)
            return Constant_Number(CurrentOperand.AsmText);
        // What is neither a label nor an integer constant stands for its address, not for its
        // content.
        return Number_Pattern(Get_Operand_Address(CurrentOperand.AsmText));
    }
    return Constant_Number(Read_Value(pass));
}

int64_t Evaluate_Primary(int32_t pass)
{
    if (ExpressionChar != '(')
        return Evaluate_Value(pass);
    const TBracketLevel level;
    if (level.Too_Deep()) {
        // A null character matches no operator, so the loops inside the next enclosing bracket end
        // instead of descending further.
        ExpressionChar = '\0';
        return 0;
    }
    Expect_Char_In_Pass(pass, '(');
    // The contents start again at the loosest level, so (1+2)*3 gives 9.
    const int64_t value = Evaluate_Shift(pass);
    Expect_Char_In_Pass(pass, ')');
    return value;
}

// Takes at most one sign and applies it to the finished primary, so it binds tighter than the
// operators of two operands. Evaluate_Term reads each of its operands here, which is why 2*-3
// gives -6.
int64_t Evaluate_Unary(int32_t pass)
{
    const char sign = ExpressionChar;
    if (sign == '-' || sign == '~')
        Read_Expression_Char();
    const int64_t value = Evaluate_Primary(pass);
    if (sign == '-')
        return Number_Difference(0, value);
    if (sign == '~')
        return Number_Complement(value);
    return value;
}

static int64_t Divide_Checked(int32_t pass, int64_t a, int64_t b, bool remainder)
{
    // The divisor is tested before either helper is called. A zero is reported and the result is
    // 0, so evaluation can go on.
    if (b == 0) {
        Report_Error(pass, msgDivisionByZero, "");
        return 0;
    }
    return remainder ? Number_Remainder(a, b) : Number_Quotient(a, b);
}

// The operators '*', '/' and '&' share one level and are applied from left to right: 6 & 3 * 2 is
// (6 & 3) * 2, which is 4, where C would give 6.
int64_t Evaluate_Term(int32_t pass)
{
    int64_t value = Evaluate_Unary(pass);
    while (ExpressionChar == '*' || ExpressionChar == '/' || ExpressionChar == '&') {
        const char op = ExpressionChar;
        if (op == '&') {
            Expect_Char_In_Pass(pass, '&');
            value = Wrapped_Number(value & Evaluate_Unary(pass));
            continue;
        }
        Read_Expression_Char();
        const char second = ExpressionChar;
        if (op == '*' && (second == '/' || second == '*')) {
            // The middle or high part of the product's 32-bit pattern.
            Expect_Char_In_Pass(pass, second);
            value = Number_Product_Part(value, Evaluate_Unary(pass), second == '/' ? 8u : 16u);
        } else if (op == '*') {
            Skip_Expression_Blanks();
            value = Number_Product(value, Evaluate_Unary(pass));
        } else if (second == '/') {
            Expect_Char_In_Pass(pass, '/');
            // A double slash gives the remainder: 7 // 2 is 1, while 7 / 2 is 3.
            value = Divide_Checked(pass, value, Evaluate_Unary(pass), true);
        } else {
            Skip_Expression_Blanks();
            value = Divide_Checked(pass, value, Evaluate_Unary(pass), false);
        }
    }
    return value;
}

// Picks one decimal digit, counted from 0 at the right: 1234 ? 1 divides once to 123 and returns
// 3. The number is taken as its unsigned 32-bit pattern, and an index beyond the last digit gives
// 0.
int64_t Evaluate_Dig_Operator(int32_t pass, int64_t number)
{
    Expect_Char_In_Pass(pass, '?');
    Skip_Expression_Blanks();
    const uint32_t index = Number_Pattern(Evaluate_Term(pass)) & 0xFFu;
    uint32_t value = Number_Pattern(number);
    for (uint32_t k = 0; k < index && value != 0; ++k) value /= 10u;
    return value % 10u;
}

// Reverses the lowest count bits and drops the rest: 6 @ 3 turns 110 into 011, which is 3.
int64_t Evaluate_Reverse_Operator(int32_t pass, int64_t number)
{
    Expect_Char_In_Pass(pass, '@');
    Skip_Expression_Blanks();
    const uint32_t count = Number_Pattern(Evaluate_Term(pass)) & 0xFFu;
    uint32_t value = Number_Pattern(number);
    // The width must be fixed before the loop, which shifts value away. A number up to 65535 keeps
    // a result of 16 bits, so 1 @ 20 puts its bit at position 19 and the mask clears it.
    const uint32_t width = value > 0xFFFFu ? 0xFFFFFFFFu : 0xFFFFu;
    uint32_t reversed = 0;
    for (uint32_t k = 0; k < count; ++k) {
        reversed = (reversed << 1) | (value & 1u);
        value >>= 1;
    }
    return reversed & width;
}

// All six operators here rank equally and run from left to right: 1 | 1 + 1 is (1 | 1) + 1, which
// is 2, where C would give 3.
int64_t Evaluate_Sum(int32_t pass)
{
    int64_t value = Evaluate_Term(pass);
    while (ExpressionChar == '+' || ExpressionChar == '-' || ExpressionChar == '^' || ExpressionChar == '|' ||
           ExpressionChar == '?' || ExpressionChar == '@') {
        const char op = ExpressionChar;
        if (op == '?' || op == '@') {
            // Both helpers pass over the operator themselves and read their own right operand, so
            // the loop only stores the result.
            value = (op == '?' ? Evaluate_Dig_Operator : Evaluate_Reverse_Operator)(pass, value);
            continue;
        }
        Expect_Char_In_Pass(pass, op);
        const int64_t right = Evaluate_Term(pass);
        switch (op) {
        case '+': value = Number_Sum(value, right); break;
        case '-': value = Number_Difference(value, right); break;
        case '^': value = Wrapped_Number(value ^ right); break;
        case '|': value = Wrapped_Number(value | right); break;
        default: value = 0; break;
        }
    }
    return value;
}

// The loosest level: both sides of a shift are whole sums, so 1 + 2 << 3 gives 24.
int64_t Evaluate_Shift(int32_t pass)
{
    int64_t value = Evaluate_Sum(pass);
    while (ExpressionChar == '<' || ExpressionChar == '>') {
        const char op = ExpressionChar;
        if (Peek_Expression_Char() != op) {
            // A single '<' or '>' is no shift and ends the expression. The comma in its place is
            // taken by none of the operator loops, and Column stays just past the sign.
            ExpressionChar = ',';
            break;
        }
        Read_Expression_Char();
        Expect_Char_In_Pass(pass, op);
        value = Number_Shift(value, Evaluate_Sum(pass), op == '<');
    }
    return value;
}

int64_t Evaluate_Constant_Number_In_Pass(int32_t pass)
{
    // Clears a sign left over from earlier reading, which Read_Value would otherwise apply to a
    // float constant.
    PendingSign = ' ';
    // Column must stand on the first character of the expression. On return ExpressionChar holds
    // the character that ended it, which is not checked here, so the caller has to judge what
    // follows.
    Read_Expression_Char();
    Skip_Expression_Blanks();
    return Evaluate_Shift(pass);
}

int64_t Evaluate_Constant_Number() { return Evaluate_Constant_Number_In_Pass(3); }

int32_t Evaluate_Constant_Expression_In_Pass(int32_t pass)
{
    // The 32-bit pattern is reinterpreted as signed, so 0xFFFFFFFF comes back as -1.
    return static_cast<int32_t>(Number_Pattern(Evaluate_Constant_Number_In_Pass(pass)));
}

int32_t Evaluate_Constant_Expression() { return Evaluate_Constant_Expression_In_Pass(3); }
