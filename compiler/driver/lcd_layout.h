// The display memory of a Toshiba T6963 graphic LCD: the text area from
// address 0, the graphic area after it and the character-generator RAM at the
// next 2048-byte boundary above the graphic area, computed from the declared
// display geometry.
#pragma once

#include <cstdint>

extern uint32_t LcdTextArea;
extern uint32_t LcdGraphicArea;
extern uint32_t LcdGraphicHomeAddress;
extern uint32_t LcdEndOfGraphicRam;
extern uint32_t LcdCgramHomeAddress;
extern uint32_t LcdCgramOffset;

// Reads LCD_X_RES, LCD_Y_RES, LCD_FONT_WIDTH, LCD_TEXT_PAGES and
// LCD_GRAPHIC_PAGES of DeclareSettings and sets the six values above.
void Compute_Lcd_Memory_Map();
