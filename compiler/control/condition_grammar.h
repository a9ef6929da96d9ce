// The condition grammar: recursive descent over the condition scanner's
// tokens with Not, And, Or and Xor. A single comparison without Not becomes
// one compare-and-branch to the block's label; every other condition leaves
// each comparison's truth value in W0, keeps partial results on the W15
// stack and combines them, and the block then branches on the Z flag.
#pragma once

#include <string>

// The entry: ConditionToken holds the condition's first token. Returns with
// the token after the condition in ConditionToken.
void Parse_Condition(const std::string& label);
void Parse_Or_Term(const std::string& label);
void Parse_Xor_Term(const std::string& label);
void Parse_And(const std::string& label);
void Parse_Not(const std::string& label);
void Parse_Relation(const std::string& label);
void Parse_Equal_Relation(const std::string& label);
void Parse_Not_Equal_Relation(const std::string& label);
void Parse_Less_Relation(const std::string& label);
void Parse_Less_Equal_Relation(const std::string& label);
void Parse_Greater_Relation(const std::string& label);
void Parse_Right_After_Operator(const std::string& label);
void Parse_Right_Operand(const std::string& label);
void Parse_Operand_Expression(const std::string& label);

// The relation compilers, one per relation code ("E", "NE", "G", "L", "LE",
// "GE"): the code with "S" in front when signed, built and compiled.
void Compile_Relation(const std::string& relation, const std::string& label);

void Push_Condition_Result(const std::string& operand);
void Combine_And_Result();
void Combine_Or_Result();
void Combine_Xor_Result();
void Emit_Not_Result();
