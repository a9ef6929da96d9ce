// The input item lists of the receiving commands: one receive context per
// statement, the receive step that every item repeats for each byte, the
// item compiler of Rsin, InReserve, Hrsin, Hserin and Serin, the Str and
// number receivers that the 1-Wire and shift commands share, the serial
// input commands and their function forms, Serin, Oread/Owrite and
// Shin/Shout.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "compiler/library/library_requests.h"

// ---- Receive context ---------------------------------------------------------
// Every receive routine returns its byte in W0, and the items store it from
// there (a UART's receive register, read again, would give the next byte).
struct TReceiveContext {
    uint8_t TimeoutGiven = 0;
    std::string TimeoutLabel;
    uint8_t ParityLabelGiven = 0;
    std::string ParityLabel;
    int32_t InputSelectCode = 0;
    std::string ReceiveRoutine;
    std::string ParityRegister = "WREG4";   // where the routine leaves its parity flag (bit 0)
    uint8_t FlowPinGiven = 0;
    uint8_t RoutineUsesW1 = 0;              // 1: W1 is saved around each call
    uint32_t KeptRegisters = 0;             // registers the statement holds for its routine (bit n for Wn)
};

// The receive step: the call, the timeout test, the parity test. With
// wordLive 1 W4 (and W5) hold a live value that the call must not change.
void Emit_Receive_Step(const TReceiveContext& context, uint8_t wordLive = 0);
// Calls the routine W4 times (at least zero), the bytes thrown away.
void Emit_Receive_Loop(const TReceiveContext& context);
// __ISM for the number receivers, once per statement.
void Setup_Input_Modifier(int32_t inputSelectCode, uint8_t flowPinGiven, uint8_t timeoutGiven,
                          uint8_t parityLabelGiven);
// One item at the scan position; false after an error.
bool Compile_Input_Items(const TReceiveContext& context);

// ---- Shared item pieces ------------------------------------------------------
// The Str item from its word on: the array's text and the count.
bool Read_Str_Operand(std::string& arrayText, uint32_t& count);
// The Str block of an input list: a byte array receives the count of bytes;
// a String at most its characters, so that its last byte stays for the
// terminator, which a block cut there is given behind its loop.
struct TStrBlock {
    std::string Array;
    uint32_t Count = 0;        // the count written, or the declared length
    uint32_t Stored = 0;       // the bytes received into the array
    std::string Terminator;    // a String's last byte when the block is cut there; else empty
};
// After the word STR: the array and its count (Read_Str_Array); false after
// the report (a count beyond a byte array is refused).
bool Read_Str_Block(TStrBlock& block);
// Behind the block's loop: the terminator of a String block cut at its end.
void Close_Str_Block(const TStrBlock& block);
// True when the item at the scan position is a string variable (looked up
// silently into `operand`; CurrentOperand is kept).
struct TOperand;
bool Peeked_String_Variable(TOperand& operand);
// The items of a bracketed list, each by `item`, to the closing "]" and the
// statement's end.
void Compile_Bracketed_Items(const std::function<bool()>& item);
// A Str item (and, when allowed, a Skip item) at the scan position: 1
// compiled, 0 after an error, -1 when the item is neither.
int32_t Compile_Str_Or_Skip_Item(const TReceiveContext& context, bool skipAllowed);
// The Skip item from its word on: the count into W4.
bool Read_Skip_Count();
// A string variable filled up to a carriage return, a zero byte or its
// declared length, through the receive step.
void Receive_String_Loop(const std::string& stringText, uint32_t length, const TReceiveContext& context);

// ---- Receivers ---------------------------------------------------------------
void Input_Str_Item(const TStrBlock& block, const TReceiveContext& context);
bool Input_Hex_Item(const TReceiveContext& context);
bool Input_Dec_Item(const TReceiveContext& context);
bool Input_Bin_Item(const TReceiveContext& context);
bool Input_Number_Item(const std::string& stem, const TReceiveContext& context, uint32_t digitCount);

// ---- Commands ----------------------------------------------------------------
void Compile_Rsin();
void Compile_InReserve(int32_t channel);
void Compile_Hrsin(int32_t uart);
void Compile_Hserin(int32_t uart);
// A routine of the software serial port, by whether a flow pin and a
// time-out are given: its name, the request constants it needs, its request
// byte and its selection code (input select for Serin, channel for Serout).
struct TSoftSerialRoutine {
    uint8_t FlowPin;
    uint8_t Timeout;
    const char* Routine;
    const char* Requests[2];
    TLibraryRequestByte Byte;
    int32_t Code;
};
// The row for the flags, its requests made and its request byte set.
const TSoftSerialRoutine& Request_Soft_Serial_Routine(std::span<const TSoftSerialRoutine> rows, uint8_t flowPin,
                                                      uint8_t timeout);

// The data pin, an optional "\" and flow pin, a comma, the mode word into TQ0
// and a comma: the head of Serin and Serout. False after a report.
bool Read_Serial_Pins_And_Mode(uint8_t& flowPinGiven);
void Compile_Serin();
void Compile_Oread();
void Compile_Owrite();
void Compile_Shin();
void Compile_Shout();

// ---- Functions ---------------------------------------------------------------
void Compile_Rsin_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Hrsin_Function(int32_t uart, int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_InReserve_Function(int32_t channel, int32_t destinationType, const std::string& destination,
                                uint8_t bit);
char Compile_Inkey_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Oread_Function(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_Shin_Function(int32_t destinationType, const std::string& destination, uint8_t bit);

// ---- Input channels (the commands and their functions share them) ----------
struct TInputChannel {
    const char* Routine;          // "__hrsin1"
    int32_t PlainCode;            // the input-select codes without and with a timeout
    int32_t TimeoutCode;
    const char* Request;          // "__SYSCOM_HRSIN1_REQ_"
    const char* TimeoutRequest;
    const char* ParityRequest;    // nullptr: no parity label accepted
    TLibraryRequestByte PlainByte;
    TLibraryRequestByte TimeoutByte;
    TLibraryRequestByte ParityByte;
    int32_t Uart;                 // 0: no device check
    TLibraryDisableByte Disable;  // the #DISABLE byte that lets a program supply the routine
    const char* ModifierText;     // the function form's refusal of a modifier
};
extern const TInputChannel RsinChannel;
extern const TInputChannel UartChannels[4];
extern const TInputChannel ReserveChannels[4];
// False, after message 23 or 91, when the device lacks the channel's UART
// and the program has not disabled the library's routine.
bool Input_Channel_Present(const TInputChannel& channel);

// ---- Option readers of the serial input commands and functions --------------
// The timeout value operand into PRTA1 as a word.
void Timeout_Value_Into_Prta1(const TOperand& operand);
// A label item: checked and resolved; false after an error (empty: 15).
bool Read_Label_Operand(std::string& label);
// The parity label into the context, with the channel's parity requests.
void Set_Parity_Label(const TInputChannel& channel, TReceiveContext& context, const std::string& label);
// The options of Hrsin inside braces, the scan position on "{": a parity
// label, or a timeout value, its label and optionally a parity label.
bool Read_Uart_Braces(const TInputChannel& channel, TReceiveContext& context);
// The plain or timeout routine of the channel, its request and select code.
void Select_Channel_Routine(const TInputChannel& channel, TReceiveContext& context);
