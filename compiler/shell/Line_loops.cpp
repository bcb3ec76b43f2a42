#include "compiler/shell/Line_loops.h"

#include "compiler/blocks/Block_statement_support.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Statement_dispatch.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Statement_start.h"

#include <array>
#include <string_view>

namespace {

template <std::size_t N> bool is_one_of(const std::array<std::string_view, N>& words) {
    for (std::string_view word : words)
        if (statement_word == word) return true;
    return false;
}

// The words that end the statements of a line (the empty word: a block compiler has taken its
// closing word).
bool ends_the_line() {
    static constexpr std::array<std::string_view, 9> words = {
        "", "ELSE", "ENDIF", "ELSEIF", "WEND", "CASE", "NEXT", "UNTIL", "ENDSELECT"};
    return is_one_of(words);
}

// The words that end a block body from pass 2 on.
bool ends_a_body() {
    static constexpr std::array<std::string_view, 9> words = {
        "ELSE", "ENDIF", "WEND", "CASE", "ELSEIF", "NEXT", "UNTIL", "ENDSELECT", "ENDM"};
    return is_one_of(words);
}

// The closing words that no opened block took, in pass 3.
bool is_misplaced_word() {
    static constexpr std::array<std::string_view, 7> words = {
        "NEXT", "ELSE", "ELSEIF", "ENDIF", "WEND", "ENDSELECT", "UNTIL"};
    return is_one_of(words);
}

// The display is touched every 25 lines only, so a long program pays nothing per line.
constexpr int lines_per_progress_step = 25;

} // namespace

void compile_line(const std::string& break_label, const std::string& continue_label) {
    // Once per call: a line reports at most one error.
    line_has_error = 0;
    do {
        label_only_statement = 0;
        scan_statement_start(scan_pos);
        if (label_only_statement == 0) {
            compile_statement(break_label, continue_label);
            if (ends_the_line()) return;
        }
        if (scan_pos < line_length) advance_to_next_statement();
        if (scan_pos < line_length && upper_char_at(scan_pos) == ':') {
            ++scan_pos;
            skip_blanks();
        }
    } while (scan_pos + 1 < line_length);
}

bool compile_lines(const std::string& break_label, const std::string& continue_label) {
    misplaced_block_word = 0;
    set_gauge_maximum(source_line_count);
    do {
        if (read_source_line() && line_length > 0) {
            marker_pending = 1;
            scan_pos = 0;
            statement_word.clear();
            compile_line(break_label, continue_label);
            if (current_pass > 1 && ends_a_body()) break;
        }
        ++current_line_index;
        if (current_line_index % lines_per_progress_step == 0) {
            set_gauge_position(current_line_index);
            pump_pending_messages();
        }
    } while (current_line_index < source_line_count);

    if (current_pass == 3 && current_line_index < source_line_count && is_misplaced_word()) {
        misplaced_block_word = 1;
        return false;
    }
    set_gauge_position(source_line_count);
    pump_pending_messages();
    return true;
}
