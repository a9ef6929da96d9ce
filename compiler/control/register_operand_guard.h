// Working registers W0 to W7 as operands of a comparison or an operation.
// The members use W0 to W3 for their own loads (W4 to W7 too for a
// double), so a member can overwrite a register operand before it reads it
// (If Ww < WREG1 loaded Ww into W1; Dv = Da + WREG4 loaded Da into W4).
// The guard writes the member's lines as they are; when a line reads an
// operand's register after an earlier line of the member wrote it, those
// lines are taken back, the register is first copied into a compiler
// temporary of its kind, and the member is written again with the
// temporary. Members that read their register operands in place keep
// their text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An operand of a comparison: its text (replaced by the temporary when the
// register must be kept) and its kind letter (B, W, D, T; other kinds are
// never copied).
struct TGuardedOperand {
    std::string& Text;
    char Kind;
};

// Runs `write` (which writes the member with the operands' current texts)
// under the guard. A register operand that an earlier line of the
// statement (since the outermost TRegisterGuardStatement) already
// overwrote cannot be read any more: the line is refused with an error
// that names the register.
void Write_With_Register_Operands_Kept(const std::vector<TGuardedOperand>& operands,
                                       const std::function<void()>& write);

// The start of a condition's or an expression's code for the guard (the
// outermost one holds while they nest).
class TRegisterGuardStatement {
public:
    TRegisterGuardStatement();
    ~TRegisterGuardStatement();
    TRegisterGuardStatement(const TRegisterGuardStatement&) = delete;
    TRegisterGuardStatement& operator=(const TRegisterGuardStatement&) = delete;

private:
    bool Outermost;
};

// True when the lines read one of the registers (bit n for Wn) after an
// earlier line wrote it.
bool Lines_Read_Overwritten_Register(const std::vector<std::string>& lines, uint32_t registers);

// True when a line overwrites one of the registers (bit n for Wn) before
// any line has read it, and a later line reads it: the value it held when
// the lines began is lost to them. A register changed in place after it was
// read (an index doubled where it stands) is not lost.
bool Lines_Lose_Register(const std::vector<std::string>& lines, uint32_t registers);

// The error of a working register that the statement overwrites before it
// reads it (a pass-4 error, as only the written lines tell it).
void Report_Register_Overwritten(const std::string& registerText);

// The first line in AsmLines of the statement being compiled (the statement
// dispatcher sets it for every statement).
extern std::size_t StatementFirstLine;

// True when a line of AsmLines from `first` up to (not including) `last`
// writes one of the registers (bit n for Wn) before any of those lines has
// read it: the value the register held when those lines began is gone.
bool Register_Lost_Between(std::size_t first, std::size_t last, uint32_t registers);

// True when a line writes one of the registers (bit n for Wn), in place or
// not; a call writes what the routine may change (Routine_Written_Registers).
bool Lines_Write_Register(const std::vector<std::string>& lines, uint32_t registers);

// W12, the write pointer of a string being built, across the code that
// computes a value for the string (a Str$ operand): when a line written
// since `mark` (an index into AsmLines) changes W12 (an instruction into
// it, a store or load through it that steps it, a call of the program's own
// code), W12 is pushed at the mark and popped after those lines. Lines that
// leave W12 alone stay as they are. Pass 4 only.
void Keep_String_Pointer_Since(std::size_t mark);

// Working registers (bit n for Wn) that hold arguments loaded for a routine
// before the code of a further argument: when a line written since `mark`
// (an index into AsmLines) writes one of them (a call writes what the
// routine may change), those registers are pushed at the mark and popped
// after the lines. Lines that leave them alone stay as they are. Pass 4 only.
void Keep_Registers_Since(std::size_t mark, uint32_t registers);
// The same up to the first line since `mark` for which `stop` holds (the
// call of the routine that reads the registers): the pop stands right
// before that line. Nothing is written when no line stops.
void Keep_Registers_Until(std::size_t mark, uint32_t registers, const std::function<bool(const std::string&)>& stop);

// A routine's arguments at the scan position, separated by commas (one
// before the first too when commaFirst): load(k) compiles argument k into
// destinations[k] (a working register "WREGn" or a variable). A working
// register loaded for an earlier argument keeps its value across the code
// of a later one that writes it (Keep_Registers_Since). False when a comma
// or a load fails, with the rest not loaded.
bool Load_Kept_Arguments(const std::vector<std::string>& destinations, bool commaFirst,
                         const std::function<bool(std::size_t)>& load);
