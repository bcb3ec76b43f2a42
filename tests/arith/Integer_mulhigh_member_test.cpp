// The high-word and middle-word members, called directly and run on the simulator: every
// member over its kinds' edge values with its operands in RAM, in W registers (W0 and W1
// among them), in far RAM and through a pointer, its destination in RAM, in far RAM, in W4
// and in W0; bits at other positions than 0; operand and destination one variable; bytes
// declared signed. And the two tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_mulhigh.h"
#include "compiler/arith/Integer_mulmiddle.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

// ---- The tables ----

void expect_a_table_of_the_small_member_set(std::span<const Product_row> rows,
                                            const std::string& operation) {
    register_generator_members();
    ASSERT_EQ(rows.size(), small_integer_member_count);
    std::map<std::string_view, const Product_row*> by_name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, operation + "__" + std::string(integer_member_set()[i]));
        EXPECT_TRUE(by_name.emplace(rows[i].name, &rows[i]).second) << rows[i].name;
    }
    for (const Product_row& row : rows) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
        if (row.shape != nullptr) continue;
        EXPECT_TRUE(member_registered(row.forward_to)) << row.name << " -> " << row.forward_to;
        // A chain of forwarders ends in a shape of the same family and never comes back.
        std::set<std::string_view> seen{row.name};
        const Product_row* at = &row;
        while (at->shape == nullptr) {
            const auto next = by_name.find(at->forward_to);
            ASSERT_NE(next, by_name.end()) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(next->first).second) << row.name << " comes back";
            at = next->second;
        }
    }
}

TEST(ProductPartTables, TheHighWordTableHoldsTheFirst64SignaturesInOrder) {
    expect_a_table_of_the_small_member_set(integer_mulhigh_rows(), "MULHIGH");
}

TEST(ProductPartTables, TheMiddleWordTableHoldsTheFirst64SignaturesInOrder) {
    expect_a_table_of_the_small_member_set(integer_mulmiddle_rows(), "MULMID");
    // The bit-left members with a byte, a constant or a word are the bit-right ones exchanged.
    for (const Product_row& row : integer_mulmiddle_rows()) {
        const Member_kinds k = kinds_of(row.name);
        const bool exchanged = k.left == "BI" && k.right != "BI";
        EXPECT_EQ(row.shape == nullptr, exchanged) << row.name;
        if (exchanged) {
            EXPECT_EQ(row.forward_to, "MULMID__" + k.right + "__BI__" + k.dest) << row.name;
            EXPECT_EQ(row.order, Product_order::swapped) << row.name;
        }
    }
}

TEST(ProductPartTables, TheDispatcherFindsAMemberForEveryCombinationWithoutADwordOperand) {
    expect_member_for_every_combination(5, {}, false);
    expect_member_for_every_combination(6, {}, false);
}

// ---- The members run ----

// 255/256 and 65535/65536 either side of a byte and a word, 300 and 4660 with bits on both
// sides of bit 8, texts beyond 16 bits and negative ones (their low 16 bits count).
const std::vector<std::string> product_constants = {
    "0",     "1",     "2",     "255",   "256", "257",  "300",       "4660",
    "32768", "65535", "65536", "70000", "-1",  "-300", "4294967295"};
// Both operands constants: folded with all their bits, 512 by 256 among them (high word 2,
// bit 0 clear).
const std::vector<std::string> few_product_constants = {"0",   "1",     "255",   "256", "300",
                                                        "512", "65535", "70000", "-1"};

const Member_family high_word{Member_operation::high_word, false, product_constants,
                              few_product_constants};
const Member_family middle_word{Member_operation::middle_word, false, product_constants,
                                few_product_constants};

// The high-word members with a bit operand write nothing: they are refused.
bool runs(const Product_row& row, bool high) {
    const Member_kinds k = kinds_of(row.name);
    return !high || (k.left != "BI" && k.right != "BI");
}

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const bool high : {true, false})
        for (const Product_row& row : high ? integer_mulhigh_rows() : integer_mulmiddle_rows()) {
            if (!runs(row, high)) continue;
            for (const Member_setup& s : setups) {
                Member_grid grid;
                if (member_grid(row.name, s, high ? high_word : middle_word, grid))
                    grids.push_back(std::move(grid));
            }
        }
    return grids;
}

TEST(ProductPartMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}});
    ASSERT_EQ(grids.size(), 36u + 64u); // every member that multiplies, forwarders included
    run_member_grids(grids);
}

TEST(ProductPartMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for(member_placements().registers));
}

TEST(ProductPartMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    // The factors' registers: no load may overwrite an operand before it is read.
    run_member_grids(grids_for(member_placements().w0_and_w1));
}

TEST(ProductPartMembers, OperandsInTheProductsRegisters) {
    // W2 and W3 take the product: the operands there are read before it, and a destination
    // there is written after it.
    using W = Where;
    run_member_grids(grids_for({{"left in W2, right in W3, into W4", W::reg, W::reg, W::reg},
                                {"left in W0, right in W3", W::w0, W::reg, W::ram},
                                {"in place in W2", W::reg, W::ram, W::ram, true},
                                {"with itself in W2", W::reg, W::ram, W::reg, false, true}}));
}

TEST(ProductPartMembers, DestinationInTheScratchRegisters) {
    // W3 holds the product's high word, W2 its low word, W1 a factor: each as destination.
    std::vector<Member_grid> grids;
    for (const char* reg : {"W1", "W2", "W3"}) {
        const Member_setup s{std::string("into ") + reg, Where::ram, Where::ram, Where::reg};
        for (Member_grid& grid : grids_for({s})) {
            grid.dest_place = reg;
            grids.push_back(std::move(grid));
        }
    }
    run_member_grids(grids);
}

TEST(ProductPartMembers, DestinationW0) {
    run_member_grids(grids_for(member_placements().w0_destination));
}

TEST(ProductPartMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for(member_placements().far));
}

TEST(ProductPartMembers, OperandsAndDestinationThroughAPointer) {
    // "[W3]": the pointer register is where the product's high word goes.
    run_member_grids(grids_for(member_placements().pointer));
}

TEST(ProductPartMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for(member_placements().bit_positions));
}

TEST(ProductPartMembers, DestinationIsTheLeftOperand) {
    run_member_grids(grids_for(member_placements().in_place));
}

TEST(ProductPartMembers, AnOperandMultipliedByItself) {
    run_member_grids(grids_for(member_placements().with_itself));
}

TEST(ProductPartMembers, BytesDeclaredSignedWidenWithTheirSign) {
    // The declaration counts in memory only: a register operand is unsigned.
    using W = Where;
    run_member_grids(
        grids_for({{"signed", W::ram, W::ram, W::ram, false, false, true},
                   {"signed, far", W::far, W::far, W::reg, false, false, true},
                   {"signed, left far", W::far, W::ram, W::far, false, false, true},
                   {"signed, in place", W::ram, W::ram, W::ram, true, false, true},
                   {"signed, with itself", W::ram, W::ram, W::ram, false, true, true}}));
}

} // namespace
