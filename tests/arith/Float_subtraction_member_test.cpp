// The float subtraction members run on the simulator with the library's ___subsf3 (which
// runs on into ___addsf3) and conversions behind their calls, over value grids, against the
// host's IEEE single subtraction: left minus right, the left operand in W0:W1.

#include "compiler/arith/Float_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Float_member_matrix.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

namespace {

using float_frame::Float_row;
using float_frame::Shape;

// Only a zero on the right is skipped: x - 0 is x unchanged (-0 - 0 stays -0); 0 - x is
// computed.
std::optional<std::uint32_t> right_zero_passes_left(std::string_view, const Float_pair& p) {
    if (p.right_zero_constant) return p.left;
    return std::nullopt;
}

Float_family subtraction(bool signed_unit) {
    Float_family f;
    f.operation = reference_sub;
    f.signed_unit = signed_unit;
    f.shortcut = right_zero_passes_left;
    return f;
}

std::vector<std::string_view> names_of(std::span<const Float_row> rows) {
    std::vector<std::string_view> names;
    for (const Float_row& row : rows) names.push_back(row.name);
    return names;
}

// One member of each shape and operand kind, in every placement.
const std::vector<std::string_view> hazard_members = {
    "SUB__FL__FL__FL", "SUB__FL__FL__WR", "SUB__FL__FL__BT", "SUB__BT__FL__WD", "SUB__DW__FL__DW",
    "SUB__BI__FL__BI", "SUB__NM__FL__FL", "SUB__NM__WD__FL", "SUB__FL__NM__FL", "SUB__FL__NM__DW",
    "SUB__FL__BT__FL", "SUB__FL__DW__WD", "SUB__FL__BI__BI", "SUB__BT__NM__FL", "SUB__WD__NM__FL",
    "SUB__BI__NM__FL", "SUB__DW__NM__FL", "SUB__BT__BT__FL", "SUB__WD__DW__FL", "SUB__BI__BI__FL"};

class FloatSubtractionMembers : public Compile_state_test {};

TEST_F(FloatSubtractionMembers, EveryMemberInRam) {
    run_float_member_grids(names_of(float_subtraction_rows()), subtraction(false), in_ram_setup());
    run_float_member_grids(names_of(float_subtraction_rows()), subtraction(false),
                           declared_signed_setup(), Float_values::few);
}

TEST_F(FloatSubtractionMembers, SignedEveryMemberInRam) {
    run_float_member_grids(names_of(signed_float_subtraction_rows()), subtraction(true),
                           in_ram_setup());
}

TEST_F(FloatSubtractionMembers, OneOfEachShapeInEveryPlacement) {
    run_float_member_grids(hazard_members, subtraction(false), all_member_placements(),
                           Float_values::few);
}

TEST_F(FloatSubtractionMembers, SignedShapesWithTheFarTestInEveryPlacement) {
    run_float_member_grids({"SSUB__FL__FL__WR", "SSUB__BT__NM__FL", "SSUB__BT__BT__FL"},
                           subtraction(true), all_member_placements(), Float_values::few);
}

} // namespace
