// Shifts, rotates and the one-operand arithmetic: results and flags over the edge values,
// the carry shifted in and out, byte forms keeping the destination's high byte.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The one-bit forms move the bit shifted out into C and set N and Z from the result, so C and N
// set beforehand are cleared by LSR of 0x8000. RLNC and RRNC go round without the carry and leave
// C as it was. Byte rows work on the low byte alone: SL.B of 0x0180 shifts 0x80 to 0x00 with C
// set, and W3 keeps its 0x5A above.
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

// The rotates run from the part's own words, composed here from the data sheet's layouts
// (Ws,Wd: oooo oooo oBqq qddd dppp ssss; f: oooo oooo oBDf ffff ffff ffff), not assembled, so
// that a row encoded under the wrong mnemonic shows as a wrong result.
constexpr std::uint32_t rlc_ws = 0b1101'0010'1, rlnc_ws = 0b1101'0010'0;
// In each pair the ninth opcode bit, written after the last separator, is 1 for the rotate through
// the carry and 0 for the one without it.
constexpr std::uint32_t rrc_ws = 0b1101'0011'1, rrnc_ws = 0b1101'0011'0;
constexpr std::uint32_t rlc_f = 0b1101'0110'1, rlnc_f = 0b1101'0110'0;
constexpr std::uint32_t rrc_f = 0b1101'0111'1, rrnc_f = 0b1101'0111'0;

// op Ws,Wd with W1 as the source and W3 as the destination, both register direct.
std::string register_form(std::uint32_t op, bool byte) {
    // The nine opcode bits go to bits 23-15, B to bit 14, the destination to bits 10-7 and the
    // source to bits 3-0. The mode fields stay 0, which is register direct. RLC as a word gives
    // 0xD28181, as a byte 0xD2C181.
    const std::uint32_t word = op << 15 | (byte ? 1u << 14 : 0) | 3u << 7 | 1u;
    char text[32];
    // No blank before the directive: check_cases puts one in front of each instruction.
    std::snprintf(text, sizeof text, ".pword 0x%06X", word);
    return text;
}

// In the word rows a clear carry tells the two kinds apart: 0x8001 becomes 0x0002 with C under RLC
// but 0x0003 without C under RLNC. With the carry set both give 0x0003 and C, so the rows with a
// clear carry must stay.
TEST(SimShift, TheFourRotatesRunThePartsOwnWords) {
    struct Rotate {
        std::uint32_t op;
        bool byte;
        std::uint16_t in;
        const char* flags_in;
        std::uint16_t out;
        const char* flags_out;
    };
    // Both end bits set, with the carry clear and set; OV and DC stay as they were.
    const Rotate rotates[] = {
        {rlc_ws, false, 0x8001, "OV", 0x0002, "C OV"},
        {rlc_ws, false, 0x8001, "C", 0x0003, "C"},
        {rlc_ws, false, 0x4000, "C Z", 0x8001, "N"},
        {rlc_ws, false, 0x0000, "", 0x0000, "Z"},
        {rlc_ws, true, 0x0081, "", 0x5A02, "C"},
        {rlc_ws, true, 0x0081, "C", 0x5A03, "C"},
        {rlnc_ws, false, 0x8001, "", 0x0003, "-"},
        {rlnc_ws, false, 0x8001, "C DC", 0x0003, "C DC"},
        {rlnc_ws, false, 0x4000, "Z", 0x8000, "N"},
        {rlnc_ws, true, 0x0081, "C", 0x5A03, "C"},
        {rrc_ws, false, 0x8001, "", 0x4000, "C"},
        {rrc_ws, false, 0x8001, "C", 0xC000, "C N"},
        {rrc_ws, false, 0x0001, "", 0x0000, "C Z"},
        {rrc_ws, true, 0x0081, "", 0x5A40, "C"},
        {rrc_ws, true, 0x0081, "C OV", 0x5AC0, "C OV N"},
        {rrnc_ws, false, 0x8001, "", 0xC000, "N"},
        {rrnc_ws, false, 0x8001, "C", 0xC000, "C N"},
        {rrnc_ws, false, 0x0002, "N", 0x0001, "-"},
        {rrnc_ws, true, 0x0081, "", 0x5AC0, "N"},
        {rrnc_ws, true, 0x0081, "C", 0x5AC0, "C N"},
    };
    // Flag_case holds only a pointer to its instruction, so all the texts are built before the
    // first c_str() is taken: a growing vector moves its strings, and the characters of a short
    // one may move along. The vector must also outlive the call of check_cases.
    std::vector<std::string> texts;
    for (const Rotate& r : rotates) texts.push_back(register_form(r.op, r.byte));
    std::vector<Flag_case> cases;
    for (std::size_t i = 0; i < std::size(rotates); ++i) {
        const Rotate& r = rotates[i];
        cases.push_back({texts[i].c_str(), r.in, 0, r.flags_in, r.out, r.flags_out});
    }
    check_cases(cases);
}

// Each row rotates 0x8001 at 0x0900 and checks both possible destinations, so a result sent to the
// wrong one fails twice: the file keeps 0x8001 when WREG is the target, and W0 keeps 0x5A5A when
// the file is.
TEST(SimShift, TheFourRotatesOfAFileRegisterFromThePartsOwnWords) {
    struct Rotate {
        std::uint32_t op;
        bool to_file; // D: the result to f, else to WREG
        bool carry_in;
        std::uint16_t result;
        const char* flags_out;
    };
    const Rotate rotates[] = {
        {rlc_f, true, false, 0x0002, "C"},  {rlc_f, false, true, 0x0003, "C"},
        {rlnc_f, true, false, 0x0003, "-"}, {rlnc_f, false, true, 0x0003, "C"},
        {rrc_f, true, true, 0xC000, "C N"}, {rrc_f, false, false, 0x4000, "C"},
        {rrnc_f, true, false, 0xC000, "N"}, {rrnc_f, false, true, 0xC000, "C N"},
    };
    for (const Rotate& r : rotates) {
        // D is bit 13 and the address fills the 13 bits below it; B stays 0 for a word. RLC to the
        // file gives 0xD6A900.
        const std::uint32_t word = r.op << 15 | (r.to_file ? 1u << 13 : 0) | 0x0900;
        char text[32];
        std::snprintf(text, sizeof text, " .pword 0x%06X", word);
        // W0 is WREG, so it is loaded with a marker before the rotate. Bit 0 of SR at 0x0042 is
        // the carry, set or cleared as the last step before the word under test.
        Asm_program p({" mov #0x8001, w1", " mov w1, 0x0900", " mov #0x5A5A, w0",
                       r.carry_in ? " bset 0x0042, #0" : " bclr 0x0042, #0", text});
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop) << text;
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.peek_word(0x0900), r.to_file ? r.result : 0x8001) << text;
        EXPECT_EQ(m.w(0), r.to_file ? 0x5A5A : r.result) << text;
        EXPECT_EQ(flag_text(m.sr()), r.flags_out) << text;
    }
}

// C passes through unchanged, whatever is shifted out: ASR of 0x0001 by 1 loses a set bit and
// still leaves C clear. Counts of 16 and more come from W2 and are not wrapped: SL and LSR give 0,
// while ASR goes on filling with the sign, 0x8000 by 20 being 0xFFFF. In the literal rows W2 plays
// no part.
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

// DEC counts as adding 0xFFFF and NEG as the complement plus 1, so C means no borrow. DC is the
// carry out of the low byte in word rows and out of the low nibble in byte rows. DEC of 0x0100
// shows both: 0x00 + 0xFF does not carry, so DC is clear, but the whole sum does, so C is set.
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

// COM sets N and Z and keeps C, while CLR and SETM touch no flag: a cleared W3 does not raise Z.
// "N OV" going in is expected back as "OV N" because flag_text has a fixed order.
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

// The word at 0x0900 goes 0x7FFF, 0x8000 after INC, then 0x0000 after SL; the DEC between them
// writes only WREG. The copies in W6, W7 and W8 catch each state before a later instruction
// overwrites it.
TEST(SimUnary, FileRegisterFormsWriteTheFileOrWreg) {
    Asm_program p({" mov #0x0900, w4", " mov #0x7FFF, w5", " mov w5, [w4]", " inc 0x0900",
                   " mov [w4], w6", " dec 0x0900, wreg", " clr 0x0902", " setm.b 0x0903",
                   " mov 0x0902, w7", " sl 0x0900", " mov [w4], w8", " neg.b 0x0900, wreg"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(6), 0x8000);
    // The odd address 0x0903 is the high byte of the word at 0x0902, so SETM.B leaves the cleared
    // low byte alone.
    EXPECT_EQ(m.w(7), 0xFF00);
    EXPECT_EQ(m.w(8), 0x0000); // 0x8000 shifted left
    EXPECT_EQ(m.w(0), 0x7F00); // WREG: 0x7FFF from DEC, then its low byte the negated 0x00
    // These come from the closing NEG.B of 0x00, which sets all five flags anew.
    EXPECT_EQ(flag_text(m.sr()), "C Z DC");
}

} // namespace
