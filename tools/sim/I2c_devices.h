#pragma once
// I2C slaves on two open-drain lines (the model puts the pull-ups on them), as a program's bus
// commands see the bus (pic24sim's --i2c, and the bus tests): a slave follows the start and stop
// conditions, takes the bits on SCL's rising edges, holds SDA low for its acknowledge and puts its
// read bytes' bits on SDA after SCL falls, most significant first. The master's bytes reach the
// device's side through the hooks below; the lines' timing is the decoder's to judge
// (waves::decode_i2c against eeprom_24lc256_400khz).
//
//   Eeprom_24lc256 rom({'B', 1}, {'B', 0});   // SCL, SDA; A2..A0 = 0
//   rom.attach(machine.board());
//   ... run ...
//   EXPECT_EQ(rom.memory()[0x0123], 42);
//
// Three devices: a 24LC256-like EEPROM (control byte 1010 A2 A1 A0 R/W, a two-byte address,
// 64-byte pages that wrap inside the page, a 5 ms write cycle during which it acknowledges
// nothing, random, current-address and sequential reads), a register device (a 7-bit
// address, a register pointer written first, auto-increment on writes and reads) and a
// DS1307-like real-time clock (a register device at $68 whose first seven registers are the
// time in BCD, counting with the board's time).
// Times are the board's clock (Board::set_clock). A machine reset is a power-up of the bus
// logic; the memory is kept.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class I2c_slave : public Pin_device {
  public:
    I2c_slave(Pin scl, Pin sda) : scl_(scl), sda_(sda) {}
    ~I2c_slave() override = default;

    // Attached to both lines, with their pull-ups.
    void attach(Board& board);
    void detach();
    Pin scl() const { return scl_; }
    Pin sda() const { return sda_; }

    // What the slave saw, one word each: "S" a start, "Sr" a repeated start, "P" a stop, "a:A0"
    // an address byte it acknowledged ("n:A0" one it did not), "w:12" a byte it took, "r:12" a
    // byte it sent (with "+" when the master acknowledged it, "-" when not).
    const std::vector<std::string>& log() const { return log_; }
    std::string transcript() const;
    void clear_log() { log_.clear(); }

    void on_reset(Board& board) override;
    void on_change(Board& board, const Pin_change& change) override;

  protected:
    // The device's side. addressed: the first byte after a start; true to acknowledge (the
    // transfer then goes on as a write or a read by its bit 0). written: a later byte of a
    // write; true to acknowledge. next_read: the byte to send. stopped: a stop.
    virtual bool addressed(std::uint8_t control, std::uint64_t cycle) = 0;
    virtual bool written(std::uint8_t byte, std::uint64_t cycle) = 0;
    virtual std::uint8_t next_read() = 0;
    virtual void started(bool repeated) { (void)repeated; }
    virtual void stopped(std::uint64_t cycle) { (void)cycle; }
    Board* board() const { return board_; }

  private:
    enum class State : std::uint8_t { idle, address, write, read, ignore };
    void release(Board& board);
    void hold_low(Board& board);
    void put_bit(Board& board);

    Pin scl_, sda_;
    Board* board_ = nullptr;
    bool scl_level_ = true, sda_level_ = true;
    bool holding_ = false; // the slave's own drive of SDA is low
    State state_ = State::idle;
    int bit_ = 0; // bits taken or sent in the byte; 8 in the acknowledge clock
    std::uint8_t shift_ = 0;
    bool ack_due_ = false; // acknowledge in the coming ninth clock
    bool sending_ = false; // a read byte's bits are on the line
    std::uint8_t out_ = 0;
    std::vector<std::string> log_;
};

class Eeprom_24lc256 : public I2c_slave {
  public:
    static constexpr std::size_t size = 32768;
    static constexpr std::size_t page = 64;
    Eeprom_24lc256(Pin scl, Pin sda, unsigned chip_select = 0);

    std::array<std::uint8_t, size>& memory() { return memory_; }
    const std::array<std::uint8_t, size>& memory() const { return memory_; }
    unsigned pointer() const { return pointer_; }
    // The write cycles begun, at their stop's cycle.
    const std::vector<std::uint64_t>& write_cycles() const { return cycles_; }
    // Control bytes refused because a write cycle was running.
    int busy_refusals() const { return busy_refusals_; }

  protected:
    bool addressed(std::uint8_t control, std::uint64_t cycle) override;
    bool written(std::uint8_t byte, std::uint64_t cycle) override;
    std::uint8_t next_read() override;
    void started(bool repeated) override;
    void stopped(std::uint64_t cycle) override;

  private:
    unsigned chip_select_;
    std::array<std::uint8_t, size> memory_;
    unsigned pointer_ = 0;
    int address_bytes_ = 0;                                  // of the write under way
    std::vector<std::pair<unsigned, std::uint8_t>> pending_; // bytes latched for the page
    std::uint64_t busy_until_ = 0;
    std::vector<std::uint64_t> cycles_;
    int busy_refusals_ = 0;
};

class Register_device : public I2c_slave {
  public:
    // size: the registers; the pointer wraps from the last to the first.
    Register_device(Pin scl, Pin sda, std::uint8_t address, unsigned size = 256)
        : I2c_slave(scl, sda), address_(address), size_(size == 0 || size > 256 ? 256 : size) {}
    std::array<std::uint8_t, 256>& registers() { return registers_; }
    const std::array<std::uint8_t, 256>& registers() const { return registers_; }
    std::uint8_t pointer() const { return pointer_; }
    std::uint8_t address() const { return address_; }

  protected:
    bool addressed(std::uint8_t control, std::uint64_t cycle) override;
    bool written(std::uint8_t byte, std::uint64_t cycle) override;
    std::uint8_t next_read() override;
    // A register the master wrote (after it was stored).
    virtual void register_written(unsigned index, std::uint64_t cycle) {
        (void)index;
        (void)cycle;
    }

  private:
    std::uint8_t address_;
    unsigned size_;
    std::array<std::uint8_t, 256> registers_{};
    std::uint8_t pointer_ = 0;
    bool pointer_next_ = false;
};

// A calendar time, as the clock keeps it (years 2000..2099).
struct Clock_time {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const Clock_time&, const Clock_time&) = default;
};
// "2026-12-28 15:30:00" (a "T" in place of the space is taken too); nullopt when not a valid
// time of 2000..2099.
std::optional<Clock_time> parse_clock_time(std::string_view text);
std::string clock_text(const Clock_time& time);
// Day 1 is Monday, 7 Sunday.
int day_of_week(const Clock_time& time);

// The DS1307's map: 0 seconds (bit 7: clock halt), 1 minutes, 2 hours (bit 6: 12-hour mode,
// then bit 5 PM), 3 day of the week 1..7, 4 date, 5 month, 6 year 00..99, all BCD; 7 control;
// 8..0x3F RAM. The time registers are loaded from the running clock at every start condition
// (the part's own latch of a consistent time); writing one of them sets the clock from the
// seven registers at that cycle. The clock counts whole seconds of the board's time.
class Rtc_ds1307 : public Register_device {
  public:
    static constexpr unsigned size = 0x40;
    Rtc_ds1307(Pin scl, Pin sda, const Clock_time& start = {});
    // The time at a cycle of the board (the start time until attached).
    Clock_time time_at(std::uint64_t cycle) const;

  protected:
    void started(bool repeated) override;
    void register_written(unsigned index, std::uint64_t cycle) override;

  private:
    void load_time_registers(std::uint64_t cycle);
    std::int64_t base_seconds_ = 0; // the clock's seconds since 2000 at base_cycle_
    std::uint64_t base_cycle_ = 0;
    bool halted_ = false;
};

} // namespace sim
