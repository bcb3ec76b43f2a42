// A program that supplies its own widening entry (#DISABLE): the library leaves that entry
// out, jumps to the program's from the entry before it, and still writes the conversion the
// replacement calls.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

namespace {

TEST(DoubleConversionReplaced, ProgramEntriesTakeOverAndStillReachTheLibrary) {
    const Compiled_run r = compile_and_run(
        {"    #DISABLE DWORD_TO_DOUBLE, SWORD_TO_DOUBLE", "    Dim Calls As Word",
         "    Dim B As Byte", "    Dim S As SByte", "    Dim DB As Double", "    Dim DS As Double",
         "    Dim DBLo As Word At DB", "    Dim DBHi As Word At DB + 6",
         "    Dim DSLo As Word At DS", "    Dim DSHi As Word At DS + 6", "    Calls = 0",
         "    B = 200", "    S = -3", "    DB = B", "    DS = S", "    Stop", "    Asm",
         "__u32_double_:", "        inc Calls", "        mul.uu w2,#0,w2",
         "        goto ___floatundidf", "__s16_double_:", "        inc Calls",
         "        asr w0,#15,w1", "        goto ___floatsidf", "    EndAsm"},
        "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.ram_word("Calls"), 2);
    EXPECT_EQ(m.ram_word("DBHi"), 0x4069); // 200.0 = 0x4069000000000000
    EXPECT_EQ(m.ram_word("DBLo"), 0);
    EXPECT_EQ(m.ram_word("DSHi"), 0xC008); // -3.0 = 0xC008000000000000
    EXPECT_EQ(m.ram_word("DSLo"), 0);
}

} // namespace
