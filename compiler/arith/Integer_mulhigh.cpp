#include "compiler/arith/Integer_mulhigh.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Widening_policy.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"

#include <array>
#include <stdexcept>

namespace product_detail {

using member_operands::forward_member;
using member_operands::is_byte_register;
using member_operands::is_far;
using member_operands::w;
using member_operands::wreg;

void run_product_row(const Product_row& row, const Member_arguments& arguments) {
    // The factors pass through W0.
    member_operands::keeping_destination_register(
        row.name.key, arguments, 1u, [&](const Member_arguments& a) {
            if (row.shape != nullptr) {
                row.shape(a);
                return;
            }
            forward_member(row.forward_to, row.order != Product_order::as_received, a);
        });
}

namespace {

struct Factor_operand {
    Factor kind;
    const std::string& text;
    bool is_signed = false; // the sign the factor's value holds
};

unsigned bit_of(int n) {
    return 1u << static_cast<unsigned>(n);
}

// The registers the operand is read from.
unsigned residence(const Factor_operand& x) {
    return x.kind == Factor::constant ? 0u : operand_registers(x.text);
}

// What loading the operand into W<reg> as a word writes: the register, and W0 where the move
// passes through it (a byte not in a W register's low half, a far word's pointer).
unsigned writes(const Factor_operand& x, int reg) {
    unsigned written = bit_of(reg);
    switch (x.kind) {
    case Factor::constant:
        break;
    case Factor::byte:
        if (!is_byte_register(x.text)) written |= bit_of(0);
        break;
    case Factor::word:
        if (is_far(x.text)) written |= bit_of(0);
        break;
    }
    return written;
}

// A byte widens by its declared type, a constant keeps its low 16 bits.
void load(const Factor_operand& x, int reg) {
    const std::string target = wreg(reg);
    switch (x.kind) {
    case Factor::byte:
        zero_extension.byte_to_word(x.text, target, x.is_signed);
        break;
    case Factor::constant:
        load_word_constant(std::to_string(constant_operand_value(x.text) & 0xFFFFu), target);
        break;
    case Factor::word:
        move_word_to_word(x.text, target);
        break;
    }
}

// One way of bringing the factors into W1 and W0: the first operand loaded into first_reg,
// the second into second_reg, then the one parked in W2 or W3 (if any) moved into W1.
struct Load_plan {
    bool left_first;
    int first_reg;
    int second_reg;
};

constexpr std::array<Load_plan, 8> load_plans{{
    {true, 1, 0},  // the left factor into W1 first, as written
    {false, 0, 1}, // the right factor into W0 first
    {false, 1, 0}, // exchanged: the right one into W1 first
    {true, 0, 1},  // exchanged: the left one into W0 first
    {true, 3, 0},  // a factor parked where the product goes
    {true, 2, 0},
    {false, 3, 0},
    {false, 2, 0},
}};

bool plan_keeps_operands(const Load_plan& plan, const Factor_operand& first,
                         const Factor_operand& second) {
    return (writes(first, plan.first_reg) & residence(second)) == 0 &&
           (writes(second, plan.second_reg) & bit_of(plan.first_reg)) == 0;
}

void load_factors(const Factor_operand& left, const Factor_operand& right) {
    for (const Load_plan& plan : load_plans) {
        const Factor_operand& first = plan.left_first ? left : right;
        const Factor_operand& second = plan.left_first ? right : left;
        if (!plan_keeps_operands(plan, first, second)) continue;
        load(first, plan.first_reg);
        load(second, plan.second_reg);
        if (plan.first_reg > 1) emit_instruction("Mov.w " + w(plan.first_reg) + ",W1");
        return;
    }
    throw std::logic_error("no register plan for the product of " + left.text + " and " +
                           right.text);
}

// The product goes to W3:W2, unless the destination is there or reached through a pointer
// there: then to W1:W0, whose factors are read by then. A byte or bit destination in W2 or
// W3 thus keeps the rest of its register.
int product_register_for(Dest dest, const Member_arguments& a) {
    if (dest == Dest::wr) return 2;
    return (operand_registers(a.dest) & 0b1100u) != 0 ? 0 : 2;
}

} // namespace

void multiply_in_registers(Factor left, Factor right, Dest dest, const Partial_product& unit,
                           const Member_arguments& a) {
    if (current_pass != 4) return;
    load_factors({left, a.left, left_operand_signed(a)}, {right, a.right, right_operand_signed(a)});
    const int p = product_register_for(dest, a);
    emit_instruction("Mul.uu W1,W0," + w(p));
    unit.store(dest, p, a);
}

void fold_constants(Dest dest, const Partial_product& unit, const Member_arguments& a) {
    // Two constants multiply with all their 32 bits, as the expression compiler folds them.
    const std::uint32_t product = constant_operand_value(a.left) * constant_operand_value(a.right);
    const std::uint32_t t = product >> unit.shift;
    const std::string text = std::to_string(t);
    switch (dest) {
    case Dest::wr:
        load_byte_constant_to_w0(text);
        break;
    case Dest::byte:
        load_byte_constant(text, a.dest);
        break;
    case Dest::bit:
        // Bit 0 of the value, as the run-time store takes it.
        load_bit_constant(std::to_string(t & 1u), a.dest, a.dest_bit);
        break;
    case Dest::word:
        load_word_constant(text, a.dest);
        break;
    }
}

} // namespace product_detail

namespace {

using namespace product_detail;
using Args = Member_arguments;

// The high word in W<p+1>.
void store_high_word(Dest dest, int p, const Args& a) {
    const std::string high = member_operands::wreg(p + 1);
    switch (dest) {
    case Dest::wr:
        move_byte_to_byte(high, "WREG0");
        break;
    case Dest::byte:
        move_byte_to_byte(high, a.dest);
        break;
    case Dest::bit:
        move_byte_to_bit(high, a.dest, a.dest_bit);
        break;
    case Dest::word:
        move_word_to_word(high, a.dest);
        break;
    }
}

const Partial_product high_word{16, store_high_word};

// No multiply takes a bit: the operation is refused.
void refuse_bit_factor(const Args&) {
    report_error_pass3(error_code::multiply_high_unsupported);
}

using F = Factor;
using D = Dest;

constexpr Product_row mulhigh_rows[] = {
    {"MULHIGH__BT__BT__WR", product_of<F::byte, F::byte, D::wr, high_word>},
    {"MULHIGH__BT__BT__BT", product_of<F::byte, F::byte, D::byte, high_word>},
    {"MULHIGH__BT__BT__BI", product_of<F::byte, F::byte, D::bit, high_word>},
    {"MULHIGH__BT__BT__WD", product_of<F::byte, F::byte, D::word, high_word>},
    {"MULHIGH__BT__NM__WR", product_of<F::byte, F::constant, D::wr, high_word>},
    {"MULHIGH__BT__NM__BT", product_of<F::byte, F::constant, D::byte, high_word>},
    {"MULHIGH__BT__NM__BI", product_of<F::byte, F::constant, D::bit, high_word>},
    {"MULHIGH__BT__NM__WD", product_of<F::byte, F::constant, D::word, high_word>},
    {"MULHIGH__BT__BI__WR", refuse_bit_factor},
    {"MULHIGH__BT__BI__BT", refuse_bit_factor},
    {"MULHIGH__BT__BI__BI", refuse_bit_factor},
    {"MULHIGH__BT__BI__WD", refuse_bit_factor},
    {"MULHIGH__BT__WD__WR", product_of<F::byte, F::word, D::wr, high_word>},
    {"MULHIGH__BT__WD__BT", product_of<F::byte, F::word, D::byte, high_word>},
    {"MULHIGH__BT__WD__BI", product_of<F::byte, F::word, D::bit, high_word>},
    {"MULHIGH__BT__WD__WD", product_of<F::byte, F::word, D::word, high_word>},
    {"MULHIGH__NM__BT__WR", product_of<F::constant, F::byte, D::wr, high_word>},
    {"MULHIGH__NM__BT__BT", product_of<F::constant, F::byte, D::byte, high_word>},
    {"MULHIGH__NM__BT__BI", product_of<F::constant, F::byte, D::bit, high_word>},
    {"MULHIGH__NM__BT__WD", product_of<F::constant, F::byte, D::word, high_word>},
    {"MULHIGH__NM__NM__WR", folded<D::wr, high_word>},
    {"MULHIGH__NM__NM__BT", folded<D::byte, high_word>},
    {"MULHIGH__NM__NM__BI", folded<D::bit, high_word>},
    {"MULHIGH__NM__NM__WD", folded<D::word, high_word>},
    {"MULHIGH__NM__BI__WR", refuse_bit_factor},
    {"MULHIGH__NM__BI__BT", refuse_bit_factor},
    {"MULHIGH__NM__BI__BI", refuse_bit_factor},
    {"MULHIGH__NM__BI__WD", refuse_bit_factor},
    {"MULHIGH__NM__WD__WR", product_of<F::constant, F::word, D::wr, high_word>},
    {"MULHIGH__NM__WD__BT", product_of<F::constant, F::word, D::byte, high_word>},
    {"MULHIGH__NM__WD__BI", product_of<F::constant, F::word, D::bit, high_word>},
    {"MULHIGH__NM__WD__WD", product_of<F::constant, F::word, D::word, high_word>},
    {"MULHIGH__BI__BT__WR", refuse_bit_factor},
    {"MULHIGH__BI__BT__BT", refuse_bit_factor},
    {"MULHIGH__BI__BT__BI", refuse_bit_factor},
    {"MULHIGH__BI__BT__WD", refuse_bit_factor},
    {"MULHIGH__BI__NM__WR", refuse_bit_factor},
    {"MULHIGH__BI__NM__BT", refuse_bit_factor},
    {"MULHIGH__BI__NM__BI", refuse_bit_factor},
    {"MULHIGH__BI__NM__WD", refuse_bit_factor},
    {"MULHIGH__BI__BI__WR", refuse_bit_factor},
    {"MULHIGH__BI__BI__BT", refuse_bit_factor},
    {"MULHIGH__BI__BI__BI", refuse_bit_factor},
    {"MULHIGH__BI__BI__WD", refuse_bit_factor},
    {"MULHIGH__BI__WD__WR", refuse_bit_factor},
    {"MULHIGH__BI__WD__BT", refuse_bit_factor},
    {"MULHIGH__BI__WD__BI", refuse_bit_factor},
    {"MULHIGH__BI__WD__WD", refuse_bit_factor},
    {"MULHIGH__WD__BT__WR", product_of<F::word, F::byte, D::wr, high_word>},
    {"MULHIGH__WD__BT__BT", product_of<F::word, F::byte, D::byte, high_word>},
    {"MULHIGH__WD__BT__BI", product_of<F::word, F::byte, D::bit, high_word>},
    {"MULHIGH__WD__BT__WD", product_of<F::word, F::byte, D::word, high_word>},
    {"MULHIGH__WD__NM__WR", product_of<F::word, F::constant, D::wr, high_word>},
    {"MULHIGH__WD__NM__BT", product_of<F::word, F::constant, D::byte, high_word>},
    {"MULHIGH__WD__NM__BI", product_of<F::word, F::constant, D::bit, high_word>},
    {"MULHIGH__WD__NM__WD", product_of<F::word, F::constant, D::word, high_word>},
    {"MULHIGH__WD__BI__WR", refuse_bit_factor},
    {"MULHIGH__WD__BI__BT", refuse_bit_factor},
    {"MULHIGH__WD__BI__BI", refuse_bit_factor},
    {"MULHIGH__WD__BI__WD", refuse_bit_factor},
    {"MULHIGH__WD__WD__WR", product_of<F::word, F::word, D::wr, high_word>},
    {"MULHIGH__WD__WD__BT", product_of<F::word, F::word, D::byte, high_word>},
    {"MULHIGH__WD__WD__BI", product_of<F::word, F::word, D::bit, high_word>},
    {"MULHIGH__WD__WD__WD", product_of<F::word, F::word, D::word, high_word>},
};

} // namespace

std::span<const Product_row> integer_mulhigh_rows() {
    return mulhigh_rows;
}

void register_integer_mulhigh_members() {
    register_product_rows(mulhigh_rows);
}
