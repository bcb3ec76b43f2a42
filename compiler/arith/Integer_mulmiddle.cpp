#include "compiler/arith/Integer_mulmiddle.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

using namespace product_detail;
using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;
using Args = Member_arguments;

// ---- From the product ----

// The middle word of the product in W<p+1>:W<p>: the high byte of W<p>, then the low byte of
// W<p+1>.
void store_middle_word(Dest dest, int p, const Args& a) {
    const std::string low = wreg(p) + "H";
    const std::string high = wreg(p + 1);
    switch (dest) {
    case Dest::wr:
        move_byte_to_byte(low, "WREG0");
        return;
    case Dest::byte:
        move_byte_to_byte(low, a.dest);
        return;
    case Dest::bit:
        move_byte_to_bit(low, a.dest, a.dest_bit);
        return;
    case Dest::word:
        break;
    }
    if (is_indirect(a.dest)) {
        // The bytes of a word behind a pointer have no names: the word is put together in W0.
        emit_instruction("Lsr.w " + w(p) + ",#8,W0");
        emit_instruction("Sl.w " + w(p + 1) + ",#8,W1");
        emit_instruction("Ior.w W0,W1,W0");
        move_word_to_word("WREG0", a.dest);
        return;
    }
    const std::string dest_high = make_high_byte_name(a.dest);
    // The low byte's store would overwrite the high product byte in W<p+1> before it is read,
    // or its W0 be the high byte's way through: the high byte goes first there.
    const int d = register_of(a.dest);
    if (d == p + 1 || d == 0) {
        move_byte_to_byte(high, dest_high);
        move_byte_to_byte(low, a.dest);
    } else {
        move_byte_to_byte(low, a.dest);
        move_byte_to_byte(high, dest_high);
    }
}

const Partial_product middle_word{8, store_middle_word};

// ---- A bit factor ----

// The byte the member leaves in W0's low byte (W0 itself for a WR member) into the
// destination.
void store_w0_byte(Dest dest, const Args& a) {
    switch (dest) {
    case Dest::wr:
        break;
    case Dest::byte:
        move_byte_to_byte("WREG0", a.dest);
        break;
    case Dest::bit:
        move_byte_to_bit("WREG0", a.dest, a.dest_bit);
        break;
    case Dest::word:
        move_byte_to_word("WREG0", a.dest, Move_signs{false, dest_operand_signed(a)});
        break;
    }
}

// W0's low byte := the byte that load writes into it when var.bit is set, else 0. A far bit
// is tested through W0, and a bit of W0 is overwritten by the load: such a bit is tested
// first and the loads branched around.
template <typename Load> void w0_byte_if_bit(const std::string& var, std::uint8_t bit, Load load) {
    if (!is_far(var) && register_of(var) != 0) {
        load();
        emit_skip_if_bit_set(var, bit);
        emit_w0_mov_byte_literal("0");
        return;
    }
    emit_btss_bit(var, bit);
    emit_bra("1f");
    load();
    emit_bra("2f");
    emit_label("1");
    emit_w0_mov_byte_literal("0");
    emit_label("2");
}

// An unsigned byte or a bit times a bit is below 256: bits 8 to 23 are 0.
template <Dest dest> void zero_middle(const Args& a) {
    switch (dest) {
    case Dest::wr:
        emit_w0_mov_byte_literal("0");
        break;
    case Dest::byte:
        emit_byte_clr(a.dest);
        break;
    case Dest::bit:
        emit_clear_bit(a.dest, a.dest_bit);
        break;
    case Dest::word:
        load_word_constant("0", a.dest);
        break;
    }
}

// The constant on the left, the bit on the right: the middle word is bits 8 to 15 of the
// constant's low 16 bits when the bit is set, else 0.
template <Dest dest> void constant_by_bit(const Args& a) {
    if (current_pass != 4) return;
    const std::uint32_t c = (constant_operand_value(a.left) & 0xFFFFu) >> 8;
    if (dest == Dest::bit) {
        if ((c & 1u) != 0)
            move_bit_to_bit(a.right, a.right_bit, a.dest, a.dest_bit);
        else
            emit_clear_bit(a.dest, a.dest_bit);
        return;
    }
    w0_byte_if_bit(a.right, a.right_bit, [&] { emit_w0_mov_byte_literal(std::to_string(c)); });
    store_w0_byte(dest, a);
}

// The word's high byte into W0's low byte.
void word_high_byte_into_w0(const std::string& word) {
    if (is_indirect(word)) {
        move_word_to_word(word, "WREG0");
        emit_instruction("Lsr.w W0,#8,W0");
        return;
    }
    emit_byte_mov(make_high_byte_name_b(word), 0);
}

// A word in W0 is copied to W1 before a far bit's test overwrites W0; the word's text after
// that.
std::string kept_from_far_test(const std::string& word, const std::string& var) {
    if (!is_far(var) || register_of(word) != 0) return word;
    emit_instruction("Mov.w W0,W1");
    return "WREG1";
}

// The word on the left, the bit on the right: the middle word is the word's high byte when
// the bit is set, else 0.
template <Dest dest> void word_by_bit(const Args& a) {
    if (current_pass != 4) return;
    const std::string word = kept_from_far_test(a.left, a.right);
    w0_byte_if_bit(a.right, a.right_bit, [&] { word_high_byte_into_w0(word); });
    store_w0_byte(dest, a);
}

// The byte on the left, the bit on the right. A byte declared signed widens with its sign:
// the middle word is then 255 for a negative byte when the bit is set; any other is 0.
template <Dest dest> void byte_by_bit(const Args& a) {
    if (!left_operand_signed(a)) {
        zero_middle<dest>(a);
        return;
    }
    if (current_pass != 4) return;
    w0_byte_if_bit(a.right, a.right_bit, [&] {
        move_byte_to_word(a.left, "WREG0", Move_signs{left_operand_signed(a), false});
        emit_instruction("Lsr.w W0,#8,W0");
    });
    store_w0_byte(dest, a);
}

// ---- The rows ----

using F = Factor;
using D = Dest;
using O = Product_order;

constexpr Product_row mulmiddle_rows[] = {
    {"MULMID__BT__BT__WR", product_of<F::byte, F::byte, D::wr, middle_word>},
    {"MULMID__BT__BT__BT", product_of<F::byte, F::byte, D::byte, middle_word>},
    {"MULMID__BT__BT__BI", product_of<F::byte, F::byte, D::bit, middle_word>},
    {"MULMID__BT__BT__WD", product_of<F::byte, F::byte, D::word, middle_word>},
    {"MULMID__BT__NM__WR", product_of<F::byte, F::constant, D::wr, middle_word>},
    {"MULMID__BT__NM__BT", product_of<F::byte, F::constant, D::byte, middle_word>},
    {"MULMID__BT__NM__BI", product_of<F::byte, F::constant, D::bit, middle_word>},
    {"MULMID__BT__NM__WD", product_of<F::byte, F::constant, D::word, middle_word>},
    {"MULMID__BT__BI__WR", byte_by_bit<D::wr>},
    {"MULMID__BT__BI__BT", byte_by_bit<D::byte>},
    {"MULMID__BT__BI__BI", byte_by_bit<D::bit>},
    {"MULMID__BT__BI__WD", byte_by_bit<D::word>},
    {"MULMID__BT__WD__WR", product_of<F::byte, F::word, D::wr, middle_word>},
    {"MULMID__BT__WD__BT", product_of<F::byte, F::word, D::byte, middle_word>},
    {"MULMID__BT__WD__BI", product_of<F::byte, F::word, D::bit, middle_word>},
    {"MULMID__BT__WD__WD", product_of<F::byte, F::word, D::word, middle_word>},
    {"MULMID__NM__BT__WR", product_of<F::constant, F::byte, D::wr, middle_word>},
    {"MULMID__NM__BT__BT", product_of<F::constant, F::byte, D::byte, middle_word>},
    {"MULMID__NM__BT__BI", product_of<F::constant, F::byte, D::bit, middle_word>},
    {"MULMID__NM__BT__WD", product_of<F::constant, F::byte, D::word, middle_word>},
    {"MULMID__NM__NM__WR", folded<D::wr, middle_word>},
    {"MULMID__NM__NM__BT", folded<D::byte, middle_word>},
    {"MULMID__NM__NM__BI", folded<D::bit, middle_word>},
    {"MULMID__NM__NM__WD", folded<D::word, middle_word>},
    {"MULMID__NM__BI__WR", constant_by_bit<D::wr>},
    {"MULMID__NM__BI__BT", constant_by_bit<D::byte>},
    {"MULMID__NM__BI__BI", constant_by_bit<D::bit>},
    {"MULMID__NM__BI__WD", constant_by_bit<D::word>},
    {"MULMID__NM__WD__WR", product_of<F::constant, F::word, D::wr, middle_word>},
    {"MULMID__NM__WD__BT", product_of<F::constant, F::word, D::byte, middle_word>},
    {"MULMID__NM__WD__BI", product_of<F::constant, F::word, D::bit, middle_word>},
    {"MULMID__NM__WD__WD", product_of<F::constant, F::word, D::word, middle_word>},
    {"MULMID__BI__BT__WR", nullptr, "MULMID__BT__BI__WR", O::swapped},
    {"MULMID__BI__BT__BT", nullptr, "MULMID__BT__BI__BT", O::swapped},
    {"MULMID__BI__BT__BI", nullptr, "MULMID__BT__BI__BI", O::swapped},
    {"MULMID__BI__BT__WD", nullptr, "MULMID__BT__BI__WD", O::swapped},
    {"MULMID__BI__NM__WR", nullptr, "MULMID__NM__BI__WR", O::swapped},
    {"MULMID__BI__NM__BT", nullptr, "MULMID__NM__BI__BT", O::swapped},
    {"MULMID__BI__NM__BI", nullptr, "MULMID__NM__BI__BI", O::swapped},
    {"MULMID__BI__NM__WD", nullptr, "MULMID__NM__BI__WD", O::swapped},
    {"MULMID__BI__BI__WR", zero_middle<D::wr>},
    {"MULMID__BI__BI__BT", zero_middle<D::byte>},
    {"MULMID__BI__BI__BI", zero_middle<D::bit>},
    {"MULMID__BI__BI__WD", zero_middle<D::word>},
    {"MULMID__BI__WD__WR", nullptr, "MULMID__WD__BI__WR", O::swapped},
    {"MULMID__BI__WD__BT", nullptr, "MULMID__WD__BI__BT", O::swapped},
    {"MULMID__BI__WD__BI", nullptr, "MULMID__WD__BI__BI", O::swapped},
    {"MULMID__BI__WD__WD", nullptr, "MULMID__WD__BI__WD", O::swapped},
    {"MULMID__WD__BT__WR", product_of<F::word, F::byte, D::wr, middle_word>},
    {"MULMID__WD__BT__BT", product_of<F::word, F::byte, D::byte, middle_word>},
    {"MULMID__WD__BT__BI", product_of<F::word, F::byte, D::bit, middle_word>},
    {"MULMID__WD__BT__WD", product_of<F::word, F::byte, D::word, middle_word>},
    {"MULMID__WD__NM__WR", product_of<F::word, F::constant, D::wr, middle_word>},
    {"MULMID__WD__NM__BT", product_of<F::word, F::constant, D::byte, middle_word>},
    {"MULMID__WD__NM__BI", product_of<F::word, F::constant, D::bit, middle_word>},
    {"MULMID__WD__NM__WD", product_of<F::word, F::constant, D::word, middle_word>},
    {"MULMID__WD__BI__WR", word_by_bit<D::wr>},
    {"MULMID__WD__BI__BT", word_by_bit<D::byte>},
    {"MULMID__WD__BI__BI", word_by_bit<D::bit>},
    {"MULMID__WD__BI__WD", word_by_bit<D::word>},
    {"MULMID__WD__WD__WR", product_of<F::word, F::word, D::wr, middle_word>},
    {"MULMID__WD__WD__BT", product_of<F::word, F::word, D::byte, middle_word>},
    {"MULMID__WD__WD__BI", product_of<F::word, F::word, D::bit, middle_word>},
    {"MULMID__WD__WD__WD", product_of<F::word, F::word, D::word, middle_word>},
};

} // namespace

std::span<const Product_row> integer_mulmiddle_rows() {
    return mulmiddle_rows;
}

void register_integer_mulmiddle_members() {
    register_product_rows(mulmiddle_rows);
}
