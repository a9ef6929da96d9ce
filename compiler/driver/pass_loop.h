// The pass loop: one walk over the program lines per pass, each line split at
// its colons into statements, each statement read by the statement head and
// compiled by the statement dispatcher. Block statements compile their
// bodies by calling the loop again; it returns to them at the line of their
// closing word, which it leaves in CommandWord.
#pragma once

#include <cstdint>
#include <string>

extern bool MisplacedBlockEnd;   // pass 3 stopped at a block-end word that no open block takes

// The nine words that end a block body: ELSE ENDIF ELSEIF WEND CASE NEXT
// UNTIL LOOP ENDSELECT.
bool Is_Block_End_Word(const std::string& word);

// ":" when the next non-blank character of the statement is a colon (Column
// left on it); otherwise Column goes to the end of the line and the result
// is 0.
char Check_Statement_End();

// Compiles the statements of the loaded line from Column on.
void Compile_Line_Statements(const std::string& breakLabel, const std::string& continueLabel);

// Compiles lines from LineIndex until the end of the program or, from pass 2
// on, a line whose statements ended at a block-end word (or ENDM). False only
// in pass 3 when it stopped at a block-end word that no block takes, and in
// any pass that stopped at a nesting limit (NestingLimitPassed,
// compiler/text/nesting.h): blocks (or macro bodies) nested more than 100
// deep stop it at the opening line of the level too many.
bool Compile_Lines(const std::string& breakLabel, const std::string& continueLabel);

// The opening word of a block by its closing word (NEXT: FOR, WEND: WHILE,
// ...); empty for a word that closes no block.
std::string Block_Opening_Word(const std::string& closingWord);

// The error of a pass that stopped at a misplaced block-end word: empties
// AsmLines, adds "Error at Line [n]\tIn file [path]\t*** Misplaced or Incorrect
// '<word>'. Also check its corresponding <opening word> Command! ***" to
// MessageLines, clears WarningsIssued and counts one error.
void Report_Misplaced_Block_End();
