/*
 * Evaluates a constant expression in long double by recursive descent, with one function for each
 * level of precedence. Control passes from shifts, which bind loosest, through the additive,
 * multiplicative and unary levels to brackets, names and literals, and a bracket starts again at
 * the shift level. The levels share scan_char: each finds the first character of its operand there
 * and leaves the first one it does not take. Operators defined on bits go through the low 32 bits
 * of their operands and give back a non-negative whole number.
 */
#include "compiler/symbols/Float_interpreter.h"

#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Number_text.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The low 32 bits of the value truncated toward zero; a value outside the 64-bit range
// (or not a number) gives 0.
std::uint32_t low_word_of(long double x) {
    // The negated less-than also catches NaN, which fails every comparison; converting such a
    // value to a 64-bit integer would be undefined.
    if (!(std::fabs(x) < 9223372036854775808.0L)) return 0;
    // Going through signed 64 bits makes negative values wrap: -1.5 truncates to -1 and gives
    // 0xFFFFFFFF.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(x)));
}

long double unsigned_value(std::uint32_t v) {
    return static_cast<long double>(v);
}

bool is_number_literal_char(char c) {
    return is_ascii_alnum(c) || c == '_' || c == '"' || c == '$' || c == '%' || c == '.';
}

// A '$', '%', "0X" or "0B" literal has its integer value here too.
bool is_integer_prefix_form(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '$' || text[0] == '%') return true;
    // Capitals are enough, because the text is collected from the upper-cased line.
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'X' || text[1] == 'B');
}

} // namespace

long double eval_float_constant_expression() {
    return eval_float_constant_expression_in_pass(3);
}

long double eval_float_constant_expression_in_pass(int pass) {
    // On entry scan_pos must stand at the start of the expression; the levels below examine
    // scan_char before they fetch anything.
    next_expr_char();
    skip_expr_blanks();
    return eval_float_shift(pass);
}

long double eval_float_shift(int pass) {
    long double value = eval_float_additive(pass);
    while (scan_char == '<' || scan_char == '>') {
        const char op = scan_char;
        // A lone '<' or '>' is not a shift and is left unconsumed in scan_char.
        if (peek_expr_char() != op) break;
        next_expr_char();
        expect_expr_char_in_pass(pass, op);
        // The mask keeps the count below the word's width, as C++ requires of a shift: a count of
        // 33 shifts by 1.
        const std::uint32_t count = low_word_of(eval_float_additive(pass)) & 31;
        const std::uint32_t a = low_word_of(value);
        // The right shift brings in zeros even for a negative value: -8.0 >> 1 works on 0xFFFFFFF8
        // and gives 2147483644.
        value = unsigned_value(op == '<' ? a << count : a >> count);
    }
    return value;
}

long double eval_float_additive(int pass) {
    // The operators of this level have equal rank and group from the left: 1 | 1 + 1 is (1 | 1) +
    // 1, which is 2.
    long double value = eval_float_multiplicative(pass);
    for (;;) {
        const char op = scan_char;
        switch (op) {
        case '+':
        case '-':
        case '^':
        case '|': {
            expect_expr_char_in_pass(pass, op);
            const long double right = eval_float_multiplicative(pass);
            if (op == '+') value += right;
            if (op == '-') value -= right;
            // Fractions are dropped before the bits are combined: 6.9 ^ 3 is 6 ^ 3, which is 5.
            if (op == '^') value = unsigned_value(low_word_of(value) ^ low_word_of(right));
            if (op == '|') value = unsigned_value(low_word_of(value) | low_word_of(right));
            break;
        }
        case '?':
        case '@':
            // Digit extraction and bit reversal have no floating-point form: refused, and the
            // right operand is not read.
            expect_expr_char_in_pass(pass, op);
            report_error(pass, error_code::float_unsupported,
                         op == '?' ? "Decimal Digit Extract" : "Reverse");
            // Leaves only the switch: the left value stands, and the loop next looks at the first
            // character of the unread operand.
            break;
        default:
            return value;
        }
    }
}

long double eval_float_multiplicative(int pass) {
    long double value = eval_float_unary(pass);
    for (;;) {
        if (scan_char == '&') {
            expect_expr_char_in_pass(pass, '&');
            value = unsigned_value(low_word_of(value) & low_word_of(eval_float_unary(pass)));
        } else if (scan_char == '*') {
            const char next = peek_expr_char();
            if (next == '/' || next == '*') {
                // The scaled multiplies are integer-only: refused, the right operand not read.
                next_expr_char();
                expect_expr_char_in_pass(pass, next);
                report_error(pass, error_code::float_unsupported, next == '/' ? "*/" : "**");
                value = 0;
                continue;
            }
            expect_expr_char_in_pass(pass, '*');
            value *= eval_float_unary(pass);
        } else if (scan_char == '/') {
            const bool remainder = peek_expr_char() == '/';
            // Of a "//" the first slash is dropped here, so that the call below consumes the
            // second and the blanks after it.
            if (remainder) next_expr_char();
            expect_expr_char_in_pass(pass, '/');
            // Real operands divide as reals: 7.0 / 0.5 is 14, and the remainder is the
            // IEEE one the float routines give at run time (7.5 // 2.0 is -0.5).
            const long double divisor = eval_float_unary(pass);
            // Negative zero compares equal too; the result becomes 0, so no infinity or NaN from
            // the division enters the rest of the expression.
            if (divisor == 0) {
                report_error_in_pass(pass, error_code::division_by_zero);
                value = 0;
            } else if (remainder) {
                // For 7.5 // 2.0 the quotient 3.75 rounds to the nearest whole number, 4, and 7.5
                // - 8 leaves -0.5; the sign may thus differ from the dividend's.
                value = std::remainder(value, divisor);
            } else {
                value /= divisor;
            }
        } else {
            return value;
        }
    }
}

long double eval_float_unary(int pass) {
    const char op = scan_char;
    if (op != '-' && op != '~') return eval_float_parenthesised(pass);
    // Blanks are not skipped, so the operand must follow the sign directly. A second sign is not
    // accepted either, as the next level knows only brackets, names and literals.
    next_expr_char();
    const long double operand = eval_float_parenthesised(pass);
    // The complement is of the 32-bit word and is read as unsigned: ~0 gives 4294967295, not -1.
    return op == '-' ? -operand : unsigned_value(~low_word_of(operand));
}

long double eval_float_parenthesised(int pass) {
    if (scan_char != '(') return eval_float_primary(pass);
    expect_expr_char_in_pass(pass, '(');
    const long double value = eval_float_shift(pass);
    expect_expr_char_in_pass(pass, ')');
    return value;
}

long double eval_float_primary(int pass) {
    if (!is_ascii_letter_or_underscore(scan_char)) return eval_float_number(pass);
    read_expr_identifier();
    const Value_record v = resolve_value(1, item_text);
    if (v.type == type_label) {
        report_error(pass, error_code::text, "Labels not allowed within a constant expression");
        return 0;
    }
    if (v.type == type_int_constant || v.type == type_float_constant)
        return read_double_prefix(v.text);
    // What is left is neither a label nor a constant. The integer evaluator takes the address of
    // such a name; here it is an error.
    report_error_in_pass(pass, error_code::syntax);
    return 0;
}

long double eval_float_number(int pass) {
    if (!is_digit(scan_char) && scan_char != '"' && scan_char != '$' && scan_char != '%' &&
        scan_char != '.')
        report_error(pass, error_code::text, "Value Expected");

    if (scan_char == '"') {
        // Taken from the line as written, since scan_char holds upper case only; "a" must give 97,
        // not 65.
        const char quoted = written_char_at(scan_pos);
        long double value = 0;
        if (quoted == '"') {
            scan_pos += 1;
        } else {
            value = static_cast<unsigned char>(quoted);
            scan_pos += 2;
        }
        next_expr_char();
        // Blanks after a quoted character are skipped as after any other literal, so that an
        // operator may follow it.
        skip_expr_blanks();
        return value;
    }

    std::string text;
    // The sign of an exponent is taken only in its place: in 1.5E-3 the minus joins the text, in
    // 2-1 it ends the literal.
    while (is_number_literal_char(scan_char) ||
           is_exponent_sign(text, scan_char, peek_expr_char())) {
        text += scan_char;
        next_expr_char();
    }
    skip_expr_blanks();
    // These forms are read as unsigned words, so 0XFFFFFFFF is 4294967295.
    if (is_integer_prefix_form(text)) return unsigned_value(parse_integer_literal(text));
    return read_double_prefix(text);
}
