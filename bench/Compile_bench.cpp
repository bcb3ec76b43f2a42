// A whole compile through the driver (four passes with placement between them) must grow
// linearly with the program. The steps after pass 4 are stood in for, as they are not what is
// measured here.

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"
#include "platform/Text_list.h"

#include "Bench_folder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Statements cycle through four kinds, each with k in its text, so no name is declared twice. A
// GoTo aims at the label just before it: k = 6 jumps to Label5. The two marker lines make the
// result statements + 2 lines long.
TextList program_text(int statements, const std::string& bas_path) {
    TextList lines;
    lines.push_back("[1,0]_PP_FRF S 1," + bas_path);
    for (int k = 0; k < statements; ++k) {
        const std::string n = std::to_string(k);
        std::string statement;
        switch (k % 4) {
        case 0:
            statement = "    Dim Value" + n + " As Byte";
            break;
        case 1:
            statement = "Label" + n + ":";
            break;
        case 2:
            statement = "    GoTo Label" + std::to_string(k - 1);
            break;
        default:
            statement = "    Symbol Constant" + n + " = " + n;
            break;
        }
        lines.push_back("[1," + n + "]" + statement);
    }
    lines.push_back("[1,0]_PP_FRF E 1," + bas_path);
    return lines;
}

// The hooks are grouped by signature, because a braced list of pointers must have a single element
// type.
void stand_in_for_later_steps() {
    closing_steps.write_string_constants = [] {};
    closing_steps.generate_library_code = [] {
        library_lines.push_back(";library");
        return true;
    };
    for (auto* pass : {&closing_steps.optimise_tail_calls, &closing_steps.restore_name_case})
        *pass = [] { return 0; };
    for (auto* pass : {&closing_steps.optimise_move_patterns, &closing_steps.expand_bit_test_gotos})
        *pass = [](Text_case) { return 0; };
    for (auto* tool : {&closing_steps.run_assembler, &closing_steps.run_linker,
                       &closing_steps.run_hex_converter, &closing_steps.write_listing_info,
                       &closing_steps.read_code_size, &closing_steps.make_cof_file})
        *tool = [] { return true; };
}

void BM_CompileProgram(benchmark::State& state) {
    const Bench_folder scratch(state);
    if (scratch.path().empty()) return;
    const char* folder = scratch.path().c_str();
    const std::string bin = std::string(folder) + "/bench.bin";
    // Built once, outside the timed loop. The bench.bas path only appears in the marker lines; the
    // text itself is saved as bench.bin.
    const TextList text =
        program_text(static_cast<int>(state.range(0)), std::string(folder) + "/bench.bas");
    const std::string includes = std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/";
    for (auto _ : state) {
        state.PauseTiming();
        create_compile_state();
        read_command_line({bin, "-I" + includes, "-P24FJ64GA002"}, folder);
        stand_in_for_later_steps();
        text.save_to_file(bin);
        state.ResumeTiming();
        // SkipWithError does not leave the loop body, so the state is still released after a
        // failed compile.
        if (!compile_program()) state.SkipWithError("the compile failed");
        state.PauseTiming();
        release_compile_state();
        // The timer must be running again when the body ends, as the next round begins by pausing
        // it.
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

// Runs 256, 1024, 4096 and 16384 statements and fits the times to a line; a poor fit shows in the
// reported error but fails nothing.
BENCHMARK(BM_CompileProgram)
    ->RangeMultiplier(4)
    ->Range(1 << 8, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
