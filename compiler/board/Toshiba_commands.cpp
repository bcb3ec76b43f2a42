/*
 * Compiles the two T6963 statements into load instructions and calls, working from the scan
 * position of the current line. Both entry points pass the same LCD type gate first, then request
 * the pieces of display text they call. The command statement picks one of three routines by
 * whether a parameter follows and how wide it is. The pattern statement sets the address first,
 * then hands each bracketed item to a callback that ends in calls of one data routine with the
 * byte in W0. A helper that reports an error returns false or nullopt, and its caller stops there.
 */
#include "compiler/board/Toshiba_commands.h"

#include "compiler/board/Lcd_state.h"
#include "compiler/board/Operand_bytes.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w2 = "WREG2";
const std::string w6 = "WREG6";

const std::string data_routine = "__T6963C_hWriteDisplayData";

// Both commands talk to the T6963 only. Their routines come from the display's include text,
// which starts the display on first use through BPF.
bool begin_toshiba_command() {
    // Tested before anything is written, so a refused statement leaves no source marker, no BPF
    // declaration and no request behind.
    if (lcd_type != lcd_kind::toshiba) {
        report_error_text_pass3(
            error_code::text, "Invalid LCD type for this command. Toshiba T6963 Graphic LCD only");
        return false;
    }
    emit_source_marker();
    declare_system_variable("BPF");
    define_lcd_requests({"GLCD_HELPERS"});
    return true;
}

// ---- TOSHIBA_COMMAND ----

enum class Cast { none, byte, word };
enum class Width { byte, word };

bool peeked_word_is(std::string_view word) {
    return item_is_quoted == 0 && item_text == word;
}

// BYTE and WORD before the parameter, read; the last one given counts. nullopt after an error.
std::optional<Cast> read_parameter_cast() {
    // BYTE is tried before WORD, so "BYTE WORD x" ends as a word cast. Each accepted cast is
    // followed by a new peek, which leaves item_text holding the item after it for the checks
    // below.
    Cast cast = Cast::none;
    peek_dotted_item();
    if (peeked_word_is("BYTE")) {
        read_dotted_item();
        cast = Cast::byte;
        peek_dotted_item();
    }
    if (peeked_word_is("WORD")) {
        read_dotted_item();
        cast = Cast::word;
        peek_dotted_item();
    }
    // WORD is listed although it is a valid cast: one WORD has already been read above, so finding
    // it here means a second one, as in "WORD WORD x".
    for (std::string_view refused : {"DWORD", "FLOAT", "STRING", "BIT", "WORD"}) {
        if (!peeked_word_is(refused)) continue;
        report_error_text_pass3(error_code::text,
                                "Invalid cast at this Position. Byte or Word only");
        return std::nullopt;
    }
    if (refuses_macro_operand()) return std::nullopt;
    if (item_is_quoted == 0 && !item_text.empty() && lookup_keyword(item_text) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return std::nullopt;
    }
    return cast;
}

// The width the parameter at the scan position is sent with; the scan position stays.
// nullopt after an error.
std::optional<Width> parameter_width(Cast cast) {
    if (reports_missing_operand()) return std::nullopt;
    // An expression goes as a word unless BYTE was given, while a variable below goes as a byte
    // unless WORD was given, even when it is itself a word.
    if (operand_is_expression()) return cast == Cast::byte ? Width::byte : Width::word;
    const Width by_cast = cast == Cast::word ? Width::word : Width::byte;
    // The operand is read here only to learn its type. The position is put back because
    // load_operand reads the same operand again to load it.
    const int start = scan_pos;
    skip_sign_char();
    read_dotted_item();
    const Value_record operand = resolve_value(1, item_text);
    const Type_code type = operand.type;
    // Has to be worked out before scan_pos is restored, since the bracket is looked for right
    // after the array's name. An array without an index falls through to the error.
    const bool element = is_array_type(type) && skip_blanks_on_line() == '[';
    scan_pos = start;
    switch (type) {
    case type_int_constant:
    case type_float_constant:
        if (cast != Cast::none) return by_cast;
        // An uncast constant is sized by its value: 255 goes as a byte, 256 as a word.
        return parse_integer_literal(operand.text) > 0xFF ? Width::word : Width::byte;
    case type_byte:
    case type_bit:
    case type_word:
    case type_dword:
    case type_float:
    case type_double:
        return by_cast;
    case type_byte_array:
    case type_word_array:
        if (element) return by_cast;
        break;
    default:
        break;
    }
    // Keeps to one message when resolving the operand has already reported an error on this line.
    if (line_has_error == 0)
        report_error_text_pass3(error_code::text, "Unsupported variable type as the parameter");
    return std::nullopt;
}

// ---- TOSHIBA_UDG ----

void send_data_byte() {
    emit_call(data_routine);
}

// A String variable: its characters up to the terminator, the pointer in W1 saved around each.
void send_string_variable(const std::string& text) {
    // The generated loop tests each character before sending it, so an empty string sends nothing
    // and the terminator is never sent. W1 has already moved on to the next character when it is
    // pushed, so the pop resumes there whatever the data routine does to W1.
    load_immediate_to_word(text, w1);
    emit_label("1");
    emit_instruction("Mov.b [W1++],W0");
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    emit_instruction("Push.w W1");
    send_data_byte();
    emit_instruction("Pop.w W1");
    emit_bra("1b");
    emit_label("2");
}

// A single operand's bytes; false after an error.
bool send_single_operand() {
    define_lcd_requests({"GLCD_PARAM"});
    // A true result means the operand was dealt with here, though possibly with an error, so
    // line_has_error decides whether the list goes on.
    if (send_signed_operand(send_data_byte, type_word, Constant_loads::each_byte))
        return line_has_error == 0;
    std::string item;
    Value_record operand;
    if (!read_resolved_operand(item, operand)) return false;
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_string:
        send_string_variable(text);
        return true;
    case type_label:
        return send_code_table(text, "__glcd__code_udg_write");
    case type_quoted_string:
        // Only a quoted string of length one is taken, as its character code: "A" sends 65. Others
        // leave the switch and are reported as unsupported.
        if (operand.aux != 1 || text.empty()) break;
        send_byte_values({static_cast<std::uint8_t>(text[0])}, send_data_byte,
                         Constant_loads::each_byte);
        return true;
    default:
        if (send_operand_bytes(operand, send_data_byte, w2, Constant_loads::each_byte)) return true;
        break;
    }
    report_error_text_pass3(error_code::unsupported_type, item);
    return false;
}

// One item of the pattern list; false after an error, which ends the list.
bool send_pattern_item() {
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    const char first = skip_blanks();
    if (first == 'S' && peeked_word_is("STR")) return send_str_item(data_routine);
    const std::string word = letters_at_scan();
    if (item_is_quoted == 0 && is_refused_list_modifier(word)) {
        report_error_text_pass3(error_code::modifier_unsupported, word);
        return false;
    }
    if (first == '@' || first == '#') {
        report_error_text_pass3(error_code::modifier_unsupported, "ASCII");
        return false;
    }
    // CSTR before a code-memory table says what the table is.
    if (peeked_word_is("CSTR")) {
        // The word is only skipped; the type of the operand after it still decides how it is sent.
        read_dotted_item();
        peek_dotted_item();
    }
    if (reports_missing_operand()) return false;
    if (operand_is_expression()) {
        // An expression gives a single call, with its result in W0, unlike a variable, which may
        // need several bytes sent.
        compile_expression(type_word, w0, 0, false);
        send_data_byte();
        return true;
    }
    return send_single_operand();
}

} // namespace

void compile_toshiba_command() {
    if (!begin_toshiba_command()) return;
    // The command is loaded first, so the code that loads the parameter into W0 runs afterwards
    // and must leave W6 intact.
    if (!load_operand(type_word, w6, 0)) return;
    std::optional<Width> width;
    if (skip_blanks() == ',') {
        ++scan_pos;
        const std::optional<Cast> cast = read_parameter_cast();
        if (!cast) return;
        width = parameter_width(*cast);
        if (!width || !load_operand(type_word, w0, 0)) return;
    }
    // Still empty only when no comma followed the command, as a parameter that fails has already
    // returned. A parameter of 300 without a cast reaches the last branch.
    if (!width) {
        define_lcd_requests({"GLCD_COMMAND"});
        emit_call("send_toshiba__command_");
    } else if (*width == Width::byte) {
        define_lcd_requests({"GLCD_PARAM"});
        emit_call("send_toshiba__param_");
    } else {
        define_lcd_requests({"GLCD_PARAMS"});
        emit_call("send_toshiba__params_");
    }
    check_statement_end();
}

void compile_toshiba_udg() {
    if (!begin_toshiba_command()) return;
    define_lcd_requests({"GLCD_UDG"});
    if (!load_operand(type_byte, w0, 0)) return;
    // Must come before the list is compiled: the character in W0 is used up here, and the items
    // then reuse W0 for their data.
    emit_call("__T6963C_CalcUDGAddress");
    if (!expect_comma() || !expect_open_bracket()) return;
    compile_bracketed_items(send_pattern_item);
}
