#include "compiler/blocks/Comparison_keys.h"

#include <array>
#include <string>

namespace {

enum class Member_form : std::uint8_t { branch, value };

// The operator codes of a key (without the signed prefix), the members' operation, and the
// code of the complementary relation, which mode 2 jumps on.
struct Operator_code {
    std::string_view code;
    Generator_operation operation;
    std::string_view complement;
};

constexpr std::array<Operator_code, 6> operator_codes{{
    {"E", Generator_operation::cmpeq, "NE"},
    {"NE", Generator_operation::cmpne, "E"},
    {"G", Generator_operation::cmpgt, "LE"},
    {"L", Generator_operation::cmplt, "GE"},
    {"GE", Generator_operation::cmpge, "L"},
    {"LE", Generator_operation::cmple, "G"},
}};

constexpr std::string_view operand_letters = "BCTWDFX";

// The string keys: E and NE over these letter pairs, in this order.
constexpr std::array<std::string_view, 9> string_pairs{"ZC", "CZ", "ZZ", "ZQ", "QZ",
                                                       "ZL", "LZ", "LQ", "QL"};

Generator_operation operator_operation(std::string_view code) {
    for (const Operator_code& op : operator_codes)
        if (op.code == code) return op.operation;
    return Generator_operation::none;
}

// The kind an operand letter of a key stands for.
Operand_kind letter_kind(char letter) {
    switch (letter) {
    case 'Q':
        return Operand_kind::K;
    case 'L':
        return Operand_kind::L;
    default:
        return kind_of_letter(letter).value_or(Operand_kind::none);
    }
}

bool is_signed_family(Comparison_family family) {
    return family == Comparison_family::signed_integer ||
           family == Comparison_family::signed_float || family == Comparison_family::signed_double;
}

// How each family's members spell their names: the integer members in capitals but for the
// signed values other than GE, the float members in small letters but for the EQ jumps, the
// double and string members in words.
Member_spelling family_spelling(Comparison_family family, Generator_operation operation,
                                Member_form form) {
    switch (family) {
    case Comparison_family::unsigned_integer:
        return Member_spelling::upper;
    case Comparison_family::signed_integer:
        return form == Member_form::value && operation != Generator_operation::cmpge
                   ? Member_spelling::lower
                   : Member_spelling::upper;
    case Comparison_family::unsigned_float:
    case Comparison_family::signed_float:
        return form == Member_form::branch && operation == Generator_operation::cmpeq
                   ? Member_spelling::upper
                   : Member_spelling::lower;
    case Comparison_family::unsigned_double:
    case Comparison_family::signed_double:
    case Comparison_family::string:
        break;
    }
    return Member_spelling::words;
}

// The member of a family for an operator code, the operand letters and the form. The integer
// values name no destination; the float values, like every jump, a jump.
Member_key member_key_of(Comparison_family family, std::string_view code, char left, char right,
                         Member_form form) {
    Member_key key;
    const Generator_operation operation = operator_operation(code);
    key.operation = form == Member_form::value ? member_key_detail::as_value(operation) : operation;
    key.is_signed = is_signed_family(family);
    key.left = letter_kind(left);
    key.right = letter_kind(right);
    const bool integer = family == Comparison_family::unsigned_integer ||
                         family == Comparison_family::signed_integer;
    const bool words = family_spelling(family, operation, form) == Member_spelling::words;
    key.dest =
        form == Member_form::value && (integer || words) ? Operand_kind::none : Operand_kind::J;
    key.spelling = family_spelling(family, operation, form);
    return key;
}

Comparison_family numeric_family(bool is_signed, char left, char right) {
    const bool has_double = left == 'X' || right == 'X';
    const bool has_float = left == 'F' || right == 'F';
    if (has_double)
        return is_signed ? Comparison_family::signed_double : Comparison_family::unsigned_double;
    if (has_float)
        return is_signed ? Comparison_family::signed_float : Comparison_family::unsigned_float;
    return is_signed ? Comparison_family::signed_integer : Comparison_family::unsigned_integer;
}

// The row of a key whose members are named by the letters (named_left, named_right).
Comparison_key_row make_row(std::string key, Comparison_family family, const Operator_code& op,
                            char named_left, char named_right, bool exchanged) {
    Comparison_key_row row;
    row.key = std::move(key);
    row.family = family;
    row.left_letter = row.key[row.key.size() - 2];
    row.right_letter = row.key[row.key.size() - 1];
    row.jump_when_true_key =
        member_key_of(family, op.code, named_left, named_right, Member_form::branch);
    row.jump_when_false_key =
        member_key_of(family, op.complement, named_left, named_right, Member_form::branch);
    row.value_key = member_key_of(family, op.code, named_left, named_right, Member_form::value);
    row.jump_when_true = member_text(row.jump_when_true_key);
    row.jump_when_false = member_text(row.jump_when_false_key);
    row.value = member_text(row.value_key);
    row.operands_exchanged = exchanged;
    return row;
}

// The rows in the order of the keys: the unsigned and then the signed numeric keys, by
// operator code, left letter and right letter, then the string keys by operator and pair.
constexpr std::size_t letter_count = operand_letters.size();
constexpr std::size_t numeric_row_count = 2 * operator_codes.size() * letter_count * letter_count;
constexpr std::size_t row_count = numeric_row_count + 2 * string_pairs.size();

Comparison_key_row build_row(std::size_t at) {
    if (at < numeric_row_count) {
        const bool is_signed = at >= numeric_row_count / 2;
        const std::size_t in_prefix = at % (numeric_row_count / 2);
        const Operator_code& op = operator_codes[in_prefix / (letter_count * letter_count)];
        const char left = operand_letters[in_prefix / letter_count % letter_count];
        const char right = operand_letters[in_prefix % letter_count];
        std::string key = std::string(is_signed ? "S" : "") + std::string(op.code) + left + right;
        return make_row(std::move(key), numeric_family(is_signed, left, right), op, left, right,
                        false);
    }
    // The string members never take a constant first: a constant against a string variable
    // is the string variable against the constant, with the operands exchanged.
    const std::size_t in_strings = at - numeric_row_count;
    const Operator_code& op = operator_codes[in_strings / string_pairs.size()];
    const std::string_view pair = string_pairs[in_strings % string_pairs.size()];
    const bool exchanged = pair == "CZ";
    const char named_left = exchanged ? pair[1] : pair[0];
    const char named_right = exchanged ? pair[0] : pair[1];
    return make_row(std::string(op.code) + std::string(pair), Comparison_family::string, op,
                    named_left, named_right, exchanged);
}

// Where the key's row stands, or row_count for a text that is no key. A numeric key is an
// optional "S", an operator code and two operand letters; a string key an unsigned E or NE
// and a string pair, which always holds a letter no numeric key uses.
std::size_t row_of_key(std::string_view key) {
    if (key.size() < 3) return row_count;
    const std::string_view letters = key.substr(key.size() - 2);
    std::string_view code = key.substr(0, key.size() - 2);
    const std::size_t left = operand_letters.find(letters[0]);
    const std::size_t right = operand_letters.find(letters[1]);
    if (left != std::string_view::npos && right != std::string_view::npos) {
        const bool is_signed = code.front() == 'S';
        if (is_signed) code.remove_prefix(1);
        for (std::size_t op = 0; op < operator_codes.size(); ++op)
            if (operator_codes[op].code == code)
                return (is_signed ? numeric_row_count / 2 : 0) +
                       (op * letter_count + left) * letter_count + right;
        return row_count;
    }
    for (std::size_t op = 0; op < 2; ++op) {
        if (operator_codes[op].code != code) continue;
        for (std::size_t pair = 0; pair < string_pairs.size(); ++pair)
            if (string_pairs[pair] == letters)
                return numeric_row_count + op * string_pairs.size() + pair;
    }
    return row_count;
}

// Each row is built the first time it is asked for (a program compares by a few keys), in
// room laid out for all of them, so a row stays where it is; the whole list builds the rest.
struct Key_table {
    std::vector<Comparison_key_row> rows = std::vector<Comparison_key_row>(row_count);
    std::vector<bool> built = std::vector<bool>(row_count, false);

    const Comparison_key_row& row(std::size_t at) {
        if (!built[at]) {
            rows[at] = build_row(at);
            built[at] = true;
        }
        return rows[at];
    }
};

// Never freed: the system takes the memory back at the exit.
Key_table& key_table() {
    static Key_table* const table = new Key_table;
    return *table;
}

} // namespace

const std::vector<Comparison_key_row>& comparison_key_rows() {
    Key_table& table = key_table();
    for (std::size_t at = 0; at < row_count; ++at) table.row(at);
    return table.rows;
}

const Comparison_key_row* find_comparison_key(std::string_view key) {
    const std::size_t at = row_of_key(key);
    return at == row_count ? nullptr : &key_table().row(at);
}

std::optional<Comparison_member> comparison_member(Compare_mode mode, std::string_view key) {
    const Comparison_key_row* row = find_comparison_key(key);
    if (row == nullptr) return std::nullopt;
    Comparison_member member;
    member.operands_exchanged = row->operands_exchanged;
    member.key = row->member_in(mode);
    member.name = mode == compare_mode::value             ? row->value
                  : mode == compare_mode::jump_when_false ? row->jump_when_false
                                                          : row->jump_when_true;
    return member;
}
