#pragma once
// The library and start-up part of the assembler file, written after pass 4.

// Writes the head of the assembler file, the device equates and data sections, the constant
// data, every required library routine and the start-up code into library_lines.
bool generate_library_code();
