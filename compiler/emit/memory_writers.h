// The writers of the target's instructions on one memory operand together
// with working register 0: one-operand writers (the result goes back into the
// operand), two-operand writers ending in _To (source and destination; in
// practice the result goes to W0, "WREG"), and the general move Emit_Mov_To.
//
// Near_Data_Rule: the file-register form reaches data addresses below 0x2000
// only. A far operand (0x2000 to 0xFFFFFE) is reached through its address,
// loaded into W0 or W1 (fixed per writer), and the indirect form of the
// instruction. The far forms also use W1 and W2 as scratch; callers hold no
// live value there. All writers write only in pass 4.
#pragma once

#include <cstdint>
#include <string>

enum TOperandSize : uint8_t {
    osWord = 0,    // ".w"
    osByte = 32,   // ".b"
};

// ".b" for osByte, ".w" for every other value.
const char* Size_Suffix(TOperandSize size);

// ---- One-operand writers (size, operand) -----------------------------------
void Emit_Mul(TOperandSize size, const std::string& operand);   // W3:W2 = operand * W0
void Emit_Cp0(TOperandSize size, const std::string& operand);   // operand - 0
void Emit_Cp(TOperandSize size, const std::string& operand);    // operand - W0
void Emit_Mov(TOperandSize size, const std::string& operand);   // flags Z and N of the operand
void Emit_Clr(TOperandSize size, const std::string& operand);
void Emit_Setm(TOperandSize size, const std::string& operand);
void Emit_And(TOperandSize size, const std::string& operand);   // operand &= W0
void Emit_Xor(TOperandSize size, const std::string& operand);
void Emit_Ior(TOperandSize size, const std::string& operand);
void Emit_Inc(TOperandSize size, const std::string& operand);
void Emit_Inc2(TOperandSize size, const std::string& operand);
void Emit_Add(TOperandSize size, const std::string& operand);   // operand += W0
void Emit_Addc(TOperandSize size, const std::string& operand);  // operand += W0 + carry
void Emit_Dec(TOperandSize size, const std::string& operand);
void Emit_Dec2(TOperandSize size, const std::string& operand);
void Emit_Sub(TOperandSize size, const std::string& operand);   // operand -= W0
void Emit_Asr(TOperandSize size, const std::string& operand);
void Emit_Lsr(TOperandSize size, const std::string& operand);
void Emit_Sl(TOperandSize size, const std::string& operand);
void Emit_Neg(TOperandSize size, const std::string& operand);
void Emit_Com(TOperandSize size, const std::string& operand);
void Emit_Rlc(TOperandSize size, const std::string& operand);
void Emit_Rrc(TOperandSize size, const std::string& operand);

// ---- Two-operand writers (size, source, destination) -----------------------
// Only the source can be far; the far form leaves its result in W0.
void Emit_And_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Xor_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Ior_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Inc_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Inc2_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Add_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Addc_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Dec_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Dec2_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Sub_To(TOperandSize size, const std::string& source, const std::string& destination);  // d = source - W0
void Emit_Sl_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Neg_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Com_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Rlc_To(TOperandSize size, const std::string& source, const std::string& destination);
void Emit_Rrc_To(TOperandSize size, const std::string& source, const std::string& destination);

// The move between a memory operand and a working register ("W0" to "W15",
// "WREG", "WREG0" to "WREG15"); either side may be the memory operand and
// either may be far. A far source's address goes to W0; a far destination's
// to W1, or to W0 when the value to store is in W1.
void Emit_Mov_To(TOperandSize size, const std::string& source, const std::string& destination);
