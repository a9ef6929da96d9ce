// The driver of a graphic LCD on two KS0108 controllers, one for each half
// of 64 columns: half selection by the column, the enable strobe, the busy
// wait, command, data and read transfers over the eight-line bus, address
// setting and initialisation. Chip selects are active low, or active high
// under GLCD_CS_INVERT. The data bus is a byte of its port: the low byte, or
// the high one for a port name with H or a first pin of 8.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

using TBitWriter = void (*)(const std::string&, const std::string&);

void Lat_Line(TBitWriter writer, const TPinSetting& pin)
{
    Emit_Library_Pin_Bit(writer, Map_Port_To_Lat(pin.Port), pin.Pin);
}

void Tris_Line(TBitWriter writer, const TPinSetting& pin)
{
    Emit_Library_Pin_Bit(writer, Map_Port_To_Tris(pin.Port), pin.Pin);
}

std::string Bus_Port()
{
    const TPinSetting& data = DeclareSettings.LCD_DTPIN;
    const bool highByte =
        DeclareGiven.LCD_DTPIN && data.Pin >= 8 && (data.Port.empty() || data.Port.back() != 'H');
    return highByte ? data.Port + "H" : data.Port;
}

std::string Bus_Lat()
{
    return Map_Port_To_Lat(Bus_Port());
}

std::string Bus_Tris()
{
    return Map_Port_To_Tris(Bus_Port());
}

void Start(const std::string& label)
{
    Emit_Library_Line(".global " + label);
    Emit_Library_Label(label);
}

void Write_Check_Page()
{
    const TDeclareSettings& d = DeclareSettings;
    Start("__KS0108_hCheckPage_");
    Emit_Library_Text("Btss.w _Glcd_Xpos,#6\nBra 1f");
    Emit_Ks0108_Chip_Select(d.LCD_CS1PIN, false);
    Emit_Ks0108_Chip_Select(d.LCD_CS2PIN, true);
    Emit_Library_Text("Bra 2f\n1:");
    Emit_Ks0108_Chip_Select(d.LCD_CS1PIN, true);
    Emit_Ks0108_Chip_Select(d.LCD_CS2PIN, false);
    Emit_Library_Text("2:\nReturn");
}

// Instruction cycles that last at least `ns` nanoseconds at XTAL.
int64_t Cycles_Of_Ns(double ns)
{
    const long double cycles = std::ceil(static_cast<long double>(ns) * DeclareSettings.XTAL / 2000.0L - 1e-9L);
    return cycles > 0 && cycles < 1e9L ? static_cast<int64_t>(cycles) : 0;
}

// The enable pulse meets the controller's minimums at every clock: E high
// 450 ns, E low 450 ns, a cycle of E 1000 ns, the address (D/I, R/W and the
// chip selects) set 140 ns before E rises. The enable-high time is the
// strobe setting's, else the oscillator's table, lengthened where either is
// too short; before the rise a set-up wait, and after the fall a wait
// beyond the idle instruction, where the shortest way from a write of the
// address, and from the fall back to the next rise, is too short. Those
// ways are 4 cycles from the last address write to a rise and 6 from a
// fall back to a rise beyond the waits (the call, the return and the
// writes), 6 and 11 on the E core, whose calls and returns are longer.
void Write_Strobe()
{
    const TDeclareSettings& d = DeclareSettings;
    Start("__KS0108_hStrobeEN_");
    const bool e = E_Core_Timing();
    const int64_t setUp = std::max<int64_t>(0, Cycles_Of_Ns(140) - (e ? 6 : 4));
    Emit_Library_Cycle_Wait(static_cast<uint64_t>(setUp));
    Lat_Line(Emit_Library_Bset, d.LCD_ENPIN);
    const double xtal = std::trunc(d.XTAL);
    const int32_t count = d.GLCD_STROBE_DELAY > 0 ? d.GLCD_STROBE_DELAY
                          : xtal > 40             ? 19
                          : xtal > 16             ? 9
                          : xtal > 8              ? 4
                                                  : 0;
    // E high lasts the wait and the write that ends it.
    const int64_t highWait = std::max<int64_t>(count > 0 ? count + 2 : 1, Cycles_Of_Ns(450) - 1);
    if (highWait == (count > 0 ? count + 2 : 1)) {
        if (count > 0)
            Emit_Library_Instruction("Repeat #" + std::to_string(count));
        Emit_Library_Clrwdt_Or_Nop();
    } else {
        Emit_Library_Cycle_Wait(static_cast<uint64_t>(highWait));
    }
    Lat_Line(Emit_Library_Bclr, d.LCD_ENPIN);
    const int64_t way = (e ? 11 : 6) + setUp;
    const int64_t lowWait = std::max<int64_t>(
        {1, Cycles_Of_Ns(450) - way, Cycles_Of_Ns(1000) - way - (highWait + 1)});
    Emit_Library_Cycle_Wait(static_cast<uint64_t>(lowWait));
    Emit_Library_Instruction("Return");
}

void Write_Wait_For_Idle()
{
    const TDeclareSettings& d = DeclareSettings;
    Start("__KS0108_hWaitForIdle_");
    Emit_Library_Text("push.w W0\npush.w W9");
    Lat_Line(Emit_Library_Bclr, d.LCD_RSPIN);
    Emit_Library_Instruction("setm.b " + Bus_Tris());
    Lat_Line(Emit_Library_Bset, d.LCD_RWPIN);
    Emit_Library_Text("Mov.w #65535,W9\n1:\nRcall __KS0108_hStrobeEN_");
    Emit_Library_Instruction("btss " + Bus_Port() + ",#7");
    Emit_Library_Text("Bra 2f\nDec.w WREG9\nBra NZ,1b\n2:");
    Lat_Line(Emit_Library_Bclr, d.LCD_RWPIN);
    Emit_Library_Instruction("clr.b " + Bus_Tris());
    Lat_Line(Emit_Library_Bset, d.LCD_RSPIN);
    Emit_Library_Text("pop.w W9\npop.w W0\nReturn");
}

void Write_Transfers()
{
    const TDeclareSettings& d = DeclareSettings;
    Start("__KS0108_hSendLCD_");
    Emit_Library_Movb_To(Bus_Lat());
    Emit_Library_Bra("__KS0108_hStrobeEN_");

    Start("__KS0108_hSendCommand_");
    Emit_Library_Rcall("__KS0108_hWaitForIdle_");
    Lat_Line(Emit_Library_Bclr, d.LCD_RSPIN);
    Emit_Library_Bra("__KS0108_hSendLCD_");

    Start("__KS0108_hSendData_");
    Emit_Library_Rcall("__KS0108_hWaitForIdle_");
    Emit_Library_Bra("__KS0108_hSendLCD_");

    // The first read after an address change gives the controller's old
    // output byte: a dummy read comes first.
    Start("__KS0108_hGetData_");
    for (int read = 0; read < 2; ++read) {
        Emit_Library_Rcall("__KS0108_hWaitForIdle_");
        Lat_Line(Emit_Library_Bset, d.LCD_RWPIN);
        Emit_Library_Instruction("setm.b " + Bus_Tris());
        Emit_Library_Rcall("__KS0108_hStrobeEN_");
    }
    Emit_Library_Instruction("Mov.b " + Bus_Port() + ",WREG");
    Lat_Line(Emit_Library_Bclr, d.LCD_RWPIN);
    Emit_Library_Instruction("clr.b " + Bus_Tris());
    Emit_Library_Instruction("Return");
}

void Write_Set_Position()
{
    Start("__KS0108_hSetPosition_");
    Emit_Library_Text(R"(
    push.w W0
    Rcall __KS0108_hCheckPage_
    Mov.b #64,W0
    ior.b _Glcd_Xpos,WREG
    Rcall __KS0108_hSendCommand_
    Mov.b #184,W0
    ior.b _Glcd_Ypos,WREG
    Rcall __KS0108_hSendCommand_
    pop.w W0
    Return
)");
}

void Write_Initialise()
{
    const TDeclareSettings& d = DeclareSettings;
    Start("__KS0108_hInitialise_");
    Emit_Library_Instruction("push.w W0");
    Tris_Line(Emit_Library_Bclr, d.LCD_ENPIN);
    Lat_Line(Emit_Library_Bclr, d.LCD_ENPIN);
    Tris_Line(Emit_Library_Bclr, d.LCD_RSPIN);
    Tris_Line(Emit_Library_Bclr, d.LCD_RWPIN);
    Tris_Line(Emit_Library_Bclr, d.LCD_CS1PIN);
    Emit_Ks0108_Chip_Select(d.LCD_CS1PIN, true);
    Tris_Line(Emit_Library_Bclr, d.LCD_CS2PIN);
    Emit_Ks0108_Chip_Select(d.LCD_CS2PIN, true);
    Emit_Library_Instruction("clr.b " + Bus_Tris());
    Emit_Library_Instruction("clr.b " + Bus_Lat());
    Emit_Library_Text(R"(
    Mov.b #192,W0
    Rcall __KS0108_hSendCommand_
    Mov.b #63,W0
    Rcall __KS0108_hSendCommand_
    bset.b BPF,#1
    pop.w W0
    Return
)");
}

} // namespace

void Emit_Ks0108_Chip_Select(const TPinSetting& pin, bool selected)
{
    Lat_Line(selected == (DeclareSettings.GLCD_CS_INVERT == 0) ? Emit_Library_Bclr : Emit_Library_Bset, pin);
}

void Write_Ks0108_Routines()
{
    if (LibraryRequests.KS0108_hCheckPage != 1 || LibraryDisables.GLCD_LOW_LEVEL != 0)
        return;
    Write_Check_Page();
    Write_Strobe();
    Write_Wait_For_Idle();
    Write_Transfers();
    Write_Set_Position();
    Write_Initialise();
}
