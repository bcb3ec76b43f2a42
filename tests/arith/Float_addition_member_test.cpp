// The float addition members run on the simulator with the library's ___addsf3 and
// conversions behind their calls, over value grids in every placement of the member matrix,
// against the host's IEEE single addition.

#include "compiler/arith/Float_member_frame.h"
#include "compiler/shell/State_creation.h"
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
[[maybe_unused]] std::vector<std::string_view> own_members(std::span<const Float_row> rows) {
    std::vector<std::string_view> names;
    for (const Float_row& row : rows)
        if (row.shape != Shape::forward && row.shape != Shape::swapped) names.push_back(row.name);
    return names;
}

class FloatAdditionMembers : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

TEST_F(FloatAdditionMembers, FloatPlusFloatInEveryPlacement) {
    run_float_member_grids({"ADD__FL__FL__FL"}, addition(false), all_member_placements());
}

} // namespace
