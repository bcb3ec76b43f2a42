#pragma once
// The stack statements PUSH and POP of the language.

#include <cstdint>

// PUSH item, ...: flag 0 is the statement form, which requires the statement to end.
int compile_push(std::uint8_t flag);
// POP item, ...
void compile_pop();
