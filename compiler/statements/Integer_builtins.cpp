#include "compiler/statements/Integer_builtins.h"

#include "compiler/scan/Diagnostics.h"

void compile_abs(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_abs");
}

void compile_ncd(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_ncd");
}

void compile_dcd(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dcd");
}

void compile_isqr(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_isqr");
}

void compile_isin(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_isin");
}

void compile_icos(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_icos");
}

void compile_dig(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dig");
}
