#pragma once
// Pin masks for the library's run-time pin routines, the mapping of a constant pin number to
// its port, the TOGGLE forms, the xor-with-all-ones complements and the element step of the
// pointer operands.

#include <cstdint>
#include <optional>
#include <string>

struct Constant_pin {
    char port;        // 'A' to 'F'
    std::uint8_t bit; // 0 to 15
};

// Pin n lies in port A for 0 to 15, B for 16 to 31, C for 32 to 47 ... F for 80 to 95, at bit
// n mod 16. A pin whose port the device lacks (or 96 and above) reports "Unknown Port" and
// gives nothing, so no command drops it silently.
std::optional<Constant_pin> constant_pin_port_bit(std::uint32_t pin);


// PRTA1 := address of the pin's PORTx register, PINM1 := 1 << bit.
void load_pin_mask_1(const std::string& var, int bit);
void load_pin_mask_2(const std::string& var, int bit);
void emit_toggle_bit(const std::string& var, std::uint8_t bit);
// A constant pin number's latch bit inverted and the pin made an output: pins 0 to 15 are
// port A, 16 to 31 port B and so on to port F; a port the device lacks is reported.
void emit_toggle_pin_number(const std::string& pin);
// var.bit inverted; a port register's bit in its latch, the pin then made an output. A
// direction register's bit is only inverted.
void emit_toggle_port_bit(const std::string& var, std::uint8_t bit);
void emit_byte_xor_255(const std::string& var);
void emit_word_xor_65535(const std::string& var);
void emit_dword_xor_4294967295(const std::string& var);
// var := var + width/8 (kind 1) or var - width/8 (kind 2).
void emit_step_by_element_size(const std::string& var, std::uint8_t width, std::uint8_t kind);
