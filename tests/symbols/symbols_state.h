// Shared set-up of the symbol table tests: every test starts from an empty
// compile state in the pass it names.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "compiler/commands/config_directive.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/driver/globals.h"
#include "compiler/driver/install_paths.h"
#include "compiler/driver/reports.h"
#include "compiler/driver/scanner.h"
#include "compiler/symbols/symbols.h"
#include "platform/lines.h"

inline void Reset_Symbol_State(uint32_t pass)
{
    Create_Global_Lists();
    Reset_Var_Index();
    Reset_Label_Index();
    HandlerSaveLists.fill({});
    PassNumber = pass;
    ErrorCount = 0;
    LineHasError = false;
    ExtraErrorCount = 0;
    FileName = "/home/user/prog.bas";
    SourceLineNumber = 4;
    LineIndex = 0;
    LineCount = 0;
    SourceLine.clear();
    ScanLine.clear();
    LineLength = 0;
    Column = 0;
    ItemText.clear();
    ItemOriginalCase.clear();
    QuotedStringRead = false;
    QuotedStringLength = 0;
    CurrentOperand = TOperand{};
    IndexOperand = TIndexOperand{};
    InProcedure = 0;
    CurrentProcKey.clear();
    CurrentProcSpelling.clear();
    LoopStackDepth = 0;
    VarStackDepth = 0;
    TempVarName.clear();
    InInterruptHandler = false;
    CurrentInterruptVector = 0;
    DeviceInfo = TDeviceInfo{};
    DeclareSettings = TDeclareSettings{};
    ConfigGiven = false;
    PsvBitPresent = 0;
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

// The message part of each error line written, in order.
inline std::vector<std::string> Error_Messages()
{
    std::vector<std::string> messages;
    for (const std::string& line : MessageLines) {
        const size_t start = line.find("*** ");
        const size_t end = line.rfind("! ***");
        if (start != std::string::npos && end != std::string::npos && end > start)
            messages.push_back(line.substr(start + 4, end - start - 4));
    }
    return messages;
}

class SymbolsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Symbol_State(3); }
    void TearDown() override { Reset_Symbol_State(3); }
};
