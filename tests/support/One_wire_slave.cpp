/*
 * Turns the level changes of one line into 1-wire traffic and plays the slave's part in it. Each
 * change is first split into the master's drive and the slave's own; a master's fall then asks the
 * device for its role in the slot, and the release tells a reset from a slot by the length of the
 * low. The device classes steer this through slot_begins(), bit_taken(), bus_reset() and
 * slot_dropped(). The slave's own timed drives wait in plan_, which must be brought up to date
 * before a change is judged, as own_ decides whose low it is.
 */
#include "support/One_wire_slave.h"

#include <cstdio>

namespace one_wire {

namespace {

// A low of this length or more is a reset pulse (well or badly timed); below it a slot.
constexpr double reset_pulse_us = 240;
// A low from 240 us up to here still counts as a reset and gets its presence pulse, but is
// recorded as a breach: 300 us gives reset_short.
constexpr double reset_min_us = 480;
constexpr double slot_min_us = 60;
constexpr double recovery_min_us = 1;
constexpr double short_low_max_us = 15; // a write-1's or a read slot's low
constexpr double write_sample_us = 30;  // where the part samples a write slot, typically
constexpr double write0_min_us = 60, write0_max_us = 120;
// Times are compared in microseconds with room for the rounding of a cycle's length.
constexpr double slack = 1e-9;

std::string hex2(unsigned byte) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", byte & 0xFF);
    return text;
}

} // namespace

// The register shifts right, so 0x8C is the polynomial in reversed bit order, matching bits that
// arrive least significant first. The single byte 0x01 gives 0x5E.
std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
    std::uint8_t crc = 0;
    for (std::uint8_t byte : bytes) {
        for (int i = 0; i < 8; ++i) {
            const bool mix = ((crc ^ byte) & 1) != 0;
            crc = static_cast<std::uint8_t>(crc >> 1);
            if (mix) crc ^= 0x8C;
            byte = static_cast<std::uint8_t>(byte >> 1);
        }
    }
    return crc;
}

// An empty limit also drops the comma before it, so a presence overlap ends after its time.
std::string describe(const Breach& breach) {
    const char* what = "";
    const char* limit = "";
    switch (breach.kind) {
    case Breach_kind::reset_short:
        what = "reset low", limit = "under 480 us";
        break;
    case Breach_kind::slot_short:
        what = "slot", limit = "shorter than 60 us";
        break;
    case Breach_kind::recovery_short:
        what = "recovery", limit = "under 1 us";
        break;
    case Breach_kind::write0_short:
        what = "write-0 low", limit = "under 60 us";
        break;
    case Breach_kind::write0_long:
        what = "write-0 low", limit = "above 120 us";
        break;
    case Breach_kind::write1_long:
        what = "write-1 low", limit = "above 15 us";
        break;
    case Breach_kind::read_low_long:
        what = "read slot low", limit = "above 15 us";
        break;
    case Breach_kind::presence_overlap:
        what = "falling edge before the presence pulse ended, by", limit = "";
        break;
    }
    char text[160];
    std::snprintf(text, sizeof text, "cycle %llu: %s %.3f us%s%s",
                  static_cast<unsigned long long>(breach.cycle), what, breach.us,
                  *limit != 0 ? ", " : "", limit);
    return text;
}

// ---- the bus

void One_wire_slave::attach(sim::Board& board) {
    board_ = &board;
    board.attach(*this, {line_});
    // Taken from the board at once, so that a line already high is not mistaken for a rise at the
    // first change.
    line_high_ = board.level(line_);
}

void One_wire_slave::detach() {
    if (board_ == nullptr) return;
    board_->detach(*this);
    board_ = nullptr;
    plan_.clear();
    head_scheduled_ = false;
    own_ = sim::Drive::released;
    master_low_ = false;
    slot_open_ = false;
    after_slot_ = false;
    presence_end_ = 0;
}

void One_wire_slave::set_presence(double wait_us, double low_us) {
    presence_wait_us_ = wait_us;
    presence_low_us_ = low_us;
}

// Without a board there is no clock, and the result is 0.
std::uint64_t One_wire_slave::cycles_in_us(double us) const {
    return board_ != nullptr ? board_->cycles_in_us(us) : 0;
}

void One_wire_slave::clear_records() {
    breaches_.clear();
    slots_.clear();
    log_.clear();
}

void One_wire_slave::on_reset(sim::Board& board) {
    // The board has released the slave's drives and dropped its scheduled ones.
    board_ = &board;
    plan_.clear();
    head_scheduled_ = false;
    own_ = sim::Drive::released;
    master_low_ = false;
    slot_open_ = false;
    after_slot_ = false;
    presence_end_ = 0;
    line_high_ = board.level(line_);
    clear_records();
    power_up();
}

// The board keeps one scheduled drive a pin: the first planned one. Once it has landed the
// next is scheduled.
void One_wire_slave::schedule_head(sim::Board& board) {
    // own_ is left alone here: a scheduled drive is not yet on the line, and catch_up() takes it
    // over once it has landed.
    if (plan_.empty() || head_scheduled_) return;
    head_scheduled_ = true;
    board.drive_at(*this, line_, plan_.front().drive, plan_.front().cycle);
}

// A landed drive is noticed only when this runs, by the board having none pending for the pin. It
// loops because the next planned drive, once scheduled, may no longer be pending either.
void One_wire_slave::catch_up(sim::Board& board) {
    while (head_scheduled_ && board.pending_drive(*this, line_) == 0) {
        own_ = plan_.front().drive;
        plan_.pop_front();
        head_scheduled_ = false;
        schedule_head(board);
    }
}

// Entries must come in rising cycle order: only the front is given to the board, and nothing sorts
// the queue.
void One_wire_slave::plan(sim::Board& board, std::uint64_t cycle, sim::Drive drive) {
    plan_.push_back({cycle, drive});
    schedule_head(board);
}

// This cancels drives to come but does not release a line already held low; own_ keeps its value,
// and the callers release where needed.
void One_wire_slave::drop_plan(sim::Board& board) {
    if (head_scheduled_) board.cancel(*this, line_);
    plan_.clear();
    head_scheduled_ = false;
}

void One_wire_slave::breach(Breach_kind kind, std::uint64_t cycle, double us) {
    breaches_.push_back({cycle, kind, us});
}

std::string One_wire_slave::breach_report() const {
    std::string text;
    for (const Breach& b : breaches_) text += describe(b) + "\n";
    return text;
}

void One_wire_slave::on_change(sim::Board& board, const sim::Pin_change& change) {
    if (!(change.pin == line_)) return;
    board_ = &board;
    // This must come before own_ is read: when the slave's own presence pulse has just landed, a
    // stale own_ would make that low look like the master's.
    catch_up(board);
    const bool self_low = own_ == sim::Drive::low;
    // The part's drive tells the master's low; a master that is another pin device shows only
    // while the slave itself releases the line.
    const bool master_low = change.part_drive == sim::Drive::low || (!change.level && !self_low);
    // Only the first rise after the slot's fall is kept, and it is the line's rise, not the
    // master's release: when the slave holds a 0, the line rises later than the release.
    if (change.level && !line_high_ && !slots_.empty() && slots_.back().rise == 0)
        slots_.back().rise = change.cycle;
    line_high_ = change.level;
    // Changes that leave the master's side as it was, such as the slave letting go of a 0, begin
    // or end no slot.
    if (master_low == master_low_) return;
    master_low_ = master_low;
    if (master_low)
        master_fell(board, change.cycle);
    else
        master_released(board, change.cycle);
}

void One_wire_slave::master_fell(sim::Board& board, std::uint64_t cycle) {
    // A slot's length runs from fall to fall, so it can be judged only now, before the new slot is
    // pushed and slots_.back() changes. Falls at 0 and 50 us give slot_short with 50 us, recorded
    // at the earlier fall.
    if (after_slot_) {
        const Slot& last = slots_.back();
        const double slot_us = board.us_of(cycle - last.fall);
        if (slot_us < slot_min_us - slack) breach(Breach_kind::slot_short, last.fall, slot_us);
        // A line not seen to rise since the last fall had no recovery, which counts as 0 us.
        const double recovery_us =
            last.rise == 0 || last.rise > cycle ? 0.0 : board.us_of(cycle - last.rise);
        if (recovery_us < recovery_min_us - slack)
            breach(Breach_kind::recovery_short, cycle, recovery_us);
    }
    after_slot_ = false;
    bool release_now = false;
    // presence_end_ is set at the reset's release, so this covers the wait before the pulse as
    // well as the pulse itself. The release of a line already held low is put off until the role
    // is known, as a slot answered with 0 keeps it low.
    if (cycle < presence_end_) {
        breach(Breach_kind::presence_overlap, cycle, board.us_of(presence_end_ - cycle));
        drop_plan(board);
        release_now = own_ != sim::Drive::released;
    }
    presence_end_ = 0;

    // The device is asked at the fall, though the low may yet prove a reset; master_released()
    // then takes the slot back and hands the role to slot_dropped().
    const Role role = slot_begins(cycle);
    slots_.push_back({cycle, 0, 0, role.answer, role.answer ? role.bit : true});
    slot_open_ = true;
    if (slot_hook_) slot_hook_(slots_.back());
    // An answered 1 needs no drive, since the released line is pulled up. For a 0 older plans are
    // dropped first, so that a leftover release cannot cut the hold short.
    if (role.answer && !role.bit) {
        drop_plan(board);
        own_ = sim::Drive::low;
        board.drive(*this, line_, sim::Drive::low);
        plan(board, cycle + board.cycles_in_us(read_hold_us_), sim::Drive::released);
    } else if (release_now) {
        own_ = sim::Drive::released;
        board.drive(*this, line_, sim::Drive::released);
    }
}

void One_wire_slave::master_released(sim::Board& board, std::uint64_t cycle) {
    if (!slot_open_) return;
    slot_open_ = false;
    Slot& slot = slots_.back();
    slot.release = cycle;
    const double low_us = board.us_of(cycle - slot.fall);

    // The low was a reset, so the slot pushed at its fall is removed and is neither logged as a
    // bit nor judged for length at the next fall.
    if (low_us >= reset_pulse_us - slack) {
        if (low_us < reset_min_us - slack) breach(Breach_kind::reset_short, slot.fall, low_us);
        const Role role{slot.answered, slot.bit};
        slots_.pop_back();
        slot_dropped(role);
        log_.push_back({Log_entry::Kind::reset, cycle, false});
        drop_plan(board);
        if (own_ != sim::Drive::released) {
            own_ = sim::Drive::released;
            board.drive(*this, line_, sim::Drive::released);
        }
        // With the default times the slave pulls low 30 us after the release and lets go at 150
        // us. Both drives are planned here, in that order.
        const std::uint64_t start = cycle + board.cycles_in_us(presence_wait_us_);
        presence_end_ = start + board.cycles_in_us(presence_low_us_);
        bus_reset(cycle);
        plan(board, start, sim::Drive::low);
        plan(board, presence_end_, sim::Drive::released);
        return;
    }

    // Set for slots only: after a reset the flag stays false, so the next fall is not measured
    // against an older slot.
    after_slot_ = true;
    if (slot.answered) {
        if (low_us > short_low_max_us + slack)
            breach(Breach_kind::read_low_long, slot.fall, low_us);
        log_.push_back({Log_entry::Kind::answered, cycle, slot.bit});
        return;
    }
    // The length of the low decides the bit: 10 us is a 1, 20 us a 1 with write1_long, 45 us a 0
    // with write0_short, 70 us a 0, and 130 us a 0 with write0_long.
    bool bit = true;
    if (low_us > write0_max_us + slack) {
        breach(Breach_kind::write0_long, slot.fall, low_us);
        bit = false;
    } else if (low_us >= write0_min_us - slack) {
        bit = false;
    } else if (low_us > write_sample_us + slack) {
        breach(Breach_kind::write0_short, slot.fall, low_us);
        bit = false;
    } else if (low_us > short_low_max_us + slack) {
        breach(Breach_kind::write1_long, slot.fall, low_us);
    }
    slot.bit = bit;
    log_.push_back({Log_entry::Kind::taken, cycle, bit});
    bit_taken(bit, cycle);
}

// ---- the records

std::string One_wire_slave::transcript() const {
    std::string text;
    auto word = [&](const std::string& w) {
        if (!text.empty()) text += ' ';
        text += w;
    };
    std::size_t i = 0;
    while (i < log_.size()) {
        if (log_[i].kind == Log_entry::Kind::reset) {
            word("reset");
            ++i;
            continue;
        }
        const Log_entry::Kind kind = log_[i].kind;
        const char* tag = kind == Log_entry::Kind::taken ? "w" : "r";
        // A run ends at a reset or where taken and answered bits change over. Its whole bytes are
        // written first and the rest as bits: taking 0,0,1,1,0,0,1,1,1,0 gives "w:CC wb:10".
        std::size_t end = i;
        while (end < log_.size() && log_[end].kind == kind) ++end;
        for (; i + 8 <= end; i += 8) {
            unsigned byte = 0;
            for (unsigned b = 0; b < 8; ++b)
                if (log_[i + b].bit) byte |= 1u << b;
            word(std::string(tag) + ":" + hex2(byte));
        }
        if (i < end) {
            std::string bits = std::string(tag) + "b:";
            for (; i < end; ++i) bits += log_[i].bit ? '1' : '0';
            word(bits);
        }
    }
    return text;
}

std::vector<std::uint8_t> One_wire_slave::written_bytes() const {
    std::vector<std::uint8_t> bytes;
    unsigned byte = 0, count = 0;
    for (const Log_entry& e : log_) {
        if (e.kind == Log_entry::Kind::reset) byte = count = 0;
        // Answered bits are passed over without ending a byte, so one begun before a read slot
        // goes on after it, unlike in transcript().
        if (e.kind != Log_entry::Kind::taken) continue;
        if (e.bit) byte |= 1u << count;
        if (++count == 8) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
            byte = 0;
            count = 0;
        }
    }
    return bytes;
}

std::vector<std::uint64_t> One_wire_slave::resets() const {
    std::vector<std::uint64_t> cycles;
    for (const Log_entry& e : log_)
        if (e.kind == Log_entry::Kind::reset) cycles.push_back(e.cycle);
    return cycles;
}

// ---- the DS18B20

namespace {

constexpr std::uint8_t read_rom = 0x33, skip_rom = 0xCC, match_rom = 0x55;
constexpr std::uint8_t convert_t = 0x44, read_scratchpad = 0xBE, write_scratchpad = 0x4E;

} // namespace

// The serial goes in low byte first, so the default gives 28 4D 3C 2B 1A 00 00 and then the CRC,
// which must be computed last, over those seven bytes.
Ds18b20::Ds18b20(sim::Pin line, std::uint64_t serial) : One_wire_slave(line) {
    rom_[0] = 0x28;
    for (int i = 0; i < 6; ++i) rom_[1 + i] = static_cast<std::uint8_t>(serial >> (8 * i));
    rom_[7] = crc8(std::span<const std::uint8_t>(rom_.data(), 7));
    power_up();
}

// The set temperature and a shortened conversion time survive a power-up. The CRC byte can stay 0,
// as scratchpad() computes it on each call.
void Ds18b20::power_up() {
    scratchpad_ = {0x50, 0x05, 0x4B, 0x46, 0x7F, 0xFF, 0x0C, 0x10, 0};
    phase_ = Phase::silent;
    count_ = 0;
    shift_ = 0;
    to_send_.clear();
    converting_ = false;
    conversions_ = 0;
}

double Ds18b20::conversion_time_us() const {
    if (short_conversion_us_ > 0) return short_conversion_us_;
    // Bits 5 and 6 of the config byte give the doubling: 0x7F holds 3, so 93750 * 8 = 750000 us;
    // 0x3F holds 1, so 187500 us.
    return 93'750.0 * (1 << (scratchpad_[4] >> 5 & 3));
}

// No timer ends a conversion: the result enters the scratchpad at the first call made at or after
// its end, so whatever reads the two temperature bytes or starts another conversion must call this
// first.
void Ds18b20::finish_conversion(std::uint64_t now) {
    if (!converting_ || now < conversion_end_) return;
    converting_ = false;
    scratchpad_[0] = static_cast<std::uint8_t>(measured_ & 0xFF);
    scratchpad_[1] = static_cast<std::uint8_t>((measured_ >> 8) & 0xFF);
}

std::array<std::uint8_t, 9> Ds18b20::scratchpad(std::uint64_t now) {
    finish_conversion(now);
    scratchpad_[8] = crc8(std::span<const std::uint8_t>(scratchpad_.data(), 8));
    return scratchpad_;
}

void Ds18b20::send(std::span<const std::uint8_t> bytes) {
    to_send_.clear();
    for (const std::uint8_t byte : bytes)
        for (int b = 0; b < 8; ++b) to_send_.push_back((byte >> b & 1) != 0);
    phase_ = Phase::sending;
}

// A bit already taken from to_send_ for the reset's own low does not matter, as the queue is
// emptied here.
void Ds18b20::bus_reset(std::uint64_t) {
    // A conversion under way goes on.
    phase_ = Phase::rom_command;
    count_ = 0;
    shift_ = 0;
    to_send_.clear();
}

One_wire_slave::Role Ds18b20::slot_begins(std::uint64_t cycle) {
    // The phase stays converting after the end, so read slots go on answering 1 until the next
    // reset.
    if (phase_ == Phase::converting) {
        finish_conversion(cycle);
        return {true, !converting_};
    }
    if (phase_ == Phase::sending) {
        if (to_send_.empty()) return {true, true};
        const bool bit = to_send_.front();
        to_send_.pop_front();
        return {true, bit};
    }
    return {};
}

void Ds18b20::bit_taken(bool bit, std::uint64_t cycle) {
    switch (phase_) {
    case Phase::silent:
    case Phase::sending:
    case Phase::converting:
        return;
    case Phase::match_rom:
        // The code is compared as it arrives, bit count_ % 8 of byte count_ / 8: count_ 10 is bit
        // 2 of rom_[1]. The first bit that differs silences the device until a reset.
        if (bit != ((rom_[count_ / 8] >> (count_ % 8) & 1) != 0)) {
            phase_ = Phase::silent;
            return;
        }
        if (++count_ == 64) {
            phase_ = Phase::function_command;
            count_ = 0;
        }
        return;
    default:
        break;
    }
    // The other phases gather whole bytes, least significant bit first, and act on the eighth bit.
    if (bit) shift_ |= 1u << count_;
    if (++count_ < 8) return;
    const auto byte = static_cast<std::uint8_t>(shift_);
    count_ = 0;
    shift_ = 0;
    if (phase_ == Phase::rom_command) {
        if (byte == read_rom)
            send(rom_);
        else if (byte == skip_rom)
            phase_ = Phase::function_command;
        else if (byte == match_rom)
            phase_ = Phase::match_rom;
        else
            phase_ = Phase::silent;
        return;
    }
    // Bytes go to scratchpad_[2] to [4] as each completes, so a reset after the first leaves that
    // one changed and the others as they were. Of the config byte only bits 5 and 6 are taken:
    // 0x00 is stored as 0x1F, 0xFF as 0x7F.
    if (phase_ == Phase::write_scratchpad) {
        scratchpad_[2 + write_index_] =
            write_index_ == 2 ? static_cast<std::uint8_t>((byte & 0x60) | 0x1F) : byte;
        if (++write_index_ == 3) phase_ = Phase::silent;
        return;
    }
    // A function command.
    if (byte == convert_t) {
        // A conversion already due is stored before measured_ is overwritten; one still running is
        // replaced, and its result never reaches the scratchpad.
        finish_conversion(cycle);
        // Clears the bits below the resolution: at 9 bits below is 3, so 379 (23.6875 degrees)
        // becomes 376 (23.5). At 12 bits nothing is cleared.
        const int below = 3 - (scratchpad_[4] >> 5 & 3);
        measured_ = static_cast<std::int16_t>(temperature_ & ~((1 << below) - 1));
        converting_ = true;
        // The end is fixed with the resolution of this moment; a config byte written later does
        // not move it.
        conversion_end_ = cycle + cycles_in_us(conversion_time_us());
        ++conversions_;
        phase_ = Phase::converting;
    } else if (byte == read_scratchpad) {
        // The bits are queued from a copy, so a conversion that ends during the read does not
        // change the bytes being sent or their CRC.
        const std::array<std::uint8_t, 9> bytes = scratchpad(cycle);
        send(bytes);
    } else if (byte == write_scratchpad) {
        phase_ = Phase::write_scratchpad;
        write_index_ = 0;
    } else {
        phase_ = Phase::silent;
    }
}

// ---- the log

void One_wire_log::take(std::size_t bits) {
    // The entry's bit is not an expected value; the slot takes whatever the master writes.
    for (std::size_t i = 0; i < bits; ++i) script_.push_back({false, true});
}

void One_wire_log::answer(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes)
        for (int b = 0; b < 8; ++b) script_.push_back({true, (byte >> b & 1) != 0});
}

void One_wire_log::answer_bits(const std::vector<bool>& bits) {
    for (const bool bit : bits) script_.push_back({true, bit});
}

One_wire_slave::Role One_wire_log::slot_begins(std::uint64_t) {
    // Remembers whether this slot used up a script entry, so that slot_dropped() puts back only
    // what was taken.
    last_scripted_ = !script_.empty();
    if (!last_scripted_) return {};
    const Role role = script_.front();
    script_.pop_front();
    return role;
}

// Without this each reset pulse would eat one entry, since its fall asks for a role like a slot's.
// Put back at the front, the entry serves the first slot after the reset.
void One_wire_log::slot_dropped(Role role) {
    if (last_scripted_) script_.push_front(role);
}

} // namespace one_wire
