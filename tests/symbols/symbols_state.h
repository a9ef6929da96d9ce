// Shared set-up of the symbol table tests: every test starts from an empty
// compile state (tests/support/compile_state.h) in the pass it names, on
// line 5 of the program.
#pragma once

#include <string>

#include "compiler/commands/config_directive.h"
#include "tests/support/compile_state.h"

inline void Reset_Symbol_State(uint32_t pass)
{
    Reset_Compile_State(pass);
    Clear_Values(HandlerSaveLists, IndexOperand, TempVarName, CurrentInterruptVector, PsvBitPresent);
    SourceLineNumber = 4;
}

// Stages a new entry in CurrentOperand and adds it with last pass 3.
inline void Add_Test_Entry(const std::string& name, uint8_t typeCode, int32_t kind = ekScalar,
                           const std::string& asmText = "", uint8_t isSigned = 0, uint8_t isLocal = 0,
                           uint32_t bitOrLength = 0, int32_t address = 0)
{
    CurrentOperand.AsmText = asmText.empty() ? name : asmText;
    CurrentOperand.TypeCode = typeCode;
    CurrentOperand.BitOrLength = bitOrLength;
    CurrentOperand.Address = address;
    Add_Var_Entry(isLocal, 3, maNormal, name, kind, isSigned, 0, 0);
}

// A variable of several bytes as a declaration enters it: the name is keyed
// by the one-letter rule, then NAME, NAMEH, ... each with its own byte name.
inline void Add_Test_Variable(std::string name, uint8_t typeCode, int bytes, uint8_t isSigned = 0,
                              uint8_t isLocal = 0)
{
    Mangle_Short_Name_In_Place(name);
    for (int k = 0; k < bytes; ++k) {
        const std::string byteName = name + std::string(static_cast<size_t>(k), 'H');
        Add_Test_Entry(byteName, typeCode, ekScalar, byteName, isSigned, isLocal);
    }
}

class SymbolsTest : public CompileStateTest {
protected:
    void SetUp() override { Reset_Symbol_State(3); }
    void TearDown() override { Reset_Symbol_State(3); }
};
