#pragma once
// A 4 x 4 matrix keypad on the low byte of a port, as INKEY scans it: the rows on bits 0 to 3
// (the part drives them), the columns on bits 4 to 7 (inputs with pull-ups). A pressed key
// joins its row to its column, so a column reads low while a pressed key of it sits on a row
// the part drives low. Key numbers are row x 4 + column.
//
//   keypad::Keypad pad;              // port B
//   pad.attach(machine.board());
//   pad.press(6);                    // row 1, column 2
//
// Keys stay as set across a machine reset.

#include "tools/sim/Board.h"

#include <array>

namespace keypad {

class Keypad : public sim::Pin_device {
  public:
    explicit Keypad(char port = 'B') : port_(port) {}

    // Attached with the columns' pull-ups.
    void attach(sim::Board& board);
    void detach();

    void press(int key);
    void release(int key);
    void release_all();
    bool pressed(int key) const { return keys_.at(static_cast<std::size_t>(key)); }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    sim::Pin row(int r) const { return {port_, static_cast<std::uint8_t>(r)}; }
    sim::Pin column(int c) const { return {port_, static_cast<std::uint8_t>(4 + c)}; }
    // The columns as the pressed keys and the rows' levels make them.
    void update();

    char port_;
    sim::Board* board_ = nullptr;
    std::array<bool, 16> keys_{};
    bool updating_ = false;
};

} // namespace keypad
