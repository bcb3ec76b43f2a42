// load_operand's code run on the simulator: constants and variables, with and without a "-"
// or "~", into byte, word, dword and bit variables, the accumulator and W0 as a word, over edge
// values, against the dialect's arithmetic in C++. One program holds every case.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Moves.h"
#include "compiler/expr/Operand_loader.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Generates one program that performs many operand loads, runs it, and compares each destination
// with a C++ model of the load. Case_set gives every load its own destination variable, generate()
// emits the loads in case order, and read_back() fetches what reference() predicts. For bit
// destinations expect_neighbour_bits() also checks the rest of the word, which relies on
// bit_presets() having filled it before the run. The tests keep source, value and prefix in
// vectors parallel to the cases, so all of them must grow together.
enum class Dest { byte, word, dword, bit, acc, w0_word };

// Describes a source to reference(); width and sign must agree with the entry of that name in
// source_variables, from which the code is generated.
struct Source {
    const char* name;
    int width; // 1 for a bit
    bool is_signed;
};

// VFLAG is bit 6 of VFL.
const Source sources[] = {{"VB", 8, false},   {"VBS", 8, true},  {"VW", 16, false},
                          {"VWS", 16, true},  {"VD", 32, false}, {"VDS", 32, true},
                          {"VFLAG", 1, false}};
constexpr std::uint8_t source_bit = 6;

// These addresses stay below 0x1000, where Case_set starts placing destinations.
const std::vector<Fixture_variable> source_variables = {
    {"VB", type_byte, 0x900},  {"VBS", type_byte, 0x902, true},
    {"VW", type_word, 0x904},  {"VWS", type_word, 0x906, true},
    {"VD", type_dword, 0x908}, {"VDS", type_dword, 0x90C, true},
    {"VFL", type_word, 0x910},
};

constexpr Dest dests[] = {Dest::byte, Dest::word, Dest::dword, Dest::bit, Dest::acc, Dest::w0_word};
constexpr const char* prefixes[] = {"", "-", "~"};
// Mixes ones and zeros, so a load that wrongly sets or wrongly clears neighbouring bits changes
// the word.
constexpr std::uint16_t bit_pattern = 0xA5A5;

std::uint64_t mask(int bits) {
    // Shifting a 64-bit value by 64 is undefined in C++, so that width is handled apart.
    return bits >= 64 ? ~0ULL : (1ULL << bits) - 1;
}

int width_of(Dest d) {
    switch (d) {
    case Dest::byte:
    case Dest::acc:
        return 8;
    case Dest::word:
    case Dest::w0_word:
        return 16;
    case Dest::dword:
        return 32;
    default:
        return 1;
    }
}

// What the destination holds: the low bits of the value for its width, after the prefix in
// that width; a signed source widens with its sign.
std::uint64_t reference(const std::string& prefix, std::uint64_t value, int source_width,
                        bool is_signed, Dest d) {
    // The order matters: cut to the source, extend the sign, apply the prefix, then cut to the
    // destination. VBS holding 128 extends to -128, so "-" into a word gives 0x0080, while VB
    // holding 255 gives 0xFF01. A set VFLAG with "~" gives 0xFFFE in a word.
    std::uint64_t x = value & mask(source_width);
    if (is_signed && (x >> (source_width - 1)) != 0) x |= ~mask(source_width);
    if (prefix == "-") x = 0 - x;
    if (prefix == "~") x = ~x;
    return x & mask(width_of(d));
}

// One load: its argument, its destination and where its value is read back.
struct Run_case {
    std::string text;
    Dest dest;
    std::string place; // the variable read back (the stash of W0)
    std::uint8_t bit = 0;
};

// The accumulator and W0 are stashed as words, and a bit destination is one bit inside a word, so
// those three share the default.
Type_code type_of(Dest d) {
    switch (d) {
    case Dest::byte:
        return type_byte;
    case Dest::dword:
        return type_dword;
    default:
        return type_word;
    }
}

// Each case gets its own destination variable from 0x1000.
struct Case_set {
    std::vector<Run_case> cases;
    std::vector<Fixture_variable> variables = source_variables;
    // Steps by 4 bytes, the size of the largest destination, so that no two overlap.
    int next_address = 0x1000;

    void add(const std::string& text, Dest d) {
        const std::string place = "ZD" + std::to_string(cases.size());
        variables.push_back({place, type_of(d), next_address});
        next_address += 4;
        // The bit number follows from the case index, so the target position varies between bit
        // cases; for other destinations it is not used.
        cases.push_back({text, d, place, static_cast<std::uint8_t>(cases.size() % 16)});
    }
};

void generate(const std::vector<Run_case>& cases) {
    // add_test_bit() is called under pass 1 and the loads under pass 4, and VFLAG has to be
    // registered before a load names it. current_pass is shared state and is left at 4.
    current_pass = 1;
    add_test_bit("VFLAG", "VFL", source_bit);
    current_pass = 4;
    for (const Run_case& c : cases) {
        set_statement_text(c.text);
        switch (c.dest) {
        case Dest::acc:
            EXPECT_TRUE(load_operand(type_wreg, "", 0)) << c.text;
            // The stash has to follow its load at once, because later cases load W0 again.
            move_word_to_word("WREG0", c.place);
            break;
        case Dest::w0_word:
            EXPECT_TRUE(load_operand(type_word, "WREG0", 0)) << c.text;
            move_word_to_word("WREG0", c.place);
            break;
        case Dest::bit:
            EXPECT_TRUE(load_operand(type_bit, c.place, c.bit)) << c.text;
            break;
        default:
            EXPECT_TRUE(load_operand(type_of(c.dest), c.place, 0)) << c.text;
            break;
        }
    }
    // The streamed message is evaluated only when the check fails, so message_list[0] is not
    // touched while the list is empty.
    EXPECT_TRUE(message_list.empty()) << message_list[0];
}

std::vector<Preset> bit_presets(const std::vector<Run_case>& cases) {
    std::vector<Preset> presets;
    for (const Run_case& c : cases)
        if (c.dest == Dest::bit) presets.push_back({c.place, bit_pattern, 2});
    return presets;
}

std::uint64_t read_back(Generated_program& program, const Run_case& c) {
    const std::uint64_t v = program.read(c.place);
    if (c.dest == Dest::bit) return (v >> c.bit) & 1;
    // The accumulator is stashed as a whole word, but only its low byte is the loaded value.
    if (c.dest == Dest::acc) return v & 0xFF;
    return v;
}

void expect_neighbour_bits(Generated_program& program, const Run_case& c) {
    if (c.dest != Dest::bit) return;
    const std::uint64_t others = ~(1ULL << c.bit) & 0xFFFF;
    EXPECT_EQ(program.read(c.place) & others, bit_pattern & others) << c.text << " into bit";
}

} // namespace

TEST(OperandLoaderRuns, VariablesWithTheirPrefixes) {
    Case_set set;
    std::vector<const Source*> source_of;
    std::vector<std::string> prefix_of;
    for (const Source& s : sources)
        for (const char* prefix : prefixes)
            for (Dest d : dests) {
                set.add(std::string(prefix) + s.name, d);
                source_of.push_back(&s);
                prefix_of.push_back(prefix);
            }
    // The code is generated once and run again for each value, so the sources have to be set
    // through presets and not in the generated code.
    Generated_program program(set.variables, [&] { generate(set.cases); });
    // Values on both sides of the byte, word and dword limits. In 0x12345687 the low byte has its
    // top bit set and the low word does not, so VBS reads as negative and VWS as positive in the
    // same run.
    const std::uint64_t values[] = {0,          1,          127,        128,       255,
                                    256,        32767,      32768,      65535,     65536,
                                    0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345687};
    for (std::uint64_t v : values) {
        // Built afresh for each run, so the bit destinations start from the pattern again and not
        // from the previous result.
        std::vector<Preset> presets = bit_presets(set.cases);
        for (const Fixture_variable& s : source_variables) presets.push_back({s.name, v});
        // Bit 6 takes the low bit of v, which is what reference() expects of a source of width 1:
        // v = 1 gives 0xA5E5 and v = 0 gives 0xA5A5. The loop above has already pushed v itself
        // for VFL, so this entry must come after it.
        const std::uint64_t vfl = (bit_pattern & ~(1u << source_bit)) | ((v & 1) << source_bit);
        presets.push_back({"VFL", vfl});
        program.run(presets);
        for (std::size_t i = 0; i < set.cases.size(); ++i) {
            const Run_case& c = set.cases[i];
            const Source& s = *source_of[i];
            EXPECT_EQ(read_back(program, c),
                      reference(prefix_of[i], v, s.width, s.is_signed, c.dest))
                << c.text << " into " << c.place << " (dest " << static_cast<int>(c.dest)
                << ") of 0x" << std::hex << v;
            expect_neighbour_bits(program, c);
        }
        // Stops at the first value with a failure, so that one broken load is not reported again
        // for the remaining values.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(OperandLoaderRuns, ConstantsWithTheirPrefixes) {
    struct Constant {
        const char* text;
        std::uint64_t value;
    };
    // The value is given beside the spelling, so the decimal, $, % and 0X forms are checked
    // against numbers that do not pass through the dialect's own parsing.
    const Constant constants[] = {
        {"0", 0},
        {"1", 1},
        {"127", 127},
        {"128", 128},
        {"255", 255},
        {"256", 256},
        {"32767", 32767},
        {"32768", 32768},
        {"65535", 65535},
        {"65536", 65536},
        {"2147483647", 0x7FFFFFFF},
        {"$80000000", 0x80000000},
        {"4294967295", 0xFFFFFFFF},
        {"%1010", 10},
        {"0X1234", 0x1234},
    };
    Case_set set;
    std::vector<std::uint64_t> value_of;
    std::vector<std::string> prefix_of;
    for (const Constant& k : constants)
        for (const char* prefix : prefixes)
            for (Dest d : dests) {
                set.add(std::string(prefix) + k.text, d);
                value_of.push_back(k.value);
                prefix_of.push_back(prefix);
            }
    // Constants need no source presets, so a single run covers every case.
    auto program = run_generated(
        set.variables, [&] { generate(set.cases); }, bit_presets(set.cases));
    for (std::size_t i = 0; i < set.cases.size(); ++i) {
        const Run_case& c = set.cases[i];
        // Each constant counts as an unsigned 32-bit value before its prefix: -128 into a word
        // expects 0xFF80, and -65536 into a word expects 0.
        std::uint64_t expected = reference(prefix_of[i], value_of[i], 32, false, c.dest);
        EXPECT_EQ(read_back(*program, c), expected) << c.text << " into " << c.place;
        expect_neighbour_bits(*program, c);
    }
}
