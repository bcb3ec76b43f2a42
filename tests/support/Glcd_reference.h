#pragma once
// The KS0108 display's drawings as the library's pixel, line, line-to, box and circle routines
// draw them, in C++, on a 128 x 64 bitmap (ks0108::Bitmap, as the model's bitmap() reads it).
//
//   glcd_draw::Drawing d;          // blank, drawing (pixels on)
//   d.line(0, 0, 127, 63);         // LINE 1, 0, 0, 127, 63
//   d.set_drawing(false);          // the set operand 0: the next drawings erase
//   d.circle(64, 32, 20);          // CIRCLE 0, 64, 32, 20
//   d.plot(10, 20);                // PLOT 20, 10: the pixel at x 10, y 20, drawing again
//   EXPECT_EQ(glcd_draw::difference(lcd.bitmap(), d.bitmap()), "");
//
// Coordinates are 16-bit words that wrap as the routines' sums do; a pixel off the display
// (x above 127 or y above 63, so a negative one too) is skipped. The line is the routine's
// Bresenham form: its deltas and error take their signs from bit 15, it steps from the start
// until the coordinate of its longer delta reaches the end's, and it leaves the start point
// at the end. A line-to starts from the last line's end column and its start row (the two
// words the routines keep). A box is the four lines from its corner: right, down, left, up,
// each from the last one's end. A circle of radius 0 draws nothing; otherwise the midpoint
// circle from (0, r), its decision's sign from bit 15, eight points a step while x <= y.

#include "support/Ks0108.h"

#include <cstdint>
#include <string>

namespace glcd_draw {

// The words the line routines keep: the start point of the line being drawn (at its end when
// the line is done) and its end point.
struct Line_points {
    std::uint16_t x_start = 0, y_start = 0, x_end = 0, y_end = 0;
};

class Drawing {
  public:
    Drawing() = default;
    // A display already drawn on (a text reference's bitmap, say).
    explicit Drawing(const ks0108::Bitmap& start) : glass_(start) {}

    // The pixel state of LINE, LINETO, BOX and CIRCLE (bit 2 of BPF): drawing or erasing.
    void set_drawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // PLOT and UNPLOT: the pixel on or off; each also sets the pixel state, as the routines do.
    void plot(std::uint16_t x, std::uint16_t y);
    void unplot(std::uint16_t x, std::uint16_t y);
    void line(std::uint16_t x1, std::uint16_t y1, std::uint16_t x2, std::uint16_t y2);
    void line_to(std::uint16_t x, std::uint16_t y);
    void box(std::uint16_t x, std::uint16_t y, std::uint16_t side);
    void circle(std::uint16_t xc, std::uint16_t yc, std::uint16_t radius);

    // One pixel in the pixel state, skipped off the display; the display position follows it.
    void pixel(std::uint16_t x, std::uint16_t y);
    // The pixel at (x, y); false off the display.
    bool get(int x, int y) const;
    void set(int x, int y, bool on);
    // The display byte of a column and a page (bit 0 the page's top row), and its write.
    std::uint8_t byte(int x, int page) const;
    void set_byte(int x, int page, std::uint8_t value);
    void clear() { glass_ = ks0108::blank_bitmap(); }

    Line_points& points() { return points_; }
    const Line_points& points() const { return points_; }
    // Where the routines leave _GLCD_XPOS and _GLCD_YPOS: a pixel's column and page, a
    // circle's centre.
    std::uint16_t x_position() const { return x_pos_; }
    std::uint16_t y_position() const { return y_pos_; }

    const ks0108::Bitmap& bitmap() const { return glass_; }

  private:
    void run_line();

    ks0108::Bitmap glass_ = ks0108::blank_bitmap();
    bool drawing_ = true;
    Line_points points_;
    std::uint16_t x_pos_ = 0, y_pos_ = 0;
};

// "" when the two are alike; otherwise how many pixels differ and the first few of them, as
// "(x, y) is '#', expected '.'", row by row.
std::string difference(const ks0108::Bitmap& got, const ks0108::Bitmap& expected, int listed = 8);

} // namespace glcd_draw
