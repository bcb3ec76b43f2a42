/*
 * Holds the table of DECLARE keys together with the checks and defaults its rows refer to. A key
 * leads through find_declare_entry to a row, which names the kind of value, the global settings it
 * goes to, a check, the symbols to publish and the rule for repeats. The check may correct the
 * value or report it, and its Outcome says whether the value is to be stored. set_declare_defaults
 * prepares a compile and reset_declare_pass_settings prepares a pass, both by walking the same
 * table. Several checks read globals such as lcd_type, ram_amount and flash_capable, so their
 * verdict depends on what has been set before the declare is reached.
 */
#include "compiler/procedures/Declare_settings.h"

#include "compiler/core/Command_line.h"

#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Glcd_layout.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Pin_claims.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Port_names.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/System_variables.h"

#include <string>
#include <unordered_map>

// One flag for each row, at the row's index in declare_entries. Go through declare_flag to reach
// it, because a row with an own_flag keeps its mark elsewhere and leaves its slot here untouched.
std::array<std::uint8_t, declare_entry_count> declared_in_pass{};

namespace {

using Outcome = Declare_outcome;

// Free-text errors for pass 3. The stack size, stack start and crystal checks use the pass 1 form
// below instead.
void error_pass3(const std::string& text) {
    report_error_text_pass3(error_code::text, text);
}
void error_pass1(const std::string& text) {
    report_error_text_pass1(error_code::text, text);
}
// Makes a std::string of the title so that the messages can be joined with +.
std::string title() {
    return std::string(program_title);
}

// ---- The words of WORD values ----

// The serial mode words: a true (idle high) or an inverted line.
constexpr Word_value mode_words[] = {{"TRUE", 0}, {"0", 0}, {"INVERTED", 1}, {"1", 1}};
// The software serial parity stores 0 for even, the UARTs 1.
constexpr Word_value serial_parity_words[] = {{"EVEN", 0}, {"1", 0}, {"ODD", 1}, {"0", 1}};
// The digits follow the words, not the stored numbers: "1" means even in both parity tables, so it
// stores 0 for the software serial and 1 for a UART. Swapping the two tables would invert the
// parity without any error.
constexpr Word_value hserial_parity_words[] = {{"EVEN", 1}, {"1", 1}, {"ODD", 0}, {"0", 0}};
// The settings behind these words are strings, so the third member is what counts and the number
// stays 0.
constexpr Word_value terminator_words[] = {
    {"CRLF", 0, "CRLF"}, {"LFCR", 0, "LFCR"}, {"CR", 0, "CR"}};
// Each word stores 1, so the number cannot tell low from high; check_bootloader looks at the text
// of the item for that.
constexpr Word_value bootloader_words[] = {{"LOW_MEMORY", 1},  {"LOW_MEM", 1},  {"LOW", 1},
                                           {"HIGH_MEMORY", 1}, {"HIGH_MEM", 1}, {"HIGH", 1}};
// The converter clock: the internal RC clock, or the instruction clock divided by n (n - 1).
constexpr Word_value adin_tad_words[] = {
    {"FRC", 0x8000},  {"CFRC", 0x8000},  {"1_FOSC", 0},      {"C1_FOSC", 0},    {"2_FOSC", 1},
    {"C2_FOSC", 1},   {"4_FOSC", 3},     {"C4_FOSC", 3},     {"8_FOSC", 7},     {"C8_FOSC", 7},
    {"16_FOSC", 15},  {"C16_FOSC", 15},  {"32_FOSC", 31},    {"C32_FOSC", 31},  {"64_FOSC", 63},
    {"C64_FOSC", 63}, {"128_FOSC", 127}, {"C128_FOSC", 127}, {"256_FOSC", 255}, {"C256_FOSC", 255}};
// Several names share a number. The checks below compare lcd_type with 0 (alphanumeric) and 2
// (Toshiba), so renumbering here means changing them too.
constexpr Word_value lcd_type_words[] = {
    {"ALPHANUMERIC", 0}, {"ALPHA", 0},   {"ALNUM", 0}, {"GRAPHIC", 1}, {"SAMSUNG", 1},
    {"KS0108", 1},       {"TOSHIBA", 2}, {"SED", 3},   {"COLOUR", 5},  {"COLOR", 5}};

// ---- The checks of the entries ----

Outcome set_to_one(std::string_view, Declare_value& v) {
    // The item after the key has no influence: whatever was written, the setting becomes 1.
    v.number = 1;
    return Outcome::store;
}

// Accepts 1 to 30. The check only reports: a count of 31 gives the error and is still handed on as
// 31.
Outcome check_max_macro_params(std::string_view, Declare_value& v) {
    if (v.number == 0)
        error_pass3("Minimum permitted amount of Macro parameters is 1");
    else if (v.number > 30)
        error_pass3("Maximum permitted amount of Macro parameters is 30");
    return Outcome::store;
}

// Debugging follows the ICD switch, so ICD_REQUIRED OFF does not turn it on.
Outcome check_icd(std::string_view, Declare_value& v) {
    // Written here as a side effect, since the row itself only has icd_required as its target. A
    // later DEBUG_REQUIRED can still change it.
    debug_required = static_cast<std::uint8_t>(v.number);
    return Outcome::store;
}

// A bootloader high in memory keeps its flag in the system variable BPF.
Outcome check_bootloader(std::string_view, Declare_value& v) {
    // Set by a word starting with HIGH or by a plain ON; it decides only whether BPF is declared,
    // not what is stored.
    bool high = false;
    if (v.accepted) {
        // HIGH, HIGH_MEM and HIGH_MEMORY all match this prefix, and none of the LOW words does.
        high = v.item.starts_with("HIGH");
    } else {
        // The item was none of the bootloader words, so it is read as an ON/OFF switch, and ON
        // counts as a high bootloader.
        v.number = parse_true_false_switch(v.item);
        high = v.number == 1;
    }
    if (high) declare_system_variable("BPF");
    // Only a request to turn the bootloader on is worth a reminder; OFF passes silently on a
    // device that cannot write its own flash.
    if (flash_capable != 1 && v.number == 1) {
        report_reminder(reminder_code::text, "Device is not suitable for bootloading");
        v.number = 0;
    }
    return Outcome::store;
}

// Without program memory above 64K the 24-bit addresses would only cost code.
Outcome check_access_upper_64k(std::string_view, Declare_value& v) {
    // The limit itself still counts as small: 0x10000 turns the switch off, anything larger leaves
    // it as declared. code_amount must therefore be known before this runs; at its reset value of
    // 0 the switch is forced off.
    if (code_amount <= 0x10000) v.number = 0;
    return Outcome::store;
}

// The value counts words; both sizes are kept in bytes. A stack larger than the device's RAM
// is refused before the doubling, which would wrap.
Outcome check_stack_size(std::string_view, Declare_value& v) {
    // With 8192 bytes of RAM the limit is 4096 words. A count of 0x80000001 would double to 2 in
    // 32 bits and look like a tiny stack, so the comparison has to be made in words.
    const std::uint32_t largest_words = ram_amount / 2;
    if (v.number > largest_words) {
        error_pass1("Cannot have a stack more than " + std::to_string(largest_words) + " words");
        // Neither size has been touched yet, so the earlier stack size stays in force.
        return Outcome::end;
    }
    const std::uint32_t bytes = v.number * 2;
    // Keeps the size as asked for, while stack_size may still be raised below. Declaring 10 words
    // leaves 20 here and 40 in stack_size.
    declared_stack_size = bytes;
    stack_size = bytes;
    constexpr std::uint32_t minimum_bytes = 40;
    if (stack_size < minimum_bytes) {
        error_pass1("Cannot have a stack less than 20 words");
        stack_size = minimum_bytes;
    }
    // Both targets are already written in bytes and v.number still counts words, so a normal store
    // would replace them with half the size.
    return Outcome::keep;
}

// Brings the address into the RAM and onto a word boundary. Too high an address is refused
// outright, while one that is too low or odd is reported and corrected.
Outcome check_stack_start(std::string_view, Declare_value& v) {
    // The stack grows up from the start, so its first word must lie in the RAM.
    const std::uint32_t last_word = ram_start + ram_amount - 2;
    // With RAM from 0x0800 and 0x2000 bytes of it, the last word is at 0x27FE, and 0x27FF is
    // refused.
    if (v.number > last_word) {
        error_pass1("Cannot have a stack start address above " + std::to_string(last_word));
        return Outcome::end;
    }
    // Corrected instead of refused, so the evenness test below still runs on the new value.
    if (v.number < ram_start) {
        error_pass1("Cannot have a stack start address below " + std::to_string(ram_start));
        v.number = ram_start;
    }
    // Rounds up, 0x0801 becoming 0x0802. As the upper limit was tested first, an odd address below
    // an even last word cannot be pushed past it.
    if (v.number % 2 != 0) {
        error_pass1("Stack start address must be on an even RAM boundary");
        ++v.number;
    }
    return Outcome::store;
}

// A positive frequency in MHz whose Hz fit the signed 32-bit __XTAL constant; the delay routines
// would hold more (they load the cycles per microsecond as a 16-bit literal: 131070 MHz).
Outcome check_xtal(std::string_view, Declare_value& v) {
    // 2147 MHz is 2,147,000,000 Hz and fits below 2,147,483,647; 2148 MHz would not.
    constexpr long double highest_mhz = 2147;
    // Written as a test for the good range, so that a value which is not a number fails both
    // comparisons and is refused as well.
    if (v.real > 0 && v.real <= highest_mhz) {
        // Tells a declared frequency from the default of 4 MHz. It is cleared once for each
        // compile and not at a pass start.
        xtal_declared = 1;
        return Outcome::store;
    }
    error_pass1("XTAL frequency must be more than 0 and no more than 2147 MHz");
    return Outcome::end;
}

// Only the low byte is looked at, so 280 (0x118) is taken as 24. Anything but 24 or 33 gives a
// warning, not an error, and continues as 24.
Outcome check_core(std::string_view, Declare_value& v) {
    v.number &= 0xFF;
    if (v.number == 24 || v.number == 33) return Outcome::store;
    report_warning_pass3(warning_code::text, "Unknown Core. Defaulting to 24F");
    v.number = 24;
    return Outcome::store_and_end;
}

// Zero is the one value refused, and it is still handed on for storing.
Outcome check_rsout_baud(std::string_view, Declare_value& v) {
    if (v.number != 0) return Outcome::store;
    error_pass3("RSOUT BAUD value cannot be less than 1");
    return Outcome::store_and_end;
}

// The bounds 4 and 9 are both allowed. An amount outside them is reported in pass 3 and stored
// unchanged.
Outcome check_serial_data(std::string_view, Declare_value& v) {
    if (v.number < 4 || v.number > 9)
        error_pass3("Invalid amount of Serial Data bits (4 - 9) only");
    return Outcome::store;
}

// Every UART refuses a parity word it does not know, as the software serial does.
Outcome refuse_unknown_parity(std::string_view, Declare_value& v) {
    // Here accepted means that the item was found in the row's word list. The function is shared
    // by the software serial and the four UART parity rows, which differ only in that list.
    if (v.accepted) return Outcome::store;
    error_pass3("Unknown Parity type");
    return Outcome::end;
}

// A refused word is not stored, so the terminator keeps what it had, which is CR unless an earlier
// declare in the pass changed it.
Outcome refuse_unknown_terminator(std::string_view, Declare_value& v) {
    if (v.accepted) return Outcome::store;
    error_pass3("Unrecognised terminators. CRLF or LFCR or CR required");
    return Outcome::end;
}

// One row carries both keys, so the key as written decides which register the reminder names. The
// row has no target, which is why nothing is stored.
Outcome remind_unsupported_register(std::string_view key, Declare_value&) {
    const char* name = key == "HSERIAL_TXSTA" ? "TXSTA" : "RCSTA";
    report_reminder(reminder_code::text,
                    std::string("Declare Hserial_") + name + " is not supported with " + title());
    return Outcome::keep;
}

// The baud is handed to the UART's divisor computation as soon as it is stored.
template <std::uint32_t& baud, void (&compute)(std::uint32_t)>
Outcome store_uart_baud(std::string_view, Declare_value& v) {
    // The setting and the function are template arguments, so each UART row gets its own plain
    // function pointer that fits the common check signature. The setting is written before compute
    // runs, in case the computation reads it.
    baud = v.number;
    compute(v.number);
    // The setting has been written above, which leaves nothing for a normal store to do.
    return Outcome::keep;
}

// Brings the delay into range with a reminder instead of an error: 0 becomes 1 and 70000 becomes
// 65535.
Outcome check_button_delay(std::string_view, Declare_value& v) {
    if (v.number == 0 || v.number > 65535) {
        v.number = v.number == 0 ? 1 : 65535;
        report_reminder(reminder_code::text,
                        "Global_ButtonDelay value only ranges from 1 to 65535ms");
    }
    return Outcome::store;
}

// Any item that is not one of the clock words is the start of an integer expression.
Outcome check_adin_tad(std::string_view, Declare_value& v) {
    // A clock word has already supplied its number from the list, for example 7 for 8_FOSC.
    if (v.accepted) return Outcome::store;
    // The item was read as a word, which may be only the beginning of the expression. Scanning
    // restarts at the item's first character so that the evaluator sees all of it.
    scan_pos = v.item_pos;
    v.number = eval_int_constant_expression();
    // Moves back by one from where the evaluator stopped, so the position that follows must be
    // judged from there and not from the end of the expression.
    --scan_pos;
    return Outcome::store;
}

// A resolution other than 10 or 12 is reported but still stored, so code reading adin_res can meet
// another number once the error has been given.
Outcome check_adin_res(std::string_view, Declare_value& v) {
    if (v.number == 10 || v.number == 12) return Outcome::store;
    error_pass3("Adin_Res can only choose between 10 or 12 for 24-bit devices");
    return Outcome::store_and_end;
}

// RSIN's time-out is loaded as a word: a larger one would not assemble.
Outcome check_rsin_timeout(std::string_view, Declare_value& v) {
    // 65535 is the largest number a 16-bit word holds, so it still passes and 65536 does not.
    if (v.number > 65535) {
        error_pass3("Rsin timeout cannot be over 65535");
        return Outcome::store_and_end;
    }
    return Outcome::store;
}

// Accepts 1 to 65535. The compile-start value of 0 is outside that range and therefore means that
// no valid maximum was declared.
Outcome check_pulsin_maximum(std::string_view, Declare_value& v) {
    // Read as signed, so a negative number, which arrives as a huge unsigned one, is caught by the
    // first test: -1 is refused there and not as a count above 65535.
    const auto value = static_cast<std::int32_t>(v.number);
    if (value <= 0) {
        error_pass3("Pulsin maximum count cannot be 0");
        return Outcome::store_and_end;
    }
    if (value > 65535) {
        error_pass3("Pulsin maximum count cannot be over 65535");
        return Outcome::store_and_end;
    }
    return Outcome::store;
}

// A number is no display type: it is refused, though its value is stored.
Outcome check_lcd_type(std::string_view, Declare_value& v) {
    // The word list has already turned the name into its number.
    if (v.accepted) return Outcome::store;
    v.number = parse_integer_literal(v.item);
    error_pass3("Invalid or Unrecognised LCD Display Type");
    return Outcome::store_and_end;
}

// Three lines are refused like any other count outside the list, and lcd_lines then keeps its
// earlier value.
Outcome check_lcd_lines(std::string_view, Declare_value& v) {
    if (v.number == 1 || v.number == 2 || v.number == 4) return Outcome::store;
    error_pass3("Invalid number of Lines. 1, 2 or 4 only");
    return Outcome::end;
}

// Accepts the 4-bit and the 8-bit bus. The width is tested first, so a refused width defines no
// request symbol.
Outcome check_lcd_interface(std::string_view, Declare_value& v) {
    if (v.number != 4 && v.number != 8) {
        error_pass3("Invalid LCD interface type");
        return Outcome::end;
    }
    // Only two widths can reach this line, so the second symbol stands for 8 without a test of its
    // own.
    define_request_symbol(v.number == 4 ? "__SYSCOM_LCD_INTERFACE4_REQ"
                                        : "__SYSCOM_LCD_INTERFACE8_REQ");
    return Outcome::store;
}

// Reports a delay above 65535 in pass 3 but leaves the number as it is.
Outcome check_lcd_commandus(std::string_view, Declare_value& v) {
    if (v.number > 65535) error_pass3("Maximum value for LCD_CommandUs is 65535");
    return Outcome::store;
}

// The data delay has a one-byte limit, against the 16-bit limit of the command delay above. Here
// too the number is stored as written.
Outcome check_lcd_dataus(std::string_view, Declare_value& v) {
    if (v.number > 255) error_pass3("Maximum value for LCD_DelayUs is 255");
    return Outcome::store;
}

// The font lives in program memory.
Outcome check_internal_font(std::string_view, Declare_value&) {
    // Any value but 0 is enough here, while the bootloader check asks for exactly 1.
    if (flash_capable != 0) return Outcome::store;
    error_pass3("Incompatible device for internal font");
    return Outcome::store_and_end;
}

// The address fits in three bits: 0 to 7 pass and 8 is refused.
Outcome check_font_addr(std::string_view, Declare_value& v) {
    if (v.number <= 7) return Outcome::store;
    error_pass3("Invalid Slave Address for Font eeprom");
    return Outcome::store_and_end;
}

// Shared by the X and Y resolutions, which differ only in the Toshiba message. The limit depends
// on lcd_type at the moment the declare is read, so a display type declared further down does not
// count for it yet.
Outcome check_resolution(Declare_value& v, const char* toshiba_message) {
    // Zero is reported as a plain syntax error whatever the display is.
    if (v.number == 0) {
        report_error_pass3(error_code::syntax);
    } else if (lcd_type == 2 && v.number > 256) {
        // For a Toshiba display the value is also cut down: 320 is reported and stored as 256.
        error_pass3(toshiba_message);
        v.number = 256;
    } else if (lcd_type != 2 && v.number > 65534) {
        // For the other displays a value above 65534 is only reported and is not cut down.
        error_pass3("Maximum permitted is 65534");
    }
    return Outcome::store;
}

// Supplies only the message for X; the limits and the cutting are in check_resolution.
Outcome check_lcd_x_res(std::string_view, Declare_value& v) {
    return check_resolution(v, "Maximum permitted X resolution for Toshiba LCD is 256");
}

// The same check with the Y message, so a change of limit in check_resolution applies to both
// directions.
Outcome check_lcd_y_res(std::string_view, Declare_value& v) {
    return check_resolution(v, "Maximum permitted Y resolution for Toshiba LCD is 256");
}

// The general range for a font width or height, 1 to 254. It reports only, and the number is
// stored either way.
Outcome check_font_size(Declare_value& v) {
    if (v.number == 0)
        report_error_pass3(error_code::syntax);
    else if (v.number > 254)
        error_pass3("Maximum permitted is 254");
    return Outcome::store;
}

// A Toshiba display narrows the choice to 6 or 8 pixels. For the other displays the general range
// of check_font_size is the only limit.
Outcome check_lcd_font_width(std::string_view, Declare_value& v) {
    if (lcd_type == 2 && v.number != 6 && v.number != 8) {
        error_pass3("Font Widths 6 or 8 are only permitted for Toshiba Graphic LCDs");
        return Outcome::store_and_end;
    }
    // A Toshiba width of 6 or 8 comes through here as well and always passes.
    return check_font_size(v);
}

// The height has no rule of its own for the display type, so a Toshiba display accepts 1 to 254
// here.
Outcome check_lcd_font_height(std::string_view, Declare_value& v) {
    return check_font_size(v);
}

// Zero is refused as well as anything above 65535, since a display without RAM leaves nothing to
// lay out.
Outcome check_lcd_ram_size(std::string_view, Declare_value& v) {
    if (v.number != 0 && v.number <= 65535) return Outcome::store;
    error_pass3("Invalid Toshiba Graphic LCD RAM Size. (1 to 65535)");
    return Outcome::store_and_end;
}

// Differs from the RAM size in that 0 is valid: it is the default address and the start of the
// display's RAM.
Outcome check_lcd_text_home_address(std::string_view, Declare_value& v) {
    if (v.number <= 65535) return Outcome::store;
    error_pass3("Invalid Toshiba Graphic LCD Text Address. (0 to 65535)");
    return Outcome::store_and_end;
}

// Any count but 0 passes, as there is no upper limit here.
Outcome check_lcd_text_pages(std::string_view, Declare_value& v) {
    if (v.number != 0) return Outcome::store;
    error_pass3("Cannot have 0 Text pages for the Toshiba Graphic LCD");
    return Outcome::store_and_end;
}

// The same rule as for the text pages, with its own message.
Outcome check_lcd_graphic_pages(std::string_view, Declare_value& v) {
    if (v.number != 0) return Outcome::store;
    error_pass3("Cannot have 0 Graphic pages for the Toshiba Graphic LCD");
    return Outcome::store_and_end;
}

// The symbol is the switch's only effect, so only ON defines it.
Outcome check_glcd_cs_invert(std::string_view, Declare_value& v) {
    // Turning the switch OFF later cannot take the symbol back, because nothing here undefines it.
    if (v.number == 1) define_request_symbol("__GLCD_INVERT_CS");
    return Outcome::store;
}

// The delay is one "Repeat" instruction.
Outcome check_glcd_strobe_delay(std::string_view, Declare_value& v) {
    // The limit is read from a variable, so it must be set before the declares are read. At its
    // reset value of 0 only a delay of 0 would pass.
    if (v.number <= max_repeat_count) return Outcome::store;
    error_pass3("GLCD_Strobe_Delay maximum value is " + std::to_string(max_repeat_count));
    return Outcome::store_and_end;
}

// Takes no value, unlike the checks, so it can judge only the state: the display must not be
// alphanumeric (type 0). An LCD_TYPE declare therefore has to come earlier in the source.
bool precheck_external_print() {
    if (lcd_type != 0) return true;
    error_pass3("Incompatible LCD type for Extenal Print subroutine");
    return false;
}

// Reached with a graphic display too, so the declare is refused for each display type and nothing
// is stored.
Outcome refuse_external_print(std::string_view, Declare_value&) {
    error_pass3("External Print not supported with " + title());
    return Outcome::keep;
}

// Leaves the message to reject_all_digital. The row has no target, so there is nothing to store.
Outcome refuse_all_digital(std::string_view, Declare_value&) {
    reject_all_digital();
    return Outcome::keep;
}

// The row reads no value, so the error does not depend on what follows the key.
Outcome refuse_reserve_ram(std::string_view, Declare_value&) {
    error_pass3("RAM can only be reserved on 18F devices");
    return Outcome::keep;
}

// Refuses the declare whatever its item says, ON or OFF.
Outcome refuse_pll_req(std::string_view, Declare_value&) {
    error_pass3("PLL_Req declare is not supported in " + title() +
                " due to the complex nature of PPL with 24-bit core devices");
    return Outcome::keep;
}

// ---- Building the rows ----

constexpr auto S = Default_moment::compile_start;
// Set afresh at the start of a pass, so that a value declared in the pass before does not apply to
// the lines ahead of its declare.
constexpr auto P = Default_moment::pass_start;
// Numeric rows with this moment may also carry a text such as RAMAMOUNT. Apply_default ignores it
// for a numeric target and writes the number, so the full reset gives those settings 0.
constexpr auto D = Default_moment::device_file;
// Used by XTAL and JUMP_TO_MAIN. Neither the compile-start nor the pass-start function applies it,
// only the full reset at the end.
constexpr auto R = Default_moment::driver;
// Matched by both default functions, so such a setting is written at the compile start and again
// at the pass start.
constexpr auto SP = Default_moment::compile_and_pass_start;

// Short names for the value kinds, which keep a table row readable. The kind must suit the
// targets: a switch writes a byte, while a port or a terminator word needs a string.
constexpr auto SW = Value_kind::sw;
constexpr auto INT = Value_kind::integer;
constexpr auto FLT = Value_kind::floating;
constexpr auto PORT = Value_kind::port;
constexpr auto WORD = Value_kind::word;
constexpr auto ITEM = Value_kind::item;
constexpr auto NONE = Value_kind::none;

// The rules for a key declared again in the same pass. Rows that name none keep the default of
// Declare_entry.
constexpr auto F1 = Repeat_rule::ignored_pass3;
// Used by the stack rows, whose range errors come in pass 1 and not in pass 3.
constexpr auto F2 = Repeat_rule::ignored_pass2;
// Used where a later declare is meant to win over an earlier one, as for WATCHDOG and BOOTLOADER.
constexpr auto FO = Repeat_rule::overrides;

// On these devices the latch register is the one to use for driving a pin, since reading it gives
// back what was written, while the port register reads the level at the pin itself.
constexpr auto LAT = Pin_form::latch;
constexpr auto PRT = Pin_form::port;

// The targets are assigned as whole variants, which copy trivially: assigning a bare pointer
// emplaces it through a call on the union's inactive member, which is no constant expression.
struct Row {
    // The entry as built so far. The table holds Declare_entry, so the builder itself does not
    // outlast the constant evaluation.
    Declare_entry e;

    // Most keys have no second spelling; the empty view left in its place is skipped when the
    // index is built.
    constexpr Row(std::string_view key, Value_kind kind, std::string_view second_key = {}) {
        e.keys = {key, second_key};
        e.value = kind;
    }
    // Names the main target together with its default. For a string or pin target the text is part
    // of the default, as in "PORTB" for the keypad port.
    template <typename T>
    constexpr Row writes(T* target, Default_moment moment, double number = 0,
                         std::string_view text = {}) const {
        // Each step changes a copy and returns it, so the steps can be chained on a constant and
        // the table stays a constant expression.
        Row r = *this;
        r.e.settings[0] = Setting_target(target);
        r.e.default_value = {moment, number, text};
        return r;
    }
    // Fills the second slot. The default given to writes applies to this target too: STACK_SIZE
    // starts both of its sizes at 120.
    template <typename T> constexpr Row also_writes(T* target) const {
        Row r = *this;
        r.e.settings[1] = Setting_target(target);
        return r;
    }
    // Aims at the port name inside an existing pin setting. No default goes with it, as the pin's
    // own row supplies one for port and bit together.
    constexpr Row writes_port_of(Pin_setting* pin) const {
        Row r = *this;
        r.e.settings[0] = Setting_target(Pin_port{pin});
        return r;
    }
    // The rule concerns repeats within a pass, because the flags it relies on are cleared at each
    // pass start.
    constexpr Row flag(Repeat_rule rule) const {
        Row r = *this;
        r.e.repeat = rule;
        return r;
    }
    // Up to two names for the same value, for instance __HRSOUT_PACE and __HRSOUT1_PACE.
    constexpr Row publishes(std::string_view first, std::string_view second = {}) const {
        Row r = *this;
        r.e.constants = {first, second};
        return r;
    }
    // For names that stand for a port, such as __KEYPAD_PORT; values go through publishes instead.
    constexpr Row publishes_aliases(std::string_view first, std::string_view second = {}) const {
        Row r = *this;
        r.e.aliases = {first, second};
        return r;
    }
    // XTAL uses it to have its constant published in pass 2.
    constexpr Row in_pass(std::uint8_t pass) const {
        Row r = *this;
        r.e.publish_pass = pass;
        return r;
    }
    // A row holds one check, so calling this twice keeps the last.
    constexpr Row checked(Declare_check check) const {
        Row r = *this;
        r.e.check = check;
        return r;
    }
    // The span only refers to the list, which must therefore live as long as the table. The lists
    // above are constants at namespace scope and meet that.
    constexpr Row words(std::span<const Word_value> words) const {
        Row r = *this;
        r.e.words = words;
        return r;
    }
    // For a fixed symbol that goes with the row. A symbol that depends on the value is defined by
    // a check instead, as in check_lcd_interface.
    constexpr Row requests(std::string_view symbol) const {
        Row r = *this;
        r.e.request_symbol = symbol;
        return r;
    }
    // Names the rival key that may already own the alias. LCD_DTPIN and LCD_DTPORT name each
    // other, so the rule works in either order.
    constexpr Row aliases_unless(std::string_view key) const {
        Row r = *this;
        r.e.aliases_unless = key;
        return r;
    }
    // Turns off the test for the end of the statement, which is on by default.
    constexpr Row no_end_test() const {
        Row r = *this;
        r.e.end_test = false;
        return r;
    }
    // Makes an empty item count as a missing value. Used mainly with word rows, where nothing else
    // would stand for the value.
    constexpr Row missing_is_error() const {
        Row r = *this;
        r.e.empty_is_missing = true;
        return r;
    }
    // Set for the Toshiba RAM size and text home address, on which the display's memory layout
    // depends.
    constexpr Row runs_layout() const {
        Row r = *this;
        r.e.runs_layout = true;
        return r;
    }
    // Separate from checked because a precheck receives neither key nor value.
    constexpr Row precheck(Declare_precheck check) const {
        Row r = *this;
        r.e.precheck = check;
        return r;
    }
    // For a mark that other code reads by name. Such a flag lies outside declared_in_pass, so the
    // pass reset has to clear it separately.
    constexpr Row own_flag(std::uint8_t* flag) const {
        Row r = *this;
        r.e.own_flag = flag;
        return r;
    }
    // Left implicit so that a finished chain can stand directly in the Declare_entry table.
    constexpr operator Declare_entry() const { return e; }
};

// A pin key: its form, its default port.bit (set at compile start) and its two symbols.
constexpr Row pin(std::string_view key, std::string_view second_key, Pin_setting* target,
                  Pin_form form, std::string_view port, int bit, std::string_view port_symbol,
                  std::string_view pin_symbol) {
    // Builds a row for a port.bit value. A single declare gives two symbols, the port as an alias
    // and the pin as a constant.
    Row r(key, Value_kind::pin, second_key);
    r.e.form = form;
    r.e.repeat = F1;
    r.e.aliases = {port_symbol, {}};
    r.e.constants = {pin_symbol, {}};
    // Without a target the settings stay empty, and so does the default, as for LCD_A0PIN.
    if (target) {
        r.e.settings[0] = Setting_target(target);
        // The shared default record holds its number as a double, which represents a bit number
        // exactly; Apply_default turns it back into an integer.
        r.e.default_value = {S, static_cast<double>(bit), port};
    }
    return r;
}

// The form for pins with one key, which is the common case.
constexpr Row pin(std::string_view key, Pin_setting* target, Pin_form form, std::string_view port,
                  int bit, std::string_view port_symbol, std::string_view pin_symbol) {
    return pin(key, {}, target, form, port, bit, port_symbol, pin_symbol);
}

// An output-compare module reaches a pin only through the peripheral pin select, which has
// only port B's pins (RPn is RBn).
Outcome check_ccp_pin(std::string_view, Declare_value& v) {
    // The port is compared by its base name, not by the text the user wrote. The refusal comes
    // before any store, so the default pin on port B survives.
    if (v.accepted && to_port_base_name(v.pin.port) == "PORTA") {
        error_pass3("The HPWM pin must be a remappable pin (PORTB)");
        return Outcome::end;
    }
    // An item that was not recognised as a pin leaves the setting alone and gets no message from
    // this check.
    return v.accepted ? Outcome::store : Outcome::keep;
}

// A CCP module's output pin, published under its CCP and its OC names.
constexpr Row ccp_pin(std::string_view key, std::string_view oc_key, Pin_setting* target, int bit,
                      std::string_view ccp_port, std::string_view oc_port,
                      std::string_view ccp_pin_symbol, std::string_view oc_pin_symbol) {
    // Starts as an ordinary pin row on port B and then replaces the single names by pairs, so that
    // __CCP1_PIN and __OC1_PIN stand for the same pin.
    Row r = pin(key, oc_key, target, PRT, "PORTB", bit, ccp_port, ccp_pin_symbol);
    r.e.aliases = {ccp_port, oc_port};
    r.e.constants = {ccp_pin_symbol, oc_pin_symbol};
    r.e.check = check_ccp_pin;
    return r;
}

// clang-format off
constexpr Declare_entry declare_entries[] = {
    Row("ALL_DIGITAL", NONE).checked(refuse_all_digital),
    Row("UNSIGNED_DWORDS", SW),
    Row("HIGH_INT_SUB_START", NONE),
    Row("INT_SUB_START", NONE),
    Row("HIGH_INT_SUB_END", NONE),
    Row("INT_SUB_END", NONE),
    Row("FLOAT_ROUNDING", SW).writes(&float_rounding, S, 1),
    Row("DEAD_CODE_REMOVE", SW).writes(&dead_code_remove, S, 0),
    Row("OPTIMISER_LEVEL", INT).writes(&optimiser_level, S, 2),
    Row("ICD_REQUIRED", SW, "ICD_REQ").writes(&icd_required, S, 0).flag(F1).checked(check_icd),
    Row("ACCESS_UPPER_64K", SW).writes(&access_upper_64k, S, 0).checked(check_access_upper_64k),
    Row("SMALL_MICRO_MODEL", SW),
    Row("SIGNED_DWORD_TERMS", ITEM).no_end_test(),
    Row("SINGLE_PAGE_MODEL", SW),
    Row("STACK_SIZE", INT).writes(&stack_size, S, 120).also_writes(&declared_stack_size).flag(F2)
        .checked(check_stack_size).publishes("__STACK_SIZE"),
    Row("STACK_START_ADDRESS", INT).writes(&stack_start, D, 0, "XRAMSTART").flag(F2)
        .checked(check_stack_start).publishes("__STACK_START_ADDRESS")
        .own_flag(&stack_start_declared),
    Row("STACK_EXPAND", SW).writes(&stack_expand, S, 1).flag(F2),
    Row("STACK_AT_TOP", SW).writes(&stack_at_top, S, 0).flag(F2),
    Row("RESERVE_RAM", NONE).checked(refuse_reserve_ram),
    Row("AVAILABLE_RAM", INT).writes(&available_ram, D, 0, "RAMAMOUNT").flag(F1),
    Row("KORVEX_START_ADDRESS", INT).writes(&korvex_start_address, S, 0),
    Row("WARNINGS", SW).writes(&warnings_enabled, P, 1),
    Row("REMINDERS", SW, "HINTS").writes(&reminders_enabled, P, 1),
    Row("SHOW_EXPRESSION_PARTS", SW).writes(&show_expression_parts, S, 0),
    Row("LABEL_BANK_RESETS", SW),
    Row("MAX_MACRO_PARAMS", INT).writes(&max_macro_params, S, 10).flag(F1)
        .checked(check_max_macro_params),
    Row("KESTO_COMPATIBLE_SIN", SW),
    Row("KESTO_COMPATIBLE_COS", SW),
    Row("KESTO_COMPATIBLE_SQR", SW),
    Row("OPTIMISE_BIT_TEST", ITEM),
    Row("DEBUG_REQUIRED", SW).writes(&debug_required, S, 0).flag(F1),
    Row("BYTE_MATH", SW),
    Row("SHOW_SYSTEM_VARIABLES", SW).writes(&show_system_variables, P, 0),
    Row("XIN_TRANSLATE", SW).writes(&xin_translate, SP, 0).flag(F1),
    Row("XOUT_TRANSLATE", SW).writes(&xout_translate, SP, 0).flag(F1),
    Row("FSR_CONTEXT_SAVE", ITEM),
    Row("AUTO_CONTEXT_SAVE", ITEM),
    Row("CORE", INT).writes(&device_core, D, 0, "CORE").flag(F1).checked(check_core),
    Row("ONBOARD_ADC", SW).writes(&device_has_adc, D, 0, "ADC").flag(F1),
    Row("ADC_RESOLUTION", INT).writes(&adc_resolution, D, 10).flag(F1),
    Row("EEPROM_SIZE", INT).writes(&eeprom_size, D, 0, "EEPROM").flag(F1),
    Row("ONBOARD_UART", SW).writes(&uart_count, D, 0, "UART").flag(F1),
    Row("ONBOARD_USB", SW).writes(&device_has_usb, D, 0, "USB").flag(F1),
    Row("FLASH_CAPABLE", SW).writes(&flash_capable, D, 1).flag(F1),
    Row("SPI_AMOUNT", INT).writes(&spi_count, D, 0, "SPI").flag(F1),
    Row("WATCHDOG", SW).writes(&watchdog, P, 0).flag(FO),
    Row("LIBRARY_CORE", SW).writes(&library_core, S, 1).flag(F1),
    Row("BOOTLOADER", WORD).writes(&bootloader, S, 1).flag(FO).words(bootloader_words)
        .checked(check_bootloader),
    Row("XTAL", FLT).writes(&xtal_mhz, R, 4.0).flag(F1).checked(check_xtal).publishes("__XTAL")
        .in_pass(2),
    Row("PLL_REQ", ITEM).checked(refuse_pll_req),
    pin("RSOUT_PIN", &rsout_pin, LAT, "PORTB", 0, "__RSOUT_PORT", "__RSOUT_PIN"),
    pin("RSIN_PIN", &rsin_pin, PRT, "PORTB", 1, "__RSIN_PORT", "__RSIN_PIN"),
    Row("SERIAL_BAUD", INT).writes(&serial_baud, S, 9600).flag(F1).publishes("__SERIAL_BAUD"),
    Row("RSOUT_BAUD", INT).writes(&rsout_baud, S, 1).flag(F1).checked(check_rsout_baud)
        .publishes("__RSOUT_BAUD"),
    Row("RSOUT_MODE", WORD).writes(&rsout_mode, S, 1).flag(F1).words(mode_words)
        .missing_is_error().publishes("__RSOUT_MODE"),
    Row("RSIN_MODE", WORD).writes(&rsin_mode, S, 1).flag(F1).words(mode_words)
        .missing_is_error().publishes("__RSIN_MODE"),
    Row("RSOUT_PACE", INT).writes(&rsout_pace, S, 0).flag(F1).publishes("__RSOUT_PACE"),
    Row("RSIN_TIMEOUT", INT).writes(&rsin_timeout, S, 10000).flag(F1)
        .checked(check_rsin_timeout).publishes("__RSIN_TIMEOUT"),
    Row("SERIAL_DATA", INT).writes(&serial_data, S, 0).flag(F1).checked(check_serial_data)
        .publishes("__SERIAL_DATA"),
    Row("SERIAL_PARITY", WORD).writes(&serial_parity, S, 0).flag(F1).words(serial_parity_words)
        .missing_is_error().checked(refuse_unknown_parity).publishes("__SERIAL_PARITY"),
    Row("SERIAL_TERMINATOR", WORD).writes(&serial_terminator, P, 0, "CR").words(terminator_words)
        .checked(refuse_unknown_terminator).no_end_test(),
    pin("KEYBOARD_CLK_PIN", &keyboard_clk_pin, LAT, "PORTA", 1, "__KEYBOARD_CLKPORT", "__KEYBOARD_CLKPIN"),
    pin("KEYBOARD_DTA_PIN", &keyboard_dta_pin, PRT, "PORTA", 0, "__KEYBOARD_DTAPORT", "__KEYBOARD_DTAPIN"),
    pin("MOUSE_CLK_PIN", &mouse_clk_pin, LAT, "PORTA", 1, "__MOUSE_CLKPORT", "__MOUSE_CLKPIN"),
    pin("MOUSE_DTA_PIN", &mouse_dta_pin, PRT, "PORTA", 0, "__MOUSE_DTAPORT", "__MOUSE_DTAPIN"),
    pin("IRIN_PIN", &irin_pin, PRT, "PORTB", 0, "__IRIN_PORT", "__IRIN_PIN"),
    Row("RC5IN_EXTENDED", SW).writes(&rc5in_extended, S, 0).flag(F1).publishes("__RC5IN_EXTENDED"),
    pin("RC5IN_PIN", &rc5in_pin, PRT, "PORTB", 0, "__RC5IN_PORT", "__RC5IN_PIN"),
    pin("SONYIN_PIN", &sonyin_pin, PRT, "PORTB", 0, "__SONYIN_PORT", "__SONYIN_PIN"),
    pin("SDA_PIN", &sda_pin, PRT, "PORTB", 0, "__SDA_PORT", "__SDA_PIN"),
    pin("SCL_PIN", &scl_pin, PRT, "PORTB", 1, "__SCL_PORT", "__SCL_PIN"),
    Row("BUS_DELAYMS", INT).flag(F1),
    Row("SLOW_BUS", SW).writes(&slow_bus, S, 0).flag(F1).publishes("__SLOW_BUS"),
    Row("INTERNAL_BUS", ITEM).flag(F1),
    Row("BUS_SCL", SW).writes(&bus_scl, P, 0).flag(F1).publishes("__BUS_SCL"),
    Row("I2C_SLOW_BUS", SW).writes(&i2c_slow_bus, P, 0).flag(F1).publishes("__I2C_SLOW_BUS"),
    Row("I2C_BUS_SCL", SW).writes(&i2c_bus_scl, P, 0).flag(F1).publishes("__I2C_BUS_SCL"),
    Row("HBUS_BITRATE", INT).writes(&hbus_bitrate, S, 400).flag(F1).publishes("__HBUS_BITRATE"),
    // The device file's I2C pin lines override these compile-start defaults.
    pin("HSDA_PIN", &hsda_pin, PRT, "PORTB", 0, "__HSDA_PORT", "__HSDA_PIN"),
    pin("HSCL_PIN", &hscl_pin, PRT, "PORTB", 1, "__HSCL_PORT", "__HSCL_PIN"),
    Row("FLOAT_DISPLAY_TYPE", ITEM).missing_is_error(),
    pin("TOUCH_DINPIN", &touch_dinpin, LAT, "PORTB", 13, "__TOUCH_DINPORT", "__TOUCH_DINPIN"),
    pin("TOUCH_DOUTPIN", &touch_doutpin, PRT, "PORTB", 12, "__TOUCH_DOUTPORT", "__TOUCH_DOUTPIN"),
    pin("TOUCH_CLKPIN", &touch_clkpin, LAT, "PORTB", 11, "__TOUCH_CLKPORT", "__TOUCH_CLKPIN"),
    pin("TOUCH_CSPIN", &touch_cspin, LAT, "PORTB", 9, "__TOUCH_CSPORT", "__TOUCH_CSPIN"),
    Row("LCD_LINES", INT).writes(&lcd_lines, S, 2).flag(F1).checked(check_lcd_lines)
        .publishes("__LCD_LINES"),
    Row("LCD_COMMANDUS", INT).writes(&lcd_commandus, S, 2000).flag(F1)
        .checked(check_lcd_commandus).publishes("__LCD_COMMANDUS"),
    Row("LCD_DATAUS", INT).writes(&lcd_dataus, S, 50).flag(F1).checked(check_lcd_dataus)
        .publishes("__LCD_DATAUS"),
    pin("LCD_DATA0_PIN", &lcd_data0_pin, LAT, "PORTB", 0, "__LCD_DATA0_PORT", "__LCD_DATA0_PIN"),
    pin("LCD_DATA1_PIN", &lcd_data1_pin, LAT, "PORTB", 1, "__LCD_DATA1_PORT", "__LCD_DATA1_PIN"),
    pin("LCD_DATA2_PIN", &lcd_data2_pin, LAT, "PORTB", 2, "__LCD_DATA2_PORT", "__LCD_DATA2_PIN"),
    pin("LCD_DATA3_PIN", &lcd_data3_pin, LAT, "PORTB", 3, "__LCD_DATA3_PORT", "__LCD_DATA3_PIN"),
    pin("LCD_DATA4_PIN", &lcd_data4_pin, LAT, "PORTB", 4, "__LCD_DATA4_PORT", "__LCD_DATA4_PIN"),
    pin("LCD_DATA5_PIN", &lcd_data5_pin, LAT, "PORTB", 5, "__LCD_DATA5_PORT", "__LCD_DATA5_PIN"),
    pin("LCD_DATA6_PIN", &lcd_data6_pin, LAT, "PORTB", 6, "__LCD_DATA6_PORT", "__LCD_DATA6_PIN"),
    pin("LCD_DATA7_PIN", &lcd_data7_pin, LAT, "PORTB", 7, "__LCD_DATA7_PORT", "__LCD_DATA7_PIN"),
    pin("LCD_DATA8_PIN", &lcd_data8_pin, LAT, "PORTB", 8, "__LCD_DATA8_PORT", "__LCD_DATA8_PIN"),
    pin("LCD_DATA9_PIN", &lcd_data9_pin, LAT, "PORTB", 9, "__LCD_DATA9_PORT", "__LCD_DATA9_PIN"),
    pin("LCD_DATA10_PIN", &lcd_data10_pin, LAT, "PORTB", 10, "__LCD_DATA10_PORT", "__LCD_DATA10_PIN"),
    pin("LCD_DATA11_PIN", &lcd_data11_pin, LAT, "PORTB", 11, "__LCD_DATA11_PORT", "__LCD_DATA11_PIN"),
    pin("LCD_DATA12_PIN", &lcd_data12_pin, LAT, "PORTB", 12, "__LCD_DATA12_PORT", "__LCD_DATA12_PIN"),
    pin("LCD_DATA13_PIN", &lcd_data13_pin, LAT, "PORTB", 13, "__LCD_DATA13_PORT", "__LCD_DATA13_PIN"),
    pin("LCD_DATA14_PIN", &lcd_data14_pin, LAT, "PORTB", 14, "__LCD_DATA14_PORT", "__LCD_DATA14_PIN"),
    pin("LCD_DATA15_PIN", &lcd_data15_pin, LAT, "PORTB", 15, "__LCD_DATA15_PORT", "__LCD_DATA15_PIN"),
    // The data port alias belongs to whichever of LCD_DTPIN and LCD_DTPORT comes first.
    pin("LCD_DTPIN", &lcd_dtpin, PRT, "PORTB", 4, "__LCD_DTPORT", "__LCD_DTPIN")
        .aliases_unless("LCD_DTPORT"),
    pin("LCD_RSPIN", &lcd_rspin, LAT, "PORTB", 3, "__LCD_RSPORT", "__LCD_RSPIN"),
    // These two keep no setting: the declaration only publishes.
    pin("LCD_A0PIN", nullptr, LAT, {}, 0, "__LCD_A0PORT", "__LCD_A0PIN"),
    pin("LCD_CSPIN", nullptr, LAT, {}, 0, "__LCD_CSPORT", "__LCD_CSPIN"),
    pin("LCD_ENPIN", &lcd_enpin, LAT, "PORTB", 2, "__LCD_ENPORT", "__LCD_ENPIN"),
    Row("LCD_DTPORT", PORT).writes_port_of(&lcd_dtpin).flag(F1).publishes_aliases("__LCD_DTPORT")
        .aliases_unless("LCD_DTPIN"),
    pin("LCD_RWPIN", &lcd_rwpin, LAT, "PORTA", 0, "__LCD_RWPORT", "__LCD_RWPIN"),
    pin("LCD_CS1PIN", &lcd_cs1pin, LAT, "PORTA", 1, "__LCD_CS1PORT", "__LCD_CS1PIN"),
    pin("LCD_CS2PIN", &lcd_cs2pin, LAT, "PORTA", 2, "__LCD_CS2PORT", "__LCD_CS2PIN"),
    pin("LCD_CDPIN", &lcd_cdpin, LAT, "PORTA", 0, "__LCD_CDPORT", "__LCD_CDPIN"),
    pin("LCD_CEPIN", &lcd_cepin, LAT, "PORTA", 0, "__LCD_CEPORT", "__LCD_CEPIN"),
    pin("LCD_WRPIN", &lcd_wrpin, LAT, "PORTA", 1, "__LCD_WRPORT", "__LCD_WRPIN"),
    pin("LCD_RDPIN", &lcd_rdpin, LAT, "PORTA", 2, "__LCD_RDPORT", "__LCD_RDPIN"),
    pin("LCD_RSTPIN", &lcd_rstpin, LAT, "PORTA", 1, "__LCD_RSTPORT", "__LCD_RSTPIN"),
    Row("LCD_RAM_SIZE", INT).writes(&lcd_ram_size, S, 8192).flag(F1).checked(check_lcd_ram_size)
        .publishes("__LCD_RAM_SIZE").runs_layout(),
    Row("LCD_TEXT_HOME_ADDRESS", INT).writes(&lcd_text_home_address, S, 0).flag(F1)
        .checked(check_lcd_text_home_address).publishes("__LCD_TEXT_HOME_ADDRESS").runs_layout(),
    Row("LCD_TEXT_PAGES", INT).writes(&lcd_text_pages, S, 3).flag(F1)
        .checked(check_lcd_text_pages).publishes("__LCD_TEXT_PAGES"),
    Row("LCD_GRAPHIC_PAGES", INT).writes(&lcd_graphic_pages, S, 1).flag(F1)
        .checked(check_lcd_graphic_pages).publishes("__LCD_GRAPHIC_PAGES"),
    Row("LCD_INTERFACE", INT).writes(&lcd_interface, S, 4).flag(F1).checked(check_lcd_interface)
        .publishes("__LCD_INTERFACE"),
    Row("LCD_TYPE", WORD).writes(&lcd_type, S, 0).flag(F1).words(lcd_type_words)
        .missing_is_error().checked(check_lcd_type).publishes("__LCD_TYPE"),
    Row("INTERNAL_FONT", SW).writes(&internal_font, S, 0).flag(F1).checked(check_internal_font)
        .publishes("__LCD_INTERNAL_FONT"),
    Row("FONT_ADDR", INT).writes(&font_addr, S, 0).flag(F1).checked(check_font_addr)
        .publishes("__LCD_FONT_ADDR"),
    Row("GLCD_CS_INVERT", SW).writes(&glcd_cs_invert, S, 0).flag(F1).checked(check_glcd_cs_invert),
    Row("GLCD_FAST_STROBE", NONE, "GLCD_READ_DELAY"),
    Row("GLCD_STROBE_DELAY", INT).writes(&glcd_strobe_delay, S, 0).flag(F1)
        .checked(check_glcd_strobe_delay).publishes("__GLCD_STROBE_DELAY"),
    Row("GLCD_EXTERNAL_PRINT", ITEM).flag(F1).precheck(precheck_external_print)
        .checked(refuse_external_print),
    Row("LCD_X_RES", INT).writes(&lcd_x_res, S, 128).flag(F1).checked(check_lcd_x_res)
        .publishes("__LCD_X_RES"),
    Row("LCD_Y_RES", INT).writes(&lcd_y_res, S, 64).flag(F1).checked(check_lcd_y_res)
        .publishes("__LCD_Y_RES"),
    Row("LCD_FONT_WIDTH", INT).writes(&lcd_font_width, S, 6).flag(F1)
        .checked(check_lcd_font_width).publishes("__LCD_FONT_WIDTH"),
    Row("LCD_FONT_HEIGHT", INT).writes(&lcd_font_height, S, 8).flag(F1)
        .checked(check_lcd_font_height).publishes("__LCD_FONT_HEIGHT"),
    Row("KEYPAD_PORT", PORT).writes(&keypad_port, S, 0, "PORTB").flag(F1)
        .publishes_aliases("__KEYPAD_PORT"),
    Row("BUTTON_DELAY", INT).writes(&button_delay, P, 50).flag(F1).checked(check_button_delay)
        .publishes("__BUTTON_DELAY"),
    Row("SHIFT_DELAYUS", INT).writes(&shift_delayus, S, 0).flag(F1).publishes("__SHIFT_DELAYUS"),
    Row("ADIN_TAD", WORD).writes(&adin_tad, S, 0x8000).flag(F1).words(adin_tad_words)
        .missing_is_error().checked(check_adin_tad).publishes("__ADIN_TAD"),
    Row("ADIN_STIME", INT, "ADIN_DELAY").writes(&adin_stime, S, 10).flag(F1)
        .publishes("__ADIN_DELAY"),
    Row("ADIN_RES", INT).writes(&adin_res, S, 10).flag(F1).checked(check_adin_res)
        .publishes("__ADIN_RES"),
    Row("PULSIN_MAXIMUM", INT).writes(&pulsin_maximum, S, 0).flag(F1)
        .checked(check_pulsin_maximum).publishes("__PULSIN_MAXIMUM"),
    Row("HSERIAL_PARITY", WORD, "HSERIAL1_PARITY").writes(&hserial_parity, P, 0).flag(F1)
        .words(hserial_parity_words).missing_is_error().checked(refuse_unknown_parity)
        .publishes("__HSERIAL_PARITY"),
    Row("HSERIAL_SPBRG", INT).writes(&hserial_spbrg, S, 0).flag(F1),
    Row("HSERIAL_TXSTA", INT, "HSERIAL_RCSTA").checked(remind_unsupported_register),
    Row("HSERIAL_BAUD", INT, "HSERIAL1_BAUD").writes(&hserial_baud, S, 9600).flag(F1)
        .checked(store_uart_baud<hserial_baud, set_uart1_baud>),
    Row("HSERIAL_CLEAR", SW, "HSERIAL1_CLEAR").writes(&hserial_clear, P, 1).flag(F1)
        .requests("__SYSCOM_HSERIAL1_CLEAR_REQ_"),
    Row("HRSOUT_PACE", INT, "HRSOUT1_PACE").writes(&hrsout_pace, S, 0).flag(F1)
        .publishes("__HRSOUT_PACE", "__HRSOUT1_PACE"),
    Row("HSERIAL2_PARITY", WORD).writes(&hserial2_parity, P, 0).flag(F1)
        .words(hserial_parity_words).missing_is_error().checked(refuse_unknown_parity)
        .publishes("__HSERIAL2_PARITY"),
    Row("HSERIAL2_SPBRG", INT).writes(&hserial2_spbrg, P, 32).flag(F1),
    Row("HSERIAL2_TXSTA", INT).writes(&hserial2_txsta, P, 32).flag(F1),
    Row("HSERIAL2_RCSTA", INT),
    Row("HSERIAL2_BAUD", INT).writes(&hserial2_baud, P, 9600).flag(F1)
        .checked(store_uart_baud<hserial2_baud, set_uart2_baud>),
    Row("HSERIAL2_CLEAR", SW).writes(&hserial2_clear, P, 1).flag(F1)
        .requests("__SYSCOM_HSERIAL2_CLEAR_REQ_"),
    Row("HRSOUT2_PACE", INT).writes(&hrsout2_pace, S, 0).flag(F1).publishes("__HRSOUT2_PACE"),
    Row("HSERIAL3_PARITY", WORD).writes(&hserial3_parity, P, 0).flag(F1)
        .words(hserial_parity_words).missing_is_error().checked(refuse_unknown_parity)
        .publishes("__HSERIAL3_PARITY"),
    Row("HSERIAL3_SPBRG", INT).writes(&hserial3_spbrg, P, 32).flag(F1),
    Row("HSERIAL3_BAUD", INT).writes(&hserial3_baud, P, 9600).flag(F1)
        .checked(store_uart_baud<hserial3_baud, set_uart3_baud>),
    Row("HSERIAL3_CLEAR", SW).writes(&hserial3_clear, P, 1).flag(F1)
        .requests("__SYSCOM_HSERIAL3_CLEAR_REQ_"),
    Row("HRSOUT3_PACE", INT).writes(&hrsout3_pace, S, 0).flag(F1).publishes("__HRSOUT3_PACE"),
    Row("HSERIAL4_PARITY", WORD).writes(&hserial4_parity, P, 0).flag(F1)
        .words(hserial_parity_words).missing_is_error().checked(refuse_unknown_parity)
        .publishes("__HSERIAL4_PARITY"),
    Row("HSERIAL4_SPBRG", INT).writes(&hserial4_spbrg, P, 32).flag(F1),
    Row("HSERIAL4_BAUD", INT).writes(&hserial4_baud, P, 9600).flag(F1)
        .checked(store_uart_baud<hserial4_baud, set_uart4_baud>),
    Row("HSERIAL4_CLEAR", SW).writes(&hserial4_clear, P, 1).flag(F1)
        .requests("__SYSCOM_HSERIAL4_CLEAR_REQ_"),
    Row("HRSOUT4_PACE", INT).writes(&hrsout4_pace, S, 0).flag(F1).publishes("__HRSOUT4_PACE"),
    pin("HRSOUT_PIN", "HRSOUT1_PIN", &hrsout_pin, PRT, "PORTB", 14, "__HRSOUT1_PORT", "__HRSOUT1_PIN"),
    pin("HRSIN_PIN", "HRSIN1_PIN", &hrsin_pin, PRT, "PORTB", 15, "__HRSIN1_PORT", "__HRSIN1_PIN"),
    pin("HRSOUT2_PIN", &hrsout2_pin, PRT, "PORTB", 13, "__HRSOUT2_PORT", "__HRSOUT2_PIN"),
    pin("HRSIN2_PIN", &hrsin2_pin, PRT, "PORTB", 12, "__HRSIN2_PORT", "__HRSIN2_PIN"),
    pin("HRSOUT3_PIN", &hrsout3_pin, PRT, "PORTB", 10, "__HRSOUT3_PORT", "__HRSOUT3_PIN"),
    pin("HRSIN3_PIN", &hrsin3_pin, PRT, "PORTB", 9, "__HRSIN3_PORT", "__HRSIN3_PIN"),
    pin("HRSOUT4_PIN", &hrsout4_pin, PRT, "PORTB", 8, "__HRSOUT4_PORT", "__HRSOUT4_PIN"),
    pin("HRSIN4_PIN", &hrsin4_pin, PRT, "PORTB", 7, "__HRSIN4_PORT", "__HRSIN4_PIN"),
    ccp_pin("CCP1_PIN", "OC1_PIN", &ccp1_pin, 2, "__CCP1_PORT", "__OC1_PORT", "__CCP1_PIN", "__OC1_PIN"),
    ccp_pin("CCP2_PIN", "OC2_PIN", &ccp2_pin, 1, "__CCP2_PORT", "__OC2_PORT", "__CCP2_PIN", "__OC2_PIN"),
    ccp_pin("CCP3_PIN", "OC3_PIN", &ccp3_pin, 2, "__CCP3_PORT", "__OC3_PORT", "__CCP3_PIN", "__OC3_PIN"),
    ccp_pin("CCP4_PIN", "OC4_PIN", &ccp4_pin, 3, "__CCP4_PORT", "__OC4_PORT", "__CCP4_PIN", "__OC4_PIN"),
    ccp_pin("CCP5_PIN", "OC5_PIN", &ccp5_pin, 4, "__CCP5_PORT", "__OC5_PORT", "__CCP5_PIN", "__OC5_PIN"),
    Row("HIGHLOW_TRIS_REVERSE", SW).writes(&highlow_tris_reverse, S, 0),
    Row("HSERIAL_TERMINATOR", WORD, "HSERIAL1_TERMINATOR").writes(&hserial_terminator, P, 0, "CR")
        .words(terminator_words).checked(refuse_unknown_terminator).no_end_test(),
    Row("HSERIAL2_TERMINATOR", WORD).writes(&hserial2_terminator, P, 0, "CR")
        .words(terminator_words).checked(refuse_unknown_terminator).no_end_test(),
    Row("HSERIAL3_TERMINATOR", WORD).writes(&hserial3_terminator, P, 0, "CR")
        .words(terminator_words).checked(refuse_unknown_terminator).no_end_test(),
    Row("HSERIAL4_TERMINATOR", WORD).writes(&hserial4_terminator, P, 0, "CR")
        .words(terminator_words).checked(refuse_unknown_terminator).no_end_test(),
    Row("CREATE_COFF", SW),
    Row("REMARKS", ITEM).writes(&remarks_enabled, P, 1).checked(set_to_one),
    Row("JUMP_TO_MAIN", SW).writes(&jump_to_main, R, 0),
};
// clang-format on

static_assert(std::size(declare_entries) == declare_entry_count);

// Writes one default through whichever pointer type the target holds. Having an overload for each
// alternative means that a new target type fails to compile until its default is dealt with here.
struct Apply_default {
    const Setting_default& d;
    // An unused slot: most rows fill only the first of their settings.
    void operator()(std::monostate) const {}
    // The number is cast to the width of the target. A double holds 32-bit integers exactly, so
    // nothing is lost on the way as long as the default fits the target.
    void operator()(std::uint8_t* p) const { *p = static_cast<std::uint8_t>(d.number); }
    void operator()(std::int32_t* p) const { *p = static_cast<std::int32_t>(d.number); }
    void operator()(std::uint32_t* p) const { *p = static_cast<std::uint32_t>(d.number); }
    void operator()(double* p) const { *p = d.number; }
    // A string takes only the text and ignores the number, which is why terminator rows pass 0
    // before "CR".
    void operator()(std::string* p) const { *p = std::string(d.text); }
    void operator()(Pin_setting* p) const {
        *p = Pin_setting{std::string(d.text), static_cast<std::int32_t>(d.number)};
    }
    // Does nothing on purpose: LCD_DTPORT shares its pin with LCD_DTPIN, whose row sets the
    // default, and writing here would overwrite that port.
    void operator()(Pin_port) const {}
};

// Goes through the whole table and applies the rows whose moment is in the list. A row is handled
// once even if the list has several moments, as it carries only one itself.
void apply_defaults_of(std::initializer_list<Default_moment> moments) {
    for (const Declare_entry& e : declare_entries) {
        bool wanted = false;
        for (Default_moment m : moments) wanted = wanted || e.default_value.moment == m;
        if (!wanted) continue;
        for (const Setting_target& target : e.settings)
            std::visit(Apply_default{e.default_value}, target);
    }
}

} // namespace

// Gives other code a view of the table. Its position numbers are the entry numbers used by
// find_declare_entry and declare_flag.
const std::span<const Declare_entry> Declare_setting(declare_entries);

// Returns the row number of a key, or -1 if there is none. The comparison is exact and the table
// is in capitals, so the key must be passed in capitals.
int find_declare_entry(std::string_view key) {
    // Built on the first call and kept. The views in it point at string literals, so they stay
    // valid; both spellings of a key lead to the same number, and if a key stood in two rows,
    // emplace would keep the first.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (int i = 0; i < declare_entry_count; ++i)
            for (std::string_view k : declare_entries[i].keys)
                if (!k.empty()) m.emplace(k, i);
        return m;
    }();
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

// Expects a valid row number: the -1 of a failed search must be filtered out first, as
// key_declared_in_pass does. The result is a reference, so callers can set the mark as well as
// read it.
std::uint8_t& declare_flag(int entry) {
    const Declare_entry& e = declare_entries[entry];
    return e.own_flag ? *e.own_flag : declared_in_pass[static_cast<std::size_t>(entry)];
}

// An unknown key counts as not declared. The order of the two tests matters, because declare_flag
// indexes the table without checking.
bool key_declared_in_pass(std::string_view key) {
    const int entry = find_declare_entry(key);
    return entry >= 0 && declare_flag(entry) == 1;
}

// Meant for the start of a compile. It leaves pass-start settings alone, so
// reset_declare_pass_settings has to follow before the first declare is read.
void set_declare_defaults() {
    apply_defaults_of({Default_moment::compile_start, Default_moment::compile_and_pass_start});
    // The MACRO_PARAMS directive's switch starts on once per compile.
    macro_params_enabled = 1;
    // Cleared here and not at a pass start, so the mark made in one pass still holds in the next.
    xtal_declared = 0;
    // So do the float support routines' required flags, which the pass start keeps.
    clear_support_routine_flags();
    reset_pin_claims_compile();
}

// Puts back the pass-start settings and forgets which keys were declared. Without clearing the
// marks, the first declare of a key in the new pass would look like a repeat.
void reset_declare_pass_settings() {
    apply_defaults_of({Default_moment::pass_start, Default_moment::compile_and_pass_start});
    declared_in_pass.fill(0);
    // This flag belongs to the STACK_START_ADDRESS row and is not part of the array, so the fill
    // above does not reach it. A further row with own_flag would need a line like this one.
    stack_start_declared = 0;
    // Lets the display layout be worked out again from the declares of the new pass.
    lcd_layout_done = 0;
    reset_pin_claims_pass();
}

// The complete reset: it covers all the moments the table uses, then the values that no row
// describes.
void reset_declare_settings_state() {
    set_declare_defaults();
    // What the driver and the device file would set, so a fresh state holds usable values.
    apply_defaults_of({Default_moment::driver, Default_moment::device_file});
    // These three are not targets of any row, so the walk over the table cannot reset them.
    code_amount = 0;
    max_repeat_count = 0;
    clock_dependent_code = 0;
    // Completes the defaults with the pass-start rows and clears the declared marks, so that a
    // first pass could begin from this state.
    reset_declare_pass_settings();
    reset_glcd_layout_state();
}
