#pragma once
// The values of the settings that DECLARE statements change, with their starting values; the
// table of DECLARE keys (procedures/Declare_settings) gives their defaults and when they apply.

#include <cstdint>
#include <string>

// A pin key's value: a port register name (LAT or PORT form, or their high-byte forms "LATBH",
// "PORTBH") and the bit number.
struct Pin_setting {
    std::string port;
    std::int32_t pin = 0;
};

// ---- Compiler and memory settings ----
extern std::uint32_t optimiser_level; // 0 turns the optimiser passes and the bit-test markers off
extern std::uint8_t show_expression_parts;
// DECLARE WARNINGS and REMINDERS set warnings_enabled and reminders_enabled (Diagnostics.h).
extern std::uint8_t remarks_enabled; // source remarks in the assembler text
extern std::uint8_t float_rounding;
extern std::uint8_t dead_code_remove;
extern std::uint8_t show_system_variables;
extern std::uint8_t jump_to_main;
extern std::uint32_t korvex_start_address;
extern std::uint8_t library_core;
extern std::uint8_t debug_required;
extern std::uint8_t icd_required;
// 1 makes the watchdog-clearing shorthand write "Clrwdt"; 0 at every pass start.
extern std::uint8_t watchdog;
extern std::uint8_t bootloader;
extern std::uint8_t access_upper_64k; // 24-bit code-memory addresses (TBLPAG written)
extern double xtal_mhz;               // oscillator frequency in MHz
extern std::uint8_t xtal_declared;    // 1 once the program declared XTAL (per compile)
// xtal_mhz for code timed from it: every cycle count, loop count or divisor that goes into the
// program or the library is worked from this reading, which marks the code as depending on the
// clock (the clock warnings are given only then). The report and the listing read xtal_mhz.
double clock_mhz();
// Marks code whose timing the clock sets though it was worked out before (a UART's divisor).
void mark_clock_dependent();
// 1 once this pass's code, or the library written after pass 4, was timed from the clock; the
// pass start clears it, so after the library it answers for the code that is written.
extern std::uint8_t clock_dependent_code;
// The stack: its size in bytes, the size the program declared (bytes, before the minimum is
// applied), whether interrupt framing may enlarge it, whether it goes after the variables, its
// start address, and whether STACK_START_ADDRESS was declared in this pass.
extern std::uint32_t stack_size;
extern std::uint32_t declared_stack_size;
extern std::uint8_t stack_expand;
extern std::uint8_t stack_at_top;
extern std::uint32_t stack_start;
extern std::uint8_t stack_start_declared;

// ---- Device settings (device-file defaults that a declaration overrides) ----
extern std::int32_t device_core; // 24 or 33
extern std::uint8_t device_has_adc;
extern std::int32_t adc_resolution;
extern std::uint32_t eeprom_size; // bytes, 0 without EEPROM
extern std::int32_t uart_count;
extern std::uint8_t device_has_usb;
extern std::uint8_t flash_capable;
extern std::int32_t spi_count;
extern std::uint8_t xin_translate;
extern std::uint8_t xout_translate;
// Device facts that the checks read: the program memory size (CODEAMOUNT) and the largest
// literal of a "Repeat" instruction.
extern std::uint32_t code_amount;
extern std::uint32_t max_repeat_count;

// ---- Software serial ----
extern std::uint32_t serial_baud;
extern std::uint32_t rsout_baud; // 1: RSOUT uses serial_baud
extern std::int32_t rsout_mode;  // 1 inverted, 0 true
extern std::int32_t rsin_mode;
extern std::uint32_t rsout_pace;
extern std::uint32_t rsin_timeout;
extern std::int32_t serial_data; // data bits, 0 meaning 8
extern std::int32_t serial_parity;
extern std::string serial_terminator; // "CR", "CRLF" or "LFCR"

// ---- Hardware UARTs 1 to 4 ----
extern std::int32_t hserial_parity, hserial2_parity, hserial3_parity, hserial4_parity;
extern std::int32_t hserial_spbrg, hserial2_spbrg, hserial3_spbrg, hserial4_spbrg;
extern std::int32_t hserial2_txsta;
extern std::uint32_t hserial_baud, hserial2_baud, hserial3_baud, hserial4_baud;
extern std::uint8_t hserial_clear, hserial2_clear, hserial3_clear, hserial4_clear;
extern std::uint32_t hrsout_pace, hrsout2_pace, hrsout3_pace, hrsout4_pace;
extern std::string hserial_terminator, hserial2_terminator, hserial3_terminator,
    hserial4_terminator;

// ---- Buses ----
extern std::uint8_t slow_bus, bus_scl, i2c_slow_bus, i2c_bus_scl;
extern std::uint32_t hbus_bitrate; // kHz

// ---- Input devices, keypad, button, shift, ADC, pulses ----
extern std::uint8_t rc5in_extended;
extern std::string keypad_port; // PORT form
extern std::uint32_t button_delay;
extern std::uint32_t shift_delayus;
extern std::uint32_t adin_tad;
extern std::uint32_t adin_stime;
extern std::int32_t adin_res;
extern std::int32_t pulsin_maximum;
extern std::uint8_t highlow_tris_reverse;

// ---- Text and graphic LCDs ----
extern std::int32_t lcd_type; // 0 alphanumeric, 1 KS0108, 2 Toshiba, 3 SED, 5 colour
extern std::int32_t lcd_lines;
extern std::int32_t lcd_interface;
extern std::uint32_t lcd_commandus;
extern std::uint32_t lcd_dataus;
extern std::uint8_t internal_font;
extern std::uint32_t font_addr;
extern std::uint32_t lcd_x_res, lcd_y_res, lcd_font_width, lcd_font_height;
extern std::uint32_t lcd_ram_size, lcd_text_home_address, lcd_text_pages, lcd_graphic_pages;
extern std::uint8_t glcd_cs_invert;
extern std::uint32_t glcd_strobe_delay;

// ---- Pins ----
extern Pin_setting rsout_pin, rsin_pin;
extern Pin_setting hrsout_pin, hrsin_pin, hrsout2_pin, hrsin2_pin, hrsout3_pin, hrsin3_pin,
    hrsout4_pin, hrsin4_pin;
extern Pin_setting sda_pin, scl_pin, hsda_pin, hscl_pin;
extern Pin_setting keyboard_clk_pin, keyboard_dta_pin, mouse_clk_pin, mouse_dta_pin;
extern Pin_setting irin_pin, rc5in_pin, sonyin_pin;
extern Pin_setting touch_dinpin, touch_doutpin, touch_clkpin, touch_cspin;
extern Pin_setting lcd_data0_pin, lcd_data1_pin, lcd_data2_pin, lcd_data3_pin, lcd_data4_pin,
    lcd_data5_pin, lcd_data6_pin, lcd_data7_pin, lcd_data8_pin, lcd_data9_pin, lcd_data10_pin,
    lcd_data11_pin, lcd_data12_pin, lcd_data13_pin, lcd_data14_pin, lcd_data15_pin;
extern Pin_setting lcd_dtpin, lcd_rspin, lcd_enpin, lcd_rwpin, lcd_cs1pin, lcd_cs2pin, lcd_cdpin,
    lcd_cepin, lcd_wrpin, lcd_rdpin, lcd_rstpin;
extern Pin_setting ccp1_pin, ccp2_pin, ccp3_pin, ccp4_pin, ccp5_pin;
