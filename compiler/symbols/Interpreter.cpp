#include "compiler/symbols/Interpreter.h"

#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"

namespace {

// Whether the value the last evaluator returned is signed: a negative literal or named constant,
// a negation, or a value worked out from one. A quotient or remainder with a signed operand is
// the signed one.
bool value_signed = false;
// Whether that value is one constant as written (a literal or a named constant, with its sign
// or complement, or in brackets), not one an operation worked out.
bool value_written = false;

// '?' and '@' with a multiplicative right operand: decimal digit n of the value, and the
// value's low n - 1 bits reversed, as the 32-bit library routines give them (the count is
// read by its low byte; each round past the 32nd shifts in a 1).
std::uint32_t eval_int_digit_or_reversal(int pass, char op, std::uint32_t value) {
    expect_expr_char_in_pass(pass, op);
    skip_expr_blanks();
    const std::uint32_t count = eval_int_multiplicative(pass) & 0xFFu;
    if (op == '?') {
        for (std::uint32_t k = 0; k < count && value != 0; ++k) value /= 10;
        return value % 10;
    }
    std::uint32_t reversed = 0;
    for (std::uint32_t k = 1; k < count; ++k) {
        reversed = (reversed << 1) | (value & 1u);
        value = (value >> 1) | 0x80000000u;
    }
    return reversed;
}

} // namespace

std::uint32_t eval_int_constant_expression() {
    return eval_int_constant_expression_in_pass(3);
}

bool int_constant_expression_signed() {
    return value_signed;
}

std::uint32_t eval_int_constant_expression_in_pass(int pass) {
    value_signed = false;
    value_written = false;
    next_expr_char();
    skip_expr_blanks();
    return eval_int_shift(pass);
}

std::uint32_t eval_int_shift(int pass) {
    std::uint32_t value = eval_int_additive(pass);
    while (scan_char == '<' || scan_char == '>') {
        const char op = scan_char;
        if (peek_expr_char() != op) break; // a single '<' or '>' is a comparison: stop there
        next_expr_char();
        expect_expr_char_in_pass(pass, op);
        const bool left_signed = value_signed;
        const bool left_written = value_written;
        const std::uint32_t count = eval_int_additive(pass) & 31;
        if (op == '<') {
            value <<= count;
            value_signed = left_signed;
        } else if (left_signed && !left_written) {
            // A signed value worked out from constants shifts by its sign, as it does when
            // the program works it out.
            value = static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> count);
            value_signed = true;
        } else {
            // Two constants shift with zeros; the value holds no sign from a count of 1 up.
            value >>= count;
            value_signed = left_signed && count == 0;
        }
        value_written = false;
    }
    return value;
}

std::uint32_t eval_int_additive(int pass) {
    std::uint32_t value = eval_int_multiplicative(pass);
    for (;;) {
        const char op = scan_char;
        switch (op) {
        case '+':
        case '-':
        case '^':
        case '|': {
            expect_expr_char_in_pass(pass, op);
            const bool left_signed = value_signed;
            const std::uint32_t right = eval_int_multiplicative(pass);
            value_signed = value_signed || left_signed;
            if (op == '+') value += right;
            if (op == '-') value -= right;
            if (op == '^') value ^= right;
            if (op == '|') value |= right;
            value_written = false;
            break;
        }
        case '?':
        case '@':
            value = eval_int_digit_or_reversal(pass, op, value);
            value_signed = false;
            value_written = false;
            break;
        default:
            return value;
        }
    }
}

std::uint32_t eval_int_multiplicative(int pass) {
    std::uint32_t value = eval_int_unary(pass);
    for (;;) {
        const bool left_signed = value_signed;
        if (scan_char == '&') {
            expect_expr_char_in_pass(pass, '&');
            value &= eval_int_unary(pass);
            value_signed = value_signed || left_signed;
        } else if (scan_char == '*') {
            int shift = 0;
            const char next = peek_expr_char();
            if (next == '/' || next == '*') {
                next_expr_char();
                shift = next == '/' ? 8 : 16;
            }
            expect_expr_char_in_pass(pass, scan_char);
            value = (value * eval_int_unary(pass)) >> shift;
            value_signed = value_signed || left_signed;
        } else if (scan_char == '/') {
            const bool remainder = peek_expr_char() == '/';
            if (remainder) next_expr_char();
            expect_expr_char_in_pass(pass, '/');
            const std::uint32_t right = eval_int_unary(pass);
            const bool right_signed = value_signed;
            value_signed = left_signed || right_signed;
            if (right == 0) {
                report_error_in_pass(pass, error_code::division_by_zero);
                value = 0;
            } else if (value_signed) {
                // Both operands by their own values: a negative one by its sign, the quotient
                // truncated toward zero and the remainder with the dividend's sign.
                const std::int64_t a = left_signed ? static_cast<std::int32_t>(value)
                                                   : static_cast<std::int64_t>(value);
                const std::int64_t b = right_signed ? static_cast<std::int32_t>(right)
                                                    : static_cast<std::int64_t>(right);
                value = static_cast<std::uint32_t>(remainder ? a % b : a / b);
            } else {
                value = remainder ? value % right : value / right;
            }
        } else {
            return value;
        }
        value_written = false;
    }
}

std::uint32_t eval_int_unary(int pass) {
    const char op = scan_char;
    if (op != '-' && op != '~') return eval_int_parenthesised(pass);
    next_expr_char(); // the operand must follow the sign directly
    const std::uint32_t operand = eval_int_parenthesised(pass);
    if (op == '-') value_signed = true;
    return op == '-' ? 0u - operand : ~operand;
}

std::uint32_t eval_int_parenthesised(int pass) {
    if (scan_char != '(') return eval_int_primary(pass);
    expect_expr_char_in_pass(pass, '(');
    const std::uint32_t value = eval_int_shift(pass);
    expect_expr_char_in_pass(pass, ')');
    return value;
}

std::uint32_t eval_int_primary(int pass) {
    if (is_ascii_letter_or_underscore(scan_char)) {
        read_expr_identifier();
        const Value_record v = resolve_value_in_pass(1, pass, item_text);
        if (v.type == type_label) {
            report_error(pass, error_code::text, "Labels not allowed within a constant expression");
            return 0;
        }
        if (v.type == type_int_constant) {
            value_signed = !v.text.empty() && v.text[0] == '-';
            value_written = true;
            return parse_integer_literal(v.text);
        }
        value_signed = false;
        value_written = true;
        // A variable or register stands for its data address.
        return static_cast<std::uint32_t>(get_operand_address(v.text));
    }
    pending_sign = ' '; // the evaluator applies its signs itself
    value_signed = false;
    value_written = true;
    return parse_integer_literal(read_expr_number());
}
