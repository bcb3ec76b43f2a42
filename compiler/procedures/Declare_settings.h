#pragma once
// The settings that DECLARE statements change, and the one table of DECLARE keys: for every key
// the setting it writes, its default and when that default is applied, its checks and the
// assembler symbols a declaration publishes.
//
// When defaults are applied:
//   compile start  set_declare_defaults(), once per compile, before the device file is read;
//   pass start     reset_declare_pass_settings(), at the start of every pass;
//   device file    the device description file reader, after set_declare_defaults();
//   driver         the compile driver itself (jump_to_main 0, xtal_mhz 4.0).
// A setting not reset at pass start keeps its last value into the next pass, so a declaration
// anywhere governs the whole program from pass 2 on; a pass-start setting governs only the
// lines below its declaration.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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

// ---- The table ----

// How a key's value is read.
enum class Value_kind : std::uint8_t {
    sw,       // ON, TRUE, 1 / OFF, FALSE, 0
    integer,  // a constant integer expression
    floating, // a constant floating-point expression
    pin,      // a port.bit operand
    port,     // a port register name
    word,     // one of the entry's words
    item,     // one item of any text, dropped unless the entry uses it
    none,     // nothing is read; the rest of the statement is ignored
};

enum class Default_moment : std::uint8_t {
    none,
    compile_start,
    pass_start,
    device_file,
    driver,
    compile_and_pass_start,
};

// What a second declaration of the key in one pass does.
enum class Repeat_rule : std::uint8_t {
    taken,         // no flag: it simply takes effect again
    ignored_pass3, // ignored, with the repeat warning in pass 3
    ignored_pass2, // ignored, with the repeat warning in pass 2
    overrides,     // taken, with warning 69 in pass 3
};

// The register form a pin key stores.
enum class Pin_form : std::uint8_t { none, latch, port };

// LCD_DTPORT writes only the port of a pin setting.
struct Pin_port {
    Pin_setting* pin;
};

using Setting_target = std::variant<std::monostate, std::uint8_t*, std::int32_t*, std::uint32_t*,
                                    double*, std::string*, Pin_setting*, Pin_port>;

// A default: numbers for switches, counts and xtal_mhz, the text for terminators and ports
// (with number as the bit of a pin); for a device-file default the text names the device key.
struct Setting_default {
    Default_moment moment = Default_moment::none;
    double number = 0;
    std::string_view text;
};

// One accepted word of a WORD value and what it stands for.
struct Word_value {
    std::string_view word;
    std::uint32_t number = 0;
    std::string_view text;

    constexpr Word_value(std::string_view w, std::uint32_t n, std::string_view t = {})
        : word(w), number(n), text(t) {}
};

// A value as its reader leaves it for the entry's check.
struct Declare_value {
    std::uint32_t number = 0; // SW, INT and matched WORD values
    long double real = 0;     // FLT
    std::string item;         // the item read by WORD and ITEM values
    std::string text;         // a matched WORD's text; the PORT form of a PORT value
    Pin_setting pin{"PORTB", 0};
    bool accepted = false; // PIN: a usable bit; WORD: one of the entry's words; others: true
    int item_pos = 0;      // the scan position before the item
};

// What the entry does after its check.
enum class Declare_outcome : std::uint8_t {
    store,         // store the value, then publish, set the flag and test the end
    keep,          // leave the setting, then publish, set the flag and test the end
    store_and_end, // store the value; the statement ends (no flag, nothing published)
    end,           // the statement ends without storing
};

using Declare_check = Declare_outcome (*)(std::string_view key, Declare_value& value);
// Runs before the flag test; false ends the statement.
using Declare_precheck = bool (*)();

struct Declare_entry {
    std::array<std::string_view, 2> keys;
    Value_kind value = Value_kind::none;
    std::array<Setting_target, 2> settings{}; // the second only for declared_stack_size
    Setting_default default_value{};
    Repeat_rule repeat = Repeat_rule::taken;
    // Published in pass 1 (publish_pass): integer constants of the setting's value (a pin's
    // bit, xtal_mhz in Hz) and byte aliases of its port register.
    std::array<std::string_view, 2> constants{};
    std::array<std::string_view, 2> aliases{};
    std::uint8_t publish_pass = 1;
    Declare_check check = nullptr;
    std::span<const Word_value> words{};
    Pin_form form = Pin_form::none;
    std::string_view request_symbol{}; // defined in every pass, whatever the value
    // A key whose declaration earlier in the pass keeps the aliases back.
    std::string_view aliases_unless{};
    bool end_test = true;          // the end of the statement is tested
    bool empty_is_missing = false; // nothing before the statement end is error 15
    bool runs_layout = false;      // the graphic LCD layout step follows the publication
    Declare_precheck precheck = nullptr;
    std::uint8_t* own_flag = nullptr; // a flag that others read under its own name
};

inline constexpr int declare_entry_count = 185;

// The entries in the order their first keys are matched.
extern const std::span<const Declare_entry> Declare_setting;

// One flag per entry: 1 once its declaration was accepted in the current pass.
extern std::array<std::uint8_t, declare_entry_count> declared_in_pass;

// The entry whose keys hold the word (upper case), or -1.
int find_declare_entry(std::string_view key);
// The entry's declared_in_pass flag (STACK_START_ADDRESS's is stack_start_declared).
std::uint8_t& declare_flag(int entry);
// Whether the key's declaration has been accepted in this pass (false for an unknown key).
bool key_declared_in_pass(std::string_view key);

// Applies the compile-start defaults; once per compile, before the device file is read.
void set_declare_defaults();
// Applies the pass-start defaults and clears every declared_in_pass flag and lcd_layout_done.
void reset_declare_pass_settings();

void reset_declare_settings_state();
