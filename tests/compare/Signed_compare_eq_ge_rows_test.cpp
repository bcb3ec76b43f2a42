// The signed EQ, NE, GE and LE rows as tables: every operator and kind pair once under its
// given name, how many members of each relation write their own code, exchange their
// operands or hand over to their unsigned twins, every member registered, every forwarded
// call reaching a registered member of the right kinds, and no chain of forwards coming back
// to where it started.

#include "compiler/compare/Signed_compares.h"

#include "compiler/blocks/Comparison_keys.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using O = Compare_operator;
using K = Compare_kind;

const char* operator_word(O op) {
    static const char* const words[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    return words[static_cast<int>(op)];
}
const char* kind_word(K kind) {
    static const char* const words[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return words[static_cast<int>(kind)];
}

// "SCMP<OP>__<L>__<R>__DS", its first part in lower case for a float side except in EQ.
std::string expected_name(O op, K left, K right) {
    std::string prefix = std::string("SCMP") + operator_word(op);
    if (op != O::eq && (left == K::fl || right == K::fl))
        for (char& c : prefix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return prefix + "__" + kind_word(left) + "__" + kind_word(right) + "__DS";
}

O mirrored(O op) {
    switch (op) {
    case O::ge:
        return O::le;
    case O::le:
        return O::ge;
    default:
        return op;
    }
}

std::vector<Branch_compare_row> my_rows() {
    std::vector<Branch_compare_row> rows;
    for (const auto section : {signed_equality_rows(), signed_ge_le_rows()})
        rows.insert(rows.end(), section.begin(), section.end());
    return rows;
}

const Branch_compare_row* row_named(std::string_view name) {
    for (const Branch_compare_row& row : signed_compare_rows())
        if (row.name == name) return &row;
    return nullptr;
}

TEST(SignedEqGeRows, EveryOperatorAndKindPairOnceUnderItsName) {
    const std::vector<Branch_compare_row> rows = my_rows();
    EXPECT_EQ(signed_equality_rows().size(), 72u);
    EXPECT_EQ(signed_ge_le_rows().size(), 72u);
    std::set<std::string> names;
    for (const Branch_compare_row& row : rows) {
        EXPECT_EQ(row.name, expected_name(row.op, row.left, row.right));
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name << " twice";
    }
    for (const O op : {O::eq, O::ne, O::ge, O::le})
        for (int l = 0; l < 6; ++l)
            for (int r = 0; r < 6; ++r) {
                const std::string name = expected_name(op, static_cast<K>(l), static_cast<K>(r));
                EXPECT_EQ(names.count(name), 1u) << name;
            }
    // The sections hold their own relations.
    for (const Branch_compare_row& row : signed_equality_rows())
        EXPECT_TRUE(row.op == O::eq || row.op == O::ne) << row.name;
    for (const Branch_compare_row& row : signed_ge_le_rows())
        EXPECT_TRUE(row.op == O::ge || row.op == O::le) << row.name;
}

TEST(SignedEqGeRows, OwnExchangedAndHandedOverByRelation) {
    struct Count {
        int own = 0, exchange = 0, hand_over = 0;
    };
    std::map<O, Count> counts;
    for (const Branch_compare_row& row : my_rows()) {
        Count& c = counts[row.op];
        if (row.shape != nullptr)
            ++c.own;
        else if (row.exchanged)
            ++c.exchange;
        else
            ++c.hand_over;
    }
    const std::map<O, std::vector<int>> expected = {
        {O::eq, {7, 9, 20}}, {O::ne, {7, 7, 22}}, {O::ge, {31, 2, 3}}, {O::le, {22, 11, 3}}};
    for (const auto& [op, figures] : expected) {
        const Count& c = counts[op];
        EXPECT_EQ((std::vector<int>{c.own, c.exchange, c.hand_over}), figures) << operator_word(op);
    }
}

TEST(SignedEqGeRows, EveryForwardReachesTheMemberItNames) {
    register_generator_members();
    for (const Branch_compare_row& row : my_rows()) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        if (row.forward_to.empty()) {
            EXPECT_NE(row.shape, nullptr) << row.name << " neither writes nor forwards";
            continue;
        }
        EXPECT_TRUE(member_registered(row.forward_to)) << row.name << " -> " << row.forward_to;
        if (!row.exchanged) {
            // A hand-over goes to the unsigned twin: the same name without its "S".
            EXPECT_EQ(row.forward_to, row.name.substr(1)) << row.name;
            continue;
        }
        // An exchange goes to the signed member of the mirrored kinds and relation.
        const Branch_compare_row* to = row_named(row.forward_to);
        ASSERT_NE(to, nullptr) << row.name << " -> " << row.forward_to;
        EXPECT_EQ(to->op, mirrored(row.op)) << row.name;
        EXPECT_EQ(to->left, row.right) << row.name;
        EXPECT_EQ(to->right, row.left) << row.name;
    }
}

TEST(SignedEqGeRows, NoChainOfForwardsReturnsToItsStart) {
    for (const Branch_compare_row& row : my_rows()) {
        std::set<std::string_view> seen = {row.name};
        const Branch_compare_row* at = &row;
        while (at != nullptr && !at->forward_to.empty()) {
            EXPECT_TRUE(seen.insert(at->forward_to).second)
                << row.name << " comes back to " << at->forward_to;
            if (seen.size() > 8) break;
            at = row_named(at->forward_to); // an unsigned twin ends the chain here
        }
    }
}

TEST(SignedEqGeRows, EveryBranchMemberTheSelectorNamesForTheseRelations) {
    register_generator_members();
    const auto mine = [](const std::string& name) {
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const char* prefix : {"SCMPEQ", "SCMPNE", "SCMPGE", "SCMPLE"})
            if (upper.rfind(prefix, 0) == 0) return true;
        return false;
    };
    int named = 0;
    for (const Comparison_key_row& key : comparison_key_rows()) {
        if (key.family != Comparison_family::signed_integer &&
            key.family != Comparison_family::signed_float)
            continue;
        for (const std::string* member : {&key.jump_when_true, &key.jump_when_false})
            if (mine(*member)) {
                ++named;
                EXPECT_TRUE(member_registered(*member)) << key.key << ": " << *member;
            }
    }
    EXPECT_GT(named, 0);
}

} // namespace
