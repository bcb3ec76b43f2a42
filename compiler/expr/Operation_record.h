#pragma once
// The record of one binary operation that the expression compiler fills and the dispatcher
// reads. The pre-scan shares its operation counter as its operand count.

#include <cstdint>

// 1-based number of the next operation of the expression.
extern std::int32_t operation_counter;

// The next free entry of the expression stack: 7 at the start of every pass and of every
// statement, so that nested expressions stack their entries above the outer ones.
extern std::int32_t expression_stack_top;

void reset_operation_record_state();
