// The numbers of the messages, named: every reporter call and every table
// that gives a message number takes it from here. The texts sit in the
// reporters' tables (reports.cpp) under the same names. Errors, warnings and
// reminders number their messages each on their own.
#pragma once

#include <cstdint>

enum TErrorNumber : int32_t {
    msgOwnText = 1,                    // the caller's text alone
    msgSyntaxError = 2,                // "<text> Syntax Error"
    msgCommaMissing = 3,
    msgOpeningBracketMissing = 4,      // '['
    msgClosingBracketMissing = 5,      // ']'
    msgOpeningBraceMissing = 6,        // '{'
    msgClosingBraceMissing = 7,        // '}'
    msgExpressionNotSupportedIn = 9,
    msgArrayNotSupportedIn = 10,
    msgExpressionNotHere = 12,
    msgArrayAsPin = 13,
    msgProtectedKeyword = 14,
    msgItemMissing = 15,
    msgMissing = 17,                   // "<text> Missing"
    msgOpeningParenthesisMissing = 18,
    msgClosingParenthesisMissing = 19,
    msgPinRequired = 20,
    msgUnsupportedType = 21,
    msgArrayNameMissing = 22,
    msgNoUsart = 23,
    msgNoUsb = 24,
    msgNoMssp = 25,
    msgStrNeedsByteArray = 26,
    msgStrLengthNotConstant = 27,
    msgEndQuoteMissing = 32,
    msgByteArrayTooSmall = 33,
    msgMacroNotHere = 34,
    msgStringOperation = 42,
    msgBitLengthOnValue = 43,
    msgFloatAsLabelAddress = 45,
    msgRepeatsNotConstant = 46,
    msgQuotedStringNotHere = 47,
    msgUnsupportedDigit = 48,
    msgUnsupportedDivide = 49,
    msgUnsupportedMaximum = 50,
    msgUnsupportedMinimum = 51,
    msgUnsupportedModulus = 52,
    msgUnsupportedMultiplyHigh = 53,
    msgUnsupportedMultiplyMiddle = 54,
    msgUnsupportedShiftLeft = 55,
    msgUnsupportedShiftRight = 56,
    msgUnsupportedReverse = 57,
    msgMacroBraceMissing = 58,
    msgMacroNeedsBraces = 59,
    msgArrayWithWait = 60,
    msgFloatNotSupportedWith = 61,
    msgModifierNotSupported = 62,
    msgArithmeticOverflow = 63,
    msgDivisionByZero = 64,
    msgInvalidPort = 65,
    msgInvalidStringComparison = 66,
    msgSharedTypeDiffers = 67,
    msgInlineNotHere = 68,
    msgDeclareQuotesMissing = 70,
    msgInvalidCast = 71,
    msgBitOutOfRange = 72,
    msgUnsupportedExtension = 73,
    msgFloatComplement = 74,
    msgInvalidModifier = 75,
    msgByteOnlyMnemonic = 76,
    msgSignOnUnsigned = 77,
    msgExtraComma = 78,
    msgBadTermination = 79,
    msgArrayInArray = 80,
    msgIndexTooLong = 81,
    msgI2cSlaveOnly = 82,
    msgMisplacedCommand = 83,
    msgShiftsNotConstant = 84,
    msgCannotDisplayFloat = 86,
    msgLabelNotHere = 87,
    msgTooManyRemainderDigits = 89,
    msgNotOnDevice = 91,
    msgNotCompatible = 92,
};

enum TWarningNumber : uint8_t {
    wrnOwnText = 1,
    wrnTwoPartMnemonic = 30,
    wrnInlineResultType = 35,
    wrnStringInDataLength = 44,
    wrnDeclareOverrides = 69,
    wrnLcdPins = 85,
    wrnShiftsOver16 = 88,
};

enum TReminderNumber : int32_t {
    rmdOwnText = 1,
    rmdTwoPartMnemonic = 30,
    rmdMultiInstructionMacro = 31,
    rmdComparisonType = 35,
    rmdStringRoomDecimal = 36,
    rmdStringRoomBinary = 37,
    rmdStringRoomHex = 38,
    rmdSignOnUnsigned = 41,
    rmdStringRoom = 90,
};
