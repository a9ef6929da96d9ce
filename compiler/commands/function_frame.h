// The steps that the integer-result functions (Abs, NCD, DCD, ISqr, ISin,
// ICos, Val) share: the opening parenthesis, the sign in front of the
// argument, the macro check, the single operand (a procedure's result
// included), the refusals of the kinds none of them takes, the closing
// parenthesis and the store of the integer result into the destination.
#pragma once

#include <cstdint>
#include <string>

enum TParenVariant : uint8_t { pvNone, pvOptional, pvCounted };

struct TFunctionFrame {
    uint8_t SavedType = 0;   // CurrentOperand's type code on entry
    bool Paren = false;      // an opening parenthesis was taken
    char Sign = '\0';        // '-', '~' or none
};

// Saves the type code, writes the statement marker, takes the parenthesis
// of the variant and, when asked, the sign; with macroCheck a macro name as
// the argument is reported (false: the generator stops).
bool Open_Function_Frame(TFunctionFrame& frame, TParenVariant paren, bool sign, bool macroCheck);
// Column moved back over the sign (and over the parenthesis when asked), so
// that the expression compiler reads them.
void Give_Back_Frame(const TFunctionFrame& frame, bool paren);
// The single operand into CurrentOperand: a procedure's result or the item
// read (dotted or plain) and looked up. False after a report (stop).
bool Read_Function_Operand(uint8_t contextFlag, bool dotted);
// The closing parenthesis when one was taken (expect: the counted form's
// Expect_Close_Paren; else Skip_Close_Paren and the message).
void Close_Function_Frame(const TFunctionFrame& frame, bool expect);
// The type code back as it was on entry.
void End_Function_Frame(const TFunctionFrame& frame);

// The width of an integer result in W0 (W0:W1).
enum TResultWidth : uint8_t { rwByte, rwWord, rwDword, rwSignedByte, rwSignedWord };
// The result into the destination by its type: the mover of the width; a
// bit receives bit 0, a float or double the converted value. withArrays:
// the word, dword and float element types as their scalar ones (the tables
// that name them); a type no row names receives nothing.
void Store_Function_Result(TResultWidth width, int32_t destinationType, const std::string& destination, uint8_t bit,
                           bool withArrays = true);
