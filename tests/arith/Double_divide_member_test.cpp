// The double division members run on the simulator with the library's ___divdf3 and
// conversions behind their calls, over value grids in RAM and, one member of each shape and
// kind, in every placement of the member matrix, against the host's IEEE double division.
// A constant zero divisor is refused by every member: it is no case of these grids, the texts
// test holds the refusal.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_state_test.h"
#include "support/Double_member_matrix.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using double_frame::Double_row;
using double_frame::Mark;
using double_frame::Zero;
using Rows = std::span<const Double_row>;

double quotient(double left, double right) {
    return left / right;
}

// No member passes an operand on or stores a zero of its own: every quotient is ___divdf3's,
// the dividend in W0..W3, and the fold's that of the host.
Double_family division(bool signed_unit) {
    Double_family f;
    f.operation = reference_ddiv;
    f.fold = quotient;
    f.signed_unit = signed_unit;
    return f;
}

// Every constant divisor of zero is refused at compile time.
bool refuses_zero_divisor(std::string_view name) {
    return double_frame::kinds_of_member(name).right == double_frame::Kind::nm;
}

// The named members' grids in each setup, the zero divisors left out where they are refused.
void run_division_grids(const std::vector<std::string_view>& names, bool signed_unit,
                        const std::vector<Member_setup>& setups, Float_values amount) {
    run_double_member_grids(names, division(signed_unit), setups, amount,
                            [](std::string_view name, Member_grid& grid) {
                                if (!refuses_zero_divisor(name)) return;
                                std::erase_if(grid.values[1], [](const std::string& text) {
                                    return std::strtod(text.c_str(), nullptr) == 0;
                                });
                            });
}

// Every row but the signed rows that write their unsigned twin's text (the texts test holds
// them to it).
std::vector<std::string_view> computing_members(Rows rows, bool signed_unit) {
    std::vector<std::string_view> names;
    for (const Double_row& row : rows)
        if (!(signed_unit && row.mark == Mark::same_code)) names.push_back(row.name);
    return names;
}

// The members with a byte, word or dword operand or destination: those that convert by the
// declarations.
std::vector<std::string_view> declaring_members(Rows rows) {
    std::vector<std::string_view> names;
    for (const Double_row& row : rows) {
        const auto k = double_frame::kinds_of_member(row.name);
        const auto integer = [](double_frame::Kind kind) {
            using double_frame::Kind;
            return kind == Kind::bt || kind == Kind::wd || kind == Kind::dw;
        };
        if (integer(k.left) || integer(k.right) || integer(k.dest)) names.push_back(row.name);
    }
    return names;
}

class DoubleDivideMembers : public Compile_state_test {};

TEST_F(DoubleDivideMembers, EveryMemberInRam) {
    const Rows rows = double_divide_rows();
    run_division_grids(computing_members(rows, false), false, in_ram_setup(), Float_values::full);
    run_division_grids(declaring_members(rows), false, declared_signed_setup(), Float_values::few);
}

// The signed unit converts a byte, word or dword variable by its own declaration, and one in
// a register or through a pointer with its sign (the texts test shows both for a byte).
TEST_F(DoubleDivideMembers, SignedEveryMemberInRam) {
    const Rows rows = signed_double_divide_rows();
    run_division_grids(computing_members(rows, true), true, in_ram_setup(), Float_values::full);
}

// One member of each order, zero test and operand kind, in every placement: operands in W0 to
// W13 and through W3, far RAM, bits away from bit 0, the destination as the dividend, the
// operand by itself.
TEST_F(DoubleDivideMembers, OneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "DIV__DB__DB__DB", "DIV__DB__DB__WR", "DIV__BT__DB__BT", "DIV__WD__DB__WD",
        "DIV__DW__DB__DW", "DIV__DW__DB__DB", "DIV__DB__BI__BI", "DIV__FL__DB__FL",
        "DIV__DB__FL__DB", "DIV__NM__DB__DB", "DIV__DB__NM__DB", "DIV__BT__WD__DB",
        "DIV__DW__DW__DB", "DIV__DB__WD__DB", "DIV__FL__FL__DB", "DIV__NM__NM__DB"};
    run_division_grids(names, false, all_member_placements(), Float_values::few);
}

TEST_F(DoubleDivideMembers, SignedOneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {"SDIV__BT__WD__DB", "SDIV__DW__DB__WD",
                                                 "SDIV__DB__DB__WR", "SDIV__WD__DB__BT",
                                                 "SDIV__DB__DW__DB", "SDIV__BT__DB__DB"};
    run_division_grids(names, true, all_member_placements(), Float_values::few);
}

} // namespace
