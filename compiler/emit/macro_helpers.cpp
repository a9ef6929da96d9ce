#include "compiler/emit/macro_helpers.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/macro_table.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/line_writers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"

namespace {

// The operands of a statement's text, split at its commas.
std::vector<std::string> Operand_Texts(const std::string& text)
{
    std::vector<std::string> operands(1);
    for (const char c : text) {
        if (c == ',') operands.emplace_back();
        else operands.back() += c;
    }
    return operands;
}

// The typed pair's operands that are a byte or a bit (a byte and its bit
// number): its source when its first word is BYTE or BIT, its destination
// when its second word is.
void Note_Far_Pair_Operands(std::string_view word, const std::string& text)
{
    const size_t bar = word.find('_');
    const std::string_view source = word.substr(0, bar), destination = word.substr(bar + 1);
    const std::vector<std::string> operands = Operand_Texts(text);
    size_t at = 0;
    if (source != "WREG") {
        if (source == "BYTE" || source == "BIT") Note_Far_Byte_Operand(operands[0]);
        at = source == "BIT" ? 2 : 1;
    }
    if ((destination == "BYTE" || destination == "BIT") && at < operands.size())
        Note_Far_Byte_Operand(operands[at]);
}

// The operands reach the assembler as written: a number in the BASIC
// forms "$FF" or "%101" would be a name there (an undefined symbol at the
// link). True, with the report, when one is.
bool Refuse_Basic_Numbers(const std::string& text)
{
    for (std::string operand : Operand_Texts(text)) {
        const size_t first = operand.find_first_not_of(" \t#");
        if (first == std::string::npos) continue;
        operand = operand.substr(first);
        while (!operand.empty() && (operand.back() == ' ' || operand.back() == '\t')) operand.pop_back();
        const bool hex = operand.size() > 1 && operand[0] == '$' && std::isxdigit(static_cast<unsigned char>(operand[1]));
        const bool binary = operand.size() > 1 && operand[0] == '%' && (operand[1] == '0' || operand[1] == '1');
        if (!hex && !binary) continue;
        Report_Error_Pass3_Text(msgOwnText, operand + " is a number of BASIC, which the assembler takes for a name: write it " +
                                                (hex ? "0x" : "0b") + operand.substr(1));
        return true;
    }
    return false;
}

void Write_Typed_Pair(std::string_view word, TLibraryRequestByte request)
{
    LibraryRequests.reg_ld24_inc = 1;
    if (request != nullptr) Request_Library_Byte(request);
    Read_Rest_Of_Statement();
    if (Refuse_Basic_Numbers(ItemText)) return;
    Note_Far_Pair_Operands(word, ItemText);
    Emit_Raw_Line("    " + std::string(word) + " " + ItemText);
}

// The conversions that a returned value of each type needs beyond the
// helpers of its own size: into a float, into a double, and (a float)
// into an integer or a bit.
struct TReturnConversions {
    std::string_view Type;
    TLibraryRequestByte ToFloat;
    TLibraryRequestByte ToDouble;
    TLibraryRequestByte ToInteger;
};

constexpr TReturnConversions ReturnConversions[] = {
    {"Bit", &TLibraryRequests::u08_Float32, &TLibraryRequests::u08_Double, nullptr},
    {"Byte", &TLibraryRequests::u08_Float32, &TLibraryRequests::u08_Double, nullptr},
    {"Word", &TLibraryRequests::u16_Float32, &TLibraryRequests::u16_Double, nullptr},
    {"Dword", &TLibraryRequests::floatsisf, &TLibraryRequests::floatsidf, nullptr},
    {"Float", nullptr, &TLibraryRequests::extendsfdf2, &TLibraryRequests::fixsfsi},
};

void Request_If(bool wanted, TLibraryRequestByte request)
{
    if (wanted && request != nullptr) Request_Library_Byte(request);
}

// The return block: the outer conditional skips an invocation without a
// destination, the inner chain picks the helper by the destination's type.
// Beside the branches of the integer and bit destinations, it holds one for
// each further kind that the macro's invocations give its result (a float,
// a double, the address a string assignment takes), and requests the
// routines of the conversions it writes.
void Write_Return_Block(const std::string& type, const std::string& value)
{
    const int slot = Macro_Slot(CurrentMacroName);
    const uint8_t kinds = slot < 0 ? 0 : MacroResultKinds[static_cast<size_t>(slot)];
    const bool isFloat = type == "Float";
    for (const TReturnConversions& c : ReturnConversions) {
        if (c.Type != type) continue;
        Request_If(!isFloat && (kinds & mrFloat) != 0, c.ToFloat);
        Request_If((kinds & mrDouble) != 0, c.ToDouble);
        Request_If((kinds & (mrInteger | mrString)) != 0, c.ToInteger);
    }
    Emit_Raw_Line(".if(" + CurrentMacroName + "_return == 1)");
    Emit_Raw_Line(".if(return_type == type_byte)");
    if ((kinds & mrFarByte) != 0) {
        // A byte move reaches the first 8K only: a destination above them
        // takes the value's low byte from W0 through W1.
        Emit_Raw_Line(".if(return_var < 0x2000)");
        Emit_Raw_Line("    " + type + "_Byte " + value + ",return_var");
        Emit_Raw_Line(".else");
        Emit_Raw_Line("    " + type + "_Wreg " + value);
        Emit_Raw_Line("    Mov #return_var,W1");
        Emit_Raw_Line("    Mov.b W0,[W1]");
        Emit_Raw_Line(".endif");
    } else {
        Emit_Raw_Line("    " + type + "_Byte " + value + ",return_var");
    }
    Emit_Raw_Line(".elseif(return_type == type_word)");
    Emit_Raw_Line("    " + type + "_Word " + value + ",return_var");
    Emit_Raw_Line(".elseif(return_type == type_dword)");
    Emit_Raw_Line("    " + type + "_Dword " + value + ",return_var");
    if (isFloat || (kinds & mrFloat) != 0) {
        Emit_Raw_Line(".elseif(return_type == type_float)");
        Emit_Raw_Line("    " + type + "_Float " + value + ",return_var");
    }
    if ((kinds & mrDouble) != 0) {
        Emit_Raw_Line(".elseif(return_type == type_double)");
        Emit_Raw_Line("    " + type + "_Double " + value + ",return_var");
    }
    if ((kinds & mrString) != 0) {
        Emit_Raw_Line(".elseif(return_type == type_string)");
        Emit_Raw_Line("    " + type + "_Word " + value + ",return_var");
    }
    Emit_Raw_Line(".elseif(return_type == type_bit)");
    Emit_Raw_Line("    " + type + "_Bit " + value + ",return_var,return_bitnum");
    Emit_Raw_Line(".endif");
    Emit_Raw_Line(".endif");
}

void Write_Return(const std::string& type)
{
    LibraryRequests.reg_ld24_inc = 1;
    Read_Rest_Of_Statement();
    if (ItemText.find_first_not_of(' ') == std::string::npos) {
        Report_Error_Pass3_Text(msgOwnText, "Return_" + type + " macro must contain a parameter");
        return;
    }
    if (Refuse_Basic_Numbers(ItemText)) return;
    if (type == "Byte" || type == "Bit") Note_Far_Byte_Operand(Operand_Texts(ItemText)[0]);
    Write_Return_Block(type, ItemText);
}

struct TMacroStatement {
    std::string_view Word;
    TMacroStatementWriter Writer;
};

#define MACRO_STATEMENT_ROW(word, writer, detail) {word, writer},
constexpr TMacroStatement MacroStatements[] = {
    MACRO_TYPED_PAIR_STATEMENTS(MACRO_STATEMENT_ROW)
    MACRO_RETURN_STATEMENTS(MACRO_STATEMENT_ROW)
    {"RETURN_WREG", Emit_Macro_Return_Wreg0},
    {"NUM_FSR", Empty_Statement_1},
    {"NUM_FSR0", Empty_Statement_1},
    {"NUM_FSR1", Empty_Statement_2},
    {"NUM_FSR2", Empty_Statement_3},
};
#undef MACRO_STATEMENT_ROW

}  // namespace

#define TYPED_PAIR_WRITER(word, writer, request) \
    void writer() { Write_Typed_Pair(word, request); }
MACRO_TYPED_PAIR_STATEMENTS(TYPED_PAIR_WRITER)
#undef TYPED_PAIR_WRITER

#define RETURN_WRITER(word, writer, type) \
    void writer() { Write_Return(type); }
MACRO_RETURN_STATEMENTS(RETURN_WRITER)
#undef RETURN_WRITER

void Emit_Macro_Return_Wreg0()
{
    LibraryRequests.reg_ld24_inc = 1;
    Write_Return_Block("Byte", "WREG0");
}

void Note_Far_Byte_Operand(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return;
    size_t end = start;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_')) ++end;
    std::string name = text.substr(start, end - start);
    if (name.empty()) return;
    uint32_t address = 0;
    if (std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
        address = static_cast<uint32_t>(std::strtoul(name.c_str(), nullptr, 0));
    } else {
        address = Address_Of(name);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (address == 0) address = Address_Of(name);
    }
    if (Is_Far_Address(address)) MacroFarOperands = true;
}

void Empty_Statement_1() {}
void Empty_Statement_2() {}
void Empty_Statement_3() {}

TMacroStatementWriter Macro_Statement_Writer(std::string_view word)
{
    for (const TMacroStatement& row : MacroStatements)
        if (row.Word == word) return row.Writer;
    return nullptr;
}
