// The double multiply members run on the simulator with the library's ___muldf3, ___mulsf3 and
// conversions behind their calls, over value grids in every placement of the member matrix,
// against the host's IEEE double multiplication.
//
// Kept as the members do it: a byte times a float into a double is the single product
// widened; a constant zero beside a double into a double or a float gives +0.0 whatever the
// double holds (-1 * 0 too, and NaN * 0); SMUL__DW__FL__DB converts its dword by the
// declaration; WR truncates through ___fixunsdfsi in the unsigned unit (a negative product
// gives 0).

#include "compiler/arith/Double_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Double_conversion_model.h"
#include "support/Double_member_matrix.h"
#include "support/Soft_double_model.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

namespace {

using double_frame::Double_row;
using double_frame::Shape;

std::string_view kinds_of(std::string_view name) {
    return name.substr(name.find("__") + 2);
}

// The products the signed unit takes as integers: a zero product is +0.0 (0 * -1 too). In
// the unsigned unit an operand is negative only when declared signed, and that product is
// taken in double.
bool integer_product(std::string_view kinds) {
    for (const std::string_view k : {"BT__BT__DB", "BT__BI__DB", "BI__BT__DB", "BT__WD__DB",
                                     "WD__BT__DB", "BI__WD__DB", "WD__BI__DB", "WD__WD__DB"})
        if (kinds == k) return true;
    return false;
}

// The zero factor beside a double into a double or a float, and the single product of a byte
// and a float.
std::optional<std::uint64_t> product_shortcut(std::string_view name, const Double_pair& p) {
    const std::string_view kinds = kinds_of(name);
    if (name.starts_with("S") && integer_product(kinds)) {
        const std::uint64_t product = reference_dmul(p.left, p.right);
        return product << 1 == 0 ? 0 : product;
    }
    if ((kinds == "NM__DB__DB" || kinds == "NM__DB__FL") && p.left_zero_constant) return 0;
    if ((kinds == "DB__NM__DB" || kinds == "DB__NM__FL") && p.right_zero_constant) return 0;
    if (kinds == "BT__FL__DB" || kinds == "FL__BT__DB") {
        // The byte and the float are exact as singles.
        const std::uint32_t single =
            reference_mul(model_truncdfsf2(p.left), model_truncdfsf2(p.right));
        return model_extendsfdf2(single);
    }
    return std::nullopt;
}

// A double times a float into another kind than a double puts the double into W4..W7 (only
// a pair of NaNs shows it).
bool left_in_w4(std::string_view name) {
    const std::string_view kinds = kinds_of(name);
    return kinds.starts_with("DB__FL__") && kinds != "DB__FL__DB";
}

double product(double left, double right) {
    return left * right;
}

Double_family multiplication(bool signed_unit) {
    Double_family f;
    f.operation = reference_dmul;
    f.fold = product;
    f.signed_unit = signed_unit;
    f.left_in_w4 = left_in_w4;
    f.shortcut = product_shortcut;
    return f;
}

// The member that converts by the declaration in the signed unit.
constexpr std::string_view by_declaration = "SMUL__DW__FL__DB";

// The members with code of their own; the mirrors are held to their targets' text.
std::vector<std::string_view> own_members(std::span<const Double_row> rows) {
    std::vector<std::string_view> names = unmirrored_double_rows(rows);
    std::erase(names, by_declaration);
    return names;
}

class DoubleMultiplyMembers : public Compile_state_test {};

TEST_F(DoubleMultiplyMembers, EveryMemberInRam) {
    run_double_member_grids(own_members(double_multiply_rows()), multiplication(false),
                            in_ram_setup());
    run_double_member_grids(own_members(double_multiply_rows()), multiplication(false),
                            declared_signed_setup(), Float_values::few);
}

TEST_F(DoubleMultiplyMembers, SignedEveryMemberInRam) {
    run_double_member_grids(own_members(signed_double_multiply_rows()), multiplication(true),
                            in_ram_setup());
    run_double_member_grids(own_members(signed_double_multiply_rows()), multiplication(true),
                            declared_signed_setup(), Float_values::few);
    // A dword times a float converts the dword as declared: an unsigned dword's top bit is
    // no sign.
    run_double_member_grids({by_declaration}, multiplication(false), in_ram_setup());
    run_double_member_grids({by_declaration}, multiplication(false), declared_signed_setup(),
                            Float_values::few);
}

// One member of each shape and operand kind, in every placement: operands in W0 to W13 and
// through W3, far RAM (the left operand of the address test among them), bits away from bit
// 0, the destination as the left operand, the operand with itself.
TEST_F(DoubleMultiplyMembers, OneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "MUL__DB__DB__DB", "MUL__DB__DB__WR", "MUL__BT__DB__BT", "MUL__DW__DB__DW",
        "MUL__BI__DB__BI", "MUL__FL__DB__FL", "MUL__DB__FL__DB", "MUL__FL__FL__DB",
        "MUL__NM__DB__DB", "MUL__NM__DB__FL", "MUL__BT__NM__DB", "MUL__NM__DW__DB",
        "MUL__NM__FL__DB", "MUL__DW__FL__DB", "MUL__DB__FL__BT", "MUL__DW__DW__DB",
        "MUL__BT__BT__DB", "MUL__BI__BI__DB", "MUL__WD__WD__DB", "MUL__BT__FL__DB",
        "MUL__FL__BT__DB", "MUL__DB__NM__DB"};
    run_double_member_grids(names, multiplication(false), all_member_placements(),
                            Float_values::few);
}

TEST_F(DoubleMultiplyMembers, SignedOneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "SMUL__BT__DB__WR", "SMUL__WD__DB__BT", "SMUL__DW__DB__DW",
        "SMUL__BT__BT__DB", "SMUL__WD__WD__DB", "SMUL__BT__FL__DB",
        "SMUL__DB__DB__WR", "SMUL__DB__NM__DB", "SMUL__FL__DB__BI"};
    run_double_member_grids(names, multiplication(true), all_member_placements(),
                            Float_values::few);
    run_double_member_grids({by_declaration}, multiplication(false), all_member_placements(),
                            Float_values::few);
}

} // namespace
