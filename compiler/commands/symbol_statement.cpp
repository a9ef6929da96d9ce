#include "compiler/commands/symbol_statement.h"

#include <string>

#include "compiler/expressions/constant_eval.h"
#include "compiler/symbols/alias_constants.h"
#include "compiler/symbols/declared_symbols.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/text/literals.h"
#include "compiler/text/program_lines.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// A word that a Symbol may neither declare nor take as its value.
bool Is_Protected_Word(const std::string& word)
{
    if (Lookup_Keyword(word) < 0)
        return false;
    return TokenKind == tkCommand || TokenKind == tkFunction || TokenKind == tkType || TokenKind == tkAsmName;
}

bool Begins_Literal(const std::string& text)
{
    return !text.empty() && Is_Literal_Start(static_cast<unsigned char>(text[0]));
}

// The evaluators read one character beyond the expression.
void Step_Back_From_Expression()
{
    if (Column > 0)
        --Column;
}

// The constant expression at the scan position as the text of a constant:
// CurrentOperand.TypeCode tells whether it is a float or an integer.
std::string Constant_Value_Text()
{
    Count_Operands();
    if (FloatConstantExpressionFlag) {
        Evaluate_Float_Constant_Expression_In_Pass(1);
        Step_Back_From_Expression();
        const std::string text = CurrentOperand.AsmText;
        CurrentOperand.TypeCode = tcFloatConst;
        return text;
    }
    const int64_t value = Evaluate_Constant_Number_In_Pass(1);
    Step_Back_From_Expression();
    CurrentOperand.TypeCode = tcIntConst;
    return std::to_string(value);
}

// A value that is no entry: a literal or an expression of literals.
void Make_Literal_Constant(uint8_t local, char first, const std::string& key, const std::string& spelling)
{
    if (Count_Operands() > 1) {
        const std::string text = Constant_Value_Text();
        Dim_Constant_Entry(local, ' ', key, spelling, text);
        return;
    }
    const uint32_t start = Column;
    Count_Operands();
    if (FloatConstantExpressionFlag) {
        Read_Dotted_Word();
        Report_Malformed_Number(1, ItemText);
        CurrentOperand.TypeCode = tcFloatConst;
        Dim_Constant_Entry(local, first, key, spelling, ItemText);
        return;
    }
    Column = start;
    // A whole number beyond 32 bits keeps its digits, as the same literal
    // written in place does: a Float or Double takes all of it, an integer
    // its value modulo 2^32.
    Peek_Item();
    if (Is_Wide_Whole_Number(ItemText.starts_with("-") ? ItemText.substr(1) : ItemText)) {
        Read_Item();
        CurrentOperand.TypeCode = tcIntConst;
        Dim_Constant_Entry(local, first, key, spelling, ItemText);
        return;
    }
    const std::string text = Constant_Value_Text();
    Dim_Constant_Entry(local, first, key, spelling, text);
}

} // namespace

void Compile_Symbol(uint8_t local)
{
    if (PassNumber > 2) {
        // A name that the compiler needed for an entry of its own is
        // refused; the statement is stepped over, so that statements after
        // it on the line are compiled.
        Read_Item();
        std::string name = ItemText;
        Mangle_Short_Name_In_Place(name);
        const std::string key = local ? CurrentProcKey + "_" + name : name;
        if (!Check_Compiler_Name_Taken(key, ItemOriginalCase)) {
            Note_Declared_Symbol(key, "Duplicate Variable " + Duplicate_Name_Text(key, ItemOriginalCase));
            Pass_Over_Statement();
        }
        return;
    }
    CurrentOperand.Name.clear();
    CurrentOperand.AsmText.clear();
    // An alias of a String or byte array takes the target's length: none
    // that an earlier Dim's brackets left.
    DimArrayLength = 0;
    if (LabelEmitted)
        Report_Error_Pass1_Text(msgOwnText, "Labels not allowed with Symbol directive");

    Peek_Item();
    if (ItemText.empty()) {
        Report_Error_Pass1_Text(msgOwnText, "Missing Alias name");
        return;
    }
    if (Is_Protected_Word(ItemText)) {
        Report_Error_Pass1_Text(msgProtectedKeyword, ItemText);
        return;
    }
    Read_Item();
    if (Refuse_Unsafe_Name(1, ItemOriginalCase) || Refuse_Long_Name(1, "Symbol", ItemOriginalCase))
        return;
    std::string name = ItemText;
    Mangle_Short_Name_In_Place(name);
    const std::string written = ItemOriginalCase;
    const std::string key = local ? CurrentProcKey + "_" + name : name;
    const std::string spelling = local ? CurrentProcSpelling + "_" + written : written;
    if (PassNumber == 1 && Lookup_Named_Var(0, key)) {
        Report_Error_Pass1_Text(msgOwnText, "Duplicate declaration " + Duplicate_Name_Text(key, name));
        return;
    }

    if (Next_Char() == '=') {
        ++Column;
        Next_Char();
    }
    const uint32_t valueStart = Column;
    const char first = Scan_Char_At(Column);
    Read_Item();
    const uint32_t afterValue = Column;
    const std::string valueWritten = ItemOriginalCase;
    std::string item = ItemText;
    // A quoted literal of more than one character is text: no keyword, no
    // entry and no label, so no value a Symbol can name.
    const bool text = QuotedStringRead && QuotedStringLength > 1;
    if (item.empty() && first != '(' && first != '.') {
        Report_Error_Pass1_Text(msgOwnText, "Missing alias name");
        return;
    }
    if (!text && Is_Protected_Word(item)) {
        Report_Error_Pass1_Text(msgProtectedKeyword, item);
        return;
    }
    // A label keeps its name: the one-letter rule of pass 1 knows no label.
    const std::string label = item;
    if (InProcedure) {
        if (Is_Local_Var(CurrentProcKey + "_" + item) == 1)
            item = CurrentProcKey + "_" + item;
    } else {
        Mangle_Short_Name_In_Place(item);
    }

    bool made = false;
    if (!text && !item.empty() && Lookup_Named_Var(0, item)) {
        if (Scan_Char_At(Column) == '.') {
            ++Column;
            Read_Item();
            const std::string part = ItemText;
            const unsigned char start = part.empty() ? 0 : static_cast<unsigned char>(part[0]);
            if (Is_Alpha(start)) {
                Dim_Part_Alias_Entry(local, key, spelling, item, part);
                made = true;
            } else if (Is_Literal_Start(start)) {
                Dim_Bit_Alias_Entry(local, key, spelling, item, part);
                made = true;
            }
        }
        if (!made) {
            Lookup_Named_Var(1, item);
            const uint8_t type = CurrentOperand.TypeCode;
            Column = valueStart;
            if (type == tcIntConst || type == tcFloatConst) {
                const std::string text = Constant_Value_Text();
                Dim_Constant_Entry(local, first, key, spelling, text);
            } else {
                Dim_Alias_Entry(local, key, spelling, item);
                Column = afterValue;
            }
            made = true;
        }
    } else if (Begins_Literal(item) || first == '.' || first == '(' || first == '-' || first == '~') {
        Column = valueStart;
        Make_Literal_Constant(local, first, key, spelling);
        made = true;
    } else if (!text && (Check_Label_Reference(0, label) || (PassNumber == 1 && Is_Label(label)))) {
        // (In pass 1 the label reference check knows no label; the labels
        // placed before this line are in the table already.)
        Dim_Alias_Entry(local, key, spelling, label);
        made = true;
    }
    if (!made) {
        // A name that a later line declares is no entry yet: the Symbol
        // must follow it.
        if (!text && !label.empty() && Is_Alpha(static_cast<unsigned char>(label[0])) && Declared_After_This_Line(label)) {
            Report_Error_Pass1_Text(msgOwnText, valueWritten + " is declared after this line. A Symbol must follow the "
                                                               "declaration of what it names");
            return;
        }
        Lookup_Operand(1, item);
        Report_Error_Pass1_Text(msgOwnText, "Symbol declaration missing or incorrect");
        return;
    }
    // A Symbol names one thing: what stands behind it (an operator and an
    // operand that would make an expression of a variable, a second value)
    // would be dropped.
    Check_Illegal_Characters(1);
}
