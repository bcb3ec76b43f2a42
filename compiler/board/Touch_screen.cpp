/*
 * Compiles the four touch-screen functions into a routine call whose word result goes from W0 into
 * the caller's destination. Each entry point picks a constant descriptor and passes it, with the
 * destination unchanged, to one shared sequence, so the functions differ only in routine, request
 * symbol and argument registers. The sequence reads from the current scan position, so the
 * function keyword must already have been consumed.
 */
#include "compiler/board/Touch_screen.h"

#include "compiler/board/Word_result_stores.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Register_arguments.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <span>
#include <string_view>

namespace {

// One touch function: the routine the include text supplies, the symbol it stands under there,
// and the registers its arguments go into, first argument first.
struct Touch_function {
    std::string_view routine;
    std::string_view request;
    std::array<std::string_view, 4> registers;
    // How many leading entries of registers are used; it must not exceed 4, since a span of that
    // length is taken from the array.
    std::size_t argument_count;
};

constexpr Touch_function touch_active{"_touch__active_", "TOUCH_ACTIVE", {}, 0};
constexpr Touch_function touch_read{"_touch__read_", "TOUCH_READ", {}, 0};
// In source order x goes into W7, y into W6, width into W5 and height into W0. W0 then also
// carries the result back.
constexpr Touch_function touch_hotspot{
    "_touch__hotspot_", "TOUCH_HOTSPOT", {"WREG7", "WREG6", "WREG5", "WREG0"}, 4};
constexpr Touch_function touch_hotspottable{
    "_touch__hotspot_table_", "TOUCH_HOTSPOTTABLE", {"WREG12"}, 1};

// The arguments as words into their registers, optionally inside brackets, then the call and
// the store of W0. An argument that fails to load, or a missing comma, ends it with no call.
void compile_touch_function(const Touch_function& f, std::uint8_t destination_type,
                            std::uint8_t is_signed, const std::string& destination_name,
                            std::int32_t destination_bit) {
    emit_source_marker();
    define_request_symbol("__SYSCOM_TOUCH_HELPERS_REQ_");
    define_request_symbol("__SYSCOM_" + std::string(f.request) + "_REQ_");
    const bool bracketed = accept_open_paren();
    // An empty register list is passed for the two functions without arguments. On failure the
    // request symbols above stay defined.
    if (!load_register_arguments(std::span(f.registers).first(f.argument_count))) return;
    // A missing bracket is reported without returning, so the call and the store are still
    // emitted.
    if (bracketed && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    emit_call(std::string(f.routine));
    // Must directly follow the call, because W0 is where the result is picked up.
    store_word_result(destination_type, is_signed, destination_name, destination_bit);
}

} // namespace

void compile_touch_read(std::uint8_t destination_type, std::uint8_t is_signed,
                        const std::string& destination_name, std::int32_t destination_bit) {
    compile_touch_function(touch_read, destination_type, is_signed, destination_name,
                           destination_bit);
}

void compile_touch_active(std::uint8_t destination_type, std::uint8_t is_signed,
                          const std::string& destination_name, std::int32_t destination_bit) {
    compile_touch_function(touch_active, destination_type, is_signed, destination_name,
                           destination_bit);
}

void compile_touch_hotspot(std::uint8_t destination_type, std::uint8_t is_signed,
                           const std::string& destination_name, std::int32_t destination_bit) {
    compile_touch_function(touch_hotspot, destination_type, is_signed, destination_name,
                           destination_bit);
}

void compile_touch_hotspottable(std::uint8_t destination_type, std::uint8_t is_signed,
                                const std::string& destination_name, std::int32_t destination_bit) {
    compile_touch_function(touch_hotspottable, destination_type, is_signed, destination_name,
                           destination_bit);
}
