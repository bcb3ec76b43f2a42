#pragma once
// The interrupt flag registers IFS0 and IFS1. A module whose flags follow from the cycle count
// (the timers) brings them up to date before a program reads or writes the registers; the
// program's writes are kept, so clearing a flag clears it until the module sets it again. The
// flags' other bits are plain storage. No interrupt is taken.

#include "tools/sim/Peripheral.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

class Machine;

class Interrupt_flags : public Peripheral {
  public:
    explicit Interrupt_flags(Machine& machine);
    void map_registers();

    // Called before each access of the registers.
    void add_source(std::function<void()> bring_up_to_date);
    // Sets flag bits of IFS0 (register 0) or IFS1 (register 1).
    void raise(int register_index, std::uint16_t bits) { ifs_[register_index & 1] |= bits; }

    void reset() override { ifs_ = {}; }
    std::uint16_t read(std::uint16_t address) override { return peek(address); }
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;

  private:
    void bring_up_to_date() const {
        for (const auto& source : sources_) source();
    }

    Machine& machine_;
    std::array<std::uint16_t, 2> ifs_{};
    std::vector<std::function<void()>> sources_;
};

} // namespace sim
