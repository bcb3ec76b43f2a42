#pragma once
// Output compare OC1..OCn in PWM mode (OCxCON's OCM 110 or 111) on its registers (OCxRS,
// OCxR, OCxCON), timed by timer 2 or timer 3 (OCTSEL). At each period start, the time base's
// wrap to 0, OCxRS is latched into OCxR and the output goes high unless OCxR is 0; it goes low
// when the timer's count reaches OCxR. So a period is (PRy + 1) ticks of the timer, high for
// OCxR of them (all of them when OCxR is above PRy).
//
// The module is lazy. Each change of a channel's period and high time is recorded with the
// period start where it takes effect; only the period start that brings a change is a board
// event. While a pin device listens on the RP pin the channel is mapped to (RPORx), the
// waveform's edges are board events too, and the channel drives that pin.

#include "tools/sim/Peripheral.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class Machine;
class Timers;

// From cycle on, each period of the channel (1 for OC1) is period_cycles long and high for
// the first high_cycles of it. A period of 0 says the periods stopped: PWM mode left, or its
// time base stopped.
struct Pwm_event {
    std::uint64_t cycle;
    int channel;
    std::uint64_t period_cycles;
    std::uint64_t high_cycles;
};

class Output_compare : public Peripheral {
  public:
    Output_compare(Machine& machine, Timers& timers, int channels);
    void map_registers();

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;
    void on_event(int tag, std::uint64_t cycle) override;

    // Timer 2 or 3 changed: the channels plan their next period start again.
    void time_base_changed();

    const std::vector<Pwm_event>& events() const { return events_; }

  private:
    struct Channel {
        std::uint16_t con = 0, r = 0, rs = 0;
        // events_ holds a pair of the channel after its last stop: the last recorded.
        bool recorded = false;
        std::uint64_t period = 0, high = 0;
        std::uint16_t pins = 0; // the RB pins it drives (mapped, with a device listening)
        bool level = false;     // what it drives there
    };
    enum Tag : int { period_start = 0, fall = 1 };
    int tag(std::size_t channel, Tag what) const { return static_cast<int>(2 * channel) + what; }
    std::uint16_t base() const { return 0x0180; }
    static bool pwm_mode(std::uint16_t con) { return (con & 6) == 6; }
    // Timer 2 or 3.
    static int timer_of(std::uint16_t con) { return (con & 8) != 0 ? 3 : 2; }
    // The channel's period and high time in cycles, from a duty and the time base's settings.
    static std::uint64_t period_cycles(std::uint16_t period, std::uint64_t prescale) {
        return (std::uint64_t{period} + 1) * prescale;
    }
    static std::uint64_t high_cycles(std::uint16_t duty, std::uint16_t period,
                                     std::uint64_t prescale);
    // The RB pins whose RPnR selects the channel's output.
    std::uint16_t mapped_pins(std::size_t channel) const;
    // Takes the pins the channel drives now: mapped, in PWM mode, a device listening. Pins newly
    // driven get level unless the channel drives others already.
    void update_pins(std::size_t channel, bool level);
    void drive(std::size_t channel, bool level);
    // After a change of the channel's registers or its time base (enabled: PWM mode just began).
    void plan(std::size_t channel, bool enabled);
    void record(std::size_t channel, std::uint64_t cycle, std::uint64_t period, std::uint64_t high);

    Machine& machine_;
    Timers& timers_;
    std::vector<Channel> channels_;
    std::vector<Pwm_event> events_;
};

} // namespace sim
