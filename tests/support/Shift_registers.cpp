/*
 * Simulates two shift-register chips from pin changes reported by the board. Each chip remembers
 * the last clock level to tell a rising edge from other changes, and keeps its bits in a 64-bit
 * word masked to the chain's width. The first samples the data line and records frames; the second
 * drives the data line from its top bit whenever its register is loaded or shifted.
 */
#include "support/Shift_registers.h"

namespace shift_registers {

namespace {

std::uint64_t mask_of(int width) {
    // Shifting a 64-bit value by 64 is undefined in C++, so full width is handled apart.
    return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
}

} // namespace

void Hc595::attach(sim::Board& board) {
    board.attach(*this, {wiring_.data, wiring_.clock, wiring_.latch});
    // Starting from the actual levels keeps a line that is already high from counting as an edge.
    clock_ = board.level(wiring_.clock);
    latch_ = board.level(wiring_.latch);
}

void Hc595::on_reset(sim::Board& board) {
    register_ = outputs_ = edges_ = 0;
    pending_.clear();
    frames_.clear();
    clock_ = board.level(wiring_.clock);
    latch_ = board.level(wiring_.latch);
}

void Hc595::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (change.pin == wiring_.clock) {
        const bool rising = change.level && !clock_;
        clock_ = change.level;
        if (!rising) return;
        ++edges_;
        const bool bit = board.level(wiring_.data);
        register_ = ((register_ << 1) | (bit ? 1u : 0u)) & mask_of(width_);
        pending_.push_back(bit);
        return;
    }
    if (change.pin == wiring_.latch) {
        const bool rising = change.level && !latch_;
        latch_ = change.level;
        if (!rising) return;
        outputs_ = register_;
        // The frame takes its copy of the bits before they are cleared for the next one.
        frames_.push_back({pending_, board.level(wiring_.clock), outputs_});
        pending_.clear();
    }
}

void Hc165::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {wiring_.data, wiring_.clock, wiring_.latch});
    clock_ = board.level(wiring_.clock);
    load_ = board.level(wiring_.latch);
    if (!load_) register_ = inputs_ & mask_of(width_);
    drive_output();
}

void Hc165::set_inputs(std::uint64_t inputs) {
    inputs_ = inputs;
    // Before attach the inputs are just stored; attach loads them if the load pin is low.
    if (board_ != nullptr && !load_) {
        register_ = inputs_ & mask_of(width_);
        drive_output();
    }
}

void Hc165::drive_output() {
    // With width 16 this is bit 15, so 0xA55A drives high and, after one shift to 0x4AB4, low.
    const bool top = (register_ >> (width_ - 1) & 1) != 0;
    board_->drive(*this, wiring_.data, top ? sim::Drive::high : sim::Drive::low);
}

void Hc165::on_reset(sim::Board& board) {
    register_ = edges_ = loads_ = 0;
    clock_ = board.level(wiring_.clock);
    load_ = board.level(wiring_.latch);
    if (!load_) register_ = inputs_ & mask_of(width_);
    drive_output();
}

void Hc165::on_change(sim::Board&, const sim::Pin_change& change) {
    if (change.pin == wiring_.latch) {
        load_ = change.level;
        if (!load_) {
            ++loads_;
            register_ = inputs_ & mask_of(width_);
            drive_output();
        }
        return;
    }
    if (change.pin != wiring_.clock) return;
    const bool rising = change.level && !clock_;
    clock_ = change.level;
    if (!rising) return;
    ++edges_;
    // Edges during a load are counted but shift nothing.
    if (!load_) return;
    register_ = ((register_ << 1) | (serial_in_ ? 1u : 0u)) & mask_of(width_);
    drive_output();
}

} // namespace shift_registers
