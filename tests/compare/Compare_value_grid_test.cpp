// The integer compare-to-value members run on the simulator. Each case copies the run's two
// operand values into its places (near and far variables, W registers, a variable behind a
// pointer), fills W0 with a pattern in both bytes unless W0 holds an operand, sets or clears
// the zero flag, calls the value member and keeps W0 in a result word of its own. The jump
// member of the same key runs on the same operands as a value (the label "1f" and the tail).
// Every result must be the whole word 0 or 1 and equal the relation of the unsigned operands;
// so the value member gives 1 exactly when the jump member jumps. One program holds many
// cases; each run presets the operand values.

#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/compare/Compares.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using K = Compare_kind;

// A constant's text and its whole value as an integer (the digits before any other
// character, the sign applied); two constants are compared by their texts as numbers.
struct Constant {
    std::string text;
    std::int64_t whole;
};

const std::vector<Constant> constants = {
    {"0", 0},         {"1", 1},         {"254", 254},
    {"255", 255},     {"256", 256},     {"65535", 65535},
    {"65536", 65536}, {"70000", 70000}, {"4294967295", 4294967295LL},
    {"-1", -1},       {"-129", -129},   {"254.9", 254}};

// Where a variable operand stands: "near", "far", "W<n>" (W<n>:W<n+1> for a dword) or
// "[W<n>]" (the near variable behind that pointer).
struct Place {
    std::string where;
    std::uint8_t bit = 0; // a bit operand's number
};

struct Side {
    K kind;
    Place place;
    const Constant* constant = nullptr; // a constant side
};

bool is_register(const std::string& where) {
    return where[0] == 'W';
}
bool is_pointer(const std::string& where) {
    return where[0] == '[';
}
int register_of(const std::string& where) {
    return std::stoi(where.substr(is_pointer(where) ? 2 : 1));
}

std::set<int> registers_of(const Side& s) {
    std::set<int> set;
    if (s.constant != nullptr) return set;
    if (is_register(s.place.where)) {
        set.insert(register_of(s.place.where));
        if (s.kind == K::dw) set.insert(register_of(s.place.where) + 1);
    } else if (is_pointer(s.place.where)) {
        set.insert(register_of(s.place.where));
    }
    return set;
}

// The fixture: the run's values in SRCL and SRCR, the operands' near and far variables, and
// the result words.
constexpr int max_cases = 240;

std::vector<Fixture_variable> fixture() {
    std::vector<Fixture_variable> v = {{"SRCL", type_dword, 0x900},  {"SRCR", type_dword, 0x904},
                                       {"OPL", type_dword, 0x910},   {"OPR", type_dword, 0x918},
                                       {"OPLF", type_dword, 0x2000}, {"OPRF", type_dword, 0x2008}};
    for (int k = 0; k < max_cases; ++k)
        v.push_back({"R" + std::to_string(k), type_word, 0x1000 + 2 * k});
    return v;
}

std::string variable_of(bool left, const std::string& where) {
    return std::string(left ? "OPL" : "OPR") + (where == "far" ? "F" : "");
}

// The operand's text for the member.
std::string operand_text(bool left, const Side& s) {
    if (s.constant != nullptr) return s.constant->text;
    const std::string& where = s.place.where;
    if (is_register(where)) return "WREG" + where.substr(1);
    if (is_pointer(where)) return where;
    return variable_of(left, where);
}

void copy_into_variable(bool left, const Side& s) {
    if (s.constant != nullptr || is_register(s.place.where)) return;
    const std::string source = left ? "SRCL" : "SRCR";
    const std::string target = variable_of(left, s.place.where);
    emit_instruction("Mov.w " + source + ",W0");
    emit_instruction("Mov.w W0," + target);
    emit_instruction("Mov.w " + source + "HH,W0");
    emit_instruction("Mov.w W0," + target + "HH");
}

void load_registers(bool left, const Side& s) {
    if (s.constant != nullptr) return;
    const std::string source = left ? "SRCL" : "SRCR";
    const std::string& where = s.place.where;
    if (is_register(where)) {
        const int n = register_of(where);
        emit_instruction("Mov.w " + source + ",W" + std::to_string(n));
        if (s.kind == K::dw) emit_instruction("Mov.w " + source + "HH,W" + std::to_string(n + 1));
    } else if (is_pointer(where)) {
        emit_instruction("Mov.w #" + variable_of(left, "near") + ",W" +
                         std::to_string(register_of(where)));
    }
}

// How the case calls: the value member with the zero flag set or clear, or the jump member.
enum class Call : std::uint8_t { value_zero_set, value_zero_clear, jump };

struct Case {
    const Compare_value_row* row;
    Side left, right;
    bool same_text = false; // the right operand is the left one's text
    Call call;
};

void write_case(const Case& c, int k) {
    copy_into_variable(true, c.left);
    if (!c.same_text) copy_into_variable(false, c.right);
    load_registers(true, c.left);
    if (!c.same_text) load_registers(false, c.right);
    std::set<int> used = registers_of(c.left);
    for (const int n : registers_of(c.right)) used.insert(n);
    if (used.count(0) == 0) emit_instruction("Mov.w #42435,W0"); // 0xA5C3
    const std::string left = operand_text(true, c.left);
    const std::string right = c.same_text ? left : operand_text(false, c.right);
    const Member_arguments a{left, c.left.place.bit, right, c.right.place.bit, "", 0, ""};
    if (c.call == Call::jump) {
        Member_arguments j = a;
        j.label = "1f";
        call_member(compare_value_jump_member(*c.row), j);
        emit_compare_value_tail();
    } else {
        emit_instruction(c.call == Call::value_zero_set ? "Bset.b SR,#1" : "Bclr.b SR,#1");
        call_member(c.row->name, a);
    }
    emit_instruction("Mov.w W0,R" + std::to_string(k));
}

std::uint64_t operand_value(K kind, std::uint64_t raw, std::uint8_t bit) {
    switch (kind) {
    case K::bt:
        return raw & 0xFF;
    case K::wd:
        return raw & 0xFFFF;
    case K::bi:
        return (raw >> bit) & 1;
    default:
        return raw & 0xFFFFFFFF;
    }
}

template <typename Number> bool holds(Compare_operator op, Number l, Number r) {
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

// = and <> with a constant that fits neither the operand's unsigned nor its signed range are
// never equal; inside it the low bits count. A bit is 0 or 1 against the constant's value.
bool constant_equals(const Constant& c, K kind, std::uint64_t value) {
    if (kind == K::bi) return static_cast<std::uint32_t>(c.whole) == value;
    const int bits = kind == K::bt ? 8 : kind == K::wd ? 16 : 32;
    const std::int64_t low = -(std::int64_t{1} << (bits - 1));
    const std::int64_t high = (std::int64_t{1} << bits) - 1;
    if (c.whole < low || c.whole > high) return false;
    return (static_cast<std::uint64_t>(c.whole) & static_cast<std::uint64_t>(high)) == value;
}

bool reference(const Case& c, std::uint64_t left_raw, std::uint64_t right_raw) {
    const Compare_operator op = c.row->op;
    if (c.left.constant != nullptr && c.right.constant != nullptr)
        return holds(op, std::stod(c.left.constant->text), std::stod(c.right.constant->text));
    if (c.same_text) right_raw = left_raw;
    const std::uint64_t l = operand_value(c.left.kind, left_raw, c.left.place.bit);
    const std::uint64_t r = operand_value(c.right.kind, right_raw, c.right.place.bit);
    const bool equality = op == Compare_operator::eq || op == Compare_operator::ne;
    if (equality && (c.left.constant != nullptr || c.right.constant != nullptr)) {
        const bool equal = c.left.constant != nullptr
                               ? constant_equals(*c.left.constant, c.right.kind, r)
                               : constant_equals(*c.right.constant, c.left.kind, l);
        return equal == (op == Compare_operator::eq);
    }
    const auto value_of = [](const Side& s, std::uint64_t v) -> std::uint64_t {
        return s.constant != nullptr ? static_cast<std::uint32_t>(s.constant->whole) : v;
    };
    return holds(op, value_of(c.left, l), value_of(c.right, r));
}

// The raw values a run presets for a variable side: a byte in a W register has a high byte
// that must not count; a bit's holding byte (word in a register) with the bit alone, all but
// the bit, none and all.
std::vector<std::uint64_t> values_of(const Side& s) {
    if (s.constant != nullptr) return {0};
    const bool in_register = is_register(s.place.where);
    switch (s.kind) {
    case K::bt:
        if (in_register) return {0, 1, 127, 128, 254, 255, 0x1FF, 0xFF00};
        return {0, 1, 127, 128, 254, 255};
    case K::wd:
        return {0, 1, 127, 128, 254, 255, 256, 32767, 32768, 65534, 65535};
    case K::bi: {
        const std::uint64_t all = in_register ? 0xFFFF : 0xFF;
        const std::uint64_t m = std::uint64_t{1} << s.place.bit;
        return {0, m, all ^ m, all};
    }
    default:
        return {0,     1,     127,   128,   254,        255,        256,       32767,
                32768, 65534, 65535, 65536, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    }
}

// The cases of one program run over the same values: the cross of both sides' value lists.
void run_program(const std::vector<Case>& cases, bool expand, std::string& report) {
    const auto generate = [&] {
        optimiser_level = expand ? 1 : 0;
        for (std::size_t k = 0; k < cases.size(); ++k) write_case(cases[k], static_cast<int>(k));
        if (expand) {
            EXPECT_EQ(expand_bit_test_gotos(), 1);
        }
        optimiser_level = 0;
    };
    Generated_program program(fixture(), generate);
    const Case& first = cases.front();
    for (const std::uint64_t l : values_of(first.left))
        for (const std::uint64_t r :
             first.same_text ? std::vector<std::uint64_t>{0} : values_of(first.right)) {
            program.run({{"SRCL", l}, {"SRCR", r}});
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Case& c = cases[k];
                const std::uint64_t got = program.read("R" + std::to_string(k));
                const std::uint64_t expected = reference(c, l, r) ? 1 : 0;
                if (got == expected) continue;
                const char* how = c.call == Call::jump             ? "jump member"
                                  : c.call == Call::value_zero_set ? "zero flag set"
                                                                   : "zero flag clear";
                report +=
                    std::string(c.row->name) + "(" + operand_text(true, c.left) +
                    (c.left.kind == K::bi ? "," + std::to_string(c.left.place.bit) : "") + ", " +
                    (c.same_text ? operand_text(true, c.left) : operand_text(false, c.right)) +
                    (c.right.kind == K::bi ? "," + std::to_string(c.right.place.bit) : "") + ") " +
                    how + " with " + std::to_string(l) + ", " + std::to_string(r) + ": expected " +
                    std::to_string(expected) + ", got " + std::to_string(got) + "\n";
            }
        }
}

void run_cases(const std::vector<Case>& cases, bool expand = false) {
    std::string report;
    // Cases of one kind pair and places share their value lists; group them so.
    std::vector<Case> batch;
    const auto flush = [&] {
        if (!batch.empty()) run_program(batch, expand, report);
        batch.clear();
    };
    for (const Case& c : cases) {
        if (!batch.empty()) {
            const Case& b = batch.front();
            const bool same_values = values_of(b.left) == values_of(c.left) &&
                                     values_of(b.right) == values_of(c.right) &&
                                     b.same_text == c.same_text;
            if (!same_values || batch.size() == max_cases) flush();
        }
        batch.push_back(c);
    }
    flush();
    EXPECT_TRUE(report.empty()) << cases.size() << " cases:\n" << report;
}

const std::vector<Place>& places_of(K kind) {
    static const std::vector<Place> bytes = {{"near"}, {"far"}, {"W0"}, {"W1"},
                                             {"W2"},   {"W3"},  {"W4"}, {"[W3]"}};
    static const std::vector<Place> words = {{"near"}, {"far"}, {"W0"}, {"W1"},
                                             {"W2"},   {"W3"},  {"W4"}, {"[W3]"}};
    static const std::vector<Place> dwords = {{"near"}, {"far"}, {"W0"},  {"W1"},
                                              {"W2"},   {"W4"},  {"[W0]"}};
    static const std::vector<Place> bits = {{"near", 0}, {"near", 7}, {"far", 0},
                                            {"far", 7},  {"W2", 7},   {"W1", 0}};
    switch (kind) {
    case K::bt:
        return bytes;
    case K::wd:
        return words;
    case K::dw:
        return dwords;
    default:
        return bits;
    }
}

std::vector<const Compare_value_row*> integer_rows(K left, K right) {
    std::vector<const Compare_value_row*> rows;
    for (const Compare_value_row& row : compare_value_rows())
        if (row.left == left && row.right == right) rows.push_back(&row);
    return rows;
}

void add_calls(std::vector<Case>& cases, const Compare_value_row* row, const Side& l, const Side& r,
               bool same_text = false) {
    for (const Call call : {Call::value_zero_set, Call::value_zero_clear, Call::jump})
        cases.push_back({row, l, r, same_text, call});
}

// Every row of the kind pairs, each side in each of its places (pairs of places that share a
// register left out), a constant side over the constants.
std::vector<Case> pair_cases(K left, K right, const std::vector<Place>& left_places,
                             const std::vector<Place>& right_places) {
    const auto sides = [](K kind, const std::vector<Place>& places) {
        std::vector<Side> out;
        if (kind == K::nm) {
            for (const Constant& c : constants) out.push_back({kind, {}, &c});
        } else {
            for (const Place& p : places) out.push_back({kind, p});
        }
        return out;
    };
    const std::vector<Side> lefts = sides(left, left_places);
    const std::vector<Side> rights = sides(right, right_places);
    std::vector<Case> cases;
    for (const Side& l : lefts)
        for (const Side& r : rights) {
            bool clash = false;
            for (const int n : registers_of(l)) clash = clash || registers_of(r).count(n) != 0;
            if (clash) continue;
            for (const Compare_value_row* row : integer_rows(left, right))
                add_calls(cases, row, l, r);
        }
    return cases;
}

std::vector<Case> pair_cases(K left, K right) {
    return pair_cases(left, right, places_of(left), places_of(right));
}

const K variable_kinds[] = {K::bt, K::bi, K::wd, K::dw};

class CompareValueGrid : public testing::TestWithParam<K> {};

std::string kind_name(const testing::TestParamInfo<K>& info) {
    static const char* const names[] = {"byte", "constant", "bit", "word", "dword"};
    return names[static_cast<int>(info.param)];
}

TEST_P(CompareValueGrid, AgainstEachVariableKindInEveryPlace) {
    std::vector<Case> cases;
    for (const K right : variable_kinds) {
        const std::vector<Case> more = pair_cases(GetParam(), right);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    run_cases(cases);
}

TEST_P(CompareValueGrid, AgainstTheConstantsOnEitherSide) {
    std::vector<Case> cases = pair_cases(GetParam(), K::nm);
    const std::vector<Case> more = pair_cases(K::nm, GetParam());
    cases.insert(cases.end(), more.begin(), more.end());
    run_cases(cases);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CompareValueGrid, testing::ValuesIn(variable_kinds), kind_name);

TEST(CompareValueGridOf, OneVariableOnBothSides) {
    std::vector<Case> cases;
    for (const K kind : variable_kinds)
        for (const Place& p : places_of(kind)) {
            // A dword in W1:W2 compared with itself is left to the dword members' own tests.
            if (kind == K::dw && p.where == "W1") continue;
            for (const Compare_value_row* row : integer_rows(kind, kind)) {
                const Side side{kind, p};
                add_calls(cases, row, side, side, true);
            }
        }
    run_cases(cases);
}

TEST(CompareValueGridOf, TwoConstants) {
    const std::vector<Constant> texts = {{"3", 3},       {"3.0", 3},  {"2.5", 2},
                                         {"-1", -1},     {"0", 0},    {"2", 2},
                                         {"254.9", 254}, {"-0.5", 0}, {"255", 255}};
    std::vector<Case> cases;
    for (const Constant& l : texts)
        for (const Constant& r : texts)
            for (const Compare_value_row* row : integer_rows(K::nm, K::nm))
                add_calls(cases, row, {K::nm, {}, &l}, {K::nm, {}, &r});
    run_cases(cases);
}

// The bit members once more with the optimiser's bit-jump markers expanded.
TEST(CompareValueGridOf, BitsWithTheirJumpMarkersExpanded) {
    std::vector<Case> cases;
    const std::vector<Place> bits = {{"near", 7}, {"far", 0}};
    for (const K other : {K::bt, K::nm, K::bi, K::wd, K::dw}) {
        for (const Case& c : pair_cases(K::bi, other, bits, {{"near"}, {"far", 7}}))
            cases.push_back(c);
        for (const Case& c : pair_cases(other, K::bi, {{"far"}, {"near", 0}}, bits))
            cases.push_back(c);
    }
    run_cases(cases, true);
}

} // namespace
