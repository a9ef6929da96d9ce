// The steps that the functions and the bit and pin commands share: the
// opening parenthesis, the sign in front of the argument, the macro check,
// the reading of the argument (a procedure's result included; for Dig,
// GetPin and the pin commands also an expression or a function computed into
// a register), the closing parenthesis and the store of the integer result
// in W0 into a destination of any type.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/emit/value_kinds.h"

enum TParenVariant : uint8_t { pvNone, pvOptional, pvCounted };

struct TFunctionFrame {
    uint8_t SavedType = 0;   // CurrentOperand's type code on entry
    bool Paren = false;      // an opening parenthesis was taken
    char Sign = '\0';        // '-', '~' or none
};

// Saves the type code, writes the statement marker, takes the parenthesis
// of the variant and, when asked, the sign; with macroCheck a macro name as
// the argument is reported, and a missing argument always is (false: the
// generator stops).
bool Open_Function_Frame(TFunctionFrame& frame, TParenVariant paren, bool sign, bool macroCheck);
// Column moved back over the sign, so that the expression compiler reads it
// with the argument's first operand (the parenthesis stays taken: the
// generator closes it, and what follows it belongs to the statement).
void Give_Back_Sign(const TFunctionFrame& frame);
// How the argument at the scan position is compiled; counts its operands.
enum TArgumentForm : uint8_t {
    afOperand,      // a single operand that the generator reads itself (a procedure's result included)
    afExpression,   // more than one operand, for the expression compiler
    afComputed,     // one that the generator's own steps cannot read, in parentheses or (with functions) a built-in
                    // function's value: computed by the expression compiler inside the argument's parentheses
};
TArgumentForm Argument_Form(bool functions);
// The single operand into CurrentOperand: a procedure's result (called
// between "Push.d W10" and "Pop.d W10" with frameW10) or the item read
// (dotted or plain) and looked up, as a String where `text` asks for one
// (Lookup_String_Operand). False after a report (stop).
bool Read_Function_Operand(uint8_t contextFlag, bool dotted, bool frameW10 = false, bool text = false);

// How the argument of Dig, GetPin and the pin commands is read.
struct TValueOperand {
    int32_t InExpression = 0;        // 1 from the expression compiler: no procedure or function operands
    std::string Register;            // where an expression or a function goes ("WREG0", "WREG1", ...)
    int32_t ExpressionType = 0;      // the type of an expression (a word unless said)
    int32_t WideExpressionType = -1; // the type of an expression that holds a dword operand; -1: as ExpressionType
    bool Functions = false;          // a built-in function is accepted
    bool FrameW10 = false;           // W10:W11 hold a value: procedure and function calls are framed
};

enum class TValueRead : uint8_t {
    Failed,     // a message was reported
    Computed,   // an expression or a function is in the register (ComputedType)
    Operand,    // CurrentOperand describes the operand for the generator's table
};

// Peeks the argument: a macro name is refused; an expression is compiled
// into the register; a function (when accepted) is compiled into the
// register as a word; anything else (a procedure call included) is read as
// Read_Function_Operand reads it.
TValueRead Read_Value_Operand(const TValueOperand& rules, int32_t& computedType);

// The bit number of SetBit, ClearBit, LoadBit and GetBit (and the value of
// LoadBit), looked at before it is read: a label, and a floating-point
// constant where `floatConstants` is false, is no bit number (message 21
// with the item). False after that message; the scan position is left
// unchanged.
bool Check_Bit_Number(bool floatConstants);

// True when reading the operand at the scan position writes nothing but
// W0: a constant, or a Byte, Word, Dword or Bit variable in the near data
// space. Anything else (an expression, an element, a function, a procedure,
// a conversion, a far variable) may use the other working registers. The
// scan position is left unchanged.
bool Operand_Uses_Only_W0();
// The closing parenthesis when one was taken (expect: the counted form's
// Expect_Close_Paren; else Skip_Close_Paren and the message).
void Close_Function_Frame(const TFunctionFrame& frame, bool expect);
// The type code back as it was on entry.
void End_Function_Frame(const TFunctionFrame& frame);

// The width of an integer result in W0 (W0:W1).
enum TResultWidth : uint8_t { rwByte, rwWord, rwDword, rwSignedByte, rwSignedWord };
// The result into the destination by its type: the mover of the width; a
// bit receives bit 0, a float or double the converted value. withArrays:
// the byte, word, dword and float element types as their scalar ones (the
// tables that name them); a type no row names receives nothing.
void Store_Function_Result(TResultWidth width, int32_t destinationType, const std::string& destination, uint8_t bit,
                           bool withArrays = true);
// The float or double destination that last received an integer result
// converted ("" when none has since the dispatcher began a function): a
// sign before the function negates that integer, so its zero stays +0.0.
extern std::string IntegerResultInReal;
// Marks the destination as holding a converted integer when its type is a
// float or a double (or a float element).
void Note_Integer_Result(int32_t destinationType, const std::string& destination);
// A minus before a built-in function whose integer result was converted into
// `destination`, a float or double of that kind: the integer negated there
// (its zero stays +0.0). False, writing nothing, for any other value.
bool Negate_Integer_Result(TValueKind kind, const std::string& destination);
