/*
 * Routes array element loads by the array's type and defines the load, store and assign functions
 * for byte, word, dword and float arrays. load_array_element passes its destination on unchanged
 * to one of the four loads and adds a destination bit of 0. The loads, stores and assigns pass
 * their own names to not_built_yet and use none of their arguments; the assigns then return false,
 * which their declaration gives as the result of a refusal.
 */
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

void load_array_element(Type_code array, Type_code dest_type, const std::string& dest_name,
                        std::uint8_t array_signed) {
    // There is no bit parameter here, so a bit destination would be addressed as bit 0.
    switch (array) {
    case type_byte_array:
        load_byte_array_element(dest_type, dest_name, 0);
        break;
    case type_word_array:
        load_word_array_element(dest_type, dest_name, 0);
        break;
    case type_dword_array:
        load_dword_array_element(dest_type, dest_name, 0);
        break;
    // Any type other than the three integer arrays is taken for a float array, so callers must
    // check that the type is an array first. Only this load receives array_signed.
    default:
        load_float_array_element(array_signed, dest_type, dest_name, 0);
        break;
    }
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

bool assign_byte_array_element(const std::string&, std::uint8_t, char) {
    not_built_yet("assign_byte_array_element");
    return false;
}

bool assign_word_array_element(const std::string&, std::uint8_t, char) {
    not_built_yet("assign_word_array_element");
    return false;
}

bool assign_dword_array_element(const std::string&, std::uint8_t, char) {
    not_built_yet("assign_dword_array_element");
    return false;
}

bool assign_float_array_element(const std::string&, std::uint8_t, std::uint8_t, char) {
    not_built_yet("assign_float_array_element");
    return false;
}
