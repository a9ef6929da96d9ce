// The scalar declarations: Bit, Byte and SByte, Word and SWord, Dword and
// SDword, Float and Double variables with their attribute words (AT, YRAM,
// DMA, FAR, SHARED, SYSTEM, HEAP) and initial values. The handlers only make
// variable-table entries (NAME, NAMEH, ...) and compile an initial value as
// an assignment; the RAM arrangement gives the addresses, except for AT.
//
// Arguments shared by the handlers: isLocal (1 inside a procedure), name
// (the upper-case key), spelling (as written), noInitialValue (1 for a
// procedure parameter or result: nothing after the type is read) and byRef.
#pragma once

#include <cstdint>
#include <string>

// ---- Bit allocation state (the per-pass reset sets 0, 1 and 1) -------------
extern int32_t BitVarCounter;       // bit number for the next bit
extern int32_t BitHolderNumber;     // number of the current holder byte "_B__VR" + n
extern uint8_t FirstBitPending;     // the next bit opens the first holder of the pass
extern int32_t BitHolderAddress;    // placeholder address of the current holder

// ---- Handlers ----------------------------------------------------------------
void Dim_Byte_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                  uint8_t noInitialValue, uint8_t byRef);
void Dim_Word_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                  uint8_t noInitialValue, uint8_t byRef);
void Dim_Dword_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned,
                   uint8_t noInitialValue, uint8_t byRef);
void Dim_Float_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                   uint8_t byRef);
void Dim_Double_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef);
// The bit number given to the new bit; the current BitVarCounter when no bit
// is made (the name exists); 0 after the system-variable refusal.
int32_t Dim_Bit_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef);

// Refuses a compiler system variable's name declared as anything but an
// unsigned Word (scalars report it in pass 3, arrays and strings in pass 1).
void Report_Not_Word_System_Var(const std::string& name, int32_t pass = 3);

// ---- Entry wrappers of the Dim statement (no initial-value suppression, not
// by reference) ---------------------------------------------------------------
void Dim_Byte_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned);
void Dim_Word_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned);
void Dim_Dword_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t isSigned);
void Dim_Float_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Double_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Bit_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);

// ---- Shared by the Dim handlers ----------------------------------------------
// Pass 1: true, after "Duplicate Variable '" + its spelling + "' ", when a
// further byte name of a new variable or array head of `bytes` bytes (NAMEH,
// NAMEHH ...) already names an entry (a variable, a device register, a
// constant ...) or is a system-variable name while NAME is none; false in
// the other passes. Every Dim form calls it beside its duplicate check of
// NAME.
bool Byte_Name_Taken(const std::string& name, const std::string& spelling, uint32_t bytes);
// The initial value of a declaration (passes 2 to 4): an "=" makes the rest
// of the statement the assignment name = expression; anything else is left
// for the statement-end check.
void Compile_Dim_Initial_Value(const std::string& name);
// The address after the word AT: a constant expression, a constant, or the
// address of a variable or register (W0 to W15 give 0 to 30, which lie
// outside RAM); a system variable and a label are refused (pass 2).
int32_t Read_At_Address();
// Pass 3: a variable of `bytes` bytes placed with AT from the address must lie
// in the device's RAM; true (with the report, which gives the RAM's range)
// when it does not.
bool Refuse_At_Outside_Ram(int32_t address, uint32_t bytes);
