#pragma once
// The character LCD's driver, its clear and cursor routines and the printer of code-memory
// texts. Each sends through the byte sender
// __send__byte_, so that a serial display behind the output selector gets the same commands:
// the prefix 254, then the command byte.

// _alcd__cls_ selects the LCD and clears its print state, then runs into __gen__cls, which
// sends 254 and 1 to the selected output and waits 5 ms.
void write_alcd_cls_routine();
// __cursor: the line in W6, the column (from 1) in W0; the two- or four-line form by
// LCD_LINES. W4 and W5 are kept.
void write_cursor_routine();
// __lcd__const_cursor selects the LCD, then runs into __const_cursor, which sends 254 and the
// command byte in W0 to the selected output.
void write_const_cursor_routine();

// __print, the character LCD's driver: the character in W0's low byte, which comes back with
// W2 to W4 (the carry set where sends can time out). The first call after BPF was cleared
// initialises the display; a byte with bit 7 set is the prefix of a command, which the next
// byte is. Written for the alphanumeric display type; the graphic one has its own.
void write_print_routine();
// Whether the LCD type is the character display that __print drives here.
bool character_lcd_selected();
// __print__code_string: the zero-terminated text at W1:W0 (W1 the page with ACCESS_UPPER_64K)
// through __print; W0 left past the terminator, W3 0, W1 and W2 changed, TBLPAG 0 again.
void write_print_code_string_routine();
