#pragma once
// The stack sized for the library routines the program uses: without DECLARE STACK_SIZE the
// stack grows past its default when the deepest required routine and the program's own calls
// above it would not fit; with it, the user's size stands and a warning names the routine
// that needs more.

#include <cstdint>

// The bytes kept above the deepest routine's need for the program's own calls: five nested
// GOSUB or CALL return addresses. The compiler does not follow the program's call depth, and
// the default stack of 120 bytes leaves the same room above a routine of 100.
inline constexpr std::uint32_t program_call_margin = 20;

// The bytes the fitting added to stack_size; they stay through the next pass's walk, so that
// code written during the walk (CLEAR's fill) sees the stack of the last walk's end.
extern std::uint32_t library_stack_growth;

// At the end of every walk, before the interrupt framings' growth: without a declared size,
// stack_size becomes the larger of its setting and the deepest required routine's need plus
// program_call_margin; with one, a warning (listed in pass 3) when the declared size is
// smaller than that routine's need.
void fit_stack_to_library_routines();

void reset_library_stack_fit_state();
