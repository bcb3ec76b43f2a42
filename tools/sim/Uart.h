#pragma once
// UART 1 or 2 on its registers (UxMODE, UxSTA, UxTXREG, UxRXREG, UxBRG): the bit clock from
// UxBRG and BRGH, the frame format from PDSEL and STSEL, a transmitter with a 4-deep buffer
// before its shift register whose frames are recorded and, where a pin is mapped to UxTX,
// drive that line, and a receiver with a 4-deep FIFO fed by frames a test queues.
//
// The module is lazy: TRMT, UTXBF, URXDA and the receive FIFO follow from the cycle count when
// a register is read or written. Only the edges of frames on a mapped pin (and the start of a
// frame from the buffer, where the mapping is checked) are events on the board.

#include "tools/sim/Peripheral.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;
class Interrupt_controller;

// A frame the transmitter sent (or is to send: a byte waiting in the buffer has the start it
// will have). Data bits go out least significant first after the start bit, then the parity
// bit, then the stop bits.
struct Uart_frame {
    std::uint16_t data;           // 8 bits, or 9 with PDSEL 11
    std::uint64_t start_cycle;    // the start bit's leading edge
    std::uint32_t cycles_per_bit; // 16 x (UxBRG + 1), or 4 x with BRGH
    int data_bits;                // 8 or 9
    char parity;                  // 'N', 'E' or 'O'
    int stop_bits;                // 1 or 2
    bool complete = true;         // false: cut short by disabling the transmitter
    bool on_pin = true;           // false: no RPORx field mapped UxTX when the byte was taken

    int bits() const { return 1 + data_bits + (parity == 'N' ? 0 : 1) + stop_bits; }
    std::uint64_t end_cycle() const {
        return start_cycle + static_cast<std::uint64_t>(bits()) * cycles_per_bit;
    }
    // The level of bit k of the frame (0 the start bit), before any inversion.
    bool bit(int k) const;
};

class Uart : public Peripheral {
  public:
    Uart(Machine& machine, int number);
    int number() const { return number_; }
    void map_registers();

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;
    void on_event(int tag, std::uint64_t cycle) override;

    // The interrupt controller that takes UxRXIF and UxTXIF.
    void set_interrupts(Interrupt_controller& interrupts);

    // Every byte the program wrote to UxTXREG and the UART took, in order (the low 8 bits).
    const std::string& output() const { return output_; }
    // Every frame the transmitter took, in order.
    const std::vector<Uart_frame>& frames() const { return frames_; }
    // Bytes waiting for the program at once, whatever the UART's settings.
    void set_input(std::string_view bytes);
    // Bytes a sender puts on the receive line, in the UART's frame format as it is when each
    // start bit begins. baud: the sender's bit rate in bit/s (through the board's clock), 0 for
    // the UART's own bit time. start: the cycle the first start bit begins, else now. gap_bits:
    // idle time before each later byte, in the sender's bit times. A byte starts no earlier than
    // the end of the bytes queued before it.
    void queue_receive(std::string_view bytes, double baud = 0,
                       std::optional<std::uint64_t> start = std::nullopt, double gap_bits = 0);

  private:
    // A byte a test's sender puts on the receive line.
    struct Arrival {
        std::uint16_t data;
        double baud;
        double gap_bits;
        bool first;            // the first of its queue: starts at earliest, or later
        double earliest;       // for the first: the cycle asked for
        bool started = false;  // the timing and format below are fixed at the start edge
        double start = 0;      // the start edge, in cycles
        double sender_bit = 0; // the sender's bit time, in cycles
        std::uint32_t receiver_bit = 0;
        int data_bits = 8;
        char parity = 'N';
        int stop_bits = 1;
        bool receiver_on = false; // UARTEN was set at the start edge

        double end() const {
            return start + sender_bit * (1 + data_bits + (parity == 'N' ? 0 : 1) + stop_bits);
        }
    };
    struct Received {
        std::uint16_t data;
        bool framing_error;
        bool parity_error;
    };

    std::uint16_t base() const { return static_cast<std::uint16_t>(0x0220 + 0x10 * (number_ - 1)); }
    // UARTEN; and UTXEN with it.
    bool enabled() const;
    bool transmitting() const;
    std::uint32_t cycles_per_bit() const;
    Uart_frame frame_of(std::uint16_t data, std::uint64_t start) const;
    std::uint16_t status(std::uint64_t now);

    // Transmit.
    // Frames from live_from_ on that have not begun by now (those in the buffer).
    int waiting(std::uint64_t now) const;
    void transmit(std::uint16_t data, std::uint64_t now);
    // The waiting frames take the current bit time and format.
    void retime_waiting(std::uint64_t now);
    // Disabling the transmitter: the frame on the line is cut, the buffer emptied.
    void abort_transmit(std::uint64_t now);
    // The logical line level at a cycle: idle high, or the bit of the frame on the line.
    bool line_at(std::uint64_t cycle) const;
    // The pins RPORx maps UxTX to (port B bits), while the transmitter is on.
    std::uint16_t mapped_pins() const;
    // Checks the mapping: claims or releases pins, and where that or the inversion changed or a
    // frame starts, drives the pins at their level now and schedules the next edge.
    void refresh_pins(std::uint64_t now, bool frame_start);
    void drive_pins(std::uint64_t cycle);
    void schedule_next(std::uint64_t after);

    // Receive.
    // The queued bytes whose frames ended by now enter the FIFO.
    void receive_until(std::uint64_t now);
    Received sample(const Arrival& a) const;
    // A frame on the receive line while the receiver is on (RIDLE 0).
    bool receiving() const;
    // The frame on the receive line is lost (the receiver turned on or off during it).
    void drop_receive_in_progress();

    void write_register(std::uint16_t address, std::uint16_t value, std::uint64_t now);

    // Interrupts.
    int rx_request() const;
    int tx_request() const;
    // UxRXIF and UxTXIF up to now, then a board event at the next cycle either is due while its
    // interrupt is enabled.
    void update_flags(std::uint64_t now);
    void reschedule_flags(std::uint64_t now);
    // The first cycle count at or after a sender's time.
    static std::uint64_t cycle_at(double time);

    Machine& machine_;
    int number_;
    std::uint16_t mode_ = 0, sta_ = 0, brg_ = 0;
    std::string output_;
    std::deque<std::uint8_t> input_;

    std::vector<Uart_frame> frames_;
    std::size_t live_from_ = 0;    // frames before it are over (sent or cut)
    std::uint64_t busy_until_ = 0; // the end of the last frame taken: TRMT from there
    std::uint16_t owned_ = 0;      // port B pins the transmitter drives
    bool owned_inverted_ = false;  // ... idle low (UTXINV)
    std::uint64_t next_edge_ = 0;  // the event scheduled, 0 when none

    std::deque<Arrival> arrivals_;
    double line_free_ = 0; // the end of the last frame a sender put on the receive line
    std::deque<Received> fifo_;
    bool overrun_ = false;
    std::uint64_t received_until_ = 0; // the cycle receive_until last ran to

    Interrupt_controller* interrupts_ = nullptr;
    std::size_t tx_seen_ = 0;           // frames whose move into the shift register is counted
    std::uint64_t tx_done_flagged_ = 0; // the end of transmission last flagged (UTXISEL 01)
};

} // namespace sim
