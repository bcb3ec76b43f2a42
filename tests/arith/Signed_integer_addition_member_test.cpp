// The 125 signed addition members: the table itself, and every member called directly and
// run on the simulator over its kinds' edge values, its operands in RAM, in W registers (W0
// and W1 among them), in far RAM and through a pointer, its destination in RAM, far, in W4
// and in W0; bits at other positions than 0; operand and destination one variable. The
// reference widens every byte and word operand with its sign whatever its declared type.

#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Signed_integer_addition.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

// ---- The table ----

TEST(SignedAdditionTable, HoldsTheMemberSetInItsOrder) {
    const auto rows = signed_integer_addition_rows();
    ASSERT_EQ(rows.size(), integer_member_count);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, "SADD__" + std::string(integer_member_set()[i]));
        names.insert(rows[i].name);
    }
    EXPECT_EQ(names.size(), integer_member_count);
}

TEST(SignedAdditionTable, EveryForwardEndsInAShapeWithoutReturningToItself) {
    register_generator_members();
    std::map<std::string_view, const Addition_row*> rows;
    for (const auto& list :
         {signed_integer_addition_rows(), integer_addition_rows(), integer_addition_dword_rows()})
        for (const Addition_row& row : list) rows[row.name] = &row;
    for (const Addition_row& row : signed_integer_addition_rows()) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
        std::set<std::string_view> seen{row.name};
        const Addition_row* at = &row;
        while (at->shape == nullptr) {
            ASSERT_TRUE(member_registered(at->forward_to)) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(rows.count(at->forward_to)) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(at->forward_to).second) << row.name << " loops";
            at = rows[at->forward_to];
        }
    }
}

TEST(SignedAdditionTable, AFewRows) {
    const auto row = [](std::string_view name) {
        for (const Addition_row& r : signed_integer_addition_rows())
            if (r.name == name) return r;
        return Addition_row{};
    };
    EXPECT_EQ(row("SADD__BT__WD__WR").forward_to, "SADD__BT__BT__WR");
    EXPECT_EQ(row("SADD__WD__BI__WD").forward_to, "SADD__BI__WD__WD");
    EXPECT_EQ(row("SADD__WD__BI__WD").order, Addition_order::swapped);
    EXPECT_EQ(row("SADD__DW__DW__WR").forward_to, "ADD__BT__BT__WR");
    EXPECT_EQ(row("SADD__BT__DW__WD").forward_to, "SADD__BT__WD__WD");
    EXPECT_EQ(row("SADD__NM__NM__BI").forward_to, "ADD__NM__NM__BI");
    EXPECT_EQ(row("SADD__DW__WD__DW").forward_to, "SADD__WD__DW__DW");
    EXPECT_EQ(row("SADD__DW__WD__DW").order, Addition_order::swapped);
    EXPECT_NE(row("SADD__WD__DW__DW").shape, nullptr);
    EXPECT_NE(row("SADD__BT__BI__WD").shape, nullptr);
}

TEST(SignedAdditionTable, TheDispatcherFindsAMemberForEverySignatureOfCode21) {
    register_generator_members();
    using K = Operand_kind;
    for (K l : {K::B, K::C, K::T, K::W, K::D})
        for (K r : {K::B, K::C, K::T, K::W, K::D})
            for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                const Binary_outcome outcome = resolve_binary_operation({l, r, d}, 21);
                EXPECT_EQ(outcome.member.substr(0, 6), "SADD__") << outcome.member;
                EXPECT_TRUE(member_registered(outcome.member)) << outcome.member;
            }
}

// ---- The members run ----

// Bytes and words widen with their sign at their width whatever their declared type. The
// constants sit at the shapes' boundaries; the negative ones as their 32-bit patterns (-1, -5,
// -300, -65536), which the statement grids write with a minus sign.
const Member_family signed_addition = {
    Member_operation::sum,
    true,
    {"0",     "1",          "2",          "3",          "31",         "32",        "254",
     "255",   "256",        "1023",       "1024",       "65531",      "65535",     "65536",
     "65537", "2147483648", "4294967295", "4294967291", "4294966996", "4294901760"},
    {"0", "1", "255", "65535", "4294967295"}};

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Addition_row& row : signed_integer_addition_rows())
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (member_grid(row.name, s, signed_addition, grid)) grids.push_back(std::move(grid));
        }
    return grids;
}

TEST(SignedAdditionMembers, UnsignedOperandsInRamWidenWithTheirSign) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}});
    ASSERT_EQ(grids.size(), integer_member_count);
    run_member_grids(grids);
}

TEST(SignedAdditionMembers, SignedOperandsInRam) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    Member_setup far{"declared signed, far", Where::far, Where::far, Where::far};
    far.declared_signed = true;
    run_member_grids(grids_for({s, far}));
}

TEST(SignedAdditionMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for({
        {"registers", Where::reg, Where::reg, Where::reg},
        {"left in W0", Where::w0, Where::ram, Where::reg},
        {"right in W0", Where::ram, Where::w0, Where::ram},
        {"left in W1, right in W0", Where::w1, Where::w0, Where::reg},
        {"left in W0, right in W1", Where::w0, Where::w1, Where::ram},
    }));
}

TEST(SignedAdditionMembers, DestinationW0) {
    // The float and double add generators pass "WREG0" and read the whole sum there.
    run_member_grids(grids_for({
        {"into W0", Where::ram, Where::ram, Where::w0},
        {"registers into W0", Where::reg, Where::reg, Where::w0},
        {"W0 into W0", Where::w0, Where::ram, Where::w0},
        {"far into W0", Where::far, Where::w0, Where::w0},
    }));
}

TEST(SignedAdditionMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for({
        {"all far", Where::far, Where::far, Where::far},
        {"left far, right in W0", Where::far, Where::w0, Where::reg},
        {"left in W0, right far", Where::w0, Where::far, Where::ram},
        {"far destination", Where::ram, Where::ram, Where::far},
    }));
}

TEST(SignedAdditionMembers, OperandsAndDestinationThroughAPointer) {
    run_member_grids(grids_for({
        {"left through W3", Where::pointer, Where::ram, Where::ram},
        {"right through W3", Where::ram, Where::pointer, Where::reg},
        {"destination through W3", Where::ram, Where::ram, Where::pointer},
    }));
}

TEST(SignedAdditionMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for({
        {"bits of words", Where::word_bit, Where::word_bit, Where::word_bit},
        {"bits of registers", Where::reg, Where::w0, Where::reg},
        {"bit of W1 and a far bit", Where::far, Where::w1, Where::far},
    }));
}

TEST(SignedAdditionMembers, DestinationIsTheLeftOperand) {
    // The signed NEXT steps: the loop variable is left operand and destination.
    run_member_grids(grids_for({
        {"in place", Where::ram, Where::ram, Where::ram, true},
        {"in place far", Where::far, Where::ram, Where::ram, true},
        {"in place in a register", Where::reg, Where::ram, Where::ram, true},
        {"in place in W0", Where::w0, Where::reg, Where::ram, true},
    }));
}

TEST(SignedAdditionMembers, AnOperandAddedToItself) {
    run_member_grids(grids_for({
        {"doubled", Where::ram, Where::ram, Where::ram, false, true},
        {"doubled in a register", Where::reg, Where::ram, Where::reg, false, true},
        {"doubled in W0", Where::w0, Where::ram, Where::w0, false, true},
    }));
}

} // namespace
