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

// Per vector: 1 once the vector's handler has called the program's own code (GOSUB, CALL, ON
// GOSUB, a procedure), whose system variables and temporaries are not in its context list.
// Never cleared during a compile, as the lists.
extern std::array<std::uint8_t, interrupt_vector_count> isr_calls_program_code;

// Notes every name met for the program's list of system variables and temporaries; inside a
// handler also adds it to the vector's context list.
void add_isr_context_variable(std::int32_t vector, const std::string& name);
// Inside a handler, notes that it calls the program's own code.
void note_isr_program_call();
// A handler that calls the program's code saves every system variable and temporary the
// program uses: they are added to its list. Nothing for a handler that calls none.
void widen_isr_context_for_calls(std::int32_t vector);
// Notes a call of a procedure (by its upper-case name) inside or outside a handler; true once
// the procedure has been called from both. Its parameters, result and local variables lie in
// fixed RAM, so a handler's call changes them under an interrupted call of the main program.
bool note_procedure_call_place(const std::string& name);
// Empties the lists and the notes, once per compile.
void reset_isr_contexts();
// The names of the vector's context list in order; none for a vector outside the table.
std::vector<std::string> isr_context_names(std::int32_t vector);
