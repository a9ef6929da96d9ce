// The character LCD routines: the waits and strobes by oscillator, the pin
// lines of each wiring, the library through the assembler in its forms, and
// runs against the HD44780 model: text in place on 1, 2 and 4 lines over 4
// and 8 data lines, port and single pins, Cls, __cursor, __rep and code
// strings.
#include <string>
#include <vector>

#include "display_test_support.h"
#include "library_test_support.h"
#include "compiler/driver/compile_defaults.h"
#include "tests/sim/sim24_lcd.h"

namespace {

using namespace libtest;

// The settings as a compile starts with them.
void Lcd_Declare_Defaults()
{
    Set_Compile_Defaults();
    DeclareSettings.STACK_START_ADDRESS = 0x1000;
}

class LcdRoutines : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Lcd_Declare_Defaults();
    }

    TLineList Print_Lines(double xtal)
    {
        DeclareSettings.XTAL = xtal;
        LibraryRequests.print = 1;
        HeaderLines.clear();
        Write_Lcd_Print_Routines();
        return HeaderLines;
    }
};

bool Lines_Contain(const TLineList& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines after `label:` up to the next non-numeric label.
TLineList Section_After(const TLineList& lines, const std::string& label)
{
    TLineList out;
    auto it = std::find(lines.begin(), lines.end(), label + ":");
    if (it == lines.end())
        return out;
    for (++it; it != lines.end() && !Is_Routine_Label(*it); ++it)
        out.push_back(*it);
    return out;
}

TEST_F(LcdRoutines, WaitsAndStrobeByOscillator)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    // XTAL 4: the command wait of 2000 us is a repeat; the strobe a branch.
    TLineList lines = Print_Lines(4);
    EXPECT_EQ(Section_After(lines, "__print__command")[0], "    rcall __print__send_data");
    EXPECT_EQ(Section_After(lines, "__print__command")[1], "    repeat #3998");
    // A clear or a return home waits 5000 us; the command 0 goes at once.
    const TLineList skip1 = Section_After(lines, "__print__skip1");
    ASSERT_GE(skip1.size(), 5u);
    EXPECT_EQ(TLineList(skip1.begin() + 5, skip1.end()),
              (TLineList{"    bra c,__print__command", "    cp0.b wreg4", "    bra z,__print__send_data",
                         "    rcall __print__send_data", "    repeat #9998", "    nop", "    return"}));
    EXPECT_TRUE(Lines_Contain(lines, "    bra $ + 2"));
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    EXPECT_EQ(LibraryRequests.send__byte, 1);
    // XTAL 80: beyond the repeat limit, a call of the microsecond delay.
    lines = Print_Lines(80);
    const TLineList command = Section_After(lines, "__print__command");
    EXPECT_EQ(TLineList(command.begin() + 1, command.begin() + 3), (TLineList{"    mov.w #2000,w0", "    call __delay__us_"}));
    // XTAL 32: the strobe holds E high 16 cycles; with four lines the pause
    // after the nibble is the same.
    lines = Print_Lines(32);
    const TLineList send = Section_After(lines, "__print__lp");
    int repeats = 0;
    for (const std::string& line : send)
        repeats += line == "    repeat #14";
    EXPECT_EQ(repeats, 2);
    // Below XTAL 20 no pause after the nibble.
    lines = Print_Lines(16);
    repeats = 0;
    for (const std::string& line : Section_After(lines, "__print__lp"))
        repeats += line == "    repeat #6";
    EXPECT_EQ(repeats, 1);
    // No waits for zero settings.
    DeclareSettings.LCD_COMMANDUS = 0;
    DeclareSettings.LCD_DATAUS = 0;
    lines = Print_Lines(4);
    EXPECT_EQ(Section_After(lines, "__print__command")[1], "    return");
    EXPECT_EQ(Section_After(lines, "__print__lp").back(), "    return");
}

TEST_F(LcdRoutines, PinLinesOfEachWiring)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    // The default: four lines on PORTB.4-7; enable and select on PORTB.
    TLineList lines = Print_Lines(4);
    TLineList head = Routine_Body("__print");
    EXPECT_EQ(TLineList(head.begin(), head.begin() + 10),
              (TLineList{"    push.w w4", "    push.d w2", "    mov.b wreg,wreg4h", "    bclr.b latb,#2",
                         "    bclr.b latb,#3", "    bclr.b trisb,#2", "    bclr.b trisb,#3", "    mov.b #15,w0",
                         "    and.b trisb", "    mov.b wreg4h,wreg"}));
    EXPECT_FALSE(Lines_Contain(lines, "    swap.b w4") && Section_After(lines, "__print__send_data").front() == "    swap.b w4");
    // The prefix 254 is compared in W2, which the routine saves.
    EXPECT_TRUE(Lines_Contain(lines, "    mov.b #254,w2"));
    EXPECT_FALSE(Lines_Contain(lines, "    mov.b #254,w1"));
    // A first data pin of 8 to 15 names the high byte of the port.
    DeclareSettings.LCD_DTPIN = {"PORTB", 8};
    lines = Print_Lines(4);
    EXPECT_TRUE(Lines_Contain(lines, "    and.b trisbh"));
    EXPECT_TRUE(Lines_Contain(lines, "    ior.b portbh"));
    EXPECT_EQ(Section_After(lines, "__print__send_data").front(), "    swap.b w4");
    // Single pins: the high ones through the high byte register.
    DeclareSettings.LcdDataPinsGiven = true;
    DeclareSettings.LCD_DATA4_PIN = {"PORTB", 12};
    DeclareSettings.LCD_DATA5_PIN = {"PORTA", 1};
    lines = Print_Lines(4);
    EXPECT_TRUE(Lines_Contain(lines, "    bclr.b trisbh,#4"));
    EXPECT_TRUE(Lines_Contain(lines, "    bset.b latbh,#4"));
    EXPECT_TRUE(Lines_Contain(lines, "    btss.w wreg4,#4"));
    EXPECT_TRUE(Lines_Contain(lines, "    bclr.b trisa,#1"));
    // Four single pins send bits 4 to 7 of W4: no swap whatever LCD_DTPIN.
    EXPECT_FALSE(Lines_Contain(lines, "    swap.b w4") && Section_After(lines, "__print__send_data").front() == "    swap.b w4");
    // Eight lines on the port.
    DeclareSettings.LcdDataPinsGiven = false;
    DeclareSettings.LCD_INTERFACE = 8;
    DeclareSettings.LCD_DTPIN = {"PORTB", 0};
    lines = Print_Lines(4);
    EXPECT_TRUE(Lines_Contain(lines, "    clr.b trisb"));
    EXPECT_TRUE(Lines_Contain(lines, "    mov.b wreg,latb"));
    EXPECT_TRUE(Lines_Contain(lines, "    mov.b #56,w0"));
    DeclareSettings.LCD_LINES = 1;
    lines = Print_Lines(4);
    EXPECT_TRUE(Lines_Contain(lines, "    mov.b #48,w0"));
    // Disabled: not written, its routines still requested.
    LibraryDisables.PRINT = 1;
    LibraryRequests.delay__us = 0;
    lines = Print_Lines(4);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(LibraryRequests.delay__us, 1);
    // A graphic display takes the other __print.
    LibraryDisables.PRINT = 0;
    DeclareSettings.LCD_TYPE = 1;
    EXPECT_TRUE(Print_Lines(4).empty());
}

TEST_F(LcdRoutines, CursorClsRepAndCodeStringText)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    LibraryRequests.gen__cls = 1;
    LibraryRequests.cursor = 1;
    LibraryRequests.lcd__const_cursor = 1;
    HeaderLines.clear();
    Write_Lcd_Clear_Cursor_Routines();
    EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"_alcd__cls_", "__gen__cls", "__cursor", "__lcd__const_cursor",
                                                        "__const_cursor"}));
    EXPECT_EQ(HeaderLines[0], ".global __gen__cls");
    EXPECT_TRUE(Has_Line("    mul.uu w0,w2,w0"));
    DeclareSettings.LCD_LINES = 4;
    HeaderLines.clear();
    Write_Lcd_Clear_Cursor_Routines();
    EXPECT_TRUE(Has_Line("    mov.b #148,w6"));
    EXPECT_FALSE(Has_Line("    mul.uu w0,w2,w0"));
    // Disabled clear and cursor still request the dispatcher.
    LibraryDisables.LCD_CLS = 1;
    LibraryDisables.LCD_CURSOR = 1;
    LibraryDisables.CURSOR = 1;
    LibraryRequests.send__byte = 0;
    HeaderLines.clear();
    Write_Lcd_Clear_Cursor_Routines();
    EXPECT_TRUE(HeaderLines.empty());
    EXPECT_EQ(LibraryRequests.send__byte, 1);

    LibraryRequests.rep = 1;
    LibraryRequests.print__code_string = 1;
    LibraryRequests.serout_flow_timeout = 1;
    DeclareSettings.LCD_TYPE = 2;
    HeaderLines.clear();
    Write_Lcd_Print_Routines();
    // The character in W0 kept around each send (Serout's routines shift it
    // out of W0).
    EXPECT_EQ(Routine_Body("__rep"), (TLineList{"1:", "    cp0.b wreg3", "    bset.w sr,#0", "    bra z,2f",
                                                "    push.w w0", "    push.w w3", "    call __send__byte_",
                                                "    pop.w w3", "    pop.w w0", "    bra nc,2f", "    dec.b wreg3",
                                                "    bra 1b", "2:", "    return"}));
    EXPECT_EQ(LibraryRequests.print, 1);
    DeclareSettings.ACCESS_UPPER_64K = 1;
    HeaderLines.clear();
    Write_Lcd_Print_Routines();
    const TLineList code = Routine_Body("__print__code_string");
    EXPECT_EQ(code.front(), "    mov.w #0,w2");
    EXPECT_TRUE(Has_Line("    mov.w w1,tblpag"));
}

// ---- Through the assembler --------------------------------------------------------

struct TLcdForm {
    int LcdType;
    int Interface;
    int Lines;
    bool SinglePins;
    int DataPin;
    int Upper;
    bool Flow;
};

TEST_F(LcdRoutines, LibraryAssemblesInItsForms)
{
    const TLcdForm forms[] = {
        {0, 4, 2, false, 4, 0, false}, {0, 4, 1, false, 0, 1, true},  {0, 8, 4, false, 8, 0, false},
        {0, 8, 2, true, 4, 1, false},  {0, 4, 4, true, 12, 0, true},  {1, 8, 2, false, 0, 0, false},
        {1, 8, 2, false, 0, 1, true},
    };
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"})
        for (const TLcdForm& form : forms)
            for (double xtal : {4.0, 32.0, 80.0}) {
                Reset_Library_State();
                ASSERT_TRUE(Load_Device(device));
                Lcd_Declare_Defaults();
                TDeclareSettings& d = DeclareSettings;
                d.XTAL = xtal;
                d.LCD_TYPE = form.LcdType;
                d.LCD_INTERFACE = form.Interface;
                d.LCD_LINES = form.Lines;
                d.LcdDataPinsGiven = form.SinglePins;
                d.LCD_DTPIN = {"PORTB", form.DataPin};
                d.LCD_DATA6_PIN = {"PORTB", 14};
                d.LCD_CS2PIN = {"PORTB", 9};
                d.ACCESS_UPPER_64K = form.Upper;
                TLibraryRequests& r = LibraryRequests;
                r.print = r.rep = r.print__code_string = r.gen__cls = r.cursor = r.lcd__const_cursor = 1;
                r.serout_flow_timeout = form.Flow ? 1 : 0;
                if (form.Flow)
                    LibraryDisables.SEROUT = 1;
                r.glcd__cls = r.glcd__cursor = r.glcd__square = r.Glcd__Circle = r.Glcd__LineTo = r.glcd__readpixel = 1;
                // The byte writers are the graphic display's (LcdWrite requests them).
                if (form.LcdType == 1)
                    r.Glcd__WriteByte = r.glcd__code_string = r.glcd__code_write = r.glcd__code_udg_write = 1;
                r.glcd_print_modes = r.glcd_print_inverse = r.glcd_print_xor = r.glcd_print_or = 1;
                Write_Runtime_Library();
                const std::string where = std::string(device) + " form " + std::to_string(&form - forms) + " xtal " +
                                          std::to_string(xtal);
                ASSERT_EQ(Joined(MessageLines), "") << where;
                std::string program = Display_Program_Text();
                if (form.Flow)
                    program += "__serout_flow_timeout_:\n    return\n";
                EXPECT_NO_THROW(Assemble_Library(program)) << where;
                if (form.LcdType == 1) {
                    for (const char* label : {"__print", "_glcd__plot_", "_glcd__unplot_", "__ks0108_hsetpixel",
                                              "_glcd__line_", "_glcd__readbyte_direct", "__ks0108_hinitialise_",
                                              "__glcd__code_udg_write"})
                        EXPECT_TRUE(Has_Line(std::string(label) + ":")) << label;
                }
            }
}

// ---- Runs against the display model -----------------------------------------------

struct TLcdRun {
    sim24::Machine Machine;
    std::unique_ptr<sim24::Hd44780> Display;
};

// A call of a library routine with W0 (and W6, W3) loaded.
std::string Call_Line(const std::string& label, int w0, int w6 = -1, int w3 = -1)
{
    std::string text = "    mov.w #" + std::to_string(w0) + ",w0\n";
    if (w6 >= 0)
        text += "    mov.w #" + std::to_string(w6) + ",w6\n";
    if (w3 >= 0)
        text += "    mov.w #" + std::to_string(w3) + ",w3\n";
    return text + "    call " + label + "\n";
}

std::string Print_Text(const std::string& s)
{
    std::string text;
    for (unsigned char c : s)
        text += Call_Line("__send__byte_", c);
    return text;
}

class LcdRun : public LcdRoutines {
protected:
    // Writes the library for the settings made, assembles it with the script
    // as the routine lcd__script, attaches the display on the pins of the
    // settings and runs the script in one run.
    void Run(const std::string& script, const sim24::Hd44780Pins& pins, const std::string& data = "")
    {
        TLibraryRequests& r = LibraryRequests;
        r.print = r.rep = r.print__code_string = r.gen__cls = r.cursor = r.lcd__const_cursor = 1;
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        const std::string program = Display_Program_Text() + data + "lcd__script:\n    mov.w #1,w0\n    mov.w w0,__osm\n" +
                                    "    mov.w #0x5555,w8\n" + script + "    return\n";
        Machine = std::make_unique<sim24::Machine>(Assemble_Library(program));
        Display = std::make_unique<sim24::Hd44780>(pins, DeclareSettings.XTAL);
        Machine->attach(*Display);
        Machine->set_w(15, 0x1000);
        Machine->set_w(1, 0x1111);
        Machine->set_w(2, 0x2222);
        Machine->set_w(4, 0x4444);
        const sim24::RunResult& result = Machine->call("lcd__script", 400000000);
        ASSERT_EQ(result.reason, sim24::Stop::Returned) << result.report();
        EXPECT_EQ(Machine->w(15), 0x1000);
        EXPECT_EQ(Machine->w(8), 0x5555);
    }

    std::unique_ptr<sim24::Machine> Machine;
    std::unique_ptr<sim24::Hd44780> Display;
};

struct TWiring {
    int Interface;
    bool SinglePins;
    int DataPin;   // first data pin of the port, or of the single pins
};

sim24::Hd44780Pins Hd_Model_Pins(const TWiring& wiring)
{
    sim24::Hd44780Pins pins;
    pins.eight_lines = wiring.Interface == 8;
    if (wiring.SinglePins) {
        // Single pins, out of order on two ports, as Lcd_Single_Pins sets them.
        pins.data = {sim24::Pin{'A', 3}, sim24::Pin{'B', 15}, sim24::Pin{'B', 0}, sim24::Pin{'B', 14},
                     sim24::Pin{'B', 13}, sim24::Pin{'A', 4}, sim24::Pin{'B', 9}, sim24::Pin{'B', 5}};
        return pins;
    }
    const int base = pins.eight_lines ? wiring.DataPin
                                      : (wiring.DataPin == 0 || wiring.DataPin == 8 ? wiring.DataPin
                                                                                    : (wiring.DataPin & 8) + 4);
    pins.set_data_port('B', base);
    return pins;
}

void Lcd_Single_Pins()
{
    TDeclareSettings& d = DeclareSettings;
    d.LcdDataPinsGiven = true;
    d.LCD_DATA0_PIN = {"PORTA", 3};
    d.LCD_DATA1_PIN = {"PORTB", 15};
    d.LCD_DATA2_PIN = {"PORTB", 0};
    d.LCD_DATA3_PIN = {"PORTB", 14};
    d.LCD_DATA4_PIN = {"PORTB", 13};
    d.LCD_DATA5_PIN = {"PORTA", 4};
    d.LCD_DATA6_PIN = {"PORTB", 9};
    d.LCD_DATA7_PIN = {"PORTB", 5};
}

TEST_F(LcdRun, TextInPlaceOnEachWiring)
{
    const TWiring wirings[] = {
        {4, false, 4}, {4, false, 0}, {4, false, 8}, {4, false, 12}, {8, false, 0}, {8, false, 8},
        {4, true, 0},  {8, true, 0},
    };
    for (const char* device : {"24FJ64GA002", "33FJ64MC802"})
        for (const TWiring& wiring : wirings)
            for (double xtal : {4.0, 32.0}) {
                Reset_Library_State();
                ASSERT_TRUE(Load_Device(device));
                Lcd_Declare_Defaults();
                DeclareSettings.XTAL = xtal;
                DeclareSettings.LCD_INTERFACE = wiring.Interface;
                DeclareSettings.LCD_DTPIN = {"PORTB", wiring.DataPin};
                // Enable and select away from the data lines.
                DeclareSettings.LCD_ENPIN = {"PORTA", 0};
                DeclareSettings.LCD_RSPIN = {"PORTA", 1};
                if (wiring.SinglePins)
                    Lcd_Single_Pins();
                sim24::Hd44780Pins pins = Hd_Model_Pins(wiring);
                pins.e = {'A', 0};
                pins.rs = {'A', 1};
                const std::string where = std::string(device) + " lines " + std::to_string(wiring.Interface) +
                                          (wiring.SinglePins ? " single" : " port") + " pin " +
                                          std::to_string(wiring.DataPin) + " xtal " + std::to_string(xtal);
                Run(Print_Text("Hello") + Call_Line("__cursor", 3, 2) + Print_Text("W~z") +
                        Call_Line("__lcd__const_cursor", 128 + 10),
                    pins);
                if (HasFatalFailure())
                    return;
                EXPECT_EQ(Display->line(1), "Hello           ") << where;
                EXPECT_EQ(Display->line(2), "  W~z           ") << where;
                EXPECT_EQ(Display->four_bit(), wiring.Interface == 4) << where;
                EXPECT_TRUE(Display->two_line()) << where;
                EXPECT_TRUE(Display->display_on()) << where;
                EXPECT_EQ(Display->address(), 10) << where;
                EXPECT_EQ(Display->violations(), 0) << where;
            }
}

TEST_F(LcdRun, LinesClsCursorRepAndCodeStrings)
{
    for (int lines : {1, 2, 4})
        for (double xtal : {4.0, 20.0, 32.0, 80.0}) {
            Reset_Library_State();
            ASSERT_TRUE(Load_Device("24FJ64GA002"));
            Lcd_Declare_Defaults();
            DeclareSettings.XTAL = xtal;
            DeclareSettings.LCD_LINES = lines;
            const std::string where = "lines " + std::to_string(lines) + " xtal " + std::to_string(xtal);
            std::string script = Print_Text("abc") + "    call _alcd__cls_\n" + Print_Text("X");
            // Line 1 column 0 counts as column 1 on one and two lines (the
            // four-line form tests the word of W4, whose high byte the
            // caller leaves); __rep of 3 and of 0.
            script += Call_Line("__cursor", lines == 4 ? 1 : 0, 1) + Call_Line("__rep", '*', -1, 3) + Call_Line("__rep", '#', -1, 0);
            if (lines == 4)
                script += Call_Line("__cursor", 5, 3) + Print_Text("3") + Call_Line("__cursor", 2, 4) + Print_Text("4");
            if (lines >= 2)
                script += Call_Line("__cursor", 1, 2) + Print_Text("2");
            script += "    mov.w #tbloffset(ct__text),w0\n    mov.w #tblpage(ct__text),w1\n    call __print__code_string\n";
            script += "    mov.w #tbloffset(ct__empty),w0\n    mov.w #tblpage(ct__empty),w1\n    call __print__code_string\n";
            Run(script, sim24::Hd44780Pins{}, "ct__text:\n    .byte 67,83,0\nct__empty:\n    .byte 0\n    .align 2\n");
            if (HasFatalFailure())
                return;
            // After Cls: "X" at 0, then *** at 0 over it, then the code text.
            std::string first = lines == 1 ? "***CS" : "***";
            EXPECT_EQ(Display->line(1, 6), (first + "      ").substr(0, 6)) << where;
            if (lines >= 2) {
                EXPECT_EQ(Display->line(2, 4), "2CS ") << where;
            }
            if (lines == 4) {
                EXPECT_EQ(Display->line(3, 6), "    3 ") << where;
                EXPECT_EQ(Display->line(4, 3), " 4 ") << where;
            }
            EXPECT_TRUE(Display->line(1, 40).find("abc") == std::string::npos) << where;
            EXPECT_EQ(Display->two_line(), lines != 1) << where;
            EXPECT_EQ(Display->violations(), 0) << where;
            // Cls sends the prefixed clear, then a new initialisation comes
            // with the next character.
            const std::vector<uint8_t> commands = Display->command_bytes();
            int clears = 0;
            for (uint8_t c : commands)
                clears += c == 1;
            EXPECT_EQ(clears, 1) << where;
        }
}

// A prefixed 0 (as 1 and 2) leaves without the command wait; a prefixed
// 128 waits LCD_COMMANDUS after it; a lone 254 sends nothing.
TEST_F(LcdRun, PrefixAndCommandWaits)
{
    for (double xtal : {4.0, 32.0}) {
        Reset_Library_State();
        ASSERT_TRUE(Load_Device("24FJ64GA002"));
        Lcd_Declare_Defaults();
        DeclareSettings.XTAL = xtal;
        Run(Print_Text("A") + Call_Line("__print", 254) + Call_Line("__print", 0) + Call_Line("__print", 254) +
                Call_Line("__print", 128 + 5) + Print_Text("B") + Call_Line("__print", 254),
            sim24::Hd44780Pins{});
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<sim24::Hd44780::Transfer>& t = Display->transfers();
        ASSERT_GE(t.size(), 4u);
        std::vector<std::pair<bool, int>> tail;
        for (size_t i = t.size() - 4; i < t.size(); ++i)
            tail.push_back({t[i].rs, t[i].byte});
        EXPECT_EQ(tail, (std::vector<std::pair<bool, int>>{{true, 'A'}, {false, 0}, {false, 133}, {true, 'B'}}));
        const uint64_t perUs = static_cast<uint64_t>(xtal / 2);
        const size_t n = t.size();
        EXPECT_LT(t[n - 2].cycle - t[n - 3].cycle, 200 * perUs);
        EXPECT_GE(t[n - 1].cycle - t[n - 2].cycle, 2000 * perUs);
        EXPECT_EQ(Display->ddram(5), 'B');
        EXPECT_EQ(Machine->w(0) & 0xFF, 254);
        EXPECT_EQ(Machine->w(1), 0x1111);
        EXPECT_EQ(Machine->w(2), 0x2222);
        EXPECT_EQ(Machine->w(4), 0x4444);
        EXPECT_EQ(Display->violations(), 0);
    }
}

// The paged form reads a string across a 64K boundary of code memory from
// the next page on.
TEST_F(LcdRun, PagedCodeStringAcrossAPageBoundary)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    DeclareSettings.ACCESS_UPPER_64K = 1;
    Run("    mov.w #tbloffset(ct__cross),w0\n    mov.w #tblpage(ct__cross),w1\n    call __print__code_string\n",
        sim24::Hd44780Pins{},
        "    .section cross__page,code,address(0x1FFFE)\nct__cross:\n    .byte 65,66,67,68,69,0\n    .text\n");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Machine->symbol("ct__cross"), 0x1FFFE);
    EXPECT_EQ(Display->line(1, 6), "ABCDE ");
}

// The model's wiring from the program's equates: pin numbers as constants,
// a port as a register address (its high byte for bits 8 to 15).
TEST_F(LcdRun, ModelPinsFromTheEquates)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    LibraryRequests.print = 1;
    Write_Runtime_Library();
    sim24::Machine plain = Assemble_Library(Display_Program_Text());
    const sim24::Hd44780Pins defaults = sim24::Hd44780Pins::from_machine(plain);
    EXPECT_EQ(defaults.rs, (sim24::Pin{'B', 3}));
    EXPECT_EQ(defaults.e, (sim24::Pin{'B', 2}));
    EXPECT_FALSE(defaults.eight_lines);
    EXPECT_EQ(defaults.data[4], (sim24::Pin{'B', 4}));
    EXPECT_EQ(defaults.data[7], (sim24::Pin{'B', 7}));
    sim24::Machine declared = Assemble_Library(Display_Program_Text() +
                                               ".set __lcd_interface, 8\n.set __lcd_dtpin, 8\n.set __lcd_rspin, 6\n"
                                               ".set __lcd_rsport, lata\n.set __lcd_enpin, 1\n.set __lcd_enport, latb+1\n");
    const sim24::Hd44780Pins pins = sim24::Hd44780Pins::from_machine(declared);
    EXPECT_EQ(pins.rs, (sim24::Pin{'A', 6}));
    EXPECT_EQ(pins.e, (sim24::Pin{'B', 9}));
    EXPECT_TRUE(pins.eight_lines);
    EXPECT_EQ(pins.data[0], (sim24::Pin{'B', 8}));
    EXPECT_EQ(pins.data[7], (sim24::Pin{'B', 15}));
}

// Without the waits the model sees the transfers come while it is busy: a
// check that the counts of zero above mean something.
TEST_F(LcdRun, DisplayDrivenTooFastIsSeen)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Lcd_Declare_Defaults();
    DeclareSettings.XTAL = 32;
    DeclareSettings.LCD_DATAUS = 0;
    DeclareSettings.LCD_COMMANDUS = 0;
    Run(Print_Text("Hello"), sim24::Hd44780Pins{});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(Display->violations(), 3);
}

} // namespace
