// The simulator must run long library routines in tests quickly: instructions per second on a
// loop of the kinds of instruction compiled code is made of (moves in several addressing
// modes, arithmetic, shifts, compares, branches, a call and return, a REPEAT), and on the
// compiler's output of a BASIC program whose main loop is such an ASM block
// (compiled_loop.bas; compiled_loop.s is what `lodrel compiled_loop.bas` writes for it).

#include "tools/sim/Machine.h"
#include "tools/common/Assembler.h"
#include "tools/common/Linker.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

const char* const loop_text = R"( .text
 .global __reset
__reset:
 mov #0x0900, w1
 mov #0x0000, w3
 mov #100, w8
again:
 add w2, w3, w4
 sub w4, #1, w5
 mov w5, [w1++]
 mov [--w1], w6
 sl w6, #2, w7
 xor w7, w4, w2
 mov.b w2, [w1+4]
 btsc w2, #3
 inc w3, w3
 cp w3, w8
 rcall work
 repeat #3
 sl w0, w0
 bra nz, again
 clr w3
 bra again
work:
 push w4
 mul.uu w4, w5, w10
 pop w4
 return
)";

std::string file_text(const std::string& path) {
    std::ifstream in(std::string(ZENT_SOURCE_ROOT) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool link(const std::string& text, coff::Object& image, std::string& error) {
    coff::Linker_script script;
    if (!coff::parse_linker_script(file_text("runtime/gld/p24FJ64GA002.gld"), script, error))
        return false;
    coff::Assembler_options options;
    options.device = "24FJ64GA002";
    const coff::Assembly assembly = coff::assemble(text, options);
    if (!assembly.ok()) {
        error = "the loop did not assemble";
        return false;
    }
    coff::Link_result linked = coff::link_object(assembly.object, script, {});
    if (!linked.ok()) {
        error = "the loop did not link";
        return false;
    }
    image = std::move(linked.image);
    return true;
}

bool build(sim::Machine& machine, const std::string& text, std::string& error) {
    coff::Object image;
    return link(text, image, error) && machine.load_image(image, error);
}

void run_loop(benchmark::State& state, const std::string& text) {
    sim::Machine machine(*sim::device_named("24FJ64GA002"));
    std::string error = "no program text";
    if (text.empty() || !build(machine, text, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::uint64_t instructions = 0;
    for (auto _ : state) {
        machine.reset();
        sim::Run_limits limits;
        limits.max_cycles = static_cast<std::uint64_t>(state.range(0));
        const sim::Stop stop = machine.run(limits);
        if (stop.kind != sim::Stop_kind::cycle_limit) state.SkipWithError("the loop stopped");
        instructions += machine.instructions();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(instructions));
}

void BM_SimulatorInstructions(benchmark::State& state) {
    run_loop(state, loop_text);
}
BENCHMARK(BM_SimulatorInstructions)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SimulatorCompiledLoop(benchmark::State& state) {
    run_loop(state, file_text("bench/compiled_loop.s"));
}
BENCHMARK(BM_SimulatorCompiledLoop)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// What a test grid pays for each small program it runs: the image loaded (what the last one
// wrote to the flash erased, its decoded instructions forgotten) and a short run from reset.
void BM_SimulatorLoadAndShortRun(benchmark::State& state) {
    sim::Machine machine(*sim::device_named("24FJ64GA002"));
    coff::Object image;
    std::string error;
    if (!link(loop_text, image, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim::Run_limits limits;
    limits.max_cycles = static_cast<std::uint64_t>(state.range(0));
    for (auto _ : state) {
        if (!machine.load_image(image, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(machine.run(limits));
    }
}
BENCHMARK(BM_SimulatorLoadAndShortRun)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
