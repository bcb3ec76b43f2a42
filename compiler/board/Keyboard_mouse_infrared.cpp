#include "compiler/board/Keyboard_mouse_infrared.h"

#include "compiler/scan/Diagnostics.h"

void compile_keyboard_in(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_keyboard_in");
}

void compile_mouse_in(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_mouse_in");
}

void compile_irin(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_irin");
}

void compile_rc5in(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_rc5in");
}

void compile_sonyin(std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_sonyin");
}
