// The families' one order of signatures, and the built families' tables in it.

#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Integer_divide.h"
#include "compiler/arith/Integer_divide_dword.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_subtraction.h"
#include "compiler/arith/Signed_integer_subtraction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::string member(std::string_view operation, std::size_t index) {
    return std::string(operation) + "__" + std::string(integer_member_set()[index]);
}

TEST(IntegerMemberSet, EveryKindCombinationOnceSmallKindsFirst) {
    const char* const kinds[] = {"BT", "NM", "BI", "WD", "DW"};
    const char* const dests[] = {"WR", "BT", "BI", "WD", "DW"};
    std::set<std::string> all;
    for (const char* l : kinds)
        for (const char* r : kinds)
            for (const char* d : dests) all.insert(std::string(l) + "__" + r + "__" + d);
    std::set<std::string> listed;
    for (std::string_view s : integer_member_set()) listed.insert(std::string(s));
    EXPECT_EQ(listed, all);
    for (std::size_t i = 0; i < integer_member_count; ++i) {
        const bool has_dword = integer_member_set()[i].find("DW") != std::string_view::npos;
        EXPECT_EQ(has_dword, i >= small_integer_member_count) << integer_member_set()[i];
    }
    EXPECT_EQ(integer_member_set()[0], "BT__BT__WR");
    EXPECT_EQ(integer_member_set()[63], "WD__WD__WD");
    EXPECT_EQ(integer_member_set()[64], "BT__DW__WR");
    EXPECT_EQ(integer_member_set()[124], "DW__DW__DW");
}

TEST(IntegerMemberSet, TheBuiltFamiliesFollowIt) {
    std::vector<std::string> addition, division, subtraction, signed_subtraction;
    for (const auto& row : integer_addition_rows()) addition.emplace_back(row.name);
    for (const auto& row : integer_subtraction_rows()) subtraction.emplace_back(row.name);
    for (const auto& row : integer_subtraction_dword_rows()) subtraction.emplace_back(row.name);
    for (const auto& row : signed_integer_subtraction_rows())
        signed_subtraction.emplace_back(row.name);
    for (const auto& row : integer_addition_dword_rows()) addition.emplace_back(row.name);
    for (std::size_t i = 0; !integer_divide_member_name(i).empty(); ++i)
        division.emplace_back(integer_divide_member_name(i));
    for (const auto& row : divide_dword_rows()) division.emplace_back(row.name);
    ASSERT_EQ(addition.size(), integer_member_count);
    ASSERT_EQ(division.size(), integer_member_count);
    ASSERT_EQ(subtraction.size(), integer_member_count);
    ASSERT_EQ(signed_subtraction.size(), integer_member_count);
    for (std::size_t i = 0; i < integer_member_count; ++i) {
        EXPECT_EQ(addition[i], member("ADD", i));
        EXPECT_EQ(division[i], member("DIV", i));
        EXPECT_EQ(subtraction[i], member("SUB", i));
        EXPECT_EQ(signed_subtraction[i], member("SSUB", i));
    }
}

} // namespace
