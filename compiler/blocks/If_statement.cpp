#include "compiler/blocks/If_statement.h"

#include "compiler/blocks/Block_statement_support.h"
#include "compiler/blocks/Condition_parser.h"
#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"

#include <cctype>

namespace {

// A single-line IF that never reaches its end is cut off after this many parts.
constexpr int max_single_line_parts = 10000;

struct If_statement {
    std::int32_t line = 0;
    std::string file;
    std::string break_label;
    std::string continue_label;
    std::string chain_end_label; // after the last part, once an ELSEIF was compiled
    std::string false_label;     // where the current part's condition goes when it fails
    std::string target;          // the label the next condition jumps to; placed at the end
    bool elseif_seen = false;
    bool else_seen = false;
    std::int32_t temp_base = 0;
};

bool is_word_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '%' ||
           c == '.' || c == '#';
}

// The words a jump form looks for, in the statement's own text from scan_pos: outside quoted
// strings and before the comment. Each is the 0-based index of its first letter, or -1.
struct Statement_words {
    int then_at = -1;
    bool joins = false; // AND, OR or XOR
};

Statement_words find_statement_words() {
    Statement_words found;
    int i = scan_pos;
    while (i < line_length) {
        const char c = upper_char_at(i);
        if (c == '\'' || c == ';') break;
        if (c == '"') {
            ++i;
            while (i < line_length && upper_char_at(i) != '"') {
                if (upper_char_at(i) == '\\') ++i;
                ++i;
            }
            ++i;
            continue;
        }
        if (!is_word_character(c)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < line_length && is_word_character(upper_char_at(i))) ++i;
        const std::string word =
            line_upper.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        if (word == "THEN" && found.then_at < 0) found.then_at = start;
        if (word == "AND" || word == "OR" || word == "XOR") found.joins = true;
    }
    return found;
}

void record_position(const If_statement& s) {
    statement_file_name = s.file;
    statement_line_number = s.line;
}

enum class Jump_form { none, taken, ended };

// BREAK or CONTINUE after THEN: the loop's label, nothing after it on the line.
Jump_form loop_jump(const std::string& label, const char* word, const char* colon_message,
                    std::string& target) {
    read_word();
    if (skip_blanks() == ':') {
        report_error_ending_line(error_code::text, colon_message);
        return Jump_form::ended;
    }
    if (check_statement_end()) return Jump_form::ended;
    if (label.empty()) {
        report_error_ending_line(error_code::misplaced, word);
        return Jump_form::ended;
    }
    target = label;
    return Jump_form::taken;
}

// THEN BRA <label>, THEN BREAK and THEN CONTINUE: the condition jumps to the target when it
// holds. Only a statement with one THEN-ended condition and no AND, OR or XOR takes them.
Jump_form recognise_jump_form(If_statement& s, int& then_end, int& then_at) {
    const Statement_words words = find_statement_words();
    then_at = words.then_at;
    if (words.then_at < 0 || words.joins) return Jump_form::none;
    const int saved_pos = scan_pos;
    scan_pos = words.then_at + 4;
    then_end = scan_pos;
    peek_dotted_word();
    const std::string next = item_text;
    Jump_form form = Jump_form::none;
    if (next == "BRA") {
        read_word();
        read_word();
        const std::string label = item_text;
        if (!label.empty()) {
            form = Jump_form::taken;
            if (check_label_reporting(1, label, item_text_as_written)) {
                s.target = get_label_name(label);
                if (skip_blanks() == ':') {
                    report_error_ending_line(
                        error_code::text,
                        "The Label name terminated the line. No more commands are allowed to "
                        "follow it");
                    form = Jump_form::ended;
                } else if (check_statement_end()) {
                    form = Jump_form::ended;
                }
            }
        }
    } else if (next == "BREAK") {
        form = loop_jump(s.break_label, "BREAK",
                         "Break terminated the line. No more commands are allowed to follow it",
                         s.target);
    } else if (next == "CONTINUE") {
        form = loop_jump(s.continue_label, "CONTINUE",
                         "Continue terminated the line. No more commands are allowed to follow it",
                         s.target);
    }
    if (form != Jump_form::ended) scan_pos = saved_pos;
    return form;
}

// The condition of an ELSEIF, from the scan position after the word, against a new false
// label; false (after its message) when the parts loop is to end.
bool compile_elseif_condition(If_statement& s, bool block_form) {
    s.elseif_seen = true;
    begin_condition(s.file, s.line);
    statement_word.clear();
    expression_temp_counter = s.temp_base;
    const std::string next_false = new_block_label();
    emit_block_goto(s.chain_end_label);
    if (block_form) emit_source_marker();
    place_block_label(s.false_label);
    s.false_label = next_false;
    s.target = next_false;

    start_condition_scan();
    next_condition_token();
    if (condition_token.empty()) {
        statement_word.clear();
        report_code_ending_line(error_code::syntax);
        return false;
    }
    compile_condition(s.target, false);
    // An error in the condition has ended the line; a block goes on with its next part.
    if (line_has_error == 1) return block_form;
    --scan_pos;
    if (condition_token != "THEN") {
        statement_word.clear();
        report_error_ending_line(error_code::text,
                                 block_form
                                     ? "Then directive missing from ElseIf command"
                                     : "Then directive missing from single line ElseIf command");
        return false;
    }
    return true;
}

// The ELSE part starts: the part before it jumps to the end, the failed condition lands here.
void start_else_part(If_statement& s) {
    s.else_seen = true;
    s.target = new_block_label();
    emit_block_goto(s.target);
    place_block_label(s.false_label);
}

// The lines of the next part, up to the closing word that ends it.
std::string compile_part_lines(const If_statement& s) {
    ++current_line_index;
    statement_word.clear();
    compile_body_lines(s.break_label, s.continue_label);
    clear_misplaced_mark();
    record_position(s);
    return statement_word;
}

bool source_ended() {
    return current_line_index >= source_line_count;
}

void finish_statement(const If_statement& s) {
    emit_source_marker();
    place_block_label(s.target);
    if (s.elseif_seen) place_block_label(s.chain_end_label);
    statement_word.clear();
    jump_if_true_mode = 0;
}

void check_endif_line_end() {
    if (!only_comment_follows())
        report_error_ending_line(
            error_code::text,
            "EndIf terminated the Line. No commands are allowed to follow it on the same line");
}

void compile_block_form(If_statement& s) {
    std::string word = compile_part_lines(s);
    while (!source_ended() && word != "ENDIF") {
        if (word == "ELSEIF") {
            if (s.else_seen) {
                // Its lines go on with the ELSE part.
                report_error_ending_line(error_code::misplaced, "ELSEIF");
            } else {
                if (!compile_elseif_condition(s, true)) break;
                if (!only_comment_follows())
                    report_error_ending_line(error_code::text,
                                             "Then terminated the ElseIf line. No commands are "
                                             "allowed to follow it on the same line");
            }
            word = compile_part_lines(s);
            continue;
        }
        if (word == "ELSE") {
            if (s.else_seen) {
                report_error_ending_line(error_code::misplaced, "ELSE");
                word = compile_part_lines(s);
                continue;
            }
            if (!only_comment_follows()) {
                // The rest of the ELSE line is the first statement of the part.
                start_else_part(s);
                emit_source_marker();
                statement_word.clear();
                compile_body_line(s.break_label, s.continue_label);
                record_position(s);
                // A closing word on the ELSE line ends the part there.
                if (!statement_word.empty()) {
                    word = statement_word;
                    continue;
                }
            } else {
                start_else_part(s);
                emit_source_marker();
            }
            word = compile_part_lines(s);
            continue;
        }
        report_misplaced_closing_word(word);
        word = compile_part_lines(s);
    }
    if (source_ended()) {
        statement_word.clear();
        report_condition_error("If without corresponding EndIf", s.file, s.line);
        return;
    }
    if (word == "ENDIF") check_endif_line_end();
    finish_statement(s);
}

// The statements after THEN on the IF line, with their ELSEIF, ELSE and ENDIF.
void compile_single_line_form(If_statement& s) {
    peek_dotted_item();
    if (item_text.empty()) {
        statement_word.clear();
        report_error_ending_line(error_code::text,
                                 "Command or Assignment required after Then directive");
        return;
    }
    const std::string first = item_text;
    if (check_label(0, first) && !find_value(0, first).found()) {
        // THEN <label>: the body is a jump to it.
        read_item();
        if (check_statement_end()) {
            statement_word.clear();
            return;
        }
        emit_block_goto(get_label_name(first));
    }

    bool ended_by_endif = false;
    if (!only_comment_follows()) {
        // A closing word that the ELSE part stopped at, still to be looked at.
        bool word_pending = false;
        for (int part = 1; part <= max_single_line_parts; ++part) {
            if (!word_pending) {
                statement_word.clear();
                compile_body_line(s.break_label, s.continue_label);
                record_position(s);
            }
            word_pending = false;
            const std::string word = statement_word;
            if (word == "ENDIF") {
                ended_by_endif = true;
                break;
            }
            if (word == "ELSEIF") {
                if (s.else_seen)
                    report_error_ending_line(error_code::misplaced, "ELSEIF");
                else if (!compile_elseif_condition(s, false))
                    break;
            } else if (word == "ELSE") {
                if (s.else_seen) {
                    report_error_ending_line(error_code::misplaced, "ELSE");
                } else {
                    const int after_word = scan_pos;
                    if (skip_blanks() != ':') {
                        report_error_ending_line(error_code::text,
                                                 "Colon missing from after Else directive");
                        break;
                    }
                    start_else_part(s);
                    statement_word.clear();
                    scan_pos = after_word;
                    compile_body_line(s.break_label, s.continue_label);
                    record_position(s);
                    word_pending = is_closing_block_word(statement_word);
                    if (word_pending) continue;
                }
            } else {
                report_misplaced_closing_word(word);
            }
            if (only_comment_follows()) break;
            // A line that never ends is cut off as if an ENDIF stood here.
            if (part == max_single_line_parts) ended_by_endif = true;
        }
    }
    if (ended_by_endif) check_endif_line_end();
    finish_statement(s);
}

} // namespace

void compile_if_statement(std::int32_t line_number, const std::string& file_name,
                          const std::string& break_label, const std::string& continue_label) {
    If_statement s;
    s.line = line_number;
    s.file = file_name;
    s.break_label = break_label;
    s.continue_label = continue_label;

    begin_condition(file_name, line_number);
    emit_source_marker();
    statement_word.clear();

    condition_saved_position = scan_pos;
    int then_end = -1;
    int then_at = -1;
    s.chain_end_label = new_block_label();
    s.false_label = new_block_label();
    s.target = s.false_label;
    const Jump_form jump = recognise_jump_form(s, then_end, then_at);
    if (jump == Jump_form::ended) {
        statement_word.clear();
        return;
    }
    start_condition_scan();
    next_condition_token();
    if (condition_token.empty()) {
        statement_word.clear();
        report_condition_error("General Syntax Error", file_name, line_number);
        return;
    }

    s.temp_base = expression_temp_counter & 0xFF;
    compile_condition(s.target, jump == Jump_form::taken);
    // An error in the condition has ended the line. A block IF still takes its parts, so that
    // its ENDIF is not left to stand alone; a single-line one ends here.
    if (line_has_error == 1) {
        statement_word.clear();
        if (jump == Jump_form::taken || then_at < 0) return;
        scan_pos = then_at + 4;
        if (only_comment_follows()) compile_block_form(s);
        return;
    }
    --scan_pos;
    if (jump == Jump_form::taken) {
        // The condition must end at the THEN the jump form was found after.
        if (condition_token != "THEN" || scan_pos != then_end)
            report_error_ending_line(error_code::text, "Then directive missing from If command");
        statement_word.clear();
        return;
    }
    if (condition_token != "THEN") {
        statement_word.clear();
        report_error_ending_line(error_code::text, "Then directive missing from If command");
        return;
    }
    if (only_comment_follows())
        compile_block_form(s);
    else
        compile_single_line_form(s);
}
