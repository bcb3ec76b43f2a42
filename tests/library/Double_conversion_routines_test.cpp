// The conversions between doubles and the other numeric kinds on the simulator, against the
// host's casts (NaNs as the library converts them) and every call against its register
// contract; and the blocks of the widening chain as the library generator writes them, with
// the jumps to a suppressed next conversion and the requests a suppressed block still makes.

#include "Library_fixture.h"

#include "compiler/core/Library_routine_table.h"
#include "support/Double_conversion_model.h"
#include "support/Fp_grid.h"
#include "support/Fp_operands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <random>

namespace {

const std::vector<std::string> conversion_labels = {
    "___fixdfsi",    "___fixunsdfsi",  "__s08_Double_", "__u08_Double_",
    "___truncdfsf2", "___extendsfdf2", "___floatdidf"};

Fp_routine_runner& conversions(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels(conversion_labels, device);
}

// Only the argument's registers are set: the rest keep the runner's random canaries, so an
// entry that widens must clear or fill the upper words itself.
Fp_registers words_of(std::uint64_t value, int words) {
    Fp_registers registers;
    for (int n = 0; n < words; ++n)
        registers.push_back({n, static_cast<std::uint16_t>(value >> (16 * n))});
    return registers;
}

struct Conversion {
    const char* label;
    int argument_words; // 1 (W0), 2 (W0:W1) or 4 (W0 to W3)
    int result_words;   // 2 or 4
    std::function<std::uint64_t(std::uint64_t)> reference;
};

void check_conversion(Fp_routine_runner& runner, const Conversion& c,
                      const std::vector<std::uint64_t>& values) {
    int failures = 0;
    const std::uint64_t argument_mask =
        c.argument_words == 4 ? ~0ull : (1ull << (16 * c.argument_words)) - 1;
    for (const std::uint64_t v : values) {
        const std::uint64_t in = v & argument_mask;
        const Fp_call_result r = runner.call(c.label, words_of(in, c.argument_words));
        const std::uint64_t got = c.result_words == 4 ? r.result64() : r.result();
        const std::uint64_t expected = c.reference(in);
        if ((got != expected || !r.contract_fault.empty()) && ++failures <= 20)
            ADD_FAILURE() << c.label << "(" << hex64(in) << ") gave " << hex64(got)
                          << ", expected " << hex64(expected) << " " << r.contract_fault;
    }
    EXPECT_EQ(failures, 0) << c.label << ", of " << values.size() << " calls";
}

std::uint64_t bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// 0, ±1, every ±2^k and 2^k ± 1 and ± 3 to 64 bits, the ends of every range, the ties of
// 64-bit values (a 53-bit odd significand with exactly half a unit below it, and a unit more)
// and seeded values of every length.
std::vector<std::uint64_t> integer_grid() {
    std::vector<std::uint64_t> values = {0,
                                         1,
                                         ~0ull,
                                         0x7FFFFFFF,
                                         0x80000000,
                                         0xFFFFFFFF,
                                         0xFFFFFFFF80000000,
                                         0x7FFFFFFFFFFFFFFF,
                                         0x8000000000000000,
                                         0x8000000000000001,
                                         0x8000000000000200,
                                         0x8000000000000400,
                                         0x8000000000000600,
                                         0xFFFFFFFFFFFFF800};
    for (int k = 0; k < 64; ++k) {
        const std::uint64_t p = 1ull << k;
        for (const std::uint64_t v : {p, p + 1, p - 1, p + 3, p - 3})
            for (const std::uint64_t s : {v, 0 - v}) values.push_back(s);
    }
    std::mt19937_64 random(0xD0C0417);
    for (int i = 0; i < 600; ++i) {
        const int shift = 1 + static_cast<int>(random() % 11);
        const std::uint64_t significand = (random() >> 11) | 1ull << 52 | 1;
        const std::uint64_t tie = significand << shift | 1ull << (shift - 1);
        for (const std::uint64_t v : {tie, tie + 1, tie - 1, 0 - tie}) values.push_back(v);
    }
    for (int i = 0; i < 2000; ++i) values.push_back(random() >> (random() % 64));
    for (int i = 0; i < 1000; ++i) values.push_back(random());
    return values;
}

// The double edge values; every integer edge (and ±2^k from 2^-2 to 2^64) as a double and one
// ulp either side, both signs; seeded patterns, most with exponents around the integer range.
std::vector<std::uint64_t> double_to_integer_grid() {
    std::vector<std::uint64_t> values = double_edge_values();
    const auto add_around = [&](double d) {
        for (const double g : {d, std::nextafter(d, 0.0), std::nextafter(d, 2.0 * d + 1.0)})
            for (const double s : {g, -g}) values.push_back(bits(s));
    };
    for (int k = -2; k <= 64; ++k) add_around(std::ldexp(1.0, k));
    for (const double d : {2147483647.0, 2147483649.0, 4294967295.0, 2147483647.5, 4294967295.5,
                           0.5, 1.5, 2.9, 65535.0, 65536.0, 9007199254740993.0})
        add_around(d);
    std::mt19937_64 random(0xF1D5);
    for (int i = 0; i < 1500; ++i) values.push_back(random());
    for (int i = 0; i < 2500; ++i)
        values.push_back((random() & 0x800FFFFFFFFFFFFFu) | (1010 + random() % 60) << 52);
    return values;
}

// The float range's edges (largest float, half an ulp above it and just below that, the
// smallest normal and subnormal, the ties below the smallest subnormal and the halfway values
// around the float subnormals), the double edge values, and seeded doubles in and around the
// float range.
std::vector<std::uint64_t> double_to_float_grid() {
    std::vector<std::uint64_t> values = double_edge_values();
    for (const std::uint64_t m :
         {0x47EFFFFFE0000000ull, 0x47EFFFFFF0000000ull, 0x47EFFFFFEFFFFFFFull,
          0x47EFFFFFF0000001ull, 0x47F0000000000000ull, 0x3810000000000000ull,
          0x380FFFFFE0000000ull, 0x380FFFFFF0000000ull, 0x36A0000000000000ull,
          0x3690000000000000ull, 0x3690000000000001ull, 0x368FFFFFFFFFFFFFull,
          0x36A8000000000000ull, 0x36B4000000000000ull, 0x36B2000000000000ull,
          0x3680000000000000ull, 0x3FF0000010000000ull, 0x3FF0000010000001ull,
          0x3FF0000030000000ull, 0x3FF000000FFFFFFFull})
        for (const std::uint64_t s : {m, m | std::uint64_t{1} << 63}) values.push_back(s);
    // A tie but for one bit below the guard: each of the 28 sticky bits alone decides, for a
    // normal float and for a subnormal one.
    for (int b = 0; b < 28; ++b)
        for (const std::uint64_t tie : {0x3FF0000010000000ull, 0x3800000010000000ull})
            values.push_back(tie | std::uint64_t{1} << b);
    std::mt19937_64 random(0x7D5F);
    for (int i = 0; i < 1000; ++i) values.push_back(random());
    for (int i = 0; i < 3000; ++i)
        values.push_back((random() & 0x800FFFFFFFFFFFFFu) | (1023 - 160 + random() % 320) << 52);
    // Short significands with the half-unit bit set (ties), in the normal and subnormal range.
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t tie = (random() & 0x800FFFFFE0000000u) | 1ull << 28;
        values.push_back(tie | (1023 - 155 + random() % 290) << 52);
    }
    return values;
}

std::vector<std::uint64_t> float_grid() {
    std::vector<std::uint64_t> values;
    for (const std::uint32_t f : float_edge_values()) values.push_back(f);
    for (int k = 0; k < 23; ++k)
        for (const std::uint32_t f : {1u << k, (1u << k) | 1u, (2u << k) - 1})
            for (const std::uint32_t s : {f, f | 0x80000000u}) values.push_back(s);
    std::mt19937 random(0xE7D2);
    for (int i = 0; i < 3000; ++i) values.push_back(random());
    return values;
}

TEST(Double_conversion_routines, integers_to_doubles_against_host_casts) {
    const std::vector<std::uint64_t> ints = integer_grid();
    Fp_routine_runner& runner = conversions();
    const Conversion rows[] = {
        {"___floatsidf", 2, 4,
         [](std::uint64_t v) { return model_floatsidf(static_cast<std::uint32_t>(v)); }},
        {"___floatdidf", 4, 4, model_floatdidf},
        {"___floatundidf", 4, 4, model_floatundidf},
        {"__u32_Double_", 2, 4, [](std::uint64_t v) { return bits(static_cast<double>(v)); }},
        {"__s16_Double_", 1, 4,
         [](std::uint64_t v) { return bits(static_cast<std::int16_t>(v)); }},
        {"__u16_Double_", 1, 4, [](std::uint64_t v) { return bits(static_cast<double>(v)); }},
        {"__s08_Double_", 1, 4,
         [](std::uint64_t v) { return bits(static_cast<std::int8_t>(v & 0xFF)); }},
        {"__u08_Double_", 1, 4,
         [](std::uint64_t v) { return bits(static_cast<double>(v & 0xFF)); }},
    };
    for (const Conversion& row : rows) check_conversion(runner, row, ints);
}

TEST(Double_conversion_routines, doubles_to_integers_truncate_and_saturate) {
    const std::vector<std::uint64_t> doubles = double_to_integer_grid();
    check_conversion(conversions(), {"___fixdfsi", 4, 2, model_fixdfsi}, doubles);
    check_conversion(conversions(), {"___fixunsdfsi", 4, 2, model_fixunsdfsi}, doubles);
}

TEST(Double_conversion_routines, doubles_to_floats_round_once) {
    check_conversion(conversions(), {"___truncdfsf2", 4, 2, model_truncdfsf2},
                     double_to_float_grid());
}

TEST(Double_conversion_routines, floats_to_doubles_are_exact) {
    const auto reference = [](std::uint64_t f) {
        return model_extendsfdf2(static_cast<std::uint32_t>(f));
    };
    check_conversion(conversions(), {"___extendsfdf2", 2, 4, reference}, float_grid());
}

// The rows the library's documentation lists, with the -2^63 cases, on each family.
TEST(Double_conversion_routines, the_listed_cases_on_every_family) {
    struct Row {
        const char* label;
        std::uint64_t in, out;
    };
    const std::uint64_t nan = 0x7FF8000000000000u;
    const Row rows[] = {
        {"___floatsidf", 0xFFFFFFFF, bits(-1.0)},
        {"___floatsidf", 0, 0},
        {"___floatsidf", 0x7FFFFFFF, bits(2147483647.0)},
        {"___floatsidf", 0x80000000, bits(-2147483648.0)},
        {"___floatundidf", (1ull << 53) + 1, bits(9007199254740992.0)},
        {"___floatundidf", (1ull << 53) + 3, bits(9007199254740996.0)},
        {"___floatundidf", ~0ull, 0x43F0000000000000},
        {"___floatundidf", 1, bits(1.0)},
        {"___floatdidf", 0x8000000000000000, 0xC3E0000000000000},
        {"___floatdidf", 0x8000000000000001, 0xC3E0000000000000},
        {"___floatdidf", 0x8000000000000200, 0xC3E0000000000000},
        {"___floatdidf", 0 - ((1ull << 53) + 1), bits(-9007199254740992.0)},
        {"___fixdfsi", bits(2.9), 2},
        {"___fixdfsi", bits(-2.9), 0xFFFFFFFE},
        {"___fixdfsi", bits(0.99), 0},
        {"___fixdfsi", bits(2147483647.5), 0x7FFFFFFF},
        {"___fixdfsi", bits(2147483648.0), 0x7FFFFFFF},
        {"___fixdfsi", bits(-2147483648.0), 0x80000000},
        {"___fixdfsi", bits(-2147483649.0), 0x80000000},
        {"___fixdfsi", bits(-INFINITY), 0x80000000},
        {"___fixdfsi", nan, 0x7FFFFFFF},
        {"___fixdfsi", nan | 1ull << 63, 0x7FFFFFFF},
        {"___fixunsdfsi", bits(4294967295.9), 0xFFFFFFFF},
        {"___fixunsdfsi", bits(4294967296.0), 0x80000000},
        {"___fixunsdfsi", bits(-0.5), 0},
        {"___fixunsdfsi", bits(-1.0), 0xFFFFFFFF},
        {"___fixunsdfsi", bits(-197.5), 0xFFFFFF3B},
        {"___fixunsdfsi", bits(-5e9), 0x80000000},
        {"___fixunsdfsi", bits(-INFINITY), 0x80000000},
        {"___fixunsdfsi", bits(-0.0), 0},
        {"___fixunsdfsi", bits(INFINITY), 0x80000000},
        {"___fixunsdfsi", nan, 0x80000000},
        {"___fixunsdfsi", 0xFFF0000000000001, 0x80000000},
        {"___truncdfsf2", bits(1.0), 0x3F800000},
        {"___truncdfsf2", bits(1.0 + std::ldexp(1.0, -24)), 0x3F800000},
        {"___truncdfsf2", bits(1.0 + std::ldexp(1.0, -24) + std::ldexp(1.0, -52)), 0x3F800001},
        {"___truncdfsf2", bits(std::ldexp(1.0, 128)), 0x7F800000},
        {"___truncdfsf2", bits(1e-50), 0},
        {"___truncdfsf2", bits(-0.0), 0x80000000},
        {"___truncdfsf2", nan | 1ull << 63, 0x7FFFFFFF},
        {"___truncdfsf2", 0x7FF0000000000001, 0x7FFFFFFF},
        {"___extendsfdf2", 0x3F800000, 0x3FF0000000000000},
        {"___extendsfdf2", 0x00000001, 0x36A0000000000000},
        {"___extendsfdf2", 0xFF800000, 0xFFF0000000000000},
        {"___extendsfdf2", 0xFFC00001, 0x7FFFFFFFFFFFFFFF},
        {"___extendsfdf2", 0x7F800001, 0x7FFFFFFFFFFFFFFF},
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        for (const Row& row : rows) {
            const bool wide_in = std::string(row.label) != "___floatsidf" &&
                                 std::string(row.label) != "___extendsfdf2";
            const bool wide_out = std::string(row.label).find("float") != std::string::npos ||
                                  std::string(row.label) == "___extendsfdf2";
            const Fp_call_result r =
                conversions(device).call(row.label, words_of(row.in, wide_in ? 4 : 2));
            EXPECT_EQ(hex64(wide_out ? r.result64() : r.result()), hex64(row.out))
                << device << " " << row.label << "(" << hex64(row.in) << ")";
            EXPECT_TRUE(r.contract_fault.empty()) << row.label << " " << r.contract_fault;
        }
}

class Double_conversion_blocks : public Library_fixture {};

std::vector<std::string> entries_of(const std::vector<std::string>& lines) {
    std::vector<std::string> entries;
    for (const std::string& line : lines)
        if (line.rfind(".global ", 0) == 0) entries.push_back(line.substr(8));
    return entries;
}

TEST_F(Double_conversion_blocks, a_signed_byte_runs_down_the_chain_without_jumps) {
    const Lines lines = blocks_for({"__s08_Double_"});
    EXPECT_EQ(entries_of(lines), (Lines{"__s08_double_", "__s16_double_", "___floatsidf",
                                        "___floatdidf", "___floatundidf", "__dpack"}));
    EXPECT_EQ(from(lines, "__s08_double_:", 9),
              (Lines{"__s08_double_:", "    se w0,w0", ".global __s16_double_", "__s16_double_:",
                     "    asr.w w0,#15,w1", ".global ___floatsidf", "___floatsidf:",
                     "    asr.w w1,#15,w2", "    mov.w w2,w3"}));
    EXPECT_EQ(lines.at(static_cast<std::size_t>(index_of(lines, "    mov.w w2,w3") + 1)),
              ".global ___floatdidf");
    EXPECT_TRUE(messages().empty());
}

// #DISABLE SWORD_TO_DOUBLE: the program supplies the word entry, which the byte entry jumps to.
TEST_F(Double_conversion_blocks, a_suppressed_word_entry_is_reached_by_a_jump) {
    suppress("__s16_Double_");
    const Lines lines = blocks_for({"__s08_Double_"});
    EXPECT_EQ(from(lines, "__s08_double_:", 4),
              (Lines{"__s08_double_:", "    se w0,w0", "    bra __s16_double_",
                     ".global ___floatsidf"}));
    EXPECT_EQ(index_of(lines, "__s16_double_:"), -1);
}

// #DISABLE DWORD_TO_DOUBLE: the word entry jumps to the program's own dword entry, and the
// suppressed block's request still brings in ___floatundidf, which that replacement calls.
TEST_F(Double_conversion_blocks, a_suppressed_dword_entry_still_requests_its_conversion) {
    suppress("__u32_Double_");
    const Lines lines = blocks_for({"__u16_Double_"});
    EXPECT_EQ(entries_of(lines), (Lines{"__u16_double_", "___floatundidf", "__dpack"}));
    EXPECT_EQ(from(lines, "__u16_double_:", 4),
              (Lines{"__u16_double_:", "    clr.w w1", "    goto __u32_double_",
                     ".global ___floatundidf"}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Double_conversion_blocks, the_unsigned_entries_fall_through_or_jump_by_goto) {
    Lines lines = blocks_for({"__u08_Double_"});
    EXPECT_EQ(from(lines, "__u08_double_:", 10),
              (Lines{"__u08_double_:", "    ze w0,w0", ".global __u16_double_", "__u16_double_:",
                     "    clr.w w1", ".global __u32_double_", "__u32_double_:",
                     "    mul.uu w2,#0,w2", ".global ___floatundidf", "___floatundidf:"}));
    TearDown();
    SetUp();
    suppress("__u16_Double_");
    suppress("___floatundidf");
    lines = blocks_for({"__u08_Double_", "__u32_Double_"});
    EXPECT_EQ(from(lines, "__u08_double_:", 6),
              (Lines{"__u08_double_:", "    ze w0,w0", "    goto __u16_double_",
                     ".global __u32_double_", "__u32_double_:", "    mul.uu w2,#0,w2"}));
    EXPECT_EQ(from(lines, "    mul.uu w2,#0,w2", 2),
              (Lines{"    mul.uu w2,#0,w2", "    goto ___floatundidf"}));
    // ___floatundidf's late request: the program's replacement packs through __dpack.
    EXPECT_TRUE(holds(lines, "__dpack:"));
}

TEST_F(Double_conversion_blocks, a_suppressed_qword_conversion_is_reached_by_a_jump) {
    suppress("___floatdidf");
    const Lines lines = blocks_for({"___floatsidf"});
    EXPECT_EQ(from(lines, "___floatsidf:", 4),
              (Lines{"___floatsidf:", "    asr.w w1,#15,w2", "    mov.w w2,w3",
                     "    bra ___floatdidf"}));
    EXPECT_EQ(entries_of(lines), (Lines{"___floatsidf", "___floatundidf", "__dpack"}));
}

// #DISABLE DOUBLE_TO_DWORD keeps the unsigned conversion out and nothing else; a suppressed
// conversion's unpacker is still written for the program's replacement.
TEST_F(Double_conversion_blocks, each_integer_switch_suppresses_its_own_routine_only) {
    suppress("___fixunsdfsi");
    Lines lines = blocks_for({"___fixdfsi", "___fixunsdfsi"});
    EXPECT_EQ(entries_of(lines), (Lines{"___fixdfsi", "__dunpack"}));
    EXPECT_TRUE(messages().empty());
    TearDown();
    SetUp();
    suppress("___fixdfsi");
    lines = blocks_for({"___fixdfsi"});
    EXPECT_EQ(entries_of(lines), (Lines{"__dunpack"}));
}

TEST_F(Double_conversion_blocks, the_float_conversions_write_their_helpers) {
    const Lines lines = blocks_for({"___truncdfsf2", "___extendsfdf2"});
    EXPECT_EQ(entries_of(lines), (Lines{"___truncdfsf2", "___extendsfdf2", "__funpack",
                                        "__fpack", "__dunpack"}));
    EXPECT_TRUE(messages().empty());
}

} // namespace
