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
  // Instruction cycles of the F and H cores: taken branches, calls and
  // gotos 2, returns 3, a skip 2 or 3, double-word moves and table reads 2,
  // a REPEAT 1 and each run of its instruction 1 (a divide 18), others 1.
  uint64_t cycles = 0;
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
  // name: a write of PORTx reaches LATx, a read of PORTx gives LATx on
  // output pins (TRISx bit 0) and the level set here on input pins. TRISx
  // is 0xFFFF after a reset; the levels set here stay over a reset.
  bool set_input_levels(char port, uint16_t levels);   // false for no port letter
  uint16_t pin_levels(char port) const;                // what PORTx reads now (0 for no such port)
  // PWRSAV #0 (sleep) as woken by the watchdog at once: the run goes on
  // after it instead of stopping with Stop::Sleep. Counted per run.
  void set_watchdog_wakes(bool wakes);
  // Devices on the registers or the pins (see sim24_device.h). attach resets
  // the device; the machine does not own it. detach_all forgets them all.
  void attach(Device& device);
  void detach_all();
  // Instruction cycles of the current (or last) run so far.
  uint64_t cycles() const;
  uint64_t watchdog_wakeups() const;
  // The UART register model (n 1 to 4; see sim24_uart.h): attaching a UART
  // at its UxSTA address gives it an empty log and script. A scripted byte
  // arrives in UxRXREG from the given cycle of the current run on.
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
