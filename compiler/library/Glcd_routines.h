#pragma once
// The KS0108 graphic display's routines: a 128 x 64 display of two controllers of 64 columns
// each (CS1 the left, CS2 the right, both active low), on an 8-bit bus with RS, RW and EN. The
// text position is _Glcd_Xpos (the column, 0 to 127) and _Glcd_Ypos (the page, 0 to 7); BPF
// bit 1 marks the display as initialised, bit 2 chooses between setting and clearing a pixel.
//
// Each writer emits one routine block; a block that holds several labels is written by the
// first of its labels that is required, the others then write nothing.

#include <string_view>

// __print for the KS0108 display: the character in W0's low byte drawn in a 6 x 8 cell from
// Font_Table at the text position, which steps on; a cell that no longer fits the line starts
// the next one, the last line runs on into the first. W0, W1 and W4 to W6 are kept.
void write_glcd_print_routine();
// _glcd__cls_: both controllers cleared, start line 0, display on, the position 0, 0.
void write_glcd_cls_routine();
// _glcd__cursor_: the line in W6, the column in characters in W0; clamped to 7 and 127.
void write_glcd_cursor_routine();

// _glcd__square_: the outline of a square of side W0 from (W6, W7).
void write_glcd_square_routine();
// _Glcd__Circle_ and _glcd_plotit_: a circle of radius W0 round (W6, W7).
void write_glcd_circle_routine();
// _Glcd__LineTo_: a line from the last line's end to (W6, W0); it runs into _Glcd__Line_.
void write_glcd_lineto_routine();
// _Glcd__Line_: a line from (_glcd_xpos_start_, _glcd_ypos_start_) to (W6, W0).
void write_glcd_line_routine();
// _glcd__plot_, _glcd__unplot_ and __KS0108_hSetPixel: the pixel (W0, W6) set or cleared;
// pixels off the display are left alone.
// Written by whichever of the three labels is required first.
void write_glcd_pixel_routines(std::string_view label);
// _glcd__readpixel_: W0 := the pixel (W0, W6), 0 off the display.
void write_glcd_readpixel_routine();
// _Glcd__WriteByte_: the byte in W0 at the position, which steps one column on; a position off
// the display writes nothing but steps all the same. Every register is kept.
void write_glcd_write_byte_routine();
// _Glcd__ReadByte_ (column W0, page W6) and _Glcd__ReadByte_Direct (the position): W0 := the
// display byte, 0 off the display.
void write_glcd_read_byte_routine();
void write_glcd_read_byte_direct_routine();

// The nine __KS0108_h* driver routines, one block, written by whichever of their labels is
// required first.
//
// The strobes keep the KS0108B's bus timing: RS, RW and the chip selects 140 ns before E rises
// (tASU) and held 10 ns after it falls (tAH), E high 450 ns (PWEH) and low 450 ns (PWEL), E
// rising again 1000 ns after it rose (tC), the data of a write 200 ns before E falls (tDSU) and
// held 10 ns after (tDHW), a read's bus taken 320 ns after E rose (tD) at the soonest. The
// cycles at Xtal 80 (25 ns a cycle) with no strobe delay declared, from the edge one instruction
// makes to the other's:
//
//                               needs    write               status or data read
//   RS, RW, CS to E rising      140 ns   6                   6 (2 cycles of pad)
//   E high                      450 ns   22                  18
//   the bus read after E rose   320 ns   -                   17
//   data to E falling           200 ns   25                  -
//   RS, RW, CS held after E     10 ns    19                  26
//   data held after E           10 ns    18                  -
//   E low, to the next strobe   450 ns   25 at the least
//   E cycle, rise to rise       1000 ns  47 at the least
void write_ks0108_driver_routines(std::string_view label);

// The code-memory writers, for any graphic display: bytes read from code memory one at a time
// and passed in W0 to _glcd__writebyte_ (the KS0108's _Glcd__WriteByte_, else the program's)
// or to the program's __T6963C_hWriteDisplayData. With ACCESS_UPPER_64K the page is in the
// register after the offset, the offset's carry steps it and TBLPAG is 0 at the return; without
// it the bytes are read in the page TBLPAG holds. W0 and the address registers are not kept.
// __glcd__code_string: the bytes before the zero of the string at W0 (W1:W0); W3 changed, and
// W2 with ACCESS_UPPER_64K (the count that ends the string at 65536 bytes).
void write_glcd_code_string_routine();
// __glcd__code_write and __glcd__code_udg_write: W0 bytes from W2 (W3:W2); none for W0 = 0.
void write_glcd_code_write_routine();
void write_glcd_code_udg_write_routine();
