#include "compiler/io/Number_output_items.h"

#include "compiler/scan/Diagnostics.h"

bool compile_dec_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_dec_modifier");
    return false;
}

bool compile_sdec_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_sdec_modifier");
    return false;
}

bool compile_hex_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_hex_modifier");
    return false;
}

bool compile_shex_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_shex_modifier");
    return false;
}

bool compile_bin_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_bin_modifier");
    return false;
}

bool compile_sbin_modifier(std::uint8_t, const std::string&, std::uint8_t) {
    not_built_yet("compile_sbin_modifier");
    return false;
}
