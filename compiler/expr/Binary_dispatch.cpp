#include "compiler/expr/Binary_dispatch.h"

#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

Unsigned_dword_operand unsigned_dword_operand = Unsigned_dword_operand::none;

namespace {

using K = Operand_kind;

// ---- The rows' data ----

using Op = Generator_operation;

struct Operator_word {
    int code;
    std::string_view word;
    Op operation;
    bool is_signed;
};

constexpr std::array<Operator_word, 21> operator_words{{
    {0, "ADD", Op::add, false},       {1, "SUB", Op::sub, false},
    {2, "DIV", Op::div, false},       {3, "MOD", Op::mod, false},
    {4, "MUL", Op::mul, false},       {5, "MULHIGH", Op::mulhigh, false},
    {6, "MULMID", Op::mulmid, false}, {7, "AND", Op::bitwise_and, false},
    {8, "OR", Op::bitwise_or, false}, {9, "XOR", Op::bitwise_xor, false},
    {10, "SHL", Op::shl, false},      {11, "SHR", Op::shr, false},
    {17, "REV", Op::rev, false},      {18, "DIG", Op::dig, false},
    {21, "SADD", Op::add, true},      {22, "SSUB", Op::sub, true},
    {23, "SDIV", Op::div, true},      {24, "SMOD", Op::mod, true},
    {25, "SMUL", Op::mul, true},      {28, "SSHL", Op::shl, true},
    {29, "SSHR", Op::shr, true},
}};

// The combinations of the row letters that have no row.
constexpr std::array<std::string_view, 12> rowless_signatures{
    "TFX", "TXA", "TXB", "TXT", "TXW", "TXD", "TXF", "TXX", "FTX", "XTF", "XFA", "XFT"};

// Rows without signed arithmetic members of their own: signed add, subtract, divide and
// multiply call the unsigned member; the signed remainder keeps its own.
constexpr std::array<std::string_view, 21> unsigned_arithmetic_rows{
    "CCX", "CFF", "CFX", "CXF", "CXX", "TCF", "TCX", "TTF", "TTX", "TFT", "TFF",
    "FFF", "FFX", "FXX", "FXF", "XFB", "XFW", "XFD", "XFF", "XFX", "XXX"};

// Float-destination rows whose operands the signed float shifts do not take.
constexpr std::array<std::string_view, 3> unsigned_float_shift_rows{"BWF", "BDF", "TTF"};

struct Refusal {
    int code;
    int error;
    std::string_view text;
};

// The operations that have no member for a float or double operand: the float-right rows,
// and every double and float-left cell without a member of its own.
constexpr std::array<Refusal, 11> unsupported_with_real_operand{{
    {5, error_code::multiply_high_unsupported, ""},
    {6, error_code::multiply_middle_unsupported, ""},
    {7, error_code::expression_unsupported_in, "Bitwise And"},
    {8, error_code::expression_unsupported_in, "Bitwise Or"},
    {9, error_code::expression_unsupported_in, "Bitwise Xor"},
    {10, error_code::shift_left_unsupported, ""},
    {11, error_code::shift_right_unsupported, ""},
    {17, error_code::reverse_unsupported, ""},
    {18, error_code::digit_unsupported, ""},
    {28, error_code::shift_left_unsupported, ""},
    {29, error_code::shift_right_unsupported, ""},
}};

// A bit and a float into the working registers has no float remainder member.
constexpr std::string_view remainderless_row = "TFA";

constexpr std::string_view unrecognised_combination =
    "Unrecognised, or Unsupported Expression for this combination of variable types";

// ---- Naming and row groups ----

const Operator_word& operator_word(int code) {
    for (const Operator_word& entry : operator_words)
        if (entry.code == code) return entry;
    throw std::logic_error("operator code without an operation: " + std::to_string(code));
}

std::string member_name(std::string_view word, K left, K right, K dest) {
    // Laid out in place and made a text once: the word, then "__" and each kind's two letters.
    char name[32];
    std::size_t size = word.size();
    std::memcpy(name, word.data(), size);
    for (K kind : {left, right, dest}) {
        const std::string_view abbreviation = kind_abbreviation(kind);
        name[size++] = '_';
        name[size++] = '_';
        std::memcpy(name + size, abbreviation.data(), abbreviation.size());
        size += abbreviation.size();
    }
    return std::string(name, size);
}

// The row letters of the combination ("FCF"), as combination_text writes them, without a
// text built for them: each kind has one letter, or none.
struct Signature {
    char letters[3] = {};
    std::size_t size = 0;
    explicit Signature(const Operand_combination& c) {
        for (const K kind : {c.left, c.right, c.dest}) {
            const std::string_view letter = kind_letter(kind);
            if (!letter.empty()) letters[size++] = letter[0];
        }
    }
    bool operator==(std::string_view text) const { return std::string_view(letters, size) == text; }
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& signatures, const Operand_combination& c) {
    const Signature text(c);
    for (const std::string_view signature : signatures)
        if (text == signature) return true;
    return false;
}

bool is_integer_kind(K kind) {
    return kind == K::B || kind == K::C || kind == K::T || kind == K::W || kind == K::D;
}

bool is_operand_row_kind(K kind) {
    return is_integer_kind(kind) || kind == K::F || kind == K::X;
}

bool is_destination_row_kind(K kind) {
    return kind == K::A || kind == K::B || kind == K::T || kind == K::W || kind == K::D ||
           kind == K::F || kind == K::X;
}

bool is_arithmetic(int code) {
    return (code >= 0 && code <= 4) || (code >= 21 && code <= 25);
}

bool is_shift(int code) {
    return code == 10 || code == 11 || code == 28 || code == 29;
}

int unsigned_form(int code) {
    return code == 25 ? 4 : code - 21;
}

// The member's key, and its name for the tests and the messages that show it.
Binary_outcome call(int code, K left, K right, K dest, bool clear_upper_word = false) {
    const Operator_word& entry = operator_word(code);
    Binary_outcome outcome;
    outcome.key = {entry.operation, entry.is_signed, left, right, dest};
    outcome.member = member_name(entry.word, left, right, dest);
    outcome.clear_upper_word = clear_upper_word;
    return outcome;
}

Binary_outcome refuse(int error, std::string_view text = "") {
    Binary_outcome outcome;
    outcome.error = error;
    outcome.error_text = std::string(text);
    return outcome;
}

Binary_outcome rule(int code, const Operand_combination& c) {
    return call(code, c.left, c.right, c.dest);
}

Binary_outcome refuse_with_real_operand(int code) {
    for (const Refusal& refusal : unsupported_with_real_operand)
        if (refusal.code == code) return refuse(refusal.error, refusal.text);
    throw std::logic_error("no refusal for operator code " + std::to_string(code));
}

// ---- The rows by group ----

// Neither F nor X. The high and middle products exist for 16-bit operands only; into a dword
// the 16-bit result is stored zero-extended.
Binary_outcome integer_row(const Operand_combination& c, int code) {
    if (code != 5 && code != 6) return rule(code, c);
    if (c.left == K::D || c.right == K::D)
        return refuse(code == 5 ? error_code::multiply_high_unsupported
                                : error_code::multiply_middle_unsupported);
    if (c.dest == K::D) return call(code, c.left, c.right, K::W, true);
    return rule(code, c);
}

Binary_outcome arithmetic_cell(const Operand_combination& c, int code) {
    if ((code == 3 || code == 24) && Signature(c) == remainderless_row)
        return refuse(error_code::modulus_unsupported);
    if (code != 24 && code >= 21 && listed(unsigned_arithmetic_rows, c))
        return rule(unsigned_form(code), c);
    return rule(code, c);
}

// Integer operands into a float: the float-destination bitwise and shift families.
Binary_outcome float_destination_row(const Operand_combination& c, int code) {
    if (code == 5 || code == 6) return refuse_with_real_operand(code);
    // AND has no member for a byte or constant with a byte or constant; with the other kinds
    // it takes either order, as OR and XOR do.
    const auto byte_or_constant = [](K kind) { return kind == K::B || kind == K::C; };
    if (code == 7 && byte_or_constant(c.left) && byte_or_constant(c.right))
        return refuse(error_code::expression_unsupported_in, "Bitwise And");
    if ((code == 28 || code == 29) && listed(unsigned_float_shift_rows, c))
        return refuse_with_real_operand(code);
    return rule(code, c);
}

// A float shifted by an integer count: the dword-left shift members take the float's text as
// their left operand.
Binary_outcome float_left_row(const Operand_combination& c, int code) {
    if (is_shift(code) && c.right != K::T && c.right != K::F)
        return call(code, K::D, c.right, c.dest);
    return refuse_with_real_operand(code);
}

} // namespace

bool has_binary_row(const Operand_combination& c) {
    return is_operand_row_kind(c.left) && is_operand_row_kind(c.right) &&
           is_destination_row_kind(c.dest) && !listed(rowless_signatures, c);
}

Binary_outcome resolve_binary_operation(const Operand_combination& c, int code) {
    if (!is_operator_code(code))
        throw std::logic_error("operator code the expression compiler never writes: " +
                               std::to_string(code));
    if (!has_binary_row(c)) return refuse(error_code::text, unrecognised_combination);
    const bool has_double = c.left == K::X || c.right == K::X || c.dest == K::X;
    const bool has_float = c.left == K::F || c.right == K::F || c.dest == K::F;
    if (!has_double && !has_float) return integer_row(c, code);
    if (is_arithmetic(code)) return arithmetic_cell(c, code);
    if (has_double) return refuse_with_real_operand(code);
    if (c.left == K::F) return float_left_row(c, code);
    if (c.right == K::F) return refuse_with_real_operand(code);
    return float_destination_row(c, code);
}

std::uint32_t constant_operand_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return negative ? 0u - value : value;
}

std::string fold_constant_text(std::string_view text, Operand_kind kind) {
    const std::uint32_t value = constant_operand_value(text);
    const std::uint32_t folded = kind == Operand_kind::N ? ~value : 0u - value;
    return std::to_string(static_cast<std::int32_t>(folded));
}

namespace {

void fold_constant_operands(Operation_record& record) {
    if (record.left_kind == K::S || record.left_kind == K::N) {
        record.left.name = fold_constant_text(record.left.name, record.left_kind);
        record.combination.left = K::C;
    }
    if (record.right_kind == K::S || record.right_kind == K::N) {
        record.right.name = fold_constant_text(record.right.name, record.right_kind);
        record.combination.right = K::C;
    }
}

// An integer division or remainder by the constant 0 has no value. A floating operand or
// destination takes it at run time.
bool divides_by_constant_zero(const Operation_record& record) {
    const int code = record.operator_code;
    if (code != operator_code::divide && code != operator_code::remainder &&
        code != operator_code::signed_divide && code != operator_code::signed_remainder)
        return false;
    const Operand_combination& c = record.combination;
    if (!is_integer_kind(c.left) || c.right != K::C || c.dest == K::F || c.dest == K::X)
        return false;
    const std::int32_t type = record.right.type;
    if (type != type_int_constant && type != type_negative_constant &&
        type != type_complemented_constant)
        return false;
    return constant_operand_value(record.right.name) == 0;
}

// The generator calling convention: a bit number only with a T kind, no destination for A;
// a T destination's bit is the target's.
Member_arguments member_arguments(const Operation_record& record) {
    const Operand_combination& c = record.combination;
    Member_arguments arguments;
    arguments.left = record.left.name;
    if (c.left == K::T) arguments.left_bit = static_cast<std::uint8_t>(record.left.bit);
    arguments.right = record.right.name;
    if (c.right == K::T) arguments.right_bit = static_cast<std::uint8_t>(record.right.bit);
    if (c.dest != K::A) arguments.dest = record.dest.name;
    if (c.dest == K::T) arguments.dest_bit = static_cast<std::uint8_t>(record.target_bit);
    arguments.left_signed = record.left.is_signed;
    arguments.right_signed = record.right.is_signed;
    arguments.dest_signed = record.dest.is_signed;
    return arguments;
}

void report_refusal(const Binary_outcome& outcome) {
    if (outcome.error_text.empty())
        report_error_pass3(outcome.error);
    else
        report_error_text_pass3(outcome.error, outcome.error_text);
}

// An unsigned dword variable divided by a constant written with a minus: no signed 32-bit
// member reads a dword of 2^31 or more by its value, so the quotient is the unsigned one by
// the constant's magnitude, negated, and the remainder (which has the dividend's sign) the
// unsigned one. False when the operation is not one of these or a member is missing; the
// record is then as it came.
bool divide_unsigned_dword_by_negative_constant(Operation_record& record) {
    const int code = record.operator_code;
    if (code != operator_code::signed_divide && code != operator_code::signed_remainder)
        return false;
    if (record.combination.left != K::D || record.left.type != type_dword ||
        record.right.type != type_negative_constant || record.combination.right != K::C)
        return false;
    // Into a float or a double the division is the real one, which converts the dword by its
    // own value.
    if (record.combination.dest == K::F || record.combination.dest == K::X) return false;
    const std::string& name = record.left.name;
    if (name.empty() || record.left.is_signed || is_compiler_temporary(name)) return false;
    const std::uint32_t value = constant_operand_value(record.right.name);
    if (value == 0 || (value & 0x80000000u) == 0) return false;
    const std::string magnitude = std::to_string(0u - value);
    const Operand_combination& c = record.combination;
    // The bit of a negated quotient is the quotient's own bit 0.
    const bool negates = code == operator_code::signed_divide && c.dest != K::T;
    if (!negates) {
        const Binary_outcome outcome = resolve_binary_operation(
            c, code == operator_code::signed_divide ? operator_code::divide
                                                    : operator_code::remainder);
        if (outcome.member.empty() || outcome.clear_upper_word) return false;
        Operation_record unsigned_record = record;
        unsigned_record.right.name = magnitude;
        unsigned_record.right.is_signed = false;
        call_member(outcome.key, member_arguments(unsigned_record));
        return true;
    }
    const Operand_combination into_temporary{K::D, K::C, K::D};
    const Operand_combination negation{K::C, K::D, c.dest};
    const Binary_outcome quotient = resolve_binary_operation(into_temporary, operator_code::divide);
    const Binary_outcome negated = resolve_binary_operation(negation, operator_code::subtract);
    if (quotient.member.empty() || quotient.clear_upper_word || negated.member.empty())
        return false;
    const std::string temporary = next_expression_temp(type_dword);
    Operation_record step = record;
    step.right.name = magnitude;
    step.right.is_signed = false;
    step.combination = into_temporary;
    step.dest.name = temporary;
    step.dest.is_signed = false;
    step.dest_kind = K::D;
    call_member(quotient.key, member_arguments(step));
    step = record;
    step.left.name = "0";
    step.left.type = type_int_constant;
    step.left.is_signed = false;
    step.right.name = temporary;
    step.right.type = type_dword;
    step.right.is_signed = false;
    step.combination = negation;
    if (negated.clear_upper_word) {
        make_dword_part_names_b(step.dest.name);
        emit_byte_clr(dword_part_names_b.word1);
        emit_byte_clr(dword_part_names_b.byte3);
    }
    call_member(negated.key, member_arguments(step));
    return true;
}

} // namespace

void dispatch_binary_operation() {
    Operation_record& record = operation_record;
    fold_constant_operands(record);
    if (divides_by_constant_zero(record)) {
        report_error_text_pass3(error_code::text, "Divide by zero");
        return;
    }
    if (divide_unsigned_dword_by_negative_constant(record)) return;
    const Binary_outcome outcome =
        resolve_binary_operation(record.combination, record.operator_code);
    if (outcome.member.empty()) {
        report_refusal(outcome);
        return;
    }
    if (outcome.clear_upper_word) {
        make_dword_part_names_b(record.dest.name);
        emit_byte_clr(dword_part_names_b.word1);
        emit_byte_clr(dword_part_names_b.byte3);
    }
    call_member(outcome.key, member_arguments(record));
}
