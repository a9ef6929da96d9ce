// The display statements and functions: Print (LcdOut) with its items, Cls,
// Cursor and the constant cursor helper, the drawing statements of the
// graphic LCDs, the Toshiba T6963 statements, LcdWrite and the Pixel and
// LcdRead functions. The generated code loads working registers and system
// variables and calls runtime routines: those the library writes for the
// character LCD and the KS0108, and those a program supplies for the other
// graphic types (the check at the end of the compile names the missing ones).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/library/library_requests.h"
#include "compiler/symbols/variables.h"

// ---- Print -------------------------------------------------------------------
void Compile_Print();
bool Compile_Print_Items(int32_t lcdType);

// ---- Cls, Cursor and the position helpers -----------------------------------
void Compile_Cls();
void Compile_Cursor();
void Compile_Glcd_Cursor();
// The line and column at the scan position as one cursor command when both
// are integer constant expressions; false (scan position kept, nothing
// written) otherwise. True also after an error it reported.
bool Lcd_At_Constant(const std::string& routine);

// ---- The arguments of the display routines ----------------------------------------
// An argument and where it goes: a working register ("WREG6") or a system
// variable, with the type it is loaded as.
struct TDisplayOperand {
    const char* Destination;
    int32_t Type;
};
// The arguments at the scan position, separated by commas (one before the
// first too when commaFirst), each loaded into its destination in turn. A
// working register loaded for an earlier argument keeps its value across
// the code of a later one (a double expression's routines, a function)
// that writes it. False after an error, with the rest not loaded.
bool Load_Display_Operands(const std::vector<TDisplayOperand>& operands, bool commaFirst);

// ---- Drawing ------------------------------------------------------------------
void Compile_Circle();
void Compile_Box();
void Compile_Line();
void Compile_LineTo();
void Compile_Plot(uint8_t plotFlag);

// ---- Toshiba T6963 --------------------------------------------------------------
void Compile_Toshiba_Command();
void Compile_Toshiba_UDG();

// ---- Display memory -------------------------------------------------------------
void Compile_Pixel(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_LcdRead(int32_t destinationType, const std::string& destination, uint8_t bit);
void Compile_LcdWrite();

// ---- Display checks ------------------------------------------------------------------
// True when the program declared a graphic LCD (a Toshiba T6963); otherwise
// the refusal of the statements that need one is reported.
bool Graphic_Declared();
bool Toshiba_Declared();
// For the displays whose routines write their data lines through the data
// port's register (the KS0108's byte; a character LCD's byte or nibble,
// unless single data pins are declared): each control pin (enable,
// register select, and the KS0108's read/write and chip selects) that lies
// among those lines is an error at the first display statement of pass 4,
// reported with the display routines' check below.
void Check_Lcd_Control_Pins();

// ---- Routines the program supplies -----------------------------------------------
// A call of a display routine: written, and in pass 4 the first place of
// each name kept for the check below.
void Call_Display_Routine(const std::string& name);
// A routine or table that the library reads and the program must define
// (Font_Table), kept as Call_Display_Routine keeps a call.
void Note_Display_Routine(const std::string& name);
// After the library lines are in front of the program: every kept name that
// no label of the lines defines is one error at its first place, and so is
// each LCD control pin of the check above. False when one was reported.
bool Check_Supplied_Display_Routines();
// Forgets the kept names and the pin check's report (at the start of each
// compile).
void Reset_Display_Routine_Uses();

// ---- Raw byte lists (LcdWrite, Toshiba_UDG) -----------------------------------------
// What differs between the two lists: the byte routine, the register that
// holds a multi-byte element, the expression's width, and the code-memory
// data forms.
struct TRawByteList {
    const char* Routine;              // takes each byte in W0
    const char* Staging;              // "WREG0" (the routine keeps W0 and W1) or "WREG2"
    int32_t ExpressionType;           // an expression item's type, sent once
    bool SkipRepeatedLoads;           // a constant byte equal to the one before is not loaded again
    bool QuotedStrings;               // quoted strings are items
    bool CstrWord;                    // CSTR before a data label is taken
    const char* LabelRequest;         // routine constant of the label item; nullptr: none
    TLibraryRequestByte LabelByte;
    const char* LabelRoutine;         // the label\length item's routine (address in W2, length in W0)
    const char* DataRequest;          // routine constant of each data item; nullptr: none
};
// The bracketed list at the scan position (after "["), with its closing
// bracket and the rest of the statement checked.
void Compile_Raw_Byte_List(const TRawByteList& list);
// The value whose bytes a constant item or parameter sends: an integer
// constant's, or a float constant's whole part, a "-" or "~" before it
// applied at the width of its magnitude.
uint32_t Display_Constant_Value(const TOperand& o);
