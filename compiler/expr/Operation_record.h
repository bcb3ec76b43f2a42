#pragma once
// The record of one binary operation that the expression compiler fills and the dispatcher
// reads. The pre-scan shares its operation counter as its operand count.

#include <cstdint>

// 1-based number of the next operation of the expression.
extern std::int32_t operation_counter;

void reset_operation_record_state();
