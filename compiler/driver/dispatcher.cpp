/*
 * Sends one statement to the routine that compiles it, chosen by the word in CommandWord or by the
 * token found for it. Dispatch_Statement resets the state left by the statement before, handles a
 * few words in all passes and hands pass 1 to Dispatch_Declaration. Later passes walk a chain of
 * tests where the first match wins, so its order decides between a variable, a procedure, a macro
 * and a command of the same name. Compile_By_Token searches the tables late in that chain, and a
 * word left over at the end is compiled as the target of an assignment.
 */
#include "compiler/driver/dispatcher.h"

#include <string_view>

#include "compiler/assign/assignment.h"
#include "compiler/assign/pointer_access.h"
#include "compiler/assign/str_commands.h"
#include "compiler/commands/config_directive.h"
#include "compiler/commands/data_statements.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/inline_assembler.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/library_directives.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/numeric_commands.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/pin_commands.h"
#include "compiler/commands/numeric_functions.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/serial_input.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/commands/symbol_directives.h"
#include "compiler/commands/symbol_statement.h"
#include "compiler/commands/user_macros.h"
#include "compiler/control/block_statements.h"
#include "compiler/control/jump_tables.h"
#include "compiler/control/table_functions.h"
#include "compiler/control/for_next.h"
#include "compiler/control/register_operand_guard.h"
#include "compiler/control/select_case.h"

#include "compiler/driver/dispatcher_statements.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/text/globals.h"
#include "compiler/text/keywords.h"
#include "compiler/text/program_lines.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/driver/statement_head.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/emit/line_writers.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/commands/bus_commands.h"
#include "compiler/symbols/dim_statement.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/symbols/procedure_calls.h"
#include "compiler/symbols/procedure_templates.h"
#include "compiler/symbols/subroutines.h"
#include "compiler/symbols/operands.h"
#include "compiler/symbols/variables.h"

// The words of the statements are compared as views: their lengths first.
using namespace std::string_view_literals;

namespace {

// ---- Reminders for older spellings ------------------------------------------

struct TOlderSpelling {
    // Compared with CommandWord letter by letter, so it has to be upper case: PAUSE matches, Pause
    // would not.
    std::string_view Word;      // the older spelling, as the table holds it
    std::string_view Shown;     // the older spelling, as the reminder shows it
    std::string_view Newer;     // the spelling to use
};

// A row has an effect only when the keyword lookup gives its word the token of a row in
// CommandRows, because the reminder is reached from there. An older spelling added here alone,
// without that token, would bring no reminder.
constexpr TOlderSpelling OlderSpellings[] = {
    {"DEBUG", "Debug", "Rsout"},        {"DEBUGIN", "DebugIn", "Rsin"},    {"PAUSE", "Pause", "DelayMs"},
    {"PAUSEUS", "PauseUs", "DelayUs"},  {"LCDOUT", "LCDout", "Print"},     {"I2CREAD", "I2Cread", "I2Cin"},
    {"I2CWRITE", "I2Cwrite", "I2Cout"}, {"OWIN", "OWin", "Oread"},         {"OWOUT", "OWout", "OWrite"},
    {"SHIFTIN", "ShiftIn", "Shin"},     {"SHIFTOUT", "ShiftOut", "Shout"}, {"RCTIME", "RCtime", "Rcin"},
    {"COUNT", "Count", "Counter"},
};

// Called by Compile_By_Token once a command row has matched. It changes nothing in the compile:
// the statement goes on to the same generator as the newer spelling. For PAUSE the text says that
// Pause is recognised but that DelayMs is more appropriate.
void Remind_Older_Spelling()
{
    for (const TOlderSpelling& row : OlderSpellings)
        if (row.Word == CommandWord)
            Report_Reminder(rmdOwnText, std::string(row.Shown) + " is recognised in " + ProductName +
                                   " but it's more appropriate to use " + std::string(row.Newer));
}

// ---- The command table ------------------------------------------------------

// A statement compiled by a generator of its own, chosen by token.
struct TCommandRow {
    // The search goes by this number alone, so several tokens can share a name and a generator, as
    // tokCDATA and tokLDATA do.
    int Token;
    std::string_view Name;
    // A plain function pointer, so the lambdas in the rows cannot capture anything; what they need
    // beyond the two labels comes from globals such as SourceLineNumber and FileName. All rows
    // share this signature, and those with no use for the labels leave the parameters unnamed.
    void (*Compile)(const std::string& breakLabel, const std::string& continueLabel);
};

// Searched from the top, and the first row with the token wins, so a second row for the same token
// would never run. Variants of one command differ in the constants their rows pass: HRSOUT3LN
// calls Compile_HRSOut(3, 1), while HRSOUT3 calls it with (3, 0).
const TCommandRow CommandRows[] = {
    // Blocks, jumps and tables
    {tokIF, "IF",
     [](const std::string& breakLabel, const std::string& continueLabel) {
         // IF passes on the labels of the block around it, so a BREAK or CONTINUE in one of its
         // branches can still reach the enclosing loop. The rows for WHILE, REPEAT, DO and FOR do
         // not hand these labels down.
         Compile_If(static_cast<int>(SourceLineNumber + 1), FileName, breakLabel, continueLabel);
     }},
    {tokSELECT, "SELECT",
     [](const std::string& breakLabel, const std::string& continueLabel) {
         // SELECT receives both labels as IF does, so a CONTINUE inside a case can still aim at
         // the loop around the SELECT.
         Compile_Select_Case(static_cast<int>(SourceLineNumber + 1), FileName, breakLabel, continueLabel);
     }},
    {tokWHILE, "WHILE",
     [](const std::string&, const std::string&) { Compile_While(static_cast<int>(SourceLineNumber + 1), FileName); }},
    {tokREPEAT, "REPEAT",
     [](const std::string&, const std::string&) { Compile_Repeat(static_cast<int>(SourceLineNumber + 1), FileName); }},
    {tokDO, "DO",
     [](const std::string&, const std::string&) { Compile_Do(static_cast<int>(SourceLineNumber + 1), FileName); }},
    {tokFOR, "FOR", [](const std::string&, const std::string&) { Compile_For(); }},
    {tokBRANCH, "BRANCH", [](const std::string&, const std::string&) { Compile_Branch(); }},
    {tokBRANCHL, "BRANCHL", [](const std::string&, const std::string&) { Compile_BranchL(); }},
    {tokLOOKUP, "LOOKUP", [](const std::string&, const std::string&) { Compile_LookUp(0, 0, "", 0); }},
    {tokLOOKUPL, "LOOKUPL", [](const std::string&, const std::string&) { Compile_LookUpL(0, 0, "", 0); }},
    {tokLOOKDOWN, "LOOKDOWN", [](const std::string&, const std::string&) { Compile_LookDown(0, 0, "", 0); }},
    {tokLOOKDOWNL, "LOOKDOWNL", [](const std::string&, const std::string&) { Compile_LookDownL(0, 0, "", 0); }},
    // Procedures and subroutines
    {tokCALL, "CALL", [](const std::string&, const std::string&) { Compile_Call(); }},
    {tokRETURN, "RETURN", [](const std::string&, const std::string&) { Compile_Return(); }},
    // Strings
    {tokSTR, "STR", [](const std::string&, const std::string&) { Compile_Str(); }},
    {tokSTRN, "STRN", [](const std::string&, const std::string&) { Compile_StrN(); }},
    // Directives and data
    {tokCDATA, "CDATA", [](const std::string&, const std::string&) { Compile_CData(); }},
    {tokLDATA, "CDATA", [](const std::string&, const std::string&) { Compile_CData(); }},
    {tokEDATA, "EDATA", [](const std::string&, const std::string&) { Compile_EData(); }},
    {tokMACRO_PARAMS, "MACRO_PARAMS", [](const std::string&, const std::string&) { Compile_Macro_Params(); }},
    {tokGOTO, "GOTO", [](const std::string&, const std::string&) { Compile_Goto(); }},
    {tokCONFIG, "CONFIG", [](const std::string&, const std::string&) { Compile_Config(); }},
    {tokDEFINE, "DEFINE", [](const std::string&, const std::string&) { Compile_Define(); }},
    {tokINCLUDE, "INCLUDE", [](const std::string&, const std::string&) { Check_Include(); }},
    {tokORG, "ORG", [](const std::string&, const std::string&) { Compile_Org(); }},
    {tokS_ASM, "@", [](const std::string&, const std::string&) { Compile_Asm_Line(); }},
    // Numeric and bit commands
    {tokINC, "INC", [](const std::string&, const std::string&) { Compile_Inc(); }},
    {tokLOADBIT, "LOADBIT", [](const std::string&, const std::string&) { Compile_LoadBit(); }},
    {tokSETBIT, "SETBIT", [](const std::string&, const std::string&) { Compile_SetBit(); }},
    {tokCLEARBIT, "CLEARBIT", [](const std::string&, const std::string&) { Compile_ClearBit(); }},
    {tokSET, "SET", [](const std::string&, const std::string&) { Compile_Set(); }},
    {tokCLEAR, "CLEAR", [](const std::string&, const std::string&) { Compile_Clear(); }},
    {tokSWAP, "SWAP", [](const std::string&, const std::string&) { Compile_Swap(); }},
    {tokSEED, "SEED", [](const std::string&, const std::string&) { Compile_Seed(); }},
    {tokRANDOM, "RANDOM", [](const std::string&, const std::string&) { Compile_Random(0, 0, "", 0); }},
    {tokROL, "ROL", [](const std::string&, const std::string&) { Compile_Rol_Ror(0); }},
    {tokROR, "ROR", [](const std::string&, const std::string&) { Compile_Rol_Ror(1); }},
    // Pin, timing and peripheral commands
    {tokHIGH, "HIGH", [](const std::string&, const std::string&) { Compile_High(); }},
    {tokLOW, "LOW", [](const std::string&, const std::string&) { Compile_Low(); }},
    {tokTOGGLE, "TOGGLE", [](const std::string&, const std::string&) { Compile_Toggle(); }},
    {tokINPUT, "INPUT", [](const std::string&, const std::string&) { Compile_Input(); }},
    {tokOUTPUT, "OUTPUT", [](const std::string&, const std::string&) { Compile_Output(); }},
    {tokSETPIN, "SETPIN", [](const std::string&, const std::string&) { Compile_SetPin(); }},
    {tokCLEARPIN, "CLEARPIN", [](const std::string&, const std::string&) { Compile_ClearPin(); }},
    {tokDELAYMS, "DELAYMS", [](const std::string&, const std::string&) { Compile_DelayMs(); }},
    {tokDELAYUS, "DELAYUS", [](const std::string&, const std::string&) { Compile_DelayUs(); }},
    {tokDELAYCS, "DELAYCS", [](const std::string&, const std::string&) { Compile_DelayCs(); }},
    {tokSLEEP, "SLEEP", [](const std::string&, const std::string&) { Compile_Sleep(); }},
    {tokSNOOZE, "SNOOZE", [](const std::string&, const std::string&) { Compile_Snooze(); }},
    {tokBUTTON, "BUTTON", [](const std::string&, const std::string&) { Compile_Button(); }},
    {tokCWRITE, "CWRITE", [](const std::string&, const std::string&) { Compile_CWrite(); }},
    {tokCERASE, "CERASE", [](const std::string&, const std::string&) { Compile_CErase(); }},
    {tokEWRITE, "EWRITE", [](const std::string&, const std::string&) { Compile_Ewrite(); }},
    {tokFREQOUT, "FREQOUT", [](const std::string&, const std::string&) { Compile_FreqOut(); }},
    {tokDTMFOUT, "DTMFOUT", [](const std::string&, const std::string&) { Compile_DtmfOut(); }},
    {tokSOUND, "SOUND", [](const std::string&, const std::string&) { Compile_Sound(); }},
    {tokSOUND2, "SOUND2", [](const std::string&, const std::string&) { Compile_Sound2(); }},
    {tokPULSOUT, "PULSOUT", [](const std::string&, const std::string&) { Compile_PulsOut(); }},
    {tokPWM, "PWM", [](const std::string&, const std::string&) { Compile_PWM(); }},
    {tokHPWM, "HPWM", [](const std::string&, const std::string&) { Compile_HPWM(); }},
    {tokSERVO, "SERVO", [](const std::string&, const std::string&) { Compile_Servo(); }},
    {tokOREAD, "OREAD", [](const std::string&, const std::string&) { Compile_Oread(); }},
    {tokOWRITE, "OWRITE", [](const std::string&, const std::string&) { Compile_Owrite(); }},
    {tokSHIN, "SHIN", [](const std::string&, const std::string&) { Compile_Shin(); }},
    {tokSHOUT, "SHOUT", [](const std::string&, const std::string&) { Compile_Shout(); }},
    {tokADIN, "ADIN", [](const std::string&, const std::string&) { Compile_Adin(0, tcByte, "", 0); }},
    {tokPULSIN, "PULSIN", [](const std::string&, const std::string&) { Compile_PulsIn(0, tcByte, "", 0); }},
    {tokPOT, "POT", [](const std::string&, const std::string&) { Compile_Pot(0, tcByte, "", 0); }},
    {tokRCIN, "RCIN", [](const std::string&, const std::string&) { Compile_RCIn(0, tcByte, "", 0); }},
    {tokCOUNTER, "COUNTER", [](const std::string&, const std::string&) { Compile_Counter(0, tcByte, "", 0); }},
    {tokTOUCH_READ, "TOUCH_READ",
     [](const std::string&, const std::string&) { Compile_Touch_Read(tcWord, 0, "WREG0", 0); }},
    {tokTOUCH_ACTIVE, "TOUCH_ACTIVE",
     [](const std::string&, const std::string&) { Compile_Touch_Active(tcWord, 0, "WREG0", 0); }},
    {tokUSBSERVICE, "USBSERVICE", [](const std::string&, const std::string&) { Compile_USBService_Refused(); }},
    {tokXIN, "XIN", [](const std::string&, const std::string&) { Compile_Xin_Refused(); }},
    {tokXOUT, "XOUT", [](const std::string&, const std::string&) { Compile_Xout_Refused(); }},
    // Serial communication commands
    {tokSEROUT, "SEROUT", [](const std::string&, const std::string&) { Compile_Serout(); }},
    // Serial input commands
    {tokSERIN, "SERIN", [](const std::string&, const std::string&) { Compile_Serin(); }},
    {tokRSIN, "RSIN", [](const std::string&, const std::string&) { Compile_Rsin(); }},
    {tokHRSIN, "HRSIN", [](const std::string&, const std::string&) { Compile_Hrsin(1); }},
    {tokHRSIN2, "HRSIN2", [](const std::string&, const std::string&) { Compile_Hrsin(2); }},
    {tokHRSIN3, "HRSIN3", [](const std::string&, const std::string&) { Compile_Hrsin(3); }},
    {tokHRSIN4, "HRSIN4", [](const std::string&, const std::string&) { Compile_Hrsin(4); }},
    {tokHSERIN, "HSERIN", [](const std::string&, const std::string&) { Compile_Hserin(1); }},
    {tokHSERIN2, "HSERIN2", [](const std::string&, const std::string&) { Compile_Hserin(2); }},
    {tokHSERIN3, "HSERIN3", [](const std::string&, const std::string&) { Compile_Hserin(3); }},
    {tokHSERIN4, "HSERIN4", [](const std::string&, const std::string&) { Compile_Hserin(4); }},
    {tokINRESERVE1, "INRESERVE1", [](const std::string&, const std::string&) { Compile_InReserve(1); }},
    {tokINRESERVE2, "INRESERVE2", [](const std::string&, const std::string&) { Compile_InReserve(2); }},
    {tokINRESERVE3, "INRESERVE3", [](const std::string&, const std::string&) { Compile_InReserve(3); }},
    {tokINRESERVE4, "INRESERVE4", [](const std::string&, const std::string&) { Compile_InReserve(4); }},
    // Serial output commands
    {tokRSOUT, "RSOUT", [](const std::string&, const std::string&) { Compile_RSOut(0); }},
    {tokRSOUTLN, "RSOUT", [](const std::string&, const std::string&) { Compile_RSOut(1); }},
    {tokHRSOUT, "HRSOUT", [](const std::string&, const std::string&) { Compile_HRSOut(1, 0); }},
    {tokHRSOUTLN, "HRSOUT", [](const std::string&, const std::string&) { Compile_HRSOut(1, 1); }},
    {tokHRSOUT2, "HRSOUT2", [](const std::string&, const std::string&) { Compile_HRSOut(2, 0); }},
    {tokHRSOUT2LN, "HRSOUT2", [](const std::string&, const std::string&) { Compile_HRSOut(2, 1); }},
    {tokHRSOUT3, "HRSOUT3", [](const std::string&, const std::string&) { Compile_HRSOut(3, 0); }},
    {tokHRSOUT3LN, "HRSOUT3", [](const std::string&, const std::string&) { Compile_HRSOut(3, 1); }},
    {tokHRSOUT4, "HRSOUT4", [](const std::string&, const std::string&) { Compile_HRSOut(4, 0); }},
    {tokHRSOUT4LN, "HRSOUT4", [](const std::string&, const std::string&) { Compile_HRSOut(4, 1); }},
    {tokHSEROUT, "HSEROUT", [](const std::string&, const std::string&) { Compile_HSerOut(1, 0); }},
    {tokHSEROUTLN, "HSEROUT", [](const std::string&, const std::string&) { Compile_HSerOut(1, 1); }},
    {tokHSEROUT2, "HSEROUT2", [](const std::string&, const std::string&) { Compile_HSerOut(2, 0); }},
    {tokHSEROUT2LN, "HSEROUT2", [](const std::string&, const std::string&) { Compile_HSerOut(2, 1); }},
    {tokHSEROUT3, "HSEROUT3", [](const std::string&, const std::string&) { Compile_HSerOut(3, 0); }},
    {tokHSEROUT3LN, "HSEROUT3", [](const std::string&, const std::string&) { Compile_HSerOut(3, 1); }},
    {tokHSEROUT4, "HSEROUT4", [](const std::string&, const std::string&) { Compile_HSerOut(4, 0); }},
    {tokHSEROUT4LN, "HSEROUT4", [](const std::string&, const std::string&) { Compile_HSerOut(4, 1); }},
    {tokOUTRESERVE1, "OUTRESERVE1", [](const std::string&, const std::string&) { Compile_OutReserve(1); }},
    {tokOUTRESERVE2, "OUTRESERVE2", [](const std::string&, const std::string&) { Compile_OutReserve(2); }},
    {tokOUTRESERVE3, "OUTRESERVE3", [](const std::string&, const std::string&) { Compile_OutReserve(3); }},
    {tokOUTRESERVE4, "OUTRESERVE4", [](const std::string&, const std::string&) { Compile_OutReserve(4); }},
    {tokHSERIAL_CHANGEBAUD, "HSERIAL_CHANGEBAUD", [](const std::string&, const std::string&) { Compile_ChangeBaud(1); }},
    {tokHSERIAL2_CHANGEBAUD, "HSERIAL2_CHANGEBAUD",
     [](const std::string&, const std::string&) { Compile_ChangeBaud(2); }},
    {tokHSERIAL3_CHANGEBAUD, "HSERIAL3_CHANGEBAUD",
     [](const std::string&, const std::string&) { Compile_ChangeBaud(3); }},
    {tokHSERIAL4_CHANGEBAUD, "HSERIAL4_CHANGEBAUD",
     [](const std::string&, const std::string&) { Compile_ChangeBaud(4); }},
    // Bus and display commands
    {tokPRINT, "PRINT", [](const std::string&, const std::string&) { Compile_Print(); }},
    {tokCLS, "CLS", [](const std::string&, const std::string&) { Compile_Cls(); }},
    {tokCURSOR, "CURSOR", [](const std::string&, const std::string&) { Compile_Cursor(); }},
    {tokLCDWRITE, "LCDWRITE", [](const std::string&, const std::string&) { Compile_LcdWrite(); }},
    {tokPLOT, "PLOT", [](const std::string&, const std::string&) { Compile_Plot(1); }},
    {tokUNPLOT, "UNPLOT", [](const std::string&, const std::string&) { Compile_Plot(0); }},
    {tokCIRCLE, "CIRCLE", [](const std::string&, const std::string&) { Compile_Circle(); }},
    {tokBOX, "BOX", [](const std::string&, const std::string&) { Compile_Box(); }},
    {tokLINE, "LINE", [](const std::string&, const std::string&) { Compile_Line(); }},
    {tokLINETO, "LINETO", [](const std::string&, const std::string&) { Compile_LineTo(); }},
    {tokTOSHIBA_COMMAND, "TOSHIBA_COMMAND", [](const std::string&, const std::string&) { Compile_Toshiba_Command(); }},
    {tokTOSHIBA_UDG, "TOSHIBA_UDG", [](const std::string&, const std::string&) { Compile_Toshiba_UDG(); }},
    {tokI2CIN, "I2CIN", [](const std::string&, const std::string&) { Compile_I2Cin(); }},
    {tokI2COUT, "I2COUT", [](const std::string&, const std::string&) { Compile_I2Cout(); }},
    {tokBUSIN, "BUSIN", [](const std::string&, const std::string&) { Compile_Busin(); }},
    {tokBUSOUT, "BUSOUT", [](const std::string&, const std::string&) { Compile_Busout(); }},
    {tokHBUSIN, "HBUSIN", [](const std::string&, const std::string&) { Compile_Hbusin(); }},
    {tokHBUSOUT, "HBUSOUT", [](const std::string&, const std::string&) { Compile_Hbusout(); }},
};

// The directives of conditional compilation and the library switches, by
// word; the directives passed on to the assembler are Compile_Passed_Directive's.
struct TDirectiveRow {
    // Includes the leading "#" and is matched whole: "#ENABLE" does not match "#ENABLEX", which
    // goes on to the error for unknown directives.
    std::string_view Word;
    void (*Compile)();
};

// Tried by Compile_By_Token after the command rows and the refusals, so these directives run from
// pass 2 on.
constexpr TDirectiveRow DirectiveRows[] = {
    {"#ENABLE", Compile_Enable}, {"#DISABLE", Compile_Disable}, {"#LOCAL", Compile_Local},
    {"#ERROR", Compile_Error_Directive},
};

// The conditional macro and symbol blocks, compiled from pass 2 on.
constexpr TDirectiveRow ConditionalBlockRows[] = {
    {"#IFMACRO", Compile_IfMacro}, {"#ENDIFMACRO", Compile_EndIfMacro}, {"#IFSYM", Compile_IfSym},
    {"#IFNSYM", Compile_IfNSym},   {"#ENDIFSYM", Compile_EndIfSym},
};

// Takes the array by reference so that its length N is deduced and both directive tables can share
// one search. The pointer returned leads into a table that lives as long as the program, so the
// caller has nothing to free.
template <size_t N>
const TDirectiveRow* Find_Directive(const TDirectiveRow (&rows)[N], const std::string& word)
{
    for (const TDirectiveRow& row : rows)
        if (row.Word == word)
            return &row;
    // Null is the ordinary answer for a word that is not in this table; the callers test for it
    // and go on to their next choice.
    return nullptr;
}

// Statements refused with an error, by word, and their texts.
struct TRefusal {
    // Compared with CommandWord, so upper case here too; the spelling meant for the user belongs
    // in Before.
    std::string_view Word;
    std::string_view Before;
    // When true, ProductName is put between Before and After. For EXIT_DEBUG the text ends in "not
    // available in " and the product name, as After is empty; for WRITE the whole message is in
    // Before.
    bool NamesProduct;
    std::string_view After;
};

// These words are looked up only after the tests for variables, procedures and macros. A declared
// variable named Write is therefore still assigned by "Write = 1", and a macro of that name is
// still called.
constexpr TRefusal Refusals[] = {
    {"PORTB_PULLUPS", "PORTB_Pullups is not supported in ", true,
     " because of the complex nature of pin setup with 24-bit core devices"},
    {"EXIT_DEBUG", "Software based debug or interrupts are not available in ", true, ""},
    {"POKECODE", "PokeCode command not supported, use Cwrite instead", false, ""},
    {"PEEKCODE", "PeekCode command not supported, use Cread instead", false, ""},
    {"WRITE", "Write command not supported. Use Ewrite instead", false, ""},
    {"EEPROM", "Eeprom command not supported. Use Edata instead", false, ""},
    {"WRITECODE", "WriteCode not supported. Use Cwrite instead", false, ""},
    {"READCODE", "ReadCode not supported. Use Cread instead", false, ""},
    {"ERASECODE", "EraseCode not supported. Use Cerase instead", false, ""},
};

// One text for two spellings: ON INTERRUPT, found in Compile_On_Statement, and the single words
// ON_SOFTWARE_INTERRUPT and ON_SOFT_INTERRUPT in Dispatch_Statement.
const std::string SoftwareInterruptText =
    "Software Interrupts are not supported with " + ProductName + ". Use the standard interrupt machanism";

// ---- Rows compiled here ------------------------------------------------------

// The next item, upper case, without moving the scan.
std::string Next_Item()
{
    // Peeking still overwrites ItemText. The result is returned as a copy, so the caller's item
    // survives later reads, but an earlier value of ItemText that is still needed must be saved
    // before this call.
    Peek_Item();
    return ItemText;
}

// An assignment whose target is CommandWord; whatever the assignment leaves
// unread before the end of the statement is reported.
void Compile_Assignment_Statement()
{
    // The target has to be in CommandWord before this is called. For a plain assignment it is
    // there already, as the statement's first word; LET has to store it first.
    Compile_Assignment();
    Check_Statement_Rest();
}

// GLOBAL: Dim or Symbol must follow; the error text and pass differ between
// pass 1 and the later passes.
void Compile_Global(int32_t errorPass, const char* errorText)
{
    // This read moves the scan, unlike Next_Item, so that Compile_Dim or Compile_Symbol starts
    // behind its own keyword.
    Read_Word();
    // The argument is a fixed 0, where a plain DIM or SYMBOL passes the state of InProcedure. That
    // is how GLOBAL inside a procedure declares a name as if it stood outside.
    if (ItemText == "DIM")
        Compile_Dim(0);
    else if (ItemText == "SYMBOL")
        Compile_Symbol(0);
    else
        Report_Error(errorPass, msgOwnText, errorText);
}

void Compile_Asm_Statement()
{
    ++Column;
    // Pass 1 goes straight to the block, so text left over behind ASM on the same line is looked
    // at from pass 2 on.
    if (PassNumber != 1)
        Check_Statement_Rest();
    Compile_Asm_Block(SourceLineNumber);
    // The block has been compiled, so CommandWord must not go on saying ASM to code that looks at
    // it after the return.
    CommandWord = "null";
}

// END in pass 1: the spellings of the block ends that END followed by a word
// does not take.
void Check_End_Syntax()
{
    // The table covers block ends written as two words. Nothing but pass 1 looks at the word
    // behind END: in later passes the token alone leads to Compile_End_Loop, so without this check
    // "End If" would be compiled as the end of the program.
    static constexpr struct {
        std::string_view Item;
        std::string_view Text;
    } Endings[] = {
        {"IF", "Incorrect syntax. Use EndIf instead"},
        {"SELECT", "Incorrect syntax. Use EndSelect instead"},
        {"ISR", "Incorrect syntax. Use EndISR instead"},
        {"ISR-", "Incorrect syntax. Use EndISR- instead"},
        {"PROC", "Incorrect syntax. Use EndProc instead"},
    };
    const std::string item = Next_Item();
    for (const auto& ending : Endings)
        if (ending.Item == item)
            Report_Error_Pass1_Text(msgOwnText, std::string(ending.Text));
}

// ON followed by INTERRUPT or DEBUG is refused; any other ON is a jump table
// on a variable.
void Compile_On_Statement()
{
    // The item is only peeked, so Compile_On_Goto still finds the variable in front of the scan
    // and reads it itself. INTERRUPT and DEBUG are tested first because a word that has a keyword
    // number would pass the test further down and be taken for a jump table.
    const std::string item = Next_Item();
    if (item == "INTERRUPT"sv) {
        Report_Error_Pass3_Text(msgOwnText, SoftwareInterruptText);
        return;
    }
    if (item == "DEBUG"sv) {
        Report_Error_Pass3_Text(msgOwnText, "Software Debug is not supported with " + ProductName + ".");
        return;
    }
    // A keyword is let through as well as a declared variable, since a variable may bear a name
    // that is also a keyword. Compile_On_Goto therefore cannot take it for granted that the item
    // is a variable.
    if (Lookup_Named_Var(0, item) || Lookup_Keyword(item) >= 0) {
        Compile_On_Goto();
        return;
    }
    Report_Error_Pass3_Text(msgMissing, "Valid Variable");
}

void Compile_Enable_Disable()
{
    Emit_Statement_Marker();
    const std::string item = Next_Item();
    if (item == "INTERRUPT"sv || item == "INTERRUPTS"sv) {
        // Both words share this routine, and CommandWord decides between them; the peeked item
        // only says what is to be switched.
        if (CommandWord == "ENABLE"sv) Emit_Interrupts_On();
        else Emit_Interrupts_Off();
        return;
    }
    // ENABLE or DISABLE alone, or followed by DEBUG, is accepted and adds no code beyond the
    // statement marker.
    if (item.empty() || item == "DEBUG"sv)
        return;
    Report_Error_Pass4_Text(msgOwnText, CommandWord == "ENABLE"sv ? "Unknown Enable request" : "Unknown Disable request");
}

// BREAK, CONTINUE and CASE need an enclosing block's label.
void Compile_Block_Jump(const std::string& label)
{
    // An empty label is the sign that no enclosing block offers this jump, so BREAK or CONTINUE
    // outside a loop ends in the error. Callers must pass an empty string, not a made-up label,
    // when there is no block.
    if (label.empty()) {
        Report_Error_Pass3_Text(msgMisplacedCommand, CommandWord);
        return;
    }
    // CASE comes here for the misplacement check alone. With a label present it emits neither a
    // marker nor a jump.
    if (CommandWord == "CASE"sv)
        return;
    Emit_Statement_Marker();
    Emit_Goto(label);
}

// True means that the word was found and reported, which stops the caller from trying further
// meanings. False leaves the word free for the directives and mnemonics.
bool Compile_Refusal()
{
    for (const TRefusal& refusal : Refusals) {
        if (refusal.Word != CommandWord)
            continue;
        Report_Error_Pass3_Text(msgOwnText, std::string(refusal.Before) + (refusal.NamesProduct ? ProductName : "") +
                                       std::string(refusal.After));
        return true;
    }
    return false;
}

// The command table, the refusals, the directives and the statements of
// their own that are chosen by token.
bool Compile_By_Token(int token, const std::string& breakLabel, const std::string& continueLabel)
{
    // The result tells Dispatch_Statement whether the statement has been dealt with, errors
    // included. A branch that reports an error must also return true, or the statement would run
    // on through the chain and be compiled a second way.
    for (const TCommandRow& row : CommandRows) {
        if (row.Token != token)
            continue;
        // The reminder reads CommandWord, so it has to come before the generator, which is free to
        // change that global, as Compile_Asm_Statement does.
        Remind_Older_Spelling();
        row.Compile(breakLabel, continueLabel);
        return true;
    }
    switch (token) {
    // Both words are accepted and compile to nothing. Without this case they would fall to the end
    // of the chain and be read as assignment targets.
    case tokNEXT:
    case tokREM:
        return true;
    case tokUSBIN:
    case tokUSBOUT:
    case tokUSBINIT:
        // The device is asked first, so a part without USB gets the one general error whichever
        // USB word was used. The three separate refusals apply to devices that have it.
        if (DeviceInfo.USB != 1)
            Report_Error_Pass3(msgNoUsb);
        else if (token == tokUSBIN)
            Compile_USBIn_Refused();
        else if (token == tokUSBOUT)
            Compile_USBOut_Refused();
        else
            Compile_USB_Refused();
        return true;
    case tokCONTEXT:
        // A reminder and not an error: the statement is dropped and the compile goes on.
        Report_Reminder(rmdOwnText, "Context Save or Restore are not required by " + ProductName +
                               ", so they will be ignored");
        return true;
    // STOP gets the same closing loop as END, which Dispatch_Statement handles before it comes to
    // this routine.
    case tokSTOP:
        Compile_End_Loop();
        return true;
    case tokCLRWDT:
        Compile_Clrwdt_Statement();
        return true;
    default:
        break;
    }
    // The order matters because "||" stops at the first success: a bus condition that has been
    // compiled is not compared with the refusals any more.
    if (Compile_Bus_Condition(token) || Compile_Refusal())
        return true;
    if (const TDirectiveRow* row = Find_Directive(DirectiveRows, CommandWord)) {
        row->Compile();
        return true;
    }
    // The last attempt, whose answer becomes the result. False sends the word on to the mnemonics,
    // the decrement jumps and finally the assignment.
    return Compile_Passed_Directive(CommandWord);
}

// Pass 1 compiles the declarations only.
void Dispatch_Declaration(int token)
{
    // Tokens without a case, and words not tested below, are passed over silently in pass 1; their
    // errors have to wait for the later passes.
    switch (token) {
    case tokGLOBAL:
        Compile_Global(1, "Dim or Symbol must follow the Global directive");
        return;
    // Handed a different text and pass number from the later call, which reports in pass 3.
    case tokDIM:
        Compile_Dim(InProcedure ? 1 : 0);
        return;
    case tokSYMBOL:
        Compile_Symbol(InProcedure);
        return;
    case tokDECLARE:
        Compile_Declare(true);
        return;
    case tokEND:
        Check_End_Syntax();
        return;
    case tokCDATA:
    case tokLDATA:
        // The type of the table's items, for the reads of its label.
        Compile_CData();
        return;
    default:
        break;
    }
    if (CommandWord == "ASM"sv) {
        Compile_Asm_Statement();
    } else if (CommandWord == "PROC"sv) {
        // Set before the header is compiled and cleared at ENDPROC, so each DIM and SYMBOL in
        // between is declared as belonging to the procedure, and those after ENDPROC are not.
        InProcedure = 1;
        Compile_Proc_Header();
    } else if (CommandWord == "ENDPROC"sv) {
        InProcedure = 0;
    }
}

// A declared variable whose name spells a statement word that is no
// protected keyword (a mnemonic of the target, "Dec", "On", "Isr" ...) is
// assigned, not compiled as that statement, when "=" or an index follows
// the name: "Dim Ed As Word" then "Ed = 5".
bool Assigns_Declared_Variable(const std::string& word)
{
    // Only "=" and "[" count. The name followed by anything else keeps its meaning as a statement
    // word, so with a variable named Dec, "Dec = 5" assigns to it while "Dec X" still compiles the
    // decrement.
    const char next = Peek_Char();
    return (next == '=' || next == '[') && Lookup_Named_Var(0, word);
}

} // namespace

// The labels are those of the innermost block that offers BREAK or CONTINUE, and empty strings
// where there is none. CommandWord must already hold the statement's first word in upper case,
// with the scan standing behind it.
void Dispatch_Statement(const std::string& breakLabel, const std::string& continueLabel)
{
    // An empty word with nothing behind it is an empty statement and is accepted; anything else
    // left in the statement is a syntax error. This return comes before the resets below, so an
    // empty statement leaves that state alone.
    if (CommandWord.empty()) {
        Read_Rest_Of_Statement();
        if (!ItemText.empty())
            Report_Error_Pass3_Text(msgOwnText, "General Syntax Error");
        return;
    }
    // From here to StatementFirstLine the state of the statement before is discarded. This has to
    // be done ahead of all the branches, since any generator may use temporaries or look at
    // operand signs.
    TemporaryDepth = 7;
    Forget_Operand_Signs();
    // The size of the list is the index of the next line to be added. With 120 lines already
    // written, the first line of this statement gets index 120.
    StatementFirstLine = AsmLines.size();
    // Negative for a word that is no keyword, which then matches none of the token tests. The
    // token is looked up once and does not follow when a branch below changes CommandWord.
    const int token = Lookup_Keyword(CommandWord);
    // A reference and not a copy: when a branch or a called routine assigns CommandWord, word
    // changes with it. Code that still needs the original word after such a call must copy it
    // first.
    const std::string& word = CommandWord;

    // The return is taken in pass 1 too, where the directive does nothing. In no pass can one of
    // these words reach the "#" error at the end of the chain.
    if (const TDirectiveRow* row = Find_Directive(ConditionalBlockRows, word)) {
        if (PassNumber >= 2)
            row->Compile();
        return;
    }
    // These refusals stand before the branch for pass 1, so the routines are called in each pass
    // and must decide for themselves when to report.
    if (word == "ON_INTERRUPT"sv || word == "ON_HARDWARE_INTERRUPT"sv || word == "ON_HARD_INTERRUPT"sv) {
        Refuse_On_Interrupt();
        return;
    }
    if (word == "ON_LOW_INTERRUPT"sv) {
        Refuse_On_Low_Interrupt();
        return;
    }
    if (token == tokDEVICE)
        return;
    // File markers also come before the branch for pass 1, so that they are handled in all passes
    // and not just in those that emit code.
    if (word == FileMarkerWord) {
        Handle_File_Marker();
        return;
    }
    // Pass 1 ends here; everything below runs from pass 2 on.
    if (PassNumber == 1) {
        Dispatch_Declaration(token);
        return;
    }

    // First in the chain, so that a declared variable wins over the statement words, procedures
    // and macros tested below.
    if (Assigns_Declared_Variable(word)) {
        Compile_Assignment_Statement();
    } else if (token == tokEND) {
        Compile_End_Loop();
    } else if (word == "PROC"sv) {
        // The context is opened after the header, with the key that CurrentProcKey holds by then,
        // and ENDPROC closes it again.
        Compile_Proc_Header();
        Begin_Routine_Context(CurrentProcKey, false);
    } else if (word == "ENDPROC"sv) {
        if (!InProcedure)
            Report_Error_Pass3_Text(msgOwnText, "Misplaced EndProc");
        else
            End_Routine_Context();
        // Cleared even when ENDPROC was misplaced, so that following declarations count as outside
        // a procedure. Compile_Return therefore runs here with InProcedure at 0, while a RETURN
        // written inside the body runs with it still set.
        InProcedure = 0;
        Compile_Return();
    } else if (word == "ISR"sv || word == "ISR_START"sv) {
        Begin_Interrupt_Handler();
    } else if (word == "ENDISR"sv || word == "ISR_END"sv) {
        End_Interrupt_Handler();
    } else if (word == "_CPROC_"sv) {
        // The procedure's name is the word behind _CPROC_, so it has to be read into ItemText
        // before the call; in the branch below the name is the statement word itself.
        Read_Word();
        Compile_Procedure_Call(0, 0, ItemText);
    } else if (Find_Procedure_Index(word) >= 0) {
        // Ahead of the macros and the command table, so a procedure that bears the name of a
        // command there is called in its place. The words tested above this, such as ISR or PROC,
        // cannot be taken over in that way.
        Compile_Procedure_Call(0, 0, word);
    } else if (token == tokGOSUB) {
        Compile_Gosub();
    } else if (word == "ON_SOFTWARE_INTERRUPT"sv || word == "ON_SOFT_INTERRUPT"sv) {
        Report_Error_Pass3_Text(msgOwnText, SoftwareInterruptText);
    } else if (word == "ON"sv) {
        Compile_On_Statement();
    } else if (word == "ENABLE"sv || word == "DISABLE"sv) {
        Compile_Enable_Disable();
    } else if (word == "RESUME"sv) {
    } else if (word == "ELSEIF"sv || word == "ENDIF"sv || word == "ENDSELECT"sv || word == "WEND"sv || word == "UNTIL"sv ||
               word == "LOOP"sv) {
    } else if (word == "ELSE"sv) {
        // "Else If" is turned into the single word ELSEIF: the IF is read away and CommandWord is
        // rewritten, so that code looking at it after the return sees the same as for "ElseIf". A
        // plain ELSE is only peeked behind and left as it is.
        if (Next_Item() == "IF") {
            Read_Item();
            CommandWord = "ELSEIF";
        }
    } else if (word == "BREAK"sv || word == "CASE"sv) {
        // Both words use the break label: BREAK jumps to it, while for CASE its presence is
        // enough.
        Compile_Block_Jump(breakLabel);
    } else if (word == "CONTINUE"sv) {
        Compile_Block_Jump(continueLabel);
    } else if (const std::string item = Next_Item(); Is_Macro_Name(0, word)) {
        // A known macro name followed by MACRO opens the definition, anything else is a call. As
        // this comes before Compile_By_Token, a macro named like a command in the table is used in
        // its place. The item peeked in the condition stays in scope for the branches below, which
        // use it to recognise a definition under an unknown name.
        if (item == "MACRO"sv || item == "MACRO-"sv)
            Compile_Macro_Definition(word, SourceLineNumber + 1);
        else
            Compile_Macro_Call(0, word, 0, "X", 0);
    } else if (item == "MACRO"sv || item == "MACRO-"sv) {
        // A definition whose name no pass has entered in the macro table.
        Refuse_Macro_Definition(word);
    } else if (word == "ENDM"sv) {
        MarkersActive = true;   // markers again after a macro body
        Check_Statement_Rest();
    } else if (word == "EXITM"sv) {
        Emit_Raw_Line_Alt(".exitm");
        Check_Statement_Rest();
    } else if (token == tok_REMARK_) {
    } else if (word == "DECLARE"sv) {
        Compile_Declare(true);
    } else if (word == "HIGH_INT_SUB_START"sv || word == "INT_SUB_START"sv || word == "HIGH_INT_SUB_END"sv ||
               word == "INT_SUB_END"sv) {
        // These words are settings written without DECLARE in front; the false tells
        // Compile_Declare so, where the DECLARE branch passes true.
        Compile_Declare(false);
    } else if (word == "PTR8"sv || word == "PTR16"sv || word == "PTR32"sv || word == "PTR64"sv) {
        // The digits behind PTR are the width: "PTR16" leaves "16" and passes 16. The conversion
        // cannot fail, because the condition admits just four spellings.
        Compile_Ptr_Assignment(std::stoi(word.substr(3)));
    } else if (word == "CPTR8"sv || word == "CPTR16"sv || word == "CPTR32"sv || word == "CPTR64"sv) {
        // One letter more to skip than for PTR: "CPTR32" leaves "32", and the error names cPtr32.
        Report_Error_Pass3_Text(msgOwnText, "cPtr" + word.substr(4) + " can not be used as an assignment");
    } else if (token == tokGLOBAL) {
        Compile_Global(3, "Dim must follow the Global directive");
    } else if (token == tokDIM) {
        Compile_Dim(InProcedure ? 1 : 0);
    } else if (token == tokSYMBOL) {
        Compile_Symbol(InProcedure);
    } else if (word == "DEC"sv || word == "DECREMENT"sv) {
        Compile_Dec();
    } else if (word == "ASM"sv) {
        Compile_Asm_Statement();
    } else if (token == tokLET) {
        // The word behind LET becomes CommandWord, where the assignment expects its target. From
        // here on "Let X = 5" and "X = 5" take the same path.
        Read_Dotted_Item();
        CommandWord = ItemText;
        // Without its target the expression's value would go nowhere.
        if (CommandWord.empty())
            Report_Error_Pass3(msgItemMissing);
        else
            Compile_Assignment_Statement();
    } else if (Compile_By_Token(token, breakLabel, continueLabel)) {
    } else if (Compile_Mnemonic_Statement(word)) {
    } else if (Compile_Decrement_Jump(token)) {
    } else if (word == "CONFIG_START"sv) {
        Report_Error_Pass3_Text(msgOwnText, "Config_Start directive only applies to 18F devices");
    } else if (word == "CONFIG_END"sv) {
        Report_Error_Pass3_Text(msgOwnText, "Config_End directive only applies to 18F devices");
    } else if (word[0] == '#') {
        // No variable name begins with "#": a directive that does not exist.
        std::string text = "'" + word + "' is not a directive";
        // Finds a directive run together with its argument. "#ENABLEFOO" begins with "#ENABLE" and
        // is longer, so the text becomes "'#ENABLEFOO' is not a directive: a blank is missing
        // after #ENABLE". Other unknown words keep the first part alone.
        for (const char* known : {"#ENABLE", "#DISABLE"})
            if (word.starts_with(known) && word.size() > std::string(known).size())
                text += std::string(": a blank is missing after ") + known;
        Report_Error_Pass3_Text(msgOwnText, text);
    } else {
        // The ordinary assignment ends up here, but so does a misspelt command, which is then
        // treated as a target. A new statement word therefore needs its branch above this one.
        Compile_Assignment_Statement();
    }
}
