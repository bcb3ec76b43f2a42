/*
 * Follows the pin changes of a bus shared by two display controllers and acts on the edges of E.
 * on_change keeps the data levels and the time each last changed, then hands an edge to e_rose or
 * e_fell. e_rose samples the control lines and, for a read, schedules the byte on the bus; e_fell
 * carries out the transfer and records it. Timing faults are collected and do not stop the run,
 * while a busy controller skips its transfer. attach must come before pin events, as levels and
 * times are read through board_.
 */
#include "support/Ks0108.h"

#include "support/Model_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ks0108 {

namespace {

// Limits in microseconds. Each comparison takes slack off, so that rounding in the cycle times
// does not count as a fault.
constexpr double e_pulse_min_us = 0.450;
constexpr double e_cycle_min_us = 1.000;
constexpr double data_setup_min_us = 0.200;
constexpr double data_delay_us = 0.320;
using model_timing::format;
using model_timing::long_ago;
using model_timing::slack;

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

} // namespace

std::string describe(const Violation& violation) {
    return "cycle " + std::to_string(violation.cycle) + ": " + violation.what;
}

Bitmap blank_bitmap() {
    return Bitmap(height, std::string(width, '.'));
}

Ks0108::Ks0108(Wiring wiring, double busy_us) : wiring_(wiring), busy_us_(busy_us) {
    const sim::Pin controls[] = {wiring_.rs, wiring_.en, wiring_.rw, wiring_.cs1, wiring_.cs2};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const sim::Pin pin = controls[i];
        // Compares the byte of the port, not only the port: RS on B3 clashes with a bus on B0-7
        // but not with one on B8-15.
        if (sim::Board::index(pin.port) == sim::Board::index(wiring_.data_port) &&
            pin.bit / 8 == (wiring_.data_high ? 1 : 0))
            throw std::invalid_argument("a control line of the KS0108 is one of its data lines");
        for (std::size_t j = 0; j < i; ++j)
            if (controls[j] == pin)
                throw std::invalid_argument("two control lines of the KS0108 share a pin");
    }
    // A line that has not changed yet counts as long settled in the setup check.
    data_changed_us_.fill(long_ago);
}

void Ks0108::attach(sim::Board& board) {
    board_ = &board;
    std::vector<sim::Pin> pins = {wiring_.rs, wiring_.en, wiring_.rw, wiring_.cs1, wiring_.cs2};
    for (int i = 0; i < 8; ++i) pins.push_back(wiring_.data(i));
    board.attach(*this, pins);
    // Starting from the real level keeps an E that is already high from looking like a rise. With
    // risen_ false, its later fall makes no transfer.
    e_ = board.level(wiring_.en);
    risen_ = false;
    driving_ = false;
    part_drives_ = 0;
    data_levels_ = bus_levels();
    data_changed_us_.fill(long_ago);
}

void Ks0108::detach() {
    if (board_ == nullptr) return;
    board_->detach(*this);
    board_ = nullptr;
}

void Ks0108::fill_ram(std::uint8_t fill) {
    for (Chip& chip : chips_)
        for (auto& page : chip.ram) page.fill(fill);
}

std::uint8_t Ks0108::bus_levels() const {
    unsigned levels = 0;
    for (int i = 0; i < 8; ++i)
        if (board_->level(wiring_.data(i))) levels |= 1u << i;
    return static_cast<std::uint8_t>(levels);
}

std::uint8_t Ks0108::status_at(const Chip& chip, double t) const {
    // A controller that is idle with its display off gives 0x20, one busy with its display on
    // 0x80.
    return static_cast<std::uint8_t>((t < chip.busy_until_us - slack ? 0x80 : 0) |
                                     (chip.on ? 0 : 0x20));
}

std::uint8_t Ks0108::status(int chip) const {
    // With no board there is no clock, so the time is taken as 0.
    const double t = board_ == nullptr ? 0 : time_of(board_->now());
    return status_at(chips_[chip], t);
}

void Ks0108::violation(Violation_kind kind, std::uint64_t cycle, std::string what) {
    violations_.push_back({cycle, kind, std::move(what)});
}

void Ks0108::on_reset(sim::Board& board) {
    // The board has released the bus and dropped the pending drives.
    board_ = &board;
    e_ = board.level(wiring_.en);
    risen_ = false;
    driving_ = false;
    part_drives_ = 0;
    data_levels_ = bus_levels();
    // Times from before the reset would lie ahead of the restarted clock and make the next setup
    // time negative.
    data_changed_us_.fill(long_ago);
    // The cycle count starts again: a busy time under way is not seen.
    for (Chip& chip : chips_) chip.busy_until_us = 0;
}

void Ks0108::on_change(sim::Board& board, const sim::Pin_change& change) {
    board_ = &board;
    for (int i = 0; i < 8; ++i) {
        if (!(change.pin == wiring_.data(i))) continue;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        // Checked with the old drive state, to catch an overlap that this change ends, and again
        // after the update, for one that it begins.
        check_contention(change.cycle);
        const bool part_drives = change.part_drive != sim::Drive::released;
        part_drives_ =
            static_cast<std::uint8_t>(part_drives ? part_drives_ | bit : part_drives_ & ~bit);
        check_contention(change.cycle);
        const bool level = board.level(change.pin);
        // Only a real change of level restarts the setup time; a line driven anew to the same
        // level stays settled.
        if (level != ((data_levels_ & bit) != 0)) {
            data_levels_ = static_cast<std::uint8_t>(data_levels_ ^ bit);
            data_changed_us_[static_cast<std::size_t>(i)] = time_of(change.cycle);
        }
    }
    const bool e = board.level(wiring_.en);
    // The edge is found by comparing with the last level seen, so changes on the other pins end
    // here.
    if (e == e_) return;
    e_ = e;
    if (e)
        e_rose(change.cycle);
    else
        e_fell(change.cycle);
}

// The part drives a data line while the controllers drive the bus: once a strobe, at the cycle
// the two began to overlap.
void Ks0108::check_contention(std::uint64_t cycle) {
    // Before drive_from_ the read byte is not out yet, so the part may still be letting go of the
    // bus.
    if (!driving_ || contention_reported_ || part_drives_ == 0 || cycle < drive_from_) return;
    contention_reported_ = true;
    violation(Violation_kind::contention, std::max(cycle, drive_from_),
              "the part drives the data bus (lines " + hex2(part_drives_) +
                  ") while the controller puts a read on it");
}

void Ks0108::e_rose(std::uint64_t cycle) {
    const double t = time_of(cycle);
    // The first rise after attach or reset has no earlier one to measure from.
    if (risen_ && t - e_rise_us_ < e_cycle_min_us - slack)
        violation(Violation_kind::e_cycle, cycle,
                  format("E cycle %.3f us, under 1.000 us", t - e_rise_us_));
    risen_ = true;
    e_rise_us_ = t;
    rs_ = board_->level(wiring_.rs);
    read_ = board_->level(wiring_.rw);
    // The selects are active low: CS1 alone low gives 1, CS2 alone 2, both 3, neither 0.
    chips_selected_ = static_cast<std::uint8_t>((board_->level(wiring_.cs1) ? 0 : 1) |
                                                (board_->level(wiring_.cs2) ? 0 : 2));
    contention_reported_ = false;
    if (!read_ || chips_selected_ == 0) return;

    // A read: the output latch (RS 1) or the status, from the data delay on.
    unsigned byte = 0xFF;
    std::array<unsigned, 2> put{};
    for (int c = 0; c < 2; ++c) {
        if ((chips_selected_ >> c & 1) == 0) continue;
        const Chip& chip = chips_[static_cast<std::size_t>(c)];
        // This is the latch as the previous data read left it; e_fell reloads it only when this
        // strobe ends.
        put[static_cast<std::size_t>(c)] = rs_ ? chip.latch : status_at(chip, t);
        // Where two controllers disagree the low level wins: 0xF0 and 0x3C put 0x30 on the bus.
        byte &= put[static_cast<std::size_t>(c)];
    }
    if (chips_selected_ == 3 && put[0] != put[1]) {
        // Marks the strobe as reported, so check_contention adds no second violation for it.
        contention_reported_ = true;
        violation(Violation_kind::contention, cycle,
                  "both controllers drive the data bus, with " + hex2(put[0]) + " and " +
                      hex2(put[1]));
    }
    // With clock_hz at 4,000,000 the delay is 1.28 cycles, rounded up to 2. The drive starts one
    // cycle after the edge at the earliest.
    const auto delay =
        static_cast<std::uint64_t>(std::ceil(data_delay_us * board_->clock_hz() / 1e6 - slack));
    drive_from_ = cycle + std::max<std::uint64_t>(delay, 1);
    driving_ = true;
    read_byte_ = static_cast<std::uint8_t>(byte);
    for (int i = 0; i < 8; ++i)
        board_->drive_at(*this, wiring_.data(i),
                         (byte >> i & 1) != 0 ? sim::Drive::high : sim::Drive::low, drive_from_);
}

void Ks0108::release_bus() {
    // Cleared before the lines are released, so changes caused by the release are not taken for
    // contention.
    driving_ = false;
    for (int i = 0; i < 8; ++i) board_->drive(*this, wiring_.data(i), sim::Drive::released);
}

void Ks0108::e_fell(std::uint64_t cycle) {
    const double t = time_of(cycle);
    if (risen_ && t - e_rise_us_ < e_pulse_min_us - slack)
        violation(Violation_kind::e_pulse, cycle,
                  format("E high %.3f us, under 0.450 us", t - e_rise_us_));
    // A strobe with no controller selected, or whose rise was not seen, changes no controller and
    // leaves no access entry.
    if (!risen_ || chips_selected_ == 0) {
        if (driving_) release_bus();
        return;
    }
    if (read_) {
        if (driving_) {
            // A last check while driving_ still holds, for an overlap during which no data line
            // changed.
            check_contention(cycle);
            release_bus();
        }
        bool accepted = true;
        // A status read skips this block: it is accepted even while busy and does not lengthen the
        // busy time, which lets a driver poll.
        if (rs_) {
            // The data read: the latch loads the byte at the counter, which steps.
            for (int c = 0; c < 2; ++c) {
                if ((chips_selected_ >> c & 1) == 0) continue;
                Chip& chip = chips_[static_cast<std::size_t>(c)];
                // Only the busy controller is skipped. With both selected the other still does its
                // part, though the access is marked as not accepted.
                if (t < chip.busy_until_us - slack) {
                    accepted = false;
                    violation(Violation_kind::busy, cycle,
                              format("data read %.3f us early, while controller ",
                                     chip.busy_until_us - t) +
                                  std::to_string(c + 1) + " is busy");
                    continue;
                }
                // The load comes before the step. With the column set to 5, the first read returns
                // the old latch and loads column 5, and the second returns that byte.
                chip.latch = chip.ram[static_cast<std::size_t>(chip.page)]
                                     [static_cast<std::size_t>(chip.column)];
                // Wraps from 63 to 0 and leaves the page as it is.
                chip.column = (chip.column + 1) & 63;
                chip.busy_until_us = t + busy_us_;
            }
        }
        accesses_.push_back({cycle, chips_selected_, rs_, true, read_byte_, accepted});
        return;
    }

    const std::uint8_t byte = data_levels_;
    double setup = 1e12;
    // The line that changed last decides the setup time. A short one is reported, but the byte is
    // still used.
    for (const double changed : data_changed_us_) setup = std::min(setup, t - changed);
    if (setup < data_setup_min_us - slack)
        violation(Violation_kind::data_setup, cycle,
                  format("data set %.3f us before E fell, under 0.200 us", setup));
    bool accepted = true;
    for (int c = 0; c < 2; ++c) {
        if ((chips_selected_ >> c & 1) == 0) continue;
        Chip& chip = chips_[static_cast<std::size_t>(c)];
        if (t < chip.busy_until_us - slack) {
            accepted = false;
            violation(
                Violation_kind::busy, cycle,
                std::string(rs_ ? "data " : "instruction ") + hex2(byte) +
                    format(" written %.3f us early, while controller ", chip.busy_until_us - t) +
                    std::to_string(c + 1) + " is busy");
            continue;
        }
        execute(chip, t, byte);
    }
    accesses_.push_back({cycle, chips_selected_, rs_, false, byte, accepted});
}

void Ks0108::execute(Chip& chip, double t, std::uint8_t byte) {
    // Any byte taken starts the busy time, even one that matches no instruction below.
    chip.busy_until_us = t + busy_us_;
    // RS picks data or instruction. The instruction masks do not overlap, so the order of the
    // tests does not matter: 0xBB masked with 0xF8 is 0xB8, page 3, and 0x45 masked with 0xC0 is
    // 0x40, column 5.
    if (rs_) {
        chip.ram[static_cast<std::size_t>(chip.page)][static_cast<std::size_t>(chip.column)] = byte;
        chip.column = (chip.column + 1) & 63;
    } else if ((byte & 0xFE) == 0x3E) {
        chip.on = (byte & 1) != 0;
    } else if ((byte & 0xC0) == 0xC0) {
        chip.start_line = byte & 63;
    } else if ((byte & 0xF8) == 0xB8) {
        chip.page = byte & 7;
    } else if ((byte & 0xC0) == 0x40) {
        chip.column = byte & 63;
    }
}

Bitmap Ks0108::bitmap() const {
    Bitmap glass = blank_bitmap();
    for (int c = 0; c < 2; ++c) {
        const Chip& chip = chips_[static_cast<std::size_t>(c)];
        for (int y = 0; y < height; ++y) {
            const int row = (y + chip.start_line) % 64;
            for (int x = 0; x < 64; ++x)
                if ((chip.ram[static_cast<std::size_t>(row / 8)][static_cast<std::size_t>(x)] >>
                         (row % 8) &
                     1) != 0)
                    glass[static_cast<std::size_t>(y)][static_cast<std::size_t>(c * 64 + x)] = '#';
        }
    }
    return glass;
}

bool Ks0108::pixel(int x, int y) const {
    // x 70 is column 6 of chip 1. x must lie in 0 to 127, as nothing checks it here.
    const Chip& chip = chips_[static_cast<std::size_t>(x / 64)];
    const int row = (y + chip.start_line) % 64;
    return (chip.ram[static_cast<std::size_t>(row / 8)][static_cast<std::size_t>(x % 64)] >>
                (row % 8) &
            1) != 0;
}

Bitmap Ks0108::screen() const {
    // Blanks a copy of the glass, so the RAM contents show again once the display is on.
    Bitmap glass = bitmap();
    for (int c = 0; c < 2; ++c)
        if (!chips_[static_cast<std::size_t>(c)].on)
            for (std::string& row : glass)
                row.replace(static_cast<std::size_t>(c * 64), 64, 64, '.');
    return glass;
}

std::string Ks0108::violation_report() const {
    std::string out;
    // Violations come in the order they were recorded, each ended by a newline.
    for (const Violation& v : violations_) out += describe(v) + "\n";
    return out;
}

} // namespace ks0108
