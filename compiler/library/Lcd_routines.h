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
//
// The writes keep the HD44780U's write timing at the parts' 3.3 V (Vcc 2.7 to 4.5 V): RS to E
// rising 60 ns (tAS; R/W is tied low), E high 450 ns (PWEH), the data to E falling 195 ns
// (tDSW), E rising again 1000 ns after it rose (tcycE), RS and the data held after E fell. The
// cycles at Xtal 80 (25 ns a cycle), from the edge one instruction makes to the other's:
//
//                            needs    8-bit bus                   4-bit bus
//   RS to E rising, data     60 ns    3 (2 cycles of pad)         3, 4 with the bus from pin 0/8
//   RS to E rising, command  60 ns    51 (RS low from the start)  57
//   E high                   450 ns   44 (the pulse's 40)         46
//   data to E falling        195 ns   42                          41
//   E cycle (4-bit nibbles)  1000 ns  -                           92 (the pause's 40 between)
//
// E's pulse is about a microsecond from Xtal 9 up and 2 cycles (500 ns or more) at 8 and below,
// so only the RS set-up of a data byte on the 8-bit bus needs cycles of its own: one from Xtal
// 34 up, two from Xtal 67 up.
void write_print_routine();
// Whether the LCD type is the character display that __print drives here.
bool character_lcd_selected();
// __print__code_string: the zero-terminated text at W1:W0 (W1 the page with ACCESS_UPPER_64K)
// through __print; W0 left past the terminator, W3 0, W1 and W2 changed, TBLPAG 0 again.
void write_print_code_string_routine();
