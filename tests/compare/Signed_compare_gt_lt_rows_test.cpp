// The signed greater-than and less-than section as a table: one row for each relation and
// pair of kinds under its exact name, how many rows write their own code, exchange or hand
// over, where each forwarded call goes, and that every chain of calls ends in code of its own.

#include "compiler/compare/Signed_compares.h"

#include "compiler/blocks/Comparison_keys.h"
#include "compiler/compare/Branch_compare.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

namespace {

const char* const kinds[] = {"BT", "NM", "BI", "WD", "DW", "FL"};

std::string name_of(const std::string& op, int left, int right) {
    const bool with_float = left == 5 || right == 5;
    return std::string(with_float ? "scmp" : "SCMP") +
           (with_float ? (op == "GT" ? "gt" : "lt") : op) + "__" + kinds[left] + "__" +
           kinds[right] + "__DS";
}

std::map<std::string_view, const Branch_compare_row*> every_row() {
    std::map<std::string_view, const Branch_compare_row*> rows;
    for (const Branch_compare_row& row : branch_compare_rows()) rows[row.name] = &row;
    for (const Branch_compare_row& row : signed_compare_rows()) rows[row.name] = &row;
    return rows;
}

TEST(SignedGtLtRows, OneRowForEachRelationAndPairOfKindsUnderItsName) {
    register_generator_members();
    std::set<std::string> expected;
    for (const char* op : {"GT", "LT"})
        for (int l = 0; l < 6; ++l)
            for (int r = 0; r < 6; ++r) expected.insert(name_of(op, l, r));
    std::set<std::string> names;
    for (const Branch_compare_row& row : signed_gt_lt_rows()) {
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name << " twice";
        const std::string op = row.op == Compare_operator::gt ? "GT" : "LT";
        EXPECT_EQ(row.name, name_of(op, static_cast<int>(row.left), static_cast<int>(row.right)));
        EXPECT_TRUE(member_registered(row.name)) << row.name;
    }
    EXPECT_EQ(names, expected);
}

TEST(SignedGtLtRows, OwnCodeExchangesAndHandOvers) {
    std::map<Compare_operator, std::array<int, 3>> counts;
    for (const Branch_compare_row& row : signed_gt_lt_rows()) {
        const bool own = row.shape != nullptr;
        if (own) {
            EXPECT_TRUE(row.forward_to.empty()) << row.name;
            ++counts[row.op][0];
            continue;
        }
        const Compare_operator other =
            row.op == Compare_operator::gt ? Compare_operator::lt : Compare_operator::gt;
        if (row.exchanged) {
            // The other relation of the exchanged kinds, in this section.
            ++counts[row.op][1];
            EXPECT_EQ(row.forward_to,
                      name_of(other == Compare_operator::gt ? "GT" : "LT",
                              static_cast<int>(row.right), static_cast<int>(row.left)))
                << row.name;
        } else {
            // The unsigned twin: the name without its leading S.
            ++counts[row.op][2];
            EXPECT_EQ(row.forward_to, row.name.substr(1)) << row.name;
        }
    }
    EXPECT_EQ(counts[Compare_operator::gt], (std::array<int, 3>{25, 4, 7}));
    EXPECT_EQ(counts[Compare_operator::lt], (std::array<int, 3>{16, 18, 2}));
}

TEST(SignedGtLtRows, EveryChainOfCallsEndsInCodeOfItsOwn) {
    register_generator_members();
    const auto rows = every_row();
    for (const Branch_compare_row& row : signed_gt_lt_rows()) {
        std::set<std::string_view> seen{row.name};
        for (const Branch_compare_row* at = &row; at->shape == nullptr;) {
            EXPECT_TRUE(member_registered(at->forward_to)) << at->name << " -> " << at->forward_to;
            const auto next = rows.find(at->forward_to);
            ASSERT_NE(next, rows.end()) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(at->forward_to).second) << "a cycle through " << row.name;
            at = next->second;
        }
    }
}

// The selector's signed keys reach these members: SG and SL jumping when true, SLE and SGE
// jumping when false.
TEST(SignedGtLtRows, TheSelectorsSignedKeysNameRegisteredMembers) {
    register_generator_members();
    std::set<std::string> reached;
    for (const Comparison_key_row& row : comparison_key_rows()) {
        if (row.family != Comparison_family::signed_integer &&
            row.family != Comparison_family::signed_float)
            continue;
        for (const std::string& member : {row.jump_when_true, row.jump_when_false}) {
            const std::string relation = member.substr(4, 2);
            if (relation != "GT" && relation != "gt" && relation != "LT" && relation != "lt")
                continue;
            EXPECT_TRUE(member_registered(member)) << row.key << " " << member;
            reached.insert(member);
        }
    }
    EXPECT_EQ(reached.size(), 72u);
}

} // namespace
