#include "compiler/core/Compile_state.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class LibraryLineEmitters : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        emission_symbols(); // SR at 0x42, PORTB at 0x2C8
    }
    void TearDown() override { release_compile_state(); }
};

// The lines one call appends, in whatever pass it runs.
Lines library_lines_of(const std::function<void()>& call, int pass = 4) {
    current_pass = pass;
    library_lines.clear();
    call();
    return {library_lines.begin(), library_lines.end()};
}

struct Emitter_case {
    const char* name;
    std::function<void()> call;
    Lines lines;
};

} // namespace

TEST_F(LibraryLineEmitters, ThreeEmittersGiveTheirLineForms) {
    const std::vector<Emitter_case> cases = {
        {"instruction", [] { lib_emit_instruction("Mov.b WREG,WREG4"); }, {"    mov.b wreg,wreg4"}},
        {"label", [] { lib_emit_label("Korvex_Main_Start_"); }, {"korvex_main_start_:"}},
        {"empty label", [] { lib_emit_label(""); }, {":"}},
        {"plain line",
         [] { lib_emit_line("  .SECTION .Text ; A Note"); },
         {"  .section .text ; a note"}},
        {"no trimming", [] { lib_emit_line("   "); }, {"   "}},
        // The project's lower-casing keeps double-quoted spans as written.
        {"quoted path",
         [] { lib_emit_line(".FILE \"C:\\\\Work\\\\Prog.bas\""); },
         {".file \"C:\\\\Work\\\\Prog.bas\""}},
    };
    for (const Emitter_case& c : cases) EXPECT_EQ(library_lines_of(c.call), c.lines) << c.name;
}

TEST_F(LibraryLineEmitters, WriteInEveryPass) {
    for (int pass = 1; pass <= 4; ++pass) {
        EXPECT_EQ(library_lines_of([] { lib_emit_return(); }, pass), Lines{"    return"}) << pass;
    }
    EXPECT_TRUE(asm_lines.empty()) << "the program text is not touched";
}

TEST_F(LibraryLineEmitters, OneInstructionEmitters) {
    const std::vector<Emitter_case> cases = {
        {"return", [] { lib_emit_return(); }, {"    return"}},
        {"and.b to file", [] { lib_emit_and_b("PP0", 1); }, {"    and.b pp0"}},
        {"and.b to wreg", [] { lib_emit_and_b("PP0", 0); }, {"    and.b pp0,wreg"}},
        {"and.b literal", [] { lib_emit_and_b_literal("0x0F"); }, {"    and.b #0x0f,w0"}},
        {"rcall", [] { lib_emit_rcall("__Delay__Us_"); }, {"    rcall __delay__us_"}},
        {"sub.b", [] { lib_emit_sub_b("GPR", 0); }, {"    sub.b gpr,wreg"}},
        {"inc.b", [] { lib_emit_inc_b("GPR", 1); }, {"    inc.b gpr"}},
        {"ior.b", [] { lib_emit_ior_b("GPRH", 0); }, {"    ior.b gprh,wreg"}},
        {"clr.b", [] { lib_emit_clr_b("BPF"); }, {"    clr.b bpf"}},
        {"add.b negated 3", [] { lib_emit_add_b_literal_number("3"); }, {"    add.b #253,w0"}},
        {"add.b negated low byte",
         [] { lib_emit_add_b_literal_number("259"); },
         {"    add.b #253,w0"}},
        {"add.b literal", [] { lib_emit_add_b_literal("48"); }, {"    add.b #48,w0"}},
        {"mov.b literal", [] { lib_emit_mov_b_literal("'A'"); }, {"    mov.b #'A',w0"}},
        {"mov.b wreg to", [] { lib_emit_mov_b_wreg_to("PP1"); }, {"    mov.b wreg,pp1"}},
        {"mov.b to file", [] { lib_emit_mov_b("PP1", 1); }, {"    mov.b pp1"}},
        {"mov.b to wreg", [] { lib_emit_mov_b("PP1", 0); }, {"    mov.b pp1,wreg"}},
        {"btss SR", [] { lib_emit_btss("SR", 1); }, {"    btss.w sr,#1"}},
        {"btss byte", [] { lib_emit_btss("PORTB", 1); }, {"    btss.b portb,#1"}},
        {"btsc SR", [] { lib_emit_btsc("SR", 0); }, {"    btsc.w sr,#0"}},
        {"btsc byte", [] { lib_emit_btsc("PORTBH", 7); }, {"    btsc.b portbh,#7"}},
        {"btss.w", [] { lib_emit_btss_w("PORTB", 12); }, {"    btss.w portb,#12"}},
        {"btsc.w", [] { lib_emit_btsc_w("PORTB", 15); }, {"    btsc.w portb,#15"}},
        {"set carry", [] { lib_emit_set_carry(); }, {"    bset.w sr,#0"}},
        {"bset SR", [] { lib_emit_bset("SR", 2); }, {"    bset.w sr,#2"}},
        {"bset byte", [] { lib_emit_bset("LATB", 3); }, {"    bset.b latb,#3"}},
        {"bclr SR", [] { lib_emit_bclr("SR", 0); }, {"    bclr.w sr,#0"}},
        {"bclr byte", [] { lib_emit_bclr("LATB", 3); }, {"    bclr.b latb,#3"}},
        {"ior.b literal", [] { lib_emit_ior_b_literal("128"); }, {"    ior.b #128,w0"}},
        {"bra", [] { lib_emit_bra("1F"); }, {"    bra 1f"}},
        {"bra z", [] { lib_emit_bra_z("1b"); }, {"    bra z,1b"}},
        {"bra nz", [] { lib_emit_bra_nz("2f"); }, {"    bra nz,2f"}},
        {"bra c", [] { lib_emit_bra_c("3f"); }, {"    bra c,3f"}},
        {"bra nc", [] { lib_emit_bra_nc("4f"); }, {"    bra nc,4f"}},
        {"sleep keeps its blank", [] { lib_emit_sleep(); }, {"    sleep "}},
        {"call", [] { lib_emit_call("__Print"); }, {"    call __print"}},
        {"goto", [] { lib_emit_goto("Korvex_Main_Start_"); }, {"    goto korvex_main_start_"}},
    };
    for (const Emitter_case& c : cases) EXPECT_EQ(library_lines_of(c.call), c.lines) << c.name;
}

// The status register is recognised by its address, so another name at 0x42 takes the SR form;
// a name unknown to the symbol table (address 0, like W0) does not.
TEST_F(LibraryLineEmitters, StatusRegisterFormFollowsTheAddress) {
    current_pass = 1; // device registers are added in the early passes
    add_test_register("STATREG", 0x42);
    EXPECT_EQ(library_lines_of([] { lib_emit_bset("STATREG", 1); }), Lines{"    bset.w sr,#1"});
    EXPECT_EQ(library_lines_of([] { lib_emit_bclr("W0", 1); }), Lines{"    bclr.b w0,#1"});
    EXPECT_EQ(library_lines_of([] { lib_emit_btsc("NOSUCH", 4); }), Lines{"    btsc.b nosuch,#4"});
}

TEST_F(LibraryLineEmitters, StatusRegisterNameWithoutItsSymbol) {
    release_compile_state();
    create_compile_state();
    EXPECT_EQ(library_lines_of([] { lib_emit_btss("SR", 0); }), Lines{"    btss.w sr,#0"});
    // Every unknown name has address 0; without an SR symbol that must not mean SR.
    EXPECT_EQ(library_lines_of([] { lib_emit_btss("PORTB", 0); }), Lines{"    btss.b portb,#0"});
    EXPECT_EQ(library_lines_of([] { lib_emit_bset("W0", 0); }), Lines{"    bset.b w0,#0"});
}

TEST_F(LibraryLineEmitters, WatchdogPicksClrwdt) {
    watchdog = 0;
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt(); }), Lines{});
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt_or_nop(); }), Lines{"    nop"});
    watchdog = 1;
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt(); }), Lines{"    clrwdt"});
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt_or_nop(); }), Lines{"    clrwdt"});
    watchdog = 2; // only 1 is on
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt(); }), Lines{});
    EXPECT_EQ(library_lines_of([] { lib_emit_clrwdt_or_nop(); }), Lines{"    nop"});
}

TEST_F(LibraryLineEmitters, RegisterNameMaps) {
    struct Map_case {
        std::string (*map)(const std::string&);
        const char* name;
        const char* result;
    };
    const Map_case cases[] = {
        {lib_to_latch_register_name, "PORTB", "LATB"},
        {lib_to_latch_register_name, "LATA", "LATA"},
        {lib_to_latch_register_name, "PORTCH", "LATCH"},
        {lib_to_latch_register_name, "LATJH", "LATJH"},
        {lib_to_latch_register_name, "PORTH", "LATH"},
        {lib_to_latch_register_name, "TRISB", ""},
        {lib_to_latch_register_name, "PORTI", ""},
        {lib_to_latch_register_name, "PORTK", ""},
        {lib_to_latch_register_name, "portb", ""},
        {lib_to_latch_register_name, "PORTBX", ""},
        {lib_to_latch_register_name, "PORT", ""},
        {lib_to_tris_register_name, "PORTD", "TRISD"},
        {lib_to_tris_register_name, "LATEH", "TRISEH"},
        {lib_to_tris_register_name, "TRISB", ""},
        {lib_to_tris_register_name, "PORTI", ""},
        {lib_to_port_register_name, "TRISJ", "PORTJ"},
        {lib_to_port_register_name, "LATFH", "PORTFH"},
        {lib_to_port_register_name, "PORTG", "PORTG"},
        {lib_to_port_register_name, "TRISBH", "PORTBH"},
        {lib_to_port_register_name, "PORTI", ""},
        {lib_to_port_register_name, "TRISI", ""},
        {lib_to_port_register_name, "", ""},
    };
    for (const Map_case& c : cases) EXPECT_EQ(c.map(c.name), c.result) << c.name;
}
