#include "compiler/board/Pulse_commands.h"

#include "compiler/scan/Diagnostics.h"

void compile_pwm() {
    not_built_yet("compile_pwm");
}

void compile_pulsout() {
    not_built_yet("compile_pulsout");
}

void compile_servo() {
    not_built_yet("compile_servo");
}

void compile_pulsin(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_pulsin");
}

void compile_pot(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_pot");
}

void compile_rcin(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_rcin");
}

void compile_counter(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_counter");
}
