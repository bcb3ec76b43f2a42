#include "compiler/expr/Operation_record.h"

std::int32_t operation_counter = 1;

void reset_operation_record_state() {
    operation_counter = 1;
}
