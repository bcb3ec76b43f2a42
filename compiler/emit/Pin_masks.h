#pragma once
// Pin masks for the library's run-time pin routines, the TOGGLE forms, the xor-with-all-ones
// complements and the element step of the pointer operands.

#include <cstdint>
#include <string>

// PRTA1 := address of the pin's PORTx register, PINM1 := 1 << bit.
void load_pin_mask_1(const std::string& var, int bit);
void load_pin_mask_2(const std::string& var, int bit);
void emit_toggle_bit(const std::string& var, std::uint8_t bit);
// Pins 0 to 15 are PORTA, 16 to 31 PORTB; the pin is made an output.
void emit_toggle_pin_number(const std::string& pin);
void emit_toggle_port_bit(const std::string& var, std::uint8_t bit);
void emit_byte_xor_255(const std::string& var);
void emit_word_xor_65535(const std::string& var);
void emit_dword_xor_4294967295(const std::string& var);
// var := var + width/8 (kind 1) or var - width/8 (kind 2).
void emit_step_by_element_size(const std::string& var, std::uint8_t width, std::uint8_t kind);
