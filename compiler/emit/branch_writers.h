// Transfers of control: the relative branch, the conditional branches on the
// status flags, the absolute goto, and the jumps on one bit of a register or
// variable. With the optimiser on (OPTIMISER_LEVEL not 0) a jump on a bit is
// written as a marker line that the optimiser's branch-size pass replaces
// once all labels are known:
//     "    nop;__use__tgoto " sense "," register "," bit "," label
// All writers write only in pass 4.
#pragma once

#include <cstdint>
#include <string>

// The conditions of the conditional branch; 0 to 3 are the bit numbers of the
// carry, zero, overflow and negative flags in SR.
enum TBranchCondition : uint8_t {
    ccC = 0,
    ccZ = 1,
    ccOV = 2,
    ccN = 3,
    ccNZ = 16,
    ccNC = 17,
    ccGE = 18,
    ccGEU = 19,
    ccGT = 20,
    ccGTU = 21,
    ccLE = 22,
    ccLEU = 23,
    ccLT = 24,
    ccLTU = 25,
    ccNN = 26,
    ccNOV = 27,
    ccOA = 28,
    ccOB = 29,
    ccSA = 30,
    ccSB = 31,
};

// "C", "Z", ... "SB"; the empty text for a value that is no member.
const char* Branch_Condition_Text(TBranchCondition condition);

void Emit_Bra(const std::string& target);                                  // "Bra " target
void Emit_Bra_Cond(TBranchCondition condition, const std::string& label);  // "Bra GTU,label"
void Emit_Bra_Z(const std::string& label);
void Emit_Bra_NZ(const std::string& label);
void Emit_Bra_OV(const std::string& label);
void Emit_Bra_NOV(const std::string& label);
void Emit_Bra_N(const std::string& label);
void Emit_Bra_NN(const std::string& label);
void Emit_Bra_C(const std::string& label);
void Emit_Bra_NC(const std::string& label);
void Emit_Goto_Instruction(const std::string& label);                      // "Goto " label

// The single branch that jumps when bit `bit` of SR equals `sense` (1 or 0),
// for the flags that have a branch condition (bits 0 to 3); the empty text
// for every other bit. For example sense 0, bit 0 gives "bra nc,". The
// optimiser's branch-size pass uses the same rows.
std::string Status_Flag_Branch(uint8_t sense, uint8_t bit);
// The marker line of a jump on a bit, as the optimiser reads it.
std::string Jump_On_Bit_Marker(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label);

// Jump to `label` when bit `bit` of `reg` equals `sense`. With the optimiser
// off: the short form takes a single flag branch for SR bits 0 to 3, else a
// skip and a relative branch; the long form always a skip and a goto.
void Emit_Jump_On_Bit_Short(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label);
void Emit_Jump_On_Bit(uint8_t sense, const std::string& reg, uint8_t bit, const std::string& label);

// The statement JUMP (and BDC and BNDC after their bit test): the rest of the
// statement, up to its end, is the label of a goto. A missing label is the
// syntax error 2 in pass 3.
void Compile_Goto_Rest();
