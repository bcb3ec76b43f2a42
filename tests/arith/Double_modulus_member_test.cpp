// The double remainder members run on the simulator with the library's ___moddf3 and
// conversions behind their calls, over value grids in RAM and one member of each shape in
// every placement, against the host's IEEE remainder (the quotient rounded to the nearest
// integer, a tie to the even one). The remainder routine takes 130 bytes of stack below its
// caller; the member programs' stack runs from 0x800 to the variables at 0x900.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Compile_state_test.h"
#include "support/Double_member_matrix.h"
#include "support/Double_remainder_model.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using double_frame::Double_row;
using double_frame::Mark;
using double_frame::Zero;

double remainder_of(double left, double right) {
    return std::remainder(left, right);
}

Double_family modulus(bool signed_unit) {
    Double_family f;
    f.operation = reference_dremainder;
    f.fold = remainder_of;
    f.signed_unit = signed_unit;
    return f;
}

// A constant zero divisor is refused at compile time and writes nothing, whatever the member
// (the texts' tests hold that): the grids take the other divisors.
bool refuses_zero_divisor(std::string_view name) {
    return double_frame::kinds_of_member(name).right == double_frame::Kind::nm;
}

bool is_zero_text(const std::string& text) {
    return text == "0" || text == "-0" || text == "0.0";
}

// Into a destination other than a double the remainder is the store's input: the double
// dividends take the values whose remainders meet the stores' edges (by an infinite or a far
// larger divisor the dividend itself), the double divisors a few of each sort. The grids into
// a double cross the full lists, the extreme normals by a subnormal among them (two thousand
// rounds of the routine each).
const std::vector<std::string> dividends_for_stores = {
    "0x0000000000000000", "0x8000000000000000", "0x3FF0000000000000", "0xBFE0000000000000",
    "0x4004000000000000", "0xC007333333333333", "0x3FB999999999999A", "0x406FE00000000000",
    "0x40EFFFE000000000", "0x41DFFFFFFFC00000", "0xC1E0000000000000", "0xC1E0000000200000",
    "0x41EFFFFFFFE00000", "0x41F0000000000000", "0x47EFFFFFE0000000", "0x47F0000000000000",
    "0x0000000000000001", "0x7FF0000000000000", "0xFFF0000000000000", "0x7FF8000000000000",
    "0x7FF0000000000001", "0x4340000000000001"};
const std::vector<std::string> divisors_for_stores = {
    "0x7FF0000000000000", "0x4340000000000001", "0x3FF0000000000000", "0xC004000000000000",
    "0x3FB999999999999A", "0x8000000000000000", "0xFFF8000000000001"};

void take_store_values(std::string_view name, Member_grid& grid) {
    if (name.ends_with("__DB") || grid.values.size() < 2) return;
    const Member_kinds k = kinds_of(name);
    const auto take = [&grid](std::size_t slot, const std::vector<std::string>& hex) {
        std::vector<std::string>& values = grid.values[slot];
        if (values.empty()) return;
        values = values.front().starts_with("0x") ? hex : decimal_patterns(hex);
    };
    if (k.left == "DB") take(0, dividends_for_stores);
    if (k.right == "DB") take(1, divisors_for_stores);
}

void run_modulus_grids(const std::vector<std::string_view>& names, bool signed_unit,
                       const std::vector<Member_setup>& setups,
                       Float_values amount = Float_values::full) {
    const auto adjust = [amount](std::string_view name, Member_grid& grid) {
        if (refuses_zero_divisor(name) && grid.values.size() > 1)
            std::erase_if(grid.values[1], is_zero_text);
        if (amount == Float_values::full) take_store_values(name, grid);
        // The routine's text names _FP_FLAGS, which the compile places in RAM after the
        // pass that declares it; the member programs run pass 4 alone, so it stands at
        // 0xA00, clear of the operands.
        grid.member = [member = std::move(grid.member)](const std::vector<std::string>& ops,
                                                        const std::string& dest) {
            if (!symbol_exists("_FP_FLAGS")) {
                current_pass = 1;
                add_test_variable("_FP_FLAGS", type_word, 0xA00);
                current_pass = 4;
            }
            member(ops, dest);
        };
    };
    run_double_member_grids(names, modulus(signed_unit), setups, amount, adjust);
}

class DoubleModulusMembers : public Compile_state_test {};

// The rows of an integer operand or destination; the others write the same code in both
// units (the texts' tests hold the signed rows to their twins' text), and no declaration
// changes it.
std::vector<std::string_view> twin_rows(std::span<const Double_row> rows) {
    std::vector<std::string_view> names;
    for (const Double_row& row : rows)
        if (row.mark == Mark::twin) names.push_back(row.name);
    return names;
}

// The rows that convert by a declaration: a byte, word or dword operand or destination (the
// working registers count as unsigned).
std::vector<std::string_view> declared_rows(std::span<const Double_row> rows) {
    std::vector<std::string_view> names;
    for (const std::string_view name : twin_rows(rows)) {
        const Member_kinds k = kinds_of(name);
        for (const std::string& kind : {k.left, k.right, k.dest})
            if (kind == "BT" || kind == "WD" || kind == "DW") {
                names.push_back(name);
                break;
            }
    }
    return names;
}

TEST_F(DoubleModulusMembers, EveryMemberInRam) {
    run_modulus_grids(double_row_names(double_modulus_rows()), false, in_ram_setup());
    run_modulus_grids(declared_rows(double_modulus_rows()), false, declared_signed_setup(),
                      Float_values::few);
}

// The signed unit converts an integer variable declared unsigned as unsigned, one in a
// register or through a pointer with its sign; declared signed, a few members show the sign.
TEST_F(DoubleModulusMembers, SignedEveryMemberInRam) {
    run_modulus_grids(twin_rows(signed_double_modulus_rows()), true, in_ram_setup());
    run_modulus_grids({"SMOD__BT__WD__DB", "SMOD__DW__DB__WD", "SMOD__DB__BT__WR"}, true,
                      declared_signed_setup(), Float_values::few);
}

// One member of each order and operand kind in every placement: operands in W0 to W13 and
// through W3, far RAM, bits away from bit 0, the destination as the dividend, the operand
// by itself. The dword dividends that go into W0..W3 first are among them.
TEST_F(DoubleModulusMembers, OneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {
        "MOD__DB__DB__DB", "MOD__DB__DB__WR", "MOD__BT__DB__BT", "MOD__DB__WD__WD",
        "MOD__DW__DB__DW", "MOD__DW__DB__DB", "MOD__DB__BI__BI", "MOD__FL__DB__FL",
        "MOD__DB__FL__DB", "MOD__DB__NM__DB", "MOD__NM__DB__WD", "MOD__BI__BI__DB",
        "MOD__BT__WD__DB", "MOD__DB__DW__DB", "MOD__NM__NM__DB"};
    run_modulus_grids(names, false, all_member_placements(), Float_values::few);
}

TEST_F(DoubleModulusMembers, SignedOneOfEachShapeInEveryPlacement) {
    const std::vector<std::string_view> names = {"SMOD__BT__WD__DB", "SMOD__DW__DB__WD",
                                                 "SMOD__DB__DB__WR"};
    run_modulus_grids(names, true, all_member_placements(), Float_values::few);
}

} // namespace
