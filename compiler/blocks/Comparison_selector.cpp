#include "compiler/blocks/Comparison_selector.h"

#include "compiler/blocks/Condition_parser.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/symbols/Operand_resolution.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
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
    // A float constant against an integer is compared as a number, not as a pattern.
    if (is_unsigned_integer_letter(other_letter) && is_ordered_unsigned(operator_code) &&
        !is_float_text(text) && !reminded) {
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

// The signs of the relation's sides, as the selector hands them to the members. A side the
// selector reworks into a wider unsigned copy or a bound holds an unsigned value.
struct Side_signs {
    bool left = false;
    bool right = false;
};

// The member the key's row and the mode name, called with the operands in its order.
void call_row_member(Compare_mode mode, const Comparison_key_row* row, const std::string& left_text,
                     std::int32_t left_bit, const std::string& right_text, std::int32_t right_bit,
                     const std::string& label, Side_signs signs) {
    Member_arguments arguments;
    arguments.mode = mode;
    if (row->operands_exchanged) {
        arguments.left = right_text;
        arguments.left_bit = bit_of(row->right_letter, right_bit);
        arguments.left_signed = signs.right;
        arguments.right = left_text;
        arguments.right_bit = bit_of(row->left_letter, left_bit);
        arguments.right_signed = signs.left;
    } else {
        arguments.left = left_text;
        arguments.left_bit = bit_of(row->left_letter, left_bit);
        arguments.left_signed = signs.left;
        arguments.right = right_text;
        arguments.right_bit = bit_of(row->right_letter, right_bit);
        arguments.right_signed = signs.right;
    }
    if (mode != compare_mode::value) arguments.label = label;
    call_member(row->member_in(mode), arguments);
}

// The member the key and the mode name, called with the operands in its order; false for a
// text that is no key.
bool call_keyed_member(Compare_mode mode, const std::string& key, const std::string& left_text,
                       std::int32_t left_bit, const std::string& right_text, std::int32_t right_bit,
                       const std::string& label, Side_signs signs) {
    const Comparison_key_row* row = find_comparison_key(key);
    if (row == nullptr) return false;
    call_row_member(mode, row, left_text, left_bit, right_text, right_bit, label, signs);
    return true;
}

Side_signs signs_of(const Relation_sides& sides) {
    return {sides.left_signed, sides.right_signed};
}

// One side of a relation as the mixed-sign forms below rework it.
struct Side_operand {
    std::string text;
    std::string letter;
    bool is_unsigned;
};

// An unsigned byte or word in a signed relation: copied one width up, zero-extended, so that
// the signed member reads its value and not a two's complement number. The copy is the next
// condition temporary; the operands' own temporaries lie below it.
void widen_unsigned_side(Side_operand& side) {
    if (side.letter == "B") {
        const std::string temp = make_condition_temp_variable(type_word);
        move_byte_to_word(side.text, temp, Move_signs{false, false});
        side = {temp, "W", true};
    } else if (side.letter == "W") {
        const std::string temp = make_condition_temp_variable(type_dword);
        move_word_to_dword(side.text, temp, Move_signs{false, false});
        side = {temp, "D", true};
    }
}

// Where the sign bit of a signed operand lies: its variable part and the bit in it; false
// for an operand reached through a pointer or of a letter without a sign bit.
bool sign_bit_of(const Side_operand& side, std::string& part, std::uint8_t& bit) {
    if (side.text.empty() || side.text[0] == '[') return false;
    const std::string wreg = get_w_register_name(side.text);
    if (side.letter == "B" || side.letter == "W") {
        part = side.text;
        bit = side.letter == "B" ? 7 : 15;
        return true;
    }
    const int high_words = side.letter == "D" || side.letter == "F" ? 1
                           : side.letter == "X"                     ? 3
                                                                    : 0;
    if (high_words == 0) return false;
    if (!wreg.empty()) {
        const int n = std::stoi(wreg.substr(1)) + high_words;
        if (n > 15) return false;
        part = "WREG" + std::to_string(n);
    } else {
        part = side.text + std::string(static_cast<std::size_t>(2 * high_words), 'H');
    }
    bit = 15;
    return true;
}

// Whether the relation holds when its signed side is negative and so below the other.
bool holds_when_signed_side_below(const std::string& code, bool signed_on_left) {
    if (code == "E") return false;
    if (code == "NE") return true;
    const bool less = code == "L" || code == "LE";
    return signed_on_left ? less : !less;
}

// A signed value against an unsigned dword, which no signed 32-bit compare reads whole: a
// negative signed side settles the relation, any other is compared unsigned. False when the
// signed side's sign bit cannot be tested; the relation is then compiled as it stands.
bool compile_by_sign_test(Compare_mode mode, const std::string& unsigned_key,
                          const Side_operand& left, std::int32_t left_bit,
                          const Side_operand& right, std::int32_t right_bit,
                          const std::string& label, Side_signs signs) {
    const bool signed_on_left = right.is_unsigned;
    const Side_operand& signed_side = signed_on_left ? left : right;
    std::string sign_part;
    std::uint8_t sign_bit = 0;
    if (!sign_bit_of(signed_side, sign_part, sign_bit)) return false;
    const std::string code = unsigned_key.substr(0, unsigned_key.size() - 2);
    const bool holds = holds_when_signed_side_below(code, signed_on_left);
    const auto unsigned_member = [&](const std::string& target) {
        call_keyed_member(mode, unsigned_key, left.text, left_bit, right.text, right_bit, target,
                          signs);
    };
    if (mode == compare_mode::value) {
        const std::string below = new_block_label();
        const std::string done = new_block_label();
        emit_branch_on_bit(1, sign_part, sign_bit, below);
        unsigned_member(label);
        emit_bra(done);
        place_block_label(below);
        if (current_pass == 4) emit_instruction(holds ? "Mov.w #1,W0" : "Clr.w W0");
        place_block_label(done);
        return true;
    }
    // Modes 2 and 3 jump to the label when the relation fails or holds.
    const bool jumps = mode == compare_mode::jump_when_false ? !holds : holds;
    if (jumps) {
        emit_branch_on_bit(1, sign_part, sign_bit, label);
        unsigned_member(label);
        return true;
    }
    const std::string past = new_block_label();
    emit_branch_on_bit(1, sign_part, sign_bit, past);
    unsigned_member(label);
    place_block_label(past);
    return true;
}

// A relation whose answer is known when the program compiles: the value 0 or 1 in W0, or the
// jump that the mode takes on that answer.
void emit_known_relation(Compare_mode mode, bool holds, const std::string& label) {
    if (mode == compare_mode::value) {
        if (current_pass == 4) emit_instruction(holds ? "Mov.w #1,W0" : "Clr.w W0");
        return;
    }
    const bool jumps = mode == compare_mode::jump_when_false ? !holds : holds;
    if (jumps) emit_bra(label);
}

// A literal of 2^31 or more, which no signed 32-bit compare can read: every signed value
// lies below it.
bool is_large_unsigned_literal(const std::string& letter, const std::string& text) {
    if (letter != "C" || text.empty()) return false;
    const char first = text[0];
    if (!(first >= '0' && first <= '9') && first != '$' && first != '%') return false;
    return parse_integer_literal(text) >= 0x80000000u;
}

// An ordering of a signed value against such a literal has its answer at compile time; the
// equalities keep their bitwise reading. False when the relation is not one of these.
bool compile_known_ordering(Compare_mode mode, const Relation_sides& sides,
                            const std::string& left_text, const std::string& right_text,
                            const std::string& label) {
    const std::string code = sides.operator_code.substr(1);
    if (code == "E" || code == "NE") return false;
    const bool literal_right = is_large_unsigned_literal(sides.right_letter, right_text);
    const bool literal_left = is_large_unsigned_literal(sides.left_letter, left_text);
    if (literal_right == literal_left) return false;
    const std::string& other = literal_right ? sides.left_letter : sides.right_letter;
    if (other != "B" && other != "W" && other != "D") return false;
    emit_known_relation(mode, holds_when_signed_side_below(code, literal_right), label);
    return true;
}

// An equality of a signed byte, word or dword with an unsigned integer constant above the
// side's signed range: the two compare as numbers, so they are never equal, though the
// constant's low bits may match the side's. False when the relation is not one of these.
bool compile_equality_beyond_signed_range(Compare_mode mode, const Relation_sides& sides,
                                          const std::string& left_text,
                                          const std::string& right_text, const std::string& label) {
    const std::string code = sides.operator_code.substr(1);
    if (code != "E" && code != "NE") return false;
    const auto is_signed_side = [](const std::string& letter, bool marked_unsigned) {
        return !marked_unsigned && (letter == "B" || letter == "W" || letter == "D");
    };
    const auto is_unsigned_literal = [](const std::string& letter, const std::string& text) {
        if (letter != "C" || text.empty() || is_float_text(text)) return false;
        const char first = text[0];
        return (first >= '0' && first <= '9') || first == '$' || first == '%';
    };
    const bool literal_right = is_unsigned_literal(sides.right_letter, right_text) &&
                               is_signed_side(sides.left_letter, sides.left_unsigned);
    const bool literal_left = is_unsigned_literal(sides.left_letter, left_text) &&
                              is_signed_side(sides.right_letter, sides.right_unsigned);
    if (literal_right == literal_left) return false;
    const std::string& letter = literal_right ? sides.left_letter : sides.right_letter;
    const std::uint32_t value = parse_integer_literal(literal_right ? right_text : left_text);
    const std::uint32_t high = letter == "B" ? 0x7F : letter == "W" ? 0x7FFF : 0x7FFFFFFF;
    if (value <= high) return false;
    emit_known_relation(mode, code == "NE", label);
    return true;
}

// An integer constant's text as the relation holds it: a decimal, or none for any other text.
std::optional<std::int64_t> integer_constant_value(const std::string& letter,
                                                   const std::string& text) {
    if (letter != "C" || text.empty() || is_float_text(text)) return std::nullopt;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (!is_decimal_text(digits)) return std::nullopt;
    const std::int64_t magnitude = parse_integer_literal(digits);
    return negative ? -magnitude : magnitude;
}

// An unsigned byte, word, dword or bit against an integer constant in a signed relation (the
// constant was written with a minus): a negative constant lies below every unsigned value, so
// the answer is known now, whatever the constant's width; any other (-0) is compared
// unsigned. False when the relation is not one of these.
bool compile_unsigned_against_constant(Compare_mode mode, const std::string& key,
                                       const Relation_sides& sides, const std::string& left_text,
                                       std::int32_t left_bit, const std::string& right_text,
                                       std::int32_t right_bit, const std::string& label) {
    const auto is_unsigned_side = [](const std::string& letter, bool marked) {
        return letter == "T" || (marked && is_unsigned_integer_letter(letter));
    };
    const bool signed_on_left =
        sides.left_letter == "C" && is_unsigned_side(sides.right_letter, sides.right_unsigned);
    const bool signed_on_right =
        sides.right_letter == "C" && is_unsigned_side(sides.left_letter, sides.left_unsigned);
    if (signed_on_left == signed_on_right) return false;
    const std::optional<std::int64_t> value =
        integer_constant_value("C", signed_on_left ? left_text : right_text);
    if (!value) return false;
    const std::string unsigned_key = key.substr(1);
    if (*value >= 0)
        return call_keyed_member(mode, unsigned_key, left_text, left_bit, right_text, right_bit,
                                 label, signs_of(sides));
    const std::string code = unsigned_key.substr(0, unsigned_key.size() - 2);
    emit_known_relation(mode, holds_when_signed_side_below(code, signed_on_left), label);
    return true;
}

// The operator of "x op c" for a relation written "c op x".
std::string mirrored_code(const std::string& code) {
    if (code == "G") return "L";
    if (code == "L") return "G";
    if (code == "GE") return "LE";
    if (code == "LE") return "GE";
    return code;
}

// The largest value an unsigned side of the letter holds.
std::int64_t unsigned_side_max(const std::string& letter) {
    if (letter == "T") return 1;
    if (letter == "B") return 0xFF;
    if (letter == "W") return 0xFFFF;
    return 0xFFFFFFFF;
}

// An integer side against a float constant compares as numbers. For an integer x, "x > c" is
// "x > floor(c)" and "x >= c" is "x >= ceil(c)" (and so on), and an equality with a fraction
// never holds; the integer bound then goes to the integer member, or the answer is known now
// when the bound lies outside every value the side holds. False when the relation is not one
// of these.
bool compile_integer_against_float_constant(Compare_mode mode, const std::string& key,
                                            const Relation_sides& sides,
                                            const std::string& left_text, std::int32_t left_bit,
                                            const std::string& right_text, std::int32_t right_bit,
                                            const std::string& label) {
    const bool constant_left = sides.left_letter == "C" && is_float_text(left_text) &&
                               is_unsigned_integer_letter(sides.right_letter);
    const bool constant_right = sides.right_letter == "C" && is_float_text(right_text) &&
                                is_unsigned_integer_letter(sides.left_letter);
    if (constant_left == constant_right) return false;
    const std::string& text = constant_left ? left_text : right_text;
    double c = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), c);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(c)) return false;

    const bool is_signed = !sides.operator_code.empty() && sides.operator_code[0] == 'S';
    const std::string written = is_signed ? sides.operator_code.substr(1) : sides.operator_code;
    const std::string code = constant_left ? mirrored_code(written) : written;
    const std::string& letter = constant_left ? sides.right_letter : sides.left_letter;
    const bool side_unsigned =
        !is_signed || letter == "T" || (constant_left ? sides.right_unsigned : sides.left_unsigned);

    const bool whole = std::floor(c) == c;
    if ((code == "E" || code == "NE") && !whole) {
        emit_known_relation(mode, code == "NE", label);
        return true;
    }
    const double bound = code == "GE" || code == "L" ? std::ceil(c) : std::floor(c);
    const double low = side_unsigned ? 0.0 : -2147483648.0;
    const double high =
        side_unsigned ? static_cast<double>(unsigned_side_max(letter)) : 2147483647.0;
    if (bound < low || bound > high) {
        // Every value of the side lies above (or below) the bound.
        const bool above = bound < low;
        const bool holds =
            code == "NE" || (above ? code == "G" || code == "GE" : code == "L" || code == "LE");
        emit_known_relation(mode, holds, label);
        return true;
    }
    const std::string integer = std::to_string(static_cast<std::int64_t>(bound));
    const std::string integer_key = side_unsigned && is_signed ? key.substr(1) : key;
    if (constant_left)
        return call_keyed_member(mode, integer_key, integer, 0, right_text, right_bit, label,
                                 signs_of(sides));
    return call_keyed_member(mode, integer_key, left_text, left_bit, integer, 0, label,
                             signs_of(sides));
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

    const Comparison_key_row* const row = find_comparison_key(key);
    if (row == nullptr) {
        report_error_text_pass3(error_code::text, "Unknown or Unsupported Comparison");
        return;
    }
    const bool is_signed = !sides.operator_code.empty() && sides.operator_code[0] == 'S' &&
                           key.size() > 1 && key[0] == 'S';
    if (compile_integer_against_float_constant(mode, key, sides, left_text, left_bit, right_text,
                                               right_bit, label))
        return;
    if (is_signed && compile_known_ordering(mode, sides, left_text, right_text, label)) return;
    if (is_signed &&
        compile_equality_beyond_signed_range(mode, sides, left_text, right_text, label))
        return;
    if (is_signed && compile_unsigned_against_constant(mode, key, sides, left_text, left_bit,
                                                       right_text, right_bit, label))
        return;
    if (is_signed && sides.left_unsigned != sides.right_unsigned) {
        Side_operand l{left_text, sides.left_letter, sides.left_unsigned};
        Side_operand r{right_text, sides.right_letter, sides.right_unsigned};
        Side_operand& u = l.is_unsigned ? l : r;
        if (u.letter == "D") {
            const std::string unsigned_key = key.substr(1);
            // A float or a double compares with the dword's unsigned value as it stands, so
            // that -0.0 is equal to 0, which a test of its sign bit would find below it.
            const std::string& other = l.is_unsigned ? r.letter : l.letter;
            if ((other == "F" || other == "X") &&
                call_keyed_member(mode, unsigned_key, l.text, left_bit, r.text, right_bit, label,
                                  signs_of(sides)))
                return;
            if (find_comparison_key(unsigned_key) != nullptr &&
                compile_by_sign_test(mode, unsigned_key, l, left_bit, r, right_bit, label,
                                     signs_of(sides)))
                return;
        }
        widen_unsigned_side(u);
        const std::string widened_key = sides.operator_code + l.letter + r.letter;
        if (call_keyed_member(mode, widened_key, l.text, left_bit, r.text, right_bit, label,
                              signs_of(sides)))
            return;
    }
    call_row_member(mode, row, left_text, left_bit, right_text, right_bit, label, signs_of(sides));
}

void reset_comparison_selector_state() {}
