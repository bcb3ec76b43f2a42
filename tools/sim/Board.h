#pragma once
// The board around the part: one line per port pin, driven by the part (TRISx, LATx, ODCx),
// by a peripheral that owns the pin, by the pin devices a test attaches and by pull-ups the
// test declares. Any low driver wins; else a high driver or a pull-up makes the line high;
// else it floats and reads 0. Every change of a line is stamped with the cycle it happened at.
//
// Devices and peripherals act at later cycles through scheduled events; the machine runs up to
// the next one, so a change lands at the first instruction boundary at or after its cycle and
// carries its own cycle.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace sim {

class Machine;
class Peripheral;

// A port pin: port 'A' or 'B', bit 0..15.
struct Pin {
    char port = 'A';
    std::uint8_t bit = 0;
    friend bool operator==(Pin, Pin) = default;
};

// What one driver puts on a line.
enum class Drive : std::uint8_t { released, low, high };

// A change of a line: its new level, or that it started or stopped floating.
struct Level_event {
    std::uint64_t cycle;
    char port;
    std::uint8_t bit;
    bool level;
    bool floating = false; // nothing drives the line and no pull-up holds it (it reads 0)
};

// A line driven high by one driver and low by another, from the cycle it began.
struct Contention_event {
    std::uint64_t cycle;
    char port;
    std::uint8_t bit;
};

// What a pin device is told of one of its pins: a change of the line's level or of the part's
// own drive of the pin.
struct Pin_change {
    std::uint64_t cycle;
    Pin pin;
    bool level;
    bool floating;
    bool part_output; // TRISx bit 0: the part's port drives the pin (low, or high unless ODCx)
    bool latch;       // the LATx bit
    Drive part_drive; // what the part itself puts on the line
};

// A model of what is wired to some pins: a terminal, an EEPROM, a display, a sensor.
class Pin_device {
  public:
    virtual ~Pin_device() = default;
    // The machine was reset: every drive of the device is released, its pending drives dropped.
    virtual void on_reset(class Board&) {}
    // A change on one of the device's pins (also the changes its own drives make).
    virtual void on_change(class Board&, const Pin_change&) {}
};

class Board {
  public:
    explicit Board(Machine& machine);
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The machine's cycle count: the count after the instruction that is running or last ran.
    std::uint64_t now() const;

    // The instruction clock, for models that work in time (Declare Xtal / 2 for the compiled
    // programs); 4 MHz unless set.
    void set_clock(double fcy_hz) { fcy_hz_ = fcy_hz; }
    double clock_hz() const { return fcy_hz_; }
    // Cycles in a time (rounded to the nearest cycle) and the time of cycles.
    std::uint64_t cycles_in_us(double us) const;
    double us_of(std::uint64_t cycles) const { return static_cast<double>(cycles) * 1e6 / fcy_hz_; }

    // Devices. A device is told of changes on the pins it is attached to; attaching it again
    // adds pins. The board does not own it: it must outlive the board or be detached.
    void attach(Pin_device& device, std::initializer_list<Pin> pins);
    void attach(Pin_device& device, std::span<const Pin> pins);
    void detach(Pin_device& device);
    // A device's drive of a pin, now, or at a cycle (now if that has passed). A scheduled drive
    // of a pin replaces the device's earlier scheduled drive of it; drive() and cancel() drop it.
    void drive(Pin_device& device, Pin pin, Drive drive);
    void drive_at(Pin_device& device, Pin pin, Drive drive, std::uint64_t cycle);
    void cancel(Pin_device& device, Pin pin);
    // The cycle of the device's pending drive of the pin, 0 when none.
    std::uint64_t pending_drive(const Pin_device& device, Pin pin) const;

    // A pull-up on a pin (kept across resets, like the test's own drive).
    void set_pull_up(Pin pin, bool on);
    // The test's own driver of a port: 1 bits drive high, 0 bits release. Kept across resets.
    void set_test_drive(char port, std::uint16_t high_bits);
    std::uint16_t test_drive(char port) const { return ports_[index(port)].test_high; }

    // A pin left analog (its AD1PCFG bit 0, where the pin has an analog input) reads 0 on the
    // part. Off by default: lines read their level, as the compiled programs expect.
    void analog_pins_read_zero(bool on);

    bool level(Pin pin) const { return (ports_[index(pin.port)].level >> pin.bit & 1) != 0; }
    bool floating(Pin pin) const { return (ports_[index(pin.port)].floating >> pin.bit & 1) != 0; }
    // The 16 line levels of a port.
    std::uint16_t levels(char port) const { return ports_[index(port)].level; }
    // What a PORTx read gives.
    std::uint16_t port_read(int port) const;
    // After AD1PCFG changed: PORTx reads again as port_read() gives them.
    void refresh_port_reads();

    const std::vector<Level_event>& level_events() const { return level_events_; }
    const std::vector<Contention_event>& contentions() const { return contentions_; }
    // Whether a device is attached to the pin.
    bool has_device(Pin pin) const;

    // For peripherals. A peripheral that owns a pin replaces the part's port drive of it.
    void claim(Pin pin, Drive drive);
    void unclaim(Pin pin);
    bool claimed(Pin pin) const { return (ports_[index(pin.port)].owned >> pin.bit & 1) != 0; }
    // The pins the peripheral pin select puts an output function on (an RPORx field holding
    // its number), as port B bits: RPn is RBn on the three devices.
    std::uint16_t pins_mapped_to(int output_function) const;
    // A callback of the peripheral at a cycle (tag tells it which); schedule() of the same
    // peripheral and tag replaces the earlier one.
    void schedule(Peripheral& peripheral, int tag, std::uint64_t cycle);
    void unschedule(Peripheral& peripheral, int tag);
    // The peripheral's on_line is called at each change of the pin's level.
    void watch(Pin pin, Peripheral& peripheral);
    void unwatch(Pin pin, Peripheral& peripheral);

    // For the machine.
    // The part's port registers of a port changed (cycle: now()).
    void part_changed(int port, std::uint16_t tris, std::uint16_t lat, std::uint16_t odc);
    // Reset: drives of devices and peripherals released, events dropped, devices told.
    void reset();
    // The earliest scheduled event's cycle; ~0 when none.
    std::uint64_t next_event() const { return next_event_; }
    // Runs the events due at now(), in cycle order, each stamped with its own cycle.
    void run_due_events();

    static int index(char port) { return port == 'B' || port == 'b' ? 1 : 0; }
    static char port_letter(int port) { return port == 0 ? 'A' : 'B'; }

  private:
    struct Port {
        std::uint16_t tris = 0xFFFF, lat = 0, odc = 0;
        std::uint16_t owned = 0, owned_low = 0, owned_high = 0;
        std::uint16_t device_low = 0, device_high = 0;
        std::uint16_t test_high = 0, pull_up = 0;
        std::uint16_t level = 0, floating = 0xFFFF, contention = 0;
        std::uint16_t attached = 0; // pins some device listens on
        std::uint16_t watched = 0;  // pins some peripheral watches
    };
    struct Attached {
        Pin_device* device;
        std::vector<Pin> pins;
        std::array<std::uint16_t, 2> low{}, high{};
    };
    struct Event {
        std::uint64_t cycle;
        std::uint64_t order;    // ties run in the order they were scheduled
        Pin_device* device;     // a drive, or
        Peripheral* peripheral; // a callback
        Pin pin;
        Drive drive;
        int tag;
    };
    struct Watch {
        Pin pin;
        Peripheral* peripheral;
    };

    Attached* find(const Pin_device& device);
    const Attached* find(const Pin_device& device) const;
    void set_device_drive(Attached& a, Pin pin, Drive drive);
    // Levels of a port from its drivers; records and tells what changed since before.
    void update(int port, std::uint64_t cycle, std::uint16_t part_before_tris,
                std::uint16_t part_before_lat, std::uint16_t part_before_odc);
    void recompute(int port, std::uint64_t cycle) {
        const Port& p = ports_[port];
        update(port, cycle, p.tris, p.lat, p.odc);
    }
    void refresh_next_event();

    Machine& machine_;
    double fcy_hz_ = 4e6;
    bool analog_zero_ = false;
    std::array<Port, 2> ports_{};
    std::vector<Attached> devices_;
    std::vector<Event> events_;
    std::vector<Watch> watches_;
    std::uint64_t next_event_ = ~std::uint64_t{0};
    std::uint64_t order_ = 0;
    std::uint64_t event_cycle_ = 0; // the cycle of the event being run (else now())
    bool in_event_ = false;
    std::vector<Level_event> level_events_;
    std::vector<Contention_event> contentions_;
};

} // namespace sim
