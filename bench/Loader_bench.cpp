// The front end's marked program text must grow linearly with the program: a main source of
// n lines with an INCLUDE every 1024 lines, each include file of 256 lines (the file table holds
// at most 100 files, so 65536 lines make 64 of them).

#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"

#include "Bench_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void BM_BuildMarkedProgramText(benchmark::State& state) {
    const Bench_folder scratch(state);
    if (scratch.path().empty()) return;
    const char* folder = scratch.path().c_str();
    const std::string base = folder;
    {
        std::ofstream inc(base + "/part.inc", std::ios::binary);
        for (int k = 0; k < 256; ++k)
            inc << "    Print \"Text " << k << "\" : Total = Total + 1\r\n";
        std::ofstream main(base + "/main.bas", std::ios::binary);
        for (int k = 0; k < state.range(0); ++k)
            main << (k % 1024 == 0 ? "    Include \"part.inc\"\r\n"
                                   : "    Loops = Loops + 1 ' count\r\n");
    }
    for (auto _ : state) {
        lodrel::reset_loader_state();
        lodrel::source_path = base + "/main.bas";
        lodrel::install_folder = base;
        lodrel::includes_folder = base + "/includes/";
        lodrel::user_includes_folder = base + "/home/";
        if (!lodrel::build_marked_program_text()) state.SkipWithError("the text was not built");
        benchmark::DoNotOptimize(lodrel::marked_program_lines.size());
    }
    state.SetComplexityN(state.range(0));
    lodrel::reset_loader_state();
}
BENCHMARK(BM_BuildMarkedProgramText)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Complexity(benchmark::oN);

} // namespace
