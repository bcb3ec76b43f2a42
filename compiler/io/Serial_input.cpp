#include "compiler/io/Serial_input.h"

#include "compiler/scan/Diagnostics.h"

void compile_rsin() {
    not_built_yet("compile_rsin");
}

void compile_hrsin1() {
    not_built_yet("compile_hrsin1");
}

void compile_hrsin2() {
    not_built_yet("compile_hrsin2");
}

void compile_hrsin3() {
    not_built_yet("compile_hrsin3");
}

void compile_hrsin4() {
    not_built_yet("compile_hrsin4");
}

void compile_hserin1() {
    not_built_yet("compile_hserin1");
}

void compile_hserin2() {
    not_built_yet("compile_hserin2");
}

void compile_hserin3() {
    not_built_yet("compile_hserin3");
}

void compile_hserin4() {
    not_built_yet("compile_hserin4");
}

void compile_inreserve1() {
    not_built_yet("compile_inreserve1");
}

void compile_inreserve2() {
    not_built_yet("compile_inreserve2");
}

void compile_inreserve3() {
    not_built_yet("compile_inreserve3");
}

void compile_inreserve4() {
    not_built_yet("compile_inreserve4");
}

void compile_rsin_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_rsin_function");
}

void compile_hrsin1_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_hrsin1_function");
}

void compile_hrsin2_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_hrsin2_function");
}

void compile_hrsin3_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_hrsin3_function");
}

void compile_hrsin4_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_hrsin4_function");
}

void compile_inreserve1_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_inreserve1_function");
}

void compile_inreserve2_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_inreserve2_function");
}

void compile_inreserve3_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_inreserve3_function");
}

void compile_inreserve4_function(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_inreserve4_function");
}
