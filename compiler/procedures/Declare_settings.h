#pragma once
// The one table of DECLARE keys: for every key the setting it writes (the settings' values are
// in core/Declare_setting_values), its default and when that default is applied, its checks and
// the assembler symbols a declaration publishes.
//
// When defaults are applied:
//   compile start  set_declare_defaults(), once per compile, before the device file is read;
//   pass start     reset_declare_pass_settings(), at the start of every pass;
//   device file    the device description file reader, after set_declare_defaults();
//   driver         the compile driver itself (jump_to_main 0, xtal_mhz 4.0).
// A setting not reset at pass start keeps its last value into the next pass, so a declaration
// anywhere governs the whole program from pass 2 on; a pass-start setting governs only the
// lines below its declaration.

#include "compiler/core/Declare_setting_values.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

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
