#include "compiler/expressions/operand_count.h"

#include <string_view>
#include <utility>
#include <unordered_map>

#include "compiler/commands/code_reads.h"
#include "compiler/text/reports.h"
#include "compiler/text/nesting.h"
#include "compiler/text/scanner.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/constant_numbers.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/text/literals.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/procedure_table.h"
#include "compiler/symbols/variables.h"

int32_t OperationIndex = 0;
std::vector<uint8_t> CountedOperandTypes;
uint8_t IntegerConstantExpressionFlag = 0;
uint8_t FloatConstantExpressionFlag = 0;
uint8_t ExpressionFunctionFlag = 0;
uint8_t DwordFlag = 0;
uint8_t FloatFlag = 0;
uint8_t DoubleFlag = 0;
uint8_t WideConstantFlag = 0;
uint8_t ParenthesisedOperandFlag = 0;
uint8_t SignedOperandCounted = 0;
uint8_t UnsignedWordCounted = 0;
uint8_t NegativeStepCounted = 0;
int32_t ExpressionEndColumn = 0;
int32_t ExpressionResumeColumn = 0;

namespace {

// How the counter passes over a function's arguments.
enum TArguments : uint8_t {
    arExpressions,   // expressions in parentheses, each counted on its own
    arNames,         // names in parentheses, read as items
    arGroup,         // a pointer operand with its signs: the parenthesised group
    arRest,          // the rest, counted as one sub-expression
    arNone,          // no arguments
    arStop,          // the count stops at the argument list
    arShiftList,     // pins and mode with their commas, then the bit count, "[n]" or n
    arItem,          // one item: in "(" ")" or "[" "]", or alone after the word
};

struct TCountedFunction {
    std::string_view Names;   // blank-separated
    uint8_t Type;
    uint8_t Flag;             // 'F' FloatFlag, 'X' DoubleFlag, 'D' DwordFlag, 'C' the flag of the
                              // type of the items of the table read, 'A' the flags of its argument,
                              // 0 none (the flags of its arguments are theirs)
    TArguments Arguments;
};

constexpr TCountedFunction Counted_Functions[] = {
    {"SIN COS SQR ATAN ASIN ACOS LOG LOG10 EXP TAN FLOOR CEIL FABS FROUND FNEAREST FIX8_8TOFLOAT", tcFloat, 'F',
     arExpressions},
    {"DSIN DCOS DSQR DATAN DASIN DACOS DLOG DLOG10 DEXP DTAN DFLOOR DCEIL DABS DROUND DNEAREST", tcDouble, 'X',
     arExpressions},
    {"ATAN2 MODF POW", tcFloat, 'F', arExpressions},
    {"DATAN2 MODD DPOW", tcDouble, 'X', arExpressions},
    {"ISIN ICOS ISQR NCD ADIN DIV32 FLOATTOFIX8_8 FIX8_8TOINT INTTOFIX8_8", tcWord, 0, arExpressions},
    {"ABS", tcWord, 'A', arExpressions},
    // A power of two up to 2^31 takes part as the dword it is.
    {"DCD", tcDword, 'D', arExpressions},
    {"FIX8_8ADD FIX8_8SUB FIX8_8MUL FIX8_8DIV RCIN COUNTER PULSIN", tcWord, 0, arExpressions},
    {"LEN", tcByte, 0, arNames},
    {"VAL", tcDword, 0, arNames},
    {"VARPTR ADDRESSOF PSV_ADDRESSOF SIZEOF", tcWord, 0, arItem},
    {"STRCMP", tcByte, 0, arNames},
    {"PTR8 CPTR8", tcByte, 0, arGroup},
    {"PTR16 CPTR16", tcWord, 0, arGroup},
    {"PTR32 CPTR32", tcDword, 'D', arGroup},
    {"PTR64 CPTR64", tcQword, 'D', arGroup},
    {"SHIN SHIFTIN", tcByte, 0, arShiftList},
    {"OREAD DIG GETBIT POT PIXEL LCDREAD", tcByte, 0, arExpressions},
    {"EREAD GETPIN", tcByte, 0, arExpressions},
    {"LREAD CREAD", tcByte, 'C', arExpressions},
    {"LOOKUP LOOKUPL LOOKDOWN LOOKDOWNL", tcByte, 'F', arRest},
    {"RANDOM", tcWord, 0, arNone},
    {"INKEY MOUSE_IN KEYBOARD_IN IRIN RC5IN SONYIN RSIN HRSIN HRSIN1 HRSIN2 HRSIN3 HRSIN4 INRESERVE1 INRESERVE2 "
     "INRESERVE3 INRESERVE4",
     tcByte, 0, arNone},
    {"BUSIN I2CIN I2CREAD HBUSIN LREAD8 CREAD8", tcByte, 0, arStop},
    {"LREAD16 CREAD16", tcWord, 0, arStop},
    {"LREAD32 CREAD32 LREAD64 CREAD64", tcDword, 'D', arStop},
};

// The row of each function name, built on first use.
const TCountedFunction* Counted_Function(std::string_view name)
{
    static const auto rows = Index_Rows_By_Name(Counted_Functions);
    const auto found = rows.find(name);
    return found == rows.end() ? nullptr : found->second;
}

// The number of the operand, bracketed group, term or sum that the count
// has just passed when it is an integer constant, or constants that the
// expression compiler folds into one (Folded: a number that no constant
// was written with); Known is false for anything else.
struct TCountedNumber {
    bool Known = false;
    bool Folded = false;
    int64_t Value = 0;
};
TCountedNumber CountedNumber;

void Note_Number_Sign(int64_t number)
{
    if (number < 0) SignedOperandCounted = 1;
    if (number > 32767) UnsignedWordCounted = 1;
}

bool Beyond_16_Bits(int64_t value) { return value < -32768 || value > 65535; }

// The sign flags of an integer constant operand, its sign applied; its
// number becomes the counted number.
void Note_Constant_Sign(char sign, const std::string& text)
{
    if (Is_Float_Number_Text(text)) return;
    const int64_t number = Constant_Number(Signed_Constant_Text(sign, text));
    Note_Number_Sign(number);
    CountedNumber = {true, false, number};
}

// A folded number that an operation computed at run time takes counts as a
// constant written with that number: its sign and width take part.
void Note_Folded_Number(const TCountedNumber& number)
{
    if (!number.Known || !number.Folded) return;
    Note_Number_Sign(number.Value);
    if (Beyond_16_Bits(number.Value)) WideConstantFlag = 1;
}

// The operation of two counted numbers, folded as the expression compiler
// folds it (code -1: an operator without a fold); otherwise it is computed
// at run time with what was folded for it.
TCountedNumber Fold_Counted_Numbers(const TCountedNumber& left, int32_t code, const TCountedNumber& right)
{
    int64_t value = 0;
    if (left.Known && right.Known && code >= 0 && Fold_Constant_Numbers(code, left.Value, right.Value, value))
        return {true, true, value};
    Note_Folded_Number(left);
    Note_Folded_Number(right);
    return {};
}

void Set_Size_Flag(uint8_t type)
{
    if (type == tcDword || type == tcDwordArray) DwordFlag = 1;
    if (type == tcFloat || type == tcFloatArray) FloatFlag = 1;
    if (type == tcDouble) DoubleFlag = 1;
}

// The next character of a text that the count passes over without reading
// it as operands (an array index, names): a quoted literal is passed whole,
// whatever it holds; an underscore that continues the line, and is no name's
// last character, joins the next line in its place, as between operands.
void Pass_Char()
{
    const auto before = static_cast<unsigned char>(ExpressionChar);
    if (ExpressionChar == '"' && Column > 0) Column = Past_Quoted_Literal(Column - 1);
    Read_Expression_Char();
    if (ExpressionChar == '_' && !Is_Word_Char(before) && Join_Continuation_Line()) Read_Expression_Char();
}

// An argument left out, or only its sign: nothing but perhaps a sign before
// the argument's comma or closing bracket. The call reports it.
bool Argument_Left_Out()
{
    uint32_t at = Column;
    char c = ExpressionChar;
    if (c == '-' || c == '~') {
        while (Is_Blank(static_cast<unsigned char>(Scan_Char_At(at)))) ++at;
        c = Scan_Char_At(at);
    }
    return c == ',' || c == ')';
}

// The arguments of a function or procedure in parentheses, each counted as a
// sub-expression (or read as a name); false when no ")" closes them.
bool Pass_Arguments(bool names)
{
    if (ExpressionChar != '(') return true;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    while (ExpressionChar != ')' && ExpressionChar != '\0' && !Is_Statement_End(static_cast<unsigned char>(ExpressionChar))) {
        if (names) {
            while (ExpressionChar != ',' && ExpressionChar != ')' && ExpressionChar != '\0' &&
                   !Is_Statement_End(static_cast<unsigned char>(ExpressionChar)))
                Pass_Char();
        } else if (!Argument_Left_Out()) {
            const uint32_t before = Column;
            Count_Operands_From_Here();
            if (Column == before) Read_Expression_Char();   // nothing taken: step on
        } else if (ExpressionChar != ',') {
            // Only a sign: passed over; the call reports the missing item.
            Read_Expression_Char();
            Skip_Expression_Blanks();
        }
        if (ExpressionChar != ',') break;
        Read_Expression_Char();
        Skip_Expression_Blanks();
    }
    if (ExpressionChar != ')') return false;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    return true;
}

// The arguments of a shift input written without parentheses: the three
// items before the bit count are passed with their commas, then the count,
// in square brackets or alone, so that an operator after it is counted.
void Pass_Shift_Arguments()
{
    if (ExpressionChar == '(') {
        Pass_Arguments(false);
        return;
    }
    auto at_end = [] { return ExpressionChar == '\0' || Is_Statement_End(static_cast<unsigned char>(ExpressionChar)); };
    for (int commas = 0; commas < 3 && !at_end(); Pass_Char())
        if (ExpressionChar == ',') ++commas;
    Skip_Expression_Blanks();
    if (ExpressionChar == '[') {
        while (ExpressionChar != ']' && !at_end()) Pass_Char();
        if (ExpressionChar == ']') Read_Expression_Char();
    } else {
        while (Is_Alpha(static_cast<unsigned char>(ExpressionChar)) || (ExpressionChar >= '0' && ExpressionChar <= '9'))
            Read_Expression_Char();
    }
    Skip_Expression_Blanks();
}

// The single item of an address or size function: bracketed, or written
// alone after the function's word (VarPtr W + 2), where the operators that
// follow it belong to the expression.
void Pass_Item_Argument()
{
    if (ExpressionChar == '(') {
        Pass_Arguments(true);
        return;
    }
    auto at_end = [] { return ExpressionChar == '\0' || Is_Statement_End(static_cast<unsigned char>(ExpressionChar)); };
    if (ExpressionChar == '[') {
        while (ExpressionChar != ']' && !at_end()) Pass_Char();
        if (ExpressionChar == ']') Read_Expression_Char();
    } else if (ExpressionChar == '"') {
        Pass_Char();
    } else {
        while (Is_Word_Char(static_cast<unsigned char>(ExpressionChar)) || ExpressionChar == '.') Read_Expression_Char();
    }
    Skip_Expression_Blanks();
}

// The size flags before a call's arguments: a float, double, dword or wide
// constant among the arguments is theirs, not the expression's around the
// call, which a result of its own type joins.
struct TArgumentSizeFlags {
    uint8_t Float = FloatFlag, Double = DoubleFlag, Dword = DwordFlag, Wide = WideConstantFlag;
    void Restore() const
    {
        FloatFlag = Float;
        DoubleFlag = Double;
        DwordFlag = Dword;
        WideConstantFlag = Wide;
    }
};

// The operator that an expression writes for a word of the conditions
// (AND, OR, XOR, NOT) standing at the position; "" for any other text.
std::string Symbol_For_Condition_Word(uint32_t at, std::string& word)
{
    while (at < LineLength && Is_Word_Char(static_cast<unsigned char>(Scan_Char_At(at)))) word += Scan_Char_At(at++);
    static constexpr std::pair<const char*, const char*> Words[] = {{"AND", "&"}, {"OR", "|"}, {"XOR", "^"}, {"NOT", "~"}};
    for (const auto& [condition, symbol] : Words)
        if (word == condition) return symbol;
    return "";
}

void Count_Procedure(const std::string& name)
{
    ExpressionFunctionFlag = 1;
    const int32_t index = Find_Procedure_Index(name);
    const uint8_t type = index < 0 ? static_cast<uint8_t>(tcEmpty) : Get_Procedure_Result(index).ResultType;
    if (index >= 0 && Get_Procedure_Result(index).ResultSigned == 1) SignedOperandCounted = 1;
    // The result's own type decides how the expression around the call is
    // computed.
    const TArgumentSizeFlags outer;
    if (!Pass_Arguments(false)) {
        // An argument that stops at a word of the conditions was written
        // with it as an operator.
        const uint32_t at = Column > 0 ? Column - 1 : 0;
        std::string word;
        const std::string symbol = Symbol_For_Condition_Word(at, word);
        if (!symbol.empty())
            Report_Error(2, msgOwnText, word + " only joins comparisons: an expression writes it as " + symbol);
        else
            Report_Error(2, msgOwnText, "Possibly incorrect amount of parameters");
    }
    outer.Restore();
    if (type == tcFloat) {
        FloatFlag = 1;
        Record_Counted_Type(tcFloat);
    } else if (type == tcDouble) {
        DoubleFlag = 1;
        Record_Counted_Type(tcDouble);
    } else if (type == tcDword) {
        // A dword result takes part whole, as a dword variable does.
        DwordFlag = 1;
        Record_Counted_Type(tcDword);
    } else {
        Record_Counted_Type(tcWord);
    }
    CountedNumber = {};
}

void Count_Function(const TCountedFunction& f)
{
    ExpressionFunctionFlag = 1;
    if (f.Flag == 'F') FloatFlag = 1;
    if (f.Flag == 'X') DoubleFlag = 1;
    if (f.Flag == 'D') DwordFlag = 1;
    if (f.Flag == 'C' && Column > 0) {
        // The address begins at the character after the function's word.
        --Column;
        const int32_t items = Code_Read_Item_Type();
        ++Column;
        if (items >= 0) Set_Size_Flag(static_cast<uint8_t>(items));
    }
    const TArgumentSizeFlags outer;
    switch (f.Arguments) {
    case arExpressions:
        Pass_Arguments(false);
        if (f.Flag == 0 || f.Flag == 'D') outer.Restore();
        break;
    case arNames: Pass_Arguments(true); break;
    case arGroup: Pass_Parenthesised_Group(); break;
    case arRest: {
        const uint32_t before = Column;
        Count_Operands_From_Here();
        if (Column == before) Read_Expression_Char();
        break;
    }
    case arShiftList: Pass_Shift_Arguments(); break;
    case arItem: Pass_Item_Argument(); break;
    case arNone:
    case arStop: break;
    }
    Record_Counted_Type(f.Type);
    CountedNumber = {};
}

} // namespace

void Record_Counted_Type(uint8_t typeCode) { CountedOperandTypes.push_back(typeCode); }

namespace {

void Note_Constant_Width(const std::string& text)
{
    if (Beyond_16_Bits(Constant_Number(text))) WideConstantFlag = 1;
}

} // namespace

bool Expect_Char_While_Counting(char c)
{
    bool found = true;
    if (ExpressionChar != c) {
        found = false;
        if (static_cast<unsigned char>(ExpressionChar) >= 32)
            Report_Error(3, msgOwnText,
                         "Unrecognised or Unsupported Parsing syntax. If the line is an expression, try simplifying "
                         "or seperating it");
        else
            Report_Error(3, msgOwnText,
                         std::string("Character '") + c +
                             "' Expected But 'End Of Line' Found Instead. If the line is an expression, try "
                             "simplifying or seperating it");
    }
    Read_Expression_Char();
    Skip_Expression_Blanks();
    return found;
}

uint8_t Count_Array_Operand(uint8_t typeCode)
{
    Mangle_Short_Name_In_Place(ItemText);
    if (typeCode == tcDwordArray) DwordFlag = 1;
    if (typeCode == tcFloatArray) FloatFlag = 1;
    if (typeCode == tcString) typeCode = tcByteArray;
    if (ExpressionChar == '[') {
        Expect_Char_While_Counting('[');
        // Inside parentheses (the arguments of a call as the index) commas
        // and elements belong to the index.
        int32_t depth = 0;
        while (ExpressionChar != '\0' && !Is_Statement_End(static_cast<unsigned char>(ExpressionChar)) &&
               (depth > 0 || !Is_Separator(static_cast<unsigned char>(ExpressionChar)))) {
            if (ExpressionChar == '(')
                ++depth;
            else if (ExpressionChar == ')' && depth > 0)
                --depth;
            Pass_Char();
        }
        Skip_Expression_Blanks();
        Expect_Char_While_Counting(']');
    }
    return typeCode;
}

void Count_Primary()
{
    char sign = ' ';
    if (ExpressionChar == '-' || ExpressionChar == '~') {
        sign = ExpressionChar;
        Read_Expression_Char();
    }
    if (ExpressionChar == '(') {
        Expect_Char_While_Counting('(');
        Count_Shift();
        Expect_Char_While_Counting(')');
        if (sign != '-' && sign != '~') return;
        // The sign before the group applies to its number, or makes the
        // group's value one that may lie below 0.
        if (CountedNumber.Known) {
            CountedNumber.Value = sign == '-' ? Number_Difference(0, CountedNumber.Value)
                                              : Number_Complement(CountedNumber.Value);
            CountedNumber.Folded = true;
        } else {
            NegativeStepCounted = 1;
        }
        return;
    }
    CountedNumber = {};
    if (sign == '-' || sign == '~') NegativeStepCounted = 1;
    if (!Is_Alpha(static_cast<unsigned char>(ExpressionChar))) {
        if (ExpressionChar == '"') {
            const uint32_t start = Column;
            const TQuotedSpan span = Measure_Line_Literal(start - 1);
            Column = static_cast<uint32_t>(span.End);
            if (span.Count <= 1) {
                Column = start;
                Read_Value_Text();
                Record_Counted_Type(tcIntConst);
            } else {
                CurrentOperand.AsmText.clear();
                CurrentOperand.TypeCode = tcQuotedString;
                Read_Expression_Char();
                Skip_Expression_Blanks();
                Record_Counted_Type(tcQuotedString);
            }
            return;
        }
        const std::string value = Read_Value_Text();
        if (CurrentOperand.TypeCode == tcFloatConst) FloatFlag = 1;
        if (CurrentOperand.TypeCode == tcIntConst) {
            Note_Constant_Sign(sign, CurrentOperand.AsmText);
            Note_Constant_Width(value);
        }
        Record_Counted_Type(CurrentOperand.TypeCode);
        return;
    }
    const std::string name = Read_Item_Name();
    if (name == "_CPROC_") {
        Count_Procedure(Read_Item_Name());
        return;
    }
    if (const TCountedFunction* f = Counted_Function(name)) {
        Count_Function(*f);
        return;
    }
    if (Is_Declared_Label(name)) {
        if (Find_Procedure_Index(name) >= 0)
            Count_Procedure(name);
        else
            Record_Counted_Type(tcWord);
        return;
    }
    Lookup_Operand(0, name);
    const uint8_t type = CurrentOperand.TypeCode;
    if (type == tcIntConst) {
        Note_Constant_Sign(sign, CurrentOperand.AsmText);
        Note_Constant_Width(CurrentOperand.AsmText);
        Record_Counted_Type(tcIntConst);
        return;
    }
    // A negated unsigned variable or element is a number with a sign; a
    // negated Word (down to -65535) still ranges beyond a signed word.
    const bool negatedUnsigned = sign == '-' && (type == tcByte || type == tcWord || type == tcDword ||
                                                 type == tcByteArray || type == tcWordArray || type == tcDwordArray);
    if (CurrentOperand.IsSigned == 1 || negatedUnsigned)
        SignedOperandCounted = 1;
    if (CurrentOperand.IsSigned != 1 && (type == tcWord || type == tcWordArray))
        UnsignedWordCounted = 1;
    if (type == tcFloatConst) {
        if (DoubleFlag == 0) FloatFlag = 1;
        Record_Counted_Type(tcFloatConst);
        return;
    }
    Set_Size_Flag(type);
    Record_Counted_Type(Count_Array_Operand(type));
}

void Count_Term()
{
    Count_Primary();
    TCountedNumber left = CountedNumber;
    while (ExpressionChar == '*' || ExpressionChar == '/' || ExpressionChar == '&') {
        const char op = ExpressionChar;
        int32_t code = opAnd;
        if (op == '&') {
            Expect_Char_While_Counting('&');
        } else {
            Read_Expression_Char();
            const char second = ExpressionChar;
            code = op == '*' ? (second == '*' ? opMulHigh : second == '/' ? opMulMiddle : opMultiply)
                             : (second == '/' ? opModulus : opDivide);
            if (ExpressionChar == '/' || (op == '*' && ExpressionChar == '*')) Expect_Char_While_Counting(ExpressionChar);
            Skip_Expression_Blanks();
        }
        Count_Primary();
        left = Fold_Counted_Numbers(left, code, CountedNumber);
        ++OperationIndex;
    }
    CountedNumber = left;
}

void Count_Sum()
{
    Count_Term();
    TCountedNumber left = CountedNumber;
    while (ExpressionChar == '+' || ExpressionChar == '-' || ExpressionChar == '^' || ExpressionChar == '|' ||
           ExpressionChar == '?' || ExpressionChar == '@') {
        const char op = ExpressionChar;
        Expect_Char_While_Counting(op);
        if (op == '?' || op == '@') Skip_Expression_Blanks();
        Count_Term();
        const int32_t code = op == '+' ? opAdd : op == '-' ? opSubtract : op == '^' ? opXor : op == '|' ? opOr : -1;
        const TCountedNumber folded = Fold_Counted_Numbers(left, code, CountedNumber);
        // A subtraction computed at run time may go below 0.
        if (op == '-' && !folded.Known) NegativeStepCounted = 1;
        left = folded;
        ++OperationIndex;
    }
    CountedNumber = left;
}

// Every count of a sub-expression (in brackets, or a function's or
// procedure's argument) starts here.
void Count_Shift()
{
    const TBracketLevel level;
    if (level.Too_Deep()) {
        ExpressionChar = '\0';
        return;
    }
    Count_Sum();
    TCountedNumber left = CountedNumber;
    while (ExpressionChar == '<' || ExpressionChar == '>') {
        const char op = ExpressionChar;
        if (Scan_Char_At(Column) != op) {
            ExpressionChar = ',';
            break;
        }
        Read_Expression_Char();
        Expect_Char_While_Counting(op);
        Count_Sum();
        left = Fold_Counted_Numbers(left, op == '<' ? opShiftLeft : opShiftRight, CountedNumber);
        ++OperationIndex;
    }
    CountedNumber = left;
}

namespace {

// Where the last count began: its column, line and pass, the line's length
// and the reports made before it.
struct TCountStart {
    uint32_t At = 0;
    uint32_t Length = 0;
    uint32_t Line = 0;
    uint32_t Reports = 0;
    int32_t Pass = -1;

    static TCountStart Now()
    {
        return {Column, LineLength, LineIndex, ReportCalls, static_cast<int32_t>(PassNumber)};
    }
    bool operator==(const TCountStart&) const = default;
};
TCountStart LastCountStart;

// A count kept for the next one.
struct TKeptCount {
    bool Valid = false;
    TCountStart Start;
    std::string Line;   // the scan line counted
    int32_t Operations = 0;
    std::vector<uint8_t> Types;
    uint8_t IntegerConstant = 0, FloatConstant = 0, Function = 0, Dword = 0, Float = 0, Double = 0, Wide = 0;
    uint8_t Parenthesised = 0, Signed = 0, UnsignedWord = 0, NegativeStep = 0;
    int32_t EndColumn = 0, ResumeColumn = 0;
    char LastChar = 0;
    TCountedNumber Number;
};
TKeptCount KeptCount;

}  // namespace

void Keep_Operand_Count()
{
    KeptCount.Valid = LastCountStart == TCountStart::Now();
    if (!KeptCount.Valid) return;
    KeptCount.Start = LastCountStart;
    KeptCount.Line = ScanLine;
    KeptCount.Operations = OperationIndex;
    KeptCount.Types = CountedOperandTypes;
    KeptCount.IntegerConstant = IntegerConstantExpressionFlag;
    KeptCount.FloatConstant = FloatConstantExpressionFlag;
    KeptCount.Function = ExpressionFunctionFlag;
    KeptCount.Dword = DwordFlag;
    KeptCount.Float = FloatFlag;
    KeptCount.Double = DoubleFlag;
    KeptCount.Wide = WideConstantFlag;
    KeptCount.Parenthesised = ParenthesisedOperandFlag;
    KeptCount.Signed = SignedOperandCounted;
    KeptCount.UnsignedWord = UnsignedWordCounted;
    KeptCount.NegativeStep = NegativeStepCounted;
    KeptCount.EndColumn = ExpressionEndColumn;
    KeptCount.ResumeColumn = ExpressionResumeColumn;
    KeptCount.LastChar = ExpressionChar;
    KeptCount.Number = CountedNumber;
}

namespace {

// The kept count, when it may stand for a count that begins now (only
// once).
bool Take_Kept_Count()
{
    if (!KeptCount.Valid) return false;
    KeptCount.Valid = false;
    if (!(KeptCount.Start == TCountStart::Now()) || KeptCount.Line != ScanLine) return false;
    OperationIndex = KeptCount.Operations;
    CountedOperandTypes = KeptCount.Types;
    IntegerConstantExpressionFlag = KeptCount.IntegerConstant;
    FloatConstantExpressionFlag = KeptCount.FloatConstant;
    ExpressionFunctionFlag = KeptCount.Function;
    DwordFlag = KeptCount.Dword;
    FloatFlag = KeptCount.Float;
    DoubleFlag = KeptCount.Double;
    WideConstantFlag = KeptCount.Wide;
    ParenthesisedOperandFlag = KeptCount.Parenthesised;
    SignedOperandCounted = KeptCount.Signed;
    UnsignedWordCounted = KeptCount.UnsignedWord;
    NegativeStepCounted = KeptCount.NegativeStep;
    ExpressionEndColumn = KeptCount.EndColumn;
    ExpressionResumeColumn = KeptCount.ResumeColumn;
    ExpressionChar = KeptCount.LastChar;
    CountedNumber = KeptCount.Number;
    return true;
}

}  // namespace

uint32_t Count_Operands()
{
    if (Take_Kept_Count()) return static_cast<uint32_t>(OperationIndex);
    LastCountStart = TCountStart::Now();
    DwordFlag = 0;
    FloatFlag = 0;
    DoubleFlag = 0;
    WideConstantFlag = 0;
    IntegerConstantExpressionFlag = 0;
    FloatConstantExpressionFlag = 0;
    ExpressionFunctionFlag = 0;
    SignedOperandCounted = 0;
    UnsignedWordCounted = 0;
    NegativeStepCounted = 0;
    const uint32_t start = Column;
    // An operand left out is reported as missing here, once for every
    // reader that counts its operand first; the dry run's own reader would
    // ask for a value instead.
    Report_Missing_Item();
    Column = start;
    CountedOperandTypes.clear();
    OperationIndex = 1;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    // A "(" first, after a sign that may stand before it.
    const bool bracketFirst = ExpressionChar == '(' ||
                              ((ExpressionChar == '-' || ExpressionChar == '~') && Scan_Char_At(Column) == '(');
    Count_Shift();
    ExpressionEndColumn = static_cast<int32_t>(Column) - 1;
    ExpressionResumeColumn = static_cast<int32_t>(Column);
    Column = start;
    int32_t integers = 0;
    int32_t floats = 0;
    for (const uint8_t type : CountedOperandTypes) {
        if (type == tcIntConst)
            ++integers;
        else if (type == tcFloatConst)
            ++floats;
    }
    const int32_t n = OperationIndex;
    ParenthesisedOperandFlag = n == 1 && bracketFirst ? 1 : 0;
    if (integers + floats == n && floats > 0 && ExpressionFunctionFlag == 0)
        FloatConstantExpressionFlag = 1;
    else if (integers == n && ExpressionFunctionFlag == 0)
        IntegerConstantExpressionFlag = 1;
    return static_cast<uint32_t>(n);
}

bool Is_Expression_Operand() { return Count_Operands() > 1 || ParenthesisedOperandFlag == 1; }

bool Expression_Needs_Dword()
{
    Count_Operands();
    if (DwordFlag == 1 || WideConstantFlag == 1) return true;
    if (IntegerConstantExpressionFlag != 1) return false;
    // Evaluated without reports (the compile of the expression makes them).
    const uint32_t start = Column;
    const bool wide = Beyond_16_Bits(Evaluate_Constant_Number_In_Pass(0));
    Column = start;
    Count_Operands();
    return wide;
}

int32_t Count_Operands_From_Here()
{
    const int32_t outerIndex = OperationIndex;
    const size_t outerTypes = CountedOperandTypes.size();
    const uint8_t outerFunction = ExpressionFunctionFlag;
    const uint8_t outerSigned = SignedOperandCounted, outerUnsignedWord = UnsignedWordCounted;
    const uint8_t outerNegativeStep = NegativeStepCounted;
    OperationIndex = 1;
    ExpressionFunctionFlag = 0;
    if (Column > 0) --Column;
    Read_Expression_Char();
    Skip_Expression_Blanks();
    Count_Shift();
    int32_t result = OperationIndex;
    OperationIndex = outerIndex;
    CountedOperandTypes.resize(outerTypes);
    ExpressionFunctionFlag = outerFunction;
    SignedOperandCounted = outerSigned;
    UnsignedWordCounted = outerUnsignedWord;
    NegativeStepCounted = outerNegativeStep;
    if (ExpressionFunctionFlag == 1 && result <= 1) ++result;
    return result;
}
