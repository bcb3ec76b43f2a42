/*
 * Turns recorded changes of pin levels into asynchronous bytes, I2C transactions and shifted words
 * with their measured times, and builds such events from data for the opposite direction. A
 * decoder copies the events of its pins, sorts them by cycle, skips events that repeat the current
 * level and walks the rest; what it finds wrong goes into a fault list sorted by cycle, next to
 * whatever could still be decoded. The encoders write through Writer, which keeps each pin's level
 * and sorts its events when they are taken. Events of the same cycle keep their order throughout,
 * and the I2C and shift decoders depend on that where two lines change together.
 */
#include "support/Waveforms.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

namespace waves {

namespace {

// In a list made by edges_of, neighbouring edges have opposite levels, so the gap between two of
// them is the width of one pulse.
struct Edge {
    std::uint64_t cycle;
    bool level;
};

bool on(const sim::Level_event& e, sim::Pin pin) {
    return e.port == pin.port && e.bit == pin.bit;
}

// The sort must be stable: when clock and data change in the same cycle, the order in which they
// were recorded decides which one the decoders see first.
void sort_by_cycle(std::vector<sim::Level_event>& events) {
    std::stable_sort(
        events.begin(), events.end(),
        [](const sim::Level_event& a, const sim::Level_event& b) { return a.cycle < b.cycle; });
}

// The changes of one pin's level, in cycle order.
std::vector<Edge> edges_of(std::span<const sim::Level_event> events, sim::Pin pin, bool initial) {
    std::vector<sim::Level_event> mine = events_of(events, pin);
    sort_by_cycle(mine);
    std::vector<Edge> edges;
    bool level = initial;
    for (const sim::Level_event& e : mine) {
        // An event that repeats the level is no edge. Dropping it makes the first edge leave the
        // initial level and keeps the levels alternating.
        if (e.level == level) continue;
        level = e.level;
        edges.push_back({e.cycle, level});
    }
    return edges;
}

// The level at a time: after every edge at or before it.
bool level_at_time(const std::vector<Edge>& edges, bool initial, double time) {
    // Sample times are fractional and must not be negative. An edge at cycle 10 counts for time
    // 10.0 but not yet for 9.9, which floors to 9.
    const auto cycle = static_cast<std::uint64_t>(std::floor(time));
    // The search finds the first edge past the cycle, so the edge before it set the level; of
    // several edges in one cycle the last one counts.
    const auto after = std::upper_bound(edges.begin(), edges.end(), cycle,
                                        [](std::uint64_t c, const Edge& e) { return c < e.cycle; });
    return after == edges.begin() ? initial : std::prev(after)->level;
}

// An empty minimum takes the first value, so "not measured" stays distinct from a measured 0.
void take(std::optional<std::uint64_t>& minimum, std::uint64_t value) {
    if (!minimum || value < *minimum) minimum = value;
}

// An empty value leaves the minimum as it was; a time that could not be measured does not count as
// zero.
void take(std::optional<std::uint64_t>& minimum, const std::optional<std::uint64_t>& value) {
    if (value) take(minimum, *value);
}

std::string hex(unsigned value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

// Each round clears the lowest set bit, so the loop runs once per one: 0b1011 goes to 0b1010,
// 0b1000 and 0 in three rounds.
int ones(std::uint64_t value) {
    int n = 0;
    for (; value != 0; value &= value - 1) ++n;
    return n;
}

// Writes synthetic events: a change of a pin only where its level changes.
class Writer {
  public:
    // The level is compared with that of the previous call for the pin, not with the level at that
    // cycle. Calls for one pin must therefore come in time order, while different pins may be
    // written out of step.
    void set(sim::Pin pin, std::uint64_t cycle, bool level) {
        bool& now = current(pin);
        if (now == level) return;
        now = level;
        events_.push_back({cycle, pin.port, pin.bit, level});
    }
    bool level(sim::Pin pin) { return current(pin); }
    // Sets the level a pin has before its first event and writes no event for it.
    void start(sim::Pin pin, bool level) { current(pin) = level; }
    std::vector<sim::Level_event> take() {
        // The encoders may write a later clock edge before an earlier data change, so the order by
        // time is made only here.
        sort_by_cycle(events_);
        return std::move(events_);
    }

  private:
    // The reference points into levels_ and may dangle once another new pin is added, so use it
    // before looking up the next pin.
    bool& current(sim::Pin pin) {
        for (auto& [p, level] : levels_)
            if (p == pin) return level;
        // A pin seen for the first time counts as low. A line that idles high needs start() first,
        // or its first high level would be written as a change.
        levels_.push_back({pin, false});
        return levels_.back().second;
    }
    std::vector<std::pair<sim::Pin, bool>> levels_;
    std::vector<sim::Level_event> events_;
};

} // namespace

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
    return out << "cycle " << fault.cycle << ": " << fault.what;
}

std::ostream& operator<<(std::ostream& out, const std::vector<Fault>& faults) {
    if (faults.empty()) return out << "no faults";
    for (const Fault& f : faults) out << f << '\n';
    return out;
}

std::vector<sim::Level_event> events_of(std::span<const sim::Level_event> events, sim::Pin pin) {
    std::vector<sim::Level_event> mine;
    for (const sim::Level_event& e : events)
        if (on(e, pin)) mine.push_back(e);
    return mine;
}

bool level_at(std::span<const sim::Level_event> events, sim::Pin pin, std::uint64_t cycle,
              bool before_first) {
    // Works on a sorted copy, so the caller's events may be in any order; a change in the asked
    // cycle itself already counts.
    const std::vector<Edge> edges = edges_of(events, pin, before_first);
    return level_at_time(edges, before_first, static_cast<double>(cycle));
}

// ---- Asynchronous bytes ----

double Async_byte::measured_cycles_per_bit() const {
    // Searches back from the last cell for one with a recorded edge, since the longest span
    // spreads the rounding to whole cycles over the most bits. With start 100 and cell 8 at 932
    // the result is 832 / 8 = 104. Cell 0 is left out, as it would divide by zero; without any
    // other edge the result is 0.
    for (std::size_t k = cell_starts.size(); k-- > 1;)
        if (cell_starts[k])
            return static_cast<double>(*cell_starts[k] - start) / static_cast<double>(k);
    return 0;
}

std::vector<unsigned> Async_stream::data() const {
    std::vector<unsigned> out;
    for (const Async_byte& b : bytes) out.push_back(b.data);
    return out;
}

Async_stream decode_async(std::span<const sim::Level_event> events, sim::Pin line,
                          const Async_format& format, std::optional<bool> initial,
                          std::uint64_t end) {
    Async_stream out;
    const double bit = format.cycles_per_bit;
    if (bit <= 0) {
        out.faults.push_back({0, "no bit time given"});
        return out;
    }
    // Idle is the mark level, high on a normal line and low on an inverted one. Everything below
    // compares with it, so both polarities share the same code.
    const bool idle = !format.inverted;
    const bool before = initial.value_or(idle);
    const std::vector<Edge> edges = edges_of(events, line, before);
    const int parity_cells = format.parity == Parity::none ? 0 : 1;
    // Counts the start bit too: 8 data bits, no parity and 1 stop bit make 10 cells.
    const int cells = 1 + format.data_bits + parity_cells + format.stop_bits;
    const double glitch = format.glitch_fraction * bit;
    // The logical level at a time: true for a mark (idle, a 1 bit).
    const auto mark_at = [&](double time) { return level_at_time(edges, before, time) == idle; };
    // Marks edges already reported as part of a glitch, so that they neither start a frame nor
    // count as the start of a cell.
    std::vector<bool> in_glitch(edges.size(), false);

    std::size_t j = 0;
    double resume = -1; // a start edge is looked for after this time
    for (;;) {
        // A start edge leaves the idle level, lies after the last sample of the previous frame and
        // belongs to no reported glitch.
        while (j < edges.size() && (edges[j].level == idle ||
                                    static_cast<double>(edges[j].cycle) <= resume || in_glitch[j]))
            ++j;
        if (j == edges.size()) break;
        const std::uint64_t start = edges[j].cycle;
        const double t0 = static_cast<double>(start);
        const double frame_end = t0 + cells * bit;
        // A frame must fit in whole before the end. With 100 cycles per bit and 10 cells, a start
        // at 5000 needs an end of at least 6000; otherwise it is reported and decoding stops.
        if (frame_end > static_cast<double>(end)) {
            out.faults.push_back({start, "a frame cut off at cycle " + std::to_string(end)});
            break;
        }
        // A real start bit still holds its level half a bit after its edge. If the line is back at
        // idle by then, the edge began only a short pulse.
        if (mark_at(t0 + bit / 2)) {
            const std::uint64_t width = j + 1 < edges.size() ? edges[j + 1].cycle - start : 0;
            out.faults.push_back(
                {start, "glitch: a pulse of " + std::to_string(width) +
                            " cycles on the idle line, too short for a start bit"});
            // Only this edge is passed over, so a true start bit shortly after the pulse is still
            // found.
            resume = t0;
            ++j;
            continue;
        }

        Async_byte byte;
        byte.start = start;
        byte.cell_starts.assign(static_cast<std::size_t>(cells), std::nullopt);
        byte.cell_starts[0] = start;
        // Data comes lowest bit first, each bit sampled in the middle of its cell: with a start at
        // 1000 and 104 cycles per bit, bit 0 is read at 1000 + 1.5 * 104 = 1156.
        for (int i = 0; i < format.data_bits; ++i)
            if (mark_at(t0 + (1 + i + 0.5) * bit)) byte.data |= 1u << i;
        if (format.parity != Parity::none) {
            const double at = t0 + (1 + format.data_bits + 0.5) * bit;
            // The parity bit is counted with the data. Data 0x07 has three ones, so even parity
            // needs a parity bit of 1 to make four, and odd parity needs 0.
            const bool odd_ones = (ones(byte.data) + (mark_at(at) ? 1 : 0)) % 2 != 0;
            byte.parity_error = odd_ones != (format.parity == Parity::odd);
            if (byte.parity_error)
                out.faults.push_back({static_cast<std::uint64_t>(at),
                                      "parity error in the frame of " + hex(byte.data) +
                                          " from cycle " + std::to_string(start)});
        }
        double last_sample = t0;
        for (int s = 0; s < format.stop_bits; ++s) {
            last_sample = t0 + (1 + format.data_bits + parity_cells + s + 0.5) * bit;
            // Each stop bit is sampled, but a frame reports at most one framing error.
            if (!mark_at(last_sample) && !byte.framing_error) {
                byte.framing_error = true;
                out.faults.push_back({static_cast<std::uint64_t>(last_sample),
                                      "framing error: stop bit at the start bit's level in the "
                                      "frame of " +
                                          hex(byte.data) + " from cycle " + std::to_string(start)});
            }
        }

        // Glitches: the shortest pulse inside the frame below the glitch fraction, taken out
        // (its two edges removed, its neighbours joined) until none is left. A pulse that splits
        // a bit leaves two pieces shorter than the fraction too; taking out the shortest first
        // finds the pulse, not the pieces. The start edge stays.
        std::size_t k = j;
        while (k < edges.size() && static_cast<double>(edges[k].cycle) < frame_end) ++k;
        // Takes in one edge past the frame, if there is one, so that a pulse which begins inside
        // the frame and ends after it can still be measured.
        const std::size_t last_edge = std::min(k, edges.size() - 1);
        std::vector<bool> alive(last_edge + 1, true);
        // Gives the next edge not yet removed, or last_edge + 1 when none is left; the loops below
        // test for that value.
        const auto next_alive = [&](std::size_t i) {
            for (++i; i <= last_edge; ++i)
                if (alive[i]) return i;
            return last_edge + 1;
        };
        for (;;) {
            // Index 0 can stand for "none found" because the search begins after the start edge j,
            // so a candidate has an index of at least 1.
            std::size_t best = 0, best_end = 0;
            std::uint64_t best_width = 0;
            for (std::size_t a = next_alive(j); a < k; a = next_alive(a)) {
                const std::size_t e = next_alive(a);
                if (e > last_edge) break;
                const std::uint64_t width = edges[e].cycle - edges[a].cycle;
                // Say the limit is 60 and a high bit from 100 to 200 is split by a low pulse from
                // 145 to 150. The widths 45, 5 and 50 are all below the limit; removing the 5
                // first leaves one pulse of 100, which is kept. Of equal widths the earliest is
                // taken.
                if (static_cast<double>(width) < glitch && (best == 0 || width < best_width)) {
                    best = a;
                    best_end = e;
                    best_width = width;
                }
            }
            if (best == 0) break;
            alive[best] = alive[best_end] = false;
            // Edges past the frame stay free to start the next one.
            in_glitch[best] = true;
            if (best_end < k) in_glitch[best_end] = true;
            ++byte.glitches;
            out.faults.push_back({edges[best].cycle,
                                  "glitch: a pulse of " + std::to_string(best_width) +
                                      " cycles in the frame from cycle " + std::to_string(start)});
        }
        for (std::size_t i = j + 1; i < k; ++i) {
            if (in_glitch[i]) continue;
            // Rounds to the nearest cell boundary: with 104 cycles per bit, an edge 310 cycles
            // after the start is at 2.98 and opens cell 3.
            const auto cell =
                static_cast<long>(std::lround(static_cast<double>(edges[i].cycle - start) / bit));
            // The first edge near a boundary is kept. A cell with the same level as the one before
            // it has no edge, and its start stays empty.
            if (cell >= 1 && cell < cells && !byte.cell_starts[static_cast<std::size_t>(cell)])
                byte.cell_starts[static_cast<std::size_t>(cell)] = edges[i].cycle;
        }
        out.bytes.push_back(std::move(byte));
        // The search goes on from the middle of the last stop bit, not from the end of the frame,
        // so the next start bit may come up to half a bit early.
        resume = last_sample;
        ++j;
    }
    // Within a frame, glitches are found after parity and framing errors although they may lie
    // earlier, so the faults need sorting.
    std::stable_sort(out.faults.begin(), out.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.cycle < b.cycle; });
    return out;
}

// ---- I2C ----

void I2c_times::merge(const I2c_times& o) {
    // Keeps the smaller of the two for each time; a time missing in the other set changes nothing.
    take(high, o.high);
    take(low, o.low);
    take(start_setup, o.start_setup);
    take(start_hold, o.start_hold);
    take(data_setup, o.data_setup);
    take(data_hold, o.data_hold);
    take(stop_setup, o.stop_setup);
    take(bus_free, o.bus_free);
}

I2c_times i2c_limits(const I2c_limits_ns& l, double fcy_hz) {
    const auto cycles = [fcy_hz](double ns) {
        // Rounds up, as a minimum time must be met in whole cycles: 4700 ns at 16 MHz is 75.2 and
        // becomes 76. The small amount subtracted keeps an exact result such as 64 from becoming
        // 65 through floating-point error.
        return static_cast<std::uint64_t>(std::ceil(ns * fcy_hz / 1e9 - 1e-9));
    };
    // The values are matched to the fields by position, so this order must follow the declaration
    // of I2c_times.
    return {cycles(l.high),       cycles(l.low),       cycles(l.start_setup), cycles(l.start_hold),
            cycles(l.data_setup), cycles(l.data_hold), cycles(l.stop_setup),  cycles(l.bus_free)};
}

std::vector<std::string> violations(const I2c_times& m, const I2c_times& l) {
    std::vector<std::string> out;
    const auto check = [&out](const char* name, const std::optional<std::uint64_t>& measured,
                              const std::optional<std::uint64_t>& limit) {
        // A time is compared only if it was both measured and given a limit; one equal to the
        // limit passes.
        if (measured && limit && *measured < *limit)
            out.push_back(std::string(name) + " " + std::to_string(*measured) + " cycles, below " +
                          std::to_string(*limit));
    };
    check("SCL high", m.high, l.high);
    check("SCL low", m.low, l.low);
    check("start set-up", m.start_setup, l.start_setup);
    check("start hold", m.start_hold, l.start_hold);
    check("data set-up", m.data_setup, l.data_setup);
    check("data hold", m.data_hold, l.data_hold);
    check("stop set-up", m.stop_setup, l.stop_setup);
    check("bus free", m.bus_free, l.bus_free);
    return out;
}

std::vector<unsigned> I2c_segment::values() const {
    std::vector<unsigned> out;
    for (const I2c_byte& b : bytes) out.push_back(b.value);
    return out;
}

std::vector<bool> I2c_segment::acks() const {
    std::vector<bool> out;
    for (const I2c_byte& b : bytes) out.push_back(b.ack);
    return out;
}

namespace {

// A state machine fed with the true level changes of both lines in cycle order through scl() and
// sda(), and closed by one call of result(), which moves the collected data out. An SDA change
// while SCL is low is data; while SCL is high it is a start or a stop.
class I2c_decoder {
  public:
    explicit I2c_decoder(const I2c_options& options)
        : scl_(options.scl_initial), sda_(options.sda_initial) {}

    void scl(std::uint64_t c, bool level) {
        scl_ = level;
        if (level) {
            if (in_tx_) {
                // The level is taken at the rise, but the bit only counts once SCL falls again: if
                // SDA changes before that, this high belongs to a start or a stop.
                pending_ = true;
                bit_ = {};
                bit_.level = sda_;
                bit_.rise = c;
                if (last_fall_) {
                    bit_.low = c - *last_fall_;
                    take(tx_.minimum.low, bit_.low);
                }
                // Measured from the last SDA change, however long ago. A bit that repeats the
                // level before it gets a long set-up, which does not lower the minimum wrongly.
                bit_.setup = c - last_sda_;
                // SDA did not change during this SCL low, so the previous bit gets no hold time.
                hold_open_ = false;
                high_in_tx_ = true;
            }
            last_rise_ = c;
            return;
        }
        if (in_tx_) {
            // The first SCL fall after a start ends the start's hold time and carries no bit. The
            // high around a repeated start counts as a clock high; the one before a first start is
            // bus idle time and does not.
            if (start_at_) {
                take(tx_.minimum.start_hold, c - *start_at_);
                if (high_in_tx_) take(tx_.minimum.high, c - *last_rise_);
                start_at_.reset();
            } else if (pending_) {
                bit_.fall = c;
                bit_.high = c - bit_.rise;
                take(tx_.minimum.high, bit_.high);
                take(tx_.minimum.data_setup, bit_.setup);
                bits_.push_back(bit_);
                // Eight bits, highest first, and the acknowledge, which is given by a low level.
                // Levels 1, 0, 1, 0, 0, 0, 0, 0 make 0xA0.
                if (bits_.size() == 9) {
                    I2c_byte byte;
                    for (int i = 0; i < 8; ++i)
                        byte.value =
                            static_cast<std::uint8_t>((byte.value << 1) | (bits_[i].level ? 1 : 0));
                    byte.ack = !bits_[8].level;
                    byte.bits = std::move(bits_);
                    // The vector has been moved from, so it is cleared to be certainly empty for
                    // the next byte.
                    bits_.clear();
                    tx_.segments.back().bytes.push_back(std::move(byte));
                }
                hold_open_ = true;
            }
            pending_ = false;
            last_fall_ = c;
        } else {
            faults_.push_back({c, "SCL fell outside a transaction"});
        }
    }

    void sda(std::uint64_t c, bool level) {
        sda_ = level;
        if (!scl_) {
            if (in_tx_ && hold_open_) {
                // After the ninth bit bits_ is empty, as the bits have moved into the finished
                // byte; the bit waiting for its hold is then the last one of that byte.
                I2c_bit& last =
                    bits_.empty() ? tx_.segments.back().bytes.back().bits.back() : bits_.back();
                last.hold = c - *last_fall_;
                take(tx_.minimum.data_hold, *last.hold);
                // Only the first SDA change after the fall ends the hold; later ones in the same
                // SCL low are left out.
                hold_open_ = false;
            }
            last_sda_ = c;
            return;
        }
        last_sda_ = c;
        // Outside a transaction a fall of SDA is a start, while a rise has nothing to stop and is
        // ignored.
        if (!in_tx_) {
            if (!level) begin(c);
            return;
        }
        // bits_ holds only completed bits, so the SCL rise that leads up to a regular stop or
        // repeated start does not count here. Anything left in it means that a byte was broken
        // off.
        if (!bits_.empty())
            faults_.push_back(
                {c, std::string("SDA ") + (level ? "rose" : "fell") + " while SCL was high, " +
                        (bits_.size() == 8
                             ? "at the acknowledge bit"
                             : "after " + std::to_string(bits_.size()) + " bits of a byte")});
        bits_.clear();
        // The SCL rise before this start or stop had opened a bit; dropping it keeps that high
        // from being counted as data.
        pending_ = false;
        // SDA falling inside a transaction is a repeated start: it opens a new segment of the same
        // transaction.
        if (!level) {
            if (high_in_tx_) take(tx_.minimum.start_setup, c - *last_rise_);
            tx_.segments.push_back({c, true, {}});
            start_at_ = c;
            return;
        }
        if (last_rise_) take(tx_.minimum.stop_setup, c - *last_rise_);
        tx_.stop = c;
        finish();
        // Kept after the transaction is closed, for the bus free time of the next start.
        last_stop_ = c;
    }

    I2c_bus result() {
        // A transaction without a stop is still delivered, with no stop time set; only an
        // incomplete byte makes it a fault.
        if (in_tx_) {
            if (!bits_.empty())
                faults_.push_back(
                    {bits_.back().fall,
                     "the events end after " + std::to_string(bits_.size()) + " bits of a byte"});
            finish();
        }
        I2c_bus bus;
        bus.transactions = std::move(done_);
        for (const I2c_transaction& t : bus.transactions) bus.minimum.merge(t.minimum);
        bus.faults = std::move(faults_);
        return bus;
    }

    void fault(Fault f) { faults_.push_back(std::move(f)); }

  private:
    void begin(std::uint64_t c) {
        in_tx_ = true;
        tx_ = {};
        tx_.segments.push_back({c, false, {}});
        if (last_stop_) tx_.minimum.bus_free = c - *last_stop_;
        start_at_ = c;
        high_in_tx_ = false;
        // The SCL low time is measured only between edges of one transaction, so a fall from an
        // earlier one must not be used.
        last_fall_.reset();
        bits_.clear();
        pending_ = false;
        hold_open_ = false;
    }
    void finish() {
        done_.push_back(std::move(tx_));
        tx_ = {};
        in_tx_ = false;
        bits_.clear();
        pending_ = false;
        hold_open_ = false;
        start_at_.reset();
    }

    bool scl_, sda_;
    bool in_tx_ = false;
    // The open transaction, meaningful only while in_tx_ is set.
    I2c_transaction tx_;
    std::vector<I2c_transaction> done_;
    std::vector<Fault> faults_;
    std::vector<I2c_bit> bits_; // the current byte's bits so far
    I2c_bit bit_;               // the bit of the current SCL high
    bool pending_ = false;
    bool hold_open_ = false;                // the last bit's hold ends at the next SDA change
    bool high_in_tx_ = false;               // SCL rose inside the transaction
    std::optional<std::uint64_t> start_at_; // a start in the current SCL high
    // last_rise_ and last_stop_ outlive a transaction, while last_fall_ is cleared at each first
    // start.
    std::optional<std::uint64_t> last_rise_, last_fall_, last_stop_;
    std::uint64_t last_sda_ = 0;
};

} // namespace

I2c_bus decode_i2c(std::span<const sim::Level_event> events, sim::Pin scl, sim::Pin sda,
                   const I2c_options& options) {
    std::vector<sim::Level_event> mine;
    for (const sim::Level_event& e : events)
        if (on(e, scl) || on(e, sda)) mine.push_back(e);
    // Both lines stay in one list, so that changes in the same cycle keep their recorded order. If
    // both fall together, SDA first makes a start, and SCL first makes an ordinary data change.
    sort_by_cycle(mine);
    I2c_decoder decoder(options);
    bool scl_level = options.scl_initial, sda_level = options.sda_initial;
    std::optional<std::uint64_t> scl_last, sda_last;
    // Measures the time between two changes of one line. A pulse below the limit is reported but
    // not removed: the decoder still gets both of its edges. A limit of 0 reports nothing.
    const auto glitch = [&](const char* name, std::optional<std::uint64_t>& last, std::uint64_t c) {
        if (last && c - *last < options.glitch_below)
            decoder.fault({*last, std::string("glitch: an ") + name + " pulse of " +
                                      std::to_string(c - *last) + " cycles"});
        last = c;
    };
    for (const sim::Level_event& e : mine) {
        if (on(e, scl)) {
            if (e.level == scl_level) continue;
            scl_level = e.level;
            glitch("SCL", scl_last, e.cycle);
            decoder.scl(e.cycle, e.level);
        } else {
            if (e.level == sda_level) continue;
            sda_level = e.level;
            glitch("SDA", sda_last, e.cycle);
            decoder.sda(e.cycle, e.level);
        }
    }
    I2c_bus bus = decoder.result();
    std::stable_sort(bus.faults.begin(), bus.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.cycle < b.cycle; });
    return bus;
}

// ---- Synchronous shifts ----

std::vector<std::uint64_t> Shift_stream::values() const {
    std::vector<std::uint64_t> out;
    for (const Shift_word& w : words) out.push_back(w.value);
    return out;
}

Shift_stream decode_shift(std::span<const sim::Level_event> events, sim::Pin clock, sim::Pin data,
                          const Shift_format& format) {
    Shift_stream out;
    const bool sampled = format.sample_on_rising;
    // With no initial level given, the clock is taken to be at the opposite of the sampling level,
    // so a first change to that level already samples a bit.
    bool clock_level = format.clock_initial.value_or(!sampled);
    bool data_level = format.data_initial;
    std::vector<sim::Level_event> mine;
    for (const sim::Level_event& e : events)
        if (on(e, clock) || on(e, data)) mine.push_back(e);
    sort_by_cycle(mine);

    std::vector<Shift_bit> bits;
    std::size_t open = 0; // bits from here on wait for their hold
    std::optional<std::uint64_t> last_data, last_clock;
    for (const sim::Level_event& e : mine) {
        if (on(e, clock)) {
            if (e.level == clock_level) continue;
            clock_level = e.level;
            if (last_clock && e.cycle - *last_clock < format.glitch_below)
                out.faults.push_back({*last_clock, "glitch: a clock pulse of " +
                                                       std::to_string(e.cycle - *last_clock) +
                                                       " cycles"});
            last_clock = e.cycle;
            // The other clock edge matters only for the glitch check above.
            if (e.level != sampled) continue;
            Shift_bit bit;
            // If data changes in the same cycle as the clock edge, the recorded order decides
            // whether the old or the new level is sampled.
            bit.level = data_level;
            bit.edge = e.cycle;
            if (last_data) bit.setup = e.cycle - *last_data;
            bits.push_back(bit);
        } else {
            if (e.level == data_level) continue;
            data_level = e.level;
            last_data = e.cycle;
            // One data change ends the hold of all bits still waiting: with edges at 100, 200 and
            // 300 and a change at 350, the holds are 250, 150 and 50. Bits after the last data
            // change keep no hold.
            for (; open < bits.size(); ++open) bits[open].hold = e.cycle - bits[open].edge;
        }
    }

    // The word length must be 1 to 64: it is a divisor below, and the value is built in 64 bits.
    const auto n = static_cast<std::size_t>(format.bits);
    // Rounds down to whole words: 20 bits in words of 8 give 16, and the last 4 are reported
    // below.
    std::size_t whole = bits.size() / n * n;
    for (std::size_t first = 0; first < whole; first += n) {
        Shift_word word;
        word.bits.assign(bits.begin() + static_cast<long>(first),
                         bits.begin() + static_cast<long>(first + n));
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t b = word.bits[i].level ? 1 : 0;
            // The bits 1, 0, 1, 1 in clock order make 0b1011 with the highest first and 0b1101
            // with the lowest first.
            if (format.msb_first)
                word.value = (word.value << 1) | b;
            else
                word.value |= b << i;
            take(word.min_setup, word.bits[i].setup);
            take(word.min_hold, word.bits[i].hold);
        }
        take(out.min_setup, word.min_setup);
        take(out.min_hold, word.min_hold);
        out.words.push_back(std::move(word));
    }
    if (whole < bits.size()) {
        std::string levels;
        for (std::size_t i = whole; i < bits.size(); ++i) levels += bits[i].level ? '1' : '0';
        out.faults.push_back({bits[whole].edge, "a last word of " +
                                                    std::to_string(bits.size() - whole) + " of " +
                                                    std::to_string(n) + " bits: " + levels});
    }
    std::stable_sort(out.faults.begin(), out.faults.end(),
                     [](const Fault& a, const Fault& b) { return a.cycle < b.cycle; });
    return out;
}

// ---- Synthetic events ----

std::vector<sim::Level_event> encode_async(sim::Pin line, const Async_format& format,
                                           std::uint64_t first,
                                           std::span<const Async_send> frames) {
    Writer w;
    const bool idle = !format.inverted;
    w.start(line, idle);
    std::uint64_t t = first;
    for (const Async_send& f : frames) {
        // A frame may have its own bit time, to imitate a sender that is off speed; zero or less
        // takes the format's.
        const double bit = f.cycles_per_bit > 0 ? f.cycles_per_bit : format.cycles_per_bit;
        const std::uint64_t start = t + f.gap;
        const auto at = [&](int cell) {
            // Each cell is placed from the frame's start and rounded by itself, so errors do not
            // add up: at 104.17 cycles per bit cell 10 begins at 1042, not at 10 * 104 = 1040.
            return start +
                   static_cast<std::uint64_t>(std::llround(static_cast<double>(cell) * bit));
        };
        int cell = 0;
        w.set(line, at(cell++), !idle);
        for (int i = 0; i < format.data_bits; ++i)
            w.set(line, at(cell++), ((f.data >> i & 1) != 0) == idle);
        if (format.parity != Parity::none) {
            // Only the bits that are sent count for the parity: with 7 data bits, 0xFF counts as
            // seven ones.
            bool one = ones(f.data & ((1u << format.data_bits) - 1)) % 2 != 0;
            if (format.parity == Parity::odd) one = !one;
            if (f.wrong_parity) one = !one;
            w.set(line, at(cell++), one == idle);
        }
        // stop_low puts the stop bits at the start bit's level in either polarity, which the
        // decoder reports as a framing error.
        for (int s = 0; s < format.stop_bits; ++s) w.set(line, at(cell++), f.stop_low != idle);
        t = at(cell);
        // The line must return to idle even after a low stop bit, or the next frame would have no
        // start edge.
        w.set(line, t, idle);
    }
    return w.take();
}

std::vector<sim::Level_event> encode_i2c(sim::Pin scl, sim::Pin sda, const I2c_timing& timing,
                                         std::uint64_t first, std::span<const I2c_send> sends) {
    Writer w;
    w.start(scl, true);
    w.start(sda, true);
    std::uint64_t t = first; // the next start, from idle
    std::uint64_t fall = 0;  // the last SCL fall inside a transaction
    bool busy = false;
    for (std::size_t n = 0; n < sends.size(); ++n) {
        const I2c_send& send = sends[n];
        // The first send starts at the given cycle plus its gap, later ones also wait for the bus
        // free time. After a send without a stop the bus is still busy, so the gap is not used and
        // the next segment begins with a repeated start.
        if (!busy) t = (n == 0 ? first : t + timing.bus_free) + send.gap;
        for (const I2c_send_segment& seg : send.segments) {
            if (!busy) {
                w.set(sda, t, false);
                fall = t + timing.start_hold;
                w.set(scl, fall, false);
                busy = true;
            } else {
                // SDA is released while SCL is low, so that it can fall again once SCL is high.
                // The data hold must not exceed the low time, or this rise would come with SCL
                // high and read as a stop.
                w.set(sda, fall + timing.data_hold, true);
                const std::uint64_t rise = fall + timing.low;
                w.set(scl, rise, true);
                w.set(sda, rise + timing.start_setup, false);
                fall = rise + timing.start_setup + timing.start_hold;
                w.set(scl, fall, false);
            }
            for (std::size_t b = 0; b < seg.bytes.size(); ++b) {
                // Bytes without an entry in the acknowledge list are acknowledged.
                const bool ack = b < seg.acks.size() ? seg.acks[b] : true;
                for (int i = 0; i < 9; ++i) {
                    // Sends bits 7 down to 0, then the ninth bit, low for an acknowledge.
                    const bool level = i < 8 ? (seg.bytes[b] >> (7 - i) & 1) != 0 : !ack;
                    w.set(sda, fall + timing.data_hold, level);
                    const std::uint64_t rise = fall + timing.low;
                    w.set(scl, rise, true);
                    fall = rise + timing.high;
                    w.set(scl, fall, false);
                }
            }
        }
        if (send.stop && busy) {
            // SDA must be low before SCL rises, so that its rise afterwards makes the stop.
            w.set(sda, fall + timing.data_hold, false);
            const std::uint64_t rise = fall + timing.low;
            w.set(scl, rise, true);
            t = rise + timing.stop_setup;
            w.set(sda, t, true);
            busy = false;
        }
    }
    return w.take();
}

std::vector<sim::Level_event> encode_shift(sim::Pin clock, sim::Pin data,
                                           const Shift_format& format, bool clock_idle,
                                           const Shift_timing& timing, std::uint64_t first,
                                           std::span<const std::uint64_t> words) {
    Writer w;
    const bool sampled = format.sample_on_rising;
    w.start(clock, clock_idle);
    w.start(data, format.data_initial);
    std::uint64_t d = first;
    std::uint64_t edge = 0;
    for (const std::uint64_t word : words) {
        for (int i = 0; i < format.bits; ++i) {
            const int at = format.msb_first ? format.bits - 1 - i : i;
            w.set(data, d, (word >> at & 1) != 0);
            // Needed only before the first bit, when the clock idles at the sampling level: it
            // must leave that level first for a sampling edge to exist.
            if (w.level(clock) == sampled) w.set(clock, d, !sampled);
            edge = d + timing.setup;
            w.set(clock, edge, sampled);
            w.set(clock, edge + timing.active, !sampled);
            // The next data may come before the clock's return edge when the hold is shorter than
            // the active time; take() sorts that out. Hold plus set-up must exceed the active
            // time, or the next sampling edge would not come after the return.
            d = edge + timing.hold;
        }
    }
    // The clock ends at its idle level: after the last bit it stays there or goes back to it.
    if (!words.empty() && clock_idle == sampled) {
        std::vector<sim::Level_event> events = w.take();
        // The last clock event is the return edge after the final bit. Without it the clock stays
        // at the sampling level, which here is its idle level. base() points one past the element
        // found, hence the step back. The list must hold a clock event, so a word needs at least
        // one bit.
        events.erase(std::find_if(events.rbegin(), events.rend(),
                                  [&](const sim::Level_event& e) { return on(e, clock); })
                         .base() -
                     1);
        return events;
    }
    return w.take();
}

void insert_pulse(std::vector<sim::Level_event>& events, sim::Pin pin, std::uint64_t cycle,
                  std::uint64_t width, bool before_first) {
    // Read before the insertion, as the pulse inverts this level and then restores it. The pulse
    // should therefore end before the pin's next own change.
    const bool level = level_at(events, pin, cycle, before_first);
    sort_by_cycle(events);
    const auto after = [&events](std::uint64_t c) {
        return std::upper_bound(
            events.begin(), events.end(), c,
            [](std::uint64_t x, const sim::Level_event& e) { return x < e.cycle; });
    };
    events.insert(after(cycle), {cycle, pin.port, pin.bit, !level});
    // The position is searched again because the first insertion invalidates iterators. Each event
    // goes behind those of the same cycle, so the list stays sorted.
    events.insert(after(cycle + width), {cycle + width, pin.port, pin.bit, level});
}

} // namespace waves
