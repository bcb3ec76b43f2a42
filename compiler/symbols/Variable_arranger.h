#pragma once
// Variable placement: after passes 1, 2 and 3 every RAM variable gets its address; system
// variables first, then the DMA RAM and Y RAM variables at the top of their areas, the
// ordinary variables after the system variables, FAR variables above the near space, and
// last the aliases take their targets' addresses.

#include <cstdint>

// Set to 1 by the declarers when a variable goes into Y RAM or DMA RAM; cleared once per
// compile, not per pass.
extern std::uint8_t yram_in_use;
extern std::uint8_t dma_ram_in_use;
// Bytes of RAM that the variables and the stack take, for the report.
extern std::uint32_t ram_bytes_used;

// Places every variable; false when the whole RAM is too small (aliases then stay as they
// were). Lowers yram_end below the DMA variables and sets stack_start when the stack goes
// after the variables. The too-small messages are listed once per compile, in pass 2 or 3.
bool arrange_variables();
// The bytes the DMA RAM (Y RAM) variables need, counted as placement lays them out from the
// area's start; 0 when the area is not in use.
std::uint32_t count_dma_ram_bytes();
std::uint32_t count_y_ram_bytes();

// The address a record about to be made holds until the next placement: above everything
// placed so far, two bytes further for each record made since, so that it is an even RAM
// address of its own and never a W register's.
std::int32_t provisional_address();

void reset_variable_arranger_state();
