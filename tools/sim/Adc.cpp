/*
 * Simulates an A/D converter by replaying its sampling and conversion steps on the machine's cycle
 * count. Writes, reads of results or status, and input changes call advance(), which takes the
 * module from sampling to converting and on, giving each step the cycle it falls on.
 * start_conversion() fixes the code as sampling ends; end_conversion() counts and stores it. The
 * state must be advanced before a setting changes, or earlier conversions would be worked out
 * under the new one. While the ADC interrupt is enabled, reschedule() also places a board event at
 * the next timed step.
 */
#include "tools/sim/Adc.h"

#include "tools/sim/Interrupt_controller.h"
#include "tools/sim/Machine.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr std::uint16_t adc1buf0 = 0x0300;
constexpr std::uint16_t ad1con1 = 0x0320, ad1con2 = 0x0322, ad1con3 = 0x0324;
constexpr std::uint16_t ad1chs123 = 0x0326, ad1chs = 0x0328; // AD1CHS0 on the 10/12-bit module
constexpr std::uint16_t ad1cssl = 0x0330, ad1con4 = 0x0332;

// AD1CON1
constexpr std::uint16_t done = 1 << 0;
constexpr std::uint16_t samp = 1 << 1;
constexpr std::uint16_t asam = 1 << 2;
constexpr std::uint16_t ad12b = 1 << 10;
constexpr std::uint16_t adon = 1 << 15;
// AD1CON3
constexpr std::uint16_t adrc = 1 << 15;

// The typical period of the ADC's internal RC clock.
constexpr double rc_tad_us = 0.250;

// The bits each register has; the others read 0. BUFS (AD1CON2 bit 7) is the module's and
// reads 0, since the split buffer is not modelled.
struct Masks {
    std::uint16_t con1, con2, con3, chs, chs123, pcfg, cssl, con4;
};
constexpr Masks ten_bit_masks = {0xA3E7, 0xE43F, 0x9FFF, 0x8F8F, 0, 0x9E3F, 0x9E3F, 0};
constexpr Masks twelve_bit_masks = {0xB7EF, 0xE73F, 0x9FFF, 0x9F9F, 0x0707, 0x1E3F, 0x1E3F, 0x0007};

} // namespace

Adc::Adc(Machine& machine, bool twelve_bit) : machine_(machine), twelve_bit_(twelve_bit) {}

void Adc::map_registers() {
    const int buffers = twelve_bit_ ? 1 : 16;
    for (int i = 0; i < buffers; ++i)
        machine_.map_sfr(static_cast<std::uint16_t>(adc1buf0 + 2 * i), *this);
    for (const std::uint16_t address : {ad1con1, ad1con2, ad1con3, ad1chs, reg::ad1pcfg, ad1cssl})
        machine_.map_sfr(address, *this);
    if (twelve_bit_) {
        machine_.map_sfr(ad1chs123, *this);
        machine_.map_sfr(ad1con4, *this);
    }
}

void Adc::reset() {
    con1_ = con2_ = con3_ = con4_ = chs_ = chs123_ = pcfg_ = cssl_ = 0;
    buffers_.fill(0);
    fill_ = 0;
    phase_ = Phase::idle;
    sample_start_ = conversion_end_ = last_write_ = now_ = 0;
    converted_ = 0;
    held_code_ = 0;
    held_twelve_ = false;
    // Every analog pin is analog again.
    machine_.board().refresh_port_reads();
}

void Adc::set_input(int channel, double millivolts) {
    if (channel < 0 || channel >= static_cast<int>(inputs_mv_.size())) return;
    // Conversions that began before the change took the old voltage.
    advance(machine_.board().now());
    inputs_mv_[static_cast<std::size_t>(channel)] = millivolts;
}

double Adc::input(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(inputs_mv_.size())) return 0;
    return inputs_mv_[static_cast<std::size_t>(channel)];
}

void Adc::set_reference(double millivolts) {
    advance(machine_.board().now());
    reference_mv_ = millivolts;
}

void Adc::set_external_reference(double millivolts) {
    advance(machine_.board().now());
    external_reference_mv_ = millivolts;
}

bool Adc::twelve_bit_mode() const {
    return twelve_bit_ && (con1_ & ad12b) != 0;
}

std::uint64_t Adc::tad_cycles(unsigned tads) const {
    // The RC time is rounded once for the whole count: at 3 MHz, 12 Tad are 3 us or 9 cycles,
    // where 12 periods rounded one by one would make 12. On the instruction clock a low byte of 3
    // makes a Tad 4 cycles, so 12 Tad are 48.
    if ((con3_ & adrc) != 0) return machine_.board().cycles_in_us(tads * rc_tad_us);
    return static_cast<std::uint64_t>(tads) * ((con3_ & 0xFFu) + 1);
}

std::uint64_t Adc::conversion_cycles() const {
    // The RC time can round to 0 at a very slow instruction clock. The minimum of 1 keeps the
    // period that advance() divides by above zero and its loop moving forward.
    return std::max<std::uint64_t>(1, tad_cycles(twelve_bit_mode() ? 14 : 12));
}

std::uint64_t Adc::auto_conversion_start() const {
    // SAMC Tad of sampling, counted under the timing in force; a write that shortened the
    // sample time starts the conversion no earlier than itself.
    const unsigned samc = con3_ >> 8 & 0x1F;
    // With a sample begun at 100, a Tad of 4 cycles and SAMC 10, the conversion starts at 140; if
    // the write that set this timing came at 150, it starts at 150.
    return std::max(sample_start_ + tad_cycles(samc), last_write_);
}

void Adc::start_sampling(std::uint64_t cycle) {
    phase_ = Phase::sampling;
    sample_start_ = cycle;
}

void Adc::start_conversion(std::uint64_t cycle) {
    con1_ = static_cast<std::uint16_t>(con1_ & ~done);
    // The sample holds the channel selected as sampling ends.
    const unsigned channel = chs_ & (twelve_bit_ ? 0x1Fu : 0x0Fu);
    // The resolution is held with the code, and the end cycle is fixed below, so a write during
    // the conversion changes neither the width of its result nor when it ends.
    held_twelve_ = twelve_bit_mode();
    const double full = held_twelve_ ? 4096.0 : 1024.0;
    const double mv = inputs_mv_[channel];
    const unsigned vcfg = con2_ >> 13 & 7u;
    const double reference = external_reference_mv_ > 0 && (vcfg == 1 || vcfg == 3)
                                 ? external_reference_mv_
                                 : reference_mv_;
    double code = 0;
    if (reference > 0)
        code = std::floor(mv * full / reference);
    else if (mv > 0)
        code = full;
    // Both ends saturate. In 10-bit mode with a reference of 3300 mV, 1650 mV gives 512, 3300 mV
    // gives 1024 and is cut to 1023, and a negative input gives 0.
    held_code_ = static_cast<std::uint16_t>(std::clamp(code, 0.0, full - 1));
    conversion_end_ = cycle + conversion_cycles();
    phase_ = Phase::converting;
}

void Adc::set_interrupts(Interrupt_controller& interrupts) {
    interrupts_ = &interrupts;
    interrupts.add_source([this] {
        advance(machine_.board().now());
        reschedule();
    });
}

void Adc::count_conversions(std::uint64_t count) {
    const unsigned every = (con2_ >> 2 & 0xF) + 1;
    // A batch from advance() raises the interrupt once, however many groups it completes, and
    // carries the remainder: with SMPI 3, 3 conversions already counted and 6 more make 9, which
    // leaves 1.
    const std::uint64_t total = converted_ + count;
    if (total >= every && interrupts_ != nullptr) interrupts_->raise(irq::ad1);
    converted_ = static_cast<unsigned>(total % every);
}

void Adc::reschedule() {
    if (interrupts_ == nullptr) return;
    Board& board = machine_.board();
    std::uint64_t at = 0;
    // With the interrupt disabled no event is needed, as the next access catches up. Sampling that
    // waits for the program to end it has no cycle to schedule.
    if ((con1_ & adon) != 0 && interrupts_->enabled(irq::ad1)) {
        if (phase_ == Phase::converting)
            at = conversion_end_;
        else if (phase_ == Phase::sampling && (con1_ >> 5 & 7) == 7)
            at = auto_conversion_start();
    }
    if (at == 0)
        board.unschedule(*this, 0);
    else
        board.schedule(*this, 0, at);
}

void Adc::on_event(int tag, std::uint64_t cycle) {
    (void)tag;
    advance(cycle);
    reschedule();
}

void Adc::end_conversion(std::uint64_t cycle) {
    count_conversions(1);
    store_result();
    con1_ |= done;
    // The next sample starts at the cycle the conversion ended, not at the one it was noticed, so
    // a late catch-up does not shift the conversions that follow.
    if ((con1_ & asam) != 0)
        start_sampling(cycle);
    else
        phase_ = Phase::idle;
}

std::uint16_t Adc::formatted(std::uint16_t code, bool twelve) const {
    // For the 10-bit code 768, half is 512 and scale 64: the four formats give 768, 256, 0xC000
    // and 0x4000. Codes below half wrap to two's complement, so 0 as a signed integer is 0xFE00.
    const int bits = twelve ? 12 : 10;
    const int half = 1 << (bits - 1);
    const int scale = 1 << (16 - bits);
    switch (con1_ >> 8 & 3) {
    case 1: // signed integer
        return static_cast<std::uint16_t>(code - half);
    case 2: // fractional
        return static_cast<std::uint16_t>(code * scale);
    case 3: // signed fractional
        return static_cast<std::uint16_t>((code - half) * scale);
    default: // integer
        return code;
    }
}

void Adc::store_result() {
    const std::uint16_t value = formatted(held_code_, held_twelve_);
    if (twelve_bit_) {
        buffers_[0] = value;
        return;
    }
    buffers_[fill_] = value;
    const unsigned smpi = con2_ >> 2 & 0xF;
    // With SMPI 3 the buffers fill in the order 0, 1, 2, 3, 0. The >= also brings fill_ back when
    // a write has lowered SMPI below it.
    fill_ = fill_ >= smpi ? 0 : fill_ + 1;
}

void Adc::advance(std::uint64_t cycle) {
    cycle = std::max(cycle, now_);
    while ((con1_ & adon) != 0) {
        if (phase_ == Phase::sampling) {
            if ((con1_ >> 5 & 7) != 7) break; // the trigger is the program's, or not modelled
            const std::uint64_t start = auto_conversion_start();
            if (start > cycle) break;
            if ((con1_ & asam) != 0 && sample_start_ >= last_write_) {
                // Auto-sampling and auto-converting on a steady setting: each period repeats
                // the one before, so all but the last whole periods are taken at once.
                const std::uint64_t period = start - sample_start_ + conversion_cycles();
                // With 8 cycles of sampling and 12 of conversion the period is 20. From a sample
                // start of 0 to cycle 105 there are 5 whole periods: 4 are skipped, sampling
                // restarts at 80, and the loop steps through the last conversion, from 88 to 100.
                const std::uint64_t periods = (cycle - sample_start_) / period;
                if (periods >= 3) {
                    const std::uint64_t skipped = periods - 1;
                    start_conversion(start);
                    // The skipped results are equal, so 16 stores reach every buffer in use and
                    // beyond that only fill_ has to move. With SMPI 3 and 21 skipped from fill_ 0,
                    // 16 stores lead back to 0 and the other 5 to 1.
                    const std::uint64_t stored = std::min<std::uint64_t>(skipped, 16);
                    for (std::uint64_t i = 0; i < stored; ++i) store_result();
                    if (!twelve_bit_ && skipped > stored)
                        fill_ = static_cast<unsigned>((fill_ + (skipped - stored)) %
                                                      ((con2_ >> 2 & 0xF) + 1));
                    con1_ |= done;
                    count_conversions(skipped);
                    start_sampling(sample_start_ + skipped * period);
                    continue;
                }
            }
            start_conversion(start);
        } else if (phase_ == Phase::converting) {
            if (conversion_end_ > cycle) break;
            end_conversion(conversion_end_);
        } else {
            break;
        }
    }
    now_ = cycle;
}

std::uint16_t Adc::peek(std::uint16_t address) {
    if (address >= adc1buf0 && address < adc1buf0 + 32) {
        advance(machine_.board().now());
        return buffers_[(address - adc1buf0) / 2];
    }
    // Of these registers only AD1CON1 changes as time passes, so it alone is caught up before it
    // is read.
    switch (address) {
    case ad1con1:
        advance(machine_.board().now());
        return static_cast<std::uint16_t>(con1_ | (phase_ == Phase::sampling ? samp : 0));
    case ad1con2:
        return con2_;
    case ad1con3:
        return con3_;
    case ad1chs:
        return chs_;
    case ad1chs123:
        return chs123_;
    case reg::ad1pcfg:
        return pcfg_;
    case ad1cssl:
        return cssl_;
    case ad1con4:
        return con4_;
    default:
        return 0;
    }
}

std::uint16_t Adc::read(std::uint16_t address) {
    return peek(address);
}

void Adc::write(std::uint16_t address, std::uint16_t value) {
    const std::uint64_t now = machine_.board().now();
    // What was due up to now runs under the old settings. last_write_ moves only afterwards, since
    // it bounds the next automatic start and tells advance() whether the settings held for the
    // whole sample.
    advance(now);
    last_write_ = now;
    const Masks& m = twelve_bit_ ? twelve_bit_masks : ten_bit_masks;
    switch (address) {
    case ad1con1: {
        const std::uint16_t before = con1_;
        const auto v = static_cast<std::uint16_t>(value & m.con1);
        // DONE is set by the module only; the program can clear it.
        con1_ = static_cast<std::uint16_t>((v & ~(done | samp)) | (before & v & done));
        if ((con1_ & adon) == 0) {
            // Off: what was sampled or being converted is dropped.
            phase_ = Phase::idle;
            if ((before & adon) != 0) fill_ = 0;
            converted_ = 0;
            break;
        }
        const bool samp_written = (v & samp) != 0;
        // Switching on alone leaves the module idle until SAMP or ASAM is set. Writing SAMP as 1
        // again during sampling does not restart the sample time.
        if (phase_ == Phase::idle) {
            if (samp_written || (con1_ & asam) != 0) start_sampling(now);
        } else if (phase_ == Phase::sampling) {
            // Under SSRC 000 clearing SAMP ends sampling; under the others the module does.
            if (!samp_written && (con1_ >> 5 & 7) == 0) start_conversion(now);
        }
        // A conversion that is running goes on.
        break;
    }
    case ad1con2:
        con2_ = static_cast<std::uint16_t>(value & m.con2 & ~(1u << 7));
        break;
    case ad1con3:
        con3_ = static_cast<std::uint16_t>(value & m.con3);
        break;
    case ad1chs:
        chs_ = static_cast<std::uint16_t>(value & m.chs);
        break;
    case ad1chs123:
        chs123_ = static_cast<std::uint16_t>(value & m.chs123);
        break;
    case reg::ad1pcfg:
        pcfg_ = static_cast<std::uint16_t>(value & m.pcfg);
        machine_.board().refresh_port_reads();
        break;
    case ad1cssl:
        cssl_ = static_cast<std::uint16_t>(value & m.cssl);
        break;
    case ad1con4:
        con4_ = static_cast<std::uint16_t>(value & m.con4);
        break;
    default:
        break; // the result buffers are read-only
    }
    // What the write starts at once (a sample time of 0 Tad, one shortened past its end).
    advance(now);
    reschedule();
}

} // namespace sim
