#include "compiler/io/Text_output_items.h"

#include "compiler/scan/Diagnostics.h"

bool compile_cstr_output_item(std::uint8_t, const std::string&, std::uint8_t, std::uint8_t) {
    not_built_yet("compile_cstr_output_item");
    return false;
}

bool compile_estr_output_item(std::uint8_t, const std::string&, int) {
    not_built_yet("compile_estr_output_item");
    return false;
}
