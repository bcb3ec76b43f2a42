#pragma once
// Declarations of scalar variables (byte, word, dword, float, double, bit) with their byte
// parts, modifiers (AT, SHARED, SYSTEM, HEAP, FAR, YRAM, DMA) and initial values.

#include <cstdint>
#include <string>

extern std::int32_t bit_container_counter;     // number of the current bit container
extern std::int32_t bit_container_fill;        // the bit the next bit variable takes
extern std::uint8_t new_bit_container_pending; // the next bit variable opens a container
extern std::int32_t bit_container_address;

void dim_byte_variable(std::uint8_t local, const std::string& name, const std::string& written,
                       std::uint8_t signed_flag);
void dim_word_variable(std::uint8_t local, const std::string& name, const std::string& written,
                       std::uint8_t signed_flag);
void dim_dword_variable(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t signed_flag);
void dim_float_variable(std::uint8_t local, const std::string& name, const std::string& written);
void dim_double_variable(std::uint8_t local, const std::string& name, const std::string& written);
void dim_bit_variable(std::uint8_t local, const std::string& name, const std::string& written);

void declare_byte_variable(std::uint8_t local, const std::string& name, const std::string& written,
                           std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref);
void declare_word_variable(std::uint8_t local, const std::string& name, const std::string& written,
                           std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref);
void declare_dword_variable(std::uint8_t local, const std::string& name, const std::string& written,
                            std::uint8_t signed_flag, std::uint8_t no_init, std::uint8_t by_ref);
void declare_float_variable(std::uint8_t local, const std::string& name, const std::string& written,
                            std::uint8_t no_init, std::uint8_t by_ref);
void declare_double_variable(std::uint8_t local, const std::string& name,
                             const std::string& written, std::uint8_t no_init, std::uint8_t by_ref);
// The bit number the bit was given (0 when refused).
std::int32_t declare_bit_variable(std::uint8_t local, const std::string& name,
                                  const std::string& written, std::uint8_t no_init,
                                  std::uint8_t by_ref);

// The address after AT: a constant expression, a constant, or a variable's or register's own
// address. An address where the variable's size bytes do not all fit the data space is an error
// naming the variable, and answers 0.
std::int32_t read_at_address(const std::string& written, std::uint32_t size);

// "= value" after a declaration compiles as an assignment; anything else must end the statement.
void compile_declaration_initial_value(const std::string& name, std::uint8_t no_init);

void reset_bit_container_pass_state();
