#pragma once
// The cursor position of constant lines and columns on a character display, which CURSOR and
// the AT items of the output commands share.

#include <string>

// At the scan position: when the line and the column are both integer constants, W0 := the
// display's address of that position (0x80, 0xC0, 0x94 or 0xD4 for lines 1 to 4, plus the
// column less one) and "Call <routine>"; true, also after reporting a line or column that
// the display has not. Otherwise nothing is written, the scan position is put back and the
// result is false, so that the caller loads the position at run time.
bool emit_constant_lcd_cursor(const std::string& routine);
