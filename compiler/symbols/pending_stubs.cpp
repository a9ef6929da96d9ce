// Temporary bodies of the symbol operations while they are being written.
#include "compiler/symbols/symbols.h"

// Defines the shared state of the symbol operations and gives each operation a body that ignores
// its arguments or hands one back, so callers link and get a fixed answer. Look-ups answer "not
// found" (-1, false, 0 or an empty text), while several declarations answer true so that a caller
// can go on. No body writes a global or reports a message, so nothing passes from one call to the
// next: a name that was just added is still not found. The globals change only when other code
// assigns them.
TOperand CurrentOperand;
TIndexOperand IndexOperand;
// Flags and depths start at zero, the state outside a procedure, a loop and an interrupt handler.
uint8_t InProcedure = 0;
std::string CurrentProcKey;
std::string CurrentProcSpelling;
int32_t LoopStackDepth = 0;
int32_t VarStackDepth = 0;
std::string TempVarName;
bool InInterruptHandler = false;
int32_t CurrentInterruptVector = 0;
TDeviceInfo DeviceInfo;
uint8_t PsvBitPresent = 0;

void Add_Var_Entry(uint8_t, uint32_t, int32_t, const std::string&, int32_t, uint8_t, uint8_t, uint8_t) {}
void Add_Pass2_Var_Entry(uint8_t, const std::string&, int32_t, uint8_t, uint8_t, uint8_t) {}
void Add_Pass2_Area_Var_Entry(uint8_t, int32_t, const std::string&, int32_t, uint8_t, uint8_t, uint8_t) {}
void Declare_Register_Name(const std::string&) {}
bool Load_Var_Entry(int32_t) { return false; }
int32_t Get_Var_Address_At(int32_t) { return -1; }
bool Set_Var_Address_At(int32_t, int32_t) { return false; }
// -1 and not 0 stands for "none", since 0 could be read as the index of an entry; Is_Var_Name
// gives the matching false.
int32_t Find_Var_Index(const std::string&) { return -1; }
bool Is_Var_Name(const std::string&) { return false; }
bool Set_Var_Address(const std::string&, int32_t) { return false; }
bool Set_Var_Used(const std::string&, uint8_t) { return false; }
void Set_Var_Sign(const std::string&, int32_t) {}
bool Is_Signed_Var(const std::string&) { return false; }
int32_t Is_Local_Var(const std::string&) { return -1; }
int32_t Get_Var_Kind(const std::string&) { return 0; }
// The text comes back unchanged, which agrees with the in-place form below: both leave a key
// spelled as it was given.
std::string Mangle_Short_Name(const std::string& text) { return text; }
void Mangle_Short_Name_In_Place(std::string&) {}
void Reset_Var_Index() {}

bool Add_Label_Record(const std::string&, const std::string&, int32_t, uint8_t, int32_t, uint8_t) { return true; }
// The line list is taken by value, so a caller that passes a named list without moving it keeps
// its own lines.
bool Add_Data_Table_Label(const std::string&, const std::string&, int32_t, uint8_t, int32_t, TLineList, uint8_t)
{
    return true;
}
bool Add_Label_If_New(const std::string&, const std::string&, int32_t, uint8_t, int32_t, uint8_t) { return true; }
bool Declare_Procedure_Label(const std::string&, const std::string&) { return true; }
void Declare_Label(const std::string&, const std::string&, int32_t, uint8_t, int32_t, uint8_t) {}
int32_t Find_Label_Index(const std::string&) { return -1; }
bool Is_Label(const std::string&) { return false; }
bool Is_Label_Text(const std::string&) { return false; }
std::string Resolve_Label_Name(const std::string&) { return {}; }
bool Check_Label_Exists(uint8_t, const std::string&, const std::string&) { return false; }
bool Check_Label_Reference(uint8_t, const std::string&) { return false; }
int32_t Get_Label_Psv_Flag(const std::string&) { return -1; }
int32_t Get_Label_Psv_Flag_At(int32_t) { return -1; }
uint8_t Is_Label_Referenced_At(int32_t) { return 0; }
int32_t Get_Label_Item_Count(const std::string&) { return 0; }
int32_t Get_Label_Item_Count_At(int32_t) { return 0; }
bool Load_Label_Lines_At(int32_t) { return false; }
bool Set_Label_Referenced(const std::string&, uint8_t) { return false; }
void Reset_Label_Index() {}

void Lookup_Operand(uint8_t, const std::string&) {}
void Resolve_Operand(uint8_t, int32_t, const std::string&) {}
// False goes with an untouched CurrentOperand, so a caller must test the result before it reads
// the operand; after a failed call the operand still holds its earlier content.
bool Load_Named_Var(uint8_t, int32_t, const std::string&) { return false; }
bool Lookup_Named_Var(uint8_t, const std::string&) { return false; }
uint32_t Apply_Constant_Prefix(char, const std::string&) { return 0; }
int32_t Get_Operand_Address(const std::string&) { return 0; }
bool Is_Far_Address(uint32_t) { return false; }
std::string Get_Short_Register_Name(const std::string&) { return {}; }
bool Check_Duplicate_Var(const std::string&, const std::string&) { return false; }
bool Check_Duplicate_Var_Pass3(const std::string&, const std::string&) { return false; }
bool Check_Duplicate_Name_Pass3(const std::string&) { return false; }

void Declare_System_Var(const std::string&) {}
void Declare_Loop_Stack_Var(uint8_t) {}
void Release_Loop_Stack_Var() {}
// The returned name is empty and VarStackDepth is not raised; the release below does not lower it
// either, so a declare and release pair leaves the depth balanced.
std::string Declare_Var_Stack_Var(uint8_t) { return {}; }
void Release_Var_Stack_Var() {}
void Request_Library_Routine(const std::string&) {}
bool Declare_Alias_Param(const std::string&, const std::string&, const std::string&, uint32_t, uint8_t, uint8_t,
                         uint8_t)
{
    return true;
}
bool Declare_ByRef_String_Param(const std::string&, const std::string&) { return true; }
void Note_Handler_System_Var(int32_t, const std::string&) {}

// The three readers answer false and leave DeviceInfo as it was at program start, whereas
// Declare_Register_Vars answers true without adding a name.
bool Read_Device_Info() { return false; }
bool Read_Device_Registers() { return false; }
bool Read_Device_Vectors() { return false; }
bool Declare_Register_Vars() { return true; }
void Declare_Register_Alias(const std::string&, const std::string&) {}
void Declare_Reserved_Name(const std::string&) {}
void Declare_Alias_Equate(uint8_t, const std::string&, const std::string&) {}
void Declare_Number_Equate(const std::string&, int32_t) {}
// The result is a fixed text with a blank on both sides, whatever the first argument; the caller's
// line list gains no lines.
std::string Write_Device_Equates(const std::string&, TLineList&) { return " General "; }
bool Copy_Asm_Include(const std::string&) { return false; }
