/*
 * Keeps the program's table of data names and the operand state that the rest of the compiler
 * reads. A caller stages address, type, length and assembler text in CurrentOperand, and
 * Add_Var_Entry copies them into a new VariableTable entry during the early passes; the load calls
 * later copy an entry back into CurrentOperand by index. Look-ups by name go through VarIndex,
 * most of them after a one-letter name has been turned into its underscore key. Sign state lives
 * in the entry, not in the operand, so StatementOperandSigns records what each name was read as
 * and must be forgotten or restored between statements.
 */
#include "compiler/symbols/variables.h"

#include "compiler/driver/statement_head.h"
#include "compiler/symbols/operands.h"

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/system_names.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/name_index.h"
#include "compiler/symbols/system_vars.h"

TOperand CurrentOperand;
TIndexOperand IndexOperand;
uint8_t InProcedure = 0;
std::string CurrentProcKey;
std::string CurrentProcSpelling;

static TNameIndex<SymbolTable> VarIndex;

void Reset_Var_Index() { VarIndex.Reset(); }

// Rejects negatives as well, so the -1 of a failed look-up can be passed straight to the calls
// that take an index.
static bool Index_In_Table(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < VariableTable.size();
}

// The entry whose key is the name after the one-letter rule, or nullptr.
static SymbolTable* Find_Var_Entry(const std::string& name)
{
    // A name of other than one character is its own key.
    const int32_t index = name.size() == 1 ? Find_Var_Index(Mangle_Short_Name(name)) : Find_Var_Index(name);
    // The pointer goes straight into VariableTable, so it holds only until an entry is added or
    // the table is cleared.
    return index < 0 ? nullptr : &VariableTable[static_cast<size_t>(index)];
}

// ---- Keys of one-letter names ----------------------------------------------

bool Is_In(int32_t value, std::initializer_list<int32_t> values)
{
    for (const int32_t v : values)
        if (v == value)
            return true;
    return false;
}

bool Is_Array_Type(int32_t type)
{
    return type == tcByteArray || type == tcWordArray || type == tcDwordArray || type == tcFloatArray;
}

// Byte_Name("COUNT", 2) gives "COUNTHH".
std::string Byte_Name(const std::string& name, uint32_t k) { return name + std::string(k, 'H'); }

// Look-ups reach this too, so merely asking for a one-letter variable overwrites ItemOriginalCase.
// A label is left alone because its own text is its key: "X" becomes "_X" unless X is a declared
// label.
std::string Mangle_Short_Name(const std::string& text)
{
    if (text.size() != 1 || !Is_Alpha(static_cast<unsigned char>(text[0])) || Is_Declared_Label(text))
        return text;
    ItemOriginalCase = "_" + text;
    return "_" + text;
}

void Mangle_Short_Name_In_Place(std::string& buffer)
{
    if (buffer.empty() || !Is_Alpha(static_cast<unsigned char>(buffer[0])))
        return;
    // Only the second character is tested, so "X#" and anything that follows the "#" qualify,
    // while "XY" keeps its name.
    if (buffer.size() > 1 && buffer[1] != '#')
        return;
    if (Is_Declared_Label(buffer))
        return;
    // The prefix goes onto the spelling already held there, not onto the buffer's text, so the
    // letter case the program used survives for messages.
    ItemOriginalCase = "_" + ItemOriginalCase;
    buffer = "_" + buffer;
}

std::string Shown_Name(const std::string& key)
{
    const std::string local = CurrentProcKey + "_";
    // The size test is strict, so a key that is nothing but the prefix is not cut to an empty
    // name. Inside procedure CALC, "CALC_TOTAL" is shown as "TOTAL"; outside it the full key is
    // shown.
    if (InProcedure != 0 && !CurrentProcKey.empty() && key.size() > local.size() && key.compare(0, local.size(), local) == 0)
        return key.substr(local.size());
    if (key.size() == 2 && key[0] == '_' && Is_Alpha(static_cast<unsigned char>(key[1]))) return key.substr(1);
    return key;
}

// ---- Adding entries --------------------------------------------------------

void Add_Var_Entry(uint8_t isLocal, uint32_t lastPass, int32_t area, const std::string& name, int32_t kind,
                   uint8_t isSigned, uint8_t isHead, uint8_t isByRef)
{
    // The first entry of a name wins: a repeated declaration, or the same one met again in the
    // next pass, changes nothing and reports nothing here.
    if (PassNumber > lastPass || Is_Var_Name(name))
        return;
    if (Is_System_Var_Name(name))
        kind = ekSystem;
    SymbolTable entry;
    entry.Name = Mangle_Short_Name(name);
    // A label's name is no variable's key: a one-letter label keeps it.
    entry.AsmName =
        CurrentOperand.TypeCode == tcLabel ? CurrentOperand.AsmText : Mangle_Short_Name(CurrentOperand.AsmText);
    entry.Address = CurrentOperand.Address;
    entry.TypeCode = CurrentOperand.TypeCode;
    entry.BitOrLength = CurrentOperand.BitOrLength;
    entry.Kind = kind;
    entry.Area = area;
    entry.IsHead = isHead;
    entry.IsSigned = isSigned;
    // A new entry starts with an explicit sign, -1 or 1, so IsSigned decides only after
    // Set_Var_Sign has stored another value such as 0.
    entry.SignWord = isSigned == 1 ? -1 : 1;
    entry.IsLocal = isLocal;
    entry.IsByRef = isByRef;
    entry.Used = 1;
    VariableTable.push_back(std::move(entry));
}

void Add_Compiler_Var_Entry(const std::string& name, int32_t kind)
{
    if (PassNumber > 2)
        return;
    // Only the first call for a name may judge who owns it. A later call, in pass 2 for instance,
    // finds the entry that the first call itself added and would take it for the program's;
    // try_emplace then leaves the earlier verdict as it is.
    const auto [entry, added] = CompilerEntryNames.try_emplace(name, false);
    // A name first met here that is an entry already: the program's.
    if (added && Is_Var_Name(name))
        entry->second = true;
    Add_Var_Entry(0, 2, maNormal, name, kind, 0, 0, 0);
}

bool Check_Compiler_Name_Taken(const std::string& name, const std::string& spelling)
{
    if (PassNumber != 3)
        return false;
    // A name that was noted with false belongs to the compiler alone and is no duplicate; only
    // true, set when the program's entry was there first, is reported.
    const auto entry = CompilerEntryNames.find(name);
    if (entry == CompilerEntryNames.end() || !entry->second)
        return false;
    Report_Error(3, msgOwnText, "Duplicate Variable " + Duplicate_Name_Text(name, spelling));
    return true;
}

bool Refuse_Unsafe_Name(int32_t pass, const std::string& spelling)
{
    if (!spelling.empty() && spelling[0] >= '0' && spelling[0] <= '9') {
        Report_Error(pass, msgOwnText, "Name '" + spelling + "' cannot start with a numeric value");
        return true;
    }
    // The leftmost offending character is the one named: "A%B$" is refused for "%". A leading
    // digit has been reported before this, so one name gives one message at most.
    const size_t at = spelling.find_first_of("$%#\"~-");
    if (at == std::string::npos)
        return false;
    Report_Error(pass, msgOwnText, "Illegal character '" + spelling.substr(at, 1) + "' in name '" + spelling + "'");
    return true;
}

bool Refuse_Long_Name(int32_t pass, const char* what, const std::string& spelling)
{
    // A name of exactly MaxCommandWordLength characters is still accepted.
    if (spelling.size() <= MaxCommandWordLength)
        return false;
    Report_Error(pass, msgOwnText, std::string(what) + " '" + spelling + "' name is longer than the maximum " +
                                       std::to_string(MaxCommandWordLength) + " characters allowed");
    return true;
}

void Add_Pass2_Var_Entry(uint8_t isLocal, const std::string& name, int32_t kind, uint8_t isSigned, uint8_t isHead,
                         uint8_t isByRef)
{
    Add_Var_Entry(isLocal, 2, maNormal, name, kind, isSigned, isHead, isByRef);
}

void Add_Pass2_Area_Var_Entry(uint8_t isLocal, int32_t area, const std::string& name, int32_t kind,
                              uint8_t isSigned, uint8_t isHead, uint8_t isByRef)
{
    Add_Var_Entry(isLocal, 2, area, name, kind, isSigned, isHead, isByRef);
}

void Declare_Register_Name(const std::string& name)
{
    if (PassNumber > 2)
        return;
    // The caller has staged Address, TypeCode and BitOrLength. Both entries share the type and
    // length; with Address 256 staged, the name gets 256 and its "H" partner 257. The address is
    // raised even when the first name existed already.
    CurrentOperand.AsmText = name;
    Add_Var_Entry(0, 2, maNormal, name, ekRegister, 0, 0, 0);
    Raise_Operand_Address();
    CurrentOperand.AsmText = name + "H";
    Add_Var_Entry(0, 2, maNormal, name + "H", ekRegister, 0, 0, 0);
}

// ---- Addresses of new entries ----------------------------------------------

static uint32_t PlaceholderAddress = 0;

void Reset_Placeholder_Address() { PlaceholderAddress = 0; }

void Stage_Placeholder_Address()
{
    // Consecutive calls after a reset give 0, 1, 2 and so on, whatever Address held before.
    CurrentOperand.Address = static_cast<int32_t>(PlaceholderAddress);
    ++PlaceholderAddress;
}

int32_t Address_Plus(int32_t address, uint32_t offset)
{
    // The sum is made in unsigned arithmetic because signed overflow is undefined: 2147483647 plus
    // 1 wraps to -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(address) + offset);
}

void Raise_Operand_Address() { CurrentOperand.Address = Address_Plus(CurrentOperand.Address, 1); }

// ---- By index --------------------------------------------------------------

bool Load_Var_Entry(int32_t index)
{
    // A bad index leaves CurrentOperand untouched, so on false it still describes the previous
    // operand.
    if (!Index_In_Table(index))
        return false;
    const SymbolTable& entry = VariableTable[static_cast<size_t>(index)];
    CurrentOperand.Name = entry.Name;
    CurrentOperand.AsmText = entry.AsmName;
    CurrentOperand.TypeCode = static_cast<uint8_t>(entry.TypeCode);
    CurrentOperand.BitOrLength = entry.BitOrLength;
    // This is the declared sign. A sign set later by Set_Var_Sign is in SignWord, which is not
    // loaded; Is_Signed_Var takes it into account.
    CurrentOperand.IsSigned = entry.IsSigned;
    return Load_Var_Entry_Place(index);
}

bool Load_Var_Entry_Place(int32_t index)
{
    if (!Index_In_Table(index))
        return false;
    const SymbolTable& entry = VariableTable[static_cast<size_t>(index)];
    CurrentOperand.Address = entry.Address;
    CurrentOperand.Kind = static_cast<uint8_t>(entry.Kind);
    CurrentOperand.Area = entry.Area;
    CurrentOperand.IsHead = entry.IsHead;
    CurrentOperand.IsLocal = entry.IsLocal;
    CurrentOperand.IsByRef = entry.IsByRef;
    CurrentOperand.Used = entry.Used;
    return true;
}

int32_t Get_Var_Address_At(int32_t index)
{
    return Index_In_Table(index) ? VariableTable[static_cast<size_t>(index)].Address : -1;
}

bool Set_Var_Address_At(int32_t index, int32_t address)
{
    if (!Index_In_Table(index))
        return false;
    VariableTable[static_cast<size_t>(index)].Address = address;
    return true;
}

// ---- By name ---------------------------------------------------------------

int32_t Find_Var_Index(const std::string& text) { return VarIndex.Find(VariableTable, text); }

bool Is_Var_Name(const std::string& name) { return Find_Var_Entry(name) != nullptr; }

bool Set_Var_Address(const std::string& name, int32_t address)
{
    SymbolTable* entry = Find_Var_Entry(name);
    if (entry == nullptr)
        return false;
    entry->Address = address;
    return true;
}

bool Set_Var_Used(const std::string& name, uint8_t value)
{
    SymbolTable* entry = Find_Var_Entry(name);
    if (entry == nullptr)
        return false;
    entry->Used = value;
    return true;
}

int32_t Mark_Used_Find_Var_Index(const std::string& name)
{
    // A text of more than one character keeps its key: one look-up serves
    // both.
    if (name.size() != 1) {
        const int32_t index = Find_Var_Index(name);
        if (index >= 0)
            VariableTable[static_cast<size_t>(index)].Used = 1;
        return index;
    }
    // The mark goes to the entry under the underscore key, while the index is sought under the
    // bare text. For a variable X this marks "_X" and yet returns -1 if no entry is called "X"
    // itself.
    Set_Var_Used(name, 1);
    return Find_Var_Index(name);
}

void Set_Var_Sign(const std::string& name, int32_t sign)
{
    if (SymbolTable* entry = Find_Var_Entry(name))
        entry->SignWord = sign;
}

// The sign state of an entry (none is unsigned): a sign set by a suffix or
// an alias, else the declared one.
static bool Is_Signed_Entry(const SymbolTable* entry)
{
    if (entry == nullptr)
        return false;
    if (entry->SignWord == -1)
        return true;
    // Values other than -1 and 1, thus 0 and HeldUnsignedSign, fall through to the declared sign.
    if (entry->SignWord == 1)
        return false;
    return entry->IsSigned == 1;
}

bool Is_Signed_Var(const std::string& name) { return Is_Signed_Entry(Find_Var_Entry(name)); }

std::vector<TOperandSign> StatementOperandSigns;

void Forget_Operand_Signs() { StatementOperandSigns.clear(); }

void Restore_Operand_Signs(const std::vector<TOperandSign>& signs)
{
    StatementOperandSigns = signs;
    for (const TOperandSign& s : signs) Set_Var_Sign(s.Name, s.SignWord);
}

std::vector<TOperandSign> Operand_Signs_Now()
{
    std::vector<TOperandSign> now;
    now.reserve(StatementOperandSigns.size());
    // Takes the sign word each entry has at this moment, which may differ from the recorded one;
    // names no longer in the table are dropped.
    for (const TOperandSign& s : StatementOperandSigns)
        if (const SymbolTable* entry = Find_Var_Entry(s.Name)) now.push_back({s.Name, entry->SignWord});
    return now;
}

bool Operand_Signs_Under_Own_Keys()
{
    for (const TOperandSign& s : StatementOperandSigns)
        if (s.Name.size() == 1) return false;
    return true;
}

void Return_Operand_Signs(const std::vector<TOperandSign>& signs)
{
    // Unlike Restore_Operand_Signs, this changes the entries only and leaves the statement's
    // record alone.
    for (const TOperandSign& s : signs) Set_Var_Sign(s.Name, s.SignWord);
}

bool Operand_Sign_Differs(const std::string& name, bool& ownSigned)
{
    SymbolTable* entry = Find_Var_Entry(name);
    ownSigned = Is_Signed_Entry(entry);
    if (entry == nullptr || entry->Kind == ekRegister || Is_Compiler_Temporary(name)) return false;
    // Applies the rule of Is_Signed_Entry to a recorded word, so signs are compared by meaning:
    // for a variable declared unsigned, 0 and 1 count as the same.
    const auto signedBy = [&](int32_t signWord) { return signWord == -1 || (signWord != 1 && entry->IsSigned == 1); };
    for (const TOperandSign& earlier : StatementOperandSigns) {
        if (earlier.Name != entry->Name) continue;
        if (signedBy(earlier.SignWord) == ownSigned) return false;
        // Say V was first read with word 1 and a later SBYTE read has set it to -1. The signs
        // differ, so V gets 1 back and the caller learns through ownSigned that the second read
        // was signed.
        entry->SignWord = earlier.SignWord;
        return true;
    }
    // Recorded under the entry's key, and only on the first read of a name, so every later operand
    // is compared with that first one.
    StatementOperandSigns.push_back({entry->Name, entry->SignWord});
    return false;
}

bool Is_Declared_Unsigned_Var(const std::string& name)
{
    const SymbolTable* entry = Find_Var_Entry(name);
    if (entry == nullptr || Is_Signed_Entry(entry)) return false;
    if (entry->TypeCode == tcFloat || entry->TypeCode == tcDouble) return false;
    // Tested before the kinds, so a marked temporary qualifies without being one of the scalar or
    // element kinds below.
    if (entry->SignWord == HeldUnsignedSign) return true;
    // A variable placed At another one has its own declaration.
    const int32_t kind = Get_Var_Kind(name);
    return kind == ekScalar || kind == ekByteElement || kind == ekWordElement || kind == ekDwordElement ||
           kind == ekScalarAt || kind == ekByteElementAt || kind == ekWordElementAt || kind == ekDwordElementAt;
}

int32_t Is_Local_Var(const std::string& text)
{
    const int32_t index = Find_Var_Index(text);
    // An unknown name gives -1, which is also nonzero, so a caller must compare with 1 and not
    // test for truth.
    return index < 0 ? -1 : VariableTable[static_cast<size_t>(index)].IsLocal;
}

int32_t Get_Var_Kind(const std::string& text)
{
    // A text in brackets is an indirect operand without an entry of its own, so it is classed as a
    // scalar before any look-up. An unknown name gives 0, which is no TEntryKind.
    if (!text.empty() && text[0] == '[')
        return ekScalar;
    const int32_t index = Find_Var_Index(text);
    return index < 0 ? 0 : VariableTable[static_cast<size_t>(index)].Kind;
}
