/*
 * Turns level changes on SCL and SDA into bytes for simulated I2C devices, and their answers back
 * into levels on SDA. on_change is the decoder: it finds starts and stops, shifts bits in on
 * rising clock edges, changes SDA on falling ones, and calls the virtual hooks in between. The
 * EEPROM latches written bytes and commits them at the stop, while the register device stores each
 * data byte as it arrives. The clock builds on the register device and works out its time from a
 * base second and a base cycle instead of ticking.
 */
#include "tools/sim/I2c_devices.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace sim {

namespace {

std::string hex_byte(std::uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
    return text;
}

} // namespace

void I2c_slave::attach(Board& board) {
    board_ = &board;
    board.attach(*this, {scl_, sda_});
    board.set_pull_up(scl_, true);
    board.set_pull_up(sda_, true);
    // The levels are read after the pull-ups are on, so later edges are judged against the lines
    // as the slave finds them once attached.
    scl_level_ = board.level(scl_);
    sda_level_ = board.level(sda_);
}

void I2c_slave::detach() {
    if (board_ != nullptr) board_->detach(*this);
    board_ = nullptr;
}

std::string I2c_slave::transcript() const {
    std::string text;
    for (const std::string& word : log_) text += (text.empty() ? "" : " ") + word;
    return text;
}

void I2c_slave::on_reset(Board& board) {
    holding_ = false;
    state_ = State::idle;
    bit_ = 0;
    ack_due_ = false;
    sending_ = false;
    scl_level_ = board.level(scl_);
    sda_level_ = board.level(sda_);
}

void I2c_slave::release(Board& board) {
    if (!holding_) return;
    holding_ = false;
    board.drive(*this, sda_, Drive::released);
}

void I2c_slave::hold_low(Board& board) {
    if (holding_) return;
    // holding_ is set before the line is driven, so a change reported during the drive call is
    // already known as the slave's own.
    holding_ = true;
    board.drive(*this, sda_, Drive::low);
}

void I2c_slave::put_bit(Board& board) {
    // bit_ counts from the top: with out_ = 0xA0, bit_ 0 picks a 1 and releases the line, bit_ 1
    // picks a 0 and pulls it low.
    if ((out_ >> (7 - bit_) & 1) != 0)
        release(board);
    else
        hold_low(board);
}

void I2c_slave::on_change(Board& board, const Pin_change& change) {
    if (change.pin == sda_) {
        const bool was = sda_level_;
        sda_level_ = change.level;
        // With SCL low, an SDA change is only the next data bit, and while the slave itself holds
        // the line no change is taken as a condition. The new level is stored before this test
        // because the next rising clock edge samples sda_level_.
        if (!scl_level_ || was == change.level || holding_) return;
        if (!change.level) {
            // A start, or a repeated start inside a transfer.
            const bool repeated = state_ != State::idle;
            log_.push_back(repeated ? "Sr" : "S");
            state_ = State::address;
            // A start can cut a byte short, so the partial count and bits are dropped and the next
            // eight clocks form a whole address byte.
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
    // The clock level is recorded even when the transfer is not for this slave; start and stop
    // detection depends on it.
    if (state_ == State::idle || state_ == State::ignore) return;
    if (change.level) {
        // A rising edge: the bit on the line is taken, or the master's acknowledge of a read.
        if (ack_due_) {
            // The state is already read during the acknowledge clock of the address byte, but
            // sending_ is still false then, so that clock logs no data byte.
            if (state_ == State::read && sending_)
                log_.push_back("r:" + hex_byte(out_) + (sda_level_ ? "-" : "+"));
            // SDA high here is the master refusing more bytes. Going to ignore keeps the slave off
            // SDA, which leaves the master free to make a stop or a repeated start.
            if (state_ == State::read && sending_ && sda_level_) state_ = State::ignore;
            return;
        }
        if (state_ != State::read)
            shift_ = static_cast<std::uint8_t>(shift_ << 1 | (sda_level_ ? 1 : 0));
        // Reads count clocks here too, since put_bit picks the next bit to send from bit_.
        ++bit_;
        return;
    }
    // A falling edge: the slave's next level goes on SDA.
    if (ack_due_) {
        // This edge ends the ninth clock, and the counters start over for the next byte.
        ack_due_ = false;
        bit_ = 0;
        shift_ = 0;
        if (state_ == State::read) {
            out_ = next_read();
            sending_ = true;
            // This also ends the slave's hold from acknowledging the address: a leading 1 releases
            // SDA, a leading 0 keeps it low.
            put_bit(board);
        } else {
            release(board);
        }
        return;
    }
    // The falling edge right after a start arrives with bit_ 0 and changes nothing. In a read, the
    // edge after the third rising one has bit_ 3 and sends bit 4 of out_.
    if (bit_ < 8) {
        if (state_ == State::read) put_bit(board);
        return;
    }
    ack_due_ = true;
    if (state_ == State::read) {
        // The ninth clock of a read belongs to the master, so the slave must be off SDA before it
        // rises.
        release(board);
        return;
    }
    const bool first = state_ == State::address;
    const bool ack = first ? addressed(shift_, change.cycle) : written(shift_, change.cycle);
    log_.push_back((first ? (ack ? "a:" : "n:") : (ack ? "w:" : "x:")) + hex_byte(shift_));
    if (ack) hold_low(board);
    // Bit 0 of the address byte gives the direction: 0xA0 goes on as a write, 0xA1 as a read. The
    // first read byte is not fetched until the acknowledge clock falls.
    if (first)
        state_ = !ack ? State::ignore : (shift_ & 1) != 0 ? State::read : State::write;
    else if (!ack)
        state_ = State::ignore;
}

Eeprom_24lc256::Eeprom_24lc256(Pin scl, Pin sda, unsigned chip_select)
    : I2c_slave(scl, sda), chip_select_(chip_select & 7) {
    // Memory starts out as all ones, the erased state of an EEPROM.
    memory_.fill(0xFF);
}

bool Eeprom_24lc256::addressed(std::uint8_t control, std::uint64_t cycle) {
    // The upper four bits must be 1010 and the next three match the chip select: 0xA4 gives (0xA4
    // >> 1) & 7 = 2.
    if ((control & 0xF0) != 0xA0 || ((control >> 1) & 7u) != chip_select_) return false;
    // Tested after the address match, so control bytes meant for other devices do not count as
    // refusals.
    if (cycle < busy_until_) {
        ++busy_refusals_;
        return false;
    }
    // A read control byte leaves pointer_ alone, so a read goes on from the address last set or
    // reached.
    if ((control & 1) == 0) {
        address_bytes_ = 0;
        pending_.clear();
    }
    return true;
}

bool Eeprom_24lc256::written(std::uint8_t byte, std::uint64_t) {
    if (address_bytes_ == 0) {
        // Masking to seven bits keeps the 15-bit address below size, so pointer_ can index memory_
        // without a further check.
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
    // Unlike a page write, a read runs on across pages and wraps only at the end of memory, from
    // 0x7FFF to 0.
    pointer_ = (pointer_ + 1) % size;
    return byte;
}

void Eeprom_24lc256::started(bool) {
    // A start before the stop abandons the bytes latched (a random read's address write).
    pending_.clear();
}

void Eeprom_24lc256::stopped(std::uint64_t cycle) {
    // A stop after a read or after address bytes alone finds nothing latched and starts no write
    // cycle.
    if (!pending_.empty()) {
        // Bytes are stored in arrival order, so when more than a page was sent the later byte for
        // an address wins.
        for (const auto& [address, byte] : pending_) memory_[address] = byte;
        busy_until_ = cycle + board()->cycles_in_us(5000);
        cycles_.push_back(cycle);
    }
    pending_.clear();
    address_bytes_ = 0;
}

bool Register_device::addressed(std::uint8_t control, std::uint64_t) {
    // The bus carries the 7-bit address above the direction bit: 0xD0 and 0xD1 both match 0x68.
    if ((control >> 1) != address_) return false;
    if ((control & 1) == 0) pointer_next_ = true;
    return true;
}

bool Register_device::written(std::uint8_t byte, std::uint64_t cycle) {
    if (pointer_next_) {
        // The modulo keeps the pointer inside the device: with 0x40 registers, 0x45 selects
        // register 5.
        pointer_ = static_cast<std::uint8_t>(byte % size_);
        pointer_next_ = false;
    } else {
        const unsigned index = pointer_;
        registers_[index] = byte;
        pointer_ = static_cast<std::uint8_t>((index + 1) % size_);
        // Called with the byte stored and the pointer moved on, so an override can read the new
        // value from registers().
        register_written(index, cycle);
    }
    return true;
}

std::uint8_t Register_device::next_read() {
    const std::uint8_t byte = registers_[pointer_];
    pointer_ = static_cast<std::uint8_t>((pointer_ + 1u) % size_);
    return byte;
}

namespace {

// Days from 2000-01-01 (a Saturday) to the date, and back.
constexpr int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
bool leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
// The month must be 1 to 12, as it indexes the table directly.
int days_in(int year, int month) {
    return month == 2 && leap(year) ? 29 : month_days[month - 1];
}

// Counts whole years, then whole months, then days from zero: 2000-03-01 is 31 + 29 = 60 days, or
// 5184000 seconds. The month must be valid.
std::int64_t seconds_of(const Clock_time& t) {
    std::int64_t days = 0;
    for (int y = 2000; y < t.year; ++y) days += leap(y) ? 366 : 365;
    for (int m = 1; m < t.month; ++m) days += days_in(t.year, m);
    days += t.day - 1;
    return ((days * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

Clock_time time_of(std::int64_t seconds) {
    // A century's seconds: the clock's year register wraps from 99 to 00.
    constexpr std::int64_t century = 36525LL * 86400;
    seconds %= century;
    // The remainder of a negative number is negative in C++, so -1 becomes the last second of
    // 2099.
    if (seconds < 0) seconds += century;
    Clock_time t;
    t.second = static_cast<int>(seconds % 60);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.hour = static_cast<int>(seconds / 3600 % 24);
    std::int64_t days = seconds / 86400;
    t.year = 2000;
    while (days >= (leap(t.year) ? 366 : 365)) days -= leap(t.year++) ? 366 : 365;
    // Day 60 of 2000 loses 31 for January and 29 for February, which leaves 0 in March, hence day
    // 1.
    t.month = 1;
    while (days >= days_in(t.year, t.month)) days -= days_in(t.year, t.month++);
    t.day = static_cast<int>(days) + 1;
    return t;
}

std::uint8_t bcd(int value) {
    // Tens go in the high nibble and units in the low one, so 59 becomes 0x59. The value must be 0
    // to 99.
    return static_cast<std::uint8_t>(value / 10 << 4 | value % 10);
}
int from_bcd(std::uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

bool valid(const Clock_time& t) {
    // The month range is tested before days_in uses the month as an index.
    return t.year >= 2000 && t.year <= 2099 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= days_in(t.year, t.month) && t.hour >= 0 && t.hour < 24 && t.minute >= 0 &&
           t.minute < 60 && t.second >= 0 && t.second < 60;
}

} // namespace

std::optional<Clock_time> parse_clock_time(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS, fixed widths.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != ' ' && text[10] != 'T' && text[10] != 't') || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int fields[6] = {};
    const std::size_t starts[6] = {0, 5, 8, 11, 14, 17};
    for (int i = 0; i < 6; ++i) {
        const std::size_t width = i == 0 ? 4 : 2;
        const char* first = text.data() + starts[i];
        const auto [end, ec] = std::from_chars(first, first + width, fields[i]);
        // A field that stops short of its width, such as "7 ", is refused.
        if (ec != std::errc{} || end != first + width) return std::nullopt;
    }
    const Clock_time t{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!valid(t)) return std::nullopt;
    return t;
}

std::string clock_text(const Clock_time& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

int day_of_week(const Clock_time& t) {
    // 2000-01-01 was a Saturday (6).
    return static_cast<int>((seconds_of(t) / 86400 + 5) % 7) + 1;
}

Rtc_ds1307::Rtc_ds1307(Pin scl, Pin sda, const Clock_time& start)
    : Register_device(scl, sda, 0x68, size), base_seconds_(seconds_of(start)) {
    load_time_registers(0);
}

Clock_time Rtc_ds1307::time_at(std::uint64_t cycle) const {
    // A halted clock stays at its base time. A cycle before the base is caught here because the
    // unsigned subtraction below would wrap.
    if (halted_ || board() == nullptr || cycle < base_cycle_) return time_of(base_seconds_);
    const double elapsed = board()->us_of(cycle - base_cycle_) / 1e6;
    return time_of(base_seconds_ + static_cast<std::int64_t>(elapsed));
}

void Rtc_ds1307::load_time_registers(std::uint64_t cycle) {
    const Clock_time t = time_at(cycle);
    auto& r = registers();
    r[0] = static_cast<std::uint8_t>(bcd(t.second) | (halted_ ? 0x80 : 0));
    r[1] = bcd(t.minute);
    // The mode bit is taken from the register itself, so the format the program chose survives
    // each reload. In that mode 15:00 is stored as 0x63 and midnight as 0x52.
    if ((r[2] & 0x40) != 0) {
        // 12-hour mode: 12, 1 .. 11, with bit 5 for PM.
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        r[2] = static_cast<std::uint8_t>(0x40 | (t.hour >= 12 ? 0x20 : 0) | bcd(hour12));
    } else {
        r[2] = bcd(t.hour);
    }
    r[3] = static_cast<std::uint8_t>(day_of_week(t));
    r[4] = bcd(t.day);
    r[5] = bcd(t.month);
    r[6] = bcd(t.year - 2000);
}

void Rtc_ds1307::started(bool) {
    if (board() != nullptr) load_time_registers(board()->now());
}

void Rtc_ds1307::register_written(unsigned index, std::uint64_t cycle) {
    if (index > 6) return;
    const auto& r = registers();
    Clock_time t;
    t.second = from_bcd(r[0] & 0x7F);
    t.minute = from_bcd(r[1] & 0x7F);
    if ((r[2] & 0x40) != 0) {
        // The modulo turns 12 into 0 before the PM offset is added, so 12 AM is hour 0 and 12 PM
        // is hour 12.
        const int hour12 = from_bcd(r[2] & 0x1F) % 12;
        t.hour = hour12 + ((r[2] & 0x20) != 0 ? 12 : 0);
    } else {
        t.hour = from_bcd(r[2] & 0x3F);
    }
    t.day = from_bcd(r[4] & 0x3F);
    t.month = from_bcd(r[5] & 0x1F);
    t.year = 2000 + from_bcd(r[6]);
    // A register the program has not written yet keeps its loaded value, so a partial set
    // still names a date; an impossible one is taken as the nearest the counters hold.
    t.month = std::clamp(t.month, 1, 12);
    // The month is clamped first because the day limit depends on it. Clamped values go to the
    // clock and not back to the registers, so later bytes of the same transfer are combined with
    // what the master actually wrote.
    t.day = std::clamp(t.day, 1, days_in(std::clamp(t.year, 2000, 2099), t.month));
    t.hour = std::min(t.hour, 23);
    t.minute = std::min(t.minute, 59);
    t.second = std::min(t.second, 59);
    t.year = std::clamp(t.year, 2000, 2099);
    halted_ = (r[0] & 0x80) != 0;
    base_seconds_ = seconds_of(t);
    // Base second and base cycle must change together, since time_at adds the time elapsed since
    // this cycle to that second.
    base_cycle_ = cycle;
}

} // namespace sim
