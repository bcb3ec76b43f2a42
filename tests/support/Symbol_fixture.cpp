/*
 * Builds symbol table entries directly, so that a test can have registers, variables, arrays, bits
 * and constants without parsing any declarations. Each helper works out names, addresses and
 * categories and hands them to the table, whose state is shared by all of them. A multi-byte
 * object becomes one symbol per byte, named with one more "H" for each byte up. Containers must be
 * added before the bits that alias them.
 */
#include "support/Symbol_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Integer_literals.h"

#include <algorithm>

void add_test_register(const std::string& name, int address) {
    add_device_register_symbol(name, type_word, address);
}

void add_test_wregs() {
    current_pass = 1;
    // Registers are two bytes wide, so WREG5 stands at 10.
    for (int n = 0; n <= 15; ++n) add_test_register("WREG" + std::to_string(n), 2 * n);
}

void add_test_variable(const std::string& name, Type_code type, int address, bool is_signed) {
    // A type with a byte count of zero still gets its one symbol. A four-byte x at 0x800 gives x,
    // xH, xHH and xHHH at 0x800 to 0x803, each carrying the full type.
    for (int k = 0; k < std::max(1, type_byte_count(type)); ++k) {
        const std::string part = name + std::string(static_cast<std::size_t>(k), 'H');
        add_symbol(0, 2, ram_normal, part, category_variable, is_signed ? 1 : 0, k == 0 ? 1 : 0, 0,
                   0, Symbol_place{part, address + k, type, 0});
    }
}

void add_test_array(const std::string& name, Type_code type, int address, int length,
                    bool is_signed) {
    struct Shape {
        int width;
        Type_code element_type;
        Symbol_category whole;
        Symbol_category parts[3];
        Symbol_category element;
    };
    // The parts list holds width - 1 categories: none for bytes, one for words, three for the
    // four-byte types. Any type not named in a case is laid out as a float array.
    const Shape shape = [&]() -> Shape {
        switch (type) {
        case type_byte_array:
            return {1, type_byte, category_byte_array, {}, category_byte_array_element};
        case type_word_array:
            return {2,
                    type_word,
                    category_word_array,
                    {category_word_array_high},
                    category_word_array_element};
        case type_dword_array:
            return {4,
                    type_dword,
                    category_dword_array,
                    {category_dword_array_h, category_dword_array_hh, category_dword_array_hhh},
                    category_dword_array_element};
        default:
            return {4,
                    type_float,
                    category_float_array,
                    {category_float_array_h, category_float_array_hh, category_float_array_hhh},
                    category_float_array_element};
        }
    }();
    const std::uint8_t signed_flag = is_signed ? 1 : 0;
    auto add = [&](const std::string& part, Type_code t, int at, Symbol_category category,
                   std::uint8_t user) {
        add_symbol(0, 2, ram_normal, part, category, signed_flag, user, 0, 0,
                   Symbol_place{part, at, t, 0});
    };
    add(name, type, address, shape.whole, 1);
    for (int k = 1; k < shape.width; ++k)
        add(name + std::string(static_cast<std::size_t>(k), 'H'), type, address + k,
            shape.parts[k - 1], 0);
    // The elements overlie the whole array's addresses. A word array a at 0x800 has a_1 at 0x802
    // and a_1H at 0x803. Unlike the array's parts, an element's bytes all share one category and
    // carry the element type.
    for (int i = 0; i < length; ++i) {
        const std::string element = name + "_" + std::to_string(i);
        for (int k = 0; k < shape.width; ++k)
            add(element + std::string(static_cast<std::size_t>(k), 'H'), shape.element_type,
                address + shape.width * i + k, shape.element, 0);
    }
}

void add_test_bit(const std::string& name, const std::string& container, int bit) {
    // The alias stands at its container's address, as a declared alias of it does.
    const int index = symbol_index(container);
    // The place names the container, not the bit. A container not yet in the table leaves the
    // address at 0.
    add_symbol(0, 2, ram_normal, name, category_alias, 0, 1, 0, 0,
               Symbol_place{container, index >= 0 ? get_symbol_address_at(index) : 0, type_bit,
                            bit});
}

void add_test_constant(const std::string& name, const std::string& text, Type_code type) {
    // The value travels in the field that holds an address for other symbols. Only an integer
    // constant is parsed; for other types the text alone carries the value.
    const std::int32_t value =
        type == type_int_constant ? static_cast<std::int32_t>(parse_integer_literal(text)) : 0;
    add_symbol(0, 2, ram_normal, name, category_constant, 0, 1, 0, 0,
               Symbol_place{text, value, type, 0});
}
