/*
 * Plays the device end of a PS/2 link as a state machine on the board's clock: a step acts on the
 * lines, then books the next one through at(). While the device is idle, on_change decides what a
 * release of the clock means: reception when the data line is low, otherwise a later try to send.
 * Outgoing bytes wait in two queues, one filled by the test and one by the replies to received
 * bytes, and a byte leaves its queue only when its last clock has risen. Broken rules are
 * collected as violations and the exchange goes on. The key table at the end turns text into such
 * bytes.
 */
#include "support/Ps2_device.h"

#include "support/Model_timing.h"

#include <stdexcept>

namespace ps2_device {

namespace {

constexpr double inhibit_min_us = 100;
using model_timing::format;
using model_timing::slack;
using sim::Drive;

// True when the byte has an even number of ones, so that the nine bits together hold an odd
// number: 0x1C has three ones and gets 0, 0xFA has six and gets 1.
bool odd_parity_bit(std::uint8_t byte) {
    int ones = 0;
    for (int i = 0; i < 8; ++i) ones += byte >> i & 1;
    return ones % 2 == 0;
}

} // namespace

std::string describe(const Violation& violation) {
    return "cycle " + std::to_string(violation.cycle) + ": " + violation.what;
}

Ps2_device::Ps2_device(Kind kind, Wiring wiring, Timing timing)
    : kind_(kind), wiring_(wiring), timing_(timing) {
    if (wiring_.clk == wiring_.data)
        throw std::invalid_argument("the PS/2 clock and data lines share a pin");
    // The steps call back through this raw pointer, which is why the device must not be copied.
    steps_.device = this;
}

void Ps2_device::attach(sim::Board& board) {
    board_ = &board;
    board.set_pull_up(wiring_.clk, true);
    board.set_pull_up(wiring_.data, true);
    board.attach(*this, {wiring_.clk, wiring_.data});
    // Starts from the same state as after a reset and books the first try, so bytes queued before
    // attaching go out too.
    on_reset(board);
}

void Ps2_device::detach() {
    if (board_ == nullptr) return;
    // The event goes before board_ is cleared, because step() reads the time through that pointer.
    board_->unschedule(steps_, 0);
    board_->detach(*this);
    board_ = nullptr;
}

void Ps2_device::send(double at_us, std::uint8_t byte, bool bad_parity) {
    script_.push_back({at_us, byte, bad_parity, false});
    // Only an idle device gets a new try: in the middle of a frame it would overwrite
    // pending_step_ and lose the frame's next step. A byte added then is found by the try booked
    // at the frame's end.
    if (board_ != nullptr && state_ == State::idle) at(try_send, time_of(board_->now()));
}

// Bits 4 and 5 carry the signs of the movements. Buttons 1, dx 5 and dy -3 give 0x08 | 0x01 | 0x20
// = 0x29.
std::uint8_t Ps2_device::packet_status(int buttons, int dx, int dy) {
    return static_cast<std::uint8_t>(0x08 | (buttons & 7) | (dx < 0 ? 0x10 : 0) |
                                     (dy < 0 ? 0x20 : 0));
}

void Ps2_device::send_packet(double at_us, int buttons, int dx, int dy) {
    script_.push_back({at_us, packet_status(buttons, dx, dy), false, true});
    // Just the low eight bits go here, the sign being in the status byte: -3 is sent as 0xFD.
    script_.push_back({at_us, static_cast<std::uint8_t>(dx & 0xFF), false, true});
    script_.push_back({at_us, static_cast<std::uint8_t>(dy & 0xFF), false, true});
    if (board_ != nullptr && state_ == State::idle) at(try_send, time_of(board_->now()));
}

std::string Ps2_device::violation_report() const {
    std::string report;
    for (const Violation& v : violations_) report += describe(v) + "\n";
    return report;
}

void Ps2_device::violation(Violation_kind kind, std::uint64_t cycle, std::string what) {
    violations_.push_back({cycle, kind, std::move(what)});
}

// The time is absolute, not a delay. There is one pending_step_, so just one step can be waiting
// at a time.
void Ps2_device::at(Step step, double us) {
    board_->schedule(steps_, 0, board_->cycles_in_us(us));
    pending_step_ = step;
}

void Ps2_device::on_reset(sim::Board& board) {
    // The board has released the device's lines and dropped its events.
    board_ = &board;
    // The queues, the streaming flag and the logs are left alone. A byte whose frame was cut off
    // is still at the front of its queue and is sent again from its start bit.
    state_ = State::idle;
    clock_high_phase_ = false;
    clk_ = board.level(wiring_.clk);
    const double now = time_of(board.now());
    clk_low_since_us_ = clk_high_since_us_ = now;
    part_data_ = Drive::released;
    at(try_send, now);
}

void Ps2_device::on_change(sim::Board& board, const sim::Pin_change& change) {
    board_ = &board;
    const double t = time_of(change.cycle);
    const bool is_clk = change.pin == wiring_.clk;
    if (change.part_drive == Drive::high)
        violation(Violation_kind::drove_high, change.cycle,
                  is_clk ? "the part drove CLK high" : "the part drove DATA high");
    if (!is_clk) {
        // The drive is tracked in every state, so that a reception compares with what the part
        // last did and not with an old value.
        if (change.part_drive != part_data_) {
            part_data_ = change.part_drive;
            if (state_ == State::receiving && clock_high_phase_)
                violation(Violation_kind::data_changed, change.cycle,
                          "the part changed DATA while the device's clock was high");
        }
        return;
    }
    const bool level = board.level(wiring_.clk);
    // A change of drive need not change the level, for instance while the other side holds the
    // line low. The two time stamps must move on real edges only, since the inhibit and idle times
    // are measured from them.
    if (level == clk_) return;
    clk_ = level;
    if (!level) {
        clk_low_since_us_ = t;
        return;
    }
    clk_high_since_us_ = t;
    // During a frame the steps look at the clock line themselves, so its rises start nothing here.
    if (state_ != State::idle) return;
    if (!board.level(wiring_.data)) {
        // A request to send.
        if (t - clk_low_since_us_ < inhibit_min_us - slack)
            violation(Violation_kind::short_inhibit, change.cycle,
                      format("CLK held low %.3f us before a request to send, under 100 us",
                             t - clk_low_since_us_));
        state_ = State::receiving;
        // While receiving, bit_ counts clocks from 1 to 11. The start bit is the low data line
        // already seen, so it takes no clock and no place in frame_.
        bit_ = 1;
        frame_ = 0;
        at(fall, t + timing_.clock_half_us);
        return;
    }
    at(try_send, t + timing_.idle_us);
}

Ps2_device::Byte* Ps2_device::next_byte() {
    // Answers go before the script. A streamed byte at the front of the script also holds back the
    // ones behind it, which keeps the order they were added in.
    if (!answers_.empty()) {
        from_answers_ = true;
        return &answers_.front();
    }
    if (script_.empty() || (script_.front().streamed && !streaming_)) return nullptr;
    from_answers_ = false;
    return &script_.front();
}

void Ps2_device::try_sending(std::uint64_t cycle) {
    const double t = time_of(cycle);
    const Byte* byte = next_byte();
    if (byte == nullptr) return;
    if (byte->at_us > t + slack) {
        at(try_send, byte->at_us);
        return;
    }
    // Inhibited, or a request to send coming: the clock's or the data line's change goes on.
    if (!board_->level(wiring_.clk) || !board_->level(wiring_.data)) return;
    // A try can come too soon after the clock's rise: with 50 us of idle time, a release at 1000
    // us and a try at 1020 us move the try to 1050 us.
    if (t - clk_high_since_us_ < timing_.idle_us - slack) {
        at(try_send, clk_high_since_us_ + timing_.idle_us);
        return;
    }
    // The comparison flips the parity bit when bad parity is asked for.
    const bool parity = odd_parity_bit(byte->value) != byte->bad_parity;
    // Bit 0 is the start bit 0, bits 1 to 8 the byte, bit 9 the parity, bit 10 the stop bit. 0x1C
    // gives 0x038 | 0x400 = 0x438, or 0x638 with bad parity.
    frame_ = static_cast<std::uint16_t>(byte->value << 1 | (parity ? 1 : 0) << 9 | 1 << 10);
    state_ = State::sending;
    bit_ = 0;
    // The cycle stays 0 until the first fall fills it in, and completed stays false if the frame
    // is dropped.
    sent_.push_back({0, byte->value, byte->bad_parity, false});
    board_->drive(*this, wiring_.data, Drive::low);
    at(fall, t + timing_.clock_half_us - timing_.hold_us);
}

// The host inhibits: the frame is dropped, its byte kept for the clock's next release.
void Ps2_device::abort_sending() {
    board_->drive(*this, wiring_.data, Drive::released);
    board_->drive(*this, wiring_.clk, Drive::released);
    // No step is booked here: being idle again is what lets on_change act on the clock's next
    // rise.
    state_ = State::idle;
}

void Ps2_device::answer(std::uint8_t byte) {
    answers_.push_back({0, byte, false, false});
}

// A sent bit goes through fall, rise and put_bit, a received one through fall, rise and take_bit.
// The tag is not needed, as pending_step_ names the step.
void Ps2_device::step(int, std::uint64_t cycle) {
    const double t = time_of(cycle);
    const double half = timing_.clock_half_us;
    switch (pending_step_) {
    case try_send:
        if (state_ == State::idle) try_sending(cycle);
        return;
    case put_bit:
        // The clock found low after the device let it go: the host inhibits.
        if (!board_->level(wiring_.clk)) {
            abort_sending();
            return;
        }
        // The lines are open drain, so a 1 is sent by letting go and leaving the level to the
        // pull-up.
        board_->drive(*this, wiring_.data,
                      (frame_ >> bit_ & 1) != 0 ? Drive::released : Drive::low);
        at(fall, t + half - timing_.hold_us);
        return;
    case fall:
        if (state_ == State::sending) {
            // Checked again before the device pulls the clock low, because afterwards its own
            // drive would hide the host's.
            if (!board_->level(wiring_.clk)) {
                abort_sending();
                return;
            }
            if (bit_ == 0) sent_.back().cycle = cycle;
        } else {
            // Cleared before the clock falls, so the host may change the data line from here on.
            clock_high_phase_ = false;
        }
        board_->drive(*this, wiring_.clk, Drive::low);
        at(rise, t + half);
        return;
    case rise:
        board_->drive(*this, wiring_.clk, Drive::released);
        if (state_ == State::sending) {
            // bit_ runs from 0 to 10 when sending, so this is the rise of the stop bit's clock.
            if (bit_ == 10) {
                sent_.back().completed = true;
                if (from_answers_)
                    answers_.pop_front();
                else
                    script_.pop_front();
                board_->drive(*this, wiring_.data, Drive::released);
                state_ = State::idle;
                at(try_send, t + timing_.idle_us);
                return;
            }
            ++bit_;
            at(put_bit, t + timing_.hold_us);
            return;
        }
        if (bit_ == 11) {
            // The acknowledge ends with the 11th clock.
            board_->drive(*this, wiring_.data, Drive::released);
            clock_high_phase_ = false;
            state_ = State::idle;
            const std::uint8_t byte = static_cast<std::uint8_t>(frame_ & 0xFF);
            // The parity is bit 8 of the frame. A wrong one is recorded, but the byte is still
            // taken and answered.
            if (((frame_ >> 8 & 1) != 0) != odd_parity_bit(byte))
                violation(Violation_kind::parity, cycle,
                          "a byte from the part with even parity: " + std::to_string(byte));
            received_.push_back(byte);
            answer(0xFA);
            if (byte == 0xFF) {
                answer(0xAA);
                if (kind_ == Kind::mouse) answer(0x00);
                streaming_ = false;
            } else if (kind_ == Kind::mouse && byte == 0xF4) {
                streaming_ = true;
            } else if (kind_ == Kind::mouse && byte == 0xF5) {
                streaming_ = false;
            }
            at(try_send, t + timing_.idle_us);
            return;
        }
        clock_high_phase_ = true;
        // The data line is read halfway through the high half: with 40 us halves, 20 us after the
        // rise and 20 us before the next fall.
        at(take_bit, t + half / 2);
        return;
    case take_bit: {
        const bool level = board_->level(wiring_.data);
        // Clock n fills bit n - 1: the byte in bits 0 to 7, the parity in 8, the stop bit in 9.
        // 0xF4 has five ones and ends as 0x2F4.
        frame_ = static_cast<std::uint16_t>(frame_ | (level ? 1 : 0) << (bit_ - 1));
        if (bit_ == 10) {
            if (!level) violation(Violation_kind::stop_bit, cycle, "a stop bit of 0 from the part");
            // The acknowledge starts while the clock is still high. It is no violation, since
            // on_change looks at the part's drive and not at the line.
            board_->drive(*this, wiring_.data, Drive::low);
        }
        ++bit_;
        at(fall, t + half / 2);
        return;
    }
    }
}

namespace {

struct Key_row {
    std::uint8_t code;
    char plain;
    char shifted; // 0: the same as plain, without shift
};

// The US layout's keys with a character, in scan-code set 2.
constexpr Key_row key_rows[] = {
    {0x1C, 'a', 'A'}, {0x32, 'b', 'B'},  {0x21, 'c', 'C'}, {0x23, 'd', 'D'},  {0x24, 'e', 'E'},
    {0x2B, 'f', 'F'}, {0x34, 'g', 'G'},  {0x33, 'h', 'H'}, {0x43, 'i', 'I'},  {0x3B, 'j', 'J'},
    {0x42, 'k', 'K'}, {0x4B, 'l', 'L'},  {0x3A, 'm', 'M'}, {0x31, 'n', 'N'},  {0x44, 'o', 'O'},
    {0x4D, 'p', 'P'}, {0x15, 'q', 'Q'},  {0x2D, 'r', 'R'}, {0x1B, 's', 'S'},  {0x2C, 't', 'T'},
    {0x3C, 'u', 'U'}, {0x2A, 'v', 'V'},  {0x1D, 'w', 'W'}, {0x22, 'x', 'X'},  {0x35, 'y', 'Y'},
    {0x1A, 'z', 'Z'}, {0x45, '0', ')'},  {0x16, '1', '!'}, {0x1E, '2', '@'},  {0x26, '3', '#'},
    {0x25, '4', '$'}, {0x2E, '5', '%'},  {0x36, '6', '^'}, {0x3D, '7', '&'},  {0x3E, '8', '*'},
    {0x46, '9', '('}, {0x0E, '`', '~'},  {0x4E, '-', '_'}, {0x55, '=', '+'},  {0x54, '[', '{'},
    {0x5B, ']', '}'}, {0x5D, '\\', '|'}, {0x4C, ';', ':'}, {0x52, '\'', '"'}, {0x41, ',', '<'},
    {0x49, '.', '>'}, {0x4A, '/', '?'},  {0x29, ' ', 0},   {0x5A, '\r', 0},   {0x66, '\b', 0},
    {0x0D, '\t', 0},  {0x76, 27, 0},
};

} // namespace

std::optional<Stroke> stroke_for(char c) {
    for (const Key_row& row : key_rows) {
        if (row.plain == c) return Stroke{row.code, false, false};
        // The test for 0 keeps a NUL character from matching the rows that have no shifted
        // character.
        if (row.shifted != 0 && row.shifted == c) return Stroke{row.code, false, true};
    }
    return std::nullopt;
}

// An 'A' becomes 12 1C F0 1C F0 12 in hex, so with the default gap the returned time is 6000 us
// after at_us.
double type(Ps2_device& keyboard, double at_us, const std::string& text, double gap_us) {
    constexpr std::uint8_t left_shift = 0x12, release = 0xF0, extended = 0xE0;
    double t = at_us;
    auto put = [&](std::uint8_t byte) {
        keyboard.send(t, byte);
        t += gap_us;
    };
    for (char c : text) {
        const std::optional<Stroke> s = stroke_for(c);
        // Characters before the unknown one are already queued when this throws.
        if (!s) throw std::invalid_argument("no key types that character");
        if (s->shift) put(left_shift);
        if (s->extended) put(extended);
        put(s->code);
        if (s->extended) put(extended);
        put(release);
        put(s->code);
        if (s->shift) {
            put(release);
            put(left_shift);
        }
    }
    return t;
}

} // namespace ps2_device
