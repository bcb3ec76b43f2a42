#pragma once
// The RAM-by-address reader of the library: it writes its block's text when the library
// generator's block rule selects it.

// A LOOKUPL or LOOKDOWNL table entry into a value: W0 holds the entry's kind word, W1 its
// first word; the value comes back in W0. By the kind word's low byte: 0, the first word
// itself; 1, the byte at that RAM address, zero-extended; bit 7 set, bit (kind - 128) of the
// word at the address, as 0 or 1; any other, the word at the address (read a byte at a time,
// so odd addresses work). W2 and W3 are kept.
void write_read_ram_by_address_routine();
