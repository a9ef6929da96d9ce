// Assembler front end of the simulator: reads the target's assembler text
// (as the compiler and its runtime library write it) and builds a Program.
//
// Pass A walks the lines once: includes, macros, conditionals, equates,
// sections and location counters, labels (numeric local labels get unique
// names here), and keeps every instruction and data item with its operand
// expressions.  Then the sections are placed, and pass B evaluates the
// expressions with the final symbol values and decodes each instruction into
// the executor's form, checking operand forms and ranges as the target's
// assembler does.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "tests/sim/sim24_program.h"

namespace sim24 {

// The base class is built first, from file and message while both still hold their text; the moves
// into the members come after it. The text that what() gives reads like "main.s:12: missing
// expression", and the members keep the parts apart.
AsmError::AsmError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

// F and H take the defaults of CoreRegs unchanged, and E replaces the ones that differ. The psvpag
// field holds the address of DSRPAG on E, so code that reads it must look at the family to know
// which register it names; run() and check_core_registers() do.
CoreRegs core_regs(Family family) {
  CoreRegs r;
  if (family == Family::E) {
    r.tblpag = 0x54;
    r.psvpag = 0x32;  // DSRPAG
    r.dswpag = 0x34;
    r.intcon1 = 0x8C0;
    r.ram_start = 0x1000;
  }
  return r;
}

namespace {

// ---------------------------------------------------------------- text

bool is_ident_start(char c) {
  // '.' opens a word, so that directives and names such as ".text" are read whole. '$' does not:
  // it may stand inside a name, and alone it means the current location (see parse_primary).
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}
bool is_ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The result is a view into the caller's text and owns nothing, so that text must outlive it.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Register number of "w0".."w15" (any case), else -1.
int reg_of(std::string_view s) {
  // Two or three characters are accepted, so "w7" gives 7 and "w12" gives 1*10+2 = 12, while "w16"
  // passes the digit test and is refused by the range test at the end.
  if (s.size() < 2 || s.size() > 3 || (s[0] != 'w' && s[0] != 'W')) return -1;
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    n = n * 10 + (s[i] - '0');
  }
  // "w05" is no register name. Without this test it would be taken as w5, and a symbol of that
  // name could not be used.
  if (s.size() == 3 && s[1] == '0') return -1;
  return n <= 15 ? n : -1;
}

// Splits at top-level commas (outside brackets, parentheses and quotes).
std::vector<std::string> split_commas(std::string_view s) {
  // The result has at least one element: empty input gives one empty string, and "a,,b" gives an
  // empty middle piece. Callers may therefore read element 0 untested, but have to check for empty
  // pieces themselves.
  std::vector<std::string> out;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // The loop stops on the closing quote, and the outer loop then steps over it. A backslash also
    // skips the character after it, so an escaped quote does not end the string.
    if (c == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '\'') {
      // Steps over a character constant, escaped or not, with or without its closing quote. In
      // "#',',w0" the quoted comma is skipped and the split happens at the second one, giving
      // "#','" and "w0".
      if (i + 1 < s.size() && s[i + 1] == '\\') ++i;
      ++i;
      if (i + 1 < s.size() && s[i + 1] == '\'') ++i;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.emplace_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  out.emplace_back(trim(s.substr(start)));
  return out;
}

// The line without its comment: ';' outside quotes starts one.
std::string_view strip_comment(std::string_view s) {
  // A '#' in the first column drops the whole line. Literal operands are not affected, because
  // their '#' stands further along the line.
  if (!s.empty() && s[0] == '#') return {};
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '\'') {
      // The same walk over a character constant as in split_commas, so that ';' written as a
      // character does not start a comment.
      if (i + 1 < s.size() && s[i + 1] == '\\') ++i;
      ++i;
      if (i + 1 < s.size() && s[i + 1] == '\'') ++i;
    } else if (c == ';') {
      return s.substr(0, i);
    }
  }
  return s;
}

}  // namespace

// "\r\n", a lone "\r" and a lone "\n" each end one line, so line numbers agree for text from any
// system. "a\r\nb" gives two lines, and a final line end adds no empty line after it.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

// ---------------------------------------------------------------- expressions

enum ExprKind : uint8_t { E_NUM, E_SYM, E_LOC, E_UN, E_BIN, E_FN };
// The F_ functions must stay behind the other operators: ExprParser::un() tells a function from a
// plain unary operator by op >= F_TBLOFFSET.
enum ExprOp : uint8_t {
  X_NEG, X_NOT, X_LNOT, X_PLUS,
  X_MUL, X_DIV, X_MOD, X_SHL, X_SHR,
  X_OR, X_AND, X_XOR, X_ORNOT,
  X_ADD, X_SUB, X_EQ, X_NE, X_LT, X_GT, X_LE, X_GE,
  X_LAND, X_LOR,
  F_TBLOFFSET, F_TBLPAGE, F_PSVOFFSET, F_PSVPAGE, F_HANDLE, F_PADDR,
};

// Nodes are shared and const, so an operand or a symbol can be copied without copying its tree,
// and nothing can change a tree once it has been handed out.
struct Expr;
using ExprP = std::shared_ptr<const Expr>;
// Which fields count depends on kind: E_NUM uses value, E_SYM name, E_LOC sec and off, E_UN and
// E_FN op and a, E_BIN op, a and b. The order of the fields matters, since run() fills an Expr by
// position.
struct Expr {
  ExprKind kind = E_NUM;
  ExprOp op = X_ADD;
  int64_t value = 0;
  std::string name;  // symbol
  int sec = -1;      // location
  uint32_t off = 0;
  ExprP a, b;
};

// Relies on E_NUM being the default kind of a new Expr.
ExprP make_num(int64_t v) {
  auto e = std::make_shared<Expr>();
  e->value = v;
  return e;
}

// Thrown by apply_binary, which does not know the source line. ExprParser::bin() and
// Assembler::eval() catch it and report it as an AsmError at their line.
struct EvalError {
  std::string message;
};

// Used both for folding while parsing and for the final values in pass B, so the two cannot
// disagree. Numbers are 64 bits wide here; cutting to the width of an operand happens later.
int64_t apply_unary(ExprOp op, int64_t a) {
  switch (op) {
    // The subtraction is done unsigned, because negating the smallest 64-bit value as a signed
    // number is undefined.
    case X_NEG: return static_cast<int64_t>(0ULL - static_cast<uint64_t>(a));
    case X_NOT: return ~a;
    case X_LNOT: return a == 0 ? 1 : 0;
    case X_PLUS: return a;
    // The table pair splits an address at bit 16. For 0x012345 tbloffset gives 0x2345 and tblpage
    // gives 0x01.
    case F_TBLOFFSET: return a & 0xFFFF;
    case F_TBLPAGE: return (a >> 16) & 0xFF;
    // The PSV pair splits at bit 15, and the offset gets bit 15 set so that it lies in the upper
    // half of data space. For 0x012345 psvoffset gives 0xA345 and psvpage gives 2.
    case F_PSVOFFSET: return (a & 0x7FFF) | 0x8000;
    case F_PSVPAGE: return (a >> 15) & 0x1FF;
    case F_HANDLE: return a & 0xFFFF;
    case F_PADDR: return a & 0xFFFFFF;
    default: return a;
  }
}

// Add, subtract, multiply and shift left go through unsigned values, so an overflow wraps instead
// of being undefined.
int64_t apply_binary(ExprOp op, int64_t a, int64_t b) {
  auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  switch (op) {
    case X_MUL: return static_cast<int64_t>(ua * ub);
    case X_DIV:
      if (b == 0) throw EvalError{"division by zero in an expression"};
      // Dividing by -1 is done as a negation, because the smallest 64-bit value divided by -1
      // overflows and can trap on the host. The remainder has the same problem and is 0 by
      // definition.
      if (b == -1) return static_cast<int64_t>(0ULL - ua);
      return a / b;
    case X_MOD:
      if (b == 0) throw EvalError{"division by zero in an expression"};
      if (b == -1) return 0;
      return a % b;
    // C++ does not define shift counts outside 0 to 63. Here such a left shift gives 0 and such a
    // right shift leaves just the sign: -1 for a negative value, else 0.
    case X_SHL: return (b < 0 || b > 63) ? 0 : static_cast<int64_t>(ua << b);
    case X_SHR: return (b < 0 || b > 63) ? (a < 0 ? -1 : 0) : (a >> b);
    case X_OR: return a | b;
    case X_AND: return a & b;
    case X_XOR: return a ^ b;
    // The binary '!' operator: a or the complement of b, so 0 ! 1 gives -2.
    case X_ORNOT: return a | ~b;
    case X_ADD: return static_cast<int64_t>(ua + ub);
    case X_SUB: return static_cast<int64_t>(ua - ub);
    // Comparisons give -1 for true, as the GNU assembler does.
    case X_EQ: return a == b ? -1 : 0;
    case X_NE: return a != b ? -1 : 0;
    case X_LT: return a < b ? -1 : 0;
    case X_GT: return a > b ? -1 : 0;
    case X_LE: return a <= b ? -1 : 0;
    case X_GE: return a >= b ? -1 : 0;
    // The logical operators give 1 for true, unlike the comparisons above with their -1. Both
    // operands have been evaluated by this point, so there is no short cut past an undefined
    // symbol on the right.
    case X_LAND: return (a != 0 && b != 0) ? 1 : 0;
    case X_LOR: return (a != 0 || b != 0) ? 1 : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------- operands

// An operand as written.
struct PO {
  // is_indirect() tests a range of this list, so Ind to PreDec must stay together and in this
  // order. RegOff and LitOff lie outside it on purpose: few instructions take them.
  enum Kind : uint8_t { Reg, Wreg, Ind, PostInc, PostDec, PreInc, PreDec, RegOff, LitOff, Lit, Expr } kind = Expr;
  int reg = 0;
  int reg2 = 0;
  ExprP e;
  // The operand as trimmed source text. For the condition of a two-operand bra it is the sole
  // content, since such an operand has no expression; Builder::bra() reads the name from here.
  std::string text;
  bool is_indirect() const { return kind >= Ind && kind <= PreDec; }
  bool is_ws() const { return kind == Reg || is_indirect(); }
};

// ---------------------------------------------------------------- assembler state

enum SecType : uint8_t { S_CODE, S_DATA };

// One named run of code or data. Pass A moves lc and lets size follow it; place_sections() then
// sets base, and an address is base plus an offset. In code one instruction word covers two
// address units, so lc is even at instructions.
struct Section {
  std::string name;
  SecType type = S_DATA;
  bool has_address = false;
  uint32_t address = 0;
  uint32_t lc = 0;     // location counter: bytes (data) or address units (code)
  uint32_t size = 0;
  // Non-zero means that a program word has been begun at lc but lc has not moved past it yet;
  // finish_pword() closes it.
  int phase = 0;       // byte within the program word for .pbyte/.pascii
  uint32_t base = 0;   // after placement
  // Index into the program's lines, used to report an overlap or a section that does not fit.
  uint32_t first_line = 0;
};

// A Const has its number in value. A Label is a section and an offset, so its address exists once
// the sections are placed. A Deferred symbol keeps the expression it was set to, and eval() works
// it out at each use.
struct Symbol {
  enum Kind : uint8_t { Const, Label, Deferred } kind = Const;
  int64_t value = 0;
  int sec = -1;
  uint32_t off = 0;
  ExprP expr;
  uint32_t line = 0;  // defining line; 0 for predefined symbols
  bool own = false;   // defined by the text (not given beforehand)
};

// An instruction as pass A leaves it: place and size are settled, the operands are still
// expressions. build() turns it into an Insn when the symbols have their final values.
struct PendingInsn {
  int sec = 0;
  uint32_t off = 0;
  uint16_t info = 0;  // index into the mnemonic table
  std::string suffix;
  std::vector<PO> ops;
  uint32_t line = 0;
  // Must be right in pass A, because the addresses of the labels behind the instruction depend on
  // it. It is 2 for goto and call with an address, else 1.
  uint8_t words = 1;
  bool forward_bit = false;  // a bit operation whose bit number is defined after it
};

// K_DATA bytes go to data memory. K_CODELOW bytes fill the lower two bytes of program words, and
// K_CODEP bytes use all three.
enum DataKind : uint8_t { K_DATA, K_CODELOW, K_CODEP };
struct PendingData {
  int sec = 0;
  DataKind kind = K_DATA;
  uint32_t pos = 0;   // data: byte offset; code low: unit; code p: word unit (even)
  uint8_t phase = 0;  // code p: byte 0..2 in the word
  uint8_t width = 1;  // bytes
  ExprP e;
  uint32_t line = 0;
};

// params and defaults run in parallel, with an empty string where no default was given. The body
// lines are kept raw, comments included, and each carries the index of its defining line.
struct Macro {
  std::vector<std::string> params;
  std::vector<std::string> defaults;
  std::vector<std::pair<std::string, uint32_t>> body;  // text, line
};

// One open .if. parent tells whether the surrounding text is assembled, and taken whether a branch
// was already chosen or none may be, which keeps the later .elseif and .else branches off.
struct IfState {
  bool parent = true;
  bool active = true;
  bool taken = false;
  bool seen_else = false;
  uint32_t line = 0;
};

// Builders of the mnemonic table.
enum BuildKind : uint8_t {
  BK_ALU2, BK_ALU1, BK_SHIFT, BK_CLR, BK_MOV, BK_CP, BK_CP0, BK_CPS, BK_BITOP, BK_BTSKIP,
  BK_BTST, BK_BTSTS, BK_BSW, BK_FF, BK_MUL, BK_DIV, BK_SEZE, BK_SWAP, BK_EXCH, BK_DAW,
  BK_PUSH, BK_POP, BK_LNK, BK_ULNK, BK_TBL, BK_BRA, BK_GOTO, BK_CALL, BK_RCALL,
  BK_RETURN, BK_RETLW, BK_RETFIE, BK_REPEAT, BK_NOP, BK_PWRSAV, BK_RESET, BK_DISI,
  BK_DSP,
};

// What sub means depends on kind: an ALU operation for the ALU and compare rows, a shift or bit
// operation for those rows, and the opcode itself for rows such as clr, ff1l, se and tblrdl, whose
// builders store it straight into op.
struct MnemInfo {
  const char* name;
  BuildKind kind;
  uint8_t sub;
  const char* suffixes;  // '|'-separated; an empty entry allows no suffix
};

// The instruction set as the simulator takes it: one row per mnemonic.
const MnemInfo kMnemonics[] = {
    {"add", BK_ALU2, A_ADD, "|w|b"},      {"addc", BK_ALU2, A_ADDC, "|w|b"},
    {"sub", BK_ALU2, A_SUB, "|w|b"},      {"subb", BK_ALU2, A_SUBB, "|w|b"},
    {"subr", BK_ALU2, A_SUBR, "|w|b"},    {"subbr", BK_ALU2, A_SUBBR, "|w|b"},
    {"and", BK_ALU2, A_AND, "|w|b"},      {"ior", BK_ALU2, A_IOR, "|w|b"},
    {"xor", BK_ALU2, A_XOR, "|w|b"},
    {"inc", BK_ALU1, A_INC, "|w|b"},      {"inc2", BK_ALU1, A_INC2, "|w|b"},
    {"dec", BK_ALU1, A_DEC, "|w|b"},      {"dec2", BK_ALU1, A_DEC2, "|w|b"},
    {"neg", BK_ALU1, A_NEG, "|w|b"},      {"com", BK_ALU1, A_COM, "|w|b"},
    {"rlc", BK_ALU1, A_RLC, "|w|b"},      {"rlnc", BK_ALU1, A_RLNC, "|w|b"},
    {"rrc", BK_ALU1, A_RRC, "|w|b"},      {"rrnc", BK_ALU1, A_RRNC, "|w|b"},
    {"sl", BK_SHIFT, SH_SL, "|w|b"},      {"lsr", BK_SHIFT, SH_LSR, "|w|b"},
    {"asr", BK_SHIFT, SH_ASR, "|w|b"},
    {"clr", BK_CLR, OP_CLR, "|w|b"},      {"setm", BK_CLR, OP_SETM, "|w|b"},
    {"mov", BK_MOV, 0, "|w|b|d"},
    {"cp", BK_CP, A_CMP, "|w|b"},         {"cpb", BK_CP, A_CMPB, "|w|b"},
    {"cp0", BK_CP0, 0, "|w|b"},
    {"cpseq", BK_CPS, CPS_EQ, "|w|b"},    {"cpsne", BK_CPS, CPS_NE, "|w|b"},
    {"cpsgt", BK_CPS, CPS_GT, "|w|b"},    {"cpslt", BK_CPS, CPS_LT, "|w|b"},
    {"bset", BK_BITOP, B_SET, "|w|b"},    {"bclr", BK_BITOP, B_CLR, "|w|b"},
    {"btg", BK_BITOP, B_TG, "|w|b"},
    {"btsc", BK_BTSKIP, B_TSC, "|w|b"},   {"btss", BK_BTSKIP, B_TSS, "|w|b"},
    {"btst", BK_BTST, 0, "|w|b|c|z"},     {"btsts", BK_BTSTS, 0, "|w|b|c|z"},
    {"bsw", BK_BSW, 0, "|c|z"},
    {"ff1l", BK_FF, OP_FF1L, ""},         {"ff1r", BK_FF, OP_FF1R, ""},
    {"fbcl", BK_FF, OP_FBCL, ""},
    {"mul", BK_MUL, 0, "|w|b|uu|us|su|ss"},
    {"div", BK_DIV, 0, "s|sw|sd|u|uw|ud"},
    {"se", BK_SEZE, OP_SE, "|w"},         {"ze", BK_SEZE, OP_ZE, "|w"},
    {"swap", BK_SWAP, 0, "|w|b"},         {"exch", BK_EXCH, 0, "|w"},
    {"daw", BK_DAW, 0, "b"},
    {"push", BK_PUSH, 0, "|w|d|s"},       {"pop", BK_POP, 0, "|w|d|s"},
    {"lnk", BK_LNK, 0, ""},               {"ulnk", BK_ULNK, 0, ""},
    {"tblrdl", BK_TBL, OP_TBLRDL, "|w|b"}, {"tblrdh", BK_TBL, OP_TBLRDH, "|w|b"},
    {"tblwtl", BK_TBL, OP_TBLWTL, "|w|b"}, {"tblwth", BK_TBL, OP_TBLWTH, "|w|b"},
    {"bra", BK_BRA, 0, ""},               {"goto", BK_GOTO, 0, ""},
    {"call", BK_CALL, 0, ""},             {"rcall", BK_RCALL, 0, ""},
    {"return", BK_RETURN, 0, ""},         {"retlw", BK_RETLW, 0, "|w|b"},
    {"retfie", BK_RETFIE, 0, ""},         {"repeat", BK_REPEAT, 0, ""},
    {"nop", BK_NOP, 0, ""},               {"nopr", BK_NOP, 0, ""},
    {"clrwdt", BK_NOP, 0, ""},            {"pwrsav", BK_PWRSAV, 0, ""},
    {"reset", BK_RESET, 0, ""},           {"disi", BK_DISI, 0, ""},
    // DSP and E-only instructions the simulator does not run.
    {"do", BK_DSP, 0, ""},    {"mac", BK_DSP, 0, ""},  {"mpy", BK_DSP, 0, "|n"},
    {"msc", BK_DSP, 0, ""},   {"lac", BK_DSP, 0, ""},  {"sac", BK_DSP, 0, "|r"},
    {"ed", BK_DSP, 0, ""},    {"edac", BK_DSP, 0, ""}, {"movsac", BK_DSP, 0, ""},
    {"sftac", BK_DSP, 0, ""}, {"divf", BK_DSP, 0, ""}, {"movpag", BK_DSP, 0, "|w|b"},
    {"mulw", BK_DSP, 0, "ss|su|us|uu"},
    {"cpbeq", BK_DSP, 0, "|w|b"}, {"cpbne", BK_DSP, 0, "|w|b"},
    {"cpbgt", BK_DSP, 0, "|w|b"}, {"cpblt", BK_DSP, 0, "|w|b"},
};

// Walks the '|'-separated list. "|w|b" has the entries "", "w" and "b", so the bare mnemonic
// passes; the list "b" of daw has no empty entry, so "daw" without its suffix is refused.
bool suffix_allowed(const MnemInfo& m, const std::string& suffix) {
  std::string_view list = m.suffixes;
  size_t start = 0;
  while (true) {
    size_t bar = list.find('|', start);
    std::string_view item = list.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (item == suffix) return true;
    if (bar == std::string_view::npos) return false;
    start = bar + 1;
  }
}

struct CondName {
  const char* name;
  Cond cond;
};
// Several names share one condition. An unsigned compare leaves carry set when there was no
// borrow, so "geu" is the same test as "c" and "ltu" the same as "nc".
const CondName kConditions[] = {
    {"ov", CC_OV},   {"c", CC_C},     {"geu", CC_C},  {"z", CC_Z},    {"eq", CC_Z},
    {"n", CC_N},     {"le", CC_LE},   {"lt", CC_LT},  {"leu", CC_LEU}, {"nov", CC_NOV},
    {"nc", CC_NC},   {"ltu", CC_NC},  {"nz", CC_NZ},  {"neq", CC_NZ}, {"nn", CC_NN},
    {"gt", CC_GT},   {"ge", CC_GE},   {"gtu", CC_GTU},
};

// Gives the Cond value, or -1 for a word that is no condition; callers have to test for it before
// they cast the result.
int cond_of(std::string_view s) {
  std::string l = lower(s);
  for (const auto& c : kConditions)
    if (l == c.name) return c.cond;
  return -1;
}

// Words that the branch instruction knows but the simulated cores cannot
// take as a condition.
const char* refused_condition(std::string_view s) {
  std::string l = lower(s);
  if (l == "dc" || l == "ndc") return "there is no branch on the DC flag";
  if (l == "sa" || l == "sb" || l == "oa" || l == "ob")
    return "accumulator conditions are DSP-only and not supported";
  return nullptr;
}

// Holds the state of one assembly. run() drives it: pass A reads lines into sections_, symbols_,
// insns_ and data_, then the sections are placed, and pass B turns the collected items into prog_.
// Errors leave through fail() as exceptions, so nothing here is tidied up for going on after one,
// and an object serves for one run.
class Assembler {
 public:
  // Both arguments are kept as references and have to outlive the assembler.
  Assembler(const Options& o, Program& p) : opt_(o), prog_(p) {}

  void run(std::string_view text, const std::string& file_name);

 private:
  // ---- errors
  [[noreturn]] void fail(uint32_t line, const std::string& msg) const {
    // line is an index into prog_.lines, not a line number of a file. The entry there gives the
    // file, the number and the text to show, which makes lines from includes and macros report
    // properly; index 0 stands for the main file as a whole.
    const LineInfo& li = prog_.lines[line];
    throw AsmError(prog_.files[li.file], li.line, msg + " ('" + std::string(trim(li.text)) + "')");
  }

  // ---- pass A
  void process_file(const std::vector<std::string>& lines, uint32_t file);
  void process_line(std::string_view raw, uint32_t line);
  void statement(std::string_view s, uint32_t line);
  void directive(const std::string& name, std::string_view args, uint32_t line);
  void instruction(const std::string& mnemonic, std::string_view args, uint32_t line);
  void expand_macro(const std::string& name, std::string_view args, uint32_t line);
  void include(std::string_view args, uint32_t line);
  void conditional(const std::string& name, std::string_view args, uint32_t line);
  bool active() const { return ifs_.empty() || ifs_.back().active; }

  void define_label(const std::string& name, uint32_t line);
  void define_local(const std::string& digits, uint32_t line);
  void set_symbol(const std::string& name, std::string_view expr, uint32_t line, bool equiv);
  void switch_section(std::string_view args, uint32_t line);
  void enter_section(const std::string& name, SecType type, bool has_addr, uint32_t addr, uint32_t line);
  // The reference points into a vector. Opening a new section may move the elements, so do not
  // keep it across enter_section().
  Section& cur() { return sections_[cur_]; }
  void align_code();
  void finish_pword();

  void data_values(std::string_view args, uint32_t line, int width, bool pmode);
  void data_string(std::string_view args, uint32_t line, bool zero, bool pmode);
  void data_float(std::string_view args, uint32_t line, bool dbl);
  void emit_data(ExprP e, int width, bool pmode, uint32_t line);

  ExprP parse_expr(std::string_view s, uint32_t line);
  int64_t const_expr(std::string_view s, uint32_t line, const char* what);
  PO parse_operand(std::string_view t, uint32_t line);

  // ---- pass B
  void place_sections();
  int64_t eval(const ExprP& e, uint32_t line, int depth = 0) const;
  // The first code label that the expression uses as a value ("" when none).
  std::string code_symbol(const ExprP& e, int depth = 0) const;
  // The expression can be evaluated with the symbols defined so far.
  bool known_now(const ExprP& e, int depth = 0) const;
  // The value moves with a section (a label or a location in one, not the
  // distance of two): the linker fills in what the expression gives.
  bool relocatable(const ExprP& e, int depth = 0) const;
  void build_instructions();
  void write_data();
  void check_repeat_targets();
  void check_core_registers() const;
  void choose_entry();
  Insn build(const PendingInsn& pi, uint32_t pc);
  void put_pm_byte(uint32_t word_addr, int byte, uint8_t v, uint32_t line);

  friend class ExprParser;
  friend struct Builder;

  const Options& opt_;
  Program& prog_;
  std::unordered_map<std::string, Symbol> symbols_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, int> section_index_;
  // Index of the section that receives output. .pushsection saves this number on section_stack_
  // rather than a pointer, since sections_ can grow in between.
  int cur_ = 0;
  std::vector<int> section_stack_;
  int anon_sections_ = 0;
  std::unordered_map<std::string, Macro> macros_;
  std::vector<IfState> ifs_;
  // How many times each numeric label has been defined so far. "1b" means the definition with this
  // count, and "1f" the one after it.
  std::unordered_map<std::string, int> local_defs_;
  std::vector<PendingInsn> insns_;
  std::vector<PendingData> data_;
  // The latest data label and where it stands. A .space directly behind the label records its size
  // in prog_.data_sizes; anything else that is emitted clears the name first.
  std::string pending_size_label_;
  int pending_size_sec_ = -1;
  uint32_t pending_size_off_ = 0;
  // Macro recording.
  Macro* recording_ = nullptr;
  // Counts the .macro lines met inside the body being recorded, so that their .endm lines do not
  // end the outer macro.
  int record_depth_ = 0;
  uint32_t record_line_ = 0;
  int macro_depth_ = 0;
  bool exit_macro_ = false;
  int macro_count_ = 0;
  int include_depth_ = 0;
  bool ended_ = false;
  uint8_t fill_upper_ = 0;
  // Runs parallel to prog_.files: the directory of file i is element i, so the two must grow
  // together.
  std::vector<std::string> file_dirs_;
};

// ---------------------------------------------------------------- expression parser

class ExprParser {
 public:
  ExprParser(Assembler& a, std::string_view s, uint32_t line) : A(a), s_(s), line_(line) {}

  // Precedence from loosest to tightest: ||, then &&, then + - and the comparisons, then | & ^ !,
  // then * / % and shifts, then the unary operators. The bit operators bind tighter than addition,
  // unlike in C: 1+2|4 is 1+(2|4) = 7. Text left over after a full expression is an error.
  ExprP parse_all() {
    ExprP e = parse_lor();
    skip();
    if (p_ != s_.size())
      A.fail(line_, "unexpected text '" + std::string(s_.substr(p_)) + "' in an expression");
    return e;
  }

 private:
  void skip() {
    while (p_ < s_.size() && is_blank(s_[p_])) ++p_;
  }
  // Looks without consuming, apart from blanks; the caller moves p_ on when it takes the operator.
  bool peek(const char* t) {
    skip();
    size_t n = std::strlen(t);
    return s_.substr(p_, n) == t;
  }
  // Gives a NUL past the end, so the parsers can look one or two characters ahead without testing
  // the length.
  char at(size_t k) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }

  // An operand that is already a number is folded at once. A page or offset function of a plain
  // number becomes a number too, so it never reaches the E family marking in eval().
  static ExprP un(ExprOp op, ExprP a) {
    if (a->kind == E_NUM) return make_num(apply_unary(op, a->value));
    auto e = std::make_shared<Expr>();
    e->kind = (op >= F_TBLOFFSET) ? E_FN : E_UN;
    e->op = op;
    e->a = std::move(a);
    return e;
  }
  // Folding here is what lets ".space 4*2" count as constant: const_expr() accepts nothing but a
  // finished number. Errors such as a division by zero are reported at this line when both sides
  // are known, otherwise in pass B.
  ExprP bin(ExprOp op, ExprP a, ExprP b) {
    if (a->kind == E_NUM && b->kind == E_NUM) {
      try {
        return make_num(apply_binary(op, a->value, b->value));
      } catch (const EvalError& err) {
        A.fail(line_, err.message);
      }
    }
    auto e = std::make_shared<Expr>();
    e->kind = E_BIN;
    e->op = op;
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
  }

  // Each level parses the next tighter one and then loops, so operators of equal rank group from
  // the left: 10-3-2 is (10-3)-2 = 5.
  ExprP parse_lor() {
    ExprP a = parse_land();
    while (peek("||")) {
      p_ += 2;
      a = bin(X_LOR, a, parse_land());
    }
    return a;
  }
  ExprP parse_land() {
    ExprP a = parse_add();
    while (peek("&&")) {
      p_ += 2;
      a = bin(X_LAND, a, parse_add());
    }
    return a;
  }
  ExprP parse_add() {
    ExprP a = parse_bit();
    while (true) {
      skip();
      // One character of lookahead separates '<' from '<<', which belongs to parse_mul, and also
      // picks out '==', '!=', '<>', '<=' and '>='. Any other character ends this level and is left
      // for the caller.
      char c = at(0), d = at(1);
      ExprOp op;
      size_t len = 1;
      if (c == '+') op = X_ADD;
      else if (c == '-') op = X_SUB;
      else if (c == '=' && d == '=') op = X_EQ, len = 2;
      else if (c == '!' && d == '=') op = X_NE, len = 2;
      else if (c == '<' && d == '>') op = X_NE, len = 2;
      else if (c == '<' && d == '=') op = X_LE, len = 2;
      else if (c == '>' && d == '=') op = X_GE, len = 2;
      else if (c == '<' && d != '<') op = X_LT;
      else if (c == '>' && d != '>') op = X_GT;
      else return a;
      p_ += len;
      a = bin(op, a, parse_bit());
    }
  }
  ExprP parse_bit() {
    ExprP a = parse_mul();
    while (true) {
      skip();
      // A doubled '|' or '&' is left for the logical levels, and "!=" for the comparison level. A
      // single '!' between two operands is the or-not operator.
      char c = at(0), d = at(1);
      ExprOp op;
      if (c == '|' && d != '|') op = X_OR;
      else if (c == '&' && d != '&') op = X_AND;
      else if (c == '^') op = X_XOR;
      else if (c == '!' && d != '=') op = X_ORNOT;
      else return a;
      ++p_;
      a = bin(op, a, parse_mul());
    }
  }
  ExprP parse_mul() {
    ExprP a = parse_unary();
    while (true) {
      skip();
      char c = at(0), d = at(1);
      ExprOp op;
      size_t len = 1;
      if (c == '*') op = X_MUL;
      else if (c == '/') op = X_DIV;
      else if (c == '%') op = X_MOD;
      else if (c == '<' && d == '<') op = X_SHL, len = 2;
      else if (c == '>' && d == '>') op = X_SHR, len = 2;
      else return a;
      p_ += len;
      a = bin(op, a, parse_unary());
    }
  }
  // Counts the nesting for as long as a parse_unary call runs. Parentheses and unary operators
  // both recurse through that method, so the limit of 200 keeps a long run of either from
  // exhausting the host's stack.
  struct Depth {
    int& d;
    Depth(int& x, Assembler& a, uint32_t line) : d(x) {
      if (++d > 200) a.fail(line, "expression nested too deeply");
    }
    ~Depth() { --d; }
  };
  // Unary operators apply from the right: -~1 is -(-2) = 2. A unary '+' just disappears and leaves
  // no node.
  ExprP parse_unary() {
    Depth guard(depth_, A, line_);
    skip();
    char c = at(0);
    if (c == '-') { ++p_; return un(X_NEG, parse_unary()); }
    if (c == '~') { ++p_; return un(X_NOT, parse_unary()); }
    if (c == '!') { ++p_; return un(X_LNOT, parse_unary()); }
    if (c == '+') { ++p_; return parse_unary(); }
    return parse_primary();
  }

  ExprP parse_number() {
    size_t start = p_;
    uint64_t v = 0;
    auto digits = [&](int base) {
      size_t n = 0;
      while (p_ < s_.size()) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[p_])));
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
        // A character that is no hexadecimal digit counts as 99, so this one test ends the number
        // for all bases. Values beyond 64 bits wrap.
        if (d >= base) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        ++p_;
        ++n;
      }
      return n;
    };
    // A leading 0 selects octal unless 'x' or 'b' follows, so 010 is 8. The binary prefix needs a
    // binary digit behind it.
    if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X')) {
      p_ += 2;
      if (digits(16) == 0) A.fail(line_, "bad hexadecimal number");
    } else if (at(0) == '0' && (at(1) == 'b' || at(1) == 'B') &&
               (at(2) == '0' || at(2) == '1')) {
      p_ += 2;
      digits(2);
    } else if (at(0) == '0') {
      digits(8);
    } else {
      digits(10);
    }
    // Catches digits that do not suit the base: in "08" the octal loop stops at the 8, and the 8
    // is then found here as a stray character.
    if (p_ < s_.size() && is_ident_char(s_[p_]))
      A.fail(line_, "bad number '" + std::string(s_.substr(start, p_ - start + 1)) + "'");
    return make_num(static_cast<int64_t>(v));
  }

  ExprP parse_primary() {
    skip();
    if (p_ >= s_.size()) A.fail(line_, "missing expression");
    char c = s_[p_];
    if (c == '(') {
      ++p_;
      ExprP e = parse_lor();
      skip();
      if (at(0) != ')') A.fail(line_, "missing ')' in an expression");
      ++p_;
      return e;
    }
    // Only n, r, t and 0 have a special meaning after the backslash; other characters stand for
    // themselves. The closing quote may be missing.
    if (c == '\'') {
      ++p_;
      int v;
      if (at(0) == '\\') {
        char e = at(1);
        v = e == 'n' ? 10 : e == 'r' ? 13 : e == 't' ? 9 : e == '0' ? 0 : e;
        p_ += 2;
      } else {
        v = static_cast<unsigned char>(at(0));
        ++p_;
      }
      if (at(0) == '\'') ++p_;
      return make_num(v);
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Numeric local label reference: digits then 'b' or 'f'.
      size_t q = p_;
      while (q < s_.size() && std::isdigit(static_cast<unsigned char>(s_[q]))) ++q;
      // The letter must end the word. "0b" is therefore a reference back to label 0, while in
      // "0b101" a digit follows the letter and the text is read as a binary number.
      if (q < s_.size() && (s_[q] == 'b' || s_[q] == 'f' || s_[q] == 'B' || s_[q] == 'F') &&
          (q + 1 >= s_.size() || !is_ident_char(s_[q + 1]))) {
        std::string digits(s_.substr(p_, q - p_));
        bool back = s_[q] == 'b' || s_[q] == 'B';
        p_ = q + 1;
        int count = A.local_defs_.count(digits) ? A.local_defs_[digits] : 0;
        if (back && count == 0) A.fail(line_, "no earlier local label " + digits + ":");
        auto e = std::make_shared<Expr>();
        e->kind = E_SYM;
        // The name is the digits, the byte 2 and the number of the definition. No identifier can
        // contain that byte, so these names cannot clash with the program's own. After the second
        // "1:" the reference "1b" means definition 2 and "1f" definition 3, which may still be
        // missing; eval() reports it if it never comes.
        e->name = digits + "\x02" + std::to_string(back ? count : count + 1);
        return e;
      }
      return parse_number();
    }
    // Section and offset are taken now, while pass A stands at this place. Evaluated later, the
    // node still means here and not where the counter ended.
    if ((c == '$' || c == '.') && (p_ + 1 >= s_.size() || !is_ident_char(s_[p_ + 1]))) {
      ++p_;
      auto e = std::make_shared<Expr>();
      e->kind = E_LOC;
      e->sec = A.cur_;
      e->off = A.cur().lc;
      return e;
    }
    if (is_ident_start(c)) {
      size_t q = p_;
      while (q < s_.size() && is_ident_char(s_[q])) ++q;
      std::string name(s_.substr(p_, q - p_));
      p_ = q;
      std::string l = lower(name);
      // Blanks are allowed between a function name and its parenthesis. Any other identifier in
      // front of '(' is refused rather than read as a symbol.
      skip();
      if (at(0) == '(') {
        static const std::pair<const char*, ExprOp> fns[] = {
            {"tbloffset", F_TBLOFFSET}, {"tblpage", F_TBLPAGE}, {"psvoffset", F_PSVOFFSET},
            {"psvpage", F_PSVPAGE},     {"handle", F_HANDLE},   {"paddr", F_PADDR}};
        for (const auto& f : fns) {
          if (l == f.first) {
            ++p_;
            ExprP arg = parse_lor();
            skip();
            if (at(0) != ')') A.fail(line_, "missing ')' after " + l + "(");
            ++p_;
            return un(f.second, arg);
          }
        }
        A.fail(line_, "unknown operator " + name + "()");
      }
      if (reg_of(name) >= 0 || l == "wreg")
        A.fail(line_, "a register cannot stand in an expression");
      // A constant goes in with the value it has now, so a later .set does not change lines above
      // it. Labels, deferred symbols and names not yet defined stay as names and get their values
      // in pass B.
      auto it = A.symbols_.find(name);
      if (it != A.symbols_.end() && it->second.kind == Symbol::Const) return make_num(it->second.value);
      auto e = std::make_shared<Expr>();
      e->kind = E_SYM;
      e->name = name;
      return e;
    }
    A.fail(line_, std::string("unexpected '") + c + "' in an expression");
  }

  Assembler& A;
  std::string_view s_;
  size_t p_ = 0;
  uint32_t line_;
  int depth_ = 0;
};

ExprP Assembler::parse_expr(std::string_view s, uint32_t line) {
  s = trim(s);
  if (s.empty()) fail(line, "missing expression");
  return ExprParser(*this, s, line).parse_all();
}

// Accepts only what folded to a number while parsing. The distance of two labels is refused even
// when both are defined, because labels remain symbolic until the sections are placed.
int64_t Assembler::const_expr(std::string_view s, uint32_t line, const char* what) {
  ExprP e = parse_expr(s, line);
  if (e->kind != E_NUM) fail(line, std::string("the value of ") + what + " must be known at this point");
  return e->value;
}

// Sorts an operand by its form alone; whether an instruction takes that form is decided by
// Builder. '#' marks a literal, brackets an indirect operand, then come register names and WREG,
// and everything else is an address expression.
PO Assembler::parse_operand(std::string_view t, uint32_t line) {
  t = trim(t);
  PO o;
  o.text = std::string(t);
  if (t.empty()) fail(line, "an operand is missing");
  if (t[0] == '#') {
    o.kind = PO::Lit;
    o.e = parse_expr(t.substr(1), line);
    return o;
  }
  if (t[0] == '[') {
    if (t.back() != ']') fail(line, "missing ']'");
    std::string_view in = trim(t.substr(1, t.size() - 2));
    auto need_reg = [&](std::string_view r) {
      int n = reg_of(trim(r));
      if (n < 0) fail(line, "a W register is needed inside [ ]");
      return n;
    };
    if (in.substr(0, 2) == "++") { o.kind = PO::PreInc; o.reg = need_reg(in.substr(2)); return o; }
    if (in.substr(0, 2) == "--") { o.kind = PO::PreDec; o.reg = need_reg(in.substr(2)); return o; }
    // The length test keeps the bracket text "++" alone from being taken as a suffix with no
    // register in front.
    if (in.size() > 2 && in.substr(in.size() - 2) == "++") {
      o.kind = PO::PostInc; o.reg = need_reg(in.substr(0, in.size() - 2)); return o;
    }
    if (in.size() > 2 && in.substr(in.size() - 2) == "--") {
      o.kind = PO::PostDec; o.reg = need_reg(in.substr(0, in.size() - 2)); return o;
    }
    // The register name ends at the first character that is no letter or digit, which is where the
    // offset begins. "w14+w2" becomes RegOff, and "w14+4" becomes LitOff with the expression 4.
    size_t q = 0;
    while (q < in.size() && std::isalnum(static_cast<unsigned char>(in[q]))) ++q;
    o.reg = need_reg(in.substr(0, q));
    std::string_view rest = trim(in.substr(q));
    if (rest.empty()) { o.kind = PO::Ind; return o; }
    if (rest[0] != '+' && rest[0] != '-') fail(line, "bad indirect operand");
    std::string_view off = trim(rest.substr(1));
    int r2 = reg_of(off);
    if (r2 >= 0) {
      if (rest[0] == '-') fail(line, "a register offset is added, never subtracted");
      o.kind = PO::RegOff;
      o.reg2 = r2;
      return o;
    }
    o.kind = PO::LitOff;
    o.e = parse_expr(off, line);
    if (rest[0] == '-') {
      auto n = std::make_shared<Expr>();
      if (o.e->kind == E_NUM) {
        n->value = -o.e->value;
      } else {
        n->kind = E_UN;
        n->op = X_NEG;
        n->a = o.e;
      }
      o.e = n;
    }
    return o;
  }
  // Registers and WREG have to be recognised before the expression parser sees the text, because
  // it refuses their names.
  int r = reg_of(t);
  if (r >= 0) { o.kind = PO::Reg; o.reg = r; return o; }
  if (lower(t) == "wreg") { o.kind = PO::Wreg; return o; }
  o.kind = PO::Expr;
  o.e = parse_expr(t, line);
  return o;
}

// ---------------------------------------------------------------- pass A

void Assembler::run(std::string_view text, const std::string& file_name) {
  // The family and its register addresses come first: the predefined symbols below, the placement
  // of data and several literal ranges depend on them.
  prog_.family = opt_.family;
  prog_.regs = core_regs(opt_.family);
  const CoreRegs& r = prog_.regs;
  // Core registers and the W-register file names, as the device include
  // would give them; the program's own definitions replace them.
  std::vector<std::pair<std::string, int64_t>> core = {
      {"sr", r.sr}, {"splim", r.splim}, {"rcount", r.rcount}, {"tblpag", r.tblpag},
      {"corcon", r.corcon}, {"disicnt", r.disicnt}, {"intcon1", r.intcon1},
      {"pcl", 0x2E}, {"pch", 0x30}};
  if (opt_.family == Family::E) {
    core.emplace_back("dsrpag", r.psvpag);
    core.emplace_back("dswpag", r.dswpag);
  } else {
    core.emplace_back("psvpag", r.psvpag);
  }
  // The W registers lie at the bottom of data space, two bytes each, so wreg3 is address 6.
  for (int i = 0; i < 16; ++i) core.emplace_back("wreg" + std::to_string(i), 2 * i);
  for (const auto& [name, value] : core) symbols_[name] = Symbol{Symbol::Const, value, -1, 0, nullptr};
  for (const auto& [name, value] : opt_.symbols) symbols_[name] = Symbol{Symbol::Const, value, -1, 0, nullptr};

  prog_.files.push_back(file_name);
  auto parent = std::filesystem::path(file_name).parent_path();
  file_dirs_.push_back(parent.empty() ? std::string(".") : parent.string());
  prog_.lines.push_back(LineInfo{0, 0, ""});  // line 0: the file itself
  // Opens .text before the first line is read, so cur() is valid from the start and source without
  // a section directive goes into code.
  enter_section(".text", S_CODE, false, 0, 0);
  process_file(split_lines(text), 0);
  if (recording_) fail(record_line_, ".macro without .endm");
  if (!ifs_.empty()) fail(ifs_.back().line, ".if without .endif");

  // The order is fixed. Labels have no address until the sections are placed; build_instructions()
  // creates the code and pm arrays that write_data() fills; and the check on REPEAT needs to see
  // both instructions and data words in them.
  place_sections();
  build_instructions();
  write_data();
  check_repeat_targets();
  check_core_registers();
  for (const auto& [name, sym] : symbols_) {
    // Numeric local labels exist for the assembler alone and are not passed on to the program's
    // symbol table.
    if (name.find('\x02') != std::string::npos) continue;
    try {
      prog_.symbols[name] = eval(std::make_shared<Expr>(Expr{E_SYM, X_ADD, 0, name, -1, 0, nullptr, nullptr}), 0);
    } catch (const AsmError&) {
      // A symbol whose value needs an undefined one is left out.
    }
  }
  choose_entry();
}

// Each line is entered in prog_.lines before it is processed, so an error in it can be shown. The
// text handed on comes from the caller's vector, since prog_.lines grows and may move during an
// include or a macro. The index is taken first for the same reason. Once .end is seen, the
// including files stop as well.
void Assembler::process_file(const std::vector<std::string>& lines, uint32_t file) {
  for (size_t i = 0; i < lines.size() && !ended_; ++i) {
    prog_.lines.push_back(LineInfo{file, static_cast<int>(i + 1), lines[i]});
    process_line(lines[i], static_cast<uint32_t>(prog_.lines.size() - 1));
  }
}

// Leading "name:" labels of a statement.
std::vector<std::string> take_labels(std::string_view& s) {
  // Removes the labels it returns from the front of s. For "1: foo: nop" it gives "1" and "foo"
  // and leaves " nop". A word without a colon after it ends the search and stays in s.
  std::vector<std::string> labels;
  while (true) {
    size_t p = 0;
    while (p < s.size() && is_blank(s[p])) ++p;
    size_t q = p;
    if (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) {
      while (q < s.size() && std::isdigit(static_cast<unsigned char>(s[q]))) ++q;
    } else if (q < s.size() && is_ident_start(s[q])) {
      while (q < s.size() && is_ident_char(s[q])) ++q;
    } else {
      break;
    }
    size_t r = q;
    while (r < s.size() && is_blank(s[r])) ++r;
    if (r < s.size() && s[r] == ':' && q > p) {
      labels.emplace_back(s.substr(p, q - p));
      s = s.substr(r + 1);
      continue;
    }
    break;
  }
  return labels;
}

// A comma, a parenthesis or a quote also ends the word, so "swap.b,w0" gives "swap.b". end is the
// index in s just behind the word, where the arguments begin.
std::string head_word(std::string_view s, size_t& end) {
  size_t p = 0;
  while (p < s.size() && is_blank(s[p])) ++p;
  size_t q = p;
  while (q < s.size() && !is_blank(s[q]) && s[q] != ',' && s[q] != '(' && s[q] != '"') ++q;
  end = q;
  return std::string(s.substr(p, q - p));
}

// While a macro is being recorded, lines are stored and not acted on. The comment and labels are
// stripped only to find the first word; the raw text goes into the body.
void Assembler::process_line(std::string_view raw, uint32_t line) {
  if (recording_) {
    std::string_view s = strip_comment(raw);
    take_labels(s);
    size_t end;
    std::string w = lower(head_word(s, end));
    if (w == ".macro") ++record_depth_;
    if (w == ".endm" || w == ".endmacro") {
      // An inner .macro raised the depth to 1, so its .endm lowers it to 0 again and is stored
      // like other lines. The next .endm finds depth 0 and ends the recording without being
      // stored.
      if (record_depth_ == 0) {
        recording_ = nullptr;
        return;
      }
      --record_depth_;
    }
    recording_->body.emplace_back(std::string(raw), line);
    return;
  }
  statement(strip_comment(raw), line);
}

// Works in a fixed order: labels, conditionals, "name = value", directives, macros, instructions.
// A word that starts with '.' goes to directive(), and macros are looked up before mnemonics, so a
// macro can take the place of an instruction.
void Assembler::statement(std::string_view s, uint32_t line) {
  std::string_view rest = s;
  std::vector<std::string> labels = take_labels(rest);
  size_t end;
  std::string head = head_word(rest, end);
  std::string lhead = lower(head);
  // Conditionals are handled even in text that is switched off. Otherwise the .endif of a nested
  // .if would close the outer one.
  if (lhead == ".if" || lhead == ".ifdef" || lhead == ".ifndef" || lhead == ".else" ||
      lhead == ".elseif" || lhead == ".endif") {
    if (active())
      for (const auto& l : labels) std::isdigit(static_cast<unsigned char>(l[0])) ? define_local(l, line) : define_label(l, line);
    conditional(lhead, rest.substr(end), line);
    return;
  }
  if (!active()) return;
  for (const auto& l : labels) {
    if (std::isdigit(static_cast<unsigned char>(l[0])))
      define_local(l, line);
    else
      define_label(l, line);
  }
  rest = trim(rest);
  if (rest.empty()) return;
  // "name = expr"
  {
    size_t q = 0;
    if (is_ident_start(rest[0])) {
      while (q < rest.size() && is_ident_char(rest[q])) ++q;
      size_t r = q;
      while (r < rest.size() && is_blank(rest[r])) ++r;
      // A second '=' means a comparison and not an assignment, so such text is not taken here.
      if (r < rest.size() && rest[r] == '=' && (r + 1 >= rest.size() || rest[r + 1] != '=')) {
        set_symbol(std::string(rest.substr(0, q)), rest.substr(r + 1), line, false);
        return;
      }
    }
  }
  head = head_word(rest, end);
  if (head.empty()) fail(line, "unexpected text '" + std::string(rest) + "'");
  std::string_view args = rest.substr(end);
  if (head[0] == '.') {
    directive(lower(head), args, line);
    return;
  }
  std::string lname = lower(head);
  if (macros_.count(lname)) {
    expand_macro(lname, args, line);
    return;
  }
  instruction(lname, args, line);
}

void Assembler::conditional(const std::string& name, std::string_view args, uint32_t line) {
  auto defined = [&](std::string_view a) {
    std::string n(trim(a));
    if (n.empty()) fail(line, "a symbol name is missing");
    return symbols_.count(n) != 0;
  };
  auto value = [&](std::string_view a) {
    ExprP e = parse_expr(a, line);
    if (e->kind != E_NUM) fail(line, "non-constant expression in a conditional");
    return e->value != 0;
  };
  // Inside text that is switched off the condition is not evaluated, since its symbols may well be
  // undefined there. taken is set instead, so that no .else or .elseif of this block can switch
  // on.
  if (name == ".if" || name == ".ifdef" || name == ".ifndef") {
    IfState st;
    st.line = line;
    st.parent = active();
    bool v = false;
    if (st.parent) v = name == ".if" ? value(args) : name == ".ifdef" ? defined(args) : !defined(args);
    st.active = st.parent && v;
    st.taken = !st.parent || v;
    ifs_.push_back(st);
    return;
  }
  if (ifs_.empty()) fail(line, name + " without .if");
  IfState& st = ifs_.back();
  if (name == ".endif") {
    ifs_.pop_back();
    return;
  }
  // After .else only .endif may follow for this block.
  if (st.seen_else) fail(line, name + " after .else");
  if (name == ".else") {
    st.seen_else = true;
    // For ".if 0, .elseif 1, .else" the .if leaves taken false, the .elseif becomes active and
    // sets it, and so the .else stays off.
    st.active = st.parent && !st.taken;
    st.taken = true;
    return;
  }
  // .elseif
  if (st.taken) {
    // The condition of an .elseif behind a chosen branch is skipped unevaluated.
    st.active = false;
    return;
  }
  bool v = value(args);
  st.active = v;
  st.taken = v;
}

void Assembler::define_label(const std::string& name, uint32_t line) {
  Section& s = cur();
  // A code label must name a whole program word, so a half-filled word from data in front of it is
  // closed first. This has to happen before lc is read below.
  if (s.type == S_CODE) align_code();
  auto it = symbols_.find(name);
  if (it != symbols_.end() && (it->second.kind == Symbol::Label || it->second.own))
    fail(line, "symbol '" + name + "' is already defined");
  // Section and offset are stored, not an address. A label may replace a predefined constant, but
  // neither another label nor a symbol that the text itself has set.
  symbols_[name] = Symbol{Symbol::Label, 0, cur_, s.lc, nullptr};
  if (s.type == S_DATA) {
    pending_size_label_ = name;
    pending_size_sec_ = cur_;
    pending_size_off_ = s.lc;
  }
}

void Assembler::define_local(const std::string& digits, uint32_t line) {
  (void)line;
  Section& s = cur();
  if (s.type == S_CODE) align_code();
  // The same digits may be defined any number of times; the counter gives each definition a name
  // of its own.
  int n = ++local_defs_[digits];
  symbols_[digits + "\x02" + std::to_string(n)] = Symbol{Symbol::Label, 0, cur_, s.lc, nullptr};
}

// .equ, .set and '=' may set a symbol again; .equiv refuses any name that exists, predefined ones
// included.
void Assembler::set_symbol(const std::string& name, std::string_view expr, uint32_t line, bool equiv) {
  if (name.empty() || !is_ident_start(name[0])) fail(line, "bad symbol name '" + name + "'");
  if (equiv && symbols_.count(name)) fail(line, "symbol '" + name + "' is already defined");
  auto it = symbols_.find(name);
  if (it != symbols_.end() && it->second.kind == Symbol::Label)
    fail(line, "symbol '" + name + "' is already defined as a label");
  // Parsed before the symbol is changed, so ".set n, n+1" reads the old constant: 3 becomes 4. An
  // expression that does not fold to a number is kept as Deferred and evaluated in pass B.
  ExprP e = parse_expr(expr, line);
  if (e->kind == E_NUM)
    symbols_[name] = Symbol{Symbol::Const, e->value, -1, 0, nullptr, line, true};
  else
    symbols_[name] = Symbol{Symbol::Deferred, 0, -1, 0, e, line, true};
}

// The open three-byte word has to be closed first, as that moves lc by a whole word. Then an odd
// lc left by single bytes is rounded up: three .byte values end at 3 and the next instruction
// starts at 4.
void Assembler::align_code() {
  finish_pword();
  Section& s = cur();
  if (s.lc & 1) ++s.lc;
  s.size = std::max(s.size, s.lc);
}

void Assembler::finish_pword() {
  Section& s = cur();
  // After a single .pbyte the phase is 1 and lc still points at the word it went into. Closing
  // adds 2 to lc, and the unused bytes of the word are simply not written.
  if (s.type == S_CODE && s.phase != 0) {
    s.phase = 0;
    s.lc += 2;
    s.size = std::max(s.size, s.lc);
  }
}

void Assembler::enter_section(const std::string& name, SecType type, bool has_addr, uint32_t addr,
                              uint32_t line) {
  auto it = section_index_.find(name);
  // A known section goes on where it was left. Its type and address are those of its first
  // appearance; attributes given later do not alter them.
  if (it != section_index_.end()) {
    cur_ = it->second;
    return;
  }
  Section s;
  s.name = name;
  s.type = type;
  s.has_address = has_addr;
  s.address = addr;
  s.first_line = line;
  sections_.push_back(s);
  cur_ = static_cast<int>(sections_.size() - 1);
  section_index_[name] = cur_;
}

void Assembler::switch_section(std::string_view args, uint32_t line) {
  std::vector<std::string> parts = split_commas(args);
  std::string name = parts[0];
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) fail(line, "a section name is missing");
  int type = -1;
  bool has_addr = false;
  uint32_t addr = 0;
  for (size_t i = 1; i < parts.size(); ++i) {
    std::string a = lower(parts[i]);
    if (a == "code" || a == "psv" || a == "eedata" || a == "auxflash" || a == "auxpsv") {
      type = S_CODE;
    } else if (a == "data" || a == "bss" || a == "persist" || a == "memory") {
      type = S_DATA;
    } else if (a.compare(0, 7, "address") == 0) {
      // The value is read from the original text and not from the lowered copy, because symbol
      // names are case-sensitive.
      size_t lp = parts[i].find('('), rp = parts[i].rfind(')');
      if (lp == std::string::npos || rp == std::string::npos || rp < lp)
        fail(line, "address() needs a value in parentheses");
      int64_t v = const_expr(std::string_view(parts[i]).substr(lp + 1, rp - lp - 1), line, "address()");
      if (v < 0 || v > 0xFFFFFF) fail(line, "section address out of range");
      has_addr = true;
      addr = static_cast<uint32_t>(v);
    } else if (a == "near" || a == "xmemory" || a == "ymemory" || a == "noload" || a == "dma" ||
               a == "eds" || a == "page" || a == "boot" || a == "secure" || a == "keep" ||
               a == "info" || a.compare(0, 5, "align") == 0 || a.compare(0, 7, "reverse") == 0) {
      // Placement hints without meaning for the simulation.
    } else if (!a.empty() && a[0] == '"') {
      if (a.find('x') != std::string::npos) type = S_CODE;
      else if (type < 0) type = S_DATA;
    } else {
      fail(line, "unknown section attribute '" + parts[i] + "'");
    }
  }
  // Without a type attribute the name decides: .text and names that begin with it, .const and
  // names that begin with .isr are code, the rest is data.
  if (type < 0) {
    std::string l = lower(name);
    type = (l.compare(0, 5, ".text") == 0 || l == ".const" || l.compare(0, 4, ".isr") == 0) ? S_CODE : S_DATA;
  }
  // Each "*" opens a section of its own, named *1, *2 and so on, so two of them are never joined.
  if (name == "*") name = "*" + std::to_string(++anon_sections_);
  enter_section(name, static_cast<SecType>(type), has_addr, addr, line);
}

void Assembler::include(std::string_view args, uint32_t line) {
  std::string name(trim(args));
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '<')) name = name.substr(1, name.size() - 2);
  if (name.empty()) fail(line, ".include needs a file name");
  namespace fs = std::filesystem;
  std::vector<std::string> dirs;
  // The directory of the including file is searched first, then the include directories in their
  // given order. For a line from a macro this is the file that defines the macro, since its line
  // entry carries that file.
  dirs.push_back(file_dirs_[prog_.lines[line].file]);
  for (const auto& d : opt_.include_dirs) dirs.push_back(d);
  std::string found;
  fs::path np(name);
  if (np.is_absolute()) {
    if (fs::is_regular_file(np)) found = name;
  } else {
    for (const auto& d : dirs) {
      // With the error code a missing or unreadable directory counts as not found and does not
      // throw.
      std::error_code ec;
      fs::path candidate = fs::path(d) / np;
      if (fs::is_regular_file(candidate, ec)) {
        found = candidate.string();
        break;
      }
      // The same name in another case.
      fs::path dir = candidate.parent_path();
      // Second try in the same directory, without regard to case, before the next directory is
      // searched. It lets sources written for a file system that ignores case work on one that
      // does not.
      std::string want = lower(candidate.filename().string());
      for (fs::directory_iterator it(dir, ec), e; !ec && it != e; it.increment(ec)) {
        if (it->is_regular_file(ec) && lower(it->path().filename().string()) == want) {
          found = it->path().string();
          break;
        }
      }
      if (!found.empty()) break;
    }
  }
  if (found.empty()) fail(line, "cannot find include file \"" + name + "\"");
  // Stops a file that includes itself.
  if (++include_depth_ > 32) fail(line, "includes nested too deeply");
  // Read as binary, because split_lines() deals with the different line ends itself.
  std::ifstream in(found, std::ios::binary);
  if (!in) fail(line, "cannot read include file \"" + found + "\"");
  std::stringstream ss;
  ss << in.rdbuf();
  prog_.files.push_back(found);
  auto parent = fs::path(found).parent_path();
  file_dirs_.push_back(parent.empty() ? std::string(".") : parent.string());
  process_file(split_lines(ss.str()), static_cast<uint32_t>(prog_.files.size() - 1));
  --include_depth_;
}

// Each body line gets its arguments filled in and then runs through process_line() like source
// text, so a macro may hold labels, conditionals, directives and calls of other macros.
void Assembler::expand_macro(const std::string& name, std::string_view args, uint32_t line) {
  const Macro m = macros_.at(name);  // copy: the body may define macros
  if (++macro_depth_ > 64) fail(line, "macros nested too deeply");
  std::string_view a = trim(args);
  if (!a.empty() && a[0] == ',') a = trim(a.substr(1));
  std::vector<std::string> values;
  if (!a.empty()) {
    values = split_commas(a);
    // "name a b" has no comma and arrives as one piece. It is split at blanks only if the macro
    // has more than one parameter; with a single one the text stays whole, blanks and all.
    if (values.size() == 1 && m.params.size() > 1) {
      // Blank-separated arguments.
      values.clear();
      std::istringstream is{std::string(a)};
      std::string w;
      while (is >> w) values.push_back(w);
    }
  }
  if (values.size() > m.params.size()) fail(line, "too many arguments for macro '" + name + "'");
  ++macro_count_;
  size_t if_depth = ifs_.size();
  for (const auto& [text, body_line] : m.body) {
    if (ended_) break;
    // Substitute \param, \() and \@.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\') {
        out += text[i];
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '@') {
        out += std::to_string(macro_count_);
        ++i;
        continue;
      }
      // "\()" vanishes. It marks the end of a parameter name where text follows directly:
      // "\reg\()_end" with reg = x becomes "x_end".
      if (i + 2 < text.size() && text[i + 1] == '(' && text[i + 2] == ')') {
        i += 2;
        continue;
      }
      // The longest run of letters, digits and underscores is the name, so "\ab" does not match a
      // parameter called a. The comparison ignores case.
      size_t q = i + 1;
      while (q < text.size() && (std::isalnum(static_cast<unsigned char>(text[q])) || text[q] == '_')) ++q;
      std::string p = text.substr(i + 1, q - i - 1);
      bool done = false;
      for (size_t k = 0; k < m.params.size() && !done; ++k) {
        if (lower(m.params[k]) == lower(p)) {
          // An argument that is missing or empty takes the default, which is itself empty unless
          // the definition gave one.
          out += k < values.size() && !values[k].empty() ? values[k] : m.defaults[k];
          i = q - 1;
          done = true;
        }
      }
      // A name that is no parameter leaves the backslash as it was, and the loop goes on with the
      // next character. Escapes in quoted strings pass through this way.
      if (!done) out += text[i];
    }
    // The expanded line gets its own entry: the place is that of the body line, the text is the
    // one after substitution. An error message thus points into the macro and shows the real
    // operands.
    prog_.lines.push_back(LineInfo{prog_.lines[body_line].file, prog_.lines[body_line].line, out});
    uint32_t li = static_cast<uint32_t>(prog_.lines.size() - 1);
    process_line(out, li);
    if (exit_macro_) {
      // Clears the request, so .exitm ends just the innermost expansion.
      exit_macro_ = false;
      break;
    }
  }
  if (recording_) fail(line, ".macro inside macro '" + name + "' without .endm");
  // .exitm can leave in the middle of an .if. Cutting the stack back to its depth at entry drops
  // the conditionals that the body opened, so the text after the call is not affected by them.
  ifs_.resize(std::min(ifs_.size(), if_depth));
  --macro_depth_;
}

void Assembler::directive(const std::string& name, std::string_view args, uint32_t line) {
  static const std::set<std::string> ignored = {
      ".global", ".globl", ".extern", ".weak", ".def", ".val", ".scl", ".type", ".endef", ".line",
      ".dim", ".size", ".tag", ".file", ".ident", ".list", ".nolist", ".title", ".sbttl", ".psize",
      ".eject", ".ln", ".loc", ".warning", ".warn", ".print", ".local", ".comm"};
  // These carry symbol, debug or listing information with no effect on the simulated memory, so
  // their arguments are not even parsed.
  if (ignored.count(name)) return;
  Section& s = cur();
  if (name == ".equ" || name == ".set" || name == ".equiv") {
    std::vector<std::string> parts = split_commas(args);
    if (parts.size() != 2) {
      // ".equ name value" without the comma
      std::string_view a = trim(args);
      size_t q = 0;
      while (q < a.size() && is_ident_char(a[q])) ++q;
      // Reached without exactly two comma-separated parts. The name is the leading run of
      // identifier characters, and the rest is the value.
      if (q == 0 || q == a.size()) fail(line, name + " needs a name and a value");
      set_symbol(std::string(a.substr(0, q)), a.substr(q), line, name == ".equiv");
      return;
    }
    set_symbol(parts[0], parts[1], line, name == ".equiv");
    return;
  }
  if (name == ".text") { enter_section(".text", S_CODE, false, 0, line); return; }
  if (name == ".data") { enter_section(".data", S_DATA, false, 0, line); return; }
  if (name == ".bss") { enter_section(".bss", S_DATA, false, 0, line); return; }
  if (name == ".section") { switch_section(args, line); return; }
  if (name == ".pushsection") {
    // Saved before the switch, as switch_section() overwrites cur_.
    section_stack_.push_back(cur_);
    switch_section(args, line);
    return;
  }
  if (name == ".popsection") {
    if (section_stack_.empty()) fail(line, ".popsection without .pushsection");
    cur_ = section_stack_.back();
    section_stack_.pop_back();
    return;
  }
  if (name == ".macro") {
    std::string_view a = trim(args);
    size_t q = 0;
    while (q < a.size() && !is_blank(a[q]) && a[q] != ',') ++q;
    std::string mname = lower(a.substr(0, q));
    if (mname.empty()) fail(line, ".macro needs a name");
    Macro m;
    std::string_view plist = trim(a.substr(q));
    if (!plist.empty() && plist[0] == ',') plist = trim(plist.substr(1));
    std::string cleaned(plist);
    // Turning blanks into commas makes "a b" and "a, b" the same list; the empty pieces this
    // leaves are skipped below.
    for (char& c : cleaned)
      if (is_blank(c)) c = ',';
    for (const auto& p : split_commas(cleaned)) {
      if (p.empty()) continue;
      // "n=4" gives parameter n with default 4. A qualifier behind a colon, as in "n:req", is cut
      // off and has no effect.
      size_t eq = p.find('=');
      std::string pn = p.substr(0, eq);
      size_t colon = pn.find(':');
      if (colon != std::string::npos) pn = pn.substr(0, colon);
      m.params.push_back(pn);
      m.defaults.push_back(eq == std::string::npos ? std::string() : p.substr(eq + 1));
    }
    // Replaces an earlier macro of the same name. The pointer stays good while the body is
    // recorded, because an unordered_map does not move its elements when it grows.
    macros_[mname] = m;
    recording_ = &macros_[mname];
    record_depth_ = 0;
    record_line_ = line;
    return;
  }
  if (name == ".purgem") {
    const std::string mname = lower(trim(args));
    if (macros_.erase(mname) == 0) fail(line, ".purgem of '" + mname + "', which is no macro");
    return;
  }
  if (name == ".endm" || name == ".endmacro") fail(line, ".endm without .macro");
  if (name == ".exitm") {
    if (macro_depth_ == 0) fail(line, ".exitm outside a macro");
    exit_macro_ = true;
    return;
  }
  if (name == ".include") { include(args, line); return; }
  if (name == ".end") { ended_ = true; return; }
  if (name == ".error") {
    std::string m(trim(args));
    fail(line, ".error " + m);
  }
  if (name == ".fillupper") {
    fill_upper_ = static_cast<uint8_t>(const_expr(args, line, ".fillupper"));
    return;
  }
  if (name == ".fillvalue" || name == ".pfillvalue") return;
  if (name == ".space" || name == ".skip" || name == ".pspace" || name == ".pskip") {
    std::vector<std::string> parts = split_commas(args);
    int64_t n = const_expr(parts[0], line, name.c_str());
    if (n < 0 || n > 0x10000) fail(line, "bad size for " + name);
    int64_t fill = parts.size() > 1 ? const_expr(parts[1], line, "the fill value") : 0;
    bool p = name == ".pspace" || name == ".pskip";
    if (s.type == S_DATA) {
      if (p) fail(line, name + " belongs in a code section");
      // The label must stand exactly here with nothing between: "buf: .space 8" records size 8 for
      // buf.
      if (pending_size_sec_ == cur_ && pending_size_off_ == s.lc && !pending_size_label_.empty())
        prog_.data_sizes[pending_size_label_] = static_cast<uint32_t>(n);
      pending_size_label_.clear();
      // A zero fill in a data section just moves the counter and leaves the area out of the
      // initial data. Code sections emit the bytes in either case, so that the words are marked as
      // data.
      if (fill != 0)
        for (int64_t i = 0; i < n; ++i) emit_data(make_num(fill), 1, false, line);
      else
        s.lc += static_cast<uint32_t>(n);
      s.size = std::max(s.size, s.lc);
    } else {
      for (int64_t i = 0; i < n; ++i) emit_data(make_num(fill), 1, p, line);
    }
    return;
  }
  if (name == ".align" || name == ".palign") {
    int64_t n = args.empty() ? 2 : const_expr(split_commas(args)[0], line, name.c_str());
    // A power of 2 has a single bit set, so n & (n-1) is 0: 8 & 7 is 0, but 6 & 5 is 4.
    if (n <= 0 || (n & (n - 1)) != 0 || n > 0x10000) fail(line, name + " needs a power of 2");
    if (s.type == S_CODE) finish_pword();
    while (s.lc % static_cast<uint32_t>(n) != 0) {
      if (s.type == S_CODE) emit_data(make_num(0), 1, false, line);
      else ++s.lc;
    }
    s.size = std::max(s.size, s.lc);
    return;
  }
  if (name == ".org") {
    int64_t n = const_expr(args, line, ".org");
    if (s.type == S_CODE) finish_pword();
    // The value is an offset within the section, compared with its counter. Moving backwards would
    // lay later items over earlier ones.
    if (n < s.lc) fail(line, ".org cannot move the location backwards");
    if (n - s.lc > 0x10000) fail(line, ".org moves too far for the simulator");
    while (s.lc < n) {
      if (s.type == S_CODE) emit_data(make_num(0), 1, false, line);
      else ++s.lc;
    }
    s.size = std::max(s.size, s.lc);
    return;
  }
  if (name == ".byte") { data_values(args, line, 1, false); return; }
  if (name == ".word" || name == ".hword" || name == ".short") { data_values(args, line, 2, false); return; }
  if (name == ".long" || name == ".int") { data_values(args, line, 4, false); return; }
  if (name == ".pbyte") { data_values(args, line, 1, true); return; }
  if (name == ".pword") { data_values(args, line, 3, true); return; }
  if (name == ".ascii") { data_string(args, line, false, false); return; }
  if (name == ".asciz" || name == ".string") { data_string(args, line, true, false); return; }
  if (name == ".pascii") { data_string(args, line, false, true); return; }
  if (name == ".pasciz") { data_string(args, line, true, true); return; }
  if (name == ".float" || name == ".single") { data_float(args, line, false); return; }
  if (name == ".double") { data_float(args, line, true); return; }
  fail(line, "unknown or unsupported directive " + name);
}

// Reserves the place now and leaves the value to write_data(), since the expression may name
// labels further down. lc, and the phase for three-byte data, move on so that the next item
// follows directly.
void Assembler::emit_data(ExprP e, int width, bool pmode, uint32_t line) {
  Section& s = cur();
  PendingData d;
  d.sec = cur_;
  d.width = static_cast<uint8_t>(width);
  d.e = std::move(e);
  d.line = line;
  if (s.type == S_DATA) {
    d.kind = K_DATA;
    d.pos = s.lc;
    s.lc += static_cast<uint32_t>(width);
  } else if (pmode) {
    if (s.lc & 1) align_code();
    d.kind = K_CODEP;
    d.pos = s.lc;
    d.phase = static_cast<uint8_t>(s.phase);
    // bytes counts from the start of the open word. With phase 2 a three-byte value gives 5: one
    // word is completed, so lc moves by 2, and phase 5 % 3 = 2 bytes lie in the next one.
    int bytes = s.phase + width;
    s.lc += static_cast<uint32_t>(2 * (bytes / 3));
    s.phase = bytes % 3;
  } else {
    finish_pword();
    d.kind = K_CODELOW;
    // One byte takes one address unit here, so the low byte of a word lies at the even unit and
    // the middle byte at the odd one. The upper byte is not reached in this mode.
    d.pos = s.lc;
    s.lc += static_cast<uint32_t>(width);
  }
  // A word that has been begun already counts as occupied, so the section is large enough even if
  // nothing follows to close it.
  s.size = std::max(s.size, s.lc + (s.phase ? 2u : 0u));
  data_.push_back(std::move(d));
}

void Assembler::data_values(std::string_view args, uint32_t line, int width, bool pmode) {
  if (trim(args).empty()) fail(line, "a value is missing");
  if (cur().type == S_DATA && pmode) fail(line, "this directive belongs in a code section");
  // A value now follows the label, so a later .space must not be taken as the size of that label.
  pending_size_label_.clear();
  // Parsed and emitted one by one, so '.' in the second value means the address of the second
  // value.
  for (const auto& v : split_commas(args)) {
    if (v.empty()) fail(line, "a value is missing");
    emit_data(parse_expr(v, line), width, pmode, line);
  }
}

void Assembler::data_string(std::string_view args, uint32_t line, bool zero, bool pmode) {
  if (cur().type == S_DATA && pmode) fail(line, "this directive belongs in a code section");
  pending_size_label_.clear();
  for (const auto& v : split_commas(args)) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') fail(line, "a quoted string is needed");
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      int c = static_cast<unsigned char>(v[i]);
      // The length test leaves the closing quote alone: a backslash right before it is taken as a
      // plain character.
      if (c == '\\' && i + 2 < v.size()) {
        char e = v[++i];
        c = e == 'n' ? 10 : e == 'r' ? 13 : e == 't' ? 9 : e == '0' ? 0 : static_cast<unsigned char>(e);
      }
      emit_data(make_num(c), 1, pmode, line);
    }
    // Added to each string of the list and not only to the last, so .asciz "a","b" gives four
    // bytes.
    if (zero) emit_data(make_num(0), 1, pmode, line);
  }
}

void Assembler::data_float(std::string_view args, uint32_t line, bool dbl) {
  pending_size_label_.clear();
  for (const auto& v : split_commas(args)) {
    std::string t(trim(v));
    double d = 0;
    // from_chars does not depend on the locale, so '.' is the decimal point on any host. The whole
    // text must be used up, which refuses trailing characters.
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    if (ec != std::errc() || ptr != t.data() + t.size()) fail(line, "bad floating-point value '" + t + "'");
    if (dbl) {
      // Emitted as two four-byte halves, low half first, because emit_data's range check ends at
      // four bytes. 1.0 becomes 0x00000000 and then 0x3FF00000.
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      emit_data(make_num(static_cast<int64_t>(bits & 0xFFFFFFFF)), 4, false, line);
      emit_data(make_num(static_cast<int64_t>(bits >> 32)), 4, false, line);
    } else {
      float f = static_cast<float>(d);
      // The bit pattern of the rounded single-precision value goes in as an integer: 1.0 becomes
      // 0x3F800000.
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      emit_data(make_num(bits), 4, false, line);
    }
  }
}

void Assembler::instruction(const std::string& mnemonic, std::string_view args, uint32_t line) {
  // "mul.uu" splits into "mul" and "uu". The base picks the table row and the row decides about
  // the suffix.
  size_t dot = mnemonic.find('.');
  std::string base = mnemonic.substr(0, dot);
  std::string suffix = dot == std::string::npos ? std::string() : mnemonic.substr(dot + 1);
  int info = -1;
  for (size_t i = 0; i < std::size(kMnemonics); ++i)
    if (base == kMnemonics[i].name) info = static_cast<int>(i);
  if (info < 0) fail(line, "invalid mnemonic '" + mnemonic + "'");
  const MnemInfo& m = kMnemonics[info];
  if (!suffix_allowed(m, suffix)) fail(line, "invalid mnemonic '" + mnemonic + "'");
  if (m.kind == BK_DSP) fail(line, "'" + base + "' is a DSP or E-only instruction the simulator does not run");
  Section& s = cur();
  if (s.type != S_CODE) fail(line, "an instruction in a data section");
  // Comes before the operands are parsed, so '.' in an operand is the address of this instruction.
  align_code();
  pending_size_label_.clear();

  PendingInsn pi;
  pi.sec = cur_;
  pi.off = s.lc;
  pi.info = static_cast<uint16_t>(info);
  pi.suffix = suffix;
  pi.line = line;
  std::string_view a = trim(args);
  // "swap.b,w0": a comma straight after the mnemonic.
  if (!a.empty() && a[0] == ',') a = trim(a.substr(1));
  if (!a.empty()) {
    std::vector<std::string> parts = split_commas(a);
    if (m.kind == BK_BRA && parts.size() == 1) {
      // "bra nz 1b": the condition without its comma.
      std::string_view t = parts[0];
      size_t q = 0;
      while (q < t.size() && std::isalpha(static_cast<unsigned char>(t[q]))) ++q;
      // "nz 1b" is split into "nz" and "1b" when the first word is a condition or one of the
      // refused ones, which then get their own message below. Anything else stays one operand and
      // is parsed as a target.
      if (q < t.size() && is_blank(t[q]) && (cond_of(t.substr(0, q)) >= 0 || refused_condition(t.substr(0, q)))) {
        parts = {std::string(t.substr(0, q)), std::string(trim(t.substr(q)))};
      }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].empty()) fail(line, "an operand is missing (a comma too many?)");
      if (m.kind == BK_BRA && i == 0 && parts.size() == 2) {
        if (const char* why = refused_condition(parts[0])) fail(line, why);
        if (cond_of(parts[0]) < 0) fail(line, "unknown branch condition '" + parts[0] + "'");
        // The condition is kept as text. Parsed as an expression, it would be taken for a symbol.
        PO c;
        c.kind = PO::Expr;
        c.text = parts[0];
        pi.ops.push_back(c);
        continue;
      }
      pi.ops.push_back(parse_operand(parts[i], line));
    }
  }
  // Noted now, because only pass A knows what is defined above this line. By pass B all symbols
  // are in, and Builder::forward_bit() could not tell the difference.
  if ((m.kind == BK_BITOP || m.kind == BK_BTSKIP || m.kind == BK_BTST || m.kind == BK_BTSTS) &&
      pi.ops.size() == 2 && pi.ops[1].kind == PO::Lit)
    pi.forward_bit = !known_now(pi.ops[1].e);
  pi.words = 1;
  // goto and call with an address take two words, and the forms with a register one. The choice
  // rests on the operand's form alone, as its value is not known yet.
  if ((m.kind == BK_GOTO || m.kind == BK_CALL) && pi.ops.size() == 1 && pi.ops[0].kind != PO::Reg &&
      pi.ops[0].kind != PO::Wreg)
    pi.words = 2;
  s.lc += 2u * pi.words;
  s.size = std::max(s.size, s.lc);
  insns_.push_back(std::move(pi));
}

// ---------------------------------------------------------------- placement

void Assembler::place_sections() {
  // Covers lo up to but not including hi, so two sections may touch without overlapping.
  struct Range {
    uint32_t lo, hi;
    int sec;
  };
  // Program and data memory are separate address spaces: the same numbers in both do not collide,
  // so each gets its own list of ranges.
  for (int space = 0; space < 2; ++space) {
    SecType type = space == 0 ? S_CODE : S_DATA;
    std::vector<Range> used;
    uint32_t fixed_end = 0;
    // Sections with a fixed address are entered first, so that the free ones can be laid around
    // them.
    for (size_t i = 0; i < sections_.size(); ++i) {
      Section& s = sections_[i];
      if (s.type != type || !s.has_address) continue;
      s.base = s.address;
      if (s.size) used.push_back({s.base, s.base + s.size, static_cast<int>(i)});
      fixed_end = std::max(fixed_end, s.base + s.size);
    }
    // Free data sections start behind the highest fixed one, or at the start of RAM if that is
    // higher. A fixed section ending at an odd address is rounded up to the next even one.
    uint32_t cursor = type == S_CODE ? 0x200 : std::max<uint32_t>(prog_.regs.ram_start, (fixed_end + 1) & ~1u);
    for (size_t i = 0; i < sections_.size(); ++i) {
      Section& s = sections_[i];
      if (s.type != type || s.has_address) continue;
      cursor = (cursor + 1) & ~1u;
      // Jumping over one occupied range may land in another that was already passed in the list,
      // so the search repeats until a full round moves nothing. A section of 0x40 units at 0x200
      // with 0x220 to 0x300 taken goes to 0x300.
      bool moved = true;
      while (moved) {
        moved = false;
        for (const auto& r : used) {
          if (s.size && cursor < r.hi && cursor + s.size > r.lo) {
            cursor = (r.hi + 1) & ~1u;
            moved = true;
          }
        }
      }
      s.base = cursor;
      if (s.size) used.push_back({s.base, s.base + s.size, static_cast<int>(i)});
      cursor += s.size;
    }
    // The free sections were laid clear of the others, so a clash found here comes from fixed
    // addresses.
    for (size_t i = 0; i < used.size(); ++i)
      for (size_t j = i + 1; j < used.size(); ++j)
        if (used[i].lo < used[j].hi && used[j].lo < used[i].hi)
          fail(sections_[used[j].sec].first_line,
               "section '" + sections_[used[j].sec].name + "' overlaps section '" +
                   sections_[used[i].sec].name + "'");
    if (type == S_DATA)
      for (const auto& r : used)
        if (r.hi > 0x10000) fail(sections_[r.sec].first_line, "section '" + sections_[r.sec].name + "' lies beyond the 64 KB data space");
  }
}

int64_t Assembler::eval(const ExprP& e, uint32_t line, int depth) const {
  // Counts steps through deferred symbols and not the depth of the tree. A chain longer than 64 is
  // taken as a symbol that leads back to itself.
  if (depth > 64) fail(line, "symbol defined in terms of itself");
  switch (e->kind) {
    case E_NUM: return e->value;
    case E_LOC: return sections_[e->sec].base + e->off;
    case E_SYM: {
      auto it = symbols_.find(e->name);
      if (it == symbols_.end()) {
        // The byte 2 marks a numeric label, so the message can show the digits the user wrote
        // instead of the internal name.
        size_t mark = e->name.find('\x02');
        if (mark != std::string::npos) fail(line, "no local label " + e->name.substr(0, mark) + ": after this line");
        fail(line, "undefined symbol '" + e->name + "'");
      }
      const Symbol& s = it->second;
      if (s.kind == Symbol::Const) return s.value;
      if (s.kind == Symbol::Label) return sections_[s.sec].base + s.off;
      return eval(s.expr, line, depth + 1);
    }
    case E_UN: return apply_unary(e->op, eval(e->a, line, depth));
    case E_FN: {
      int64_t value = apply_unary(e->op, eval(e->a, line, depth));
      // On the E family the linker marks the page of a relocated address:
      // bit 9 of psvpage() selects program space in DSRPAG, and tblpage()
      // carries bit 8 (TBLPAG keeps its low 8 bits). A page of a plain
      // number is the assembler's and carries neither.
      if (prog_.family == Family::E && relocatable(e->a, depth)) {
        // For a label at 0x012345 the plain page is 2, and with the mark it becomes 0x202.
        if (e->op == F_PSVPAGE) value |= 0x200;
        if (e->op == F_TBLPAGE) value |= 0x100;
      }
      return value;
    }
    case E_BIN:
      try {
        return apply_binary(e->op, eval(e->a, line, depth), eval(e->b, line, depth));
      } catch (const EvalError& err) {
        fail(line, err.message);
      }
  }
  return 0;
}

// Shows whether an address from code space would end up as a plain number; Builder::data_value()
// refuses that. The page and offset functions fall to the default case and give "", which makes
// them the accepted way to use a code label.
std::string Assembler::code_symbol(const ExprP& e, int depth) const {
  if (depth > 64 || !e) return "";
  switch (e->kind) {
    case E_SYM: {
      auto it = symbols_.find(e->name);
      if (it == symbols_.end()) return "";
      const Symbol& s = it->second;
      if (s.kind == Symbol::Label && s.sec >= 0 && sections_[s.sec].type == S_CODE)
        return e->name.substr(0, e->name.find('\x02'));
      if (s.kind == Symbol::Deferred) return code_symbol(s.expr, depth + 1);
      return "";
    }
    case E_UN: return code_symbol(e->a, depth);
    case E_BIN: {
      std::string a = code_symbol(e->a, depth), b = code_symbol(e->b, depth);
      // The difference of two code labels is a plain length, as in "end - start", and is fit for
      // data use.
      if (e->op == X_SUB && !a.empty() && !b.empty()) return "";  // a distance
      return a.empty() ? b : a;
    }
    default: return "";  // numbers, ".", tbloffset() and the like
  }
}

// Unlike code_symbol() this counts data labels and '.' too, since their addresses also depend on
// where a section is placed. eval() uses it to decide about the page marks on the E family.
bool Assembler::relocatable(const ExprP& e, int depth) const {
  if (depth > 64 || !e) return false;
  switch (e->kind) {
    case E_LOC: return true;
    case E_SYM: {
      auto it = symbols_.find(e->name);
      if (it == symbols_.end()) return false;
      const Symbol& s = it->second;
      if (s.kind == Symbol::Label) return true;
      return s.kind == Symbol::Deferred && relocatable(s.expr, depth + 1);
    }
    case E_UN: return relocatable(e->a, depth);
    case E_BIN: {
      const bool a = relocatable(e->a, depth), b = relocatable(e->b, depth);
      if (e->op == X_SUB && a && b) return false;  // a distance
      return a || b;
    }
    default: return false;  // numbers and the page and offset functions
  }
}

// A label counts as known once it is defined, even though its address is not settled yet. A
// deferred symbol is known when everything it is built from is.
bool Assembler::known_now(const ExprP& e, int depth) const {
  if (depth > 64 || !e) return false;
  switch (e->kind) {
    case E_SYM: {
      auto it = symbols_.find(e->name);
      if (it == symbols_.end()) return false;
      return it->second.kind != Symbol::Deferred || known_now(it->second.expr, depth + 1);
    }
    case E_UN:
    case E_FN: return known_now(e->a, depth);
    case E_BIN: return known_now(e->a, depth) && known_now(e->b, depth);
    default: return true;
  }
}

// ---------------------------------------------------------------- pass B: instructions

constexpr uint32_t kCodeLimit = 0x100000;  // program addresses kept in flat arrays

// Decodes one instruction. build() picks a method by the kind of the table row; that method checks
// the operands and fills in, where a and b are the sources and c the destination. shift() and
// Assembler::build() fill this struct by position, so the order of the members matters.
struct Builder {
  Assembler& A;
  const PendingInsn& pi;
  uint32_t pc;
  std::vector<PO> ops;
  const MnemInfo& m;
  Insn in;
  // The .b suffix as written, which sets the ranges and the even-address check. in.byte is what
  // the executor acts on, and it can differ: a word bit operation on a file register sets in.byte
  // although byte is false.
  bool byte = false;

  [[noreturn]] void bad(const std::string& why) const { A.fail(pi.line, "invalid operands: " + why); }
  void count(size_t lo, size_t hi) const {
    if (ops.size() < lo || ops.size() > hi)
      bad(lo == hi ? "expected " + std::to_string(lo) + " operand(s)"
                   : "expected " + std::to_string(lo) + " to " + std::to_string(hi) + " operands");
  }
  // Without a check for code labels. Branch targets use it, as do the offsets of [Wn+lit]; other
  // operands go through data_value().
  int64_t value(const PO& o) const { return A.eval(o.e, pi.line); }
  // A code label is a program address: a literal or a data address may take
  // it only through tbloffset(), psvoffset() and the like, or as the
  // difference of two code labels.
  int64_t data_value(const PO& o) const {
    const std::string code = A.code_symbol(o.e);
    if (!code.empty()) A.fail(pi.line, "Cannot reference executable symbol (" + code + ") in a data context");
    return value(o);
  }
  // The word forms of the file-register bit operations take only a bit
  // number that is known where the line stands.
  void forward_bit() const {
    if (!byte && pi.forward_bit) bad("the bit number of a word bit operation on a file register must be defined before it");
  }
  // Both limits are included. The value passes data_value(), so "#label" with a code label is
  // refused before the range is looked at.
  int64_t lit(const PO& o, int64_t lo, int64_t hi, const char* what) const {
    if (o.kind != PO::Lit) bad(std::string(what) + " must be a literal written with '#'");
    int64_t v = data_value(o);
    if (v < lo || v > hi)
      bad(std::string(what) + " must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return v;
  }
  bool is_reg(const PO& o) const { return o.kind == PO::Reg; }
  bool is_wreg(const PO& o) const { return o.kind == PO::Wreg; }
  bool is_file(const PO& o) const { return o.kind == PO::Expr || o.kind == PO::Wreg; }
  // A file register where WREG (W0's, at address 0) may stand too.
  int64_t file_or_wreg(const PO& o, bool near = true, bool even = true) const {
    // W0 lies at data address 0, so WREG as a file register is simply that address. The even and
    // near checks hold for it anyway.
    return is_wreg(o) ? 0 : file(o, near, even);
  }
  int reg(const PO& o, const char* what = "a W register") const {
    if (o.kind != PO::Reg) bad(std::string(what) + " is needed");
    return o.reg;
  }
  // A 32-bit value lies in an even register and the one after it, and the instruction names the
  // even one.
  int even_reg(const PO& o, const char* what) const {
    int r = reg(o, what);
    if (r & 1) bad(std::string(what) + " must be an even register");
    return r;
  }
  static Opnd R(int n) { return Opnd{M_REG, static_cast<uint8_t>(n), 0, 0}; }
  static Opnd F(int64_t f) { return Opnd{M_FILE, 0, 0, static_cast<int32_t>(f)}; }
  static Opnd L(int64_t v) { return Opnd{M_LIT, 0, 0, static_cast<int32_t>(v)}; }
  // A file register: near (13-bit) or any 16-bit address; word forms even.
  int64_t file(const PO& o, bool near = true, bool even = true) const {
    // WREG is refused as well; places that allow it call file_or_wreg().
    if (o.kind != PO::Expr) bad("a file register (data address) is needed");
    int64_t f = data_value(o);
    int64_t hi = near ? 0x1FFF : 0xFFFF;
    if (f < 0 || f > hi)
      bad(near ? "file register address must be between 0 and 8191" : "data address must be between 0 and 65535");
    // Depends on byte, so size_byte() must have run before. The bit operations switch the test off
    // through even, because they address single bytes.
    if (even && !byte && (f & 1)) bad("a word operation needs an even address (use .b)");
    return f;
  }
  // Ws/Wd: Wn, [Wn], [Wn++], [Wn--], [++Wn], [--Wn]; [Wn+Wb] where allowed.
  Opnd ws(const PO& o, bool regoff = false) const {
    Opnd r;
    r.reg = static_cast<uint8_t>(o.reg);
    switch (o.kind) {
      case PO::Reg: r.mode = M_REG; break;
      case PO::Ind: r.mode = M_IND; break;
      case PO::PostInc: r.mode = M_POSTINC; break;
      case PO::PostDec: r.mode = M_POSTDEC; break;
      case PO::PreInc: r.mode = M_PREINC; break;
      case PO::PreDec: r.mode = M_PREDEC; break;
      case PO::RegOff:
        // The offset form is refused unless the caller asks for it, and mov() and push_pop() do.
        if (!regoff) bad("[Wn+Wb] is only taken by mov, push and pop");
        r.mode = M_REGOFF;
        r.reg2 = static_cast<uint8_t>(o.reg2);
        break;
      default: bad("a W register or an indirect W register is needed");
    }
    return r;
  }
  Opnd indirect(const PO& o) const {
    if (!o.is_indirect()) bad("an indirect W register ([Wn], [Wn++], ...) is needed");
    return ws(o);
  }
  // Call this before the operands are read, since the limits in file() and in several literal
  // checks depend on byte.
  void size_byte() { byte = pi.suffix == "b"; in.byte = byte; }

  uint32_t branch_target(const PO& o) const {
    if (o.kind != PO::Expr) bad("a branch target is needed");
    // Uses value(), because a code label is just what belongs here.
    int64_t t = value(o);
    if (t < 0 || t > 0x7FFFFE) bad("branch target out of program memory");
    if (t & 1) bad("branch target must be an even program address");
    return static_cast<uint32_t>(t);
  }
  uint32_t relative_target(const PO& o) const {
    uint32_t t = branch_target(o);
    // The distance counts in words from the instruction that follows: from 0x200 to 0x210 it is
    // (0x210 - 0x200 - 2) / 2 = 7. It is computed for the range check alone; the Insn keeps the
    // absolute target.
    int64_t off = (static_cast<int64_t>(t) - static_cast<int64_t>(pc) - 2) / 2;
    if (off < -32768 || off > 32767) bad("branch target out of range");
    return t;
  }

  void build();
  void alu2();
  void alu1();
  void shift();
  void clr();
  void mov();
  void movd();
  void cp();
  void bitop();
  void btst(bool set);
  void mul();
  void div();
  void push_pop(bool push);
  void tbl();
  void bra();
};

// Fills a, b and c for c = a op b. Operands stay in written order for subr and subbr too; the sub
// code tells the executor which way to subtract.
void Builder::alu2() {
  size_byte();
  AluKind k = static_cast<AluKind>(m.sub);
  bool reverse = k == A_SUBR || k == A_SUBBR;
  in.op = OP_ALU2;
  in.sub = k;
  count(1, 3);
  if (ops.size() == 1) {  // f: f = f op WREG
    int64_t f = file(ops[0]);
    in.a = F(f), in.b = R(0), in.c = F(f);
    return;
  }
  if (ops.size() == 2) {
    // The short form with a literal: the register is source and destination at once. The limit is
    // 1023 for words and 255 for bytes.
    if (ops[0].kind == PO::Lit) {  // #lit10,Wn
      if (reverse) bad("this instruction has no #lit10,Wn form");
      int n = reg(ops[1]);
      int64_t v = lit(ops[0], 0, byte ? 255 : 1023, "the literal");
      in.a = R(n), in.b = L(v), in.c = R(n);
      return;
    }
    // "sub w1,#4" names the register first; it is decoded to the same three operands as "sub
    // #4,w1".
    if ((k == A_SUB || k == A_SUBB) && is_reg(ops[0]) && ops[1].kind == PO::Lit) {  // Wn,#lit10
      int n = ops[0].reg;
      int64_t v = lit(ops[1], 0, byte ? 255 : 1023, "the literal");
      in.a = R(n), in.b = L(v), in.c = R(n);
      return;
    }
    if (is_wreg(ops[1])) {  // f,WREG
      int64_t f = file(ops[0]);
      in.a = F(f), in.b = R(0), in.c = R(0);
      return;
    }
    bad("expected f, f,WREG, #lit10,Wn, Wb,Ws,Wd or Wb,#lit5,Wd");
  }
  int b = reg(ops[0], "a plain W register (Wb)");
  in.a = R(b);
  // With three operands the literal has just 5 bits, so 31 is the limit here, against 1023 in the
  // two-operand form.
  if (ops[1].kind == PO::Lit)
    in.b = L(lit(ops[1], 0, 31, "the literal"));
  else
    in.b = ws(ops[1]);
  in.c = ws(ops[2]);
}

void Builder::alu1() {
  size_byte();
  in.op = OP_ALU1;
  in.sub = m.sub;
  count(1, 2);
  if (ops.size() == 1) {
    int64_t f = file(ops[0]);
    in.a = F(f), in.c = F(f);
    return;
  }
  // Only an address expression in front makes this the f,WREG form. b stays unused throughout this
  // method.
  if (is_wreg(ops[1]) && ops[0].kind == PO::Expr) {
    in.a = F(file(ops[0]));
    in.c = R(0);
    return;
  }
  in.a = ws(ops[0]);
  in.c = ws(ops[1]);
}

void Builder::shift() {
  if (ops.size() == 3) {
    if (pi.suffix == "b") bad("the multi-bit shifts have no byte form");
    in.op = OP_SHIFTN;
    in.sub = m.sub;
    in.a = R(reg(ops[0], "Wb"));
    if (ops[1].kind == PO::Lit)
      in.b = L(lit(ops[1], 0, 15, "the shift count"));
    else
      in.b = R(reg(ops[1], "Wns"));
    in.c = R(reg(ops[2], "Wnd"));
    return;
  }
  // Indexed by the table's sub, so SH_SL, SH_LSR and SH_ASR have to keep the values 0, 1 and 2.
  static const AluKind single[] = {A_SL, A_LSR, A_ASR};
  // Shifts by one bit are ordinary one-operand ALU instructions. A copy of the table row with the
  // matching ALU code goes to a second Builder, and its finished Insn becomes the result; the copy
  // must live until that is done.
  MnemInfo one{m.name, BK_ALU1, static_cast<uint8_t>(single[m.sub]), m.suffixes};
  Builder b{A, pi, pc, ops, one, {}, false};
  b.alu1();
  in = b.in;
}

void Builder::clr() {
  size_byte();
  in.op = m.sub;
  count(1, 1);
  if (is_wreg(ops[0])) in.c = R(0);
  else if (ops[0].kind == PO::Expr) in.c = F(file(ops[0]));
  else in.c = ws(ops[0]);
}

void Builder::movd() {
  in.op = OP_MOVD;
  count(2, 2);
  const PO& s = ops[0];
  const PO& d = ops[1];
  if (s.kind == PO::Lit) bad("mov.d has no literal form");
  // A register pair is needed on at least one side. With an indirect source the destination has to
  // be a pair, so memory to memory is refused.
  if (is_reg(s)) {
    in.a = R(even_reg(s, "the source register pair"));
    if (is_reg(d)) in.c = R(even_reg(d, "the destination register pair"));
    else in.c = indirect(d);
    return;
  }
  in.a = indirect(s);
  in.c = R(even_reg(d, "the destination register pair"));
}

// The order of the tests matters: the forms with a literal, WREG, a file register or a literal
// offset are picked out first, and what is left must fit the general Ws,Wd form at the end.
void Builder::mov() {
  if (pi.suffix == "d") return movd();
  size_byte();
  in.op = OP_MOV;
  count(1, 2);
  // Writes f back to itself for the sake of the flags, so it is built as an ALU operation and not
  // as OP_MOV.
  if (ops.size() == 1) {  // mov f: f to itself, N and Z
    int64_t f = file(ops[0]);
    in.op = OP_ALU1;
    in.sub = A_MOVTEST;
    in.a = F(f), in.c = F(f);
    return;
  }
  const PO& s = ops[0];
  const PO& d = ops[1];
  if (s.kind == PO::Lit) {
    int n = reg(d, "a destination W register");
    int64_t v = byte ? lit(s, -128, 255, "a byte literal") : lit(s, -32768, 65535, "a word literal");
    // Signed and unsigned spellings end as the same bits: #-1 becomes 0xFF for a byte and 0xFFFF
    // for a word.
    in.a = L(v & (byte ? 0xFF : 0xFFFF));
    in.c = R(n);
    return;
  }
  if (is_wreg(d) && s.kind == PO::Expr) {  // mov f,WREG: N and Z
    in.op = OP_ALU1;
    in.sub = A_MOVTEST;
    in.a = F(file(s));
    in.c = R(0);
    return;
  }
  if (is_wreg(s) && d.kind == PO::Expr) {  // mov WREG,f
    in.a = R(0);
    // The near limit applies to the byte form; a word store takes any even address in the 64 KB.
    in.c = F(file(d, byte, true));
    return;
  }
  if (s.kind == PO::Expr && is_reg(d)) {  // mov f,Wnd
    if (byte) bad("a byte moves from memory only into WREG (mov.b f,WREG)");
    in.a = F(file(s, false));
    in.c = R(d.reg);
    return;
  }
  if (is_reg(s) && d.kind == PO::Expr) {  // mov Wns,f
    if (byte) bad("a byte moves into memory only from WREG (mov.b WREG,f)");
    in.a = R(s.reg);
    in.c = F(file(d, false));
    return;
  }
  if (s.kind == PO::LitOff || d.kind == PO::LitOff) {
    // o is the side with the offset and r the other one, which must be a plain register. Handling
    // both directions together keeps their range checks the same.
    const PO& o = s.kind == PO::LitOff ? s : d;
    const PO& r = s.kind == PO::LitOff ? d : s;
    int n = reg(r, "a plain W register beside [Wn+lit]");
    int64_t off = value(o);
    // The offset counts bytes in both forms. The word form reaches twice as far but has to be
    // even.
    if (byte ? (off < -512 || off > 511) : (off < -1024 || off > 1022 || (off & 1)))
      bad(byte ? "byte operations expect an offset between -512 and 511"
               : "word operations expect an even offset between -1024 and 1022");
    Opnd x{M_LITOFF, static_cast<uint8_t>(o.reg), 0, static_cast<int32_t>(off)};
    if (s.kind == PO::LitOff) in.a = x, in.c = R(n);
    else in.a = R(n), in.c = x;
    return;
  }
  in.a = ws(s, true);
  in.c = ws(d, true);
}

// A compare has the two sources of a subtraction and no destination, so c stays unset. cp0 is
// built as a compare with the literal 0.
void Builder::cp() {
  size_byte();
  count(1, 2);
  in.op = OP_CMP;
  in.sub = m.kind == BK_CP0 ? static_cast<uint8_t>(A_CMP) : m.sub;
  if (m.kind == BK_CP0) {
    if (ops.size() != 1) bad("cp0 takes one operand");
    if (is_file(ops[0])) in.a = F(file_or_wreg(ops[0]));
    else in.a = ws(ops[0]);
    in.b = L(0);
    return;
  }
  if (ops.size() == 1) {  // f - WREG
    in.a = F(file_or_wreg(ops[0]));
    in.b = R(0);
    return;
  }
  in.a = R(reg(ops[0], "Wb"));
  // The literal may go up to 255 on the E family and up to 31 on the others.
  if (ops[1].kind == PO::Lit)
    in.b = L(A.prog_.family == Family::E ? lit(ops[1], 0, 255, "the literal") : lit(ops[1], 0, 31, "the literal"));
  else
    in.b = ws(ops[1]);
}

void Builder::bitop() {
  // bset/bclr/btg/btsc/btss: f,#bit or Ws,#bit.
  count(2, 2);
  in.op = OP_BIT;
  in.sub = m.sub;
  size_byte();
  if (ops[1].kind != PO::Lit) bad("the bit number needs '#'");
  int64_t bit = lit(ops[1], 0, byte ? 7 : 15, "the bit number");
  if (is_file(ops[0])) {
    forward_bit();
    // Bits of a file register work on the byte that holds them.
    int64_t f = file_or_wreg(ops[0], true, false);
    in.byte = 1;
    // Bits 8 to 15 lie in the byte after the address, as the low byte comes first. "bset
    // 0x0800,#10" becomes bit 2 of the byte at 0x0801.
    in.a = F(f + (bit >> 3));
    in.b = L(bit & 7);
    return;
  }
  if (m.kind == BK_BTSKIP && byte) bad("btsc.b and btss.b take only a file register");
  in.a = ws(ops[0]);
  in.b = L(bit);
}

// set separates btsts, which also sets the bit it tested, from btst. The suffix chooses whether
// the result goes to C or Z.
void Builder::btst(bool set) {
  count(2, 2);
  in.op = OP_BIT;
  const std::string& sfx = pi.suffix;
  bool c_form = sfx == "c";
  if (is_file(ops[0])) {  // f,#bit: Z = ~bit
    if (c_form || sfx == "z") bad("the file-register form takes .b or .w, not .c/.z");
    byte = sfx == "b";
    if (ops[1].kind != PO::Lit) bad("the bit number needs '#'");
    forward_bit();
    int64_t bit = lit(ops[1], 0, byte ? 7 : 15, "the bit number");
    int64_t f = file_or_wreg(ops[0], true, false);
    in.byte = 1;
    // The file-register forms have the Z result alone, which is why .c and .z are refused above.
    in.sub = set ? B_TSTS_Z : B_TST_Z;
    in.a = F(f + (bit >> 3));
    in.b = L(bit & 7);
    return;
  }
  if (sfx == "b" || sfx == "w") bad("the W-register form takes .c or .z");
  // Without a suffix the register form reports in Z, the same as with .z.
  in.sub = set ? (c_form ? B_TSTS_C : B_TSTS_Z) : (c_form ? B_TST_C : B_TST_Z);
  in.a = ws(ops[0]);
  if (ops[1].kind == PO::Lit) {
    in.b = L(lit(ops[1], 0, 15, "the bit number"));
  } else {
    if (set) bad("btsts takes the bit number as a literal");
    in.b = R(reg(ops[1], "Wb"));
  }
}

void Builder::mul() {
  const std::string& sfx = pi.suffix;
  if (sfx.empty() || sfx == "w" || sfx == "b") {  // mul f
    size_byte();
    count(1, 1);
    in.op = OP_MULF;
    in.a = F(file_or_wreg(ops[0], true, true));
    return;
  }
  count(3, 3);
  in.op = OP_MULW;
  // sub bit 0: first operand signed, bit 1: second operand signed
  in.sub = static_cast<uint8_t>((sfx[0] == 's' ? 1 : 0) | (sfx[1] == 's' ? 2 : 0));
  in.a = R(reg(ops[0], "Wb"));
  if (ops[1].kind == PO::Lit) {
    // The literal is an unsigned 5-bit number, so it goes only with the suffixes whose second
    // letter is 'u'.
    if (sfx != "uu" && sfx != "su") bad("only mul.uu and mul.su take a literal");
    in.b = L(lit(ops[1], 0, 31, "the literal"));
  } else {
    in.b = ws(ops[1]);
  }
  // The product fills a register pair, hence the even register. W14 is even too, but lies above
  // the limit.
  int d = even_reg(ops[2], "the product register Wnd");
  if (d > 12) bad("the product register must be W0 to W12");
  in.c = R(d);
}

void Builder::div() {
  count(2, 2);
  const std::string& sfx = pi.suffix;
  in.op = OP_DIV;
  // The empty width means a 16-bit dividend: "s" is the same as "sw", and "u" the same as "uw".
  in.sub = (sfx == "s" || sfx == "sw") ? D_SW : sfx == "sd" ? D_SD : (sfx == "u" || sfx == "uw") ? D_UW : D_UD;
  int mreg = (in.sub == D_SD || in.sub == D_UD) ? even_reg(ops[0], "the dividend pair Wm") : reg(ops[0], "Wm");
  // The assembler takes W0 and W1 as the divisor; running such a divide is
  // refused by the executor, for the chip gives no defined result.
  int n = reg(ops[1], "the divisor Wn");
  in.a = R(mreg);
  in.b = R(n);
}

void Builder::push_pop(bool push) {
  const std::string& sfx = pi.suffix;
  // W15 is the stack pointer and the stack grows upwards. push is a move to [W15++] and pop a move
  // from [--W15], so the executor needs no opcode of its own for them.
  Opnd stack = Opnd{push ? M_POSTINC : M_PREDEC, 15, 0, 0};
  if (sfx == "s") {
    count(0, 0);
    in.op = push ? OP_PUSHS : OP_POPS;
    return;
  }
  count(1, 1);
  if (sfx == "d") {
    in.op = OP_MOVD;
    int r = even_reg(ops[0], "the register pair");
    if (push) in.a = R(r), in.c = stack;
    else in.a = stack, in.c = R(r);
    return;
  }
  in.op = OP_MOV;
  // Any even address in the 64 KB is taken, not just the near ones, and [Wn+Wb] is allowed as in
  // mov.
  Opnd x = is_file(ops[0]) ? F(file_or_wreg(ops[0], false)) : ws(ops[0], true);
  if (push) in.a = x, in.c = stack;
  else in.a = stack, in.c = x;
}

void Builder::tbl() {
  size_byte();
  count(2, 2);
  in.op = m.sub;
  // The side that addresses program memory must be indirect: the source of a read, the destination
  // of a write. The other side may be a register or indirect.
  bool read = m.sub == OP_TBLRDL || m.sub == OP_TBLRDH;
  if (read) {
    in.a = indirect(ops[0]);
    in.c = ws(ops[1]);
  } else {
    in.a = ws(ops[0]);
    in.c = indirect(ops[1]);
  }
}

void Builder::bra() {
  count(1, 2);
  if (ops.size() == 2) {
    in.op = OP_BRACC;
    // instruction() has refused unknown conditions already, so cond_of() cannot give -1 here.
    in.sub = static_cast<uint8_t>(cond_of(ops[0].text));
    in.target = relative_target(ops[1]);
    return;
  }
  if (is_reg(ops[0])) {
    in.op = OP_BRAW;
    in.a = R(ops[0].reg);
    return;
  }
  in.op = OP_BRA;
  in.target = relative_target(ops[0]);
}

void Builder::build() {
  // Line and size are copied first, so every form carries them, whichever builder method fills in
  // the rest.
  in.line = pi.line;
  in.words = pi.words;
  switch (m.kind) {
    case BK_ALU2: alu2(); break;
    case BK_ALU1: alu1(); break;
    case BK_SHIFT: shift(); break;
    case BK_CLR: clr(); break;
    case BK_MOV: mov(); break;
    case BK_CP:
    case BK_CP0: cp(); break;
    case BK_CPS:
      size_byte();
      count(2, 2);
      in.op = OP_CPS;
      in.sub = m.sub;
      in.a = R(reg(ops[0], "Wb"));
      in.b = R(reg(ops[1], "Wn"));
      break;
    case BK_BITOP:
    case BK_BTSKIP: bitop(); break;
    case BK_BTST: btst(false); break;
    case BK_BTSTS: btst(true); break;
    case BK_BSW:
      count(2, 2);
      in.op = OP_BIT;
      in.sub = pi.suffix == "c" ? B_SW_C : B_SW_Z;
      in.a = ws(ops[0]);
      in.b = R(reg(ops[1], "Wb"));
      break;
    case BK_FF:
      count(2, 2);
      in.op = m.sub;
      in.a = ws(ops[0]);
      in.c = R(reg(ops[1], "Wnd"));
      break;
    case BK_MUL: mul(); break;
    case BK_DIV: div(); break;
    case BK_SEZE:
      count(2, 2);
      in.op = m.sub;
      in.a = ws(ops[0]);
      in.c = R(reg(ops[1], "Wnd"));
      break;
    case BK_SWAP:
      size_byte();
      count(1, 1);
      in.op = OP_SWAP;
      in.c = R(reg(ops[0]));
      break;
    case BK_EXCH:
      count(2, 2);
      in.op = OP_EXCH;
      in.a = R(reg(ops[0]));
      in.c = R(reg(ops[1]));
      break;
    case BK_DAW:
      count(1, 1);
      in.op = OP_DAW;
      in.byte = 1;
      in.c = R(reg(ops[0]));
      break;
    case BK_PUSH: push_pop(true); break;
    case BK_POP: push_pop(false); break;
    case BK_LNK:
      count(1, 1);
      in.op = OP_LNK;
      in.a = L(lit(ops[0], 0, 16382, "the frame size"));
      // Tested apart from the range above; an odd frame size would leave the stack pointer at an
      // odd address.
      if (in.a.val & 1) bad("the frame size must be even");
      break;
    case BK_ULNK: count(0, 0); in.op = OP_ULNK; break;
    case BK_TBL: tbl(); break;
    case BK_BRA: bra(); break;
    case BK_GOTO:
    case BK_CALL:
      count(1, 1);
      if (is_reg(ops[0])) {
        in.op = m.kind == BK_GOTO ? OP_GOTOW : OP_CALLW;
        in.a = R(ops[0].reg);
      } else {
        in.op = m.kind == BK_GOTO ? OP_GOTO : OP_CALL;
        in.target = branch_target(ops[0]);
      }
      break;
    case BK_RCALL:
      count(1, 1);
      if (is_reg(ops[0])) {
        in.op = OP_RCALLW;
        in.a = R(ops[0].reg);
      } else {
        in.op = OP_RCALL;
        in.target = relative_target(ops[0]);
      }
      break;
    case BK_RETURN: count(0, 0); in.op = OP_RETURN; break;
    case BK_RETFIE: count(0, 0); in.op = OP_RETFIE; break;
    case BK_RETLW:
      size_byte();
      count(2, 2);
      in.op = OP_RETLW;
      // The byte form takes -128 to 255 and keeps the low 8 bits; the word form takes 0 to 1023
      // with no negative values.
      in.a = L(byte ? lit(ops[0], -128, 255, "the literal") & 0xFF : lit(ops[0], 0, 1023, "the literal"));
      in.c = R(reg(ops[1]));
      break;
    case BK_REPEAT:
      count(1, 1);
      in.op = OP_REPEAT;
      // The largest literal count is 32767 on the E family and 16383 on the others. With a
      // register the count is known only at run time.
      if (is_reg(ops[0])) in.a = R(ops[0].reg);
      else in.a = L(lit(ops[0], 0, A.prog_.family == Family::E ? 32767 : 16383, "the repeat count"));
      break;
    case BK_NOP: count(0, 0); in.op = OP_NOP; break;
    case BK_PWRSAV:
      count(1, 1);
      in.op = OP_PWRSAV;
      in.a = L(lit(ops[0], 0, 1, "the power-saving mode"));
      break;
    case BK_RESET: count(0, 0); in.op = OP_RESET; break;
    case BK_DISI:
      count(1, 1);
      in.op = OP_DISI;
      in.a = L(lit(ops[0], 0, 16383, "the DISI count"));
      break;
    case BK_DSP: bad("not supported");
  }
}

// The operands are read as the target's assembler reads them: WREG is W0's
// file register, taken where an instruction has a form with a file register
// alone (clr, setm, push, pop, cp, cp0, mul and the bit operations) and as
// the WREG destination of "f,WREG"; never in a W-register place.
Insn Assembler::build(const PendingInsn& pi, uint32_t pc) {
  const MnemInfo& m = kMnemonics[pi.info];
  Builder b{*this, pi, pc, pi.ops, m, {}, false};
  b.build();
  return b.in;
}

void Assembler::build_instructions() {
  uint32_t top = 0;
  // The arrays are made just as long as the highest used code address needs, capped at kCodeLimit.
  for (const auto& s : sections_)
    if (s.type == S_CODE && s.size) top = std::max(top, s.base + s.size);
  uint32_t limit = std::min(top, kCodeLimit);
  // One entry per program word, so the index is the address divided by 2. The two spare entries
  // let code look at the word after the last one: a top of 0x210 gives 264 + 2 = 266 entries.
  prog_.code.assign(limit / 2 + 2, Insn{});
  prog_.pm.assign(limit / 2 + 2, 0xFFFFFF);
  for (const auto& pi : insns_) {
    uint32_t pc = sections_[pi.sec].base + pi.off;
    if (pc + 2u * pi.words > kCodeLimit) fail(pi.line, "code above program address 0x100000 is not supported");
    Insn in = build(pi, pc);
    prog_.code[pc / 2] = in;
    // The simulator runs the decoded Insn and makes no machine code, so a program word that holds
    // an instruction reads as 0 there.
    prog_.pm[pc / 2] = 0;
    if (pi.words == 2) {
      Insn second;
      // Marks the second word of a two-word instruction as taken, so that data laid over it is
      // noticed by put_pm_byte().
      second.op = OP_SECOND;
      second.line = pi.line;
      prog_.code[pc / 2 + 1] = second;
      prog_.pm[pc / 2 + 1] = 0;
    }
  }
}

// byte is 0 to 2, counted from the low end of the 24-bit word; the other bytes of the word are
// kept. Words outside the flat array live in pm_far, keyed by their even address.
void Assembler::put_pm_byte(uint32_t addr, int byte, uint8_t v, uint32_t line) {
  uint32_t idx = addr / 2;
  uint32_t* word;
  if (idx < prog_.pm.size()) {
    word = &prog_.pm[idx];
    // The first byte written to an empty word turns it into a data word. Later bytes find OP_DATA
    // and just add to it.
    if (prog_.code[idx].op == OP_NONE) {
      prog_.code[idx].op = OP_DATA;
      prog_.code[idx].line = line;
      *word = static_cast<uint32_t>(fill_upper_) << 16;
    } else if (prog_.code[idx].op != OP_DATA) {
      fail(line, "data overlaps an instruction");
    }
  } else {
    // emplace leaves an existing word alone, so the fill value goes in only when the word is new.
    auto [it, fresh] = prog_.pm_far.emplace(addr & ~1u, static_cast<uint32_t>(fill_upper_) << 16);
    word = &it->second;
  }
  *word = (*word & ~(0xFFu << (8 * byte))) | (static_cast<uint32_t>(v) << (8 * byte));
}

void Assembler::write_data() {
  // Sorted by address, so that bytes from different sections and lines can be joined into runs
  // below.
  std::map<uint32_t, uint8_t> ram;
  for (const auto& d : data_) {
    const Section& s = sections_[d.sec];
    int64_t v = eval(d.e, d.line);
    // A value may be written signed or unsigned, so the range is the union of both: a byte takes
    // -128 to 255. -1 is stored as 0xFF, and 300 is an error.
    int64_t lo = d.width == 1 ? -128 : d.width == 2 ? -32768 : d.width == 3 ? -8388608 : INT32_MIN;
    int64_t hi = d.width == 1 ? 255 : d.width == 2 ? 65535 : d.width == 3 ? 0xFFFFFF : UINT32_MAX;
    if (v < lo || v > hi) fail(d.line, "value " + std::to_string(v) + " does not fit in " + std::to_string(d.width) + " byte(s)");
    for (int i = 0; i < d.width; ++i) {
      uint8_t b = static_cast<uint8_t>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
      if (d.kind == K_DATA) {
        ram[s.base + d.pos + i] = b;
      } else if (d.kind == K_CODELOW) {
        uint32_t unit = s.base + d.pos + i;
        // The unit's lowest bit chooses the low or the middle byte of the word, as laid out by
        // emit_data().
        put_pm_byte(unit & ~1u, unit & 1, b, d.line);
      } else {
        // Counts bytes from the start of the word where the value begins. With phase 2 and width 3
        // the slots are 2, 3 and 4: the top byte of this word, then the two lower bytes of the
        // next.
        uint32_t slot = d.phase + i;
        put_pm_byte(s.base + d.pos + 2 * (slot / 3), static_cast<int>(slot % 3), b, d.line);
      }
    }
  }
  for (const auto& [addr, b] : ram) {
    // A byte that follows directly on the last run extends it; a gap starts a new run.
    if (!prog_.data_init.empty() && prog_.data_init.back().first + prog_.data_init.back().second.size() == addr)
      prog_.data_init.back().second.push_back(b);
    else
      prog_.data_init.push_back({static_cast<uint16_t>(addr), {b}});
  }
}

// Runs after the data has been written, so a data word behind a REPEAT is seen as OP_DATA. The
// spare entries at the end of the array are empty, so a REPEAT in the last used word is reported
// as well.
void Assembler::check_repeat_targets() {
  for (size_t i = 0; i + 1 < prog_.code.size(); ++i) {
    if (prog_.code[i].op != OP_REPEAT) continue;
    const Insn& t = prog_.code[i + 1];
    switch (t.op) {
      case OP_BRA: case OP_BRACC: case OP_BRAW: case OP_GOTO: case OP_GOTOW: case OP_CALL:
      case OP_CALLW: case OP_RCALL: case OP_RCALLW: case OP_RETURN: case OP_RETLW: case OP_RETFIE:
      case OP_CPS: case OP_LNK: case OP_ULNK: case OP_MOVD: case OP_REPEAT: case OP_PWRSAV:
      case OP_RESET:
        fail(t.line, "this instruction cannot follow a REPEAT");
      case OP_NONE: case OP_DATA:
        fail(prog_.code[i].line, "a REPEAT needs an instruction after it");
      default:
        break;
    }
  }
}

// The executor finds the core registers at the family's addresses; a
// program whose own equates place them elsewhere was written for another
// family.
void Assembler::check_core_registers() const {
  const CoreRegs& r = prog_.regs;
  bool e = prog_.family == Family::E;
  const char* fam = prog_.family == Family::F ? "F" : prog_.family == Family::H ? "H" : "E";
  struct Reg {
    const char* name;
    int64_t address;  // -1: the family has no such register
  };
  const Reg regs[] = {{"sr", r.sr},         {"splim", r.splim},   {"rcount", r.rcount},
                      {"tblpag", r.tblpag}, {"corcon", r.corcon}, {"psvpag", e ? -1 : r.psvpag},
                      {"dsrpag", e ? r.psvpag : -1}, {"dswpag", e ? r.dswpag : -1}};
  for (const auto& reg : regs) {
    auto it = symbols_.find(reg.name);
    if (it == symbols_.end() || it->second.line == 0) continue;
    const Symbol& s = it->second;
    // A value given through other symbols is worked out here; the sections are placed by now, so
    // eval() can be used.
    int64_t v = s.kind == Symbol::Const ? s.value : eval(s.expr, s.line);
    if (reg.address < 0)
      fail(s.line, std::string("register ") + reg.name + " does not exist on family " + fam + " (choose the device family)");
    if (v != reg.address)
      fail(s.line, std::string("register ") + reg.name + " lies at a different address on family " + fam +
                       " (choose the device family)");
  }
}

void Assembler::choose_entry() {
  std::string name = opt_.entry.empty() ? "__reset" : opt_.entry;
  auto it = symbols_.find(name);
  // The name must be a label in a code section; a constant or a data label of that name does not
  // count.
  if (it != symbols_.end() && it->second.kind == Symbol::Label && sections_[it->second.sec].type == S_CODE) {
    prog_.has_entry = true;
    prog_.entry = sections_[it->second.sec].base + it->second.off;
    return;
  }
  // An entry asked for by name must exist. Without one, a missing "__reset" is no error and the
  // search below chooses a start.
  if (!opt_.entry.empty()) throw AsmError(prog_.files[0], 0, "entry label '" + name + "' is not a code label");
  // The first instruction of the first code section that holds one.
  for (size_t s = 0; s < sections_.size(); ++s) {
    uint32_t best = UINT32_MAX;
    for (const auto& pi : insns_)
      if (pi.sec == static_cast<int>(s)) best = std::min(best, sections_[s].base + pi.off);
    // If no section holds an instruction, has_entry is left as it was and the program has no start
    // address.
    if (best != UINT32_MAX) {
      prog_.has_entry = true;
      prog_.entry = best;
      return;
    }
  }
}

}  // namespace

// Each call uses a fresh Assembler and Program, so calls share no symbols or macros. The assembler
// writes straight into p through its reference. The first error throws AsmError, so the caller
// gets a complete program or none.
Program assemble(std::string_view text, const std::string& file_name, const Options& options) {
  Program p;
  Assembler a(options, p);
  a.run(text, file_name);
  return p;
}

}  // namespace sim24
