#include "compiler/symbols/labels.h"

#include <cstring>
#include <exception>

#include "compiler/text/globals.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/system_names.h"
#include "compiler/symbols/declared_symbols.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/name_index.h"
#include "compiler/symbols/variables.h"
#include "platform/lines.h"

static TNameIndex<LabelTable> LabelIndex;

void Reset_Label_Index() { LabelIndex.Reset(); }

constexpr size_t MaxLabelLength = 100;

static bool Label_Index_In_Table(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < LabelList.size();
}

// The entry that Find_Label_Index finds for the name, or nullptr.
static LabelTable* Find_Stored_Label(const std::string& name)
{
    const int32_t index = Find_Label_Index(name);
    return index < 0 ? nullptr : &LabelList[static_cast<size_t>(index)];
}

// ---- Adding ----------------------------------------------------------------

bool Add_Label_Record(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                      int32_t itemCount, uint8_t referenced)
{
    return Add_Data_Table_Label(name, spelling, isPsv, isLocal, itemCount, {}, referenced);
}

bool Add_Data_Table_Label(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                          int32_t itemCount, TLineList lines, uint8_t referenced)
{
    try {
        LabelTable entry;
        entry.Name = name;
        entry.AsmName = spelling;
        entry.IsPsv = isPsv;
        entry.IsLocal = isLocal;
        entry.ItemCount = itemCount;
        entry.Referenced = referenced;
        entry.Lines = std::move(lines);
        LabelList.push_back(std::move(entry));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Add_Label_If_New(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                      int32_t itemCount, uint8_t referenced)
{
    if (Is_Label(name))
        return false;
    return Add_Label_Record(name, spelling, isPsv, isLocal, itemCount, referenced);
}

bool Declare_Procedure_Label(const std::string& name, const std::string& spelling)
{
    return Add_Label_If_New(name, spelling, 0, InProcedure == 1 ? 1 : 0, 0, 0);
}

// A one-letter label (inside a procedure, the letter after the procedure's
// key) meets the variable of that letter under the variable's key, "_" and
// the letter, which the name look-up does not form for a label's name.
static bool One_Letter_Label_Meets_Var(const std::string& name)
{
    const std::string prefix = InProcedure == 1 ? CurrentProcKey + "_" : "";
    if (name.size() != prefix.size() + 1 || !name.starts_with(prefix))
        return false;
    return Find_Var_Index(prefix + "_" + name.substr(prefix.size())) >= 0;
}

void Add_Duplicate_Label_Line(const std::string& spelling)
{
    ExtraErrorLines.push_back(Located_Message_Line(ErrorLineKind, static_cast<uint64_t>(SourceLineNumber) + 1, FileName,
                                                   "Duplicate Label Name Found ' " + spelling + "'!"));
    ++ExtraErrorCount;
}

void Declare_Label(const std::string& name, const std::string& spelling, int32_t isPsv, uint8_t isLocal,
                   int32_t itemCount, uint8_t referenced)
{
    LastDeclaredLabel = name;
    if (PassNumber == 1) {
        if (Is_Label(name)) {
            Add_Duplicate_Label_Line(spelling);
        } else {
            Add_Label_If_New(name, spelling, isPsv, isLocal, itemCount, referenced);
        }
        return;
    }
    if (name.size() > MaxLabelLength)
        Report_Error_Pass2_Text(msgOwnText, "Label '" + spelling + "' name is longer than the maximum 100 characters allowed");
    else
        Check_Label_Name_Taken(name, spelling, One_Letter_Label_Meets_Var(name));
}

void Check_Label_Name_Taken(const std::string& name, const std::string& spelling, bool meetsVar)
{
    if (PassNumber != 2 && PassNumber != 3)
        return;
    // A register or status flag of the device is named as such.
    const std::string clash = "Duplicate label and variable name found " + Duplicate_Name_Text(name, spelling);
    // A compiler system variable is declared on first use: a name that no
    // statement uses is free, and one that pass 2 declares anywhere in the
    // program is an entry when pass 3 reaches the label.
    if (meetsVar || Is_Var_Name(name) || Is_Status_Bit_Equate(name) || Is_Compiler_Frame_Name(name))
        Report_Error(PassNumber, msgOwnText, clash);
    // A routine label or an equate of the library of that name is known once
    // the library is written.
    Note_Declared_Symbol(name, clash);
}

// ---- Looking up ------------------------------------------------------------

// The name that Find_Label_Key looks up beside a key: inside a procedure
// the procedure's own label of that key (in the buffer), else the empty name.
static std::string_view Procedure_Label_Key(std::string_view name, std::string& local)
{
    local.clear();
    if (InProcedure == 1) {
        local += CurrentProcKey;
        local += '_';
        local += name;
    }
    return local;
}

// The letter as Label_Key_View spells it (upper case when asked), for the
// key test below.
static unsigned char Key_Letter(char c, bool upper)
{
    return static_cast<unsigned char>(upper && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// Whether the key of the name (upper-cased when asked), or beside it the
// name that Procedure_Label_Key forms of that key, may be a label's, told
// from their lengths and outer letters alone: false only where neither is
// found. The label index has followed the table.
static bool May_Be_Label_Key(std::string_view name, bool upper)
{
    const size_t size = name.size();
    const unsigned char back = size == 0 ? '\0' : Key_Letter(name.back(), upper);
    if (LabelIndex.May_Hold(size, size == 0 ? '\0' : Key_Letter(name.front(), upper), back))
        return true;
    if (InProcedure != 1)
        return LabelIndex.May_Hold(0, '\0', '\0');
    const unsigned char procFront = CurrentProcKey.empty() ? '_' : static_cast<unsigned char>(CurrentProcKey[0]);
    return LabelIndex.May_Hold(CurrentProcKey.size() + 1 + size, procFront, size == 0 ? '_' : back);
}

// The look-up of Find_Label_Index for a key already upper-cased.
static int32_t Find_Label_Key(std::string_view name)
{
    try {
        LabelIndex.Follow_Table(LabelList);
        if (!May_Be_Label_Key(name, false))
            return -1;
        static std::string local;
        return LabelIndex.Find_Earlier(LabelList, name, Procedure_Label_Key(name, local));
    } catch (const std::exception&) {
        return -1;
    }
}

int32_t Find_Label_Index(const std::string& name) { return Find_Label_Key(name); }

// Whether the name holds a letter from a to z: eight characters at a time,
// where a byte below 0x80 is such a letter when adding 0x1F sets its top bit
// and adding 0x05 does not (no byte carries into the next); a group with a
// byte above it is read letter by letter.
static bool Has_Small_Letter(std::string_view name)
{
    constexpr uint64_t Ones = 0x0101010101010101ULL;
    constexpr uint64_t Tops = 0x80 * Ones;
    const auto small = [](char c) { return c >= 'a' && c <= 'z'; };
    size_t at = 0;
    for (; at + 8 <= name.size(); at += 8) {
        uint64_t group = 0;
        std::memcpy(&group, name.data() + at, 8);
        if ((group & Tops) != 0) {
            for (size_t k = at; k < at + 8; ++k)
                if (small(name[k]))
                    return true;
        } else if (((group + 0x1F * Ones) & ~(group + 0x05 * Ones) & Tops) != 0) {
            return true;
        }
    }
    for (; at < name.size(); ++at)
        if (small(name[at]))
            return true;
    return false;
}

// The key that Is_Label looks up for a name seen through a view: the name
// itself, or its upper-case spelling in the buffer when it holds a small
// letter.
static std::string_view Label_Key_View(std::string_view name, std::string& upper)
{
    if (!Has_Small_Letter(name))
        return name;
    upper.assign(name);
    Upper_Ascii_In_Place(upper);
    return upper;
}

// Is_Label for a name seen through a view: upper-cased only when it holds a
// small letter.
static bool Is_Label_View(std::string_view name)
{
    static std::string upper;
    return Find_Label_Key(Label_Key_View(name, upper)) >= 0;
}

bool Is_Label(const std::string& name) { return Is_Label_View(name); }

bool Is_Label_Text(const std::string& name)
{
    try {
        return Is_Label(name);
    } catch (const std::exception&) {
        return true;
    }
}

// The label that a name given to a label stands for (Symbol N = L, Dim N As
// L): the target of its alias entry, or the empty text. The procedure's own
// name hides the program's, as for every look-up of a name; a one-letter
// name has its key of the one-letter rule.
static std::string Label_Alias_Target(const std::string& name)
{
    const std::string key = Upper_Ascii(name);
    int32_t index = -1;
    if (InProcedure == 1)
        index = Find_Var_Index(CurrentProcKey + "_" + key);
    if (index < 0)
        index = Find_Var_Index(key.size() == 1 && Is_Alpha(static_cast<unsigned char>(key[0])) ? "_" + key : key);
    if (index < 0)
        return {};
    const SymbolTable& entry = VariableTable[static_cast<size_t>(index)];
    if (entry.TypeCode != tcLabel || !Is_Label(entry.AsmName))
        return {};
    return entry.AsmName;
}

std::string Resolve_Label_Name(const std::string& name)
{
    const std::string key = Upper_Ascii(name);
    int32_t index = -1;
    if (InProcedure == 1)
        index = Find_Label_Index(CurrentProcKey + "_" + key);
    if (index < 0)
        index = Find_Label_Index(key);
    if (index < 0) {
        const std::string target = Label_Alias_Target(key);
        return target.empty() ? std::string() : Resolve_Label_Name(target);
    }
    return LabelList[static_cast<size_t>(index)].Name;
}

// A name that may be a label reference: not empty, no "$" address, and not
// in pass 1, which knows no label yet.
static bool May_Name_Label(const std::string& trimmed)
{
    return !trimmed.empty() && trimmed[0] != '$' && PassNumber != 1;
}

// The name that Is_Declared_Label looks up: without the blanks around it;
// empty for a name that cannot be a label's (empty, or a "$" address).
static std::string_view Declared_Label_Text(const std::string& name)
{
    const std::string_view trimmed = Trimmed_View(name);
    if (!trimmed.empty() && trimmed[0] == '$')
        return {};
    return trimmed;
}

bool Is_Declared_Label(const std::string& name)
{
    if (PassNumber == 1)
        return false;
    const std::string_view trimmed = Declared_Label_Text(name);
    return !trimmed.empty() && Is_Label_View(trimmed);
}

int32_t Declared_Label_Of(const std::string& first, const std::string& second)
{
    if (PassNumber == 1)
        return 0;
    const std::string_view one = Declared_Label_Text(first);
    const std::string_view other = Declared_Label_Text(second);
    try {
        LabelIndex.Follow_Table(LabelList);
        if (!May_Be_Label_Key(one, true) && !May_Be_Label_Key(other, true))
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    static std::string upperOne, upperOther;
    const std::string_view keyOne = Label_Key_View(one, upperOne);
    const std::string_view keyOther = Label_Key_View(other, upperOther);
    std::pair<int32_t, int32_t> found{-1, -1};
    try {
        static std::string localOne, localOther;
        found = LabelIndex.Find_Earlier_Two(LabelList, keyOne, Procedure_Label_Key(keyOne, localOne), keyOther,
                                            Procedure_Label_Key(keyOther, localOther));
    } catch (const std::exception&) {
    }
    if (!one.empty() && found.first >= 0)
        return 1;
    if (!other.empty() && found.second >= 0)
        return 2;
    return 0;
}

// The label that a message names: a procedure call that the procedure
// pre-scan marked on the line is named by the procedure, as written.
static std::string Shown_Label(const std::string& trimmed, const std::string& shown)
{
    if (trimmed != CallMarkerWord)
        return shown;
    const std::string marker = std::string(CallMarkerWord) + " ";
    const size_t at = ScanLine.find(marker);
    if (at == std::string::npos)
        return shown;
    size_t end = at + marker.size();
    while (end < ScanLine.size() && Is_Word_Char(static_cast<unsigned char>(ScanLine[end])))
        ++end;
    return ScanLine.substr(at + marker.size(), end - at - marker.size());
}

bool Check_Label_Exists(uint8_t reportFlag, const std::string& name, const std::string& shown)
{
    const std::string trimmed = Trim_Text(name);
    if (!May_Name_Label(trimmed))
        return false;
    if (Is_Label(trimmed) || !Label_Alias_Target(trimmed).empty())
        return true;
    if (reportFlag == 1)
        Report_Error_Pass3_Text(msgOwnText, "Label '" + Shown_Label(trimmed, shown) + "' not found");
    return false;
}

bool Check_Label_Reference(uint8_t reportFlag, const std::string& name)
{
    return Check_Label_Exists(reportFlag, name, name);
}

// ---- Accessors -------------------------------------------------------------

int32_t Get_Label_Psv_Flag(const std::string& name)
{
    const LabelTable* entry = Find_Stored_Label(name);
    return entry == nullptr ? -1 : entry->IsPsv;
}

int32_t Get_Label_Psv_Flag_At(int32_t index)
{
    return Label_Index_In_Table(index) ? LabelList[static_cast<size_t>(index)].IsPsv : -1;
}

uint8_t Is_Label_Referenced_At(int32_t index)
{
    return Label_Index_In_Table(index) ? LabelList[static_cast<size_t>(index)].Referenced : 0;
}

int32_t Get_Label_Item_Count(const std::string& name)
{
    const LabelTable* entry = Find_Stored_Label(name);
    return entry == nullptr ? 0 : entry->ItemCount;
}

int32_t Get_Label_Item_Count_At(int32_t index)
{
    return Label_Index_In_Table(index) ? LabelList[static_cast<size_t>(index)].ItemCount : 0;
}

bool Load_Label_Lines_At(int32_t index)
{
    if (!Label_Index_In_Table(index))
        return false;
    LabelDataLines = LabelList[static_cast<size_t>(index)].Lines;
    return true;
}

bool Set_Label_Referenced(const std::string& name, uint8_t value)
{
    LabelTable* entry = Find_Stored_Label(name);
    if (entry == nullptr)
        return false;
    entry->Referenced = value;
    return true;
}

static const TTableItemType* Find_Table_Item_Type(const std::string& name)
{
    for (const TTableItemType& entry : TableItemTypes)
        if (entry.Name == name) return &entry;
    return nullptr;
}

void Note_Table_Item_Type(const std::string& name, int32_t type)
{
    if (PassNumber != 1 || name.empty() || type < 0 || Find_Table_Item_Type(name) != nullptr) return;
    TableItemTypes.push_back({name, static_cast<uint8_t>(type)});
}

int32_t Get_Table_Item_Type(const std::string& name)
{
    const TTableItemType* own = InProcedure == 1 ? Find_Table_Item_Type(CurrentProcKey + "_" + name) : nullptr;
    const TTableItemType* found = own != nullptr ? own : Find_Table_Item_Type(name);
    return found == nullptr ? -1 : found->Type;
}
