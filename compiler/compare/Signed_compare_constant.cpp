/*
 * Emits the branch for a signed relation between a byte, word or dword variable and a constant
 * known during compilation. The members with a table hand it to compare_with_constant, which finds
 * the constant's range, and write_case turns that entry into instructions. A table's conditions
 * are written for variable minus constant, so they hold whichever side the constant was on. Where
 * both operands need registers, the variable is moved before the constant is loaded. The
 * subtractions and additions serve only to set the flags for the branch that follows.
 */
#include "compiler/compare/Signed_compare_constant.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Part_names.h"

#include <string>

namespace signed_compare {
namespace {

using F = Constant_form;
constexpr std::int64_t lo = lowest_constant;
constexpr std::int64_t hi = highest_constant;

// c >= byte, reached also from byte <= c for a constant other than 0.
constexpr Constant_case constant_at_least_byte_cases[] = {
    {128, hi, F::always},
    {lo, -129, F::never},
    {0, 0, F::cp0, cond_le},
    {-31, -1, F::add_literal, cond_le},
    {-128, -32, F::registers, cond_le},
    {1, 31, F::sub_literal, cond_le},
    {32, 127, F::registers, cond_le},
};

// c <= byte, reached also from byte >= c.
constexpr Constant_case constant_at_most_byte_cases[] = {
    {128, hi, F::never},
    {lo, -129, F::always},
    {0, 0, F::sign_clear, cond_ge},
    {-31, -1, F::add_literal, cond_ge},
    {-128, -32, F::registers, cond_ge},
    {1, 1, F::cp0, cond_gt},
    {2, 31, F::sub_literal, cond_ge},
    {32, 127, F::registers, cond_ge},
};

// c <= word.
constexpr Constant_case constant_at_most_word_cases[] = {
    {32768, hi, F::never},
    {lo, -32769, F::always},
    {0, 0, F::sign_clear, cond_ge},
    {-31, -1, F::add_literal, cond_ge},
    {-32768, -32, F::registers, cond_ge},
    {1, 1, F::cp0, cond_gt},
    {2, 31, F::sub_literal, cond_ge},
    {32, 32767, F::registers, cond_ge},
};

// word >= c, tested as word > c - 1 for a positive constant so that the literal serves 1 to
// 31.
constexpr Constant_case word_at_least_constant_cases[] = {
    {32768, hi, F::never},
    {lo, -32769, F::always},
    {0, 0, F::sign_clear, cond_ge, false, Sign_bit::of_high_byte},
    {1, 31, F::sub_literal, cond_gt, true},
    {32, 32767, F::registers, cond_gt, true},
    {-32768, -1, F::registers, cond_ge},
};

// word <= c, reached also from c >= word.
constexpr Constant_case word_at_most_constant_cases[] = {
    {32768, hi, F::always},
    {lo, -32769, F::never},
    {0, 0, F::cp0, cond_le},
    {-31, -1, F::add_literal, cond_le},
    {-32768, -32, F::registers, cond_le},
    {1, 31, F::sub_literal, cond_le},
    {32, 32767, F::registers, cond_le},
};

// c >= dword.
constexpr Constant_case constant_at_least_dword_cases[] = {
    {0, 0, F::dword_literal, cond_le},
    {-1, -1, F::sign_set, cond_le},
    {lo, hi, F::dword_registers, cond_le},
};

// c <= dword.
constexpr Constant_case constant_at_most_dword_cases[] = {
    {0, 0, F::sign_clear, cond_ge},
    {lo, hi, F::dword_registers, cond_ge},
};

// dword >= c, tested as dword > c - 1 for a positive constant.
constexpr Constant_case dword_at_least_constant_cases[] = {
    {0, 0, F::sign_clear, cond_ge},
    {lo, -1, F::dword_registers, cond_ge},
    {1, 31, F::dword_literal, cond_gt, true},
    {32, 65535, F::dword_word, cond_gt, true},
    {65536, hi, F::dword_two_words, cond_gt, true},
};

// dword <= c.
constexpr Constant_case dword_at_most_constant_cases[] = {
    {0, 0, F::dword_literal, cond_le},
    {lo, hi, F::dword_registers, cond_le},
};

std::string decimal(std::uint32_t v) {
    return std::to_string(v);
}

// The text is held by reference, so the string it is bound to must outlive the Variable.
struct Variable {
    Compare_kind kind;
    const std::string& text;
};

// A dword also gets the word size, because its compares work on one word at a time. The cp0,
// literal and registers forms use this size, so a dword table must not name them: they would look
// at the low word alone.
std::uint8_t size_of(Compare_kind kind) {
    return kind == Compare_kind::bt ? size_byte : size_word;
}

void move_variable(const Variable& x, const std::string& target) {
    switch (x.kind) {
    case Compare_kind::bt:
        move_byte_to_byte(x.text, target);
        return;
    case Compare_kind::wd:
        move_word_to_word(x.text, target);
        return;
    default:
        move_dword_to_dword(x.text, target);
        return;
    }
}

// k's two's-complement pattern at the variable's width.
void load_constant(Compare_kind kind, std::int64_t k, const std::string& target) {
    // Masking keeps the low bits of the negative number: k = -32 is loaded as 224 for a byte,
    // 65504 for a word and 4294967264 for a dword.
    const auto pattern = static_cast<std::uint32_t>(k);
    switch (kind) {
    case Compare_kind::bt:
        load_byte_constant(decimal(pattern & 0xFFu), target);
        return;
    case Compare_kind::wd:
        load_word_constant(decimal(pattern & 0xFFFFu), target);
        return;
    default:
        load_dword_constant(decimal(pattern), target);
        return;
    }
}

// Sets the flags for W2:W3 minus W0:W1. The low words go first, since Subb takes in the borrow
// that Sub leaves; no instruction that changes the carry may come between them. W15 is the stack
// pointer, so the results land in the free word above the stack and no register is lost.
void subtract_from_w2_pair() {
    emit_sub_3op(size_word, "W2", "W0", "[W15]");
    emit_subb_3op(size_word, "W3", "W1", "[W15]");
}

// The sign-bit jump: a byte's bit 7, a word's bit 15 (or bit 7 of its high byte), a dword's
// bit 7 of byte 3. An operand in W registers is tested there, by register and bit number.
void jump_on_sign(const Variable& x, const Constant_case& c, const Member_arguments& a) {
    // Any form but sign_set is treated as sign_clear. One bit is enough here, as x >= 0 means a
    // clear sign bit and x <= -1 a set one.
    const std::uint8_t when_set = c.form == F::sign_set ? 1 : 0;
    const Operand_class where = classify_compare_operand(x.text);
    const bool wreg = where.place == Operand_place::wreg;
    switch (x.kind) {
    case Compare_kind::bt:
        emit_goto_on_bit(when_set, x.text, 7, a.label);
        return;
    case Compare_kind::wd:
        if (c.sign_bit == Sign_bit::of_high_byte && !wreg)
            emit_goto_on_bit(when_set, make_high_byte_name_b(x.text), 7, a.label);
        else
            emit_goto_on_bit(when_set, x.text, 15, a.label);
        return;
    default:
        // The high word of a dword in registers is one register up: with the low word in W4, bit
        // 15 of WREG5 is tested.
        if (wreg)
            emit_goto_on_bit(when_set, "WREG" + std::to_string(where.wreg + 1), 15, a.label);
        else
            emit_goto_on_bit(when_set, make_dword_part_names_a(x.text).byte3, 7, a.label);
        return;
    }
}

// The entry is taken by value because it may be rewritten below without touching the constant
// table. Forms that break out of the switch have set the flags and share the conditional branch at
// the end; forms that return have already emitted their jump, or need none.
void write_case(const Variable& x, Constant_case c, std::int64_t value, const Member_arguments& a) {
    const bool sign_test = c.form == F::sign_clear || c.form == F::sign_set;
    if (sign_test && classify_compare_operand(x.text).place == Operand_place::indirect) {
        // Through a pointer there is no part to test: the register compare with c itself.
        c.form = x.kind == Compare_kind::dw ? F::dword_registers : F::registers;
        // The entry's condition was chosen for a compare with c itself, so k must equal c here;
        // this has to be settled before k is computed.
        c.less_one = false;
    }
    // For whole numbers x >= c is the same as x > c - 1, which keeps k in reach of a shorter form:
    // dword >= 65535 compares with 65534, still a single word.
    const std::int64_t k = c.less_one ? value - 1 : value;
    const std::uint8_t size = size_of(x.kind);
    switch (c.form) {
    case F::always:
        report_type_overload(true);
        emit_goto(a.label);
        return;
    case F::never:
        report_type_overload(false);
        return;
    case F::sign_clear:
    case F::sign_set:
        jump_on_sign(x, c, a);
        return;
    case F::cp0:
        emit_cp0_f(size, x.text);
        break;
    case F::add_literal:
        move_variable(x, "WREG0");
        // Subtracting a negative k is adding its opposite, and the literal field holds only 0 to
        // 31. For k = -5 the code adds 5: x = -5 gives 0 and passes GE, x = -6 gives -1 and does
        // not.
        emit_add_3op(size, "W0", "#" + decimal(static_cast<std::uint32_t>(-k)), "[W15]");
        break;
    case F::sub_literal:
        move_variable(x, "WREG0");
        emit_sub_3op(size, "W0", "#" + decimal(static_cast<std::uint32_t>(k)), "[W15]");
        break;
    case F::registers:
        // The variable moves first because it may itself stand in W0, which the constant's load
        // overwrites.
        move_variable(x, "WREG1");
        load_constant(x.kind, k, "WREG0");
        emit_sub_3op(size, "W1", "W0", "[W15]");
        break;
    case F::dword_literal:
        move_dword_to_dword(x.text, "WREG0");
        emit_sub_3op(size_word, "W0", "#" + decimal(static_cast<std::uint32_t>(k)), "[W15]");
        // The constant's high word is 0, so only the borrow is taken from W1; this needs k between
        // 0 and 31. Subb can clear the zero flag but not set it, so GT and LE judge all 32 bits:
        // 65536 against 4 leaves a high word of 0, yet counts as greater.
        emit_subb_3op(size_word, "W1", "#0", "[W15]");
        break;
    case F::dword_word:
        move_dword_to_dword(x.text, "WREG0");
        // W2 is loaded only after the dword has moved to W0:W1, as the dword may have been
        // standing in W2:W3. The high word of k must be 0 here too, which the table's limit of
        // 65535 ensures.
        load_word_constant(decimal(static_cast<std::uint32_t>(k)), "WREG2");
        emit_sub_3op(size_word, "W0", "W2", "[W15]");
        emit_subb_3op(size_word, "W1", "#0", "[W15]");
        break;
    case F::dword_registers:
        move_dword_to_dword(x.text, "WREG2");
        load_dword_constant(decimal(static_cast<std::uint32_t>(k)), "WREG0");
        subtract_from_w2_pair();
        break;
    case F::dword_two_words: {
        // For c = 65537, k is 65536, so W0 gets 0 and W1 gets 1.
        const auto pattern = static_cast<std::uint32_t>(k);
        move_dword_to_dword(x.text, "WREG2");
        load_word_constant(decimal(pattern & 0xFFFFu), "WREG0");
        load_word_constant(decimal(pattern >> 16), "WREG1");
        subtract_from_w2_pair();
        break;
    }
    }
    emit_bra_cond(c.condition, a.label);
}

} // namespace

void compare_with_constant(const Branch_compare_row& row, const Member_arguments& a,
                           Constant_table table) {
    const bool constant_left = row.left == Compare_kind::nm;
    const Variable x{constant_left ? row.right : row.left, constant_left ? a.right : a.left};
    const std::int64_t c = read_signed_compare_constant(constant_left ? a.left : a.right);
    // The first match wins, so the single-value entries for 0 and -1 in the dword tables must stay
    // above the entry that spans the full range. A constant that no entry covers would produce no
    // code and no message, so a table must span lowest_constant to highest_constant without a gap.
    for (const Constant_case& entry : table)
        if (c >= entry.low && c <= entry.high) {
            write_case(x, entry, c, a);
            return;
        }
}

// The row supplies only the operand kinds, and so the constant's side; the relation itself lies in
// the table. A row tied to this member must therefore mean c >= byte or byte <= c, whatever its
// own condition says. The same holds for the table members below.
void constant_at_least_byte(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, constant_at_least_byte_cases);
}
void constant_at_most_byte(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, constant_at_most_byte_cases);
}
void constant_at_most_word(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, constant_at_most_word_cases);
}
void word_at_least_constant(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, word_at_least_constant_cases);
}
void word_at_most_constant(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, word_at_most_constant_cases);
}
void constant_at_least_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, constant_at_least_dword_cases);
}
void constant_at_most_dword(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, constant_at_most_dword_cases);
}
void dword_at_least_constant(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, dword_at_least_constant_cases);
}
void dword_at_most_constant(const Branch_compare_row& row, const Member_arguments& a) {
    compare_with_constant(row, a, dword_at_most_constant_cases);
}

// Expects the constant on the right. For a nonzero constant the operands change sides, so
// row.forward_to must name the mirrored relation: byte >= 5 has to arrive as 5 <= byte.
void byte_against_zero_or_mirrored(const Branch_compare_row& row, const Member_arguments& a) {
    if (read_signed_compare_constant(a.right) != 0) {
        call_member(row.forward_to, exchanged_arguments(a));
        return;
    }
    emit_cp0_f(size_byte, a.left);
    emit_bra_cond(row.condition, a.label);
}

} // namespace signed_compare
