// The dword compare-and-branch members run on the simulator as values: each member is called
// with the label "1f" and followed by the value tail, so W0 ends 1 exactly when it branched,
// and that is checked against the relation of the unsigned operands. Every member of the
// section runs on the same operands as its complement (EQ and NE, GE and LT, LE and GT), so
// each pair is also checked to be an exact negation. Operands stand in RAM, in far RAM, in W
// registers (the scratch pairs W0:W1 and W2:W3 among them) and behind a pointer.

#include "compiler/compare/Branch_compare.h"
#include "compiler/compare/Branch_compare_sections.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

bool holds(Compare_operator op, std::uint64_t l, std::uint64_t r) {
    switch (op) {
    case Compare_operator::eq:
        return l == r;
    case Compare_operator::ne:
        return l != r;
    case Compare_operator::ge:
        return l >= r;
    case Compare_operator::le:
        return l <= r;
    case Compare_operator::gt:
        return l > r;
    case Compare_operator::lt:
        return l < r;
    }
    return false;
}

// An operand's unsigned value: a byte's low 8 bits (a byte in a W register has a high byte
// that must not count), a word's 16, a dword's 32, a bit 0 or 1.
std::uint64_t operand_value(Compare_kind kind, const Value& x, std::uint8_t bit) {
    switch (kind) {
    case Compare_kind::bt:
        return x.u & 0xFF;
    case Compare_kind::wd:
        return x.u & 0xFFFF;
    case Compare_kind::bi:
        return (x.u >> bit) & 1;
    default:
        return x.u & 0xFFFFFFFF;
    }
}

bool is_register_place(const std::string& place) {
    return !place.empty() && place[0] == 'W';
}

// The registers a place occupies: a register operand (a dword two), or a pointer.
std::set<int> registers_of(const std::string& place, bool dword) {
    std::set<int> registers;
    if (is_register_place(place)) {
        const int n = std::stoi(place.substr(1));
        registers.insert(n);
        if (dword) registers.insert(n + 1);
    } else if (!place.empty() && place[0] == '[') {
        registers.insert(std::stoi(place.substr(2)));
    }
    return registers;
}

// The kind the harness keeps an operand as: a bit is a bit of a byte (or of a word in a W
// register), as the resolver passes bits.
Kind harness_kind(Compare_kind kind, const std::string& place) {
    if (is_register_place(place)) return kind == Compare_kind::dw ? Kind::dwreg : Kind::wreg;
    switch (kind) {
    case Compare_kind::bt:
    case Compare_kind::bi:
        return Kind::byte;
    case Compare_kind::wd:
        return Kind::word;
    default:
        return Kind::dword;
    }
}

std::vector<std::string> values_of(Compare_kind kind, const std::string& place, std::uint8_t bit) {
    const bool in_register = is_register_place(place);
    switch (kind) {
    case Compare_kind::bt:
        if (in_register) return {"0", "1", "127", "128", "254", "255", "511", "65280"};
        return {"0", "1", "127", "128", "254", "255"};
    case Compare_kind::wd:
        return {"0", "1", "255", "256", "32767", "32768", "65534", "65535"};
    case Compare_kind::bi: {
        const unsigned all = in_register ? 0xFFFF : 0xFF;
        const unsigned m = 1u << bit;
        return {"0", std::to_string(m), std::to_string(all ^ m), std::to_string(all)};
    }
    default:
        return {"0",     "1",          "128",        "254",        "255",
                "256",   "32768",      "65534",      "65535",      "65536",
                "65537", "2147483647", "2147483648", "4294967294", "4294967295"};
    }
}

struct Slot {
    std::string place; // "": RAM; "far"; "W<n>": a register (pair); "[W<n>]": a pointer
    std::uint8_t bit = 0;
};

// Where the two operands are: the dword's place and the other operand's (for DW-DW, the
// left one is the "dword").
struct Setup {
    const char* title;
    Slot dword;
    Slot other;
};

std::vector<const Branch_compare_row*> rows_without_constants() {
    std::vector<const Branch_compare_row*> rows;
    for (const Branch_compare_row& row : dword_compare_rows())
        if (row.left != Compare_kind::nm && row.right != Compare_kind::nm) rows.push_back(&row);
    return rows;
}

// The member on two variable operands in the setup's places (a slot's bit number counts for
// a bit only); false when the places clash in the harness (one register twice).
bool two_operand_grid(const Branch_compare_row& row, const Setup& s, Member_grid& grid) {
    const bool dword_left = row.left == Compare_kind::dw;
    const Slot left = dword_left ? s.dword : s.other;
    const Slot right = dword_left ? s.other : s.dword;
    const std::set<int> l = registers_of(left.place, row.left == Compare_kind::dw);
    const std::set<int> r = registers_of(right.place, row.right == Compare_kind::dw);
    for (const int n : l)
        if (r.count(n) != 0) return false;
    const std::string name(row.name);
    grid.title = name + " (" + s.title + ")";
    grid.dest = Kind::word;
    grid.operands = {harness_kind(row.left, left.place), harness_kind(row.right, right.place)};
    const std::uint8_t lb = row.left == Compare_kind::bi ? left.bit : 0;
    const std::uint8_t rb = row.right == Compare_kind::bi ? right.bit : 0;
    grid.values = {values_of(row.left, left.place, lb), values_of(row.right, right.place, rb)};
    grid.places = {left.place, right.place};
    grid.member = [=](const Texts& t, const std::string& dest) {
        optimiser_level = 0;
        call_member(name, Member_arguments{t[0], lb, t[1], rb, "", 0, "1f"});
        emit_compare_value_tail();
        move_word_to_word("WREG0", dest);
    };
    const Compare_operator op = row.op;
    const Compare_kind lk = row.left, rk = row.right;
    grid.reference = [=](const Operands& v) -> std::int64_t {
        return holds(op, operand_value(lk, v[0], lb), operand_value(rk, v[1], rb)) ? 1 : 0;
    };
    return true;
}

void run_two_operand_setups(const std::vector<Setup>& setups, bool bit_members_only = false) {
    std::vector<Member_grid> grids;
    for (const Branch_compare_row* row : rows_without_constants())
        for (const Setup& s : setups) {
            if (bit_members_only && row->left != Compare_kind::bi && row->right != Compare_kind::bi)
                continue;
            Member_grid grid;
            if (two_operand_grid(*row, s, grid)) grids.push_back(std::move(grid));
        }
    run_member_grids(grids);
}

TEST(DwordCompareGrid, OperandsInRamAndFarRam) {
    run_two_operand_setups({{"in RAM", {}, {}},
                            {"far", {"far"}, {"far"}},
                            {"dword far", {"far"}, {}},
                            {"other far", {}, {"far"}}});
}

TEST(DwordCompareGrid, BitsAtBitSeven) {
    run_two_operand_setups({{"bit 7", {}, {"", 7}},
                            {"far bit 7", {}, {"far", 7}},
                            {"bit 7 of W1", {"W2"}, {"W1", 7}},
                            {"bit 7 through W3", {"W0"}, {"[W3]", 7}}},
                           true);
}

TEST(DwordCompareGrid, TheDwordInARegisterPair) {
    run_two_operand_setups({{"dword in W0:W1", {"W0"}, {}},
                            {"dword in W2:W3", {"W2"}, {}},
                            {"dword in W4:W5", {"W4"}, {}},
                            {"dword in W0:W1, other far", {"W0"}, {"far"}},
                            {"dword in W2:W3, other far", {"W2"}, {"far"}}});
}

TEST(DwordCompareGrid, TheOtherOperandInAScratchRegister) {
    // For DW-DW the other dword is then W0:W1, W1:W2, W2:W3 or W3:W4.
    run_two_operand_setups({{"other in W0", {}, {"W0"}},
                            {"other in W1", {}, {"W1"}},
                            {"other in W2", {}, {"W2"}},
                            {"other in W3", {}, {"W3", 3}},
                            {"other in W5", {"far"}, {"W5"}}});
}

TEST(DwordCompareGrid, BothOperandsInScratchRegisters) {
    run_two_operand_setups({{"dword in W0:W1, other in W2", {"W0"}, {"W2"}},
                            {"dword in W0:W1, other in W3", {"W0"}, {"W3", 5}},
                            {"dword in W2:W3, other in W0", {"W2"}, {"W0"}},
                            {"dword in W2:W3, other in W1", {"W2"}, {"W1"}},
                            {"dword in W4:W5, other in W0", {"W4"}, {"W0"}},
                            {"dword in W1:W2, other in W0", {"W1"}, {"W0"}},
                            {"dword in W1:W2, other in W3", {"W1"}, {"W3"}}});
}

TEST(DwordCompareGrid, OperandsThroughAPointer) {
    run_two_operand_setups({{"dword through W3", {"[W3]"}, {}},
                            {"other through W3", {}, {"[W3]"}},
                            {"dword through W0, other in W2", {"[W0]"}, {"W2"}},
                            {"dword through W2, other in W0", {"[W2]"}, {"W0"}},
                            {"dword in W0:W1, other through W2", {"W0"}, {"[W2]"}},
                            {"dword in W2:W3, other through W1", {"W2"}, {"[W1]"}},
                            {"both through pointers", {"[W1]"}, {"[W2]"}}});
}

// A DW-DW member with one variable on both sides compares it at run time.
TEST(DwordCompareGrid, ADwordWithItself) {
    std::vector<Member_grid> grids;
    for (const Branch_compare_row& row : dword_compare_rows()) {
        if (row.left != Compare_kind::dw || row.right != Compare_kind::dw) continue;
        for (const char* place : {"", "far", "W0", "W2", "[W3]"}) {
            Member_grid grid;
            const std::string name(row.name);
            grid.title = name + " with itself at '" + place + "'";
            grid.dest = Kind::word;
            grid.operands = {harness_kind(Compare_kind::dw, place)};
            grid.values = {values_of(Compare_kind::dw, place, 0)};
            grid.places = {place};
            grid.member = [=](const Texts& t, const std::string& dest) {
                optimiser_level = 0;
                call_member(name, Member_arguments{t[0], 0, t[0], 0, "", 0, "1f"});
                emit_compare_value_tail();
                move_word_to_word("WREG0", dest);
            };
            const Compare_operator op = row.op;
            grid.reference = [=](const Operands& v) -> std::int64_t {
                return holds(op, v[0].u, v[0].u) ? 1 : 0;
            };
            grids.push_back(std::move(grid));
        }
    }
    run_member_grids(grids);
}

// ---- Against a constant ----

// Thresholds of the three constant forms, 2^31 and 2^32 - 1, and negative texts (their
// two's complement), with the texts that no dword holds: = and <> know those while compiling.
const std::vector<std::string> constants = {
    "0",     "1",     "31",     "32",          "255",        "256",
    "65535", "65536", "70000",  "2147483648",  "4294967295", "4294967296",
    "-1",    "-128",  "-32769", "-2147483648", "-2147483649"};

// The constant's unsigned 32-bit value, or none for = and <> where no dword holds it.
struct Constant {
    std::int64_t whole;
    std::uint32_t u32() const { return static_cast<std::uint32_t>(whole); }
    bool a_dword_holds() const { return whole >= -(std::int64_t{1} << 31) && whole <= 0xFFFFFFFF; }
};

// The dwords either side of the constant, and the edges of every width.
std::vector<std::string> dwords_around(std::uint32_t c) {
    std::set<std::uint32_t> values = {0, 1, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    values.insert({c - 1, c, c + 1});
    std::vector<std::string> texts;
    for (const std::uint32_t v : values) texts.push_back(std::to_string(v));
    return texts;
}

Member_grid constant_grid(const Branch_compare_row& row, const std::string& constant,
                          const std::string& place) {
    const std::string name(row.name);
    const bool constant_left = row.left == Compare_kind::nm;
    const Constant c{std::stoll(constant)};
    Member_grid grid;
    grid.title = name + " with " + constant + " (dword at '" + place + "')";
    grid.dest = Kind::word;
    grid.operands = {harness_kind(Compare_kind::dw, place)};
    grid.values = {dwords_around(c.u32())};
    grid.places = {place};
    grid.member = [=](const Texts& t, const std::string& dest) {
        optimiser_level = 0;
        const Member_arguments a = constant_left
                                       ? Member_arguments{constant, 0, t[0], 0, "", 0, "1f"}
                                       : Member_arguments{t[0], 0, constant, 0, "", 0, "1f"};
        call_member(name, a);
        emit_compare_value_tail();
        move_word_to_word("WREG0", dest);
    };
    const Compare_operator op = row.op;
    grid.reference = [=](const Operands& v) -> std::int64_t {
        const bool equality = op == Compare_operator::eq || op == Compare_operator::ne;
        if (equality && !c.a_dword_holds()) return op == Compare_operator::ne ? 1 : 0;
        const std::uint64_t d = v[0].u & 0xFFFFFFFF;
        return (constant_left ? holds(op, c.u32(), d) : holds(op, d, c.u32())) ? 1 : 0;
    };
    return grid;
}

std::vector<const Branch_compare_row*> rows_with_a_constant() {
    std::vector<const Branch_compare_row*> rows;
    for (const Branch_compare_row& row : dword_compare_rows())
        if (row.left == Compare_kind::nm || row.right == Compare_kind::nm) rows.push_back(&row);
    return rows;
}

TEST(DwordCompareGrid, EveryConstantMemberOverTheConstants) {
    std::vector<Member_grid> grids;
    for (const Branch_compare_row* row : rows_with_a_constant())
        for (const std::string& constant : constants)
            grids.push_back(constant_grid(*row, constant, ""));
    run_member_grids(grids);
}

TEST(DwordCompareGrid, ConstantMembersWithTheDwordElsewhere) {
    std::vector<Member_grid> grids;
    for (const Branch_compare_row* row : rows_with_a_constant())
        for (const char* constant : {"0", "31", "32", "65536", "-1"})
            for (const char* place : {"far", "W0", "W2", "W4", "[W3]", "[W0]"})
                grids.push_back(constant_grid(*row, constant, place));
    run_member_grids(grids);
}

} // namespace
