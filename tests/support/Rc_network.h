#pragma once
// A capacitor on one pin through a resistance, as POT and RCIN read a potentiometer: while the
// part drives the pin, the capacitor charges toward the driven level with the time constant
// R x C; while the pin is an input, it holds its charge, or with a bleed resistance set, runs
// toward the rest level with that resistance's time constant. The network drives the line high
// while the capacitor is above the threshold and the pin is an input, low below it; it lets
// go of the line while the part drives it.
//
//   rc_network::Rc_network pot({'A', 0}, {.tau_cycles = 400});
//   pot.attach(machine.board());
//
// Voltages are fractions of Vdd; times are cycles of the board's clock.

#include "tools/sim/Board.h"

#include <cstdint>
#include <vector>

namespace rc_network {

struct Network {
    double tau_cycles = 1000;    // R x C with the part driving the pin
    double threshold = 0.5;      // the input reads high above it
    double bleed_tau_cycles = 0; // 0: the charge holds while the pin is an input
    double rest_level = 0;       // where the bleed takes it
    double initial = 0;          // the capacitor's voltage at reset
};

class Rc_network : public sim::Pin_device {
  public:
    Rc_network(sim::Pin pin, Network network) : pin_(pin), net_(network), v_(network.initial) {}

    void attach(sim::Board& board);

    // The capacitor's voltage at a cycle not before the last change the network saw.
    double voltage_at(std::uint64_t cycle) const;
    // The lengths, in cycles, of each stretch the part drove the pin, and the level it drove.
    struct Stretch {
        std::uint64_t start;
        std::uint64_t cycles;
        bool level;
    };
    const std::vector<Stretch>& driven() const { return driven_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    // The voltage brought up to the cycle, under what held since the last change.
    void advance(std::uint64_t cycle);
    // The line as the network puts it now that the pin is an input: its level, and the
    // crossing of the threshold scheduled when the bleed will make one.
    void drive_line(sim::Board& board, std::uint64_t cycle);

    sim::Pin pin_;
    Network net_;
    double v_;
    std::uint64_t since_ = 0; // the cycle v_ holds at
    bool part_driving_ = false;
    bool part_level_ = false;
    std::vector<Stretch> driven_;
};

} // namespace rc_network
