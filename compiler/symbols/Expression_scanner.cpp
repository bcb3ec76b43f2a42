/*
 * Cuts the current source line into the pieces of an expression: expected characters, literals and
 * names. The readers share scan_char, already fetched, and scan_pos, one past it, so a caller
 * primes the pair with next_expr_char before the first piece. Each reader then leaves scan_char on
 * the first character after its piece and the blanks behind it. Literals are resolved as operands
 * on the way, and a pending minus is folded into a float. The parenthesis check works apart from
 * this, on the line as written with its own index, and puts the starting line back if it moved on.
 */
#include "compiler/symbols/Expression_scanner.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

char scan_char = 0;
char pending_sign = ' ';
std::string last_item_text;

void reset_expression_scanner_state() {
    scan_char = 0;
    pending_sign = ' ';
    last_item_text.clear();
}

namespace {

const char* const expression_hint =
    ". If the line is an expression, try simplifying or seperating it";

} // namespace

void next_expr_char() {
    scan_char = upper_char_at(scan_pos);
    ++scan_pos;
}

char peek_expr_char() {
    return upper_char_at(scan_pos);
}

void skip_expr_blanks() {
    while (is_blank(scan_char)) next_expr_char();
}

bool expect_expr_char(char c) {
    return expect_expr_char_in_pass(3, c);
}

bool expect_expr_char_in_pass(int pass, char c) {
    const bool found = scan_char == c;
    if (!found) {
        // The cast keeps the comparison signed where plain char is unsigned; the 0 that scan_char
        // starts with falls on this side too.
        if (static_cast<signed char>(scan_char) < ' ')
            report_error(pass, error_code::text,
                         std::string("Character '") + c +
                             "' Expected, But 'End Of Line' Found Instead" + expression_hint);
        else
            report_error(pass, error_code::text, std::string("Syntax Error") + expression_hint);
    }
    next_expr_char();
    skip_expr_blanks();
    return found;
}

bool is_exponent_sign(const std::string& collected, char sign, char next) {
    if ((sign != '-' && sign != '+') || !is_digit(next)) return false;
    if (collected.size() < 2 || collected.back() != 'E') return false;
    bool has_digit = false;
    bool has_point = false;
    // Stops short of the closing E, so only digits and one point may precede it: "1.5E" passes,
    // while "0X1E" fails at the X and the minus in 0X1E-3 stays a subtraction.
    for (std::size_t i = 0; i + 1 < collected.size(); ++i) {
        const char c = collected[i];
        if (is_digit(c))
            has_digit = true;
        else if (c == '.' && !has_point)
            has_point = true;
        else
            return false;
    }
    return has_digit;
}

bool is_wide_decimal(const std::string& text) {
    if (text.empty() || text.size() > 19) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    // Read by its digits: past the leading zeros, fewer than ten digits stay below 2^32 and
    // more than ten are above it; ten compare with its digits.
    const std::string_view digits = std::string_view(text).substr(
        std::min(text.find_first_not_of('0'), text.size()));
    // Text of zeros alone leaves no digits here, since the clamp to text.size() keeps substr in
    // range, and is not wide.
    if (digits.size() != 10) return digits.size() > 10;
    // At equal length, character order is numeric order: 4294967295 is not wide, 4294967296 is.
    return digits > std::string_view("4294967295");
}

std::string read_expr_number() {
    return read_expr_number_in_pass(3);
}

namespace {

std::string read_number(int pass, Type_code& type) {
    if (!is_number_start_char(scan_char) && scan_char != '.')
        report_error_text_pass3(error_code::text, "Value Expected");

    std::string text;
    if (scan_char == '"') {
        // A quoted character: its code, with the letter case as written.
        const char quoted = written_char_at(scan_pos);
        // scan_pos is already past the opening quote, so for "" one more step clears the literal,
        // which counts as 0.
        if (quoted == '"') {
            text = "0";
            scan_pos += 1;
        } else {
            // "A" gives 65 and "a" gives 97; the unsigned cast keeps codes from 128 up positive.
            text = std::to_string(static_cast<unsigned char>(quoted));
            scan_pos += 2;
        }
        next_expr_char();
    } else {
        while (is_word_char(scan_char) || scan_char == '.' ||
               is_exponent_sign(text, scan_char, peek_expr_char())) {
            text += scan_char;
            next_expr_char();
        }
    }
    skip_expr_blanks();

    // The outcome comes back in the current symbol globals, so they must be read before anything
    // else is resolved.
    resolve_operand(0, text);
    type = current_symbol_type;
    if (current_symbol_type == type_float_constant) {
        // The float takes the minus into its text, 1.5 becoming "-1.5", and '*' tells the caller
        // not to apply it again. For an integer the sign stays pending.
        if (pending_sign == '-') {
            text = "-" + text;
            pending_sign = '*';
        } else if (pending_sign == '~') {
            report_error_in_pass(pass, error_code::float_complement);
            text = "0";
            pending_sign = '*';
        }
    } else if (current_symbol_type == type_int_constant && !is_wide_decimal(text)) {
        // A decimal beyond 32 bits keeps its digits: a float or a double takes its whole
        // value, and every integer reading of the text keeps its low 32 bits.
        text = current_symbol_text;
    }
    // Set after the sign is folded in, so a negated float is kept here with its minus.
    last_item_text = text;
    return text;
}

} // namespace

std::string read_expr_number_in_pass(int pass) {
    Type_code type = type_none;
    return read_number(pass, type);
}

std::string read_expr_number(Type_code& type) {
    return read_number(3, type);
}

std::string read_expr_identifier() {
    if (!is_ascii_letter_or_underscore(scan_char))
        report_error_text_pass3(error_code::text, "Item Expected");
    // The name stays in this global as well as in the returned copy; the evaluators read it from
    // here after the call.
    item_text.clear();
    while (is_word_char(scan_char) || scan_char == '.' || scan_char == '#') {
        item_text += scan_char;
        next_expr_char();
    }
    skip_expr_blanks();
    return item_text;
}

namespace {

// The letters count in lower case only, so skip_string has to be given the line as written, not
// the upper-cased one.
bool is_string_escape(char c) {
    switch (c) {
    case '"':
    case '\\':
    case 'n':
    case 'r':
    case 'b':
    case 't':
    case 'f':
    case 'a':
    case 'v':
        return true;
    default:
        return false;
    }
}

// The index just past the string that opens at `open`, read as the token readers read it; or
// open + 1 when the line ends before the string does.
std::size_t skip_string(const std::string& line, std::size_t open) {
    std::size_t i = open + 1;
    while (i < line.size()) {
        if (line[i] == '"') return i + 1;
        // An escape is passed as a pair, so the quote in \" does not close the string; a backslash
        // before another character is passed alone.
        i += (line[i] == '\\' && i + 1 < line.size() && is_string_escape(line[i + 1])) ? 2 : 1;
    }
    return open + 1;
}

} // namespace

bool check_parenthesis_balance() {
    const int start_line = current_line_index;
    int depth = 0;
    long examined = 0;
    bool balanced_scan = true;
    std::size_t i = 0;
    // The characters the loop below only passes over, counted as it counts them, are passed
    // over first in a tight loop of their own.
    static constexpr std::array<bool, 256> passed_over = [] {
        std::array<bool, 256> plain{};
        plain.fill(true);
        // These are the characters the main loop acts on. One that gains a meaning there must be
        // added here, or the tight loop steps over it.
        for (const char c : {'"', '\'', ';', '(', ')', ','})
            plain[static_cast<unsigned char>(c)] = false;
        return plain;
    }();
    for (;;) {
        const std::string& line = line_as_written;
        const char* const text = line.data();
        const std::size_t size = line.size();
        while (i < size && passed_over[static_cast<unsigned char>(text[i])] && examined < 65535) {
            ++examined;
            ++i;
        }
        if (i >= line.size()) break;
        // The count runs on across continuation lines, and a string adds one however long it is.
        // The 65536th counted character makes the result false whatever the depth.
        if (++examined > 65535) {
            balanced_scan = false;
            break;
        }
        const char c = line[i];
        if (c == '"') {
            i = skip_string(line, i);
            continue;
        }
        if (c == '\'' || c == ';') break;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // The line continues only if ",_" are its very last two characters; depth is carried over
        // to the next line.
        if (c == ',' && i + 2 == line.size() && line[i + 1] == '_') {
            ++current_line_index;
            if (!read_source_line()) break;
            item_count = 0;
            i = 0;
            continue;
        }
        ++i;
    }
    // Restoring the index is not enough: the line buffers still hold the last continuation line
    // until the starting line is read again.
    if (current_line_index != start_line) {
        current_line_index = start_line;
        read_source_line();
    }
    return balanced_scan && depth == 0;
}
