#pragma once
// The data tables of the program (CDATA, LDATA, EDATA).

#include <cstdint>

// The number of EEPROM data words the EDATA statements have collected so far.
extern std::uint32_t edata_count;

void reset_data_tables_state();
