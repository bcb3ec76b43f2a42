#pragma once
// Where a Toshiba T6963 graphic LCD's text area, graphic area and character-generator RAM lie
// in its display memory, worked out from the declared geometry and published as assembler
// constants for the driver routines.

#include <cstdint>

// The results; written only by compute_graphic_lcd_layout and kept for the rest of the compile.
extern std::uint32_t lcd_text_area;
extern std::uint32_t lcd_graphic_area;
extern std::uint32_t lcd_graphic_home_address;
extern std::uint32_t lcd_end_of_graphic_ram;
extern std::uint32_t lcd_cgram_home_address;
extern std::uint32_t lcd_cgram_offset;
// 1 once the layout has been computed and published in the current pass (0 at pass start).
extern std::uint8_t lcd_layout_done;

// Reads lcd_x_res, lcd_y_res, lcd_font_width, lcd_text_pages and lcd_graphic_pages.
void compute_graphic_lcd_layout();
// The step that LCD_RAM_SIZE and LCD_TEXT_HOME_ADDRESS run: once per pass, and only when
// LCD_X_RES, LCD_Y_RES and LCD_FONT_WIDTH have been declared above in this pass, computes the
// layout and publishes its six constants.
void run_graphic_lcd_layout_step();

void reset_glcd_layout_state();
