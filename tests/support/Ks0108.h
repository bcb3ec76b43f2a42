#pragma once
// A 128 x 64 graphic LCD built from two KS0108 controllers on the part's pins, as the graphic
// LCD tests wire it: an 8-bit data bus on one byte of a port (bits 0-7, or 8-15 for PORTxH),
// RS (D/I), RW, E and two chip selects, active low (CS1 the left half, columns 0-63, CS2 the
// right half; both low address both controllers at once).
//
//   ks0108::Ks0108 lcd({'B', true});   // the bus on RB8-15, the other pins the defaults
//   lcd.attach(machine.board());
//   ... run ...
//   lcd.screen();                      // 64 rows of 128 '#' and '.'
//   lcd.violation_report();            // "" when every access kept the data sheet's times
//
// Each controller holds 8 pages of 64 columns (a byte a column, bit 0 the top row of the page),
// a column counter that steps (0-63, round) after each data write and each data read, a page,
// a display start line (the RAM row shown on the top row) and the display on/off flag. It takes
// the data sheet's instructions (RS 0, RW 0): display on/off 0x3E/0x3F, start line 0xC0 | l,
// page 0xB8 | p, column 0x40 | c. A read (RW 1) of RS 0 gives the status byte (bit 7 busy,
// bit 5 display off, bit 4 reset, never set here: no RST line is wired); a read of RS 1 gives
// the output latch, which the read then loads from the RAM at the counter before the counter
// steps: the first read after the address is set is the dummy read.
//
// RS, RW and the chip selects are taken as E rises. A write takes the bus as E falls. On a read
// the selected controllers drive the bus from the data delay (320 ns after E rose) until E
// falls: the byte lands at the cycle of E's rise plus 320 ns in cycles, rounded up, and a PORTx
// read in an instruction that starts there or later sees it (at 4 MHz the third instruction
// after the one that raised E; the one before it reads 250 ns after the edge, too early).
// After each write and each data read the controller is busy for the busy time; a write or a
// data read while busy is refused.
//
// Violations, with the board's cycle of the edge at fault: a write or a data read while busy;
// E high under 450 ns; E rising under 1 us after its last rise; a data line changed under
// 200 ns before the E fall of a write; the part driving a data line while the controllers drive
// the bus (or the two controllers putting different bytes on it).
//
// Times are the board's clock (Board::set_clock). A machine reset releases the bus and forgets
// the strobe under way; the controllers keep their RAM and registers, as a reset of the part
// alone leaves them.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ks0108 {

// The compiler's default pins put the bus on PORTB's low byte, with RS on RB3 and E on RB2:
// both are data lines there, so a program on those pins cannot drive the display, and the
// model refuses such a wiring. Tests move the bus to the high byte (or the control lines).
struct Wiring {
    char data_port = 'B';
    bool data_high = false; // the bus on bits 8-15 (PORTxH)
    sim::Pin rs{'B', 3};
    sim::Pin en{'B', 2};
    sim::Pin rw{'A', 0};
    sim::Pin cs1{'A', 1};
    sim::Pin cs2{'A', 2};

    sim::Pin data(int line) const {
        return {data_port, static_cast<std::uint8_t>((data_high ? 8 : 0) + line)};
    }
};

// The busy time after an instruction unless one is given: short, so that timing-free tests
// run fast, yet long enough that a driver reading no status at all is caught.
constexpr double default_busy_us = 1.0;
// A slow controller's busy time: every driver polls the status several times before it is
// idle, whatever its clock.
constexpr double slow_busy_us = 12.0;

enum class Violation_kind : std::uint8_t {
    busy,       // a write or a data read while the controller executes
    e_pulse,    // E high under 450 ns
    e_cycle,    // E rose under 1 us after its last rise
    data_setup, // a data line changed under 200 ns before the E fall of a write
    contention, // the bus driven by the part and the controllers, or by both controllers
};

struct Violation {
    std::uint64_t cycle; // the board's cycle of the edge at fault
    Violation_kind kind;
    std::string what; // "E high 0.250 us, under 0.450 us"
};

// "cycle 1234: E high 0.250 us, under 0.450 us".
std::string describe(const Violation& violation);

// One bus transfer, at its E fall.
struct Access {
    std::uint64_t cycle;
    std::uint8_t chips; // bit 0: CS1 was low, bit 1: CS2 was low
    bool rs;            // data (1) or instruction / status (0)
    bool read;          // RW
    std::uint8_t byte;  // written, or put on the bus
    bool accepted;      // not refused while busy
};

// The glass as rows of '#' (a pixel on) and '.'.
using Bitmap = std::vector<std::string>;
constexpr int width = 128;
constexpr int height = 64;
Bitmap blank_bitmap();

class Ks0108 : public sim::Pin_device {
  public:
    // Throws std::invalid_argument when a control line is a data line or two control lines
    // share a pin.
    explicit Ks0108(Wiring wiring = {}, double busy_us = default_busy_us);

    void attach(sim::Board& board);
    void detach();
    const Wiring& wiring() const { return wiring_; }
    void set_busy_us(double us) { busy_us_ = us; }
    // Every RAM byte of both controllers set to fill (power-up leaves the RAM undefined).
    void fill_ram(std::uint8_t fill);

    // The RAM shown with each controller's start line: row y of the glass is RAM row
    // (y + start line) mod 64. screen() leaves a controller whose display is off blank.
    Bitmap bitmap() const;
    Bitmap screen() const;
    bool pixel(int x, int y) const;

    // A controller's state: chip 0 drives columns 0-63, chip 1 columns 64-127.
    std::uint8_t ram(int chip, int page, int column) const {
        return chips_[chip].ram[page][column];
    }
    int column(int chip) const { return chips_[chip].column; }
    int page(int chip) const { return chips_[chip].page; }
    int start_line(int chip) const { return chips_[chip].start_line; }
    bool display_on(int chip) const { return chips_[chip].on; }
    std::uint8_t output_latch(int chip) const { return chips_[chip].latch; }
    // The status byte the controller would give now.
    std::uint8_t status(int chip) const;

    const std::vector<Violation>& violations() const { return violations_; }
    std::string violation_report() const;
    const std::vector<Access>& accesses() const { return accesses_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Chip {
        std::array<std::array<std::uint8_t, 64>, 8> ram{};
        int column = 0, page = 0, start_line = 0;
        bool on = false;
        std::uint8_t latch = 0;
        double busy_until_us = 0;
    };
    double time_of(std::uint64_t cycle) const { return board_->us_of(cycle); }
    void e_rose(std::uint64_t cycle);
    void e_fell(std::uint64_t cycle);
    void execute(Chip& chip, double t, std::uint8_t byte);
    void release_bus();
    void check_contention(std::uint64_t cycle);
    void violation(Violation_kind kind, std::uint64_t cycle, std::string what);
    std::uint8_t bus_levels() const;
    std::uint8_t status_at(const Chip& chip, double t) const;

    Wiring wiring_;
    double busy_us_;
    sim::Board* board_ = nullptr;
    std::array<Chip, 2> chips_{};

    bool e_ = false;
    double e_rise_us_ = -1e12;
    bool risen_ = false; // E has risen since attach or reset
    std::array<double, 8> data_changed_us_{};
    std::uint8_t data_levels_ = 0;
    std::uint8_t part_drives_ = 0; // data lines the part's port drives

    // The strobe under way, as E rose.
    std::uint8_t chips_selected_ = 0;
    bool rs_ = false, read_ = false;
    bool driving_ = false;             // a read: the controllers drive the bus ...
    std::uint64_t drive_from_ = 0;     // ... from this cycle until E falls
    bool contention_reported_ = false; // once a strobe
    std::uint8_t read_byte_ = 0;       // what a read puts on the bus

    std::vector<Violation> violations_;
    std::vector<Access> accesses_;
};

} // namespace ks0108
