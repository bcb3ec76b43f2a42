#include "support/Symbol_fixture.h"

#include "compiler/scan/Integer_literals.h"
#include "compiler/shell/Compile_state.h"

#include <algorithm>

void add_test_register(const std::string& name, int address) {
    current_symbol_type = type_word;
    current_symbol_address = address;
    add_device_register_symbol(name);
}

void add_test_wregs() {
    current_pass = 1;
    for (int n = 0; n <= 15; ++n) add_test_register("WREG" + std::to_string(n), 2 * n);
}

void add_test_variable(const std::string& name, Type_code type, int address, bool is_signed) {
    current_symbol_type = type;
    current_symbol_aux = 0;
    for (int k = 0; k < std::max(1, type_byte_count(type)); ++k) {
        const std::string part = name + std::string(static_cast<std::size_t>(k), 'H');
        current_symbol_text = part;
        current_symbol_address = address + k;
        add_symbol(0, 2, ram_normal, part, category_variable, is_signed ? 1 : 0, k == 0 ? 1 : 0, 0,
                   0);
    }
}

void add_test_bit(const std::string& name, const std::string& container, int bit) {
    current_symbol_type = type_bit;
    current_symbol_aux = bit;
    current_symbol_text = container;
    add_symbol(0, 2, ram_normal, name, category_alias, 0, 1, 0, 0);
}

void add_test_constant(const std::string& name, const std::string& text, Type_code type) {
    current_symbol_type = type;
    current_symbol_aux = 0;
    current_symbol_text = text;
    current_symbol_address =
        type == type_int_constant ? static_cast<std::int32_t>(parse_integer_literal(text)) : 0;
    add_symbol(0, 2, ram_normal, name, category_constant, 0, 1, 0, 0);
}
