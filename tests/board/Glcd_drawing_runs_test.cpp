// PLOT, UNPLOT, LINE, LINETO, BOX and CIRCLE as whole programs on a KS0108 display: each program
// draws many shapes, and the glass at each of its labels is the C++ reference's drawing of the
// same statements, pixel for pixel, without a breach of the controllers' timing; on the three
// devices, at several crystals, with the bus on a high byte or the control lines moved off the
// default bus, and once with a slow controller whose busy time the driver must wait out. And the
// commands' errors as a program reports them.

#include "support/Compile_and_run.h"
#include "support/Glcd_reference.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using glcd_draw::Drawing;

std::uint16_t word(int value) {
    return static_cast<std::uint16_t>(value);
}

// One statement and what it does to the reference (nothing for an assignment).
struct Step {
    std::string statement;
    std::function<void(Drawing&)> draw;
};

// A program's steps up to a label, where the glass is compared.
struct Phase {
    std::string label;
    std::vector<Step> steps;
};

// Constant operands, each statement's text from the same numbers the reference draws.
std::string n(int value) {
    return std::to_string(value);
}
Step plot(int y, int x) {
    return {"PLOT " + n(y) + ", " + n(x), [=](Drawing& d) { d.plot(word(x), word(y)); }};
}
Step unplot(int y, int x) {
    return {"UNPLOT " + n(y) + ", " + n(x), [=](Drawing& d) { d.unplot(word(x), word(y)); }};
}
Step line(int set, int x1, int y1, int x2, int y2) {
    return {"LINE " + n(set) + ", " + n(x1) + ", " + n(y1) + ", " + n(x2) + ", " + n(y2),
            [=](Drawing& d) {
                d.set_drawing(set != 0);
                d.line(word(x1), word(y1), word(x2), word(y2));
            }};
}
Step line_to(int set, int x, int y) {
    return {"LINETO " + n(set) + ", " + n(x) + ", " + n(y), [=](Drawing& d) {
                d.set_drawing(set != 0);
                d.line_to(word(x), word(y));
            }};
}
Step box(int set, int x, int y, int side) {
    return {"BOX " + n(set) + ", " + n(x) + ", " + n(y) + ", " + n(side), [=](Drawing& d) {
                d.set_drawing(set != 0);
                d.box(word(x), word(y), word(side));
            }};
}
Step circle(int set, int x, int y, int radius) {
    return {"CIRCLE " + n(set) + ", " + n(x) + ", " + n(y) + ", " + n(radius), [=](Drawing& d) {
                d.set_drawing(set != 0);
                d.circle(word(x), word(y), word(radius));
            }};
}
Step statement(const std::string& text) {
    return {text, {}};
}

// The board a run uses: the device, its crystal, the pins as the model wires them and the
// declarations that put them there, and the controllers' busy time.
struct Board_case {
    const char* device;
    int xtal;
    ks0108::Wiring wiring;
    Strings declares;
    double busy_us = ks0108::default_busy_us;
};

ks0108::Wiring high_byte_bus() {
    ks0108::Wiring w;
    w.data_high = true;
    return w;
}
// The bus on the default PORTB low byte, RS and E moved to RA3 and RA4.
ks0108::Wiring moved_controls() {
    ks0108::Wiring w;
    w.rs = {'A', 3};
    w.en = {'A', 4};
    return w;
}
const Strings high_byte_declares = {"    Declare Lcd_Dtport = PORTBH"};
const Strings moved_control_declares = {"    Declare Lcd_Rspin = PORTA.3",
                                        "    Declare Lcd_Enpin = PORTA.4"};

std::string where(const Board_case& b) {
    return std::string(b.device) + " at Xtal " + std::to_string(b.xtal) + ", bus on RB" +
           (b.wiring.data_high ? "8-15" : "0-7") + ", busy " + std::to_string(b.busy_us) + " us";
}

const Strings declarations = {
    "    Dim B As Byte",  "    Dim W As Word", "    Dim D As Dword",
    "    Dim S As SWord", "    Dim T As Bit",
};

// The program: the board's declarations, the variables, each phase's statements and its label.
Strings program_for(const Board_case& b, const std::vector<Phase>& phases) {
    Strings p = {"    Declare Xtal = " + std::to_string(b.xtal), "    Declare Lcd_Type = KS0108"};
    p.insert(p.end(), b.declares.begin(), b.declares.end());
    p.insert(p.end(), declarations.begin(), declarations.end());
    for (const Phase& phase : phases) {
        for (const Step& s : phase.steps) p.push_back("    " + s.statement);
        p.push_back(phase.label + ":");
    }
    p.push_back("    Stop");
    return p;
}

// Compiles and runs the phases on the board, the glass at each label compared with the
// reference's drawing of the steps so far; no violation of the controllers' times. Gives the
// status reads that found a controller busy.
std::size_t expect_phases(const Board_case& b, const std::vector<Phase>& phases) {
    SCOPED_TRACE(where(b));
    ks0108::Ks0108 lcd(b.wiring, b.busy_us);
    Compiled_run run =
        compile_and_run(program_for(b, phases), b.device, {.until = phases.front().label},
                        [&](sim::Machine& m) { lcd.attach(m.board()); });
    EXPECT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    if (!run.built) return 0;
    Drawing reference;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const Phase& phase = phases[i];
        if (i > 0)
            run.stop = run.machine->run(
                {.max_cycles = run.machine->cycles() + 20'000'000, .until = phase.label});
        EXPECT_EQ(run.stop.kind, sim::Stop_kind::label) << phase.label;
        for (const Step& s : phase.steps)
            if (s.draw) s.draw(reference);
        const std::string difference = glcd_draw::difference(lcd.screen(), reference.bitmap());
        EXPECT_TRUE(difference.empty()) << "at " << phase.label << ": " << difference;
    }
    EXPECT_EQ(lcd.violation_report(), "");
    std::size_t busy_answers = 0;
    for (const ks0108::Access& a : lcd.accesses())
        if (a.read && !a.rs && (a.byte & 0x80) != 0) ++busy_answers;
    lcd.detach();
    return busy_answers;
}

// Pixels on the display, at its corners and the controllers' border, and off it by one and far
// off (65535, -1); then each operand as a byte, word, dword (its low word), signed word and
// expression, the set operand among them.
const std::vector<Phase> pixels_and_operands = {
    {"Pixels", {plot(0, 0),     plot(63, 127),  plot(64, 127),  plot(63, 128),  plot(65535, 5),
                plot(5, 65535), plot(-1, 10),   plot(7, 63),    plot(8, 64),    plot(31, 64),
                plot(31, 65),   unplot(31, 64), unplot(64, 10), unplot(5, 128), plot(20, 10),
                plot(21, 10),   unplot(20, 10), unplot(63, 0),  plot(62, 126),  plot(40, 256)}},
    {"Operands",
     {statement("B = 63"),
      statement("W = 127"),
      statement("D = $10020"),
      statement("S = -2"),
      statement("T = 1"),
      {"PLOT B - 1, W - 1", [](Drawing& d) { d.plot(126, 62); }},
      {"PLOT D, 40", [](Drawing& d) { d.plot(40, 32); }},
      {"PLOT 10, S", [](Drawing& d) { d.plot(word(-2), 10); }},
      {"PLOT 10, S + 12", [](Drawing& d) { d.plot(10, 10); }},
      {"PLOT B / 2, W - B", [](Drawing& d) { d.plot(64, 31); }},
      {"PLOT B - 60, W * 2", [](Drawing& d) { d.plot(254, 3); }},
      {"UNPLOT D - 32, S + 2", [](Drawing& d) { d.unplot(0, 0); }},
      {"LINE T, W / 2, B, S + 90, B / 3",
       [](Drawing& d) {
           d.set_drawing(true);
           d.line(63, 63, 88, 21);
       }},
      {"LINETO B - 62, D + 70, S", [](Drawing& d) { d.line_to(102, word(-2)); }},
      {"BOX T, S + 110, B - 3, B / 7",
       [](Drawing& d) {
           d.set_drawing(true);
           d.box(108, 60, 9);
       }},
      {"CIRCLE 1, W / 4, D, B / 3",
       [](Drawing& d) {
           d.set_drawing(true);
           d.circle(31, 32, 21);
       }},
      {"CIRCLE T, S, 20, 10",
       [](Drawing& d) {
           d.set_drawing(true);
           d.circle(word(-2), 20, 10);
       }},
      statement("T = 0"),
      {"LINE T, W / 2, B, S + 90, B / 3",
       [](Drawing& d) {
           d.set_drawing(false);
           d.line(63, 63, 88, 21);
       }},
      statement("B = 0"),
      {"BOX B, S + 110, 60, 9",
       [](Drawing& d) {
           d.set_drawing(false);
           d.box(108, 60, 9);
       }}}},
};

// Lines: a LINETO before any LINE (from where the line words start, 0 and 0: the simulator's
// RAM starts cleared); the eight octants and the diagonals between them from the centre;
// horizontal and vertical each way; single points; ends just and far off the display in each
// direction, a start off it; a LINETO chain after a LINE, and erasing lines.
const std::vector<Phase> lines = {
    {"First", {line_to(1, 20, 10)}},
    {"Octants",
     {line(1, 64, 32, 104, 42), line(1, 64, 32, 74, 57), line(1, 64, 32, 54, 57),
      line(1, 64, 32, 24, 42), line(1, 64, 32, 24, 22), line(1, 64, 32, 54, 7),
      line(1, 64, 32, 74, 7), line(1, 64, 32, 104, 22), line(1, 64, 32, 84, 52),
      line(1, 64, 32, 44, 12), line(1, 0, 63, 127, 63), line(1, 127, 0, 0, 0), line(1, 0, 1, 0, 62),
      line(1, 127, 62, 127, 1), line(1, 5, 5, 5, 5), line(1, 127, 63, 127, 63),
      line(1, 90, 60, 91, 61)}},
    {"Off",
     {line(1, 100, 10, 1000, 20), line(1, 20, 50, -1000, 40), line(1, 30, 40, 35, 1000),
      line(1, 90, 30, 95, -1000), line(1, 120, 60, 130, 70), line(1, 5, 3, -5, -3),
      line(1, 200, 40, 110, 50), line(1, -1, -1, 10, 10), line(1, 70, 20, 70, 64)}},
    {"Chain",
     {line(1, 10, 20, 30, 25), line_to(1, 40, 50), line_to(1, 10, 50), line_to(1, 10, 20),
      line(0, 0, 63, 127, 63), line(0, 64, 32, 104, 42), line_to(0, 64, 32), line_to(1, 50, 60)}},
};

// Boxes inside and clipped at (120, 60), of side 0 and of a negative side; a LINETO after a
// box; circles of radius 0, 1, 20, 31 and 50 (clipped) and one whose centre is off the
// display; then a box, a circle and a line erased.
const std::vector<Phase> shapes = {
    {"Drawn",
     {box(1, 10, 10, 20), box(1, 120, 60, 10), box(1, 2, 50, 0), box(1, 60, 50, -10),
      line_to(1, 90, 5), circle(1, 64, 32, 0), circle(1, 64, 32, 1), circle(1, 64, 32, 20),
      circle(1, 64, 32, 31), circle(1, 64, 32, 50), circle(1, 5, 60, 12)}},
    {"Erased", {box(0, 10, 10, 20), circle(0, 64, 32, 20), line(0, 0, 32, 127, 32)}},
};

const Board_case boards[] = {
    {"24FJ64GA002", 4, high_byte_bus(), high_byte_declares},
    {"24HJ128GP502", 40, high_byte_bus(), high_byte_declares},
    {"33FJ128GP802", 80, moved_controls(), moved_control_declares},
    {"24FJ64GA002", 8, moved_controls(), moved_control_declares, ks0108::slow_busy_us},
};

} // namespace

TEST(GlcdDrawingRuns, PixelsOnAndOffTheDisplayAndEveryKindOfOperand) {
    expect_phases(boards[0], pixels_and_operands);
}

TEST(GlcdDrawingRuns, LinesInEveryDirectionOnAndOffTheDisplay) {
    expect_phases(boards[1], lines);
}

TEST(GlcdDrawingRuns, BoxesAndCirclesClippedAndErased) {
    expect_phases(boards[2], shapes);
}

// With the data sheet's busy time the driver reads the status until the controller is idle:
// the reads find it busy, and nothing is refused.
TEST(GlcdDrawingRuns, TheDriverWaitsOutASlowController) {
    EXPECT_GT(expect_phases(boards[3], pixels_and_operands), 0u);
}

namespace {

// The report's lines with the source's folder left out of "In file [...]".
Strings without_folder(Strings lines) {
    for (std::string& line : lines) {
        const std::size_t open = line.find("In file [");
        const std::size_t name = line.find("prog.bas]");
        if (open != std::string::npos && name != std::string::npos)
            line.erase(open + 9, name - (open + 9));
    }
    return lines;
}

} // namespace

// A drawing command without a graphic display is refused, each on its own line and nothing else
// reported; on the KS0108 a missing comma and a missing operand are reported where they are.
TEST(GlcdDrawingRuns, TheCommandsErrorsAsTheProgramReportsThem) {
    struct Case {
        Strings program;
        Strings report;
    };
    const std::string at = "Error at Line [";
    const std::string in = "]\tIn file [prog.bas]\t*** ";
    const std::string not_declared = "Graphic LCD not Declared! ***";
    const std::string comma = "Comma missing, or command terminated incorrectly! ***";
    const std::string missing = "Item is Missing! ***";
    const Case cases[] = {
        {{"    Dim W As Word", "    PLOT 1, 1", "    W = 2", "    LINE 1, 0, 0, W, 63",
          "    LINETO 1, 5, 5", "    BOX 0, 1, 2, 3", "    CIRCLE 1, 64, 32, W", "    UNPLOT W, 1",
          "    Stop"},
         {"ERROR", at + "3" + in + not_declared, at + "5" + in + not_declared,
          at + "6" + in + not_declared, at + "7" + in + not_declared, at + "8" + in + not_declared,
          at + "9" + in + not_declared}},
        {{"    Declare Lcd_Type = KS0108", "    Declare Lcd_Dtport = PORTBH", "    Dim W As Word",
          "    CIRCLE 1, 64, 32", "    PLOT 3", "    LINE 1 0, 0, 5, 5", "    LINETO 1, W",
          "    BOX 1, 2, 3,", "    UNPLOT , 4", "    Stop"},
         {"ERROR", at + "5" + in + comma, at + "6" + in + comma, at + "7" + in + comma,
          at + "8" + in + comma, at + "9" + in + missing, at + "10" + in + missing}},
    };
    for (const Case& c : cases) {
        const Compiled_run run = compile_and_run(c.program, "24FJ64GA002");
        EXPECT_FALSE(run.built);
        EXPECT_EQ(without_folder(run.errors), c.report) << ::testing::PrintToString(c.program);
    }
}
