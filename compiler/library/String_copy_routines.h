#pragma once
// The run-time routines that copy blocks of bytes into RAM: from RAM, and from code memory
// through the table reads. Both copy exactly W2 bytes to the address in W12 and return at
// once for W2 = 0.

// W2 bytes from the RAM address in W0 to the address in W12; W0 and W12 advanced.
void write_load_ram_to_ram_routine();
// W2 bytes from the code-memory address in W0 (W1:W0, W1 the page, with ACCESS_UPPER_64K)
// to the address in W12.
void write_load_ram_from_code_memory_routine();
