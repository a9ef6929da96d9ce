// The assembled image that the assembler hands to the executor: decoded
// instructions indexed by program word, program-memory words for table and
// PSV reads, symbols and initialised data.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tests/sim/sim24.h"

namespace sim24 {

// A text split into lines at CR, LF or CRLF (a last line without its end kept).
std::vector<std::string> split_lines(std::string_view text);

// Addressing mode of a decoded operand.
enum Mode : uint8_t {
  M_NONE,
  M_REG,      // Wn
  M_IND,      // [Wn]
  M_POSTINC,  // [Wn++]
  M_POSTDEC,  // [Wn--]
  M_PREINC,   // [++Wn]
  M_PREDEC,   // [--Wn]
  M_REGOFF,   // [Wn+Wb]
  M_LITOFF,   // [Wn+lit]
  M_FILE,     // data address
  M_LIT,      // literal
};

struct Opnd {
  uint8_t mode = M_NONE;
  uint8_t reg = 0;   // Wn
  uint8_t reg2 = 0;  // Wb of [Wn+Wb]
  int32_t val = 0;   // file address, literal, offset
};

// Decoded operations.  Forms that only differ in their operands share one
// operation: "add f", "add #lit,Wn", "add Wb,Ws,Wd" and "add Wb,#lit,Wd" are
// all OP_ALU2 with different operand modes.
enum Op : uint8_t {
  OP_NONE,    // no code here
  OP_DATA,    // a data word in a code section
  OP_SECOND,  // second word of a two-word instruction (runs as NOP)
  OP_NOP,
  OP_ALU2,    // c = alu(a, b)            sub = AluKind
  OP_ALU1,    // c = alu(a)               sub = AluKind
  OP_CMP,     // flags of a - b           sub = AluKind (CMP, CMPB)
  OP_MOV,     // c = a, no flags
  OP_MOVD,    // two words
  OP_SHIFTN,  // c = a shifted by b        sub = ShiftKind
  OP_CLR,     // c = 0
  OP_SETM,    // c = all ones
  OP_SE,
  OP_ZE,
  OP_SWAP,
  OP_EXCH,
  OP_DAW,
  OP_MULW,    // Wnd pair = a * b         sub = signedness bits
  OP_MULF,    // W3:W2 = f * W0 (byte: W2)
  OP_DIV,     //                          sub = DivKind
  OP_CPS,     // compare and skip         sub = CpsKind
  OP_BIT,     // bit operations           sub = BitKind
  OP_FF1L,
  OP_FF1R,
  OP_FBCL,
  OP_TBLRDL,
  OP_TBLRDH,
  OP_TBLWTL,
  OP_TBLWTH,
  OP_BRA,     // target
  OP_BRACC,   // sub = Cond
  OP_BRAW,    // PC-relative by Wn
  OP_GOTO,
  OP_GOTOW,
  OP_CALL,
  OP_CALLW,
  OP_RCALL,
  OP_RCALLW,
  OP_RETURN,
  OP_RETLW,
  OP_RETFIE,
  OP_REPEAT,
  OP_LNK,
  OP_ULNK,
  OP_PUSHS,
  OP_POPS,
  OP_PWRSAV,
  OP_RESET,
  OP_DISI,    // interrupts held off for a.val more instruction cycles
};

enum AluKind : uint8_t {
  A_ADD, A_ADDC, A_SUB, A_SUBB, A_SUBR, A_SUBBR, A_AND, A_IOR, A_XOR,
  A_INC, A_INC2, A_DEC, A_DEC2, A_NEG, A_COM,
  A_SL, A_LSR, A_ASR, A_RLC, A_RLNC, A_RRC, A_RRNC,
  A_MOVTEST,  // mov f / mov f,WREG: value with N and Z
  A_CMP, A_CMPB,
};

enum ShiftKind : uint8_t { SH_SL, SH_LSR, SH_ASR };

enum DivKind : uint8_t { D_SW, D_SD, D_UW, D_UD };

enum CpsKind : uint8_t { CPS_EQ, CPS_NE, CPS_GT, CPS_LT };

enum BitKind : uint8_t {
  B_SET, B_CLR, B_TG,
  B_TSC, B_TSS,       // skip if clear / set
  B_TST_Z, B_TST_C,   // Z = ~bit / C = bit
  B_TSTS_Z, B_TSTS_C, // test, then set
  B_SW_C, B_SW_Z,     // bit = C / bit = ~Z
};

// Branch conditions; the values follow the target's condition table.
enum Cond : uint8_t {
  CC_OV, CC_C, CC_Z, CC_N, CC_LE, CC_LT, CC_LEU, CC_NOV, CC_NC, CC_NZ, CC_NN,
  CC_GT, CC_GE, CC_GTU,
};

struct Insn {
  uint8_t op = OP_NONE;
  uint8_t sub = 0;
  uint8_t byte = 0;   // byte-wide form
  uint8_t words = 1;  // 1, or 2 for GOTO/CALL lit23
  Opnd a, b, c;
  uint32_t target = 0;  // branch/call target (program address)
  uint32_t line = 0;    // index into Program::lines
};

struct LineInfo {
  uint32_t file = 0;
  int line = 0;
  std::string text;
};

// Data-memory addresses of the core registers for one family.
struct CoreRegs {
  uint16_t splim = 0x20;
  uint16_t tblpag = 0x32;
  uint16_t psvpag = 0x34;  // DSRPAG on E
  uint16_t dswpag = 0;     // E only
  uint16_t rcount = 0x36;
  uint16_t sr = 0x42;
  uint16_t corcon = 0x44;
  uint16_t disicnt = 0x52;
  uint16_t intcon1 = 0x80;
  uint16_t ram_start = 0x0800;
};
CoreRegs core_regs(Family family);

struct Program {
  Family family = Family::F;
  CoreRegs regs;
  std::vector<std::string> files;
  std::vector<LineInfo> lines;
  std::vector<Insn> code;          // index = program address / 2
  std::vector<uint32_t> pm;        // 24-bit words, same index; 0xFFFFFF = empty
  std::map<uint32_t, uint32_t> pm_far;  // words placed beyond `pm`
  std::unordered_map<std::string, int64_t> symbols;
  std::unordered_map<std::string, uint32_t> data_sizes;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> data_init;
  bool has_entry = false;
  uint32_t entry = 0;
};

// Assembles a whole source text; throws AsmError.
Program assemble(std::string_view text, const std::string& file_name, const Options& options);

}  // namespace sim24
