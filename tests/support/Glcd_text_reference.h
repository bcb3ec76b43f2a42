#pragma once
// The KS0108 display's text as the graphic print, clear and cursor routines draw it, in C++:
// a 6 x 8 cell per character from the installation's font, the text position (a pixel column
// 0-127 and a line, the controller page 0-7), the wrap and the print attributes.
//
//   glcd_text::Text_screen s;             // blank, the position home
//   s.cursor(3, 2);                       // CURSOR 3, 2 or AT 3, 2: column 12 of line 3
//   s.print("Ok");
//   s.set_attribute(glcd_text::inverse, true);
//   s.print('!');
//   s.bitmap();                           // as ks0108::Ks0108::bitmap() after a clear
//
// A character takes the six column bytes of its code from the font, one a column from the
// position on, bit 0 the top row of the line; the position steps a column a byte. Before a
// character, a position above column 122 (the cell no longer fits) goes to column 0 of the next
// line, and from the last line to the top one. INVERSE complements each column byte, then XOR
// and OR combine it with the byte on the display there, in that order. CLS clears every pixel
// and sends the position home. The cursor takes a line and a column counted in characters, both
// from 0: the column's pixel (column * 6) is clamped to 127, the line to 7.

#include "support/Ks0108.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace glcd_text {

constexpr int cell_width = 6;
constexpr int pages = 8;

// The six column bytes of every code 0-255.
using Cell = std::array<std::uint8_t, cell_width>;
using Font = std::array<Cell, 256>;

// The font of an include text: the CData lines between "Font_Table:" and "Font_Table_End:",
// bytes as $hex or decimal, comments after a quote. Throws std::runtime_error when the file
// cannot be read or its table is not 1536 bytes.
Font read_font(const std::string& path);
// The font the installation ships (runtime/includes/glcd_font.inc), read once.
const Font& shipped_font();

// The bits of _GLCD_FLAG that the INVERSE, XOR and OR items set.
enum Attribute : std::uint16_t { inverse = 1, exclusive_or = 2, inclusive_or = 4 };

class Text_screen {
  public:
    explicit Text_screen(const Font& font = shipped_font()) : font_(&font) {}

    // Every byte of the display set to fill (a display drawn on before the program's text),
    // or the pixels of a bitmap; the position stays.
    void fill(std::uint8_t fill);
    void load(const ks0108::Bitmap& bitmap);

    void cls();
    void cursor(std::uint16_t line, std::uint16_t column);
    // The position a drawing routine leaves: the column of the pixel or byte it drew and its
    // page. Text that follows a PLOT starts there.
    void place(int x, int line) {
        x_ = x;
        line_ = line;
    }
    void set_attribute(Attribute bit, bool on);
    void print(std::uint8_t code);
    void print(std::string_view text);

    int x() const { return x_; }
    int line() const { return line_; }
    std::uint16_t flags() const { return flags_; }
    std::uint8_t byte(int page, int column) const { return ram_[page][column]; }
    ks0108::Bitmap bitmap() const;

  private:
    const Font* font_;
    std::array<std::array<std::uint8_t, ks0108::width>, pages> ram_{};
    int x_ = 0;
    int line_ = 0;
    std::uint16_t flags_ = 0;
};

} // namespace glcd_text
