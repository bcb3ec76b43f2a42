/*
 * Recognises the words that close a block body and reports those that turn up where no block takes
 * them. The word list decides what counts as a closing word, and the report then picks an error
 * and moves scan_pos to line_length, after which only_comment_follows holds. The mark is shared
 * state that this code only clears.
 */
#include "compiler/blocks/Block_statement_support.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"

#include <array>
#include <string_view>

std::uint8_t misplaced_block_word = 0;

std::string misplaced_block_word_text(const std::string& word) {
    // Any unlisted word falls through to IF, so CASE and ENDM must be kept away by the caller.
    const char* opener = word == "WEND"        ? "WHILE"
                         : word == "UNTIL"     ? "REPEAT"
                         : word == "NEXT"      ? "FOR"
                         : word == "ENDSELECT" ? "SELECT"
                                               : "IF"; // ELSE, ELSEIF and ENDIF
    return "Misplaced or Incorrect '" + word + "'. Also check its corresponding " + opener +
           " Command";
}

bool only_comment_follows() {
    const char c = skip_blanks();
    return scan_pos >= line_length || c == '\0' || c == ' ' || c == '\'' || c == ';';
}

void report_error_ending_line(int code, const std::string& text) {
    report_error_text_pass3(code, text);
    scan_pos = line_length;
}

void report_code_ending_line(int code) {
    report_error_pass3(code);
    scan_pos = line_length;
}

bool is_closing_block_word(const std::string& word) {
    // The match is exact and in capitals: "endif" is not found.
    static constexpr std::array<std::string_view, 9> words = {
        "ELSE", "ENDIF", "WEND", "CASE", "ELSEIF", "NEXT", "UNTIL", "ENDSELECT", "ENDM"};
    for (const std::string_view w : words)
        if (word == w) return true;
    return false;
}

void report_misplaced_closing_word(const std::string& word) {
    // ENDM is in the list, so it needs its own test; on this return scan_pos stays put.
    if (word == "ENDM" || !is_closing_block_word(word)) return;
    if (word == "CASE")
        report_error_ending_line(error_code::misplaced, "CASE");
    else
        report_error_ending_line(error_code::text, misplaced_block_word_text(word));
}

void clear_misplaced_mark() {
    misplaced_block_word = 0;
}

void reset_block_statement_support_state() {
    misplaced_block_word = 0;
}
