// The tool chain must keep up with the compiler on large programs: the assembler in lines per
// second on a text of the compiler's mix (without and with the listing), the linker on a
// large object, the COFF maker on the listing of a large program, and the preprocessor's
// check on the marked text of a large program.
//
// The text is what the compiler writes for the programs of bench/make_program.sh: the
// register equates, a block of debug records per variable, a constant per block, and code
// of labels, source markers, instructions and ASM blocks.

#include "tools/common/Assembler.h"
#include "tools/common/Cof_maker.h"
#include "tools/common/Linker.h"
#include "tools/common/Marked_text_check.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hex4(unsigned v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", v);
    return buffer;
}

// The compiler's assembler text for a program of `blocks` blocks (a word and a byte
// variable, a constant, a label with two statements, a goto and an ASM block each).
std::string compiler_text(int blocks) {
    std::string t;
    t.reserve(static_cast<std::size_t>(blocks) * 700 + 60000);
    const auto line = [&](const std::string& s) {
        t += s;
        t += "\r\n";
    };
    line(";----------------------------------------------------------");
    line("; code produced by korvex24 1.0.3.7");
    line(";");
    line(".file \"p.bas\"");
    for (unsigned i = 0; i < 16; ++i) {
        line(".equ WREG" + std::to_string(i) + ", " + hex4(2 * i));
        line(".equ WREG" + std::to_string(i) + "H, " + hex4(2 * i + 1));
    }
    for (unsigned i = 0x20; i < 0x780; i += 2) {
        line(".equ SFR" + std::to_string(i) + ", " + hex4(i));
        line(".equ SFR" + std::to_string(i) + "H, " + hex4(i + 1));
    }
    line(".equ SPLIM, 0x0020");
    line(".equ TBLPAG, 0x0032");
    line(".equ CORCON, 0x0044");
    line(".equ INTCON1, 0x0080");
    line("C=0");
    line("Z=1");
    line("pp_psv=2");
    line(".global _stacksize");
    line(".equ _stacksize, 120");
    line("  .section .user16_0x0878,address(0x0878),bss");
    for (int k = 0; k < blocks; ++k) {
        const std::string v = "Value" + std::to_string(k);
        line(".global " + v);
        line(v + ": .space 2");
        line(".def " + v);
        line("  .val " + v);
        line("  .scl 2");
        line("  .size 2");
        line("  .type 016");
        line(".endef");
        line(".set " + v + "H, " + hex4(0x0879 + 2 * static_cast<unsigned>(k)));
    }
    line("  .section .user8_0x3224,address(0x3224),bss");
    for (int k = 0; k < blocks; ++k) {
        const std::string f = "Flag" + std::to_string(k);
        line(".global " + f);
        line(f + ": .space 1");
        line(".def " + f);
        line("  .val " + f);
        line("  .scl 2");
        line("  .size 1");
        line("  .type 014");
        line(".endef");
    }
    for (int k = 0; k < blocks; ++k) {
        line(".set Constant" + std::to_string(k) + ", " + std::to_string(k));
        line(".set Constant" + std::to_string(k) + "H, 20");
    }
    line(".text");
    line(".global __MathError");
    line("__MathError:");
    line("    Clr.w WREG0");
    line("    Bclr.w INTCON1,#4");
    line("    Retfie");
    line(".def korvex_main_start_");
    line(".val korvex_main_start_");
    line(".scl 2");
    line(".type 041");
    line(".endef");
    line(".global __reset");
    line(".global korvex_main_start_");
    line("korvex_main_start_:");
    line("__reset:");
    line("    Mov.w #0x0800,W15");
    line("    Mov.w #0x0876,W0");
    line("    Mov.w W0,SPLIM");
    line("    Repeat #12");
    line("    Mov.w W0,[++W14]");
    line("    Clr.w TBLPAG");
    line("    Bset.w CORCON,#pp_psv");
    line(".def .bf");
    line(".val .");
    line(".scl 101");
    line(".line 1");
    line(".endef");
    for (int k = 0; k < blocks; ++k) {
        const std::string n = std::to_string(k);
        char marker[96];
        line(".global Label" + n);
        line("Label" + n + ":");
        std::snprintf(marker, sizeof marker, "; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] nop",
                      2 * k + 1, 12 * k + 7);
        line(marker);
        line("    Nop");
        line("    Clrwdt");
        std::snprintf(marker, sizeof marker,
                      "; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] goto label%d", 2 * k + 2,
                      12 * k + 9, k > 0 ? k - 1 : 0);
        line(marker);
        line("    Goto Label" + std::to_string(k > 0 ? k - 1 : 0));
        line(";[s_asm]");
        line("        Mov #" + std::to_string(k % 1000) + ", W0");
        line("        Add W0, W1, W2");
        line("        Mov W2, [W15++]");
        line(";[e_asm]");
    }
    line("1:");
    line("    Bra 1b");
    line(".def .ef");
    line(".val .");
    line(".scl 101");
    line(".line 2");
    line(".endef");
    line("__eof:");
    line(".section __FOSCSEL.sec, code");
    line(".global __FOSCSEL");
    line("__FOSCSEL: .pword 0x00f8");
    line("    .end");
    return t;
}

std::size_t line_count(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

coff::Assembler_options compiler_options(bool listing) {
    coff::Assembler_options options;
    options.family = isa::Family::dspic33f;
    options.device = "33FJ128GP802";
    options.listing = listing;
    options.list_false_conditionals = false; // -acmlns
    options.listing_lhs_width = 5;
    return options;
}

// About 300,000 lines (9,700 blocks): the size the assembler must do at a million lines a
// second. The program does not fit the device's memory, which the assembler does not check.
const std::string& large_text() {
    static const std::string text = compiler_text(9700);
    return text;
}

void assemble_bench(benchmark::State& state, bool listing) {
    const std::string& source = large_text();
    const coff::Assembler_options options = compiler_options(listing);
    for (auto _ : state) {
        coff::Assembly assembly = coff::assemble(source, options);
        if (!assembly.ok()) state.SkipWithError(assembly.errors[0].text.c_str());
        benchmark::DoNotOptimize(assembly);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line_count(source)));
}

void BM_AssembleCompilerText(benchmark::State& state) {
    assemble_bench(state, false);
}
void BM_AssembleCompilerTextWithListing(benchmark::State& state) {
    assemble_bench(state, true);
}

// The 64k-line program's size (5,334 blocks, which fit the device) for the linker and the
// COFF maker.
struct Linked_program {
    coff::Assembly assembly;
    coff::Linker_script script;
    coff::Link_result linked;
    std::string error;
};

const Linked_program& linked_program() {
    static const Linked_program program = [] {
        Linked_program p;
        p.assembly = coff::assemble(compiler_text(5334), compiler_options(true));
        if (!p.assembly.ok()) {
            p.error = "the program did not assemble: " + p.assembly.errors[0].text;
            return p;
        }
        std::ifstream in(std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p33FJ128GP802.gld");
        std::ostringstream script_text;
        script_text << in.rdbuf();
        if (!coff::parse_linker_script(script_text.str(), p.script, p.error)) return p;
        p.linked = coff::link_object(p.assembly.object, p.script, {});
        if (!p.linked.ok()) p.error = "the program did not link: " + p.linked.errors[0];
        return p;
    }();
    return program;
}

void BM_LinkLargeObject(benchmark::State& state) {
    const Linked_program& p = linked_program();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    for (auto _ : state) {
        coff::Link_result linked = coff::link_object(p.assembly.object, p.script, {});
        if (!linked.ok()) state.SkipWithError("the program did not link");
        benchmark::DoNotOptimize(linked);
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(p.assembly.object.symbols.size()));
}

void BM_LineTableOfLargeListing(benchmark::State& state) {
    const Linked_program& p = linked_program();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    for (auto _ : state) {
        coff::Line_table table = coff::listing_line_table(p.assembly.listing, p.linked.image);
        if (!table.ok()) state.SkipWithError(table.error.c_str());
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(p.assembly.listing.size()));
}

// The marked text of a 65536-line main source with an include file of 1024 lines in its
// middle, its lines seen in place as the preprocessor sees them.
void BM_CheckMarkedText(benchmark::State& state) {
    std::vector<std::string> text = {"[1,0]_PP_FRF S 1,/w/prog.bas"};
    for (int k = 0; k < 65536; ++k) {
        text.push_back("[1," + std::to_string(k) + "]x = x + " + std::to_string(k));
        if (k != 32768) continue;
        text.push_back("[2,0]_PP_FRF S 2,/w/lib.inc");
        for (int i = 0; i < 1024; ++i)
            text.push_back("[2," + std::to_string(i) + "]Y = " + std::to_string(i));
        text.push_back("[2,1024]_PP_FRF E 2,/w/lib.inc");
    }
    text.push_back("[1,0]_PP_FRF E 1,/w/prog.bas");
    const std::vector<std::string_view> lines(text.begin(), text.end());
    for (auto _ : state) {
        const auto messages = coff::check_marked_text(std::span<const std::string_view>(lines));
        if (!messages.empty()) state.SkipWithError(coff::message_line(messages.front()).c_str());
        benchmark::DoNotOptimize(messages);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

} // namespace

BENCHMARK(BM_AssembleCompilerText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssembleCompilerTextWithListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkLargeObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTableOfLargeListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMarkedText)->Unit(benchmark::kMillisecond);
