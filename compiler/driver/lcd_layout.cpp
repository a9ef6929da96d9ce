#include "compiler/driver/lcd_layout.h"

#include "compiler/commands/declare_settings.h"

uint32_t LcdTextArea = 0;
uint32_t LcdGraphicArea = 0;
uint32_t LcdGraphicHomeAddress = 0;
uint32_t LcdEndOfGraphicRam = 0;
uint32_t LcdCgramHomeAddress = 0;
uint32_t LcdCgramOffset = 0;

// Unsigned 32-bit arithmetic throughout: products wrap, divisions truncate.
void Compute_Lcd_Memory_Map()
{
    const uint32_t xRes = DeclareSettings.LCD_X_RES;
    const uint32_t yRes = DeclareSettings.LCD_Y_RES;
    const uint32_t fontWidth = DeclareSettings.LCD_FONT_WIDTH;
    const uint32_t textPages = DeclareSettings.LCD_TEXT_PAGES;
    const uint32_t graphicPages = DeclareSettings.LCD_GRAPHIC_PAGES;

    // A declared width of 0 is reported by the Declare directive; the layout
    // then counts no characters per line.
    const uint32_t columns = fontWidth == 0 ? 0 : xRes / fontWidth;
    LcdTextArea = columns * textPages + 1u;
    LcdGraphicHomeAddress = LcdTextArea * (yRes / 8u);
    LcdGraphicArea = columns * graphicPages;
    LcdEndOfGraphicRam = LcdGraphicHomeAddress + LcdGraphicArea * yRes * graphicPages;
    if (LcdEndOfGraphicRam < 63488u) {
        LcdCgramOffset = LcdEndOfGraphicRam / 2048u + 1u;
        LcdCgramHomeAddress = LcdCgramOffset * 2048u;
    } else {
        LcdCgramOffset = 4;
        LcdCgramHomeAddress = 8192;
    }
}
