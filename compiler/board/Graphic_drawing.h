#pragma once
// The graphic LCD drawing commands.

#include <cstdint>

// PLOT y, x (set 1) or UNPLOT y, x (set 0).
void compile_plot(std::uint8_t set);
void compile_circle();
void compile_box();
void compile_line_statement();
void compile_lineto();
