#pragma once
// The WHILE ... WEND and REPEAT ... UNTIL loops.

#include <cstdint>
#include <string>

// WHILE condition, its body and WEND; line_number (1-based) and file_name place the pairing
// error.
void compile_while_statement(std::int32_t line_number, const std::string& file_name);
// REPEAT, its body and UNTIL condition; the same pairing-error place.
void compile_repeat_statement(std::int32_t line_number, const std::string& file_name);
