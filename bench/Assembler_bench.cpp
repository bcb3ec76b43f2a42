// The assembler must keep up with the compiler: lines per second for a large source, with the
// listing on, as the compiler runs it.

#include "tools/common/Assembler.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A program text of the given number of lines: labels, data, and instructions of the forms the
// compiler writes most (moves, file-register operations, branches, calls).
std::string program_text(int lines) {
    std::string text = ".text\n";
    for (int k = 0; k < lines; ++k) {
        const std::string n = std::to_string(k);
        switch (k % 8) {
        case 0: text += "lbl" + n + ":\n"; break;
        case 1: text += "    mov.w #0x" + std::to_string(1000 + k % 9000) + ",w0\n"; break;
        case 2: text += "    mov.w w0,[w15++]\n"; break;
        case 3: text += "    add.w w1,#5,w2\n"; break;
        case 4: text += "    btss.w sr,#1\n"; break;
        case 5: text += "    bra nz,lbl" + std::to_string(k - 5) + "\n"; break;
        case 6: text += "    call lbl" + std::to_string(k - 6) + "\n"; break;
        default: text += "    mov.w [--w15],w0 ; restore\n"; break;
        }
    }
    return text;
}

void BM_AssembleWithListing(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string source = program_text(lines);
    coff::Assembler_options options;
    options.family = isa::Family::pic24f;
    options.device = "24FJ64GA002";
    options.listing = true;
    for (auto _ : state) {
        coff::Assembly assembly = coff::assemble(source, options);
        if (!assembly.ok()) state.SkipWithError("the source did not assemble");
        benchmark::DoNotOptimize(assembly);
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}

} // namespace

BENCHMARK(BM_AssembleWithListing)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
