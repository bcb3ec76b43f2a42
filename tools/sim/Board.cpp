/*
 * Works out the level of each port line from its drivers, records the changes and runs drives and
 * callbacks at their cycles. Outside reset(), which sets the lines directly, a changed driver
 * leads to update(), which stores the new state and then tells devices and watching peripherals;
 * these may drive again and so re-enter it. Events sit in an unsorted list, and
 * refresh_next_event() must follow a change of that list so that the machine knows how far it may
 * run. While an event runs, now() gives the event's cycle, which stamps whatever it causes.
 */
#include "tools/sim/Board.h"

#include "tools/sim/Machine.h"
#include "tools/sim/Peripheral.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr std::uint64_t no_event = ~std::uint64_t{0};

std::uint16_t bit_of(Pin pin) {
    return static_cast<std::uint16_t>(1u << (pin.bit & 15));
}

} // namespace

Board::Board(Machine& machine) : machine_(machine) {}

std::uint64_t Board::now() const {
    // Events run between instructions, so the machine's count may already be past the event's
    // cycle: one due at 101 and run at 102 still stamps its changes 101.
    return in_event_ ? event_cycle_ : machine_.cycles();
}

std::uint64_t Board::cycles_in_us(double us) const {
    const double cycles = std::round(us * fcy_hz_ / 1e6);
    // A time of zero or less gives 0, as converting a negative double to an unsigned integer is
    // undefined. At 4 MHz, 0.25 us is 1 cycle and 0.1 us rounds to 0.
    return cycles <= 0 ? 0 : static_cast<std::uint64_t>(cycles);
}

// ---- devices

Board::Attached* Board::find(const Pin_device& device) {
    // The pointer returned leads into devices_, so it holds only until a device is added or
    // removed.
    for (Attached& a : devices_)
        if (a.device == &device) return &a;
    return nullptr;
}

const Board::Attached* Board::find(const Pin_device& device) const {
    for (const Attached& a : devices_)
        if (a.device == &device) return &a;
    return nullptr;
}

void Board::attach(Pin_device& device, std::initializer_list<Pin> pins) {
    attach(device, std::span<const Pin>(pins.begin(), pins.size()));
}

void Board::attach(Pin_device& device, std::span<const Pin> pins) {
    Attached* a = find(device);
    if (a == nullptr) {
        devices_.push_back({&device, {}, {}, {}});
        a = &devices_.back();
    }
    for (const Pin pin : pins) {
        // Attaching the same pin twice keeps one entry, so the device gets one notice for each
        // change. It is not told of the line's present level here.
        if (std::find(a->pins.begin(), a->pins.end(), pin) == a->pins.end()) a->pins.push_back(pin);
        ports_[index(pin.port)].attached |= bit_of(pin);
    }
}

void Board::detach(Pin_device& device) {
    Attached* a = find(device);
    if (a == nullptr) return;
    std::erase_if(events_, [&](const Event& e) { return e.device == &device; });
    refresh_next_event();
    const std::array<std::uint16_t, 2> low = a->low, high = a->high;
    devices_.erase(devices_.begin() + (a - devices_.data()));
    // Other devices may share these pins, so the port's masks are rebuilt from those that remain
    // instead of clearing this device's bits.
    for (int p = 0; p < 2; ++p) {
        Port& port = ports_[p];
        port.attached = 0;
        port.device_low = 0;
        port.device_high = 0;
        for (const Attached& other : devices_) {
            for (const Pin pin : other.pins)
                if (index(pin.port) == p) port.attached |= bit_of(pin);
            port.device_low |= other.low[p];
            port.device_high |= other.high[p];
        }
        if ((low[p] | high[p]) != 0) recompute(p, now());
    }
}

void Board::set_device_drive(Attached& a, Pin pin, Drive drive) {
    const int p = index(pin.port);
    const std::uint16_t bit = bit_of(pin);
    const std::uint16_t low = drive == Drive::low ? bit : 0;
    const std::uint16_t high = drive == Drive::high ? bit : 0;
    // Driving a pin as it is already driven ends here, with no recompute and no notice.
    if ((a.low[p] & bit) == low && (a.high[p] & bit) == high) return;
    a.low[p] = static_cast<std::uint16_t>((a.low[p] & ~bit) | low);
    a.high[p] = static_cast<std::uint16_t>((a.high[p] & ~bit) | high);
    Port& port = ports_[p];
    // Two devices can hold the same line low. The masks are gathered from all of them, so
    // releasing one drive leaves the other in force.
    port.device_low = 0;
    port.device_high = 0;
    for (const Attached& other : devices_) {
        port.device_low |= other.low[p];
        port.device_high |= other.high[p];
    }
    recompute(p, now());
}

void Board::drive(Pin_device& device, Pin pin, Drive drive) {
    Attached* a = find(device);
    if (a == nullptr) {
        attach(device, {pin});
        a = find(device);
    }
    // A drive scheduled earlier would otherwise still run at its cycle and undo this one.
    cancel(device, pin);
    set_device_drive(*a, pin, drive);
}

void Board::drive_at(Pin_device& device, Pin pin, Drive drive, std::uint64_t cycle) {
    if (find(device) == nullptr) attach(device, {pin});
    cancel(device, pin);
    events_.push_back({std::max(cycle, now()), order_++, &device, nullptr, pin, drive, 0});
    refresh_next_event();
}

void Board::cancel(Pin_device& device, Pin pin) {
    const auto before = events_.size();
    std::erase_if(events_, [&](const Event& e) { return e.device == &device && e.pin == pin; });
    if (events_.size() != before) refresh_next_event();
}

std::uint64_t Board::pending_drive(const Pin_device& device, Pin pin) const {
    // The first match is the only one, since drive_at() cancels the device's earlier drive of the
    // pin before adding another.
    for (const Event& e : events_)
        if (e.device == &device && e.pin == pin) return e.cycle;
    return 0;
}

bool Board::has_device(Pin pin) const {
    return (ports_[index(pin.port)].attached & bit_of(pin)) != 0;
}

void Board::set_pull_up(Pin pin, bool on) {
    Port& port = ports_[index(pin.port)];
    const std::uint16_t bit = bit_of(pin);
    port.pull_up = static_cast<std::uint16_t>(on ? port.pull_up | bit : port.pull_up & ~bit);
    recompute(index(pin.port), now());
}

void Board::set_test_drive(char port, std::uint16_t high_bits) {
    ports_[index(port)].test_high = high_bits;
    recompute(index(port), now());
}

void Board::analog_pins_read_zero(bool on) {
    analog_zero_ = on;
    refresh_port_reads();
}

std::uint16_t Board::port_read(int port) const {
    std::uint16_t value = ports_[port].level;
    // Only the value the program reads is masked. The line keeps its level, so devices and level()
    // still see what the drivers make of it.
    if (analog_zero_) {
        // AD1PCFG (AD1PCFGL): a 0 bit leaves its ANx input analog.
        const std::uint16_t pcfg = machine_.peek_word(reg::ad1pcfg);
        for (const Analog_pin& a : analog_pins())
            if (a.port == port_letter(port) && (pcfg >> a.channel & 1) == 0)
                value = static_cast<std::uint16_t>(value & ~(1u << a.bit));
    }
    return value;
}

void Board::refresh_port_reads() {
    for (int p = 0; p < 2; ++p) machine_.store_port_read(p, port_read(p));
}

// ---- peripherals

void Board::claim(Pin pin, Drive drive) {
    // Claiming a pin again changes its drive. With Drive::released the pin stays owned with
    // neither bit set, so the port's latch remains cut off and other drivers or a pull-up decide
    // the level.
    Port& port = ports_[index(pin.port)];
    const std::uint16_t bit = bit_of(pin);
    port.owned |= bit;
    port.owned_low = static_cast<std::uint16_t>(drive == Drive::low ? port.owned_low | bit
                                                                    : port.owned_low & ~bit);
    port.owned_high = static_cast<std::uint16_t>(drive == Drive::high ? port.owned_high | bit
                                                                      : port.owned_high & ~bit);
    recompute(index(pin.port), now());
}

std::uint16_t Board::pins_mapped_to(int output_function) const {
    // RPOR0..RPOR7: the 5-bit field of RPn at bit 0 for an even n, at bit 8 for an odd one.
    constexpr std::uint16_t rpor0 = 0x06C0;
    std::uint16_t pins = 0;
    for (int n = 0; n < 16; ++n) {
        // Two pins share a word: for n = 5, 5 / 2 * 2 is 4, so the word is at 0x06C4 and the field
        // is in its high byte.
        const std::uint16_t word =
            machine_.peek_word(static_cast<std::uint16_t>(rpor0 + n / 2 * 2));
        if (((n % 2 != 0 ? word >> 8 : word) & 0x1F) == output_function)
            pins = static_cast<std::uint16_t>(pins | 1u << n);
    }
    return pins;
}

void Board::unclaim(Pin pin) {
    Port& port = ports_[index(pin.port)];
    const std::uint16_t bit = bit_of(pin);
    if ((port.owned & bit) == 0) return;
    port.owned = static_cast<std::uint16_t>(port.owned & ~bit);
    port.owned_low = static_cast<std::uint16_t>(port.owned_low & ~bit);
    port.owned_high = static_cast<std::uint16_t>(port.owned_high & ~bit);
    recompute(index(pin.port), now());
}

void Board::schedule(Peripheral& peripheral, int tag, std::uint64_t cycle) {
    std::erase_if(events_,
                  [&](const Event& e) { return e.peripheral == &peripheral && e.tag == tag; });
    events_.push_back(
        {std::max(cycle, now()), order_++, nullptr, &peripheral, {}, Drive::released, tag});
    refresh_next_event();
}

void Board::unschedule(Peripheral& peripheral, int tag) {
    std::erase_if(events_,
                  [&](const Event& e) { return e.peripheral == &peripheral && e.tag == tag; });
    refresh_next_event();
}

void Board::watch(Pin pin, Peripheral& peripheral) {
    for (const Watch& w : watches_)
        if (w.pin == pin && w.peripheral == &peripheral) return;
    watches_.push_back({pin, &peripheral});
    ports_[index(pin.port)].watched |= bit_of(pin);
}

void Board::unwatch(Pin pin, Peripheral& peripheral) {
    std::erase_if(watches_,
                  [&](const Watch& w) { return w.pin == pin && w.peripheral == &peripheral; });
    Port& port = ports_[index(pin.port)];
    port.watched = static_cast<std::uint16_t>(port.watched & ~bit_of(pin));
    // Another peripheral may still watch this pin, in which case its bit is set again.
    for (const Watch& w : watches_)
        if (w.pin.port == pin.port && w.pin.bit == pin.bit) port.watched |= bit_of(pin);
}

// ---- the machine's side

void Board::part_changed(int port, std::uint16_t tris, std::uint16_t lat, std::uint16_t odc) {
    Port& p = ports_[port];
    // update() needs the old values to see a change of the part's own drive that leaves the line
    // as it was; recompute() passes the present ones, so it reports none.
    const std::uint16_t old_tris = p.tris, old_lat = p.lat, old_odc = p.odc;
    p.tris = tris;
    p.lat = lat;
    p.odc = odc;
    update(port, now(), old_tris, old_lat, old_odc);
}

void Board::reset() {
    events_.clear();
    next_event_ = no_event;
    for (Attached& a : devices_) {
        a.low = {};
        a.high = {};
    }
    for (Port& p : ports_) {
        p.tris = 0xFFFF;
        p.lat = 0;
        p.odc = 0;
        p.owned = p.owned_low = p.owned_high = 0;
        p.device_low = p.device_high = 0;
    }
    level_events_.clear();
    contentions_.clear();
    // The lines as reset leaves them, recorded as the state the events start from.
    for (int p = 0; p < 2; ++p) {
        // With all pins inputs and the other drives released, only the test's drive and the
        // pull-ups are left, and nothing can pull a line low.
        Port& port = ports_[p];
        const std::uint16_t high = port.test_high;
        port.level = static_cast<std::uint16_t>(high | port.pull_up);
        port.floating = static_cast<std::uint16_t>(~(high | port.pull_up));
        port.contention = 0;
        machine_.store_port_read(p, port_read(p));
    }
    // Devices are told last, when both ports are settled, so a drive made from on_reset() is
    // recorded as a change from the reset state.
    for (Attached& a : devices_) a.device->on_reset(*this);
}

void Board::refresh_next_event() {
    next_event_ = no_event;
    for (const Event& e : events_) next_event_ = std::min(next_event_, e.cycle);
    machine_.limit_plain_run(next_event_);
}

void Board::run_due_events() {
    // The limit is the machine's count, not now(). An event may schedule another within it, which
    // runs in this same call: with a limit of 130, one at 100 can add one at 120.
    const std::uint64_t until = machine_.cycles();
    while (next_event_ <= until) {
        // Ties go to the lower order number: events at 120 (order 7), 100 (order 9) and 100 (order
        // 8) run as 100/8, 100/9, 120/7.
        auto first = events_.begin();
        for (auto it = events_.begin(); it != events_.end(); ++it)
            if (it->cycle < first->cycle || (it->cycle == first->cycle && it->order < first->order))
                first = it;
        // The event is copied and removed before it runs, because what it calls may add or drop
        // events and so move the list's contents.
        const Event e = *first;
        events_.erase(first);
        refresh_next_event();
        const bool was_in_event = in_event_;
        const std::uint64_t was_cycle = event_cycle_;
        in_event_ = true;
        event_cycle_ = e.cycle;
        if (e.device != nullptr) {
            if (Attached* a = find(*e.device)) set_device_drive(*a, e.pin, e.drive);
        } else {
            e.peripheral->on_event(e.tag, e.cycle);
        }
        in_event_ = was_in_event;
        event_cycle_ = was_cycle;
    }
}

void Board::update(int port, std::uint64_t cycle, std::uint16_t old_tris, std::uint16_t old_lat,
                   std::uint16_t old_odc) {
    Port& p = ports_[port];
    const auto out = static_cast<std::uint16_t>(~p.tris & ~p.owned);
    const auto low = static_cast<std::uint16_t>((out & ~p.lat) | p.owned_low | p.device_low);
    const auto high_drivers = static_cast<std::uint16_t>((out & p.lat & ~p.odc) | p.owned_high |
                                                         p.device_high | p.test_high);
    // Low wins over everything. If a device pulls low a line the part drives high, the level is 0
    // and it counts as contention; a pull-up held low does not, as it is not among the high
    // drivers. A latch of 1 with ODCx set drives neither way.
    const auto level = static_cast<std::uint16_t>(~low & (high_drivers | p.pull_up));
    const auto floating = static_cast<std::uint16_t>(~low & ~high_drivers & ~p.pull_up);
    const auto contention = static_cast<std::uint16_t>(low & high_drivers);

    // A line that goes from driven low to floating still reads 0, yet it counts as a change.
    const auto changed = static_cast<std::uint16_t>((level ^ p.level) | (floating ^ p.floating));
    const auto new_contention = static_cast<std::uint16_t>(contention & ~p.contention);
    const auto part_changed =
        static_cast<std::uint16_t>((old_tris ^ p.tris) | (old_lat ^ p.lat) | (old_odc ^ p.odc));
    // The new state is stored before anyone is told, so an update() entered again from a notice
    // compares with it and does not record the same change twice.
    p.level = level;
    p.floating = floating;
    p.contention = contention;
    if ((changed | new_contention) == 0 && (part_changed & (p.attached | p.watched)) == 0) return;
    const char letter = port_letter(port);
    for (int bit = 0; bit < 16; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        if ((changed & mask) != 0)
            level_events_.push_back({cycle, letter, static_cast<std::uint8_t>(bit),
                                     (level & mask) != 0, (floating & mask) != 0});
        if ((new_contention & mask) != 0)
            contentions_.push_back({cycle, letter, static_cast<std::uint8_t>(bit)});
    }
    if (changed != 0) machine_.store_port_read(port, port_read(port));

    // Tell the devices and the watching peripherals; they may drive again from here.
    const auto tell = static_cast<std::uint16_t>((changed | part_changed) & p.attached);
    // Watching peripherals hear only of changes of the line, while devices also hear when the
    // part's registers change and the line does not.
    const auto watched = static_cast<std::uint16_t>(changed & p.watched);
    if ((tell | watched) == 0) return;
    for (int bit = 0; bit < 16; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        if (((tell | watched) & mask) == 0) continue;
        const Pin pin{letter, static_cast<std::uint8_t>(bit)};
        // The state as it is now (an earlier notice may have changed it).
        const Port& q = ports_[port];
        if ((watched & mask) != 0) {
            // on_line() may add or remove watches, which would upset a walk over watches_ itself.
            const std::vector<Watch> watches = watches_;
            for (const Watch& w : watches)
                if (w.pin == pin) w.peripheral->on_line(pin, (q.level & mask) != 0, cycle);
        }
        if ((tell & mask) == 0) continue;
        const bool output = (q.tris & mask) == 0 && (q.owned & mask) == 0;
        const bool latch = (q.lat & mask) != 0;
        // For an owned pin the owner's drive is reported. For a port output with a latch of 1 and
        // ODCx set, the drive is released although part_output is true.
        Drive part = Drive::released;
        if ((q.owned & mask) != 0)
            part = (q.owned_low & mask) != 0    ? Drive::low
                   : (q.owned_high & mask) != 0 ? Drive::high
                                                : Drive::released;
        else if (output)
            part = !latch ? Drive::low : (q.odc & mask) != 0 ? Drive::released : Drive::high;
        const Pin_change change{cycle,
                                pin,
                                (q.level & mask) != 0,
                                (q.floating & mask) != 0,
                                output || (q.owned & mask) != 0,
                                latch,
                                part};
        // A device may detach others from its notice: walk a copy of the list.
        std::vector<Pin_device*> listeners;
        for (const Attached& a : devices_)
            if (std::find(a.pins.begin(), a.pins.end(), pin) != a.pins.end())
                listeners.push_back(a.device);
        // Each pointer is looked up again before use, so a device detached by an earlier listener
        // is skipped.
        for (Pin_device* d : listeners)
            if (find(*d) != nullptr) d->on_change(*this, change);
    }
}

} // namespace sim
