// Immediate and address loads.
//
// The immediate loads copy a value text (a number, a constant symbol, a
// label) unchanged after "#" into a literal word move; the assembler
// resolves it. The byte form stores the low 8 bits of a name's data address.
//
// The code-memory loads put the address of a code-memory label into an
// integer operand: "tbloffset(L)" in the low word and "tblpage(L)" in the
// high word for a label read with table reads; for a label read through the
// PSV window (label PSV flag 1) the page goes into the page register (PSVPAG
// on F and H devices, DSRPAG on the others) and "psvoffset(L)" into the
// operand, whose high word is 0. A code-memory load hands a PSV label to the
// PSV load of the same kind, and marks the label referenced. A float or
// double destination is refused (error 21 with the current item).
// Lines in pass 4 only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// ---- Immediate loads --------------------------------------------------------
void Load_Immediate_To_Word(const std::string& value, const std::string& destination);
void Load_Immediate_To_Dword(const std::string& value, const std::string& destination);
void Load_Immediate_To_Float(const std::string& value, const std::string& destination);
void Load_Immediate_To_Double(const std::string& value, const std::string& destination);
void Load_Immediate_To_Bit(const std::string& value, const std::string& destination, uint8_t bit);
void Load_Address_To_Byte(const std::string& name, const std::string& destination);

// ---- Code-memory addresses --------------------------------------------------
void Load_Code_Address_To_Byte(const std::string& label, const std::string& destination);
void Load_Code_Address_To_Word(const std::string& label, const std::string& destination);
void Load_Code_Address_To_Dword(const std::string& label, const std::string& destination);
void Load_Code_Address_To_Qword(const std::string& label, const std::string& destination);
// The label's table-read address (tbloffset, with tblpage in the high word of
// the Dword form) for any table, As PSV too: the code-memory reads read every
// table with table reads.
void Load_Table_Read_Address_To_Word(const std::string& label, const std::string& destination);
void Load_Table_Read_Address_To_Dword(const std::string& label, const std::string& destination);
void Load_Code_Address_To_Bit(const std::string& label, const std::string& destination, uint8_t bit);
void Refuse_Code_Address_Float(const std::string& label, const std::string& destination);
void Refuse_Code_Address_Double(const std::string& label, const std::string& destination);

// ---- PSV addresses ----------------------------------------------------------
void Load_Psv_Address_To_Byte(const std::string& label, const std::string& destination);
void Load_Psv_Address_To_Word(const std::string& label, const std::string& destination);
void Load_Psv_Address_To_Dword(const std::string& label, const std::string& destination);
void Load_Psv_Address_To_Qword(const std::string& label, const std::string& destination);
void Load_Psv_Address_To_Bit(const std::string& label, const std::string& destination, uint8_t bit);
void Refuse_Psv_Address_Float(const std::string& label, const std::string& destination);
void Refuse_Psv_Address_Double(const std::string& label, const std::string& destination);

// "PSVPAG" or "DSRPAG", by the device's type letter.
std::string Psv_Page_Register();
// A read of the compiler's own through the PSV window (a literal copied into
// RAM), written by `read`, which loads the page itself. DSRPAG pages every
// data read above 0x8000, RAM included: on a device that has it the page
// in use is kept on the stack around the read, so that RAM there reads as
// RAM again afterwards.
void Read_Through_Psv(const std::function<void()>& read);
