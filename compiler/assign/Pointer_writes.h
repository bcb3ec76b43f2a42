#pragma once
// Stores through a pointer: PTR8, PTR16, PTR32 and PTR64.

// PTRn (pointer) = value, width 8, 16, 32 or 64.
void compile_pointer_write(int width);
