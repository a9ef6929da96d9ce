// The records of the symbol tables: one SymbolTable per entry of the variable
// table, one LabelTable per label, one ProcTable per procedure. The lists that
// own them (VariableTable, LabelList, ProcedureTable) are compile globals.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "compiler/text/line_list.h"

struct SymbolTable {
    std::string Name;       // look-up key, upper case
    std::string AsmName;    // spelling written into the assembler output
    int32_t Address = 0;
    int32_t TypeCode = 0;
    uint32_t BitOrLength = 0;
    int32_t Kind = 0;
    int32_t Area = 0;
    uint8_t IsHead = 0;
    uint8_t IsSigned = 0;
    int32_t SignWord = 0;
    uint8_t IsLocal = 0;
    uint8_t IsByRef = 0;
    uint8_t Used = 0;
};

struct LabelTable {
    std::string Name;       // look-up key, upper case
    std::string AsmName;    // the label as written
    int32_t IsPsv = 0;
    uint8_t IsLocal = 0;
    int32_t ItemCount = 0;
    uint8_t Referenced = 0;
    TLineList Lines;        // data tables only
};

// The type of the items of a table in code memory (tcByte, tcWord, tcDword,
// tcFloat or tcDouble), by the table's label; noted in pass 1, before the
// code that reads the table is compiled.
struct TTableItemType {
    std::string Name;       // the label as stored
    uint8_t Type = 0;
};

constexpr int MaxProcParams = 10;

struct TProcParam {
    uint8_t ParamCount = 0;
    std::array<std::string, MaxProcParams> ParamNames;
    std::array<std::string, MaxProcParams> ParamOperands;
    std::array<int32_t, MaxProcParams> ParamLengths{};
    std::array<uint8_t, MaxProcParams> ParamTypes{};
    std::array<uint8_t, MaxProcParams> ParamSigned{};
    std::array<uint8_t, MaxProcParams> ParamByRef{};
};

struct TProcReturn {
    uint8_t HasResult = 0;
    std::string ResultName;
    std::string ResultOperand;
    int32_t ResultLength = 0;
    uint8_t ResultType = 1;
    uint8_t ResultSigned = 0;
    uint8_t ResultInRegister = 0;
};

struct ProcTable {
    std::string Name;       // look-up key, upper case
    std::string AsmName;    // the name as written in the template
    uint8_t PlaceState = 0;
    TLineList CalledProcs;  // sorted, duplicates ignored
    TLineList BodyLines;
    TProcParam Params;
    TProcReturn Result;
};
