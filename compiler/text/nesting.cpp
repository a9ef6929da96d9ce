#include "compiler/text/nesting.h"

#include <algorithm>

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

bool NestingLimitPassed = false;

namespace {

// What the compile held at the first stop of the pass: the error at its
// line, and the messages and error count of the moment.
std::string NestingError;
size_t NestingMessageCount = 0;
uint32_t NestingErrorCount = 0;

// The brackets, indexes and calls being read.
uint32_t BracketDepth = 0;

} // namespace

void Stop_At_Nesting_Limit(const std::string& what, uint32_t limit)
{
    if (!NestingLimitPassed) {
        NestingLimitPassed = true;
        NestingError = Format_Error_Line(what + " are nested more than " + std::to_string(limit) + " deep");
        NestingMessageCount = MessageLines.size();
        NestingErrorCount = ErrorCount;
    }
    LineIndex = LineCount;
}

void Clear_Nesting_Stop() { NestingLimitPassed = false; }

void Report_Nesting_Limit()
{
    AsmLines.clear();
    MessageLines.resize(std::min(MessageLines.size(), NestingMessageCount));
    MessageLines.push_back(NestingError);
    ErrorCount = NestingErrorCount + 1;
    WarningsIssued = false;
}

TBracketLevel::TBracketLevel()
{
    // Once the pass has stopped, nothing more is read at any level.
    if (++BracketDepth > MaxBracketNesting + 1 || NestingLimitPassed) {
        TooDeep = true;
        Stop_At_Nesting_Limit("Parentheses and calls", MaxBracketNesting);
        Column = LineLength;
    }
}

TBracketLevel::~TBracketLevel() { --BracketDepth; }
