#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Glcd_layout.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct Layout_case {
    std::uint32_t x_res, y_res, font_width, text_pages, graphic_pages;
    // text area, graphic area, graphic home, end of graphic RAM, CG RAM home, CG RAM offset
    std::array<std::uint32_t, 6> expected;
};

std::array<std::uint32_t, 6> layout_of(const Layout_case& c) {
    lcd_x_res = c.x_res;
    lcd_y_res = c.y_res;
    lcd_font_width = c.font_width;
    lcd_text_pages = c.text_pages;
    lcd_graphic_pages = c.graphic_pages;
    compute_graphic_lcd_layout();
    return {lcd_text_area,          lcd_graphic_area,       lcd_graphic_home_address,
            lcd_end_of_graphic_ram, lcd_cgram_home_address, lcd_cgram_offset};
}

} // namespace

TEST(GlcdLayout, AreasAndCharacterGeneratorRam) {
    scan_text("x", 1);
    const Layout_case cases[] = {
        // The defaults: 21 columns.
        {128, 64, 6, 3, 1, {64, 21, 512, 1856, 2048, 1}},
        {240, 128, 8, 3, 1, {91, 30, 1456, 5296, 6144, 3}},
        // The graphic pages count twice in the end of graphic RAM.
        {256, 256, 6, 3, 2, {127, 84, 4064, 47072, 47104, 23}},
        // With one line of pixels and one pixel per column the end of graphic RAM is the
        // width, which puts it on both sides of each boundary.
        {2047, 1, 1, 1, 1, {2048, 2047, 0, 2047, 2048, 1}},
        {2048, 1, 1, 1, 1, {2049, 2048, 0, 2048, 4096, 2}},
        {63487, 1, 1, 1, 1, {63488, 63487, 0, 63487, 0xF800, 31}},
        // Beyond the last boundary the controller's offset register cannot follow.
        {63488, 1, 1, 1, 1, {63489, 63488, 0, 63488, 0x2000, 4}},
        // A font width of 0 (already an error) gives no columns instead of a fault.
        {128, 64, 0, 3, 1, {1, 0, 8, 8, 2048, 1}},
    };
    for (const Layout_case& c : cases)
        EXPECT_EQ(layout_of(c), c.expected) << c.x_res << "x" << c.y_res << "/" << c.font_width;
}

TEST(GlcdLayout, TheStepRunsOncePerPassAfterTheGeometry) {
    scan_text("x", 1);
    const auto published = [](const char* name) {
        const Value_record v = find_value(0, name);
        return v.found() && v.category == category_constant ? v.address : -1;
    };
    declare_flag(find_declare_entry("LCD_X_RES")) = 1;
    declare_flag(find_declare_entry("LCD_Y_RES")) = 1;
    run_graphic_lcd_layout_step();
    EXPECT_EQ(lcd_layout_done, 0);
    EXPECT_EQ(published("__LCD_TEXT_AREA"), -1);

    declare_flag(find_declare_entry("LCD_FONT_WIDTH")) = 1;
    run_graphic_lcd_layout_step();
    EXPECT_EQ(lcd_layout_done, 1);
    EXPECT_EQ(published("__LCD_TEXT_AREA"), 64);
    EXPECT_EQ(published("__LCD_GRAPHIC_AREA"), 21);
    EXPECT_EQ(published("__LCD_GRAPHIC_HOME_ADDRESS"), 512);
    EXPECT_EQ(published("__LCD_END_OF_GRAPHIC_RAM"), 1856);
    EXPECT_EQ(published("__LCD_CGRAM_HOME_ADDRESS"), 2048);
    EXPECT_EQ(published("__LCD_CGRAM_OFFSET"), 1);

    // Done for this pass: a second key does not compute again.
    lcd_x_res = 240;
    run_graphic_lcd_layout_step();
    EXPECT_EQ(lcd_text_area, 64u);
    reset_declare_pass_settings();
    EXPECT_EQ(lcd_layout_done, 0);
}
