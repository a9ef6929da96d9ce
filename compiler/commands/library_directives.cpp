#include "compiler/commands/library_directives.h"

#include <string_view>

#include "compiler/commands/bus_commands.h"
#include "compiler/commands/declare_settings.h"
#include "compiler/commands/lcd_commands.h"
#include "compiler/commands/output_items.h"
#include "compiler/commands/peripheral_commands.h"
#include "compiler/commands/pin_commands.h"
#include "compiler/library/library_requests.h"
#include "compiler/text/globals.h"
#include "compiler/text/reports.h"
#include "compiler/text/scanner.h"

namespace {

// The display that the library writes a graphic routine for; another
// graphic display has the program's own.
constexpr int32_t LibraryGraphicLcd = 1;

// What the statements that call a keyword's routines check before they
// request them: the hardware of the device, the display the program
// declared, and the routine or table of the display that the program must
// supply (under the LCD types the row names).
struct TEnableCheck {
    std::string_view Keywords;   // blank-separated
    bool (*Allowed)();           // reports the statement's refusal; nullptr: none
    const char* Supplied;        // nullptr: none
    bool SuppliedOnLibraryLcd;   // the supplied name is needed on the library's display (else on the others)
};

const TEnableCheck EnableChecks[] = {
    {"HRSIN HRSIN1 HRSINTO HRSINTO1 HRSOUT HRSOUT1", [] { return Device_Has_Uart(1); }, nullptr, false},
    {"HRSIN2 HRSIN2TO HRSOUT2", [] { return Device_Has_Uart(2); }, nullptr, false},
    {"HRSIN3TO HRSOUT3", [] { return Device_Has_Uart(3); }, nullptr, false},
    {"HRSIN4TO HRSOUT4", [] { return Device_Has_Uart(4); }, nullptr, false},
    {"EREAD EWRITE ESTR ESTR_STR", Eeprom_Present, nullptr, false},
    {"ADIN", Adc_Present, nullptr, false},
    {"HPWM", Hpwm_Present, nullptr, false},
    {"HBUSIN HBUSOUT", [] { return I2c_Peripheral_Present("Device does not contain an I2C peripheral"); }, nullptr,
     false},
    {"SNOOZE", Snooze_Supported, nullptr, false},
    {"PRINT", nullptr, "Font_Table", true},
    {"CODE_LCD CSTR_LCD", Graphic_Declared, "_glcd__writebyte_", false},
    {"CSTR_UDG", Toshiba_Declared, "__T6963C_hWriteDisplayData", false},
};

// The checks of the keyword: false after a refusal. The names that the
// program must supply are kept at this line, as a statement keeps them.
bool Enable_Keyword_Allowed(const std::string& keyword)
{
    for (const TEnableCheck& check : EnableChecks) {
        bool listed = false;
        For_Each_Word(check.Keywords, [&](std::string_view word) { listed = listed || word == keyword; });
        if (!listed)
            continue;
        if (check.Allowed != nullptr && !check.Allowed())
            return false;
        if (check.Supplied != nullptr && (DeclareSettings.LCD_TYPE == LibraryGraphicLcd) == check.SuppliedOnLibraryLcd)
            Note_Display_Routine(check.Supplied);
    }
    return true;
}

// The list loop of both directives over the keyword map of one of them;
// #ENABLE checks each keyword first.
void Compile_Library_Keyword_List(bool (*setKeyword)(std::string_view keyword), bool checked)
{
    while (true) {
        Read_Word();
        if (checked && !Enable_Keyword_Allowed(ItemText))
            break;
        if (!setKeyword(ItemText)) {
            Report_Error_Pass3_Text(msgOwnText, ItemOriginalCase + " is an unrecognised library subroutine name");
            break;
        }
        const char c = Next_Char();
        ++Column;
        if (c != ',' && !Is_Statement_End(static_cast<unsigned char>(c)) && Column < LineLength) {
            Report_Error_Pass3(msgCommaMissing);
            break;
        }
        if (c != ',' || Column >= LineLength)
            break;
    }
    if (Column > 0)
        --Column;
}

} // namespace

void Compile_Enable() { Compile_Library_Keyword_List(Enable_Library_Keyword, true); }

void Compile_Disable() { Compile_Library_Keyword_List(Disable_Library_Keyword, false); }
