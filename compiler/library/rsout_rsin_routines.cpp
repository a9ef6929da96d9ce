// The bit-banged serial port on the two declared pins: 8 data bits, least
// significant first, one start and one stop bit, true or inverted levels, the
// bit time laid into the text from the oscillator and baud settings.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/library_writer.h"
#include "compiler/symbols/device.h"

namespace {

using TBitWriter = void (*)(const std::string&, const std::string&);

// The instruction cycles that a bit takes besides the wait of its delay
// subroutine: the call and return (5) and the rest of the bit loop, 8 in
// the sending loop and 7 in the receiving one (the shared subroutine is
// timed for the receiving loop: the sending one's bits are a cycle longer).
// On the E core the call and return take 10, and the sending loop's two
// taken branches and the receiving loop's one 2 more each.
uint32_t Rsout_Bit_Loop_Cycles() { return E_Core_Timing() ? 10 + 8 + 4 : 5 + 8; }
uint32_t Rsin_Bit_Loop_Cycles() { return E_Core_Timing() ? 10 + 7 + 2 : 5 + 7; }

// The count of the wait of a bit delay subroutine ("Repeat #n" and its
// filler take n + 2 cycles): one bit at the baud rate, to the nearest
// instruction cycle, less the cycles of the loop around it, so that every
// bit lasts its time at any oscillator; below 1 the subroutine has no wait.
long double Bit_Delay_Count(uint32_t baud, uint32_t loopCycles)
{
    const long double bit = std::round(static_cast<long double>(DeclareSettings.XTAL) * 500000.0L /
                                       static_cast<long double>(baud));
    return bit - 2.0L - static_cast<long double>(loopCycles);
}

bool Bit_Delay_Is_Call(uint32_t baud, uint32_t loopCycles)
{
    return Bit_Delay_Count(baud, loopCycles) > static_cast<long double>(DeviceInfo.MaxRepeatCount);
}

// The bit delay as a subroutine under its label: the timed wait and
// "Return", or, for a bit longer than one "Repeat" can wait, a jump to the
// microsecond delay with the bit time, which returns for it.
void Write_Delay_Subroutine(const std::string& label, uint32_t baud, uint32_t microseconds, uint32_t loopCycles)
{
    Emit_Library_Label(label);
    if (!Bit_Delay_Is_Call(baud, loopCycles)) {
        const long double n = Bit_Delay_Count(baud, loopCycles);
        if (n >= 1.0L) {
            Emit_Library_Instruction("Repeat #" + std::to_string(static_cast<uint32_t>(n)));
            Emit_Library_Clrwdt_Or_Nop();
        }
        Emit_Library_Instruction("Return");
        return;
    }
    LibraryRequests.delay__us = 1;
    Emit_Library_Instruction("Mov.w #" + std::to_string(microseconds) + ",W0");
    Emit_Library_Goto("__delay__us_");
}

void Write_Rsout()
{
    const TPinSetting& pin = DeclareSettings.RSOUT_PIN;
    const bool inverted = DeclareSettings.RSOUT_MODE == 1;
    const bool ownDelay = DeclareSettings.RSOUT_BAUD > 1;
    const std::string delay = ownDelay ? "rsout_sr__dly" : "__sr__dly_";
    const TBitWriter space = inverted ? Emit_Library_Bset : Emit_Library_Bclr;   // start bit, a 0 bit
    const TBitWriter mark = inverted ? Emit_Library_Bclr : Emit_Library_Bset;    // stop bit, a 1 bit
    auto bitDelay = [&] {
        if (!ownDelay)
            LibraryRequests.sr__dly = 1;
        Emit_Library_Rcall(delay);
    };
    Emit_Library_Line(".global __rsout");
    Emit_Library_Label("__rsout");
    Emit_Library_Text("Push.w W0\nPush.d W4\nPush.d W2\nMov.w W0,W4");
    Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, pin);
    Emit_Library_Instruction("Mov.w #8,W5");
    Pin_Line(space, Map_Port_To_Lat, pin);
    bitDelay();
    Emit_Library_Label("rsout__loop");
    Emit_Library_Instruction("Rrc.b WREG4");
    Emit_Library_Bra_C("rsout__bitover");
    Pin_Line(space, Map_Port_To_Lat, pin);
    bitDelay();
    Emit_Library_Bra("rsout__skip");
    Emit_Library_Label("rsout__bitover");
    Emit_Library_Clrwdt_Or_Nop();
    Pin_Line(mark, Map_Port_To_Lat, pin);
    bitDelay();
    Emit_Library_Label("rsout__skip");
    Emit_Library_Instruction("Dec.b WREG5");
    Emit_Library_Bra_NZ("rsout__loop");
    Pin_Line(mark, Map_Port_To_Lat, pin);
    bitDelay();
    if (DeclareSettings.RSOUT_PACE > 0)
        Emit_Library_Timed_Wait(static_cast<uint32_t>(DeclareSettings.RSOUT_PACE));
    Emit_Library_Text("Pop.d W2\nPop.d W4\nPop.w W0\nReturn");
    if (ownDelay)
        Write_Delay_Subroutine("rsout_sr__dly", DeclareSettings.RSOUT_BAUD, RsoutBitTimeUs, Rsout_Bit_Loop_Cycles());
}

// Skips the next line when the start level is on the input pin (low in true
// mode, high in inverted mode): the same test reads a 0 data bit.
void Write_Start_Test()
{
    Pin_Line(DeclareSettings.RSIN_MODE == 1 ? Emit_Library_Btss : Emit_Library_Btsc, Map_Port_To_Port,
             DeclareSettings.RSIN_PIN);
}

void Write_Rsin_Timeout()
{
    Emit_Library_Line(".global __rsin__to");
    Emit_Library_Label("__rsin__to");
    Emit_Library_Text("Push.d W2\nMov.w #{t},W2\nClr.w W3", {{"t", std::to_string(DeclareSettings.RSIN_TIMEOUT)}});
    Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, DeclareSettings.RSIN_PIN);
    Emit_Library_Label("__rsinto_loop_");
    Emit_Library_Clrwdt_Or_Nop();
    Write_Start_Test();
    // 144 passes of 7 cycles a millisecond; the E core's pass takes 11 (its
    // two taken branches 2 more each): 91 of them.
    const long double reload = std::trunc((E_Core_Timing() ? 91.0L : 144.0L) * DeclareSettings.XTAL * 0.5L - 1.0L);
    Emit_Library_Text(R"(
        Bra 1f
        Pop.d W2
        Bra __rsin__getbyte
    1:
        Dec.w W3,W3
        Bra C,__rsinto_loop_
        Dec.w W2,W2
        Bra C 2f
        Pop.d W2
        Return
    2:
        Mov.w #{R},W3
        Bra __rsinto_loop_
    )",
                      {{"R", std::to_string(static_cast<int64_t>(reload))}});
}

void Write_Rsin()
{
    Emit_Library_Label("__rsin");
    Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, DeclareSettings.RSIN_PIN);
    Emit_Library_Clrwdt();
    Write_Start_Test();
    Emit_Library_Bra("$ - 2");
}

void Write_Rsin_Getbyte()
{
    Emit_Library_Label("__rsin__getbyte");
    Emit_Library_Instruction("Push.d W4");
    Emit_Library_Timed_Wait(SerialBitTimeUs >> 2);
    Emit_Library_Instruction("Mov.w #8,W5");
    Emit_Library_Label("rx__l");
    Emit_Library_Rcall("__sr__dly_");
    Emit_Library_Bclr("SR", "0");
    Pin_Line(DeclareSettings.RSIN_MODE == 1 ? Emit_Library_Btss : Emit_Library_Btsc, Map_Port_To_Port,
             DeclareSettings.RSIN_PIN);
    Emit_Library_Text("Bset.w SR,#0\nRrc.b WREG4\nDec.b WREG5\nBra NZ,rx__l\nRcall __sr__dly_\nMov.b WREG4,WREG");
    // The carry after the last bit is the bit loop's, unless the bit delay
    // is the microsecond routine's, which may leave it clear.
    if (LibraryRequests.rsin__to == 1 ||
        (Input_Timeout_Mode() && Bit_Delay_Is_Call(DeclareSettings.SERIAL_BAUD, Rsin_Bit_Loop_Cycles())))
        Emit_Library_Set_Carry();
    Emit_Library_Text("Pop.d W4\nReturn");
}

} // namespace

void Write_Rsout_Rsin_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.rsout == 1 && LibraryDisables.RSOUT == 0) {
        requests.send__byte = 1;
        Write_Rsout();
    }
    if (requests.rsin__to == 1 && LibraryDisables.RSINTO == 0) {
        requests.rsin__getbyte = 1;
        Write_Rsin_Timeout();
    }
    if (requests.rsin == 1 && LibraryDisables.RSIN == 0) {
        requests.rsin__getbyte = 1;
        Write_Rsin();
    }
    if (requests.rsin__getbyte == 1) {
        requests.sr__dly = 1;
        Write_Rsin_Getbyte();
    }
    if (requests.sr__dly == 1)
        Write_Delay_Subroutine("__sr__dly_", DeclareSettings.SERIAL_BAUD, SerialBitTimeUs, Rsin_Bit_Loop_Cycles());
}
