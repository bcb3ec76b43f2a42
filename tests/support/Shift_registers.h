#pragma once
// Shift-register chips on three pins each, as SHIN and SHOUT drive them.
//
// Hc595: serial in, parallel out. Each rising edge of the shift clock takes the data line's
// level into bit 0 of the register, the older bits moving up; a rising edge of the latch pin
// copies the register to the outputs. The bits are also kept in the order they came, and each
// latch edge closes a frame of them, with the clock's level at that moment.
//
//   shift_registers::Hc595 bar({{'B', 0}, {'B', 1}, {'B', 2}}); // data, clock, latch
//   bar.attach(machine.board());
//   ... run ...
//   EXPECT_EQ(bar.outputs(), 0x00F0);
//
// Hc165: parallel in, serial out. While the load pin is low the register holds the inputs the
// test sets; with it high each rising edge of the clock moves the bits up one place, the serial
// input's level coming in at bit 0. The serial output drives the register's top bit at all
// times, changing at the clock's edge.
//
//   shift_registers::Hc165 switches({{'B', 3}, {'B', 1}, {'B', 4}}, 16); // out, clock, load
//   switches.attach(machine.board());
//   switches.set_inputs(0xA55A);
//
// Both count the clock's rising edges. A reset of the machine clears the registers (the test's
// inputs stay).

#include "tools/sim/Board.h"

#include <cstdint>
#include <vector>

namespace shift_registers {

struct Wiring {
    sim::Pin data;  // the 595's serial input, the 165's serial output
    sim::Pin clock; // the shift clock
    sim::Pin latch; // the 595's storage clock, the 165's parallel load (low loads)
};

class Hc595 : public sim::Pin_device {
  public:
    // width: the chain's bits (8 a chip), at most 64.
    explicit Hc595(Wiring wiring, int width = 16) : wiring_(wiring), width_(width) {}
    void attach(sim::Board& board);

    std::uint64_t shift_register() const { return register_; }
    std::uint64_t outputs() const { return outputs_; }
    std::uint64_t clock_edges() const { return edges_; }

    // The bits taken since the last latch edge, and the frames the latch edges closed.
    struct Frame {
        std::vector<bool> bits;
        bool clock_level; // the clock's level at the latch edge
        std::uint64_t outputs;
    };
    const std::vector<bool>& pending_bits() const { return pending_; }
    const std::vector<Frame>& frames() const { return frames_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    Wiring wiring_;
    int width_;
    bool clock_ = false, latch_ = false;
    std::uint64_t register_ = 0, outputs_ = 0, edges_ = 0;
    std::vector<bool> pending_;
    std::vector<Frame> frames_;
};

class Hc165 : public sim::Pin_device {
  public:
    explicit Hc165(Wiring wiring, int width = 16) : wiring_(wiring), width_(width) {}
    void attach(sim::Board& board);

    void set_inputs(std::uint64_t inputs);
    void set_serial_input(bool level) { serial_in_ = level; }
    std::uint64_t clock_edges() const { return edges_; }
    std::uint64_t loads() const { return loads_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    void drive_output();

    Wiring wiring_;
    int width_;
    sim::Board* board_ = nullptr;
    bool clock_ = false, load_ = false, serial_in_ = false;
    std::uint64_t inputs_ = 0, register_ = 0, edges_ = 0, loads_ = 0;
};

} // namespace shift_registers
