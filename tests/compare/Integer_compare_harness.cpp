/*
 * Generates programs of integer compares, runs them and checks the answers against a model written
 * in plain C++. A run crosses operators with left and right sides into a case list, which is cut
 * into batches of one program each. In a program, a case copies its operands from master words
 * into their places, calls the compare member and stores W0 in its own result word. The program is
 * then run once for each pair of operand values, with just the master words preset anew, so one
 * build serves the whole value grid. Mismatches from all batches gather in one report, which a
 * single expectation checks at the end.
 */
#include "Integer_compare_harness.h"

#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr Compare_operator all_operators[] = {Compare_operator::eq, Compare_operator::ne,
                                              Compare_operator::ge, Compare_operator::le,
                                              Compare_operator::gt, Compare_operator::lt};

// What a byte or a bit's byte has around it: the high byte of the word its place is written
// as, and the other bits of a bit's byte. A member that reads past its operand sees these.
constexpr std::uint16_t left_high_byte = 0xA500;
// The high bytes of the two sides are complements, as are the other bits below (0xB6 and 0x49).
// Equal operands therefore sit among bits that all differ, so a compare of too many bits gives
// unequal.
constexpr std::uint16_t right_high_byte = 0x5A00;
constexpr std::uint8_t left_other_bits = 0xB6;
constexpr std::uint8_t right_other_bits = 0x49;

// At most this many cases in one program.
constexpr std::size_t cases_per_program = 360;

// For a constant side the place keeps its default and just the text counts; for a variable side
// the text stays empty.
struct Side_case {
    Compare_kind kind;
    Side_place place;
    std::string constant; // a constant side's text
};

struct Case {
    Compare_operator op;
    Side_case left, right;
    bool same = false; // the right operand is the left one
};

// A register holding the value and the same register used as a pointer give the same number, which
// lets the pairing test treat W0 and [W0] as a clash. Near and far give -1.
int place_register(Place p) {
    switch (p) {
    case Place::w0:
    case Place::via_w0:
        return 0;
    case Place::w1:
    case Place::via_w1:
        return 1;
    case Place::w2:
    case Place::via_w2:
        return 2;
    case Place::w3:
    case Place::via_w3:
        return 3;
    default:
        return -1;
    }
}
bool is_pointer(Place p) {
    return p == Place::via_w0 || p == Place::via_w1 || p == Place::via_w2 || p == Place::via_w3;
}
bool in_register(Place p) {
    return place_register(p) >= 0 && !is_pointer(p);
}

const char* place_name(Place p) {
    switch (p) {
    case Place::near:
        return "near";
    case Place::far:
        return "far";
    case Place::w0:
        return "W0";
    case Place::w1:
        return "W1";
    case Place::w2:
        return "W2";
    case Place::w3:
        return "W3";
    case Place::via_w0:
        return "[W0]";
    case Place::via_w1:
        return "[W1]";
    case Place::via_w2:
        return "[W2]";
    case Place::via_w3:
        return "[W3]";
    }
    return "?";
}

std::string side_report(const Side_case& s) {
    if (s.kind == Compare_kind::nm) return s.constant;
    std::string text = std::string(kind_name(s.kind)) + " " + place_name(s.place.place);
    if (s.kind == Compare_kind::bi) text += " bit " + std::to_string(s.place.bit);
    return text;
}

// The side letter picks the variable, so passing 'L' for the right operand yields exactly the left
// operand's text.
std::string operand_text(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm) return s.constant;
    const Place p = s.place.place;
    if (p == Place::near) return std::string("P") + side;
    if (p == Place::far) return std::string("F") + side;
    if (is_pointer(p)) return "[W" + std::to_string(place_register(p)) + "]";
    return "WREG" + std::to_string(place_register(p));
}

// The word the side's value is copied from.
std::string master_of(const Side_case& s, char side) {
    // Bits have a master word per bit number, such as MLB7, because the wanted value must already
    // stand at that position.
    if (s.kind == Compare_kind::bi)
        return std::string("M") + side + "B" + std::to_string(s.place.bit);
    return std::string("M") + side;
}

// The side's value into its RAM place (W0 and W1 as scratch); a pointer's target too.
void copy_into_ram(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm) return;
    const Place p = s.place.place;
    // Register operands wait for copy_into_register, since the copies here overwrite W0 and W1.
    // Pointer places carry on and fill the near variable they will point to.
    if (in_register(p)) return;
    emit_instruction("Mov.w " + master_of(s, side) + ",W0");
    // The far variable is stored through its address in W1. The move writes a full word even when
    // the variable is a byte, so the byte's neighbour receives the master's high byte.
    if (p == Place::far) {
        emit_instruction(std::string("Mov.w #F") + side + ",W1");
        emit_instruction("Mov.w W0,[W1]");
    } else {
        emit_instruction(std::string("Mov.w W0,P") + side);
    }
}

// Then the registers: the value, or the pointer to the near place.
void copy_into_register(const Side_case& s, char side) {
    // Must run after the RAM copies of both sides, which would destroy W0 and W1. A byte or bit
    // operand loaded here brings the master's high byte into the upper half of the register.
    if (s.kind == Compare_kind::nm) return;
    const Place p = s.place.place;
    const int n = place_register(p);
    if (n < 0) return;
    if (is_pointer(p))
        emit_instruction(std::string("Mov.w #P") + side + ",W" + std::to_string(n));
    else
        emit_instruction("Mov.w " + master_of(s, side) + ",W" + std::to_string(n));
}

// A bit lives in a byte variable, so bits and bytes share a type.
Type_code place_type(Compare_kind kind) {
    return kind == Compare_kind::wd ? type_word : type_byte;
}

// The addresses must not overlap. The bit masters run from 0x904 to 0x922, and the places lie 4
// apart, leaving room for the word-wide copies. Results start at 0x940, and with 360 of them the
// last is at 0x940 + 718 = 0xC0E, well under the far variables at 0x2000.
std::vector<Fixture_variable> fixture(const Pair_run& run, std::size_t results) {
    std::vector<Fixture_variable> v = {{"ML", type_word, 0x900}, {"MR", type_word, 0x902}};
    for (int n = 0; n < 8; ++n) {
        v.push_back({"MLB" + std::to_string(n), type_word, 0x904 + 2 * n});
        v.push_back({"MRB" + std::to_string(n), type_word, 0x914 + 2 * n});
    }
    v.push_back({"PL", place_type(run.left), 0x930});
    v.push_back({"PR", place_type(run.right), 0x934});
    v.push_back({"FL", place_type(run.left), 0x2000});
    v.push_back({"FR", place_type(run.right), 0x2004});
    for (std::size_t k = 0; k < results; ++k)
        v.push_back({"RES" + std::to_string(k), type_word, 0x940 + 2 * static_cast<int>(k)});
    return v;
}

// The presets that put a value on a side for every case.
void add_presets(std::vector<Preset>& presets, Compare_kind kind, char side, std::uint64_t value) {
    // A constant side gets no preset, as its value is in the operand text.
    const std::string m = std::string("M") + side;
    const std::uint16_t high = side == 'L' ? left_high_byte : right_high_byte;
    if (kind == Compare_kind::bt) presets.push_back({m, high | (value & 0xFF), 2});
    if (kind == Compare_kind::wd) presets.push_back({m, value & 0xFFFF, 2});
    if (kind == Compare_kind::bi) {
        const std::uint8_t others = side == 'L' ? left_other_bits : right_other_bits;
        // All eight bit masters are set, whichever bits the cases use. For the left side and bit
        // 1, value 0 gives 0xB6 with bit 1 cleared, 0xB4, and so the word 0xA5B4; value 1 gives
        // 0xA5B6.
        for (int n = 0; n < 8; ++n) {
            const unsigned mask = 1u << n;
            const unsigned byte = (others & ~mask) | (value != 0 ? mask : 0u);
            presets.push_back({m + "B" + std::to_string(n), high | byte, 2});
        }
    }
}

std::vector<Side_case> sides_of(Compare_kind kind, const std::vector<Side_place>& places,
                                const std::vector<std::string>& constants) {
    std::vector<Side_case> sides;
    if (kind == Compare_kind::nm) {
        for (const std::string& c : constants) sides.push_back({kind, {}, c});
    } else {
        for (const Side_place& p : places) sides.push_back({kind, p, {}});
    }
    return sides;
}

// Emits the code for cases first to first + count - 1. Result names count from 0 within the
// program, so the reader must add first to find the case again.
void generate(const std::vector<Case>& cases, std::size_t first, std::size_t count, bool expand) {
    optimiser_level = expand ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Case& c = cases[first + k];
        // Both RAM copies come before either register load, because they use W0 and W1 as scratch.
        // When both operands are the same one, the left copy serves for both.
        copy_into_ram(c.left, 'L');
        if (!c.same) copy_into_ram(c.right, 'R');
        copy_into_register(c.left, 'L');
        if (!c.same) copy_into_register(c.right, 'R');
        call_member(member_name(c.op, c.left.kind, c.right.kind),
                    Member_arguments{operand_text(c.left, 'L'), c.left.place.bit,
                                     operand_text(c.right, c.same ? 'L' : 'R'), c.right.place.bit,
                                     "", 0, "1f"});
        emit_compare_value_tail();
        // The result must be saved before the next case, whose copies may reuse W0.
        emit_instruction("Mov.w W0,RES" + std::to_string(k));
    }
    // The level is global state, so it is put back before the early return as well.
    optimiser_level = 0;
    if (!expand) return;
    // Without a marker line there would be nothing to expand, and the run would pass without
    // testing the expansion.
    EXPECT_TRUE(std::any_of(asm_lines.begin(), asm_lines.end(), [](const std::string& line) {
        return line.find("nop;__use__tgoto") != std::string::npos;
    })) << "no bit jump to expand";
    EXPECT_EQ(expand_bit_test_gotos(), 1);
    // An expansion is one entry of several lines.
    TextList lines;
    // Splits at each "\r\n", so an entry "a\r\nb" becomes two lines; an entry without one is kept
    // whole.
    for (const std::string& entry : asm_lines) {
        std::size_t from = 0;
        for (std::size_t at; (at = entry.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(entry.substr(from, at - from));
        lines.push_back(entry.substr(from));
    }
    asm_lines = lines;
}

double number_of(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

bool holds(Compare_operator op, long double l, long double r) {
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

// The width in bits of a variable operand; anything other than a byte or word counts as one bit,
// so constants must not be passed.
int width_of(Compare_kind kind) {
    return kind == Compare_kind::bt ? 8 : kind == Compare_kind::wd ? 16 : 1;
}

} // namespace

const char* operator_name(Compare_operator op) {
    // Indexed by the enumerator's value, so the order of the names must follow the enumeration;
    // the same holds for the kind names below.
    static const char* const names[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    return names[static_cast<int>(op)];
}

const char* kind_name(Compare_kind kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

std::string member_name(Compare_operator op, Compare_kind left, Compare_kind right) {
    return std::string("CMP") + operator_name(op) + "__" + kind_name(left) + "__" +
           kind_name(right) + "__DS";
}

bool reference_relation(Compare_operator op, Compare_kind left_kind, std::uint64_t left_value,
                        const std::string& left_constant, Compare_kind right_kind,
                        std::uint64_t right_value, const std::string& right_constant) {
    const bool left_nm = left_kind == Compare_kind::nm;
    const bool right_nm = right_kind == Compare_kind::nm;
    // Two constants keep their signs here, so -1 is less than 0, unlike a constant ordered against
    // a variable.
    if (left_nm && right_nm) return holds(op, number_of(left_constant), number_of(right_constant));
    const bool equality = op == Compare_operator::eq || op == Compare_operator::ne;
    if (equality && (left_nm || right_nm)) {
        const std::int64_t c = std::stoll(left_nm ? left_constant : right_constant);
        const Compare_kind other = left_nm ? right_kind : left_kind;
        const std::uint64_t v = left_nm ? right_value : left_value;
        const int w = width_of(other);
        // For a byte the range is -128 to 255: -1 fits and its low bits equal 255, while 256 has
        // low bits 0 but does not fit, so it differs from byte 0. A bit needs its own test because
        // the general formula would also admit -1.
        const bool fits =
            w == 1 ? (c == 0 || c == 1)
                   : c >= -(std::int64_t{1} << (w - 1)) && c <= (std::int64_t{1} << w) - 1;
        const std::uint64_t mask = (std::uint64_t{1} << w) - 1;
        const bool equal = fits && (static_cast<std::uint64_t>(c) & mask) == v;
        // EQ returns equal itself, NE its opposite.
        return (op == Compare_operator::eq) == equal;
    }
    // In the ordering operators a constant is cut to 32 bits without sign: -1 becomes 4294967295,
    // above any word, and 4294967296 becomes 0.
    const auto number = [](bool nm, std::uint64_t value, const std::string& constant) {
        return nm ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::stoll(constant)))
                  : value;
    };
    return holds(op, static_cast<long double>(number(left_nm, left_value, left_constant)),
                 static_cast<long double>(number(right_nm, right_value, right_constant)));
}

void run_compare_pairs(const Pair_run& run) {
    // The members have to be registered before generate calls them by name.
    register_generator_members();
    std::vector<Case> cases;
    const std::vector<Compare_operator> ops =
        run.operators.empty()
            ? std::vector<Compare_operator>(std::begin(all_operators), std::end(all_operators))
            : run.operators;
    for (const Compare_operator op : ops)
        for (const Side_case& l : sides_of(run.left, run.left_places, run.left_constants)) {
            // One list of places serves both sides here, so the right side's places and constants
            // are not crossed in.
            if (run.right_is_left) {
                cases.push_back({op, l, l, true});
                continue;
            }
            for (const Side_case& r : sides_of(run.right, run.right_places, run.right_constants)) {
                const int lr = l.kind == Compare_kind::nm ? -1 : place_register(l.place.place);
                const int rr = r.kind == Compare_kind::nm ? -1 : place_register(r.place.place);
                // W0 beside [W0] is dropped too. Two near or two far operands stay, since -1 is
                // excluded and the sides have separate variables. Two byte operands over
                // byte_places make 64 pairs, less 10 clashes, so 54, and 324 cases with six
                // operators.
                if (lr >= 0 && lr == rr) continue; // one register cannot hold both
                cases.push_back({op, l, r});
            }
        }
    // A side without values of its own still needs one turn of its loop; an empty list would skip
    // the runs altogether.
    const std::vector<std::uint64_t> none = {0};
    const auto& left_values = run.left == Compare_kind::nm ? none : run.left_values;
    const auto& right_values =
        run.right == Compare_kind::nm || run.right_is_left ? none : run.right_values;

    std::string report;
    std::size_t checked = 0;
    // Bytes against constant_grid, for example, give 8 * 24 * 6 = 1152 cases, split into programs
    // of 360, 360, 360 and 72.
    for (std::size_t first = 0; first < cases.size(); first += cases_per_program) {
        const std::size_t count = std::min(cases_per_program, cases.size() - first);
        Generated_program program(fixture(run, count),
                                  [&] { generate(cases, first, count, run.expand_bit_jumps); });
        for (const std::uint64_t lv : left_values)
            for (const std::uint64_t rv : right_values) {
                std::vector<Preset> presets;
                add_presets(presets, run.left, 'L', lv);
                if (!run.right_is_left) add_presets(presets, run.right, 'R', rv);
                program.run(presets);
                for (std::size_t k = 0; k < count; ++k) {
                    const Case& c = cases[first + k];
                    // With the same operand on both sides, rv is just the placeholder 0, so the
                    // left value stands for both.
                    const std::uint64_t r_value = c.same ? lv : rv;
                    const bool expected =
                        reference_relation(c.op, c.left.kind, lv, c.left.constant, c.right.kind,
                                           r_value, c.right.constant);
                    const std::uint64_t got = program.read("RES" + std::to_string(k));
                    ++checked;
                    // The result must be exactly 1 or 0; any other word left in W0 counts as a
                    // mismatch.
                    if (got == (expected ? 1u : 0u)) continue;
                    report +=
                        member_name(c.op, c.left.kind, c.right.kind) + " " + side_report(c.left) +
                        ", " + side_report(c.right) + " with " +
                        (c.left.kind == Compare_kind::nm ? c.left.constant : std::to_string(lv)) +
                        ", " +
                        (c.right.kind == Compare_kind::nm ? c.right.constant
                                                          : std::to_string(r_value)) +
                        ": expected " + (expected ? "1" : "0") + ", got " + std::to_string(got) +
                        "\n";
                }
            }
    }
    // One expectation after all batches, so a failure lists every wrong case instead of stopping
    // at the first.
    EXPECT_TRUE(report.empty()) << run.title << ", " << checked << " results:\n" << report;
}

// The values sit at the ends of the range and around 127 and 128, where signed and unsigned order
// part.
const std::vector<std::uint64_t>& byte_grid() {
    static const std::vector<std::uint64_t> v = {0, 1, 127, 128, 254, 255};
    return v;
}
// Keeps the byte edges because words are also compared with bytes: 255 and 256 differ just above
// the low byte.
const std::vector<std::uint64_t>& word_grid() {
    static const std::vector<std::uint64_t> v = {0,   1,     127,   128,   254,  255,
                                                 256, 32767, 32768, 65534, 65535};
    return v;
}
const std::vector<std::uint64_t>& bit_grid() {
    static const std::vector<std::uint64_t> v = {0, 1};
    return v;
}
// Holds values just inside and outside the ranges reference_relation tests, such as -128 and -129
// for a byte. 65536 and 4294967296 have zero low bits, so cutting them short would make them look
// like 0.
const std::vector<std::string>& constant_grid() {
    static const std::vector<std::string> v = {
        "0",     "1",          "2",          "30",    "31",    "32",    "127",    "128",
        "254",   "255",        "256",        "32767", "32768", "65534", "65535",  "65536",
        "70000", "4294967295", "4294967296", "-1",    "-128",  "-129",  "-32768", "-32769"};
    return v;
}
const std::vector<Side_place>& byte_places() {
    static const std::vector<Side_place> v = {{Place::near},   {Place::far},   {Place::w0},
                                              {Place::w1},     {Place::w2},    {Place::via_w0},
                                              {Place::via_w1}, {Place::via_w3}};
    return v;
}
// Unlike the byte places, W3 serves here both as a value and as a pointer, in place of W2.
const std::vector<Side_place>& word_places() {
    static const std::vector<Side_place> v = {{Place::near},   {Place::far},   {Place::w0},
                                              {Place::w1},     {Place::w3},    {Place::via_w0},
                                              {Place::via_w1}, {Place::via_w3}};
    return v;
}
// Takes the two end bits of the byte; no place goes through a pointer.
const std::vector<Side_place>& bit_places() {
    static const std::vector<Side_place> v = {{Place::near, 0}, {Place::near, 7}, {Place::far, 0},
                                              {Place::far, 7},  {Place::w0, 7},   {Place::w1, 0},
                                              {Place::w2, 7}};
    return v;
}
