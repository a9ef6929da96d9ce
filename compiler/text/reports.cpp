/*
 * Turns numbered reports into text lines and appends them to MessageLines. An error, warning or
 * reminder call first passes its reporter's filters (pass, switches, LineHasError, the error
 * limit). Its number then picks a template, the caller's text is filled in, and Standard_Line adds
 * the place of the current program line. Errors also steer the scanner: they move Column to the
 * end of the line and mark a continuation line to be passed over. The flags and counters are
 * shared globals, and LineHasError and ErrorCount are only ever raised here, so the code that
 * drives the lines and passes must reset them.
 */
#include "compiler/text/reports.h"

#include <span>

#include "compiler/text/globals.h"
#include "compiler/text/scanner.h"
#include "platform/lines.h"

uint32_t ErrorCount = 0;
// Raised before any filter is applied, so comparing the value before and after a parsing step
// shows that the step complained, even in a pass where nothing is written.
uint32_t ReportCalls = 0;
// Set by Report_Error and not cleared in these functions. While it stays true, further errors are
// not written and warnings and reminders return early, so it has to be cleared when a new program
// line begins.
bool LineHasError = false;
bool WarningsIssued = false;
bool WarningsEnabled = true;
bool RemindersEnabled = true;
// Starts at the marker value and not at 0, because 0 is a real index into ProgramLines.
uint32_t DroppedContinuationLine = NoDroppedLine;

namespace {

// A message template: Before + the caller's text (when TakesText) + After.
struct TMessageTemplate {
    int32_t Number;
    // Must not be null, nor may After: Fill_Message builds and extends a std::string from them, so
    // an unused half is written as "".
    const char* Before;
    // When false, a text given by the caller is dropped without notice, so the wording in Before
    // has to be complete by itself.
    bool TakesText;
    const char* After;
};

// Entries are found by their number, not by position, so their order is free, but a number used
// twice would only ever give its first entry. Blanks next to the inserted text belong to the
// templates: msgByteArrayTooSmall with the text "11" gives "Byte array too small for possible
// conversion. At least 11 elements required". The closing "!" is left out, since Standard_Line
// adds it.
constexpr TMessageTemplate ErrorMessages[] = {
    {msgOwnText, "", true, ""},
    {msgSyntaxError, "", true, " Syntax Error"},   // "General Syntax Error" without a text
    {msgCommaMissing, "Comma missing, or command terminated incorrectly", false, ""},
    {msgOpeningBracketMissing, "Square opening bracket '[' missing", false, ""},
    {msgClosingBracketMissing, "Square closing bracket ']' missing", false, ""},
    {msgOpeningBraceMissing, "Wavy opening bracket '{' missing", false, ""},
    {msgClosingBraceMissing, "Wavy closing bracket '}' missing", false, ""},
    {msgExpressionNotSupportedIn, "This type of expression not supported in ", true, ""},
    {msgArrayNotSupportedIn, "Array variables not supported in ", true, ""},
    {msgExpressionNotHere, "Expressions not supported at this position", false, ""},
    {msgArrayAsPin, "Arrays or Strings not allowed as a Pin declaration", false, ""},
    {msgProtectedKeyword, "'", true, "' is a Protected Keyword used by the compiler or assembler, and cannot be used at this position"},
    {msgItemMissing, "Item is Missing", false, ""},
    {msgMissing, "", true, " Missing"},
    {msgOpeningParenthesisMissing, "Leading parenthasis '(' missing", false, ""},
    {msgClosingParenthesisMissing, "Closing parenthasis ')' missing", false, ""},
    {msgPinRequired, "", true, " Pin variable/value required"},
    {msgUnsupportedType, "", true, " is an unsupported variable type/value at this position"},
    {msgArrayNameMissing, "Array name is Missing", false, ""},
    {msgNoUsart, "Microcontroller does not contain a USART", false, ""},
    {msgNoUsb, "Microcontroller does not support USB", false, ""},
    {msgNoMssp, "Microcontroller does not contain an MSSP module", false, ""},
    {msgStrNeedsByteArray, "Must be a Byte Array or a String variable for Str", false, ""},
    {msgStrLengthNotConstant, "Must be a constant value for Str length", false, ""},
    {msgEndQuoteMissing, "'", true, "' Character String End Quote Missing"},
    {msgByteArrayTooSmall, "Byte array too small for possible conversion. At least ", true, " elements required"},
    {msgMacroNotHere, "Cannot use macro call ", true, " at this position"},
    {msgStringOperation, "Inappropriate operation for a String type variable", false, ""},
    {msgBitLengthOnValue, "Cannot force a Bit length for a value", false, ""},
    {msgFloatAsLabelAddress, "Cannot force a Float value to a labels's address", false, ""},
    {msgRepeatsNotConstant, "Must be a constant declaration for the amount of Repeats", false, ""},
    {msgQuotedStringNotHere, "A Quoted character string is not supported at this position", false, ""},
    {msgUnsupportedDigit, "Unsupported Digit operation", false, ""},
    {msgUnsupportedDivide, "Unsupported Divide operation", false, ""},
    {msgUnsupportedMaximum, "Unsupported Maximum operation", false, ""},
    {msgUnsupportedMinimum, "Unsupported Minimum operation", false, ""},
    {msgUnsupportedModulus, "Unsupported MOdulus operation", false, ""},
    {msgUnsupportedMultiplyHigh, "Unsupported Multiply High operation", false, ""},
    {msgUnsupportedMultiplyMiddle, "Unsupported Multiply Middle operation", false, ""},
    {msgUnsupportedShiftLeft, "Unsupported Shift Left operation", false, ""},
    {msgUnsupportedShiftRight, "Unsupported Shift Right operation", false, ""},
    {msgUnsupportedReverse, "Unsupported Reverse operation", false, ""},
    {msgMacroBraceMissing, "Curly end brace missing from macro call", false, ""},
    {msgMacroNeedsBraces, "", true, " Macro must be wrapped in curly braces at this Position"},
    {msgArrayWithWait, "Arrays or Strings are not supported with the Wait modifier", false, ""},
    {msgFloatNotSupportedWith, "Floating point not supported with ", true, ""},
    {msgModifierNotSupported, "", true, " modifier is not supported with this command"},
    {msgArithmeticOverflow, "Arithmetic overflow in expression", false, ""},
    {msgDivisionByZero, "Division by Zero error", false, ""},
    {msgInvalidPort, "Invalid Port for this device", false, ""},
    {msgInvalidStringComparison, "Invalid String comparison", false, ""},
    {msgSharedTypeDiffers, "Shared Variable '", true, "' Declared earlier as a different type"},
    {msgInlineNotHere, "Inline Commands not supported at this position", false, ""},
    {msgDeclareQuotesMissing, "Quotes missing in ", true, " Declare"},
    {msgInvalidCast, "Invalid Cast for this type of variable", false, ""},
    {msgBitOutOfRange, "Bit number out of range for this type of variable", false, ""},
    {msgUnsupportedExtension, "Unsupported extension for this type of variable", false, ""},
    {msgFloatComplement, "Cannot complement a Float type value or variable", false, ""},
    {msgInvalidModifier, "Invalid ", true, " modifier"},
    {msgByteOnlyMnemonic, "", true, " mnemonic only operates on Byte variables"},
    {msgSignOnUnsigned, "Sign comparison on an unsigned variable", false, ""},
    {msgExtraComma, "Extra Comma found", false, ""},
    {msgBadTermination, "Command terminated incorrectly", false, ""},
    {msgArrayInArray, "Array variables not supported within array variables", false, ""},
    {msgIndexTooLong, "Cannot have more than 6 part expressions as an array's index", false, ""},
    {msgI2cSlaveOnly, "Microcontroller only allows I2C Slave mode", false, ""},
    {msgMisplacedCommand, "Misplaced ", true, " command"},
    {msgShiftsNotConstant, "Must be a constant value for the amount of shifts", false, ""},
    {msgCannotDisplayFloat, "Cannot display a ", true, " floating point value"},
    {msgLabelNotHere, "Label names not supported at this Position", false, ""},
    {msgTooManyRemainderDigits, "Cannot display more than 8 remainder digits", false, ""},
    {msgNotOnDevice, "No ", true, " on this microcontroller"},
    {msgNotCompatible, "Microcontroller not compatible with ", true, ""},
};

constexpr TMessageTemplate WarningMessages[] = {
    {wrnOwnText, "", true, ""},
    {wrnTwoPartMnemonic, "", true, " is a two part mnemonic"},
    {wrnInlineResultType, "The inline command at this Position will always return its result as a ", true, ""},
    {wrnStringInDataLength, "Cannot force a character string into set data lengths. Directive will be ignored", false, ""},
    {wrnDeclareOverrides, "This Declare will overide previous Declares of the same type", false, ""},
    {wrnLcdPins, "There may not be enough Pins for an LCD on this Device", false, ""},
    {wrnShiftsOver16, "Maximum amount of shift bits is 16, you may need to split the variable", false, ""},
};

constexpr TMessageTemplate ReminderMessages[] = {
    {rmdOwnText, "", true, ""},
    {rmdTwoPartMnemonic, "", true, " is a two part mnemonic"},
    {rmdMultiInstructionMacro, "", true, " is a multi instruction macro"},
    {rmdComparisonType, "This comparison will always be carried out as a ", true, " variable"},
    {rmdStringRoomDecimal, "Make sure the assignment String ", true, " is large enough to accomodate the Decimal conversion"},
    {rmdStringRoomBinary, "Make sure the assignment String ", true, " is large enough to accomodate the Binary conversion"},
    {rmdStringRoomHex, "Make sure the assignment String ", true, " is large enough to accomodate the Hexadecimal conversion"},
    {rmdSignOnUnsigned, "Sign comparison on an unsigned variable. Two's compliment values will be operated on", false, ""},
    {rmdStringRoom, "Ensure that the assignment String is large enough to accomodate all the characters", false, ""},
};

// Searches the table from the front and joins the parts of the first entry with the number. Taking
// a span lets the three tables, which differ in length, share this one search.
std::string Fill_Message(std::span<const TMessageTemplate> table, int32_t number, const std::string& text)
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
    // An unknown number does not stop the report: Standard_Line still adds its "!", so the line
    // appears with its place but no wording.
    return {};
}

std::string Standard_Line(std::string_view kind, const std::string& message)
{
    return Located_Message_Line(kind, static_cast<uint64_t>(SourceLineNumber) + 1, FileName, message + "!");
}

} // namespace

std::string Error_Message(int32_t number, const std::string& text)
{
    // The table's template starts with a blank to follow the caller's text. Without a text it
    // would give " Syntax Error", so this case is answered before the table is searched.
    if (number == 2 && text.empty())
        return "General Syntax Error";
    return Fill_Message(ErrorMessages, number, text);
}

std::string Warning_Message(uint8_t number, const std::string& text)
{
    return Fill_Message(WarningMessages, number, text);
}

std::string Reminder_Message(int32_t number, const std::string& text)
{
    return Fill_Message(ReminderMessages, number, text);
}

// Only builds the line: it does not append it, count it or set LineHasError. A caller that
// collects the line itself goes past the limit and the one-error-per-line rule, and should pass
// the message without a final "!".
std::string Format_Error_Line(const std::string& message)
{
    return Standard_Line(ErrorLineKind, message);
}

// The same parsing code can run in several passes, so each call names the pass in which it may
// speak; in the others it only counts in ReportCalls and leaves Column where it was, and the
// caller goes on scanning.
void Report_Error(int32_t pass, int32_t number, std::string text)
{
    ++ReportCalls;
    // Both sides are widened to a signed 64-bit value, so a negative pass cannot match a large
    // unsigned number by conversion.
    if (static_cast<int64_t>(pass) != static_cast<int64_t>(PassNumber))
        return;
    // The count is tested before it is raised: at 20 one more error is written and the count
    // becomes 21, after which further errors are refused until a reset.
    if (!LineHasError && ErrorCount <= MaxErrorsBeforeLimit) {
        LineHasError = true;
        ++ErrorCount;
        std::string message;
        if (number == 0)
            MessageLines.push_back("    *** " + text + " ***");
        else
            message = Error_Message(number, text);
        MessageLines.push_back(Format_Error_Line(message));
    }
    // Done for each error of the current pass, also when its message was held back. With Column at
    // LineLength, Next_Char returns NUL, so the parsing code sees the end of the line and does not
    // trip over the rest. The continuation test that follows scans the line from its start and so
    // does not depend on Column. LineIndex is the line last read, so if the statement had already
    // run on to a second line, the third is the one marked.
    Column = LineLength;
    // The rest of the statement goes with the rest of the line.
    if (Line_Continues())
        DroppedContinuationLine = LineIndex + 1;
}

// The forms without a text pass an empty one, so they suit templates that take none; msgMissing,
// for example, would come out as " Missing".
void Report_Error_Pass1(int32_t number) { Report_Error(1, number, {}); }
void Report_Error_Pass1_Text(int32_t number, std::string text) { Report_Error(1, number, std::move(text)); }
void Report_Error_Pass2(int32_t number) { Report_Error(2, number, {}); }
void Report_Error_Pass2_Text(int32_t number, std::string text) { Report_Error(2, number, std::move(text)); }
void Report_Error_Pass3(int32_t number) { Report_Error(3, number, {}); }
void Report_Error_Pass3_Text(int32_t number, std::string text) { Report_Error(3, number, std::move(text)); }
void Report_Error_Pass4_Text(int32_t number, std::string text) { Report_Error(4, number, std::move(text)); }
// For code shared between passes, where the caller knows the pass only at run time.
void Report_Error_In_Pass(int32_t pass, int32_t number) { Report_Error(pass, number, {}); }

// Unlike an error, a warning leaves Column, LineHasError and ErrorCount alone, so parsing goes on
// and no limit applies to the number of warnings.
void Report_Warning(int32_t pass, uint8_t number, std::string text)
{
    ++ReportCalls;
    // Tested first, so a warning on a line that already has an error does not change
    // WarningsIssued either.
    if (LineHasError)
        return;
    if (!WarningsEnabled) {
        // A call made while warnings are off also takes back the mark left by earlier calls.
        WarningsIssued = false;
        return;
    }
    // Set before the pass is compared, so a warning meant for pass 3 already leaves its mark when
    // the same code runs in pass 2, though no line is written then.
    WarningsIssued = true;
    if (static_cast<int64_t>(pass) != static_cast<int64_t>(PassNumber))
        return;
    // Number 0 bypasses the table and the place: the text stands alone between the asterisks,
    // without a line number, file or added "!".
    if (number == 0) {
        MessageLines.push_back("    Warning!\t*** " + text + " ***");
        return;
    }
    MessageLines.push_back(Standard_Line(WarningLineKind, Warning_Message(number, text)));
}

void Report_Warning_Pass2(uint8_t number, std::string text) { Report_Warning(2, number, std::move(text)); }
void Report_Warning_Pass3(uint8_t number, std::string text) { Report_Warning(3, number, std::move(text)); }
void Report_Warning_Pass4(uint8_t number, std::string text) { Report_Warning(4, number, std::move(text)); }

// Takes no pass, since reminders are written in pass 4 only; calls from earlier passes just raise
// ReportCalls. No flag records that a reminder was made.
void Report_Reminder(int32_t number, std::string text)
{
    ++ReportCalls;
    if (!RemindersEnabled || LineHasError || PassNumber != 4)
        return;
    if (number == 0) {
        MessageLines.push_back("    Reminder!\t*** " + text + " ***");
        return;
    }
    MessageLines.push_back(Standard_Line(ReminderLineKind, Reminder_Message(number, text)));
}
