// FreqOut, DtmfOut, Sound (Sound2 refused) and Button: a pin into
// PRTA1/PINM1, the values into the routine's registers, a call.
#include <string>
#include <vector>

#include "compiler/commands/macro_names.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/port_pin_operand.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/emit/branch_writers.h"
#include "compiler/emit/constant_loads.h"
#include "compiler/emit/line_writers.h"
#include "compiler/emit/operand_loader.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/typed_moves.h"
#include "compiler/expressions/operand_count.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The pin of a tone command or Button: a port bit as constants or a pin
// number converted at run time; a label is refused with labelMessage.
bool Read_Routine_Pin(int32_t labelMessage)
{
    TPinOperandRules rules;
    rules.LabelMessage = labelMessage;
    return Read_Port_Pin_Operand(rules);
}

// The pointer to member lets each command name its own request flag, so one helper serves FreqOut,
// DtmfOut and Sound. It runs before any operand is read, which puts the statement marker ahead of
// the code that the operands emit.
void Start_Tone(const char* request, uint8_t TLibraryRequests::*byte)
{
    Request_Library_Routine(request);
    Emit_Statement_Marker();
    Declare_System_Var("PRTA1");
    Declare_System_Var("PINM1");
    LibraryRequests.*byte = 1;
}

}  // namespace

// Expects the opening bracket to be consumed already. The callback compiles one element, emits its
// call and returns false to end the list; values that apply to the whole list must be in their
// registers before this is entered.
void Compile_Bracket_List(const std::function<bool()>& item)
{
    SeparatorCount = 0;
    char c = '\0';
    while (true) {
        if (!item()) break;
        // Kept before Next_Index_Item can move the scan position: the bracket test after the loop
        // needs the character that ended the last element.
        c = Next_Char();
        if (!Next_Index_Item() || c == ']' || Column >= LineLength) break;
    }
    // A failed element has already put an error on the line, so no second report about the bracket
    // is added.
    if (LineHasError) return;
    if (Check_Close_Square(c)) {
        ++Column;
        Check_Statement_Rest();
    }
}

void Compile_FreqOut()
{
    Start_Tone("__SYSCOM_FREQOUT_REQ_", &TLibraryRequests::freqout1);
    // The duration in W6 and the first frequency in W7 are kept across the
    // code of the values after them.
    const std::vector<std::string> registers = {"WREG6", "WREG7"};
    if (!Read_Routine_Pin(13) ||
        !Load_Kept_Arguments(registers, true, [&](size_t k) { return Load_Operand(tcWord, registers[k], 0); }))
        return;
    // The optional last value picks the routine: with a second frequency it goes to W2 and
    // __freqout_ is called, without one __freqout1_ is called.
    if (Next_Char() == ',') {
        ++Column;
        // Marks where the code of the second frequency begins. The mask below has bits 6 and 7 set
        // (64 + 128 = 192), one for each register that this code must not lose.
        const std::size_t mark = AsmLines.size();
        if (!Load_Operand(tcWord, "WREG2", 0)) return;
        Keep_Registers_Since(mark, (1u << 6) | (1u << 7));
        Emit_Call("__freqout_");
    } else {
        Emit_Call("__freqout1_");
    }
    Check_Statement_Rest();
}

// Both lengths may be left out. With the list straight after the pin, W6 gets 200 and W7 gets 50;
// "300, [1, 2]" gives W6 = 300 and W7 = 50; "300, 80, [1, 2]" loads both from the statement.
void Compile_DtmfOut()
{
    Start_Tone("__SYSCOM_DTMFOUT_REQ_", &TLibraryRequests::dtmfout);
    if (!Read_Routine_Pin(13) || !Expect_Comma()) return;
    if (Next_Char() == '[') {
        ++Column;
        Load_Word_Constant("200", "WREG6");
        Load_Word_Constant("50", "WREG7");
    } else {
        Peek_Item();
        if (!ItemText.empty() && !Load_Operand(tcWord, "WREG6", 0)) return;
        if (Next_Char() == ',') {
            ++Column;
            if (Next_Char() == '[') {
                ++Column;
                Load_Word_Constant("50", "WREG7");
            } else {
                // The tone length in W6 kept across the pause's code.
                const std::size_t mark = AsmLines.size();
                if (!Load_Operand(tcWord, "WREG7", 0)) return;
                Keep_Registers_Since(mark, 1u << 6);
                if (!Expect_Comma() || !Expect_Open_Square()) return;
            }
        } else if (!Expect_Comma()) {
            return;
        }
    }
    // The lengths are loaded once, ahead of the list, while each digit emits a call of its own;
    // [1, 2] gives two calls that share W6 and W7.
    Compile_Bracket_List([] {
        // The tone and pause lengths in W6 and W7 kept across the digit's code.
        const std::size_t mark = AsmLines.size();
        if (!Load_Operand(tcByte, "WREG0", 0)) return false;
        Keep_Registers_Since(mark, (1u << 6) | (1u << 7));
        Emit_Call("__dtmfout_");
        return true;
    });
}

void Compile_Sound()
{
    Start_Tone("__SYSCOM_SOUND_REQ_", &TLibraryRequests::sound);
    Request_Library_Routine("__SYSCOM_RANDOM_REQ_");
    Declare_System_Var("TQ__RND");
    if (!Read_Routine_Pin(13) || !Expect_Comma() || !Expect_Open_Square()) return;
    // An element here is a pair of values, the first for W8 and the second for W2. Four values
    // therefore make two calls, and as each pair loads both registers anew, nothing has to be kept
    // between calls.
    Compile_Bracket_List([] {
        const std::vector<std::string> registers = {"WREG8", "WREG2"};
        if (!Load_Kept_Arguments(registers, false, [&](size_t k) { return Load_Operand(tcWord, registers[k], 0); }))
            return false;
        Emit_Call("_sound__");
        return true;
    });
}

void Compile_Sound2()
{
    Report_Error_Pass3_Text(msgOwnText, "The Sound2 command is not supported in " + ProductName);
    Request_Library_Routine("__SYSCOM_SOUND2_REQ_");
}

void Compile_Button()
{
    Emit_Statement_Marker();
    Request_Library_Routine("__SYSCOM_BUTTON_REQ_");
    for (const char* name : {"PRTA1", "PINM1", "TQ0", "TQ1"}) Declare_System_Var(name);
    LibraryRequests.button = 1;
    // The chain follows the order of the operands in the statement and stops at the first one that
    // fails.
    if (!Read_Routine_Pin(21) || !Expect_Comma() || !Load_Operand(tcByte, "TQ1", 0) || !Expect_Comma() ||
        !Load_Operand(tcByte, "TQ0", 0) || !Expect_Comma() || !Load_Operand(tcByte, "TQ0H", 0) || !Expect_Comma())
        return;
    Peek_Item();
    if (!ItemText.empty() && Is_Macro_Name(0, ItemText)) {
        Report_Error_Pass3_Text(msgMacroNotHere, ItemText);
        return;
    }
    // The routine's result is written back to this operand, so it has to be a plain variable; an
    // expression has no place to store it.
    if (Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "User variable in Button cannot be an expression");
        return;
    }
    std::string item;
    if (!Read_Looked_Up_Item(item)) return;
    switch (CurrentOperand.TypeCode) {
    case tcByte:
    case tcWord:
    case tcDword: break;
    default: Report_Error_Pass3_Text(msgUnsupportedType, item); return;
    }
    // Copied now because CurrentOperand is shared by the operand readers, and the next value is
    // loaded before the variable is used.
    const std::string workspace = CurrentOperand.AsmText;
    if (!Expect_Comma() || !Load_Operand(tcByte, "TQ1H", 0) || !Expect_Comma()) return;
    Peek_Item();
    if (!ItemText.empty() && Count_Operands() > 1) {
        Report_Error_Pass3_Text(msgOwnText, "User label for Button cannot be an expression");
        return;
    }
    Read_Item();
    const std::string label = ItemText;
    if (label.empty()) {
        Report_Error_Pass3_Text(msgMissing, "Label");
        return;
    }
    if (!Check_Label_Exists(1, label, ItemOriginalCase)) return;
    // The variable travels through W0 in both directions, and only one byte of it is moved, even
    // for a Word or Dword.
    Move_Byte_To_Byte(workspace, "WREG0");
    Emit_Call("__button_");
    Move_Byte_To_Byte("WREG0", workspace);
    // The jump comes after the store, so the variable is updated whether or not the branch is
    // taken. The move in between must leave bit 0 of STATUS as the routine set it.
    Emit_Jump_On_Bit(1, "STATUS", 0, Resolve_Label_Name(label));
}
