/*
 * Splits the current line into condition tokens, choosing the reader for each by one character of
 * look-ahead. next_condition_token sends a letter or quote to the identifier reader, a digit,
 * minus or dot to the number reader and the rest to the operator reader. Each leaves its result in
 * condition_token and the character after it in condition_char, so next_condition_char must have
 * filled the look-ahead before the first token is read. Errors move scan_pos to line_length to
 * drop the rest of the line.
 */
#include "compiler/blocks/Condition_scanner.h"

#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <exception>

char condition_char = 0;
std::string condition_token;
std::string previous_condition_token;
char negative_constant_flag = ' ';
std::uint8_t condition_operand_is_quoted = 0;
std::string statement_file_name;
std::int32_t statement_line_number = 0;

namespace {

// A quoted string longer than this is refused.
constexpr int max_quoted_chars = 1000;

bool is_identifier_char(char c) {
    return is_condition_letter(c) || (c >= '0' && c <= '9') || c == '"' || c == '$' || c == '%' ||
           c == '.' || c == '#';
}

// The minus counts in any place, which keeps an exponent such as 1E-5 whole but also makes 5-3 one
// token.
bool is_number_char(char c) {
    return is_condition_letter(c) || (c >= '0' && c <= '9') || c == '"' || c == '$' || c == '%' ||
           c == '-' || c == '.';
}

// Blanks and control characters off both ends.
std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return text.substr(first, last - first);
}

bool is_joining_word(const std::string& word) {
    return word == "THEN" || word == "AND" || word == "OR" || word == "XOR" || word == "NOT";
}

// Every error ends the line in every pass, so that the passes read alike after it.
void report_line_error(const std::string& message) {
    report_error_text_pass3(error_code::text, message);
    scan_pos = line_length;
}

// Looks a token up without disturbing the position, for the scanner's note of a signed symbol.
void look_up_identifier() {
    const int saved_pos = scan_pos;
    const Value_record& value = resolve_value_in_place(0, condition_token);
    scan_pos = saved_pos;
    // Only raised here, so an unsigned name or a keyword keeps an earlier operand's mark; the
    // parser sets the flag afresh for each relation.
    if (value.is_signed) signed_compare_flag = 1;
}

} // namespace

bool is_condition_letter(char c) {
    return is_identifier_start_char(c);
}

bool is_condition_digit(char c) {
    return is_number_start_char(c);
}

bool is_condition_blank(char c) {
    return c == ' ' || c == '\t';
}

char next_condition_char() {
    // scan_pos moves on even past the line end, so the look-ahead is at scan_pos - 1 in every
    // case.
    condition_char = (scan_pos >= 0 && scan_pos < line_length) ? upper_char_at(scan_pos) : '\0';
    ++scan_pos;
    return condition_char;
}

void skip_condition_blanks() {
    while (is_condition_blank(condition_char)) next_condition_char();
}

// Expects the opening quote in condition_char and leaves it there, so the caller must read the
// next character afterwards. The flags are cleared before the quote test, so a call on other text
// marks no string.
int read_condition_quoted_string() {
    quoted_length = 0;
    item_is_quoted = 0;
    condition_operand_is_quoted = 0;
    if (condition_char != '"') return 0;
    // The opening quote is the look-ahead, so the text starts at scan_pos.
    item_text.clear();
    int count = 0;
    bool closed = false;
    while (scan_pos < line_length) {
        const char c = written_char_at(scan_pos);
        if (c == '"') {
            closed = true;
            break;
        }
        // A recognised escape takes two source characters and counts as one. A backslash ending
        // the line, or one for which escaped_char gives 0, stays in the text as itself.
        const char replacement = (c == '\\' && scan_pos + 1 < line_length)
                                     ? escaped_char(written_char_at(scan_pos + 1), true)
                                     : '\0';
        item_text += replacement != '\0' ? replacement : c;
        scan_pos += replacement != '\0' ? 2 : 1;
        ++count;
    }
    int result = count;
    if (!closed) {
        report_line_error("End Quote missing from quoted character string");
    } else {
        ++scan_pos; // over the closing quote
        if (count > max_quoted_chars) {
            report_line_error("Too many characters in the quoted string. Maximum is 1000");
            result = 20;
        }
    }
    quoted_length = static_cast<std::uint16_t>(count);
    item_is_quoted = 1;
    condition_operand_is_quoted = 1;
    if (count == 1) {
        // A single character becomes its code in decimal: "A" gives 65. The unsigned cast keeps
        // codes above 127 from turning negative.
        item_text = std::to_string(static_cast<unsigned char>(item_text[0]));
    } else if (count == 0) {
        item_text = "0";
        result = 1;
    }
    if (closed) skip_blanks(); // a '_' after the string continues on the next line
    return result;
}

void read_condition_identifier() {
    skip_condition_blanks();
    read_condition_quoted_string();
    if (condition_operand_is_quoted == 1) {
        condition_token = item_text;
        next_condition_char();
        return;
    }
    item_text.clear();
    while (is_identifier_char(condition_char)) {
        item_text += condition_char;
        next_condition_char();
    }
    condition_token = item_text;
}

// A float constant takes the resolved record's text; any other number is parsed as an integer and
// rewritten in decimal. The position is put back afterwards because the lookup shares it.
void read_condition_number() {
    negative_constant_flag = ' ';
    skip_condition_blanks();
    item_text.clear();
    while (is_number_char(condition_char)) {
        item_text += condition_char;
        next_condition_char();
    }
    const std::string text = item_text;
    const int saved_pos = scan_pos;
    item_is_quoted = 0; // a string read before is not this number
    const Value_record& value = resolve_value_in_place(0, text);
    const bool minus = !text.empty() && text[0] == '-';
    if (value.type == type_float_constant) {
        if (minus) negative_constant_flag = '-';
        condition_token = value.text;
    } else if (minus) {
        negative_constant_flag = '-';
        condition_token = std::to_string(parse_integer_literal(text));
    } else {
        condition_token = std::to_string(parse_integer_literal(text));
    }
    scan_pos = saved_pos;
}

void read_condition_operator_char() {
    skip_condition_blanks();
    // At the line end the token is empty, and it stays empty however often this is called.
    item_text = condition_char == '\0' ? std::string() : std::string(1, condition_char);
    condition_token = item_text;
    next_condition_char();
}

void next_condition_token() {
    skip_condition_blanks();
    try {
        if (is_condition_letter(condition_char) || condition_char == '"') {
            read_condition_identifier();
            // A quoted string loses its outer blanks here, though item_text keeps them; a string
            // of one blank survives because it already reads as 32.
            condition_token = trimmed(condition_token);
            // Leaves before the keyword test and the symbol lookup, so a string spelling THEN or a
            // variable's name is not taken for one here.
            if (condition_operand_is_quoted == 1) return;
            if (condition_token == "THEN" && is_joining_word(previous_condition_token)) {
                // In A = 1 AND THEN the missing operand is replaced by the name PP0, giving the
                // parser an identifier where it expects a value.
                condition_token = "PP0";
                report_line_error("Value Expected");
            }
            look_up_identifier();
        } else if (is_condition_digit(condition_char) || condition_char == '-' ||
                   condition_char == '.') {
            read_condition_number();
            condition_token = trimmed(condition_token);
        } else {
            read_condition_operator_char();
            condition_token = trimmed(condition_token);
        }
    } catch (const std::exception&) {
        // A blank equals no keyword or operator, so a throw while reading costs this one token and
        // the parser carries on.
        condition_token = " ";
    }
    previous_condition_token = condition_token;
}

void report_condition_error(const std::string& message, const std::string& file,
                            std::int32_t line) {
    scan_pos = line_length;
    if (current_pass != 3 || line_has_error != 0 || error_count >= max_listed_errors) return;
    message_list.push_back("Error at Line [" + std::to_string(line) + "]\tIn file [" + file +
                           "]\t*** " + message + " ! ***");
    ++error_count;
    // Marks the line now being compiled, although the message names the block statement's line,
    // which may be an earlier one.
    line_has_error = 1;
}

void reset_condition_scanner_state() {
    condition_char = 0;
    condition_token.clear();
    previous_condition_token.clear();
    negative_constant_flag = ' ';
    condition_operand_is_quoted = 0;
    statement_file_name.clear();
    statement_line_number = 0;
}
