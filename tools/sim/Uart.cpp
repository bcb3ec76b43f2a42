#include "tools/sim/Uart.h"

#include "tools/sim/Machine.h"

namespace sim {

namespace {

constexpr std::uint16_t mode_offset = 0, sta_offset = 2, txreg_offset = 4, rxreg_offset = 6,
                        brg_offset = 8;
constexpr std::uint16_t urxda = 1 << 0;
constexpr std::uint16_t trmt = 1 << 8;
constexpr std::uint16_t ridle = 1 << 4;

} // namespace

Uart::Uart(Machine& machine, int number) : machine_(machine), number_(number) {}

void Uart::map_registers() {
    for (const std::uint16_t offset :
         {mode_offset, sta_offset, txreg_offset, rxreg_offset, brg_offset})
        machine_.map_sfr(static_cast<std::uint16_t>(base() + offset), *this);
}

void Uart::reset() {
    mode_ = 0;
    sta_ = trmt | ridle;
    brg_ = 0;
    output_.clear();
    input_.clear();
}

std::uint16_t Uart::peek(std::uint16_t address) {
    switch (address - base()) {
    case mode_offset:
        return mode_;
    case sta_offset:
        return static_cast<std::uint16_t>(sta_ | (input_.empty() ? 0 : urxda));
    case rxreg_offset:
        return input_.empty() ? 0 : input_.front();
    case brg_offset:
        return brg_;
    default:
        return 0;
    }
}

std::uint16_t Uart::read(std::uint16_t address) {
    const std::uint16_t value = peek(address);
    if (address - base() == rxreg_offset && !input_.empty()) input_.pop_front();
    return value;
}

void Uart::write(std::uint16_t address, std::uint16_t value) {
    switch (address - base()) {
    case mode_offset:
        mode_ = value;
        break;
    case sta_offset:
        // TRMT, RIDLE and URXDA are the module's.
        sta_ =
            static_cast<std::uint16_t>((value & ~(trmt | ridle | urxda)) | (sta_ & (trmt | ridle)));
        break;
    case txreg_offset:
        output_.push_back(static_cast<char>(value & 0xFF));
        break;
    case brg_offset:
        brg_ = value;
        break;
    default:
        break;
    }
}

} // namespace sim
