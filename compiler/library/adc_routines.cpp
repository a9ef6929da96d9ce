// __read_adc_: one conversion of the channel in W0's low 5 bits, the result
// returned in W0 as the converter leaves it in ADC1BUF0. The register names
// the routine touches differ by device family; the sampling delay follows
// the oscillator. Each call converts its own channel once: the converter is
// switched on with the channel selected, auto-conversion after the sample
// time and no auto-sampling (DONE cleared by that write, which software
// can do), then the sampling is started and the end of that conversion
// waited for. The width is 10 bits, or 12 by ADIN_RES where the converter
// has the choice (AD12B, bit 10, on the H and E families).
#include <cstdint>
#include <string>

#include "compiler/commands/declare_settings.h"
#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_writer.h"
#include "compiler/library/library_routines.h"
#include "compiler/symbols/device.h"
#include "compiler/symbols/variables.h"

namespace {

enum class TAdcFamily { None, FH, E, F33 };

// Core 24 with type F or H; type E on either core; core 33 with type F. A
// core 33 device of type H has the converter of the core 33 F devices: it
// gets their form rather than a routine without a body.
TAdcFamily Adc_Family()
{
    const char type = static_cast<char>(DeviceInfo.TYPE);
    if (DeviceInfo.CORE == 24 && (type == 'F' || type == 'H')) return TAdcFamily::FH;
    if (type == 'E') return TAdcFamily::E;
    if (DeviceInfo.CORE == 33 && (type == 'F' || type == 'H')) return TAdcFamily::F33;
    return TAdcFamily::None;
}

} // namespace

void Write_Adc_Routine()
{
    if (!Library_Requested(&TLibraryRequests::read_adc) || Library_Disabled(&TLibraryDisables::ADIN)) return;
    Emit_Library_Line(".global __read_adc_");
    Emit_Library_Label("__read_adc_");
    const TAdcFamily family = Adc_Family();
    if (family == TAdcFamily::None) {
        Report_Library_Failure("Unable to Create Library: the routine __read_adc_ is not available");
        return;
    }
    Emit_Library_Instruction("Ze W0,W0");
    Emit_Library_Instruction("And.w W0,#0x1F,W0");
    for (const char* select : {"AD1CHS", "AD1CHS0"}) {
        if (!Is_Var_Name(select)) continue;
        Emit_Library_Instruction(std::string("Mov.w ") + select + ",W1");
        Emit_Library_Instruction("Mov.w #0xFFE0,W2");
        Emit_Library_Instruction("And.w W1,W2,W1");
        Emit_Library_Instruction("Ior.w W1,W0,W0");
        Emit_Library_Instruction(std::string("Mov.w W0,") + select);
        break;
    }
    if (Is_Var_Name("AD1CHS123")) Emit_Library_Instruction("Clr.w AD1CHS123");
    if (Is_Var_Name("AD1CSSL")) Emit_Library_Instruction("Clr.w AD1CSSL");
    if (family == TAdcFamily::E && Is_Var_Name("AD1CSSH")) Emit_Library_Instruction("Clr.w AD1CSSH");
    const uint32_t tad = static_cast<uint32_t>(DeclareSettings.ADIN_TAD) | 0x1F00u;
    Emit_Library_Instruction("Mov.w AD1CON3,W0");
    Emit_Library_Instruction("Mov.w #0x1F00,W1");
    Emit_Library_Instruction("And.w W0,W1,W0");
    Emit_Library_Instruction("Mov.w #" + std::to_string(tad) + ",W1");
    Emit_Library_Instruction("Ior.w W0,W1,W0");
    Emit_Library_Instruction("Mov.w W0,AD1CON3");
    Emit_Library_Instruction("Bclr.w AD1CON2,#0");
    Emit_Library_Instruction("Bclr.w AD1CON2,#1");
    const char type = static_cast<char>(DeviceInfo.TYPE);
    const bool twelve = DeclareSettings.ADIN_RES == 12 && (type == 'H' || type == 'E');
    Emit_Library_Instruction(twelve ? "Mov.w #0x84E0,W0" : "Mov.w #0x80E0,W0");
    Emit_Library_Instruction("Mov.w W0,AD1CON1");
    // The sampling time; none at all for 0.
    if (DeclareSettings.ADIN_STIME == 0)
        Emit_Library_Clrwdt();
    else
        Emit_Library_Timed_Wait(static_cast<uint32_t>(DeclareSettings.ADIN_STIME));
    Emit_Library_Instruction("Bset.w AD1CON1,#1");
    Emit_Library_Instruction("Btss.w AD1CON1,#0");
    Emit_Library_Instruction("Bra $ - 2");
    Emit_Library_Instruction("Mov.w ADC1BUF0,W0");
    Emit_Library_Instruction("Return");
}
