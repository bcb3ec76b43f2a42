#pragma once
// The interrupt controller: the flag, enable and priority registers (IFS0..IFS4, IEC0..IEC4,
// IPC0..IPC19) and the inputs that raise flags from pin edges (INT0..INT2, change
// notification with CNEN1/CNEN2, and RPINR0/RPINR1, which choose the pins of INT1 and INT2).
//
// Interrupt request k (its vector's index less 8) has its flag and enable at bit k % 16 of
// IFS/IEC(k / 16) and its priority in the 3 bits from bit 4 (k % 4) of IPC(k / 4). Only the
// requests the device has keep their bits; the others read 0.
//
// The controller keeps the machine's "pending" level (the highest priority of a request both
// flagged and enabled, 0 for none) up to date at every change, so the run loop tests one word.
// A module whose flags follow from the cycle count brings them up to date (and schedules a
// board event for the next flag of each source it has enabled) when told through its source
// callback, before each access of these registers.

#include "tools/sim/Peripheral.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

class Machine;

// Interrupt requests of the sources the simulator raises (the same on the three devices).
namespace irq {
constexpr int int0 = 0, oc1 = 2, t1 = 3, oc2 = 6, t2 = 7, t3 = 8, u1rx = 11, u1tx = 12, ad1 = 13,
              cn = 19, int1 = 20, oc3 = 25, oc4 = 26, t4 = 27, t5 = 28, int2 = 29, u2rx = 30,
              u2tx = 31, oc5 = 41;
} // namespace irq

class Interrupt_controller : public Peripheral {
  public:
    explicit Interrupt_controller(Machine& machine);
    void map_registers();

    // Called before each access of the registers and whenever an enable bit changes.
    void add_source(std::function<void()> bring_up_to_date);
    // Sets request k's flag (a request the device lacks is ignored).
    void raise(int k);
    bool enabled(int k) const { return bit(iec_, k); }
    bool flagged(int k) const { return bit(ifs_, k); }
    int priority(int k) const { return ipc_[static_cast<std::size_t>(k / 4)] >> 4 * (k % 4) & 7; }

    // The request the CPU takes at an IPL (0..15), the lowest request number among those of
    // the highest priority above it; with hold_below_7 (DISI running) only priority 7 counts.
    std::optional<int> next(int cpu_ipl, bool hold_below_7) const;

    // Whether an enabled request has a priority above the CPU's (its flag set or not).
    bool could_interrupt(int cpu_ipl) const;

    void reset() override;
    std::uint16_t read(std::uint16_t address) override { return peek(address); }
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;
    void on_line(Pin pin, bool level, std::uint64_t cycle) override;

  private:
    static bool bit(const std::array<std::uint16_t, 5>& regs, int k) {
        return k >= 0 && k < 80 && (regs[static_cast<std::size_t>(k / 16)] >> (k % 16) & 1) != 0;
    }
    void bring_up_to_date() const {
        for (const auto& source : sources_) source();
    }
    // Each request both flagged and enabled, lowest first, with its priority: f(k, priority).
    template <typename F> void for_each_pending(F f) const {
        for (int r = 0; r < 5; ++r) {
            auto pending = static_cast<unsigned>(ifs_[static_cast<std::size_t>(r)] &
                                                 iec_[static_cast<std::size_t>(r)]);
            while (pending != 0) {
                const int k = 16 * r + std::countr_zero(pending);
                pending &= pending - 1;
                f(k, priority(k));
            }
        }
    }
    // The machine's pending level from the flags, enables and priorities.
    void recompute();
    // Watches the pins of INT0, INT1, INT2 and the enabled change-notification inputs.
    void rewatch();

    Machine& machine_;
    std::array<std::uint16_t, 5> implemented_{}; // the device's requests
    std::array<std::uint16_t, 5> ifs_{}, iec_{};
    std::array<std::uint16_t, 20> ipc_{};
    std::uint16_t cnen1_ = 0, cnen2_ = 0, rpinr0_ = 0, rpinr1_ = 0;
    std::array<std::uint16_t, 2> watched_{}; // port A and B pins watched
    std::array<std::uint16_t, 2> last_{};    // their levels as last seen
    std::vector<std::function<void()>> sources_;
};

} // namespace sim
