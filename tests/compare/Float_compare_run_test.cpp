// Every member of a float relation run on the simulator with the library's comparison and
// conversion routines behind it: for each float key, unsigned and signed, the member that
// jumps when the relation holds, the key's mode-2 member (which jumps when it fails) and the
// value member, with the operands near, far, in W registers and in pseudo-variables, over
// zeros of both signs, subnormals, 1 and its neighbours, the largest finite, infinities, NaNs
// and integers at their edges, against IEEE comparison of the operands as the loaders convert
// them. With a NaN every ordered relation and = are false and <> true; one float variable
// compared with itself keeps its ordering results (f >= f holds).

#include "compiler/blocks/Comparison_keys.h"
#include "support/Compare_pairs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum class Op { eq, ne, ge, le, gt, lt };

// The operator of a key: its code after the "S" of a signed key, before the letters.
Op op_of_key(const std::string& key, bool is_signed) {
    const std::string code = key.substr(is_signed ? 1 : 0, key.size() - 2 - (is_signed ? 1 : 0));
    if (code == "E") return Op::eq;
    if (code == "NE") return Op::ne;
    if (code == "GE") return Op::ge;
    if (code == "LE") return Op::le;
    if (code == "G") return Op::gt;
    return Op::lt;
}

bool ieee(Op op, float x, float y) {
    switch (op) {
    case Op::eq:
        return x == y;
    case Op::ne:
        return x != y;
    case Op::ge:
        return x >= y;
    case Op::le:
        return x <= y;
    case Op::gt:
        return x > y;
    case Op::lt:
        return x < y;
    }
    return false;
}

// The singles of the float sides.
const std::vector<std::uint64_t> float_values = {
    0x00000000, // +0
    0x80000000, // -0
    0x00000001, // the smallest subnormal
    0x007FFFFF, // the largest subnormal
    0x00800000, // the smallest normal
    0x3F000000, // 0.5
    0x3F7FFFFF, // 1 - ulp
    0x3F800000, // 1
    0x3F800001, // 1 + ulp
    0xBF800000, // -1
    0xBFC00000, // -1.5
    0x437F0000, // 255
    0xC3000000, // -128
    0x477FFF00, // 65535
    0x4B800000, // 2^24
    0x4F000000, // 2^31
    0xCF000000, // -2^31
    0x4F800000, // 2^32
    0x7F7FFFFF, // the largest finite
    0xFF7FFFFF, // the most negative finite
    0x7F800000, // +infinity
    0xFF800000, // -infinity
    0x7FC00000, // a quiet NaN
    0xFFC00000, // a negative quiet NaN
    0x7F800001, // a signalling NaN
};
// The right side of two floats: fewer, the edges of each class.
const std::vector<std::uint64_t> paired_float_values = {
    0x00000000, 0x80000000, 0x00000001, 0x3F800000, 0x3F800001, 0xBFC00000, 0x4B800000,
    0x7F7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFC00000, 0x7F800001};
// The float side against an integer: the classes, and the floats next to integer edges.
const std::vector<std::uint64_t> float_against_integer_values = {
    0x00000000, 0x80000000, 0x00000001, 0x3F800000, 0xBFC00000, 0x437F0000, 0xC3000000, 0x477FFF00,
    0x4B800000, 0x4F000000, 0xCF000000, 0x4F800000, 0x7F800000, 0xFF800000, 0x7FC00000, 0x7F800001};
const std::vector<std::uint64_t> byte_values = {0, 1, 127, 128, 255};
const std::vector<std::uint64_t> word_values = {0, 255, 32767, 32768, 65535};
const std::vector<std::uint64_t> dword_values = {0,          16777217,   0x7FFFFFFF,
                                                 0x80000000, 0xFFFFFF7F, 0xFFFFFFFF};
const std::vector<std::uint64_t> bit_values = {0, 1};
const char* const constants[] = {"0", "-0", "0.5", "1E-45", "-1.5", "1", "16777217"};

struct Side_kind {
    char letter;
    bool is_signed;
};

float single_of(std::uint64_t bits) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}

// An operand as its loader converts it.
float converted(char letter, bool is_signed, const Pair_side& side, std::uint64_t raw) {
    switch (letter) {
    case 'F':
        return single_of(raw);
    case 'C':
        return static_cast<float>(std::strtod(side.text.c_str(), nullptr));
    case 'T':
        return static_cast<float>(raw & 1);
    case 'B':
        return is_signed ? static_cast<float>(static_cast<std::int8_t>(raw))
                         : static_cast<float>(static_cast<std::uint8_t>(raw));
    case 'W':
        return is_signed ? static_cast<float>(static_cast<std::int16_t>(raw))
                         : static_cast<float>(static_cast<std::uint16_t>(raw));
    default:
        return is_signed ? static_cast<float>(static_cast<std::int32_t>(raw))
                         : static_cast<float>(static_cast<std::uint32_t>(raw));
    }
}

Pair_side near_side(char letter, bool is_signed) {
    Pair_side s;
    s.is_signed = is_signed;
    switch (letter) {
    case 'F':
        s.type = type_float;
        s.bytes = 4;
        break;
    case 'D':
        s.type = type_dword;
        s.bytes = 4;
        break;
    case 'W':
        s.type = type_word;
        s.bytes = 2;
        break;
    default:
        s.type = type_byte;
        s.bytes = 1;
        break;
    }
    if (letter == 'T') s.bit = 0;
    return s;
}

// The places a side of the letter takes.
std::vector<Pair_side> places_of(char letter, bool is_signed) {
    std::vector<Pair_side> out;
    if (letter == 'C') {
        for (const char* text : constants) {
            Pair_side s;
            s.place = Pair_place::constant;
            s.text = text;
            out.push_back(s);
        }
        return out;
    }
    const Pair_side near = near_side(letter, is_signed);
    out.push_back(near);
    Pair_side far = near;
    far.place = Pair_place::far;
    if (letter == 'T') far.bit = 5;
    out.push_back(far);
    const auto in_register = [&](int reg, const char* pseudo = nullptr, int bit = -1) {
        Pair_side s = near;
        s.place = pseudo ? Pair_place::pseudo : Pair_place::wreg;
        s.reg = reg;
        if (pseudo) s.text = pseudo;
        if (bit >= 0) s.bit = bit;
        out.push_back(s);
    };
    switch (letter) {
    case 'F':
        in_register(0);
        in_register(2);
        in_register(4, "FWREG4");
        break;
    case 'D':
        in_register(0);
        in_register(2, "DWREG2");
        break;
    case 'T': {
        Pair_side high = near;
        high.bit = 7;
        out.push_back(high);
        in_register(2, nullptr, 3);
        break;
    }
    default:
        in_register(0);
        in_register(3);
        break;
    }
    return out;
}

bool registers_overlap(const Pair_side& a, const Pair_side& b) {
    const auto in_registers = [](const Pair_side& s) {
        return s.place == Pair_place::wreg || s.place == Pair_place::pseudo;
    };
    if (!in_registers(a) || !in_registers(b)) return false;
    const int a_end = a.reg + (a.bytes <= 2 ? 1 : a.bytes / 2);
    const int b_end = b.reg + (b.bytes <= 2 ? 1 : b.bytes / 2);
    return a.reg < b_end && b.reg < a_end;
}

bool is_register(const Pair_side& s) {
    return s.place == Pair_place::wreg || s.place == Pair_place::pseudo;
}

// Every left place against a near right one, a near left against every right place, and
// every pair of register places that do not share a register.
std::vector<std::pair<Pair_side, Pair_side>> combinations(const std::vector<Pair_side>& left,
                                                          const std::vector<Pair_side>& right) {
    std::vector<std::pair<Pair_side, Pair_side>> out;
    for (std::size_t l = 0; l < left.size(); ++l)
        for (std::size_t r = 0; r < right.size(); ++r) {
            const bool first_left = l == 0 || left[l].place == Pair_place::constant;
            const bool first_right = r == 0 || right[r].place == Pair_place::constant;
            const bool both_registers = is_register(left[l]) && is_register(right[r]);
            if (!(first_left || first_right || both_registers)) continue;
            if (registers_overlap(left[l], right[r])) continue;
            out.push_back({left[l], right[r]});
        }
    return out;
}

const std::vector<std::uint64_t>& values_of(char letter) {
    static const std::vector<std::uint64_t> none = {0};
    switch (letter) {
    case 'F':
        return float_values;
    case 'B':
        return byte_values;
    case 'W':
        return word_values;
    case 'D':
        return dword_values;
    case 'T':
        return bit_values;
    default:
        return none;
    }
}

// The cases of every float key of the letters, unsigned and signed, over every place pair.
std::vector<Pair_case> cases_of(char left_letter, char right_letter) {
    std::vector<Pair_case> cases;
    for (const Comparison_key_row& row : comparison_key_rows()) {
        const bool is_signed = row.family == Comparison_family::signed_float;
        if (!is_signed && row.family != Comparison_family::unsigned_float) continue;
        if (row.left_letter != left_letter || row.right_letter != right_letter) continue;
        const Op op = op_of_key(row.key, is_signed);
        for (const auto& [l, r] :
             combinations(places_of(left_letter, is_signed), places_of(right_letter, is_signed))) {
            // The signed members share the unsigned ones' placement: the register pairs once.
            if (is_signed && is_register(l) && is_register(r)) continue;
            Pair_case c;
            c.title = row.key;
            c.jump = row.jump_when_true;
            c.partner = row.jump_when_false;
            c.value = row.value;
            c.left = l;
            c.right = r;
            c.holds = [=, ll = left_letter, rl = right_letter, ls = l, rs = r](std::uint64_t x,
                                                                               std::uint64_t y) {
                return ieee(op, converted(ll, is_signed, ls, x), converted(rl, is_signed, rs, y));
            };
            cases.push_back(c);
        }
    }
    return cases;
}

struct Letters {
    char left, right;
};
class FloatCompareRun : public ::testing::TestWithParam<Letters> {};

TEST_P(FloatCompareRun, EveryKeysMembersDecideAsIeeeDoes) {
    const Letters p = GetParam();
    const std::vector<Pair_case> cases = cases_of(p.left, p.right);
    ASSERT_FALSE(cases.empty());
    const bool integer_left = p.left != 'F' && p.left != 'C';
    const bool integer_right = p.right != 'F' && p.right != 'C';
    const auto& left = integer_right ? float_against_integer_values : values_of(p.left);
    const auto& right = integer_left ? float_against_integer_values : values_of(p.right);
    run_branch_pairs(cases, crossed_values(left, right));
}

INSTANTIATE_TEST_SUITE_P(IntegerAndFloat, FloatCompareRun,
                         ::testing::Values(Letters{'B', 'F'}, Letters{'F', 'B'}, Letters{'W', 'F'},
                                           Letters{'F', 'W'}, Letters{'D', 'F'}, Letters{'F', 'D'},
                                           Letters{'T', 'F'}, Letters{'F', 'T'}, Letters{'C', 'F'},
                                           Letters{'F', 'C'}),
                         [](const auto& info) {
                             return std::string(1, info.param.left) + "_" +
                                    std::string(1, info.param.right);
                         });

TEST(FloatCompareRunPair, TwoFloatsDecideAsIeeeDoes) {
    run_branch_pairs(cases_of('F', 'F'), crossed_values(float_values, paired_float_values));
}

TEST(FloatCompareRunPair, OneFloatWithItselfKeepsItsOrderingResults) {
    std::vector<Pair_case> cases;
    for (const Comparison_key_row& row : comparison_key_rows()) {
        const bool is_signed = row.family == Comparison_family::signed_float;
        if (!is_signed && row.family != Comparison_family::unsigned_float) continue;
        if (row.left_letter != 'F' || row.right_letter != 'F') continue;
        const Op op = op_of_key(row.key, is_signed);
        Pair_side near = near_side('F', false);
        Pair_side far = near;
        far.place = Pair_place::far;
        for (const Pair_side& s : {near, far}) {
            Pair_case c;
            c.title = row.key + " of one variable";
            c.jump = row.jump_when_true;
            c.partner = row.jump_when_false;
            c.value = row.value;
            c.left = s;
            c.same = true;
            c.holds = [op](std::uint64_t x, std::uint64_t) {
                if (op == Op::ge || op == Op::le) return true;
                if (op == Op::gt || op == Op::lt) return false;
                return ieee(op, single_of(x), single_of(x));
            };
            cases.push_back(c);
        }
    }
    run_branch_pairs(cases, crossed_values(float_values, {0}));
}

} // namespace
