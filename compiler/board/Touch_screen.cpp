#include "compiler/board/Touch_screen.h"

#include "compiler/scan/Diagnostics.h"

void compile_touch_read(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_touch_read");
}

void compile_touch_active(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_touch_active");
}

void compile_touch_hotspot(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_touch_hotspot");
}

void compile_touch_hotspottable(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_touch_hotspottable");
}
