/*
 * Puts the compiler's global state, above all the shared DeclareSettings, at its starting values.
 * Set_Compile_Defaults runs once per compile and Reset_Pass_State then runs before each of the
 * four passes, pass 1 included, so a setting that both write starts the pass at the pass default.
 * A setting written only by the compile defaults carries what one pass left in it into the next.
 * The order matters: the compile defaults come first, and PassNumber must be set before each
 * reset, which branches on it.
 */
#include "compiler/driver/compile_defaults.h"

#include <string_view>

#include "compiler/assign/string_literal_counter.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/config_directive.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/edata_table.h"
#include "compiler/commands/inline_assembler.h"
#include "compiler/commands/macro_names.h"
#include "compiler/commands/user_macros.h"
#include "compiler/commands/macro_table.h"
#include "compiler/commands/symbol_directives.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/control/condition_scanner.h"
#include "compiler/control/jump_tables.h"
#include "compiler/text/globals.h"
#include "compiler/text/nesting.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"
#include "compiler/emit/statement_markers.h"
#include "compiler/expressions/operation_interface.h"
#include "compiler/library/library_requests.h"
#include "compiler/symbols/interrupt_handlers.h"
#include "compiler/symbols/math_error_handler.h"
#include "compiler/symbols/ram_arrangement.h"
#include "compiler/symbols/call_saves.h"
#include "compiler/symbols/routine_stack_room.h"
#include "compiler/symbols/scalar_vars.h"
#include "compiler/symbols/system_vars.h"
#include "compiler/symbols/variables.h"

namespace {

struct TPinDefault {
    // A pointer to member, so one loop can fill fields that have nothing in common but their type.
    TPinSetting TDeclareSettings::*Field;
    // Views a string literal, which lives as long as the program; that lets the table be
    // constexpr, and the loop makes a std::string of it.
    std::string_view Port;
    int32_t Pin;
};

// A pin may stand in several rows: PORTB 0 is the default of SDA_PIN, RSOUT_PIN and LCD_DATA0_PIN
// alike. The loop touches no pin setting without a row, so a new one needs its row here to start
// each compile afresh.
constexpr TPinDefault PinDefaults[] = {
    {&TDeclareSettings::KEYBOARD_DTA_PIN, "PORTA", 0}, {&TDeclareSettings::KEYBOARD_CLK_PIN, "PORTA", 1},
    {&TDeclareSettings::MOUSE_DTA_PIN, "PORTA", 0},    {&TDeclareSettings::MOUSE_CLK_PIN, "PORTA", 1},
    {&TDeclareSettings::IRIN_PIN, "PORTB", 0},         {&TDeclareSettings::RC5IN_PIN, "PORTB", 0},
    {&TDeclareSettings::SONYIN_PIN, "PORTB", 0},       {&TDeclareSettings::SDA_PIN, "PORTB", 0},
    {&TDeclareSettings::SCL_PIN, "PORTB", 1},          {&TDeclareSettings::HSDA_PIN, "PORTB", 0},
    {&TDeclareSettings::HSCL_PIN, "PORTB", 1},         {&TDeclareSettings::RSOUT_PIN, "PORTB", 0},
    {&TDeclareSettings::RSIN_PIN, "PORTB", 1},         {&TDeclareSettings::HRSOUT_PIN, "PORTB", 14},
    {&TDeclareSettings::HRSIN_PIN, "PORTB", 15},       {&TDeclareSettings::HRSOUT2_PIN, "PORTB", 13},
    {&TDeclareSettings::HRSIN2_PIN, "PORTB", 12},      {&TDeclareSettings::HRSOUT3_PIN, "PORTB", 10},
    {&TDeclareSettings::HRSIN3_PIN, "PORTB", 9},       {&TDeclareSettings::HRSOUT4_PIN, "PORTB", 8},
    {&TDeclareSettings::HRSIN4_PIN, "PORTB", 7},       {&TDeclareSettings::CCP1_PIN, "PORTB", 2},
    {&TDeclareSettings::CCP2_PIN, "PORTB", 1},         {&TDeclareSettings::CCP3_PIN, "PORTB", 2},
    {&TDeclareSettings::CCP4_PIN, "PORTB", 3},         {&TDeclareSettings::CCP5_PIN, "PORTB", 4},
    {&TDeclareSettings::LCD_DTPIN, "PORTB", 4},        {&TDeclareSettings::LCD_RSPIN, "PORTB", 3},
    {&TDeclareSettings::LCD_ENPIN, "PORTB", 2},        {&TDeclareSettings::LCD_DATA0_PIN, "PORTB", 0},
    {&TDeclareSettings::LCD_DATA1_PIN, "PORTB", 1},    {&TDeclareSettings::LCD_DATA2_PIN, "PORTB", 2},
    {&TDeclareSettings::LCD_DATA3_PIN, "PORTB", 3},    {&TDeclareSettings::LCD_DATA4_PIN, "PORTB", 4},
    {&TDeclareSettings::LCD_DATA5_PIN, "PORTB", 5},    {&TDeclareSettings::LCD_DATA6_PIN, "PORTB", 6},
    {&TDeclareSettings::LCD_DATA7_PIN, "PORTB", 7},    {&TDeclareSettings::LCD_DATA8_PIN, "PORTB", 8},
    {&TDeclareSettings::LCD_DATA9_PIN, "PORTB", 9},    {&TDeclareSettings::LCD_DATA10_PIN, "PORTB", 10},
    {&TDeclareSettings::LCD_DATA11_PIN, "PORTB", 11},  {&TDeclareSettings::LCD_DATA12_PIN, "PORTB", 12},
    {&TDeclareSettings::LCD_DATA13_PIN, "PORTB", 13},  {&TDeclareSettings::LCD_DATA14_PIN, "PORTB", 14},
    {&TDeclareSettings::LCD_DATA15_PIN, "PORTB", 15},  {&TDeclareSettings::LCD_RWPIN, "PORTA", 0},
    {&TDeclareSettings::LCD_CS1PIN, "PORTA", 1},       {&TDeclareSettings::LCD_CS2PIN, "PORTA", 2},
    {&TDeclareSettings::LCD_CDPIN, "PORTA", 0},        {&TDeclareSettings::LCD_CEPIN, "PORTA", 0},
    {&TDeclareSettings::LCD_RDPIN, "PORTA", 2},        {&TDeclareSettings::LCD_WRPIN, "PORTA", 1},
    {&TDeclareSettings::LCD_RSTPIN, "PORTA", 1},       {&TDeclareSettings::TOUCH_DINPIN, "PORTB", 13},
    {&TDeclareSettings::TOUCH_DOUTPIN, "PORTB", 12},   {&TDeclareSettings::TOUCH_CLKPIN, "PORTB", 11},
    {&TDeclareSettings::TOUCH_CSPIN, "PORTB", 9},
};

// Values set only here outlast a pass: if pass 1 leaves LCD_LINES at 4, pass 2 starts with 4, even
// for the lines above the Declare that set it. A setting that must start anew in each pass belongs
// in Set_Declare_Pass_Defaults.
void Set_Declare_Compile_Defaults()
{
    TDeclareSettings& d = DeclareSettings;
    for (const TPinDefault& pin : PinDefaults) {
        (d.*pin.Field).Port = std::string(pin.Port);
        (d.*pin.Field).Pin = pin.Pin;
    }
    // Has to follow the loop, which fills LCD_DTPIN; the port becomes "PORTB".
    d.LCD_DTPORT = d.LCD_DTPIN.Port;
    d.KEYPAD_PORT = "PORTB";
    d.STACK_SIZE = 120;
    d.StackSizeDeclared = 120;
    d.STACK_EXPAND = 1;
    d.STACK_AT_TOP = 0;
    d.ACCESS_UPPER_64K = 0;
    d.ICD_REQUIRED = 0;
    d.DEBUG_REQUIRED = 0;
    d.LIBRARY_CORE = 1;
    // Write_Assembler_File runs Peephole_Optimise only above level 1, so the default 2 includes
    // it, 1 leaves it out, and 0 skips the optimiser passes except Relax_Branches, which still
    // runs if jump markers are present.
    d.OPTIMISER_LEVEL = 2;
    d.FLOAT_ROUNDING = 1;
    d.DEAD_CODE_REMOVE = 0;
    d.SHOW_EXPRESSION_PARTS = 0;
    d.MAX_MACRO_PARAMS = 10;
    MacroParamsOn = 1;
    d.HIGHLOW_TRIS_REVERSE = 0;
    d.GALVEX_START_ADDRESS = 0;
    d.RC5IN_EXTENDED = 0;
    d.SLOW_BUS = 0;
    d.HBUS_BITRATE = 100;
    d.SHIFT_DELAYUS = 0;
    d.PULSIN_MAXIMUM = 0;
    d.ADIN_TAD = 32768;   // FRC
    d.ADIN_STIME = 10;
    d.ADIN_RES = 10;
    d.SERIAL_BAUD = 9600;
    d.RSOUT_BAUD = 1;
    d.RSOUT_MODE = 1;     // INVERTED
    d.RSIN_MODE = 1;
    d.RSOUT_PACE = 0;
    d.RSIN_TIMEOUT = 10000;
    d.SERIAL_DATA = 0;
    d.SERIAL_PARITY = 0;  // EVEN
    d.HSERIAL_BAUD = d.HSERIAL2_BAUD = d.HSERIAL3_BAUD = d.HSERIAL4_BAUD = 9600;
    // For UARTs 2 to 4 this 0, like that of HSERIAL2_TXSTA below, lasts only until the first
    // Reset_Pass_State, which writes 32.
    d.HSERIAL_SPBRG = d.HSERIAL2_SPBRG = d.HSERIAL3_SPBRG = d.HSERIAL4_SPBRG = 0;
    d.HSERIAL2_TXSTA = 0;
    d.HRSOUT_PACE = d.HRSOUT2_PACE = d.HRSOUT3_PACE = d.HRSOUT4_PACE = 0;
    d.LCD_TYPE = 0;       // ALPHANUMERIC
    d.LCD_INTERFACE = 4;
    d.LCD_LINES = 2;
    d.LcdDataPinsGiven = false;
    d.LCD_COMMANDUS = 2000;
    d.LCD_DATAUS = 50;
    d.LCD_X_RES = 128;
    d.LCD_Y_RES = 64;
    d.LCD_FONT_WIDTH = 6;
    d.LCD_FONT_HEIGHT = 8;
    d.LCD_RAM_SIZE = 8192;
    d.LCD_TEXT_HOME_ADDRESS = 0;
    d.LCD_TEXT_PAGES = 3;
    d.LCD_GRAPHIC_PAGES = 1;
    d.INTERNAL_FONT = 0;
    d.FONT_ADDR = 0;
    d.GLCD_CS_INVERT = 0;
    d.GLCD_STROBE_DELAY = 0;
}

// Settings that go back to their default at the start of every pass. If a Declare halfway through
// the program changes WATCHDOG, the lines above it see 0 again in the next pass.
void Set_Declare_Pass_Defaults()
{
    TDeclareSettings& d = DeclareSettings;
    d.REMARKS = 1;
    d.SHOW_SYSTEM_VARIABLES = 0;
    d.WATCHDOG = 0;
    d.BUTTON_DELAY = 50;
    d.BUS_SCL = d.I2C_SLOW_BUS = d.I2C_BUS_SCL = 0;
    d.HSERIAL_CLEAR = d.HSERIAL2_CLEAR = d.HSERIAL3_CLEAR = d.HSERIAL4_CLEAR = 1;
    // Parity codes belong to their setting: 0 is marked ODD here but EVEN at SERIAL_PARITY, so a
    // value cannot be copied from one to the other.
    d.HSERIAL1_PARITY = d.HSERIAL2_PARITY = d.HSERIAL3_PARITY = d.HSERIAL4_PARITY = 0;   // ODD
    d.HSERIAL2_SPBRG = d.HSERIAL3_SPBRG = d.HSERIAL4_SPBRG = 32;
    d.HSERIAL2_TXSTA = 32;
    d.HSERIAL2_BAUD = d.HSERIAL3_BAUD = d.HSERIAL4_BAUD = 9600;
    d.SERIAL_TERMINATOR = "CR";
    d.HSERIAL_TERMINATOR = d.HSERIAL2_TERMINATOR = d.HSERIAL3_TERMINATOR = d.HSERIAL4_TERMINATOR = "CR";
}

} // namespace

void Set_Compile_Defaults()
{
    Set_Declare_Compile_Defaults();
    // Both records are cleared before pass 1, as its Reset_Pass_State already calls
    // Take_Back_Routine_Stack_Room and Start_Call_Record_Pass.
    Clear_Routine_Stack_Room();
    Clear_Call_Records();
    // The single-precision floating-point core starts unrequested; the double
    // core is unrequested from the start of the program. Neither is cleared by
    // a pass.
    for (const TLibraryRequestByte byte :
         {&TLibraryRequests::fPropagateNaN, &TLibraryRequests::funpack, &TLibraryRequests::funpack2,
          &TLibraryRequests::fpack, &TLibraryRequests::fchop, &TLibraryRequests::ldexpf, &TLibraryRequests::frexpf,
          &TLibraryRequests::fcompare})
        LibraryRequests.*byte = 0;
    LibraryDisables.USB_ALL = 0;
    MathErrorHandlerDefined = false;
    StackExpandBytes = 0;
}

void Reset_Pass_State()
{
    // ArrayDataLines and ConfigLines are not among these, as Run_Sequence empties them once per
    // compile. ProgramLines must stay too, since every pass reads it again.
    for (TLineList* list : {&AsmLines, &CodeDataLines, &StringConstantValues, &StringConstantLabels,
                            &LookupTableLines})
        list->clear();

    LineIndex = 0;
    Column = 0;
    LineHasError = false;
    DroppedContinuationLine = NoDroppedLine;
    FileName = ProgramFileName;
    WarningsEnabled = true;
    RemindersEnabled = true;
    MarkerCounter = 0;
    LastMarkedLine = 0;
    MarkersActive = true;
    QuotedStringLength = 0;
    QuotedStringRead = false;

    // The counters for literals and labels restart at 1, so that the same statements, met in the
    // same order, can get the same numbers in each pass.
    StringLiteralCounter = 1;
    StringLiteralsUsed = false;
    VarStackDepth = 0;
    LabelCounter = 1;
    JumpLabelCounter = 1;
    LoopStackDepth = 0;
    TemporaryDepth = 7;
    Reset_Placeholder_Address();
    // Bit variables are packed afresh into holder bytes in every pass.
    BitVarCounter = 0;
    BitHolderNumber = 1;
    FirstBitPending = 1;
    Take_Back_Routine_Stack_Room();
    Start_Call_Record_Pass();
    Reset_Interrupt_Pass_State();
    // Passes 1 to 3 are followed by Raise_Stack_For_Routines, pass 4 is not, so the room taken
    // back above is restored here before the last pass writes its code.
    if (PassNumber == 4)
        Restore_Routine_Stack_Room();

    // Only the state of a definition in progress is dropped; MacroTable is emptied by
    // Run_Sequence, once per compile.
    MacroDefined = false;
    CurrentMacroName.clear();
    InMacroDefinition = 0;
    MarkersActive = true;
    EDataPresent = false;
    ConfigGiven = false;
    ConfigWordsGiven.clear();
    PsvPageLeftSet = false;
    IfSymDepth = 0;
    AsmIfDepth = 0;
    InAsmBlock = false;
    Clear_Nesting_Stop();
    EDataCount = 0;
    // Empties the text of each row but keeps the number of rows.
    for (std::string& row : EDataLines)
        row.clear();

    Set_Declare_Pass_Defaults();
    // Forgets which Declares were met, though the values of many live on in DeclareSettings; a
    // mark therefore speaks of the current pass only.
    DeclareGiven = TDeclareGiven{};
    // Starts anew in each pass, unlike LcdDataPinsGiven, which the compile defaults set.
    DeclareSettings.LcdLayoutDone = false;

    // The requests of passes 2 and 3 have by now been used by Declare_Requested_Routine_Vars. No
    // reset follows pass 4, so its requests are still there for Write_Runtime_Library.
    Reset_Library_Records_For_Pass();

    // Every UART starts each pass at 9600 baud for the program's clock (the
    // XTAL of the pass before), as a Declare of 9600 sets it, so that one
    // without a baud Declare is switched on by the start-up code at that rate.
    for (int32_t uart = 1; uart <= static_cast<int32_t>(UartBaud.size()); ++uart)
        Calc_UART_Baud(uart, 9600);
}
