/*
 * Holds the state that the whole compile shares, so the lines, records, flags and counters live in
 * one place. Create_Global_Lists empties the lists and records before use, Insert_Header_Lines
 * later moves the header text in front of the assembler lines, and Release_Global_Lists gives the
 * large buffers back at the end.
 */
#include "compiler/text/globals.h"

#include <exception>

TLineList ProgramLines;
TLineList AsmLines;
TLineList MessageLines;
TLineList HeaderLines;
TLineList ExtraErrorLines;
TLineList DeviceFileLines;
TLineList ConfigLines;
TLineList ToolchainErrorLines;
TLineList CodeDataLines;
TLineList StringConstantValues;
TLineList StringConstantLabels;
TLineList LookupTableLines;
TLineList ArrayDataLines;
TLineList LabelDataLines;
TSortedLines NameTable;
TLineList IsrNames;
TLineList FuseNames;
TLineList LabelLineIndex;
TLineList ProcCalleeNames;
TLineList ProcBodyLines;
TLineList CalledProcNames;

std::vector<SymbolTable> VariableTable;
std::vector<LabelTable> LabelList;
std::vector<TTableItemType> TableItemTypes;
std::string LastDeclaredLabel;
std::vector<ProcTable> ProcedureTable;
std::unordered_map<std::string, bool> CompilerEntryNames;

bool CompileFailed = false;
bool HexNotCreated = false;
bool CompileCancelled = false;
int32_t ExtraErrorCount = 0;

const std::string ProductName = "Galvex24";
const std::string ReleaseDate = "June 2017";
// Built from ProductName, so it must stay below it: strings in one source file are initialised
// from top to bottom.
const std::string VersionText = ProductName + " 1.0.4.3";

std::array<std::string, HandlerSaveListCount> HandlerSaveLists;

std::string ProgramFileName;
uint32_t PassNumber = 0;
uint32_t LineIndex = 0;
uint32_t LineCount = 0;
std::string FileName;
uint32_t SourceLineNumber = 0;

// A new plain line list has to be entered here to be emptied and freed with the others; NameTable
// has another type and is handled by name.
static TLineList* const GlobalLineLists[] = {
    &ProgramLines, &AsmLines, &MessageLines, &HeaderLines, &ExtraErrorLines,
    &DeviceFileLines, &ConfigLines, &ToolchainErrorLines, &CodeDataLines,
    &StringConstantValues, &StringConstantLabels, &LookupTableLines,
    &ArrayDataLines, &LabelDataLines, &IsrNames, &FuseNames,
    &LabelLineIndex, &ProcCalleeNames, &ProcBodyLines, &CalledProcNames,
};

// clear() would keep a vector's capacity. Swapping with an empty temporary hands the old buffer to
// that temporary, which frees it when the statement ends.
template <typename T>
static void Free_List(std::vector<T>& list)
{
    std::vector<T>().swap(list);
}

// Floating-point exceptions are masked by default on this platform, so the
// compiler's own float arithmetic yields infinities and NaNs without trapping;
// nothing here unmasks them.
void Create_Global_Lists()
{
    // Clearing keeps the buffers, so refilling the lists needs fewer allocations.
    for (TLineList* list : GlobalLineLists)
        list->clear();
    NameTable.clear();
    VariableTable.clear();
    CompilerEntryNames.clear();
    LabelList.clear();
    TableItemTypes.clear();
    LastDeclaredLabel.clear();
    ProcedureTable.clear();
}

void Release_Global_Lists()
{
    for (TLineList* list : GlobalLineLists)
        Free_List(*list);
    NameTable.clear();
    Free_List(VariableTable);
    CompilerEntryNames.clear();
    Free_List(LabelList);
    Free_List(ProcedureTable);
}

bool Insert_Header_Lines()
{
    try {
        // Inserting at the front keeps the header's own order and puts it before the lines already
        // there. A second call finds HeaderLines empty and adds nothing.
        AsmLines.insert(AsmLines.begin(), HeaderLines.begin(), HeaderLines.end());
        HeaderLines.clear();
        return true;
    } catch (const std::exception&) {
        // When the insert throws, for example for lack of memory, the clear is skipped and
        // HeaderLines still has its text.
        return false;
    }
}

std::string CommandWord;
bool StatementDone = false;
bool LabelEmitted = false;
