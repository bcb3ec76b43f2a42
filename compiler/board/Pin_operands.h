#pragma once
// Pin operands: how a command reads a pin (a port.bit combination or a pin number) and hands it
// on, and the compile-time mapping of a constant pin number to its port.

#include <cstdint>
#include <optional>

struct Constant_pin {
    char port;        // 'A' to 'F'
    std::uint8_t bit; // 0 to 15
};

// Reads one pin operand at the scan position and writes the code that fills pin slot 1
// (PRTA1, PINM1) or 2 (PRTA2, PINM2): a port.bit combination as two word constants, any
// other numeric operand as a pin number in W0's low byte and a call of the slot's mask
// creator, which it requires. False when it reported an error; the command stops then. The
// command declares the slot's variables before.
bool compile_pin_operand(int slot);
// The form for commands that take only a port.bit combination of a port or latch register:
// slot 1 at compile time, never a routine.
bool compile_port_bit_operand();

// Pin n lies in port A for 0 to 15, B for 16 to 31, C for 32 to 47 ... F for 80 to 95, at bit
// n mod 16. A pin whose port the device lacks (or 96 and above) reports "Unknown Port" and
// gives nothing, so no command drops it silently.
std::optional<Constant_pin> constant_pin_port_bit(std::uint32_t pin);
