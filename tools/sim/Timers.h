#pragma once
// Timers 1 to 5 on their registers (TMRx, PRx, TxCON, TMR3HLD, TMR5HLD). While TON is set a
// timer counts instruction cycles through its prescaler (TCKPS: 1, 8, 64, 256) from 0 up to
// PRx; the tick after TMRx equals PRx makes it 0 and sets TxIF. T32 in T2CON (T4CON) makes
// timers 2 and 3 (4 and 5) one 32-bit timer, TMR3:TMR2 counting up to PR3:PR2, whose wrap sets
// T3IF (T5IF). While a timer's interrupt is enabled its period match is a board event, so the
// flag is set at its cycle and the interrupt taken there.
//
// The count follows from the cycle count: each timer keeps the cycle of its last tick (or of
// its prescaler's reset) and the count after it, and is brought up to date when a register of
// the timers or the interrupt flags is reached.

#include "tools/sim/Peripheral.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace sim {

class Machine;
class Interrupt_controller;
class Output_compare;

// A 16-bit time base as output compare sees it.
struct Time_base {
    bool running = false;        // counting: TON, the instruction clock, no gate, no 32-bit pair
    std::uint64_t prescale = 1;  // cycles a tick
    std::uint16_t period = 0;    // PRy
    std::uint16_t count = 0;     // TMRy after the tick at last_tick
    std::uint64_t last_tick = 0; // the next tick comes prescale cycles later
};

class Timers : public Peripheral {
  public:
    Timers(Machine& machine, Interrupt_controller& interrupts);
    void map_registers();
    // The module told when timer 2 or 3 changes.
    void set_output_compare(Output_compare* output_compare) { output_compare_ = output_compare; }

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;
    // The period match of a timer whose interrupt is enabled.
    void on_event(int tag, std::uint64_t cycle) override;

    // Timer 2 or 3 up to the board's cycle.
    Time_base time_base(int timer);
    // Every timer's count and flag up to a cycle (a cycle before a timer's last tick leaves it).
    void bring_up_to(std::uint64_t cycle);

  private:
    struct Timer {
        std::uint16_t con = 0, pr = 0xFFFF, tmr = 0;
        std::uint64_t last_tick = 0;
    };
    // Index 0..4 of timer 1..5.
    Timer& timer(int number) { return timers_[static_cast<std::size_t>(number - 1)]; }
    // Timer 2 or 4 with T32 set: it counts for its pair.
    bool pairs(int number) const;
    // Timer 3 or 5 counted by its pair.
    bool paired(int number) const { return (number == 3 || number == 5) && pairs(number - 1); }
    bool counts(int number) const;
    std::uint64_t prescale(int number) const;
    void advance(int number, std::uint64_t cycle);
    // The prescaler starts again at the cycle (a TxCON or TMRx write).
    void restart_prescaler(int number, std::uint64_t cycle);
    // A board event at the next period match of each counting timer whose flag's interrupt is
    // enabled (tag: the timer's number); none for the others, which stay lazy.
    void reschedule();

    Machine& machine_;
    Interrupt_controller& interrupts_;
    Output_compare* output_compare_ = nullptr;
    std::array<Timer, 5> timers_{};
    std::uint16_t hold3_ = 0, hold5_ = 0;
};

} // namespace sim
