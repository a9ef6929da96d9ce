// The assembler front end: directives, expressions, macros, conditionals,
// includes, local labels, sections, and the forms the target's assembler
// accepts and refuses.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

std::string program(const std::string& lines) { return "    .text\n__reset:\n" + lines + "\n1:  bra 1b\n"; }

// The forms taken and refused, with the target assembler's verdict, are the
// table of test_sim_forms.cpp.
TEST(SimAsm, NamesAnInvalidMnemonic) {
  EXPECT_NE(asm_error(program("    movx w0,w1")).find("invalid mnemonic 'movx'"), std::string::npos);
  // A known name with an unknown size suffix is refused in the same way as an unknown name.
  EXPECT_NE(asm_error(program("    mov.q w0,w1")).find("invalid mnemonic"), std::string::npos);
}

// The same text is assembled for family E and with the default options. 200 is above the 5-bit
// limit of 31 and 20000 above the 14-bit limit of 16383, so the default family refuses both, while
// E has wider fields. asm_error returns "" when the text was accepted.
TEST(SimAsm, FamiliesDifferInLiteralRanges) {
  sim24::Options e;
  e.family = sim24::Family::E;
  EXPECT_EQ(asm_error(program("    cp w0,#200"), e), "");
  EXPECT_EQ(asm_error(program("    repeat #20000\n    nop"), e), "");
  EXPECT_NE(asm_error(program("    cp w0,#200")), "");
  EXPECT_NE(asm_error(program("    repeat #20000\n    nop")), "");
}

TEST(SimAsm, CoreRegisterEquatesMustMatchTheFamily) {
  const std::string e_equates = "    .equ tblpag, 0x0054\n    .equ dsrpag, 0x0032\n" + program("    nop");
  sim24::Options e;
  e.family = sim24::Family::E;
  EXPECT_EQ(asm_error(e_equates, e), "");
  // Equates that match family E are refused by the default family F, which guards against
  // assembling with the include file of another device.
  std::string err = asm_error(e_equates);
  EXPECT_NE(err.find("bad.s:1:"), std::string::npos) << err;
  EXPECT_NE(err.find("family F"), std::string::npos) << err;
  EXPECT_NE(asm_error("    .equ psvpag, 0x0034\n" + program("    nop"), e).find("does not exist on family E"),
            std::string::npos);
  // 0x0034 for psvpag is right on family F, so the name that E rejects is accepted here.
  EXPECT_EQ(asm_error("    .equ psvpag, 0x0034\n    .equ sr, 0x0042\n" + program("    nop")), "");
}

TEST(SimAsm, ErrorsNameTheLine) {
  struct Bad {
    std::string text;
    // Line the error must name, counted from the start of the whole text; 0 means that the text
    // has to assemble without error.
    int line;
    const char* words;
  };
  const std::vector<Bad> cases = {
      {program("    nop\n    mov w0,undefined_thing"), 4, "undefined symbol 'undefined_thing'"},
      {program("    .frobnicate 3"), 3, "unknown or unsupported directive .frobnicate"},
      {program("    .if 1\n    nop"), 3, ".if without .endif"},
      {program("    .endif"), 3, ".endif without .if"},
      {program("    .macro m a\n    nop"), 3, ".macro without .endm"},
      {program("    .purgem m"), 3, ".purgem of 'm', which is no macro"},
      {"    .data\n    nop\n", 2, "an instruction in a data section"},
      {program("    bra 1f"), 0, ""},  // 1f is the END loop's label: fine
      {program("    bra 2f"), 3, "no local label 2: after this line"},
      {program("    bra 3b"), 3, "no earlier local label 3:"},
      {program("    mov #(1+2,w0"), 3, "missing ')'"},
      {program("    .include \"no_such_file.inc\""), 3, "cannot find include file \"no_such_file.inc\""},
      {program("    repeat #3\n    bra __reset"), 4, "cannot follow a REPEAT"},
      {program("    mov [w16],w0"), 3, "a W register is needed inside [ ]"},
      {"    .section a,bss,address(0x900)\nx: .space 4\n    .section b,bss,address(0x902)\ny: .space 2\n", 3,
       "overlaps"},
      {program("x:\nx:\n    nop"), 4, "already defined"},
      {program("    .error \"stop here\""), 3, ".error \"stop here\""},
      {program("    , w0"), 3, "unexpected text"},
      {program("    mov #" + std::string(300, '(') + "1" + std::string(300, ')') + ",w0"), 3, "nested too deeply"},
      {program("    .space 0x20000"), 3, "bad size for .space"},
  };
  for (const auto& c : cases) {
    std::string e = asm_error(c.text);
    if (c.line == 0) {
      EXPECT_EQ(e, "") << c.text;
      continue;
    }
    EXPECT_NE(e.find("bad.s:" + std::to_string(c.line) + ":"), std::string::npos) << c.text << " -> " << e;
    EXPECT_NE(e.find(c.words), std::string::npos) << c.text << " -> " << e;
  }
}

// A symbol changed with .set has the value in force at each line that uses it, while "later" is
// used before its .equ is reached. The program places each value in its own register so that one
// wrong expression shows up alone.
TEST(SimAsm, EquatesAndExpressions) {
  sim24::Machine m = run_body(
      "    .equ base, 0x10\n"
      "    .set step, base*2+1\n"        // 33
      "    mov #step,w0\n"
      "    .set step, step-3\n"          // redefined: later lines see 30
      "    mov #step,w1\n"
      "    mov #later,w2\n"              // forward equate
      "    mov #(1<<4)|3,w3\n"           // 19
      "    mov #2+3*4,w4\n"              // 14
      "    mov #~0 & 0xff,w5\n"          // 255
      "    mov #'A',w6\n"
      "    mov #0b101+010,w7\n"          // 5 + 8
      "    mov #(3 == 3),w8\n"           // -1
      "    mov #-(5),w9\n"
      "    mov #tblpage(0x12345),w10\n"
      "    mov #tbloffset(0x12345),w11\n"
      "    mov #psvpage(0x18004),w12\n"
      "    mov #psvoffset(0x18004),w13\n"
      "    .equ later, 77\n"
      "tq_x=5\n    mov #tq_x*2,w14\n");
  EXPECT_EQ(m.w(0), 33);
  EXPECT_EQ(m.w(1), 30);
  EXPECT_EQ(m.w(2), 77);
  // * binds tighter than +, so 2 + 12 = 14 rather than 20. In the line before, the closing
  // parenthesis must not end the operand: (1<<4)|3 = 19.
  EXPECT_EQ(m.w(3), 19);
  EXPECT_EQ(m.w(4), 14);
  EXPECT_EQ(m.w(5), 255);
  EXPECT_EQ(m.w(6), 65);
  // 0b101 is binary 5 and the leading zero makes 010 octal 8, which gives 13.
  EXPECT_EQ(m.w(7), 13);
  // A true comparison yields -1, all bits set, not 1.
  EXPECT_EQ(m.w(8), 0xFFFF);
  EXPECT_EQ(m.w(9), 0xFFFB);
  // Table addresses split at 16 bits: 0x12345 is page 1, offset 0x2345.
  EXPECT_EQ(m.w(10), 1);
  EXPECT_EQ(m.w(11), 0x2345);
  // PSV pages are 32K long, so 0x18004 / 0x8000 = 3. The offset is the low 15 bits with bit 15
  // set: 0x0004 becomes 0x8004.
  EXPECT_EQ(m.w(12), 3);
  EXPECT_EQ(m.w(13), 0x8004);
  EXPECT_EQ(m.w(14), 10);
  EXPECT_EQ(m.symbol("later"), 77);
}

TEST(SimAsm, ConditionalAssembly) {
  sim24::Machine m = run_body(
      "    .set mode, 2\n"
      "    .if mode == 1\n    mov #1,w0\n"
      "    .elseif mode == 2\n    mov #2,w0\n"
      "    .if 0\n    mov #9,w0\n    .else\n    mov #3,w1\n    .endif\n"
      "    .else\n    mov #4,w0\n    .endif\n"
      "    .ifdef mode\n    mov #5,w2\n    .endif\n"
      "    .ifndef nothing\n    mov #6,w3\n    .endif\n"
      "    .if(mode == 2)\n    mov #7,w4\n    .endif\n"
      "    .if 0\n    this is not even an instruction\n    .endif\n");
  // The taken .elseif holds a nested .if with its own .else and .endif. If those were matched to
  // the outer .if, the outer .else would be assembled and W0 would end as 4.
  EXPECT_EQ(m.w(0), 2);
  EXPECT_EQ(m.w(1), 3);
  EXPECT_EQ(m.w(2), 5);
  EXPECT_EQ(m.w(3), 6);
  // ".if(" without a space is accepted as the directive. The block after it shows that skipped
  // lines need not be valid instructions.
  EXPECT_EQ(m.w(4), 7);
}

TEST(SimAsm, MacrosWithParameters) {
  // The shape of the compiler's typed-pair macros and macro return blocks.
  const char* head =
      "    .set type_byte, 2\n    .set type_word, 3\n"
      "    .macro word_word src,dst\n"
      "    mov.w \\src,w0\n"
      "    mov.w w0,\\dst\n"
      "    .endm\n"
      "    .macro scale v,k=3\n"
      "    .if(return_type == type_byte)\n"
      "    mov.b #\\k,w5\n"
      "    .exitm\n"
      "    .elseif(return_type == type_word)\n"
      "    mov #\\v*\\k,w5\n"
      "    .endif\n"
      "    mov #99,w6\n"
      "    .endm\n"
      "    .macro Sleep\n    nop\n    .endm\n"
      "    .section .user16_0x0850,address(0x0850),bss\n"
      "a:  .space 2\nb:  .space 2\n";
  // return_type is set just before each use of scale, so the .if inside the macro must be decided
  // at expansion and not at definition. W5 is copied to W7 because the second call overwrites it,
  // and W6 is cleared because the first call, which has no .exitm on its path, leaves 99 there.
  // SLEEP finds the macro defined as Sleep.
  sim24::Machine m = run_body(
      "    mov #1234,w1\n    mov w1,a\n"
      "    word_word a,b\n"
      "    .set return_type, type_word\n"
      "    scale 10\n"
      "    mov w5,w7\n"
      "    .set return_type, type_byte\n"
      "    clr w6\n"
      "    scale 10,4\n"
      "    SLEEP\n",
      {}, 0, {}, head);
  EXPECT_EQ(m.word("b"), 1234);
  // k falls back to its default: 10 * 3 = 30.
  EXPECT_EQ(m.w(7), 30);
  EXPECT_EQ(m.w(5) & 0xFF, 4);
  EXPECT_EQ(m.w(6), 0);  // .exitm left the macro before "mov #99,w6"
}

TEST(SimAsm, PurgedMacroIsDefinedAgain) {
  // A macro that another one expands, replaced after both are defined: the
  // expansion takes the new body.
  const char* head =
      "    .macro put v\n    mov #\\v,w3\n    .endm\n"
      "    .macro twice v\n    put \\v\n    put \\v+1\n    .endm\n"
      "    .purgem put\n"
      "    .macro put v\n    add w4,#\\v,w4\n    .endm\n";
  // "twice 5" expands to "put 5" and "put 5+1", and the new body adds both to W4: 5 + 6 = 11. The
  // old body would have loaded W3 and left W4 at 0.
  sim24::Machine m = run_body("    clr w4\n    twice 5\n", {}, 0, {}, head);
  EXPECT_EQ(m.w(4), 11);
}

TEST(SimAsm, LocalLabelsAndLocationCounter) {
  // Instructions here take two address units each, so $+4, counted from the branch itself, skips
  // exactly one of them. The branches on Z and C use flags from "cp w2,#2", which finds the values
  // equal; the moves in between do not change them.
  sim24::Machine m = run_body(
      "    mov #3,w0\n"
      "1:  dec w0,w0\n"
      "    bra nz,1b\n"          // loop to the first 1:
      "    bra 1f\n"
      "    mov #5,w1\n"          // skipped
      "1:  inc w2,w2\n"          // a new 1:
      "    cp w2,#2\n"
      "    bra nz 1b\n"          // the second 1:, comma-less condition
      "    mov #1,w3\n"
      "    bra z,$+4\n"
      "    mov #9,w3\n"          // skipped by $+4
      "    bra c $ + 4\n"
      "    mov #8,w4\n");        // skipped (C set by cp)
  EXPECT_EQ(m.w(0), 0);
  EXPECT_EQ(m.w(1), 0);
  // Two passes through the second loop. Had "1b" gone back to the first 1: label, W0 would not end
  // at 0.
  EXPECT_EQ(m.w(2), 2);
  EXPECT_EQ(m.w(3), 1);
  EXPECT_EQ(m.w(4), 0);
}

TEST(SimAsm, CommentsCaseAndOddSpacing) {
  // WREG is another name for W0, so the byte store puts 0x12 at 0x0902, which is q. The compare
  // finds W1 equal to W0, so the branch is not taken and the quoted semicolon is loaded; if it
  // began a comment, that line would not assemble.
  sim24::Machine m = run_body(
      "# a whole-line comment\n"
      "    MOV.W #0x12,W0 ; comment with , commas and [brackets]\n"
      "\tMov.b\tWREG,0x0902\n"
      "    mov.w   w0 , w1\n"
      "    cp.w w0, w1\n"
      "    BRA NZ, 1f\n"
      "    mov #';',w2\n"
      "1:\n",
      {}, 0, {}, "    .section s,bss,address(0x902)\nq: .space 2\n");
  EXPECT_EQ(m.w(1), 0x12);
  EXPECT_EQ(m.byte("q"), 0x12);
  EXPECT_EQ(m.w(2), ';');
}

TEST(SimAsm, IncludeUsesSearchPathAndIgnoresCase) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("sim24_inc_" + std::to_string(::getpid()));
  fs::create_directories(dir / "dev");
  // The file name is written in mixed case and included in lower case. The temporary stream closes
  // at the end of the statement, so the text is on disk before the assembler reads it. The file
  // includes a second one by bare name, which tests nesting as well.
  std::ofstream(dir / "dev" / "P24FJ64GA002.inc") << "    .equ portb, 0x02c8\n    .include \"more.inc\"\n";
  std::ofstream(dir / "dev" / "more.inc") << "    .equ latb, 0x02cc\n";
  sim24::Options o;
  o.include_dirs.push_back((dir / "dev").string());
  sim24::Machine m = run_body("    .include \"p24fj64ga002.inc\"\n    mov #portb,w0\n    mov #latb,w1\n", {}, 0, o);
  EXPECT_EQ(m.w(0), 0x02C8);
  EXPECT_EQ(m.w(1), 0x02CC);
  // Without the search path the include is an error at its line.
  std::string e = asm_error(program("    nop\n    .include \"p24fj64ga002.inc\""));
  EXPECT_NE(e.find("bad.s:4:"), std::string::npos) << e;
  fs::remove_all(dir);
}

TEST(SimAsm, SectionsAndData) {
  // Reads msg back from program memory. tblrdl.b takes a byte address, so [w1++] yields the low
  // byte of the word, 0x41, and then its high byte, 0x42.
  sim24::Machine m = run_body(
      "    mov #tbloffset(msg),w1\n    tblrdl.b [w1++],w2\n    tblrdl.b [w1++],w3\n",
      {}, 0, {},
      "    .section .user8_0x0860,address(0x0860),bss\n"
      "b1: .space 1\n"
      "b2: .space 1\n"
      "    .section .user32_0x0862,address(0x0862),bss\n"
      "d1: .space 4\n"
      ".set d1h, 0x0863\n"
      "    .data\n"
      "init: .word 0x1234\n"
      "    .byte 7\n"
      "str: .asciz \"Hi;\"\n"
      "    .text\n"
      "msg: .byte 0x41,0x42\n");
  EXPECT_EQ(m.symbol("b1"), 0x0860);
  EXPECT_EQ(m.symbol("b2"), 0x0861);
  EXPECT_EQ(m.symbol("d1"), 0x0862);
  // d1h is set by number and takes no space, so it may name a byte inside d1.
  EXPECT_EQ(m.symbol("d1h"), 0x0863);
  EXPECT_EQ(m.data_size("b1"), 1u);
  EXPECT_EQ(m.data_size("d1"), 4u);
  EXPECT_EQ(m.word("init"), 0x1234);  // initialised data is in RAM after reset
  // The semicolon inside the quotes belongs to the string and does not start a comment. str also
  // follows a single byte, so its text need not begin on an even address.
  EXPECT_EQ(m.string("str"), "Hi;");
  EXPECT_EQ(m.w(2), 0x41);
  EXPECT_EQ(m.w(3), 0x42);
  // Unplaced data sections go after the placed ones.
  EXPECT_GE(m.symbol("init"), 0x0866);
}

TEST(SimAsm, ExecutingDataOrNothingIsAFault) {
  // The goto lands on a .word in the text section. It occupies program memory but is not an
  // instruction, and the run must stop there.
  sim24::Machine m = sim24::run_asm("    .text\n__reset:\n    goto tab\ntab: .word 5\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Fault);
  EXPECT_NE(m.result().message.find("data"), std::string::npos);
  // With no END loop, execution runs past the nop to an address that holds nothing, which must
  // give a different message from running into data.
  m = sim24::run_asm("    .text\n__reset:\n    nop\n");
  EXPECT_EQ(m.result().reason, sim24::Stop::Fault);
  EXPECT_NE(m.result().message.find("no instruction"), std::string::npos);
}

}  // namespace
