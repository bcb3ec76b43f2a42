#pragma once
// CLS and CURSOR. The cursor position of constant lines and columns, which the AT items of the
// output commands share, is in io/Lcd_constant_cursor.

#include <string>

// CLS; CLS TEXT or CLS GRAPHIC on a Toshiba display; CLS colour on a colour display.
void compile_cls();
// CURSOR line, column; on a graphic display CURSOR y, x through compile_glcd_cursor.
void compile_cursor();
void compile_glcd_cursor();

// The cursor placement of CURSOR and of the AT print item, at the line operand: on a character
// display the constant position or W6 := line, W0 := column (bytes) and "Call __cursor" after
// the LCD's selector load, on a graphic display W6 := y, W0 := x (words) and
// "Call _glcd__cursor_". statement: the CURSOR statement, which loads the selector whatever
// the statement loaded before and asks for the helpers and __print itself. False after a
// failed operand or a missing comma.
bool place_lcd_cursor(bool statement);
