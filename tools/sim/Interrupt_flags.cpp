/*
 * Stores the flag words IFS0 and IFS1 and runs its sources before each access, so that a read sees
 * the flags due by now and a write has the last word over them.
 */
#include "tools/sim/Interrupt_flags.h"

#include "tools/sim/Machine.h"

#include <utility>

namespace sim {

namespace {

constexpr std::uint16_t ifs0 = 0x0084, ifs1 = 0x0086;

} // namespace

Interrupt_flags::Interrupt_flags(Machine& machine) : machine_(machine) {}

void Interrupt_flags::map_registers() {
    machine_.map_sfr(ifs0, *this);
    machine_.map_sfr(ifs1, *this);
}

void Interrupt_flags::add_source(std::function<void()> bring_up_to_date) {
    sources_.push_back(std::move(bring_up_to_date));
}

std::uint16_t Interrupt_flags::peek(std::uint16_t address) {
    bring_up_to_date();
    // Only the two addresses mapped above lead here, so anything but IFS1 is IFS0.
    return ifs_[address == ifs1 ? 1 : 0];
}

void Interrupt_flags::write(std::uint16_t address, std::uint16_t value) {
    // A flag set before this write and cleared by it stays clear.
    bring_up_to_date();
    ifs_[address == ifs1 ? 1 : 0] = value;
}

} // namespace sim
