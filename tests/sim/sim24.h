// Instruction-set simulator of the 16-bit PIC targets (PIC24F/H/E, dsPIC33)
// for the execution tests: it assembles the assembler text that the compiler
// and its runtime library write, runs it and reads the results back.
//
//   sim24::Machine m = sim24::run_asm(asm_text);        // load + run
//   ASSERT_EQ(m.result().reason, sim24::Stop::EndLoop) << m.result().report();
//   EXPECT_EQ(m.word("total"), 1234);
//
// The assembler refuses what it cannot parse with sim24::AsmError, whose
// what() names the file and the line.  A run stops at the program's END loop
// (a branch to itself, as in "1:" / "bra 1b"), at the step limit, at a trap
// (address error, stack error, math error) or at a fault of the simulation.
//
// The machine is one of the shipped chips (Options::device, or the shipped
// device of Options::family): its ports read the pins (analogue pins 0 until
// the program makes them digital), its core takes its own cycle counts, its
// clock is the one the configuration words and the oscillator registers
// select, and its UARTs, A/D converter, timers 2 and 3 and output compare
// channels work from their registers and reach the pins through the
// peripheral pin select. Every change at a pin is logged with its cycle
// (pin_changes), and seconds_at turns a cycle into the chip's real time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim24 {

class Device;

// Core family: F (PIC24F), H (PIC24H and dsPIC33F), E (PIC24E and dsPIC33E).
// It chooses the core register addresses (TBLPAG, PSVPAG or DSRPAG/DSWPAG,
// INTCON1), the PSV window, the start of RAM and the literal ranges that
// differ (REPEAT count, CP literal).
enum class Family { F, H, E };

// A pin of a port: letter 'A'..'K' and bit 0..15.
struct Pin {
  char port = 'B';
  int bit = 0;
  bool operator==(const Pin&) const = default;
};

struct Options {
  Family family = Family::F;
  // Folders searched, in order, for an .include that is not found beside the
  // including file.  File names match without regard to case.
  std::vector<std::string> include_dirs;
  // Symbols defined before the first line (as by ".equ NAME, VALUE").
  std::vector<std::pair<std::string, int64_t>> symbols;
  // Label where a run starts; empty means "__reset", or the first
  // instruction of the first code section when there is no "__reset".
  std::string entry;
  // A data EEPROM of eeprom_bytes program-address bytes from eeprom_start
  // (none when 0), with its registers NVMCON and NVMKEY at these data
  // addresses.  A table write into it only loads the write latch; setting
  // NVMCON bit 15 (with WREN) in the instruction right after NVMKEY got 0x55
  // and then 0xAA, both while a DISI holds interrupts off, runs the
  // operation: 0x4044 erases the latched word to 0xFFFF, 0x4004 programs the
  // latch into it (bits only cleared), and bit 15 reads clear again.  Without
  // the unlock the bit stays clear and nothing happens.
  uint32_t eeprom_start = 0;
  uint32_t eeprom_bytes = 0;
  uint16_t nvmcon_address = 0;
  uint16_t nvmkey_address = 0;
  // The device's interrupt vector names in vector order, vector 0 first, as
  // its device file lists them. When one of them names a handler label of
  // the program ("__" + name, in any case), load lays out the vector table
  // as the linker script does (vector n's entry at program address
  // 0x4 + 2n) and the interrupt controller runs (see Machine::interrupt).
  std::vector<std::string> vector_names;
  // The chip: "24FJ64GA002", "33FJ64MC802" or "33EP512MU810" (its core
  // family then replaces `family`); empty: the shipped device of `family`
  // (F 24FJ64GA002, H 33FJ64MC802, E 33EP512MU810). The constructor throws
  // std::invalid_argument for another name.
  std::string device;
  // Every pin digital after a reset, as when the program's first lines
  // clear every analogue selection (AD1PCFG or AD1PCFGL all ones, every
  // ANSELx 0): for tests of commands whose pins the program makes digital.
  bool digital_pins = false;
  // The primary oscillator (crystal or outside clock) in Hz; 0: the XTAL
  // that the program declares (its __xtal equate), if it has one.
  double crystal_hz = 0;
};

// A line the assembler cannot take.  what() is "FILE:LINE: MESSAGE".
class AsmError : public std::runtime_error {
 public:
  AsmError(std::string file, int line, std::string message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

enum class Stop {
  None,       // not run yet
  EndLoop,    // a branch to itself: the program's END loop
  Returned,   // call(): the routine returned to its caller
  StepLimit,  // the step budget ran out
  Trap,       // a hard trap of the chip (see Trap)
  Fault,      // a state the simulator cannot go on from (no code at PC, ...)
  Sleep,      // PWRSAV: nothing would wake the chip
  Reset,      // RESET instruction
};

enum class Trap { None, AddressError, StackError, MathError };

struct RunResult {
  Stop reason = Stop::None;
  Trap trap = Trap::None;
  uint64_t steps = 0;   // instructions executed (each REPEAT pass counts)
  // Instruction cycles of the run. The F and H cores: taken branches,
  // calls and gotos 2, returns 3, a skip 2 or 3, double-word moves and
  // table reads 2, a REPEAT 1 and each run of its instruction 1 (a divide
  // 18), others 1. The E core (data-sheet figures): taken branches (BRA,
  // BRA cc, BRA Wn), GOTO, CALL and RCALL (every form) 4, RETURN, RETLW and
  // RETFIE 6, table reads 5, table writes 2, the rest as the F core.
  uint64_t cycles = 0;
  // The instruction clock when the run stopped (0 when the clock the
  // configuration selects has no known frequency: the primary oscillator
  // without a crystal_hz or an __xtal), and the chip's time the run took.
  double fcy_hz = 0;
  double seconds = 0;
  uint32_t pc = 0;      // program address of the stopping instruction
  std::string file;     // its source line
  int line = 0;
  std::string source;
  std::string message;  // what happened, for traps and faults
  // One line: the reason, the trap or fault text, and FILE:LINE: source.
  std::string report() const;
};

const char* to_string(Stop s);
const char* to_string(Trap t);

// The ways a variable can be read.
enum class Type { Byte, SByte, Word, SWord, Dword, SDword, Float, Double, String };
// "byte", "sbyte", "word", "sword", "dword", "sdword", "float", "double",
// "string"; nullopt for anything else.
std::optional<Type> parse_type(std::string_view name);

inline constexpr uint64_t kDefaultSteps = 50'000'000;

class Machine {
 public:
  explicit Machine(Options options = {});
  ~Machine();
  Machine(Machine&&) noexcept;
  Machine& operator=(Machine&&) noexcept;

  // Assemble a whole file (text or path) and reset the machine.  Throws
  // AsmError for a line it cannot take, std::runtime_error when a file
  // cannot be read.
  void load_text(std::string_view text, const std::string& file_name = "<text>");
  void load_file(const std::string& path);

  // Clear RAM and registers, set W15 and the core registers to their reset
  // values, copy initialised data, and set PC to the entry.
  void reset();
  // Run from the current state.
  const RunResult& run(uint64_t max_steps = kDefaultSteps);
  // Call a routine from the current state (registers as set by the test) and
  // run until it returns to the caller (Stop::Returned) or stops otherwise.
  const RunResult& call(const std::string& label, uint64_t max_steps = kDefaultSteps);
  const RunResult& result() const;

  // Symbols after assembly: data labels give their RAM address, code labels
  // their program address, equates their value.
  bool has_symbol(const std::string& name) const;
  int64_t symbol(const std::string& name) const;  // throws std::out_of_range
  // Size of the ".space" that follows a data label; 0 when unknown.
  uint32_t data_size(const std::string& name) const;

  // Variables by name (the RAM address of the symbol), little-endian.
  uint8_t byte(const std::string& name) const;
  int8_t sbyte(const std::string& name) const;
  uint16_t word(const std::string& name) const;
  int16_t sword(const std::string& name) const;
  uint32_t dword(const std::string& name) const;
  int32_t sdword(const std::string& name) const;
  float float32(const std::string& name) const;
  double float64(const std::string& name) const;
  // Bytes up to the first 0 (at most max_length).
  std::string string(const std::string& name, size_t max_length = 1024) const;
  // The value as the command-line front end prints it.
  std::string format(const std::string& name, Type type) const;

  void set_byte(const std::string& name, uint8_t v);
  void set_word(const std::string& name, uint16_t v);
  void set_dword(const std::string& name, uint32_t v);
  void set_float32(const std::string& name, float v);
  void set_float64(const std::string& name, double v);

  // Raw data memory (the 64 KB data space; W0..W15 at 0x0000..0x001E).
  uint8_t read8(uint16_t address) const;
  uint16_t read16(uint16_t address) const;  // bytes at address and address+1
  void write8(uint16_t address, uint8_t v);
  void write16(uint16_t address, uint16_t v);
  // A 24-bit program-memory word (0xFFFFFF where nothing was placed;
  // instruction words read as 0).
  uint32_t program_word(uint32_t address) const;

  // Registers and flags.
  uint16_t w(int n) const;
  void set_w(int n, uint16_t v);
  uint16_t sr() const;
  void set_sr(uint16_t v);
  bool c() const;
  bool z() const;
  bool ov() const;
  bool n() const;
  bool dc() const;
  uint32_t pc() const;
  void set_pc(uint32_t pc);
  // Data addresses of the core registers for this family.
  uint16_t sr_address() const;
  uint16_t tblpag_address() const;
  uint16_t psvpag_address() const;  // DSRPAG on E
  uint16_t corcon_address() const;
  uint16_t splim_address() const;
  uint16_t rcount_address() const;

  const Options& options() const;

  // I/O ports (A to K) that the program's symbols PORTx, LATx and TRISx
  // name. A write of PORTx reaches LATx. The level at a pin: an output
  // (TRISx bit 0) its latch, or the peripheral's output that the pin
  // select maps to it; an input, a device's drive or the level set here. A
  // read of PORTx gives those levels, but 0 for a pin with its analogue
  // function on (AD1PCFG bit 0 on the 24FJ64GA002, AD1PCFGL on the
  // 33FJ64MC802, both 0 after a reset; ANSELx bit 1 on the 33EP512MU810,
  // every implemented bit 1 after a reset) and 0 for a bit that the device's
  // port does not have. TRISx holds 1 for each pin the port has after a
  // reset; LATx and TRISx keep no bit of a pin the port lacks. The levels
  // set here stay over a reset.
  bool set_input_levels(char port, uint16_t levels);   // false for no port letter
  uint16_t pin_levels(char port) const;                // what PORTx reads now (0 for no such port)
  uint16_t levels_at_pins(char port) const;            // the levels at the pins, analogue ones too
  bool analog(Pin pin) const;                          // the pin's analogue function is on
  // Every change of the level at a pin since the last reset, in order, with
  // the chip cycle (cycles since the reset, over all runs) it came at: from
  // writes of PORTx, LATx, TRISx and of the pin-select and peripheral
  // registers, and from the peripherals' outputs (UART transmit, output
  // compare) at the cycles of their edges. An input that a device drives is
  // seen at those moments only. The first entry of a pin is a change from
  // its level after the reset (inputs read as the levels set here).
  struct PinChange {
    uint64_t cycle;
    Pin pin;
    bool level;
  };
  const std::vector<PinChange>& pin_changes() const;
  std::vector<PinChange> pin_changes(Pin pin) const;

  // ---- the clock
  // The oscillator that runs now and its frequency, and the instruction
  // clock (half the oscillator's). The configuration words are the
  // program's (__CONFIG2 on the 24FJ64GA002, __FOSCSEL and __FOSC on the
  // dsPIC33 devices), or the erased words where it writes none: FRC with
  // its divider (the 24FJ64GA002's 8 MHz divided by 2 after a reset: an
  // instruction clock of 2 MHz; the dsPIC33 devices' 7.37 MHz FRC divided
  // by 1: 3.685 MHz). CLKDIV (RCDIV; FRCDIV, PLLPRE, PLLPOST), PLLFBD and a
  // clock switch through OSCCON (its unlock sequences, allowed by FCKSM)
  // change it from the cycle of the write on. The PLL: 4 times its input on
  // the 24FJ64GA002 (the primary oscillator, or FRC after its divider),
  // input * M / (N1 * N2) on the dsPIC33 devices. A configuration whose
  // oscillator cannot run (the primary one with POSCMOD off, a reserved
  // code), and CLKDIV's DOZE, stop the run with a fault.
  struct Clock {
    std::string source;   // "FRC", "FRCDIV", "FRCPLL", "PRI", "PRIPLL", "SOSC", "LPRC", "FRCDIV16"
    double oscillator_hz = 0;
    double instruction_hz = 0;
  };
  Clock clock() const;
  double instruction_clock_hz() const;
  uint64_t chip_cycles() const;                 // cycles since the last reset, over all runs
  // Each clock from the reset on: the chip cycle it started at (0 first).
  struct ClockSpan {
    uint64_t cycle;
    double instruction_hz;
  };
  const std::vector<ClockSpan>& clock_history() const;
  // The chip's time in seconds from the reset to a chip cycle (NaN where a
  // clock of unknown frequency ran).
  double seconds_at(uint64_t chip_cycle) const;
  // Time passes after a run with no instruction run (as in the END loop):
  // the peripherals go on for `cycles` more cycles of the run, their edges
  // logged; no interrupt is taken. finish_sending lets them go on until
  // every UART has sent what it holds (at most max_cycles), and returns the
  // cycles that passed.
  void idle(uint64_t cycles);
  uint64_t finish_sending(uint64_t max_cycles = 100'000'000);

  // ---- the A/D converter of the chip (when no device claims its registers)
  // Each channel ANn's input as a fraction of the reference, 0 to 1 (0
  // after construction; it stays over a reset). A conversion gives
  // floor(fraction * 2^N) (at most 2^N - 1) in N bits: 10, or 12 where
  // AD1CON1's AD12B is set on a device that has it, in the format of FORM.
  void set_analog_input(int channel, double fraction);
  // Conversions done since the reset, and the channel of the last one.
  int conversions() const;
  int last_converted_channel() const;
  // PWRSAV #0 (sleep) as woken by the watchdog at once: the run goes on
  // after it instead of stopping with Stop::Sleep. Counted per run.
  void set_watchdog_wakes(bool wakes);
  // Devices on the registers or the pins (see sim24_device.h). attach resets
  // the device; the machine does not own it. detach_all forgets them all.
  void attach(Device& device);
  void detach_all();
  // Instruction cycles of the current (or last) run so far (device cycles
  // and the UART's byte cycles count from the start of the run too).
  uint64_t cycles() const;
  uint64_t watchdog_wakeups() const;
  // The UARTs (n 1 to 4; see sim24_uart.h). The chip's own UARTs are there
  // after every reset: each sends its bytes in timed frames on the pin that
  // the pin select maps its transmit output to, and takes bytes that a
  // device drives on the pin mapped to its receive input. Attaching a UART
  // at its UxSTA address instead gives the register model of sim24_uart.h,
  // with an empty log and script and no timing: a scripted byte arrives in
  // UxRXREG from the given cycle of the current run on (scripted bytes
  // reach the chip's UARTs too).
  void uart_attach(int n, uint16_t sta_address);
  void uart_receive(int n, uint8_t byte, uint64_t at_cycle = 0);
  // After uart_attach: frames take their time at the rate of UxMODE and
  // UxBRG, the FIFO fills (see sim24_uart.h); the write cycle of each byte
  // sent and the bytes lost to a full FIFO.
  void uart_time_frames(int n);
  const std::vector<uint64_t>& uart_sent_cycles(int n) const;
  int uart_lost(int n) const;
  const std::vector<uint8_t>& uart_sent(int n) const;
  void uart_set_overrun(int n, bool on);
  bool uart_overrun(int n) const;
  size_t uart_unread(int n) const;   // scripted bytes not read yet

  // ---- interrupts (a program with a handler in its vector table)
  // Before each instruction the controller takes the interrupt of the
  // highest priority (the lower vector among equals) that lies above the
  // CPU priority (SR<7:5>; 8 and up while CORCON's IPL3 is set), unless a
  // DISI still counts and its priority is below 7. The sources: the
  // requests made here (one per vector, each cleared when it is taken), and
  // each peripheral whose flag (IFSx) and enable (IECx) are set, at its
  // priority in IPCx (0x4444 after a reset); a peripheral's flag is cleared
  // only by the program. Taking one pushes PC<15:0>, then SR<7:0> : IPL3 :
  // PC<22:16>, clears RA, raises the CPU priority to the interrupt's and
  // enters the handler of the vector's entry; RETFIE takes the frame back.
  // A REPEAT loop takes interrupts between its passes: the frame holds the
  // repeated instruction and RA, and after RETFIE the passes go on while
  // RCOUNT counts (a handler that runs a REPEAT of its own keeps RCOUNT, or
  // the loop it came into ends after one more pass). A divide is the 18
  // passes of its REPEAT #17 with its work in W0 and W1: a handler that
  // changes them, the divisor or RCOUNT spoils the result.
  // DISICNT reads the instructions that a DISI still holds off after the
  // reading one; a write of n holds them off for the n + 1 after it (0 ends
  // the hold).
  // Timer 1 (TMR1, PR1 0xFFFF after a reset, T1CON): while T1CON's TON is
  // set and TCS clear, TMR1 counts instruction cycles through the prescaler
  // of TCKPS (1, 8, 64, 256); a count that finds TMR1 equal to PR1 sets it
  // to 0 and sets the flag of the vector T1Interrupt: one period is PR1 + 1
  // counts.
  // Requests the interrupt of vector n (8 and up) at priority 1 to 7; false
  // when the vector has no handler in the table.
  bool interrupt(int vector, int priority);
  // Interrupts taken since the last reset.
  uint64_t interrupts_taken() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The one-call runner: assemble text, reset, run to the END loop (or a
// stop).  Throws AsmError for text it cannot assemble; the run's outcome is
// in result().
Machine run_asm(std::string_view text, const Options& options = {},
                uint64_t max_steps = kDefaultSteps);

}  // namespace sim24
