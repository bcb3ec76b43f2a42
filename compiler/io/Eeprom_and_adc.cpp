#include "compiler/io/Eeprom_and_adc.h"

#include "compiler/scan/Diagnostics.h"

void compile_adin(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_adin");
}

void compile_ewrite() {
    not_built_yet("compile_ewrite");
}

void compile_cwrite() {
    not_built_yet("compile_cwrite");
}

void compile_cerase() {
    not_built_yet("compile_cerase");
}

void compile_eread(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_eread");
}

void compile_getpin(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_getpin");
}

void compile_div32(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_div32");
}
