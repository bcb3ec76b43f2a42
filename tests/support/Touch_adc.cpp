/*
 * Models the converter as a state machine driven by the board's pin changes. on_change keeps the
 * last level and time of each input line, checks the timing, and passes clock edges to rising and
 * falling and CS edges to chip_select. Rising edges collect the control byte and fix the result at
 * its last bit; falling edges then shift that result out on DOUT. attach must come before any pin
 * change, since times and drives go through the board. Broken rules are recorded rather than
 * thrown, so a transfer goes on after them.
 */
#include "support/Touch_adc.h"

#include "support/Model_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace touch_adc {

namespace {

// The data sheet's serial timing (VDD 2.7 V and up).
constexpr double clock_phase_min_us = 0.200; // DCLK high and low
constexpr double din_setup_min_us = 0.100;   // DIN before the rising edge
constexpr double dout_delay_us = 0.200;      // DOUT valid after the falling edge
using model_timing::format;
using model_timing::long_ago;
using model_timing::slack;

} // namespace

std::string describe(const Violation& violation) {
    return "cycle " + std::to_string(violation.cycle) + ": " + violation.what;
}

Touch_adc::Touch_adc(Wiring wiring) : wiring_(wiring) {
    const sim::Pin pins[] = {wiring_.din, wiring_.dout, wiring_.clk, wiring_.cs};
    // Each pair is compared once. A shared pin would make on_change take one line's edge for
    // another's, as it tells the lines apart by pin alone.
    for (std::size_t i = 0; i < std::size(pins); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (pins[i] == pins[j])
                throw std::invalid_argument("two lines of the touch-screen ADC share a pin");
}

void Touch_adc::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {wiring_.din, wiring_.dout, wiring_.clk, wiring_.cs});
    // Takes the present line levels as the starting point, so that a line already high or low is
    // not later mistaken for an edge.
    on_reset(board);
}

void Touch_adc::detach() {
    if (board_ == nullptr) return;
    board_->detach(*this);
    board_ = nullptr;
}

void Touch_adc::set_position(std::uint16_t x, std::uint16_t y) {
    x_ = x & full_scale;
    y_ = y & full_scale;
}

void Touch_adc::set_pressure(std::uint16_t z1, std::uint16_t z2) {
    z1_ = z1 & full_scale;
    z2_ = z2 & full_scale;
}

void Touch_adc::set_sample(int channel, std::uint16_t sample) {
    if (channel < 0 || channel > 7) throw std::invalid_argument("the ADC has channels 0 to 7");
    samples_[static_cast<std::size_t>(channel)] = sample & full_scale;
}

// The first touch added that covers the time wins where touches overlap. With none, x and y still
// get the steady position even when the pen is up, so callers must look at the returned flag
// first.
bool Touch_adc::pen_at(double us, std::uint16_t& x, std::uint16_t& y) const {
    for (const Touch& touch : touches_) {
        if (us >= touch.from_us && us < touch.until_us) {
            x = touch.x & full_scale;
            y = touch.y & full_scale;
            return true;
        }
    }
    x = x_;
    y = y_;
    return pen_down_;
}

// The four pen channels never read samples_, so a value given by set_sample for channel 1, 3, 4 or
// 5 has no effect here.
std::uint16_t Touch_adc::sample_at(int channel, double us) const {
    std::uint16_t x = 0, y = 0;
    const bool down = pen_at(us, x, y);
    switch (channel) {
    case channel_x:
        return down ? x : 0;
    case channel_y:
        return down ? y : 0;
    case channel_z1:
        return down ? z1_ : 0;
    case channel_z2:
        return down ? z2_ : full_scale;
    default:
        return samples_[static_cast<std::size_t>(channel & 7)];
    }
}

void Touch_adc::on_reset(sim::Board& board) {
    // The board has released DOUT and dropped its pending drive.
    board_ = &board;
    selected_ = !board.level(wiring_.cs);
    clk_ = board.level(wiring_.clk);
    clk_changed_us_ = long_ago;
    din_ = din_before_ = board.level(wiring_.din);
    din_changed_us_ = long_ago;
    state_ = State::idle;
    in_phase_ = false;
    // CS may already be low at reset, and then no CS edge will come to start driving DOUT.
    if (selected_) board.drive(*this, wiring_.dout, sim::Drive::low);
}

void Touch_adc::violation(Violation_kind kind, std::uint64_t cycle, std::string what) {
    violations_.push_back({cycle, kind, std::move(what)});
}

void Touch_adc::on_change(sim::Board& board, const sim::Pin_change& change) {
    board_ = &board;
    const double t = time_of(change.cycle);
    const bool level = board.level(change.pin);
    // A change to the level already held is ignored here and in the branches below, so it neither
    // restarts a timing measurement nor counts as an edge.
    if (change.pin == wiring_.din && level != din_) {
        din_before_ = din_;
        din_ = level;
        din_changed_us_ = t;
        // The rising edge of this very cycle came first and took the level before.
        if (selected_ && clk_ && t - clk_changed_us_ < slack && state_ != State::output)
            violation(Violation_kind::data_setup, change.cycle, "DIN changed as DCLK rose");
    } else if (change.pin == wiring_.cs && (!level) != selected_) {
        chip_select(change.cycle, !level);
    } else if (change.pin == wiring_.clk && level != clk_) {
        // clk_ still holds the level of the phase that just ended, which is the one measured and
        // named. The first edge after CS falls has in_phase_ false and is not measured.
        if (selected_ && in_phase_ && t - clk_changed_us_ < clock_phase_min_us - slack)
            violation(Violation_kind::clock, change.cycle,
                      format(clk_ ? "DCLK high %.3f us, under 0.200 us"
                                  : "DCLK low %.3f us, under 0.200 us",
                             t - clk_changed_us_));
        // The clock's level is followed with CS high too; otherwise the first edge after selection
        // could be missed or taken the wrong way round.
        clk_ = level;
        clk_changed_us_ = t;
        if (!selected_) return;
        in_phase_ = true;
        if (level)
            rising(change.cycle);
        else
            falling(change.cycle);
    }
}

void Touch_adc::chip_select(std::uint64_t cycle, bool low) {
    selected_ = low;
    if (low) {
        in_phase_ = false;
        state_ = State::idle;
        board_->drive(*this, wiring_.dout, sim::Drive::low);
        return;
    }
    // An unfinished conversion stays in the list with completed false; only the transfer is
    // dropped.
    if (state_ != State::idle)
        violation(Violation_kind::chip_select, cycle,
                  state_ == State::control ? "CS high while a control byte came in"
                                           : "CS high before the result's last bit was out");
    state_ = State::idle;
    board_->drive(*this, wiring_.dout, sim::Drive::released);
}

void Touch_adc::rising(std::uint64_t cycle) {
    // DIN is not looked at while a result goes out. The falling edge of the last bit returns to
    // idle, so the very next rising edge can bring a start bit.
    if (state_ == State::output) return;
    const double t = time_of(cycle);
    bool bit = din_;
    // DIN changed in this same cycle and was reported first, so the level before it is taken.
    // on_change handles the opposite order, where the clock was reported first.
    if (t - din_changed_us_ < slack) {
        bit = din_before_;
        violation(Violation_kind::data_setup, cycle, "DIN changed as DCLK rose");
    } else if (t - din_changed_us_ < din_setup_min_us - slack) {
        violation(Violation_kind::data_setup, cycle,
                  format("DIN set %.3f us before DCLK rose, under 0.100 us", t - din_changed_us_));
    }
    if (state_ == State::idle) {
        if (!bit) return; // a zero before the start bit
        state_ = State::control;
        // The start bit is stored too, and seven shifts bring it to bit 7. For 0xD0 the channel
        // bits then read 101, channel 5 (X), and the clear bit 3 asks for 12 bits.
        control_ = 1;
        control_bits_ = 1;
        return;
    }
    control_ = static_cast<std::uint8_t>(control_ << 1 | (bit ? 1 : 0));
    if (++control_bits_ < 8) return;

    Conversion c{};
    c.cycle = cycle;
    c.control = control_;
    c.channel = control_ >> 4 & 7;
    c.bits = (control_ & 0x08) != 0 ? 8 : 12;
    c.single_ended = (control_ & 0x04) != 0;
    c.power_down = control_ & 0x03;
    std::uint16_t x = 0, y = 0;
    c.pen_down = pen_at(t, x, y);
    const std::uint16_t sample = sample_at(c.channel, t);
    // In 8-bit mode 0xABC becomes 0xAB.
    c.result = static_cast<std::uint16_t>(c.bits == 8 ? sample >> 4 : sample);
    c.completed = false;
    // An index is kept, since later push_backs may move the elements.
    conversion_ = conversions_.size();
    conversions_.push_back(c);
    state_ = State::output;
    falling_edges_ = 0;
}

void Touch_adc::falling(std::uint64_t cycle) {
    if (state_ != State::output) {
        put_out(cycle, false);
        return;
    }
    Conversion& c = conversions_[conversion_];
    const int k = falling_edges_++; // 0: the busy clock, then the bits
    if (k == 0) {
        put_out(cycle, false);
        return;
    }
    // For 12 bits, k = 1 sends bit 11 and k = 12 sends bit 0.
    put_out(cycle, (c.result >> (c.bits - k) & 1) != 0);
    if (k == c.bits) {
        c.completed = true;
        state_ = State::idle;
    }
}

void Touch_adc::put_out(std::uint64_t cycle, bool level) {
    // Rounded up to whole cycles: at 16 MHz, 0.2 us is 3.2 cycles and becomes 4. Taking slack off
    // first keeps a rounding error from adding a cycle to an exact count, and the minimum of 1
    // puts the change after the edge's own cycle.
    const auto delay =
        static_cast<std::uint64_t>(std::ceil(dout_delay_us * board_->clock_hz() / 1e6 - slack));
    board_->drive_at(*this, wiring_.dout, level ? sim::Drive::high : sim::Drive::low,
                     cycle + std::max<std::uint64_t>(delay, 1));
}

std::string Touch_adc::violation_report() const {
    std::string out;
    for (const Violation& v : violations_) out += describe(v) + "\n";
    return out;
}

} // namespace touch_adc
