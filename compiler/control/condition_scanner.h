// The condition scanner: a token reader of its own over the statement line
// (ScanLine, Column) that classifies what comes next in a condition: the
// words THEN, AND, OR, XOR and NOT, the characters of the relational
// operators, names, numbers and quoted strings. It keeps Column one past its
// look-ahead character and never moves past the end of the line.
//
// Also here: the condition unit's error line writer, which reports against
// the line of the block statement being compiled, the check of a block's
// closing word, and the internal labels with the writers that place them.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/control/condition_state.h"

extern char ConditionChar;               // the look-ahead character; 0 at the end of the line
extern std::string ConditionPrevToken;   // the token read before ConditionToken (quoted strings excepted)
extern int32_t ConditionSavedPos;        // Column before the last token that a grammar step read
extern std::string ConditionFileName;    // file of the block statement being compiled
extern uint32_t ConditionLineNumber;     // its 1-based line number
extern uint8_t QuotedOperandFlag;        // the last name-or-string token was a quoted string
extern int32_t ConditionOperandType;     // type code of the last operand parsed
extern uint8_t OperandTermCount;         // terms of the operand being parsed
extern uint8_t SavedTempDepth;           // VarStackDepth when the condition started
extern uint32_t LabelCounter;            // the last internal label's number; 1 at each pass start

// The line and file of a block statement's head, stored back into
// ConditionLineNumber and ConditionFileName after its body, so that what the
// block reports after its body names its own head.
struct TBlockHead {
    uint32_t Line;
    std::string File;
    void Restore() const
    {
        ConditionLineNumber = Line;
        ConditionFileName = File;
    }
};

char Next_Condition_Char();
void Skip_Condition_Blanks();
void Read_Condition_Token();
void Read_Condition_Item();
int32_t Read_Condition_Quoted_String();
void Read_Condition_Value();
void Read_Condition_Symbol();
// Looks a token up without reporting, the scan position kept.
void Lookup_Quietly(const std::string& text);

// "Error at Line [n]\tIn file [f]\t*** message ! ***" in pass 3, at most one
// per line; the rest of the line is skipped in every pass.
void Report_Condition_Error(const std::string& message, const std::string& fileName, uint32_t lineNumber);
// Reads past the closing word when ConditionToken is it; reports the block
// without its closing word otherwise.
void Expect_Block_End(const std::string& word);

// "_lbl__" + the counter after incrementing it.
std::string New_Label_Name();
void Emit_Label_If_Named(const std::string& label);
void Emit_Goto_Label(const std::string& label);
void Emit_Branch_Zero(const std::string& label);
void Emit_Branch_Not_Zero(const std::string& label);
