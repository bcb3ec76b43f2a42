/*
 * Compiles the input functions that call one run-time routine and store what it returns. A
 * constant row for each function holds what differs between them, and one shared function turns a
 * row into output: marker, request symbol, routine requests, slot variables, call, then the store
 * into the destination. The public functions pick their row and pass the destination through; the
 * RC5IN one first checks a switch and may refuse.
 */
#include "compiler/board/Keyboard_mouse_infrared.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/io/Command_results.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <string>
#include <string_view>

namespace {

using K = Result_kind;

// One input function: the symbol the include texts read, the library routines it asks for,
// whether it uses slot 1 of the pin routines, the routine it calls and its result's kind per
// destination. IRIN leaves its word in PP0 and its byte in W0.
struct Input_function {
    std::string_view request; // "" for none
    // Places left empty are skipped when the routines are requested, so a row may name none, one
    // or two.
    std::array<std::string_view, 2> routines;
    bool slot_variables;
    std::string_view routine;
    Result_column result;
    bool word_in_pp0 = false;
};

constexpr Result_column byte_result = result_column_of(K::byte);
constexpr Result_column word_result{K::byte, K::word, K::word, K::byte, K::word, K::word};

// The empty request means no request symbol is defined for this function, unlike the other rows.
constexpr Input_function keyboard_in{"", {}, false, "kb__in", byte_result};
constexpr Input_function mouse_in{"__SYSCOM_MOUSEIN_REQ_", {}, false, "mse__in", byte_result};
constexpr Input_function irin{"__SYSCOM_IRIN_REQ_", {}, false, "ir__in", word_result, true};
// The called routine is missing from the requested list because the program has to define it; the
// delay routine is still requested from the library.
constexpr Input_function rc5in{
    "__SYSCOM_RC5IN_REQ_", {"__delay__us_"}, true, "__rc5in_", word_result};
// Here the called routine comes from the library, so it is requested together with the pulse
// routine.
constexpr Input_function sonyin{
    "__SYSCOM_SONYIN_REQ_", {"__pulsein_", "__sonyin_"}, true, "__sonyin_", word_result};

// Tells which destinations need IRIN's word fetched from PP0. For other types, such as a byte or a
// bit, the answer is false and W0 keeps the byte the routine left.
bool is_word_row(std::uint8_t type) {
    return type == type_word || type == type_dword || type == type_float || type == type_double;
}

void compile_input_function(const Input_function& f, std::uint8_t destination_type,
                            const std::string& destination_name, std::int32_t destination_bit) {
    emit_source_marker();
    if (!f.request.empty()) define_request_symbol(std::string(f.request));
    for (std::string_view routine : f.routines)
        if (!routine.empty()) request_library_routine(std::string(routine));
    if (f.slot_variables) {
        declare_system_variable("PRTA1");
        declare_system_variable("PINM1");
    }
    // Requests and variable declarations are made before this call is written; the result handling
    // below relies on what the routine leaves behind.
    emit_call(std::string(f.routine));
    // The word of IRIN's word rows waits in PP0.
    if (f.word_in_pp0 && is_word_row(destination_type) && !destination_name.empty()) {
        // This move overwrites the byte in W0, so it has to stand after the call and before the
        // store. With an empty destination name it is left out and W0 stays as returned.
        declare_system_variable("PP0");
        emit_instruction("Mov.w PP0,W0");
    }
    store_command_result(f.result, destination_type, destination_name, destination_bit);
}

} // namespace

void compile_keyboard_in(std::uint8_t destination_type, const std::string& destination_name,
                         std::int32_t destination_bit) {
    compile_input_function(keyboard_in, destination_type, destination_name, destination_bit);
}

void compile_mouse_in(std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit) {
    compile_input_function(mouse_in, destination_type, destination_name, destination_bit);
}

void compile_irin(std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_input_function(irin, destination_type, destination_name, destination_bit);
}

// The program supplies __rc5in_ itself, after #DISABLE RC5IN; otherwise it is refused.
void compile_rc5in(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit) {
    // Checked before the shared function runs, so a refused statement writes no marker, declares
    // no variables and emits no call.
    if (!is_switch_disabled("RC5IN")) {
        report_error_text_pass3(error_code::text, "RC5In is not supported with Korvex24 yet");
        return;
    }
    compile_input_function(rc5in, destination_type, destination_name, destination_bit);
}

void compile_sonyin(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit) {
    compile_input_function(sonyin, destination_type, destination_name, destination_bit);
}
