#include "support/Hd44780.h"

#include "support/Model_timing.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace hd44780 {

namespace {

constexpr double reference_oscillator_hz = 270e3;
constexpr double instruction_us = 37;
constexpr double clear_and_home_us = 1520;
constexpr double power_on_wait_us = 15000;
constexpr double first_init_wait_us = 4100;
constexpr double second_init_wait_us = 100;
constexpr double e_pulse_min_us = 0.230;
constexpr double e_cycle_min_us = 0.500;
constexpr double rs_setup_min_us = 0.040;
constexpr double data_setup_min_us = 0.080;
using model_timing::format;
using model_timing::long_ago;
using model_timing::slack;

std::string pin_name(sim::Pin pin) {
    return std::string("R") + pin.port + std::to_string(pin.bit);
}

} // namespace

std::string describe(const Violation& violation) {
    return "cycle " + std::to_string(violation.cycle) + ": " + violation.what;
}

Hd44780::Hd44780(Wiring wiring, double oscillator_hz)
    : wiring_(wiring), oscillator_hz_(oscillator_hz) {
    if (wiring_.data.bit + width() > 16)
        throw std::invalid_argument("the data bus runs past bit 15 of its port");
    power_up(0);
}

void Hd44780::attach(sim::Board& board) {
    board_ = &board;
    std::vector<sim::Pin> pins = {wiring_.rs, wiring_.en};
    for (int i = 0; i < width(); ++i)
        pins.push_back({wiring_.data.port, static_cast<std::uint8_t>(wiring_.data.bit + i)});
    board.attach(*this, pins);
    // Vcc comes on now.
    epoch_us_ = -board.us_of(board.now());
    last_us_ = 0;
    power_up(0);
}

void Hd44780::detach() {
    if (board_ == nullptr) return;
    board_->detach(*this);
    board_ = nullptr;
}

double Hd44780::execution_us(bool rs, std::uint8_t byte) const {
    const bool long_one = !rs && (byte == 0x01 || (byte & 0xFE) == 0x02);
    return (long_one ? clear_and_home_us : instruction_us) * reference_oscillator_hz /
           oscillator_hz_;
}

// The internal reset at power-up: the display cleared, 8-bit interface, one line, 5x8 dots,
// display, cursor and blink off, increment without shift; busy until the power-on wait ends.
void Hd44780::power_up(double at_us) {
    power_on_us_ = at_us;
    last_us_ = std::max(last_us_, at_us);
    ddram_.fill(0x20);
    cgram_.fill(0);
    address_ = 0;
    cgram_mode_ = false;
    increment_ = true;
    shift_on_write_ = false;
    display_on_ = cursor_on_ = blink_on_ = false;
    eight_bit_ = true;
    two_lines_ = big_font_ = false;
    shift_ = 0;
    have_high_ = high_refused_ = false;
    high_nibble_ = 0;
    busy_until_us_ = at_us + power_on_wait_us;
    busy_kind_ = Violation_kind::power_on_wait;
    busy_what_ = "the power-on wait (15 ms from Vcc)";
    init_sets_ = 0;
    written_ = false;
    violations_.clear();
    writes_.clear();
    e_rise_us_ = last_e_rise_us_ = long_ago;
    rs_moved_while_high_ = false;
    rs_ = en_ = {};
    data_.fill({});
    if (board_ != nullptr) {
        rs_.level = board_->level(wiring_.rs) || board_->floating(wiring_.rs);
        en_.level = board_->level(wiring_.en);
        for (int i = 0; i < width(); ++i) {
            const sim::Pin pin{wiring_.data.port, static_cast<std::uint8_t>(wiring_.data.bit + i)};
            data_[i].level = board_->level(pin) || board_->floating(pin);
        }
    }
    rs_.changed_us = en_.changed_us = long_ago;
    for (Line_state& d : data_) d.changed_us = long_ago;
}

double Hd44780::time_of(std::uint64_t cycle) const {
    return epoch_us_ + board_->us_of(cycle);
}

void Hd44780::on_reset(sim::Board& board) {
    board_ = &board;
    if (power_up_on_reset_ || !written_) {
        power_up_on_reset_ = false;
        epoch_us_ = 0;
        last_us_ = 0;
        power_up(0);
        return;
    }
    // A reset of the part alone: the controller runs on; the pins the reset released are no
    // write, whatever E does.
    epoch_us_ = last_us_;
    const bool e_high = en_.level;
    refresh_lines(0);
    en_.level = board.level(wiring_.en);
    if (en_.level != e_high) en_.changed_us = last_us_;
    rs_moved_while_high_ = false;
}

// RS and the data lines as the board has them now; a line the controller's pull-up holds reads
// 1. A change of RS while E is high breaks its hold.
void Hd44780::refresh_lines(std::uint64_t cycle) {
    const double t = time_of(cycle);
    const auto read = [&](sim::Pin pin) { return board_->level(pin) || board_->floating(pin); };
    const bool rs = read(wiring_.rs);
    if (rs != rs_.level) {
        rs_.level = rs;
        rs_.changed_us = t;
        if (en_.level) rs_moved_while_high_ = true;
    }
    for (int i = 0; i < width(); ++i) {
        const bool level =
            read({wiring_.data.port, static_cast<std::uint8_t>(wiring_.data.bit + i)});
        if (level != data_[i].level) {
            data_[i].level = level;
            data_[i].changed_us = t;
        }
    }
}

void Hd44780::on_change(sim::Board& board, const sim::Pin_change& change) {
    board_ = &board;
    const double t = time_of(change.cycle);
    last_us_ = std::max(last_us_, t);
    refresh_lines(change.cycle);
    const bool e = board.level(wiring_.en);
    if (e == en_.level) return;
    en_.level = e;
    en_.changed_us = t;
    if (e)
        e_rose(change.cycle);
    else
        e_fell(change.cycle);
}

void Hd44780::violation(Violation_kind kind, std::uint64_t cycle, double us, std::string what) {
    violations_.push_back({cycle, kind, us, time_of(cycle), std::move(what)});
}

void Hd44780::e_rose(std::uint64_t cycle) {
    const double t = time_of(cycle);
    if (t - last_e_rise_us_ < e_cycle_min_us - slack)
        violation(Violation_kind::e_cycle, cycle, t - last_e_rise_us_,
                  format("E cycle %.3f us, under 0.500 us", t - last_e_rise_us_));
    if (t - rs_.changed_us < rs_setup_min_us - slack)
        violation(Violation_kind::rs_setup, cycle, t - rs_.changed_us,
                  format("RS set %.3f us before E rose, under 0.040 us", t - rs_.changed_us));
    last_e_rise_us_ = e_rise_us_ = t;
    rs_moved_while_high_ = false;
}

void Hd44780::e_fell(std::uint64_t cycle) {
    const double t = time_of(cycle);
    written_ = true;
    if (t - e_rise_us_ < e_pulse_min_us - slack)
        violation(Violation_kind::e_pulse, cycle, t - e_rise_us_,
                  format("E high %.3f us, under 0.230 us", t - e_rise_us_));
    if (rs_moved_while_high_)
        violation(Violation_kind::rs_hold, cycle, t - rs_.changed_us,
                  format("RS changed %.3f us before E fell, while E was high", t - rs_.changed_us));
    double setup = 1e12;
    for (int i = 0; i < width(); ++i) setup = std::min(setup, t - data_[i].changed_us);
    if (setup <= slack)
        violation(Violation_kind::data_hold, cycle, 0, "data changed as E fell");
    else if (setup < data_setup_min_us - slack)
        violation(Violation_kind::data_setup, cycle, setup,
                  format("data set %.3f us before E fell, under 0.080 us", setup));
    std::vector<sim::Pin> lines = {wiring_.rs};
    for (int i = 0; i < width(); ++i)
        lines.push_back({wiring_.data.port, static_cast<std::uint8_t>(wiring_.data.bit + i)});
    for (const sim::Pin pin : lines)
        if (board_->floating(pin))
            violation(Violation_kind::undriven, cycle, 0, pin_name(pin) + " floating as E fell");

    unsigned value = 0;
    for (int i = 0; i < width(); ++i)
        if (data_[i].level) value |= 1u << i;
    const bool refused = t < busy_until_us_ - slack;
    if (refused)
        violation(busy_kind_, cycle, busy_until_us_ - t,
                  format("write %.3f us early, inside ", busy_until_us_ - t) + busy_what_);

    if (eight_bit_) {
        // DB0-DB3 of a 4-bit bus are not wired: the pull-ups hold them at 1.
        const auto byte = static_cast<std::uint8_t>(width() == 8 ? value : (value << 4 | 0x0F));
        take(cycle, cycle, t, rs_.level, byte, !refused);
        return;
    }
    // 4-bit mode takes DB4-DB7, the high nibble first.
    const auto nibble = static_cast<std::uint8_t>((width() == 8 ? value >> 4 : value) & 0x0F);
    if (!have_high_) {
        have_high_ = true;
        high_nibble_ = nibble;
        high_refused_ = refused;
        high_cycle_ = cycle;
        return;
    }
    have_high_ = false;
    take(cycle, high_cycle_, t, rs_.level, static_cast<std::uint8_t>(high_nibble_ << 4 | nibble),
         !refused && !high_refused_);
}

void Hd44780::take(std::uint64_t cycle, std::uint64_t first_cycle, double t, bool rs,
                   std::uint8_t byte, bool accepted) {
    writes_.push_back({cycle, first_cycle, t, rs, byte, accepted});
    if (accepted) execute(t, rs, byte);
}

int Hd44780::ddram_index(std::uint8_t address) const {
    if (!two_lines_) return address < 0x50 ? address : -1;
    if (address < 0x28) return address;
    if (address >= 0x40 && address < 0x68) return address - 0x40 + 40;
    return -1;
}

std::uint8_t Hd44780::ddram(std::uint8_t address) const {
    const int i = ddram_index(address);
    return i < 0 ? std::uint8_t{0x20} : ddram_[static_cast<std::size_t>(i)];
}

std::uint8_t Hd44780::step_address(std::uint8_t address, bool up) const {
    if (two_lines_) {
        if (up) return address == 0x27 ? 0x40 : address == 0x67 ? 0x00 : (address + 1) & 0x7F;
        return address == 0x40 ? 0x27 : address == 0x00 ? 0x67 : (address - 1) & 0x7F;
    }
    if (up) return address == 0x4F ? 0x00 : (address + 1) & 0x7F;
    return address == 0x00 ? 0x4F : (address - 1) & 0x7F;
}

void Hd44780::execute(double t, bool rs, std::uint8_t byte) {
    // The initialisation by instruction: after power-up the first two function sets of an
    // 8-bit interface are followed by the long waits.
    const bool init_set = !rs && eight_bit_ && (byte & 0xF0) == 0x30;
    busy_until_us_ = t + execution_us(rs, byte);
    busy_kind_ = Violation_kind::busy;
    char name[24];
    std::snprintf(name, sizeof name, rs ? "the data write 0x%02X" : "the instruction 0x%02X",
                  static_cast<unsigned>(byte));
    busy_what_ = name + format(" (%.3f us)", execution_us(rs, byte));
    if (init_sets_ < 2) {
        if (init_set) {
            const double wait = init_sets_ == 0 ? first_init_wait_us : second_init_wait_us;
            if (t + wait > busy_until_us_) {
                busy_until_us_ = t + wait;
                busy_kind_ = Violation_kind::init_wait;
                busy_what_ = init_sets_ == 0 ? "the 4.1 ms wait after the first function set"
                                             : "the 100 us wait after the second function set";
            }
            ++init_sets_;
        } else {
            init_sets_ = 2;
        }
    }

    if (rs) {
        if (cgram_mode_) {
            cgram_[address_ & 0x3F] = byte;
            address_ = static_cast<std::uint8_t>((address_ + (increment_ ? 1 : -1)) & 0x3F);
            return;
        }
        const int i = ddram_index(address_);
        if (i >= 0) ddram_[static_cast<std::size_t>(i)] = byte;
        address_ = step_address(address_, increment_);
        if (shift_on_write_) shift_ = (shift_ + (increment_ ? 1 : 79)) % 80;
        return;
    }
    if ((byte & 0x80) != 0) {
        address_ = byte & 0x7F;
        cgram_mode_ = false;
    } else if ((byte & 0x40) != 0) {
        address_ = byte & 0x3F;
        cgram_mode_ = true;
    } else if ((byte & 0x20) != 0) {
        const bool eight = (byte & 0x10) != 0;
        if (eight != eight_bit_) have_high_ = false;
        eight_bit_ = eight;
        two_lines_ = (byte & 0x08) != 0;
        big_font_ = (byte & 0x04) != 0;
    } else if ((byte & 0x10) != 0) {
        const bool right = (byte & 0x04) != 0;
        if ((byte & 0x08) != 0)
            shift_ = (shift_ + (right ? 79 : 1)) % 80;
        else if (cgram_mode_)
            address_ = static_cast<std::uint8_t>((address_ + (right ? 1 : -1)) & 0x3F);
        else
            address_ = step_address(address_, right);
    } else if ((byte & 0x08) != 0) {
        display_on_ = (byte & 0x04) != 0;
        cursor_on_ = (byte & 0x02) != 0;
        blink_on_ = (byte & 0x01) != 0;
    } else if ((byte & 0x04) != 0) {
        increment_ = (byte & 0x02) != 0;
        shift_on_write_ = (byte & 0x01) != 0;
    } else if ((byte & 0x02) != 0) {
        address_ = 0;
        cgram_mode_ = false;
        shift_ = 0;
    } else if ((byte & 0x01) != 0) {
        ddram_.fill(0x20);
        address_ = 0;
        cgram_mode_ = false;
        increment_ = true;
        shift_ = 0;
    }
}

// Line 1 from 0x00, line 2 from 0x40, lines 3 and 4 a line's width further on; each line of
// 40 addresses turns with the display shift. In 1-line mode line 1 runs over all 80.
std::uint8_t Hd44780::visible_address(Geometry geometry, int line, int column) const {
    if (!two_lines_ && line == 0) return static_cast<std::uint8_t>((column + shift_) % 80);
    const int base = line % 2 == 0 ? 0x00 : 0x40;
    const int offset = line / 2 * geometry.columns;
    return static_cast<std::uint8_t>(base + (offset + column + shift_) % 40);
}

std::vector<std::string> Hd44780::text(Geometry geometry) const {
    std::vector<std::string> lines;
    for (int line = 0; line < geometry.lines; ++line) {
        std::string s;
        for (int column = 0; column < geometry.columns; ++column)
            s += static_cast<char>(ddram(visible_address(geometry, line, column)));
        lines.push_back(s);
    }
    return lines;
}

std::vector<std::string> Hd44780::screen(Geometry geometry) const {
    std::vector<std::string> lines = text(geometry);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!display_on_ || (!two_lines_ && i > 0))
            lines[i] = std::string(static_cast<std::size_t>(geometry.columns), ' ');
    return lines;
}

std::optional<Cursor> Hd44780::cursor(Geometry geometry) const {
    if (cgram_mode_) return std::nullopt;
    for (int line = 0; line < geometry.lines; ++line) {
        if (!two_lines_ && line > 0) break;
        for (int column = 0; column < geometry.columns; ++column)
            if (visible_address(geometry, line, column) == address_)
                return Cursor{line + 1, column + 1};
    }
    return std::nullopt;
}

std::string Hd44780::violation_report() const {
    std::string out;
    for (const Violation& v : violations_) out += describe(v) + "\n";
    return out;
}

} // namespace hd44780
