// The hardware UART routines: for each UART the receive with and without a
// time-out, their common tail that reads the receive register, the send, and
// the count of one bits behind the software parity. The four UARTs share one
// text; a table row holds what differs.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/library_writer.h"
#include "compiler/symbols/device.h"

namespace {

// One row per UART. The fields are pointers to members, so the table holds no values: a writer
// reads the current request, disable or setting through them, as in requests.*uart.Init. Many
// fields share a type, so two initialisers swapped in a row would still compile; their order has
// to follow this declaration.
struct TUartRow {
    const char* N;
    TLibraryRequestByte InTimeout;
    TLibraryRequestByte In;
    TLibraryRequestByte GetByte;
    TLibraryRequestByte Out;
    TLibraryRequestByte Parity;
    TLibraryRequestByte Init;
    TLibraryDisableByte InTimeoutOff;
    TLibraryDisableByte InOff;
    TLibraryDisableByte OutOff;
    uint8_t TDeclareSettings::*Clear;
    // 0 selects odd parity and other values even parity, in the send as well as the receive.
    int32_t TDeclareSettings::*EvenParity;
    int32_t TDeclareSettings::*Pace;
    TPinSetting TDeclareSettings::*RxPin;
    bool TDeclareGiven::*RxGiven;
    TPinSetting TDeclareSettings::*TxPin;
    bool TDeclareGiven::*TxGiven;
    const char* ClearW0;   // the low byte of W0 in the time-out loop
};

using R = TLibraryRequests;
using Disables = TLibraryDisables;
using S = TDeclareSettings;
using G = TDeclareGiven;

const TUartRow UartRows[] = {
    {"1", &R::hrsin1__to, &R::hrsin1, &R::hrsin1__getbyte, &R::hrsout1, &R::hserial1_calc_parity, &R::uart1_init,
     &Disables::HRSINTO, &Disables::HRSIN, &Disables::HRSOUT, &S::HSERIAL_CLEAR, &S::HSERIAL1_PARITY, &S::HRSOUT_PACE, &S::HRSIN_PIN,
     &G::HRSIN_PIN, &S::HRSOUT_PIN, &G::HRSOUT_PIN, "WREG0"},
    {"2", &R::hrsin2__to, &R::hrsin2, &R::hrsin2__getbyte, &R::hrsout2, &R::hserial2_calc_parity, &R::uart2_init,
     &Disables::HRSIN2TO, &Disables::HRSIN2, &Disables::HRSOUT2, &S::HSERIAL2_CLEAR, &S::HSERIAL2_PARITY, &S::HRSOUT2_PACE,
     &S::HRSIN2_PIN, &G::HRSIN2_PIN, &S::HRSOUT2_PIN, &G::HRSOUT2_PIN, "WREG"},
    {"3", &R::hrsin3__to, &R::hrsin3, &R::hrsin3__getbyte, &R::hrsout3, &R::hserial3_calc_parity, &R::uart3_init,
     &Disables::HRSIN3TO, &Disables::HRSIN3, &Disables::HRSOUT3, &S::HSERIAL3_CLEAR, &S::HSERIAL3_PARITY, &S::HRSOUT3_PACE,
     &S::HRSIN3_PIN, &G::HRSIN3_PIN, &S::HRSOUT3_PIN, &G::HRSOUT3_PIN, "WREG"},
    {"4", &R::hrsin4__to, &R::hrsin4, &R::hrsin4__getbyte, &R::hrsout4, &R::hserial4_calc_parity, &R::uart4_init,
     &Disables::HRSIN4TO, &Disables::HRSIN4, &Disables::HRSOUT4, &S::HSERIAL4_CLEAR, &S::HSERIAL4_PARITY, &S::HRSOUT4_PACE,
     &S::HRSIN4_PIN, &G::HRSIN4_PIN, &S::HRSOUT4_PIN, &G::HRSOUT4_PIN, "WREG"},
};

// The pin and overrun lines at the top of both receive routines.
void Write_Receive_Head(const TUartRow& uart)
{
    // Setting the TRIS bit makes the pin an input; without a declared pin its direction is left
    // alone.
    if (DeclareGiven.*uart.RxGiven)
        Emit_Library_Pin_Bit(Emit_Library_Bset, Map_Port_To_Tris((DeclareSettings.*uart.RxPin).Port),
                             (DeclareSettings.*uart.RxPin).Pin);
    // An overrun stops further reception until OERR is cleared, and clearing it also empties the
    // receive buffer.
    if (DeclareSettings.*uart.Clear == 1)
        Emit_Library_Text("Btsc.w U{n}STA,#TQ_OERR\nBclr.w U{n}STA,#TQ_OERR", {{"n", uart.N}});
}

// W2 counts PRTA1 down in the outer loop and W3 counts the inner one. W0's low byte is cleared
// each pass so that Subb takes off just the borrow. W3 starts at 0, so the first pass already
// borrows from W2: PRTA1 = 0 polls once, and N polls 1 + N * (H + 1) times. Running out returns
// with the carry clear and the low byte of W0 at 0; a byte received goes to the shared tail, after
// W2:W3 are popped because that tail returns to the caller.
void Write_Hrsin_Timeout(const TUartRow& uart)
{
    const std::string n = uart.N;
    Emit_Library_Line(".global __hrsin" + n + "__to");
    Emit_Library_Label("__hrsin" + n + "__to");
    Write_Receive_Head(uart);
    Emit_Library_Text(R"(
        Push.d W2
        Mov.w PRTA1,W2
        Clr.w W3
    1:
        {idle}
        Btss.w U{n}STA,#TQ_URXDA
        Bra 2f
        Pop.d W2
        Bra __hrsin{n}__getbyte
    2:
        Clr.b {w0}
        Dec.b WREG3
        Subb.b WREG3H
        Bra C,1b
        Dec.b WREG2
        Subb.b WREG2H
        Bra C $ + 6
        Pop.d W2
        Return
        Mov.w #{H},W3
        Bra 1b
    )",
                      {{"n", n}, {"w0", uart.ClearW0}, {"H", std::to_string(HrsinTimeoutCount)}});
}

// Waits for a byte without limit. The text has no Return: it runs on into "__hrsinN__getbyte", so
// Write_Uart must emit that tail directly after it.
void Write_Hrsin(const TUartRow& uart)
{
    Emit_Library_Line(".global __hrsin" + std::string(uart.N));
    Emit_Library_Label("__hrsin" + std::string(uart.N));
    Write_Receive_Head(uart);
    Emit_Library_Clrwdt();
    Emit_Library_Btssw("U" + std::string(uart.N) + "STA", "TQ_URXDA");
    Emit_Library_Bra("$ - 2");
}

void Write_Hrsin_Getbyte(const TUartRow& uart)
{
    const std::string n = uart.N;
    Emit_Library_Label("__hrsin" + n + "__getbyte");
    Emit_Library_Instruction("Mov.b U" + n + "RXREG,WREG");
    // The count includes the received parity bit, so it has to precede the masking. The increment
    // for odd parity makes both modes alike: bit 0 of W4 is left 0 when the parity is right. The
    // mask then leaves the seven data bits.
    if (Library_Requested(uart.Parity)) {
        Emit_Library_Rcall("__hserial" + n + "_calc_parity");
        if (DeclareSettings.*uart.EvenParity == 0)
            Emit_Library_Incb("WREG4", 1);
        Emit_Library_Andb_Literal("127");
    }
    // Carry set means a byte was received. It comes last because the parity count and the
    // increment change the carry.
    Emit_Library_Bset("SR", "0");
    Emit_Library_Instruction("Return");
}

// The pause after each byte sent: "Repeat" with the idle instruction, or the
// microsecond delay with W0 to W3 kept.
void Write_Hrsout_Pace(int32_t pace)
{
    // This also keeps a negative pace from becoming a huge unsigned count.
    if (pace <= 0)
        return;
    const uint32_t microseconds = static_cast<uint32_t>(pace);
    const bool call = Timed_Wait_Is_Call(microseconds);
    if (call)
        Emit_Library_Text("Push.d W0\nPush.d W2");
    Emit_Library_Timed_Wait(microseconds);
    if (call)
        Emit_Library_Text("Pop.d W2\nPop.d W0");
}

// With parity, W4 (the parity count) is saved as well: the number-text
// routines keep their digit counter in W4 while they send through here.
void Write_Hrsout(const TUartRow& uart)
{
    const std::string n = uart.N;
    const bool parity = Library_Requested(uart.Parity);
    Emit_Library_Line(".global __hrsout" + n);
    Emit_Library_Label("__hrsout" + n);
    if (DeclareGiven.*uart.TxGiven)
        Emit_Library_Pin_Bit(Emit_Library_Bclr, Map_Port_To_Tris((DeclareSettings.*uart.TxPin).Port),
                             (DeclareSettings.*uart.TxPin).Pin);
    if (parity) {
        Emit_Library_Text("Push.w W4\nPush.w W1\nPush.d W2");
        // Bit 7 is cleared before counting, so that it is free for the parity bit and does not
        // affect the count.
        Emit_Library_Andb_Literal("127");
        Emit_Library_Rcall("__hserial" + n + "_calc_parity");
        // The skip decides whether bit 7 is set. For 0x41, with two one bits, odd parity does not
        // skip and sends 0xC1; even parity skips and sends 0x41.
        if (DeclareSettings.*uart.EvenParity == 0)
            Emit_Library_Btss("WREG4", "0");
        else
            Emit_Library_Btsc("WREG4", "0");
        Emit_Library_Iorb_Literal("128");
    }
    Emit_Library_Clrwdt();
    // Polls until the transmit buffer has room; a byte written while it is full would be lost.
    Emit_Library_Btscw("U" + n + "STA", "TQ_UTXBF");
    Emit_Library_Bra("$ - 2");
    Emit_Library_Movb_To("U" + n + "TXREG");
    if (parity)
        Emit_Library_Text("Pop.d W2\nPop.w W1\nPop.w W4");
    Write_Hrsout_Pace(DeclareSettings.*uart.Pace);
    Emit_Library_Instruction("Return");
}

// Returns the number of one bits of W0's low byte in W4 and leaves W0 unchanged, since a copy in
// W2 is rotated. Bits rotated in at the top would need a ninth round to reach the carry, so just
// the original eight are counted: 0x41 gives 2.
constexpr std::string_view CalcParityText = R"(
__hserial{n}_calc_parity:
    Push.d W2
    Mov.b W0,W2
    Mov.w #8,W3
    Mov.w #0,W4
    Bclr.w SR,#0
1:
    Rrc.b WREG2
    Btsc.w SR,#0
    Inc.w W4,W4
    Dec.w W3,W3
    Bra NZ, 1b
    Pop.d W2
    Return
)";

// The order matters: both receives request the tail, so it is tested after them, and the plain
// receive runs into it. Init is requested even where a disable byte suppresses the routine's text.
void Write_Uart(const TUartRow& uart)
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.*uart.InTimeout == 1) {
        requests.*uart.Init = 1;
        if (LibraryDisables.*uart.InTimeoutOff == 0) {
            Write_Hrsin_Timeout(uart);
            requests.*uart.GetByte = 1;
        }
    }
    if (requests.*uart.In == 1) {
        requests.*uart.Init = 1;
        if (LibraryDisables.*uart.InOff == 0) {
            Write_Hrsin(uart);
            requests.*uart.GetByte = 1;
        }
    }
    if (requests.*uart.GetByte == 1) {
        requests.*uart.Init = 1;
        Write_Hrsin_Getbyte(uart);
    }
    if (requests.*uart.Out == 1) {
        requests.*uart.Init = 1;
        if (LibraryDisables.*uart.OutOff == 0)
            Write_Hrsout(uart);
    }
    // The receive tail and the send call this routine but do not request it; they add their parity
    // steps only if the byte is already set.
    if (requests.*uart.Parity == 1)
        Emit_Library_Text(CalcParityText, {{"n", uart.N}});
}

} // namespace

// For example, bit 12 of TRISB is written as bit 4 of TRISBH.
void Emit_Library_Pin_Bit(void (*writer)(const std::string&, const std::string&), const std::string& reg, int32_t bit)
{
    // A byte instruction takes bits 0 to 7: the high byte of the register
    // holds bits 8 to 15.
    if (bit >= 8 && bit <= 15)
        writer(reg + "H", std::to_string(bit - 8));
    else
        writer(reg, std::to_string(bit));
}

// A null mapper addresses the port register itself instead of one derived from it, such as TRIS.
void Pin_Line(void (*writer)(const std::string&, const std::string&), std::string (*mapper)(const std::string&),
              const TPinSetting& pin)
{
    Emit_Library_Pin_Bit(writer, mapper ? mapper(pin.Port) : pin.Port, pin.Pin);
}

// Half of XTAL per microsecond, truncated, less 2: 10 at XTAL 20 gives 98. The absolute value
// keeps short waits from going negative, but 0 is possible (1 at XTAL 4), which Write_One_Us_Wait
// checks for.
long double Timed_Wait_Count(uint32_t microseconds)
{
    return std::fabs(std::trunc(static_cast<long double>(microseconds) * DeclareSettings.XTAL * 0.5L) - 2.0L);
}

// A count equal to the device's limit still fits a Repeat.
bool Timed_Wait_Is_Call(uint32_t microseconds)
{
    return Timed_Wait_Count(microseconds) > static_cast<long double>(DeviceInfo.MaxRepeatCount);
}

void Write_Hardware_Serial_Routines()
{
    // A UART with none of its tested request bytes at 1 writes nothing.
    for (const TUartRow& uart : UartRows)
        Write_Uart(uart);
}
