#pragma once
// I2C slaves on two open-drain lines (the model puts the pull-ups on them), as the bus command
// tests see the bus: a slave follows the start and stop conditions, takes the bits on SCL's
// rising edges, holds SDA low for its acknowledge and puts its read bytes' bits on SDA after
// SCL falls, most significant first. The master's bytes reach the device's side through the
// hooks below; the lines' timing is the decoder's to judge (waves::decode_i2c against
// eeprom_24lc256_400khz).
//
//   i2c_devices::Eeprom_24lc256 rom({'B', 1}, {'B', 0});   // SCL, SDA; A2..A0 = 0
//   rom.attach(machine.board());
//   ... run ...
//   EXPECT_EQ(rom.memory()[0x0123], 42);
//
// Two devices: a 24LC256-like EEPROM (control byte 1010 A2 A1 A0 R/W, a two-byte address,
// 64-byte pages that wrap inside the page, a 5 ms write cycle during which it acknowledges
// nothing, random, current-address and sequential reads) and a register device (a 7-bit
// address, a register pointer written first, auto-increment on writes and reads).
// Times are the board's clock (Board::set_clock). A machine reset is a power-up of the bus
// logic; the memory is kept.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace i2c_devices {

class I2c_slave : public sim::Pin_device {
  public:
    I2c_slave(sim::Pin scl, sim::Pin sda) : scl_(scl), sda_(sda) {}
    ~I2c_slave() override = default;

    // Attached to both lines, with their pull-ups.
    void attach(sim::Board& board);
    void detach();
    sim::Pin scl() const { return scl_; }
    sim::Pin sda() const { return sda_; }

    // What the slave saw, one word each: "S" a start, "Sr" a repeated start, "P" a stop, "a:A0"
    // an address byte it acknowledged ("n:A0" one it did not), "w:12" a byte it took, "r:12" a
    // byte it sent (with "+" when the master acknowledged it, "-" when not).
    const std::vector<std::string>& log() const { return log_; }
    std::string transcript() const;
    void clear_log() { log_.clear(); }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  protected:
    // The device's side. addressed: the first byte after a start; true to acknowledge (the
    // transfer then goes on as a write or a read by its bit 0). written: a later byte of a
    // write; true to acknowledge. next_read: the byte to send. stopped: a stop.
    virtual bool addressed(std::uint8_t control, std::uint64_t cycle) = 0;
    virtual bool written(std::uint8_t byte, std::uint64_t cycle) = 0;
    virtual std::uint8_t next_read() = 0;
    virtual void started(bool repeated) { (void)repeated; }
    virtual void stopped(std::uint64_t cycle) { (void)cycle; }
    sim::Board* board() const { return board_; }

  private:
    enum class State : std::uint8_t { idle, address, write, read, ignore };
    void release(sim::Board& board);
    void hold_low(sim::Board& board);
    void put_bit(sim::Board& board);

    sim::Pin scl_, sda_;
    sim::Board* board_ = nullptr;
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
    Eeprom_24lc256(sim::Pin scl, sim::Pin sda, unsigned chip_select = 0);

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
    Register_device(sim::Pin scl, sim::Pin sda, std::uint8_t address)
        : I2c_slave(scl, sda), address_(address) {}
    std::array<std::uint8_t, 256>& registers() { return registers_; }
    std::uint8_t pointer() const { return pointer_; }

  protected:
    bool addressed(std::uint8_t control, std::uint64_t cycle) override;
    bool written(std::uint8_t byte, std::uint64_t cycle) override;
    std::uint8_t next_read() override;

  private:
    std::uint8_t address_;
    std::array<std::uint8_t, 256> registers_{};
    std::uint8_t pointer_ = 0;
    bool pointer_next_ = false;
};

} // namespace i2c_devices
