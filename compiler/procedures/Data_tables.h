#pragma once
// The data tables of the program (CDATA, LDATA, EDATA) and the reader of data item lists that
// they share with the code tables and the array initialisers.

#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <cstdint>
#include <string>
#include <vector>

// The EEPROM data words the EDATA statements have collected so far in this pass, one 16-bit
// word each, in source order (their number, edata_count, is in the compile state); whether an
// EDATA statement was compiled in this pass.
extern std::vector<std::string> edata_entries;
extern std::uint8_t edata_used;

// Reads the data items at the scan position into items, one assembler operand text per entry.
// in_table 1 (the tables): the list may start with a cast ("AS WORD") and hold SIZEOF_TABLE,
// and entry 0 is the element width ("8", "16", "32" or "64") with the entries from 1 on.
// in_table 0 (an array initialiser): the element type fixes the cast and the entries start at
// 0. A list whose last character on its line is ',' goes on in the next source line, which
// the list then takes. The number of entries; 0 when the list was refused.
int parse_data_table_items(TextList& items, int in_table, Type_code type);

// CDATA and LDATA items as code-memory data; EDATA items appended to the EEPROM data.
void compile_cdata();
void compile_edata();

// The per-pass values: no data words, nothing used.
void reset_data_tables_pass_state();
void reset_data_tables_state();
