// Simulated cycles of the single-precision soft-float routines, per call, including the call
// and return: the mean and the worst over a fixed seeded set of operand pairs (uniform
// patterns and pairs with close exponents, so the addition's alignment and the subnormal
// paths are among them). The counters are the figures; the wall time measures the simulator.

#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
        {"___subsf3", "___mulsf3", "___divsf3", "___ltsf2", "__fchop"});
    const std::vector<Fp_pair> pairs = bench_pairs();
    double total = 0;
    std::uint64_t worst = 0;
    std::uint64_t calls = 0;
    for (auto _ : state) {
        for (const auto& [a, b] : pairs) {
            Fp_registers args = float_args(a, b);
            if (std::string_view(label) == "__fchop") args[2].second = 0; // n = 0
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

} // namespace
