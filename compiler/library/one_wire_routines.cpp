// The 1-Wire bus on a pin given at run time (PRTA1 the PORT register, PINM1
// the mask): read and write a byte or a bit, and the reset pulse with an
// optional presence test. The slot times are fixed in microseconds and laid
// into the text as timed waits.
#include <string>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

// The line low: the latch bit cleared (two bytes above the PORT register),
// then the direction bit (W4 moves from the PORT register to the direction
// register two bytes below it).
constexpr std::string_view PullLow = R"(
    Com.w WREG5,WREG
    Inc2.w W4,W4
    And.w W0,[W4],[W4]
    Sub.w W4,#4,W4
    And.w W0,[W4],[W4]
)";

void Write_Oread()
{
    Emit_Library_Line(".global __oread_");
    Emit_Library_Label("__oread_");
    Emit_Library_Text(R"(
        Push.d W4
        Push.d W6
        Mov.b #8,W7
        Btsc.w WREG3,#2
        Mov.b #1,W7
        clr.b WREG6
        Mov.w PRTA1,W4
        Mov.w PINM1,W5
    3:
    )");
    Emit_Library_Text(PullLow);
    Emit_Library_Timed_Wait(7);
    Emit_Library_Instruction("Ior.w W5,[W4],[W4]");
    Emit_Library_Timed_Wait(6);
    Emit_Library_Text(R"(
        Inc2.w W4,W4
        And.w W5,[W4],W0
        Setm.w [W15]
        Add.w W0,[W15],W0
        Btss.w WREG3,#2
        Bra 1f
        rlc.b WREG6
        Bra 2f
    1:
        rrc.b WREG6
    2:
    )");
    Emit_Library_Timed_Wait(60);
    Emit_Library_Text(R"(
        Dec.b WREG7
        cp0.b WREG7
        Bra NZ,3b
        Mov.b W6,W0
        Ze W0,W0
        Bset.w SR,#0
        Pop.d W6
        Pop.d W4
        Return
    )");
}

void Write_Owrite()
{
    Emit_Library_Line(".global __owrite_");
    Emit_Library_Label("__owrite_");
    Emit_Library_Text(R"(
        Push.w W1
        Push.d W4
        Push.d W6
        Mov.b WREG,WREG6
        Mov.b #8,W7
        Btsc.w WREG3,#2
        Mov.b #1,W7
        Mov.w PRTA1,W4
        Mov.w PINM1,W5
    3:
    )");
    Emit_Library_Text(PullLow);
    Emit_Library_Timed_Wait(6);
    Emit_Library_Text("Rrc.b WREG6\nBtsc.w SR,#0\nIor.w W5,[W4],[W4]");
    Emit_Library_Timed_Wait(60);
    Emit_Library_Text("Ior.w W5,[W4],[W4]\nInc2.w W4,W4");
    Emit_Library_Timed_Wait(9);
    Emit_Library_Text(R"(
        Dec.b WREG7
        cp0.b WREG7
        Bra NZ,3b
        Bset.w SR,#0
        Pop.d W6
        Pop.d W4
        Pop.w W1
        Return
    )");
}

void Write_Owreset()
{
    Emit_Library_Line(".global __owreset_");
    Emit_Library_Label("__owreset_");
    Emit_Library_Text(R"(
        Mov.w PRTA1,W4
        Mov.w PINM1,W5
        Dec2.w W4,W4
        Ior.w W5,[W4],[W4]
        Inc2.w W4,W4
    )");
    Emit_Library_Text(PullLow);
    Emit_Library_Timed_Wait(480);
    Emit_Library_Instruction("Ior.w W5,[W4],[W4]");
    if (LibraryRequests.owpresent == 1) {
        Emit_Library_Timed_Wait(60);
        Emit_Library_Text("Inc2.w W4,W4\nAnd.w W5,[W4],W0\nBra NZ 1f");
        Emit_Library_Timed_Wait(410);
        Emit_Library_Text("Bset.w SR,#0\nBra 2f\n1:\nBclr.w SR,#0\n2:");
    } else {
        Emit_Library_Timed_Wait(481);
    }
    Emit_Library_Instruction("Return");
}

} // namespace

void Write_One_Wire_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.oread == 1 && LibraryDisables.OREAD == 0)
        Write_Oread();
    if (requests.owrite == 1 && LibraryDisables.OWRITE == 0)
        Write_Owrite();
    if (requests.owreset1 == 1 && LibraryDisables.OWRESET == 0) {
        requests.owreset = 1;
        Emit_Library_Line(".global __owreset1_");
        Emit_Library_Label("__owreset1_");
        Emit_Library_Text("Btss.w WREG3,#1\nReturn");
        if (requests.owreset2 == 1)
            Emit_Library_Bra("__owreset_");
    }
    if (requests.owreset2 == 1 && LibraryDisables.OWRESET_2 == 0) {
        requests.owreset = 1;
        Emit_Library_Line(".global __owreset2_");
        Emit_Library_Label("__owreset2_");
        Emit_Library_Text("Btss.w WREG3,#0\nReturn");
    }
    if (requests.owreset == 1)
        Write_Owreset();
}
