#pragma once
// The data tables of the program (CDATA, LDATA, EDATA).

#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <array>
#include <cstdint>
#include <string>

// The number of EEPROM data words the EDATA statements have collected so far, their texts,
// and whether an EDATA statement was compiled in this pass.
inline constexpr int max_edata_entries = 1024;
extern std::uint32_t edata_count;
extern std::array<std::string, max_edata_entries> edata_entries;
extern std::uint8_t edata_used;

// Reads the data items of a table or initialiser from the scan position into items, one text
// per item, for elements of the given type; width_entry 1 adds a size entry. The number of
// texts read.
int parse_data_table_items(TextList& items, int width_entry, Type_code type);

// CDATA and LDATA items as code-memory data; EDATA items appended to the EEPROM data.
void compile_cdata();
void compile_edata();

// The per-pass values: no data words, nothing used.
void reset_data_tables_pass_state();
void reset_data_tables_state();
