// The float routine texts through the whole tool chain: #ENABLE writes them without a float
// statement, an ASM block calls them, and they survive the optimiser.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

namespace {

// Compiles small programs, runs them on the simulator and reads the results back from the
// programs' own variables. This function builds the first program for a given optimiser level; the
// other tests write theirs in place. Each program calls float routines from an Asm block and
// copies the result registers into Word variables, then Stop leaves the processor in a loop on
// itself, which the tests take as the normal end. A test checks the build and that end before it
// reads a variable.
std::vector<std::string> program(int optimiser_level) {
    std::vector<std::string> lines = {
        "    Declare Optimiser_Level = " + std::to_string(optimiser_level),
        "    #ENABLE FLOAT_ADD, FLOAT_MULTIPLY, FLOAT_DIVIDE, FLOAT_LT",
        "    Dim SumLo As Word", "    Dim SumHi As Word", "    Dim ProdLo As Word",
        "    Dim ProdHi As Word", "    Dim QuotLo As Word", "    Dim QuotHi As Word",
        "    Dim Less As Word", "    Dim Kept As Word", "    Asm"};
    // 1.5 and 2.5 in W0:W1 and W2:W3 before each call; W8 must come back.
    const char* operations[][3] = {{"___addsf3", "SumLo", "SumHi"},
                                   {"___mulsf3", "ProdLo", "ProdHi"},
                                   {"___divsf3", "QuotLo", "QuotHi"}};
    // Loaded anew for each operation, because a call returns its result over the first operand in
    // W0:W1. The low words of 1.5 (0x3FC00000) and 2.5 (0x40200000) are zero, so clr is enough for
    // them.
    const std::vector<std::string> operands = {"        mov #0x1234, w8", "        clr w0",
                                               "        mov #0x3fc0, w1", "        clr w2",
                                               "        mov #0x4020, w3"};
    for (const auto& op : operations) {
        lines.insert(lines.end(), operands.begin(), operands.end());
        lines.push_back(std::string("        call ") + op[0]);
        lines.push_back(std::string("        mov w0, ") + op[1]);
        lines.push_back(std::string("        mov w1, ") + op[2]);
    }
    lines.insert(lines.end(), operands.begin(), operands.end());
    lines.insert(lines.end(), {"        call ___ltsf2", "        mov w0, Less", "        mov w8, Kept",
                               "    EndAsm", "    Stop"});
    return lines;
}

TEST(Float_routines_program, enabled_routines_run_from_an_asm_block_at_both_optimiser_levels) {
    for (int level : {0, 2}) {
        const Compiled_run r = compile_and_run(program(level), "24FJ64GA002");
        ASSERT_TRUE(r.built) << "level " << level << ::testing::PrintToString(r.errors);
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << "level " << level;
        const sim::Machine& m = r.state();
        // Joins two Word variables into the bit pattern of a float; the shift binds tighter than
        // the |.
        auto value = [&](const char* low, const char* high) {
            return m.ram_word(low) | static_cast<std::uint32_t>(m.ram_word(high)) << 16;
        };
        EXPECT_EQ(value("SumLo", "SumHi"), 0x40800000u) << "level " << level;   // 4.0
        EXPECT_EQ(value("ProdLo", "ProdHi"), 0x40700000u) << "level " << level; // 3.75
        // 0.6 has no exact pattern: its fraction field would be 1677721.6, which rounds to
        // 1677722, or 0x19999A. A truncating division would end in 99.
        EXPECT_EQ(value("QuotLo", "QuotHi"), 0x3F19999Au) << "level " << level; // 0.6
        // A comparison that holds gives -1 here, with the whole word set, and not 1.
        EXPECT_EQ(m.ram_word("Less"), 0xFFFF) << "level " << level;
        EXPECT_EQ(m.ram_word("Kept"), 0x1234) << "level " << level;
    }
}

} // namespace

namespace {

// __ldexpf names _FP_FLAGS: enabled alone, the switch declares it, so the program links, and
// an overflow reports 34 there.
TEST(Float_routines_program, ldexpf_enabled_alone_links_and_reports_its_overflow) {
    // 1.0 times 2^128 is one step past the largest exponent, so the result is infinity, 0x7F80
    // over 0. The program stores W0 before it reads _FP_FLAGS, since that read goes through W0 and
    // would wipe the low word.
    const Compiled_run r = compile_and_run(
        {"    #ENABLE FLOADEXP", "    Dim ResLo As Word", "    Dim ResHi As Word",
         "    Dim Flags As Word", "    Asm", "        clr w0", "        mov #0x3f80, w1",
         "        mov #128, w2", "        call __ldexpf", "        mov w0, ResLo",
         "        mov w1, ResHi", "        mov _FP_FLAGS, w0", "        mov w0, Flags",
         "    EndAsm", "    Stop"},
        "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_word("ResHi"), 0x7F80);
    EXPECT_EQ(m.ram_word("ResLo"), 0);
    EXPECT_EQ(m.ram_word("Flags"), 34);
}

} // namespace

namespace {

// The float modulus enabled alone: the switch declares _FP_FLAGS, which the text names.
TEST(Float_routines_program, modrem_enabled_alone_links_and_rounds_to_nearest) {
    // The quotient 5 / 3 is about 1.67 and rounds to 2, so the result is 5 - 2 * 3 = -1; a
    // quotient cut to 1 would give 2.
    const Compiled_run r = compile_and_run(
        {"    #ENABLE FLOAT_MODREM", "    Dim ResLo As Word", "    Dim ResHi As Word", "    Asm",
         "        clr w0", "        mov #0x40a0, w1", "        clr w2", "        mov #0x4040, w3",
         "        call ___modsf3", "        mov w0, ResLo", "        mov w1, ResHi", "    EndAsm",
         "    Stop"},
        "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(r.state().ram_word("ResHi"), 0xBF80); // 5 MOD 3 = -1
    EXPECT_EQ(r.state().ram_word("ResLo"), 0);
}

} // namespace
