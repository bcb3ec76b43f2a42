/*
 * Keeps the fixed tables of parts and analog pins, and hands out views of them and pointers into
 * them. The tables last for the whole program, so callers can hold on to a Device pointer and
 * compare devices by address.
 */
#include "tools/sim/Sim_device.h"

#include "platform/Letter_case.h"

#include <array>
#include <string>

namespace sim {

namespace {

constexpr std::array<Device, 3> table = {{
    {"24FJ64GA002", isa::Family::pic24f, 0x27FF, 0x00ABFF, 0x00ABFC, 4, 2, 5, false},
    {"24HJ128GP502", isa::Family::pic24h, 0x27FF, 0x0157FF, 0xF80000, 0x18, 1, 4, true},
    {"33FJ128GP802", isa::Family::dspic33f, 0x47FF, 0x0157FF, 0xF80000, 0x18, 1, 4, true},
}};

constexpr std::array<Analog_pin, 10> analog_table = {{
    {'A', 0, 0},
    {'A', 1, 1},
    {'B', 0, 2},
    {'B', 1, 3},
    {'B', 2, 4},
    {'B', 3, 5},
    {'B', 15, 9},
    {'B', 14, 10},
    {'B', 13, 11},
    {'B', 12, 12},
}};

} // namespace

std::span<const Analog_pin> analog_pins() {
    return analog_table;
}

std::span<const Device> devices() {
    return table;
}

const Device* device_named(std::string_view name) {
    std::string lower = to_lower_ascii(name);
    // At most one prefix is dropped: "dsPIC33FJ128GP802" becomes "33fj128gp802", which matches the
    // third row.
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
    // Picked by position, so a change to the table's order must keep this index right.
    return table[2];
}

} // namespace sim
