#pragma once
// Interrupt routines: the framing of a handler (its entry label, the context it saves and
// restores), the framing mode of each vector and the stack room the framing needs. The
// system variables and temporaries each vector's handler saves are in symbols/Interrupt_contexts.

#include "compiler/symbols/Interrupt_contexts.h"

#include <array>
#include <cstdint>
#include <string>

// The framing modes of isr_mode.
inline constexpr std::uint8_t isr_mode_none = 0;
inline constexpr std::uint8_t isr_mode_full_save = 1;
inline constexpr std::uint8_t isr_mode_unhandled = 3;
inline constexpr std::uint8_t isr_mode_shadow = 5;

// Per vector: how this pass's handler frames itself (one of the modes above).
extern std::array<std::uint8_t, interrupt_vector_count> isr_mode;
// The words the full-save framings of this pass push, counted while stack_expand is set.
extern std::uint32_t isr_push_count;
// 1 when the program has its own handler of vector 4 (the math-error trap), so that the library
// leaves out its default one.
extern std::uint8_t math_error_isr_defined;

// "Push <name>" for each name of the vector's list in order, and "Pop <name>" in reverse.
void push_isr_context(std::int32_t vector);
void pop_isr_context(std::int32_t vector);

// The start and the end of an interrupt routine (ISR and ENDISR, with an optional '-').
void compile_isr_start();
void compile_isr_end();

// Ends the gathering of the open handler's library routines (at its end, at a later start after
// a hand-written RETFIE closed it, and before the stack is fitted to the routines): the
// program's routine flags are the union again.
void close_handler_routine_watch();

// At the end of every pass: stack_size becomes the settings' size (grown for the library's
// routines when none is declared), 2 bytes for every word the pass's framings pushed, and for
// every handler its interrupt frame and the stack need of the deepest routine its body calls
// (of the whole program, for a handler that calls the program's own code). The
// next pass start takes this growth back off, so each pass ends with the same size, whether or
// not (and wherever) the program declares one.
void apply_isr_stack_growth();

// Clears the framing modes and the pushed words, and takes the last pass's growth back off
// stack_size; at every pass start.
void reset_interrupt_pass_state();
void reset_interrupt_state();
