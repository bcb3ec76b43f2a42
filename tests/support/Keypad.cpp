/*
 * Works out the four column levels afresh from the pressed keys and the row levels after a key
 * call, a row change or a reset.
 */
#include "support/Keypad.h"

namespace keypad {

void Keypad::attach(sim::Board& board) {
    board_ = &board;
    for (int k = 0; k < 4; ++k) {
        board.attach(*this, {row(k), column(k)});
        board.set_pull_up(column(k), true);
    }
    update();
}

void Keypad::detach() {
    if (board_ != nullptr) board_->detach(*this);
    board_ = nullptr;
}

void Keypad::press(int key) {
    // A key outside 0 to 15 throws here.
    keys_.at(static_cast<std::size_t>(key)) = true;
    if (board_ != nullptr) update();
}

void Keypad::release(int key) {
    keys_.at(static_cast<std::size_t>(key)) = false;
    if (board_ != nullptr) update();
}

void Keypad::release_all() {
    keys_.fill(false);
    if (board_ != nullptr) update();
}

void Keypad::update() {
    // While this is set, on_change ignores the changes the column drives below may cause, so
    // update does not re-enter itself.
    updating_ = true;
    for (int c = 0; c < 4; ++c) {
        bool low = false;
        for (int r = 0; r < 4; ++r) {
            const sim::Pin line = row(r);
            // A floating row pulls nothing low: key 6 lowers column 2 only while row 1 is driven
            // low.
            low = low || (keys_[static_cast<std::size_t>(r * 4 + c)] && !board_->floating(line) &&
                          !board_->level(line));
        }
        board_->drive(*this, column(c), low ? sim::Drive::low : sim::Drive::released);
    }
    updating_ = false;
}

void Keypad::on_reset(sim::Board&) {
    update();
}

void Keypad::on_change(sim::Board&, const sim::Pin_change& change) {
    if (updating_ || change.pin.bit >= 4) return;
    update();
}

} // namespace keypad
