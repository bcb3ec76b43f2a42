/*
 * Turns a key press into timed low and high drives on a scripted line, laying each frame out from
 * its own start time so that frame lengths never shift the next start.
 */
#include "support/Sony_remote.h"

namespace sony_remote {

double send(line_script::Line_script& line, double at_us, int command, int address, int frames,
            const Timing& timing) {
    // Command 21 with address 1 packs to 0x95, so the first mark sent is a long one.
    const std::uint32_t bits = static_cast<std::uint32_t>(command & 0x7F) |
                               static_cast<std::uint32_t>(address & 0x1F) << 7;
    double end = at_us;
    for (int f = 0; f < frames; ++f) {
        double t = at_us + f * timing.frame_period_us;
        line.drive_at(t, sim::Drive::low);
        t += timing.start_mark_us * timing.mark_scale;
        for (int b = 0; b < 12; ++b) {
            line.drive_at(t, sim::Drive::high);
            t += timing.space_us;
            line.drive_at(t, sim::Drive::low);
            t += ((bits >> b & 1) != 0 ? timing.one_mark_us : timing.zero_mark_us) *
                 timing.mark_scale;
        }
        line.drive_at(t, sim::Drive::high);
        end = t;
    }
    return end;
}

} // namespace sony_remote
