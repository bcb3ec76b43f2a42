// The stack needs in the routine table against the routines run: each floating-point entry the
// program's code calls runs over edge values and seeded operands, one call at a time, with W15
// followed instruction by instruction; the highest W15 reached above its value before the call
// must be the table's number (never more, and the deepest path reaches it).

#include "compiler/core/Library_routine_table.h"
#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace {

// How an entry takes its arguments.
enum class Args {
    float1,         // x in W0:W1
    float2,         // x in W0:W1, y in W2:W3
    float_address,  // x in W0:W1, a RAM address in W2
    float_count,    // x in W0:W1, a count in W2
    float_selector, // x in W0:W1, the sine's or cosine's selector in W2
    double1,        // x in W0 to W3
    double2,        // x in W0 to W3, y in W4 to W7
    double_address, // x in W0 to W3, a RAM address in W4
    double_count,   // x in W0 to W3, a count in W4
    double_selector // x in W0 to W3, a selector in W4
};

struct Measured_entry {
    const char* label;
    Args args;
};

// clang-format off
const Measured_entry entries[] = {
    {"__powf", Args::float2}, {"__log10f", Args::float1}, {"__logf", Args::float1},
    {"__acosf", Args::float1}, {"__asinf", Args::float1}, {"__atan2f", Args::float2},
    {"__atanf", Args::float1}, {"__tanf", Args::float1}, {"__cosf", Args::float1},
    {"__sinf", Args::float1}, {"__sincosf", Args::float_selector}, {"__sqrtf", Args::float1},
    {"__expf", Args::float1}, {"_float__rounding_", Args::float1}, {"__floorf", Args::float1},
    {"__ceilf", Args::float1}, {"__nearestf", Args::float1},
    {"___bnesf2", Args::float2}, {"___beqsf2", Args::float2}, {"___bgesf2", Args::float2},
    {"___blesf2", Args::float2}, {"___bgtsf2", Args::float2}, {"___bltsf2", Args::float2},
    {"___nesf2", Args::float2}, {"___eqsf2", Args::float2}, {"___gesf2", Args::float2},
    {"___lesf2", Args::float2}, {"___gtsf2", Args::float2}, {"___ltsf2", Args::float2},
    {"___modsf3", Args::float2}, {"___modff", Args::float_address},
    {"___floatuisf", Args::float1}, {"___subsf3", Args::float2}, {"___addsf3", Args::float2},
    {"___divsf3", Args::float2}, {"___mulsf3", Args::float2}, {"___fixsfsi", Args::float1},
    {"___fixunssfsi", Args::float1}, {"__s08_Float32_", Args::float1},
    {"__s16_Float32_", Args::float1}, {"__u08_Float32_", Args::float1},
    {"__u16_Float32_", Args::float1}, {"___floatsisf", Args::float1},
    {"___truncdfsf2", Args::double1}, {"___extendsfdf2", Args::float1},
    {"__frexpf", Args::float_address}, {"__ldexpf", Args::float_count},
    {"__sinl", Args::double1}, {"__cosl", Args::double1}, {"__sincosfl", Args::double_selector},
    {"__acosl", Args::double1}, {"__asinl", Args::double1}, {"__tanl", Args::double1},
    {"__atan2l", Args::double2}, {"__atanl", Args::double1}, {"__powl", Args::double2},
    {"__expl", Args::double1}, {"__log10l", Args::double1}, {"__logl", Args::double1},
    {"__sqrtl", Args::double1}, {"_double__rounding_", Args::double1},
    {"__nearestl", Args::double1}, {"__ceill", Args::double1}, {"__floorl", Args::double1},
    {"__fmodl", Args::double2}, {"__moddf", Args::double_address},
    {"___moddf3", Args::double2}, {"___divdf3", Args::double2}, {"___muldf3", Args::double2},
    {"___subdf3", Args::double2}, {"___adddf3", Args::double2}, {"___fixdfsi", Args::double1},
    {"___fixunsdfsi", Args::double1}, {"__s08_Double_", Args::double1},
    {"__s16_Double_", Args::double1}, {"___floatsidf", Args::double1},
    {"___floatdidf", Args::double1}, {"__u08_Double_", Args::double1},
    {"__u16_Double_", Args::double1}, {"__u32_Double_", Args::double1},
    {"___floatundidf", Args::double1}, {"___nedf2", Args::double2}, {"___gtdf2", Args::double2},
    {"___eqdf2", Args::double2}, {"__frexpl", Args::double_address},
    {"__ldexpl", Args::double_count},
};
// clang-format on

constexpr std::uint16_t result_address = 0x0C20;

bool takes_doubles(Args args) {
    return args >= Args::double1;
}

// The second register's values for the entries that take an address, a count or a selector.
std::vector<std::uint16_t> second_words(Args args) {
    switch (args) {
    case Args::float_address:
    case Args::double_address:
        return {result_address};
    case Args::float_count:
    case Args::double_count:
        return {0, 1, 5, 0xFFFF, 0xFFF0, 200, 0xFF38, 2000, 0xF830, 0x7FFF, 0x8000};
    case Args::float_selector:
    case Args::double_selector:
        return {0, 1, 0xFFFF};
    default:
        return {0};
    }
}

// Edge values, plain values around the maths routines' branch points and seeded patterns.
std::vector<std::uint64_t> first_operands(bool doubles) {
    std::vector<std::uint64_t> values;
    if (doubles) {
        values = double_edge_values();
        for (double x : {0.1, 0.3, 0.7, 1.5, 2.5, 3.0, 7.25, 10.0, 100.5, 1e6, 1e-6, 3.14159265,
                         -0.6, -2.0, -7.5, 1e300, 1e-300, 710.0, -745.0})
            values.push_back(std::bit_cast<std::uint64_t>(x));
        const std::vector<std::uint64_t> seeded = double_maths_arguments(0x57AC, 40, {});
        values.insert(values.end(), seeded.begin(), seeded.end());
    } else {
        for (std::uint32_t x : float_edge_values()) values.push_back(x);
        for (float x : {0.1f, 0.3f, 0.7f, 1.5f, 2.5f, 3.0f, 7.25f, 10.0f, 100.5f, 1e6f, 1e-6f,
                        3.14159265f, -0.6f, -2.0f, -7.5f, 1e30f, 1e-30f, 88.0f, -103.0f})
            values.push_back(std::bit_cast<std::uint32_t>(x));
        for (std::uint32_t x : float_maths_arguments(0x57AC, 40, {})) values.push_back(x);
    }
    return values;
}

std::vector<std::uint64_t> second_operands(bool doubles) {
    std::vector<std::uint64_t> values;
    if (doubles) {
        for (double y : {1.0, -1.5, 2.5, 0.3, 7.0, 1e10, -1e-10, 0.0})
            values.push_back(std::bit_cast<std::uint64_t>(y));
    } else {
        for (float y : {1.0f, -1.5f, 2.5f, 0.3f, 7.0f, 1e10f, -1e-10f, 0.0f})
            values.push_back(std::bit_cast<std::uint32_t>(y));
    }
    return values;
}

Fp_registers arguments(Args args, std::uint64_t x, std::uint64_t y, std::uint16_t word) {
    switch (args) {
    case Args::float1:
        return float_args(static_cast<std::uint32_t>(x));
    case Args::float2:
        return float_args(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    case Args::float_address:
    case Args::float_count:
    case Args::float_selector: {
        Fp_registers registers = float_args(static_cast<std::uint32_t>(x));
        registers[2].second = word;
        return registers;
    }
    case Args::double1:
        return double_args(x);
    case Args::double2:
        return double_args(x, y);
    case Args::double_address:
    case Args::double_count:
    case Args::double_selector: {
        Fp_registers registers = double_args(x);
        registers.push_back({4, word});
        return registers;
    }
    }
    return {};
}

// Every call of the entry over its operand set; the highest W15 any of them reached.
int deepest_stack(const Measured_entry& entry, const std::string& device) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({entry.label}, device);
    runner.watch_stack_pointer(true);
    const bool doubles = takes_doubles(entry.args);
    const bool two_operands = entry.args == Args::float2 || entry.args == Args::double2;
    const std::vector<std::uint64_t> xs = first_operands(doubles);
    const std::vector<std::uint64_t> ys =
        two_operands ? second_operands(doubles) : std::vector<std::uint64_t>{0};
    int deepest = 0;
    auto run = [&](std::uint64_t x, std::uint64_t y, std::uint16_t word) {
        const Fp_call_result r = runner.call(entry.label, arguments(entry.args, x, y, word));
        deepest = std::max(deepest, r.stack_peak_bytes);
    };
    for (const std::uint16_t word : second_words(entry.args))
        for (const std::uint64_t x : xs)
            for (const std::uint64_t y : ys) {
                run(x, y, word);
                if (two_operands) run(y, x, word);
            }
    if (two_operands) {
        const auto close = doubles ? seeded_double_pairs(0x57AD, 60, Fp_shape::close_exponents)
                                   : std::vector<Fp_double_pair>{};
        for (const auto& [x, y] : close) run(x, y, 0);
        if (!doubles)
            for (const auto& [x, y] : seeded_float_pairs(0x57AD, 60, Fp_shape::close_exponents))
                run(x, y, 0);
    }
    runner.watch_stack_pointer(false);
    return deepest;
}

TEST(Library_stack_needs, each_floating_point_entry_reaches_its_tabled_need_and_no_more) {
    for (const Measured_entry& entry : entries) {
        const int measured = deepest_stack(entry, "24FJ64GA002");
        EXPECT_EQ(measured, library_routine_stack_need(entry.label)) << entry.label;
    }
}

// The dsPIC33 and PIC24H texts differ from the PIC24F's only where a device's instructions
// do; the deepest entries keep their needs there.
TEST(Library_stack_needs, the_deepest_entries_keep_their_needs_on_the_other_devices) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"})
        for (const Measured_entry& entry : entries) {
            const std::string label = entry.label;
            if (label != "___moddf3" && label != "__powl" && label != "__atan2l" &&
                label != "__powf")
                continue;
            EXPECT_EQ(deepest_stack(entry, device), library_routine_stack_need(entry.label))
                << label << " on " << device;
        }
}

// The sizing takes the deepest required block, leaving out those #DISABLE keeps out.
TEST(Library_stack_needs, the_deepest_required_block_leaves_suppressed_ones_out) {
    reset_library_routine_state();
    EXPECT_EQ(deepest_required_routine(), -1);
    request_library_routine("___adddf3");
    request_library_routine("__powl");
    request_library_routine("__dtmfout_");
    EXPECT_EQ(deepest_required_routine(), library_routine_index("__powl"));
    routine_suppress_flag[static_cast<std::size_t>(library_routine_index("__powl"))] = 1;
    EXPECT_EQ(deepest_required_routine(), library_routine_index("___adddf3"));
    reset_library_routine_state();
}

} // namespace
