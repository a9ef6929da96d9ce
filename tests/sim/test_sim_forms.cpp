// The forms that the target's assembler takes and refuses, with its verdict
// as tried on the real one.  The simulator's assembler must give the same
// verdict; when ../shared/toolchain is there, the real assembler is asked
// again, so that the table and the two assemblers cannot drift apart.
#include <string>
#include <vector>

#include "tests/sim/sim24_real.h"
#include "tests/sim/sim_test_support.h"

using namespace simtest;

namespace {

enum Verdict { Takes, Refuses, Truncates };

struct Form {
  const char* lines;  // one or more lines ("\n" between them)
  Verdict real;       // Truncates: the real one takes it and silently cuts the address
};

// A byte, a word and a code label to work on.
const char* const kHead =
    "    .equ portb, 0x02c8\n"
    "    .equ status, 0x0042\n"
    "    .equ c, 0\n"
    "    .equ wreg1h, 0x0003\n"
    "    .equ nb, 0x0851\n"
    "    .equ nw, 0x0852\n"
    "    .text\n"
    "__reset:\n";
constexpr int kHeadLines = 8;
const char* const kTail = "\ntab:\n    nop\n1:  bra 1b\n";

const std::vector<Form> kForms = {
    // Literal ranges and register pairs.
    {"mov.b #300,w0", Refuses}, {"mov.b #-129,w0", Refuses}, {"mov.w #-65534,w2", Refuses},
    {"mov.d #5,w0", Refuses}, {"mov.d w1,w4", Refuses}, {"push.d w1", Refuses},
    {"subr.w [w2++],#0,w0", Refuses}, {"sub.w w0,#32,w0", Refuses}, {"add.w w0,#1023,w0", Refuses},
    {"and.w w4,#32,w5", Refuses}, {"cp.w w0,#32", Refuses}, {"mul.uu w0,#32,w2", Refuses},
    {"and.w #1024,w0", Refuses}, {"lsr.w w0,#31,w0", Refuses}, {"sl.w w1,#16,w2", Refuses},
    {"btsc.w w0,0", Refuses}, {"bset.b 0x801,#9", Refuses}, {"mul.sw w0,#1,w2", Refuses},
    {"mov.w [w14+1024],w0", Refuses}, {"mov.w [w14+3],w0", Refuses}, {"btss.b w0,#1", Refuses},
    {"btst.w w0,#3", Refuses}, {"se.b w0,w1", Refuses}, {"daw w0", Refuses}, {"add w0,w1,", Refuses},
    {"mul.uu w0,w1,w14", Refuses}, {"div.sd w1,w2", Refuses}, {"retlw #1024,w0", Refuses},
    {"repeat #16384", Refuses}, {"lnk #3", Refuses}, {"movx w0,w1", Refuses}, {"sleep", Refuses},
    {"mov.w #5", Refuses}, {"bra", Refuses}, {"goto w0,w1", Refuses}, {"tblrdl w0,w1", Refuses},
    {"mov.w [w0+w1],[w2+5]", Refuses}, {"push #5", Refuses},
    {"bra dc,__reset", Refuses}, {"bra ndc,__reset", Refuses}, {"bra sa,__reset", Refuses},
    {"bra ob,__reset", Refuses}, {"do #5,__reset", Refuses},
    // A byte reaches memory only through WREG; memory to memory is no move.
    {"mov.b 0x801,w1", Refuses}, {"mov.b w1,0x801", Refuses}, {"mov.w 0x851,wreg", Refuses},
    {"mov.w wreg5,nw", Refuses}, {"mov wreg0,wreg1", Refuses},
    // WREG is no W register: not in a register or indirect form.
    {"com.w [w8++],wreg", Refuses}, {"neg.b [w2],wreg", Refuses}, {"mov.b wreg,[w9]", Refuses},
    {"mov.b [w8],wreg", Refuses}, {"mov.b w0,wreg", Refuses}, {"mov.b wreg,w0", Refuses},
    {"inc.b wreg", Refuses}, {"neg.b wreg", Refuses}, {"com.b wreg", Refuses}, {"sl.b wreg", Refuses},
    {"dec.b wreg", Refuses}, {"rlc.b wreg", Refuses}, {"mov.b wreg", Refuses}, {"add.w wreg", Refuses},
    {"ze wreg,w0", Refuses}, {"se w0,wreg", Refuses}, {"btst.c wreg,#3", Refuses},
    {"tblrdl.b [w1],wreg", Refuses}, {"mov wreg,w1", Refuses}, {"mov.w w1,wreg", Refuses},
    // ... and the file-register forms want WREG, not W0; a lone Wn is no file register.
    {"add.b nb,w0", Refuses}, {"add.w w0", Refuses}, {"inc.w w3", Refuses}, {"rrc.w w3", Refuses},
    {"dec2.w w3", Refuses}, {"sl.w w0", Refuses}, {"cp.w w0", Refuses},
    // Where WREG is taken: as W0's file register.
    {"clr.b wreg", Takes}, {"clr wreg", Takes}, {"setm.b wreg", Takes}, {"push wreg", Takes},
    {"pop wreg", Takes}, {"bset wreg,#1", Takes}, {"bset.b wreg,#1", Takes}, {"btsc wreg,#1", Takes},
    {"btst wreg,#1", Takes}, {"cp0.b wreg", Takes}, {"cp wreg", Takes}, {"mul.b wreg", Takes},
    {"add.b nb,wreg", Takes}, {"mov.b nb,wreg", Takes}, {"mov.b wreg,nb", Takes}, {"mov.w nw,wreg", Takes},
    // The register forms of the same operations.
    {"com.w [w8++],w0", Takes}, {"neg.b [w2],w0", Takes}, {"mov.b w0,[w9]", Takes},
    {"mov.b [w8],w0", Takes}, {"mov.b w0,w1", Takes}, {"inc.b w0,w0", Takes}, {"neg.b w0,w0", Takes},
    {"inc2.b w3,w3", Takes}, {"mov.w w5,nw", Takes}, {"mov.w wreg5,w1", Takes}, {"mov.w w0,wreg1", Takes},
    {"push w0", Takes}, {"push wreg0", Takes}, {"clr.b w0", Takes}, {"cp0.b w0", Takes},
    // Division: any W register as the divisor (W0 and W1 give no defined result on the chip).
    {"repeat #17\n    div.u w0,w1", Takes}, {"repeat #17\n    div.u w0,w2", Takes},
    {"repeat #17\n    div.uw w0,w1", Takes}, {"repeat #17\n    div.s w1,w3", Takes},
    // A file register is 13 bits in the forms with WREG: the real assembler
    // cuts 0x2000 to 0, the simulator refuses it.
    {"add.w 0x2000", Truncates}, {"inc.w 0x2000", Truncates}, {"add.w 0x1ffe", Takes},
    {"mov.w 0x2000,w0", Takes}, {"mov.b 0x2000,wreg", Truncates}, {"mov.w w0,0xfffe", Takes},
    // A symbol is defined once; an equate may be set again.
    {"    .equ x1,1\nx1:", Refuses}, {"x2 = 2\nx2:", Refuses}, {"x3:\n    .equ x3,2", Refuses},
    {"x4:\nx4:", Refuses}, {"    .set x5,2\n    .set x5,3", Takes}, {"x6 = 1\nx6 = 2", Takes},
    // A code label is no data: not as a literal, not in arithmetic, not as a file register.
    {"mov.w #tab,w1", Refuses}, {"mov.b #(tab & 255),w0", Refuses}, {"mov #tab+2,w1", Refuses},
    {"mov #(tab&255),w1", Refuses}, {"mov tab,w1", Refuses},
    {"mov #tbloffset(tab),w1", Takes}, {"mov #psvoffset(tab),w1", Takes}, {"mov #tblpage(tab),w1", Takes},
    {"mov #(tab-__reset),w1", Takes}, {".word tab", Takes},
    // The word bit operations on a file register want their bit number defined before them.
    {"bset status,#bq1\n    .equ bq1,4", Refuses}, {"bset.w nw,#bq2\n    .equ bq2,4", Refuses},
    {"btsc status,#bq3\n    .equ bq3,4", Refuses}, {"btst status,#bq4\n    .equ bq4,4", Refuses},
    {"bset nw,#bq5\nbq5 = 4", Refuses}, {"    .equ bq6a, bq6\n    bset nw,#bq6a\n    .equ bq6,4", Refuses},
    {"    .equ bq7,4\n    bset nw,#bq7", Takes}, {"bset.b nb,#bq8\n    .equ bq8,4", Takes},
    {"btsc.b status,#bq9\n    .equ bq9,4", Takes}, {"bset w1,#bq10\n    .equ bq10,4", Takes},
    {"bset [w1],#bq11\n    .equ bq11,4", Takes}, {"btst.c w0,#bq12\n    .equ bq12,9", Takes},
    // Forms the target's assembler takes.
    {"bra ge,__reset", Takes}, {"bra lt,__reset", Takes}, {"bra gt,__reset", Takes}, {"bra le,__reset", Takes},
    {"bra geu,__reset", Takes}, {"bra ltu,__reset", Takes}, {"bra gtu,__reset", Takes},
    {"bra leu,__reset", Takes}, {"bra c,__reset", Takes}, {"bra nc,__reset", Takes},
    {"bra z,__reset", Takes}, {"bra nz,__reset", Takes}, {"bra n,__reset", Takes},
    {"bra nn,__reset", Takes}, {"bra ov,__reset", Takes}, {"bra nov,__reset", Takes}, {"bra w0", Takes},
    {"bra nz __reset", Takes}, {"bra c $ + 6\n    nop\n    nop", Takes}, {"bra z,$ + 6\n    nop\n    nop", Takes},
    {"foo :\n    nop", Takes}, {"swap.b,w0", Takes}, {"swap.b w0", Takes}, {"btss.w w0,#3", Takes},
    {"btss.b 0x42,#0", Takes}, {"btss sr,#0", Takes}, {"btst.z w0,#3", Takes}, {"bsw.c w10,w0", Takes},
    {"btst.c w10,w0", Takes}, {"mov.w w0,[w0]", Takes}, {"mov.w [w0+w1],w2", Takes},
    {"mov.b [w0+w1],w2", Takes}, {"mov.w [w15-2],w0", Takes}, {"mov.d [w0],w2", Takes},
    {"mov.d w2,w4", Takes}, {"mov.d w0,[w15++]", Takes}, {"push.d w0", Takes}, {"ior w1,w0,w2", Takes},
    {"and #5,w0", Takes}, {"subr w0,#5,w1", Takes}, {"asr w0,#15,w1", Takes}, {"mov\t#-5,w3", Takes},
    {"cp.w w0, w1", Takes}, {"mul.uu w0, #4, w2", Takes}, {"repeat #17\n    div.s w0,w2", Takes},
    {"repeat #17\n    div.sw w0,w2", Takes}, {"ff1l w0,w1", Takes}, {"lnk #20*2", Takes},
    {"pwrsav #0", Takes}, {"retlw #0,w0", Takes}, {"retlw #1023,w0", Takes}, {"exch w0,w1", Takes},
    {"daw.b w0", Takes}, {"disi #5", Takes}, {"reset", Takes}, {"clrwdt", Takes},
    {"mov #tbloffset(__reset),w0", Takes}, {"mov #tblpage(__reset),w0", Takes},
    {"mov #psvoffset(__reset),w0", Takes}, {"mov #psvpage(__reset),w0", Takes},
    {".byte 1,2\n    .word 3\n    .pbyte 4,5,6\n    .pword 7", Takes}, {"nop;__use__tgoto 0,sr,0,l7", Takes},
    {"mov.b portb,wreg", Takes}, {"MOV.W #5,W0", Takes}, {"Bra NZ,1f\n1:", Takes}, {"MOV.B WREG,portb", Takes},
    {"mov.w #0x8000,w1", Takes}, {"mov.w #65535,w1", Takes}, {"mov.w #-32768,w1", Takes},
    {"mov.b #255,w1", Takes}, {"mov.b #-128,w1", Takes}, {"mov.w [w14+1022],w0", Takes},
    {"mov.b [w14-512],w0", Takes}, {"cp.w w0,#31", Takes}, {"mov.w wreg1,w0", Takes}, {"cp.w wreg1", Takes},
    {"sl.w wreg6", Takes}, {"mov.b wreg,wreg1", Takes}, {"mov.b wreg1h,wreg", Takes}, {"push sr", Takes},
    {"pop tblpag", Takes}, {"clr tblpag", Takes}, {"mov.w w0,[w1 + w2]", Takes}, {"mov.w [w1 + 4],w0", Takes},
    {"add.w w0,#1 + 2,w1", Takes}, {"bset status,#c", Takes},
};

std::string Text_Of(const Form& form) {
  std::string body;
  std::string lines = form.lines;
  size_t start = 0;
  for (;;) {
    const size_t end = lines.find('\n', start);
    std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Plain instructions get their indent; labels and indented lines stay.
    const bool label = line.find(':') != std::string::npos && line.find(':') + 1 == line.size();
    const bool assignment = line.find(" = ") != std::string::npos;
    body += (line.rfind("    ", 0) == 0 || label || assignment ? "" : "    ") + line + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return kHead + body + kTail;
}

int Line_Count(const Form& form) {
  int n = 1;
  for (const char* p = form.lines; *p != '\0'; ++p) n += *p == '\n';
  return n;
}

TEST(SimForms, TheSimulatorGivesTheRealAssemblersVerdict) {
  for (const Form& form : kForms) {
    const std::string error = asm_error(Text_Of(form));
    if (form.real == Takes) {
      EXPECT_EQ(error, "") << form.lines;
      continue;
    }
    // Refused at one of the form's own lines.
    const size_t at = error.find("bad.s:");
    ASSERT_NE(at, std::string::npos) << form.lines << " is taken";
    const int line = std::atoi(error.c_str() + at + 6);
    EXPECT_TRUE(line > kHeadLines && line <= kHeadLines + Line_Count(form)) << form.lines << " -> " << error;
  }
}

TEST(SimForms, TheRealAssemblerGivesTheTablesVerdict) {
  if (!sim24::real::available()) GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: the table was not checked";
  std::vector<std::string> texts;
  for (const Form& form : kForms) texts.push_back(Text_Of(form));
  const std::vector<std::string> verdicts = sim24::real::verdicts(texts);
  ASSERT_EQ(verdicts.size(), kForms.size());
  for (size_t i = 0; i < kForms.size(); ++i) {
    if (kForms[i].real == Refuses)
      EXPECT_NE(verdicts[i], "") << kForms[i].lines << " is taken by the real assembler";
    else
      EXPECT_EQ(verdicts[i], "") << kForms[i].lines;
  }
}

// The texts that tests load into the simulator are gathered and assembled
// many in one file; a refused line is traced to its test, file and line.
TEST(SimForms, GatheredTextsAreTracedToTheirTest) {
  if (!sim24::real::available()) GTEST_SKIP() << "../shared/toolchain/bin/coff-as is absent: nothing was gathered";
  sim24::real::flush();
  sim24::Options options;
  options.symbols.emplace_back("nb", 0x851);
  sim24::real::note_loaded("    .text\nmain:\n    nop\n", "good.s", options);
  sim24::real::note_loaded("    .text\nmain:\n    nop\n    mov.w #main,w1\n", "label.s", options);
  sim24::real::note_loaded("    .text\nmain:\n    add.b nb,w0\n", "form.s", options);
  const std::vector<std::string> refusals = sim24::real::flush();
  ASSERT_EQ(refusals.size(), 2u) << ::testing::PrintToString(refusals);
  const std::string test = "SimForms.GatheredTextsAreTracedToTheirTest";
  EXPECT_EQ(refusals[0].rfind(test + " (form.s): form.s:3: \"    add.b nb,w0\": Error: Invalid operands", 0), 0u)
      << refusals[0];
  EXPECT_EQ(refusals[1].rfind(test + " (label.s): label.s:4: \"    mov.w #main,w1\": Error: Cannot reference", 0), 0u)
      << refusals[1];
}

TEST(SimForms, TheSimulatorNamesWhatItRefuses) {
  EXPECT_NE(asm_error(Text_Of({"mov.w #tab,w1", Refuses})).find("Cannot reference executable symbol (tab)"),
            std::string::npos);
  EXPECT_NE(asm_error(Text_Of({"    .equ x1,1\nx1:", Refuses})).find("already defined"), std::string::npos);
  EXPECT_NE(asm_error(Text_Of({"add.w 0x2000", Truncates})).find("between 0 and 8191"), std::string::npos);
}

}  // namespace
