// Lines of the generated assembler found again in the program's sources.

#include "frontend/Asm_line_source.h"

#include <gtest/gtest.h>

namespace {

using namespace lodrel;
using Lines = std::vector<std::string>;

// Each case asks for one assembler line, counted from 1. Only a line between ;[s_asm] and ;[e_asm]
// whose text also stands in the source may be found; library lines, a statement's own code and the
// markers themselves must give nothing.
TEST(AsmLineSource, TheProgramsOwnLinesAndNothingElse) {
    const Lines main_file = {"Device = 24FJ64GA002", "x = 1", "Asm", "    mov #1, w0", "",
                             "  NOP", "EndAsm", "Asm", "\tmov\tjunk, w1", "EndAsm",
                             "@ mov x,  w2", "macro_call"};
    const Lines asm_text = {
        "    Mov.w #1,W0",                                            // 1: library
        "; rd_i000001_f001_000002_p000016,0 mkr$ in [a.bas] x = 1", // 2
        "    Mov.w W0,_X",                                            // 3: the statement's code
        ";[s_asm]",                                                   // 4
        "    Mov #1, W0",                                             // 5
        "  Nop",                                                      // 6
        ";[e_asm]",                                                   // 7
        ";[s_asm]",                                                   // 8
        "    Mov junk, W1",                                           // 9: the second block
        ";[e_asm]",                                                   // 10
        ";[s_asm]",                                                   // 11
        "    Mov x,  W2",                                              // 12: the "@" line
        ";[e_asm]",                                                   // 13
        "; rd_i000002_f001_000012_p000016,0 mkr$ in [a.bas] macro_call", // 14
        ";[s_asm]",                                                   // 15
        "  bra somewhere",                                            // 16: not in the source
        ";[e_asm]",                                                   // 17
        "; rd_i000003_f002_000001_p000016,0 mkr$ in [gone.inc] y = 1",   // 18
        ";[s_asm]",                                                   // 19
        "  nop",                                                      // 20: its file is gone
        ";[e_asm]"};                                                  // 21
    const File_lines files = [&](long file) -> const std::vector<std::string>* {
        return file == 1 ? &main_file : nullptr;
    };
    // 0 and 22 lie just outside the 21 lines of asm_text.
    const struct {
        long asm_line;
        long source_line; // 0: not found
    } cases[] = {{5, 4},  {6, 6},  {9, 9},  {12, 11}, {1, 0},  {2, 0},  {3, 0},
                 {4, 0},  {7, 0},  {16, 0}, {20, 0},  {0, 0},  {22, 0}};
    for (const auto& c : cases) {
        const std::optional<Source_line> found = asm_line_source(asm_text, c.asm_line, files);
        if (c.source_line == 0) {
            EXPECT_FALSE(found) << c.asm_line;
            continue;
        }
        // Stops the test on a miss, since reading through an empty optional is undefined.
        ASSERT_TRUE(found) << c.asm_line;
        EXPECT_EQ(found->file, 1) << c.asm_line;
        EXPECT_EQ(found->line, c.source_line) << c.asm_line;
    }
}

} // namespace
