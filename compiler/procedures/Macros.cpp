/*
 * Turns a user macro's definition into assembler text: a .macro line with the parameter names, the
 * compiled body, then .endm. The header scan also stores the return type and sign in the macro's
 * table entry, if it has one. The flags and the current name set here are shared compiler state,
 * which the reset functions return to their starting values, per pass or per compile.
 */
#include "compiler/procedures/Macros.h"

#include "compiler/blocks/Block_statement_support.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

struct Return_word {
    std::string_view word;
    std::uint8_t type;
    std::uint8_t is_signed = 0;
};

// The word after the backslash of a header; the signed words give their unsigned codes and
// the sign.
constexpr std::array<Return_word, 10> return_words{{
    {"BYTE", type_byte},
    {"SBYTE", type_byte, 1},
    {"WORD", type_word},
    {"SWORD", type_word, 1},
    {"DWORD", type_dword},
    {"SDWORD", type_dword, 1},
    {"FLOAT", type_float},
    {"DOUBLE", type_double},
    {"LABEL", type_label},
    {"STRING", type_string},
}};

// The match is exact, so the word must already be in capitals. Null means that it is no return
// type, and the caller then picks the default.
const Return_word* return_word_row(const std::string& word) {
    for (const Return_word& row : return_words)
        if (row.word == word) return &row;
    return nullptr;
}

} // namespace

void compile_macro_definition(const std::string& name, std::int32_t header_line_number) {
    user_macro_used = 1;
    inside_macro_definition = 1;
    current_macro_name = name;
    emit_source_marker();
    read_dotted_item(); // MACRO or MACRO-
    // Kept now because compiling the body can change current_file_name, and a missing ENDM is
    // reported against the header's file.
    const std::string header_file = current_file_name;

    std::string header = ".macro " + name + " ";
    const int list_start = scan_pos;
    item_count = 0;
    outside_macro_definition = 0;

    int parameter_count = 0;
    while (true) {
        read_item();
        if (!item_text.empty()) ++parameter_count;
        // Every item brings its comma, even an empty one, so one comma too many always stands at
        // the end: A and B give "A,B,", and no parameters give ",". The pop_back below relies on
        // this.
        header += item_text + ",";
        if (skip_blanks() == '\\') {
            ++scan_pos;
            read_item();
            const Return_word* row = return_word_row(item_text);
            const std::uint8_t type = row ? row->type : std::uint8_t{type_word};
            if (!row)
                report_warning_pass3(warning_code::text,
                                     "Unrecognised Macro return type. Byte, Word, Dword, Float or "
                                     "String only. Defaulting to a Word return");
            if (Macro_entry* entry = macro_entry_named(name)) {
                entry->return_type = type;
                entry->return_signed = row ? row->is_signed : 0;
            }
            break;
        }
        // Read before the call, which can move scan_pos. The list goes on only if a comma stood
        // here and text is left on the line.
        const char separator = upper_char_at(scan_pos);
        expect_comma_or_end();
        if (separator != ',' || scan_pos >= line_length) break;
    }
    if (check_statement_end()) return;
    scan_pos = list_start;

    // The limit itself is allowed: with 10, ten parameters pass and eleven are refused before any
    // directive is written.
    if (parameter_count > max_macro_params) {
        report_error_text_pass3(error_code::text,
                                "Macro parameter limit of " +
                                    std::to_string(static_cast<std::uint32_t>(max_macro_params)) +
                                    " Exceeded");
        return;
    }
    header.pop_back();
    emit_directive_line(header);

    ++current_line_index;
    // Cleared so that ENDM found here after the body can only come from the body's own closing
    // word.
    statement_word.clear();
    compile_body_lines("", "");
    if (statement_word == "ENDM") {
        inside_macro_definition = 0;
        emit_directive_line(".endm");
    } else {
        // The body ran to the source's end or to another block's closing word: the report
        // names the line that opened the macro, and stands for that closing word too.
        clear_misplaced_mark();
        const int line_number = current_line_number;
        const std::string file_name = current_file_name;
        const std::uint8_t had_error = line_has_error;
        // The header's number counts from 1 and this one is set one lower: a header at 12 gives
        // 11.
        current_line_number = header_line_number - 1;
        current_file_name = header_file;
        line_has_error = 0;
        report_error_text_pass3(error_code::text, "] Macro without Endm");
        // Merges both flags, so an error already noted on the present line survives the report.
        line_has_error = static_cast<std::uint8_t>(had_error | line_has_error);
        current_line_number = line_number;
        current_file_name = file_name;
    }
    scan_pos = std::min(scan_pos, line_length);
    statement_word.clear();
}

// The '=' is optional. A word outside the two lists leaves the setting unchanged.
void compile_macro_params() {
    if (skip_blanks() == '=') {
        ++scan_pos;
        skip_blanks();
    }
    read_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    if (item_text == "ON" || item_text == "TRUE" || item_text == "1")
        macro_params_enabled = 1;
    else if (item_text == "OFF" || item_text == "FALSE" || item_text == "0")
        macro_params_enabled = 0;
}

// The macro table, the parameter limit and the MACRO_PARAMS setting are left alone, so they carry
// over from pass to pass.
void reset_macro_pass_state() {
    inside_macro_definition = 0;
    outside_macro_definition = 1;
    current_macro_name.clear();
    user_macro_used = 0;
}

void reset_macro_state() {
    clear_macro_table();
    last_macro_return_type = 1;
    max_macro_params = 10;
    macro_params_enabled = 1;
    reset_macro_pass_state();
}
