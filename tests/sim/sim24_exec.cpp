// Executor of the simulator: data memory with the register file, status
// flags, the software stack, REPEAT, the divide, table reads, the PSV window,
// traps; and the Machine API that tests use.
#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/sim/sim24_program.h"
#include "tests/sim/sim24_real.h"
#include "tests/sim/sim24_chip.h"
#include "tests/sim/sim24_device.h"
#include "tests/sim/sim24_uart.h"

namespace sim24 {

namespace {

// Masks into SR. DC is the one flag of these in SR's high byte: an interrupt stacks and RETFIE
// restores SR<7:0>, so C, Z, OV, N and RA come back after a handler while DC stays as the handler
// left it.
constexpr uint16_t F_C = 0x0001, F_Z = 0x0002, F_OV = 0x0004, F_N = 0x0008, F_RA = 0x0010,
                   F_DC = 0x0100;
// The value has to survive push_return and pop_return, which keep 23 bits and drop bit 0: it is
// stacked as 0xFFFC and 0x7F and comes back as 0x7FFFFC. The run loop tests for it only at an
// address that lies beyond the decoded code.
constexpr uint32_t kSentinel = 0x7FFFFC;  // return address pushed by call()

// Thrown from any depth of an instruction to end the run. run and call catch it and copy its three
// fields into the RunResult, so code that throws it needs no clean-up of its own.
struct StopSignal {
  Stop stop;
  Trap trap;
  std::string message;
};

// Digits come from the most significant down, padded with zeros to the width asked for. Higher
// digits are dropped without notice: hex(0x1234, 2) gives 0x34.
std::string hex(uint32_t v, int digits) {
  static const char* d = "0123456789ABCDEF";
  std::string s = "0x";
  for (int i = digits - 1; i >= 0; --i) s += d[(v >> (4 * i)) & 0xF];
  return s;
}

}  // namespace

const char* to_string(Stop s) {
  switch (s) {
    case Stop::None: return "not run";
    case Stop::EndLoop: return "end loop";
    case Stop::Returned: return "returned";
    case Stop::StepLimit: return "step limit";
    case Stop::Trap: return "trap";
    case Stop::Fault: return "fault";
    case Stop::Sleep: return "sleep";
    case Stop::Reset: return "reset";
  }
  return "?";
}

const char* to_string(Trap t) {
  switch (t) {
    case Trap::None: return "none";
    case Trap::AddressError: return "address error";
    case Trap::StackError: return "stack error";
    case Trap::MathError: return "math error";
  }
  return "?";
}

std::string RunResult::report() const {
  std::string r = "stopped: ";
  r += to_string(reason);
  if (reason == Stop::Trap) r += std::string(" (") + to_string(trap) + ")";
  if (!message.empty()) r += ": " + message;
  r += " after " + std::to_string(steps) + " steps";
  // file is empty when the run stopped at an address with no decoded instruction, or before any
  // run. The program counter is then the only place there is to report.
  if (!file.empty()) r += " at " + file + ":" + std::to_string(line) + ": " + source;
  else r += " at pc " + hex(pc, 6);
  return r;
}

// Names match exactly and in lower case, so "Word" gives nullopt, as does an unknown name.
std::optional<Type> parse_type(std::string_view name) {
  static const std::pair<const char*, Type> types[] = {
      {"byte", Type::Byte},   {"sbyte", Type::SByte},   {"word", Type::Word},
      {"sword", Type::SWord}, {"dword", Type::Dword},   {"sdword", Type::SDword},
      {"float", Type::Float}, {"double", Type::Double}, {"string", Type::String}};
  for (const auto& [n, t] : types)
    if (name == n) return t;
  return std::nullopt;
}

// The whole state of a machine, and at the same time the view of the pins that devices get in
// bind. Devices keep a reference to it, the chip's callback captures this and uart refers into
// chip, so the object must stay at one address: Machine holds it by unique_ptr, and moving a
// Machine moves the pointer only.
struct Machine::Impl : PinView {
  Options opt;
  Program prog;
  bool loaded = false;
  // The data space, with W0 to W15 at addresses 0x0000 to 0x001F, two bytes each, low byte first.
  // For registers that the chip, a UART or a device answers, the bytes here need not be what the
  // program would read; rd8 and rd16 decide that.
  std::array<uint8_t, 0x10000> mem{};
  uint32_t pc = 0;
  // Set by the first write of SPLIM after a reset. Until then stack_check ignores the limit;
  // otherwise the 0 that a reset leaves in SPLIM would make the first push trap.
  bool splim_set = false;
  // One level deep: a second PUSH.S before the POP.S overwrites what the first one kept.
  std::array<uint16_t, 4> shadow_w{};
  uint16_t shadow_sr = 0;
  // Counts each pass of a repeated instruction as a step, so a long REPEAT uses up max_steps as a
  // loop would.
  uint64_t steps = 0;
  uint64_t cycles = 0;
  uint64_t chip_base = 0;   // chip cycles at the start of the current run
  RunResult res;
  CoreRegs r;
  // The data EEPROM (Options::eeprom_bytes): instructions run, the end of a
  // DISI, the unlock state of NVMKEY and the table-write latch.
  uint64_t nvm_clock = 0;
  // Measured in instructions on nvm_clock, not in cycles. Interrupts below priority 7 wait while
  // nvm_clock is less than this.
  uint64_t disi_end = 0;
  int nvm_key = 0;  // 1: 0x55 written, 2: then 0xAA (at nvm_key_time)
  uint64_t nvm_key_time = 0;
  bool latch_full = false;
  uint32_t latch_addr = 0;
  uint16_t latch_data = 0xFFFF;

  // ---- I/O ports: PORTx, LATx and TRISx of each port the program's
  // symbols name. A write of PORTx goes to LATx. The level at a pin: an
  // output's latch or the peripheral's output mapped to it, an input's
  // drive or the level the test set (which stays over a reset). A read of
  // PORTx gives the levels, 0 for the analogue pins and the bits the
  // device's port lacks.
  struct Port {
    char letter;
    uint16_t port, lat, tris;
    uint16_t pins;   // the bits the port has (all for a port the chip does not know)
  };
  std::vector<Port> ports;
  // Indexed by letter from 'A' to 'K', as are last_levels and the chip's own port table. A port
  // letter beyond 'K' would run past the end, which is why the letters are checked where they come
  // in.
  std::array<uint16_t, 11> input_levels{};
  bool watchdog_wakes = false;   // PWRSAV #0 goes on, as woken by the watchdog
  uint64_t wakeups = 0;
  // The end of the special function registers: 2 KB, 4 KB on the E family.
  uint16_t sfr_end() const { return prog.family == Family::E ? 0x1000 : 0x800; }
  const Port* port_at(uint16_t a) const {
    // Every data read comes through here, so an address beyond the special function registers is
    // turned away before the ports are searched. Either byte of PORTx matches; LATx and TRISx do
    // not.
    if (a >= sfr_end()) return nullptr;
    for (const Port& p : ports)
      if ((a & 0xFFFE) == p.port) return &p;
    return nullptr;
  }
  // What a read of PORTx gives.
  uint16_t port_read(const Port& p) const {
    // Three masks in turn: the level at each pin, the bits the port has, and 0 for the analogue
    // pins. level() and levels_at_pins skip the last one, so they can show 1 where the program
    // reads 0.
    return static_cast<uint16_t>(pins(p) & p.pins & ~chip.analog_mask(p.letter));
  }
  // The levels at the pins.
  uint16_t pins(const Port& p) const {
    // The word is put together from two candidates, outputs and inputs, and a mask that picks
    // between them bit by bit at the end. Peripherals replace bits of outputs, devices replace
    // bits of inputs.
    const uint16_t tris = get16(p.tris);
    uint16_t outputs = get16(p.lat);
    uint16_t inputs = input_levels[static_cast<size_t>(p.letter - 'A')];
    uint16_t driven = 0;
    if (const uint16_t mapped = chip.mapped(p.letter)) {
      for (int bit = 0; bit < 16; ++bit) {
        bool level = false;
        // The chip decides, given the TRISx state, whether the peripheral really holds the pin. A
        // pin that is mapped but not held falls back to its latch or its input level.
        if (!((mapped >> bit) & 1) || !chip.drives({p.letter, bit}, !((tris >> bit) & 1), level)) continue;
        driven = static_cast<uint16_t>(driven | (1u << bit));
        outputs = static_cast<uint16_t>(level ? (outputs | (1u << bit)) : (outputs & ~(1u << bit)));
      }
    }
    // With no input pin on the port no device can have a say, so the search through the devices is
    // left out.
    if (!devices.empty() && tris != 0) {
      for (int bit = 0; bit < 16; ++bit) {
        if (!(tris & (1u << bit))) continue;
        bool driven = false, level = true;
        for (const Device* d : devices) {
          bool l = true;
          if (d->drives(p.letter, bit, cycles, l)) {
            level = driven ? (level && l) : l;   // low wins
            driven = true;
          }
        }
        if (driven) inputs = static_cast<uint16_t>(level ? (inputs | (1u << bit)) : (inputs & ~(1u << bit)));
      }
    }
    // A pin that a peripheral drives counts as an output even when TRISx makes it an input. With
    // tris 0xFFFE and driven 0x0004 the mask is 0x0001 | 0x0004 = 0x0005: bits 0 and 2 come from
    // outputs, the other fourteen from inputs.
    const uint16_t out = static_cast<uint16_t>(~tris | driven);
    return static_cast<uint16_t>((outputs & out) | (inputs & ~out));
  }
  // The level a device drives on a pin at a cycle of this run.
  bool driven_level(Pin pin, uint64_t cycle, bool& level) const {
    // The chip calls this through the callback given to its constructor. Unlike pins(), it asks
    // for the cycle passed in, not the current one, and it does not look at TRISx. When no device
    // drives the pin it returns false with level true.
    bool driven = false;
    level = true;
    for (const Device* d : devices) {
      bool l = true;
      if (d->drives(pin.port, pin.bit, cycle, l)) {
        level = driven ? (level && l) : l;
        driven = true;
      }
    }
    return driven;
  }
  // ---- devices a test attached (sim24_device.h)
  std::vector<Device*> devices;
  const Port* port_named(char port) const {
    for (const Port& p : ports)
      if (p.letter == port) return &p;
    return nullptr;
  }
  bool level(char port, int bit) const override {
    // A port that the machine does not know reads as low here, as not an output in output() and as
    // a clear latch in latch(), so devices need not check for it first.
    const Port* p = port_named(port);
    return p != nullptr && ((pins(*p) >> bit) & 1) != 0;
  }
  bool output(char port, int bit) const override {
    const Port* p = port_named(port);
    return p != nullptr && ((get16(p->tris) >> bit) & 1) == 0;
  }
  bool latch(char port, int bit) const override {
    const Port* p = port_named(port);
    return p != nullptr && ((get16(p->lat) >> bit) & 1) != 0;
  }
  uint64_t now() const override { return cycles; }
  double instruction_hz() const override { return chip.fcy(); }
  // Devices count cycles from the start of the run, the clock history from the reset; chip_base is
  // the difference between the two.
  double seconds(uint64_t cycle) const override { return seconds_at(chip_base + cycle); }
  Family family() const override { return prog.family; }
  // True for the PORTx, LATx and TRISx addresses of a known port.
  bool pin_register(uint16_t a) const {
    if (a >= sfr_end()) return false;
    a &= 0xFFFE;
    for (const Port& p : ports)
      if (a == p.port || a == p.lat || a == p.tris) return true;
    return false;
  }
  void notify_pins(uint16_t a) {
    if (pin_register(a)) pins_updated(cycles);
  }
  // After a change that may move a pin, at a cycle of this run: the log
  // takes the pins that moved, the devices see them.
  void pins_updated(uint64_t cycle) {
    for (const Port& p : ports) {
      const size_t k = static_cast<size_t>(p.letter - 'A');
      // The levels are worked out once per port and compared with those of the last call. Nothing
      // is logged for a pin that was written with the level it already had, but the devices below
      // are called whether or not a pin moved.
      const uint16_t now = pins(p);
      for (uint16_t moved = static_cast<uint16_t>((now ^ last_levels[k]) & p.pins); moved != 0;
           moved &= static_cast<uint16_t>(moved - 1)) {
        // Takes the changed bits from the lowest up, while the loop's step clears the lowest one.
        // For moved 0x0006 that logs bit 1, leaves 0x0004, logs bit 2 and ends at 0.
        const int bit = __builtin_ctz(moved);
        // The log counts cycles from the reset, so it reads on across several runs. The devices
        // get the cycle of the current run instead.
        pin_log.push_back({chip_base + cycle, {p.letter, bit}, ((now >> bit) & 1) != 0});
      }
      last_levels[k] = now;
    }
    for (Device* d : devices) d->pins_changed(*this, cycle);
  }
  // The levels as they are now, noted without a change in the log.
  void note_levels() {
    // Called at the start of a run and at the end of a reset. Input levels that a test set between
    // two runs thus become the starting point and do not show up as changes in the log.
    for (const Port& p : ports) last_levels[static_cast<size_t>(p.letter - 'A')] = pins(p);
  }
  std::vector<PinChange> pin_log;
  std::array<uint16_t, 11> last_levels{};
  Device* device_at(uint16_t a) const {
    // The device attached first wins when two claim the same address.
    for (Device* d : devices)
      if (d->claims(a)) return d;
    return nullptr;
  }
  // The chip's ports, at the addresses of the program's symbols where it
  // names them (so a test's text may place them), and the ports that only
  // the program's symbols name.
  void find_ports() {
    // Must run again after each load, since the addresses come from the program's symbols. A
    // letter ends in one of three ways: placed by the symbols, placed by the chip's facts, or left
    // out when neither knows it.
    ports.clear();
    for (char letter = 'A'; letter <= 'K'; ++letter) {
      const std::string x(1, letter);
      const int64_t* port = find_symbol("PORT" + x);
      const int64_t* lat = find_symbol("LAT" + x);
      const int64_t* tris = find_symbol("TRIS" + x);
      // All three symbols are needed to place a port. With one missing, the chip's own layout is
      // used: PORTx two bytes after TRISx and LATx four after it.
      if (port == nullptr || lat == nullptr || tris == nullptr) {
        if (const ChipFacts::Port* p = chip.facts().port(letter))
          ports.push_back({letter, static_cast<uint16_t>(p->tris + 2), static_cast<uint16_t>(p->tris + 4), p->tris, p->pins});
        continue;
      }
      const int64_t end = sfr_end();
      // A symbol outside the register area leaves the port out altogether, without falling back to
      // the chip's addresses. Address 0 is W0 and cannot be a port.
      if (*port <= 0 || *port >= end || *lat <= 0 || *lat >= end || *tris <= 0 || *tris >= end) continue;
      const uint16_t pins = chip.facts().port(letter) ? chip.port_pins(letter) : 0xFFFF;
      ports.push_back({letter, static_cast<uint16_t>(*port), static_cast<uint16_t>(*lat), static_cast<uint16_t>(*tris), pins});
    }
  }

  // The chip: its clock and peripherals (sim24_chip.h); the UARTs among
  // them (the chip's own, or those a test attached).
  mutable Chip chip{mem, [this](Pin pin, uint64_t cycle, bool& level) { return driven_level(pin, cycle, level); }};
  // Refers to a member of chip and so has to be declared after it, as chip has to come after mem,
  // which it takes by reference: members are initialised in the order of their declaration.
  UartModel& uart = chip.uart;
  // Each clock from the reset on, in chip cycles.
  std::vector<ClockSpan> clock_history;
  void absorb_clock() {
    for (const auto& [cycle, fcy] : chip.clock_changes) {
      // The chip notes its changes in cycles of the current run. They have to be taken over before
      // chip_base moves, which is why run and idle_to do it before they return.
      const uint64_t at = chip_base + cycle;
      // Two changes in the same cycle leave one entry with the later clock, so the history holds
      // no span of length zero from them.
      if (!clock_history.empty() && clock_history.back().cycle == at) clock_history.back().instruction_hz = fcy;
      else clock_history.push_back({at, fcy});
    }
    chip.clock_changes.clear();
  }
  double seconds_at(uint64_t chip_cycle) const {
    // Adds up the time of each span up to the cycle asked for. With spans of 4 MHz from cycle 0
    // and 16 MHz from cycle 4000, cycle 20000 gives 4000 / 4 MHz + 16000 / 16 MHz = 1 ms + 1 ms =
    // 2 ms. An empty history gives 0.
    double t = 0;
    for (size_t k = 0; k < clock_history.size(); ++k) {
      const uint64_t from = clock_history[k].cycle;
      if (from >= chip_cycle) break;
      const uint64_t to = k + 1 < clock_history.size() ? std::min(chip_cycle, clock_history[k + 1].cycle) : chip_cycle;
      const double hz = clock_history[k].instruction_hz;
      // A span with no known clock adds NaN, and the sum stays NaN for every later cycle. A caller
      // can tell that the time is unknown, where a 0 would look like a real time.
      t += hz > 0 ? static_cast<double>(to - from) / hz : std::nan("");
    }
    return t;
  }
  // The peripherals' events up to a cycle of this run.
  void take_chip_events(uint64_t upto) {
    // Asked before every instruction, so the common case of no event due ends here, before a
    // std::function is built for the call below.
    if (chip.next_event() > upto) return;
    chip.take_events(upto, [this](uint64_t t) { pins_updated(t); });
  }

  // ---- interrupts: the vector table, the controller and timer 1 (see
  // Machine::interrupt). Only a program with a handler in the table runs
  // the controller.
  struct Interrupts {
    // Set when at least one name of the vector table has a handler in the program. While it is
    // false the run loop does not look for interrupts at all.
    bool on = false;
    std::vector<uint32_t> handlers;   // entry of each vector (0: none)
    std::vector<uint16_t> ifs, iec, ipc;   // IFSx, IECx, IPCx addresses
    // Holds requests made through Machine::interrupt, one per vector; those of peripherals are
    // found in IFSx and IECx instead.
    std::vector<uint8_t> requests;   // priority of each vector's request (0: none)
    // Must equal the number of entries in requests that are not 0. Machine::interrupt raises it
    // only for a new entry and take_interrupt lowers it on taking one; at 0 the search through
    // requests is skipped.
    int pending = 0;                 // requests not taken yet
    uint64_t taken = 0;
    bool timer1 = false;
    uint16_t tmr1 = 0, pr1 = 0, t1con = 0;
    int t1_vector = -1;
    // Cycles counted since the last tick of timer 1, kept across instructions so that a prescale
    // of 256 works with instructions of one or two cycles.
    unsigned t1_prescale = 0;
  } irq;

  // The vector table as the linker script lays it out, and the registers
  // the controller reads.
  void set_up_interrupts() {
    irq = Interrupts{};
    const std::vector<std::string>& names = opt.vector_names;
    irq.handlers.assign(names.size(), 0);
    irq.requests.assign(names.size(), 0);
    for (size_t n = 0; n < names.size(); ++n) {
      // A handler is found by its vector's name with two underscores in front. Names without a
      // usable label keep 0 in handlers, and Machine::interrupt refuses those vectors.
      const int64_t* label = find_symbol("__" + names[n]);
      if (label == nullptr || *label <= 0 || *label > 0x7FFFFE) continue;
      irq.handlers[n] = static_cast<uint32_t>(*label);
      // Entry n of the table lies at program address 4 + 2n: vector 8, the first one of a
      // peripheral, is at 0x14. Writing the table lets the program read it back like other program
      // memory.
      set_pm_word(static_cast<uint32_t>(0x4 + 2 * n), irq.handlers[n]);
      irq.on = true;
      if (lower_case(names[n]) == "t1interrupt") irq.t1_vector = static_cast<int>(n);
    }
    if (!irq.on) return;
    const std::pair<const char*, std::vector<uint16_t>*> registers[] = {
        {"IFS", &irq.ifs}, {"IEC", &irq.iec}, {"IPC", &irq.ipc}};
    for (const auto& [reg, list] : registers) {
      // Registers are collected as IFS0, IFS1 and so on up to the first number with no usable
      // symbol. A list may not skip a number, because its index is used to work out the bit of an
      // interrupt source.
      for (int k = 0;; ++k) {
        const int64_t* a = find_symbol(reg + std::to_string(k));
        if (a == nullptr || *a <= 0 || *a >= 0x10000 || (*a & 1)) break;
        list->push_back(static_cast<uint16_t>(*a));
      }
    }
    const int64_t* tmr1 = find_symbol("TMR1");
    const int64_t* pr1 = find_symbol("PR1");
    const int64_t* t1con = find_symbol("T1CON");
    // Vectors 0 to 7 are not peripheral sources. The bound keeps t1_vector - 8, which count_timer1
    // uses as a source number, from going negative.
    irq.timer1 = irq.t1_vector >= 8 && tmr1 && pr1 && t1con;
    if (irq.timer1) {
      irq.tmr1 = static_cast<uint16_t>(*tmr1);
      irq.pr1 = static_cast<uint16_t>(*pr1);
      irq.t1con = static_cast<uint16_t>(*t1con);
    }
  }
  void reset_interrupts() {
    // Clears the requests but keeps the handlers and register addresses, which belong to the
    // loaded program. It writes registers, so reset calls it after memory has been cleared.
    std::fill(irq.requests.begin(), irq.requests.end(), 0);
    irq.pending = 0;
    irq.taken = 0;
    irq.t1_prescale = 0;
    if (!irq.on) return;
    // Each hex digit is the priority field of one source, so every source starts at priority 4.
    for (uint16_t a : irq.ipc) put16(a, 0x4444);
    if (irq.timer1) put16(irq.pr1, 0xFFFF);
  }
  int peripheral_priority(int source) const {
    // Four sources share an IPCx register, four bits apart with three bits used. Source 7 is in
    // IPC1 at bits 12 to 14. A register that the program does not name gives priority 0, which
    // does not interrupt.
    const size_t k = static_cast<size_t>(source / 4);
    return k < irq.ipc.size() ? (get16(irq.ipc[k]) >> (4 * (source % 4))) & 7 : 0;
  }
  // Before an instruction: enters the handler of the interrupt that wins.
  void take_interrupt() {
    int vector = -1, priority = 0;
    // The comparison is strict, so among requests of the same priority the lowest vector wins.
    for (size_t v = 0; irq.pending > 0 && v < irq.requests.size(); ++v)
      if (irq.requests[v] > priority) vector = static_cast<int>(v), priority = irq.requests[v];
    for (size_t k = 0; k < irq.ifs.size() && k < irq.iec.size(); ++k) {
      // A source competes when both its flag and its enable bit are set. The loop takes the set
      // bits from the lowest up; bit b of register k is source 16k + b.
      for (uint16_t due = get16(irq.ifs[k]) & get16(irq.iec[k]); due != 0; due &= static_cast<uint16_t>(due - 1)) {
        const int source = static_cast<int>(16 * k) + __builtin_ctz(due);
        const int p = peripheral_priority(source);
        // At equal priority the lower vector number goes first, also against a request of the
        // test. Source 3 at priority 4 is vector 11 and beats a request for vector 20 at priority
        // 4.
        if (p > priority || (p == priority && p > 0 && source + 8 < vector)) vector = source + 8, priority = p;
      }
    }
    if (vector < 0 || priority == 0) return;
    // CORCON bit 3 puts the processor above every interrupt priority, which is modelled as level
    // 8. Otherwise its level is SR<7:5>.
    const int cpu = (mem[r.corcon] & 0x08) ? 8 : (SR() >> 5) & 7;
    // An interrupt that cannot be taken is not lost: its request or flag stays and is looked at
    // again before the next instruction. A hold by DISI does not stop priority 7.
    if (priority <= cpu || (priority < 7 && nvm_clock < disi_end)) return;
    uint8_t& request = irq.requests[static_cast<size_t>(vector)];
    // Only the test's request is cleared. A peripheral's flag in IFSx stays set, and the handler
    // has to clear it or it is entered again after its RETFIE.
    if (request != 0) request = 0, --irq.pending;
    const uint32_t handler = static_cast<size_t>(vector) < irq.handlers.size() ? irq.handlers[static_cast<size_t>(vector)] : 0;
    if (handler == 0) fault("interrupt of vector " + std::to_string(vector) + " has no handler in the vector table");
    // Pushes the low word of the PC, then a word with SR<7:0> in its high byte, the CORCON bit in
    // bit 7 and PC<22:16> below. For pc 0x012346 and SR 0x0003 that is 0x2346 and then 0x0301.
    // RETFIE takes this layout apart again, so both must change together.
    push(static_cast<uint16_t>(pc & 0xFFFF));
    push(static_cast<uint16_t>(((SR() & 0xFF) << 8) | ((mem[r.corcon] & 0x08) ? 0x80 : 0) | ((pc >> 16) & 0x7F)));
    // RA is stacked with SR<7:0> and cleared, so that the handler runs
    // normally; RETFIE sets it again and the REPEAT goes on.
    setSR(static_cast<uint16_t>((SR() & ~(0xE0 | F_RA)) | (priority << 5)));
    // The handler may contain a divide of its own, so the one it came into is set aside here and
    // brought back by RETFIE.
    divide_frames.push_back(divide_run);
    divide_run = DivideRun{};
    pc = handler;
    ++irq.taken;
  }
  // After an instruction of n cycles that found timer 1 on: it counts them.
  void count_timer1(uint64_t n) {
    const uint16_t con = get16(irq.t1con);
    if (con & 0x0002) return;   // an outside clock: nothing counts here
    static constexpr unsigned kRatio[] = {1, 8, 64, 256};
    const unsigned ratio = kRatio[(con >> 4) & 3];
    for (; n > 0; --n) {
      // Counts cycle by cycle, since one instruction can bring more than one tick at a small
      // prescale. T1CON bits 4 and 5 choose the ratio.
      if (++irq.t1_prescale < ratio) continue;
      irq.t1_prescale = 0;
      const uint16_t count = get16(irq.tmr1);
      // The count returns to 0 one tick after it has reached PR1, and the flag is set then. With
      // PR1 = 3 it goes 0, 1, 2, 3, 0: a period of PR1 + 1 = 4 ticks.
      if (count != get16(irq.pr1)) {
        put16(irq.tmr1, static_cast<uint16_t>(count + 1));
        continue;
      }
      put16(irq.tmr1, 0);
      const int source = irq.t1_vector - 8;
      if (static_cast<size_t>(source / 16) < irq.ifs.size()) {
        const uint16_t a = irq.ifs[static_cast<size_t>(source / 16)];
        put16(a, static_cast<uint16_t>(get16(a) | (1u << (source % 16))));
      }
    }
  }

  // ---- raw access
  uint16_t get16(uint16_t a) const { return static_cast<uint16_t>(mem[a] | (mem[static_cast<uint16_t>(a + 1)] << 8)); }
  // Plain memory access: no device, chip or port is involved and nothing is notified. The high
  // byte's address wraps from 0xFFFF to 0x0000.
  void put16(uint16_t a, uint16_t v) {
    mem[a] = static_cast<uint8_t>(v);
    mem[static_cast<uint16_t>(a + 1)] = static_cast<uint8_t>(v >> 8);
  }
  uint16_t W(int n) const { return get16(static_cast<uint16_t>(2 * n)); }
  // The stack pointer is kept even here as well as in sfr_write8, because this path does not go
  // through the register write.
  void setW(int n, uint16_t v) { put16(static_cast<uint16_t>(2 * n), n == 15 ? (v & 0xFFFE) : v); }
  uint16_t SR() const { return get16(r.sr); }
  void setSR(uint16_t v) { put16(r.sr, v); }
  // Replaces the bits in mask by those of value and leaves the rest of SR alone, the priority
  // level and RA included.
  void flags(uint16_t mask, uint16_t value) { setSR(static_cast<uint16_t>((SR() & ~mask) | (value & mask))); }
  bool flag(uint16_t f) const { return (SR() & f) != 0; }

  // A trap is an error that the chip itself would raise; a fault, below, is something this
  // simulator does not run. Both leave the current instruction at once, with pc still on it.
  [[noreturn]] static void trap(Trap t, const std::string& msg) { throw StopSignal{Stop::Trap, t, msg}; }
  [[noreturn]] static void fault(const std::string& msg) { throw StopSignal{Stop::Fault, Trap::None, msg}; }

  // ---- program memory
  uint32_t pm_word(uint32_t addr) const {
    // A program word takes two addresses, so its index is half the address. Words beyond the dense
    // array are kept by even address in pm_far, and one that was never set reads as erased,
    // 0xFFFFFF.
    uint32_t idx = (addr & 0xFFFFFF) >> 1;
    if (idx < prog.pm.size()) return prog.pm[idx];
    auto it = prog.pm_far.find(addr & 0xFFFFFE);
    return it == prog.pm_far.end() ? 0xFFFFFF : it->second;
  }
  void set_pm_word(uint32_t addr, uint32_t v) {
    // Changes the words that table reads and the PSV window see. The decoded instructions in
    // prog.code are a separate copy and stay as they were.
    uint32_t idx = (addr & 0xFFFFFF) >> 1;
    if (idx < prog.pm.size()) prog.pm[idx] = v & 0xFFFFFF;
    else prog.pm_far[addr & 0xFFFFFE] = v & 0xFFFFFF;
  }

  // ---- data space with the PSV window
  // Program address behind a data address of the window, or -1 when the
  // address reads RAM.
  int64_t psv_address(uint16_t a, bool& upper) const {
    upper = false;
    if (a < 0x8000) return -1;
    if (prog.family == Family::E) {
      // On the E family psvpag holds the address of DSRPAG. Its bit 9 selects program memory, bit
      // 8 the upper byte of each word, and the low eight bits are the page.
      uint16_t dsrpag = get16(r.psvpag);
      if (!(dsrpag & 0x200)) return -1;
      upper = (dsrpag & 0x100) != 0;
      return (static_cast<int64_t>(dsrpag & 0xFF) << 15) | (a & 0x7FFF);
    }
    if (!(mem[r.corcon] & 0x04)) return -1;
    // The page supplies the address from bit 15 up, the data address its low 15 bits. Page 2 with
    // data address 0x8010 gives 0x10000 | 0x0010 = 0x10010.
    return (static_cast<int64_t>(mem[r.psvpag]) << 15) | (a & 0x7FFF);
  }
  uint16_t psv_value(int64_t pa, bool upper) const {
    uint32_t w = pm_word(static_cast<uint32_t>(pa));
    return static_cast<uint16_t>(upper ? ((w >> 16) & 0xFF) : (w & 0xFFFF));
  }
  // DISICNT: the instructions that a DISI (or a write of the register)
  // still holds interrupts of priority 1 to 6 off for, after this one. A
  // write of n holds them off for the n + 1 instructions after it, as
  // DISI #n does; 0 ends the hold at once.
  uint16_t disi_count() const {
    return static_cast<uint16_t>(disi_end > nvm_clock ? std::min<uint64_t>(disi_end - nvm_clock, 0x3FFF) : 0);
  }
  void set_disi_count(uint16_t v) {
    const uint16_t n = v & 0x3FFF;
    disi_end = n == 0 ? 0 : nvm_clock + 1 + n;
  }
  uint8_t rd8(uint16_t a) const {
    // The order of these tests decides who answers an address: DISICNT, a port, the PSV window, a
    // UART, a device, the chip, and at last memory. An attached device can therefore stand in for
    // a register that the chip models, but not for PORTx.
    if ((a & 0xFFFE) == r.disicnt) return static_cast<uint8_t>(disi_count() >> (8 * (a & 1)));
    if (const Port* p = port_at(a)) return static_cast<uint8_t>(port_read(*p) >> (8 * (a & 1)));
    bool upper;
    int64_t pa = psv_address(a, upper);
    // Clearing bit 0 makes both bytes come from the same program word; the shift then picks the
    // low or high half.
    if (pa >= 0) return static_cast<uint8_t>(psv_value(pa & ~1LL, upper) >> (8 * (a & 1)));
    if (uint8_t v; uart.read8(a, cycles, v)) return v;
    if (!devices.empty())
      if (Device* d = device_at(a)) return d->read8(a, cycles);
    if (chip.reads(a)) return chip.read8(a, cycles);
    return mem[a];
  }
  uint16_t rd16(uint16_t a) const {
    if (a & 1) trap(Trap::AddressError, "word read at odd address " + hex(a, 4));
    if (a == r.disicnt) return disi_count();
    if (const Port* p = port_at(a)) return port_read(*p);
    bool upper;
    int64_t pa = psv_address(a, upper);
    if (pa >= 0) return psv_value(pa, upper);
    // Words of a UART, a device or the chip are read as two byte reads, low first. They are
    // separate calls, in this order and at the same cycle, so a read with a side effect happens
    // once per byte.
    if (uart.claims(a)) return static_cast<uint16_t>(rd8(a) | (rd8(static_cast<uint16_t>(a + 1)) << 8));
    if ((!devices.empty() && (device_at(a) || device_at(static_cast<uint16_t>(a + 1)))) || chip.reads(a))
      return static_cast<uint16_t>(rd8(a) | (rd8(static_cast<uint16_t>(a + 1)) << 8));
    return get16(a);
  }
  void sfr_write8(uint16_t a, uint8_t v) {
    if (a == 0x1E) v &= 0xFE;  // W15<0> is always 0
    if (a == r.splim || a == r.splim + 1) splim_set = true;
    // Keeps the RA bit that memory holds, so that a program writing SR cannot start or break off a
    // REPEAT.
    if (a == r.sr) v = static_cast<uint8_t>((v & ~F_RA) | (mem[a] & F_RA));  // RA is read-only
    if ((a & 0xFFFE) == r.disicnt) {
      const uint16_t now = disi_count();
      // A byte write of DISICNT is joined with the other half of the current count, then set like
      // a whole word, so the hold starts anew from this instruction.
      return set_disi_count((a & 1) ? static_cast<uint16_t>((now & 0x00FF) | (v << 8))
                                    : static_cast<uint16_t>((now & 0xFF00) | v));
    }
    mem[a] = v;
  }
  bool in_eeprom(uint32_t addr) const {
    // The start is compared first, so the subtraction cannot wrap below 0. Comparing the distance
    // also avoids an overflow of start plus size.
    return opt.eeprom_bytes != 0 && addr >= opt.eeprom_start && addr - opt.eeprom_start < opt.eeprom_bytes;
  }
  bool nvm_register(uint16_t a) const {
    a &= 0xFFFE;
    return opt.eeprom_bytes != 0 && a >= 0x60 && (a == opt.nvmcon_address || a == opt.nvmkey_address);
  }
  // A write of the whole word of NVMKEY or NVMCON.
  void nvm_write(uint16_t a, uint16_t v) {
    // The unlock works in steps, each with interrupts held off by DISI: 0x55, then 0xAA, then the
    // start of NVMCON. Any other value written to NVMKEY, or a key written without the hold,
    // begins the sequence again.
    const bool quiet = nvm_clock < disi_end;
    if (a == opt.nvmkey_address) {
      if (quiet && v == 0x55) nvm_key = 1;
      else if (quiet && v == 0xAA && nvm_key == 1) nvm_key = 2, nvm_key_time = nvm_clock;
      else nvm_key = 0;
      return;  // NVMKEY reads as 0
    }
    // An operation starts when bit 15 goes from 0 to 1. As the line that stores the word clears
    // that bit, the operation appears finished to a program that polls it straight afterwards.
    const bool start = (v & 0x8000) && !(get16(a) & 0x8000);
    // The start has to be the very next instruction after the write of 0xAA. With 0xAA written at
    // instruction 50, NVMCON must be written at 51; one instruction in between leaves it locked.
    const bool unlocked = nvm_key == 2 && nvm_clock == nvm_key_time + 1;
    // Every write of NVMCON uses up the key, whether or not it starts something, so each operation
    // needs a fresh unlock.
    nvm_key = 0;
    put16(a, static_cast<uint16_t>(v & 0x7FFF));
    // A start that is locked or lacks bit 14 is passed over without a fault; the EEPROM keeps its
    // contents and the latch stays full.
    if (!start || !unlocked || !(v & 0x4000)) return;
    if (!latch_full) fault("NVMCON started without a table write into the EEPROM");
    const uint32_t old = pm_word(latch_addr);
    // An erase sets the word to all ones. The write below can only clear bits, as it ANDs: 0x1234
    // into an erased word gives 0x1234, but 0x00FF written over that gives 0x0034.
    if ((v & 0x7F) == 0x44) set_pm_word(latch_addr, 0xFFFFFF);
    else if ((v & 0x7F) == 0x04) set_pm_word(latch_addr, old & (0xFF0000u | latch_data));
    else fault("NVMCON operation " + hex(v, 4) + " is not modelled");
    latch_full = false;
  }
  void wr8(uint16_t a, uint8_t v) {
    // A byte write is widened to the whole word. NVMKEY is not stored in memory, so its other half
    // counts as 0 and a byte write of 0x55 to the low address gives the key 0x0055.
    if (nvm_register(a)) {
      const uint16_t word = static_cast<uint16_t>(a & 0xFFFE);
      const uint16_t old = get16(word);
      return nvm_write(word, (a & 1) ? static_cast<uint16_t>((old & 0x00FF) | (v << 8))
                                     : static_cast<uint16_t>((old & 0xFF00) | v));
    }
    if (uart.write8(a, v, cycles, [this](uint16_t w) { return get16(w); })) return uart_written(a);
    if (!devices.empty())
      if (Device* d = device_at(a)) return d->write8(a, v, cycles);
    if (chip.writes(a)) return chip_written(chip.write8(a, v, cycles));
    // Below 0x60 lie the core registers, among them W0 to W15, SR and SPLIM, whose special bits
    // sfr_write8 looks after.
    if (a < 0x60) return sfr_write8(a, v);
    const uint16_t written = a;
    // A write of PORTx lands in the same byte of LATx. The address that the program used is kept
    // in written for the notice at the end.
    if (const Port* p = port_at(a)) a = static_cast<uint16_t>(p->lat + (a & 1));
    mem[a] = v;
    // Bits that the port lacks have to go before the pins are looked at, or devices would be told
    // of a state that LATx does not keep.
    keep_port_pins(a);
    notify_pins(written);
  }
  // After a write of a UART's registers: its frames and, for UxSTA, its
  // pin may change.
  void uart_written(uint16_t a) {
    // The write may have started or altered a frame, so the chip works out its next event anew.
    // Without this, take_chip_events could go by an outdated one.
    chip.refresh();
    for (const UartModel::Port& p : uart.ports)
      if (p.chip && (a & 0xFFFE) == p.sta) return pins_updated(cycles);
  }
  void chip_written(bool pins) {
    // The clock history is brought up to date first, because a device may ask for the time in
    // seconds from within pins_changed.
    absorb_clock();
    if (pins) pins_updated(cycles);
  }
  // LATx and TRISx keep no bit of a pin that the port lacks.
  void keep_port_pins(uint16_t a) {
    const uint16_t word = static_cast<uint16_t>(a & 0xFFFE);
    for (const Port& p : ports)
      if (word == p.lat || word == p.tris) put16(word, static_cast<uint16_t>(get16(word) & p.pins));
  }
  void wr16(uint16_t a, uint16_t v) {
    if (a & 1) trap(Trap::AddressError, "word write at odd address " + hex(a, 4));
    if (uart.claims(a)) {
      const auto peek = [this](uint16_t w) { return get16(w); };
      // Both bytes go in before uart_written runs, so the chip plans its events from the complete
      // word and the pins are looked at once.
      uart.write8(a, static_cast<uint8_t>(v), cycles, peek);
      uart.write8(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8), cycles, peek);
      return uart_written(a);
    }
    if (!devices.empty() && (device_at(a) || device_at(static_cast<uint16_t>(a + 1)))) {
      // Each half takes the full path of a byte write, so when a device claims just one of them
      // the other still reaches the register or memory it belongs to.
      wr8(a, static_cast<uint8_t>(v));
      wr8(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
      return;
    }
    // Taken as one word ahead of the path by bytes, where the low byte alone would already have
    // changed the hold.
    if (a == r.disicnt) return set_disi_count(v);
    if (a < 0x60) {
      sfr_write8(a, static_cast<uint8_t>(v));
      sfr_write8(static_cast<uint16_t>(a + 1), static_cast<uint8_t>(v >> 8));
      return;
    }
    if (nvm_register(a)) return nvm_write(a, v);
    if (chip.writes(a)) return chip_written(chip.write16(a, v, cycles));
    const uint16_t written = a;
    if (const Port* p = port_at(a)) a = p->lat;
    put16(a, v);
    keep_port_pins(a);
    notify_pins(written);
  }

  void stack_check(uint16_t e) const {
    // The address checked is the one about to be used, not W15 after the access. An access exactly
    // at SPLIM is allowed; the next word is not.
    if (e < r.ram_start)
      trap(Trap::StackError, "stack access at " + hex(e, 4) + " below the start of RAM " + hex(r.ram_start, 4));
    if (splim_set && e > get16(r.splim))
      trap(Trap::StackError, "stack access at " + hex(e, 4) + " above SPLIM " + hex(get16(r.splim), 4));
  }

  // ---- operands
  uint16_t ea(const Opnd& o, unsigned step) {
    // Works out the address and applies the register change of the addressing mode. Post modes
    // return the old value, pre modes the new one: with W1 = 0x0902 and step 2, pre-decrement
    // stores and returns 0x0900, while post-decrement returns 0x0902. Call it once per operand,
    // since a second call would move the register again.
    uint16_t w = W(o.reg);
    uint16_t e = w;
    switch (o.mode) {
      case M_IND: break;
      case M_POSTINC: setW(o.reg, static_cast<uint16_t>(w + step)); break;
      case M_POSTDEC: setW(o.reg, static_cast<uint16_t>(w - step)); break;
      case M_PREINC: e = static_cast<uint16_t>(w + step); setW(o.reg, e); break;
      case M_PREDEC: e = static_cast<uint16_t>(w - step); setW(o.reg, e); break;
      case M_REGOFF: e = static_cast<uint16_t>(w + W(o.reg2)); break;
      case M_LITOFF: e = static_cast<uint16_t>(w + o.val); break;
      default: break;
    }
    // Any access through W15 is held to the stack's bounds, not just pushes and pops.
    if (o.reg == 15) stack_check(e);
    return e;
  }
  uint16_t rd(const Opnd& o, bool byte) {
    switch (o.mode) {
      // A byte read of a W register takes its low byte.
      case M_REG: return byte ? mem[2 * o.reg] : W(o.reg);
      case M_LIT: return static_cast<uint16_t>(o.val);
      case M_FILE: return byte ? rd8(static_cast<uint16_t>(o.val)) : rd16(static_cast<uint16_t>(o.val));
      default: {
        uint16_t e = ea(o, byte ? 1 : 2);
        return byte ? rd8(e) : rd16(e);
      }
    }
  }
  void wr(const Opnd& o, bool byte, uint16_t v) {
    switch (o.mode) {
      case M_REG:
        // A byte written to a W register changes the low byte and leaves the high one. It goes
        // through wr8, where bit 0 of W15 is cleared.
        if (byte) wr8(static_cast<uint16_t>(2 * o.reg), static_cast<uint8_t>(v));
        else setW(o.reg, v);
        return;
      case M_FILE:
        if (byte) wr8(static_cast<uint16_t>(o.val), static_cast<uint8_t>(v));
        else wr16(static_cast<uint16_t>(o.val), v);
        return;
      default: {
        uint16_t e = ea(o, byte ? 1 : 2);
        if (byte) wr8(e, static_cast<uint8_t>(v));
        else wr16(e, v);
      }
    }
  }
  // Resolves an operand once for read-modify-write: a data address.
  uint16_t place(const Opnd& o, bool byte) {
    // W registers are part of data memory, Wn at address 2n, so register operands can share the
    // path of memory operands in the bit instructions.
    if (o.mode == M_REG) return static_cast<uint16_t>(2 * o.reg);
    if (o.mode == M_FILE) return static_cast<uint16_t>(o.val);
    return ea(o, byte ? 1 : 2);
  }

  // ---- arithmetic and flags
  uint16_t add(uint32_t a, uint32_t b, uint32_t cin, bool byte, bool sticky) {
    // Byte and word forms differ only in these masks. The digit carry comes out of bit 3 for a
    // byte and out of bit 7 for a word.
    uint32_t mask = byte ? 0xFF : 0xFFFF, msb = byte ? 0x80 : 0x8000, dcm = byte ? 0x0F : 0xFF;
    a &= mask;
    b &= mask;
    uint32_t sum = a + b + cin;
    uint32_t res = sum & mask;
    uint16_t f = 0;
    if (sum > mask) f |= F_C;
    if ((a & dcm) + (b & dcm) + cin > dcm) f |= F_DC;
    // Overflow means that both operands have the same sign and the result has the other. As bytes,
    // 0x7F + 0x01 = 0x80 sets OV, N and DC and clears C and Z.
    if (~(a ^ b) & (a ^ res) & msb) f |= F_OV;
    if (res & msb) f |= F_N;
    uint16_t m = F_C | F_DC | F_OV | F_N | F_Z;
    if (res == 0) {
      // The forms with carry can clear Z but not set it. After a sum over several words Z then
      // tells whether the whole result is 0: a zero upper word leaves the Z of the lower one
      // standing.
      if (sticky) m &= static_cast<uint16_t>(~F_Z);
      else f |= F_Z;
    }
    flags(m, f);
    return static_cast<uint16_t>(res);
  }
  uint16_t sub(uint32_t a, uint32_t b, uint32_t cin, bool byte, bool sticky) {
    // Subtracts by adding the complement, so cin is 1 for no borrow and C comes out set when there
    // was none. 5 - 3 is 5 + 0xFFFC + 1 = 0x10002, giving 2 with C set; 3 - 5 gives 0xFFFE with C
    // clear.
    return add(a, ~b & (byte ? 0xFFu : 0xFFFFu), cin, byte, sticky);
  }
  void nz(uint16_t res, bool byte) {
    // Leaves C, OV and DC as they were, which the logic instructions rely on.
    uint16_t f = 0;
    if ((res & (byte ? 0xFF : 0xFFFF)) == 0) f |= F_Z;
    if (res & (byte ? 0x80 : 0x8000)) f |= F_N;
    flags(F_N | F_Z, f);
  }
  void nzc(uint16_t res, bool byte, bool carry) {
    nz(res, byte);
    flags(F_C, carry ? F_C : 0);
  }

  uint16_t alu2(uint8_t k, uint16_t x, uint16_t y, bool byte) {
    // The carry is read before anything changes the flags. The plain subtractions pass 1 instead,
    // meaning no borrow, and the reversed ones swap the operands.
    uint32_t c = flag(F_C) ? 1 : 0;
    uint16_t mask = byte ? 0xFF : 0xFFFF;
    uint16_t res;
    switch (k) {
      case A_ADD: return add(x, y, 0, byte, false);
      case A_ADDC: return add(x, y, c, byte, true);
      case A_SUB: return sub(x, y, 1, byte, false);
      case A_SUBB: return sub(x, y, c, byte, true);
      case A_SUBR: return sub(y, x, 1, byte, false);
      case A_SUBBR: return sub(y, x, c, byte, true);
      case A_AND: res = x & y & mask; break;
      case A_IOR: res = (x | y) & mask; break;
      default: res = (x ^ y) & mask; break;
    }
    nz(res, byte);
    return res;
  }

  uint16_t alu1(uint8_t k, uint16_t x, bool byte) {
    uint16_t mask = byte ? 0xFF : 0xFFFF, msb = byte ? 0x80 : 0x8000;
    x &= mask;
    bool c = flag(F_C);
    uint16_t res;
    switch (k) {
      case A_INC: return add(x, 1, 0, byte, false);
      case A_INC2: return add(x, 2, 0, byte, false);
      case A_DEC: return sub(x, 1, 1, byte, false);
      case A_DEC2: return sub(x, 2, 1, byte, false);
      // Negation is 0 - x, so C is set for x = 0 alone, the one case without a borrow.
      case A_NEG: return sub(0, x, 1, byte, false);
      case A_COM: res = ~x & mask; nz(res, byte); return res;
      case A_MOVTEST: nz(x, byte); return x;
      case A_SL: res = (x << 1) & mask; nzc(res, byte, x & msb); return res;
      case A_LSR: res = x >> 1; nzc(res, byte, x & 1); return res;
      case A_ASR: res = static_cast<uint16_t>((x >> 1) | (x & msb)); nzc(res, byte, x & 1); return res;
      // The old carry enters at the bottom and the top bit leaves into C: the byte 0x81 with C
      // clear becomes 0x02 with C set.
      case A_RLC: res = static_cast<uint16_t>(((x << 1) | (c ? 1 : 0)) & mask); nzc(res, byte, x & msb); return res;
      case A_RLNC: res = static_cast<uint16_t>(((x << 1) | ((x & msb) ? 1 : 0)) & mask); nz(res, byte); return res;
      case A_RRC: res = static_cast<uint16_t>((x >> 1) | (c ? msb : 0)); nzc(res, byte, x & 1); return res;
      default: res = static_cast<uint16_t>((x >> 1) | ((x & 1) ? msb : 0)); nz(res, byte); return res;  // RRNC
    }
  }

  bool cond(uint8_t cc) const {
    uint16_t s = SR();
    bool C = s & F_C, Z = s & F_Z, OV = s & F_OV, N = s & F_N;
    switch (cc) {
      case CC_OV: return OV;
      case CC_C: return C;
      case CC_Z: return Z;
      case CC_N: return N;
      // Signed comparisons use N != OV for less than, which stays right when the subtraction
      // overflowed. Unsigned ones use C, where a clear C means a borrow and so less than.
      case CC_LE: return Z || (N != OV);
      case CC_LT: return N != OV;
      case CC_LEU: return !C || Z;
      case CC_NOV: return !OV;
      case CC_NC: return !C;
      case CC_NZ: return !Z;
      case CC_NN: return !N;
      case CC_GT: return !Z && (N == OV);
      case CC_GE: return N == OV;
      case CC_GTU: return C && !Z;
    }
    return false;
  }

  // ---- stack
  void push(uint16_t v) {
    uint16_t sp = W(15);
    // The stack grows upwards and W15 points at the next free word. The address is checked and
    // written first and W15 moved last, so a trap here leaves W15 unchanged.
    stack_check(sp);
    wr16(sp, v);
    setW(15, static_cast<uint16_t>(sp + 2));
  }
  uint16_t pop() {
    uint16_t sp = static_cast<uint16_t>(W(15) - 2);
    stack_check(sp);
    uint16_t v = rd16(sp);
    setW(15, sp);
    return v;
  }
  void push_return(uint32_t ret) {
    // Low word first, then bits 16 to 22, so that pop_return finds the high part on top.
    push(static_cast<uint16_t>(ret & 0xFFFF));
    push(static_cast<uint16_t>((ret >> 16) & 0x7F));
  }
  uint32_t pop_return(uint16_t* frame = nullptr) {
    uint16_t hi = pop();
    uint16_t lo = pop();
    // After an interrupt the high word also carries SR<7:0> and the CORCON bit. Only RETFIE asks
    // for it; the other returns drop those bits with the mask below.
    if (frame) *frame = hi;
    return ((static_cast<uint32_t>(hi & 0x7F) << 16) | lo) & 0x7FFFFE;
  }

  // Cycles of one instruction that went from pc_ to next (the runs of a
  // REPEAT are counted where they happen): the F and H cores' counts, and
  // the E core's where they differ (its data sheet's: a taken branch and
  // every call and goto 4, a return 6, a table read 5, a table write 2).
  unsigned cycles_of(const Insn& in, uint32_t pc_, uint32_t next) const {
    const bool e = prog.family == Family::E;
    switch (in.op) {
      case OP_BRA: case OP_BRAW: case OP_GOTO: case OP_GOTOW:
      case OP_CALL: case OP_CALLW: case OP_RCALL: case OP_RCALLW:
        return e ? 4 : 2;
      case OP_TBLRDL: case OP_TBLRDH: return e ? 5 : 2;
      case OP_TBLWTL: case OP_TBLWTH: return e ? 2 : 1;
      case OP_MOVD: return 2;
      case OP_RETURN: case OP_RETLW: case OP_RETFIE: return e ? 6 : 3;
      // Whether the branch was taken is read off the next address. A taken branch to the
      // instruction right after it therefore counts as not taken, 1 cycle.
      case OP_BRACC: return next == pc_ + 2 ? 1 : e ? 4 : 2;
      case OP_CPS: case OP_BIT:
        // A skip costs one cycle more for each word passed over: with next at pc_ + 4 that is 2
        // cycles, and over a two-word instruction, at pc_ + 6, it is 3.
        return next > pc_ + 2 ? 1 + (next - pc_ - 2) / 2 : 1;
      default: return 1;
    }
  }

  uint32_t skip_next(uint32_t pc_) const {
    uint32_t idx = (pc_ >> 1) + 1;
    // A skip has to pass over both words of a two-word instruction, or the run would go on in its
    // middle. From 0x200 over such an instruction the next address is 0x206. Words that are not
    // instructions count as one.
    uint32_t words = idx < prog.code.size() && prog.code[idx].op > OP_SECOND ? prog.code[idx].words : 1;
    return pc_ + 2 + 2 * words;
  }

  // A divide runs as the 18 passes of its REPEAT #17: the first loads the
  // dividend's magnitude into W1:W0, sixteen shift it left a bit at a time,
  // subtracting the divisor's magnitude from W1 where it goes and setting
  // the quotient bit in W0, and the last gives both their signs and sets the
  // flags. RCOUNT counts the passes, so an interrupt can come between any
  // two. When every pass found W0, W1 and the divisor as the pass before
  // left them and the passes were 18, the result is the exact one (with the
  // chip's flags and low bits on an overflow); a handler that changed one of
  // them or RCOUNT leaves what the passes computed from what they found.
  struct DivideRun {
    bool active = false;
    // Goes false for good once W0, W1 or the divisor differ from what the last pass left; the
    // exact result is then not used at the end.
    bool intact = true;
    int passes = 0;
    uint16_t divisor = 0, w0 = 0, w1 = 0;   // as the last pass left them
    bool negative_q = false, negative_r = false;
    uint16_t q = 0, rem = 0, flags = 0;     // the exact result
  };
  DivideRun divide_run;
  std::vector<DivideRun> divide_frames;   // the divides that interrupts came into

  void divide_pass(const Insn& in) {
    DivideRun& d = divide_run;
    const int m = in.a.reg, n = in.b.reg;
    const bool is_signed = in.sub == D_SW || in.sub == D_SD;
    const uint16_t dv = W(n);
    if (!d.active) {
      // The divisor is tested on the first pass, before any register changes, so W0 and W1 still
      // hold the dividend when the trap stops the run.
      if (dv == 0) trap(Trap::MathError, "divide by zero");
      int64_t dividend, divisor, q, rem;
      if (is_signed) {
        dividend = in.sub == D_SW ? static_cast<int16_t>(W(m))
                                  : static_cast<int32_t>((static_cast<uint32_t>(W(m + 1)) << 16) | W(m));
        divisor = static_cast<int16_t>(dv);
      } else {
        dividend = in.sub == D_UW ? W(m) : ((static_cast<int64_t>(W(m + 1)) << 16) | W(m));
        divisor = dv;
      }
      // The exact result is worked out at once in 64 bits, where even the most negative dividend
      // divided by -1 fits. The remainder takes the sign of the dividend, as negative_r does
      // below.
      q = dividend / divisor;
      rem = dividend % divisor;
      // The quotient must fit 16 bits: unsigned, 0x20000 divided by 1 does not and sets OV. Z and
      // N below describe the remainder, not the quotient.
      const bool over = is_signed ? q < -32768 || q > 32767 : q > 0xFFFF;
      d = DivideRun{};
      d.active = true;
      d.divisor = dv;
      d.q = static_cast<uint16_t>(q & 0xFFFF);
      d.rem = static_cast<uint16_t>(rem & 0xFFFF);
      d.flags = static_cast<uint16_t>((over ? F_OV : 0) | (rem == 0 ? F_Z : 0) | (is_signed && rem < 0 ? F_N : 0));
      d.negative_q = (dividend < 0) != (divisor < 0);
      d.negative_r = dividend < 0;
      const auto magnitude = static_cast<uint32_t>(dividend < 0 ? -dividend : dividend);
      // The passes work on magnitudes and keep the signs for the end. For -7 / 2 this loads 7; the
      // steps reach quotient 3 and remainder 1, and the last pass turns them into 0xFFFD and
      // 0xFFFF.
      d.w0 = static_cast<uint16_t>(magnitude);
      d.w1 = static_cast<uint16_t>(magnitude >> 16);
    } else {
      if (W(0) != d.w0 || W(1) != d.w1 || dv != d.divisor) d.intact = false;
      const uint32_t by = is_signed && static_cast<int16_t>(dv) < 0 ? static_cast<uint16_t>(-dv) : dv;
      uint32_t high = W(1), low = W(0);
      // RCOUNT is 17 on the first pass, 16 down to 1 on the sixteen steps and 0 on the last. The
      // run loop lowers it after each pass, so the value here is the number of passes still to
      // come.
      if (get16(r.rcount) != 0) {   // a step of the quotient
        // Shifts the pair W1:W0 left by one. The quotient bits enter W0 from the right as the
        // dividend's bits leave it on the left.
        high = (high << 1) | (low >> 15);
        low = (low << 1) & 0xFFFF;
        // The test for 0 is needed even though the first pass traps on it: a handler may have
        // cleared the divisor since.
        if (by != 0 && high >= by) high -= by, low |= 1;
      } else {                       // the last pass: the signs
        if (d.negative_q) low = (0x10000 - low) & 0xFFFF;
        if (d.negative_r) high = (0x10000 - high) & 0xFFFF;
      }
      d.w0 = static_cast<uint16_t>(low);
      d.w1 = static_cast<uint16_t>(high);
    }
    ++d.passes;
    const bool last = get16(r.rcount) == 0;
    if (last && d.intact && d.passes == 18) {
      d.w0 = d.q;
      d.w1 = d.rem;
    }
    setW(0, d.w0);
    setW(1, d.w1);
    if (last) {
      const uint16_t f = d.intact && d.passes == 18
                             ? d.flags
                             : static_cast<uint16_t>((d.w1 == 0 ? F_Z : 0) | (is_signed && (d.w1 & 0x8000) ? F_N : 0));
      flags(F_OV | F_Z | F_N, f);
      // Marks the divide as over, so that the next pass of any divide loads its operands afresh.
      d.active = false;
    }
  }

  uint32_t tbl_address(uint16_t e) const {
    uint8_t page = mem[r.tblpag];
    // TBLPAG gives the address bits from 16 up: page 0x01 with 0x2340 is program address 0x012340.
    return (static_cast<uint32_t>(page) << 16) | e;
  }

  // Executes one instruction at pc_ and returns the next PC.
  uint32_t exec(const Insn& in, uint32_t pc_) {
    // Returns the next address without touching pc. When an instruction throws, pc thus still
    // points at it, and the next run starts with the same instruction.
    bool byte = in.byte;
    switch (in.op) {
      case OP_NONE: fault("no instruction at program address " + hex(pc_, 6));
      case OP_DATA: fault("executed a data word at program address " + hex(pc_, 6));
      case OP_SECOND:
      case OP_NOP: break;
      case OP_ALU2: {
        uint16_t x = rd(in.a, byte);
        uint16_t y = rd(in.b, byte);
        // Both operands are read, and the flags set, before the result is stored. An instruction
        // whose destination is SR itself therefore ends with the stored value, not with its flags.
        wr(in.c, byte, alu2(in.sub, x, y, byte));
        break;
      }
      case OP_ALU1: wr(in.c, byte, alu1(in.sub, rd(in.a, byte), byte)); break;
      case OP_CMP: {
        uint16_t x = rd(in.a, byte);
        uint16_t y = rd(in.b, byte);
        // The form with borrow takes C as it stands and can only clear Z, so a compare over
        // several words ends with a Z that covers them all.
        if (in.sub == A_CMPB) sub(x, y, flag(F_C) ? 1 : 0, byte, true);
        else sub(x, y, 1, byte, false);
        break;
      }
      case OP_MOV: wr(in.c, byte, rd(in.a, byte)); break;
      case OP_MOVD: {
        uint16_t lo, hi;
        if (in.a.mode == M_REG) {
          lo = W(in.a.reg);
          hi = W(in.a.reg + 1);
        } else {
          // The pointer moves by 4, the size of the pair. Both words are read before either is
          // written, so source and destination pairs may overlap.
          uint16_t e = ea(in.a, 4);
          lo = rd16(e);
          hi = rd16(static_cast<uint16_t>(e + 2));
        }
        if (in.c.mode == M_REG) {
          setW(in.c.reg, lo);
          setW(in.c.reg + 1, hi);
        } else {
          uint16_t e = ea(in.c, 4);
          // ea checked the first word only; the second lies two bytes higher and can be the one
          // beyond SPLIM.
          if (in.c.reg == 15) stack_check(static_cast<uint16_t>(e + 2));
          wr16(e, lo);
          wr16(static_cast<uint16_t>(e + 2), hi);
        }
        break;
      }
      case OP_SHIFTN: {
        uint16_t x = W(in.a.reg);
        // A count from a register uses five bits, 0 to 31. Counts above 15 are handled separately:
        // logical shifts give 0, the arithmetic one fills the word with the sign.
        unsigned n = in.b.mode == M_LIT ? static_cast<unsigned>(in.b.val) : (W(in.b.reg) & 0x1F);
        uint16_t res;
        if (in.sub == SH_SL) res = n > 15 ? 0 : static_cast<uint16_t>(x << n);
        else if (in.sub == SH_LSR) res = n > 15 ? 0 : static_cast<uint16_t>(x >> n);
        else res = static_cast<uint16_t>(static_cast<int16_t>(x) >> (n > 15 ? 15 : n));
        setW(in.c.reg, res);
        nz(res, false);
        break;
      }
      case OP_CLR: wr(in.c, byte, 0); break;
      case OP_SETM: wr(in.c, byte, 0xFFFF); break;
      case OP_SE: {
        uint16_t v = static_cast<uint16_t>(static_cast<int8_t>(rd(in.a, true)));
        setW(in.c.reg, v);
        // C becomes the opposite of the sign bit, so extending 0x80 to 0xFF80 clears C and sets N.
        nzc(v, false, !(v & 0x8000));
        break;
      }
      case OP_ZE: {
        uint16_t v = rd(in.a, true) & 0xFF;
        setW(in.c.reg, v);
        nzc(v, false, true);
        break;
      }
      case OP_SWAP: {
        uint16_t v = W(in.c.reg);
        if (byte) setW(in.c.reg, static_cast<uint16_t>((v & 0xFF00) | ((v & 0x0F) << 4) | ((v & 0xF0) >> 4)));
        else setW(in.c.reg, static_cast<uint16_t>((v << 8) | (v >> 8)));
        break;
      }
      case OP_EXCH: {
        uint16_t a = W(in.a.reg), b = W(in.c.reg);
        setW(in.a.reg, b);
        setW(in.c.reg, a);
        break;
      }
      case OP_DAW: {
        uint16_t w = W(in.c.reg);
        unsigned v = w & 0xFF;
        // Corrects the low byte after a BCD addition, low digit first. 0x38 + 0x45 leaves 0x7D;
        // its low digit D is above 9, so 6 is added and the result is 0x83.
        if ((v & 0x0F) > 9 || flag(F_DC)) v += 0x06;
        bool carry = flag(F_C);
        // The test comes after the low digit's correction, as that can push the high digit over:
        // 0x9A becomes 0xA0, then 0x100, which leaves 0x00 with C set.
        if (v > 0x9F || carry) {
          v += 0x60;
          carry = true;
        }
        setW(in.c.reg, static_cast<uint16_t>((w & 0xFF00) | (v & 0xFF)));
        if (carry) flags(F_C, F_C);
        break;
      }
      case OP_MULW: {
        uint16_t x = W(in.a.reg);
        uint16_t y = rd(in.b, false);
        // Bit 0 of sub makes the first operand signed, bit 1 the second; a literal is taken as
        // unsigned. The low 32 bits of the product go to the register pair, and no flag changes.
        int64_t a = (in.sub & 1) ? static_cast<int16_t>(x) : static_cast<int64_t>(x);
        int64_t b = (in.b.mode != M_LIT && (in.sub & 2)) ? static_cast<int16_t>(y) : static_cast<int64_t>(y);
        uint32_t p = static_cast<uint32_t>(static_cast<uint64_t>(a * b));
        setW(in.c.reg, static_cast<uint16_t>(p));
        setW(in.c.reg + 1, static_cast<uint16_t>(p >> 16));
        break;
      }
      case OP_MULF: {
        if (byte) {
          // The file register form has fixed places: W0 is the other factor, and the product goes
          // to W2, or to W3:W2 for a word.
          setW(2, static_cast<uint16_t>(rd8(static_cast<uint16_t>(in.a.val)) * (W(0) & 0xFF)));
        } else {
          uint32_t p = static_cast<uint32_t>(rd16(static_cast<uint16_t>(in.a.val))) * W(0);
          setW(2, static_cast<uint16_t>(p));
          setW(3, static_cast<uint16_t>(p >> 16));
        }
        break;
      }
      case OP_DIV:
        // Guards against a divide reached without its REPEAT, for example by a jump straight to
        // it. The right count was already checked when the REPEAT ran.
        if (!flag(F_RA)) fault("a divide needs REPEAT #17 in front of it");
        divide_pass(in);
        break;
      case OP_CPS: {
        uint16_t x = rd(in.a, byte), y = rd(in.b, byte);
        int32_t sx = byte ? static_cast<int8_t>(x) : static_cast<int16_t>(x);
        int32_t sy = byte ? static_cast<int8_t>(y) : static_cast<int16_t>(y);
        uint16_t mask = byte ? 0xFF : 0xFFFF;
        // Equality is compared on the masked bits, order on the sign-extended values. The flags
        // stay untouched in every case.
        bool skip = in.sub == CPS_EQ ? (x & mask) == (y & mask)
                    : in.sub == CPS_NE ? (x & mask) != (y & mask)
                    : in.sub == CPS_GT ? sx > sy : sx < sy;
        if (skip) return skip_next(pc_);
        break;
      }
      case OP_BIT: {
        // The address is resolved once and used for both the read and the write; resolving it
        // twice would move the pointer of an increment mode twice.
        uint16_t a = place(in.a, byte);
        unsigned bit = in.b.mode == M_LIT ? static_cast<unsigned>(in.b.val) : (W(in.b.reg) & 0xF);
        if (byte) bit &= 7;
        // On PORTx this reads the pins, while the store goes to LATx. A bit operation there copies
        // the levels of the port's other pins into their latches, and puts 0 into those of
        // analogue pins, which read as 0.
        uint16_t v = byte ? rd8(a) : rd16(a);
        uint16_t m = static_cast<uint16_t>(1u << bit);
        bool set = (v & m) != 0;
        auto store = [&](uint16_t nv) {
          if (byte) wr8(a, static_cast<uint8_t>(nv));
          else wr16(a, nv);
        };
        switch (in.sub) {
          case B_SET: store(v | m); break;
          case B_CLR: store(static_cast<uint16_t>(v & ~m)); break;
          case B_TG: store(v ^ m); break;
          case B_TSC: if (!set) return skip_next(pc_); break;
          case B_TSS: if (set) return skip_next(pc_); break;
          // Z takes the opposite of the tested bit, as a bit that is 0 counts as a zero result.
          // B_SW_Z below likewise writes the opposite of Z.
          case B_TST_Z: flags(F_Z, set ? 0 : F_Z); break;
          case B_TST_C: flags(F_C, set ? F_C : 0); break;
          case B_TSTS_Z: flags(F_Z, set ? 0 : F_Z); store(v | m); break;
          case B_TSTS_C: flags(F_C, set ? F_C : 0); store(v | m); break;
          case B_SW_C: store(flag(F_C) ? (v | m) : static_cast<uint16_t>(v & ~m)); break;
          case B_SW_Z: store(!flag(F_Z) ? (v | m) : static_cast<uint16_t>(v & ~m)); break;
        }
        break;
      }
      case OP_FF1L:
      case OP_FF1R:
      case OP_FBCL: {
        uint16_t v = rd(in.a, false);
        int16_t res = 0;
        bool none = true;
        if (in.op == OP_FF1L) {
          // Positions count from 1 at the left end: 0x8000 gives 1 and 0x0001 gives 16. With no
          // bit set the result is 0 and C is set.
          for (int i = 15; i >= 0 && none; --i)
            if (v & (1u << i)) res = static_cast<int16_t>(16 - i), none = false;
        } else if (in.op == OP_FF1R) {
          for (int i = 0; i <= 15 && none; ++i)
            if (v & (1u << i)) res = static_cast<int16_t>(i + 1), none = false;
        } else {
          // Counts, as a negative number, how many bits after the sign repeat it. For 0x00FF the
          // first different bit is 7, so the result is -(14 - 7) = -7. Without any different bit
          // it is -15 with C set.
          bool sign = v & 0x8000;
          for (int i = 14; i >= 0 && none; --i)
            if (((v >> i) & 1) != sign) res = static_cast<int16_t>(-(14 - i)), none = false;
          if (none) res = -15;
        }
        setW(in.c.reg, static_cast<uint16_t>(res));
        flags(F_C, none ? F_C : 0);
        break;
      }
      case OP_TBLRDL:
      case OP_TBLRDH: {
        uint32_t addr = tbl_address(ea(in.a, byte ? 1 : 2));
        // The word is found from the even address; bit 0 of the address matters for the byte forms
        // only, where it picks the byte. The odd byte of a high read does not exist in a 24-bit
        // word and gives 0.
        uint32_t w = pm_word(addr & ~1u);
        uint16_t v;
        if (in.op == OP_TBLRDL) v = byte ? static_cast<uint16_t>((w >> (8 * (addr & 1))) & 0xFF) : static_cast<uint16_t>(w & 0xFFFF);
        else v = (byte && (addr & 1)) ? 0 : static_cast<uint16_t>((w >> 16) & 0xFF);
        wr(in.c, byte, v);
        break;
      }
      case OP_TBLWTL:
      case OP_TBLWTH: {
        uint16_t v = rd(in.a, byte);
        uint32_t addr = tbl_address(ea(in.c, byte ? 1 : 2));
        if (in_eeprom(addr)) {
          // Into the write latch; NVMCON writes it.
          if (in.op == OP_TBLWTL) {
            const int sh = 8 * (addr & 1);
            // A byte write fills its half of the latch and keeps the other. The latch holds a
            // single word, so a later write to another address takes over the address as well.
            latch_data = byte ? static_cast<uint16_t>((latch_data & ~(0xFF << sh)) | ((v & 0xFF) << sh)) : v;
          }
          latch_addr = addr & ~1u;
          latch_full = true;
          break;
        }
        // Outside the EEPROM a table write takes effect at once, without the latch or NVMCON. Each
        // form replaces its own part of the 24-bit word and keeps the rest.
        uint32_t w = pm_word(addr & ~1u);
        if (in.op == OP_TBLWTL) {
          if (byte) {
            int sh = 8 * (addr & 1);
            w = (w & ~(0xFFu << sh)) | (static_cast<uint32_t>(v & 0xFF) << sh);
          } else {
            w = (w & 0xFF0000) | v;
          }
        } else if (!(byte && (addr & 1))) {
          w = (w & 0xFFFF) | (static_cast<uint32_t>(v & 0xFF) << 16);
        }
        set_pm_word(addr & ~1u, w);
        break;
      }
      case OP_BRA:
        // A branch to itself is how a program ends, and the run stops there. An interrupt that is
        // due is taken before the branch executes, so a later run can still enter a handler from
        // this loop.
        if (in.target == pc_) throw StopSignal{Stop::EndLoop, Trap::None, ""};
        return in.target;
      case OP_BRACC:
        if (cond(in.sub)) return in.target;
        break;
      // The register counts words as a signed number. The unsigned arithmetic wraps as intended:
      // 0xFFFE is -2 and leads to pc_ + 2 - 4 = pc_ - 2.
      case OP_BRAW: return pc_ + 2 + 2 * static_cast<uint32_t>(static_cast<int16_t>(W(in.a.reg)));
      case OP_GOTO:
        if (in.target == pc_) throw StopSignal{Stop::EndLoop, Trap::None, ""};
        return in.target;
      case OP_GOTOW: return W(in.a.reg) & 0xFFFE;
      // Past both words of the CALL; the register and relative forms are one word long and return
      // to pc_ + 2.
      case OP_CALL: push_return(pc_ + 4); return in.target;
      case OP_CALLW: push_return(pc_ + 2); return W(in.a.reg) & 0xFFFE;
      case OP_RCALL: push_return(pc_ + 2); return in.target;
      case OP_RCALLW: {
        // The target is worked out before the push, which changes W15.
        uint32_t t = pc_ + 2 + 2 * static_cast<uint32_t>(static_cast<int16_t>(W(in.a.reg)));
        push_return(pc_ + 2);
        return t;
      }
      case OP_RETLW:
        if (byte) wr8(static_cast<uint16_t>(2 * in.c.reg), static_cast<uint8_t>(in.a.val));
        else setW(in.c.reg, static_cast<uint16_t>(in.a.val));
        return pop_return();
      case OP_RETURN: return pop_return();
      case OP_RETFIE: {
        uint16_t frame;
        uint32_t ret = pop_return(&frame);
        // Brings back SR<7:0> with the old priority level, and RA too, so an interrupted REPEAT
        // goes on with the passes left in RCOUNT.
        setSR(static_cast<uint16_t>((SR() & 0xFF00) | (frame >> 8)));
        mem[r.corcon] = static_cast<uint8_t>((mem[r.corcon] & ~0x08) | ((frame & 0x80) ? 0x08 : 0));
        // May be empty, because a program can reach RETFIE without an interrupt by building the
        // frame itself.
        if (!divide_frames.empty()) {
          divide_run = divide_frames.back();
          divide_frames.pop_back();
        }
        return ret;
      }
      case OP_REPEAT: {
        // RCOUNT takes the count and RA is set (for a count above 0); the
        // run loop runs the instruction after it while RA is set, counting
        // RCOUNT down (see run).
        unsigned n = in.a.mode == M_LIT ? static_cast<unsigned>(in.a.val)
                                        : (W(in.a.reg) & (prog.family == Family::E ? 0x7FFF : 0x3FFF));
        uint32_t tpc = pc_ + 2;
        if ((tpc >> 1) >= prog.code.size()) fault("a REPEAT needs an instruction after it");
        const Insn& t = prog.code[tpc >> 1];
        if (t.op == OP_DIV) {
          if (n != 17) fault("a divide needs REPEAT #17 (here REPEAT #" + std::to_string(n) + ")");
          if (t.b.reg < 2) fault("a divide by W0 or W1 gives no defined result (the divisor must be in W2 to W15)");
          // Drops what a divide left unfinished, so that the first pass loads new operands.
          divide_run = DivideRun{};
        }
        put16(r.rcount, static_cast<uint16_t>(n));
        // With a count of 0 RA stays clear, and the next instruction runs once in the ordinary way
        // with its ordinary cycles.
        if (n > 0) flags(F_RA, F_RA);
        return tpc;
      }
      case OP_LNK: {
        push(W(14));
        // W14 marks the frame just above its own saved value, and W15 moves up over the locals.
        // ULNK undoes this in reverse: W15 returns to W14, then the old W14 is popped.
        setW(14, W(15));
        setW(15, static_cast<uint16_t>(W(15) + in.a.val));
        if (prog.family == Family::E) mem[r.corcon] |= 0x04;
        break;
      }
      case OP_ULNK: {
        setW(15, W(14));
        setW(14, pop());
        if (prog.family == Family::E) mem[r.corcon] &= static_cast<uint8_t>(~0x04);
        break;
      }
      case OP_PUSHS:
        for (int i = 0; i < 4; ++i) shadow_w[i] = W(i);
        shadow_sr = SR() & (F_C | F_Z | F_OV | F_N | F_DC);
        break;
      case OP_POPS:
        for (int i = 0; i < 4; ++i) setW(i, shadow_w[i]);
        flags(F_C | F_Z | F_OV | F_N | F_DC, shadow_sr);
        break;
      case OP_PWRSAV:
        // Only sleep, operand 0, is woken; idle mode still ends the run.
        if (watchdog_wakes && in.a.val == 0) {
          ++wakeups;
          break;
        }
        throw StopSignal{Stop::Sleep, Trap::None, in.a.val ? "idle mode" : "sleep mode"};
      case OP_RESET: throw StopSignal{Stop::Reset, Trap::None, "RESET instruction"};
      // The current instruction is already counted in nvm_clock. DISI #5 as instruction 100 gives
      // 106: instructions 101 to 106 run undisturbed, and a handler can come in before the 107th.
      case OP_DISI: disi_end = nvm_clock + 1 + static_cast<uint64_t>(in.a.val); break;
    }
    return pc_ + 2u * in.words;
  }

  const RunResult& run(uint64_t max_steps) {
    if (!loaded) throw std::logic_error("sim24: nothing loaded");
    res = RunResult{};
    steps = 0;
    // The chip's time goes on from the last run's end; this run counts
    // from 0.
    chip_base += cycles;
    // The chip moves its timers and planned events back by the length of the last run. It needs
    // that length, so this comes before cycles is set to 0.
    chip.rebase(cycles);
    cycles = 0;
    note_levels();
    // The address of the instruction under way. It names the place in the result even when the
    // instruction ended the run by throwing.
    uint32_t cur = pc;
    try {
      if (!reset_fault.empty()) throw ChipFault(reset_fault);
      while (true) {
        if (steps >= max_steps) throw StopSignal{Stop::StepLimit, Trap::None, ""};
        // Events come first, so that an interrupt flag set up to now can be taken below and the
        // instruction sees registers and pins as they are at this cycle.
        take_chip_events(cycles);
        cur = pc;
        uint32_t idx = cur >> 1;
        if ((cur & 1) || idx >= prog.code.size()) {
          // The return address that call pushed has come back into pc: the routine returned. It is
          // tested ahead of the faults, which would otherwise report it as an address without
          // code.
          if (cur == kSentinel) throw StopSignal{Stop::Returned, Trap::None, ""};
          if (cur & 1) trap(Trap::AddressError, "program fetch at odd address " + hex(cur, 6));
          fault("no instruction at program address " + hex(cur, 6));
        }
        if (irq.on) {
          take_interrupt();
          cur = pc;
          idx = cur >> 1;
          // Goes round again when the handler lies outside the code, so that the checks above
          // report it.
          if ((cur & 1) || idx >= prog.code.size()) continue;
        }
        ++steps;
        ++nvm_clock;
        // Timer 1 counts the cycles of the instructions that find it running.
        const bool timer1 = irq.timer1 && (get16(irq.t1con) & 0x8000);
        const uint64_t before = cycles;
        if (flag(F_RA)) {
          // A pass of the instruction that a REPEAT runs: one cycle each.
          // RCOUNT says how many passes follow this one.
          const uint32_t next = exec(prog.code[idx], cur);
          ++cycles;
          // Read after the pass, so a change of RCOUNT by the instruction itself counts. REPEAT #2
          // makes three passes, which find 2, 1 and 0.
          const uint16_t count = get16(r.rcount);
          if (count == 0) {
            flags(F_RA, 0);
            pc = next;
          } else {
            put16(r.rcount, static_cast<uint16_t>(count - 1));
          }
        } else {
          pc = exec(prog.code[idx], cur);
          // An instruction that throws does not get here, so the one that ended the run adds no
          // cycles, though it is counted in steps.
          cycles += cycles_of(prog.code[idx], cur, pc);
        }
        if (timer1) count_timer1(cycles - before);
      }
    } catch (const StopSignal& s) {
      res.reason = s.stop;
      res.trap = s.trap;
      res.message = s.message;
    } catch (const ChipFault& f) {
      res.reason = Stop::Fault;
      res.message = f.what();
    }
    try {
      // Takes the events that fell due during the last instruction, so that a test sees flags and
      // pins as of the final cycle. A fault raised here replaces any other reason, but not an
      // earlier fault.
      take_chip_events(cycles);
    } catch (const ChipFault& f) {
      if (res.reason != Stop::Fault) res.reason = Stop::Fault, res.message = f.what();
    }
    absorb_clock();
    res.steps = steps;
    res.cycles = cycles;
    res.fcy_hz = chip.fcy();
    // A difference of two times since the reset. It is NaN when a clock was unknown at some point
    // up to the end of this run.
    res.seconds = seconds_at(chip_base + cycles) - seconds_at(chip_base);
    res.pc = cur;
    uint32_t idx = cur >> 1;
    // The source line is found through the decoded instruction. Without one, file stays empty and
    // report falls back on the address.
    if (!(cur & 1) && idx < prog.code.size() && prog.code[idx].op != OP_NONE) {
      const LineInfo& li = prog.lines[prog.code[idx].line];
      res.file = prog.files[li.file];
      res.line = li.line;
      res.source = std::string(li.text);
      size_t b = res.source.find_first_not_of(" \t");
      res.source = b == std::string::npos ? std::string() : res.source.substr(b);
    }
    return res;
  }

  void reset() {
    // Memory is cleared first, since the later steps fill in their parts: the stack pointer,
    // initial data, TRISx, the chip's registers and interrupt priorities. Devices come after the
    // chip, and the levels are noted last, when both have settled.
    mem.fill(0);
    r = prog.regs;
    splim_set = false;
    shadow_w.fill(0);
    shadow_sr = 0;
    disi_end = 0;
    divide_run = DivideRun{};
    divide_frames.clear();
    nvm_key = 0;
    latch_full = false;
    // The stack starts at the first RAM address and grows upwards from there.
    setW(15, r.ram_start);
    if (prog.family == Family::E) {
      put16(r.psvpag, 0x0001);  // DSRPAG
      put16(r.dswpag, 0x0001);
    }
    for (const auto& [addr, bytes] : prog.data_init)
      for (size_t i = 0; i < bytes.size(); ++i) mem[static_cast<uint16_t>(addr + i)] = bytes[i];
    // Without an entry point the run starts at address 0.
    pc = prog.has_entry ? prog.entry : 0;
    res = RunResult{};
    cycles = 0;
    chip_base = 0;
    find_ports();
    for (const Port& p : ports) put16(p.tris, p.pins);   // every pin an input after a reset
    wakeups = 0;
    clock_history.clear();
    chip.clock_changes.clear();
    reset_fault.clear();
    try {
      chip.reset();
      if (opt.digital_pins) chip.make_digital();
    } catch (const ChipFault& f) {
      // The clock cannot run: the first run stops at once.
      reset_fault = f.what();
    }
    absorb_clock();
    reset_interrupts();
    for (Device* d : devices) d->reset();
    // Emptied after the chip and the devices have been reset, so the log starts with the first
    // change that the program causes.
    pin_log.clear();
    note_levels();
  }
  std::string reset_fault;
  // The program's configuration words and crystal, for the chip's clock.
  void set_up_chip() {
    std::vector<std::pair<std::string, uint32_t>> words;
    for (const char* name : {"CONFIG1", "CONFIG2", "FOSCSEL", "FOSC"}) {
      // Each word is looked up by its label with two underscores in front. An erased word is left
      // out, which set_program takes as missing.
      const int64_t* label = find_symbol(std::string("__") + name);
      if (label != nullptr && *label >= 0 && *label <= 0x7FFFFE && !(*label & 1) &&
          pm_word(static_cast<uint32_t>(*label)) != 0xFFFFFF)
        words.emplace_back(name, pm_word(static_cast<uint32_t>(*label)));
    }
    // A crystal given in the options goes before the program's own symbol; 0 is passed on when
    // neither names one.
    double crystal = opt.crystal_hz;
    if (crystal <= 0)
      if (const int64_t* xtal = find_symbol("__xtal")) crystal = static_cast<double>(*xtal);
    chip.set_program(std::move(words), crystal);
  }
  // Time passes with no instruction run (the END loop spinning): the
  // peripherals go on to `target` cycles of this run.
  void idle_to(uint64_t target) {
    try {
      take_chip_events(target);
    } catch (const ChipFault&) {
    }
    // Needs the old value of cycles, so it comes before the line that moves it. Timer 1 may set
    // its flag here, but no handler runs; the interrupt is taken in the next run.
    if (irq.timer1 && (get16(irq.t1con) & 0x8000) && target > cycles) count_timer1(target - cycles);
    // A target in the past changes nothing: time does not go back.
    cycles = std::max(cycles, target);
    absorb_clock();
  }

  uint16_t address_of(const std::string& name) const {
    int64_t v = symbol(name);
    if (v < 0 || v > 0xFFFF) throw std::out_of_range("sim24: '" + name + "' is not a data address");
    return static_cast<uint16_t>(v);
  }
  // The program's symbols by their lower-case spelling, made at the first
  // look-up that needs it (each load clears it): a name is looked up as
  // written, then in lower case, then in any case.
  mutable std::unordered_map<std::string, const int64_t*> symbols_any_case;
  static std::string lower_case(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  const int64_t* find_symbol(const std::string& name) const {
    // Returns a pointer into prog.symbols, good until the next load. The exact spelling is tried
    // first, so names that differ only in case can still be told apart.
    auto it = prog.symbols.find(name);
    if (it != prog.symbols.end()) return &it->second;
    const std::string l = lower_case(name);
    it = prog.symbols.find(l);
    if (it != prog.symbols.end()) return &it->second;
    // Built once, on the first miss. Where several names share a lower-case form, the first one
    // met is kept.
    if (symbols_any_case.empty())
      for (const auto& [k, v] : prog.symbols) symbols_any_case.try_emplace(lower_case(k), &v);
    auto any = symbols_any_case.find(l);
    return any == symbols_any_case.end() ? nullptr : any->second;
  }
  int64_t symbol(const std::string& name) const {
    const int64_t* v = find_symbol(name);
    if (!v) throw std::out_of_range("sim24: no symbol '" + name + "'");
    return *v;
  }
  uint64_t read_le(const std::string& name, int bytes) const {
    uint16_t a = address_of(name);
    // Reads memory directly, low byte first, without asking devices or peripherals. Reading a
    // variable in a test thus has no side effect on the machine.
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(mem[static_cast<uint16_t>(a + i)]) << (8 * i);
    return v;
  }
  void write_le(const std::string& name, uint64_t v, int bytes) {
    // Stores straight into memory: no device is told and no pin change is logged.
    uint16_t a = address_of(name);
    for (int i = 0; i < bytes; ++i) mem[static_cast<uint16_t>(a + i)] = static_cast<uint8_t>(v >> (8 * i));
  }
};

Machine::Machine(Options options) : impl_(std::make_unique<Impl>()) {
  // An empty device name means the family's shipped device. A given name decides the family as
  // well, and replaces whatever the options said.
  const ChipFacts* facts = options.device.empty() ? &chip_facts(options.family) : chip_facts(options.device);
  if (facts == nullptr) throw std::invalid_argument("sim24: no model of the device '" + options.device + "'");
  options.family = facts->family;
  options.device = facts->name;
  impl_->chip.select(*facts);
  impl_->opt = std::move(options);
  // The register addresses are set before any program is loaded, so functions such as sr_address
  // can answer at once.
  impl_->r = core_regs(impl_->opt.family);
  impl_->prog.regs = impl_->r;
  impl_->prog.family = impl_->opt.family;
}
Machine::~Machine() = default;
Machine::Machine(Machine&&) noexcept = default;
Machine& Machine::operator=(Machine&&) noexcept = default;

void Machine::load_text(std::string_view text, const std::string& file_name) {
  // The order matters: the symbol cache points into the old program and must be cleared before the
  // set-up steps look up names. The vectors and configuration words have to be in place before the
  // reset, which starts the chip's clock from them.
  impl_->prog = assemble(text, file_name, impl_->opt);
  impl_->symbols_any_case.clear();
  impl_->set_up_interrupts();
  impl_->set_up_chip();
  real::note_loaded(text, file_name, impl_->opt);
  impl_->loaded = true;
  reset();
}

void Machine::load_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("sim24: cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  load_text(ss.str(), path);
}

void Machine::reset() { impl_->reset(); }

bool Machine::set_input_levels(char port, uint16_t levels) {
  if (port < 'A' || port > 'K') return false;
  // Just stores the levels. Devices are not called, and a change made between runs is not logged;
  // the program sees it at its next read of the port.
  impl_->input_levels[static_cast<size_t>(port - 'A')] = levels;
  return true;
}
uint16_t Machine::pin_levels(char port) const {
  for (const Impl::Port& p : impl_->ports)
    if (p.letter == port) return impl_->port_read(p);
  return 0;
}
uint16_t Machine::levels_at_pins(char port) const {
  for (const Impl::Port& p : impl_->ports)
    if (p.letter == port) return static_cast<uint16_t>(impl_->pins(p) & p.pins);
  return 0;
}
bool Machine::analog(Pin pin) const { return ((impl_->chip.analog_mask(pin.port) >> pin.bit) & 1) != 0; }
const std::vector<Machine::PinChange>& Machine::pin_changes() const { return impl_->pin_log; }
std::vector<Machine::PinChange> Machine::pin_changes(Pin pin) const {
  std::vector<PinChange> out;
  for (const PinChange& c : impl_->pin_log)
    if (c.pin == pin) out.push_back(c);
  return out;
}
Machine::Clock Machine::clock() const { return impl_->chip.clock(); }
double Machine::instruction_clock_hz() const { return impl_->chip.fcy(); }
uint64_t Machine::chip_cycles() const { return impl_->chip_base + impl_->cycles; }
const std::vector<Machine::ClockSpan>& Machine::clock_history() const { return impl_->clock_history; }
double Machine::seconds_at(uint64_t chip_cycle) const { return impl_->seconds_at(chip_cycle); }
void Machine::set_analog_input(int channel, double fraction) {
  // at() throws std::out_of_range for a channel outside 0 to 31; a negative one turns into a huge
  // index and throws as well.
  impl_->chip.analog_inputs.at(static_cast<size_t>(channel)) = fraction;
}
int Machine::conversions() const { return impl_->chip.conversions; }
int Machine::last_converted_channel() const { return impl_->chip.last_channel; }
void Machine::idle(uint64_t cycles) { impl_->idle_to(impl_->cycles + cycles); }
uint64_t Machine::finish_sending(uint64_t max_cycles) {
  const uint64_t from = impl_->cycles;
  uint64_t end = from;
  // Looks for the latest end among the last frames of the timed UARTs. With nothing queued the end
  // is the present cycle, and the result is 0.
  for (const UartModel::Port& p : impl_->uart.ports)
    if (p.timed && !p.frames.empty()) end = std::max(end, p.frames.back().end());
  impl_->idle_to(std::min(end, from + max_cycles));
  return impl_->cycles - from;
}
void Machine::attach(Device& device) {
  impl_->devices.push_back(&device);
  // The device gets the view first, then a clean state, then a first look at the pins. That first
  // call gives a PinLog the starting level of each pin it watches.
  device.bind(*impl_);
  device.reset();
  device.pins_changed(*impl_, impl_->cycles);
}
void Machine::detach_all() { impl_->devices.clear(); }
uint64_t Machine::cycles() const { return impl_->cycles; }
void Machine::set_watchdog_wakes(bool wakes) { impl_->watchdog_wakes = wakes; }
uint64_t Machine::watchdog_wakeups() const { return impl_->wakeups; }
const RunResult& Machine::run(uint64_t max_steps) { return impl_->run(max_steps); }

const RunResult& Machine::call(const std::string& label, uint64_t max_steps) {
  int64_t a = impl_->symbol(label);
  if (a < 0 || a > 0x7FFFFE || (a & 1)) throw std::out_of_range("sim24: '" + label + "' is not a code label");
  try {
    // Makes the routine's own RETURN lead to the sentinel address. The push is an ordinary one and
    // can trap, for instance above SPLIM; the caller then gets that as the result, and nothing is
    // run.
    impl_->push_return(kSentinel);
  } catch (const StopSignal& s) {
    impl_->res = RunResult{};
    impl_->res.reason = s.stop;
    impl_->res.trap = s.trap;
    impl_->res.message = s.message;
    return impl_->res;
  }
  impl_->pc = static_cast<uint32_t>(a);
  return impl_->run(max_steps);
}

bool Machine::interrupt(int vector, int priority) {
  const Impl::Interrupts& irq = impl_->irq;
  // Vectors below 8 are refused, as are those without a handler, since taking one would stop the
  // run with a fault.
  if (vector < 8 || static_cast<size_t>(vector) >= irq.handlers.size() || irq.handlers[static_cast<size_t>(vector)] == 0)
    return false;
  uint8_t& request = impl_->irq.requests[static_cast<size_t>(vector)];
  // A second request for a vector still waiting replaces its priority but is not counted again, so
  // its handler runs once for both.
  if (request == 0) ++impl_->irq.pending;
  // Priority 0 would mean no request and spoil the count, so the value is kept within 1 to 7: 0
  // becomes 1 and 9 becomes 7.
  request = static_cast<uint8_t>(std::clamp(priority, 1, 7));
  return true;
}
uint64_t Machine::interrupts_taken() const { return impl_->irq.taken; }

const RunResult& Machine::result() const { return impl_->res; }
bool Machine::has_symbol(const std::string& name) const { return impl_->find_symbol(name) != nullptr; }
int64_t Machine::symbol(const std::string& name) const { return impl_->symbol(name); }
uint32_t Machine::data_size(const std::string& name) const {
  auto it = impl_->prog.data_sizes.find(name);
  return it == impl_->prog.data_sizes.end() ? 0 : it->second;
}

uint8_t Machine::byte(const std::string& name) const { return static_cast<uint8_t>(impl_->read_le(name, 1)); }
int8_t Machine::sbyte(const std::string& name) const { return static_cast<int8_t>(byte(name)); }
uint16_t Machine::word(const std::string& name) const { return static_cast<uint16_t>(impl_->read_le(name, 2)); }
int16_t Machine::sword(const std::string& name) const { return static_cast<int16_t>(word(name)); }
uint32_t Machine::dword(const std::string& name) const { return static_cast<uint32_t>(impl_->read_le(name, 4)); }
int32_t Machine::sdword(const std::string& name) const { return static_cast<int32_t>(dword(name)); }
float Machine::float32(const std::string& name) const {
  uint32_t b = dword(name);
  float f;
  // Copies the bits, since the four bytes in memory are the float's own representation, not a
  // number to convert.
  std::memcpy(&f, &b, 4);
  return f;
}
double Machine::float64(const std::string& name) const {
  uint64_t b = impl_->read_le(name, 8);
  double d;
  std::memcpy(&d, &b, 8);
  return d;
}
std::string Machine::string(const std::string& name, size_t max_length) const {
  uint16_t a = impl_->address_of(name);
  std::string s;
  // Stops at the first zero byte or after max_length characters, so an unterminated string cannot
  // run on through memory.
  for (size_t i = 0; i < max_length; ++i) {
    char c = static_cast<char>(impl_->mem[static_cast<uint16_t>(a + i)]);
    if (c == 0) break;
    s += c;
  }
  return s;
}

std::string Machine::format(const std::string& name, Type type) const {
  auto real = [](double v, bool single) {
    // to_chars gives the shortest text that reads back as the same value. A single must go in as a
    // float: as a double, 0.1f would come out with the digits of its rounding error.
    char buf[64];
    auto r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                    : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  };
  switch (type) {
    case Type::Byte: return std::to_string(byte(name));
    case Type::SByte: return std::to_string(sbyte(name));
    case Type::Word: return std::to_string(word(name));
    case Type::SWord: return std::to_string(sword(name));
    case Type::Dword: return std::to_string(dword(name));
    case Type::SDword: return std::to_string(sdword(name));
    case Type::Float: return real(float32(name), true);
    case Type::Double: return real(float64(name), false);
    case Type::String: {
      std::string out = "\"";
      // The unsigned type keeps bytes from 0x80 up positive, so they fail the test for printable
      // characters and come out as escapes; a line feed becomes \x0A.
      for (unsigned char c : string(name)) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c >= 32 && c < 127) out += static_cast<char>(c);
        else out += "\\x" + hex(c, 2).substr(2);
      }
      return out + "\"";
    }
  }
  return {};
}

void Machine::set_byte(const std::string& name, uint8_t v) { impl_->write_le(name, v, 1); }
void Machine::set_word(const std::string& name, uint16_t v) { impl_->write_le(name, v, 2); }
void Machine::set_dword(const std::string& name, uint32_t v) { impl_->write_le(name, v, 4); }
void Machine::set_float32(const std::string& name, float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  impl_->write_le(name, b, 4);
}
void Machine::set_float64(const std::string& name, double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  impl_->write_le(name, b, 8);
}

// The four functions from here on work on bare memory. They do not show what a peripheral or
// device would answer at the address, nor do they trigger a write to one.
uint8_t Machine::read8(uint16_t address) const { return impl_->mem[address]; }
uint16_t Machine::read16(uint16_t address) const { return impl_->get16(address); }
void Machine::write8(uint16_t address, uint8_t v) { impl_->mem[address] = v; }
void Machine::write16(uint16_t address, uint16_t v) { impl_->put16(address, v); }
uint32_t Machine::program_word(uint32_t address) const { return impl_->pm_word(address); }

uint16_t Machine::w(int n) const { return impl_->W(n & 15); }
void Machine::set_w(int n, uint16_t v) { impl_->setW(n & 15, v); }
uint16_t Machine::sr() const { return impl_->SR(); }
// RA stays as the machine has it: it is read-only, and set only while a
// REPEAT runs.
void Machine::set_sr(uint16_t v) { impl_->setSR(static_cast<uint16_t>((v & ~F_RA) | (impl_->SR() & F_RA))); }
bool Machine::c() const { return impl_->flag(F_C); }
bool Machine::z() const { return impl_->flag(F_Z); }
bool Machine::ov() const { return impl_->flag(F_OV); }
bool Machine::n() const { return impl_->flag(F_N); }
bool Machine::dc() const { return impl_->flag(F_DC); }
uint32_t Machine::pc() const { return impl_->pc; }
void Machine::set_pc(uint32_t pc) { impl_->pc = pc; }
uint16_t Machine::sr_address() const { return impl_->r.sr; }
uint16_t Machine::tblpag_address() const { return impl_->r.tblpag; }
uint16_t Machine::psvpag_address() const { return impl_->r.psvpag; }
uint16_t Machine::corcon_address() const { return impl_->r.corcon; }
uint16_t Machine::splim_address() const { return impl_->r.splim; }
uint16_t Machine::rcount_address() const { return impl_->r.rcount; }
const Options& Machine::options() const { return impl_->opt; }

void Machine::uart_attach(int n, uint16_t sta_address) {
  UartModel::Port& p = impl_->uart.ports.at(static_cast<size_t>(n - 1));
  // Starts from a fresh port, so bytes sent or queued before are gone. UARTs are numbered from 1;
  // at() throws for a number that does not exist.
  p = UartModel::Port{};
  p.attached = true;
  p.sta = sta_address;
}
void Machine::uart_time_frames(int n) { impl_->uart.ports.at(static_cast<size_t>(n - 1)).timed = true; }
const std::vector<uint64_t>& Machine::uart_sent_cycles(int n) const {
  return impl_->uart.ports.at(static_cast<size_t>(n - 1)).tx_cycles;
}
int Machine::uart_lost(int n) const { return impl_->uart.ports.at(static_cast<size_t>(n - 1)).tx_lost; }
void Machine::uart_receive(int n, uint8_t byte, uint64_t at_cycle) {
  impl_->uart.ports.at(static_cast<size_t>(n - 1)).rx.emplace_back(at_cycle, byte);
}
const std::vector<uint8_t>& Machine::uart_sent(int n) const {
  return impl_->uart.ports.at(static_cast<size_t>(n - 1)).tx;
}
void Machine::uart_set_overrun(int n, bool on) { impl_->uart.ports.at(static_cast<size_t>(n - 1)).overrun = on; }
bool Machine::uart_overrun(int n) const { return impl_->uart.ports.at(static_cast<size_t>(n - 1)).overrun; }
size_t Machine::uart_unread(int n) const { return impl_->uart.ports.at(static_cast<size_t>(n - 1)).rx.size(); }

Machine run_asm(std::string_view text, const Options& options, uint64_t max_steps) {
  Machine m(options);
  m.load_text(text);
  // The result is not returned but stays in the machine, where result() gives it along with the
  // final state of memory.
  m.run(max_steps);
  return m;
}

}  // namespace sim24
