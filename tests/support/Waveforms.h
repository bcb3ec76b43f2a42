#pragma once
// Decoders from a run's line changes (sim::Board::level_events()) to what the I/O command tests
// check: asynchronous bytes, I2C transactions and synchronous shifts, each with the times the
// edges show, in cycles. A decoder reports every framing error, bus error and glitch it meets
// as a fault with its cycle, and decodes on from there; it never passes over one.
//
//   const auto rx = waves::decode_async(m.board().level_events(), {'B', 7},
//                                       {.cycles_per_bit = 416});
//   EXPECT_EQ(rx.data(), (std::vector<unsigned>{'O', 'K'})) << rx.faults;
//
// Events are taken in cycle order; changes at one cycle in the order they were recorded. A
// floating line is low, as the part reads it. Each decoder takes the line's level before the
// first event; the default is the protocol's idle level.
//
// The encoders at the end write synthetic events for the same three shapes, at given timings,
// so that the decoders can be proven without a run.

#include "tools/sim/Board.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace waves {

// Something a decoder found wrong on the lines, at the cycle it shows.
struct Fault {
    std::uint64_t cycle;
    std::string what;
};
std::ostream& operator<<(std::ostream& out, const Fault& fault);
// One fault a line, for test messages ("no faults" when there are none).
std::ostream& operator<<(std::ostream& out, const std::vector<Fault>& faults);

// The events of one pin, in the order they came.
std::vector<sim::Level_event> events_of(std::span<const sim::Level_event> events, sim::Pin pin);
// The pin's level once the events at or before the cycle have happened; before_first until its
// first event.
bool level_at(std::span<const sim::Level_event> events, sim::Pin pin, std::uint64_t cycle,
              bool before_first = false);

// ---- Asynchronous bytes ----

enum class Parity { none, even, odd };

struct Async_format {
    double cycles_per_bit = 0;
    bool inverted = false; // the line idles low and a start bit is high (UTXINV)
    int data_bits = 8;     // 7, 8 or 9, the first one the lowest
    Parity parity = Parity::none;
    int stop_bits = 1;
    // A pulse inside a frame shorter than this part of a bit is a glitch.
    double glitch_fraction = 0.5;
};

// The cycles of one bit at a baud on an instruction clock.
inline double cycles_per_bit(double baud, double fcy_hz) {
    return fcy_hz / baud;
}

struct Async_byte {
    std::uint64_t start = 0; // the cycle of the start edge
    unsigned data = 0;
    bool parity_error = false;
    bool framing_error = false; // a stop bit found at the start bit's level
    int glitches = 0;           // pulses inside the frame shorter than the glitch fraction
    // The cycle each cell of the frame (start bit, data bits, parity bit, stop bits) began at,
    // where an edge shows it; the start bit's is `start`.
    std::vector<std::optional<std::uint64_t>> cell_starts;
    // The cycles of a bit as the edges show them: from the start edge to the last cell start
    // shown, over the cells between; 0 when no later edge shows one.
    double measured_cycles_per_bit() const;
};

struct Async_stream {
    std::vector<Async_byte> bytes;
    std::vector<Fault> faults; // framing and parity errors, glitches, false starts, cut frames
    std::vector<unsigned> data() const;
};

// The frames on a line. initial: the level before the first event (default: idle). end: the
// cycle the events are known to (a run's last cycle); a frame not over by then is reported as
// cut off instead of decoded from the line's last level.
Async_stream decode_async(std::span<const sim::Level_event> events, sim::Pin line,
                          const Async_format& format, std::optional<bool> initial = {},
                          std::uint64_t end = ~std::uint64_t{0});

// ---- I2C ----

// A span of cycles of each kind bus devices' data sheets limit: the minimum seen, none when no
// such span was seen. As limits (i2c_limits): the least each may be.
struct I2c_times {
    std::optional<std::uint64_t> high{};        // SCL high
    std::optional<std::uint64_t> low{};         // SCL low
    std::optional<std::uint64_t> start_setup{}; // SCL rising to SDA falling, repeated start
    std::optional<std::uint64_t> start_hold{};  // SDA falling to SCL falling, start
    std::optional<std::uint64_t> data_setup{};  // SDA change to SCL rising
    std::optional<std::uint64_t> data_hold{};   // SCL falling to SDA change
    std::optional<std::uint64_t> stop_setup{};  // SCL rising to SDA rising, stop
    std::optional<std::uint64_t> bus_free{};    // a stop to the next start
    void merge(const I2c_times& other);         // the lesser of each
};

// A bus device's limits in nanoseconds, as data sheets give them.
struct I2c_limits_ns {
    double high, low, start_setup, start_hold, data_setup, data_hold, stop_setup, bus_free;
};
// A 24LC256 at 100 kHz.
inline constexpr I2c_limits_ns eeprom_24lc256_100khz{4000, 4700, 4700, 4000, 250, 0, 4000, 4700};
// A 24LC256 at 400 kHz (Vcc from 2.5 V).
inline constexpr I2c_limits_ns eeprom_24lc256_400khz{600, 1300, 600, 600, 100, 0, 600, 1300};
// The limits in whole cycles of the clock (a part of a cycle rounds up).
I2c_times i2c_limits(const I2c_limits_ns& limits, double fcy_hz);
// Each span below its limit, as a line of text ("data set-up 3 cycles, below 4").
std::vector<std::string> violations(const I2c_times& measured, const I2c_times& limits);

// One SCL pulse of a byte.
struct I2c_bit {
    bool level = false;                  // SDA while SCL was high
    std::uint64_t rise = 0;              // SCL rising
    std::uint64_t fall = 0;              // SCL falling
    std::uint64_t low = 0;               // SCL low before the rise
    std::uint64_t high = 0;              // rise to fall
    std::uint64_t setup = 0;             // the last SDA change before the rise, to the rise
    std::optional<std::uint64_t> hold{}; // the fall to the first SDA change while SCL is low
};

struct I2c_byte {
    std::uint8_t value = 0;    // the eight bits, the first one the highest
    bool ack = false;          // SDA low at the ninth pulse (whoever drove it)
    std::vector<I2c_bit> bits; // nine: the data bits, then the acknowledge bit
};

// What follows one start or repeated start.
struct I2c_segment {
    std::uint64_t start = 0; // SDA falling
    bool repeated = false;
    std::vector<I2c_byte> bytes; // the address byte first
    unsigned address() const { return bytes.empty() ? 0 : bytes.front().value >> 1; }
    bool read() const { return !bytes.empty() && (bytes.front().value & 1) != 0; }
    std::vector<unsigned> values() const;
    std::vector<bool> acks() const;
};

// A start, its repeated starts, and the stop that ends it.
struct I2c_transaction {
    std::vector<I2c_segment> segments;
    std::optional<std::uint64_t> stop{}; // SDA rising; none when the events end first
    I2c_times minimum;                   // over the transaction (bus free: before its start)
};

struct I2c_bus {
    std::vector<I2c_transaction> transactions;
    I2c_times minimum; // over every transaction
    // SDA changing while SCL is high inside a byte or its acknowledge bit, SCL falling outside
    // a transaction, glitches, a byte the events leave unfinished.
    std::vector<Fault> faults;
};

struct I2c_options {
    bool scl_initial = true; // the levels before the first events
    bool sda_initial = true;
    // A pulse on either line shorter than this many cycles is reported as a glitch (and is
    // still taken as the edges it is): 1 finds two changes at one cycle.
    std::uint64_t glitch_below = 1;
};

I2c_bus decode_i2c(std::span<const sim::Level_event> events, sim::Pin scl, sim::Pin sda,
                   const I2c_options& options = {});

// ---- Synchronous shifts ----

struct Shift_format {
    bool sample_on_rising = true;
    bool msb_first = true;
    int bits = 8; // a word's bits, 1 to 64
    // The clock's level before its first event; default the level before a sampling edge.
    std::optional<bool> clock_initial{};
    bool data_initial = false;
    // A clock pulse shorter than this many cycles is reported as a glitch (and still counted).
    std::uint64_t glitch_below = 1;
};

struct Shift_bit {
    bool level = false;
    std::uint64_t edge = 0; // the sampling edge
    // The last data change before the edge, to the edge; none when the data line has not
    // changed since the events began.
    std::optional<std::uint64_t> setup{};
    // The edge to the first data change after it; none when the data line does not change again.
    std::optional<std::uint64_t> hold{};
};

struct Shift_word {
    std::uint64_t value = 0;
    std::vector<Shift_bit> bits; // in the order they came
    std::optional<std::uint64_t> min_setup{}, min_hold{};
};

struct Shift_stream {
    std::vector<Shift_word> words;
    std::optional<std::uint64_t> min_setup{}, min_hold{}; // over every word
    std::vector<Fault> faults; // clock glitches, a last word short of its bits
    std::vector<std::uint64_t> values() const;
};

Shift_stream decode_shift(std::span<const sim::Level_event> events, sim::Pin clock, sim::Pin data,
                          const Shift_format& format);

// ---- Synthetic events ----

// One frame to send. gap: idle cycles before its start edge, after the previous frame's end
// (or after the stream's first cycle).
struct Async_send {
    unsigned data = 0;
    std::uint64_t gap = 0;
    double cycles_per_bit = 0; // the sender's bit, 0 for the format's
    bool wrong_parity = false;
    bool stop_low = false; // the stop bits at the start bit's level (a framing error)
};
// Cell boundaries fall at the nearest cycle to start + k bits.
std::vector<sim::Level_event> encode_async(sim::Pin line, const Async_format& format,
                                           std::uint64_t first, std::span<const Async_send> frames);

// The defaults are the 24LC256's limits at 100 kHz on a 4 MHz instruction clock (250 ns a cycle).
struct I2c_timing {
    std::uint64_t low = 19, high = 16; // SCL, each pulse
    std::uint64_t data_hold = 2;       // SCL falling to SDA's next level (set-up: low - hold)
    std::uint64_t start_setup = 19, start_hold = 16, stop_setup = 16, bus_free = 19;
};
struct I2c_send_segment {
    std::vector<std::uint8_t> bytes; // the address byte first
    std::vector<bool> acks;          // each byte's acknowledge (SDA low); missing ones ack
};
struct I2c_send {
    std::vector<I2c_send_segment> segments; // the first after a start, the rest repeated starts
    bool stop = true;
    std::uint64_t gap = 0; // cycles after the bus-free time before its start
};
// The transactions one after another from `first` (the first start's SDA fall), the lines
// high before it.
std::vector<sim::Level_event> encode_i2c(sim::Pin scl, sim::Pin sda, const I2c_timing& timing,
                                         std::uint64_t first, std::span<const I2c_send> sends);

struct Shift_timing {
    std::uint64_t setup = 4;  // data change to the sampling edge
    std::uint64_t hold = 4;   // the sampling edge to the next bit's data change
    std::uint64_t active = 4; // the sampling edge to the clock's other edge, below setup + hold
};
// The words back to back from `first` (the first bit's data change), the clock starting and
// ending at its idle level; bits: each word's (format.bits).
std::vector<sim::Level_event> encode_shift(sim::Pin clock, sim::Pin data,
                                           const Shift_format& format, bool clock_idle,
                                           const Shift_timing& timing, std::uint64_t first,
                                           std::span<const std::uint64_t> words);

// The pin's level inverted for `width` cycles from `cycle`, on a stretch where it does not
// change otherwise: a glitch, or a data change where none belongs.
void insert_pulse(std::vector<sim::Level_event>& events, sim::Pin pin, std::uint64_t cycle,
                  std::uint64_t width, bool before_first = false);

} // namespace waves
