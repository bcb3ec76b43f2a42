#pragma once
// The interrupt handler being compiled and the context each vector's handler saves: the system
// variables and temporaries its body uses, which the symbol tables and the conditions add as
// they meet them. The handlers' framing is in procedures/Interrupt_routines.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int interrupt_vector_count = 513;

extern std::uint8_t inside_isr;         // 1 between the start and the end of a handler
extern std::int32_t current_isr_vector; // the vector of the handler being compiled
// Per vector: comma-separated names, ascending without case distinction, no repeats.
extern std::array<std::string, interrupt_vector_count> isr_context_lists;

// Inside a handler, adds the name to the vector's context list; otherwise does nothing.
void add_isr_context_variable(std::int32_t vector, const std::string& name);
// The names of the vector's context list in order; none for a vector outside the table.
std::vector<std::string> isr_context_names(std::int32_t vector);
