#include "compiler/scan/Scanner.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "platform/Char_class.h"

#include <cstring>

std::string statement_word;
std::string item_text;
std::string scratch_word;
std::string item_text_as_written;
std::uint16_t quoted_length = 0;
std::uint8_t item_is_quoted = 0;
int item_count = 0;

void reset_scanner_state() {
    statement_word.clear();
    item_text.clear();
    scratch_word.clear();
    item_text_as_written.clear();
    quoted_length = 0;
    item_is_quoted = 0;
    item_count = 0;
}

namespace {

bool in_set(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}
signed char as_signed(char c) {
    return static_cast<signed char>(c);
}

// Control characters and every byte from 128 up count as blanks for the scanner.
bool is_skipped_blank(char c) {
    return is_blank_or_control(c) || !is_ascii(c);
}

// What may follow a '_' for the statement to continue on the next line.
bool ends_continued_line(int pos) {
    if (pos >= line_length) return true;
    const char next = upper_char_at(pos);
    return as_signed(next) <= 13 || next == '\'' || next == ';';
}

char skip_blanks_impl(bool continue_lines) {
    if (scan_pos >= line_length) return 0;
    char c = upper_char_at(scan_pos++);
    // A '_' at the very start of a continued line is not itself a continuation.
    bool may_continue = true;
    for (;;) {
        if (continue_lines && may_continue && c == '_' && ends_continued_line(scan_pos)) {
            ++current_line_index;
            if (!read_source_line()) {
                if (line_length == 0) {
                    scan_pos = 0; // the refused line left nothing to scan
                    return 0;
                }
                --scan_pos;
                return '_';
            }
            item_count = 0;
            scan_pos = 0;
            // A continued line without text ends the statement like the line end does.
            if (line_length == 0) return 0;
            c = upper_char_at(scan_pos++);
            may_continue = false;
            continue;
        }
        may_continue = true;
        if (!(is_skipped_blank(c) && scan_pos < line_length)) break;
        c = upper_char_at(scan_pos++);
    }
    --scan_pos;
    return is_skipped_blank(c) ? ' ' : c;
}

using CharTest = bool (*)(char);

// The character tests name their few characters rather than search a set for them: they run
// for every character a word reader takes and for the one that ends it.
bool dotted_item_char(char c) {
    return is_word_char(c) || c == '$' || c == '~' || c == '-' || c == '.' || c == '#';
}
bool peeked_dotted_char(char c) {
    return is_word_char(c) || c == '~' || c == '-' || c == '.' || c == '#';
}
bool name_char(char c) {
    return is_ascii_letter_or_underscore(c) || c == '$';
}

// Takes the run of characters accepted by test into item_text (and, when asked, the same
// characters as written into item_text_as_written). The test is a template argument so that
// it is compiled into the loop, which runs for every character of every word read.
template <CharTest test> void take_word(bool fill_as_written) {
    item_text.clear();
    if (fill_as_written) item_text_as_written.clear();
    while (scan_pos < line_length && test(upper_char_at(scan_pos))) {
        item_text += upper_char_at(scan_pos);
        if (fill_as_written) item_text_as_written += written_char_at(scan_pos);
        ++scan_pos;
    }
}

template <CharTest test> void read_word_item(bool try_quoted) {
    skip_blanks();
    if (try_quoted && read_quoted_string() != 0) return;
    take_word<test>(true);
}

// Runs a read and then puts the position back. When the read continued onto the next source
// line, the old position means nothing there, so the peek restores the new line's start.
template <typename Read> void peek(Read read) {
    const int saved_pos = scan_pos;
    const int saved_line = current_line_index;
    read();
    scan_pos = current_line_index == saved_line ? saved_pos : 0;
}

// Copies characters as written from scan_pos up to a stop character or the line end.
void take_text_until(const char* stops) {
    item_text.clear();
    while (scan_pos < line_length) {
        const char c = upper_char_at(scan_pos);
        if (c == '\0' || in_set(c, stops)) break;
        item_text += written_char_at(scan_pos);
        ++scan_pos;
    }
}

// The body of a quoted string after its opening quote, up to and over the closing quote.
// Sets quoted_length and item_is_quoted and returns the number of characters.
int read_quoted_body(bool full_escapes) {
    item_text.clear();
    int count = 0;
    bool closed = false;
    while (scan_pos < line_length) {
        const char c = written_char_at(scan_pos);
        if (c == '"') {
            closed = true;
            break;
        }
        char replacement = 0;
        if (c == '\\' && scan_pos + 1 < line_length)
            replacement = escaped_char(written_char_at(scan_pos + 1), full_escapes);
        if (replacement != 0) {
            item_text += replacement;
            scan_pos += 2;
        } else {
            item_text += c;
            ++scan_pos;
        }
        ++count;
    }
    if (!closed)
        report_error_text_pass3(error_code::text, "End Quote missing from quoted character string");
    ++scan_pos; // over the closing quote (one past the line end when it was missing)
    quoted_length = static_cast<std::uint16_t>(count);
    item_is_quoted = 1;
    return count;
}

// A one-character string stands for its character code, read as a signed byte.
void replace_single_char_by_code() {
    item_text = std::to_string(static_cast<int>(as_signed(item_text[0])));
}

bool at_end_or_statement_end(char c) {
    return c == 0 || is_statement_end_char(c);
}

bool count_list_item(int limit, int code, const char* text) {
    ++item_count;
    if (item_count <= limit) return true;
    report_error_text_pass3(code, text);
    return false;
}

bool expect_comma_or_closer(char closer) {
    const char c = skip_blanks();
    bool ok = true;
    if (c == ',') {
        ++scan_pos;
        if (skip_blanks() == closer) {
            report_error_pass3(error_code::extra_comma);
            ok = false;
        }
    } else if (c != closer && c != 0) {
        report_error_pass3(error_code::comma_missing);
        ok = false;
    }
    return count_list_item(1000, error_code::bad_termination, "") && ok;
}

} // namespace

char escaped_char(char c, bool full_set) {
    if (c == '"') return '"';
    if (!full_set) return 0;
    switch (c) {
    case '\\':
        return '\\';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 'b':
        return '\b';
    case 't':
        return '\t';
    case 'f':
        return '\f';
    case 'a':
        return '\a';
    case 'v':
        return '\v';
    default:
        return 0;
    }
}

bool is_separator_char(char c) {
    return c == ']' || c == '[' || c == ',' || c == ';' || c == ':' || c == '=' || c == '\\';
}
bool is_statement_end_char(char c) {
    return c == '\r' || c == '\n' || c == '\0' || c == ':' || c == '\'' || c == ';';
}
bool is_additive_operator_char(char c) {
    return c == '+' || c == '-';
}
bool is_multiplicative_operator_char(char c) {
    return c == '*' || c == '/';
}
bool is_bitwise_operator_char(char c) {
    return c == '&' || c == '|' || c == '^';
}
bool is_ampersand_char(char c) {
    return c == '&';
}
bool is_or_xor_operator_char(char c) {
    return c == '|' || c == '^';
}
bool is_shift_operator_char(char c) {
    return c == '<' || c == '>';
}
bool is_operator_char(char c) {
    return in_set(c, "+-*/&^<>|=");
}

char skip_blanks() {
    return skip_blanks_impl(true);
}
char skip_blanks_on_line() {
    return skip_blanks_impl(false);
}

namespace {

std::string text_at_scan(bool digits) {
    std::string word;
    for (int at = scan_pos; at < line_length; ++at) {
        const char c = line_upper[static_cast<std::size_t>(at)];
        const bool letter = (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        if (!letter && !(digits && c >= '0' && c <= '9')) break;
        word += c;
    }
    return word;
}

} // namespace

std::string letters_at_scan() {
    return text_at_scan(false);
}

std::string word_at_scan() {
    return text_at_scan(true);
}

char skip_sign_char() {
    const char c = skip_blanks();
    if (c == '-' || c == '~') ++scan_pos;
    return c;
}

int read_quoted_string() {
    quoted_length = 0;
    item_is_quoted = 0;
    if (upper_char_at(scan_pos) != '"') {
        skip_blanks();
        return 0;
    }
    ++scan_pos;
    if (scan_pos < line_length && upper_char_at(scan_pos) == '"') {
        // The empty string counts as one character of code 0.
        ++scan_pos;
        quoted_length = 1;
        item_is_quoted = 1;
        item_text = "0";
        skip_blanks();
        return 1;
    }
    const int count = read_quoted_body(true);
    if (count == 1) replace_single_char_by_code();
    skip_blanks();
    return count;
}

int read_short_quoted_string() {
    quoted_length = 0;
    item_is_quoted = 0;
    if (upper_char_at(scan_pos) != '"') return 0;
    ++scan_pos;
    if (scan_pos < line_length && upper_char_at(scan_pos) == '"') {
        ++scan_pos;
        item_is_quoted = 1;
        item_text = "0";
        skip_blanks();
        return 1;
    }
    const int count = read_quoted_body(false);
    if (count > 300) {
        report_error_text_pass3(error_code::text,
                                "Too many characters in the quoted string. Maximum is 300");
        return 20;
    }
    if (count == 1) {
        replace_single_char_by_code();
        skip_blanks();
    }
    return count;
}

void read_item() {
    read_word_item<is_item_char>(true);
}
void read_word() {
    read_word_item<is_item_char>(false);
}
void read_dotted_word() {
    read_word_item<dotted_item_char>(false);
}
void read_dotted_item() {
    read_word_item<dotted_item_char>(true);
}

void read_to_statement_end() {
    skip_blanks();
    if (read_quoted_string() != 0) return;
    take_text_until("\r\n:';");
}

void read_to_list_separator() {
    skip_blanks();
    if (read_quoted_string() != 0) return;
    take_text_until(",';");
}

void peek_dotted_item() {
    peek([] {
        skip_blanks();
        if (read_quoted_string() == 0) take_word<peeked_dotted_char>(false);
    });
}

void peek_dotted_word() {
    peek([] {
        skip_blanks();
        take_word<peeked_dotted_char>(false);
    });
}

void peek_name() {
    peek([] {
        skip_blanks();
        if (read_quoted_string() == 0) take_word<name_char>(false);
    });
}

void peek_rest_of_line() {
    peek([] {
        skip_blanks();
        item_text = scan_pos < line_length ? line_upper.substr(static_cast<std::size_t>(scan_pos))
                                           : std::string();
    });
}

bool match_comma(int report) {
    if (skip_blanks() == ',') {
        ++scan_pos;
        skip_blanks();
        return true;
    }
    if (report == 1) report_error_pass3(error_code::comma_missing);
    return false;
}

bool expect_comma() {
    return match_comma(1);
}

bool expect_open_bracket() {
    if (skip_blanks() == '[') {
        ++scan_pos;
        return true;
    }
    report_error_pass3(error_code::open_square_missing);
    return false;
}

bool check_close_bracket(char ch) {
    if (ch == ']' && scan_pos < line_length) return true;
    report_error_pass3(error_code::close_square_missing);
    return false;
}

bool accept_open_paren() {
    const char c = skip_blanks();
    if (c != '(' && c != '[') return false;
    ++scan_pos;
    return true;
}

bool match_close_paren(int report) {
    const char c = skip_blanks();
    if (c == ')' || c == ']') {
        ++scan_pos;
        return true;
    }
    if (report == 1) report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    return false;
}

bool accept_close_paren() {
    return match_close_paren(0);
}

bool expect_plus_or_end() {
    const char c = skip_blanks();
    bool ok = true;
    if (c == '+') {
        ++scan_pos;
        skip_blanks();
    } else if (!at_end_or_statement_end(c)) {
        report_error_text_pass3(error_code::text, "Plus operand expected");
        ok = false;
    }
    return count_list_item(65536, error_code::text, "Line terminated incorrectly") && ok;
}

bool expect_comma_or_end() {
    const char c = skip_blanks();
    bool ok = true;
    if (c == ',') {
        ++scan_pos;
        skip_blanks();
    } else if (!at_end_or_statement_end(c)) {
        report_error_pass3(error_code::comma_missing);
        ok = false;
    }
    return count_list_item(65536, error_code::bad_termination, "") && ok;
}

bool expect_comma_or_close_bracket() {
    return expect_comma_or_closer(']');
}
bool expect_comma_or_close_paren() {
    return expect_comma_or_closer(')');
}

bool check_statement_end_in_pass(int pass) {
    skip_blanks();
    std::string rest;
    while (scan_pos < line_length) {
        const char c = upper_char_at(scan_pos);
        if (c == ':' || c == ';' || c == '\'' || c == '\0') break;
        rest += c;
        ++scan_pos;
    }
    if (rest.empty()) return false;
    const char* noun = rest.size() <= 2 ? "character found" : "characters found";
    report_error(pass, error_code::text,
                 std::string("Unrecognised, Illegal or Unresolvable ") + noun + " ' " + rest +
                     " '");
    return true;
}

bool check_statement_end() {
    return check_statement_end_in_pass(3);
}

bool match_text_at(std::string_view pattern, std::string_view text, int position) {
    if (position < 1) return false;
    const std::size_t start = static_cast<std::size_t>(position - 1);
    if (start + pattern.size() > text.size()) return false;
    return text.substr(start, pattern.size()) == pattern;
}
