#include "support/Pulse_source.h"

namespace pulse_source {

namespace {

sim::Drive drive_of(bool level) {
    return level ? sim::Drive::high : sim::Drive::low;
}

} // namespace

void Pulse_source::attach(sim::Board& board, bool idle_level) {
    board_ = &board;
    idle_ = idle_level;
    board.attach(*this, {pin_});
    board.drive(*this, pin_, drive_of(idle_));
    schedule_next();
}

void Pulse_source::train(std::uint64_t start, bool level, std::uint64_t first, std::uint64_t second,
                         std::uint64_t count) {
    trains_.push_back({start, level, first, second, count});
    if (board_ != nullptr && !scheduled_) schedule_next();
}

// A train's edges: at start + k x (first + second) the pulse's level, first cycles later the
// other one; a train with second 0 ends at idle after its one pulse.
bool Pulse_source::next_edge(Edge& edge) {
    while (train_ < trains_.size()) {
        const Train& t = trains_[train_];
        const std::uint64_t period = t.first + t.second;
        const std::uint64_t k = step_ / 2;
        if (t.count == 0 || k < t.count) {
            const bool rising = step_ % 2 == 0;
            edge = {t.start + k * period + (rising ? 0 : t.first), rising ? t.level : !t.level};
            ++step_;
            return true;
        }
        ++train_;
        step_ = 0;
    }
    return false;
}

void Pulse_source::schedule_next() {
    scheduled_ = false;
    Edge e{};
    if (!next_edge(e)) return;
    pending_ = e;
    scheduled_ = true;
    board_->drive_at(*this, pin_, drive_of(e.level), e.cycle);
}

void Pulse_source::on_reset(sim::Board& board) {
    train_ = 0;
    step_ = 0;
    edges_.clear();
    board.drive(*this, pin_, drive_of(idle_));
    schedule_next();
}

void Pulse_source::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (!scheduled_ || board.pending_drive(*this, pin_) != 0) return;
    // The pending edge has been driven.
    edges_.push_back({pending_.cycle, pending_.level});
    (void)change;
    schedule_next();
}

} // namespace pulse_source
