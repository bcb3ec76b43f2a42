// __dmodrem through ___moddf3 (the quotient rounded to nearest, ties to even) against
// std::remainder and through a test entry with __fmodl's four lines (the quotient truncated)
// against std::fmod, bit for bit; a zero divisor or an infinite dividend gives the default NaN
// and, in the truncating mode only, 33 in _FP_FLAGS. __moddf against std::modf, with its
// store checked word for word. The blocks: the entry and the remainder core as two blocks
// under one switch, their requests made while they are suppressed.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "support/Double_remainder_model.h"
#include "support/Fp_grid.h"
#include "support/Soft_double_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>
#include <sstream>

namespace {

// Both modes called from three words deeper on the stack, those words holding the other
// mode's word.
constexpr std::string_view deeper_entries = R"(
.global __test_moddf3_deeper
__test_moddf3_deeper:
    Clr.w [W15++]
    Clr.w [W15++]
    Clr.w [W15++]
    Rcall ___moddf3
    Sub.w #6,W15
    Return
.global __test_fmodl_deeper
__test_fmodl_deeper:
    Setm.w [W15++]
    Setm.w [W15++]
    Setm.w [W15++]
    Rcall __test_fmodl
    Sub.w #6,W15
    Return
)";

Fp_routine_runner& remainders(const std::string& device = "24FJ64GA002") {
    static const std::string test_entries =
        std::string(truncating_remainder_entry) + std::string(deeper_entries);
    return Fp_routine_runner::for_labels({"___moddf3", "__moddf"}, device, test_entries);
}

constexpr std::uint64_t sign_bit = 0x8000000000000000u;

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}
int exponent_field(std::uint64_t x) {
    return static_cast<int>(x >> 52 & 0x7FF);
}

// Checks the label over the pairs: the result, the contract, and _FP_FLAGS: 33 for the
// truncating mode's domain errors, the runner's sentinel in every other case.
void check_remainders(const std::string& label, const std::vector<Fp_double_pair>& pairs,
                      const std::string& device = "24FJ64GA002") {
    const bool nearest = label.find("moddf3") != std::string::npos;
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        const Fp_call_result r = remainders(device).call(label, double_args(x, y));
        const std::uint64_t expected = nearest ? reference_dremainder(x, y) : reference_dfmod(x, y);
        const bool flagged = !nearest && dmodrem_domain_error(x, y);
        const bool right = r.result64() == expected && r.contract_fault.empty() &&
                           (flagged ? r.fp_flags == 33 : r.fp_flags_untouched);
        if (!right && ++failures <= 20)
            ADD_FAILURE() << label << "(" << hex64(x) << ", " << hex64(y) << ") on " << device
                          << " gave " << hex64(r.result64()) << " flags " << r.fp_flags
                          << (r.fp_flags_untouched ? " (untouched)" : "") << ", expected "
                          << hex64(expected) << (flagged ? " flags 33" : "") << " "
                          << r.contract_fault;
    }
    EXPECT_EQ(failures, 0) << label << ": failed calls of " << pairs.size();
}

void check_both_modes(const std::vector<Fp_double_pair>& pairs) {
    check_remainders("___moddf3", pairs);
    check_remainders("__test_fmodl", pairs);
}

// The edge pairs whose division is short: the specials, and exponents at most 120 apart (the
// widest gaps are rows of their own).
std::vector<Fp_double_pair> short_edge_pairs() {
    std::vector<Fp_double_pair> pairs;
    for (const Fp_double_pair& pair : double_edge_pairs())
        if (exponent_field(pair.first) == 0x7FF || exponent_field(pair.second) == 0x7FF ||
            exponent_field(pair.first) - exponent_field(pair.second) <= 120)
            pairs.push_back(pair);
    return pairs;
}

// Exponents the given steps apart with random significands and signs, the subnormal range
// among them; and the widest gaps: the largest doubles by the smallest subnormals.
std::vector<Fp_double_pair> gap_pairs() {
    std::vector<Fp_double_pair> pairs;
    std::mt19937_64 random(0xD3A7);
    for (const int gap : {-2, -1, 0, 1})
        for (int i = 0; i < 300; ++i) {
            const auto ey = static_cast<std::uint64_t>(2 + random() % 2040);
            const auto ex = static_cast<std::uint64_t>(static_cast<std::int64_t>(ey) + gap);
            const std::uint64_t mask = 0x800FFFFFFFFFFFFFu;
            // Every eighth pair has a subnormal divisor and a dividend at the range's foot.
            if (i % 8 == 0) {
                const std::uint64_t y = (random() & 0x000FFFFFFFFFFFFFu) >> (random() % 50) | 1;
                pairs.emplace_back((random() & mask) | (random() % 3) << 52,
                                   y ^ (random() & sign_bit));
                continue;
            }
            pairs.emplace_back((random() & mask) | ex << 52, (random() & mask) | ey << 52);
        }
    return pairs;
}

// Dividends halfway between two multiples of the divisor, so the nearest quotient is a tie
// (to the even one), and their neighbours one unit either side; divisors of 30 significant
// bits, so that every odd multiple up to 2^20 of half of one is exact.
std::vector<Fp_double_pair> tie_pairs() {
    std::vector<Fp_double_pair> pairs;
    std::mt19937_64 random(0x71E5);
    for (int i = 0; i < 200; ++i) {
        const std::uint64_t short_fraction = random() & 0x000FFFFFC0000000u;
        const auto e = static_cast<std::uint64_t>(100 + random() % 1800);
        const std::uint64_t y = short_fraction | e << 52 | (random() & sign_bit);
        const auto odd = static_cast<double>(2 * (random() % (1u << 19)) + 1);
        const double x = std::ldexp(odd * std::bit_cast<double>(y), -1);
        const std::uint64_t tie = bits(random() % 2 == 0 ? x : -x);
        pairs.insert(pairs.end(), {{tie, y}, {tie + 1, y}, {tie - 1, y}});
    }
    return pairs;
}

const std::vector<Fp_double_pair>& widest_pairs() {
    static const std::vector<Fp_double_pair> pairs = {
        {0x7FEFFFFFFFFFFFFF, 0x0000000000000001},
        {0xFFEFFFFFFFFFFFFF, 0x0000000000000003},
        {0x7FEFFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF},
        {0x7FE0000000000001, 0x0000000000000007},
    };
    return pairs;
}

TEST(Double_remainder_routines, edge_pairs_both_modes) {
    check_both_modes(short_edge_pairs());
}

TEST(Double_remainder_routines, exponent_gaps_ties_widest_gaps_and_seeded_pairs_both_modes) {
    std::vector<Fp_double_pair> pairs = gap_pairs();
    pairs.insert(pairs.end(), widest_pairs().begin(), widest_pairs().end());
    const std::vector<Fp_double_pair> ties = tie_pairs();
    pairs.insert(pairs.end(), ties.begin(), ties.end());
    for (const Fp_shape shape : {Fp_shape::close_exponents, Fp_shape::ties,
                                 Fp_shape::near_underflow, Fp_shape::neighbours}) {
        const std::vector<Fp_double_pair> seeded = seeded_double_pairs(0x4D0E, 400, shape);
        pairs.insert(pairs.end(), seeded.begin(), seeded.end());
    }
    // Patterns of any exponents: long divisions among them.
    const std::vector<Fp_double_pair> uniform = seeded_double_pairs(0x4D0F, 200, Fp_shape::uniform);
    pairs.insert(pairs.end(), uniform.begin(), uniform.end());
    check_both_modes(pairs);
}

// The word at W14 - 8 is the caller's mode word wherever the stack stands: the words under
// it hold the other mode's.
TEST(Double_remainder_routines, the_mode_word_is_found_from_deeper_calls) {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(0x4D10, 200, Fp_shape::close_exponents);
    pairs.insert(pairs.end(), {{bits(1.6), bits(3.0)}, {bits(4.5), bits(3.0)}, {bits(5), 0}});
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        const Fp_call_result nearest = remainders().call("__test_moddf3_deeper", double_args(x, y));
        const Fp_call_result truncated =
            remainders().call("__test_fmodl_deeper", double_args(x, y));
        const bool right = nearest.result64() == reference_dremainder(x, y) &&
                           truncated.result64() == reference_dfmod(x, y) &&
                           nearest.contract_fault.empty() && truncated.contract_fault.empty();
        if (!right && ++failures <= 10)
            ADD_FAILURE() << hex64(x) << " by " << hex64(y) << ": nearest "
                          << hex64(nearest.result64()) << ", truncated "
                          << hex64(truncated.result64()) << " " << nearest.contract_fault
                          << truncated.contract_fault;
    }
}

TEST(Double_remainder_routines, the_listed_cases_on_three_devices) {
    const double infinity = std::numeric_limits<double>::infinity();
    struct Row {
        double x, y;
        std::uint64_t nearest, truncated;
        bool flagged; // the truncating mode stores 33
    };
    const std::uint64_t nan = default_double_nan;
    const Row rows[] = {
        {5, 3, bits(-1), bits(2), false},
        {-5, 3, bits(1), bits(-2), false},
        {4.5, 3, bits(-1.5), bits(1.5), false}, // the quotient 1.5 to the even 2
        {7.5, 3, bits(1.5), bits(1.5), false},  // 2.5 to the even 2
        {-4.5, 3, bits(1.5), bits(-1.5), false},
        {1.5, 3, bits(1.5), bits(1.5), false},
        {1.6, 3, bits(1.6 - 3), bits(1.6), false}, // |x| above |y| / 2: -1.4
        {-1.6, 3, bits(3 - 1.6), bits(-1.6), false},
        {-6, 3, bits(-0.0), bits(-0.0), false},
        {6, -3, bits(0.0), bits(0.0), false},
        {1, infinity, bits(1), bits(1), false},
        {-0.0, 3, bits(-0.0), bits(-0.0), false},
        {infinity, 1, nan, nan, true},
        {1, 0, nan, nan, true},
        {-1, -0.0, nan, nan, true},
        {0, 0, nan, nan, true},
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        for (const Row& row : rows) {
            const Fp_call_result r1 =
                remainders(device).call("___moddf3", double_args(bits(row.x), bits(row.y)));
            EXPECT_EQ(hex64(r1.result64()), hex64(row.nearest))
                << device << " " << row.x << " by " << row.y;
            EXPECT_TRUE(r1.fp_flags_untouched) << device << " " << row.x << " by " << row.y;
            const Fp_call_result r0 =
                remainders(device).call("__test_fmodl", double_args(bits(row.x), bits(row.y)));
            EXPECT_EQ(hex64(r0.result64()), hex64(row.truncated))
                << device << " fmod " << row.x << " " << row.y;
            if (row.flagged)
                EXPECT_EQ(r0.fp_flags, 33) << device << " fmod " << row.x << " " << row.y;
            else
                EXPECT_TRUE(r0.fp_flags_untouched) << device << " fmod " << row.x << " " << row.y;
            expect_contract_held(r1, std::string(device) + " nearest");
            expect_contract_held(r0, std::string(device) + " truncated");
        }
}

// The RAM outside the stack and _FP_FLAGS, as words.
constexpr std::uint16_t ram_first = 0x0800;
constexpr std::uint16_t ram_end = 0x2800;
constexpr std::uint16_t stack_first = 0x1000;
constexpr std::uint16_t stack_end = 0x1000 + 2 * 100;
constexpr std::uint16_t fp_flags_at = 0x0C00;

std::vector<std::uint16_t> ram_words(sim::Machine& m) {
    std::vector<std::uint16_t> words;
    for (std::uint32_t at = ram_first; at < ram_end; at += 2)
        words.push_back(m.peek_word(static_cast<std::uint16_t>(at)));
    return words;
}

// __moddf over the values, the integral part stored at each of a few addresses (words in
// RAM of every alignment to a double). With whole_ram, every other word of RAM outside the
// stack is checked to be unchanged too.
void check_split(const std::vector<std::uint64_t>& values, bool whole_ram) {
    Fp_routine_runner& runner = remainders();
    sim::Machine& m = runner.machine();
    const std::uint16_t addresses[] = {0x0900, 0x1802, 0x2004, 0x0A06};
    int failures = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint64_t x = values[i];
        const std::uint16_t address = addresses[i % 4];
        for (int k = 0; k < 4; ++k)
            m.poke_word(static_cast<std::uint16_t>(address + 2 * k),
                        static_cast<std::uint16_t>(0xA5A5 + k));
        const std::vector<std::uint16_t> before =
            whole_ram ? ram_words(m) : std::vector<std::uint16_t>{};
        Fp_registers registers = double_args(x);
        registers.push_back({4, address});
        const Fp_call_result r = runner.call("__moddf", registers);
        std::uint64_t stored = 0;
        for (int k = 3; k >= 0; --k)
            stored = stored << 16 | m.peek_word(static_cast<std::uint16_t>(address + 2 * k));
        std::string stray;
        if (whole_ram) {
            const std::vector<std::uint16_t> after = ram_words(m);
            for (std::size_t w = 0; w < after.size(); ++w) {
                const auto at = static_cast<std::uint16_t>(ram_first + 2 * w);
                const bool own = at >= address && at < address + 8;
                const bool stack = at >= stack_first && at < stack_end;
                if (!own && !stack && at != fp_flags_at && after[w] != before[w])
                    stray += " " + hex32(at);
            }
        }
        const Double_split expected = reference_dmodf(x);
        if ((r.result64() != expected.fraction || stored != expected.integral ||
             !r.contract_fault.empty() || !stray.empty()) &&
            ++failures <= 20)
            ADD_FAILURE() << "modd(" << hex64(x) << ") gave " << hex64(r.result64())
                          << " and stored " << hex64(stored) << ", expected "
                          << hex64(expected.fraction) << " and " << hex64(expected.integral) << " "
                          << r.contract_fault << (stray.empty() ? "" : "; wrote" + stray);
    }
    EXPECT_EQ(failures, 0) << "failed calls of " << values.size();
}

TEST(Double_remainder_routines, the_fraction_split_over_edge_values_stores_only_its_four_words) {
    std::vector<std::uint64_t> values = double_edge_values();
    for (const double v : {2.75, -2.75, 3.0, -0.5, 0.5, 1e300, -4503599627370495.5, 0.1})
        values.push_back(bits(v));
    check_split(values, true);
}

TEST(Double_remainder_routines, the_fraction_split_over_seeded_values) {
    std::vector<std::uint64_t> values;
    std::mt19937_64 random(0x30DD);
    for (int i = 0; i < 1500; ++i) {
        std::uint64_t x = random();
        // Most near the integers' range, where both parts are non-zero.
        if (i % 4 != 0)
            x = (x & 0x800FFFFFFFFFFFFFu) | static_cast<std::uint64_t>(1000 + random() % 80) << 52;
        values.push_back(x);
    }
    check_split(values, false);
}

TEST(Double_remainder_routines, the_part_list_of_the_split) {
    struct Row {
        std::uint64_t x, fraction, integral;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {bits(2.75), bits(0.75), bits(2.0)},
        {bits(-2.75), bits(-0.75), bits(-2.0)},
        {bits(3.0), bits(0.0), bits(3.0)},
        {bits(-0.5), bits(-0.5), bits(-0.0)},
        {bits(infinity), bits(0.0), bits(infinity)},
        {0xFFF4000000000001, 0xFFF4000000000001, 0xFFF4000000000001},
    };
    sim::Machine& m = remainders().machine();
    for (const Row& row : rows) {
        Fp_registers registers = double_args(row.x);
        registers.push_back({4, 0x0900});
        const Fp_call_result r = remainders().call("__moddf", registers);
        std::uint64_t stored = 0;
        for (int k = 3; k >= 0; --k)
            stored = stored << 16 | m.peek_word(static_cast<std::uint16_t>(0x0900 + 2 * k));
        EXPECT_EQ(hex64(r.result64()), hex64(row.fraction)) << hex64(row.x);
        EXPECT_EQ(hex64(stored), hex64(row.integral)) << hex64(row.x);
        expect_contract_held(r, hex64(row.x));
    }
}

class Double_remainder_blocks : public Library_fixture {
  protected:
    // As #DISABLE does with the name: every routine of its row suppressed.
    static void disable(std::string_view name) {
        for (const Library_switch& row : disable_switch_table()) {
            if (row.name != name) continue;
            std::istringstream labels{std::string(row.routines)};
            for (std::string label; labels >> label;) suppress(label.c_str());
        }
    }
    static Lines entries(const Lines& lines) {
        Lines names;
        for (const std::string& line : lines)
            if (line.rfind(".global ", 0) == 0) names.push_back(line.substr(8));
        return names;
    }
};

TEST_F(Double_remainder_blocks, the_remainder_entry_runs_into_its_core_and_requests_the_addition) {
    const Lines lines = blocks_for({"___moddf3"});
    const Lines head(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(head,
              (Lines{".global ___moddf3", "___moddf3:", "    setm.w [w15++]", "    rcall __dmodrem",
                     "    dec2.w w15,w15", "    return", ".global __dmodrem", "__dmodrem:"}));
    const Lines names = entries(lines);
    for (const char* label : {"___adddf3", "__dunpack2", "__dunpack", "__dpack", "__dpropagatenan"})
        EXPECT_NE(std::find(names.begin(), names.end(), label), names.end()) << label;
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

// The user supplies both: neither is written, but what the remainder calls still is.
TEST_F(Double_remainder_blocks, disabling_the_remainder_leaves_out_the_entry_and_its_core) {
    disable("DOUBLE_MODREM");
    const Lines lines = blocks_for({"___moddf3"});
    EXPECT_EQ(index_of(lines, "___moddf3:"), -1);
    EXPECT_EQ(index_of(lines, "__dmodrem:"), -1);
    EXPECT_GE(index_of(lines, "___adddf3:"), 0);
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
}

TEST_F(Double_remainder_blocks, the_split_requests_the_subtraction_and_chop_even_when_disabled) {
    Lines lines = blocks_for({"__moddf"});
    EXPECT_GE(index_of(lines, "__moddf:"), 0);
    EXPECT_LT(index_of(lines, "__moddf:"), index_of(lines, "___subdf3:"));
    EXPECT_GE(index_of(lines, "__dchop:"), 0);
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    TearDown();
    SetUp();
    disable("DOUBLE_MODD");
    lines = blocks_for({"__moddf"});
    EXPECT_EQ(index_of(lines, "__moddf:"), -1);
    EXPECT_GE(index_of(lines, "___subdf3:"), 0);
    EXPECT_GE(index_of(lines, "__dchop:"), 0);
}

} // namespace
