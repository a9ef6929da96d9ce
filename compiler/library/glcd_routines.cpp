// The graphic LCD of 128 x 64 pixels on two KS0108 controllers: the
// character writer __print (six font columns a character, from the program's
// Font_Table), clear screen, text cursor, box, circle, line and line-to,
// pixel set, clear and read, byte write and read; and the writers of code
// memory bytes to the display. They reach the display through the driver of
// ks0108_routines.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

// Each font column costs one pass of the loop at label 2: character code times six plus the column
// number indexes Font_Table, so 'A' (65) uses bytes 390 to 395. The wrap to the next page, and
// from page 7 back to 0, is tested once per character, before its first column. The byte stays in
// W0 across __KS0108_hSetPosition_, which therefore must keep W0.
void Write_Glcd_Print()
{
    const TLibraryRequests& requests = LibraryRequests;
    std::string modes;
    if (requests.glcd_print_modes == 1) {
        // The inversion comes before the Xor and Or steps, so those combine the already inverted
        // font byte with the display.
        if (requests.glcd_print_inverse == 1)
            modes += "Btsc.w _GLCD_FLAG,#0\ncom.b WREG0\n";
        // Xor and Or combine the font byte with the byte on the display.
        for (const auto& [wanted, bit, op] : {std::tuple{requests.glcd_print_xor, "1", "xor"},
                                              std::tuple{requests.glcd_print_or, "2", "ior"}}) {
            if (wanted != 1)
                continue;
            // The text added next calls _Glcd__ReadByte_Direct, which lives in the read block.
            // That block has the last row of GlcdBlocks, so a request raised here is still seen in
            // the same pass.
            LibraryRequests.Glcd__ReadByte = 1;
            // The read returns its byte in W0, hence the push and pop around it. The direct entry
            // is used because _Glcd_Xpos and _Glcd_Ypos already hold the position about to be
            // written. With the flag bit clear, the branch leaves the font byte as it is.
            modes += std::string("Btss.w _GLCD_FLAG,#") + bit + "\nBra 1f\npush.w W0\nRcall _Glcd__ReadByte_Direct\n" +
                     "Mov.w W0,W1\npop.w W0\n" + op + ".b W0,W1,W0\n1:\n";
        }
    }
    Emit_String_Routine(R"(
.global __print
__print:
    push.d W0
    push.d W4
    push.w W6
    Ze W0,W4
    Btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    Mov.w _Glcd_Xpos,W1
    Mov.w #125,W0
    Sub.w W1,W0,[W15]
    Bra LEU,1f
    Inc.w _Glcd_Ypos
    Clr.w _Glcd_Xpos
    Mov.w _Glcd_Ypos,W1
    Sub.w W1,#7,[W15]
    Bra LEU,1f
    Clr.w _Glcd_Ypos
1:
    mul.uu W4,#6,W6
    Mov.w #0,W5
2:
    Add.w W6,W5,W0
{page}
    Mov.w #tbloffset(Font_Table),W1
    Add.w W0,W1,W0
    tblrdl.b [W0],W0
{clear}
{modes}
    Rcall __KS0108_hSetPosition_
    Rcall __KS0108_hSendData_
    Inc.w _Glcd_Xpos
    Inc.w W5,W5
    Sub.w W5,#5,[W15]
    Bra LEU,2b
    pop.w W6
    pop.d W4
    pop.d W0
    Return
)",
                        // The font is read at its page (see Library_Table_Page_Lines).
                        {{"page", Library_Table_Page_Lines("Font_Table", "W1")},
                         {"clear", Library_Table_Page_Clear()},
                         {"modes", modes}});
}

// The routine is emitted in two texts because the chip select instructions between them depend on
// the pins the program declares.
void Write_Glcd_Cls()
{
    Emit_Library_Text(R"(
.global _glcd__cls_
_glcd__cls_:
    push.d W2
    Btss.w BPF,#1
    Rcall __KS0108_hInitialise_
)");
    // Both controllers are selected together, so the commands and zero bytes that follow go to
    // both halves of the display at once.
    Emit_Ks0108_Chip_Select(DeclareSettings.LCD_CS1PIN, true);
    Emit_Ks0108_Chip_Select(DeclareSettings.LCD_CS2PIN, true);
    // The page and column numbers are or-ed into the low bits of their command bytes. Each loop
    // ends on a bit test of its counter: the column loop leaves when W2 reaches 128 and sets bit
    // 7. The text position goes back to 0,0 at the end, so the next character prints at the top
    // left.
    Emit_Library_Text(R"(
    Mov.b #62,W0
    Rcall __KS0108_hSendCommand_
    Mov.w #0,W3
1:
    Mov.b #184,W0
    ior.b WREG3,WREG
    Rcall __KS0108_hSendCommand_
    Mov.w #0,W2
2:
    Mov.b #64,W0
    ior.b WREG2,WREG
    Rcall __KS0108_hSendCommand_
    clr.b WREG0
    Rcall __KS0108_hSendData_
    Inc.w W2,W2
    Btss.w WREG2,#7
    Bra 2b
    Inc.w W3,W3
    Btss.w WREG3,#4
    Bra 1b
    Mov.b #192,W0
    Rcall __KS0108_hSendCommand_
    Mov.b #63,W0
    Rcall __KS0108_hSendCommand_
    Clr.w _Glcd_Xpos
    Clr.w _Glcd_Ypos
    pop.d W2
    Return
)");
}

// The text column in W0 becomes a pixel column, six per character, capped at 127; the row in W6 is
// capped at 7. Column 5 gives 30. Column 22 gives 132, stored as 127, and as __print wraps above
// 125 the next character then starts on the following page.
constexpr std::string_view GlcdCursorText = R"(
.global _glcd__cursor_
_glcd__cursor_:
    Btss.w BPF,#1
    Rcall __KS0108_hInitialise_
    mul.uu W0,#6,W0
    Mov.w #127,W1
    Sub.w W0,W1,[W15]
    Bra LEU,1f
    Mov.w #127,W0
1:
    Mov.w W0,_Glcd_Xpos
    Sub.w W6,#7,[W15]
    Bra LEU,2f
    Mov.w #7,W6
2:
    Mov.w W6,_Glcd_Ypos
    Return
)";

// Each edge after the first starts where the last one ended ({advance}).
constexpr std::string_view GlcdSquareText = R"(
.global _glcd__square_
_glcd__square_:
    push.w W12
    Mov.w W0,W12
    Btss.w BPF,#1
    Rcall __KS0108_hInitialise_
    Mov.w W6,_glcd_xpos_start_
    Mov.w W7,_glcd_ypos_start_
    Mov.w W12,W0
    Add.w _glcd_xpos_start_,WREG
    Mov.w W0,W6
    Mov.w _glcd_ypos_start_,W0
    Rcall _Glcd__Line_
{advance}
    Mov.w _glcd_xpos_end_,W6
    Mov.w W12,W0
    Add.w _glcd_ypos_end_,WREG
    Rcall _Glcd__Line_
{advance}
    Mov.w W12,W0
    Sub.w _glcd_xpos_end_,WREG
    Mov.w W0,W6
    Mov.w _glcd_ypos_end_,W0
    Rcall _Glcd__Line_
{advance}
    Mov.w _glcd_xpos_end_,W6
    Mov.w W12,W0
    Sub.w _glcd_ypos_end_,WREG
    Rcall _Glcd__Line_
    pop.w W12
    Return
)";

// The side length is kept in W12 because W0 carries the end row into each line call. A side of 10
// from (20,5) runs to (30,5), (30,15), (20,15) and back to (20,5). The start variables are set
// again before each edge because the line routine steps them while it draws.
void Write_Glcd_Square()
{
    Emit_String_Routine(GlcdSquareText, {{"advance", "Mov.w _glcd_ypos_end_,W0\nMov.w W0,_glcd_ypos_start_\n"
                                                     "Mov.w _glcd_xpos_end_,W0\nMov.w W0,_glcd_xpos_start_"}});
}

// W10 is the offset x, starting at 0, W11 the offset y, starting at the radius, and W3 the
// decision value 3 - 2r. W12 holds centre row minus centre column, which the body uses to turn a
// row into a column. A radius of 0 leaves at once and draws nothing.
constexpr std::string_view GlcdCircleHeadText = R"(
.global _Glcd__Circle_
_Glcd__Circle_:
    Btss.w BPF,#1
    Rcall __KS0108_hInitialise_
    Mov.w W6,_Glcd_Xpos
    Mov.w W7,_Glcd_Ypos
    push.d W2
    push.d W4
    push.d W8
    push.d W10
    push.d W12
    Mov.w W0,W13
    Cp0.w WREG0
    Bra LEU,_Glcd__Circle_exit_
    Mov.w _Glcd_Xpos,W0
    Sub.w _Glcd_Ypos,WREG
    Mov.w W0,W12
    Mov.w #0,W10
    Mov.w W13,W11
    Sl.w WREG13,WREG
    Subr.w W0,#3,W3
_Glcd__Circle_loop_:
    Mov.w W10,W1
)";

// Each pass plots eight mirrored points, four per call of _glcd_plotit_, until x exceeds y. A
// negative W3 grows by 4x + 6; otherwise it grows by 4(x - y) + 10 and y drops by one. Radius 3
// starts at -3 and visits (0,3), (1,3) and (2,2). _glcd_plotit_ saves _Glcd_Xpos and _Glcd_Ypos
// because they hold the centre and the pixel routine overwrites them with its own column and page.
constexpr std::string_view GlcdCircleBodyText = R"(
    Sub.w W1,W0,[W15]
    Bra gtu,_Glcd__Circle_exit_
    Mov.w W10,W0
    Add.w _Glcd_Xpos,WREG
    Mov.w W0,W4
    Mov.w W11,W0
    Add.w _Glcd_Ypos,WREG
    Mov.w W0,W5
    Mov.w W10,W0
    Sub.w _Glcd_Xpos,WREG
    Mov.w W0,W8
    Mov.w W11,W0
    Sub.w _Glcd_Ypos,WREG
    Mov.w W0,W9
    Rcall _glcd_plotit_
    Mov.w W11,W0
    Add.w _Glcd_Ypos,WREG
    Mov.w W0,W4
    Sub.w W4,W12,W4
    Mov.w W10,W0
    Add.w _Glcd_Ypos,WREG
    Mov.w W0,W5
    Mov.w W11,W0
    Sub.w _Glcd_Ypos,WREG
    Mov.w W0,W8
    Sub.w W8,W12,W8
    Mov.w W10,W0
    Sub.w _Glcd_Ypos,WREG
    Mov.w W0,W9
    Rcall _glcd_plotit_
    Btss W3,#15
    Bra 1f
    Mov.w #6,W0
    Add.w WREG3
    Sl.w W10,#2,W0
    Add.w W3,W0,W3
    Bra 2f
1:
    Mov.w #10,W0
    Add.w WREG3
    Sub.w W10,W11,W0
    Sl.w W0,#2,W0
    Add.w W3,W0,W3
    Dec.w WREG11
2:
    Inc.w W10,W10
    Bra _Glcd__Circle_loop_
_Glcd__Circle_exit_:
    pop.d W12
    pop.d W10
    pop.d W8
    pop.d W4
    pop.d W2
    Return
_glcd_plotit_:
    push _Glcd_Xpos
    push _Glcd_Ypos
    Mov.w W5,W6
    Mov.w W4,W0
    Rcall __KS0108_hSetPixel
    Mov.w W8,W0
    Rcall __KS0108_hSetPixel
    Mov.w W9,W6
    Mov.w W4,W0
    Rcall __KS0108_hSetPixel
    Mov.w W8,W0
    Rcall __KS0108_hSetPixel
    pop _Glcd_Ypos
    pop _Glcd_Xpos
    Return
)";

void Write_Glcd_Circle()
{
    Emit_Library_Text(GlcdCircleHeadText);
    // This completes the loop head: x is already in W1, and the body opens by comparing it with
    // the y loaded here. It has to stay between the two texts, inside the loop, as W0 is
    // overwritten on each pass.
    Emit_Library_Instruction(" mov.w W11,W0");
    Emit_Library_Text(GlcdCircleBodyText);
}

// The text has no Return of its own, so the LineTo row must stay directly before the Line row in
// GlcdBlocks. It ends with the end column in W6 and the end row in W0, as _Glcd__Line_ expects
// them.
void Write_Glcd_LineTo()
{
    Emit_Library_Text(R"(
.global _Glcd__LineTo_
_Glcd__LineTo_:
    Mov.w W0,_glcd_ypos_end_
    Mov.w _glcd_xpos_end_,W0
    Mov.w W0,_glcd_xpos_start_
    Mov.w W6,_glcd_xpos_end_
    Mov.w _glcd_ypos_end_,W0
)");
    // Without a line routine of the library's own the program's is reached
    // by a jump; else the line routine, written next, follows on.
    if (LibraryDisables.GLCD_LINE == 1)
        Emit_Library_Bra("_Glcd__Line_");
}

// The deltas become absolute values in W4 and W5, with the direction kept as a step of 1 or 65535,
// which adds as -1. The start pixel is drawn before the loops, and each loop moves before it
// plots, so the end pixel is drawn too. Equal deltas take the y-major loop; a line of zero length
// leaves it at once with its single pixel.
constexpr std::string_view GlcdLineText = R"(
.global _Glcd__Line_
_Glcd__Line_:
    btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    push.d W4
    push.w W7
    push.d W8
    Mov.w W0,_glcd_ypos_end_
    Mov.w W6,_glcd_xpos_end_
    Mov.w _glcd_ypos_start_,W0
    Sub.w _glcd_ypos_end_,WREG
    Mov.w W0,W4
    Mov.w _glcd_xpos_start_,W0
    Sub.w _glcd_xpos_end_,WREG
    Mov.w W0,W5
    Mov.w #1,W8
    Btss W4,#15
    Bra 1f
    Neg.w WREG4
    Mov.w #65535,W8
1:
    Mov.w #1,W9
    Btss W5,#15
    Bra 1f
    Neg.w WREG5
    Mov.w #65535,W9
1:
    Mov.w _glcd_ypos_start_,W6
    Mov.w _glcd_xpos_start_,W0
    Rcall __KS0108_hSetPixel
    Mov.w W5,W1
    Mov.w W4,W0
    Sub.w W1,W0,[W15]
    Bra LEU,2f
{loops}
_Glcd__Line_exit_:
    pop.d W8
    pop.w W7
    pop.d W4
    Return
)";

// One stepping loop of the line: along the major axis `a` to its end, the
// minor axis `b` stepped while the error in W7 is not negative. The error
// starts at the minor delta less half the major one (rounded up), so that
// the minor axis steps where the true line passes half a pixel: every pixel
// lies within half a pixel of it (Bresenham's line).
constexpr std::string_view GlcdLineLoopText = R"(
{label}
    Lsr.w {majorDelta},W7
    Btsc.w {majorDelta},#0
    Inc.w W7,W7
    Sub.w {minorDelta},W7,W7
_Glcd__Line_loop{n}_:
    Mov.w _glcd_{a}pos_start_,W1
    Mov.w _glcd_{a}pos_end_,W0
    Sub.w W1,W0,[W15]
    Bra Z,_Glcd__Line_exit_
    Btsc W7,#15
    Bra 1f
    Mov.w {minorStep},W0
    Add.w _glcd_{b}pos_start_,WREG
    Mov.w W0,_glcd_{b}pos_start_
    Sub.w W7,{majorDelta},W7
1:
    Mov.w {majorStep},W0
    Add.w _glcd_{a}pos_start_,WREG
    Mov.w W0,_glcd_{a}pos_start_
    Add.w W7,{minorDelta},W7
    Mov.w _glcd_ypos_start_,W6
    Mov.w _glcd_xpos_start_,W0
    Rcall __KS0108_hSetPixel
    Bra _Glcd__Line_loop{n}_
)";

// The two loops: x-major (|dx| in W5, x step in W9), then, at label 2,
// y-major (|dy| in W4, y step in W8).
struct TLineLoop {
    // Makes the loop label unique, as both loops come from the same text.
    const char* N;
    // Empty for the first loop, which is entered by falling in; the second needs the target of the
    // branch to 2f.
    const char* Label;
    // The axis letter is pasted into the names of the start and end variables.
    const char* Major;
    const char* Minor;
    const char* MajorDelta;
    const char* MinorDelta;
    const char* MajorStep;
    const char* MinorStep;
};

// The x-major loop must come first, since the line text falls into it when |dx| is greater. From
// (0,0) to (4,1) its error starts at 1 - 2 = -1 and is 0 after one step, so y moves together with
// x = 2.
constexpr TLineLoop LineLoops[] = {
    {"1", "", "x", "y", "W5", "W4", "W9", "W8"},
    {"2", "2:", "y", "x", "W4", "W5", "W8", "W9"},
};

void Write_Glcd_Line()
{
    // The text is cut at the placeholder so that the two filled-in loops can be written between
    // its head and its shared exit.
    const std::size_t split = GlcdLineText.find("{loops}");
    Emit_Library_Text(GlcdLineText.substr(0, split));
    for (const TLineLoop& loop : LineLoops)
        Emit_String_Routine(GlcdLineLoopText, {{"n", loop.N},
                                               {"label", loop.Label},
                                               {"a", loop.Major},
                                               {"b", loop.Minor},
                                               {"majorDelta", loop.MajorDelta},
                                               {"minorDelta", loop.MinorDelta},
                                               {"majorStep", loop.MajorStep},
                                               {"minorStep", loop.MinorStep}});
    // 7 is the length of "{loops}"; the rest is the exit label with the pops that match the pushes
    // of the head.
    Emit_Library_Text(GlcdLineText.substr(split + 7));
}

// BPF bit 2 chooses between setting and clearing. Lines and circles enter at __KS0108_hSetPixel
// and so keep the bit as it was. The jump to $ + 4 passes exactly one instruction, so nothing may
// be added there. Unsigned compares drop points off the display, negative ones included. Row 19 is
// page 2, mask 8. The position is set again before the write because reading a KS0108 advances its
// column address.
constexpr std::string_view GlcdPlotText = R"(
.global _glcd__plot_
_glcd__plot_:
    bset.b BPF,#2
    Bra $ + 4
.global _glcd__unplot_
_glcd__unplot_:
    bclr.b BPF,#2
.global __KS0108_hSetPixel
__KS0108_hSetPixel:
    btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    push.d W4
    push.w W9
    Mov.w W0,W9
    Mov.w #127,W1
    Sub.w W9,W1,[W15]
    Bra GTU,_glcd__plot_exit_
    Mov.w #63,W1
    Sub.w W6,W1,[W15]
    Bra GTU,_glcd__plot_exit_
    And.w W6,#7,W4
    Mov.w #1,W1
    Sl.w W1,W4,W4
    Lsr.w W6,#3,W0
    Mov.w W0,_Glcd_Ypos
    Mov.w W9,_Glcd_Xpos
    Rcall __KS0108_hSetPosition_
    Rcall __KS0108_hGetData_
    Ze W0,W0
    btsc.b BPF,#2
    Bra 1f
    Com.w WREG4
    And.w W0,W4,W0
    Bra 2f
1:
    Ior.w W0,W4,W0
2:
    Rcall __KS0108_hSetPosition_
    Rcall __KS0108_hSendData_
_glcd__plot_exit_:
    pop.w W9
    pop.d W4
    Return
)";

// The row is kept in W4 while the byte is read, then its low three bits give the shift: row 19
// reads page 2 and shifts right by 3. The result is 0 or 1.
constexpr std::string_view GlcdReadPixelText = R"(
.global _glcd__readpixel_
_glcd__readpixel_:
    btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    push.w W4
    Mov.w W6,W4
    Mov.w W0,_Glcd_Xpos
    Lsr.w W6,#3,W0
    Mov.w W0,_Glcd_Ypos
    Rcall _Glcd__ReadByte_Direct
    And.w W4,#7,W4
    Lsr.w W0,W4,W0
    And.w #1,W0
    pop.w W4
    Return
)";

// The byte in W0 goes to the stored position, and only the column moves on, so successive calls
// fill a row from left to right.
constexpr std::string_view GlcdWriteByteText = R"(
.global _Glcd__WriteByte_
_Glcd__WriteByte_:
    btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    Rcall __KS0108_hSetPosition_
    Rcall __KS0108_hSendData_
    Inc.w _Glcd_Xpos
    Return
)";

// The first entry takes the column in W0 and the page in W6; the direct one uses the stored
// position and expects the display to be initialised. Neither advances _Glcd_Xpos, which lets
// __print read a column and then write the same one.
constexpr std::string_view GlcdReadByteText = R"(
.global _Glcd__ReadByte_
_Glcd__ReadByte_:
    Btss.b BPF,#1
    Rcall __KS0108_hInitialise_
    Mov.w W0,_Glcd_Xpos
    Mov.w W6,_Glcd_Ypos
.global _Glcd__ReadByte_Direct
_Glcd__ReadByte_Direct:
    Rcall __KS0108_hSetPosition_
    Rcall __KS0108_hGetData_
    Ze W0,W0
    Return
)";

// One block of the graphic display: its request and disable bytes, its
// text (or its writer where the text depends on the settings) and the
// routine it calls beside the driver.
struct TGlcdBlock {
    TLibraryRequestByte Byte;
    TLibraryDisableByte Disable;
    // Left empty in the rows that have a Writer.
    std::string_view Text;
    // When set, it is called in place of emitting Text.
    void (*Writer)();
    // Null where the block needs no further row, or where its writer raises the request itself, as
    // __print does.
    TLibraryRequestByte Calls;
};

using TReq = TLibraryRequests;
using TDis = TLibraryDisables;

// Order matters: the table is walked once, so a caller must stand before the routine it calls. A
// program asking only for the box gets the line through the square's row and the pixel routine
// through the line's row.
const TGlcdBlock GlcdBlocks[] = {
    {&TReq::print, &TDis::PRINT, {}, Write_Glcd_Print, nullptr},
    {&TReq::glcd__cls, &TDis::GLCD_CLS, {}, Write_Glcd_Cls, nullptr},
    {&TReq::glcd__cursor, &TDis::GLCD_CURSOR, GlcdCursorText, nullptr, nullptr},
    {&TReq::glcd__square, &TDis::GLCD_BOX, {}, Write_Glcd_Square, &TReq::Glcd__Line},
    {&TReq::Glcd__Circle, &TDis::GLCD_CIRCLE, {}, Write_Glcd_Circle, &TReq::glcd__plot},
    {&TReq::Glcd__LineTo, &TDis::GLCD_LINETO, {}, Write_Glcd_LineTo, &TReq::Glcd__Line},
    {&TReq::Glcd__Line, &TDis::GLCD_LINE, {}, Write_Glcd_Line, &TReq::glcd__plot},
    {&TReq::glcd__plot, &TDis::GLCD_PLOT, GlcdPlotText, nullptr, nullptr},
    {&TReq::glcd__readpixel, &TDis::GLCD_PIXEL, GlcdReadPixelText, nullptr, &TReq::Glcd__ReadByte},
    {&TReq::Glcd__WriteByte, &TDis::GLCD_WRITE, GlcdWriteByteText, nullptr, nullptr},
    {&TReq::Glcd__ReadByte, &TDis::GLCD_READ, GlcdReadByteText, nullptr, nullptr},
};

// The code-memory writers: the byte writer they call and the two forms.
struct TGlcdCodeBlock {
    TLibraryRequestByte Byte;
    const char* Label;
    const char* Target;
    // True selects the copy of a given number of bytes, with the count in W0. The test follows the
    // body, so the count must be at least 1.
    bool Counted;
};

const TGlcdCodeBlock GlcdCodeBlocks[] = {
    {&TReq::glcd__code_string, "__glcd__code_string", "_glcd__writebyte_", false},
    {&TReq::glcd__code_write, "__glcd__code_write", "_glcd__writebyte_", true},
    {&TReq::glcd__code_udg_write, "__glcd__code_udg_write", "__T6963C_hWriteDisplayData", true},
};

// The counted copy; the ACCESS_UPPER_64K form counts up in W4 to the count
// in W5 for its page step, the other counts W4 down.
constexpr std::string_view CodeWriteText = R"(
{save}
1:
{step}
    Tblrdl.b [W2++],W0
    Push.d W2
{push}
    Call {target}
{pop}
    Pop.d W2
{count}
    Bra NZ,1b
{pop}
    Return
)";

} // namespace

void Write_Glcd_Routines()
{
    if (DeclareSettings.LCD_TYPE != 1)
        return;
    for (const TGlcdBlock& block : GlcdBlocks) {
        // A disabled block is passed over before its requests are raised, so it does not pull in
        // the routines it would have called.
        if (!Library_Requested(block.Byte) || Library_Disabled(block.Disable))
            continue;
        LibraryRequests.KS0108_hCheckPage = 1;
        if (block.Calls != nullptr)
            Request_Library_Byte(block.Calls);
        if (block.Writer != nullptr)
            block.Writer();
        else
            Emit_Library_Text(block.Text);
    }
}

// This does not depend on LCD_TYPE, since one of the three writers serves the T6963C display. The
// byte writer requested here is emitted only if Write_Glcd_Routines tests its row afterwards.
void Write_Glcd_Code_Routines()
{
    const bool upper = Access_Upper_64K_Form();
    for (const TGlcdCodeBlock& block : GlcdCodeBlocks) {
        if (!Library_Requested(block.Byte))
            continue;
        // The user-defined graphics writer sends to the T6963C driver and has no use for the
        // KS0108 byte writer.
        if (block.Byte != &TReq::glcd__code_udg_write)
            LibraryRequests.Glcd__WriteByte = 1;
        Emit_Library_Line(std::string(".global ") + block.Label);
        Emit_Library_Label(block.Label);
        if (!block.Counted) {
            Emit_Code_String_Loop("1", "1b", "2", "2f", block.Target);
            continue;
        }
        // The counter is pushed around the call, so the target may change W4 and W5. It is popped
        // before the count step, leaving that step's flags for the branch. A count of 3 runs W4 up
        // 1, 2, 3 against W5 in the upper form and down 2, 1, 0 in the other. The last pop
        // restores what the save step pushed.
        Emit_String_Routine(CodeWriteText,
                            {{"target", block.Target},
                             {"step", String_Page_Step("W2", "W3", "W4")},
                             {"save", upper ? "Push.d W4\nMov.w W0,W5\nMov.w #0,W4" : "Push.w W4\nMov.w W0,W4"},
                             {"push", upper ? "Push.d W4" : "Push.w W4"},
                             {"pop", upper ? "Pop.d W4" : "Pop.w W4"},
                             {"count", upper ? "Inc.w WREG4\nSub.w W4,W5,[W15]" : "Dec.w WREG4"}});
    }
}
