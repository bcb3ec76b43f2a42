/*
 * Gives the settings of the compiler, the device and the peripherals the values they hold until
 * something else writes to them. They are plain globals, so a change to one is neither checked nor
 * noticed here. The clock has an accessor besides: clock_mhz returns the frequency and also
 * records in clock_dependent_code that it was asked for, while reading xtal_mhz directly leaves no
 * such mark.
 */
#include "compiler/core/Declare_setting_values.h"

// ---- Compiler and memory settings ----
std::uint32_t optimiser_level = 2;
std::uint8_t show_expression_parts = 0;
std::uint8_t remarks_enabled = 1;
std::uint8_t float_rounding = 1;
std::uint8_t dead_code_remove = 0;
std::uint8_t show_system_variables = 0;
std::uint8_t jump_to_main = 0;
std::uint32_t korvex_start_address = 0;
std::uint8_t library_core = 1;
std::uint8_t debug_required = 0;
std::uint8_t icd_required = 0;
std::uint8_t watchdog = 0;
std::uint8_t bootloader = 1;
std::uint8_t access_upper_64k = 0;
double xtal_mhz = 4.0;
std::uint8_t xtal_declared = 0;
std::uint8_t clock_dependent_code = 0;
// stack_size and declared_stack_size both start at 120; changing one default alone makes them
// differ from the start.
std::uint32_t stack_size = 120;
std::uint32_t declared_stack_size = 120;
std::uint8_t stack_expand = 1;
std::uint8_t stack_at_top = 0;
std::uint32_t stack_start = 0;
std::uint8_t stack_start_declared = 0;

// ---- Device settings ----
std::int32_t device_core = 0;
std::uint8_t device_has_adc = 0;
std::int32_t adc_resolution = 10;
std::uint32_t eeprom_size = 0;
std::int32_t uart_count = 0;
std::uint8_t device_has_usb = 0;
std::uint8_t flash_capable = 1;
std::int32_t spi_count = 0;
std::uint8_t xin_translate = 0;
std::uint8_t xout_translate = 0;
std::uint32_t code_amount = 0;
std::uint32_t max_repeat_count = 0;

// ---- Software serial ----
std::uint32_t serial_baud = 9600;
std::uint32_t rsout_baud = 1;
std::int32_t rsout_mode = 1;
std::int32_t rsin_mode = 1;
std::uint32_t rsout_pace = 0;
std::uint32_t rsin_timeout = 10000;
std::int32_t serial_data = 0;
std::int32_t serial_parity = 0;
// Held as the two letters of its name, not as the character with code 13.
std::string serial_terminator = "CR";

// ---- Hardware UARTs ----
std::int32_t hserial_parity = 0, hserial2_parity = 0, hserial3_parity = 0, hserial4_parity = 0;
// The first starts at 0 and the other three at 32, so this row has no common default.
std::int32_t hserial_spbrg = 0, hserial2_spbrg = 32, hserial3_spbrg = 32, hserial4_spbrg = 32;
std::int32_t hserial2_txsta = 32;
std::uint32_t hserial_baud = 9600, hserial2_baud = 9600, hserial3_baud = 9600, hserial4_baud = 9600;
std::uint8_t hserial_clear = 1, hserial2_clear = 1, hserial3_clear = 1, hserial4_clear = 1;
std::uint32_t hrsout_pace = 0, hrsout2_pace = 0, hrsout3_pace = 0, hrsout4_pace = 0;
std::string hserial_terminator = "CR", hserial2_terminator = "CR", hserial3_terminator = "CR",
            hserial4_terminator = "CR";

// ---- Buses ----
std::uint8_t slow_bus = 0, bus_scl = 0, i2c_slow_bus = 0, i2c_bus_scl = 0;
std::uint32_t hbus_bitrate = 400;

// ---- Input devices ----
std::uint8_t rc5in_extended = 0;
std::string keypad_port = "PORTB";
std::uint32_t button_delay = 50;
std::uint32_t shift_delayus = 0;
std::uint32_t adin_tad = 0x8000;
std::uint32_t adin_stime = 10;
std::int32_t adin_res = 10;
std::int32_t pulsin_maximum = 0;
std::uint8_t highlow_tris_reverse = 0;

// ---- LCDs ----
std::int32_t lcd_type = 0;
std::int32_t lcd_lines = 2;
std::int32_t lcd_interface = 4;
std::uint32_t lcd_commandus = 2000;
std::uint32_t lcd_dataus = 50;
std::uint8_t internal_font = 0;
std::uint32_t font_addr = 0;
// With these values a line has room for 21 whole characters (21 * 6 = 126 of 128) and the display
// for 8 lines (64 / 8).
std::uint32_t lcd_x_res = 128, lcd_y_res = 64, lcd_font_width = 6, lcd_font_height = 8;
std::uint32_t lcd_ram_size = 8192, lcd_text_home_address = 0, lcd_text_pages = 3,
              lcd_graphic_pages = 1;
std::uint8_t glcd_cs_invert = 0;
std::uint32_t glcd_strobe_delay = 0;

// ---- Pins (their defaults are in the table) ----
Pin_setting rsout_pin, rsin_pin;
// No initialisers here: a pin holds what Pin_setting's own default gives until a value is written
// to it.
Pin_setting hrsout_pin, hrsin_pin, hrsout2_pin, hrsin2_pin, hrsout3_pin, hrsin3_pin, hrsout4_pin,
    hrsin4_pin;
Pin_setting sda_pin, scl_pin, hsda_pin, hscl_pin;
Pin_setting keyboard_clk_pin, keyboard_dta_pin, mouse_clk_pin, mouse_dta_pin;
Pin_setting irin_pin, rc5in_pin, sonyin_pin;
Pin_setting touch_dinpin, touch_doutpin, touch_clkpin, touch_cspin;
Pin_setting lcd_data0_pin, lcd_data1_pin, lcd_data2_pin, lcd_data3_pin, lcd_data4_pin,
    lcd_data5_pin, lcd_data6_pin, lcd_data7_pin, lcd_data8_pin, lcd_data9_pin, lcd_data10_pin,
    lcd_data11_pin, lcd_data12_pin, lcd_data13_pin, lcd_data14_pin, lcd_data15_pin;
Pin_setting lcd_dtpin, lcd_rspin, lcd_enpin, lcd_rwpin, lcd_cs1pin, lcd_cs2pin, lcd_cdpin,
    lcd_cepin, lcd_wrpin, lcd_rdpin, lcd_rstpin;
Pin_setting ccp1_pin, ccp2_pin, ccp3_pin, ccp4_pin, ccp5_pin;

// Marks before it returns, so a mere query counts as dependence too. The result is 4.0 while
// nothing has changed xtal_mhz.
double clock_mhz() {
    mark_clock_dependent();
    return xtal_mhz;
}

// Can be called alone, for code that depends on the clock without needing the figure. Repeated
// calls change nothing, and neither function here sets the flag back to 0.
void mark_clock_dependent() {
    clock_dependent_code = 1;
}
