// The KS0108 routines: the texts where they are the contract (the strobe by oscillator, the
// pads, a high-byte bus, the block conditions and the #DISABLE forms), and runs of the routines
// alone on the simulator against the model of the two controllers on the pins (a read taken
// before the data delay or after EN fell gets the wrong byte), the display compared with the
// drawings of the same algorithms in C++.

#include "compiler/library/Glcd_routines.h"

#include "Library_fixture.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Asm_program.h"
#include "support/Glcd_reference.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <array>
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

// ---- Runs against the model of the two controllers ----

// The pins as the compiler's settings name them and as the model wires them.
struct Wiring {
    const char* name;
    ks0108::Wiring model;
    Pin_setting dt, rs, en, rw, cs1, cs2;
};

const Wiring wirings[] = {
    {"bus on RB8-RB15, RS RB3, EN RB2, RW RA0, CS1 RA1, CS2 RA2",
     {'B', true, {'B', 3}, {'B', 2}, {'A', 0}, {'A', 1}, {'A', 2}},
     {"PORTB", 8},
     {"PORTB", 3},
     {"PORTB", 2},
     {"PORTA", 0},
     {"PORTA", 1},
     {"PORTA", 2}},
    {"bus on RB0-RB7, RS RA3, EN RA4, RW RA0, CS1 RB9, CS2 RB10",
     {'B', false, {'A', 3}, {'A', 4}, {'A', 0}, {'B', 9}, {'B', 10}},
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
    glcd_draw::Drawing display;
    std::vector<std::uint16_t> results;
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
    // Columns whose pixel is past 65535 are clamped too.
    for (const unsigned column : {10923u, 65535u}) {
        body.insert(body.end(), {" mov #" + std::to_string(column) + ",w0", " mov #1,w6",
                                 " call _glcd__cursor_", " mov _glcd_xpos,w0"});
        store_result(body, e, 127);
    }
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
        if (p.on)
            e.display.plot(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y));
        else
            e.display.unplot(static_cast<std::uint16_t>(p.x), static_cast<std::uint16_t>(p.y));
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
        store_result(body, e, e.display.get(static_cast<int>(p.x), static_cast<int>(p.y)) ? 1 : 0);
    }
    // Byte writes in and off the display: W0 and W1 kept, the column stepped.
    body.insert(body.end(),
                {" mov #70,w0", " mov w0,_glcd_xpos", " mov #2,w0", " mov w0,_glcd_ypos",
                 " mov #0xa5,w0", " mov #0x1234,w1", " call _glcd__writebyte_", " mov #0x5a,w0",
                 " call _glcd__writebyte_"});
    e.display.set_byte(70, 2, 0xA5);
    e.display.set_byte(71, 2, 0x5A);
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
            for (int k = 0; k < 6; ++k, ++x)
                e.display.set_byte(static_cast<int>(x), static_cast<int>(line), font_byte(c, k));
        }
        body.push_back(" mov _glcd_xpos,w0");
        store_result(body, e, static_cast<std::uint16_t>(x));
    };
    // The registers the print keeps, W7 among them (its multiply writes W6 and W7).
    body.insert(body.end(), {" mov #0x5555,w5", " mov #0x6666,w6", " mov #0x7777,w7"});
    print_at(0, 4, "AB");
    print_at(60, 5, "x");
    print_at(123, 7, "q");
    body.push_back(" mov _glcd_ypos,w0");
    store_result(body, e, 0);
    store_result(body, e, 0x5555, "w5");
    store_result(body, e, 0x6666, "w6");
    store_result(body, e, 0x7777, "w7");
    return body;
}

struct Glcd_run {
    const Wiring& wiring;
    double xtal;
    const char* device;
    double busy_us;
};

// The display's bytes as the reference's: both controllers show their RAM from row 0, so the
// glass is the RAM.
void expect_display(const ks0108::Ks0108& lcd, const glcd_draw::Drawing& reference,
                    const std::string& what) {
    EXPECT_EQ(lcd.start_line(0), 0) << what;
    EXPECT_EQ(lcd.start_line(1), 0) << what;
    const std::string difference = glcd_draw::difference(lcd.bitmap(), reference.bitmap());
    EXPECT_TRUE(difference.empty()) << what << ": " << difference;
}

// The driver's bus traffic: every access taken (none refused while busy), every write and data
// read after a status read that found the controllers idle, every data access to one
// controller; and the times of the data sheet kept (no violation: strobe widths and cycles,
// data setup, the bus driven by one side at a time). Gives the status reads that found a
// controller busy.
std::size_t expect_polled_traffic(const ks0108::Ks0108& lcd, const std::string& what) {
    EXPECT_EQ(lcd.violation_report(), "") << what;
    const std::vector<ks0108::Access>& accesses = lcd.accesses();
    std::size_t busy_answers = 0;
    for (std::size_t i = 0; i < accesses.size(); ++i) {
        const ks0108::Access& a = accesses[i];
        EXPECT_TRUE(a.accepted) << what << ", access " << i;
        const bool status = a.read && !a.rs;
        if (status) {
            if ((a.byte & 0x80) != 0) ++busy_answers;
            continue;
        }
        if (a.rs) EXPECT_TRUE(a.chips == 1 || a.chips == 2) << what << ", access " << i;
        const bool idle_before = i > 0 && accesses[i - 1].read && !accesses[i - 1].rs &&
                                 (accesses[i - 1].byte & 0x80) == 0;
        EXPECT_TRUE(idle_before) << what << ", access " << i;
    }
    return busy_answers;
}

// Each run on a fresh pair of controllers: the display's bytes and the results, and the bus
// traffic polled and within the data sheet's times; with the slow controller, the status reads
// found it busy and waited.
TEST_F(GlcdRoutines, TheRoutinesDrawAndReadBackThroughThePins) {
    const Glcd_run runs[] = {
        {wirings[0], 4, devices[0], ks0108::default_busy_us},
        {wirings[0], 8, devices[0], ks0108::default_busy_us},
        {wirings[1], 9, devices[1], ks0108::default_busy_us},
        {wirings[0], 41, devices[2], ks0108::default_busy_us},
        {wirings[1], 80, devices[0], ks0108::default_busy_us},
        {wirings[0], 8, devices[1], ks0108::slow_busy_us},
    };
    for (const Glcd_run& r : runs) {
        const std::string what = std::string(r.wiring.name) + " at Xtal " + std::to_string(r.xtal) +
                                 " on " + r.device + ", busy " + std::to_string(r.busy_us) + " us";
        Expected e;
        const Lines body = calls_body(e);
        Asm_program program(body, library_text(r.wiring, r.xtal), r.device);
        sim::Machine& m = program.machine();
        sim::Board& board = m.board();
        board.set_clock(r.xtal * 1e6 * 0.5);
        ks0108::Ks0108 lcd(r.wiring.model, r.busy_us);
        lcd.attach(board);
        const sim::Stop stop = program.run({}, 0, {50'000'000, {}, false});
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << what << " at " << std::hex << stop.pc;
        for (std::size_t i = 0; i < e.results.size(); ++i)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * i)), e.results[i])
                << what << ", result " << i;
        expect_display(lcd, e.display, what);
        const std::size_t busy_answers = expect_polled_traffic(lcd, what);
        if (r.busy_us == ks0108::slow_busy_us) EXPECT_GT(busy_answers, 0u) << what;
        lcd.detach();
    }
}

// ---- The drawings against the same algorithms in C++ ----

std::string imm(int v) {
    return " mov #" + std::to_string(v & 0xFFFF) + ",";
}

std::uint16_t word(int v) {
    return static_cast<std::uint16_t>(v);
}

// Lines in the eight octants, flat, upright, single points, ends off the display (one far off
// in each direction), a chain of LINETO, boxes inside and clipped, circles of radius 0 to 50
// (clipped), and an erasing line and circle; the registers the routines keep.
TEST_F(GlcdRoutines, LinesBoxesAndCirclesDrawTheReferencesPixels) {
    Expected e;
    glcd_draw::Drawing& d = e.display;
    Lines body = equates;
    body.insert(body.end(), {" clr.w bpf", " clr.w _glcd_xpos", " clr.w _glcd_ypos",
                             " clr.w _glcd_xpos_end_", " clr.w _glcd_ypos_end_"});
    const std::array<int, 10> kept = {2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    for (const int n : kept) body.push_back(imm(0x1100 * n + n) + "w" + std::to_string(n));
    const auto set_mode = [&](bool on) {
        body.push_back(on ? " bset.b bpf,#2" : " bclr.b bpf,#2");
        d.set_drawing(on);
    };
    const auto line = [&](int x1, int y1, int x2, int y2) {
        body.insert(body.end(), {imm(x1) + "w0", " mov w0,_glcd_xpos_start_", imm(y1) + "w0",
                                 " mov w0,_glcd_ypos_start_", imm(x2) + "w6", imm(y2) + "w0",
                                 " call _glcd__line_"});
        d.line(word(x1), word(y1), word(x2), word(y2));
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
        d.line_to(word(x), word(y));
    }
    const auto box = [&](int x, int y, int side) {
        body.insert(body.end(),
                    {imm(x) + "w6", imm(y) + "w7", imm(side) + "w0", " call _glcd__square_"});
        d.box(word(x), word(y), word(side));
    };
    box(50, 40, 12);
    box(120, 60, 10);
    const auto circle = [&](int x, int y, int r) {
        body.insert(body.end(),
                    {imm(x) + "w6", imm(y) + "w7", imm(r) + "w0", " call _glcd__circle_"});
        d.circle(word(x), word(y), word(r));
    };
    for (const int r : {0, 1, 20, 31, 50}) circle(64, 32, r);
    body.insert(body.end(), {" mov _glcd_xpos,w0"});
    store_result(body, e, d.x_position());
    body.insert(body.end(), {" mov _glcd_ypos,w0"});
    store_result(body, e, d.y_position());
    set_mode(false);
    line(0, 63, 127, 63);
    circle(64, 32, 20);
    for (const int n : kept)
        store_result(body, e, static_cast<std::uint16_t>(0x1100 * n + n),
                     ("w" + std::to_string(n)).c_str());

    // The circles leave the position at their centre.
    EXPECT_EQ(e.results.at(0), 64);
    EXPECT_EQ(e.results.at(1), 32);
    const Lines library =
        library_text(wirings[0], 8, {"_glcd__square_", "_Glcd__Circle_", "_Glcd__LineTo_"});
    // One part of each core family.
    for (const char* device : {devices[0], devices[2]}) {
        Asm_program program(body, library, device);
        sim::Machine& m = program.machine();
        sim::Board& board = m.board();
        board.set_clock(4e6);
        ks0108::Ks0108 lcd(wirings[0].model);
        lcd.attach(board);
        const sim::Stop stop = program.run({}, 0, {200'000'000, {}, false});
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << device << " at " << std::hex << stop.pc;
        for (std::size_t i = 0; i < e.results.size(); ++i)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(results + 2 * i)), e.results[i])
                << device << ", result " << i;
        expect_display(lcd, d, device);
        EXPECT_EQ(lcd.violation_report(), "") << device;
        lcd.detach();
    }
}

// The clear after drawing on both controllers, their RAM full before: every byte 0, both
// displays on from row 0, the position home, W2 and W3 kept.
TEST_F(GlcdRoutines, ClearEmptiesBothControllers) {
    Lines body = equates;
    body.insert(body.end(),
                {" clr.w bpf", " mov #5,w0", " mov #7,w6", " call _glcd__plot_", " mov #100,w0",
                 " mov #60,w6", " call _glcd__plot_", " mov #9,w0", " mov w0,_glcd_xpos",
                 " mov w0,_glcd_ypos", " mov #0x2222,w2", " mov #0x3333,w3", " call _glcd__cls_"});
    Asm_program program(body, library_text(wirings[1], 8, {"_glcd__cls_", "_glcd__plot_"}));
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    ks0108::Ks0108 lcd(wirings[1].model);
    lcd.fill_ram(0xA5);
    lcd.attach(m.board());
    ASSERT_EQ(program.run({}, 0, {50'000'000, {}, false}).kind, sim::Stop_kind::self_loop);
    int set = 0;
    for (int chip = 0; chip < 2; ++chip)
        for (int page = 0; page < 8; ++page)
            for (int col = 0; col < 64; ++col) set += lcd.ram(chip, page, col) != 0;
    EXPECT_EQ(set, 0);
    for (int chip = 0; chip < 2; ++chip) {
        EXPECT_TRUE(lcd.display_on(chip)) << chip;
        EXPECT_EQ(lcd.start_line(chip), 0) << chip;
    }
    EXPECT_EQ(m.peek_word(0x902), 0);
    EXPECT_EQ(m.peek_word(0x904), 0);
    EXPECT_EQ(m.w(2), 0x2222);
    EXPECT_EQ(m.w(3), 0x3333);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

} // namespace
