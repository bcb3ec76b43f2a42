// The table of the 96 byte, constant, bit and word compare members: one row per operator
// and kind pair, each registered; the mirrored members as rows that forward, exchanged, to
// the member of the exchanged kind pair; the branch condition as a row's own parameter.

#include "Integer_compare_harness.h"
#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/compare/Compare_ordering.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using K = Compare_kind;
using O = Compare_operator;

constexpr K kinds[] = {K::bt, K::nm, K::bi, K::wd};
constexpr O operators[] = {O::eq, O::ne, O::ge, O::le, O::gt, O::lt};

O mirrored(O op) {
    switch (op) {
    case O::ge:
        return O::le;
    case O::le:
        return O::ge;
    case O::gt:
        return O::lt;
    case O::lt:
        return O::gt;
    default:
        return op;
    }
}

std::map<std::string, const Branch_compare_row*> rows_by_name() {
    std::map<std::string, const Branch_compare_row*> by_name;
    for (const Branch_compare_row& row : integer_compare_rows())
        by_name[std::string(row.name)] = &row;
    return by_name;
}

TEST(IntegerCompareRows, OneRowForEveryOperatorAndKindPairEachRegistered) {
    register_generator_members();
    const auto rows = integer_compare_rows();
    ASSERT_EQ(rows.size(), 96u);
    const auto by_name = rows_by_name();
    ASSERT_EQ(by_name.size(), 96u);
    for (const K l : kinds)
        for (const K r : kinds)
            for (const O op : operators) {
                const std::string name = member_name(op, l, r);
                ASSERT_TRUE(by_name.count(name)) << name;
                const Branch_compare_row& row = *by_name.at(name);
                EXPECT_EQ(row.op, op) << name;
                EXPECT_EQ(row.left, l) << name;
                EXPECT_EQ(row.right, r) << name;
                EXPECT_TRUE(member_registered(name)) << name;
            }
}

// The mirrored members: the pairs whose mirror image does the work, and LE and LT beside GE
// and GT. Eight of them settle the constant 0 first.
TEST(IntegerCompareRows, MirroredMembersForwardExchanged) {
    const std::set<std::string> forwarding = {
        "CMPEQ__NM__BT__DS", "CMPNE__NM__BT__DS", "CMPEQ__BI__BT__DS", "CMPNE__BI__BT__DS",
        "CMPEQ__BI__NM__DS", "CMPNE__BI__NM__DS", "CMPEQ__WD__BT__DS", "CMPNE__WD__BT__DS",
        "CMPEQ__WD__NM__DS", "CMPNE__WD__NM__DS", "CMPEQ__WD__BI__DS", "CMPNE__WD__BI__DS",
        "CMPLE__BT__BI__DS", "CMPLT__BT__BI__DS", "CMPLT__BT__WD__DS", "CMPLE__NM__BI__DS",
        "CMPLT__NM__BI__DS", "CMPLE__BI__BT__DS", "CMPLT__BI__BT__DS", "CMPLE__BI__NM__DS",
        "CMPLT__BI__NM__DS", "CMPLE__BI__WD__DS", "CMPLT__BI__WD__DS", "CMPLE__WD__BT__DS",
        "CMPLT__WD__BT__DS", "CMPLE__WD__BI__DS", "CMPLT__WD__BI__DS"};
    const std::set<std::string> zero_first = {
        "CMPLE__BT__NM__DS", "CMPLT__BT__NM__DS", "CMPLE__NM__BT__DS", "CMPLT__NM__BT__DS",
        "CMPLE__NM__WD__DS", "CMPLT__NM__WD__DS", "CMPLE__WD__NM__DS", "CMPLT__WD__NM__DS"};
    const auto by_name = rows_by_name();
    for (const Branch_compare_row& row : integer_compare_rows()) {
        const std::string name(row.name);
        const bool forwards = forwarding.count(name) != 0;
        const bool zero = zero_first.count(name) != 0;
        EXPECT_EQ(row.shape == nullptr, forwards) << name;
        EXPECT_EQ(row.shape == zero_or_forward, zero) << name;
        if (!forwards && !zero) {
            EXPECT_TRUE(row.forward_to.empty()) << name;
            continue;
        }
        EXPECT_TRUE(row.exchanged) << name;
        const std::string to = member_name(mirrored(row.op), row.right, row.left);
        EXPECT_EQ(row.forward_to, to) << name;
        // The member called writes its own code.
        ASSERT_TRUE(by_name.count(to)) << name;
        EXPECT_TRUE(by_name.at(to)->forward_to.empty()) << name;
    }
}

TEST(IntegerCompareRows, BranchConditions) {
    const auto by_name = rows_by_name();
    const std::pair<const char*, Condition_code> conditions[] = {
        {"CMPEQ__WD__WD__DS", cond_z},   {"CMPNE__BT__NM__DS", cond_nz},
        {"CMPGE__BT__BI__DS", cond_c},   {"CMPGE__BI__BT__DS", cond_ge},
        {"CMPGT__BI__BT__DS", cond_nc},  {"CMPGE__NM__BT__DS", cond_nc},
        {"CMPGE__BI__WD__DS", cond_geu}, {"CMPLT__BI__BI__DS", cond_lt},
        {"CMPGE__WD__BT__DS", cond_leu}, {"CMPGT__WD__BI__DS", cond_ltu},
        {"CMPGT__NM__WD__DS", cond_leu}, {"CMPGE__WD__NM__DS", cond_gtu},
    };
    for (const auto& [name, condition] : conditions)
        EXPECT_EQ(by_name.at(name)->condition, condition) << name;
}

// A signed family may use a shape with its own row: the branch is the row's.
TEST(IntegerCompareRows, TheShapeBranchesOnTheRowsCondition) {
    emission_symbols();
    optimiser_level = 0;
    show_expression_parts = 0;
    Branch_compare_row row = *rows_by_name().at("CMPGE__BI__WD__DS");
    const Member_arguments a{"B1", 2, "WV", 0, "", 0, "L"};
    EXPECT_EQ(emitted([&] { row.shape(row, a); }).back(), "    bra geu,l");
    row.condition = cond_ge;
    EXPECT_EQ(emitted([&] { row.shape(row, a); }).back(), "    bra ge,l");
}

} // namespace
