// The project's T6963 include text as whole programs on the T6963 controller model: CLS, CLS
// TEXT, CLS GRAPHIC and the CLS item, PRINT with AT, CURSOR, the wrap and the clamps, LCDREAD
// TEXT of a printed character, LCDWRITE, PLOT, UNPLOT, PIXEL and LCDREAD on the graphic area,
// LINE, LINETO, BOX and CIRCLE as the KS0108's routines draw them, the raw command and UDG
// routines, and the registers every routine keeps; on two devices,
// two geometries and a slow controller, without a breach of the controller's rules. And the
// rules of the include texts: the symbols they test stand above the code, and an included text
// whose routines no command asks for adds no code.

#include "platform/Text_list.h"
#include "support/Compile_and_run.h"
#include "support/Compile_fixture.h"
#include "support/Glcd_reference.h"
#include "support/T6963.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Geometry {
    int x_res, y_res, font_width;
    int columns() const { return x_res / font_width; }
    int rows() const { return y_res / 8; }
    Strings declares() const {
        return {"    Declare Lcd_X_Res = " + std::to_string(x_res),
                "    Declare Lcd_Y_Res = " + std::to_string(y_res),
                "    Declare Lcd_Font_Width = " + std::to_string(font_width),
                "    Declare Lcd_Ram_Size = 8192"};
    }
};

constexpr Geometry small{128, 64, 6};
constexpr Geometry large{240, 128, 8};

struct Board_case {
    const char* device;
    int xtal;
    t6963::Wiring wiring;
    Strings declares;
};

// The bus on RB0-7, the control lines on RA0-4.
Board_case slow_crystal() {
    t6963::Wiring w;
    w.cd = {'A', 0};
    w.ce = {'A', 1};
    w.wr = {'A', 2};
    w.rd = {'A', 3};
    w.rst = {'A', 4};
    return {"24FJ64GA002",
            8,
            w,
            {"    Declare Lcd_Cdpin = PORTA.0", "    Declare Lcd_Cepin = PORTA.1",
             "    Declare Lcd_Wrpin = PORTA.2", "    Declare Lcd_Rdpin = PORTA.3",
             "    Declare Lcd_Rstpin = PORTA.4", "    Declare Lcd_Dtport = PORTB"}};
}

// The bus on RB8-15, the control lines on RB0-4, at 40 MIPS.
Board_case fast_crystal() {
    return {"33FJ128GP802",
            80,
            t6963::port_b_wiring(),
            {"    Declare Lcd_Cdpin = PORTB.0", "    Declare Lcd_Cepin = PORTB.1",
             "    Declare Lcd_Wrpin = PORTB.2", "    Declare Lcd_Rdpin = PORTB.3",
             "    Declare Lcd_Rstpin = PORTB.4", "    Declare Lcd_Dtport = PORTBH"}};
}

Strings program(const Board_case& b, const Geometry& g, const Strings& body) {
    Strings p = {"    Declare Xtal = " + std::to_string(b.xtal), "    Declare Lcd_Type = Toshiba"};
    p.insert(p.end(), b.declares.begin(), b.declares.end());
    const Strings layout = g.declares();
    p.insert(p.end(), layout.begin(), layout.end());
    p.push_back("    Include \"t6963.inc\"");
    p.insert(p.end(), body.begin(), body.end());
    p.push_back("    Stop");
    return p;
}

// What the display should show: the text area's rows as the model reads them, and the graphic
// area's pixels.
class Screen {
  public:
    Screen(const Geometry& g, int text_area, int graphic_width)
        : text_(static_cast<std::size_t>(g.rows()), std::string(text_area, ' ')),
          glass_(static_cast<std::size_t>(g.y_res), std::string(graphic_width, '.')), g_(g) {}

    void put(int row, int column, char c) {
        text_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = c;
    }
    void pixel(int x, int y, bool on) {
        glass_.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = on ? '#' : '.';
    }
    // A graphic byte at byte column x of pixel row y: its low font-width bits, bit 0 the right.
    void byte(int x, int y, std::uint8_t value) {
        for (int bit = 0; bit < g_.font_width; ++bit)
            pixel(x * g_.font_width + g_.font_width - 1 - bit, y, (value >> bit & 1) != 0);
    }
    void clear_text() {
        for (std::string& row : text_) std::fill(row.begin(), row.end(), ' ');
    }
    void clear_graphic() {
        for (std::string& row : glass_) std::fill(row.begin(), row.end(), '.');
    }
    const Strings& text() const { return text_; }
    const t6963::Bitmap& glass() const { return glass_; }

  private:
    Strings text_;
    t6963::Bitmap glass_;
    Geometry g_;
};

// The rows where two pictures differ, each as the expected row over the one shown.
std::string differences(const Strings& expected, const Strings& shown) {
    std::string out;
    for (std::size_t y = 0; y < expected.size() && y < shown.size(); ++y)
        if (expected[y] != shown[y])
            out += "row " + std::to_string(y) + "\n  expected " + expected[y] + "\n  shown    " +
                   shown[y] + "\n";
    return out;
}

std::string n(int value) {
    return std::to_string(value);
}

// The text and graphic commands, the display compared with the expected one at each label.
void run_display_program(const Board_case& b, const Geometry& g,
                         double busy_us = t6963::default_busy_us) {
    SCOPED_TRACE(std::string(b.device) + " at Xtal " + n(b.xtal) + ", " + n(g.x_res) + "x" +
                 n(g.y_res) + ", font " + n(g.font_width) + ", busy " + std::to_string(busy_us));
    const int columns = g.columns(), rows = g.rows(), fw = g.font_width;
    const int width = columns * fw;
    const Strings body = {
        "    Dim Ch As Byte",
        "    Dim Bt As Byte",
        "    Dim Px As Byte",
        "    Dim Py As Byte",
        "    Cls",
        "Cleared:",
        "    Print \"Hello\"",
        "    Print At 2, 3, \"Menu\"",
        // The last row's last two cells, then the top row's first; CURSOR clamped to the last
        // row and column.
        "    Cursor " + n(rows - 1) + ", " + n(columns - 2),
        "    Print \"abc\"",
        "    Cursor 99, 99",
        "    Print \"z\"",
        // A CG RAM code as it is, a control code as a space.
        "    Print At 1, 0, 200, 7",
        "    Ch = LcdRead Text 2, 4",
        "Printed:",
        "    Plot 0, 0",
        "    Plot " + n(g.y_res - 1) + ", " + n(width - 1),
        "    Plot 3, " + n(fw),
        "    Plot " + n(g.y_res) + ", 5",
        "    Plot 2, " + n(width),
        "    LcdWrite 5, 1, [$2A, $15]",
        "    Unplot 5, " + n(2 * fw - 2),
        "    Px = Pixel 0, 0",
        "    Py = Pixel 1, 0",
        "    Bt = LcdRead 5, 1",
        "Drawn:",
        "    Cls Text",
        "TextCleared:",
        "    Print \"x\", Cls, \"y\"",
        "ItemCleared:",
        "    Cls Graphic",
        "GraphicCleared:",
        "    Print At 3, 3, \"q\"",
        "    Plot 1, 1",
        "    Cls",
        "AllCleared:",
    };
    t6963::T6963 lcd(b.wiring, t6963::default_ram_size, fw, busy_us);
    lcd.fill_ram(0x5A);
    Compiled_run run = compile_and_run(program(b, g, body), b.device,
                                       {.max_cycles = 100'000'000, .until = "Cleared"},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    // The set-up from the published layout.
    EXPECT_EQ(lcd.text_home(), 0);
    EXPECT_EQ(lcd.text_area(), columns * 3 + 1);
    EXPECT_EQ(lcd.graphic_home(), rows * lcd.text_area());
    EXPECT_EQ(lcd.graphic_area(), columns);
    EXPECT_EQ(lcd.display_mode(), 0x0C);
    EXPECT_EQ(lcd.mode(), 0);
    Screen screen(g, lcd.text_area(), lcd.graphic_area() * fw);
    auto check = [&](const char* label) {
        SCOPED_TRACE(label);
        if (std::string(label) != "Cleared")
            run.stop = run.machine->run({.max_cycles = 100'000'000, .until = label});
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        EXPECT_EQ(differences(screen.text(), lcd.text_lines(rows)), "");
        EXPECT_EQ(differences(screen.glass(), lcd.graphic_bitmap(g.y_res)), "");
    };
    check("Cleared");

    for (int k = 0; k < 5; ++k) screen.put(0, k, "Hello"[k]);
    for (int k = 0; k < 4; ++k) screen.put(2, 3 + k, "Menu"[k]);
    screen.put(rows - 1, columns - 2, 'a');
    screen.put(0, 0, 'c');
    screen.put(rows - 1, columns - 1, 'z');
    screen.put(1, 0, static_cast<char>(200));
    screen.put(1, 1, ' ');
    check("Printed");
    EXPECT_EQ(run.machine->ram_byte("ch"), 'e');
    EXPECT_EQ(run.machine->ram_word("_glcd_xpos"), 2);
    EXPECT_EQ(run.machine->ram_word("_glcd_ypos"), 1);

    screen.pixel(0, 0, true);
    screen.pixel(width - 1, g.y_res - 1, true);
    screen.pixel(fw, 3, true);
    screen.byte(1, 5, 0x2A);
    screen.byte(2, 5, 0x15);
    screen.pixel(2 * fw - 2, 5, false);
    check("Drawn");
    EXPECT_EQ(run.machine->ram_byte("px"), 1);
    EXPECT_EQ(run.machine->ram_byte("py"), 0);
    EXPECT_EQ(run.machine->ram_byte("bt"), 0x28);
    EXPECT_EQ(run.machine->ram_word("_glcd_xpos"), 3); // LCDWRITE's column stepped on

    screen.clear_text();
    check("TextCleared");
    screen.put(0, 0, 'y');
    check("ItemCleared");
    screen.clear_graphic();
    check("GraphicCleared");
    screen.clear_text();
    check("AllCleared");
    EXPECT_EQ(run.machine->ram_word("_glcd_xpos"), 0);
    EXPECT_EQ(run.machine->ram_word("_glcd_ypos"), 0);
    EXPECT_EQ(run.machine->run({.max_cycles = 10'000'000, .until = {}}).kind,
              sim::Stop_kind::self_loop);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

TEST(T6963_runs, TextAndGraphicsOnTheSmallDisplayAtXtal8) {
    run_display_program(slow_crystal(), small);
}

TEST(T6963_runs, TextAndGraphicsOnTheLargeDisplayAtXtal80) {
    run_display_program(fast_crystal(), large);
}

TEST(T6963_runs, TextAndGraphicsWithASlowController) {
    run_display_program(slow_crystal(), small, t6963::slow_busy_us);
}

// One drawing statement and what it does to the reference (nothing for an assignment).
struct Shape {
    std::string statement;
    std::function<void(glcd_draw::Drawing&)> draw;
};

std::uint16_t word(int value) {
    return static_cast<std::uint16_t>(value);
}
Shape line(int set, int x1, int y1, int x2, int y2) {
    return {"    Line " + n(set) + ", " + n(x1) + ", " + n(y1) + ", " + n(x2) + ", " + n(y2),
            [=](glcd_draw::Drawing& d) {
                d.set_drawing(set != 0);
                d.line(word(x1), word(y1), word(x2), word(y2));
            }};
}
Shape line_to(int set, int x, int y) {
    return {"    LineTo " + n(set) + ", " + n(x) + ", " + n(y), [=](glcd_draw::Drawing& d) {
                d.set_drawing(set != 0);
                d.line_to(word(x), word(y));
            }};
}
Shape box(int set, int x, int y, int side) {
    return {"    Box " + n(set) + ", " + n(x) + ", " + n(y) + ", " + n(side),
            [=](glcd_draw::Drawing& d) {
                d.set_drawing(set != 0);
                d.box(word(x), word(y), word(side));
            }};
}
Shape circle(int set, int x, int y, int radius) {
    return {"    Circle " + n(set) + ", " + n(x) + ", " + n(y) + ", " + n(radius),
            [=](glcd_draw::Drawing& d) {
                d.set_drawing(set != 0);
                d.circle(word(x), word(y), word(radius));
            }};
}

// LINE, LINETO, BOX and CIRCLE on a 128 x 64 display, at each label the glass the KS0108
// reference draws from the same statements: lines every way, on from the last end, shapes
// clipped at the edges (a circle's points past the left edge wrap off the display), a circle of
// radius 0, the same shapes erased, and operands from variables. The text position PRINT left
// stays where it was.
void run_drawing_program(const Board_case& b) {
    SCOPED_TRACE(std::string(b.device) + " at Xtal " + n(b.xtal));
    const Geometry g{128, 64, 8};
    struct Phase {
        std::string label;
        std::vector<Shape> shapes;
    };
    const std::vector<Phase> phases = {
        {"Lines",
         {line(1, 0, 0, 127, 63), line(1, 5, 60, 40, 2), line(1, 100, 10, 60, 12),
          line(1, 70, 0, 70, 63), line(1, 20, 30, 20, 30), line_to(1, 90, 50), line_to(1, 120, 5),
          line(1, 100, 60, 140, 70)}},
        {"Shapes",
         {box(1, 10, 10, 20), box(1, 110, 50, 30), circle(1, 64, 32, 20), circle(1, 5, 5, 10),
          circle(1, 30, 40, 0), circle(1, 100, 30, 1)}},
        {"Erased",
         {line(0, 0, 0, 127, 63), box(0, 10, 10, 20), circle(0, 64, 32, 20), line_to(0, 0, 63)}},
        {"Variables",
         {{"    X = 50", {}},
          {"    Y = 20", {}},
          {"    Circle 1, X, Y, R",
           [](glcd_draw::Drawing& d) {
               d.set_drawing(true);
               d.circle(50, 20, 7);
           }},
          {"    Box Set_It, X, Y, R", [](glcd_draw::Drawing& d) { d.box(50, 20, 7); }},
          {"    Line 1, X, Y, X + 20, Y - 15",
           [](glcd_draw::Drawing& d) { d.line(50, 20, 70, 5); }},
          {"    LineTo Set_It, X, 63", [](glcd_draw::Drawing& d) { d.line_to(50, 63); }}}},
    };
    Strings body = {
        "    Dim X As Byte", "    Dim Y As Word", "    Dim R As Byte", "    Dim Set_It As Bit",
        "    R = 7",         "    Set_It = 1",    "    Cls",           "    Print At 2, 3, \"A\"",
        "Cleared:"};
    for (const Phase& phase : phases) {
        for (const Shape& shape : phase.shapes) body.push_back(shape.statement);
        body.push_back(phase.label + ":");
    }
    t6963::T6963 lcd(b.wiring, t6963::default_ram_size, g.font_width);
    Compiled_run run = compile_and_run(program(b, g, body), b.device,
                                       {.max_cycles = 100'000'000, .until = "Cleared"},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    glcd_draw::Drawing reference;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.label);
        for (const Shape& shape : phase.shapes)
            if (shape.draw) shape.draw(reference);
        run.stop = run.machine->run({.max_cycles = 100'000'000, .until = phase.label});
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        EXPECT_EQ(glcd_draw::difference(lcd.graphic_bitmap(g.y_res), reference.bitmap()), "");
    }
    EXPECT_EQ(run.machine->ram_word("_glcd_xpos"), 4);
    EXPECT_EQ(run.machine->ram_word("_glcd_ypos"), 2);
    EXPECT_EQ(lcd.text_code(3, 2), 'A' - 32);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

TEST(T6963_runs, TheDrawingCommandsDrawAsTheKs0108DoesAtXtal8) {
    run_drawing_program(slow_crystal());
}

TEST(T6963_runs, TheDrawingCommandsDrawAsTheKs0108DoesAtXtal80) {
    run_drawing_program(fast_crystal());
}

// Each routine called from an ASM block with the registers loaded with patterns: every register
// but the result comes back as it went in, the drawing routines' among them. The raw command
// routines send a pointer, a byte and a display mode; the UDG routines write a pattern that a
// printed code 129 shows.
TEST(T6963_runs, TheRoutinesKeepTheirRegistersAndSendTheRawCommands) {
    struct Call {
        std::string routine;
        int w0, w6;
        bool result; // W0 is the result
    };
    const std::vector<Call> calls = {
        {"send_toshiba__params_", 0x0102, 0x24, false},
        {"send_toshiba__param_", 0x41, 0xC4, false},
        {"__T6963C_CalcUDGAddress", 0x181, 0, false},
        {"__T6963C_hWriteDisplayData", 0x18, 0, false},
        {"__T6963C_hWriteDisplayData", 0x3C, 0, false},
        {"_glcd__cursor_", 2, 3, false},
        {"__print", 129, 0, false},
        {"_glcd__readtext_", 2, 3, true},
        {"_glcd__plot_", 7, 9, false},
        {"_glcd__readpixel_", 7, 9, true},
        {"_glcd__readbyte_", 1, 9, true},
        {"_glcd__unplot_", 7, 9, false},
        {"_glcd__writebyte_", 0x21, 0, false},
        {"_glcd__readbyte_", 200, 9, true},
        {"send_toshiba__command_", 0, 0x98, false},
        {"_glcd__line_", 7, 9, false},
        {"_glcd__lineto_", 3, 4, false},
        {"_glcd__square_", 2, 9, false}, // W7's pattern puts it and the circle off the display
        {"_glcd__circle_", 3, 20, false},
    };
    Strings body = {"    Dim Bad As Word",
                    "    Dim Results[20] As Word",
                    "    Bad = 0",
                    "    Cls",
                    "    Print At 0, 0, \"A\"",
                    "    Plot 0, 0",
                    "    Px = Pixel 0, 0",
                    "    Px = LcdRead 0, 0",
                    "    Px = LcdRead Text 0, 0",
                    "    LcdWrite 0, 0, [0]",
                    "    Line 1, 0, 0, 1, 1",
                    "    LineTo 1, 2, 2",
                    "    Box 1, 0, 0, 1",
                    "    Circle 1, 5, 5, 1",
                    "    Cls",
                    "    Asm"};
    body.insert(body.begin(), "    Dim Px As Byte");
    int index = 0;
    for (const Call& c : calls) {
        for (int r = 1; r <= 13; ++r)
            body.push_back("    Mov.w #" + n(0xA000 + r * 0x11) + ",W" + n(r));
        body.push_back("    Mov.w #" + n(c.w0) + ",W0");
        body.push_back("    Mov.w #" + n(c.w6) + ",W6");
        if (c.routine == "_glcd__writebyte_")
            body.insert(body.end(),
                        {"    Mov.w #1,W1", "    Mov.w W1,_GLCD_XPOS", "    Mov.w #9,W1",
                         "    Mov.w W1,_GLCD_YPOS", "    Mov.w #" + n(0xA011) + ",W1"});
        body.push_back("    Call " + c.routine);
        body.push_back("    Mov.w W0,Results+" + n(2 * index++));
        for (int r = 1; r <= 13; ++r) {
            const int expected = r == 6 ? c.w6 : 0xA000 + r * 0x11;
            body.insert(body.end(), {"    Mov.w #" + n(expected) + ",W0", "    Cp.w W0,W" + n(r),
                                     "    Bra Z,1f", "    Inc.w Bad", "1:"});
        }
    }
    body.push_back("    EndAsm");
    // The raw command and UDG routines are asked for as TOSHIBA_COMMAND and TOSHIBA_UDG ask.
    Strings p = program(slow_crystal(), small, body);
    const auto include = std::find(p.begin(), p.end(), "    Include \"t6963.inc\"");
    p.insert(include,
             {"    Asm", ".set __SYSCOM_GLCD_COMMAND_REQ_, 1", ".set __SYSCOM_GLCD_PARAM_REQ_, 1",
              ".set __SYSCOM_GLCD_PARAMS_REQ_, 1", ".set __SYSCOM_GLCD_UDG_REQ_, 1", "    EndAsm"});
    t6963::T6963 lcd(slow_crystal().wiring);
    Compiled_run run = compile_and_run(p, "24FJ64GA002", {.max_cycles = 50'000'000, .until = {}},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(run.machine->ram_word("bad"), 0);
    const std::uint32_t results = run.machine->symbol("results").value_or(0);
    auto result = [&](std::size_t k) {
        return run.machine->peek_word(static_cast<std::uint16_t>(results + 2 * k));
    };
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (!calls[k].result) {
            EXPECT_EQ(result(k), calls[k].w0) << calls[k].routine << " #" << k;
        }
    }
    EXPECT_EQ(result(7), 129);   // the CG RAM code read back as it is
    EXPECT_EQ(result(9), 1);     // the pixel plotted
    EXPECT_EQ(result(10), 0x10); // pixel 7 is the second from the left of byte column 1
    EXPECT_EQ(result(13), 0);    // off the display
    // The raw commands: byte 0x41 at 0x0102, the display mode graphic only.
    EXPECT_EQ(lcd.ram(0x0102), 0x41);
    EXPECT_EQ(lcd.display_mode(), 0x08);
    // The UDG bytes at code 0x81 of the CG RAM, and the code printed at row 3, column 2.
    const auto pattern = lcd.cg_pattern(0x81);
    EXPECT_EQ(pattern[0], 0x18);
    EXPECT_EQ(pattern[1], 0x3C);
    EXPECT_EQ(lcd.text_code(2, 3), 0x81);
    // The byte written over the pixel cleared.
    EXPECT_EQ(lcd.ram(lcd.graphic_home() + 9 * lcd.graphic_area() + 1), 0x21);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// TOSHIBA_COMMAND and TOSHIBA_UDG as statements on the controller: a command alone, with a
// byte and with a word parameter from constants, variables and elements (a variable or an
// element is a byte unless cast to WORD, an expression a word unless cast); a pattern from items
// of several kinds (a negative constant among them) and a code-memory table, then the
// character printed.
TEST(T6963_runs, TheCommandsDriveTheController) {
    const Strings body = {
        "    Dim B As Byte",
        "    Dim W As Word",
        "    Dim BA[3] As Byte",
        "    Dim WA[2] As Word",
        "    GoTo Over_Table",
        "Tail: CData $66, $77, $88",
        "Over_Table:",
        "    B = $11",
        "    W = $3322",
        "    BA[1] = $44",
        "    WA[1] = $0200",
        "    Cls",
        "    Toshiba_Command $24, $0102",
        "    Toshiba_Command $C4, $41",
        "    Toshiba_Command $24, Word WA[1]",
        "    Toshiba_Command $C0, B",
        "    Toshiba_Command $C0, BA[1]",
        "    Toshiba_Command $C0, Byte W + 1",
        "    Toshiba_UDG 130, [B, W, BA[1], -1, Tail\\3]",
        "    Print At 1, 0, 130",
        "    Toshiba_Command $94",
    };
    t6963::T6963 lcd(slow_crystal().wiring);
    Compiled_run run = compile_and_run(program(slow_crystal(), small, body), "24FJ64GA002",
                                       {.max_cycles = 50'000'000, .until = {}},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(lcd.ram(0x0102), 0x41);
    EXPECT_EQ(lcd.ram(0x0200), 0x11);
    EXPECT_EQ(lcd.ram(0x0201), 0x44);
    EXPECT_EQ(lcd.ram(0x0202), 0x23); // the low byte of the word expression
    EXPECT_EQ(lcd.cg_pattern(130),
              (std::array<std::uint8_t, 8>{0x11, 0x22, 0x33, 0x44, 0xFF, 0x66, 0x77, 0x88}));
    EXPECT_EQ(lcd.text_code(0, 1), 130);
    EXPECT_EQ(lcd.display_mode(), 0x04); // the text on, the graphics off
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

class T6963_include_rules : public Compile_fixture, public ::testing::Test {};

// The request and DECLARE symbols the include text tests are set above the code, so its
// .ifdef lines see them wherever the text stands: here after the commands, spliced in as the
// preprocessor splices an INCLUDE.
TEST_F(T6963_include_rules, TheTestedSymbolsStandAboveTheCode) {
    prepare_installed("24FJ64GA002");
    Strings p = program(slow_crystal(), small, {"    Print At 1, 1, \"A\"", "    Plot 1, 2"});
    p.erase(std::find(p.begin(), p.end(), "    Include \"t6963.inc\""));
    TextList text;
    ASSERT_TRUE(text.load_from_file(runtime_includes() + "t6963.inc"));
    p.insert(p.end() - 1, text.begin(), text.end());
    ASSERT_TRUE(compile(p)) << ::testing::PrintToString(report_lines());
    // The saved file has its names' case restored.
    Strings lines = asm_file_lines();
    for (std::string& line : lines)
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto first = [&](const std::string& text) {
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].find(text) != std::string::npos) return static_cast<int>(k);
        return -1;
    };
    const int code = first(".text");
    ASSERT_GT(code, 0);
    for (const char* symbol :
         {".set __syscom_glcd_helpers_req_", ".set __syscom_glcd_print_req_",
          ".set __syscom_glcd_plot_req_", ".set __syscom_glcd_cursor_req_", ".set __lcd_cdport",
          ".set __lcd_dtport", ".set __lcd_rstpin", ".set __lcd_text_area",
          ".set __lcd_graphic_home_address", ".set __lcd_cgram_home_address"}) {
        SCOPED_TRACE(symbol);
        const int at = first(symbol);
        EXPECT_GE(at, 0);
        EXPECT_LT(at, code);
    }
    EXPECT_GT(first(".ifdef __syscom_glcd_print_req_"), code);
}

// A program that includes the text but uses no display command gets not one byte more.
TEST_F(T6963_include_rules, AnUnrequestedTextAddsNoCode) {
    auto bytes_used = [&](bool include) {
        prepare_installed("24FJ64GA002");
        Strings p = program(slow_crystal(), small, {"    Dim V As Word", "    V = V + 3"});
        if (!include) p.erase(std::find(p.begin(), p.end(), "    Include \"t6963.inc\""));
        EXPECT_TRUE(compile(p)) << ::testing::PrintToString(report_lines());
        const Strings report = report_lines();
        return report.size() > 1 ? report[1] : std::string();
    };
    const std::string without = bytes_used(false);
    EXPECT_NE(without.find("Program Compiled OK."), std::string::npos) << without;
    EXPECT_EQ(bytes_used(true), without);
}

} // namespace
