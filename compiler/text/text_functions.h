// Loading the merged program, and the small text functions shared by the
// compile driver, the tool steps and the device description readers.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

extern std::string LoadErrorText;   // why Load_Program_File failed
extern uint32_t TextScanPos;        // position of Skip_Text_Blanks and Read_Text_Word

// Loads ProgramFileName into ProgramLines (each line that has text, see
// Is_Blank_Program_Line), deletes the file, gives ProgramFileName the
// extension ".bas" and sets LineCount.
bool Load_Program_File();

// The user's temporary folder ($TMPDIR, else /tmp), ending in "/".
std::string Get_Temp_Folder();

int32_t Find_Line_Containing(const TLineList& list, const std::string& text);
std::string Get_Line_Before_Comment(const TLineList& list, int32_t index);
std::string Get_Line_Upper(const TLineList& list, int32_t index);
std::string Strip_Blanks(const std::string& text);
char Skip_Text_Blanks(const std::string& text);
std::string Read_Text_Word(const std::string& text);
int32_t Read_Key_Value(const TLineList& list, const std::string& key);
void Add_Declared_Name(const std::string& name);
