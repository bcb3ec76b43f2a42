// Reading and scanning a marked program must grow linearly with its number of lines.

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/State_creation.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Fills the compiler's global state with one marker line and the requested number of identical
// marked lines, then times full passes over them. Building happens once, before the timed loop, so
// the fitted complexity covers reading and scanning only. The state has to exist before lines are
// pushed into it, and is released after the last iteration.
void load_program(int lines) {
    create_compile_state();
    source_path = "bench.bas";
    source_lines.push_back("[1,0]_PP_FRF S 1,bench.bas");
    for (int k = 1; k <= lines; ++k)
        source_lines.push_back("[1," + std::to_string(k) +
                               "]  Result = Value.Bit + $1F, \"Text\\n\" ' c");
    source_line_count = static_cast<int>(source_lines.size());
}

void scan_every_line() {
    current_pass = 3;
    reset_pass_state();
    for (; current_line_index < source_line_count; ++current_line_index) {
        if (!read_source_line() || line_length == 0) continue;
        scan_pos = 0;
        while (skip_blanks() != 0 && !is_statement_end_char(upper_char_at(scan_pos))) {
            const int before = scan_pos;
            read_dotted_item();
            if (!item_text.empty()) benchmark::DoNotOptimize(parse_integer_literal(item_text));
            // When no item could be read the position has not moved, so one character is stepped
            // over by hand; without this the loop would never end.
            if (scan_pos == before) ++scan_pos;
        }
    }
}

void BM_ScanMarkedProgram(benchmark::State& state) {
    load_program(static_cast<int>(state.range(0)));
    for (auto _ : state) scan_every_line();
    state.SetComplexityN(state.range(0));
    release_compile_state();
}

} // namespace

BENCHMARK(BM_ScanMarkedProgram)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Complexity(benchmark::oN);
