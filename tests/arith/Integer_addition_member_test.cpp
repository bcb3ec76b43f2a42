// The 125 addition members called directly and run on the simulator: every member over its
// kinds' edge values with its operands in RAM, in W registers (W0 and W1 among them), in far
// RAM and through a pointer, its destination in RAM, in far RAM, in W4 and in W0; bits at
// other positions than 0; operand and destination one variable. And the tables themselves.

#include "compiler/arith/Integer_addition.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Declared_signs.h"
#include "support/Member_matrix.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

using Texts = std::vector<std::string>;

// ---- The tables ----

const std::vector<Addition_row>& all_rows() {
    static const std::vector<Addition_row> rows = [] {
        std::vector<Addition_row> both(integer_addition_rows().begin(),
                                       integer_addition_rows().end());
        both.insert(both.end(), integer_addition_dword_rows().begin(),
                    integer_addition_dword_rows().end());
        return both;
    }();
    return rows;
}

TEST(AdditionTables, HoldEveryKindCombinationOnceInTheirOrder) {
    ASSERT_EQ(integer_addition_rows().size(), 64u);
    ASSERT_EQ(integer_addition_dword_rows().size(), 61u);
    // The small kinds: left BT, NM, BI, WD, within each right the same, within each destination
    // WR, BT, BI, WD.
    const char* const small[] = {"BT", "NM", "BI", "WD"};
    const char* const dests[] = {"WR", "BT", "BI", "WD"};
    std::size_t i = 0;
    for (const char* l : small)
        for (const char* r : small)
            for (const char* d : dests)
                EXPECT_EQ(integer_addition_rows()[i++].name,
                          std::string("ADD__") + l + "__" + r + "__" + d);
    // Together with the dword rows: all 5 x 5 x 5 combinations, each once.
    std::set<std::string_view> names;
    for (const Addition_row& row : all_rows()) names.insert(row.name);
    EXPECT_EQ(names.size(), 125u);
    const char* const kinds[] = {"BT", "NM", "BI", "WD", "DW"};
    const char* const all_dests[] = {"WR", "BT", "BI", "WD", "DW"};
    for (const char* l : kinds)
        for (const char* r : kinds)
            for (const char* d : all_dests)
                EXPECT_EQ(names.count(std::string("ADD__") + l + "__" + r + "__" + d), 1u)
                    << l << r << d;
}

TEST(AdditionTables, EveryRowIsRegisteredAndEveryForwarderEndsInAShape) {
    register_generator_members();
    std::map<std::string_view, const Addition_row*> by_name;
    for (const Addition_row& row : all_rows()) by_name[row.name] = &row;
    for (const Addition_row& row : all_rows()) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
        // A chain of forwarders reaches a shape within three steps.
        const Addition_row* at = &row;
        for (int step = 0; step < 3 && at->shape == nullptr; ++step) {
            ASSERT_TRUE(by_name.count(at->forward_to)) << row.name << " -> " << at->forward_to;
            at = by_name[at->forward_to];
        }
        EXPECT_NE(at->shape, nullptr) << row.name;
    }
}

TEST(AdditionTables, TheDispatcherFindsAMemberForEveryIntegerSignature) {
    register_generator_members();
    using K = Operand_kind;
    for (K l : {K::B, K::C, K::T, K::W, K::D})
        for (K r : {K::B, K::C, K::T, K::W, K::D})
            for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                const Binary_outcome outcome = resolve_binary_operation({l, r, d}, 0);
                EXPECT_TRUE(member_registered(outcome.member))
                    << combination_text({l, r, d}) << " " << outcome.member;
            }
}

TEST(AdditionTables, AFewRows) {
    const auto row = [](std::string_view name) {
        for (const Addition_row& r : all_rows())
            if (r.name == name) return r;
        return Addition_row{};
    };
    EXPECT_EQ(row("ADD__NM__BT__WR").forward_to, "ADD__BT__NM__WR");
    EXPECT_EQ(row("ADD__NM__BT__WR").order, Addition_order::swapped);
    EXPECT_EQ(row("ADD__WD__WD__BI").forward_to, "ADD__BT__BT__BI");
    EXPECT_EQ(row("ADD__WD__WD__BI").order, Addition_order::as_received);
    EXPECT_EQ(row("ADD__WD__BI__WD").forward_to, "ADD__BI__WD__WD");
    EXPECT_EQ(row("ADD__DW__BT__WR").forward_to, "ADD__BT__DW__WR");
    EXPECT_EQ(row("ADD__DW__BT__WR").order, Addition_order::swapped);
    EXPECT_EQ(row("ADD__DW__DW__WD").forward_to, "ADD__WD__WD__WD");
    EXPECT_EQ(row("ADD__DW__NM__DW").forward_to, "ADD__NM__DW__DW");
    EXPECT_NE(row("ADD__WD__DW__DW").shape, nullptr);
    EXPECT_NE(row("ADD__BI__WD__WD").shape, nullptr);
    EXPECT_NE(row("ADD__NM__NM__BI").shape, nullptr);
}

TEST(AdditionTables, ASwappedForwarderPassesEachBitNumberWithItsOperand) {
    register_generator_members();
    Member_arguments seen;
    const Member_override spy("ADD__BI__WD__WD", [&](const Member_arguments& a) { seen = a; });
    Member_arguments a;
    a.left = "W1";
    a.right = "B3";
    a.right_bit = 5;
    a.dest = "D";
    a.dest_bit = 7;
    call_member("ADD__WD__BI__WD", a);
    EXPECT_EQ(seen.left, "B3");
    EXPECT_EQ(seen.left_bit, 5);
    EXPECT_EQ(seen.right, "W1");
    EXPECT_EQ(seen.right_bit, 0);
    EXPECT_EQ(seen.dest, "D");
    EXPECT_EQ(seen.dest_bit, 7);
}

// ---- The members run ----

// Operands widened with zeros by their declared types, and added.
const Member_family addition = {Member_operation::sum, false, unsigned_member_constants(),
                                few_unsigned_member_constants()};

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Addition_row& row : all_rows())
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (member_grid(row.name, s, addition, grid)) grids.push_back(std::move(grid));
        }
    return grids;
}

TEST(AdditionMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}});
    ASSERT_EQ(grids.size(), 125u); // every member, forwarders included
    run_member_grids(grids);
}

TEST(AdditionMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for(member_placements().registers));
}

TEST(AdditionMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    // The scratch registers hold operands: no load may overwrite one before it is read.
    run_member_grids(grids_for(member_placements().w0_and_w1));
}

TEST(AdditionMembers, DestinationW0) {
    // The float and double add generators pass "WREG0" and read the whole sum there.
    run_member_grids(grids_for(member_placements().w0_destination));
}

TEST(AdditionMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for(member_placements().far));
}

TEST(AdditionMembers, OperandsAndDestinationThroughAPointer) {
    run_member_grids(grids_for(member_placements().pointer));
}

TEST(AdditionMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for(member_placements().bit_positions));
}

TEST(AdditionMembers, DestinationIsTheLeftOperand) {
    // The NEXT and INC steps: the variable is left operand and destination.
    run_member_grids(grids_for(member_placements().in_place));
}

TEST(AdditionMembers, AnOperandAddedToItself) {
    run_member_grids(grids_for(member_placements().with_itself));
}

TEST(AdditionMembers, SignedOperandsWidenWithTheirSign) {
    // The signed add generators call the unsigned members with signed operands: the movers
    // widen those with their sign, whichever register a member loads them into.
    const auto call = [](std::string name) {
        return [name](const Texts& t, const std::string& dest) {
            Member_arguments a;
            a.left = t[0];
            a.right = t[1];
            a.dest = dest;
            call_member(name, with_declared_signs(a));
        };
    };
    const Reference exact = [](const Operands& v) { return v[0].v + v[1].v; };
    run_member_grids({
        {"ADD__BT__BT__WD", Kind::word, {Kind::sbyte, Kind::sbyte}, call("ADD__BT__BT__WD"), exact},
        {"ADD__BT__BT__WD into W0",
         Kind::wreg,
         {Kind::sbyte, Kind::byte},
         call("ADD__BT__BT__WD"),
         exact,
         {},
         {},
         {},
         "W0"},
        {"ADD__BT__WD__WD", Kind::word, {Kind::sbyte, Kind::word}, call("ADD__BT__WD__WD"), exact},
        {"ADD__BT__NM__WD",
         Kind::word,
         {Kind::sbyte, Kind::constant},
         call("ADD__BT__NM__WD"),
         exact,
         {},
         {{}, {"0", "1", "2", "100", "1024", "65535"}}},
        {"ADD__BT__BT__DW", Kind::dword, {Kind::sbyte, Kind::byte}, call("ADD__BT__BT__DW"), exact},
        {"ADD__BT__WD__DW",
         Kind::dword,
         {Kind::sbyte, Kind::sword},
         call("ADD__BT__WD__DW"),
         exact},
        {"ADD__WD__WD__DW",
         Kind::dword,
         {Kind::sword, Kind::sword},
         call("ADD__WD__WD__DW"),
         exact},
        {"ADD__BT__DW__DW",
         Kind::dword,
         {Kind::sbyte, Kind::dword},
         call("ADD__BT__DW__DW"),
         exact},
        {"ADD__NM__WD__DW",
         Kind::dword,
         {Kind::constant, Kind::sword},
         call("ADD__NM__WD__DW"),
         exact,
         {},
         {{"0", "1", "31", "32", "65536", "4294967295"}, {}}},
    });
}

TEST(AdditionMembers, OperandsWidenWithTheSignTheirValuesHoldNotTheirNames) {
    // A part view hands its own sign with a name declared otherwise (S.BYTE0 of a signed S is
    // unsigned; W.SBYTE0 of a Word is signed): the member widens by the sign it is given.
    const auto call = [](std::string name, Member_signs signs) {
        return [name, signs](const Texts& t, const std::string& dest) {
            Member_arguments a;
            a.left = t[0];
            a.right = t[1];
            a.dest = dest;
            a.left_signed = signs.left;
            a.right_signed = signs.right;
            a.dest_signed = signs.dest;
            call_member(name, a);
        };
    };
    const auto as_sbyte = [](const Value& x) {
        return std::int64_t{static_cast<std::int8_t>(x.u)};
    };
    const auto as_sword = [](const Value& x) {
        return std::int64_t{static_cast<std::int16_t>(x.u)};
    };
    run_member_grids({
        {"ADD__BT__BT__WD of signed names handed unsigned",
         Kind::word,
         {Kind::sbyte, Kind::sbyte},
         call("ADD__BT__BT__WD", {false, false, false}),
         [](const Operands& v) { return static_cast<std::int64_t>(v[0].u + v[1].u); }},
        {"ADD__BT__WD__DW of unsigned names handed signed",
         Kind::dword,
         {Kind::byte, Kind::word},
         call("ADD__BT__WD__DW", {true, true, false}),
         [=](const Operands& v) { return as_sbyte(v[0]) + as_sword(v[1]); }},
    });
}

} // namespace
