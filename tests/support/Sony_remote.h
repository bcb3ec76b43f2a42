#pragma once
// A Sony remote control as an active-low infrared receiver's output shows it: idle high, a
// 2.4 ms start mark (low), then twelve bits least significant first (seven command bits, five
// address bits), each a 0.6 ms space (high) and a mark of 0.6 ms for 0 or 1.2 ms for 1. A key
// held sends its frame again every 45 ms, start to start. The marks may be stretched or
// shortened by a factor, as receivers do.
//
//   line_script::Line_script ir({'A', 0});
//   sony_remote::send(ir, 1000, 21, 1, 3);   // command 21, address 1, three frames from 1 ms
//   ir.attach(machine.board());

#include "support/Line_script.h"

#include <cstdint>

namespace sony_remote {

struct Timing {
    double start_mark_us = 2400;
    double space_us = 600;
    double zero_mark_us = 600;
    double one_mark_us = 1200;
    double frame_period_us = 45000;
    double mark_scale = 1.0; // every mark's length is multiplied by it
};

// The code SONYIN gives for a frame: the command in the low byte, the address in the high.
constexpr std::uint16_t code_of(int command, int address) {
    return static_cast<std::uint16_t>((address & 0x1F) << 8 | (command & 0x7F));
}

// The frames of a key held from at_us: `frames` of them, one a period; the line idle high
// before, between and after them. Returns the time the last frame's last mark ends.
double send(line_script::Line_script& line, double at_us, int command, int address, int frames,
            const Timing& timing = {});

} // namespace sony_remote
