// Simulated cycles of the single-precision soft-float routines, per call, including the call
// and return: the mean and the worst over a fixed seeded set of arguments for each group (for
// the arithmetic, uniform patterns and pairs with close exponents, so the addition's alignment
// and the subnormal paths are among them; for the maths functions, arguments in their domains).
// The counters are the figures; the wall time measures the simulator.

#include "support/Double_remainder_model.h"
#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<Fp_pair> bench_pairs() {
    std::vector<Fp_pair> pairs = seeded_float_pairs(66, 500, Fp_shape::uniform);
    const std::vector<Fp_pair> close = seeded_float_pairs(67, 500, Fp_shape::close_exponents);
    pairs.insert(pairs.end(), close.begin(), close.end());
    return pairs;
}

// The mean and the worst cycles of the label over the calls, as the counters.
void measure(benchmark::State& state, Fp_routine_runner& runner, std::string_view label,
             const std::vector<Fp_registers>& calls) {
    double total = 0;
    std::uint64_t worst = 0;
    std::uint64_t count = 0;
    for (auto _ : state)
        for (const Fp_registers& registers : calls) {
            const std::uint64_t cycles = runner.call(label, registers).cycles;
            total += static_cast<double>(cycles);
            worst = std::max(worst, cycles);
            ++count;
        }
    state.counters["mean_cycles"] = total / static_cast<double>(count);
    state.counters["worst_cycles"] = static_cast<double>(worst);
}

std::vector<Fp_registers> unary_calls(const std::vector<std::uint32_t>& xs) {
    std::vector<Fp_registers> calls;
    for (const std::uint32_t x : xs) calls.push_back(float_args(x));
    return calls;
}

std::vector<Fp_registers> pair_calls(const std::vector<Fp_pair>& pairs) {
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : pairs) calls.push_back(float_args(a, b));
    return calls;
}

void routine_cycles(benchmark::State& state, const char* label) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(
        {"___subsf3", "___mulsf3", "___divsf3", "___ltsf2", "__fchop", "___modsf3", "___modff",
         "___floatuisf", "___fixsfsi", "___fixunssfsi", "__s08_Float32_", "__u08_Float32_",
         "__frexpf", "__ldexpf"});
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : bench_pairs()) {
        Fp_registers args = float_args(a, b);
        const std::string_view name = label;
        if (name == "__fchop") args[2].second = 0; // n = 0
        if (name == "___modff") args[2].second = 0x0C10; // where the integer part goes
        if (name == "__ldexpf") // n from -300 to 299
            args[2].second = static_cast<std::uint16_t>(static_cast<int>(b % 600) - 300);
        if (name == "__fmodrem") args.push_back({4, 0}); // mode 0
        calls.push_back(args);
    }
    measure(state, runner, label, calls);
}

BENCHMARK_CAPTURE(routine_cycles, addsf3, "___addsf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, subsf3, "___subsf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, mulsf3, "___mulsf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, divsf3, "___divsf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, ltsf2, "___ltsf2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, funpack, "__funpack")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, fchop, "__fchop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, modsf3, "___modsf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, fmodrem_mode0, "__fmodrem")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, modff, "___modff")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, floatsisf, "___floatsisf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, floatuisf, "___floatuisf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, s16_float32, "__s16_Float32_")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, u16_float32, "__u16_Float32_")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, s08_float32, "__s08_Float32_")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, u08_float32, "__u08_Float32_")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, fixsfsi, "___fixsfsi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, fixunssfsi, "___fixunssfsi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, frexpf, "__frexpf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(routine_cycles, ldexpf, "__ldexpf")->Unit(benchmark::kMillisecond);

// The remainder's longest division: the largest finite number by the smallest subnormal,
// 277 steps, in both modes.
void widest_gap_cycles(benchmark::State& state, const char* label) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({"___modsf3"});
    std::uint64_t cycles = 0;
    for (auto _ : state) {
        Fp_registers args = float_args(0x7F7FFFFF, 0x00000001);
        if (std::string_view(label) == "__fmodrem") args.push_back({4, 0});
        cycles = runner.call(label, args).cycles;
    }
    state.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK_CAPTURE(widest_gap_cycles, modsf3, "___modsf3");
BENCHMARK_CAPTURE(widest_gap_cycles, fmodrem_mode0, "__fmodrem");

// The square root, the logarithms and the exponential over 1000 seeded arguments in their
// domains: positive patterns of every exponent (subnormals among them) for the root and the
// logarithms, values spread over (-103.3, 88.7) for the exponential.
std::vector<std::uint32_t> explog_arguments(std::string_view label) {
    std::mt19937 random(105);
    std::uniform_real_distribution<float> exp_range(-103.0f, 88.5f);
    std::vector<std::uint32_t> xs;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t x = std::bit_cast<std::uint32_t>(exp_range(random));
        if (label != "__expf") x = static_cast<std::uint32_t>(random()) % 0x7F800000u;
        xs.push_back(x);
    }
    return xs;
}

void explog_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__sqrtf", "__log10f", "__logf", "__expf"}),
            label, unary_calls(explog_arguments(label)));
}
BENCHMARK_CAPTURE(explog_cycles, sqrtf, "__sqrtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, logf, "__logf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, log10f, "__log10f")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, expf, "__expf")->Unit(benchmark::kMillisecond);

// The power over a fixed seeded set: a quarter any two patterns (mostly the special operands
// and the range errors), the rest bases from 2^-10 to 2^10 with exponents below 30 in
// magnitude, which run the whole computation.
std::vector<Fp_pair> power_pairs() {
    std::vector<Fp_pair> pairs = seeded_float_pairs(106, 250, Fp_shape::uniform);
    std::mt19937 random(107);
    std::uniform_real_distribution<float> exponent(-30, 30);
    while (pairs.size() < 1000) {
        const std::uint32_t x = (random() & 0x807FFFFFu) | (117u + random() % 21) << 23;
        pairs.emplace_back(x, std::bit_cast<std::uint32_t>(exponent(random)));
    }
    return pairs;
}

void power_cycles(benchmark::State& state) {
    measure(state, Fp_routine_runner::for_labels({"__powf"}), "__powf", pair_calls(power_pairs()));
}
BENCHMARK(power_cycles)->Name("routine_cycles/powf")->Unit(benchmark::kMillisecond);

// The sine, cosine and tangent over 1000 seeded arguments of both signs: 400 within π, 400
// spread in the logarithm from π to the remainder's bound 12868, 200 from there to 1e30
// (reduced by the remainder first).
std::vector<std::uint32_t> trig_arguments() {
    std::mt19937 random(107);
    std::vector<std::uint32_t> xs;
    const auto add = [&](int count, double low, double high, bool logarithmic) {
        for (int i = 0; i < count; ++i) {
            const double u = static_cast<double>(random()) / 4294967296.0;
            const double v = logarithmic ? low * std::pow(high / low, u) : low + (high - low) * u;
            const std::uint32_t x = std::bit_cast<std::uint32_t>(static_cast<float>(v));
            xs.push_back((random() & 1u) != 0 ? x | 0x80000000u : x);
        }
    };
    add(400, 0, 3.14159265, false);
    add(400, 3.14159265, 12868, true);
    add(200, 12868, 1e30, true);
    return xs;
}

// W2 = 0 selects the sine for __sincosf.
void trig_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__sinf", "__cosf", "__tanf", "__sincosf"}),
            label, unary_calls(trig_arguments()));
}
BENCHMARK_CAPTURE(trig_cycles, sinf, "__sinf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(trig_cycles, cosf, "__cosf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(trig_cycles, tanf, "__tanf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(trig_cycles, sincosf_sine, "__sincosf")->Unit(benchmark::kMillisecond);

// The arc sine, arc cosine and arc tangents over arguments in their domains: 1000 values
// uniform in (-1, 1) for the arc sines, 1000 of exponents from -12 to 12 and either sign for
// the arc tangent, and those as pairs for the angle of a point.
std::vector<Fp_pair> arc_arguments(std::string_view label) {
    std::mt19937 random(0xA7C0);
    std::vector<Fp_pair> pairs;
    const bool arc_sine = label != "__atanf" && label != "__atan2f";
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto spread = [&] { return (random() & 0x807FFFFFu) | (115u + random() % 25) << 23; };
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t a = arc_sine ? std::bit_cast<std::uint32_t>(unit(random)) : spread();
        pairs.emplace_back(a, spread());
    }
    return pairs;
}

void arc_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__acosf", "__atan2f"}), label,
            pair_calls(arc_arguments(label)));
}
BENCHMARK_CAPTURE(arc_cycles, asinf, "__asinf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, acosf, "__acosf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, atanf, "__atanf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, atan2f, "__atan2f")->Unit(benchmark::kMillisecond);

// The rounding entries over 1000 seeded values with exponents from 2^-10 to 2^30, of either
// sign, so that most have a fraction to cut off.
std::vector<std::uint32_t> rounding_arguments() {
    std::mt19937 random(0x80D4);
    std::vector<std::uint32_t> xs;
    for (int i = 0; i < 1000; ++i) xs.push_back((random() & 0x807FFFFFu) | (117u + random() % 40) << 23);
    return xs;
}

void rounding_cycles(benchmark::State& state, const char* label) {
    measure(state,
            Fp_routine_runner::for_labels({"__floorf", "__ceilf", "_float__rounding_", "__nearestf"}),
            label, unary_calls(rounding_arguments()));
}
BENCHMARK_CAPTURE(rounding_cycles, floorf, "__floorf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rounding_cycles, ceilf, "__ceilf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rounding_cycles, rounding, "_float__rounding_")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rounding_cycles, nearestf, "__nearestf")->Unit(benchmark::kMillisecond);

// The double comparisons over 1000 seeded pairs, 500 uniform patterns (NaNs and differing signs
// among them) and 500 with b a few units from a or -a (equal signs and magnitudes), and the
// classifier over the pairs' first operands.
std::vector<Fp_registers> double_compare_calls() {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(69, 500, Fp_shape::uniform);
    const std::vector<Fp_double_pair> close = seeded_double_pairs(70, 500, Fp_shape::neighbours);
    pairs.insert(pairs.end(), close.begin(), close.end());
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : pairs) calls.push_back(double_args(a, b));
    return calls;
}

void double_compare_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"___nedf2", "___gtdf2", "___ltdf2"}), label,
            double_compare_calls());
}
BENCHMARK_CAPTURE(double_compare_cycles, nedf2, "___nedf2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_compare_cycles, gtdf2, "___gtdf2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_compare_cycles, ltdf2, "___ltdf2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_compare_cycles, dtype, "__dtype")->Unit(benchmark::kMillisecond);

// The double helpers over 1000 seeded patterns (500 uniform, 500 near underflow, so the
// subnormal loops are among them): __dunpack through a caller that links its record and
// stores the double, __dunpack2 through one that builds a two-operand frame (the pairs with a
// NaN leave through __dPropagateNaN and the restoring exit), __dpack over normal and
// subnormal results with every guard and sticky, __dchop with m = 0.
std::vector<Fp_registers> double_helper_calls(std::string_view label) {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(69, 500, Fp_shape::uniform);
    const std::vector<Fp_double_pair> low = seeded_double_pairs(70, 500, Fp_shape::near_underflow);
    pairs.insert(pairs.end(), low.begin(), low.end());
    std::mt19937 random(0xD8E1);
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : pairs) {
        Fp_registers args = double_args(a, b);
        if (label == "__dpack") {
            // The significand with its leading one at bit 52; exponents 1 to 2046, or 0 down
            // to -60 for every other call.
            const std::uint64_t significand = (a & 0x000FFFFFFFFFFFFFu) | 0x0010000000000000u;
            const int exponent = (calls.size() & 1) != 0 ? -static_cast<int>(random() % 61)
                                                         : 1 + static_cast<int>(random() % 2046);
            args = double_args(significand);
            args.push_back({4, static_cast<std::uint16_t>(random() & 1)});
            args.push_back({5, static_cast<std::uint16_t>(random() & 1)});
            args.push_back({6, static_cast<std::uint16_t>(exponent)});
        }
        if (label == "__dchop") { // x = a, m = 0
            args = double_args(a);
            args.push_back({4, 0});
        }
        calls.push_back(args);
    }
    return calls;
}

void double_helper_cycles(benchmark::State& state, const char* label) {
    measure(state,
            Fp_routine_runner::for_labels({"__dchop", "__dunpack2", "__dunpack", "__dpack"},
                                          "24FJ64GA002", double_frame_callers),
            label, double_helper_calls(label));
}
BENCHMARK_CAPTURE(double_helper_cycles, dunpack_with_caller, "__dunpack_caller")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_helper_cycles, dunpack2_with_caller, "__dunpack2_caller")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_helper_cycles, dpack, "__dpack")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_helper_cycles, dchop, "__dchop")->Unit(benchmark::kMillisecond);

// The double conversions over 1000 seeded arguments each: integers of every length (a random
// pattern shifted right 0 to 63 places, so the normalising shifts of every size are among
// them) for the integer entries; for the conversions to integers, doubles of either sign with
// exponents from 2^-4 to 2^36 (every shift, the saturation and the zero); for the narrowing,
// doubles from 2^-160 to 2^160 (float subnormals and overflow among them); any float pattern
// for the widening.
std::vector<Fp_registers> double_conversion_calls(std::string_view label) {
    std::mt19937_64 random(0xDC0B);
    std::vector<Fp_registers> calls;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t r = random();
        std::uint64_t x = r >> (random() % 64);
        if (label == "___fixdfsi" || label == "___fixunsdfsi")
            x = (r & 0x800FFFFFFFFFFFFFu) | (1019 + random() % 41) << 52;
        if (label == "___truncdfsf2")
            x = (r & 0x800FFFFFFFFFFFFFu) | (1023 - 160 + random() % 321) << 52;
        if (label == "___extendsfdf2") x = static_cast<std::uint32_t>(r);
        calls.push_back(double_args(x));
    }
    return calls;
}

void double_conversion_cycles(benchmark::State& state, const char* label) {
    measure(state,
            Fp_routine_runner::for_labels({"___fixdfsi", "___fixunsdfsi", "__s08_Double_",
                                           "__u08_Double_", "___truncdfsf2", "___extendsfdf2"}),
            label, double_conversion_calls(label));
}
BENCHMARK_CAPTURE(double_conversion_cycles, floatsidf, "___floatsidf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, floatdidf, "___floatdidf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, floatundidf, "___floatundidf")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, fixdfsi, "___fixdfsi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, fixunsdfsi, "___fixunsdfsi")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, truncdfsf2, "___truncdfsf2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, extendsfdf2, "___extendsfdf2")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, s08_double, "__s08_Double_")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, s16_double, "__s16_Double_")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, u08_double, "__u08_Double_")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, u16_double, "__u16_Double_")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_conversion_cycles, u32_double, "__u32_Double_")
    ->Unit(benchmark::kMillisecond);

// The double operations over 1000 seeded pairs: 500 uniform patterns and 500 with exponents
// within 60 of each other, so the addition's alignment, its cancellations and the subnormal
// sums are among them.
void double_operation_cycles(benchmark::State& state, const char* label) {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(75, 500, Fp_shape::uniform);
    const std::vector<Fp_double_pair> close = seeded_double_pairs(76, 500, Fp_shape::close_exponents);
    pairs.insert(pairs.end(), close.begin(), close.end());
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : pairs) calls.push_back(double_args(a, b));
    measure(state, Fp_routine_runner::for_labels({"___subdf3", "___muldf3", "___divdf3"}), label,
            calls);
}
BENCHMARK_CAPTURE(double_operation_cycles, adddf3, "___adddf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_operation_cycles, subdf3, "___subdf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_operation_cycles, muldf3, "___muldf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_operation_cycles, divdf3, "___divdf3")->Unit(benchmark::kMillisecond);

// The double remainders in both modes over 1000 seeded pairs (500 with exponents within 60,
// 500 uniform patterns, whose divisions run up to the widest gap), their widest gap on its
// own, and the fraction split over 1000 values, three in four with exponents from 2^-23 to
// 2^56 (both parts non-zero), the rest any pattern.
Fp_routine_runner& double_remainders() {
    return Fp_routine_runner::for_labels({"___moddf3", "__moddf"}, "24FJ64GA002",
                                         std::string(truncating_remainder_entry));
}

std::vector<Fp_registers> double_pair_calls(const std::vector<Fp_double_pair>& pairs) {
    std::vector<Fp_registers> calls;
    for (const auto& [a, b] : pairs) calls.push_back(double_args(a, b));
    return calls;
}

void double_remainder_cycles(benchmark::State& state, const char* label) {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(70, 500, Fp_shape::close_exponents);
    const std::vector<Fp_double_pair> uniform = seeded_double_pairs(71, 500, Fp_shape::uniform);
    pairs.insert(pairs.end(), uniform.begin(), uniform.end());
    measure(state, double_remainders(), label, double_pair_calls(pairs));
}
BENCHMARK_CAPTURE(double_remainder_cycles, moddf3, "___moddf3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_remainder_cycles, dmodrem_truncating, "__test_fmodl")
    ->Unit(benchmark::kMillisecond);

// The largest finite double by the smallest subnormal: 2098 division steps.
void double_widest_gap_cycles(benchmark::State& state, const char* label) {
    std::uint64_t cycles = 0;
    for (auto _ : state)
        cycles = double_remainders().call(label, double_args(0x7FEFFFFFFFFFFFFF, 1)).cycles;
    state.counters["cycles"] = static_cast<double>(cycles);
}
BENCHMARK_CAPTURE(double_widest_gap_cycles, moddf3, "___moddf3");
BENCHMARK_CAPTURE(double_widest_gap_cycles, dmodrem_truncating, "__test_fmodl");

void double_split_cycles(benchmark::State& state) {
    std::mt19937_64 random(72);
    std::vector<Fp_registers> calls;
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t x = random();
        if (i % 4 != 0)
            x = (x & 0x800FFFFFFFFFFFFFu) | static_cast<std::uint64_t>(1000 + random() % 80) << 52;
        Fp_registers args = double_args(x);
        args.push_back({4, 0x0C10}); // where the integral part goes
        calls.push_back(args);
    }
    measure(state, double_remainders(), "__moddf", calls);
}
BENCHMARK(double_split_cycles)->Name("routine_cycles/moddf")->Unit(benchmark::kMillisecond);

// The double root, scaling and splitting over 1000 seeded values: for the root positive
// values, three in four with exponents around 1 and the rest subnormals (whose unpacking
// normalises); for the scaling and the splitting any sign, a quarter of them subnormal, the
// scaling's count from -1100 to 1099 (overflows, underflows and subnormal results among them).
void double_root_scale_cycles(benchmark::State& state, const char* label) {
    const std::string_view name = label;
    std::mt19937_64 random(73);
    std::vector<Fp_registers> calls;
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t x = random() & 0x800FFFFFFFFFFFFFu;
        if (i % 4 != 0)
            x |= static_cast<std::uint64_t>(900 + random() % 250) << 52;
        else
            x >>= random() % 52;
        if (name == "__sqrtl") x &= ~0x8000000000000000u;
        Fp_registers args = double_args(x);
        const auto n = static_cast<std::uint16_t>(static_cast<int>(random() % 2200) - 1100);
        if (name == "__ldexpl") args.push_back({4, n});
        if (name == "__frexpl") args.push_back({4, 0x0C10}); // where the exponent goes
        calls.push_back(args);
    }
    measure(state, Fp_routine_runner::for_labels({"__sqrtl", "__ldexpl", "__frexpl"}), label,
            calls);
}
BENCHMARK_CAPTURE(double_root_scale_cycles, sqrtl, "__sqrtl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_root_scale_cycles, ldexpl, "__ldexpl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_root_scale_cycles, frexpl, "__frexpl")->Unit(benchmark::kMillisecond);

// The double sine, cosine and tangent over 1000 seeded arguments of both signs: 400 within π,
// 400 spread in the logarithm from π to the sine's remainder bound 298156826, 200 from there to
// 1e300 (reduced by the truncating remainder first).
std::vector<Fp_registers> circular_calls() {
    std::mt19937_64 random(0xC1C);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Fp_registers> calls;
    const auto add = [&](int count, double low, double high, bool logarithmic) {
        for (int i = 0; i < count; ++i) {
            const double u = unit(random);
            const double v = logarithmic ? low * std::pow(high / low, u) : low + (high - low) * u;
            const std::uint64_t x = std::bit_cast<std::uint64_t>(v);
            calls.push_back(double_args((random() & 1u) != 0 ? x | 0x8000000000000000u : x));
        }
    };
    add(400, 0, M_PI, false);
    add(400, M_PI, 298156826, true);
    add(200, 298156826, 1e300, true);
    return calls;
}

// W4 = 0 selects the cosine for __sincosfl.
void double_circular_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__sinl", "__cosl", "__tanl"}), label,
            circular_calls());
}
BENCHMARK_CAPTURE(double_circular_cycles, sinl, "__sinl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_circular_cycles, cosl, "__cosl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_circular_cycles, tanl, "__tanl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_circular_cycles, sincosfl_cosine, "__sincosfl")
    ->Unit(benchmark::kMillisecond);

// The double exponential and logarithms over 1000 seeded arguments in their domains: values
// spread over (-744.4, 709.7) for the exponential, the subnormal results among them; positive
// patterns of every exponent (subnormals among them) for the logarithms.
std::vector<Fp_registers> double_explog_calls(std::string_view label) {
    std::mt19937_64 random(0xE109);
    std::uniform_real_distribution<double> exp_range(-744.4, 709.7);
    std::vector<Fp_registers> calls;
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t x = std::bit_cast<std::uint64_t>(exp_range(random));
        if (label != "__expl") x = random() % 0x7FF0000000000000u;
        calls.push_back(double_args(x));
    }
    return calls;
}

void double_explog_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__expl", "__log10l"}), label,
            double_explog_calls(label));
}
BENCHMARK_CAPTURE(double_explog_cycles, expl, "__expl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_explog_cycles, logl, "__logl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_explog_cycles, log10l, "__log10l")->Unit(benchmark::kMillisecond);

// The double arc sine, arc cosine and arc tangents over arguments in their domains: 1000 values
// uniform in (-1, 1) for the arc sines, 1000 of exponents from -12 to 12 and either sign for
// the arc tangent, and those as pairs for the angle of a point.
std::vector<Fp_registers> double_arc_calls(std::string_view label) {
    std::mt19937_64 random(0xA7C1);
    const bool arc_sine = label == "__asinl" || label == "__acosl";
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    auto spread = [&] {
        return (random() & 0x800FFFFFFFFFFFFFu) | static_cast<std::uint64_t>(1011 + random() % 25)
                                                      << 52;
    };
    std::vector<Fp_registers> calls;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t a = arc_sine ? std::bit_cast<std::uint64_t>(unit(random)) : spread();
        calls.push_back(double_args(a, spread()));
    }
    return calls;
}

void double_arc_cycles(benchmark::State& state, const char* label) {
    measure(state, Fp_routine_runner::for_labels({"__acosl", "__asinl", "__atan2l"}), label,
            double_arc_calls(label));
}
BENCHMARK_CAPTURE(double_arc_cycles, asinl, "__asinl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_arc_cycles, acosl, "__acosl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_arc_cycles, atanl, "__atanl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(double_arc_cycles, atan2l, "__atan2l")->Unit(benchmark::kMillisecond);

// The double power over a fixed seeded set: a quarter any two patterns (mostly the special
// operands and the range errors), the rest bases from 2^-10 to 2^10 with exponents below 30 in
// magnitude, which run the whole computation.
void double_power_cycles(benchmark::State& state) {
    std::vector<Fp_double_pair> pairs = seeded_double_pairs(108, 250, Fp_shape::uniform);
    std::mt19937_64 random(109);
    std::uniform_real_distribution<double> exponent(-30, 30);
    while (pairs.size() < 1000) {
        const std::uint64_t exponent_field = 1013 + random() % 21;
        const std::uint64_t x = (random() & 0x800FFFFFFFFFFFFFu) | exponent_field << 52;
        pairs.emplace_back(x, std::bit_cast<std::uint64_t>(exponent(random)));
    }
    measure(state, Fp_routine_runner::for_labels({"__powl"}), "__powl", double_pair_calls(pairs));
}
BENCHMARK(double_power_cycles)->Name("routine_cycles/powl")->Unit(benchmark::kMillisecond);

} // namespace
