// The Toshiba T6963 statements: a command byte with an optional one- or
// two-byte parameter, and the data bytes of a user-defined character.
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/macro_names.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/literals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

// Both Toshiba statements call this before they emit anything, so with another LCD type they give
// the error and no code.
bool Toshiba_Declared()
{
    if (DeclareSettings.LCD_TYPE == 2) return true;
    Report_Error_Pass3_Text(msgOwnText, "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only");
    return false;
}

namespace {

enum TParamCast { pcNone, pcByte, pcWord };

// The cast words before the parameter; false after an error.
bool Read_Parameter_Cast(TParamCast& cast)
{
    cast = pcNone;
    Peek_Word();
    if (ItemText == "BYTE") {
        Read_Word();
        cast = pcByte;
        Peek_Word();
    }
    if (ItemText == "WORD") {
        Read_Word();
        cast = pcWord;
        Peek_Word();
    }
    // The accepted casts have been read by now, so a cast word still standing here is an
    // unsupported type or a surplus cast, as in WORD BYTE. An empty word skips both lookups below
    // and is left to the operand code.
    const std::string word = ItemText;
    if (word == "DWORD" || word == "FLOAT" || word == "STRING" || word == "BIT" || word == "WORD" || word == "BYTE") {
        Report_Error_Pass3_Text(msgOwnText, "Invalid cast at this Position. Byte or Word only");
        return false;
    }
    if (!word.empty() && Is_Macro_Name(0, word)) {
        Report_Error_Pass3_Text(msgMacroNotHere, word);
        return false;
    }
    if (!word.empty() && Lookup_Keyword(word) >= 0) {
        Report_Error_Pass3(msgInlineNotHere);
        return false;
    }
    return true;
}

// 1 or 2 bytes; 0 after an error.
int Parameter_Size(TParamCast cast)
{
    // An expression has no single operand whose type could be looked up, so it takes two bytes
    // unless it is cast to BYTE.
    if (Count_Operands() > 1) return cast == pcByte ? 1 : 2;
    const uint32_t start = Column;
    Read_Dotted_Item();
    Lookup_Operand(0, ItemText);
    // Reading the item moved the scan position; it goes back so that Load_Operand reads the same
    // parameter from its start.
    Column = start;
    switch (CurrentOperand.TypeCode) {
    case tcIntConst:
    case tcFloatConst:
        // A cast overrides the value: BYTE 300 gives 1. Without a cast, 255 gives 1 and 256 gives
        // 2.
        if (cast != pcNone) return cast == pcByte ? 1 : 2;
        return Display_Constant_Value(CurrentOperand) > 255 ? 2 : 1;
    case tcByte:
    case tcWord:
    case tcDword:
    case tcFloat:
    case tcDouble:
    case tcBit:
    case tcByteArray:
    case tcWordArray: return cast == pcWord ? 2 : 1;
    default: Report_Error_Pass3_Text(msgOwnText, "Unsupported variable type as the parameter"); return 0;
    }
}

} // namespace

// Loads the command into W6 and the parameter, if a comma follows, into W0. The parameter size in
// bytes, 0 without a comma, then selects the library routine to call.
void Compile_Toshiba_Command()
{
    if (!Toshiba_Declared()) return;
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    if (!Load_Operand(tcWord, "WREG6", 0)) return;
    int size = 0;
    if (Next_Char() == ',') {
        ++Column;
        TParamCast cast = pcNone;
        if (!Read_Parameter_Cast(cast)) return;
        size = Parameter_Size(cast);
        if (size == 0) return;
        // Taken before the parameter is loaded, so that the guard covers just the lines which that
        // load adds and the command in W6 outlives them.
        const size_t mark = AsmLines.size();
        if (!Load_Operand(tcWord, "WREG0", 0)) return;
        Keep_Registers_Since(mark, 1u << 6);   // the command in W6
    }
    // Both tables are indexed by size and must keep the same order: an uncast constant 300 has
    // size 2 and takes the third entry of each.
    static const char* const Requests[] = {"__SYSCOM_GLCD_COMMAND_REQ_", "__SYSCOM_GLCD_PARAM_REQ_",
                                           "__SYSCOM_GLCD_PARAMS_REQ_"};
    static const char* const Routines[] = {"send_toshiba__command_", "send_toshiba__param_", "send_toshiba__params_"};
    Request_Library_Routine(Requests[size]);
    Call_Display_Routine(Routines[size]);
    Check_Statement_Rest();
}

void Compile_Toshiba_UDG()
{
    if (!Toshiba_Declared()) return;
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    Request_Library_Routine("__SYSCOM_GLCD_UDG_REQ_");
    if (!Load_Operand(tcByte, "WREG0", 0)) return;
    // Called while W0 still holds the character operand, and ahead of the code for the data bytes.
    Call_Display_Routine("__T6963C_CalcUDGAddress");
    if (!Expect_Comma() || !Expect_Open_Square()) return;
    static const TRawByteList UdgList{"__T6963C_hWriteDisplayData", "WREG2", tcWord, false, false, true,
                                      nullptr, &TLibraryRequests::glcd__code_udg_write, "__glcd__code_udg_write",
                                      "__SYSCOM_GLCD_PARAM_REQ_"};
    Compile_Raw_Byte_List(UdgList);
}
