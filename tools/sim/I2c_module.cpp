#include "tools/sim/I2c_module.h"

#include "tools/sim/Machine.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

constexpr std::uint16_t rcv_offset = 0, trn_offset = 2, brg_offset = 4, con_offset = 6,
                        stat_offset = 8, add_offset = 10, msk_offset = 12;

// I2CxCON
constexpr std::uint16_t sen = 1 << 0, rsen = 1 << 1, pen = 1 << 2, rcen = 1 << 3, acken = 1 << 4,
                        ackdt = 1 << 5, i2cen = 1 << 15;
constexpr std::uint16_t step_bits = sen | rsen | pen | rcen | acken;
constexpr std::uint16_t con_implemented = 0xBFFF;
// I2CxSTAT
constexpr std::uint16_t tbf = 1 << 0, rbf = 1 << 1, start_bit = 1 << 3, stop_bit = 1 << 4,
                        i2cov = 1 << 6, iwcol = 1 << 7, bcl = 1 << 10, trstat = 1 << 14,
                        ackstat = 1 << 15;
constexpr std::uint16_t software_clears = i2cov | iwcol | bcl;

constexpr int event_tag = 0;

} // namespace

I2c_module::I2c_module(Machine& machine, int number)
    : machine_(machine), number_(number), scl_(number == 1 ? Pin{'B', 8} : Pin{'B', 3}),
      sda_(number == 1 ? Pin{'B', 9} : Pin{'B', 2}) {}

void I2c_module::map_registers() {
    for (const std::uint16_t offset :
         {rcv_offset, trn_offset, brg_offset, con_offset, stat_offset, add_offset, msk_offset})
        machine_.map_sfr(static_cast<std::uint16_t>(base() + offset), *this);
}

Board& I2c_module::board() const {
    return machine_.board();
}

bool I2c_module::enabled() const {
    return (con_ & i2cen) != 0;
}

// ---- timing

// The data sheets give the SCL frequency from I2CxBRG with a fixed delay (the pulse gobbler's)
// in it: Fscl = Fcy / (I2CxBRG + 1 + Fcy / 10 MHz) on the PIC24F parts, and
// I2CxBRG = (1 / Fscl - 130 ns) * Fcy - 2 on the PIC24H and dsPIC33F parts. The baud generator
// times both halves of the clock; the delay belongs to the high half, whose count starts only
// once SCL is seen high. So the low half is half the generator's count and the high half the
// rest of the period rounded to whole cycles.
namespace {

std::uint64_t generator_count(const Machine& machine, std::uint16_t brg) {
    return machine.device().family == isa::Family::pic24f ? brg + 1u : brg + 2u;
}

double gobbler_cycles(const Machine& machine) {
    const double ns = machine.device().family == isa::Family::pic24f ? 100 : 130;
    return ns * 1e-9 * machine.board().clock_hz();
}

} // namespace

std::uint64_t I2c_module::low_cycles() const {
    return std::max<std::uint64_t>(1, generator_count(machine_, brg_) / 2);
}

std::uint64_t I2c_module::high_cycles() const {
    const double period =
        std::round(static_cast<double>(generator_count(machine_, brg_)) + gobbler_cycles(machine_));
    const auto whole = static_cast<std::uint64_t>(period);
    const std::uint64_t low = low_cycles();
    return whole > low ? whole - low : 1;
}

// ---- registers

void I2c_module::reset() {
    con_ = 0;
    stat_ = 0;
    brg_ = 0;
    trn_ = 0x00FF;
    rcv_ = 0;
    add_ = 0;
    msk_ = 0;
    operation_ = Operation::none;
    waiting_for_scl_ = false;
    transmit_waiting_ = false;
    bit_ = 0;
    shift_ = 0;
    board().unwatch(scl_, *this);
    board().unwatch(sda_, *this);
}

std::uint16_t I2c_module::peek(std::uint16_t address) {
    switch (address - base()) {
    case rcv_offset:
        return rcv_;
    case trn_offset:
        return trn_;
    case brg_offset:
        return brg_;
    case con_offset:
        return con_;
    case stat_offset:
        return stat_;
    case add_offset:
        return add_;
    case msk_offset:
        return msk_;
    default:
        return 0;
    }
}

std::uint16_t I2c_module::read(std::uint16_t address) {
    // The steps due by the end of the reading instruction have happened.
    board().run_due_events();
    const std::uint16_t value = peek(address);
    if (address - base() == rcv_offset) stat_ = static_cast<std::uint16_t>(stat_ & ~rbf);
    return value;
}

void I2c_module::write(std::uint16_t address, std::uint16_t value) {
    // A byte write brings the word as it stood before the steps now due: a step bit that was
    // set then is no new request.
    const std::uint16_t con_before = con_;
    board().run_due_events();
    switch (address - base()) {
    case trn_offset:
        if (!enabled()) {
            trn_ = value & 0xFF;
        } else if ((con_ & step_bits) != 0 || (stat_ & tbf) != 0) {
            // A condition or a reception is running or waiting, or the last byte is still
            // being shifted out: the byte is not taken.
            stat_ |= iwcol;
        } else {
            // During the acknowledge clock of the byte before, it waits for the clock's end.
            trn_ = value & 0xFF;
            stat_ |= tbf;
            transmit_waiting_ = true;
            begin_next();
        }
        break;
    case brg_offset:
        brg_ = value & 0x01FF;
        break;
    case con_offset: {
        const bool was_enabled = enabled();
        // The step bits are the hardware's to clear.
        const auto requests = static_cast<std::uint16_t>(value & step_bits & ~con_before);
        con_ =
            static_cast<std::uint16_t>((value & con_implemented & ~step_bits) | (con_ & step_bits));
        if (!enabled()) {
            if (was_enabled) disable();
            con_ = static_cast<std::uint16_t>(con_ & ~step_bits);
            break;
        }
        if (!was_enabled) enable();
        con_ |= requests;
        begin_next();
        break;
    }
    case stat_offset:
        // Only the error flags are the program's, and only to clear.
        stat_ = static_cast<std::uint16_t>(stat_ & (~software_clears | value));
        break;
    case add_offset:
        add_ = value & 0x03FF;
        break;
    case msk_offset:
        msk_ = value & 0x03FF;
        break;
    default:
        break;
    }
}

// ---- the bus

void I2c_module::enable() {
    stat_ = static_cast<std::uint16_t>(stat_ & ~(start_bit | stop_bit));
    board().watch(scl_, *this);
    board().watch(sda_, *this);
    board().claim(scl_, Drive::released);
    board().claim(sda_, Drive::released);
}

void I2c_module::disable() {
    board().unschedule(*this, event_tag);
    board().unwatch(scl_, *this);
    board().unwatch(sda_, *this);
    operation_ = Operation::none;
    waiting_for_scl_ = false;
    transmit_waiting_ = false;
    stat_ = static_cast<std::uint16_t>(stat_ & ~(tbf | trstat));
    board().unclaim(scl_);
    board().unclaim(sda_);
}

void I2c_module::hold(Pin pin, bool low) {
    board().claim(pin, low ? Drive::low : Drive::released);
}

void I2c_module::schedule(Action action, std::uint64_t cycle) {
    action_ = action;
    board().schedule(*this, event_tag, cycle);
}

void I2c_module::begin_next() {
    if (operation_ != Operation::none || !enabled()) return;
    Board& b = board();
    const std::uint64_t now = b.now();
    if (transmit_waiting_) {
        transmit_waiting_ = false;
        operation_ = Operation::transmit;
        stat_ |= trstat;
        bit_ = 0;
        begin_bit();
        return;
    }
    if ((con_ & sen) != 0) {
        // A start needs an idle bus: both lines high.
        if (!b.level(scl_) || !b.level(sda_)) {
            bus_collision();
            return;
        }
        operation_ = Operation::start;
        schedule(Action::sda_low, now + high_cycles());
    } else if ((con_ & rsen) != 0) {
        operation_ = Operation::restart;
        hold(sda_, false);
        schedule(Action::release_scl, now + low_cycles());
    } else if ((con_ & pen) != 0) {
        operation_ = Operation::stop;
        hold(scl_, true);
        hold(sda_, true);
        schedule(Action::release_scl, now + low_cycles());
    } else if ((con_ & rcen) != 0) {
        operation_ = Operation::receive;
        bit_ = 0;
        shift_ = 0;
        begin_bit();
    } else if ((con_ & acken) != 0) {
        operation_ = Operation::acknowledge;
        bit_ = 0;
        begin_bit();
    }
}

void I2c_module::end_operation(std::uint16_t step_bit) {
    operation_ = Operation::none;
    con_ = static_cast<std::uint16_t>(con_ & ~step_bit);
    begin_next();
}

// One clock: SCL low, SDA set while it is low, SCL released after the low half.
void I2c_module::begin_bit() {
    hold(scl_, true);
    bool sda_low = false;
    if (operation_ == Operation::transmit)
        sda_low = bit_ < 8 && (trn_ >> (7 - bit_) & 1) == 0;
    else if (operation_ == Operation::acknowledge)
        sda_low = (con_ & ackdt) == 0;
    hold(sda_, sda_low);
    schedule(Action::release_scl, board().now() + low_cycles());
}

void I2c_module::release_scl() {
    waiting_for_scl_ = true;
    hold(scl_, false);
    // A line already high has no change to tell of.
    if (waiting_for_scl_ && board().level(scl_)) {
        waiting_for_scl_ = false;
        scl_high(board().now());
    }
}

void I2c_module::on_line(Pin pin, bool level, std::uint64_t cycle) {
    if (!enabled()) return;
    if (pin == scl_) {
        if (level && waiting_for_scl_) {
            waiting_for_scl_ = false;
            scl_high(cycle);
        }
        return;
    }
    // SDA changing while SCL is high: a start (falling) or a stop (rising), by any master.
    if (pin == sda_ && board().level(scl_)) {
        stat_ = static_cast<std::uint16_t>(stat_ & ~(start_bit | stop_bit));
        stat_ |= level ? stop_bit : start_bit;
    }
}

// SCL has been seen high: the bit is on the bus.
void I2c_module::scl_high(std::uint64_t cycle) {
    const bool sda = board().level(sda_);
    switch (operation_) {
    case Operation::transmit:
        if (bit_ < 8) {
            // A 1 the module sends is a released line: low there, another master won.
            if ((trn_ >> (7 - bit_) & 1) != 0 && !sda) {
                bus_collision();
                return;
            }
        } else {
            stat_ = static_cast<std::uint16_t>(sda ? stat_ | ackstat : stat_ & ~ackstat);
        }
        schedule(Action::clock_fall, cycle + high_cycles());
        break;
    case Operation::receive:
        shift_ = static_cast<std::uint8_t>(shift_ << 1 | (sda ? 1 : 0));
        schedule(Action::clock_fall, cycle + high_cycles());
        break;
    case Operation::acknowledge:
        schedule(Action::clock_fall, cycle + high_cycles());
        break;
    case Operation::restart:
        if (!sda) {
            bus_collision();
            return;
        }
        schedule(Action::sda_low, cycle + high_cycles());
        break;
    case Operation::stop:
        schedule(Action::sda_release, cycle + high_cycles());
        break;
    default:
        break;
    }
}

void I2c_module::on_event(int tag, std::uint64_t cycle) {
    if (tag != event_tag || operation_ == Operation::none) return;
    switch (action_) {
    case Action::release_scl:
        release_scl();
        break;
    case Action::sda_low:
        // The start's (or repeated start's) falling SDA; low already, another master started.
        if (!board().level(sda_)) {
            bus_collision();
            return;
        }
        hold(sda_, true);
        schedule(Action::end_condition, cycle + high_cycles());
        break;
    case Action::end_condition:
        hold(scl_, true);
        end_operation(operation_ == Operation::start ? sen : rsen);
        break;
    case Action::sda_release:
        hold(sda_, false);
        schedule(Action::stop_end, cycle + high_cycles());
        break;
    case Action::stop_end:
        if (!board().level(sda_)) {
            bus_collision();
            return;
        }
        end_operation(pen);
        break;
    case Action::clock_fall:
        clock_fell();
        break;
    }
}

void I2c_module::clock_fell() {
    hold(scl_, true);
    ++bit_;
    switch (operation_) {
    case Operation::transmit:
        if (bit_ == 8) stat_ = static_cast<std::uint16_t>(stat_ & ~tbf);
        if (bit_ == 9) {
            stat_ = static_cast<std::uint16_t>(stat_ & ~trstat);
            end_operation(0);
            return;
        }
        begin_bit();
        break;
    case Operation::receive:
        if (bit_ == 8) {
            // A byte arriving before the last was read is lost.
            if ((stat_ & rbf) != 0) {
                stat_ |= i2cov;
            } else {
                rcv_ = shift_;
                stat_ |= rbf;
            }
            end_operation(rcen);
            return;
        }
        begin_bit();
        break;
    case Operation::acknowledge:
        hold(sda_, false);
        end_operation(acken);
        break;
    default:
        break;
    }
}

// Arbitration lost, or a condition the bus did not allow: the module lets go of both lines,
// and what ran or waited is dropped.
void I2c_module::bus_collision() {
    board().unschedule(*this, event_tag);
    operation_ = Operation::none;
    waiting_for_scl_ = false;
    transmit_waiting_ = false;
    con_ = static_cast<std::uint16_t>(con_ & ~step_bits);
    stat_ = static_cast<std::uint16_t>((stat_ & ~(tbf | trstat)) | bcl);
    hold(scl_, false);
    hold(sda_, false);
}

} // namespace sim
