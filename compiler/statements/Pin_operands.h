#pragma once
// Pin operands: how a command reads a pin (a port.bit combination or a pin number) and hands it
// on, and the compile-time mapping of a constant pin number to its port.

#include <cstdint>
#include <optional>

struct Constant_pin {
    char port;        // 'A' to 'F'
    std::uint8_t bit; // 0 to 15
};

// Pin n lies in port A for 0 to 15, B for 16 to 31, C for 32 to 47 ... F for 80 to 95, at bit
// n mod 16. A pin whose port the device lacks (or 96 and above) reports "Unknown Port" and
// gives nothing, so no command drops it silently.
std::optional<Constant_pin> constant_pin_port_bit(std::uint32_t pin);
