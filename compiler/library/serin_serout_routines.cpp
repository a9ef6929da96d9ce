// The bit-banged serial port whose pins and format come at run time: the
// data pin in PRTA1/PINM1, the flow pin in PRTA2/PINM2, the mode word in TQ0
// (bit time in microseconds, parity, inverted, open), time-outs in TQ1 and
// TQ2. Receive and send share one bit delay, timed by __delay__us_.
#include <cmath>
#include <cstdint>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// The microseconds that the bit delay adds to the mode word's bit time, so
// that a bit lasts the mode's time plus 20 us: 20 less the time of the
// instructions that each bit takes besides the wait, to the nearest
// microsecond. Those are 42 cycles in the receiving loop (and the sending
// one, a cycle over) when the delay has its short entry for the receiver,
// 39 in the sending loop when it has not.
int64_t Bit_Time_Correction()
{
    const long double xtal = DeclareSettings.XTAL;
    const long double loopCycles = LibraryRequests.serin_getbyte == 1 ? 42.0L : 39.0L;
    return static_cast<int64_t>(std::round(20.0L - loopCycles / (0.5L * xtal)));
}

// Inner passes of one outer pass of the receive and the flow time-outs.
int64_t Serin_Timeout_Reload()
{
    return (static_cast<int64_t>(std::trunc(static_cast<long double>(DeclareSettings.XTAL))) * 44) >> 1;
}
int64_t Serout_Timeout_Reload()
{
    return static_cast<int64_t>(std::trunc(54.0L * DeclareSettings.XTAL * 0.5L));
}

// Characters of SERIAL_DATA bits (0 is 8).
int32_t Serial_Bits()
{
    return DeclareSettings.SERIAL_DATA == 0 ? 8 : DeclareSettings.SERIAL_DATA;
}

std::string Optional_Clrwdt()
{
    return DeclareSettings.WATCHDOG == 1 ? "Clrwdt" : "";
}

// The flow pin driven low (ready), the receive called, the pin toggled back
// after a character; the time-out form leaves it low on a time-out.
void Write_Serin_Flow(bool timeout)
{
    const std::string label = timeout ? "__serin_flow_timeout_" : "__serin_flow_";
    Emit_Library_Line(".global " + label);
    Emit_Library_Label(label);
    Emit_Library_Text(R"(
        Push.w W2
        Push.d W4
        Mov.w PRTA2,W4
        Mov.w PINM2,W5
        Mov.w #65535,W1
        Xor.w W5,W1,W0
        Inc2.w W4,W4
        And.w W0,[W4],[W4]
        Sub.w W4,#4,W4
        And.w W0,[W4],[W4]
    )");
    if (timeout)
        Emit_Library_Text(R"(
            Rcall __serin_timeout_
            Btss.w SR,#0
            Bra 1f
            Add.w W4,#4,W4
            Xor.w W5,[W4],[W4]
            Bset.b SR,#0
        1:
        )");
    else
        Emit_Library_Text("Rcall __serin_\nAdd.w W4,#4,W4\nXor.w W5,[W4],[W4]");
    Emit_Library_Text("Pop.d W4\nPop.w W2\nReturn");
}

void Write_Serin_Timeout()
{
    Emit_Library_Text(R"(
        .global __serin_timeout_
        __serin_timeout_:
        Push.w W1
        Push.w W2
        Push.d W6
        Push.w W9
        Push.d W10
        Mov.w PRTA1,W6
        Mov.w PINM1,W7
        Mov.w TQ1,W10
        Mov.w #0,W11
    1:
        {idle}
        Rcall __serin_getbit_
        Btsc.w WREG9,#0
        Bra 2f
        Rcall __serin_getbyte_
        Bra 3f
    2:
        Dec.w WREG11
        Btsc.w SR,#0
        Bra 1b
        Dec.w WREG10
        Btss.w SR,#0
        Bra 3f
        Mov.w #{N},W11
        Bra 1b
    3:
        Pop.d W10
        Pop.w W9
        Pop.d W6
        Pop.w W2
        Pop.w W1
        Return
    )",
                      {{"N", std::to_string(Serin_Timeout_Reload())}});
}

void Write_Serin()
{
    Emit_Library_Text(R"(
        .global __serin_
        __serin_:
        Push.w W2
        Push.d W6
        Push.w W9
        Mov.w PRTA1,W6
        Mov.w PINM1,W7
    1:
        {clrwdt}
        Rcall __serin_getbit_
        Btsc.w WREG9,#0
        Bra 1b
        Rcall __serin_getbyte_
        Pop.w W9
        Pop.d W6
        Pop.w W2
        Return
    )",
                      {{"clrwdt", Optional_Clrwdt()}});
}

// One character from the start edge: the bits sampled a quarter bit after
// the edge and then a bit apart, counted in TQ4H for the parity; TQ4 bit 0
// set when the parity of a parity frame is wrong.
void Write_Serin_Getbyte()
{
    const int32_t data = DeclareSettings.SERIAL_DATA;
    Emit_Library_Text("__serin_getbyte_:\nPush.w W3\nPush.w W8\nRcall __serinout_shortdelay_\nClr.b TQ4H");
    if (data == 0)
        Emit_Library_Instruction("Mov.b #8,W0");
    else
        Emit_Library_Text("Clr.b WREG2\nMov.b #" + std::to_string(data) + ",W0");
    Emit_Library_Text(R"(
        Mov.b WREG,WREG3H
    1:
        Rcall __serinout_bitdelay_
        Rcall __serin_getbit_
        Btsc.w WREG9,#0
        Inc.b TQ4H
        Rrc.b WREG9
        Rrc.b WREG2
        {rlc9}
        Dec.b WREG3H
        Bra NZ,1b
        Btsc.b TQ0H,#5
        Bra 2f
        Clr.b TQ4H
        Bra 3f
    2:
        Bclr.b WREG2,#7
    3:
    )",
                      {{"rlc9", data == 9 ? "Rlc.b WREG9" : ""}});
    if (data == 9)
        Emit_Library_Text("Rrc.b WREG9\nRlc.b WREG2");
    Emit_Library_Instruction("Rcall __serinout_bitdelay_");
    if (DeclareSettings.SERIAL_PARITY == 1)
        Emit_Library_Instruction("Inc.b TQ4H");
    if (data != 0)
        for (int32_t size : {8, 7, 6, 5})
            if (data < size)
                Emit_Library_Instruction("Rrnc.b WREG2");
    // The parity-error flag that the Serin command tests.
    Emit_Library_Text(R"(
        Bclr.b TQ4,#0
        Btss.b TQ0H,#5
        Bra 4f
        Btsc.b TQ4H,#0
        Bset.b TQ4,#0
    4:
        Bset.b SR,#0
        Mov.b W2,W0
        Ze W0,W0
        Pop.w W8
        Pop.w W3
        Return
    __serin_getbit_:
        Dec2.w W6,W6
        Ior.w W7,[W6],[W6]
        Inc2.w W6,W6
        And.w W7,[W6],W0
        Btsc.b TQ0H,#6
        Xor.w W0,W7,W0
        Setm.w [W15]
        Add.w W0,[W15],W0
        Rlc.b WREG9
        Return
    )");
}

// Waits for the flow pin to read low, for TQ2 outer passes at most.
void Write_Serout_Flow_Timeout()
{
    Emit_Library_Text(R"(
        .global __serout_flow_timeout_
        __serout_flow_timeout_:
        Push.w W2
        Push.d W4
        Push.d W10
        Mov.b WREG,WREG3
        Mov.w PRTA2,W4
        Mov.w PINM2,W5
        Mov.w TQ2,W10
        Mov.w #0,W11
    1:
        Rcall __serout_getflow_
        Bra C,2f
        Rcall __serout_putbyte_
        Bra _serout_flow_timeout_exit_
    2:
        Dec.w WREG11
        Bra C,1b
        Dec.w WREG10
        Bra NC,_serout_flow_timeout_exit_
        Mov.w #{F},W11
        Bra 1b
    _serout_flow_timeout_exit_:
        Pop.d W10
        Pop.d W4
        Pop.w W2
        Return
    )",
                      {{"F", std::to_string(Serout_Timeout_Reload())}});
}

void Write_Serout_Flow()
{
    Emit_Library_Text(R"(
        .global __serout_flow_
        __serout_flow_:
        Push.w W2
        Push.d W4
        Mov.b WREG,WREG3
        Mov.w PRTA2,W4
        Mov.w PINM2,W5
    1:
        Rcall __serout_getflow_
        Bra C,1b
        Rcall __serout_putbyte_
        Pop.d W4
        Pop.w W2
        Return
    )");
}

// The start bit, the bits least significant first (the last one the parity
// with mode bit 13), the stop bit, then the pace in TQ1 milliseconds. W6
// holds the data pin's latch, two bytes above its port register (its
// direction register two bytes below).
void Write_Serout_Putbyte()
{
    Emit_Library_Text(R"(
        __serout_putbyte_:
        Push.w W1
        Push.w W2
        Push.d W6
        Push.w W9
        Mov.w PRTA1,W6
        Inc2.w W6,W6
        Mov.w PINM1,W7
        Mov.b #128,W0
        And.b WREG9H
        Mov.b #{bits},W0
        Mov.b WREG,WREG3H
        Bclr.b WREG9,#0
    1:
        Btsc.w WREG9,#0
        Inc.b WREG9H
        Rcall __serout_putbit_
        Rrc.b WREG3
        Rlc.b WREG9
        Dec.b WREG3H
        Bra NZ,1b
        {odd}
        Btss.b TQ0H,#5
        Bra 2f
        Rrc.b WREG9H,WREG
        Rlc.b WREG9
    2:
        Rcall __serout_putbit_
        Repeat #4
        {idle}
        Bset.b WREG9,#0
        Rcall __serout_putbit_
        Cp0.w TQ1
        Bra Z,3f
        Mov.w TQ1,W1
        Rcall __delay__ms_
    3:
        Bset.w SR,#0
        Pop.w W9
        Pop.d W6
        Pop.w W2
        Pop.w W1
        Return
    __serout_putbit_:
        Ior.w W7,[W6],W0
        Btss.b TQ0H,#7
        Bra 1f
        Btss.b TQ0H,#6
        Xor.w W0,W7,W0
        Mov.w W0,[W6]
        Sub.w W6,#4,W6
        Ior.w W7,[W6],W0
        Btss.w WREG9,#0
        Xor.w W0,W7,W0
        Mov.w W0,[W6]
        Bra 2f
    1:
        Btss.w WREG9,#0
        Xor.w W0,W7,W0
        Btsc.b TQ0H,#6
        Xor.w W0,W7,W0
        Mov.w W0,[W6]
        Com.w W7,W0
        Sub.w W6,#4,W6
        And.w W0,[W6],[W6]
    2:
        Add.w W6,#4,W6
        Bra __serinout_bitdelay_
    )",
                      {{"bits", std::to_string(Serial_Bits())},
                       {"odd", DeclareSettings.SERIAL_PARITY == 1 ? "Inc.b WREG9H" : "{idle}"}});
}

void Write_Serout_Getflow()
{
    Emit_Library_Text(R"(
        __serout_getflow_:
        {clrwdt}
        Dec2.w W4,W4
        Ior.w W5,[W4],[W4]
        Inc2.w W4,W4
        And.w W5,[W4],W0
        Dec.w W0,W0
        Return
    )",
                      {{"clrwdt", Optional_Clrwdt()}});
}

// The bit time of the mode word plus the correction, through __delay__us_;
// entered at the short delay, a quarter of it.
void Write_Serinout_Bitdelay(bool withShortDelay)
{
    const int64_t k = Bit_Time_Correction();
    if (withShortDelay)
        Emit_Library_Text("__serinout_shortdelay_:\nBset.w WREG9,#14");
    Emit_Library_Text("__serinout_bitdelay_:\nPush.d W2\nMov.b TQ0H,WREG\nAnd.b W0,#31,W0\nMov.b WREG,WREG3H");
    // The high byte of a negative correction is its two's complement byte.
    const uint32_t high = (static_cast<uint32_t>(k) >> 8) & 255u;
    if (high != 0)
        Emit_Library_Text("Mov.b #" + std::to_string(high) + ",W0\nAdd.b WREG3H");
    Emit_Library_Text("Mov.b TQ0,WREG\nAdd.b #{k},W0\nMov.b WREG,WREG3\nBtsc.w SR,#0\nInc.b WREG3H",
                      {{"k", std::to_string(static_cast<uint32_t>(k) & 255u)}});
    if (withShortDelay)
        Emit_Library_Text(R"(
            Btsc.w WREG9,#14
            Bra 1f
            Mov.w W3,W0
            Call __delay__us_
            Bra 2f
        1:
            Bclr.w WREG9,#14
            Lsr.w WREG3
            Lsr.w WREG3
            Mov.w W3,W0
            Call __delay__us_
        2:
        )");
    else
        Emit_Library_Text("Mov.w W3,W0\nCall __delay__us_");
    Emit_Library_Text("Pop.d W2\nReturn");
}

} // namespace

void Write_Serin_Serout_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    const TLibraryDisables& disables = LibraryDisables;
    if (requests.serin_flow == 1 && disables.SERIN == 0) {
        requests.serin = 1;
        Write_Serin_Flow(false);
    }
    if (requests.serin_flow_timeout == 1 && disables.SERIN == 0) {
        requests.serin_timeout = 1;
        Write_Serin_Flow(true);
    }
    if (requests.serin_timeout == 1 && disables.SERIN == 0) {
        requests.serin_getbyte = 1;
        Write_Serin_Timeout();
    }
    if (requests.serin == 1 && disables.SERIN == 0) {
        requests.serin_getbyte = 1;
        Write_Serin();
    }
    if (requests.serin_getbyte == 1 && disables.SERIN == 0) {
        requests.serinout_bitdelay = 1;
        Write_Serin_Getbyte();
    }
    if (requests.serout_flow_timeout == 1 && disables.SEROUT == 0) {
        requests.serout_getflow = 1;
        requests.serout_putbyte = 1;
        Write_Serout_Flow_Timeout();
    }
    if (requests.serout_flow == 1 && disables.SEROUT == 0) {
        requests.serout_getflow = 1;
        requests.serout_putbyte = 1;
        Write_Serout_Flow();
    }
    if (requests.serout == 1 && disables.SEROUT == 0) {
        requests.serout_putbyte = 1;
        Emit_Library_Text(".global __serout_\n__serout_:\nMov.b WREG,WREG3");
    }
    if (requests.serout_putbyte == 1 && disables.SEROUT == 0) {
        requests.delay__ms = 1;
        requests.serinout_bitdelay = 1;
        Write_Serout_Putbyte();
    }
    if (requests.serout_getflow == 1 && disables.SEROUT == 0)
        Write_Serout_Getflow();
    if (requests.serinout_bitdelay == 1 && disables.SERIN == 0 && disables.SEROUT == 0) {
        requests.delay__us = 1;
        Write_Serinout_Bitdelay(requests.serin_getbyte == 1);
    }
}
