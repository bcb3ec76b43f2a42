#pragma once
// A push button on one pin, as the BUTTON tests wire it: to ground on a pulled-up line (the
// line low while pressed), or to Vdd on a line with nothing else on it (high while pressed,
// floating and reading 0 otherwise). At each press and release the contact bounces: it
// toggles every bounce step for the bounce time, then settles in its new state.
//
//   button::Button key({'B', 10});
//   key.attach(machine.board());    // the pull-up too, for a button to ground
//   key.press_at(10'000);           // microseconds from reset, on the board's clock
//   key.release_at(60'000);
//
// A machine reset restarts the script from its beginning. The routine's state machine, as the
// library's `__button_` keeps it in the workspace byte, is modelled below.

#include "tools/sim/Board.h"

#include <cstdint>
#include <vector>

namespace button {

enum class Wiring : std::uint8_t { to_ground, to_vdd };

struct Bounce {
    double us = 1000;     // how long the contact bounces after each press and release
    double step_us = 150; // the time between two of its toggles
};

class Button : public sim::Pin_device {
  public:
    explicit Button(sim::Pin pin, Wiring wiring = Wiring::to_ground, Bounce bounce = {})
        : pin_(pin), wiring_(wiring), bounce_(bounce) {}

    // Attached to the board (with the line's pull-up for a button to ground), released; the
    // script planned from the board's clock.
    void attach(sim::Board& board);
    sim::Pin pin() const { return pin_; }

    // The script, in microseconds from reset, in any order; a press while pressed or a release
    // while released changes nothing. A bounce is cut short by the next step of the script.
    void press_at(double us);
    void release_at(double us);

    // The contact as planned at a cycle: closed while pressed, and on the closed phases of a
    // bounce.
    bool closed_at(std::uint64_t cycle) const;
    // The cycles at which the contact closes or opens, in order.
    struct Edge {
        std::uint64_t cycle;
        bool closed;
    };
    const std::vector<Edge>& edges() const { return edges_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    void plan();
    void place();
    sim::Drive drive_of(bool closed) const;

    sim::Pin pin_;
    Wiring wiring_;
    Bounce bounce_;
    sim::Board* board_ = nullptr;
    struct Step {
        double us;
        bool pressed;
    };
    std::vector<Step> script_;
    std::vector<Edge> edges_;
    std::size_t next_ = 0; // the next edge to put on the line
    bool placing_ = false; // the button's own drive is being set: no notice to follow
};

// One call of the routine: whether the pin was at the Down level, the workspace passed in and
// the command's Delay, Rate and Action.
struct Call {
    bool pressed;
    std::uint8_t workspace;
    std::uint8_t delay;
    std::uint8_t rate;
    bool action;
};

// What the call gives: the new workspace, whether the command jumps to its label, and
// whether the debounce delay ran.
struct Verdict {
    std::uint8_t workspace;
    bool jump;
    bool debounced;
    friend bool operator==(const Verdict&, const Verdict&) = default;
};

// Released: workspace 0, nothing reported. Pressed with workspace 0, a new press: Delay 0 gives
// 255 at once, any other Delay the debounce wait and the workspace Delay, and the action is
// reported. Held at 255: no repeat. Otherwise the count runs down, and on reaching 0 is reloaded
// with Rate and the action reported. The jump is Action when the action is reported, NOT Action
// otherwise.
Verdict model(const Call& call);

} // namespace button
