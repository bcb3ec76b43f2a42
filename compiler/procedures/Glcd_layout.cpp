/*
 * Works out the memory map of a graphic LCD from its resolution, font width and page counts, and
 * publishes it as assembler constants. The step does nothing until the three keys it depends on
 * are flagged in the current pass, then computes and publishes once until lcd_layout_done is
 * cleared. The results stay in globals, which the reset function returns to zero.
 */
#include "compiler/procedures/Glcd_layout.h"

#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Builtin_symbols.h"

std::uint32_t lcd_text_area = 0;
std::uint32_t lcd_graphic_area = 0;
std::uint32_t lcd_graphic_home_address = 0;
std::uint32_t lcd_end_of_graphic_ram = 0;
std::uint32_t lcd_cgram_home_address = 0;
std::uint32_t lcd_cgram_offset = 0;
std::uint8_t lcd_layout_done = 0;

namespace {

// A declared width of 0 is already an error; the layout then counts no columns rather than
// dividing by zero.
std::uint32_t divide(std::uint32_t a, std::uint32_t b) {
    return b == 0 ? 0 : a / b;
}

// The highest end of graphic RAM whose next 2048-byte boundary the controller can address.
constexpr std::uint32_t last_cgram_end = 0xF7FF;

} // namespace

void compute_graphic_lcd_layout() {
    // With 128 by 64 pixels, font width 8 and one page of each kind, there are 16 columns, a text
    // area of 17, a graphic home of 8 * 17 = 136 and an end of 16 * 64 + 136 = 1160.
    const std::uint32_t columns = divide(lcd_x_res, lcd_font_width);
    lcd_text_area = columns * lcd_text_pages + 1;
    lcd_graphic_home_address = (lcd_y_res / 8) * lcd_text_area;
    lcd_graphic_area = columns * lcd_graphic_pages;
    // The graphic pages count twice, once through the graphic area.
    lcd_end_of_graphic_ram =
        lcd_graphic_area * lcd_y_res * lcd_graphic_pages + lcd_graphic_home_address;
    // The boundary is strictly above the end: 1160 gives offset 1 and address 2048, while exactly
    // 2048 gives offset 2 and 4096. Past the limit a fixed pair is used, which still satisfies
    // offset * 2048 = address.
    if (lcd_end_of_graphic_ram <= last_cgram_end) {
        lcd_cgram_offset = lcd_end_of_graphic_ram / 2048 + 1;
        lcd_cgram_home_address = lcd_cgram_offset * 2048;
    } else {
        lcd_cgram_offset = 4;
        lcd_cgram_home_address = 0x2000;
    }
}

void run_graphic_lcd_layout_step() {
    if (lcd_layout_done != 0) return;
    if (!key_declared_in_pass("LCD_X_RES") || !key_declared_in_pass("LCD_Y_RES") ||
        !key_declared_in_pass("LCD_FONT_WIDTH"))
        return;
    compute_graphic_lcd_layout();
    add_constant_symbol("__LCD_TEXT_AREA", static_cast<std::int32_t>(lcd_text_area));
    add_constant_symbol("__LCD_GRAPHIC_AREA", static_cast<std::int32_t>(lcd_graphic_area));
    add_constant_symbol("__LCD_GRAPHIC_HOME_ADDRESS",
                        static_cast<std::int32_t>(lcd_graphic_home_address));
    add_constant_symbol("__LCD_END_OF_GRAPHIC_RAM",
                        static_cast<std::int32_t>(lcd_end_of_graphic_ram));
    add_constant_symbol("__LCD_CGRAM_HOME_ADDRESS",
                        static_cast<std::int32_t>(lcd_cgram_home_address));
    add_constant_symbol("__LCD_CGRAM_OFFSET", static_cast<std::int32_t>(lcd_cgram_offset));
    lcd_layout_done = 1;
}

void reset_glcd_layout_state() {
    lcd_text_area = 0;
    lcd_graphic_area = 0;
    lcd_graphic_home_address = 0;
    lcd_end_of_graphic_ram = 0;
    lcd_cgram_home_address = 0;
    lcd_cgram_offset = 0;
    lcd_layout_done = 0;
}
