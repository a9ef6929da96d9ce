// The data EEPROM and code-memory text routines: one EEPROM word read and
// written (erase, then write, each through the unlock sequence), an EEPROM
// text copied into a RAM string, a code-memory text sent to the output
// dispatcher or copied into a RAM string, and the flash write and erase
// placeholders. The EEPROM is addressed by word index from the device's
// EEPROM start; code-memory text comes in the two forms of the string
// routines.
//
// The text output keeps W4:W5 over the dispatcher: a channel may change
// them (a UART with parity does), and the routine changes no register but W0
// to W3.
//
// The copies into a RAM string take the address of the destination's last
// byte in W4 (the caller ends the string there at the latest) and stop before
// it; the EEPROM copy also stops at the EEPROM's end.
#include <algorithm>
#include <string>
#include <string_view>

#include "compiler/library/library_lines.h"
#include "compiler/library/library_requests.h"
#include "compiler/library/library_routines.h"
#include "compiler/library/string_forms.h"
#include "compiler/symbols/device.h"

namespace {

using TReq = TLibraryRequests;
using TDis = TLibraryDisables;

constexpr std::string_view EreadText = R"(
.global __eread16_
__eread16_:
    Push TBLPAG
    Push.w W6
    Sl.w WREG6
    Mov.w #{page},W0
    Mov.w W0,TBLPAG
    Mov.w #{offset},W0
    Add.w W6,W0,W0
    Tblrdl.w [W0],W0
    Pop.w W6
    Add.w W6,#1,W6
    Pop TBLPAG
    Return
)";

constexpr std::string_view EwriteText = R"(
.global __ewrite16_
__ewrite16_:
    Push.d W2
    Push TBLPAG
    Mov.w W0,W2
    Push.w W6
    Sl.w WREG6
    Mov.w #{page},W0
    Mov.w W0,TBLPAG
    Mov.w #{offset},W0
    Add.w W6,W0,W3
    Tblwtl W0,[W3]
    Mov.w #0x4044,W0
    Mov.w W0,NVMCON
    Rcall __eeprom__erasewrite_
    Mov.w #0x4004,W0
    Mov.w W0,NVMCON
    tblwtl W2,[W3]
    Rcall __eeprom__erasewrite_
    Pop.w W6
    Add.w W6,#1,W6
    Pop TBLPAG
    Pop.d W2
    Return
__eeprom__erasewrite_:
    Disi #5
    Mov.w #0x55,W0
    Mov.w W0,NVMKEY
    Mov.w #0xAA,W1
    Mov.w W1,NVMKEY
    Bset.w NVMCON,#15
    Nop
    Nop
    Btsc.w NVMCON,#15
    Bra $ - 2
    Return
)";

constexpr std::string_view EstrToRamText = R"(
.global __eeprom_string__to_RAM_string
__eeprom_string__to_RAM_string:
    Push TBLPAG
    Push.d W2
    Mov.w W0,W2
    Sl.w WREG2
1:
    Mov.w #{size},W1
    Cp.w W2,W1
    Bra GEU,2f
    Mov.w #{page},W1
    Mov.w W1,TBLPAG
    Mov.w #{offset},W1
    Add.w W2,W1,W3
    Tblrdl.w [W3],W0
    Clr.w TBLPAG
    Cp0.w W0
    Bra Z,2f
    Cp.w W12,W4
    Bra GEU,2f
    Mov.b W0,[W12++]
    Add.w W2,#2,W2
    Bra 1b
2:
    Pop.d W2
    Pop TBLPAG
    Return
)";

constexpr std::string_view CodeOutUpperText = R"(
.global __code_string__out
__code_string__out:
    Mov.w #0,W2
1:
{step}
    Tblrdl.b [W0++],W3
    Push.d W0
    Push.w W2
    Cp0.b W3
    Bra Z,2f
    Mov.w W3,W0
    Push.w W1
    Push.d W2
    Push.d W4
    Call __send__byte_
    Pop.d W4
    Pop.d W2
    Pop.w W1
{flow}
    Pop.w W2
    Pop.d W0
    Inc.w W2,W2
    Cp0.w W2
    Bra NZ,1b
    Return
2:
    Pop.w W2
    Pop.d W0
    Return
)";

constexpr std::string_view CodeOutText = R"(
.global __code_string__out
__code_string__out:
    Setm.w W1
1:
    Tblrdl.b [W0++],W2
    Push.d W0
    Cp0.b W2
    Bra Z,2f
    Mov.w W2,W0
    Push.w W1
    Push.w W2
    Push.d W4
    Call __send__byte_
    Pop.d W4
    Pop.w W2
    Pop.w W1
{flow}
    Pop.d W0
    Dec.w W1,W1
    Cp0.w W1
    Bra NZ,1b
    Return
2:
    Pop.d W0
    Return
)";

// Both forms: the ACCESS_UPPER_64K form counts the offset steps in W3 for
// its page step.
constexpr std::string_view CodeToRamText = R"(
.global __code_string__to_RAM_string
__code_string__to_RAM_string:
    Push.d W2
{countStart}
1:
{step}
    Tblrdl.b [W0++],W2
    Cp0.b W2
    Bra Z,2f
    Cp.w W12,W4
    Bra GEU,2f
    Mov.b W2,[W12++]
{countStep}
    Bra 1b
2:
    Pop.d W2
    Return
)";

constexpr std::string_view CwriteText = ".global __cwrite_\n__cwrite_:\nPush.d W2\nPop.d W2\nReturn\n";
constexpr std::string_view CeraseText = ".global __cerase_\n__cerase_:\nReturn\n";

struct TEepromBlock {
    TLibraryRequestByte Byte;
    TLibraryDisableByte Disable;
    std::string_view Text;        // the plain form
    std::string_view UpperText;   // the ACCESS_UPPER_64K form, when it differs
};

constexpr TEepromBlock EepromBlocks[] = {
    {&TReq::eread16, &TDis::EREAD, EreadText, {}},
    {&TReq::ewrite16, &TDis::EWRITE, EwriteText, {}},
    {&TReq::estr, &TDis::ESTR, {}, {}},
    {&TReq::eeprom_string__to_RAM_string, &TDis::ESTR_RAM, EstrToRamText, {}},
    {&TReq::code_string__out, &TDis::CSTR, CodeOutText, CodeOutUpperText},
    {&TReq::code_string__to_RAM_string, &TDis::CSTR_RAM, CodeToRamText, {}},
    {&TReq::cwrite, &TDis::CWRITE, CwriteText, {}},
    {&TReq::cerase, &TDis::CERASE, CeraseText, {}},
};

} // namespace

void Write_Eeprom_Routines()
{
    const uint32_t start = static_cast<uint32_t>(DeviceInfo.EEPROMSTART);
    const bool upper = Access_Upper_64K_Form();
    for (const TEepromBlock& block : EepromBlocks) {
        if (!Library_Requested(block.Byte) || Library_Disabled(block.Disable))
            continue;
        const bool upperForm = upper && !block.UpperText.empty();
        // The code-memory text is sent with the page step of the string
        // routines; with the flow time-out a refused character ends it.
        const std::string count = block.Byte == &TReq::code_string__out ? "W2" : "W3";
        Emit_String_Routine(upperForm ? block.UpperText : block.Text,
                            {{"page", std::to_string(start >> 16 & 0xFF)},
                             {"offset", std::to_string(start & 0xFFFF)},
                             {"size", std::to_string(std::min<uint32_t>(static_cast<uint32_t>(DeviceInfo.EEPROM), 0xFFFF))},
                             {"step", String_Page_Step("W0", "W1", count)},
                             {"countStart", upper ? "Mov.w #0,W3" : ""},
                             {"countStep", upper ? "Inc.w WREG3" : ""},
                             {"flow", LibraryRequests.serout_flow_timeout == 1 ? "Bra NC,2f" : ""}});
    }
}
