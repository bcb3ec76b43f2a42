/*
 * Runs signed compare members on the simulator and checks each result against a reference
 * calculated here in C++. run_signed_pairs builds the cases from operators, places and constants,
 * drops pairs that need the same register, and packs the rest into programs. For each case
 * generate copies the operands from master variables into their places, calls the member and
 * stores its 0 or 1 in a result word. The program is generated once and then run for each pair of
 * values, which reach it through presets of the masters. RAM places have to be filled before
 * registers, because the copying uses W0 and W1.
 */
#include "Signed_compare_eq_ge_harness.h"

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
#include <set>

namespace {

// Used when a run names no operators of its own. GT and LT are left out, so a run that wants them
// has to list them.
constexpr Compare_operator default_operators[] = {Compare_operator::eq, Compare_operator::ne,
                                                  Compare_operator::ge, Compare_operator::le};

// What a byte or a bit's byte has around it: the high byte of the word its place is written
// as, and the other bits of a bit's byte. A member that reads past its operand sees these.
constexpr std::uint16_t left_high_byte = 0xA500;
// The complement of the left side's 0xA5, so a stray high byte differs between the two sides in
// each bit and cannot cancel out in a comparison.
constexpr std::uint16_t right_high_byte = 0x5A00;
// The two patterns are complements (0xB6 and 0x49 together make 0xFF), so the bits around two
// tested bits with the same number differ as well. A member that forgets its mask then sees
// unequal bytes.
constexpr std::uint8_t left_other_bits = 0xB6;
constexpr std::uint8_t right_other_bits = 0x49;

// Limits the length of one program and its result words: 360 words from 0x980 end below 0xC50,
// well under the far variables at 0x2000.
constexpr std::size_t cases_per_program = 360;

// One operand of a case. A constant side uses the text and leaves the place at its default; the
// other kinds use the place and leave the text empty.
struct Side_case {
    Compare_kind kind;
    Spot_place place;
    std::string constant; // a constant side's text
};

struct Case {
    Compare_operator op;
    Side_case left, right;
    // When set, both operands are the left side's own place: the right side is neither copied nor
    // preset, and its value is the left one.
    bool same = false;
};

// Gives the number both for a value held in a register and for a pointer in it, and -1 for a RAM
// place. Callers that must tell the first two apart ask is_pointer.
int spot_register(Spot s) {
    switch (s) {
    case Spot::w0:
    case Spot::via_w0:
        return 0;
    case Spot::w1:
    case Spot::via_w1:
        return 1;
    case Spot::w2:
    case Spot::via_w2:
        return 2;
    case Spot::w3:
    case Spot::via_w3:
        return 3;
    case Spot::w4:
        return 4;
    default:
        return -1;
    }
}
bool is_pointer(Spot s) {
    return s == Spot::via_w0 || s == Spot::via_w1 || s == Spot::via_w2 || s == Spot::via_w3;
}
// True for a value held in the register itself. A pointer is excluded, because its value lies in
// RAM and has to be copied there.
bool in_register(Spot s) {
    return spot_register(s) >= 0 && !is_pointer(s);
}
bool is_far(Spot s) {
    return s == Spot::far || s == Spot::far_signed;
}

const char* spot_name(Spot s) {
    switch (s) {
    case Spot::near:
        return "near";
    case Spot::near_signed:
        return "near signed";
    case Spot::far:
        return "far";
    case Spot::far_signed:
        return "far signed";
    case Spot::w0:
        return "W0";
    case Spot::w1:
        return "W1";
    case Spot::w2:
        return "W2";
    case Spot::w3:
        return "W3";
    case Spot::w4:
        return "W4";
    case Spot::via_w0:
        return "[W0]";
    case Spot::via_w1:
        return "[W1]";
    case Spot::via_w2:
        return "[W2]";
    case Spot::via_w3:
        return "[W3]";
    }
    return "?";
}

const char* kind_text(Compare_kind kind) {
    // The table is indexed by the enumerator's number, so its order has to follow the declaration
    // of Compare_kind. The texts also form the member names.
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

const char* operator_text(Compare_operator op) {
    // Indexed in the same way: a new or moved operator in the enumeration needs the same change
    // here, or the wrong member is called.
    static const char* const names[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    return names[static_cast<int>(op)];
}

std::string side_report(const Side_case& s) {
    if (s.kind == Compare_kind::nm) return s.constant;
    std::string text = std::string(kind_text(s.kind)) + " " + spot_name(s.place.spot);
    if (s.kind == Compare_kind::bi) text += " bit " + std::to_string(s.place.bit);
    return text;
}

// The registers the side occupies (a dword two) or points through.
std::set<int> registers_of(const Side_case& s) {
    if (s.kind == Compare_kind::nm) return {};
    const int n = spot_register(s.place.spot);
    if (n < 0) return {};
    // A dword in W1 also fills W2 and so clashes with a pointer in W2. A dword behind a pointer
    // takes just the pointer's register.
    if (s.kind == Compare_kind::dw && !is_pointer(s.place.spot)) return {n, n + 1};
    return {n};
}

// The variable of the side's place: P near, Q near signed, F far, G far signed.
std::string place_variable(Spot spot, char side) {
    switch (spot) {
    case Spot::near_signed:
        return std::string("Q") + side;
    case Spot::far:
        return std::string("F") + side;
    case Spot::far_signed:
        return std::string("G") + side;
    // Pointer spots arrive here too: their target is the near variable P of the side, the one
    // whose address copy_into_register loads.
    default:
        return std::string("P") + side;
    }
}

// The operand as the member receives it, such as "[W1]", "WREG1" or "FL". A bit's number is not
// part of the text; it is passed beside it.
std::string operand_text(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm) return s.constant;
    const Spot p = s.place.spot;
    if (is_pointer(p)) return "[W" + std::to_string(spot_register(p)) + "]";
    if (in_register(p)) return "WREG" + std::to_string(spot_register(p));
    return place_variable(p, side);
}

// The variable the side's value is copied from.
std::string master_of(const Side_case& s, char side) {
    // A bit has one master for each bit number, such as MLB7. The cases of one program test
    // different bits, while the presets are written once for the whole run.
    if (s.kind == Compare_kind::bi)
        return std::string("M") + side + "B" + std::to_string(s.place.bit);
    return std::string("M") + side;
}

int words_of(Compare_kind kind) {
    return kind == Compare_kind::dw ? 2 : 1;
}

// The side's value into its RAM place, W0 and W1 as scratch (a pointer's target too).
void copy_into_ram(const Side_case& s, char side) {
    // Register sides wait for copy_into_register, since W0 and W1 are overwritten below. Pointer
    // sides do not return here, because their target must be filled.
    if (s.kind == Compare_kind::nm || in_register(s.place.spot)) return;
    const std::string m = master_of(s, side);
    const std::string place = place_variable(s.place.spot, side);
    // A far variable cannot be named directly in a Mov, so its address goes into W1. The first
    // store moves W1 on by 2, to where a dword's upper word belongs.
    if (is_far(s.place.spot)) {
        emit_instruction("Mov.w #" + place + ",W1");
        emit_instruction("Mov.w " + m + ",W0");
        emit_instruction("Mov.w W0,[W1++]");
        if (words_of(s.kind) == 2) {
            emit_instruction("Mov.w " + m + "HH,W0");
            emit_instruction("Mov.w W0,[W1]");
        }
        return;
    }
    // A byte is moved as a whole word too, so that the pattern in the master's high byte arrives
    // next to it.
    emit_instruction("Mov.w " + m + ",W0");
    emit_instruction("Mov.w W0," + place);
    if (words_of(s.kind) == 2) {
        emit_instruction("Mov.w " + m + "HH,W0");
        emit_instruction("Mov.w W0," + place + "HH");
    }
}

// Then the registers: the value, or the pointer to the near place.
void copy_into_register(const Side_case& s, char side) {
    // Has to run after both sides' RAM copies, which use W0 and W1. The loads below need no
    // scratch register, so the second side does not disturb the first.
    if (s.kind == Compare_kind::nm) return;
    const int n = spot_register(s.place.spot);
    if (n < 0) return;
    if (is_pointer(s.place.spot)) {
        emit_instruction(std::string("Mov.w #P") + side + ",W" + std::to_string(n));
        return;
    }
    const std::string m = master_of(s, side);
    emit_instruction("Mov.w " + m + ",W" + std::to_string(n));
    if (words_of(s.kind) == 2) emit_instruction("Mov.w " + m + "HH,W" + std::to_string(n + 1));
}

// A bit lives in a byte variable. A constant side gets one as well, which no case then uses.
Type_code place_type(Compare_kind kind) {
    switch (kind) {
    case Compare_kind::wd:
        return type_word;
    case Compare_kind::dw:
        return type_dword;
    default:
        return type_byte;
    }
}

// Lays out the variables without overlap: the masters from 0x900, the near places from 0x940, the
// far ones from 0x2000 and the result words from 0x980.
std::vector<Fixture_variable> fixture(const Signed_run& run, std::size_t results) {
    std::vector<Fixture_variable> v = {{"ML", type_dword, 0x900}, {"MR", type_dword, 0x904}};
    for (int n = 0; n < 8; ++n) {
        // Eight words for each side: MLB7 ends at 0x917 and MRB0 begins at 0x918.
        v.push_back({"MLB" + std::to_string(n), type_word, 0x908 + 2 * n});
        v.push_back({"MRB" + std::to_string(n), type_word, 0x918 + 2 * n});
    }
    const Compare_kind kinds[2] = {run.left, run.right};
    const char sides[2] = {'L', 'R'};
    for (int k = 0; k < 2; ++k) {
        const std::string s(1, sides[k]);
        const Type_code t = place_type(kinds[k]);
        // Steps of 8 leave room for a dword on each side. The last field, where given, makes the
        // variable a signed one, so Q and G differ from P and F in their declared type and
        // address.
        v.push_back({"P" + s, t, 0x940 + 8 * k});
        v.push_back({"Q" + s, t, 0x950 + 8 * k, true});
        v.push_back({"F" + s, t, 0x2000 + 8 * k});
        v.push_back({"G" + s, t, 0x2010 + 8 * k, true});
    }
    for (std::size_t k = 0; k < results; ++k)
        v.push_back({"RES" + std::to_string(k), type_word, 0x980 + 2 * static_cast<int>(k)});
    return v;
}

// Writes one side's value into its master; the last number of a preset is its size in bytes. The
// high byte is added for bytes and bits, since words and dwords fill their masters themselves.
void add_presets(std::vector<Preset>& presets, Compare_kind kind, char side, std::uint64_t value) {
    const std::string m = std::string("M") + side;
    const std::uint16_t high = side == 'L' ? left_high_byte : right_high_byte;
    switch (kind) {
    case Compare_kind::bt:
        presets.push_back({m, high | (value & 0xFF), 2});
        return;
    case Compare_kind::wd:
        presets.push_back({m, value & 0xFFFF, 2});
        return;
    case Compare_kind::dw:
        presets.push_back({m, value & 0xFFFFFFFF, 4});
        return;
    case Compare_kind::bi: {
        const std::uint8_t others = side == 'L' ? left_other_bits : right_other_bits;
        // The value goes into each of the eight masters at its own bit. For the left side, bit 7
        // and value 0, 0xB6 loses its top bit and becomes 0x36, so the master holds 0xA536.
        for (int n = 0; n < 8; ++n) {
            const unsigned mask = 1u << n;
            const unsigned byte = (others & ~mask) | (value != 0 ? mask : 0u);
            presets.push_back({m + "B" + std::to_string(n), high | byte, 2});
        }
        return;
    }
    default:
        return;
    }
}

std::vector<Side_case> sides_of(Compare_kind kind, const std::vector<Spot_place>& places,
                                const std::vector<std::string>& constants) {
    std::vector<Side_case> sides;
    if (kind == Compare_kind::nm) {
        for (const std::string& c : constants) sides.push_back({kind, {}, c});
    } else {
        for (const Spot_place& p : places) sides.push_back({kind, p, {}});
    }
    return sides;
}

// Writes the program's cases; with expand, true when some bit jump was written as a marker.
bool generate(const std::vector<Case>& cases, std::size_t first, std::size_t count, bool expand) {
    // At level 1 the members write their bit jumps as markers, which are expanded below once the
    // cases are complete.
    optimiser_level = expand ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Case& c = cases[first + k];
        // The order of these four copies matters: both RAM places first, then the registers. For a
        // case with itself the right side is left out, as the call below names the left operand
        // twice.
        copy_into_ram(c.left, 'L');
        if (!c.same) copy_into_ram(c.right, 'R');
        copy_into_register(c.left, 'L');
        if (!c.same) copy_into_register(c.right, 'R');
        call_member(signed_member_name(c.op, c.left.kind, c.right.kind),
                    Member_arguments{operand_text(c.left, 'L'), c.left.place.bit,
                                     operand_text(c.right, c.same ? 'L' : 'R'), c.right.place.bit,
                                     "", 0, "1f"});
        // The member jumps to 1 when the relation holds and falls through otherwise, so the tail
        // has to follow it directly. It leaves 1 or 0 in W0, which is stored before the next case
        // uses W0.
        emit_compare_value_tail();
        emit_instruction("Mov.w W0,RES" + std::to_string(k));
    }
    optimiser_level = 0;
    if (!expand) return false;
    // The markers are looked for before the expansion, which replaces them.
    const bool markers =
        std::any_of(asm_lines.begin(), asm_lines.end(), [](const std::string& line) {
            return line.find("nop;__use__tgoto") != std::string::npos;
        });
    EXPECT_EQ(expand_bit_test_gotos(), 1);
    // An expansion is one entry of several lines.
    TextList lines;
    // Splits an entry at its line ends, so that each list element is one line again: "a\r\nb"
    // gives "a" and then, after the loop, "b". An entry without a line end passes through
    // unchanged.
    for (const std::string& entry : asm_lines) {
        std::size_t from = 0;
        for (std::size_t at; (at = entry.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(entry.substr(from, at - from));
        lines.push_back(entry.substr(from));
    }
    asm_lines = lines;
    return markers;
}

// The numbers come as long double so that one function serves both the 32-bit integers and the
// constants read with fractions; both convert exactly.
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

int width_of(Compare_kind kind) {
    switch (kind) {
    case Compare_kind::bt:
        return 8;
    case Compare_kind::wd:
        return 16;
    case Compare_kind::dw:
        return 32;
    default:
        return 1;
    }
}

// A variable's pattern as the signed number of its width; a bit's value.
std::int64_t signed_value(Compare_kind kind, std::uint64_t v) {
    switch (kind) {
    case Compare_kind::bt:
        return static_cast<std::int8_t>(v & 0xFF);
    case Compare_kind::wd:
        return static_cast<std::int16_t>(v & 0xFFFF);
    case Compare_kind::dw:
        return static_cast<std::int32_t>(v & 0xFFFFFFFF);
    default:
        return static_cast<std::int64_t>(v & 1);
    }
}

// A sign and the decimal digits up to the first other character.
std::int64_t whole_constant(const std::string& text) {
    // The number is built in 64 bits and not cut, so 4294967296 stays different from 0; equality
    // depends on that. "2.5" stops at the point and gives 2.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

std::int64_t atol_32(const std::string& text) {
    // Keeps the low 32 bits and reads them as signed: 4294967295 becomes -1 and -2147483649
    // becomes 2147483647.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole_constant(text)));
}

} // namespace

// Builds the registered name from its parts, for example SCMPGE__BT__NM__DS for a byte >= a
// constant.
std::string signed_member_name(Compare_operator op, Compare_kind left, Compare_kind right) {
    return std::string("SCMP") + operator_text(op) + "__" + kind_text(left) + "__" +
           kind_text(right) + "__DS";
}

// The expected answer, by three rules: two constants as decimal numbers, equality with one
// constant by bit pattern within a range, and the rest as signed numbers.
bool signed_reference(Compare_operator op, Compare_kind left_kind, std::uint64_t left_value,
                      const std::string& left_constant, Compare_kind right_kind,
                      std::uint64_t right_value, const std::string& right_constant) {
    const bool left_nm = left_kind == Compare_kind::nm;
    const bool right_nm = right_kind == Compare_kind::nm;
    if (left_nm && right_nm)
        return holds(op, std::strtod(left_constant.c_str(), nullptr),
                     std::strtod(right_constant.c_str(), nullptr));
    const bool equality = op == Compare_operator::eq || op == Compare_operator::ne;
    if (equality && (left_nm || right_nm)) {
        const std::int64_t c = whole_constant(left_nm ? left_constant : right_constant);
        const Compare_kind other = left_nm ? right_kind : left_kind;
        const std::uint64_t v = left_nm ? right_value : left_value;
        bool equal = false;
        // A bit is compared by value and has no range to check: the constants 2 and -1 equal
        // neither of its values.
        if (other == Compare_kind::bi) {
            equal = c == signed_value(other, v);
        } else {
            const int w = width_of(other);
            // The range joins the signed and the unsigned one, -128 to 255 for a byte. Within it
            // patterns are compared, so both -1 and 255 equal byte 0xFF. Without it 256 would
            // match byte 0, since its low 8 bits are 0.
            const bool fits = c >= -(std::int64_t{1} << (w - 1)) && c <= (std::int64_t{1} << w) - 1;
            const std::uint64_t mask = (std::uint64_t{1} << w) - 1;
            equal = fits && (static_cast<std::uint64_t>(c) & mask) == (v & mask);
        }
        // NE is the exact opposite of EQ: with equal operands the two sides here are false and
        // true, which gives false.
        return (op == Compare_operator::eq) == equal;
    }
    // For ordering a constant is first cut to 32 bits, so 4294967295 counts as -1 and byte 0 >=
    // 4294967295 holds.
    const auto number = [](Compare_kind kind, std::uint64_t value, const std::string& constant) {
        return kind == Compare_kind::nm ? atol_32(constant) : signed_value(kind, value);
    };
    return holds(op, static_cast<long double>(number(left_kind, left_value, left_constant)),
                 static_cast<long double>(number(right_kind, right_value, right_constant)));
}

void run_signed_pairs(const Signed_run& run) {
    register_generator_members();
    std::vector<Case> cases;
    const std::vector<Compare_operator> ops =
        run.operators.empty() ? std::vector<Compare_operator>(std::begin(default_operators),
                                                              std::end(default_operators))
                              : run.operators;
    for (const Compare_operator op : ops)
        for (const Side_case& l : sides_of(run.left, run.left_places, run.left_constants)) {
            // With one operand on both sides there is nothing to combine: each left place gives a
            // single case, and the right places are not used.
            if (run.right_is_left) {
                cases.push_back({op, l, l, true});
                continue;
            }
            for (const Side_case& r : sides_of(run.right, run.right_places, run.right_constants)) {
                // A dword in W1 takes registers 1 and 2, so its pair with a pointer in W2 is
                // dropped, while a pair with W4 stays.
                const std::set<int> lr = registers_of(l);
                const std::set<int> rr = registers_of(r);
                if (std::any_of(lr.begin(), lr.end(), [&](int n) { return rr.count(n) != 0; }))
                    continue; // one register cannot hold both
                cases.push_back({op, l, r});
            }
        }
    // A side without values of its own still needs one turn of the loop. The 0 is never read: a
    // constant ignores it, and a case with itself takes the left value.
    const std::vector<std::uint64_t> none = {0};
    const auto& left_values = run.left == Compare_kind::nm ? none : run.left_values;
    const auto& right_values =
        run.right == Compare_kind::nm || run.right_is_left ? none : run.right_values;

    std::string report;
    std::size_t checked = 0;
    bool markers = false;
    // Cuts the list into programs of at most 360 cases; 800 cases would give 360, 360 and 80. The
    // index k starts again at 0 in each, and so do the result names.
    for (std::size_t first = 0; first < cases.size(); first += cases_per_program) {
        const std::size_t count = std::min(cases_per_program, cases.size() - first);
        Generated_program program(fixture(run, count), [&] {
            // The call to generate stands on the left on purpose: with markers first, the or would
            // skip it once a marker had been seen, and later programs would be empty.
            markers = generate(cases, first, count, run.expand_bit_jumps) || markers;
        });
        for (const std::uint64_t lv : left_values)
            for (const std::uint64_t rv : right_values) {
                std::vector<Preset> presets;
                add_presets(presets, run.left, 'L', lv);
                if (!run.right_is_left) add_presets(presets, run.right, 'R', rv);
                program.run(presets);
                for (std::size_t k = 0; k < count; ++k) {
                    const Case& c = cases[first + k];
                    const std::uint64_t r_value = c.same ? lv : rv;
                    const bool expected = signed_reference(c.op, c.left.kind, lv, c.left.constant,
                                                           c.right.kind, r_value, c.right.constant);
                    const std::uint64_t got = program.read("RES" + std::to_string(k));
                    ++checked;
                    // The whole result word is compared, so a value other than 0 or 1 also counts
                    // as a failure.
                    if (got == (expected ? 1u : 0u)) continue;
                    report +=
                        signed_member_name(c.op, c.left.kind, c.right.kind) + " " +
                        side_report(c.left) + ", " + side_report(c.right) + " with " +
                        (c.left.kind == Compare_kind::nm ? c.left.constant : std::to_string(lv)) +
                        ", " +
                        (c.right.kind == Compare_kind::nm ? c.right.constant
                                                          : std::to_string(r_value)) +
                        ": expected " + (expected ? "1" : "0") + ", got " + std::to_string(got) +
                        "\n";
                }
            }
    }
    // Failures are collected and reported in one go, with the number of results checked, instead
    // of one assertion for each of the many results.
    EXPECT_TRUE(report.empty()) << run.title << ", " << checked << " results:\n" << report;
    // Without a marker the run would repeat the ordinary one and still succeed, so at least one is
    // required.
    if (run.expand_bit_jumps) {
        EXPECT_TRUE(markers) << run.title << ": no bit jump to expand";
    }
}

const std::vector<std::uint64_t>& signed_values_of(Compare_kind kind) {
    // Bytes -128, -1, 0, 1, 127 and 200 (-56); words and dwords around every width's edges.
    static const std::vector<std::uint64_t> bytes = {0x80, 0xFF, 0, 1, 0x7F, 200};
    // In signed terms 0xFF7F is -129 and 0xFF80 is -128, on either side of a byte's lower bound;
    // 127 and 255 lie at the upper bounds of a signed and an unsigned byte.
    static const std::vector<std::uint64_t> words = {0x8000, 0xFF7F, 0xFF80, 0xFFFF, 0,
                                                     1,      127,    255,    0x7FFF};
    // The same for a word inside a dword: 0xFFFF7FFF is -32769, just below its signed range, and
    // 65535 and 65536 lie on either side of its unsigned bound.
    static const std::vector<std::uint64_t> dwords = {
        0x80000000, 0xFFFF0000, 0xFFFF7FFF, 0xFFFFFFFF, 0, 1, 65535, 65536, 0x7FFFFFFF};
    static const std::vector<std::uint64_t> bits = {0, 1};
    switch (kind) {
    case Compare_kind::bt:
        return bytes;
    case Compare_kind::wd:
        return words;
    case Compare_kind::dw:
        return dwords;
    default:
        return bits;
    }
}

// Places for each kind: plain and signed variables, near and far, then registers and pointers. W0
// and W1 matter most, since the members use them as scratch registers.
const std::vector<Spot_place>& spots_of(Compare_kind kind) {
    static const std::vector<Spot_place> bytes = {
        {Spot::near},   {Spot::near_signed}, {Spot::far},   {Spot::far_signed},
        {Spot::w0},     {Spot::w1},          {Spot::w2},    {Spot::w4},
        {Spot::via_w0}, {Spot::via_w1},      {Spot::via_w3}};
    static const std::vector<Spot_place> words = {
        {Spot::near},   {Spot::near_signed}, {Spot::far},   {Spot::far_signed},
        {Spot::w0},     {Spot::w1},          {Spot::w3},    {Spot::w4},
        {Spot::via_w0}, {Spot::via_w1},      {Spot::via_w3}};
    static const std::vector<Spot_place> dwords = {
        {Spot::near},   {Spot::near_signed}, {Spot::far},    {Spot::far_signed},
        {Spot::w0},     {Spot::w1},          {Spot::w2},     {Spot::w4},
        {Spot::via_w0}, {Spot::via_w1},      {Spot::via_w2}, {Spot::via_w3}};
    // The second number is the bit. Bits 0 and 7 are the ends of a byte, where a wrong shift or a
    // neighbouring byte would show.
    static const std::vector<Spot_place> bits = {
        {Spot::near, 0}, {Spot::near, 7}, {Spot::far, 0}, {Spot::far, 7},    {Spot::w0, 7},
        {Spot::w1, 0},   {Spot::w2, 7},   {Spot::w4, 3},  {Spot::via_w1, 7}, {Spot::via_w3, 0}};
    switch (kind) {
    case Compare_kind::bt:
        return bytes;
    case Compare_kind::wd:
        return words;
    case Compare_kind::dw:
        return dwords;
    default:
        return bits;
    }
}

// The constants stand in pairs around the bounds where a member may change its form: 31 and 32 for
// a short literal, 127 and 128 or 255 and 256 for a byte, and 4294967295 and 4294967296 for 32
// bits. "2.5" checks that the fraction is dropped next to a variable.
const std::vector<std::string>& signed_constants() {
    static const std::vector<std::string> v = {
        "0",           "1",           "-1",         "2",          "31",    "-31",
        "32",          "-32",         "127",        "128",        "-128",  "-129",
        "200",         "255",         "256",        "32767",      "32768", "-32768",
        "-32769",      "40000",       "65535",      "65536",      "70000", "2147483647",
        "-2147483648", "-2147483649", "4294967295", "4294967296", "2.5"};
    return v;
}
