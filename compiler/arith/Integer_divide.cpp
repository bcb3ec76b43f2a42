#include "compiler/arith/Integer_divide.h"

#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/library/Library_routine_table.h"

void emit_unsigned_divide32_call() {
    request_library_routine("__unsigned__divide32_");
    emit_call("__unsigned__divide32_");
}

void register_integer_divide_members() {
    register_integer_divide_dword_members();
}
