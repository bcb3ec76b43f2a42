#include "compiler/expr/Parser.h"

#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Variable_counter.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/System_variables.h"

#include <stdexcept>

Expression_value current_value;
std::vector<Expression_value> Expression_stack(100);
std::int32_t expression_operand_count = 0;
std::uint8_t expression_is_signed = 0;
std::int32_t expression_start_top = 7;

Expression_value& expression_stack_entry(std::int32_t index) {
    if (index < 0) throw std::logic_error("expression stack entry below 0");
    const auto position = static_cast<std::size_t>(index);
    if (position >= Expression_stack.size()) Expression_stack.resize(position + 1);
    return Expression_stack[position];
}

Type_code Working_type() {
    const std::int32_t target = operation_record.target_type;
    if (has_double != 0 || target == type_double) return type_double;
    if (has_float != 0 || target == type_float) return type_float;
    if (has_dword != 0 || target == type_dword) return type_dword;
    return type_word;
}

void declare_stack_temporary(const std::string& name, Type_code type) {
    declare_system_variable(name);
    if (type == type_dword || type == type_float || type == type_double)
        declare_system_variable(name + "HH");
    if (type == type_double) {
        declare_system_variable(name + "HHHH");
        declare_system_variable(name + "HHHHHH");
    }
}

std::string new_stack_temporary(Type_code type) {
    const std::string name = "PP" + std::to_string(expression_stack_top);
    operation_record.left_text = name;
    current_symbol_type = type_word;
    declare_stack_temporary(name, type);
    return name;
}

int compile_expression(Type_code, const std::string&, std::uint8_t) {
    not_built_yet("compile_expression");
    return 0;
}

void compile_expression_into(std::uint8_t, Type_code type, const std::string& destination,
                             std::uint8_t bit) {
    compile_expression(type, destination, bit);
}

void reset_parser_state() {
    current_value = Expression_value();
    Expression_stack.assign(100, Expression_value());
    expression_operand_count = 0;
    expression_is_signed = 0;
    expression_start_top = 7;
}
