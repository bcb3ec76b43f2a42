#pragma once
// The integer constant-expression evaluator: 32-bit arithmetic that wraps, with logical right
// shifts; division and remainder are unsigned unless an operand is signed (a negative literal or
// named constant, a negation, or a value worked out from one), and then truncate toward zero.
// Reads through the expression scanner; on return scan_char is the first character not taken
// and scan_pos one past it.

#include <cstdint>

std::uint32_t eval_int_constant_expression();
std::uint32_t eval_int_constant_expression_in_pass(int pass);
// Whether the value the last evaluation gave is signed: it holds a constant written with a
// minus or a negation (and no right shift by a count of 1 or more took that sign away).
bool int_constant_expression_signed();

std::uint32_t eval_int_shift(int pass);
std::uint32_t eval_int_additive(int pass);
std::uint32_t eval_int_multiplicative(int pass);
std::uint32_t eval_int_unary(int pass);
std::uint32_t eval_int_parenthesised(int pass);
std::uint32_t eval_int_primary(int pass);
