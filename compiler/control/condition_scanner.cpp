/*
 * Splits the statement line into condition tokens and leaves each one's meaning in shared globals.
 * Read_Condition_Token looks at the look-ahead in ConditionChar, passes control to the item, value
 * or symbol reader, then trims the token; names and numbers are also looked up, which fills
 * CurrentOperand and can set SignedComparison. ConditionChar must therefore already hold the next
 * character before a token is read, and a caller that needs an operand's details must take them
 * before the next lookup replaces them. The remaining functions report block errors and create and
 * place internal labels.
 */
#include "compiler/control/condition_scanner.h"

#include "compiler/emit/branch_writers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

char ConditionChar = 0;
std::string ConditionPrevToken;
int32_t ConditionSavedPos = 0;
std::string ConditionFileName;
uint32_t ConditionLineNumber = 0;
uint8_t QuotedOperandFlag = 0;
int32_t ConditionOperandType = tcWord;
uint8_t OperandTermCount = 0;
uint8_t SavedTempDepth = 0;
uint32_t LabelCounter = 1;

namespace {

constexpr uint32_t MaxQuotedLength = 1000;

bool Is_Condition_Blank(char c) { return c == ' ' || c == '\t'; }

// The token without the blanks (and anything below them) at both ends.
std::string Trimmed(const std::string& text)
{
    // The unsigned casts keep bytes above 127 from comparing as negative, which would strip them
    // as blanks. A 0 byte does count as a blank here.
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

// Words that need an operand after them; a THEN straight after one of these has no value before
// it.
bool Is_Combining_Word(const std::string& token)
{
    return token == "THEN" || token == "AND" || token == "OR" || token == "XOR" || token == "NOT";
}

// One backslash escape: the character written after the backslash and the single byte the pair
// becomes.
struct TEscape {
    char After;
    char Stands;
};
constexpr TEscape Escapes[] = {{'"', '"'}, {'\\', '\\'}, {'n', '\n'}, {'r', '\r'}, {'b', '\b'},
                               {'t', '\t'}, {'f', '\f'}, {'a', '\a'}, {'v', '\v'}};

}  // namespace

// The result stays in CurrentOperand and replaces whatever an earlier lookup left there.
void Lookup_Quietly(const std::string& text)
{
    const uint32_t saved = Column;
    Lookup_Operand(0, text);
    Column = saved;
}

char Next_Condition_Char()
{
    // The end of the line stops the scanner: the terminating 0 is read
    // again and again, the position stays one past it.
    ConditionChar = Scan_Char_At(Column);
    if (Column <= LineLength) ++Column;
    return ConditionChar;
}

void Skip_Condition_Blanks()
{
    while (Is_Condition_Blank(ConditionChar)) Next_Condition_Char();
}

void Read_Condition_Token()
{
    Skip_Condition_Blanks();
    const unsigned char c = static_cast<unsigned char>(ConditionChar);
    if (c != 0 && (Is_Alpha(c) || c == '"')) {
        Read_Condition_Item();
        // A literal's blanks are its text.
        if (QuotedStringRead) return;
        ConditionToken = Trimmed(ConditionToken);
        // The THEN is replaced by TQ0, so code that compares the token with THEN does not match
        // it.
        if (ConditionToken == "THEN" && Is_Combining_Word(ConditionPrevToken)) {
            ConditionToken = "TQ0";
            Report_Error_Pass3_Text(msgOwnText, "Value Expected");
        }
        Lookup_Quietly(ItemText);
        if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
        // A String directly followed by a bracket is an element, not the whole text: S[2] gets
        // kind 'B' from Condition_Kind_Of, S alone 'Z'. The look-ahead is still the character
        // right after the name, so a blank before the bracket prevents this.
        if (CurrentOperand.TypeCode == tcString && ConditionChar == '[') CurrentOperand.TypeCode = tcByteArray;
    } else if (c != 0 && (Is_Literal_Start(c) || c == '-' || c == '.')) {
        Read_Condition_Value();
        ConditionToken = Trimmed(ConditionToken);
    } else {
        Read_Condition_Symbol();
        ConditionToken = Trimmed(ConditionToken);
    }
    ConditionPrevToken = ConditionToken;
}

void Read_Condition_Item()
{
    Skip_Condition_Blanks();
    if (Read_Condition_Quoted_String() != 0) {
        ConditionToken = ItemText;
        Next_Condition_Char();
        return;
    }
    ConditionToken = " ";
    ItemText.clear();
    while (ConditionChar != 0 && (Is_Word_Char(static_cast<unsigned char>(ConditionChar)) || ConditionChar == '.' ||
                                  ConditionChar == '#')) {
        ItemText += ConditionChar;
        Next_Condition_Char();
    }
    ConditionToken = ItemText;
}

int32_t Read_Condition_Quoted_String()
{
    // Cleared before the quote test, so that a plain name leaves QuotedStringRead false;
    // Read_Condition_Token decides by it whether to trim and look up the token.
    QuotedStringLength = 0;
    QuotedStringRead = false;
    QuotedOperandFlag = 0;
    if (ConditionChar != '"') return 0;
    ItemText.clear();
    uint32_t count = 0;
    bool closed = false;
    // Column stands one past the opening quote.
    while (Column < LineLength) {
        char c = Source_Char_At(Column++);
        if (c == '"') {
            closed = true;
            break;
        }
        // An escaped quote is consumed here and so does not close the string. A backslash before a
        // character that is not in the table stays in the text, and that character is read next as
        // an ordinary one.
        if (c == '\\' && Column < LineLength) {
            for (const TEscape& e : Escapes)
                if (e.After == Source_Char_At(Column)) {
                    c = e.Stands;
                    ++Column;
                    break;
                }
        }
        ItemText += c;
        ++count;
    }
    int32_t result = static_cast<int32_t>(count);
    if (!closed) Report_Error_Pass3_Text(msgOwnText, "End Quote missing from quoted character string");
    if (count > MaxQuotedLength) {
        Report_Error_Pass3_Text(msgOwnText, "Too many characters in the quoted string. Maximum is 1000");
        // Only the returned length is replaced; ItemText keeps the whole text and
        // QuotedStringLength is set from the real count.
        result = 20;
    }
    QuotedStringLength = static_cast<uint16_t>(count);
    QuotedStringRead = true;
    QuotedOperandFlag = 1;
    // A one-character string becomes its character code in decimal: "A" gives 65.
    if (count == 1) ItemText = std::to_string(static_cast<unsigned char>(ItemText[0]));
    if (count == 0) {
        // An empty string reads as the number 0. Its result is 1 because Read_Condition_Item takes
        // a result of 0 to mean that no string was there, while QuotedStringLength stays 0.
        ItemText = "0";
        result = 1;
    }
    // The caller takes the look-ahead from the first character after the blanks.
    Next_Char();
    return result;
}

namespace {

// A minus followed by a number or a named constant: the constant's sign,
// which reaches the dispatcher. Before a variable, an element or a bracket
// the minus is that operand's own, and the operand parser computes it.
bool Minus_Before_Constant(const std::string& token)
{
    // A lone minus, as before a blank or a bracket, has no constant attached.
    if (token.size() < 2) return false;
    const unsigned char first = static_cast<unsigned char>(token[1]);
    if (first == '.' || (Is_Literal_Start(first) && first != '"')) return true;
    // This lookup overwrites CurrentOperand with the operand without its minus, so the caller
    // fills the fields in again afterwards.
    Lookup_Quietly(token.substr(1));
    return CurrentOperand.TypeCode == tcIntConst || CurrentOperand.TypeCode == tcFloatConst;
}

}  // namespace

void Read_Condition_Value()
{
    // Kept because a minus that belongs to a variable must leave the earlier sign as it was; see
    // the restore below.
    const char signBefore = OperandSignChar;
    OperandSignChar = ' ';
    Skip_Condition_Blanks();
    ItemText.clear();
    // A "+" after a mantissa and "E", before a digit, is the exponent's sign.
    const auto exponentPlus = [] {
        // In 1.5E+3 the look-ahead is the plus, Column is on the 3 and ItemText holds 1.5E, so the
        // plus joins the number.
        const char next = Scan_Char_At(Column);
        return ConditionChar == '+' && next >= '0' && next <= '9' && Awaits_Exponent_Sign(ItemText);
    };
    while (ConditionChar != 0 && (Is_Word_Char(static_cast<unsigned char>(ConditionChar)) || ConditionChar == '-' ||
                                  ConditionChar == '.' || exponentPlus())) {
        ItemText += ConditionChar;
        Next_Condition_Char();
    }
    Lookup_Quietly(ItemText);
    if (CurrentOperand.TypeCode == tcFloatConst) {
        if (ItemText.starts_with("-")) OperandSignChar = '-';
        ConditionToken = CurrentOperand.AsmText;
    } else if (ItemText.starts_with("-")) {
        OperandSignChar = Minus_Before_Constant(ItemText) ? '-' : signBefore;
        // The same 32 bits are kept in two forms: a value of 4294967291 leaves 4294967291 in
        // ConditionToken, but -5 in ItemText and the operand text.
        const uint32_t v = Text_To_Value(ItemText);
        ConditionToken = std::to_string(v);
        ItemText = std::to_string(static_cast<int32_t>(v));
        CurrentOperand.AsmText = ItemText;
        CurrentOperand.TypeCode = tcIntConst;
        CurrentOperand.BitOrLength = 0;
    } else {
        ConditionToken = std::to_string(Text_To_Value(ItemText));
        Lookup_Quietly(ItemText);
        if (CurrentOperand.IsSigned == 1) SignedComparison = 1;
    }
}

void Read_Condition_Symbol()
{
    Skip_Condition_Blanks();
    // At the end of the line this is a single 0 character, which Read_Condition_Token trims away,
    // so the end shows as an empty ConditionToken.
    ConditionToken = std::string(1, ConditionChar);
    ItemText = ConditionToken;
    Next_Condition_Char();
}

void Report_Condition_Error(const std::string& message, const std::string& fileName, uint32_t lineNumber)
{
    Column = LineLength;
    // An ErrorCount of 20 still lets one message through, which makes it 21; after that nothing
    // more is added here.
    if (PassNumber != 3 || LineHasError || ErrorCount > 20) return;
    MessageLines.push_back(Located_Message_Line(ErrorLineKind, lineNumber, fileName, message + " !"));
    ++ErrorCount;
    LineHasError = true;
}

// The error names the line in ConditionLineNumber, which a nested block overwrites with its own,
// so a block must call TBlockHead::Restore after its body and before this check. On a match the
// token after the closing word is already read on return.
void Expect_Block_End(const std::string& word)
{
    if (ConditionToken == word) {
        Read_Condition_Token();
        return;
    }
    std::string message = "Expected " + word;
    if (word == "WEND") message = "While without corresponding Wend";
    if (word == "UNTIL") message = "Repeat without corresponding Until";
    if (word == "LOOP") message = "Do without corresponding Loop";
    Report_Condition_Error(message, ConditionFileName, ConditionLineNumber);
}

std::string New_Label_Name()
{
    // Incremented before use, so a counter of 1 gives _lbl__2 first; a For that starts there takes
    // 2, 3 and 4 for its top, exit and next labels. A label keeps its name from pass to pass only
    // if each pass requests labels in the same order.
    ++LabelCounter;
    return "_lbl__" + std::to_string(LabelCounter);
}

void Emit_Label_If_Named(const std::string& label)
{
    if (!label.empty()) Emit_Label(label);
}

void Emit_Goto_Label(const std::string& label) { Emit_Goto(label); }
void Emit_Branch_Zero(const std::string& label) { Emit_Bra_Cond(ccZ, label); }
void Emit_Branch_Not_Zero(const std::string& label) { Emit_Bra_Cond(ccNZ, label); }
