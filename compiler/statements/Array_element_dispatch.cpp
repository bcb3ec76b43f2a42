#include "compiler/statements/Array_element_dispatch.h"

#include "compiler/scan/Diagnostics.h"

void load_byte_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("load_byte_array_element");
}

void load_word_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("load_word_array_element");
}

void load_dword_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("load_dword_array_element");
}

void load_float_array_element(std::uint8_t, Type_code, const std::string&, std::int32_t) {
    not_built_yet("load_float_array_element");
}

void store_byte_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("store_byte_array_element");
}

void store_word_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("store_word_array_element");
}

void store_dword_array_element(Type_code, const std::string&, std::int32_t) {
    not_built_yet("store_dword_array_element");
}

void store_float_array_element(std::uint8_t, Type_code, const std::string&, std::int32_t) {
    not_built_yet("store_float_array_element");
}
