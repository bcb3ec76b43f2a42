#include "compiler/procedures/Compile_time_directives.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Progress_window.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

std::int32_t ifsym_depth = 0;
std::int32_t ifmacro_label_counter = 0;

namespace {

// The label numbers of the kept #IFMACRO blocks (jump form) still open in this pass,
// innermost last: each #ENDIFMACRO places the label its own block jumps to.
std::vector<std::int32_t> open_ifmacro_labels;

std::string ifmacro_label(std::int32_t number) {
    return "_lblm__" + std::to_string(number);
}

// Where a directive stands, for a message about it that is found only at the source end.
struct Directive_place {
    int line_number = current_line_number;
    std::string file_name = current_file_name;
    std::uint8_t had_error = line_has_error;
};

void report_at(const Directive_place& place, const std::string& message) {
    const int line_number = current_line_number;
    const std::string file_name = current_file_name;
    const std::uint8_t had_error = line_has_error;
    current_line_number = place.line_number;
    current_file_name = place.file_name;
    line_has_error = place.had_error;
    report_error_text_pass3(error_code::text, message);
    current_line_number = line_number;
    current_file_name = file_name;
    line_has_error = had_error;
}

// A '-' after the directive word (blanks before it allowed) selects the form without a
// jump or label; it is stepped over.
bool step_over_hyphen() {
    if (skip_blanks() != '-') return false;
    ++scan_pos;
    return true;
}

// The names of an #IFMACRO, #IFSYM or #IFNSYM list, upper case, separated by commas. False
// when the list has an error (reported), the directive then ends.
bool read_name_list(const char* missing_message, bool must_be_macros,
                    std::vector<std::string>& names) {
    item_count = 0;
    for (;;) {
        read_item();
        if (item_text.empty()) {
            report_error_text_pass3(error_code::text, missing_message);
            return false;
        }
        if (must_be_macros && !find_macro(0, item_text)) {
            report_error_text_pass3(error_code::text, "No such Macro found " + item_text);
            return false;
        }
        names.push_back(item_text);
        const char next = skip_blanks();
        // A ':', ';' or comment after the last name ends the statement, as the line end does.
        if (next != 0 && is_statement_end_char(next)) return true;
        const bool comma = next == ',';
        if (!expect_comma_or_close_bracket()) return false;
        if (!comma || scan_pos >= line_length) return true;
    }
}

bool any_macro_used(const std::vector<std::string>& names) {
    for (const Macro_entry& entry : macro_table) {
        if (entry.name.empty()) break;
        if (entry.used == 0) continue;
        for (const std::string& name : names)
            if (entry.name == name) return true;
    }
    return false;
}

bool any_symbol_exists(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (symbol_exists(name)) return true;
    return false;
}

// The first item of the current line, hyphens included, upper case.
std::string first_item_of_line() {
    int pos = 0;
    while (pos < line_length && is_blank_or_control(upper_char_at(pos))) ++pos;
    std::string item;
    while (pos < line_length && is_item_char(upper_char_at(pos))) item += upper_char_at(pos++);
    return item;
}

// Moves to the next line of a skipped block; false at the source end.
bool next_skipped_line() {
    ++current_line_index;
    if (current_line_index % 40 == 0) set_gauge_position(current_line_index);
    pump_pending_messages();
    return current_line_index < source_line_count;
}

// Skips the lines after a directive's own up to the line whose first item closes the block,
// counting the blocks opened inside it. That line is consumed: the statement word is cleared,
// so the line loop compiles nothing of it and goes on after it. False when the source ended
// first; the line loop then goes on after the last line.
bool skip_block(std::initializer_list<std::string_view> openers,
                std::initializer_list<std::string_view> closers, std::int32_t& depth) {
    while (next_skipped_line()) {
        if (!read_source_line() || line_length == 0) continue;
        const std::string item = first_item_of_line();
        if (std::find(openers.begin(), openers.end(), item) != openers.end()) {
            ++depth;
        } else if (std::find(closers.begin(), closers.end(), item) != closers.end()) {
            --depth;
            if (depth <= 0) {
                scan_pos = line_length;
                statement_word.clear();
                return true;
            }
        }
    }
    current_line_index = source_line_count - 1;
    read_source_line();
    scan_pos = line_length;
    statement_word.clear();
    return false;
}

// #IFSYM and #IFNSYM: the block is compiled when the test of its names holds.
void compile_symbol_condition(bool keep_when_found, const char* unclosed_message) {
    ++ifsym_depth;
    const Directive_place place;
    std::vector<std::string> names;
    if (!read_name_list("Symbol's name is missing", false, names)) return;
    if (check_statement_end()) return;
    if (any_symbol_exists(names) == keep_when_found) {
        --ifsym_depth;
        return;
    }
    // Both openers count as nesting; the hyphen spellings do not. The count starts from this
    // block, so a directive that failed before (and left its 1 in ifsym_depth) cannot make
    // the skip run past this block's end.
    std::int32_t depth = 1;
    if (skip_block({"#IFSYM", "#IFNSYM"}, {"#ENDIFSYM"}, depth))
        --ifsym_depth;
    else
        report_at(place, unclosed_message);
}

// The pass-through directives with an operand: "<head><text>", or error 15 without one.
void pass_through(const char* head) {
    read_to_statement_end();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    emit_directive_line(head + item_text);
}

} // namespace

void compile_ifmacro_directive() {
    const Directive_place place;
    const bool jump_form = !step_over_hyphen();
    std::vector<std::string> names;
    if (!read_name_list("Macro's name is missing", true, names)) return;
    if (check_statement_end()) return;
    // Pass 2 meets the calls as it compiles them, so it cannot know yet which blocks the
    // program uses: it compiles them all, and whatever they declare or ask for exists when
    // passes 3 and 4 keep the used ones.
    if (current_pass == 2 || any_macro_used(names)) {
        if (jump_form) {
            open_ifmacro_labels.push_back(ifmacro_label_counter);
            emit_goto(ifmacro_label(ifmacro_label_counter++));
        }
        return;
    }
    std::int32_t depth = 1;
    if (!skip_block({"#IFMACRO", "#IFMACRO-"}, {"#ENDIFMACRO", "#ENDIFMACRO-"}, depth))
        report_at(place, "#IfMacro without #EndIfMacro");
}

void compile_endifmacro_directive() {
    if (step_over_hyphen()) return;
    if (open_ifmacro_labels.empty()) {
        // No kept block of the jump form is open: a label of its own, which nothing jumps to.
        emit_label(ifmacro_label(ifmacro_label_counter++));
        return;
    }
    emit_label(ifmacro_label(open_ifmacro_labels.back()));
    open_ifmacro_labels.pop_back();
}

void compile_ifsym_directive() {
    compile_symbol_condition(true, "#IfSym without #EndIfSym");
}

void compile_ifnsym_directive() {
    compile_symbol_condition(false, "#IfnSym without #EndIfSym");
}

void compile_endifsym_directive() {
    // The end of a block that was compiled: nothing to do.
}

void compile_local_directive() {
    pass_through(" Local ");
}

void compile_error_directive(std::int32_t) {
    if (skip_blanks() != '"') {
        report_error_text_pass3(error_code::text, "Missing quotes from error directive");
        return;
    }
    ++scan_pos;
    std::string text;
    while (scan_pos < line_length && upper_char_at(scan_pos) != '"')
        text += written_char_at(scan_pos++);
    if (scan_pos < line_length) ++scan_pos;
    emit_directive_line("    .Error \"(In Asm) " + text + "\"");
}

void compile_include_directive() {
    pass_through(" #Include ");
}

void compile_if_directive() {
    pass_through(".if ");
}

void compile_else_directive() {
    emit_directive_line(".else");
}

void compile_elseif_directive() {
    pass_through(".elseif ");
}

void compile_endif_directive() {
    emit_directive_line(".endif");
}

void compile_define_directive() {
    pass_through(".set ");
}

void compile_undefine_directive() {
    read_to_statement_end();
    if (item_text.empty()) report_error_pass3(error_code::item_missing);
}

void compile_ifdef_directive() {
    pass_through(".ifdef ");
}

void compile_ifndef_directive() {
    pass_through(".ifndef ");
}

void reset_compile_time_directives_pass_state() {
    ifsym_depth = 0;
    open_ifmacro_labels.clear();
}

void reset_compile_time_directives_state() {
    reset_compile_time_directives_pass_state();
    ifmacro_label_counter = 0;
}
