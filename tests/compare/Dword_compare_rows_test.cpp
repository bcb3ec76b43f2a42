// The dword section of the compare-and-branch table: its 54 rows, which write their own code
// and which call another member, and where each forwarded call goes.

#include "compiler/compare/Branch_compare.h"
#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/emit/Member_registry.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace {

// Rows are addressed by position as well as by name: the kind pair changes every six rows and the
// operator cycles within it. Row 15, for example, is pair 15 / 6 = 2 and operator 15 % 6 = 3, so
// it must be CMPLE__BI__DW__DS. Inserting or reordering a row shifts every later expectation.
TEST(DwordCompareRows, EveryOperatorOfTheNineKindPairsInOrder) {
    const auto rows = dword_compare_rows();
    // Fatal on a wrong size, because the loops below index rows[0] to rows[53] without a further
    // bound check.
    ASSERT_EQ(rows.size(), 54u);
    const char* pairs[] = {"BT__DW", "NM__DW", "BI__DW", "WD__DW", "DW__BT",
                           "DW__NM", "DW__BI", "DW__WD", "DW__DW"};
    const char* operators[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    std::size_t i = 0;
    for (const char* pair : pairs)
        for (const char* op : operators) {
            EXPECT_EQ(rows[i].name, std::string("CMP") + op + "__" + pair + "__DS");
            // Ties the numeric values of Compare_operator to the order of the operators array, so
            // eq must be 0 and lt 5.
            EXPECT_EQ(static_cast<int>(rows[i].op), static_cast<int>(i % 6)) << rows[i].name;
            ++i;
        }
    emission_symbols();
    for (const Branch_compare_row& row : rows) EXPECT_TRUE(member_registered(row.name)) << row.name;
}

// Exchanging the operands turns LT into GT and LE into GE, while EQ and NE keep their operator: d
// < b is b > d. No GE or GT member forwards, and neither does a DW-DW one. CMPLE__BT__DW__DS is
// absent from the map because it has its own shape, unlike the LE members of the other kinds
// before a dword.
TEST(DwordCompareRows, TwentyThreeMembersForwardExchangedToAMemberOfTheSection) {
    const std::map<std::string_view, std::string_view> forwards = {
        {"CMPLT__BT__DW__DS", "CMPGT__DW__BT__DS"}, {"CMPLE__NM__DW__DS", "CMPGE__DW__NM__DS"},
        {"CMPLT__NM__DW__DS", "CMPGT__DW__NM__DS"}, {"CMPLE__BI__DW__DS", "CMPGE__DW__BI__DS"},
        {"CMPLT__BI__DW__DS", "CMPGT__DW__BI__DS"}, {"CMPLE__WD__DW__DS", "CMPGE__DW__WD__DS"},
        {"CMPLT__WD__DW__DS", "CMPGT__DW__WD__DS"}, {"CMPEQ__DW__BT__DS", "CMPEQ__BT__DW__DS"},
        {"CMPNE__DW__BT__DS", "CMPNE__BT__DW__DS"}, {"CMPLE__DW__BT__DS", "CMPGE__BT__DW__DS"},
        {"CMPLT__DW__BT__DS", "CMPGT__BT__DW__DS"}, {"CMPEQ__DW__NM__DS", "CMPEQ__NM__DW__DS"},
        {"CMPNE__DW__NM__DS", "CMPNE__NM__DW__DS"}, {"CMPLE__DW__NM__DS", "CMPGE__NM__DW__DS"},
        {"CMPLT__DW__NM__DS", "CMPGT__NM__DW__DS"}, {"CMPEQ__DW__BI__DS", "CMPEQ__BI__DW__DS"},
        {"CMPNE__DW__BI__DS", "CMPNE__BI__DW__DS"}, {"CMPLE__DW__BI__DS", "CMPGE__BI__DW__DS"},
        {"CMPLT__DW__BI__DS", "CMPGT__BI__DW__DS"}, {"CMPEQ__DW__WD__DS", "CMPEQ__WD__DW__DS"},
        {"CMPNE__DW__WD__DS", "CMPNE__WD__DW__DS"}, {"CMPLE__DW__WD__DS", "CMPGE__WD__DW__DS"},
        {"CMPLT__DW__WD__DS", "CMPGT__WD__DW__DS"}};
    // Holds pointers and name views into the table, so the rows must outlive the loop that
    // collects them.
    std::map<std::string_view, const Branch_compare_row*> by_name;
    for (const Branch_compare_row& row : dword_compare_rows()) by_name[row.name] = &row;
    for (const Branch_compare_row& row : dword_compare_rows()) {
        const auto forward = forwards.find(row.name);
        if (forward == forwards.end()) {
            // A row is one thing or the other: a shape with an empty forward_to, or a null shape
            // with a target.
            EXPECT_NE(row.shape, nullptr) << row.name;
            EXPECT_TRUE(row.forward_to.empty()) << row.name;
            continue;
        }
        EXPECT_EQ(row.shape, nullptr) << row.name;
        EXPECT_EQ(row.forward_to, forward->second) << row.name;
        EXPECT_TRUE(row.exchanged) << row.name;
        // The callee works itself: no chain of forwarders, and no member of another section.
        const auto callee = by_name.find(row.forward_to);
        // Must be fatal, since the next check dereferences the iterator.
        ASSERT_NE(callee, by_name.end()) << row.name;
        EXPECT_NE(callee->second->shape, nullptr) << row.name;
    }
}

// The condition belongs to the subtraction the member emits, not to the operator in its name.
// CMPGE__DW__WD__DS subtracts the dword from the word, so d >= w is tested as w <= d, LEU.
// CMPGT__NM__DW__DS tests v > d as d <= v - 1, also LEU. Changing the operand order of a shape
// therefore means changing the conditions of its rows.
TEST(DwordCompareRows, TheBranchConditionsOfTheOwnMembers) {
    const std::map<std::string_view, Condition_code> conditions = {
        {"CMPEQ__BT__DW__DS", cond_z},   {"CMPNE__BT__DW__DS", cond_nz},
        {"CMPGE__BT__DW__DS", cond_geu}, {"CMPLE__BT__DW__DS", cond_leu},
        {"CMPGT__BT__DW__DS", cond_gtu}, {"CMPEQ__NM__DW__DS", cond_z},
        {"CMPNE__NM__DW__DS", cond_nz},  {"CMPGE__NM__DW__DS", cond_leu},
        {"CMPGT__NM__DW__DS", cond_leu}, {"CMPEQ__BI__DW__DS", cond_z},
        {"CMPNE__BI__DW__DS", cond_nz},  {"CMPEQ__WD__DW__DS", cond_z},
        {"CMPNE__WD__DW__DS", cond_nz},  {"CMPGE__BI__DW__DS", cond_geu},
        {"CMPGT__BI__DW__DS", cond_gtu}, {"CMPGE__WD__DW__DS", cond_geu},
        {"CMPGT__WD__DW__DS", cond_gtu}, {"CMPGE__DW__BT__DS", cond_leu},
        {"CMPGT__DW__BT__DS", cond_ltu}, {"CMPGE__DW__NM__DS", cond_gtu},
        {"CMPGT__DW__NM__DS", cond_gtu}, {"CMPGE__DW__BI__DS", cond_leu},
        {"CMPGT__DW__BI__DS", cond_ltu}, {"CMPGE__DW__WD__DS", cond_leu},
        {"CMPGT__DW__WD__DS", cond_nc},  {"CMPEQ__DW__DW__DS", cond_z},
        {"CMPNE__DW__DW__DS", cond_nz},  {"CMPGE__DW__DW__DS", cond_geu},
        {"CMPLE__DW__DW__DS", cond_leu}, {"CMPGT__DW__DW__DS", cond_gtu},
        {"CMPLT__DW__DW__DS", cond_ltu}};
    for (const Branch_compare_row& row : dword_compare_rows()) {
        // Forwarders are skipped because the branch they end in is their callee's.
        if (row.shape == nullptr) continue;
        const auto condition = conditions.find(row.name);
        // A new row with its own shape stops the test here until its condition is listed.
        ASSERT_NE(condition, conditions.end()) << row.name;
        EXPECT_EQ(row.condition, condition->second) << row.name;
    }
}

} // namespace
