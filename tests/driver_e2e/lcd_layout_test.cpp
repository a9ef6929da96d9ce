// The graphic LCD memory layout from the display geometry.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/commands/declare_settings.h"
#include "compiler/driver/lcd_layout.h"

namespace {

struct TGeometry {
    uint32_t XRes, YRes, FontWidth, TextPages, GraphicPages;
};

void Compute(const TGeometry& g)
{
    DeclareSettings.LCD_X_RES = g.XRes;
    DeclareSettings.LCD_Y_RES = g.YRes;
    DeclareSettings.LCD_FONT_WIDTH = g.FontWidth;
    DeclareSettings.LCD_TEXT_PAGES = g.TextPages;
    DeclareSettings.LCD_GRAPHIC_PAGES = g.GraphicPages;
    Compute_Lcd_Memory_Map();
}

TEST(LcdLayout, AreasFollowTheGeometry)
{
    struct TCase {
        TGeometry Geometry;
        uint32_t TextArea, GraphicHome, GraphicArea, End, Offset, CgramHome;
    };
    const std::vector<TCase> cases = {
        {{128, 64, 6, 3, 1}, 64, 512, 21, 1856, 1, 2048},
        {{240, 128, 8, 1, 1}, 31, 496, 30, 4336, 3, 6144},
        // The graphic page count enters the end address twice.
        {{240, 64, 8, 1, 2}, 31, 248, 60, 7928, 4, 8192},
    };
    for (const TCase& c : cases) {
        Compute(c.Geometry);
        EXPECT_EQ(LcdTextArea, c.TextArea);
        EXPECT_EQ(LcdGraphicHomeAddress, c.GraphicHome);
        EXPECT_EQ(LcdGraphicArea, c.GraphicArea);
        EXPECT_EQ(LcdEndOfGraphicRam, c.End);
        EXPECT_EQ(LcdCgramOffset, c.Offset);
        EXPECT_EQ(LcdCgramHomeAddress, c.CgramHome);
    }
}

TEST(LcdLayout, CharacterRamStartsAtTheNextBoundaryAboveTheEndOfTheGraphicArea)
{
    // The end address itself, from the text pages alone: X = W and Y = 8 give
    // a text area T + 1 and an end T + 1 + 8.
    struct TCase {
        uint32_t End, Offset, Home;
    };
    const std::vector<TCase> cases = {
        {2047, 1, 2048}, {2048, 2, 4096}, {61439, 30, 61440}, {61440, 31, 63488}, {63487, 31, 63488},
        {63488, 4, 8192}, {100000, 4, 8192},
    };
    for (const TCase& c : cases) {
        Compute({8, 8, 8, c.End - 9, 1});
        ASSERT_EQ(LcdEndOfGraphicRam, c.End);
        EXPECT_EQ(LcdCgramOffset, c.Offset) << c.End;
        EXPECT_EQ(LcdCgramHomeAddress, c.Home) << c.End;
    }
}

TEST(LcdLayout, ZeroFontWidthDoesNotFault)
{
    Compute({128, 64, 0, 3, 1});
    EXPECT_EQ(LcdTextArea, 1u);
    EXPECT_EQ(LcdGraphicArea, 0u);
}

} // namespace
