#pragma once
// The character LCD's clear and cursor routines. Each sends through the byte sender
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
