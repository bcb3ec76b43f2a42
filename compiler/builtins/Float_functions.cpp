#include "compiler/builtins/Float_functions.h"

#include "compiler/scan/Diagnostics.h"

void compile_sin(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_sin");
}

void compile_cos(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_cos");
}

void compile_tan(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_tan");
}

void compile_atan(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_atan");
}

void compile_asin(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_asin");
}

void compile_acos(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_acos");
}

void compile_log(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_log");
}

void compile_log10(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_log10");
}

void compile_exp(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_exp");
}

void compile_sqr(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_sqr");
}

void compile_floor(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_floor");
}

void compile_ceil(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_ceil");
}

void compile_atan2(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_atan2");
}

void compile_modf(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_modf");
}

void compile_fround(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_fround");
}

void compile_fnearest(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_fnearest");
}

void compile_dsin(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dsin");
}

void compile_dcos(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dcos");
}

void compile_dtan(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dtan");
}

void compile_datan(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_datan");
}

void compile_dasin(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dasin");
}

void compile_dacos(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dacos");
}

void compile_dlog(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dlog");
}

void compile_dlog10(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dlog10");
}

void compile_dexp(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dexp");
}

void compile_dsqr(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dsqr");
}

void compile_dfloor(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dfloor");
}

void compile_dceil(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dceil");
}

void compile_datan2(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_datan2");
}

void compile_modd(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_modd");
}

void compile_dround(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dround");
}

void compile_dnearest(std::uint8_t, std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dnearest");
}

void compile_pow(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_pow");
}

void compile_dpow(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_dpow");
}
