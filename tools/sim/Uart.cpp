#include "tools/sim/Uart.h"

#include "tools/sim/Interrupt_controller.h"
#include "tools/sim/Machine.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sim {

namespace {

constexpr std::uint16_t mode_offset = 0, sta_offset = 2, txreg_offset = 4, rxreg_offset = 6,
                        brg_offset = 8;

// UxMODE.
constexpr std::uint16_t uarten = 1 << 15;
constexpr std::uint16_t brgh = 1 << 3;
constexpr std::uint16_t pdsel = 3 << 1;
constexpr std::uint16_t stsel = 1 << 0;
// Bits 14 and 10 are unimplemented and read 0.
constexpr std::uint16_t mode_bits = 0xBBFF;

// UxSTA.
constexpr std::uint16_t urxda = 1 << 0;
constexpr std::uint16_t oerr = 1 << 1;
constexpr std::uint16_t ferr = 1 << 2;
constexpr std::uint16_t perr = 1 << 3;
constexpr std::uint16_t ridle = 1 << 4;
constexpr std::uint16_t trmt = 1 << 8;
constexpr std::uint16_t utxbf = 1 << 9;
constexpr std::uint16_t utxen = 1 << 10;
constexpr std::uint16_t utxinv = 1 << 14;
// What a program writes: UTXISEL1, UTXINV, UTXISEL0, UTXBRK, UTXEN, URXISEL, ADDEN. OERR is
// cleared by writing 0; the rest is the module's.
constexpr std::uint16_t sta_writable = 0xECE0;

constexpr std::size_t buffer_depth = 4;
constexpr std::size_t fifo_depth = 4;

// The peripheral pin select output functions of U1TX and U2TX.
constexpr std::uint16_t u1tx_function = 3, u2tx_function = 5;

constexpr int edge_tag = 0, tx_flag_tag = 1, rx_flag_tag = 2;
// UxSTA's interrupt modes: UTXISEL1 and UTXISEL0, URXISEL.
constexpr std::uint16_t utxisel1 = 1 << 15, utxisel0 = 1 << 13;
constexpr int tx_slot_free = 0, tx_done = 1, tx_buffer_empty = 2;

// A sender's times are fractions of cycles: one within this of a cycle count has reached it.
constexpr double cycle_tolerance = 1e-6;

} // namespace

bool Uart_frame::bit(int k) const {
    if (k <= 0) return false;
    if (k <= data_bits) return (data >> (k - 1) & 1) != 0;
    if (parity != 'N' && k == data_bits + 1) {
        const bool odd_ones = (std::popcount(static_cast<unsigned>(data & 0xFF)) & 1) != 0;
        return parity == 'E' ? odd_ones : !odd_ones;
    }
    return true;
}

Uart::Uart(Machine& machine, int number) : machine_(machine), number_(number) {}

void Uart::map_registers() {
    for (const std::uint16_t offset :
         {mode_offset, sta_offset, txreg_offset, rxreg_offset, brg_offset})
        machine_.map_sfr(static_cast<std::uint16_t>(base() + offset), *this);
}

void Uart::reset() {
    mode_ = 0;
    sta_ = 0;
    brg_ = 0;
    output_.clear();
    input_.clear();
    frames_.clear();
    live_from_ = 0;
    busy_until_ = 0;
    owned_ = 0;
    owned_inverted_ = false;
    next_edge_ = 0;
    arrivals_.clear();
    line_free_ = 0;
    fifo_.clear();
    overrun_ = false;
    received_until_ = 0;
    tx_seen_ = 0;
    tx_done_flagged_ = 0;
}

void Uart::set_interrupts(Interrupt_controller& interrupts) {
    interrupts_ = &interrupts;
    interrupts.add_source([this] {
        const std::uint64_t now = machine_.board().now();
        update_flags(now);
        reschedule_flags(now);
    });
}

void Uart::set_input(std::string_view bytes) {
    input_.assign(bytes.begin(), bytes.end());
    // The bytes are there at once: the receive flag with them.
    if (!input_.empty() && interrupts_ != nullptr) interrupts_->raise(rx_request());
}

int Uart::rx_request() const {
    return number_ == 1 ? irq::u1rx : irq::u2rx;
}

int Uart::tx_request() const {
    return number_ == 1 ? irq::u1tx : irq::u2tx;
}

std::uint64_t Uart::cycle_at(double time) {
    return static_cast<std::uint64_t>(std::ceil(time - cycle_tolerance));
}

void Uart::update_flags(std::uint64_t now) {
    if (interrupts_ == nullptr) return;
    receive_until(now); // raises UxRXIF as bytes enter the FIFO
    const int mode = ((sta_ & utxisel1) != 0 ? 2 : 0) | ((sta_ & utxisel0) != 0 ? 1 : 0);
    // Frames taken from the buffer into the shift register by now.
    tx_seen_ = std::min(tx_seen_, frames_.size());
    for (; tx_seen_ < frames_.size() && frames_[tx_seen_].start_cycle <= now; ++tx_seen_) {
        if (tx_seen_ < live_from_) continue;
        const bool last = tx_seen_ + 1 == frames_.size();
        if (mode == tx_slot_free || (mode == tx_buffer_empty && last))
            interrupts_->raise(tx_request());
    }
    if (mode == tx_done && frames_.size() > live_from_ && busy_until_ <= now &&
        busy_until_ != tx_done_flagged_) {
        tx_done_flagged_ = busy_until_;
        interrupts_->raise(tx_request());
    }
}

void Uart::reschedule_flags(std::uint64_t now) {
    if (interrupts_ == nullptr) return;
    Board& board = machine_.board();
    // Receive: the end of the next byte on the line (its start first, while it waits).
    std::uint64_t rx_at = 0;
    if (interrupts_->enabled(rx_request()) && !arrivals_.empty()) {
        const Arrival& a = arrivals_.front();
        if (a.started) {
            rx_at = cycle_at(a.end());
        } else {
            const double bit = a.baud > 0 ? machine_.board().clock_hz() / a.baud : cycles_per_bit();
            const double start =
                a.first ? std::max(a.earliest, line_free_) : line_free_ + a.gap_bits * bit;
            rx_at = std::max(cycle_at(start), now + 1);
        }
    }
    if (rx_at == 0)
        board.unschedule(*this, rx_flag_tag);
    else
        board.schedule(*this, rx_flag_tag, rx_at);
    // Transmit: the next frame start, or the end of the last frame.
    std::uint64_t tx_at = 0;
    if (interrupts_->enabled(tx_request()) && transmitting()) {
        const int mode = ((sta_ & utxisel1) != 0 ? 2 : 0) | ((sta_ & utxisel0) != 0 ? 1 : 0);
        if (mode == tx_done) {
            if (frames_.size() > live_from_ && busy_until_ > now) tx_at = busy_until_;
        } else if (tx_seen_ < frames_.size()) {
            tx_at =
                mode == tx_slot_free ? frames_[tx_seen_].start_cycle : frames_.back().start_cycle;
        }
    }
    if (tx_at == 0)
        board.unschedule(*this, tx_flag_tag);
    else
        board.schedule(*this, tx_flag_tag, tx_at);
}

bool Uart::enabled() const {
    return (mode_ & uarten) != 0;
}

bool Uart::transmitting() const {
    return enabled() && (sta_ & utxen) != 0;
}

std::uint32_t Uart::cycles_per_bit() const {
    return ((mode_ & brgh) != 0 ? 4u : 16u) * (brg_ + 1u);
}

Uart_frame Uart::frame_of(std::uint16_t data, std::uint64_t start) const {
    const int format = (mode_ & pdsel) >> 1;
    return {static_cast<std::uint16_t>(data & (format == 3 ? 0x1FF : 0xFF)),
            start,
            cycles_per_bit(),
            format == 3 ? 9 : 8,
            format == 1   ? 'E'
            : format == 2 ? 'O'
                          : 'N',
            (mode_ & stsel) != 0 ? 2 : 1};
}

std::uint16_t Uart::status(std::uint64_t now) {
    receive_until(now);
    auto value = static_cast<std::uint16_t>(sta_ & sta_writable);
    if (static_cast<std::size_t>(waiting(now)) >= buffer_depth) value |= utxbf;
    if (now >= busy_until_) value |= trmt;
    if (!receiving()) value |= ridle;
    if (overrun_) value |= oerr;
    if (!fifo_.empty()) {
        if (fifo_.front().framing_error) value |= ferr;
        if (fifo_.front().parity_error) value |= perr;
    }
    if (!input_.empty() || !fifo_.empty()) value |= urxda;
    return value;
}

std::uint16_t Uart::peek(std::uint16_t address) {
    const std::uint64_t now = machine_.cycles();
    switch (address - base()) {
    case mode_offset:
        return mode_;
    case sta_offset:
        return status(now);
    case rxreg_offset:
        receive_until(now);
        if (!input_.empty()) return input_.front();
        return fifo_.empty() ? 0 : fifo_.front().data;
    case brg_offset:
        return brg_;
    default:
        return 0;
    }
}

std::uint16_t Uart::read(std::uint16_t address) {
    const std::uint16_t value = peek(address);
    if (address - base() == rxreg_offset) {
        if (!input_.empty())
            input_.pop_front();
        else if (!fifo_.empty())
            fifo_.pop_front();
    }
    return value;
}

void Uart::write(std::uint16_t address, std::uint16_t value) {
    const std::uint64_t now = machine_.cycles();
    // The flags due under the settings before the write.
    update_flags(now);
    const bool was_sending = transmitting();
    write_register(address, value, now);
    // Turning the transmitter on leaves its buffer empty: a transmit interrupt unless it waits
    // for the end of transmission.
    if (!was_sending && transmitting() && interrupts_ != nullptr && (sta_ & utxisel0) == 0)
        interrupts_->raise(tx_request());
    update_flags(now);
    reschedule_flags(now);
}

void Uart::write_register(std::uint16_t address, std::uint16_t value, std::uint64_t now) {
    switch (address - base()) {
    case mode_offset: {
        receive_until(now);
        const bool was_enabled = enabled(), was_transmitting = transmitting();
        const bool retime = ((mode_ ^ value) & (brgh | pdsel | stsel)) != 0;
        mode_ = static_cast<std::uint16_t>(value & mode_bits);
        if (was_enabled != enabled()) {
            // A frame on the receive line when the receiver turns on or off is lost; turning
            // it off empties the FIFO and clears the errors.
            drop_receive_in_progress();
            if (!enabled()) {
                fifo_.clear();
                overrun_ = false;
            }
        }
        if (was_transmitting && !transmitting())
            abort_transmit(now);
        else if (retime)
            retime_waiting(now);
        refresh_pins(now, false);
        break;
    }
    case sta_offset: {
        receive_until(now);
        const bool was_transmitting = transmitting();
        // Clearing OERR empties the FIFO; writing 1 leaves OERR as it is.
        if (overrun_ && (value & oerr) == 0) {
            overrun_ = false;
            fifo_.clear();
        }
        sta_ = static_cast<std::uint16_t>(value & sta_writable);
        if (was_transmitting && !transmitting()) abort_transmit(now);
        refresh_pins(now, false);
        break;
    }
    case txreg_offset:
        transmit(value, now);
        break;
    case brg_offset:
        receive_until(now);
        if (brg_ != value) {
            brg_ = value;
            retime_waiting(now);
        }
        break;
    default:
        break;
    }
}

// ---- transmit

int Uart::waiting(std::uint64_t now) const {
    int count = 0;
    for (std::size_t i = frames_.size(); i > live_from_ && frames_[i - 1].start_cycle > now; --i)
        ++count;
    return count;
}

void Uart::transmit(std::uint16_t data, std::uint64_t now) {
    if (!transmitting()) {
        // The simulator's choice: taken for the output, but no frame and no change of TRMT or
        // UTXBF (programs and tests that only collect bytes need no set-up).
        output_.push_back(static_cast<char>(data & 0xFF));
        return;
    }
    if (static_cast<std::size_t>(waiting(now)) >= buffer_depth) return; // the buffer is full
    const std::uint64_t start = now >= busy_until_ ? now : busy_until_;
    frames_.push_back(frame_of(data, start));
    frames_.back().on_pin = mapped_pins() != 0;
    busy_until_ = frames_.back().end_cycle();
    output_.push_back(static_cast<char>(data & 0xFF));
    if (start == now)
        refresh_pins(now, true); // the frame starts: the mapping is checked
    else if (next_edge_ == 0)
        schedule_next(now);
}

void Uart::retime_waiting(std::uint64_t now) {
    std::size_t first = frames_.size();
    while (first > live_from_ && frames_[first - 1].start_cycle > now) --first;
    // A waiting frame follows one on the line (the first live frame began at its write).
    for (std::size_t i = std::max(first, live_from_ + 1); i < frames_.size(); ++i) {
        const bool on_pin = frames_[i].on_pin;
        frames_[i] = frame_of(frames_[i].data, frames_[i - 1].end_cycle());
        frames_[i].on_pin = on_pin;
    }
    if (frames_.size() > live_from_) busy_until_ = frames_.back().end_cycle();
}

void Uart::abort_transmit(std::uint64_t now) {
    while (frames_.size() > live_from_ && frames_.back().start_cycle >= now) frames_.pop_back();
    if (frames_.size() > live_from_ && frames_.back().end_cycle() > now)
        frames_.back().complete = false;
    live_from_ = frames_.size();
    busy_until_ = std::min(busy_until_, now);
}

bool Uart::line_at(std::uint64_t cycle) const {
    for (std::size_t i = frames_.size(); i > live_from_; --i) {
        const Uart_frame& f = frames_[i - 1];
        if (f.start_cycle > cycle) continue;
        if (cycle >= f.end_cycle()) return true;
        return f.bit(static_cast<int>((cycle - f.start_cycle) / f.cycles_per_bit));
    }
    return true;
}

std::uint16_t Uart::mapped_pins() const {
    return machine_.board().pins_mapped_to(number_ == 1 ? u1tx_function : u2tx_function);
}

void Uart::drive_pins(std::uint64_t cycle) {
    const bool level = line_at(cycle) != owned_inverted_;
    for (int n = 0; n < 16; ++n)
        if ((owned_ >> n & 1) != 0)
            machine_.board().claim({'B', static_cast<std::uint8_t>(n)},
                                   level ? Drive::high : Drive::low);
}

void Uart::refresh_pins(std::uint64_t now, bool frame_start) {
    const std::uint16_t pins = transmitting() ? mapped_pins() : 0;
    const bool inverted = (sta_ & utxinv) != 0;
    if (pins == owned_ && inverted == owned_inverted_ && !frame_start) return;
    Board& board = machine_.board();
    for (int n = 0; n < 16; ++n)
        if ((owned_ & ~pins) >> n & 1) board.unclaim({'B', static_cast<std::uint8_t>(n)});
    owned_ = pins;
    owned_inverted_ = inverted;
    drive_pins(now);
    board.unschedule(*this, edge_tag);
    next_edge_ = 0;
    schedule_next(now);
}

void Uart::schedule_next(std::uint64_t after) {
    if (!transmitting()) return;
    // The first frame not over by then.
    std::size_t i = frames_.size();
    while (i > live_from_ && frames_[i - 1].end_cycle() > after) --i;
    std::uint64_t at = 0;
    if (owned_ != 0) {
        // The next change of the line's level.
        bool level = line_at(after);
        for (; i < frames_.size() && at == 0; ++i) {
            const Uart_frame& f = frames_[i];
            for (int k = 0; k < f.bits(); ++k) {
                const std::uint64_t edge = f.start_cycle + std::uint64_t{f.cycles_per_bit} * k;
                if (edge <= after || f.bit(k) == level) continue;
                at = edge;
                break;
            }
            level = true; // a frame ends on its stop bits, as the idle line is
        }
    } else {
        // No pin: the next frame's start, where the mapping is checked again.
        for (; i < frames_.size(); ++i)
            if (frames_[i].start_cycle > after) {
                at = frames_[i].start_cycle;
                break;
            }
    }
    if (at == 0) return;
    next_edge_ = at;
    machine_.board().schedule(*this, edge_tag, at);
}

void Uart::on_event(int tag, std::uint64_t cycle) {
    if (tag != edge_tag) {
        update_flags(cycle);
        reschedule_flags(cycle);
        return;
    }
    next_edge_ = 0;
    if (!transmitting()) return;
    bool starts = false;
    for (std::size_t i = frames_.size(); i > live_from_ && frames_[i - 1].start_cycle >= cycle; --i)
        if (frames_[i - 1].start_cycle == cycle) starts = true;
    if (starts) {
        const std::uint16_t pins = mapped_pins();
        for (int n = 0; n < 16; ++n)
            if ((owned_ & ~pins) >> n & 1)
                machine_.board().unclaim({'B', static_cast<std::uint8_t>(n)});
        owned_ = pins;
    }
    drive_pins(cycle);
    schedule_next(cycle);
}

// ---- receive

void Uart::queue_receive(std::string_view bytes, double baud, std::optional<std::uint64_t> start,
                         double gap_bits) {
    const auto now = static_cast<double>(machine_.cycles());
    bool first = true;
    for (const char ch : bytes) {
        Arrival a{};
        a.data = static_cast<std::uint8_t>(ch);
        a.baud = baud;
        a.gap_bits = gap_bits;
        a.first = first;
        a.earliest = start ? static_cast<double>(*start) : now;
        arrivals_.push_back(a);
        first = false;
    }
    reschedule_flags(machine_.cycles());
}

void Uart::receive_until(std::uint64_t now) {
    const double until = static_cast<double>(now) + cycle_tolerance;
    while (!arrivals_.empty()) {
        Arrival& a = arrivals_.front();
        if (!a.started) {
            // The settings have been as they are since the last call: a start edge after it
            // takes them.
            const std::uint32_t own = cycles_per_bit();
            const double bit = a.baud > 0 ? machine_.board().clock_hz() / a.baud : own;
            double start =
                a.first ? std::max(a.earliest, line_free_) : line_free_ + a.gap_bits * bit;
            start = std::max(start, static_cast<double>(received_until_));
            if (start > until) break;
            const Uart_frame format = frame_of(0, 0);
            a.started = true;
            a.start = start;
            a.sender_bit = bit;
            a.receiver_bit = own;
            a.data_bits = format.data_bits;
            a.parity = format.parity;
            a.stop_bits = format.stop_bits;
            a.receiver_on = enabled();
        }
        if (a.end() > until) break; // on the line
        line_free_ = a.end();
        if (a.receiver_on && !overrun_) {
            if (fifo_.size() < fifo_depth) {
                fifo_.push_back(sample(a));
                // URXISEL: 0x each byte, 10 the FIFO 3/4 full, 11 full.
                const unsigned level = sta_ >> 6 & 3;
                const std::size_t needed = level == 3 ? 4 : level == 2 ? 3 : 1;
                if (interrupts_ != nullptr && fifo_.size() >= needed)
                    interrupts_->raise(rx_request());
            } else
                overrun_ = true; // the fifth byte is lost, and those after it until OERR is cleared
        }
        arrivals_.pop_front();
    }
    received_until_ = std::max(received_until_, now);
}

Uart::Received Uart::sample(const Arrival& a) const {
    // The sender's frame, and the receiver's samples at the middle of its own bit times
    // counted from the start edge.
    const Uart_frame sent{a.data, 0, 0, a.data_bits, a.parity, a.stop_bits};
    const int stop_bit = 1 + a.data_bits + (a.parity == 'N' ? 0 : 1);
    const int sent_bits = sent.bits();
    auto sent_bit_at = [&](int k) {
        return static_cast<int>(std::floor((k + 0.5) * a.receiver_bit / a.sender_bit));
    };
    auto level_at = [&](int k) {
        const int i = sent_bit_at(k);
        return i >= sent_bits || sent.bit(i); // after the frame the line is idle, high
    };
    std::uint16_t data = 0;
    for (int d = 0; d < a.data_bits; ++d)
        if (level_at(1 + d)) data = static_cast<std::uint16_t>(data | 1u << d);
    bool parity_error = false;
    if (a.parity != 'N') {
        const Uart_frame received{data, 0, 0, a.data_bits, a.parity, a.stop_bits};
        parity_error = level_at(a.data_bits + 1) != received.bit(a.data_bits + 1);
    }
    const int stop_sample = sent_bit_at(stop_bit);
    return {data, stop_sample < stop_bit || stop_sample >= sent_bits, parity_error};
}

bool Uart::receiving() const {
    return !arrivals_.empty() && arrivals_.front().started && arrivals_.front().receiver_on;
}

void Uart::drop_receive_in_progress() {
    if (!arrivals_.empty() && arrivals_.front().started) arrivals_.front().receiver_on = false;
}

} // namespace sim
