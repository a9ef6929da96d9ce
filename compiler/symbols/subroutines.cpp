/*
 * Turns the three statements into emitted code, each opening with a statement marker and, unless
 * an error returns early, ending in Check_Statement_Rest. Gosub and a plain Call check that the
 * label exists, resolve its name and hand it to Emit_Saved_Call with that label's call context. A
 * bracketed Call skips the label steps.
 */
#include "compiler/symbols/subroutines.h"

#include "compiler/driver/pass_loop.h"
#include "compiler/emit/line_writers.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/symbols/labels.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

void Compile_Gosub()
{
    Emit_Statement_Marker();
    Read_Word();
    const std::string target = ItemText;
    const std::string shown = ItemOriginalCase;
    if (target.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Label name missing or incorrect with Gosub command");
        return;
    }
    if (!Check_Label_Exists(1, target, shown)) {
        Report_Error_Pass3_Text(msgOwnText, "Subroutine '" + shown + "' not found");
        return;
    }
    // Must come first: both the call and its context go by the resolved name, not the written one.
    const std::string label = Resolve_Label_Name(target);
    Emit_Saved_Call(label, Label_Call_Context(label), false);
    Check_Statement_Rest();
}

void Compile_Call()
{
    Emit_Statement_Marker();
    const bool bracketed = Next_Char() == '(';
    if (bracketed)
        ++Column;
    Read_Item();
    const std::string target = ItemText;
    const std::string shown = ItemOriginalCase;
    if (target.empty()) {
        Report_Error_Pass3_Text(msgOwnText, "Label name missing from Call");
        return;
    }
    // With brackets the item goes on as read, neither checked nor resolved as a label, so
    // MainCallContext stands in for a label's context.
    if (bracketed) {
        if (Next_Char() != ')') {
            Report_Error_Pass3(msgClosingParenthesisMissing);
            return;
        }
        ++Column;
        Emit_Saved_Call(target, MainCallContext, false);
        Check_Statement_Rest();
        return;
    }
    if (Check_Label_Exists(1, target, shown)) {
        const std::string label = Resolve_Label_Name(target);
        Emit_Saved_Call(label, Label_Call_Context(label), false);
    } else if (target.front() == '$') {
        // An address is no label: the existence check passes it over in
        // silence, and without a report the statement would write nothing.
        Report_Error_Pass3_Text(msgOwnText, "Subroutine '" + shown + "' not found");
        return;
    }
    Check_Statement_Rest();
}

void Compile_Return()
{
    Emit_Statement_Marker();
    Emit_Instruction("Return");
    // Passes the nesting along, so a Return inside a block is told apart from one at top level.
    Note_Subroutine_Return(At_Top_Statement_Level());
    Check_Statement_Rest();
}
