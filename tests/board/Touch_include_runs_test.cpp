// The project's touch include text on the simulated board, against the touch-screen ADC model:
// a program samples the four functions once per pass of a loop, the test setting the pen for
// each pass while the program waits at its label. The pen state, the position (the samples
// scaled to the display), the hotspot tests and the table's answer must be what a C++ reading
// of the include's header gives, every transfer within the converter's timing; and every routine
// keeps the registers it does not return in.

#include "support/Compile_and_run.h"
#include "support/Touch_adc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Pen {
    bool down;
    std::uint16_t x, y;
    bool lifted = false; // lifted while the read takes its samples, before its second Z1
};

struct Board_case {
    const char* device;
    const char* xtal;
    touch_adc::Wiring wiring;
    Lines declares;
    int columns, rows; // the display the position is scaled to
};

// The rectangle of TOUCH_HOTSPOT and the table of TOUCH_HOTSPOTTABLE, as left, top, right,
// bottom; the second and third rectangles overlap the first.
struct Rectangle {
    int left, top, right, bottom;
    bool holds(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
};
constexpr Rectangle spot{10, 20, 40, 30};
const std::vector<Rectangle> keys = {{0, 0, 63, 31}, {32, 0, 127, 63}, {0, 32, 31, 63}};

std::string table_line(const std::string& label, const std::vector<Rectangle>& table) {
    std::string line = label + ": CData As Word " + std::to_string(table.size());
    for (const Rectangle& r : table)
        for (int v : {r.left, r.top, r.right, r.bottom}) line += ", " + std::to_string(v);
    return line;
}

// The sample whose scaled value is the first to reach `value` on a display of `size` pixels.
std::uint16_t sample_for(int value, int size) {
    return static_cast<std::uint16_t>((value * 4096 + size - 1) / size);
}

Lines sampling_program(const Board_case& b, std::size_t passes) {
    const std::string last = std::to_string(passes - 1);
    Lines p = {"    Declare Xtal = " + std::string(b.xtal)};
    p.insert(p.end(), b.declares.begin(), b.declares.end());
    const std::string n = std::to_string(passes);
    p.insert(p.end(), {"    Include \"touch.inc\"",
                       "    Dim K As Byte",
                       "    Dim Act[" + n + "] As Word",
                       "    Dim Pos[" + n + "] As Word",
                       "    Dim Xs[" + n + "] As Word",
                       "    Dim Ys[" + n + "] As Word",
                       "    Dim Hot[" + n + "] As Word",
                       "    Dim Tab[" + n + "] As Word",
                       "    Dim Nothing[" + n + "] As Word",
                       "    For K = 0 To " + last,
                       "Sample:",
                       "        Act[K] = TOUCH_ACTIVE()",
                       "        Pos[K] = TOUCH_READ",
                       "        Xs[K] = Touch_X",
                       "        Ys[K] = Touch_Y",
                       "        Hot[K] = TOUCH_HOTSPOT " + std::to_string(spot.left) + ", " +
                           std::to_string(spot.top) + ", " + std::to_string(spot.right) + ", " +
                           std::to_string(spot.bottom),
                       "        Tab[K] = TOUCH_HOTSPOTTABLE Keys",
                       "        Nothing[K] = TOUCH_HOTSPOTTABLE No_Keys",
                       "    Next",
                       "    Stop",
                       table_line("Keys", keys),
                       table_line("No_Keys", {})});
    return p;
}

std::uint16_t word_at(const sim::Machine& m, const std::string& array, std::size_t k) {
    return m.peek_word(static_cast<std::uint16_t>(m.symbol(array).value_or(0) + 2 * k));
}

// The pens of the passes: up, the corners, each side of every edge of the hotspot, inside
// each rectangle of the table and its overlap, outside them all, and a pen lifted mid-read.
std::vector<Pen> pens_for(const Board_case& b) {
    auto at = [&](int column, int row) {
        return Pen{true, sample_for(column, b.columns), sample_for(row, b.rows)};
    };
    auto just_before = [&](int column, int row) {
        Pen p = at(column, row);
        if (column > 0) --p.x;
        if (row > 0) --p.y;
        return p;
    };
    return {
        {false, 0, 0},
        {true, 0, 0},
        {true, 4095, 4095},
        at(spot.left, spot.top),
        just_before(spot.left, spot.top + 1),
        just_before(spot.left + 1, spot.top),
        at(spot.right, spot.bottom),
        at(spot.right + 1, spot.bottom),
        at(spot.right, spot.bottom + 1),
        just_before(spot.right + 1, spot.bottom + 1),
        at(40, 10),  // the first and the second key
        at(100, 50), // the second
        at(10, 40),  // the third
        at(50, 40),  // none
        {true, 2000, 2000, true},
        {false, 4095, 4095},
    };
}

const Board_case boards[] = {
    {"24FJ64GA002", "8", {}, {}, 128, 64},
    {"33FJ128GP802",
     "80",
     {{'B', 4}, {'B', 5}, {'B', 6}, {'B', 7}},
     {"    Declare Touch_DinPin PORTB.4", "    Declare Touch_DoutPin PORTB.5",
      "    Declare Touch_ClkPin PORTB.6", "    Declare Touch_CsPin PORTB.7",
      "    Declare LCD_X_Res 240", "    Declare LCD_Y_Res 128"},
     240,
     128},
};

} // namespace

TEST(Touch_include_runs, TheFunctionsReadThePenPositionAndHotspots) {
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal);
        const std::vector<Pen> pens = pens_for(b);
        touch_adc::Touch_adc adc(b.wiring);
        Compiled_run run = compile_and_run(sampling_program(b, pens.size()), b.device,
                                           {.max_cycles = 100'000'000, .until = "Sample"},
                                           [&](sim::Machine& m) { adc.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        // The time from the label to halfway between the read's Y and its second Z1, taken
        // from the pass before: the lifted pen's touch ends there.
        double lift_after_us = 0;
        std::uint64_t pass_start = 0;
        for (std::size_t k = 0; k < pens.size(); ++k) {
            ASSERT_EQ(run.stop.kind, sim::Stop_kind::label) << "pass " << k;
            const Pen& pen = pens[k];
            const std::size_t before = adc.conversions().size();
            if (k > 0 && before >= 5) {
                const auto& c = adc.conversions();
                lift_after_us =
                    (m.board().us_of(c[before - 2].cycle) + m.board().us_of(c[before - 1].cycle)) /
                        2 -
                    m.board().us_of(pass_start);
            }
            pass_start = m.cycles();
            adc.set_position(pen.x, pen.y);
            adc.set_pen(pen.down && !pen.lifted);
            if (pen.lifted) {
                const double now = m.board().us_of(m.cycles());
                adc.add_touch(now, now + lift_after_us, pen.x, pen.y);
            }
            m.step();
            run.stop = m.run({.max_cycles = 100'000'000, .until = "Sample"});
        }
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(adc.violation_report(), "");

        for (std::size_t k = 0; k < pens.size(); ++k) {
            SCOPED_TRACE("pass " + std::to_string(k));
            const Pen& pen = pens[k];
            const int column = pen.x * b.columns >> 12, row = pen.y * b.rows >> 12;
            const bool read_down = pen.down && !pen.lifted;
            EXPECT_EQ(word_at(m, "Act", k), pen.down ? 1 : 0);
            const std::uint16_t position =
                read_down ? static_cast<std::uint16_t>(row << 8 | column) : 0xFFFF;
            EXPECT_EQ(word_at(m, "Pos", k), position);
            EXPECT_EQ(word_at(m, "Xs", k), read_down ? column : 0xFFFF);
            EXPECT_EQ(word_at(m, "Ys", k), read_down ? row : 0xFFFF);
            EXPECT_EQ(word_at(m, "Hot", k), read_down && spot.holds(column, row) ? 1 : 0);
            int first = 0;
            for (std::size_t r = 0; r < keys.size() && read_down && first == 0; ++r)
                if (keys[r].holds(column, row)) first = static_cast<int>(r) + 1;
            EXPECT_EQ(word_at(m, "Tab", k), first);
            EXPECT_EQ(word_at(m, "Nothing", k), 0);
        }

        // Each pass: Z1 for TOUCH_ACTIVE, then Z1, X, Y and Z1 for TOUCH_READ; a pen found up
        // ends the read after its first Z1.
        std::vector<std::uint8_t> expected;
        for (const Pen& pen : pens) {
            expected.insert(expected.end(), {touch_adc::read_z1, touch_adc::read_z1});
            if (pen.down)
                expected.insert(expected.end(),
                                {touch_adc::read_x, touch_adc::read_y, touch_adc::read_z1});
        }
        std::vector<std::uint8_t> controls;
        for (const touch_adc::Conversion& c : adc.conversions()) {
            controls.push_back(c.control);
            EXPECT_TRUE(c.completed) << "conversion at cycle " << c.cycle;
        }
        EXPECT_EQ(controls, expected);
    }
}

// Each routine called from assembler with every other register set: W0 is the result, the
// rest come back as they went in.
TEST(Touch_include_runs, TheRoutinesKeepTheirRegisters) {
    const std::vector<std::string> routines = {"_touch__active_", "_touch__read_",
                                               "_touch__hotspot_", "_touch__hotspot_table_"};
    Lines p = {"    Declare Xtal = 8", "    Asm"};
    for (const char* request : {"ACTIVE", "READ", "HOTSPOT", "HOTSPOTTABLE"})
        p.push_back(std::string(".set __SYSCOM_TOUCH_") + request + "_REQ_, 1");
    p.insert(p.end(),
             {".set __SYSCOM_TOUCH_HELPERS_REQ_, 1", "    EndAsm", "    Include \"touch.inc\"",
              "    Dim Bad As Word", "    Dim Results[4] As Word", "    Bad = 0", "    Asm"});
    auto hex = [](int v) { return std::to_string(v); };
    for (std::size_t k = 0; k < routines.size(); ++k) {
        for (int r = 1; r <= 13; ++r) {
            int value = 0xA000 + r * 0x11;
            if (r == 12) value = -1; // W12: the table, set below
            if (value >= 0) p.push_back("    Mov.w #" + hex(value) + ",W" + hex(r));
        }
        // A rectangle that holds the position for the hotspot: W7, W6, W5 and W0.
        p.insert(p.end(), {"    Mov.w #0,W7", "    Mov.w #0,W6", "    Mov.w #127,W5",
                           "    Mov.w #63,W0", "    Mov.w #tbloffset(Keys),W12",
                           "    Call " + routines[k], "    Mov.w W0,Results+" + hex(2 * int(k))});
        for (int r = 1; r <= 13; ++r) {
            const std::string expected = r == 12  ? "#tbloffset(Keys)"
                                         : r == 7 ? "#0"
                                         : r == 6 ? "#0"
                                         : r == 5 ? "#127"
                                                  : "#" + hex(0xA000 + r * 0x11);
            p.insert(p.end(), {"    Mov.w " + expected + ",W0", "    Cp.w W0,W" + hex(r),
                               "    Bra Z,1f", "    Inc.w Bad", "1:"});
        }
    }
    p.insert(p.end(), {"    EndAsm", "    Stop", table_line("Keys", keys)});

    touch_adc::Touch_adc adc;
    adc.set_pen(true);
    adc.set_position(sample_for(100, 128), sample_for(50, 64)); // in the second key only
    const Compiled_run run =
        compile_and_run(p, "24FJ64GA002", {}, [&](sim::Machine& m) { adc.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    EXPECT_EQ(m.ram_word("Bad"), 0);
    EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced";
    const std::vector<std::uint16_t> expected = {1, 50 << 8 | 100, 1, 2};
    for (std::size_t k = 0; k < routines.size(); ++k)
        EXPECT_EQ(word_at(m, "Results", k), expected[k]) << routines[k];
    EXPECT_EQ(adc.violation_report(), "");
}
