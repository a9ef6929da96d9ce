#include "compiler/symbols/system_vars.h"

#include <vector>

#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/text/system_names.h"
#include "compiler/text/text_functions.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/interrupt_save.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "platform/lines.h"

int32_t LoopStackDepth = 0;
int32_t VarStackDepth = 0;
std::string TempVarName;

// Where users of the compiler report its internal faults.
static const std::string SupportForumAddress = "the Ostra24 issue tracker";

namespace {

// The fields of CurrentOperand that the declarers put back for the generator
// that called them.
class TOperandKeeper {
public:
    TOperandKeeper()
        : TypeCode(CurrentOperand.TypeCode), BitOrLength(CurrentOperand.BitOrLength),
          IsSigned(CurrentOperand.IsSigned), AsmText(CurrentOperand.AsmText), Name(CurrentOperand.Name)
    {
    }
    ~TOperandKeeper()
    {
        CurrentOperand.TypeCode = TypeCode;
        CurrentOperand.BitOrLength = BitOrLength;
        CurrentOperand.IsSigned = IsSigned;
        CurrentOperand.AsmText = std::move(AsmText);
        CurrentOperand.Name = std::move(Name);
    }
    TOperandKeeper(const TOperandKeeper&) = delete;
    TOperandKeeper& operator=(const TOperandKeeper&) = delete;

private:
    uint8_t TypeCode;
    uint32_t BitOrLength;
    uint8_t IsSigned;
    std::string AsmText;
    std::string Name;
};

// Adds the system word name, name + "H", at placeholder addresses.
void Add_System_Word(const std::string& name)
{
    CurrentOperand.TypeCode = tcWord;
    for (const std::string& byteName : {name, name + "H"}) {
        CurrentOperand.AsmText = byteName;
        Stage_Placeholder_Address();
        Add_Var_Entry(0, 3, maNormal, byteName, ekSystem, 0, 0, 0);
    }
}

// The word of a temporary at the byte name: noted for the open interrupt
// handler when it exists, added otherwise.
void Note_Or_Add_Word(const std::string& name)
{
    if (Lookup_Named_Var(0, name)) {
        Note_Handler_System_Var(CurrentInterruptVector, name);
    } else {
        Add_System_Word(name);
        Note_Context_Use(name);
    }
}

// The words of a temporary of the type: its name, and the upper words of a
// dword or float (and of an eight-byte value). A handler saves the
// temporary word by word: never the odd byte names between them, which no
// word push can name.
std::vector<std::string> Stack_Temp_Words(const std::string& base, uint8_t typeCode, bool eightBytes)
{
    std::vector<std::string> words{base};
    const bool eight = eightBytes && (typeCode == tcQword || typeCode == tcDouble);
    if (eight || typeCode == tcDword || typeCode == tcFloat) words.push_back(base + "HH");
    if (eight) {
        words.push_back(base + "HHHH");
        words.push_back(base + "HHHHHH");
    }
    return words;
}

// The temporary prefix + depth for a value of the type; the depth advances.
// A depth below 0 (left by a release at depth 0) names the temporary of
// depth 0, never a name with a minus sign.
std::string Declare_Stack_Temp(int32_t& depth, const char* prefix, uint8_t typeCode, bool eightBytes)
{
    const TOperandKeeper keeper;
    if (depth < 0)
        depth = 0;
    TempVarName = prefix + std::to_string(depth);
    const std::vector<std::string> words = Stack_Temp_Words(TempVarName, typeCode, eightBytes);
    Note_Or_Add_Word(words[0]);
    // A new value: none of the sign that the temporary's last value had.
    Set_Var_Sign(words[0], 0);
    // Each further word on its own: a temporary that a smaller value made
    // first (a float's two words) still gets the words a double adds.
    for (size_t k = 1; k < words.size(); ++k) Note_Or_Add_Word(words[k]);
    ++depth;
    Note_Temporary_Write(TempVarName);
    return TempVarName;
}

void Release_Stack_Temp(int32_t& depth, const char* message)
{
    if (depth < 0) {
        Report_Error_Pass3_Text(msgOwnText, message + SupportForumAddress);
        depth = 0;
        return;
    }
    --depth;
}

// The frame of the two parameter declarers: pass 1 only, the duplicate
// check, and the scan position put back.
bool Refuse_Parameter(const std::string& key, const std::string& spelling)
{
    if (!Is_Var_Name(key))
        return false;
    Report_Error_Pass1_Text(msgOwnText, "Duplicate parameter variable found '" + spelling + "'");
    return true;
}

} // namespace

void Declare_System_Var(const std::string& name)
{
    if (Is_System_Var_Name(name))
        Note_Handler_System_Var(CurrentInterruptVector, name);
    // A known name is looked up as Lookup_Named_Var does; of its entry only
    // the fields that the keeper would not put back are loaded.
    const int32_t index = Find_Named_Var(0, 3, name);
    if (index >= 0) {
        Load_Var_Entry_Place(index);
        return;
    }
    const TOperandKeeper keeper;
    CurrentOperand.AsmText = name;
    if (index == IndirectNamedVar)
        Load_Named_Var(0, 3, name);
    else
        Add_System_Word(name);
}

// A double (a limit of a double loop variable) takes its eight bytes.
void Declare_Loop_Stack_Var(uint8_t typeCode) { Declare_Stack_Temp(LoopStackDepth, "KRL_VAR", typeCode, true); }

void Release_Loop_Stack_Var()
{
    Release_Stack_Temp(LoopStackDepth, "Compiler's internal loop Stack underflow. Please contact the forum at ");
}

std::string Declare_Var_Stack_Var(uint8_t typeCode)
{
    return Declare_Stack_Temp(VarStackDepth, "KRM_VAR", typeCode, true);
}

void Note_Var_Stack_Var_Use(const std::string& name, uint8_t typeCode)
{
    for (const std::string& word : Stack_Temp_Words(name, typeCode, true))
        if (Is_Var_Name(word)) Note_Handler_System_Var(CurrentInterruptVector, word);
}

void Release_Var_Stack_Var()
{
    Release_Stack_Temp(VarStackDepth, "Compiler's internal variable stack underflow. Please contact the forum at ");
}

bool Is_Compiler_Temporary(const std::string& name)
{
    const std::string upper = Upper_Ascii(name);
    for (const char* prefix : {"KRM_VAR", "KRL_VAR", "TQ"}) {
        const size_t length = std::char_traits<char>::length(prefix);
        if (upper.size() <= length || upper.compare(0, length, prefix) != 0) continue;
        return upper.find_first_not_of("0123456789", length) == std::string::npos;
    }
    return false;
}

std::vector<size_t> System_Word_Order()
{
    const auto word_at = [](const std::string& name) {
        const int32_t index = Find_Var_Index(name);
        return index >= 0 && VariableTable[static_cast<size_t>(index)].Kind == ekSystem ? index : -1;
    };
    // An upper word: a temporary's name with an even number of "H"s, its
    // word below declared.
    const auto upper_word = [&](const std::string& name) {
        const size_t root = name.find_last_not_of("Hh") + 1;
        if (root == 0 || root == name.size() || (name.size() - root) % 2 != 0) return false;
        return Is_Compiler_Temporary(name.substr(0, root)) && word_at(name.substr(0, name.size() - 2)) >= 0;
    };
    std::vector<size_t> order;
    for (size_t i = 0; i < VariableTable.size(); ++i) {
        if (VariableTable[i].Kind != ekSystem) continue;
        std::string name = VariableTable[i].Name;
        if (!upper_word(name)) {
            order.push_back(i);
            for (int32_t above = word_at(name + "HH"); above >= 0; above = word_at(name + "HH")) {
                order.push_back(static_cast<size_t>(above));
                name += "HH";
            }
        }
        ++i;
    }
    return order;
}

void Request_Library_Routine(const std::string& name)
{
    if (PassNumber != 2)
        return;
    const std::string asmText = CurrentOperand.AsmText;
    const uint8_t typeCode = CurrentOperand.TypeCode;
    const int32_t address = CurrentOperand.Address;
    CurrentOperand.TypeCode = tcIntConst;
    CurrentOperand.Address = 1;
    CurrentOperand.AsmText = "1";
    Add_Compiler_Var_Entry(name, ekConstant);
    CurrentOperand.AsmText = asmText;
    CurrentOperand.TypeCode = typeCode;
    CurrentOperand.Address = address;
}

bool Declare_Alias_Param(const std::string& key, const std::string& spelling, const std::string& asmText,
                         uint32_t bitOrLength, uint8_t isSigned, uint8_t typeCode, uint8_t byRef)
{
    if (PassNumber != 1)
        return true;
    const uint32_t column = Column;
    if (Refuse_Parameter(key, spelling))
        return false;
    CurrentOperand.TypeCode = typeCode;
    int byteCount = 0;
    if (typeCode == tcBit || typeCode == tcByte)
        byteCount = 1;
    else if (typeCode == tcWord)
        byteCount = 2;
    else if (typeCode == tcDword || typeCode == tcFloat)
        byteCount = 4;
    else if (typeCode == tcQword || typeCode == tcDouble)
        byteCount = 8;
    CurrentOperand.BitOrLength = typeCode == tcBit ? bitOrLength : 0;
    for (int k = 0; k < byteCount; ++k) {
        const std::string high(static_cast<size_t>(k), 'H');
        if (k > 0)
            Raise_Operand_Address();
        CurrentOperand.AsmText = asmText + high;
        Add_Var_Entry(1, 2, maNormal, key + high, ekAlias, isSigned, 0, byRef);
    }
    Add_Declared_Name(spelling);
    for (int k = 1; k < byteCount; ++k)
        Add_Declared_Name(spelling + std::string(static_cast<size_t>(k), 'H'));
    Column = column;
    return true;
}

bool Declare_ByRef_String_Param(const std::string& key, const std::string& spelling)
{
    if (PassNumber != 1)
        return true;
    const uint32_t column = Column;
    if (Refuse_Parameter(key, spelling))
        return false;
    CurrentOperand.TypeCode = tcWord;
    CurrentOperand.BitOrLength = 0;
    CurrentOperand.AsmText = key;
    Stage_Placeholder_Address();
    Add_Var_Entry(1, 1, maNormal, key, ekScalar, 0, 0, 1);
    Stage_Placeholder_Address();
    CurrentOperand.AsmText = key + "H";
    Add_Var_Entry(1, 1, maNormal, key + "H", ekScalar, 0, 0, 1);
    Add_Declared_Name(spelling);
    Add_Declared_Name(spelling + "H");
    Column = column;
    return true;
}
