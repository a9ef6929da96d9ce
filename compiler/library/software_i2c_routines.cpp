// I2C bus masters in software: the family on the two declared pins (Busin,
// Busout and the single bus conditions) and the family on two pins named at
// run time (I2Cin, I2Cout; PORT address and mask in PRTA1/PINM1 for the data
// line, PRTA2/PINM2 for the clock). Both run one transaction protocol with
// the flags in BPF and the control byte in GPR, from one read-step text and
// one write-step text; the families differ in their labels, their pin
// routines and their bus delay.
#include <cmath>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"

namespace {

struct TI2cFamily {
    const char* Key;
    TLibrarySubstitutions Names;   // the labels and the lines where the families differ
    void (*Write_Pin_Routines)();  // getbit, the start, the line routines and the delay tail
};

// The read step: the entries keep W4 and W5 (a Str item holds its pointer
// and count there) and return the acknowledge result in the carry.
constexpr std::string_view ReadStepText = R"(
    .global {in_with_stop}
    {in_with_stop}:
    Bset.b BPF,#4
    Bra {in_after}
    .global {in_no_stop}
    {in_no_stop}:
    Bclr.b BPF,#4
    {g_in_after}
    {in_after}:
    Push.d W4
    Rcall {in_step}
    Pop.d W4
    Return
    {in_step}:
    Btsc.b BPF,#3
    Bra {refused_exit}
    Btsc.b BPF,#5
    Bra {ll2}
    Bset.b BPF,#5
    Rcall {start_cmd}
    Bra C,{refuse}
    {ll2}:
    Bclr.b BPF,#2
    {get_byte}:
    Mov.b #8,W5
    {read_loop}:
    Rcall {getbit}
    Rlc.b WREG3
    Dec.b WREG5
    Bra NZ, {read_loop}
    Btsc.b BPF,#2
    Bra {ll8}
    Btsc.b BPF,#4
    Bra {ll6}
    {send_ack}:
    Rcall {data_low}
    {ll6}:
    Rcall {clock_high}
    Rcall {clock_low}
    Btsc.b BPF,#4
    Rcall {send_stop}
    {ll8}:
    Rcall {data_high}
    Bclr.b SR,#0
    Mov.b WREG3,WREG
    Bra {exit}
)";

// The write step: the first call stores the control byte, the next sends a
// start and the control byte before its own byte; a missing acknowledge
// sends a stop and returns with the carry set. The transfer is then refused
// (BPF bit 3): every later write or read call of the command, and a stop,
// returns at once with the carry set and sends nothing, so that no byte
// meant for the device that did not answer reaches another one. A command
// with a control byte clears the mark before it, as a start and a write with
// no start do.
constexpr std::string_view WriteStepText = R"(
    .global {out_with_stop}
    {out_with_stop}:
    Bset.b BPF,#4
    Bra {out_after}
    .global {out_no_stop}
    {out_no_stop}:
    Bclr.b BPF,#4
    {g_out_after}
    {out_after}:
    {pin_loads}
    Btsc.b BPF,#3
    Bra {refused_exit}
    Btsc.b BPF,#6
    Bra {ll10}
    And.b #254,W0
    Mov.b WREG,GPR
    Bset.b BPF,#6
    Bclr.b SR,#0
    Bra {exit}
    {ll10}:
    Btsc.b BPF,#7
    Bra {ll12}
    Mov.b WREG,WREG3H
    Bset.b BPF,#7
    Rcall {start_cmd}
    Btsc.w SR,#0
    Bra {refuse}
    {ll14}
    Mov.b WREG3H,WREG
    {ll12}:
    Rcall {write_byte}
    Bra C, {refuse}
    Btss.b BPF,#4
    Bra {exit}
    {send_stop}:
    Btsc.b BPF,#3
    Bra {refused_exit}
    {stop_now}:
    {keep_sr}
    Rcall {data_low}
    Rcall {clock_high}
    Bclr.b BPF,#6
    Bclr.b BPF,#7
    Bclr.b BPF,#5
    Bclr.b BPF,#2
    Rcall {data_high}
    {restore_sr}
    {exit}:
    Bset.b WREG4,#0
    Btss.w SR,#0
    Bclr.b WREG4,#0
    Return
    {refuse}:
    Rcall {stop_now}
    Bset.b BPF,#3
    {refused_exit}:
    Bset.b SR,#0
    Bra {exit}
    {start_cmd}:
    Rcall {send_start}
    Mov.b GPR,WREG
    Bset.b WREG0,#0
    Btss.b BPF,#5
    Bclr.b WREG0,#0
    {write_byte}:
    Mov.b WREG,WREG3
    Mov.b #8,W5
    {write_loop}:
    {release_first}
    Rlc.b WREG3
    {release_after}
    Btss.w SR,#0
    Rcall {data_low}
    Rcall {clock_high}
    Rcall {clock_low}
    Dec.b WREG5
    Bra NZ, {write_loop}
    Rcall {data_high}
)";

// A byte with no start and no control byte, and no stop after it.
constexpr std::string_view NoStartText = R"(
    .global {no_start}
    {no_start}:
    Bclr.b BPF,#3
    Bclr.b BPF,#4
    Bset.b BPF,#5
    Bset.b BPF,#6
    Bset.b BPF,#7
    Bra {out_after}
)";

// ---- the family on the declared pins ----------------------------------------

const TPinSetting& Sda_Pin() { return DeclareSettings.SDA_PIN; }
const TPinSetting& Scl_Pin() { return DeclareSettings.SCL_PIN; }

using TBitWriter = void (*)(const std::string&, const std::string&);

// The bus delay: 12 repetitions below 32 MHz (truncated), 24 from there on,
// written twice on a slow bus.
void Write_Bus_Delay()
{
    const double xtal = std::trunc(DeclareSettings.XTAL);
    const std::string count = xtal < 32 ? "12" : "24";
    for (int pair = 0; pair < (DeclareSettings.SLOW_BUS == 1 ? 2 : 1); ++pair) {
        Emit_Library_Instruction("Repeat #" + count);
        Emit_Library_Instruction("Nop");
    }
}

void Write_Bus_Pin_Lines()
{
    const TPinSetting &sda = Sda_Pin(), &scl = Scl_Pin();
    Emit_Library_Line("SDA_PORT = " + sda.Port);
    Emit_Library_Line("SDA_PIN = " + std::to_string(sda.Pin));
    Emit_Library_Line("SCL_PORT = " + scl.Port);
    Emit_Library_Line("SCL_PIN = " + std::to_string(scl.Pin));
}

// The clock high: driven as an output with BUS_SCL, else released.
void Write_Bus_Clock_High_Lines()
{
    if (DeclareSettings.BUS_SCL != 0) {
        Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, Scl_Pin());
        Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, Scl_Pin());
    } else {
        Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, Scl_Pin());
    }
}

void Write_Bus_Pin_Routines()
{
    const TPinSetting &sda = Sda_Pin(), &scl = Scl_Pin();
    Emit_Library_Label("_busx__getbit");
    Emit_Library_Text("Rcall _busx__clock_high\nRepeat #4\nNop\nBclr.b SR,#0");
    Pin_Line(Emit_Library_Btsc, nullptr, sda);
    Emit_Library_Text("Bset.b SR,#0\nRcall _busx__clock_low\nReturn");
    Emit_Library_Label("busx__send_start");
    Emit_Library_Instruction("Bclr.b BPF,#3");
    Emit_Library_Text("Rcall _busx__data_high\nRcall _busx__clock_high\nRcall _busx__data_low");
    Emit_Library_Label("_busx__clock_low");
    Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, scl);
    Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, scl);
    Emit_Library_Bra("_busx__return");
    Emit_Library_Label("_busx__clock_high");
    Write_Bus_Clock_High_Lines();
    Emit_Library_Bra("_busx__return");
    Emit_Library_Label("_busx__data_high");
    Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, sda);
    Emit_Library_Bra("_busx__return");
    Emit_Library_Label("_busx__data_low");
    Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, sda);
    Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, sda);
    Emit_Library_Label("_busx__return");
    Write_Bus_Delay();
    Emit_Library_Instruction("Return");
}

// One clock pulse with the data line released. The clock is left low, as
// every other bus routine leaves it: released, it would stand high, and the
// data line that a stop pulls low first would make a start on the bus.
void Write_Bus_Send_Nack()
{
    const TPinSetting &sda = Sda_Pin(), &scl = Scl_Pin();
    Emit_Library_Line(".global busout__send_nack");
    Emit_Library_Label("busout__send_nack");
    Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, sda);
    if (DeclareSettings.BUS_SCL != 0) {
        Pin_Line(Emit_Library_Bset, Map_Port_To_Lat, scl);
        Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, scl);
        Write_Bus_Delay();
        Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, scl);
    } else {
        Pin_Line(Emit_Library_Bset, Map_Port_To_Tris, scl);
        Write_Bus_Delay();
        Pin_Line(Emit_Library_Bclr, Map_Port_To_Lat, scl);
        Pin_Line(Emit_Library_Bclr, Map_Port_To_Tris, scl);
    }
    Emit_Library_Bra("$ + 2");
    Emit_Library_Instruction("Return");
}

// ---- the family on run-time pins ---------------------------------------------

// The delay tail: 24 repetitions above 40 MHz, else 12; the slow-bus pair
// has 24 from 40 MHz on.
void Write_I2c_Delay()
{
    const double xtal = DeclareSettings.XTAL;
    Emit_Library_Text(xtal > 40.0 ? "Repeat #24\nNop" : "Repeat #12\nNop");
    if (DeclareSettings.I2C_SLOW_BUS == 1)
        Emit_Library_Text(xtal >= 40.0 ? "Repeat #24\nNop" : "Repeat #12\nNop");
}

void Write_I2c_Pin_Routines()
{
    Emit_Library_Text(R"(
        _i2cx__getbit:
        Rcall _i2cx__clock_high
        Repeat #4
        Nop
        And.w W9,[W8],W1
        Mov.w #65535,W2
        Add.w W2,W1,W1
        Push SR
        Rcall _i2cx__clock_low
        Pop SR
        Return
        _i2cx__send_start:
        Rcall _i2cx__data_high
        Rcall _i2cx__clock_high
        Rcall _i2cx__data_low
        _i2cx__clock_low:
        Com.w W11,W2
        Dec2.w W10,W1
        And.w W2,[W1],[W1]
        Inc2.w W10,W1
        And.w W2,[W1],[W1]
        Bra _i2cx__return
        _i2cx__clock_high:
    )");
    if (DeclareSettings.I2C_BUS_SCL == 1)
        Emit_Library_Text("Com.w W11,W2\nDec2.w W10,W1\nAnd.w W2,[W1],[W1]\nInc2.w W10,W1\nIor.w W11,[W1],[W1]");
    else
        Emit_Library_Text("Dec2.w W10,W2\nIor.w W11,[W2],[W2]");
    Emit_Library_Text(R"(
        Bra _i2cx__return
        _i2cx__data_high:
        Dec2.w W8,W2
        Ior.w W9,[W2],[W2]
        Bra _i2cx__return
        _i2cx__data_low:
        Com.w W9,W2
        Dec2.w W8,W1
        And.w W2,[W1],[W1]
        Inc2.w W8,W1
        And.w W2,[W1],[W1]
        _i2cx__return:
    )");
    Write_I2c_Delay();
    Emit_Library_Instruction("Return");
}

const TI2cFamily BusFamily = {
    "busout__with_stop",
    {{"in_with_stop", "busin__with_stop"}, {"in_no_stop", "busin__no_stop"},
     {"g_in_after", ".global _busin__stop_after_byte"}, {"in_after", "_busin__stop_after_byte"},
     {"in_step", "_busin__read_step"}, {"ll2", "_busx__ll2"}, {"get_byte", "_busin__get_byte"},
     {"read_loop", "_busin__read_loop"}, {"send_ack", "busx__send_ack"}, {"ll6", "_busx__ll6"},
     {"ll8", "_busx__ll8"}, {"out_with_stop", "busout__with_stop"}, {"out_no_stop", "busout__with_start_and_stop"},
     {"g_out_after", ".global busout__stop_after_byte"}, {"out_after", "busout__stop_after_byte"},
     {"pin_loads", ""}, {"ll10", "_busx__ll10"}, {"ll12", "_busx__ll12"}, {"ll14", ""},
     {"keep_sr", ""}, {"restore_sr", ""}, {"send_stop", "busx__send_stop"}, {"exit", "_busout__exit"},
     {"stop_now", "_busx__stop_now"}, {"refuse", "_busx__refuse"}, {"refused_exit", "_busx__refused_exit"},
     {"start_cmd", "_busout_send_start_and_command"}, {"write_byte", "_busout__write_byte"},
     {"write_loop", "_busout__write_loop"}, {"release_first", ""}, {"release_after", "Rcall _busx__data_high"},
     {"getbit", "_busx__getbit"}, {"send_start", "busx__send_start"}, {"data_low", "_busx__data_low"},
     {"data_high", "_busx__data_high"}, {"clock_low", "_busx__clock_low"}, {"clock_high", "_busx__clock_high"},
     {"no_start", "busout__with_no_start"}},
    Write_Bus_Pin_Routines,
};

// The pin routines of this family change the carry (Dec2, Inc2): the stop
// keeps the acknowledge result across them.
const TI2cFamily I2cFamily = {
    "i2cout__with_stop",
    {{"in_with_stop", "i2cin__with_stop"}, {"in_no_stop", "i2cin__no_stop"}, {"g_in_after", ""},
     {"in_after", "_i2cin__stop_after_byte"}, {"in_step", "_i2cin__read_step"}, {"ll2", "_i2cx__ll2"},
     {"get_byte", "_i2cin__get_byte"}, {"read_loop", "_i2cin__read_loop"}, {"send_ack", "_i2cx__send_ack"},
     {"ll6", "_i2cx__ll6"}, {"ll8", "_i2cx__ll8"}, {"out_with_stop", "i2cout__with_stop"},
     {"out_no_stop", "i2cout__no_stop"}, {"g_out_after", ""}, {"out_after", "i2cout__stop_after_byte"},
     {"pin_loads", "Mov.w PRTA1,W8\nMov.w PINM1,W9\nMov.w PRTA2,W10\nMov.w PINM2,W11"}, {"ll10", "_i2cx__ll10"},
     {"ll12", "_i2cx__ll12"}, {"ll14", "_i2cx__ll14:"}, {"keep_sr", "Push SR"}, {"restore_sr", "Pop SR"},
     {"send_stop", "_i2cx__send_stop"}, {"exit", "_i2cout__exit"}, {"stop_now", "_i2cx__stop_now"},
     {"refuse", "_i2cx__refuse"}, {"refused_exit", "_i2cx__refused_exit"},
     {"start_cmd", "_i2cout_send_start_and_command"}, {"write_byte", "_i2cout__write_byte"},
     {"write_loop", "_i2cout__write_loop"}, {"release_first", "Rcall _i2cx__data_high"}, {"release_after", ""},
     {"getbit", "_i2cx__getbit"}, {"send_start", "_i2cx__send_start"}, {"data_low", "_i2cx__data_low"},
     {"data_high", "_i2cx__data_high"}, {"clock_low", "_i2cx__clock_low"}, {"clock_high", "_i2cx__clock_high"},
     {"no_start", "i2cout__with_no_start"}},
    Write_I2c_Pin_Routines,
};

// A text with its "{name}" lines, which may hold several lines themselves.
void Write_Family_Text(std::string_view text, const TI2cFamily& family)
{
    std::string expanded(text);
    for (const auto& [name, value] : family.Names) {
        const std::string key = "{" + std::string(name) + "}";
        for (size_t at = expanded.find(key); at != std::string::npos; at = expanded.find(key, at + value.size()))
            expanded.replace(at, key.size(), value);
    }
    Emit_Library_Text(expanded);
}

void Write_Write_Step(const TI2cFamily& family)
{
    Write_Family_Text(WriteStepText, family);
    family.Write_Pin_Routines();
}

} // namespace

void Write_Software_I2c_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    const TLibraryDisables& disables = LibraryDisables;
    if (requests.busin__no_stop_ack == 1) {
        requests.busin__with_stop = 1;
        if (disables.BUSINB == 0)
            // The raw read (no start, no acknowledge clock, no stop), and one
            // acknowledge clock for the reads of a wider variable.
            Emit_Library_Text(R"(
                busin__no_stop_ack:
                Bclr.b BPF,#4
                Bset.b BPF,#5
                Bset.b BPF,#6
                Bset.b BPF,#7
                Bset.b BPF,#2
                Push.d W4
                Rcall _busin__get_byte
                Pop.d W4
                Return
                busout__send_ack:
                Rcall _busx__data_low
                Rcall _busx__clock_high
                Rcall _busx__clock_low
                Bra _busx__data_high
            )");
    }
    if (requests.busin__with_stop == 1) {
        Write_Bus_Pin_Lines();
        if (disables.BUSIN == 0) {
            requests.busout__with_stop = 1;
            Write_Family_Text(ReadStepText, BusFamily);
        }
    }
    if (requests.busout__with_no_start == 1) {
        requests.busout__with_stop = 1;
        if (disables.BUSOUTB == 0)
            Write_Family_Text(NoStartText, BusFamily);
    }
    if (requests.busout__with_stop == 1) {
        if (requests.busin__with_stop == 0)
            Write_Bus_Pin_Lines();
        if (disables.BUSOUT == 0)
            Write_Write_Step(BusFamily);
    }
    if (requests.busout__send_nack == 1 && disables.BUSNACK == 0)
        Write_Bus_Send_Nack();
}

void Write_I2c_Routines()
{
    TLibraryRequests& requests = LibraryRequests;
    const TLibraryDisables& disables = LibraryDisables;
    if (requests.i2cin__with_stop == 1) {
        requests.i2cout__with_stop = 1;
        if (disables.I2CIN == 0)
            Write_Family_Text(ReadStepText, I2cFamily);
    }
    if (requests.i2cout__with_no_start == 1) {
        requests.i2cout__with_stop = 1;
        Write_Family_Text(NoStartText, I2cFamily);
    }
    if (requests.i2cout__with_stop == 1 && disables.I2COUT == 0)
        Write_Write_Step(I2cFamily);
}
