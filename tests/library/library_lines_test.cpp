// The library line writers: line forms and lower case, the one-instruction
// writers, the SR form of the bit writers, the port-register mappers and the
// routine-text writer.
#include <functional>

#include "compiler/symbols/operands.h"
#include "library_test_support.h"

namespace {

using namespace libtest;

// Each test calls library writers and compares the exact text they leave in the global
// HeaderLines. Single-line writers go through Line_Of, which empties that list, runs the writer
// and hands back its line. Multi-line texts clear HeaderLines themselves and compare the whole
// list, so order and extra lines count too. Tables pair an input with its expected output and are
// walked by a loop. Some results also depend on global settings such as DeclareSettings,
// PassNumber and the loaded device, so statement order matters within those tests.
class LibraryLines : public LibraryTest {
protected:
    // Returns the text only when exactly one line was written. Otherwise the count comes back, for
    // example "<2 lines>", so a silent or too talkative writer fails with a readable message and
    // element 0 is never read from an empty list.
    static std::string Line_Of(const std::function<void()>& write)
    {
        // Lines left by an earlier call would be counted too, turning a correct single line into
        // "<2 lines>".
        HeaderLines.clear();
        write();
        return HeaderLines.size() == 1 ? HeaderLines[0] : "<" + std::to_string(HeaderLines.size()) + " lines>";
    }
};

TEST_F(LibraryLines, LineFormsAreLowerCase)
{
    // An instruction gains four blanks of indent, a label gains a colon and no indent, and a plain
    // line gains nothing. The Ä inside the comment must come through unchanged, so lower-casing
    // may touch only plain letters.
    EXPECT_EQ(Line_Of([] { Emit_Library_Instruction("MOV.W #0x1A,W0 ; [Ä]"); }), "    mov.w #0x1a,w0 ; [Ä]");
    EXPECT_EQ(Line_Of([] { Emit_Library_Label("__Delay__MS_"); }), "__delay__ms_:");
    EXPECT_EQ(Line_Of([] { Emit_Library_Line(".GLOBAL __Sleep__"); }), ".global __sleep__");
}

TEST_F(LibraryLines, OneInstructionWriters)
{
    // The call is held as a function so that it runs inside Line_Of, after HeaderLines has been
    // emptied, and not while the table is built.
    struct Case {
        std::function<void()> Write;
        const char* Line;
    };
    // For the byte writers with a second argument, 0 adds ",wreg" as destination, while 1 and 2
    // leave the result in the named register. A literal subtraction is written as an addition
    // modulo 256: 3 becomes 256 - 3 = 253 and 1 becomes 255, but 0 must stay 0 because 256 does
    // not fit a byte. The blank after "sleep" belongs to the expected text.
    const Case cases[] = {
        {[] { Emit_Library_Andb("BPF", 0); }, "    and.b bpf,wreg"},
        {[] { Emit_Library_Andb("BPF", 1); }, "    and.b bpf"},
        {[] { Emit_Library_Subb("TQ0", 0); }, "    sub.b tq0,wreg"},
        {[] { Emit_Library_Incb("TQ0", 2); }, "    inc.b tq0"},
        {[] { Emit_Library_Iorb("TQ0", 0); }, "    ior.b tq0,wreg"},
        {[] { Emit_Library_Movb("WREG2H", 0); }, "    mov.b wreg2h,wreg"},
        {[] { Emit_Library_Movb("TQ1", 1); }, "    mov.b tq1"},
        {[] { Emit_Library_Clrb("WREG1H"); }, "    clr.b wreg1h"},
        {[] { Emit_Library_Movb_To("GPR"); }, "    mov.b wreg,gpr"},
        {[] { Emit_Library_Andb_Literal("15"); }, "    and.b #15,w0"},
        {[] { Emit_Library_Addb_Literal("48"); }, "    add.b #48,w0"},
        {[] { Emit_Library_Movb_Literal("4"); }, "    mov.b #4,w0"},
        {[] { Emit_Library_Iorb_Literal("128"); }, "    ior.b #128,w0"},
        {[] { Emit_Library_Subb_Literal("3"); }, "    add.b #253,w0"},
        {[] { Emit_Library_Subb_Literal("1"); }, "    add.b #255,w0"},
        {[] { Emit_Library_Subb_Literal("0"); }, "    add.b #0,w0"},
        {[] { Emit_Library_Btssw("WREG1", "15"); }, "    btss.w wreg1,#15"},
        {[] { Emit_Library_Btscw("WREG0", "15"); }, "    btsc.w wreg0,#15"},
        {[] { Emit_Library_Set_Carry(); }, "    bset.w sr,#0"},
        {[] { Emit_Library_Rcall("__delay__us_"); }, "    rcall __delay__us_"},
        {[] { Emit_Library_Call("t__lt"); }, "    call t__lt"},
        {[] { Emit_Library_Goto("__hrsout1"); }, "    goto __hrsout1"},
        {[] { Emit_Library_Bra("1f"); }, "    bra 1f"},
        {[] { Emit_Library_Bra_Z("mx__x"); }, "    bra z,mx__x"},
        {[] { Emit_Library_Bra_NZ("1b"); }, "    bra nz,1b"},
        {[] { Emit_Library_Bra_C("2f"); }, "    bra c,2f"},
        {[] { Emit_Library_Bra_NC("1b"); }, "    bra nc,1b"},
        {[] { Emit_Library_Sleep(); }, "    sleep "},
        {[] { Emit_Library_Clrwdt_Or_Nop(); }, "    nop"},
    };
    // This loop has to run before WATCHDOG is set below, since the last row expects "nop".
    for (const Case& c : cases)
        EXPECT_EQ(Line_Of(c.Write), c.Line);
    // Unlike the variant that falls back to "nop", this writer emits no line at all here, which
    // Line_Of reports as a count.
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt(); }), "<0 lines>");
    DeclareSettings.WATCHDOG = 1;
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt(); }), "    clrwdt");
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt_Or_Nop(); }), "    clrwdt");
}

// SR is recognised by its data address: any name of that address gets the
// word form spelled SR.
TEST_F(LibraryLines, BitWritersTakeTheWordFormOnSr)
{
    // The checks below use register addresses of this device, so the test stops at once if it
    // cannot be loaded.
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    EXPECT_EQ(Line_Of([] { Emit_Library_Bset("SR", "0"); }), "    bset.w sr,#0");
    EXPECT_EQ(Line_Of([] { Emit_Library_Bset("WREG4", "0"); }), "    bset.b wreg4,#0");
    EXPECT_EQ(Line_Of([] { Emit_Library_Btss("SR", "1"); }), "    btss.w sr,#1");
    EXPECT_EQ(Line_Of([] { Emit_Library_Btsc("BPF", "2"); }), "    btsc.b bpf,#2");
    // Another name of SR's address.
    PassNumber = 1;
    // Starting from a fresh operand keeps fields of an earlier one out of the entry. The entry is
    // added with PassNumber at 1, and the lookups then run with it at 4.
    CurrentOperand = TOperand{};
    CurrentOperand.AsmText = "STATUS";
    // The address is copied from SR, so the new name shares nothing with it but the location.
    CurrentOperand.Address = Get_Operand_Address("SR");
    CurrentOperand.TypeCode = tcWord;
    Add_Var_Entry(0, 3, maNormal, "STATUS", ekRegister, 0, 0, 0);
    PassNumber = 4;
    // Guards the next check: if the alias did not resolve to SR's address, 0x42, the Bclr result
    // would say nothing about recognition by address.
    ASSERT_EQ(Get_Operand_Address("STATUS"), 0x42);
    // The name passed in is STATUS, yet the line must say "sr" and use the word form.
    EXPECT_EQ(Line_Of([] { Emit_Library_Bclr("STATUS", "3"); }), "    bclr.w sr,#3");
    EXPECT_EQ(Line_Of([] { Emit_Library_Btssw("SR", "1"); }), "    btss.w sr,#1");
}

TEST_F(LibraryLines, PortRegisterMappers)
{
    struct Case {
        const char* Name;
        const char* Lat;
        const char* Tris;
        const char* Port;
    };
    const Case cases[] = {
        {"PORTB", "LATB", "TRISB", "PORTB"},   {"LATB", "LATB", "TRISB", "PORTB"},
        {"TRISB", "", "TRISB", "PORTB"},       {"PORTBH", "LATBH", "TRISBH", "PORTBH"},
        {"TRISCH", "", "TRISCH", "PORTCH"},    {"LATJ", "LATJ", "TRISJ", "PORTJ"},
        {"PORTI", "", "PORTI", ""},            {"PORTK", "", "PORTK", ""},
        {"TRISKH", "", "TRISKH", ""},          {"PORTH", "LATH", "TRISH", "PORTH"},
        {"portb", "", "portb", ""},            {"PORTBX", "", "PORTBX", ""},
        {"GPR", "", "GPR", ""},                {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Map_Port_To_Lat(c.Name), c.Lat) << c.Name;
        EXPECT_EQ(Map_Port_To_Tris(c.Name), c.Tris) << c.Name;
        EXPECT_EQ(Map_Port_To_Port(c.Name), c.Port) << c.Name;
    }
}

TEST_F(LibraryLines, RoutineTextLinesAndSubstitutions)
{
    HeaderLines.clear();
    // Blank lines and source indentation are dropped, then instructions get four blanks while
    // labels, directives and comments start at the margin. A leading bar keeps the rest of its
    // line as spaced, but {N} is still replaced there. {idle} needs no entry in the substitution
    // list.
    Emit_Library_Text(R"(
        .global Routine
        Routine:
        ; a comment
            Mov.w #{N},W0
        1:
            {idle}
            Bra NZ,1b
        |    .word {N},2
    )",
                      {{"N", "42"}});
    EXPECT_EQ(HeaderLines, (TLineList{".global routine", "routine:", "; a comment", "    mov.w #42,w0", "1:", "    nop",
                                      "    bra nz,1b", "    .word 42,2"}));
}

// The shared forms of the runtime routine texts: stack saves and exits from
// one register list, constants as immediate words, 4-word frame moves and
// Horner steps. A malformed form is written as it stands, so the assembler
// refuses it instead of the routine silently losing lines.
TEST_F(LibraryLines, RoutineTextForms)
{
    struct TCase {
        const char* Text;
        TLineList Lines;
    };
    // Ranges are saved as even-aligned pairs, single registers as words, and restores run through
    // the whole list backwards. Constants load low word first: 305419896 is 0x12345678, so w6 gets
    // 0x5678 and w7 gets 0x1234. A word of 0 uses clr.w, 0xffff uses setm.w, and in load64 an
    // aligned pair of zero words shares one mul.uu by 0. Each Horner step copies the factor,
    // multiplies, loads the next constant and adds.
    const TCase cases[] = {
        {"{save w8-w13}", {"    push.d w8", "    push.d w10", "    push.d w12"}},
        {"{save w10 w8-w9 w4-w5 w3}", {"    push.w w10", "    push.d w8", "    push.d w4", "    push.w w3"}},
        {"{restore w8-w13 w4-w7}",
         {"    pop.d w6", "    pop.d w4", "    pop.d w12", "    pop.d w10", "    pop.d w8"}},
        {"{exit w3 w10-w11}", {"    pop.d w10", "    pop.w w3", "    return"}},
        {"{leave w8-w13}", {"    pop.d w12", "    pop.d w10", "    pop.d w8", "    ulnk", "    return"}},
        {"{save-mov w8-w9 w12}", {"    mov.d w8,[w15++]", "    mov.w w12,[w15++]"}},
        {"{leave-mov w8-w11}", {"    mov.d [--w15],w10", "    mov.d [--w15],w8", "    ulnk", "    return"}},
        {"{load32 w2 0x3f800000}", {"    clr.w w2", "    mov.w #0x3f80,w3"}},
        {"{load32 w0 0x7fffffff}", {"    setm.w w0", "    mov.w #0x7fff,w1"}},
        {"{load32 w0 0}", {"    clr.w w0", "    clr.w w1"}},
        {"{load32 w6 305419896}", {"    mov.w #0x5678,w6", "    mov.w #0x1234,w7"}},
        {"{load64 w4 0x401921fb54442d18}",
         {"    mov.w #0x2d18,w4", "    mov.w #0x5444,w5", "    mov.w #0x21fb,w6", "    mov.w #0x4019,w7"}},
        {"{load64 w4 0x3fe0000000000000}", {"    mul.uu w4,#0,w4", "    clr.w w6", "    mov.w #0x3fe0,w7"}},
        {"{load64 w0 0}", {"    mul.uu w0,#0,w0", "    mul.uu w2,#0,w2"}},
        {"{load64 w4 0x41b1c5831a000000}",
         {"    clr.w w4", "    mov.w #0x1a00,w5", "    mov.w #0xc583,w6", "    mov.w #0x41b1,w7"}},
        {"{load64 w0 0x7fffffffffffffff}",
         {"    setm.w w0", "    setm.w w1", "    setm.w w2", "    mov.w #0x7fff,w3"}},
        {"{mov64 [w14],w4}",
         {"    mov.w [w14],w4", "    mov.w [w14+2],w5", "    mov.w [w14+4],w6", "    mov.w [w14+6],w7"}},
        {"{mov64 w0,[w14+8]}",
         {"    mov.w w0,[w14+8]", "    mov.w w1,[w14+10]", "    mov.w w2,[w14+12]", "    mov.w w3,[w14+14]"}},
        {"{horner32 w12 0x3c08873e 0xbe2aaaa4}",
         {"    mov.d w12,w2", "    rcall ___mulsf3", "    mov.w #0x873e,w2", "    mov.w #0x3c08,w3", "    rcall ___addsf3",
          "    mov.d w12,w2", "    rcall ___mulsf3", "    mov.w #0xaaa4,w2", "    mov.w #0xbe2a,w3",
          "    rcall ___addsf3"}},
        {"{horner64 w8 0x3ff0000000000000}",
         {"    mov.d w8,w4", "    mov.d w10,w6", "    rcall ___muldf3", "    mul.uu w4,#0,w4", "    clr.w w6",
          "    mov.w #0x3ff0,w7", "    rcall ___adddf3"}},
        {"{horner64 [w14+8] 0}",
         {"    mov.w [w14+8],w4", "    mov.w [w14+10],w5", "    mov.w [w14+12],w6", "    mov.w [w14+14],w7",
          "    rcall ___muldf3", "    mul.uu w4,#0,w4", "    mul.uu w6,#0,w6", "    rcall ___adddf3"}},
        // Malformed: written as they stand.
        {"{save w9-w12}", {"    {save w9-w12}"}},
        {"{save}", {"    {save}"}},
        {"{push w8-w9}", {"    {push w8-w9}"}},
        {"{restore w8 x}", {"    {restore w8 x}"}},
        {"{load32 w0 0x100000000}", {"    {load32 w0 0x100000000}"}},
        {"{load64 w14 1}", {"    {load64 w14 1}"}},
        {"{load64 w4 0x3fg0}", {"    {load64 w4 0x3fg0}"}},
        {"{mov64 w4,w5}", {"    {mov64 w4,w5}"}},
        {"{horner64 w9 1}", {"    {horner64 w9 1}"}},
        {"{horner32 w12}", {"    {horner32 w12}"}},
    };
    // The malformed rows cover an odd first register (w9-w12), a value needing 33 bits, a bad hex
    // digit, and w14, which leaves no room for four registers up to w15. The complete form is
    // kept, with no partial output: {restore w8 x} does not pop w8 first.
    for (const TCase& c : cases) {
        HeaderLines.clear();
        Emit_Library_Text(c.Text);
        EXPECT_EQ(HeaderLines, c.Lines) << c.Text;
    }
    // The writers behind the forms, called directly.
    HeaderLines.clear();
    Emit_Library_Saves("w6-w13");
    // With false the exit has no "ulnk" before "return", as in {exit}, in contrast to {leave}.
    Emit_Library_Exit("w6-w13", false);
    // The pops must mirror the pushes exactly, because "return" takes its address from the stack
    // just beneath the saved registers.
    EXPECT_EQ(HeaderLines, (TLineList{"    push.d w6", "    push.d w8", "    push.d w10", "    push.d w12", "    pop.d w12",
                                      "    pop.d w10", "    pop.d w8", "    pop.d w6", "    return"}));
}

}  // namespace
