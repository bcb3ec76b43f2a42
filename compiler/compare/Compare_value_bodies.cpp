#include "compiler/compare/Compare_value_bodies.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace {

using K = Compare_kind;

template <typename Number> bool holds(Compare_operator op, Number l, Number r) {
    return relation_holds(op, l, r);
}

// "; <name> <left>[,<bit>],<right>[,<bit>]": a value member has no label.
void emit_value_comment(const Compare_value_row& row, const Member_arguments& a) {
    if (show_expression_parts == 0) return;
    std::string line = "; " + std::string(row.name) + " " + a.left;
    if (row.left == K::bi) line += "," + std::to_string(a.left_bit);
    line += "," + a.right;
    if (row.right == K::bi) line += "," + std::to_string(a.right_bit);
    emit_line(line);
}

void write_result(bool value) {
    load_word_constant(value ? "1" : "0", "WREG0");
}

const std::string& side_text(Operand_side side, const Member_arguments& a) {
    return side == Operand_side::left ? a.left : a.right;
}

// One variable on both sides by its address; two operands through pointers never are.
bool same_operand(const Member_arguments& a) {
    const std::int32_t left = get_operand_address(a.left);
    return left != -1 && left == get_operand_address(a.right);
}

// The constant's side: the left one for a constant on the left, else the right one.
const std::string& constant_of(const Compare_value_row& row, const Member_arguments& a) {
    return row.left == K::nm ? a.left : a.right;
}

bool decided(const Compare_value_row& row, const Member_arguments& a, bool& result) {
    const Value_decision& d = row.decision;
    result = d.result;
    switch (d.kind) {
    case Decision_kind::none:
        return false;
    case Decision_kind::same_address:
        return same_operand(a);
    case Decision_kind::threshold: {
        const std::uint32_t value = compare_constant_u32(side_text(d.side, a));
        return d.test == Threshold_test::above ? value > d.bound : value >= d.bound;
    }
    case Decision_kind::bit_against_constant:
        return compare_constant_u32(constant_of(row, a)) > 1;
    case Decision_kind::outside_range: {
        const std::int64_t value = read_compare_constant(constant_of(row, a));
        return value < -128 || value > 255;
    }
    }
    return false;
}

// ---- Jump, constant pair, mirror ----

// The jump member takes the operands with their signs, to the local label.
void jump_body(const Compare_value_row& row, const Member_arguments& a) {
    Member_arguments jump = a;
    jump.dest.clear();
    jump.dest_bit = 0;
    jump.label = "1f";
    jump.mode = 0;
    jump.dest_signed = false;
    call_member(compare_value_jump_key(row), jump);
    emit_compare_value_tail();
}

void constant_pair_body(const Compare_value_row& row, const Member_arguments& a) {
    write_result(holds(row.op, read_compare_number(a.left), read_compare_number(a.right)));
}

void mirror_body(const Compare_value_row& row, const Member_arguments& a) {
    call_member(row.mirror_of, exchanged_arguments(a));
}

// ---- The status tests ----

// The sequences below need a file-register operand in near RAM: a far operand is reached
// through W0, and a move from a W register or through a pointer sets no zero flag. Any
// other operand takes the jump form.
bool in_near_ram(const std::string& text) {
    const Operand_class c = classify_compare_operand(text);
    return c.place == Operand_place::ram && !is_far_address(c.address);
}

// After the instruction that set the zero flag: W0 cleared whole (a load keeps the flags),
// then 1 unless the flag says "equal".
void clear_w0_then_end_on_zero_flag() {
    load_word_constant("0", "WREG0");
    emit_skip_if_zero();
    load_word_constant("1", "WREG0");
}

void byte_byte_unequal(const Compare_value_row& row, const Member_arguments& a) {
    if (!in_near_ram(a.left) || !in_near_ram(a.right)) return jump_body(row, a);
    move_byte_to_byte(a.left, "WREG0");
    emit_sub_f_to_wreg(size_byte, a.right, "WREG");
    clear_w0_then_end_on_zero_flag();
}

// Only the constant's low byte counts here: a constant outside the byte's ranges was settled.
void byte_constant_unequal(const Compare_value_row& row, const Member_arguments& a) {
    if (!in_near_ram(a.left)) return jump_body(row, a);
    const std::uint32_t c = compare_constant_u32(a.right) & 0xFF;
    if (c == 0) {
        load_word_constant("0", "WREG0");
        emit_mov_f(size_byte, a.left);
        emit_skip_if_zero();
        load_word_constant("1", "WREG0");
        return;
    }
    if (c == 255) {
        emit_inc_f_to_wreg(size_byte, a.left, "WREG");
    } else {
        load_byte_constant(std::to_string(c), "WREG0");
        emit_sub_f_to_wreg(size_byte, a.left, "WREG");
    }
    clear_w0_then_end_on_zero_flag();
}

// The byte's move sets the zero flag for "byte = 0"; when the bit is set, the subtraction of
// 1 sets it for "byte = 1" instead.
void byte_bit_unequal(const Compare_value_row& row, const Member_arguments& a) {
    if (!in_near_ram(a.left) || !in_near_ram(a.right)) return jump_body(row, a);
    move_byte_to_byte(a.left, "WREG0");
    emit_skip_if_bit_clear(a.right, a.right_bit);
    emit_w0_sub_literal("1");
    clear_w0_then_end_on_zero_flag();
}

// A constant of 0 or 1 against a bit: the result for a clear bit, a skip when the bit is
// clear, the result for a set bit.
void constant_bit(const Compare_value_row& row, const Member_arguments& a) {
    const std::uint32_t c = compare_constant_u32(a.left);
    const bool when_clear = holds<std::uint64_t>(row.op, c, 0);
    const bool when_set = holds<std::uint64_t>(row.op, c, 1);
    if (when_clear == when_set) return write_result(when_clear);
    if (!in_near_ram(a.right)) return jump_body(row, a);
    write_result(when_clear);
    emit_skip_if_bit_clear(a.right, a.right_bit);
    write_result(when_set);
}

void status_test_body(const Compare_value_row& row, const Member_arguments& a) {
    if (row.left == K::bt && row.right == K::bt) return byte_byte_unequal(row, a);
    if (row.left == K::bt && row.right == K::nm) return byte_constant_unequal(row, a);
    if (row.left == K::bt && row.right == K::bi) return byte_bit_unequal(row, a);
    if (row.left == K::nm && row.right == K::bi) return constant_bit(row, a);
    throw std::logic_error("no status test for the kinds of " + std::string(row.name));
}

// ---- The float routine ----

// W registers as a set: bit n stands for Wn.
using Register_set = std::uint32_t;

Register_set pair_registers(int pair) {
    return Register_set{3} << pair;
}

// The registers an operand of that many words occupies, or that its brackets name.
Register_set operand_registers(const std::string& text, int words) {
    const Operand_class c = classify_compare_operand(text);
    Register_set set = 0;
    if (c.place == Operand_place::wreg) {
        for (int k = 0; k < words && c.wreg + k < 16; ++k) set |= Register_set{1} << (c.wreg + k);
    } else if (c.place == Operand_place::indirect) {
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(text[i])) != 'W') continue;
            int n = 0;
            std::size_t j = i + 1;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) && n < 16)
                n = n * 10 + (text[j++] - '0');
            if (j > i + 1 && n < 16) set |= Register_set{1} << n;
        }
    }
    return set;
}

struct Float_operand {
    Compare_kind kind;
    const std::string& text;
    std::uint8_t bit;
    int pair;
    bool is_signed; // the sign the integer's value holds
};

std::string pair_name(int pair) {
    return "WREG" + std::to_string(pair);
}

// A conversion loads its operand into W0:W1, calls its routine there and moves the float to
// its pair; its routine keeps W2:W3 but not W4 to W7 (the sign, the addition of the unsigned
// dword's halves). A float move and a constant load write their pair only.
Register_set registers_written(const Float_operand& o) {
    const bool conversion = o.kind != K::fl && o.kind != K::nm;
    return pair_registers(o.pair) | (conversion ? pair_registers(0) | Register_set{0xF0} : 0);
}

Register_set registers_read(const Float_operand& o) {
    switch (o.kind) {
    case K::nm:
        return 0;
    case K::fl:
    case K::dw:
        return operand_registers(o.text, 2);
    default:
        return operand_registers(o.text, 1);
    }
}

void load_float_operand(const Float_operand& o) {
    const std::string dst = pair_name(o.pair);
    switch (o.kind) {
    case K::fl:
        return move_float_to_float(o.text, dst);
    case K::nm:
        return load_float_constant(o.text, dst);
    case K::bt:
        return convert_byte_to_float(o.text, dst, o.is_signed);
    case K::wd:
        return convert_word_to_float(o.text, dst, o.is_signed);
    case K::dw:
        return convert_dword_to_float(o.text, dst, o.is_signed);
    case K::bi:
        return convert_bit_to_float(o.text, o.bit, dst);
    }
}

// The two loads in order. A float that the first load would overwrite (it lies in the pair
// the first one writes, or is reached through a register there) waits on the stack meanwhile.
void load_in_order(const Float_operand& first, const Float_operand& second) {
    if ((registers_written(first) & registers_read(second)) == 0) {
        load_float_operand(first);
        load_float_operand(second);
        return;
    }
    if (second.kind != K::fl)
        throw std::logic_error("a float compare loads a conversion's operand first");
    move_float_to_float(second.text, "[W15++]");
    load_float_operand(first);
    move_float_to_float("[--W15]", pair_name(second.pair));
}

bool is_far_operand(const std::string& text) {
    return is_far_address(get_operand_address(text));
}

void float_routine_body(const Compare_value_row& row, const Member_arguments& a) {
    const Float_placement& p = row.placement;
    const std::string routine(p.routine);
    request_library_routine(routine);
    const Float_operand left{row.left, a.left, a.left_bit, p.left_pair, left_operand_signed(a)};
    const Float_operand right{row.right, a.right, a.right_bit, 2 - p.left_pair,
                              right_operand_signed(a)};
    bool left_first = p.first == Operand_side::left;
    if ((p.far == Far_rule::left_far && is_far_operand(a.left)) ||
        (p.far == Far_rule::right_far && is_far_operand(a.right)))
        left_first = !left_first;
    if (left_first)
        load_in_order(left, right);
    else
        load_in_order(right, left);
    emit_call(routine);
}

} // namespace

void run_compare_value_row(const Compare_value_row& row, const Member_arguments& a) {
    emit_value_comment(row, a);
    bool result = false;
    if (decided(row, a, result)) return write_result(result);
    switch (row.body) {
    case Value_body::jump:
        return jump_body(row, a);
    case Value_body::constant_pair:
        return constant_pair_body(row, a);
    case Value_body::status_test:
        return status_test_body(row, a);
    case Value_body::float_routine:
        return float_routine_body(row, a);
    case Value_body::mirror:
        return mirror_body(row, a);
    }
}
