// The steps after the passes must grow linearly with the program text: the optimiser passes
// over the assembler text, saving and loading it, and the listing's rewrite and code-size
// read after linking.

#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/backend/Listing_processing.h"
#include "compiler/backend/Peephole_patterns.h"
#include "compiler/backend/Tail_call_pass.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"

#include "Bench_folder.h"
#include <algorithm>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// An assembler text of about the given number of lines, of the kinds a compiled program holds:
// source markers, labels, moves that fold and moves that do not, calls before returns, and
// inline assembler blocks.
TextList assembler_text(int lines) {
    TextList text;
    text.push_back("korvex_code_start_:");
    text.push_back("korvex_main_start_:");
    for (int k = 0; static_cast<int>(text.size()) < lines; ++k) {
        const std::string n = std::to_string(k);
        text.push_back("; " + n + " mkr$ in [p.bas] value" + n + " = flag" + n);
        text.push_back("label" + n + ":");
        text.push_back("    mov.w w0,value" + n);
        text.push_back("    mov.w value" + n + ",w1");
        text.push_back("    mov.b #" + std::to_string(k % 256) + ",w0");
        text.push_back("    mov.b wreg,flag" + n);
        text.push_back("    call label" + std::to_string(k > 0 ? k - 1 : 0));
        text.push_back("    return");
        text.push_back(";[s_asm]");
        text.push_back("    add w0,w1,w2");
        text.push_back("    mov w2,[w15++]");
        text.push_back(";[e_asm]");
    }
    text.push_back("__eof:");
    text.push_back("    .end");
    return text;
}

// One pass of the back end over the generated text, the text set anew before each run.
template <typename Pass> void time_text_pass(benchmark::State& state, Pass pass) {
    create_compile_state();
    const TextList text = assembler_text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        asm_lines = text;
        state.ResumeTiming();
        benchmark::DoNotOptimize(pass());
    }
    state.SetComplexityN(state.range(0));
    release_compile_state();
}

void BM_TailCallPass(benchmark::State& state) {
    time_text_pass(state, optimise_tail_calls);
}

void BM_MovePatternPass(benchmark::State& state) {
    time_text_pass(state, [] { return optimise_move_patterns(); });
}

// The common case: no bit test to expand.
void BM_BitTestExpansionWithoutMarkers(benchmark::State& state) {
    time_text_pass(state, [] { return expand_bit_test_gotos(); });
}

void BM_SaveAssemblerText(benchmark::State& state) {
    const Bench_folder scratch(state);
    if (scratch.path().empty()) return;
    const char* folder = scratch.path().c_str();
    const TextList text = assembler_text(static_cast<int>(state.range(0)));
    const std::string path = std::string(folder) + "/p.asm";
    TextList back;
    for (auto _ : state) {
        if (!text.save_to_file(path) || !back.load_from_file(path)) state.SkipWithError("no file");
        benchmark::DoNotOptimize(back.size());
    }
    state.SetComplexityN(state.range(0));
}

// A listing as the assembler writes it: a line per source line, then the symbol table.
std::string listing_text(int lines) {
    std::string text;
    for (int k = 0; k < lines; ++k)
        text += std::string(6 - std::min<std::size_t>(5, std::to_string(k).size()), ' ') +
                std::to_string(k) + " 000" + std::to_string(k % 10) +
                "a0 000000     mov.w w0,value" + std::to_string(k) + "   \r\n";
    text += "DEFINED SYMBOLS\r\n";
    for (int k = 0; k < lines / 8; ++k)
        text += "                 a.s:" + std::to_string(k) + "  .bss:00000800 value" +
                std::to_string(k) + "\r\n";
    text += "              a.s:166034  .text:000123d6 __eof\r\n";
    return text;
}

void BM_ListingPostProcessing(benchmark::State& state) {
    const Bench_folder scratch(state);
    if (scratch.path().empty()) return;
    const char* folder = scratch.path().c_str();
    const std::string includes = std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/";
    const std::string listing = listing_text(static_cast<int>(state.range(0)));
    const TextList file_table{"LIST", ";{", ";FILE F1 = p.bas", ";}"};
    for (auto _ : state) {
        state.PauseTiming();
        create_compile_state();
        read_command_line({std::string(folder) + "/p.bin", "-I" + includes, "-P24FJ64GA002"},
                          folder);
        {
            Buffered_file_writer out(replace_extension(asm_path, ".lst"));
            out.write(listing);
            out.finish();
        }
        file_table.save_to_file(replace_extension(source_path, ".fil"));
        state.ResumeTiming();
        if (!write_listing_info() || !read_code_size()) state.SkipWithError("no listing info");
        state.PauseTiming();
        release_compile_state();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_TailCallPass)
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_MovePatternPass)
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_BitTestExpansionWithoutMarkers)
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SaveAssemblerText)
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ListingPostProcessing)
    ->RangeMultiplier(8)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
