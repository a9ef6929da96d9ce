// Cls and Cursor for each LCD type, and the constant cursor command of the
// character LCD (a line and a column known when compiling become one Set
// DDRAM Address byte).
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/constant_eval.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The command of column 1 of lines 1 to 4 (DDRAM lines at 0, 64, 20, 84).
constexpr int32_t LineStartCommands[] = {128, 192, 148, 212};

void Declare_Glcd_Position()
{
    Declare_System_Var("_GLCD_XPOS");
    Declare_System_Var("_GLCD_YPOS");
}

// The constant operand at the scan position, or false (not a constant).
bool Constant_Operand(int32_t& value)
{
    Count_Operands();
    if (IntegerConstantExpressionFlag != 1) return false;
    value = Evaluate_Constant_Expression();
    --Column;   // the evaluator stops one character past the expression
    return true;
}

// Cls followed by TEXT or GRAPHIC on the Toshiba LCD.
struct TToshibaClsPart {
    const char* Word;
    TLibraryRequestByte Byte;
    const char* Request;
    const char* Routine;
};

const TToshibaClsPart ToshibaClsParts[] = {
    {"TEXT", &TLibraryRequests::glcd__text_cls, "__SYSCOM_GLCD_CLSTEXT_REQ_", "_glcd__text_cls_"},
    {"GRAPHIC", &TLibraryRequests::glcd__graphic_cls, "__SYSCOM_GLCD_CLS_REQ_", "_glcd__cls_"},
};

void Compile_Toshiba_Cls_Part()
{
    Declare_Glcd_Position();
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    Read_Item();
    for (const TToshibaClsPart& part : ToshibaClsParts) {
        if (ItemText != part.Word) continue;
        LibraryRequests.*part.Byte = 1;
        Request_Library_Routine(part.Request);
        Call_Display_Routine(part.Routine);
        Check_Statement_Rest();
        return;
    }
    Report_Error_Pass3_Text(msgOwnText, "Unknown parameter after Cls for a Toshiba graphic LCD");
}

} // namespace

void Compile_Cls()
{
    const int32_t lcdType = DeclareSettings.LCD_TYPE;
    Emit_Statement_Marker();
    Check_Lcd_Control_Pins();
    Declare_System_Var("BPF");
    Peek_Item();
    const bool itemPresent = !ItemText.empty();
    if (lcdType == 5) {
        Declare_System_Var("_GLCD_INK_");
        Declare_System_Var("_GLCD_PAPER_");
        if (!Load_Operand(tcWord, "WREG0", 0)) return;
    } else if (itemPresent) {
        if (lcdType != 2) {
            Report_Error_Pass3_Text(
                msgOwnText, "Clearing Text or Graphics seperately is only supported with Toshiba T6963 Graphic LCD types");
            return;
        }
        Compile_Toshiba_Cls_Part();
        return;
    }
    switch (lcdType) {
    case 1:
    case 5:
        Declare_Glcd_Position();
        Request_Library_Routine("__SYSCOM_GLCD_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
        LibraryRequests.glcd__cls = 1;
        Call_Display_Routine("_glcd__cls_");
        break;
    case 2:
        Declare_Glcd_Position();
        Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
        Request_Library_Routine("__SYSCOM_GLCD_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_GLCD_CLSTEXT_REQ_");
        LibraryRequests.glcd__text_cls = 1;
        LibraryRequests.glcd__cls = 1;
        Call_Display_Routine("_glcd__cls_");
        Call_Display_Routine("_glcd__text_cls_");
        break;
    default:
        Declare_System_Var("__OSM");
        Request_Library_Routine("__SYSCOM_GEN_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_ALCD_CLS_REQ_");
        Request_Library_Routine("__SYSCOM_ALCD_HELPERS_REQ_");
        LibraryRequests.gen__cls = 1;
        LibraryRequests.print = 1;
        // The clear sends its command through the print routine, which a
        // display the library has no text for gets from the program.
        Note_Display_Routine("__print");
        Call_Display_Routine("_alcd__cls_");
        break;
    }
    Check_Statement_Rest();
}

void Compile_Cursor()
{
    Emit_Statement_Marker();
    Check_Lcd_Control_Pins();
    if (DeclareSettings.LCD_TYPE >= 1) {
        Compile_Glcd_Cursor();
        return;
    }
    Declare_System_Var("BPF");
    if (LibraryDisables.LCD_CURSOR == 0 && Lcd_At_Constant("__lcd__const_cursor")) {
        // Text after the constant pair is reported as after the run-time form.
        if (!LineHasError) Check_Statement_Rest();
        return;
    }
    Request_Library_Routine("__SYSCOM_ALCD_CURSOR_REQ_");
    Request_Library_Routine("__SYSCOM_ALCD_HELPERS_REQ_");
    // __cursor sends through the output dispatcher: __OSM is set for the
    // LCD in this statement, whatever an earlier statement left there.
    OutputChannelSelected = 0;
    Select_Output_Channel(0);
    if (!Load_Display_Operands({{"WREG6", tcByte}, {"WREG0", tcByte}}, false)) return;
    LibraryRequests.cursor = 1;
    LibraryRequests.print = 1;
    Call_Display_Routine("__cursor");
    Check_Statement_Rest();
}

void Compile_Glcd_Cursor()
{
    Emit_Statement_Marker();
    Declare_System_Var("BPF");
    Check_Lcd_Control_Pins();
    Declare_Glcd_Position();
    Request_Library_Routine("__SYSCOM_GLCD_CURSOR_REQ_");
    Request_Library_Routine("__SYSCOM_GLCD_HELPERS_REQ_");
    if (!Load_Display_Operands({{"WREG6", tcWord}, {"WREG0", tcWord}}, false)) return;
    LibraryRequests.glcd__cursor = 1;
    Call_Display_Routine("_glcd__cursor_");
    Check_Statement_Rest();
}

bool Lcd_At_Constant(const std::string& routine)
{
    const uint32_t start = Column;
    int32_t line = 0;
    if (!Constant_Operand(line)) {
        Column = start;
        return false;
    }
    if (!Expect_Comma()) return true;
    int32_t column = 0;
    if (!Constant_Operand(column)) {
        Column = start;
        return false;
    }
    // The column reaches the run-time form as a byte.
    column &= 0xFF;
    if (column == 0 || line < 1 || line > 4) {
        Report_Error_Pass3_Text(msgOwnText, "No such line on LCD");
        return true;
    }
    // A Set DDRAM Address command: the address wraps within its seven bits,
    // so that a column beyond the display's size never makes another command
    // of the byte (1 clears the display, 4 to 7 change the entry mode).
    const int32_t command = 128 | ((LineStartCommands[line - 1] - 128 + column - 1) & 127);
    LibraryRequests.lcd__const_cursor = 1;
    Load_Byte_Constant(std::to_string(command), "WREG0");
    Request_Library_Routine("__SYSCOM_ALCD_CURSORCONST_REQ_");
    Call_Display_Routine(routine);
    return true;
}
