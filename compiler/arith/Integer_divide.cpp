#include "compiler/arith/Integer_divide.h"

#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/library/Library_routine_table.h"

void emit_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Repeat #17");
    emit_instruction("Div.U " + dividend + "," + divisor);
}

void emit_guarded_divide16(const std::string& dividend, const std::string& divisor) {
    emit_instruction("Cp0.w " + divisor);
    emit_instruction("Bra Z,$ + 6");
    emit_divide16(dividend, divisor);
}

void emit_unsigned_divide32_call() {
    request_library_routine("__unsigned__divide32_");
    emit_call("__unsigned__divide32_");
}

void register_integer_divide_members() {
    register_integer_divide_dword_members();
}
