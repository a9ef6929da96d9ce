// The nesting that the compiler follows by recursion on the native stack:
// blocks and macro bodies (each a run of the pass loop), and the brackets,
// array indexes and calls inside a statement (each a level of the
// expression, argument and index readers). Text nested deeper than its
// limit does not overflow the stack: the pass stops at the line where the
// level too many opens, with one error there.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t MaxBlockNesting = 100;
constexpr uint32_t MaxBracketNesting = 100;

extern bool NestingLimitPassed;   // the pass stopped where text nests deeper than its limit

// Stops the pass at the current line (LineIndex goes to LineCount). The
// first stop of a pass keeps the error
// "Error at Line [n]\tIn file [path]\t*** <what> are nested more than
// <limit> deep! ***" for the line, with the messages and the error count of
// the moment; later stops keep nothing more.
void Stop_At_Nesting_Limit(const std::string& what, uint32_t limit);

// A pass starts without a stop.
void Clear_Nesting_Stop();

// The error of a pass that stopped at a nesting limit: empties AsmLines,
// drops what was reported after the stop (the enclosing brackets and blocks
// left without their ends), adds the kept error line and counts one error.
void Report_Nesting_Limit();

// One level of brackets, indexes or calls: made by each reader that a
// parenthesis, an array index or a call's argument list enters. The level
// one beyond the limit (the operand count of the innermost expression takes
// a level of its own) stops the pass with "Parentheses and calls are nested
// more than 100 deep" and leaves the scan at the end of the line; the
// reader then reads nothing more, nor does any level made after a stop of
// the pass.
class TBracketLevel {
public:
    TBracketLevel();
    ~TBracketLevel();
    TBracketLevel(const TBracketLevel&) = delete;
    TBracketLevel& operator=(const TBracketLevel&) = delete;

    bool Too_Deep() const { return TooDeep; }

private:
    bool TooDeep = false;
};
