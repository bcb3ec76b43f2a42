#pragma once
// The ADC on its registers: AD1CON1..3, the channel select, AD1PCFG, AD1CSSL and the result
// buffers. Two variants: the 10-bit module of the 24FJ64GA002 (ADC1BUF0..F, AD1CHS) and the
// 10/12-bit module of the 24HJ128GP502 and 33FJ128GP802 (AD12B, ADC1BUF0 only, AD1CHS0,
// AD1CHS123, AD1CON4).
//
// Lazy: sampling and conversion run on the cycle count. Every access of a register (and every
// change of an input) first brings the module up to the cycle it happens at, so nothing is
// scheduled on the board.

#include "tools/sim/Peripheral.h"

#include <array>
#include <cstdint>

namespace sim {

class Machine;
class Interrupt_controller;

class Adc : public Peripheral {
  public:
    Adc(Machine& machine, bool twelve_bit);
    bool twelve_bit_module() const { return twelve_bit_; }
    void map_registers();

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;

    // The voltage on an analog input (ANx, 0..31) and the converter's reference, in
    // millivolts. Board facts: they stay across reset. Inputs are 0 and the reference 3300 at
    // first.
    void set_input(int channel, double millivolts);
    double input(int channel) const;
    void set_reference(double millivolts);
    double reference() const { return reference_mv_; }
    // The voltage on the VREF+ pin (0: none given). Taken in place of the reference above while
    // VCFG selects the external VREF+ (001, 011) and one is given.
    void set_external_reference(double millivolts);

    // The interrupt controller that takes AD1IF.
    void set_interrupts(Interrupt_controller& interrupts);
    // The next step of a conversion while AD1IE is set.
    void on_event(int tag, std::uint64_t cycle) override;

  private:
    enum class Phase : std::uint8_t { idle, sampling, converting };

    // Brings sampling and conversion up to the cycle.
    void advance(std::uint64_t cycle);
    void start_sampling(std::uint64_t cycle);
    void start_conversion(std::uint64_t cycle);
    void end_conversion(std::uint64_t cycle);
    // The result of the conversion that ended, into the buffer the module fills next.
    void store_result();
    // The cycle the running sample ends at under SSRC 111.
    std::uint64_t auto_conversion_start() const;
    // The cycles of a number of Tad under AD1CON3.
    std::uint64_t tad_cycles(unsigned tads) const;
    std::uint64_t conversion_cycles() const;
    bool twelve_bit_mode() const;
    std::uint16_t formatted(std::uint16_t code, bool twelve) const;

    Machine& machine_;
    bool twelve_bit_;
    std::uint16_t con1_ = 0; // without SAMP, which follows from the phase
    std::uint16_t con2_ = 0, con3_ = 0, con4_ = 0, chs_ = 0, chs123_ = 0, pcfg_ = 0, cssl_ = 0;
    std::array<std::uint16_t, 16> buffers_{};
    unsigned fill_ = 0; // the buffer the next result goes into
    Phase phase_ = Phase::idle;
    std::uint64_t sample_start_ = 0;
    std::uint64_t conversion_end_ = 0;
    std::uint64_t last_write_ = 0; // a conversion SSRC 111 starts is not before it
    std::uint64_t now_ = 0;        // the cycle the state is brought up to
    std::uint16_t held_code_ = 0;  // the sample being converted
    bool held_twelve_ = false;
    std::array<double, 32> inputs_mv_{};
    double reference_mv_ = 3300.0;
    Interrupt_controller* interrupts_ = nullptr;
    unsigned converted_ = 0; // conversions since AD1IF was last set
    // A conversion has ended (count of them): AD1IF after SMPI + 1.
    void count_conversions(std::uint64_t count);
    // A board event at the next conversion's start or end while AD1IE is set.
    void reschedule();
    double external_reference_mv_ = 0;
};

} // namespace sim
