// Simulated cycles of the single-precision soft-float routines, per call, including the call
// and return: the mean and the worst over a fixed seeded set of operand pairs (uniform
// patterns and pairs with close exponents, so the addition's alignment and the subnormal
// paths are among them). The counters are the figures; the wall time measures the simulator.

#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace {

std::vector<Fp_pair> bench_pairs() {
    std::vector<Fp_pair> pairs = seeded_float_pairs(66, 500, Fp_shape::uniform);
    const std::vector<Fp_pair> close = seeded_float_pairs(67, 500, Fp_shape::close_exponents);
    pairs.insert(pairs.end(), close.begin(), close.end());
    return pairs;
}

void routine_cycles(benchmark::State& state, const char* label) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels(
        {"___subsf3", "___mulsf3", "___divsf3", "___ltsf2", "__fchop", "___modsf3", "___modff",
         "___floatuisf", "___fixsfsi", "___fixunssfsi", "__s08_Float32_", "__u08_Float32_",
         "__frexpf", "__ldexpf"});
    const std::vector<Fp_pair> pairs = bench_pairs();
    double total = 0;
    std::uint64_t worst = 0;
    std::uint64_t calls = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            Fp_registers args = float_args(a, b);
            const std::string_view name = label;
            if (name == "__fchop") args[2].second = 0; // n = 0
            if (name == "___modff") args[2].second = 0x0C10; // where the integer part goes
            if (name == "__ldexpf") // n from -300 to 299
                args[2].second = static_cast<std::uint16_t>(static_cast<int>(b % 600) - 300);
            if (name == "__fmodrem") args.push_back({4, 0}); // mode 0
            const Fp_call_result r = runner.call(label, args);
            total += static_cast<double>(r.cycles);
            worst = std::max(worst, r.cycles);
            ++calls;
        }
    }
    state.counters["mean_cycles"] = total / static_cast<double>(calls);
    state.counters["worst_cycles"] = static_cast<double>(worst);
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

// The square root, the logarithms and the exponential over 1000 seeded arguments in their
// domains: positive patterns of every exponent (subnormals among them) for the root and the
// logarithms, values spread over (-103.3, 88.7) for the exponential.
std::vector<std::uint32_t> explog_arguments(std::string_view label) {
    std::mt19937 random(105);
    std::uniform_real_distribution<float> exp_range(-103.0f, 88.5f);
    std::vector<std::uint32_t> xs;
    for (int i = 0; i < 1000; ++i) {
        float value = exp_range(random);
        std::uint32_t x = 0;
        std::memcpy(&x, &value, sizeof x);
        if (label != "__expf") x = static_cast<std::uint32_t>(random()) % 0x7F800000u;
        xs.push_back(x);
    }
    return xs;
}

void explog_cycles(benchmark::State& state, const char* label) {
    Fp_routine_runner& runner =
        Fp_routine_runner::for_labels({"__sqrtf", "__log10f", "__logf", "__expf"});
    const std::vector<std::uint32_t> xs = explog_arguments(label);
    double total = 0;
    std::uint64_t worst = 0;
    std::uint64_t calls = 0;
    for (auto _ : state) {
        for (const std::uint32_t x : xs) {
            const Fp_call_result r = runner.call(label, float_args(x));
            total += static_cast<double>(r.cycles);
            worst = std::max(worst, r.cycles);
            ++calls;
        }
    }
    state.counters["mean_cycles"] = total / static_cast<double>(calls);
    state.counters["worst_cycles"] = static_cast<double>(worst);
}

BENCHMARK_CAPTURE(explog_cycles, sqrtf, "__sqrtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, logf, "__logf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, log10f, "__log10f")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(explog_cycles, expf, "__expf")->Unit(benchmark::kMillisecond);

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

// The arc sine, arc cosine and arc tangents over arguments in their domains: 1000 values
// uniform in (-1, 1) for the arc sines, 1000 of exponents from -12 to 12 and either sign for
// the arc tangent, and those as pairs for the angle of a point.
std::vector<Fp_pair> arc_arguments(const char* label) {
    std::mt19937 random(0xA7C0);
    std::vector<Fp_pair> pairs;
    const bool arc_sine = std::string_view(label) != "__atanf" && std::string_view(label) != "__atan2f";
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto spread = [&] { return (random() & 0x807FFFFFu) | (115u + random() % 25) << 23; };
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t a = arc_sine ? std::bit_cast<std::uint32_t>(unit(random)) : spread();
        pairs.emplace_back(a, spread());
    }
    return pairs;
}

void arc_cycles(benchmark::State& state, const char* label) {
    Fp_routine_runner& runner = Fp_routine_runner::for_labels({"__acosf", "__atan2f"});
    const std::vector<Fp_pair> pairs = arc_arguments(label);
    double total = 0;
    std::uint64_t worst = 0;
    std::uint64_t calls = 0;
    for (auto _ : state)
        for (const auto& [a, b] : pairs) {
            const std::uint64_t cycles = runner.call(label, float_args(a, b)).cycles;
            total += static_cast<double>(cycles);
            worst = std::max(worst, cycles);
            ++calls;
        }
    state.counters["mean_cycles"] = total / static_cast<double>(calls);
    state.counters["worst_cycles"] = static_cast<double>(worst);
}

BENCHMARK_CAPTURE(arc_cycles, asinf, "__asinf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, acosf, "__acosf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, atanf, "__atanf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(arc_cycles, atan2f, "__atan2f")->Unit(benchmark::kMillisecond);

} // namespace
