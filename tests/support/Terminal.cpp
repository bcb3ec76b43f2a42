/*
 * Turns the traffic of a simulated serial line into frames with their measured rate, and types
 * bytes back onto a line. Both listeners fill the same Terminal, one from the UART's own frame
 * records and one by decoding a pin's edges, and the text, line and error queries work on its
 * frames alone. Pin_typist encodes bytes into a growing list of edges and plays it one edge at a
 * time: each edge seen in on_change schedules the next, and a reset starts the list over.
 */
#include "support/Terminal.h"

#include <algorithm>
#include <cmath>

namespace terminal {

std::vector<unsigned> Terminal::bytes() const {
    std::vector<unsigned> out;
    out.reserve(frames.size());
    for (const Frame& frame : frames) out.push_back(frame.data);
    return out;
}

std::string Terminal::text() const {
    std::string out;
    out.reserve(frames.size());
    // Only the low eight bits survive here; a ninth data bit is still present in bytes().
    for (const Frame& frame : frames) out.push_back(static_cast<char>(frame.data & 0xFF));
    return out;
}

std::vector<std::string> Terminal::lines() const {
    const std::string all = text();
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        // The other end character right after this one belongs to the same line end.
        const char pair = c == '\r' ? '\n' : '\r';
        // Only the opposite character is swallowed, so "\n\n" is two line ends with an empty line
        // between, while "\r\n" is one.
        if (i + 1 < all.size() && all[i + 1] == pair) ++i;
        out.push_back(line);
        line.clear();
    }
    // Text that stops on a line end adds no empty last line.
    if (!line.empty()) out.push_back(line);
    return out;
}

double Terminal::worst_error_percent() const {
    double worst = 0;
    for (const Frame& frame : frames) worst = std::max(worst, frame.error_percent);
    return worst;
}

std::vector<std::uint64_t> Terminal::start_gaps() const {
    std::vector<std::uint64_t> out;
    for (std::size_t i = 1; i < frames.size(); ++i)
        out.push_back(frames[i].start - frames[i - 1].start);
    return out;
}

// At 1 MHz, 104 cycles a bit is 9615.4 baud, 0.16 percent off 9600. A frame whose edges show no
// bit time has 0 cycles a bit and counts as no error, so it cannot raise worst_error_percent.
double error_percent(double cycles_per_bit, double fcy_hz, double baud) {
    if (cycles_per_bit <= 0 || baud <= 0) return 0;
    return std::fabs(fcy_hz / cycles_per_bit - baud) / baud * 100.0;
}

Terminal on_uart(const sim::Machine& machine, int uart, double baud) {
    Terminal out;
    out.baud = baud;
    out.fcy_hz = machine.board().clock_hz();
    for (const sim::Uart_frame& sent : machine.uart_frames(uart)) {
        // A cut frame becomes a fault only, so its partial data never reaches the text or the
        // error figures.
        if (!sent.complete) {
            out.faults.push_back({sent.start_cycle, "frame cut short"});
            continue;
        }
        Frame frame;
        frame.data = sent.data;
        frame.start = sent.start_cycle;
        frame.cycles_per_bit = sent.cycles_per_bit;
        frame.error_percent = error_percent(frame.cycles_per_bit, out.fcy_hz, baud);
        out.frames.push_back(frame);
    }
    return out;
}

Terminal on_pin(std::span<const sim::Level_event> events, sim::Pin line, double baud, double fcy_hz,
                bool inverted, std::uint64_t end) {
    Terminal out;
    out.baud = baud;
    out.fcy_hz = fcy_hz;
    waves::Async_format format;
    format.cycles_per_bit = waves::cycles_per_bit(baud, fcy_hz);
    format.inverted = inverted;
    const waves::Async_stream stream = waves::decode_async(events, line, format, {}, end);
    out.faults = stream.faults;
    for (const waves::Async_byte& received : stream.bytes) {
        Frame frame;
        frame.data = received.data;
        frame.start = received.start;
        frame.cycles_per_bit = received.measured_cycles_per_bit();
        frame.error_percent = error_percent(frame.cycles_per_bit, fcy_hz, baud);
        out.frames.push_back(frame);
    }
    return out;
}

Terminal on_pin(const sim::Machine& machine, sim::Pin line, double baud, bool inverted) {
    return on_pin(machine.board().level_events(), line, baud, machine.board().clock_hz(), inverted,
                  machine.cycles());
}

double typing_cycles_per_bit(const Typing& typing, double fcy_hz) {
    // A faster sender has a shorter bit: 9600 baud with off_percent 2 is 9792 baud, or 102.1
    // cycles at 1 MHz instead of 104.2.
    return fcy_hz / (typing.baud * (1 + typing.off_percent / 100));
}

void type_on_uart(sim::Machine& machine, int uart, std::string_view bytes, const Typing& typing) {
    machine.queue_uart_receive(uart, bytes, typing.baud * (1 + typing.off_percent / 100),
                               typing.start, typing.gap_bits);
}

Pin_typist::Pin_typist(sim::Machine& machine, sim::Pin line, bool inverted)
    : machine_(machine), line_(line), inverted_(inverted) {
    machine_.board().attach(*this, {line_});
    machine_.board().drive(*this, line_, inverted_ ? sim::Drive::low : sim::Drive::high);
}

void Pin_typist::type(std::string_view bytes, const Typing& typing) {
    waves::Async_format format;
    format.cycles_per_bit = typing_cycles_per_bit(typing, machine_.board().clock_hz());
    format.inverted = inverted_;
    std::vector<waves::Async_send> sends;
    // The gap is rounded to whole cycles once and the same value enters end_. At 1 MHz and 9600
    // baud two gap bits make 208 cycles, so three bytes end 3125 + 624 = 3749 cycles after first.
    const auto gap = static_cast<std::uint64_t>(std::llround(typing.gap_bits * format.cycles_per_bit));
    for (const char c : bytes) sends.push_back({static_cast<unsigned char>(c), gap, 0, false, false});
    // A start before the end of the frames already typed is moved up to that end, so batches
    // cannot overlap and the edge list stays in time order.
    const std::uint64_t first = std::max(typing.start ? *typing.start : machine_.board().now(), end_);
    const std::vector<sim::Level_event> frames = waves::encode_async(line_, format, first, sends);
    // Taken before the insert, while next_ still tells whether edges are pending. If some are,
    // on_change will reach the new ones by itself, and scheduling here would disturb the drive
    // already waiting.
    const bool idle = next_ >= events_.size();
    events_.insert(events_.end(), frames.begin(), frames.end());
    // The stop bit of the last frame ends a bit after its last edge at the latest.
    end_ = first + static_cast<std::uint64_t>(std::llround(
                       format.cycles_per_bit * 10.0 * static_cast<double>(bytes.size()))) +
           gap * bytes.size();
    if (idle) schedule_next();
}

std::uint64_t Pin_typist::end() const {
    return end_;
}

void Pin_typist::schedule_next() {
    if (next_ >= events_.size()) return;
    const sim::Level_event& e = events_[next_];
    machine_.board().drive_at(*this, line_, e.level ? sim::Drive::high : sim::Drive::low, e.cycle);
}

// The edges and end_ are kept; only the position goes back, so the whole list is replayed at its
// original cycles.
void Pin_typist::on_reset(sim::Board& board) {
    board.drive(*this, line_, inverted_ ? sim::Drive::low : sim::Drive::high);
    next_ = 0;
    schedule_next();
}

// Each edge, once it has landed, schedules the next: the board keeps one pending drive a pin.
void Pin_typist::on_change(sim::Board&, const sim::Pin_change& change) {
    if (next_ >= events_.size() || change.pin.port != line_.port || change.pin.bit != line_.bit)
        return;
    const sim::Level_event& e = events_[next_];
    // A change to the other level, or one before the edge's cycle, is not the scheduled edge and
    // must not advance the list.
    if (change.level != e.level || change.cycle < e.cycle) return;
    ++next_;
    schedule_next();
}

} // namespace terminal
