#pragma once
// I2C 1 or 2 in master mode on its registers (I2CxRCV, I2CxTRN, I2CxBRG, I2CxCON, I2CxSTAT,
// with I2CxADD and I2CxMSK as storage). While I2CEN is set the module owns its SCL and SDA
// pins and drives them open-drain: low, or released to whatever pulls the line up.
//
// One bus operation runs at a time: a start, repeated start or stop condition, a byte sent
// with the acknowledge clock after it, a byte received, or an acknowledge clock. Each of its
// steps is an event on the board; SCL is released and then waited for, so a device that holds
// the line low stretches the clock. Between operations nothing is scheduled.

#include "tools/sim/Peripheral.h"

#include <cstdint>

namespace sim {

class Machine;

class I2c_module : public Peripheral {
  public:
    I2c_module(Machine& machine, int number);
    int number() const { return number_; }
    void map_registers();
    Pin scl() const { return scl_; }
    Pin sda() const { return sda_; }

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;
    void on_event(int tag, std::uint64_t cycle) override;
    void on_line(Pin pin, bool level, std::uint64_t cycle) override;

    // The cycles SCL stays low and high in one clock at the present I2CxBRG and clock.
    std::uint64_t low_cycles() const;
    std::uint64_t high_cycles() const;

  private:
    enum class Operation : std::uint8_t {
        none,
        start,
        restart,
        stop,
        transmit,
        receive,
        acknowledge
    };
    // What the scheduled event does next.
    enum class Action : std::uint8_t {
        release_scl,
        sda_low,
        end_condition,
        sda_release,
        stop_end,
        clock_fall
    };

    std::uint16_t base() const { return static_cast<std::uint16_t>(0x0200 + 0x10 * (number_ - 1)); }
    Board& board() const;
    bool enabled() const;
    void enable();
    void disable();
    void hold(Pin pin, bool low);
    void schedule(Action action, std::uint64_t cycle);
    // Starts what waits, when nothing runs: a byte written during an acknowledge clock, else
    // the lowest step bit set in I2CxCON.
    void begin_next();
    void end_operation(std::uint16_t step_bit);
    void begin_bit();
    void release_scl();
    void scl_high(std::uint64_t cycle);
    void clock_fell();
    void bus_collision();

    Machine& machine_;
    int number_;
    Pin scl_, sda_;
    std::uint16_t con_ = 0, stat_ = 0, brg_ = 0, trn_ = 0, rcv_ = 0, add_ = 0, msk_ = 0;
    Operation operation_ = Operation::none;
    Action action_ = Action::release_scl;
    bool waiting_for_scl_ = false;  // SCL released, its rise not yet seen
    bool transmit_waiting_ = false; // a byte written during the acknowledge clock
    int bit_ = 0;                   // clocks ended in the running byte
    std::uint8_t shift_ = 0;
};

} // namespace sim
