#include "compiler/procedures/Pin_claims.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Port_names.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What claims a pin, as the warning names it.
struct Pin_use {
    std::string name;        // "Hrsout_Pin", "the LCD's RS line (Lcd_RSPin default)"
    std::string as_first;    // how "is already ..." names it
    int entry = -1;          // the DECLARE entry whose setting it is
    std::string_view group;  // uses of one line by design share a group
    bool reads_only = false; // an input: it reads the line rather than drives it
    bool lcd_bus = false;
    bool lcd_control = false;
};

struct Claim {
    std::string port; // the 16-bit port register, "PORTB"
    int bit = 0;      // 0 to 15
    Pin_use use;
};

std::vector<Claim> claims;
// Whether the LCD's lines are claimed in this pass.
bool lcd_claimed = false;
// Whether each entry was declared anywhere in the program, as passes 1 and 2 saw.
std::array<std::uint8_t, declare_entry_count> declared_anywhere{};

// The lines that serve one signal by design: a half-duplex serial line (the software serial
// pins, or a UART's receive and transmit, which the pin select may map to one pin), one I2C
// bus driven by software and by the module, and one infrared receiver read by each decoder.
struct Shared_line {
    std::string_view key;
    std::string_view group;
};
constexpr Shared_line shared_lines[] = {
    {"RSOUT_PIN", "serial"},   {"RSIN_PIN", "serial"},     {"HRSOUT_PIN", "uart1"},
    {"HRSIN_PIN", "uart1"},    {"HRSOUT2_PIN", "uart2"},   {"HRSIN2_PIN", "uart2"},
    {"HRSOUT3_PIN", "uart3"},  {"HRSIN3_PIN", "uart3"},    {"HRSOUT4_PIN", "uart4"},
    {"HRSIN4_PIN", "uart4"},   {"SDA_PIN", "sda"},         {"HSDA_PIN", "sda"},
    {"SCL_PIN", "scl"},        {"HSCL_PIN", "scl"},        {"IRIN_PIN", "infrared"},
    {"RC5IN_PIN", "infrared"}, {"SONYIN_PIN", "infrared"},
};

constexpr std::string_view input_keys[] = {"RSIN_PIN",   "HRSIN_PIN",  "HRSIN2_PIN",
                                           "HRSIN3_PIN", "HRSIN4_PIN", "IRIN_PIN",
                                           "RC5IN_PIN",  "SONYIN_PIN", "TOUCH_DOUTPIN"};

std::string_view first_key(int entry) {
    return Declare_setting[static_cast<std::size_t>(entry)].keys[0];
}

std::string_view group_of(int entry) {
    for (const Shared_line& s : shared_lines)
        if (s.key == first_key(entry)) return s.group;
    return {};
}

bool reads_only(int entry) {
    return std::ranges::find(input_keys, first_key(entry)) != std::end(input_keys);
}

// A key as the documents spell it: "HRSOUT_PIN" is "Hrsout_Pin", "LCD_DTPIN" "Lcd_DTPin".
std::string display_name(std::string_view key) {
    std::string name;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('_', start);
        if (end == std::string_view::npos) end = key.size();
        const std::string_view part = key.substr(start, end - start);
        if (!name.empty()) name += '_';
        std::string_view tail;
        for (std::string_view word : {"PIN", "PORT"})
            if (part.size() > word.size() && part.ends_with(word)) tail = word;
        if (start > 0 && !tail.empty()) {
            name += part.substr(0, part.size() - tail.size());
            name += tail[0];
            for (char c : tail.substr(1)) name += static_cast<char>(c - 'A' + 'a');
        } else {
            for (std::size_t i = 0; i < part.size(); ++i) {
                const char c = part[i];
                name += i > 0 && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
        }
        start = end + 1;
    }
    return name;
}

// The port register and bit 0 to 15 of a setting's port (any form, high byte included).
std::pair<std::string, int> port_bit(const std::string& port, int pin) {
    const std::string base = to_port_base_name(port);
    const bool high_byte = to_port_register_name(port) != base;
    return {base, high_byte ? 8 + (pin & 7) : pin};
}

std::string pin_text(const std::string& port, int bit) {
    return port + "." + std::to_string(bit);
}

// By design, an LCD's control line on its own data bus is the library's error, and one use
// never clashes with itself.
bool may_share(const Pin_use& a, const Pin_use& b) {
    if (a.entry >= 0 && a.entry == b.entry) return true;
    if (!a.group.empty() && a.group == b.group) return true;
    return (a.lcd_bus && b.lcd_control) || (a.lcd_control && b.lcd_bus);
}

// Claims the bits for the use, warning at the current line for each earlier use of one of
// them (once for each pair of uses).
void claim(const std::string& port, std::initializer_list<int> bits, const Pin_use& use) {
    std::vector<std::string> warned;
    for (int bit : bits) {
        for (const Claim& c : claims) {
            if (c.port != port || c.bit != bit || may_share(c.use, use)) continue;
            if (std::ranges::find(warned, c.use.name) != warned.end()) break;
            warned.push_back(c.use.name);
            report_warning_pass3(warning_code::text,
                                 pin_text(port, bit) + " is already " + c.use.as_first + "; " +
                                     use.name + " also " + (use.reads_only ? "reads" : "drives") +
                                     " it");
            break;
        }
    }
    for (int bit : bits) claims.push_back({port, bit, use});
}

Pin_use declared_use(int entry, const std::string& key) {
    Pin_use use;
    use.name = display_name(key);
    use.as_first = "the pin of " + use.name;
    use.entry = entry;
    use.group = group_of(entry);
    use.reads_only = reads_only(entry);
    return use;
}

bool declared(std::string_view key) {
    const int entry = find_declare_entry(key);
    return entry >= 0 && declared_anywhere[static_cast<std::size_t>(entry)] != 0;
}

Pin_use lcd_use(std::string_view line, std::string_view key, bool is_default) {
    Pin_use use;
    use.name = "the LCD's " + std::string(line) + " (" + display_name(key) +
               (is_default ? " default" : "") + ")";
    use.as_first = use.name;
    use.entry = find_declare_entry(key);
    return use;
}

// The data bus: the byte of the data pin's port, or in 4-bit mode the nibble of it that the
// data pin names (the low one for pins 0 and 8).
void claim_lcd_bus() {
    const auto [port, bit] = port_bit(lcd_dtpin.port, lcd_dtpin.pin);
    const bool by_port = !declared("LCD_DTPIN") && declared("LCD_DTPORT");
    const bool is_default = !declared("LCD_DTPIN") && !declared("LCD_DTPORT");
    const int byte_start = bit >= 8 ? 8 : 0;
    const bool eight = lcd_interface == 8;
    const int start = eight ? byte_start : byte_start + (bit % 8 == 0 ? 0 : 4);
    const int first_line = eight ? 0 : 4;
    for (int k = 0; k < (eight ? 8 : 4); ++k) {
        Pin_use use = lcd_use("data line D" + std::to_string(first_line + k),
                              by_port ? "LCD_DTPORT" : "LCD_DTPIN", is_default);
        use.lcd_bus = true;
        claim(port, {start + k}, use);
    }
}

struct Lcd_control {
    std::string_view key;
    std::string_view line;
    const Pin_setting* pin;
    bool graphic_only;
};

const Lcd_control lcd_controls[] = {
    {"LCD_RSPIN", "RS line", &lcd_rspin, false},   {"LCD_ENPIN", "EN line", &lcd_enpin, false},
    {"LCD_RWPIN", "RW line", &lcd_rwpin, true},    {"LCD_CS1PIN", "CS1 line", &lcd_cs1pin, true},
    {"LCD_CS2PIN", "CS2 line", &lcd_cs2pin, true},
};

// The displays whose lines the compiler's own routines drive (alphanumeric 0 and KS0108 1):
// these take their lines' defaults, and their other LCD pin settings are not used.
bool lines_known() {
    return lcd_type == 0 || lcd_type == 1;
}

// The lines of the LCD that the compiler's routines drive; their settings hold their final
// values from pass 2 on. Other displays count their declared pins only.
void claim_known_lcd_lines() {
    lcd_claimed = true;
    if (!lines_known()) return;
    claim_lcd_bus();
    for (const Lcd_control& c : lcd_controls) {
        if (c.graphic_only && lcd_type != 1) continue;
        Pin_use use = lcd_use(c.line, c.key, !declared(c.key));
        use.lcd_control = true;
        const auto [port, bit] = port_bit(c.pin->port, c.pin->pin);
        claim(port, {bit}, use);
    }
}

// A line of another display, by its key: "LCD_CDPIN" is its CD line, "LCD_DATA4_PIN" D4.
std::string lcd_line_name(std::string_view key) {
    std::string_view role = key.substr(4);
    if (role.ends_with("_PIN")) role.remove_suffix(4);
    if (role.ends_with("PIN")) role.remove_suffix(3);
    if (role.starts_with("DATA")) return "data line D" + std::string(role.substr(4));
    return std::string(role) + " line";
}

void claim_lcd_pin(int entry, std::string_view key, const Declare_value& value) {
    if (lines_known() || key == "LCD_DTPIN") return;
    Pin_use use = lcd_use(lcd_line_name(key), key, false);
    use.entry = entry;
    const auto [port, bit] = port_bit(value.pin.port, value.pin.pin);
    claim(port, {bit}, use);
}

void claim_keypad(int entry, const Declare_value& value) {
    const auto [port, bit] = port_bit(value.text, 0);
    Pin_use use;
    use.name = "a line of the keypad (Keypad_Port)";
    use.as_first = use.name;
    use.entry = entry;
    const int start = bit;
    claim(port,
          {start, start + 1, start + 2, start + 3, start + 4, start + 5, start + 6, start + 7},
          use);
}

} // namespace

void claim_declared_pins(int entry, const std::string& key, const Declare_value& value) {
    const Declare_entry& e = Declare_setting[static_cast<std::size_t>(entry)];
    const bool names_pins = e.value == Value_kind::pin || e.value == Value_kind::port;
    if (names_pins && !value.accepted) return;
    declared_anywhere[static_cast<std::size_t>(entry)] = 1;
    if (current_pass != 3) return;
    const std::string_view first = e.keys[0];
    if (first.starts_with("LCD_")) {
        if (!lcd_claimed) claim_known_lcd_lines();
        if (e.value == Value_kind::pin) claim_lcd_pin(entry, first, value);
        return;
    }
    if (first == "KEYPAD_PORT") {
        claim_keypad(entry, value);
        return;
    }
    if (e.value != Value_kind::pin || e.settings[0].index() == 0) return;
    const auto [port, bit] = port_bit(value.pin.port, value.pin.pin);
    claim(port, {bit}, declared_use(entry, key));
}

void claim_lcd_lines() {
    if (current_pass == 3 && !lcd_claimed) claim_known_lcd_lines();
}

void reset_pin_claims_compile() {
    declared_anywhere.fill(0);
    reset_pin_claims_pass();
}

void reset_pin_claims_pass() {
    claims.clear();
    lcd_claimed = false;
}
