/*
 * Builds the run-time library's assembler text in a fixed sequence: rates from the program's
 * settings, header lines, device equates, macro symbols and variable sections, then in the code
 * section the data tables, the requested routines and the startup code. Write_Runtime_Library
 * drives the steps, which work together mostly through shared settings and the request bytes in
 * LibraryRequests. Rates and requests must therefore be settled before the routine families are
 * walked. A step that fails is reported as a message and an added error, and it ends the sequence
 * early.
 */
#include "compiler/library/library_writer.h"

#include <cmath>
#include <exception>
#include <vector>

#include "compiler/assign/string_literals.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/macro_table.h"
#include "compiler/library/float_emitters.h"
#include "compiler/text/globals.h"
#include "compiler/text/install_paths.h"
#include "compiler/text/reports.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/labels.h"
#include "compiler/symbols/var_sections.h"

long double InstructionClockHz = 0;
uint32_t SerialBitTimeUs = 0;
uint32_t RsoutBitTimeUs = 0;
int32_t HrsinTimeoutCount = 0;
uint32_t I2cBaudDivisor = 0;

void Report_Library_Failure(const std::string& text)
{
    MessageLines.push_back(text);
    ++ErrorCount;
}

namespace {

struct TLibraryFamily {
    const char* Name;
    // A plain function pointer, so a lambda used as a writer can't capture anything; the entries
    // that need two writers wrap both calls in one such lambda.
    void (*Writer)();
};

// The fixed order of the routine families.
const std::vector<TLibraryFamily>& Library_Order()
{
    // Built on the first call and kept, so the returned reference stays valid. A caller's family
    // must stand before its callee's: the integer-to-text writer, for example, requests
    // unsigned__divide32 and send__byte, and the families that write those have to be reached
    // after it.
    static const std::vector<TLibraryFamily> order = {
    {"DTMF and frequency output, integer sine and cosine",
     [] {
         Write_Tone_Routines();
         Write_Integer_Sine_Routines();
     }},
    {"Keypad scan", Write_Keypad_Routine},
    {"Comparison helpers", Write_Comparison_Routines},
    {"Counter", Write_Counter_Routine},
    {"Trims, substrings and case conversion", Write_String_Function_Routines},
    {"Alphanumeric LCD clear and cursor", Write_Lcd_Clear_Cursor_Routines},
    {"Text to number", Write_Number_Reader_Routines},
    {"Float and double to text", Write_Float_Text_Routines},
    {"Integer to text", Write_Number_Text_Routines},
    {"Repeated output, code-memory text print, LCD print", Write_Lcd_Print_Routines},
    {"Graphic LCD print and drawing", Write_Glcd_Routines},
    {"KS0108 driver", Write_Ks0108_Routines},
    {"Graphic LCD text from code memory", Write_Glcd_Code_Routines},
    {"Software serial", Write_Serin_Serout_Routines},
    {"Rsout and Rsin", Write_Rsout_Rsin_Routines},
    {"Hardware serial", Write_Hardware_Serial_Routines},
    {"Output and input channel dispatchers", Write_Channel_Routines},
    {"Hardware PWM", Write_Hpwm_Routine},
    {"1-Wire", Write_One_Wire_Routines},
    {"Hardware I2C", Write_Hardware_I2c_Routines},
    {"Software I2C with fixed pins", Write_Software_I2c_Routines},
    {"I2C with run-time pins", Write_I2c_Routines},
    {"Button", Write_Button_Routine},
    {"PWM", Write_Pwm_Routine},
    {"Pot, pulse input and output, RC input, state count", Write_Pulse_Routines},
    {"EEPROM, code-memory strings, flash write and erase, ADC",
     [] {
         Write_Eeprom_Routines();
         Write_Adc_Routine();
     }},
    {"Sound and random numbers",
     [] {
         Write_Sound_Routine();
         Write_Random_Routine();
     }},
    {"Shift in and out", Write_Shift_Routines},
    {"Snooze, sleep and delays", Write_Delay_Routines},
    {"Read RAM by address and pin-number conversion", Write_Pin_Number_Routines},
    {"Integer math", Write_Integer_Math_Routines},
    {"Pin operations by run-time pin number", Write_Pin_Operation_Routines},
    {"String load, length and comparison", Write_String_Copy_Routines},
    {"Fixed-point, float and double routines", Write_Float_Routines},
    {"Sony remote input", Write_Sonyin_Routine},
    };
    return order;
}

// A count computed in extended precision, truncated toward zero into the
// 32-bit range (values outside it, and a NaN, give the nearer end or 0).
int64_t Truncate_Count(long double value)
{
    // A NaN fails both range comparisons below and would reach the integer conversion, which is
    // undefined for it.
    if (std::isnan(value))
        return 0;
    // The limits are those of int64_t: 9.2e18 lies just under 2^63 (about 9.223e18), so whatever
    // passes both tests fits the cast. Narrowing to 32 bits is left to the caller.
    if (value >= 9.2e18L)
        return INT64_MAX;
    if (value <= -9.2e18L)
        return INT64_MIN;
    return static_cast<int64_t>(std::trunc(value));
}

// Each backslash written twice and each double quote escaped, for the
// assembler's string syntax.
std::string Quoted_File_Name(const std::string& name)
{
    std::string text = "\"";
    for (char c : name) {
        // The name a\b.bas, for instance, comes out as "a\\b.bas", with the outer quotes included.
        if (c == '\\')
            text += "\\\\";
        else if (c == '"')
            text += "\\\"";
        else
            text += c;
    }
    return text + "\"";
}

// The type codes of macro parameters, in the order they are written. A
// double argument or destination is given 35 by the invocation, which is
// what Type_Double names, so that a body can test it.
constexpr const char* MacroTypeConstants[] = {
    "Type_Prm_Empty, 0", "Type_Bit, 1",       "Type_Byte, 2",     "Type_Word, 3",
    "Type_Dword, 4",     "Type_SByte, 2",     "Type_SWord, 3",    "Type_SDword, 4",
    "Type_Float, 5",     "Type_Label, 6",     "Type_Char, 7",     "Type_String, 9",
    "Type_Num8, 8",      "Type_Num16, 16",    "Type_Num32, 32",   "Type_Snum8, 10",
    "Type_Snum16, 15",   "Type_Snum32, 31",   "Type_Fnum, 33",    "Type_Double, 35",
    "Type_ByteArray_Ptr, 22", "Type_WordArray_Ptr, 23", "Type_DwordArray_Ptr, 24", "Type_FloatArray_Ptr, 25",
};

void Write_Macro_Constants()
{
    // MacroUsed and MacroTable are parallel, indexed by the same slot. A macro that is not used
    // gets no __req symbol at all, rather than one set to 0.
    for (int slot = 0; slot < MacroSlotCount; ++slot)
        if (MacroUsed[static_cast<std::size_t>(slot)] == 1)
            Emit_Library_Line(".set " + MacroTable[static_cast<std::size_t>(slot)] + "__req,1");
    // Depends on a macro being defined, not used, so the type codes can appear without a single
    // __req line before them.
    if (MacroDefined == 1)
        for (const char* constant : MacroTypeConstants)
            Emit_Library_Line(std::string(".set ") + constant);
}

void Write_Variable_Sections(TLineList& scratch)
{
    Write_Var_Sections(scratch);
}

void Request_Parity_Routines()
{
    // These tests only raise requests and never clear one, so a byte already set for another
    // reason stays set. They have to run before the routine families, which are what act on the
    // bytes.
    if (DeclareGiven.HSERIAL1_PARITY)
        LibraryRequests.hserial1_calc_parity = 1;
    if (DeclareGiven.HSERIAL2_PARITY)
        LibraryRequests.hserial2_calc_parity = 1;
    if (DeclareGiven.HSERIAL3_PARITY)
        LibraryRequests.hserial3_calc_parity = 1;
    if (DeclareGiven.HSERIAL4_PARITY)
        LibraryRequests.hserial4_calc_parity = 1;
}

// A rate that no divisor reaches takes 511, the slowest; the commands of the
// bus have refused it at their line by then.
void Compute_I2c_Baud_Divisor()
{
    // Brings a rate given in Hz down to kHz in the setting itself, so later readers see the
    // reduced number: 400000 becomes 400, while 400 is left as it is.
    if (DeclareSettings.HBUS_BITRATE > 1000)
        DeclareSettings.HBUS_BITRATE /= 1000;
    const int64_t divisor = Hardware_I2c_Divisor();
    I2cBaudDivisor = divisor < 0 ? 511u : static_cast<uint32_t>(divisor);
}

void Write_Data_Block(const TLineList& lines)
{
    // To the assembler both markers are comments. An empty list would still produce the pair, so
    // callers decide beforehand whether a block is wanted.
    Emit_Library_Line(";[CDATA_START]");
    for (const std::string& line : lines)
        Emit_Library_Line(line);
    Emit_Library_Line(";[CDATA_END]");
}

void Write_Label_Data_Blocks(int32_t psvFlag)
{
    const int32_t count = static_cast<int32_t>(LabelList.size());
    for (int32_t index = 0; index < count; ++index) {
        // A label needs all three: a reference, the flag of this pass and at least one item. Data
        // that nothing refers to thus takes no room in the program.
        if (Is_Label_Referenced_At(index) != 1 || Get_Label_Psv_Flag_At(index) != psvFlag ||
            Get_Label_Item_Count_At(index) <= 0)
            continue;
        // The label's lines arrive in the shared LabelDataLines, so each load must be followed by
        // its write before the next label is loaded.
        Load_Label_Lines_At(index);
        Write_Data_Block(LabelDataLines);
    }
}

} // namespace

int64_t Hardware_I2c_Divisor()
{
    const uint32_t rate = DeclareSettings.HBUS_BITRATE;
    // Works on a local value and leaves the setting alone. The integer division drops part of a
    // kHz: 100500 counts as 100.
    const long double kHz = rate > 1000 ? static_cast<long double>(rate / 1000) : static_cast<long double>(rate);
    const long double fcy = static_cast<long double>(DeclareSettings.XTAL) * 1000000.0L * 0.5L;
    // Keeps a zero rate out of the divisions below; written as a negated "greater than", the test
    // would also catch a NaN.
    if (!(kHz > 0) || !(fcy > 0)) return -1;
    // The divisor that gives the rate exactly; the next whole one up is the
    // first that is not faster (a hair below a whole number counts as it).
    const long double exact = DeviceInfo.TYPE == 'E' ? fcy / (kHz * 1000.0L) - 0.00000012L * fcy - 2.0L
                                                     : fcy / (kHz * 1000.0L) - 0.0000001L * fcy - 1.0L;
    // With XTAL 80 (Fcy 40 MHz) and 400 kHz, the quotient is 100. Other cores subtract 4 and 1,
    // giving 95; the E core subtracts 4.8 and 2, giving 93.2, rounded up to 94. Without the 1e-9,
    // a rounding error just above 95 would yield 96.
    const long double divisor = std::ceil(exact - 1e-9L);
    return divisor >= 2 && divisor <= 511 ? static_cast<int64_t>(divisor) : -1;
}

void Compute_Library_Entry_Values()
{
    // A zero rate is replaced in the settings themselves, since the bit times below divide by it
    // in integer arithmetic.
    if (DeclareSettings.SERIAL_BAUD == 0)
        DeclareSettings.SERIAL_BAUD = 1;
    if (DeclareSettings.RSOUT_BAUD == 0)
        DeclareSettings.RSOUT_BAUD = 1;
    const long double xtal = DeclareSettings.XTAL;
    InstructionClockHz = xtal * 1000000.0L * 0.5L;
    // Whole microseconds, rounded down: 9600 baud gives 104, 115200 gives 8, and a rate above
    // 1000000 gives 0.
    SerialBitTimeUs = 1000000u / DeclareSettings.SERIAL_BAUD;
    RsoutBitTimeUs = 1000000u / DeclareSettings.RSOUT_BAUD;
    // Passes of the receive time-out's loop a millisecond: it takes 9 cycles
    // a pass, 13 on the E core (its two taken branches 2 more each).
    const long double passCycles = E_Core_Timing() ? 13.0L : 9.0L;
    // For XTAL 80 the 9-cycle loop gives 4444.4 - 1, stored as 4443; the 13-cycle loop gives
    // 3076.9 - 1, stored as 3075.
    HrsinTimeoutCount = static_cast<int32_t>(Truncate_Count(1000.0L / passCycles * xtal * 0.5L - 1.0L));
}

void Write_Library_Header()
{
    const std::string rule = ";" + std::string(58, '-');
    Emit_Library_Line(rule);
    Emit_Library_Line("; Code Produced by " + VersionText);
    Emit_Library_Line("; Written by the " + ProductName + " developers, " + ReleaseDate);
    Emit_Library_Line(rule);
    Emit_Library_Line(";");
    // The one line that keeps its case: file names are case-sensitive here,
    // and the debug information must name the program file as it is.
    HeaderLines.push_back(".file " + Quoted_File_Name(ProgramFileName));
    if (DeclareSettings.WATCHDOG == 1)
        Emit_Library_Line(".set _WatchDog_Required,1");
    // Either setting defines the same symbol, and the joint test keeps it to one line when both
    // are on.
    if (DeclareSettings.DEBUG_REQUIRED == 1 || DeclareSettings.ICD_REQUIRED == 1)
        Emit_Library_Line(".set _Debug_Required,1");
}

void Write_Library_Data_Tables()
{
    if (StringLiteralsUsed)
        Write_Data_Block(CodeDataLines);
    // The label list is walked twice, first for flag 1 and again below for flag 0, so the array
    // data ends up between the two groups.
    Write_Label_Data_Blocks(1);
    if (!ArrayDataLines.empty())
        Write_Data_Block(ArrayDataLines);
    Write_Label_Data_Blocks(0);
}

void Write_Library_Routines()
{
    // One pass with no return: a request raised while a writer runs is honoured only if the
    // requested routine is tested later in this walk.
    for (const TLibraryFamily& family : Library_Order()) family.Writer();
}

void Write_Runtime_Library()
{
    // The same list goes to Write_Device_Equates and then to Write_Variable_Sections, so the
    // second receives whatever the first left in it.
    TLineList scratch;
    try {
        Compute_Library_Entry_Values();
        Write_Library_Header();
        // An empty result means success. Any other text becomes the front of the message, joined
        // without a separator.
        const std::string fault = Write_Device_Equates(DeviceFileDir + "P" + DeviceName + ".qdi", scratch);
        if (!fault.empty()) {
            Report_Library_Failure(fault + "Error in the QDI file for this device");
            return;
        }
        Emit_Library_Line(".global _stacksize");
        Emit_Library_Line(".equ _stacksize, " + std::to_string(DeclareSettings.STACK_SIZE));
        Write_Macro_Constants();
        // The copy happens inside the condition: the short-circuit skips it when the file is not
        // requested, and a false result stops the library here.
        if (LibraryRequests.reg_ld24_inc == 1 && !Copy_Asm_Include(SourcesDir + "reg_ld24.inc")) {
            Report_Library_Failure("Unable to Locate Library File reg_ld24.inc");
            return;
        }
        // The far variant supplements the file above and does not replace it, so it is copied
        // second and only when that one was requested too.
        if (LibraryRequests.reg_ld24_inc == 1 && MacroFarOperands &&
            !Copy_Asm_Include(SourcesDir + "reg_ld24_far.inc")) {
            Report_Library_Failure("Unable to Locate Library File reg_ld24_far.inc");
            return;
        }
        Write_Variable_Sections(scratch);
        Request_Parity_Routines();
        // Has to precede the routine writers, because it sets I2cBaudDivisor and may rescale
        // HBUS_BITRATE.
        Compute_I2c_Baud_Divisor();
        Emit_Library_Line(".text");
        Emit_Library_Label("galvex_code_start_");
        if (DeclareSettings.GALVEX_START_ADDRESS == 0)
            Emit_No_Routine();
        // Without the library core the text ends at a bare __reset label: equates and variable
        // sections are already written, but data tables, routines and startup code are left out,
        // whatever was requested.
        if (DeclareSettings.LIBRARY_CORE != 1) {
            Emit_Library_Line("__reset:");
            return;
        }
        // Callers whose callee comes earlier in the order.
        if (LibraryRequests.code_string__out == 1 || LibraryRequests.estr == 1)
            LibraryRequests.send__byte = 1;
        // Raised ahead of the walk because the caller's own writer would raise it too late, after
        // the callee's place in the order had passed.
        if (LibraryRequests.conv_pin_to_reg_bitmask == 1)
            LibraryRequests.convert__pin_to_mask = 1;
        Write_Library_Data_Tables();
        Write_Library_Routines();
        Write_Startup_Code();
    } catch (const std::exception&) {
        // Lines emitted before the exception stay in HeaderLines; the raised error count is what
        // marks the text as incomplete.
        Report_Library_Failure("Unable to Create Library");
    }
}
