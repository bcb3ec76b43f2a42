/*
 * Simulates a T6963 display controller on a board's pins and records every breach of its bus
 * rules. Pin changes arrive through on_change, which tracks line levels and their times and calls
 * begin and end as CE, WR and RD select or release an access. begin picks and drives the byte of a
 * read; end samples the byte of a write and passes it to data_write or command, which change the
 * registers and RAM. Breaches are only logged, so a run goes on after one. The text and pixel
 * functions at the end decode the RAM for tests without touching the bus.
 */
#include "support/T6963.h"

#include "support/Model_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace t6963 {

namespace {

// The data sheet's bus timing (VDD 5 V).
constexpr double access_min_us = 0.080;   // CE, WR, RD pulse width
constexpr double cd_setup_min_us = 0.100; // C/D before the access begins
constexpr double cd_hold_min_us = 0.010;  // C/D after it ends
// Write data steady before the access ends.
constexpr double data_setup_min_us = 0.080;
// Write data kept after the access ends.
constexpr double data_hold_min_us = 0.040;
constexpr double access_time_us = 0.150; // a read's data on the bus after the access began
using model_timing::format;
using model_timing::long_ago;
using model_timing::slack;

std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFF);
    return text;
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// The parameter bytes a command takes; -1 for a command the model does not know.
int parameters_of(std::uint8_t code) {
    if (code == 0x21 || code == 0x22 || code == 0x24 || (code >= 0x40 && code <= 0x43)) return 2;
    // The gap from 0xA8 to 0xAF lies inside this range but is unknown to the model.
    if (code >= 0x80 && code <= 0xB2) return code <= 0xA7 || code >= 0xB0 ? 0 : -1;
    // The even codes write a data byte, the odd ones read one and take none.
    if (code >= 0xC0 && code <= 0xC5) return (code & 1) == 0 ? 1 : 0;
    if (code >= 0xF0) return 0;
    return -1;
}

} // namespace

std::string describe(const Violation& violation) {
    return "cycle " + std::to_string(violation.cycle) + ": " + violation.what;
}

// Checks the wiring and sizes before the RAM is made, and throws invalid_argument on a bad one.
// The model does nothing on the bus until attach.
T6963::T6963(Wiring wiring, int ram_size, int font_width, double busy_us)
    : wiring_(wiring), busy_us_(busy_us), font_width_(font_width) {
    const sim::Pin controls[] = {wiring_.cd, wiring_.ce, wiring_.wr, wiring_.rd, wiring_.rst};
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const sim::Pin pin = controls[i];
        // The data bus fills one half of its port, so a control line may use the other half. With
        // data_high set, bit 3 of the same port is accepted and bit 9 refused.
        if (sim::Board::index(pin.port) == sim::Board::index(wiring_.data_port) &&
            pin.bit / 8 == (wiring_.data_high ? 1 : 0))
            throw std::invalid_argument("a control line of the T6963 is one of its data lines");
        for (std::size_t j = 0; j < i; ++j)
            if (controls[j] == pin)
                throw std::invalid_argument("two control lines of the T6963 share a pin");
    }
    // The address pointer wraps at 16 bits, so a larger RAM could not be reached. A smaller one
    // makes the addresses past its end reportable.
    if (ram_size < 1 || ram_size > 65536)
        throw std::invalid_argument("the T6963's RAM holds 1 to 65536 bytes");
    if (font_width != 6 && font_width != 8)
        throw std::invalid_argument("the T6963's font is 6 or 8 pixels wide");
    ram_.assign(static_cast<std::size_t>(ram_size), 0);
}

void T6963::attach(sim::Board& board) {
    board_ = &board;
    std::vector<sim::Pin> pins = {wiring_.cd, wiring_.ce, wiring_.wr, wiring_.rd, wiring_.rst};
    for (int i = 0; i < 8; ++i) pins.push_back(wiring_.data(i));
    board.attach(*this, pins);
    // Takes the lines' present levels as the starting point; without it the first change would be
    // compared with stale levels.
    on_reset(board);
}

void T6963::detach() {
    // Makes detaching twice, or before any attach, do nothing.
    if (board_ == nullptr) return;
    board_->detach(*this);
    board_ = nullptr;
}

void T6963::fill_ram(std::uint8_t fill) {
    std::fill(ram_.begin(), ram_.end(), fill);
}

// The state a low RST brings about. The RAM and the logs are left alone, and clearing
// output_loaded_ makes a data read wrong until a new read command is given.
void T6963::clear_registers() {
    address_pointer_ = cursor_column_ = cursor_row_ = offset_ = 0;
    text_home_ = text_area_ = graphic_home_ = graphic_area_ = 0;
    mode_ = display_mode_ = 0;
    cursor_lines_ = 1;
    auto_mode_ = Auto_mode::off;
    stack_ = {};
    parameters_ = 0;
    output_loaded_ = false;
}

void T6963::on_reset(sim::Board& board) {
    // The board has released the bus and dropped the pending drives.
    board_ = &board;
    in_access_ = false;
    driving_ = false;
    part_drives_ = 0;
    // Times of long_ago let the first setup and hold checks pass, since nothing is known of
    // changes before the reset.
    access_end_us_ = long_ago;
    cd_ = {board.level(wiring_.cd), board.level(wiring_.cd), long_ago};
    for (int i = 0; i < 8; ++i) {
        const bool level = board.level(wiring_.data(i));
        data_[static_cast<std::size_t>(i)] = {level, level, long_ago};
    }
    reset_low_ = !board.level(wiring_.rst);
    // With RST high the registers keep their values over a board reset, an auto mode included.
    if (reset_low_) clear_registers();
    // The cycle count starts again: a busy time under way is not seen.
    busy_until_us_ = 0;
    // The pins may already select an access, and no further change would announce it.
    if (active()) begin(board.now());
}

// An access lasts while CE is low together with WR or RD and RST is high. Needs board_ set, as
// on_reset and on_change do before calling it.
bool T6963::active() const {
    return !reset_low_ && !board_->level(wiring_.ce) &&
           (!board_->level(wiring_.wr) || !board_->level(wiring_.rd));
}

std::uint8_t T6963::bus_levels() const {
    unsigned levels = 0;
    for (int i = 0; i < 8; ++i)
        if (data_[static_cast<std::size_t>(i)].level) levels |= 1u << i;
    return static_cast<std::uint8_t>(levels);
}

// The status byte at time t. While busy none of the ready bits is set. Once ready, the auto mode
// decides which appear, so a program waiting for STA0 and STA1 during an auto write does not see
// them; it has to watch STA3.
std::uint8_t T6963::status_at(double t) const {
    unsigned status = sta5_operating | sta7_display;
    if (ready(t)) {
        switch (auto_mode_) {
        case Auto_mode::off:
            status |= sta0_command | sta1_data;
            break;
        case Auto_mode::write:
            status |= sta3_auto_write;
            break;
        case Auto_mode::read:
            status |= sta2_auto_read;
            break;
        }
    }
    return static_cast<std::uint8_t>(status);
}

std::uint8_t T6963::status() const {
    // With no board attached there is no clock, so time 0 is used.
    return status_at(board_ == nullptr ? 0 : time_of(board_->now()));
}

void T6963::violation(Violation_kind kind, std::uint64_t cycle, std::string what) {
    violations_.push_back({cycle, kind, std::move(what)});
}

// Handles one pin at a time, so pins that switch in the same cycle arrive as separate calls in
// some order. The line records are brought up to date first and the access is begun or ended last,
// because begin and end read those records.
void T6963::on_change(sim::Board& board, const sim::Pin_change& change) {
    board_ = &board;
    const double t = time_of(change.cycle);
    if (change.pin == wiring_.rst) {
        const bool low = !board.level(wiring_.rst);
        if (low && !reset_low_) {
            // The access under way is lost with the registers.
            if (driving_) release_bus();
            in_access_ = false;
            clear_registers();
        }
        // Set before active() is asked below. If CE and WR are still low when RST rises, a new
        // access begins at that moment.
        reset_low_ = low;
    }
    if (change.pin == wiring_.cd && board.level(wiring_.cd) != cd_.level) {
        cd_ = {!cd_.level, cd_.level, t};
        if (in_access_) {
            // C/D switched in the same instant but was reported second. The access takes the new
            // level, as it would have with C/D reported first.
            if (t - access_start_us_ < slack) {
                violation(Violation_kind::cd_setup, change.cycle,
                          "C/D changed as the access began, under 0.100 us before it");
                access_cd_ = cd_.level;
            } else {
                // The access keeps the C/D level it began with.
                violation(Violation_kind::cd_hold, change.cycle,
                          "C/D changed while the access lasted");
            }
        } else if (t - access_end_us_ < cd_hold_min_us - slack) {
            violation(
                Violation_kind::cd_hold, change.cycle,
                format("C/D held %.3f us after the access, under 0.010 us", t - access_end_us_));
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (!(change.pin == wiring_.data(i))) continue;
        const auto bit = static_cast<std::uint8_t>(1u << i);
        // Checked before part_drives_ is updated as well as after. If the part lets go of the line
        // with this change, the overlap up to now would otherwise be missed.
        check_contention(change.cycle);
        const bool part_drives = change.part_drive != sim::Drive::released;
        part_drives_ =
            static_cast<std::uint8_t>(part_drives ? part_drives_ | bit : part_drives_ & ~bit);
        check_contention(change.cycle);
        Line& line = data_[static_cast<std::size_t>(i)];
        // A new drive need not change the level, and only a level change counts for setup and hold
        // times.
        if (board.level(change.pin) == line.level) continue;
        line = {!line.level, line.level, t};
        // Hold time matters only after a write, and is reported once for each.
        if (!in_access_ && !access_read_ && !hold_reported_ &&
            t - access_end_us_ < data_hold_min_us - slack) {
            hold_reported_ = true;
            violation(
                Violation_kind::data_hold, change.cycle,
                format("data held %.3f us after the write, under 0.040 us", t - access_end_us_));
        }
    }
    const bool now_active = active();
    if (now_active && !in_access_)
        begin(change.cycle);
    else if (!now_active && in_access_)
        end(change.cycle);
}

// The part drives a data line while the controller drives the bus: once an access, at the
// cycle the two began to overlap.
void T6963::check_contention(std::uint64_t cycle) {
    // Until drive_from_ the read's data is not on the bus yet, so a part still driving then does
    // not clash.
    if (!driving_ || contention_reported_ || part_drives_ == 0 || cycle < drive_from_) return;
    contention_reported_ = true;
    violation(Violation_kind::contention, std::max(cycle, drive_from_),
              "the part drives the data bus (lines " + hex2(part_drives_) +
                  ") while the controller puts a read on it");
}

// Opens an access and resets the once-per-access reports. A write needs only its C/D level and
// setup check here, since its byte is sampled in end. For a read, the byte is chosen now and its
// drives are scheduled for after the access time.
void T6963::begin(std::uint64_t cycle) {
    const double t = time_of(cycle);
    in_access_ = true;
    access_start_us_ = t;
    // With WR and RD both low the access counts as a write.
    access_read_ = board_->level(wiring_.wr);
    access_cd_ = cd_.level;
    contention_reported_ = false;
    hold_reported_ = false;
    if (t - cd_.changed_us < cd_setup_min_us - slack)
        violation(Violation_kind::cd_setup, cycle,
                  format("C/D set %.3f us before the access, under 0.100 us", t - cd_.changed_us));
    if (!access_read_) return;

    // A read: the status, the output register, or in auto read the byte at the pointer.
    read_accepted_ = true;
    if (access_cd_) {
        // The status can be read at any time, busy or not.
        read_byte_ = status_at(t);
    } else if (!ready(t)) {
        // Keeps end from using up the output byte or starting a busy time. The old output byte
        // still goes on the bus.
        read_accepted_ = false;
        read_byte_ = output_;
        violation(
            Violation_kind::busy, cycle,
            format("data read %.3f us early, while the controller is busy", busy_until_us_ - t));
    } else if (auto_mode_ == Auto_mode::read) {
        // The pointer moves on in end, once the read is complete.
        read_byte_ = ram_read(cycle, address_pointer_);
    } else {
        read_byte_ = output_;
        if (!output_loaded_ || auto_mode_ == Auto_mode::write) {
            read_accepted_ = false;
            violation(Violation_kind::sequence, cycle,
                      auto_mode_ == Auto_mode::write
                          ? std::string("data read in auto write")
                          : std::string("data read with no read command before it"));
        }
    }
    // Rounds up to whole cycles: at 29.5 MHz, 0.150 us is 4.425 cycles and becomes 5. Taking off
    // slack keeps an exact 6 at 40 MHz from turning into 7 through floating-point error.
    const auto delay =
        static_cast<std::uint64_t>(std::ceil(access_time_us * board_->clock_hz() / 1e6 - slack));
    drive_from_ = cycle + std::max<std::uint64_t>(delay, 1);
    driving_ = true;
    for (int i = 0; i < 8; ++i)
        board_->drive_at(*this, wiring_.data(i),
                         (read_byte_ >> i & 1) != 0 ? sim::Drive::high : sim::Drive::low,
                         drive_from_);
}

// Clearing driving_ also ends the contention checks for this access.
void T6963::release_bus() {
    driving_ = false;
    for (int i = 0; i < 8; ++i) board_->drive(*this, wiring_.data(i), sim::Drive::released);
}

// Closes an access. A read gives up the bus and, when accepted, moves the state on. A write
// samples the lines, reports bad timing, and takes effect only if the controller is ready. Both
// kinds are logged, refused or not.
void T6963::end(std::uint64_t cycle) {
    const double t = time_of(cycle);
    in_access_ = false;
    access_end_us_ = t;
    if (t - access_start_us_ < access_min_us - slack)
        violation(Violation_kind::pulse, cycle,
                  format("access %.3f us, under 0.080 us", t - access_start_us_));
    if (access_read_) {
        if (driving_) {
            // Catches a part that drove throughout the read, since no data line change need have
            // occurred to trigger the check earlier. It must come before release_bus clears
            // driving_.
            check_contention(cycle);
            release_bus();
        }
        // Status reads and refused reads leave the pointer, the output byte and the busy time as
        // they were.
        if (!access_cd_ && read_accepted_) {
            if (auto_mode_ == Auto_mode::read)
                address_pointer_ = (address_pointer_ + 1) & 0xFFFF;
            else
                output_loaded_ = false;
            busy_until_us_ = t + busy_us_;
        }
        accesses_.push_back({cycle, access_cd_, true, read_byte_, read_accepted_});
        return;
    }

    // A write takes the bus as it ends; a line that changed at this very cycle still held its
    // level before.
    unsigned byte = 0;
    // A starting value above any real time, so that the minimum becomes the age of the latest
    // change among the eight lines.
    double setup = 1e12;
    bool held = true;
    for (int i = 0; i < 8; ++i) {
        const Line& line = data_[static_cast<std::size_t>(i)];
        const bool now = t - line.changed_us < slack;
        if (now) held = false;
        if (now ? line.before : line.level) byte |= 1u << i;
        if (!now) setup = std::min(setup, t - line.changed_us);
    }
    // A hold breach found here is not reported again when on_change sees the data lines move just
    // after the write.
    hold_reported_ = !held;
    if (!held)
        violation(Violation_kind::data_hold, cycle, "data changed as the write ended");
    else if (setup < data_setup_min_us - slack)
        violation(Violation_kind::data_setup, cycle,
                  format("data set %.3f us before the write ended, under 0.080 us", setup));
    const auto value = static_cast<std::uint8_t>(byte);
    // Asked before busy_until_us_ is moved, or the write would find itself busy.
    const bool accepted = ready(t);
    if (!accepted)
        violation(
            Violation_kind::busy, cycle,
            std::string(access_cd_ ? "command " : "data ") + hex2(value) +
                format(" written %.3f us early, while the controller is busy", busy_until_us_ - t));
    accesses_.push_back({cycle, access_cd_, false, value, accepted});
    // A refused write does not lengthen the busy time. A refused command is still logged with the
    // parameters given so far, which stay on the stack for the next one.
    if (!accepted) {
        if (access_cd_)
            commands_.push_back({cycle, value, parameters_, stack_[0], stack_[1], false});
        return;
    }
    // Each accepted write starts a busy time, even when the command turns out to be unknown or out
    // of sequence.
    busy_until_us_ = t + busy_us_;
    if (access_cd_)
        command(cycle, value);
    else
        data_write(cycle, value);
}

// In auto write the byte goes straight to the RAM and the pointer advances, wrapping from 0xFFFF
// to 0. In auto read it is dropped with a report. Otherwise it is kept as a parameter for the next
// command.
void T6963::data_write(std::uint64_t cycle, std::uint8_t byte) {
    if (auto_mode_ == Auto_mode::write) {
        ram_write(cycle, address_pointer_, byte);
        address_pointer_ = (address_pointer_ + 1) & 0xFFFF;
        return;
    }
    if (auto_mode_ == Auto_mode::read) {
        violation(Violation_kind::sequence, cycle, "data " + hex2(byte) + " written in auto read");
        return;
    }
    // The stack keeps the last two bytes: D1 the older.
    if (parameters_ >= 2) stack_[0] = stack_[1];
    stack_[static_cast<std::size_t>(std::min(parameters_, 1))] = byte;
    ++parameters_;
}

std::uint8_t T6963::ram_read(std::uint64_t cycle, int address) {
    if (address < ram_size()) return ram_[static_cast<std::size_t>(address)];
    violation(Violation_kind::address, cycle,
              "read of " + hex4(static_cast<unsigned>(address)) + ", outside the RAM of " +
                  std::to_string(ram_size()) + " bytes");
    // A read outside the RAM still has to yield a byte, while a write there is dropped.
    return 0xFF;
}

void T6963::ram_write(std::uint64_t cycle, int address, std::uint8_t byte) {
    if (address < ram_size()) {
        ram_[static_cast<std::size_t>(address)] = byte;
        return;
    }
    violation(Violation_kind::address, cycle,
              "write of " + hex4(static_cast<unsigned>(address)) + ", outside the RAM of " +
                  std::to_string(ram_size()) + " bytes");
}

// Runs an accepted command on the parameters collected by data_write. The stack is emptied first,
// so parameters never carry over to a later command, even when this one is rejected. A wrong
// number of parameters is reported, yet the command still runs on what the stack holds.
void T6963::command(std::uint64_t cycle, std::uint8_t code) {
    const int given = parameters_;
    commands_.push_back({cycle, code, given, stack_[0], stack_[1], true});
    const std::uint8_t d1 = stack_[0], d2 = stack_[1];
    parameters_ = 0;
    stack_ = {};
    if (auto_mode_ != Auto_mode::off) {
        // In an auto mode only auto reset has an effect; other commands are reported and dropped.
        if (code == 0xB2)
            auto_mode_ = Auto_mode::off;
        else
            violation(Violation_kind::sequence, cycle,
                      "command " + hex2(code) + " in an auto mode, before auto reset");
        return;
    }
    const int takes = parameters_of(code);
    if (takes < 0) {
        violation(Violation_kind::unknown, cycle, "command " + hex2(code) + " is not modelled");
        return;
    }
    if (given != takes)
        violation(Violation_kind::parameters, cycle,
                  "command " + hex2(code) + " after " + std::to_string(given) +
                      " parameter bytes, takes " + std::to_string(takes));
    // A command taking one byte takes the last one written.
    const std::uint8_t one = given >= 2 ? d2 : d1;
    // The low byte comes first: 0x34 then 0x12 gives 0x1234.
    const int word = d1 | d2 << 8;
    const auto step = [&](int by) { address_pointer_ = (address_pointer_ + by) & 0xFFFF; };
    switch (code) {
    case 0x21:
        cursor_column_ = d1;
        cursor_row_ = d2;
        return;
    case 0x22:
        // The upper three bits of the byte are ignored.
        offset_ = d1 & 0x1F;
        return;
    case 0x24:
        address_pointer_ = word;
        return;
    case 0x40:
        text_home_ = word;
        return;
    case 0x41:
        // The bytes from one text row to the next; the second parameter is not used.
        text_area_ = d1;
        return;
    case 0x42:
        graphic_home_ = word;
        return;
    case 0x43:
        graphic_area_ = d1;
        return;
    case 0xB0:
        auto_mode_ = Auto_mode::write;
        return;
    case 0xB1:
        auto_mode_ = Auto_mode::read;
        return;
    case 0xB2:
        // Auto reset outside an auto mode is accepted and changes nothing.
        return;
    default:
        break;
    }
    if (code >= 0x80 && code <= 0x8F) {
        mode_ = code & 0x0F;
    } else if (code >= 0x90 && code <= 0x9F) {
        display_mode_ = code & 0x0F;
    } else if (code >= 0xA0 && code <= 0xA7) {
        // The low three bits hold the height less one, so 0xA7 gives 8 lines.
        cursor_lines_ = (code & 7) + 1;
    } else if (code >= 0xC0 && code <= 0xC5) {
        if ((code & 1) == 0) {
            ram_write(cycle, address_pointer_, one);
        } else {
            output_ = ram_read(cycle, address_pointer_);
            output_loaded_ = true;
        }
        // 0xC0 and 0xC1 step the pointer up, 0xC2 and 0xC3 down, 0xC4 and 0xC5 leave it. Stepping
        // down from 0 wraps to 0xFFFF.
        step(code <= 0xC1 ? 1 : code <= 0xC3 ? -1 : 0);
    } else if (code >= 0xF0) {
        // Bit 3 of the code chooses set or clear and the low three bits name the bit: 0xFB sets
        // bit 3 of the byte at the pointer, 0xF3 clears it.
        const auto bit = static_cast<std::uint8_t>(1u << (code & 7));
        const std::uint8_t byte = ram_read(cycle, address_pointer_);
        ram_write(cycle, address_pointer_,
                  static_cast<std::uint8_t>((code & 0x08) != 0 ? byte | bit : byte & ~bit));
    }
}

// Rows follow each other text_area_ bytes apart. With the text home at 0 and an area of 30, column
// 2 of row 1 is at 32. An address outside the RAM gives 0xFF and logs no violation, since this is
// the test looking and not the bus.
std::uint8_t T6963::text_code(int column, int row) const {
    const int address = text_home_ + row * text_area_ + column;
    return address < ram_size() ? ram_[static_cast<std::size_t>(address)] : 0xFF;
}

std::vector<std::string> T6963::text_lines(int rows) const {
    std::vector<std::string> lines;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < text_area_; ++c) {
            const std::uint8_t code = text_code(c, r);
            // Codes up to 0x5E lie 0x20 below ASCII, so 0x21 shows as A. Codes from 0x80 pass
            // unchanged, and 0x5F to 0x7F become 0x7F.
            line += static_cast<char>(code <= 0x5E ? code + 0x20 : code >= 0x80 ? code : 0x7F);
        }
        lines.push_back(line);
    }
    return lines;
}

bool T6963::pixel(int x, int y) const {
    const int address = graphic_home_ + y * graphic_area_ + x / font_width_;
    if (address >= ram_size()) return false;
    // The leftmost pixel is the highest bit in use. With a 6-pixel font, x = 8 falls in the second
    // byte at bit 3, and the top two bits are not shown.
    return (ram_[static_cast<std::size_t>(address)] >> (font_width_ - 1 - x % font_width_) & 1) !=
           0;
}

Bitmap T6963::graphic_bitmap(int rows) const {
    Bitmap glass;
    for (int y = 0; y < rows; ++y) {
        std::string row;
        // The width comes from the graphic area, so an area of 0 gives empty rows.
        for (int x = 0; x < graphic_area_ * font_width_; ++x) row += pixel(x, y) ? '#' : '.';
        glass.push_back(row);
    }
    return glass;
}

// The eight rows of a character's pattern, top first, read from cg_address(code) on. Rows outside
// the RAM read as 0xFF.
std::array<std::uint8_t, 8> T6963::cg_pattern(std::uint8_t code) const {
    std::array<std::uint8_t, 8> pattern{};
    for (int i = 0; i < 8; ++i) {
        const int address = cg_address(code) + i;
        pattern[static_cast<std::size_t>(i)] =
            address < ram_size() ? ram_[static_cast<std::size_t>(address)] : 0xFF;
    }
    return pattern;
}

Bitmap T6963::cg_bitmap(std::uint8_t code) const {
    Bitmap rows;
    for (const std::uint8_t byte : cg_pattern(code)) {
        std::string row;
        // Only the low font_width_ bits are drawn, highest first, as pixel does.
        for (int x = font_width_ - 1; x >= 0; --x) row += (byte >> x & 1) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// One line for each violation in the order they were logged; an empty string means there were
// none.
std::string T6963::violation_report() const {
    std::string out;
    for (const Violation& v : violations_) out += describe(v) + "\n";
    return out;
}

} // namespace t6963
