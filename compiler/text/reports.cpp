#include "compiler/text/reports.h"

#include <span>

#include "compiler/text/globals.h"
#include "compiler/text/scanner.h"

uint32_t ErrorCount = 0;
bool LineHasError = false;
bool WarningsIssued = false;
bool WarningsEnabled = true;
bool RemindersEnabled = true;
uint32_t DroppedContinuationLine = NoDroppedLine;

namespace {

// A message template: Before + the caller's text (when TakesText) + After.
struct TMessageTemplate {
    int32_t Number;
    const char* Before;
    bool TakesText;
    const char* After;
};

constexpr TMessageTemplate ErrorMessages[] = {
    {1, "", true, ""},
    {2, "", true, " Syntax Error"},   // "General Syntax Error" without a text
    {3, "Comma missing, or command terminated incorrectly", false, ""},
    {4, "Square opening bracket '[' missing", false, ""},
    {5, "Square closing bracket ']' missing", false, ""},
    {6, "Wavy opening bracket '{' missing", false, ""},
    {7, "Wavy closing bracket '}' missing", false, ""},
    {9, "This type of expression not supported in ", true, ""},
    {10, "Array variables not supported in ", true, ""},
    {12, "Expressions not supported at this position", false, ""},
    {13, "Arrays or Strings not allowed as a Pin declaration", false, ""},
    {14, "'", true, "' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"},
    {15, "Item is Missing", false, ""},
    {17, "", true, " Missing"},
    {18, "Leading parenthasis '(' missing", false, ""},
    {19, "Closing parenthasis ')' missing", false, ""},
    {20, "", true, " Pin variable/value required"},
    {21, "", true, " is an unsupported variable type/value at this position"},
    {22, "Array name is Missing", false, ""},
    {23, "Microcontroller does not contain a USART", false, ""},
    {24, "Microcontroller does not support USB", false, ""},
    {25, "Microcontroller does not contain an MSSP module", false, ""},
    {26, "Must be a Byte Array or a String variable for Str", false, ""},
    {27, "Must be a constant value for Str length", false, ""},
    {32, "'", true, "' Character String End Quote Missing"},
    {33, "Byte array too small for possible conversion. At least ", true, " elements required"},
    {34, "Cannot use macro call ", true, " at this position"},
    {42, "Inappropriate operation for a String type variable", false, ""},
    {43, "Cannot force a Bit length for a value", false, ""},
    {45, "Cannot force a Float value to a labels's address", false, ""},
    {46, "Must be a constant declaration for the amount of Repeats", false, ""},
    {47, "A Quoted character string is not supported at this position", false, ""},
    {48, "Unsupported Digit operation", false, ""},
    {49, "Unsupported Divide operation", false, ""},
    {50, "Unsupported Maximum operation", false, ""},
    {51, "Unsupported Minimum operation", false, ""},
    {52, "Unsupported MOdulus operation", false, ""},
    {53, "Unsupported Multiply High operation", false, ""},
    {54, "Unsupported Multiply Middle operation", false, ""},
    {55, "Unsupported Shift Left operation", false, ""},
    {56, "Unsupported Shift Right operation", false, ""},
    {57, "Unsupported Reverse operation", false, ""},
    {58, "Curly end brace missing from macro call", false, ""},
    {59, "", true, " Macro must be wrapped in curly braces at this Position"},
    {60, "Arrays or Strings are not supported with the Wait modifier", false, ""},
    {61, "Floating point not supported with ", true, ""},
    {62, "", true, " modifier is not supported with this command"},
    {63, "Arithmetic overflow in expression", false, ""},
    {64, "Division by Zero error", false, ""},
    {65, "Invalid Port for this device", false, ""},
    {66, "Invalid String comparison", false, ""},
    {67, "Shared Variable '", true, "' Declared earlier as a different type"},
    {68, "Inline Commands not supported at this position", false, ""},
    {70, "Quotes missing in ", true, " Declare"},
    {71, "Invalid Cast for this type of variable", false, ""},
    {72, "Bit number out of range for this type of variable", false, ""},
    {73, "Unsupported extension for this type of variable", false, ""},
    {74, "Cannot complement a Float type value or variable", false, ""},
    {75, "Invalid ", true, " modifier"},
    {76, "", true, " mnemonic only operates on Byte variables"},
    {77, "Sign comparison on an unsigned variable", false, ""},
    {78, "Extra Comma found", false, ""},
    {79, "Command terminated incorrectly", false, ""},
    {80, "Array variables not supported within array variables", false, ""},
    {81, "Cannot have more than 6 part expressions as an array's index", false, ""},
    {82, "Microcontroller only allows I2C Slave mode", false, ""},
    {83, "Misplaced ", true, " command"},
    {84, "Must be a constant value for the amount of shifts", false, ""},
    {86, "Cannot display a ", true, " floating point value"},
    {87, "Label names not supported at this Position", false, ""},
    {89, "Cannot display more than 8 remainder digits", false, ""},
    {91, "No ", true, " on this microcontroller"},
    {92, "Microcontroller not compatible with ", true, ""},
};

constexpr TMessageTemplate WarningMessages[] = {
    {1, "", true, ""},
    {30, "", true, " is a two part mnemonic"},
    {35, "The inline command at this Position will always return its result as a ", true, ""},
    {44, "Cannot force a character string into set data lengths. Directive will be ignored", false, ""},
    {69, "This Declare will overide previous Declares of the same type", false, ""},
    {85, "There may not be enough Pins for an LCD on this Device", false, ""},
    {88, "Maximum amount of shift bits is 16, you may need to split the variable", false, ""},
};

constexpr TMessageTemplate ReminderMessages[] = {
    {1, "", true, ""},
    {30, "", true, " is a two part mnemonic"},
    {31, "", true, " is a multi instruction macro"},
    {35, "This comparison will always be carried out as a ", true, " variable"},
    {36, "Make sure the assignment String ", true, " is large enough to accomodate the Decimal conversion"},
    {37, "Make sure the assignment String ", true, " is large enough to accomodate the Binary conversion"},
    {38, "Make sure the assignment String ", true, " is large enough to accomodate the Hexadecimal conversion"},
    {41, "Sign comparison on an unsigned variable. Two's compliment values will be operated on", false, ""},
    {90, "Ensure that the assignment String is large enough to accomodate all the characters", false, ""},
};

std::string Reports_Fill_Template(std::span<const TMessageTemplate> table, int32_t number, const std::string& text)
{
    for (const TMessageTemplate& entry : table) {
        if (entry.Number != number)
            continue;
        std::string message = entry.Before;
        if (entry.TakesText)
            message += text;
        message += entry.After;
        return message;
    }
    return {};
}

std::string Standard_Line(const char* prefix, const std::string& message)
{
    return prefix + std::to_string(static_cast<uint64_t>(SourceLineNumber) + 1) + "]\tIn file [" + FileName +
           "]\t*** " + message + "! ***";
}

} // namespace

std::string Error_Message(int32_t number, const std::string& text)
{
    if (number == 2 && text.empty())
        return "General Syntax Error";
    return Reports_Fill_Template(ErrorMessages, number, text);
}

std::string Warning_Message(uint8_t number, const std::string& text)
{
    return Reports_Fill_Template(WarningMessages, number, text);
}

std::string Reminder_Message(int32_t number, const std::string& text)
{
    return Reports_Fill_Template(ReminderMessages, number, text);
}

std::string Format_Error_Line(const std::string& message)
{
    return Standard_Line("Error at Line [", message);
}

void Report_Error(int32_t pass, int32_t number, std::string text)
{
    if (static_cast<int64_t>(pass) != static_cast<int64_t>(PassNumber))
        return;
    if (!LineHasError && ErrorCount <= 20) {
        LineHasError = true;
        ++ErrorCount;
        std::string message;
        if (number == 0)
            MessageLines.push_back("    *** " + text + " ***");
        else
            message = Error_Message(number, text);
        MessageLines.push_back(Format_Error_Line(message));
    }
    Column = LineLength;
    // The rest of the statement goes with the rest of the line.
    if (Line_Continues())
        DroppedContinuationLine = LineIndex + 1;
}

void Report_Error_Pass1(int32_t number) { Report_Error(1, number, {}); }
void Report_Error_Pass1_Text(int32_t number, std::string text) { Report_Error(1, number, std::move(text)); }
void Report_Error_Pass2(int32_t number) { Report_Error(2, number, {}); }
void Report_Error_Pass2_Text(int32_t number, std::string text) { Report_Error(2, number, std::move(text)); }
void Report_Error_Pass3(int32_t number) { Report_Error(3, number, {}); }
void Report_Error_Pass3_Text(int32_t number, std::string text) { Report_Error(3, number, std::move(text)); }
void Report_Error_Pass4_Text(int32_t number, std::string text) { Report_Error(4, number, std::move(text)); }
void Report_Error_In_Pass(int32_t pass, int32_t number) { Report_Error(pass, number, {}); }

void Report_Warning(int32_t pass, uint8_t number, std::string text)
{
    if (LineHasError)
        return;
    if (!WarningsEnabled) {
        WarningsIssued = false;
        return;
    }
    WarningsIssued = true;
    if (static_cast<int64_t>(pass) != static_cast<int64_t>(PassNumber))
        return;
    if (number == 0) {
        MessageLines.push_back("    Warning!\t*** " + text + " ***");
        return;
    }
    MessageLines.push_back(Standard_Line("Warning! Line [", Warning_Message(number, text)));
}

void Report_Warning_Pass2(uint8_t number, std::string text) { Report_Warning(2, number, std::move(text)); }
void Report_Warning_Pass3(uint8_t number, std::string text) { Report_Warning(3, number, std::move(text)); }
void Report_Warning_Pass4(uint8_t number, std::string text) { Report_Warning(4, number, std::move(text)); }

void Report_Reminder(int32_t number, std::string text)
{
    if (!RemindersEnabled || LineHasError || PassNumber != 4)
        return;
    if (number == 0) {
        MessageLines.push_back("    Reminder!\t*** " + text + " ***");
        return;
    }
    MessageLines.push_back(Standard_Line("Reminder! Line [", Reminder_Message(number, text)));
}
