// The general form of the multiplication members, for factors and destinations anywhere
// (the scratch registers, far RAM, behind a pointer), the shared stores, the 32-bit
// product sequence and the folding of two constants.

#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Register_plans.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"

#include <optional>
#include <stdexcept>

namespace multiply_detail {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using member_operands::wreg;

namespace {

using register_plans::load_word;
using register_plans::Operand;
using register_plans::residence;

std::string signed_decimal(std::uint32_t v) {
    if (v < 0x80000000u) return std::to_string(v);
    return "-" + std::to_string(0x100000000ull - v);
}

// Where a 16-bit factor can be used where it is: a word in a W register.
std::optional<int> in_place_word(const Operand& f) {
    if (f.kind != "WD" && f.kind != "DW") return std::nullopt;
    const std::int32_t address = get_operand_address(f.text);
    if (static_cast<std::uint32_t>(address) > 30 || address % 2 != 0) return std::nullopt;
    return address / 2;
}

bool fits_16_bits(const Operand& f) {
    if (f.kind == "DW") return false;
    if (f.constant()) return f.value() <= 0xFFFF;
    return true;
}

} // namespace

bool in_near_ram(const std::string& operand) {
    return register_of(operand) < 0 && !is_indirect(operand) && !is_far(operand);
}

bool plain_operands(const Multiply_call& c) {
    const auto plain = [](std::string_view kind, const std::string& text) {
        return kind == "NM" || in_near_ram(text);
    };
    return plain(c.left, c.a.left) && plain(c.right, c.a.right) && !is_indirect(c.a.dest);
}

bool product_pair(const std::string& operand) {
    const std::int32_t address = get_operand_address(operand);
    return static_cast<std::uint32_t>(address) <= 24 && address % 4 == 0;
}

void store_from_w0(std::string_view kind, const std::string& dest, std::uint8_t bit) {
    if (kind == "WR") return;
    if (kind == "BT") {
        move_byte_to_byte("WREG0", dest);
    } else if (kind == "BI") {
        // A bit of W0 itself takes a copy first: the store changes W0 before it is read.
        if (register_of(dest) == 0) {
            emit_instruction("Mov.w W0,W1");
            move_byte_to_bit("WREG1", dest, bit);
        } else {
            move_byte_to_bit("WREG0", dest, bit);
        }
    } else if (kind == "WD") {
        move_word_to_word("WREG0", dest);
    } else {
        move_dword_to_dword("WREG0", dest);
    }
}

int shift_pair_target(const std::string& dest) {
    const std::int32_t address = get_operand_address(dest);
    if (is_indirect(dest) || static_cast<std::uint32_t>(address) > 30 || address == 2) return -1;
    return address / 2;
}

void emit_product_sequence() {
    emit_instruction("Mul.UU W1,W2,W4");
    move_word_to_word("WREG0", "WREG5");
    emit_instruction("Mul.UU W0,W2,W0");
    emit_instruction("Add.w W4,W1,W1");
    emit_instruction("Mul.UU W5,W3,W4");
    emit_instruction("Add.w W4,W1,W1");
}

void fold_product(const Multiply_call& c) {
    const std::uint32_t product =
        constant_operand_value(c.a.left) * constant_operand_value(c.a.right);
    const std::string text = signed_decimal(product);
    if (c.dest == "WR")
        load_byte_constant_to_w0(text);
    else if (c.dest == "BT")
        load_byte_constant(text, c.a.dest);
    else if (c.dest == "BI")
        load_bit_constant(std::to_string(product & 1u), c.a.dest, c.a.dest_bit);
    else if (c.dest == "WD")
        load_word_constant(text, c.a.dest);
    else if (!is_indirect(c.a.dest))
        load_dword_constant(text, c.a.dest);
    else {
        // The constant loads name a pointer's word twice: the pair goes through W1:W0.
        load_dword_constant(text, "WREG0");
        move_dword_to_dword("WREG0", c.a.dest);
    }
}

void general_product(const Multiply_call& c) {
    if (c.left == "NM" && c.right == "NM") {
        fold_product(c);
        return;
    }
    const auto widened = [&](std::string_view kind) {
        return c.signed_factors && (kind == "BT" || kind == "WD");
    };
    const Operand l{c.left, c.a.left, c.a.left_bit, widened(c.left)};
    const Operand r{c.right, c.a.right, c.a.right_bit, widened(c.right)};
    const std::string dest =
        register_plans::relocated_destination(c.a.dest, residence(l) | residence(r));
    const bool dword_result = c.dest == "DW";
    const bool direct = (c.dest == "WD" || dword_result) && product_pair(dest);
    const std::string product_reg = direct ? w(register_of(dest)) : "W0";

    if (dword_result && !(fits_16_bits(l) && fits_16_bits(r))) {
        // Multiplication commutes: either factor may take W3:W2.
        if (!register_plans::load_two_dwords(l, 2, r, 0) &&
            !register_plans::load_two_dwords(r, 2, l, 0))
            throw std::logic_error("no order of loads keeps " + l.text + " and " + r.text);
        emit_product_sequence();
        store_from_w0(c.dest, dest, c.a.dest_bit);
        return;
    }
    // A constant factor is loaded after the other, into a register that one is not in.
    const Operand* constant = l.constant() ? &l : r.constant() ? &r : nullptr;
    std::string x_reg, y_text;
    const Operand* x = nullptr;
    const Operand* y = nullptr;
    if (constant != nullptr) {
        x = constant == &l ? &r : &l;
        y = constant;
        const auto in_place = in_place_word(*x);
        const int xr = in_place ? *in_place : 0;
        if (!in_place) load_word(*x, 0);
        x_reg = w(xr);
        // A 16-bit result needs only the constant's low word; a 32-bit one from the
        // 16-bit path has a constant below 65536.
        const std::uint32_t k = constant->value() & 0xFFFF;
        if (k <= 31) {
            y_text = "#" + std::to_string(k);
        } else {
            const int kr = xr == 1 ? 2 : 1;
            load_word_constant(std::to_string(k), wreg(kr));
            y_text = w(kr);
        }
    } else {
        const auto [lr, rr] =
            register_plans::load_two_words(l, {0, 1, 2, 3}, 0, r, {0, 1, 2, 3}, 0);
        x = &l;
        y = &r;
        x_reg = w(lr);
        y_text = w(rr);
    }
    // Signed by unsigned names the signed factor first.
    const bool y_signed = constant == nullptr && y->is_signed;
    std::string first = x_reg, second = y_text;
    if (!x->is_signed && y_signed) std::swap(first, second);
    // The signedness of the factors matters only to a result wider than them.
    const char* mnemonic = !dword_result              ? "Mul.UU "
                           : x->is_signed && y_signed ? "Mul.SS "
                           : x->is_signed || y_signed ? "Mul.SU "
                                                      : "Mul.UU ";
    emit_instruction(mnemonic + first + "," + second + "," + product_reg);
    if (!direct) store_from_w0(c.dest, dest, c.a.dest_bit);
}

} // namespace multiply_detail
