/*
 * Turns the runner's textual settings into checked values and builds the outside world of a
 * simulation from them. The parsers return an empty optional for bad text, and the I2C one also
 * explains the error. Pin_script plays timed pin levels onto the board, one scheduled event at a
 * time, while I2c_bench creates memories and clocks and reports their contents. I2c_bench::add()
 * relies on settings that parse_i2c_setting() has accepted. The last two functions choose a device
 * for a program image.
 */
#include "tools/sim/Runner_inputs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sim {

// Accepts decimal or 0x-prefixed text, and only if all of it is used: "0x1F" gives 31 and "017"
// gives 17, while "12a", "-1", a bare "0x" and values beyond 64 bits are refused.
std::optional<std::uint64_t> number(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Pads with zeros to the given digits but does not cut wider values: 0x5 with two digits gives
// "05", 0x123 gives "123".
std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

namespace {} // namespace

std::optional<Pin> pin_named(std::string_view name) {
    // The length check lets the code below look at the port letter and at least one character of
    // the bit number.
    if (name.size() < 3 || (name[0] != 'R' && name[0] != 'r')) return std::nullopt;
    const char port = name[1] == 'a' || name[1] == 'A'   ? 'A'
                      : name[1] == 'b' || name[1] == 'B' ? 'B'
                                                         : '\0';
    const auto bit = number(name.substr(2));
    // Port A ends at bit 4 and port B at 15, so RA4 and rb12 pass and RA5 does not. The check also
    // makes the narrowing to eight bits lossless.
    if (port == '\0' || !bit || name.substr(2).starts_with("0x") || *bit > (port == 'A' ? 4 : 15))
        return std::nullopt;
    return Pin{port, static_cast<std::uint8_t>(*bit)};
}

std::string pin_name(Pin pin) {
    return std::string("R") + pin.port + std::to_string(pin.bit);
}

// Reads <pin>=<0 or 1>, with an optional @<cycle>: "RB3=1@5000" sets RB3 high at cycle 5000.
// Without the suffix the cycle keeps the default of Pin_setting.
std::optional<Pin_setting> parse_pin_setting(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto pin = pin_named(text.substr(0, equals));
    std::string_view rest = text.substr(equals + 1);
    Pin_setting s;
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
        const auto cycle = number(rest.substr(at + 1));
        if (!cycle) return std::nullopt;
        s.cycle = *cycle;
        rest = rest.substr(0, at);
    }
    if (!pin || (rest != "0" && rest != "1")) return std::nullopt;
    s.pin = *pin;
    s.level = rest == "1";
    return s;
}

// next_ walks the settings in cycle order. The stable sort keeps settings of the same cycle as
// they were given, so of two for one pin the later has the last word.
Pin_script::Pin_script(std::vector<Pin_setting> settings) : settings_(std::move(settings)) {
    std::stable_sort(settings_.begin(), settings_.end(),
                     [](const Pin_setting& a, const Pin_setting& b) { return a.cycle < b.cycle; });
}

void Pin_script::attach(Board& board) {
    board_ = &board;
    std::vector<Pin> pins;
    for (const Pin_setting& s : settings_)
        if (std::find(pins.begin(), pins.end(), s.pin) == pins.end()) pins.push_back(s.pin);
    board.attach(*this, pins);
    // Starting from the first setting lets the script be attached anew. Levels due by now are
    // driven at once, and only the first later one is scheduled.
    next_ = 0;
    apply_due(board.now());
    schedule_next();
}

// Settings before next_ have been given, those from it on are still to come. The loop takes all
// that are due, so several settings at one cycle need a single event.
void Pin_script::apply_due(std::uint64_t cycle) {
    for (; next_ < settings_.size() && settings_[next_].cycle <= cycle; ++next_)
        board_->drive(*this, settings_[next_].pin,
                      settings_[next_].level ? Drive::high : Drive::low);
}

// Call it after apply_due(), when the setting at next_ lies in the future. Once the script is used
// up nothing more is scheduled.
void Pin_script::schedule_next() {
    if (next_ < settings_.size()) board_->schedule(*this, 0, settings_[next_].cycle);
}

void Pin_script::on_event(int, std::uint64_t cycle) {
    apply_due(cycle);
    schedule_next();
}

// Replays the settings given so far in their order, so a pin set several times ends on its latest
// level. next_ does not move, and the script goes on from there.
void Pin_script::on_reset(Board& board) {
    // The outside world does not reset with the part: the levels given so far stay.
    for (std::size_t i = 0; i < next_; ++i)
        board.drive(*this, settings_[i].pin, settings_[i].level ? Drive::high : Drive::low);
    schedule_next();
}

std::optional<double> parse_millivolts(std::string_view volts) {
    const std::string s(volts);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The empty check is needed because strtod stops at the start of an empty string, which is
    // also its end. The range is 0 to 100 volts, and infinities and NaN are refused.
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || v > 100)
        return std::nullopt;
    // Rounds to whole microvolts and returns millivolts: "1.2345678" becomes 1234568 microvolts,
    // so 1234.568.
    return std::round(v * 1e6) / 1e3;
}

std::optional<Adc_setting> parse_adc_setting(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals < 3) return std::nullopt;
    const std::string_view name = text.substr(0, equals);
    if ((name[0] != 'A' && name[0] != 'a') || (name[1] != 'N' && name[1] != 'n'))
        return std::nullopt;
    const auto channel = number(name.substr(2));
    const auto v = parse_millivolts(text.substr(equals + 1));
    if (!channel || name.substr(2).starts_with("0x") || !v) return std::nullopt;
    // The channel must be one that analog_pins() lists, which also keeps a huge number from
    // reaching the cast to int below.
    const auto pins = analog_pins();
    if (std::none_of(pins.begin(), pins.end(),
                     [&](const Analog_pin& p) { return p.channel == *channel; }))
        return std::nullopt;
    return Adc_setting{static_cast<int>(*channel), *v};
}

// Reads <address>:<device>, then optionally @<SCL>,<SDA> and =<value>, as in
// 0x50:eeprom24c256@RB8,RB9=data.bin. The first colon ends the address, so a clock time in the
// value may hold more of them.
std::optional<I2c_setting> parse_i2c_setting(std::string_view text, std::string& error) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        error = "--i2c needs <address>:<device>: " + std::string(text);
        return std::nullopt;
    }
    const auto address = number(text.substr(0, colon));
    if (!address || *address > 0x7F) {
        error = "bad I2C address (7 bits): " + std::string(text);
        return std::nullopt;
    }
    I2c_setting s;
    s.address = static_cast<std::uint8_t>(*address);
    std::string_view rest = text.substr(colon + 1);
    // The value is cut off before the search for '@', so a file name may contain that character.
    if (const std::size_t equals = rest.find('='); equals != std::string_view::npos) {
        s.value = std::string(rest.substr(equals + 1));
        rest = rest.substr(0, equals);
    }
    if (const std::size_t at = rest.find('@'); at != std::string_view::npos) {
        const std::string_view pins = rest.substr(at + 1);
        const std::size_t comma = pins.find(',');
        const auto scl =
            comma == std::string_view::npos ? std::nullopt : pin_named(pins.substr(0, comma));
        const auto sda =
            comma == std::string_view::npos ? std::nullopt : pin_named(pins.substr(comma + 1));
        if (!scl || !sda || *scl == *sda) {
            error = "bad I2C pins (@<SCL>,<SDA>, as RB8,RB9): " + std::string(text);
            return std::nullopt;
        }
        s.scl = *scl;
        s.sda = *sda;
        rest = rest.substr(0, at);
    }
    s.model = std::string(rest);
    if (s.model == "eeprom24c256") {
        // The mask leaves the low three bits free: 0x53 & 0x78 is 0x50 and passes, 0x58 & 0x78 is
        // 0x58 and does not.
        if ((s.address & 0x78) != 0x50) {
            error = "an eeprom24c256 answers at 0x50..0x57: " + std::string(text);
            return std::nullopt;
        }
    } else if (s.model == "rtc") {
        if (s.address != 0x68) {
            error = "the rtc answers at 0x68: " + std::string(text);
            return std::nullopt;
        }
        // add() dereferences the parsed time without a check of its own, so a bad one has to be
        // refused here.
        if (!s.value.empty() && !parse_clock_time(s.value)) {
            error = "bad rtc time (YYYY-MM-DDTHH:MM:SS, 2000..2099): " + s.value;
            return std::nullopt;
        }
    } else {
        error = "unknown I2C device (eeprom24c256 or rtc): " + std::string(text);
        return std::nullopt;
    }
    return s;
}

// Creates the device and enters it in taken_ last, so a failed call leaves the bench as it was.
// The same address may be used again on other lines.
bool I2c_bench::add(const I2c_setting& setting, std::string& error) {
    for (const I2c_setting& t : taken_)
        if (t.address == setting.address && t.scl == setting.scl && t.sda == setting.sda) {
            error = "two I2C devices at 0x" + hex(setting.address, 2) + " on the same lines";
            return false;
        }
    if (setting.model == "rtc") {
        const Clock_time start =
            setting.value.empty() ? Clock_time{} : *parse_clock_time(setting.value);
        clocks_.push_back({setting, std::make_unique<Rtc_ds1307>(setting.scl, setting.sda, start)});
    } else {
        // The address's low three bits tell the memories apart: 0x53 gives 3.
        auto rom = std::make_unique<Eeprom_24lc256>(setting.scl, setting.sda, setting.address & 7u);
        if (!setting.value.empty()) {
            std::ifstream file(setting.value, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            if (!file.is_open() || file.bad()) {
                error = "cannot read " + setting.value;
                return false;
            }
            // Has to precede the copy, which would otherwise write past the end of the memory. A
            // shorter file fills only the beginning.
            if (bytes.size() > Eeprom_24lc256::size) {
                error = setting.value + " holds more than the eeprom24c256's 32768 bytes";
                return false;
            }
            std::copy(bytes.begin(), bytes.end(), rom->memory().begin());
        }
        eeproms_.push_back({setting, std::move(rom)});
    }
    taken_.push_back(setting);
    return true;
}

// Devices added after this call are not on the board until it is called again.
void I2c_bench::attach(Board& board) {
    for (Eeprom& e : eeproms_) e.device->attach(board);
    for (Rtc& r : clocks_) r.device->attach(board);
}

bool I2c_bench::has_eeprom(std::uint8_t address) const {
    return std::any_of(eeproms_.begin(), eeproms_.end(),
                       [&](const Eeprom& e) { return e.setting.address == address; });
}

// Prints the first memory added at the address, whatever its lines; with none there, the line ends
// at the colon. Addresses wrap, so two bytes from 0x7FFF are the last and the first.
std::string I2c_bench::memory_line(std::uint8_t address, std::uint32_t start,
                                   std::uint32_t length) const {
    std::string line = "i2c 0x" + hex(address, 2) + " 0x" + hex(start, 4) + ":";
    for (const Eeprom& e : eeproms_) {
        if (e.setting.address != address) continue;
        for (std::uint32_t i = 0; i < length; ++i)
            line += " " + hex(e.device->memory()[(start + i) % Eeprom_24lc256::size], 2);
        break;
    }
    return line;
}

std::vector<std::string> I2c_bench::clock_lines(std::uint64_t cycle) const {
    std::vector<std::string> lines;
    for (const Rtc& r : clocks_)
        lines.push_back("i2c 0x" + hex(r.setting.address, 2) + " rtc " +
                        clock_text(r.device->time_at(cycle)));
    return lines;
}

// The exact name wins. Otherwise the first listed device of the image's family stands in, and null
// means that no device has that family.
const Device* image_device(const coff::Object& image) {
    if (const Device* d = device_named(image.device)) return d;
    // One device of each family.
    for (const Device& d : devices())
        if (static_cast<std::uint8_t>(d.family) == image.family) return &d;
    return nullptr;
}

// A hex file is judged only by the addresses it fills. The device lookup for f must succeed, as f
// is dereferenced in the loop.
Hex_guess hex_device(const coff::Hex_bytes& bytes) {
    const Device* f = device_named("24FJ64GA002");
    const Device* h = device_named("24HJ128GP502");
    const Device* d = device_named("33FJ128GP802");
    bool beyond_small_flash = false, small_config = false;
    for (const auto& [byte_address, value] : bytes) {
        (void)value;
        // Two byte addresses make one program address, so byte address 0x200 is 0x100 here.
        const std::uint32_t address = byte_address / 2;
        if (address > f->flash_end) beyond_small_flash = true;
        if (address >= f->config_start && address <= f->flash_end) small_config = true;
    }
    // Data beyond the small flash rules f out and outweighs the other sign. Data in the
    // configuration area of f settles on it; otherwise all three stay candidates, as they do for
    // an empty file.
    Hex_guess guess;
    if (beyond_small_flash)
        guess.candidates = {h, d};
    else if (small_config)
        guess = {f, {f}};
    else
        guess.candidates = {f, h, d};
    return guess;
}

} // namespace sim
