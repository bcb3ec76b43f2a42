#include "compiler/library/Sonyin_routine.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cstdint>
#include <string>

namespace {

// A pulse of this many microseconds in the ten-cycle passes __pulsein_ counts, truncated: one
// pass is 20 / xtal_mhz microseconds.
std::uint32_t passes_in(double us) {
    return static_cast<std::uint32_t>(0.05 * clock_mhz() * us);
}

// A register byte and bit for a byte instruction: a bit of the high byte is the bit less 8 of
// the register's "H" byte.
struct Byte_bit {
    std::string reg;
    int bit;
};
Byte_bit byte_bit(const std::string& reg, int bit) {
    if (bit >= 8) return {reg + "H", bit - 8};
    return {reg, bit};
}

// The pulses to try for the start mark: 13, and at a fast clock one more for each time-out of
// __pulsein_ (65536 passes, or the declared maximum) that fits in a frame's period of 45 ms,
// so that the silence between a held key's frames, which outlasts a time-out there, does not
// use up the tries before the next frame's start mark comes.
std::uint32_t start_mark_tries() {
    const double passes = pulsin_maximum > 0 ? pulsin_maximum : 65536.0;
    const double time_out_us = passes * 20.0 / clock_mhz();
    return 13 + static_cast<std::uint32_t>(45000.0 / time_out_us);
}

} // namespace

// The frame: a start mark of 2.4 ms, then twelve bits, least significant first, each a
// 0.6 ms space and a mark of 0.6 ms (0) or 1.2 ms (1): seven command bits and five address
// bits. The receiver's output is low during a mark. A mark counts as the start above 1800 us
// and as a one above 900 us, halfway between the nominal lengths, so that a receiver that
// stretches or shortens its marks is still read. The routine must be called while a mark is
// on the line (the pin high at entry gives 65535 at once); it skips the pulse under way and
// tries 13 pulses for the start mark (more at fast clocks, above). W4 to W7 are kept; W0 to W3, PRTA1 and PINM1 change.
void write_sonyin_routine() {
    // A pin of a port's high byte may come as the "H" byte register and its bit less 8: the
    // pin slot takes the word register and the whole bit.
    std::string port = sonyin_pin.port;
    int bit = sonyin_pin.pin;
    if (port.size() > 1 && port.back() == 'H' && bit < 8) {
        port.pop_back();
        bit += 8;
    }
    const Byte_bit tris = byte_bit(lib_to_tris_register_name(port), bit);
    const Byte_bit level = byte_bit(port, bit);
    const std::string start = std::to_string(passes_in(1800));
    const std::string one = std::to_string(passes_in(900));
    const std::string mask = std::to_string(static_cast<std::int16_t>(1u << bit));

    lib_emit_global_label("__sonyin_");
    lib_emit_instructions({"Push.d W6", "Push.d W4"});
    lib_emit_instruction("Bset.b " + tris.reg + ",#" + std::to_string(tris.bit));
    lib_emit_instruction("Mov.w #65535,W4");
    lib_emit_instruction("Btsc.b " + level.reg + ",#" + std::to_string(level.bit));
    lib_emit_instruction("Bra __sonyin__exit_");
    lib_emit_instruction("Mov.w #" + std::to_string(start_mark_tries()) + ",W5");
    lib_emit_label("1");
    lib_emit_instruction("Mov.w #" + port + ",W0");
    lib_emit_instruction("Mov.w W0,PRTA1");
    lib_emit_instruction("Mov.w #" + mask + ",W0");
    lib_emit_instruction("Mov.w W0,PINM1");
    lib_emit_instructions({"Mov.w #0,W2", "Call __pulsein_", "Mov.w W0,W2"});
    lib_emit_instruction("Mov.w #" + start + ",W1");
    lib_emit_instructions({"Sub.w W2,W1,[W15]", "Bra GTU,__sonyin__headerfound_", "Dec.w WREG5",
                           "Bra NZ,1b", "Bra __sonyin__exit_"});
    lib_emit_label("__sonyin__headerfound_");
    // Twelve bits: each enters at bit 12 and moves down a place a bit, the first ending in
    // bit 0 and the last in bit 11.
    lib_emit_instruction("Mov.w #12,W7");
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w #0,W2", "Call __pulsein_", "Bclr WREG6,#12"});
    lib_emit_instruction("Mov.w #" + one + ",W1");
    lib_emit_instructions({"Sub.w W0,W1,[W15]", "Bra LEU,2f", "Bset WREG6,#12"});
    lib_emit_label("2");
    lib_emit_instructions({"Lsr.w WREG6", "Dec.w WREG7", "Bra NZ,1b"});
    // The command is bits 0 to 6, the address bits 7 to 11, into the high byte.
    lib_emit_instructions({"Mov.b #127,W1", "And.b W6,W1,W4", "Sl.w WREG6", "Mov.b WREG6H,WREG",
                           "And.b W0,#31,W0", "Mov.b WREG,WREG4H"});
    lib_emit_label("__sonyin__exit_");
    lib_emit_instructions({"Mov.w W4,W0", "Pop.d W4", "Pop.d W6"});
    lib_emit_return();
}
