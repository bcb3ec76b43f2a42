// PRINT, CLS and CURSOR as whole programs on a KS0108 display of two controllers on the pins:
// characters, texts, numbers and variables in 6 x 8 cells, the wrap to the next line and from
// the last line to the top, AT and CURSOR in range and clamped, the INVERSE, XOR and OR
// attributes alone and together over text already drawn, and the clear of a display full of
// bytes; each compared pixel for pixel with the text drawn in C++, without a breach of the
// controllers' timing, on the three devices at several crystals.

#include "support/Compile_and_run.h"
#include "support/Glcd_text_reference.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using glcd_text::Text_screen;

// The board a run uses: the device, its crystal, the display's wiring and the declarations that
// put it there.
struct Board_case {
    const char* device;
    int xtal;
    ks0108::Wiring wiring;
    Strings declares;
};

ks0108::Wiring control_lines_moved() {
    ks0108::Wiring w;
    w.rs = {'B', 8};
    w.en = {'B', 9};
    return w;
}

const Board_case boards[] = {
    {"24FJ64GA002", 8, {'B', true}, {"    Declare Lcd_Dtport = PORTBH"}},
    {"24HJ128GP502", 40, {'B', true}, {"    Declare Lcd_Dtport = PORTBH"}},
    {"33FJ128GP802", 80, {'B', true}, {"    Declare Lcd_Dtport = PORTBH"}},
    {"24FJ64GA002",
     4,
     control_lines_moved(),
     {"    Declare Lcd_Rspin = PORTB.8", "    Declare Lcd_Enpin = PORTB.9"}},
};

std::string where(const Board_case& b) {
    return std::string(b.device) + " at Xtal " + std::to_string(b.xtal) + ", bus on R" +
           b.wiring.data_port + (b.wiring.data_high ? "8-15" : "0-7");
}

// A program and the display the C++ text draws for it, at each of its labels.
class Script {
  public:
    // A line of the program and what it does to the display.
    void line(const std::string& text, const std::function<void(Text_screen&)>& draw = {}) {
        body_.push_back("    " + text);
        if (draw) draw(screen_);
    }
    void label(const std::string& name) {
        body_.push_back(name + ":");
        marks_.push_back({name, screen_.bitmap(), screen_.x(), screen_.line()});
    }
    Text_screen& screen() { return screen_; }

    struct Mark {
        std::string label;
        ks0108::Bitmap bitmap;
        int x, line;
    };
    const std::vector<Mark>& marks() const { return marks_; }

    Strings program(const Board_case& b) const {
        Strings p = {"    Declare Xtal = " + std::to_string(b.xtal)};
        p.insert(p.end(), b.declares.begin(), b.declares.end());
        p.insert(p.end(), {"    Declare Lcd_Type = KS0108", "    Include \"glcd_font.inc\""});
        p.insert(p.end(), body_.begin(), body_.end());
        p.push_back("    Stop");
        return p;
    }

  private:
    Strings body_;
    Text_screen screen_;
    std::vector<Mark> marks_;
};

// The rows where two bitmaps differ, each as the expected row over the one shown.
std::string differences(const ks0108::Bitmap& expected, const ks0108::Bitmap& shown) {
    std::string out;
    for (std::size_t y = 0; y < expected.size() && y < shown.size(); ++y)
        if (expected[y] != shown[y])
            out += "row " + std::to_string(y) + "\n  expected " + expected[y] + "\n  shown    " +
                   shown[y] + "\n";
    return out;
}

// The script's program on the board, the display compared at each label and at the end, with
// the display filled with fill first.
void run_script(const Script& script, const Board_case& b, double busy_us = ks0108::default_busy_us,
                std::uint8_t fill = 0x5A) {
    SCOPED_TRACE(where(b));
    ks0108::Ks0108 lcd(b.wiring, busy_us);
    lcd.fill_ram(fill);
    const auto& marks = script.marks();
    ASSERT_FALSE(marks.empty());
    Compiled_run run = compile_and_run(script.program(b), b.device,
                                       {.max_cycles = 200'000'000, .until = marks.front().label},
                                       [&](sim::Machine& m) { lcd.attach(m.board()); });
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const Script::Mark& mark = marks[k];
        SCOPED_TRACE("at " + mark.label);
        if (k > 0) run.stop = run.machine->run({.max_cycles = 200'000'000, .until = mark.label});
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        EXPECT_EQ(differences(mark.bitmap, lcd.bitmap()), "");
        EXPECT_TRUE(lcd.display_on(0) && lcd.display_on(1));
        EXPECT_EQ(lcd.start_line(0), 0);
        EXPECT_EQ(lcd.start_line(1), 0);
        EXPECT_EQ(run.machine->ram_word("_glcd_xpos"), mark.x);
        EXPECT_EQ(run.machine->ram_word("_glcd_ypos"), mark.line);
    }
    EXPECT_EQ(run.machine->run({.max_cycles = 200'000'000}).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(lcd.violation_report(), "");
    lcd.detach();
}

// The characters, texts, numbers and variables, placed by AT and CURSOR and wrapped.
Script text_script() {
    Script s;
    for (const char* d :
         {"Dim BV As Byte", "Dim WV As Word", "Dim DV As Dword", "Dim L As Word", "Dim C As Word",
          "Dim S As String * 8", "BV = 65", "WV = $1F3A", "DV = 123456", "S = \"str\""})
        s.line(d);
    s.line("CLS", [](Text_screen& t) { t.cls(); });
    s.label("Cleared");
    // From home: a character, texts inline and from code memory, numbers and variables.
    s.line("PRINT \"A\", \"Ok\", \"Hello\"", [](Text_screen& t) { t.print("AOkHello"); });
    s.line("PRINT BV, BV + 1, \" \", DEC WV, \"/\", HEX4 WV, \"/\", DEC DV",
           [](Text_screen& t) { t.print("AB 7994/1F3A/123456"); });
    s.line("PRINT AT 1, 0, S, IHEX2 10, SDEC -5, BIN3 BV", [](Text_screen& t) {
        t.cursor(1, 0);
        t.print("str$0A-5001");
    });
    s.label("Printed");
    // AT with constants and variables, and a text that runs past the end of its line: its cell
    // at column 120 still fits, the next, at 126, starts the next line.
    s.line("PRINT AT 2, 3, \"at\"", [](Text_screen& t) {
        t.cursor(2, 3);
        t.print("at");
    });
    s.line("L = 3");
    s.line("C = 19");
    s.line("PRINT AT L, C, \"wrapped\"", [](Text_screen& t) {
        t.cursor(3, 19);
        t.print("wrapped");
    });
    // The last cell of the last line, then the top line; a text that starts with a bracket.
    s.line("CURSOR 7, 20", [](Text_screen& t) { t.cursor(7, 20); });
    s.line("PRINT \"[]\"", [](Text_screen& t) { t.print("[]"); });
    s.label("Wrapped");
    // CURSOR in range, and clamped: the column to 127 (the next character starts the next
    // line), the line to 7.
    s.line("CURSOR 5, 2", [](Text_screen& t) { t.cursor(5, 2); });
    s.line("PRINT \"c5\"", [](Text_screen& t) { t.print("c5"); });
    s.line("CURSOR 5, 30", [](Text_screen& t) { t.cursor(5, 30); });
    s.label("Clamped");
    s.line("PRINT \"n\"", [](Text_screen& t) { t.print('n'); });
    s.line("L = 300");
    s.line("C = 4");
    s.line("CURSOR L, C", [](Text_screen& t) { t.cursor(300, 4); });
    s.line("PRINT \"7\"", [](Text_screen& t) { t.print('7'); });
    s.line("CURSOR 9, 255", [](Text_screen& t) { t.cursor(9, 255); });
    s.line("PRINT \"t\"", [](Text_screen& t) { t.print('t'); });
    // Codes outside the drawn ones print their blank cells, erasing what was there: 200 as a
    // number and a variable, 127, and a control code.
    s.line("BV = 200");
    s.line("PRINT AT 0, 1, 200, BV, 127, 10", [](Text_screen& t) {
        t.cursor(0, 1);
        for (const std::uint8_t c : {200, 200, 127, 10}) t.print(c);
    });
    s.label("Codes");
    // Text after a drawing starts at the pixel drawn: in a cell that still fits from column 122,
    // on the next line from column 123 on (the last line's next being the top one).
    s.line("UNPLOT 47, 122", [](Text_screen& t) { t.place(122, 5); });
    s.line("PRINT \"e\"", [](Text_screen& t) { t.print('e'); });
    s.line("UNPLOT 63, 124", [](Text_screen& t) { t.place(124, 7); });
    s.line("PRINT \"w\"", [](Text_screen& t) { t.print('w'); });
    s.label("AfterDrawing");
    return s;
}

// INVERSE, XOR and OR, each alone and mixed, over text drawn first; set by constants and by
// a variable, and back to plain text.
Script attribute_script() {
    Script s;
    for (const char* d : {"Dim BT As Bit", "Dim BV As Byte", "BT = 1", "BV = 200"}) s.line(d);
    s.line("CLS", [](Text_screen& t) { t.cls(); });
    const auto at = [](int line, int column, const char* text) {
        return [=](Text_screen& t) {
            t.cursor(static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(column));
            t.print(text);
        };
    };
    using glcd_text::exclusive_or;
    using glcd_text::inclusive_or;
    using glcd_text::inverse;
    const auto set = [](glcd_text::Attribute a, bool on) {
        return [=](Text_screen& t) { t.set_attribute(a, on); };
    };
    // The text underneath, one line a case, across the controllers' border (column 64).
    for (int line = 0; line < 8; ++line) {
        const std::string l = std::to_string(line);
        s.line("PRINT AT " + l + ", 9, \"Under\"", at(line, 9, "Under"));
    }
    s.label("Underneath");
    s.line("PRINT AT 0, 9, INVERSE 1, \"Inv\", INVERSE 0, \"ok\"", [=](Text_screen& t) {
        at(0, 9, "")(t);
        set(inverse, true)(t);
        t.print("Inv");
        set(inverse, false)(t);
        t.print("ok");
    });
    s.line("PRINT AT 1, 9, XOR 1, \"Under\"", [=](Text_screen& t) {
        set(exclusive_or, true)(t);
        at(1, 9, "Under")(t);
    });
    s.line("PRINT AT 2, 9, \"Xo\", XOR 0, \"r\"", [=](Text_screen& t) {
        at(2, 9, "Xo")(t);
        set(exclusive_or, false)(t);
        t.print("r");
    });
    s.line("PRINT AT 3, 10, OR BT, \"|||\", OR 0", [=](Text_screen& t) {
        set(inclusive_or, true)(t);
        at(3, 10, "|||")(t);
        set(inclusive_or, false)(t);
    });
    s.label("Alone");
    // Inverse over XOR: the cell's complement against the display; inverse and OR; all three;
    // and a blank cell inverted.
    s.line("PRINT AT 4, 9, INVERSE 1, XOR 1, \"Und\", XOR 0, OR 1, \"er\"", [=](Text_screen& t) {
        set(inverse, true)(t);
        set(exclusive_or, true)(t);
        at(4, 9, "Und")(t);
        set(exclusive_or, false)(t);
        set(inclusive_or, true)(t);
        t.print("er");
    });
    s.line("PRINT AT 5, 11, XOR 1, \"-_-\"", [=](Text_screen& t) {
        set(exclusive_or, true)(t);
        at(5, 11, "-_-")(t);
    });
    s.line("PRINT AT 6, 9, XOR 0, OR 0, BV, \" \"", [=](Text_screen& t) {
        set(exclusive_or, false)(t);
        set(inclusive_or, false)(t);
        t.cursor(6, 9);
        t.print(static_cast<std::uint8_t>(200));
        t.print(' ');
    });
    s.label("Mixed");
    s.line("PRINT AT 7, 11, INVERSE 0, \"plain\"", [=](Text_screen& t) {
        set(inverse, false)(t);
        at(7, 11, "plain")(t);
    });
    s.label("Plain");
    return s;
}

} // namespace

// The clear of a display full of bytes, then text of every kind placed and wrapped, on each
// board.
TEST(GlcdPrintRuns, TextIsPlacedWrappedAndClampedAsDrawn) {
    const Script s = text_script();
    for (const Board_case& b : boards) run_script(s, b);
}

// The attributes combine each column with the display as drawn, alone and mixed.
TEST(GlcdPrintRuns, InverseXorAndOrCombineWithTheDisplay) {
    const Script s = attribute_script();
    run_script(s, boards[0]);
    run_script(s, boards[2]);
}

// At the data sheet's busy time every instruction and byte waits for the controller.
TEST(GlcdPrintRuns, ASlowControllerIsWaitedFor) {
    Script s;
    s.line("CLS", [](Text_screen& t) { t.cls(); });
    s.line("PRINT AT 3, 18, \"Busy\", XOR 1, \"xx\"", [](Text_screen& t) {
        t.cursor(3, 18);
        t.print("Busy");
        t.set_attribute(glcd_text::exclusive_or, true);
        t.print("xx");
    });
    s.label("Done");
    run_script(s, boards[1], ks0108::slow_busy_us, 0xFF);
}
