// The working registers that a call of a runtime routine may change. The
// statements' guards of a working register (an array index, an operand held
// in a register) read a call line through these: a register that the routine
// keeps is not lost by the call.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// A routine of the library outside the floating-point section: its label and
// the registers (bit n for Wn) that a call of it may change, those of the
// routines it calls included. A routine that reads its characters through
// the input dispatcher may reach a routine of the program (a reserved
// input), which counts as changing W0 to W7.
struct TRoutineRegisters {
    std::string_view Label;
    uint16_t Written;
};

// The rows of the routines outside the floating-point section.
std::span<const TRoutineRegisters> Routine_Register_Rows();

// The registers that a call of `label` (in any case) may change: its row, or
// the row of its floating-point block; W0 to W7 for a label of no row (a
// procedure or a routine of the program, or a routine no row describes).
uint32_t Routine_Written_Registers(std::string_view label);
