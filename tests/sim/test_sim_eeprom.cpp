// The data EEPROM model: table writes into the EEPROM load the latch, and
// NVMCON bit 15 erases or programs the latched word only after the unlock
// sequence under DISI, in the instruction right after it.
#include <string>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

sim24::Options Eeprom_Options() {
  sim24::Options opt;
  opt.eeprom_start = 0x7FFE00;
  opt.eeprom_bytes = 512;
  opt.nvmcon_address = 0x0760;
  opt.nvmkey_address = 0x0766;
  return opt;
}

const char* kRegs = ".equ NVMCON, 0x0760\n.equ NVMKEY, 0x0766\n";

// Latches `value` for the EEPROM word at byte offset 0xFE10, sets NVMCON to
// `op`, then the unlock lines and the start bit as given.
std::string Operation(const std::string& op, const std::string& unlock) {
  return "    mov #0x7f,w0\n    mov w0,tblpag\n    mov #0xfe10,w3\n    mov #0x1234,w2\n"
         "    tblwtl w2,[w3]\n    mov #" + op + ",w0\n    mov w0,NVMCON\n" + unlock +
         "    nop\n    nop\n    btsc.w NVMCON,#15\n    bra $ - 2\n";
}

const std::string kUnlock =
    "    disi #5\n    mov #0x55,w0\n    mov w0,NVMKEY\n    mov #0xaa,w1\n    mov w1,NVMKEY\n"
    "    bset.w NVMCON,#15\n";

TEST(SimEeprom, EraseThenWriteThroughTheUnlock) {
  sim24::Machine m = run_body(Operation("0x4044", kUnlock) + Operation("0x4004", kUnlock), {}, 0, Eeprom_Options(),
                              kRegs);
  EXPECT_EQ(m.program_word(0x7FFE10) & 0xFFFF, 0x1234u);
  EXPECT_EQ(m.read16(0x0760) & 0x8000, 0);
  // The words beside it and the memory outside the EEPROM are untouched.
  EXPECT_EQ(m.program_word(0x7FFE0E), 0xFFFFFFu);
  EXPECT_EQ(m.program_word(0x7FFE12), 0xFFFFFFu);
}

TEST(SimEeprom, WritingOnlyClearsBitsAndEraseSetsThem) {
  // 0x1234 written twice over an erased word, then 0x00FF without an erase:
  // programming only clears bits.
  std::string body = Operation("0x4044", kUnlock) + Operation("0x4004", kUnlock);
  body += "    mov #0x00ff,w2\n    tblwtl w2,[w3]\n    mov #0x4004,w0\n    mov w0,NVMCON\n" + kUnlock;
  sim24::Machine m = run_body(body, {}, 0, Eeprom_Options(), kRegs);
  EXPECT_EQ(m.program_word(0x7FFE10) & 0xFFFF, 0x0034u);
  m = run_body(Operation("0x4044", kUnlock), {}, 0, Eeprom_Options(), kRegs);
  EXPECT_EQ(m.program_word(0x7FFE10) & 0xFFFF, 0xFFFFu);
}

TEST(SimEeprom, NoOperationWithoutTheUnlock) {
  const std::string cases[] = {
      // no DISI
      "    mov #0x55,w0\n    mov w0,NVMKEY\n    mov #0xaa,w1\n    mov w1,NVMKEY\n    bset.w NVMCON,#15\n",
      // the keys the wrong way round
      "    disi #5\n    mov #0xaa,w0\n    mov w0,NVMKEY\n    mov #0x55,w1\n    mov w1,NVMKEY\n    bset.w NVMCON,#15\n",
      // an instruction between the last key and the start bit
      "    disi #5\n    mov #0x55,w0\n    mov w0,NVMKEY\n    mov #0xaa,w1\n    mov w1,NVMKEY\n    nop\n"
      "    bset.w NVMCON,#15\n",
      // the DISI over before the keys are written
      "    disi #1\n    nop\n    nop\n    mov #0x55,w0\n    mov w0,NVMKEY\n    mov #0xaa,w1\n    mov w1,NVMKEY\n"
      "    bset.w NVMCON,#15\n",
  };
  for (const std::string& unlock : cases) {
    sim24::Machine m = run_body(Operation("0x4004", unlock), {}, 0, Eeprom_Options(), kRegs);
    EXPECT_EQ(m.program_word(0x7FFE10), 0xFFFFFFu) << unlock;
    EXPECT_EQ(m.read16(0x0760), 0x4004) << unlock;
  }
  // WREN clear: the start bit does nothing.
  sim24::Machine m = run_body(Operation("0x0004", kUnlock), {}, 0, Eeprom_Options(), kRegs);
  EXPECT_EQ(m.program_word(0x7FFE10), 0xFFFFFFu);
}

TEST(SimEeprom, TableReadsSeeTheEepromAndNoLatchWithoutIt) {
  // Without an EEPROM in the options a table write goes to program memory
  // as before.
  sim24::Machine m =
      run_body("    mov #0x7f,w0\n    mov w0,tblpag\n    mov #0xfe10,w3\n    mov #0x1234,w2\n    tblwtl w2,[w3]\n", {}, 0,
               {}, kRegs);
  EXPECT_EQ(m.program_word(0x7FFE10) & 0xFFFF, 0x1234u);
  m = run_body(Operation("0x4044", kUnlock) + Operation("0x4004", kUnlock) +
                   "    mov #0x7f,w0\n    mov w0,tblpag\n    mov #0xfe10,w3\n    tblrdl.w [w3],w5\n",
               {}, 0, Eeprom_Options(), kRegs);
  EXPECT_EQ(m.w(5), 0x1234);
}

}  // namespace
