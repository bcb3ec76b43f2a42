// The comparisons with a double side run on the simulator with the library's own routine texts
// behind their calls, against IEEE comparison on the host, through the branch-pair harness:
// each relation's jump member in mode 3, the member its key calls in mode 2 (the complement's,
// which must jump exactly when the relation fails) and its value member, which must leave
// exactly 0 or 1. Operands stand near, far, in W registers and in the pseudo-variables.

#include "compiler/compare/Branch_compare.h"
#include "compiler/compare/Double_compares.h"
#include "support/Compare_pairs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = Double_kind;
using O = Compare_operator;

// One operand of a case: the kind its member names and its place in the harness.
struct Operand {
    K kind;
    Pair_side side;
};

// A side in a place, of a declared type and width.
Pair_side side_of(Pair_place place, Type_code type, int bytes, bool is_signed = false) {
    Pair_side s;
    s.place = place;
    s.type = type;
    s.bytes = bytes;
    s.is_signed = is_signed;
    return s;
}

// The operand's value as the member converts it, from the run's raw value of its side.
double operand_value(const Operand& o, bool signed_member, std::uint64_t raw) {
    const bool is_signed = signed_member || o.side.is_signed;
    switch (o.kind) {
    case K::dbl:
        return std::bit_cast<double>(raw);
    case K::flt:
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)));
    case K::num:
        return std::strtod(o.side.text.c_str(), nullptr);
    case K::bit:
        return static_cast<double>(raw & 1);
    case K::dword:
        return is_signed ? static_cast<double>(static_cast<std::int32_t>(raw))
                         : static_cast<double>(static_cast<std::uint32_t>(raw));
    case K::word:
        return is_signed ? static_cast<double>(static_cast<std::int16_t>(raw))
                         : static_cast<double>(static_cast<std::uint16_t>(raw));
    case K::byte:
        return is_signed ? static_cast<double>(static_cast<std::int8_t>(raw))
                         : static_cast<double>(static_cast<std::uint8_t>(raw));
    }
    return 0;
}

bool ieee(O op, double l, double r) {
    switch (op) {
    case O::eq:
        return l == r;
    case O::ne:
        return l != r;
    case O::ge:
        return l >= r;
    case O::le:
        return l <= r;
    case O::gt:
        return l > r;
    case O::lt:
        return l < r;
    }
    return false;
}

O complement(O op) {
    switch (op) {
    case O::eq:
        return O::ne;
    case O::ne:
        return O::eq;
    case O::ge:
        return O::lt;
    case O::lt:
        return O::ge;
    case O::le:
        return O::gt;
    case O::gt:
        return O::le;
    }
    return op;
}

const char* operator_word(O op) {
    static const char* const words[] = {"eq", "ne", "ge", "le", "gt", "lt"};
    return words[static_cast<int>(op)];
}

const char* kind_word(K kind) {
    static const char* const words[] = {"double", "float", "dword", "word", "bit", "num", "byte"};
    return words[static_cast<int>(kind)];
}

std::string member_name(bool is_signed, O op, K left, K right) {
    return std::string(is_signed ? "scmp" : "cmp") + operator_word(op) + "_" + kind_word(left) +
           "_" + kind_word(right);
}

// The double operands: near, far, and in the pseudo-variables over four W registers.
Operand ram_double() {
    return {K::dbl, side_of(Pair_place::near, type_double, 8)};
}
Operand far_double() {
    return {K::dbl, side_of(Pair_place::far, type_double, 8)};
}
Operand register_double(int n) {
    Pair_side s = side_of(Pair_place::pseudo, type_double, 8);
    s.reg = n;
    s.text = "DBWREG" + std::to_string(n);
    return {K::dbl, s};
}

// The RAM operands of a kind: unsigned and declared signed, a bit in the high and the low byte
// of a word.
std::vector<Operand> ram_operands(K kind) {
    switch (kind) {
    case K::flt:
        return {{K::flt, side_of(Pair_place::near, type_float, 4)}};
    case K::dword:
        return {{K::dword, side_of(Pair_place::near, type_dword, 4)},
                {K::dword, side_of(Pair_place::near, type_dword, 4, true)}};
    case K::word:
        return {{K::word, side_of(Pair_place::near, type_word, 2)},
                {K::word, side_of(Pair_place::near, type_word, 2, true)}};
    case K::byte:
        return {{K::byte, side_of(Pair_place::near, type_byte, 1)},
                {K::byte, side_of(Pair_place::near, type_byte, 1, true)}};
    case K::bit: {
        Operand high{K::bit, side_of(Pair_place::near, type_word, 2)};
        high.side.bit = 12;
        Operand low = high;
        low.side.bit = 0;
        return {high, low};
    }
    default:
        return {};
    }
}

// A register operand of a kind whose first register is n: a float or dword pair (any n, the
// pseudo-variables step by one), a word, the low byte of a word (its high byte holds other
// bits), a bit of a word.
Operand register_operand(K kind, int n) {
    Operand o{kind, side_of(Pair_place::wreg, type_word, 2)};
    o.side.reg = n;
    switch (kind) {
    case K::flt:
        o.side = side_of(Pair_place::pseudo, type_float, 4);
        o.side.reg = n;
        o.side.text = "FWREG" + std::to_string(n);
        break;
    case K::dword:
        o.side = side_of(Pair_place::pseudo, type_dword, 4);
        o.side.reg = n;
        o.side.text = "DWREG" + std::to_string(n);
        break;
    case K::byte:
        o.side.type = type_byte;
        break;
    case K::bit:
        o.side.bit = 5;
        break;
    default:
        break;
    }
    return o;
}

Operand constant(const char* text) {
    Operand o{K::num, side_of(Pair_place::constant, type_dword, 4)};
    o.side.text = text;
    return o;
}

int words_of(const Operand& o) {
    return o.side.bytes <= 2 ? 1 : o.side.bytes / 2;
}

bool overlap(const Operand& a, const Operand& b) {
    const auto in_registers = [](const Operand& o) {
        return o.side.place == Pair_place::wreg || o.side.place == Pair_place::pseudo;
    };
    if (!in_registers(a) || !in_registers(b)) return false;
    return a.side.reg < b.side.reg + words_of(b) && b.side.reg < a.side.reg + words_of(a);
}

// The jump member of one relation on one placement in mode 3, the mode-2 member of its key
// and, unless left out, the value member.
void add_relation(std::vector<Pair_case>& cases, bool is_signed, O op, const Operand& l,
                  const Operand& r, bool with_value = true) {
    EXPECT_FALSE(overlap(l, r)) << "the operands share a register";
    Pair_case c;
    c.title = member_name(is_signed, op, l.kind, r.kind);
    c.jump = c.title;
    c.partner = member_name(is_signed, complement(op), l.kind, r.kind);
    if (with_value) c.value = "bool_" + c.title;
    c.left = l.side;
    c.right = r.side;
    c.holds = [=](std::uint64_t left, std::uint64_t right) {
        return ieee(op, operand_value(l, is_signed, left), operand_value(r, is_signed, right));
    };
    cases.push_back(c);
}

// The same, the right operand the left one's text.
void add_with_itself(std::vector<Pair_case>& cases, O op, const Operand& o) {
    add_relation(cases, false, op, o, o);
    Pair_case& c = cases.back();
    c.same = true;
    c.holds = [op, o](std::uint64_t left, std::uint64_t) {
        return ieee(op, operand_value(o, false, left), operand_value(o, false, left));
    };
}

constexpr O all_operators[] = {O::eq, O::ne, O::ge, O::le, O::gt, O::lt};

std::uint64_t bits_of(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Doubles: the signed zeros, the subnormal edges, the smallest normal, 1 and its neighbours,
// -1.5, the largest finite, the infinities, quiet NaNs of both signs, a signalling NaN, and
// the integers at the edges the other kinds reach.
const std::vector<std::uint64_t>& double_grid() {
    static const std::vector<std::uint64_t> grid{
        0,
        0x8000000000000000u,
        1,
        0x000FFFFFFFFFFFFFu,
        0x0010000000000000u,
        0x3FF0000000000000u,
        0x3FF0000000000001u,
        0x3FEFFFFFFFFFFFFFu,
        0xBFF8000000000000u,
        0x7FEFFFFFFFFFFFFFu,
        0xFFEFFFFFFFFFFFFFu,
        0x7FF0000000000000u,
        0xFFF0000000000000u,
        0x7FF8000000000000u,
        0xFFF8000000000000u,
        0x7FF0000000000001u,
        bits_of(16777217.0),
        bits_of(9007199254740993.0),
        bits_of(4294967295.0),
        bits_of(0.5),
        bits_of(1e-45),
        bits_of(-1.0),
        bits_of(255.0),
        bits_of(-128.0),
        bits_of(32767.0),
        bits_of(-32768.0),
        bits_of(65535.0),
        bits_of(2147483647.0),
        bits_of(-2147483648.0),
        bits_of(double(std::bit_cast<float>(0x3F800001u))),
    };
    return grid;
}

const std::vector<std::uint64_t>& float_grid() {
    static const std::vector<std::uint64_t> grid{
        0,          0x80000000, 1,          0x007FFFFF, 0x00800000, 0x3F800000,
        0x3F800001, 0x3F7FFFFF, 0xBFC00000, 0x7F7FFFFF, 0x7F800000, 0xFF800000,
        0x7FC00000, 0xFFC00000, 0x7F800001, 0x4B800001, 0x3F000000};
    return grid;
}

// 32-bit patterns: the dwords take them whole; the words, bytes and bits their low bits.
const std::vector<std::uint64_t>& integer_grid() {
    static const std::vector<std::uint64_t> grid{
        0,      1,          0x7F,       0x80FF,     0x7FFF,     0xFFFF8000, 0xFFFFFFFF,
        0x8001, 0x01000001, 0x7FFFFFFF, 0x80000000, 0x0001FFFE, 0x00FF0080, 0xFEFF7F80};
    return grid;
}

// Every operator, unsigned or signed.
void add_all_forms(std::vector<Pair_case>& cases, bool is_signed, const Operand& l,
                   const Operand& r) {
    for (const O op : all_operators) add_relation(cases, is_signed, op, l, r);
}

TEST(DoubleCompareRun, DoublesAgainstDoublesNearFarInRegistersAndWithThemselves) {
    std::vector<Pair_case> cases;
    const std::vector<std::pair<Operand, Operand>> placements{
        {ram_double(), ram_double()},
        {far_double(), ram_double()},
        {register_double(0), register_double(4)},
        {register_double(4), register_double(0)},
        {register_double(8), ram_double()},
        {ram_double(), register_double(6)},
    };
    for (const auto& [l, r] : placements) add_all_forms(cases, false, l, r);
    for (const O op : all_operators) add_with_itself(cases, op, ram_double());
    add_all_forms(cases, true, ram_double(), ram_double());
    add_all_forms(cases, true, register_double(4), register_double(0));
    run_branch_pairs(cases, crossed_values(double_grid(), double_grid()));
}

TEST(DoubleCompareRun, DoublesAgainstFloatsOnEitherSide) {
    std::vector<Pair_case> double_left, float_left;
    const Operand fa = ram_operands(K::flt)[0];
    const std::vector<std::pair<Operand, Operand>> placements{
        {ram_double(), fa},
        {far_double(), fa},
        {register_double(0), fa},
        {register_double(4), fa},
        {ram_double(), register_operand(K::flt, 0)},
        {ram_double(), register_operand(K::flt, 2)},
        {ram_double(), register_operand(K::flt, 5)},
        {register_double(4), register_operand(K::flt, 1)},
        {register_double(0), register_operand(K::flt, 6)},
        {register_double(8), register_operand(K::flt, 4)},
    };
    for (const auto& [d, f] : placements) {
        add_all_forms(double_left, false, d, f);
        add_all_forms(float_left, false, f, d);
    }
    add_all_forms(double_left, true, ram_double(), fa);
    add_all_forms(float_left, true, fa, ram_double());
    run_branch_pairs(double_left, crossed_values(double_grid(), float_grid()));
    run_branch_pairs(float_left, crossed_values(float_grid(), double_grid()));
}

TEST(DoubleCompareRun, DoublesAgainstDwordsWordsBytesAndBits) {
    std::vector<Pair_case> double_left, double_right;
    for (const K kind : {K::dword, K::word, K::byte, K::bit}) {
        for (const Operand& o : ram_operands(kind)) {
            add_all_forms(double_left, false, ram_double(), o);
            add_all_forms(double_right, false, o, ram_double());
        }
        const Operand o = ram_operands(kind)[0];
        add_all_forms(double_left, true, ram_double(), o);
        add_all_forms(double_right, true, o, ram_double());
        // Registers the loads clash over: the other operand in W0..W3 or W4..W7.
        const std::vector<std::pair<Operand, Operand>> placements{
            {register_double(0), register_operand(kind, 5)},
            {register_double(4), register_operand(kind, 2)},
            {far_double(), register_operand(kind, 0)},
            {register_double(8), register_operand(kind, 6)},
        };
        for (const auto& [d, o2] : placements)
            for (const bool is_signed : {false, true})
                for (const O op : {O::eq, O::ge, O::lt}) {
                    add_relation(double_left, is_signed, op, d, o2, false);
                    add_relation(double_right, is_signed, op, o2, d, false);
                }
    }
    // The doubles at integers and an ulp off 1 and 0, -1.5, and the special ones.
    std::vector<std::uint64_t> doubles;
    for (const std::uint64_t a : double_grid()) {
        const double d = std::bit_cast<double>(a);
        const bool near_one = a == 0x3FF0000000000001u || a == 0x3FEFFFFFFFFFFFFFu;
        if (std::isnan(d) || std::isinf(d) || std::trunc(d) == d || std::fabs(d) == 1.5 ||
            near_one || a == 1)
            doubles.push_back(a);
    }
    run_branch_pairs(double_left, crossed_values(doubles, integer_grid()));
    run_branch_pairs(double_right, crossed_values(integer_grid(), doubles));
}

TEST(DoubleCompareRun, DoublesAgainstConstantsTheZeroTestIncluded) {
    std::vector<Pair_case> double_left, constant_left;
    for (const char* text :
         {"0", "-0", "0.0", "0.5", "1E-45", "-1.5", "1", "-2147483648", "4294967295", "16777217"}) {
        const Operand c = constant(text);
        for (const Operand& d : {ram_double(), far_double(), register_double(0)}) {
            add_all_forms(double_left, false, d, c);
            add_all_forms(constant_left, false, c, d);
        }
        add_all_forms(double_left, true, ram_double(), c);
        add_all_forms(constant_left, true, c, register_double(4));
    }
    run_branch_pairs(double_left, crossed_values(double_grid(), {0}));
    run_branch_pairs(constant_left, crossed_values({0}, double_grid()));
}

} // namespace
