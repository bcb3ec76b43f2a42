#pragma once
// An HD44780 character LCD controller on the part's pins, as the LCD command tests wire it: a
// 4- or 8-bit data bus on consecutive bits of one port, RS and E; RW is tied low (write only),
// so the controller drives nothing and the busy flag is never read. It keeps DDRAM (80 bytes),
// CGRAM (64 bytes), the address counter, the entry mode, display control, the display shift
// and the function set, and in 4-bit mode the nibble phase (high nibble first).
//
//   hd44780::Hd44780 lcd({hd44780::Bus::four_bit, {'B', 4}, {'B', 3}, {'B', 2}});
//   lcd.attach(machine.board());       // Vcc comes on now
//   ... run ...
//   lcd.screen(hd44780::two_by_16);    // {"Temp 21C        ", "                "}
//   lcd.violation_report();            // "" when every write kept the data sheet's times
//
// Times are the board's clock (Board::set_clock). The instruction times are the data sheet's at
// 270 kHz (37 us; 1.52 ms for clear display and return home), scaled to the oscillator set.
// Each write is checked against them and against the bus timing:
//
//   the power-on wait (15 ms from Vcc) before the first write; after power-up, 4.1 ms after the
//   first function set of the initialisation by instruction and 100 us after the second; no
//   write while the instruction before still executes; E high for 230 ns or more, E cycle
//   (rise to rise) 500 ns or more, RS set 40 ns or more before E rises and held until E has
//   fallen, data set 80 ns or more before E falls and held after it; every wired line driven.
//
// A write inside the power-on wait, an init wait or an instruction's execution is not accepted
// (the controller ignores it, as the data sheet says of a write while busy); a fault of the bus
// timing is recorded and the write taken. In 4-bit mode a nibble ignored so still counts for the
// nibble phase. Data lines the bus leaves unwired (DB0-DB3 of a 4-bit bus) read 1, as the
// controller's pull-ups hold them; a wired line left floating reads 1 too and is a fault.
//
// Vcc comes on at attach(). A machine reset before any write restarts the power-up (the part
// and the display start together); a later one leaves the controller as it was, mid-byte
// included, as a reset of the part alone (watchdog, brown-out) does: it counts on from the last
// change it saw (the time the part ran on after it is not seen). power_up_at_next_reset() makes
// the next reset a power-up.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hd44780 {

enum class Bus : std::uint8_t { four_bit, eight_bit };

struct Wiring {
    Bus bus = Bus::four_bit;
    // The lowest wired data line: DB4 of a 4-bit bus, DB0 of an 8-bit one. The others are the
    // next bits of the same port (RB4-7, RB8-11, RB0-7 ...).
    // The compiler's default pins: data from RB4, RS on RB3, E on RB2.
    sim::Pin data{'B', 4};
    sim::Pin rs{'B', 3};
    sim::Pin en{'B', 2};
};

// The glass: lines of columns. Line 1 shows DDRAM from 0x00, line 2 from 0x40, line 3 from
// 0x00 + columns (0x14 on a 4x20), line 4 from 0x40 + columns (0x54).
struct Geometry {
    int lines = 2;
    int columns = 16;
};
constexpr Geometry one_by_16{1, 16};
constexpr Geometry two_by_16{2, 16};
constexpr Geometry two_by_40{2, 40};
constexpr Geometry four_by_20{4, 20};

enum class Violation_kind : std::uint8_t {
    power_on_wait, // a write before 15 ms from Vcc
    init_wait,     // a write inside 4.1 ms / 100 us after the first / second init function set
    busy,          // a write while an instruction still executes
    e_pulse,       // E high under 230 ns
    e_cycle,       // E rose under 500 ns after its last rise
    rs_setup,      // RS changed under 40 ns before E rose
    rs_hold,       // RS changed while E was high or as it fell
    data_setup,    // a data line changed under 80 ns before E fell
    data_hold,     // a data line changed as E fell
    undriven,      // RS or a wired data line floating as E fell
};

struct Violation {
    std::uint64_t cycle; // the board's cycle of the edge at fault
    Violation_kind kind;
    double us;        // the time at fault: the pulse, the setup, or how early the write came
    double time_us;   // from Vcc, across resets of the part
    std::string what; // "E high 0.150 us, under 0.230 us"
};

// "cycle 1234: E high 0.150 us, under 0.230 us".
std::string describe(const Violation& violation);

// A byte the controller took and whether it ran it.
struct Write {
    std::uint64_t cycle;       // its last E fall
    std::uint64_t first_cycle; // its first (the high nibble's on a 4-bit interface)
    double time_us;            // from Vcc
    bool rs;                   // data (1) or instruction (0)
    std::uint8_t byte;
    bool accepted;
};

// Where the address counter is on the glass: line and column from 1, as CURSOR takes them.
struct Cursor {
    int line;
    int column;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

class Hd44780 : public sim::Pin_device {
  public:
    explicit Hd44780(Wiring wiring = {}, double oscillator_hz = 270e3);

    void attach(sim::Board& board);
    void detach();
    const Wiring& wiring() const { return wiring_; }
    void power_up_at_next_reset() { power_up_on_reset_ = true; }

    // The execution time of an instruction (rs 0) or a data write (rs 1), in microseconds.
    double execution_us(bool rs, std::uint8_t byte) const;

    // What the glass shows: blank lines while the display is off; in 1-line mode only line 1.
    std::vector<std::string> screen(Geometry geometry) const;
    // DDRAM as the geometry maps it with the display shift, whatever the display control and
    // the line mode (the raw bytes: CGRAM characters are 0..15).
    std::vector<std::string> text(Geometry geometry) const;
    // The address counter on the glass; none while it points into CGRAM or off the glass.
    std::optional<Cursor> cursor(Geometry geometry) const;

    bool display_on() const { return display_on_; }
    bool cursor_on() const { return cursor_on_; }
    bool blink_on() const { return blink_on_; }
    bool eight_bit() const { return eight_bit_; }
    bool two_lines() const { return two_lines_; }
    bool big_font() const { return big_font_; }
    bool increment() const { return increment_; }
    bool shift_on_write() const { return shift_on_write_; }
    // The display shift: positions the display has moved left (0..79).
    int display_shift() const { return shift_; }
    std::uint8_t address_counter() const { return address_; }
    bool addressing_cgram() const { return cgram_mode_; }
    // The byte at a DDRAM address (0x20 where the address holds none in the line mode).
    std::uint8_t ddram(std::uint8_t address) const;
    const std::array<std::uint8_t, 64>& cgram() const { return cgram_; }
    // In 4-bit mode, the high nibble has come and the low one is awaited.
    bool mid_byte() const { return have_high_; }

    const std::vector<Violation>& violations() const { return violations_; }
    // Each violation described, one a line (empty when none).
    std::string violation_report() const;
    const std::vector<Write>& writes() const { return writes_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Line_state {
        bool level = false;
        double changed_us = -1e9; // from Vcc
    };
    void power_up(double at_us);
    double time_of(std::uint64_t cycle) const;
    void refresh_lines(std::uint64_t cycle);
    void e_rose(std::uint64_t cycle);
    void e_fell(std::uint64_t cycle);
    void take(std::uint64_t cycle, std::uint64_t first_cycle, double t, bool rs, std::uint8_t byte,
              bool accepted);
    void execute(double t, bool rs, std::uint8_t byte);
    void violation(Violation_kind kind, std::uint64_t cycle, double us, std::string what);
    int width() const { return wiring_.bus == Bus::four_bit ? 4 : 8; }
    int ddram_index(std::uint8_t address) const;
    std::uint8_t step_address(std::uint8_t address, bool up) const;
    std::uint8_t visible_address(Geometry geometry, int line, int column) const;

    Wiring wiring_;
    double oscillator_hz_;
    sim::Board* board_ = nullptr;
    bool power_up_on_reset_ = false;
    double epoch_us_ = 0;    // the time from Vcc at the board's cycle 0
    double last_us_ = 0;     // the latest change seen
    double power_on_us_ = 0; // Vcc

    Line_state rs_, en_;
    std::array<Line_state, 8> data_{};
    double e_rise_us_ = -1e9;
    double last_e_rise_us_ = -1e9;
    bool rs_moved_while_high_ = false;

    // The controller.
    std::array<std::uint8_t, 80> ddram_{};
    std::array<std::uint8_t, 64> cgram_{};
    std::uint8_t address_ = 0;
    bool cgram_mode_ = false;
    bool increment_ = true, shift_on_write_ = false;
    bool display_on_ = false, cursor_on_ = false, blink_on_ = false;
    bool eight_bit_ = true, two_lines_ = false, big_font_ = false;
    int shift_ = 0;
    bool have_high_ = false;
    std::uint8_t high_nibble_ = 0;
    std::uint64_t high_cycle_ = 0;
    bool high_refused_ = false; // the high nibble came inside a wait
    double busy_until_us_ = 0;
    Violation_kind busy_kind_ = Violation_kind::power_on_wait;
    std::string busy_what_;
    int init_sets_ = 0; // init function sets seen since power-up (2: the waits are over)
    bool written_ = false;

    std::vector<Violation> violations_;
    std::vector<Write> writes_;
};

} // namespace hd44780
