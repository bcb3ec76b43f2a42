// ___modff, __frexpf and __ldexpf on the simulator: the fraction split against std::modf for
// every x but a NaN (which comes back as itself, stored alike), frexp against std::frexp for
// finite x, and the exponent scaling against a model of its rules, which truncate subnormal
// results and report overflow and total underflow with 34 in _FP_FLAGS.

#include "support/Fp_grid.h"
#include "support/Fp_operands.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

// Runs three routines that take a float apart or scale it, and checks the value in W0:W1 together
// with what else each hands back in registers, memory or the flag word. Arguments are register and
// value pairs that a test extends or edits before the call. Expected values come from the host
// library, or for __ldexpf from a model, as the host would round a subnormal result instead of
// cutting it. This constant is the data address handed to ___modff for the integer part.
constexpr std::uint16_t result_address = 0x0C10;

Fp_routine_runner& splits(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels({"___modff", "__frexpf", "__ldexpf"}, device);
}

bool is_nan(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}
std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

std::vector<std::uint32_t> float_grid() {
    std::vector<std::uint32_t> values = float_edge_values();
    for (const float f : {-2.5f, 3.0f, -3.0f, -0.25f, 0.5f, -0.5f, 0.99999994f, 8388607.5f,
                          8388608.0f, 16777215.0f, 0.1f})
        values.push_back(bits_of(f));
    std::mt19937 random(0x5B117);
    for (int i = 0; i < 1500; ++i) values.push_back(random());
    // A biased exponent of 100 to 159 reaches from 2^-27 to just under 2^33, so the band holds
    // pure fractions, mixed values and whole ones.
    for (int i = 0; i < 1500; ++i)
        values.push_back((random() & 0x807FFFFFu) | (100u + random() % 60) << 23);
    for (int i = 0; i < 300; ++i) values.push_back(random() & 0x807FFFFFu); // subnormals
    return values;
}

TEST(Float_split_routines, frexpf_against_the_host) {
    int failures = 0;
    for (const std::uint32_t x : float_grid()) {
        const Fp_call_result r = splits().call("__frexpf", float_args(x));
        const float value = std::bit_cast<float>(x);
        int e = 0;
        std::uint32_t m = x;
        std::uint16_t cls = 0;
        // Zero, infinity and NaN are expected back unchanged with exponent 0, and their class in
        // W4 is not compared. For other values the fraction's magnitude lies from 0.5 to below 1:
        // 3.0 gives 0.75 and exponent 2.
        if (std::isfinite(value) && value != 0) {
            m = bits_of(std::frexp(value, &e));
            cls = 2;
        }
        // W5 is read as signed: 0.1 gives 0.8 with exponent -3, which the register holds as
        // 0xFFFD.
        const bool right = r.result() == m && static_cast<std::int16_t>(r.w[5]) == e &&
                           (cls == 0 || r.w[4] == cls) && r.contract_fault.empty();
        if (!right && failures++ < 20)
            ADD_FAILURE() << "frexpf(" << hex32(x) << ") gave " << hex32(r.result()) << " e "
                          << static_cast<std::int16_t>(r.w[5]) << " class " << r.w[4]
                          << ", expected " << hex32(m) << " e " << e << " " << r.contract_fault;
    }
}

TEST(Float_split_routines, ldexpf_against_its_model_over_every_count) {
    std::vector<std::int16_t> counts;
    // A shift of 277 is enough to take the smallest subnormal, 2^-149, to overflow, or the largest
    // finite value to zero, so 300 either way covers both ends. The counts near 32767 and -32768
    // are there because adding an exponent to them can leave the range of a signed word.
    for (int n = -300; n <= 300; ++n) counts.push_back(static_cast<std::int16_t>(n));
    for (const int n : {32767, -32767, -32768, 32766, 32600}) counts.push_back(static_cast<std::int16_t>(n));
    std::vector<std::uint32_t> xs = float_edge_values();
    for (const float f : {1.0f, -1.0f, 1.5f, 1.75f, 3.0f}) xs.push_back(bits_of(f));
    std::mt19937 random(0x1DE7);
    for (int i = 0; i < 12; ++i) xs.push_back(random());
    int failures = 0;
    for (const std::uint32_t x : xs)
        for (const std::int16_t n : counts) {
            Fp_registers registers = float_args(x);
            registers.push_back({2, static_cast<std::uint16_t>(n)});
            const Fp_call_result r = splits().call("__ldexpf", registers);
            const Flagged_model expected = model_ldexpf(x, n);
            // Without a report the flags must be untouched, which asks more than a value other
            // than 34.
            const bool right = r.result() == expected.bits && r.contract_fault.empty() &&
                               (expected.flagged ? r.fp_flags == 34 : r.fp_flags_untouched);
            if (!right && failures++ < 20)
                ADD_FAILURE() << "ldexpf(" << hex32(x) << ", " << n << ") gave "
                              << hex32(r.result()) << " flags " << r.fp_flags << ", expected "
                              << hex32(expected.bits) << (expected.flagged ? " and 34 " : " ")
                              << r.contract_fault;
        }
    // The model against the host where the host agrees: normal results are exact.
    EXPECT_EQ(model_ldexpf(bits_of(1.0f), 127).bits, bits_of(std::ldexp(1.0f, 127)));
}

TEST(Float_split_routines, ldexpf_listed_cases) {
    struct Row {
        std::uint32_t x;
        std::int16_t n;
        std::uint32_t result;
        bool flagged;
    };
    // The smallest unit is 2^-149. 1.5 at -149 is 1.5 units and gives 1; 1.75 at -148 is 3.5 units
    // and gives 3, where rounding to nearest would give 4. Lost bits alone are not reported, but
    // 1.0 at -150, half a unit, ends at zero and is.
    const Row rows[] = {
        {0x3F800000, 127, 0x7F000000, false},  {0x3F800000, 128, 0x7F800000, true},
        {0xBF800000, 128, 0xFF800000, true},   {0x3F800000, -126, 0x00800000, false},
        {0x3F800000, -149, 0x00000001, false}, {0x3F800000, -150, 0x00000000, true},
        {0x3FC00000, -149, 0x00000001, false}, {0x3FE00000, -148, 0x00000003, false},
        {0x00000000, 300, 0x00000000, false},  {0x7F800000, -300, 0x7F800000, false},
    };
    for (const Row& row : rows) {
        Fp_registers registers = float_args(row.x);
        registers.push_back({2, static_cast<std::uint16_t>(row.n)});
        const Fp_call_result r = splits().call("__ldexpf", registers);
        EXPECT_EQ(r.result(), row.result) << hex32(row.x) << " " << row.n;
        EXPECT_EQ(row.flagged ? r.fp_flags == 34 : r.fp_flags_untouched, true) << hex32(row.x);
    }
}

TEST(Float_split_routines, modff_against_the_host_and_its_store) {
    int failures = 0;
    for (const char* device : {"24FJ64GA002", "33FJ128GP802"})
        for (const std::uint32_t x : float_grid()) {
            Fp_registers registers = float_args(x);
            registers[2].second = result_address;
            // The call and the read-back must use the same machine, and the read has to come
            // before the next call stores over the place.
            Fp_routine_runner& runner = splits(device);
            const Fp_call_result r = runner.call("___modff", registers);
            const std::uint32_t stored = runner.machine().peek_word(result_address) |
                                         static_cast<std::uint32_t>(runner.machine().peek_word(result_address + 2)) << 16;
            // These defaults serve a NaN, for which the host is not asked. For other values the
            // sign stays on both parts, even on a zero: -3.0 gives -0 and -3, and -0.25 gives
            // -0.25 and -0.
            std::uint32_t fraction = x, whole = x;
            if (!is_nan(x)) {
                float integral = 0;
                fraction = bits_of(std::modf(std::bit_cast<float>(x), &integral));
                whole = bits_of(integral);
            }
            if ((r.result() != fraction || stored != whole || !r.contract_fault.empty()) &&
                failures++ < 20)
                ADD_FAILURE() << device << " modff(" << hex32(x) << ") gave " << hex32(r.result())
                              << " and " << hex32(stored) << ", expected " << hex32(fraction)
                              << " and " << hex32(whole) << " " << r.contract_fault;
        }
}

// Pointed at W10, the integer part reaches the caller in W10:W11: the store comes after
// __fchop has restored them and before ___subsf3 saves them.
TEST(Float_split_routines, modff_into_w10_leaves_the_part_there) {
    for (const float x : {-2.5f, 3.0f, 1234.75f}) {
        Fp_registers registers = float_args(bits_of(x));
        // The working registers are mapped at the bottom of data memory, two bytes each, so W10 is
        // at 10 * 2 = 20 and W11 at 22.
        registers[2].second = 20;
        const Fp_call_result r = splits().call("___modff", registers);
        float integral = 0;
        EXPECT_EQ(r.result(), bits_of(std::modf(x, &integral))) << x;
        // For -2.5 the part is -2.0, or 0xC0000000, so W11 holds 0xC000 and W10 zero. The contract
        // report is not compared, since this call changes both registers on purpose.
        EXPECT_EQ(r.w[10] | static_cast<std::uint32_t>(r.w[11]) << 16, bits_of(integral)) << x;
    }
}

} // namespace
