#include "compiler/expr/Operation_record.h"

std::int32_t operation_counter = 1;
std::int32_t expression_stack_top = 7;

void reset_operation_record_state() {
    operation_counter = 1;
    expression_stack_top = 7;
}
