// The error, warning and reminder reporters: numbered messages written as
// lines of MessageLines, at most one error per program line and at most 21
// errors between two resets of ErrorCount.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/message_numbers.h"

extern uint32_t ErrorCount;     // errors written since the last reset
// An error is written while ErrorCount is at most this: 21 between resets.
inline constexpr uint32_t MaxErrorsBeforeLimit = 20;
extern bool LineHasError;       // an error was written for the current line
extern bool WarningsIssued;     // a warning call was made while warnings were on
extern uint32_t ReportCalls;    // calls of the error, warning and reminder reports, made or not
extern bool WarningsEnabled;
extern bool RemindersEnabled;
// The program line that continues a statement whose error was reported in
// this pass: the pass loop passes it over (and the lines that continue it in
// turn), so that only the statement's first message stands. NoDroppedLine
// for none.
constexpr uint32_t NoDroppedLine = UINT32_MAX;
extern uint32_t DroppedContinuationLine;

// The message of a number in each reporter's table, filled with the caller's
// text; a number without an entry gives an empty message.
std::string Error_Message(int32_t number, const std::string& text);
std::string Warning_Message(uint8_t number, const std::string& text);
std::string Reminder_Message(int32_t number, const std::string& text);

// The standard error line for the current program line:
// "Error at Line [n]\tIn file [path]\t*** message! ***". Used by the reporter
// and by the places that collect error lines of their own.
std::string Format_Error_Line(const std::string& message);

void Report_Error(int32_t pass, int32_t number, std::string text);
void Report_Error_Pass1(int32_t number);
void Report_Error_Pass1_Text(int32_t number, std::string text);
void Report_Error_Pass2(int32_t number);
void Report_Error_Pass2_Text(int32_t number, std::string text);
void Report_Error_Pass3(int32_t number);
void Report_Error_Pass3_Text(int32_t number, std::string text);
void Report_Error_Pass4_Text(int32_t number, std::string text);
void Report_Error_In_Pass(int32_t pass, int32_t number);

void Report_Warning(int32_t pass, uint8_t number, std::string text);
void Report_Warning_Pass2(uint8_t number, std::string text);
void Report_Warning_Pass3(uint8_t number, std::string text);
void Report_Warning_Pass4(uint8_t number, std::string text);

void Report_Reminder(int32_t number, std::string text);
