// The writers of the runtime routine families, each called by
// Write_Runtime_Library at its place in the fixed order. A family writer tests
// the request (and disable) byte of each of its routines, in order, and writes
// the routines that are requested, first requesting the routines they call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/library/library_requests.h"

// __dtmfout_ with its tables, then __freqout1_ and __freqout_.
void Write_Tone_Routines();
// __icos8_ and __isin8_ with its quarter-wave table.
void Write_Integer_Sine_Routines();
// The cycles that a call of __isin8_ spends on the page of its table (none
// on a device whose code memory ends below 64K).
uint32_t Isin8_Page_Cycles();
// The lines that point TBLPAG at the page of a table of the library through
// the register, before its read, and the line that sets page 0 again after
// it where the program reads with page 0: none on a device whose code memory
// ends below 64K.
std::string Library_Table_Page_Lines(const std::string& table, const std::string& reg);
std::string Library_Table_Page_Clear();
// __rand_16_.
void Write_Random_Routine();
// __inkey__: the 4 x 4 key matrix on the KEYPAD_PORT.
void Write_Keypad_Routine();
// __counter_: rising edges counted for a number of milliseconds.
void Write_Counter_Routine();
// __pot_, __pulsein_, __pulseout_, __rcin_ and __state_count_, in that order.
void Write_Pulse_Routines();
// __pwm_: software PWM on one pin.
void Write_Pwm_Routine();
// __hpwm_: output-compare PWM on Timer 2, a block per declared channel.
void Write_Hpwm_Routine();
// _sound__: one note, rest or noise.
void Write_Sound_Routine();
// t__eb, t__ew, t__e, t__ge, t__gt, t__le, t__lt, t__ne and t__st.
void Write_Comparison_Routines();
// __send__byte_ and __receive__byte_.
void Write_Channel_Routines();
// A case of the output (input) dispatcher is requested: the dispatcher, once
// written, reads its selector __OSM (__ISM).
bool Output_Channel_Requested();
bool Input_Channel_Requested();
// The string and block copies, the string lengths and the string comparisons.
void Write_String_Copy_Routines();
// The trims, the substrings stored and sent, and the case conversions.
void Write_String_Function_Routines();
// Binary, hex and decimal text of integers, sent through the output dispatcher.
void Write_Number_Text_Routines();
// The binary, hex and decimal readers of 16 and 32 bits and the Val entries.
void Write_Number_Reader_Routines();
// __out__float and __out__double, each with the nudge of its digits.
void Write_Float_Text_Routines();
// __eread16_ to __cerase_: the data EEPROM, code-memory text, flash stubs.
void Write_Eeprom_Routines();
// __button_: one push-button, debounced and repeated.
void Write_Button_Routine();
// __sonyin_: one Sony remote-control frame.
void Write_Sonyin_Routine();
// __read_adc_: one conversion of the channel in W0, for the device's family.
void Write_Adc_Routine();
// __snooze__, __sleep__, __delay__ms_, __delay__us_ and __delay__cycles_.
void Write_Delay_Routines();
// __read_RAM__by_address__, the pin-mask creators, __Get_Pin__ and the
// pin-number conversions.
void Write_Pin_Number_Routines();
// The pin operations by run-time pin number (__pinset_from_value__ to
// __pin_output).
void Write_Pin_Operation_Routines();
// _dig__16_ to __isqr32__: digits, 32-bit division, bit reversal, Abs, DCD,
// NCD, Max and Min, integer square roots.
void Write_Integer_Math_Routines();
// The fixed-point stubs, then the float and the double routines, each block
// with its request and disable tests and the requests of the routines it calls.
void Write_Float_Routines();
// The deepest stack, in bytes, that a call of the requested float and double
// routines takes (their return address and every routine they call included);
// 0 when none is requested. The routines whose bytes are 1 in `also` count
// as requested too.
uint32_t Float_Routines_Stack_Need(const TLibraryRequests* also = nullptr);
// The deepest stack, in bytes, that a call of the requested float and double
// number-to-text writers takes up to the output dispatcher; 0 when neither
// is requested.
uint32_t Float_Text_Stack_Need();
// The room left to the output dispatcher and the channel routine behind it
// (a serial pin's bit timing, an LCD's busy wait, a routine of the
// program's own): what the default stack left them under the writers
// before them.
inline constexpr uint32_t OutputChainBytes = 94;
// The deepest stack, in bytes, that a call of the output dispatcher takes
// with the channels requested: its return address and the word it compares
// in for a RAM string, the room of OutputChainBytes for any other channel;
// 0 when the dispatcher is not requested.
uint32_t Output_Channel_Stack_Need();
// The deepest stack, in bytes, that a call of the requested integer
// number-to-text writers (binary, hex, decimal, signed or not) takes, the
// dispatcher's and channel's included; 0 when none is requested.
uint32_t Number_Text_Stack_Need();
// The same for the input dispatcher (a RAM string read by its caller's
// pointer, any other channel with the room of OutputChainBytes), and for
// the number readers and the Val entries with the dispatcher behind them.
uint32_t Input_Channel_Stack_Need();
uint32_t Number_Read_Stack_Need();
// Each block of the floating-point section: its request byte, its stack row,
// its entry labels (the entry that the program's code calls first) and the
// working registers (bit n for Wn) that a call of them may change.
struct TFloatRoutineStack {
    TLibraryRequestByte Request;
    uint16_t Bytes;
    std::vector<std::string> Labels;
    uint16_t Written = 0;
};
std::vector<TFloatRoutineStack> Float_Routine_Stack_Table();
// The math-error trap handler, the LookUp tables and the code from reset to
// the program's own code.
void Write_Startup_Code();

// The oscillator-timed counts of the delay routines (XTAL in MHz):
// instruction cycles per millisecond less 2, as the millisecond loop repeats
// its idle instruction, and the whole instruction cycles per microsecond.
uint32_t Delay_Ms_Repeat_Count();
uint32_t Delay_Us_Cycles();
// The fraction of an instruction cycle per microsecond beyond
// Delay_Us_Cycles, in 1/65536 (0 when XTAL x 0.5 is whole).
uint32_t Delay_Us_Cycle_Fraction();

// The lines that wait exactly c instruction cycles (c at most the device's
// repeat limit + 2) on the core of the device: none for 0, the idle
// instruction for 1, for 2 a "Bra $ + 2" (two idle instructions on the E
// core, whose taken branch takes 4), from 3 on "Repeat #" + (c - 2) and the
// idle instruction.
std::vector<std::string> Cycle_Wait_Lines(uint32_t cycles);

// The E core takes 4 cycles for a taken branch, a GOTO, CALL or RCALL, 6 for
// a return and 5 for a table read, where the F and H cores take 2, 3 and 2:
// the loops that count time by their cycles take their E form there.
bool E_Core_Timing();
// A wait of exactly c instruction cycles of any length: Cycle_Wait_Lines,
// as many full Repeats before them as the device's repeat limit needs.
void Emit_Library_Cycle_Wait(uint64_t cycles);

// A wait of the given microseconds inside a routine's text, as most routines
// write it: c = trunc(XTAL x 0.5 x T) cycles; up to the device's repeat limit
// + 2 the lines of Cycle_Wait_Lines; beyond it "Mov.w #T,W0" and "Call
// __delay__us_", requesting it.
void Emit_Library_Timed_Wait(uint32_t microseconds);

// __hrsin<n>__to, __hrsin<n>, __hrsin<n>__getbyte, __hrsout<n> and
// __hserial<n>_calc_parity for the UARTs 1 to 4, in that order.
void Write_Hardware_Serial_Routines();
// A pin line of a byte bit writer (Emit_Library_Bset, ...): bits 8 to 15 of
// a register are bits 0 to 7 of its high byte (the name with "H").
void Emit_Library_Pin_Bit(void (*writer)(const std::string&, const std::string&), const std::string& reg,
                          int32_t bit);
struct TPinSetting;
// The same line on the register that the mapper (Map_Port_To_Tris, ...)
// gives for a declared pin's port; without a mapper, on the port itself.
void Pin_Line(void (*writer)(const std::string&, const std::string&), std::string (*mapper)(const std::string&),
              const TPinSetting& pin);
// _alcd__cls_ with __gen__cls, __cursor, __lcd__const_cursor with
// __const_cursor: clear and cursor of the character LCD.
void Write_Lcd_Clear_Cursor_Routines();
// __rep, __print__code_string and the character LCD's __print.
void Write_Lcd_Print_Routines();
// The loop of the code-memory string writers: from the offset in W0 (and
// the page in W1 in the ACCESS_UPPER_64K form, W2 counting the bytes) each
// byte up to a zero byte goes in W0 to a call of `target`; `loop` and `exit`
// are its two labels, reached as `loopRef` and `exitRef`.
void Emit_Code_String_Loop(const std::string& loop, const std::string& loopRef, const std::string& exit,
                           const std::string& exitRef, const std::string& target);
// The graphic LCD's __print and drawing routines (LCD_TYPE 1).
void Write_Glcd_Routines();
// The KS0108 driver routines, __KS0108_hCheckPage_ to __KS0108_hInitialise_.
void Write_Ks0108_Routines();
// The line that selects (or deselects) the half of a KS0108 chip select:
// its latch bit cleared, the chip selects being active low, or set under
// GLCD_CS_INVERT.
// The peripheral pin select of the device (the shipped devices have one):
// the RPORx register and byte that takes the output function of a pin, false
// for a pin that is no remappable output; and the function code of output
// compare channel n (0 without one).
struct TPinSelectField {
    std::string Register;
    bool HighByte = false;
};
bool Device_Has_Pin_Select();
bool Pin_Select_Output(const TPinSetting& pin, TPinSelectField& field);
int Output_Compare_Function(int channel);
void Emit_Ks0108_Chip_Select(const TPinSetting& pin, bool selected);
// __glcd__code_string, __glcd__code_write and __glcd__code_udg_write.
void Write_Glcd_Code_Routines();
// __rsout (with rsout_sr__dly), __rsin__to, __rsin, __rsin__getbyte and
// __sr__dly_.
void Write_Rsout_Rsin_Routines();
// __serin_flow_ to __serinout_bitdelay_: Serin and Serout on run-time pins
// with the mode word in TQ0.
void Write_Serin_Serout_Routines();
// hbusin__no_stop_ack, hbusout__with_no_start and __hbusx__wait_for_idle_
// with their entries: the first I2C peripheral as bus master.
void Write_Hardware_I2c_Routines();
// busin__no_stop_ack (with busout__send_ack), busin__with_stop,
// busout__with_no_start, busout__with_stop and busout__send_nack: the I2C
// bus on the declared SDA and SCL pins.
void Write_Software_I2c_Routines();
// i2cin__with_stop, i2cout__with_no_start and i2cout__with_stop: the I2C bus
// on the pins in PRTA1/PINM1 (data) and PRTA2/PINM2 (clock).
void Write_I2c_Routines();
// Whether a receiver with a time-out is in the program: the number readers
// then test the carry after each character, so that every receiver has to
// return a character with the carry set.
bool Input_Timeout_Mode();
// __oread_, __owrite_, __owreset1_, __owreset2_ and __owreset_.
void Write_One_Wire_Routines();
// __shiftin__8 and __shiftin, __shiftout__8 and __shiftout, and
// __toggle_clock__pin.
void Write_Shift_Routines();
// The count n = |trunc(XTAL x 0.5 x T) - 2| of a timed wait of T
// microseconds, and whether Emit_Library_Timed_Wait writes it as a call of
// the microsecond delay (n above the device's repeat limit).
long double Timed_Wait_Count(uint32_t microseconds);
bool Timed_Wait_Is_Call(uint32_t microseconds);
