#include "support/Button.h"

#include <algorithm>
#include <limits>

namespace button {

void Button::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {pin_});
    if (wiring_ == Wiring::to_ground) board.set_pull_up(pin_, true);
    plan();
    place();
}

void Button::press_at(double us) {
    script_.push_back({us, true});
    if (board_ != nullptr) {
        plan();
        place();
    }
}

void Button::release_at(double us) {
    script_.push_back({us, false});
    if (board_ != nullptr) {
        plan();
        place();
    }
}

bool Button::closed_at(std::uint64_t cycle) const {
    bool closed = false;
    for (const Edge& e : edges_) {
        if (e.cycle > cycle) break;
        closed = e.closed;
    }
    return closed;
}

sim::Drive Button::drive_of(bool closed) const {
    if (!closed) return sim::Drive::released;
    return wiring_ == Wiring::to_ground ? sim::Drive::low : sim::Drive::high;
}

// The script as edges of the contact: at each change of state, the new state, then toggles
// every bounce step while the bounce lasts and the next step of the script has not come, and
// the new state again at the bounce's end.
void Button::plan() {
    std::vector<Step> steps = script_;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.us < b.us; });
    edges_.clear();
    bool contact = false;
    const auto put = [&](double us, bool closed) {
        if (closed == contact) return;
        contact = closed;
        edges_.push_back({board_->cycles_in_us(us), closed});
    };
    bool state = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].pressed == state) continue;
        state = steps[i].pressed;
        double next = std::numeric_limits<double>::infinity();
        for (std::size_t j = i + 1; j < steps.size(); ++j)
            if (steps[j].pressed != state) {
                next = steps[j].us;
                break;
            }
        const double start = steps[i].us;
        const double end = std::min(start + bounce_.us, next);
        put(start, state);
        if (bounce_.step_us > 0)
            for (int k = 1; start + k * bounce_.step_us < end; ++k)
                put(start + k * bounce_.step_us, (k % 2 == 0) == state);
        if (end < next) put(end, state);
    }
}

// The contact as planned now on the line, and its next edge scheduled: the board keeps one
// pending drive a pin, so each edge, once it has run, schedules the one after it.
void Button::place() {
    placing_ = true;
    const std::uint64_t now = board_->now();
    std::size_t i = 0;
    while (i < edges_.size() && edges_[i].cycle <= now) ++i;
    board_->drive(*this, pin_, drive_of(i > 0 && edges_[i - 1].closed));
    next_ = i;
    if (i < edges_.size())
        board_->drive_at(*this, pin_, drive_of(edges_[i].closed), edges_[i].cycle);
    placing_ = false;
}

void Button::on_reset(sim::Board&) {
    place();
}

void Button::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (placing_ || change.pin != pin_ || next_ >= edges_.size()) return;
    // The planned edge is still to come (the part changed the pin's drive).
    if (board.pending_drive(*this, pin_) != 0) return;
    place();
}

Verdict model(const Call& call) {
    if (!call.pressed) return {0, !call.action, false};
    if (call.workspace == 0) {
        if (call.delay == 0) return {255, call.action, false};
        return {call.delay, call.action, true};
    }
    if (call.workspace == 255) return {255, !call.action, false};
    const auto count = static_cast<std::uint8_t>(call.workspace - 1);
    if (count != 0) return {count, !call.action, false};
    return {call.rate, call.action, false};
}

} // namespace button
