// The 125 signed addition members: the table itself, and every member called directly and
// run on the simulator over its kinds' edge values, its operands in RAM, in W registers (W0
// and W1 among them), in far RAM and through a pointer, its destination in RAM, far, in W4
// and in W0; bits at other positions than 0; operand and destination one variable. The
// reference widens every byte and word operand with its sign whatever its declared type.

#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Signed_integer_addition.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/expr/Member_registry.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

namespace {

using Texts = std::vector<std::string>;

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

struct Member_kinds {
    std::string left, right, dest;
};

Member_kinds kinds_of(std::string_view name) {
    // "SADD__BT__NM__WD"
    return {std::string(name.substr(6, 2)), std::string(name.substr(10, 2)),
            std::string(name.substr(14, 2))};
}

enum class Where {
    ram,
    far,
    reg,      // W2 or W3 by slot (W6:W7, W8:W9 for a dword); W4 (W4:W5) for dest
    w0,       // W0 (W0:W1)
    w1,       // W1 (a dword: W2:W3)
    pointer,  // "[W3]"
    word_bit, // a bit of a word in RAM, not bit 0
};

struct Member_setup {
    std::string title;
    Where left = Where::ram;
    Where right = Where::ram;
    Where dest = Where::ram;
    bool in_place = false; // the destination is the left operand
    bool same = false;     // the right operand is the left one
    bool declared_signed = false;
};

// Constants at the shapes' boundaries; the negative ones as their 32-bit patterns (-1, -5,
// -300, -65536), which the statement grids write with a minus sign.
const std::vector<std::string> constants = {
    "0",     "1",          "2",          "3",          "31",         "32",        "254",
    "255",   "256",        "1023",       "1024",       "65531",      "65535",     "65536",
    "65537", "2147483648", "4294967295", "4294967291", "4294966996", "4294901760"};
const std::vector<std::string> few_constants = {"0", "1", "255", "65535", "4294967295"};

std::uint8_t bit_number(std::size_t slot, Where where) {
    if (where == Where::word_bit) return slot == 0 ? 12 : 5;
    if (where == Where::reg || where == Where::w0 || where == Where::w1) return slot == 0 ? 9 : 3;
    return 0;
}

// The operand as a signed addition reads it: bytes and words with their sign.
std::uint64_t widened(const Value& x, const std::string& kind) {
    if (kind == "BT") return static_cast<std::uint64_t>(static_cast<std::int8_t>(x.u & 0xFF));
    if (kind == "WD") return static_cast<std::uint64_t>(static_cast<std::int16_t>(x.u & 0xFFFF));
    if (kind == "NM") return static_cast<std::uint64_t>(x.v);
    return x.u & 0xFFFFFFFF;
}

bool member_grid(const Addition_row& row, const Member_setup& s, Member_grid& grid) {
    const Member_kinds k = kinds_of(row.name);
    const std::string slot_kinds[2] = {k.left, k.right};
    const Where wheres[2] = {s.left, s.right};
    if (s.same && (k.left != k.right || k.left == "NM")) return false;
    if (s.in_place && (k.left != k.dest || k.left == "NM")) return false;
    grid.title = std::string(row.name) + " (" + s.title + ")";
    const std::size_t slots = s.same ? 1 : 2;
    std::uint8_t bits[2] = {0, 0};
    bool has_constant = false;
    std::set<int> used_registers;
    for (std::size_t i = 0; i < slots; ++i) {
        const std::string& kind = slot_kinds[i];
        const Where where = wheres[i];
        if (kind == "NM") {
            has_constant = true;
            grid.operands.push_back(Kind::constant);
            grid.places.push_back("");
            grid.values.push_back(k.left == "NM" && k.right == "NM" ? few_constants : constants);
            continue;
        }
        grid.values.push_back({});
        const bool dword = kind == "DW";
        if (kind == "BI" && where == Where::pointer) return false;
        if (where == Where::word_bit && kind != "BI") return false;
        const bool sign = s.declared_signed;
        switch (where) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            grid.operands.push_back(kind == "BT"   ? (sign ? Kind::sbyte : Kind::byte)
                                    : kind == "WD" ? (sign ? Kind::sword : Kind::word)
                                    : kind == "BI" ? Kind::bit
                                                   : (sign ? Kind::sdword : Kind::dword));
            grid.places.push_back(where == Where::far       ? "far"
                                  : where == Where::pointer ? "[W3]"
                                                            : "");
            break;
        case Where::word_bit:
            grid.operands.push_back(Kind::word);
            grid.places.push_back("");
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1: {
            grid.operands.push_back(dword ? Kind::dwreg : Kind::wreg);
            grid.places.push_back(where == Where::reg
                                      ? (dword ? (i == 0 ? "W6" : "W8") : (i == 0 ? "W2" : "W3"))
                                  : where == Where::w0 ? "W0"
                                  : dword              ? "W2"
                                                       : "W1");
            const int first = std::stoi(grid.places.back().substr(1));
            for (int n = first; n <= first + (dword ? 1 : 0); ++n)
                if (!used_registers.insert(n).second) return false;
            break;
        }
        }
        bits[i] = kind == "BI" ? bit_number(i, where) : 0;
    }
    if (has_constant && k.left == "NM" && k.right == "NM" && s.left != Where::ram) return false;
    std::uint8_t dest_bit = 0;
    bool byte_in_register = false;
    bool bit_in_register = false;
    const std::string& d = k.dest;
    if (d == "BI" && ((s.in_place && s.left == Where::w0) || (!s.in_place && s.dest == Where::w0)))
        return false;
    if (d == "WR") {
        if (s.dest != Where::ram || s.in_place) return false;
        grid.dest = Kind::wreg;
    } else if (s.in_place) {
        grid.dest = grid.operands[0];
        grid.dest_place = grid.places[0];
        if (d == "BI") dest_bit = bits[0];
    } else {
        switch (s.dest) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            if (d == "BI" && s.dest == Where::pointer) return false;
            grid.dest = d == "BT"   ? Kind::byte
                        : d == "WD" ? Kind::word
                        : d == "BI" ? Kind::bit
                                    : Kind::dword;
            grid.dest_place = s.dest == Where::far       ? "far"
                              : s.dest == Where::pointer ? (d == "DW" ? "[W10]" : "[W3]")
                                                         : "";
            break;
        case Where::word_bit:
            if (d != "BI") return false;
            grid.dest = Kind::word;
            dest_bit = 11;
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1:
            if (s.dest == Where::w1) return false;
            grid.dest = d == "DW" ? Kind::dwreg : Kind::wreg;
            grid.dest_place = s.dest == Where::w0 ? "W0" : "";
            byte_in_register = d == "BT";
            if (d == "BI") {
                bit_in_register = true;
                dest_bit = 6;
            }
            break;
        }
    }
    const bool pointer = s.left == Where::pointer || s.right == Where::pointer ||
                         (!s.in_place && s.dest == Where::pointer);
    if (pointer)
        for (std::size_t i = 0; i < slots; ++i)
            if (grid.operands[i] == Kind::wreg || grid.operands[i] == Kind::dwreg) return false;
    const std::string name(row.name);
    const bool in_place = s.in_place;
    const bool same = s.same;
    const std::string dest_kind = d;
    grid.member = [=](const Texts& t, const std::string& dest) {
        Member_arguments a;
        a.left = t[0];
        a.left_bit = bits[0];
        a.right = same ? t[0] : t[1];
        a.right_bit = same ? bits[0] : bits[1];
        if (dest_kind != "WR") a.dest = in_place ? t[0] : dest;
        a.dest_bit = dest_bit;
        call_member(name, a);
        const std::string reg = get_w_register_name(dest);
        if (dest_kind == "WR") emit_instruction("Ze W0," + reg);
        if (byte_in_register) emit_instruction("Ze " + reg + "," + reg);
        if (bit_in_register) {
            emit_instruction("Lsr.w " + reg + ",#6," + reg);
            emit_instruction("And.w " + reg + ",#1," + reg);
        }
        if (in_place && dest != t[0]) {
            if (dest_kind == "DW")
                move_dword_to_dword(t[0], dest);
            else
                move_word_to_word(t[0], dest);
        }
    };
    const std::vector<std::string> operand_kinds(slot_kinds, slot_kinds + 2);
    grid.reference = [=](const Operands& v) -> std::int64_t {
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            const Value& x = v[same ? 0 : i];
            const std::string& kind = operand_kinds[i];
            if (kind == "BI")
                total += (x.u >> bits[same ? 0 : i]) & 1;
            else
                total += widened(x, kind);
        }
        if (dest_kind == "WR" || byte_in_register) return static_cast<std::int64_t>(total & 0xFF);
        const std::uint64_t part = dest_kind == "BT"   ? 0xFF
                                   : dest_kind == "WD" ? 0xFFFF
                                   : dest_kind == "DW" ? 0xFFFFFFFF
                                                       : 1ull << dest_bit;
        const std::uint64_t result = dest_kind == "BI" ? (total & 1) << dest_bit : total & part;
        if (in_place) return static_cast<std::int64_t>((v[0].u & ~part) | result);
        if (dest_kind == "BI" && bit_in_register) return static_cast<std::int64_t>(total & 1);
        return static_cast<std::int64_t>(result);
    };
    return true;
}

std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups) {
    std::vector<Member_grid> grids;
    for (const Addition_row& row : signed_integer_addition_rows())
        for (const Member_setup& s : setups) {
            Member_grid grid;
            if (member_grid(row, s, grid)) grids.push_back(std::move(grid));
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
