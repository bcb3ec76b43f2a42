// The conversions between floats and integers on the simulator: integers to floats against
// the host's casts, floats to integers against truncation with the saturation the library
// keeps (a NaN of either sign converts like a large positive number, 2^32 and up give
// 0x80000000 unsigned, negatives 0 unsigned), and every call against its register contract.

#include "support/Fp_grid.h"
#include "support/Soft_float_model.h"
#include "support/Fp_operands.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace {

const std::vector<std::string> conversion_labels = {"___fixsfsi", "___fixunssfsi", "___floatuisf",
                                                    "__s08_Float32_", "__u08_Float32_"};

Fp_routine_runner& conversions(const std::string& device = "24FJ64GA002") {
    return Fp_routine_runner::for_labels(conversion_labels, device);
}

bool is_nan(std::uint32_t bits) {
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

std::uint32_t float_bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// A negative number converts as ___fixsfsi converts it, as C converts through a signed integer.
std::uint32_t reference_fixunssfsi(std::uint32_t bits) {
    if (is_nan(bits)) return 0x80000000;
    if ((bits & 0x80000000u) != 0) return model_fixsfsi(bits);
    const double x = std::bit_cast<float>(bits);
    if (x >= 4294967296.0) return 0x80000000;
    return static_cast<std::uint32_t>(x);
}

// 0, ±1, every ±2^k and 2^k ± 1 and ± 3, the ends of both ranges, and seeded patterns.
std::vector<std::uint32_t> integer_grid() {
    std::vector<std::uint32_t> values = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x80000001};
    for (int k = 0; k < 32; ++k) {
        const std::uint32_t p = 1u << k;
        for (const std::uint32_t v : {p, p + 1, p - 1, p + 3, p - 3})
            for (const std::uint32_t s : {v, 0u - v}) values.push_back(s);
    }
    std::mt19937 random(0x1F10A7);
    for (int i = 0; i < 3000; ++i) values.push_back(random() >> (random() % 32));
    for (int i = 0; i < 1000; ++i) values.push_back(random());
    return values;
}

// Every integer edge as a float and one ulp either side, halves, the library's edge values and
// seeded patterns.
std::vector<std::uint32_t> float_grid() {
    std::vector<std::uint32_t> values = float_edge_values();
    const auto add_around = [&](float f) {
        for (const float g : {f, std::nextafter(f, 0.0f), std::nextafter(f, 2.0f * f + 1.0f)})
            for (const float s : {g, -g}) values.push_back(float_bits(s));
    };
    for (int k = 0; k <= 33; ++k) add_around(std::ldexp(1.0f, k));
    for (const float f : {2147483520.0f, 4294967040.0f, 2147483904.0f, 16777215.0f, 3.7f, 1.5f,
                          0.5f, 0.99999994f, 255.0f, 256.0f, 65535.0f, 65536.0f})
        add_around(f);
    values.push_back(0x7FC00000);
    values.push_back(0xFFC00000);
    values.push_back(0x7F800001);
    values.push_back(0xFF800001);
    std::mt19937 random(0xF1C5);
    for (int i = 0; i < 2000; ++i) values.push_back(random());
    // Exponents around the integer range, where the shifts happen.
    for (int i = 0; i < 2000; ++i)
        values.push_back((random() & 0x807FFFFFu) | (110u + random() % 50) << 23);
    return values;
}

// One routine of one argument over values: W0:W1 in, W0:W1 out.
void check_unary(Fp_routine_runner& runner, const std::string& label,
                 const std::vector<std::uint32_t>& values,
                 const std::function<std::uint32_t(std::uint32_t)>& reference,
                 std::uint32_t (*argument)(std::uint32_t) = nullptr) {
    int failures = 0;
    for (const std::uint32_t v : values) {
        const std::uint32_t in = argument != nullptr ? argument(v) : v;
        const Fp_call_result r = runner.call(label, float_args(in));
        const std::uint32_t expected = reference(in);
        if (r.result() != expected || !r.contract_fault.empty()) {
            ADD_FAILURE() << label << "(" << hex32(in) << ") gave " << hex32(r.result())
                          << ", expected " << hex32(expected) << " " << r.contract_fault;
            if (++failures == 20) return;
        }
    }
}


TEST(Float_conversion_routines, integers_to_floats_against_host_casts) {
    // The byte and word entries take W0 alone; W1 and the bits above a byte are noise to them.
    const std::vector<std::uint32_t> ints = integer_grid();
    Fp_routine_runner& runner = conversions();
    check_unary(runner, "___floatsisf", ints, [](std::uint32_t v) {
        return float_bits(static_cast<float>(static_cast<std::int32_t>(v)));
    });
    check_unary(runner, "___floatuisf", ints,
                [](std::uint32_t v) { return float_bits(static_cast<float>(v)); });
    check_unary(runner, "__s16_Float32_", ints, [](std::uint32_t v) {
        return float_bits(static_cast<float>(static_cast<std::int16_t>(v & 0xFFFF)));
    });
    check_unary(runner, "__u16_Float32_", ints, [](std::uint32_t v) {
        return float_bits(static_cast<float>(v & 0xFFFF));
    });
    check_unary(runner, "__s08_Float32_", ints, [](std::uint32_t v) {
        return float_bits(static_cast<float>(static_cast<std::int8_t>(v & 0xFF)));
    });
    check_unary(runner, "__u08_Float32_", ints, [](std::uint32_t v) {
        return float_bits(static_cast<float>(v & 0xFF));
    });
}

TEST(Float_conversion_routines, floats_to_integers_truncate_and_saturate) {
    const std::vector<std::uint32_t> floats = float_grid();
    check_unary(conversions(), "___fixsfsi", floats, model_fixsfsi);
    check_unary(conversions(), "___fixunssfsi", floats, reference_fixunssfsi);
}

// The unsigned dword entry keeps W2:W3 on both of its paths: the float compares convert one
// operand with the other already there.
TEST(Float_conversion_routines, floatuisf_keeps_the_other_operand) {
    for (const std::uint32_t v : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu, 5u}) {
        Fp_registers registers = float_args(v, 0x12345678);
        const Fp_call_result r = conversions().call("___floatuisf", registers);
        EXPECT_EQ(r.result(), float_bits(static_cast<float>(v))) << hex32(v);
        EXPECT_EQ(r.w[2], 0x5678) << hex32(v);
        EXPECT_EQ(r.w[3], 0x1234) << hex32(v);
        EXPECT_TRUE(r.contract_fault.empty()) << r.contract_fault;
    }
}

// The rows the library's documentation lists, on each family.
TEST(Float_conversion_routines, the_listed_cases_on_every_family) {
    struct Row {
        const char* label;
        std::uint32_t in, out;
    };
    const Row rows[] = {
        {"___fixsfsi", float_bits(2147483520.0f), 0x7FFFFF80},
        {"___fixsfsi", float_bits(2147483648.0f), 0x7FFFFFFF},
        {"___fixsfsi", float_bits(4294967296.0f), 0x7FFFFFFF},
        {"___fixsfsi", 0x7F800000, 0x7FFFFFFF},
        {"___fixsfsi", 0x7FC00000, 0x7FFFFFFF},
        {"___fixsfsi", 0xFFC00000, 0x7FFFFFFF},
        {"___fixsfsi", float_bits(-2147483648.0f), 0x80000000},
        {"___fixsfsi", float_bits(-2147483904.0f), 0x80000000},
        {"___fixsfsi", 0xFF800000, 0x80000000},
        {"___fixsfsi", float_bits(0.99999994f), 0},
        {"___fixsfsi", float_bits(-0.5f), 0},
        {"___fixsfsi", float_bits(-1.5f), 0xFFFFFFFF},
        {"___fixsfsi", float_bits(3.7f), 3},
        {"___fixsfsi", float_bits(16777215.0f), 0x00FFFFFF},
        {"___fixsfsi", 0x00000001, 0},
        {"___fixunssfsi", float_bits(4294967040.0f), 0xFFFFFF00},
        {"___fixunssfsi", float_bits(4294967296.0f), 0x80000000},
        {"___fixunssfsi", 0x7F800000, 0x80000000},
        {"___fixunssfsi", 0xFFC00000, 0x80000000},
        {"___fixunssfsi", float_bits(2147483648.0f), 0x80000000},
        {"___fixunssfsi", float_bits(-1.0f), 0xFFFFFFFF},
        {"___fixunssfsi", float_bits(-0.5f), 0},
        {"___fixunssfsi", float_bits(-198.5f), 0xFFFFFF3A},
        {"___fixunssfsi", float_bits(-2147483904.0f), 0x80000000},
        {"___fixunssfsi", 0x80000000, 0},
        {"___fixunssfsi", 0xFF800000, 0x80000000},
        {"___fixunssfsi", float_bits(3.7f), 3},
        {"___floatsisf", 0, 0x00000000},
        {"___floatsisf", 1, 0x3F800000},
        {"___floatsisf", 0xFFFFFFFF, 0xBF800000},
        {"___floatsisf", 2147483647, 0x4F000000},
        {"___floatsisf", 0x80000001, 0xCF000000},
        {"___floatsisf", 0x80000000, 0xCF000000},
        {"___floatsisf", (1u << 24) + 1, 0x4B800000},
        {"___floatsisf", (1u << 24) + 3, 0x4B800002},
        {"___floatsisf", 0u - ((1u << 24) + 1), 0xCB800000},
        {"___floatsisf", (1u << 25) + 3, 0x4C000001},
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"})
        for (const Row& row : rows) {
            const Fp_call_result r = conversions(device).call(row.label, float_args(row.in));
            EXPECT_EQ(r.result(), row.out) << device << " " << row.label << "(" << hex32(row.in) << ")";
            EXPECT_TRUE(r.contract_fault.empty()) << row.label << " " << r.contract_fault;
        }
}

} // namespace
