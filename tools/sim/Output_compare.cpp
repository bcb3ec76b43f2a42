/*
 * Simulates PWM outputs by working out when a channel's next period start and falling edge are
 * due, instead of stepping through timer ticks. Register writes and time base changes end in
 * plan(), which stops the channel or schedules those two events. on_event() then latches the duty,
 * records a changed waveform and, while pins are driven, schedules the next period itself.
 * Register accesses first run the events already due, so that they see the state of the current
 * cycle. A channel's pins mask mirrors its claims on the board, and update_pins() keeps the two in
 * step.
 */
#include "tools/sim/Output_compare.h"

#include "tools/sim/Machine.h"
#include "tools/sim/Timers.h"

namespace sim {

namespace {

constexpr std::uint16_t rs_offset = 0, r_offset = 2, con_offset = 4;
// OCSIDL, OCTSEL and OCM; OCFLT (the fault status, bit 4) stays 0, as no fault is simulated.
constexpr std::uint16_t con_bits = 0x200F;
// RPnR's value for OC1; OC2.. follow it.
constexpr std::uint16_t oc1_output_function = 18;

} // namespace

Output_compare::Output_compare(Machine& machine, Timers& timers, int channels)
    : machine_(machine), timers_(timers), channels_(static_cast<std::size_t>(channels)) {}

void Output_compare::map_registers() {
    for (std::size_t k = 0; k < channels_.size(); ++k)
        for (const std::uint16_t offset : {rs_offset, r_offset, con_offset})
            machine_.map_sfr(static_cast<std::uint16_t>(base() + 6 * k + offset), *this);
}

// Clearing the pins masks without unclaiming is right only because the board has dropped its
// claims and events before this call. The recorded events go too.
void Output_compare::reset() {
    for (Channel& c : channels_) c = {};
    events_.clear();
}

std::uint16_t Output_compare::peek(std::uint16_t address) {
    // A channel takes six bytes from 0x0180: address 0x0188 is 8 past the base, so index 1 and
    // offset 2, the OCxR of OC2.
    const auto index = static_cast<std::size_t>((address - base()) / 6);
    if (index >= channels_.size()) return 0;
    const Channel& c = channels_[index];
    switch ((address - base()) % 6) {
    case rs_offset:
        return c.rs;
    case r_offset:
        return c.r;
    default:
        return c.con;
    }
}

std::uint16_t Output_compare::read(std::uint16_t address) {
    // A period start due by now has latched OCxR.
    machine_.board().run_due_events();
    return peek(address);
}

void Output_compare::write(std::uint16_t address, std::uint16_t value) {
    const auto index = static_cast<std::size_t>((address - base()) / 6);
    if (index >= channels_.size()) return;
    // Must come before the store: a period start due by now has to latch the old OCxRS, not the
    // value being written.
    machine_.board().run_due_events();
    Channel& c = channels_[index];
    switch ((address - base()) % 6) {
    case rs_offset:
        c.rs = value;
        plan(index, false);
        break;
    case r_offset:
        // In PWM mode OCxR is the duty cycle the module latches: the program cannot write it.
        if (!pwm_mode(c.con)) c.r = value;
        break;
    default: {
        const bool was_pwm = pwm_mode(c.con);
        c.con = static_cast<std::uint16_t>(value & con_bits);
        // Only the step into PWM mode counts as enabling. A write that stays in the mode, say from
        // 110 to 111, keeps the running waveform's level.
        plan(index, !was_pwm && pwm_mode(c.con));
        break;
    }
    }
}

void Output_compare::time_base_changed() {
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        // A channel outside PWM mode with no recorded waveform and no pins has nothing to stop or
        // move.
        const Channel& c = channels_[k];
        if (pwm_mode(c.con) || c.recorded || c.pins != 0) plan(k, false);
    }
}

std::uint64_t Output_compare::high_cycles(std::uint16_t duty, std::uint16_t period,
                                          std::uint64_t prescale) {
    if (duty == 0) return 0;
    // Caps the high time at one period. With a period register of 99 and a prescale of 8, a duty
    // of 25 gives 200 of 800 cycles, and 150 gives 800, not 1200.
    if (duty > period) return period_cycles(period, prescale);
    return duty * prescale;
}

std::uint16_t Output_compare::mapped_pins(std::size_t channel) const {
    return machine_.board().pins_mapped_to(static_cast<int>(oc1_output_function + channel));
}

void Output_compare::update_pins(std::size_t channel, bool level) {
    Channel& c = channels_[channel];
    Board& board = machine_.board();
    std::uint16_t wanted = 0;
    if (pwm_mode(c.con)) {
        const std::uint16_t mapped = mapped_pins(channel);
        for (std::uint8_t bit = 0; bit < 16; ++bit)
            if ((mapped >> bit & 1) != 0 && board.has_device(Pin{'B', bit}))
                wanted = static_cast<std::uint16_t>(wanted | 1u << bit);
    }
    if (wanted == c.pins) return;
    // The level given counts only when the channel drove no pin before; otherwise an added pin
    // joins at the level the others have.
    if (c.pins == 0) c.level = level;
    for (std::uint8_t bit = 0; bit < 16; ++bit) {
        const std::uint16_t mask = static_cast<std::uint16_t>(1u << bit);
        if ((c.pins & mask) != 0 && (wanted & mask) == 0) board.unclaim(Pin{'B', bit});
        if ((c.pins & mask) == 0 && (wanted & mask) != 0)
            board.claim(Pin{'B', bit}, c.level ? Drive::high : Drive::low);
    }
    c.pins = wanted;
}

void Output_compare::drive(std::size_t channel, bool level) {
    Channel& c = channels_[channel];
    c.level = level;
    for (std::uint8_t bit = 0; bit < 16; ++bit)
        if ((c.pins >> bit & 1) != 0)
            machine_.board().claim(Pin{'B', bit}, level ? Drive::high : Drive::low);
}

void Output_compare::record(std::size_t channel, std::uint64_t cycle, std::uint64_t period,
                            std::uint64_t high) {
    Channel& c = channels_[channel];
    // Drops repeats: a stop is recorded only after a running waveform, and a waveform only if its
    // period or high time differs from the last one.
    if (period == 0 ? !c.recorded : c.recorded && c.period == period && c.high == high) return;
    events_.push_back({cycle, static_cast<int>(channel) + 1, period, high});
    c.recorded = period != 0;
    c.period = period;
    c.high = high;
}

void Output_compare::plan(std::size_t channel, bool enabled) {
    Channel& c = channels_[channel];
    Board& board = machine_.board();
    const Time_base time = timers_.time_base(timer_of(c.con));
    // PWM mode begins with the output high unless OCxR is 0; a pin taken later gets the level
    // the waveform has at the timer's count.
    update_pins(channel, enabled ? c.r != 0 : c.r != 0 && time.count < c.r);
    // Without a running time base no wrap will come, so both events are withdrawn and the stop is
    // recorded at the current cycle.
    if (!pwm_mode(c.con) || !time.running) {
        board.unschedule(*this, tag(channel, period_start));
        board.unschedule(*this, tag(channel, fall));
        record(channel, board.now(), 0, 0);
        return;
    }
    // The next wrap; a count above the period runs on to the roll-over first.
    const std::uint64_t ticks = time.count <= time.period
                                    ? std::uint64_t{time.period} - time.count + 1
                                    : 0x10000 - std::uint64_t{time.count} + time.period + 1;
    // Counts from the timer's last tick, not from now, so the part of a prescale step already gone
    // is kept. With period 99, a count of 30 leaves 70 ticks; a count of 120 leaves 65416 to the
    // roll-over and 100 more.
    const std::uint64_t start = time.last_tick + ticks * time.prescale;
    const std::uint64_t period = period_cycles(time.period, time.prescale);
    // Uses OCxRS, not OCxR, because the coming period start will latch it.
    const std::uint64_t high = high_cycles(c.rs, time.period, time.prescale);
    if (c.pins != 0 || c.rs != c.r || !c.recorded || period != c.period || high != c.high)
        board.schedule(*this, tag(channel, period_start), start);
    else
        board.unschedule(*this, tag(channel, period_start));
    // A duty above the period is never reached by the count, so the output stays high and no fall
    // is due.
    if (c.pins != 0 && c.level && time.count < c.r && c.r <= time.period)
        board.schedule(*this, tag(channel, fall),
                       time.last_tick + (std::uint64_t{c.r} - time.count) * time.prescale);
    else
        board.unschedule(*this, tag(channel, fall));
}

void Output_compare::on_event(int event_tag, std::uint64_t cycle) {
    // Undoes tag(): 3 is channel index 1 with fall, 2 the same channel's period start.
    const auto channel = static_cast<std::size_t>(event_tag / 2);
    Channel& c = channels_[channel];
    if (event_tag % 2 == fall) {
        drive(channel, false);
        return;
    }
    c.r = c.rs;
    const Time_base time = timers_.time_base(timer_of(c.con));
    const std::uint64_t period = period_cycles(time.period, time.prescale);
    record(channel, cycle, period, high_cycles(c.r, time.period, time.prescale));
    update_pins(channel, c.r != 0);
    Board& board = machine_.board();
    // With no pin to drive, the chain of period starts ends here; plan() starts it again when a
    // change needs one.
    if (c.pins == 0) {
        board.unschedule(*this, tag(channel, fall));
        return;
    }
    drive(channel, c.r != 0);
    if (c.r != 0 && c.r <= time.period)
        board.schedule(*this, tag(channel, fall), cycle + std::uint64_t{c.r} * time.prescale);
    else
        board.unschedule(*this, tag(channel, fall));
    board.schedule(*this, tag(channel, period_start), cycle + period);
}

} // namespace sim
