/*
 * Models the capacitor's voltage in closed form: v_ is the voltage at cycle since_, and later
 * values are computed from that pair when asked for. A pin change first settles the voltage under
 * the old conditions, then switches to the new ones. When the part lets go, the line level is
 * driven and its later crossing is scheduled with the board.
 */
#include "support/Rc_network.h"

#include <cmath>

namespace rc_network {

void Rc_network::attach(sim::Board& board) {
    board.attach(*this, {pin_});
    since_ = board.now();
    drive_line(board, since_);
}

double Rc_network::voltage_at(std::uint64_t cycle) const {
    const double dt = cycle > since_ ? static_cast<double>(cycle - since_) : 0.0;
    if (part_driving_) {
        const double target = part_level_ ? 1.0 : 0.0;
        return target + (v_ - target) * std::exp(-dt / net_.tau_cycles);
    }
    if (net_.bleed_tau_cycles <= 0) return v_;
    return net_.rest_level + (v_ - net_.rest_level) * std::exp(-dt / net_.bleed_tau_cycles);
}

void Rc_network::advance(std::uint64_t cycle) {
    v_ = voltage_at(cycle);
    since_ = cycle;
}

void Rc_network::drive_line(sim::Board& board, std::uint64_t cycle) {
    const bool high = v_ > net_.threshold;
    board.drive(*this, pin_, high ? sim::Drive::high : sim::Drive::low);
    if (net_.bleed_tau_cycles <= 0) return;
    // The bleed crosses the threshold only going toward the rest level from the other side.
    const double from = v_ - net_.rest_level;
    const double to = net_.threshold - net_.rest_level;
    // No crossing comes when the voltage is at rest, the threshold equals the rest level, the two
    // lie on opposite sides of it, or the voltage is already between them. Otherwise, from 1.0
    // with threshold 0.5, rest 0 and bleed 1000, t is 1000 x ln 2 = 693.1, scheduled 694 cycles
    // on.
    if (from == 0 || to == 0 || (from > 0) != (to > 0) || std::abs(to) >= std::abs(from)) return;
    const double t = net_.bleed_tau_cycles * std::log(from / to);
    const auto at = cycle + static_cast<std::uint64_t>(std::ceil(t));
    board.drive_at(*this, pin_, high ? sim::Drive::low : sim::Drive::high, at);
}

void Rc_network::on_reset(sim::Board& board) {
    v_ = net_.initial;
    since_ = board.now();
    part_driving_ = false;
    driven_.clear();
    drive_line(board, since_);
}

void Rc_network::on_change(sim::Board& board, const sim::Pin_change& change) {
    const bool driving = change.part_output;
    const bool level = change.latch;
    if (driving == part_driving_ && (!driving || level == part_level_)) return;
    // This must precede the new flags, since voltage_at reads them for the elapsed time.
    advance(change.cycle);
    if (part_driving_ && !driven_.empty())
        driven_.back().cycles = change.cycle - driven_.back().start;
    part_driving_ = driving;
    part_level_ = level;
    if (driving) {
        driven_.push_back({change.cycle, 0, level});
        board.cancel(*this, pin_);
        board.drive(*this, pin_, sim::Drive::released);
    } else {
        drive_line(board, change.cycle);
    }
}

} // namespace rc_network
