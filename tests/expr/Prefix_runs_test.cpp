// Every complement and negate member run on the simulator: each source place (RAM, signed
// RAM, W register, W0, far, indirect) with each destination place, over edge values, against
// the dialect's arithmetic in C++. Conversions to and from float and double go to routines
// done here in C++, so the members' own moves, sign toggles and widths are what is checked.

#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using K = Prefix_kind;

// The places below depend on these addresses: W12 is preset to 0x930 and W13 to 0x960, so IS and
// ID must stay there for the indirect operands to reach them. Both are qwords, which leaves room
// for the widest indirect operand, 8 bytes. The variables from 0x2000 up are the far places. No
// name starts with W, because run_member takes a leading W to mean a register.
const std::vector<Fixture_variable> fixture = {
    {"SB", type_byte, 0x900},     {"SBS", type_byte, 0x902, true},
    {"SW", type_word, 0x904},     {"SWS", type_word, 0x906, true},
    {"SD", type_dword, 0x908},    {"SDS", type_dword, 0x90C, true},
    {"SQ", type_qword, 0x910},    {"SF", type_float, 0x918},
    {"SX", type_double, 0x920},   {"SFL", type_word, 0x928},
    {"IS", type_qword, 0x930},    {"DB", type_byte, 0x940},
    {"DW", type_word, 0x942},     {"DD", type_dword, 0x944},
    {"DQ", type_qword, 0x948},    {"DF", type_float, 0x950},
    {"DX", type_double, 0x954},   {"DFL", type_word, 0x95C},
    {"ID", type_qword, 0x960},    {"FSB", type_byte, 0x2000},
    {"FSW", type_word, 0x2002},   {"FSD", type_dword, 0x2004},
    {"FSQ", type_qword, 0x2008},  {"FSFL", type_word, 0x2010},
    {"FSF", type_float, 0x2014},  {"FSX", type_double, 0x2018},
    {"FDB", type_byte, 0x2020},   {"FDW", type_word, 0x2022},
    {"FDD", type_dword, 0x2024},  {"FDQ", type_qword, 0x2028},
    {"FDFL", type_word, 0x2030},  {"FDF", type_float, 0x2034},
    {"FDX", type_double, 0x2038},
};

// Where an operand is: the text the member gets, where its value is preset and read, and
// what else the place needs (a pointer register, other bits around a byte in a register).
struct Place {
    // The two names can differ for one location: a member gets WREG2 or [W12], while the simulator
    // presets and reads W2 or IS.
    std::string text;
    std::string name;
    // Left at 0 where the name itself settles the width. It is given where a register holds a byte
    // or several words, and for IS and ID, which are declared as qwords but often hold less. Bit
    // operands ignore it, since run_member moves the whole 16-bit word around the bit.
    int bytes = 0;
    std::uint8_t bit = 0;
    // Applied before the operand's value, so a value narrower than the register replaces just its
    // own bytes and leaves the rest of the setup in place.
    std::vector<Preset> setup = {};
    bool is_signed = false;
    bool scratch = false; // W0, which the members work in
};

// The order of the places matters: run_family pairs sources and destinations by index and uses
// entry 0 as the plain partner for all the others. Inserting a place shifts which later pairs run
// together.
std::vector<Place> source_places(K kind) {
    switch (kind) {
    case K::byte:
        // The registers hold other bits above the byte, so a member that widened the whole
        // register would be caught: with the value 5, W2 is 0x5A05, and its complement as a word
        // must be 0xFFFA, not 0xA5FA.
        return {{"SB", "SB"},
                {"SBS", "SBS", 0, 0, {}, true},
                {"WREG2", "W2", 1, 0, {{"W2", 0x5A00}}},
                {"WREG0", "W0", 1, 0, {{"W0", 0xA500}}, false, true},
                {"FSB", "FSB"},
                {"[W12]", "IS", 1, 0, {{"W12", 0x930}}}};
    case K::word:
        return {{"SW", "SW"},    {"SWS", "SWS", 0, 0, {}, true},
                {"WREG2", "W2"}, {"WREG0", "W0", 0, 0, {}, false, true},
                {"FSW", "FSW"},  {"[W12]", "IS", 2, 0, {{"W12", 0x930}}}};
    case K::dword:
        // Operands of more than one word are reached through [W12++], so the pointer may have
        // moved after the run. The value is therefore read back by the name IS and not through
        // W12.
        return {{"SD", "SD"},       {"SDS", "SDS", 0, 0, {}, true},
                {"WREG2", "W2", 4}, {"WREG0", "W0", 4, 0, {}, false, true},
                {"FSD", "FSD"},     {"[W12++]", "IS", 4, 0, {{"W12", 0x930}}}};
    case K::quad:
        // Eight bytes from W2 fill W2 to W5, and from W0 they fill W0 to W3.
        return {{"SQ", "SQ"},
                {"WREG2", "W2", 8},
                {"WREG0", "W0", 8, 0, {}, false, true},
                {"FSQ", "FSQ"},
                {"[W12++]", "IS", 8, 0, {{"W12", 0x930}}}};
    case K::bit:
        // In memory, one bit number is below 8 and one above, so both bytes of the word are tried:
        // 3 and 12 in SFL, 2 and 9 in FSFL.
        return {{"SFL", "SFL", 0, 3},   {"SFL", "SFL", 0, 12},
                {"WREG2", "W2", 0, 11}, {"WREG0", "W0", 0, 4, {}, false, true},
                {"FSFL", "FSFL", 0, 9}, {"FSFL", "FSFL", 0, 2}};
    case K::float32:
        return {{"SF", "SF"},
                {"WREG2", "W2", 4},
                {"WREG0", "W0", 4, 0, {}, false, true},
                {"FSF", "FSF"},
                {"[W12++]", "IS", 4, 0, {{"W12", 0x930}}}};
    case K::float64:
        return {{"SX", "SX"},
                {"WREG2", "W2", 8},
                {"WREG0", "W0", 8, 0, {}, false, true},
                {"FSX", "FSX"},
                {"[W12++]", "IS", 8, 0, {{"W12", 0x930}}}};
    // Accumulator and constant sources have no place; run_family passes over them and they are
    // tested separately below.
    default:
        return {};
    }
}

// The destinations keep clear of the sources except in W0: W13 is the pointer here because W12
// serves the source, and a quad in W6 to W9 does not touch one in W2 to W5. Constants use these
// places too.
std::vector<Place> dest_places(K kind) {
    switch (kind) {
    case K::acc:
        // The accumulator members take no destination text. Their result is the low byte of W0, so
        // one byte is compared.
        return {{"", "W0", 1}};
    case K::byte:
        return {{"DB", "DB"},
                {"WREG6", "W6", 1},
                {"WREG0", "W0", 1},
                {"FDB", "FDB"},
                {"[W13]", "ID", 1, 0, {{"W13", 0x960}}}};
    case K::word:
        return {{"DW", "DW"},
                {"WREG6", "W6"},
                {"WREG0", "W0"},
                {"FDW", "FDW"},
                {"[W13]", "ID", 2, 0, {{"W13", 0x960}}}};
    case K::dword:
        return {{"DD", "DD"},
                {"WREG6", "W6", 4},
                {"WREG0", "W0", 4},
                {"FDD", "FDD"},
                {"[W13++]", "ID", 4, 0, {{"W13", 0x960}}}};
    case K::quad:
        return {{"DQ", "DQ"},
                {"WREG6", "W6", 8},
                {"WREG0", "W0", 8},
                {"FDQ", "FDQ"},
                {"[W13++]", "ID", 8, 0, {{"W13", 0x960}}}};
    case K::bit:
        return {{"DFL", "DFL", 0, 3},
                {"DFL", "DFL", 0, 12},
                {"WREG6", "W6", 0, 5},
                {"FDFL", "FDFL", 0, 9},
                {"FDFL", "FDFL", 0, 2}};
    case K::float32:
        return {{"DF", "DF"},
                {"WREG6", "W6", 4},
                {"WREG0", "W0", 4},
                {"FDF", "FDF"},
                {"[W13++]", "ID", 4, 0, {{"W13", 0x960}}}};
    case K::float64:
        return {{"DX", "DX"},
                {"WREG6", "W6", 8},
                {"WREG0", "W0", 8},
                {"FDX", "FDX"},
                {"[W13++]", "ID", 8, 0, {{"W13", 0x960}}}};
    default:
        return {};
    }
}

// The values sit on the borders where a sign, a byte or a word changes over. Negating the dword
// 0xFFFF gives 0xFFFF0001 and needs a borrow from the high word, while 0x10000 gives 0xFFFF0000
// and needs none; the quad values do the same at 32 bits.
std::vector<std::uint64_t> source_values(K kind) {
    switch (kind) {
    case K::byte:
        return {0, 1, 5, 0x7F, 0x80, 0xFE, 0xFF};
    case K::word:
        return {0, 1, 5, 0xFF, 0x100, 0x7FFF, 0x8000, 0x9C40, 0xFFFF};
    case K::dword:
        return {0, 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678};
    case K::quad:
        return {0, 1, 0xFFFFFFFF, 0x100000000, 0x8000000000000000, ~0ULL, 0x123456789ABCDEF0};
    case K::bit:
        return {0, 1};
    case K::float32: // 1, -5, 0, -0, 123.456, 65535, 300.75, 2^31
        return {0x3F800000, 0xC0A00000, 0,          0x80000000,
                0x42F6E979, 0x477FFF00, 0x43966000, 0x4F000000};
    case K::float64: // 1, -5, 0, 99.956, 65535, -300.75
        return {0x3FF0000000000000, 0xC014000000000000, 0,
                0x4058FD2F1A9FBE77, 0x40EFFFE000000000, 0xC072CC0000000000};
    default:
        return {};
    }
}

// A constant counts as 32 bits. The default covers the two 64-bit kinds, quad and float64, so a
// new narrower kind needs a case of its own.
int width_of(K kind) {
    switch (kind) {
    case K::acc:
    case K::byte:
        return 8;
    case K::bit:
        return 1;
    case K::word:
        return 16;
    case K::dword:
    case K::constant:
    case K::float32:
        return 32;
    default:
        return 64;
    }
}

std::uint64_t mask(int bits) {
    // Shifting a 64-bit value by 64 is undefined in C++, so the full width is handled apart.
    return bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
}

std::uint64_t widened(std::uint64_t v, int bits, bool sign) {
    // Anything above the width is cut off first, so the sign is taken from the top bit of the
    // operand itself. The byte 0xFD becomes 0xFFFFFFFFFFFFFFFD when signed and stays 0xFD when
    // not.
    v &= mask(bits);
    if (sign && bits < 64 && (v >> (bits - 1)) != 0) v |= ~mask(bits);
    return v;
}

// The library's conversions as the tests define them: truncation toward zero, the unsigned
// forms taking a negative value modulo 2^32.
std::uint32_t float_bits(float f) {
    // Real results are compared as bit patterns, because 0 and -0 are equal as numbers but differ
    // here: 0 against 0x80000000.
    return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t double_bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}
float float_of(std::uint64_t bits) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
}
double double_of(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}
std::int64_t truncated(double d) {
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast. The limits lie a little inside the 64-bit range.
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}
std::uint32_t to_int32(double d) {
    const std::int64_t t = truncated(d);
    // Values outside the signed range are held at its ends: 2^31 gives 0x7FFFFFFF, while -2^31
    // still fits and gives 0x80000000.
    if (t > std::numeric_limits<std::int32_t>::max()) return 0x7FFFFFFF;
    if (t < std::numeric_limits<std::int32_t>::min()) return 0x80000000;
    return static_cast<std::uint32_t>(t);
}
std::uint32_t to_uint32(double d) {
    // The detour through the signed 64-bit value is what makes a negative number wrap: -5.0
    // becomes 0xFFFFFFFB. Casting a negative double straight to an unsigned type would be
    // undefined.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncated(d)));
}

std::uint64_t w_value(const sim::Machine& m, int words) {
    std::uint64_t v = 0;
    // W0 holds the lowest word: W0 = 0 and W1 = 0x3F80 together read as 0x3F800000, the float 1.
    for (int k = 0; k < words; ++k) v |= static_cast<std::uint64_t>(m.w(k)) << (16 * k);
    return v;
}
void set_w_value(sim::Machine& m, std::uint64_t v, int words) {
    // Just the words of the result are written, so a two-word result leaves W2 and W3 as they
    // were.
    for (int k = 0; k < words; ++k) m.set_w(k, static_cast<std::uint16_t>(v >> (16 * k)));
}

template <typename From> Host_routine to_float(const char* name, From from) {
    // The argument is read from the registers in full before the result overwrites them, since
    // both start at W0. The callable is captured by value because the routine outlives this call.
    return {name, [from](sim::Machine& m) { set_w_value(m, float_bits(from(m)), 2); }};
}
template <typename From> Host_routine to_double(const char* name, From from) {
    return {name, [from](sim::Machine& m) { set_w_value(m, double_bits(from(m)), 4); }};
}

const std::vector<Host_routine>& conversion_routines() {
    static const std::vector<Host_routine> routines = [] {
        // The byte forms look at the low half of W0 alone, so whatever the member left in the high
        // half has no effect on the result.
        auto u8 = [](const sim::Machine& m) { return static_cast<double>(m.w(0) & 0xFF); };
        auto s8 = [](const sim::Machine& m) {
            return static_cast<double>(static_cast<std::int8_t>(m.w(0) & 0xFF));
        };
        auto u16 = [](const sim::Machine& m) { return static_cast<double>(m.w(0)); };
        auto s16 = [](const sim::Machine& m) {
            return static_cast<double>(static_cast<std::int16_t>(m.w(0)));
        };
        auto u32 = [](const sim::Machine& m) { return static_cast<double>(w_value(m, 2)); };
        auto s32 = [](const sim::Machine& m) {
            return static_cast<double>(static_cast<std::int32_t>(w_value(m, 2)));
        };
        auto f = [](const sim::Machine& m) { return static_cast<double>(float_of(w_value(m, 2))); };
        auto d = [](const sim::Machine& m) { return double_of(w_value(m, 4)); };
        // Narrows a double reader to float. A 32-bit integer fits a double exactly, so rounding
        // happens once, here: 0xFFFFFFFF becomes the float 4294967296.
        auto fl = [](auto g) {
            return [g](const sim::Machine& m) { return static_cast<float>(g(m)); };
        };
        // The names have to match the calls in the generated code, such as the Call ___fixsfsi
        // that negation of a float into the accumulator writes. The fix routines return 32 bits in
        // W0 and W1 whatever the destination's width; cutting down is left to the member.
        return std::vector<Host_routine>{
            to_float("__u08_Float32_", fl(u8)),
            to_float("__s08_Float32_", fl(s8)),
            to_float("__u16_Float32_", fl(u16)),
            to_float("__s16_Float32_", fl(s16)),
            to_float("___floatuisf", fl(u32)),
            to_float("___floatsisf", fl(s32)),
            to_float("___truncdfsf2", fl(d)),
            to_double("__u08_Double_", u8),
            to_double("__s08_Double_", s8),
            to_double("__u16_Double_", u16),
            to_double("__s16_Double_", s16),
            to_double("__u32_Double_", u32),
            to_double("___floatsidf", s32),
            to_double("___extendsfdf2", f),
            {"___fixsfsi", [f](sim::Machine& m) { set_w_value(m, to_int32(f(m)), 2); }},
            {"___fixunssfsi", [f](sim::Machine& m) { set_w_value(m, to_uint32(f(m)), 2); }},
            {"___fixdfsi", [d](sim::Machine& m) { set_w_value(m, to_int32(d(m)), 2); }},
            {"___fixunsdfsi", [d](sim::Machine& m) { set_w_value(m, to_uint32(d(m)), 2); }},
        };
    }();
    return routines;
}

bool is_real(K kind) {
    return kind == K::float32 || kind == K::float64;
}

// The integer value of a source as its destination's conversion sees it.
double as_real(std::uint64_t v, K kind, bool sign) {
    // For a real source the bits are the value and the sign flag plays no part. An integer is
    // widened first, so the byte 0xFF is -1 when signed and 255 when not.
    if (kind == K::float32) return float_of(v);
    if (kind == K::float64) return double_of(v);
    const std::uint64_t x = widened(v, width_of(kind), sign);
    return sign ? static_cast<double>(static_cast<std::int64_t>(x)) : static_cast<double>(x);
}

// A real value into an integer destination: what the member's conversion routine gives
// (the unsigned routine; W0:W1's signed one into the accumulator).
std::uint64_t real_to_integer(double value, K dest) {
    // For 300.75 negated, truncation gives -300, or 0xFFFFFED4. A byte destination or the
    // accumulator keeps 0xD4, a word keeps 0xFED4. The accumulator differs in using the signed
    // routine, which holds at the limits instead of wrapping.
    if (dest == K::acc) return to_int32(value) & 0xFF;
    return to_uint32(value) & mask(width_of(dest));
}

std::uint64_t real_bits(double value, K dest) {
    return dest == K::float32 ? float_bits(static_cast<float>(value)) : double_bits(value);
}

// What the destination holds after prefix applied to the source value v.
std::uint64_t reference(char prefix, const Prefix_row& row, std::uint64_t v, bool sign) {
    if (is_real(row.source)) {
        // Negation only: the sign toggled, then converted.
        const double negated = -as_real(v, row.source, false);
        // Within one format the sign bit is flipped on the raw bits without any conversion, so 0
        // turns into -0.
        if (row.source == row.dest)
            return v ^ (row.source == K::float32 ? 0x80000000ULL : 0x8000000000000000ULL);
        if (is_real(row.dest)) {
            if (row.dest == K::float32) return float_bits(static_cast<float>(negated));
            // The source can only be a float at this point, as double to double was answered
            // above; the cast to float therefore loses nothing.
            return double_bits(static_cast<double>(static_cast<float>(negated)));
        }
        return real_to_integer(negated, row.dest);
    }
    if (is_real(row.dest)) {
        if (prefix == '~') {
            // Complemented in the source's own width (a bit as a byte), then converted.
            const int w = row.source == K::bit ? 8 : width_of(row.source);
            // A bit is complemented as a whole byte, so 1 becomes 0xFE and converts to 254, and 0
            // converts to 255. A byte holding 5 becomes 0xFA, which is 250 unsigned and -6 signed,
            // because the sign is applied after the complement.
            const std::uint64_t c = ~widened(v, width_of(row.source), false) & mask(w);
            const K as = row.source == K::bit ? K::byte : row.source;
            return real_bits(as_real(c, as, sign), row.dest);
        }
        const double x = as_real(v, row.source, sign);
        // The value is converted first and its sign changed afterwards, so an integer 0 gives -0,
        // with just the top bit set. Subtracting from zero before converting would give a plain 0.
        if (row.dest == K::float32) return float_bits(-static_cast<float>(x));
        return double_bits(-x);
    }
    // The work is done in 64 bits and cut to the destination last, which is why the source must be
    // widened with its sign first. The byte 5 into a word gives 0xFFFA for ~ and 0xFFFB for -.
    // Into a bit, negation leaves the lowest bit unchanged, since v and -v are both odd or both
    // even.
    const std::uint64_t x = widened(v, width_of(row.source), sign);
    const std::uint64_t r = prefix == '~' ? ~x : 0 - x;
    return r & mask(width_of(row.dest));
}

std::string describe(const Prefix_row& row, const Place& s, const Place& d) {
    // The bit number is added for bit operands only, to tell apart places that share a name, such
    // as SFL.3 and SFL.12.
    return std::string(row.name) + " (" + s.text +
           (row.source == K::bit ? "." + std::to_string(s.bit) : "") + " -> " + d.text +
           (row.dest == K::bit ? "." + std::to_string(d.bit) : "") + ")";
}

// The pattern around a bit: its other bits must stay as they were.
constexpr std::uint16_t bit_patterns[] = {0xA5A5, 0x5A5A};

std::uint16_t with_bit(std::uint16_t pattern, std::uint8_t bit, std::uint64_t value) {
    // Just the lowest bit of value counts: 0xA5A5 with bit 3 set to 1 is 0xA5AD.
    return static_cast<std::uint16_t>((pattern & ~(1u << bit)) | ((value & 1) << bit));
}

void run_member(char prefix, const Prefix_row& row, const Place& s, const Place& d) {
    const std::string what = describe(row, s, d);
    SCOPED_TRACE(what);
    // The member is generated once for this pair of places, and the same program is then run with
    // new presets for each value.
    Generated_program program(
        fixture,
        [&] {
            run_prefix_generator(row, {s.text, s.bit, d.text, d.bit, s.is_signed, d.is_signed});
        },
        conversion_routines());
    // Compared by the simulator's name, since W0 is WREG0 as a source but has an empty text as the
    // accumulator.
    const bool same_place = s.name == d.name;
    for (std::uint64_t v : source_values(row.source)) {
        for (std::uint16_t pattern : bit_patterns) {
            std::vector<Preset> presets = s.setup;
            // Order matters in this list: the setups come first and the source's value last, so
            // the value lands on top of the filler bits a setup put into its register.
            presets.insert(presets.end(), d.setup.begin(), d.setup.end());
            // A bit destination starts from the known pattern so that its neighbours can be
            // checked. In a shared place the source's own word is the starting content, and a
            // second preset would compete with it.
            if (row.dest == K::bit && !same_place) presets.push_back({d.name, pattern, 2});
            const std::uint64_t source_value =
                row.source == K::bit ? with_bit(pattern, s.bit, v) : v;
            presets.push_back({s.name, source_value, row.source == K::bit ? 2 : s.bytes});
            program.run(presets);
            const std::uint64_t expected = reference(prefix, row, v, s.is_signed);
            if (row.dest == K::bit) {
                const std::uint16_t before =
                    same_place ? static_cast<std::uint16_t>(source_value) : pattern;
                // The whole word is compared, not the bit alone. The two patterns are each other's
                // complement, so a neighbour that is wrongly cleared or wrongly set shows up in
                // one of them.
                EXPECT_EQ(program.read(d.name, 2), with_bit(before, d.bit, expected))
                    << what << " of " << v << " around " << pattern;
            } else {
                EXPECT_EQ(program.read(d.name, d.bytes), expected)
                    << what << " of 0x" << std::hex << v;
            }
            // The members work in W0 to W4 and the routines return in W0 upward: only a
            // source in memory must keep its value.
            if (s.name[0] != 'W' && !same_place) {
                EXPECT_EQ(program.read(s.name, row.source == K::bit ? 2 : s.bytes), source_value)
                    << what << " changed its source";
            }
            // One failure ends the member's run, as the remaining values would mostly repeat it.
            if (::testing::Test::HasFailure()) return;
            if (row.source != K::bit && row.dest != K::bit) break; // one pattern is enough
        }
    }
}

// Every member of the family with an operand source: each source place into the first
// destination place, the first source place into each destination place, and the places of
// the same rank together (W register into W register, far into far ...).
void run_family(char prefix, std::span<const Prefix_row> rows) {
    for (const Prefix_row& row : rows) {
        // These two have no source place to preset; they have their own tests below.
        if (row.source == K::acc || row.source == K::constant) continue;
        const std::vector<Place> sources = source_places(row.source);
        const std::vector<Place> dests = dest_places(row.dest);
        if (sources.empty() || dests.empty()) continue; // the members that only report
        // Complementing a float or double reports an error and writes no code, so there is nothing
        // to run.
        if (prefix == '~' && is_real(row.source)) continue;
        // These integer pairs into a quad report an unsupported type as well. Negating a byte or
        // word into a quad is not held back here and runs if the table has such a row.
        if (row.dest == K::quad &&
            (row.source == K::byte || row.source == K::word || row.source == K::dword) &&
            (prefix == '~' || row.source == K::dword))
            continue;
        // This covers every place at least once without running the full product: a byte into a
        // byte has 6 sources and 5 destinations and runs 14 of the 30 pairs.
        for (std::size_t i = 0; i < sources.size(); ++i)
            for (std::size_t j = 0; j < dests.size(); ++j)
                if (i == 0 || j == 0 || i == j) run_member(prefix, row, sources[i], dests[j]);
        if (::testing::Test::HasFailure()) return;
    }
}

} // namespace

TEST(PrefixRuns, ComplementOfEveryOperandKind) {
    run_family('~', complement_rows());
}

TEST(PrefixRuns, NegateOfEveryOperandKind) {
    run_family('-', negate_rows());
}

namespace {

struct Constant_case {
    const char* text;
    std::uint64_t value; // as the members read it: a whole decimal number, else 0
};

// The values cross the byte, word and sign borders of the destinations. "-3" is held as a wrapped
// 64-bit number, so its complement comes out as 2, and "12abc" counts as 0 because it is not a
// number throughout.
const Constant_case constant_cases[] = {
    {"0", 0},
    {"1", 1},
    {"5", 5},
    {"255", 255},
    {"256", 256},
    {"65535", 65535},
    {"-3", 0 - 3ULL},
    {"2147483648", 0x80000000},
    {"4294967295", 0xFFFFFFFF},
    {"12abc", 0},
};

std::uint64_t constant_reference(char prefix, K dest, std::uint64_t v) {
    // The complement is cut to 32 bits whatever the destination, so ~5 as a double is 4294967290.
    // The negation keeps all 64 bits until a destination narrows it.
    const std::uint64_t complement = ~v & 0xFFFFFFFF;
    const std::uint64_t negation = 0 - v;
    switch (dest) {
    case K::bit:
        return prefix == '~' ? complement & 1 : v & 1;
    case K::float32:
        // A negated constant goes to float through a signed 32-bit value but to double through a
        // signed 64-bit one. With 4294967295 the float is therefore 1, the low 32 bits of the
        // negation, while the double is -4294967295.
        return prefix == '~' ? float_bits(static_cast<float>(static_cast<double>(complement)))
                             : float_bits(static_cast<float>(static_cast<std::int32_t>(
                                   static_cast<std::uint32_t>(negation))));
    case K::float64:
        return prefix == '~'
                   ? double_bits(static_cast<double>(complement))
                   : double_bits(static_cast<double>(static_cast<std::int64_t>(negation)));
    default:
        return (prefix == '~' ? complement : negation) & mask(width_of(dest));
    }
}

void run_constants(char prefix, std::span<const Prefix_row> rows) {
    for (const Prefix_row& row : rows) {
        if (row.source != K::constant) continue;
        for (const Place& d : dest_places(row.dest)) {
            for (const Constant_case& c : constant_cases) {
                const std::string what = std::string(row.name) + " (" + c.text + " -> " + d.text +
                                         (row.dest == K::bit ? "." + std::to_string(d.bit) : "") +
                                         ")";
                SCOPED_TRACE(what);
                // No conversion routines are passed, unlike in run_member: a constant's float or
                // double form has to be written without a library call.
                Generated_program program(fixture, [&] {
                    run_prefix_generator(row, {c.text, 0, d.text, d.bit, false, d.is_signed});
                });
                for (std::uint16_t pattern : bit_patterns) {
                    std::vector<Preset> presets = d.setup;
                    // The destination starts out with a pattern in its low word, so a member that
                    // writes nothing there does not pass by finding the right value already in
                    // place.
                    presets.push_back({d.name, pattern, 2});
                    program.run(presets);
                    const std::uint64_t expected = constant_reference(prefix, row.dest, c.value);
                    if (row.dest == K::bit)
                        EXPECT_EQ(program.read(d.name, 2), with_bit(pattern, d.bit, expected));
                    else
                        EXPECT_EQ(program.read(d.name, d.bytes), expected);
                    if (::testing::Test::HasFailure()) return;
                    if (row.dest != K::bit) break; // the pattern only matters around a bit
                }
            }
        }
    }
}

} // namespace

TEST(PrefixRuns, ConstantsIntoEveryDestinationKind) {
    run_constants('~', complement_rows());
    run_constants('-', negate_rows());
}

// The accumulator is the low byte of W0, so the 0xA5 above it must survive. With 5 in the low
// byte, ~ leaves 0xA5FA and - leaves 0xA5FB; negating 0 must leave 0xA500, with nothing carried
// upward.
TEST(PrefixRuns, AccumulatorInPlaceKeepsTheHighByte) {
    for (char prefix : {'~', '-'}) {
        Generated_program program(fixture, [prefix] {
            if (prefix == '~')
                complement_acc();
            else
                negate_acc();
        });
        for (std::uint64_t v : source_values(K::byte)) {
            program.run({{"W0", 0xA500 | v}});
            const std::uint64_t low = (prefix == '~' ? ~v : 0 - v) & 0xFF;
            EXPECT_EQ(program.read("W0"), 0xA500 | low) << prefix << v;
        }
    }
}
