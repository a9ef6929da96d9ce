#include "compiler/commands/builtin_functions.h"

#include "compiler/assign/string_functions.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/keywords.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// One function of the dispatcher: its token and its generator, called with
// the signed-destination byte and the destination.
struct TBuiltinRow {
    int Token;
    void (*Compile)(uint8_t signedDestination, int32_t type, const std::string& destination, uint8_t bit);
};

const TBuiltinRow BuiltinRows[] = {
    {tokLEN,
     [](uint8_t, int32_t type, const std::string& destination, uint8_t bit) {
         Compile_Len_Function(0, static_cast<uint8_t>(type), destination, bit);
     }},
};

// A function whose generator is not built yet: its argument list in
// brackets, if any, outside quoted strings, is passed over.
void Pass_Over_Function(const std::string& keyword)
{
    if (Next_Char() == '(') {
        int32_t depth = 0;
        bool quoted = false;
        while (Column < LineLength) {
            const char c = Scan_Char_At(Column++);
            if (c == '"') quoted = !quoted;
            if (!quoted && c == '(') ++depth;
            if (!quoted && c == ')' && --depth == 0) break;
        }
    }
    Report_Error_Pass3_Text(1, "'" + keyword + "' is not available yet");
}

}  // namespace

bool Dispatch_Builtin_Function(const std::string& keyword, uint8_t signedDestination, int32_t destinationType,
                               const std::string& destination, uint8_t bit)
{
    const uint8_t operandType = CurrentOperand.TypeCode;
    const uint8_t indexType = IndexOperand.TypeCode;
    const uint8_t signedFlag = SignedOperationFlag;
    const int token = Lookup_Keyword(keyword);
    Read_Word();
    bool compiled = false;
    for (const TBuiltinRow& row : BuiltinRows)
        if (row.Token == token) {
            row.Compile(signedDestination, destinationType, destination, bit);
            compiled = true;
            break;
        }
    if (!compiled && Is_Function_Word(keyword)) {
        Pass_Over_Function(keyword);
        compiled = true;
    }
    CurrentOperand.TypeCode = operandType;
    IndexOperand.TypeCode = indexType;
    SignedOperationFlag = signedFlag;
    Next_Char();
    return compiled;
}

bool Call_Builtin_Function(const std::string& keyword, int32_t destinationType, const std::string& destination,
                           uint8_t bit)
{
    return Dispatch_Builtin_Function(keyword, 0, destinationType, destination, bit);
}
