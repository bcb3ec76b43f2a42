#include "compiler/blocks/Comparison_keys.h"

#include <array>
#include <initializer_list>
#include <string>

namespace {

enum class Member_form : std::uint8_t { branch, value };

// The operator codes of a key (without the signed prefix), the operator word of the members'
// names, and the code of the complementary relation, which mode 2 jumps on.
struct Operator_code {
    std::string_view code;
    std::string_view word;
    std::string_view complement;
};

constexpr std::array<Operator_code, 6> operator_codes{{
    {"E", "EQ", "NE"},
    {"NE", "NE", "E"},
    {"G", "GT", "LE"},
    {"L", "LT", "GE"},
    {"GE", "GE", "L"},
    {"LE", "LE", "G"},
}};

constexpr std::string_view operand_letters = "BCTWDFX";

// The string keys: E and NE over these letter pairs, in this order.
constexpr std::array<std::string_view, 9> string_pairs{"ZC", "CZ", "ZZ", "ZQ", "QZ",
                                                       "ZL", "LZ", "LQ", "QL"};

// The pieces in one text, laid out at its length: the names are built once a run, a few
// thousand of them, so each is one text and not a chain of temporaries.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string text;
    text.reserve(length);
    for (const std::string_view piece : pieces) text.append(piece);
    return text;
}

// The operator word in small letters ("EQ" to "eq"), in a fixed room: the words have two
// letters.
struct Lower_word {
    char letters[8];
    std::size_t size;
    explicit Lower_word(std::string_view word) : letters{}, size(word.size() < 8 ? word.size() : 8) {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = word[i];
            letters[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    operator std::string_view() const { return {letters, size}; } // NOLINT: a view of the word
};

std::string_view operator_word(std::string_view code) {
    for (const Operator_code& op : operator_codes)
        if (op.code == code) return op.word;
    return {};
}

// The operand kinds as the integer and float members spell them.
std::string_view kind_abbreviation(char letter) {
    switch (letter) {
    case 'B':
        return "BT";
    case 'C':
        return "NM";
    case 'T':
        return "BI";
    case 'W':
        return "WD";
    case 'D':
        return "DW";
    case 'F':
        return "FL";
    default:
        return {};
    }
}

// The operand kinds as the double and string members spell them.
std::string_view kind_word(char letter) {
    switch (letter) {
    case 'B':
        return "byte";
    case 'C':
        return "num";
    case 'T':
        return "bit";
    case 'W':
        return "word";
    case 'D':
        return "dword";
    case 'F':
        return "float";
    case 'X':
        return "double";
    case 'Z':
        return "string";
    case 'Q':
        return "code";
    case 'L':
        return "label";
    default:
        return {};
    }
}

// One name builder per family: (operator word "EQ" ... "LE", left letter, right letter, form).

std::string unsigned_integer_name(std::string_view op, char left, char right, Member_form form) {
    const std::string_view l = kind_abbreviation(left);
    const std::string_view r = kind_abbreviation(right);
    if (form == Member_form::branch) return joined({"CMP", op, "__", l, "__", r, "__DS"});
    return joined({"BOOL_CMP", op, "__", l, "__", r});
}

std::string unsigned_float_name(std::string_view op, char left, char right, Member_form form) {
    const std::string_view l = kind_abbreviation(left);
    const std::string_view r = kind_abbreviation(right);
    if (form == Member_form::value)
        return joined({"bool_cmp", Lower_word(op), "__", l, "__", r, "__DS"});
    if (op == "EQ") return joined({"CMPEQ", "__", l, "__", r, "__DS"});
    return joined({"cmp", Lower_word(op), "__", l, "__", r, "__DS"});
}

std::string unsigned_double_name(std::string_view op, char left, char right, Member_form form) {
    return joined({form == Member_form::value ? "bool_cmp" : "cmp", Lower_word(op), "_",
                   kind_word(left), "_", kind_word(right)});
}

std::string signed_integer_name(std::string_view op, char left, char right, Member_form form) {
    const std::string_view l = kind_abbreviation(left);
    const std::string_view r = kind_abbreviation(right);
    if (form == Member_form::branch) return joined({"SCMP", op, "__", l, "__", r, "__DS"});
    if (op == "GE") return joined({"BOOL_SCMPGE", "__", l, "__", r});
    return joined({"bool_scmp", Lower_word(op), "__", l, "__", r});
}

std::string signed_float_name(std::string_view op, char left, char right, Member_form form) {
    const std::string_view l = kind_abbreviation(left);
    const std::string_view r = kind_abbreviation(right);
    if (form == Member_form::value)
        return joined({"bool_scmp", Lower_word(op), "__", l, "__", r, "__DS"});
    if (op == "EQ") return joined({"SCMPEQ", "__", l, "__", r, "__DS"});
    return joined({"scmp", Lower_word(op), "__", l, "__", r, "__DS"});
}

std::string signed_double_name(std::string_view op, char left, char right, Member_form form) {
    return joined({form == Member_form::value ? "bool_scmp" : "scmp", Lower_word(op), "_",
                   kind_word(left), "_", kind_word(right)});
}

std::string string_name(std::string_view op, char left, char right, Member_form form) {
    return joined({form == Member_form::value ? "bool_cmp" : "cmp", Lower_word(op), "_",
                   kind_word(left), "_", kind_word(right)});
}

std::string member_name(Comparison_family family, std::string_view op, char left, char right,
                        Member_form form) {
    switch (family) {
    case Comparison_family::unsigned_integer:
        return unsigned_integer_name(op, left, right, form);
    case Comparison_family::unsigned_float:
        return unsigned_float_name(op, left, right, form);
    case Comparison_family::unsigned_double:
        return unsigned_double_name(op, left, right, form);
    case Comparison_family::signed_integer:
        return signed_integer_name(op, left, right, form);
    case Comparison_family::signed_float:
        return signed_float_name(op, left, right, form);
    case Comparison_family::signed_double:
        return signed_double_name(op, left, right, form);
    case Comparison_family::string:
        return string_name(op, left, right, form);
    }
    return {};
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
    row.jump_when_true = member_name(family, op.word, named_left, named_right, Member_form::branch);
    row.jump_when_false = member_name(family, operator_word(op.complement), named_left, named_right,
                                      Member_form::branch);
    row.value = member_name(family, op.word, named_left, named_right, Member_form::value);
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
    if (mode == compare_mode::value)
        member.name = row->value;
    else if (mode == compare_mode::jump_when_false)
        member.name = row->jump_when_false;
    else
        member.name = row->jump_when_true;
    return member;
}
