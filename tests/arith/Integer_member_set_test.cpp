// The families' one order of signatures, and the built families' tables in it.

#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Integer_bitwise.h"
#include "compiler/arith/Integer_divide.h"
#include "compiler/arith/Integer_divide_dword.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_modulus.h"
#include "compiler/arith/Integer_mulhigh.h"
#include "compiler/arith/Integer_mulmiddle.h"
#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Integer_shift_left.h"
#include "compiler/arith/Integer_shift_right.h"
#include "compiler/arith/Integer_subtraction.h"
#include "compiler/arith/Signed_integer_addition.h"
#include "compiler/arith/Signed_integer_divide.h"
#include "compiler/arith/Signed_integer_subtraction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Puts the operation in front of the signature at that index: "ADD" with index 0 gives
// "ADD__BT__BT__WR".
std::string member(std::string_view operation, std::size_t index) {
    return std::string(operation) + "__" + std::string(integer_member_set()[index]);
}

// Five left kinds, five right kinds and five destinations make 125 signatures, built here
// independently of the list and compared as sets, so this first part ignores order. The loop and
// the four fixed positions then check the order.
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
    // The 4*4*4 = 64 signatures without DW must come first, so a family that has no dword members
    // can use the front of the list alone. The rest does not simply carry on the nested order:
    // index 64 is BT__DW__WR, not BT__BT__DW.
    for (std::size_t i = 0; i < integer_member_count; ++i) {
        const bool has_dword = integer_member_set()[i].find("DW") != std::string_view::npos;
        EXPECT_EQ(has_dword, i >= small_integer_member_count) << integer_member_set()[i];
    }
    EXPECT_EQ(integer_member_set()[0], "BT__BT__WR");
    EXPECT_EQ(integer_member_set()[63], "WD__WD__WD");
    EXPECT_EQ(integer_member_set()[64], "BT__DW__WR");
    EXPECT_EQ(integer_member_set()[124], "DW__DW__DW");
}

// Collects the row names of several tables into one list. The comma fold visits the tables in
// argument order, so the small table has to be passed before its dword table for the indexes to
// match the common order.
template <typename... Tables> std::vector<std::string> names_of(const Tables&... tables) {
    std::vector<std::string> names;
    (
        [&] {
            for (const auto& row : tables) names.emplace_back(row.name);
        }(),
        ...);
    return names;
}

TEST(IntegerMemberSet, TheBuiltFamiliesFollowIt) {
    std::vector<std::string> division;
    // Division names come from an accessor instead of a row table, so the loop runs until the
    // empty name that follows the last one. The dword rows are appended afterwards and continue at
    // index 64.
    for (std::size_t i = 0; !integer_divide_member_name(i).empty(); ++i)
        division.emplace_back(integer_divide_member_name(i));
    for (const auto& row : divide_dword_rows()) division.emplace_back(row.name);
    // The high- and middle-word families serve the first 64 signatures only.
    const struct {
        // The count defaults to the full set; an entry states its own only when its family stops
        // earlier.
        const char* operation;
        std::vector<std::string> names;
        std::size_t count = integer_member_count;
    } families[] = {
        {"ADD", names_of(integer_addition_rows(), integer_addition_dword_rows())},
        {"DIV", division},
        {"SUB", names_of(integer_subtraction_rows(), integer_subtraction_dword_rows())},
        {"SSUB", names_of(signed_integer_subtraction_rows())},
        {"SADD", names_of(signed_integer_addition_rows())},
        {"MUL", names_of(integer_multiply_rows(), integer_multiply_dword_rows())},
        {"SMUL", names_of(signed_integer_multiply_rows())},
        {"MOD", names_of(integer_modulus_rows())},
        {"SMOD", names_of(signed_integer_modulus_rows())},
        {"AND", names_of(integer_and_rows())},
        {"OR", names_of(integer_or_rows())},
        {"XOR", names_of(integer_xor_rows())},
        {"SDIV", names_of(signed_integer_divide_rows())},
        {"MULHIGH", names_of(integer_mulhigh_rows()), small_integer_member_count},
        {"MULMID", names_of(integer_mulmiddle_rows()), small_integer_member_count},
        {"DIG", names_of(integer_dig_rows())},
        {"REV", names_of(integer_reversebits_rows())},
        {"SHL", names_of(integer_shift_left_rows())},
        {"SSHL", names_of(signed_integer_shift_left_rows())},
        {"SHR", names_of(integer_shift_right_rows())},
        {"SSHR", names_of(signed_integer_shift_right_rows())},
    };
    // Compares by index, so two swapped rows fail even if all names are present. The size check
    // comes first and ends the test on a mismatch, which keeps names[i] within range; a wrong name
    // only records a failure, and the loop goes on to show the others.
    for (const auto& family : families) {
        ASSERT_EQ(family.names.size(), family.count) << family.operation;
        for (std::size_t i = 0; i < family.count; ++i)
            EXPECT_EQ(family.names[i], member(family.operation, i));
    }
}

} // namespace
