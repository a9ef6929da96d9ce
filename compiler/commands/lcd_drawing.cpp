// The drawing statements of the graphic LCDs: Circle, Box, Line, LineTo,
// Plot and UnPlot from one generator driven by a row per statement (the
// request byte, the routine constants, the operands' destinations, the
// routine).
#include <string>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// Turns one drawing statement into operand loads and a call of a display routine, with the
// differences between the statements held in constant rows. The entry functions at the end pick a
// row and Compile_Drawing walks it: variables and library requests first, then the colour, the
// operands and the call. The colour travels in a system variable, the coordinates in working
// registers or line variables. Load_Display_Operands also serves other display statements, so a
// change to it reaches beyond drawing.
struct TDrawRow {
    // A pointer to member: the row names which byte of the global LibraryRequests is set to 1, so
    // one generator can serve different requests.
    TLibraryRequestByte RequestByte;
    bool RequestFirst;        // the byte set right after the marker (else after the requests)
    bool Colour;              // a colour operand first
    bool LinePoints;          // declares the four line points
    std::vector<const char*> Requests;
    std::vector<TDisplayOperand> Operands;
    const char* Routine;
};

const char* const PlotRequest = "__SYSCOM_GLCD_PLOT_REQ_";
const char* const LineRequest = "__SYSCOM_GLCD_LINE_REQ_";
const char* const HelpersRequest = "__SYSCOM_GLCD_HELPERS_REQ_";

// Circle's y goes to W7 as a word: the routine reads the whole register, so
// a byte load would keep a high byte left there by an earlier statement.
const TDrawRow CircleRow{&TLibraryRequests::Glcd__Circle, true, true, false,
                         {PlotRequest, "__SYSCOM_GLCD_CIRCLE_REQ_", HelpersRequest},
                         {{"WREG6", tcWord}, {"WREG7", tcWord}, {"WREG0", tcWord}}, "_glcd__circle_"};
// Box loads no line variables itself, but still declares them and requests the line constant along
// with its own.
const TDrawRow BoxRow{&TLibraryRequests::glcd__square, true, true, true,
                      {PlotRequest, LineRequest, "__SYSCOM_GLCD_SQUARE_REQ_", HelpersRequest},
                      {{"WREG6", tcWord}, {"WREG7", tcWord}, {"WREG0", tcWord}}, "_glcd__square_"};
const TDrawRow LineRow{&TLibraryRequests::Glcd__Line, true, true, true,
                       {PlotRequest, LineRequest, HelpersRequest},
                       {{"_GLCD_XPOS_START_", tcWord}, {"_GLCD_YPOS_START_", tcWord}, {"WREG6", tcWord},
                        {"WREG0", tcWord}},
                       "_glcd__line_"};
// Only one point is read, into W6 and W0; nothing generated here writes the start variables.
const TDrawRow LineToRow{&TLibraryRequests::Glcd__LineTo, true, true, true,
                         {PlotRequest, LineRequest, "__SYSCOM_GLCD_LINETO_REQ_", HelpersRequest},
                         {{"WREG6", tcWord}, {"WREG0", tcWord}}, "_glcd__lineto_"};
const TDrawRow PlotRow{&TLibraryRequests::glcd__plot, false, false, false, {PlotRequest, HelpersRequest},
                       {{"WREG6", tcWord}, {"WREG0", tcWord}}, "_glcd__plot_"};
// Differs from PlotRow in the routine alone; both set the same request byte and constants.
const TDrawRow UnPlotRow{&TLibraryRequests::glcd__plot, false, false, false, {PlotRequest, HelpersRequest},
                         {{"WREG6", tcWord}, {"WREG0", tcWord}}, "_glcd__unplot_"};

void Compile_Drawing(const TDrawRow& row)
{
    const int32_t lcdType = DeclareSettings.LCD_TYPE;
    if (lcdType == 0) {
        Report_Error_Pass3_Text(msgOwnText, "Graphic LCD not Declared");
        return;
    }
    Check_Lcd_Control_Pins();
    Emit_Statement_Marker();
    if (row.RequestFirst) LibraryRequests.*row.RequestByte = 1;
    Declare_System_Var("BPF");
    Declare_System_Var("_GLCD_XPOS");
    Declare_System_Var("_GLCD_YPOS");
    if (row.LinePoints)
        for (const char* name : {"_GLCD_XPOS_START_", "_GLCD_YPOS_START_", "_GLCD_XPOS_END_", "_GLCD_YPOS_END_"})
            Declare_System_Var(name);
    if (lcdType == 5) {
        Declare_System_Var("_GLCD_INK_");
        Declare_System_Var("_GLCD_PAPER_");
    }
    for (const char* request : row.Requests) Request_Library_Routine(request);
    // Either setting of RequestFirst puts the byte in before an operand is read, so it stays set
    // when a load fails.
    if (!row.RequestFirst) LibraryRequests.*row.RequestByte = 1;
    if (row.Colour) {
        if (Refuse_Label_Operand()) return;
        // Type 5 takes a whole word of colour as its ink; the other types take a single bit, bit 2
        // of BPF.
        const bool loaded = lcdType == 5 ? Load_Operand(tcWord, "_GLCD_INK_", 0) : Load_Operand(tcBit, "BPF", 2);
        if (!loaded) return;
    }
    // A row with a colour needs a comma before its first coordinate; Plot and UnPlot start
    // directly with theirs.
    if (!Load_Display_Operands(row.Operands, row.Colour)) return;
    Call_Display_Routine(row.Routine);
    Check_Statement_Rest();
}

} // namespace

bool Load_Display_Operands(const std::vector<TDisplayOperand>& operands, bool commaFirst)
{
    std::vector<std::string> destinations;
    for (const TDisplayOperand& operand : operands) destinations.push_back(operand.Destination);
    return Load_Kept_Arguments(destinations, commaFirst,
                               [&](size_t k) {
                                   // The label test comes first, so a refused operand gets no
                                   // load, and the false result ends the list.
                                   return !Refuse_Label_Operand() && Load_Operand(operands[k].Type, destinations[k], 0);
                               });
}

void Compile_Circle() { Compile_Drawing(CircleRow); }
void Compile_Box() { Compile_Drawing(BoxRow); }
void Compile_Line() { Compile_Drawing(LineRow); }
void Compile_LineTo() { Compile_Drawing(LineToRow); }
// A flag of 1 plots; any other value selects UnPlot.
void Compile_Plot(uint8_t plotFlag) { Compile_Drawing(plotFlag == 1 ? PlotRow : UnPlotRow); }
