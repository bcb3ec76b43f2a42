/*
 * Checks comparison members by generating programs full of calls to them and reading their results
 * from the simulated machine's RAM. Cases are flattened into calls, up to three each, and cut into
 * programs of at most 600, each built once and then run for each pair of values. A run presets
 * fixed master words; the generated code copies variable and register operands from them just
 * before each call, so what an earlier call did to its operands doesn't matter. The fixture's
 * names and addresses must agree with the names the generated code uses and the addresses the
 * checking loop peeks.
 */
#include "support/Compare_pairs.h"

#include "compiler/compare/Branch_compare.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "support/Declared_signs.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

namespace {

// The masters of the run's values: eight bytes a side, and for a bit side one word for each
// bit number of a word, the bit among other bits set and cleared.
constexpr int left_master = 0x900;
constexpr int right_master = 0x908;
constexpr int bit_numbers = 16;
// Sixteen words take 32 bytes, so the left bit masters fill 0x910 to 0x92F and the right ones
// 0x930 to 0x94F, just below the near places.
constexpr int left_bit_masters = 0x910;
constexpr int right_bit_masters = 0x930;
constexpr std::uint16_t left_other_bits = 0xA5B6;
constexpr std::uint16_t right_other_bits = 0xA549;
// A near and a far place of each declared type on each side, eight bytes apart.
constexpr int near_left = 0x950;
// Eight types at eight bytes each take 0x40 bytes: the left near places end at 0x98F and the right
// ones at 0x9DF, below the results.
constexpr int near_right = 0x9A0;
constexpr int far_left = 0x2000;
constexpr int far_right = 0x2080;
// With 600 calls of two bytes each the results end at 0xEBF; raising the number of calls per
// program moves that end up towards the far places at 0x2000.
constexpr int results = 0xA10;
// Member calls in one program, each with its result word.
constexpr std::size_t calls_per_program = 600;
// Neither byte is 0 or 1, so a value member that writes just the low byte of W0 leaves 0xA500 or
// 0xA501 and fails the check.
constexpr int w0_preset = 0xA5C3;

struct Place_type {
    Type_code type;
    bool is_signed;
    const char* suffix;
};
// An entry's position is also its slot: entry i lies 8 * i bytes above the base of its area. The
// signed word is entry 3, so its near left place is 0x950 + 24 = 0x968.
constexpr Place_type place_types[] = {{type_byte, false, "B"},  {type_byte, true, "SB"},
                                      {type_word, false, "W"},  {type_word, true, "SW"},
                                      {type_dword, false, "D"}, {type_dword, true, "SD"},
                                      {type_float, false, "F"}, {type_double, false, "X"}};

// The sign is ignored for float and double, which have one entry each. A type without an entry
// fails the test but still yields slot 0, so that generation can go on.
int place_index(const Pair_side& s) {
    for (std::size_t i = 0; i < std::size(place_types); ++i)
        if (place_types[i].type == s.type && (place_types[i].is_signed == s.is_signed ||
                                              s.type == type_float || s.type == type_double))
            return static_cast<int>(i);
    ADD_FAILURE() << "no place of type " << static_cast<int>(s.type);
    return 0;
}

// Spells the names that fixture() declares: a far signed word on the left is QLSW.
std::string place_name(const Pair_side& s, char side) {
    const std::string prefix = s.place == Pair_place::far ? "Q" : "N";
    return prefix + side + place_types[place_index(s)].suffix;
}

std::vector<Fixture_variable> fixture(std::size_t calls) {
    std::vector<Fixture_variable> v = {{"ML", type_double, left_master},
                                       {"MR", type_double, right_master}};
    for (int n = 0; n < bit_numbers; ++n) {
        v.push_back({"MLB" + std::to_string(n), type_word, left_bit_masters + 2 * n});
        v.push_back({"MRB" + std::to_string(n), type_word, right_bit_masters + 2 * n});
    }
    for (std::size_t i = 0; i < std::size(place_types); ++i) {
        const Place_type& t = place_types[i];
        const int at = 8 * static_cast<int>(i);
        v.push_back({std::string("NL") + t.suffix, t.type, near_left + at, t.is_signed});
        v.push_back({std::string("NR") + t.suffix, t.type, near_right + at, t.is_signed});
        v.push_back({std::string("QL") + t.suffix, t.type, far_left + at, t.is_signed});
        v.push_back({std::string("QR") + t.suffix, t.type, far_right + at, t.is_signed});
    }
    for (std::size_t k = 0; k < calls; ++k)
        v.push_back({"R" + std::to_string(k), type_word, results + 2 * static_cast<int>(k)});
    return v;
}

// A bit or byte still counts as one word because the copies move whole words; 4 bytes give 2 and 8
// give 4.
int words_of(const Pair_side& s) {
    return s.bytes <= 2 ? 1 : s.bytes / 2;
}

std::string master_of(const Pair_side& s, char side) {
    std::string m = std::string("M") + side;
    if (s.bit >= 0) m += "B" + std::to_string(s.bit);
    return m;
}

bool in_registers(const Pair_side& s) {
    return s.place == Pair_place::wreg || s.place == Pair_place::pseudo;
}

// Uses W14 and W13 as pointers, so it must run before any operand is loaded into registers. For a
// byte the word move also writes the byte after it, which the eight-byte spacing keeps clear of
// the next place.
void copy_into_ram(const Pair_side& s, char side) {
    if (s.place != Pair_place::near && s.place != Pair_place::far) return;
    emit_instruction("Mov.w #" + master_of(s, side) + ",W14");
    emit_instruction("Mov.w #" + place_name(s, side) + ",W13");
    for (int k = 0; k < words_of(s); ++k) emit_instruction("Mov.w [W14++],[W13++]");
}

// Fills consecutive registers upwards from the side's first one, low word first: 8 bytes at
// register 4 fill W4 to W7. W14 is the pointer and is reloaded for the second side, so a left
// operand can't be kept there.
void copy_into_registers(const Pair_side& s, char side) {
    if (!in_registers(s)) return;
    emit_instruction("Mov.w #" + master_of(s, side) + ",W14");
    for (int k = 0; k < words_of(s); ++k)
        emit_instruction("Mov.w [W14++],W" + std::to_string(s.reg + k));
}

std::string operand_text(const Pair_side& s, char side) {
    switch (s.place) {
    case Pair_place::near:
    case Pair_place::far:
        return place_name(s, side);
    case Pair_place::wreg:
        return "WREG" + std::to_string(s.reg);
    case Pair_place::pseudo:
    case Pair_place::constant:
        return s.text;
    }
    return {};
}

bool occupies_w0(const Pair_side& s) {
    return in_registers(s) && s.reg == 0;
}

// One member call of a case.
struct Call {
    // Points into the caller's vector of cases, which must stay unchanged while the calls are in
    // use.
    const Pair_case* c;
    int mode; // 3: the jump member, 2: its partner, 1: the value member
};

const std::string& member_of(const Call& p) {
    return p.mode == 3 ? p.c->jump : p.mode == 2 ? p.c->partner : p.c->value;
}

// Both RAM copies come before both register copies, since the former overwrite W13 and W14. When
// the operands are the same, the right side is neither copied nor named: the left text and bit
// number serve for both.
void write_call(const Call& p, std::size_t k) {
    const Pair_case& c = *p.c;
    copy_into_ram(c.left, 'L');
    if (!c.same) copy_into_ram(c.right, 'R');
    copy_into_registers(c.left, 'L');
    if (!c.same) copy_into_registers(c.right, 'R');
    Member_arguments a;
    a.left = operand_text(c.left, 'L');
    // The argument is unsigned, so the -1 of an operand that isn't a bit is passed as 0.
    a.left_bit = static_cast<std::uint8_t>(c.left.bit < 0 ? 0 : c.left.bit);
    const Pair_side& right = c.same ? c.left : c.right;
    a.right = operand_text(right, c.same ? 'L' : 'R');
    a.right_bit = static_cast<std::uint8_t>(right.bit < 0 ? 0 : right.bit);
    a.mode = p.mode;
    if (p.mode == 1) {
        // The preset would destroy an operand held in W0, so such a call runs without it.
        if (!occupies_w0(c.left) && !occupies_w0(c.right))
            emit_instruction("Mov.w #" + std::to_string(w0_preset) + ",W0");
        call_member(member_of(p), with_declared_signs(a));
    } else {
        a.label = "1f";
        call_member(member_of(p), with_declared_signs(a));
        // The tail leaves the outcome of the jump in W0, 1 when it was taken, so that both kinds
        // of member share the store below.
        emit_compare_value_tail();
    }
    emit_instruction("Mov.w W0,R" + std::to_string(k));
}

std::string hex(std::uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(v));
    return buffer;
}

std::string side_report(const Pair_side& s) {
    switch (s.place) {
    case Pair_place::near:
        return "near";
    case Pair_place::far:
        return "far";
    case Pair_place::wreg:
        return "W" + std::to_string(s.reg);
    case Pair_place::pseudo:
    case Pair_place::constant:
        return s.text;
    }
    return {};
}

// Sets a side's masters for one run. Only bit 0 of the value reaches the bit words: on the left,
// value 1 makes word 0 0xA5B7, while value 0 makes word 1 0xA5B4, the other bits staying as they
// were.
void add_presets(std::vector<Preset>& presets, char side, std::uint64_t value) {
    presets.push_back({std::string("M") + side, value, 8});
    const unsigned others = side == 'L' ? left_other_bits : right_other_bits;
    for (int n = 0; n < bit_numbers; ++n) {
        const unsigned mask = 1u << n;
        const unsigned word = (others & ~mask) | ((value & 1) != 0 ? mask : 0u);
        presets.push_back({std::string("M") + side + "B" + std::to_string(n), word, 2});
    }
}

} // namespace

// The right value varies fastest; an empty list on either side gives no pairs.
std::vector<Pair_values> crossed_values(const std::vector<std::uint64_t>& left,
                                        const std::vector<std::uint64_t>& right) {
    std::vector<Pair_values> out;
    for (const std::uint64_t l : left)
        for (const std::uint64_t r : right) out.push_back({l, r});
    return out;
}

void run_branch_pairs(const std::vector<Pair_case>& cases, const std::vector<Pair_values>& values) {
    register_generator_members();
    std::vector<Call> calls;
    for (const Pair_case& c : cases) {
        if (!c.jump.empty()) calls.push_back({&c, 3});
        if (!c.partner.empty()) calls.push_back({&c, 2});
        if (!c.value.empty()) calls.push_back({&c, 1});
    }
    std::size_t mismatches = 0;
    std::set<std::size_t> failing;
    std::ostringstream report;
    for (std::size_t first = 0; first < calls.size(); first += calls_per_program) {
        // The last program takes what is left: 1300 calls make programs of 600, 600 and 100.
        const std::size_t count = std::min(calls_per_program, calls.size() - first);
        const Host_routine library{"library", {}, [] { write_required_routine_blocks(); }};
        Generated_program program(fixture(count),
                                  [&] {
                                      // The pseudo-variables are declared as a compile declares
                                      // them, in pass 1.
                                      current_pass = 1;
                                      add_wreg_pseudo_variables();
                                      current_pass = 4;
                                      optimiser_level = 0;
                                      show_expression_parts = 0;
                                      // k restarts at 0 in each program and picks the result word,
                                      // while first + k identifies the call over the whole run.
                                      for (std::size_t k = 0; k < count; ++k)
                                          write_call(calls[first + k], k);
                                  },
                                  {library});
        sim::Machine& m = Generated_program::machine();
        for (const Pair_values& v : values) {
            std::vector<Preset> presets;
            add_presets(presets, 'L', v.left);
            add_presets(presets, 'R', v.right);
            program.run(presets);
            for (std::size_t k = 0; k < count; ++k) {
                const Call& p = calls[first + k];
                const int at = results + 2 * static_cast<int>(k);
                // The low byte comes first in memory. Joining both bytes makes a stray high byte
                // count as a mismatch.
                const unsigned got = m.peek_byte(static_cast<std::uint16_t>(at)) |
                                     (m.peek_byte(static_cast<std::uint16_t>(at + 1)) << 8);
                const bool holds = p.c->holds(v.left, v.right);
                const unsigned expected = p.mode == 2 ? !holds : holds;
                if (got == expected) continue;
                // Each wrong value is counted, but a call is reported once. The set grows before
                // its size is tested, so the final count includes calls past the 40 that get a
                // line.
                ++mismatches;
                // One line for each call that fails, with its first failing values.
                if (!failing.insert(first + k).second || failing.size() > 40) continue;
                report << member_of(p) << " (" << p.c->title << ", mode " << p.mode << ", "
                       << side_report(p.c->left) << ", "
                       << (p.c->same ? "the same" : side_report(p.c->right)) << ") with "
                       << hex(v.left) << ", " << hex(v.right) << ": " << hex(got) << ", not "
                       << expected << "\n";
            }
        }
    }
    EXPECT_EQ(mismatches, 0u) << failing.size() << " calls fail:\n" << report.str();
}
