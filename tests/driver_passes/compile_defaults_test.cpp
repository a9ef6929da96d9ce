/*
 * Checks the two levels of reset that the compiler's global state goes through.
 * Set_Compile_Defaults prepares a whole compile, while Reset_Pass_State prepares one pass and must
 * leave some settings of the compile alone. The first two tests put values that differ from the
 * expected ones into the globals, call one of the resets and read the globals back. The last test
 * runs a small program through the complete pass sequence and looks at the output that remains.
 */
#include "pass_harness.h"

#include "compiler/assign/string_literal_counter.h"
#include "compiler/assign/string_literals.h"
#include "compiler/commands/edata_table.h"
#include "compiler/commands/macro_table.h"
#include "compiler/commands/uart_baud.h"
#include "compiler/symbols/math_error_handler.h"

namespace {

// GoogleTest builds a new fixture object for each test, but the state under test is global, so a
// new object alone resets none of it.
class CompileDefaultsTest : public PassTest {};

TEST_F(CompileDefaultsTest, CompileDefaultsOfTheDeclareSettings)
{
    // The values set here differ from the defaults expected below, so a field that the call skips
    // fails its check.
    DeclareSettings.STACK_SIZE = 1;
    DeclareSettings.SERIAL_BAUD = 1;
    DeclareSettings.RSOUT_PIN = {"PORTC", 9};
    DeclareSettings.LCD_DATA15_PIN = {"PORTC", 1};
    DeclareSettings.TOUCH_CSPIN = {"PORTC", 1};
    DeclareSettings.LcdDataPinsGiven = true;
    MathErrorHandlerDefined = true;
    LibraryRequests.fchop = 1;
    LibraryRequests.dchop = 1;
    LibraryDisables.USB_ALL = 1;
    Set_Compile_Defaults();
    const TDeclareSettings& d = DeclareSettings;
    EXPECT_EQ(d.STACK_SIZE, 120u);
    // Stack sizes are declared in words and kept in bytes: the default 120 is what a declared 60
    // would give.
    EXPECT_EQ(d.StackSizeDeclared, 120u);
    EXPECT_EQ(d.OPTIMISER_LEVEL, 2u);
    EXPECT_EQ(d.SERIAL_BAUD, 9600u);
    EXPECT_EQ(d.ADIN_TAD, 32768);
    EXPECT_EQ(d.RSOUT_PIN.Port, "PORTB");
    EXPECT_EQ(d.RSOUT_PIN.Pin, 0);
    EXPECT_EQ(d.HRSIN4_PIN.Pin, 7);
    EXPECT_EQ(d.LCD_DATA15_PIN.Port, "PORTB");
    EXPECT_EQ(d.LCD_DATA15_PIN.Pin, 15);
    EXPECT_EQ(d.LCD_DTPORT, "PORTB");
    EXPECT_EQ(d.TOUCH_CSPIN.Pin, 9);
    EXPECT_EQ(d.KEYBOARD_CLK_PIN.Port, "PORTA");
    EXPECT_FALSE(d.LcdDataPinsGiven);
    EXPECT_FALSE(MathErrorHandlerDefined);
    EXPECT_EQ(LibraryRequests.fchop, 0);
    EXPECT_EQ(LibraryRequests.dchop, 1);   // the double core keeps what the program start gave it
    EXPECT_EQ(LibraryDisables.USB_ALL, 0);
}

TEST_F(CompileDefaultsTest, EachPassStartsFromTheSameState)
{
    Set_Compile_Defaults();
    AsmLines = {"x"};
    CodeDataLines = {"x"};
    LookupTableLines = {"x"};
    LineIndex = 9;
    Column = 4;
    LineHasError = true;
    FileName = "/other.inc";
    WarningsEnabled = false;
    RemindersEnabled = false;
    MarkerCounter = 7;
    LastMarkedLine = 7;
    MarkersActive = false;
    QuotedStringRead = true;
    ConfigGiven = true;
    LoopStackDepth = 2;
    VarStackDepth = 3;
    DeclareSettings.WATCHDOG = 1;
    // Both rates get the same 19200 so that the checks can tell them apart: the reset takes this
    // one back to 9600 and keeps SERIAL_BAUD.
    DeclareSettings.HSERIAL2_BAUD = 19200;
    DeclareSettings.SERIAL_BAUD = 19200;
    DeclareSettings.HSERIAL2_TERMINATOR = "CRLF";
    DeclareSettings.HSERIAL3_SPBRG = 0;
    DeclareSettings.LcdLayoutDone = true;
    DeclareGiven.HSERIAL2_PARITY = true;
    LibraryRequests.bstart = 1;
    LibraryRequests.fchop = 1;
    LibraryDisables.USB_ALL = 1;
    StringLiteralsUsed = true;
    StringLiteralCounter = 9;
    MacroDefined = true;
    EDataPresent = true;
    EDataCount = 2;
    EDataLines[1] = "5";
    UartBaud[1] = {1, 2, 3, 4};
    UartBaud[2] = {1, 2, 3, 4};
    DeclareSettings.XTAL = 8;   // the clock of the pass before

    PassNumber = 2;
    // Called directly, with no pass run before it, so what changes between the assignments and the
    // checks is the work of this one call.
    Reset_Pass_State();
    EXPECT_TRUE(AsmLines.empty());
    EXPECT_TRUE(CodeDataLines.empty());
    EXPECT_TRUE(LookupTableLines.empty());
    EXPECT_EQ(LineIndex, 0u);
    EXPECT_EQ(Column, 0u);
    EXPECT_FALSE(LineHasError);
    EXPECT_EQ(FileName, TestProgram);
    EXPECT_TRUE(WarningsEnabled);
    EXPECT_TRUE(RemindersEnabled);
    EXPECT_EQ(MarkerCounter, 0u);
    EXPECT_EQ(LastMarkedLine, 0u);
    EXPECT_TRUE(MarkersActive);
    EXPECT_FALSE(QuotedStringRead);
    EXPECT_FALSE(ConfigGiven);
    EXPECT_EQ(LoopStackDepth, 0);
    EXPECT_EQ(VarStackDepth, 0);
    EXPECT_EQ(DeclareSettings.WATCHDOG, 0);
    EXPECT_EQ(DeclareSettings.HSERIAL2_BAUD, 9600);
    EXPECT_EQ(DeclareSettings.SERIAL_BAUD, 19200u);   // a compile default keeps the declared value
    EXPECT_EQ(DeclareSettings.HSERIAL2_TERMINATOR, "CR");
    EXPECT_EQ(DeclareSettings.HSERIAL3_SPBRG, 32);
    EXPECT_FALSE(DeclareSettings.LcdLayoutDone);
    EXPECT_FALSE(DeclareGiven.HSERIAL2_PARITY);
    EXPECT_EQ(LibraryRequests.bstart, 0);
    EXPECT_EQ(LibraryRequests.fchop, 1);
    EXPECT_EQ(LibraryDisables.USB_ALL, 1);
    EXPECT_FALSE(StringLiteralsUsed);
    // Counting restarts at 1, unlike the marker counter, which restarts at 0.
    EXPECT_EQ(StringLiteralCounter, 1);
    EXPECT_FALSE(MacroDefined);
    EXPECT_FALSE(EDataPresent);
    EXPECT_EQ(EDataCount, 0u);
    EXPECT_EQ(EDataLines[1], "");
    // Every UART starts at the default rate, 9600 baud at the program's
    // clock: at 8 MHz Brg 25, divide by 16.
    for (const TUartBaud& uart : UartBaud) {
        // The instruction clock is half of 8 MHz, and 4000000 / (16 * (25 + 1)) gives 9615 baud,
        // the nearest to 9600. The result depends on XTAL surviving the reset.
        EXPECT_EQ(uart.Brg, 25);
        EXPECT_EQ(uart.Mode, 0x8800);
    }
}

TEST_F(CompileDefaultsTest, OnlyTheFinalPassReachesTheAssemblerLines)
{
    Load(Merged_Program({"SetC", "BStart"}));
    EXPECT_EQ(Run_Passes(), 4u);
    // The list is compared whole, so lines left over from an earlier pass would show up as extra
    // entries.
    EXPECT_EQ(Code_Lines(), (TLineList{"    bset.w sr,#0", "    call busx__send_start"}));
    EXPECT_EQ(MarkerCounter, 2u);
}

} // namespace
