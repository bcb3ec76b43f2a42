#pragma once
// The data tables of the program (CDATA, LDATA, EDATA).

#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <cstdint>

// The number of EEPROM data words the EDATA statements have collected so far.
extern std::uint32_t edata_count;

// Reads the data items of a table or initialiser from the scan position into items, one text
// per item, for elements of the given type; width_entry 1 adds a size entry. The number of
// texts read.
int parse_data_table_items(TextList& items, int width_entry, Type_code type);

void reset_data_tables_state();
