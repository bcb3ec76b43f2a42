/*
 * Fills the compiler's current-line and source state from strings, so that tests can scan
 * statements without a source file. The load step creates the compile state and the line list, and
 * the pass runner walks that list with the test's action; the single-line helpers stop with the
 * scan position at the start of the text.
 */
#include "support/Marked_program.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/State_creation.h"
#include "platform/Letter_case.h"

#include <gtest/gtest.h>

void load_marked_lines(const std::vector<std::string>& lines, const std::string& source) {
    create_compile_state();
    source_path = source;
    source_lines.assign(lines.begin(), lines.end());
    source_line_count = static_cast<int>(source_lines.size());
    // What the main source's start marker records in pass 1.
    include_file_names[1] = source;
}

void run_pass(int pass, const std::function<void()>& per_line) {
    current_pass = pass;
    passes_running = true;
    // The loop below takes current_line_index as it finds it, and after a pass it stands at the
    // line count. Without this reset passes 2 to 4 would see no line.
    reset_pass_state();
    for (; current_line_index < source_line_count; ++current_line_index) {
        if (!read_source_line() || line_length == 0) continue;
        line_has_error = 0;
        scan_pos = 0;
        per_line();
    }
    passes_running = false;
}

void run_all_passes(const std::function<void()>& per_line) {
    for (int pass = 1; pass <= 4; ++pass) run_pass(pass, per_line);
}

void scan_text(const std::string& text, int pass) {
    load_marked_lines({text});
    current_pass = pass;
    reset_pass_state();
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(read_source_line());
    scan_pos = 0;
}

void set_statement_text(const std::string& text) {
    line_raw = text;
    line_as_written = text;
    line_upper = text;
    to_upper_cp1252_in_place(line_upper);
    line_length = static_cast<int>(text.size());
    scan_pos = 0;
    line_has_error = 0;
}
