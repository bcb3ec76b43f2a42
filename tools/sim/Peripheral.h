#pragma once
// A module on the special function registers: a UART, the timers, output compare, the ADC,
// an I2C module. The machine sends the program's accesses of the module's registers here.
// Modules are lazy: their state follows from the cycle count when a register is read or
// written; only what must happen at a cycle of its own (a bit edge on a pin, a bus step) is
// scheduled on the board.

#include "tools/sim/Board.h"

#include <cstdint>

namespace sim {

class Peripheral {
  public:
    virtual ~Peripheral() = default;
    // The data sheet's reset state. The board's events and claims are already dropped.
    virtual void reset() = 0;
    // A program's read of the word at an even address of the module (with its side effects:
    // a receive register gives up its byte). A byte read takes its byte of this word.
    virtual std::uint16_t read(std::uint16_t address) = 0;
    // The word as a read would give it, without side effects (the machine's peek_word).
    virtual std::uint16_t peek(std::uint16_t address) = 0;
    // A program's write of the word at an even address. A byte write arrives as the word
    // peek() gives with the byte put in.
    virtual void write(std::uint16_t address, std::uint16_t value) = 0;
    // A callback the module scheduled on the board; cycle is its own.
    virtual void on_event(int tag, std::uint64_t cycle) {
        (void)tag;
        (void)cycle;
    }
    // A change of a pin the module watches.
    virtual void on_line(Pin pin, bool level, std::uint64_t cycle) {
        (void)pin;
        (void)level;
        (void)cycle;
    }
};

} // namespace sim
