// Shifts, rotates and the one-operand arithmetic: results and flags over the edge values,
// the carry shifted in and out, byte forms keeping the destination's high byte.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SimShift, OneBitShiftsAndRotates) {
    check_cases({
        {"sl w1, w3", 0x8000, 0, "", 0x0000, "C Z"},
        {"sl w1, w3", 0x4000, 0, "C", 0x8000, "N"},
        {"sl w1, w3", 0x0001, 0, "OV DC", 0x0002, "OV DC"},
        {"sl.b w1, w3", 0x0180, 0, "", 0x5A00, "C Z"},
        {"lsr w1, w3", 0x0001, 0, "", 0x0000, "C Z"},
        {"lsr w1, w3", 0x8000, 0, "C N", 0x4000, "-"},
        {"lsr.b w1, w3", 0xFF80, 0, "", 0x5A40, "-"},
        {"asr w1, w3", 0x8001, 0, "", 0xC000, "C N"},
        {"asr w1, w3", 0x7FFF, 0, "", 0x3FFF, "C"},
        {"asr.b w1, w3", 0x0081, 0, "", 0x5AC0, "C N"},
        {"rlc w1, w3", 0x8000, 0, "", 0x0000, "C Z"},
        {"rlc w1, w3", 0x0000, 0, "C", 0x0001, "-"},
        {"rlc.b w1, w3", 0x0080, 0, "C", 0x5A01, "C"},
        {"rrc w1, w3", 0x0001, 0, "", 0x0000, "C Z"},
        {"rrc w1, w3", 0x0000, 0, "C", 0x8000, "N"},
        {"rrc.b w1, w3", 0x0001, 0, "C", 0x5A80, "C N"},
        {"rlnc w1, w3", 0x8001, 0, "", 0x0003, "-"},
        {"rlnc w1, w3", 0x0000, 0, "C", 0x0000, "C Z"},
        {"rrnc w1, w3", 0x0001, 0, "", 0x8000, "N"},
        {"rrnc.b w1, w3", 0x0001, 0, "C", 0x5A80, "C N"},
    });
}

TEST(SimShift, MultiBitShiftsSetOnlyNAndZ) {
    check_cases({
        {"sl w1, w2, w3", 0x0001, 15, "C", 0x8000, "C N"},
        {"sl w1, w2, w3", 0x0001, 16, "", 0x0000, "Z"},
        {"sl w1, w2, w3", 0x1234, 0, "", 0x1234, "-"},
        {"lsr w1, w2, w3", 0x8000, 15, "", 0x0001, "-"},
        {"lsr w1, w2, w3", 0x8000, 16, "", 0x0000, "Z"},
        {"asr w1, w2, w3", 0x8000, 15, "", 0xFFFF, "N"},
        {"asr w1, w2, w3", 0x8000, 20, "", 0xFFFF, "N"},
        {"asr w1, w2, w3", 0x4000, 14, "", 0x0001, "-"},
        {"sl w1, #4, w3", 0x1234, 0, "C", 0x2340, "C"},
        {"lsr w1, #15, w3", 0xFFFF, 0, "", 0x0001, "-"},
        {"asr w1, #1, w3", 0x0001, 0, "", 0x0000, "Z"},
    });
}

TEST(SimUnary, IncrementDecrementAndNegateSetEveryFlag) {
    check_cases({
        {"inc w1, w3", 0xFFFF, 0, "", 0x0000, "C Z DC"},
        {"inc w1, w3", 0x7FFF, 0, "", 0x8000, "OV N DC"},
        {"inc w1, w3", 0x00FF, 0, "", 0x0100, "DC"},
        {"inc w1, w3", 0x0000, 0, "C Z", 0x0001, "-"},
        {"inc.b w1, w3", 0x007F, 0, "", 0x5A80, "OV N DC"},
        {"inc.b w1, w3", 0x00FF, 0, "", 0x5A00, "C Z DC"},
        {"inc2 w1, w3", 0xFFFE, 0, "", 0x0000, "C Z DC"},
        {"inc2 w1, w3", 0xFFFF, 0, "", 0x0001, "C DC"},
        {"dec w1, w3", 0x0000, 0, "", 0xFFFF, "N"},
        {"dec w1, w3", 0x0001, 0, "", 0x0000, "C Z DC"},
        {"dec w1, w3", 0x8000, 0, "", 0x7FFF, "C OV"},
        {"dec w1, w3", 0x0100, 0, "", 0x00FF, "C"},
        {"dec.b w1, w3", 0x0080, 0, "", 0x5A7F, "C OV"},
        {"dec2 w1, w3", 0x0001, 0, "", 0xFFFF, "N"},
        {"dec2 w1, w3", 0x0002, 0, "", 0x0000, "C Z DC"},
        {"neg w1, w3", 0x0000, 0, "", 0x0000, "C Z DC"},
        {"neg w1, w3", 0x0001, 0, "", 0xFFFF, "N"},
        {"neg w1, w3", 0x8000, 0, "", 0x8000, "OV N DC"},
        {"neg.b w1, w3", 0x0080, 0, "", 0x5A80, "OV N DC"},
        {"neg.b w1, w3", 0x00FF, 0, "", 0x5A01, "-"},
    });
}

TEST(SimUnary, ComplementClearAndSetAll) {
    check_cases({
        {"com w1, w3", 0x0000, 0, "C", 0xFFFF, "C N"},
        {"com w1, w3", 0xFFFF, 0, "", 0x0000, "Z"},
        {"com.b w1, w3", 0x000F, 0, "", 0x5AF0, "N"},
        {"clr w3", 0, 0, "N OV", 0x0000, "OV N"},
        {"clr.b w3", 0, 0, "", 0x5A00, "-"},
        {"setm w3", 0, 0, "Z", 0xFFFF, "Z"},
        {"setm.b w3", 0, 0, "", 0x5AFF, "-"},
    });
}

TEST(SimUnary, FileRegisterFormsWriteTheFileOrWreg) {
    Asm_program p({" mov #0x0900, w4", " mov #0x7FFF, w5", " mov w5, [w4]", " inc 0x0900",
                   " mov [w4], w6", " dec 0x0900, wreg", " clr 0x0902", " setm.b 0x0903",
                   " mov 0x0902, w7", " sl 0x0900", " mov [w4], w8", " neg.b 0x0900, wreg"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(6), 0x8000);
    EXPECT_EQ(m.w(7), 0xFF00);
    EXPECT_EQ(m.w(8), 0x0000); // 0x8000 shifted left
    EXPECT_EQ(m.w(0), 0x7F00); // WREG: 0x7FFF from DEC, then its low byte the negated 0x00
    EXPECT_EQ(flag_text(m.sr()), "C Z DC");
}

} // namespace
