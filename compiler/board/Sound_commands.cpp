#include "compiler/board/Sound_commands.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/expr/Register_arguments.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <string_view>

namespace {

constexpr std::string_view on_time = "WREG6";
constexpr std::string_view off_time = "WREG7";
constexpr std::array<std::string_view, 2> dtmf_times = {on_time, off_time};

void declare_pin_slot() {
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
}

// The pin into slot 1, then the comma after it.
bool compile_tone_pin() {
    return compile_pin_operand(1) && expect_comma();
}

// The '[' after the times, when it stands next; the scan position moves only over it.
bool accept_open_bracket() {
    if (skip_blanks() != '[') return false;
    ++scan_pos;
    return true;
}

// The on-time and off-time of DTMFOUT up to and with the list's '[': both by default, the
// off-time by default after an on-time alone. Each time keeps the one loaded before it.
bool compile_dtmf_times() {
    if (accept_open_bracket()) {
        load_word_constant("200", std::string(on_time));
        load_word_constant("50", std::string(off_time));
        return true;
    }
    if (!load_kept_register_argument({}, on_time) || !expect_comma()) return false;
    if (accept_open_bracket()) {
        load_word_constant("50", std::string(off_time));
        return true;
    }
    return load_kept_register_argument(std::span(dtmf_times).first(1), off_time) &&
           expect_comma() && expect_open_bracket();
}

// One digit into W0 and its call; the times loaded before the list stay in W6 and W7.
bool compile_dtmf_digit() {
    if (!load_kept_register_argument(dtmf_times, "WREG0", type_byte)) return false;
    emit_call("__dtmfout_");
    return true;
}

// One note and its duration into W8 and W2, and the call.
bool compile_sound_note() {
    constexpr std::array<std::string_view, 2> note = {"WREG8", "WREG2"};
    if (!load_register_arguments(note)) return false;
    emit_call("_sound__");
    return true;
}

} // namespace

void compile_dtmfout() {
    define_request_symbol("__SYSCOM_DTMFOUT_REQ_");
    declare_pin_slot();
    request_library_routine("__dtmfout_");
    emit_source_marker();
    if (!compile_tone_pin() || !compile_dtmf_times()) return;
    compile_bracketed_items(compile_dtmf_digit);
}

void compile_freqout() {
    define_request_symbol("__SYSCOM_FREQOUT_REQ_");
    emit_source_marker();
    declare_pin_slot();
    request_library_routine("__freqout1_");
    if (!compile_tone_pin()) return;
    constexpr std::array<std::string_view, 3> registers = {"WREG6", "WREG7", "WREG2"};
    if (!load_register_arguments(std::span(registers).first(2))) return;
    if (skip_blanks() == ',') {
        ++scan_pos;
        if (!load_kept_register_argument(std::span(registers).first(2), registers[2])) return;
        emit_call("__freqout_");
    } else {
        emit_call("__freqout1_");
    }
    check_statement_end();
}

void compile_sound() {
    define_request_symbol("__SYSCOM_RANDOM_REQ_");
    define_request_symbol("__SYSCOM_SOUND_REQ_");
    emit_source_marker();
    declare_pin_slot();
    declare_system_variable("PP__RND");
    request_library_routine("_sound__");
    if (!compile_tone_pin() || !expect_open_bracket()) return;
    compile_bracketed_items(compile_sound_note);
}

void compile_sound2() {
    report_error_text_pass3(error_code::text, "The Sound2 command is not supported in Korvex24");
    define_request_symbol("__SYSCOM_SOUND2_REQ_");
}
