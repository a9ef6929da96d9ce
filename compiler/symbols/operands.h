// Operand resolution: every operand text of a code generator (a name, a
// number, a name with a part suffix or a bit number, a register, an indirect
// form, a quoted string, a label) becomes a typed operand in CurrentOperand.
#pragma once

#include <cstdint>
#include <string>

// Resolve_Operand with its errors reported in pass 3: the generators' entry.
void Lookup_Operand(uint8_t reportFlag, const std::string& text);
// Lookup_Operand where a String is expected: a quoted literal of one
// character is the String of that character, not the number of its code
// (tcQuotedString of length 1, AsmText the code's decimal text as the
// scanner leaves it, which the literal pool takes so); the empty literal is
// the empty String (length 0).
void Lookup_String_Operand(uint8_t reportFlag, const std::string& text);
// The operand at the scan position read by the reader (Read_Item,
// Read_Dotted_Item) into ItemText, its text also into item when one is given,
// and looked up (Lookup_Operand) into CurrentOperand: false after a message
// (an empty item: 15, "Item is Missing"; or the look-up's). A "-" or "~"
// before a name or label, which the look-up passes over, is refused here
// (Report_Dropped_Sign): a reader that applies a sign reads it first.
bool Read_Operand_Item(void (*reader)(), std::string* item = nullptr);
// Read_Operand_Item with Read_Dotted_Item.
bool Read_Looked_Up_Item(std::string& item);
bool Read_Looked_Up_Item();
// Fills CurrentOperand from the operand text. reportFlag 1 reports an
// unknown name; errorPass is the pass in which this call's errors are shown.
// An unknown name leaves CurrentOperand as an empty operand (tcEmpty) whose
// AsmText is the text as given.
void Resolve_Operand(uint8_t reportFlag, int32_t errorPass, const std::string& text);
// True after a look-up whose text had a "-" or "~" that it did not apply: a
// name or label (a number, and a part of a constant, take the sign).
extern bool OperandSignDropped;
// The error for a sign that a command has no way to apply.
void Report_Dropped_Sign();

// The plain name look-up with the procedure-local rule: true for an indirect
// form or a known name (its entry then in CurrentOperand); false otherwise,
// CurrentOperand unchanged, with the not-found report when reportFlag is 1.
bool Load_Named_Var(uint8_t reportFlag, int32_t errorPass, const std::string& text);
// The look-up of Load_Named_Var without the load: the index of the entry it
// loads (marked used), IndirectNamedVar for an indirect form, or -1 (with
// the not-found report when reportFlag is 1).
constexpr int32_t IndirectNamedVar = -2;
int32_t Find_Named_Var(uint8_t reportFlag, int32_t errorPass, const std::string& text);
bool Lookup_Named_Var(uint8_t reportFlag, const std::string& name);   // errors in pass 3

// Text_To_Value of a number's text; decimal digits alone (the usual case)
// are read without the tests for the other forms.
uint32_t Number_Text_Value(const std::string& text);
// The value of a numeric text, negated ("-") or complemented ("~") at its own
// width (8, 16 or 32 bits); any other prefix character (or NUL) keeps it.
uint32_t Apply_Constant_Prefix(char prefix, const std::string& text);

// The data address of an operand: 2n for W0 to W15, -1 for an indirect text
// whose second character is "W", "-" or "+", 0 for another indirect text,
// the entry's address for a name (exact, no one-letter rule), else 0.
int32_t Get_Operand_Address(const std::string& text);
// The same address unsigned: IndirectAddress for an indirect text through a
// working register.
uint32_t Address_Of(const std::string& text);
constexpr uint32_t IndirectAddress = 0xFFFFFFFFu;
// True for 0x2000 to 0xFFFFFE: beyond the near data space.
bool Is_Far_Address(uint32_t address);
// "W0" to "W15" for WREG0..WREG15 and W0..W15; the empty text otherwise.
std::string Get_Short_Register_Name(const std::string& name);

// Duplicate checks of the declarations (spelling as the user wrote it).
// Pass 1 only: true when the name exists (reported through the pass-1
// reporter); true at once in the other passes.
bool Check_Duplicate_Var(const std::string& name, const std::string& spelling);
// The same with the report in pass 3; true at once in pass 2.
bool Check_Duplicate_Var_Pass3(const std::string& name, const std::string& spelling);
bool Check_Duplicate_Name_Pass3(const std::string& name);
// The text of a duplicate report after its opening words: the name in quotes
// as the program wrote it (a one-letter name without the "_" of its key),
// a blank, and, when the entry that holds the key is a register or a status
// flag of the device, what holds the name: "'Status' : the 24FJ64GA002 has
// a register of this name; choose another name".
std::string Duplicate_Name_Text(const std::string& key, const std::string& shown);
