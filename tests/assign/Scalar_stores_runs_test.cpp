// The integer stores run on the simulator: every integer destination (byte, word and dword,
// signed and not, and a bit) from every integer source kind, with no prefix, "-" and "~",
// over edge values, against the dialect's rules in C++: the value taken at the destination's
// width, a narrower source extended by its own sign, the prefix applied to the source widened
// to the destination, a bit destination taking bit 0 (a lone constant: set when not 0).

#include "compiler/assign/Scalar_stores.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Store_call = void (*)(char, const std::string&, std::uint8_t, std::uint8_t,
                            const std::string&, Type_code, bool, std::int32_t);

// One row per destination type. The shared `Store_call` signature lets `generate` drive every
// store routine from this table, so a new kind needs only a row here and a width that `at_width`
// can cut to.
struct Dest_kind {
    const char* name;
    Type_code type;
    // Goes to the store routine as 1 or 0 and into the fixture variable's declaration. `at_width`
    // ignores it, since the expected bits are the same for a signed and an unsigned destination.
    bool is_signed;
    int bytes; // 0: a bit
    Store_call store;
};

const Dest_kind dest_kinds[] = {
    {"byte", type_byte, false, 1, assign_to_byte},
    {"signed byte", type_byte, true, 1, assign_to_byte},
    {"word", type_word, false, 2, assign_to_word},
    {"signed word", type_word, true, 2, assign_to_word},
    {"dword", type_dword, false, 4, assign_to_dword},
    {"signed dword", type_dword, true, 4, assign_to_dword},
    {"bit", type_bit, false, 0, assign_to_bit},
};

// The source and destination bits sit at different positions, so a store that copies the word
// without moving the bit gives a wrong result.
constexpr std::uint8_t source_bit = 3;
constexpr std::uint8_t dest_bit = 5;
// The other bits of a bit variable, which a store must leave alone.
constexpr std::uint16_t bit_noise = 0xA5C2 & ~(1u << dest_bit);
// The mask keeps the tested bit clear whatever the noise constant is, so that OR-ing the bit in
// afterwards sets its value exactly.
constexpr std::uint16_t source_noise = 0x5A30 & ~(1u << source_bit);
const char prefixes[] = {'\0', '-', '~'};

std::string prefix_text(char prefix) {
    return prefix == '\0' ? "" : std::string(1, prefix);
}

// Works in unsigned 64-bit arithmetic, which wraps, so the result can be cut to any narrower width
// later. For example "-" on 200 gives 0xFFFFFFFFFFFFFF38, which is 0x38 in a byte.
std::uint64_t apply_prefix(char prefix, std::uint64_t v) {
    if (prefix == '-') return 0 - v;
    if (prefix == '~') return ~v;
    return v;
}

// The stored value at the destination's width (a bit: 0 or 1).
std::uint64_t at_width(const Dest_kind& d, std::uint64_t v) {
    if (d.bytes == 0) return v & 1;
    return d.bytes == 4 ? v & 0xFFFFFFFF : v & ((1ull << (8 * d.bytes)) - 1);
}

// A store of one case into its own destination variable, and the value it must leave there.
struct Store_case {
    std::string what;
    // Points into `dest_kinds`, which has static storage, so copies of a case stay valid.
    const Dest_kind* dest;
    std::string dest_name;
    char prefix;
    // A variable's name or a constant's text, exactly as the store routine receives it.
    std::string source;
    Type_code source_type;
};

// Gives every case a destination of its own, so one generated program can hold all the stores and
// each result can still be read after the run.
class Destinations {
  public:
    explicit Destinations(std::vector<Fixture_variable> sources) : variables_(std::move(sources)) {}
    std::string add(const Dest_kind& d) {
        const std::string name = "DV" + std::to_string(count_++);
        // A bit destination is declared as a whole word, because the check also reads the bits
        // around `dest_bit`.
        variables_.push_back({name, d.bytes == 0 ? type_word : d.type, next_, d.is_signed});
        // Four bytes hold the widest kind in the table, a dword, and keep every address even. A
        // qword would overlap its neighbour.
        next_ += 4;
        return name;
    }
    // Read this after the last `add`, so that the list holds every destination the stores name.
    const std::vector<Fixture_variable>& variables() const { return variables_; }

  private:
    std::vector<Fixture_variable> variables_;
    // Above the source variables, which the tests place from 0x900. Destinations grow upward from
    // here: the 455 constant cases end at 0x111C.
    int next_ = 0xA00;
    int count_ = 0;
};

// Called from inside the fixture's callback, as `is_symbol_signed` looks the source up by name.
// The order of the stores doesn't matter to the results, since no case reads another's
// destination.
void generate(const std::vector<Store_case>& cases) {
    for (const Store_case& c : cases)
        c.dest->store(c.prefix, c.dest_name, dest_bit, c.dest->is_signed ? 1 : 0, c.source,
                      c.source_type, is_symbol_signed(c.source), source_bit);
}

// Presets a bit destination to the opposite of what it must hold, so that a store that writes
// nothing is seen.
void preset_bit(std::vector<Preset>& presets, const Store_case& c, std::uint64_t expected) {
    // With `bit_noise` 0xA5C2, an expected 0 presets 0xA5E2 and an expected 1 presets 0xA5C2.
    // Other destinations get no preset here.
    if (c.dest->bytes == 0)
        presets.push_back({c.dest_name, bit_noise | (expected != 0 ? 0u : 1u << dest_bit)});
}

void check(Generated_program& p, const Store_case& c, std::uint64_t expected,
           const std::string& value_text) {
    // Compares the whole word, so a store that disturbs a neighbouring bit fails as well as one
    // that writes the wrong value.
    if (c.dest->bytes == 0) {
        EXPECT_EQ(p.read(c.dest_name), bit_noise | (expected << dest_bit))
            << c.what << " value " << value_text;
    } else {
        EXPECT_EQ(p.read(c.dest_name), expected) << c.what << " value " << value_text;
    }
}

struct Source_kind {
    // Also the variable's name in the fixture and in the presets, so the three must agree.
    const char* name;
    Type_code type;
    int bytes; // 0: a bit
    bool is_signed;
};

const Source_kind source_kinds[] = {
    {"SB", type_byte, 1, false}, {"SBS", type_byte, 1, true},  {"SW", type_word, 2, false},
    {"SWS", type_word, 2, true}, {"SD", type_dword, 4, false}, {"SDS", type_dword, 4, true},
    {"SFL", type_bit, 0, false},
};

// The source's value as its kind holds the raw bits, extended to 64 bits by its own sign.
std::uint64_t source_value(const Source_kind& s, std::uint64_t raw) {
    // A bit has no width in bytes; without this return the mask below would be 0 and the value
    // would be lost.
    if (s.bytes == 0) return raw & 1;
    const int bits = 8 * s.bytes;
    const std::uint64_t mask = (1ull << bits) - 1;
    std::uint64_t v = raw & mask;
    // Raw 128 in SBS has its top bit set and becomes 0xFFFFFFFFFFFFFF80, while in SB it stays
    // 0x80. The widest source is 32 bits, so the shifts stay below 64.
    if (s.is_signed && (v >> (bits - 1)) != 0) v |= ~mask;
    return v;
}

} // namespace

// Builds one program of 147 stores (7 sources, 7 destinations, 3 prefixes) and runs it once for
// each raw value, changing only the presets.
TEST(ScalarStoreRuns, EveryIntegerVariableIntoEveryIntegerDestination) {
    Destinations places({{"SB", type_byte, 0x900},
                         {"SBS", type_byte, 0x902, true},
                         {"SW", type_word, 0x904},
                         {"SWS", type_word, 0x906, true},
                         {"SD", type_dword, 0x908},
                         {"SDS", type_dword, 0x90C, true},
                         {"SFL", type_word, 0x910}});
    struct Variable_case {
        Store_case store;
        const Source_kind* source;
    };
    std::vector<Variable_case> cases;
    std::vector<Store_case> stores;
    for (const Source_kind& s : source_kinds) {
        for (const Dest_kind& d : dest_kinds) {
            for (char prefix : prefixes) {
                Store_case c{d.name + std::string(" = ") + prefix_text(prefix) + s.name,
                             &d,
                             places.add(d),
                             prefix,
                             s.name,
                             s.type};
                cases.push_back({c, &s});
                stores.push_back(c);
            }
        }
    }
    Generated_program program(places.variables(), [&] { generate(stores); });
    const std::uint64_t values[] = {0,          1,          127,        128,        255,
                                    256,        32767,      32768,      65535,      65536,
                                    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFF80, 0xFFFF8000,
                                    0xFFFFFFFE, 0x12345678, 0x89ABCDEF};
    for (std::uint64_t raw : values) {
        // Built afresh for each value, because the bit presets added below depend on what that
        // value must give.
        std::vector<Preset> presets = {
            {"SB", raw & 0xFF},
            {"SBS", raw & 0xFF},
            {"SW", raw & 0xFFFF},
            {"SWS", raw & 0xFFFF},
            {"SD", raw & 0xFFFFFFFF},
            {"SDS", raw & 0xFFFFFFFF},
            {"SFL", source_noise | ((raw & 1) << source_bit)},
        };
        std::vector<std::uint64_t> expected;
        for (const Variable_case& c : cases) {
            // The order matters: widen by the source's sign, apply the prefix, then cut. With raw
            // 128 into a word, "-SBS" gives 0x0080 but "-SB" gives 0xFF80.
            expected.push_back(at_width(
                *c.store.dest, apply_prefix(c.store.prefix, source_value(*c.source, raw))));
            preset_bit(presets, c.store, expected.back());
        }
        program.run(presets);
        for (std::size_t k = 0; k < cases.size(); ++k)
            check(program, cases[k].store, expected[k], std::to_string(raw));
    }
}

TEST(ScalarStoreRuns, EveryConstantIntoEveryIntegerDestination) {
    Destinations places({});
    // A constant's result is fixed when the case is made, so it is kept with the case and a single
    // run covers them all.
    struct Constant_case {
        Store_case store;
        std::uint64_t expected;
    };
    std::vector<Constant_case> cases;
    const std::uint64_t integers[] = {
        0,     1,     127,    128,        255,        256,        300,        32767,     32768,
        65535, 65536, 100000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678, 0x89ABCDEF};
    for (std::uint64_t v : integers) {
        for (const Dest_kind& d : dest_kinds) {
            // 256 tells the bit rules apart: alone it sets the bit, "-256" leaves bit 0 clear and
            // "~256" sets it.
            for (char prefix : prefixes) {
                // Always decimal, so 0x80000000 reaches the store as "2147483648".
                const std::string text = std::to_string(v);
                Store_case c{d.name + std::string(" = ") + prefix_text(prefix) + text,
                             &d,
                             places.add(d),
                             prefix,
                             text,
                             type_int_constant};
                // A lone constant into a bit is set when it is not 0; every fold takes bit 0.
                const std::uint64_t expected = d.bytes == 0 && prefix == '\0'
                                                   ? (v != 0 ? 1 : 0)
                                                   : at_width(d, apply_prefix(prefix, v));
                cases.push_back({c, expected});
            }
        }
    }
    // Float constants truncate toward zero; a "~" before one is refused, so none here. A bit
    // is set when the truncated value's low byte is not 0.
    const char* reals[] = {"0.4", "1.5", "255.9", "256.5", "300.7", "65535.5", "70000.25"};
    for (const char* text : reals) {
        const double x = std::stod(text);
        for (const Dest_kind& d : dest_kinds) {
            for (char prefix : {'\0', '-'}) {
                // Goes through a signed integer because converting a negative double straight to
                // an unsigned type is undefined. "-1.5" becomes -1, which is 0xFF in a byte.
                const auto whole = static_cast<std::int64_t>(std::trunc(prefix == '-' ? -x : x));
                const auto v = static_cast<std::uint64_t>(whole);
                Store_case c{d.name + std::string(" = ") + prefix_text(prefix) + text,
                             &d,
                             places.add(d),
                             prefix,
                             text,
                             type_float_constant};
                // For a bit, 256.5 truncates to 256, whose low byte is 0, so it expects 0; 300.7
                // gives 300, low byte 0x2C, and expects 1 although bit 0 is clear.
                cases.push_back({c, d.bytes == 0 ? ((v & 0xFF) != 0 ? 1u : 0u) : at_width(d, v)});
            }
        }
    }
    std::vector<Store_case> stores;
    std::vector<Preset> presets;
    for (const Constant_case& c : cases) {
        stores.push_back(c.store);
        preset_bit(presets, c.store, c.expected);
    }
    auto program = run_generated(
        places.variables(), [&] { generate(stores); }, presets);
    for (const Constant_case& c : cases) check(*program, c.store, c.expected, c.store.source);
}

// Q1, Q4 and Q5 are preset to all ones, so a store from a narrower unsigned source or a bit must
// clear the upper bytes itself to pass.
TEST(ScalarStoreRuns, QwordDestinationsTakeTheirPlainAndNegatedSources) {
    const std::vector<Fixture_variable> variables = {
        {"SB", type_byte, 0x900},  {"SBS", type_byte, 0x902, true}, {"SWS", type_word, 0x904, true},
        {"SD", type_dword, 0x908}, {"SFL", type_word, 0x90C},       {"Q1", type_qword, 0xA00},
        {"Q2", type_qword, 0xA08}, {"Q3", type_qword, 0xA10},       {"Q4", type_qword, 0xA18},
        {"Q5", type_qword, 0xA20}, {"Q6", type_qword, 0xA28},       {"Q7", type_qword, 0xA30},
        {"Q8", type_qword, 0xA38}, {"Q9", type_qword, 0xA40},
    };
    auto program = run_generated(
        variables,
        [] {
            assign_to_qword('\0', "Q1", 0, 0, "SB", type_byte, false, 0);
            assign_to_qword('\0', "Q2", 0, 0, "SBS", type_byte, true, 0);
            assign_to_qword('\0', "Q3", 0, 0, "SWS", type_word, true, 0);
            assign_to_qword('\0', "Q4", 0, 0, "SD", type_dword, false, 0);
            // The source bit is bit 3 of SFL, and the qword must hold 1, not 8.
            assign_to_qword('\0', "Q5", 0, 0, "SFL", type_bit, false, source_bit);
            assign_to_qword('-', "Q6", 0, 0, "5", type_int_constant, false, 0);
            assign_to_qword('-', "Q7", 0, 0, "2.5", type_float_constant, false, 0);
            assign_to_qword('\0', "Q8", 0, 0, "4294967295", type_int_constant, false, 0);
            assign_to_qword('\0', "Q9", 0, 0, "7.9", type_float_constant, false, 0);
        },
        {{"SB", 0xF0},
         {"SBS", 0xF0},
         {"SWS", 0x8000},
         {"SD", 0x89ABCDEF},
         {"SFL", source_noise | (1u << source_bit)},
         {"Q1", ~0ull},
         {"Q4", ~0ull},
         {"Q5", ~0ull}});
    EXPECT_EQ(program->read("Q1"), 0xF0u);
    // The same byte 0xF0 as in Q1, but signed, so its sign fills the upper seven bytes.
    EXPECT_EQ(program->read("Q2"), 0xFFFFFFFFFFFFFFF0u);
    EXPECT_EQ(program->read("Q3"), 0xFFFFFFFFFFFF8000u);
    EXPECT_EQ(program->read("Q4"), 0x89ABCDEFu);
    EXPECT_EQ(program->read("Q5"), 1u);
    EXPECT_EQ(program->read("Q6"), 0xFFFFFFFFFFFFFFFBu);
    // 2.5 is truncated to 2 and negated, giving -2 over all 64 bits.
    EXPECT_EQ(program->read("Q7"), 0xFFFFFFFFFFFFFFFEu);
    // The constant fills 32 bits and is extended with zeros, so it does not turn into -1.
    EXPECT_EQ(program->read("Q8"), 0xFFFFFFFFu);
    EXPECT_EQ(program->read("Q9"), 7u);
}
