#include "compiler/arith/Float_quotient_folds.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Number_text.h"

#include <cmath>

namespace {

using namespace float_frame;

void load_pattern_high_first(std::uint32_t bits, const std::string& dest) {
    const std::string low = std::to_string(bits & 0xFFFFu);
    const std::string high = std::to_string(bits >> 16);
    // Through a pointer the words go in their order.
    if (get_operand_address(dest) == -1) {
        load_word_constant(low, dest);
        load_word_constant(high, dest);
        return;
    }
    load_word_constant(high, word_part(dest, 1));
    load_word_constant(low, dest);
}

bool has_signed_operand(const Float_row& row, const Member_arguments& a) {
    const Member_kinds k = kinds_of_member(row.name);
    const auto integer = [](Kind kind) {
        return kind == Kind::bt || kind == Kind::wd || kind == Kind::dw;
    };
    return (integer(k.left) && left_operand_signed(a)) ||
           (integer(k.right) && right_operand_signed(a));
}

void run_quotient_row(const Float_row& row, const Float_unit& unit, const Member_arguments& a) {
    if (row.zero == Zero::divide_by_zero && is_zero_divisor(a.right)) {
        report_error_text_pass3(error_code::text, "Divide by zero");
        return;
    }
    if (row.shape == Shape::fold && unit.fold == nullptr) {
        fold_float_product(a.left, a.right, a.dest);
        return;
    }
    // The unsigned integer products widen their operands with zeros (the byte by byte one
    // the right operand by its declaration): with an operand declared signed the product is
    // taken in float instead, both operands converted by their declarations. A product of two
    // 16-bit values rounds once either way (-1 * -1 is 1.0, not 4294836225.0).
    if (row.shape == Shape::intermediate && !unit.signed_unit && has_signed_operand(row, a)) {
        const Float_row in_float{row.name};
        run_float_row(in_float, unit, a);
        return;
    }
    run_float_row(row, unit, a);
}

} // namespace

bool is_zero_divisor(const std::string& text) {
    return static_cast<float>(constant_value(text)) == 0.0f;
}

void fold_float_product(const std::string& left, const std::string& right,
                        const std::string& dest) {
    const double product = constant_value(left) * constant_value(right);
    if (std::isnan(product)) {
        load_pattern_high_first(0x7FFFFFFFu, dest);
    } else if (std::isinf(product)) {
        load_pattern_high_first(product > 0 ? 0x7F800000u : 0xFF800000u, dest);
    } else {
        load_float_constant_high_first(format_general_15(product), dest);
    }
}

float single_quotient(float left, float right) {
    return left / right;
}

float single_remainder(float left, float right) {
    return std::remainderf(left, right);
}

void register_quotient_rows(std::span<const Float_row> rows, const Float_unit& unit) {
    register_member_rows(rows, [&unit](const Float_row& row, const Member_arguments& a) {
        run_quotient_row(row, unit, a);
    });
}
