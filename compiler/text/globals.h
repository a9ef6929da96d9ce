// The compile state held for the whole run: global line lists, record lists,
// compile flags, and the product texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "compiler/text/line_list.h"
#include "compiler/symbols/records.h"

// ---- Global line lists -----------------------------------------------------
extern TLineList ProgramLines;          // the merged program, one marked line per source line
extern TLineList AsmLines;              // assembler lines of the program
extern TLineList MessageLines;          // error, warning and reminder lines, then the report
extern TLineList HeaderLines;           // runtime library text, until Insert_Header_Lines
extern TLineList ExtraErrorLines;       // error lines made outside the reporters
extern TLineList DeviceFileLines;       // the device description file
extern TLineList ConfigLines;           // configuration-word lines of CONFIG
extern TLineList ToolchainErrorLines;   // error lines of the outside tools
extern TLineList CodeDataLines;         // code-memory data of the string constants
extern TLineList StringConstantValues;  // character codes of each string constant
extern TLineList StringConstantLabels;  // label of each string constant
extern TLineList LookupTableLines;      // tables of LookUp, LookUpL, LookDown, LookDownL
extern TLineList ArrayDataLines;        // initial data of arrays in code memory
extern TLineList LabelDataLines;        // data lines of one data-table label
extern TSortedLines NameTable;          // declared spellings; sorted, duplicates ignored
extern TLineList IsrNames;              // interrupt vector names, upper case
extern TLineList FuseNames;             // configuration fuse names
extern TLineList LabelLineIndex;        // "label,line" per assembler label
extern TLineList ProcCalleeNames;       // procedures called by the one being placed
extern TLineList ProcBodyLines;         // body lines of the procedure being placed
extern TLineList CalledProcNames;       // procedures called so far; sorted, duplicates ignored

// ---- Global record lists ---------------------------------------------------
extern std::vector<SymbolTable> VariableTable;
extern std::vector<LabelTable> LabelList;
extern std::vector<ProcTable> ProcedureTable;
// The names of the variable-table entries that the compiler makes for itself
// (equates, register aliases, routine request constants), each true when a
// declaration of the program had taken the name first (Add_Compiler_Var_Entry).
extern std::unordered_map<std::string, bool> CompilerEntryNames;
extern std::vector<TTableItemType> TableItemTypes;
extern std::string LastDeclaredLabel;   // the label defined last in the pass, as stored

// ---- Compile flags ---------------------------------------------------------
extern bool CompileFailed;
extern bool HexNotCreated;
extern bool CompileCancelled;
extern int32_t ExtraErrorCount;

// ---- Product texts and per-vector save lists -------------------------------
extern const std::string ProductName;
extern const std::string ReleaseDate;
extern const std::string VersionText;

constexpr int HandlerSaveListCount = 513;   // interrupt vector numbers 0 to 512
extern std::array<std::string, HandlerSaveListCount> HandlerSaveLists;

void Create_Global_Lists();
void Release_Global_Lists();
bool Insert_Header_Lines();

// ---- State of the command line, the compile sequence and the pass loop ----
// (read here; the entry, the compile driver and the pass loop set them)
extern std::string ProgramFileName;     // the program file named on the command line
extern uint32_t PassNumber;             // the current pass, 1 to 4
extern uint32_t LineIndex;              // index of the current line in ProgramLines
extern uint32_t LineCount;              // number of lines in ProgramLines
extern std::string FileName;            // path of the current line's source file
extern uint32_t SourceLineNumber;       // 0-based line number within that file

// ---- The current statement (the statement head sets them) ----------------
extern std::string CommandWord;   // the statement's word, upper case ("S_ASM" for an "@" line)
extern bool StatementDone;        // the statement was a label alone
extern bool LabelEmitted;         // the statement began with a label definition
