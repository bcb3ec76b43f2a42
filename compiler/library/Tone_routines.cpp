#include "compiler/library/Tone_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The cycles of one loop round of __freqout_: the sample rate of the tones is Fcy / 152.
constexpr std::int64_t round_cycles = 152;

// __isin8_ from its Call to its return (the table read takes two cycles); one more where it
// writes TBLPAG first.
std::int64_t isin8_call_cycles() {
    return 19 + (access_upper_64k != 0 ? 1 : 0);
}

// A round less its repeated Nop (or Clrwdt) and the Repeat: the phase steps, the two sine
// calls with their offsets, the sum into the output accumulator, the latch write and the
// millisecond count with the taken branch back.
std::int64_t round_cycles_besides_repeat() {
    return 23 + 2 * isin8_call_cycles();
}

// Cycles are truncated toward zero; an absurd XTAL cannot overflow the conversion.
std::int64_t truncated(double value) {
    if (!(value > -1e15)) return 0; // also NaN
    if (value > 1e15) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(std::trunc(value));
}

// How a crystal scales the frequencies in Hz to phase steps of the round: some lines and the
// cycles they take, for both frequencies.
struct Frequency_scaling {
    std::vector<std::string> lines;
    std::int64_t cycles = 0;
};

// Each frequency less its own high byte, f x 255 / 256 near enough: at Xtal 20 the whole
// factor, at 4, 8, 40 and 80 the factor with a multiply by 5 or a halving.
void add_high_byte_correction(Frequency_scaling& s, const std::string& reg) {
    s.lines.insert(s.lines.end(), {"Mov.b " + reg + "H,WREG", "sub.b " + reg, "Btss.w SR,#0",
                                   "Dec.b " + reg + "H"});
    s.cycles += 4;
}

// The factor 65536 x 152 / (xtal x 500000) as a 16.16 constant, the product rounded into
// the register: (f x M + 0x8000) >> 16, the integer part's product added to the fraction's.
void add_scaling_multiply(Frequency_scaling& s, const std::string& reg, std::uint32_t factor) {
    const std::uint32_t whole = factor >> 16;
    const std::uint32_t fraction = factor & 0xFFFF;
    if (whole != 0) {
        s.lines.insert(s.lines.end(), {"Mov.w #" + std::to_string(whole) + ",W0",
                                       "Mul.uu " + reg + ",W0,W4", "Mov.w W4,W10"});
        s.cycles += 3;
    }
    s.lines.insert(s.lines.end(), {"Mov.w #" + std::to_string(fraction) + ",W0",
                                   "Mul.uu " + reg + ",W0,W4", "Btsc.w W4,#15", "Inc.w W5,W5"});
    s.lines.push_back(whole != 0 ? "Add.w W5,W10," + reg : "Mov.w W5," + reg);
    s.cycles += 5;
}

std::uint32_t scaling_factor() {
    const long double factor = 65536.0L * 65536.0L * 152.0L / (clock_mhz() * 500000.0L);
    if (!(factor > 0) || factor > 4294967295.0L) return 0xFFFFFFFFu; // also NaN
    return static_cast<std::uint32_t>(std::llround(factor));
}

Frequency_scaling frequency_scaling() {
    Frequency_scaling s;
    const auto rows = [&](std::initializer_list<const char*> lines, std::int64_t cycles) {
        add_high_byte_correction(s, "WREG7");
        add_high_byte_correction(s, "WREG2");
        s.lines.insert(s.lines.end(), lines.begin(), lines.end());
        s.cycles += cycles;
    };
    const double xtal = clock_mhz();
    if (xtal == 4) {
        rows({"mul.uu W7,#5,W0", "Mov.w W0,W7", "mul.uu W2,#5,W2"}, 3);
    } else if (xtal == 8) {
        rows({"mul.uu W7,#5,W0", "Mov.w W0,W7", "Lsr.w WREG7", "mul.uu W2,#5,W2", "Lsr.w WREG2"},
             5);
    } else if (xtal == 20) {
        rows({}, 0);
    } else if (xtal == 40) {
        rows({"Lsr.w WREG7", "Lsr.w WREG2"}, 2);
    } else if (xtal == 80) {
        rows({"Lsr.w WREG7", "Lsr.w WREG7", "Lsr.w WREG2", "Lsr.w WREG2"}, 4);
    } else {
        const std::uint32_t factor = scaling_factor();
        add_scaling_multiply(s, "W7", factor);
        add_scaling_multiply(s, "W2", factor);
    }
    return s;
}

// Sound: the cycles of a tick besides its microsecond delay, and the two more of a tick in
// which the note's counter wraps (it toggles the pin, or for noise may).
constexpr std::int64_t tick_cycles_besides_delay = 53;

} // namespace

std::int64_t freqout_rounds_per_ms() {
    const std::int64_t count = truncated(250 * clock_mhz() * 0.013157894736842105);
    return count < 1 ? 1 : count;
}

std::int64_t sound_tick_delay_us() {
    const std::int64_t k = truncated(49.0 - 224.0 / clock_mhz());
    return k < 0 ? 0 : k;
}

// The digit's two frequencies from the tables, then __freqout_ for the on-time in W6 and the
// off-time in W7 as a delay. W6 and W7 are kept for the next digit of the list.
void write_dtmfout_routine() {
    for (const char* label : {"__DTMF_GetFreq_", "__DTMF_LattTable_", "__DTMF_FreqTable_",
                              "__freqout1_", "__delay__ms_"})
        request_library_routine(label);
    lib_emit_global_label("__dtmfout_");
    lib_emit_instructions({"Push.w W3", "Push.d W10", "Push.w W6", "Push.w W7", "And.w #15,W0",
                           "Mov.w #tbloffset(__DTMF_LattTable_),W1", "Add.w W0,W1,W0",
                           "tblrdl.b [W0],W0", "Ze W0,W10", "Mov.w W10,W0"});
    lib_emit_rcall("__DTMF_GetFreq_");
    lib_emit_instructions({"Mov.w W0,W2", "Lsr.w W10,#4,W0"});
    lib_emit_rcall("__DTMF_GetFreq_");
    lib_emit_instruction("Mov.w W0,W7");
    lib_emit_call("__freqout_");
    lib_emit_instructions({"Pop.w W7", "Pop.w W6", "Mov.w W7,W1", "Cp0.w WREG1", "Bra LEU,1f"});
    lib_emit_call("__delay__ms_");
    lib_emit_label("1");
    lib_emit_instructions({"Pop.d W10", "Pop.w W3"});
    lib_emit_return();
}

// W0's low four bits are the byte offset of a word of the frequency table.
void write_dtmf_getfreq_routine() {
    lib_emit_label("__DTMF_GetFreq_");
    lib_emit_instructions({"And.b #15,W0", "Mov.w #tbloffset(__DTMF_FreqTable_),W3",
                           "Add.w W0,W3,W11", "tblrdl.w [W11],W0"});
    lib_emit_return();
}

// By digit, the byte offsets of its two frequencies: the low one in the low four bits.
void write_dtmf_digit_table() {
    lib_emit_label("__DTMF_LattTable_");
    lib_emit_line(".Byte 166,128,160,192,130,162");
    lib_emit_line(".Byte 194,132,164,196,134,198");
    lib_emit_line(".Byte 224,226,228,230");
}

void write_dtmf_frequency_table() {
    lib_emit_label("__DTMF_FreqTable_");
    lib_emit_line(".Word 697,770,852,941,1209,1336");
    lib_emit_line(".Word 1477,1633");
}

// One tone: the second frequency 0, so its sample is the constant midpoint. Falls into
// __freqout_.
void write_freqout1_routine() {
    request_library_routine("__freqout_");
    lib_emit_global_label("__freqout1_");
    lib_emit_instruction("Mov.w #0,W2");
}

// A first-order delta-sigma modulator: each round adds the mean of the two sine samples to the
// output accumulator in W8H, and the carry out is the pin's level, written to its latch so
// that no other pin of the port takes the level it reads. W6 milliseconds of rounds.
void write_freqout_routine() {
    request_library_routine("__isin8_");
    const std::int64_t count = freqout_rounds_per_ms();
    const Frequency_scaling scaling = frequency_scaling();
    const std::int64_t pad = round_cycles - round_cycles_besides_repeat() - 2;
    // The Call, saves, scaling, set-up and restores with the return; the last round's branch
    // back is not taken.
    const std::int64_t fixed = 2 + 7 + scaling.cycles + 10 + 9 - 1;
    lib_emit_line(".global __freqout_");
    lib_emit_line("; Rounds of " + std::to_string(round_cycles) +
                  " cycles, the Repeat padding them, " + std::to_string(count) +
                  " a millisecond. Cycles from the Call of __freqout_ to "
                  "the return: (W6 x " +
                  std::to_string(count) + " + 1) x " + std::to_string(round_cycles) + " + " +
                  std::to_string(fixed) + "; one more from __freqout1_");
    lib_emit_label("__freqout_");
    lib_emit_instructions({"Push.w W10", "Push.d W8", "Push.d W4", "Push.w W3", "Mov.w W6,W9"});
    for (const std::string& line : scaling.lines) lib_emit_instruction(line);
    lib_emit_instructions({"Clr.w W3", "Clr.w W10", "Clr.w W6", "clr.b WREG8H", "Mov.w PRTA1,W4",
                           "Mov.w PINM1,W5", "Dec2.w W4,W4", "Com.w W5,W0", "And.w W0,[W4],[W4]",
                           "Add.w W4,#4,W4"});
    lib_emit_label("1");
    lib_emit_instruction("Repeat #" + std::to_string(pad));
    lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Add.w W7,W10,W10", "Add.w W2,W6,W6", "Mov.b WREG10H,WREG"});
    lib_emit_call("__isin8_");
    lib_emit_instructions({"Add.b #128,W0", "Mov.b W0,W8", "Mov.b WREG6H,WREG"});
    lib_emit_call("__isin8_");
    lib_emit_instructions({"Add.b #128,W0", "Add.b W0,W8,W0", "rrc.b WREG0", "add.b WREG8H",
                           "Mov.w [W4],W0", "Ior.w W0,W5,W0", "Btss.w SR,#0", "Xor.w W0,W5,W0",
                           "Mov.w W0,[W4]", "Dec.w WREG3,WREG", "Btss.w SR,#0"});
    // W3 runs from count - 1 down to 0 and borrows: count rounds a millisecond.
    lib_emit_instruction("Mov.w #" + std::to_string(count - 1) + ",W0");
    lib_emit_instructions({"Mov.w W0,W3", "Mov.w #0,W0", "Subb.w WREG9", "Bra C,1b", "Pop.w W3",
                           "Pop.d W4", "Pop.d W8", "Pop.w W10"});
    lib_emit_return();
}

// One note: a square wave for notes 1 to 127, noise for 128 to 255, silence for 0, for W2's
// low byte times 240 ticks; the pin toggled in its latch, an input again at the end.
void write_sound_routine() {
    request_library_routine("__rand_16_");
    request_library_routine("__delay__us_");
    const std::int64_t k = sound_tick_delay_us();
    const std::int64_t tick =
        tick_cycles_besides_delay + delay_us_call_cycles(static_cast<std::uint16_t>(k));
    lib_emit_global_label("_sound__");
    lib_emit_line("; A tick: " + std::to_string(tick) + " cycles, " + std::to_string(tick + 2) +
                  " when the note's counter wraps. Note n of 1 to 127 toggles the pin every 128 "
                  "- n ticks");
    lib_emit_instructions({"Push.w W3", "Push.d W4", "Push.d W6", "Mov.w PRTA1,W4",
                           "Mov.w PINM1,W5", "Dec2.w W4,W1", "Com.w W5,W0", "And.w W0,[W1],[W1]",
                           "Inc2.w W4,W4", "Cp0.b W2", "Bra Z,4f", "Mov.w #240,W6"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w W8,W0", "Ior.w #128,W0", "Mov.w W0,W3"});
    lib_emit_label("2");
    lib_emit_instructions({"Mov.w #240,W0", "Dec.b W6,W6", "Btsc.w SR,#1", "Mov.w W0,W6",
                           "Btsc.w SR,#1", "Dec.b W2,W2", "Bra Z,4f", "Push.d W2"});
    lib_emit_instruction("Mov.w #" + std::to_string(k) + ",W0");
    lib_emit_call("__delay__us_");
    lib_emit_instruction("Pop.d W2");
    lib_emit_rcall("__rand_16_");
    lib_emit_instructions({"Clr.w W0", "Btsc.b PP__RND,#0", "Mov.w PINM1,W0", "Btss.w W8,#7",
                           "Mov.w PINM1,W0", "Cp0.b W8", "Btsc.w SR,#1", "Clr.w W0", "Inc.b W3,W3",
                           "Bra Z,$ + 4", "Bra 3f", "Xor.w W0,[W4],[W4]", "Bra 1b"});
    lib_emit_label("3");
    lib_emit_clrwdt_or_nop();
    lib_emit_instruction("Bra 2b");
    lib_emit_label("4");
    lib_emit_instructions({"Ior.w W5,[W1],[W1]", "Pop.d W6", "Pop.d W4", "Pop.w W3"});
    lib_emit_return();
}
