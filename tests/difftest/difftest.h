// The differential tester of whole programs: random programs built from a
// table of forms, each form a generator of BASIC lines with its own model
// of the values the lines leave. The runner (difftest_main.cpp) compiles
// each program with the loader through the target's real tool chain, runs it
// in the simulator to its END loop and compares every value the model
// predicts with what the program left in RAM.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace sim24 {
class Machine;
class Device;
}  // namespace sim24

namespace difftest {

// The types of the language that the forms use, with their widths and signs.
enum class TKind { Byte, SByte, Word, SWord, Dword, SDword, Float, Double, Text };

struct TTypeInfo {
    TKind Kind;
    const char* Name;   // as declared
    int Bytes;
    bool Signed;
    bool Real;
};
const TTypeInfo& Info(TKind kind);
// The texts in which values are compared.
std::string Value_Text_Of_Real(double v, TKind kind);
std::string Value_Text_Of_Text(const std::string& text);
std::string TextLower(std::string text);
// A real that the model knows within a band (the result of a runtime math
// routine): the check's text is "~low high", and a value read back matches
// when it lies inside (a NaN matches a band of NaN, "~nan").
std::string Band_Text(double low, double high);

// One value that the program leaves and the model's text of it: a variable
// (or a byte offset into it) read as its kind after the run.
struct TCheck {
    std::string Symbol;     // the variable as declared
    int Offset = 0;         // bytes into the variable (an element)
    TKind Kind = TKind::Word;
    std::string Expected;   // the model's text (Value_Text)
    std::string Label;      // what the program names: "V3", "A2[1]"
    int Form = 0;           // the row of the form that made it
    // A value that the run's timing makes (a measure of a signal): checked
    // in the run without an interrupt only.
    bool Timed = false;
    // A value that a row of a Gosub routine which main and the handlers
    // share writes: the labels before and after the row's lines. An
    // interrupt that comes while those lines run may run them again in the
    // middle of a write, a race of the program's own (a variable is not
    // written at once), so the runs with an interrupt there leave it
    // unchecked.
    std::string Routine{}, RoutineEnd{};
};

// A pin of a port.
struct TPin {
    char Port = 'B';
    int Bit = 0;
    bool operator==(const TPin&) const = default;
};

// A signal that the program makes at a pin, measured in the chip's time
// after the run, and the band that the model's promise gives it.
enum class TSignalKind {
    PulseWidth,   // seconds of the pin's Index-th pulse at Level
    Period,       // seconds from the Index-th rising edge of the pin to the next
    Baud,         // the bit rate of the frames on the pin; Text: the bytes they carry
    BusRate,      // the I2C module's fastest byte (Hz)
    HighTotal,    // seconds the pin spent high, over its whole log
    Span,         // seconds from the pin's first change after its first rise to its last
    Frequency,    // Hz: the pin's rising edges over the time from the first to the last
    Tone,         // Hz: the strongest component of the pin's level within 5 % of the band's middle, a tone
};
struct TSignal {
    TSignalKind Kind = TSignalKind::PulseWidth;
    TPin Pin;
    bool Level = true;
    int Index = 0;
    double Low = 0, High = 0;   // the accepted band
    std::string Text;
    std::string Label;          // what the program does: "DelayMs Qv3 on RB5"
    int Form = 0;
};

// An input the run gives the program: from the cycle at which the program
// drives Trigger high (its first rise), Pin follows the steps (seconds
// after the trigger, level); before the trigger it is at Idle.
struct TStimulus {
    TPin Trigger, Pin;
    bool Idle = false;
    std::vector<std::pair<double, bool>> Steps;
};

// The chip that a program with signal rows runs on: the clock the first
// such row chose and what the rows ask of the run.
struct TSignalSetup {
    bool Chosen = false;
    double Xtal = 4;                  // the MHz the compiler times for
    double CrystalHz = 0;             // the primary oscillator, 0: none
    std::string Clock;                // the setting's name in reports
    std::vector<std::string> Frame;   // lines after the Device line (Declare XTAL, Config)
    std::vector<std::string> Start;   // the body's first lines (the PLL's registers)
    std::vector<TPin> Taken;          // pins the rows use
    std::vector<int> Uarts;           // UARTs the rows use
    std::vector<TSignal> Signals;
    std::vector<TStimulus> Stimuli;
    std::vector<std::pair<int, double>> AnalogInputs;   // channel, fraction of the reference
    bool I2cModule = false;           // an I2C module with an EEPROM at $A0 on its bus
    int ButtonDelay = 0;              // the program's BUTTON_DELAY (0: none declared)
    int AdcBits = 0;                  // the width the program's ADIn reads (0: no ADIn yet)
    bool Hpwm = false;                // a row drives HPWM channel 1
    double Cycles = 0;                // instruction cycles the rows' long commands take (see Take_Chip_Time)
};

// A program being built: declarations, procedures, statements and checks.
struct TProgram {
    std::mt19937_64 Rng;
    std::vector<std::string> Dims;
    std::vector<std::string> Procs;
    std::vector<std::string> Body;
    std::vector<int> BodyForm;   // the form of each body line
    std::vector<int> ProcForm;
    std::vector<TCheck> Checks;
    int Form = 0;                // the form now generating
    int Names = 0;
    bool NoCalls = false;            // operands are no procedure calls
    bool OutputBuffer = false;       // the reserved output routine and its buffer are declared
    std::string Output;              // what the output items wrote so far
    std::string Device;
    // Far variables: RAM from 0x2000 up, beyond the directly addressed
    // first 8K. Once set, scalars are often placed there (At) and arrays and
    // Strings lie behind a pad that fills the near RAM.
    bool Far = false;
    int FarNext = 0, FarEnd = 0;     // the room for far scalars
    bool FarPointers = false;        // pointer variables ("Qq") placed far too
    int Vector = 0;                  // the vector of the program's interrupt handler (0: none)
    int VectorForm = -1;             // the row that made the handler
    TSignalSetup Chip;               // the signal rows' clock, pins and signals
    // A second handler of a higher priority that comes inside the first
    // (0: none), and the row that made it. Each handler's lines are kept
    // apart until the program is put together, so that later rows can add
    // to them; a Shadow handler is written "Isr N, Shadow".
    int VectorHigh = 0;
    int VectorHighForm = -1;
    std::vector<std::pair<std::string, int>> LowLines, HighLines;   // line, form
    bool LowShadow = false, HighShadow = false;

    // Files written beside the program (include files): name and text.
    std::vector<std::pair<std::string, std::string>> Files;

    explicit TProgram(uint64_t seed) : Rng(seed) {}
    // A fresh name with the prefix ("V" -> "V17").
    std::string Name(const char* prefix) { return prefix + std::to_string(++Names); }
    int64_t Int(int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, std::max(low, high))(Rng); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T> const T& Pick(const std::vector<T>& from) { return from[static_cast<size_t>(Int(0, static_cast<int64_t>(from.size()) - 1))]; }
    void Line(const std::string& line) { Body.push_back(line); BodyForm.push_back(Form); }
    void Proc_Line(const std::string& line) { Procs.push_back(line); ProcForm.push_back(Form); }
    std::string Dim(TKind kind, const char* prefix = "Qv");
    std::string Dim_Array(TKind kind, int size, const char* prefix = "Qa");
    std::string Dim_Text(int size, const char* prefix = "Qs");
    std::string Dim_Bit();
    // Checks the variable (or element at the byte offset) holds the value.
    void Check(const std::string& symbol, TKind kind, const std::string& expected, const std::string& label = "", int offset = 0);
};

// The integer types, their ranges, what a store leaves in them, and a
// random value of each, often at its edges.
inline const std::vector<TKind> IntKinds = {TKind::Byte, TKind::SByte, TKind::Word, TKind::SWord, TKind::Dword, TKind::SDword};
inline int64_t Min_Of(TKind k) { const TTypeInfo& i = Info(k); return i.Signed ? -(int64_t{1} << (i.Bytes * 8 - 1)) : 0; }
inline int64_t Max_Of(TKind k) { const TTypeInfo& i = Info(k); return (int64_t{1} << (i.Bytes * 8 - (i.Signed ? 1 : 0))) - 1; }
inline int64_t Wrap(int64_t v, TKind k)
{
    const TTypeInfo& i = Info(k);
    const int bits = i.Bytes * 8;
    const uint64_t u = static_cast<uint64_t>(v) & ((uint64_t{1} << bits) - 1);
    if (i.Signed && (u >> (bits - 1)) & 1) return static_cast<int64_t>(u) - (int64_t{1} << bits);
    return static_cast<int64_t>(u);
}
inline int64_t Some_Value(TProgram& p, TKind k)
{
    const int64_t lo = Min_Of(k), hi = Max_Of(k);
    switch (p.Int(0, 5)) {
    case 0: return p.Pick(std::vector<int64_t>{lo, hi, 0, 1, lo + 1, hi - 1});
    case 1: return p.Int(0, std::min<int64_t>(hi, 9));
    case 2: return p.Int(std::max<int64_t>(lo, -100), std::min<int64_t>(hi, 300));
    default: return p.Int(lo, hi);
    }
}

inline std::string Number(int64_t v) { return std::to_string(v); }
// A fresh variable of the kind, set to the value before the statement.
inline std::string Set_Variable(TProgram& p, TKind kind, int64_t value)
{
    const std::string v = p.Dim(kind);
    p.Line(v + " = " + Number(value));
    return v;
}

// A row of the table of forms.
struct TForm {
    const char* Name;
    int Weight;
    // Why the row is held back (a fault that is not mended yet), or nullptr.
    const char* Held;
    void (*Make)(TProgram&);
};
const std::vector<TForm>& Forms();
// The interrupt rows (forms_interrupt.cpp).
void Form_Interrupt(TProgram& p);
void Form_Interrupt_Far(TProgram& p);
void Form_Interrupt_Nested(TProgram& p);
void Form_Interrupt_Nested_Shadow(TProgram& p);
void Form_Interrupt_Shadow(TProgram& p);
void Form_Interrupt_Disable_Pair(TProgram& p);
// The priorities at which the runner requests the handlers' interrupts:
// the first handler's (alone or the low one), and the high one's.
inline constexpr int LowPriority = 4;
inline constexpr int HighPriority = 6;
// The handlers' blocks, written where the procedures end: each line with
// its form.
std::vector<std::pair<std::string, int>> Handler_Lines(const TProgram& p);

// Rows in files of their own: LookUp, LookUpL, LookDown and LookDownL
// (forms_lookup.cpp); code tables (forms_code_tables.cpp); the integer and
// bit built-ins (forms_builtins.cpp).
void Form_LookUp(TProgram& p);
void Form_LookDown_Byte_Element(TProgram& p);
void Form_LookDownL_Signed_High(TProgram& p);
void Form_LookUp_Beyond(TProgram& p);
void Form_Table_Byte_Items(TProgram& p);
void Form_Long_Table(TProgram& p);
void Form_Code_Table(TProgram& p);
void Form_Code_Table_Upper(TProgram& p);
void Form_Code_Table_Into_Element(TProgram& p);
void Form_Code_Table_Narrow_Into_SDword(TProgram& p);
void Form_Integer_Builtins(TProgram& p);
void Form_LookUp_Above_64K(TProgram& p);
void Form_LookDown_Far_Value(TProgram& p);
void Form_Code_Table_Plain_Into_Far(TProgram& p);
// A pad of code memory that puts the code tables after it above 0xFFFF,
// and whether the program has one.
void Pad_Code_Memory(TProgram& p);
bool Pads_Code_Memory(const TProgram& p);
// The program's own reserved output routine (OutReserve1) that stores the
// characters into the buffer QoBuf; TProgram::Output holds what it got.
void Declare_Output_Buffer(TProgram& p);

// Far variables from here on: scalars often placed from 0x2000 up, and
// (where the device has RAM enough) arrays and Strings behind a pad.
void Allow_Far_Variables(TProgram& p);

// Rows whose statements nest families (forms_nested.cpp).
void Form_Nested_Calls(TProgram& p);
void Form_Nested_Select(TProgram& p);
void Form_Nested_For(TProgram& p);
void Form_Nested_Mixed_Sign_Loops(TProgram& p);
void Form_Nested_Parts(TProgram& p);
void Form_Nested_Real_Conditions(TProgram& p);
void Form_Nested_Dcd(TProgram& p);
void Form_Nested_String_Destination(TProgram& p);

// Whether the value read back is the one the check expects.
bool Matches(const TCheck& check, const std::string& got);

// Rows of the table in files of their own.
void Form_Real_Functions(TProgram& p);
void Form_Real_Float_Fold_Into_Double(TProgram& p);
void Form_Real_Folds_Big_Constants(TProgram& p);
void Form_Real_Folds_Outside_Domain(TProgram& p);
void Form_Real_Beyond_Integer(TProgram& p);
void Form_Real_Beyond_Unsigned_Top(TProgram& p);
void Form_Real_Printing(TProgram& p);
void Form_Real_Printing_Beyond_Dword(TProgram& p);
void Form_Real_Printing_Ties(TProgram& p);
void Form_Real_Printing_Float_Rounding(TProgram& p);
void Form_Procedure_Results(TProgram& p);
void Form_Procedure_Results_Held(TProgram& p);
void Form_Lines_In_Blocks(TProgram& p);
void Form_Lines_In_Blocks_Held(TProgram& p);

// The whole text of a program made from a seed for a device: its lines
// (Device line first, End last) and the line index where the body begins.
struct TBuilt {
    std::vector<std::string> Lines;
    std::vector<int> LineForm;   // form of each line, -1 for the frame
    std::vector<TCheck> Checks;
    std::vector<std::pair<std::string, std::string>> Files;
    int Vector = 0;       // as in TProgram
    int VectorForm = -1;
    TSignalSetup Chip;
    int VectorHigh = 0;
    int VectorHighForm = -1;
};
// `only`: make only the rows whose names begin with it.
TBuilt Build_Program(uint64_t seed, const std::string& device, bool withHeld, const std::string& only = "");

// The signal rows (forms_signals.cpp), and what the runner needs of them:
// whether a row is one, the devices that give the run its stimuli and buses, and the measure of a
// signal after the run (`ok` whether it lies in its band).
void Form_Signal_Delays(TProgram& p);
void Form_Signal_Delays_Zero(TProgram& p);
void Form_Signal_Servo(TProgram& p);
void Form_Signal_Pin_Commands(TProgram& p);
void Form_Signal_Pin_Commands_Rmw(TProgram& p);
void Form_Signal_Serial(TProgram& p);
void Form_Signal_Serial_Default(TProgram& p);
void Form_Signal_Pulses(TProgram& p);
void Form_Signal_Pulses_E(TProgram& p);
void Form_Signal_Measures(TProgram& p);
void Form_Signal_Measures_E(TProgram& p);
void Form_Signal_Adc(TProgram& p);
void Form_Signal_Adc_Width(TProgram& p);
void Form_Signal_I2c_Rate(TProgram& p);
void Form_Signal_Hpwm(TProgram& p);
void Form_Signal_Pwm(TProgram& p);
void Form_Signal_Pwm_E(TProgram& p);
void Form_Signal_Sound(TProgram& p);
void Form_Signal_Freqout(TProgram& p);
void Form_Signal_Button(TProgram& p);
bool Is_Signal_Row(const char* name);
struct TSignalDevices {
    std::vector<std::unique_ptr<sim24::Device>> Owned;
    const std::vector<double>* BusRates = nullptr;
};
TSignalDevices Attach_Signal_Devices(sim24::Machine& m, const TSignalSetup& chip);
std::string Measure_Signal(const sim24::Machine& m, const TSignalDevices& devices, const TSignal& s, bool& ok);

}  // namespace difftest
