// The pass loop: one walk over the program lines per pass, each line split at
// its colons into statements, each statement read by the statement head and
// compiled by the statement dispatcher. Block statements compile their
// bodies by calling the loop again; it returns to them at the line of their
// closing word, which it leaves in CommandWord.
#pragma once

#include <cstdint>
#include <string>

// Pass 3 met a block-end word that no open block takes (a body's walk: it
// stopped there; the pass's own walk: it reported the word and went on).
extern bool MisplacedBlockEnd;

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

// The one-line bodies being compiled (after Then, or of a loop on one line).
extern uint32_t InlineBodyDepth;
// The statement being compiled stands at the top level of the lines: in no
// block or macro body, nor in a one-line body.
bool At_Top_Statement_Level();

// The pass's own walk over the program, from LineIndex to its end: as
// Compile_Lines, except that a block-end word (or ENDM) that no open block
// takes does not end it. In pass 3 such a word is reported at its line,
// "Misplaced or Incorrect '<word>'. Also check its corresponding <opening
// word> Command!" (counted as any error), and the walk goes on with the next
// line, so that the lines after it are compiled and their errors reported
// too; the result is then false, with MisplacedBlockEnd set. A CASE that no
// Select takes is message 83 at its line, unless that line has its error.
bool Compile_Program_Lines();

// The opening word of a block by its closing word (NEXT: FOR, WEND: WHILE,
// ...); empty for a word that closes no block.
std::string Block_Opening_Word(const std::string& closingWord);
