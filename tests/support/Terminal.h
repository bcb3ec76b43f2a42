#pragma once
// A terminal on a serial line, as the output command tests read it: the bytes it received, the
// text lines, and each frame's bit time with its error against the baud the terminal is set to.
// It listens either to a simulated UART's frames or to a pin's level changes (software serial,
// or a UART routed to a pin), decoded at the terminal's baud.
//
// It also types, for the input commands: bytes put on a UART's receive line, or frames driven
// onto a pin, at the terminal's baud or one off by a given percent, from a cycle, with gaps.
//
//   const auto term = terminal::on_uart(m, 1, 9600);
//   EXPECT_EQ(term.lines(), (std::vector<std::string>{"Count: 1", "Count: 2"}));
//   EXPECT_LT(term.worst_error_percent(), 2.0);

#include "support/Waveforms.h"
#include "tools/sim/Board.h"
#include "tools/sim/Machine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace terminal {

struct Frame {
    unsigned data = 0;
    std::uint64_t start = 0;   // the start edge's cycle
    double cycles_per_bit = 0; // the frame's own bit, 0 when its edges do not show one
    double error_percent = 0;  // of the frame's rate against the terminal's baud
};

struct Terminal {
    double baud = 0;   // the rate the terminal is set to
    double fcy_hz = 0; // the sender's instruction clock
    std::vector<Frame> frames;
    std::vector<waves::Fault> faults; // framing and parity errors, glitches, cut frames

    std::vector<unsigned> bytes() const;
    // The bytes as characters.
    std::string text() const;
    // The text split at CR, LF, CRLF and LFCR (each one line end); text after the last end is
    // the last line.
    std::vector<std::string> lines() const;
    // The largest error over the frames; 0 with no frames.
    double worst_error_percent() const;
    // The gaps between one frame's start and the next one's, in cycles.
    std::vector<std::uint64_t> start_gaps() const;
};

// The error of a bit of cycles_per_bit on the clock against the baud, in percent.
double error_percent(double cycles_per_bit, double fcy_hz, double baud);

// What the UART (1 to 4) sent; the clock is the board's.
Terminal on_uart(const sim::Machine& machine, int uart, double baud);
// The frames of a line at the baud on the clock; inverted: the line idles low. end: the cycle
// the events are known to, so that a frame still going is reported as cut off.
Terminal on_pin(std::span<const sim::Level_event> events, sim::Pin line, double baud, double fcy_hz,
                bool inverted = false, std::uint64_t end = ~std::uint64_t{0});
// The same from a run's level events and the board's clock.
Terminal on_pin(const sim::Machine& machine, sim::Pin line, double baud, bool inverted = false);

// How the terminal types.
struct Typing {
    double baud = 9600;
    double off_percent = 0;             // the sender's rate this much above (+) or below (-) it
    std::optional<std::uint64_t> start; // the first start bit's cycle; now when not given
    double gap_bits = 0;                // idle time between frames, in bit times
    bool inverted = false;              // a pin line idling low (RSIN_MODE inverted)
};

// The sender's bit in cycles on the clock.
double typing_cycles_per_bit(const Typing& typing, double fcy_hz);

// Bytes onto the UART's (1 to 4) receive line.
void type_on_uart(sim::Machine& machine, int uart, std::string_view bytes, const Typing& typing);

// A sender wired to a pin: it drives the line to its idle level when made, and each frame
// typed after the one before (or from the typing's start). It must outlive the run.
class Pin_typist : public sim::Pin_device {
  public:
    Pin_typist(sim::Machine& machine, sim::Pin line, bool inverted = false);
    // Frames of 8 data bits and one stop bit, no parity.
    void type(std::string_view bytes, const Typing& typing);
    // The cycle the last frame typed so far ends.
    std::uint64_t end() const;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;
    // A reset (a run from reset) types everything again from its cycles.
    void on_reset(sim::Board& board) override;

  private:
    void schedule_next();
    sim::Machine& machine_;
    sim::Pin line_;
    bool inverted_;
    std::vector<sim::Level_event> events_;
    std::size_t next_ = 0;
    std::uint64_t end_ = 0;
};

} // namespace terminal
