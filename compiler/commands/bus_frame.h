// What the three bus families share: one row per family with its routine
// names, pins, registers and output channel, and the steps that all six
// statements and the three functions take (the pins, the control byte, the
// address, the bytes of an operand, the last-item test, the Str array).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler/symbols/variables.h"

struct TBusFamily {
    const char* Key;               // "BUS", "I2C", "HBUS"
    bool Pins;                     // the data and clock pins come first
    bool Peripheral;               // the device's I2C module: the device must have one
    const char* Send;              // control byte, address and every byte but the final one
    const char* StopSend;          // the final byte of a raw item that ends the list
    const char* NoStart;           // the short output forms
    const char* Stop;              // after a formatted, Str or string item that ends the list
    int32_t Channel;               // of the formatted items
    const char* ReadNoStop;        // a read acknowledged, no stop
    const char* ReadStop;          // the last read: no acknowledge, then a stop
    const char* ReadNoStopAck;     // a read within an open transfer: no acknowledge, no stop
    const char* Ack;               // one acknowledge between two such reads
    const char* StrLast;           // the Str key of an input Str item that ends the list
    const char* Register;          // expressions and multi-byte elements; nullptr: TQ7 and temporaries
    bool ConstantShortRead;        // the input short form reads and drops a constant's bytes
    bool DoubleFunctionRead;       // the function reads into a Double destination
    bool DwordArrayFunctionRead;   // the function reads a Dword/Float array destination (last byte in W0)
    bool DwordArrayOperand;        // a Dword/Float array element is an address or output item
};

extern const TBusFamily BusFamily;    // Busin, Busout
extern const TBusFamily I2cFamily;    // I2Cin, I2Cout
extern const TBusFamily HbusFamily;   // Hbusin, Hbusout

// True when the family needs no I2C module or the device has one; otherwise
// the text is reported.
bool Bus_Device_Check(const TBusFamily& f, const char* text);

// The data pin (1) or clock pin (2): PRTA/PINM loaded. Output statements
// refuse expressions (12) and arrays (13). False after an error that ends
// the statement.
bool Read_Bus_Pin(int which, bool output);
bool Read_Bus_Pins(bool output);

// The control byte into W0 and the send routine; false after an error.
bool Send_Control_Byte(const TBusFamily& f);
// The send routine's call for the control byte in W0. The routines refuse
// the rest of a transfer that ended early (BPF bit 3, their calls return
// with the carry set): on the software buses a device that did not
// acknowledge, on the peripheral a wait that gave up. The mark is cleared
// first, as the control byte begins a new transfer.
void Call_Control_Send(const TBusFamily& f);

// The address at the scan position (after its comma), bytes most
// significant first through the send routine. castAllowed: the I2CIN
// function's cast words; allowReal: float and double expressions (Hbusout). False after an error that ends the statement; an
// unsupported kind is reported (21, or 47 when quoted47) and gives true.
bool Send_Bus_Address(const TBusFamily& f, bool castAllowed, bool quoted47, bool allowReal);

// True for a line that calls one of the I2C peripheral's routines.
bool Calls_Peripheral_Routine(const std::string& line);

// A "-" or "~" before a single value, read (0 for none); the value's sender
// applies it as the output items do.
char Read_Value_Sign();
// A sign before a text (a quoted string, a String) or a label, which has no
// value to negate: refused (true).
bool Sign_Before_Text(char sign, const TOperand& o);

// The bytes of the operand in CurrentOperand (just read), most significant
// first: every byte but the final with the send routine, the final one with
// the stop-send routine when listItem and "]" follows the whole item; with
// the sign read before it applied (a constant at its own width, a variable
// or element negated or complemented at its own width, "~" of a float
// refused). False when the kind has no row (nothing written).
bool Send_Operand_Bytes(const TBusFamily& f, const TOperand& o, bool listItem, char sign);

// An expression at the scan position into the family's register, its bytes
// sent as Send_Operand_Bytes does. allowReal: the Hbusout address's float
// and double forms.
void Send_Expression_Bytes(const TBusFamily& f, bool listItem, bool allowReal);
void Send_Wide_Or_Word_Expression(const TBusFamily& f, bool listItem, bool allowReal);

// The routine for the final byte of an item: the stop-send routine when the
// item is in a list and the next character is "]".
const char* Final_Send(const TBusFamily& f, bool listItem);

// The scan position moved over a bracketed index, if one stands there.
void Skip_Bracketed_Index();

// True when the next word is STR (the next character "S").
bool At_Str_Word();

// The byte names of a value of n bytes, most significant first.
std::vector<std::string> Byte_Names_High_First(const std::string& name, int n);

// The item list after "[": each item (false ends the list), then its
// separator; then the closing "]" and the rest of the statement.
void Bus_Item_List(const std::function<bool()>& item);

// A comma right after the keyword: nothing after it is error 6, a modifier
// word the text given (error 1); false after either. Otherwise true, the
// scan position unchanged.
bool Refuse_Comma_Form(const char* modifierText);
