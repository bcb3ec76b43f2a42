// The compiler's own output, library part included, assembled for each device family.

#include "Assembler_fixture.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The device name steers the compiler and the family steers the assembler. Nothing here derives
// one from the other, so a new case must give a pair that belongs together.
struct Program_case {
    const char* device;
    isa::Family family;
    Lines statements;
};

class LibraryAssembly : public Compile_fixture, public ::testing::Test {};

TEST_F(LibraryAssembly, EachDeviceAndSomeSettingsAssembleWithoutError) {
    const Lines plain = {
        "    Dim A As Byte", "    Dim T As Word",   "    Dim F As Float", "Main:",
        "    Asm",           "        Btsc.w W0,0", "        Swap.b,W0",  "        mov #A, w1",
        "    EndAsm",        "    GoTo Main"};
    const Lines settings = {"    Declare Watchdog = On", "    Declare Xtal = 20",
                            "    Dim A As Byte", "    Stop"};
    const Lines core_off = {"    Declare Library_Core = Off", "    Dim A As Byte", "    Stop"};
    // The macro-interface words bring the register include file and its conversion macros.
    const Lines macro_words = {"    Dim T As Word", "    Dim B As Byte", "    NUM_WORD 5, T",
                               "    WORD_BYTE T, B", "    BYTE_WREG B",  "    Stop"};
    // The plain program runs on each of the three families, while the settings, core-off and
    // macro-word programs run only on some of them.
    const Program_case cases[] = {
        {"24FJ64GA002", isa::Family::pic24f, plain},
        {"24HJ128GP502", isa::Family::pic24h, plain},
        {"33FJ128GP802", isa::Family::dspic33f, plain},
        {"24FJ64GA002", isa::Family::pic24f, settings},
        {"33FJ128GP802", isa::Family::dspic33f, settings},
        {"24HJ128GP502", isa::Family::pic24h, core_off},
        {"24FJ64GA002", isa::Family::pic24f, macro_words},
    };
    for (const Program_case& c : cases) {
        prepare(c.device);
        compile(c.statements);
        const Lines text = asm_file_lines();
        // A compile that stopped early would leave little text, and assembling that proves
        // nothing. The assertion leaves the whole test, so later cases do not run, and it prints
        // the compiler's report to show why.
        ASSERT_GT(text.size(), 20u) << c.device << ::testing::PrintToString(report_lines());
        coff::Assembler_options options;
        options.family = c.family;
        options.include_folder = runtime_includes();
        const coff::Assembly a = coff::assemble(asm_text(text), options);
        EXPECT_TRUE(a.ok()) << c.device << ": " << ::testing::PrintToString(error_lines(a));
        // The label has to be defined in the object itself, since the linker makes the jump at
        // address 0 go to `__reset`. The pointer is asserted before it is read.
        const coff::Symbol* reset = object_symbol(a, "__reset");
        ASSERT_NE(reset, nullptr) << c.device;
        EXPECT_EQ(reset->kind, coff::Symbol_kind::defined);
        EXPECT_GT(section_named(a, ".text").size, 0u) << c.device;
    }
}

} // namespace
