#pragma once
// A T6963C graphic LCD controller and its display RAM on the part's pins, as the Toshiba LCD
// tests wire it: an 8-bit data bus on one byte of a port (bits 0-7, or 8-15 for PORTxH), C/D,
// and CE, WR, RD and RST, active low.
//
//   t6963::Wiring w;                   // the bus on RB0-7; distinct control pins chosen
//   w.ce = {'A', 3}; w.rst = {'A', 4};
//   t6963::T6963 lcd(w);               // 8 KB of RAM, 6-pixel font (FS high)
//   lcd.attach(machine.board());
//   ... run ...
//   lcd.text_lines(16);                // 16 rows of the text area, as ASCII
//   lcd.graphic_bitmap(128);           // 128 rows of '#' and '.'
//   lcd.violation_report();            // "" when every access kept the data sheet's rules
//
// The controller takes commands (C/D 1) after their parameters (C/D 0), which fill a stack of
// two bytes: D1 the first, D2 the second. Commands: cursor pointer 0x21 (D1 column, D2 row),
// offset register 0x22 (D1: the CG RAM block of 2 KB), address pointer 0x24 (D1 low, D2 high);
// text home 0x40, text area 0x41, graphic home 0x42, graphic area 0x43; mode set 0x80-0x8F
// (bits 0-2: OR 0, EXOR 1, AND 3, text attribute 4; bit 3 the external CG); display mode
// 0x90-0x9F (bit 3 graphic, bit 2 text, bit 1 cursor, bit 0 blink); cursor pattern
// 0xA0-0xA7 (1-8 lines); auto write 0xB0, auto read 0xB1, auto reset 0xB2; data write and read
// 0xC0/0xC1 (the pointer steps up after), 0xC2/0xC3 (down), 0xC4/0xC5 (stays), a write taking
// D1; bit reset 0xF0-0xF7 and bit set 0xF8-0xFF of the byte at the pointer (bit 0 the right
// pixel). A read command loads the output register from the RAM; the data read (C/D 0, RD)
// that follows gives it. In auto write each data write goes to the RAM at the pointer, which
// steps up; in auto read each data read gives the byte at the pointer and steps it.
//
// A read with C/D 1 gives the status: STA0 a command may be written, STA1 data may be read or
// written, STA2 / STA3 auto read / auto write may go on (STA0 and STA1 stay clear in an auto
// mode, STA2 and STA3 outside it), STA5 the controller works (always set), STA6 the error flag
// of screen peek and copy (always clear), STA7 set (the display shown, no blink phase kept).
// After each write and each data read the controller is busy for the busy time: all of STA0-3
// are clear, and a write or data read then is refused.
//
// The access is the time CE and WR (or RD) are both low while RST is high; which of WR and RD
// went low decides the kind. C/D is taken as the access begins, a written byte as it ends. On
// a read the controller drives the bus from the access time (150 ns after the access began) to
// its end: the byte lands at that cycle rounded up, and a PORTx read in an instruction that
// starts there or later sees it (at 4 MHz the second instruction after the one that began the
// access; the one right after it reads 250 ns after the edge, under the access time).
// While RST is low the controller ignores the bus; its fall clears the registers (pointers,
// homes, areas, modes, the stack, the auto mode) and leaves the RAM as it was.
//
// Violations, with the board's cycle of the edge at fault: a write or data read while busy; an
// access under 80 ns; C/D changed under 100 ns before an access or while it lasts (or as it
// ends); a data line changed under 80 ns before a write ends or as it ends (the hold time);
// the part driving a data line while the controller drives the bus; a command given another
// number of parameter bytes than it takes; a data read with no read command or auto read
// before it, a data write in auto read, a command other than auto reset in an auto mode; a
// command the model does not know; an address outside the RAM (nothing is written, a read gives
// 0xFF).
//
// Times are the board's clock (Board::set_clock). A machine reset releases the bus and forgets
// the access under way; with the part's pins let go RST reads low, so the registers are cleared
// and the RAM kept, as a reset of the part alone leaves the display.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace t6963 {

// The compiler's default pins: the bus on PORTB's low byte, C/D and CE both RA0, WR and RST
// both RA1, RD on RA2. A program on those pins cannot drive the display, and the model refuses
// such a wiring; tests declare distinct control pins.
struct Wiring {
    char data_port = 'B';
    bool data_high = false; // the bus on bits 8-15 (PORTxH)
    sim::Pin cd{'A', 0};
    sim::Pin ce{'A', 0};
    sim::Pin wr{'A', 1};
    sim::Pin rd{'A', 2};
    sim::Pin rst{'A', 1};

    sim::Pin data(int line) const {
        return {data_port, static_cast<std::uint8_t>((data_high ? 8 : 0) + line)};
    }
};

// The bus on RB8-15 and the control lines CD, CE, WR, RD and RST on RB0-4, as the
// 28-pin parts' boards wire a display to one port.
inline Wiring port_b_wiring() {
    Wiring w;
    w.data_high = true;
    w.cd = {'B', 0};
    w.ce = {'B', 1};
    w.wr = {'B', 2};
    w.rd = {'B', 3};
    w.rst = {'B', 4};
    return w;
}

// The busy time after an access unless one is given: short, so that timing-free tests run
// fast, yet long enough that a driver reading no status at all is caught.
constexpr double default_busy_us = 1.0;
// A slow controller's busy time: every driver polls the status several times before it is
// ready, whatever its clock.
constexpr double slow_busy_us = 12.0;
constexpr int default_ram_size = 8192;
// The font width the FS pin selects: 6 or 8 pixels a text column and a graphic byte.
constexpr int default_font_width = 6;

// The status bits.
constexpr std::uint8_t sta0_command = 0x01;
constexpr std::uint8_t sta1_data = 0x02;
constexpr std::uint8_t sta2_auto_read = 0x04;
constexpr std::uint8_t sta3_auto_write = 0x08;
constexpr std::uint8_t sta5_operating = 0x20;
constexpr std::uint8_t sta7_display = 0x80;

enum class Violation_kind : std::uint8_t {
    busy,       // a write or a data read without its ready status
    pulse,      // an access under 80 ns
    cd_setup,   // C/D changed under 100 ns before an access began
    cd_hold,    // C/D changed while an access lasted or as it ended
    data_setup, // a data line changed under 80 ns before a write ended
    data_hold,  // a data line changed as a write ended
    contention, // the bus driven by the part and the controller
    parameters, // a command after another number of parameter bytes than it takes
    sequence,   // a data access the mode does not allow, a command in an auto mode
    unknown,    // a command the model does not know
    address,    // a RAM access outside the RAM
};

struct Violation {
    std::uint64_t cycle; // the board's cycle of the edge at fault
    Violation_kind kind;
    std::string what; // "access 0.050 us, under 0.080 us"
};

// "cycle 1234: access 0.050 us, under 0.080 us".
std::string describe(const Violation& violation);

// One bus access, at its end.
struct Access {
    std::uint64_t cycle;
    bool cd;           // command / status (1) or data (0)
    bool read;         // RD (else WR)
    std::uint8_t byte; // written, or put on the bus
    bool accepted;     // not refused while busy
};

// A command as the controller took it, with the parameter bytes on the stack then.
struct Command {
    std::uint64_t cycle;
    std::uint8_t code;
    int parameters;  // data bytes written since the command before (the stack keeps two)
    std::uint8_t d1; // the first of the two the stack keeps
    std::uint8_t d2; // the second
    bool accepted;
};

enum class Auto_mode : std::uint8_t { off, write, read };

// The graphic area or a CG pattern as rows of '#' (a pixel on) and '.'.
using Bitmap = std::vector<std::string>;

class T6963 : public sim::Pin_device {
  public:
    // Throws std::invalid_argument when a control line is a data line, two control lines share
    // a pin, the RAM size is not 1-65536 or the font width is not 6 or 8.
    explicit T6963(Wiring wiring = {}, int ram_size = default_ram_size,
                   int font_width = default_font_width, double busy_us = default_busy_us);

    void attach(sim::Board& board);
    void detach();
    const Wiring& wiring() const { return wiring_; }
    void set_busy_us(double us) { busy_us_ = us; }
    int ram_size() const { return static_cast<int>(ram_.size()); }
    int font_width() const { return font_width_; }
    // Every RAM byte set to fill (power-up leaves the RAM undefined).
    void fill_ram(std::uint8_t fill);
    std::uint8_t ram(int address) const { return ram_[static_cast<std::size_t>(address)]; }

    // The registers.
    int address_pointer() const { return address_pointer_; }
    int cursor_column() const { return cursor_column_; }
    int cursor_row() const { return cursor_row_; }
    int offset() const { return offset_; }
    int text_home() const { return text_home_; }
    int text_area() const { return text_area_; }
    int graphic_home() const { return graphic_home_; }
    int graphic_area() const { return graphic_area_; }
    // The mode set's low nibble: bits 0-2 the combination, bit 3 the external CG.
    std::uint8_t mode() const { return mode_; }
    // The display mode's low nibble: bit 3 graphic, bit 2 text, bit 1 cursor, bit 0 blink.
    std::uint8_t display_mode() const { return display_mode_; }
    int cursor_lines() const { return cursor_lines_; }
    Auto_mode auto_mode() const { return auto_mode_; }
    // The status byte the controller would give now.
    std::uint8_t status() const;

    // The text area's character codes: row r, column c at text home + r * text area + c.
    std::uint8_t text_code(int column, int row) const;
    // Rows of the text area as text: codes 0x00-0x5E as the ASCII they show (code + 0x20),
    // codes 0x80-0xFF (the CG RAM's) as those bytes, the others as 0x7F.
    std::vector<std::string> text_lines(int rows) const;
    // Rows of the graphic area: a row is graphic area bytes from graphic home + r * graphic
    // area, each shown as its low font-width bits, the highest on the left.
    Bitmap graphic_bitmap(int rows) const;
    bool pixel(int x, int y) const;
    // Where a character's 8 pattern bytes start: the offset's 2 KB block plus code * 8 (codes
    // 0x80-0xFF with the internal CG, every code with the external one).
    int cg_address(std::uint8_t code) const { return offset_ * 0x800 + code * 8; }
    std::array<std::uint8_t, 8> cg_pattern(std::uint8_t code) const;
    // The pattern as 8 rows of font-width pixels.
    Bitmap cg_bitmap(std::uint8_t code) const;

    const std::vector<Violation>& violations() const { return violations_; }
    std::string violation_report() const;
    const std::vector<Access>& accesses() const { return accesses_; }
    const std::vector<Command>& commands() const { return commands_; }

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Line {
        bool level = false;
        bool before = false; // the level before the last change
        double changed_us = -1e12;
    };
    double time_of(std::uint64_t cycle) const { return board_->us_of(cycle); }
    bool active() const;
    void begin(std::uint64_t cycle);
    void end(std::uint64_t cycle);
    void clear_registers();
    bool ready(double t) const { return t >= busy_until_us_ - 1e-9; }
    void command(std::uint64_t cycle, std::uint8_t code);
    void data_write(std::uint64_t cycle, std::uint8_t byte);
    std::uint8_t ram_read(std::uint64_t cycle, int address);
    void ram_write(std::uint64_t cycle, int address, std::uint8_t byte);
    void release_bus();
    void check_contention(std::uint64_t cycle);
    void violation(Violation_kind kind, std::uint64_t cycle, std::string what);
    std::uint8_t status_at(double t) const;
    std::uint8_t bus_levels() const;

    Wiring wiring_;
    double busy_us_;
    int font_width_;
    sim::Board* board_ = nullptr;
    std::vector<std::uint8_t> ram_;

    // The controller's registers.
    int address_pointer_ = 0, cursor_column_ = 0, cursor_row_ = 0, offset_ = 0;
    int text_home_ = 0, text_area_ = 0, graphic_home_ = 0, graphic_area_ = 0;
    std::uint8_t mode_ = 0, display_mode_ = 0;
    int cursor_lines_ = 1;
    Auto_mode auto_mode_ = Auto_mode::off;
    std::array<std::uint8_t, 2> stack_{};
    int parameters_ = 0;
    std::uint8_t output_ = 0;
    bool output_loaded_ = false; // a read command loaded the output register
    double busy_until_us_ = 0;

    // The lines as the model last saw them.
    Line cd_;
    std::array<Line, 8> data_{};
    bool reset_low_ = true;
    std::uint8_t part_drives_ = 0; // data lines the part's port drives

    // The access under way.
    bool in_access_ = false;
    bool access_read_ = false, access_cd_ = false;
    double access_start_us_ = -1e12;
    double access_end_us_ = -1e12; // the last access's end
    bool driving_ = false;         // a read: the controller drives the bus ...
    std::uint64_t drive_from_ = 0; // ... from this cycle until the access ends
    bool contention_reported_ = false;
    bool hold_reported_ = false; // once a write
    std::uint8_t read_byte_ = 0;
    bool read_accepted_ = true;

    std::vector<Violation> violations_;
    std::vector<Access> accesses_;
    std::vector<Command> commands_;
};

} // namespace t6963
