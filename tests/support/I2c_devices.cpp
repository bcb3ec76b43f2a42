/*
 * Slaves on a simulated I2C bus, run by the level changes the board reports for SCL and SDA.
 * on_change finds starts and stops, clocks bits in on rising SCL edges and changes the slave's own
 * SDA level on falling ones; it hands whole bytes to addressed and written and fetches them from
 * next_read. Two devices answer those calls: a memory that latches written bytes until the stop,
 * and a set of registers behind a pointer. The slave only pulls SDA low or lets it go, so a high
 * comes from the pull-up that attach turns on.
 */
#include "support/I2c_devices.h"

#include <cstdio>

namespace i2c_devices {

namespace {

std::string hex_byte(std::uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

} // namespace

void I2c_slave::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {scl_, sda_});
    board.set_pull_up(scl_, true);
    board.set_pull_up(sda_, true);
    scl_level_ = board.level(scl_);
    sda_level_ = board.level(sda_);
}

void I2c_slave::detach() {
    if (board_ != nullptr) board_->detach(*this);
    board_ = nullptr;
}

// The words read like "S a:90 w:05 Sr a:91 r:C4- P": a and w mark bytes acknowledged, n and x
// bytes refused, and the sign after a read byte is the master's acknowledge.
std::string I2c_slave::transcript() const {
    std::string text;
    for (const std::string& word : log_) text += (text.empty() ? "" : " ") + word;
    return text;
}

void I2c_slave::on_reset(sim::Board& board) {
    holding_ = false;
    state_ = State::idle;
    bit_ = 0;
    ack_due_ = false;
    sending_ = false;
    scl_level_ = board.level(scl_);
    sda_level_ = board.level(sda_);
}

void I2c_slave::release(sim::Board& board) {
    if (!holding_) return;
    holding_ = false;
    board.drive(*this, sda_, sim::Drive::released);
}

void I2c_slave::hold_low(sim::Board& board) {
    if (holding_) return;
    holding_ = true;
    board.drive(*this, sda_, sim::Drive::low);
}

void I2c_slave::put_bit(sim::Board& board) {
    // bit_ counts the rising edges already seen, so the top bit goes out first: with out_ 0x80,
    // bit 0 releases the line and bit 1 pulls it low.
    if ((out_ >> (7 - bit_) & 1) != 0)
        release(board);
    else
        hold_low(board);
}

void I2c_slave::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (change.pin == sda_) {
        const bool was = sda_level_;
        sda_level_ = change.level;
        // With SCL low an SDA change is ordinary data; with SCL high it is a start or a stop.
        // Changes seen while the slave holds the line are passed over, so its own pull is not
        // taken for a start.
        if (!scl_level_ || was == change.level || holding_) return;
        if (!change.level) {
            // A start, or a repeated start inside a transfer.
            const bool repeated = state_ != State::idle;
            log_.push_back(repeated ? "Sr" : "S");
            state_ = State::address;
            bit_ = 0;
            shift_ = 0;
            ack_due_ = false;
            sending_ = false;
            started(repeated);
        } else if (state_ != State::idle) {
            log_.push_back("P");
            state_ = State::idle;
            stopped(change.cycle);
        }
        return;
    }
    if (change.pin != scl_ || change.level == scl_level_) return;
    scl_level_ = change.level;
    if (state_ == State::idle || state_ == State::ignore) return;
    if (change.level) {
        // A rising edge: the bit on the line is taken, or the master's acknowledge of a read.
        if (ack_due_) {
            // sending_ is still false on the clock that acknowledges a read's control byte, so
            // that clock is not logged as data.
            if (state_ == State::read && sending_)
                log_.push_back("r:" + hex_byte(out_) + (sda_level_ ? "-" : "+"));
            // A high here is the master ending the read; further clocks are ignored until the next
            // start, which leaves SDA free for the stop.
            if (state_ == State::read && sending_ && sda_level_) state_ = State::ignore;
            return;
        }
        if (state_ != State::read)
            shift_ = static_cast<std::uint8_t>(shift_ << 1 | (sda_level_ ? 1 : 0));
        ++bit_;
        return;
    }
    // A falling edge: the slave's next level goes on SDA.
    if (ack_due_) {
        ack_due_ = false;
        bit_ = 0;
        shift_ = 0;
        if (state_ == State::read) {
            out_ = next_read();
            sending_ = true;
            put_bit(board);
        } else {
            release(board);
        }
        return;
    }
    if (bit_ < 8) {
        if (state_ == State::read) put_bit(board);
        return;
    }
    ack_due_ = true;
    if (state_ == State::read) {
        // After the eighth bit the line must be free, or the master could not give its acknowledge
        // on the ninth clock.
        release(board);
        return;
    }
    const bool first = state_ == State::address;
    const bool ack = first ? addressed(shift_, change.cycle) : written(shift_, change.cycle);
    log_.push_back((first ? (ack ? "a:" : "n:") : (ack ? "w:" : "x:")) + hex_byte(shift_));
    // The low stays through the ninth clock; the falling edge after it releases the line, or puts
    // out the first bit of a read.
    if (ack) hold_low(board);
    if (first)
        state_ = !ack ? State::ignore : (shift_ & 1) != 0 ? State::read : State::write;
    else if (!ack)
        state_ = State::ignore;
}

Eeprom_24lc256::Eeprom_24lc256(sim::Pin scl, sim::Pin sda, unsigned chip_select)
    : I2c_slave(scl, sda), chip_select_(chip_select & 7) {
    memory_.fill(0xFF);
}

bool Eeprom_24lc256::addressed(std::uint8_t control, std::uint64_t cycle) {
    if ((control & 0xF0) != 0xA0 || ((control >> 1) & 7u) != chip_select_) return false;
    if (cycle < busy_until_) {
        ++busy_refusals_;
        return false;
    }
    // Only a write resets the address count. A read keeps pointer_, which is how a random read
    // starts at the address just written.
    if ((control & 1) == 0) {
        address_bytes_ = 0;
        pending_.clear();
    }
    return true;
}

bool Eeprom_24lc256::written(std::uint8_t byte, std::uint64_t) {
    if (address_bytes_ == 0) {
        // The top bit of the high byte is dropped, keeping the address below 0x8000: bytes 0x81,
        // 0x02 give 0x0102.
        pointer_ = (byte & 0x7Fu) << 8;
        ++address_bytes_;
    } else if (address_bytes_ == 1) {
        pointer_ |= byte;
        ++address_bytes_;
    } else {
        pending_.emplace_back(pointer_, byte);
        // The page's own address bits count; the byte after its last goes to its first.
        pointer_ = (pointer_ & ~static_cast<unsigned>(page - 1)) | ((pointer_ + 1) & (page - 1));
    }
    return true;
}

std::uint8_t Eeprom_24lc256::next_read() {
    const std::uint8_t byte = memory_[pointer_];
    pointer_ = (pointer_ + 1) % size;
    return byte;
}

void Eeprom_24lc256::started(bool) {
    // A start before the stop abandons the bytes latched (a random read's address write).
    pending_.clear();
}

void Eeprom_24lc256::stopped(std::uint64_t cycle) {
    if (!pending_.empty()) {
        // Bytes are stored in the order they came, so when a write wraps round its page the later
        // byte for an address wins.
        for (const auto& [address, byte] : pending_) memory_[address] = byte;
        // Until 5 ms have passed, addressed refuses the matching control byte and counts the
        // refusal, which a program polling for the end of the write sees as a missing acknowledge.
        busy_until_ = cycle + board()->cycles_in_us(5000);
        cycles_.push_back(cycle);
    }
    pending_.clear();
    address_bytes_ = 0;
}

bool Register_device::addressed(std::uint8_t control, std::uint64_t) {
    if ((control >> 1) != address_) return false;
    if ((control & 1) == 0) pointer_next_ = true;
    return true;
}

bool Register_device::written(std::uint8_t byte, std::uint64_t) {
    // The first byte after a write control byte selects the register; later ones are stored from
    // there on. The pointer outlasts a repeated start, so a read continues from it.
    if (pointer_next_) {
        pointer_ = byte;
        pointer_next_ = false;
    } else {
        registers_[pointer_++] = byte;
    }
    return true;
}

std::uint8_t Register_device::next_read() {
    return registers_[pointer_++];
}

} // namespace i2c_devices
