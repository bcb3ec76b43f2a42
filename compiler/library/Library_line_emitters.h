#pragma once
// The line emitters of the library part of the assembler file: they write into library_lines,
// in every pass, lower-cased as the program emitters lower-case (double-quoted spans and
// character constants keep their letters).

#include <cstdint>
#include <string>

// The text, lower-cased, as one line.
void lib_emit_line(const std::string& text);

// Upper-case hexadecimal digits of the value, at least four ("0800", "1A2B3").
std::string hex_digits(std::uint32_t value);
