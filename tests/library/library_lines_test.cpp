// The library line writers: line forms and lower case, the one-instruction
// writers, the SR form of the bit writers, the port-register mappers and the
// routine-text writer.
#include <functional>

#include "compiler/symbols/operands.h"
#include "library_test_support.h"

namespace {

using namespace libtest;

class LibraryLines : public LibraryTest {
protected:
    static std::string Line_Of(const std::function<void()>& write)
    {
        HeaderLines.clear();
        write();
        return HeaderLines.size() == 1 ? HeaderLines[0] : "<" + std::to_string(HeaderLines.size()) + " lines>";
    }
};

TEST_F(LibraryLines, LineFormsAreLowerCase)
{
    EXPECT_EQ(Line_Of([] { Emit_Library_Instruction("MOV.W #0x1A,W0 ; [Ä]"); }), "    mov.w #0x1a,w0 ; [Ä]");
    EXPECT_EQ(Line_Of([] { Emit_Library_Label("__Delay__MS_"); }), "__delay__ms_:");
    EXPECT_EQ(Line_Of([] { Emit_Library_Line(".GLOBAL __Sleep__"); }), ".global __sleep__");
}

TEST_F(LibraryLines, OneInstructionWriters)
{
    struct Case {
        std::function<void()> Write;
        const char* Line;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(Line_Of(c.Write), c.Line);
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt(); }), "<0 lines>");
    DeclareSettings.WATCHDOG = 1;
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt(); }), "    clrwdt");
    EXPECT_EQ(Line_Of([] { Emit_Library_Clrwdt_Or_Nop(); }), "    clrwdt");
}

// SR is recognised by its data address: any name of that address gets the
// word form spelled SR.
TEST_F(LibraryLines, BitWritersTakeTheWordFormOnSr)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    EXPECT_EQ(Line_Of([] { Emit_Library_Bset("SR", "0"); }), "    bset.w sr,#0");
    EXPECT_EQ(Line_Of([] { Emit_Library_Bset("WREG4", "0"); }), "    bset.b wreg4,#0");
    EXPECT_EQ(Line_Of([] { Emit_Library_Btss("SR", "1"); }), "    btss.w sr,#1");
    EXPECT_EQ(Line_Of([] { Emit_Library_Btsc("BPF", "2"); }), "    btsc.b bpf,#2");
    // Another name of SR's address.
    PassNumber = 1;
    CurrentOperand = TOperand{};
    CurrentOperand.AsmText = "STATUS";
    CurrentOperand.Address = Get_Operand_Address("SR");
    CurrentOperand.TypeCode = tcWord;
    Add_Var_Entry(0, 3, maNormal, "STATUS", ekRegister, 0, 0, 0);
    PassNumber = 4;
    ASSERT_EQ(Get_Operand_Address("STATUS"), 0x42);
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

}  // namespace
