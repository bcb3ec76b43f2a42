/*
 * Counts timers lazily: rather than stepping each cycle, it works out from the cycles since a
 * timer's last tick how far the count has moved and whether it wrapped. Register accesses and the
 * interrupt controller's callback first bring the counts up to now, so a change of settings
 * applies only from that cycle on. Where a timer's interrupt is enabled, the next wrap is also put
 * on the board as an event, so its flag is raised at the right cycle without any access. Each path
 * that changes state ends by computing those events again.
 */
#include "tools/sim/Timers.h"

#include "tools/sim/Interrupt_controller.h"
#include "tools/sim/Machine.h"
#include "tools/sim/Output_compare.h"

namespace sim {

namespace {

enum class Kind : std::uint8_t { tmr, pr, con, hold };

// One row of the address map. A hold row carries the number of the pair's high timer, 3 or 5.
struct Register {
    std::uint16_t address;
    int timer;
    Kind kind;
};

// The same addresses on the three devices.
constexpr Register registers[] = {
    {0x0100, 1, Kind::tmr}, {0x0102, 1, Kind::pr},   {0x0104, 1, Kind::con},
    {0x0106, 2, Kind::tmr}, {0x0108, 3, Kind::hold}, {0x010A, 3, Kind::tmr},
    {0x010C, 2, Kind::pr},  {0x010E, 3, Kind::pr},   {0x0110, 2, Kind::con},
    {0x0112, 3, Kind::con}, {0x0114, 4, Kind::tmr},  {0x0116, 5, Kind::hold},
    {0x0118, 5, Kind::tmr}, {0x011A, 4, Kind::pr},   {0x011C, 5, Kind::pr},
    {0x011E, 4, Kind::con}, {0x0120, 5, Kind::con},
};

const Register* register_at(std::uint16_t address) {
    for (const Register& r : registers)
        if (r.address == address) return &r;
    return nullptr;
}

constexpr std::uint16_t ton = 1 << 15, tgate = 1 << 6, t32 = 1 << 3, tcs = 1 << 1;

// The TxCON bits each timer has: TON, TSIDL, TGATE, TCKPS and TCS, with TSYNC on timer 1 and
// T32 on timers 2 and 4.
std::uint16_t control_bits(int timer) {
    if (timer == 1) return 0xA076;
    return timer == 2 || timer == 4 ? 0xA07A : 0xA072;
}

// TxIF's interrupt request.
constexpr int flag_of[] = {irq::t1, irq::t2, irq::t3, irq::t4, irq::t5};

// Several wraps in one step are reported as one, since they raise the same flag.
struct Advanced {
    std::uint64_t count;
    bool wrapped;
};

// A count ticks times on from count: past the period it runs on to the width's roll-over (no
// match there), then wraps to 0 on the tick after it equals the period.
Advanced advance_count(std::uint64_t count, std::uint64_t period, std::uint64_t modulus,
                       std::uint64_t ticks) {
    if (count > period) {
        const std::uint64_t to_roll_over = modulus - count;
        if (ticks < to_roll_over) return {count + ticks, false};
        ticks -= to_roll_over;
        count = 0;
    }
    // With count 5, period 9 and 27 ticks, the wrap takes 5 ticks and the other 22 leave 22 % 10 =
    // 2. A count starting at 0xFFFE with the same period first spends 2 ticks on reaching 0.
    const std::uint64_t to_wrap = period - count + 1;
    if (ticks < to_wrap) return {count + ticks, false};
    return {(ticks - to_wrap) % (period + 1), true};
}

} // namespace

Timers::Timers(Machine& machine, Interrupt_controller& interrupts)
    : machine_(machine), interrupts_(interrupts) {
    // The events are computed again here because they depend on which interrupts are enabled. The
    // callback holds this, so the object must not move or die while the controller can call it.
    interrupts_.add_source([this] {
        bring_up_to(machine_.board().now());
        reschedule();
    });
}

void Timers::map_registers() {
    for (const Register& r : registers) machine_.map_sfr(r.address, *this);
}

void Timers::reset() {
    timers_ = {};
    hold3_ = 0;
    hold5_ = 0;
}

bool Timers::pairs(int number) const {
    return (number == 2 || number == 4) &&
           (timers_[static_cast<std::size_t>(number - 1)].con & t32) != 0;
}

bool Timers::counts(int number) const {
    // An external clock or a gate is not simulated: the timer counts nothing then.
    const std::uint16_t con = timers_[static_cast<std::size_t>(number - 1)].con;
    // The high timer of a pair is refused whatever its own TON says, so its count is not advanced
    // twice.
    return (con & ton) != 0 && (con & (tcs | tgate)) == 0 && !paired(number);
}

std::uint64_t Timers::prescale(int number) const {
    static constexpr std::uint64_t by_tckps[] = {1, 8, 64, 256};
    return by_tckps[timers_[static_cast<std::size_t>(number - 1)].con >> 4 & 3];
}

void Timers::advance(int number, std::uint64_t cycle) {
    Timer& t = timer(number);
    if (!counts(number) || cycle <= t.last_tick) return;
    const std::uint64_t step = prescale(number);
    const std::uint64_t ticks = (cycle - t.last_tick) / step;
    if (ticks == 0) return;
    // Only whole ticks are consumed, which keeps the prescaler's phase: at 1:8 from cycle 100,
    // cycle 125 gives 3 ticks and a last tick at 124, and the odd cycle counts towards the next.
    t.last_tick += ticks * step;
    int flag_timer = number;
    Advanced a{};
    if (pairs(number)) {
        Timer& high = timer(number + 1);
        a = advance_count(std::uint64_t{high.tmr} << 16 | t.tmr,
                          std::uint64_t{high.pr} << 16 | t.pr, std::uint64_t{1} << 32, ticks);
        high.tmr = static_cast<std::uint16_t>(a.count >> 16);
        flag_timer = number + 1;
    } else {
        a = advance_count(t.tmr, t.pr, 0x10000, ticks);
    }
    t.tmr = static_cast<std::uint16_t>(a.count);
    if (a.wrapped) interrupts_.raise(flag_of[flag_timer - 1]);
}

void Timers::bring_up_to(std::uint64_t cycle) {
    for (int number = 1; number <= 5; ++number) advance(number, cycle);
}

void Timers::restart_prescaler(int number, std::uint64_t cycle) {
    timer(number).last_tick = cycle;
}

// Callers bring the counts up to date first, or a match found here could lie in the past. A pair's
// event carries the low timer's number, though the enable tested is the high timer's.
void Timers::reschedule() {
    Board& board = machine_.board();
    for (int number = 1; number <= 5; ++number) {
        const int flag_timer = pairs(number) ? number + 1 : number;
        if (!counts(number) || !interrupts_.enabled(flag_of[flag_timer - 1])) {
            board.unschedule(*this, number);
            continue;
        }
        const Timer& t = timer(number);
        std::uint64_t count = t.tmr, period = t.pr, modulus = 0x10000;
        if (pairs(number)) {
            const Timer& high = timer(number + 1);
            count |= std::uint64_t{high.tmr} << 16;
            period |= std::uint64_t{high.pr} << 16;
            modulus = std::uint64_t{1} << 32;
        }
        // Must agree with advance_count, or the event would miss the wrap: count 5 with period 9
        // gives 5 ticks, count 0xFFFE gives 2 + 10 = 12.
        const std::uint64_t ticks =
            count > period ? modulus - count + period + 1 : period - count + 1;
        board.schedule(*this, number, t.last_tick + ticks * prescale(number));
    }
}

void Timers::on_event(int tag, std::uint64_t cycle) {
    (void)tag;
    bring_up_to(cycle);
    reschedule();
}

Time_base Timers::time_base(int timer_number) {
    const std::uint64_t now = machine_.board().now();
    advance(timer_number, now);
    const Timer& t = timer(timer_number);
    Time_base base;
    // A pair is reported as not running through either of its halves.
    base.running = counts(timer_number) && !pairs(timer_number);
    base.prescale = prescale(timer_number);
    base.period = t.pr;
    base.count = t.tmr;
    base.last_tick = t.last_tick;
    return base;
}

std::uint16_t Timers::peek(std::uint16_t address) {
    const Register* r = register_at(address);
    if (r == nullptr) return 0;
    // Even a peek can raise a timer's flag here, but it leaves the hold registers alone.
    bring_up_to(machine_.board().now());
    const Timer& t = timer(r->timer);
    switch (r->kind) {
    case Kind::tmr:
        return t.tmr;
    case Kind::pr:
        return t.pr;
    case Kind::con:
        return t.con;
    case Kind::hold:
        return r->timer == 3 ? hold3_ : hold5_;
    }
    return 0;
}

std::uint16_t Timers::read(std::uint16_t address) {
    // This brings the pair up to date first, so the high word latched below belongs to the same
    // moment as the low word returned.
    const std::uint16_t value = peek(address);
    // Reading the low word of a 32-bit timer latches its high word.
    const Register* r = register_at(address);
    if (r != nullptr && r->kind == Kind::tmr && pairs(r->timer))
        (r->timer == 2 ? hold3_ : hold5_) = timer(r->timer + 1).tmr;
    return value;
}

void Timers::write(std::uint16_t address, std::uint16_t value) {
    const Register* r = register_at(address);
    if (r == nullptr) return;
    // Output compare's period starts due by now come first: they belong to the old settings.
    machine_.board().run_due_events();
    const std::uint64_t now = machine_.board().now();
    // Elapsed ticks are counted under the old period and prescaler before either changes.
    bring_up_to(now);
    Timer& t = timer(r->timer);
    switch (r->kind) {
    case Kind::tmr:
        t.tmr = value;
        // A pair keeps its last tick in the low timer, so writing the high half restarts that one.
        restart_prescaler(paired(r->timer) ? r->timer - 1 : r->timer, now);
        break;
    case Kind::pr:
        // The prescaler runs on. A period set below the count delays the match past the roll-over:
        // TMR 100 with PR 50 wraps after 65436 + 51 ticks.
        t.pr = value;
        break;
    case Kind::con: {
        const bool paired_before = pairs(r->timer);
        // The mask keeps T32 out of timers 1, 3 and 5, so a pair's high timer is at most 5.
        t.con = static_cast<std::uint16_t>(value & control_bits(r->timer));
        restart_prescaler(r->timer, now);
        // The high timer of a pair counts on its own again from here.
        if (paired_before != pairs(r->timer)) restart_prescaler(r->timer + 1, now);
        break;
    }
    case Kind::hold:
        (r->timer == 3 ? hold3_ : hold5_) = value;
        break;
    }
    reschedule();
    // Told last, so that a call back to time_base sees the new settings.
    if (output_compare_ != nullptr && (r->timer == 2 || r->timer == 3))
        output_compare_->time_base_changed();
}

} // namespace sim
