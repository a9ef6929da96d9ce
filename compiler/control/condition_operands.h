// What the operands of a comparison become: the kind letter of an operand
// by its type, the temporaries of the condition unit, and the type in which
// an expression operand is computed.
#pragma once

#include <cstdint>
#include <string>

// The kind letter of an operand type: B W D F X T C Q Z L, or 0 for a type
// that no comparison takes.
char Condition_Kind_Of(uint32_t typeCode);

// The temporary "KRM_VAR" + VarStackDepth for a value of the type (0 taken
// as 1): in passes 1 and 2 its byte names are declared (or noted for the
// interrupt handler being compiled); VarStackDepth is not changed.
std::string Make_Temp_Var(uint32_t typeCode);

// The type and kind letter of an expression operand: a double, float or
// dword expression in its own type; otherwise a left operand as a word and
// a right one a size above a bit, byte or word left operand, in the left
// operand's type beside a dword, float or double.
struct TExpressionOperandType {
    uint32_t TypeCode;
    char Kind;
};
// True when an integer expression operand is computed in a dword whatever
// stands beside it: a dword operand; a constant beyond 16 bits, written or
// folded from constants (Bv - (7 - 41639)), which a word would cut; a signed
// operand beside a word without a sign or a constant above a signed word
// (40000 + Sw), whose values range beyond a signed word. Read after
// Count_Operands of the expression.
bool Expression_Side_Needs_Dword();
TExpressionOperandType Expression_Operand_Type(uint32_t operandSlot, uint32_t leftType, bool doubleFlag,
                                               bool floatFlag, bool dwordFlag);

// An expression without a signed operand, computed into a temporary of the
// kind (B W D ...), holds an unsigned value when an operand as wide as the
// temporary takes part (W + 0 = 65535 is no -1 beside a signed operand), or
// when its narrower operands meet no subtraction, "-" or "~" (B * B2 * 2);
// narrower operands that may go below 0 reach the temporary's top bit that
// way, which the signed reading keeps (B - 1 is -1). Read after
// Count_Operands of the expression.
bool Expression_Holds_Unsigned_Value(char kind);
// A temporary that holds a value of a declared sign (a macro's result): a
// signed value makes the comparison signed; an unsigned integer compares by
// its value beside a signed operand.
void Note_Compared_Temporary_Sign(const std::string& temporary, bool isSigned, uint32_t typeCode);

// An integer variable in CurrentOperand whose name an earlier operand of
// the statement read with the other sign (Temp < Temp.BYTE0, Case Temp
// beside Select Temp.BYTE0): its value is copied into a temporary of its
// type that carries its own sign (noted as for a comparison), which becomes
// CurrentOperand's text. False, and nothing written, for any other operand.
bool Copy_Operand_With_Own_Sign();

// True for a built-in function whose value is never negative (a table's
// entry or position, a count, a reading, a code or data read): beside a
// signed operand its temporary compares by that value (LookUp I, [200] is
// no -56).
bool Function_Value_Is_Unsigned(const std::string& keyword);

// Parses the operand at ConditionOperandSlot: Column at its start,
// ConditionToken its first token, OperandTermCount set. Stores its text and
// kind letter (computing it first into a temporary where a comparison cannot
// take it as written), moves the slot on and leaves the token after the
// operand in ConditionToken. The label is not used.
void Parse_Condition_Operand(const std::string& label);

// A statement word or built-in function as an operand: the function's value
// in a temporary of its result size, SIZEOF as a constant, the string
// functions refused. Stores the operand text and moves the slot on.
void Compile_Condition_Function_Operand();

// The kind of ABS's argument at the scan position (after the word ABS): a
// float, double or dword (or an expression that holds one) by its kind, a
// word for anything else. The scan position is kept; the operand
// count's flags may change.
uint32_t Absolute_Argument_Type();

// The type of the value of the built-in function at the scan position, as
// a comparison takes it: ABS by its argument's kind, CREAD and LREAD by the
// items of the table they read, any other by its result (tcWord for a
// function without a sized result). The scan position, CurrentOperand and
// IndexOperand are kept; the operand count's flags may change.
uint32_t Function_Result_Type(const std::string& keyword);

// The size that SIZEOF gives for the operand in CurrentOperand (looked up
// from the item): a string's or array's length, a variable's bytes, the bytes
// an integer constant needs, a data table's item count.
uint32_t Size_Of_Operand(const std::string& item);
