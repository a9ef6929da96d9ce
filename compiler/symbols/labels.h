// The label table: the program's statement labels, the procedure labels and
// the labels of data tables in code memory, with the checks of a label
// definition, the look-ups of jump targets and the accessors of data tables.
//
// Look-ups give the first entry in table order; an index from the stored name
// to its first entry stands beside the ordered table and gives the same
// answer as the walk from index 0.
#pragma once

#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

// ---- Adding ----------------------------------------------------------------
bool Add_Label_Record(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                      int32_t itemCount, uint8_t referenced);
// A data table: the record takes the lines.
bool Add_Data_Table_Label(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                          int32_t itemCount, TLineList lines, uint8_t referenced);
// Add_Label_Record unless Is_Label finds the name (then false).
bool Add_Label_If_New(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                      int32_t itemCount, uint8_t referenced);
// A procedure's label: IsLocal is the value of InProcedure.
bool Declare_Procedure_Label(const std::string& name, const std::string& spelling);
// A label (or data table) name declared a second time: its error line, at
// the current line, kept for the end of the compile.
void Add_Duplicate_Label_Line(const std::string& spelling);
// A label definition of the program, in every pass: pass 1 adds it or writes
// the duplicate line into ExtraErrorLines; passes 2 to 4 check its length
// (reported in pass 2) and a clash with another name (Check_Label_Name_Taken).
void Declare_Label(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                   int32_t itemCount, uint8_t referenced);
// Passes 2 and 3: a label or procedure name that is also the name of a
// variable, register, constant or equate, a declared compiler system
// variable, a status bit or a symbol of the program's frame is reported as
// "Duplicate label and variable name found", as is a name that meetsVar marks
// as taken. Pass 3 finds the names that pass 2 declares after the label.
void Check_Label_Name_Taken(const std::string& name, const std::string& spelling, bool meetsVar = false);

// ---- Looking up ------------------------------------------------------------
// Index of the first entry named name, or, while InProcedure is 1, named
// CurrentProcKey + "_" + name; -1 when none.
int32_t Find_Label_Index(const std::string& name);
bool Is_Label(const std::string& name);         // upper-cases the name first
bool Is_Label_Text(const std::string& name);    // the same as Is_Label
// The stored name of the label a reference means (the procedure's own label
// first), or the empty text. A name given to a label (Symbol N = L, Dim N As
// L) means that label.
std::string Resolve_Label_Name(const std::string& name);
// True when the label exists, or the name is given to a label that exists;
// false for an empty name, a name beginning with "$" and every name in pass
// 1. With reportFlag 1 an unknown label is reported in pass 3 as "Label '" +
// shown + "' not found".
bool Check_Label_Exists(uint8_t reportFlag, const std::string& name, const std::string& shown);
// The same test for the label table alone: a name given to a label is none.
// For the readers that tell a label from the other kinds of names, whose
// look-ups find a name given to a label among the variables.
bool Is_Declared_Label(const std::string& name);
// Is_Declared_Label of the first name, else of the second: 1 when the first
// is a label, 2 when only the second is, 0 when neither is.
int32_t Declared_Label_Of(const std::string& first, const std::string& second);
bool Check_Label_Reference(uint8_t reportFlag, const std::string& name);

// ---- Accessors (names as stored, not upper-cased) --------------------------
int32_t Get_Label_Psv_Flag(const std::string& name);   // -1 when none
int32_t Get_Label_Psv_Flag_At(int32_t index);          // -1 past the end
uint8_t Is_Label_Referenced_At(int32_t index);         // 0 past the end
int32_t Get_Label_Item_Count(const std::string& name); // 0 when none
int32_t Get_Label_Item_Count_At(int32_t index);        // 0 past the end
// Copies the entry's lines into LabelDataLines; false past the end.
bool Load_Label_Lines_At(int32_t index);
bool Set_Label_Referenced(const std::string& name, uint8_t value);
// The type of a table's items by its label (the name as stored): noted in
// pass 1, the first note of a name holds (a negative type notes nothing).
void Note_Table_Item_Type(const std::string& name, int32_t type);
// The type noted for the label that a reference names (the procedure's own
// label first, as Find_Label_Index takes it); -1 when none was noted.
int32_t Get_Table_Item_Type(const std::string& name);

// Forgets the name index of the label table; it is rebuilt on the next
// look-up. Call it whenever LabelList is cleared or replaced from outside the
// operations above (the look-ups also notice a cleared table by themselves).
void Reset_Label_Index();
