#include "compiler/blocks/Comparison_selector.h"

#include "compiler/expr/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"

#include <string>

namespace {

// An unsigned ordering: a negative constant against an unsigned operand is then compared as
// its two's complement, which the reminder points out. Equality and the signed codes are not
// ordered in this sense.
bool is_ordered_unsigned(const std::string& operator_code) {
    return operator_code == "G" || operator_code == "L" || operator_code == "GE" ||
           operator_code == "LE";
}

bool is_unsigned_integer_letter(const std::string& letter) {
    return letter == "B" || letter == "T" || letter == "W" || letter == "D";
}

bool is_floating_letter(const std::string& letter) {
    return letter == "F" || letter == "X";
}

// A float constant's text carries its decimal point.
bool is_float_text(const std::string& text) {
    return text.find('.') != std::string::npos;
}

bool is_decimal_text(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Puts the minus sign back on a marked constant. A float text, or any constant compared with a
// float or double, keeps its digits and gets a leading "-" (an integer negation would drop the
// fraction); an integer constant otherwise is negated as a 32-bit number.
void restore_minus(std::string& text, const std::string& letter, bool marked,
                   const std::string& other_letter, const std::string& operator_code,
                   bool& reminded) {
    if (!marked || letter != "C") return;
    if (is_unsigned_integer_letter(other_letter) && is_ordered_unsigned(operator_code) &&
        !reminded) {
        report_reminder(reminder_code::twos_complement_sign, "");
        reminded = true;
    }
    if (is_float_text(text) || is_floating_letter(other_letter)) {
        if (!text.empty() && text[0] == '-') return;
        if (!is_float_text(text) && !is_decimal_text(text))
            text = std::to_string(parse_integer_literal(text));
        text.insert(0, "-");
        return;
    }
    text = negated_integer_text(text);
}

std::uint8_t bit_of(char letter, std::int32_t bit) {
    return letter == 'T' ? static_cast<std::uint8_t>(bit) : 0;
}

} // namespace

std::string negated_integer_text(const std::string& text) {
    const std::uint32_t negated = 0u - parse_integer_literal(text);
    return std::to_string(static_cast<std::int32_t>(negated));
}

void select_comparison_generator(Compare_mode mode, const std::string& key, const std::string& left,
                                 std::int32_t left_bit, const std::string& right,
                                 std::int32_t right_bit, const std::string& label,
                                 const Relation_sides& sides, Condition_operand_slots slots) {
    std::string left_text = left;
    std::string right_text = right;
    bool reminded = false;
    restore_minus(left_text, sides.left_letter, sides.left_minus, sides.right_letter,
                  sides.operator_code, reminded);
    restore_minus(right_text, sides.right_letter, sides.right_minus, sides.left_letter,
                  sides.operator_code, reminded);

    slots.slot = 1;
    slots.left_name = " ";
    slots.right_name = " ";

    const std::optional<Comparison_member> member = comparison_member(mode, key);
    if (!member) {
        report_error_text_pass3(error_code::text, "Unknown or Unsupported Comparison");
        return;
    }
    const Comparison_key_row* row = find_comparison_key(key);

    Member_arguments arguments;
    if (member->operands_exchanged) {
        arguments.left = right_text;
        arguments.left_bit = bit_of(row->right_letter, right_bit);
        arguments.right = left_text;
        arguments.right_bit = bit_of(row->left_letter, left_bit);
    } else {
        arguments.left = left_text;
        arguments.left_bit = bit_of(row->left_letter, left_bit);
        arguments.right = right_text;
        arguments.right_bit = bit_of(row->right_letter, right_bit);
    }
    if (mode != compare_mode::value) arguments.label = label;
    call_member(member->name, arguments);
}

void reset_comparison_selector_state() {
    comparison_key_rows();
}
