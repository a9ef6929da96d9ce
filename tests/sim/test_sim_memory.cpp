// Data memory, addressing forms, table reads and the PSV window, the stack
// and calls, and the traps that stop a run.
#include <string>
#include <vector>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

const char* kVars =
    "    .section .user16_0x0850,address(0x0850),bss\n"
    "arr: .space 8\n"
    "v:   .space 2\n"
    "    .section .far_0x2100,address(0x2100),bss\n"
    "far: .space 4\n";

TEST(SimMemory, RegistersAreMappedIntoDataMemory) {
  sim24::Machine m = run_body(
      "    mov #0x1234,w3\n"
      "    mov 0x0006,w5\n"       // W3 read through its address
      "    mov #0x00ab,w0\n"
      "    mov.b wreg,0x0009\n"   // high byte of W4
      "    mov #wreg2,w7\n"
      "    clr.w wreg2\n"
      "    mov.b #0x55,w0\n"
      "    mov.b wreg,0x0000\n");  // W0 written through its address
  EXPECT_EQ(m.w(5), 0x1234);
  EXPECT_EQ(m.w(4), 0xAB00);
  EXPECT_EQ(m.w(7), 4);
  EXPECT_EQ(m.w(2), 0);
  EXPECT_EQ(m.read8(0), 0x55);
}

TEST(SimMemory, IndirectForms) {
  sim24::Machine m = run_body(
      "    mov #arr,w1\n"
      "    mov #0x1111,w0\n    mov w0,[w1++]\n"      // arr[0], w1 -> arr+2
      "    mov #0x2222,w0\n    mov w0,[w1]\n"        // arr[1]
      "    mov #0x3333,w0\n    mov w0,[++w1]\n"      // arr[2], w1 -> arr+4
      "    mov #0x4444,w0\n    mov w0,[w1+2]\n"      // arr[3]
      "    mov [w1--],w2\n"                          // 0x3333, w1 -> arr+2
      "    mov [--w1],w3\n"                          // 0x1111, w1 -> arr
      "    mov #6,w4\n    mov [w1+w4],w5\n"          // arr[3]
      "    mov.b [w1+w4],w6\n"                       // low byte 0x44
      "    mov #arr+6,w8\n    mov [w8-4],w9\n"       // arr[1]
      "    mov #v,w10\n    mov.b #0x7f,w0\n    mov.b w0,[w10++]\n    mov.b w0,[w10]\n"
      "    mov [w1+w4],[w1+w4]\n"
      "    mov.b [w1++],[w1++]\n",
      {}, 0, {}, kVars);
  EXPECT_EQ(m.word("arr"), 0x1111);
  EXPECT_EQ(m.read16(0x0852), 0x2222);
  EXPECT_EQ(m.read16(0x0854), 0x3333);
  EXPECT_EQ(m.read16(0x0856), 0x4444);
  EXPECT_EQ(m.w(2), 0x3333);
  EXPECT_EQ(m.w(3), 0x1111);
  EXPECT_EQ(m.w(5), 0x4444);
  EXPECT_EQ(m.w(6), 0x0044);
  EXPECT_EQ(m.w(9), 0x2222);
  EXPECT_EQ(m.word("v"), 0x7F7F);
  EXPECT_EQ(m.w(10), 0x0859);
  EXPECT_EQ(m.w(1), 0x0852);
}

TEST(SimMemory, FarVariablesThroughAddressOrSixteenBitForms) {
  sim24::Machine m = run_body(
      "    mov #0x1234,w0\n"
      "    mov w0,far\n"              // mov Wns,f: 16-bit address
      "    mov far,w5\n"              // mov f,Wnd
      "    mov #far,w1\n"
      "    inc [w1],[w1]\n"           // the far form of an in-place operation
      "    mov #far+2,w1\n    mov #0xbeef,w2\n    mov w2,[w1]\n"
      "    mov #far,w0\n    mov [w0],w0\n",
      {}, 0, {}, kVars);
  EXPECT_EQ(m.w(5), 0x1234);
  EXPECT_EQ(m.word("far"), 0x1235);
  EXPECT_EQ(m.dword("far"), 0xBEEF1235u);
  EXPECT_EQ(m.w(0), 0x1235);
  // File-register forms reach only the first 8 KB.
  std::string e = asm_error(std::string(kVars) + "    .text\n    inc far\n");
  EXPECT_NE(e.find("bad.s:7:"), std::string::npos) << e;
  EXPECT_NE(e.find("8191"), std::string::npos) << e;
}

TEST(SimMemory, TableReadsOfProgramMemory) {
  const char* head =
      "    .section ktab_sec,code,address(0x12340)\n"
      "ktab: .pword 0x123456, 0xabcdef\n"
      "bytes: .pbyte 1,2,3,4\n"
      "low:  .word 0x7788\n";
  sim24::Machine m = run_body(
      "    mov #tblpage(ktab),w0\n    mov w0,tblpag\n"
      "    mov #tbloffset(ktab),w1\n"
      "    tblrdl [w1],w2\n"        // 0x3456
      "    tblrdh [w1],w3\n"        // 0x0012
      "    tblrdl.b [w1++],w4\n"    // 0x56, w1 + 1
      "    tblrdl.b [w1],w5\n"      // 0x34
      "    tblrdh.b [w1],w6\n"      // odd: the phantom byte, 0
      "    mov #tbloffset(ktab)+2,w1\n"
      "    tblrdl [w1++],w7\n"      // 0xcdef
      "    tblrdh [w1],w8\n"        // 0x0001 (first .pbyte word: 01 02 03)
      "    tblrdl [w1++],w9\n",     // 0x0201
      {}, 0, {}, head);
  EXPECT_EQ(m.w(0), 1);
  EXPECT_EQ(m.w(2), 0x3456);
  EXPECT_EQ(m.w(3), 0x0012);
  EXPECT_EQ(m.w(4), 0x56);
  EXPECT_EQ(m.w(5), 0x34);
  EXPECT_EQ(m.w(6), 0);
  EXPECT_EQ(m.w(7), 0xCDEF);
  EXPECT_EQ(m.w(8), 0x0003);
  EXPECT_EQ(m.w(9), 0x0201);
  EXPECT_EQ(m.program_word(0x12340), 0x123456u);
  EXPECT_EQ(m.program_word(0x12344), 0x030201u);
  EXPECT_EQ(m.program_word(0x12346), 0x000004u);
  EXPECT_EQ(m.program_word(0x12348), 0x007788u);
  EXPECT_EQ(m.symbol("low"), 0x12348);
}

TEST(SimMemory, PsvWindowReadsProgramMemory) {
  const char* head =
      "    .section ptab_sec,psv,address(0x18000)\n"
      "ptab: .word 0x1111, 0x2222\n"
      "      .byte 0x41, 0x42\n";
  const char* body =
      "    mov #psvpage(ptab),w0\n    mov w0,psvpag\n"
      "    bset corcon,#2\n"
      "    mov #psvoffset(ptab),w1\n"
      "    mov [w1],w2\n"
      "    mov [w1+2],w3\n"
      "    mov.b [w1+5],w4\n"
      "    bclr corcon,#2\n"
      "    mov [w1],w5\n";
  sim24::Machine m = run_body(body, {}, 0, {}, head);
  EXPECT_EQ(m.w(0), 3);
  EXPECT_EQ(m.w(1), 0x8000);
  EXPECT_EQ(m.w(2), 0x1111);
  EXPECT_EQ(m.w(3), 0x2222);
  EXPECT_EQ(m.w(4), 0x42);
  EXPECT_EQ(m.w(5), 0);  // window off: RAM
  for (sim24::Family fam : {sim24::Family::H}) {
    sim24::Options o;
    o.family = fam;
    sim24::Machine h = run_body(body, {}, 0, o, head);
    EXPECT_EQ(h.w(2), 0x1111);
  }
  // E parts: DSRPAG with bit 9 selects program space. As the linker does,
  // the page of a label carries that bit (and tblpage() bit 8, which the
  // 8-bit TBLPAG drops); the page of a plain number carries neither.
  sim24::Options e;
  e.family = sim24::Family::E;
  sim24::Machine me = run_body(
      "    mov #psvpage(ptab),w0\n    mov w0,dsrpag\n"
      "    mov #psvoffset(ptab),w1\n    mov [w1+2],w2\n"
      "    mov #tblpage(ptab),w5\n    mov w5,tblpag\n    mov #tbloffset(ptab),w3\n    tblrdl [w3],w4\n"
      "    mov #psvpage(0x18004),w6\n    mov #tblpage(0x18004),w7\n    mov #psvpage(ptab+4),w8\n"
      "    mov #psvpage(ptab+4-ptab),w9\n",
      {}, 0, e, head);
  EXPECT_EQ(me.w(0), 0x203);
  EXPECT_EQ(me.w(2), 0x2222);
  EXPECT_EQ(me.w(4), 0x1111);
  EXPECT_EQ(me.w(5), 0x101);
  EXPECT_EQ(me.w(6), 3);
  EXPECT_EQ(me.w(7), 1);
  EXPECT_EQ(me.w(8), 0x203);
  EXPECT_EQ(me.w(9), 0);   // a distance is a number
  EXPECT_EQ(me.tblpag_address(), 0x54);
  EXPECT_EQ(me.psvpag_address(), 0x32);
}

TEST(SimMemory, StackCallsAndFrames) {
  sim24::Machine m = run_body(
      "    mov #0x0900,w15\n"
      "    mov #1,w0\n    mov #2,w10\n    mov #3,w11\n"
      "    push w0\n    push.d w10\n"
      "    clr w0\n    clr w10\n    clr w11\n"
      "    pop.d w10\n    pop w0\n"
      "    rcall sub1\n"
      "    call sub2\n"
      "    mov w0,w6\n"
      "    push sr\n    pop w7\n"
      "    mov #0x55,w8\n    push w8\n    pop.w w9\n"
      "    bra done\n"
      "sub1:\n    lnk #4\n    mov #0xaaaa,w3\n    mov w3,[w14]\n    mov [w14],w4\n    ulnk\n    return\n"
      "sub2:\n    retlw #42,w0\n"
      "done:\n");
  EXPECT_EQ(m.w(0), 42);
  EXPECT_EQ(m.w(10), 2);
  EXPECT_EQ(m.w(11), 3);
  EXPECT_EQ(m.w(4), 0xAAAA);
  EXPECT_EQ(m.w(6), 42);
  EXPECT_EQ(m.w(9), 0x55);
  EXPECT_EQ(m.w(15), 0x0900);
  EXPECT_EQ(m.w(14), 0);
  // A call pushes PC<15:0> then PC<22:16>.
  sim24::Machine c = run_body("    mov #0x0900,w15\n    call sub\nsub:\n    mov [w15-4],w5\n    mov [w15-2],w6\n    bra 1f\n1:\n");
  EXPECT_EQ(c.w(5), c.symbol("sub"));
  EXPECT_EQ(c.w(6), 0);
}

TEST(SimMemory, AddressErrorStopsAtTheLine) {
  sim24::Machine m = sim24::run_asm(
      "    .text\n"
      "__reset:\n"
      "    mov #0x0851,w1\n"
      "    mov.b [w1],w2\n"      // byte access: fine
      "    mov [w1],w0\n"        // word access at an odd address
      "1:  bra 1b\n");
  const sim24::RunResult& r = m.result();
  EXPECT_EQ(r.reason, sim24::Stop::Trap);
  EXPECT_EQ(r.trap, sim24::Trap::AddressError);
  EXPECT_EQ(r.line, 5);
  EXPECT_EQ(r.source, "mov [w1],w0");
  EXPECT_NE(r.report().find("address error"), std::string::npos);
  EXPECT_NE(r.report().find("0x0851"), std::string::npos) << r.report();
  // A write, and an odd address inside a REPEAT, report the repeated line.
  m = sim24::run_asm("    .text\n__reset:\n    mov #0x0901,w1\n    repeat #3\n    clr [w1++]\n1:  bra 1b\n");
  EXPECT_EQ(m.result().trap, sim24::Trap::AddressError);
  EXPECT_EQ(m.result().line, 5);
}

TEST(SimMemory, StackAndMathErrors) {
  // Pop below the start of RAM.
  sim24::Machine m = sim24::run_asm("    .text\n__reset:\n    pop w0\n1:  bra 1b\n");
  EXPECT_EQ(m.result().trap, sim24::Trap::StackError);
  EXPECT_EQ(m.result().line, 3);
  // A push above SPLIM once SPLIM is written; up to SPLIM itself is fine.
  m = sim24::run_asm(
      "    .text\n__reset:\n    mov #0x0804,w0\n    mov w0,splim\n"
      "    push w0\n    push w0\n    push w0\n    push w0\n1:  bra 1b\n");
  EXPECT_EQ(m.result().trap, sim24::Trap::StackError);
  EXPECT_EQ(m.result().line, 8);
  // A return with nothing on the stack.
  m = sim24::run_asm("    .text\n__reset:\n    return\n");
  EXPECT_EQ(m.result().trap, sim24::Trap::StackError);
  // Divide by zero.
  m = sim24::run_asm("    .text\n__reset:\n    mov #10,w0\n    clr w2\n    repeat #17\n    div.u w0,w2\n1:  bra 1b\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Trap);
  EXPECT_EQ(m.result().trap, sim24::Trap::MathError);
  EXPECT_EQ(m.result().line, 6);
  EXPECT_EQ(m.result().source, "div.u w0,w2");
}

TEST(SimMemory, StartUpCodeClearsTheRegisters) {
  // The start-up sequence the runtime library writes.
  // The bit equate comes first, as in the compiler's file: the word bit
  // operations take no bit number defined after them.
  const char* text =
      "tq_psv=2\n"
      "    .text\n"
      "    .global __reset\n"
      "galvex_main_start_:\n"
      "__reset:\n"
      "    mov.w #0x0900,w15\n"
      "    mov.w #0x0978,w0\n"
      "    mov.w w0,splim\n"
      "    nop\n"
      "    clr.w w0\n"
      "    mov.w w0,w14\n"
      "    repeat #12\n"
      "    mov.w w0,[++w14]\n"
      "    clr.w w14\n"
      "    clr.w tblpag\n"
      "    bset.w corcon,#tq_psv\n"
      "    .def .bf\n    .val .\n    .scl 101\n    .line 1\n    .endef\n"
      "1:  bra 1b\n";
  sim24::Machine m;
  m.load_text(text);
  for (int i = 0; i < 15; ++i) m.set_w(i, static_cast<uint16_t>(0x1111 * (i + 1)));
  ASSERT_EQ(m.run().reason, sim24::Stop::EndLoop) << m.result().report();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.w(i), 0) << "w" << i;
  EXPECT_EQ(m.w(15), 0x0900);
  EXPECT_EQ(m.read16(m.splim_address()), 0x0978);
  EXPECT_EQ(m.read16(m.corcon_address()) & 4, 4);
}

TEST(SimMemory, InterruptContextSaveAndRestore) {
  // The full context save and restore around an interrupt handler's body.
  const char* text =
      "    .equ status, 0x0042\n"
      "    .text\n"
      "__reset:\n"
      "    mov #0x0900,w15\n"
      "    disi #0x3fff\n    push status\n    push rcount\n    push corcon\n"
      "    push.w w14\n    mov.w #0x00,w14\n    repeat #13\n    mov.w [w14++],[w15++]\n"
      "    push psvpag\n    disi #0x01\n"
      "    clr w14\n"  // the body clobbers every register
      "    repeat #13\n    setm [w14++]\n    setm w14\n    bset sr,#0\n"
      "    disi #0x3fff\n    pop psvpag\n"
      "    mov.w #0x1a,w14\n    repeat #13\n    mov.w [--w15],[w14--]\n"
      "    pop.w w14\n    pop corcon\n    pop rcount\n    pop status\n    disi #0x01\n"
      "1:  bra 1b\n";
  sim24::Machine m;
  m.load_text(text);
  for (int i = 0; i < 15; ++i) m.set_w(i, static_cast<uint16_t>(0x0101 * (i + 1)));
  m.set_sr(kZ | kN);
  ASSERT_EQ(m.run().reason, sim24::Stop::EndLoop) << m.result().report();
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.w(i), 0x0101 * (i + 1)) << "w" << i;
  EXPECT_EQ(m.w(15), 0x0900);
  EXPECT_EQ(m.sr(), kZ | kN);
}

TEST(SimMemory, CallRunsOneRoutine) {
  sim24::Machine m;
  m.load_text(
      "    .text\n__reset:\n1:  bra 1b\n"
      "add32:\n    add w0,w2,w0\n    addc w1,w3,w1\n    return\n");
  m.set_w(0, 0xFFFF);
  m.set_w(1, 0x0001);
  m.set_w(2, 0x0001);
  m.set_w(3, 0x0000);
  EXPECT_EQ(m.call("add32").reason, sim24::Stop::Returned);
  EXPECT_EQ(m.w(0), 0);
  EXPECT_EQ(m.w(1), 2);
  EXPECT_EQ(m.w(15), 0x0800);
}

}  // namespace
