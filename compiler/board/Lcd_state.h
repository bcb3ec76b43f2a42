#pragma once
// What the LCD commands share: the display kind DECLARE LCD_TYPE chose, the system variables
// that carry the display's state at run time, the graphic print mode flags and the start of
// every graphic command.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

// The values of lcd_type.
namespace lcd_kind {
inline constexpr std::int32_t alphanumeric = 0;
inline constexpr std::int32_t ks0108 = 1;
inline constexpr std::int32_t toshiba = 2;
inline constexpr std::int32_t sed = 3;
inline constexpr std::int32_t colour = 5;
} // namespace lcd_kind

// The parts of the KS0108 print routine the library writes: any mode used, inverse, XOR, OR.
// Set by the INVERSE, XOR and OR print items; cleared at every pass start.
namespace glcd_print_mode {
inline constexpr std::size_t any = 0;
inline constexpr std::size_t inverse = 1;
inline constexpr std::size_t exclusive_or = 2;
inline constexpr std::size_t inclusive_or = 3;
} // namespace glcd_print_mode
extern std::array<std::uint8_t, 4> glcd_print_mode_flags;
void reset_lcd_pass_state();

// _GLCD_XPOS and _GLCD_YPOS.
void declare_graphic_position();
// _GLCD_INK_ and _GLCD_PAPER_.
void declare_colour_variables();
// "__SYSCOM_<X>_REQ_" for each X.
void define_lcd_requests(std::initializer_list<const char*> names);

// The common start of a graphic command: on an alphanumeric display "Graphic LCD not
// Declared" and false, before anything is written. Otherwise the source marker, BPF and the
// position (with the colours on a colour display), the helpers' request and the command's
// own requests; true.
bool begin_graphic_lcd_command(std::initializer_list<const char*> requests);

// No routines of the project's drive a SED or a colour display: the program gives its own. On
// such a display a command whose routine the program text does not define is refused at its
// line, rather than left to fail at the link; true then, before anything is written.
bool refuse_display_without_routine(const std::string& command, const std::string& routine);
