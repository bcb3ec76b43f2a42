// Looking a name up must cost the same whatever the size of the symbol table.

#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// Fills a symbol table with numbered word variables under pass 1, switches to pass 3, and times
// resolving one name with a ".BYTE1" suffix per iteration against tables of growing size.
std::vector<std::string> fill_table(int symbols) {
    create_compile_state();
    current_pass = 1;
    std::vector<std::string> names;
    for (int i = 0; i < symbols; ++i) {
        names.push_back("VARIABLE_" + std::to_string(i));
        add_symbol(0, 2, ram_normal, names.back(), category_variable, 0, 1, 0, 0,
                   Symbol_place{names.back(), 0x800 + i, type_word, 0});
    }
    current_pass = 3;
    return names;
}

void BM_ResolveOperand(benchmark::State& state) {
    const std::vector<std::string> names = fill_table(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const Value_record value = resolve_value(1, names[i] + ".BYTE1");
        benchmark::DoNotOptimize(value.address);
        // 7919 is prime and the table sizes are powers of two, so the walk visits each name once
        // before it repeats. With 64 names the indices run 0, 47, 30, 13.
        i = (i + 7919) % names.size();
    }
    state.SetComplexityN(state.range(0));
    release_compile_state();
}

} // namespace

BENCHMARK(BM_ResolveOperand)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity(benchmark::o1);
