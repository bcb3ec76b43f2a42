#include "tools/sim/Sim_device.h"

#include "platform/Letter_case.h"

#include <array>
#include <string>

namespace sim {

namespace {

constexpr std::array<Device, 3> table = {{
    {"24FJ64GA002", isa::Family::pic24f, 0x27FF, 0x00ABFF, 0x00ABFC, 4},
    {"24HJ128GP502", isa::Family::pic24h, 0x27FF, 0x0157FF, 0xF80000, 0x18},
    {"33FJ128GP802", isa::Family::dspic33f, 0x47FF, 0x0157FF, 0xF80000, 0x18},
}};

} // namespace

std::span<const Device> devices() {
    return table;
}

const Device* device_named(std::string_view name) {
    std::string lower = to_lower_ascii(name);
    for (std::string_view prefix : {"dspic", "pic"})
        if (lower.starts_with(prefix)) {
            lower.erase(0, prefix.size());
            break;
        }
    for (const Device& d : table)
        if (to_lower_ascii(d.name) == lower) return &d;
    return nullptr;
}

const Device& largest_device() {
    return table[2];
}

} // namespace sim
