// __pwm_: a software pulse-width signal on the pin PRTA1/PINM1 (written to
// its latch, W4 two bytes above the port register), W3's low
// byte high in every 256 steps, for W2 cycles of 256 steps. __hpwm_: the
// hardware PWM of output-compare channel W6 (1 to 5) on Timer 2 for the
// frequency W0 in Hz and the duty W7 in 256ths; the carry is clear when no
// prescaler gives a period of 2 to 65535 (PR2's 16 bits: the first
// prescaler that fits gives the finest period, within a count of the
// frequency's).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/variables.h"
#include "compiler/text/install_paths.h"

namespace {

// The peripheral pin select of the shipped devices: the remappable output
// pins (RPn), each with the RPORx register and byte that takes its
// function, and the function code of output compare 1 (the channels follow
// on). The 24FJ64GA002 and the 33FJ64MC802 remap RB0-RB15 as RP0-RP15, two
// to an RPORx; the 33EP512MU810 remaps RP64 and up (RPn is pin n mod 16 of
// port n / 16 - 1, A being 0), two to an RPORx, RPOR10 left out.
struct TPinSelectDevice {
    const char* Device;
    std::vector<int> Rps;   // in RPOR order, two to a register; -1 for none
    int FirstRp;            // the RP number of RB0 (F, H), or 16 x (port + 1) + bit (E)
    bool PortB;             // RPn is RBn
    std::vector<int> OcCodes;
};

const TPinSelectDevice PinSelectDevices[] = {
    {"24FJ64GA002", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0, true, {18, 19, 20, 21, 22}},
    {"33FJ64MC802", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0, true, {18, 19, 20, 21}},
    {"33EP512MU810",
     {64, 65, 66, 67, 68, 69, 70, 71, 79, 80, 82, 84, 85, 87, 96, 97,
      98, 99, 100, 101, -1, -1, 104, 108, 109, 112, 113, 118, 120, 125, 126, 127},
     0,
     false,
     {16, 17, 18, 19, 20, 21, 22, 23, 37, 38, 39, 40, 41, 42, 43, 44}},
};

const TPinSelectDevice* Pin_Select_Device()
{
    for (const TPinSelectDevice& d : PinSelectDevices)
        if (DeviceName == d.Device) return &d;
    return nullptr;
}

constexpr std::string_view PwmText = R"(
.global __pwm_
__pwm_:
    Push.d W4
    Push.d W6
    Cp0.w W2
    Bra Z,2f
    Neg.w W2,W2
    Clr.b W7
    Clr.w W6
    Mov.w PRTA1,W4
    Mov.w PINM1,W5
    Dec2.w W4,W1
    Inc2.w W4,W4
    Com.w W5,W0
    And.w W0,[W1],[W1]
1:
    Repeat #{r}
    {idle}
    Mov.b W3,W0
    Add.b W0,W7,W7
    Mov.w [W4],W0
    Ior.w W5,W0,W0
    Btss.w SR,#0
    Xor.w W5,W0,W0
    Mov.w W0,[W4]
    Inc.b W6,W6
    Btsc.w SR,#1
    Inc.w W2,W2
    Bra NZ,1b
    Sub.w W4,#4,W1
    Ior.w W5,[W1],[W1]
2:
    Pop.d W6
    Pop.d W4
    Return
)";

// The timer counts per period are kept in 32 bits (W3:W9): a prescaler
// whose quotient does not fit in 16 bits is passed over.
constexpr std::string_view HpwmText = R"(
.global __hpwm_
__hpwm_:
    Push.w W9
    Push.d W10
    Ze W6,W6
    Ze W7,W7
    mul.uu W0,#1,W2
    Mov.w #{low},W0
    Mov.w #{high},W1
    Rcall __unsigned__divide32_
    Lsr.w W1,W3
    Rrc.w W0,W9
    Mov.w #1,W11
    Mov.w #1,W10
    Clr.w T2CON
    Mov.w #255,W0
    Sub.w W7,W0,[W15]
    Bra NZ,$ + 4
    Mov.w #254,W7
_hpwm_psc__loop_:
    Sub.w W3,W10,[W15]
    Bra GEU,_hpwm_test__prc8_
    Mov.w W9,W2
    Repeat #17
    div.ud W2,W10
    Mov.w W0,W2
    Dec.w WREG2
    Mov.w #65535,W1
    Sub.w W2,W1,[W15]
    Bra gtu,_hpwm_test__prc8_
    Sub.w W2,#1,[W15]
    Bra LEU,_hpwm_test__prc8_
    Mov.w W2,PR2
    Mov.w PR2,W0
    mul.uu W7,W0,W0
    Sl.w W1,#8,W2
    Lsr.w W0,#8,W0
    Ior.w W2,W0,W0
    Mov.w W0,W1
    bset T2CON,#15
    Bra _hpwm_chse__chan_
_hpwm_test__prc8_:
    Btss.w W11,#0
    Bra _hpwm_test__prc64_
    Mov.w #8,W10
    Mov.w #16,W2
    Bra _hpwm_load__t2con_
_hpwm_test__prc64_:
    Btss.w W11,#1
    Bra _hpwm_sel__prc256_
    Mov.w #64,W10
    Mov.w #32,W2
    Bra _hpwm_load__t2con_
_hpwm_sel__prc256_:
    Mov.w #256,W10
    Mov.w #48,W2
_hpwm_load__t2con_:
    Mov.w W2,T2CON
    Sl.w W11,#1,W11
    Btss.w W11,#4
    Bra _hpwm_psc__loop_
    Bclr.w SR,#0
    Bra _hpwm__exit_
_hpwm_chse__chan_:
)";

constexpr std::string_view HpwmExitText = R"(
_hpwm_ret__ok_:
    Bset.w SR,#0
_hpwm__exit_:
    Pop.d W10
    Pop.w W9
    Return
)";

const TPinSetting TDeclareSettings::* const HpwmPins[] = {
    &TDeclareSettings::CCP1_PIN, &TDeclareSettings::CCP2_PIN, &TDeclareSettings::CCP3_PIN,
    &TDeclareSettings::CCP4_PIN, &TDeclareSettings::CCP5_PIN,
};

// A channel of the device drives its pin: the declared one, else the
// default of its CCP pin setting. Its output reaches the pin through the pin
// select where the device has one. The newer channels (OCxCON1, OCxCON2)
// take the duty in OCxR and run on Timer 2 synchronised to it (SYNCSEL 12),
// so that PR2 is their period as it is the older channels'.
void Write_Hpwm_Channel(int channel)
{
    const std::string n = std::to_string(channel);
    const bool older = Is_Var_Name("OC" + n + "CON");
    const std::string control = older ? "OC" + n + "CON" : "OC" + n + "CON1";
    if (channel > 1) Emit_Library_Label("_hpwm_test__ch" + n + "_");
    if (!older && !Is_Var_Name("OC" + n + "CON1")) return;
    const TPinSetting& pin = DeclareSettings.*HpwmPins[channel - 1];
    TPinSelectField field;
    const bool selected = Pin_Select_Output(pin, field);
    if (Device_Has_Pin_Select() && !selected) return;   // refused at the HPWM line
    const std::string next = channel < 5 ? "_hpwm_test__ch" + std::to_string(channel + 1) + "_" : "_hpwm_ret__ok_";
    Emit_Library_Instruction("Sub.w W6,#" + n + ",[W15]");
    Emit_Library_Instruction("Bra NZ," + next);
    if (older) {
        Emit_Library_Instruction("Mov.w W1,OC" + n + "RS");
    } else {
        Emit_Library_Instruction("Mov.w W1,OC" + n + "R");
        Emit_Library_Instruction("Mov.w #12,W0");
        Emit_Library_Instruction("Mov.w W0,OC" + n + "CON2");
    }
    Emit_Library_Instruction("Mov.w #6,W0");
    Emit_Library_Instruction("Mov.w W0," + control);
    if (selected) {
        Emit_Library_Instruction("Mov.w #" + std::to_string(Output_Compare_Function(channel)) + ",W0");
        Emit_Library_Instruction("Mov.b WREG," + field.Register + (field.HighByte ? "+1" : ""));
    }
    Emit_Library_Pin_Bit(Emit_Library_Bclr, Map_Port_To_Tris(pin.Port), pin.Pin);
    if (channel < 5) Emit_Library_Instruction("Bra _hpwm_ret__ok_");
}

} // namespace

bool Device_Has_Pin_Select() { return Pin_Select_Device() != nullptr; }

bool Pin_Select_Output(const TPinSetting& pin, TPinSelectField& field)
{
    const TPinSelectDevice* device = Pin_Select_Device();
    if (device == nullptr || pin.Port.size() < 5 || pin.Port.compare(0, 4, "PORT") != 0) return false;
    const char letter = pin.Port[4];
    const int bit = pin.Pin + (pin.Port.size() > 5 && pin.Port.back() == 'H' ? 8 : 0);
    if (bit < 0 || bit > 15) return false;
    const int rp = device->PortB ? (letter == 'B' ? bit : -1) : 16 * (letter - 'A' + 1) + bit;
    for (size_t k = 0; k < device->Rps.size(); ++k)
        if (rp >= 0 && device->Rps[k] == rp) {
            field.Register = "RPOR" + std::to_string(k / 2);
            field.HighByte = k % 2 == 1;
            return Is_Var_Name(field.Register);
        }
    return false;
}

int Output_Compare_Function(int channel)
{
    const TPinSelectDevice* device = Pin_Select_Device();
    if (device == nullptr || channel < 1 || channel > static_cast<int>(device->OcCodes.size())) return 0;
    return device->OcCodes[static_cast<size_t>(channel - 1)];
}

void Write_Hpwm_Routine()
{
    if (!Library_Requested(&TLibraryRequests::hpwm) || Library_Disabled(&TLibraryDisables::HPWM)) return;
    Request_Library_Byte(&TLibraryRequests::unsigned__divide32);
    const long double hz = static_cast<long double>(DeclareSettings.XTAL) * 1000000.0L;
    const uint32_t k = hz >= 0 && hz < 4294967296.0L ? static_cast<uint32_t>(hz) : 0u;
    Emit_Library_Text(HpwmText, {{"low", std::to_string(k & 0xFFFFu)}, {"high", std::to_string(k >> 16)}});
    for (int channel = 1; channel <= 5; ++channel)
        Write_Hpwm_Channel(channel);
    Emit_Library_Text(HpwmExitText);
}

void Write_Pwm_Routine()
{
    if (Library_Disabled(&TLibraryDisables::PWM) || !Library_Requested(&TLibraryRequests::pwm)) return;
    // A step is 39 cycles on each core: the E core's branch back takes 2
    // more, the Repeat 2 fewer.
    Emit_Library_Text(PwmText, {{"r", E_Core_Timing() ? "23" : "25"}});
}
