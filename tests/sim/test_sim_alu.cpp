// Instruction semantics: results and status flags of the arithmetic, logic,
// shift, multiply and divide instructions, carry chains and every branch
// condition, against the instruction-set reference.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

// One row of the table: registers and SR are preset, `code` runs to the END loop, then one
// register and the named flags are compared. A result in a register pair therefore takes two rows:
// 0xFFFF * 0xFFFF = 0xFFFE0001 is checked once as W3 = 0xFFFE and once as W2 = 0x0001.
struct AluCase {
  // May hold several instructions separated by a newline and an indent, as the daw.b rows do; the
  // loop below adds the indent of the first one.
  const char* code;
  // Byte rows that write a separate W2 preset its upper byte (0xAB00, say), so that the expected
  // 0xAB80 also proves the byte form left that half alone.
  RegValues in;
  // Status before the first instruction. It is an input for the carry forms: subb with C = 0 means
  // a borrow is pending, so 5 - 2 - 1 = 2, while subbr with C = 1 gives 5 - 2 = 3.
  uint16_t sr;
  int reg;          // register checked
  uint16_t result;
  // A flag that is not named is not checked, and "" checks none. The addc.b row leaves Z out
  // although its byte result is 0, because addc can clear Z but not set it.
  const char* flags;
};

// Expected values are literals, not host arithmetic, so a row can be checked by hand: 0x7FFF + 1 =
// 0x8000 has no carry out of bit 15 (c), is not zero (z), leaves the signed range (V), has its top
// bit set (N) and carries out of bit 3 (D).
TEST(SimAlu, ResultsAndFlags) {
  const std::vector<AluCase> cases = {
      // add: word and byte, carry, digit carry, overflow
      {"add w0,w1,w2", {{0, 0x7FFF}, {1, 1}}, 0, 2, 0x8000, "czVND"},
      {"add w0,w1,w2", {{0, 0xFFFF}, {1, 1}}, 0, 2, 0x0000, "CZvnD"},
      {"add w0,w1,w2", {{0, 0x1234}, {1, 0x1111}}, 0, 2, 0x2345, "czvnd"},
      {"add.b #1,w0", {{0, 0x12FF}}, 0, 0, 0x1200, "CZvnD"},
      {"add.b w0,w1,w2", {{0, 0x007F}, {1, 1}, {2, 0xAB00}}, 0, 2, 0xAB80, "czVND"},
      {"add #1023,w3", {{3, 1}}, 0, 3, 1024, "czvnD"},
      {"add w0,#31,w1", {{0, 1}}, 0, 1, 32, "czvnd"},
      {"addc w0,w1,w2", {{0, 1}, {1, 1}}, kC, 2, 3, "czvnd"},
      {"addc.b w0,#0,w2", {{0, 0x00FF}, {2, 0x7700}}, kC, 2, 0x7700, "CvnD"},
      // subtract: C and DC mean "no borrow"
      {"sub w0,w1,w2", {{0, 5}, {1, 7}}, 0, 2, 0xFFFE, "czvNd"},
      {"sub w0,w1,w2", {{0, 0x8000}, {1, 1}}, 0, 2, 0x7FFF, "CzVnd"},
      {"sub w0,w1,w2", {{0, 7}, {1, 7}}, 0, 2, 0, "CZvnD"},
      {"sub #3,w0", {{0, 2}}, 0, 0, 0xFFFF, "czvNd"},
      {"sub w0,#3", {{0, 5}}, 0, 0, 2, "CzvnD"},
      {"sub.b w0,w1,w2", {{0, 0x0080}, {1, 1}, {2, 0x5500}}, 0, 2, 0x557F, "CzVnd"},
      {"subr w0,w1,w2", {{0, 3}, {1, 10}}, 0, 2, 7, "CzvnD"},
      {"subr w0,#5,w1", {{0, 6}}, 0, 1, 0xFFFF, "czvNd"},
      {"subb w0,w1,w2", {{0, 5}, {1, 2}}, 0, 2, 2, "CzvnD"},
      {"subbr w0,w1,w2", {{0, 2}, {1, 5}}, kC | kZ, 2, 3, "Czvn"},
      // increment, decrement, negate, complement
      {"inc w0,w1", {{0, 0xFFFF}}, 0, 1, 0, "CZvnD"},
      {"inc2.b w0,w0", {{0, 0x34FE}}, 0, 0, 0x3400, "CZvnD"},
      {"dec w0,w1", {{0, 0}}, 0, 1, 0xFFFF, "czvNd"},
      {"dec w0,w1", {{0, 1}}, 0, 1, 0, "CZvnD"},
      {"dec2 w0,w1", {{0, 0x8001}}, 0, 1, 0x7FFF, "CzVnd"},
      {"neg w0,w1", {{0, 0}}, 0, 1, 0, "CZvnD"},
      {"neg w0,w1", {{0, 0x8000}}, 0, 1, 0x8000, "czVND"},
      {"neg.b w0,w0", {{0, 0x1201}}, 0, 0, 0x12FF, "czvNd"},
      {"com w0,w1", {{0, 0x00FF}}, kC, 1, 0xFF00, "CzN"},
      // logic: only N and Z change
      {"and w0,w1,w2", {{0, 0xF0F0}, {1, 0x0F0F}}, kC | kOV, 2, 0, "CZnV"},
      {"ior #0x100,w0", {{0, 0x8000}}, 0, 0, 0x8100, "zN"},
      {"xor.b w0,w1,w2", {{0, 0x00F0}, {1, 0x0030}, {2, 0xAA00}}, 0, 2, 0xAAC0, "zN"},
      {"and #5,w0", {{0, 0x000C}}, 0, 0, 4, "zn"},
      // one-bit shifts and rotates
      {"sl w0,w1", {{0, 0x8001}}, 0, 1, 0x0002, "Czn"},
      {"lsr w0,w1", {{0, 0x8001}}, 0, 1, 0x4000, "Czn"},
      {"asr w0,w1", {{0, 0x8001}}, 0, 1, 0xC000, "CzN"},
      {"asr.b w0,w0", {{0, 0x1281}}, 0, 0, 0x12C0, "CzN"},
      {"rlc w0,w1", {{0, 0x8000}}, kC, 1, 0x0001, "Czn"},
      {"rrc w0,w1", {{0, 0x0001}}, 0, 1, 0x0000, "CZn"},
      {"rlnc w0,w1", {{0, 0x8001}}, 0, 1, 0x0003, "czn"},
      {"rrnc w0,w1", {{0, 0x0001}}, 0, 1, 0x8000, "zN"},
      {"rlc.b w0,w0", {{0, 0x3380}}, 0, 0, 0x3300, "CZn"},
      // multi-bit shifts: N and Z, C untouched
      {"sl w0,#4,w1", {{0, 0x1234}}, kC, 1, 0x2340, "Czn"},
      {"lsr w0,#4,w1", {{0, 0x8234}}, 0, 1, 0x0823, "czn"},
      {"asr w0,#15,w1", {{0, 0x8000}}, 0, 1, 0xFFFF, "zN"},
      {"asr w0,w2,w1", {{0, 0x8000}, {2, 3}}, 0, 1, 0xF000, "zN"},
      {"lsr w0,w2,w1", {{0, 0x8000}, {2, 15}}, 0, 1, 0x0001, "zn"},
      // sign and zero extension
      {"se w0,w1", {{0, 0x0080}}, 0, 1, 0xFF80, "czN"},
      {"ze w0,w1", {{0, 0xFF80}}, 0, 1, 0x0080, "Czn"},
      // moves that set no flags, and the byte move keeping the upper byte
      {"mov #0x1234,w1", {}, kZ | kN, 1, 0x1234, "ZN"},
      {"mov.b #0xab,w1", {{1, 0x1200}}, 0, 1, 0x12AB, "zn"},
      {"mov #-5,w3", {}, 0, 3, 0xFFFB, ""},
      {"swap w0", {{0, 0x1234}}, 0, 0, 0x3412, ""},
      {"swap.b w0", {{0, 0x1234}}, 0, 0, 0x1243, ""},
      {"swap.b,w0", {{0, 0x1234}}, 0, 0, 0x1243, ""},
      {"exch w0,w1", {{0, 1}, {1, 2}}, 0, 1, 1, ""},
      // decimal adjust after a BCD add
      {"add.b #0x28,w0\n    daw.b w0", {{0, 0x0019}}, 0, 0, 0x0047, "c"},
      {"add.b #0x01,w0\n    daw.b w0", {{0, 0x0099}}, 0, 0, 0x0000, "C"},
      // multiplies: product in Wnd (low) and Wnd+1 (high), no flags
      {"mul.uu w0,w1,w2", {{0, 0xFFFF}, {1, 0xFFFF}}, 0, 3, 0xFFFE, ""},
      {"mul.uu w0,w1,w2", {{0, 0xFFFF}, {1, 0xFFFF}}, 0, 2, 0x0001, ""},
      {"mul.ss w0,w1,w2", {{0, 0xFFFF}, {1, 0xFFFF}}, 0, 3, 0x0000, ""},
      {"mul.su w0,w1,w2", {{0, 0xFFFE}, {1, 3}}, 0, 3, 0xFFFF, ""},
      {"mul.su w0,w1,w2", {{0, 0xFFFE}, {1, 3}}, 0, 2, 0xFFFA, ""},
      {"mul.us w0,w1,w2", {{0, 3}, {1, 0xFFFE}}, 0, 2, 0xFFFA, ""},
      {"mul.uu w0,#31,w4", {{0, 1000}}, 0, 4, 31000, ""},
      {"mul.su w0,#2,w4", {{0, 0xFFFF}}, 0, 5, 0xFFFF, ""},
      // find first bit
      {"ff1l w0,w1", {{0, 0x0100}}, kC, 1, 8, "c"},
      {"ff1r w0,w1", {{0, 0x0100}}, kC, 1, 9, "c"},
      {"ff1r w0,w1", {{0, 0}}, 0, 1, 0, "C"},
      {"fbcl w0,w1", {{0, 0x4000}}, 0, 1, 0, "c"},
      {"fbcl w0,w1", {{0, 0}}, 0, 1, 0xFFF1, "C"},
      // bit instructions on registers
      {"bset w0,#15", {{0, 0}}, 0, 0, 0x8000, ""},
      {"bclr.b w0,#0", {{0, 0x0101}}, 0, 0, 0x0100, ""},
      {"btg w0,#1", {{0, 0x0003}}, 0, 0, 0x0001, ""},
      {"btst.c w0,#3", {{0, 8}}, 0, 0, 8, "C"},
      {"btst.z w0,#3", {{0, 8}}, kZ, 0, 8, "z"},
      {"btst w0,#2", {{0, 8}}, 0, 0, 8, "Z"},
      {"btst.c w0,w1", {{0, 8}, {1, 0x13}}, 0, 0, 8, "C"},
      {"btsts.c w0,#0", {{0, 0}}, kC, 0, 1, "c"},
      {"btsts w0,#4", {{0, 0x10}}, kZ, 0, 0x10, "z"},
      {"bsw.c w0,w1", {{0, 0}, {1, 4}}, kC, 0, 0x0010, ""},
      {"bsw.z w0,w1", {{0, 0x10}, {1, 4}}, kZ, 0, 0x0000, ""},
  };
  for (const auto& c : cases) {
    // A new machine for each row keeps flags and registers of one row from leaking into the next,
    // so rows can be added or reordered freely.
    sim24::Machine m = run_body(std::string("    ") + c.code, c.in, c.sr);
    EXPECT_EQ(m.w(c.reg), c.result) << c.code;
    // Comparing the error text with "" makes a failure print the wrong flags with their actual
    // values, such as "c=1 ".
    EXPECT_EQ(flag_errors(m, c.flags), "") << c.code;
  }
}

// Every run_body call below builds a new machine, so nothing stored in x, y or b by one program is
// there for the next. Programs that need a value in memory store it themselves.
TEST(SimAlu, FileRegisterFormsAndWregDestination) {
  // Fixed addresses: x is at 0x0850, y at 0x0852 and b at 0x0854. The two words come first so that
  // both stay on even addresses, whatever the size of b.
  const char* head =
      "    .section .user16_0x0850,address(0x0850),bss\n"
      "x:  .space 2\n"
      "y:  .space 2\n"
      "b:  .space 1\n";
  // f forms write back into f; with WREG the result goes to W0 only.
  sim24::Machine m = run_body(
      "    mov #100,w1\n    mov w1,x\n    mov #30,w0\n"
      "    add x\n"            // x = 130
      "    sub x,wreg\n"       // w0 = 130 - 30 = 100
      "    mov w0,y\n"
      "    mov #0x80,w0\n    mov.b wreg,b\n"
      "    inc.b b\n"          // b = 0x81
      "    rlc.b b,wreg\n",    // w0 low = 0x02 (C was 0), C = 1
      {}, 0, {}, head);
  // 100 + 30 = 130. The later "sub x,wreg" must not write back, or x would hold 100 here.
  EXPECT_EQ(m.word("x"), 130);
  EXPECT_EQ(m.word("y"), 100);
  EXPECT_EQ(m.byte("b"), 0x81);
  // rlc.b turns 0x81 into 0x02 and moves bit 7 into C. The C it shifts in comes from inc.b, which
  // cleared the carry that the earlier subtraction had set. The upper byte of W0 was already 0 and
  // stays so.
  EXPECT_EQ(m.w(0), 0x0002);
  EXPECT_TRUE(m.c());

  // "mov f,WREG" tests the value (N, Z); "mov f,W0" is the plain load.
  m = run_body("    mov.b b,wreg\n", {}, 0, {}, head);
  // b has not been written in this machine and reads as 0, which is what sets Z.
  EXPECT_TRUE(m.z());
  m = run_body("    setm y\n    mov y,w0\n", {}, 0, {}, head);
  // SR starts at 0 and neither setm nor the plain load touches N, so it is still clear although
  // the value loaded is 0xFFFF. The next program loads the same value through WREG and does set
  // it.
  EXPECT_FALSE(m.n());
  EXPECT_EQ(m.w(0), 0xFFFF);
  m = run_body("    setm y\n    mov y,wreg\n", {}, 0, {}, head);
  EXPECT_TRUE(m.n());
  m = run_body("    setm y\n    mov y\n", {}, 0, {}, head);
  EXPECT_TRUE(m.n());

  // "mul f": W3:W2 = f * W0, unsigned.
  m = run_body("    mov #300,w1\n    mov w1,x\n    mov #1000,w0\n    mul x\n", {}, 0, {}, head);
  // 300 * 1000 = 300000 = 0x000493E0, large enough to need both halves of the product.
  EXPECT_EQ(m.w(2), 0x93E0);
  EXPECT_EQ(m.w(3), 0x0004);

  // cp f compares f with W0; cp0 with zero (C=1, OV=0).
  m = run_body("    mov #5,w1\n    mov w1,x\n    mov #5,w0\n    cp x\n", {}, 0, {}, head);
  EXPECT_EQ(flag_errors(m, "CZ"), "");
  m = run_body("    cp0.b b\n", {}, kOV, {}, head);
  // OV is preset so that the lower-case v proves cp0 cleared it, not that it was clear from the
  // start.
  EXPECT_EQ(flag_errors(m, "CZvn"), "");

  // Bits 8..15 of a word file register are bits 0..7 of its high byte.
  m = run_body("    bset x,#9\n    btss.b x+1,#1\n    mov #7,w5\n", {}, 0, {}, head);
  // Setting bit 9 gives 0x0200. The same bit is bit 1 of the byte at x+1, so btss.b finds it set
  // and skips the mov, which leaves W5 at 0.
  EXPECT_EQ(m.word("x"), 0x0200);
  EXPECT_EQ(m.w(5), 0);
}

// Checks two-instruction 32-bit sums and differences against host arithmetic. The first
// instruction handles the low words and passes C to the second, and Z has to describe the whole
// 32-bit result rather than the high word alone.
TEST(SimAlu, DwordCarryChains) {
  struct Dw {
    uint32_t a, b;
  };
  // Chosen for the seam between the words. 0x0001FFFF + 1 has a zero low word but a nonzero high
  // word, so addc must clear Z. 0x00010000 - 1 = 0x0000FFFF has a zero high word, so subb must
  // leave the cleared Z alone. The pairs with 0x80000000 and 0x7FFFFFFF overflow when subtracted.
  const std::vector<Dw> values = {{0x0001FFFF, 1},          {0xFFFFFFFF, 1},          {0x00010000, 0x00010000},
                                  {0x00010000, 1},          {0x00000001, 0x00010001}, {0x80000000, 1},
                                  {0x7FFFFFFF, 0xFFFFFFFF}, {0x12345678, 0x9ABCDEF0}, {0, 0}};
  for (const auto& v : values) {
    // The operands go in as low word, high word: a in W1:W0 and b in W3:W2.
    RegValues in = {{0, static_cast<uint16_t>(v.a)}, {1, static_cast<uint16_t>(v.a >> 16)},
                    {2, static_cast<uint16_t>(v.b)}, {3, static_cast<uint16_t>(v.b >> 16)}};
    sim24::Machine add = run_body("    add w0,w2,w4\n    addc w1,w3,w5\n", in);
    // Added in 64 bits so that the carry out of bit 31 survives as bit 32 for the check of C.
    uint64_t sum = static_cast<uint64_t>(v.a) + v.b;
    EXPECT_EQ((static_cast<uint32_t>(add.w(5)) << 16) | add.w(4), static_cast<uint32_t>(sum));
    EXPECT_EQ(add.c(), sum > 0xFFFFFFFF);
    EXPECT_EQ(add.z(), static_cast<uint32_t>(sum) == 0) << std::hex << v.a << "+" << v.b;

    sim24::Machine sub = run_body("    sub w0,w2,w4\n    subb w1,w3,w5\n", in);
    // Unsigned subtraction wraps modulo 2^32, just as the register pair does, so no case needs
    // special treatment.
    uint32_t diff = v.a - v.b;
    EXPECT_EQ((static_cast<uint32_t>(sub.w(5)) << 16) | sub.w(4), diff);
    // C means "no borrow" after a subtraction, hence set when a >= b unsigned.
    EXPECT_EQ(sub.c(), v.a >= v.b);
    EXPECT_EQ(sub.z(), diff == 0) << std::hex << v.a << "-" << v.b;
    EXPECT_EQ(sub.n(), (diff >> 31) != 0);
    // Subtraction overflows when the operands differ in sign and the result's sign differs from
    // that of a. For 0x80000000 - 1 = 0x7FFFFFFF both XOR terms have bit 31 set, so OV is
    // expected.
    bool ov = ((v.a ^ v.b) & (v.a ^ diff) & 0x80000000u) != 0;
    EXPECT_EQ(sub.ov(), ov) << std::hex << v.a << "-" << v.b;

    // The same through memory, as the generators write it: [W1++] steps.
    sim24::Machine mem = run_body(
        "    mov #0x0900,w6\n    mov w0,[w6++]\n    mov w1,[w6--]\n"
        "    mov w2,w0\n    add w0,[w6],[w6++]\n    mov w3,w0\n    addc w0,[w6],[w6]\n",
        in);
    EXPECT_EQ((static_cast<uint32_t>(mem.read16(0x0902)) << 16) | mem.read16(0x0900), static_cast<uint32_t>(sum));
  }
}

// Every branch condition after a compare, on signed and unsigned values.
struct CondSpec {
  const char* name;
  // Host answer for one condition, given the same operands as signed and as unsigned numbers.
  // `bits` is the compare width, needed where the answer depends on the top bit or on the signed
  // range.
  bool (*taken)(int64_t sa, int64_t sb, uint64_t ua, uint64_t ub, int bits);
};

// The position in this list is also the offset of the condition's result byte from 0x0900, so the
// program builder and the checks must walk it in the same order.
const std::vector<CondSpec> kConds = {
    {"gt", [](int64_t a, int64_t b, uint64_t, uint64_t, int) { return a > b; }},
    {"ge", [](int64_t a, int64_t b, uint64_t, uint64_t, int) { return a >= b; }},
    {"lt", [](int64_t a, int64_t b, uint64_t, uint64_t, int) { return a < b; }},
    {"le", [](int64_t a, int64_t b, uint64_t, uint64_t, int) { return a <= b; }},
    {"gtu", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a > b; }},
    {"geu", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a >= b; }},
    {"ltu", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a < b; }},
    {"leu", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a <= b; }},
    {"c", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a >= b; }},
    {"nc", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a < b; }},
    {"z", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a == b; }},
    {"eq", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a == b; }},
    {"nz", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a != b; }},
    {"neq", [](int64_t, int64_t, uint64_t a, uint64_t b, int) { return a != b; }},
    {"n", [](int64_t, int64_t, uint64_t a, uint64_t b, int bits) { return (((a - b) >> (bits - 1)) & 1) != 0; }},
    {"nn", [](int64_t, int64_t, uint64_t a, uint64_t b, int bits) { return (((a - b) >> (bits - 1)) & 1) == 0; }},
    {"ov", [](int64_t a, int64_t b, uint64_t, uint64_t, int bits) {
       // The difference is exact in 64 bits, so overflow is simply a value outside the signed
       // range. For bytes, 127 - (-128) = 255 is above 127 and sets OV.
       int64_t d = a - b;
       return d < -(int64_t{1} << (bits - 1)) || d >= (int64_t{1} << (bits - 1));
     }},
    {"nov", [](int64_t a, int64_t b, uint64_t, uint64_t, int bits) {
       int64_t d = a - b;
       return !(d < -(int64_t{1} << (bits - 1)) || d >= (int64_t{1} << (bits - 1)));
     }},
};

// One program tries every condition after `compare` and stores 1 (taken) or
// 0 per condition at 0x0900 onwards.
std::string condition_program(const std::string& compare) {
  std::string s = "    mov #0x0900,w8\n";
  int k = 0;
  for (const auto& c : kConds) {
    // The index makes the labels unique (t0, n0, t1, n1 and so on), because the block is repeated
    // for each condition in one program.
    std::string t = "t" + std::to_string(k), n = "n" + std::to_string(k);
    // The compare is repeated before every branch, so each condition sees its flags at first hand.
    // A branch not taken falls into "mov.b #0" and jumps over the taken block; both paths meet at
    // the single store, which moves W8 on by one byte either way.
    s += compare + "    bra " + c.name + "," + t + "\n    mov.b #0,w9\n    bra " + n + "\n" + t +
         ":\n    mov.b #1,w9\n" + n + ":\n    mov.b w9,[w8++]\n";
    ++k;
  }
  return s;
}

TEST(SimAlu, BranchConditionsWordAndByte) {
  // Values on both sides of the byte and word sign limits. 0x80 is -128 to cp.b but 128 to cp, and
  // 0x8000 is 0 to cp.b, so the two widths expect different answers from the same pair.
  const std::vector<uint16_t> values = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x1234};
  struct Width {
    const char* compare;
    int bits;
  };
  for (const Width& wd : {Width{"    cp w0,w1\n", 16}, Width{"    cp.b w0,w1\n", 8}}) {
    // Assembled once per width and then rerun for each of the 121 pairs.
    sim24::Machine m;
    m.load_text("    .text\n__reset:\n" + condition_program(wd.compare) + "1:  bra 1b\n", "cond.s");
    for (uint16_t a : values) {
      for (uint16_t b : values) {
        // Puts the program back at its start. The operands are set after this, as reset comes
        // first in every run.
        m.reset();
        m.set_w(0, a);
        m.set_w(1, b);
        // ASSERT rather than EXPECT: if the run did not reach the END loop, the result bytes below
        // would mean nothing.
        ASSERT_EQ(m.run(10000).reason, sim24::Stop::EndLoop);
        // cp.b ignores the upper bytes, so the host must too: 0x1234 takes part as 0x34.
        uint64_t mask = wd.bits == 16 ? 0xFFFF : 0xFF;
        uint64_t ua = a & mask, ub = b & mask;
        // The narrowing cast picks the width's own sign bit, and the assignment then extends it to
        // 64 bits.
        int64_t sa = wd.bits == 16 ? static_cast<int16_t>(a) : static_cast<int8_t>(a);
        int64_t sb = wd.bits == 16 ? static_cast<int16_t>(b) : static_cast<int8_t>(b);
        for (size_t k = 0; k < kConds.size(); ++k) {
          bool want = kConds[k].taken(sa, sb, ua, ub, wd.bits);
          EXPECT_EQ(m.read8(static_cast<uint16_t>(0x0900 + k)), want ? 1 : 0)
              << wd.compare << " a=" << a << " b=" << b << " bra " << kConds[k].name;
        }
      }
    }
  }
}

TEST(SimAlu, BranchConditionsOnDwordCompare) {
  // cp low words, then cpb high words: Z only ever cleared by cpb.
  const std::vector<uint32_t> values = {0, 1, 0xFFFF, 0x10000, 0x10001, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x00010000};
  sim24::Machine m;
  // Only the flags after cpb reach the branch. With a = 1 and b = 0 the low compare clears Z, and
  // the equal high words must not set it again, or "bra z" would be taken.
  m.load_text("    .text\n__reset:\n" + condition_program("    cp w0,w2\n    cpb w1,w3\n") + "1:  bra 1b\n", "cond.s");
  for (uint32_t a : values) {
    for (uint32_t b : values) {
      m.reset();
      m.set_w(0, static_cast<uint16_t>(a));
      m.set_w(1, static_cast<uint16_t>(a >> 16));
      m.set_w(2, static_cast<uint16_t>(b));
      m.set_w(3, static_cast<uint16_t>(b >> 16));
      ASSERT_EQ(m.run(10000).reason, sim24::Stop::EndLoop);
      for (size_t k = 0; k < kConds.size(); ++k) {
        // The int32_t casts extend the sign into the 64-bit parameters, while plain a and b extend
        // with zeros, so one pair serves the signed and the unsigned conditions.
        bool want = kConds[k].taken(static_cast<int32_t>(a), static_cast<int32_t>(b), a, b, 32);
        EXPECT_EQ(m.read8(static_cast<uint16_t>(0x0900 + k)), want ? 1 : 0)
            << std::hex << "a=" << a << " b=" << b << " bra " << kConds[k].name;
      }
    }
  }
}

// A skip must pass over both words of a long instruction. Stepping one word would land in the
// second half of the goto instead of on "mov #1,w5".
TEST(SimAlu, CompareAndSkipSkipsWholeInstructions) {
  struct Skip {
    const char* op;
    uint16_t a, b;
    bool skip;
  };
  // cpsgt and cpslt compare signed values: 0xFFFF is -1, so it is less than 1. The byte forms look
  // at the low halves alone, so 0x1205 equals 0x3405.
  const std::vector<Skip> cases = {
      {"cpseq", 5, 5, true},         {"cpseq", 5, 6, false},  {"cpsne", 5, 6, true},
      {"cpsgt", 0xFFFF, 1, false},   {"cpsgt", 1, 0xFFFF, true}, {"cpslt", 0xFFFF, 1, true},
      {"cpslt.b", 0x0080, 0x0001, true}, {"cpseq.b", 0x1205, 0x3405, true},
  };
  for (const auto& c : cases) {
    // The skipped instruction is a two-word goto.
    std::string body = std::string("    ") + c.op +
                       " w0,w1\n    goto not_skipped\n    mov #1,w5\n    bra 2f\n"
                       "not_skipped:\n    mov #2,w5\n2:\n";
    sim24::Machine m = run_body(body, {{0, c.a}, {1, c.b}});
    // W5 = 1 means the goto was skipped, 2 means it was executed.
    EXPECT_EQ(m.w(5), c.skip ? 1 : 2) << c.op << " " << c.a << "," << c.b;
  }
  // btss/btsc on a register and on SR
  sim24::Machine m = run_body("    btss w0,#3\n    mov #1,w5\n    btsc sr,#0\n    mov #2,w6\n", {{0, 8}}, kC);
  // Bit 3 of W0 is set, so btss skips the first mov and W5 stays 0. Bit 0 of SR is C, which is
  // preset, so btsc does not skip and W6 becomes 2.
  EXPECT_EQ(m.w(5), 0);
  EXPECT_EQ(m.w(6), 2);
}

// The divisors contain no zero, which the host's / and % could not take.
TEST(SimAlu, RepeatedDivideAgainstHost) {
  const std::vector<uint32_t> dividends = {0, 1, 7, 100, 32767, 32768, 65535, 0x12345, 0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 1000000};
  const std::vector<uint16_t> divisors = {1, 2, 3, 7, 10, 255, 256, 1000, 32767, 0x8000, 0xFFFF, 0xFFFE};
  sim24::Machine m;
  // Four divides in one program. Each leaves its quotient in W0 and remainder in W1, so the first
  // three are copied away before the next one: div.u to W6 and W7, div.s to W8 and W9, div.ud to
  // W12 and W13. div.sd runs last so that its flags are still in SR at the end.
  m.load_text(
      "    .text\n__reset:\n"
      "    mov w4,w0\n    repeat #17\n    div.u w0,w2\n    mov w0,w6\n    mov w1,w7\n"
      "    mov w4,w0\n    repeat #17\n    div.s w0,w2\n    mov w0,w8\n    mov w1,w9\n"
      "    mov w4,w10\n    mov w5,w11\n    repeat #17\n    div.ud w10,w2\n    mov w0,w12\n    mov w1,w13\n"
      "    repeat #17\n    div.sd w4,w2\n"
      "1:  bra 1b\n",
      "div.s");
  for (uint32_t dd : dividends) {
    for (uint16_t dv : divisors) {
      m.reset();
      m.set_w(2, dv);
      m.set_w(4, static_cast<uint16_t>(dd));
      m.set_w(5, static_cast<uint16_t>(dd >> 16));
      ASSERT_EQ(m.run(1000).reason, sim24::Stop::EndLoop) << m.result().report();
      uint16_t lo = static_cast<uint16_t>(dd);
      EXPECT_EQ(m.w(6), lo / dv);
      EXPECT_EQ(m.w(7), lo % dv);
      int32_t sl = static_cast<int16_t>(lo), sd = static_cast<int16_t>(dv);
      // -32768 / -1 = 32768 does not fit a signed word, so no result is expected for it.
      if (!(sl == -32768 && sd == -1)) {
        EXPECT_EQ(m.w(8), static_cast<uint16_t>(sl / sd)) << sl << "/" << sd;
        EXPECT_EQ(m.w(9), static_cast<uint16_t>(sl % sd)) << sl << "%" << sd;
      }
      // A quotient above 16 bits is left unchecked: 0x12345 / 1, for example, cannot be held in
      // W0.
      if (dd / dv <= 0xFFFF) {
        EXPECT_EQ(m.w(12), dd / dv) << dd << "/" << dv;
        EXPECT_EQ(m.w(13), dd % dv);
      }
      int64_t s32 = static_cast<int32_t>(dd);
      // Divided in 64 bits because 0x80000000 / 0xFFFF is -2^31 / -1 here, which would overflow a
      // 32-bit int on the host.
      int64_t q = s32 / sd;
      if (q >= -32768 && q <= 32767) {
        EXPECT_EQ(m.w(0), static_cast<uint16_t>(q)) << s32 << "/" << sd;
        // The remainder takes the sign of the dividend, as in C++: -1 / 7 gives quotient 0 and
        // remainder -1, so W1 = 0xFFFF.
        EXPECT_EQ(m.w(1), static_cast<uint16_t>(s32 % sd));
        EXPECT_FALSE(m.ov());
        // After a divide, Z and N describe the remainder, not the quotient.
        EXPECT_EQ(m.z(), s32 % sd == 0);
        EXPECT_EQ(m.n(), s32 % sd < 0);
      } else {
        // Too large a quotient is reported through OV, and the registers are not compared then:
        // 0x7FFFFFFF / 32767 = 65538, above 32767.
        EXPECT_TRUE(m.ov()) << s32 << "/" << sd;
      }
    }
  }
}

TEST(SimAlu, DivideNeedsItsRepeat) {
  sim24::Machine m = sim24::run_asm("    .text\n__reset:\n    mov #2,w2\n    div.u w0,w2\n1:  bra 1b\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Fault);
  // The text's fourth line is the div.u itself, so the fault is charged to the divide and not to
  // what follows.
  EXPECT_EQ(m.result().line, 4);
  // repeat #16 executes the divide 17 times, one short of the 18 that #17 gives, and this too must
  // stop with a fault.
  m = sim24::run_asm("    .text\n__reset:\n    mov #2,w2\n    repeat #16\n    div.u w0,w2\n1:  bra 1b\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Fault);
}

TEST(SimAlu, RepeatRunsItsTargetCountPlusOneTimes) {
  // The inc reads and writes the same word before W1 steps, so each pass leaves a 1 in a new word.
  sim24::Machine m = run_body("    mov #0x0900,w1\n    repeat #9\n    inc [w1],[w1++]\n", {});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(m.read16(static_cast<uint16_t>(0x0900 + 2 * i)), 1);
  // Ten words end at 0x0912, so the next one, 0x0914, must be untouched; an extra pass would leave
  // a 1 there.
  EXPECT_EQ(m.read16(0x0914), 0);
  EXPECT_EQ(m.w(1), 0x0914);
  // The repeat counter has run down to zero once the loop is over.
  EXPECT_EQ(m.read16(m.rcount_address()), 0);
  EXPECT_EQ(m.sr() & 0x0010, 0);  // RA clear afterwards
  m = run_body("    mov #4,w2\n    repeat w2\n    inc w3,w3\n    repeat #0\n    inc w4,w4\n", {});
  // The count may come from a register: 4 gives five passes, and a literal 0 still runs the target
  // once.
  EXPECT_EQ(m.w(3), 5);
  EXPECT_EQ(m.w(4), 1);
}

}  // namespace
