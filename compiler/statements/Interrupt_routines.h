#pragma once
// Interrupt routine state: the handler being compiled and, per vector, the system variables
// and temporaries its framing saves and restores.

#include <array>
#include <cstdint>
#include <string>

inline constexpr int interrupt_vector_count = 513;

extern std::uint8_t inside_isr;         // 1 between the start and the end of a handler
extern std::int32_t current_isr_vector; // the vector of the handler being compiled
// Per vector: comma-separated names, ascending without case distinction, no repeats.
extern std::array<std::string, interrupt_vector_count> isr_context_lists;
// 1 when the program has its own handler of vector 4 (the math-error trap), so that the library
// leaves out its default one.
extern std::uint8_t math_error_isr_defined;

// Inside a handler, adds the name to the vector's context list; otherwise does nothing.
void add_isr_context_variable(std::int32_t vector, const std::string& name);

// The start and the end of an interrupt routine (ISR and ENDISR, with an optional '-').
void compile_isr_start();
void compile_isr_end();

void reset_interrupt_state();
