// The operand counter: a dry run of the expression grammar over the
// expression at the scan position that writes nothing and leaves the scan
// position where it was. It tells how many operands the expression has (1
// means a single item), whether all of them are constants, which sizes
// occur (the working type of the expression's temporaries), whether a
// function or procedure is called, and where the expression ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

extern int32_t OperationIndex;                  // 1 + operators found: the operand count after a count
extern std::vector<uint8_t> CountedOperandTypes;   // the type code of each operand found, in order
extern uint8_t IntegerConstantExpressionFlag;   // all integer constants, no function
extern uint8_t FloatConstantExpressionFlag;     // all constants, one a float, no function
extern uint8_t ExpressionFunctionFlag;          // a built-in function or a procedure is called
extern uint8_t DwordFlag;                       // a dword operand, array or function occurs
extern uint8_t FloatFlag;                       // a float one
extern uint8_t DoubleFlag;                      // a double one
extern uint8_t WideConstantFlag;                // an integer constant beyond 16 bits (below -32768, above 65535),
                                                // written or folded from constants
extern uint8_t ParenthesisedOperandFlag;        // the one operand stands in parentheses: "(V)", "-((V))"
extern uint8_t SignedOperandCounted;            // a signed variable, element or result, or a negative constant
                                                // (written or folded)
extern uint8_t UnsignedWordCounted;             // a word without a sign, or a constant above a signed word
extern uint8_t NegativeStepCounted;             // a subtraction computed at run time, or a "-" or "~" before an operand
extern int32_t ExpressionEndColumn;             // where the character that ended it stands
extern int32_t ExpressionResumeColumn;          // ExpressionEndColumn + 1

// The number of operands of the expression at the scan position; clears and
// sets every flag above. The scan position is unchanged.
uint32_t Count_Operands();
// Keeps what the last Count_Operands found for the next one, when it began
// at the scan position, joined no line and nothing was reported since it
// began: the next count then gives it again without reading the line, if
// it begins there too, on the same text in the same pass and line, with
// nothing reported between. For a reader that counts the operand and then
// compiles it, with nothing read between the two.
void Keep_Operand_Count();
// True when the operand at the scan position is for the expression
// compiler: more than one operand, or a single one in parentheses, which is
// no item that a caller could read itself. Counts as Count_Operands does.
bool Is_Expression_Operand();
// True when the integer expression at the scan position needs 32 bits to
// hold its value: a dword operand, an integer constant beyond 16 bits, or
// a constant expression whose value lies beyond them. For the commands that
// give an expression their own width (printed numbers, digits, raw bytes,
// stack and EEPROM words), so that a constant has one value folded or
// computed. Counts as Count_Operands does; the scan position is unchanged.
bool Expression_Needs_Dword();
// The count of a sub-expression (a function argument) from the current
// character; the outer count, recorded types and function flag are kept.
int32_t Count_Operands_From_Here();

// The levels of the dry run.
void Count_Shift();
void Count_Sum();
void Count_Term();
void Count_Primary();
// After an array name (in ItemText): the array's flags and the passing over
// of "[index]"; the type code to record.
uint8_t Count_Array_Operand(uint8_t typeCode);
void Record_Counted_Type(uint8_t typeCode);
// The counter's check of an expected character: reported, then passed over
// with the blanks behind it.
bool Expect_Char_While_Counting(char c);

// Each blank-separated name of the rows' Names, mapped to its row (for the
// tables of function names).
template <typename TRow, size_t N>
std::unordered_map<std::string_view, const TRow*> Index_Rows_By_Name(const TRow (&rows)[N])
{
    std::unordered_map<std::string_view, const TRow*> map;
    for (const TRow& row : rows) {
        for (size_t start = 0; start < row.Names.size();) {
            size_t end = row.Names.find(' ', start);
            if (end == std::string_view::npos) end = row.Names.size();
            map.emplace(row.Names.substr(start, end - start), &row);
            start = end + 1;
        }
    }
    return map;
}
