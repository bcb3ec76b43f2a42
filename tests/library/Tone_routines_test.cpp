// The tone routines' texts where the crystal decides them: the millisecond count of FREQOUT's
// loop and the scaling of its frequencies (the five crystals' own forms, a rounded multiply at
// any other), the tick delay of SOUND, the headers' cycle formulas; and the blocks each one
// requests, or keeps out with #DISABLE.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Tone_routines.h"
#include "compiler/procedures/Declare_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ToneRoutines : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    static Lines written(void (*write)()) {
        library_lines.clear();
        write();
        return library();
    }
    // The lines of the text from first up to (not with) the first line equal to last.
    static Lines between(const Lines& lines, const std::string& first, const std::string& last) {
        const int a = index_of(lines, first);
        const int b = index_of(lines, last);
        if (a < 0 || b < a) return {};
        return Lines(lines.begin() + a, lines.begin() + b);
    }
};

const Lines high_byte_corrections = {
    "    mov.b wreg7h,wreg", "    sub.b wreg7", "    btss.w sr,#0", "    dec.b wreg7h",
    "    mov.b wreg2h,wreg", "    sub.b wreg2", "    btss.w sr,#0", "    dec.b wreg2h",
};

Lines with_corrections(const Lines& scaling) {
    Lines lines = high_byte_corrections;
    lines.insert(lines.end(), scaling.begin(), scaling.end());
    return lines;
}

} // namespace

// The whole text at Xtal 20, after the one-tone entry: 65 rounds a millisecond (W3 runs from 64
// down), the high-byte correction alone, the pin's latch two bytes above its port, the Repeat
// padding the round to 152 cycles.
TEST_F(ToneRoutines, FreqoutAtXtal20) {
    xtal_mhz = 20;
    EXPECT_EQ(written(write_freqout1_routine),
              (Lines{".global __freqout1_", "__freqout1_:", "    mov.w #0,w2"}));
    const Lines expected = {
        ".global __freqout_",
        "; rounds of 152 cycles, the repeat padding them, 65 a millisecond. cycles from the call "
        "of __freqout_ to the return: (w6 x 65 + 1) x 152 + 35; one more from __freqout1_",
        "__freqout_:",
        "    push.w w10",
        "    push.d w8",
        "    push.d w4",
        "    push.w w3",
        "    mov.w w6,w9",
        "    mov.b wreg7h,wreg",
        "    sub.b wreg7",
        "    btss.w sr,#0",
        "    dec.b wreg7h",
        "    mov.b wreg2h,wreg",
        "    sub.b wreg2",
        "    btss.w sr,#0",
        "    dec.b wreg2h",
        "    clr.w w3",
        "    clr.w w10",
        "    clr.w w6",
        "    clr.b wreg8h",
        "    mov.w prta1,w4",
        "    mov.w pinm1,w5",
        "    dec2.w w4,w4",
        "    com.w w5,w0",
        "    and.w w0,[w4],[w4]",
        "    add.w w4,#4,w4",
        "1:",
        "    repeat #89",
        "    nop",
        "    add.w w7,w10,w10",
        "    add.w w2,w6,w6",
        "    mov.b wreg10h,wreg",
        "    call __isin8_",
        "    add.b #128,w0",
        "    mov.b w0,w8",
        "    mov.b wreg6h,wreg",
        "    call __isin8_",
        "    add.b #128,w0",
        "    add.b w0,w8,w0",
        "    rrc.b wreg0",
        "    add.b wreg8h",
        "    mov.w [w4],w0",
        "    ior.w w0,w5,w0",
        "    btss.w sr,#0",
        "    xor.w w0,w5,w0",
        "    mov.w w0,[w4]",
        "    dec.w wreg3,wreg",
        "    btss.w sr,#0",
        "    mov.w #64,w0",
        "    mov.w w0,w3",
        "    mov.w #0,w0",
        "    subb.w wreg9",
        "    bra c,1b",
        "    pop.w w3",
        "    pop.d w4",
        "    pop.d w8",
        "    pop.w w10",
        "    return",
    };
    EXPECT_EQ(written(write_freqout_routine), expected);
}

// The count of rounds a millisecond and the scaling at each crystal: the five with their own
// forms, 7.3728 and 32 with the rounded multiply by 65536 x 152 / (xtal x 500000) in 16.16
// (2.7022 and 0.6226 here), its whole part only where it has one.
TEST_F(ToneRoutines, FreqoutScalesItsFrequenciesToTheCrystal) {
    struct Case {
        double xtal;
        int count;
        Lines scaling; // from the copy of W6 to the clear of W3
    };
    const std::vector<Case> cases = {
        {4, 13,
         with_corrections({"    mul.uu w7,#5,w0", "    mov.w w0,w7", "    mul.uu w2,#5,w2"})},
        {8, 26,
         with_corrections({"    mul.uu w7,#5,w0", "    mov.w w0,w7", "    lsr.w wreg7",
                           "    mul.uu w2,#5,w2", "    lsr.w wreg2"})},
        {20, 65, high_byte_corrections},
        {40, 131, with_corrections({"    lsr.w wreg7", "    lsr.w wreg2"})},
        {80, 263,
         with_corrections(
             {"    lsr.w wreg7", "    lsr.w wreg7", "    lsr.w wreg2", "    lsr.w wreg2"})},
        {7.3728,
         24,
         {"    mov.w #2,w0", "    mul.uu w7,w0,w4", "    mov.w w4,w10", "    mov.w #46021,w0",
          "    mul.uu w7,w0,w4", "    btsc.w w4,#15", "    inc.w w5,w5", "    add.w w5,w10,w7",
          "    mov.w #2,w0", "    mul.uu w2,w0,w4", "    mov.w w4,w10", "    mov.w #46021,w0",
          "    mul.uu w2,w0,w4", "    btsc.w w4,#15", "    inc.w w5,w5", "    add.w w5,w10,w2"}},
        {32,
         105,
         {"    mov.w #40802,w0", "    mul.uu w7,w0,w4", "    btsc.w w4,#15", "    inc.w w5,w5",
          "    mov.w w5,w7", "    mov.w #40802,w0", "    mul.uu w2,w0,w4", "    btsc.w w4,#15",
          "    inc.w w5,w5", "    mov.w w5,w2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Xtal " + std::to_string(c.xtal));
        xtal_mhz = c.xtal;
        const Lines text = written(write_freqout_routine);
        const Lines scaling = between(text, "    mov.w w6,w9", "    clr.w w3");
        ASSERT_FALSE(scaling.empty());
        EXPECT_EQ(Lines(scaling.begin() + 1, scaling.end()), c.scaling);
        EXPECT_TRUE(holds(text, "    mov.w #" + std::to_string(c.count - 1) + ",w0"));
        EXPECT_EQ(freqout_rounds_per_ms(), c.count);
    }
}

// The watchdog setting makes the round's pad a Clrwdt; an upper code memory makes __isin8_ a
// cycle longer, which the pad gives back.
TEST_F(ToneRoutines, TheRoundStaysAt152Cycles) {
    xtal_mhz = 20;
    watchdog = 1;
    EXPECT_EQ(between(written(write_freqout_routine), "    repeat #89", "    add.w w7,w10,w10"),
              (Lines{"    repeat #89", "    clrwdt"}));
    access_upper_64k = 1;
    EXPECT_TRUE(holds(written(write_freqout_routine), "    repeat #87"));
}

// The digit's table byte, its two frequencies, the tone, the off-time's delay when it is not 0;
// W6 and W7 on the stack across __freqout_ and given back.
TEST_F(ToneRoutines, DtmfoutKeepsTheOnAndOffTimes) {
    const Lines expected = {
        ".global __dtmfout_",
        "__dtmfout_:",
        "    push.w w3",
        "    push.d w10",
        "    push.w w6",
        "    push.w w7",
        "    and.w #15,w0",
        "    mov.w #tbloffset(__dtmf_latttable_),w1",
        "    add.w w0,w1,w0",
        "    tblrdl.b [w0],w0",
        "    ze w0,w10",
        "    mov.w w10,w0",
        "    rcall __dtmf_getfreq_",
        "    mov.w w0,w2",
        "    lsr.w w10,#4,w0",
        "    rcall __dtmf_getfreq_",
        "    mov.w w0,w7",
        "    call __freqout_",
        "    pop.w w7",
        "    pop.w w6",
        "    mov.w w7,w1",
        "    cp0.w wreg1",
        "    bra leu,1f",
        "    call __delay__ms_",
        "1:",
        "    pop.d w10",
        "    pop.w w3",
        "    return",
        "__dtmf_getfreq_:",
        "    and.b #15,w0",
        "    mov.w #tbloffset(__dtmf_freqtable_),w3",
        "    add.w w0,w3,w11",
        "    tblrdl.w [w11],w0",
        "    return",
        "__dtmf_latttable_:",
        ".byte 166,128,160,192,130,162",
        ".byte 194,132,164,196,134,198",
        ".byte 224,226,228,230",
        "__dtmf_freqtable_:",
        ".word 697,770,852,941,1209,1336",
        ".word 1477,1633",
    };
    Lines text;
    for (void (*write)() : {write_dtmfout_routine, write_dtmf_getfreq_routine,
                            write_dtmf_digit_table, write_dtmf_frequency_table}) {
        const Lines part = written(write);
        text.insert(text.end(), part.begin(), part.end());
    }
    EXPECT_EQ(text, expected);
}

// The tick delay k = 49 - 224 / xtal truncated, 0 below 224 / 49 MHz, and the tick's cycles in
// the header: 53 and __delay__us_'s cycles for k.
TEST_F(ToneRoutines, SoundTicksByTheCrystal) {
    struct Case {
        double xtal;
        int k;
        int tick;
    };
    for (const Case& c : {Case{4, 0, 70}, Case{2, 0, 70}, Case{8, 21, 141}, Case{20, 37, 427},
                          Case{40, 43, 917}, Case{80, 46, 1897}}) {
        SCOPED_TRACE("Xtal " + std::to_string(c.xtal));
        xtal_mhz = c.xtal;
        const Lines text = written(write_sound_routine);
        EXPECT_TRUE(holds(text, "    mov.w #" + std::to_string(c.k) + ",w0"));
        const std::string header = "; a tick: " + std::to_string(c.tick) + " cycles, " +
                                   std::to_string(c.tick + 2) +
                                   " when the note's counter wraps. note n of 1 to 127 toggles "
                                   "the pin every 128 - n ticks";
        EXPECT_TRUE(holds(text, header)) << testing::PrintToString(text);
    }
}

// The whole text at Xtal 20: the direction cleared, the note toggled in the pin's latch (two
// bytes above its port), the direction set again at the end.
TEST_F(ToneRoutines, SoundAtXtal20) {
    xtal_mhz = 20;
    const Lines expected = {
        ".global _sound__",
        "_sound__:",
        "; a tick: 427 cycles, 429 when the note's counter wraps. note n of 1 to 127 toggles the "
        "pin every 128 - n ticks",
        "    push.w w3",
        "    push.d w4",
        "    push.d w6",
        "    mov.w prta1,w4",
        "    mov.w pinm1,w5",
        "    dec2.w w4,w1",
        "    com.w w5,w0",
        "    and.w w0,[w1],[w1]",
        "    inc2.w w4,w4",
        "    cp0.b w2",
        "    bra z,4f",
        "    mov.w #240,w6",
        "1:",
        "    mov.w w8,w0",
        "    ior.w #128,w0",
        "    mov.w w0,w3",
        "2:",
        "    mov.w #240,w0",
        "    dec.b w6,w6",
        "    btsc.w sr,#1",
        "    mov.w w0,w6",
        "    btsc.w sr,#1",
        "    dec.b w2,w2",
        "    bra z,4f",
        "    push.d w2",
        "    mov.w #37,w0",
        "    call __delay__us_",
        "    pop.d w2",
        "    rcall __rand_16_",
        "    clr.w w0",
        "    btsc.b pp__rnd,#0",
        "    mov.w pinm1,w0",
        "    btss.w w8,#7",
        "    mov.w pinm1,w0",
        "    cp0.b w8",
        "    btsc.w sr,#1",
        "    clr.w w0",
        "    inc.b w3,w3",
        "    bra z,$ + 4",
        "    bra 3f",
        "    xor.w w0,[w4],[w4]",
        "    bra 1b",
        "3:",
        "    nop",
        "    bra 2b",
        "4:",
        "    ior.w w5,[w1],[w1]",
        "    pop.d w6",
        "    pop.d w4",
        "    pop.w w3",
        "    return",
    };
    EXPECT_EQ(written(write_sound_routine), expected);
}

// Each block asks for what it calls when it is written; #DISABLE keeps the text and those
// requests out.
TEST_F(ToneRoutines, BlocksRequestWhatTheyCall) {
    xtal_mhz = 20;
    Lines text = blocks_for({"__dtmfout_"});
    for (const char* label :
         {"__dtmfout_:", "__freqout1_:", "__freqout_:", "__isin8_:", "__delay__ms_:"})
        EXPECT_TRUE(holds(text, label)) << label;

    clear_routine_required_flags();
    library_lines.clear();
    suppress("__freqout1_");
    text = blocks_for({"__freqout1_"});
    EXPECT_FALSE(holds(text, "__freqout1_:"));
    EXPECT_FALSE(holds(text, "__freqout_:"));
    EXPECT_FALSE(is_library_routine_required("__isin8_"));

    clear_routine_required_flags();
    library_lines.clear();
    text = blocks_for({"_sound__"});
    for (const char* label : {"_sound__:", "__rand_16_:", "__delay__us_:", "__delay__cycles_:"})
        EXPECT_TRUE(holds(text, label)) << label;

    clear_routine_required_flags();
    library_lines.clear();
    suppress("_sound__");
    text = blocks_for({"_sound__"});
    EXPECT_FALSE(holds(text, "_sound__:"));
    EXPECT_FALSE(is_library_routine_required("__rand_16_"));
    EXPECT_FALSE(is_library_routine_required("__delay__us_"));
}
