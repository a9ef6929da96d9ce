// The differential tester of whole programs: random programs built from a
// table of forms, each form a generator of BASIC lines with its own model
// of the values the lines leave. The runner (difftest_main.cpp) compiles
// each program with the loader through the target's real tool chain, runs it
// in the simulator to its END loop and compares every value the model
// predicts with what the program left in RAM.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// One value that the program leaves and the model's text of it: a variable
// (or a byte offset into it) read as its kind after the run.
struct TCheck {
    std::string Symbol;     // the variable as declared
    int Offset = 0;         // bytes into the variable (an element)
    TKind Kind = TKind::Word;
    std::string Expected;   // the model's text (Value_Text)
    std::string Label;      // what the program names: "V3", "A2[1]"
    int Form = 0;           // the row of the form that made it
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

// The whole text of a program made from a seed for a device: its lines
// (Device line first, End last) and the line index where the body begins.
struct TBuilt {
    std::vector<std::string> Lines;
    std::vector<int> LineForm;   // form of each line, -1 for the frame
    std::vector<TCheck> Checks;
    int Vector = 0;       // as in TProgram
    int VectorForm = -1;
};
TBuilt Build_Program(uint64_t seed, const std::string& device, bool withHeld);

}  // namespace difftest
