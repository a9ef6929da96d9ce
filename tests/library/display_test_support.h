// The program's side of the display routines in the library tests: their
// system variables, a font of six bytes per character code (a pattern the
// host models compute with Display_Font_Byte) and a stand-in for the Toshiba
// data writer that the library calls but never writes.
#pragma once

#include <cstdint>
#include <string>

namespace libtest {

inline uint8_t Display_Font_Byte(int code, int column)
{
    return static_cast<uint8_t>((code * 7 + column * 13 + 1) & 0xFF);
}

inline std::string Display_Program_Text()
{
    std::string text = "    .bss\nbpf: .space 2\n__osm: .space 2\n_glcd_xpos: .space 2\n_glcd_ypos: .space 2\n"
                       "_glcd_flag: .space 2\n_glcd_xpos_start_: .space 2\n_glcd_ypos_start_: .space 2\n"
                       "_glcd_xpos_end_: .space 2\n_glcd_ypos_end_: .space 2\n    .text\n"
                       "__t6963c_hwritedisplaydata:\n    return\nfont_table:\n";
    for (int code = 0; code < 256; ++code) {
        text += "    .byte ";
        for (int column = 0; column < 6; ++column)
            text += std::to_string(Display_Font_Byte(code, column)) + (column < 5 ? "," : "\n");
    }
    return text + "    .align 2\n";
}

} // namespace libtest
