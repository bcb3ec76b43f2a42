// The float multiply, divide and remainder members run on the simulator with the library's
// own routine texts behind their calls, against the host's IEEE single arithmetic: every
// member that computes (the forwarders' code is their mirrors', which the texts test pins)
// over edge values of its kinds, in RAM with both declarations, far, in W0 to W3 as the
// working registers hold them, through a pointer. The members' code is batched: one program
// holds many members' pieces, each ending in a branch to the end, and a case runs from its
// piece's label, so each program is assembled once for thousands of cases.

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/library/Library_generator.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Run_generated.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using float_frame::Float_row;
using float_frame::Kind;
using float_frame::Shape;
using Rows = std::span<const Float_row>;

// ---- The reference ----

enum class Operation { product, quotient, remainder };

std::uint32_t bits_of(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
float float_of(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// ___modsf3: a NaN is passed on, a zero divisor or an infinite dividend gives the default
// NaN, otherwise the IEEE remainder.
std::uint32_t reference_remainder(std::uint32_t x, std::uint32_t y) {
    if (is_float_nan(x) || is_float_nan(y)) return model_nan_of_pair(x, y);
    if ((y & 0x7FFFFFFFu) == 0 || (x & 0x7FFFFFFFu) == 0x7F800000u) return 0x7FFFFFFF;
    return bits_of(std::remainder(float_of(x), float_of(y)));
}

std::uint32_t reference_operation(Operation op, std::uint32_t a, std::uint32_t b) {
    switch (op) {
    case Operation::product:
        return reference_mul(a, b);
    case Operation::quotient:
        return reference_div(a, b);
    case Operation::remainder:
        return reference_remainder(a, b);
    }
    return 0;
}

// ___fixunssfsi: a negative value as ___fixsfsi gives it, a NaN or a value from 2^32 up
// 0x80000000.
std::uint32_t model_fixunssfsi(std::uint32_t x) {
    if (is_float_nan(x)) return 0x80000000u;
    if ((x & 0x80000000u) != 0) return model_fixsfsi(x);
    const double value = float_of(x);
    if (value >= 4294967296.0) return 0x80000000u;
    return static_cast<std::uint32_t>(value);
}

int width_of(Kind kind) {
    switch (kind) {
    case Kind::bt:
        return 8;
    case Kind::wd:
        return 16;
    case Kind::bi:
        return 1;
    default:
        return 32;
    }
}

std::uint64_t mask_of(int bits) {
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}

std::int64_t sign_extended(std::uint64_t u, int bits) {
    u &= mask_of(bits);
    return (u >> (bits - 1) & 1) != 0 ? static_cast<std::int64_t>(u | ~mask_of(bits))
                                      : static_cast<std::int64_t>(u);
}

// ---- Places ----

enum class Place {
    ram,
    far,
    pair0,   // W0 (W0:W1): where the working registers hold a value
    pair2,   // W2 (W2:W3)
    pair6,   // W6 (W6:W7), which the routines keep
    pointer, // "[W3]", W3 holding the RAM variable's address
    pair4,   // W4 (W4:W5), a destination only
    none,    // destination A
};

struct Setup {
    const char* title;
    Place left, right, dest;
    bool declared_signed = false;
};

// A kind's fixture variable: name and type by the slot, the kind and the declaration.
std::string variable_name(char slot, Kind kind, bool declared_signed, bool far) {
    std::string name = std::string(far ? "X" : "G") + slot + "_";
    switch (kind) {
    case Kind::bt:
        return name + (declared_signed ? "SB" : "UB");
    case Kind::wd:
        return name + (declared_signed ? "SW" : "UW");
    case Kind::dw:
        return name + (declared_signed ? "SD" : "UD");
    case Kind::bi:
        return name + "BI";
    default:
        return name + "FL";
    }
}

int slot_base(char slot, bool far) {
    const int offset = slot == 'L' ? 0 : slot == 'R' ? 0x40 : 0x80;
    return (far ? 0x2000 : 0x900) + offset;
}

int variable_address(char slot, Kind kind, bool declared_signed, bool far) {
    int k = 0;
    switch (kind) {
    case Kind::bt:
        k = declared_signed ? 1 : 0;
        break;
    case Kind::wd:
        k = declared_signed ? 3 : 2;
        break;
    case Kind::dw:
        k = declared_signed ? 5 : 4;
        break;
    case Kind::bi:
        k = 6;
        break;
    default:
        k = 7;
        break;
    }
    return slot_base(slot, far) + 4 * k;
}

std::vector<Fixture_variable> fixture_variables() {
    std::vector<Fixture_variable> variables;
    for (const char slot : {'L', 'R', 'D'})
        for (const bool far : {false, true}) {
            for (const bool s : {false, true}) {
                variables.push_back({variable_name(slot, Kind::bt, s, far), type_byte,
                                     variable_address(slot, Kind::bt, s, far), s});
                variables.push_back({variable_name(slot, Kind::wd, s, far), type_word,
                                     variable_address(slot, Kind::wd, s, far), s});
                variables.push_back({variable_name(slot, Kind::dw, s, far), type_dword,
                                     variable_address(slot, Kind::dw, s, far), s});
            }
            variables.push_back({variable_name(slot, Kind::bi, false, far), type_word,
                                 variable_address(slot, Kind::bi, false, far)});
            variables.push_back({variable_name(slot, Kind::fl, false, far), type_float,
                                 variable_address(slot, Kind::fl, false, far)});
        }
    variables.push_back({"_FP_FLAGS", type_word, 0xA00});
    return variables;
}

// The bit a bit operand or destination is in: not bit 0, one in the high byte too.
std::uint8_t bit_of(char slot) {
    return slot == 'L' ? 5 : slot == 'R' ? 9 : 3;
}

struct Located {
    std::string text;   // what the member gets
    std::string preset; // where the value is preset or read
    int bytes = 0;
    bool pointer = false;
    int address = 0; // the variable a pointer points at
};

Located locate(char slot, Kind kind, Place place, bool declared_signed) {
    const int bytes = kind == Kind::bt ? 1 : kind == Kind::wd || kind == Kind::bi ? 2 : 4;
    const auto reg = [&](int n) {
        return Located{"WREG" + std::to_string(n), "W" + std::to_string(n),
                       kind == Kind::dw || kind == Kind::fl ? 4 : 2};
    };
    switch (place) {
    case Place::pair0:
        return reg(0);
    case Place::pair2:
        return reg(2);
    case Place::pair4:
        return reg(4);
    case Place::pair6:
        return reg(6);
    case Place::pointer: {
        const std::string name = variable_name(slot, kind, declared_signed, false);
        return {"[W3]", name, bytes, true, variable_address(slot, kind, declared_signed, false)};
    }
    case Place::none:
        return {"", "W0", 4};
    default: {
        const bool far = place == Place::far;
        const std::string name = variable_name(slot, kind, declared_signed, far);
        return {name, name, bytes};
    }
    }
}

// ---- Operand values ----

struct Values {
    std::vector<std::uint32_t> floats;
    std::vector<std::uint32_t> bytes, words, dwords;
    std::vector<std::string> constants;
};

// Zeros, ones, halves, 2.5, -2.9, 0.1 and its neighbours, a tie of the products, the ends of
// the normals, subnormals, infinities, quiet and signalling NaNs of both signs, the integer
// edges, and seeded patterns.
const Values& full_values() {
    static const Values values = [] {
        Values v;
        v.floats = {0x00000000, 0x80000000, 0x3F800000, 0xBF800000, 0x3F000000, 0x40200000,
                    0xC039999A, 0x3DCCCCCD, 0x3DCCCCCE, 0x3F800001, 0x3FC00001, 0x4B800001,
                    0x7F7FFFFF, 0xFF7FFFFF, 0x00800000, 0x00000001, 0x807FFFFF, 0x7F800000,
                    0xFF800000, 0x7FC00000, 0xFFC00001, 0x7F800001, 0x4F000000, 0x437F0000,
                    0x477FFF00, 0xC7000000};
        std::mt19937 random(0xF17A);
        for (int i = 0; i < 6; ++i) v.floats.push_back(static_cast<std::uint32_t>(random()));
        v.bytes = {0, 1, 2, 127, 128, 255};
        v.words = {0, 1, 3, 255, 32767, 32768, 65535};
        v.dwords = {0, 1, 7, 16777217, 2147483647, 2147483648u, 4294967295u, 0xFFFF8000u};
        v.constants = {"0.5", "-2.9", "3", "0.1", "255", "-32768", "1E30", "0"};
        return v;
    }();
    return values;
}

// A few of each, for the placements.
const Values& few_values() {
    static const Values values = [] {
        Values v;
        v.floats = {0x80000000, 0x40200000, 0xC039999A, 0x3DCCCCCD,
                    0x7F800000, 0x7FC00000, 0x00000001, 0x4F000000};
        v.bytes = {1, 200};
        v.words = {3, 65535};
        v.dwords = {7, 2147483648u, 4294967295u};
        v.constants = {"-2.9", "0.1"};
        return v;
    }();
    return values;
}

struct Operand_value {
    std::uint64_t u = 0; // the preset (a bit: 0 or 1)
    std::string text;    // a constant's text
};

std::vector<Operand_value> values_of(Kind kind, const Values& v, bool divisor, Operation op) {
    std::vector<Operand_value> out;
    switch (kind) {
    case Kind::fl:
        for (std::uint32_t x : v.floats) out.push_back({x, {}});
        break;
    case Kind::bt:
        for (std::uint32_t x : v.bytes) out.push_back({x, {}});
        break;
    case Kind::wd:
        for (std::uint32_t x : v.words) out.push_back({x, {}});
        break;
    case Kind::dw:
        for (std::uint32_t x : v.dwords) out.push_back({x, {}});
        break;
    case Kind::bi:
        out = {{0, {}}, {1, {}}};
        break;
    case Kind::nm:
        for (const std::string& text : v.constants)
            // A constant divisor 0 is refused at compile time (the texts test it).
            if (!(divisor && op != Operation::product && std::strtod(text.c_str(), nullptr) == 0))
                out.push_back({0, text});
        break;
    default:
        break;
    }
    return out;
}

// ---- One member in one setup ----

struct Member {
    std::string name;
    const Float_row* row;
    Operation op;
    bool signed_unit;
    Kind left, right, dest;
};

struct Job {
    Member member;
    Setup setup;
    const Values* values;
};

// The operand as the routine receives it. An integer variable converts by its declaration in
// either unit; the signed unit converts one in a register or behind the pointer with its sign.
std::uint32_t operand_float(const Member& m, Kind kind, Place place, const Operand_value& x,
                            bool declared, std::uint8_t bit) {
    const bool variable = place == Place::ram || place == Place::far;
    const bool as_signed = declared || (m.signed_unit && !variable);
    switch (kind) {
    case Kind::fl:
        return static_cast<std::uint32_t>(x.u);
    case Kind::nm:
        return bits_of(std::strtof(x.text.c_str(), nullptr));
    case Kind::bi:
        return bits_of(static_cast<float>(x.u >> bit & 1));
    default: {
        const int w = width_of(kind);
        if (as_signed) return bits_of(static_cast<float>(sign_extended(x.u, w)));
        return bits_of(static_cast<float>(x.u & mask_of(w)));
    }
    }
}

// An integer operand as the integer multiply members widen it: with its sign in the signed
// unit, with zeros in the unsigned one, whatever its declaration.
std::int64_t integer_operand(const Member& m, Kind kind, const Operand_value& x, std::uint8_t bit) {
    if (kind == Kind::bi) return static_cast<std::int64_t>(x.u >> bit & 1);
    const int w = width_of(kind);
    return m.signed_unit ? sign_extended(x.u, w) : static_cast<std::int64_t>(x.u & mask_of(w));
}

// An unsigned integer product with an operand declared signed is taken in float.
bool product_in_float(const Member& m, bool declared) {
    const auto integer = [](Kind kind) { return kind == Kind::bt || kind == Kind::wd; };
    return m.row->shape == Shape::intermediate && !m.signed_unit && declared &&
           (integer(m.left) || integer(m.right));
}

// What the destination holds afterwards, at the width the harness reads: a bit within its
// word (the word's other bits as preset).
std::uint64_t stored(const Member& m, std::uint32_t result, bool declared, bool variable,
                     std::uint64_t junk, std::uint8_t bit) {
    // An unsigned variable takes what any value into it takes, from a signed unit too.
    const bool as_signed = declared || (m.signed_unit && !variable);
    switch (m.dest) {
    case Kind::fl:
        return result;
    case Kind::wr:
        return model_fixsfsi(result);
    case Kind::bi: {
        const std::uint64_t b = model_fixunssfsi(result) & 1;
        return (junk & 0xFFFF & ~(1ull << bit)) | b << bit;
    }
    default:
        return (as_signed ? model_fixsfsi(result) : model_fixunssfsi(result)) &
               mask_of(width_of(m.dest));
    }
}

std::uint64_t expected_result(const Member& m, const Setup& s, const Operand_value& l,
                              const Operand_value& r, std::uint64_t junk) {
    const bool declared = s.declared_signed;
    std::uint32_t result = 0;
    // 0 times a float into a float is +0.0, whatever the float.
    if (m.row->zero == float_frame::Zero::store_zero && std::strtod(l.text.c_str(), nullptr) == 0)
        return 0;
    if (m.row->shape == Shape::intermediate && !product_in_float(m, declared)) {
        const std::int64_t p = integer_operand(m, m.left, l, bit_of('L')) *
                               integer_operand(m, m.right, r, bit_of('R'));
        const int w = m.row->width;
        const float f = m.signed_unit
                            ? static_cast<float>(sign_extended(static_cast<std::uint64_t>(p), w))
                            : static_cast<float>(static_cast<std::uint64_t>(p) & mask_of(w));
        result = bits_of(f);
    } else {
        result =
            reference_operation(m.op, operand_float(m, m.left, s.left, l, declared, bit_of('L')),
                                operand_float(m, m.right, s.right, r, declared, bit_of('R')));
    }
    return stored(m, result, declared, s.dest == Place::ram || s.dest == Place::far, junk,
                  bit_of('D'));
}

bool applies(const Member& m, const Setup& s) {
    const auto fits = [](Kind kind, Place place) {
        if (kind == Kind::nm) return place == Place::ram;
        return true;
    };
    if (!fits(m.left, s.left) || !fits(m.right, s.right)) return false;
    if ((m.dest == Kind::wr) != (s.dest == Place::none)) return false;
    // One pointer, one register pair for each place.
    if (s.left == Place::pointer && s.right == Place::pointer) return false;
    if (s.dest == Place::pointer && (s.left == Place::pointer || s.right == Place::pointer))
        return false;
    // A bit is a variable's: never reached through a pointer.
    if ((m.left == Kind::bi && s.left == Place::pointer) ||
        (m.right == Kind::bi && s.right == Place::pointer) ||
        (m.dest == Kind::bi && s.dest == Place::pointer))
        return false;
    return true;
}

// ---- The batch ----

struct Piece {
    std::size_t job;
    std::string left_text, right_text;
};

constexpr std::uint64_t junk = 0x5A5AA5A5u;

void run_jobs(const std::vector<Job>& jobs) {
    const std::vector<Fixture_variable> variables = fixture_variables();
    std::string report;
    std::map<std::string, int> faults;
    std::size_t count = 0;
    constexpr std::size_t pieces_per_program = 160;
    std::size_t next = 0;
    while (next < jobs.size()) {
        // The pieces of as many jobs as fit.
        std::vector<Piece> pieces;
        std::vector<std::size_t> first_piece;
        const std::size_t first_job = next;
        for (; next < jobs.size() && pieces.size() < pieces_per_program; ++next) {
            const Job& job = jobs[next];
            first_piece.push_back(pieces.size());
            const Member& m = job.member;
            const Located l = locate('L', m.left, job.setup.left, job.setup.declared_signed);
            const Located r = locate('R', m.right, job.setup.right, job.setup.declared_signed);
            const std::vector<Operand_value> lv = values_of(m.left, *job.values, false, m.op);
            const std::vector<Operand_value> rv = values_of(m.right, *job.values, true, m.op);
            // One piece per constant text.
            const std::vector<std::string> lt =
                m.left == Kind::nm ? [&] {
                    std::vector<std::string> t;
                    for (const auto& x : lv) t.push_back(x.text);
                    return t;
                }()
                                   : std::vector<std::string>{l.text};
            const std::vector<std::string> rt =
                m.right == Kind::nm ? [&] {
                    std::vector<std::string> t;
                    for (const auto& x : rv) t.push_back(x.text);
                    return t;
                }()
                                    : std::vector<std::string>{r.text};
            for (const std::string& a : lt)
                for (const std::string& b : rt) pieces.push_back({next, a, b});
        }
        first_piece.push_back(pieces.size());
        const auto label = [](std::size_t k) { return "GRIDPIECE" + std::to_string(k); };
        Generated_program program(variables,
                                  [&] {
                                      for (std::size_t k = 0; k < pieces.size(); ++k) {
                                          const Job& job = jobs[pieces[k].job];
                                          const Member& m = job.member;
                                          const Located d = locate('D', m.dest, job.setup.dest,
                                                                   job.setup.declared_signed);
                                          Member_arguments a;
                                          a.left = pieces[k].left_text;
                                          a.left_bit = m.left == Kind::bi ? bit_of('L') : 0;
                                          a.right = pieces[k].right_text;
                                          a.right_bit = m.right == Kind::bi ? bit_of('R') : 0;
                                          a.dest = d.text;
                                          a.dest_bit = m.dest == Kind::bi ? bit_of('D') : 0;
                                          emit_label(label(k));
                                          call_member(m.name, with_declared_signs(a));
                                          emit_instruction("Bra done");
                                      }
                                  },
                                  {{"", {}, [] {
                                        device_name = "24FJ64GA002";
                                        write_required_routine_blocks();
                                    }}});
        for (std::size_t j = first_job; j < next; ++j) {
            const Job& job = jobs[j];
            const Member& m = job.member;
            const Setup& s = job.setup;
            const Located l = locate('L', m.left, s.left, s.declared_signed);
            const Located r = locate('R', m.right, s.right, s.declared_signed);
            const Located d = locate('D', m.dest, s.dest, s.declared_signed);
            const std::vector<Operand_value> lv = values_of(m.left, *job.values, false, m.op);
            const std::vector<Operand_value> rv = values_of(m.right, *job.values, true, m.op);
            const std::size_t rt = m.right == Kind::nm ? rv.size() : 1;
            for (std::size_t li = 0; li < lv.size(); ++li)
                for (std::size_t ri = 0; ri < rv.size(); ++ri) {
                    const std::size_t piece = first_piece[j - first_job] +
                                              (m.left == Kind::nm ? li * rt : 0) +
                                              (m.right == Kind::nm ? ri : 0);
                    std::vector<Preset> presets;
                    const auto preset = [&](const Located& at, Kind kind, std::uint64_t u) {
                        if (kind == Kind::nm) return;
                        // A byte in a register has junk above it.
                        const bool byte_register = kind == Kind::bt && at.bytes == 2;
                        presets.push_back(
                            {at.preset, byte_register ? (junk & 0xFF00) | u : u, at.bytes});
                        if (at.pointer)
                            presets.push_back({"W3", static_cast<std::uint64_t>(at.address), 2});
                    };
                    const auto bit_value = [&](Kind kind, std::uint64_t u, char slot) {
                        return kind == Kind::bi ? u << bit_of(slot) : u;
                    };
                    // The bits stand at their places among junk in their words.
                    Operand_value lx = lv[li], rx = rv[ri];
                    lx.u = bit_value(m.left, lx.u, 'L');
                    rx.u = bit_value(m.right, rx.u, 'R');
                    if (m.left == Kind::bi) {
                        presets.push_back(
                            {l.preset, (junk & 0xFFFF & ~(1ull << bit_of('L'))) | lx.u, 2});
                        if (l.pointer)
                            presets.push_back({"W3", static_cast<std::uint64_t>(l.address), 2});
                    } else {
                        preset(l, m.left, lx.u);
                    }
                    if (m.right == Kind::bi) {
                        presets.push_back(
                            {r.preset, (junk & 0xFFFF & ~(1ull << bit_of('R'))) | rx.u, 2});
                        if (r.pointer)
                            presets.push_back({"W3", static_cast<std::uint64_t>(r.address), 2});
                    } else {
                        preset(r, m.right, rx.u);
                    }
                    // The destination starts as junk, unless it is an operand's register.
                    const bool dest_is_operand = (s.dest == s.left && m.left != Kind::nm) ||
                                                 (s.dest == s.right && m.right != Kind::nm);
                    const bool dest_in_register = !d.text.empty() && d.text.rfind("WREG", 0) == 0;
                    if (m.dest != Kind::wr && !dest_is_operand) {
                        presets.push_back({d.preset, junk, d.bytes});
                        if (d.pointer)
                            presets.push_back({"W3", static_cast<std::uint64_t>(d.address), 2});
                    }
                    program.run(presets, label(piece));
                    ++count;
                    const int read_bytes = m.dest == Kind::wr   ? 4
                                           : m.dest == Kind::bt ? 1
                                                                : d.bytes;
                    std::uint64_t got = program.read(d.preset, read_bytes);
                    std::uint64_t expected = expected_result(m, s, lx, rx, junk);
                    // A bit of a working register: the register's other bits are the code's.
                    if (m.dest == Kind::bi && (dest_in_register || dest_is_operand)) {
                        got &= 1u << bit_of('D');
                        expected &= 1u << bit_of('D');
                    }
                    if (got == expected) continue;
                    const auto shown = [](Kind kind, const Operand_value& x) {
                        if (kind == Kind::nm) return x.text;
                        char text[24];
                        std::snprintf(text, sizeof text, "0x%llX",
                                      static_cast<unsigned long long>(x.u));
                        return std::string(text);
                    };
                    char numbers[64];
                    std::snprintf(numbers, sizeof numbers, ": expected 0x%llX, got 0x%llX\n",
                                  static_cast<unsigned long long>(expected),
                                  static_cast<unsigned long long>(got));
                    const std::string key = m.name + " " + s.title;
                    if (++faults[key] <= 3)
                        report += key + " with " + shown(m.left, lx) + ", " + shown(m.right, rx) +
                                  numbers;
                }
        }
    }
    for (const auto& [key, n] : faults)
        if (n > 3) report += key + ": " + std::to_string(n) + " faults in all\n";
    EXPECT_TRUE(report.empty()) << count << " cases:\n" << report;
}

Operation operation_of(const std::string& name) {
    const std::string op = name.substr(name[0] == 'S' ? 1 : 0, 3);
    return op == "MUL"   ? Operation::product
           : op == "DIV" ? Operation::quotient
                         : Operation::remainder;
}

std::vector<Member> computing_members(std::initializer_list<Rows> units) {
    register_generator_members();
    std::vector<Member> members;
    for (const Rows rows : units)
        for (const Float_row& row : rows) {
            if (row.shape == Shape::swapped || row.shape == Shape::fold) continue;
            const std::string name(row.name);
            const float_frame::Member_kinds k = float_frame::kinds_of_member(Member_name(name));
            members.push_back(
                {name, &row, operation_of(name), name[0] == 'S', k.left, k.right, k.dest});
        }
    return members;
}

std::vector<Job> jobs_for(const std::vector<Member>& members, const std::vector<Setup>& setups,
                          const Values& values) {
    std::vector<Job> jobs;
    for (const Setup& s : setups)
        for (const Member& m : members) {
            Setup own = s;
            if (m.dest == Kind::wr)
                own.dest = Place::none;
            else if (own.dest == Place::none)
                own.dest = Place::ram;
            if (applies(m, own)) jobs.push_back({m, own, &values});
        }
    return jobs;
}

const std::vector<Setup> in_ram = {{"in RAM", Place::ram, Place::ram, Place::ram},
                                   {"declared signed", Place::ram, Place::ram, Place::ram, true}};

// The hazards: far operands and destinations (the far test), the working registers as
// INC/DEC hand them over ("WREG0" in and out), each operand in the other's pair, a pointer
// register that a conversion would overwrite, and registers the routines keep.
const std::vector<Setup> placements = {
    {"far", Place::far, Place::far, Place::far},
    {"left in W0:W1, into W0:W1", Place::pair0, Place::ram, Place::pair0},
    {"right in W0:W1", Place::ram, Place::pair0, Place::pair4},
    {"left in W2:W3, right in W0:W1", Place::pair2, Place::pair0, Place::far},
    {"left in W0:W1, right in W2:W3", Place::pair0, Place::pair2, Place::ram},
    {"left through W3", Place::pointer, Place::far, Place::pair0},
    {"right through W3", Place::pair6, Place::pointer, Place::ram},
    {"destination through W3", Place::far, Place::pair6, Place::pointer},
    {"right in W2:W3, into W0:W1", Place::ram, Place::pair2, Place::pair0},
};

TEST(FloatQuotientGrids, MultiplyMembersInRam) {
    run_jobs(jobs_for(computing_members({float_multiply_rows(), signed_float_multiply_rows()}),
                      in_ram, full_values()));
}

TEST(FloatQuotientGrids, DivideMembersInRam) {
    run_jobs(jobs_for(computing_members({float_divide_rows(), signed_float_divide_rows()}), in_ram,
                      full_values()));
}

TEST(FloatQuotientGrids, RemainderMembersInRam) {
    run_jobs(jobs_for(computing_members({float_modulus_rows(), signed_float_modulus_rows()}),
                      in_ram, full_values()));
}

TEST(FloatQuotientGrids, EveryMemberFarInRegistersAndThroughAPointer) {
    run_jobs(jobs_for(computing_members({float_multiply_rows(), signed_float_multiply_rows(),
                                         float_divide_rows(), signed_float_divide_rows(),
                                         float_modulus_rows(), signed_float_modulus_rows()}),
                      placements, few_values()));
}

} // namespace
