#pragma once
// A PS/2 keyboard or mouse on two of the part's pins, as the keyboard and mouse tests wire it:
// the clock and the data line, both open drain with pull-ups (the model sets them), on the
// compiler's default pins (CLK RA1, DATA RA0) unless a test chooses others.
//
//   ps2_device::Ps2_device kb(ps2_device::Kind::keyboard, {{'B', 4}, {'B', 5}});
//   ps2_device::type(kb, 20000, "Hi!\r");   // make and break codes, shift around the capitals
//   kb.send(90000, 0x1C, true);             // an 'a' make code with bad parity
//   kb.attach(machine.board());
//   ... run ...
//   kb.sent();                              // the frames clocked out, each to its end or not
//   kb.violation_report();                  // "" when the host kept the protocol's rules
//
//   ps2_device::Ps2_device mouse(ps2_device::Kind::mouse);
//   mouse.send_packet(30000, 0x01, 5, -3);  // left button, X +5, Y -3, once streaming is on
//
// Device to host: a byte is sent once its time has come, the clock line has been high (the host
// not inhibiting) for 50 us and the data line is high. A frame is 11 bits: a 0 start bit, the
// byte least significant bit first, odd parity (even on request), a 1 stop bit. Each bit is put
// on the data line 5 us after the clock's rise before it (the first one 35 us before the first
// fall), the clock then low for half a period and high for half a period: the bit is on the line
// only from 5 us after one rise to 5 us after the next, so a host that reads it later than the
// clock's low half reads the next bit (the model cannot see the part's reads; it holds each bit
// no longer). A host that holds the clock low before the 11th clock's rise (the device finds the
// line low when it lets it go) inhibits: the frame is dropped and the byte sent again once the
// clock is released. Once the 11th clock has risen the byte counts as sent.
//
// Host to device: the host holds the clock low for 100 us at least, pulls the data line low and
// releases the clock (request to send). Half a period later the device clocks 11 times, taking
// the data line in the middle of each of the first ten clocks' high halves (8 data bits, odd
// parity, the stop bit 1); after the tenth it pulls the data line low (acknowledge) through the
// 11th clock. Every byte taken is answered: $FA, and after $FF (reset) $AA too ($AA $00 for a
// mouse); a mouse starts streaming at $F4 and stops at $F5. A mouse's packets are sent only
// while it streams.
//
// Violations, with the board's cycle: the part driving either line high (it may only pull low
// or let go); the clock held low under 100 us before a request to send; the data line changed
// by the host while the device's clock is high in a host-to-device frame; a stop bit not 1; a
// byte from the host with even parity.
//
// Times are the board's clock (Board::set_clock). A machine reset releases both lines and
// drops the frame under way; the bytes not yet sent stay queued.

#include "tools/sim/Board.h"
#include "tools/sim/Peripheral.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace ps2_device {

// The compiler's default KEYBOARD_* and MOUSE_* pins.
struct Wiring {
    sim::Pin clk{'A', 1};
    sim::Pin data{'A', 0};
};

enum class Kind : std::uint8_t { keyboard, mouse };

struct Timing {
    double clock_half_us = 40; // 12.5 kHz; 30 to 50 us keep the 10 to 16.7 kHz of the standard
    double hold_us = 5;        // a bit held on the data line after the clock's rise
    double idle_us = 50;       // the clock released this long before the device sends
};

enum class Violation_kind : std::uint8_t {
    drove_high,    // the part drove a line high
    short_inhibit, // the clock held low under 100 us before a request to send
    data_changed,  // the host changed the data line while the device's clock was high
    stop_bit,      // a host-to-device frame's stop bit was 0
    parity,        // a byte from the host with even parity
};

struct Violation {
    std::uint64_t cycle;
    Violation_kind kind;
    std::string what; // "the part drove DATA high"
};

// "cycle 1234: the part drove DATA high".
std::string describe(const Violation& violation);

// A frame the device clocked out.
struct Sent {
    std::uint64_t cycle; // of its first fall
    std::uint8_t value;
    bool bad_parity;
    bool completed; // all 11 clocks, not inhibited
};

class Ps2_device : public sim::Pin_device {
  public:
    // Throws std::invalid_argument when the two lines share a pin.
    explicit Ps2_device(Kind kind, Wiring wiring = {}, Timing timing = {});
    Ps2_device(const Ps2_device&) = delete;
    Ps2_device& operator=(const Ps2_device&) = delete;

    void attach(sim::Board& board);
    void detach();
    const Wiring& wiring() const { return wiring_; }

    // A byte to send from at_us on, in the order added; bad_parity sends it with even parity.
    void send(double at_us, std::uint8_t byte, bool bad_parity = false);
    // A mouse's movement packet (buttons in bits 0-2, movements -256 to 255, Y up positive),
    // sent from at_us on while streaming.
    void send_packet(double at_us, int buttons, int dx, int dy);
    // The first byte of such a packet.
    static std::uint8_t packet_status(int buttons, int dx, int dy);

    bool streaming() const { return streaming_; }
    // The bytes the host sent, the frames the device sent, the bytes still to send.
    const std::vector<std::uint8_t>& received() const { return received_; }
    const std::vector<Sent>& sent() const { return sent_; }
    std::size_t pending() const { return script_.size() + answers_.size(); }

    const std::vector<Violation>& violations() const { return violations_; }
    std::string violation_report() const;

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Byte {
        double at_us;
        std::uint8_t value;
        bool bad_parity;
        bool streamed; // a mouse packet's: held while not streaming
    };
    // The board calls peripherals back at a cycle: the device's steps come through it.
    struct Steps : sim::Peripheral {
        Ps2_device* device = nullptr;
        void reset() override {}
        std::uint16_t read(std::uint16_t) override { return 0; }
        std::uint16_t peek(std::uint16_t) override { return 0; }
        void write(std::uint16_t, std::uint16_t) override {}
        void on_event(int tag, std::uint64_t cycle) override { device->step(tag, cycle); }
    };
    enum class State : std::uint8_t { idle, sending, receiving };
    enum Step : int { try_send, put_bit, fall, rise, take_bit };

    double time_of(std::uint64_t cycle) const { return board_->us_of(cycle); }
    void at(Step step, double us);
    void step(int tag, std::uint64_t cycle);
    void try_sending(std::uint64_t cycle);
    void abort_sending();
    void answer(std::uint8_t byte);
    void violation(Violation_kind kind, std::uint64_t cycle, std::string what);
    Byte* next_byte();

    Kind kind_;
    Wiring wiring_;
    Timing timing_;
    Steps steps_;
    sim::Board* board_ = nullptr;

    std::deque<Byte> script_;
    std::deque<Byte> answers_;
    bool streaming_ = false;

    State state_ = State::idle;
    int bit_ = 0;             // the bit (sending) or clock (receiving) under way
    std::uint16_t frame_ = 0; // the 11 bits being sent, or taken so far
    bool from_answers_ = false;
    bool clock_high_phase_ = false; // receiving: the device's clock is high
    Step pending_step_ = try_send;

    bool clk_ = true;
    double clk_low_since_us_ = 0, clk_high_since_us_ = 0;
    sim::Drive part_data_ = sim::Drive::released;
    std::vector<std::uint8_t> received_;
    std::vector<Sent> sent_;
    std::vector<Violation> violations_;
};

// A character's key on a US keyboard in scan-code set 2: its make code, whether it comes after
// the extended prefix, and whether shift is held for it. Printable ASCII, CR (Enter), 8
// (Backspace), 9 (Tab) and 27 (Escape); none for the others.
struct Stroke {
    std::uint8_t code;
    bool extended;
    bool shift;
};
std::optional<Stroke> stroke_for(char c);

// Typing text: for each character its make and break codes, inside the left shift's when it
// needs shift, one byte every gap_us from at_us. Returns the time after the last byte.
double type(Ps2_device& keyboard, double at_us, const std::string& text, double gap_us = 1000);

} // namespace ps2_device
