#pragma once
// The reader of data item lists that the data tables (CDATA, LDATA, EDATA), the code tables
// and the array initialisers share.

#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

// Reads the data items at the scan position into items, one assembler operand text per entry.
// in_table 1 (the tables): the list may start with a cast ("AS WORD") and hold SIZEOF_TABLE,
// and entry 0 is the element width ("8", "16", "32" or "64") with the entries from 1 on.
// in_table 0 (an array initialiser): the element type fixes the cast and the entries start at
// 0. A list whose last character on its line is ',' goes on in the next source line, which
// the list then takes. The number of entries; 0 when the list was refused.
int parse_data_table_items(TextList& items, int in_table, Type_code type);
