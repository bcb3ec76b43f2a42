// The KS0108 routines: the texts where they are the contract (the strobe by oscillator, the
// pads, a high-byte bus, the block conditions and the #DISABLE forms), and runs of the routines
// alone on the simulator against a pair of controllers wired to the pins. The controllers here
// keep their memory, column and page, the read's output latch and a busy time; they answer a
// read 320 ns after EN rose, as the data sheet's data delay allows, so that a read taken
// earlier or after EN fell gets the wrong byte.

#include "compiler/library/Glcd_routines.h"

#include "Library_fixture.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class GlcdRoutines : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        lcd_type = 1;
        xtal_mhz = 8;
        glcd_strobe_delay = 0;
        watchdog = 0;
    }
};

// The lines from the label's line up to and with the next return.
Lines routine(const Lines& text, const std::string& label) {
    Lines out;
    int at = -1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == label + ":") at = static_cast<int>(i);
    if (at < 0) return out;
    for (std::size_t i = static_cast<std::size_t>(at); i < text.size(); ++i) {
        out.push_back(text[i]);
        if (text[i] == "    return") break;
    }
    return out;
}

// Past the fall, a fast oscillator waits out what the 1 us E cycle still asks for: the next
// access's busy test raises EN 13 cycles after the fall at the soonest.
TEST_F(GlcdRoutines, TheStrobeWidthFollowsTheOscillatorOrTheDeclaredDelay) {
    struct Case {
        double xtal;
        std::uint32_t delay;
        std::uint8_t dog;
        Lines pad;
        Lines after = {};
    };
    const Case cases[] = {
        {8, 0, 0, {"    nop"}},
        {8.5, 0, 0, {"    nop"}},
        {9, 0, 0, {"    repeat #4", "    nop"}},
        {16, 0, 0, {"    repeat #4", "    nop"}},
        {17, 0, 0, {"    repeat #9", "    nop"}},
        {40, 0, 0, {"    repeat #9", "    nop"}},
        {41, 0, 0, {"    repeat #19", "    nop"}},
        {64, 0, 0, {"    repeat #19", "    nop"}},
        {72, 0, 0, {"    repeat #19", "    nop"}, {"    nop"}},
        {80, 0, 0, {"    repeat #19", "    nop"}, {"    repeat #3", "    nop"}},
        {80, 3, 0, {"    repeat #3", "    nop"}, {"    repeat #19", "    nop"}},
        {9, 0, 1, {"    repeat #4", "    clrwdt"}},
    };
    for (const Case& c : cases) {
        reset_library_routine_state();
        library_lines.clear();
        xtal_mhz = c.xtal;
        glcd_strobe_delay = c.delay;
        watchdog = c.dog;
        Lines expected = {"__ks0108_hstrobeen_:", "    bset.b latb,#2"};
        expected.insert(expected.end(), c.pad.begin(), c.pad.end());
        expected.insert(expected.end(), {"    bclr.b latb,#2", c.dog ? "    clrwdt" : "    nop"});
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        expected.push_back("    return");
        EXPECT_EQ(routine(blocks_for({"__KS0108_hCheckPage_"}), "__ks0108_hstrobeen_"), expected)
            << "Xtal " << c.xtal << ", delay " << c.delay << ", watchdog " << int(c.dog);
    }
}

TEST_F(GlcdRoutines, AHighByteBusIsReadWrittenAndTurnedAsTheHighByte) {
    lcd_dtpin = {"PORTB", 8};
    const Lines text = blocks_for({"__KS0108_hCheckPage_"});
    EXPECT_TRUE(holds(text, "    mov.b wreg,latbh"));
    EXPECT_TRUE(holds(text, "    mov.b portbh,wreg"));
    EXPECT_TRUE(holds(text, "    setm.b trisbh"));
    EXPECT_TRUE(holds(text, "    clr.b trisbh"));
    EXPECT_TRUE(holds(text, "    clr.b latbh"));
    EXPECT_EQ(count_starting(text, "    mov.b portb,"), 0);
    for (const char* label :
         {"__ks0108_hcheckpage_", "__ks0108_hstrobeen_", "__ks0108_hwaitforidle_",
          "__ks0108_hsendlcd_", "__ks0108_hsendcommand_", "__ks0108_hsenddata_",
          "__ks0108_hgetdata_", "__ks0108_hsetposition_", "__ks0108_hinitialise_"})
        EXPECT_TRUE(holds(text, ".global " + std::string(label))) << label;
}

// Only the KS0108 type gets the text, clear, cursor and drawing blocks; without their own
// texts, the driver and the line routine are the program's.
TEST_F(GlcdRoutines, BlockConditionsAndDisabledRoutines) {
    const std::initializer_list<const char*> all = {
        "_glcd__cls_",       "_glcd__cursor_",    "_glcd__square_",
        "_Glcd__Circle_",    "_Glcd__LineTo_",    "_glcd__unplot_",
        "_glcd__readpixel_", "_Glcd__WriteByte_", "_Glcd__ReadByte_"};
    for (const std::int32_t type : {2, 3, 5}) {
        reset_library_routine_state();
        library_lines.clear();
        lcd_type = type;
        const Lines text = blocks_for(all);
        EXPECT_EQ(count_starting(text, "_glcd"), 0) << "type " << type;
        EXPECT_EQ(count_starting(text, "__ks0108"), 0) << "type " << type;
        EXPECT_TRUE(messages().empty()) << "type " << type;
    }
    lcd_type = 1;
    reset_library_routine_state();
    library_lines.clear();
    suppress("_Glcd__Line_");
    suppress("__KS0108_hCheckPage_");
    const Lines text = blocks_for({"_Glcd__LineTo_"});
    const Lines lineto = {"_glcd__lineto_:",
                          "    mov.w w0,_glcd_ypos_end_",
                          "    mov.w _glcd_xpos_end_,w0",
                          "    mov.w w0,_glcd_xpos_start_",
                          "    mov.w w6,_glcd_xpos_end_",
                          "    mov.w _glcd_ypos_end_,w0",
                          "    bra _glcd__line_"};
    EXPECT_EQ(from(text, "_glcd__lineto_:", 7), lineto);
    EXPECT_FALSE(holds(text, "_glcd__line_:"));
    EXPECT_EQ(count_starting(text, "__ks0108"), 0);
    EXPECT_FALSE(holds(text, "__ks0108_hsetpixel:"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(GlcdRoutines, PrintTestsOnlyTheAttributesTheProgramUses) {
    glcd_print_mode_flags = {0, 0, 0, 0};
    const Lines plain = blocks_for({"__print"});
    EXPECT_EQ(count_starting(routine(plain, "__print"), "    bts"), 1); // the initialisation
    EXPECT_FALSE(holds(plain, "_glcd__readbyte_direct:"));
    EXPECT_TRUE(holds(plain, "    mov.w #tbloffset(font_table),w1"));
    reset_library_routine_state();
    library_lines.clear();
    glcd_print_mode_flags = {1, 0, 1, 0};
    const Lines xored = blocks_for({"__print"});
    EXPECT_TRUE(holds(xored, "    btss.w _glcd_flag,#1"));
    EXPECT_TRUE(holds(xored, "    xor.b w0,w1,w0"));
    EXPECT_FALSE(holds(xored, "    btsc.w _glcd_flag,#0"));
    EXPECT_FALSE(holds(xored, "    btss.w _glcd_flag,#2"));
    EXPECT_TRUE(holds(xored, "_glcd__readbyte_direct:"));
    EXPECT_TRUE(holds(xored, "__ks0108_hinitialise_:"));
}

// ---- Runs against a pair of controllers ----

struct Wiring {
    const char* name;
    sim::Pin data; // the lowest of the eight data lines
    Pin_setting dt, rs, en, rw, cs1, cs2;
};
sim::Pin pin_of(const Pin_setting& p) {
    return {p.port.back(), static_cast<std::uint8_t>(p.pin)};
}

// Two KS0108 controllers on the wiring, enough of them to hold the display and to see the
// bus cycles. Each keeps 8 pages of 64 columns, its column and page, the output latch of the
// reads, and after every instruction or data write is busy for the set number of status reads.
class Controllers : public sim::Pin_device {
  public:
    struct Cycle {
        std::uint64_t rise, fall;
        bool rs, rw, cs1, cs2;
        unsigned data; // what the part put on the bus, or what the controllers answered
    };
    Controllers(const Wiring& w, int busy_reads) : w_(w), busy_reads_(busy_reads) {}

    void attach(sim::Board& board) {
        std::vector<sim::Pin> pins;
        for (int b = 0; b < 8; ++b)
            pins.push_back({w_.data.port, static_cast<std::uint8_t>(w_.data.bit + b)});
        for (const Pin_setting* p : {&w_.rs, &w_.en, &w_.rw, &w_.cs1, &w_.cs2})
            pins.push_back(pin_of(*p));
        board.attach(*this, pins);
    }
    void on_change(sim::Board& board, const sim::Pin_change& change) override {
        const bool e = board.level(pin_of(w_.en));
        if (e == e_) return;
        e_ = e;
        if (e)
            rose(board, change.cycle);
        else
            fell(board, change.cycle);
    }

    std::array<std::array<std::array<std::uint8_t, 64>, 8>, 2> memory{};
    std::vector<Cycle> cycles;
    int writes_while_busy = 0;

  private:
    struct Chip {
        int column = 0, page = 0;
        std::uint8_t latch = 0;
        int busy = 0;
    };
    bool selected(sim::Board& b, int chip) const {
        return !b.level(pin_of(chip == 0 ? w_.cs1 : w_.cs2));
    }
    unsigned bus(sim::Board& b) const {
        unsigned v = 0;
        for (int i = 0; i < 8; ++i)
            if (b.level({w_.data.port, static_cast<std::uint8_t>(w_.data.bit + i)})) v |= 1u << i;
        return v;
    }
    void rose(sim::Board& b, std::uint64_t cycle) {
        rise_ = cycle;
        if (!b.level(pin_of(w_.rw))) return;
        const bool rs = b.level(pin_of(w_.rs));
        unsigned answer = 0;
        for (int chip = 0; chip < 2; ++chip) {
            if (!selected(b, chip)) continue;
            Chip& c = chips_[static_cast<std::size_t>(chip)];
            if (!rs) {
                answer = c.busy > 0 ? 0x80 : 0;
                if (c.busy > 0) --c.busy;
            } else {
                answer = c.latch;
                c.latch = memory[chip][c.page][c.column];
                c.column = (c.column + 1) & 63;
            }
        }
        answer_ = answer;
        const std::uint64_t at = cycle + b.cycles_in_us(0.32);
        for (int i = 0; i < 8; ++i)
            b.drive_at(*this, {w_.data.port, static_cast<std::uint8_t>(w_.data.bit + i)},
                       (answer >> i & 1) ? sim::Drive::high : sim::Drive::low, at);
    }
    void fell(sim::Board& b, std::uint64_t cycle) {
        const bool rs = b.level(pin_of(w_.rs)), rw = b.level(pin_of(w_.rw));
        Cycle seen{rise_, cycle, rs, rw, !selected(b, 0), !selected(b, 1), rw ? answer_ : bus(b)};
        cycles.push_back(seen);
        if (rw) {
            for (int i = 0; i < 8; ++i)
                b.drive(*this, {w_.data.port, static_cast<std::uint8_t>(w_.data.bit + i)},
                        sim::Drive::released);
            return;
        }
        for (int chip = 0; chip < 2; ++chip) {
            if (!selected(b, chip)) continue;
            Chip& c = chips_[static_cast<std::size_t>(chip)];
            if (c.busy > 0) ++writes_while_busy;
            c.busy = busy_reads_;
            if (rs) {
                memory[chip][c.page][c.column] = static_cast<std::uint8_t>(seen.data);
                c.column = (c.column + 1) & 63;
            } else if ((seen.data & 0xC0) == 0x40) {
                c.column = static_cast<int>(seen.data & 63);
            } else if ((seen.data & 0xF8) == 0xB8) {
                c.page = static_cast<int>(seen.data & 7);
            }
        }
    }

    Wiring w_;
    int busy_reads_;
    std::array<Chip, 2> chips_{};
    bool e_ = false;
    std::uint64_t rise_ = 0;
    unsigned answer_ = 0;
};

const Wiring wirings[] = {
    {"bus on RB8-RB15, RS RB3, EN RB2, RW RA0, CS1 RA1, CS2 RA2",
     {'B', 8},
     {"PORTB", 8},
     {"PORTB", 3},
     {"PORTB", 2},
     {"PORTA", 0},
     {"PORTA", 1},
     {"PORTA", 2}},
    {"bus on RB0-RB7, RS RA3, EN RA4, RW RA0, CS1 RB9, CS2 RB10",
     {'B', 0},
     {"PORTB", 0},
     {"PORTA", 3},
     {"PORTA", 4},
     {"PORTA", 0},
     {"PORTB", 9},
     {"PORTB", 10}},
};
constexpr const char* devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

const Lines equates = [] {
    Lines e = {" .equ wreg, 0",
               " .equ tblpag, 0x32",
               " .equ trisa, 0x2c0",
               " .equ porta, 0x2c2",
               " .equ lata, 0x2c4",
               " .equ trisb, 0x2c8",
               " .equ trisbh, 0x2c9",
               " .equ portb, 0x2ca",
               " .equ portbh, 0x2cb",
               " .equ latb, 0x2cc",
               " .equ latbh, 0x2cd",
               " .equ bpf, 0x900",
               " .equ _glcd_xpos, 0x902",
               " .equ _glcd_ypos, 0x904",
               " .equ _glcd_flag, 0x906",
               " .equ _glcd_xpos_start_, 0x908",
               " .equ _glcd_ypos_start_, 0x90a",
               " .equ _glcd_xpos_end_, 0x90c",
               " .equ _glcd_ypos_end_, 0x90e"};
    for (int n = 0; n < 16; ++n)
        e.push_back(" .equ wreg" + std::to_string(n) + ", " + std::to_string(2 * n));
    return e;
}();
constexpr std::uint16_t results = 0xA00;

// The font's column k of code c, for codes 0 to 127.
std::uint8_t font_byte(int c, int k) {
    return static_cast<std::uint8_t>((c * 37 + k * 11 + 1) & 0xFF);
}
Lines font_table() {
    Lines t = {"Font_Table:"};
    for (int c = 0; c < 128; ++c) {
        std::string line = " .byte ";
        for (int k = 0; k < 6; ++k) line += (k ? "," : "") + std::to_string(font_byte(c, k));
        t.push_back(line);
    }
    return t;
}

Lines library_text(const Wiring& w, double xtal,
                   std::initializer_list<const char*> labels = {
                       "__print", "_glcd__cursor_", "_glcd__unplot_", "_glcd__readpixel_",
                       "_Glcd__WriteByte_", "_Glcd__ReadByte_"}) {
    reset_library_routine_state();
    library_lines.clear();
    lcd_type = 1;
    xtal_mhz = xtal;
    lcd_dtpin = w.dt;
    lcd_rspin = w.rs;
    lcd_enpin = w.en;
    lcd_rwpin = w.rw;
    lcd_cs1pin = w.cs1;
    lcd_cs2pin = w.cs2;
    for (const char* label : labels) request_library_routine(label);
    write_required_routine_blocks();
    Lines text(library_lines.begin(), library_lines.end());
    const Lines font = font_table();
    text.insert(text.end(), font.begin(), font.end());
    return text;
}

// The calls, and what the display and the results must hold after them.
struct Expected {
    std::array<std::array<std::array<std::uint8_t, 64>, 8>, 2> memory{};
    std::vector<std::uint16_t> results;
    void set(unsigned x, unsigned y, bool on) {
        if (x > 127 || y > 63) return;
        std::uint8_t& b = memory[x >> 6][y >> 3][x & 63];
        b = static_cast<std::uint8_t>(on ? b | 1u << (y & 7) : b & ~(1u << (y & 7)));
    }
    bool get(unsigned x, unsigned y) const {
        if (x > 127 || y > 63) return false;
        return (memory[x >> 6][y >> 3][x & 63] >> (y & 7) & 1) != 0;
    }
};

void store_result(Lines& body, Expected& e, std::uint16_t value, const char* reg = "w0") {
    body.push_back(" mov " + std::string(reg) + "," +
                   std::to_string(results + 2 * e.results.size()));
    e.results.push_back(value);
}

Lines calls_body(Expected& e) {
    Lines body = equates;
    body.insert(body.end(), {" clr.w bpf", " clr.w _glcd_xpos", " clr.w _glcd_ypos",
                             " clr.w _glcd_flag", " clr.w tblpag"});
    // The cursor: clamped, then in range.
    body.insert(body.end(),
                {" mov #30,w0", " mov #9,w6", " call _glcd__cursor_", " mov _glcd_xpos,w0"});
    store_result(body, e, 127);
    body.insert(body.end(), {" mov _glcd_ypos,w0"});
    store_result(body, e, 7);
    body.insert(body.end(),
                {" mov #2,w0", " mov #3,w6", " call _glcd__cursor_", " mov _glcd_xpos,w0"});
    store_result(body, e, 12);
    // Pixels each side of the controllers' border, at the corners and off the display.
    struct Point {
        unsigned x, y;
        bool on = true;
    };
    const Point points[] = {{0, 0, true},     {63, 7, true},   {64, 8, true},    {127, 63, true},
                            {64, 9, true},    {200, 10, true}, {10, 70, true},   {65535, 5, true},
                            {5, 65535, true}, {64, 8, false},  {127, 62, false}, {63, 6, true}};
    for (const Point& p : points) {
        body.insert(body.end(),
                    {" mov #" + std::to_string(p.x) + ",w0", " mov #" + std::to_string(p.y) + ",w6",
                     p.on ? " call _glcd__plot_" : " call _glcd__unplot_"});
        e.set(p.x, p.y, p.on);
    }
    // Initialised, and the last was a plot.
    body.insert(body.end(), {" mov bpf,w0", " and #0xff,w0"});
    store_result(body, e, 0x06);
    // The pixel reads, on and off the display.
    const Point reads[] = {{63, 7}, {64, 8}, {64, 9}, {127, 63}, {300, 5}, {5, 64}, {63, 6}};
    for (const Point& p : reads) {
        body.insert(body.end(),
                    {" mov #" + std::to_string(p.x) + ",w0", " mov #" + std::to_string(p.y) + ",w6",
                     " call _glcd__readpixel_"});
        store_result(body, e, e.get(p.x, p.y) ? 1 : 0);
    }
    // Byte writes in and off the display: W0 and W1 kept, the column stepped.
    body.insert(body.end(),
                {" mov #70,w0", " mov w0,_glcd_xpos", " mov #2,w0", " mov w0,_glcd_ypos",
                 " mov #0xa5,w0", " mov #0x1234,w1", " call _glcd__writebyte_", " mov #0x5a,w0",
                 " call _glcd__writebyte_"});
    e.memory[1][2][6] = 0xA5;
    e.memory[1][2][7] = 0x5A;
    store_result(body, e, 0x5A);
    store_result(body, e, 0x1234, "w1");
    body.insert(body.end(),
                {" mov #128,w0", " mov w0,_glcd_xpos", " mov #0x77,w0", " call _glcd__writebyte_",
                 " mov #3,w0", " mov w0,_glcd_xpos", " mov #8,w0", " mov w0,_glcd_ypos",
                 " mov #0x66,w0", " call _glcd__writebyte_", " mov _glcd_xpos,w0"});
    store_result(body, e, 4);
    // Byte reads: the written bytes, and 0 off the display.
    const std::array<std::array<unsigned, 3>, 4> byte_reads = {
        {{70, 2, 0xA5}, {71, 2, 0x5A}, {130, 0, 0}, {5, 9, 0}}};
    for (const auto& [x, page, byte] : byte_reads) {
        body.insert(body.end(),
                    {" mov #" + std::to_string(x) + ",w0", " mov #" + std::to_string(page) + ",w6",
                     " call _glcd__readbyte_"});
        store_result(body, e, static_cast<std::uint16_t>(byte));
    }
    // Text: two characters from column 0 of line 4, then one from column 123 of the last line,
    // which no longer fits and goes to the top line.
    const auto print_at = [&](unsigned x, unsigned line, const std::string& text) {
        body.insert(body.end(), {" mov #" + std::to_string(x) + ",w0", " mov w0,_glcd_xpos",
                                 " mov #" + std::to_string(line) + ",w0", " mov w0,_glcd_ypos"});
        for (const char c : text) {
            if (x > 122) {
                x = 0;
                line = line == 7 ? 0 : line + 1;
            }
            body.insert(body.end(),
                        {" mov #" + std::to_string(0x3300 | c) + ",w0", " call __print"});
            for (int k = 0; k < 6; ++k, ++x) e.memory[x >> 6][line][x & 63] = font_byte(c, k);
        }
        body.push_back(" mov _glcd_xpos,w0");
        store_result(body, e, static_cast<std::uint16_t>(x));
    };
    print_at(0, 4, "AB");
    print_at(60, 5, "x");
    print_at(123, 7, "q");
    body.push_back(" mov _glcd_ypos,w0");
    store_result(body, e, 0);
    return body;
}

struct Glcd_run {
    const Wiring& wiring;
    double xtal;
    const char* device;
    int busy_reads;
};

// Each run on a fresh pair: the display's bytes and the results; every strobe 450 ns or more
// with a read answered inside it; every data write or read to one controller, the one of the
// column; no write while a controller was busy.
TEST_F(GlcdRoutines, TheRoutinesDrawAndReadBackThroughThePins) {
    const Glcd_run runs[] = {
        {wirings[0], 8, devices[0], 0},  {wirings[1], 9, devices[1], 0},
        {wirings[0], 41, devices[2], 0}, {wirings[1], 80, devices[0], 0},
        {wirings[0], 8, devices[1], 3},
    };
    for (const Glcd_run& r : runs) {
        const std::string what = std::string(r.wiring.name) + " at Xtal " + std::to_string(r.xtal) +
                                 " on " + r.device + ", busy " + std::to_string(r.busy_reads);
        Expected e;
        const Lines body = calls_body(e);
        Asm_program program(body, library_text(r.wiring, r.xtal), r.device);
        sim::Machine& m = program.machine();
        sim::Board& board = m.board();
        board.set_clock(r.xtal * 1e6 * 0.5);
        Controllers lcd(r.wiring, r.busy_reads);
        lcd.attach(board);
        const sim::Stop stop = program.run({}, 0, {50'000'000, {}, false});
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << what << " at " << std::hex << stop.pc;
        for (std::size_t i = 0; i < e.results.size(); ++i)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * i)), e.results[i])
                << what << ", result " << i;
        for (int chip = 0; chip < 2; ++chip)
            for (int page = 0; page < 8; ++page)
                for (int col = 0; col < 64; ++col)
                    EXPECT_EQ(lcd.memory[chip][page][col], e.memory[chip][page][col])
                        << what << ": chip " << chip << " page " << page << " column " << col;
        EXPECT_EQ(lcd.writes_while_busy, 0) << what;
        // Every write makes the next access wait out the busy time; the last access is a write.
        std::size_t writes = 0, busy_answers = 0;
        for (const Controllers::Cycle& c : lcd.cycles) {
            if (!c.rw) ++writes;
            if (c.rw && !c.rs && c.data == 0x80) ++busy_answers;
        }
        EXPECT_EQ(busy_answers, static_cast<std::size_t>(r.busy_reads) * (writes - 1)) << what;
        const std::uint64_t e_min = board.cycles_in_us(0.45);
        for (std::size_t i = 0; i < lcd.cycles.size(); ++i) {
            const Controllers::Cycle& c = lcd.cycles[i];
            EXPECT_GE(c.fall - c.rise, e_min) << what << ", strobe " << i;
            // Data goes to one controller, the column's.
            if (c.rs) EXPECT_NE(c.cs1, c.cs2) << what << ", strobe " << i;
        }
        board.detach(lcd);
    }
}

// ---- The drawings against the same algorithms in C++ ----

// The line, its signs from bit 15 of the 16-bit deltas and error, as the routine runs it.
struct Drawing {
    Expected e;
    std::uint16_t xs = 0, ys = 0, xe = 0, ye = 0; // the line variables
    bool on = true;

    void pixel(std::uint16_t x, std::uint16_t y) { e.set(x, y, on); }
    void line(std::uint16_t x2, std::uint16_t y2) {
        xe = x2;
        ye = y2;
        std::uint16_t dy = static_cast<std::uint16_t>(ye - ys),
                      dx = static_cast<std::uint16_t>(xe - xs);
        std::uint16_t sy = 1, sx = 1;
        if ((dy & 0x8000) != 0) dy = static_cast<std::uint16_t>(-dy), sy = 0xFFFF;
        if ((dx & 0x8000) != 0) dx = static_cast<std::uint16_t>(-dx), sx = 0xFFFF;
        pixel(xs, ys);
        if (dx > dy) {
            auto err = static_cast<std::uint16_t>(dy - dx);
            while (xs != xe) {
                if ((err & 0x8000) == 0) {
                    ys = static_cast<std::uint16_t>(ys + sy);
                    err = static_cast<std::uint16_t>(err - dx);
                }
                xs = static_cast<std::uint16_t>(xs + sx);
                err = static_cast<std::uint16_t>(err + dy);
                pixel(xs, ys);
            }
        } else {
            auto err = static_cast<std::uint16_t>(dx - dy);
            while (ys != ye) {
                if ((err & 0x8000) == 0) {
                    xs = static_cast<std::uint16_t>(xs + sx);
                    err = static_cast<std::uint16_t>(err - dy);
                }
                ys = static_cast<std::uint16_t>(ys + sy);
                err = static_cast<std::uint16_t>(err + dx);
                pixel(xs, ys);
            }
        }
    }
    void line_from(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2) {
        xs = x1;
        ys = y1;
        line(x2, y2);
    }
    void line_to(std::uint16_t x, std::uint16_t y) {
        xs = xe;
        line(x, y);
    }
    void box(std::uint16_t x, std::uint16_t y, std::uint16_t side) {
        line_from(x, y, static_cast<std::uint16_t>(x + side), y);
        line_from(xe, ye, xe, static_cast<std::uint16_t>(ye + side));
        line_from(xe, ye, static_cast<std::uint16_t>(xe - side), ye);
        line_from(xe, ye, xe, static_cast<std::uint16_t>(ye - side));
    }
    void circle(std::uint16_t xc, std::uint16_t yc, std::uint16_t r) {
        if (r == 0) return;
        std::uint16_t x = 0, y = r;
        auto d = static_cast<std::uint16_t>(3 - 2 * r);
        const auto four = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t dd) {
            pixel(a, b);
            pixel(c, b);
            pixel(a, dd);
            pixel(c, dd);
        };
        const auto add = [](std::uint16_t a, std::uint16_t b) {
            return static_cast<std::uint16_t>(a + b);
        };
        const auto sub = [](std::uint16_t a, std::uint16_t b) {
            return static_cast<std::uint16_t>(a - b);
        };
        while (x <= y) {
            four(add(xc, x), add(yc, y), sub(xc, x), sub(yc, y));
            four(add(xc, y), add(yc, x), sub(xc, y), sub(yc, x));
            if ((d & 0x8000) != 0) {
                d = static_cast<std::uint16_t>(d + 6 + 4 * x);
            } else {
                d = static_cast<std::uint16_t>(d + 10 + 4 * (x - y));
                --y;
            }
            ++x;
        }
    }
};

std::string imm(int v) {
    return " mov #" + std::to_string(v & 0xFFFF) + ",";
}

// Lines in the eight octants, flat, upright, single points, ends off the display (one far off
// in each direction), a chain of LINETO, boxes inside and clipped, circles of radius 0 to 50
// (clipped), and an erasing line and circle; the registers the routines keep.
TEST_F(GlcdRoutines, LinesBoxesAndCirclesDrawTheReferencesPixels) {
    Drawing d;
    Lines body = equates;
    body.insert(body.end(), {" clr.w bpf", " clr.w _glcd_xpos", " clr.w _glcd_ypos",
                             " clr.w _glcd_xpos_end_", " clr.w _glcd_ypos_end_"});
    const std::array<int, 10> kept = {2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    for (const int n : kept) body.push_back(imm(0x1100 * n + n) + "w" + std::to_string(n));
    const auto set_mode = [&](bool on) {
        body.push_back(on ? " bset.b bpf,#2" : " bclr.b bpf,#2");
        d.on = on;
    };
    const auto line = [&](int x1, int y1, int x2, int y2) {
        body.insert(body.end(), {imm(x1) + "w0", " mov w0,_glcd_xpos_start_", imm(y1) + "w0",
                                 " mov w0,_glcd_ypos_start_", imm(x2) + "w6", imm(y2) + "w0",
                                 " call _glcd__line_"});
        d.line_from(static_cast<std::uint16_t>(x1), static_cast<std::uint16_t>(y1),
                    static_cast<std::uint16_t>(x2), static_cast<std::uint16_t>(y2));
    };
    set_mode(true);
    const int cx = 40, cy = 30;
    const std::array<std::array<int, 2>, 8> octants = {
        {{30, 8}, {8, 25}, {-8, 25}, {-30, 8}, {-30, -8}, {-8, -25}, {8, -25}, {30, -8}}};
    for (const auto& [dx, dy] : octants) line(cx, cy, cx + dx, cy + dy);
    line(0, 63, 127, 63);
    line(100, 0, 100, 40);
    line(5, 5, 5, 5);
    line(70, 50, 71, 50);
    line(90, 10, 300, 30);
    line(90, 20, 60, 200);
    line(10, 40, -20, 45);
    line(120, 5, 130, -3);
    // The chain.
    line(2, 2, 20, 10);
    for (const auto& [x, y] : std::array<std::array<int, 2>, 3>{{{20, 30}, {2, 18}, {2, 2}}}) {
        body.insert(body.end(), {imm(x) + "w6", imm(y) + "w0", " call _glcd__lineto_"});
        d.line_to(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
    }
    const auto box = [&](int x, int y, int side) {
        body.insert(body.end(),
                    {imm(x) + "w6", imm(y) + "w7", imm(side) + "w0", " call _glcd__square_"});
        d.box(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
              static_cast<std::uint16_t>(side));
    };
    box(50, 40, 12);
    box(120, 60, 10);
    const auto circle = [&](int x, int y, int r) {
        body.insert(body.end(),
                    {imm(x) + "w6", imm(y) + "w7", imm(r) + "w0", " call _glcd__circle_"});
        d.circle(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                 static_cast<std::uint16_t>(r));
    };
    for (const int r : {0, 1, 20, 31, 50}) circle(64, 32, r);
    body.insert(body.end(), {" mov _glcd_xpos,w0"});
    store_result(body, d.e, 64);
    body.insert(body.end(), {" mov _glcd_ypos,w0"});
    store_result(body, d.e, 32);
    set_mode(false);
    line(0, 63, 127, 63);
    circle(64, 32, 20);
    for (const int n : kept)
        store_result(body, d.e, static_cast<std::uint16_t>(0x1100 * n + n),
                     ("w" + std::to_string(n)).c_str());

    const Lines library =
        library_text(wirings[0], 8, {"_glcd__square_", "_Glcd__Circle_", "_Glcd__LineTo_"});
    // One part of each core family.
    for (const char* device : {devices[0], devices[2]}) {
        Asm_program program(body, library, device);
        sim::Machine& m = program.machine();
        sim::Board& board = m.board();
        board.set_clock(4e6);
        Controllers lcd(wirings[0], 0);
        lcd.attach(board);
        const sim::Stop stop = program.run({}, 0, {200'000'000, {}, false});
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << device << " at " << std::hex << stop.pc;
        for (std::size_t i = 0; i < d.e.results.size(); ++i)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * i)), d.e.results[i])
                << device << ", result " << i;
        int wrong = 0;
        for (int chip = 0; chip < 2; ++chip)
            for (int page = 0; page < 8; ++page)
                for (int col = 0; col < 64; ++col)
                    if (lcd.memory[chip][page][col] != d.e.memory[chip][page][col] && ++wrong < 10)
                        ADD_FAILURE() << device << ": column " << chip * 64 + col << " page "
                                      << page << " holds " << int(lcd.memory[chip][page][col])
                                      << ", the reference " << int(d.e.memory[chip][page][col]);
        EXPECT_EQ(wrong, 0) << device;
        board.detach(lcd);
    }
}

// The clear after drawing on both controllers: every byte 0, the position home, W2 and W3 kept.
TEST_F(GlcdRoutines, ClearEmptiesBothControllers) {
    Lines body = equates;
    body.insert(body.end(),
                {" clr.w bpf", " mov #5,w0", " mov #7,w6", " call _glcd__plot_", " mov #100,w0",
                 " mov #60,w6", " call _glcd__plot_", " mov #9,w0", " mov w0,_glcd_xpos",
                 " mov w0,_glcd_ypos", " mov #0x2222,w2", " mov #0x3333,w3", " call _glcd__cls_"});
    Asm_program program(body, library_text(wirings[1], 8, {"_glcd__cls_", "_glcd__plot_"}));
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    Controllers lcd(wirings[1], 0);
    lcd.attach(m.board());
    ASSERT_EQ(program.run({}, 0, {50'000'000, {}, false}).kind, sim::Stop_kind::self_loop);
    int set = 0;
    for (const auto& chip : lcd.memory)
        for (const auto& page : chip)
            for (const std::uint8_t b : page) set += b != 0;
    EXPECT_EQ(set, 0);
    EXPECT_EQ(m.peek_word(0x902), 0);
    EXPECT_EQ(m.peek_word(0x904), 0);
    EXPECT_EQ(m.w(2), 0x2222);
    EXPECT_EQ(m.w(3), 0x3333);
    EXPECT_EQ(lcd.writes_while_busy, 0);
    m.board().detach(lcd);
}

} // namespace
