#pragma once
// NEC and RC5 infrared remote controls as an active-low receiver's output shows them: the line
// idles high and is low while a burst comes. Frames are put on a line script; their times may
// be stretched or shortened by a factor, as remotes and receivers are off, and one bit of a
// frame may be sent bad.
//
//   line_script::Line_script ir({'B', 3});
//   ir.drive_at(0, sim::Drive::high);                           // the receiver idles high
//   double t = ir_remote::send_nec(ir, 1000, {0x04, 0x08});   // address 4, command 8, at 1 ms
//   t = ir_remote::send_nec_repeat(ir, t + 40000);             // the key held
//   ir_remote::send_rc5(ir, t + 50000, {1, 5, 12});            // toggle 1, address 5, command 12
//   ir.attach(machine.board());
//
// NEC: a 9 ms mark, a 4.5 ms space, 32 bits least significant first (the address, it inverted,
// the command, it inverted), each a 562.5 us mark and a space of 562.5 us for 0 or 1687.5 us for
// 1, and a last 562.5 us mark. The repeat frame: a 9 ms mark, a 2.25 ms space, a 562.5 us mark.
// A bad bit's space is 2.8 ms, outside both widths.
//
// RC5: 14 bits most significant first (the start bits 1 and S2, the toggle, five address and six
// command bits), each two halves of 889 us; a 1 is a space then a burst (high, low), a 0 a burst
// then a space. S2 is command bit 6 inverted (1 for the commands 0 to 63). A bad half-bit: the
// second half of that bit takes the first one's level, so the bit's middle does not change.

#include "support/Line_script.h"

#include <cstdint>

namespace ir_remote {

struct Nec_frame {
    std::uint8_t address;
    std::uint8_t command;
    int bad_bit = -1;     // 0 to 31: that bit's space sent outside both widths
    int flipped_bit = -1; // 0 to 31: that bit sent inverted, so its byte and its pair's differ
};

struct Nec_timing {
    double leader_mark_us = 9000;
    double leader_space_us = 4500;
    double repeat_space_us = 2250;
    double mark_us = 562.5;
    double zero_space_us = 562.5;
    double one_space_us = 1687.5;
    double bad_space_us = 2800;
    double scale = 1.0; // every time is multiplied by it
};

// The word IRIN gives for a frame: the command in the high byte, the address in the low.
constexpr std::uint16_t nec_code(std::uint8_t address, std::uint8_t command) {
    return static_cast<std::uint16_t>(command << 8 | address);
}

// A frame from at_us; returns the time its last mark ends.
double send_nec(line_script::Line_script& line, double at_us, const Nec_frame& frame,
                const Nec_timing& timing = {});
// A repeat frame from at_us; returns the time its mark ends.
double send_nec_repeat(line_script::Line_script& line, double at_us, const Nec_timing& timing = {});

struct Rc5_frame {
    int toggle;       // 0 or 1
    int address;      // 0 to 31
    int command;      // 0 to 127; bit 6 goes out as S2 inverted
    int bad_bit = -1; // 1 to 13: that bit's halves sent alike
};

struct Rc5_timing {
    double half_us = 889;
    double scale = 1.0;
};

// The word RC5IN gives for a frame: the command in bits 0-5 (bit 6 too when extended), the
// address in bits 8-12, the toggle in bit 15.
constexpr std::uint16_t rc5_code(const Rc5_frame& frame, bool extended) {
    return static_cast<std::uint16_t>((frame.toggle & 1) << 15 | (frame.address & 0x1F) << 8 |
                                      (frame.command & (extended ? 0x7F : 0x3F)));
}

// A frame from at_us (the start of its first bit, whose first half is idle); returns the time
// the line is idle again.
double send_rc5(line_script::Line_script& line, double at_us, const Rc5_frame& frame,
                const Rc5_timing& timing = {});

} // namespace ir_remote
