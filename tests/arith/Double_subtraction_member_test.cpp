// The double subtraction members run on the simulator with the library's ___subdf3 and
// conversions behind their calls, over value grids in every placement of the member matrix,
// against the host's IEEE double subtraction.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Double_member_matrix.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

namespace {

using double_frame::Double_row;

// A float or double minus a zero constant into a double is the left operand unchanged (-0 - 0
// stays -0, a signalling NaN stays signalling); every other zero is subtracted, 0 - x included.
std::optional<std::uint64_t> zero_subtrahend_passes(std::string_view name, const Double_pair& p) {
    const bool shortcut = name.ends_with("FL__NM__DB") || name.ends_with("DB__NM__DB");
    if (shortcut && p.right_zero_constant) return p.left;
    return std::nullopt;
}

double difference(double left, double right) {
    return left - right;
}

// Every member puts the minuend into W0..W3 and the subtrahend into W4..W7.
Double_family subtraction(bool signed_unit) {
    Double_family f;
    f.operation = reference_dsub;
    f.fold = difference;
    f.signed_unit = signed_unit;
    f.shortcut = zero_subtrahend_passes;
    return f;
}

class DoubleSubtractionMembers : public Compile_state_test {};

TEST_F(DoubleSubtractionMembers, EveryMemberInRam) {
    run_double_member_grids(double_row_names(double_subtraction_rows()), subtraction(false),
                            in_ram_setup());
    // A byte, word or dword on each side and as the destination, the dword first or second.
    run_double_member_grids({"SUB__BT__DB__DB", "SUB__WD__DB__DB", "SUB__DW__DB__DB",
                             "SUB__DB__BT__DB", "SUB__DB__WD__DB", "SUB__DB__DW__DB",
                             "SUB__DB__DB__BT", "SUB__DB__DB__WD", "SUB__DB__DB__DW",
                             "SUB__BT__WD__DB", "SUB__DW__DB__WD", "SUB__NM__DW__DB"},
                            subtraction(false), declared_signed_setup(), Float_values::few);
}

TEST_F(DoubleSubtractionMembers, SignedEveryMemberInRam) {
    run_double_member_grids(double_row_names(signed_double_subtraction_rows()), subtraction(true),
                            in_ram_setup());
    // The declarations change nothing in the signed unit.
    run_double_member_grids({"SSUB__BT__WD__DB", "SSUB__DW__DB__WD", "SSUB__WD__DB__BT"},
                            subtraction(true), declared_signed_setup(), Float_values::few);
}

// One member of each shape, operand kind and load order, in every placement: operands in W0
// to W13 and through W3, far RAM, bits away from bit 0, the destination as the left operand
// (as NEXT and DEC pass it), the operand with itself.
TEST_F(DoubleSubtractionMembers, OneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "SUB__DB__DB__DB", "SUB__DB__DB__WR", "SUB__BT__DB__BT", "SUB__WD__DB__WD",
        "SUB__DW__DB__DW", "SUB__DW__DB__DB", "SUB__DW__DB__WR", "SUB__DB__BI__BI",
        "SUB__FL__DB__FL", "SUB__DB__FL__DB", "SUB__NM__DB__DB", "SUB__DB__NM__DB",
        "SUB__FL__NM__DB", "SUB__BT__BT__DB", "SUB__BI__BI__DB", "SUB__DW__DW__DB",
        "SUB__FL__FL__DB", "SUB__NM__NM__DB"};
    run_double_member_grids(names, subtraction(false), all_member_placements(), Float_values::few);
}

TEST_F(DoubleSubtractionMembers, SignedOneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {"SSUB__BT__WD__DB", "SSUB__DW__DB__WD",
                                                 "SSUB__DB__DW__DB", "SSUB__DB__DB__WR"};
    run_double_member_grids(names, subtraction(true), all_member_placements(), Float_values::few);
}

} // namespace
