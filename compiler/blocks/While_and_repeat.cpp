#include "compiler/blocks/While_and_repeat.h"

#include "compiler/blocks/Block_statement_support.h"
#include "compiler/blocks/Condition_parser.h"
#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Source_markers.h"

namespace {

// The statement's own position again after its body, which may have recorded the position of
// a block statement inside it.
void record_position(const std::string& file, std::int32_t line) {
    statement_file_name = file;
    statement_line_number = line;
}

// The body of a block form: the lines after the statement's first line up to a closing word.
void compile_loop_body(const std::string& break_label, const std::string& continue_label) {
    ++current_line_index;
    statement_word.clear();
    compile_body_lines(break_label, continue_label);
    // The closing word is this loop's, or the loop reports it as its pairing error.
    clear_misplaced_mark();
}

// A token that ends a condition where no condition was written: the line's end or a comment.
bool ends_the_line(const std::string& token) {
    return token.empty() || token == "'" || token == ";";
}

// Nothing but a comment may follow the closing word of a loop.
void check_closing_line_end(const char* message) {
    if (!only_comment_follows()) report_error_ending_line(error_code::text, message);
}

} // namespace

void compile_while_statement(std::int32_t line_number, const std::string& file_name) {
    begin_condition(file_name, line_number);
    emit_source_marker();
    statement_word.clear();
    start_condition_scan();
    const std::string top_label = new_block_label();
    const std::string exit_label = new_block_label();
    place_block_label(top_label);

    next_condition_token();
    // No condition (the line's end, a comment or the colon of the single-line form): the loop
    // runs until a BREAK leaves it.
    if (!ends_the_line(condition_token) && condition_token != ":")
        compile_condition(exit_label, false);

    if (ends_the_line(condition_token)) {
        compile_loop_body(exit_label, top_label);
        record_position(file_name, line_number);
        condition_token = statement_word;
        condition_char = 0;
        const bool closed = condition_token == "WEND";
        const int after_word = scan_pos;
        expect_block_keyword("WEND");
        if (closed) {
            scan_pos = after_word;
            check_closing_line_end(
                "Wend terminated the line. No commands are allowed after it on the same line");
        }
        emit_source_marker();
        emit_block_goto(top_label);
        place_block_label(exit_label);
        statement_word.clear();
        return;
    }

    if (condition_token != ":") {
        report_error_ending_line(error_code::text, "Colon Required between commands");
        statement_word.clear();
        return;
    }
    // An error in the condition has ended the line, and the body with it.
    if (line_has_error == 1) {
        statement_word.clear();
        return;
    }
    // The statements after the colon, which the look-ahead has passed.
    --scan_pos;
    skip_blanks();
    statement_word.clear();
    compile_body_line(exit_label, top_label);
    record_position(file_name, line_number);
    condition_token = statement_word;
    const bool closed = condition_token == "WEND";
    const int after_word = scan_pos;
    expect_block_keyword("WEND");
    emit_block_goto(top_label);
    place_block_label(exit_label);
    statement_word.clear();
    if (closed) {
        scan_pos = after_word;
        check_closing_line_end(
            "Wend terminated the line. No commands are allowed after it on the same line");
    }
}

void compile_repeat_statement(std::int32_t line_number, const std::string& file_name) {
    begin_condition(file_name, line_number);
    emit_source_marker();
    start_condition_scan();
    const std::string top_label = new_block_label();
    const std::string exit_label = new_block_label();
    const std::string continue_label = new_block_label();
    place_block_label(top_label);

    const bool block_form =
        condition_char == '\0' || condition_char == '\'' || condition_char == ';';
    if (block_form) {
        compile_loop_body(exit_label, continue_label);
    } else {
        --scan_pos;
        skip_blanks();
        statement_word.clear();
        compile_body_line(exit_label, continue_label);
    }
    record_position(file_name, line_number);
    condition_token = statement_word;
    if (condition_token != "UNTIL") {
        // The pairing error; no condition is read from a line that holds none of this loop.
        expect_block_keyword("UNTIL");
        place_block_label(continue_label);
        place_block_label(exit_label);
        statement_word.clear();
        return;
    }

    place_block_label(continue_label);
    if (block_form) emit_source_marker();
    begin_condition(file_name, line_number);
    start_condition_scan();
    next_condition_token();
    compile_condition(top_label, false);
    if (!ends_the_line(condition_token))
        report_error_ending_line(
            error_code::text,
            "Until terminated the line. No commands are allowed after it on the same line");
    place_block_label(exit_label);
    statement_word.clear();
}
