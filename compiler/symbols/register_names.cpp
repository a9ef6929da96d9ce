// The working-register pseudo-variables and the entries of names that are no
// variables: reserved command names, Declare equates and register aliases.
#include "compiler/text/globals.h"
#include "compiler/text/text_functions.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"
#include "platform/lines.h"

// Every entry of these makers: the compiler's own, last pass 2, general RAM,
// unsigned, no head, not local, not by reference.
static void Add_Name_Entry(const std::string& name, int32_t kind)
{
    Add_Compiler_Var_Entry(Upper_Ascii(name), kind);
}

void Declare_Register_Alias(const std::string& name, const std::string& registerText)
{
    Add_Declared_Name(name);
    CurrentOperand.AsmText = registerText;
    CurrentOperand.Address = Get_Operand_Address(registerText);
    Add_Name_Entry(name, ekAlias);
}

void Declare_Reserved_Name(const std::string& name)
{
    CurrentOperand.TypeCode = tcByte;
    CurrentOperand.Address = 0;
    CurrentOperand.AsmText = name;
    Add_Name_Entry(name, ekRegister);
}

void Declare_Alias_Equate(uint8_t typeCode, const std::string& name, const std::string& operandText)
{
    CurrentOperand.TypeCode = typeCode;
    CurrentOperand.Address = Get_Operand_Address(operandText);
    CurrentOperand.AsmText = operandText;
    Add_Name_Entry(name, ekAlias);
}

void Declare_Number_Equate(const std::string& name, int32_t value)
{
    CurrentOperand.TypeCode = tcIntConst;
    CurrentOperand.Address = value;
    CurrentOperand.AsmText = std::to_string(value);
    Add_Name_Entry(name, ekConstant);
}

namespace {

// One group of pseudo-variables: the prefix, the type, the first register of
// each run and the bytes of a run.
struct TRegisterGroup {
    const char* Prefix;
    uint8_t TypeCode;
    int First;
    int Last;
    int Step;
    int Bytes;
};

constexpr TRegisterGroup RegisterGroups[] = {
    {"dWREG", tcDword, 0, 8, 1, 4},
    {"fWREG", tcFloat, 0, 8, 1, 4},
    {"dbWREG", tcDouble, 0, 10, 2, 8},
};

} // namespace

bool Declare_Register_Vars()
{
    const TOperand saved = CurrentOperand;
    for (const TRegisterGroup& group : RegisterGroups) {
        CurrentOperand.TypeCode = group.TypeCode;
        CurrentOperand.BitOrLength = 0;
        for (int n = group.First; n <= group.Last; n += group.Step) {
            for (int k = 0; k < group.Bytes; ++k) {
                const std::string name = group.Prefix + std::to_string(n) + std::string(static_cast<size_t>(k), 'H');
                const std::string reg = "WREG" + std::to_string(n + k / 2) + (k % 2 == 1 ? "H" : "");
                Declare_Register_Alias(name, reg);
            }
        }
    }
    CurrentOperand.Area = saved.Area;
    CurrentOperand.Kind = saved.Kind;
    CurrentOperand.TypeCode = saved.TypeCode;
    CurrentOperand.BitOrLength = saved.BitOrLength;
    CurrentOperand.Address = saved.Address;
    CurrentOperand.AsmText = saved.AsmText;
    return true;
}
