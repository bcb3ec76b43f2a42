/*
 * Provides a separate store entry point for each kind of destination: byte, word, dword, qword,
 * float, double and bit. All seven have the same parameter list, so choosing another destination
 * type changes only the function called and not the arguments. Each passes its own name to
 * not_built_yet, which tells the reports apart, and reads none of its arguments.
 */
#include "compiler/statements/Scalar_stores.h"

#include "compiler/scan/Diagnostics.h"

void assign_to_byte(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                    Type_code, std::int32_t) {
    not_built_yet("assign_to_byte");
}

void assign_to_word(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                    Type_code, std::int32_t) {
    not_built_yet("assign_to_word");
}

void assign_to_dword(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                     Type_code, std::int32_t) {
    not_built_yet("assign_to_dword");
}

void assign_to_qword(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                     Type_code, std::int32_t) {
    not_built_yet("assign_to_qword");
}

void assign_to_float(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                     Type_code, std::int32_t) {
    not_built_yet("assign_to_float");
}

void assign_to_double(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                      Type_code, std::int32_t) {
    not_built_yet("assign_to_double");
}

void assign_to_bit(char, const std::string&, std::uint8_t, std::uint8_t, const std::string&,
                   Type_code, std::int32_t) {
    not_built_yet("assign_to_bit");
}
