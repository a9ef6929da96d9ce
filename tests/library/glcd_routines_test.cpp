// The graphic LCD routines and their KS0108 driver: the lines the settings
// shape, and runs against the two-controller model: plot, unplot, line,
// line-to, box, circle, clipping, pixel read, byte write and read, Cls,
// cursor and print with its wrap and modes, each against a host model of
// the routines' algorithms.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display_test_support.h"
#include "library_test_support.h"
#include "tests/sim/sim24_lcd.h"

namespace {

using namespace libtest;

// The stack's start, in RAM on each device (the 33EP's RAM begins at
// 0x1000, where its variables lie).
constexpr uint16_t GlcdStack = 0x1A00;

// The eight bus lines take the byte of port B that starts at bit busFirst (0 or 8), and E, RS and
// CS2 go on the other byte so that they never share pins with the bus. With busFirst 0, `other` is
// 8 and the three lie on bits 10, 11 and 9; with 8 they lie on bits 2, 3 and 1. RW and CS1 stay on
// port A.
void Glcd_Declare_Settings(int busFirst)
{
    TDeclareSettings& d = DeclareSettings;
    d.LCD_TYPE = 1;
    d.LCD_INTERFACE = 8;
    d.LCD_DTPIN = {busFirst == 8 ? "PORTBH" : "PORTB", 0};
    d.LCD_DTPORT = d.LCD_DTPIN.Port;
    const int other = busFirst == 8 ? 0 : 8;
    d.LCD_ENPIN = {"PORTB", other + 2};
    d.LCD_RSPIN = {"PORTB", other + 3};
    d.LCD_RWPIN = {"PORTA", 0};
    d.LCD_CS1PIN = {"PORTA", 1};
    d.LCD_CS2PIN = {"PORTB", other + 1};
    d.STACK_START_ADDRESS = GlcdStack;
}

// Must name the same pins as Glcd_Declare_Settings for the same busFirst: the library drives the
// pins of the settings, while the display model watches these.
sim24::Ks0108Pins Ks0108_Model_Pins(int busFirst)
{
    const int other = busFirst == 8 ? 0 : 8;
    sim24::Ks0108Pins pins;
    pins.e = {'B', other + 2};
    pins.di = {'B', other + 3};
    pins.rw = {'A', 0};
    pins.cs1 = {'A', 1};
    pins.cs2 = {'B', other + 1};
    pins.bus_port = 'B';
    pins.bus_first = busFirst;
    return pins;
}

// The bytes at ct__bytes hold a zero in third place on purpose: the string writer stops there
// after two bytes, while the counted writer has to send it and go on to 0x24.
std::string Glcd_Program_Text()
{
    return Display_Program_Text() + "ct__bytes:\n    .byte 0x81,0x42,0,0x24\n    .align 2\n";
}

// ---- Host model of the drawing routines --------------------------------------------

struct THostGlcd {
    // Indexed by column and then by page of eight rows; bit 0 of a byte is the top row of its
    // page.
    std::array<std::array<uint8_t, 8>, 128> Ram{};
    // Ypos changes its meaning with the last routine: a page after a pixel, a cursor move or a
    // print, but the centre's pixel row after a circle. The drawing test compares both positions
    // with the target's variables, so the difference has to be kept.
    uint16_t Xpos = 0, Ypos = 0, Flag = 0;
    // The start moves along with the line as it is drawn; the end stays behind for line-to and for
    // the next side of a box.
    uint16_t Xs = 0, Ys = 0, Xe = 0, Ye = 0;
    bool Colour = false;   // BPF is clear after reset

    // Coordinates are unsigned, so one that has gone below zero is a large number and fails the
    // same test as one past the right or bottom edge. A clipped pixel leaves Xpos and Ypos as they
    // were. Pixel (3, 13) is bit 5 of page 1, mask 0x20.
    void Set_Pixel(uint16_t x, uint16_t y)
    {
        if (x > 127 || y > 63)
            return;
        Ypos = static_cast<uint16_t>(y >> 3);
        Xpos = x;
        uint8_t& b = Ram[x][y >> 3];
        b = static_cast<uint8_t>(Colour ? b | (1u << (y & 7)) : b & ~(1u << (y & 7)));
    }

    // Draws from Xs, Ys, which the caller has set, to the given end. On return the start equals
    // the end, since the steps reach it exactly on both axes. Points off the display are still
    // stepped through, so a clipped line keeps its slope.
    void Line(uint16_t x1, uint16_t y1)
    {
        Ye = y1;
        Xe = x1;
        uint16_t dy = static_cast<uint16_t>(Ye - Ys), dx = static_cast<uint16_t>(Xe - Xs);
        uint16_t sy = 1, sx = 1;
        // Differences are taken modulo 2^16 and bit 15 is read as their sign. A negative one is
        // negated, and the step 0xFFFF then acts as -1 in 16-bit addition.
        if (dy & 0x8000) {
            dy = static_cast<uint16_t>(-dy);
            sy = 0xFFFF;
        }
        if (dx & 0x8000) {
            dx = static_cast<uint16_t>(-dx);
            sx = 0xFFFF;
        }
        // The start is plotted before the loop, which plots only after a step. A line of no length
        // therefore still gives one pixel.
        Set_Pixel(Xs, Ys);
        // Bresenham's error: the minor delta less half the major one,
        // rounded up.
        if (dx > dy) {
            // From (0,0) to (3,1), dx is 3 and dy is 1, so e starts at 1 - 2 = -1. The first step
            // leaves y alone and brings e to 0; the second moves y and leaves e at -2; the third
            // only moves x. The pixels are (0,0), (1,0), (2,1) and (3,1).
            uint16_t e = static_cast<uint16_t>(dy - (dx + 1) / 2);
            while (Xs != Xe) {
                if (!(e & 0x8000)) {
                    Ys = static_cast<uint16_t>(Ys + sy);
                    e = static_cast<uint16_t>(e - dx);
                }
                Xs = static_cast<uint16_t>(Xs + sx);
                e = static_cast<uint16_t>(e + dy);
                Set_Pixel(Xs, Ys);
            }
        } else {
            // The same with the axes exchanged. Exact diagonals come here too, because the test
            // above is strict; e is then never negative before a step, so x moves each time.
            uint16_t e = static_cast<uint16_t>(dx - (dy + 1) / 2);
            while (Ys != Ye) {
                if (!(e & 0x8000)) {
                    Xs = static_cast<uint16_t>(Xs + sx);
                    e = static_cast<uint16_t>(e - dy);
                }
                Ys = static_cast<uint16_t>(Ys + sy);
                e = static_cast<uint16_t>(e + dx);
                Set_Pixel(Xs, Ys);
            }
        }
    }

    // Goes right, down, left and up, each side starting at the end of the last, so the end is back
    // at the corner (x, y) and a line-to would go on from there. The sides are s steps long, which
    // makes s + 1 pixels. Parts past the edges are left to Set_Pixel to drop.
    void Box(uint16_t x, uint16_t y, uint16_t s)
    {
        Xs = x;
        Ys = y;
        Line(static_cast<uint16_t>(s + Xs), Ys);
        Ys = Ye, Xs = Xe;
        Line(Xe, static_cast<uint16_t>(s + Ye));
        Ys = Ye, Xs = Xe;
        Line(static_cast<uint16_t>(Xe - s), Ye);
        Ys = Ye, Xs = Xe;
        Line(Xe, static_cast<uint16_t>(Ye - s));
    }

    // Walks one eighth of the circle, from x = 0 until x passes y, and mirrors each point into the
    // other seven parts. A radius of 0 draws nothing but still moves the position to the centre.
    void Circle(uint16_t cx, uint16_t cy, uint16_t r)
    {
        Xpos = cx;
        Ypos = cy;
        if (r == 0)
            return;
        // The decision value is kept in 16 bits with bit 15 as its sign. For r = 1 it starts at 1,
        // so after the first points y drops to 0 while x rises to 1, and the loop ends with four
        // pixels around an empty centre.
        uint16_t x = 0, y = r, d = static_cast<uint16_t>(3 - 2 * r);
        // Takes two columns, a and c, and two rows, b and e, and plots their four pairings.
        // Set_Pixel overwrites the position, so the centre is put back after each group.
        auto plot4 = [&](uint16_t a, uint16_t b, uint16_t c, uint16_t e) {
            Set_Pixel(a, b);
            Set_Pixel(c, b);
            Set_Pixel(a, e);
            Set_Pixel(c, e);
            Xpos = cx;
            Ypos = cy;
        };
        while (x <= y) {
            plot4(static_cast<uint16_t>(cx + x), static_cast<uint16_t>(cy + y), static_cast<uint16_t>(cx - x),
                  static_cast<uint16_t>(cy - y));
            plot4(static_cast<uint16_t>(cx + y), static_cast<uint16_t>(cy + x), static_cast<uint16_t>(cx - y),
                  static_cast<uint16_t>(cy - x));
            if (d & 0x8000) {
                d = static_cast<uint16_t>(d + 4 * x + 6);
            } else {
                // Uses x and y from before their steps, so it has to come ahead of the decrement
                // of y and the increment of x.
                d = static_cast<uint16_t>(d + 4 * (x - y) + 10);
                --y;
            }
            ++x;
        }
    }

    void Print(int code)
    {
        if (Xpos > 125) {
            ++Ypos;
            Xpos = 0;
            if (Ypos > 7)
                Ypos = 0;
        }
        // The modes act in a fixed order when several flag bits are set: invert the font byte,
        // then Xor with the byte on the display, then Or with it. Both merges read the old byte,
        // so the store has to stay last.
        for (int column = 0; column < 6; ++column) {
            uint8_t b = Display_Font_Byte(code, column);
            if (Flag & 1)
                b = static_cast<uint8_t>(~b);
            if (Flag & 2)
                b ^= Ram[Xpos][Ypos];
            if (Flag & 4)
                b |= Ram[Xpos][Ypos];
            Ram[Xpos][Ypos] = b;
            ++Xpos;
        }
    }

    void Cursor(uint16_t column, uint16_t line)
    {
        Xpos = static_cast<uint16_t>(column * 6 > 127 ? 127 : column * 6);
        Ypos = line > 7 ? 7 : line;
    }
};

// One step of a script: its lines for the target and its effect on the host.
struct TScript {
    // Assembly text for the body of lcd__script. Each method that adds a drawing call here makes
    // the same change in Host, and the two have to be altered together or the comparison after the
    // run means nothing.
    std::string Text;
    THostGlcd Host;

    void Load(int reg, int value) { Text += "    mov.w #" + std::to_string(value) + ",w" + std::to_string(reg) + "\n"; }
    // Passes the value through W0, so it has to come before the Load of a W0 argument for the same
    // call.
    void Store(const std::string& var, int value)
    {
        Load(0, value);
        Text += "    mov.w w0," + var + "\n";
    }
    // Bit 2 of bpf picks between setting and clearing pixels for the lines, boxes and circles that
    // follow.
    void Colour(bool on)
    {
        Text += on ? "    bset.b bpf,#2\n" : "    bclr.b bpf,#2\n";
        Host.Colour = on;
    }
    // Plot and unplot are two entries that choose the colour themselves. The host keeps that
    // colour for later shapes, until Colour or another Plot changes it.
    void Plot(int x, int y, bool on = true)
    {
        Load(0, x);
        Load(6, y);
        Text += on ? "    call _glcd__plot_\n" : "    call _glcd__unplot_\n";
        Host.Colour = on;
        Host.Set_Pixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    }
    // The start goes through variables and the end through registers: x in W6, y in W0. The two
    // stores come first because they use W0.
    void Line(int x0, int y0, int x1, int y1)
    {
        Store("_glcd_xpos_start_", x0);
        Store("_glcd_ypos_start_", y0);
        Load(6, x1);
        Load(0, y1);
        Text += "    call _glcd__line_\n";
        Host.Xs = static_cast<uint16_t>(x0);
        Host.Ys = static_cast<uint16_t>(y0);
        Host.Line(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
    }
    // Starts where the last line ended. Only Xs is copied, as Line has already brought Ys to the
    // end row.
    void LineTo(int x1, int y1)
    {
        Load(6, x1);
        Load(0, y1);
        Text += "    call _glcd__lineto_\n";
        Host.Xs = Host.Xe;
        Host.Line(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
    }
    // The corner goes in W6 and W7 and the side in W0; Circle passes its centre and radius in the
    // same registers.
    void Box(int x, int y, int s)
    {
        Load(6, x);
        Load(7, y);
        Load(0, s);
        Text += "    call _glcd__square_\n";
        Host.Box(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(s));
    }
    void Circle(int x, int y, int r)
    {
        Load(6, x);
        Load(7, y);
        Load(0, r);
        Text += "    call _glcd__circle_\n";
        Host.Circle(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(r));
    }
    // Sends one character a call in W0 through the general byte output, which reaches the display
    // because Run sets __osm to 1 at the head of the script. The loop variable is unsigned so that
    // codes such as 0xFE are loaded as 254 and not as a negative number.
    void Print(const std::string& s)
    {
        for (unsigned char c : s) {
            Load(0, c);
            Text += "    call __send__byte_\n";
            Host.Print(c);
        }
    }
    void Cursor(int column, int line)
    {
        Load(0, column);
        Load(6, line);
        Text += "    call _glcd__cursor_\n";
        Host.Cursor(static_cast<uint16_t>(column), static_cast<uint16_t>(line));
    }
    // Bit values are 1 for inverse, 2 for Xor and 4 for Or; the setting lasts until the next call.
    void Flag(int flag)
    {
        Store("_glcd_flag", flag);
        Host.Flag = static_cast<uint16_t>(flag);
    }
    // Sets the position directly and stores the byte as it is, without the print modes or the
    // colour. x and page index the host's array, so they must lie within 0 to 127 and 0 to 7. The
    // position afterwards is one column on.
    void Write_Byte(int x, int page, int value)
    {
        Store("_glcd_xpos", x);
        Store("_glcd_ypos", page);
        Load(0, value);
        Text += "    call _glcd__writebyte_\n";
        Host.Ram[static_cast<size_t>(x)][static_cast<size_t>(page)] = static_cast<uint8_t>(value);
        Host.Xpos = static_cast<uint16_t>(x + 1);
        Host.Ypos = static_cast<uint16_t>(page);
    }
};

// Each Run builds the library anew for its settings and leaves the machine and the display in
// place, so a test can look at them or make further calls.
class GlcdRoutines : public LibraryTest {
protected:
    // Leaves out the KS0108 driver's own request, which the graphic writer sets itself;
    // BlocksRequestsAndForms checks that.
    void Request_All()
    {
        TLibraryRequests& r = LibraryRequests;
        r.print = r.glcd__cls = r.glcd__cursor = r.glcd__square = r.Glcd__Circle = r.Glcd__LineTo = 1;
        r.glcd__readpixel = r.Glcd__WriteByte = r.Glcd__ReadByte = r.glcd__code_string = r.glcd__code_write = 1;
        r.glcd__code_udg_write = 1;
        r.send__byte = 1;   // as Print requests it
        // Without the request for a mode its instructions are left out of __print, as the missing
        // com.b line shows in BlocksRequestsAndForms, and the flag scripts would then differ from
        // the host.
        r.glcd_print_modes = r.glcd_print_inverse = r.glcd_print_xor = r.glcd_print_or = 1;
    }

    // The library with every graphic routine, the script as lcd__script,
    // the model attached; the script runs in one run. `upper`: with the
    // Declare of the upper 64K; `padded`: the library and the program's font
    // above 0xFFFF.
    void Run(const std::string& script, int busFirst, double xtal, const std::string& device = "24FJ64GA002",
             double busyUs = 2.0, bool upper = false, bool padded = false)
    {
        // The settings, requests and output lines are globals that an earlier run has filled, so
        // they are cleared first. The writer reads them as it works: device, settings and requests
        // all have to be in place before Write_Runtime_Library, and the padding comes between
        // writing and assembling.
        Reset_Library_State();
        ASSERT_TRUE(Load_Device(device));
        Glcd_Declare_Settings(busFirst);
        DeclareSettings.XTAL = xtal;
        DeclareSettings.ACCESS_UPPER_64K = upper ? 1 : 0;
        Request_All();
        Write_Runtime_Library();
        ASSERT_EQ(Joined(MessageLines), "");
        if (padded) Pad_Before_Library();
        // Replacing the machine before the display means that the old machine is gone before the
        // display it was attached to.
        Machine = std::make_unique<sim24::Machine>(
            Assemble_Library(Glcd_Program_Text() + "lcd__script:\n    mov.w #1,w0\n    mov.w w0,__osm\n" + script + "    return\n"));
        // The model gets the same clock as the library, so that the waits written for that clock
        // are measured against the right cycle time.
        Display = std::make_unique<sim24::Ks0108Pair>(Ks0108_Model_Pins(busFirst), xtal, busyUs);
        Machine->attach(*Display);
        Machine->set_w(15, GlcdStack);
        const sim24::RunResult& result = Machine->call("lcd__script", 400000000);
        ASSERT_EQ(result.reason, sim24::Stop::Returned) << result.report();
        // A routine that pushes and pops unevenly shows here, even if the script came back.
        EXPECT_EQ(Machine->w(15), GlcdStack);
    }

    // Differences between the display and the host, at most a few.
    std::string Differences(const THostGlcd& host) const
    {
        // An empty text means that the two are equal. The counter stands after the comparison in
        // the condition, so it rises only on a mismatch and the first eight are reported.
        std::string out;
        int n = 0;
        for (int x = 0; x < 128; ++x)
            for (int page = 0; page < 8; ++page)
                if (Display->byte_at(x, page) != host.Ram[static_cast<size_t>(x)][static_cast<size_t>(page)] && n++ < 8)
                    out += "(" + std::to_string(x) + "," + std::to_string(page) + "): " +
                           std::to_string(Display->byte_at(x, page)) + " for " +
                           std::to_string(host.Ram[static_cast<size_t>(x)][static_cast<size_t>(page)]) + "\n";
        return out;
    }

    // Counts lit pixels on the display alone, for the check that Cls leaves none.
    int Pixels() const
    {
        int n = 0;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
                n += Display->pixel(x, y);
        return n;
    }

    std::unique_ptr<sim24::Machine> Machine;
    std::unique_ptr<sim24::Ks0108Pair> Display;
};

TEST_F(GlcdRoutines, DriverLinesBySettings)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    TDeclareSettings& d = DeclareSettings;
    d.LCD_ENPIN = {"PORTB", 2};
    d.LCD_RSPIN = {"PORTB", 3};
    d.LCD_RWPIN = {"PORTA", 0};
    d.LCD_CS1PIN = {"PORTA", 1};
    d.LCD_CS2PIN = {"PORTA", 2};
    d.LCD_DTPIN = {"PORTB", 4};
    LibraryRequests.KS0108_hCheckPage = 1;
    // Written lines gather in HeaderLines, so each new check clears them first or it would also
    // find lines of the writing before.
    HeaderLines.clear();
    Write_Ks0108_Routines();
    EXPECT_EQ(Labels_From(0),
              (std::vector<std::string>{"__ks0108_hcheckpage_", "__ks0108_hstrobeen_", "__ks0108_hwaitforidle_",
                                        "__ks0108_hsendlcd_", "__ks0108_hsendcommand_", "__ks0108_hsenddata_",
                                        "__ks0108_hgetdata_", "__ks0108_hsetposition_", "__ks0108_hinitialise_"}));
    // Bit 6 of the column tells the halves apart. For column 70 the btss skips the branch, CS1
    // goes high and CS2 low; for column 10 the branch is taken and the levels are the other way
    // round.
    EXPECT_EQ(Routine_Body("__ks0108_hcheckpage_"),
              (TLineList{"    btss.w _glcd_xpos,#6", "    bra 1f", "    bset.b lata,#1", "    bclr.b lata,#2",
                         "    bra 2f", "1:", "    bclr.b lata,#1", "    bset.b lata,#2", "2:", "    return"}));
    // Bit 7 of the bus carries the busy flag in a status read, and setm.b on the direction
    // register turns the whole byte into inputs for reading.
    EXPECT_TRUE(Has_Line("    btss portb,#7"));
    EXPECT_TRUE(Has_Line("    mov.b portb,wreg"));
    EXPECT_TRUE(Has_Line("    setm.b trisb"));
    // With a delay of 0 the clock chooses the wait, and 40 and 41 stand on either side of a step
    // in that table. A delay of 30 gives the same repeat at 4 and at 80 MHz, so a set delay takes
    // the place of the table.
    for (const auto& [xtal, delay, first] :
         {std::tuple{40.0, 0, "    repeat #9"}, {41.0, 0, "    repeat #19"}, {8.0, 0, "    nop"},
          {16.5, 0, "    repeat #4"}, {4.0, 30, "    repeat #30"}, {80.0, 30, "    repeat #30"}}) {
        d.XTAL = xtal;
        d.GLCD_STROBE_DELAY = delay;
        HeaderLines.clear();
        Write_Ks0108_Routines();
        // The line after E's rise (a set-up wait may come before it).
        const TLineList strobe = Routine_Body("__ks0108_hstrobeen_");
        const auto rise = std::find(strobe.begin(), strobe.end(), "    bset.b latb,#2");
        ASSERT_NE(rise, strobe.end()) << xtal;
        EXPECT_EQ(*(rise + 1), first) << xtal;
    }
    // At a clock where the table is too short for the minimums, waits of
    // their length: 140 MHz on the E core (14.3 ns a cycle) holds E high
    // for 32 cycles (the wait and the write), waits 4 before the rise (the
    // way from an address write takes 6) and 23 after the fall (E's cycle of
    // 70 less E high and the 15 of the way back).
    ASSERT_TRUE(Load_Device("33EP512MU810"));
    d.XTAL = 140;
    // The loop above ends with a delay of 30, which would replace the waits worked out from the
    // clock.
    d.GLCD_STROBE_DELAY = 0;
    HeaderLines.clear();
    Write_Ks0108_Routines();
    // A repeat #n with its nop takes n + 2 cycles: #2 gives the 4 before the rise, #29 gives 31
    // and the clearing write makes 32, and #21 gives the 23 after the fall.
    EXPECT_EQ(Routine_Body("__ks0108_hstrobeen_"),
              (TLineList{"    repeat #2", "    nop", "    bset.b latb,#2", "    repeat #29", "    nop",
                         "    bclr.b latb,#2", "    repeat #21", "    nop", "    return"}));
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    // Chip selects of the high byte; the disabled driver.
    d.LCD_CS2PIN = {"PORTB", 12};
    // Bit 12 of the port is addressed as bit 4 of its high byte, in the latch and in the direction
    // register alike.
    HeaderLines.clear();
    Write_Ks0108_Routines();
    EXPECT_TRUE(Has_Line("    bclr.b latbh,#4"));
    EXPECT_TRUE(Has_Line("    bclr.b trisbh,#4"));
    // The disable wins over the request, which is still set from the start of the test.
    LibraryDisables.GLCD_LOW_LEVEL = 1;
    HeaderLines.clear();
    Write_Ks0108_Routines();
    EXPECT_TRUE(HeaderLines.empty());
}

TEST_F(GlcdRoutines, BlocksRequestsAndForms)
{
    ASSERT_TRUE(Load_Device("24FJ64GA002"));
    Glcd_Declare_Settings(0);
    Request_All();
    // Cleared after Request_All so that the check further down proves that the writer asks for the
    // byte read by itself.
    LibraryRequests.Glcd__ReadByte = 0;
    LibraryRequests.glcd_print_inverse = 0;
    HeaderLines.clear();
    Write_Glcd_Routines();
    // The order counts as well as the names: _glcd__lineto_ has no return of its own and needs
    // _glcd__line_ right behind it.
    EXPECT_EQ(Labels_From(0),
              (std::vector<std::string>{"__print", "_glcd__cls_", "_glcd__cursor_", "_glcd__square_", "_glcd__circle_",
                                        "_glcd__circle_loop_", "_glcd__circle_exit_", "_glcd_plotit_", "_glcd__lineto_",
                                        "_glcd__line_", "_glcd__line_loop1_", "_glcd__line_loop2_", "_glcd__line_exit_",
                                        "_glcd__plot_", "_glcd__unplot_", "__ks0108_hsetpixel", "_glcd__plot_exit_",
                                        "_glcd__readpixel_", "_glcd__writebyte_", "_glcd__readbyte_",
                                        "_glcd__readbyte_direct"}));
    EXPECT_EQ(LibraryRequests.KS0108_hCheckPage, 1);
    EXPECT_EQ(LibraryRequests.Glcd__ReadByte, 1);   // by Print Xor and Or, and by the pixel read
    EXPECT_TRUE(Has_Line("     mov.w w11,w0"));
    EXPECT_FALSE(Has_Line("    com.b wreg0"));
    EXPECT_TRUE(Has_Line("    xor.b w0,w1,w0"));
    EXPECT_TRUE(Has_Line("    ior.b w0,w1,w0"));
    // Line-to runs into the line routine, or jumps to the program's.
    TLineList lineTo = Routine_Body("_glcd__lineto_");
    EXPECT_EQ(lineTo.back(), "    mov.w _glcd_ypos_end_,w0");
    LibraryDisables.GLCD_LINE = 1;
    HeaderLines.clear();
    Write_Glcd_Routines();
    EXPECT_EQ(Routine_Body("_glcd__lineto_").back(), "    bra _glcd__line_");
    EXPECT_FALSE(Has_Line("_glcd__line_:"));
    // Other display types: none of them.
    for (int type : {0, 2, 3, 5}) {
        DeclareSettings.LCD_TYPE = type;
        HeaderLines.clear();
        Write_Glcd_Routines();
        EXPECT_TRUE(HeaderLines.empty()) << type;
    }
    // The code-memory writers in both forms.
    for (int upper : {0, 1}) {
        // LCD_TYPE is still 5 from the loop above, and the writers are expected to call the T6963C
        // data write. The upper form also sets tblpag, from W3, and saves W4 and W5 as a pair
        // where the short form saves W4 alone.
        DeclareSettings.ACCESS_UPPER_64K = upper;
        HeaderLines.clear();
        Write_Glcd_Code_Routines();
        EXPECT_EQ(Labels_From(0), (std::vector<std::string>{"__glcd__code_string", "__glcd__code_write",
                                                            "__glcd__code_udg_write"}));
        EXPECT_TRUE(Has_Line("    call __t6963c_hwritedisplaydata"));
        EXPECT_EQ(Has_Line("    mov.w w3,tblpag"), upper == 1);
        EXPECT_EQ(Routine_Body("__glcd__code_write").front(), upper ? "    push.d w4" : "    push.w w4");
    }
}

TEST_F(GlcdRoutines, DrawingAgainstTheHost)
{
    TScript s;
    s.Plot(127, 63);
    // One past the right edge and, next, one past the bottom: the smallest coordinates that have
    // to be dropped.
    s.Plot(128, 0);
    s.Plot(0, 64);
    s.Plot(3, 13);
    s.Plot(4, 13);
    s.Plot(3, 13, false);   // the other bits of the byte stay
    s.Colour(true);
    s.Line(0, 0, 3, 1);
    s.Line(10, 20, 11, 23);
    s.Line(5, 5, 5, 5);
    // Runs off the right edge: columns 10 to 127 are drawn and the steps up to 200 are clipped.
    s.Line(10, 10, 200, 10);
    s.Line(100, 60, 40, 30);
    s.Line(70, 2, 60, 50);
    s.LineTo(90, 45);
    s.LineTo(20, 63);
    s.Box(30, 40, 12);
    s.Box(120, 58, 10);
    s.Circle(10, 50, 1);
    s.Circle(64, 32, 40);
    s.Circle(90, 20, 0);
    s.Circle(100, 16, 9);
    s.Colour(false);
    // With the colour off the same routines erase. The circle drawn before is gone over again with
    // clear pixels, including those it shares with other figures.
    s.Line(60, 32, 68, 32);
    s.Circle(64, 32, 40);
    const std::string script = s.Text;
    for (int busFirst : {0, 8})
        for (double xtal : {4.0, 20.0, 32.0, 80.0}) {
            Run(script, busFirst, xtal, busFirst == 0 ? "24FJ64GA002" : "33FJ64MC802");
            // The ASSERT macros in Run leave only Run itself, so the test has to stop here before
            // it uses a machine or a display that may not have been made.
            if (HasFatalFailure())
                return;
            EXPECT_EQ(Differences(s.Host), "") << busFirst << " " << xtal;
            EXPECT_EQ(Display->violations(), 0);
            EXPECT_TRUE(Display->on(0) && Display->on(1));
            // The script ends with a circle, so both sides must hold its centre, 64 and 32, the
            // second being a row and not a page.
            EXPECT_EQ(Machine->word("_glcd_xpos"), s.Host.Xpos);
            EXPECT_EQ(Machine->word("_glcd_ypos"), s.Host.Ypos);
        }
    // Fixed values for the host's own memory, so that a mistake in the model cannot hide behind
    // its agreement with the routine. Row 63 is bit 7 of page 7, row 13 is bit 5 of page 1.
    EXPECT_TRUE(s.Host.Ram[127][7] & 0x80);
    EXPECT_EQ(s.Host.Ram[3][1], 0x00);
    EXPECT_EQ(s.Host.Ram[4][1], 0x20);
}

// Lines are Bresenham's: the host's model puts one pixel on each step of the
// major axis, within half a pixel of the true line, for lines in every
// direction; and the routine draws what the model draws, for lines of
// random ends in one script.
TEST_F(GlcdRoutines, LinesLieWithinHalfAPixelOfTheTrueLine)
{
    // A fixed seed gives the same sequence in each run. The generator wraps modulo 2^32, and the
    // result is taken from the upper half because the low bits of such a generator repeat after
    // short periods.
    uint32_t seed = 20261103;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    // Draws one line on an empty host display and lists the lit pixels by column and then by row.
    const auto pixels_of = [](int x0, int y0, int x1, int y1) {
        THostGlcd host;
        host.Colour = true;
        host.Xs = static_cast<uint16_t>(x0);
        host.Ys = static_cast<uint16_t>(y0);
        host.Line(static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
        std::vector<std::pair<int, int>> lit;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
                if ((host.Ram[static_cast<size_t>(x)][static_cast<size_t>(y >> 3)] >> (y & 7)) & 1) lit.push_back({x, y});
        return lit;
    };
    for (int k = 0; k < 2000; ++k) {
        const int x0 = next(128), y0 = next(64), x1 = next(128), y1 = next(64);
        const bool xMajor = std::abs(x1 - x0) > std::abs(y1 - y0);
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const std::vector<std::pair<int, int>> lit = pixels_of(x0, y0, x1, y1);
        // One pixel for each step and one for the start. A gap, a doubled point or a clipped one
        // would change the count.
        ASSERT_EQ(lit.size(), static_cast<size_t>(steps + 1)) << x0 << "," << y0 << " to " << x1 << "," << y1;
        for (const auto& [x, y] : lit) {
            // Distance from the true line along the minor axis. The divisor cannot be 0: an
            // x-major line has x1 different from x0, and a line of no steps is handled before the
            // other division.
            const double off = xMajor ? y - (y0 + static_cast<double>(y1 - y0) * (x - x0) / (x1 - x0))
                                      : steps == 0 ? 0 : x - (x0 + static_cast<double>(x1 - x0) * (y - y0) / (y1 - y0));
            EXPECT_LE(std::fabs(off), 0.5) << x0 << "," << y0 << " to " << x1 << "," << y1 << " at " << x << "," << y;
        }
    }
    // Here dx is 127 and dy is 1, so the error starts at 1 - 64 = -63 and first reaches 0 on the
    // step to column 64. The true line is at 63/127 and 64/127 there, either side of one half, so
    // the row has to change between those columns.
    EXPECT_EQ(pixels_of(0, 0, 127, 1).size(), 128u);
    EXPECT_EQ(pixels_of(0, 0, 127, 1)[63], (std::pair<int, int>{63, 0}));
    EXPECT_EQ(pixels_of(0, 0, 127, 1)[64], (std::pair<int, int>{64, 1}));

    TScript s;
    s.Colour(true);
    s.Line(0, 0, 127, 1);
    // C++ leaves open the order in which the four arguments are evaluated, so compilers may draw
    // different lines. The text and the host still agree, as both get the values that reached
    // Line.
    for (int k = 0; k < 24; ++k) s.Line(next(128), next(64), next(128), next(64));
    for (int k = 0; k < 8; ++k) s.LineTo(next(128), next(64));
    Run(s.Text, 0, 32);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Differences(s.Host), "");
    // Relies on the random lines missing (64, 0), so another seed or more lines can alter the
    // result.
    EXPECT_TRUE(Display->pixel(63, 0) && Display->pixel(64, 1) && !Display->pixel(64, 0));
}

// A slow controller: the busy waits poll its status until it is ready.
TEST_F(GlcdRoutines, BusyWaitsForASlowController)
{
    TScript s;
    s.Colour(true);
    s.Line(0, 0, 100, 40);
    s.Print("Ok");
    // The bus on the low byte of its port, and on the high byte.
    for (int busFirst : {0, 8}) {
        // Sixty microseconds of busy time in place of the default two. Both bus positions are run
        // because the busy flag is then read from a different byte of the port.
        Run(s.Text, busFirst, 32, "24FJ64GA002", 60.0);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Differences(s.Host), "") << busFirst;
        EXPECT_EQ(Display->violations(), 0) << busFirst;
    }
}

TEST_F(GlcdRoutines, SmallFiguresPixelByPixel)
{
    TScript s;
    s.Colour(true);
    s.Line(0, 0, 3, 1);
    s.Line(20, 0, 21, 3);
    s.Circle(10, 10, 1);
    s.Circle(40, 40, 0);
    s.Line(50, 50, 50, 50);
    Run(s.Text, 0, 4);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::pair<int, int>> lit;
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 64; ++y)
            if (Display->pixel(x, y))
                lit.push_back({x, y});
    // Written out by hand and compared with the display itself, so it also catches an error that
    // the host model and the routine have in common. The circle of radius 0 at (40, 40) adds
    // nothing and the line of no length adds (50, 50).
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {9, 10}, {10, 9}, {10, 11},
                                                      {11, 10}, {20, 0}, {20, 1}, {21, 2}, {21, 3}, {50, 50}}));
}

TEST_F(GlcdRoutines, TextCursorClsAndPrintModes)
{
    TScript s;
    s.Print(std::string(22, 'A'));   // the 22nd at column 0 of line 1
    s.Cursor(20, 7);
    s.Print("xyz");                   // past column 125 of line 7: on to line 0
    s.Cursor(30, 9);                  // column 127, line 7
    s.Cursor(3, 4);
    s.Print("B");
    s.Flag(1);
    s.Print("i");
    // Puts known bits at columns 40 and 41, the last two that the x printed from column 36 covers,
    // so that Xor has something to merge with.
    s.Write_Byte(40, 5, 0xF0);
    s.Write_Byte(41, 5, 0x0F);
    s.Cursor(6, 5);                   // column 36: over the two bytes
    s.Flag(2);
    s.Print("x");
    s.Flag(4);
    s.Print("o");
    s.Flag(0);
    s.Print(std::string(1, '\xFE'));
    const std::string script = s.Text;
    for (double xtal : {4.0, 32.0}) {
        // Reads back column 36 of page 5 and then the pixel at column 38, row 43, which is bit 3
        // of page 5. Each result leaves W0 at once, since the next load of an argument overwrites
        // it.
        Run(script + "    mov.w #36,w0\n    mov.w #5,w6\n    call _glcd__readbyte_\n    mov.w w0,w10\n"
                     "    mov.w #38,w0\n    mov.w #43,w6\n    call _glcd__readpixel_\n    mov.w w0,w11\n",
            0, xtal);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Differences(s.Host), "") << xtal;
        EXPECT_EQ(Machine->w(10), s.Host.Ram[36][5]);
        EXPECT_EQ(Machine->w(11), (s.Host.Ram[38][5] >> 3) & 1);
        EXPECT_EQ(Display->violations(), 0);
    }
    // Cls clears both halves and sets the start line 0.
    s.Text += "    call _glcd__cls_\n";
    // The same script with Cls added, so there is text in both halves to clear, and the bus is on
    // the high byte this time.
    Run(s.Text, 8, 32);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Pixels(), 0);
    EXPECT_EQ(Machine->word("_glcd_xpos"), 0);
    EXPECT_EQ(Display->start_line(0), 0);
    EXPECT_EQ(Display->start_line(1), 0);
}

// Print reads the program's font at the font's page: on the 33EP512MU810
// also with the library and the font above 0xFFFF behind tables of the
// program, with and without the Declare of the upper 64K; without it TBLPAG
// is back at page 0 after the text.
TEST_F(GlcdRoutines, PrintReadsTheFontAtItsPage)
{
    struct TSetting {
        const char* Device;
        bool Upper, Padded;
    };
    const TSetting settings[] = {
        {"24FJ64GA002", true, false}, {"33EP512MU810", false, false},
        {"33EP512MU810", false, true}, {"33EP512MU810", true, true},
    };
    TScript s;
    s.Print("Font@7~");
    s.Cursor(2, 6);
    s.Print(std::string(1, '\x80') + "z");
    for (const TSetting& setting : settings) {
        const std::string where = std::string(setting.Device) + (setting.Upper ? " upper" : "") +
                                  (setting.Padded ? " padded" : "");
        Run(s.Text, 0, 60, setting.Device, 2.0, setting.Upper, setting.Padded);
        ASSERT_FALSE(HasFatalFailure()) << where;
        // Makes sure that the padding really moved the font, or kept it low when not asked for;
        // otherwise the padded settings would pass without testing the page.
        ASSERT_EQ(Machine->symbol("font_table") > 0xFFFF, setting.Padded) << where;
        EXPECT_EQ(Differences(s.Host), "") << where;
        if (!setting.Upper) {
            EXPECT_EQ(Machine->word("tblpag"), 0) << where;
        }
        EXPECT_EQ(Display->violations(), 0) << where;
    }
}

TEST_F(GlcdRoutines, RegistersKeptAndCodeWriters)
{
    // One call at a time, the registers marked before.
    struct TCase {
        // Args pairs a register with its value; Kept lists the registers that must come back
        // unchanged. A register missing from Kept is simply not checked.
        const char* Label;
        std::vector<std::pair<int, int>> Args;
        std::vector<int> Kept;
    };
    // The order matters for the checks after the loop: Cls comes before the plot of (9, 9), the
    // two reads come after it, and the byte read stands last because its result is looked up in
    // W0.
    const TCase cases[] = {
        {"__print", {{0, 'Q'}}, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}},
        {"_glcd__cls_", {}, {2, 3}},
        {"_glcd__square_", {{6, 5}, {7, 6}, {0, 7}}, {12}},
        {"_glcd__circle_", {{6, 50}, {7, 30}, {0, 6}}, {2, 3, 4, 5, 8, 9, 10, 11, 12, 13}},
        {"_glcd__line_", {{6, 90}, {0, 7}}, {4, 5, 7, 8, 9}},
        {"_glcd__plot_", {{0, 9}, {6, 9}}, {4, 5, 9}},
        {"_glcd__readpixel_", {{0, 9}, {6, 9}}, {4}},
        {"_glcd__readbyte_", {{0, 9}, {6, 1}}, {4, 5}},
    };
    // An empty script only builds the library and attaches the display. The calls below all run on
    // that one machine, so what one draws is there for the next.
    Run("", 0, 32);
    ASSERT_FALSE(HasFatalFailure());
    for (const TCase& c : cases) {
        // Gives each register a value of its own, for instance 0x1101 for W1 and 0x1109 for W9, so
        // that two exchanged registers show as well as a changed one.
        for (int r = 0; r < 15; ++r)
            Machine->set_w(r, static_cast<uint16_t>(0x1000 * (r % 8) + r + 0x100));
        for (const auto& [reg, value] : c.Args)
            Machine->set_w(reg, static_cast<uint16_t>(value));
        // Copied after the arguments are set, so a kept argument register, such as W0 for __print,
        // is compared with its argument.
        std::array<uint16_t, 15> before{};
        for (int r = 0; r < 15; ++r)
            before[static_cast<size_t>(r)] = Machine->w(r);
        Machine->set_w(15, GlcdStack);
        const sim24::RunResult& result = Machine->call(c.Label, 50000000);
        ASSERT_EQ(result.reason, sim24::Stop::Returned) << c.Label << result.report();
        EXPECT_EQ(Machine->w(15), GlcdStack) << c.Label;
        for (int r : c.Kept)
            EXPECT_EQ(Machine->w(r), before[static_cast<size_t>(r)]) << c.Label << " W" << r;
    }
    EXPECT_EQ(Display->pixel(9, 9), 1);
    EXPECT_EQ(Machine->w(0), 2);   // the byte at column 9, page 1, zero-extended: row 9 set
    // The code-memory writers: "AB"-like bytes and a counted run, zeros kept.
    Machine->set_word("_glcd_xpos", 60);
    Machine->set_word("_glcd_ypos", 6);
    const auto offset = static_cast<uint16_t>(Machine->symbol("ct__bytes") & 0xFFFF);
    Machine->set_w(0, offset);
    Machine->set_w(1, 0);
    ASSERT_EQ(Machine->call("__glcd__code_string", 5000000).reason, sim24::Stop::Returned);
    EXPECT_EQ(Display->byte_at(60, 6), 0x81);
    EXPECT_EQ(Display->byte_at(61, 6), 0x42);
    EXPECT_EQ(Display->byte_at(62, 6), 0x00);
    // The closing zero is neither sent nor counted: two bytes from column 60 leave the position at
    // 62.
    EXPECT_EQ(Machine->word("_glcd_xpos"), 62);
    // Four bytes from column 62 fall on 62 and 63 in one controller and on 64 and 65 in the other,
    // so the chip select has to change in the middle of the run.
    Machine->set_word("_glcd_xpos", 62);   // across the halves
    Machine->set_w(0, 4);
    Machine->set_w(2, offset);
    // A marker for the register that the writer saves and uses; it has to be back after the call.
    Machine->set_w(4, 0x4444);
    ASSERT_EQ(Machine->call("__glcd__code_write", 5000000).reason, sim24::Stop::Returned);
    EXPECT_EQ(Machine->w(4), 0x4444);
    EXPECT_EQ(Display->byte_at(62, 6), 0x81);
    EXPECT_EQ(Display->byte_at(63, 6), 0x42);
    EXPECT_EQ(Display->byte_at(64, 6), 0x00);
    EXPECT_EQ(Display->byte_at(65, 6), 0x24);
    EXPECT_EQ(Machine->word("_glcd_xpos"), 66);
}

// Only assembles, without a run, and so reaches combinations that the drawing tests leave out. The
// upper setting also moves the bus to the high byte, and the 80 MHz case uses a set strobe delay
// in place of the clock's own.
TEST_F(GlcdRoutines, LibraryAssemblesOnEachDevice)
{
    for (const char* device : {"24FJ64GA002", "33FJ64MC802", "33EP512MU810"})
        for (int upper : {0, 1})
            for (double xtal : {4.0, 20.0, 80.0}) {
                Reset_Library_State();
                ASSERT_TRUE(Load_Device(device));
                Glcd_Declare_Settings(upper == 1 ? 8 : 0);
                DeclareSettings.XTAL = xtal;
                DeclareSettings.ACCESS_UPPER_64K = upper;
                DeclareSettings.GLCD_STROBE_DELAY = xtal > 50 ? 25 : 0;
                Request_All();
                Write_Runtime_Library();
                ASSERT_EQ(Joined(MessageLines), "") << device;
                EXPECT_NO_THROW(Assemble_Library(Glcd_Program_Text())) << device << " " << upper << " " << xtal;
            }
}

} // namespace
