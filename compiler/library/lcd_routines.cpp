// The character LCD (HD44780 controller) on the declared pins, driven by
// waits alone: the character writer __print with its initialisation, command
// and data paths, the clear-screen and cursor routines, the repeat writer
// __rep and the code-memory string writer __print__code_string. __cursor,
// __gen__cls and __rep send through the output dispatcher, so every output
// channel uses them.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"

namespace {

using TBitWriter = void (*)(const std::string&, const std::string&);

// The eight single data pins in bit order.
TPinSetting TDeclareSettings::* const LcdDataPins[8] = {
    &TDeclareSettings::LCD_DATA0_PIN, &TDeclareSettings::LCD_DATA1_PIN, &TDeclareSettings::LCD_DATA2_PIN,
    &TDeclareSettings::LCD_DATA3_PIN, &TDeclareSettings::LCD_DATA4_PIN, &TDeclareSettings::LCD_DATA5_PIN,
    &TDeclareSettings::LCD_DATA6_PIN, &TDeclareSettings::LCD_DATA7_PIN,
};

bool Eight_Data_Lines()
{
    return DeclareSettings.LCD_INTERFACE == 8;
}

// The data nibble is the low nibble of the port byte (first data pin 0 or 8).
bool Lcd_Low_Nibble()
{
    return DeclareSettings.LCD_DTPIN.Pin == 0 || DeclareSettings.LCD_DTPIN.Pin == 8;
}

// The port byte register of the data lines: a first data pin of 8 to 15
// lies in the high byte of the port.
std::string Lcd_Data_Port()
{
    const std::string& port = DeclareSettings.LCD_DTPIN.Port;
    const bool highByte = DeclareSettings.LCD_DTPIN.Pin >= 8 && (port.empty() || port.back() != 'H');
    return highByte ? port + "H" : port;
}

void Lcd_Pin_Line(TBitWriter writer, std::string (*mapper)(const std::string&), const TPinSetting& pin)
{
    Emit_Library_Pin_Bit(writer, mapper(pin.Port), pin.Pin);
}

// The enable-high time.
void Lcd_Strobe_Wait()
{
    if (std::trunc(DeclareSettings.XTAL) <= 8) {
        Emit_Library_Instruction("Bra $ + 2");
        return;
    }
    Emit_Library_Instruction("Repeat #" + std::to_string(static_cast<int64_t>(std::trunc(DeclareSettings.XTAL * 0.5)) - 2));
    Emit_Library_Clrwdt_Or_Nop();
}

// A wait of a setting's microseconds; none for 0.
void Lcd_Setting_Wait(int32_t microseconds)
{
    if (microseconds > 0)
        Emit_Library_Timed_Wait(static_cast<uint32_t>(microseconds));
}

// The wait after a clear: the display takes its next byte only when the
// clear (or the return home) is done, some 1.5 ms after the command.
constexpr uint32_t LcdClearWaitUs = 5000;

void Write_Lcd_Cls()
{
    Emit_Library_Text(R"(
.global __gen__cls
.global _alcd__cls_
_alcd__cls_:
    Clr.b BPF
    Mov.w #1,W0
    Mov.w W0,__OSM
__gen__cls:
    Mov.w #254,W0
    Call __send__byte_
    Mov.w #1,W0
    Call __send__byte_
    Mov.w #{wait},W0
    Goto __delay__us_
)",
                      {{"wait", std::to_string(LcdClearWaitUs)}});
}

constexpr std::string_view CursorColumnStep = R"(
    Cp0.w WREG4
    Bra LEU,1f
    Dec.w WREG4
1:
)";

// The command is a Set DDRAM Address byte whatever the line and column: its
// bit 7 is set, so that an address beyond the display wraps within the
// DDRAM instead of making another command (1 would clear the display).
// Lines 3 and 4 start at the addresses of the four-line table (148, 212) on
// a one- or two-line display too, as a constant position gives them: the
// line arithmetic's 256 and 320 wrap to 128 and 192, 20 below them.
void Write_Lcd_Cursor()
{
    Emit_Library_Line(".global __cursor");
    Emit_Library_Label("__cursor");
    if (DeclareSettings.LCD_LINES <= 2) {
        Emit_Library_Text("push.d W4\nZe W0,W4");
        Emit_Library_Text(CursorColumnStep);
        Emit_Library_Text(R"(
    Ze W6,W0
    Sub.w W0,#3,W2
    Cp.w W2,#1
    Bra GTU,1f
    Add.w #20,W4
1:
    Mov.w #64,W2
    mul.uu W0,W2,W0
    Mov.w W0,W5
    Mov.w #64,W0
    Add.w WREG5,WREG
    Add.w W4,W0,W4
    Bset.w W4,#7
    Mov.w #254,W0
    Call __send__byte_
    Mov.w W4,W0
    Call __send__byte_
    pop.d W4
    Return
)");
        return;
    }
    Emit_Library_Text("push.d W4\nMov.b WREG,WREG4");
    Emit_Library_Text(CursorColumnStep);
    Emit_Library_Text(R"(
    Mov.w #254,W0
    Call __send__byte_
    cp0.b WREG6
    Bra NZ,1f
    Mov.b #128,W6
    Bra 2f
1:
    Mov.b #1,W0
    cp.b WREG6
    Bra NZ,1f
    Mov.b #128,W6
    Bra 2f
1:
    Mov.b #2,W0
    cp.b WREG6
    Bra NZ,1f
    Mov.b #192,W6
    Bra 2f
1:
    Mov.b #3,W0
    cp.b WREG6
    Bra NZ,1f
    Mov.b #148,W6
    Bra 2f
1:
    Mov.b #4,W0
    cp.b WREG6
    Bra NZ,2f
    Mov.b #212,W6
2:
    Mov.b WREG4,WREG
    add.b WREG6,WREG
    Bset.b WREG0,#7
    Call __send__byte_
    pop.d W4
    Return
)");
}

void Write_Lcd_Const_Cursor()
{
    Emit_Library_Text(R"(
.global __lcd__const_cursor
.global __const_cursor
__lcd__const_cursor:
    Mov.w #1,W2
    Mov.w W2,__OSM
__const_cursor:
    Push.w W0
    Mov.w #254,W0
    Call __send__byte_
    Pop.w W0
    Goto __send__byte_
)");
}

// The character in W0 is sent again for each count: a byte routine need not
// keep W0 (Serout's shifts its bits out of it), so W0 is kept around each.
void Write_Rep()
{
    const bool flow = LibraryRequests.serout_flow_timeout == 1;
    Emit_String_Routine(R"(
.global __rep
__rep:
1:
    Cp0.b WREG3
{carry}
    Bra Z,2f
    Push.w W0
    Push.w W3
    Call __send__byte_
    Pop.w W3
    Pop.w W0
{flow}
    Dec.b WREG3
    Bra 1b
2:
    Return
)",
                        {{"carry", flow ? "Bset.w SR,#0" : ""}, {"flow", flow ? "Bra NC,2f" : ""}});
}

void Write_Print_Code_String()
{
    Emit_Library_Line(".global __print__code_string");
    Emit_Library_Label("__print__code_string");
    Emit_Code_String_Loop("__print__mstrlp1", "__print__mstrlp1", "__print__mstr__ret", "__print__mstr__ret", "__print");
}

// The data lines as outputs, at the head of every __print call.
void Write_Lcd_Data_Directions()
{
    const TDeclareSettings& d = DeclareSettings;
    if (d.LcdDataPinsGiven) {
        for (int n = Eight_Data_Lines() ? 0 : 4; n < 8; ++n)
            Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, d.*LcdDataPins[n]);
        return;
    }
    const std::string tris = Map_Port_To_Tris(Lcd_Data_Port());
    if (Eight_Data_Lines()) {
        Emit_Library_Instruction("Clr.b " + tris);
        return;
    }
    Emit_Library_Instruction(Lcd_Low_Nibble() ? "Mov.b #240,W0" : "Mov.b #15,W0");
    Emit_Library_Instruction("And.b " + tris);
    Emit_Library_Instruction("Mov.b WREG4H,WREG");
}

void Write_Lcd_Initialisation()
{
    const bool four = DeclareSettings.LCD_INTERFACE == 4;
    const bool oneLine = DeclareSettings.LCD_LINES == 1;
    Emit_Library_Text(R"(
    Mov.w #15000,W0
    Call __delay__us_
    Mov.b #51,W0
    Mov.b WREG,WREG4
    Rcall __print__lp
    Mov.w #5000,W0
    Call __delay__us_
    Rcall __print__lp
)");
    Emit_Library_Timed_Wait(100);
    if (four) {
        Emit_Library_Text("Mov.b #34,W0\nMov.b WREG,WREG4\nRcall __print__lp");
        Emit_Library_Instruction(oneLine ? "Mov.b #32,W0" : "Mov.b #40,W0");
    } else {
        Emit_Library_Rcall("__print__lp");
        Emit_Library_Instruction(oneLine ? "Mov.b #48,W0" : "Mov.b #56,W0");
    }
    Emit_Library_Text(R"(
    Rcall __print__send_command
    Mov.b #12,W0
    Rcall __print__send_command
    Mov.b #6,W0
    Rcall __print__send_command
)");
    Emit_Library_Bset("BPF", "1");
    Emit_Library_Text("Mov.b WREG4H,WREG\nRcall __print__skip1\nBra __print__exit");
}

void Write_Lcd_Command_Or_Data()
{
    const TDeclareSettings& d = DeclareSettings;
    Emit_Library_Label("__print__send_command");
    Emit_Library_Bset("BPF", "0");
    Emit_Library_Label("__print__skip1");
    Emit_Library_Instruction("Mov.b WREG,WREG4");
    Emit_Library_Btss("BPF", "0");
    Emit_Library_Bra("__print__set_com_mode");
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, d.LCD_RSPIN);
    Emit_Library_Subb_Literal("3");
    // The commands 0 to 2 go without the command wait; a clear (1) or a
    // return home (2) sent as a byte of its own waits as Cls does.
    Emit_Library_Instruction("Bra C,__print__command");
    Emit_Library_Instruction("Cp0.b WREG4");
    Emit_Library_Instruction("Bra Z,__print__send_data");
    Emit_Library_Rcall("__print__send_data");
    Emit_Library_Timed_Wait(LcdClearWaitUs);
    Emit_Library_Instruction("Return");
    Emit_Library_Label("__print__command");
    Emit_Library_Rcall("__print__send_data");
    Lcd_Setting_Wait(d.LCD_COMMANDUS);
    Emit_Library_Instruction("Return");
    Emit_Library_Label("__print__set_com_mode");
    Emit_Library_Bset("BPF", "0");
    // The prefix is compared in W2, which the routine saves: a Print of a
    // String keeps its pointer in W1.
    Emit_Library_Text("mov.b #254,W2\nsub.b W0,W2,[W15]\nbra NZ,1f\nreturn\n1:");
    Lcd_Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, d.LCD_RSPIN);
}

// One data line of the byte in W4: set, then cleared unless bit n is set.
void Write_Lcd_Data_Pin(int n)
{
    const TPinSetting& pin = DeclareSettings.*LcdDataPins[n];
    Lcd_Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, pin);
    Emit_Library_Instruction("Btss.w WREG4,#" + std::to_string(n));
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, pin);
}

void Write_Lcd_Transfer_Eight()
{
    const TDeclareSettings& d = DeclareSettings;
    Emit_Library_Label("__print__send_data");
    Emit_Library_Label("__print__lp");
    Lcd_Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, d.LCD_ENPIN);
    if (d.LcdDataPinsGiven) {
        for (int n = 0; n < 8; ++n)
            Write_Lcd_Data_Pin(n);
    } else {
        Emit_Library_Instruction("Mov.b WREG4,WREG");
        Emit_Library_Movb_To(Map_Port_To_Lat(Lcd_Data_Port()));
    }
    Lcd_Strobe_Wait();
    Emit_Library_Bclr("BPF", "0");
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, d.LCD_ENPIN);
}

// High nibble first: bit 0 of BPF set on entry makes a second pass.
void Write_Lcd_Transfer_Four()
{
    const TDeclareSettings& d = DeclareSettings;
    Emit_Library_Label("__print__send_data");
    // The data port's low nibble carries bits 0 to 3 of W4; the single pins
    // carry bits 4 to 7 whatever the first data pin.
    if (!d.LcdDataPinsGiven && Lcd_Low_Nibble())
        Emit_Library_Instruction("Swap.b W4");
    Emit_Library_Btss("BPF", "0");
    Emit_Library_Label("__print__lp");
    Emit_Library_Bclr("BPF", "0");
    Lcd_Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, d.LCD_ENPIN);
    if (d.LcdDataPinsGiven) {
        for (int n = 4; n < 8; ++n)
            Write_Lcd_Data_Pin(n);
    } else {
        const std::string port = Lcd_Data_Port();
        Emit_Library_Instruction(Lcd_Low_Nibble() ? "Mov.b #240,W0" : "Mov.b #15,W0");
        Emit_Library_Instruction("And.b " + port);
        Emit_Library_Instruction("Mov.b WREG4,WREG");
        Emit_Library_Instruction(Lcd_Low_Nibble() ? "And.b #15,W0" : "And.b #240,W0");
        Emit_Library_Instruction("Ior.b " + port);
    }
    Lcd_Strobe_Wait();
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, d.LCD_ENPIN);
    Emit_Library_Instruction("Swap.b W4");
    if (std::trunc(d.XTAL) >= 20)
        Lcd_Strobe_Wait();
    Emit_Library_Btsc("BPF", "0");
    Emit_Library_Bra("__print__lp");
}

void Write_Alcd_Print()
{
    const TDeclareSettings& d = DeclareSettings;
    Emit_Library_Line(".global __print");
    Emit_Library_Label("__print");
    Emit_Library_Text("Push.w W4\nPush.d W2\nMov.b WREG,WREG4H");
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, d.LCD_ENPIN);
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, d.LCD_RSPIN);
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, d.LCD_ENPIN);
    Lcd_Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, d.LCD_RSPIN);
    Write_Lcd_Data_Directions();
    Emit_Library_Btss("BPF", "1");
    Emit_Library_Text("Bra 1f\nRcall __print__skip1\nBra __print__exit\n1:");
    Write_Lcd_Initialisation();
    Write_Lcd_Command_Or_Data();
    if (Eight_Data_Lines())
        Write_Lcd_Transfer_Eight();
    else
        Write_Lcd_Transfer_Four();
    Lcd_Setting_Wait(d.LCD_DATAUS);
    Emit_Library_Instruction("Return");
    Emit_Library_Label("__print__exit");
    if (LibraryRequests.serout_flow_timeout == 1)
        Emit_Library_Set_Carry();
    Emit_Library_Text("Mov.b WREG4H,WREG\nPop.d W2\nPop.w W4\nReturn");
}

} // namespace

void Emit_Code_String_Loop(const std::string& loop, const std::string& loopRef, const std::string& exit,
                           const std::string& exitRef, const std::string& target)
{
    const bool upper = Access_Upper_64K_Form();
    Emit_String_Routine(R"(
{start}
{loop}:
{step}
    Tblrdl.b [W0++],W3
    Cp0.b W3
    Bra Z,{exitRef}
    Push.d W0
    Push.w W2
    Mov.w W3,W0
    Call {target}
    Pop.w W2
    Pop.d W0
{next}
{exit}:
    Return
)",
                        {{"start", upper ? "Mov.w #0,W2" : ""},
                         {"step", String_Page_Step("W0", "W1", "W2")},
                         {"next", upper ? "Inc.w W2,W2\nBra NZ," + loopRef : "Bra " + loopRef},
                         {"loop", loop},
                         {"exitRef", exitRef},
                         {"exit", exit},
                         {"target", target}});
}

void Write_Lcd_Clear_Cursor_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.gen__cls == 1) {
        requests.send__byte = 1;
        if (LibraryDisables.LCD_CLS == 0) {
            requests.delay__us = 1;
            Write_Lcd_Cls();
        }
    }
    if (requests.cursor == 1) {
        requests.send__byte = 1;
        if (LibraryDisables.LCD_CURSOR == 0)
            Write_Lcd_Cursor();
    }
    if (requests.lcd__const_cursor == 1 && LibraryDisables.CURSOR == 0) {
        requests.send__byte = 1;
        Write_Lcd_Const_Cursor();
    }
}

void Write_Lcd_Print_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    if (requests.rep == 1) {
        requests.send__byte = 1;
        Write_Rep();
    }
    if (requests.print__code_string == 1) {
        requests.print = 1;
        Write_Print_Code_String();
    }
    if (requests.print == 1 && DeclareSettings.LCD_TYPE == 0) {
        requests.delay__us = 1;
        requests.send__byte = 1;
        if (LibraryDisables.PRINT == 0)
            Write_Alcd_Print();
    }
}
