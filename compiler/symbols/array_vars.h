// String variables and arrays of Byte, SByte, Word, SWord, Dword, SDword and
// Float elements (Double arrays are refused). A declaration makes the head
// entry NAME with its further byte names, then every byte name of every
// element (NAME_0, NAME_0H, ...); an array's initial values become a table
// in code memory ("arr__lb" + number) and the instructions that copy it into
// RAM where the statement stands.
//
// The handlers take isLocal, name (the key), spelling, a fourth byte (Strings:
// noInitialValue; arrays: not read) and byRef, and give false when the
// declaration was refused. The array handlers start on the "[" of the length.
#pragma once

#include <cstdint>
#include <string>

bool Dim_String_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t noInitialValue,
                    uint8_t byRef);
bool Dim_Byte_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                        uint8_t byRef);
bool Dim_Word_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                        uint8_t byRef);
bool Dim_Dword_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                         uint8_t byRef);
bool Dim_Float_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                         uint8_t byRef);
// Reports "Double arrays not implemented yet" (pass 3); reads nothing.
bool Dim_Double_Array_Var(uint8_t isLocal, const std::string& name, const std::string& spelling, uint8_t ignored,
                          uint8_t byRef);

// ---- Entry wrappers of the Dim statement -------------------------------------
bool Dim_String_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Byte_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Word_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Dword_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Float_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);
void Dim_Double_Array_Entry(uint8_t isLocal, const std::string& name, const std::string& spelling);

// Repeats one instruction `reads` times ("Repeat #" n - 1 before it); a count
// beyond the device's repeat limit is split into several repeated runs.
void Emit_Table_Copy(uint32_t reads, const char* readInstruction);
