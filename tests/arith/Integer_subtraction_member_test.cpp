// The subtraction members, unsigned and signed, called directly and run on the simulator:
// every member over its kinds' edge values with its operands in RAM, in W registers (W0 and
// W1 among them), in far RAM and through a pointer, its destination in RAM, in far RAM, in
// W4 and in W0; bits at other positions than 0; operand and destination one variable. And
// the tables themselves.

#include "compiler/arith/Integer_member_set.h"
#include "compiler/arith/Integer_subtraction.h"
#include "compiler/arith/Signed_integer_subtraction.h"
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

// ---- The tables ----

std::vector<Subtraction_row> unsigned_rows() {
    std::vector<Subtraction_row> rows(integer_subtraction_rows().begin(),
                                      integer_subtraction_rows().end());
    rows.insert(rows.end(), integer_subtraction_dword_rows().begin(),
                integer_subtraction_dword_rows().end());
    return rows;
}

std::vector<Subtraction_row> signed_rows() {
    return {signed_integer_subtraction_rows().begin(), signed_integer_subtraction_rows().end()};
}

// Both families' rows by name: the signed members forward into the unsigned table.
const std::map<std::string_view, const Subtraction_row*>& rows_by_name() {
    static const std::vector<Subtraction_row> unsigned_table = unsigned_rows();
    static const std::vector<Subtraction_row> signed_table = signed_rows();
    static const auto by_name = [] {
        std::map<std::string_view, const Subtraction_row*> map;
        for (const auto* table : {&unsigned_table, &signed_table})
            for (const Subtraction_row& row : *table) map.emplace(row.name, &row);
        return map;
    }();
    return by_name;
}

void expect_a_table_of_the_member_set(const std::vector<Subtraction_row>& rows,
                                      const std::string& operation) {
    register_generator_members();
    ASSERT_EQ(rows.size(), integer_member_count);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, operation + "__" + std::string(integer_member_set()[i]));
        EXPECT_TRUE(names.insert(rows[i].name).second) << rows[i].name;
    }
    for (const Subtraction_row& row : rows) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        EXPECT_NE(row.shape == nullptr, row.forward_to.empty()) << row.name;
        if (row.shape != nullptr) continue;
        EXPECT_TRUE(member_registered(row.forward_to)) << row.name << " -> " << row.forward_to;
        // A chain of forwarders ends in a shape and never comes back to a member on it.
        std::set<std::string_view> seen{row.name};
        const Subtraction_row* at = &row;
        while (at->shape == nullptr) {
            const auto next = rows_by_name().find(at->forward_to);
            ASSERT_NE(next, rows_by_name().end()) << row.name << " -> " << at->forward_to;
            ASSERT_TRUE(seen.insert(next->first).second) << row.name << " comes back";
            at = next->second;
        }
    }
}

TEST(SubtractionTables, TheUnsignedTableHoldsTheMemberSetInOrder) {
    expect_a_table_of_the_member_set(unsigned_rows(), "SUB");
    EXPECT_EQ(integer_subtraction_rows().size(), small_integer_member_count);
}

TEST(SubtractionTables, TheSignedTableHoldsTheMemberSetInOrder) {
    expect_a_table_of_the_member_set(signed_rows(), "SSUB");
}

TEST(SubtractionTables, TheSignedMembersThatWidenRunTheShapesWithTheSign) {
    for (const Subtraction_row& row : signed_rows()) {
        if (row.shape != nullptr) {
            EXPECT_EQ(row.policy, &sign_extension) << row.name;
        }
    }
    for (const Subtraction_row& row : unsigned_rows()) {
        if (row.shape != nullptr) {
            EXPECT_EQ(row.policy, &zero_extension) << row.name;
        }
    }
    // A byte widened into a word beside a bit takes its sign: no forward to the unsigned
    // member there.
    EXPECT_NE(rows_by_name().at("SSUB__BT__BI__WD")->shape, nullptr);
    EXPECT_NE(rows_by_name().at("SSUB__BI__BT__WD")->shape, nullptr);
    EXPECT_EQ(rows_by_name().at("SSUB__WD__DW__BI")->forward_to, "SSUB__WD__WD__BI");
    EXPECT_EQ(rows_by_name().at("SSUB__DW__DW__DW")->forward_to, "SUB__DW__DW__DW");
}

TEST(SubtractionTables, TheDispatcherFindsAMemberForEverySignature) {
    register_generator_members();
    using K = Operand_kind;
    for (int code : {1, 22})
        for (K l : {K::B, K::C, K::T, K::W, K::D})
            for (K r : {K::B, K::C, K::T, K::W, K::D})
                for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                    const Binary_outcome outcome = resolve_binary_operation({l, r, d}, code);
                    EXPECT_TRUE(member_registered(outcome.member))
                        << code << " " << combination_text({l, r, d}) << " " << outcome.member;
                }
}

// ---- The members run ----

// A byte or word operand as the signed family reads it: sign-extended at its width.
std::uint64_t widened_with_sign(std::uint64_t u, const std::string& kind) {
    if (kind == "BT") return static_cast<std::uint64_t>(static_cast<std::int8_t>(u & 0xFF));
    if (kind == "WD") return static_cast<std::uint64_t>(static_cast<std::int16_t>(u & 0xFFFF));
    return u & 0xFFFFFFFF;
}

// A member's kinds, from its name.
struct Member_kinds {
    std::string left, right, dest;
};

Member_kinds kinds_of(std::string_view name) {
    // "SUB__BT__NM__WD", "SSUB__BT__NM__WD"
    const std::size_t at = name.find("__") + 2;
    return {std::string(name.substr(at, 2)), std::string(name.substr(at + 4, 2)),
            std::string(name.substr(at + 8, 2))};
}

// Where an operand or the destination is for one run of a member.
enum class Where {
    ram,
    far,
    reg,      // a W register: W2 or W3 by slot (W0:W1, W2:W3 for a dword); W4 (W4:W5) for dest
    w0,       // W0 (W0:W1)
    w1,       // W1 (a dword: W2:W3)
    pointer,  // "[W3]"
    word_bit, // a bit operand or destination as a bit of a word in RAM, not bit 0
};

struct Setup {
    std::string title;
    Where left = Where::ram;
    Where right = Where::ram;
    Where dest = Where::ram;
    bool in_place = false; // the destination is the left operand
    bool same = false;     // the right operand is the left one
};

std::uint64_t low_bits(std::uint64_t u, const std::string& kind) {
    if (kind == "BT") return u & 0xFF;
    if (kind == "WD") return u & 0xFFFF;
    return u & 0xFFFFFFFF;
}

// The constants a member grid takes, one program each.
const std::vector<std::string> constants = {
    "0",    "1",    "2",     "31",    "32",    "254",   "255",        "256",
    "1023", "1024", "65534", "65535", "65536", "65537", "2147483648", "4294967295"};
const std::vector<std::string> few_constants = {"0", "1", "255", "256", "65535", "4294967295"};

// The bit a bit operand in a W register or a word takes, by slot.
std::uint8_t bit_number(std::size_t slot, Where where) {
    if (where == Where::word_bit) return slot == 0 ? 12 : 5;
    if (where == Where::reg || where == Where::w0 || where == Where::w1) return slot == 0 ? 9 : 3;
    return 0;
}

// The grid of one member in one setup; false when the setup does not apply to its kinds.
bool member_grid(const Subtraction_row& row, bool sign, const Setup& s, Member_grid& grid) {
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
        switch (where) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            grid.operands.push_back(kind == "BT"   ? Kind::byte
                                    : kind == "WD" ? Kind::word
                                    : kind == "BI" ? Kind::bit
                                                   : Kind::dword);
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
        case Where::w1:
            grid.operands.push_back(dword ? Kind::dwreg : Kind::wreg);
            grid.places.push_back(where == Where::reg
                                      ? (dword ? (i == 0 ? "W6" : "W8") : (i == 0 ? "W2" : "W3"))
                                  : where == Where::w0 ? "W0"
                                  : dword              ? "W2"
                                                       : "W1");
            // Two operands in one register would preset each other.
            const int first = std::stoi(grid.places.back().substr(1));
            for (int n = first; n <= first + (dword ? 1 : 0); ++n)
                if (!used_registers.insert(n).second) return false;
            break;
        }
        bits[i] = kind == "BI" ? bit_number(i, where) : 0;
    }
    if (has_constant && k.left == "NM" && k.right == "NM" && s.left != Where::ram) return false;
    // The destination.
    std::uint8_t dest_bit = 0;
    bool byte_in_register = false;
    bool bit_in_register = false;
    const std::string& d = k.dest;
    // A bit of W0 is no destination: W0 is the members' scratch register, and its other bits
    // do not keep their values.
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
            // A dword sum takes W0 to W3: its destination's pointer is another register.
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
    // A pointer operand or destination takes W3: no register operand may be there.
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
        // What the harness reads: the low byte of W0, the byte or the bit of W4 alone, or the
        // operand that was the destination.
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
        std::uint64_t operand[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            const Value& x = v[same ? 0 : i];
            const std::string& kind = operand_kinds[i];
            if (kind == "NM")
                operand[i] = static_cast<std::uint64_t>(x.v);
            else if (kind == "BI")
                operand[i] = (x.u >> bits[same ? 0 : i]) & 1;
            else
                operand[i] = sign ? widened_with_sign(x.u, kind) : low_bits(x.u, kind);
        }
        const std::uint64_t total = operand[0] - operand[1];
        if (dest_kind == "WR" || byte_in_register) return static_cast<std::int64_t>(total & 0xFF);
        // The part of the destination the sum goes to: the rest of an operand that is the
        // destination keeps its value.
        const std::uint64_t part = dest_kind == "BT"   ? 0xFF
                                   : dest_kind == "WD" ? 0xFFFF
                                   : dest_kind == "DW" ? 0xFFFFFFFF
                                                       : 1ull << dest_bit;
        const std::uint64_t result = dest_kind == "BI" ? (total & 1) << dest_bit : total & part;
        if (in_place) return static_cast<std::int64_t>((v[0].u & ~part) | result);
        // A bit in a word keeps its position; W4 holds the extracted bit.
        if (dest_kind == "BI" && bit_in_register) return static_cast<std::int64_t>(total & 1);
        return static_cast<std::int64_t>(result);
    };
    return true;
}

std::vector<Member_grid> grids_for(const std::vector<Setup>& setups) {
    std::vector<Member_grid> grids;
    for (const bool sign : {false, true})
        for (const Subtraction_row& row : sign ? signed_rows() : unsigned_rows())
            for (const Setup& s : setups) {
                Member_grid grid;
                if (member_grid(row, sign, s, grid)) grids.push_back(std::move(grid));
            }
    return grids;
}

TEST(SubtractionMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}});
    ASSERT_EQ(grids.size(), 250u); // every member of both families, forwarders included
    run_member_grids(grids);
}

TEST(SubtractionMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for({
        {"registers", Where::reg, Where::reg, Where::reg},
        {"left in W0", Where::w0, Where::ram, Where::reg},
        {"right in W0", Where::ram, Where::w0, Where::ram},
    }));
}

TEST(SubtractionMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    // The scratch registers hold operands: no load may overwrite one before it is read.
    run_member_grids(grids_for({
        {"left in W1, right in W0", Where::w1, Where::w0, Where::reg},
        {"left in W0, right in W1", Where::w0, Where::w1, Where::ram},
        {"left in W0, right far", Where::w0, Where::far, Where::ram},
        {"left far, right in W0", Where::far, Where::w0, Where::reg},
        {"left far, right in W1", Where::far, Where::w1, Where::ram},
    }));
}

TEST(SubtractionMembers, DestinationW0) {
    run_member_grids(grids_for({
        {"into W0", Where::ram, Where::ram, Where::w0},
        {"registers into W0", Where::reg, Where::reg, Where::w0},
        {"W0 into W0", Where::w0, Where::ram, Where::w0},
        {"far into W0", Where::far, Where::w0, Where::w0},
    }));
}

TEST(SubtractionMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for({
        {"all far", Where::far, Where::far, Where::far},
        {"far destination", Where::ram, Where::ram, Where::far},
        {"left far", Where::far, Where::ram, Where::ram},
        {"right far", Where::ram, Where::far, Where::reg},
    }));
}

TEST(SubtractionMembers, OperandsAndDestinationThroughAPointer) {
    run_member_grids(grids_for({
        {"left through W3", Where::pointer, Where::ram, Where::ram},
        {"right through W3", Where::ram, Where::pointer, Where::reg},
        {"destination through W3", Where::ram, Where::ram, Where::pointer},
    }));
}

TEST(SubtractionMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for({
        {"bits of words", Where::word_bit, Where::word_bit, Where::word_bit},
        {"bits of registers", Where::reg, Where::w0, Where::reg},
        {"bit of W0 and a far bit", Where::w0, Where::far, Where::word_bit},
        {"bit of W1 and a far bit", Where::far, Where::w1, Where::far},
    }));
}

TEST(SubtractionMembers, DestinationIsTheLeftOperand) {
    // The NEXT and DEC steps: the variable is left operand and destination.
    run_member_grids(grids_for({
        {"in place", Where::ram, Where::ram, Where::ram, true},
        {"in place far", Where::far, Where::ram, Where::ram, true},
        {"in place in a register", Where::reg, Where::ram, Where::ram, true},
        {"in place in W0", Where::w0, Where::reg, Where::ram, true},
        {"in place, right far", Where::ram, Where::far, Where::ram, true},
        {"in place bits of words", Where::word_bit, Where::word_bit, Where::ram, true},
    }));
}

TEST(SubtractionMembers, AnOperandSubtractedFromItself) {
    run_member_grids(grids_for({
        {"itself", Where::ram, Where::ram, Where::ram, false, true},
        {"itself in a register", Where::reg, Where::ram, Where::reg, false, true},
        {"itself in W0", Where::w0, Where::ram, Where::w0, false, true},
        {"itself far", Where::far, Where::ram, Where::far, false, true},
    }));
}

TEST(SubtractionMembers, AConstantMinusAWordLeavesTheWholeWordInW0) {
    // The one WR member with a word result, and its dword forwarder.
    const auto call = [](std::string name) {
        return [name](const Texts& t, const std::string&) {
            Member_arguments a;
            a.left = t[0];
            a.right = t[1];
            call_member(name, a);
        };
    };
    const Reference word = [](const Operands& v) {
        return (v[0].v - static_cast<std::int64_t>(v[1].u & 0xFFFF)) & 0xFFFF;
    };
    const std::vector<std::string> constants = {"0", "31", "32", "1000", "65535", "65536"};
    run_member_grids({
        {"SUB__NM__WD__WR",
         Kind::wreg,
         {Kind::constant, Kind::word},
         call("SUB__NM__WD__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
        {"SUB__NM__DW__WR",
         Kind::wreg,
         {Kind::constant, Kind::dword},
         call("SUB__NM__DW__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
        {"SSUB__NM__DW__WR",
         Kind::wreg,
         {Kind::constant, Kind::dword},
         call("SSUB__NM__DW__WR"),
         word,
         {},
         {constants, {}},
         {},
         "W0"},
    });
}

} // namespace
