/*
 * Plays a list of timed drives onto one board pin. Added steps gather in steps_; plan() turns them
 * into planned_, in cycle order and without steps that change nothing, and place() drives the
 * level due now and schedules the one after it. The change which that scheduled drive makes on the
 * pin comes back through on_change, which calls place() again, so one pending drive at a time
 * carries the script along.
 */
#include "support/Line_script.h"

#include <algorithm>

namespace line_script {

void Line_script::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {pin_});
    plan();
    place();
}

void Line_script::detach() {
    if (board_ != nullptr) board_->detach(*this);
    board_ = nullptr;
}

void Line_script::drive_at(double us, sim::Drive drive) {
    steps_.push_back({us, drive, 0});
    if (board_ != nullptr) {
        plan();
        place();
    }
}

sim::Drive Line_script::drive_of(double us) const {
    sim::Drive drive = sim::Drive::released;
    for (const Step& s : steps_)
        if (s.us <= us) drive = s.drive;
    return drive;
}

void Line_script::plan() {
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const Step& a, const Step& b) { return a.us < b.us; });
    for (Step& s : steps_) s.cycle = board_->cycles_in_us(s.us);
    // A step that drives as the one before it changes nothing on the line, so no change would
    // come to schedule the next: it goes.
    std::vector<Step> kept;
    for (const Step& s : steps_) {
        // Of steps on one cycle the last wins. The removed step no longer counts as the drive
        // before, so high and then released, both on cycle 0, leave no step at all.
        if (!kept.empty() && kept.back().cycle == s.cycle) kept.pop_back();
        const sim::Drive before = kept.empty() ? sim::Drive::released : kept.back().drive;
        if (s.drive != before) kept.push_back(s);
    }
    planned_ = kept;
}

void Line_script::place() {
    // A change reported while the line is being driven here must not enter place() again, as next_
    // is not yet up to date.
    placing_ = true;
    const std::uint64_t now = board_->now();
    std::size_t i = 0;
    sim::Drive current = sim::Drive::released;
    while (i < planned_.size() && planned_[i].cycle <= now) current = planned_[i++].drive;
    board_->drive(*this, pin_, current);
    next_ = i;
    if (i < planned_.size()) board_->drive_at(*this, pin_, planned_[i].drive, planned_[i].cycle);
    placing_ = false;
}

void Line_script::on_reset(sim::Board&) {
    place();
}

void Line_script::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (placing_ || change.pin != pin_ || next_ >= planned_.size()) return;
    if (board.pending_drive(*this, pin_) != 0) return;
    place();
}

} // namespace line_script
