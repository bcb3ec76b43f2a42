/*
 * Takes one line at a time apart into words, keeping the line, the position and the last word in
 * shared globals. A line is loaded first; each read then passes the blanks and moves the position
 * on, so successive reads give successive words. Loading another line loses the place in the
 * previous one.
 */
#include "frontend/Loader_scanner.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"

namespace lodrel {

std::string loader_scan_buffer;
std::size_t loader_scan_length = 0;
std::size_t loader_scan_pos = 0;
std::string loader_word;

bool loader_is_number_char(char c) {
    return is_digit(c) || c == '$' || c == '%';
}

bool loader_is_word_char(char c) {
    return loader_is_number_char(c) || is_ascii_letter_or_underscore(c);
}

namespace {

// A character outside the class ends the run and is not consumed, so a read that starts on one
// returns an empty word.
template <typename In_class> std::string read_run(In_class in_class) {
    loader_word.clear();
    loader_skip_blanks();
    while (loader_scan_pos < loader_scan_length && in_class(loader_scan_buffer[loader_scan_pos]))
        loader_word += loader_scan_buffer[loader_scan_pos++];
    return loader_word;
}

} // namespace

void loader_set_line(std::string_view text) {
    loader_scan_buffer.assign(text);
    loader_scan_length = loader_scan_buffer.size();
    loader_scan_pos = 0;
}

char loader_skip_blanks() {
    if (loader_scan_pos >= loader_scan_length) return '\0';
    while (loader_scan_pos < loader_scan_length) {
        const char c = loader_scan_buffer[loader_scan_pos];
        if (!is_blank(c)) return c;
        ++loader_scan_pos;
    }
    // The line ends in blanks: stay on the last one.
    loader_scan_pos = loader_scan_length - 1;
    return ' ';
}

std::string loader_read_word() { return read_run(loader_is_word_char); }

std::string loader_read_alnum_word() {
    return read_run(is_ascii_alnum);
}

// With "AB", two blanks and the position at 2, the skip stops at 3 and the rest is one blank, not
// empty.
std::string loader_read_rest() {
    loader_word.clear();
    if (loader_skip_blanks() == '\0') return loader_word;
    loader_word = loader_scan_buffer.substr(loader_scan_pos);
    loader_scan_pos = loader_scan_length;
    return loader_word;
}

std::string loader_first_word(std::string_view text, std::size_t position) {
    loader_set_line(to_lower_ascii(text));
    // Must follow the loading, which sets the position to 0; a position at or past the end gives
    // an empty word.
    loader_scan_pos = position;
    return loader_read_word();
}

std::string loader_first_alnum_word(std::string_view text, std::size_t position) {
    loader_set_line(to_lower_ascii(text));
    loader_scan_pos = position;
    return loader_read_alnum_word();
}

void reset_loader_scanner_state() {
    loader_scan_buffer.clear();
    loader_scan_length = 0;
    loader_scan_pos = 0;
    loader_word.clear();
}

} // namespace lodrel
