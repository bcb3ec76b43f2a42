#include "compiler/io/Serial_output.h"

#include "compiler/scan/Diagnostics.h"

void compile_rsout(std::uint8_t) {
    not_built_yet("compile_rsout");
}

void compile_hrsout1(std::uint8_t) {
    not_built_yet("compile_hrsout1");
}

void compile_hrsout2(std::uint8_t) {
    not_built_yet("compile_hrsout2");
}

void compile_hrsout3(std::uint8_t) {
    not_built_yet("compile_hrsout3");
}

void compile_hrsout4(std::uint8_t) {
    not_built_yet("compile_hrsout4");
}

void compile_hserout1(std::uint8_t) {
    not_built_yet("compile_hserout1");
}

void compile_hserout2(std::uint8_t) {
    not_built_yet("compile_hserout2");
}

void compile_hserout3(std::uint8_t) {
    not_built_yet("compile_hserout3");
}

void compile_hserout4(std::uint8_t) {
    not_built_yet("compile_hserout4");
}

void compile_outreserve1() {
    not_built_yet("compile_outreserve1");
}

void compile_outreserve2() {
    not_built_yet("compile_outreserve2");
}

void compile_outreserve3() {
    not_built_yet("compile_outreserve3");
}

void compile_outreserve4() {
    not_built_yet("compile_outreserve4");
}
