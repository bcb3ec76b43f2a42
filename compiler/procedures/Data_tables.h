#pragma once
// The data tables of the program (CDATA, LDATA, EDATA). Their items are read by the reader
// they share with the code tables and the array initialisers (symbols/Data_items).

#include "compiler/symbols/Data_items.h"
#include "platform/Text_list.h"

#include <cstdint>
#include <string>
#include <vector>

// The EEPROM data words the EDATA statements have collected so far in this pass, one 16-bit
// word each, in source order (their number, edata_count, is in the compile state); whether an
// EDATA statement was compiled in this pass.
extern std::vector<std::string> edata_entries;
extern std::uint8_t edata_used;

// CDATA and LDATA items as code-memory data; EDATA items appended to the EEPROM data.
void compile_cdata();
void compile_edata();

// The per-pass values: no data words, nothing used.
void reset_data_tables_pass_state();
void reset_data_tables_state();
