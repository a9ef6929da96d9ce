#include "compiler/control/condition_grammar.h"

#include "compiler/compare/signed_compare_forms.h"
#include "compiler/control/comparison_dispatch.h"
#include "compiler/control/condition_operands.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/emit/byte_helpers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/size_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

bool Is_Relation_Char(const std::string& token) { return token == "!" || token == "=" || token == "<" || token == ">"; }

bool Is_Combining_Token(const std::string& token) { return token == "AND" || token == "OR" || token == "XOR"; }

// Before each And, Or and Xor term: the operand slots empty, the
// temporaries of the terms before free again.
void Start_Next_Term()
{
    ConditionOperandSlot = 1;
    ConditionOperandText[1] = " ";
    ConditionOperandText[2] = " ";
    VarStackDepth = SavedTempDepth;
}

void Read_Next_Token()
{
    ConditionSavedPos = static_cast<int32_t>(Column);
    Read_Condition_Token();
}

void Finish_Combining(const char* instruction)
{
    Emit_Instruction(instruction);
    SignedComparison = 0;
    ConditionOperandType = tcWord;
    ConditionOperandSlot = 1;
}

}  // namespace

void Parse_Condition(const std::string& label)
{
    ConditionOperandType = tcWord;
    Parse_And(label);
    while (ConditionToken == "OR" || ConditionToken == "XOR") {
        Start_Next_Term();
        Push_Condition_Result("WREG");
        if (ConditionToken == "OR")
            Parse_Or_Term(label);
        else
            Parse_Xor_Term(label);
    }
}

void Parse_Or_Term(const std::string& label)
{
    ConditionOperandType = tcWord;
    Read_Next_Token();
    Parse_And(label);
    Combine_Or_Result();
}

void Parse_Xor_Term(const std::string& label)
{
    ConditionOperandType = tcWord;
    Read_Next_Token();
    Parse_And(label);
    Combine_Xor_Result();
}

void Parse_And(const std::string& label)
{
    Parse_Not(label);
    while (ConditionToken == "AND") {
        Start_Next_Term();
        Push_Condition_Result("WREG");
        Read_Next_Token();
        Parse_Not(label);
        Combine_And_Result();
    }
}

void Parse_Not(const std::string& label)
{
    if (ConditionToken != "NOT") {
        Parse_Relation(label);
        return;
    }
    // A Not that is the whole condition inverts the block's final branch; a
    // Not term inside a chain inverts its own truth value, so that it
    // negates only its term and two Nots cancel.
    const uint8_t before = ConditionNotFlag;
    const bool first = ComparisonCount == 0;
    ConditionNotFlag = 1;
    Read_Next_Token();
    Parse_Relation(label);
    if (first && !Is_Combining_Token(ConditionToken)) {
        Emit_Not_Result();
        return;
    }
    ConditionNotFlag = before;
    Emit_Instruction("Xor.w #1,W0");
}

void Parse_Relation(const std::string& label)
{
    Parse_Operand_Expression(label);
    if (ConditionToken == "=")
        Parse_Equal_Relation(label);
    else if (ConditionToken == "<")
        Parse_Less_Relation(label);
    else if (ConditionToken == ">")
        Parse_Greater_Relation(label);
    else if (ConditionToken == "!")
        Parse_Not_Equal_Relation(label);
    else {
        // An operand without a relation holds when it is not 0.
        ++ComparisonCount;
        ConditionOperandKind[ConditionOperandSlot] = "C";
        ConditionOperandText[ConditionOperandSlot] = "0";
        ++ConditionOperandSlot;
        const char sign = OperandSignChar;
        if (ConditionOperandKind[1] == "C") OperandSignChar = ' ';
        Compile_Relation("NE", label);
        OperandSignChar = sign;
        return;
    }
    // A further relational operator right after a comparison (A = B < C)
    // would start a comparison from stale operands.
    if (Is_Relation_Char(ConditionToken))
        Report_Condition_Error("General Syntax Error", ConditionFileName, ConditionLineNumber);
}

// The right operand of "=" or "<>" (a doubled "=" is stepped over), then the
// relation itself.
static void Parse_Equality_Relation(const std::string& label, const char* relation)
{
    Read_Next_Token();
    if (ConditionToken == "=") {
        Parse_Right_After_Operator(label);
    } else {
        Column = static_cast<uint32_t>(ConditionSavedPos);
        Parse_Right_Operand(label);
    }
    Compile_Relation(relation, label);
}

void Parse_Equal_Relation(const std::string& label) { Parse_Equality_Relation(label, "E"); }

void Parse_Not_Equal_Relation(const std::string& label) { Parse_Equality_Relation(label, "NE"); }

void Parse_Less_Relation(const std::string& label)
{
    Read_Next_Token();
    if (ConditionToken == "=") {
        Parse_Less_Equal_Relation(label);
    } else if (ConditionToken == ">") {
        Parse_Not_Equal_Relation(label);
    } else {
        Parse_Right_Operand(label);
        Compile_Relation("L", label);
    }
}

void Parse_Less_Equal_Relation(const std::string& label)
{
    Parse_Right_After_Operator(label);
    Compile_Relation("LE", label);
}

void Parse_Greater_Relation(const std::string& label)
{
    Read_Next_Token();
    if (ConditionToken == "=") {
        Parse_Right_After_Operator(label);
        Compile_Relation("GE", label);
    } else {
        Parse_Right_Operand(label);
        Compile_Relation("G", label);
    }
}

void Parse_Right_After_Operator(const std::string& label)
{
    Read_Next_Token();
    Parse_Right_Operand(label);
}

void Parse_Right_Operand(const std::string& label)
{
    ++ComparisonCount;
    Parse_Operand_Expression(label);
    // The minus of a constant on the left stays the comparison's sign beside
    // a right operand that is no constant, whatever the right side's reader
    // made of its own first sign or number (-86 = 87 ^ Sx, -5 < -Wv + 2).
    if (ConstantMinus[1] && ConditionOperandKind[1] == "C" && ConditionOperandKind[2] != "C") OperandSignChar = '-';
    ConditionOperandSlot = 1;
}

void Parse_Operand_Expression(const std::string& label)
{
    Column = static_cast<uint32_t>(ConditionSavedPos);
    if (Column >= 2) {
        const char before = Scan_Char_At(Column - 2);
        if (before == '=' || before == '>' || before == '<') --Column;
    }
    const uint32_t count = Count_Operands();
    // An operand in parentheses is compiled as an expression.
    OperandTermCount = static_cast<uint8_t>(ParenthesisedOperandFlag == 1 ? 2 : count);
    if (SignedOperationFlag == 1) SignedComparison = 1;
    Parse_Condition_Operand(label);
    if (Column >= 2 && Scan_Char_At(Column - 2) == ')') --Column;
}

void Compile_Relation(const std::string& relation, const std::string& label)
{
    ComparisonOperator = (SignedComparison == 1 ? "S" : "") + relation;
    Build_Comparison_Code();
    Compile_Comparison(ComparisonCode, label);
    // What made this comparison signed, or its constant negative, belongs to
    // it alone: the next comparison starts unsigned and unsigned again.
    SignedComparison = 0;
    SignedOperationFlag = 0;
    OperandSignChar = ' ';
    UnsignedTemporaries.clear();
}

void Push_Condition_Result(const std::string& operand)
{
    if (Get_Operand_Address(operand) == 0)
        Emit_Instruction("Mov.w W0,[W15++]");
    else
        Move_Byte_To_Word(operand, "[W15++]");
}

void Combine_And_Result() { Finish_Combining("And.w W0,[--W15],W0"); }
void Combine_Or_Result() { Finish_Combining("Ior.w W0,[--W15],W0"); }
void Combine_Xor_Result() { Finish_Combining("Xor.w W0,[--W15],W0"); }

void Emit_Not_Result() { Emit_Sublw("0"); }
