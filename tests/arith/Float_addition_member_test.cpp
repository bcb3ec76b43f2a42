// The float addition members run on the simulator with the library's ___addsf3 and
// conversions behind their calls, over value grids in every placement of the member matrix,
// against the host's IEEE single addition.

#include "compiler/arith/Float_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Float_member_matrix.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

namespace {

using float_frame::Float_row;
using float_frame::Shape;

// The float operand and a zero constant: the other operand passes unchanged (-0 + 0 stays
// -0, a signalling NaN stays signalling).
std::optional<std::uint32_t> zero_passes_other(std::string_view, const Float_pair& p) {
    if (p.left_zero_constant) return p.right;
    if (p.right_zero_constant) return p.left;
    return std::nullopt;
}

// ADD__FL__FL__<D> puts its left operand into W2:W3; into WR the right.
bool left_in_w2(std::string_view name) {
    return name.find("__FL__FL__") != std::string_view::npos && !name.ends_with("__WR");
}

Float_family addition(bool signed_unit) {
    Float_family f;
    f.operation = reference_add;
    f.signed_unit = signed_unit;
    f.left_in_w2 = left_in_w2;
    f.shortcut = zero_passes_other;
    return f;
}

// The members with code of their own; the mirrors are held to their targets' text.
std::vector<std::string_view> own_members(std::span<const Float_row> rows) {
    std::vector<std::string_view> names;
    for (const Float_row& row : rows)
        if (row.shape != Shape::forward && row.shape != Shape::swapped) names.push_back(row.name);
    return names;
}

class FloatAdditionMembers : public Compile_state_test {};

// One member of each shape and operand kind, in every placement: operands in W0 to W3 and
// through W3, far RAM, bits away from bit 0, the destination as an operand.
const std::vector<std::string_view> hazard_members = {
    "ADD__FL__FL__FL", "ADD__FL__FL__WR", "ADD__BT__FL__BT", "ADD__WD__FL__WD", "ADD__DW__FL__DW",
    "ADD__BI__FL__BI", "ADD__NM__FL__FL", "ADD__NM__FL__WD", "ADD__BT__NM__FL", "ADD__NM__DW__FL",
    "ADD__NM__BI__FL", "ADD__DW__DW__FL", "ADD__BI__WD__FL", "ADD__BT__BT__FL", "ADD__BI__BI__FL",
    "ADD__FL__NM__FL", "ADD__FL__BT__FL"};

TEST_F(FloatAdditionMembers, EveryMemberInRam) {
    run_float_member_grids(own_members(float_addition_rows()), addition(false), in_ram_setup());
    run_float_member_grids(own_members(float_addition_rows()), addition(false),
                           declared_signed_setup(), Float_values::few);
}

TEST_F(FloatAdditionMembers, SignedEveryMemberInRam) {
    run_float_member_grids(own_members(signed_float_addition_rows()), addition(true),
                           in_ram_setup());
}

TEST_F(FloatAdditionMembers, OneOfEachShapeInEveryPlacement) {
    run_float_member_grids(hazard_members, addition(false), all_member_placements(),
                           Float_values::few);
}

} // namespace
