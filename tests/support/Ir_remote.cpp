/*
 * Turns remote-control frames into timed level changes on a line script. Each sender walks its
 * marks and spaces with a running time t and returns the t it ends at, so a caller can place the
 * next frame after it. Nothing is kept between calls.
 */
#include "support/Ir_remote.h"

namespace ir_remote {

namespace {

using sim::Drive;

} // namespace

double send_nec(line_script::Line_script& line, double at_us, const Nec_frame& frame,
                const Nec_timing& timing) {
    const double k = timing.scale;
    // Sent from bit 0 up, so the address fills the lowest byte: address 0x04 and command 0x08 give
    // 0xF708FB04.
    std::uint32_t bits = static_cast<std::uint32_t>(frame.address) |
                         static_cast<std::uint32_t>(~frame.address & 0xFF) << 8 |
                         static_cast<std::uint32_t>(frame.command) << 16 |
                         static_cast<std::uint32_t>(~frame.command & 0xFF) << 24;
    // Flipped after the inverted bytes are built, so only one byte of the pair changes.
    if (frame.flipped_bit >= 0) bits ^= 1u << frame.flipped_bit;
    double t = at_us;
    line.drive_at(t, Drive::low);
    t += timing.leader_mark_us * k;
    line.drive_at(t, Drive::high);
    t += timing.leader_space_us * k;
    for (int b = 0; b < 32; ++b) {
        line.drive_at(t, Drive::low);
        t += timing.mark_us * k;
        line.drive_at(t, Drive::high);
        // The bad bit is tested first and overrides the bit's own value; the default -1 matches no
        // bit.
        const double space = b == frame.bad_bit     ? timing.bad_space_us
                             : (bits >> b & 1) != 0 ? timing.one_space_us
                                                    : timing.zero_space_us;
        t += space * k;
    }
    // This mark closes the space of bit 31, which would otherwise have no end to measure.
    line.drive_at(t, Drive::low);
    t += timing.mark_us * k;
    line.drive_at(t, Drive::high);
    return t;
}

double send_nec_repeat(line_script::Line_script& line, double at_us, const Nec_timing& timing) {
    const double k = timing.scale;
    double t = at_us;
    line.drive_at(t, Drive::low);
    t += timing.leader_mark_us * k;
    line.drive_at(t, Drive::high);
    t += timing.repeat_space_us * k;
    line.drive_at(t, Drive::low);
    t += timing.mark_us * k;
    line.drive_at(t, Drive::high);
    return t;
}

double send_rc5(line_script::Line_script& line, double at_us, const Rc5_frame& frame,
                const Rc5_timing& timing) {
    const int s2 = (frame.command & 0x40) != 0 ? 0 : 1;
    // Toggle 1, address 5 and command 12 give 0x394C, sent from bit 13 down.
    const std::uint32_t bits = 1u << 13 | static_cast<std::uint32_t>(s2) << 12 |
                               static_cast<std::uint32_t>(frame.toggle & 1) << 11 |
                               static_cast<std::uint32_t>(frame.address & 0x1F) << 6 |
                               static_cast<std::uint32_t>(frame.command & 0x3F);
    const double half = timing.half_us * timing.scale;
    double t = at_us;
    for (int b = 0; b < 14; ++b) {
        const bool one = (bits >> (13 - b) & 1) != 0;
        const Drive first = one ? Drive::high : Drive::low;
        const Drive second = b == frame.bad_bit ? first : one ? Drive::low : Drive::high;
        line.drive_at(t, first);
        line.drive_at(t + half, second);
        t += 2 * half;
    }
    // A 1 sent well ends low, so the line must be put back to idle.
    line.drive_at(t, Drive::high);
    return t;
}

} // namespace ir_remote
