#pragma once
// Pushing a value of a type on the hardware stack and popping it back. Every pop takes the
// words off in the reverse order of the push of the same type.

#include <cstdint>
#include <string>

void emit_push_w0();
void emit_push_word(const std::string& var);
void emit_push_dword(const std::string& var);
void emit_push_float(const std::string& var);
void emit_push_double(const std::string& var);
void emit_push_dword_constant(const std::string& k);
void emit_pop_byte(const std::string& var);
void emit_pop_word(const std::string& var);
void emit_pop_dword(const std::string& var);
void emit_pop_float(const std::string& var);
void emit_pop_double(const std::string& var);
void emit_pop_bit(const std::string& var, std::uint8_t bit);
