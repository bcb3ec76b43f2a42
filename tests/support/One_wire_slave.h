#pragma once
// A 1-wire slave on one open-drain line (the test puts a pull-up on it), as the 1-wire command
// tests see the bus: it answers each reset pulse with a presence pulse, takes bits least
// significant bit first from write slots, answers read slots by holding the line low for a 0,
// and records every slot and every breach of the bus timing with its cycle:
//
//   reset low under 480 us, a slot shorter than 60 us, less than 1 us of recovery before the
//   next falling edge, a write-0 low outside 60..120 us, a write-1 or read-slot low above
//   15 us, a slot begun while the presence pulse is still due or on the line.
//
// The master's own drive is told apart from the slave's through the part's drive of the pin
// (a pin device is told of it), so a read slot's release by the master is seen even while the
// slave holds the line low. The slave cannot see when the master samples a read slot: the
// slot records its falling edge (and a hook is told of it as it happens) for a test to compare
// with the sampling routine's own cycle counts; holding a 0 for just 15 us (set_read_hold_us)
// also makes a late sample read a 1.
//
// Times are the board's clock (Board::set_clock). A machine reset is a power-up: the records
// are cleared and the device starts from its power-up state. Detaching the slave drops its
// pending drives, so no presence pulse follows.
//
// Two devices on it: a DS18B20 thermometer (Ds18b20) and a plain log (One_wire_log) that
// takes and answers slots as the test scripts them.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace one_wire {

// The Dallas/Maxim CRC-8 (x^8 + x^5 + x^4 + 1, bits taken least significant first).
std::uint8_t crc8(std::span<const std::uint8_t> bytes);

enum class Breach_kind : std::uint8_t {
    reset_short,      // a reset pulse (a low of 240 us or more) under 480 us
    slot_short,       // a slot's falling edge less than 60 us before the next falling edge
    recovery_short,   // the line high for less than 1 us before a falling edge
    write0_short,     // a write slot low for more than 30 us but under 60 us (taken as a 0)
    write0_long,      // a write slot low above 120 us, under 240 us (taken as a 0)
    write1_long,      // a write slot low above 15 us, up to 30 us (taken as a 1)
    read_low_long,    // the master held a read slot low above 15 us
    presence_overlap, // a falling edge before the presence pulse ended
};

struct Breach {
    std::uint64_t cycle; // the falling edge of the pulse or slot at fault
    Breach_kind kind;
    double us; // the time at fault: the low, the slot, the recovery, or how early
};

// "cycle 1234: write-0 low 58.5 us, under 60 us".
std::string describe(const Breach& breach);

// One time slot: its falling edge, the master's release, the line's rise (0 while not seen),
// and whether the slave answered it (a read slot) or took its bit (a write slot).
struct Slot {
    std::uint64_t fall = 0;
    std::uint64_t release = 0;
    std::uint64_t rise = 0;
    bool answered = false;
    bool bit = true; // the bit answered, or the bit taken
};

// What the bus saw, in order: resets (at the release of the reset pulse) and bits.
struct Log_entry {
    enum class Kind : std::uint8_t { reset, taken, answered } kind;
    std::uint64_t cycle;
    bool bit = false;
};

class One_wire_slave : public sim::Pin_device {
  public:
    explicit One_wire_slave(sim::Pin line) : line_(line) {}
    ~One_wire_slave() override = default;

    void attach(sim::Board& board);
    void detach();
    sim::Pin line() const { return line_; }

    // The presence pulse: its start after the reset pulse's release, and its length (15..60 and
    // 60..240 us on the part; 30 and 120 unless set).
    void set_presence(double wait_us, double low_us);
    // How long a 0 is held from the read slot's falling edge (30 us unless set).
    void set_read_hold_us(double us) { read_hold_us_ = us; }
    // Called at each falling edge of the master, with the slot as begun (no release or rise
    // yet); a reset pulse's edge too, as it cannot be told from a slot's until its release.
    void set_slot_hook(std::function<void(const Slot&)> hook) { slot_hook_ = std::move(hook); }

    const std::vector<Breach>& breaches() const { return breaches_; }
    // Each breach described, one a line (empty when none).
    std::string breach_report() const;
    const std::vector<Slot>& slots() const { return slots_; }
    const std::vector<Log_entry>& log() const { return log_; }
    // The log as words: "reset", each 8 bits taken in a row "w:CC", answered "r:12" (hex), and
    // a shorter run "wb:101" / "rb:1" (bits in bus order). A reset ends a run.
    std::string transcript() const;
    // The bits taken, packed least significant first into bytes; a reset drops a byte begun.
    std::vector<std::uint8_t> written_bytes() const;
    std::vector<std::uint64_t> resets() const;

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  protected:
    struct Role {
        bool answer = false; // answer the slot (a read slot) rather than take its bit
        bool bit = true;
    };
    // The device's side: a reset pulse ended, a slot begins, a bit was taken.
    virtual void power_up() {}
    virtual void bus_reset(std::uint64_t cycle) { (void)cycle; }
    virtual Role slot_begins(std::uint64_t cycle) {
        (void)cycle;
        return {};
    }
    virtual void bit_taken(bool bit, std::uint64_t cycle) {
        (void)bit;
        (void)cycle;
    }
    // The low the last slot_begins() was asked for turned out a reset pulse.
    virtual void slot_dropped(Role role) { (void)role; }
    // The board's clock, in cycles (for the devices' own times).
    std::uint64_t cycles_in_us(double us) const;

  private:
    struct Planned {
        std::uint64_t cycle;
        sim::Drive drive;
    };
    void catch_up(sim::Board& board);
    void plan(sim::Board& board, std::uint64_t cycle, sim::Drive drive);
    void drop_plan(sim::Board& board);
    void schedule_head(sim::Board& board);
    void master_fell(sim::Board& board, std::uint64_t cycle);
    void master_released(sim::Board& board, std::uint64_t cycle);
    void breach(Breach_kind kind, std::uint64_t cycle, double us);
    void clear_records();

    sim::Pin line_;
    sim::Board* board_ = nullptr;
    double presence_wait_us_ = 30, presence_low_us_ = 120, read_hold_us_ = 30;
    std::function<void(const Slot&)> slot_hook_;

    std::deque<Planned> plan_; // the slave's own drives to come; the first is on the board
    bool head_scheduled_ = false;
    sim::Drive own_ = sim::Drive::released;
    bool master_low_ = false;
    bool line_high_ = false;
    bool slot_open_ = false;  // the last falling edge began a slot still low or not yet judged
    bool after_slot_ = false; // the last low was a slot (its length and recovery are judged)
    std::uint64_t presence_end_ = 0;

    std::vector<Breach> breaches_;
    std::vector<Slot> slots_;
    std::vector<Log_entry> log_;
};

// A DS18B20 thermometer: READ ROM (0x33), SKIP ROM (0xCC), MATCH ROM (0x55), then CONVERT T
// (0x44: read slots answer 0 while it converts, 1 after), READ SCRATCHPAD (0xBE: nine bytes,
// the last the CRC of the eight before, then 1s) and WRITE SCRATCHPAD (0x4E: TH, TL, config).
// Other commands leave it silent until the next reset. The conversion takes 93.75, 187.5, 375
// or 750 ms for 9 to 12 bits (unless shortened) and measures the temperature set when it
// starts; the bits below the resolution read 0. Power-up: +85 degrees (0x0550), TH 0x4B,
// TL 0x46, 12 bits (config 0x7F).
class Ds18b20 : public One_wire_slave {
  public:
    // serial: the 48 bits of the ROM code between the family code (0x28) and its CRC.
    explicit Ds18b20(sim::Pin line, std::uint64_t serial = 0x0000'1A2B'3C4D);

    // Family code, six serial bytes (least significant first), CRC: as READ ROM sends them.
    const std::array<std::uint8_t, 8>& rom() const { return rom_; }
    // In 1/16 degree, the scratchpad's two's-complement form (23.5 degrees: 376).
    void set_temperature(std::int16_t sixteenths) { temperature_ = sixteenths; }
    // Every conversion takes this long instead (0: the data sheet's times again).
    void shorten_conversion(double us) { short_conversion_us_ = us; }
    double conversion_time_us() const;
    int resolution_bits() const { return 9 + (scratchpad_[4] >> 5 & 3); }
    // The nine bytes as READ SCRATCHPAD sends them now (a conversion due by now is taken in).
    std::array<std::uint8_t, 9> scratchpad(std::uint64_t now);
    int conversions() const { return conversions_; }

  protected:
    void power_up() override;
    void bus_reset(std::uint64_t cycle) override;
    Role slot_begins(std::uint64_t cycle) override;
    void bit_taken(bool bit, std::uint64_t cycle) override;

  private:
    enum class Phase : std::uint8_t {
        silent,
        rom_command,
        match_rom,
        function_command,
        write_scratchpad,
        sending,
        converting,
    };
    void finish_conversion(std::uint64_t now);
    void send(std::span<const std::uint8_t> bytes);

    std::array<std::uint8_t, 8> rom_{};
    std::array<std::uint8_t, 9> scratchpad_{};
    std::int16_t temperature_ = 0;
    double short_conversion_us_ = 0;
    Phase phase_ = Phase::silent;
    unsigned count_ = 0; // bits taken in this phase
    unsigned shift_ = 0;
    unsigned write_index_ = 0; // the next byte of WRITE SCRATCHPAD
    std::deque<bool> to_send_;
    bool converting_ = false;
    std::uint64_t conversion_end_ = 0;
    std::int16_t measured_ = 0;
    int conversions_ = 0;
};

// A plain log for the command tests: it takes every slot's bit unless the test has scripted
// answers, and answers the scripted slots in order:
//
//   log.take(16);              // the next 16 slots are written by the master
//   log.answer({0x12, 0x34});  // then 16 read slots answered, least significant bit first
//
// Once the script is used up it takes every slot. The script runs on across resets.
class One_wire_log : public One_wire_slave {
  public:
    using One_wire_slave::One_wire_slave;
    void take(std::size_t bits);
    void answer(std::span<const std::uint8_t> bytes);
    void answer(std::initializer_list<std::uint8_t> bytes) {
        answer(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
    }
    void answer_bits(const std::vector<bool>& bits);
    std::size_t script_left() const { return script_.size(); }

  protected:
    Role slot_begins(std::uint64_t cycle) override;
    void slot_dropped(Role role) override;

  private:
    std::deque<Role> script_;
    bool last_scripted_ = false;
};

} // namespace one_wire
