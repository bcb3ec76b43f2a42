#pragma once
// A pulse source on one pin: a sensor's output that holds an idle level and, from given
// cycles, drives pulses of given high and low times, once or repeating. The pulses are drives
// the board schedules one edge ahead, so a long or endless train costs nothing until it runs.
//
//   pulse_source::Pulse_source source({'B', 1});
//   source.attach(machine.board(), false);          // idle low
//   source.pulse(10'000, true, 500);                // high for 500 cycles from cycle 10,000
//   source.square(50'000, 20, 20);                  // high 20, low 20, from 50,000 on, endless

#include "tools/sim/Board.h"

#include <cstdint>
#include <vector>

namespace pulse_source {

class Pulse_source : public sim::Pin_device {
  public:
    explicit Pulse_source(sim::Pin pin) : pin_(pin) {}

    // Attached and driving its idle level now.
    void attach(sim::Board& board, bool idle_level);

    // From start: the level for `first` cycles, then the other level for `second` cycles, the
    // pair repeated `count` times (0: for ever). Trains are given in the order they start and
    // must not overlap; the line returns to idle after each.
    void train(std::uint64_t start, bool level, std::uint64_t first, std::uint64_t second,
               std::uint64_t count);
    // One pulse of the level, length cycles from start; then idle.
    void pulse(std::uint64_t start, bool level, std::uint64_t length) {
        train(start, level, length, 0, 1);
    }
    // A square wave starting high, for ever from start.
    void square(std::uint64_t start, std::uint64_t high, std::uint64_t low) {
        train(start, true, high, low, 0);
    }

    // The edges the line saw from this source, cycle and new level.
    struct Edge {
        std::uint64_t cycle;
        bool level;
    };
    const std::vector<Edge>& edges() const { return edges_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Train {
        std::uint64_t start;
        bool level;
        std::uint64_t first, second, count;
    };
    // The next edge after the one last scheduled; false when none is left.
    bool next_edge(Edge& edge);
    void schedule_next();

    sim::Pin pin_;
    bool idle_ = false;
    sim::Board* board_ = nullptr;
    std::vector<Train> trains_;
    std::size_t train_ = 0;  // the train the cursor is in
    std::uint64_t step_ = 0; // the edge within it: 2 per repeat
    bool scheduled_ = false; // a drive is pending
    Edge pending_{};
    std::vector<Edge> edges_;
};

} // namespace pulse_source
