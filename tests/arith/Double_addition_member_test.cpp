// The double addition members run on the simulator with the library's ___adddf3 and
// conversions behind their calls, over value grids in every placement of the member matrix,
// against the host's IEEE double addition.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Double_member_matrix.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

namespace {

using double_frame::Double_row;
using double_frame::Shape;

// The other operand and a zero constant: the other operand passes unchanged (-0 + 0 stays -0,
// a signalling NaN stays signalling).
std::optional<std::uint64_t> zero_passes_other(std::string_view, const Double_pair& p) {
    if (p.left_zero_constant) return p.right;
    if (p.right_zero_constant) return p.left;
    return std::nullopt;
}

// Two floats or doubles put the left operand into W4..W7, but into WR, and but the mirror of
// a double plus a float into a double, whose target takes the float first.
bool left_in_w4(std::string_view name) {
    const std::string_view kinds = name.substr(name.find("__") + 2);
    const auto fp = [](std::string_view k) { return k == "FL" || k == "DB"; };
    if (!fp(kinds.substr(0, 2)) || !fp(kinds.substr(4, 2))) return false;
    return !kinds.ends_with("__WR") && kinds != "DB__FL__DB";
}

double sum(double left, double right) {
    return left + right;
}

Double_family addition(bool signed_unit) {
    Double_family f;
    f.operation = reference_dadd;
    f.fold = sum;
    f.signed_unit = signed_unit;
    f.left_in_w4 = left_in_w4;
    f.shortcut = zero_passes_other;
    return f;
}

class DoubleAdditionMembers : public Compile_state_test {};

// One member of each shape and operand kind, in every placement: operands in W0 to W13 and
// through W3, far RAM, bits away from bit 0, the destination as the left operand (as NEXT
// and INC pass it), the operand with itself.
const std::vector<std::string_view> hazard_members = {
    "ADD__DB__DB__DB", "ADD__DB__DB__WR", "ADD__BT__DB__BT", "ADD__WD__DB__WD", "ADD__DW__DB__DW",
    "ADD__BI__DB__BI", "ADD__FL__DB__FL", "ADD__FL__DB__DB", "ADD__NM__DB__DB", "ADD__NM__DB__WD",
    "ADD__BT__NM__DB", "ADD__NM__DW__DB", "ADD__NM__BI__DB", "ADD__DW__DW__DB", "ADD__BI__WD__DB",
    "ADD__BT__BT__DB", "ADD__BI__BI__DB", "ADD__WD__WD__DB", "ADD__BT__FL__DB", "ADD__FL__FL__DB",
    "ADD__DB__FL__BT", "ADD__DB__BT__DB", "ADD__DB__WD__DB", "ADD__DB__DW__DB", "ADD__DB__FL__DB",
    "ADD__DB__NM__DB"};

TEST_F(DoubleAdditionMembers, EveryMemberInRam) {
    run_double_member_grids(unmirrored_double_rows(double_addition_rows()), addition(false),
                            in_ram_setup());
    run_double_member_grids(unmirrored_double_rows(double_addition_rows()), addition(false),
                            declared_signed_setup(), Float_values::few);
}

TEST_F(DoubleAdditionMembers, SignedEveryMemberInRam) {
    run_double_member_grids(unmirrored_double_rows(signed_double_addition_rows()), addition(true),
                            in_ram_setup());
    run_double_member_grids(unmirrored_double_rows(signed_double_addition_rows()), addition(true),
                            declared_signed_setup(), Float_values::few);
}

TEST_F(DoubleAdditionMembers, OneOfEachShapeInEveryPlacement) {
    run_double_member_grids(hazard_members, addition(false), all_member_placements(),
                            Float_values::few);
}

TEST_F(DoubleAdditionMembers, SignedOneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "SADD__BT__DB__WR", "SADD__WD__DB__BT", "SADD__DW__DB__DW", "SADD__NM__DB__WD",
        "SADD__BT__BT__DB", "SADD__WD__WD__DB", "SADD__DB__BT__DB", "SADD__DB__WD__DB",
        "SADD__DB__DW__DB", "SADD__DB__DB__WR", "SADD__DB__DB__FL", "SADD__BT__BI__DB"};
    run_double_member_grids(names, addition(true), all_member_placements(), Float_values::few);
}

} // namespace
