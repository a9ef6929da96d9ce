// The routines of the first I2C peripheral as bus master: the byte reader,
// the byte writer and the single bus conditions, each waiting for the
// peripheral with a bounded poll of its transmit status. The last byte of a
// read is not acknowledged before the stop, so that the slave releases the
// data line.
//
// A byte whose wait gives up ends the transfer: a stop is sent and the
// transfer is refused (BPF bit 3), so that every later write or read call
// of the command, and its stop, returns at once with the carry set instead
// of taking the next byte for a new control byte. The command clears the
// mark before its control byte; a start, a restart and a write with no
// start clear it too.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"

namespace {

// The byte read is zero-extended before the carry is cleared: Ze sets it.
constexpr std::string_view ReadText = R"(
.global hbusin__with_stop
hbusin__with_stop:
    bset.b BPF,#4
    Bra _hbusin__stop_after_byte_
.global hbusin__no_stop_ack
hbusin__no_stop_ack:
    push.d W4
    push.w W6
    bclr.b BPF,#4
    bset.b BPF,#5
    bset.b BPF,#6
    bset.b BPF,#7
    bclr.b BPF,#2
    Bra _hbusin__with_optional_ack
.global hbusin__no_stop
hbusin__no_stop:
    bclr.b BPF,#4
.global _hbusin__stop_after_byte_
_hbusin__stop_after_byte_:
    push.d W4
    push.w W6
    Btsc.b BPF,#3
    Bra 3f
    Btsc.b BPF,#5
    Bra 1f
    bset.b BPF,#5
    Rcall _hbusx__send_restart
    Ze W5,W0
    bset.b WREG0,#0
    Rcall _hbusx__WriteByte
    Bra NC,1f
    Rcall _hbusx__refuse
3:
    bset.b SR,#0
    Bra _hbusin__exit_
1:
    bset.b BPF,#2
_hbusin__with_optional_ack:
    Rcall __hbusx__wait_for_idle_
    bset.b I2C1CON,#TQ_RCEN
    Btsc.w I2C1CON,#TQ_RCEN
    Bra $ - 2
    Mov.w I2C1RCV,W6
    Btss.b BPF,#2
    Bra 1f
    Btss.b BPF,#4
    Bra 2f
    Rcall _hbusx__send_nack
    Rcall _hbusx__send_stop
    Bra 1f
2:
    Rcall _hbusx__send_ack
1:
    Ze W6,W0
    bclr.b SR,#0
_hbusin__exit_:
    bset.b TQ4,#0
    Btss.w SR,#0
    bclr.b TQ4,#0
    pop.w W6
    pop.d W4
    Return
)";

constexpr std::string_view WriteText = R"(
.global hbusout__with_no_start
hbusout__with_no_start:
    bclr.b BPF,#3
    bset.b BPF,#5
    bset.b BPF,#6
    bset.b BPF,#7
    Bra hbusout__with_start_or_stop
.global hbusout__with_stop
hbusout__with_stop:
    bset.b BPF,#4
    Bra _hbusout__stop_after_byte_
.global hbusout__with_start_or_stop
hbusout__with_start_or_stop:
    bclr.b BPF,#4
.global _hbusout__stop_after_byte_
_hbusout__stop_after_byte_:
    push.w W4
    Btsc.b BPF,#3
    Bra 4f
    Btsc.b BPF,#6
    Bra 1f
    Mov.b #254,W1
    And.b W0,W1,W5
    Bset.b BPF,#6
    bclr.b SR,#0
    Bra _hbusout__exit_
1:
    Btsc.b BPF,#7
    Bra 2f
    Mov.w W0,W4
    bset.b BPF,#7
    Rcall _hbusx__send_start
    Ze W5,W0
    bset.b WREG0,#0
    Btss.b BPF,#5
    bclr.b WREG0,#0
    Rcall _hbusx__WriteByte
    Bra C,3f
    Mov.w W4,W0
2:
    Rcall _hbusx__WriteByte
    Bra C,3f
    Btss.b BPF,#4
    Bra _hbusout__exit_
    Rcall _hbusx__send_stop
    Bra _hbusout__exit_
3:
    Rcall _hbusx__refuse
4:
    bset.b SR,#0
_hbusout__exit_:
    bset.b TQ4,#0
    Btss.w SR,#0
    bclr.b TQ4,#0
    pop.w W4
    Return
)";

constexpr std::string_view ConditionsText = R"(
2:
    bclr.b SR,#0
    pop.w W4
    Return
.global _hbusx__send_restart
_hbusx__send_restart:
    bclr.b BPF,#3
    Rcall __hbusx__wait_for_idle_
    bset.w I2C1CON,#TQ_RSEN
    Btsc.w I2C1CON,#TQ_RSEN
    Bra $ - 2
    Return
.global _hbusx__refuse
_hbusx__refuse:
    Rcall _hbusx__stop_now
    bset.b BPF,#3
    Return
.global _hbusx__send_stop
_hbusx__send_stop:
    Btss.b BPF,#3
    Bra _hbusx__stop_now
    bset.b SR,#0
    Return
_hbusx__stop_now:
    Rcall __hbusx__wait_for_idle_
    bset.w I2C1CON,#TQ_PEN
    Btsc.w I2C1CON,#TQ_PEN
    Bra $ - 2
    bclr.b BPF,#6
    bclr.b BPF,#7
    bclr.b BPF,#5
    bset.b BPF,#2
    Return
.global _hbusx__send_ack
_hbusx__send_ack:
    Rcall __hbusx__wait_for_idle_
    bclr.w I2C1CON,#TQ_ACKDT
    bset.w I2C1CON,#TQ_ACKEN
    Btsc.w I2C1CON,#TQ_ACKEN
    Bra $ - 2
    Return
.global _hbusx__send_nack
_hbusx__send_nack:
    Rcall __hbusx__wait_for_idle_
    bset.w I2C1CON,#TQ_ACKDT
    bset.w I2C1CON,#TQ_ACKEN
    Btsc.w I2C1CON,#TQ_ACKEN
    Bra $ - 2
    Return
.global _hbusx__WriteByte
_hbusx__WriteByte:
    Mov.w W0,I2C1TRN
    Btsc.w I2C1STAT,#TQ_TBF
    Bra $ - 2
    Bra __hbusx__wait_for_idle_
)";

// The wait of about 1 us between two polls. Through the microsecond delay,
// W0 and W2 are kept: the Hbusout command holds its byte in W2 and the
// write step the byte to send in W0 across the wait.
void Write_One_Us_Wait()
{
    if (Timed_Wait_Count(1) > 0 && !Timed_Wait_Is_Call(1)) {
        Emit_Library_Timed_Wait(1);
        return;
    }
    LibraryRequests.delay__us = 1;
    Emit_Library_Text("Push.d W0\nPush.d W2\nMov.w #1,W0\nCall __delay__us_\nPop.d W2\nPop.d W0");
}

void Write_Wait_And_Conditions()
{
    Emit_Library_Line(".global __hbusx__wait_for_idle_");
    Emit_Library_Label("__hbusx__wait_for_idle_");
    Emit_Library_Text("Push.w W4\nMov.w #65535,W4\n1:");
    Write_One_Us_Wait();
    Emit_Library_Text(R"(
        Btss.w I2C1STAT,#TQ_TRSTAT
        Bra 2f
        Dec.w WREG4
        cp0.w WREG4
        bra nz,1b
        pop.w W4
        bset.b SR,#0
        Return
    )");
    // The bus conditions; the start makes both pins inputs first.
    Emit_Library_Text(ConditionsText.substr(0, ConditionsText.find(".global _hbusx__send_restart")));
    Emit_Library_Line(".global _hbusx__send_start");
    Emit_Library_Label("_hbusx__send_start");
    Emit_Library_Instruction("bclr.b BPF,#3");
    Emit_Library_Pin_Bit(Emit_Library_Bset, Map_Port_To_Tris(DeclareSettings.HSCL_PIN.Port),
                         DeclareSettings.HSCL_PIN.Pin);
    Emit_Library_Pin_Bit(Emit_Library_Bset, Map_Port_To_Tris(DeclareSettings.HSDA_PIN.Port),
                         DeclareSettings.HSDA_PIN.Pin);
    Emit_Library_Text("Rcall __hbusx__wait_for_idle_\nbset.w I2C1CON,#TQ_SEN\nBtsc.w I2C1CON,#TQ_SEN\nBra $ - 2\nReturn");
    Emit_Library_Text(ConditionsText.substr(ConditionsText.find(".global _hbusx__send_restart")));
}

} // namespace

void Write_Hardware_I2c_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.hbusin__no_stop_ack == 1 && LibraryDisables.HBUSIN == 0) {
        requests.hbusout__with_no_start = 1;
        Emit_Library_Text(ReadText);
    }
    if (requests.hbusout__with_no_start == 1 && LibraryDisables.HBUSOUT == 0) {
        requests.hbusx__wait_for_idle = 1;
        Emit_Library_Text(WriteText);
    }
    if (requests.hbusx__wait_for_idle == 1 && LibraryDisables.HBUS_ALL == 0)
        Write_Wait_And_Conditions();
}
