// The item lists of the output commands: the channel that formatted items go
// to, the number items (Dec, Hex, Bin and their signed and prefixed forms),
// the text items (Str, Rep, Cstr) and the item compiler of the serial output
// commands. Formatted items are sent by runtime routines through the byte
// sender __send__byte_, which reads the channel from __OSM; raw bytes go
// straight to the command's own byte routine with the byte in W0.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/message_numbers.h"

// ---- Channel selection -------------------------------------------------------
extern uint8_t OutputChannelSelected;   // 1 once the statement has written __OSM

// Loads __OSM with the value of the channel, the first time in a statement.
void Select_Output_Channel(int32_t channel);
// The channel of Str$: each character stored at [W12++] in the string
// being built.
constexpr int32_t StringOutputChannel = 10;
// The channels of Serout's send routines: plain, with a flow pin, with a
// flow pin and a time-out.
constexpr int32_t SeroutChannel = 8;
constexpr int32_t SeroutFlowChannel = 13;
constexpr int32_t SeroutFlowTimeoutChannel = 14;
// The bit of __OSM that selects the RAM string channel bounded by the
// address in __OSE (Str$ into a String that may be too short for its text):
// a character is stored at [W12++] only below that address.
constexpr int32_t BoundedStringChannelBit = 15;
// The bit of __ISM that, beside Val's string mode, ends the text read at the
// address in __ISE (Val of a byte array, whose text may fill it).
constexpr int32_t BoundedTextInputBit = 12;

// ---- Number items ------------------------------------------------------------
// Each is entered with the scan position on the modifier word; the branch
// flag 1 adds a jump to the label when a routine returns with carry clear.
bool Output_Hex_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
bool Output_SHex_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
bool Output_Bin_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
bool Output_SBin_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
bool Output_Dec_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
bool Output_SDec_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
// A number after "@" or "#", in decimal; the scan position after the prefix.
bool Output_Number_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
// The formatters behind them: the routine stem ("__out__dec" ...) and the
// digit count (255: none given); the scan position after the modifier word.
bool Output_Number_Unsigned(const std::string& stem, uint8_t branchFlag, const std::string& label, int32_t channel,
                            uint8_t count);
bool Output_Number_Signed(const std::string& stem, uint8_t branchFlag, const std::string& label, int32_t channel,
                          uint8_t count);

// ---- Text items --------------------------------------------------------------
bool Output_Str_Item(uint8_t unused, int32_t channel, const std::string& routine);
// The integer constant item at the scan position, read as one item (dotted:
// with its dotted part); empty: 15; not an integer constant: the message
// given (with its text when one is given).
bool Read_Integer_Constant(int32_t message, const std::string& messageText, bool dotted, int64_t& value);
// The same for a count after "\".
bool Read_Constant_Count(int32_t message, uint32_t& count);
// An optional "\" and constant count after a Str item's array (the count
// is left as it was without one); false after an error.
bool Read_Str_Count(uint32_t& count);
// After the word STR: the array (a byte array or String; 22 when missing, 26
// for another kind) and the count (its declared length, or the constant
// after "\", refused beyond a byte array), with its type code and declared
// length when asked. False after the report.
bool Read_Str_Array(std::string& array, uint32_t& count, int32_t* typeCode = nullptr, uint32_t* length = nullptr);
void Output_Str_Loop(uint8_t codeString, const std::string& source, const std::string& routine,
                     const std::string& destination, int32_t destinationType, uint32_t count);
// Str on a byte array or String with an optional constant count, each byte
// through the routine and the time-out test; false after a report.
bool Output_Str_Array_Item(uint8_t branchFlag, const std::string& label, const std::string& routine);
bool Output_Rep_Item(uint8_t branchFlag, const std::string& label, int32_t channel);
// With toRam 1 the text is appended at W12 up to ramEnd (an address
// expression: the destination's last character).
bool Output_Cstr_Item(uint8_t branchFlag, const std::string& label, uint8_t toRam, uint8_t skipWord,
                      const std::string& ramEnd = "");
bool Output_Estr_Item(uint8_t branchFlag, const std::string& label, uint8_t toRam);

// ---- Shared item steps -------------------------------------------------------
// With the branch flag 1, the jump to the label when the routine just called
// returned with the carry clear (a time-out).
void Branch_On_Timeout(uint8_t branchFlag, const std::string& label);
// The operand at the scan position into CurrentOperand: a procedure's result
// or a looked-up item; false after an error (an empty item: message 15).
bool Resolve_Output_Operand();
// Peeks the next item; a user macro name there is reported with the message
// number and gives true.
bool Refuse_Macro_Name(int32_t number);
// The scan position after "{": a user macro's result into the destination
// and its "}". 1: compiled; 0: no macro name follows (the brace stays
// skipped); -1: an error was reported.
int32_t Output_Braced_Macro(int32_t destinationType, const std::string& destination);

// A number item when the word is a modifier (Dec, Hex, Bin, their signed
// and prefixed forms): the prefix character, then the item; handled false
// when the word is none.
bool Output_Modifier_Item(int32_t channel, const std::string& word, bool& handled, uint8_t branchFlag = 0,
                          const std::string& label = "");
// True when the word is such a modifier.
bool Is_Output_Modifier(const std::string& word);
// The bytes that a constant takes as a number item: 1, 2 or 4.
int Constant_Size(uint32_t value);

// ---- Item compiler -----------------------------------------------------------
// The command that an item list feeds. RSOut, HRSOut, HSerOut and OutReserve
// take the defaults; Serout tests its time-out after every call and has its
// own rules for short texts, functions, macro names and Str.
struct TOutputTarget {
    int32_t Channel = 0;
    std::string Routine;               // the byte routine: the byte in W0
    uint8_t BranchFlag = 0;            // 1: jump to Label when a call returns with carry clear
    std::string Label;
    uint32_t CodeStringFrom = 3;       // quoted texts this long are sent from code memory
    uint8_t LoadEachCharacter = 0;     // 1: each character of a short text loaded, zero codes skipped
    uint8_t WordFunctions = 0;         // 1: a function's word result (through TQ7), else its byte
    int32_t MacroMessage = msgMacroNeedsBraces;         // a user macro name without braces
    const char* StringPointer = "WREG1";             // a String variable's byte loop: its pointer
    const char* StringByteLoad = "Mov.b [W1++], W0";  // and the byte read through it
    uint8_t StrArraysOnly = 0;         // 1: Str takes a byte array or String and a constant count
};

// The routine's call and, for a target with a time-out, its jump.
void Output_Send_Step(const TOutputTarget& t);
// A short quoted string: each character into W0 (not loaded again when it
// repeats the one before) and a call of the routine.
void Output_Short_String(const std::string& text, const std::string& routine);
void Output_Short_String(const std::string& text, const TOutputTarget& t);
// The head of an item: "@" or "#" and a decimal number, a user macro name
// without braces (message 59), a braced macro's byte result sent to the
// routine. 1: compiled; -1: an error was reported; 0: none of them (after
// "{" and no macro name the brace stays skipped).
int32_t Compile_Output_Item_Head(int32_t channel, const std::string& routine);
int32_t Compile_Output_Item_Head(const TOutputTarget& t);
// One item of RSOut, HRSOut, HSerOut or OutReserve: channel number and byte
// routine of the command. False after an error that ends the item list.
bool Compile_Output_Item(int32_t channel, const std::string& routine);
bool Compile_Output_Item(const TOutputTarget& t);

// False, after message 23 or 91, when the device has fewer UARTs than `uart`.
bool Device_Has_Uart(int32_t uart);

// ---- Serial output commands --------------------------------------------------
void Compile_RSOut(uint8_t lineEnd);
void Compile_HRSOut(int32_t uart, uint8_t lineEnd);
void Compile_HSerOut(int32_t uart, uint8_t lineEnd);
void Compile_OutReserve(int32_t channel);
void Compile_Serout();
