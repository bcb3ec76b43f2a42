// The compare-and-branch family as a whole: one row for every operator and kind pair, each
// registered once under its name, every forwarded call reaching a registered member, and every
// branch member the comparison selector names for the unsigned integer and float keys there.

#include "compiler/compare/Branch_compare.h"

#include "compiler/blocks/Comparison_keys.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace {

const char* operator_word(Compare_operator op) {
    switch (op) {
    case Compare_operator::eq:
        return "EQ";
    case Compare_operator::ne:
        return "NE";
    case Compare_operator::ge:
        return "GE";
    case Compare_operator::le:
        return "LE";
    case Compare_operator::gt:
        return "GT";
    default:
        return "LT";
    }
}

const char* kind_tag(Compare_kind kind) {
    switch (kind) {
    case Compare_kind::bt:
        return "BT";
    case Compare_kind::nm:
        return "NM";
    case Compare_kind::bi:
        return "BI";
    case Compare_kind::wd:
        return "WD";
    case Compare_kind::dw:
        return "DW";
    default:
        return "FL";
    }
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

TEST(BranchCompareTable, OneRowForEveryOperatorAndKindPairRegisteredOnce) {
    register_generator_members();
    std::set<std::string> names;
    std::set<std::string> combinations;
    for (const Branch_compare_row& row : branch_compare_rows()) {
        const std::string expected = std::string("CMP") + operator_word(row.op) + "__" +
                                     kind_tag(row.left) + "__" + kind_tag(row.right) + "__DS";
        // The name spells the row's operator and kinds (the float members' prefixes in lower
        // case).
        EXPECT_EQ(upper(row.name), expected) << row.name;
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name << " twice";
        combinations.insert(expected);
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        // A row forwards, or has a shape that may forward for what it does not settle.
        if (row.shape == nullptr || !row.forward_to.empty()) {
            EXPECT_TRUE(member_registered(row.forward_to))
                << row.name << " forwards to " << row.forward_to;
        }
    }
    EXPECT_EQ(names.size(), 216u);
    EXPECT_EQ(combinations.size(), 216u);
}

TEST(BranchCompareTable, EveryBranchMemberTheSelectorNamesForUnsignedIntegersAndFloats) {
    register_generator_members();
    for (const Comparison_key_row& row : comparison_key_rows()) {
        if (row.family != Comparison_family::unsigned_integer &&
            row.family != Comparison_family::unsigned_float)
            continue;
        EXPECT_TRUE(member_registered(row.jump_when_true)) << row.key;
        EXPECT_TRUE(member_registered(row.jump_when_false)) << row.key;
    }
}

} // namespace
