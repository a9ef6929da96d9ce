// The lines of the tone, button, measuring, pulse, servo, touch-screen,
// Push/Pop and EEPROM statements and functions, and their refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/expressions/basic_run.h"

using namespace exprtest;

namespace {

// Checks small BASIC programs against tables: one kind of row gives assembler lines that must
// appear in order, the other a message that must be raised. The table tests put a shared block of
// declarations in front of each row's program, then hand it to one of two helpers. Expect_Lines
// compiles and searches the listing, while Expect_Message goes through Run_Basic and looks at the
// messages alone. The inherited Device selects the target, so a test that needs another one sets
// it before calling a helper.
class PeripheralText : public BasicRun {
protected:
    // The expected lines may be an excerpt: the first DtmfOut row lists the digit load between the
    // w7 load and the call, the second leaves it out. The program must not be empty, because its
    // last line labels a failure; for the Button row that label is "Pressed:", not the statement.
    void Expect_Lines(const std::vector<std::string>& program, const std::vector<std::string>& expected)
    {
        const TLineList lines = Compile_Basic(program);
        EXPECT_TRUE(Lines_In_Order(lines, expected)) << program.back() << "\n" << Lines_Text(lines);
    }
    // The line argument serves only to label a failure, since the refusal programs end in a label
    // line and program.back() would not tell them apart.
    void Expect_Message(const std::vector<std::string>& program, const std::string& message, const std::string& line)
    {
        const TBasicResult r = Run_Basic(program);
        // A failure prints the first message raised, and the test for empty keeps index 0 from
        // being read when the program raised none.
        EXPECT_TRUE(r.Has_Message(message)) << line << ": " << (r.Messages.empty() ? "" : r.Messages[0]);
    }
};

// The types decide what the rows expect: F brings in __u16_float32_, a result stored in D clears
// its high word, and A, S and T are the array, string and bit that many refusals need. Changing a
// type here changes rows in several tests.
const std::vector<std::string> Variables = {"Dim B As Byte", "Dim W As Word", "Dim D As Dword", "Dim F As Float",
                                            "Dim SD As SDword", "Dim S As String * 4", "Dim A[3] As Byte",
                                            "Dim T As Bit"};

// Works on a copy, so the shared declarations stay as they are for the next row. The given lines
// go last, which puts the declarations ahead of their use and keeps the row's own last line at the
// back for Expect_Lines.
std::vector<std::string> With_Variables(const std::vector<std::string>& lines)
{
    std::vector<std::string> all = Variables;
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// The value moved to pinm1 is the pin's bit as a mask: PORTB.3 gives 1 << 3 = 8. Omitted DtmfOut
// times become 200 and 50, so giving 100 alone replaces the first and leaves 50 in w7. Sound makes
// one call for each pair in its list. A PulsIn state is reduced to 0 or 1, as the 5 that is loaded
// as 1 shows.
TEST_F(PeripheralText, ToneButtonAndMeasuringLines)
{
    const struct {
        // Holds the statement with whatever else it needs, such as the label that Button jumps to.
        std::vector<std::string> Program;
        std::vector<std::string> Lines;
    } cases[] = {
        {{"DtmfOut PORTA.1, [1, 2, 3]"},
         {"    mov.w #706,w0", "    mov.w w0,prta1", "    mov.w #2,w0", "    mov.w w0,pinm1", "    mov.w #200,w6",
          "    mov.w #50,w7", "    mov.b #1,w0", "    call __dtmfout_", "    mov.b #2,w0", "    call __dtmfout_",
          "    mov.b #3,w0", "    call __dtmfout_"}},
        {{"DtmfOut PORTA.1, 100, [5]"}, {"    mov.w #100,w6", "    mov.w #50,w7", "    call __dtmfout_"}},
        {{"DtmfOut PORTA.1, 100, 20, [5]"}, {"    mov.w #100,w6", "    mov.w #20,w7", "    call __dtmfout_"}},
        {{"FreqOut PORTB.0, 1000, 440"}, {"    mov.w #1000,w6", "    mov.w #440,w7", "    call __freqout1_"}},
        {{"FreqOut PORTB.0, 1000, 440, 880"}, {"    mov.w #880,w2", "    call __freqout_"}},
        {{"FreqOut B, 1000, 440"}, {"    mov.b _b,wreg", "    call __port_pin__mask_creator1", "    mov.w #1000,w6"}},
        {{"Sound PORTB.2, [100, 10, 50, 20]"},
         {"    mov.w #100,w8", "    mov.w #10,w2", "    call _sound__", "    mov.w #50,w8", "    mov.w #20,w2",
          "    call _sound__"}},
        {{"Button PORTB.0, 0, 100, 10, B, 1, Pressed", "Pressed:"},
         {"    mov.w #714,w0", "    mov.w w0,prta1", "    mov.w #1,w0", "    mov.w w0,pinm1", "    clr.b tq1",
          "    mov.b #100,w0", "    mov.b wreg,tq0", "    mov.b #10,w0", "    mov.b wreg,tq0h", "    mov.b #1,w0",
          "    mov.b wreg,tq1h", "    mov.b _b,wreg", "    call __button_", "    mov.b wreg,_b",
          "    nop;__use__tgoto 1,status,0,pressed"}},
        {{"PULSIN PORTB.3, 5"},
         {"    mov.w #714,w0", "    mov.w w0,prta1", "    mov.w #8,w0", "    mov.w w0,pinm1", "    mov.w #1,w2",
          "    call __pulsein_"}},
        {{"W = PulsIn LATB.3, LOW"}, {"    mov.w #0,w2", "    call __pulsein_", "    mov.w w0,_w"}},
        {{"W = RCIn PORTB.3, HIGH"}, {"    mov.w #1,w0", "    call __rcin_", "    mov.w w0,_w"}},
        {{"W = Pot PORTB.1, 200"}, {"    mov.w #200,w0", "    call __pot_", "    ze w0,w0", "    mov.w w0,_w"}},
        {{"F = Counter PORTB.1, 100"}, {"    mov.w #100,w2", "    call __counter_", "    call __u16_float32_"}},
        {{"ADIN 3, W"}, {"    mov.b #3,w0", "    call __read_adc_", "    mov.w w0,_w"}},
        {{"W = Adin B"}, {"    mov.b _b,wreg", "    call __read_adc_", "    mov.w w0,_w"}},
    };
    for (const auto& c : cases) Expect_Lines(With_Variables(c.Program), c.Lines);
}

// PUSH ALL_WREG saves w14 first because it then becomes the copy pointer; repeat #13 executes the
// move 14 times, for w0 to w13. POP starts at 0x1a = 13 * 2, the address of w13, works downwards
// and restores w14 last. PUSH 70000 takes two words, low one first: 70000 = 1 * 65536 + 4464.
// PulsOut sets the latch opposite to the stated level before its call, and Servo cuts 1500.7 to
// 1500.
TEST_F(PeripheralText, PulseServoTouchPushAndEepromLines)
{
    const struct {
        std::vector<std::string> Program;
        std::vector<std::string> Lines;
    } cases[] = {
        {{"PULSOUT PORTB.2, 100, HIGH"},
         {"    mov.w #714,w0", "    mov.w w0,prta1", "    mov.w #4,w0", "    mov.w w0,pinm1", "    mov.w #100,w2",
          "    bclr.b latb,#2", "    call __pulseout_"}},
        {{"PULSOUT PORTB.2, 100, LOW"}, {"    bset.b latb,#2", "    call __pulseout_"}},
        {{"PWM LATB.4, W, 50"},
         {"    mov.w _w,w3", "    mov.w #50,w2", "    mov.w #714,w0", "    mov.w w0,prta1", "    mov.w #16,w0",
          "    mov.w w0,pinm1", "    call __pwm_"}},
        {{"SERVO PORTB.1, 1500.7"},
         {"    bclr.b trisb,#1", "    bset.b latb,#1", "    mov.w #1500,w0", "    call __delay__us_",
          "    bclr.b latb,#1"}},
        {{"W = TOUCH_HOTSPOT(10, 20, 100, 80)"},
         {"    mov.w #10,w7", "    mov.w #20,w6", "    mov.w #100,w5", "    mov.w #80,w0", "    call _touch__hotspot_",
          "    mov.w w0,_w"}},
        {{"TOUCH_READ"}, {"    call _touch__read_"}},
        {{"SD = TOUCH_ACTIVE()"}, {"    call _touch__active_", "    asr.w w0,#15,w1"}},
        {{"D = TOUCH_ACTIVE"}, {"    call _touch__active_", "    mov.w w0,_d", "    clr.w _dhh"}},
        {{"PUSH ALL_WREG"}, {"    push.w w14", "    mov.w #0x00,w14", "    repeat #13", "    mov.w [w14++],[w15++]"}},
        {{"POP ALL_WREG"}, {"    mov.w #0x1a,w14", "    repeat #13", "    mov.w [--w15],[w14--]", "    pop.w w14"}},
        {{"PUSH 70000"}, {"    mov.w #4464,w0", "    mov.w w0,[w15++]", "    mov.w #1,w0", "    mov.w w0,[w15++]"}},
        {{"W = KEYBOARD_IN"}, {"    call kb__in", "    ze w0,w0", "    mov.w w0,_w"}},
        {{"B = SONYIN"}, {"    call __sonyin_", "    mov.b wreg,_b"}},
    };
    for (const auto& c : cases) Expect_Lines(With_Variables(c.Program), c.Lines);
}

// The EEPROM and USB rows depend on the device in use, so they hold only while this test keeps the
// default one.
TEST_F(PeripheralText, Refusals)
{
    const struct {
        const char* Line;
        // May be just part of the text: "is an unsupported variable type/value" stands without the
        // item that the full message names in front of it.
        const char* Message;
    } errors[] = {
        {"FreqOut A, 100, 200", "Arrays or Strings not allowed as a Pin declaration"},
        {"DtmfOut S, [1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"PulsIn T, 1", "Must be a port.bit combination"},
        {"PulsIn B, 1", "Must be a port.bit combination"},
        {"PulsOut TRISB.1, 100", "Must be a port.bit combination"},
        {"PulsIn PORTB.1 + 1, 1", "Expressions not supported at this position"},
        {"PulsIn PORTB.1, W", "Must be an integer constant for the State"},
        {"RCIn PORTB.1, W", "Must be a Constant value for the State"},
        {"PulsIn PORTB.1, B + 1", "Expressions cannot be used for State value"},
        {"RCIn PORTB.1, B + 1", "Expressions cannot be used for the State value"},
        {"PulsIn PORTB.1 1", "Comma missing"},
        {"PWM B, 10, 20", "is an unsupported variable type/value"},
        {"PWM A, 10, 20", "Arrays or Strings not allowed as a Pin declaration"},
        {"PulsOut PORTB.1, 100,", "Initial state condition missing"},
        {"PulsOut PORTB.1, 100, UP", "Invalid initial state condition. High or Low only"},
        {"Servo B, 100", "Must be a Port.Bit declaration for the Servo pin"},
        {"Servo T, 100", "Unknown Port"},
        {"Servo PORTB.1, \"AB\"", "A Quoted character string is not supported at this position"},
        {"Sound PORTB.1, 100, 10", "Square opening bracket '[' missing"},
        {"Sound PORTB.1, [100, 10, 50]", "Comma missing"},
        {"DtmfOut PORTB.1, [1, 2", "Square closing bracket ']' missing"},
        {"Sound2 PORTB.1, [100, 10]", "The Sound2 command is not supported in Galvex24"},
        {"Button PORTB.0, 0, 100, 10, F, 1, Lbl", "is an unsupported variable type/value"},
        {"Button PORTB.0, 0, 100, 10, B + 1, 1, Lbl", "User variable in Button cannot be an expression"},
        {"Button PORTB.0, 0, 100, 10, B, 1, ", "Label Missing"},
        {"W = TOUCH_ACTIVE(", "Closing parenthasis missing"},
        {"W = TOUCH_HOTSPOT(1, 2 3, 4)", "Comma missing"},
        {"W = RC5IN", "RC5In is not supported with Galvex24 yet"},
        {"XIN", "Xin not supported with Galvex24"},
        {"XOUT", "Xout not supported with Galvex24"},
        {"USBSERVICE", "USBService not supported with Galvex24 yet"},
        {"USBINIT", "Microcontroller does not support USB"},
        {"POP W + 1", "General Syntax Error"},
        {"POP 2.5", "General Syntax Error"},
        {"POP \"AB\"", "A Quoted character string is not supported at this position"},
        {"POP HIGH", "Inline Commands not supported at this position"},
        {"PUSH BIT B", "Cannot force a Bit length for Push"},
        {"PUSH STRING S", "Cannot force a String length for Push"},
        {"PUSH [W3", "Closing square brace missing"},
        {"PUSH B W", "Comma missing"},
        {"W = EREAD 0", "No Eeprom memory on this microcontroller"},
        {"EWRITE 0, [1]", "No Eeprom memory on this microcontroller"},
        {"CERASE 0", "CErase not implemented with Galvex24"},
        {"CWRITE 0, [1]", "CWrite not implemented with Galvex24"},
        {"ADIN \"AB\", W", "A Quoted character string is not supported at this position"},
        {"ADIN 3", "Comma missing"},
        {"ADIN 3, S", "is an unsupported variable type/value"},
        {"ADIN A, W", "is an unsupported variable type/value"},
        {"HPWM A, 1, 2", "is an unsupported variable type/value"},
        {"HPWM 1, ADIN 3, 2", "Inline Commands not supported at this position"},
        {"FreqOut T, 100, 200", "Unknown Port"},
    };
    for (const auto& e : errors) {
        // The label is defined after the statement so that the Button rows naming Lbl have a
        // target and meet the refusal they are meant for.
        Expect_Message(With_Variables({e.Line, "Lbl:"}), e.Message, e.Line);
    }
}

// (EWrite of a wide constant, on a device with a data EEPROM: EepromRun.)
TEST_F(PeripheralText, ServoOnPortC)
{
    // Must come before the compile below. The default device has no port C, so the pin would not
    // be known there.
    Device = "33EP512MU810";
    // The operands are constants, so no declarations are needed. The lines match those of the port
    // B row except for the register names.
    Expect_Lines({"SERVO PORTC.1, 1500.7"},
                 {"    bclr.b trisc,#1", "    bset.b latc,#1", "    mov.w #1500,w0", "    call __delay__us_",
                  "    bclr.b latc,#1"});
}

// Refused without a message when the program brings its routines.
TEST_F(PeripheralText, DisabledRoutinesCompile)
{
    // Each #DISABLE precedes the statement it affects. Without it, Refusals expects RC5IN and
    // CWRITE to be turned down with a message.
    const TLineList lines = Compile_Basic(With_Variables({"#DISABLE RC5IN", "W = RC5IN", "#DISABLE CWRITE", "CWRITE 0"}));
    // RC5IN now becomes a plain call whose word result is stored in W. The expected lines cover
    // that statement alone.
    EXPECT_TRUE(Lines_In_Order(lines, {"    call __rc5in_", "    mov.w w0,_w"})) << Lines_Text(lines);
}

}  // namespace
